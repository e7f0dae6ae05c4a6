#pragma once

// How fast the kitchen serves: today's prepared orders of this monitor (its till filter,
// printer filter and report group), each from the order's time (Invoices.[Date]) to the
// time it was marked done (Invoices.TimeStampCooked), with the count, average, median and
// 90th percentile of those times over the whole business day and per hour of it.
//
// "Today" is the business day that holds the given moment: from the setting "DAY START" on
// one calendar day to the same time on the next (BusinessDayStart). An order belongs to
// the hour of the business day in which it was placed.
//
// Percentiles are nearest-rank: the p-th percentile of n sorted times is the time at rank
// ceil(p / 100 * n) (1-based), always one of the measured times. The median is the middle
// time, or the mean of the two middle times when n is even.
//
// Durations are whole seconds on the wall clock, as the tills and the server write their
// times (an hour the clocks skip is not taken out). Headless; main thread (the connection's
// thread).
//
// The same orders also give figures per kitchen station (from the order's time to the
// station's press of its whole part, KitchenStationDone) with the recalls each station
// had, and per cook assigned to the order (GYStaffLinkInvoices). A database made before
// stations existed has no KitchenStationDone: no station figures and no recalls.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>

#include <vector>

namespace platform {
class SqlConnection;
}

// One order as read: the order's and the kitchen's times. Seconds is Cooked - Ordered,
// negative for an order stamped done before it was placed (a till or server clock out of
// step), which the figures skip.
struct TServiceOrder
{
    int InvoiceNum = 0;
    int OrderNum = 0;
    int TillID = 0;
    QDateTime Ordered;
    QDateTime Cooked;
    qint64 Seconds = 0;
    bool Unreadable = false; // a time that does not read as a date: not counted
    bool PreparedBeforePlaced() const { return !Unreadable && Seconds < 0; }
};

// Figures of a set of times; all 0 when Count is 0.
struct TServiceFigures
{
    int Count = 0;
    double AverageSeconds = 0;
    double MedianSeconds = 0;
    qint64 Percentile90Seconds = 0;

    bool operator==(const TServiceFigures &) const = default;
};

// The nearest-rank percentile (0 < percent <= 100) of times sorted ascending; 0 for none.
qint64 NearestRankPercentile(const std::vector<qint64> &sorted, int percent);
// Count, average, median and 90th percentile of the times (any order).
TServiceFigures ComputeServiceFigures(std::vector<qint64> seconds);

// One hour of the business day that had counted orders.
struct TServiceHour
{
    QDateTime Start; // DayStart + Index hours
    int Index = 0; // 0 = the hour that starts at "DAY START"
    TServiceFigures Figures;
};

// One station's part of the day's orders: times of its presses (whole part, not undone)
// and how often its presses were undone.
struct TServiceStation
{
    int Till = 0; // the station monitor's till number
    QString Name; // "GY STATION NAME", else "STATION <till>"
    TServiceFigures Figures;
    int Recalls = 0;
};

// One cook's counted orders, timed as the day's are.
struct TServiceCook
{
    QString EmpNum;
    QString Name; // first and last name, else the employee number
    TServiceFigures Figures;
};

// A business day's figures.
struct TServiceDay
{
    QDateTime DayStart;
    QDateTime DayEnd; // DayStart + 1 day; orders placed before it belong to the day
    std::vector<TServiceOrder> Orders; // every order read, by order time, skipped ones too
    TServiceFigures Overall; // counted orders only
    std::vector<TServiceHour> Hours; // hours with counted orders, earliest first
    int PreparedBeforePlaced = 0; // orders skipped: stamped done before they were placed
    int Unreadable = 0; // orders skipped: a time that does not read as a date
    std::vector<TServiceStation> Stations; // stations with a row for the day's orders, by till
    std::vector<TServiceCook> Cooks; // cooks of counted orders, by name
    int Recalls = 0; // all stations' recalls of the day's orders

    bool IsEmpty() const { return Overall.Count == 0; }
};

// The figures of orders already read: sets Seconds and Unreadable of each order, counts
// the skipped ones and sorts the orders by order time. An order placed before dayStart
// goes to the first hour.
TServiceDay SummariseServiceDay(const QDateTime &dayStart, std::vector<TServiceOrder> orders);

// The monitor's filters, as the order poll applies them.
struct TServiceFilter
{
    bool TillFilterEnabled = false;
    QStringList TillFilterIDs; // till numbers as stored; "0" = orders of no till shift
    bool PrinterFilterEnabled = false;
    QList<int> PrinterFilterIDs;
    int ReportGroupID = 0; // 0 = every report group
};

// Reads a business day's prepared orders with one statement, every value bound, then the
// stations' presses and the cooks of those orders with one statement each.
class TSpeedOfService
{
public:
    // The connection is not owned and must outlive this object.
    explicit TSpeedOfService(platform::SqlConnection *connection)
        : m_connection(connection)
    { }

    // The business day holding `moment`: prepared live orders (OrderNum > 0, Status 0,
    // Prepared, a cooked time) placed in it that pass the filter and have at least one line
    // this kitchen shows (a kitchen product of the report group, on one of the filter's
    // printers). A till filter whose entries are not numbers, or a printer filter without
    // printers, passes nothing: no statement runs. Stations and cooks are read only for a
    // day with orders. Throws platform::DbError on a database failure, except that a
    // missing KitchenStationDone leaves the stations empty.
    TServiceDay Load(const TServiceFilter &filter, QTime dayStart, const QDateTime &moment);

    // The statement text Load runs for the filter (parameters named :Name).
    static QStringList Statement(const TServiceFilter &filter);
    // Statements run by the last Load (0 to 3).
    int LastStatements() const { return m_lastStatements; }

private:
    void LoadStations(TServiceDay &day, const QVariantMap &invoiceRange);
    void LoadCooks(TServiceDay &day, const QVariantMap &invoiceRange);

    platform::SqlConnection *m_connection;
    int m_lastStatements = 0;
};

// A field as RFC 4180 writes it: in double quotes, with quotes doubled, when it holds a
// comma, a double quote, a carriage return or a line feed; else as it is.
QString CsvField(const QString &text);
// The day's orders as CSV (RFC 4180: comma-separated, CRLF after every record, a header
// record first): InvoiceNum, OrderNum, TillID, Ordered, Prepared (yyyy-MM-dd HH:mm:ss),
// Seconds, Note ("prepared before it was placed", "time unreadable" or empty). Then, when
// the day has any, after an empty record each: the stations (Station, Orders,
// AverageSeconds, MedianSeconds, P90Seconds, Recalls) and the cooks (Cook, Orders,
// AverageSeconds, MedianSeconds, P90Seconds), each with its header record.
QString ServiceCsv(const TServiceDay &day);

// A duration for the window: "m:ss", or "h:mm:ss" from an hour on; rounded to the second.
QString ServiceDurationText(double seconds);
