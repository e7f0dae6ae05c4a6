/*
 * Tests the in-memory invoice and line item records on their own. It covers how an invoice pushes
 * its number and date onto the lines it holds, default values and the class-wide VAT rate,
 * CopyFrom, elapsed time, the day-number conversion, lookup by invoice number, filling records
 * from query rows, and the refusal to write them back. Most tests build TInvoice and TLineitem
 * objects directly. The Populate and saving tests open a TestDatabase, load rows through a
 * platform::SqlQuery and hand the query to the record.
 */
#include "orders/clsInvoices.h"

#include "framework/clsEZXException.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// The taken time; the query rows below hold the same instant as the text 2026-12-11 10:22:00.000.
const QDateTime kTaken(QDate(2026, 12, 11), QTime(10, 22));

} // namespace

TEST(InvoiceRecord, SetInvoiceNumAndSetDateRenumberTheItemsAlreadyHeld)
{
    TInvoice invoice;
    invoice.SetInvoiceNum(5);
    invoice.SetDate(kTaken);
    // Lines added after SetInvoiceNum and SetDate are not updated by those earlier calls.
    for (int i = 0; i < 200; ++i) {
        TLineitemItem *line = invoice.Lineitems()->Add();
        line->SetQuantity(i + 1);
        line->SetSize(i % 2 ? "LARGE" : "");
        line->SetItemDesc(QString("Item %1").arg(i));
    }
    ASSERT_EQ(invoice.Lineitems()->Count(), 200);
    // Items added after the setters keep their own number and date.
    EXPECT_EQ(invoice.Lineitems()->Items(199)->InvoiceNum(), 0);
    EXPECT_FALSE(invoice.Lineitems()->Items(199)->Date().isValid());

    // Calling the setters again rewrites each held line's number and date but keeps its quantity,
    // description and size.
    const QDateTime later = kTaken.addSecs(90);
    invoice.SetInvoiceNum(106550);
    invoice.SetDate(later);
    EXPECT_EQ(invoice.InvoiceNum(), 106550);
    EXPECT_EQ(invoice.Date(), later);
    for (int i = 0; i < 200; ++i) {
        const TLineitemItem *line = invoice.Lineitems()->Items(i);
        ASSERT_EQ(line->InvoiceNum(), 106550) << i;
        ASSERT_EQ(line->Date(), later) << i;
        ASSERT_EQ(line->Quantity(), i + 1) << i;
        ASSERT_EQ(line->ItemDesc(), QString("Item %1").arg(i)) << i;
    }
    EXPECT_EQ(invoice.Lineitems()->Items(1)->Size(), "LARGE");
}

TEST(InvoiceRecord, NewInvoiceStartsEmptyAndHandsTheDefaultVatRateToItsLines)
{
    TInvoice plain;
    EXPECT_EQ(plain.InvoiceNum(), 0);
    EXPECT_EQ(plain.OrderNum(), 0);
    EXPECT_EQ(plain.TillID(), 0);
    EXPECT_FALSE(plain.Date().isValid());
    EXPECT_FALSE(plain.Prepared());
    EXPECT_FALSE(plain.Overrung());
    EXPECT_EQ(plain.Lineitems()->Count(), 0);

    // The default is read when an invoice is built, so setting it back to 0 right away leaves
    // taxed at 15; restoring 0 also keeps later tests from inheriting 15.
    TInvoice::SetDefaultVatRate(15);
    TInvoice taxed;
    TInvoice::SetDefaultVatRate(0);
    EXPECT_EQ(taxed.VatRate(), 15);
    // A new line takes its invoice's rate: taxed's line gets 15 although the default is back at 0.
    EXPECT_EQ(taxed.Lineitems()->Add()->VatRate(), 15);
    EXPECT_EQ(plain.Lineitems()->Add()->VatRate(), 0);
}

TEST(InvoiceRecord, CopyFromCopiesFieldsAndLines)
{
    TInvoice source;
    source.SetInvoiceNum(9);
    source.SetOrderNum(3);
    source.SetTillID(2);
    source.SetDate(kTaken);
    source.SetPrepared(true);
    source.SetOverrung(true);
    source.Lineitems()->Add()->SetItemDesc("Soup");

    TInvoice copy;
    copy.Lineitems()->Add()->SetItemDesc("stale");
    // CopyFrom replaces the target's lines rather than appending to them, so "stale" is gone, and
    // the copied line is a separate object from the source's.
    copy.CopyFrom(source);
    EXPECT_EQ(copy.InvoiceNum(), 9);
    EXPECT_EQ(copy.OrderNum(), 3);
    EXPECT_EQ(copy.TillID(), 2);
    EXPECT_EQ(copy.Date(), kTaken);
    EXPECT_TRUE(copy.Prepared());
    EXPECT_TRUE(copy.Overrung());
    ASSERT_EQ(copy.Lineitems()->Count(), 1);
    EXPECT_EQ(copy.Lineitems()->Items(0)->ItemDesc(), "Soup");
    EXPECT_NE(copy.Lineitems()->Items(0), source.Lineitems()->Items(0));
}

TEST(InvoiceRecord, ElapsedTimeFormatsAsHoursAndMinutes)
{
    // ElapsedTime is a fraction of a day, and FormatHourMinute shows only its time-of-day part
    // with seconds dropped. From 10:22, 00:10 the next day is 13 h 48 min, and 25 hours wraps to
    // 01:00. A date 68 minutes ahead still shows 01:08, with no sign.
    const struct
    {
        const char *name;
        QDateTime now;
        QString text;
    } cases[] = {
        {"68 minutes", kTaken.addSecs(68 * 60), "01:08"},
        {"just taken", kTaken, "00:00"},
        {"59 seconds", kTaken.addSecs(59), "00:00"},
        {"one second short of an hour", kTaken.addSecs(3599), "00:59"},
        {"past midnight", QDateTime(QDate(2026, 12, 12), QTime(0, 10)), "13:48"},
        {"a day and an hour: the time of day only", kTaken.addSecs(25 * 3600), "01:00"},
        {"taken 68 minutes in the future", kTaken.addSecs(-68 * 60), "01:08"},
    };
    TInvoice invoice;
    invoice.SetDate(kTaken);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatHourMinute(invoice.ElapsedTime(c.now)), c.text);
    }
    // 68 minutes is 68/1440 of a day.
    EXPECT_NEAR(invoice.ElapsedTime(kTaken.addSecs(68 * 60)), 68.0 / (24 * 60), 1e-9);
}

TEST(InvoiceRecord, DayNumbersCountFromTheEndOf1899)
{
    // Day 0 is 1899-12-30 at midnight, so 1900-01-01 is day 2 and noon adds .5. Before day zero,
    // -1.25 reads as day -1 plus a quarter day counted forward from that day's midnight, which is
    // 1899-12-29 06:00.
    const struct
    {
        const char *name;
        QDateTime when;
        double days;
    } cases[] = {
        {"day zero", QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0},
        {"1900-01-01", QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2},
        {"noon of 2026-12-11", QDateTime(QDate(2026, 12, 11), QTime(12, 0)), 46367.5},
        {"before day zero, time counted forward", QDateTime(QDate(1899, 12, 29), QTime(6, 0)),
         -1.25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(DateTimeToDays(c.when), c.days);
        // Each case must convert both ways.
        EXPECT_EQ(DaysToDateTime(c.days), c.when);
    }
    // An invalid QDateTime converts to 0.
    EXPECT_EQ(DateTimeToDays(QDateTime()), 0);
}

TEST(InvoicesCollection, IndexOfInvoiceNumFindsTheFirstMatch)
{
    TInvoices invoices;
    // An empty collection returns -1.
    EXPECT_EQ(invoices.IndexOfInvoiceNum(0), -1);
    for (int number : {10, 20, 20, 30})
        invoices.Add()->SetInvoiceNum(number);
    EXPECT_EQ(invoices.IndexOfInvoiceNum(10), 0);
    // With duplicates, the lower index wins.
    EXPECT_EQ(invoices.IndexOfInvoiceNum(20), 1);
    EXPECT_EQ(invoices.IndexOfInvoiceNum(30), 3);
    EXPECT_EQ(invoices.IndexOfInvoiceNum(25), -1);
    // Items added through TInvoices::Add are TInvoice objects.
    EXPECT_EQ(invoices.Items(3)->ClassName(), "TInvoice");
}

TEST(InvoiceRecord, PopulateReadsOrderRowsIncludingNullsAndPreparedTexts)
{
    testsupport::TestDatabase db;
    platform::SqlQuery q(&db.Connection());
    // Each SELECT yields one row, and column names match in any letter case. The time column fills
    // the date. Prepared is true for 1 or the text '1' and false for '0', '' and 'Y'. Status 2
    // sets Overrung, while 0 and NULL do not. NULL values read as zero or an invalid date.
    const struct
    {
        const char *name;
        QString select;
        int invoiceNum;
        int tillID;
        QDateTime date;
        bool prepared;
        bool overrung;
    } cases[] = {
        {"all NULL",
         "NULL AS InvoiceNum, NULL AS OrderNum, NULL AS Date, NULL AS Prepared, NULL AS Status, "
         "NULL AS TillID",
         0, 0, QDateTime(), false, false},
        {"order query row",
         "7 AS invoicenum, 2 AS ordernum, '2026-12-11 10:22:00.000' AS time, 1 AS prepared, 4 AS "
         "TillID",
         7, 4, kTaken, true, false},
        {"prepared text 0, overrung", "8 AS InvoiceNum, '0' AS Prepared, 2 AS Status", 8, 0,
         QDateTime(), false, true},
        {"prepared text empty", "9 AS InvoiceNum, '' AS Prepared, 0 AS Status", 9, 0, QDateTime(),
         false, false},
        {"prepared text Y", "10 AS InvoiceNum, 'Y' AS Prepared", 10, 0, QDateTime(), false, false},
        {"prepared text 1", "11 AS InvoiceNum, '1' AS Prepared", 11, 0, QDateTime(), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        q.SetSQL("SELECT " + c.select);
        q.Open();
        TInvoice invoice;
        invoice.SetTillID(99); // Populate must overwrite only what the row has
        ASSERT_TRUE(invoice.Populate(&q));
        EXPECT_EQ(invoice.InvoiceNum(), c.invoiceNum);
        EXPECT_EQ(invoice.TillID(), QString(c.select).contains("TillID") ? c.tillID : 99);
        EXPECT_EQ(invoice.Date(), c.date);
        EXPECT_EQ(invoice.Prepared(), c.prepared);
        EXPECT_EQ(invoice.Overrung(), c.overrung);
        // Loading a row does not count as a change.
        EXPECT_FALSE(invoice.Modified());
    }
    // A row of the table itself, with its NULL texts.
    db.Exec(
        "INSERT INTO Invoices (InvoiceNum, OrderNum, Cashier, [Date]) VALUES (12, 3, NULL, NULL)");
    // SELECT * gives the table's own column names; NULL Cashier and Date must load, with the date
    // staying invalid.
    q.SetSQL("SELECT * FROM Invoices");
    q.Open();
    TInvoice row;
    ASSERT_TRUE(row.Populate(&q));
    EXPECT_EQ(row.InvoiceNum(), 12);
    EXPECT_EQ(row.OrderNum(), 3);
    EXPECT_FALSE(row.Date().isValid());

    q.SetSQL("SELECT * FROM Invoices WHERE 0 = 1");
    q.Open();
    // On an empty result, Populate returns false and clears the invoice number left by the
    // previous row.
    EXPECT_FALSE(row.Populate(&q));
    EXPECT_EQ(row.InvoiceNum(), 0);
}

TEST(LineitemCollection, PopulateLoadsEveryRowAndRejectsANullDataSet)
{
    testsupport::TestDatabase db;
    // A recursive CTE builds 200 rows for invoice 77: line i has code 'C' followed by i, quantity
    // i % 3 + 1, size LARGE on odd i and NULL on even i, and the same date on every row.
    db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
            "INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, [Size], ItemDesc, [Date]) "
            "SELECT 77, i, 'C' || i, i % 3 + 1, CASE WHEN i % 2 THEN 'LARGE' ELSE NULL END, 'Item "
            "' || i, "
            "'2026-12-11 10:22:00.000' FROM n");
    platform::SqlQuery q(&db.Connection());
    q.SetSQL("SELECT * FROM LineItem ORDER BY LineNum");
    q.Open();

    TLineitem lines;
    // Populate returns how many rows it loaded.
    ASSERT_EQ(lines.Populate(&q), 200);
    for (int i = 0; i < 200; ++i) {
        const TLineitemItem *line = lines.Items(i);
        ASSERT_EQ(line->LineNum(), i + 1);
        ASSERT_EQ(line->Code(), QString("C%1").arg(i + 1));
        ASSERT_EQ(line->Quantity(), (i + 1) % 3 + 1);
        // NULL sizes read back as empty text.
        ASSERT_EQ(line->Size(), (i + 1) % 2 ? "LARGE" : "");
        ASSERT_EQ(line->InvoiceNum(), 77);
        ASSERT_EQ(line->Date(), kTaken);
        // Loaded lines are not flagged as new records.
        ASSERT_FALSE(line->NewRecord());
    }

    try {
        // A null query must raise EZXException with this exact message instead of returning a
        // count.
        lines.Populate(static_cast<platform::SqlQuery *>(nullptr));
        FAIL() << "no exception";
    } catch (const EZXException &e) {
        EXPECT_EQ(e.Message(), "Cannot call TLineitem.Populate with a nil DataSet parameter");
    }
}

TEST(InvoiceRecord, SavingIsRefusedBecauseTheTillsOwnTheRows)
{
    testsupport::TestDatabase db;
    TInvoices invoices;
    invoices.SetAdoConnection(&db.Connection());
    invoices.Add()->SetInvoiceNum(1);
    invoices.Items(0)->Lineitems()->Add();
    // Update on the collection, Update on the lines and Delete on an invoice each throw, and no
    // row reaches Invoices.
    EXPECT_THROW(invoices.Update(), EZXException);
    EXPECT_THROW(invoices.Items(0)->Lineitems()->Update(), EZXException);
    EXPECT_THROW(invoices.Items(0)->Delete(), EZXException);
    EXPECT_EQ(db.Count("Invoices"), 0);
}
