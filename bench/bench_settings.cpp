// What the start-up spends on the shared settings, and the till colours the main window
// loads, on the demo shop's database, with the number of statements each sends.
//
// BM_SettingsLoad: the start-up's steps 6-11 (the settings object on the connection, the
// global settings, the till's settings with its record and printer links, the printer
// list, the global settings again) for till 1, with the shop's settings already saved once
// (108 global and 82 till rows), as on every start but the first.
// BM_PopulateTillColours10: the till colour list of a shop with 10 tills, each with its two
// colours in SysData (one statement for the tills, two per till).
// BM_SettingsWindowOpen: "Application Settings" from the call to the window shown with every
// page filled (the settings read again, the tills, printers and departments), on the demo
// shop grown to 10 tills and 20 printers.
// BM_SettingsApply: one Apply after 10 items were changed (one transaction).
#include "RecordingPrinter.h"
#include "TestDatabase.h"

#include "settings/FMainSettings.h"

#include "suite/clsVelaSettings.h"

#include "framework/clsGenericDB.h"
#include "orders/modGalley.h"
#include "platform/DialogSeam.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

void LoadAsStartupDoes(TVelaSettings &settings, platform::SqlConnection &connection, int till)
{
    settings.SetConnection(&connection);
    settings.Global().Populate();
    settings.SetTill(till);
    settings.Local().Populate(settings.Till());
    settings.Printers().LoadAll();
    settings.Global().Populate();
}

void BM_SettingsLoad(benchmark::State &state)
{
    testsupport::TestDatabase db(true);
    {
        TVelaSettings first;
        LoadAsStartupDoes(first, db.Connection(), 1);
        first.Global().Update();
        first.Local().Update();
    }
    if (db.Count("SysData") != 108 + 82)
        throw std::runtime_error("the demo shop's settings were not saved");

    qint64 statements = 0;
    for (auto _ : state) {
        const qint64 before = db.Connection().StatementCount();
        TVelaSettings settings;
        LoadAsStartupDoes(settings, db.Connection(), 1);
        statements += db.Connection().StatementCount() - before;
        benchmark::DoNotOptimize(settings.Local().TillPrinters().Count());
    }
    state.counters["statements"]
        = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SettingsLoad)->Unit(benchmark::kMillisecond);

void BM_PopulateTillColours10(benchmark::State &state)
{
    testsupport::TestDatabase db(true);
    for (int till = 4; till <= 10; ++till)
        db.Exec(QStringLiteral("INSERT INTO Tills (TillID, [Computer Name]) VALUES (%1, 'TILL%1')")
                    .arg(till));
    for (int till = 1; till <= 10; ++till)
        db.Exec(QStringLiteral("INSERT INTO SysData VALUES ('%1', 'GY TEXT COLOUR', '%2', ''), "
                               "('%1', 'GY BACK COLOUR', '%3', '')")
                    .arg(till)
                    .arg(0xFFFFFF - till)
                    .arg(0x101010 * till));
    if (db.Count("Tills") != 10)
        throw std::runtime_error("the shop should have 10 tills");
    TGenericDB runner(&db.Connection());

    qint64 statements = 0;
    for (auto _ : state) {
        const qint64 before = db.Connection().StatementCount();
        TTillColours colours(&runner);
        colours.PopulateTillColours();
        statements += db.Connection().StatementCount() - before;
        benchmark::DoNotOptimize(colours.Count());
    }
    state.counters["statements"]
        = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PopulateTillColours10)->Unit(benchmark::kMillisecond);

// The demo shop with 10 tills and 20 printers, its settings saved once, and the settings
// loaded for till 1 as the start-up leaves them.
struct SettingsShop
{
    SettingsShop()
        : db(true)
    {
        for (int till = 4; till <= 10; ++till)
            db.Exec(
                QStringLiteral("INSERT INTO Tills (TillID, [Computer Name]) VALUES (%1, 'TILL%1')")
                    .arg(till));
        for (int printer = db.Count("Printers") + 1; printer <= 20; ++printer)
            db.Exec(QStringLiteral("INSERT INTO Printers (Name, Category) VALUES ('Printer %1', 1)")
                        .arg(printer));
        if (db.Count("Tills") != 10 || db.Count("Printers") != 20)
            throw std::runtime_error("the shop should have 10 tills and 20 printers");
        LoadAsStartupDoes(settings, db.Connection(), 1);
        settings.Global().Update();
        settings.Local().Update();
        platform::SetPrinterSystem(std::make_shared<platform::RecordingPrinters>(
            QStringList {QStringLiteral("Label Printer"), QStringLiteral("Report Printer")}));
    }
    ~SettingsShop() { platform::SetPrinterSystem(nullptr); }

    testsupport::TestDatabase db;
    TVelaSettings settings;
};

void BM_SettingsWindowOpen(benchmark::State &state)
{
    SettingsShop shop;
    TfrmSettings window(shop.settings, &shop.db.Connection());
    platform::ScriptedResponder dialogs;
    dialogs.SetHandler([&](const platform::DialogRequest &) -> platform::DialogAnswer {
        window.show();
        QCoreApplication::processEvents();
        return platform::mrOk;
    });
    qint64 statements = 0;
    for (auto _ : state) {
        const qint64 before = shop.db.Connection().StatementCount();
        window.Execute();
        statements += shop.db.Connection().StatementCount() - before;
    }
    if (dialogs.RequestsOfKind(QStringLiteral("Settings")).size() != dialogs.Requests().size())
        throw std::runtime_error("the window showed a message while opening");
    state.counters["statements"]
        = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SettingsWindowOpen)->Unit(benchmark::kMillisecond);

void BM_SettingsApply(benchmark::State &state)
{
    SettingsShop shop;
    TfrmSettings window(shop.settings, &shop.db.Connection());
    platform::ScriptedResponder dialogs;
    qint64 statements = 0;
    int round = 0;
    dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
        if (r.Kind != QLatin1String("Settings"))
            return platform::mrOk;
        for (auto _ : state) {
            state.PauseTiming();
            ++round;
            for (QCheckBox *box :
                 {window.chkPersistUser, window.chkWaiterDetails, window.chkLogTimes,
                  window.chkKeepListOpen, window.chkSlipReports, window.chkPrintSurvey})
                box->setChecked(!box->isChecked());
            window.spinCloseDelay->setValue(round % 10);
            window.spinCopies->setValue(round % 20);
            window.txtLabelMargin->setText(QString::number(round));
            window.txtPhoneExtension->setText(QString::number(round));
            const qint64 before = shop.db.Connection().StatementCount();
            state.ResumeTiming();
            window.btnApply->click();
            statements += shop.db.Connection().StatementCount() - before;
        }
        return platform::mrOk;
    });
    window.Execute();
    if (window.btnApply->isEnabled() || !dialogs.RequestsOfKind(QStringLiteral("MsgDlg")).isEmpty()
        || !dialogs.RequestsOfKind(QStringLiteral("ReportWindow")).isEmpty())
        throw std::runtime_error("an Apply did not save");
    state.counters["statements"]
        = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SettingsApply)->Unit(benchmark::kMillisecond);

} // namespace
