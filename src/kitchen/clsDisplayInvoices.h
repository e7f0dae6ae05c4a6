#pragma once

// An order as the kitchen display shows it: an invoice that writes itself, line by line,
// into consecutive cells of the order grid, in the colours of its state.
//
// The lines of an order are its header (till, number, age), its status line and one line
// per line item. A line longer than the collection's text width takes as many rows as it
// needs. The rows run down a column and continue at the top of the next one, below a row
// naming the order ("<number> cont."); the grid's last cell has no successor, so rows beyond
// it are all written into that cell.
// Which order starts where is the order list's business (clsOrderManager): it moves an
// order with SetPosition and asks it to Draw.
//
// Main thread only.

#include "kitchen/clsHighlight.h"
#include "orders/clsInvoices.h"
#include "orders/clsLateness.h"
#include "platform/StringAlignGrid.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The two views of the display. An order belongs to osPrepared when its Prepared flag is
// set, else to osWaiting.
enum TOrderStatus { osWaiting, osPrepared };

// Which number an order's header shows.
enum TDisplayNumber { dnInvoiceNum, dnOrderNum };

// The colours of one kind of line: Font carries the text colour, size and style, Colour
// the background.
class TCellColors
{
public:
    TColor Colour = clBlack;
    TFont Font; // the platform's default face
};

class TDisplayInvoice : public TInvoice
{
public:
    explicit TDisplayInvoice(TRootCollection *collection = nullptr);

    QString ClassName() const override { return QStringLiteral("TDisplayInvoice"); }

    // One row of an expanded order below its header: a line, or the part of a line that
    // runs on past the column's width (indented by two blanks).
    struct TRow
    {
        QString Text;
        int Line = 1; // 1: the status line; 2 + n: line item n
        std::optional<TColor> Highlight; // the line matches a highlight word
    };

    // The number of rows when expanded: the header, then the status line and one line per
    // line item, each taking as many rows as the collection's text width needs (one each
    // without it). The rows that name the order at the top of a later column are not counted.
    int Rows() const { return 1 + int(BodyRows().size()); }
    // The rows below the header. Built again only when a line's text, the font size, the
    // collection's text width or its highlight words change.
    const std::vector<TRow> &BodyRows() const;
    // The row at the top of a later column that the order's lines run on into: the number
    // its header shows, then " cont.".
    QString ContinuationLine() const;
    // A line item that is not removed matches a highlight word: the header says so.
    bool Highlighted() const;

    // The grid to draw into; not owned. Without a grid the order never fits.
    TStringAlignGrid *StringGrid() const { return m_stringGrid; }
    void SetStringGrid(TStringAlignGrid *grid) { m_stringGrid = grid; }

    bool DisplaySize() const { return m_displaySize; } // item lines show the size text
    void SetDisplaySize(bool value) { m_displaySize = value; }
    TDisplayNumber DisplayNumber() const { return m_displayNumber; }
    void SetDisplayNumber(TDisplayNumber value) { m_displayNumber = value; }
    bool Selected() const { return m_selected; }
    void SetSelected(bool value) { m_selected = value; }
    bool Expanded() const { return m_expanded; } // all lines drawn, else the header only
    void SetExpanded(bool value) { m_expanded = value; }
    bool Queued() const { return m_queued; } // the last Draw found no room
    bool AutoExpand() const { return m_autoExpand; } // expand whenever drawn
    void SetAutoExpand(bool value) { m_autoExpand = value; }

    // Waiting orders: text, background, selected background.
    TColor TextColour() const { return m_textColour; }
    void SetTextColour(TColor value);
    TColor BackColour() const { return m_backColour; }
    void SetBackColour(TColor value);
    TColor SelectColour() const { return m_selectColour; }
    void SetSelectColour(TColor value) { m_selectColour = value; }
    // Prepared (completed) orders: the same three.
    TColor CTextColour() const { return m_cTextColour; }
    void SetCTextColour(TColor value) { m_cTextColour = value; }
    TColor CBackColour() const { return m_cBackColour; }
    void SetCBackColour(TColor value) { m_cBackColour = value; }
    TColor CSelectColour() const { return m_cSelectColour; }
    void SetCSelectColour(TColor value) { m_cSelectColour = value; }
    // The colour of the employee who makes the order.
    TColor EmpColour() const { return m_empColour; }
    void SetEmpColour(TColor value) { m_empColour = value; }

    int FontSize() const { return m_fontSize; } // points
    void SetFontSize(int value) { m_fontSize = value; }
    // The maker's employee number; empty when nobody is assigned.
    const QString &EmpNum() const { return m_empNum; }
    void SetEmpNum(const QString &value) { m_empNum = value; }
    // Lines were added at the till since the cook last selected or expanded the order: its
    // header blinks until then. Set by the refresh, cleared by the order list.
    bool Changed() const { return m_changed; }
    void SetChanged(bool value) { m_changed = value; }

    // Several screens. Recalled: brought back to the waiting board by an undo; its header
    // says "RECALLED". Ready (the expo): every station the order needs is done; a waiting
    // order is drawn on ReadyColour. StationLines: one line per station the order needs
    // ("GRILL ✓ 04:12"), below the status line.
    bool Recalled() const { return m_recalled; }
    void SetRecalled(bool value) { m_recalled = value; }
    bool Ready() const { return m_ready; }
    void SetReady(bool value, TColor colour)
    {
        m_ready = value;
        m_readyColour = colour;
    }
    const QStringList &StationLines() const { return m_stationLines; }
    void SetStationLines(const QStringList &lines) { m_stationLines = lines; }
    // Item bumps (a station): the lines marked done (by LineItemID), drawn struck through,
    // and the line cursor (an index of Lineitems(); -1: none), drawn with "> " before it.
    bool LineBumped(int lineItemID) const;
    void SetLineBumped(int lineItemID, bool bumped);
    void SetBumpedLines(std::vector<int> lineItemIDs) { m_bumpedLines = std::move(lineItemIDs); }
    const std::vector<int> &BumpedLines() const { return m_bumpedLines; }
    int LineCursor() const { return m_lineCursor; }
    void SetLineCursor(int index) { m_lineCursor = index; }
    // The cell of the order's first line, and the cell after its last drawn line (where
    // the next order may start).
    TGridCoord Position() const { return m_position; }
    TGridCoord EndPosition() const { return m_endPosition; }

    TCellColors &HeaderColors() { return m_headerColors; } // header and status line
    const TCellColors &HeaderColors() const { return m_headerColors; }
    TCellColors &ItemColors() { return m_itemColors; }
    const TCellColors &ItemColors() const { return m_itemColors; }

    // The order's lines: header, status line, one per line item (an added one begins with
    // "ADDED "), unwrapped. The header's age is measured against now.
    void BuildLines(QStringList &lines, const QDateTime &now = QDateTime::currentDateTime()) const;
    // The header line: till, number and age ("--:--" when the date could not be read), then
    // asterisks; an order with a highlighted line shows "!! " in place of the first three.
    QString HeaderLine(const QDateTime &now) const;
    // Writes the header with the age at now into the order's first cell, when the order is
    // drawn there and the text or the header's field colour (lateness) differs; true when
    // the cell changed. No statement.
    bool RefreshAge(const QDateTime &now);
    // Selected and showing its header alone.
    bool SelectedCollapsed() const { return m_selected && !m_expanded; }
    // Waiting orders with a readable date: how late at now under the collection's
    // thresholds. Prepared orders, and orders without a date, are on time.
    TLateness Lateness(const QDateTime &now) const;
    // The field colour of the reversed header at now: red when overrung (stronger than
    // lateness), else the collection's changed colour for a Changed order in the blink's on
    // phase, else the late colour, else the text colour of the order's state. A very late
    // header shows its late colour only in the blink's on phase.
    TColor HeaderFieldColour(const QDateTime &now) const;
    // The clock of the collection the order belongs to (the machine's without one).
    QDateTime Now() const;

    // Draws the order starting at Position. highlight is an invoice number: when it is
    // this order's, a waiting order shows in the selection colours even when not Selected.
    // Returns true when lines were written; false when the order did not fit (Queued is
    // then set) or has no line items (never drawn). EndPosition is set only when lines
    // were written.
    bool Draw(int highlight);

    // Whether the order fits at Position. spare receives the room left below the block
    // when it fits in its column, -1 when it runs on into the next column, else the number
    // of lines needed. Collapses an expanded order that has no room in the last column.
    bool Fits(int &spare);

    // Moves Position to cell. Whether the order fits there is decided when it is drawn.
    void SetPosition(TGridCoord cell);

    // Sets the fonts and backgrounds of HeaderColors and ItemColors for the order's state.
    void SetColours(int highlight);

private:
    // Whether the cell holds no order or another one (compared by invoice number).
    // Objects that are not orders of this order's collection count as no order.
    bool StartCellFree(TGridCoord cell) const;
    TGridCoord NextCell(TGridCoord cell) const;
    // The status line and the item lines, unwrapped.
    void BodyLines(QStringList &lines) const;
    // The item's line without the "ADDED " mark (what highlight words are matched against).
    QString ItemText(const TLineitemItem &item) const;

    // BodyRows as last built, and what they were built from.
    struct TWrapCache
    {
        int Generation = -1; // the collection's LayoutGeneration
        int FontSize = -1;
        QStringList Lines;
        std::vector<TRow> Rows;
    };
    mutable TWrapCache m_wrap;

    TStringAlignGrid *m_stringGrid = nullptr;
    bool m_displaySize = false;
    TDisplayNumber m_displayNumber = dnInvoiceNum;
    bool m_selected = false;
    bool m_expanded = false;
    // The header text RefreshAge wrote last and the age it shows (-1: none).
    QString m_headerText;
    qint64 m_headerAge = -2;
    bool m_queued = false;
    bool m_autoExpand = false;
    TColor m_textColour = clBlack;
    TColor m_backColour = clBlack;
    TColor m_selectColour = clBlue;
    TColor m_cTextColour = clBlack;
    TColor m_cBackColour = clBlack;
    TColor m_cSelectColour = clBlack;
    TColor m_empColour = clBlack;
    int m_fontSize = 10;
    QString m_empNum;
    bool m_changed = false;
    bool m_recalled = false;
    bool m_ready = false;
    TColor m_readyColour = clGreen;
    QStringList m_stationLines;
    std::vector<int> m_bumpedLines;
    int m_lineCursor = -1;
    TGridCoord m_position;
    TGridCoord m_endPosition;
    TCellColors m_headerColors;
    TCellColors m_itemColors;
};

// A collection of display orders; owns them. Its item class must make TDisplayInvoice
// items (the default does).
class TDisplayInvoices : public TInvoices
{
public:
    explicit TDisplayInvoices(TItemClass itemClass = &CreateItemOf<TDisplayInvoice>);

    TDisplayInvoice *Items(int index) const
    {
        return static_cast<TDisplayInvoice *>(TInvoices::Items(index));
    }
    // A new order at the end, with the collection's AutoExpand.
    TDisplayInvoice *NewItem();

    bool AutoExpand() const { return m_autoExpand; }
    // Also every order held.
    void SetAutoExpand(bool value);

    // "Now" of the orders' ages: the machine's local clock unless replaced (tests pin it).
    using Clock = std::function<QDateTime()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    QDateTime Now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

    // When waiting orders count as late, and how their headers show it.
    const TLateSettings &Late() const { return m_late; }
    void SetLate(const TLateSettings &value) { m_late = value; }
    // The blink's phase: very late and changed headers show their colour while it is on.
    bool BlinkOn() const { return m_blinkOn; }
    void SetBlinkOn(bool value) { m_blinkOn = value; }
    // The header field of a Changed order in the blink's on phase.
    TColor ChangedColour() const { return m_changedColour; }
    void SetChangedColour(TColor value) { m_changedColour = value; }

    // How many leading characters of text fit on one row of a column when drawn in font; at
    // least 1 is taken. Unset: every line takes one row, whatever its length (what is too
    // long is cut off by the painter).
    using TextFits = std::function<int(const QString &text, const TFont &font)>;
    const TextFits &TextWidth() const { return m_textWidth; }
    // The window sets it at each layout whose column width or font may have changed; the
    // orders' rows are built again at their next draw.
    void SetTextWidth(TextFits fits);
    // Item lines that match one of these words are drawn in its colour; empty: none.
    const THighlighter &Highlighter() const { return m_highlighter; }
    void SetHighlighter(const THighlighter &value);
    // Changes whenever the text width or the highlight words do.
    int LayoutGeneration() const { return m_layoutGeneration; }

    // The order drawn in a grid cell: the object of the cell when it is one of this
    // collection's orders, else null (the pointer is never followed otherwise).
    TDisplayInvoice *OrderInCell(const TStringAlignGrid &grid, TGridCoord cell) const;

protected:
    void ItemCreated(TRootCollectionItem *item) override;

private:
    bool m_autoExpand = false;
    Clock m_clock;
    TLateSettings m_late;
    bool m_blinkOn = true;
    TColor m_changedColour = clAqua;
    TextFits m_textWidth;
    THighlighter m_highlighter;
    int m_layoutGeneration = 0;
};

// text as rows of at most the width fits allows: broken after the last blank that fits, else
// cut hard; later rows begin with two blanks. Without fits, text alone. At most
// kMaxRowsPerLine rows: the last one takes what fits of the rest (a runaway text cannot
// stall the layout).
inline constexpr int kMaxRowsPerLine = 100;
QStringList WrapLine(const QString &text, const TFont &font,
                     const TDisplayInvoices::TextFits &fits);
