#include "clsSpeedOfService.h"

#include "staff/modStaff.h"

#include "platform/SqlQuery.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace {

// The till numbers of the filter as integers (stored text never reaches the statement),
// and whether orders of no till shift pass too.
struct TTills
{
    QList<int> Numbers;
    bool Unassigned = false;
};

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

QString Placeholders(const QString &prefix, qsizetype count)
{
    QStringList names;
    for (qsizetype i = 0; i < count; ++i)
        names << QStringLiteral(":%1%2").arg(prefix).arg(i);
    return names.join(QStringLiteral(", "));
}

const QString DateForm = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Seconds on the wall clock, as the tills and the server write their times: no time-zone
// conversion per value (that costs microseconds each, and a day holds thousands).
qint64 WallSeconds(const QDateTime &when)
{
    return when.date().toJulianDay() * 86400 + when.time().msecsSinceStartOfDay() / 1000;
}

} // namespace

qint64 NearestRankPercentile(const std::vector<qint64> &sorted, int percent)
{
    if (sorted.empty())
        return 0;
    const auto n = qint64(sorted.size());
    // ceil(percent * n / 100) in integers, so 90% of 10 is rank 9 exactly.
    qint64 rank = (qint64(percent) * n + 99) / 100;
    rank = std::clamp<qint64>(rank, 1, n);
    return sorted[size_t(rank - 1)];
}

TServiceFigures ComputeServiceFigures(std::vector<qint64> seconds)
{
    TServiceFigures figures;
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
    day.DayEnd = QDateTime(dayStart.date().addDays(1), dayStart.time());
    const qint64 start = WallSeconds(dayStart);
    std::vector<qint64> all;
    std::map<int, std::vector<qint64>> byHour;
    std::vector<std::pair<qint64, size_t>> byTime; // wall seconds placed, position
    byTime.reserve(orders.size());
    for (size_t i = 0; i < orders.size(); ++i) {
        TServiceOrder &order = orders[i];
        order.Unreadable = !order.Ordered.isValid() || !order.Cooked.isValid();
        const qint64 placed = order.Unreadable ? 0 : WallSeconds(order.Ordered);
        byTime.emplace_back(placed, i);
        order.Seconds = order.Unreadable ? 0 : WallSeconds(order.Cooked) - placed;
        if (order.Unreadable) {
            ++day.Unreadable;
            continue;
        }
        if (order.PreparedBeforePlaced()) {
            ++day.PreparedBeforePlaced;
            continue;
        }
        all.push_back(order.Seconds);
        const int hour = int(std::max<qint64>(0, (placed - start) / 3600));
        byHour[hour].push_back(order.Seconds);
    }
    std::stable_sort(byTime.begin(), byTime.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    day.Orders.reserve(orders.size());
    for (const auto &[placed, i] : byTime)
        day.Orders.push_back(std::move(orders[i]));
    day.Overall = ComputeServiceFigures(std::move(all));
    for (auto &[hour, seconds] : byHour)
        day.Hours.push_back(TServiceHour {dayStart.addSecs(qint64(hour) * 3600), hour,
                                          ComputeServiceFigures(std::move(seconds))});
    return day;
}

QStringList TSpeedOfService::Statement(const TServiceFilter &filter)
{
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
    if (filter.ReportGroupID > 0)
        sql << QStringLiteral("\t\tAND Prices.fkReportGroupID = :ReportGroupID");
    sql << QStringLiteral("\t)");
    if (filter.PrinterFilterEnabled)
        sql << QStringLiteral("\tAND LineItem.Code IN (SELECT Prices.Code FROM Prices")
            << QStringLiteral("\t\tJOIN PricesLinkPrinters ON Prices.Recipe = "
                              "PricesLinkPrinters.fkPricesID")
            << QStringLiteral("\t\tWHERE PricesLinkPrinters.fkPrintersID IN (")
                + Placeholders(QStringLiteral("Printer"), filter.PrinterFilterIDs.size())
                + QStringLiteral("))");
    sql << QStringLiteral(")") << QStringLiteral("ORDER BY Invoices.[Date], Invoices.InvoiceNum");
    return sql;
}

TServiceDay TSpeedOfService::Load(const TServiceFilter &filter, QTime dayStart,
                                  const QDateTime &moment)
{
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
        order.Ordered = platform::ParseDbDateTime(query.FieldByName(u"Ordered").Value());
        order.Cooked = platform::ParseDbDateTime(query.FieldByName(u"Cooked").Value());
        orders.push_back(order);
    }
    return SummariseServiceDay(start, std::move(orders));
}

QString CsvField(const QString &text)
{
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
        QStringList quoted;
        for (const QString &field : fields)
            quoted << CsvField(field);
        csv += quoted.join(QLatin1Char(',')) + crlf;
    }
    return csv;
}

QString ServiceDurationText(double seconds)
{
    const qint64 total = std::llround(std::max(0.0, seconds));
    const qint64 h = total / 3600, m = total / 60 % 60, s = total % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(h)
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}
