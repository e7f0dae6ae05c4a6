/*
 * Connects a TStringAlignGrid to Qt's model/view classes. StringGridModel hands the grid's text,
 * colours and fonts to the view per role, and StringGridView draws them with a delegate that
 * paints only the background and the text. The view hooks the grid's OnCellChanged and OnChanged
 * callbacks and records either the changed cells or a whole-grid flag. It then runs one SyncNow
 * per event-loop turn through a zero-delay timer. SyncNow repaints just the recorded cells, or
 * refreshes the model and reapplies row and column sizes when the grid's size changed.
 */
#include "StringGridView.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <utility>

namespace platform {

// The counts are cached here, and rowCount and columnCount report these cached values until
// Refresh updates them, so the model keeps its old size until it announces a reset.
StringGridModel::StringGridModel(TStringAlignGrid *grid, QObject *parent)
    : QAbstractTableModel(parent)
    , m_grid(grid)
    , m_cols(grid->ColCount())
    , m_rows(grid->RowCount())
{ }

int StringGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int StringGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant StringGridModel::data(const QModelIndex &index, int role) const
{
    const int col = index.column();
    const int row = index.row();
    // The check against the grid's live counts covers a grid that shrank before Refresh ran, while
    // the cached counts still exceed it.
    if (!index.isValid() || col >= m_grid->ColCount() || row >= m_grid->RowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_grid->Cells(col, row);
    case Qt::BackgroundRole:
        return ToQColor(m_grid->CellColor(col, row));
    case Qt::ForegroundRole:
        return ToQColor(m_grid->CellFont(col, row).Color);
    case Qt::FontRole:
        return ToQFont(m_grid->CellFont(col, row));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

void StringGridModel::Refresh()
{
    // A size change needs a reset, and beginResetModel must run before the cached counts change.
    if (m_cols != m_grid->ColCount() || m_rows != m_grid->RowCount()) {
        beginResetModel();
        m_cols = m_grid->ColCount();
        m_rows = m_grid->RowCount();
        endResetModel();
        return;
    }
    // With zero rows or columns, index(m_rows - 1, m_cols - 1) would be invalid, so nothing is
    // emitted.
    if (m_rows > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
}

namespace {

// Paints background and text only: no selection, no focus rectangle.
class PlainCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Saving and restoring keeps this cell's font, pen and clip from leaking into the next
        // cell painted.
        painter->save();
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());
        painter->setFont(index.data(Qt::FontRole).value<QFont>());
        painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        // The text is inset 2 pixels on each side, so a 64-pixel cell draws its text in 60 pixels.
        const QRect text = option.rect.adjusted(2, 0, -2, 0);
        // The clip is the full cell, so long single-line text is cut at the cell edge instead of
        // spilling into the neighbours.
        painter->setClipRect(option.rect);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

} // namespace

StringGridView::StringGridView(TStringAlignGrid *grid, QWidget *parent)
    : QTableView(parent)
    , m_grid(grid)
    , m_model(new StringGridModel(grid, this))
{
    setModel(m_model);
    setItemDelegate(new PlainCellDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A 1-pixel minimum lets sections shrink to the 1-pixel floor that SetDefaultRowHeight and
    // SetDefaultColWidth allow.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    QPalette pal = palette();
    // The grid's own colour fills the Base area that no cell covers.
    pal.setColor(QPalette::Base, ToQColor(grid->Color()));
    setPalette(pal);

    // Once 512 cells are queued, or the whole grid is already dirty, the list is abandoned for one
    // full repaint. m_cellReported tells the next OnChanged that this change is already covered.
    m_grid->OnCellChanged = [this](int col, int row) {
        m_cellReported = true;
        if (!m_wholeDirty && m_dirtyCells.size() < 512)
            m_dirtyCells.emplace_back(col, row);
        else
            m_wholeDirty = true;
    };
    m_grid->OnChanged = [this] {
        // std::exchange reads and resets the flag. A change to cell (3,4) followed by OnChanged
        // repaints only that cell, while an OnChanged with no cell report before it marks the
        // whole grid dirty.
        if (!std::exchange(m_cellReported, false))
            m_wholeDirty = true;
        ScheduleSync();
    };
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        // The current cell is set before the signal is emitted, so handlers already see it.
        m_grid->SetCurrentCell(index.column(), index.row());
        emit CellClicked(index.column(), index.row());
    });
    // m_wholeDirty starts true, so this first sync takes the full path.
    SyncNow();
}

StringGridView::~StringGridView()
{
    m_grid->OnChanged = nullptr;
    m_grid->OnCellChanged = nullptr;
}

void StringGridView::SetDefaultRowHeight(int pixels)
{
    // Zero or negative values become 1. The value is stored so SyncNow can reapply it after a
    // resize.
    m_rowHeight = qMax(1, pixels);
    verticalHeader()->setDefaultSectionSize(m_rowHeight);
    for (int row = 0; row < m_model->rowCount(); ++row)
        setRowHeight(row, m_rowHeight);
}

void StringGridView::SetDefaultColWidth(int pixels)
{
    m_colWidth = qMax(1, pixels);
    horizontalHeader()->setDefaultSectionSize(m_colWidth);
    for (int col = 0; col < m_model->columnCount(); ++col)
        setColumnWidth(col, m_colWidth);
}

void StringGridView::ScheduleSync()
{
    // Any number of OnChanged calls before the timer fires lead to one SyncNow.
    if (m_syncPending)
        return;
    m_syncPending = true;
    // With this as the context object, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] { SyncNow(); });
}

void StringGridView::SyncNow()
{
    // The flag is cleared first, so a change that arrives during the sync schedules another one.
    m_syncPending = false;
    const bool resized
        = m_model->rowCount() != m_grid->RowCount() || m_model->columnCount() != m_grid->ColCount();
    if (!resized && !m_wholeDirty) {
        // Only the cells that changed are repainted.
        for (const auto &[col, row] : m_dirtyCells)
            update(m_model->index(row, col));
        m_dirtyCells.clear();
        return;
    }
    // The cell list is discarded because the full repaint covers it.
    m_dirtyCells.clear();
    m_wholeDirty = false;
    m_model->Refresh();
    // After a reset, the new rows and columns get the stored sizes again.
    if (resized) {
        SetDefaultRowHeight(m_rowHeight);
        SetDefaultColWidth(m_colWidth);
    }
    viewport()->update();
}

} // namespace platform
