// The "Settings For Galley" window, offscreen: its controls against the registry and
// SysData, the till and printer lists, OK and Cancel, the connection editor.

#include "TestDatabase.h"

#include "controls/ColorBox.h"
#include "kitchen/FGYSettings.h"

#include "framework/clsGenericDB.h"
#include "platform/DialogSeam.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using platform::Registry;
using platform::RegistryRoot;

namespace {

// Drives the galley settings window offscreen through a gtest fixture. The fixture seeds a test
// database with tills, printers, report groups and till 7's four filter rows, publishes a generic
// database runner, and creates the window for till 7 only when a test first asks for it, so tests
// seed SysData or the registry under kKey before calling Window. Run makes the scripted dialog
// responder act as the user: when the window executes, the test's actions run on it, then OK or
// Cancel is clicked, and any other dialog goes to otherDialogs or is cancelled. Tests then compare
// the controls, the registry values and the SysData rows.
const QString kKey = QStringLiteral("\\SOFTWARE\\MOX\\Galley");

// Returns every item's text in display order, so a comparison checks both which entries are listed
// and their order.
QStringList Texts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Only items whose state is exactly Qt::Checked are returned, so a partially checked item would be
// left out.
QStringList Ticked(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            texts << list->item(i)->text();
    }
    return texts;
}

// Ticks or unticks an entry as a click on its check mark does.
void Tick(QListWidget *list, const QString &text, bool on = true)
{
    // An exact match must find exactly one item. A fatal assertion inside a void helper only
    // returns from the helper, so the calling test keeps running after a failure here.
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // Setting the check state makes the list emit itemChanged, which is how the window hears about
    // the tick. The filter test relies on this when it reads SysData straight after each tick.
    found[0]->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Each test gets a fresh database, temporary registry and dialog responder. The window is built on
// demand and destroyed in TearDown.
class GYSettingsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The runner wraps the test connection and is published through the global GenericDB
        // before any window exists.
        runner = std::make_unique<TGenericDB>(&db.Connection());
        GenericDB = runner.get();
        // Till IDs are inserted out of order (10, 1, 3), so the listed order 1, 3, 10 shows the
        // window sorts by number and not by insertion.
        db.Exec("INSERT INTO Tills (TillID, [Computer Name]) VALUES (10, 'FRONT'), "
                "(1, 'KITCHEN'), (3, 'BAR')");
        // Name order (Bar, Kitchen, Receipt) differs from ID order (Kitchen 1, Bar 2), so list
        // order and stored ID order can be told apart.
        db.Exec("INSERT INTO Printers (PrintersID, Name) VALUES (1, 'Kitchen'), (2, 'Bar'), "
                "(3, 'Receipt')");
        // FOOD (3) comes first and DRINKS (5) second in the combo. Index 0 therefore selects group
        // 3 and index 1 selects group 5.
        db.Exec("INSERT INTO ReportGroup (ReportGroupID, Description) VALUES (3, 'FOOD'), "
                "(5, 'DRINKS')");
        // The rows the start-up writes for till 7.
        db.Exec("INSERT INTO SysData VALUES ('7', 'GY FILTER', '0', ''), "
                "('7', 'GY FILTER IDS', '', ''), ('7', 'GY PRINTERFILTER', '0', ''), "
                "('7', 'GY PRINTERFILTER IDS', '', '')");
    }
    void TearDown() override
    {
        // The window is destroyed while GenericDB still points at the live runner. The global is
        // then cleared because the runner dies with the fixture and the pointer would otherwise
        // dangle.
        frm.reset();
        GenericDB = nullptr;
    }

    TfrmGYSettings &Window()
    {
        // The window is created on first use, so a test can seed stored values first. Resetting
        // frm makes the next call build a new window, which acts as a restart.
        if (!frm)
            frm = std::make_unique<TfrmGYSettings>(&db.Connection(), 7);
        return *frm;
    }

    // Execute, with the user's actions run on the shown window before it is closed with
    // the given button.
    bool Run(const std::function<void(TfrmGYSettings &)> &actions, bool ok)
    {
        // The handler captures actions and ok by reference, so they stay valid only while the
        // Execute call below runs.
        dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
            // Any request other than the settings window itself, such as a message box or the
            // connection editor, goes to otherDialogs. Without otherDialogs it is cancelled.
            if (r.Kind != QLatin1String("GalleySettings"))
                return otherDialogs ? otherDialogs(r) : platform::DialogAnswer(platform::mrCancel);
            auto *window = qobject_cast<TfrmGYSettings *>(r.Window.data());
            // The shown window must be the fixture's own instance, not a second one created by
            // Execute.
            EXPECT_EQ(window, frm.get());
            actions(*window);
            (ok ? window->btnOK : window->btnCancel)->click();
            return window->result();
        });
        return Window().Execute();
    }

    // The item name is spliced into the SQL text, so it must be a literal without quotes.
    QString SysValue(const QString &item)
    {
        return db.Scalar("SELECT Value FROM SysData WHERE Class = '7' AND Item = '" + item + "'")
            .toString();
    }
    // An empty optional means the value was never written. Tests use this to prove that nothing
    // was stored before OK or after Cancel.
    std::optional<QString> Stored(const QString &name)
    {
        return reg.ReadString(RegistryRoot::LocalMachine, kKey, name);
    }

    testsupport::TempRegistry tempRegistry; // first: the window's component reads the folder
    testsupport::TestDatabase db;
    std::unique_ptr<TGenericDB> runner;
    // Records every dialog request the window makes, for tests to inspect through Requests and
    // RequestsOfKind. Clear empties the record between table cases.
    platform::ScriptedResponder dialogs;
    Registry reg;
    std::unique_ptr<TfrmGYSettings> frm;
    // Answers the dialogs the window opens while Run shows it.
    std::function<platform::DialogAnswer(const platform::DialogRequest &)> otherDialogs;
};

TEST_F(GYSettingsWindow, FirstRunShowsTheDefaults)
{
    // Only minimum sizes are checked, since the laid-out window may grow.
    TfrmGYSettings &w = Window();
    EXPECT_EQ(w.windowTitle(), "Settings For Galley");
    EXPECT_GE(w.width(), 372);
    EXPECT_GE(w.height(), 451);
    // Creation records the program's facts under the monitor's key.
    EXPECT_TRUE(Stored("AppVersion"));
    EXPECT_TRUE(Stored("AppLastExecuted"));

    // LoadSettings succeeds on an empty registry and fills every control with its default.
    EXPECT_TRUE(w.LoadSettings());
    EXPECT_EQ(w.seCols->value(), 1);
    EXPECT_EQ(w.sePoll->value(), 5);
    EXPECT_EQ(w.seFontSize->value(), 10);
    EXPECT_TRUE(w.radOrderNo->isChecked());
    for (QCheckBox *box :
         {w.chkDisablePending, w.chkSizes, w.chkAutoPrintLabels, w.chkUseEmployeeColours,
          w.chkAutoExpand, w.chkInstantOrders, w.chkFollowOtherScreens, w.chkReportGroup,
          w.chkFiltered, w.chkPrinterFilter, w.chkStationMode, w.chkExpoMode,
          w.chkExpoOnlyWhenReady})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // With nothing stored, the first listed group, FOOD (3), is chosen.
    EXPECT_EQ(w.cboReportGroup->currentText(), "FOOD");
    // Readable colours: yellow on black, white on dark green, navy selections.
    const std::pair<TColorBox *, const char *> colours[] = {
        {w.colWF, "Yellow"}, {w.colWB, "Black"}, {w.colSelect, "Navy"},
        {w.colCF, "White"},  {w.colCB, "Green"}, {w.colCSelect, "Navy"},
    };
    for (const auto &[box, name] : colours)
        EXPECT_EQ(box->currentText(), name) << box->objectName().toStdString();
    // Late orders are off until a threshold is set; the page says so in words.
    EXPECT_EQ(w.pgMain->tabText(w.pgMain->indexOf(w.tabService)), "Service");
    EXPECT_EQ(w.seLateMinutes->text(), "Off");
    EXPECT_EQ(w.seVeryLateMinutes->text(), "Off");
    EXPECT_EQ(w.colVeryLate->currentText(), "Red");
    // A chosen group does not limit the view while LimitToReportGroup is off, so the limit is 0.
    EXPECT_EQ(w.ReportGroupLimit(), 0);
    // The settings read back from the controls equal the defaults except for the group, which the
    // combo's first entry fills in.
    EXPECT_TRUE(w.Settings() == TGalleySettings {.ReportGroup = 3});
    EXPECT_TRUE(dialogs.Requests().isEmpty());
    // Nothing is written to the registry before OK.
    EXPECT_FALSE(Stored("NoOrdersCols"));
}

TEST_F(GYSettingsWindow, StoredValuesReachTheControlsAndOkWritesThemBack)
{
    TGalleySettings stored;
    stored.NoOrdersCols = 3;
    stored.PollInterval = 15;
    stored.FontSize = 22;
    stored.PrintLabels = true;
    stored.EnableSizes = true;
    stored.DisplayInvoiceNo = true;
    stored.LimitToReportGroup = true;
    stored.ReportGroup = 5;
    stored.WaitingBackground = clBtnFace;
    // Colour boxes list named colours only, so this value checks that an unlisted colour still
    // round-trips.
    stored.WaitingFont = 0x123456; // not in the list: kept as it is
    stored.CompletedFont = clRed;
    stored.LateMinutes = 10;
    stored.VeryLateMinutes = 20;
    stored.VeryLateColour = clFuchsia;
    stored.HighlightWords = QStringLiteral("NUT;NO ");
    stored.HighlightColour = clLime;
    TmoxAppInfo appInfo;
    // ConfigureAppInfo points appInfo at the same registry location the window loads from, so Save
    // seeds what LoadSettings reads.
    TGalleySettings::ConfigureAppInfo(appInfo);
    ASSERT_TRUE(stored.Save(appInfo));

    TfrmGYSettings &w = Window();
    w.LoadSettings();
    EXPECT_EQ(w.seCols->value(), 3);
    EXPECT_EQ(w.sePoll->value(), 15);
    EXPECT_TRUE(w.radInvoiceNo->isChecked());
    EXPECT_EQ(w.cboReportGroup->currentText(), "DRINKS");
    EXPECT_EQ(w.ReportGroupLimit(), 5);
    // BtnFace is one of the box's named entries, so its name is shown.
    EXPECT_EQ(w.colWB->currentText(), "BtnFace");
    // Selected returns the exact colour even when no named entry matches.
    EXPECT_EQ(w.colWF->Selected(), TColor(0x123456));
    EXPECT_EQ(w.seLateMinutes->value(), 10);
    EXPECT_EQ(w.colLate->Selected(), TGalleySettings::kOrange); // the default, not in the list
    EXPECT_EQ(w.edtHighlightWords->text(), "NUT;NO ");
    EXPECT_EQ(w.colHighlight->Selected(), clLime);
    // Every stored field survives into the controls and back out of Settings.
    EXPECT_TRUE(w.Settings() == stored);

    // OK writes the edits; Cancel would have left the registry alone.
    ASSERT_TRUE(Run(
        [](TfrmGYSettings &f) {
            f.seCols->setValue(6);
            f.radOrderNo->setChecked(true);
            f.chkUseEmployeeColours->setChecked(true);
            f.chkInstantOrders->setChecked(true);
            f.chkFollowOtherScreens->setChecked(true);
            // Index 0 is FOOD, group 3.
            f.cboReportGroup->setCurrentIndex(0);
            f.colCSelect->SetSelected(clLime);
            f.seLateMinutes->setValue(0); // off again
            f.seVeryLateMinutes->setValue(25);
            f.edtHighlightWords->setText(QStringLiteral("GLUTEN=#FF0000;NUT"));
            f.colHighlight->SetSelected(clAqua);
        },
        true));
    // Starting from stored checks that fields left untouched, such as the unlisted waiting font
    // colour, pass through OK unchanged.
    TGalleySettings expected = stored;
    expected.NoOrdersCols = 6;
    // Checking the order-number radio button clears the invoice-number one, so DisplayInvoiceNo
    // becomes false.
    expected.DisplayInvoiceNo = false;
    expected.UseEmpColours = true;
    expected.InstantOrders = true;
    expected.FollowOtherScreens = true;
    expected.ReportGroup = 3;
    expected.CompletedSelectColour = clLime;
    expected.LateMinutes = 0;
    expected.VeryLateMinutes = 25;
    expected.HighlightWords = QStringLiteral("GLUTEN=#FF0000;NUT");
    expected.HighlightColour = clAqua;
    // After OK, the registry and the window's own settings hold the same values.
    EXPECT_TRUE(TGalleySettings::Read(appInfo) == expected);
    EXPECT_TRUE(w.Settings() == expected);
}

TEST_F(GYSettingsWindow, CancelKeepsTheEditsOnScreenButNotInTheRegistry)
{
    TfrmGYSettings &w = Window();
    w.LoadSettings();
    EXPECT_FALSE(Run([](TfrmGYSettings &f) { f.sePoll->setValue(30); }, false));
    // Cancel writes nothing, so the value is absent rather than 30.
    EXPECT_FALSE(Stored("PollInterval"));
    EXPECT_EQ(w.Settings().PollInterval, 30); // the monitor uses it until it ends
}

TEST_F(GYSettingsWindow, StoredGroupThatIsGoneLeavesNoneChosen)
{
    // No report group has ID 99, and "huge" cannot be read as a number.
    reg.WriteString(RegistryRoot::LocalMachine, kKey, "ReportGroup", "99");
    reg.WriteBool(RegistryRoot::LocalMachine, kKey, "LimitToReportGroup", true);
    reg.WriteString(RegistryRoot::LocalMachine, kKey, "FontSize", "huge");
    TfrmGYSettings &w = Window();
    w.LoadSettings();
    // A stored group missing from the combo leaves no entry selected instead of falling back to
    // the first one.
    EXPECT_EQ(w.cboReportGroup->currentIndex(), -1);
    EXPECT_EQ(w.ReportGroupLimit(), 0); // every group shown
    // The unreadable font size falls back to its default of 10.
    EXPECT_EQ(w.seFontSize->value(), 10);

    ASSERT_TRUE(Run([](TfrmGYSettings &) {}, true));
    // OK with nothing chosen writes the stored group ID back unchanged, 99.
    EXPECT_EQ(Stored("ReportGroup"), "99");

    // Loading twice lists each group once.
    w.LoadSettings();
    // The combo is cleared before it is refilled: two groups, not four.
    EXPECT_EQ(w.cboReportGroup->count(), 2);
}

TEST_F(GYSettingsWindow, ReportGroupsThatCannotBeReadAreReported)
{
    // Dropping the table makes the group query fail.
    db.Exec("DROP TABLE ReportGroup");
    TfrmGYSettings &w = Window();
    // The failure is reported but does not fail the load.
    EXPECT_TRUE(w.LoadSettings());
    ASSERT_EQ(dialogs.Requests().size(), 1);
    const platform::DialogRequest &msg = dialogs.Requests()[0];
    EXPECT_EQ(msg.Kind, "MsgDlg");
    EXPECT_EQ(msg.Type, platform::mtInformation);
    // The message uses carriage returns to separate the text, the reason and the method that
    // raised it.
    EXPECT_TRUE(msg.Text.startsWith("Could not load list of Report Groups\rReason: "));
    EXPECT_TRUE(msg.Text.endsWith("\rRaised in TfrmGYSettings.PopulatecboReportGroup"));
    EXPECT_EQ(w.cboReportGroup->count(), 0);
}

TEST_F(GYSettingsWindow, TillAndPrinterListsComeFromTheDatabase)
{
    // ID 0 stands for the Unassigned Orders entry, as the stored "0,3" in
    // OkStoresTheTickedEntriesInListOrder shows.
    db.Exec("UPDATE SysData SET Value = '10,0' WHERE Item = 'GY FILTER IDS'");
    db.Exec("UPDATE SysData SET Value = '1' WHERE Item = 'GY FILTER'");
    // The printer IDs are set while GY PRINTERFILTER stays 0, so the printer list is disabled but
    // its ticks still show.
    db.Exec("UPDATE SysData SET Value = '2' WHERE Item = 'GY PRINTERFILTER IDS'");
    TfrmGYSettings &w = Window();
    // The filter rows are read when the window is created, before it is shown or loaded.
    EXPECT_TRUE(w.TillFilterEnabled());
    EXPECT_TRUE(w.chkFiltered->isChecked());
    EXPECT_TRUE(w.lstTillIDs->isEnabled());
    EXPECT_FALSE(w.lstPrinters->isEnabled());

    bool shown = false;
    Run(
        [&](TfrmGYSettings &f) {
            shown = true;
            EXPECT_EQ(f.pgMain->currentWidget(), f.tabSettings);
            EXPECT_EQ(Texts(f.lstTillIDs),
                      (QStringList {"Unassigned Orders", "1 - KITCHEN", "3 - BAR", "10 - FRONT"}));
            EXPECT_EQ(Ticked(f.lstTillIDs), (QStringList {"Unassigned Orders", "10 - FRONT"}));
            // Printers are listed by name alone, without their IDs.
            EXPECT_EQ(Texts(f.lstPrinters), (QStringList {"Bar", "Kitchen", "Receipt"}));
            EXPECT_EQ(Ticked(f.lstPrinters), QStringList {"Bar"});
        },
        false);
    EXPECT_TRUE(shown);

    // Tills and printers added since are listed at the next showing.
    db.Exec("INSERT INTO Tills (TillID, [Computer Name]) VALUES (2, 'PASS')");
    db.Exec("INSERT INTO Printers (PrintersID, Name) VALUES (4, 'Apron')");
    // FormShow reads both tables again. PASS (2) lands at index 2, after Unassigned Orders and
    // KITCHEN (1), and Apron sorts first by name.
    w.FormShow();
    EXPECT_EQ(Texts(w.lstTillIDs).at(2), "2 - PASS");
    EXPECT_EQ(Texts(w.lstPrinters).at(0), "Apron");
}

TEST_F(GYSettingsWindow, FilterClicksAreStoredAtOnceAndSurviveCancel)
{
    TfrmGYSettings &w = Window();
    EXPECT_FALSE(Run(
        [this](TfrmGYSettings &f) {
            // The click stores the new filter state in SysData at once, without waiting for OK.
            f.chkFiltered->click();
            EXPECT_EQ(SysValue("GY FILTER"), "1");
            EXPECT_TRUE(f.lstTillIDs->isEnabled());

            Tick(f.lstTillIDs, "3 - BAR");
            EXPECT_EQ(SysValue("GY FILTER IDS"), "3");
            Tick(f.lstTillIDs, "10 - FRONT");
            // Each tick rewrites the whole ID list from the ticked entries.
            EXPECT_EQ(SysValue("GY FILTER IDS"), "10,3"); // sorted as texts
            Tick(f.lstTillIDs, "3 - BAR", false);
            EXPECT_EQ(SysValue("GY FILTER IDS"), "10");
            // Ticking BAR again gives the same order as before, so the stored order does not
            // depend on click order.
            Tick(f.lstTillIDs, "3 - BAR");
            EXPECT_EQ(SysValue("GY FILTER IDS"), "10,3");

            f.chkPrinterFilter->click();
            // The printer filter is switched on first, and Receipt is printer 3.
            Tick(f.lstPrinters, "Receipt");
            EXPECT_EQ(SysValue("GY PRINTERFILTER"), "1");
            EXPECT_EQ(SysValue("GY PRINTERFILTER IDS"), "3");
        },
        false));
    // After Cancel, the window still reports the filter it stored.
    EXPECT_TRUE(w.TillFilterEnabled());
    EXPECT_EQ(w.TillFilterIDs(), (QStringList {"10", "3"}));
    EXPECT_EQ(SysValue("GY FILTER"), "1");
    EXPECT_EQ(SysValue("GY FILTER IDS"), "10,3");
    // Filters converts the stored printer IDs to integers.
    EXPECT_EQ(w.Filters().PrinterFilterIDNumbers(), QList<int> {3});

    // Switching the filter off again stores "0" and disables the list.
    w.chkFiltered->click();
    EXPECT_EQ(SysValue("GY FILTER"), "0");
    EXPECT_FALSE(w.lstTillIDs->isEnabled());
    // Clicks update the four seeded rows and never add rows.
    EXPECT_EQ(db.Count("SysData"), 4);
}

TEST_F(GYSettingsWindow, OkStoresTheTickedEntriesInListOrder)
{
    TfrmGYSettings &w = Window();
    w.LoadSettings(); // as the program does: readable colours, which OK requires
    ASSERT_TRUE(Run(
        [](TfrmGYSettings &f) {
            Tick(f.lstTillIDs, "3 - BAR");
            Tick(f.lstTillIDs, "Unassigned Orders");
            Tick(f.lstPrinters, "Receipt");
            Tick(f.lstPrinters, "Bar");
        },
        true));
    // Unassigned Orders (0) stands before BAR (3) in the list.
    EXPECT_EQ(SysValue("GY FILTER IDS"), "0,3");
    EXPECT_EQ(SysValue("GY PRINTERFILTER IDS"), "2,3"); // Bar (2) stands before Receipt (3)
    EXPECT_EQ(w.TillFilterIDs(), (QStringList {"0", "3"}));
    // Only Value is written, and Value2 stays empty.
    EXPECT_EQ(db.Scalar("SELECT Value2 FROM SysData WHERE Item = 'GY FILTER IDS'").toString(), "");
}

TEST_F(GYSettingsWindow, StationAndExpoExcludeEachOther)
{
    TfrmGYSettings &w = Window();
    w.LoadSettings();
    // Each mode's own control stays disabled until that mode is ticked.
    EXPECT_FALSE(w.edtStationName->isEnabled());
    EXPECT_FALSE(w.chkExpoOnlyWhenReady->isEnabled());

    w.chkStationMode->click();
    EXPECT_TRUE(w.edtStationName->isEnabled());
    // Ticking expo unticks station mode and disables the station name.
    w.chkExpoMode->click();
    EXPECT_TRUE(w.chkExpoMode->isChecked());
    EXPECT_FALSE(w.chkStationMode->isChecked());
    EXPECT_FALSE(w.edtStationName->isEnabled());
    EXPECT_TRUE(w.chkExpoOnlyWhenReady->isEnabled());
    // Ticking station mode unticks expo and disables the expo-only-when-ready box again.
    w.chkStationMode->click();
    EXPECT_FALSE(w.chkExpoMode->isChecked());
    EXPECT_FALSE(w.chkExpoOnlyWhenReady->isEnabled());
    // MonitorSettings reflects the screen at once, without OK.
    EXPECT_TRUE(w.MonitorSettings().Station());

    // A registry edited by hand to say both: the screen is the expo, and says so.
    TGalleySettings both;
    both.StationMode = true;
    both.ExpoMode = true;
    ASSERT_TRUE(both.Save(w.appInfo()));
    // When both modes are stored, loading keeps expo and unticks station mode.
    w.LoadSettings();
    EXPECT_FALSE(w.chkStationMode->isChecked());
    EXPECT_TRUE(w.chkExpoMode->isChecked());
    EXPECT_TRUE(w.MonitorSettings().Expo());
}

TEST_F(GYSettingsWindow, OkWritesTheStationRowsAndTheMonitorRunsAsTheStation)
{
    // Counts till 7's station rows, that is, each item that starts with GY STATION.
    const auto stationRows = [this] {
        return db.Count("SysData", "Class = '7' AND Item LIKE 'GY STATION%'");
    };
    TfrmGYSettings &w = Window();
    w.LoadSettings();
    // Station rows are written at OK only.
    EXPECT_FALSE(Run([](TfrmGYSettings &f) { f.chkStationMode->click(); }, false));
    EXPECT_EQ(stationRows(), 0);
    // Station mode with no name falls back to "STATION " plus the till ID, giving "STATION 7".
    EXPECT_EQ(w.MonitorSettings().StationName, "STATION 7"); // ticked and left unnamed

    ASSERT_TRUE(Run(
        [](TfrmGYSettings &f) {
            // Typing through key events lets the edit apply its own capitalising, which plain
            // setText would bypass.
            QTest::keyClicks(f.edtStationName, "grill");
            f.chkReportGroup->setChecked(true);
            f.cboReportGroup->setCurrentIndex(1); // DRINKS, 5
        },
        true));
    EXPECT_EQ(SysValue("GY STATION NAME"), "GRILL"); // typed in capitals
    EXPECT_EQ(SysValue("GY STATION REPORTGROUP"), "5");
    TMonitorSettings m = w.MonitorSettings();
    EXPECT_EQ(m.TillID, 7);
    EXPECT_EQ(m.StationName, "GRILL");
    EXPECT_TRUE(m.Galley.StationMode);
    EXPECT_TRUE(m.Station());
    // The registry holds the boolean as "1".
    EXPECT_EQ(Stored("StationMode"), "1");

    // The next start shows the stored name; turning the station off deletes both rows.
    frm.reset();
    TfrmGYSettings &again = Window();
    again.LoadSettings();
    EXPECT_TRUE(again.chkStationMode->isChecked());
    EXPECT_EQ(again.edtStationName->text(), "GRILL");
    // Unticking station mode and pressing OK removes both station rows.
    ASSERT_TRUE(Run([](TfrmGYSettings &f) { f.chkStationMode->click(); }, true));
    EXPECT_EQ(stationRows(), 0);
    m = again.MonitorSettings();
    EXPECT_FALSE(m.Station());
    EXPECT_EQ(m.TillID, 7);
    EXPECT_EQ(db.Count("SysData"), 4); // the filter rows stay
}

TEST_F(GYSettingsWindow, StationRowsThatCannotBeWrittenAreReportedAndTheWindowStaysOpen)
{
    // The trigger aborts only the insert of the name row, standing in for a locked database.
    db.Exec("CREATE TRIGGER NoName BEFORE INSERT ON SysData WHEN NEW.Item = 'GY STATION NAME' "
            "BEGIN SELECT RAISE(ABORT, 'database is locked'); END");
    TfrmGYSettings &w = Window();
    w.LoadSettings();
    // OK is clicked, but the failed write keeps the dialog from being accepted.
    EXPECT_FALSE(Run(
        [](TfrmGYSettings &f) {
            f.chkStationMode->click();
            f.edtStationName->setText("GRILL");
        },
        true));
    // A single report window is shown, and it carries the database error text.
    const auto reports = dialogs.RequestsOfKind("ReportWindow");
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.front().Text.contains("database is locked"));
    // Neither station row remains after the failed write.
    EXPECT_EQ(db.Count("SysData", "Item LIKE 'GY STATION%'"), 0);
    EXPECT_EQ(w.edtStationName->text(), "GRILL"); // nothing typed is lost
}

TEST_F(GYSettingsWindow, ColourPreviewFollowsTheColourPage)
{
    TfrmGYSettings &w = Window();
    // Colours are set with no Run and no showing, so the preview must update from the colour boxes
    // alone.
    w.colWF->SetSelected(clWhite);
    w.colWB->SetSelected(clNavy);
    w.colSelect->SetSelected(clMaroon);
    w.colCF->SetSelected(clYellow);
    w.colCB->SetSelected(clGreen);
    w.colCSelect->SetSelected(clPurple);

    struct Case
    {
        int page;
        TColor text, normal, selected;
    };
    // Page 1 holds the completed colours and page 0 the waiting colours. The preview shows
    // whichever page is current.
    const Case cases[] = {{1, clYellow, clGreen, clPurple}, {0, clWhite, clNavy, clMaroon}};
    for (const Case &c : cases) {
        w.pgColours->setCurrentIndex(c.page);
        // The normal and selected previews each have four rows, and the third row holds the sample
        // item.
        ASSERT_EQ(w.lblPreviewNormal.size(), 4);
        EXPECT_EQ(w.lblPreviewNormal[2]->text(), "1 SUPER DOOPER SANDWICH");
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(w.lblPreviewNormal[i]->palette().color(QPalette::Window),
                      platform::ToQColor(c.normal))
                << c.page;
            EXPECT_EQ(w.lblPreviewSelected[i]->palette().color(QPalette::Window),
                      platform::ToQColor(c.selected))
                << c.page;
            // The selected rows take the page's font colour as their text colour.
            EXPECT_EQ(w.lblPreviewSelected[i]->palette().color(QPalette::WindowText),
                      platform::ToQColor(c.text))
                << c.page;
        }
    }
    // The left column takes half the colour group.
    w.pgMain->setCurrentWidget(w.tabDisplay);
    // The window is shown and events are processed so the layout gives the widgets real sizes.
    w.show();
    QApplication::processEvents();
    ASSERT_GT(w.grpColours->width(), 100);
    // The expected width uses integer division, for example 301 / 2 = 150.
    EXPECT_EQ(w.pnlPreviewNormal->width(), w.grpColours->width() / 2);
    w.hide();
}

// A font colour equal to one of its page's backgrounds is refused at OK: one message, the
// page shown, the dialog open and nothing stored.
TEST_F(GYSettingsWindow, UnreadableColoursKeepTheDialogOpen)
{
    struct Case
    {
        const char *name;
        TColor waitingFont, waitingBack, waitingSelect;
        TColor completedFont, completedBack, completedSelect;
        // 0 is the waiting page and 1 the completed page.
        int page; // shown with the message; -1: accepted
        const char *message;
    };
    // The first case matches its background, the second its selected background, and the third is
    // readable throughout.
    const Case cases[] = {
        {"waiting font on its background", clNavy, clNavy, clMaroon, clBlack, clWhite, clYellow, 0,
         "The Waiting font colour is the same as its background: the orders could not be read. "
         "Choose another colour."},
        {"completed font on its selected background", clWhite, clNavy, clMaroon, clYellow, clGreen,
         clYellow, 1,
         "The Completed font colour is the same as its selected background: the orders could "
         "not be read. Choose another colour."},
        {"every text readable", clWhite, clNavy, clMaroon, clBlack, clGreen, clYellow, -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        const bool accepted = Run(
            [&](TfrmGYSettings &w) {
                w.pgMain->setCurrentIndex(0);
                // Starting on the other colour page shows that a refusal switches to the offending
                // page.
                w.pgColours->setCurrentIndex(c.page == 0 ? 1 : 0);
                w.colWF->SetSelected(c.waitingFont);
                w.colWB->SetSelected(c.waitingBack);
                w.colSelect->SetSelected(c.waitingSelect);
                w.colCF->SetSelected(c.completedFont);
                w.colCB->SetSelected(c.completedBack);
                w.colCSelect->SetSelected(c.completedSelect);
            },
            true);
        EXPECT_EQ(accepted, c.page < 0);
        const QList<platform::DialogRequest> shown = dialogs.RequestsOfKind("MsgDlg");
        if (c.page < 0) {
            EXPECT_TRUE(shown.isEmpty());
            // An accepted case stores the completed background in its stored form.
            EXPECT_EQ(Stored("CompletedBackground"), ColourToStored(c.completedBack));
            continue;
        }
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].Text, QString::fromLatin1(c.message));
        // A refusal brings up the Display tab and the colour page at fault.
        EXPECT_EQ(frm->pgMain->currentWidget(), frm->tabDisplay);
        EXPECT_EQ(frm->pgColours->currentIndex(), c.page);
        EXPECT_FALSE(Stored("CompletedBackground").has_value());
    }
}

TEST_F(GYSettingsWindow, ConnectionEditorChangesTheStringTheMonitorOpens)
{
    TfrmGYSettings &w = Window();
    // The connection string lives under a different key from kKey.
    const QString key = QStringLiteral("\\Software\\Zentrix\\Vela");
    reg.WriteString(RegistryRoot::LocalMachine, key, "Msde-ConnectionString",
                    "Provider=SQLite;Data Source=/old.db");
    int notices = 0;
    // Counts how often connectionStringChanged is emitted across all cases.
    QObject::connect(&w, &TfrmGYSettings::connectionStringChanged, [&] { ++notices; });

    struct Case
    {
        const char *name;
        platform::DialogAnswer answer;
        bool changed;
        const char *stored;
    };
    const Case cases[] = {
        {"cancelled", platform::DialogAnswer(platform::mrCancel), false,
         "Provider=SQLite;Data Source=/old.db"},
        {"same string",
         platform::DialogAnswer(platform::mrOk, "Provider=SQLite;Data Source=/old.db"), false,
         "Provider=SQLite;Data Source=/old.db"},
        {"new string",
         platform::DialogAnswer(platform::mrOk, "Provider=SQLite;Data Source=/new.db"), true,
         "Provider=SQLite;Data Source=/new.db"},
    };
    for (const Case &c : cases) {
        dialogs.Clear();
        // Answers the connection editor with the case's reply, after checking that the editor is
        // given the current string.
        otherDialogs = [&](const platform::DialogRequest &r) -> platform::DialogAnswer {
            EXPECT_EQ(r.Kind, "ConnectionEditor") << c.name;
            EXPECT_EQ(r.Text, "Provider=SQLite;Data Source=/old.db") << c.name;
            return c.answer;
        };
        // The editor is opened inside the shown window, which is then closed with Cancel. The
        // connection outcome does not depend on that button.
        const bool changed = Run([](TfrmGYSettings &f) { f.btnEditDBConnection->click(); }, false);
        EXPECT_FALSE(changed) << c.name; // closed with Cancel
        // Only an OK that returns a different string counts as a change and is written to the
        // registry.
        EXPECT_EQ(w.ConnectionChanged(), c.changed) << c.name;
        EXPECT_EQ(reg.ReadString(RegistryRoot::LocalMachine, key, "Msde-ConnectionString"),
                  c.stored)
            << c.name;
        // Put the old string back for the next case.
        reg.WriteString(RegistryRoot::LocalMachine, key, "Msde-ConnectionString",
                        "Provider=SQLite;Data Source=/old.db");
    }
    // Only the new-string case emits the signal.
    EXPECT_EQ(notices, 1);
    // Each showing starts unchanged.
    w.FormShow();
    EXPECT_FALSE(w.ConnectionChanged());
    // Editing the connection creates no Galley key beside the connection key.
    EXPECT_FALSE(reg.KeyExists(RegistryRoot::LocalMachine, "\\Software\\Zentrix\\Galley"));
}

} // namespace
