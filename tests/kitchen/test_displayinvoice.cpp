/*
 * Checks how a kitchen order becomes text on a grid of columns and rows. BuildLines produces a
 * header, a status line and one line per item. Draw places them from a start cell, running on into
 * the next column under a continuation row, and collapses, expands or queues the order depending
 * on where it starts. TDisplayInvoices holds the orders and their shared settings: auto-expand,
 * highlighter, blink phase and text width. TOrderManager lays several orders out one after
 * another. Each picture has one string per column and one character per row.
 */
#include "KitchenTestUtil.h"

#include <gtest/gtest.h>

using namespace kitchentest;

namespace {

using Picture_t = std::vector<std::string>;

TEST(DisplayInvoiceLines, HeaderStatusAndItemLines)
{
    const QDateTime now = QDateTime::currentDateTime();
    struct Case
    {
        const char *Name;
        int Till, InvoiceNum, OrderNum;
        TDisplayNumber Number;
        int MinutesAgo;
        QString Header;
    };
    // Invoice 106550 is right-aligned in 8 characters and 68 minutes show as 01:08, giving "5 :
    // 106550 :   01:08". The order number 12 is not padded. 123456789 keeps its first 8 digits. A
    // till of 0 is printed as 0.
    const Case cases[] = {
        {"invoice number padded to 8", 5, 106550, 12, dnInvoiceNum, 68,
         QStringLiteral("5 :   106550 :   01:08 *************")},
        {"order number not padded", 5, 106550, 12, dnOrderNum, 68,
         QStringLiteral("5 : 12 :   01:08 *************")},
        {"a longer invoice number is cut at the right", 12, 123456789, 1, dnInvoiceNum, 0,
         QStringLiteral("12 : 12345678 :   00:00 *************")},
        {"no till", 0, 7, 7, dnInvoiceNum, 3,
         QStringLiteral("0 :        7 :   00:03 *************")},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.Name);
        TDisplayInvoice order;
        order.SetInvoiceNum(tc.InvoiceNum);
        order.SetOrderNum(tc.OrderNum);
        order.SetTillID(tc.Till);
        order.SetDisplayNumber(tc.Number);
        // The age runs from the date to the now passed to BuildLines, so fixed offsets give fixed
        // text.
        order.SetDate(now.addSecs(-60 * tc.MinutesAgo));
        QStringList lines;
        order.BuildLines(lines, now);
        // With no line items, only a header and a status line are built.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], tc.Header);
    }
}

TEST(DisplayInvoiceLines, StatusLine)
{
    struct Case
    {
        const char *Name;
        bool Prepared, Overrung;
        QString EmpNum, Expected;
    };
    // An employee number turns "STATUS: WAITING" into "WAITING FOR 17" and "STATUS: PREPARED" into
    // "PREPARED BY 17". Overrung wins over both, with or without a number.
    const Case cases[] = {
        {"waiting", false, false, {}, QStringLiteral("STATUS: WAITING")},
        {"waiting with maker", false, false, QStringLiteral("17"),
         QStringLiteral("WAITING FOR 17")},
        {"prepared", true, false, {}, QStringLiteral("STATUS: PREPARED")},
        {"prepared with maker", true, false, QStringLiteral("17"),
         QStringLiteral("PREPARED BY 17")},
        {"overrung waiting with maker", false, true, QStringLiteral("17"),
         QStringLiteral("STATUS: OVERRUNG")},
        {"overrung prepared", true, true, {}, QStringLiteral("STATUS: OVERRUNG")},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.Name);
        TDisplayInvoice order;
        order.SetPrepared(tc.Prepared);
        order.SetOverrung(tc.Overrung);
        order.SetEmpNum(tc.EmpNum);
        QStringList lines;
        order.BuildLines(lines);
        // value(1) yields an empty string, rather than failing, if no status line was built.
        EXPECT_EQ(lines.value(1), tc.Expected);
    }
}

TEST(DisplayInvoiceLines, ItemLines)
{
    struct Case
    {
        const char *Name;
        double Quantity;
        QString Size, Desc;
        bool DisplaySize;
        QString Expected;
    };
    // An item line is quantity, size and description joined by single blanks. A hidden size drops
    // the size and its blank; an empty size leaves both blanks. 1.5 keeps its fraction, and quotes
    // and non-Latin text pass through unchanged.
    const Case cases[] = {
        {"with size", 2, QStringLiteral("LARGE"), QStringLiteral("Pizza"), true,
         QStringLiteral("2 LARGE Pizza")},
        {"size hidden", 2, QStringLiteral("LARGE"), QStringLiteral("Pizza"), false,
         QStringLiteral("2 Pizza")},
        {"empty size leaves two spaces",
         3,
         {},
         QStringLiteral("Chips"),
         true,
         QStringLiteral("3  Chips")},
        {"fraction", 1.5, QStringLiteral("SMALL"), QStringLiteral("Rice"), true,
         QStringLiteral("1.5 SMALL Rice")},
        {"quotes and accents kept", 1, QStringLiteral("12\""),
         QStringLiteral("Crème brûlée 'Spezial' – 辛い"), true,
         QStringLiteral("1 12\" Crème brûlée 'Spezial' – 辛い")},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.Name);
        TDisplayInvoice order;
        order.SetDisplaySize(tc.DisplaySize);
        TLineitemItem *item = order.Lineitems()->Add();
        item->SetQuantity(tc.Quantity);
        item->SetSize(tc.Size);
        item->SetItemDesc(tc.Desc);
        QStringList lines;
        order.BuildLines(lines);
        // Header, status and the one item.
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[2], tc.Expected);
        // Rows agrees with the number of lines built.
        EXPECT_EQ(order.Rows(), 3);
    }
}

// One order drawn alone into an empty grid.
struct DrawCase
{
    const char *Name;
    int Cols, Rows;
    TGridCoord Start;
    int Items;
    bool Expanded, AutoExpand;
    // Upper case marks a header cell, lower case the order's other rows, and '.' an empty cell.
    Picture_t Expected;
    // Whether Draw returned true, whether the order ended queued, and whether it ended expanded.
    bool Drawn, Queued, ExpandedAfter;
    TGridCoord End; // when drawn
};

class DisplayInvoiceDraw : public ::testing::TestWithParam<DrawCase>
{
};

TEST_P(DisplayInvoiceDraw, WritesTheBlockWhereTheRulesSay)
{
    const DrawCase &tc = GetParam();
    TStringAlignGrid grid(tc.Cols, tc.Rows);
    TDisplayInvoices orders;
    TDisplayInvoice *order = orders.NewItem();
    Fill(*order, 1, tc.Items);
    order->SetDisplaySize(true);
    order->SetStringGrid(&grid);
    order->SetAutoExpand(tc.AutoExpand);
    order->SetExpanded(tc.Expanded);
    order->SetPosition(tc.Start);

    // Draw's argument is the highlighted number; 0 matches no order here.
    EXPECT_EQ(order->Draw(0), tc.Drawn);
    EXPECT_EQ(Picture(grid, orders), tc.Expected);
    EXPECT_EQ(order->Queued(), tc.Queued);
    EXPECT_EQ(order->Expanded(), tc.ExpandedAfter);
    if (tc.Drawn) {
        // End is the cell after the last one drawn, except in the last column, where it stops at
        // the last cell.
        EXPECT_EQ(order->EndPosition(), tc.End);
    } else {
        EXPECT_EQ(order->EndPosition(), TGridCoord {}); // untouched
    }
}

// From row 6, an expanded order with 2 items needs rows 6 to 9 and ends at {1, 0}. In the last
// column the same order is drawn collapsed unless auto-expand is on; then rows that do not fit are
// written over the last cell and End stays {1, 9}. A start at {0, 0} always expands. A collapsed
// start in the last column's bottom row queues, even in a one-cell grid. An order without items is
// never drawn.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayInvoiceDraw,
    ::testing::Values(
        DrawCase {"CollapsedAtRow8FitsInItsColumn",
                  2,
                  10,
                  {0, 8},
                  2,
                  false,
                  false,
                  {"........A.", ".........."},
                  true,
                  false,
                  false,
                  {0, 9}},
        DrawCase {"CollapsedAtBottomRowRunsOnToNextColumn",
                  2,
                  10,
                  {0, 9},
                  2,
                  false,
                  false,
                  {".........A", ".........."},
                  true,
                  false,
                  false,
                  {1, 0}},
        DrawCase {"ExpandedFourLinesRunOnFromRow6",
                  2,
                  10,
                  {0, 6},
                  2,
                  true,
                  false,
                  {"......Aaaa", ".........."},
                  true,
                  false,
                  true,
                  {1, 0}},
        DrawCase {"ExpandedInLastColumnIsCollapsed",
                  2,
                  10,
                  {1, 6},
                  2,
                  true,
                  false,
                  {"..........", "......A..."},
                  true,
                  false,
                  false,
                  {1, 7}},
        DrawCase {"AutoExpandInLastColumnExpandsAgain",
                  2,
                  10,
                  {1, 6},
                  2,
                  true,
                  true,
                  {"..........", "......Aaaa"},
                  true,
                  false,
                  true,
                  {1, 9}},
        DrawCase {"LinesBeyondTheLastCellOverwriteIt",
                  2,
                  10,
                  {1, 6},
                  4,
                  true,
                  true,
                  {"..........", "......Aaaa"},
                  true,
                  false,
                  true,
                  {1, 9}},
        DrawCase {"CollapsedInBottomRowOfLastColumnIsQueued",
                  2,
                  10,
                  {1, 9},
                  2,
                  false,
                  false,
                  {"..........", ".........."},
                  false,
                  true,
                  false,
                  {}},
        DrawCase {"FirstCellIsAlwaysExpanded",
                  2,
                  10,
                  {0, 0},
                  3,
                  false,
                  false,
                  {"Aaaaa.....", ".........."},
                  true,
                  false,
                  true,
                  {0, 5}},
        DrawCase {"NoLineItemsIsNeverDrawn",
                  2,
                  10,
                  {0, 0},
                  0,
                  true,
                  true,
                  {"..........", ".........."},
                  false,
                  false,
                  true,
                  {}},
        DrawCase {"TwoHundredItemsFillTheGrid",
                  3,
                  10,
                  {0, 0},
                  200,
                  false,
                  false,
                  {"Aaaaaaaaaa", "aaaaaaaaaa", "aaaaaaaaaa"},
                  true,
                  false,
                  true,
                  {2, 9}},
        DrawCase {"LongOrderAtTopOfLastColumnKeepsItsHeader",
                  2,
                  10,
                  {1, 0},
                  12,
                  true,
                  true,
                  {"..........", "Aaaaaaaaaa"},
                  true,
                  false,
                  true,
                  {1, 9}},
        DrawCase {
            "OneCellGridHasNoRoom", 1, 1, {0, 0}, 2, false, false, {"."}, false, true, false, {}},
        DrawCase {"OneRowRunsAcrossTheColumns",
                  3,
                  1,
                  {0, 0},
                  3,
                  false,
                  false,
                  {"A", "a", "a"},
                  true,
                  false,
                  true,
                  {2, 0}}),
    [](const ::testing::TestParamInfo<DrawCase> &c) { return std::string(c.param.Name); });

// Each line beyond the grid overwrites row 9 in turn, so the status and item 1 stay in rows 7 and
// 8 while row 9 ends with item 200.
TEST(DisplayInvoiceDrawing, TheLastCellKeepsTheLastLine)
{
    TStringAlignGrid grid(2, 10);
    TDisplayInvoices orders;
    TDisplayInvoice *order = orders.NewItem();
    Fill(*order, 1, 200);
    order->SetDisplaySize(true);
    order->SetStringGrid(&grid);
    order->SetAutoExpand(true);
    order->SetPosition({1, 6});
    ASSERT_TRUE(order->Draw(0));
    EXPECT_EQ(grid.Cells(1, 7), QStringLiteral("STATUS: WAITING"));
    EXPECT_EQ(grid.Cells(1, 8), ItemLine(1));
    EXPECT_EQ(grid.Cells(1, 9), ItemLine(200));
}

// Fits says whether the order can be placed from its position, and in every case shown it writes
// spare. The 1234 seed shows that spare is overwritten.
TEST(DisplayInvoiceDrawing, FitReportsTheSpareRoom)
{
    TStringAlignGrid grid(2, 10);
    TDisplayInvoice order;
    Fill(order, 1, 2);
    order.SetStringGrid(&grid);
    struct Case
    {
        const char *Name;
        TGridCoord Start;
        bool Expanded;
        bool Fits;
        int Spare;
    };
    const Case cases[] = {
        {"in its column: rows left", {0, 8}, false, true, 9},
        {"expanded in its column", {0, 2}, true, true, 6},
        {"runs on", {0, 9}, false, true, -1},
        {"last column, collapsed by the test", {1, 7}, true, true, 4},
        {"bottom of last column", {1, 9}, false, false, 1},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.Name);
        order.SetPosition(tc.Start);
        order.SetExpanded(tc.Expanded);
        int spare = 1234;
        EXPECT_EQ(order.Fits(spare), tc.Fits);
        EXPECT_EQ(spare, tc.Spare);
    }
}

// Redrawing in place finds the order itself in its start cell: its column counts as full.
TEST(DisplayInvoiceDrawing, RedrawInPlaceOfABlockThatRanOn)
{
    TStringAlignGrid grid(2, 10);
    TDisplayInvoices orders;
    TDisplayInvoice *order = orders.NewItem();
    Fill(*order, 1, 2);
    order->SetStringGrid(&grid);
    order->SetExpanded(true);
    order->SetPosition({0, 6});
    // The first draw runs on from row 6 into column 1, so the order now occupies its own start
    // cell.
    ASSERT_TRUE(order->Draw(0));

    // Expanded: collapsed to its header; the lines drawn before stay until the next layout.
    EXPECT_TRUE(order->Draw(0));
    EXPECT_FALSE(order->Expanded());
    EXPECT_FALSE(order->Queued());
    // After the collapse the order ends below its header, at row 7, and row 7 still shows the old
    // status line.
    EXPECT_EQ(order->EndPosition(), (TGridCoord {0, 7}));
    EXPECT_EQ(grid.Cells(0, 7), QStringLiteral("STATUS: WAITING"));

    // Collapsed and starting in the bottom row: reported queued, the cell keeps its text.
    TDisplayInvoice *bottom = orders.NewItem();
    Fill(*bottom, 2, 2);
    bottom->SetStringGrid(&grid);
    bottom->SetPosition({0, 9});
    // The first draw at {0, 9} succeeds because the cell is free. The redraw then finds this same
    // order there, counts the column as full and queues.
    ASSERT_TRUE(bottom->Draw(0));
    const QString header = grid.Cells(0, 9);
    EXPECT_FALSE(bottom->Draw(0));
    EXPECT_TRUE(bottom->Queued());
    // A queued order leaves the grid as it was.
    EXPECT_EQ(grid.Cells(0, 9), header);

    // Another order in the start cell does not count as this one.
    TDisplayInvoice *other = orders.NewItem();
    Fill(*other, 3, 2);
    other->SetStringGrid(&grid);
    other->SetPosition({0, 9});
    // other is not yet in its start cell, so it is drawn as a fresh collapsed order over B's
    // header and ends at {1, 0}.
    EXPECT_TRUE(other->Draw(0));
    EXPECT_EQ(other->EndPosition(), (TGridCoord {1, 0}));
    EXPECT_EQ(Picture(grid, orders), (Picture_t {"......AaaC", ".........."}));
}

// What a cook sees of one expanded order: header in reverse, status line and item lines
// in the text colour on the background.
TEST(DisplayInvoiceColours, CellsFollowTheOrdersState)
{
    struct Case
    {
        const char *Name;
        bool Prepared, Selected;
        int Highlight;
        QString EmpNum;
        bool Overrung;
        TColor Text, Back;
    };
    // Selection, or a highlight equal to the order's number (1), makes the background the select
    // colour. An employee number makes it the employee colour, and with selection too the text and
    // employee colours swap. Prepared orders use the prepared colours and ignore the highlight.
    // Overrung changes only the header.
    const Case cases[] = {
        {"waiting", false, false, 0, {}, false, kText, kBack},
        {"waiting selected", false, true, 0, {}, false, kText, kSelect},
        {"waiting highlighted by number", false, false, 1, {}, false, kText, kSelect},
        {"waiting, other number highlighted", false, false, 2, {}, false, kText, kBack},
        {"waiting with maker", false, false, 0, QStringLiteral("9"), false, kText, kEmp},
        {"waiting with maker selected", false, true, 0, QStringLiteral("9"), false, kEmp, kText},
        {"prepared", true, false, 0, {}, false, kCText, kCBack},
        {"prepared selected", true, true, 0, {}, false, kCText, kCSelect},
        {"prepared ignores the highlight", true, false, 1, {}, false, kCText, kCBack},
        {"overrung", false, false, 0, {}, true, kText, kBack},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.Name);
        TStringAlignGrid grid(1, 10);
        TDisplayInvoices orders;
        TDisplayInvoice *order = orders.NewItem();
        Fill(*order, 1, 1, tc.Prepared);
        order->SetStringGrid(&grid);
        order->SetSelected(tc.Selected);
        order->SetEmpNum(tc.EmpNum);
        order->SetEmpColour(kEmp);
        order->SetOverrung(tc.Overrung);
        ASSERT_TRUE(order->Draw(tc.Highlight));

        // Overrung paints the header's field red and leaves every other colour as it was.
        const TColor headerText = tc.Overrung ? clRed : tc.Text;
        // Header: text colour as the field, background colour as the text.
        EXPECT_EQ(grid.CellColor(0, 0), headerText);
        EXPECT_EQ(grid.CellFont(0, 0).Color, tc.Back);
        EXPECT_TRUE(grid.CellFont(0, 0).Bold);
        // Status line: the header's colours the right way round.
        EXPECT_EQ(grid.CellColor(0, 1), tc.Back);
        EXPECT_EQ(grid.CellFont(0, 1).Color, headerText);
        // Item line.
        EXPECT_EQ(grid.CellColor(0, 2), tc.Back);
        EXPECT_EQ(grid.CellFont(0, 2).Color, tc.Text);
        EXPECT_TRUE(grid.CellFont(0, 2).Bold);
        EXPECT_EQ(grid.CellFont(0, 2).Size, kFontSize);
        EXPECT_EQ(grid.CellFont(0, 0).Size, kFontSize);
        // Below the order the grid is untouched.
        EXPECT_EQ(grid.CellColor(0, 3), clWindow);
    }
}

TEST(DisplayInvoiceColours, NewOrderDefaults)
{
    TDisplayInvoice order;
    EXPECT_EQ(order.SelectColour(), clBlue);
    EXPECT_EQ(order.FontSize(), 10);
    for (const TCellColors *colors : {&order.HeaderColors(), &order.ItemColors()}) {
        EXPECT_EQ(colors->Font.Color, clYellow);
        EXPECT_TRUE(colors->Font.Bold);
        EXPECT_EQ(colors->Colour, clBlack);
        EXPECT_TRUE(colors->Font.Name.isEmpty()); // the platform's default face
    }
    // A new order starts unselected, collapsed, not queued and without auto-expand.
    EXPECT_FALSE(order.Selected() || order.Expanded() || order.Queued() || order.AutoExpand());
}

// SetAutoExpand on the collection reaches orders created before the call as well as after it.
TEST(DisplayInvoices, AutoExpandReachesEveryOrder)
{
    TDisplayInvoices orders;
    TDisplayInvoice *before = orders.NewItem();
    orders.SetAutoExpand(true);
    TDisplayInvoice *after = orders.NewItem();
    EXPECT_TRUE(before->AutoExpand());
    EXPECT_TRUE(after->AutoExpand());
    orders.SetAutoExpand(false);
    EXPECT_FALSE(before->AutoExpand());
    EXPECT_FALSE(after->AutoExpand());
}

// OrderInCell returns a cell's object only when it is one of this collection's orders. An
// unrelated pointer, an empty cell and a cell outside the 2x2 grid all give nullptr.
TEST(DisplayInvoices, OrderInCellOnlyNamesItsOwnOrders)
{
    TStringAlignGrid grid(2, 2);
    TDisplayInvoices orders;
    TDisplayInvoice *order = orders.NewItem();
    int stranger = 0;
    grid.SetObjects(0, 0, order);
    grid.SetObjects(1, 0, &stranger);
    EXPECT_EQ(orders.OrderInCell(grid, {0, 0}), order);
    EXPECT_EQ(orders.OrderInCell(grid, {1, 0}), nullptr);
    EXPECT_EQ(orders.OrderInCell(grid, {0, 1}), nullptr);
    EXPECT_EQ(orders.OrderInCell(grid, {5, 5}), nullptr);
}

} // namespace

namespace {

// A fixed number of characters per row, whatever the font: what a column of a monospaced
// face would hold.
TDisplayInvoices::TextFits CharsPerRow(int chars)
{
    // Ignores both text and font, so wrapping depends only on the count given.
    return [chars](const QString &, const TFont &) {
        return chars;
    };
}

// What a changed order shows the cook: the marks of its lines and its header's blink.
TEST(DisplayInvoiceMarks, AddedRemovedChangedAndHighlighted)
{
    // kNut is the colour given after the word in "NUT=#00FF00"; kMark is the highlighter's own
    // colour for words without one.
    constexpr TColor kNut = 0x00FF00;
    constexpr TColor kMark = 0x123456;
    struct Case
    {
        const char *Name;
        bool Added, Removed, Changed;
        QString Words; // highlight words; empty: off
        QString Text; // the item's cell
        bool StrikeOut;
        TColor TextColour; // the item's text
        TColor HeaderOn, HeaderOff; // the header's field in both blink phases
        bool Marker; // "!! " in the header
    };
    // Added lines start with "ADDED ". Removed lines keep their text, struck through. A changed
    // order's header field is aqua in the on phase and the text colour in the off phase. A
    // matching word colours its line with the word's own colour or kMark, whatever its case ("NUT"
    // matches "Nut"; "ALAD", part of "salad", does not). It also puts " !! " in the header unless
    // the line is removed.
    const Case cases[] = {
        {"plain",
         false,
         false,
         false,
         {},
         QStringLiteral("1 LARGE Nut salad"),
         false,
         kText,
         kText,
         kText,
         false},
        {"added line begins with the mark",
         true,
         false,
         false,
         {},
         QStringLiteral("ADDED 1 LARGE Nut salad"),
         false,
         kText,
         kText,
         kText,
         false},
        {"removed line keeps its text, struck through",
         false,
         true,
         false,
         {},
         QStringLiteral("1 LARGE Nut salad"),
         true,
         kText,
         kText,
         kText,
         false},
        {"changed order's header blinks",
         true,
         false,
         true,
         {},
         QStringLiteral("ADDED 1 LARGE Nut salad"),
         false,
         kText,
         clAqua,
         kText,
         false},
        {"highlighted line in its word's colour", false, false, false,
         QStringLiteral("GLUTEN;NUT=#00FF00"), QStringLiteral("1 LARGE Nut salad"), false, kNut,
         kText, kText, true},
        {"highlight in the default colour", false, false, false, QStringLiteral("salad"),
         QStringLiteral("1 LARGE Nut salad"), false, kMark, kText, kText, true},
        {"added and highlighted keeps its mark", true, false, true, QStringLiteral("NUT"),
         QStringLiteral("ADDED 1 LARGE Nut salad"), false, kMark, clAqua, kText, true},
        {"removed and highlighted stays struck through, no header marker", false, true, false,
         QStringLiteral("NUT"), QStringLiteral("1 LARGE Nut salad"), true, kMark, kText, kText,
         false},
        {"no word matches", false, false, false, QStringLiteral("DONUT;ALAD"),
         QStringLiteral("1 LARGE Nut salad"), false, kText, kText, kText, false},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.Name);
        TStringAlignGrid grid(1, 10);
        TDisplayInvoices orders;
        orders.SetHighlighter(THighlighter(tc.Words, kMark));
        TDisplayInvoice *order = orders.NewItem();
        Fill(*order, 1, 1);
        TLineitemItem *item = order->Lineitems()->Items(0);
        item->SetItemDesc(QStringLiteral("Nut salad"));
        item->SetAdded(tc.Added);
        item->SetRemoved(tc.Removed);
        order->SetDisplaySize(true);
        order->SetChanged(tc.Changed);
        order->SetStringGrid(&grid);
        // The blink phase is on for the first draw, so HeaderOn is what Draw paints.
        orders.SetBlinkOn(true);
        ASSERT_TRUE(order->Draw(0));

        EXPECT_EQ(grid.Cells(0, 2), tc.Text);
        EXPECT_EQ(grid.CellFont(0, 2).StrikeOut, tc.StrikeOut);
        EXPECT_EQ(grid.CellFont(0, 2).Color, tc.TextColour);
        EXPECT_TRUE(grid.CellFont(0, 2).Bold);
        EXPECT_EQ(grid.CellColor(0, 2), kBack);
        EXPECT_FALSE(grid.CellFont(0, 1).StrikeOut) << "the status line is never struck";
        EXPECT_EQ(grid.CellColor(0, 0), tc.HeaderOn);
        const QString header = grid.Cells(0, 0);
        // The marker replaces the header's first stars: " !! **********" and " *************" are
        // both 14 characters, so the width stays 36.
        EXPECT_EQ(header.endsWith(QStringLiteral(" !! **********")), tc.Marker)
            << header.toStdString();
        EXPECT_EQ(header.size(), order->HeaderLine(order->Now()).size());
        EXPECT_EQ(header.size(), 36) << "the marker keeps the header's width";

        orders.SetBlinkOn(false);
        // RefreshAge repaints the header in the current blink phase without a full draw.
        order->RefreshAge(order->Now());
        EXPECT_EQ(grid.CellColor(0, 0), tc.HeaderOff);
    }
}

// The till removes the only highlighted line after the order was drawn: the next draw strikes
// it through and the header no longer asks for care.
TEST(DisplayInvoiceMarks, ALineRemovedLaterDropsTheHeadersMarker)
{
    TStringAlignGrid grid(1, 10);
    TDisplayInvoices orders;
    orders.SetHighlighter(THighlighter(QStringLiteral("NUT"), clFuchsia));
    TDisplayInvoice *order = orders.NewItem();
    Fill(*order, 1, 2);
    order->Lineitems()->Items(1)->SetItemDesc(QStringLiteral("Nut allergy"));
    order->SetStringGrid(&grid);
    order->SetExpanded(true);
    ASSERT_TRUE(order->Draw(0));
    // The second item, "Nut allergy", matches, so the header carries the marker.
    EXPECT_TRUE(grid.Cells(0, 0).endsWith(QStringLiteral(" !! **********")));

    order->Lineitems()->Items(1)->SetRemoved(true);
    // Drawing again after the removal strikes row 3 (the second item) through and puts the plain
    // stars back.
    ASSERT_TRUE(order->Draw(0));
    EXPECT_TRUE(grid.Cells(0, 0).endsWith(QStringLiteral(" *************")));
    EXPECT_TRUE(grid.CellFont(0, 3).StrikeOut);
    EXPECT_FALSE(grid.CellFont(0, 2).StrikeOut);
}

TEST(DisplayInvoiceWrapping, WrapLine)
{
    const TFont font;
    struct Case
    {
        const char *Name;
        QString Text;
        int Chars; // per row; 0: no width set
        QStringList Rows;
    };
    // Continuation rows start with two blanks that count toward the width. "1 Soup of the day" at
    // 10 breaks after "of" and goes on as "  the day". A word longer than a row is cut,
    // "ABCDEFGHIJKL" at 5 giving "ABCDE", "  FGH", "  IJK" and "  L". Blanks at a break are
    // dropped. A width of -1 still gives one character a row.
    const Case cases[] = {
        {"no width: one row however long",
         QString(300, QLatin1Char('x')),
         0,
         {QString(300, QLatin1Char('x'))}},
        {"fits", QStringLiteral("1 Soup"), 10, {QStringLiteral("1 Soup")}},
        {"exactly the width",
         QStringLiteral("1 Soup of day"),
         13,
         {QStringLiteral("1 Soup of day")}},
        {"broken at the last blank that fits",
         QStringLiteral("1 Soup of the day"),
         10,
         {QStringLiteral("1 Soup of"), QStringLiteral("  the day")}},
        {"a blank right at the width",
         QStringLiteral("1 Soup of the"),
         9,
         {QStringLiteral("1 Soup of"), QStringLiteral("  the")}},
        {"one long word is cut hard",
         QStringLiteral("ABCDEFGHIJKL"),
         5,
         {QStringLiteral("ABCDE"), QStringLiteral("  FGH"), QStringLiteral("  IJK"),
          QStringLiteral("  L")}},
        {"runs of blanks are not carried over",
         QStringLiteral("1 Soup     of the day"),
         8,
         {QStringLiteral("1 Soup"), QStringLiteral("  of the"), QStringLiteral("  day")}},
        {"nothing fits: one character a row",
         QStringLiteral("ABC"),
         0 - 1,
         {QStringLiteral("A"), QStringLiteral("  B"), QStringLiteral("  C")}},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.Name);
        const TDisplayInvoices::TextFits fits
            = tc.Chars == 0 ? TDisplayInvoices::TextFits() : CharsPerRow(tc.Chars);
        EXPECT_EQ(WrapLine(tc.Text, font, fits), tc.Rows);
    }
}

TEST(DisplayInvoiceWrapping, ARunawayTextIsBounded)
{
    // A megabyte without a blank, one character a row: the rows stop at the limit.
    const QString text(1 << 20, QLatin1Char('x'));
    int calls = 0;
    // calls counts the width queries, to show that the queries stop along with the rows.
    const TDisplayInvoices::TextFits fits = [&calls](const QString &, const TFont &) {
        ++calls;
        return 1;
    };
    const QStringList rows = WrapLine(text, TFont(), fits);
    // A megabyte of text still yields only kMaxRowsPerLine rows.
    EXPECT_EQ(rows.size(), kMaxRowsPerLine);
    EXPECT_LE(calls, kMaxRowsPerLine);
    EXPECT_EQ(rows.first(), QStringLiteral("x"));
}

// A 300-character modifier in a 30-character column: its line takes as many rows as it
// needs, runs on into the next column below the row naming its order, and the next order
// starts below it.
TEST(DisplayInvoiceWrapping, ALongModifierTakesTheRowsItNeeds)
{
    TStringAlignGrid grid(2, 12);
    TOrderManager manager;
    manager.SetStringGrid(&grid);
    manager.SetDisplaySize(true);
    manager.SetAutoExpand(true);
    manager.SetTextWidth(CharsPerRow(30));
    // "no onion " repeated and cut to exactly 300 characters.
    QString modifier;
    while (modifier.size() < 300)
        modifier += QStringLiteral("no onion ");
    modifier.truncate(300);

    TDisplayInvoice *first = manager.AddDisplayInvoice();
    Fill(*first, 1, 2);
    first->Lineitems()->Items(1)->SetItemDesc(modifier);
    TDisplayInvoice *second = manager.AddDisplayInvoice();
    Fill(*second, 2, 1);
    manager.DisplayFrom(-1);

    const int rows = first->Rows();
    // At least the header, the status, item 1 and ten rows of 30 for the modifier. At most 20, so
    // that the continuation row, the run-on rows and the second order's three rows fit into column
    // 1.
    ASSERT_GE(rows, 3 + 300 / 30) << "header, status, item 1, then the modifier's rows";
    ASSERT_LE(rows, 12 + 8);
    // For example, 15 rows give below = 3.
    const int below = rows - 12; // the rows that run on into the second column
    // Column 1 holds the continuation row, the run-on rows, the second order's header, status and
    // item, then empty cells. With below = 3 that is "aaaaBbb.....".
    const std::string second_column = "a" + std::string(std::size_t(below), 'a') + "Bbb"
        + std::string(std::size_t(12 - 4 - below), '.');
    EXPECT_EQ(Picture(grid, manager), (std::vector<std::string> {"Aaaaaaaaaaaa", second_column}));
    EXPECT_EQ(grid.Cells(1, 0), QStringLiteral("1 cont."));
    // The second order starts right below the run-on rows.
    EXPECT_EQ(second->Position(), (TGridCoord {1, 1 + below}));

    // Nothing is cut off: the modifier's rows, read in order, give its every word.
    QString shown;
    // Rows 3 to 11 of column 0 and rows 1 to below of column 1 hold the second item line. Read in
    // order, with blanks collapsed, they give "1 LARGE " plus the whole modifier.
    for (int r = 3; r < 12; ++r)
        shown += grid.Cells(0, r) + QLatin1Char(' ');
    for (int r = 1; r <= below; ++r)
        shown += grid.Cells(1, r) + QLatin1Char(' ');
    for (int c = 0; c < 2; ++c) {
        for (int r = 0; r < 12; ++r) {
            if (!grid.Cells(c, r).endsWith(QStringLiteral("**********"))) { // headers never wrap
                EXPECT_LE(grid.Cells(c, r).size(), 30) << c << ',' << r;
            }
        }
    }
    EXPECT_EQ(shown.simplified(), (QStringLiteral("1 LARGE ") + modifier).simplified());

    // A narrower column: more rows; no width: one row a line again.
    manager.SetTextWidth(CharsPerRow(20));
    // SetTextWidth changes Rows at once: 20 characters give more rows, and no width gives 4
    // (header, status, two items).
    EXPECT_GT(first->Rows(), rows);
    manager.SetTextWidth({});
    EXPECT_EQ(first->Rows(), 4);
}

// The rows a wrapped line takes count for the room left: an order that no longer fits waits
// ("Orders Waiting").
TEST(DisplayInvoiceWrapping, WrappedRowsCountForTheQueue)
{
    struct Case
    {
        const char *Name;
        int Chars; // per row; 0: no width set
        bool Queued;
    };
    // In a 1x10 grid, the first order's long item stays one row with no width, and the second
    // order fits below it. Wrapped at 12 characters, the item takes enough rows that the second
    // order has no room and waits.
    const Case cases[] = {{"one row a line", 0, false}, {"wrapped", 12, true}};
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.Name);
        TStringAlignGrid grid(1, 10);
        TOrderManager manager;
        manager.SetStringGrid(&grid);
        manager.SetAutoExpand(true);
        if (tc.Chars > 0)
            manager.SetTextWidth(CharsPerRow(tc.Chars));
        TDisplayInvoice *first = manager.AddDisplayInvoice();
        Fill(*first, 1, 1);
        first->Lineitems()->Items(0)->SetItemDesc(
            QStringLiteral("Burger no onion no tomato no sauce extra cheese"));
        TDisplayInvoice *second = manager.AddDisplayInvoice();
        Fill(*second, 2, 1);
        manager.DisplayFrom(-1);
        // WaitingOrdersQueued agrees with the second order's Queued.
        EXPECT_EQ(manager.WaitingOrdersQueued(), tc.Queued);
        EXPECT_EQ(second->Queued(), tc.Queued);
    }
}

// The row naming an order that runs on is drawn in its header's colours, numbered as the
// header is.
TEST(DisplayInvoiceWrapping, ContinuationRowAtTheTopOfTheNextColumn)
{
    struct Case
    {
        const char *Name;
        TDisplayNumber Number;
        bool Prepared;
        QString Text;
        TColor Field, Font;
    };
    // The continuation row uses the same number as the header, invoice or order number. A prepared
    // order uses the prepared colours.
    const Case cases[] = {
        {"invoice number", dnInvoiceNum, false, QStringLiteral("4321 cont."), kText, kBack},
        {"order number", dnOrderNum, false, QStringLiteral("21 cont."), kText, kBack},
        {"prepared", dnInvoiceNum, true, QStringLiteral("4321 cont."), kCText, kCBack},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.Name);
        TStringAlignGrid grid(2, 5);
        TDisplayInvoices orders;
        TDisplayInvoice *order = orders.NewItem();
        Fill(*order, 4321, 4, tc.Prepared);
        order->SetDisplaySize(true);
        order->SetDisplayNumber(tc.Number);
        order->SetStringGrid(&grid);
        order->SetExpanded(true);
        // From row 2 of 5, the header, status and item 1 fill rows 2 to 4. Items 2 to 4 go below
        // the continuation row in column 1, and the order ends at {1, 4}.
        order->SetPosition({0, 2});
        ASSERT_TRUE(order->Draw(0));
        EXPECT_EQ(grid.Cells(0, 4), ItemLine(1));
        EXPECT_EQ(grid.Cells(1, 0), tc.Text);
        EXPECT_EQ(grid.CellColor(1, 0), tc.Field);
        EXPECT_EQ(grid.CellFont(1, 0).Color, tc.Font);
        // The continuation cell names the order, so OrderInCell finds it there.
        EXPECT_EQ(orders.OrderInCell(grid, {1, 0}), order);
        EXPECT_EQ(grid.Cells(1, 1), ItemLine(2));
        EXPECT_EQ(grid.Cells(1, 3), ItemLine(4));
        EXPECT_EQ(order->EndPosition(), (TGridCoord {1, 4}));
    }
    // A header in the bottom row: every line of the order is in the next column, under its
    // name.
    TStringAlignGrid grid(2, 5);
    TDisplayInvoices orders;
    TDisplayInvoice *order = orders.NewItem();
    Fill(*order, 4321, 2, false);
    order->SetDisplaySize(true);
    order->SetStringGrid(&grid);
    order->SetExpanded(true);
    // With the header in row 4, column 1 begins with the continuation row, then the status in row
    // 1 and item 1 in row 2.
    order->SetPosition({0, 4});
    ASSERT_TRUE(order->Draw(0));
    EXPECT_EQ(grid.Cells(1, 0), QStringLiteral("4321 cont."));
    EXPECT_EQ(grid.Cells(1, 2), ItemLine(1));
}

} // namespace
