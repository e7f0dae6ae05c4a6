#include "kitchen/clsDisplayInvoices.h"

namespace {

// text right-aligned in a field of width characters; a longer text is cut at the right.
QString RightAligned(const QString &text, int width)
{
    return text.rightJustified(width, QLatin1Char(' '), true);
}

TFont YellowBold()
{
    TFont font;
    font.Bold = true;
    font.Color = clYellow;
    return font;
}

} // namespace

// ---- TLateSettings ----

TLateness TLateSettings::LatenessAt(qint64 ageSeconds) const
{
    if (VeryLateMinutes > 0 && ageSeconds >= qint64(VeryLateMinutes) * 60)
        return lnVeryLate;
    if (LateMinutes > 0 && ageSeconds >= qint64(LateMinutes) * 60)
        return lnLate;
    return lnOnTime;
}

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
    return header + RightAligned(age, 7) + QStringLiteral(" *************");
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
    // A selected order that shows only its header would carry no mark of its selection (the
    // selection colour falls on the header's text alone): its header takes the selection's
    // field instead.
    if (SelectedCollapsed())
        return m_headerColors.Colour;
    const auto *orders = dynamic_cast<const TDisplayInvoices *>(Collection());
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
    lines.clear();
    lines.reserve(Rows());
    lines.append(HeaderLine(now));

    if (Overrung())
        lines.append(QStringLiteral("STATUS: OVERRUNG"));
    else if (!Prepared())
        lines.append(m_empNum.isEmpty() ? QStringLiteral("STATUS: WAITING")
                                        : QStringLiteral("WAITING FOR ") + m_empNum);
    else
        lines.append(m_empNum.isEmpty() ? QStringLiteral("STATUS: PREPARED")
                                        : QStringLiteral("PREPARED BY ") + m_empNum);

    const TLineitem *items = Lineitems();
    for (int i = 0; i < items->Count(); ++i) {
        const TLineitemItem *item = items->Items(i);
        // The shortest general form: 2, 1.5.
        QString line = item->QuantityText().isEmpty() ? QString::number(item->Quantity(), 'g', 15)
                                                      : item->QuantityText();
        if (m_displaySize)
            line += QLatin1Char(' ') + item->Size();
        line += QLatin1Char(' ') + item->ItemDesc();
        lines.append(line);
    }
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

    QStringList lines;
    const QDateTime now = Now();
    BuildLines(lines, now);
    if (lines.size() == 2)
        return false; // nothing to cook: never drawn

    // Every line is written from the header on. (Starting a block at the top of a later
    // column with a line further down would leave an order without its header.)
    SetColours(highlight);
    TStringAlignGrid &grid = *m_stringGrid;
    void *object = static_cast<TDisplayInvoice *>(this);
    for (int i = 0; i < lines.size(); ++i) {
        if (i == 0) {
            // The header is drawn in reverse: text in the background colour on a field of
            // the text colour (an overrung order's header on red).
            grid.SetCellColor(cell.Col, cell.Row, HeaderFieldColour(now));
            grid.SetCellFont(cell.Col, cell.Row, m_headerColors.Font);
            grid.SetCellFontColor(cell.Col, cell.Row,
                                  SelectedCollapsed() && !Overrung() ? m_headerColors.Font.Color
                                                                     : m_headerColors.Colour);
        } else if (m_expanded) {
            const TCellColors &colors = i == 1 ? m_headerColors : m_itemColors;
            grid.SetCellColor(cell.Col, cell.Row, colors.Colour);
            grid.SetCellFont(cell.Col, cell.Row, colors.Font);
        } else {
            continue;
        }
        grid.SetCells(cell.Col, cell.Row, lines[i]);
        grid.SetObjects(cell.Col, cell.Row, object);
        cell = NextCell(cell);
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
