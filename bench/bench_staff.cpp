// Identification's attendance lookup: TAttend.LoadAttendanceBy on 200 employees with
// 50,000 clock-ins (250 days each; half of them clocked in today), by employee number
// and by password.
#include "TestDatabase.h"

#include "staff/clsAttend.h"

#include <benchmark/benchmark.h>

namespace {

// Even employees get 250 clock-ins and odd ones 249, since they have no row today.
constexpr int kEmployees = 200;
constexpr int kDays = 250;

const QDateTime &Now()
{
    // A fixed clock keeps the dates the same on every run, and SetClock below hands it to TAttend
    // so its "today" matches the rows.
    static const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));
    return now;
}

testsupport::TestDatabase &Database()
{
    static testsupport::TestDatabase *db = [] {
        auto *d = new testsupport::TestDatabase();
        d->Exec("BEGIN");
        d->Exec("INSERT INTO EmpCat (Category, Descriptn) VALUES ('STAFF', 'Staff')");
        for (int e = 1; e <= kEmployees; ++e) {
            d->Exec(QString("INSERT INTO Employee (EmpNum, Category, Active, FirstName, Lastname, "
                            "[Password], InvoicePassword) VALUES ('%1', 'STAFF', 1, 'First%1', "
                            "'Last%1', 'PW%1', 'INV%1')")
                        .arg(e));
            // Today's row only for even employees: the others fall back to the employee.
            for (int day = (e % 2 == 0) ? 0 : 1; day < kDays; ++day) {
                // Clock-in at hour 8 + e%3 and minute e%60: e = 61 gives 09:01, and clock-out is 8
                // hours later.
                const QDateTime in(Now().date().addDays(-day), QTime(8 + e % 3, e % 60));
                d->Exec(QString("INSERT INTO Attend (EmpNum, InDateTime, OutDateTime, ClockedOut) "
                                "VALUES ('%1', '%2', '%3', 1)")
                            .arg(e)
                            .arg(in.toString("yyyy-MM-dd HH:mm:ss.zzz"),
                                 in.addSecs(8 * 3600).toString("yyyy-MM-dd HH:mm:ss.zzz")));
            }
        }
        d->Exec("COMMIT");
        return d;
    }();
    return *db;
}

void BM_LoadAttendance(benchmark::State &state)
{
    // Arg 0 looks employees up by number, Arg 1 by password.
    const bool byPassword = state.range(0) != 0;
    auto &db = Database();
    TAttend attend;
    attend.SetAdoConnection(&db.Connection());
    attend.SetClock([] { return Now(); });
    int e = 0;
    for (auto _ : state) {
        // Cycles e through 1..200: 0 becomes 1, 200 wraps back to 1.
        e = e % kEmployees + 1;
        const bool found = byPassword
            ? attend.LoadAttendanceBy(QStringLiteral("Password"), QStringLiteral("PW%1").arg(e))
            : attend.LoadAttendanceBy(QStringLiteral("Employee.EmpNum"), QString::number(e));
        // InvoiceLink must be nonzero exactly for even e, the employees with a clock-in dated
        // today.
        if (!found || (e % 2 == 0) != (attend.InvoiceLink != 0))
            state.SkipWithError("wrong employee or attendance loaded");
        benchmark::DoNotOptimize(attend.InvoiceLink);
    }
    state.SetLabel(byPassword ? "by password" : "by employee number");
}
BENCHMARK(BM_LoadAttendance)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
