/*
 * Builds one business day's speed-of-service report. Load runs a parameterised statement for the
 * day's prepared orders and turns the rows into TServiceOrder values. SummariseServiceDay then
 * computes overall and per-hour figures from placed-to-cooked seconds. LoadStations and LoadCooks
 * query by the day's invoice-number range and match rows back to the loaded orders to add
 * per-station and per-cook figures. ComputeServiceFigures gives count, mean, median and
 * nearest-rank 90th percentile for every group. ServiceCsv writes the result as CSV tables, and
 * m_lastStatements counts the statements each Load ran.
 */
#include "clsSpeedOfService.h"

#include "kitchen/clsGalleySettings.h"

#include "staff/modStaff.h"

#include "platform/DbError.h"
#include "platform/SqlQuery.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

namespace {

// The till numbers of the filter as integers (stored text never reaches the statement),
// and whether orders of no till shift pass too.
struct TTills
{
    // Nonzero till numbers in the filter's order, bound one by one as :Till0, :Till1 and so on.
    QList<int> Numbers;
    bool Unassigned = false;
};

// Entries that do not parse as integers after trimming are dropped, and "0" sets Unassigned
// instead of adding a number. Example: {" 3", "x", "0"} gives Numbers {3} and Unassigned true.
TTills TillsOf(const TServiceFilter &filter)
{
    TTills tills;
    for (const QString &entry : filter.TillFilterIDs) {
        bool ok = false;
        const int till = entry.trimmed().toInt(&ok);
        if (!ok)
            continue;
        if (till == 0)
            tills.Unassigned = true;
        else
            tills.Numbers << till;
    }
    return tills;
}

// Names match the keys Load binds, prefix plus index; example: ("Till", 2) gives ":Till0, :Till1".
// A count of zero gives an empty string.
QString Placeholders(const QString &prefix, qsizetype count)
{
    QStringList names;
    for (qsizetype i = 0; i < count; ++i)
        names << QStringLiteral(":%1%2").arg(prefix).arg(i);
    return names.join(QStringLiteral(", "));
}

// Format of the Ordered and Prepared columns in the CSV.
const QString DateForm = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Seconds on the wall clock, as the tills and the server write their times: no time-zone
// conversion per value (that costs microseconds each, and a day holds thousands).
qint64 WallSeconds(const QDateTime &when)
{
    // Julian day times 86400 plus seconds of the day, with no zone or daylight-saving step. Only
    // differences are used, so the base does not matter; 12:00:30 and 12:05:00 on one day differ
    // by 270.
    return when.date().toJulianDay() * 86400 + when.time().msecsSinceStartOfDay() / 1000;
}

const QString StationTable = QStringLiteral("KitchenStationDone");

// The statement failed because the table is not there (a database made before it):
// SQLite says "no such table: T", SQL Server "Invalid object name 'T'".
bool MissingTable(const platform::DbError &error, const QString &table)
{
    // The table name and one of the two phrases must both appear; any other failure that names the
    // table still counts as a real error.
    const QString &text = error.Message();
    return text.contains(table, Qt::CaseInsensitive)
        && (text.contains(u"no such table", Qt::CaseInsensitive)
            || text.contains(u"invalid object name", Qt::CaseInsensitive));
}

QString CsvRecord(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted << CsvField(field);
    // Each record ends with CRLF, like the header lines ServiceCsv writes.
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

// Orders, AverageSeconds, MedianSeconds, P90Seconds.
QStringList CsvFigures(const TServiceFigures &figures)
{
    // Average and median get one decimal; the percentile is already whole seconds.
    return {QString::number(figures.Count), QString::number(figures.AverageSeconds, 'f', 1),
            QString::number(figures.MedianSeconds, 'f', 1),
            QString::number(figures.Percentile90Seconds)};
}

} // namespace

// The input must be sorted ascending; an empty vector gives 0.
qint64 NearestRankPercentile(const std::vector<qint64> &sorted, int percent)
{
    if (sorted.empty())
        return 0;
    const auto n = qint64(sorted.size());
    // ceil(percent * n / 100) in integers, so 90% of 10 is rank 9 exactly.
    qint64 rank = (qint64(percent) * n + 99) / 100;
    // The clamp keeps rank in 1..n even for percent outside 0..100. Example: 90% of 7 values is
    // (630+99)/100 = 7, the largest; 90% of 3 is rank 3.
    rank = std::clamp<qint64>(rank, 1, n);
    return sorted[size_t(rank - 1)];
}

// Sorts its own copy, taken by value. Example: {30, 10, 20, 40} sorts to {10, 20, 30, 40}: average
// 25, median (20+30)/2 = 25, P90 rank (360+99)/100 = 4, giving 40.
TServiceFigures ComputeServiceFigures(std::vector<qint64> seconds)
{
    TServiceFigures figures;
    // Empty input returns a default-constructed TServiceFigures.
    if (seconds.empty())
        return figures;
    std::sort(seconds.begin(), seconds.end());
    const size_t n = seconds.size();
    figures.Count = int(n);
    figures.AverageSeconds
        = double(std::accumulate(seconds.begin(), seconds.end(), qint64(0))) / double(n);
    figures.MedianSeconds = n % 2 == 1 ? double(seconds[n / 2])
                                       : (double(seconds[n / 2 - 1]) + double(seconds[n / 2])) / 2;
    figures.Percentile90Seconds = NearestRankPercentile(seconds, 90);
    return figures;
}

TServiceDay SummariseServiceDay(const QDateTime &dayStart, std::vector<TServiceOrder> orders)
{
    TServiceDay day;
    day.DayStart = dayStart;
    // The day ends at the same clock time on the next calendar date.
    day.DayEnd = QDateTime(dayStart.date().addDays(1), dayStart.time());
    const qint64 start = WallSeconds(dayStart);
    std::vector<qint64> all;
    std::map<int, std::vector<qint64>> byHour;
    std::vector<std::pair<qint64, size_t>> byTime; // wall seconds placed, position
    byTime.reserve(orders.size());
    for (size_t i = 0; i < orders.size(); ++i) {
        TServiceOrder &order = orders[i];
        // An order with either time unparsable gets placed 0 and Seconds 0. It therefore sorts
        // ahead of every readable order and is counted only in Unreadable.
        order.Unreadable = !order.Ordered.isValid() || !order.Cooked.isValid();
        const qint64 placed = order.Unreadable ? 0 : WallSeconds(order.Ordered);
        byTime.emplace_back(placed, i);
        order.Seconds = order.Unreadable ? 0 : WallSeconds(order.Cooked) - placed;
        if (order.Unreadable) {
            ++day.Unreadable;
            continue;
        }
        // Orders for which PreparedBeforePlaced holds stay in Orders but are kept out of every
        // figure.
        if (order.PreparedBeforePlaced()) {
            ++day.PreparedBeforePlaced;
            continue;
        }
        all.push_back(order.Seconds);
        // Hour index from the day start by integer division, clamped at 0 for orders placed
        // earlier. Example: 2 h 59 min after the start gives hour 2.
        const int hour = int(std::max<qint64>(0, (placed - start) / 3600));
        byHour[hour].push_back(order.Seconds);
    }
    // The stable sort keeps the statement's invoice-number order among orders placed in the same
    // second.
    std::stable_sort(byTime.begin(), byTime.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    day.Orders.reserve(orders.size());
    // Orders are moved out by position, leaving the input vector's elements moved-from.
    for (const auto &[placed, i] : byTime)
        day.Orders.push_back(std::move(orders[i]));
    day.Overall = ComputeServiceFigures(std::move(all));
    // std::map iterates hours in ascending order, so Hours come out in time order and hold only
    // hours with counted orders.
    for (auto &[hour, seconds] : byHour)
        day.Hours.push_back(TServiceHour {dayStart.addSecs(qint64(hour) * 3600), hour,
                                          ComputeServiceFigures(std::move(seconds))});
    return day;
}

QStringList TSpeedOfService::Statement(const TServiceFilter &filter)
{
    // Rows must have OrderNum above 0, Status 0, Prepared 1 and a cooked time, inside the
    // half-open window [DayStart, DayEnd). IsNull gives TillID 0 when no shift row matches.
    QStringList sql {
        QStringLiteral("SELECT Invoices.InvoiceNum, Invoices.OrderNum,"),
        QStringLiteral("Invoices.[Date] AS Ordered, Invoices.TimeStampCooked AS Cooked,"),
        QStringLiteral("IsNull(Tillpost.TillID,0) AS TillID"),
        QStringLiteral("FROM Invoices"),
        QStringLiteral("LEFT OUTER JOIN Tillpost ON Invoices.ShiftNum = Tillpost.ShiftNum"),
        QStringLiteral("WHERE Invoices.[Date] >= :DayStart AND Invoices.[Date] < :DayEnd"),
        QStringLiteral("AND Invoices.OrderNum > 0"),
        QStringLiteral("AND Invoices.Status = 0"),
        QStringLiteral("AND Invoices.Prepared = 1"),
        QStringLiteral("AND Invoices.TimeStampCooked IS NOT NULL"),
    };
    // The till alternatives are joined with OR. Load returns before building the statement when
    // the enabled filter holds neither numbers nor "0", so in Load this list is never empty.
    if (filter.TillFilterEnabled) {
        // As the order poll filters: the shift was opened on a chosen till since the day
        // before (or, with "0" chosen, the order belongs to no shift).
        const TTills tills = TillsOf(filter);
        QStringList alternatives;
        if (!tills.Numbers.isEmpty())
            alternatives << QStringLiteral("Invoices.ShiftNum IN (SELECT ShiftNum FROM Tillpost "
                                           "WHERE [Date] >= :ShiftsFrom AND TillID IN (")
                    + Placeholders(QStringLiteral("Till"), tills.Numbers.size())
                    + QStringLiteral("))");
        if (tills.Unassigned)
            alternatives << QStringLiteral("Invoices.ShiftNum = 0");
        sql << QStringLiteral("AND (") + alternatives.join(QStringLiteral(" OR "))
                + QStringLiteral(")");
    }
    // At least one line this kitchen shows, as the order poll picks the lines.
    sql << QStringLiteral("AND EXISTS (SELECT 1 FROM LineItem")
        << QStringLiteral("\tWHERE LineItem.InvoiceNum = Invoices.InvoiceNum")
        << QStringLiteral("\tAND LineItem.Code IN (SELECT Prices.Code FROM Prices")
        << QStringLiteral("\t\tLEFT JOIN PricesLinkPrinters ON Prices.Recipe = "
                          "PricesLinkPrinters.fkPricesID")
        << QStringLiteral("\t\tLEFT JOIN Printers ON Printers.PrintersID = "
                          "PricesLinkPrinters.fkPrintersID")
        << QStringLiteral("\t\tWHERE (Printers.Category = 1 OR Prices.BKPrint <> '')");
    // The report group narrows the kitchen-line subquery only when positive; Load binds
    // :ReportGroupID under the same condition.
    if (filter.ReportGroupID > 0)
        sql << QStringLiteral("\t\tAND Prices.fkReportGroupID = :ReportGroupID");
    sql << QStringLiteral("\t)");
    // The printer filter is a second condition on the same line, so a single line must pass both
    // the kitchen check and the printer check.
    if (filter.PrinterFilterEnabled)
        sql << QStringLiteral("\tAND LineItem.Code IN (SELECT Prices.Code FROM Prices")
            << QStringLiteral("\t\tJOIN PricesLinkPrinters ON Prices.Recipe = "
                              "PricesLinkPrinters.fkPricesID")
            << QStringLiteral("\t\tWHERE PricesLinkPrinters.fkPrintersID IN (")
                + Placeholders(QStringLiteral("Printer"), filter.PrinterFilterIDs.size())
                + QStringLiteral("))");
    // This closes the EXISTS. Ordering by date, then invoice number, sets the tie order that
    // SummariseServiceDay keeps.
    sql << QStringLiteral(")") << QStringLiteral("ORDER BY Invoices.[Date], Invoices.InvoiceNum");
    return sql;
}

TServiceDay TSpeedOfService::Load(const TServiceFilter &filter, QTime dayStart,
                                  const QDateTime &moment)
{
    // The count is reset on each call: 0 on an early return, 1 when no orders are found, otherwise
    // up to 3. The station query counts even when its table is missing.
    m_lastStatements = 0;
    const QDateTime start = BusinessDayStart(dayStart, moment);
    const QDateTime end = BusinessDayEnd(dayStart, moment);
    const TTills tills = TillsOf(filter);
    // A filter that chooses nothing passes nothing; an empty IN list is not valid SQL.
    if ((filter.TillFilterEnabled && tills.Numbers.isEmpty() && !tills.Unassigned)
        || (filter.PrinterFilterEnabled && filter.PrinterFilterIDs.isEmpty()))
        return SummariseServiceDay(start, {});

    QVariantMap params {{QStringLiteral("DayStart"), start}, {QStringLiteral("DayEnd"), end}};
    if (filter.TillFilterEnabled && !tills.Numbers.isEmpty()) {
        // Shifts are looked up from midnight of the calendar day before the business day starts.
        params.insert(QStringLiteral("ShiftsFrom"),
                      QDateTime(start.date().addDays(-1), QTime(0, 0)));
        for (qsizetype i = 0; i < tills.Numbers.size(); ++i)
            params.insert(QStringLiteral("Till%1").arg(i), tills.Numbers[i]);
    }
    if (filter.PrinterFilterEnabled)
        for (qsizetype i = 0; i < filter.PrinterFilterIDs.size(); ++i)
            params.insert(QStringLiteral("Printer%1").arg(i), filter.PrinterFilterIDs[i]);
    if (filter.ReportGroupID > 0)
        params.insert(QStringLiteral("ReportGroupID"), filter.ReportGroupID);

    platform::SqlQuery query(m_connection);
    query.SetSQL(Statement(filter));
    query.SetParams(params);
    ++m_lastStatements;
    query.Open();
    std::vector<TServiceOrder> orders;
    orders.reserve(size_t(query.RecordCount()));
    for (; !query.Eof(); query.Next()) {
        TServiceOrder order;
        order.InvoiceNum = query.FieldByName(u"InvoiceNum").AsInteger();
        order.OrderNum = query.FieldByName(u"OrderNum").AsInteger();
        order.TillID = query.FieldByName(u"TillID").AsInteger();
        // ParseDbDateTime may give an invalid value; SummariseServiceDay marks such orders
        // Unreadable instead of dropping them.
        order.Ordered = platform::ParseDbDateTime(query.FieldByName(u"Ordered").Value());
        order.Cooked = platform::ParseDbDateTime(query.FieldByName(u"Cooked").Value());
        orders.push_back(order);
    }
    TServiceDay day = SummariseServiceDay(start, std::move(orders));
    // With no orders there is no invoice range, so the station and cook queries are skipped.
    if (day.Orders.empty())
        return day;
    // The day's orders by number range; rows of other orders in it are passed over.
    const auto [first, last] = std::minmax_element(
        day.Orders.begin(), day.Orders.end(),
        [](const TServiceOrder &a, const TServiceOrder &b) { return a.InvoiceNum < b.InvoiceNum; });
    // The range spans the lowest to the highest invoice number of all loaded orders, unreadable
    // ones included. Rows inside it are then matched by exact number.
    const QVariantMap range {{QStringLiteral("FirstInvoice"), first->InvoiceNum},
                             {QStringLiteral("LastInvoice"), last->InvoiceNum}};
    LoadStations(day, range);
    LoadCooks(day, range);
    return day;
}

void TSpeedOfService::LoadStations(TServiceDay &day, const QVariantMap &invoiceRange)
{
    // Invoice number to order in day.Orders. The pointers stay valid because day.Orders is not
    // resized in this method.
    std::map<int, const TServiceOrder *> orders;
    for (const TServiceOrder &order : day.Orders)
        orders.emplace(order.InvoiceNum, &order);

    platform::SqlQuery query(m_connection);
    query.SetSQL({
        QStringLiteral("SELECT KitchenStationDone.InvoiceNum, KitchenStationDone.StationTill,"),
        QStringLiteral("KitchenStationDone.LineItemID, KitchenStationDone.DoneAt,"),
        QStringLiteral("KitchenStationDone.Undone, KitchenStationDone.Recalls,"),
        QStringLiteral("SysData.[Value] AS StationName"),
        QStringLiteral("FROM KitchenStationDone"),
        QStringLiteral("LEFT OUTER JOIN SysData"),
        QStringLiteral(
            "\tON SysData.[Class] = CAST(KitchenStationDone.StationTill AS varchar(10))"),
        QStringLiteral("\tAND SysData.Item = :StationNameItem"),
        QStringLiteral(
            "WHERE KitchenStationDone.InvoiceNum BETWEEN :FirstInvoice AND :LastInvoice"),
        // A line's press counts for its recalls only.
        QStringLiteral("AND (KitchenStationDone.LineItemID = 0 OR KitchenStationDone.Recalls > 0)"),
    });
    QVariantMap params = invoiceRange;
    params.insert(QStringLiteral("StationNameItem"), TGalleyFilters::StationNameItem);
    query.SetParams(params);
    ++m_lastStatements;
    // A database without the station table gives no station rows instead of an error; every other
    // database error is rethrown.
    try {
        query.Open();
    } catch (const platform::DbError &e) {
        if (MissingTable(e, StationTable))
            return;
        throw;
    }

    struct TStation
    {
        TServiceStation Station;
        std::vector<qint64> Seconds;
    };
    std::map<int, TStation> stations;
    for (; !query.Eof(); query.Next()) {
        const auto found = orders.find(query.FieldByName(u"InvoiceNum").AsInteger());
        if (found == orders.end())
            continue;
        const int till = query.FieldByName(u"StationTill").AsInteger();
        TStation &station = stations[till];
        // The first row for a till fixes its name. A blank or missing SysData value falls back to
        // the till number, so till 4 gives "STATION 4".
        if (station.Station.Name.isEmpty()) {
            station.Station.Till = till;
            station.Station.Name = query.FieldByName(u"StationName").AsString().trimmed();
            if (station.Station.Name.isEmpty())
                station.Station.Name = QStringLiteral("STATION %1").arg(till);
        }
        // Recalls from every matched row, undone and per-line rows included, add to both the
        // station and the day.
        const int recalls = query.FieldByName(u"Recalls").AsInteger();
        station.Station.Recalls += recalls;
        day.Recalls += recalls;
        // Only the station's whole part counts as its time; an undone press is not done.
        if (query.FieldByName(u"LineItemID").AsInteger() != 0
            || query.FieldByName(u"Undone").AsBoolean())
            continue;
        const TServiceOrder &order = *found->second;
        const QDateTime done = platform::ParseDbDateTime(query.FieldByName(u"DoneAt").Value());
        if (!done.isValid() || !order.Ordered.isValid())
            continue;
        // A negative difference, where the station finished before the order was placed, is left
        // out of the station's times, though its recalls were already counted.
        const qint64 seconds = WallSeconds(done) - WallSeconds(order.Ordered);
        if (seconds >= 0)
            station.Seconds.push_back(seconds);
    }
    // Stations come out ordered by till number, as std::map iterates.
    for (auto &[till, station] : stations) {
        station.Station.Figures = ComputeServiceFigures(std::move(station.Seconds));
        day.Stations.push_back(std::move(station.Station));
    }
}

void TSpeedOfService::LoadCooks(TServiceDay &day, const QVariantMap &invoiceRange)
{
    // Only orders that entered the overall figures can count for a cook, each with its
    // placed-to-cooked seconds.
    std::map<int, qint64> counted; // InvoiceNum -> Seconds
    for (const TServiceOrder &order : day.Orders)
        if (!order.Unreadable && !order.PreparedBeforePlaced())
            counted.emplace(order.InvoiceNum, order.Seconds);

    platform::SqlQuery query(m_connection);
    query.SetSQL({
        QStringLiteral("SELECT GYStaffLinkInvoices.fkInvoiceNum AS InvoiceNum,"),
        QStringLiteral("GYStaffLinkInvoices.fkEmpNum AS EmpNum, Employee.FirstName,"),
        QStringLiteral("Employee.Lastname"),
        QStringLiteral("FROM GYStaffLinkInvoices"),
        QStringLiteral(
            "LEFT OUTER JOIN Employee ON Employee.EmpNum = GYStaffLinkInvoices.fkEmpNum"),
        QStringLiteral("WHERE GYStaffLinkInvoices.fkInvoiceNum BETWEEN :FirstInvoice AND "
                       ":LastInvoice"),
    });
    query.SetParams(invoiceRange);
    ++m_lastStatements;
    query.Open();

    // Employee numbers compare without regard to case, as the database joins them.
    struct TCook
    {
        TServiceCook Cook;
        std::vector<qint64> Seconds;
    };
    std::map<QString, TCook> cooks;
    std::set<std::pair<QString, int>> links; // an order linked twice counts once
    for (; !query.Eof(); query.Next()) {
        const int invoiceNum = query.FieldByName(u"InvoiceNum").AsInteger();
        const auto found = counted.find(invoiceNum);
        const QString empNum = query.FieldByName(u"EmpNum").AsString().trimmed();
        if (found == counted.end() || empNum.isEmpty())
            continue;
        // The upper-cased key merges employee numbers that differ only in case; the number shown
        // is the first spelling seen.
        const QString key = empNum.toUpper();
        // emplace returns false for a repeated (cook, order) pair, so duplicate link rows do not
        // weight a cook's figures.
        if (!links.emplace(key, invoiceNum).second)
            continue;
        TCook &cook = cooks[key];
        if (cook.Cook.EmpNum.isEmpty()) {
            cook.Cook.EmpNum = empNum;
            // simplified removes the joining space when a name part is empty; a cook with neither
            // part shows the employee number.
            cook.Cook.Name = (query.FieldByName(u"FirstName").AsString() + QLatin1Char(' ')
                              + query.FieldByName(u"Lastname").AsString())
                                 .simplified();
            if (cook.Cook.Name.isEmpty())
                cook.Cook.Name = empNum;
        }
        cook.Seconds.push_back(found->second);
    }
    for (auto &[key, cook] : cooks) {
        cook.Cook.Figures = ComputeServiceFigures(std::move(cook.Seconds));
        day.Cooks.push_back(std::move(cook.Cook));
    }
    // Sorted by name without regard to case; equal names keep the map's upper-cased
    // employee-number order.
    std::stable_sort(day.Cooks.begin(), day.Cooks.end(),
                     [](const TServiceCook &a, const TServiceCook &b) {
                         return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
                     });
}

QString CsvField(const QString &text)
{
    // A field with a comma, a quote, CR or LF is wrapped in quotes with each inner quote doubled.
    // Example: a,b becomes "a,b".
    static const QString special = QStringLiteral(",\"\r\n");
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); }))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString ServiceCsv(const TServiceDay &day)
{
    const QString crlf = QStringLiteral("\r\n");
    // The orders table comes first. Seconds is blank for unreadable orders, and Note gives the
    // reason an order is left out of the figures.
    QString csv = QStringLiteral("InvoiceNum,OrderNum,TillID,Ordered,Prepared,Seconds,Note") + crlf;
    for (const TServiceOrder &order : day.Orders) {
        QString note;
        if (order.Unreadable)
            note = QStringLiteral("time unreadable");
        else if (order.PreparedBeforePlaced())
            note = QStringLiteral("prepared before it was placed");
        const QStringList fields {
            QString::number(order.InvoiceNum),
            QString::number(order.OrderNum),
            QString::number(order.TillID),
            order.Ordered.toString(DateForm),
            order.Cooked.toString(DateForm),
            order.Unreadable ? QString() : QString::number(order.Seconds),
            note,
        };
        csv += CsvRecord(fields);
    }
    // The station and cook tables follow, each after a blank line and only when it has rows.
    if (!day.Stations.empty()) {
        csv += crlf
            + QStringLiteral("Station,Orders,AverageSeconds,MedianSeconds,P90Seconds,Recalls")
            + crlf;
        for (const TServiceStation &station : day.Stations)
            csv += CsvRecord(QStringList {station.Name} + CsvFigures(station.Figures)
                             + QStringList {QString::number(station.Recalls)});
    }
    if (!day.Cooks.empty()) {
        csv += crlf + QStringLiteral("Cook,Orders,AverageSeconds,MedianSeconds,P90Seconds") + crlf;
        for (const TServiceCook &cook : day.Cooks)
            csv += CsvRecord(QStringList {cook.Name} + CsvFigures(cook.Figures));
    }
    return csv;
}

QString ServiceDurationText(double seconds)
{
    // Rounded to whole seconds, with negatives shown as 0. Example: 3725.4 gives 1:02:05, and 65.6
    // gives 1:06 with the minutes unpadded.
    const qint64 total = std::llround(std::max(0.0, seconds));
    const qint64 h = total / 3600, m = total / 60 % 60, s = total % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(h)
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}
