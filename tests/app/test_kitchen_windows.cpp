// The windows as the start-up wires them, on the demo shop: the monitor settings window's OK
// reaches the registry, SysData and the main window's next layout and refresh; an order
// marked done prints its labels on a PDF label printer and is written prepared.

#include "TestDatabase.h"

#include "app/datamodVela.h"
#include "app/modKitchenWindows.h"
#include "app/modStartup.h"

#include "platform/DialogSeam.h"
#include "platform/Printer.h"
#include "platform/Registry.h"
#include "platform/StringGridView.h"
#include "platform/SystemInfo.h"
#include "staff/modStaff.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using platform::RegistryRoot;

namespace {

const QString kVelaKey = QStringLiteral("\\Software\\Zentrix\\Vela");
const QString kGalleyKey = QStringLiteral("\\SOFTWARE\\MOX\\Galley");
const QString kLabelPrinter = QStringLiteral("Label Printer (PDF)");

class KitchenWindows : public ::testing::Test
{
protected:
    KitchenWindows()
        : db(true)
    {
        EXPECT_TRUE(reg.WriteString(RegistryRoot::LocalMachine, kVelaKey, "Msde-ConnectionString",
                                    db.ConnectionString()));
        // This computer is the demo shop's till 2.
        db.Exec("UPDATE Tills SET [Computer Name] = '" + platform::ComputerName().toLower()
                + "' WHERE TillID = 2");
    }
    ~KitchenWindows() override
    {
        windows.reset(); // the windows use the data module's connection
        ShutdownStartup();
    }

    // The start-up, the windows, and the main window shown (its first poll runs then).
    void Start()
    {
        ASSERT_EQ(RunStartup().State, TStartupState::Configured);
        windows = CreateKitchenWindows(2);
        Main().show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Main().WaitForPoll()); // the first poll's answer
        Main().gridOrders()->setFocus();
        QApplication::setActiveWindow(&Main());
    }
    TfrmMain &Main() { return *windows->frmMain; }

    // An order of one classic burger (kitchen and label printer) taken on a till's shift
    // (the demo's shift n is till n's) five minutes ago.
    void Order(int invoiceNum, int shift)
    {
        db.Exec(QStringLiteral("INSERT INTO Invoices (InvoiceNum, OrderNum, ShiftNum, [Date]) "
                               "VALUES (%1, %2, %3, '%4')")
                    .arg(invoiceNum)
                    .arg(invoiceNum % 100)
                    .arg(shift)
                    .arg(QDateTime::currentDateTime().addSecs(-300).toString(
                        "yyyy-MM-dd HH:mm:ss.zzz")));
        db.Exec(QStringLiteral(
                    "INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, [Size], ItemDesc) "
                    "VALUES (%1, 1, 'BCLS', 1, '', 'Classic Burger')")
                    .arg(invoiceNum));
    }
    std::vector<std::pair<int, int>> Held() // (invoice number, till) of every order held
    {
        std::vector<std::pair<int, int>> held;
        for (int i = 0; i < Main().OrderManager().Count(); ++i)
            held.emplace_back(Main().OrderManager().Items(i)->InvoiceNum(),
                              Main().OrderManager().Items(i)->TillID());
        return held;
    }
    QString SysValue(const QString &item)
    {
        return db.Scalar("SELECT Value FROM SysData WHERE Class = '2' AND Item = '" + item + "'")
            .toString();
    }
    QAction *MenuAction(const QString &name) { return Main().findChild<QAction *>(name); }

    testsupport::TempRegistry tempRegistry;
    platform::Registry reg;
    testsupport::TestDatabase db;
    platform::ScriptedResponder dialogs;
    std::unique_ptr<TKitchenWindows> windows;
};

TEST_F(KitchenWindows, SettingsOkReachesTheRegistryAndTheNextLayoutAndRefresh)
{
    Order(1001, 1);
    Order(1002, 2);
    Start();
    ASSERT_EQ(Held(), (std::vector<std::pair<int, int>> {{1001, 1}, {1002, 2}}));
    ASSERT_EQ(Main().gridOrders()->Grid()->ColCount(), 1); // nothing stored yet: one column

    dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
        auto *gy = qobject_cast<TfrmGYSettings *>(r.Window.data());
        if (r.Kind != QLatin1String("GalleySettings") || !gy)
            return platform::DialogAnswer(platform::mrCancel);
        EXPECT_EQ(gy, windows->frmGYSettings.get());
        gy->seCols->setValue(4);
        gy->sePoll->setValue(20);
        gy->chkFiltered->click();
        for (int i = 0; i < gy->lstTillIDs->count(); ++i) {
            QListWidgetItem *entry = gy->lstTillIDs->item(i);
            if (entry->data(Qt::UserRole).toInt() == 2)
                entry->setCheckState(Qt::Checked);
        }
        gy->btnOK->click();
        return gy->result();
    });
    QAction *settings = MenuAction("mnuSettings");
    ASSERT_NE(settings, nullptr);
    settings->trigger();

    ASSERT_EQ(dialogs.RequestsOfKind("GalleySettings").size(), 1);
    EXPECT_EQ(dialogs.Requests().size(), 1); // no restart message: the connection is as it was
    EXPECT_EQ(reg.ReadString(RegistryRoot::LocalMachine, kGalleyKey, "NoOrdersCols"),
              std::optional<QString>("4"));
    EXPECT_EQ(reg.ReadString(RegistryRoot::LocalMachine, kGalleyKey, "PollInterval"),
              std::optional<QString>("20"));
    EXPECT_EQ(SysValue("GY FILTER"), "1");
    EXPECT_EQ(SysValue("GY FILTER IDS"), "2");
    // The next layout: four columns, the new poll interval, polling on again.
    EXPECT_EQ(Main().gridOrders()->Grid()->ColCount(), 4);
    EXPECT_EQ(Main().timerDisplayOrders()->interval(), 20000);
    EXPECT_TRUE(Main().timerDisplayOrders()->isActive());

    // The next full refresh holds only till 2's orders, and so does the next poll.
    QTest::keyClick(Main().gridOrders(), Qt::Key_F5);
    ASSERT_TRUE(Main().WaitForPoll());
    EXPECT_EQ(Held(), (std::vector<std::pair<int, int>> {{1002, 2}}));
    Order(1003, 1);
    Order(1004, 2);
    Main().timerDisplayOrdersTimer();
    ASSERT_TRUE(Main().WaitForPoll());
    EXPECT_EQ(Held(), (std::vector<std::pair<int, int>> {{1002, 2}, {1004, 2}}));
    EXPECT_EQ(dialogs.Requests().size(), 1);
}

TEST_F(KitchenWindows, ClosedConnectionIsReopenedFromTheStoredStringAtTheNextPoll)
{
    Order(1001, 2);
    Start();
    dmVela->con.Close();
    Order(1002, 2);
    // The poll reads and Done writes on the poll's own connection; a poll that succeeds
    // reopens the window's from the stored string (labels and settings read through it).
    Main().timerDisplayOrdersTimer();
    ASSERT_TRUE(Main().WaitForPoll());
    EXPECT_EQ(Held(), (std::vector<std::pair<int, int>> {{1001, 2}, {1002, 2}}));
    EXPECT_TRUE(dmVela->con.Connected());
    QTest::keyClick(Main().gridOrders(), Qt::Key_1, Qt::KeypadModifier); // Done (1)
    ASSERT_TRUE(Main().WaitForBumps());
    EXPECT_EQ(db.Scalar("SELECT Prepared FROM Invoices WHERE InvoiceNum = 1001").toInt(), 1);
    EXPECT_TRUE(dialogs.Requests().isEmpty());
    EXPECT_EQ(reg.ReadBool(RegistryRoot::LocalMachine, kVelaKey, "Msde-Failed"),
              std::optional<bool>(false));
}

class KitchenLabels : public KitchenWindows
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(output.isValid());
        pdf = output.filePath("labels.pdf");
        ASSERT_TRUE(reg.WriteString(RegistryRoot::LocalMachine, kVelaKey, "PdfPrinters",
                                    kLabelPrinter + "=" + pdf));
        ASSERT_TRUE(reg.WriteBool(RegistryRoot::LocalMachine, kGalleyKey, "PrintLabels", true));
        db.Exec("INSERT INTO SysData VALUES ('2', 'PLABEL DEV', '" + kLabelPrinter + "', '')");
        previous = platform::SetPrinterSystem(std::make_shared<platform::MachinePrinters>());
    }
    void TearDown() override
    {
        platform::SetPrinterSystem(previous);
        platform::Printer::Instance().SetPrinterName(QString());
    }

    QTemporaryDir output;
    QString pdf;
    std::shared_ptr<platform::PrinterSystem> previous;
};

TEST_F(KitchenLabels, DoneWithAutoPrintPrintsThePdfAndWritesPrepared)
{
    Order(1042, 2);
    Start();
    ASSERT_NE(Main().OrderManager().Displayed().Current(), nullptr);
    ASSERT_EQ(Main().OrderManager().Displayed().Current()->InvoiceNum(), 1042);
    ASSERT_FALSE(QFile::exists(pdf));

    QTest::keyClick(Main().gridOrders(), Qt::Key_1, Qt::KeypadModifier); // Done (1)

    EXPECT_TRUE(dialogs.Requests().isEmpty()); // printed without asking, without a failure
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << pdf.toStdString();
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString label = QString::fromUtf8(text.readAllStandardOutput());
        for (const char *expected : {"Order #: 42", "Classic Burger", "Item 1 of 1"})
            EXPECT_TRUE(label.contains(QLatin1String(expected))) << expected << "\n"
                                                                 << label.toStdString();
    }
    ASSERT_TRUE(Main().WaitForBumps());
    EXPECT_EQ(db.Scalar("SELECT Prepared FROM Invoices WHERE InvoiceNum = 1042").toInt(), 1);
    EXPECT_FALSE(
        db.Scalar("SELECT TimeStampCooked FROM Invoices WHERE InvoiceNum = 1042").isNull());
    EXPECT_EQ(Main().OrderManager().Displayed().Count(), 0);
}

// The label printer chosen in the suite's settings is the one the next Done prints on.
TEST_F(KitchenLabels, TheLabelPrinterSavedInVelaSettingsIsUsedAtOnce)
{
    db.Exec("UPDATE SysData SET Value = 'Old Zebra' WHERE Class = '2' AND Item = 'PLABEL DEV'");
    Order(1042, 2);
    Start();
    ASSERT_EQ(Main().LabelPrinter(), "Old Zebra");
    dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
        if (r.Kind == QLatin1String("Password"))
            return platform::DialogAnswer(platform::mrOk, QStringLiteral("ABC"));
        auto *settings = qobject_cast<TfrmSettings *>(r.Window.data());
        if (r.Kind == QLatin1String("Settings") && settings) {
            EXPECT_EQ(settings->cboPrntLabelDevice->currentText(), "Old Zebra");
            settings->cboPrntLabelDevice->setCurrentText(kLabelPrinter);
            settings->btnApply->click();
            settings->btnClose->click();
        }
        return platform::DialogAnswer(platform::mrOk);
    });
    Main().VelaSettings1Click();
    ASSERT_EQ(dialogs.RequestsOfKind("Settings").size(), 1);
    EXPECT_EQ(dialogs.RequestsOfKind("ReportWindow").size(), 0);
    EXPECT_EQ(SysValue("PLABEL DEV"), kLabelPrinter);
    EXPECT_EQ(Main().LabelPrinter(), kLabelPrinter);

    dialogs.Clear();
    QTest::keyClick(Main().gridOrders(), Qt::Key_1, Qt::KeypadModifier); // Done (1)
    EXPECT_TRUE(dialogs.Requests().isEmpty());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << pdf.toStdString();
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
}

} // namespace

namespace {

// A fresh install (no colour stored) and a colour that does not convert: the orders are
// drawn readable, yellow on black, the selection navy; a stored black is used as stored.
TEST_F(KitchenWindows, FreshRegistryAndGarbageColourDrawReadableCells)
{
    ASSERT_TRUE(reg.WriteString(RegistryRoot::LocalMachine, kGalleyKey, "WaitingFont", "yelow"));
    ASSERT_TRUE(reg.WriteString(RegistryRoot::LocalMachine, kGalleyKey, "CompletedFont", "0"));
    Order(1001, 2);
    Order(1002, 2);
    Start();
    const TStringAlignGrid &grid = *Main().gridOrders()->Grid();
    const TDisplayInvoice *selected = Main().OrderManager().Displayed().ItemAt(0);
    const TDisplayInvoice *other = Main().OrderManager().Displayed().ItemAt(1);
    ASSERT_NE(other, nullptr);
    const TGridCoord s = selected->Position();
    const TGridCoord o = other->Position();
    // Headers are drawn reversed: the text colour as background.
    EXPECT_EQ(grid.CellColor(o.Col, o.Row), clYellow);
    EXPECT_EQ(grid.CellFont(o.Col, o.Row).Color, clBlack);
    // The selected (first, expanded) order's status line: yellow on navy.
    EXPECT_EQ(grid.CellColor(s.Col, s.Row + 1), clNavy);
    EXPECT_EQ(grid.CellFont(s.Col, s.Row + 1).Color, clYellow);
    EXPECT_EQ(other->BackColour(), clBlack);
    EXPECT_EQ(other->CTextColour(), clBlack); // stored black stays black
    EXPECT_EQ(other->CBackColour(), clGreen);
}

// Assign (7) through the real wiring: the password dialog identifies the cook, the order
// takes the cook's colour and the database records the maker.
TEST_F(KitchenWindows, AssignByPasswordRecordsTheCookAndColoursTheOrder)
{
    ASSERT_TRUE(reg.WriteBool(RegistryRoot::LocalMachine, kGalleyKey, "UseEmpColours", true));
    db.Exec("UPDATE Employee SET GYColour = 255 WHERE EmpNum = '2'");
    // Tom is at work already (since the start of the business day): no clock-in dialogs.
    const QDateTime since = BusinessDayStart(QTime(5, 0), QDateTime::currentDateTime()).addSecs(1);
    db.Exec("INSERT INTO Attend (EmpNum, InDateTime) VALUES ('2', '"
            + since.toString("yyyy-MM-dd HH:mm:ss.zzz") + "')");
    Order(1042, 2);
    dialogs.SetHandler([](const platform::DialogRequest &r) -> platform::DialogAnswer {
        if (r.Kind == QLatin1String("Password"))
            return platform::DialogAnswer(platform::mrOk, QStringLiteral("DEF"));
        return platform::DialogAnswer(platform::mrCancel);
    });
    Start();
    ASSERT_EQ(Main().OrderManager().Displayed().Count(), 1);
    Main().AssignSelected();

    EXPECT_EQ(dialogs.RequestsOfKind("Password").size(), 1);
    EXPECT_EQ(
        db.Scalar("SELECT fkEmpNum FROM GYStaffLinkInvoices WHERE fkInvoiceNum = 1042").toString(),
        "2");
    const TDisplayInvoice *order = Main().OrderManager().Displayed().Current();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->EmpNum(), "2");
    EXPECT_EQ(order->EmpColour(), TColor(255));
}

// An unknown password at Assign: the wiring shows why nobody was identified, once, and
// the order gets no maker.
TEST_F(KitchenWindows, AssignByAnUnknownPasswordSaysWhyAndRecordsNoMaker)
{
    ASSERT_TRUE(reg.WriteBool(RegistryRoot::LocalMachine, kGalleyKey, "UseEmpColours", true));
    Order(1042, 2);
    dialogs.SetHandler([](const platform::DialogRequest &r) -> platform::DialogAnswer {
        if (r.Kind == QLatin1String("Password"))
            return platform::DialogAnswer(platform::mrOk, QStringLiteral("NOBODY"));
        return platform::DialogAnswer(platform::mrOk);
    });
    Start();
    ASSERT_EQ(Main().OrderManager().Displayed().Count(), 1);
    const int attendRows = db.Count("Attend");
    Main().AssignSelected();

    const QList<platform::DialogRequest> shown = dialogs.RequestsOfKind("MsgDlg");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].Text,
              "The password entered is not associated with any existing "
              "employee\r\rCheck your password and try again");
    EXPECT_EQ(db.Count("GYStaffLinkInvoices"), 0);
    EXPECT_EQ(db.Count("Attend"), attendRows) << "nobody clocked in";
}

// The suite's settings need the "GL020" right: a cook is refused with the reason, a manager
// gets the settings window.
TEST_F(KitchenWindows, VelaSettingsAskForTheRightFirst)
{
    struct Case
    {
        const char *name;
        const char *password;
        const char *says; // in a message; null when none is expected
        int settingsShown;
    };
    const Case cases[] = {
        {"cook", "DEF", "does not have rights", 0},
        {"manager", "ABC", nullptr, 1},
    };
    Start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        const QString typed = QString::fromLatin1(c.password);
        dialogs.SetHandler([typed](const platform::DialogRequest &r) -> platform::DialogAnswer {
            if (r.Kind == QLatin1String("Password"))
                return platform::DialogAnswer(platform::mrOk, typed);
            return platform::DialogAnswer(platform::mrOk);
        });
        Main().VelaSettings1Click();
        ASSERT_EQ(dialogs.RequestsOfKind("Password").size(), 1);
        EXPECT_EQ(dialogs.RequestsOfKind("Settings").size(), c.settingsShown);
        if (c.says) {
            bool said = false;
            for (const platform::DialogRequest &r : dialogs.Requests())
                said = said || r.Text.contains(QLatin1String(c.says));
            EXPECT_TRUE(said);
        }
        EXPECT_TRUE(Main().timerDisplayOrders()->isActive());
    }
}

} // namespace
