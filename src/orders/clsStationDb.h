#pragma once

// The kitchen stations' statements. A station (a monitor, known by its till number) records
// that its part of an order is done, or one line of it, in KitchenStationDone; the order's
// own Prepared flag follows once every station the order needs has done its part. The expo
// and the stations read those marks at each poll, and the stations the monitors have
// declared in SysData.
//
// Statements run on the calling thread (the connection's) and throw platform::DbError; the
// caller decides whether a failure is reported or retried (the bump journal's writer
// retries). A mark whose order no longer exists is never an error: nothing reads it.

#include <QDateTime>
#include <QString>

#include <map>
#include <vector>

namespace platform {
class SqlConnection;
}

struct TStationMark
{
    int InvoiceNum = 0;
    int Station = 0; // the station's till number
    int LineItemID = 0; // 0: the station's whole part of the order
    QDateTime DoneAt; // the database's clock at the press
    QString EmpNum; // the order's cook, when one was assigned
    bool operator==(const TStationMark &) const = default;
};

// One of the SysData rows that declare the stations (Class = the till number).
struct TStationItem
{
    int TillID = 0;
    QString Item;
    QString Value;
};

class TStationDb
{
public:
    // The connection is not owned.
    explicit TStationDb(platform::SqlConnection *connection);

    // Creates KitchenStationDone in a database made before stations existed.
    void EnsureTable();

    // A station's press. Done: the mark is recorded once (a repeated Done keeps the first
    // time) and, for the station's whole part (lineItemID 0), the order becomes prepared,
    // stamped with the same time, when every station of `needed` has done its part (the
    // station itself always counts). Undone: the mark is undone and counted as a recall; for
    // the whole part every mark of the station on the order is undone and the order is no
    // longer prepared. stampBackMs: how long the press waited before it could be written
    // (the database's clock minus that is the time of the press). False when no order has
    // that number (nothing written).
    bool Write(int invoiceNum, int station, int lineItemID, bool done, qint64 stampBackMs,
               const std::vector<int> &needed);

    // The marks not undone of the orders numbered first..last, by order; station 0: every
    // station's. One statement on the table's key.
    std::vector<TStationMark> ReadMarks(int first, int last, int station);

    // The SysData rows of the items named, of every till. One statement.
    std::vector<TStationItem> ReadItems(const QStringList &items);

    // Each item code's report group (codes in capitals), for the codes that have one. One statement
    // on Prices.
    std::map<QString, int> CodeGroups();

    // The live order numbered orderNum placed since `since` (the newest when several);
    // InvoiceNum 0 when there is none.
    struct TFoundOrder
    {
        int InvoiceNum = 0;
        int OrderNum = 0;
        bool Prepared = false;
        QDateTime Ordered;
        QDateTime Cooked; // invalid when not stamped or not readable
    };
    TFoundOrder FindOrder(int orderNum, const QDateTime &since);

private:
    platform::SqlConnection *m_connection;
};
