#pragma once

// The kitchen monitor's statements on orders: the open orders newer than the last one
// seen, the kitchen line items of one order, the overrung orders, and marking an order
// prepared; plus the till filter that the refresh adds to the order statement.
//
// Every operation catches the errors of its own statement, keeps one failure (an error
// message, for the caller to show or report: TakeFailures) and returns its failure value;
// nothing is retried. The hourglass cursor shows while the order statements run on
// the application's thread.
//
// One thread: the one its connection belongs to (the poll's worker, or the window's thread
// in tests and tools). Each call blocks until the database
// has answered.

#include "framework/modFailure.h"
#include "platform/SqlQuery.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

class TDbManager
{
public:
    using Clock = std::function<QDateTime()>;

    // The connection is not owned and must outlive the manager. LastInvoiceNum starts at 0.
    explicit TDbManager(platform::SqlConnection *connection);
    TDbManager(const TDbManager &) = delete;
    TDbManager &operator=(const TDbManager &) = delete;

    // The live orders (OrderNum > 0, Status 0) dated within the last 3 hours whose number is
    // above LastInvoiceNum (0 first when resetLast), ascending, into InvoiceQuery(), whose
    // cursor then stands on the last row. filter is one more condition line ("" = none),
    // e.g. TillFilter(). True when rows came back; LastInvoiceNum is then the highest of
    // them, otherwise it is left as it was. Failure: false after the message.
    // Columns: invoicenum, ordernum, prepared, shiftnum, cashier, time, TillID.
    bool GetInvoices(bool resetLast, const QString &filter);

    // The line items of one order that go to the kitchen (product linked to a printer of
    // category 1, or with a back-kitchen print text), limited to one report group when
    // reportGroupID > 0, in line order, into LineitemQuery() (all LineItem columns).
    // Returns the number of rows; -1 after the message on failure.
    int GetLineitems(int invoiceNum, int reportGroupID);

    // The numbers (column invoicenum) of the orders of the last 3 hours whose Status is not
    // 0, ascending, into InvoiceQuery(): this replaces the rows of the last GetInvoices.
    // Not limited by LastInvoiceNum. True when rows came back; false after the message on
    // failure.
    bool GetOverrungInvoices();

    // Writes the order's Prepared flag; setting it also stamps TimeStampCooked with the
    // database's clock, clearing it leaves the stamp alone. True when the statement ran
    // (also when no row has that number); false after the message on failure.
    bool SetStatus(int invoiceNum, bool prepared);
    // SetStatus for a press that may have waited (the bump journal's writer): setting the
    // flag stamps the database's clock minus stampBackMs (0 = the database's clock, as
    // SetStatus), computed by the database, so the cooked time is the time of the press
    // whatever the workstation's clock says. Clearing it leaves the stamp alone. Returns the
    // rows changed (0: no order with that number); -1 after the message on failure, the
    // reason then in LastError(). stampBackMs is capped at about 24 days.
    int WriteStatus(int invoiceNum, bool prepared, qint64 stampBackMs);
    // The time of a press as an SQL expression: the database's clock, or (waited) the
    // database's clock minus the parameter :Waited in milliseconds (at most about 24 days).
    static QString PressTimeSql(platform::SqlDialect dialect, bool waited);

    // Of the held orders (number and Prepared flag as the monitor holds it), the ones whose
    // flag in the database is another, with that flag, ascending, into changed. One
    // statement on the key whose rows are only the changes: the numbers held as waiting and
    // as prepared are bound in two lists (beyond kMaxListed numbers, which a server's limit
    // on parameters would refuse, the key range of the held orders is read and compared
    // here instead). No held orders: no statement. True when the statement ran; false after
    // the message on failure.
    struct THeldStatus
    {
        int InvoiceNum = 0;
        bool Prepared = false;
        bool operator==(const THeldStatus &) const = default;
    };
    static constexpr int kMaxListed = 2000;
    bool GetChangedStatus(const std::vector<THeldStatus> &held, std::vector<THeldStatus> &changed);
    const platform::SqlQuery &FollowQuery() const { return m_followQuery; }

    // ---- The poll's statements: what changed since the last poll, in as few round trips as
    // the orders allow, whatever their number. Failures as GetInvoices'.

    // The columns of GetInvoices (and, with withMakers, EmpNum: the order's maker, empty for
    // none) for the orders above LastInvoiceNum (0 first when resetLast) and, below it, the
    // orders numbered in alsoThese (orders that committed after a later one had been read).
    // Ascending; LastInvoiceNum becomes the highest number returned when that is above it.
    // True when rows came back.
    bool GetNewOrders(bool resetLast, const QString &filter, const std::vector<int> &alsoThese,
                      bool withMakers);
    // The numbers of the live orders of the window (filter as GetInvoices) at or below
    // LastInvoiceNum, ascending, into numbers: a range of the date's index, one number a
    // row. What the monitor does not hold of them committed late.
    bool GetWindowOrderNums(const QString &filter, std::vector<int> &numbers);

    // The kitchen lines (as GetLineitems, reportGroupID alike) written since the line mark
    // for the orders numbered from heldFrom on (0: none held), and every kitchen line of the
    // orders in newOrders (beyond kBulkOrders, their number range: the caller drops the
    // rows of orders it did not ask for). Columns LineItemID, InvoiceNum, LineNum, Code,
    // Quantity, Size, ItemDesc; by order, line number and key, into LineitemQuery(). The
    // line mark becomes the highest key returned. Returns the rows; -1 after the message.
    int GetNewLines(int heldFrom, const std::vector<int> &newOrders, int reportGroupID);
    // Every kitchen line of the orders (as GetNewLines' new orders), same columns.
    int GetLinesOf(const std::vector<int> &orders, int reportGroupID);
    // One order's kitchen lines summed: a line added, deleted or changed at the till (even
    // one committed after a later line had been read) changes one of the sums.
    struct TLineSums
    {
        int InvoiceNum = 0;
        int Lines = 0;
        qint64 Keys = 0; // the sum of LineItemID
        double Quantity = 0;
        qint64 TextLength = 0; // description and size, trailing blanks not counted
        bool SameAs(const TLineSums &other) const;
    };
    // The sums of the orders' kitchen lines, one row per order with lines, ascending, into
    // sums: one grouped statement (beyond kBulkOrders orders, their number range; rows of
    // orders not asked for are left out). True when it ran; false after the message.
    bool GetLineSums(const std::vector<int> &orders, int reportGroupID,
                     std::vector<TLineSums> &sums);
    // The length GetLineSums counts for a text on this connection's database.
    static qint64 SummedLength(const QString &text);
    static constexpr int kBulkOrders = 64;
    int LastLineItemID() const { return m_lastLineItemID; }
    void SetLastLineItemID(int value) { m_lastLineItemID = value; }
    const platform::SqlQuery &LineSumQuery() const { return m_lineSumQuery; }

    // The till filter for GetInvoices: orders whose shift was opened on one of the tills
    // since yesterday's midnight; when the first till is 0 (the "Unassigned Orders" entry)
    // also orders that belong to no shift. Entries that are not integers are skipped, so
    // stored text never reaches the statement. An empty list gives "IN ()", which the
    // database rejects (GetInvoices then fails and says so). Dates in the connection's form.
    QString TillFilter(const QStringList &tillIDs) const;

    // The start of the minute 3 hours before Now(): the lower bound of the order window.
    QDateTime WindowBound() const;

    int LastInvoiceNum() const { return m_lastInvoiceNum; }
    // Moves the mark back (the poll does, to below an order it could not read, so that the
    // next GetInvoices fetches it again).
    void SetLastInvoiceNum(int value) { m_lastInvoiceNum = value; }
    // Whether the last operation failed (its failure has been kept).
    bool LastFailed() const { return m_lastFailed; }
    // The reason of the last failure (the database's text, without the message around it);
    // meaningful while LastFailed().
    const QString &LastError() const { return m_lastError; }
    // The failures since they were last taken, in order.
    [[nodiscard]] TFailures TakeFailures() { return std::exchange(m_failures, {}); }
    const TFailures &Failures() const { return m_failures; }
    // Forgets the failures after the first count (an operation that reports its own way).
    void DropFailuresFrom(qsizetype count)
    {
        m_failures.resize(std::min(count, m_failures.size()));
    }
    platform::SqlConnection *Connection() const { return m_connection; }
    // Results stay readable until the next statement on the same query.
    platform::SqlQuery &InvoiceQuery() { return m_invoiceQuery; }
    platform::SqlQuery &LineitemQuery() { return m_lineitemQuery; }
    // SetStatus's and WriteStatus's statement.
    const platform::SqlQuery &StatusQuery() const { return m_statusQuery; }

    // "Now" of the window and of the till filter: the workstation's local clock unless
    // replaced (tests pin it).
    void SetClock(Clock clock) { m_clock = clock ? std::move(clock) : Clock(&RealNow); }
    QDateTime Now() const { return m_clock(); }

private:
    static QDateTime RealNow() { return QDateTime::currentDateTime(); }
    QString WindowBoundLiteral() const;
    // SetStatus and WriteStatus: rows changed, or -1 after the message.
    int RunStatus(int invoiceNum, bool prepared, qint64 stampBackMs, const QString &raisedIn);
    void Report(const QString &what, const std::exception &e, const QString &raisedIn);
    // The kitchen-line condition of GetLineitems (the product's printer or back-kitchen
    // text, the report group), as lines of a statement on LineItem.
    static QStringList KitchenLineCondition(int reportGroupID);
    // "IN (:P0,...)" over numbers, or "BETWEEN :PLow AND :PHigh" when listed is false.
    static QString NumberCondition(const QString &column, const QString &prefix,
                                   const std::vector<int> &numbers, bool listed,
                                   QVariantMap &params);
    int RunLines(const QStringList &where, const QVariantMap &params, int reportGroupID,
                 const QString &raisedIn, const QString &what);

    platform::SqlConnection *m_connection; // not owned
    int m_lastInvoiceNum = 0;
    int m_lastLineItemID = 0;
    bool m_lastFailed = false;
    TFailures m_failures;
    QString m_lastError;
    platform::SqlQuery m_invoiceQuery;
    platform::SqlQuery m_lineitemQuery;
    platform::SqlQuery m_statusQuery;
    platform::SqlQuery m_followQuery;
    platform::SqlQuery m_lineSumQuery;
    Clock m_clock = &RealNow;
};
