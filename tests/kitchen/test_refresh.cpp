// The poll: which orders arrive, with which lines, when the sound plays, the printer
// filter's treatment of modifiers, orders without kitchen lines, overrung orders and a
// lost connection; the change check that tells the poll's thread the database changed.

#include "kitchen/clsOrderManager.h"
#include "kitchen/clsOrderPoll.h"
#include "kitchen/clsOrderRefresh.h"

#include "framework/clsGenericDB.h"

#include "orders/clsDbManager.h"
#include "orders/modGalley.h"
#include "printing/clsPricesCodeLinkPrinters.h"

#include "platform/DbError.h"
#include "platform/DialogSeam.h"
#include "platform/SqlConnection.h"

#include "KitchenTestUtil.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <atomic>
#include <functional>
#include <string>

namespace {

class RefreshTest : public ::testing::Test
{
protected:
    RefreshTest()
    {
        Db.Exec("INSERT INTO Printers (PrintersID, Name, Category) VALUES (1, 'Kitchen', 1)");
        Db.Exec("INSERT INTO Printers (PrintersID, Name, Category) VALUES (2, 'Grill', 1)");
        Product(1, "PIZ", 1);
        Product(2, "BUR", 2);
        Product(3, "XCH", 1, /*child*/ true);
        Product(4, "COLA", -1); // goes to no kitchen printer
        Db.Exec("INSERT INTO ReportGroup (ReportGroupID, Description) VALUES (7, 'Pizza')");
        Db.Exec("UPDATE Prices SET fkReportGroupID = 7 WHERE Code = 'PIZ'");
        Manager.SetClock([this] { return Now; });
        Grid.SetSize(3, 30);
        Orders.SetStringGrid(&Grid);
        Links.SetAdoConnection(&Db.Connection());
        Links.LoadAllWithCodes();
        Refresh.PlaySound = [this] {
            ++Sounds;
        };
    }

    void Product(int recipe, const char *code, int printer, bool child = false)
    {
        kitchentest::AddProduct(Db, recipe, code, printer, child);
    }
    void Order(int invoiceNum, QStringList codes, int minutesAgo = 5)
    {
        const QString when = Now.addSecs(-60 * minutesAgo).toString("yyyy-MM-dd HH:mm:ss.zzz");
        Db.Exec(QStringLiteral(
                    "INSERT INTO Invoices (InvoiceNum, OrderNum, [Date]) VALUES (%1, %2, '%3')")
                    .arg(invoiceNum)
                    .arg(invoiceNum % 100)
                    .arg(when));
        for (int i = 0; i < codes.size(); ++i)
            Db.Exec(
                QStringLiteral(
                    "INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, [Size], ItemDesc) "
                    "VALUES (%1, %2, '%3', 2, 'LARGE', '%3 desc')")
                    .arg(invoiceNum)
                    .arg(i + 1)
                    .arg(codes[i]));
    }
    // One poll as the window's worker reads it and the window applies it; what the poll
    // reports goes to Reported in the order the window shows it.
    bool Poll(bool reset = false)
    {
        Last = Refresh.Apply(Poller.Poll(Refresh.MakeRequest(reset, Settings)), Settings);
        for (const TPollReport::TRowFailure &row : Last.Rows)
            Reported << row.Text;
        if (Last.Problem)
            Reported << Last.Text;
        return !Last.Failed();
    }
    void Line(int invoiceNum, int lineNum, const char *code, int quantity, const char *desc,
              int key = 0)
    {
        Db.Exec(
            QStringLiteral("INSERT INTO LineItem (%1InvoiceNum, LineNum, Code, Quantity, [Size], "
                           "ItemDesc) VALUES (%2%3, %4, '%5', %6, 'LARGE', '%7')")
                .arg(key ? QStringLiteral("LineItemID, ") : QString())
                .arg(key ? QString::number(key) + QStringLiteral(", ") : QString())
                .arg(invoiceNum)
                .arg(lineNum)
                .arg(QLatin1String(code))
                .arg(quantity)
                .arg(QLatin1String(desc)));
    }
    // One letter a line: A added at the till, R removed there, - as first read.
    QString Marks(int invoiceNum)
    {
        QString marks;
        TDisplayInvoice *order = Held(invoiceNum);
        for (int i = 0; order && i < order->Lineitems()->Count(); ++i) {
            const TLineitemItem *line = order->Lineitems()->Items(i);
            marks += line->Removed() ? QLatin1Char('R')
                : line->Added()      ? QLatin1Char('A')
                                     : QLatin1Char('-');
        }
        return marks;
    }
    TDisplayInvoice *Held(int invoiceNum)
    {
        const int index = Orders.IndexOfInvoiceNum(invoiceNum);
        return index < 0 ? nullptr : Orders.Items(index);
    }
    QStringList Lines(int invoiceNum)
    {
        QStringList lines;
        TDisplayInvoice *order = Held(invoiceNum);
        for (int i = 0; order && i < order->Lineitems()->Count(); ++i) {
            const TLineitemItem *line = order->Lineitems()->Items(i);
            lines << QStringLiteral("%1 %2 %3")
                         .arg(line->QuantityText().isEmpty() ? QString::number(line->Quantity())
                                                             : line->QuantityText())
                         .arg(line->Size(), line->ItemDesc());
        }
        return lines;
    }

    platform::ScriptedResponder Dialogs {platform::DialogAnswer(platform::mrOk)};
    testsupport::TestDatabase Db;
    QDateTime Now {QDate(2026, 12, 11), QTime(11, 30, 20)};
    TDbManager Manager {&Db.Connection()};
    TStringAlignGrid Grid;
    TOrderManager Orders;
    TPricesCodeLinkPrinters Links;
    TGenericDB Runner {&Db.Connection()};
    TTillColours Colours {&Runner};
    TOrderRefresh Refresh {Orders, Manager, Links};
    TOrderPoller Poller {Manager, Colours};
    TMonitorSettings Settings;
    TPollReport Last;
    QStringList Reported;
    int Sounds = 0;
};

TEST_F(RefreshTest, SoundPlaysOncePerPollThatBringsANewerOrder)
{
    Order(101, {"PIZ"});
    Order(102, {"BUR"});
    Order(90, {"PIZ"}, 200); // outside the three-hour window
    ASSERT_TRUE(Poll());
    EXPECT_EQ(Orders.Count(), 2);
    EXPECT_EQ(Sounds, 1);
    EXPECT_EQ(Refresh.HighestInvoiceNum, 102);

    Poll(); // nothing new
    EXPECT_EQ(Sounds, 1);

    Order(103, {"PIZ"});
    Order(104, {"PIZ"});
    Order(105, {"BUR"});
    Poll();
    EXPECT_EQ(Orders.Count(), 5);
    EXPECT_EQ(Sounds, 2);

    // A reset fetches everything again but brings nothing newer: silent.
    ASSERT_TRUE(Poll(true));
    EXPECT_EQ(Orders.Count(), 5);
    EXPECT_EQ(Sounds, 2);
    EXPECT_EQ(Orders.Items(0)->InvoiceNum(), 101);
    EXPECT_TRUE(Reported.isEmpty());
    EXPECT_TRUE(Dialogs.Requests().isEmpty());
}

TEST_F(RefreshTest, OrderBuiltFromItsRowsAndTheSettings)
{
    Order(101, {"PIZ", "XCH"});
    Db.Exec("INSERT INTO GYStaffLinkInvoices (fkEmpNum, fkInvoiceNum) VALUES ('E7', 101)");
    Settings.Galley.WaitingFont = TColor(0x0000A1);
    Settings.Galley.CompletedBackground = TColor(0x00E500);
    Settings.Galley.FontSize = 17;
    Poll();
    TDisplayInvoice *order = Held(101);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->OrderNum(), 1);
    EXPECT_EQ(order->TillID(), 0); // no shift: no till
    EXPECT_EQ(order->EmpNum(), "E7");
    EXPECT_EQ(order->EmpColour(), TColor(0));
    EXPECT_EQ(order->TextColour(), TColor(0x0000A1));
    EXPECT_EQ(order->CBackColour(), TColor(0x00E500));
    EXPECT_EQ(order->FontSize(), 17);
    EXPECT_FALSE(order->Prepared());
    EXPECT_EQ(Lines(101), QStringList({"2 LARGE PIZ desc", "2 LARGE XCH desc"}));
}

TEST_F(RefreshTest, OrderWithoutKitchenLinesGoesStraightToPrepared)
{
    Order(101, {"COLA"});
    Order(102, {"BUR"});
    Settings.ReportGroupID = 7; // only pizza lines
    Order(103, {"PIZ", "BUR"});
    Poll();
    for (int invoiceNum : {101, 102}) {
        ASSERT_NE(Held(invoiceNum), nullptr);
        EXPECT_TRUE(Held(invoiceNum)->Prepared()) << invoiceNum;
        EXPECT_EQ(Lines(invoiceNum), QStringList({"0 ----- No Items Available"})) << invoiceNum;
    }
    EXPECT_FALSE(Held(103)->Prepared());
    EXPECT_EQ(Lines(103), QStringList({"2 LARGE PIZ desc"}));
}

TEST_F(RefreshTest, PrinterFilterLetsModifiersFollowTheirLine)
{
    struct Case
    {
        const char *name;
        QList<int> printers;
        QStringList codes;
        QStringList shown;
    };
    const Case cases[] = {
        {"modifier after a shown line is shown", {1}, {"PIZ", "XCH"}, {"PIZ", "XCH"}},
        {"modifier after a hidden line is hidden", {1}, {"BUR", "XCH"}, {}},
        {"modifier at the top is hidden", {1}, {"XCH", "PIZ"}, {"PIZ"}},
        {"second printer in the list also counts",
         {2, 1},
         {"BUR", "XCH", "PIZ"},
         {"BUR", "XCH", "PIZ"}},
        {"empty printer list shows nothing", {}, {"PIZ", "XCH"}, {}},
    };
    int invoiceNum = 200;
    for (const Case &c : cases) {
        ++invoiceNum;
        Order(invoiceNum, c.codes);
        Settings.Filters.PrinterFilterEnabled = true;
        Settings.Filters.PrinterFilterIDs = c.printers;
        Poll();
        QStringList shown;
        for (const QString &line : Lines(invoiceNum))
            shown << line.section(' ', 2, 2);
        EXPECT_EQ(shown, c.shown) << c.name;
        // Filtered down to nothing, the order is still held as waiting.
        EXPECT_FALSE(Held(invoiceNum)->Prepared()) << c.name;
    }
}

TEST_F(RefreshTest, OverrungAfterFetchIsMarkedAtTheNextPoll)
{
    Order(101, {"PIZ"});
    Poll();
    EXPECT_FALSE(Held(101)->Overrung());
    Order(102, {"PIZ"});
    Db.Exec("UPDATE Invoices SET Status = 1");
    Poll();
    EXPECT_TRUE(Held(101)->Overrung());
    EXPECT_EQ(Held(102), nullptr); // overrung before it was ever fetched: never shown
}

TEST_F(RefreshTest, ConnectionThatCannotBeReopenedSkipsThePollWithOneMessage)
{
    Order(101, {"PIZ"});
    Poller.EnsureConnected = [] {
        throw platform::DbError(QStringLiteral("server gone"));
    };
    EXPECT_FALSE(Poll());
    EXPECT_EQ(Orders.Count(), 0);
    EXPECT_EQ(Last.Problem, TPollProblem::ConnectionLost);
    EXPECT_EQ(Reported,
              QStringList({"The database connection cannot be opened\r\rClick Options | "
                           "Settings and make sure the connection string has been "
                           "correctly setup"}));

    // The next poll, with the server back, fetches the order.
    Poller.EnsureConnected = [] {
    };
    EXPECT_TRUE(Poll());
    EXPECT_EQ(Orders.Count(), 1);
    EXPECT_EQ(Sounds, 1);
}

TEST_F(RefreshTest, TillFilterLimitsTheOrders)
{
    Db.Exec(QStringLiteral("INSERT INTO Tillpost (ShiftNum, TillID, [Date]) VALUES (5, 2, '%1')")
                .arg(Now.addSecs(-3600).toString("yyyy-MM-dd HH:mm:ss.zzz")));
    Order(101, {"PIZ"});
    Order(102, {"PIZ"});
    Db.Exec("UPDATE Invoices SET ShiftNum = 5 WHERE InvoiceNum = 102");
    Settings.Filters.TillFilterEnabled = true;
    Settings.Filters.TillFilterIDs = QStringList({"2"});
    Poll();
    EXPECT_EQ(Held(101), nullptr);
    ASSERT_NE(Held(102), nullptr);
    EXPECT_EQ(Held(102)->TillID(), 2);
}

} // namespace

namespace {

// No failure hides an order: an order whose lines could not be read is fetched again at
// the next poll, without F5, and shown once.
TEST_F(RefreshTest, OrderWhoseLinesCouldNotBeReadArrivesAtTheNextPoll)
{
    Order(101, {"PIZ"});
    ASSERT_TRUE(Poll());
    Order(102, {"PIZ"});
    Order(103, {"BUR"});
    Db.Exec("ALTER TABLE LineItem RENAME TO LineItemGone");
    EXPECT_FALSE(Poll());
    ASSERT_EQ(Reported.size(), 1); // the poll says so once
    EXPECT_TRUE(Reported[0].startsWith("Failed to Failed to get lineitems for "
                                       "invoice number 102"))
        << Reported[0].toStdString();
    EXPECT_EQ(Held(102), nullptr); // not turned into a prepared "No Items Available" order
    EXPECT_EQ(Held(103), nullptr);

    Db.Exec("ALTER TABLE LineItemGone RENAME TO LineItem");
    EXPECT_TRUE(Poll());
    for (int invoiceNum : {102, 103}) {
        ASSERT_NE(Held(invoiceNum), nullptr) << invoiceNum;
        EXPECT_FALSE(Held(invoiceNum)->Prepared()) << invoiceNum;
        EXPECT_EQ(Orders.IndexOfInvoiceNum(invoiceNum), Orders.Count() - (104 - invoiceNum));
    }
    EXPECT_EQ(Orders.Count(), 3); // each exactly once
    EXPECT_EQ(Lines(102), QStringList({"2 LARGE PIZ desc"}));
    EXPECT_EQ(Sounds, 2); // the first poll's and the late orders'
    EXPECT_EQ(Reported.size(), 1);
}

TEST_F(RefreshTest, FailedOrderFetchAddsNothingAndSaysSoOnce)
{
    Order(101, {"PIZ"});
    Db.Exec("ALTER TABLE Invoices RENAME TO InvoicesGone");
    EXPECT_FALSE(Poll());
    EXPECT_EQ(Orders.Count(), 0);
    ASSERT_EQ(Reported.size(), 1);
    EXPECT_TRUE(
        Reported[0].startsWith("Failed to get invoices to display on the kitchen monitor\r"));
    Db.Exec("ALTER TABLE InvoicesGone RENAME TO Invoices");
    EXPECT_TRUE(Poll());
    EXPECT_EQ(Orders.Count(), 1);
}

// Following other screens: one statement more per poll, none without the option; an order
// done elsewhere leaves the waiting view and comes back when sent back, without a sound; an
// order without kitchen lines stays prepared whatever the database says.
TEST_F(RefreshTest, FollowingMovesOrdersChangedElsewhereForOneStatementAPoll)
{
    Order(101, {"PIZ"});
    Order(102, {"PIZ"});
    Order(103, {"COLA"});
    ASSERT_TRUE(Poll());
    Orders.DisplayFrom(-1);
    const auto statementsOfAPoll = [this] {
        const qint64 before = Db.Connection().StatementCount();
        EXPECT_TRUE(Poll());
        return Db.Connection().StatementCount() - before;
    };
    const auto waitingShown = [this] {
        std::vector<int> numbers;
        for (int i = 0; i < Orders.Displayed().Count(); ++i)
            numbers.push_back(Orders.Displayed().ItemAt(i)->InvoiceNum());
        return numbers;
    };
    const qint64 off = statementsOfAPoll();
    Db.Exec("UPDATE Invoices SET Prepared = 1 WHERE InvoiceNum = 101");
    EXPECT_EQ(statementsOfAPoll(), off);
    EXPECT_FALSE(Held(101)->Prepared()) << "without the option the order stays";

    Settings.Galley.FollowOtherScreens = true;
    const int soundsBefore = Sounds;
    EXPECT_EQ(statementsOfAPoll(), off + 1);
    EXPECT_TRUE(Held(101)->Prepared());
    EXPECT_EQ(waitingShown(), (std::vector<int> {102}));
    EXPECT_EQ(statementsOfAPoll(), off + 1) << "nothing changed: still one statement";

    Db.Exec("UPDATE Invoices SET Prepared = 0 WHERE InvoiceNum = 101");
    Db.Exec("UPDATE Invoices SET Prepared = 1 WHERE InvoiceNum = 103");
    EXPECT_EQ(statementsOfAPoll(), off + 1);
    EXPECT_FALSE(Held(101)->Prepared());
    EXPECT_EQ(waitingShown(), (std::vector<int> {101, 102})) << "back in its place";
    Db.Exec("UPDATE Invoices SET Prepared = 0 WHERE InvoiceNum = 103");
    EXPECT_TRUE(Poll());
    EXPECT_TRUE(Held(103)->Prepared()) << "no kitchen lines: prepared as a full refresh has it";
    EXPECT_EQ(Sounds, soundsBefore);
    EXPECT_TRUE(Reported.isEmpty());
}

// The changed orders come back the same whether the held numbers are bound in lists or, past
// what a server binds, read as one key range and compared here.
TEST_F(RefreshTest, ChangedStatusIsTheSameInListsAndAsARange)
{
    struct Case
    {
        const char *Name;
        int Padding; // held numbers that no row has
    };
    const Case cases[] = {{"lists", 0}, {"range", TDbManager::kMaxListed}};
    for (int n : {101, 102, 103, 104})
        Order(n, {"PIZ"});
    Db.Exec("UPDATE Invoices SET Prepared = 1 WHERE InvoiceNum IN (101, 102)");
    using Status = TDbManager::THeldStatus;
    for (const Case &c : cases) {
        std::vector<Status> held {{101, false}, {102, true}, {103, false}, {104, true}};
        for (int i = 0; i < c.Padding; ++i)
            held.push_back({5000 + i, i % 2 == 0});
        std::vector<Status> changed {{1, true}};
        ASSERT_TRUE(Manager.GetChangedStatus(held, changed)) << c.Name;
        EXPECT_EQ(changed, (std::vector<Status> {{101, true}, {104, false}})) << c.Name;
    }
    std::vector<Status> changed {{1, true}};
    const qint64 before = Db.Connection().StatementCount();
    EXPECT_TRUE(Manager.GetChangedStatus({}, changed));
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(Db.Connection().StatementCount(), before) << "nothing held: nothing asked";

    Db.Exec("ALTER TABLE Invoices RENAME TO InvoicesGone");
    EXPECT_FALSE(Manager.GetChangedStatus({{101, false}}, changed));
    const TFailures failures = Manager.TakeFailures();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(
        failures[0].Text.startsWith("Failed to read the status of the orders on other screens\r"));
    Db.Exec("ALTER TABLE InvoicesGone RENAME TO Invoices");
}

// An order whose maker cannot be read still arrives, without a cook; the poll says so once.
TEST_F(RefreshTest, UnreadableMakerShowsTheOrderAndSaysSoOnce)
{
    Order(101, {"PIZ"});
    Order(102, {"PIZ"});
    Db.Exec("ALTER TABLE GYStaffLinkInvoices RENAME TO GYStaffLinkInvoicesGone");
    EXPECT_FALSE(Poll());
    EXPECT_EQ(Orders.Count(), 2);
    ASSERT_EQ(Reported.size(), 1);
    EXPECT_EQ(Last.Problem, TPollProblem::MakerFailed);
    EXPECT_TRUE(Reported[0].startsWith("Could not retrieve the Invoice maker's details.\rReason: "))
        << Reported[0].toStdString();
    Db.Exec("ALTER TABLE GYStaffLinkInvoicesGone RENAME TO GYStaffLinkInvoices");
    EXPECT_TRUE(Poll());
    EXPECT_EQ(Orders.Count(), 2);
    EXPECT_EQ(Reported.size(), 1);
}

// A value that does not convert stops nothing: the row is shown with what can be read,
// reported once, and the orders after it arrive.
TEST_F(RefreshTest, UnreadableValuesAreShownAndReportedOncePerOrder)
{
    Order(101, {"PIZ"});
    Order(102, {"PIZ", "BUR"});
    Db.Exec("UPDATE LineItem SET Quantity = 'abc' WHERE InvoiceNum = 102 AND LineNum = 2");
    Order(103, {"PIZ"});
    Db.Exec("UPDATE Invoices SET [Date] = 'not a date' WHERE InvoiceNum = 103");
    for (int n = 104; n <= 111; ++n)
        Order(n, {"PIZ"});
    Grid.SetSize(4, 30);
    Poll();
    EXPECT_EQ(Orders.Count(), 11);
    EXPECT_EQ(Lines(102), QStringList({"2 LARGE PIZ desc", "abc LARGE BUR desc"}));
    QStringList drawn;
    Held(102)->BuildLines(drawn, Now);
    EXPECT_EQ(drawn.last(), "abc BUR desc");
    Held(103)->BuildLines(drawn, Now);
    EXPECT_TRUE(drawn.first().contains(" --:-- ")) << drawn.first().toStdString();
    EXPECT_FALSE(Held(103)->Date().isValid());
    ASSERT_EQ(Reported.size(), 2); // one per order
    EXPECT_TRUE(Reported[0].startsWith("Failed to refresh invoice\rReason: "));
    EXPECT_TRUE(Reported[0].contains("abc"));
    EXPECT_TRUE(Reported[1].contains("not a date"));
    for (int n = 104; n <= 111; ++n)
        EXPECT_NE(Held(n), nullptr) << n;

    Poll(); // held already: no report again
    Order(112, {"PIZ"});
    Poll();
    EXPECT_EQ(Orders.Count(), 12);
    EXPECT_EQ(Reported.size(), 2);
    EXPECT_TRUE(Dialogs.Requests().isEmpty()); // the window shows them, never the refresh
}

// Memory stays bounded: prepared orders that left the three-hour window are destroyed at
// the next poll; waiting ones stay until done.
TEST_F(RefreshTest, PreparedOrdersPastTheWindowAreDropped)
{
    Order(101, {"PIZ"}, 170);
    Order(102, {"PIZ"}, 170);
    Order(103, {"PIZ"}, 10);
    Poll();
    ASSERT_EQ(Orders.Count(), 3);
    Held(101)->SetPrepared(true);
    Held(103)->SetPrepared(true);
    Now = Now.addSecs(15 * 60); // 101 and 102 are now 185 minutes old
    Poll();
    EXPECT_EQ(Held(101), nullptr);
    EXPECT_NE(Held(102), nullptr); // waiting: stays
    EXPECT_NE(Held(103), nullptr); // inside the window
    EXPECT_EQ(Orders.Count(), 2);
}

// The change mark on SQLite moves when another connection commits, and only then: a read,
// a rolled-back write or a write of the checking connection itself leave it.
TEST(ChangeCheck, SqliteMarkMovesOnlyWhenAnotherConnectionCommits)
{
    struct Case
    {
        const char *Name;
        std::function<void(platform::SqlConnection &own, platform::SqlConnection &other)> Act;
        bool Moves;
    };
    const QString write = QStringLiteral("INSERT INTO Invoices (OrderNum) VALUES (1)");
    const Case cases[] = {
        {"nothing happens", [](auto &, auto &) {}, false},
        {"another connection reads",
         [](auto &, auto &other) {
             other.Execute(QStringLiteral("SELECT COUNT(*) FROM Invoices"));
         },
         false},
        {"another connection commits", [&](auto &, auto &other) { other.Execute(write); }, true},
        {"another connection rolls back",
         [&](auto &, auto &other) {
             other.BeginTransaction();
             other.Execute(write);
             other.Rollback();
         },
         false},
        {"the checking connection writes", [&](auto &own, auto &) { own.Execute(write); }, false},
    };
    testsupport::TestDatabase db;
    platform::SqlConnection own;
    own.Open(db.ConnectionString());
    TChangeCheck check(&own);
    for (const Case &c : cases) {
        const TChangeMark before = check.Read();
        const qint64 statements = own.StatementCount();
        EXPECT_EQ(check.Read(), before) << c.Name; // reading alone moves nothing
        EXPECT_EQ(own.StatementCount() - statements, 1) << "one statement per check";
        c.Act(own, db.Connection());
        EXPECT_EQ(!(check.Read() == before), c.Moves) << c.Name;
    }
    EXPECT_EQ(TChangeCheck::IntervalMs(own), TChangeCheck::kSqliteIntervalMs);
    own.Close();
    EXPECT_THROW(check.Read(), platform::DbError);
}

} // namespace

namespace {

// A poll worker on db's file. Poll posts a request and waits for its result (then in Last);
// it returns the statements the worker's connection has sent so far.
class WorkerOn
{
public:
    explicit WorkerOn(testsupport::TestDatabase &db)
        : m_worker(
            [this, &db](platform::SqlConnection &c) {
                c.Open(db.ConnectionString());
                m_connection = &c;
            },
            [this](std::shared_ptr<const TPollResult> result) { Last = std::move(result); })
    { }

    qint64 Poll(const TPollRequest &request)
    {
        Last.reset();
        m_worker.Post(request);
        QDeadlineTimer deadline(10000);
        while (!Last && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(Last);
        EXPECT_FALSE(Last && Last->Failed());
        return m_connection.load()->StatementCount();
    }

    std::shared_ptr<const TPollResult> Last;

private:
    std::atomic<platform::SqlConnection *> m_connection {nullptr};
    TPollWorker m_worker; // last: its thread stops before the rest goes
};

// On the embedded database the poll's thread sends the follow statement only when another
// connection committed since the last one: an idle kitchen holding hundreds of orders asks
// nothing, and an order done elsewhere is still seen at the next poll.
TEST(PollWorkerFollow, FollowStatementOnlyAfterAnotherConnectionCommitted)
{
    testsupport::TestDatabase db;
    db.Exec("INSERT INTO Invoices (InvoiceNum, OrderNum, [Date]) VALUES (101, 1, '"
            + QDateTime::currentDateTime().addSecs(-60).toString("yyyy-MM-dd HH:mm:ss.zzz") + "')");
    WorkerOn worker(db);
    const std::shared_ptr<const TPollResult> &last = worker.Last;
    const auto poll = [&] {
        TPollRequest request;
        request.FetchOrders = false;
        request.CheckOverrung = false;
        request.Follow = true;
        request.Followed = {{101, false}};
        return worker.Poll(request);
    };
    const qint64 first = poll();
    const qint64 second = poll();
    const qint64 third = poll();
    EXPECT_EQ(third - second, second - first) << "the same cost each idle poll";
    db.Exec("UPDATE Invoices SET Prepared = 1 WHERE InvoiceNum = 101"); // another screen
    const qint64 fourth = poll();
    EXPECT_EQ(fourth - third, third - second + 1) << "the follow statement is sent again";
    ASSERT_TRUE(last);
    EXPECT_EQ(last->PreparedChanged, (std::vector<TDbManager::THeldStatus> {{101, true}}));
    const qint64 fifth = poll();
    EXPECT_EQ(fifth - fourth, third - second);
    EXPECT_TRUE(last->PreparedChanged.empty() || last->PreparedChanged.front().Prepared);
}

// On the embedded database the poll's thread checks the held orders' lines and the orders
// below the mark only when another connection committed since: an idle kitchen pays the
// same few statements each poll, and a line deleted at the till is still seen at the next.
TEST(PollWorkerLines, LineChecksOnlyAfterAnotherConnectionCommitted)
{
    testsupport::TestDatabase db;
    db.Exec("INSERT INTO Printers (PrintersID, Name, Category) VALUES (1, 'Kitchen', 1)");
    db.Exec("INSERT INTO Prices (Recipe, Code) VALUES (1, 'PIZ')");
    db.Exec("INSERT INTO PricesLinkPrinters (fkPricesID, fkPrintersID) VALUES (1, 1)");
    db.Exec("INSERT INTO Invoices (InvoiceNum, OrderNum, [Date]) VALUES (101, 1, '"
            + QDateTime::currentDateTime().addSecs(-60).toString("yyyy-MM-dd HH:mm:ss.zzz") + "')");
    db.Exec("INSERT INTO LineItem (LineItemID, InvoiceNum, LineNum, Code, Quantity, [Size], "
            "ItemDesc) VALUES (7, 101, 1, 'PIZ', 1, '', 'Pizza')");
    WorkerOn worker(db);
    const std::shared_ptr<const TPollResult> &last = worker.Last;
    TPolledLine held;
    held.LineItemID = 7;
    held.Stored = 1;
    held.ItemDesc = QStringLiteral("Pizza");
    TDbManager::TLineSums sums;
    sums.InvoiceNum = 101;
    AddToSums(sums, held);
    const auto poll = [&](bool first = false) {
        TPollRequest request;
        if (!first) {
            request.Held = {101};
            request.Sums = {sums};
        }
        return worker.Poll(request);
    };
    const qint64 start = poll(true);
    ASSERT_TRUE(last && last->Orders.size() == 1);
    const qint64 first = poll();
    const qint64 second = poll();
    const qint64 third = poll();
    EXPECT_EQ(third - second, second - first) << "the same cost each idle poll";
    EXPECT_LT(second - first, first - start) << "the checks ran once, then not while idle";
    db.Exec("DELETE FROM LineItem WHERE LineItemID = 7"); // at the till
    poll();
    ASSERT_TRUE(last);
    ASSERT_EQ(last->Relined.size(), 1);
    EXPECT_EQ(last->Relined.front().first, 101);
    EXPECT_TRUE(last->Relined.front().second.empty());
}

// What the till changes in an order the kitchen has reaches the board at the next poll:
// additions marked (and the chime, once), deletions and zeroed quantities struck through,
// new values shown, a line for another kitchen changing nothing, a done order back on the
// waiting board.
TEST_F(RefreshTest, ChangesAtTheTillReachHeldOrdersAtTheNextPoll)
{
    struct Case
    {
        const char *Name;
        int Invoice;
        bool DoneFirst;
        std::function<void()> Change;
        QStringList Lines;
        QString Marks;
        bool Changed;
    };
    const QString piz = QStringLiteral("2 LARGE PIZ desc");
    const QString bur = QStringLiteral("2 LARGE BUR desc");
    const Case cases[] = {
        {"line added",
         201,
         false,
         [this] { Line(201, 3, "PIZ", 1, "Garlic bread"); },
         {piz, bur, "1 LARGE Garlic bread"},
         "--A",
         true},
        {"drinks line added",
         202,
         false,
         [this] { Line(202, 3, "COLA", 1, "Cola"); },
         {piz, bur},
         "--",
         false},
        {"line deleted",
         203,
         false,
         [this] { Db.Exec("DELETE FROM LineItem WHERE InvoiceNum = 203 AND LineNum = 1"); },
         {piz, bur},
         "R-",
         false},
        {"quantity changed",
         204,
         false,
         [this] {
             Db.Exec("UPDATE LineItem SET Quantity = 3 WHERE InvoiceNum = 204 AND LineNum = 2");
         },
         {piz, "3 LARGE BUR desc"},
         "--",
         false},
        {"quantity set to 0",
         205,
         false,
         [this] {
             Db.Exec("UPDATE LineItem SET Quantity = 0 WHERE InvoiceNum = 205 AND LineNum = 1");
         },
         {"0 LARGE PIZ desc", bur},
         "R-",
         false},
        {"description changed",
         206,
         false,
         [this] {
             Db.Exec("UPDATE LineItem SET ItemDesc = 'PIZ no olives' WHERE InvoiceNum = 206 AND "
                     "LineNum = 1");
         },
         {"2 LARGE PIZ no olives", bur},
         "--",
         false},
        {"modifier added to a done order",
         207,
         true,
         [this] { Line(207, 1, "XCH", 1, "Extra cheese"); },
         {piz, "1 LARGE Extra cheese", bur},
         "-A-",
         true},
    };
    for (const Case &c : cases) {
        Order(c.Invoice, {"PIZ", "BUR"});
        if (c.DoneFirst)
            Db.Exec(QStringLiteral("UPDATE Invoices SET Prepared = 1 WHERE InvoiceNum = %1")
                        .arg(c.Invoice));
    }
    QList<int> reopened;
    Refresh.Reopen = [&reopened](int invoiceNum) {
        reopened << invoiceNum;
    };
    ASSERT_TRUE(Poll());
    Orders.DisplayFrom(-1);
    const int sounds = Sounds;
    for (const Case &c : cases)
        c.Change();
    ASSERT_TRUE(Poll());
    for (const Case &c : cases) {
        ASSERT_NE(Held(c.Invoice), nullptr) << c.Name;
        EXPECT_EQ(Lines(c.Invoice), c.Lines) << c.Name;
        EXPECT_EQ(Marks(c.Invoice), c.Marks) << c.Name;
        EXPECT_EQ(Held(c.Invoice)->Changed(), c.Changed) << c.Name;
        EXPECT_FALSE(Held(c.Invoice)->Prepared()) << c.Name << ": still to cook";
    }
    EXPECT_EQ(Sounds, sounds + 1) << "the chime once for the poll";
    EXPECT_EQ(reopened, QList<int> {207});
    EXPECT_NE(Orders.IndexInDisplayed(207), -1) << "back on the waiting board";

    // Nothing more changed: the next poll changes nothing and stays silent.
    ASSERT_TRUE(Poll());
    EXPECT_EQ(Sounds, sounds + 1);
    EXPECT_EQ(Marks(203), "R-");
    EXPECT_EQ(reopened.size(), 1);
    EXPECT_TRUE(Reported.isEmpty()) << Reported.join("\n").toStdString();
}

// Orders and lines that take their number before another but commit after it are not lost:
// the high-water marks alone would pass them by.
TEST_F(RefreshTest, OrdersAndLinesThatCommitLateArriveAtTheNextPoll)
{
    Order(9901, {});
    Line(9901, 1, "PIZ", 1, "Margherita", 500);
    ASSERT_TRUE(Poll());
    ASSERT_NE(Held(9901), nullptr);
    const int sounds = Sounds;

    // Another till's transaction, numbered lower, commits after 9901 was read.
    platform::SqlConnection other;
    other.Open(Db.ConnectionString());
    const QString when = Now.addSecs(-60).toString("yyyy-MM-dd HH:mm:ss.zzz");
    other.Execute(QStringLiteral("INSERT INTO Invoices (InvoiceNum, OrderNum, [Date]) VALUES "
                                 "(9601, 1, '%1')")
                      .arg(when));
    other.Execute(
        "INSERT INTO LineItem (LineItemID, InvoiceNum, LineNum, Code, Quantity, ItemDesc) "
        "VALUES (400, 9601, 1, 'BUR', 1, 'Burger')");
    // And a line of the held order, keyed below the line already read.
    other.Execute(
        "INSERT INTO LineItem (LineItemID, InvoiceNum, LineNum, Code, Quantity, ItemDesc) "
        "VALUES (450, 9901, 2, 'PIZ', 1, 'Calzone')");
    ASSERT_TRUE(Poll());
    ASSERT_NE(Held(9601), nullptr) << "committed late, found at the next poll";
    EXPECT_EQ(Lines(9601), QStringList {"1  Burger"});
    EXPECT_EQ(Lines(9901), (QStringList {"1 LARGE Margherita", "1  Calzone"}));
    EXPECT_EQ(Marks(9901), "-A");
    EXPECT_EQ(Sounds, sounds + 1);
    EXPECT_EQ(Orders.Count(), 2);
    ASSERT_TRUE(Poll());
    EXPECT_EQ(Orders.Count(), 2) << "each order once";
    EXPECT_EQ(Lines(9901).size(), 2) << "each line once";
}

// Past what a server binds, the held orders are asked for as one key range: the same
// changes are found; the first poll of them all is three statements, whatever their number.
TEST_F(RefreshTest, ManyHeldOrdersAreCheckedAsAKeyRange)
{
    const int count = TDbManager::kMaxListed + 1;
    const QString when = Now.addSecs(-600).toString("yyyy-MM-dd HH:mm:ss.zzz");
    Db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                           "i < %1) INSERT INTO Invoices (InvoiceNum, OrderNum, [Date]) SELECT "
                           "1000 + i, i, '%2' FROM n")
                .arg(count)
                .arg(when));
    Db.Exec("INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, [Size], ItemDesc) SELECT "
            "InvoiceNum, 1, 'PIZ', 1, '', 'Pizza' FROM Invoices");
    const qint64 before = Db.Connection().StatementCount();
    ASSERT_TRUE(Poll());
    EXPECT_EQ(Db.Connection().StatementCount() - before, 3) << "orders, lines, overrung";
    ASSERT_EQ(Orders.Count(), count);

    const int last = 1000 + count;
    Line(last, 2, "BUR", 1, "Burger");
    Db.Exec("DELETE FROM LineItem WHERE InvoiceNum = 1001");
    ASSERT_TRUE(Poll());
    EXPECT_EQ(Marks(last), "-A");
    EXPECT_EQ(Marks(1001), "R");
    EXPECT_EQ(Marks(1500), "-");
}
} // namespace
