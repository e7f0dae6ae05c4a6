#pragma once

// What the guest board ("Preparing" / "Ready") and the read-only kitchen overview show: the
// live orders of the monitor's window (the last three hours) with their kitchen lines, read
// from the suite's database and never written. One snapshot is two statements whatever
// the number of orders: the orders, their kitchen lines, nothing per order.
//
// An order without kitchen lines (drinks only) is on neither list: nobody bumps it, so it
// would wait under "Preparing" forever. A voided order (overrung at the till) is never on
// the guest board; the kitchen overview shows it, marked.
//
// Headless; the connection's thread.

#include "orders/clsLateness.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace platform {
class SqlConnection;
}

struct TBoardOrder
{
    int InvoiceNum = 0;
    int OrderNum = 0;
    int TillID = 0;
    QDateTime Placed; // invalid when not readable
    QDateTime Cooked; // invalid when not done or not readable
    bool Prepared = false;
    bool Overrung = false; // voided at the till
    QStringList Items; // "2 LARGE Pizza", in till order
    bool operator==(const TBoardOrder &) const = default;
};

struct TBoardSnapshot
{
    QDateTime Taken; // the clock of the reading
    TLateSettings Late;
    std::vector<TBoardOrder> Preparing; // oldest first
    std::vector<TBoardOrder> Ready; // done within the ready time, the newest done first
};

// Which orders the board shows: a till's till filter, printer filter and report group, as
// that till's monitor keeps them, and how long a done order stays "Ready".
struct TBoardOptions
{
    bool TillFilterEnabled = false;
    QStringList TillFilterIDs; // till numbers as stored; "0" first: orders of no till
    bool PrinterFilterEnabled = false; // only the lines of items linked to one of PrinterIDs
    QList<int> PrinterIDs;
    int ReportGroupID = 0; // 0: every kitchen line
    int ReadyMinutes = 5;
    TLateSettings Late; // the monitor's thresholds and colours
};

class TBoardReader
{
public:
    using Clock = std::function<QDateTime()>;

    // The connection is not owned.
    explicit TBoardReader(platform::SqlConnection *connection);

    // "Now" of the window and the ready time: the machine's clock unless replaced (tests).
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // One snapshot: two statements, three with a printer filter (the items' printers).
    // Throws platform::DbError when a statement fails.
    TBoardSnapshot Read(const TBoardOptions &options) const;

private:
    platform::SqlConnection *m_connection;
    Clock m_clock;
};

// The till filter and printer filter a till keeps in SysData ("GY FILTER", "GY FILTER IDS",
// "GY PRINTERFILTER", "GY PRINTERFILTER IDS"), into options; what the till has not stored is
// off. Throws platform::DbError.
void ReadTillFilters(platform::SqlConnection *connection, int till, TBoardOptions &options);

// What a page asks for: the guest board's numbers only, or the kitchen's orders with items.
enum class TBoardView { Guest, Kitchen };

// The snapshot as JSON (compact, UTF-8). Guest: {"taken", "preparing": [order numbers],
// "ready": [order numbers]}, voided orders left out. Kitchen: {"taken", "preparing": [...],
// "ready": [...], "lateColour", "veryLateColour"} of objects {"order", "invoice", "till",
// "placed", "age" (seconds waited at the taking, or until done), "late" (0, 1 late, 2 very
// late; waiting orders only), "done" (ready only), "overrung", "items": [texts]}. Times are
// local ISO 8601 ("2026-12-13T21:04:05"); a time that could not be read is null.
QByteArray BoardJson(const TBoardSnapshot &snapshot, TBoardView view);
