#pragma once

// The bump journal: every Done and every undo a cook presses, recorded durably on this
// computer before the order moves on the screen, and written to the suite's database later
// by the poll's worker (WriteBumps). The database may be away for minutes or the monitor may
// be restarted in between: nothing pressed is lost, and the cooked time stays the time of
// the press.
//
// The journal is a SQLite file of the monitor's own (DefaultPath), never the suite's
// database: WAL, synchronous=FULL, one row per press with its state (pending, written,
// refused), attempts and last error. Written rows are kept for the business day (Prune).
//
// TBumpJournal belongs to the thread that opened it (the window's thread in the monitor).
// No operation throws: a failure returns its failure value and Error() says why in one line.

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class TDbManager;
namespace platform {
class SqlConnection;
}

enum class TBumpState { Pending = 0, Written = 1, Refused = 2 };

// One press.
struct TBump
{
    qint64 ID = 0; // the journal's row; 0 when the press could not be journalled
    int InvoiceNum = 0;
    bool Prepared = true; // the status pressed: true = done, false = back to waiting
    // A station's press (0: the whole order, Invoices.Prepared): the station's till number,
    // the line bumped (0: the station's whole part) and the stations the order needs, which
    // decide whether the whole order is done when this part is.
    int Station = 0;
    int LineItemID = 0;
    std::vector<int> Needed;
    QDateTime Pressed; // wall clock at the press (for display; may jump)
    qint64 PressedMono = 0; // monotonic milliseconds at the press (TBumpClock::MonoMs)
    QString BootID; // the boot PressedMono belongs to (TBumpClock::BootID)
    TBumpState State = TBumpState::Pending;
    int Attempts = 0;
    QString LastError;
};

// The clocks a bump's age is measured on. The monotonic clock runs on across a restart of
// the program but not across a reboot; the boot tells them apart.
struct TBumpClock
{
    static qint64 MonoMs(); // CLOCK_MONOTONIC in milliseconds
    static QString BootID(); // this boot's identifier (/proc/sys/kernel/random/boot_id)
};

// How long the press has waited, in milliseconds: on the monotonic clock when the press was
// made in this boot (bootID), otherwise from the wall clocks; never negative.
qint64 BumpWaitedMs(const TBump &bump, qint64 nowMono, const QString &bootID,
                    const QDateTime &nowWall);

class TBumpJournal
{
public:
    // $XDG_DATA_HOME/vela-kitchen/journal.db (default ~/.local/share/vela-kitchen/journal.db).
    static QString DefaultPath();

    explicit TBumpJournal(QString path);
    ~TBumpJournal();
    TBumpJournal(const TBumpJournal &) = delete;
    TBumpJournal &operator=(const TBumpJournal &) = delete;

    // Opens (creating the folder and the file when missing) and checks the file. False when
    // it cannot be used (unwritable, not a database, damaged); Error() says why.
    bool Open();
    bool IsOpen() const;
    const QString &Path() const { return m_path; }
    // The last failure, one line; empty after a success.
    const QString &Error() const { return m_error; }

    // The database the presses belong to (an identity chosen by the caller); empty for a new
    // journal. SetDatabase false when it could not be recorded.
    QString Database();
    bool SetDatabase(const QString &database);

    // Records a press durably (on disk when it returns). The bump with its ID; ID 0 when it
    // could not be recorded (Error()).
    TBump Append(int invoiceNum, bool prepared, const QDateTime &pressed, qint64 pressedMono,
                 const QString &bootID);
    // A press of any kind: bump's order, status and station part, with its clocks.
    TBump Append(TBump bump);
    // State changes after a write attempt. False when the journal could not record it.
    bool MarkWritten(qint64 id);
    // Several at once, in one commit (one sync of the disk): a writer's run. All or none.
    bool MarkWritten(const std::vector<qint64> &ids);
    bool MarkRefused(qint64 id, const QString &error);
    bool MarkAttempt(qint64 id, const QString &error); // a failed try: attempts + 1
    // The pending presses, oldest first.
    std::vector<TBump> Pending();
    // Every press made since `since` (any state), oldest first.
    std::vector<TBump> Since(const QDateTime &since);
    // Deletes the written and refused presses made before `before`; pending ones stay
    // whatever their age. Returns the number deleted, -1 on failure.
    int Prune(const QDateTime &before);

private:
    bool Fail(const QString &text); // sets Error(), returns false
    // True when failure is empty; otherwise Error() = what + the failure, false.
    bool Check(const QString &what, const QString &failure);
    bool SetState(qint64 id, TBumpState state, const QString &error);

    QString m_path;
    QString m_error;
    std::unique_ptr<platform::SqlConnection> m_connection;
};

// What one run of WriteBumps did.
struct TBumpWriteReport
{
    std::vector<qint64> Written; // IDs, in the order written
    // Refused for good (the invoice is no longer in the database): never retried.
    struct TRefusal
    {
        TBump Bump;
        QString Error;
    };
    std::vector<TRefusal> Refused;
    // The write stopped at a failure that may pass (no connection, locked, timeout): this
    // bump and the ones after it stay pending.
    bool Stopped = false;
    qint64 StoppedAt = 0; // the ID it stopped at
    QString Error; // the failure's text
};

// A write that waited longer than this stamps the cooked time back by the wait.
inline constexpr qint64 kBumpPromptMs = 3000;

// Writes bumps in the order given (oldest first, as Pending() returns them) through db, one
// SetStatus statement each (TDbManager::WriteStatus; a station's press through TStationDb,
// which sets the order's flag once every station it needs is done), on db's connection's
// thread. A prompt
// write stamps TimeStampCooked with the database's clock; one that waited longer than
// kBumpPromptMs stamps the database's clock minus the wait, so the cooked time is the time
// of the press. A statement that changes no row (the invoice is gone) is refused; a
// statement that fails stops the run there. The run is one transaction (one commit however
// many presses waited): a failure commits the presses before it; a failed commit leaves the
// whole run pending (Written empty, StoppedAt the first). Nothing is shown and db keeps no
// failure of the run (it would repeat at every try during an outage): the report carries
// it. The journal is not touched: its owner marks the rows from the report.
TBumpWriteReport WriteBumps(TDbManager &db, const std::vector<TBump> &bumps, qint64 nowMono,
                            const QString &bootID, const QDateTime &nowWall);
