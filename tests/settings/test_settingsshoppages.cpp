// "Application Settings" > "&All Computers", offscreen with the real window on a temporary
// database: every shop-wide page against the "GLOBAL" items, the conversions, the report
// groups' percentages, the IP address list, the access check of "Exclude External
// Locations Sales from Cashup" whatever toggles it, the relinking question and the backup
// paths.

#include "RecordingPrinter.h"
#include "SettingsControls.h"

#include "../identify/IdentifyFixture.h" // the employees and the password dialog

#include "settings/FMainSettings.h"
#include "settings/modCashupRelink.h"

#include "controls/ColorBox.h"
#include "controls/NumEditPro.h"
#include "framework/clsGenericDB.h"

#include "platform/DialogSeam.h"
#include "platform/Printer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

using namespace settingstest;
using Items = std::map<QString, QString>; // "GLOBAL" item -> Value

// The shop's settings of a till that has run once (every "GLOBAL" item stored), employees
// for the access check (cook "111" without "CA150", manager "222" with it), App, and the
// window run through the dialog seam.
class SettingsShopPages : public IdentifyFixture
{
protected:
    // Each test starts from the fixture's database and employees. The printer system is swapped
    // for a recorder that lists two printers, and the previous system is kept for TearDown.
    void SetUp() override
    {
        IdentifyFixture::SetUp();
        previousPrinters = platform::SetPrinterSystem(std::make_shared<platform::RecordingPrinters>(
            QStringList {QStringLiteral("Kitchen Label"), QStringLiteral("Office Laser")}));
        // CA150 is added to the act codes and granted to MGR, which is what the manager's toggle
        // of the external-locations box is checked against.
        Db.Exec("INSERT INTO ActCodes (ActCode, Descriptn, LogThis) VALUES ('CA150', "
                "'Exclude external locations', 1)");
        Right("MGR", "CA150");
        VelaSettings->Global().Update();
    }
    void TearDown() override
    {
        // The window is destroyed before the previous printer system is put back.
        window.reset();
        platform::SetPrinterSystem(previousPrinters);
    }

    // Writes the row directly, bypassing VelaSettings. Most tests call Global().Populate()
    // afterwards so the cached items match before the window opens.
    void Store(const QString &item, const QString &value)
    {
        Db.Exec("UPDATE SysData SET Value = '" + value + "' WHERE Class = 'GLOBAL' AND Item = '"
                + item + "'");
    }
    QString Stored(const QString &item)
    {
        return Db
            .Scalar("SELECT Value FROM SysData WHERE Class = 'GLOBAL' AND Item = '" + item + "'")
            .toString();
    }
    // A snapshot of every "GLOBAL" item. Changed compares two snapshots to show exactly which
    // items an Apply wrote.
    Items Rows()
    {
        Items rows;
        platform::SqlQuery q(&Db.Connection());
        q.SetSQL(QStringLiteral("SELECT Item, Value FROM SysData WHERE Class = 'GLOBAL'"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            rows[q.FieldByName(u"Item").AsString()] = q.FieldByName(u"Value").AsString();
        return rows;
    }
    // Makes a fresh window on each call and runs it modally. The dialog seam calls steps when the
    // "Settings" dialog opens and then answers OK. Password prompts get Typed, or Cancel when
    // Typed is null. Any other dialog goes to handler if one is set, else OK.
    void Run(const std::function<void(TfrmSettings &)> &steps)
    {
        window = std::make_unique<TfrmSettings>(*VelaSettings, &Db.Connection());
        // steps is copied because the installed handler outlives this call's reference parameter.
        Dialogs.SetHandler([&, steps](const platform::DialogRequest &r) -> platform::DialogAnswer {
            if (r.Kind == QLatin1String("Settings")) {
                steps(*window);
                return platform::mrOk;
            }
            if (r.Kind == QLatin1String("Password"))
                return Typed.isNull() ? platform::DialogAnswer(platform::mrCancel)
                                      : platform::DialogAnswer(platform::mrOk, Typed);
            if (handler)
                return handler(r);
            return platform::mrOk;
        });
        window->Execute();
    }
    // Looks a control up by object name. A missing one is reported but does not stop the test, and
    // the caller receives null.
    template<class T> T *Control(const char *name)
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Answers dialogs other than "Settings" and "Password". It stays set across Run calls until a
    // test replaces it.
    std::function<platform::DialogAnswer(const platform::DialogRequest &)> handler;
    std::unique_ptr<TfrmSettings> window;
    std::shared_ptr<platform::PrinterSystem> previousPrinters;
};

// Each entry gives a name, control, item, stored text, what the control shows, what is entered and
// what is saved. For example, "06:30" is saved as "06:30:00", "-0.50" as "0.5", and the monitor
// shown as "Secondary" for "1" saves "Tertiary" as "2".
const RoundTrip kShopRoundTrips[] = {
    // "Store Settings"
    {"business name", "txtBusName", "BUS NAME", "Pizza Place", "Pizza Place", "Pasta Place",
     "Pasta Place"},
    {"dialling code", "txtDefaultDialingCode", "DIAL CODE", "021", "021", "011", "011"},
    {"vat rate saved as a float", "numVatRate", "VAT RATE", "14", "14", "15.5", "15.5"},
    {"day start", "dtpDayBeginsAt", "DAY START", "05:00", "05:00", "06:30", "06:30:00"},
    {"oven time", "dtpOvenCookTime", "OVEN TIME", "00:06", "00:06", "00:08", "00:08:00"},
    {"minimum delivery", "numMinDeliveryAmount", "MIN DELIV", "50", "50", "65.5", "65.5"},
    {"square feet rounded", "numSquareFeet", "StoreSquareFeet", "120", "120", "250", "250"},
    {"disable pay", "chkDisablePay1", "DISABLEPAY", "0", "0", "1", "1"},
    {"purchase order city", "txtCity", "CITY", "Cape Town", "Cape Town", "Durban", "Durban"},
    // "Program Settings"
    {"store message", "txtStoreMessage", "STORE MSG", "Thanks", "Thanks", "Enjoy", "Enjoy"},
    {"force password change", "spinForceChangePassword", "GEN FORCE PWD CHANGE", "30", "30", "60",
     "60"},
    {"round to: a minus is dropped", "numRoundDownTo", "ROUNDING", "0.25", "0.25", "-0.50", "0.5"},
    {"franchise printer", "cboFranchisePrintDevice", "FRANCH LPT", "Office Laser", "Office Laser",
     "Kitchen Label", "Kitchen Label"},
    {"hidden customer period", "spinInactive", "CUSTINACT", "360", "360", "180", "180"},
    {"extended kitchen slip", "chkExtendKitchenSlip", "EXTENDKTCHNSLIP", "1", "1", "0", "0"},
    {"classic keys", "chkClassicKeys", "CLASSIC KEYBOARD", "0", "0", "1", "1"},
    {"trading day", "chkUseTradingDay", "USE TRADING DAY", "0", "0", "1", "1"},
    {"separate tills", "chkSeperateTills", "SEP TILLS", "1", "1", "0", "0"},
    {"no lock if drivers uncashed", "chkDriverCashedUp", "NO LOCK IF DRIVERS UNCASHED", "1", "1",
     "0", "0"},
    {"blind cashup", "chkBlindCashup", "BLIND_CASHUP", "0", "0", "1", "1"},
    {"imaging monitor", "cboImagingMonitor", "IMG MONITOR", "1", "Secondary", "Tertiary", "2"},
    {"imaging text colour", "colTextColour", "IMG TXT COLOUR", "255", "255", "65280", "65280"},
    {"rotate delay", "numRotateImageDelay", "IMG ROTATE DELAY", "4", "4", "9", "9"},
    {"invoice total message", "txtImagingMessage", "IMG MESSAGE", "Total", "Total", "Due", "Due"},
    {"grv price update", "chkGRVForcePriceUpdate", "GRV FORCE PRICE UPDATE", "1", "1", "0", "0"},
    {"search crm", "chkSrchCRM", "CUSTSRCHCRM", "1", "1", "0", "0"},
    {"auto backup 1", "chkAutoBackPath1", "AUTOBACUPPATH1", "0", "0", "1", "1"},
    {"pole line", "txtPoleLine1", "POLELINE1", "Welcome", "Welcome", "Next please", "Next please"},
    {"enable picklists", "chkEnablePicklist", "EN PICKLIST", "1", "1", "0", "0"},
    {"update check", "spnUpdateCheck", "CHECKFORUPDATES", "7", "7", "14", "14"},
};

// Each control shows its item; each Apply writes exactly the item changed.
TEST_F(SettingsShopPages, EachControlShowsItsItemAndApplyWritesOnlyThatItem)
{
    // Every item is stored before the window opens, so each control starts on a known value.
    for (const RoundTrip &c : kShopRoundTrips)
        Store(QLatin1String(c.item), QLatin1String(c.stored));
    Run([&](TfrmSettings &w) {
        EXPECT_FALSE(w.HasUnsavedChanges());
        for (const RoundTrip &c : kShopRoundTrips) {
            SCOPED_TRACE(c.name);
            QWidget *control = Control<QWidget>(c.control);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(Shown(control), QLatin1String(c.shown));

            // Snapshot taken per entry. Each Apply commits, so the next entry's snapshot already
            // includes earlier saves and only its own item differs.
            const Items before = Rows();
            Enter(control, QLatin1String(c.entered));
            EXPECT_TRUE(w.btnApply->isEnabled());
            // Apply turns itself off once the write succeeds.
            w.btnApply->click();
            EXPECT_FALSE(w.btnApply->isEnabled());
            const Items expected {{QLatin1String(c.item), QLatin1String(c.saved)}};
            EXPECT_EQ(Changed(before, Rows()), expected);
        }
    });
    // No entry produced a message along the way.
    EXPECT_TRUE(Messages().isEmpty());
}

// "PICKLIST COLUMNS": Code 1, Size 2, Price 16, and 4 always set by a save.
TEST_F(SettingsShopPages, PicklistMaskReadsAndWritesTheThreeBoxes)
{
    struct Case
    {
        const char *name;
        const char *stored;
        bool code, size, price; // shown
        bool newCode, newSize, newPrice; // entered
        const char *saved;
    };
    // The bits are Code 1, Size 2 and Price 16. Entering code and price saves 1 + 16 + 4 = 21.
    // "21" shows code and price, and entering size alone saves 2 + 4 = 6. "19" (16 + 2 + 1) shows
    // all three, and clearing them leaves 4.
    const Case cases[] = {
        {"code and price", "4", false, false, false, true, false, true, "21"},
        {"21 shows code and price", "21", true, false, true, false, true, false, "6"},
        {"all cleared keeps 4", "19", true, true, true, false, false, false, "4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Store(QStringLiteral("PICKLIST COLUMNS"), QLatin1String(c.stored));
        // Reloads the cached items so the new window sees this case's value.
        VelaSettings->Global().Populate();
        Run([&](TfrmSettings &w) {
            EXPECT_EQ(w.chkPLCode->isChecked(), c.code);
            EXPECT_EQ(w.chkPLSize->isChecked(), c.size);
            EXPECT_EQ(w.chkPLPrice->isChecked(), c.price);
            w.chkPLCode->setChecked(c.newCode);
            w.chkPLSize->setChecked(c.newSize);
            w.chkPLPrice->setChecked(c.newPrice);
            w.btnApply->click();
        });
        EXPECT_EQ(Stored(QStringLiteral("PICKLIST COLUMNS")), c.saved);
    }
}

// The stock cost buttons: 0 and 1 check one; any other value checks neither and is kept by
// a save of something else; a click writes the item at once.
TEST_F(SettingsShopPages, StockCostButtonsFollowTheItem)
{
    struct Case
    {
        const char *name;
        const char *stored;
        bool fixed, fifo; // shown
        const char *clicked; // button clicked, or null
        const char *saved;
    };
    // "2" checks neither button and survives a save of another setting. Clicking either button
    // writes 0 or 1.
    const Case cases[] = {
        {"fixed", "0", true, false, nullptr, "0"},
        {"fifo", "1", false, true, "radFixedCost", "0"},
        {"neither is kept", "2", false, false, nullptr, "2"},
        {"neither, then fifo", "2", false, false, "radFifoCost", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Store(QStringLiteral("STOCK COST CALC"), QLatin1String(c.stored));
        VelaSettings->Global().Populate();
        Run([&](TfrmSettings &w) {
            EXPECT_EQ(w.radFixedCost->isChecked(), c.fixed);
            EXPECT_EQ(w.radFifoCost->isChecked(), c.fifo);
            if (c.clicked)
                Control<QRadioButton>(c.clicked)->click();
            // Changes an unrelated setting so Apply has something to write, which shows the stock
            // item is left alone.
            w.chkCustNotes->toggle();
            w.btnApply->click();
        });
        EXPECT_EQ(Stored(QStringLiteral("STOCK COST CALC")), c.saved);
    }
}

// The access check follows the state change: a refusal (no password, or an employee
// without "CA150") puts the box back whether the mouse or Space toggled it, writes nothing
// and leaves Apply off; the manager's toggle is saved.
TEST_F(SettingsShopPages, ExcludeExternalSalesNeedsCA150WhateverTogglesIt)
{
    struct Case
    {
        const char *name;
        const char *password; // null: the password dialog is cancelled
        bool bySpace;
        const char *saved;
    };
    const Case cases[] = {
        {"cancelled, mouse", nullptr, false, "0"}, {"cancelled, Space", nullptr, true, "0"},
        {"cook, mouse", "111", false, "0"},        {"cook, Space", "111", true, "0"},
        {"manager, mouse", "222", false, "1"},     {"manager, Space", "222", true, "1"},
    };
    // Makes the box visible once for all cases. Each case then resets the item to "0".
    Store(QStringLiteral("EXCL_EXTERNAL_VISIBLE"), QStringLiteral("1"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Store(QStringLiteral("EXCL EXT LOC SALES"), QStringLiteral("0"));
        VelaSettings->Global().Populate();
        // A null Typed makes the password dialog cancel.
        Typed = c.password ? QString::fromLatin1(c.password) : QString();
        const bool allowed = QLatin1String(c.saved) == QLatin1String("1");
        Run([&](TfrmSettings &w) {
            // Shown so the mouse click and the Space key actually reach the box.
            w.show();
            QCheckBox *box = w.chkExclExternalLocations;
            ASSERT_FALSE(box->isHidden());
            if (c.bySpace)
                QTest::keyClick(box, Qt::Key_Space);
            else
                QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
            // A refusal puts the box back and leaves Apply off. Only the manager's answer keeps
            // the tick.
            EXPECT_EQ(box->isChecked(), allowed);
            EXPECT_EQ(w.btnApply->isEnabled(), allowed);
            w.btnApply->click();
            w.hide();
        });
        EXPECT_EQ(Stored(QStringLiteral("EXCL EXT LOC SALES")), c.saved);
        // Every case, the manager's included, asked for a password.
        EXPECT_EQ(Dialogs.RequestsOfKind(QStringLiteral("Password")).isEmpty(), false);
        // Cleared so the next case's password request is counted afresh.
        Dialogs.Clear();
    }
}

// Editing "Default" sets the head-office items at once; picking another group only shows
// it; the save writes every group and both items take the boxes' texts.
TEST_F(SettingsShopPages, ReportGroupPercentagesAreKeptPerGroupAndSaved)
{
    // Default (6, 5) and Drinks (3, 2). The window opens on Default.
    Db.Exec("INSERT INTO ReportGroup (ReportGroupID, Description, Royalty, Advertising) VALUES "
            "(1, 'Default', 6, 5), (2, 'Drinks', 3, 2)");
    Run([&](TfrmSettings &w) {
        EXPECT_EQ(w.cboReportGroup->currentText(), "Default");
        EXPECT_EQ(w.numAdvertising->text(), "5");
        EXPECT_EQ(w.numRoyalty->text(), "6");

        // Picking Drinks only shows its values: nothing counts as changed.
        w.cboReportGroup->setCurrentIndex(1);
        EXPECT_EQ(w.numAdvertising->text(), "2");
        EXPECT_EQ(w.numRoyalty->text(), "3");
        EXPECT_FALSE(w.btnApply->isEnabled());

        w.cboReportGroup->setCurrentIndex(0);
        // An edit while Default is shown writes HoAdvert at once, as 7.5, and enables Apply.
        w.numAdvertising->setText(QStringLiteral("7.5"));
        EXPECT_TRUE(w.btnApply->isEnabled());
        EXPECT_EQ(VelaSettings->Global().Setting(TVelaGlobalItem::HoAdvert)->AsFloat(), 7.5);

        w.cboReportGroup->setCurrentIndex(1);
        // Drinks' royalty changes only the group. HoRoyalty keeps Default's 6.
        w.numRoyalty->setText(QStringLiteral("4.25"));
        EXPECT_EQ(VelaSettings->Global().Setting(TVelaGlobalItem::HoRoyalty)->AsFloat(), 6.0);
        w.btnApply->click();
    });
    EXPECT_EQ(Db.Scalar("SELECT Advertising FROM ReportGroup WHERE ReportGroupID = 1").toDouble(),
              7.5);
    EXPECT_EQ(Db.Scalar("SELECT Royalty FROM ReportGroup WHERE ReportGroupID = 1").toDouble(), 6);
    EXPECT_EQ(Db.Scalar("SELECT Advertising FROM ReportGroup WHERE ReportGroupID = 2").toDouble(),
              2);
    EXPECT_EQ(Db.Scalar("SELECT Royalty FROM ReportGroup WHERE ReportGroupID = 2").toDouble(),
              4.25);
    // At save time the boxes show Drinks, so the head-office items take "2" and "4.25" from them,
    // not Default's values.
    EXPECT_EQ(Stored(QStringLiteral("HO ADVERT")), "2");
    EXPECT_EQ(Stored(QStringLiteral("HO ROYALTY")), "4.25");
}

// What the handlers write at once goes back with Revert and with "No" at Close: the next
// Apply of another setting does not store the reverted click.
TEST_F(SettingsShopPages, RevertAndNoUndoTheItemsWrittenAtOnce)
{
    Db.Exec("INSERT INTO ReportGroup (ReportGroupID, Description, Royalty, Advertising) VALUES "
            "(1, 'Default', 6, 5)");
    // Each case clicks something that writes its item at once, then either closes answering No or
    // reverts and applies another setting.
    struct Case
    {
        const char *name;
        std::function<void(TfrmSettings &)> click;
        TVelaGlobalItem item;
        const char *stored; // before and after
        bool closeWithNo; // else Revert, then Apply of another setting
    };
    const Case cases[] = {
        {"blind cashup, reverted", [](TfrmSettings &w) { w.chkBlindCashup->click(); },
         TVelaGlobalItem::BlindCashup, "0", false},
        {"blind cashup, closed with No", [](TfrmSettings &w) { w.chkBlindCashup->click(); },
         TVelaGlobalItem::BlindCashup, "0", true},
        {"stock cost, reverted", [](TfrmSettings &w) { w.radFifoCost->click(); },
         TVelaGlobalItem::StockCostCalc, "0", false},
        {"stock cost, closed with No", [](TfrmSettings &w) { w.radFifoCost->click(); },
         TVelaGlobalItem::StockCostCalc, "0", true},
        {"head-office advertising through Default, reverted",
         [](TfrmSettings &w) { w.numAdvertising->setText(QStringLiteral("7.5")); },
         TVelaGlobalItem::HoAdvert, "5", false},
        {"head-office advertising through Default, closed with No",
         [](TfrmSettings &w) { w.numAdvertising->setText(QStringLiteral("7.5")); },
         TVelaGlobalItem::HoAdvert, "5", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VelaSettings->Global().Populate();
        TSysDataItem *item = VelaSettings->Global().Setting(c.item);
        ASSERT_EQ(item->Value(), c.stored);
        const QString name = item->Item();
        // Answers No only to "Save Changes?", so Close discards the window's edits.
        handler = [](const platform::DialogRequest &r) {
            return platform::DialogAnswer(
                r.Text == QLatin1String("Save Changes?") ? platform::mrNo : platform::mrOk);
        };
        Run([&](TfrmSettings &w) {
            c.click(w);
            ASSERT_TRUE(w.btnApply->isEnabled());
            if (c.closeWithNo) {
                w.btnClose->click();
                return;
            }
            // Revert must restore all three controls whichever case made the click.
            w.btnRevert->click();
            EXPECT_FALSE(w.chkBlindCashup->isChecked());
            EXPECT_TRUE(w.radFixedCost->isChecked());
            EXPECT_EQ(w.numAdvertising->text(), "5");
            // An unrelated change gives Apply a write, which would carry the reverted item if it
            // were still modified.
            w.chkCustNotes->toggle();
            w.btnApply->click();
        });
        // Fetched again because the pointer from before the run is not reused.
        item = VelaSettings->Global().Setting(c.item);
        EXPECT_EQ(item->Value(), c.stored);
        EXPECT_FALSE(item->Modified());
        EXPECT_EQ(Stored(name), c.stored);
    }
    // The Default group's row was never written.
    EXPECT_EQ(Db.Scalar("SELECT Advertising FROM ReportGroup").toDouble(), 5);
}

// The memo's non-empty lines become the table's rows, bound as typed (a quote included).
TEST_F(SettingsShopPages, IPAddressesRoundTripWithoutEmptyLines)
{
    // Two stored addresses are loaded into the memo, one per line.
    Db.Exec("INSERT INTO IPADDRESS (Address) VALUES ('10.0.0.1'), ('10.0.0.2')");
    VelaSettings->Global().Populate();
    Run([&](TfrmSettings &w) {
        EXPECT_EQ(w.memIPAddresses->toPlainText(), "10.0.0.1\n10.0.0.2");
        w.memIPAddresses->setPlainText(QStringLiteral("10.0.0.3\n\n  \n10.0.0.4 \nbar's till\n"));
        EXPECT_TRUE(w.btnApply->isEnabled());
        w.btnApply->click();
        EXPECT_FALSE(w.btnApply->isEnabled());
    });
    QStringList stored;
    platform::SqlQuery q(&Db.Connection());
    // rowid order is insertion order, so the rows keep the memo's order.
    q.SetSQL(QStringLiteral("SELECT Address FROM IPADDRESS ORDER BY rowid"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        stored << q.FieldByName(u"Address").AsString();
    EXPECT_EQ(stored, (QStringList {"10.0.0.3", "10.0.0.4", "bar's till"}));
    EXPECT_TRUE(Messages().isEmpty());
}

// A failed Apply keeps nothing of the shop's pages: the IP list, the report groups and the
// items stay as stored.
TEST_F(SettingsShopPages, AFailedApplyKeepsNothingOfTheShopPages)
{
    Db.Exec("INSERT INTO ReportGroup (ReportGroupID, Description, Royalty, Advertising) VALUES "
            "(1, 'Default', 6, 5)");
    Db.Exec("INSERT INTO IPADDRESS (Address) VALUES ('10.0.0.1')");
    VelaSettings->Global().Populate();
    // The last step of Apply fails: nothing before it may stay.
    Db.Exec("CREATE TRIGGER NoGroups BEFORE UPDATE ON ReportGroup BEGIN SELECT RAISE(ABORT, "
            "'report groups locked'); END");
    const Items before = Rows();
    Run([&](TfrmSettings &w) {
        w.txtBusName->setText(QStringLiteral("Changed"));
        w.memIPAddresses->setPlainText(QStringLiteral("10.9.9.9"));
        w.numAdvertising->setText(QStringLiteral("9"));
        w.btnApply->click();
        // A failed Apply leaves Apply on, so the edits can be tried again.
        EXPECT_TRUE(w.btnApply->isEnabled());
    });
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(Db.Scalar("SELECT Address FROM IPADDRESS").toString(), "10.0.0.1");
    EXPECT_EQ(Db.Count("IPADDRESS"), 1);
    EXPECT_EQ(Db.Scalar("SELECT Advertising FROM ReportGroup").toDouble(), 5);
}

// A failed save of the IP addresses is one failure with one message: the Apply's report,
// which names what failed and why.
TEST_F(SettingsShopPages, AFailedIPAddressSaveShowsOneMessage)
{
    Db.Exec("INSERT INTO IPADDRESS (Address) VALUES ('10.0.0.1')");
    VelaSettings->Global().Populate();
    // The trigger refuses any new address, so rewriting the list fails after its delete.
    Db.Exec("CREATE TRIGGER NoAddresses BEFORE INSERT ON IPADDRESS BEGIN SELECT RAISE(ABORT, "
            "'addresses locked'); END");
    Run([&](TfrmSettings &w) {
        w.memIPAddresses->setPlainText(QStringLiteral("10.9.9.9"));
        w.btnApply->click();
        EXPECT_TRUE(w.btnApply->isEnabled());
    });
    // The only report is the "ReportWindow" dialog; no separate message was shown.
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    const auto reports = Dialogs.RequestsOfKind(QStringLiteral("ReportWindow"));
    ASSERT_EQ(reports.size(), 1);
    // The report opens with what failed, followed by the database's refusal text.
    EXPECT_TRUE(reports[0].Text.startsWith("Failed to save the IP addresses\n"));
    EXPECT_TRUE(reports[0].Text.contains("addresses locked"));
    EXPECT_EQ(Db.Scalar("SELECT Address FROM IPADDRESS").toString(), "10.0.0.1");
}

// Ticking "One Shop cashup per day" (Space here) enables its dependent box and asks before
// relinking; only Yes relinks. Unticking asks nothing.
TEST_F(SettingsShopPages, RelinkingRunsOnlyAfterYes)
{
    struct Case
    {
        const char *name;
        platform::ModalResult answer;
        bool relinked;
    };
    const Case cases[] = {{"no", platform::mrNo, false}, {"yes", platform::mrYes, true}};
    // The relink works through the global GenericDB. It points at this local runner and is reset
    // to null before the runner goes out of scope.
    TGenericDB runner(&Db.Connection());
    GenericDB = &runner;
    Store(QStringLiteral("ONE SHOP CASHUP PER DAY"), QStringLiteral("0"));
    const QString question
        = QStringLiteral("Do you want to re-link all till shifts to each days cashup?\r(This can "
                         "take a few minutes)");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One till shift and no cashups, so a relink shows as exactly one CASHPOST row.
        Db.Exec("DELETE FROM CASHPOST");
        Db.Exec("DELETE FROM TILLPOST");
        Db.Exec("INSERT INTO TILLPOST (TillID, [Date], Cash) VALUES (1, '2026-03-02 "
                "10:00:00.000', 40)");
        VelaSettings->Global().Populate();
        handler = [&](const platform::DialogRequest &r) {
            return r.Text == question ? platform::DialogAnswer(c.answer)
                                      : platform::DialogAnswer(platform::mrOk);
        };
        Run([&](TfrmSettings &w) {
            EXPECT_FALSE(w.chkNoTillsIfShopUnposted->isEnabled());
            // Ticking by Space asks the relink question once and enables the dependent box.
            QTest::keyClick(w.chkOneCashup, Qt::Key_Space);
            EXPECT_TRUE(w.chkOneCashup->isChecked());
            EXPECT_TRUE(w.chkNoTillsIfShopUnposted->isEnabled());
            EXPECT_EQ(Messages().count(question), 1);
            // Unticking asks nothing, so the count stays at one.
            w.chkOneCashup->setChecked(false);
            EXPECT_FALSE(w.chkNoTillsIfShopUnposted->isEnabled());
            EXPECT_EQ(Messages().count(question), 1);
        });
        EXPECT_EQ(Db.Count("CASHPOST"), c.relinked ? 1 : 0);
        EXPECT_EQ(Messages().contains(cashuprelink::kUpdated), c.relinked);
        Dialogs.Clear();
    }
    GenericDB = nullptr;
}

// "...": a cancelled browse keeps the path; a folder equal to the other path is refused
// with the message and empties this one; a click on a path asks before clearing it.
TEST_F(SettingsShopPages, BackupPathsAreBrowsedAndCleared)
{
    // Path 1 is /srv/backup and path 2 is empty. The cases run one after another in one window, so
    // each starts from the path the last one left.
    Store(QStringLiteral("BACKUPPATH1"), QStringLiteral("/srv/backup"));
    Store(QStringLiteral("BACKUPPATH2"), QString());
    VelaSettings->Global().Populate();
    struct Case
    {
        const char *name;
        const char *folder; // the browser's answer; null: cancelled
        const char *path2; // afterwards
        bool message;
    };
    const Case cases[] = {
        {"cancelled", nullptr, "", false},
        {"same as path 1", "/srv/backup", "", true},
        {"another folder", "/mnt/vela-usb", "/mnt/vela-usb", false},
        // The computer that makes the backups may be another one: a folder of the same name
        // chosen here keeps its path.
        {"another folder of the same name", "/media/vela-usb", "/mnt/vela-usb", false},
    };
    const QString twice = QStringLiteral("This path has already been specified");
    Run([&](TfrmSettings &w) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            // Cleared per case so that each click shows exactly one browse.
            Dialogs.Clear();
            handler = [&](const platform::DialogRequest &r) {
                if (r.Kind == QLatin1String("SelectFolder"))
                    return c.folder
                        ? platform::DialogAnswer(platform::mrOk, QString::fromLatin1(c.folder))
                        : platform::DialogAnswer(platform::mrCancel);
                return platform::DialogAnswer(platform::mrOk);
            };
            w.btnBackupPath2->click();
            EXPECT_EQ(w.txtBackupPath2->text(), QLatin1String(c.path2));
            EXPECT_EQ(Messages().contains(twice), c.message);
            const auto browses = Dialogs.RequestsOfKind(QStringLiteral("SelectFolder"));
            ASSERT_EQ(browses.size(), 1);
            EXPECT_EQ(browses[0].Caption, "Select a folder");
        }
        // A click on path 1 asks; No keeps it, Yes clears it.
        for (platform::ModalResult answer : {platform::mrNo, platform::mrYes}) {
            handler = [&](const platform::DialogRequest &) {
                return platform::DialogAnswer(answer);
            };
            QTest::mouseClick(w.txtBackupPath1, Qt::LeftButton);
            EXPECT_EQ(w.txtBackupPath1->text().isEmpty(), answer == platform::mrYes);
        }
        EXPECT_EQ(
            Messages().count(QStringLiteral("This will remove the backup path. Are you sure?")), 2);
        w.btnApply->click();
    });
    // Path 1 was cleared by the Yes.
    EXPECT_EQ(Stored(QStringLiteral("BACKUPPATH1")), QString(QChar(0))); // the suite's "empty"
    EXPECT_EQ(Stored(QStringLiteral("BACKUPPATH2")), "/mnt/vela-usb");
}

// The three visibility items, and "Print extended kitchen slip" enabled only while a printer
// is shown on the printer page.
TEST_F(SettingsShopPages, VisibilityItemsAndTheKitchenSlipOption)
{
    struct Case
    {
        const char *name;
        const char *visible; // the three items
        bool printer;
    };
    // The three visibility items are set to the same value in each case.
    const Case cases[] = {{"hidden, no printer", "0", false}, {"shown, a printer", "1", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *item :
             {"INV_EDIT_VISIBLE", "EXCL_EXTERNAL_VISIBLE", "DISPLAY GRV SETTINGS"})
            Store(QLatin1String(item), QLatin1String(c.visible));
        Db.Exec("DELETE FROM Printers");
        if (c.printer)
            Db.Exec("INSERT INTO Printers (PrintersID, Name) VALUES (1, 'Kitchen')");
        VelaSettings->Global().Populate();
        const bool shown = QLatin1String(c.visible) == QLatin1String("1");
        Run([&](TfrmSettings &w) {
            EXPECT_EQ(w.chkInvoiceEditing->isHidden(), !shown);
            EXPECT_EQ(w.chkExclExternalLocations->isHidden(), !shown);
            EXPECT_EQ(w.grpGRVOptions->isHidden(), !shown);
            EXPECT_EQ(w.chkExtendKitchenSlip->isEnabled(), c.printer);
            // These two are hidden whatever the items say.
            EXPECT_TRUE(w.chkHideTotals->isHidden());
            EXPECT_TRUE(w.grpCustomerActivity->isHidden());
        });
    }
}

// The example shows the chosen picture (nothing saved) and the two colours on its labels.
TEST_F(SettingsShopPages, ImagingExampleShowsThePictureAndTheColours)
{
    // A 40 by 30 picture on disk for the browse to return.
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("pizza.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    Store(QStringLiteral("IMG TXT COLOUR"), QStringLiteral("255")); // red
    VelaSettings->Global().Populate();
    handler = [&](const platform::DialogRequest &r) {
        return r.Kind == QLatin1String("OpenPicture")
            ? platform::DialogAnswer(platform::mrOk, picture)
            : platform::DialogAnswer(platform::mrOk);
    };
    const Items before = Rows();
    Run([&](TfrmSettings &w) {
        EXPECT_EQ(w.lblItemDesc->palette().color(QPalette::WindowText), QColor(Qt::red));
        w.colBackgrndColour->SetSelected(TColor(0xFF0000)); // blue
        EXPECT_EQ(w.lblItemPrice->palette().color(QPalette::Window), QColor(Qt::blue));
        w.btnSelectImage->click();
        // The example shows the picture at its own size.
        EXPECT_EQ(w.imgExample->pixmap().size(), QSize(40, 30));
        w.btnApply->click();
    });
    // 16711680 is 0xFF0000, the colour picked. The picture's path is not saved.
    const Items expected {{QStringLiteral("IMG BCK COLOUR"), QStringLiteral("16711680")}};
    EXPECT_EQ(Changed(before, Rows()), expected);
}

} // namespace
