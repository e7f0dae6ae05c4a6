// The bump journal (the presses kept on this computer until the database has them) and its
// writer (WriteBumps), on a temporary journal and a temporary SQLite suite database.
#include "TestDatabase.h"

#include "kitchen/clsBumpJournal.h"
#include "orders/clsDbManager.h"
#include "platform/DbSchema.h"
#include "platform/DialogSeam.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

// A fixed wall time with a 250 ms part, so the reopen test can check that press times come back to
// the millisecond. Every test builds its times from it with addSecs, addMSecs or addDays.
const QDateTime kMorning {QDate(2026, 12, 11), QTime(9, 15, 30, 250)};

// A journal in a folder of its own, below a folder that does not exist yet.
class BumpJournalTest : public ::testing::Test
{
protected:
    // The journal sits two folder levels below the temporary folder, and neither level exists yet,
    // so Open has to create them. The whole tree goes when Dir is destroyed with the fixture.
    QString Path() const { return Dir.filePath(QStringLiteral("data/vela-kitchen/journal.db")); }

    // Opens a journal at Path(), failing the test when it cannot.
    std::unique_ptr<TBumpJournal> OpenJournal()
    {
        // EXPECT rather than ASSERT, because an ASSERT cannot return a value from a helper. The
        // journal is returned even when Open fails, and callers that need it open add their own
        // ASSERT.
        auto journal = std::make_unique<TBumpJournal>(Path());
        EXPECT_TRUE(journal->Open()) << journal->Error().toStdString();
        return journal;
    }

    // The IDs come out in the order given, so a whole sequence, order included, compares with one
    // EXPECT_EQ.
    static std::vector<qint64> Ids(const std::vector<TBump> &bumps)
    {
        std::vector<qint64> ids;
        for (const TBump &b : bumps)
            ids.push_back(b.ID);
        return ids;
    }

    // Each test gets a fresh empty folder, so no journal carries over from one test into the next.
    QTemporaryDir Dir;
};

TEST_F(BumpJournalTest, PressesMoveFromPendingToWrittenOrRefusedAndEachStepIsCommitted)
{
    auto journal = OpenJournal();
    ASSERT_TRUE(journal->IsOpen());
    const QString boot = QStringLiteral("boot-a");
    const TBump a = journal->Append(101, true, kMorning, 5000, boot);
    const TBump b = journal->Append(102, true, kMorning.addSecs(1), 6000, boot);
    const TBump c = journal->Append(101, false, kMorning.addSecs(2), 7000, boot);
    // A zero ID means Append failed and Error() says why. Every later check relies on real,
    // increasing IDs, and Pending lists the pending presses in ID order.
    ASSERT_GT(a.ID, 0) << journal->Error().toStdString();
    EXPECT_LT(a.ID, b.ID);
    EXPECT_LT(b.ID, c.ID);
    EXPECT_EQ(Ids(journal->Pending()), (std::vector<qint64> {a.ID, b.ID, c.ID}));

    // Committed when Append returns: another connection to the file sees the rows.
    {
        // A connection of its own, separate from the journal's. The count shows the rows reached
        // the file rather than sitting in an open transaction on the journal's connection.
        platform::SqlConnection other;
        other.Open(platform::SqliteConnectionString(Path()));
        platform::SqlParams none;
        platform::Rowset rows;
        // Pending presses carry State 0 in the table: three appends, none marked yet, so the count
        // is three.
        other.Run(QStringLiteral("SELECT COUNT(*) FROM Bumps WHERE State = 0"), none, &rows);
        EXPECT_EQ(rows.Value(0, 0).toInt(), 3);
    }

    // A failed attempt keeps the press pending. It only counts Attempts, 1 after this call, and
    // keeps the last reason as LastError.
    ASSERT_TRUE(journal->MarkAttempt(b.ID, QStringLiteral("Login timeout expired")));
    ASSERT_TRUE(journal->MarkWritten(a.ID));
    ASSERT_TRUE(journal->MarkRefused(c.ID, QStringLiteral("Order 101 is no longer here.")));
    EXPECT_TRUE(journal->Error().isEmpty());

    // Only b is left pending: a was written and c refused, and neither comes back from Pending.
    const std::vector<TBump> pending = journal->Pending();
    ASSERT_EQ(Ids(pending), (std::vector<qint64> {b.ID}));
    EXPECT_EQ(pending[0].Attempts, 1);
    EXPECT_EQ(pending[0].LastError, QStringLiteral("Login timeout expired"));

    // Since returns presses in every state from a time on, in ID order, and the bound is
    // inclusive. From kMorning + 1 s it returns b (pressed at exactly +1 s) and c (+2 s), but not
    // a.
    const std::vector<TBump> all = journal->Since(kMorning);
    ASSERT_EQ(Ids(all), (std::vector<qint64> {a.ID, b.ID, c.ID}));
    EXPECT_EQ(all[0].State, TBumpState::Written);
    EXPECT_EQ(all[1].State, TBumpState::Pending);
    EXPECT_EQ(all[2].State, TBumpState::Refused);
    EXPECT_EQ(all[2].LastError, QStringLiteral("Order 101 is no longer here."));
    EXPECT_EQ(Ids(journal->Since(kMorning.addSecs(1))), (std::vector<qint64> {b.ID, c.ID}));

    // A press the journal does not hold: a failure with its reason, cleared by the next success.
    EXPECT_FALSE(journal->MarkWritten(c.ID + 100));
    EXPECT_FALSE(journal->Error().isEmpty());
    // The vector overload, here with one ID. Its success clears the Error left by the failed call
    // just before.
    EXPECT_TRUE(journal->MarkWritten(std::vector<qint64> {b.ID}));
    EXPECT_TRUE(journal->Error().isEmpty());
    EXPECT_TRUE(journal->Pending().empty());

    // Several at once: all or none.
    const TBump d = journal->Append(103, true, kMorning.addSecs(3), 8000, boot);
    // d.ID exists but d.ID + 100 does not. Because the call marks all or none, d is still pending
    // afterwards.
    EXPECT_FALSE(journal->MarkWritten(std::vector<qint64> {d.ID, d.ID + 100}));
    EXPECT_EQ(Ids(journal->Pending()), (std::vector<qint64> {d.ID}));
}

TEST_F(BumpJournalTest, AReopenedJournalStillHoldsThePendingPressesInOrder)
{
    // Keeps what Append returned, so each field can be compared after the reopen.
    std::vector<TBump> appended;
    {
        auto journal = OpenJournal();
        // The press times cross midnight and a change of the clocks would not reorder them.
        for (int i = 0; i < 5; ++i)
            appended.push_back(journal->Append(200 + i, i != 3, kMorning.addSecs(i * 3600 * 4),
                                               100000 + i, QStringLiteral("boot-before")));
        // Press 1 leaves the pending list as written and press 4 as refused. Presses 0, 2 and 3
        // should come back; 3 is the undo, since Prepared is i != 3. At i * 4 hours from 09:15,
        // the presses run to 01:15 the next morning.
        ASSERT_TRUE(journal->MarkWritten(appended[1].ID));
        ASSERT_TRUE(journal->MarkRefused(appended[4].ID, QStringLiteral("gone")));
    } // as a crash or a restart would leave it

    // A new object on the same file, after the first one was destroyed, is how the program finds
    // the journal on its next start.
    TBumpJournal journal(Path());
    ASSERT_TRUE(journal.Open()) << journal.Error().toStdString();
    const std::vector<TBump> pending = journal.Pending();
    ASSERT_EQ(Ids(pending), (std::vector<qint64> {appended[0].ID, appended[2].ID, appended[3].ID}));
    for (size_t i = 0; i < pending.size(); ++i) {
        // Pending index 0, 1, 2 maps to appended 0, 2, 3, skipping index 1, which was written.
        const TBump &want = appended[i == 0 ? 0 : i + 1];
        SCOPED_TRACE(want.InvoiceNum);
        EXPECT_EQ(pending[i].InvoiceNum, want.InvoiceNum);
        EXPECT_EQ(pending[i].Prepared, want.Prepared);
        EXPECT_EQ(pending[i].Pressed, want.Pressed); // to the millisecond
        EXPECT_EQ(pending[i].PressedMono, want.PressedMono);
        EXPECT_EQ(pending[i].BootID, QStringLiteral("boot-before"));
        EXPECT_EQ(pending[i].State, TBumpState::Pending);
    }
    // New presses go after the old ones.
    EXPECT_GT(journal.Append(300, true, kMorning, 1, QString()).ID, appended.back().ID);
}

TEST_F(BumpJournalTest, PruneDeletesOldWrittenAndRefusedPressesAndKeepsPendingOnes)
{
    auto journal = OpenJournal();
    // dayStart is an hour before kMorning. The three old presses are one or two days before it,
    // and todayWritten is after it.
    const QDateTime dayStart = kMorning.addSecs(-3600);
    const TBump oldWritten = journal->Append(1, true, dayStart.addDays(-1), 1, QString());
    const TBump oldRefused = journal->Append(2, true, dayStart.addDays(-1), 2, QString());
    const TBump oldPending = journal->Append(3, true, dayStart.addDays(-2), 3, QString());
    const TBump todayWritten = journal->Append(4, true, kMorning, 4, QString());
    // The braced list selects the vector overload of MarkWritten, marking both in one call.
    ASSERT_TRUE(journal->MarkWritten({oldWritten.ID, todayWritten.ID}));
    ASSERT_TRUE(journal->MarkRefused(oldRefused.ID, QStringLiteral("gone")));

    // Prune deletes written and refused presses pressed before dayStart and returns how many it
    // deleted. Here that is oldWritten and oldRefused, so 2. oldPending is older still but stays
    // because it is pending, and todayWritten is not before the bound.
    EXPECT_EQ(journal->Prune(dayStart), 2);
    EXPECT_EQ(Ids(journal->Since(dayStart.addDays(-10))),
              (std::vector<qint64> {oldPending.ID, todayWritten.ID}));
    EXPECT_EQ(Ids(journal->Pending()), (std::vector<qint64> {oldPending.ID}));
    // A second Prune with the same bound finds nothing left to delete and returns 0.
    EXPECT_EQ(journal->Prune(dayStart), 0);
}

// ---- Opening a journal that cannot be used ----

struct OpenFailureCase
{
    // Becomes the test's name in the output, so it must be a valid identifier: letters, digits and
    // underscores.
    const char *name;
    // Prepares the folder and the file at path; returns a reason to skip ("" = run).
    std::function<QString(const QString &path)> prepare;
    const char *errorHas; // a part of Error()
    bool needsPermissions; // relies on permissions, which root does not meet
};

// Googletest prints a parameter through a matching PrintTo when it finds one. Without it, this
// struct, which holds a std::function, would be printed as raw bytes in failure messages.
void PrintTo(const OpenFailureCase &c, std::ostream *os)
{
    *os << c.name;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    // Creates the folders first, since the journal's folder does not exist yet in a fresh
    // temporary folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // An ASSERT in a void helper only leaves the helper; the calling lambda goes on and returns
    // its own result.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // An empty array when the path is missing, is a folder or cannot be read. The before and after
    // comparison therefore also covers paths that are not files.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes a path read-only; the text to skip with when the user can write to it anyway.
QString MakeReadOnly(const QString &path, QFile::Permissions permissions)
{
    // Sets the permissions first, then asks the system whether this process may still write there.
    // access() answers for the caller's privileges, so a process that may write anyway gets the
    // "running as root" reason, which the test turns into a skip.
    QFile::setPermissions(path, permissions);
    if (::access(QFile::encodeName(path).constData(), W_OK) == 0)
        return QStringLiteral("running as root, which may write to the read-only ") + path
            + QStringLiteral(" anyway");
    return QString();
}

// The owner may list and enter the folder but may not create, rename or delete entries in it.
const auto kReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner;

const OpenFailureCase kOpenFailures[] = {
    {"garbage_bytes",
     [](const QString &path) {
         // 42 characters repeated 200 times gives 8400 bytes of plain text. Open must refuse the
         // file and leave it as it is, not replace it with a new journal.
         WriteFile(path, QByteArray("These are a cook's notes, not a database.\n").repeated(200));
         return QString();
     },
     "move the file aside", false},
    {"damaged_database",
     [](const QString &path) {
         {
             // Builds a real journal and fills it with 150 presses, so the file spans at least
             // three 4096-byte pages; the size check below makes sure of this.
             TBumpJournal journal(path);
             if (!journal.Open())
                 return journal.Error();
             for (int i = 0; i < 150; ++i)
                 journal.Append(i, true, kMorning, i, QStringLiteral("boot"));
         }
         QFile file(path);
         // Any reason text fails the case, because it does not start with the root reason. A
         // journal too small to damage therefore cannot pass unnoticed.
         if (!file.open(QIODevice::ReadWrite) || file.size() < 3 * 4096)
             return QStringLiteral("the journal was not built");
         // The first page (the header and the list of tables) stays; the pages of the
         // table do not.
         file.seek(4096);
         // Two pages of one fill byte go over the bytes from offset 4096 on. The first 4096 bytes,
         // holding the header and the list of tables, stay as they were; the table's own pages do
         // not.
         file.write(QByteArray(2 * 4096, '\x5a'));
         return QString();
     },
     "move the file aside", false},
    {"folder_at_the_path",
     [](const QString &path) {
         // A folder sits where the journal file should be.
         QDir().mkpath(path);
         return QString();
     },
     "is a folder", false},
    {"unwritable_folder",
     [](const QString &path) {
         const QString folder = QFileInfo(path).absolutePath();
         QDir().mkpath(folder);
         // The journal's own folder exists but cannot take a new file.
         return MakeReadOnly(folder, kReadOnlyFolder);
     },
     "cannot be written", true},
    {"unwritable_file",
     [](const QString &path) {
         {
             // A valid journal is created and closed first, so only the file's permission can make
             // the later Open fail.
             TBumpJournal journal(path);
             if (!journal.Open())
                 return journal.Error();
         }
         // Owner read only: the file can be read but not written.
         return MakeReadOnly(path, QFile::ReadOwner);
     },
     "cannot be written", true},
    {"folder_cannot_be_created",
     [](const QString &path) {
         // The grandparent exists and is made read-only, so the journal's own folder below it
         // cannot be created.
         const QString grandparent = QFileInfo(QFileInfo(path).absolutePath()).absolutePath();
         QDir().mkpath(grandparent);
         return MakeReadOnly(grandparent, kReadOnlyFolder);
     },
     "could not be created", true},
};

class BumpJournalOpenFailure : public ::testing::TestWithParam<OpenFailureCase>
{
protected:
    // The destructor body runs before the members are destroyed, so Dir can still delete the tree
    // afterwards. The file, its folder and the grandparent all get owner read, write and execute
    // back, whichever of them the case made read-only.
    ~BumpJournalOpenFailure() override
    {
        // Writable again, so the temporary folder can be removed.
        for (const QString &p : {Path(), QFileInfo(Path()).absolutePath(),
                                 QFileInfo(QFileInfo(Path()).absolutePath()).absolutePath()})
            QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The same two-level path as in BumpJournalTest, not yet created.
    QString Path() const { return Dir.filePath(QStringLiteral("data/vela-kitchen/journal.db")); }
    QTemporaryDir Dir;
};

TEST_P(BumpJournalOpenFailure, OpenSaysWhyInOneLineAndLeavesTheFileAsItWas)
{
    const OpenFailureCase &c = GetParam();
    // prepare returns an empty string when the case should run; any other text is a reason not to.
    const QString skip = c.prepare(Path());
    if (!skip.isEmpty()) {
        // Only the cases that rely on permissions may be skipped, and only for the root reason.
        // Every other reason fails the test.
        if (c.needsPermissions && skip.startsWith(QStringLiteral("running as root")))
            GTEST_SKIP() << skip.toStdString();
        FAIL() << skip.toStdString();
    }
    // Empty when there is no file; a folder at the path also reads as empty.
    const QByteArray before = ReadFile(Path());

    TBumpJournal journal(Path());
    EXPECT_FALSE(journal.Open());
    EXPECT_FALSE(journal.IsOpen());
    const QString error = journal.Error();
    // Stores the message in the test report, so the wording of every case can be read even when
    // nothing fails.
    RecordProperty("error", error.toStdString());
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorHas))) << error.toStdString();
    // The message names the file or, for a folder problem, its folder. The full path appears at
    // most once.
    EXPECT_TRUE(error.contains(Path()) || error.contains(QFileInfo(Path()).absolutePath()))
        << error.toStdString();
    EXPECT_LE(error.count(Path()), 1) << error.toStdString();
    // One line only: neither a line feed nor a carriage return.
    EXPECT_FALSE(error.contains(QLatin1Char('\n')) || error.contains(QLatin1Char('\r')));
    EXPECT_FALSE(error.contains(QStringLiteral("Please")));
    // A damaged journal may still hold presses someone wants: it is never overwritten.
    EXPECT_EQ(ReadFile(Path()), before);
    // Nothing is done on a journal that did not open.
    EXPECT_EQ(journal.Append(1, true, kMorning, 1, QString()).ID, 0);
    EXPECT_FALSE(journal.Error().isEmpty());
}

// Test names end in the case's name field instead of a running index.
INSTANTIATE_TEST_SUITE_P(Cases, BumpJournalOpenFailure, ::testing::ValuesIn(kOpenFailures),
                         [](const ::testing::TestParamInfo<OpenFailureCase> &row) {
                             return std::string(row.param.name);
                         });

// ---- Where the journal lives ----

// Sets (or unsets, with a null value) an environment variable for its life.
class ScopedEnv
{
public:
    // Records whether the variable was set, and its old bytes, before changing it, so the
    // destructor can restore either state. A null value unsets the variable; an empty but non-null
    // value sets it to the empty string.
    ScopedEnv(const char *name, const QString &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    // Restores the earlier value, or unsets the variable if it was not set before. Nested objects
    // undo in reverse order of construction.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the variable a second time, so copying is not allowed.
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    // Kept as the pointer given. The string literals used here outlive every ScopedEnv.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(BumpJournalPath, DefaultPathFollowsXdgDataHomeAndFallsBackToTheHomeFolder)
{
    // HOME points into a fresh folder, so the fallback path is known and nothing is created under
    // the user's real home.
    QTemporaryDir home;
    QTemporaryDir data;
    const ScopedEnv homeEnv("HOME", home.path());
    // An empty or relative XDG_DATA_HOME counts as unset: both fall back to HOME/.local/share.
    // Only an absolute value is used as the base.
    const struct
    {
        const char *name;
        QString xdgDataHome; // null: unset
        QString expected;
    } cases[] = {
        {"set", data.path(), data.path() + QStringLiteral("/vela-kitchen/journal.db")},
        {"unset", QString(), home.path() + QStringLiteral("/.local/share/vela-kitchen/journal.db")},
        {"empty", QStringLiteral(""),
         home.path() + QStringLiteral("/.local/share/vela-kitchen/journal.db")},
        {"relative_ignored", QStringLiteral("data"),
         home.path() + QStringLiteral("/.local/share/vela-kitchen/journal.db")},
    };
    // Each pass's ScopedEnv restores XDG_DATA_HOME before the next case sets it again.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(TBumpJournal::DefaultPath(), c.expected);
    }

    // The default folder is created on first use.
    const ScopedEnv xdg("XDG_DATA_HOME", data.path());
    // Open creates the journal's folder under XDG_DATA_HOME, which does not exist before this
    // first use.
    TBumpJournal journal(TBumpJournal::DefaultPath());
    ASSERT_TRUE(journal.Open()) << journal.Error().toStdString();
    EXPECT_TRUE(QFileInfo::exists(data.path() + QStringLiteral("/vela-kitchen/journal.db")));
}

// ---- How long a press has waited ----

TEST(BumpWaited, SameBootCountsOnTheMonotonicClockOtherwiseOnTheWallClockNeverNegative)
{
    // Each case is one press and one moment of now, on both clocks and with a boot ID for each;
    // expected is the wait in milliseconds.
    const struct
    {
        const char *name;
        QString bumpBoot;
        qint64 pressedMono;
        QDateTime pressedWall;
        QString nowBoot;
        qint64 nowMono;
        QDateTime nowWall;
        qint64 expected;
    } cases[] = {
        // The wall clock was set back an hour meanwhile: the monotonic clock is not fooled.
        {"same_boot", "boot-a", 1000, kMorning, "boot-a", 61000, kMorning.addSecs(-3600), 60000},
        {"same_boot_wall_jumped_ahead", "boot-a", 1000, kMorning, "boot-a", 4000,
         kMorning.addDays(1), 3000},
        // After a reboot the monotonic clock starts again from 0.
        {"another_boot", "boot-a", 900000, kMorning, "boot-b", 5000, kMorning.addSecs(120), 120000},
        {"boot_unknown_at_the_press", "", 900000, kMorning, "", 5000, kMorning.addMSecs(2500),
         2500},
        {"same_boot_clock_behind", "boot-a", 9000, kMorning, "boot-a", 4000, kMorning, 0},
        {"another_boot_wall_behind", "boot-a", 1000, kMorning, "boot-b", 5000,
         kMorning.addSecs(-600), 0},
        {"no_wall_time", "boot-a", 1000, QDateTime(), "boot-b", 5000, kMorning, 0},
    };
    // Same boot: the monotonic difference counts, 61000 - 1000 = 60000, whatever the wall clock
    // did. Another boot: the wall difference counts, 120 s = 120000. Empty boot IDs count as
    // unknown even though they are equal, so the wall clock gives 2500. A monotonic clock behind
    // (4000 - 9000) or a wall clock 600 s behind both give 0. An invalid wall time across boots
    // also gives 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TBump bump;
        bump.BootID = c.bumpBoot;
        bump.PressedMono = c.pressedMono;
        bump.Pressed = c.pressedWall;
        EXPECT_EQ(BumpWaitedMs(bump, c.nowMono, c.nowBoot, c.nowWall), c.expected);
    }
}

TEST(BumpWaited, TheMonotonicClockCountsMilliseconds)
{
    // Two readings taken around a 50 ms sleep.
    const qint64 before = TBumpClock::MonoMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const qint64 waited = TBumpClock::MonoMs() - before;
    // The lower bound catches a clock counting seconds. The upper bound catches one counting
    // microseconds, where 50 ms would read 50000.
    EXPECT_GE(waited, 50);
    EXPECT_LT(waited, 5000);
    // The boot ID length is checked only where the system provides this file.
    if (QFile::exists(QStringLiteral("/proc/sys/kernel/random/boot_id"))) {
        EXPECT_EQ(TBumpClock::BootID().size(), 36); // a UUID, without its line break
    }
}

// ---- Writing presses to the suite's database ----

class WriteBumpsTest : public ::testing::Test
{
protected:
    // Invoices 101 to 104 with order numbers 1 to 4, all not prepared, for every WriteBumps test.
    WriteBumpsTest()
    {
        for (int n = 101; n <= 104; ++n)
            Db.Exec(QStringLiteral("INSERT INTO Invoices (InvoiceNum, OrderNum, Prepared, [Date]) "
                                   "VALUES (%1, %2, 0, '2026-12-11 09:00:00.000')")
                        .arg(n)
                        .arg(n - 100));
    }

    // One press as a case writes it: which invoice, done or undone, and how long ago.
    struct Press
    {
        int invoiceNum;
        bool prepared;
        qint64 waitedMs; // before the write
    };
    // The presses as the journal returns them, IDs 1, 2, ... in order, made in this boot.
    std::vector<TBump> Bumps(const std::vector<Press> &presses) const
    {
        std::vector<TBump> bumps;
        for (const Press &p : presses) {
            TBump b;
            // IDs 1, 2, ... follow the list's positions, so the cases' expected Written, Refused
            // and StoppedAt are positions in their press list.
            b.ID = qint64(bumps.size()) + 1;
            b.InvoiceNum = p.invoiceNum;
            b.Prepared = p.prepared;
            // Both clocks are set back by the same waitedMs from NowMono and NowWall, so counting
            // on either clock gives the same wait.
            b.PressedMono = NowMono - p.waitedMs;
            b.Pressed = NowWall.addMSecs(-p.waitedMs);
            b.BootID = Boot;
            bumps.push_back(b);
        }
        return bumps;
    }

    // Prepared as stored in Invoices: 0 or 1 in these tests.
    int Prepared(int invoiceNum)
    {
        return Db
            .Scalar(QStringLiteral("SELECT Prepared FROM Invoices WHERE InvoiceNum = %1")
                        .arg(invoiceNum))
            .toInt();
    }
    // An invalid QDateTime when TimeStampCooked is NULL, which the cases use for nothing cooked.
    QDateTime Cooked(int invoiceNum)
    {
        return platform::ParseDbDateTime(
            Db.Scalar(QStringLiteral("SELECT TimeStampCooked FROM Invoices WHERE InvoiceNum = %1")
                          .arg(invoiceNum)));
    }

    testsupport::TestDatabase Db;
    // The manager works on the test database's own connection, which the table test closes and
    // reopens.
    TDbManager Manager {&Db.Connection()};
    // Answers any dialog with OK and records the request, so the tests can check that none was
    // asked.
    platform::ScriptedResponder Dialogs {platform::mrOk};
    const QString Boot = QStringLiteral("this-boot");
    // Taken when the fixture is built; the table test takes both afresh for each case.
    qint64 NowMono = TBumpClock::MonoMs();
    QDateTime NowWall = QDateTime::currentDateTime();
};

TEST_F(WriteBumpsTest, WritesOldestFirstStampsTheTimeOfThePressAndRefusesOrStops)
{
    // The expected state of one invoice after the run.
    struct Row
    {
        int invoiceNum;
        int prepared;
        std::optional<qint64> cookedAgoMs; // before the write; none: TimeStampCooked NULL
    };
    // Each case gives the presses, how the database fails if at all, the IDs written and refused,
    // the ID where the run stopped, and each invoice's state afterwards.
    const struct
    {
        const char *name;
        std::vector<Press> presses;
        bool connectionClosed;
        int failingInvoice; // its statement fails (0: none)
        std::vector<qint64> written;
        std::vector<qint64> refused;
        qint64 stoppedAt; // 0: ran to the end
        std::vector<Row> after;
    } cases[] = {
        {"prompt_done_stamps_the_database_clock",
         {{101, true, 0}, {102, true, kBumpPromptMs - 100}},
         false,
         0,
         {1, 2},
         {},
         0,
         {{101, 1, 0}, {102, 1, 0}, {103, 0, std::nullopt}}},
        {"done_that_waited_60s_stamps_the_press",
         {{101, true, 60000}},
         false,
         0,
         {1},
         {},
         0,
         {{101, 1, 60000}}},
        {"undo_after_done_keeps_the_cooked_time_of_the_done",
         {{101, true, 60000}, {101, false, 30000}},
         false,
         0,
         {1, 2},
         {},
         0,
         {{101, 0, 60000}}},
        {"missing_invoice_refused_the_rest_written",
         {{999, true, 0}, {102, true, 60000}, {103, true, 0}, {998, false, 0}, {104, true, 0}},
         false,
         0,
         {2, 3, 5},
         {1, 4},
         0,
         {{102, 1, 60000}, {103, 1, 0}, {104, 1, 0}}},
        {"failing_statement_stops_the_run_and_keeps_the_presses_before",
         {{101, true, 0}, {102, true, 60000}, {103, true, 0}, {104, true, 0}},
         false,
         103,
         {1, 2},
         {},
         3,
         {{101, 1, 0}, {102, 1, 60000}, {103, 0, std::nullopt}, {104, 0, std::nullopt}}},
        {"closed_connection_stops_at_the_first_press",
         {{101, true, 60000}, {102, true, 0}},
         true,
         0,
         {},
         {},
         1,
         {{101, 0, std::nullopt}, {102, 0, std::nullopt}}},
    };
    // A press that waited under kBumpPromptMs (0 ms, or kBumpPromptMs - 100) is stamped about now,
    // while one that waited 60 s is stamped 60 s back. An undo clears Prepared but keeps the
    // cooked time of the done before it. A press for an absent invoice (999, 998) is refused and
    // the run goes on. A failing statement or a closed connection stops the run at that press and
    // keeps the presses written before it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same invoices: none prepared, no cooked time.
        Db.Exec(QStringLiteral("UPDATE Invoices SET Prepared = 0, TimeStampCooked = NULL"));
        (void)Manager.TakeFailures();
        Dialogs.Clear();
        NowMono = TBumpClock::MonoMs();
        NowWall = QDateTime::currentDateTime();
        // The trigger aborts any update of that one invoice, so its statement fails while the
        // other invoices' statements succeed.
        if (c.failingInvoice)
            Db.Exec(QStringLiteral("CREATE TRIGGER FailOne BEFORE UPDATE ON Invoices "
                                   "WHEN NEW.InvoiceNum = %1 "
                                   "BEGIN SELECT RAISE(ABORT, 'locked by another writer'); END")
                        .arg(c.failingInvoice));
        // Closed before the run, so the very first statement fails.
        if (c.connectionClosed)
            Db.Connection().Close();

        const TBumpWriteReport report
            = WriteBumps(Manager, Bumps(c.presses), NowMono, Boot, NowWall);

        // Reopened, and the trigger dropped, before the checks, which read the invoices through
        // this same connection.
        if (c.connectionClosed)
            Db.Connection().Open(Db.ConnectionString());
        if (c.failingInvoice)
            Db.Exec(QStringLiteral("DROP TRIGGER FailOne"));
        EXPECT_EQ(report.Written, c.written);
        std::vector<qint64> refused;
        for (const TBumpWriteReport::TRefusal &r : report.Refused) {
            refused.push_back(r.Bump.ID);
            // Every refusal's reason names the invoice number.
            EXPECT_TRUE(r.Error.contains(QString::number(r.Bump.InvoiceNum)))
                << r.Error.toStdString();
        }
        EXPECT_EQ(refused, c.refused);
        // Stopped and StoppedAt agree, and Error is set exactly when the run stopped.
        EXPECT_EQ(report.Stopped, c.stoppedAt != 0);
        EXPECT_EQ(report.StoppedAt, c.stoppedAt);
        EXPECT_EQ(report.Error.isEmpty(), c.stoppedAt == 0) << report.Error.toStdString();
        // The run reports through its result only.
        EXPECT_TRUE(Manager.Failures().isEmpty());
        EXPECT_TRUE(Dialogs.Requests().isEmpty());
        for (const Row &row : c.after) {
            SCOPED_TRACE(row.invoiceNum);
            EXPECT_EQ(Prepared(row.invoiceNum), row.prepared);
            const QDateTime cooked = Cooked(row.invoiceNum);
            if (!row.cookedAgoMs) {
                EXPECT_FALSE(cooked.isValid()) << cooked.toString().toStdString();
                continue;
            }
            ASSERT_TRUE(cooked.isValid());
            // Within 2 s of the expected time, allowing for the time between taking NowWall and
            // the write, and for the database's own clock.
            const qint64 off = NowWall.addMSecs(-*row.cookedAgoMs).msecsTo(cooked);
            EXPECT_LE(std::abs(off), 2000) << "cooked " << cooked.toString().toStdString();
        }
    }

    // The manager keeps its own failures again after the run.
    Db.Connection().Close();
    EXPECT_FALSE(Manager.SetStatus(101, true));
    EXPECT_EQ(Manager.TakeFailures().size(), 1);
}

TEST_F(WriteBumpsTest, ThePressesOfAnOutageAreWrittenAfterARestartAndLeaveTheJournal)
{
    // A journal of its own, in a folder apart from the fixture's database.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.db"));
    {
        TBumpJournal journal(path);
        ASSERT_TRUE(journal.Open()) << journal.Error().toStdString();
        // Pressed 90, 60 and 30 s ago while the database was away; the last one undoes 101.
        journal.Append(101, true, NowWall.addSecs(-90), NowMono - 90000, Boot);
        journal.Append(102, true, NowWall.addSecs(-60), NowMono - 60000, Boot);
        // 999 has no invoice, so this press will be refused.
        journal.Append(999, true, NowWall.addSecs(-45), NowMono - 45000, Boot);
        journal.Append(101, false, NowWall.addSecs(-30), NowMono - 30000, Boot);
    }

    // Reopened on the same file, as after a restart.
    TBumpJournal journal(path);
    ASSERT_TRUE(journal.Open()) << journal.Error().toStdString();
    // WriteBumps receives the journal's presses in order, and the journal is then updated from its
    // report. Only after both steps is nothing left pending.
    const TBumpWriteReport report = WriteBumps(Manager, journal.Pending(), NowMono, Boot, NowWall);
    ASSERT_FALSE(report.Stopped) << report.Error.toStdString();
    ASSERT_TRUE(journal.MarkWritten(report.Written));
    for (const TBumpWriteReport::TRefusal &r : report.Refused)
        ASSERT_TRUE(journal.MarkRefused(r.Bump.ID, r.Error));

    EXPECT_TRUE(journal.Pending().empty());
    ASSERT_EQ(report.Refused.size(), 1u);
    EXPECT_EQ(report.Refused[0].Bump.InvoiceNum, 999);
    // The undo 30 s ago leaves 101 not prepared, but its cooked time stays at the done 90 s ago.
    EXPECT_EQ(Prepared(101), 0);
    EXPECT_LE(std::abs(NowWall.addSecs(-90).msecsTo(Cooked(101))), 2000);
    EXPECT_EQ(Prepared(102), 1);
    EXPECT_LE(std::abs(NowWall.addSecs(-60).msecsTo(Cooked(102))), 2000);
}

TEST_F(WriteBumpsTest, RunsOnAWorkerThreadWithItsOwnConnection)
{
    TBumpWriteReport report;
    TFailures workerFailures;
    // The worker opens its own connection and its own manager; nothing of the fixture's manager or
    // connection is used on that thread.
    std::thread worker([&] {
        platform::SqlConnection connection;
        connection.Open(Db.ConnectionString());
        TDbManager db(&connection);
        report
            = WriteBumps(db, Bumps({{101, true, 60000}, {102, true, 0}}), NowMono, Boot, NowWall);
        workerFailures = db.TakeFailures();
    });
    // join() makes the report and the failures written by the worker visible here.
    worker.join();

    EXPECT_EQ(report.Written, (std::vector<qint64> {1, 2}));
    EXPECT_TRUE(workerFailures.isEmpty());
    // No dialog was asked for, even from the worker thread.
    EXPECT_TRUE(Dialogs.Requests().isEmpty());
    EXPECT_EQ(Prepared(101), 1);
    EXPECT_EQ(Prepared(102), 1);
}

} // namespace
