/*
 * Checks the demo till simulator against a database holding demo data. Each test builds a
 * TillSimulator from a connection and a seed, calls LoadShop, then drives it tick by tick and
 * collects the SimulatorEvents it returns. The fixture reads invoices, line items and price codes
 * back with its own SQL, so the tests compare what the events claim with what the tables hold. The
 * tests cover whole orders, voids, the monitor's TDbManager queries, determinism by seed, rollback
 * of failed writes, one shift per till per day, amendments after writing, and backdated order
 * times.
 */
#include "tools/demo/TillSimulator.h"

#include "orders/clsDbManager.h"
#include "platform/SqlQuery.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSet>

#include <functional>
#include <map>
#include <set>

using demo::SimulatorEvent;
using demo::TillSimulator;
using platform::Currency;

namespace {

// One LineItem row as read back by Lines.
struct StoredLine
{
    int lineNum = 0;
    QString code;
    QString size;
    QString itemDesc;
    double quantity = 0;
    Currency price;
};

// The demo shop, and what its tables say independently of the simulator.
class TillSimulatorTest : public ::testing::Test
{
protected:
    // Ticks until `orders` orders are written (or 10 times as many ticks have passed).
    static std::vector<SimulatorEvent> Run(TillSimulator &tills, int orders, const QDateTime &now)
    {
        // Every event of the last tick is kept, so the count of written orders can pass `orders`
        // if one tick writes several. The cap of ten ticks per order, for example at most 800
        // ticks for 80 orders, stops a simulator that never writes from looping forever.
        std::vector<SimulatorEvent> events;
        int written = 0;
        for (int tick = 0; written < orders && tick < orders * 10; ++tick)
            for (const SimulatorEvent &e : tills.Tick(now)) {
                events.push_back(e);
                written += e.kind == SimulatorEvent::OrderWritten ? 1 : 0;
            }
        return events;
    }

    static std::vector<SimulatorEvent> OfKind(const std::vector<SimulatorEvent> &events,
                                              SimulatorEvent::Kind kind)
    {
        std::vector<SimulatorEvent> out;
        for (const SimulatorEvent &e : events)
            if (e.kind == kind)
                out.push_back(e);
        return out;
    }

    std::vector<StoredLine> Lines(int invoiceNum)
    {
        platform::SqlQuery q(&Db.Connection());
        q.SetSQL(
            QStringLiteral("SELECT LineNum, Code, [Size], ItemDesc, Quantity, Price FROM LineItem "
                           "WHERE InvoiceNum = :N ORDER BY LineNum"));
        q.SetParam(QStringLiteral("N"), invoiceNum);
        q.Open();
        std::vector<StoredLine> lines;
        // Ordered by LineNum, so index i matches line i of the order's event.
        for (q.First(); !q.Eof(); q.Next())
            lines.push_back(StoredLine {
                q.FieldByName(u"LineNum").AsInteger(), q.FieldByName(u"Code").AsString(),
                q.FieldByName(u"Size").AsString(), q.FieldByName(u"ItemDesc").AsString(),
                q.FieldByName(u"Quantity").AsFloat(), q.FieldByName(u"Price").AsCurrency()});
        return lines;
    }

    // Upper-case codes of one query's first column.
    QSet<QString> Codes(const QString &sql)
    {
        platform::SqlQuery q(&Db.Connection());
        q.SetSQL(sql);
        q.Open();
        QSet<QString> codes;
        for (q.First(); !q.Eof(); q.Next())
            codes.insert(q.Field(0).AsString().toUpper());
        return codes;
    }

    QSet<QString> ModifierCodes()
    {
        // Modifiers are the priced items whose category description, trimmed and upper-cased, is
        // EXTRA or NONE.
        return Codes(QStringLiteral("SELECT Prices.Code FROM Prices JOIN CatMenu ON "
                                    "CatMenu.CatMenuCode = Prices.CatMenuCode "
                                    "WHERE upper(trim(CatMenu.Description)) IN ('EXTRA', 'NONE')"));
    }
    QSet<QString> CodesOnPrinter(const QString &printer)
    {
        // The printer name is spliced into the SQL text, so it must not contain a quote.
        return Codes(
            QStringLiteral(
                "SELECT Prices.Code FROM Prices JOIN PricesLinkPrinters ON fkPricesID = Recipe "
                "JOIN Printers ON PrintersID = fkPrintersID WHERE Printers.Name = '%1'")
                .arg(printer));
    }

    // Built with demo data, so the shop, tills, shifts and printers exist. Now is fixed per test,
    // so every tick uses one time.
    testsupport::TestDatabase Db {true};
    QDateTime Now = QDateTime::currentDateTime();
};

TEST_F(TillSimulatorTest, OrdersAreWholeConsistentAndVoidedOnlyAfterTheyWereWritten)
{
    // Seed 11 and 80 orders must give no failed write and exactly one invoice row per written
    // order.
    TillSimulator tills(&Db.Connection(), 11);
    tills.LoadShop();
    const std::vector<SimulatorEvent> events = Run(tills, 80, Now);
    const auto written = OfKind(events, SimulatorEvent::OrderWritten);
    ASSERT_EQ(written.size(), 80u);
    EXPECT_TRUE(OfKind(events, SimulatorEvent::WriteFailed).empty());
    EXPECT_EQ(Db.Count(QStringLiteral("Invoices")), 80);

    // Prices by code and size, as the tills charge them.
    std::map<std::pair<QString, QString>, Currency> prices;
    {
        platform::SqlQuery q(&Db.Connection());
        q.SetSQL(QStringLiteral("SELECT Code, [Size], Price FROM Prices"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            prices[{q.FieldByName(u"Code").AsString().toUpper(),
                    q.FieldByName(u"Size").AsString().toUpper()}]
                = q.FieldByName(u"Price").AsCurrency();
    }
    const QSet<QString> modifiers = ModifierCodes();
    // The connection's own date text, compared as text with the stored Date column.
    const QString today = Db.Connection().DateText(Now);

    int lastInvoice = 0, lastOrder = 0, modifierLines = 0, sizedLines = 0, stationOnly = 0;
    std::set<int> tillsSeen;
    for (const SimulatorEvent &e : written) {
        SCOPED_TRACE(tills.Describe(e).toStdString());
        // Invoice and order numbers rise strictly in write order, whichever till wrote them.
        EXPECT_GT(e.invoiceNum, lastInvoice);
        EXPECT_GT(e.orderNum, lastOrder);
        lastInvoice = e.invoiceNum;
        lastOrder = e.orderNum;
        tillsSeen.insert(e.tillID);
        // A positive onlyStation marks an order meant for one station alone. At least one such
        // order must turn up.
        stationOnly += e.order.onlyStation > 0 ? 1 : 0;

        // The invoice row: live, not prepared, dated now, on a shift of its till, rung up
        // by a waiter.
        platform::SqlQuery inv(&Db.Connection());
        // The LEFT JOINs keep the invoice row even without a matching shift or employee, so the
        // checks below fail on nulls instead of the row vanishing.
        inv.SetSQL(QStringLiteral(
            "SELECT Invoices.*, Tillpost.TillID AS ShiftTill, Employee.Waiter FROM Invoices "
            "LEFT JOIN Tillpost ON Tillpost.ShiftNum = Invoices.ShiftNum "
            "LEFT JOIN Employee ON Employee.EmpNum = Invoices.Cashier WHERE InvoiceNum = :N"));
        inv.SetParam(QStringLiteral("N"), e.invoiceNum);
        inv.Open();
        ASSERT_EQ(inv.RecordCount(), 1);
        EXPECT_EQ(inv.FieldByName(u"OrderNum").AsInteger(), e.orderNum);
        EXPECT_EQ(inv.FieldByName(u"Prepared").AsInteger(), 0);
        EXPECT_TRUE(inv.FieldByName(u"TimeStampCooked").IsNull());
        EXPECT_EQ(inv.FieldByName(u"Date").AsString(), today);
        EXPECT_EQ(inv.FieldByName(u"ShiftTill").AsInteger(), e.tillID);
        EXPECT_TRUE(inv.FieldByName(u"Waiter").AsBoolean());

        // Its lines: 1 to 6 products of 1 to 3 each, numbered from 1, at the menu's price,
        // every modifier right after a product made on the same printer.
        const std::vector<StoredLine> lines = Lines(e.invoiceNum);
        ASSERT_EQ(lines.size(), e.order.lines.size());
        ASSERT_FALSE(lines.empty());
        EXPECT_GE(e.order.Products(), 1);
        EXPECT_LE(e.order.Products(), 6);
        Currency total;
        QString product; // the code of the product the next modifiers belong to
        for (size_t i = 0; i < lines.size(); ++i) {
            const StoredLine &l = lines[i];
            EXPECT_EQ(l.lineNum, int(i) + 1);
            EXPECT_GE(l.quantity, 1.0);
            EXPECT_LE(l.quantity, 3.0);
            EXPECT_EQ(l.code, e.order.lines[i].item.code);
            const auto price = prices.find({l.code.toUpper(), l.size.toUpper()});
            ASSERT_NE(price, prices.end()) << l.code.toStdString() << " " << l.size.toStdString();
            EXPECT_EQ(l.price, price->second);
            // Quantity is cut to a whole number before multiplying. For example, a raw price of
            // 450 at quantity 2 adds 900 raw to the total.
            total = total + Currency::FromRaw(l.price.Raw() * qint64(l.quantity));
            sizedLines += l.size.isEmpty() ? 0 : 1;
            // A line that is not a modifier becomes the product that the following modifiers must
            // share a printer with.
            if (!modifiers.contains(l.code.toUpper())) {
                product = l.code.toUpper();
                continue;
            }
            ++modifierLines;
            ASSERT_FALSE(product.isEmpty()) << "a modifier opens the order";
            // Counts pairs of printer links where the product and the modifier go to the same
            // printer. Any count above zero means they share at least one printer.
            const int sharedPrinters = Db.Count(
                QStringLiteral("PricesLinkPrinters a JOIN Prices pa ON pa.Recipe = a.fkPricesID "
                               "JOIN PricesLinkPrinters b ON b.fkPrintersID = a.fkPrintersID "
                               "JOIN Prices pb ON pb.Recipe = b.fkPricesID"),
                QStringLiteral("pa.Code = '%1' AND pb.Code = '%2'").arg(product, l.code));
            EXPECT_GT(sharedPrinters, 0)
                << l.code.toStdString() << " after " << product.toStdString();
        }
        EXPECT_EQ(total, e.order.Total());
    }
    // Over 80 orders, each of the three demo tills writes at least one.
    EXPECT_EQ(tillsSeen, (std::set<int> {1, 2, 3}));
    EXPECT_GT(modifierLines, 0);
    EXPECT_GT(sizedLines, 0);
    EXPECT_GT(stationOnly, 0);

    // Voids: only of orders written at an earlier tick, and exactly those are overrung.
    const auto voided = OfKind(events, SimulatorEvent::OrderVoided);
    ASSERT_FALSE(voided.empty());
    std::set<int> voidedNums;
    // Each void must match an order written at an earlier tick, by the same till and with the same
    // order number.
    for (const SimulatorEvent &v : voided) {
        const auto order
            = std::find_if(written.begin(), written.end(),
                           [&](const SimulatorEvent &w) { return w.invoiceNum == v.invoiceNum; });
        ASSERT_NE(order, written.end());
        EXPECT_LT(order->tick, v.tick);
        EXPECT_EQ(order->tillID, v.tillID);
        EXPECT_EQ(order->orderNum, v.orderNum);
        voidedNums.insert(v.invoiceNum);
    }
    // The number of invoices with a non-zero Status equals the number of distinct voided invoices,
    // and each voided invoice has Status 1.
    EXPECT_EQ(Db.Count(QStringLiteral("Invoices"), QStringLiteral("Status <> 0")),
              int(voidedNums.size()));
    for (int n : voidedNums)
        EXPECT_EQ(Db.Count(QStringLiteral("Invoices"),
                           QStringLiteral("Status = 1 AND InvoiceNum = %1").arg(n)),
                  1);
}

TEST_F(TillSimulatorTest, TheMonitorsQueriesSeeTheKitchenOrders)
{
    // Seed 5 and 40 orders. live keeps the written orders that were never voided, in write order.
    TillSimulator tills(&Db.Connection(), 5);
    tills.LoadShop();
    const std::vector<SimulatorEvent> events = Run(tills, 40, Now);
    std::set<int> voided;
    for (const SimulatorEvent &v : OfKind(events, SimulatorEvent::OrderVoided))
        voided.insert(v.invoiceNum);
    std::vector<SimulatorEvent> live;
    for (const SimulatorEvent &w : OfKind(events, SimulatorEvent::OrderWritten))
        if (!voided.count(w.invoiceNum))
            live.push_back(w);
    ASSERT_FALSE(voided.empty());

    // The kitchen's items are those linked to a printer of category 1, or those with a non-empty
    // BKPrint. The LEFT JOINs keep items with no printer link, so BKPrint alone can qualify them.
    const QSet<QString> kitchen = Codes(QStringLiteral(
        "SELECT Prices.Code FROM Prices LEFT JOIN PricesLinkPrinters ON Prices.Recipe = "
        "PricesLinkPrinters.fkPricesID "
        "LEFT JOIN Printers ON Printers.PrintersID = PricesLinkPrinters.fkPrintersID "
        "WHERE Printers.Category = 1 OR Prices.BKPrint <> ''"));
    const QSet<QString> onKitchenPrinter = CodesOnPrinter(QStringLiteral("Kitchen"));

    TDbManager manager(&Db.Connection());
    ASSERT_TRUE(manager.GetInvoices(true, QString()));
    platform::SqlQuery &rows = manager.InvoiceQuery();
    // With an empty filter, the monitor lists exactly the live orders, in the same order they were
    // written.
    ASSERT_EQ(rows.RecordCount(), int(live.size()));
    rows.First();
    int kitchenOnlyHidden = 0;
    for (const SimulatorEvent &e : live) {
        SCOPED_TRACE(tills.Describe(e).toStdString());
        ASSERT_FALSE(rows.Eof());
        EXPECT_EQ(rows.FieldByName(u"invoicenum").AsInteger(), e.invoiceNum);
        EXPECT_EQ(rows.FieldByName(u"ordernum").AsInteger(), e.orderNum);
        EXPECT_EQ(rows.FieldByName(u"TillID").AsInteger(), e.tillID);
        EXPECT_NE(rows.FieldByName(u"prepared").AsString(), QStringLiteral("1"));
        // The row is saved here and restored before Next, so the walk resumes at the following
        // invoice after the line-item calls.
        const int row = rows.Position();

        // The kitchen's lines, in till order, each modifier still after its product.
        QStringList expected;
        for (const demo::OrderLine &l : e.order.lines)
            if (kitchen.contains(l.item.code.toUpper()))
                expected << l.item.description;
        // GetLineitems returns how many lines the kitchen sees. Those lines must be the kitchen
        // items of the order, in till order.
        EXPECT_EQ(manager.GetLineitems(e.invoiceNum, 0), int(expected.size()));
        QStringList got;
        platform::SqlQuery &items = manager.LineitemQuery();
        for (items.First(); !items.Eof(); items.Next())
            got << items.FieldByName(u"ItemDesc").AsString();
        EXPECT_EQ(got, expected);

        // An order for another station alone has nothing the kitchen printer makes, so the
        // kitchen's printer filter hides it.
        if (e.order.onlyStation > 0) {
            ++kitchenOnlyHidden;
            for (const demo::OrderLine &l : e.order.lines)
                EXPECT_FALSE(onKitchenPrinter.contains(l.item.code.toUpper()))
                    << l.item.code.toStdString();
        }
        rows.MoveTo(row);
        rows.Next();
    }
    EXPECT_GT(kitchenOnlyHidden, 0);

    // The till filter finds each till's orders through the shift the till opened.
    ASSERT_TRUE(manager.GetInvoices(true, manager.TillFilter({QStringLiteral("2")})));
    std::vector<int> tillTwo, expectedTillTwo;
    for (rows.First(); !rows.Eof(); rows.Next())
        tillTwo.push_back(rows.FieldByName(u"invoicenum").AsInteger());
    for (const SimulatorEvent &e : live)
        if (e.tillID == 2)
            expectedTillTwo.push_back(e.invoiceNum);
    EXPECT_EQ(tillTwo, expectedTillTwo);

    // GetOverrungInvoices fills the same invoice query, so `rows` now holds the overrung list,
    // which must equal the voided set.
    ASSERT_TRUE(manager.GetOverrungInvoices());
    std::set<int> overrung;
    for (rows.First(); !rows.Eof(); rows.Next())
        overrung.insert(rows.FieldByName(u"invoicenum").AsInteger());
    EXPECT_EQ(overrung, voided);
}

TEST_F(TillSimulatorTest, TheSeedDecidesTheOrders)
{
    // Each event becomes text such as "kind till cashier invoice: qtyxcode/size ...". Equal texts
    // from two fresh demo databases mean equal orders.
    auto ring = [](testsupport::TestDatabase &db, quint32 seed) {
        TillSimulator tills(&db.Connection(), seed);
        tills.LoadShop();
        QStringList orders;
        for (const SimulatorEvent &e : Run(tills, 25, QDateTime::currentDateTime())) {
            QString text = QStringLiteral("%1 %2 %3 %4:")
                               .arg(int(e.kind))
                               .arg(e.tillID)
                               .arg(e.order.cashier)
                               .arg(e.invoiceNum);
            for (const demo::OrderLine &l : e.order.lines)
                text += QStringLiteral(" %1x%2/%3").arg(l.quantity).arg(l.item.code, l.item.size);
            orders << text;
        }
        return orders;
    };
    testsupport::TestDatabase other(true), third(true);
    const QStringList first = ring(Db, 42);
    // Seed 42 on another fresh database repeats the run exactly, while seed 43 must differ
    // somewhere.
    EXPECT_EQ(ring(other, 42), first);
    EXPECT_NE(ring(third, 43), first);
}

// A tick that cannot write leaves no trace, and the next one writes the same order whole.
TEST_F(TillSimulatorTest, AFailedWriteLeavesNothingAndIsRetriedAtTheNextTick)
{
    struct Case
    {
        const char *name;
        std::function<void()> block;
        std::function<void()> unblock;
        const char *error;
    };
    // A second connection to the same file that holds a transaction, and so the write lock, for
    // the first case.
    platform::SqlConnection otherProgram;
    const Case cases[] = {
        {"another program holds the write lock",
         [&] {
             Db.Exec(QStringLiteral("PRAGMA busy_timeout = 100")); // do not wait the full 5 s
             otherProgram.Open(Db.ConnectionString());
             otherProgram.BeginTransaction();
         },
         [&] {
             otherProgram.Rollback();
             otherProgram.Close();
         },
         "locked"},
        {"the database refuses a line after the invoice was written",
         [&] {
             Db.Exec(QStringLiteral("CREATE TRIGGER RefuseLines BEFORE INSERT ON LineItem "
                                    "BEGIN SELECT RAISE(ABORT, 'no lines today'); END"));
         },
         [&] { Db.Exec(QStringLiteral("DROP TRIGGER RefuseLines")); }, "no lines today"},
    };
    TillSimulator tills(&Db.Connection(), 3);
    tills.LoadShop();
    // With voids off, each tick gives exactly one event: either the write or its failure.
    tills.GetOdds().voidOrder = 0;
    int expectedInvoices = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int shifts = Db.Count(QStringLiteral("Tillpost"));
        c.block();
        const std::vector<SimulatorEvent> failed = tills.Tick(Now);
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].kind, SimulatorEvent::WriteFailed);
        EXPECT_TRUE(failed[0].error.contains(QLatin1String(c.error)))
            << failed[0].error.toStdString();
        // Nothing from the failed attempt remains: no invoice, no lines above the last good
        // invoice number, no new shift, and no open transaction.
        EXPECT_EQ(Db.Count(QStringLiteral("Invoices")), expectedInvoices);
        // This relies on invoice numbers following the invoice count, so any number above it
        // belongs to the failed attempt.
        EXPECT_EQ(Db.Count(QStringLiteral("LineItem"),
                           QStringLiteral("InvoiceNum > %1").arg(expectedInvoices)),
                  0);
        EXPECT_EQ(Db.Count(QStringLiteral("Tillpost")), shifts);
        EXPECT_FALSE(Db.Connection().InTransaction());
        c.unblock();

        const std::vector<SimulatorEvent> retried = tills.Tick(Now);
        ASSERT_EQ(retried.size(), 1u);
        ASSERT_EQ(retried[0].kind, SimulatorEvent::OrderWritten) << retried[0].error.toStdString();
        ++expectedInvoices;
        EXPECT_EQ(Db.Count(QStringLiteral("Invoices")), expectedInvoices);
        // The retry writes the same till's order again, line for line by recipe, and stores all of
        // its lines.
        EXPECT_EQ(retried[0].tillID, failed[0].tillID);
        ASSERT_EQ(retried[0].order.lines.size(), failed[0].order.lines.size());
        for (size_t i = 0; i < failed[0].order.lines.size(); ++i)
            EXPECT_EQ(retried[0].order.lines[i].item.recipe, failed[0].order.lines[i].item.recipe);
        EXPECT_EQ(Lines(retried[0].invoiceNum).size(), failed[0].order.lines.size());
    }
}

// A till opens a shift for the day when its last one is from an earlier day; otherwise the
// monitor's till filter (shifts since yesterday) would lose its orders.
TEST_F(TillSimulatorTest, EachDayOpensANewShiftPerTill)
{
    // Every existing shift is pushed back to an earlier day, so each till that writes must open a
    // new one.
    Db.Exec(QStringLiteral("UPDATE Tillpost SET [Date] = '2020-01-01 06:00:00.000'"));
    TillSimulator tills(&Db.Connection(), 8);
    tills.LoadShop();
    tills.GetOdds().voidOrder = 0;
    const auto events = Run(tills, 12, Now);
    std::set<int> tillsUsed;
    for (const SimulatorEvent &e : OfKind(events, SimulatorEvent::OrderWritten))
        tillsUsed.insert(e.tillID);
    const int used = int(tillsUsed.size());
    ASSERT_GT(used, 1);
    // Each till used adds one shift. Its old shift stops being active, so exactly three stay
    // active, and 3 - used of those are old ones. For example, with two tills used there are five
    // shifts, three active, one of them old.
    EXPECT_EQ(Db.Count(QStringLiteral("Tillpost")), 3 + used);
    EXPECT_EQ(Db.Count(QStringLiteral("Tillpost"), QStringLiteral("TILLISACTIVE <> 0")), 3);
    EXPECT_EQ(Db.Count(QStringLiteral("Tillpost"),
                       QStringLiteral("TILLISACTIVE <> 0 AND [Date] < '2021-01-01'")),
              3 - used);
    // No invoice is written on an old shift.
    EXPECT_EQ(
        Db.Count(QStringLiteral("Invoices JOIN Tillpost ON Tillpost.ShiftNum = Invoices.ShiftNum"),
                 QStringLiteral("Tillpost.[Date] < '2021-01-01'")),
        0);
}

} // namespace

namespace {

// A demo run with --backdate starts with orders old enough to be late and very late under
// the demo's 10- and 20-minute thresholds; the rest, and every order without it, are new.
// Orders changed at the till: a line added for the kitchen or the last one taken off, only
// to an order written earlier and still live, never leaving an order without lines; the
// orders themselves are those of the seed whatever the changes.
TEST_F(TillSimulatorTest, OrdersAreChangedAfterTheyWereWrittenAndTheSeedStillDecidesThem)
{
    testsupport::TestDatabase other {true};
    // The same seed 9 run with no amendments gives the line count of each order as first written.
    TillSimulator plain(&other.Connection(), 9);
    plain.LoadShop();
    plain.GetOdds().voidOrder = 0;
    std::vector<int> sizes;
    for (int tick = 1; tick <= 30; ++tick) {
        for (const SimulatorEvent &e : plain.Tick(Now))
            sizes.push_back(int(e.order.lines.size()));
    }

    TillSimulator tills(&Db.Connection(), 9);
    tills.LoadShop();
    // With amendOrder at 100, every tick that can amend an order does so. The written orders must
    // still match the plain run one for one.
    tills.GetOdds().amendOrder = 100;
    tills.GetOdds().voidOrder = 0;
    std::map<int, std::pair<int, int>> written; // invoice -> lines written, tick
    std::map<int, int> expected; // invoice -> lines now
    int orders = 0;
    for (int tick = 1; tick <= 30; ++tick) {
        for (const SimulatorEvent &e : tills.Tick(Now)) {
            switch (e.kind) {
            case SimulatorEvent::OrderWritten:
                EXPECT_EQ(int(e.order.lines.size()), sizes[std::size_t(orders++)]);
                written[e.invoiceNum] = {int(e.order.lines.size()), tick};
                expected[e.invoiceNum] = int(e.order.lines.size());
                break;
            case SimulatorEvent::LineAdded:
            case SimulatorEvent::LineRemoved:
                ASSERT_TRUE(written.count(e.invoiceNum)) << e.invoiceNum;
                // A line is added or removed only on an invoice written at least two ticks before.
                EXPECT_GE(tick - written[e.invoiceNum].second, 2);
                expected[e.invoiceNum] += e.kind == SimulatorEvent::LineAdded ? 1 : -1;
                EXPECT_FALSE(tills.Describe(e).isEmpty());
                break;
            default:
                // Voids are off and no failure is expected, so any other event kind fails the
                // test.
                ADD_FAILURE() << tills.Describe(e).toStdString();
            }
        }
    }
    int added = 0;
    int removed = 0;
    for (const auto &[invoiceNum, lines] : expected) {
        // Each amended invoice holds the line count tracked from its events and never drops below
        // one line. At least one invoice must have grown and at least one must have shrunk.
        EXPECT_EQ(int(Lines(invoiceNum).size()), lines) << invoiceNum;
        EXPECT_GE(lines, 1);
        added += lines > written[invoiceNum].first ? 1 : 0;
        removed += lines < written[invoiceNum].first ? 1 : 0;
    }
    EXPECT_GT(added, 0);
    EXPECT_GT(removed, 0);
}

TEST(DemoOrderTime, OnlyTheFirstOrdersOfABackdatedRunAreOld)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
    struct Case
    {
        const char *name;
        int written;
        bool backdate;
        int minutesAgo;
    };
    const Case cases[] = {
        {"first: very late", 0, true, 25}, {"second: very late", 1, true, 21},
        {"third: late", 2, true, 15},      {"fourth: late", 3, true, 11},
        {"fifth: new", 4, true, 0},        {"first without backdate", 0, false, 0},
    };
    // With backdate, the first four orders are 25, 21, 15 and 11 minutes old, and from the fifth
    // on they are new. Without backdate, even the first order is new.
    for (const Case &c : cases)
        EXPECT_EQ(demo::DemoOrderTime(c.written, now, c.backdate).secsTo(now), 60 * c.minutesAgo)
            << c.name;
}

} // namespace
