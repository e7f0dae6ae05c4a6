// The all-day count and the late headers on a busy board: 600 waiting orders of 3 to 8
// line items (a modifier on every third line, several sizes) on an 8-column, 40-row grid.
// BM_AllDay600: one count, as after every poll and every Done while the panel is shown.
// BM_LateTick600: one second of the view timer with the late thresholds on, the clock
// moving a minute per tick so headers keep crossing them (arg 0: thresholds off).
#include "kitchen/clsAllDay.h"
#include "kitchen/clsOrderManager.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace {

void Fill(TOrderManager &manager, const QDateTime &now)
{
    const QString sizes[] = {QString(), QStringLiteral("SMALL"), QStringLiteral("LARGE")};
    for (int n = 1; n <= 600; ++n) {
        TDisplayInvoice *order = manager.AddDisplayInvoice();
        order->SetInvoiceNum(100000 + n);
        order->SetOrderNum(n);
        order->SetTillID(1 + n % 4);
        order->SetTextColour(clYellow);
        order->SetBackColour(clBlack);
        order->SetDate(now.addSecs(-n * 3));
        for (int i = 0; i < 3 + n % 6; ++i) {
            TLineitemItem *item = order->Lineitems()->Add();
            item->SetQuantity(1 + i % 3);
            if (i % 3 == 2) {
                item->SetItemDesc(QStringLiteral("NO ONIONS"));
            } else {
                item->SetSize(sizes[(n + i) % 3]);
                item->SetItemDesc(QStringLiteral("Burger %1").arg((n * 7 + i) % 40));
            }
        }
        manager.InvoiceAdded();
    }
}

void BM_AllDay600(benchmark::State &state)
{
    TOrderManager manager;
    Fill(manager, QDateTime::currentDateTime());
    size_t lines = 0;
    for (auto _ : state) {
        const std::vector<TAllDayLine> counts = CountAllDay(manager);
        lines = counts.size();
        benchmark::DoNotOptimize(counts.data());
    }
    state.counters["items"] = double(lines);
}
BENCHMARK(BM_AllDay600)->Unit(benchmark::kMicrosecond);

void BM_LateTick600(benchmark::State &state)
{
    TStringAlignGrid grid(8, 40);
    TOrderManager manager;
    manager.SetStringGrid(&grid);
    manager.SetAutoExpand(true);
    QDateTime now = QDateTime::currentDateTime();
    manager.SetClock([&now] { return now; });
    Fill(manager, now);
    if (state.range(0) != 0)
        manager.SetLate({10, 20, RGBColor(255, 165, 0), clRed});
    manager.DisplayFrom(-1);
    for (auto _ : state) {
        now = now.addSecs(60);
        manager.SetBlinkOn(!manager.BlinkOn());
        benchmark::DoNotOptimize(manager.RefreshAges());
    }
    state.counters["displayed"] = manager.Displayed().Count();
}
BENCHMARK(BM_LateTick600)->ArgName("late")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
