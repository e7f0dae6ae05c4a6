// The guest board and the kitchen overview.
//
// BM_BoardSnapshot600: the JSON of a snapshot of 600 orders (the kitchen's view: each order
// with 2 to 5 item lines, a third of them ready) as /api/orders serves it. Counter: bytes.
// BM_BoardSnapshot600/1: the guest board's numbers only (/0 is the kitchen's view).
#include "board/clsBoardSnapshot.h"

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

} // namespace
