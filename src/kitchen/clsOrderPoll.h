#pragma once

// The database side of the poll: what one poll asks for (TPollRequest), what it read
// (TPollResult, immutable once made), the reading itself (TOrderPoller) and the thread it
// runs on in the monitor (TPollWorker).
//
// The reading shows no window: every failure becomes text in the result, and the window's
// thread reports it when it applies the result (TOrderRefresh::Apply). A failure never
// hides an order: the fetch's mark is moved back below an order whose line items could not
// be read, so the next poll fetches it again; a value that does not convert is kept as
// text and the row is still read.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "kitchen/clsBumpJournal.h"

#include "orders/clsChangeCheck.h"
#include "orders/clsDbManager.h"
#include "orders/clsStationDb.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TTillColours;
namespace platform {
class SqlConnection;
class SqlQuery;
} // namespace platform

struct TPollRequest
{
    bool Reset = false; // fetch the whole window again (F5)
    bool Reopen = false; // close the worker's connection first (it is reopened at once)
    bool FetchOrders = true;
    bool CheckOverrung = true;
    bool TillFilterEnabled = false;
    QStringList TillFilterIDs;
    int ReportGroupID = 0; // 0 = every kitchen line item
    // Every order the window holds, ascending: their lines are not read again, only what was
    // written since; an order of the window below the mark that is not among them committed
    // late and is fetched.
    std::vector<int> Held;
    // The held orders whose lines are checked for changes at the till (the waiting ones, and
    // those without kitchen lines), with the sums of the lines the window holds.
    std::vector<TDbManager::TLineSums> Sums;
    // Following other screens: the held orders with kitchen lines and their Prepared flags
    // as the monitor holds them; the poll reads the ones the database holds otherwise.
    bool Follow = false;
    std::vector<TDbManager::THeldStatus> Followed;
    QDateTime
        Now; // the window's clock at the request (the worker's "now"); invalid = the machine's
    // Several screens: read the stations declared and the station marks of the held and new
    // orders: this station's only (StationTill), or every station's (0: the expo).
    bool Stations = false;
    int StationTill = 0;
};

// One line item as read. The printer filter is the window's business (its links).
struct TPolledLine
{
    QString Code;
    double Quantity = 0;
    QString QuantityText; // the stored text when it is not a number; empty otherwise
    QString Size;
    QString ItemDesc;
    int LineItemID = 0; // the row's key
    int InvoiceNum = 0;
    int LineNum = 0;
    double Stored = 0; // the quantity as summed by the database
    bool operator==(const TPolledLine &) const = default;
};

// Adds one line to the sums its order's lines have in the database.
void AddToSums(TDbManager::TLineSums &sums, const TPolledLine &line);

struct TPolledOrder
{
    int InvoiceNum = 0;
    int OrderNum = 0;
    int TillID = 0;
    bool Prepared = false;
    QDateTime Time; // invalid when absent or unreadable
    QString EmpNum; // the maker; empty for none
    bool Held = false; // held by the window already: no lines read
    std::vector<TPolledLine> Lines; // all its kitchen lines (none: "No Items Available")
    QStringList Unreadable; // one text per value that did not convert
};

struct TPollResult
{
    TPollRequest Request;
    bool ConnectionFailed = false; // could not be (re)opened; nothing else was tried
    QString ConnectionError;
    bool FetchFailed = false; // the order statement, a line-item or maker statement failed
    bool OverrungFailed = false;
    bool MakerFailed = false; // a maker could not be read: its order is shown without one
    QString MakerError; // the first maker failure's message
    QString Error; // the first failure's message, worded as the monitor reports it
    std::vector<TPolledOrder> Orders; // ascending invoice number; all lines read
    std::vector<int> Overrung; // invoice numbers overrung at a till in the window
    int LastInvoiceNum = 0; // the fetch's mark after the poll; never past an unread order
    bool FollowFailed = false;
    // Of Request.Followed, the orders whose flag in the database is another, with that flag.
    std::vector<TDbManager::THeldStatus> PreparedChanged;
    // Lines of held orders read since the last poll (the window skips the ones it has).
    std::vector<TPolledLine> NewLines;
    // Of Request.Sums, the orders whose lines changed at the till, each with all its kitchen
    // lines as they are now (none: all deleted).
    std::vector<std::pair<int, std::vector<TPolledLine>>> Relined;
    bool LinesFailed = false; // the check for changed lines failed (the orders stay as held)
    // Several screens (Request.Stations): the SysData rows that declare the stations, each
    // item code's report group (codes of no group left out), and the marks not undone of the
    // orders held and read, by order.
    bool StationsRead = false;
    std::vector<TStationItem> StationItems;
    std::shared_ptr<const std::map<QString, int>> CodeGroups;
    std::vector<TStationMark> StationMarks;
    bool StationsFailed = false; // the stations could not be read (the board stays as held)
    bool Failed() const
    {
        return ConnectionFailed || FetchFailed || OverrungFailed || MakerFailed || FollowFailed
            || LinesFailed || StationsFailed;
    }
};

// Reads one poll through a TDbManager and a TTillColours on the calling thread (the
// connection's thread). Neither is owned. Poll takes the failures both keep into its
// result; nothing is shown.
class TOrderPoller
{
public:
    TOrderPoller(TDbManager &db, TTillColours &makers);

    // Reopens the connection when it is closed; throws when that fails. Unset: the
    // connection is taken as it is.
    std::function<void()> EnsureConnected;

    // Runs once the connection is open, before anything is read. Unset: nothing.
    std::function<void()> BeforeRead;
    // The checks of what changed under the orders held: orders done elsewhere, lines changed
    // at the till, orders that committed late.
    enum TCheck { ckFollow, ckLines, ckLate, ckCount };
    // Runs just before a check's statement: true when the database cannot have changed since
    // that check last went through, which is then not sent (the orders held are as the
    // database holds them). Unset: always sent.
    std::function<bool(TCheck)> Unchanged;
    // The check's statement went through.
    std::function<void(TCheck)> CheckDone;

    TPollResult Poll(const TPollRequest &request);

private:
    void ReadOrders(const TPollRequest &request, TPollResult &result, QStringList &errors);
    void ReadLineChanges(const TPollRequest &request, TPollResult &result, int oldLineMark);
    void ReadStations(const TPollRequest &request, TPollResult &result, QStringList &errors);
    bool Skip(TCheck check) const { return Unchanged && Unchanged(check); }
    void Done(TCheck check) const
    {
        if (CheckDone)
            CheckDone(check);
    }

    TDbManager &m_db;
    TTillColours &m_makers;
    bool m_stationTableReady = false;
    std::shared_ptr<const std::map<QString, int>> m_codeGroups; // read once, again at F5
};

// The poll's thread: its own connection (opened by Open on that thread, reopened when it
// was lost), one request at a time in the order posted. Results are handed to OnResult on
// the thread that created the worker, through its event loop. Destroying the worker waits
// for the request being read and drops the ones not started.
//
// While watching, the worker reads a change mark between requests, every interval, and
// calls OnChange (on the creating thread) when the mark differs from the one read at the
// start of the last poll; once per new mark. The mark is read after the poll's connection
// is open and before its orders are read, so a commit that lands while a poll runs is
// seen by the next check, and the poll that follows fetches it (the fetch's mark keeps it
// from being fetched twice). A check that fails is dropped without a word: the polls
// report the database's problems.
//
// Bumps posted to the worker are written before anything else it does: at once when they
// arrive, before every poll reads (so a poll never reads past a bump made before it), and
// again every kBumpRetryMs while some wait. Each run's report goes to OnBumps on the creating
// thread, in order with the poll results. A bump is dropped by the worker only when written
// or refused for good.
class TPollWorker : public QObject
{
    Q_OBJECT
public:
    using Opener = std::function<void(platform::SqlConnection &)>;
    using Receiver = std::function<void(std::shared_ptr<const TPollResult>)>;
    // Reads the change mark on the worker's connection; throws when it cannot.
    using MarkReader = std::function<TChangeMark(platform::SqlConnection &)>;

    using BumpReceiver = std::function<void(const TBumpWriteReport &)>;

    // onChange may be unset (nothing is watched then). readMark unset: TChangeCheck.
    TPollWorker(Opener open, Receiver onResult, std::function<void()> onChange = {},
                MarkReader readMark = {}, QObject *parent = nullptr);
    ~TPollWorker() override;

    static constexpr int kBumpRetryMs = 3000;

    void Post(const TPollRequest &request);
    // Unset: bumps are written and their reports dropped. Set before the first PostBumps.
    void SetBumpReceiver(BumpReceiver receiver) { m_onBumps = std::move(receiver); }
    // Bumps to write, oldest first; a bump already waiting here (same ID) is not taken twice.
    void PostBumps(const std::vector<TBump> &bumps);
    // Checks every intervalMs between polls; 0 stops the checks. Negative: the
    // connection's own interval (TChangeCheck::IntervalMs).
    void Watch(int intervalMs);

private:
    void Run();

    Opener m_open;
    Receiver m_onResult;
    std::function<void()> m_onChange;
    MarkReader m_readMark;
    BumpReceiver m_onBumps;
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<class QThread> m_thread;
};
