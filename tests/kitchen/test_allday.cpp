// The all-day count over the held orders: what is summed, under which text, in which order.

#include "kitchen/clsAllDay.h"
#include "kitchen/clsDisplayInvoices.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print an all-day line as "quantity [size] description" when an EXPECT_EQ fails.
void PrintTo(const TAllDayLine &line, std::ostream *os)
{
    *os << line.Quantity << " [" << line.Size.toStdString() << "] " << line.ItemDesc.toStdString();
}

namespace {

// A line as written in a case; Build parses it into a line item.
struct Line
{
    const char *quantity; // a number, or text that does not read as one; "~2": taken away
    const char *size;
    const char *desc;
};

// A held order; the prepared and overrung flags decide whether its lines are counted.
struct Order
{
    bool prepared;
    bool overrung;
    std::vector<Line> lines;
};

// One expected all-day line, given in the order CountAllDay must return.
struct Total
{
    double quantity;
    const char *size;
    const char *desc;
};

struct Case
{
    const char *name;
    std::vector<Order> orders;
    std::vector<Total> expected;
};

// Numbers the orders 101, 102 and so on. A leading '~' marks the line removed and is stripped
// before parsing; text that still does not parse is stored as QuantityText, the '~' included.
void Build(TDisplayInvoices &orders, const std::vector<Order> &given)
{
    int number = 100;
    for (const Order &o : given) {
        TDisplayInvoice *order = orders.NewItem();
        order->SetInvoiceNum(++number);
        order->SetPrepared(o.prepared);
        order->SetOverrung(o.overrung);
        for (const Line &l : o.lines) {
            TLineitemItem *item = order->Lineitems()->Add();
            QString quantity = QString::fromLatin1(l.quantity);
            if (quantity.startsWith(QLatin1Char('~'))) {
                item->SetRemoved(true);
                quantity.remove(0, 1);
            }
            bool ok = false;
            const double q = quantity.toDouble(&ok);
            if (ok)
                item->SetQuantity(q);
            else
                item->SetQuantityText(QString::fromLatin1(l.quantity));
            item->SetSize(QString::fromLatin1(l.size));
            item->SetItemDesc(QString::fromLatin1(l.desc));
        }
    }
}

TEST(AllDay, TotalsOfTheWaitingOrders)
{
    // Worked totals: BURGER 2 + 3 = 5; CAKE 1 + (-1) = 0 is left out; the sort puts ALE before
    // ZITI, and for ALE the empty size before SMALL.
    const Case cases[] = {
        {"nothing held", {}, {}},
        {"quantities above one are summed across orders",
         {{false, false, {{"2", "", "BURGER"}, {"1", "", "FRIES"}}},
          {false, false, {{"3", "", "BURGER"}}}},
         {{5, "", "BURGER"}, {1, "", "FRIES"}}},
        {"each size is an item of its own",
         {{false, false, {{"1", "LARGE", "PIZZA"}, {"2", "SMALL", "PIZZA"}}},
          {false, false, {{"1", "LARGE", "PIZZA"}}}},
         {{2, "LARGE", "PIZZA"}, {2, "SMALL", "PIZZA"}}},
        {"modifiers count under their own text, apart from their item",
         {{false, false, {{"1", "", "BURGER"}, {"1", "", "NO ONIONS"}}},
          {false, false, {{"2", "", "BURGER"}, {"2", "", "NO ONIONS"}, {"1", "", "EXTRA CHEESE"}}}},
         {{3, "", "BURGER"}, {3, "", "NO ONIONS"}, {1, "", "EXTRA CHEESE"}}},
        {"prepared and overrung orders are not counted",
         {{false, false, {{"1", "", "SOUP"}}},
          {true, false, {{"4", "", "SOUP"}}},
          {false, true, {{"6", "", "SOUP"}, {"1", "", "SALAD"}}}},
         {{1, "", "SOUP"}}},
        {"blanks around a text do not split an item",
         {{false, false, {{"1", "LARGE ", "PIZZA"}, {"1", "LARGE", " PIZZA"}}}},
         {{2, "LARGE", "PIZZA"}}},
        {"an unreadable quantity adds nothing; a total of nothing is left out",
         {{false, false, {{"abc", "", "TEA"}, {"1", "", "COFFEE"}, {"1", "", "CAKE"}}},
          {false, false, {{"-1", "", "CAKE"}}}},
         {{1, "", "COFFEE"}}},
        {"lines taken away at the till are not counted",
         {{false, false, {{"2", "", "BURGER"}, {"~1", "", "BURGER"}, {"~1", "", "FRIES"}}}},
         {{2, "", "BURGER"}}},
        {"equal totals by description, then size",
         {{false, false, {{"1", "", "ZITI"}, {"1", "SMALL", "ALE"}, {"1", "", "ALE"}}}},
         {{1, "", "ALE"}, {1, "SMALL", "ALE"}, {1, "", "ZITI"}}},
    };
    for (const Case &c : cases) {
        TDisplayInvoices orders;
        Build(orders, c.orders);
        std::vector<TAllDayLine> expected;
        for (const Total &t : c.expected)
            expected.push_back(
                {QString::fromLatin1(t.desc), QString::fromLatin1(t.size), t.quantity});
        // Compared as a whole vector, so both the totals and their order must match.
        EXPECT_EQ(CountAllDay(orders), expected) << c.name;
    }
}

TEST(AllDay, TextAsTheOrderLinesShowIt)
{
    // Quantity, two spaces, then size and description; an empty size leaves no gap, and 1.5 keeps
    // its fraction.
    EXPECT_EQ(AllDayText({"PIZZA", "LARGE", 12}), "12  LARGE PIZZA");
    EXPECT_EQ(AllDayText({"FRIES", "", 1.5}), "1.5  FRIES");
}

} // namespace
