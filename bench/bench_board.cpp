// The guest board and the kitchen overview.
//
// BM_BoardSnapshot600: the JSON of a snapshot of 600 orders (the kitchen's view: each order
// with 2 to 5 item lines, a third of them ready) as /api/orders serves it. Counter: bytes.
// BM_BoardSnapshot600/1: the guest board's numbers only (/0 is the kitchen's view).
// BM_BoardRead600: reading that snapshot from a SQLite file of 600 live orders (2 to 5
// kitchen lines each, some with a drink): /0 every order (two statements), /1 through a till's
// printer filter (its settings and the items' printers: four).
#include "board/clsBoardSnapshot.h"

#include "BenchOrdersFile.h"
#include "TestDatabase.h"

#include <benchmark/benchmark.h>

namespace {

TBoardSnapshot Snapshot600()
{
    TBoardSnapshot snapshot;
    snapshot.Taken = QDateTime(QDate(2026, 12, 11), QTime(19, 30));
    for (int n = 1; n <= 600; ++n) {
        TBoardOrder order;
        order.InvoiceNum = 50000 + n;
        order.OrderNum = n;
        order.TillID = 1 + n % 6;
        order.Placed = snapshot.Taken.addSecs(-7200 + n * 11);
        order.Overrung = n % 97 == 0;
        for (int l = 0; l < 2 + n % 4; ++l)
            order.Items << QStringLiteral("%1 LARGE Product %2").arg(1 + l % 3).arg(n * 7 % 40);
        if (n % 3 == 0) {
            order.Prepared = true;
            order.Cooked = order.Placed.addSecs(600);
            snapshot.Ready.push_back(order);
        } else {
            snapshot.Preparing.push_back(order);
        }
    }
    return snapshot;
}

void BM_BoardSnapshot600(benchmark::State &state)
{
    const TBoardSnapshot snapshot = Snapshot600();
    const TBoardView view = state.range(0) == 0 ? TBoardView::Kitchen : TBoardView::Guest;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray json = BoardJson(snapshot, view);
        bytes = json.size();
        benchmark::DoNotOptimize(json.constData());
    }
    state.counters["bytes"] = double(bytes);
    state.SetLabel(view == TBoardView::Kitchen ? "kitchen" : "guest");
}
BENCHMARK(BM_BoardSnapshot600)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BoardRead600(benchmark::State &state)
{
    testsupport::TestDatabase db;
    const QDateTime now = QDateTime::currentDateTime();
    {
        BenchOrdersFile out(db.File());
        out.AddKitchenProducts();
        const int shift = out.AddShifts(4, 0, now);
        for (int n = 1; n <= 600; ++n) {
            const QByteArray date = BenchOrdersFile::Text(now.addSecs(-7200 + n * 11));
            out.AddInvoice(n, n, n % 3 == 0, shift - n % 4, date, 0);
            const int kitchenLines = 2 + n % 4;
            for (int l = 1; l <= kitchenLines + (n % 3 == 0 ? 1 : 0); ++l)
                out.AddLine(n, l, l > kitchenLines ? 33 + n % 8 : (n * 7 + l * 3) % 32 + 1, date);
        }
        out.CommitAndAnalyze();
    }
    db.Exec("INSERT INTO SysData ([Class], Item, [Value]) VALUES ('3', 'GY PRINTERFILTER', '1'), "
            "('3', 'GY PRINTERFILTER IDS', '1')");
    TBoardReader reader(&db.Connection());
    size_t orders = 0;
    for (auto _ : state) {
        TBoardOptions options;
        if (state.range(0) == 1)
            ReadTillFilters(&db.Connection(), 3, options);
        const TBoardSnapshot snapshot = reader.Read(options);
        orders = snapshot.Preparing.size() + snapshot.Ready.size();
    }
    state.counters["orders"] = double(orders);
    state.SetLabel(state.range(0) == 1 ? "printer filter" : "every order");
}
BENCHMARK(BM_BoardRead600)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
