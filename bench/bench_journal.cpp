// The bump journal: what recording a cook's press costs before the order moves on the
// screen, and the replay of an outage's presses once the database answers again. Both
// files live in a temporary folder on a disk, never in a memory filesystem (/dev/shm,
// a tmpfs /tmp), since the cost measured is mostly the disk's: the label names the
// filesystem. Wall-clock times (waiting for the disk uses no processor).
//
// BM_JournalAppend: one press recorded (TBumpJournal::Append returns with the row on the
// disk: write-ahead log, synchronous=FULL, one sync per press).
// BM_JournalFdatasync: the disk's part alone: 64 bytes appended to a small file in the same
// folder, then fdatasync(2). Append minus this is the journal's own cost.
// BM_JournalReplay100: 100 pending presses made during an outage (30 s to 2 min ago, so
// each stamps the database's clock minus its wait) read from the journal, written by
// WriteBumps to an SQLite suite database (one statement and one commit each, as the tills'
// database takes them) and marked written in the journal (one commit). Counter: seconds
// per press.
#include "kitchen/clsBumpJournal.h"
#include "orders/clsDbManager.h"

#include "platform/DbSchema.h"
#include "platform/SqlConnection.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr long kTmpfsMagic = 0x01021994;
constexpr long kRamfsMagic = 0x858458f6;

QString FilesystemName(long type)
{
    switch (type) {
    case 0xEF53:
        return QStringLiteral("ext4");
    case 0x58465342:
        return QStringLiteral("xfs");
    case 0x9123683E:
        return QStringLiteral("btrfs");
    case 0x794c7630:
        return QStringLiteral("overlay");
    default:
        return QStringLiteral("fs 0x") + QString::number(type, 16);
    }
}

// A temporary folder on the first of the temporary folder, the user's cache folder and the
// current folder that is not held in memory. The label says where it is.
std::unique_ptr<QTemporaryDir> DiskFolder(std::string *label)
{
    const QString candidates[] = {
        QDir::tempPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
        QDir::currentPath(),
    };
    for (const QString &base : candidates) {
        struct statfs fs
        {
        };
        if (base.isEmpty() || !QDir().mkpath(base)
            || statfs(QFile::encodeName(base).constData(), &fs) != 0
            || long(fs.f_type) == kTmpfsMagic || long(fs.f_type) == kRamfsMagic)
            continue;
        auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/vela-bench-XXXXXX"));
        if (!dir->isValid())
            continue;
        *label = (FilesystemName(long(fs.f_type)) + QLatin1Char(' ') + base).toStdString();
        return dir;
    }
    return nullptr;
}

void BM_JournalAppend(benchmark::State &state)
{
    std::string label;
    const auto dir = DiskFolder(&label);
    if (!dir) {
        state.SkipWithError("no folder on a disk");
        return;
    }
    TBumpJournal journal(dir->filePath(QStringLiteral("journal.db")));
    if (!journal.Open()) {
        state.SkipWithError(journal.Error().toStdString().c_str());
        return;
    }
    const QString boot = TBumpClock::BootID();
    int invoiceNum = 1;
    for (auto _ : state) {
        const TBump bump = journal.Append(invoiceNum++, true, QDateTime::currentDateTime(),
                                          TBumpClock::MonoMs(), boot);
        if (bump.ID == 0) {
            state.SkipWithError(journal.Error().toStdString().c_str());
            break;
        }
    }
    state.SetLabel(label);
}
BENCHMARK(BM_JournalAppend)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JournalFdatasync(benchmark::State &state)
{
    std::string label;
    const auto dir = DiskFolder(&label);
    if (!dir) {
        state.SkipWithError("no folder on a disk");
        return;
    }
    const QByteArray name = QFile::encodeName(dir->filePath(QStringLiteral("sync.bin")));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) {
        state.SkipWithError("the file could not be created");
        return;
    }
    const QByteArray record(64, 'x');
    for (auto _ : state) {
        if (::write(fd, record.constData(), size_t(record.size())) != record.size()
            || ::fdatasync(fd) != 0) {
            state.SkipWithError("write or fdatasync failed");
            break;
        }
    }
    ::close(fd);
    state.SetLabel(label);
}
BENCHMARK(BM_JournalFdatasync)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JournalReplay100(benchmark::State &state)
{
    constexpr int kPresses = 100;
    std::string label;
    const auto dir = DiskFolder(&label);
    if (!dir) {
        state.SkipWithError("no folder on a disk");
        return;
    }
    const QString suiteFile = dir->filePath(QStringLiteral("suite.db"));
    platform::CreateSqliteDatabase(suiteFile);
    platform::SqlConnection suite;
    suite.Open(platform::SqliteConnectionString(suiteFile));
    {
        platform::Transaction tx(suite);
        for (int n = 1; n <= kPresses; ++n) {
            platform::SqlParams params {{QStringLiteral("N"), n}};
            suite.Run(QStringLiteral("INSERT INTO Invoices (InvoiceNum, OrderNum, Prepared, "
                                     "[Date]) VALUES (:N, :N, 0, '2026-12-11 12:00:00.000')"),
                      params, nullptr);
        }
        tx.Commit();
    }
    TDbManager db(&suite);
    TBumpJournal journal(dir->filePath(QStringLiteral("journal.db")));
    if (!journal.Open()) {
        state.SkipWithError(journal.Error().toStdString().c_str());
        return;
    }
    const QString boot = TBumpClock::BootID();

    for (auto _ : state) {
        state.PauseTiming();
        suite.Execute(QStringLiteral("UPDATE Invoices SET Prepared = 0, TimeStampCooked = NULL"));
        const qint64 mono = TBumpClock::MonoMs();
        const QDateTime wall = QDateTime::currentDateTime();
        for (int n = 1; n <= kPresses; ++n) {
            const qint64 ago = 120000 - qint64(n) * 900; // oldest first
            journal.Append(n, true, wall.addMSecs(-ago), mono - ago, boot);
        }
        state.ResumeTiming();

        const TBumpWriteReport report = WriteBumps(db, journal.Pending(), TBumpClock::MonoMs(),
                                                   boot, QDateTime::currentDateTime());
        if (report.Written.size() != size_t(kPresses) || !journal.MarkWritten(report.Written)) {
            state.SkipWithError("the presses were not all written");
            break;
        }
    }
    state.counters["per_press"]
        = benchmark::Counter(double(state.iterations()) * kPresses,
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(label);
}
// Fixed iterations: each one first records its 100 presses durably, outside the timing.
BENCHMARK(BM_JournalReplay100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace
