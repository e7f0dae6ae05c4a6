/*
 * Keeps the order grid's cells in one vector, column by column, and reports every change through
 * two callbacks. Each accessor goes through At, which checks the address and throws
 * std::out_of_range before anything is read or changed. Per-cell setters call CellChanged, which
 * fires OnCellChanged and then OnChanged; setters of the whole grid fire OnChanged alone. A cell's
 * colour and font are optional and fall back to the grid's own.
 */
#include "platform/StringAlignGrid.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

// An empty face or a size of 0 or less keeps base's family or size; bold, italic and strike-out
// always replace base's.
QFont ToQFont(const TFont &font, const QFont &base)
{
    QFont result = base;
    if (!font.Name.isEmpty())
        result.setFamilies({font.Name});
    if (font.Size > 0)
        result.setPointSize(font.Size);
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setStrikeOut(font.StrikeOut);
    return result;
}

} // namespace platform

TStringAlignGrid::TStringAlignGrid(int colCount, int rowCount)
    : m_colCount(std::max(colCount, 1))
    , m_rowCount(std::max(rowCount, 1))
    , m_cells(std::size_t(m_colCount) * std::size_t(m_rowCount))
{ }

void TStringAlignGrid::SetSize(int colCount, int rowCount)
{
    colCount = std::max(colCount, 1);
    rowCount = std::max(rowCount, 1);
    if (colCount == m_colCount && rowCount == m_rowCount)
        return;
    // Old cells are read through At, which still indexes with the old counts, so the counts change
    // only after the copy. From 2x3 to 3x2, cell (1, 1) moves from index 1*3+1 = 4 to 1*2+1 = 3.
    std::vector<Cell> cells(std::size_t(colCount) * std::size_t(rowCount));
    const int keepCols = std::min(colCount, m_colCount);
    const int keepRows = std::min(rowCount, m_rowCount);
    for (int c = 0; c < keepCols; ++c) {
        for (int r = 0; r < keepRows; ++r)
            cells[std::size_t(c) * std::size_t(rowCount) + std::size_t(r)] = std::move(At(c, r));
    }
    m_cells = std::move(cells);
    m_colCount = colCount;
    m_rowCount = rowCount;
    // Pulls the current cell back inside: column 4 becomes 2 when the grid shrinks to 3 columns.
    m_col = std::min(m_col, m_colCount - 1);
    m_row = std::min(m_row, m_rowCount - 1);
    Changed();
}

void TStringAlignGrid::SetColor(TColor value)
{
    m_color = value;
    Changed();
}

void TStringAlignGrid::SetFont(const TFont &value)
{
    m_font = value;
    Changed();
}

void TStringAlignGrid::SetCells(int col, int row, const QString &text)
{
    At(col, row).Text = text;
    CellChanged(col, row);
}

void TStringAlignGrid::SetObjects(int col, int row, void *object)
{
    At(col, row).Object = object;
    CellChanged(col, row);
}

TColor TStringAlignGrid::CellColor(int col, int row) const
{
    return At(col, row).Color.value_or(m_color);
}

void TStringAlignGrid::SetCellColor(int col, int row, TColor color)
{
    At(col, row).Color = color;
    CellChanged(col, row);
}

const TFont &TStringAlignGrid::CellFont(int col, int row) const
{
    const Cell &cell = At(col, row);
    return cell.Font ? *cell.Font : m_font;
}

void TStringAlignGrid::SetCellFont(int col, int row, const TFont &font)
{
    At(col, row).Font = font;
    CellChanged(col, row);
}

void TStringAlignGrid::SetCellFontColor(int col, int row, TColor color)
{
    Cell &cell = At(col, row);
    // Starts from a copy of the grid font, so the cell keeps the grid's face, size and style with
    // only the colour changed.
    if (!cell.Font)
        cell.Font = m_font;
    cell.Font->Color = color;
    CellChanged(col, row);
}

void TStringAlignGrid::SetCurrentCell(int col, int row)
{
    // Throws before m_col and m_row change, so a bad address leaves the current cell as it was.
    At(col, row); // range check
    m_col = col;
    m_row = row;
    Changed();
}

const TStringAlignGrid::Cell &TStringAlignGrid::At(int col, int row) const
{
    if (col < 0 || col >= m_colCount || row < 0 || row >= m_rowCount) {
        throw std::out_of_range("Grid cell (" + std::to_string(col) + ", " + std::to_string(row)
                                + ") is outside a grid of " + std::to_string(m_colCount)
                                + " columns and " + std::to_string(m_rowCount) + " rows");
    }
    return m_cells[std::size_t(col) * std::size_t(m_rowCount) + std::size_t(row)];
}

TStringAlignGrid::Cell &TStringAlignGrid::At(int col, int row)
{
    // Both overloads share one range check; removing const is valid because this object is not
    // const.
    return const_cast<Cell &>(std::as_const(*this).At(col, row));
}

void TStringAlignGrid::CellChanged(int col, int row) const
{
    if (OnCellChanged)
        OnCellChanged(col, row);
    Changed();
}

void TStringAlignGrid::Changed() const
{
    if (OnChanged)
        OnChanged();
}
