// Several screens: the stations' table (a part done, the order finished at the last station,
// undo), which stations an order needs, station presses in the bump journal and the undo's
// choice, and grill, fryer and expo monitors working one temporary database offscreen.

#include "kitchen/FMain.h"
#include "kitchen/clsBumpJournal.h"
#include "kitchen/clsBumpQueue.h"
#include "kitchen/clsOrderFeed.h"
#include "kitchen/clsOrderManager.h"
#include "kitchen/clsStations.h"

#include "kitchen/clsOrderRefresh.h"

#include "framework/clsGenericDB.h"
#include "orders/clsDbManager.h"
#include "orders/clsStationDb.h"
#include "orders/modGalley.h"
#include "printing/clsPricesCodeLinkPrinters.h"

#include "platform/DbSchema.h"
#include "platform/DialogSeam.h"
#include "platform/SqlConnection.h"
#include "platform/StringGridView.h"

#include "KitchenTestUtil.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kTime = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

// A grill (printer 2, till 2), a fryer (printer 3, till 3) and a cold side (printer 4, till 4)
// declared in SysData; burgers go to the grill, fries to the fryer, salad to the cold side,
// cheese is a modifier that follows its burger, cola goes to no kitchen.
class StationKitchen : public ::testing::Test
{
protected:
    // Builds the kitchen every test starts from: the three printers, the five products, and grill
    // and fryer stations on tills 2 and 3. The cold side's station on till 4 is added only by the
    // test that needs it. Links is loaded last, after the products exist, so it sees their codes.
    StationKitchen()
    {
        // Each printer row gets Category 1 and a name built from its ID, e.g. P2 for the grill's
        // printer.
        for (const int printer : {2, 3, 4})
            Db.Exec(QStringLiteral("INSERT INTO Printers (PrintersID, Name, Category) VALUES "
                                   "(%1, 'P%1', 1)")
                        .arg(printer));
        Product(1, "BUR", 2);
        Product(2, "FRIES", 3);
        // The trailing true makes the cheese a child line. StationsNeeded then counts it with its
        // burger instead of as a grill item of its own.
        Product(3, "XCH", 2, true);
        Product(4, "SALAD", 4);
        Product(5, "COLA", 0);
        Station(2, "GRILL", 2);
        Station(3, "FRYER", 3);
        // Links keeps what it loaded. A test that adds or changes products after construction must
        // call LoadAllWithCodes again, as the report group test does.
        Links.SetAdoConnection(&Db.Connection());
        Links.LoadAllWithCodes();
    }

    void Product(int recipe, const char *code, int printer, bool child = false)
    {
        kitchentest::AddProduct(Db, recipe, code, printer, child);
    }
    // Writes one SysData row keyed by the till number as its Class. The values are spliced into
    // the SQL text, so they must not contain a single quote.
    void Item(int till, const QString &item, const QString &value)
    {
        Db.Exec(QStringLiteral("INSERT INTO SysData ([Class], Item, [Value]) VALUES ('%1', '%2', "
                               "'%3')")
                    .arg(till)
                    .arg(item, value));
    }
    // A till becomes a station by having a GY STATION NAME row. The printer filter rows tell the
    // station which printer's lines are its own, e.g. Station(2, "GRILL", 2) makes till 2 take
    // lines printed on printer 2.
    void Station(int till, const char *name, int printer)
    {
        Item(till, QStringLiteral("GY STATION NAME"), QLatin1String(name));
        Item(till, QStringLiteral("GY PRINTERFILTER"), QStringLiteral("1"));
        Item(till, QStringLiteral("GY PRINTERFILTER IDS"), QString::number(printer));
    }
    void Order(int invoiceNum, const QStringList &codes, int minutesAgo = 5)
    {
        Db.Exec(QStringLiteral("INSERT INTO Invoices (InvoiceNum, OrderNum, [Date]) VALUES (%1, "
                               "%2, '%3')")
                    .arg(invoiceNum)
                    .arg(invoiceNum)
                    .arg(QDateTime::currentDateTime().addSecs(-60 * minutesAgo).toString(kTime)));
        for (int i = 0; i < codes.size(); ++i)
            Db.Exec(QStringLiteral("INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, "
                                   "ItemDesc) VALUES (%1, %2, '%3', 1, '%3')")
                        .arg(invoiceNum)
                        .arg(i + 1)
                        .arg(codes[i]));
    }
    // Builds the same lines as Order in memory only, with matching line numbers, for calling
    // StationsNeeded without a poll.
    std::vector<TPolledLine> Lines(const QStringList &codes)
    {
        std::vector<TPolledLine> lines;
        for (int i = 0; i < codes.size(); ++i) {
            TPolledLine line;
            line.Code = codes[i];
            line.LineNum = i + 1;
            lines.push_back(line);
        }
        return lines;
    }
    // Reads the station items afresh on every call, so a SysData row deleted mid-test changes the
    // result.
    std::vector<TStationDef> Declared()
    {
        return StationsFromItems(TStationDb(&Db.Connection()).ReadItems(StationItemNames()));
    }
    // A missing invoice gives a null scalar, and toInt turns that into 0.
    int Prepared(int invoiceNum)
    {
        return Db
            .Scalar(QStringLiteral("SELECT Prepared FROM Invoices WHERE InvoiceNum = %1")
                        .arg(invoiceNum))
            .toInt();
    }
    // Parses with kTime, the same format Order writes. A NULL column or a text in another format
    // gives an invalid QDateTime, which is why the callers check isValid.
    QDateTime Time(const QString &sql)
    {
        return QDateTime::fromString(Db.Scalar(sql).toString(), kTime);
    }

    // Answers every dialog with OK unless a test queues another answer. Every request is recorded,
    // so tests compare the count before and after an action to see whether a message was shown.
    platform::ScriptedResponder Dialogs {platform::DialogAnswer(platform::mrOk)};
    // Declared before Links, so the connection Links is given in the constructor already exists
    // and outlives it.
    testsupport::TestDatabase Db;
    TPricesCodeLinkPrinters Links;
};

TEST_F(StationKitchen, StationsNeededFollowPrinterFiltersModifiersAndReportGroups)
{
    // Till 4 becomes a third station, COLD, limited to report group 7. Till 5 has a filter but no
    // name, which keeps the count at three.
    Station(4, "COLD", 4);
    Item(4, QStringLiteral("GY STATION REPORTGROUP"), QStringLiteral("7"));
    Item(5, QStringLiteral("GY PRINTERFILTER"), QStringLiteral("1")); // a monitor, no station
    Db.Exec("UPDATE Prices SET fkReportGroupID = 7 WHERE Code = 'SALAD'");
    const std::vector<TStationDef> stations = Declared();
    ASSERT_EQ(stations.size(), 3u);
    EXPECT_EQ(stations[0].Name, QStringLiteral("GRILL"));
    // Stations come back in till order, so the last one is COLD with its report group.
    EXPECT_EQ(stations[2].ReportGroupID, 7);
    // Maps each product code to its report group. StationsNeeded uses it to send the salad, which
    // is in group 7, to the cold side.
    const std::map<QString, int> groups = TStationDb(&Db.Connection()).CodeGroups();

    // Each case pairs the codes of an order with the station tills it must wait for, in ascending
    // order. An order with nothing to cook needs no station at all.
    struct Case
    {
        QStringList Codes;
        std::vector<int> Needed;
    } cases[] = {
        {{"BUR", "FRIES"}, {2, 3}},
        {{"BUR", "XCH"}, {2}},
        {{"FRIES", "XCH"}, {3}}, // a modifier is not a burger of its own
        {{"COLA"}, {}},
        {{"SALAD", "COLA"}, {4}},
    };
    // On a failure the message names the codes of the case that failed.
    for (const Case &c : cases)
        EXPECT_EQ(StationsNeeded(stations, Lines(c.Codes), Links, &groups), c.Needed)
            << c.Codes.join(',').toStdString();

    // A station whose items were deleted is no longer waited for.
    Db.Exec("DELETE FROM SysData WHERE [Class] = '3' AND Item = 'GY STATION NAME'");
    // With the fryer's name row gone, Declared lists only the grill and the cold side. The fries
    // then belong to no station, so only till 2 remains.
    EXPECT_EQ(StationsNeeded(Declared(), Lines({"BUR", "FRIES"}), Links, &groups),
              (std::vector<int> {2}));
}

TEST_F(StationKitchen, TheLastStationFinishesTheOrderAndAnUndoTakesItBack)
{
    Order(412, {"BUR", "FRIES"});
    TStationDb db(&Db.Connection());
    // The final list holds the stations the order needs. The invoice is marked Prepared only once
    // each of them has a row.
    ASSERT_TRUE(db.Write(412, 2, 0, true, 0, {2, 3}));
    ASSERT_TRUE(db.Write(412, 2, 0, true, 0, {2, 3})); // pressed twice: one row
    EXPECT_EQ(Db.Scalar("SELECT COUNT(*) FROM KitchenStationDone").toInt(), 1);
    EXPECT_EQ(Prepared(412), 0) << "the fryer's part is still cooking";

    // The fryer's row completes the list {2, 3}, so this write also sets Prepared and
    // TimeStampCooked.
    ASSERT_TRUE(db.Write(412, 3, 0, true, 0, {2, 3}));
    EXPECT_EQ(Prepared(412), 1);
    const QDateTime grill = Time("SELECT DoneAt FROM KitchenStationDone WHERE StationTill = 2");
    const QDateTime fryer = Time("SELECT DoneAt FROM KitchenStationDone WHERE StationTill = 3");
    const QDateTime cooked = Time("SELECT TimeStampCooked FROM Invoices WHERE InvoiceNum = 412");
    ASSERT_TRUE(grill.isValid() && fryer.isValid() && cooked.isValid());
    // The cooked stamp is taken when the last station finishes: not before the grill's mark, and
    // within a second of the fryer's.
    EXPECT_GE(cooked, grill);
    EXPECT_LE(std::abs(cooked.msecsTo(fryer)), 1000) << "the order is done when the fryer is";

    // Reads the marks of invoices 400 to 420. With 0 as the last argument both stations' rows come
    // back; with 3 only the fryer's.
    const std::vector<TStationMark> marks = db.ReadMarks(400, 420, 0);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(db.ReadMarks(400, 420, 3).size(), 1u);

    // The fryer takes its part back: the order is no longer done, and it counts a recall.
    ASSERT_TRUE(db.Write(412, 3, 0, false, 0, {}));
    // An undo with an empty list clears Prepared again.
    EXPECT_EQ(Prepared(412), 0);
    EXPECT_EQ(db.ReadMarks(400, 420, 0).size(), 1u);
    // The fryer's row stays in the table with its recall counted, yet ReadMarks no longer returns
    // it as done.
    EXPECT_EQ(Db.Scalar("SELECT Recalls FROM KitchenStationDone WHERE StationTill = 3").toInt(), 1);

    // An order that is gone: nothing written, and its old marks are no error.
    EXPECT_FALSE(db.Write(999, 2, 0, true, 0, {2}));
    Db.Exec("DELETE FROM Invoices WHERE InvoiceNum = 412");
    // After the invoice is deleted, the grill's mark for 412 is still read without failing.
    EXPECT_EQ(db.ReadMarks(400, 420, 0).size(), 1u);
}

TEST_F(StationKitchen, ADatabaseWithoutTheTableGainsItAndFindsOrdersOfTheDay)
{
    // Drops the table first, so EnsureTable has to create it. Calling it a second time must not
    // fail on the existing table.
    Db.Exec("DROP TABLE KitchenStationDone");
    TStationDb db(&Db.Connection());
    db.EnsureTable();
    db.EnsureTable();
    // Placed two hours ago, then marked prepared with its cooked stamp equal to the placed time.
    Order(412, {"BUR"}, 120);
    Db.Exec("UPDATE Invoices SET Prepared = 1, TimeStampCooked = [Date] WHERE InvoiceNum = 412");
    const TStationDb::TFoundOrder found
        = db.FindOrder(412, QDateTime::currentDateTime().addSecs(-6 * 3600));
    EXPECT_EQ(found.InvoiceNum, 412);
    EXPECT_TRUE(found.Prepared);
    EXPECT_TRUE(found.Cooked.isValid());
    // A search from one minute back misses it and returns an empty result, with InvoiceNum 0.
    EXPECT_EQ(db.FindOrder(412, QDateTime::currentDateTime().addSecs(-60)).InvoiceNum, 0);
}

// A grill limited to one report group shows only that group's lines, yet reads them all: the
// fryer's line still tells it the order needs the fryer too.
TEST_F(StationKitchen, AStationWithAReportGroupShowsItsGroupAndKnowsTheOtherStations)
{
    // The steak prints on the grill's printer but is in group 8, so only the group filter keeps it
    // off this grill.
    Product(6, "STEAK", 2);
    Db.Exec("UPDATE Prices SET fkReportGroupID = 7 WHERE Code = 'BUR'");
    Db.Exec("UPDATE Prices SET fkReportGroupID = 8 WHERE Code = 'STEAK'");
    Item(2, QStringLiteral("GY STATION REPORTGROUP"), QStringLiteral("7"));
    // Reloads the links so they include the steak, which was added after the constructor ran.
    Links.LoadAllWithCodes();
    Order(412, {"STEAK", "BUR", "FRIES"});
    // Wires one poll cycle. The poller reads through the manager, and the refresh applies the
    // result to the order list that feeds the grid.
    TDbManager manager(&Db.Connection());
    TStringAlignGrid grid;
    grid.SetSize(3, 30);
    TOrderManager orders;
    orders.SetStringGrid(&grid);
    TGenericDB runner(&Db.Connection());
    TTillColours colours(&runner);
    TOrderRefresh refresh(orders, manager, Links);
    TOrderPoller poller(manager, colours);
    // Settings for the grill: station mode, till 2, report group 7, and lines from printer 2 only.
    TMonitorSettings grill;
    grill.Galley.StationMode = true;
    grill.TillID = 2;
    grill.ReportGroupID = 7;
    grill.Filters.PrinterFilterEnabled = true;
    grill.Filters.PrinterFilterIDs = {2};
    // One full cycle: build the request from the settings, poll the database, then apply the
    // result to the orders.
    refresh.Apply(poller.Poll(refresh.MakeRequest(false, grill)), grill);

    // Of the three lines only the burger is shown: the steak is dropped by its group and the fries
    // by their printer.
    ASSERT_EQ(orders.Count(), 1);
    const TLineitem *lines = orders.Items(0)->Lineitems();
    ASSERT_EQ(lines->Count(), 1);
    EXPECT_EQ(lines->Items(0)->Code(), QStringLiteral("BUR"));
    // Needed still lists the fryer, since the fries were read even though they are not shown.
    EXPECT_EQ(refresh.Needed(412), (std::vector<int> {2, 3}));
}

// ---- the journal -----------------------------------------------------------------------

TEST(StationJournal, StationPressesKeepTheirPartAndAnOldJournalGainsTheColumns)
{
    // The old connection lives in its own block, so it is closed before TBumpJournal opens the
    // same file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.db"));
    {
        // A journal of the first form, with a press waiting.
        platform::SqlConnection old;
        // Creates the empty file at path before the SQLite connection opens it.
        QFile(path).open(QIODevice::WriteOnly);
        old.Open(platform::SqliteConnectionString(path));
        old.Execute(QStringLiteral(
            "CREATE TABLE Bumps (BumpID INTEGER PRIMARY KEY AUTOINCREMENT, InvoiceNum INTEGER "
            "NOT NULL, Prepared INTEGER NOT NULL, Pressed TEXT NOT NULL DEFAULT '', PressedMono "
            "INTEGER NOT NULL DEFAULT 0, BootID TEXT NOT NULL DEFAULT '', State INTEGER NOT NULL "
            "DEFAULT 0, Attempts INTEGER NOT NULL DEFAULT 0, LastError TEXT NOT NULL DEFAULT '')"));
        old.Execute(QStringLiteral("INSERT INTO Bumps (InvoiceNum, Prepared) VALUES (101, 1)"));
        // user_version 1 marks the file as the first journal form, with no Station, LineItemID or
        // Needed columns.
        old.Execute(QStringLiteral("PRAGMA user_version = 1"));
    }
    TBumpJournal journal(path);
    // Opening upgrades the old table; on failure the journal's error text is printed.
    ASSERT_TRUE(journal.Open()) << journal.Error().toStdString();
    TBump press;
    press.InvoiceNum = 412;
    press.Station = 2;
    press.LineItemID = 7;
    press.Needed = {2, 3};
    press.Pressed = QDateTime::currentDateTime();
    ASSERT_GT(journal.Append(press).ID, 0) << journal.Error().toStdString();
    // The press from the old form comes first, with Station 0 filled in by the upgrade; the new
    // press keeps every part it was given.
    const std::vector<TBump> pending = journal.Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].InvoiceNum, 101);
    EXPECT_EQ(pending[0].Station, 0);
    EXPECT_EQ(pending[1].Station, 2);
    EXPECT_EQ(pending[1].LineItemID, 7);
    EXPECT_EQ(pending[1].Needed, (std::vector<int> {2, 3}));
}

TEST(StationJournal, UndoTakesBackTheNewestDoneNotAnsweredYet)
{
    QTemporaryDir dir;
    TBumpQueue queue(dir.filePath(QStringLiteral("journal.db")), QStringLiteral("db"));
    // The queue opens its own journal in the temporary directory.
    ASSERT_TRUE(queue.Open());
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime dayStart = now.addSecs(-3600);
    // Three whole-order presses and one line press (104), all at the same moment.
    queue.Press(101, true, now);
    queue.Press(102, true, now);
    TBump line;
    line.InvoiceNum = 104;
    line.LineItemID = 9; // a line's bump is taken back on the line
    queue.Press(line, now);
    queue.Press(103, true, now);
    std::vector<int> undone;
    // Loops up to four times but expects only three undos. A fourth, the line press on 104, would
    // show up in undone.
    for (int i = 0; i < 4; ++i) {
        const std::optional<TBump> last = queue.LastUndoable(dayStart);
        if (!last)
            break;
        undone.push_back(last->InvoiceNum);
        // Answers the undo with a press marked not done, so the next LastUndoable looks at an
        // older press. E.g. after 103 is undone, 102 is the newest done still standing.
        queue.Press(last->InvoiceNum, false, now);
    }
    EXPECT_EQ(undone, (std::vector<int> {103, 102, 101}));
    queue.Press(102, true, now); // done again: the next undo takes it
    ASSERT_TRUE(queue.LastUndoable(dayStart));
    EXPECT_EQ(queue.LastUndoable(dayStart)->InvoiceNum, 102);
    // A day that starts after every press holds nothing to undo.
    EXPECT_FALSE(queue.LastUndoable(now.addSecs(60))) << "nothing of a business day to come";
}

// ---- three monitors --------------------------------------------------------------------

class StationMonitors : public StationKitchen
{
protected:
    // Closes the windows in the order grill, fryer, expo, before Journals and the base fixture's
    // database are destroyed.
    ~StationMonitors() override
    {
        for (auto &window : Windows)
            window.reset();
    }

    // Grill, fryer (stations) and expo (till 9), each with its own journal.
    enum { Grill, Fryer, Expo };
    // Opens three windows on the one shared database, each with its own journal. Each window must
    // finish its first poll before the next is opened.
    void Start(bool expoOnlyWhenReady = false)
    {
        for (int i = 0; i < 3; ++i) {
            TMonitorSettings s = TestSettings();
            // A long poll interval, so the tests drive polls by hand through Poll.
            s.Galley.PollInterval = 60;
            s.Galley.FollowOtherScreens = true;
            // The grill uses till 2, the fryer till 3 and the expo till 9. Only the stations
            // filter by printer; the expo sees every line.
            s.TillID = i == Grill ? 2 : i == Fryer ? 3 : 9;
            if (i == Expo) {
                s.Galley.ExpoMode = true;
                s.Galley.ExpoOnlyWhenReady = expoOnlyWhenReady;
            } else {
                s.Galley.StationMode = true;
                s.Filters.PrinterFilterEnabled = true;
                s.Filters.PrinterFilterIDs = {i == Grill ? 2 : 3};
            }
            auto window = std::make_unique<TfrmMain>(&Db.Connection());
            window->SetSettings(s);
            // The journals are j0.db, j1.db and j2.db, named by window index.
            window->JournalPath = Journals.filePath(QStringLiteral("j%1.db").arg(i));
            window->resize(1024, 768);
            window->show();
            QCoreApplication::processEvents();
            // A fatal assertion here returns only from Start. The calling test keeps running with
            // the later windows left empty.
            ASSERT_TRUE(window->WaitForPoll());
            Windows[i] = std::move(window);
        }
    }
    TfrmMain &W(int i) { return *Windows[i]; }
    void Poll(int i)
    {
        // Calls the timer's slot directly instead of waiting for the timer, then waits for that
        // poll to finish.
        W(i).timerDisplayOrdersTimer();
        ASSERT_TRUE(W(i).WaitForPoll());
    }
    // Looks in every order the window holds, not just the current view. Returns nullptr for an
    // order it does not hold.
    TDisplayInvoice *Held(int i, int invoiceNum)
    {
        const int index = W(i).OrderManager().IndexOfInvoiceNum(invoiceNum);
        return index < 0 ? nullptr : W(i).OrderManager().Items(index);
    }
    // Selects the order on the monitor's current view and presses Done.
    void Done(int i, int invoiceNum)
    {
        // The position is within the current view, which is the index Select expects.
        TOrderManager &orders = W(i).OrderManager();
        const int position = orders.IndexInDisplayed(invoiceNum);
        ASSERT_GE(position, 0) << "order " << invoiceNum << " is not shown";
        orders.Displayed().Select(position);
        W(i).MarkSelectedDone();
        ASSERT_TRUE(W(i).WaitForBumps());
    }
    // Invoice numbers in the order the current view displays them.
    std::vector<int> Shown(int i)
    {
        std::vector<int> numbers;
        const TDisplayList &shown = W(i).OrderManager().Displayed();
        for (int n = 0; n < shown.Count(); ++n)
            numbers.push_back(shown.ItemAt(n)->InvoiceNum());
        return numbers;
    }

    QTemporaryDir Journals;
    std::unique_ptr<TfrmMain> Windows[3];
};

TEST_F(StationMonitors, EachStationBumpsItsPartAndTheExpoFinishesTheOrder)
{
    // Order 411 is older (8 minutes against 5), so it comes first on the grill.
    Order(411, {"BUR"}, 8);
    Order(412, {"BUR", "FRIES"});
    // With expoOnlyWhenReady, the expo cannot finish an order until every station it needs is
    // done.
    Start(/*expoOnlyWhenReady*/ true);
    EXPECT_EQ(Shown(Grill), (std::vector<int> {411, 412}));
    EXPECT_EQ(Shown(Fryer), (std::vector<int> {412})) << "411 has nothing fried";

    Done(Grill, 412);
    // The grill's part is done, but the fryer's is not, so the invoice is not prepared yet.
    EXPECT_EQ(Prepared(412), 0);
    EXPECT_EQ(Shown(Grill), (std::vector<int> {411}));
    Poll(Fryer);
    EXPECT_EQ(Shown(Fryer), (std::vector<int> {412})) << "the fryer's part is still cooking";
    Poll(Expo);
    // One status line per needed station: a check mark for the grill, which is done, and an
    // ellipsis for the fryer, which is still waiting.
    EXPECT_EQ(Held(Expo, 412)->StationLines().size(), 2);
    EXPECT_TRUE(Held(Expo, 412)->StationLines().at(0).startsWith(QStringLiteral("GRILL \u2713")));
    EXPECT_EQ(Held(Expo, 412)->StationLines().at(1), QStringLiteral("FRYER \u2026"));
    EXPECT_FALSE(Held(Expo, 412)->Ready());

    // The expo may not finish what a station has not done.
    const int asked = Dialogs.Requests().size();
    W(Expo).OrderManager().Displayed().Select(W(Expo).OrderManager().IndexInDisplayed(412));
    W(Expo).MarkSelectedDone();
    ASSERT_EQ(Dialogs.Requests().size(), asked + 1);
    EXPECT_EQ(Dialogs.Requests().last().Text,
              QStringLiteral("Order 412 is not ready: waiting for FRYER"));
    EXPECT_FALSE(Held(Expo, 412)->Prepared());

    Done(Fryer, 412);
    // The fryer was the last station the order needed, so its press prepares the invoice.
    EXPECT_EQ(Prepared(412), 1) << "every station the order needs is done";
    Poll(Expo);
    ASSERT_TRUE(Held(Expo, 412)->Ready());
    EXPECT_TRUE(Held(Expo, 412)->StationLines().at(1).startsWith(QStringLiteral("FRYER \u2713")));
    // Once ready, 412 moves ahead of the older 411 on the expo.
    EXPECT_EQ(Shown(Expo), (std::vector<int> {412, 411})) << "the ready order goes first";
    EXPECT_FALSE(Held(Expo, 412)->Prepared()) << "on the expo until the expo bumps it";

    // The expo's own press takes the order off its board. Prepared was already set by the fryer.
    Done(Expo, 412);
    EXPECT_EQ(Shown(Expo), (std::vector<int> {411}));
    EXPECT_EQ(Prepared(412), 1);
}

TEST_F(StationMonitors, LineBumpsFinishAStationsPartAndUndoRecallsNewestFirst)
{
    // Placed 9, 8 and 0 minutes ago. Order 412 has two burgers and a cheese modifier, all printed
    // on the grill.
    Order(410, {"BUR"}, 9);
    Order(411, {"BUR"}, 8);
    Order(412, {"BUR", "XCH", "BUR"});
    Start();
    TOrderManager &grill = W(Grill).OrderManager();
    // Makes the grill the active window and gives its grid focus, so the keypad clicks below reach
    // it.
    QApplication::setActiveWindow(&W(Grill));
    W(Grill).gridOrders()->setFocus();

    // Line by line: 8/2 move the cursor on the expanded order, 1 bumps the line.
    grill.Displayed().Select(grill.IndexInDisplayed(412));
    // Line bumps work only on an expanded order, so it is expanded if it is not already.
    if (!grill.Displayed().Current()->Expanded())
        grill.ToggleExpand();
    TDisplayInvoice *order = Held(Grill, 412);
    const int lines = order->Lineitems()->Count();
    ASSERT_EQ(lines, 3);
    // Two rounds of keypad 2 and keypad 1 bump two of the three lines.
    for (int i = 0; i < lines - 1; ++i) {
        QTest::keyClick(W(Grill).gridOrders(), Qt::Key_2, Qt::KeypadModifier);
        QTest::keyClick(W(Grill).gridOrders(), Qt::Key_1, Qt::KeypadModifier);
    }
    ASSERT_TRUE(W(Grill).WaitForBumps());
    EXPECT_EQ(order->BumpedLines().size(), 2u);
    EXPECT_FALSE(order->Prepared()) << "one line still to make";
    // The third bump finishes the grill's part of the order.
    QTest::keyClick(W(Grill).gridOrders(), Qt::Key_1, Qt::KeypadModifier);
    ASSERT_TRUE(W(Grill).WaitForBumps());
    EXPECT_TRUE(Held(Grill, 412)->Prepared()) << "the last line finished the part";
    // Each bumped line, the cheese included, has its own row with a nonzero LineItemID.
    EXPECT_EQ(Db.Scalar("SELECT COUNT(*) FROM KitchenStationDone WHERE InvoiceNum = 412 AND "
                        "LineItemID <> 0")
                  .toInt(),
              3);
    EXPECT_EQ(Prepared(412), 1) << "no other station has lines of it";

    // Bumping the two older orders empties the grill.
    Done(Grill, 410);
    Done(Grill, 411);
    EXPECT_TRUE(Shown(Grill).empty());
    std::vector<int> recalled;
    // Each undo brings back one more order, newest bump first. The third undo reaches 412, whose
    // part was finished by a line bump.
    for (int i = 0; i < 3; ++i) {
        W(Grill).UndoLastBump();
        ASSERT_TRUE(W(Grill).WaitForBumps());
        recalled = Shown(Grill);
        EXPECT_EQ(int(recalled.size()), i + 1);
    }
    // Every recalled order is not prepared, on the board or in the database, and its header says
    // RECALLED.
    for (const int n : {410, 411, 412}) {
        ASSERT_TRUE(Held(Grill, n));
        EXPECT_FALSE(Held(Grill, n)->Prepared());
        EXPECT_TRUE(Held(Grill, n)
                        ->HeaderLine(QDateTime::currentDateTime())
                        .contains(QStringLiteral("RECALLED")));
        EXPECT_EQ(Prepared(n), 0);
    }
    // The recall also clears the line bumps, so all three lines start again.
    EXPECT_TRUE(Held(Grill, 412)->BumpedLines().empty()) << "its lines start again";
}

TEST_F(StationMonitors, AStationsDoneWhileTheDatabaseIsLockedIsWrittenLater)
{
    Order(412, {"BUR", "FRIES"});
    Start();
    // A second connection holds an open transaction, so the grill's write cannot go through.
    platform::SqlConnection till;
    till.Open(Db.ConnectionString());
    till.BeginTransaction(); // a till holds the database's write lock
    TOrderManager &grill = W(Grill).OrderManager();
    grill.Displayed().Select(grill.IndexInDisplayed(412));
    W(Grill).MarkSelectedDone();
    // The board moves the order to done before the database write is made.
    EXPECT_TRUE(Held(Grill, 412)->Prepared()) << "the board moved at once";
    // Within one second no bump completes, so the press is still waiting in the journal.
    EXPECT_FALSE(W(Grill).WaitForBumps(1000)) << "the press waits in the journal";
    till.Commit();
    // After the commit the journal retries the press, with up to twenty seconds allowed.
    ASSERT_TRUE(W(Grill).WaitForBumps(20000));
    EXPECT_EQ(Db.Scalar("SELECT COUNT(*) FROM KitchenStationDone WHERE InvoiceNum = 412 AND "
                        "StationTill = 2")
                  .toInt(),
              1);
    // Only the grill's row is written. The fryer has not pressed, so the invoice stays unprepared.
    EXPECT_EQ(Prepared(412), 0);
    EXPECT_TRUE(Held(Grill, 412)->Prepared());
    // The lock is waited out without showing any dialog.
    EXPECT_TRUE(Dialogs.Requests().isEmpty());
}

// Find order, on a board whose clock says 20:00: an order done two hours ago is selected in
// the prepared view; one of the morning (out of the board's three hours) is read from the
// database and shown; a number of no order of the day says so.
TEST_F(StationKitchen, FindOrderShowsAnOrderOfTodayWhereverItIs)
{
    // Fixes the board's clock at 20:00 today, so every time below is exact.
    const QDateTime now(QDate::currentDate(), QTime(20, 0));
    // Each order is placed minutesAgo minutes before 20:00. Done orders get a cooked stamp ten
    // minutes after they were placed, e.g. 130 minutes gives placed 17:50 and done 18:00. Each
    // order has one line of two burgers.
    const auto order = [&](int invoiceNum, int minutesAgo, bool done) {
        const QString placed = now.addSecs(-60 * minutesAgo).toString(kTime);
        Db.Exec(QStringLiteral("INSERT INTO Invoices (InvoiceNum, OrderNum, [Date], Prepared, "
                               "TimeStampCooked) VALUES (%1, %1, '%2', %3, %4)")
                    .arg(invoiceNum)
                    .arg(placed)
                    .arg(done ? 1 : 0)
                    .arg(done ? QStringLiteral("'%1'").arg(
                             now.addSecs(-60 * (minutesAgo - 10)).toString(kTime))
                              : QStringLiteral("NULL")));
        Db.Exec(QStringLiteral("INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, "
                               "ItemDesc) VALUES (%1, 1, 'BUR', 2, 'Burger')")
                    .arg(invoiceNum));
    };
    order(300, 8 * 60, true); // 12:00, done 12:10
    order(411, 130, true); // done two hours ago
    order(412, 5, false);
    TfrmMain window(&Db.Connection());
    TMonitorSettings settings = TestSettings();
    window.SetSettings(settings);
    window.SetClock([now] { return now; });
    QTemporaryDir journal;
    window.JournalPath = journal.filePath(QStringLiteral("j.db"));
    window.resize(1024, 768);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.WaitForPoll());
    ASSERT_EQ(window.OrderManager().CurrentView(), osWaiting);

    // The queued answer is the text typed into the find dialog.
    Dialogs.Queue(platform::DialogAnswer(platform::mrOk, QStringLiteral("411")));
    window.FindOrder();
    // A prepared order within the board's hours switches the view to prepared and selects it.
    EXPECT_EQ(window.OrderManager().CurrentView(), osPrepared);
    ASSERT_TRUE(window.OrderManager().Displayed().Current());
    EXPECT_EQ(window.OrderManager().Displayed().Current()->InvoiceNum(), 411);

    const int asked = Dialogs.Requests().size();
    Dialogs.Queue(platform::DialogAnswer(platform::mrOk, QStringLiteral("300")));
    window.FindOrder();
    // Two dialogs: the input asking for the number and the message that describes order 300.
    ASSERT_EQ(Dialogs.Requests().size(), asked + 2);
    const QString shown = Dialogs.Requests().last().Text;
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Order 300 (invoice 300)\rplaced at 12:00, done "
                                                "at 12:10")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Burger"))) << shown.toStdString();
    // The morning order is only described in the message and is not added to the board's orders.
    EXPECT_EQ(window.OrderManager().IndexOfInvoiceNum(300), -1) << "read, not kept";

    // Each typed text gets one of two messages: an unknown number is not found today, and a text
    // that is not a number is shown upper-cased and refused.
    for (const char *typed : {"777", "12x"}) {
        Dialogs.Queue(platform::DialogAnswer(platform::mrOk, QString::fromLatin1(typed)));
        window.FindOrder();
        const QString said = Dialogs.Requests().last().Text;
        EXPECT_TRUE(said == QStringLiteral("Order 777 was not found today")
                    || said == QStringLiteral("\"12X\" is not an order number"))
            << said.toStdString();
    }
}

} // namespace
