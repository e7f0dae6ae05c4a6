// Identification: from a password the dialog accepted to the employee number
// (TApp.FindEmployeeByPassword), with 200 employees; and the whole PromptForEmployee with
// the password dialog answered by a script (the dialog is built, never shown).
#include "TestDatabase.h"

#include "identify/clsApp.h"

#include "platform/DialogSeam.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kIdentifyEmployees = 200;

testsupport::TestDatabase &IdentifyDatabase()
{
    // Built on the first call and never deleted, so both arguments of the benchmark share one set
    // of employees, where employee e has number e and password PWe.
    static testsupport::TestDatabase *db = [] {
        auto *d = new testsupport::TestDatabase();
        d->Exec("BEGIN");
        d->Exec("INSERT INTO EmpCat (Category, Descriptn) VALUES ('STAFF', 'Staff')");
        for (int e = 1; e <= kIdentifyEmployees; ++e)
            d->Exec(QString("INSERT INTO Employee (EmpNum, Category, Active, FirstName, Lastname, "
                            "[Password], InvoicePassword, DatePasswordChanged) VALUES ('%1', "
                            "'STAFF', 1, 'First%1', 'Last%1', 'PW%1', 'INV%1', "
                            "'2026-06-01 00:00:00.000')")
                        .arg(e));
        d->Exec("COMMIT");
        return d;
    }();
    return *db;
}

void BM_IdentifyByPassword(benchmark::State &state)
{
    const bool wholePrompt = state.range(0) != 0;
    TApp app(&IdentifyDatabase().Connection());
    int e = 0;
    QString typed;
    platform::ScriptedResponder dialogs;
    // Every dialog the prompt raises is answered OK with the current typed text, which the loop
    // sets before each prompt.
    dialogs.SetHandler([&](const platform::DialogRequest &) -> platform::DialogAnswer {
        return {platform::mrOk, typed};
    });
    for (auto _ : state) {
        // Cycles through 1..200 and wraps after 200, because 200 % 200 + 1 = 1.
        e = e % kIdentifyEmployees + 1;
        const QString expected = QString::number(e);
        QString empNum;
        if (wholePrompt) {
            typed = QStringLiteral("PW%1").arg(e);
            empNum = app.PromptForEmployee(QStringLiteral("To assign this invoice"), false);
        } else {
            QString password = QStringLiteral("PW%1").arg(e);
            QString category;
            app.FindEmployeeByPassword(password, category, empNum, false);
        }
        // Each iteration's result is checked, and a mismatch stops the run with an error instead
        // of timing a wrong lookup.
        if (empNum != expected) {
            state.SkipWithError("the wrong employee was identified");
            break;
        }
        dialogs.Clear();
    }
}
// Arg 0 times the lookup alone, and arg 1 times the whole prompt with its scripted dialog.
BENCHMARK(BM_IdentifyByPassword)->ArgName("prompt")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
