// "Application Settings", offscreen on a temporary database: the Specific Computer pages
// against SysData, Apply / Revert / Close, the form-look guard, copying a till, the
// department ticks, the fingerprint question, and Apply as one transaction.

#include "RecordingPrinter.h"
#include "SettingsControls.h"
#include "TestDatabase.h"

#include "settings/FMainSettings.h"

#include "controls/ColorBox.h"
#include "controls/TchButton.h"
#include "tills/FTillIDSelect.h"

#include "platform/DialogSeam.h"
#include "platform/Printer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

using namespace settingstest;
using SysRows = std::map<std::pair<QString, QString>, QString>; // (Class, Item) -> Value

// Fixture for every test below. Each test gets its own TestDatabase, a settings object bound to
// till 5, and a scripted dialog responder. Run opens the window modally, and the test's steps run
// inside the dialog request that stands for the window's own run.
class SettingsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The printer system is swapped for a recording one listing two printer names, which the
        // device combo boxes offer. The earlier system is kept so TearDown can put it back.
        previousPrinters = platform::SetPrinterSystem(std::make_shared<platform::RecordingPrinters>(
            QStringList {QStringLiteral("Kitchen Label"), QStringLiteral("Office Laser")}));
        // TillsID and TillID differ on purpose. SysData classes use the TillID (till 5 is class
        // "5"), while the link tables use the TillsID (till 5 is row 15, till 2 is row 12).
        db.Exec("INSERT INTO Tills (TillsID, TillID, [Computer Name]) VALUES (12, 2, 'FRONT'), "
                "(15, 5, 'KITCHEN'), (17, 7, 'BAR')");
        db.Exec("INSERT INTO Printers (PrintersID, Name) VALUES (1, 'Kitchen'), (2, 'Bar')");
        // Kitchen is linked to till 2 (TillsID 12) on LPT1, and Bar to till 5 (TillsID 15) on
        // LPT2. The printer-page tests count on these two links.
        db.Exec("INSERT INTO TillsLinkPrinters (fkTillsID, fkPrintersID, Device) VALUES "
                "(12, 1, 'LPT1'), (15, 2, 'LPT2')");
        settings.SetConnection(&db.Connection());
        // Till 5 is the running till, so "5" is the SysData class the window reads and writes in
        // every test.
        settings.SetTill(5);
    }
    void TearDown() override
    {
        // The window is freed while the recording printer system it was built with is still the
        // installed one.
        window.reset();
        platform::SetPrinterSystem(previousPrinters);
    }

    // Every item of the shop and of tills 2 and 5 stored, as after the tills' first runs.
    void StoreAllItems()
    {
        // Populate then Update writes a SysData row for each item of tills 2 and 5 and of the
        // shop. Store below only updates rows, so tests call this first.
        for (int till : {2, 5}) {
            settings.Local().Populate(till);
            settings.Local().Update();
        }
        settings.Global().Populate();
        settings.Global().Update();
    }
    void Store(const QString &cls, const QString &item, const QString &value)
    {
        // This is an UPDATE only. When the (Class, Item) row does not exist yet, nothing changes
        // and nothing fails.
        db.Exec("UPDATE SysData SET Value = '" + value + "' WHERE Class = '" + cls
                + "' AND Item = '" + item + "'");
    }
    // Takes a snapshot of the whole SysData table keyed by (Class, Item). Compared with a later
    // snapshot, directly or through Changed, it shows exactly which rows an action wrote.
    SysRows Rows()
    {
        SysRows rows;
        platform::SqlQuery q(&db.Connection());
        q.SetSQL(QStringLiteral("SELECT Class, Item, Value FROM SysData"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            rows[{q.FieldByName(u"Class").AsString(), q.FieldByName(u"Item").AsString()}]
                = q.FieldByName(u"Value").AsString();
        return rows;
    }

    // Loads the running till's settings, makes the window and runs it with the steps given;
    // the window is then closed as the test left it (or by the steps).
    void Run(const std::function<void(TfrmSettings &)> &steps)
    {
        // Reloads till 5 from the database, so values written by Store just before are the ones
        // the window is built from.
        settings.Local().Populate(5);
        // A fresh window for each Run. Assigning to the unique_ptr frees the one from an earlier
        // Run in the same test.
        window = std::make_unique<TfrmSettings>(settings, &db.Connection());
        // steps is captured by value and the rest by reference. A request of kind "Settings" is
        // the window's own modal run: the steps execute while it is open, and answering mrOk ends
        // it. Every other dialog goes to the test's handler, and with no handler it is answered
        // Cancel.
        dialogs.SetHandler([&, steps](const platform::DialogRequest &r) -> platform::DialogAnswer {
            if (r.Kind == QLatin1String("Settings")) {
                steps(*window);
                return platform::mrOk;
            }
            if (handler)
                return handler(r);
            return platform::mrCancel;
        });
        // Returns once the steps have run. The window object stays alive in window, so tests can
        // still read it or the database afterwards.
        window->Execute();
    }
    template<class T> T *Control(const QString &name)
    {
        // EXPECT_NE records a failure but still returns null. Callers that dereference the result
        // at once must ASSERT first, as the round-trip test does.
        T *found = window->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Gives the texts of all dialogs of one kind recorded so far, oldest first. Tests with several
    // cases call dialogs.Clear so each case sees only its own messages.
    QStringList Texts(const QString &kind)
    {
        QStringList texts;
        for (const platform::DialogRequest &r : dialogs.RequestsOfKind(kind))
            texts << r.Text;
        return texts;
    }

    // Answers "Copy Till Settings" with Yes and picks the till in the till list.
    static std::function<platform::DialogAnswer(const platform::DialogRequest &)>
    CopyFromTill(const QString &till)
    {
        // Any MessageBox, the copy question included, is answered Yes. In the till list, the cell
        // under the "TillID" header whose text equals till is made current, then OK is clicked. If
        // no row matches, the list's current row is left as it was.
        return [till](const platform::DialogRequest &r) -> platform::DialogAnswer {
            if (r.Kind == QLatin1String("MessageBox"))
                return platform::mrYes;
            if (r.Kind == QLatin1String("TillList")) {
                auto *list = qobject_cast<TfrmTillIDSelect *>(r.Window.data());
                for (int row = 0; row < list->ds->rowCount(); ++row) {
                    for (int col = 0; col < list->ds->columnCount(); ++col) {
                        if (list->ds->headerData(col, Qt::Horizontal).toString() == "TillID"
                            && list->ds->item(row, col)->text() == till)
                            list->grid->setCurrentIndex(list->ds->index(row, col));
                    }
                }
                list->btnOK->click();
                return platform::mrOk;
            }
            return platform::mrCancel;
        };
    }

    // Per-test database. The fixture's tables and rows come from SetUp.
    testsupport::TestDatabase db;
    TVelaSettings settings;
    platform::ScriptedResponder dialogs;
    // Fallback answer for dialogs other than the window's own run. Run reads it when a dialog
    // arrives, so a test may set it before Run or between Runs.
    std::function<platform::DialogAnswer(const platform::DialogRequest &)> handler;
    std::unique_ptr<TfrmSettings> window;
    std::shared_ptr<platform::PrinterSystem> previousPrinters;
};

// Each row reads: case name, control object name, SysData item, stored value, value shown, value
// entered, value saved. For example, "list index" stores "2", shows "Delivery", and entering
// "Table" saves "3".
const RoundTrip kRoundTrips[] = {
    {"check box", "chkPersistUser", "GEN PERSIST USER", "1", "1", "0", "0"},
    {"list index", "cboDefaultTransaction", "DEF TRANS TYPE", "2", "Delivery", "Table", "3"},
    {"form look", "cboFormLook", "FORM LOOK", "1", "Touchscreen", "Normal", "0"},
    {"spin box", "spinCloseDelay", "CLOSE DELAY", "7", "7", "3", "3"},
    {"currency", "currNewCustomers", "INVCON NEW", "75.5", "75.5", "80", "80"},
    {"float shown as currency", "numTillFloat", "TILL FLOAT", "250", "250", "300", "300"},
    {"grid size", "spinGridSize", "GRID_SIZE", "2", "2", "3", "3"},
    {"text", "txtLabelMargin", "PRINT LABEL MARGIN", "0.8", "0.8", "1.2", "1.2"},
    {"label printer", "cboPrntLabelDevice", "PLABEL DEV", "Kitchen Label", "Kitchen Label",
     "Office Laser", "Office Laser"},
    {"system colour", "colGalleyTextColour", "GY TEXT COLOUR", "-2147483643", "2147483653", "255",
     "255"},
    {"ringing timeout", "spinRingingTimeout", "CLI RING TIMEOUT", "90", "90", "45", "45"},
    {"pole make", "cboPoleMake", "INV POLEMAKE", "2", "CD5220/6220 Display", "(None)", "0"},
    {"NOMAD address", "txtNomadRemoteAddress", "CCNOMADREMOTEADDR", "10.1.1.1", "10.1.1.1",
     "10.1.1.2", "10.1.1.2"},
};

// Each control shows its stored item; each Apply writes exactly the item changed.
TEST_F(SettingsWindow, EachControlShowsItsItemAndApplyWritesOnlyThatItem)
{
    // Every round-trip item is stored under till 5's class before the window is built, so all
    // controls open on these values.
    StoreAllItems();
    for (const RoundTrip &c : kRoundTrips)
        Store("5", c.item, c.stored);
    Run([&](TfrmSettings &w) {
        // An untouched window has nothing to apply or revert.
        EXPECT_FALSE(w.btnApply->isEnabled());
        EXPECT_FALSE(w.btnRevert->isEnabled());
        for (const RoundTrip &c : kRoundTrips) {
            SCOPED_TRACE(c.name);
            QWidget *control = Control<QWidget>(QLatin1String(c.control));
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(Shown(control), QLatin1String(c.shown));

            // The snapshot is retaken for each control. Each Apply commits its own change, so only
            // the latest one should differ.
            const SysRows before = Rows();
            Enter(control, QLatin1String(c.entered));
            EXPECT_TRUE(w.btnApply->isEnabled());
            w.btnApply->click();
            EXPECT_FALSE(w.btnApply->isEnabled());
            // Exactly one row, till 5's item for this control, may differ after this Apply.
            const SysRows expected {
                {{QStringLiteral("5"), QLatin1String(c.item)}, QLatin1String(c.saved)}};
            EXPECT_EQ(Changed(before, Rows()), expected);
        }
    });
    // A failed Apply raises a ReportWindow (see ApplyIsAllOrNothing), so none may appear here.
    EXPECT_TRUE(Texts("ReportWindow").isEmpty());
}

// Values this machine cannot show as they are (another machine's printer, colours with the
// top bit written unsigned, "none") are written back unchanged by an Apply of something else.
TEST_F(SettingsWindow, ValuesThisMachineLacksSurviveApply)
{
    StoreAllItems();
    // These values name a printer and a device not in this machine's printer list, and colour
    // values given in forms the colour box cannot keep as they are.
    Store("5", "PLABEL DEV", "Zebra on BAR");
    Store("5", "TILL COM", "Drawer on FRONT");
    Store("5", "GY TEXT COLOUR", "2147483663"); // BtnFace, written unsigned
    Store("5", "GY BACK COLOUR", "536870911"); // none
    const SysRows before = Rows();
    Run([&](TfrmSettings &w) {
        EXPECT_EQ(w.cboPrntLabelDevice->currentText(), "Zebra on BAR");
        EXPECT_EQ(w.cboTillDevice->currentText(), "Drawer on FRONT");
        EXPECT_EQ(w.colGalleyTextColour->Selected(), clBtnFace);
        EXPECT_EQ(w.colGalleyBackColour->Selected(), clNone);
        // Toggling LOG TIMES gives Apply one real change. Every other control must then write back
        // exactly what it read.
        w.chkLogTimes->setChecked(!w.chkLogTimes->isChecked());
        w.btnApply->click();
    });
    const SysRows changed = Changed(before, Rows());
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed.begin()->first.second, "LOG TIMES");
}

// Revert refills the controls from the settings loaded into memory when the window opened, not
// from the screen, and writes nothing to SysData.
TEST_F(SettingsWindow, RevertRefillsFromMemoryAndWritesNothing)
{
    StoreAllItems();
    Store("5", "PLABEL DEV", "Kitchen Label");
    const SysRows before = Rows();
    Run([&](TfrmSettings &w) {
        w.cboPrntLabelDevice->setCurrentText(QStringLiteral("Office Laser"));
        w.chkWaiterDetails->setChecked(true);
        w.txtLabelMargin->setText(QStringLiteral("9"));
        w.btnRevert->click();
        EXPECT_EQ(w.cboPrntLabelDevice->currentText(), "Kitchen Label");
        EXPECT_FALSE(w.chkWaiterDetails->isChecked());
        // "0.6" is the margin StoreAllItems wrote, because this test never stores another value
        // for it.
        EXPECT_EQ(w.txtLabelMargin->text(), "0.6");
        EXPECT_FALSE(w.btnApply->isEnabled());
        EXPECT_FALSE(w.btnRevert->isEnabled());
        EXPECT_FALSE(w.HasUnsavedChanges());
    });
    EXPECT_EQ(Rows(), before);
}

// Closing with a change asks "Save Changes?": Yes saves and closes, No closes without
// saving and refills the controls, Cancel keeps the window open.
TEST_F(SettingsWindow, CloseWithChangesAsks)
{
    // One answer to "Save Changes?" per case, with the expected outcome: whether the window
    // closes, what SysData holds, and whether the box stays ticked.
    struct Case
    {
        const char *name;
        platform::ModalResult answer;
        bool closes;
        const char *stored; // "WAITER DETAILS" afterwards
        bool tickedAfter;
    };
    // Yes writes "1" and closes. No closes without writing and unticks the box again. Cancel
    // writes nothing and leaves the window open with the box still ticked.
    const Case cases[] = {
        {"yes", platform::mrYes, true, "1", true},
        {"no", platform::mrNo, true, "0", false},
        {"cancel", platform::mrCancel, false, "0", true},
    };
    StoreAllItems();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the recorded dialogs so the "Save Changes?" check below counts only this case's
        // question.
        dialogs.Clear();
        // Resets the stored value for each case, since the Yes case writes "1".
        Store("5", "WAITER DETAILS", "0");
        // Every dialog, the save question included, gets this case's answer.
        handler = [&](const platform::DialogRequest &) {
            return platform::DialogAnswer(c.answer);
        };
        Run([&](TfrmSettings &w) {
            bool closed = false;
            QObject::connect(&w, &QDialog::finished, &w, [&] { closed = true; });
            w.chkWaiterDetails->setChecked(true);
            w.btnClose->click();
            EXPECT_EQ(closed, c.closes);
            EXPECT_EQ(w.chkWaiterDetails->isChecked(), c.tickedAfter);
        });
        EXPECT_EQ(Texts("MsgDlg"), QStringList {QStringLiteral("Save Changes?")});
        EXPECT_EQ(db.Scalar("SELECT Value FROM SysData WHERE Class = '5' AND Item = 'WAITER "
                            "DETAILS'")
                      .toString(),
                  c.stored);
    }
}

// With FORM LOOK stored as 3, Apply refuses to save anything. It shows one message and stays
// enabled, so the edit is still pending.
TEST_F(SettingsWindow, AFormLookOfThreeBlocksTheSave)
{
    StoreAllItems();
    Store("5", "FORM LOOK", "3");
    const SysRows before = Rows();
    Run([&](TfrmSettings &w) {
        w.chkLogTimes->setChecked(true);
        w.btnApply->click();
        EXPECT_TRUE(w.btnApply->isEnabled());
    });
    EXPECT_EQ(Rows(), before);
    const QStringList shown = Texts("MsgDlg");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0],
              "There appears to a problem with the FormLook setting and could potentially corrupt "
              "the settings about to be saved\r\rPlease contact the Zentrix support team on "
                  + TfrmSettings::SupportTelephone + " for assistance");
}

// A new shop: no SysData rows for the till. Opening and closing asks and writes nothing.
TEST_F(SettingsWindow, AnUntouchedWindowClosesQuietlyOnAFreshInstall)
{
    // No StoreAllItems here, so SysData starts empty. The count of 0 at the end shows that neither
    // opening nor closing created rows.
    Run([&](TfrmSettings &w) {
        EXPECT_FALSE(w.HasUnsavedChanges());
        bool closed = false;
        QObject::connect(&w, &QDialog::finished, &w, [&] { closed = true; });
        w.btnClose->click();
        EXPECT_TRUE(closed);
    });
    EXPECT_TRUE(dialogs.RequestsOfKind("MsgDlg").isEmpty());
    EXPECT_EQ(db.Count("SysData"), 0);
}

// Copying till 2 into till 5 writes till 2's items under class "5" and nothing else.
TEST_F(SettingsWindow, CopyTillCopiesTheItemsOnly)
{
    StoreAllItems();
    // Till 2 gets values unlike till 5's, so the copied rows can be told from till 5's own.
    Store("2", "PLABEL DEV", "Office Laser");
    Store("2", "CLOSE DELAY", "9");
    Store("2", "GY BACK COLOUR", "255");
    // Department links and printer links belong to the tills, not to their SysData items. The copy
    // must leave them exactly as they are.
    db.Exec("INSERT INTO Departments (Code, Description) VALUES ('F', 'Food'), ('D', 'Drinks')");
    db.Exec("INSERT INTO TillsLinkDepartments (Active, fkTillsID, fkDepartmentID) VALUES "
            "(1, 2, 'F'), (0, 5, 'D')");
    // Returns each row of a query as its cells joined with "|", in query order, so whole tables
    // compare as string lists.
    auto table = [&](const QString &sql) {
        QStringList rows;
        platform::SqlQuery q(&db.Connection());
        q.SetSQL(sql);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.FieldCount(); ++i)
                cells << q.Field(i).AsString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    };
    const QString links = QStringLiteral("SELECT * FROM TillsLinkPrinters ORDER BY 1");
    const QString departments = QStringLiteral("SELECT * FROM TillsLinkDepartments ORDER BY 1");
    // Every SysData row outside class "5", till 2's and the shop's included. The copy may change
    // none of them.
    const QString others = QStringLiteral(
        "SELECT Class, Item, Value, Value2 FROM SysData WHERE Class <> '5' ORDER BY 1, 2");
    const QStringList linksBefore = table(links);
    const QStringList departmentsBefore = table(departments);
    const QStringList othersBefore = table(others);

    handler = CopyFromTill("2");
    Run([&](TfrmSettings &w) {
        w.btnCopyTill->click();
        // After the copy the window still shows till 5 and only its values have changed. It stays
        // dirty until Apply.
        EXPECT_EQ(w.DisplayedTill(), 5);
        EXPECT_EQ(w.lblTillID->text(), "5");
        EXPECT_EQ(w.cboPrntLabelDevice->currentText(), "Office Laser");
        EXPECT_TRUE(w.btnApply->isEnabled());
        w.btnApply->click();
    });
    // After Apply, class "5" matches class "2" item for item, Value2 included.
    EXPECT_EQ(table("SELECT Item, Value, Value2 FROM SysData WHERE Class = '5' ORDER BY 1"),
              table("SELECT Item, Value, Value2 FROM SysData WHERE Class = '2' ORDER BY 1"));
    EXPECT_EQ(table(others), othersBefore);
    EXPECT_EQ(table(links), linksBefore);
    EXPECT_EQ(table(departments), departmentsBefore);
    // The program goes on with its own till's settings: now till 2's copy.
    EXPECT_EQ(settings.Local().Till(), 5);
    EXPECT_EQ(settings.Local().Setting(TVelaLocalItem::PlabelDev)->Value(), "Office Laser");
    EXPECT_EQ(settings.Local().Setting(TVelaLocalItem::PlabelDev)->Class(), "5");
}

// After a copy the printer page still works on the till in the "Selected Till" bar: ">",
// "<" and ">>" change that till's links at once and never the links of the till copied
// from.
TEST_F(SettingsWindow, PrinterPageAfterACopyWorksOnTheReceivingTill)
{
    StoreAllItems();
    handler = CopyFromTill("2");
    // Counts the printer links of one TillsID: 15 is till 5, 12 is till 2.
    auto links = [&](int tillsID) {
        return db.Count("TillsLinkPrinters", "fkTillsID = " + QString::number(tillsID));
    };
    Run([&](TfrmSettings &w) {
        w.btnCopyTill->click();
        ASSERT_EQ(w.DisplayedTill(), 5);
        auto *local = Control<QListWidget>("lstPrntLocal");
        auto *available = Control<QListWidget>("lstPrntAvail");
        auto click = [&](const char *button) {
            Control<TTchButton>(QString::fromLatin1(button))->Click();
        };
        auto texts = [](const QListWidget *list) {
            QStringList shown;
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
            return shown;
        };
        // Till 5 starts with its own link, Bar, from SetUp, not with till 2's Kitchen.
        ASSERT_EQ(texts(local), QStringList {"Bar"}) << "till 5's own link";

        // ">" removes till 5's link at once, with no Apply, and till 2's link stays. Both printers
        // are then available to till 5.
        click("btnDelLocalPrinter"); // ">"
        EXPECT_EQ(links(15), 0);
        EXPECT_EQ(links(12), 1);
        EXPECT_EQ(texts(local), QStringList());
        EXPECT_EQ(texts(available), (QStringList {"Bar", "Kitchen"}));

        click("btnAddLocalPrinter"); // "<": the first available, Bar
        EXPECT_EQ(links(15), 1);
        EXPECT_EQ(texts(local), QStringList {"Bar"});
        click("btnAddLocalPrinter"); // "<": Kitchen, now for till 5 too
        EXPECT_EQ(links(15), 2);
        EXPECT_EQ(texts(available), QStringList());

        // ">>" removes all of till 5's links, and till 2's single link is still there.
        click("btnDelAllLocalPrinters"); // ">>"
        EXPECT_EQ(links(15), 0);
        EXPECT_EQ(links(12), 1);
    });
    // Till 2's original Kitchen link survived every button.
    EXPECT_EQ(db.Count("TillsLinkPrinters", "fkTillsID = 12 AND fkPrintersID = 1"), 1);
}

TEST_F(SettingsWindow, DepartmentsShowFromTwoAndTheirTicksFollowApplyAndRevert)
{
    // Whether the departments group is shown depends on how many departments exist: hidden for
    // one, shown for two.
    struct Case
    {
        const char *name;
        const char *rows;
        bool shown;
    };
    const Case cases[] = {
        {"one department", "('F', 'Food')", false},
        {"two departments", "('F', 'Food'), ('D', 'Drinks')", true},
    };
    StoreAllItems();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The Departments table is replaced for each case, and the window rebuilt from it.
        db.Exec("DELETE FROM Departments");
        db.Exec(QStringLiteral("INSERT INTO Departments (Code, Description) VALUES ") + c.rows);
        Run([&](TfrmSettings &w) { EXPECT_EQ(!w.grpDepartments->isHidden(), c.shown); });
    }

    Run([&](TfrmSettings &w) {
        QListWidget *list = w.chklstDepartment;
        ASSERT_EQ(list->count(), 2);
        // The list is in description order, so row 0 is Drinks and row 1 is Food.
        EXPECT_EQ(list->item(0)->text(), "Drinks"); // in description order
        list->item(1)->setCheckState(Qt::Checked);
        // Ticks live only in the window until Apply. Ticking writes no link rows, and Revert
        // unticks without writing either.
        EXPECT_EQ(db.Count("TillsLinkDepartments"), 0); // nothing at click time
        w.btnRevert->click();
        EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
        EXPECT_EQ(db.Count("TillsLinkDepartments"), 0);

        list->item(1)->setCheckState(Qt::Checked);
        // Apply writes one link per listed department. Food is ticked so its link is active;
        // Drinks is not, so its link is inactive.
        w.btnApply->click();
    });
    // One link per listed department, active as ticked.
    EXPECT_EQ(db.Count("TillsLinkDepartments",
                       "fkTillsID = 5 AND fkDepartmentID = 'F' AND "
                       "Active = 1"),
              1);
    EXPECT_EQ(db.Count("TillsLinkDepartments",
                       "fkTillsID = 5 AND fkDepartmentID = 'D' AND "
                       "Active = 0"),
              1);
    EXPECT_EQ(db.Count("TillsLinkDepartments"), 2);
}

// The warning follows the box's new state however it was ticked (here: the space bar).
TEST_F(SettingsWindow, FingerprintWarningFollowsTheKeyboardToo)
{
    // Each case names a fingerprint box, the answer given to its warning, the expected tick
    // afterwards, and the program the warning names.
    struct Case
    {
        const char *name;
        const char *box;
        platform::ModalResult answer;
        bool checkedAfter;
        const char *program;
    };
    const Case cases[] = {
        {"invoicing, no", "chkUseFingerPrint", platform::mrNo, false, "Invoicing"},
        {"invoicing, yes", "chkUseFingerPrint", platform::mrYes, true, "Invoicing"},
        {"back office, no", "chkUseFingerPrintBO", platform::mrNo, false, "BackOffice"},
    };
    StoreAllItems();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        handler = [&](const platform::DialogRequest &r) -> platform::DialogAnswer {
            // Only warnings get the case's answer. Every other dialog, such as the restart note,
            // is answered OK.
            return r.Type == platform::mtWarning ? c.answer : platform::mrOk;
        };
        Run([&](TfrmSettings &w) {
            auto *box = Control<QCheckBox>(QLatin1String(c.box));
            // Page 4 is made current before the box takes focus and the space bar is pressed on
            // it.
            w.pgSpecific->setCurrentIndex(4);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Space);
            EXPECT_EQ(box->isChecked(), c.checkedAfter);
            // Reverts so no tick is left pending when the window closes.
            w.btnRevert->click();
        });
        QStringList expected {
            QStringLiteral("Setting this option without any fingerprints scanned will lock \rall "
                           "users out of ")
            + QLatin1String(c.program) + QStringLiteral(". Set this option?")};
        // Accepting the warning adds a second note about a restart. Refusing it leaves the box
        // unticked and shows no note.
        if (c.checkedAfter)
            expected << QStringLiteral("This requires a restart of Backoffice/Invoicing\rbefore "
                                       "taking effect");
        EXPECT_EQ(Texts("MsgDlg"), expected);
    }
}

// A failure in a late step of Apply rolls back the earlier ones: one message, the window
// stays open with the edits, and the next Apply writes them all.
TEST_F(SettingsWindow, ApplyIsAllOrNothing)
{
    // Apply runs as one transaction. A failure in a late step must undo the SysData rows written
    // earlier.
    StoreAllItems();
    db.Exec("INSERT INTO Departments (Code, Description) VALUES ('F', 'Food'), ('D', 'Drinks')");
    const SysRows before = Rows();
    Run([&](TfrmSettings &w) {
        w.chkWaiterDetails->setChecked(true);
        w.chklstDepartment->item(0)->setCheckState(Qt::Checked);
        // With the department links table renamed away, the department step of Apply fails after
        // the WAITER DETAILS row has been written.
        db.Exec("ALTER TABLE TillsLinkDepartments RENAME TO Gone");
        w.btnApply->click();
        // The earlier write was rolled back, one report was shown, and the edits are still pending
        // in the window.
        EXPECT_EQ(Rows(), before);
        EXPECT_EQ(dialogs.RequestsOfKind("ReportWindow").size(), 1);
        EXPECT_TRUE(w.btnApply->isEnabled());
        EXPECT_TRUE(w.chkWaiterDetails->isChecked());

        // With the table restored, the same pending edits are written in full by the next Apply.
        db.Exec("ALTER TABLE Gone RENAME TO TillsLinkDepartments");
        w.btnApply->click();
        EXPECT_FALSE(w.btnApply->isEnabled());
    });
    EXPECT_EQ(Changed(before, Rows()),
              (SysRows {{{QStringLiteral("5"), QStringLiteral("WAITER DETAILS")}, "1"}}));
    // Two links, one per listed department, written by the second Apply.
    EXPECT_EQ(db.Count("TillsLinkDepartments"), 2);
}

// The printer pages inside the window: their edits enable Apply, and Apply saves the
// printer definition and the displayed till's link with the rest.
TEST_F(SettingsWindow, PrinterPageEditsAreSavedByApply)
{
    StoreAllItems();
    Run([&](TfrmSettings &w) {
        auto *printers = Control<QListWidget>("lstPrntAll");
        auto *description = Control<QLineEdit>("txtPrntSetupDescription");
        auto *links = Control<QListWidget>("lstPrntLocal");
        auto *device = Control<QComboBox>("cboPrntDevice");
        ASSERT_TRUE(printers && description && links && device);
        ASSERT_EQ(printers->count(), 2);
        ASSERT_EQ(links->count(), 1) << "till 5 prints to Bar";
        EXPECT_EQ(links->item(0)->text(), "Bar");
        EXPECT_EQ(device->currentText(), "LPT2");
        EXPECT_FALSE(w.btnApply->isEnabled());

        // Selects the last printer in the list and builds a new name from its text plus " Pass".
        // The rename alone makes the window dirty.
        printers->setCurrentRow(printers->count() - 1);
        const QString renamed = printers->currentItem()->text() + QStringLiteral(" Pass");
        description->setText(renamed);
        EXPECT_TRUE(w.btnApply->isEnabled());
        // The device edit applies to the displayed till's link to the selected printer.
        device->setEditText(QStringLiteral("Kitchen Label"));
        w.btnApply->click();
        EXPECT_FALSE(w.btnApply->isEnabled());
        EXPECT_EQ(db.Count("Printers", "Name = '" + renamed + "'"), 1);
    });
    // Till 5's link (TillsID 15) now has the new device, and till 2's link (TillsID 12) still has
    // LPT1.
    EXPECT_EQ(db.Scalar("SELECT Device FROM TillsLinkPrinters WHERE fkTillsID = 15").toString(),
              "Kitchen Label");
    EXPECT_EQ(db.Scalar("SELECT Device FROM TillsLinkPrinters WHERE fkTillsID = 12").toString(),
              "LPT1");
}

// The NOMAD options stay disabled until chkCCNomad is ticked. The remote address also needs
// chkNOMADUseRemote.
TEST_F(SettingsWindow, NomadControlsFollowUseNomad)
{
    StoreAllItems();
    Run([&](TfrmSettings &w) {
        EXPECT_FALSE(w.chkNOMADAuthPrompt->isEnabled());
        EXPECT_FALSE(w.txtNomadRemoteAddress->isEnabled());
        w.chkCCNomad->setChecked(true);
        EXPECT_TRUE(w.chkNOMADAuthPrompt->isEnabled());
        EXPECT_TRUE(w.txtNomadDLLPath->isEnabled());
        EXPECT_FALSE(w.txtNomadRemoteAddress->isEnabled());
        w.chkNOMADUseRemote->setChecked(true);
        EXPECT_TRUE(w.txtNomadRemoteAddress->isEnabled());
        // Reverts so nothing is saved. The one message recorded is the restart note raised during
        // these steps.
        w.btnRevert->click();
    });
    EXPECT_EQ(
        Texts("MsgDlg"),
        QStringList {QStringLiteral("Please note: This requires a re-start of Invoicing.\rAfter "
                                    "closing the settings window, Invoicing will shutdown")});
}

} // namespace

namespace {

// A pole display setting that is not a number shows "(None)" and is saved as 0.
TEST_F(SettingsWindow, APoleDisplayThatIsNotANumberFallsBackToNone)
{
    StoreAllItems();
    // INV POLE holds text that is not a number.
    Store("5", "INV POLE", "COM9?");
    Run([&](TfrmSettings &w) {
        EXPECT_EQ(w.cboPoleDisplay->currentText(), "(None)");
        // Another change makes Apply write every item, so the fallback value of the pole display
        // is saved too.
        w.chkLogTimes->setChecked(true);
        w.btnApply->click();
    });
    EXPECT_EQ(
        db.Scalar("SELECT Value FROM SysData WHERE Class = '5' AND Item = 'INV POLE'").toString(),
        "0");
}

// The logo: a picture chosen with "..." is shown and saved through the two-part path;
// clicking the path asks, and Yes clears it; a file that is not a picture says so and keeps
// the path it had.
TEST_F(SettingsWindow, LogoIsChosenShownAndClearedOnClick)
{
    StoreAllItems();
    QTemporaryDir pictures;
    const QString logo = pictures.filePath(QStringLiteral("a-rather-long-folder-name-for-the-"
                                                          "shop-logo/logo.png"));
    // Creates the folder first so the picture can be saved into it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(logo).absolutePath()));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(logo));
    // The file has a .png name but its contents are not an image.
    const QString notPicture = pictures.filePath(QStringLiteral("notes.png"));
    {
        QFile file(notPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    // The handler reads chosen by reference, so changing it changes the answer to the next
    // OpenPicture request.
    QString chosen = logo;
    handler = [&](const platform::DialogRequest &r) -> platform::DialogAnswer {
        if (r.Kind == QLatin1String("OpenPicture"))
            return platform::DialogAnswer(platform::mrOk, chosen);
        // Everything else is answered Yes, including "Clear the image path?" in the second run.
        return platform::mrYes;
    };
    Run([&](TfrmSettings &w) {
        w.btnBrowseLogoPath->click();
        EXPECT_EQ(w.txtLogoPath->text(), logo);
        EXPECT_FALSE(w.imgLogo->isHidden());
        // A file that fails to load leaves the path and the picture as they were, and shows one
        // message.
        chosen = notPicture;
        w.btnBrowseLogoPath->click();
        EXPECT_EQ(w.txtLogoPath->text(), logo);
        w.btnApply->click();
    });
    EXPECT_EQ(settings.Local().LogoPath(), logo);
    const QStringList notes = Texts("MsgDlg");
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].startsWith("Could not load logo image. Reason: "))
        << notes[0].toStdString();
    EXPECT_TRUE(notes[0].endsWith("\rRaised in TfrmSettings.SetLogo"));

    // Clears the recorded dialogs so only the clear question of the second run is counted.
    dialogs.Clear();
    Run([&](TfrmSettings &w) {
        EXPECT_EQ(w.txtLogoPath->text(), logo);
        // A click on the path field asks first. With Yes the path is emptied and the picture
        // hidden.
        QTest::mouseClick(w.txtLogoPath, Qt::LeftButton);
        EXPECT_EQ(w.txtLogoPath->text(), "");
        EXPECT_TRUE(w.imgLogo->isHidden());
        w.btnApply->click();
    });
    EXPECT_EQ(Texts("MsgDlg"), QStringList {QStringLiteral("Clear the image path?")});
    EXPECT_EQ(settings.Local().LogoPath(), "");
}

// A logo path of another computer (here a Windows till's) stays as it is when the picture
// chosen here has the same name; a picture of another name replaces it.
TEST_F(SettingsWindow, ALogoOfTheSameNameKeepsTheTillsOwnPath)
{
    StoreAllItems();
    // Its file name differs from "logo.png" only in case. The first case shows that such names
    // still count as the same.
    const QString windowsLogo = QStringLiteral("C:\\Vela\\Logo.png");
    QTemporaryDir pictures;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (const char *name : {"logo.png", "shop.png"})
        ASSERT_TRUE(image.save(pictures.filePath(QString::fromLatin1(name))));
    struct Case
    {
        const char *name;
        const char *chosen;
        // The logo path expected in the field and in settings after the case's Apply.
        QString stored; // afterwards
    };
    const Case cases[] = {
        {"same name", "logo.png", windowsLogo},
        {"another name", "shop.png", pictures.filePath(QStringLiteral("shop.png"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rewrites till 5's logo path for each case, undoing what the previous case applied.
        settings.Local().Populate(5);
        settings.Local().SetLogoPath(windowsLogo);
        settings.Local().Update();
        handler = [&](const platform::DialogRequest &r) -> platform::DialogAnswer {
            if (r.Kind == QLatin1String("OpenPicture"))
                return {platform::mrOk, pictures.filePath(QString::fromLatin1(c.chosen))};
            return platform::mrYes;
        };
        Run([&](TfrmSettings &w) {
            EXPECT_EQ(w.txtLogoPath->text(), windowsLogo);
            w.btnBrowseLogoPath->click();
            // "logo.png" matches the stored name, so the other computer's path stays. "shop.png"
            // does not, so the full local path replaces it.
            EXPECT_EQ(w.txtLogoPath->text(), c.stored);
            EXPECT_FALSE(w.imgLogo->isHidden()) << "the picture chosen is shown";
            w.btnApply->click();
        });
        EXPECT_EQ(settings.Local().LogoPath(), c.stored);
    }
}

} // namespace
