/*
 * Records and reads the kitchen stations' done marks in KitchenStationDone, and the order status
 * that follows from them. The only state is the connection pointer, which every statement uses
 * through a fresh query. EnsureTable has to run once on a database that lacks the table before
 * Write or ReadMarks can work. Write checks that the invoice exists and then records or undoes a
 * mark. For a whole part marked done, it also counts the needed stations' marks and sets Prepared
 * and the cooked time on the invoice. ReadMarks, ReadItems, FindOrder and CodeGroups are single
 * reads that the polling code turns into plain values.
 */
#include "clsStationDb.h"

#include "orders/clsDbManager.h"
#include "platform/SqlConnection.h"
#include "platform/SqlQuery.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <set>

namespace {

// The key allows one mark per order, station and line, with LineItemID 0 standing for the
// station's whole part.
const QStringList kCreateSqlite {
    QStringLiteral("CREATE TABLE IF NOT EXISTS KitchenStationDone ("),
    QStringLiteral("    InvoiceNum  INTEGER NOT NULL,"),
    QStringLiteral("    StationTill INTEGER NOT NULL,"),
    QStringLiteral("    LineItemID  INTEGER NOT NULL DEFAULT 0,"),
    QStringLiteral("    DoneAt      TEXT COLLATE NOCASE,"),
    QStringLiteral("    EmpNum      TEXT COLLATE NOCASE,"),
    QStringLiteral("    Undone      INTEGER NOT NULL DEFAULT 0,"),
    QStringLiteral("    Recalls     INTEGER NOT NULL DEFAULT 0,"),
    QStringLiteral("    PRIMARY KEY (InvoiceNum, StationTill, LineItemID)"),
    QStringLiteral(")"),
};

// The OBJECT_ID guard makes a second run create nothing, as IF NOT EXISTS does for SQLite.
const QStringList kCreateServer {
    QStringLiteral("IF OBJECT_ID('dbo.KitchenStationDone','U') IS NULL"),
    QStringLiteral("CREATE TABLE dbo.KitchenStationDone ("),
    QStringLiteral("    InvoiceNum  int NOT NULL,"),
    QStringLiteral("    StationTill int NOT NULL,"),
    QStringLiteral("    LineItemID  int NOT NULL DEFAULT 0,"),
    QStringLiteral("    DoneAt      datetime NULL,"),
    QStringLiteral("    EmpNum      nvarchar(10) NULL,"),
    QStringLiteral("    Undone      bit NOT NULL DEFAULT 0,"),
    QStringLiteral("    Recalls     int NOT NULL DEFAULT 0,"),
    QStringLiteral("    CONSTRAINT PK_KitchenStationDone PRIMARY KEY (InvoiceNum, StationTill, "
                   "LineItemID)"),
    QStringLiteral(")"),
};

} // namespace

TStationDb::TStationDb(platform::SqlConnection *connection)
    : m_connection(connection)
{ }

void TStationDb::EnsureTable()
{
    platform::SqlQuery q(m_connection);
    // Every dialect other than Sqlite gets the server script.
    q.SetSQL(m_connection->Dialect() == platform::SqlDialect::Sqlite ? kCreateSqlite
                                                                     : kCreateServer);
    q.ExecSQL();
}

bool TStationDb::Write(int invoiceNum, int station, int lineItemID, bool done, qint64 stampBackMs,
                       const std::vector<int> &needed)
{
    platform::SqlQuery q(m_connection);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM Invoices WHERE InvoiceNum = :InvoiceNum"));
    q.SetParam(QStringLiteral("InvoiceNum"), invoiceNum);
    // The invoice is checked first, so a press on a vanished order returns false and writes no
    // mark.
    q.Open();
    if (q.Eof() || q.Field(0).AsInteger() == 0)
        return false;

    const QVariantMap key {
        {QStringLiteral("InvoiceNum"), invoiceNum},
        {QStringLiteral("Station"), station},
        {QStringLiteral("Line"), lineItemID},
    };
    const QString keyCondition = QStringLiteral(
        "InvoiceNum = :InvoiceNum AND StationTill = :Station AND LineItemID = :Line");

    // For lineItemID 0 the line filter is left out, so every live mark of this station on the
    // order is undone. Recalls rises only on the row whose LineItemID matches; for lineItemID 7,
    // only that row changes. Rows that are already undone are skipped, so a recall is not counted
    // twice, and a press with no mark writes nothing.
    if (!done) {
        // A whole part undone takes the station's lines with it: the cook starts the order
        // again.
        q.SetSQL(QStringList {
            QStringLiteral("UPDATE KitchenStationDone SET Undone = 1,"),
            QStringLiteral("    Recalls = Recalls + CASE WHEN LineItemID = :Line THEN 1 ELSE 0 "
                           "END"),
            QStringLiteral("WHERE InvoiceNum = :InvoiceNum AND StationTill = :Station AND "
                           "Undone = 0"),
            lineItemID == 0 ? QString() : QStringLiteral("    AND LineItemID = :Line"),
        });
        q.SetParams(key);
        q.ExecSQL();
        if (lineItemID == 0) {
            // The Prepared <> 0 guard leaves orders that are already unprepared untouched.
            q.SetSQL(QStringLiteral("UPDATE Invoices SET Prepared = 0 WHERE InvoiceNum = "
                                    ":InvoiceNum AND Prepared <> 0"));
            q.SetParams({{QStringLiteral("InvoiceNum"), invoiceNum}});
            q.ExecSQL();
        }
        return true;
    }

    // DATEADD takes an int: a press cannot have waited 24 days and still matter.
    const int back = int(std::clamp<qint64>(stampBackMs, 0, std::numeric_limits<int>::max()));
    // The press-time expression comes from TDbManager for this dialect, which is told whether
    // Waited is bound.
    const QString time = TDbManager::PressTimeSql(m_connection->Dialect(), back > 0);
    QVariantMap params = key;
    if (back > 0)
        params.insert(QStringLiteral("Waited"), back);

    // Done again after an undo: the mark counts from this press.
    q.SetSQL(QStringLiteral("UPDATE KitchenStationDone SET Undone = 0, DoneAt = ") + time
             + QStringLiteral(" WHERE ") + keyCondition + QStringLiteral(" AND Undone <> 0"));
    q.SetParams(params);
    q.ExecSQL();
    // A repeated Done finds its row and writes nothing.
    q.SetSQL(QStringList {
        QStringLiteral("INSERT INTO KitchenStationDone (InvoiceNum, StationTill, LineItemID, "
                       "DoneAt, EmpNum, Undone, Recalls)"),
        QStringLiteral("SELECT :InvoiceNum, :Station, :Line, ") + time
            + QStringLiteral(
                ", (SELECT MIN(fkEmpNum) FROM GYStaffLinkInvoices WHERE fkInvoiceNum = "
                ":InvoiceNum), 0, 0"),
        QStringLiteral("WHERE NOT EXISTS (SELECT 1 FROM KitchenStationDone WHERE ") + keyCondition
            + QStringLiteral(")"),
    });
    q.SetParams(params);
    q.ExecSQL();
    // Line marks never change the order's Prepared flag.
    if (lineItemID != 0)
        return true;

    // Every station the order needs, this one included, each counted once.
    std::set<int> stations(needed.begin(), needed.end());
    stations.insert(station);
    QStringList names;
    QVariantMap countParams {{QStringLiteral("InvoiceNum"), invoiceNum}};
    int i = 0;
    for (const int s : stations) {
        const QString name = QStringLiteral("S%1").arg(i++);
        names << QLatin1Char(':') + name;
        countParams.insert(name, s);
    }
    // The key allows one whole-part row per station, so this count equals the number of those
    // stations whose part is done.
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM KitchenStationDone WHERE InvoiceNum = "
                            ":InvoiceNum AND LineItemID = 0 AND Undone = 0 AND StationTill IN (")
             + names.join(QLatin1Char(',')) + QLatin1Char(')'));
    q.SetParams(countParams);
    q.Open();
    // With fewer marks than stations the order stays as it is and the press still counts as
    // written.
    if (q.Eof() || q.Field(0).AsInteger() < int(stations.size()))
        return true;
    // The last station's press is the order's cooked time.
    q.SetSQL(QStringLiteral("UPDATE Invoices SET Prepared = 1, TimeStampCooked = ") + time
             + QStringLiteral(" WHERE InvoiceNum = :InvoiceNum AND Prepared = 0"));
    // Only the names this statement uses are bound: InvoiceNum, and Waited when there was a delay.
    QVariantMap status {{QStringLiteral("InvoiceNum"), invoiceNum}};
    if (back > 0)
        status.insert(QStringLiteral("Waited"), back);
    q.SetParams(status);
    q.ExecSQL();
    return true;
}

std::vector<TStationMark> TStationDb::ReadMarks(int first, int last, int station)
{
    platform::SqlQuery q(m_connection);
    q.SetSQL(QStringList {
        QStringLiteral("SELECT InvoiceNum, StationTill, LineItemID, DoneAt, EmpNum"),
        QStringLiteral("FROM KitchenStationDone"),
        QStringLiteral("WHERE InvoiceNum BETWEEN :First AND :Last AND Undone = 0"),
        station > 0 ? QStringLiteral("    AND StationTill = :Station") : QString(),
        QStringLiteral("ORDER BY InvoiceNum, StationTill, LineItemID"),
    });
    QVariantMap params {{QStringLiteral("First"), first}, {QStringLiteral("Last"), last}};
    if (station > 0)
        params.insert(QStringLiteral("Station"), station);
    q.SetParams(params);
    q.Open();
    std::vector<TStationMark> marks;
    marks.reserve(size_t(q.RecordCount()));
    for (; !q.Eof(); q.Next()) {
        TStationMark m;
        m.InvoiceNum = q.Field(0).AsInteger();
        m.Station = q.Field(1).AsInteger();
        m.LineItemID = q.Field(2).AsInteger();
        // A time that does not read leaves the mark without one; the mark still counts.
        m.DoneAt = q.Field(3).AsDateTimeIfReadable();
        // The cook's number is trimmed of surrounding spaces.
        m.EmpNum = q.Field(4).AsString().trimmed();
        marks.push_back(std::move(m));
    }
    return marks;
}

std::vector<TStationItem> TStationDb::ReadItems(const QStringList &items)
{
    // The early return avoids an IN () list, which is not valid SQL.
    if (items.isEmpty())
        return {};
    QStringList names;
    QVariantMap params;
    // The query gets one named parameter per item, e.g. {"A","B"} gives IN (:I0,:I1).
    for (int i = 0; i < items.size(); ++i) {
        const QString name = QStringLiteral("I%1").arg(i);
        names << QLatin1Char(':') + name;
        params.insert(name, items.at(i));
    }
    platform::SqlQuery q(m_connection);
    q.SetSQL(QStringLiteral("SELECT [Class], Item, [Value] FROM SysData WHERE Item IN (")
             + names.join(QLatin1Char(',')) + QLatin1Char(')'));
    q.SetParams(params);
    q.Open();
    std::vector<TStationItem> rows;
    for (; !q.Eof(); q.Next()) {
        bool number = false;
        // Class is trimmed before parsing, so " 12" reads as till 12 and "abc" is skipped; Value
        // is kept untrimmed.
        const int till = q.Field(0).AsString().trimmed().toInt(&number);
        if (!number)
            continue; // another program's class of the same item name
        rows.push_back({till, q.Field(1).AsString().trimmed(), q.Field(2).AsString()});
    }
    return rows;
}

TStationDb::TFoundOrder TStationDb::FindOrder(int orderNum, const QDateTime &since)
{
    platform::SqlQuery q(m_connection);
    // The subquery picks the highest live invoice number for that order number since `since`. When
    // none matches, MAX is NULL, no row comes back, and the default result with InvoiceNum 0 is
    // returned.
    q.SetSQL(QStringList {
        QStringLiteral("SELECT InvoiceNum, OrderNum, Prepared, [Date], TimeStampCooked"),
        QStringLiteral("FROM Invoices WHERE InvoiceNum ="),
        QStringLiteral("    (SELECT MAX(InvoiceNum) FROM Invoices"),
        QStringLiteral("     WHERE OrderNum = :OrderNum AND Status = 0 AND [Date] >= :Since)"),
    });
    q.SetParams({{QStringLiteral("OrderNum"), orderNum}, {QStringLiteral("Since"), since}});
    q.Open();
    TFoundOrder found;
    if (q.Eof())
        return found;
    found.InvoiceNum = q.Field(0).AsInteger();
    found.OrderNum = q.Field(1).AsInteger();
    found.Prepared = q.Field(2).AsBoolean();
    // A time that does not read is shown as unknown; the order is still found.
    found.Ordered = q.Field(3).AsDateTimeIfReadable();
    found.Cooked = q.Field(4).AsDateTimeIfReadable();
    return found;
}

std::map<QString, int> TStationDb::CodeGroups()
{
    platform::SqlQuery q(m_connection);
    q.SetSQL(QStringLiteral("SELECT Code, fkReportGroupID FROM Prices WHERE fkReportGroupID > 0"));
    q.Open();
    std::map<QString, int> groups;
    for (; !q.Eof(); q.Next())
        groups[q.Field(0).AsString().trimmed().toUpper()] = q.Field(1).AsInteger();
    return groups;
}
