// The speed-of-service figures as the window reads them: one statement for the business
// day's prepared orders of the monitor's filters, one for their stations' presses and one
// for their cooks, then count, average, median and 90th percentile overall, per hour, per
// station and per cook.
//
// The file holds 30 days of history (1,000 prepared orders a day) and a day of 2,000
// prepared orders from 05:00 to 22:59 on 6 tills, each with 2 to 5 kitchen lines (every third
// order also has a bar line), done 3 to 25 minutes after it was placed. Every order has the
// press of each of 2 stations (every 20th one recalled once) and one of 8 cooks.
//
// BM_SpeedOfService/0: no filter. /1: the till filter (3 of the 6 tills) and the printer
// filter (the kitchen printer), as a monitor that serves part of a shop has them.
// Counter: orders, the orders counted.
#include "BenchOrdersFile.h"
#include "TestDatabase.h"

#include "kitchen/clsSpeedOfService.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kTills = 6;
constexpr int kDayOrders = 2000;
constexpr int kHistoryDays = 30;
constexpr int kHistoryPerDay = 1000;
const QTime kDayStart(5, 0);

struct ServiceDatabase
{
    testsupport::TestDatabase db;
    // Late in the business day, so the whole day has been served.
    QDateTime now = QDateTime(QDate::currentDate(), QTime(23, 30));

    ServiceDatabase()
    {
        BenchOrdersFile out(db.File());
        out.AddKitchenProducts();
        const int lastShift = out.AddShifts(kTills, kHistoryDays + 1, now);

        // 18 hours of service a day, from "DAY START".
        const qint64 span = 18LL * 3600;
        int n = 0;
        for (int day = kHistoryDays; day >= 0; --day) {
            const int orders = day == 0 ? kDayOrders : kHistoryPerDay;
            const QDateTime open(now.date().addDays(-day), kDayStart);
            for (int i = 0; i < orders; ++i) {
                ++n;
                const QByteArray date = BenchOrdersFile::Text(open.addSecs(i * span / orders));
                out.AddInvoice(n, n % 100 + 1, true, lastShift - day * kTills - (n % kTills), date,
                               0);
                const int kitchenLines = 2 + n % 4;
                const int lines = kitchenLines + (n % 3 == 0 ? 1 : 0);
                for (int l = 1; l <= lines; ++l)
                    out.AddLine(n, l, l > kitchenLines ? 33 + n % 8 : (n * 7 + l * 3) % 32 + 1,
                                date);
            }
        }
        out.Exec("UPDATE Invoices SET TimeStampCooked = strftime('%Y-%m-%d %H:%M:%f', [Date], "
                 "'+' || (180 + InvoiceNum * 37 % 1320) || ' seconds')");
        out.Exec("INSERT INTO KitchenStationDone (InvoiceNum, StationTill, LineItemID, DoneAt, "
                 "Undone, Recalls) SELECT InvoiceNum, Till, 0, strftime('%Y-%m-%d %H:%M:%f', "
                 "[Date], '+' || (120 + InvoiceNum * 13 % 900) || ' seconds'), 0, "
                 "InvoiceNum % 20 = 0 FROM Invoices, (SELECT 11 AS Till UNION ALL SELECT 12)");
        out.Exec("INSERT INTO GYStaffLinkInvoices (fkEmpNum, fkInvoiceNum) "
                 "SELECT 'E' || (InvoiceNum % 8 + 1), InvoiceNum FROM Invoices");
        out.CommitAndAnalyze();
    }
};

ServiceDatabase &Database()
{
    static ServiceDatabase db;
    return db;
}

void BM_SpeedOfService(benchmark::State &state)
{
    ServiceDatabase &data = Database();
    TSpeedOfService service(&data.db.Connection());
    TServiceFilter filter;
    if (state.range(0) == 1) {
        filter.TillFilterEnabled = true;
        filter.TillFilterIDs = {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")};
        filter.PrinterFilterEnabled = true;
        filter.PrinterFilterIDs = {1};
    }
    int counted = 0;
    for (auto _ : state) {
        const TServiceDay day = service.Load(filter, kDayStart, data.now);
        counted = day.Overall.Count;
        benchmark::DoNotOptimize(day.Hours.data());
        benchmark::DoNotOptimize(day.Cooks.data());
    }
    if (counted == 0)
        state.SkipWithError("no orders counted");
    state.counters["orders"] = counted;
}
BENCHMARK(BM_SpeedOfService)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
