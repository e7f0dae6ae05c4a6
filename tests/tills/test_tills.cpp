// Till identity: the machine facts, the Tills records, GetTillID with the till list window
// and the setup dialog driven through the dialog seam.

#include "TestDatabase.h"

#include "tills/FTillIDSelect.h"
#include "tills/FTillIDSetup.h"
#include "tills/clsTills.h"
#include "tills/modTillID.h"

#include "framework/modMsgDlgs.h"

#include "platform/Colors.h"
#include "platform/DialogSeam.h"
#include "platform/SqlQuery.h"
#include "platform/SystemInfo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// A one-character string holding a NUL character. The tests expect items to report this value for
// blank texts.
const QString kNoText = QString(QChar(0));

// Upper-case hex with leading zeros dropped, split after the fourth digit. For example, 0x0A2B3C4D
// gives the seven digits A2B3C4D, so the text is "A2B3-C4D". Zero gives "0" with no dash.
TEST(DriveSerial, TextIsTheHexDigitsSplitAfterTheFourth)
{
    struct Case
    {
        const char *name;
        quint32 serial;
        const char *text;
    };
    const Case cases[] = {
        {"eight digits", 0x1A2B3C4D, "1A2B-3C4D"},
        {"leading zero dropped, second half shorter", 0x0A2B3C4D, "A2B3-C4D"},
        {"all digits set", 0xFFFFFFFF, "FFFF-FFFF"},
        {"lower-case never", 0xabcdef12, "ABCD-EF12"},
        {"zero is unreadable", 0, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DriveSerialText(c.serial), QString::fromLatin1(c.text)) << c.name;
}

// Only drive C, on a machine named like this one in any case, gives the real serial. Another drive
// or another computer name gives "0".
TEST(DriveSerial, OnlyDriveCOfThisMachineCanBeRead)
{
    const QString thisMachine = DriveSerialText(platform::VolumeSerial(QStringLiteral("C")));
    EXPECT_EQ(GetDriveSerial(QStringLiteral("C")), thisMachine);
    EXPECT_EQ(GetDriveSerial(QStringLiteral("C"), platform::ComputerName().toLower()), thisMachine);
    EXPECT_EQ(GetDriveSerial(QStringLiteral("D")), "0");
    EXPECT_EQ(
        GetDriveSerial(QStringLiteral("C"), platform::ComputerName() + QStringLiteral("-OTHER")),
        "0");
    EXPECT_EQ(GetComputerNameText(), platform::ComputerName());
    EXPECT_EQ(GetLogonName(), platform::LogonName());
}

// Each test gets its own registry folder, demo-free database and data folder. The
// ScriptedResponder records every dialog request and answers it through a handler or a queued
// answer.
class Tills : public ::testing::Test
{
protected:
    // Values are bound as parameters, so names containing quotes need no escaping. The serial and
    // login have defaults because most tests only care about the number and the name.
    void AddTill(int tillID, const QString &computer,
                 const QString &serial = QStringLiteral("1A2B-3C4D"),
                 const QString &login = QStringLiteral("cook"))
    {
        platform::SqlCommand cmd(&db.Connection());
        cmd.SetCommandText(
            QStringLiteral("INSERT INTO Tills (TillID, [Computer Name], [HD Serial], [Login Name]) "
                           "VALUES (:TillID, :Name, :Serial, :Login)"));
        cmd.SetParam(QStringLiteral("TillID"), tillID);
        cmd.SetParam(QStringLiteral("Name"), computer);
        cmd.SetParam(QStringLiteral("Serial"), serial);
        cmd.SetParam(QStringLiteral("Login"), login);
        cmd.Execute();
    }
    // "TillID:Computer Name" of every row, by till number.
    QStringList Rows()
    {
        platform::SqlQuery q(&db.Connection());
        q.SetSQL(
            QStringLiteral("SELECT TillID, [Computer Name] FROM Tills ORDER BY TillID, TillsID"));
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next())
            rows << q.Field(0).AsString() + ":" + q.Field(1).AsString();
        return rows;
    }
    // This machine's name with every letter's case flipped, so only a case-blind match finds it.
    static QString FlippedCaseName()
    {
        QString name = platform::ComputerName();
        for (QChar &ch : name)
            ch = ch.isUpper() ? ch.toLower() : ch.toUpper();
        return name;
    }
    // Moves the grid's current row, which the Delete and OK buttons act on.
    static void SelectRow(TfrmTillIDSelect &frm, int row) { frm.grid->selectRow(row); }

    testsupport::TempRegistry registry;
    testsupport::TestDatabase db;
    platform::ScriptedResponder dialogs;
};

// A whitespace-only text is stored as kNoText but still counts as a change. Setting kNoText over
// kNoText changes nothing. A text with content keeps its surrounding spaces.
TEST_F(Tills, ItemClearsToNoTextAndStoresBlankTextsAsNoText)
{
    TTillsItem item;
    item.Clear();
    EXPECT_EQ(item.ComputerName(), kNoText);
    EXPECT_EQ(item.HDSerial(), kNoText);
    EXPECT_EQ(item.LoginName(), kNoText);
    EXPECT_EQ(item.TillID(), -1);
    EXPECT_EQ(item.TillsID(), -1);
    EXPECT_FALSE(item.Modified());

    item.SetComputerName(QStringLiteral("  "));
    EXPECT_EQ(item.ComputerName(), kNoText);
    EXPECT_TRUE(item.Modified());
    item.SetModified(false);
    item.SetComputerName(kNoText);
    EXPECT_FALSE(item.Modified());
    item.SetComputerName(QStringLiteral(" BAR-PC "));
    EXPECT_EQ(item.ComputerName(), " BAR-PC ");
    EXPECT_TRUE(item.Modified());

    TTillsItem copy;
    copy.CopyFrom(item);
    EXPECT_EQ(copy.ComputerName(), " BAR-PC ");
    EXPECT_EQ(copy.TillID(), -1);
    EXPECT_TRUE(copy.Modified());
}

// Rows are inserted out of number order, with an empty serial for till 2. That empty serial reads
// back as kNoText. A failed load leaves TillID at -1. LoadAll orders the rows by till number and
// reports how many it loaded.
TEST_F(Tills, ItemAndCollectionLoadRowsByNumber)
{
    AddTill(5, QStringLiteral("five"));
    AddTill(2, QStringLiteral("two"), QStringLiteral(""), QStringLiteral("ann"));

    TTillsItem item;
    item.SetAdoConnection(&db.Connection());
    ASSERT_TRUE(item.LoadByTillID(2));
    EXPECT_EQ(item.TillID(), 2);
    EXPECT_EQ(item.TillsID(), 2);
    EXPECT_EQ(item.ComputerName(), "two");
    EXPECT_EQ(item.HDSerial(), kNoText);
    EXPECT_EQ(item.LoginName(), "ann");
    EXPECT_FALSE(item.Modified());
    EXPECT_FALSE(item.LoadByTillID(9));
    EXPECT_EQ(item.TillID(), -1);

    TTills tills;
    tills.SetAdoConnection(&db.Connection());
    ASSERT_EQ(tills.LoadAll(), 2);
    EXPECT_EQ(tills.Items(0)->TillID(), 2);
    EXPECT_EQ(tills.Items(1)->ComputerName(), "five");

    db.Exec(QStringLiteral("DELETE FROM Tills"));
    // LoadAll returns 0 here, yet the two items loaded earlier are still held.
    EXPECT_EQ(tills.LoadAll(), 0);
    EXPECT_EQ(tills.Count(), 2) << "an empty result leaves the collection as it was";
}

// The stored name has its case flipped, so GetTillID can only find it through a case-blind match,
// and it does so without opening the list. The form then picks till 1 for a different name. Its
// caption shows the number, on the normal button colour.
TEST_F(Tills, KnownMachineIsFoundIgnoringCaseWithoutAWindow)
{
    AddTill(1, QStringLiteral("other-pc"));
    AddTill(4, FlippedCaseName());
    EXPECT_EQ(GetTillID(&db.Connection()), 4);
    EXPECT_TRUE(dialogs.Requests().isEmpty());

    TfrmTillIDSelect frm(&db.Connection());
    frm.ThisComputerName = QStringLiteral("OTHER-PC");
    frm.DoRefresh();
    EXPECT_EQ(frm.ThisTill.TillID(), 1);
    EXPECT_EQ(frm.pnlTop->Caption(), "1");
    EXPECT_EQ(frm.pnlTop->Color(), clBtnFace);
}

// Plays the user through the list and the nested setup dialog, both of which arrive at the same
// handler. The list opens red with "Not Set" and OK disabled. Insert opens the setup dialog, which
// proposes 1 and shows the machine name in upper case. After OK there, the list shows till 1 and
// enables OK.
TEST_F(Tills, UnknownMachineRegistersThroughTheListAndTheSetupDialog)
{
    const QString serial = GetDriveSerial(QStringLiteral("C"));
    // Registration needs a readable drive serial, so the test is skipped where GetDriveSerial
    // gives "0".
    if (serial == QLatin1String("0"))
        GTEST_SKIP() << "the root filesystem of this machine has no readable serial";

    dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
        if (r.Kind == QLatin1String("TillList")) {
            auto *frm = qobject_cast<TfrmTillIDSelect *>(r.Window.data());
            EXPECT_EQ(r.Caption, "Vela Till ID's");
            EXPECT_EQ(frm->pnlTop->Caption(), "Not Set");
            EXPECT_EQ(frm->pnlTop->Color(), clRed);
            EXPECT_FALSE(frm->btnOK->isEnabled());
            EXPECT_TRUE(frm->NavButton(QStringLiteral("Edit"))->isHidden());
            frm->NavButton(QStringLiteral("Insert"))->click();
            EXPECT_EQ(frm->pnlTop->Caption(), "1");
            EXPECT_EQ(frm->pnlTop->Color(), clBtnFace);
            EXPECT_TRUE(frm->btnOK->isEnabled());
            return platform::mrOk;
        }
        if (r.Kind == QLatin1String("TillSetup")) {
            auto *setup = qobject_cast<TfrmTillIDSetup *>(r.Window.data());
            EXPECT_EQ(setup->spin->value(), 1);
            EXPECT_EQ(setup->lblComputerName->text(), platform::ComputerName().toUpper());
            setup->btnOK->click();
            EXPECT_EQ(setup->TillID(), 1);
            // Returning the dialog's own result hands its OK back through the seam to the Insert
            // click that opened it.
            return setup->result();
        }
        ADD_FAILURE() << "unexpected " << r.Kind.toStdString() << ": " << r.Text.toStdString();
        return platform::mrCancel;
    });

    // The single stored row joins name, serial, login and number with '|'. For example, it might
    // read "BAR-PC|1A2B-3C4D|cook|1".
    EXPECT_EQ(GetTillID(&db.Connection()), 1);
    EXPECT_EQ(dialogs.RequestsOfKind(QStringLiteral("TillList")).size(), 1);
    EXPECT_EQ(db.Count(QStringLiteral("Tills")), 1);
    EXPECT_EQ(db.Scalar(QStringLiteral(
                            "SELECT [Computer Name] || '|' || [HD Serial] || '|' || [Login Name] "
                            "|| '|' || TillID FROM Tills"))
                  .toString(),
              platform::ComputerName().toUpper() + "|" + serial + "|" + platform::LogonName()
                  + "|1");
}

// With no handler and nothing queued, the list is answered with Cancel, so the result is -1.
// Answering OK while no row matches this machine still gives -1, and the table is left untouched.
TEST_F(Tills, LeavingTheListWithoutANumberGivesMinusOne)
{
    AddTill(3, QStringLiteral("other-pc"));
    EXPECT_EQ(GetTillID(&db.Connection()), -1); // closed: the default answer is Cancel
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].Kind, "TillList");

    dialogs.Queue(platform::mrOk); // OK on another machine's row does not make it this one's
    EXPECT_EQ(GetTillID(&db.Connection()), -1);
    EXPECT_EQ(Rows(), QStringList {"3:other-pc"});
}

// The proposal is the highest registered number plus one, capped at 10. For example, {1, 2, 5}
// proposes 6 rather than the gap at 3, and ten rows propose 10 rather than 11.
TEST_F(Tills, SetupProposesTheHighestPlusOneUpToTen)
{
    struct Case
    {
        const char *name;
        QList<int> tills;
        int proposed;
    };
    const Case cases[] = {
        {"none", {}, 1},
        {"a gap is not filled", {1, 2, 5}, 6},
        {"ten registered", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.Exec(QStringLiteral("DELETE FROM Tills"));
        for (int t : c.tills)
            AddTill(t, QStringLiteral("pc") + QString::number(t));
        TfrmTillIDSetup setup;
        setup.SetAdoConnection(&db.Connection());
        setup.FormShow();
        EXPECT_EQ(setup.spin->value(), c.proposed);
    }
}

// All ten numbers are taken, so the proposed 10 is refused with an information message. That
// message names the row's computer in upper case, while the row stores "pc10". The number stays 0
// and the dialog is not accepted. Freeing number 3 and choosing it then succeeds.
TEST_F(Tills, SetupRefusesANumberAlreadyRegistered)
{
    for (int t = 1; t <= 10; ++t)
        AddTill(t, QStringLiteral("pc") + QString::number(t));
    TfrmTillIDSetup setup;
    setup.SetAdoConnection(&db.Connection());
    setup.FormShow();
    dialogs.Clear();
    // Whether OK starts enabled depends on this machine's drive serial, so it is enabled by hand
    // to reach the number check.
    setup.btnOK->setEnabled(true); // whatever this machine's serial, OK is what is tried here
    setup.btnOK->click();
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].Text,
              "The Till ID 10 has already been registered by...\rComputer: PC10");
    EXPECT_EQ(dialogs.Requests()[0].Type, platform::mtInformation);
    EXPECT_EQ(setup.TillID(), 0);
    EXPECT_NE(setup.result(), int(platform::mrOk));

    setup.spin->setValue(3);
    db.Exec(QStringLiteral("DELETE FROM Tills WHERE TillID = 3"));
    setup.btnOK->click();
    EXPECT_EQ(setup.TillID(), 3);
    EXPECT_EQ(setup.result(), int(platform::mrOk));
}

// Both failures of the set-up dialog: one error each, word for word, and the dialog stays
// open without a number.
TEST_F(Tills, SetupFailuresAreReportedOnce)
{
    TfrmTillIDSetup setup;
    setup.SetAdoConnection(&db.Connection());
    // Dropping the table makes both the lookup at FormShow and the update at OK fail, each with
    // "no such table".
    db.Exec(QStringLiteral("DROP TABLE Tills"));
    setup.FormShow();
    setup.btnOK->setEnabled(true);
    setup.btnOK->click();
    const QList<platform::DialogRequest> shown = dialogs.RequestsOfKind(QStringLiteral("MsgDlg"));
    const struct
    {
        const char *lead;
        const char *place;
    } expected[] = {
        {"Failed to locate the list of used till ID's\r\rError: ",
         "\r\rException Raised In: TfrmTillIDSetup.GetNextTillID"},
        {"Failed to update the till ID\r\rError: ",
         "\r\rException Raised In: TfrmTillIDSetup.btnOKClick"},
    };
    // The serial of this machine's drive may add "The specified computer could not be found".
    QList<platform::DialogRequest> errors;
    // Only error messages are kept, since reading the serial may add messages of other kinds.
    for (const platform::DialogRequest &r : shown)
        if (r.Type == platform::mtError)
            errors << r;
    ASSERT_EQ(errors.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(errors[i].Text.startsWith(QLatin1String(expected[i].lead)));
        EXPECT_TRUE(errors[i].Text.contains(QLatin1String("no such table")));
        EXPECT_TRUE(errors[i].Text.endsWith(QLatin1String(expected[i].place)));
    }
    EXPECT_EQ(setup.TillID(), 0);
    EXPECT_NE(setup.result(), int(platform::mrOk));
}

// The apostrophe in the name tests the quoting of both the delete and the confirmation text. No
// and Cancel each leave all three rows. Yes removes only the selected row, and because that row
// was this machine's, ThisTill goes back to -1.
TEST_F(Tills, DeleteAsksAndRemovesOnlyThatRowOnYes)
{
    AddTill(1, QStringLiteral("KITCHEN"));
    AddTill(2, QStringLiteral("O'BRIEN-PC"));
    AddTill(3, QStringLiteral("BAR"));
    TfrmTillIDSelect frm(&db.Connection());
    frm.ThisComputerName = QStringLiteral("o'brien-pc");
    frm.SetAllowEdit(true);
    ASSERT_TRUE(frm.DoRefresh());
    EXPECT_EQ(frm.ThisTill.TillID(), 2);

    for (int answer : {int(platform::mrNo), int(platform::mrCancel)}) {
        SelectRow(frm, 1);
        dialogs.Queue(answer);
        frm.NavButton(QStringLiteral("Delete"))->click();
        // The confirmation shows the stored name and the till number as "Delete [name : number]".
        EXPECT_EQ(dialogs.Last().Text, "Delete [O'BRIEN-PC : 2]");
        EXPECT_EQ(dialogs.Last().Type, platform::mtConfirmation);
        EXPECT_EQ(Rows().size(), 3);
    }

    SelectRow(frm, 1);
    dialogs.Queue(platform::mrYes);
    frm.NavButton(QStringLiteral("Delete"))->click();
    EXPECT_EQ(Rows(), (QStringList {"1:KITCHEN", "3:BAR"}));
    EXPECT_EQ(frm.ThisTill.TillID(), -1) << "a deleted till is no longer this machine's";
    EXPECT_EQ(frm.pnlTop->Caption(), "Not Set");
}

// One row has a null name and one has a NUL name. Neither matches, even when ThisComputerName is
// itself null or NUL. No refresh shows a dialog.
TEST_F(Tills, RowWithoutAComputerNameNeverBelongsToThisMachine)
{
    AddTill(6, QString());
    AddTill(7, kNoText);
    TfrmTillIDSelect frm(&db.Connection());
    for (const QString &name : {QString(), kNoText, platform::ComputerName()}) {
        frm.ThisComputerName = name;
        EXPECT_TRUE(frm.DoRefresh());
        EXPECT_EQ(frm.ThisTill.TillID(), -1);
        EXPECT_EQ(frm.pnlTop->Caption(), "Not Set");
        EXPECT_TRUE(frm.btnOK->isEnabled());
    }
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

// OK loads the selected row, KITCHEN, even though this machine's row is BAR. In the modal run,
// Enter on the grid closes with OK and Escape closes with Cancel. Execute returns true only for
// OK.
TEST_F(Tills, OkLoadsTheSelectedRowAndKeysCloseTheWindow)
{
    AddTill(1, QStringLiteral("KITCHEN"));
    AddTill(2, QStringLiteral("BAR"));
    TfrmTillIDSelect frm(&db.Connection());
    frm.ThisComputerName = QStringLiteral("BAR");
    ASSERT_TRUE(frm.DoRefresh());
    SelectRow(frm, 0);
    ASSERT_TRUE(frm.DoRefresh()) << "a refresh stays on the current row";
    frm.btnOK->click();
    EXPECT_EQ(frm.SelectedTill.ComputerName(), "KITCHEN");
    EXPECT_EQ(frm.result(), int(platform::mrOk));

    struct Case
    {
        const char *name;
        int key;
        int result;
    };
    const Case cases[] = {{"Enter", Qt::Key_Return, platform::mrOk},
                          {"Escape", Qt::Key_Escape, platform::mrCancel}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
            auto *window = qobject_cast<TfrmTillIDSelect *>(r.Window.data());
            // The result is cleared so that only the key press decides how the window closes.
            window->setResult(platform::mrNone);
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
            QApplication::sendEvent(window->grid, &press);
            return window->result();
        });
        EXPECT_EQ(frm.Execute(), c.result == platform::mrOk);
        EXPECT_EQ(dialogs.Last().Kind, "TillList");
    }
}

// With no QryStrings set, Execute reports the error and returns false. Bad SQL reports the error
// and leaves the model empty. A valid query with no rows makes Execute return false without
// showing anything, so the message count stays at 2.
TEST_F(Tills, RefreshFailureIsReportedAndGivesFalse)
{
    TfrmDbSelector selector(&db.Connection());
    EXPECT_FALSE(selector.Execute());
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].Text,
              "Failed to refresh the query\r\rReason: TfrmDbSelector.QryStrings has "
              "not been set\r\rRaised In: TfrmDbSelector.DoRefresh");
    EXPECT_EQ(dialogs.Requests()[0].Type, platform::mtError);

    selector.QryStrings = QStringList {QStringLiteral("SELECT * FROM NoSuchTable")};
    EXPECT_FALSE(selector.DoRefresh());
    EXPECT_TRUE(dialogs.Last().Text.startsWith("Failed to refresh the query\r\rReason: "));
    EXPECT_TRUE(dialogs.Last().Text.endsWith("\r\rRaised In: TfrmDbSelector.DoRefresh"));
    EXPECT_EQ(selector.ds->rowCount(), 0);

    selector.QryStrings = QStringList {QStringLiteral("SELECT * FROM Tills")};
    EXPECT_FALSE(selector.Execute()) << "nothing to pick: not shown";
    EXPECT_EQ(dialogs.Requests().size(), 2);
}

} // namespace

// The statements of the till list and the setup dialog, without their windows.
TEST_F(Tills, TillRowsAreWrittenAndReadWithoutAWindow)
{
    // The statements behind the list and the setup dialog, called directly. Quotes in the login
    // and the name check parameter binding. TillRegisteredBy gives the computer name or nullopt.
    // DeleteTill gives the number of rows removed, so a repeat of the same delete gives 0.
    EXPECT_EQ(HighestTillID(&db.Connection()), std::nullopt);
    EXPECT_EQ(TillRegisteredBy(&db.Connection(), 1), std::nullopt);

    InsertTill(&db.Connection(), "cook", 3, "KITCHEN-3", "1A2B-3C4D");
    InsertTill(&db.Connection(), "o'brien", 1, "BAR'1", "0");
    EXPECT_EQ(Rows(), (QStringList {"1:BAR'1", "3:KITCHEN-3"}));
    EXPECT_EQ(db.Count("Tills", "[Login Name] = 'o''brien' AND [HD Serial] = '0'"), 1);
    EXPECT_EQ(HighestTillID(&db.Connection()), 3);
    EXPECT_EQ(TillRegisteredBy(&db.Connection(), 1), QStringLiteral("BAR'1"));
    EXPECT_EQ(TillRegisteredBy(&db.Connection(), 2), std::nullopt);

    platform::SqlQuery list(&db.Connection());
    list.SetSQL(TillListStatement());
    list.Open();
    QStringList listed;
    for (; !list.Eof(); list.Next())
        listed << list.FieldByName(u"TillID").AsString();
    EXPECT_EQ(listed, (QStringList {"1", "3"})) << "by till number";

    const int tillsID = db.Scalar("SELECT TillsID FROM Tills WHERE TillID = 3").toInt();
    EXPECT_EQ(DeleteTill(&db.Connection(), tillsID), 1);
    EXPECT_EQ(DeleteTill(&db.Connection(), tillsID), 0);
    EXPECT_EQ(Rows(), QStringList {"1:BAR'1"});
    EXPECT_EQ(HighestTillID(&db.Connection()), 1);
}
