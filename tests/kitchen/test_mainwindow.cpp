// The main window: the key map of both rows of digits, the grid geometry, marking done
// with and without labels, the prepared view's count-down, the menu toggle and the
// messages of the options that are not available, grid clicks, the restart message and a
// damaged chime.

#include "kitchen/FMain.h"

#include "orders/clsDbManager.h"

#include "RecordingPrinter.h"
#include "platform/DbError.h"
#include "platform/DialogSeam.h"
#include "platform/Printer.h"
#include "platform/StringGridView.h"

#include "KitchenTestUtil.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <set>

namespace {

TEST(MainWindowKeys, BothDigitRowsAndTheKeypad)
{
    struct Case
    {
        const char *name;
        int key;
        bool keypad;
        TKeyAction form;
        TKeyAction grid;
    };
    const Case cases[] = {
        {"keypad 0", Qt::Key_0, true, TKeyAction::PageDown, TKeyAction::ToggleMenu},
        {"keypad 1", Qt::Key_1, true, TKeyAction::MarkDone, TKeyAction::None},
        {"keypad 2", Qt::Key_2, true, TKeyAction::SelectNext, TKeyAction::None},
        {"keypad 3", Qt::Key_3, true, TKeyAction::ToggleView, TKeyAction::None},
        {"keypad 4", Qt::Key_4, true, TKeyAction::MoveLeft, TKeyAction::None},
        {"keypad 5", Qt::Key_5, true, TKeyAction::ToggleExpand, TKeyAction::None},
        {"keypad 6", Qt::Key_6, true, TKeyAction::MoveRight, TKeyAction::None},
        {"keypad 7", Qt::Key_7, true, TKeyAction::Assign, TKeyAction::None},
        {"keypad 8", Qt::Key_8, true, TKeyAction::SelectPrevious, TKeyAction::None},
        {"keypad minus", Qt::Key_Minus, true, TKeyAction::Close, TKeyAction::None},
        {"keypad multiply", Qt::Key_Asterisk, true, TKeyAction::None, TKeyAction::ToggleView},
        {"keypad decimal point", Qt::Key_Period, true, TKeyAction::None, TKeyAction::MarkDone},
        {"keypad enter", Qt::Key_Enter, true, TKeyAction::None, TKeyAction::ToggleExpand},
        {"top-row 0", Qt::Key_0, false, TKeyAction::None, TKeyAction::None},
        {"top-row 1", Qt::Key_1, false, TKeyAction::None, TKeyAction::None},
        {"top-row 2", Qt::Key_2, false, TKeyAction::None, TKeyAction::SelectNext},
        {"top-row 8", Qt::Key_8, false, TKeyAction::None, TKeyAction::SelectPrevious},
        {"minus", Qt::Key_Minus, false, TKeyAction::None, TKeyAction::None},
        {"full stop", Qt::Key_Period, false, TKeyAction::None, TKeyAction::MarkDone},
        {"return", Qt::Key_Return, false, TKeyAction::None, TKeyAction::ToggleExpand},
        {"escape", Qt::Key_Escape, false, TKeyAction::None, TKeyAction::Close},
        {"page down", Qt::Key_PageDown, false, TKeyAction::None, TKeyAction::PageDown},
        {"arrows", Qt::Key_Left, false, TKeyAction::None, TKeyAction::MoveLeft},
        {"up", Qt::Key_Up, false, TKeyAction::None, TKeyAction::SelectPrevious},
        {"down", Qt::Key_Down, false, TKeyAction::None, TKeyAction::SelectNext},
        {"right", Qt::Key_Right, false, TKeyAction::None, TKeyAction::MoveRight},
        {"insert", Qt::Key_Insert, false, TKeyAction::None, TKeyAction::ToggleMenu},
        {"delete", Qt::Key_Delete, false, TKeyAction::None, TKeyAction::MarkDone},
        {"F5", Qt::Key_F5, false, TKeyAction::None, TKeyAction::FullRefresh},
        {"a letter", Qt::Key_A, false, TKeyAction::None, TKeyAction::None},
    };
    for (const Case &c : cases) {
        const Qt::KeyboardModifiers mods = c.keypad ? Qt::KeypadModifier : Qt::NoModifier;
        EXPECT_EQ(FormKeyAction(c.key, mods), c.form) << c.name;
        EXPECT_EQ(GridKeyAction(c.key, mods), c.grid) << c.name;
    }
}

TEST(MainWindowGeometry, RowsColumnsAndRounding)
{
    struct Case
    {
        const char *name;
        int width, height, columns, fontSize;
        TGridGeometry expected;
    };
    const Case cases[] = {
        {"plain", 900, 700, 3, 12, {32, 297, 20}},
        {"half rounds down to even", 1002, 700, 4, 10, {30, 247, 22}},
        {"half rounds up to even", 1006, 700, 4, 10, {30, 249, 22}},
        {"one row's height left free", 600, 320, 2, 12, {32, 297, 9}},
        {"tiny grid keeps one row", 100, 10, 1, 12, {32, 97, 1}},
    };
    for (const Case &c : cases) {
        const TGridGeometry g = ComputeGridGeometry(c.width, c.height, c.columns, c.fontSize);
        EXPECT_EQ(g.RowHeight, c.expected.RowHeight) << c.name;
        EXPECT_EQ(g.ColWidth, c.expected.ColWidth) << c.name;
        EXPECT_EQ(g.RowCount, c.expected.RowCount) << c.name;
    }
}

class MainWindowTest : public ::testing::Test
{
protected:
    MainWindowTest()
    {
        Db.Exec("INSERT INTO Printers (PrintersID, Name, Category) VALUES (1, 'Kitchen', 1)");
        Db.Exec("INSERT INTO Prices (Recipe, Code) VALUES (1, 'PIZ')");
        Db.Exec("INSERT INTO PricesLinkPrinters (fkPricesID, fkPrintersID) VALUES (1, 1)");
        Order(101);
        Order(102);
        Previous = platform::SetPrinterSystem(std::make_shared<platform::RecordingPrinters>(
            QStringList {QStringLiteral("Label Printer (PDF)")}));
        Window = std::make_unique<TfrmMain>(&Db.Connection());
        Window->SetSettings(Settings);
        Window->LabelPrinter = [this] {
            return LabelPrinter;
        };
        Window->PrintInvoiceLabels = [this](int invoiceNum, int orderNum, const QString &waiter) {
            Printed << QStringLiteral("%1/%2/%3").arg(invoiceNum).arg(orderNum).arg(waiter);
            if (PrintFails)
                throw platform::DbError(QStringLiteral("printer offline"));
        };
        Window->resize(1024, 768);
        Window->show();
        QCoreApplication::processEvents(); // FormShow runs once the window is shown
        EXPECT_TRUE(Window->WaitForPoll()); // the first poll's answer
    }

    void Order(int invoiceNum)
    {
        Db.Exec(QStringLiteral(
                    "INSERT INTO Invoices (InvoiceNum, OrderNum, [Date]) VALUES (%1, %2, '%3')")
                    .arg(invoiceNum)
                    .arg(invoiceNum - 100)
                    .arg(QDateTime::currentDateTime().addSecs(-300).toString(
                        "yyyy-MM-dd HH:mm:ss.zzz")));
        Db.Exec(QStringLiteral("INSERT INTO LineItem (InvoiceNum, LineNum, Code, ItemDesc) VALUES "
                               "(%1, 1, 'PIZ', 'Pizza')")
                    .arg(invoiceNum));
    }
    // The flag in the database once every bump has been written.
    int Prepared(int invoiceNum)
    {
        EXPECT_TRUE(Window->WaitForBumps());
        return Db
            .Scalar(QStringLiteral("SELECT Prepared FROM Invoices WHERE InvoiceNum = %1")
                        .arg(invoiceNum))
            .toInt();
    }
    int Selected() const
    {
        const TDisplayInvoice *order = Window->OrderManager().Displayed().Current();
        return order ? order->InvoiceNum() : 0;
    }

    ~MainWindowTest() override
    {
        Window.reset();
        platform::SetPrinterSystem(Previous);
    }
    std::shared_ptr<platform::PrinterSystem> Previous;
    platform::ScriptedResponder Dialogs {platform::DialogAnswer(platform::mrOk)};
    testsupport::TestDatabase Db;
    TMonitorSettings Settings = TestSettings();
    void SetLate(int late, int veryLate, TColor lateColour, TColor veryLateColour)
    {
        Settings.Galley.LateMinutes = late;
        Settings.Galley.VeryLateMinutes = veryLate;
        Settings.Galley.LateColour = lateColour;
        Settings.Galley.VeryLateColour = veryLateColour;
    }
    QString LabelPrinter;
    QStringList Printed;
    bool PrintFails = false;
    std::unique_ptr<TfrmMain> Window;
};

TEST_F(MainWindowTest, ShowFetchesTheOrdersAndShowsTheClock)
{
    EXPECT_EQ(Window->OrderManager().Count(), 2);
    EXPECT_EQ(Window->OrderManager().Displayed().Count(), 2);
    EXPECT_EQ(Window->StatusText(), "Waiting Orders");
    EXPECT_EQ(Window->SwitchViewText().size(), 5); // hh:mm
    EXPECT_TRUE(Window->timerDisplayOrders()->isActive());
    EXPECT_EQ(Window->timerDisplayOrders()->interval(), 5000);
    ASSERT_EQ(Window->Buttons().size(), 10);
    EXPECT_EQ(Window->Buttons().front()->text(), "Done (1)");
    EXPECT_EQ(Window->Buttons().back()->text(), "Exit (-)");
}

TEST_F(MainWindowTest, DoneWritesTheStatusBothWays)
{
    const int invoiceNum = Selected();
    ASSERT_NE(invoiceNum, 0);
    Window->MarkSelectedDone();
    EXPECT_EQ(Prepared(invoiceNum), 1);
    EXPECT_FALSE(
        Db.Scalar(QStringLiteral("SELECT TimeStampCooked FROM Invoices WHERE InvoiceNum = %1")
                      .arg(invoiceNum))
            .isNull());
    EXPECT_EQ(Window->OrderManager().Displayed().Count(), 1);
    // The status bar names the order selected now, and nothing once none is left.
    EXPECT_EQ(Window->StatusPanelText(0), QStringLiteral("Selected Invoice #: %1").arg(Selected()));
    const int second = Selected();
    Window->MarkSelectedDone();
    EXPECT_EQ(Window->StatusPanelText(0), "");
    Window->ToggleView();
    Window->MarkSelectedDone(); // the second back to waiting
    Window->ToggleView();
    ASSERT_EQ(Selected(), second);

    Window->ToggleView();
    EXPECT_EQ(Window->StatusText(), "Prepared Orders");
    EXPECT_FALSE(Window->timerDisplayOrders()->isActive());
    ASSERT_EQ(Selected(), invoiceNum);
    Window->MarkSelectedDone();
    EXPECT_EQ(Prepared(invoiceNum), 0);
    EXPECT_TRUE(Printed.isEmpty());
    EXPECT_TRUE(Dialogs.Requests().isEmpty()); // no label printer: nothing asked
}

TEST_F(MainWindowTest, LabelsAskedPrintedOrSkipped)
{
    LabelPrinter = QStringLiteral("Label Printer (PDF)");
    Dialogs.Queue(platform::DialogAnswer(platform::mrNo));
    const int first = Selected();
    Window->MarkSelectedDone();
    ASSERT_EQ(Dialogs.Requests().size(), 1);
    EXPECT_EQ(Dialogs.Last().Text, "Print labels? [Label Printer (PDF)]");
    EXPECT_TRUE(Printed.isEmpty());
    EXPECT_EQ(Prepared(first), 1); // No still marks it done

    Settings.Galley.PrintLabels = true;
    Window->SetSettings(Settings);
    const int second = Selected();
    Window->MarkSelectedDone();
    EXPECT_EQ(Dialogs.Requests().size(), 1); // printed without asking
    EXPECT_EQ(Printed, QStringList({QStringLiteral("%1/%2/").arg(second).arg(second - 100)}));
    EXPECT_EQ(Prepared(second), 1);
}

// Done never waits on the label printer: a failing one is reported after the order is done,
// a missing one is not asked about at all.
TEST_F(MainWindowTest, LabelPrinterNeverKeepsAnOrderFromBeingDone)
{
    LabelPrinter = QStringLiteral("Label Printer (PDF)");
    Settings.Galley.PrintLabels = true;
    Window->SetSettings(Settings);
    PrintFails = true;
    const int invoiceNum = Selected();
    Window->MarkSelectedDone();
    EXPECT_EQ(Prepared(invoiceNum), 1);
    EXPECT_EQ(Window->OrderManager().Displayed().Count(), 1); // it left the waiting board
    ASSERT_EQ(Dialogs.RequestsOfKind("ReportWindow").size(), 1);
    EXPECT_TRUE(Dialogs.RequestsOfKind("ReportWindow").front().Text.contains("printer offline"));

    // A label printer that is not installed (the default "LPT1"): nothing asked or printed,
    // the order is done, the status bar says why there are no labels.
    Dialogs.Clear();
    Printed.clear();
    Settings.Galley.PrintLabels = false;
    Window->SetSettings(Settings);
    LabelPrinter = QStringLiteral("LPT1");
    const int second = Selected();
    Window->MarkSelectedDone();
    EXPECT_EQ(Prepared(second), 1);
    EXPECT_EQ(Window->OrderManager().Displayed().Count(), 0);
    EXPECT_TRUE(Dialogs.Requests().isEmpty());
    EXPECT_TRUE(Printed.isEmpty());
    EXPECT_EQ(Window->StatusPanelText(0), "Labels are not printed: label printer [LPT1] not found");

    // The prepared view prints an order's labels again.
    LabelPrinter = QStringLiteral("label printer (pdf)"); // names compare without case
    PrintFails = false;
    EXPECT_FALSE(Window->mnuPrintLabelsAgain()->isEnabled());
    Window->ToggleView();
    ASSERT_TRUE(Window->mnuPrintLabelsAgain()->isEnabled());
    const int again = Selected();
    Window->mnuPrintLabelsAgain()->trigger();
    EXPECT_EQ(Printed, QStringList({QStringLiteral("%1/%2/").arg(again).arg(again - 100)}));
    EXPECT_EQ(Prepared(again), 1);
    EXPECT_TRUE(Dialogs.Requests().isEmpty());
    Window->ToggleView();
    EXPECT_FALSE(Window->mnuPrintLabelsAgain()->isEnabled());
}

// "Follow other screens" on: while "Print labels?" is open for 102, another screen finishes
// 101 and a poll brings that. The poll waits for the question; Done acts on 102, the order
// it was pressed on, in the database and on the screen.
TEST_F(MainWindowTest, PollDuringThePrintLabelsQuestionWaitsAndDoneActsOnTheOrderAsked)
{
    Settings.Galley.FollowOtherScreens = true;
    Window->SetSettings(Settings);
    LabelPrinter = QStringLiteral("Label Printer (PDF)");
    Order(103);
    Window->timerDisplayOrdersTimer();
    ASSERT_TRUE(Window->WaitForPoll());
    Window->OrderManager().SelectNext();
    ASSERT_EQ(Selected(), 102);
    bool arrived = false;
    Dialogs.SetHandler([&](const platform::DialogRequest &) {
        Db.Exec("UPDATE Invoices SET Prepared = 1 WHERE InvoiceNum = 101"); // another screen
        const int received = Window->Feed().PollsReceived();
        Window->timerDisplayOrdersTimer();
        QDeadlineTimer deadline(10000);
        while (Window->Feed().PollsReceived() == received && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        arrived = Window->Feed().PollsReceived() > received;
        return platform::DialogAnswer(platform::mrNo);
    });
    EXPECT_TRUE(Window->HandleKey(Qt::Key_1, Qt::KeypadModifier, true)); // Done (1)
    EXPECT_TRUE(arrived);
    EXPECT_EQ(Prepared(102), 1);
    EXPECT_EQ(Prepared(103), 0);
    const auto held = [this](int invoiceNum) {
        return Window->OrderManager().Items(Window->OrderManager().IndexOfInvoiceNum(invoiceNum));
    };
    EXPECT_TRUE(held(101)->Prepared()) << "followed once the question closed";
    EXPECT_TRUE(held(102)->Prepared());
    EXPECT_FALSE(held(103)->Prepared());
    ASSERT_EQ(Window->OrderManager().Displayed().Count(), 1);
    EXPECT_EQ(Selected(), 103);
}

TEST_F(MainWindowTest, NoLabelPrinterMeansNoLabels)
{
    const int invoiceNum = Selected();

    // A NUL marker is no printer at all.
    LabelPrinter = QString(QChar(0));
    Printed.clear();
    Window->MarkSelectedDone();
    EXPECT_TRUE(Printed.isEmpty());
    EXPECT_EQ(Prepared(invoiceNum), 1);
}

TEST_F(MainWindowTest, PreparedViewCountsDownAndKeysKeepItOpen)
{
    Window->ToggleView();
    for (int i = 0; i < 8; ++i)
        Window->timerSwitchViewTimer();
    EXPECT_EQ(Window->StatusText(), "Prepared Orders");
    Window->HandleKey(Qt::Key_A, Qt::NoModifier, true); // any key on the grid
    EXPECT_EQ(Window->ViewCountdown(), 10);
    for (int i = 0; i < 10; ++i)
        Window->timerSwitchViewTimer();
    EXPECT_EQ(Window->StatusText(), "Prepared Orders");
    EXPECT_EQ(Window->SwitchViewText(), "1");
    Window->timerSwitchViewTimer();
    Window->timerSwitchViewTimer();
    EXPECT_EQ(Window->StatusText(), "Waiting Orders");
    EXPECT_TRUE(Window->timerDisplayOrders()->isActive());
}

TEST_F(MainWindowTest, RealKeypadKeysOnTheGrid)
{
    Window->gridOrders()->setFocus();
    QApplication::setActiveWindow(Window.get());
    ASSERT_EQ(QApplication::focusWidget(), Window->gridOrders());
    const int first = Selected();
    QTest::keyClick(Window->gridOrders(), Qt::Key_2, Qt::KeypadModifier); // next
    EXPECT_NE(Selected(), first);
    QTest::keyClick(Window->gridOrders(), Qt::Key_8); // top-row 8: previous
    EXPECT_EQ(Selected(), first);
    QTest::keyClick(Window->gridOrders(), Qt::Key_1, Qt::KeypadModifier); // done
    EXPECT_EQ(Prepared(first), 1);
    QTest::keyClick(Window->gridOrders(), Qt::Key_3, Qt::KeypadModifier);
    EXPECT_EQ(Window->StatusText(), "Prepared Orders");
}

TEST_F(MainWindowTest, HidingTheMenuGivesTheGridMoreRows)
{
    // Insert toggles the menu both ways, whichever way the window started.
    const bool shownAtStart = Window->menuBar()->isVisible();
    const int heightAtStart = Window->gridOrders()->height();
    const int rowsAtStart = Window->gridOrders()->Grid()->RowCount();
    Window->HandleKey(Qt::Key_Insert, Qt::NoModifier, true);
    QCoreApplication::processEvents(); // the layout follows the menu bar
    EXPECT_NE(Window->menuBar()->isVisible(), shownAtStart);
    const int heightToggled = Window->gridOrders()->height();
    const int rowsToggled = Window->gridOrders()->Grid()->RowCount();
    Window->HandleKey(Qt::Key_Insert, Qt::NoModifier, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(Window->menuBar()->isVisible(), shownAtStart);
    EXPECT_EQ(Window->gridOrders()->height(), heightAtStart);
    EXPECT_EQ(Window->gridOrders()->Grid()->RowCount(), rowsAtStart);

    const int heightWithMenu = shownAtStart ? heightAtStart : heightToggled;
    const int heightWithout = shownAtStart ? heightToggled : heightAtStart;
    EXPECT_GT(heightWithout, heightWithMenu);
    EXPECT_GE(shownAtStart ? rowsToggled : rowsAtStart, shownAtStart ? rowsAtStart : rowsToggled);
}

// A click on an order selects it and expands it, a second click collapses it; in the
// prepared view a click also starts the count-down back to the waiting view again.
TEST_F(MainWindowTest, ClickOnTheGridSelectsExpandsAndKeepsThePreparedViewOpen)
{
    platform::StringGridView *view = Window->gridOrders();
    const auto click = [&](int invoiceNum) {
        const TDisplayList &shown = Window->OrderManager().Displayed();
        for (int i = 0; i < shown.Count(); ++i) {
            const TDisplayInvoice *order = shown.ItemAt(i);
            if (order->InvoiceNum() != invoiceNum)
                continue;
            const QModelIndex cell
                = view->model()->index(order->Position().Row, order->Position().Col);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(cell).center());
            return true;
        }
        return false;
    };
    const auto current = [&] {
        return Window->OrderManager().Displayed().Current();
    };
    const int other = Selected() == 101 ? 102 : 101;
    ASSERT_TRUE(click(other));
    EXPECT_EQ(Selected(), other);
    ASSERT_NE(current(), nullptr);
    EXPECT_TRUE(current()->Expanded());
    ASSERT_TRUE(click(other));
    EXPECT_EQ(Selected(), other);
    EXPECT_FALSE(current()->Expanded());

    Window->MarkSelectedDone();
    Window->ToggleView();
    EXPECT_EQ(Window->StatusText(), "Prepared Orders");
    for (int i = 0; i < 6; ++i)
        Window->timerSwitchViewTimer();
    ASSERT_LT(Window->ViewCountdown(), 10);
    ASSERT_TRUE(click(other));
    EXPECT_EQ(Window->ViewCountdown(), 10);
    EXPECT_EQ(Window->StatusText(), "Prepared Orders");
}

// Galley settings saved with a new connection string: the window says a restart is
// needed, and only then.
TEST_F(MainWindowTest, RestartMessageOnlyWhenTheConnectionStringChanged)
{
    const QString restart = QStringLiteral(
        "For the new db connection string to take affect, Kitchen Monitor needs to be restarted");
    const struct
    {
        const char *name;
        bool saved;
        bool connectionChanged;
        bool asksRestart;
    } cases[] = {
        {"saved with a new connection", true, true, true},
        {"saved, same connection", true, false, false},
        {"cancelled", false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs.Clear();
        Window->ShowGalleySettings = [&c](TMonitorSettings &, bool &connectionChanged) {
            connectionChanged = c.connectionChanged;
            return c.saved;
        };
        Window->mnuSettingsClick();
        const QStringList texts = [&] {
            QStringList t;
            for (const platform::DialogRequest &r : Dialogs.Requests())
                t << r.Text;
            return t;
        }();
        EXPECT_EQ(texts, c.asksRestart ? QStringList {restart} : QStringList {});
        EXPECT_TRUE(Window->timerDisplayOrders()->isActive()) << "polling resumes";
    }
}

TEST_F(MainWindowTest, AssignAndVelaSettingsSayWhyNot)
{
    Window->AssignSelected();
    ASSERT_EQ(Dialogs.Requests().size(), 1);
    EXPECT_EQ(Dialogs.Last().Text,
              "Please enable Use Employee Colours in settings\rto enable this feature.");
    Window->VelaSettings1Click();
    ASSERT_EQ(Dialogs.Requests().size(), 2);
    // No identification service in this window alone: nobody can be checked for the right.
    EXPECT_TRUE(Dialogs.Last().Text.startsWith("Employees cannot be identified"));
    EXPECT_TRUE(Window->timerDisplayOrders()->isActive());
}

// An order done that gets new lines at the till comes back to the waiting board, and every
// screen hears it: Prepared is written back to 0 as an undo writes it.
TEST_F(MainWindowTest, OrderDoneThatGetsNewLinesComesBackForEveryScreen)
{
    const int invoiceNum = Selected();
    ASSERT_NE(invoiceNum, 0);
    Window->MarkSelectedDone();
    ASSERT_EQ(Prepared(invoiceNum), 1);
    Db.Exec(QStringLiteral("INSERT INTO LineItem (InvoiceNum, LineNum, Code, ItemDesc) VALUES "
                           "(%1, 2, 'PIZ', 'Garlic bread')")
                .arg(invoiceNum));
    Window->timerDisplayOrdersTimer();
    ASSERT_TRUE(Window->WaitForPoll());
    EXPECT_EQ(Prepared(invoiceNum), 0);
    TOrderManager &orders = Window->OrderManager();
    EXPECT_NE(orders.IndexInDisplayed(invoiceNum), -1);
    const TDisplayInvoice *order = orders.Items(orders.IndexOfInvoiceNum(invoiceNum));
    EXPECT_TRUE(order->Changed());
    ASSERT_EQ(order->Lineitems()->Count(), 2);
    EXPECT_TRUE(order->Lineitems()->Items(1)->Added());
    EXPECT_TRUE(Dialogs.Requests().isEmpty());
}

TEST_F(MainWindowTest, FullRefreshSeesOrdersPreparedElsewhere)
{
    Db.Exec("UPDATE Invoices SET Prepared = 1 WHERE InvoiceNum = 101");
    Window->HandleKey(Qt::Key_F5, Qt::NoModifier, true);
    ASSERT_TRUE(Window->WaitForPoll());
    EXPECT_EQ(Window->OrderManager().Count(), 2);
    EXPECT_EQ(Window->OrderManager().Displayed().Count(), 1);
    EXPECT_TRUE(Window->timerDisplayOrders()->isActive());
}

} // namespace

namespace {

// Headers show the true age at every moment: the view timer re-evaluates the held orders
// every second, without a statement and without a poll.
TEST_F(MainWindowTest, HeaderAgesFollowTheClockWithoutAPoll)
{
    QDateTime now = QDateTime::currentDateTime();
    Window->SetClock([&now] { return now; });
    Window->Feed().Schedule().Pause(TPollPause::Window);
    Window->Feed().Reschedule();
    Window->timerSwitchViewTimer();
    const TDisplayInvoice *order = Window->OrderManager().Displayed().ItemAt(0);
    ASSERT_NE(order, nullptr);
    const TStringAlignGrid &grid = *Window->gridOrders()->Grid();
    const auto header = [&] {
        return grid.Cells(order->Position().Col, order->Position().Row);
    };
    EXPECT_TRUE(header().contains("  00:05 ")) << header().toStdString();

    const qint64 statements = Db.Connection().StatementCount();
    now = now.addSecs(90);
    Window->timerSwitchViewTimer();
    EXPECT_TRUE(header().contains("  00:06 ")) << header().toStdString();
    EXPECT_EQ(Db.Connection().StatementCount(), statements);
    EXPECT_EQ(Window->PollsApplied(), 1);
}

// A waiting order's header field turns the late colour at the second its age reaches
// "Late after", the very late colour at "Very late after", and then blinks with the
// "Orders Waiting" message; overrung red stays stronger, and 0 turns a threshold off. The
// clock is driven; the ages tick without a statement.
TEST_F(MainWindowTest, LateOrdersChangeTheirHeaderAtTheRightSecond)
{
    constexpr TColor kLate = clFuchsia, kVeryLate = clAqua; // neither the text colour nor red
    QDateTime now = QDateTime::currentDateTime();
    Window->SetClock([&now] { return now; });
    Window->Feed().Schedule().Pause(TPollPause::Window);
    Window->Feed().Reschedule();
    TOrderManager &orders = Window->OrderManager();
    const TDisplayInvoice *selected = orders.Displayed().Current();
    const TDisplayInvoice *other = orders.Displayed().ItemAt(1);
    ASSERT_TRUE(selected && other && selected != other);
    const TStringAlignGrid &grid = *Window->gridOrders()->Grid();
    const auto field = [&](const TDisplayInvoice *order) {
        return grid.CellColor(order->Position().Col, order->Position().Row);
    };
    const auto statusLine = [&](const TDisplayInvoice *order) {
        return grid.CellColor(order->Position().Col, order->Position().Row + 1);
    };
    const TColor plain = field(other);
    const TColor selectedBack = statusLine(selected);
    ASSERT_NE(plain, kLate);
    ASSERT_NE(selectedBack, statusLine(other));

    struct Step
    {
        const char *name;
        int late, veryLate; // minutes
        int ageSeconds; // of the unselected order
        TColor expected;
    };
    const Step steps[] = {
        {"off: an hour old looks as it did", 0, 0, 3600, plain},
        {"a second before late", 10, 20, 599, plain},
        {"late at the second", 10, 20, 600, kLate},
        {"a second before very late", 10, 20, 1199, kLate},
        {"very late at the second", 10, 20, 1200, kVeryLate},
        {"only very late set", 0, 20, 1199, plain},
        {"only late set: stays late", 10, 0, 7200, kLate},
        {"very late before late: the later one passed wins", 30, 5, 600, kVeryLate},
    };
    const qint64 statements = Db.Connection().StatementCount();
    for (const Step &step : steps) {
        SetLate(step.late, step.veryLate, kLate, kVeryLate);
        Window->SetSettings(Settings);
        now = other->Date().addSecs(step.ageSeconds);
        Window->timerSwitchViewTimer();
        EXPECT_EQ(field(other), step.expected) << step.name;
    }
    EXPECT_EQ(Db.Connection().StatementCount(), statements);

    // Very late: the header blinks in step with "Orders Waiting", between its colour and
    // the plain one; the selected order keeps its selection colour below the header.
    SetLate(10, 20, kLate, kVeryLate);
    Window->SetSettings(Settings);
    now = other->Date().addSecs(1500);
    Window->timerSwitchViewTimer();
    EXPECT_TRUE(Window->tmrFlashMessage()->isActive());
    std::set<TColor> seen;
    for (int i = 0; i < 2; ++i) {
        Window->tmrFlashMessageTimer();
        seen.insert(field(other));
    }
    EXPECT_EQ(seen, (std::set<TColor> {plain, kVeryLate}));
    EXPECT_EQ(statusLine(selected), selectedBack);

    // Overrung red wins over lateness, blink phase or not.
    orders.MarkOverrung(other->InvoiceNum());
    for (int i = 0; i < 2; ++i) {
        Window->tmrFlashMessageTimer();
        EXPECT_EQ(field(other), clRed);
    }
    // A prepared order is never late.
    Window->MarkSelectedDone();
    Window->ToggleView();
    const TDisplayInvoice *done = orders.Displayed().Current();
    ASSERT_TRUE(done && done->Prepared());
    Window->timerSwitchViewTimer();
    EXPECT_NE(field(done), kLate);
    EXPECT_NE(field(done), kVeryLate);
}

// A line longer than its column wraps onto rows that each fit the column's width in the
// cell's font, wherever the width comes from: the window's size, the all-day panel.
TEST_F(MainWindowTest, LongLinesWrapAtTheColumnsWidth)
{
    QString modifier;
    while (modifier.size() < 300)
        modifier += QStringLiteral("no onion ");
    modifier = modifier.left(300).trimmed();
    Db.Exec(QStringLiteral("INSERT INTO Invoices (InvoiceNum, OrderNum, [Date]) VALUES (103, 3, "
                           "'%1')")
                .arg(QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz")));
    Db.Exec(QStringLiteral("INSERT INTO LineItem (InvoiceNum, LineNum, Code, ItemDesc) VALUES "
                           "(103, 1, 'PIZ', '%1')")
                .arg(modifier));
    Window->timerDisplayOrdersTimer();
    ASSERT_TRUE(Window->WaitForPoll());
    Window->Feed().Schedule().Pause(TPollPause::Window);
    Window->Feed().Reschedule();
    TOrderManager &orders = Window->OrderManager();
    orders.SetAutoExpand(true);
    orders.DisplayFrom(-1);
    const TStringAlignGrid &grid = *Window->gridOrders()->Grid();

    // The order's rows below its header, read in order (without the rows naming it atop a
    // column); each one fits its cell.
    const auto check = [&]() -> int {
        const TDisplayInvoice *order = Window->HeldOrder(103);
        EXPECT_NE(order, nullptr);
        if (!order)
            return 0;
        const int room = Window->gridOrders()->columnWidth(0) - 5;
        QString shown;
        int rows = 0;
        for (int c = 0; c < grid.ColCount(); ++c) {
            for (int r = 0; r < grid.RowCount(); ++r) {
                if (orders.OrderInCell(grid, {c, r}) != order
                    || order->Position() == TGridCoord {c, r})
                    continue;
                const QString text = grid.Cells(c, r);
                if (text.endsWith(" cont."))
                    continue;
                const QFontMetrics metrics(
                    platform::ToQFont(grid.CellFont(c, r), Window->gridOrders()->font()));
                EXPECT_LE(metrics.horizontalAdvance(text), room) << text.toStdString();
                shown += text + QLatin1Char(' ');
                ++rows;
            }
        }
        EXPECT_EQ(shown.simplified().toStdString(),
                  (QStringLiteral("STATUS: WAITING ")
                   + QString::number(order->Lineitems()->Items(0)->Quantity()) + QLatin1Char(' ')
                   + modifier.simplified())
                      .toStdString());
        return rows;
    };
    const int wide = check();
    EXPECT_GT(wide, 1);
    EXPECT_EQ(Window->HeldOrder(103)->Rows(), 1 + wide);

    // The panel takes width from the grid: more rows.
    ASSERT_TRUE(Window->HandleKey(Qt::Key_F2, Qt::NoModifier, true));

    const int narrower = check();
    EXPECT_GT(narrower, wide);

    // A wider window, once the resize has settled: fewer.
    ASSERT_TRUE(Window->HandleKey(Qt::Key_F2, Qt::NoModifier, true));
    EXPECT_EQ(check(), wide);
    Window->resize(1600, 768);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_LT(check(), wide);
}

// The highlight words of the settings reach the board at the next layout.
TEST_F(MainWindowTest, HighlightWordsFromTheSettings)
{
    constexpr TColor kMark = 0x00A5FF; // neither the text nor a late colour
    TOrderManager &orders = Window->OrderManager();
    const TStringAlignGrid &grid = *Window->gridOrders()->Grid();
    const TDisplayInvoice *first = orders.Displayed().ItemAt(0);
    ASSERT_NE(first, nullptr);
    const TGridCoord at = first->Position();
    const TColor plain = grid.CellFont(at.Col, at.Row + 2).Color;
    ASSERT_NE(plain, kMark);

    Settings.Galley.HighlightWords = QStringLiteral("pizza");
    Settings.Galley.HighlightColour = kMark;
    Window->SetSettings(Settings);
    orders.DisplayFrom(-1);
    EXPECT_EQ(grid.CellFont(at.Col, at.Row + 2).Color, kMark);
    EXPECT_TRUE(grid.Cells(at.Col, at.Row).endsWith(QStringLiteral(" !! **********")));

    Settings.Galley.HighlightWords.clear(); // off again
    Window->SetSettings(Settings);
    orders.DisplayFrom(-1);
    EXPECT_EQ(grid.CellFont(at.Col, at.Row + 2).Color, plain);
    EXPECT_TRUE(grid.Cells(at.Col, at.Row).endsWith(QStringLiteral(" *************")));
}

// A changed order's header blinks with "Orders Waiting" until the cook selects it.
TEST_F(MainWindowTest, AChangedOrderBlinksUntilSelected)
{
    TOrderManager &orders = Window->OrderManager();
    TDisplayInvoice *other = orders.Displayed().ItemAt(1);
    ASSERT_NE(other, orders.Displayed().Current());
    const TStringAlignGrid &grid = *Window->gridOrders()->Grid();
    const auto field = [&] {
        return grid.CellColor(other->Position().Col, other->Position().Row);
    };
    const TColor plain = field();
    Window->tmrFlashMessage()->stop();
    other->SetChanged(true);
    Window->timerSwitchViewTimer();
    EXPECT_TRUE(Window->tmrFlashMessage()->isActive());
    std::set<TColor> seen;
    for (int i = 0; i < 2; ++i) {
        Window->tmrFlashMessageTimer();
        seen.insert(field());
    }
    EXPECT_EQ(seen, (std::set<TColor> {plain, orders.ChangedColour()}));

    EXPECT_TRUE(Window->HandleKey(Qt::Key_2, Qt::KeypadModifier, true)); // Next
    ASSERT_EQ(orders.Displayed().Current(), other);
    EXPECT_FALSE(other->Changed());
    for (int i = 0; i < 2; ++i) {
        Window->tmrFlashMessageTimer();
        EXPECT_NE(field(), orders.ChangedColour());
    }
}

// F2 shows the all-day counts of the waiting orders, from the orders held (no statement);
// Done and the next poll change them; Escape hides the panel and leaves the window open.
TEST_F(MainWindowTest, AllDayPanelFollowsPollsAndDone)
{
    EXPECT_FALSE(Window->AllDayShown());
    const qint64 statements = Db.Connection().StatementCount();
    EXPECT_TRUE(Window->HandleKey(Qt::Key_F2, Qt::NoModifier, true));
    EXPECT_TRUE(Window->AllDayShown());
    EXPECT_EQ(Window->AllDayLines(), QStringList {"2  Pizza"});
    EXPECT_EQ(Db.Connection().StatementCount(), statements);

    Window->MarkSelectedDone();
    EXPECT_EQ(Window->AllDayLines(), QStringList {"1  Pizza"});

    Db.Exec(QStringLiteral("INSERT INTO Invoices (InvoiceNum, OrderNum, [Date]) VALUES (103, 3, "
                           "'%1')")
                .arg(QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz")));
    Db.Exec("INSERT INTO LineItem (InvoiceNum, LineNum, Code, ItemDesc, Quantity, [Size]) "
            "VALUES (103, 1, 'PIZ', 'Pizza', 3, 'LARGE'), (103, 2, 'PIZ', 'Pizza', 1, '')");
    Window->timerDisplayOrdersTimer();
    ASSERT_TRUE(Window->WaitForPoll());
    EXPECT_EQ(Window->AllDayLines(), (QStringList {"3  LARGE Pizza", "2  Pizza"}));

    // F2 from anywhere in the window, and the menu item, toggle it too.
    EXPECT_TRUE(Window->HandleKey(Qt::Key_F2, Qt::NoModifier, false));
    EXPECT_FALSE(Window->AllDayShown());
    QAction *item = Window->findChild<QAction *>(QStringLiteral("mnuAllDay"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(Window->AllDayShown());
    EXPECT_TRUE(Window->HandleKey(Qt::Key_Escape, Qt::NoModifier, true));
    EXPECT_FALSE(Window->AllDayShown());
    EXPECT_TRUE(Window->isVisible()); // the first Escape closed the panel only
}

} // namespace

namespace {

// A damaged new-order chime is reported once when the window is created, and the window
// still starts and shows the orders.
TEST(MainWindowSound, DamagedChimeIsReportedAtCreation)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile wav(folder.filePath(QStringLiteral("NewInvoice.wav")));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write("RIFF not a wave at all");
    wav.close();
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path())); // a relative name is found here first

    platform::ScriptedResponder dialogs {platform::DialogAnswer(platform::mrOk)};
    testsupport::TestDatabase db;
    auto window = std::make_unique<TfrmMain>(&db.Connection());
    QDir::setCurrent(previous);

    ASSERT_EQ(dialogs.Requests().size(), 1);
    const platform::DialogRequest &message = dialogs.Requests().front();
    EXPECT_EQ(message.Type, platform::mtInformation);
    EXPECT_TRUE(message.Text.startsWith("Could not load the new invoice sound. Reason: "))
        << message.Text.toStdString();
    EXPECT_TRUE(message.Text.contains("is not a wave sound"));
    EXPECT_TRUE(message.Text.endsWith("\rRaised in TfrmMain.FormCreate"));
}

} // namespace
