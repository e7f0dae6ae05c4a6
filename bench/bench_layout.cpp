// The order layout: DisplayFrom of 600 waiting orders of 3 to 8 line items each on an
// 8-column, 40-row grid (what a full screen shows), every order drawn in full. Most orders
// find no room, as on a busy evening; the time is per layout.
//
// BM_Layout600Wrapped: 600 orders of short lines at 10 points (the default size), 100 of
// them carrying a modifier of 120 to 300 characters, wrapped at an eighth of a 1920-pixel
// screen in the board's bold face, measured as the window measures it. Lines are measured again
// only when the width changes: the steady state repeats the layout at one width;
// BM_Layout600WrappedNewWidth changes the width before every layout (a resize or the all-day
// panel), so every line is measured again.
#include "kitchen/clsOrderManager.h"
#include "kitchen/modMonitorKeys.h"

#include <QFont>

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace {

// The board of the layout benchmarks: 8 columns of 40 rows, sizes shown, every order
// expanded.
struct Board
{
    TStringAlignGrid grid {8, 40};
    TOrderManager manager;
    Board()
    {
        manager.SetStringGrid(&grid);
        manager.SetDisplaySize(true);
        manager.SetAutoExpand(true);
    }
};

// 600 waiting orders of 3 to 8 lines described as item (with their number); wrapped of them
// (spread evenly) carry a long modifier.
void AddOrders(TOrderManager &manager, int wrapped,
               const QString &item = QStringLiteral("Cheese burger %1"))
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString modifier = QStringLiteral(
        "NO ONION, NO TOMATO, EXTRA CHEESE ON THE SIDE, NUT ALLERGY: PREPARE ON A CLEAN BOARD, "
        "GLUTEN FREE BUN TOASTED, SAUCE ON THE SIDE, CUT IN HALF, WELL DONE, CUSTOMER IS "
        "WAITING AT THE COUNTER, BRING OUT WITH THE STARTERS OF TABLE TWELVE PLEASE");
    const int every = wrapped > 0 ? 600 / wrapped : 0;
    for (int n = 1; n <= 600; ++n) {
        TDisplayInvoice *order = manager.AddDisplayInvoice();
        order->SetInvoiceNum(100000 + n);
        order->SetOrderNum(n);
        order->SetTillID(1 + n % 4);
        order->SetTextColour(clYellow);
        order->SetBackColour(clBlack);
        order->SetFontSize(10);
        order->SetDate(now.addSecs(-n * 15));
        for (int i = 0; i < 3 + n % 6; ++i) {
            TLineitemItem *line = order->Lineitems()->Add();
            line->SetQuantity(1 + i % 3);
            line->SetSize(QStringLiteral("LARGE"));
            line->SetItemDesc(item.arg(i));
        }
        if (every > 0 && n % every == 0) {
            TLineitemItem *line = order->Lineitems()->Add();
            line->SetQuantity(1);
            line->SetItemDesc(modifier.left(120 + (n * 7) % 181));
        }
        manager.InvoiceAdded();
    }
}

constexpr int kColWidth = 1920 / 8 - 3; // as ComputeGridGeometry gives it

void BM_Layout600Wrapped(benchmark::State &state)
{
    Board board;
    TOrderManager &manager = board.manager;
    manager.SetTextWidth(CellTextFits(kColWidth, QFont()));
    AddOrders(manager, 100);
    manager.DisplayFrom(-1); // the first layout at this width measures every line
    for (auto _ : state) {
        manager.DisplayFrom(-1);
        benchmark::DoNotOptimize(manager.Displayed().Count());
    }
    state.counters["displayed"] = manager.Displayed().Count();
    int wrapped = 0; // orders with more rows than lines
    for (int i = 0; i < manager.Count(); ++i) {
        const TDisplayInvoice *order = manager.Items(i);
        wrapped += order->Rows() > order->Lineitems()->Count() + 2 ? 1 : 0;
    }
    state.counters["wrapped"] = wrapped;
}
BENCHMARK(BM_Layout600Wrapped)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Layout600WrappedNewWidth(benchmark::State &state)
{
    Board board;
    TOrderManager &manager = board.manager;
    AddOrders(manager, 100);
    int step = 0;
    for (auto _ : state) {
        manager.SetTextWidth(CellTextFits(kColWidth - step++ % 2, QFont()));
        manager.DisplayFrom(-1);
        benchmark::DoNotOptimize(manager.Displayed().Count());
    }
    state.counters["displayed"] = manager.Displayed().Count();
}
BENCHMARK(BM_Layout600WrappedNewWidth)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Layout600(benchmark::State &state)
{
    Board board;
    TOrderManager &manager = board.manager;
    AddOrders(manager, 0, QStringLiteral("Cheese burger with extra bacon %1"));
    for (auto _ : state) {
        manager.DisplayFrom(-1);
        benchmark::DoNotOptimize(manager.Displayed().Count());
    }
    state.counters["displayed"] = manager.Displayed().Count();
}
BENCHMARK(BM_Layout600)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
