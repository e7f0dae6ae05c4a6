/*
 * Exercises TDbManager against a real test database. It covers the GetInvoices poll with its
 * three-hour window, its high-water mark on invoice number and its till filter, the kitchen line
 * query GetLineitems, GetOverrungInvoices, SetStatus, and how failures are collected. Most tests
 * fill tables through the fixture helpers, call the manager, then read its InvoiceQuery or
 * LineitemQuery cursor back with the column helpers. Table-driven cases run in loops under
 * SCOPED_TRACE so a failing expectation names its case. Failures are drained with TakeFailures,
 * and a ScriptedResponder records dialog requests so a test can check that none were made.
 */
#include "OrdersFixture.h"

#include "platform/DialogSeam.h"

using Ints = std::vector<int>;

// ---- GetInvoices ----

TEST_F(OrdersFixture, GetInvoicesReturnsLiveOrdersOfTheWindowFromTheBoundsMinute)
{
    const QDate today = Now.date();
    Invoice(101, QDateTime(today, QTime(8, 30, 0, 0))); // exactly the bound: in
    Invoice(102, QDateTime(today, QTime(8, 29, 59, 999))); // a moment before: out
    Invoice(103, QDateTime(today, QTime(10, 0)), /*orderNum*/ 0); // no order number: out
    Invoice(104, QDateTime(today, QTime(10, 0)), 1, /*status*/ 1); // overrung: out
    Invoice(105, QDateTime(today, QTime(10, 0)), 7, 0, 0, /*prepared*/ 1); // prepared: in
    // Only invoice 106 belongs to a shift with a Tillpost row, so only it gets a till number from
    // the join.
    Shift(40, 4, QDateTime(today, QTime(6, 0)));
    Invoice(106, QDateTime(today, QTime(11, 30, 19)), 8, 0, /*shift*/ 40);

    // On a fresh manager with no till filter, this first poll returns every kept order of the
    // window.
    ASSERT_TRUE(Manager.GetInvoices(false, QString()));
    platform::SqlQuery &q = Manager.InvoiceQuery();
    // The cursor stands on the last row, whose number became the mark.
    EXPECT_EQ(q.FieldByName(u"invoicenum").AsInteger(), 106);
    EXPECT_EQ(q.FieldByName(u"TILLID").AsInteger(), 4);
    EXPECT_EQ(q.FieldByName(u"time").AsDateTime(), QDateTime(today, QTime(11, 30, 19)));
    EXPECT_EQ(Manager.LastInvoiceNum(), 106);

    // IntColumn rewinds to the first row; 102, 103 and 104 are dropped by the bound, the zero
    // order number and status 1, leaving 101, 105 and 106.
    EXPECT_EQ(IntColumn(q, "invoicenum"), (Ints {101, 105, 106}));
    EXPECT_EQ(IntColumn(q, "ordernum"), (Ints {1, 7, 8}));
    EXPECT_EQ(IntColumn(q, "tillid"),
              (Ints {0, 0, 4})); // no Tillpost row: 0 through the outer join
    // Prepared is read as text; 105 was written with prepared 1, so being prepared does not drop
    // an order from the poll.
    EXPECT_EQ(StringColumn(q, "prepared"), (QStringList {"0", "1", "0"}));
    EXPECT_EQ(StringColumn(q, "cashier"), (QStringList {"Ann", "Ann", "Ann"}));
    EXPECT_EQ(IntColumn(q, "shiftnum"), (Ints {0, 0, 40}));
}

TEST_F(OrdersFixture, WindowBoundIsTheStartOfTheMinuteThreeHoursBack)
{
    // The bound is three hours before Now with seconds and milliseconds cleared: 11:30:59.999
    // gives 08:30:00.000, and 01:10:05 gives 22:10:00 of the day before.
    const struct
    {
        const char *name;
        QDateTime now;
        QDateTime bound;
    } cases[] = {
        {"seconds and milliseconds dropped", QDateTime(QDate(2026, 12, 11), QTime(11, 30, 59, 999)),
         QDateTime(QDate(2026, 12, 11), QTime(8, 30))},
        {"on the minute", QDateTime(QDate(2026, 12, 11), QTime(11, 30)),
         QDateTime(QDate(2026, 12, 11), QTime(8, 30))},
        {"back across midnight", QDateTime(QDate(2026, 12, 11), QTime(1, 10, 5)),
         QDateTime(QDate(2026, 12, 10), QTime(22, 10))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning Now is enough, since the manager's clock lambda reads it on each call to
        // WindowBound.
        Now = c.now;
        EXPECT_EQ(Manager.WindowBound(), c.bound);
    }
}

TEST_F(OrdersFixture, HighWaterMarkReturnsOnlyNewerOrdersUntilReset)
{
    const QDateTime recent(Now.date(), QTime(11, 0));
    Invoice(201, recent);
    Invoice(202, recent);
    // This first poll returns 201 and 202 and sets the mark to the last of them.
    ASSERT_TRUE(Manager.GetInvoices(false, QString()));
    EXPECT_EQ(Manager.LastInvoiceNum(), 202);

    // Nothing newer: false, the mark stays, even when a held order changes.
    Db.Exec("UPDATE Invoices SET Prepared = 1 WHERE InvoiceNum = 201");
    EXPECT_FALSE(Manager.GetInvoices(false, QString()));
    EXPECT_EQ(Manager.InvoiceQuery().RecordCount(), 0);
    EXPECT_EQ(Manager.LastInvoiceNum(), 202);

    // Only rows above the mark come back, so the next poll sees 203 alone.
    Invoice(203, recent);
    ASSERT_TRUE(Manager.GetInvoices(false, QString()));
    EXPECT_EQ(IntColumn(Manager.InvoiceQuery(), "invoicenum"), Ints {203});
    EXPECT_EQ(Manager.LastInvoiceNum(), 203);

    // The true flag resets the mark first, so every order of the window returns again and the mark
    // is set anew from the last row.
    ASSERT_TRUE(Manager.GetInvoices(true, QString()));
    EXPECT_EQ(IntColumn(Manager.InvoiceQuery(), "invoicenum"), (Ints {201, 202, 203}));
    EXPECT_EQ(Manager.LastInvoiceNum(), 203);

    // A reset that finds nothing leaves the mark at 0: the next poll asks from the start.
    Db.Exec("DELETE FROM Invoices");
    EXPECT_FALSE(Manager.GetInvoices(true, QString()));
    EXPECT_EQ(Manager.LastInvoiceNum(), 0);
}

// ---- The till filter ----

TEST_F(OrdersFixture, TillFilterKeepsOrdersOfChosenTillsShiftsSinceYesterday)
{
    const QDateTime recent(Now.date(), QTime(11, 0));
    const QDateTime midnight(Now.date().addDays(-1), QTime(0, 0)); // yesterday's
    Shift(1, 3, midnight); // till 3, opened at yesterday's midnight
    Shift(2, 5, QDateTime(Now.date(), QTime(7, 0))); // till 5
    Shift(3, 3, midnight.addMSecs(-1)); // till 3, opened a moment too early
    Shift(4, 7, QDateTime(Now.date(), QTime(6, 0))); // till 7
    // Invoices 301 to 306 carry shifts 1, 2, 3, 0, 0 and 4, which means till 3, till 5, till 3
    // opened too early, no shift, no shift, and till 7.
    Invoice(301, recent, 1, 0, 1);
    Invoice(302, recent, 1, 0, 2);
    Invoice(303, recent, 1, 0, 3);
    Invoice(304, recent, 1, 0, 0); // no shift
    Invoice(305, recent, 0, 0, 0); // no shift, no order number
    Invoice(306, recent, 1, 0, 4);

    // A leading "0" stands for orders with no shift; later in the list it only matches a till
    // numbered 0, which no shift here has. 303 never appears because its shift opened before
    // yesterday's midnight, and 305 is dropped by its zero order number even with "0" chosen.
    // Entries that do not read as a number are skipped, while " 7 " with spaces still selects till
    // 7 and so 306.
    const struct
    {
        const char *name;
        QStringList tills;
        Ints orders;
    } cases[] = {
        {"till 3", {"3"}, {301}},
        {"tills 3 and 5", {"3", "5"}, {301, 302}},
        {"unassigned first", {"0", "3"}, {301, 304}},
        {"unassigned and till 5", {"0", "5"}, {302, 304}},
        {"unassigned not first is no more than a till numbered 0", {"3", "0"}, {301}},
        {"text that is no till number is skipped", {"3", "1) OR (1=1", "", " 7 ", "x"}, {301, 306}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case passes true so the mark is reset and the whole window is filtered again.
        ASSERT_TRUE(Manager.GetInvoices(true, Manager.TillFilter(c.tills)));
        EXPECT_EQ(IntColumn(Manager.InvoiceQuery(), "invoicenum"), c.orders);
    }
    // Lists that hold at least one valid till record no failure, even with junk entries.
    EXPECT_TRUE(Manager.TakeFailures().isEmpty());
}

TEST_F(OrdersFixture, TillFilterWithoutTillsFailsAtEveryPollWithOneMessage)
{
    Invoice(401, QDateTime(Now.date(), QTime(11, 0)));
    // The first poll sets the mark to 401.
    ASSERT_TRUE(Manager.GetInvoices(false, QString()));
    platform::ScriptedResponder dialogs(platform::mrOk);
    for (int poll = 1; poll <= 2; ++poll) {
        // An empty till list makes the poll fail; each poll returns false and records one failure.
        // TakeFailures empties the list, so the second poll starts from none.
        EXPECT_FALSE(Manager.GetInvoices(false, Manager.TillFilter({})));
        const TFailures failures = Manager.TakeFailures();
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].Text.startsWith(
            "Failed to get invoices to display on the kitchen monitor\rReason: "));
        // A failed poll leaves the mark where the last good one put it.
        EXPECT_EQ(Manager.LastInvoiceNum(), 401);
    }
    EXPECT_TRUE(dialogs.Requests().isEmpty()); // the caller shows them
}

// ---- GetLineitems ----

class LineitemsTest : public OrdersFixture
{
protected:
    LineitemsTest()
    {
        // Products 1 and 4 link to a category-1 printer and 3 to a category-2 one. 2 has
        // back-kitchen text "K" and no printer, and 5 has neither. Only 4 is in report group 7.
        Product(1, "BURGER", 1); // kitchen printer
        Product(2, "SALAD", -1, "K"); // back-kitchen text, no printer
        Product(3, "COLA", 2); // bar printer only
        Product(4, "PIZZA", 1, QString(), 7); // kitchen printer, report group 7
        Product(5, "WATER", -1); // nowhere
        // Written out of line order, as a till that inserts a modifier late would.
        Line(500, 4, "PIZZA");
        Line(500, 1, "BURGER");
        Line(500, 3, "COLA");
        Line(500, 2, "SALAD");
        Line(500, 5, "WATER");
        // Order 501 shares a product with 500, and its line must not appear among 500's.
        Line(501, 1, "BURGER"); // another order
    }
};

TEST_F(LineitemsTest, KitchenLinesInLineOrderOptionallyOfOneReportGroup)
{
    // Kitchen lines are those with a category-1 printer or BKPrint "K", so COLA and WATER drop
    // out. Rows come in LineNum order even though they were inserted as 4, 1, 3, 2, 5. A report
    // group of 0 or below applies no group filter.
    const struct
    {
        const char *name;
        int reportGroup;
        QStringList codes;
    } cases[] = {
        {"no report group", 0, {"BURGER", "SALAD", "PIZZA"}},
        {"negative report group", -1, {"BURGER", "SALAD", "PIZZA"}},
        {"report group 7", 7, {"PIZZA"}},
        {"report group without products", 8, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // GetLineitems returns the row count, here 3, 3, 1 and 0.
        EXPECT_EQ(Manager.GetLineitems(500, c.reportGroup), c.codes.size());
        EXPECT_EQ(StringColumn(Manager.LineitemQuery(), "Code"), c.codes);
    }
    EXPECT_TRUE(Manager.LineitemQuery().HasField(u"Quantity"));
    EXPECT_TRUE(Manager.LineitemQuery().HasField(u"ItemDesc"));
    // An unknown invoice gives 0 rows, not the -1 that signals a failure.
    EXPECT_EQ(Manager.GetLineitems(999, 0), 0);
}

TEST_F(LineitemsTest, KitchenLineByAnyKitchenPrinterOrBackKitchenTextWithinTheReportGroup)
{
    Product(6, "WINGS", 2); // bar printer ...
    Db.Exec("INSERT INTO Printers (Category) VALUES (1)"); // ... and a kitchen printer too
    Db.Exec("INSERT INTO PricesLinkPrinters (fkPricesID, fkPrintersID) "
            "VALUES (6, last_insert_rowid())");
    Product(7, "SHAKE", 2, "K"); // bar printer, back-kitchen text
    Product(8, "SOUP", -1, "K", 7); // back-kitchen text, report group 7
    Product(9, "FRIES", 2, QString(), 7); // bar printer only, report group 7
    Line(502, 1, "WINGS");
    Line(502, 2, "SHAKE");
    Line(502, 3, "SOUP");
    Line(502, 4, "FRIES");

    // WINGS appears once although it links to two printers. SHAKE qualifies by its text alone
    // despite its bar printer. FRIES, in group 7 but with only a bar printer, qualifies in neither
    // case.
    const struct
    {
        const char *name;
        int reportGroup;
        QStringList codes;
    } cases[] = {
        {"any report group: each kitchen line once", 0, {"WINGS", "SHAKE", "SOUP"}},
        {"report group 7: only its kitchen lines", 7, {"SOUP"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Manager.GetLineitems(502, c.reportGroup), c.codes.size());
        EXPECT_EQ(StringColumn(Manager.LineitemQuery(), "Code"), c.codes);
    }
}

// ---- GetOverrungInvoices ----

TEST_F(OrdersFixture, OverrungInvoicesOfTheWindowRegardlessOfTheMark)
{
    const QDateTime recent(Now.date(), QTime(11, 0));
    // Status 2 counts as overrung here, as status 1 does.
    Invoice(601, recent, 1, /*status*/ 2);
    Invoice(602, recent);
    Invoice(603, QDateTime(Now.date(), QTime(8, 30)), 1, 1); // at the bound
    Invoice(604, QDateTime(Now.date(), QTime(8, 29, 59)), 1, 1); // before the window
    Invoice(605, recent, 0, 1); // order number 0 does not matter here

    // This poll keeps only 602, since every other row is overrung, outside the window or without
    // an order number.
    ASSERT_TRUE(Manager.GetInvoices(false, QString()));
    EXPECT_EQ(Manager.LastInvoiceNum(), 602);
    // Overrung orders are those with status 1 or 2 in the window, with the bound included and the
    // order number ignored; the mark is neither used nor changed.
    ASSERT_TRUE(Manager.GetOverrungInvoices());
    platform::SqlQuery &q = Manager.InvoiceQuery();
    // The overrung query replaces the cursor's rows and carries only the invoice number column.
    EXPECT_EQ(q.FieldCount(), 1);
    EXPECT_EQ(IntColumn(q, "invoicenum"),
              (Ints {601, 603, 605})); // the orders of GetInvoices are gone
    EXPECT_EQ(Manager.LastInvoiceNum(), 602);

    Db.Exec("UPDATE Invoices SET Status = 0");
    // With no overrung row in the window, the call returns false.
    EXPECT_FALSE(Manager.GetOverrungInvoices());
}

// ---- SetStatus ----

TEST_F(OrdersFixture, SetStatusWritesPreparedAndStampsTheCookedTimeOnlyWhenSetting)
{
    Invoice(701, QDateTime(Now.date(), QTime(11, 0)));
    Invoice(702, QDateTime(Now.date(), QTime(11, 0)));

    // A second of slack either side of the call brackets the stamp.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_TRUE(Manager.SetStatus(701, true));
    EXPECT_EQ(Db.Scalar("SELECT Prepared FROM Invoices WHERE InvoiceNum = 701").toInt(), 1);
    const QDateTime cooked = platform::ParseDbDateTime(
        Db.Scalar("SELECT TimeStampCooked FROM Invoices WHERE InvoiceNum = 701"));
    EXPECT_GE(cooked, before); // the database's (local) clock, not the pinned one
    EXPECT_LE(cooked, QDateTime::currentDateTime().addSecs(1));
    EXPECT_TRUE(Db.Scalar("SELECT TimeStampCooked FROM Invoices WHERE InvoiceNum = 702").isNull());

    // Clearing writes Prepared 0 but leaves TimeStampCooked as it was.
    ASSERT_TRUE(Manager.SetStatus(701, false));
    EXPECT_EQ(Db.Scalar("SELECT Prepared FROM Invoices WHERE InvoiceNum = 701").toInt(), 0);
    EXPECT_EQ(platform::ParseDbDateTime(
                  Db.Scalar("SELECT TimeStampCooked FROM Invoices WHERE InvoiceNum = 701")),
              cooked);
}

// ---- Failures ----

TEST_F(OrdersFixture, EachOperationReportsOnceAndReturnsItsFailureValueOnALostConnection)
{
    Invoice(801, QDateTime(Now.date(), QTime(11, 0)));
    ASSERT_TRUE(Manager.GetInvoices(false, QString()));
    // Closing the connection makes each later statement fail with the reason below.
    Db.Connection().Close();
    const QString reason = "The database connection is not open.";

    platform::ScriptedResponder dialogs(platform::mrOk);
    // Each message names the operation, the reason and the method it was raised in, joined by
    // carriage returns; GetLineitems signals failure with -1, the others with false.
    const struct
    {
        const char *name;
        std::function<bool()> failed; // the call returned its failure value
        QString message;
    } cases[] = {
        {"GetInvoices", [&] { return !Manager.GetInvoices(false, QString()); },
         "Failed to get invoices to display on the kitchen monitor\rReason: " + reason
             + "\r\rException Raised In: TDbManager.GetInvoices"},
        {"GetLineitems", [&] { return Manager.GetLineitems(801, 3) == -1; },
         "Failed to Failed to get lineitems for invoice number 801\rReason: " + reason
             + "\r\rException Raised In: TDbManager.GetLineitems"},
        {"GetOverrungInvoices", [&] { return !Manager.GetOverrungInvoices(); },
         "Failed to get overrung invoices\rReason: " + reason
             + "\r\rException Raised In: TDbManager.GetOverrungInvoices"},
        {"SetStatus", [&] { return !Manager.SetStatus(801, true); },
         "Failed to set the selected order status\r\rReason: " + reason
             + "\r\rException Raised In: TDbManager.SetStatus"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.failed());
        // TakeFailures drains the list, so each case sees only its own failure.
        const TFailures failures = Manager.TakeFailures();
        ASSERT_EQ(failures.size(), 1);
        EXPECT_FALSE(failures[0].Information); // an error box
        EXPECT_EQ(failures[0].Text, c.message);
    }
    EXPECT_EQ(Manager.LastInvoiceNum(), 801); // unchanged by the failed poll
    EXPECT_TRUE(dialogs.Requests().isEmpty()); // the caller shows them

    // With the reset flag set, even a failed poll costs the mark.
    EXPECT_FALSE(Manager.GetInvoices(true, QString()));
    EXPECT_EQ(Manager.TakeFailures().size(), 1);
    EXPECT_EQ(Manager.LastInvoiceNum(), 0); // a reset happens before the statement
}
