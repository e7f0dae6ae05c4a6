// The switch to one shop cash-up per day on a year of trading.
//
// BM_RelinkCashups365: 5 tills, one shift each per day for 365 days, an empty CASHPOST:
// the whole relinking (365 cash-ups created, 1825 shifts linked, every cash-up's totals
// summed) with its progress window off screen. Counters: the longest time the progress
// went without a step (from the start to the first step, between steps, and from the last
// step to the commit), in milliseconds, and the statements sent.
// BM_RelinkCashups365Again: the same run on the already linked year (a second run, which
// must change nothing).
#include "TestDatabase.h"

#include "settings/FActivity.h"
#include "settings/modCashupRelink.h"

#include "framework/clsGenericDB.h"
#include "platform/DialogSeam.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Passes everything on to the window and times the steps.
class TimedProgress : public TActivityProgress
{
public:
    explicit TimedProgress(TfrmActivity &window)
        : m_window(window)
    { }
    void SetMin(int value) override { m_window.SetMin(value); }
    void SetMax(int value) override { m_window.SetMax(value); }
    void AdvanceBy(int n) override { m_window.AdvanceBy(n); }
    void SetAutoStep(bool on) override { m_window.SetAutoStep(on); }
    void ShowStep(const QString &text) override
    {
        m_window.ShowStep(text);
        Lap();
    }
    void Start()
    {
        m_clock.start();
        m_last = 0;
    }
    void Lap()
    {
        const qint64 now = m_clock.nsecsElapsed();
        LongestGapNs = std::max(LongestGapNs, now - m_last);
        m_last = now;
    }
    qint64 LongestGapNs = 0;

private:
    TfrmActivity &m_window;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};

void AYearOfShifts(testsupport::TestDatabase &db)
{
    db.Exec("BEGIN");
    const QDate first(2025, 1, 1);
    for (int day = 0; day < 365; ++day)
        for (int till = 1; till <= 5; ++till)
            db.Exec(QStringLiteral("INSERT INTO TILLPOST (TillID, [Date], Cash, Coupons, CrCards, "
                                   "TotSales, Gratuity) VALUES (%1, '%2', %3, 1.5, 20.25, %4, 3)")
                        .arg(till)
                        .arg(first.addDays(day).toString("yyyy-MM-dd")
                             + QStringLiteral(" %1:30:00.000")
                                   .arg(6 + till * 3, 2, 10, QLatin1Char('0')))
                        .arg(100 + day % 17 + till * 0.25)
                        .arg(400 + day % 31));
    db.Exec("COMMIT");
}

void Relink(benchmark::State &state, bool alreadyLinked)
{
    testsupport::TestDatabase db;
    AYearOfShifts(db);
    TGenericDB runner(&db.Connection());
    GenericDB = &runner;
    platform::ScriptedResponder dialogs {platform::DialogAnswer(platform::mrOk)};
    const QDateTime dayStart(QDate(2025, 1, 1), QTime(5, 0));
    if (alreadyLinked) {
        TfrmActivity window;
        TimedProgress progress(window);
        LinkAllTillsToDailyShopCashups(dayStart, progress);
    }

    qint64 longestGapNs = 0;
    qint64 statements = 0;
    for (auto _ : state) {
        if (!alreadyLinked) {
            state.PauseTiming();
            db.Exec("DELETE FROM CASHPOST");
            db.Exec("UPDATE TILLPOST SET FKCASHPOSTID = NULL");
            state.ResumeTiming();
        }
        dialogs.Clear();
        TfrmActivity window;
        TimedProgress progress(window);
        const qint64 before = db.Connection().StatementCount();
        progress.Start();
        const bool ok = LinkAllTillsToDailyShopCashups(dayStart, progress).Updated;
        progress.Lap();
        statements += db.Connection().StatementCount() - before;
        longestGapNs = std::max(longestGapNs, progress.LongestGapNs);
        if (!ok || db.Count("CASHPOST") != 365 || db.Count("TILLPOST", "FKCASHPOSTID IS NULL") != 0)
            throw std::runtime_error("the year was not relinked");
    }
    GenericDB = nullptr;
    state.counters["longest_gap_ms"] = double(longestGapNs) / 1e6;
    state.counters["statements"]
        = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
}

void BM_RelinkCashups365(benchmark::State &state)
{
    Relink(state, false);
}
BENCHMARK(BM_RelinkCashups365)->Unit(benchmark::kMillisecond);

void BM_RelinkCashups365Again(benchmark::State &state)
{
    Relink(state, true);
}
BENCHMARK(BM_RelinkCashups365Again)->Unit(benchmark::kMillisecond);

} // namespace
