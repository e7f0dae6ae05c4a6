// The working monitor, offscreen, against a real database: orders voided at a till turn red
// in the grid, "Orders Waiting" blinks while orders are queued, and the monitor rides out a
// locked database, a refused status write and a lost connection. With "Show new orders at
// once", orders arrive within seconds of the till's commit, once each.

#include "kitchen/FMain.h"

#include "orders/clsDbManager.h"

#include "platform/DbError.h"
#include "platform/DialogSeam.h"
#include "platform/StringGridView.h"

#include "KitchenTestUtil.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <set>
#include <thread>

namespace {

void ProcessEventsFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

const QString kConnectionLost = QStringLiteral(
    "The database connection cannot be opened\r\rClick Options | Settings and make sure the "
    "connection string has been correctly setup");

// The cells an order fills, in grid order: text, background, font colour.
struct CellView
{
    QString Text;
    TColor Background;
    TColor FontColour;
};

class MonitorBehaviour : public ::testing::Test
{
protected:
    MonitorBehaviour()
    {
        Db.Exec("INSERT INTO Printers (PrintersID, Name, Category) VALUES (1, 'Kitchen', 1)");
        Db.Exec("INSERT INTO Prices (Recipe, Code) VALUES (1, 'PIZ')");
        Db.Exec("INSERT INTO PricesLinkPrinters (fkPricesID, fkPrintersID) VALUES (1, 1)");
        Settings.Galley.WaitingFont = clBlack;
        Settings.Galley.WaitingBackground = clWhite;
    }
    ~MonitorBehaviour() override { Window.reset(); }

    // Creates the window with the orders so far and shows it (the first poll runs then).
    void Start()
    {
        Window = std::make_unique<TfrmMain>(&Db.Connection());
        Window->SetSettings(Settings);
        Window->Reconnect = [this] {
            if (ReconnectFails)
                throw platform::DbError(QStringLiteral("server unreachable"));
            Db.Connection().Open();
        };
        Window->Refresh().PlaySound = [this] {
            ++Sounds;
        };
        Window->resize(1024, 768);
        Window->ReadChangeMark = ReadMark;
        Window->ChangeCheckMs = CheckMs;
        Window->OpenPollConnection = [this](platform::SqlConnection &connection) {
            while (OpenStalls)
                QThread::msleep(5);
            if (const int port = SilentServerPort) {
                // Through the ODBC/FreeTDS path to a server that never answers.
                connection.Open(QStringLiteral("Provider=SQLOLEDB.1;User ID=vela;Password=x;"
                                               "Initial Catalog=Vela;Data Source=127.0.0.1,%1;")
                                    .arg(port));
                return;
            }
            if (ReconnectFails)
                throw platform::DbError(QStringLiteral("server unreachable"));
            connection.Open(Db.ConnectionString());
            if (RollbackJournal) {
                connection.Execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
                connection.SetStatementTimeout(100);
            }
        };
        Window->show();
        QCoreApplication::processEvents(); // FormShow runs once the window is shown
        ASSERT_TRUE(Window->WaitForPoll()); // the first poll's answer
        Window->gridOrders()->setFocus();
        QApplication::setActiveWindow(Window.get());
    }

    void Order(int invoiceNum) { Order(Db.Connection(), invoiceNum); }
    static void Order(platform::SqlConnection &con, int invoiceNum)
    {
        con.Execute(QStringLiteral(
                        "INSERT INTO Invoices (InvoiceNum, OrderNum, [Date]) VALUES (%1, %2, '%3')")
                        .arg(invoiceNum)
                        .arg(invoiceNum - 100)
                        .arg(QDateTime::currentDateTime().addSecs(-300).toString(
                            "yyyy-MM-dd HH:mm:ss.zzz")));
        con.Execute(
            QStringLiteral("INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, ItemDesc) "
                           "VALUES (%1, 1, 'PIZ', 1, 'Pizza')")
                .arg(invoiceNum));
    }
    void Poll()
    {
        Window->timerDisplayOrdersTimer();
        ASSERT_TRUE(Window->WaitForPoll());
    }
    // Orders from 102 on, more than a one-column board holds, fetched by a poll; returns the
    // number of the last of them.
    int OverfillTheBoard()
    {
        const int count = Grid().RowCount() + 2;
        for (int n = 0; n < count; ++n)
            Order(102 + n);
        Poll();
        return 102 + count - 1;
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ASSERT_EQ(QApplication::focusWidget(), Window->gridOrders());
        QTest::keyClick(Window->gridOrders(), Qt::Key(key), modifiers);
    }

    const TStringAlignGrid &Grid() const { return *Window->gridOrders()->Grid(); }
    TDisplayInvoice *Held(int invoiceNum)
    {
        const int index = Window->OrderManager().IndexOfInvoiceNum(invoiceNum);
        return index < 0 ? nullptr : Window->OrderManager().Items(index);
    }
    // The cells showing the order, column by column, top to bottom.
    std::vector<CellView> CellsOf(int invoiceNum)
    {
        std::vector<CellView> cells;
        const TDisplayInvoice *order = Held(invoiceNum);
        for (int c = 0; order && c < Grid().ColCount(); ++c) {
            for (int r = 0; r < Grid().RowCount(); ++r) {
                if (Grid().Objects(c, r) == order)
                    cells.push_back(
                        {Grid().Cells(c, r), Grid().CellColor(c, r), Grid().CellFont(c, r).Color});
            }
        }
        return cells;
    }
    std::vector<int> HeldNumbers()
    {
        std::vector<int> numbers;
        for (int i = 0; i < Window->OrderManager().Count(); ++i)
            numbers.push_back(Window->OrderManager().Items(i)->InvoiceNum());
        return numbers;
    }
    std::vector<int> DisplayedNumbers()
    {
        std::vector<int> numbers;
        const TDisplayList &shown = Window->OrderManager().Displayed();
        for (int i = 0; i < shown.Count(); ++i)
            numbers.push_back(shown.ItemAt(i)->InvoiceNum());
        return numbers;
    }
    int Prepared(int invoiceNum)
    {
        return Db
            .Scalar(QStringLiteral("SELECT Prepared FROM Invoices WHERE InvoiceNum = %1")
                        .arg(invoiceNum))
            .toInt();
    }
    // The monitor is still alive: the poll and the clock are running.
    void ExpectRunning()
    {
        EXPECT_TRUE(Window->timerDisplayOrders()->isActive());
        EXPECT_TRUE(Window->timerSwitchView()->isActive());
    }
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const platform::DialogRequest &r : Dialogs.Requests())
            texts << r.Text;
        return texts;
    }

    platform::ScriptedResponder Dialogs {platform::DialogAnswer(platform::mrOk)};
    testsupport::TestDatabase Db;
    TMonitorSettings Settings = TestSettings();
    std::atomic<bool> ReconnectFails {false};
    // While set, opening the poll's connection waits until it is cleared (a database that
    // does not answer).
    std::atomic<bool> OpenStalls {false};
    std::atomic<int> SilentServerPort {0}; // set: the poll's connection goes there
    bool RollbackJournal = false; // the poll's connection in rollback-journal mode
    TPollWorker::MarkReader ReadMark; // the change check's statement; unset: the real one
    int CheckMs = 0; // between change checks; 0: the connection's own
    int Sounds = 0;
    std::unique_ptr<TfrmMain> Window;
};

TEST_F(MonitorBehaviour, OrderVoidedAfterItWasFetchedTurnsRedAtTheNextPoll)
{
    Settings.Galley.AutoExpand = true; // every order shows its status line
    Order(101);
    Order(102);
    Start();
    const std::vector<CellView> before = CellsOf(102);
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before[1].Text, "STATUS: WAITING");
    EXPECT_NE(before[0].Background, clRed);

    Db.Exec("UPDATE Invoices SET Status = 1 WHERE InvoiceNum = 102");
    Poll();
    const std::vector<CellView> voided = CellsOf(102);
    ASSERT_EQ(voided.size(), 3u);
    EXPECT_TRUE(voided[0].Text.endsWith(" *************")) << voided[0].Text.toStdString();
    EXPECT_EQ(voided[0].Background, clRed); // the header is drawn in reverse: on red
    EXPECT_EQ(voided[1].Text, "STATUS: OVERRUNG");
    EXPECT_EQ(voided[1].FontColour, clRed);
    EXPECT_EQ(voided[2].Text, "1  Pizza");
    // It stays where it was, among the waiting orders; the other order is untouched.
    EXPECT_EQ(DisplayedNumbers(), (std::vector<int> {101, 102}));
    const std::vector<CellView> other = CellsOf(101);
    ASSERT_EQ(other.size(), 3u);
    EXPECT_EQ(other[1].Text, "STATUS: WAITING");
    EXPECT_NE(other[0].Background, clRed);

    Poll(); // seen overrung again: still one order, still red
    EXPECT_EQ(HeldNumbers(), (std::vector<int> {101, 102}));
    EXPECT_EQ(CellsOf(102)[1].Text, "STATUS: OVERRUNG");
    EXPECT_TRUE(Dialogs.Requests().isEmpty());
}

TEST_F(MonitorBehaviour, OrdersWaitingBlinksOnlyWhileOrdersAreQueued)
{
    Settings.Galley.NoOrdersCols = 1;
    Order(101);
    Start();
    EXPECT_TRUE(Window->tmrFlashMessage()->isActive()); // switched on by the first refresh

    // Nothing queued: the blink shows nothing, on or off.
    for (int i = 0; i < 4; ++i) {
        Window->tmrFlashMessageTimer();
        EXPECT_EQ(Window->StatusPanelText(1), "") << "tick " << i;
    }

    const int orders = OverfillTheBoard() - 100;
    ASSERT_TRUE(Window->OrderManager().WaitingOrdersQueued());
    ASSERT_LT(Window->OrderManager().Displayed().Count(), Window->OrderManager().Count());
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        Window->tmrFlashMessageTimer();
        seen << Window->StatusPanelText(1);
    }
    // Panel 1 alternates between the text and nothing.
    EXPECT_EQ(seen.count("Orders Waiting"), 2) << seen.join('|').toStdString();
    EXPECT_EQ(seen.count(""), 2);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_TRUE(Window->tmrFlashMessage()->isActive());

    // The cook clears the board until everything fits: the blink stops.
    for (int i = 0; i < orders && Window->OrderManager().WaitingOrdersQueued(); ++i)
        Key(Qt::Key_1, Qt::KeypadModifier);
    ASSERT_FALSE(Window->OrderManager().WaitingOrdersQueued());
    for (int i = 0; i < 3; ++i) {
        Window->tmrFlashMessageTimer();
        EXPECT_EQ(Window->StatusPanelText(1), "") << "tick " << i;
    }
}

// An order the grid had no room for is not on the grid; voided at the till, it must not be
// drawn over the orders that are.
TEST_F(MonitorBehaviour, QueuedOrderVoidedAtTheTillStaysOffTheGrid)
{
    Settings.Galley.NoOrdersCols = 1;
    Order(101);
    Start();
    const int last = OverfillTheBoard();
    ASSERT_TRUE(Window->OrderManager().WaitingOrdersQueued());
    ASSERT_NE(Held(last), nullptr);
    ASSERT_EQ(Window->OrderManager().IndexInDisplayed(last), -1);
    const std::vector<int> shown = DisplayedNumbers();

    Db.Exec(QStringLiteral("UPDATE Invoices SET Status = 1 WHERE InvoiceNum = %1").arg(last));
    Poll();
    EXPECT_TRUE(Held(last)->Overrung());
    EXPECT_TRUE(CellsOf(last).empty());
    EXPECT_EQ(DisplayedNumbers(), shown);
    // Every cell still belongs to a displayed order, the first one at the top.
    std::set<const void *> displayed;
    for (int i = 0; i < Window->OrderManager().Displayed().Count(); ++i)
        displayed.insert(Window->OrderManager().Displayed().ItemAt(i));
    for (int r = 0; r < Grid().RowCount(); ++r) {
        if (Grid().Objects(0, r)) {
            EXPECT_TRUE(displayed.count(Grid().Objects(0, r))) << "row " << r;
        }
    }
    EXPECT_EQ(Grid().Objects(0, 0), Held(101));

    // Once the board has room it appears, in red.
    for (int i = 101; i < last && Window->OrderManager().IndexInDisplayed(last) == -1; ++i)
        Key(Qt::Key_1, Qt::KeypadModifier);
    const std::vector<CellView> cells = CellsOf(last);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells[0].Background, clRed);
}

// Another connection holds the database exclusively while the monitor polls.
class LockedDatabase : public MonitorBehaviour
{
protected:
    void SetUp() override
    {
        // The embedded database runs in WAL mode, where a writer never blocks a reader; a
        // server, or a file in rollback-journal mode, does. The file is switched to that mode
        // so another connection's exclusive lock refuses the poll's reads, and the monitor's
        // connection waits a tenth of a second for a lock instead of five.
        Db.Exec("PRAGMA journal_mode=DELETE");
        Db.Exec("PRAGMA busy_timeout=100");
        RollbackJournal = true;
        ASSERT_EQ(sqlite3_open_v2(Db.File().toLocal8Bit().constData(), &Till, SQLITE_OPEN_READWRITE,
                                  nullptr),
                  SQLITE_OK);
    }
    void TearDown() override { sqlite3_close_v2(Till); }

    int TillExec(const QString &sql)
    {
        return sqlite3_exec(Till, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }

    sqlite3 *Till = nullptr;
};

TEST_F(LockedDatabase, PollWhileLockedReportsAndTheNextPollAddsTheOrdersOnce)
{
    Order(101);
    Start();
    ASSERT_EQ(HeldNumbers(), (std::vector<int> {101}));
    ASSERT_EQ(Sounds, 1);

    // A till writes two orders in one long transaction.
    ASSERT_EQ(TillExec("BEGIN EXCLUSIVE"), SQLITE_OK);
    for (int invoiceNum : {102, 103}) {
        ASSERT_EQ(
            TillExec(
                QStringLiteral(
                    "INSERT INTO Invoices (InvoiceNum, OrderNum, [Date]) VALUES (%1, %2, '%3')")
                    .arg(invoiceNum)
                    .arg(invoiceNum - 100)
                    .arg(QDateTime::currentDateTime().addSecs(-60).toString(
                        "yyyy-MM-dd HH:mm:ss.zzz"))),
            SQLITE_OK);
        ASSERT_EQ(
            TillExec(QStringLiteral(
                         "INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, ItemDesc) "
                         "VALUES (%1, 1, 'PIZ', 1, 'Pizza')")
                         .arg(invoiceNum)),
            SQLITE_OK);
    }
    Poll();
    ASSERT_FALSE(Dialogs.Requests().isEmpty());
    const platform::DialogRequest &fetch = Dialogs.Requests().front();
    EXPECT_EQ(fetch.Type, platform::mtError);
    EXPECT_TRUE(
        fetch.Text.startsWith("Failed to get invoices to display on the kitchen monitor\rReason: "))
        << fetch.Text.toStdString();
    EXPECT_TRUE(fetch.Text.contains("locked")) << fetch.Text.toStdString();
    EXPECT_TRUE(fetch.Text.endsWith("\r\rException Raised In: TDbManager.GetInvoices"))
        << fetch.Text.toStdString();
    EXPECT_EQ(HeldNumbers(), (std::vector<int> {101}));
    EXPECT_EQ(Sounds, 1);
    ExpectRunning();

    ASSERT_EQ(TillExec("COMMIT"), SQLITE_OK);
    Dialogs.Clear();
    Poll();
    EXPECT_EQ(HeldNumbers(), (std::vector<int> {101, 102, 103}));
    EXPECT_EQ(DisplayedNumbers(), (std::vector<int> {101, 102, 103}));
    EXPECT_EQ(Sounds, 2);
    Poll();
    EXPECT_EQ(HeldNumbers(), (std::vector<int> {101, 102, 103}));
    EXPECT_EQ(Sounds, 2);
    EXPECT_TRUE(Dialogs.Requests().isEmpty()) << MessageTexts().join("\n").toStdString();
    ExpectRunning();
}

// A write the database refuses for a lasting reason (here a trigger) is reported once in the
// usual words, set aside, and the order goes back to where the database holds it.
TEST_F(MonitorBehaviour, RefusedStatusWriteIsReportedAndTheOrderComesBack)
{
    Order(101);
    Order(102);
    Start();
    Db.Exec("CREATE TRIGGER RefuseCooked BEFORE UPDATE OF Prepared ON Invoices "
            "BEGIN SELECT RAISE(ABORT, 'invoice is open at till 2'); END");
    ASSERT_EQ(Window->OrderManager().Displayed().Current(), Held(101));

    Key(Qt::Key_1, Qt::KeypadModifier); // Done (1)
    EXPECT_EQ(DisplayedNumbers(), (std::vector<int> {102})) << "shown at once";
    ASSERT_TRUE(Window->WaitForBumps());
    ASSERT_EQ(Dialogs.Requests().size(), 1);
    EXPECT_EQ(Dialogs.Last().Type, platform::mtError);
    EXPECT_EQ(Dialogs.Last().Text,
              "Failed to set the selected order status\r\rReason: invoice is open at till 2"
              "\r\rException Raised In: TDbManager.SetStatus");
    EXPECT_EQ(Prepared(101), 0);
    EXPECT_EQ(DisplayedNumbers(), (std::vector<int> {101, 102}));
    EXPECT_FALSE(Held(101)->Prepared());
    Poll();
    EXPECT_EQ(DisplayedNumbers(), (std::vector<int> {101, 102}));
    EXPECT_EQ(Dialogs.Requests().size(), 1) << "set aside: never retried";
    ExpectRunning();
}

TEST_F(MonitorBehaviour, LostConnectionIsReportedOncePerPollUntilItReopens)
{
    Order(101);
    Start();
    ASSERT_EQ(Sounds, 1);
    Window->ReopenPollConnection(); // the poll's connection is lost
    ReconnectFails = true;

    for (int poll = 1; poll <= 2; ++poll) {
        Poll();
        EXPECT_EQ(MessageTexts(), QStringList(poll, kConnectionLost)) << "poll " << poll;
        EXPECT_EQ(Dialogs.Last().Type, platform::mtInformation);
        ExpectRunning();
    }
    // F5 while it is down says it once too, and keeps the board as it was.
    Dialogs.Clear();
    Key(Qt::Key_F5);
    ASSERT_TRUE(Window->WaitForPoll());
    EXPECT_EQ(MessageTexts(), QStringList({kConnectionLost}));
    EXPECT_EQ(HeldNumbers(), (std::vector<int> {101}));
    ExpectRunning();

    // The server is back: the next poll reopens the connection and fetches what came meanwhile.
    ReconnectFails = false;
    {
        platform::SqlConnection till;
        till.Open(Db.ConnectionString());
        Order(till, 102);
    }
    Dialogs.Clear();
    Poll();
    EXPECT_TRUE(Db.Connection().Connected());
    EXPECT_TRUE(Dialogs.Requests().isEmpty()) << MessageTexts().join("\n").toStdString();
    EXPECT_EQ(HeldNumbers(), (std::vector<int> {101, 102}));
    EXPECT_EQ(Sounds, 2);
    ExpectRunning();
}

} // namespace

namespace {

// The window is not blocked by the database: while the poll waits for a database that does
// not answer, keys are handled at once (the order is done and written before the poll ends),
// and the clock runs on.
TEST_F(MonitorBehaviour, KeysAreHandledWhileThePollWaitsForTheDatabase)
{
    Order(101);
    Order(102);
    Start();
    const int appliedBefore = Window->PollsApplied();
    Window->ReopenPollConnection();
    OpenStalls = true;
    Window->timerDisplayOrdersTimer();
    ASSERT_TRUE(Window->PollPending());

    Key(Qt::Key_1, Qt::KeypadModifier); // Done (1)
    Key(Qt::Key_2, Qt::KeypadModifier); // Next (2)
    Key(Qt::Key_1, Qt::KeypadModifier); // Done (1)
    Key(Qt::Key_3, Qt::KeypadModifier); // View (3)
    EXPECT_EQ(Window->StatusText(), "Prepared Orders");
    EXPECT_EQ(DisplayedNumbers(), (std::vector<int> {102, 101}));
    Key(Qt::Key_3, Qt::KeypadModifier); // View (3)
    // Handled while the poll still waits: order of events, not a stopwatch.
    EXPECT_TRUE(Window->PollPending());
    EXPECT_EQ(Window->PollsApplied(), appliedBefore);
    EXPECT_EQ(Window->StatusText(), "Waiting Orders");
    EXPECT_TRUE(DisplayedNumbers().empty());
    EXPECT_TRUE(Window->timerSwitchView()->isActive());
    // A second poll is not started while one waits.
    Window->timerDisplayOrdersTimer();

    OpenStalls = false;
    ASSERT_TRUE(Window->WaitForPoll());
    EXPECT_EQ(Window->PollsApplied(), appliedBefore + 1);
    EXPECT_TRUE(DisplayedNumbers().empty()) << "the poll never brings back a pending bump";
    ASSERT_TRUE(Window->WaitForBumps());
    EXPECT_EQ(Prepared(101), 1);
    EXPECT_EQ(Prepared(102), 1);
    EXPECT_TRUE(Dialogs.Requests().isEmpty()) << MessageTexts().join("\n").toStdString();
    ExpectRunning();
}

// With the banner option, a poll's database problem shows in a red band that clears itself
// at the first poll that succeeds; no message box.
TEST_F(MonitorBehaviour, ProblemBannerInsteadOfMessageBoxes)
{
    Settings.Galley.ProblemBanner = true;
    Order(101);
    Start();
    EXPECT_FALSE(Window->BannerShown());
    const int rows = Grid().RowCount();

    Window->ReopenPollConnection();
    ReconnectFails = true;
    Poll();
    EXPECT_TRUE(Dialogs.Requests().isEmpty()) << MessageTexts().join("\n").toStdString();
    ASSERT_TRUE(Window->BannerShown());
    EXPECT_TRUE(Window->BannerText().startsWith("No connection to the database since "));
    EXPECT_TRUE(Window->BannerText().endsWith(" \u2014 new orders cannot arrive"));
    const QString first = Window->BannerText();
    EXPECT_LT(Grid().RowCount(), rows); // the band takes its rows from the grid
    Poll();
    EXPECT_EQ(Window->BannerText(), first); // still since the first failure

    ReconnectFails = false;
    Db.Exec("ALTER TABLE Invoices RENAME TO InvoicesGone");
    Poll();
    EXPECT_TRUE(Window->BannerText().startsWith("Orders could not be read since "))
        << Window->BannerText().toStdString();
    // The reason in the band's own words, not the message box's first line.
    EXPECT_TRUE(Window->BannerText().contains(": no such table", Qt::CaseInsensitive))
        << Window->BannerText().toStdString();
    EXPECT_TRUE(Dialogs.Requests().isEmpty());

    Db.Exec("ALTER TABLE InvoicesGone RENAME TO Invoices");
    Order(102);
    Poll();
    EXPECT_FALSE(Window->BannerShown());
    EXPECT_EQ(Grid().RowCount(), rows);
    EXPECT_EQ(HeldNumbers(), (std::vector<int> {101, 102}));
    ExpectRunning();
}

// 20 outages while a till writes orders: afterwards every order of the database is held
// exactly once, in the order of its number.
TEST_F(MonitorBehaviour, TwentyOutagesLoseNoOrderAndDoubleNone)
{
    Settings.Galley.ProblemBanner = true; // no message box per outage
    QElapsedTimer elapsed;
    elapsed.start();
    Order(101);
    Start();
    platform::SqlConnection till;
    till.Open(Db.ConnectionString());
    int next = 102;
    for (int cycle = 0; cycle < 20; ++cycle) {
        Order(till, next++);
        if (cycle % 2 == 0) {
            Window->ReopenPollConnection(); // the connection drops and cannot be reopened
            ReconnectFails = true;
            Order(till, next++); // written during the outage
        } else {
            Order(till, next++);
            // The line items cannot be read for a while.
            till.Execute(QStringLiteral("ALTER TABLE LineItem RENAME TO LineItemGone"));
        }
        Poll();
        EXPECT_TRUE(Window->BannerShown()) << "cycle " << cycle;
        ReconnectFails = false;
        if (cycle % 2 == 1)
            till.Execute(QStringLiteral("ALTER TABLE LineItemGone RENAME TO LineItem"));
        Order(till, next++);
        Poll();
        EXPECT_FALSE(Window->BannerShown()) << "cycle " << cycle;
    }
    std::vector<int> expected;
    for (int n = 101; n < next; ++n)
        expected.push_back(n);
    EXPECT_EQ(HeldNumbers(), expected);
    EXPECT_TRUE(Dialogs.Requests().isEmpty()) << MessageTexts().join("\n").toStdString();
    EXPECT_LT(elapsed.elapsed(), 60000);
}

} // namespace

namespace {

// A listener that accepts connections (in the kernel's backlog) and never answers.
class SilentServer
{
public:
    SilentServer()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) != 0
            || listen(m_fd, 8) != 0
            || getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// The poll's reconnect reaches a server through ODBC/FreeTDS that accepts and never
// replies: keys pressed meanwhile are handled before the poll ends, which then reports the
// connection once; the next poll with the database back brings the new order.
TEST_F(MonitorBehaviour, KeysAreHandledWhileTheReconnectWaitsForASilentServer)
{
    Order(101);
    Order(102);
    Start();
    SilentServer server;
    ASSERT_NE(server.Port(), 0);
    SilentServerPort = server.Port();
    Window->ReopenPollConnection();
    Window->timerDisplayOrdersTimer();
    ASSERT_TRUE(Window->PollPending());
    Key(Qt::Key_1, Qt::KeypadModifier); // Done (1)
    Key(Qt::Key_2, Qt::KeypadModifier); // Next (2)
    Key(Qt::Key_3, Qt::KeypadModifier); // View (3)
    EXPECT_EQ(Window->StatusText(), "Prepared Orders");
    Key(Qt::Key_3, Qt::KeypadModifier); // View (3)
    EXPECT_TRUE(Window->PollPending()); // handled while the login waits
    EXPECT_EQ(DisplayedNumbers(), (std::vector<int> {102}));

    ASSERT_TRUE(Window->WaitForPoll(30000));
    EXPECT_EQ(MessageTexts(), QStringList({kConnectionLost}));
    SilentServerPort = 0;
    Order(103);
    Dialogs.Clear();
    Poll();
    EXPECT_EQ(DisplayedNumbers(), (std::vector<int> {102, 103}));
    ASSERT_TRUE(Window->WaitForBumps(20000));
    EXPECT_EQ(Prepared(101), 1);
    EXPECT_TRUE(Dialogs.Requests().isEmpty()) << MessageTexts().join("\n").toStdString();
}

} // namespace

namespace {

// Done never waits on a locked database: the order leaves at once, the write waits out the
// lock on the poll's thread and lands when the lock is gone.
TEST_F(LockedDatabase, DoneOnALockedDatabaseIsShownAtOnceAndWrittenAfterTheLock)
{
    Order(101);
    Start();
    ASSERT_EQ(TillExec("BEGIN EXCLUSIVE"), SQLITE_OK);
    ASSERT_EQ(TillExec("UPDATE Invoices SET OrderNum = OrderNum"), SQLITE_OK);
    QElapsedTimer timer;
    timer.start();
    Key(Qt::Key_1, Qt::KeypadModifier); // Done (1)
    EXPECT_LT(timer.elapsed(), 500);
    EXPECT_TRUE(DisplayedNumbers().empty());
    EXPECT_TRUE(Dialogs.Requests().isEmpty()) << MessageTexts().join("\n").toStdString();
    ProcessEventsFor(300);
    ASSERT_EQ(TillExec("COMMIT"), SQLITE_OK);
    ASSERT_TRUE(Window->WaitForBumps(15000));
    EXPECT_EQ(Prepared(101), 1);
    EXPECT_TRUE(DisplayedNumbers().empty());
}

} // namespace

namespace {

// Handles the window's events until done() or the time is up; true when done() came true.
template<typename F> bool ProcessUntil(F done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

struct InstantCase
{
    const char *Name;
    bool Instant;
};

class InstantOrders : public MonitorBehaviour, public ::testing::WithParamInterface<InstantCase>
{
};

// A poll a minute away: with "Show new orders at once" an order another connection commits
// is on the board within 2 s, and a burst of orders brings at most one extra poll a second;
// without it the order waits for the poll.
TEST_P(InstantOrders, OrderFromAnotherConnectionArrivesBeforeThePollOnlyWithTheOption)
{
    Settings.Galley.PollInterval = 60;
    Settings.Galley.InstantOrders = GetParam().Instant;
    Order(101);
    Start();
    EXPECT_EQ(Window->UpdatedText().isEmpty(), !GetParam().Instant);
    platform::SqlConnection till;
    till.Open(Db.ConnectionString());
    const int pollsBefore = Window->PollsApplied();
    QElapsedTimer sinceCommit;
    Order(till, 102);
    sinceCommit.start();

    if (!GetParam().Instant) {
        EXPECT_FALSE(ProcessUntil([&] { return Held(102) != nullptr; }, 1000));
        EXPECT_EQ(Window->PollsApplied(), pollsBefore);
        EXPECT_TRUE(Window->UpdatedText().isEmpty());
        Poll();
        EXPECT_EQ(HeldNumbers(), (std::vector<int> {101, 102}));
        return;
    }
    ASSERT_TRUE(ProcessUntil([&] { return Held(102) != nullptr; }, 2000));
    EXPECT_LT(sinceCommit.elapsed(), 2000);
    EXPECT_EQ(CellsOf(102).empty(), false); // drawn, not only held
    EXPECT_TRUE(Window->UpdatedText().startsWith("Updated "))
        << Window->UpdatedText().toStdString();

    // Five more orders within half a second.
    QElapsedTimer burst;
    burst.start();
    const int pollsAtBurst = Window->PollsApplied();
    for (int n = 103; n <= 107; ++n) {
        Order(till, n);
        ProcessUntil([] { return false; }, 100);
    }
    ASSERT_TRUE(ProcessUntil([&] { return Held(107) != nullptr; }, 3000));
    const qint64 seconds = burst.elapsed() / 1000 + 1;
    EXPECT_LE(Window->PollsApplied() - pollsAtBurst, seconds + 1)
        << "in " << burst.elapsed() << " ms";
    EXPECT_EQ(HeldNumbers(), (std::vector<int> {101, 102, 103, 104, 105, 106, 107}));
    // The regular poll is still due, a minute apart.
    EXPECT_TRUE(Window->timerDisplayOrders()->isActive());
    EXPECT_EQ(Window->Feed().Schedule().IntervalMs(), 60000);
    EXPECT_GT(Window->timerDisplayOrders()->remainingTime(), 55000);
    EXPECT_TRUE(Dialogs.Requests().isEmpty()) << MessageTexts().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Option, InstantOrders,
                         ::testing::Values(InstantCase {"On", true}, InstantCase {"Off", false}),
                         [](const auto &row) { return std::string(row.param.Name); });

struct FollowCase
{
    const char *Name;
    bool Follow;
};

class FollowOtherScreens : public MonitorBehaviour, public ::testing::WithParamInterface<FollowCase>
{
};

// Another monitor marks an order done, then sends it back: with "Follow other screens" the
// order leaves the waiting board at the next poll and returns at the one after, silently;
// without it the board stays as it was.
TEST_P(FollowOtherScreens, OrderDoneOrSentBackElsewhereMovesAtTheNextPollOnlyWithTheOption)
{
    const bool follow = GetParam().Follow;
    Settings.Galley.PollInterval = 60;
    Settings.Galley.FollowOtherScreens = follow;
    Order(101);
    Order(102);
    Start();
    ASSERT_EQ(DisplayedNumbers(), (std::vector<int> {101, 102}));
    const int soundsBefore = Sounds;
    platform::SqlConnection other;
    other.Open(Db.ConnectionString());
    TDbManager otherMonitor(&other);
    ASSERT_TRUE(otherMonitor.SetStatus(101, true));
    Poll();
    const std::vector<int> shown = follow ? std::vector<int> {102} : std::vector<int> {101, 102};
    EXPECT_EQ(DisplayedNumbers(), shown);
    EXPECT_TRUE(CellsOf(101).empty() == follow) << "the grid shows what the list says";
    EXPECT_EQ(Held(101)->Prepared(), follow);

    ASSERT_TRUE(otherMonitor.SetStatus(101, false));
    Poll();
    EXPECT_EQ(DisplayedNumbers(), (std::vector<int> {101, 102}));
    EXPECT_FALSE(Held(101)->Prepared());
    EXPECT_EQ(Sounds, soundsBefore);
    EXPECT_TRUE(Dialogs.Requests().isEmpty()) << MessageTexts().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Option, FollowOtherScreens,
                         ::testing::Values(FollowCase {"On", true}, FollowCase {"Off", false}),
                         [](const auto &row) { return std::string(row.param.Name); });

// A till writes orders at random moments while the change check sets polls off one after
// the other, so commits land before, during and after the polls' reading: every order
// arrives, each exactly once, without the minute's poll.
TEST_F(MonitorBehaviour, OrdersCommittedWhilePollsRunAreNeitherLostNorFetchedTwice)
{
    Settings.Galley.PollInterval = 60;
    Settings.Galley.InstantOrders = true;
    CheckMs = 20; // checks, and polls, as often as allowed
    Order(101);
    Start();
    constexpr int kLast = 140;
    std::atomic<bool> written {false};
    std::thread tillThread([&] {
        platform::SqlConnection till;
        till.Open(Db.ConnectionString());
        std::mt19937 random(18);
        for (int n = 102; n <= kLast; ++n) {
            Order(till, n);
            QThread::msleep(random() % 60);
        }
        written = true;
    });
    const bool arrived = ProcessUntil([&] { return written && Held(kLast) != nullptr; }, 15000);
    tillThread.join();
    ASSERT_TRUE(arrived);
    std::vector<int> expected;
    for (int n = 101; n <= kLast; ++n)
        expected.push_back(n);
    EXPECT_EQ(HeldNumbers(), expected);
    EXPECT_TRUE(Dialogs.Requests().isEmpty()) << MessageTexts().join("\n").toStdString();
}

struct CheckFailureCase
{
    const char *Name;
    bool ConnectionLost; // the poll's connection cannot be reopened either
};

class ChangeCheckFails : public MonitorBehaviour,
                         public ::testing::WithParamInterface<CheckFailureCase>
{
};

// The change check fails quietly: no message of its own, no extra poll; a database that is
// gone is reported by the polls as before, once per poll, however many checks ran between.
TEST_P(ChangeCheckFails, OnlyThePollsReport)
{
    Settings.Galley.InstantOrders = true;
    CheckMs = 50;
    std::atomic<int> checks {0};
    std::atomic<bool> failing {false};
    ReadMark = [&](platform::SqlConnection &) -> TChangeMark {
        ++checks;
        if (failing)
            throw platform::DbError(QStringLiteral("database gone"));
        return TChangeMark {1, QString()}; // nothing changes while it answers
    };
    Order(101);
    Start();
    failing = true;
    if (GetParam().ConnectionLost) {
        Window->ReopenPollConnection();
        ReconnectFails = true;
    }
    Order(102);
    for (int poll = 1; poll <= 2; ++poll) {
        const int pollsBefore = Window->PollsApplied();
        const int checksBefore = checks;
        ProcessUntil([] { return false; }, 500);
        EXPECT_EQ(Window->PollsApplied(), pollsBefore) << "no extra poll, poll " << poll;
        if (!GetParam().ConnectionLost) {
            EXPECT_GE(checks - checksBefore, 3) << "the checks run on, poll " << poll;
        }
        Poll();
        const QStringList expected
            = GetParam().ConnectionLost ? QStringList(poll, kConnectionLost) : QStringList();
        EXPECT_EQ(MessageTexts(), expected) << "poll " << poll;
    }
    EXPECT_EQ(Held(102) != nullptr, !GetParam().ConnectionLost);
    ExpectRunning();
}

INSTANTIATE_TEST_SUITE_P(Database, ChangeCheckFails,
                         ::testing::Values(CheckFailureCase {"Reachable", false},
                                           CheckFailureCase {"Gone", true}),
                         [](const auto &row) { return std::string(row.param.Name); });

} // namespace

namespace {

QDateTime CookedTime(testsupport::TestDatabase &db, int invoiceNum)
{
    return QDateTime::fromString(
        db.Scalar(QStringLiteral("SELECT TimeStampCooked FROM Invoices WHERE InvoiceNum = %1")
                      .arg(invoiceNum))
            .toString(),
        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// The database is gone while the cook bumps three orders; the monitor is restarted (a crash,
// a power cut) before it is back. Nothing is lost: the bumps are written when the database
// answers, with the cooked time of each press, and the orders never show as waiting again.
TEST_F(MonitorBehaviour, BumpsMadeDuringAnOutageSurviveARestartWithTheirPressTime)
{
    Settings.Galley.ProblemBanner = true;
    for (int n : {101, 102, 103})
        Order(n);
    Start();
    Window->ReopenPollConnection();
    ReconnectFails = true;
    Poll(); // the poll's connection is lost and cannot be reopened
    const QDateTime pressed = QDateTime::currentDateTime();
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_1, Qt::KeypadModifier); // Done (1)
    EXPECT_TRUE(DisplayedNumbers().empty());
    ProcessEventsFor(500);
    for (int n : {101, 102, 103})
        EXPECT_EQ(Prepared(n), 0) << n;
    EXPECT_TRUE(Window->StatusPanelText(0).startsWith("3 orders marked done are waiting to be "
                                                      "written (no database since "))
        << Window->StatusPanelText(0).toStdString();

    Window.reset(); // the monitor stops with the three still waiting
    QThread::msleep(3500); // longer than a prompt write: the cooked time is stamped back
    ReconnectFails = false;
    Start();
    EXPECT_TRUE(DisplayedNumbers().empty()) << "a bumped order never comes back";
    ASSERT_TRUE(Window->WaitForBumps());
    for (int n : {101, 102, 103}) {
        EXPECT_EQ(Prepared(n), 1) << n;
        EXPECT_LE(std::abs(pressed.msecsTo(CookedTime(Db, n))), 2000) << n;
    }
    Poll();
    EXPECT_TRUE(DisplayedNumbers().empty());
    EXPECT_EQ(Window->StatusPanelText(0), "");
    EXPECT_TRUE(Dialogs.Requests().isEmpty()) << MessageTexts().join("\n").toStdString();
}

// Undone before the database heard of the Done: it ends at the last press. A bump whose
// order was deleted meanwhile is reported once and set aside.
TEST_F(MonitorBehaviour, PendingBumpsEndAtTheLastPressAndAGoneOrderIsToldOnce)
{
    Order(101);
    Order(102);
    Start();
    Window->ReopenPollConnection();
    ReconnectFails = true;
    Poll();
    Dialogs.Clear();
    Key(Qt::Key_1, Qt::KeypadModifier); // Done 101
    Key(Qt::Key_1, Qt::KeypadModifier); // Done 102
    Window->ToggleView();
    ASSERT_EQ(Window->OrderManager().Displayed().Current(), Held(102));
    Window->MarkSelectedDone(); // 102 back to waiting
    Window->ToggleView();
    EXPECT_EQ(DisplayedNumbers(), (std::vector<int> {102}));
    Db.Exec("DELETE FROM LineItem WHERE InvoiceNum = 101; DELETE FROM Invoices WHERE InvoiceNum = "
            "101");

    ReconnectFails = false;
    ASSERT_TRUE(Window->WaitForBumps(15000));
    EXPECT_EQ(Prepared(102), 0);
    ASSERT_EQ(MessageTexts(),
              QStringList({"Order 101 is no longer in the database: its Done was "
                           "not written"}));
    Poll();
    EXPECT_EQ(DisplayedNumbers(), (std::vector<int> {102}));
    Window.reset();
    Start(); // set aside for good: not replayed
    ASSERT_TRUE(Window->WaitForBumps());
    EXPECT_EQ(Dialogs.Requests().size(), 1);
}

// A journal the monitor cannot use is said once; Done is still written.
TEST_F(MonitorBehaviour, DamagedJournalIsToldOnceAndDoneStillReachesTheDatabase)
{
    QDir().mkpath(Db.DataFolder() + QStringLiteral("/vela-kitchen"));
    {
        QFile file(Db.DataFolder() + QStringLiteral("/vela-kitchen/journal.db"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    Order(101);
    Start();
    ASSERT_EQ(Dialogs.Requests().size(), 1);
    EXPECT_EQ(Dialogs.Last().Type, platform::mtWarning);
    EXPECT_TRUE(Dialogs.Last().Text.startsWith("The bump journal "))
        << MessageTexts()[0].toStdString();
    Key(Qt::Key_1, Qt::KeypadModifier);
    ASSERT_TRUE(Window->WaitForBumps());
    EXPECT_EQ(Prepared(101), 1);
    EXPECT_EQ(Dialogs.Requests().size(), 1);
}

// With the band on, an order with a value that cannot be read is noted in the band: no box
// holds the poll, and the orders after it arrive in the same poll, in order.
TEST_F(MonitorBehaviour, UnreadableRowWithTheBannerOpensNoBoxAndHoldsNoOrderBack)
{
    Settings.Galley.ProblemBanner = true;
    Order(101);
    Order(102);
    Db.Exec("UPDATE LineItem SET Quantity = 'abc' WHERE InvoiceNum = 102");
    Order(103);
    Start();
    EXPECT_EQ(HeldNumbers(), (std::vector<int> {101, 102, 103}));
    EXPECT_TRUE(Dialogs.Requests().isEmpty()) << MessageTexts().join("\n").toStdString();
    EXPECT_TRUE(Window->BannerText().contains("Order 102 has values that cannot be read"))
        << Window->BannerText().toStdString();
}

// Without the band, poll failures never stack boxes: while one is open, the polls go on and
// their failures are not shown again until it is answered.
TEST_F(MonitorBehaviour, ThreePollFailuresWhileTheBoxIsOpenShowOneBox)
{
    Order(101);
    Start();
    Window->ReopenPollConnection();
    ReconnectFails = true;
    int polledMeanwhile = 0;
    Dialogs.SetHandler([&](const platform::DialogRequest &) {
        for (int i = 0; i < 2; ++i) { // the box stays open over two more polls
            const int applied = Window->PollsApplied();
            Window->timerDisplayOrdersTimer();
            if (ProcessUntil([&] { return Window->PollsApplied() > applied; }, 10000))
                ++polledMeanwhile;
        }
        return platform::DialogAnswer(platform::mrOk);
    });
    Poll();
    EXPECT_EQ(polledMeanwhile, 2);
    EXPECT_EQ(MessageTexts(), QStringList({kConnectionLost}));
    ExpectRunning();
}

// The poll's database file is replaced under the running monitor (a restore): the next poll
// reads the new file, and a bump made meanwhile lands in it.
TEST_F(MonitorBehaviour, ReplacedDatabaseFileIsReadAndWrittenAtItsPath)
{
    Order(101);
    Order(102);
    Start();
    const QString copy = Db.File() + QStringLiteral(".restore");
    Order(103);
    Db.Connection().Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_TRUE(QFile::copy(Db.File(), copy));
    ASSERT_TRUE(QFile::remove(Db.File()));
    ASSERT_TRUE(QFile::rename(copy, Db.File()));
    Key(Qt::Key_1, Qt::KeypadModifier); // Done 101
    Poll();
    ASSERT_TRUE(Window->WaitForBumps());
    EXPECT_EQ(HeldNumbers(), (std::vector<int> {101, 102, 103})) << "read from the new file";
    sqlite3 *atPath = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Db.File().toLocal8Bit().constData(), &atPath, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(atPath, "SELECT Prepared FROM Invoices WHERE InvoiceNum = 101", -1, &query,
                       nullptr);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(query, 0), 1);
    sqlite3_finalize(query);
    sqlite3_close_v2(atPath);
}

} // namespace
