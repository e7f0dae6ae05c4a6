#include "clsDbManager.h"

#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"
#include "framework/modWaitCursor.h"
#include "platform/DbError.h"

#include <algorithm>
#include <limits>
#include <map>

namespace {

void RequireConnection(const platform::SqlConnection *connection)
{
    if (!connection)
        throw platform::DbError(QStringLiteral("No database connection."));
}

// Without a connection the embedded database's form, so building a filter never fails.
QString DateLiteralOf(const platform::SqlConnection *connection, const QDateTime &when)
{
    if (connection)
        return connection->DateLiteral(when);
    return QLatin1Char('\'') + when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
        + QLatin1Char('\'');
}

} // namespace

void TDbManager::Report(const QString &what, const std::exception &e, const QString &raisedIn)
{
    m_lastFailed = true;
    m_lastError = ExceptionMessage(e);
    const QString text = FailureText(what, ExceptionMessage(e), raisedIn, TRaisedIn::Exception);
    if (OnError)
        OnError(text);
    else
        ErrorDlg(text);
}

TDbManager::TDbManager(platform::SqlConnection *connection)
    : m_connection(connection)
    , m_invoiceQuery(connection)
    , m_lineitemQuery(connection)
    , m_statusQuery(connection)
    , m_followQuery(connection)
{ }

QDateTime TDbManager::WindowBound() const
{
    // Wall-clock arithmetic, as the tills write local times: 3 hours back on the clock face,
    // then the start of that minute.
    const QDateTime now = Now();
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
        if (m_invoiceQuery.IsEmpty())
            return false;
        m_invoiceQuery.Last();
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
        QStringList sql {
            QStringLiteral("SELECT * FROM LineItem"),
            QStringLiteral("\tWHERE LineItem.Code IN"),
            QStringLiteral("\t\t(SELECT Prices.Code FROM Prices"),
            QStringLiteral("\t\t\tLEFT JOIN PricesLinkPrinters ON Prices.Recipe = "
                           "PricesLinkPrinters.fkPricesID"),
            QStringLiteral("\t\t\tLEFT JOIN Printers ON Printers.PrintersID = "
                           "PricesLinkPrinters.fkPrintersID"),
            QStringLiteral("\t\t\tWHERE (Printers.Category = 1"),
            QStringLiteral("\t\t\tOR Prices.BKPrint <> '')"),
        };
        if (reportGroupID > 0)
            sql << QStringLiteral("     AND fkReportGroupID = :ReportGroupID");
        sql << QStringLiteral("\t\t)")
            << QStringLiteral("\tAND LineItem.Invoicenum = :InvoiceNum")
            // The cook reads the lines in till order, and a modifier must follow its line.
            << QStringLiteral("ORDER BY LineItem.LineNum");
        m_lineitemQuery.SetSQL(sql);
        m_lineitemQuery.ClearParams();
        if (reportGroupID > 0)
            m_lineitemQuery.SetParam(QStringLiteral("ReportGroupID"), reportGroupID);
        m_lineitemQuery.SetParam(QStringLiteral("InvoiceNum"), invoiceNum);
        m_lineitemQuery.Open();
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
            QStringLiteral("ORDER BY invoicenum ASC"),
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
    return RunStatus(invoiceNum, prepared, 0, QStringLiteral("TDbManager.SetStatus")) >= 0;
}

int TDbManager::WriteStatus(int invoiceNum, bool prepared, qint64 stampBackMs)
{
    return RunStatus(invoiceNum, prepared, stampBackMs, QStringLiteral("TDbManager.WriteStatus"));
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
        if (prepared && back == 0)
            sql << QStringLiteral(", TimeStampCooked = GetDate()");
        else if (prepared)
            // The database's clock minus the wait, as GetDate() gives it on each database.
            sql << (m_connection->Dialect() == platform::SqlDialect::Sqlite
                        ? QStringLiteral(", TimeStampCooked = strftime('%Y-%m-%d %H:%M:%f', "
                                         "'now', 'localtime', (-:Waited / 1000.0) || ' seconds')")
                        : QStringLiteral(
                            ", TimeStampCooked = DATEADD(millisecond, -:Waited, GetDate())"));
        sql << QStringLiteral("WHERE invoicenum = :InvoiceNum");
        m_statusQuery.SetSQL(sql);
        m_statusQuery.ClearParams();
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
    if (held.empty())
        return true;
    try {
        RequireConnection(m_connection);
        m_followQuery.Close();
        QVariantMap params;
        QStringList waiting;
        QStringList prepared;
        const bool listed = int(held.size()) <= kMaxListed;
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
        if (!listed) {
            for (const THeldStatus &order : held)
                known.emplace(order.InvoiceNum, order.Prepared);
        }
        for (m_followQuery.First(); !m_followQuery.Eof(); m_followQuery.Next()) {
            THeldStatus row;
            row.InvoiceNum = m_followQuery.Field(0).AsInteger();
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

QString TDbManager::TillFilter(const QStringList &tillIDs) const
{
    QStringList tills;
    for (const QString &entry : tillIDs) {
        bool ok = false;
        const int till = entry.trimmed().toInt(&ok);
        if (ok)
            tills << QString::number(till);
    }
    const QDate yesterday = Now().date().addDays(-1);
    const QString shifts
        = QStringLiteral(
              "[Invoices].[Shiftnum] in (SELECT [Shiftnum] FROM [Tillpost] WHERE DATE >= ")
        + DateLiteralOf(m_connection, QDateTime(yesterday, QTime(0, 0))) + QStringLiteral(" ")
        + QStringLiteral(" AND [TillID] IN (") + tills.join(QLatin1Char(','))
        + QStringLiteral(") )");
    if (!tills.isEmpty() && tills.first() == QLatin1String("0"))
        return QStringLiteral("AND (") + shifts + QStringLiteral(" OR Invoices.ShiftNum = 0 ")
            + QStringLiteral(")");
    return QStringLiteral("AND ") + shifts;
}
