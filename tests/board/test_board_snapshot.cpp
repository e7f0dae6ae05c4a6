// The guest board's and the kitchen overview's snapshot: which orders are "Preparing" and
// "Ready", with which items, through the till filter; and its JSON.

#include "board/clsBoardSnapshot.h"

#include "platform/DbError.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Timestamps are written into the test database as text in this form, to the millisecond; Order
// and the Tillpost rows both use it, so the reader parses one format.
const QString kTime = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

// Each test gets a fresh TestDatabase, seeded with a Kitchen printer (category 1) and a Bar
// printer (category 2). PIZ is routed to Kitchen and COLA to Bar, and shifts 1 and 2 are opened on
// tills 1 and 2 an hour before Now.
class BoardSnapshot : public ::testing::Test
{
protected:
    BoardSnapshot()
    {
        Db.Exec("INSERT INTO Printers (PrintersID, Name, Category) VALUES (1, 'Kitchen', 1), "
                "(2, 'Bar', 2)");
        Db.Exec("INSERT INTO Prices (Recipe, Code) VALUES (1, 'PIZ'), (2, 'COLA')");
        Db.Exec("INSERT INTO PricesLinkPrinters (fkPricesID, fkPrintersID) VALUES (1, 1), (2, 2)");
        Db.Exec("INSERT INTO Tillpost (ShiftNum, TillID, [Date]) VALUES (1, 1, '"
                + Now.addSecs(-3600).toString(kTime) + "'), (2, 2, '"
                + Now.addSecs(-3600).toString(kTime) + "')");
        // The reader's clock is pinned to Now, so the ages written by Order are the ages the
        // reader sees: Order(1101, 20, -1) is placed at 19:10 and is 1200 s old.
        Reader.SetClock([this] { return Now; });
    }
    // An order placed minutesAgo, done doneAgo minutes ago (negative: waiting).
    void Order(int invoiceNum, int minutesAgo, int doneAgo, QStringList codes = {"PIZ"},
               int shift = 1, int status = 0)
    {
        // OrderNum is invoiceNum % 1000, so invoice 1101 shows as order 101, and that is what
        // Numbers and the JSON "order" field compare. A non-negative doneAgo sets Prepared to 1
        // and stamps TimeStampCooked; a negative one leaves it NULL.
        Db.Exec(QStringLiteral("INSERT INTO Invoices (InvoiceNum, OrderNum, ShiftNum, [Date], "
                               "Prepared, TimeStampCooked, Status) VALUES (%1, %2, %3, '%4', %5, "
                               "%6, %7)")
                    .arg(invoiceNum)
                    .arg(invoiceNum % 1000)
                    .arg(shift)
                    .arg(Now.addSecs(-60 * minutesAgo).toString(kTime))
                    .arg(doneAgo >= 0 ? 1 : 0)
                    .arg(doneAgo >= 0 ? QStringLiteral("'%1'").arg(
                             Now.addSecs(-60 * doneAgo).toString(kTime))
                                      : QStringLiteral("NULL"))
                    .arg(status));
        // Each code becomes one line numbered from 1, with quantity 2, size LARGE and description
        // "<code> x"; the expected item text "2 LARGE PIZ x" joins these three. An empty list
        // inserts no line at all.
        for (int i = 0; i < codes.size(); ++i)
            Db.Exec(QStringLiteral("INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, "
                                   "[Size], ItemDesc) VALUES (%1, %2, '%3', 2, 'LARGE', '%3 x')")
                        .arg(invoiceNum)
                        .arg(i + 1)
                        .arg(codes[i]));
    }
    // The orders are reduced to their numbers in list order, so the comparisons check the order of
    // the lists as well as their contents.
    static std::vector<int> Numbers(const std::vector<TBoardOrder> &orders)
    {
        std::vector<int> numbers;
        for (const TBoardOrder &o : orders)
            numbers.push_back(o.OrderNum);
        return numbers;
    }

    // Declared before Reader, which takes its connection: members are built in declaration order,
    // so this order must stay.
    testsupport::TestDatabase Db;
    QDateTime Now {QDate(2026, 12, 11), QTime(19, 30)};
    TBoardReader Reader {&Db.Connection()};
};

TEST_F(BoardSnapshot, WaitingOrdersArePreparingAndRecentlyDoneOnesReadyNewestFirst)
{
    Order(1101, 20, -1);
    Order(1102, 15, -1);
    Order(1103, 30, 4); // done four minutes ago
    Order(1104, 30, 1); // done a minute ago
    Order(1105, 40, 6); // done too long ago
    Order(1106, 10, -1, {"COLA"}); // nothing for the kitchen
    Order(1107, 5, -1, {"PIZ"}, 1, 1); // voided at the till
    Order(1108, 200, -1); // out of the three hours
    const TBoardSnapshot board = Reader.Read(TBoardOptions());
    // Waiting orders come oldest first: placed 20, 15 and 5 minutes ago. 1106 has only a bar item
    // and 1108 is 200 minutes old, so neither is on the list.
    EXPECT_EQ(Numbers(board.Preparing), (std::vector<int> {101, 102, 107}));
    // Ready is newest done first: 1104 done 1 minute ago, then 1103 done 4 minutes ago. 1105, done
    // 6 minutes ago, falls outside the default window, so that window is at least 4 minutes and
    // under 6.
    EXPECT_EQ(Numbers(board.Ready), (std::vector<int> {104, 103}));
    EXPECT_EQ(board.Preparing.front().Items, QStringList {"2 LARGE PIZ x"});
    // The order voided at the till, 1107, stays on Preparing but is flagged Overrung.
    EXPECT_TRUE(board.Preparing.back().Overrung);

    TBoardOptions longer;
    // A 10-minute window takes in 1105, which comes last as the earliest done.
    longer.ReadyMinutes = 10;
    EXPECT_EQ(Numbers(Reader.Read(longer).Ready), (std::vector<int> {104, 103, 105}));
}

TEST_F(BoardSnapshot, TheTillFilterChoosesTheOrdersAndTextInItNeverReachesTheStatement)
{
    Order(1101, 20, -1, {"PIZ"}, 1);
    Order(1102, 15, -1, {"PIZ"}, 2);
    TBoardOptions options;
    options.TillFilterEnabled = true;
    options.TillFilterIDs = {"2", "1'; DELETE FROM Invoices; --"};
    EXPECT_EQ(Numbers(Reader.Read(options).Preparing), (std::vector<int> {102}));
    EXPECT_EQ(Db.Scalar("SELECT COUNT(*) FROM Invoices").toInt(), 2);
}

// A board set to a till shows what that till's monitor shows: its till filter and its
// printer filter, a modifier with its line; an order with nothing for those printers is on
// neither list.
TEST_F(BoardSnapshot, ATillsPrinterFilterChoosesTheLinesAndTheOrders)
{
    // A Grill printer of the same category is added, with BURG routed to it and the modifier XCHS
    // (IsChild 1) routed to the kitchen printer.
    Db.Exec("INSERT INTO Printers (PrintersID, Name, Category) VALUES (3, 'Grill', 1)");
    Db.Exec("INSERT INTO Prices (Recipe, Code, IsChild) VALUES (3, 'BURG', 0), (4, 'XCHS', 1)");
    Db.Exec("INSERT INTO PricesLinkPrinters (fkPricesID, fkPrintersID) VALUES (3, 3), (4, 1)");
    Order(1101, 20, -1, {"PIZ", "XCHS", "BURG"});
    Order(1102, 15, -1, {"BURG"});
    Order(1103, 10, -1, {"PIZ", "XCHS"});
    struct Case
    {
        const char *Name;
        QString Filter;
        QString Printers;
        std::vector<int> Orders;
        QStringList FirstItems;
    } cases[] = {
        {"the kitchen printer", "1", "1", {101, 103}, {"2 LARGE PIZ x", "2 LARGE XCHS x"}},
        {"the grill: the modifier stays with its pizza", "1", "3", {101, 102}, {"2 LARGE BURG x"}},
        {"both, and an entry that is no number",
         "1",
         "3,x,1",
         {101, 102, 103},
         {"2 LARGE PIZ x", "2 LARGE XCHS x", "2 LARGE BURG x"}},
        {"the filter off",
         "0",
         "3",
         {101, 102, 103},
         {"2 LARGE PIZ x", "2 LARGE XCHS x", "2 LARGE BURG x"}},
    };
    for (const Case &c : cases) {
        // SysData is emptied before each case, so every case sees only its own settings.
        Db.Exec("DELETE FROM SysData");
        // Class '5' holds the settings of the till under test. The class '6' row switches another
        // till's printer filter on; the "filter off" case shows that till 5 still reads only its
        // own '0'.
        Db.Exec(QStringLiteral("INSERT INTO SysData ([Class], Item, [Value]) VALUES "
                               "('5', 'GY PRINTERFILTER', '%1'), ('5', 'GY PRINTERFILTER IDS', "
                               "'%2'), ('6', 'GY PRINTERFILTER', '1')")
                    .arg(c.Filter, c.Printers));
        TBoardOptions options;
        ReadTillFilters(&Db.Connection(), 5, options);
        const TBoardSnapshot board = Reader.Read(options);
        EXPECT_EQ(Numbers(board.Preparing), c.Orders) << c.Name;
        ASSERT_FALSE(board.Preparing.empty()) << c.Name;
        EXPECT_EQ(board.Preparing.front().Items, c.FirstItems) << c.Name;
    }
    TBoardOptions nothingStored;
    // Till 7 has no rows at all, so both filters stay off.
    ReadTillFilters(&Db.Connection(), 7, nothingStored);
    EXPECT_FALSE(nothingStored.PrinterFilterEnabled || nothingStored.TillFilterEnabled);
}

TEST_F(BoardSnapshot, JsonForTheGuestsHoldsNumbersOnlyAndForTheKitchenTheOrders)
{
    Order(1101, 20, -1);
    Order(1104, 30, 1);
    Order(1107, 5, -1, {"PIZ"}, 1, 1);
    const TBoardSnapshot board = Reader.Read(TBoardOptions());

    const QJsonObject guest = QJsonDocument::fromJson(BoardJson(board, TBoardView::Guest)).object();
    EXPECT_EQ(guest.value("preparing").toArray(), QJsonArray({101}));
    EXPECT_EQ(guest.value("ready").toArray(), QJsonArray({104}));
    // "taken" is the snapshot's own time, which is the pinned clock, in ISO form without
    // milliseconds.
    EXPECT_EQ(guest.value("taken").toString(), QStringLiteral("2026-12-11T19:30:00"));

    const QJsonObject kitchen
        = QJsonDocument::fromJson(BoardJson(board, TBoardView::Kitchen)).object();
    const QJsonArray preparing = kitchen.value("preparing").toArray();
    ASSERT_EQ(preparing.size(), 2);
    const QJsonObject first = preparing.at(0).toObject();
    EXPECT_EQ(first.value("order").toInt(), 101);
    EXPECT_EQ(first.value("invoice").toInt(), 1101);
    // Age in seconds from placing to Now: placed at 19:10, read at 19:30, gives 1200.
    EXPECT_EQ(first.value("age").toInt(), 20 * 60);
    EXPECT_EQ(first.value("items").toArray(), QJsonArray({"2 LARGE PIZ x"}));
    EXPECT_TRUE(preparing.at(1).toObject().value("overrung").toBool());
    EXPECT_EQ(first.value("late").toInt(), 0) << "no threshold set";
    // With no colour set, the late colour still comes out as this value.
    EXPECT_EQ(kitchen.value("lateColour").toString(), QStringLiteral("#ffa500"));
    const QJsonObject done = kitchen.value("ready").toArray().at(0).toObject();
    // A done order's age is measured from placing to done, not to Now: placed at 19:00, done at
    // 19:29, gives 1740.
    EXPECT_EQ(done.value("age").toInt(), 29 * 60) << "placed to done";
    EXPECT_EQ(done.value("done").toString(), QStringLiteral("2026-12-11T19:29:00"));
}

// The overview colours late orders by the monitor's own rule: at the threshold an order is
// late, past the later threshold very late, and a threshold of 0 is off.
TEST_F(BoardSnapshot, WaitingOrdersAreLateByTheMonitorsThresholds)
{
    Order(1101, 9, -1);
    Order(1102, 10, -1);
    Order(1103, 25, -1);
    TBoardOptions options;
    options.Late.LateMinutes = 10;
    options.Late.VeryLateMinutes = 20;
    options.Late.VeryLateColour = RGBColor(0x12, 0x34, 0x56);
    const QJsonObject kitchen
        = QJsonDocument::fromJson(BoardJson(Reader.Read(options), TBoardView::Kitchen)).object();
    QList<int> late;
    for (const QJsonValue order : kitchen.value("preparing").toArray())
        late << order.toObject().value("late").toInt();
    // A threshold is inclusive: 9 minutes gives 0, exactly 10 gives 1 (late), and 25 is past 20,
    // giving 2 (very late).
    EXPECT_EQ(late, (QList<int> {0, 1, 2}));
    EXPECT_EQ(kitchen.value("veryLateColour").toString(), QStringLiteral("#123456"));
    options.Late.VeryLateMinutes = 0;
    // The snapshot carries the thresholds it was read with. With the very-late threshold at 0,
    // 1500 s is only late.
    EXPECT_EQ(Reader.Read(options).Late.LatenessAt(25 * 60), lnLate);
}

// This test uses no database: a snapshot is built by hand and only its JSON is checked.
TEST(BoardJson, AnyTextOfAnItemComesBackAsItWasWritten)
{
    TBoardSnapshot board;
    TBoardOrder order;
    order.OrderNum = 7;
    // A quote, backslash, newline, non-ASCII letters, a tab and a control character must all
    // survive escaping and parsing unchanged.
    order.Items = {QStringLiteral("1 \"Big\" C:\\burger\nno \u00e9pices \u2713\t\x01")};
    board.Preparing.push_back(order);
    QJsonParseError error;
    const QJsonDocument doc
        = QJsonDocument::fromJson(BoardJson(board, TBoardView::Kitchen), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject parsed = doc.object().value("preparing").toArray().at(0).toObject();
    EXPECT_EQ(parsed.value("items").toArray().at(0).toString(), order.Items.first());
    // A default QDateTime is invalid, and an invalid time is written as JSON null, not as an empty
    // string.
    EXPECT_TRUE(parsed.value("placed").isNull()) << "a time that could not be read";
    EXPECT_TRUE(doc.object().value("taken").isNull());
}

TEST_F(BoardSnapshot, AFailingStatementThrowsAndAnEmptyDatabaseIsAnEmptyBoard)
{
    const TBoardSnapshot empty = Reader.Read(TBoardOptions());
    EXPECT_TRUE(empty.Preparing.empty() && empty.Ready.empty());
    // An empty list is still written as an empty array, not left out.
    EXPECT_EQ(QJsonDocument::fromJson(BoardJson(empty, TBoardView::Guest)).object().value("ready"),
              QJsonArray());
    Db.Exec("DROP TABLE LineItem");
    // The empty list of codes inserts no line item, so the dropped table is touched only when Read
    // runs, and Read throws instead of returning a board.
    Order(1101, 20, -1, {});
    EXPECT_THROW(Reader.Read(TBoardOptions()), platform::DbError);
}

} // namespace
