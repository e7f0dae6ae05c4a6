#include "clsOrderPoll.h"

#include "kitchen/clsGalleySettings.h"
#include "kitchen/clsStations.h"

#include "orders/clsDbManager.h"
#include "orders/modGalley.h"

#include "framework/clsEZXException.h"
#include "framework/clsGenericDB.h"

#include "platform/SqlConnection.h"
#include "platform/SqlQuery.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace {

// Moves the failures the pieces kept into the poll's list, as texts, in order.
void TakeInto(QStringList &errors, TFailures failures)
{
    for (const TFailure &failure : failures)
        errors << failure.Text;
}

// Runs read; a value that does not convert is noted and the row goes on.
template<typename F> void ReadValue(QStringList &unreadable, F &&read)
{
    try {
        read();
    } catch (const std::exception &e) {
        unreadable << ExceptionMessage(e);
    }
}

// A write that failed on a connection that still works, for a reason that will not pass by
// waiting (a trigger, a constraint): retrying it forever would hold the cook's bump in limbo.
// Locks, time-outs and lost connections pass.
bool FailureIsLasting(const QString &error, const platform::SqlConnection &connection)
{
    if (!connection.Connected())
        return false;
    static const char *const passing[]
        = {"locked",   "busy",       "timeout",       "timed out",     "time out",
           "deadlock", "connection", "communication", "network",       "closed",
           "08S01",    "08001",      "HYT00",         "unable to open"};
    for (const char *word : passing) {
        if (error.contains(QLatin1String(word), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

} // namespace

// ---- TOrderPoller ----

TOrderPoller::TOrderPoller(TDbManager &db, TTillColours &makers)
    : m_db(db)
    , m_makers(makers)
{ }

TPollResult TOrderPoller::Poll(const TPollRequest &request)
{
    TPollResult result;
    result.Request = request;
    result.LastInvoiceNum = m_db.LastInvoiceNum();
    if (EnsureConnected) {
        try {
            EnsureConnected();
        } catch (const std::exception &e) {
            result.ConnectionFailed = true;
            result.ConnectionError = ExceptionMessage(e);
            return result;
        }
    }
    if (BeforeRead)
        BeforeRead();

    QStringList errors;
    {
        const int lineMark = m_db.LastLineItemID();
        if (request.FetchOrders)
            ReadOrders(request, result, errors);
        if (request.FetchOrders && !result.FetchFailed && !request.Reset)
            ReadLineChanges(request, result, lineMark);
        // A poll whose orders could not be read says so once: the overrung check would
        // only fail the same way.
        if (request.CheckOverrung && !result.FetchFailed) {
            const bool rows = m_db.GetOverrungInvoices();
            if (m_db.LastFailed()) {
                result.OverrungFailed = true;
            } else if (rows) {
                platform::SqlQuery &query = m_db.InvoiceQuery();
                for (query.First(); !query.Eof(); query.Next()) {
                    try {
                        result.Overrung.push_back(query.FieldByName(u"invoicenum").AsInteger());
                    } catch (const std::exception &) {
                        // A number that is not one names no order held.
                    }
                }
            }
        }
        // Orders done or sent back elsewhere; a database that failed already is not asked
        // again.
        if (request.Follow && !result.FetchFailed && !result.OverrungFailed && !Skip(ckFollow)) {
            if (!m_db.GetChangedStatus(request.Followed, result.PreparedChanged))
                result.FollowFailed = true;
            else
                Done(ckFollow);
        }
        if (request.Stations && !result.FetchFailed)
            ReadStations(request, result, errors);
        TakeInto(errors, m_db.TakeFailures());
        TakeInto(errors, m_makers.TakeFailures());
    }
    result.LastInvoiceNum = m_db.LastInvoiceNum();
    if (!errors.isEmpty())
        result.Error = errors.first();
    return result;
}

void TOrderPoller::ReadStations(const TPollRequest &request, TPollResult &result,
                                QStringList &errors)
{
    TStationDb stations(m_db.Connection());
    try {
        // A database made before stations gains their table on the first station's poll.
        if (!m_stationTableReady) {
            stations.EnsureTable();
            m_stationTableReady = true;
        }
        result.StationItems = stations.ReadItems(StationItemNames());
        // The report groups of the items change with the menu, not from poll to poll.
        if (!m_codeGroups || request.Reset)
            m_codeGroups = std::make_shared<const std::map<QString, int>>(stations.CodeGroups());
        result.CodeGroups = m_codeGroups;
        int first = 0;
        int last = 0;
        auto take = [&](int invoiceNum) {
            first = first == 0 ? invoiceNum : std::min(first, invoiceNum);
            last = std::max(last, invoiceNum);
        };
        for (const int held : request.Held)
            take(held);
        for (const TPolledOrder &order : result.Orders)
            take(order.InvoiceNum);
        if (last > 0)
            result.StationMarks = stations.ReadMarks(first, last, request.StationTill);
        result.StationsRead = true;
    } catch (const std::exception &e) {
        result.StationsFailed = true;
        errors << QStringLiteral("Failed to read the kitchen stations\r\r") + ExceptionMessage(e);
    }
}

namespace {

// The current row of a line statement (GetNewLines' columns). Throws when the key or the
// order's number cannot be read; a quantity that is not a number is kept as text.
TPolledLine ReadLine(platform::SqlQuery &lines, QStringList &unreadable)
{
    TPolledLine line;
    line.LineItemID = lines.Field(0).AsInteger();
    line.InvoiceNum = lines.Field(1).AsInteger();
    ReadValue(unreadable, [&] { line.LineNum = lines.Field(2).AsInteger(); });
    line.Code = lines.Field(3).AsString();
    const platform::SqlField quantity = lines.Field(4);
    try {
        line.Quantity = quantity.AsInteger();
    } catch (const std::exception &e) {
        line.QuantityText = quantity.AsString();
        unreadable << ExceptionMessage(e);
    }
    try {
        line.Stored = quantity.IsNull() ? 0 : quantity.AsFloat();
    } catch (const std::exception &) {
        line.Stored = 0; // as the database sums a text
    }
    line.Size = lines.Field(5).AsString();
    line.ItemDesc = lines.Field(6).AsString();
    return line;
}

} // namespace

void AddToSums(TDbManager::TLineSums &sums, const TPolledLine &line)
{
    ++sums.Lines;
    sums.Keys += line.LineItemID;
    sums.Quantity += line.Stored;
    sums.TextLength
        += TDbManager::SummedLength(line.ItemDesc) + TDbManager::SummedLength(line.Size);
}

void TOrderPoller::ReadOrders(const TPollRequest &request, TPollResult &result, QStringList &errors)
{
    const QString filter
        = request.TillFilterEnabled ? m_db.TillFilter(request.TillFilterIDs) : QString();
    const auto held = [&request](int invoiceNum) {
        return std::binary_search(request.Held.begin(), request.Held.end(), invoiceNum);
    };

    // Orders that committed after a later one was read are below the mark: the window's
    // orders are read (an index range) and the ones not held fetched with the new ones.
    std::vector<int> late;
    if (!request.Reset && m_db.LastInvoiceNum() > 0 && !Skip(ckLate)) {
        std::vector<int> window;
        if (!m_db.GetWindowOrderNums(filter, window)) {
            result.FetchFailed = true;
            return;
        }
        for (int n : window) {
            if (!held(n))
                late.push_back(n);
        }
        Done(ckLate);
    }

    bool withMakers = true;
    bool rows = m_db.GetNewOrders(request.Reset, filter, late, true);
    if (m_db.LastFailed()) {
        // The makers' table may be what failed: the orders are read without their makers,
        // which are then asked for one by one (and say what failed).
        const TFailures before = m_db.TakeFailures();
        rows = m_db.GetNewOrders(false, filter, late, false);
        if (m_db.LastFailed()) {
            result.FetchFailed = true;
            return;
        }
        // Only the statement's own failure goes: the makers say what failed below.
        TakeInto(errors, before.mid(0, before.size() - 1));
        withMakers = false;
    }

    // Every row first: the order query is reused by the overrung check.
    std::vector<TPolledOrder> &orders = result.Orders;
    platform::SqlQuery &invoices = m_db.InvoiceQuery();
    for (invoices.First(); rows && !invoices.Eof(); invoices.Next()) {
        TPolledOrder order;
        try {
            order.InvoiceNum = invoices.FieldByName(u"invoicenum").AsInteger();
        } catch (const std::exception &e) {
            errors << FailureText(QStringLiteral("Failed to refresh invoice\r"),
                                  ExceptionMessage(e), QStringLiteral("TfrmMain.RefreshInvoices"),
                                  TRaisedIn::Exception);
            continue; // an order without a number cannot be shown
        }
        QStringList &unreadable = order.Unreadable;
        ReadValue(unreadable,
                  [&] { order.OrderNum = invoices.FieldByName(u"ordernum").AsInteger(); });
        ReadValue(unreadable, [&] {
            const platform::SqlField till = invoices.FieldByName(u"TillID");
            order.TillID = till.AsString().isEmpty() ? 0 : till.AsInteger();
        });
        ReadValue(unreadable, [&] {
            order.Prepared = invoices.FieldByName(u"prepared").AsString() == QLatin1String("1");
        });
        ReadValue(unreadable, [&] { order.Time = invoices.FieldByName(u"time").AsDateTime(); });
        if (withMakers)
            ReadValue(unreadable,
                      [&] { order.EmpNum = invoices.FieldByName(u"EmpNum").AsString(); });
        order.Held = !request.Reset && held(order.InvoiceNum);
        orders.push_back(std::move(order));
    }

    std::vector<int> fresh;
    for (TPolledOrder &order : orders) {
        if (order.Held)
            continue;
        fresh.push_back(order.InvoiceNum);
        if (withMakers)
            continue;
        order.EmpNum = m_makers.GetInvoiceMaker(order.InvoiceNum);
        const TFailures failures = m_makers.TakeFailures();
        if (!failures.isEmpty() && !result.MakerFailed) {
            result.MakerFailed = true;
            result.MakerError = failures.last().Text;
        }
        TakeInto(errors, failures);
    }

    // The lines of the new orders and the lines written since the last poll for the orders
    // held, in one statement whatever the number of orders.
    const int heldFrom = request.Reset || request.Held.empty() ? 0 : request.Held.front();
    const int count = m_db.GetNewLines(heldFrom, fresh, request.ReportGroupID);
    if (m_db.LastFailed()) {
        // The new orders were not read: the mark goes back below them, so the next poll
        // fetches them again.
        result.FetchFailed = true;
        if (!fresh.empty())
            m_db.SetLastInvoiceNum(std::min(m_db.LastInvoiceNum(), fresh.front() - 1));
        std::erase_if(orders, [](const TPolledOrder &order) { return !order.Held; });
        return;
    }
    if (count < 1)
        return;
    std::map<int, TPolledOrder *> byNumber;
    for (TPolledOrder &order : orders) {
        if (!order.Held)
            byNumber.emplace(order.InvoiceNum, &order);
    }
    platform::SqlQuery &lines = m_db.LineitemQuery();
    QStringList unreadable;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        TPolledLine line;
        try {
            unreadable.clear();
            line = ReadLine(lines, unreadable);
        } catch (const std::exception &) {
            continue; // a row without its key or order names nothing the kitchen holds
        }
        if (const auto it = byNumber.find(line.InvoiceNum); it != byNumber.end()) {
            it->second->Unreadable << unreadable;
            it->second->Lines.push_back(std::move(line));
        } else if (held(line.InvoiceNum)) {
            result.NewLines.push_back(std::move(line));
        }
        // Lines of an order not read yet come with it at the poll that reads it.
    }
}

void TOrderPoller::ReadLineChanges(const TPollRequest &request, TPollResult &result,
                                   int oldLineMark)
{
    if (request.Sums.empty() || Skip(ckLines))
        return;
    // What the window holds, and the lines it is told of in this poll.
    std::vector<TDbManager::TLineSums> expected = request.Sums;
    for (const TPolledLine &line : result.NewLines) {
        if (line.LineItemID <= oldLineMark)
            continue; // read again with a new order's range: it may be one the window has
        const auto it = std::lower_bound(
            expected.begin(), expected.end(), line.InvoiceNum,
            [](const TDbManager::TLineSums &s, int n) { return s.InvoiceNum < n; });
        if (it != expected.end() && it->InvoiceNum == line.InvoiceNum)
            AddToSums(*it, line);
    }
    std::vector<int> numbers;
    numbers.reserve(expected.size());
    for (const TDbManager::TLineSums &sums : expected)
        numbers.push_back(sums.InvoiceNum);
    std::vector<TDbManager::TLineSums> actual;
    if (!m_db.GetLineSums(numbers, request.ReportGroupID, actual)) {
        result.LinesFailed = true;
        return;
    }
    std::vector<int> changed;
    auto row = actual.begin();
    for (const TDbManager::TLineSums &want : expected) {
        while (row != actual.end() && row->InvoiceNum < want.InvoiceNum)
            ++row;
        TDbManager::TLineSums have;
        have.InvoiceNum = want.InvoiceNum;
        if (row != actual.end() && row->InvoiceNum == want.InvoiceNum)
            have = *row;
        if (!have.SameAs(want))
            changed.push_back(want.InvoiceNum);
    }
    if (!changed.empty()) {
        const int count = m_db.GetLinesOf(changed, request.ReportGroupID);
        if (count < 0) {
            result.LinesFailed = true;
            return;
        }
        std::map<int, std::vector<TPolledLine>> sets;
        for (int n : changed)
            sets[n];
        platform::SqlQuery &lines = m_db.LineitemQuery();
        QStringList unreadable;
        for (lines.First(); count > 0 && !lines.Eof(); lines.Next()) {
            try {
                TPolledLine line = ReadLine(lines, unreadable);
                if (const auto it = sets.find(line.InvoiceNum); it != sets.end())
                    it->second.push_back(std::move(line));
            } catch (const std::exception &) {
                // A row without its key cannot be told from the others.
            }
        }
        for (auto &[n, set] : sets)
            result.Relined.emplace_back(n, std::move(set));
    }
    Done(ckLines);
}

// ---- TPollWorker ----

struct TPollWorker::Shared
{
    QMutex Mutex;
    QWaitCondition Wake;
    std::deque<TPollRequest> Queue;
    std::vector<TBump> Bumps; // to write, oldest first
    bool BumpsNew = false; // bumps arrived since the last run
    bool Stop = false;
    int WatchMs = 0; // 0: no checks; negative: the connection's interval
};

namespace {

class PollThread : public QThread
{
public:
    explicit PollThread(std::function<void()> body)
        : m_body(std::move(body))
    { }

protected:
    void run() override { m_body(); }

private:
    std::function<void()> m_body;
};

} // namespace

TPollWorker::TPollWorker(Opener open, Receiver onResult, std::function<void()> onChange,
                         MarkReader readMark, QObject *parent)
    : QObject(parent)
    , m_open(std::move(open))
    , m_onResult(std::move(onResult))
    , m_onChange(std::move(onChange))
    , m_readMark(std::move(readMark))
    , m_shared(std::make_shared<Shared>())
{
    m_thread = std::make_unique<PollThread>([this] { Run(); });
    m_thread->setObjectName(QStringLiteral("vela-poll"));
    m_thread->start();
}

TPollWorker::~TPollWorker()
{
    {
        QMutexLocker lock(&m_shared->Mutex);
        m_shared->Stop = true;
        m_shared->Queue.clear();
        m_shared->Wake.wakeAll();
    }
    m_thread->wait();
}

void TPollWorker::Post(const TPollRequest &request)
{
    QMutexLocker lock(&m_shared->Mutex);
    m_shared->Queue.push_back(request);
    m_shared->Wake.wakeAll();
}

void TPollWorker::PostBumps(const std::vector<TBump> &bumps)
{
    QMutexLocker lock(&m_shared->Mutex);
    for (const TBump &bump : bumps) {
        const bool waiting = std::any_of(m_shared->Bumps.begin(), m_shared->Bumps.end(),
                                         [&](const TBump &b) { return b.ID == bump.ID; });
        if (!waiting)
            m_shared->Bumps.push_back(bump);
    }
    m_shared->BumpsNew = true;
    m_shared->Wake.wakeAll();
}

void TPollWorker::Watch(int intervalMs)
{
    QMutexLocker lock(&m_shared->Mutex);
    if (m_shared->WatchMs == intervalMs)
        return;
    m_shared->WatchMs = intervalMs;
    m_shared->Wake.wakeAll();
}

void TPollWorker::Run()
{
    // Everything that touches the worker's connection lives and dies on this thread.
    platform::SqlConnection connection;
    TDbManager db(&connection);
    TGenericDB runner(&connection);
    TTillColours makers(&runner);
    TOrderPoller poller(db, makers);
    QDateTime now; // the window's clock at the request being read
    db.SetClock([&now] { return now.isValid() ? now : QDateTime::currentDateTime(); });
    // The embedded database's data version when each check last went through: a poll that
    // finds the same version has nothing to check (only other connections' commits move it;
    // this connection's own writes are the monitor's bumps, which it holds already).
    std::array<std::optional<qint64>, TOrderPoller::ckCount> checkMarks;
    std::optional<qint64> pollVersion; // read once per poll, before the first check
    bool versionRead = false;
    const auto forgetChecks = [&] {
        checkMarks.fill(std::nullopt);
    };
    const auto ensureConnected = [&] {
        // A database file deleted or replaced under the connection: the next statement would
        // go to the unlinked file, so the one at the path is opened instead.
        if (connection.Connected() && connection.FileReplaced())
            connection.Close();
        if (!connection.Connected()) {
            forgetChecks(); // versions of another connection do not compare
            m_open(connection);
        }
        if (!connection.Connected())
            throw std::runtime_error("The database connection is closed.");
    };

    // Bumps first: written before the poll reads, so no poll reads past a bump made before it.
    QDeadlineTimer nextBumpTry(QDeadlineTimer::Forever);
    const auto writeBumps = [&](bool connect) {
        std::vector<TBump> bumps;
        {
            QMutexLocker lock(&m_shared->Mutex);
            bumps = m_shared->Bumps;
            m_shared->BumpsNew = false;
        }
        if (bumps.empty())
            return;
        TBumpWriteReport report;
        try {
            if (connect)
                ensureConnected();
            else if (!connection.Connected())
                throw std::runtime_error("The database connection is closed.");
            report = WriteBumps(db, bumps, TBumpClock::MonoMs(), TBumpClock::BootID(),
                                QDateTime::currentDateTime());
            // A bump refused for a lasting reason is set aside; the ones after it go on.
            while (report.Stopped && FailureIsLasting(report.Error, connection)) {
                const auto at = std::find_if(bumps.begin(), bumps.end(), [&](const TBump &b) {
                    return b.ID == report.StoppedAt;
                });
                if (at == bumps.end())
                    break;
                TBumpWriteReport rest
                    = WriteBumps(db, std::vector<TBump>(at + 1, bumps.end()), TBumpClock::MonoMs(),
                                 TBumpClock::BootID(), QDateTime::currentDateTime());
                report.Refused.push_back({*at, report.Error});
                report.Written.insert(report.Written.end(), rest.Written.begin(),
                                      rest.Written.end());
                report.Refused.insert(report.Refused.end(), rest.Refused.begin(),
                                      rest.Refused.end());
                report.Stopped = rest.Stopped;
                report.StoppedAt = rest.StoppedAt;
                report.Error = rest.Error;
                bumps.assign(at + 1, bumps.end());
            }
        } catch (const std::exception &e) {
            report.Stopped = true;
            report.StoppedAt = bumps.front().ID;
            report.Error = ExceptionMessage(e);
        }
        {
            QMutexLocker lock(&m_shared->Mutex);
            std::erase_if(m_shared->Bumps, [&](const TBump &bump) {
                return std::find(report.Written.begin(), report.Written.end(), bump.ID)
                    != report.Written.end()
                    || std::any_of(report.Refused.begin(), report.Refused.end(),
                                   [&](const auto &r) { return r.Bump.ID == bump.ID; });
            });
            if (report.Stopped)
                nextBumpTry.setRemainingTime(kBumpRetryMs);
            else if (m_shared->Bumps.empty())
                nextBumpTry = QDeadlineTimer(QDeadlineTimer::Forever);
        }
        if (m_onBumps)
            QMetaObject::invokeMethod(
                this, [this, report] { m_onBumps(report); }, Qt::QueuedConnection);
    };
    poller.EnsureConnected = ensureConnected;

    // The change check, on this thread's connection.
    TChangeCheck check(&connection);
    poller.Unchanged = [&](TOrderPoller::TCheck which) {
        if (connection.Dialect() != platform::SqlDialect::Sqlite)
            return false; // a server's marks miss a flag set back or a line deleted
        if (!versionRead) {
            versionRead = true;
            try {
                pollVersion = check.Read().Version;
            } catch (const std::exception &) {
                pollVersion.reset();
            }
        }
        return pollVersion && checkMarks[which] && *checkMarks[which] == *pollVersion;
    };
    poller.CheckDone = [&](TOrderPoller::TCheck which) {
        checkMarks[which] = pollVersion;
    };
    MarkReader readMark = m_readMark;
    if (!readMark)
        readMark = [&check](platform::SqlConnection &) {
            return check.Read();
        };
    std::optional<TChangeMark> pollMark; // read at the start of the last poll
    std::optional<TChangeMark> toldMark; // the last mark OnChange was called for
    poller.BeforeRead = [&] {
        writeBumps(false);
        toldMark.reset();
        pollMark.reset();
        bool watching = false;
        {
            QMutexLocker lock(&m_shared->Mutex);
            watching = m_shared->WatchMs != 0 && m_onChange;
        }
        if (!watching)
            return;
        try {
            pollMark = readMark(connection);
        } catch (const std::exception &) {
            // The poll reads on and reports what fails; the next check takes a new mark.
        }
    };
    const auto checkForChange = [&] {
        TChangeMark mark;
        try {
            if (!connection.Connected())
                return; // the next poll reopens it, and says so when it cannot
            mark = readMark(connection);
        } catch (const std::exception &) {
            return; // quietly: the polls report the database's problems, once each
        }
        if (!pollMark) {
            pollMark = mark; // no mark from a poll: changes count from here
            return;
        }
        if (mark == *pollMark || (toldMark && mark == *toldMark))
            return;
        toldMark = mark;
        QMetaObject::invokeMethod(
            this, [this] { m_onChange(); }, Qt::QueuedConnection);
    };

    QDeadlineTimer nextCheck(0);
    for (;;) {
        TPollRequest request;
        bool polled = false;
        {
            QMutexLocker lock(&m_shared->Mutex);
            for (;;) {
                if (m_shared->Stop)
                    return;
                if (m_shared->BumpsNew || (!m_shared->Bumps.empty() && nextBumpTry.hasExpired()))
                    break;
                if (!m_shared->Queue.empty()) {
                    request = std::move(m_shared->Queue.front());
                    m_shared->Queue.pop_front();
                    polled = true;
                    break;
                }
                const bool watching = m_shared->WatchMs != 0 && m_onChange;
                if (watching && nextCheck.hasExpired())
                    break;
                QDeadlineTimer wake = m_shared->Bumps.empty()
                    ? QDeadlineTimer(QDeadlineTimer::Forever)
                    : nextBumpTry;
                if (watching && nextCheck < wake)
                    wake = nextCheck;
                m_shared->Wake.wait(&m_shared->Mutex, wake);
            }
        }
        bool bumpsDue = false;
        {
            QMutexLocker lock(&m_shared->Mutex);
            bumpsDue = m_shared->BumpsNew || (!m_shared->Bumps.empty() && nextBumpTry.hasExpired());
        }
        if (!polled && bumpsDue) {
            writeBumps(true);
            continue;
        }
        if (!polled) {
            int interval = 0;
            {
                QMutexLocker lock(&m_shared->Mutex);
                interval = m_shared->WatchMs;
            }
            if (interval < 0)
                interval = TChangeCheck::IntervalMs(connection);
            nextCheck.setRemainingTime(interval);
            checkForChange();
            continue;
        }
        now = request.Now;
        if (request.Reopen)
            connection.Close();
        if (request.Reopen || request.Reset)
            forgetChecks();
        versionRead = false;
        pollVersion.reset();
        auto result = std::make_shared<const TPollResult>(poller.Poll(request));
        QMetaObject::invokeMethod(
            this, [this, result] { m_onResult(result); }, Qt::QueuedConnection);
    }
}
