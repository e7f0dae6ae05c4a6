#include "kitchen/clsDisplayInvoices.h"

#include <algorithm>

namespace {

// text right-aligned in a field of width characters; a longer text is cut at the right.
QString RightAligned(const QString &text, int width)
{
    return text.rightJustified(width, QLatin1Char(' '), true);
}

const QString kAddedMark = QStringLiteral("ADDED ");
const QString kIndent = QStringLiteral("  ");

TFont YellowBold()
{
    TFont font;
    font.Bold = true;
    font.Color = clYellow;
    return font;
}

} // namespace

// ---- TDisplayInvoice ----

TDisplayInvoice::TDisplayInvoice(TRootCollection *collection)
    : TInvoice(collection)
{
    m_headerColors.Font = YellowBold();
    m_headerColors.Colour = clBlack;
    m_itemColors.Font = YellowBold();
    m_itemColors.Colour = clBlack;
}

void TDisplayInvoice::SetTextColour(TColor value)
{
    if (m_textColour != value)
        m_textColour = value;
}

void TDisplayInvoice::SetBackColour(TColor value)
{
    if (m_backColour != value)
        m_backColour = value;
}

QString TDisplayInvoice::HeaderLine(const QDateTime &now) const
{
    QString header = QString::number(TillID()) + QStringLiteral(" : ");
    if (m_displayNumber == dnInvoiceNum)
        header += RightAligned(QString::number(InvoiceNum()), 8) + QStringLiteral(" : ");
    else
        header += QString::number(OrderNum()) + QStringLiteral(" : ");
    // An order whose date could not be read has no age to show.
    const QString age
        = Date().isValid() ? FormatHourMinute(ElapsedTime(now)) : QStringLiteral("--:--");
    // The marker keeps the header's width: the age stays where the cook looks for it.
    // Marks keep the header's width too; a highlight word (an allergy) is never hidden.
    const QString marks = Highlighted()
        ? (m_recalled ? QStringLiteral(" !! RECALLED *") : QStringLiteral(" !! **********"))
        : (m_recalled ? QStringLiteral(" RECALLED ****") : QStringLiteral(" *************"));
    return header + RightAligned(age, 7) + marks;
}

QString TDisplayInvoice::ContinuationLine() const
{
    return QString::number(m_displayNumber == dnInvoiceNum ? InvoiceNum() : OrderNum())
        + QStringLiteral(" cont.");
}

bool TDisplayInvoice::RefreshAge(const QDateTime &now)
{
    if (!m_stringGrid)
        return false;
    const TGridCoord cell = m_position;
    if (cell.Col < 0 || cell.Row < 0 || cell.Col >= m_stringGrid->ColCount()
        || cell.Row >= m_stringGrid->RowCount())
        return false;
    if (m_stringGrid->Objects(cell.Col, cell.Row) != static_cast<void *>(this))
        return false; // not drawn there (queued, or another order took the cell)
    const TColor field = HeaderFieldColour(now);
    bool changed = false;
    if (m_stringGrid->CellColor(cell.Col, cell.Row) != field) {
        m_stringGrid->SetCellColor(cell.Col, cell.Row, field);
        changed = true;
    }
    // The header text changes once a minute: it is built again only then, or when the cell
    // no longer shows the text written last (a layout drew it anew).
    const qint64 age = Date().isValid() ? HourMinuteOf(ElapsedTime(now)) : -1;
    if (age == m_headerAge && m_stringGrid->Cells(cell.Col, cell.Row) == m_headerText)
        return changed;
    m_headerAge = age;
    m_headerText = HeaderLine(now);
    if (m_stringGrid->Cells(cell.Col, cell.Row) != m_headerText) {
        m_stringGrid->SetCells(cell.Col, cell.Row, m_headerText);
        changed = true;
    }
    return changed;
}

TLateness TDisplayInvoice::Lateness(const QDateTime &now) const
{
    const auto *orders = dynamic_cast<const TDisplayInvoices *>(Collection());
    if (!orders || Prepared() || !Date().isValid())
        return lnOnTime;
    return orders->Late().LatenessAt(Date().secsTo(now));
}

TColor TDisplayInvoice::HeaderFieldColour(const QDateTime &now) const
{
    if (Overrung())
        return clRed;
    const auto *orders = dynamic_cast<const TDisplayInvoices *>(Collection());
    if (m_changed && orders && orders->BlinkOn())
        return orders->ChangedColour();
    // A selected order that shows only its header would carry no mark of its selection (the
    // selection colour falls on the header's text alone): its header takes the selection's
    // field instead.
    if (SelectedCollapsed())
        return m_headerColors.Colour;
    switch (Lateness(now)) {
    case lnLate:
        return orders->Late().LateColour;
    case lnVeryLate:
        if (orders->BlinkOn())
            return orders->Late().VeryLateColour;
        break;
    case lnOnTime:
        break;
    }
    return m_headerColors.Font.Color;
}

QDateTime TDisplayInvoice::Now() const
{
    const auto *orders = dynamic_cast<const TDisplayInvoices *>(Collection());
    return orders ? orders->Now() : QDateTime::currentDateTime();
}

void TDisplayInvoice::BuildLines(QStringList &lines, const QDateTime &now) const
{
    BodyLines(lines);
    lines.prepend(HeaderLine(now));
}

QString TDisplayInvoice::ItemText(const TLineitemItem &item) const
{
    // The shortest general form: 2, 1.5.
    QString line = item.QuantityText().isEmpty() ? QString::number(item.Quantity(), 'g', 15)
                                                 : item.QuantityText();
    if (m_displaySize)
        line += QLatin1Char(' ') + item.Size();
    return line + QLatin1Char(' ') + item.ItemDesc();
}

void TDisplayInvoice::BodyLines(QStringList &lines) const
{
    lines.clear();
    const TLineitem *items = Lineitems();
    lines.reserve(items->Count() + 2);

    if (Overrung())
        lines.append(QStringLiteral("STATUS: OVERRUNG"));
    else if (!Prepared())
        lines.append(m_empNum.isEmpty() ? QStringLiteral("STATUS: WAITING")
                                        : QStringLiteral("WAITING FOR ") + m_empNum);
    else
        lines.append(m_empNum.isEmpty() ? QStringLiteral("STATUS: PREPARED")
                                        : QStringLiteral("PREPARED BY ") + m_empNum);

    lines.append(m_stationLines);

    for (int i = 0; i < items->Count(); ++i) {
        const TLineitemItem *item = items->Items(i);
        // The mark goes first, where the eye starts reading the line.
        const QString text = item->Added() ? kAddedMark + ItemText(*item) : ItemText(*item);
        lines.append(i == m_lineCursor ? QStringLiteral("> ") + text : text);
    }
}

bool TDisplayInvoice::LineBumped(int lineItemID) const
{
    return std::find(m_bumpedLines.begin(), m_bumpedLines.end(), lineItemID) != m_bumpedLines.end();
}

void TDisplayInvoice::SetLineBumped(int lineItemID, bool bumped)
{
    std::erase(m_bumpedLines, lineItemID);
    if (bumped)
        m_bumpedLines.push_back(lineItemID);
}

const std::vector<TDisplayInvoice::TRow> &TDisplayInvoice::BodyRows() const
{
    const auto *orders = dynamic_cast<const TDisplayInvoices *>(Collection());
    const int generation = orders ? orders->LayoutGeneration() : 0;
    QStringList lines;
    BodyLines(lines);
    if (generation == m_wrap.Generation && m_fontSize == m_wrap.FontSize && lines == m_wrap.Lines)
        return m_wrap.Rows;

    // The item lines are drawn bold at the order's size; the face is the item font's.
    TFont font = m_itemColors.Font;
    font.Size = m_fontSize;
    font.Bold = true;
    static const TDisplayInvoices::TextFits noWrap;
    const TDisplayInvoices::TextFits &fits = orders ? orders->TextWidth() : noWrap;
    const TLineitem *items = Lineitems();

    m_wrap.Rows.clear();
    // The status line and the stations' lines are drawn alike (row Line 1); item n is 2 + n.
    const int statusLines = 1 + int(m_stationLines.size());
    for (int line = 0; line < lines.size(); ++line) {
        const int item = line - statusLines;
        std::optional<TColor> highlight;
        if (item >= 0 && orders && !orders->Highlighter().IsEmpty() && item < items->Count())
            highlight = orders->Highlighter().Match(ItemText(*items->Items(item)));
        for (const QString &text : WrapLine(lines[line], font, fits))
            m_wrap.Rows.push_back({text, item >= 0 ? 2 + item : 1, highlight});
    }
    m_wrap.Generation = generation;
    m_wrap.FontSize = m_fontSize;
    m_wrap.Lines = std::move(lines);
    return m_wrap.Rows;
}

bool TDisplayInvoice::Highlighted() const
{
    // Removed lines are looked up now: a line struck through since the rows were built no
    // longer asks for care.
    const TLineitem *items = Lineitems();
    for (const TRow &row : BodyRows()) {
        const int index = row.Line - 2;
        if (row.Highlight && index >= 0 && index < items->Count()
            && !items->Items(index)->Removed())
            return true;
    }
    return false;
}

TGridCoord TDisplayInvoice::NextCell(TGridCoord cell) const
{
    if (cell.Row < m_stringGrid->RowCount() - 1)
        return {cell.Col, cell.Row + 1};
    if (cell.Col < m_stringGrid->ColCount() - 1)
        return {cell.Col + 1, 0};
    return cell; // the grid's last cell has no successor
}

bool TDisplayInvoice::StartCellFree(TGridCoord cell) const
{
    void *object = m_stringGrid->Objects(cell.Col, cell.Row);
    if (!object)
        return true;
    if (object == static_cast<const void *>(this))
        return false;
    const auto *orders = dynamic_cast<const TDisplayInvoices *>(Collection());
    const TDisplayInvoice *other = orders ? orders->OrderInCell(*m_stringGrid, cell) : nullptr;
    return !other || other->InvoiceNum() != InvoiceNum();
}

bool TDisplayInvoice::Fits(int &spare)
{
    spare = m_expanded ? Rows() : 1;
    if (!m_stringGrid)
        return false;
    const int rowCount = m_stringGrid->RowCount();
    const int colCount = m_stringGrid->ColCount();
    const TGridCoord cell = m_position;
    if (cell.Col < 0 || cell.Row < 0 || cell.Col >= colCount || cell.Row >= rowCount)
        return false; // outside the grid (it shrank under the order)

    // A block that ends in the bottom row does not count as fitting in its column.
    if (spare + cell.Row <= rowCount - 1) {
        spare = rowCount - spare;
        return true;
    }
    // It runs on into the next column, unless the start cell already holds this order
    // (a redraw in place), whose column is then full.
    if (cell.Col < colCount - 1 && StartCellFree(cell)) {
        spare = -1;
        return true;
    }
    if (m_expanded) {
        m_expanded = false;
        return cell.Row + 1 <= rowCount - 1;
    }
    return false;
}

void TDisplayInvoice::SetPosition(TGridCoord cell)
{
    // Always where the layout puts it: whether the order fits there is Draw's question.
    // (Keeping an order where it was drawn before leaves it hidden in a full corner while
    // there is room, or drawn across the orders placed before it.)
    m_position = cell;
}

void TDisplayInvoice::SetColours(int highlight)
{
    m_itemColors.Font.Bold = true;
    m_headerColors.Font.Size = m_fontSize;
    m_itemColors.Font.Size = m_fontSize;

    TColor text;
    TColor back;
    if (!Prepared()) {
        const bool selected = m_selected || highlight == InvoiceNum();
        const bool employee = !m_empNum.isEmpty();
        if (selected) {
            text = employee ? m_empColour : m_textColour;
            back = employee ? m_textColour : m_selectColour;
        } else {
            text = m_textColour;
            back = employee ? m_empColour : m_backColour;
        }
        // The expo's ready order stands out whoever makes it.
        if (m_ready && !selected)
            back = m_readyColour;
    } else {
        text = m_cTextColour;
        back = m_selected ? m_cSelectColour : m_cBackColour;
    }
    m_headerColors.Font.Color = text;
    m_itemColors.Font.Color = text;
    m_headerColors.Colour = back;
    m_itemColors.Colour = back;

    if (Overrung())
        m_headerColors.Font.Color = clRed;
}

bool TDisplayInvoice::Draw(int highlight)
{
    int spare = 0;
    if (!Fits(spare)) {
        m_queued = true;
        return false;
    }
    m_queued = false;
    TGridCoord cell = m_position;

    // The first order of the grid is always shown in full.
    if (m_autoExpand || cell == TGridCoord {0, 0})
        m_expanded = true;

    if (Lineitems()->Count() == 0)
        return false; // nothing to cook: never drawn

    // Every row is written from the header on. (Starting a block at the top of a later
    // column with a line further down would leave an order without its header.)
    const QDateTime now = Now();
    SetColours(highlight);
    TStringAlignGrid &grid = *m_stringGrid;
    void *object = static_cast<TDisplayInvoice *>(this);
    const auto write = [&](const QString &text, TColor colour, const TFont &font) {
        grid.SetCellColor(cell.Col, cell.Row, colour);
        grid.SetCellFont(cell.Col, cell.Row, font);
        grid.SetCells(cell.Col, cell.Row, text);
        grid.SetObjects(cell.Col, cell.Row, object);
        cell = NextCell(cell);
    };

    // The header is drawn in reverse: text in the background colour on a field of the text
    // colour (an overrung order's header on red).
    TFont headerFont = m_headerColors.Font;
    headerFont.Color
        = SelectedCollapsed() && !Overrung() ? m_headerColors.Font.Color : m_headerColors.Colour;
    write(HeaderLine(now), HeaderFieldColour(now), headerFont);

    if (m_expanded) {
        // The row that names the order at the top of a later column: the header's colours,
        // without its blink (it is not refreshed with the ages).
        TFont continuationFont = m_headerColors.Font;
        continuationFont.Color = m_headerColors.Colour;
        const TLineitem *items = Lineitems();
        // The header's column: a header in the bottom row leaves all its lines to the next.
        int column = m_position.Col;
        for (const TRow &row : BodyRows()) {
            // A one-row grid has no room for anything but the lines themselves.
            if (cell.Col != column && grid.RowCount() > 1)
                write(ContinuationLine(), m_headerColors.Font.Color, continuationFont);
            column = cell.Col;
            if (row.Line == 1) {
                write(row.Text, m_headerColors.Colour, m_headerColors.Font);
                continue;
            }
            TFont font = m_itemColors.Font;
            const int index = row.Line - 2;
            if (index < items->Count()
                && (items->Items(index)->Removed()
                    || LineBumped(items->Items(index)->LineItemID())))
                font.StrikeOut = true;
            if (row.Highlight) {
                font.Color = *row.Highlight;
                font.Bold = true;
            }
            write(row.Text, m_itemColors.Colour, font);
        }
    }
    m_endPosition = cell;
    return true;
}

// ---- TDisplayInvoices ----

TDisplayInvoices::TDisplayInvoices(TItemClass itemClass)
    : TInvoices(itemClass)
{ }

TDisplayInvoice *TDisplayInvoices::NewItem()
{
    return static_cast<TDisplayInvoice *>(Add());
}

void TDisplayInvoices::SetAutoExpand(bool value)
{
    if (value == m_autoExpand)
        return;
    m_autoExpand = value;
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetAutoExpand(value);
}

void TDisplayInvoices::SetTextWidth(TextFits fits)
{
    m_textWidth = std::move(fits);
    ++m_layoutGeneration;
}

void TDisplayInvoices::SetHighlighter(const THighlighter &value)
{
    if (value == m_highlighter)
        return;
    m_highlighter = value;
    ++m_layoutGeneration;
}

TDisplayInvoice *TDisplayInvoices::OrderInCell(const TStringAlignGrid &grid, TGridCoord cell) const
{
    if (cell.Col < 0 || cell.Col >= grid.ColCount() || cell.Row < 0 || cell.Row >= grid.RowCount())
        return nullptr;
    void *object = grid.Objects(cell.Col, cell.Row);
    if (!object)
        return nullptr;
    for (int i = 0; i < Count(); ++i) {
        if (static_cast<void *>(Items(i)) == object)
            return Items(i);
    }
    return nullptr;
}

void TDisplayInvoices::ItemCreated(TRootCollectionItem *item)
{
    TInvoices::ItemCreated(item);
    if (auto *order = dynamic_cast<TDisplayInvoice *>(item))
        order->SetAutoExpand(m_autoExpand);
}

QStringList WrapLine(const QString &text, const TFont &font, const TDisplayInvoices::TextFits &fits)
{
    if (!fits)
        return {text};
    QStringList rows;
    QString rest = text;
    while (true) {
        const bool first = rows.isEmpty();
        const QString row = first ? rest : kIndent + rest;
        const qsizetype lead = first ? 0 : kIndent.size();
        // At least one character of the rest on every row: the loop always ends.
        const qsizetype room = std::max<qsizetype>(fits(row, font), lead + 1);
        if (room >= row.size()) {
            rows.append(row);
            break;
        }
        if (rows.size() == kMaxRowsPerLine - 1) {
            rows.append(row.left(room));
            break;
        }
        // After the last blank that leaves text on the row; a blank at room ends it exactly.
        qsizetype cut = row.lastIndexOf(QLatin1Char(' '), room);
        while (cut > lead && row.at(cut - 1) == QLatin1Char(' '))
            --cut;
        if (cut > lead) {
            rows.append(row.left(cut));
            rest = row.mid(cut);
        } else {
            rows.append(row.left(room));
            rest = row.mid(room);
        }
        qsizetype blanks = 0;
        while (blanks < rest.size() && rest.at(blanks) == QLatin1Char(' '))
            ++blanks;
        rest.remove(0, blanks);
        if (rest.isEmpty())
            break;
    }
    return rows;
}
