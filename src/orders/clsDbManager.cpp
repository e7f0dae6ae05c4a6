/*
 * Reads and writes the orders and lines the kitchen monitor shows, over one connection and five
 * query objects. GetNewOrders (and the older GetInvoices) read orders of the last three hours
 * above m_lastInvoiceNum and move that mark up. GetNewLines then reads the lines of new orders
 * plus lines added above m_lastLineItemID. GetWindowOrderNums, GetChangedStatus and GetLineSums
 * let the poll find changes to orders already held. SetStatus and WriteStatus mark an order
 * prepared or not. Each method clears m_lastFailed, catches std::exception, records the failure
 * through Report and returns a failure value. The invoice and line queries stay open for the
 * caller to read, and a later call on the same query closes the earlier result.
 */
#include "clsDbManager.h"

#include "framework/clsEZXException.h"
#include "framework/modWaitCursor.h"
#include "platform/DbError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

void RequireConnection(const platform::SqlConnection *connection)
{
    // Throws a DbError, so a manager built without a connection fails like any database error.
    if (!connection)
        throw platform::DbError(QStringLiteral("No database connection."));
}

// Without a connection the embedded database's form, so building a filter never fails.
QString DateLiteralOf(const platform::SqlConnection *connection, const QDateTime &when)
{
    if (connection)
        return connection->DateLiteral(when);
    // Quotes the time with milliseconds, in the yyyy-MM-dd HH:mm:ss.zzz form.
    return QLatin1Char('\'') + when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
        + QLatin1Char('\'');
}

} // namespace

void TDbManager::Report(const QString &what, const std::exception &e, const QString &raisedIn)
{
    // Sets the flag and message the caller checks after a failure value, and appends the failure
    // to m_failures.
    m_lastFailed = true;
    m_lastError = ExceptionMessage(e);
    m_failures << TFailure::Raised(what, ExceptionMessage(e), raisedIn, TRaisedIn::Exception);
}

TDbManager::TDbManager(platform::SqlConnection *connection)
    : m_connection(connection)
    , m_invoiceQuery(connection)
    , m_lineitemQuery(connection)
    , m_statusQuery(connection)
    , m_followQuery(connection)
    , m_lineSumQuery(connection)
{ }

QDateTime TDbManager::WindowBound() const
{
    // Wall-clock arithmetic, as the tills write local times: 3 hours back on the clock face,
    // then the start of that minute.
    const QDateTime now = Now();
    // Treating the local clock reading as UTC lets addSecs subtract exactly three clock hours with
    // no daylight-saving shift. For example, 14:37:52 becomes 11:37:52, and the next line makes it
    // 11:37:00. At 01:10 the bound falls at 22:10 on the day before.
    const QDateTime back = QDateTime(now.date(), now.time(), Qt::UTC).addSecs(-3 * 60 * 60);
    const QTime time = back.time();
    return QDateTime(back.date(), QTime(time.hour(), time.minute()));
}

QString TDbManager::WindowBoundLiteral() const
{
    RequireConnection(m_connection);
    // The full form keeps ">=" inclusive from the first millisecond of the minute on both
    // databases (a truncated text would sort after a stored value of that same minute).
    return m_connection->DateLiteral(WindowBound());
}

bool TDbManager::GetInvoices(bool resetLast, const QString &filter)
{
    TWaitCursor wait;
    m_lastFailed = false;
    try {
        if (resetLast)
            m_lastInvoiceNum = 0;
        m_invoiceQuery.Close();
        QStringList sql {
            QStringLiteral("SELECT invoices.invoicenum,invoices.ordernum,invoices.prepared,"),
            QStringLiteral("invoices.shiftnum, invoices.cashier,"),
            QStringLiteral("invoices.date as time, IsNull(tillpost.tillid,0) AS TillID"),
            QStringLiteral("FROM invoices"),
            QStringLiteral("LEFT OUTER JOIN tillpost ON invoices.shiftnum = tillpost.shiftnum"),
            QStringLiteral("WHERE [Invoices].[Date] >= ") + WindowBoundLiteral()
                + QStringLiteral(" "),
            QStringLiteral("AND INVOICES.invoicenum > :LastInvoiceNum"),
            QStringLiteral("AND ordernum > 0"),
            QStringLiteral("AND Invoices.status = 0"),
        };
        if (!filter.isEmpty())
            sql << filter;
        sql << QStringLiteral("ORDER BY INVOICES.invoicenum ASC");
        m_invoiceQuery.SetSQL(sql);
        m_invoiceQuery.ClearParams();
        m_invoiceQuery.SetParam(QStringLiteral("LastInvoiceNum"), m_lastInvoiceNum);
        m_invoiceQuery.Open();
        // An empty result returns false with m_lastFailed still false. A caller tells "no new
        // orders" from a failure by that flag.
        if (m_invoiceQuery.IsEmpty())
            return false;
        m_invoiceQuery.Last();
        // Rows are in ascending invoice order, so the last row holds the highest number.
        m_lastInvoiceNum = m_invoiceQuery.FieldByName(u"invoicenum").AsInteger();
        return true;
    } catch (const std::exception &e) {
        Report(QStringLiteral("Failed to get invoices to display on the kitchen monitor\r"), e,
               QStringLiteral("TDbManager.GetInvoices"));
        return false;
    }
}

int TDbManager::GetLineitems(int invoiceNum, int reportGroupID)
{
    m_lastFailed = false;
    try {
        RequireConnection(m_connection);
        m_lineitemQuery.Close();
        QStringList kitchen = KitchenLineCondition(reportGroupID);
        // The condition's first line becomes the WHERE clause, and the invoice test follows with
        // AND.
        kitchen.first().prepend(QStringLiteral("\tWHERE "));
        QStringList sql {QStringLiteral("SELECT * FROM LineItem")};
        sql << kitchen
            << QStringLiteral("\tAND LineItem.Invoicenum = :InvoiceNum")
            // The cook reads the lines in till order, and a modifier must follow its line.
            << QStringLiteral("ORDER BY LineItem.LineNum");
        m_lineitemQuery.SetSQL(sql);
        m_lineitemQuery.ClearParams();
        // Binds ReportGroupID only when KitchenLineCondition has written the term that uses it.
        if (reportGroupID > 0)
            m_lineitemQuery.SetParam(QStringLiteral("ReportGroupID"), reportGroupID);
        m_lineitemQuery.SetParam(QStringLiteral("InvoiceNum"), invoiceNum);
        m_lineitemQuery.Open();
        // The lines stay in m_lineitemQuery for the caller. The return is -1 on failure.
        return m_lineitemQuery.RecordCount();
    } catch (const std::exception &e) {
        Report(QStringLiteral("Failed to Failed to get lineitems for invoice number ")
                   + QString::number(invoiceNum) + QStringLiteral("\r"),
               e, QStringLiteral("TDbManager.GetLineitems"));
        return -1;
    }
}

bool TDbManager::GetOverrungInvoices()
{
    TWaitCursor wait;
    m_lastFailed = false;
    try {
        m_invoiceQuery.Close();
        m_invoiceQuery.SetSQL(QStringList {
            QStringLiteral("SELECT invoicenum"),
            QStringLiteral("FROM invoices"),
            QStringLiteral("WHERE Invoices.Date >= ") + WindowBoundLiteral() + QStringLiteral(" "),
            QStringLiteral("AND status <> 0"),
            // Sorted after the date's index has found the window's rows: sorted by the key
            // itself, the embedded database would walk every order ever instead.
            QStringLiteral("ORDER BY +invoicenum ASC"),
        });
        m_invoiceQuery.ClearParams();
        m_invoiceQuery.Open();
        return !m_invoiceQuery.IsEmpty();
    } catch (const std::exception &e) {
        Report(QStringLiteral("Failed to get overrung invoices\r"), e,
               QStringLiteral("TDbManager.GetOverrungInvoices"));
        return false;
    }
}

bool TDbManager::SetStatus(int invoiceNum, bool prepared)
{
    // True whenever the statement ran, even if it changed no row. WriteStatus returns the row
    // count, so its caller can tell a missing order (0) from a failure (-1).
    return RunStatus(invoiceNum, prepared, 0, QStringLiteral("TDbManager.SetStatus")) >= 0;
}

int TDbManager::WriteStatus(int invoiceNum, bool prepared, qint64 stampBackMs)
{
    return RunStatus(invoiceNum, prepared, stampBackMs, QStringLiteral("TDbManager.WriteStatus"));
}

QString TDbManager::PressTimeSql(platform::SqlDialect dialect, bool waited)
{
    if (!waited)
        return QStringLiteral("GetDate()");
    // The database's clock minus the wait, as GetDate() gives it on each database.
    return dialect == platform::SqlDialect::Sqlite
        ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime', (-:Waited / 1000.0) "
                         "|| ' seconds')")
        : QStringLiteral("DATEADD(millisecond, -:Waited, GetDate())");
}

int TDbManager::RunStatus(int invoiceNum, bool prepared, qint64 stampBackMs,
                          const QString &raisedIn)
{
    TWaitCursor wait;
    m_lastFailed = false;
    try {
        RequireConnection(m_connection);
        m_statusQuery.Close();
        // DATEADD takes an int: a press cannot have waited 24 days and still matter.
        const int back = int(std::clamp<qint64>(stampBackMs, 0, std::numeric_limits<int>::max()));
        QStringList sql {QStringLiteral("UPDATE invoices"),
                         QStringLiteral("SET prepared = ")
                             + (prepared ? QStringLiteral("1") : QStringLiteral("0"))};
        // Clearing prepared leaves TimeStampCooked as it was. Only marking an order prepared
        // writes the press time.
        if (prepared)
            sql << QStringLiteral(", TimeStampCooked = ")
                    + PressTimeSql(m_connection->Dialect(), back > 0);
        sql << QStringLiteral("WHERE invoicenum = :InvoiceNum");
        m_statusQuery.SetSQL(sql);
        m_statusQuery.ClearParams();
        // Waited is bound only when PressTimeSql has put :Waited into the text, which happens only
        // for a wait above 0.
        if (prepared && back > 0)
            m_statusQuery.SetParam(QStringLiteral("Waited"), back);
        m_statusQuery.SetParam(QStringLiteral("InvoiceNum"), invoiceNum);
        const int rows = m_statusQuery.ExecSQL();
        // A driver that cannot count rows says -1: the statement ran, so it counts as written
        // rather than as an order that is gone.
        return rows < 0 ? 1 : rows;
    } catch (const std::exception &e) {
        Report(QStringLiteral("Failed to set the selected order status\r\r"), e, raisedIn);
        return -1;
    }
}

bool TDbManager::GetChangedStatus(const std::vector<THeldStatus> &held,
                                  std::vector<THeldStatus> &changed)
{
    changed.clear();
    m_lastFailed = false;
    // Nothing held means nothing to compare: the call returns true with `changed` empty and runs
    // no statement.
    if (held.empty())
        return true;
    try {
        RequireConnection(m_connection);
        m_followQuery.Close();
        QVariantMap params;
        QStringList waiting;
        QStringList prepared;
        // Up to kMaxListed orders are named one by one, and the database returns only the changed
        // ones. Above that, one invoice range is read and compared in memory.
        const bool listed = int(held.size()) <= kMaxListed;
        // Both bounds start at the first order so the loop's min and max have a real seed.
        int first = held.front().InvoiceNum;
        int last = first;
        for (const THeldStatus &order : held) {
            first = std::min(first, order.InvoiceNum);
            last = std::max(last, order.InvoiceNum);
            if (!listed)
                continue;
            QStringList &list = order.Prepared ? prepared : waiting;
            const QString name = (order.Prepared ? QStringLiteral("P") : QStringLiteral("W"))
                + QString::number(list.size());
            list << QLatin1Char(':') + name;
            params.insert(name, order.InvoiceNum);
        }
        QStringList sql {QStringLiteral("SELECT invoicenum, prepared FROM invoices")};
        if (listed) {
            // Compared in the database: only the orders that changed come back.
            QStringList conditions;
            if (!waiting.isEmpty())
                conditions << QStringLiteral("(invoicenum IN (") + waiting.join(QLatin1Char(','))
                        + QStringLiteral(") AND prepared <> 0)");
            if (!prepared.isEmpty())
                conditions << QStringLiteral("(invoicenum IN (") + prepared.join(QLatin1Char(','))
                        + QStringLiteral(") AND prepared = 0)");
            sql << QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" OR "));
        } else {
            sql << QStringLiteral("WHERE invoicenum BETWEEN :First AND :Last");
            params.insert(QStringLiteral("First"), first);
            params.insert(QStringLiteral("Last"), last);
        }
        sql << QStringLiteral("ORDER BY invoicenum ASC");
        m_followQuery.SetSQL(sql);
        m_followQuery.SetParams(params);
        m_followQuery.Open();
        std::map<int, bool> known;
        // In range mode, orders inside the range that are not held, or whose flag still matches,
        // are skipped below.
        if (!listed) {
            for (const THeldStatus &order : held)
                known.emplace(order.InvoiceNum, order.Prepared);
        }
        for (m_followQuery.First(); !m_followQuery.Eof(); m_followQuery.Next()) {
            THeldStatus row;
            row.InvoiceNum = m_followQuery.Field(0).AsInteger();
            // Only the text "1" reads as prepared. Any other value reads as not prepared.
            row.Prepared = m_followQuery.Field(1).AsString() == QLatin1String("1");
            if (!listed) {
                const auto it = known.find(row.InvoiceNum);
                if (it == known.end() || it->second == row.Prepared)
                    continue;
            }
            changed.push_back(row);
        }
        m_followQuery.Close();
        return true;
    } catch (const std::exception &e) {
        changed.clear();
        Report(QStringLiteral("Failed to read the status of the orders on other screens\r"), e,
               QStringLiteral("TDbManager.GetChangedStatus"));
        return false;
    }
}

// ---- The poll's statements ----

QStringList TDbManager::KitchenLineCondition(int reportGroupID)
{
    // Selects lines whose code is a product linked to a category 1 printer, or a product with a
    // non-empty BKPrint. The LEFT JOINs let a product with no printer link still pass through
    // BKPrint. The last entry closes the IN subquery. It is returned as a list so callers can put
    // WHERE in front or join it into one clause.
    QStringList sql {
        QStringLiteral("LineItem.Code IN"),
        QStringLiteral("\t\t(SELECT Prices.Code FROM Prices"),
        QStringLiteral("\t\t\tLEFT JOIN PricesLinkPrinters ON Prices.Recipe = "
                       "PricesLinkPrinters.fkPricesID"),
        QStringLiteral("\t\t\tLEFT JOIN Printers ON Printers.PrintersID = "
                       "PricesLinkPrinters.fkPrintersID"),
        QStringLiteral("\t\t\tWHERE (Printers.Category = 1"),
        QStringLiteral("\t\t\tOR Prices.BKPrint <> '')"),
    };
    // Adds the report group term only for a group above 0, and the caller must then bind
    // :ReportGroupID.
    if (reportGroupID > 0)
        sql << QStringLiteral("     AND fkReportGroupID = :ReportGroupID");
    sql << QStringLiteral("\t\t)");
    return sql;
}

QString TDbManager::NumberCondition(const QString &column, const QString &prefix,
                                    const std::vector<int> &numbers, bool listed,
                                    QVariantMap &params)
{
    // Range mode needs a non-empty `numbers`, since both ends of the range are read from it. The
    // range also covers numbers between the ends that are not in the list: {3, 9} with prefix N
    // gives BETWEEN :NLow AND :NHigh, which matches 3 through 9.
    if (!listed) {
        const auto [low, high] = std::minmax_element(numbers.begin(), numbers.end());
        params.insert(prefix + QStringLiteral("Low"), *low);
        params.insert(prefix + QStringLiteral("High"), *high);
        return column + QStringLiteral(" BETWEEN :") + prefix + QStringLiteral("Low AND :") + prefix
            + QStringLiteral("High");
    }
    QStringList names;
    names.reserve(qsizetype(numbers.size()));
    // List mode names each value by its position: {7, 3} with prefix A gives "column IN
    // (:A0,:A1)", with A0 = 7 and A1 = 3.
    for (int number : numbers) {
        const QString name = prefix + QString::number(names.size());
        names << QLatin1Char(':') + name;
        params.insert(name, number);
    }
    return column + QStringLiteral(" IN (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool TDbManager::GetNewOrders(bool resetLast, const QString &filter,
                              const std::vector<int> &alsoThese, bool withMakers)
{
    TWaitCursor wait;
    m_lastFailed = false;
    try {
        if (resetLast)
            m_lastInvoiceNum = 0;
        m_invoiceQuery.Close();
        QVariantMap params;
        // alsoThese are orders read again whatever the mark, and they may lie below it.
        params.insert(QStringLiteral("LastInvoiceNum"), m_lastInvoiceNum);
        QStringList sql {
            QStringLiteral("SELECT invoices.invoicenum,invoices.ordernum,invoices.prepared,"),
            QStringLiteral("invoices.shiftnum, invoices.cashier,"),
            QStringLiteral("invoices.date as time, IsNull(tillpost.tillid,0) AS TillID"),
        };
        if (withMakers)
            // The maker of each order in the same round trip (one row per order is kept).
            sql << QStringLiteral(", (SELECT MIN(fkEmpNum) FROM GYStaffLinkInvoices "
                                  "WHERE fkInvoiceNum = invoices.invoicenum) AS EmpNum");
        sql << QStringLiteral("FROM invoices")
            << QStringLiteral("LEFT OUTER JOIN tillpost ON invoices.shiftnum = tillpost.shiftnum")
            << QStringLiteral("WHERE [Invoices].[Date] >= ") + WindowBoundLiteral()
                + QStringLiteral(" ");
        // Above a mark, the key's range is the few newest orders; from nothing (a start, a
        // reset) it would be every order ever, so the date's index finds the window instead
        // (the unary plus keeps the key out of the plan).
        const QString key = m_lastInvoiceNum > 0 ? QStringLiteral("INVOICES.invoicenum")
                                                 : QStringLiteral("+INVOICES.invoicenum");
        if (alsoThese.empty()) {
            sql << QStringLiteral("AND ") + key + QStringLiteral(" > :LastInvoiceNum");
        } else {
            const bool listed = int(alsoThese.size()) <= kMaxListed;
            sql << QStringLiteral("AND (") + key + QStringLiteral(" > :LastInvoiceNum OR ")
                    + NumberCondition(QStringLiteral("INVOICES.invoicenum"), QStringLiteral("A"),
                                      alsoThese, listed, params)
                    + QLatin1Char(')');
        }
        sql << QStringLiteral("AND ordernum > 0") << QStringLiteral("AND Invoices.status = 0");
        if (!filter.isEmpty())
            sql << filter;
        // Sorting on the same key expression keeps the highest invoice last.
        sql << QStringLiteral("ORDER BY ") + key + QStringLiteral(" ASC");
        m_invoiceQuery.SetSQL(sql);
        m_invoiceQuery.SetParams(params);
        m_invoiceQuery.Open();
        if (m_invoiceQuery.IsEmpty())
            return false;
        m_invoiceQuery.Last();
        // Raised with max, not set: when the only rows are alsoThese orders below the mark, the
        // mark stays where it was.
        m_lastInvoiceNum
            = std::max(m_lastInvoiceNum, m_invoiceQuery.FieldByName(u"invoicenum").AsInteger());
        return true;
    } catch (const std::exception &e) {
        Report(QStringLiteral("Failed to get invoices to display on the kitchen monitor\r"), e,
               QStringLiteral("TDbManager.GetInvoices"));
        return false;
    }
}

bool TDbManager::GetWindowOrderNums(const QString &filter, std::vector<int> &numbers)
{
    numbers.clear();
    m_lastFailed = false;
    try {
        m_followQuery.Close();
        QStringList sql {
            QStringLiteral("SELECT invoices.invoicenum FROM invoices"),
            QStringLiteral("WHERE [Invoices].[Date] >= ") + WindowBoundLiteral(),
            // The unary plus keeps the key out of the plan: the date's index range is the
            // window's few hundred rows, the key's range below the mark every order ever.
            QStringLiteral("AND +INVOICES.invoicenum <= :LastInvoiceNum"),
            QStringLiteral("AND ordernum > 0"),
            QStringLiteral("AND Invoices.status = 0"),
        };
        if (!filter.isEmpty())
            sql << filter;
        m_followQuery.SetSQL(sql);
        m_followQuery.ClearParams();
        m_followQuery.SetParam(QStringLiteral("LastInvoiceNum"), m_lastInvoiceNum);
        m_followQuery.Open();
        for (m_followQuery.First(); !m_followQuery.Eof(); m_followQuery.Next())
            numbers.push_back(m_followQuery.Field(0).AsInteger());
        m_followQuery.Close();
        // The statement has no ORDER BY, so the numbers are sorted here.
        std::sort(numbers.begin(), numbers.end());
        return true;
    } catch (const std::exception &e) {
        numbers.clear();
        Report(QStringLiteral("Failed to get invoices to display on the kitchen monitor\r"), e,
               QStringLiteral("TDbManager.GetInvoices"));
        return false;
    }
}

int TDbManager::RunLines(const QStringList &where, const QVariantMap &params, int reportGroupID,
                         const QString &raisedIn, const QString &what)
{
    m_lastFailed = false;
    try {
        RequireConnection(m_connection);
        m_lineitemQuery.Close();
        // Fixed columns so both callers read the same field positions. Field 0 is LineItemID,
        // which GetNewLines reads.
        QStringList sql {
            QStringLiteral("SELECT LineItem.LineItemID, LineItem.InvoiceNum, LineItem.LineNum, "
                           "LineItem.Code, LineItem.Quantity, LineItem.[Size], LineItem.ItemDesc"),
            QStringLiteral("FROM LineItem"),
            QStringLiteral("WHERE ") + KitchenLineCondition(reportGroupID).join(QLatin1Char('\n')),
        };
        sql << where;
        // Sorting by invoice, then line number, then key keeps each order's lines together in till
        // order.
        sql << QStringLiteral(
            "ORDER BY LineItem.InvoiceNum, LineItem.LineNum, LineItem.LineItemID");
        m_lineitemQuery.SetSQL(sql);
        QVariantMap all = params;
        if (reportGroupID > 0)
            all.insert(QStringLiteral("ReportGroupID"), reportGroupID);
        m_lineitemQuery.SetParams(all);
        m_lineitemQuery.Open();
        return m_lineitemQuery.RecordCount();
    } catch (const std::exception &e) {
        Report(what, e, raisedIn);
        return -1;
    }
}

int TDbManager::GetNewLines(int heldFrom, const std::vector<int> &newOrders, int reportGroupID)
{
    if (heldFrom <= 0 && newOrders.empty()) {
        m_lastFailed = false;
        // Closing the query when there is nothing to read keeps a caller from reading the previous
        // call's lines.
        m_lineitemQuery.Close();
        return 0;
    }
    QVariantMap params;
    QStringList terms;
    if (heldFrom > 0) {
        // Additions to the orders held: a range of the key above the mark.
        // (The unary plus keeps the plan on the key's range, not every line of the orders.)
        terms << QStringLiteral("(LineItem.LineItemID > :LastLine AND +LineItem.InvoiceNum >= "
                                ":HeldFrom)");
        // m_lastLineItemID is the highest line key read so far. It only rises, in the loop below.
        params.insert(QStringLiteral("LastLine"), m_lastLineItemID);
        params.insert(QStringLiteral("HeldFrom"), heldFrom);
    }
    if (!newOrders.empty()) {
        // Every line of the new orders, whatever its key: an order that committed late has
        // lines below the mark.
        const bool listed = int(newOrders.size()) <= kBulkOrders;
        terms << NumberCondition(QStringLiteral("LineItem.InvoiceNum"), QStringLiteral("N"),
                                 newOrders, listed, params);
    }
    // A failure names the first new order, in the words a failed order's lines have always
    // had.
    const bool forOrders = !newOrders.empty();
    const int rows = RunLines(
        {QStringLiteral("AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')')}, params,
        reportGroupID,
        forOrders ? QStringLiteral("TDbManager.GetLineitems")
                  : QStringLiteral("TDbManager.GetNewLines"),
        forOrders ? QStringLiteral("Failed to Failed to get lineitems for invoice number ")
                + QString::number(*std::min_element(newOrders.begin(), newOrders.end()))
                + QStringLiteral("\r")
                  : QStringLiteral("Failed to get the new lines of the orders\r"));
    // On failure (-1) or no rows, the line mark stays. After the scan the query is rewound so the
    // caller reads from the first line.
    if (rows > 0) {
        for (m_lineitemQuery.First(); !m_lineitemQuery.Eof(); m_lineitemQuery.Next())
            m_lastLineItemID = std::max(m_lastLineItemID, m_lineitemQuery.Field(0).AsInteger());
        m_lineitemQuery.First();
    }
    return rows;
}

int TDbManager::GetLinesOf(const std::vector<int> &orders, int reportGroupID)
{
    if (orders.empty()) {
        m_lastFailed = false;
        m_lineitemQuery.Close();
        return 0;
    }
    QVariantMap params;
    // This call lists up to kMaxListed orders, where GetNewLines and GetLineSums allow
    // kBulkOrders. Beyond kMaxListed the range can include other orders.
    const bool listed = int(orders.size()) <= kMaxListed;
    return RunLines({QStringLiteral("AND ")
                     + NumberCondition(QStringLiteral("LineItem.InvoiceNum"), QStringLiteral("N"),
                                       orders, listed, params)},
                    params, reportGroupID, QStringLiteral("TDbManager.GetLinesOf"),
                    QStringLiteral("Failed to get the lines of changed orders\r"));
}

bool TDbManager::TLineSums::SameAs(const TLineSums &other) const
{
    // Quantities are compared within 1e-6 because sums of floating quantities can differ in their
    // last bits.
    return InvoiceNum == other.InvoiceNum && Lines == other.Lines && Keys == other.Keys
        && TextLength == other.TextLength && std::abs(Quantity - other.Quantity) < 1e-6;
}

qint64 TDbManager::SummedLength(const QString &text)
{
    // Leaves trailing spaces out, as LEN and LENGTH(RTRIM()) do in GetLineSums, so a length worked
    // out here can match the database's sum. "Pizza  " counts 5. Only spaces are trimmed.
    qsizetype length = text.size();
    while (length > 0 && text.at(length - 1) == QLatin1Char(' '))
        --length;
    return length;
}

bool TDbManager::GetLineSums(const std::vector<int> &orders, int reportGroupID,
                             std::vector<TLineSums> &sums)
{
    sums.clear();
    m_lastFailed = false;
    // No orders returns true with `sums` empty and runs no statement.
    if (orders.empty())
        return true;
    try {
        RequireConnection(m_connection);
        m_lineSumQuery.Close();
        const bool sqlite = m_connection->Dialect() == platform::SqlDialect::Sqlite;
        // LEN leaves trailing blanks out on the server; RTRIM does the same here.
        const auto length = [sqlite](const char *column) {
            const QString c = QLatin1String(column);
            // COALESCE turns a NULL text into '' so it counts as length 0 rather than making the
            // sum NULL.
            return sqlite ? QStringLiteral("LENGTH(RTRIM(COALESCE(") + c + QStringLiteral(", '')))")
                          : QStringLiteral("LEN(COALESCE(") + c + QStringLiteral(", ''))");
        };
        QVariantMap params;
        // Many orders: one range of the order index reads fewer pages than a long list
        // costs to parse, and a server binds only so many values.
        const bool listed = int(orders.size()) <= kBulkOrders;
        // One row per order that has kitchen lines. An order with none gives no row at all, not a
        // row of zeros.
        QStringList sql {
            QStringLiteral("SELECT LineItem.InvoiceNum, COUNT(*) AS Lines, "
                           "SUM(LineItem.LineItemID) AS Keys, SUM(LineItem.Quantity) AS Quantity, ")
                + QStringLiteral("SUM(") + length("LineItem.ItemDesc") + QStringLiteral(" + ")
                + length("LineItem.[Size]") + QStringLiteral(") AS TextLength"),
            QStringLiteral("FROM LineItem"),
            QStringLiteral("WHERE ") + KitchenLineCondition(reportGroupID).join(QLatin1Char('\n')),
            QStringLiteral("AND ")
                + NumberCondition(QStringLiteral("LineItem.InvoiceNum"), QStringLiteral("N"),
                                  orders, listed, params),
            QStringLiteral("GROUP BY LineItem.InvoiceNum"),
            QStringLiteral("ORDER BY LineItem.InvoiceNum"),
        };
        if (reportGroupID > 0)
            params.insert(QStringLiteral("ReportGroupID"), reportGroupID);
        m_lineSumQuery.SetSQL(sql);
        m_lineSumQuery.SetParams(params);
        m_lineSumQuery.Open();
        std::vector<int> asked;
        // In range mode the rows of orders not asked for are dropped by a binary search over the
        // sorted request.
        if (!listed) {
            asked = orders;
            std::sort(asked.begin(), asked.end());
        }
        for (m_lineSumQuery.First(); !m_lineSumQuery.Eof(); m_lineSumQuery.Next()) {
            TLineSums row;
            row.InvoiceNum = m_lineSumQuery.Field(0).AsInteger();
            if (!listed && !std::binary_search(asked.begin(), asked.end(), row.InvoiceNum))
                continue;
            row.Lines = m_lineSumQuery.Field(1).AsInteger();
            // Keys is the sum of the line keys, so it differs when a line is replaced by one with
            // a different key, even if the count stays the same.
            row.Keys = m_lineSumQuery.Field(2).AsLargeInt();
            const platform::SqlField quantity = m_lineSumQuery.Field(3);
            row.Quantity = quantity.IsNull() ? 0 : quantity.AsFloat();
            const platform::SqlField text = m_lineSumQuery.Field(4);
            row.TextLength = text.IsNull() ? 0 : text.AsLargeInt();
            sums.push_back(row);
        }
        m_lineSumQuery.Close();
        return true;
    } catch (const std::exception &e) {
        sums.clear();
        Report(QStringLiteral("Failed to check the lines of the orders for changes\r"), e,
               QStringLiteral("TDbManager.GetLineSums"));
        return false;
    }
}

QString TDbManager::TillFilter(const QStringList &tillIDs) const
{
    QStringList tills;
    for (const QString &entry : tillIDs) {
        bool ok = false;
        // Entries that are not numbers are dropped, and numbers are written back in plain form, so
        // " 07" becomes 7.
        const int till = entry.trimmed().toInt(&ok);
        if (ok)
            tills << QString::number(till);
    }
    // Shifts are matched from midnight yesterday on. DateLiteralOf lets this text be built even
    // without a connection.
    const QDate yesterday = Now().date().addDays(-1);
    const QString shifts
        = QStringLiteral(
              "[Invoices].[Shiftnum] in (SELECT [Shiftnum] FROM [Tillpost] WHERE DATE >= ")
        + DateLiteralOf(m_connection, QDateTime(yesterday, QTime(0, 0))) + QStringLiteral(" ")
        + QStringLiteral(" AND [TillID] IN (") + tills.join(QLatin1Char(','))
        + QStringLiteral(") )");
    // Only the first entry is checked for 0. {"0", "3"} gives "AND (<shifts of tills 0,3> OR
    // Invoices.ShiftNum = 0 )", while {"3", "0"} leaves out orders with ShiftNum 0.
    if (!tills.isEmpty() && tills.first() == QLatin1String("0"))
        return QStringLiteral("AND (") + shifts + QStringLiteral(" OR Invoices.ShiftNum = 0 ")
            + QStringLiteral(")");
    return QStringLiteral("AND ") + shifts;
}
