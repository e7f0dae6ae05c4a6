/*
 * Keeps a local SQLite journal of bump presses so that a press survives a lost database or a power
 * cut and can be sent later. Open prepares or upgrades the file, and Append records a press as
 * pending. WriteBumps sends a batch to the database in one transaction and reports which presses
 * were written or refused and where it stopped; the caller records these with MarkWritten,
 * MarkRefused or MarkAttempt, and Prune drops old finished rows. Each press stores UTC wall time,
 * monotonic milliseconds and the boot's ID, so BumpWaitedMs can measure waits across clock
 * changes.
 */
#include "clsBumpJournal.h"

#include "orders/clsDbManager.h"
#include "orders/clsStationDb.h"
#include "platform/DbSchema.h"
#include "platform/SqlConnection.h"
#include "platform/SqlQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Press times are kept in UTC, so text order is time order across a change of the clocks
// (summer time) and Prune/Since compare them as text.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

// An invalid time becomes the empty text, which sorts before every stored time: Since then returns
// every row and Prune removes none.
QString TimeText(const QDateTime &when)
{
    return when.isValid() ? when.toUTC().toString(kTimeFormat) : QString();
}

// Reads the fixed-width text TimeText writes: the date is the first ten characters and the time
// starts at the twelfth, read as UTC and returned in local time. Empty or malformed text gives an
// invalid time.
QDateTime TimeFromText(const QString &text)
{
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss.zzz"));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC).toLocalTime();
}

// A driver's text on one line.
QString OneLine(const QString &text)
{
    // Folds line breaks and runs of spaces into single spaces and trims both ends.
    return text.simplified();
}

// Open runs this at every start; each statement is IF NOT EXISTS, so an existing journal is left
// as it is. State 0 is pending, 1 written and 2 refused, as ReadBumps maps them.
const QStringList kSchema {
    QStringLiteral("CREATE TABLE IF NOT EXISTS Bumps ("),
    QStringLiteral("    BumpID      INTEGER PRIMARY KEY AUTOINCREMENT,"),
    QStringLiteral("    InvoiceNum  INTEGER NOT NULL,"),
    QStringLiteral("    Prepared    INTEGER NOT NULL,"), // the status pressed: 1 done, 0 undone
    QStringLiteral("    Pressed     TEXT NOT NULL DEFAULT '',"), // UTC, yyyy-MM-dd HH:mm:ss.zzz
    QStringLiteral("    PressedMono INTEGER NOT NULL DEFAULT 0,"), // CLOCK_MONOTONIC, ms
    QStringLiteral("    BootID      TEXT NOT NULL DEFAULT '',"),
    QStringLiteral("    State       INTEGER NOT NULL DEFAULT 0,"), // TBumpState
    QStringLiteral("    Attempts    INTEGER NOT NULL DEFAULT 0,"),
    QStringLiteral("    LastError   TEXT NOT NULL DEFAULT ''"),
    QStringLiteral(");"),
    // The writer reads only the pending rows, which are few among a day's written ones.
    QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Bumps_Pending ON Bumps(BumpID) WHERE State = 0;"),
    // Which database the presses belong to (its identity, as the monitor names it).
    QStringLiteral("CREATE TABLE IF NOT EXISTS JournalInfo (Name TEXT PRIMARY KEY, Value TEXT);"),
};

// Stations' presses came later: a journal of the first form gains their columns.
const QStringList kStationColumns {
    QStringLiteral("ALTER TABLE Bumps ADD COLUMN Station INTEGER NOT NULL DEFAULT 0;"),
    QStringLiteral("ALTER TABLE Bumps ADD COLUMN LineItemID INTEGER NOT NULL DEFAULT 0;"),
    QStringLiteral("ALTER TABLE Bumps ADD COLUMN Needed TEXT NOT NULL DEFAULT '';"),
};
// Kept in the file's user_version: a lower number makes Open add the station columns.
constexpr int kJournalVersion = 2;

// Example: {3, 7} becomes "3,7", and an empty list becomes the empty text, which is also the
// column's default.
QString NeededText(const std::vector<int> &needed)
{
    QStringList parts;
    for (const int station : needed)
        parts << QString::number(station);
    return parts.join(QLatin1Char(','));
}

// Reverses NeededText and skips parts that are not numbers, so "3,,x,7" gives {3, 7}.
std::vector<int> NeededFromText(const QString &text)
{
    std::vector<int> needed;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int station = part.trimmed().toInt(&ok);
        if (ok)
            needed.push_back(station);
    }
    return needed;
}

// ReadBumps reads these columns by position, so the two must change together.
const QString kColumns = QStringLiteral(
    "SELECT BumpID, InvoiceNum, Prepared, Pressed, PressedMono, BootID, State, Attempts, "
    "LastError, Station, LineItemID, Needed FROM Bumps");

std::vector<TBump> ReadBumps(const platform::Rowset &rows)
{
    std::vector<TBump> bumps;
    bumps.reserve(size_t(rows.rowCount));
    for (int r = 0; r < rows.rowCount; ++r) {
        TBump b;
        b.ID = rows.Value(r, 0).toLongLong();
        b.InvoiceNum = rows.Value(r, 1).toInt();
        b.Prepared = rows.Value(r, 2).toInt() != 0;
        b.Pressed = TimeFromText(rows.Value(r, 3).toString());
        b.PressedMono = rows.Value(r, 4).toLongLong();
        b.BootID = rows.Value(r, 5).toString();
        // Any value other than 1 or 2 reads as pending, so that press is offered to the writer
        // again.
        const int state = rows.Value(r, 6).toInt();
        b.State = state == 1 ? TBumpState::Written
            : state == 2     ? TBumpState::Refused
                             : TBumpState::Pending;
        b.Attempts = rows.Value(r, 7).toInt();
        b.LastError = rows.Value(r, 8).toString();
        b.Station = rows.Value(r, 9).toInt();
        b.LineItemID = rows.Value(r, 10).toInt();
        b.Needed = NeededFromText(rows.Value(r, 11).toString());
        bumps.push_back(std::move(b));
    }
    return bumps;
}

// A new file's name must survive a power cut too, not only its contents.
void SyncFolder(const QString &folder)
{
    // Syncs the folder itself so that the new directory entry reaches the disk; a folder that
    // cannot be opened is skipped without an error.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Runs one statement on the journal's connection: the failure's text, empty on success.
QString RunOn(platform::SqlConnection *connection, const QString &sql, platform::SqlParams &params,
              platform::Rowset *rows, int *affected)
{
    // A journal that never opened, or failed to open, gives a failure text instead of calling a
    // null connection.
    if (!connection || !connection->Connected())
        return QStringLiteral("the journal is not open.");
    try {
        const int n = connection->Run(sql, params, rows);
        if (affected)
            *affected = n;
        return QString();
    } catch (const std::exception &e) {
        return OneLine(QString::fromUtf8(e.what()));
    }
}

// The manager's own failures would repeat at every try while the database is away: the
// writer reports through its result only, and forgets what the manager kept meanwhile.
class TQuietManager
{
public:
    // Notes how many failures the manager holds now; the destructor drops every failure added
    // after that count, whichever way WriteBumps returns.
    explicit TQuietManager(TDbManager &db)
        : m_db(db)
        , m_kept(db.Failures().size())
    { }
    ~TQuietManager() { m_db.DropFailuresFrom(m_kept); }
    TQuietManager(const TQuietManager &) = delete;
    TQuietManager &operator=(const TQuietManager &) = delete;

private:
    TDbManager &m_db;
    qsizetype m_kept;
};

} // namespace

qint64 TBumpClock::MonoMs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds and nanoseconds are folded into milliseconds. The monotonic clock does not jump when
    // the wall clock is changed, but it restarts at boot, which is why BootID is stored beside it.
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

QString TBumpClock::BootID()
{
    // Fixed for the life of the process.
    static const QString id = [] {
        // Empty when the file cannot be read; an empty ID never matches in BumpWaitedMs, so wall
        // clocks are used instead.
        QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLatin1(file.readAll()).trimmed();
    }();
    return id;
}

qint64 BumpWaitedMs(const TBump &bump, qint64 nowMono, const QString &bootID,
                    const QDateTime &nowWall)
{
    qint64 waited = 0;
    // Example: a press from this boot at mono 10 000, with now at 70 000, has waited 60 000 ms. A
    // negative result, such as one from a wall clock set back, becomes 0.
    if (!bump.BootID.isEmpty() && bump.BootID == bootID)
        waited = nowMono - bump.PressedMono;
    else if (bump.Pressed.isValid() && nowWall.isValid())
        waited = bump.Pressed.msecsTo(nowWall); // another boot: the wall clocks are all there is
    return std::max<qint64>(waited, 0);
}

QString TBumpJournal::DefaultPath()
{
    // The base directory specification: an unset, empty or relative value means the default.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or relative value puts the journal under the home folder's .local/share.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/vela-kitchen/journal.db"));
}

TBumpJournal::TBumpJournal(QString path)
    : m_path(std::move(path))
{ }

TBumpJournal::~TBumpJournal() = default;

bool TBumpJournal::IsOpen() const
{
    return m_connection && m_connection->Connected();
}

bool TBumpJournal::Fail(const QString &text)
{
    m_error = text;
    return false;
}

bool TBumpJournal::Open()
{
    // Any previous connection is closed first, so a failed Open leaves the journal closed with the
    // reason in m_error.
    m_connection.reset();
    m_error.clear();
    const QFileInfo file(m_path);
    const QString folder = file.absolutePath();
    const QString fixMove = QStringLiteral("move the file aside; the monitor starts a new journal "
                                           "when it is opened again.");

    if (file.isDir())
        return Fail(QStringLiteral("The bump journal %1 is a folder, not a file: move the folder "
                                   "aside.")
                        .arg(m_path));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return Fail(QStringLiteral("The bump journal's folder %1 could not be created: give this "
                                   "user write access to %2, or set XDG_DATA_HOME to a writable "
                                   "folder.")
                        .arg(folder, QFileInfo(folder).absolutePath()));
    // SQLite writes its write-ahead log and shared-memory index beside the file, so the
    // folder must be writable as well as the file.
    const QByteArray folderName = QFile::encodeName(folder);
    const QByteArray fileName = QFile::encodeName(file.absoluteFilePath());
    // Needs write and search access on the folder, and read and write access on the file when it
    // already exists.
    if (::access(folderName.constData(), W_OK | X_OK) != 0
        || (file.exists() && ::access(fileName.constData(), R_OK | W_OK) != 0))
        return Fail(QStringLiteral("The bump journal %1 cannot be written: give this user write "
                                   "access to %2 and the files in it.")
                        .arg(m_path, folder));

    // Decided before the file is created; after SyncFolder, the new name also survives a power
    // cut.
    const bool created = !file.exists();
    if (created) {
        // An empty file is an empty database; the connection opens only existing files.
        QFile empty(m_path);
        if (!empty.open(QIODevice::WriteOnly))
            return Fail(QStringLiteral("The bump journal %1 could not be created (%2): give this "
                                       "user write access to %3.")
                            .arg(m_path, empty.errorString(), folder));
        empty.close();
        SyncFolder(folder);
    }

    auto connection = std::make_unique<platform::SqlConnection>();
    try {
        connection->Open(platform::SqliteConnectionString(m_path));
        platform::SqlParams none;
        platform::Rowset check;
        // quick_check answers "ok" in its first row for a sound file; any other answer, including
        // no row at all, counts as damage.
        connection->Run(QStringLiteral("PRAGMA quick_check"), none, &check);
        const QString verdict = check.rowCount > 0 ? check.Value(0, 0).toString() : QString();
        if (verdict != QLatin1String("ok"))
            return Fail(QStringLiteral("The bump journal %1 is damaged (%2): %3")
                            .arg(m_path, OneLine(verdict), fixMove));
    } catch (const std::exception &e) {
        // The connection names the file after its reason; the line names it once.
        const QString reason = OneLine(QString::fromUtf8(e.what()))
                                   .remove(QStringLiteral(": \"") + m_path + QLatin1Char('"'));
        // On this and every other failed return, the local connection is destroyed and
        // m_connection stays empty.
        return Fail(QStringLiteral("The bump journal %1 is not a usable database (%2): %3")
                        .arg(m_path, reason, fixMove));
    }

    try {
        // A press is on the disk when its commit returns (the write-ahead log is synced at
        // every commit).
        connection->Execute(QStringLiteral("PRAGMA synchronous=FULL"));
        // Schema, upgrade and version commit together; a throw before Commit leaves the
        // transaction uncommitted, so the version never claims columns the table lacks.
        platform::Transaction tx(*connection);
        connection->Execute(kSchema);
        platform::SqlParams none;
        platform::Rowset version;
        connection->Run(QStringLiteral("PRAGMA user_version"), none, &version);
        // A journal below version 2 may lack the station columns. Looking for Station first avoids
        // a failing ALTER on a file that has the columns but an old version number.
        if (version.rowCount == 0 || version.Value(0, 0).toInt() < kJournalVersion) {
            platform::Rowset columns;
            connection->Run(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('Bumps') "
                                           "WHERE name = 'Station'"),
                            none, &columns);
            if (columns.rowCount == 0 || columns.Value(0, 0).toInt() == 0)
                connection->Execute(kStationColumns);
            connection->Execute(QStringLiteral("PRAGMA user_version = %1;").arg(kJournalVersion));
        }
        tx.Commit();
        // A file that holds another program's table of that name fails here, not later.
        connection->Execute(kColumns + QStringLiteral(" LIMIT 0"));
    } catch (const std::exception &e) {
        return Fail(QStringLiteral("The bump journal %1 could not be prepared (%2): %3")
                        .arg(m_path, OneLine(QString::fromUtf8(e.what())), fixMove));
    }
    // Only a journal that passed every step becomes the open connection.
    m_connection = std::move(connection);
    return true;
}

// Used by every method: an empty failure clears the error and returns true; otherwise the error
// names the action, the file and the reason.
bool TBumpJournal::Check(const QString &what, const QString &failure)
{
    if (failure.isEmpty()) {
        m_error.clear();
        return true;
    }
    return Fail(what + QStringLiteral(" failed in the bump journal %1: %2").arg(m_path, failure));
}

TBump TBumpJournal::Append(int invoiceNum, bool prepared, const QDateTime &pressed,
                           qint64 pressedMono, const QString &bootID)
{
    TBump bump;
    bump.InvoiceNum = invoiceNum;
    bump.Prepared = prepared;
    bump.Pressed = pressed;
    bump.PressedMono = pressedMono;
    bump.BootID = bootID;
    return Append(std::move(bump));
}

TBump TBumpJournal::Append(TBump bump)
{
    // Whatever the caller passed, a new press starts with no ID and as pending; the insert
    // supplies the ID.
    bump.ID = 0;
    bump.State = TBumpState::Pending;
    platform::SqlParams params {
        {QStringLiteral("InvoiceNum"), bump.InvoiceNum},
        {QStringLiteral("Prepared"), bump.Prepared ? 1 : 0},
        {QStringLiteral("Pressed"), TimeText(bump.Pressed)},
        {QStringLiteral("PressedMono"), bump.PressedMono},
        {QStringLiteral("BootID"), bump.BootID},
        {QStringLiteral("Station"), bump.Station},
        {QStringLiteral("LineItemID"), bump.LineItemID},
        {QStringLiteral("Needed"), NeededText(bump.Needed)},
        {QStringLiteral("BumpID"), QVariant(), true},
    };
    const QString what = QStringLiteral("Recording the press of order %1").arg(bump.InvoiceNum);
    if (!Check(what,
               RunOn(m_connection.get(),
                     QStringLiteral("INSERT INTO Bumps (InvoiceNum, Prepared, Pressed, "
                                    "PressedMono, BootID, Station, LineItemID, Needed) "
                                    "VALUES (:InvoiceNum, :Prepared, :Pressed, :PressedMono, "
                                    ":BootID, :Station, :LineItemID, :Needed) "
                                    "SELECT :BumpID = @@Identity"),
                     params, nullptr, nullptr)))
        return bump;
    // BumpID is the output entry (its third value true), filled by the statement's identity
    // select; when it stays 0, the insert added no row.
    for (const platform::SqlParam &p : params)
        if (p.name == QLatin1String("BumpID"))
            bump.ID = p.value.toLongLong();
    // The returned press keeps ID 0 on any failure, alongside the error text.
    if (bump.ID == 0)
        Check(what, QStringLiteral("no row was added."));
    return bump;
}

bool TBumpJournal::SetState(qint64 id, TBumpState state, const QString &error)
{
    platform::SqlParams params {
        {QStringLiteral("ID"), id},
        {QStringLiteral("State"), int(state)},
        {QStringLiteral("Error"), error},
    };
    int affected = 0;
    const QString what = QStringLiteral("Recording the outcome of press %1").arg(id);
    // Every outcome, written included, adds one to Attempts.
    if (!Check(what,
               RunOn(m_connection.get(),
                     QStringLiteral("UPDATE Bumps SET State = :State, Attempts = Attempts + 1, "
                                    "LastError = :Error WHERE BumpID = :ID"),
                     params, nullptr, &affected)))
        return false;
    // A missing row is a failure as well, so a stale ID is not reported as recorded.
    return affected > 0 || Check(what, QStringLiteral("no such press."));
}

bool TBumpJournal::MarkWritten(qint64 id)
{
    return SetState(id, TBumpState::Written, QString());
}

bool TBumpJournal::MarkWritten(const std::vector<qint64> &ids)
{
    // An empty list succeeds without touching the connection.
    if (ids.empty()) {
        m_error.clear();
        return true;
    }
    const QString what = QStringLiteral("Recording %1 written presses").arg(ids.size());
    if (!IsOpen())
        return Check(what, QStringLiteral("the journal is not open."));
    // One commit, so one sync of the disk for the whole run of the writer.
    try {
        platform::Transaction tx(*m_connection);
        // The first failing ID ends the loop; leaving the scope without Commit discards the rows
        // already marked.
        for (const qint64 id : ids)
            if (!SetState(id, TBumpState::Written, QString()))
                return false; // rolled back, Error() says which
        tx.Commit();
    } catch (const std::exception &e) {
        return Check(what, OneLine(QString::fromUtf8(e.what())));
    }
    m_error.clear();
    return true;
}

bool TBumpJournal::MarkRefused(qint64 id, const QString &error)
{
    return SetState(id, TBumpState::Refused, error);
}

bool TBumpJournal::MarkAttempt(qint64 id, const QString &error)
{
    return SetState(id, TBumpState::Pending, error); // still waiting, one try more
}

QString TBumpJournal::Database()
{
    platform::SqlParams none;
    platform::Rowset rows;
    if (!Check(QStringLiteral("Reading the journal's database"),
               RunOn(m_connection.get(),
                     QStringLiteral("SELECT Value FROM JournalInfo WHERE Name = 'Database'"), none,
                     &rows, nullptr)))
        return QString();
    // No row means no database has been recorded yet; this gives the same empty text as a failure,
    // and only the error text tells the two apart.
    return rows.rowCount > 0 ? rows.Value(0, 0).toString() : QString();
}

bool TBumpJournal::SetDatabase(const QString &database)
{
    platform::SqlParams params {{QStringLiteral("Value"), database}};
    // INSERT OR REPLACE keeps a single row under the name, overwriting the database recorded
    // before.
    return Check(QStringLiteral("Recording the journal's database"),
                 RunOn(m_connection.get(),
                       QStringLiteral("INSERT OR REPLACE INTO JournalInfo (Name, Value) VALUES "
                                      "('Database', :Value)"),
                       params, nullptr, nullptr));
}

std::vector<TBump> TBumpJournal::Pending()
{
    platform::SqlParams none;
    platform::Rowset rows;
    if (!Check(QStringLiteral("Reading the waiting presses"),
               RunOn(m_connection.get(),
                     kColumns + QStringLiteral(" WHERE State = 0 ORDER BY BumpID"), none, &rows,
                     nullptr)))
        return {};
    return ReadBumps(rows);
}

std::vector<TBump> TBumpJournal::Since(const QDateTime &since)
{
    // Compares as text, which the UTC format keeps in time order.
    platform::SqlParams params {{QStringLiteral("Since"), TimeText(since)}};
    platform::Rowset rows;
    if (!Check(QStringLiteral("Reading the presses"),
               RunOn(m_connection.get(),
                     kColumns + QStringLiteral(" WHERE Pressed >= :Since ORDER BY BumpID"), params,
                     &rows, nullptr)))
        return {};
    return ReadBumps(rows);
}

int TBumpJournal::Prune(const QDateTime &before)
{
    platform::SqlParams params {{QStringLiteral("Before"), TimeText(before)}};
    int affected = 0;
    // Pending rows are never removed however old they are, so a press still waiting for the
    // database survives pruning.
    if (!Check(QStringLiteral("Removing old presses"),
               RunOn(m_connection.get(),
                     QStringLiteral("DELETE FROM Bumps WHERE State <> 0 AND Pressed < :Before"),
                     params, nullptr, &affected)))
        return -1;
    // The number of rows removed; -1 means the delete failed.
    return affected;
}

TBumpWriteReport WriteBumps(TDbManager &db, const std::vector<TBump> &bumps, qint64 nowMono,
                            const QString &bootID, const QDateTime &nowWall)
{
    TBumpWriteReport report;
    if (bumps.empty())
        return report;
    // Lives for the whole function, so this run's manager failures are dropped on every return.
    const TQuietManager quiet(db);
    auto stopAt = [&](qint64 id, const QString &error) {
        report.Stopped = true;
        report.StoppedAt = id;
        report.Error = error;
    };

    // One transaction, so the presses an outage left cost the database one commit (one sync
    // of its disk), not one each.
    platform::SqlConnection *connection = db.Connection();
    try {
        // With no connection there is no transaction to open, but the writes below are still
        // attempted.
        if (connection)
            connection->BeginTransaction();
    } catch (const std::exception &e) {
        stopAt(bumps.front().ID, OneLine(QString::fromUtf8(e.what())));
        return report;
    }

    for (const TBump &bump : bumps) {
        const qint64 waited = BumpWaitedMs(bump, nowMono, bootID, nowWall);
        // Example: a done press written 90 000 ms after it was pressed, with kBumpPromptMs below
        // that, passes 90 000 as the stamp-back value; undone presses and prompt writes pass 0.
        const qint64 stampBack = bump.Prepared && waited > kBumpPromptMs ? waited : 0;
        int rows = 0;
        // A station above zero sends the press to that station's line item; 0, the default for
        // rows of the first form, writes the whole order's status.
        if (bump.Station > 0) {
            try {
                rows = TStationDb(connection)
                           .Write(bump.InvoiceNum, bump.Station, bump.LineItemID, bump.Prepared,
                                  stampBack, bump.Needed)
                    ? 1
                    : 0;
            } catch (const std::exception &e) {
                stopAt(bump.ID, OneLine(QString::fromUtf8(e.what())));
                break;
            }
        } else {
            rows = db.WriteStatus(bump.InvoiceNum, bump.Prepared, stampBack);
            // A negative count means the database call failed, and the run stops at this press; 0
            // means no row matched.
            if (rows < 0) {
                stopAt(bump.ID, OneLine(db.LastError()));
                break;
            }
        }
        // No row changed because the order is gone, so the press is refused instead of retried.
        if (rows == 0) {
            report.Refused.push_back(
                {bump,
                 QStringLiteral("Order %1 is no longer in the database.").arg(bump.InvoiceNum)});
            continue;
        }
        report.Written.push_back(bump.ID);
    }

    if (connection) {
        // Commits even after a stop, so presses written before the stop stay written and are
        // listed in Written.
        try {
            // Also after a failure: the presses before it are kept.
            connection->Commit();
        } catch (const std::exception &e) {
            // Nothing of the run reached the database: every press stays pending.
            TBumpWriteReport none;
            // A failed commit loses the whole run, so the report lists nothing as written or
            // refused and stops at the first press.
            none.Stopped = true;
            none.StoppedAt = bumps.front().ID;
            none.Error = OneLine(QString::fromUtf8(e.what()));
            return none;
        }
    }
    return report;
}
