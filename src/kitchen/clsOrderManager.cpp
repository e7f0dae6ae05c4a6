/*
 * Keeps the orders shown on the grid and the selection among them, and lays the current view out
 * on the grid. DisplayFrom empties the grid and the displayed list, then places orders one by one
 * through DisplayAt: each starts at m_nextCell and moves it to the order's EndPosition.
 * InvoiceAdded does the same for a single new order. Each selection a cook makes moves
 * m_displayed's index, marks the order seen (SeenSelected) and then tells OnOrderSelect.
 * Operations that move or destroy orders lay the view out again from its first displayed order,
 * and some keep their failures in m_failures for the window.
 */
#include "kitchen/clsOrderManager.h"

#include "framework/clsEZXException.h"

#include <algorithm>

namespace {

// Builds a kept failure from the exception's message. A carriage return is appended to what, and
// the failure is tagged as raised by an exception in raisedIn.
TFailure Failure(const QString &what, const std::exception &e, const QString &raisedIn)
{
    return TFailure::Raised(what + QLatin1Char('\r'), ExceptionMessage(e), raisedIn,
                            TRaisedIn::Exception);
}

} // namespace

// ---- TDisplayList ----

int TDisplayList::IndexOf(const TDisplayInvoice *order) const
{
    const auto it = std::find(m_items.begin(), m_items.end(), order);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

void TDisplayList::Clear()
{
    m_items.clear();
    m_itemIndex = -1;
}

TDisplayInvoice *TDisplayList::ItemAt(int index) const
{
    // Current() relies on this bound check: an index of -1 (nothing selected) gives null, not an
    // out-of-range read.
    return index >= 0 && index < Count() ? m_items[std::size_t(index)] : nullptr;
}

void TDisplayList::UnselectCurrent()
{
    if (!CurrentInRange())
        return;
    TDisplayInvoice *order = Current();
    order->SetSelected(false);
    order->Draw(0);
}

void TDisplayList::SelectCurrent()
{
    if (!CurrentInRange())
        return;
    TDisplayInvoice *order = Current();
    order->SetSelected(true);
    // Passes the order's own number as the highlight, where UnselectCurrent passes 0.
    order->Draw(order->InvoiceNum());
}

void TDisplayList::Select(int index)
{
    if (index < 0 || IsEmpty())
        return;
    UnselectCurrent();
    // The old selection is redrawn plain before the index moves. Example: with 3 orders, Select(5)
    // selects index 2.
    m_itemIndex = std::min(index, Count() - 1);
    SelectCurrent();
}

void TDisplayList::Next()
{
    if (!CurrentInRange())
        return;
    UnselectCurrent();
    // Wraps around. Example: with 4 orders, index 3 goes to 0.
    m_itemIndex = m_itemIndex + 1 < Count() ? m_itemIndex + 1 : 0;
    SelectCurrent();
}

void TDisplayList::Previous()
{
    if (!CurrentInRange())
        return;
    UnselectCurrent();
    // Index 0 wraps to Count() - 1.
    m_itemIndex = m_itemIndex > 0 ? m_itemIndex - 1 : Count() - 1;
    SelectCurrent();
}

void TDisplayList::RemoveCurrent()
{
    if (!CurrentInRange())
        return;
    TDisplayInvoice *order = Current();
    order->SetSelected(false);
    order->SetExpanded(false);
    // The order is only taken out of the list, not destroyed, so its flags are cleared first. A
    // later layout may show it again.
    m_items.erase(m_items.begin() + m_itemIndex);
    if (IsEmpty()) {
        m_itemIndex = -1;
        return;
    }
    // Example: removing index 2 of 3 leaves 2 orders, and the index clamps to 1. Removing index 0
    // keeps 0, which is now the next order.
    m_itemIndex = std::min(m_itemIndex, Count() - 1);
    SelectCurrent();
}

// ---- TOrderManager ----

TOrderManager::TOrderManager(TItemClass itemClass)
    : TDisplayInvoices(itemClass)
{ }

void TOrderManager::ClearGrid()
{
    if (!m_stringGrid)
        return;
    TStringAlignGrid &grid = *m_stringGrid;
    for (int c = 0; c < grid.ColCount(); ++c) {
        for (int r = 0; r < grid.RowCount(); ++r) {
            grid.SetCells(c, r, QString());
            grid.SetCellColor(c, r, clWindow);
            grid.SetObjects(c, r, nullptr);
        }
    }
}

void TOrderManager::DisplayFrom(int startIndex)
{
    if (Count() == 0)
        return; // the grid keeps what it shows

    ClearGrid();
    // Read before Clear, because Clear resets the index to -1.
    const int remembered = m_displayed.ItemIndex();
    m_displayed.Clear();
    m_nextCell = {0, 0};
    // Reset for this layout; DisplayAt sets it again when a waiting order finds no room.
    m_waitingOrdersQueued = false;

    // The selection keeps its position in the list (clamped to the last displayed order),
    // also when placing an order failed.
    const auto reselect = [this, remembered] {
        if (m_displayed.IsEmpty())
            return;
        // Select clamps the position. Example: remembered 4 with only 3 orders placed selects
        // index 2.
        m_displayed.Select(remembered == -1 ? 0 : remembered);
        NotifySelect();
    };
    // On any exception the selection is still restored before the exception goes on to the caller.
    try {
        if (m_currentView == osWaiting) {
            // Always from the oldest order; on the expo the ready ones first.
            for (int i = 0; i < Count(); ++i)
                if (!m_readyFirst || Items(i)->Ready())
                    DisplayAt(i);
            // This pass runs only on the expo. It places the orders that are not ready after the
            // ready ones. Without ready-first, the first loop already placed every order.
            for (int i = 0; m_readyFirst && i < Count(); ++i)
                if (!Items(i)->Ready())
                    DisplayAt(i);
        } else {
            // The prepared view goes from newest to oldest. An out-of-range start, such as -1,
            // means the newest order.
            if (startIndex < 0 || startIndex >= Count())
                startIndex = Count() - 1;
            for (int i = startIndex; i >= 0; --i)
                DisplayAt(i);
        }
    } catch (...) {
        reselect();
        throw;
    }
    reselect();
}

void TOrderManager::DisplayAt(int index)
{
    TDisplayInvoice *order = Items(index);
    // The position is set even for orders of the other view; only orders of the current view are
    // drawn.
    order->SetPosition(m_nextCell);
    order->SetSelected(false);
    if (!InCurrentView(*order))
        return;
    if (!order->Draw(m_clickedInvoiceNum)) {
        // Only an unprepared queued order that was not drawn marks the waiting orders as queued.
        if (order->Queued() && !order->Prepared())
            m_waitingOrdersQueued = true;
        return; // no room, or nothing to show
    }
    m_displayed.Add(order);
    m_nextCell = order->EndPosition();
}

TDisplayInvoice *TOrderManager::AddDisplayInvoice()
{
    TDisplayInvoice *order = NewItem();
    // Chooses the header number from the current setting, so new orders match the ones already
    // shown.
    order->SetDisplayNumber(m_displayInvoiceNum ? dnInvoiceNum : dnOrderNum);
    order->SetStringGrid(m_stringGrid);
    order->SetDisplaySize(m_displaySize);
    return order;
}

void TOrderManager::InvoiceAdded()
{
    if (Count() == 0)
        return;
    // This is the first order held, so placement starts over at the grid's first cell.
    if (Count() == 1)
        m_nextCell = {0, 0};
    TDisplayInvoice *order = Items(Count() - 1);
    order->SetStringGrid(m_stringGrid);
    order->SetDisplaySize(m_displaySize);
    if (!InCurrentView(*order) || m_waitingOrdersQueued)
        return; // it appears in a later layout

    order->SetPosition(m_nextCell);
    const bool drawn = order->Draw(m_clickedInvoiceNum);
    // Set from this order alone. While it is true, later InvoiceAdded calls leave their orders for
    // the next full layout.
    m_waitingOrdersQueued = order->Queued();
    if (!drawn)
        return;
    m_displayed.Add(order);
    // The first order placed on an empty list becomes the selection.
    if (m_displayed.Count() == 1)
        m_displayed.Select(0);
    m_nextCell = order->EndPosition();
}

int TOrderManager::IndexInDisplayed(int invoiceNum) const
{
    for (int i = 0; i < m_displayed.Count(); ++i) {
        if (m_displayed.ItemAt(i)->InvoiceNum() == invoiceNum)
            return i;
    }
    return -1;
}

void TOrderManager::MarkOverrung(int invoiceNum)
{
    const int index = IndexOfInvoiceNum(invoiceNum);
    // A number that is not held does nothing.
    if (index == -1)
        return;
    TDisplayInvoice *order = Items(index);
    order->SetOverrung(true);
    // Only an order on the grid has a place of its own: a queued one still holds a stale or
    // never-set position, and drawing it there would cover the orders shown.
    if (InCurrentView(*order) && m_displayed.IndexOf(order) != -1)
        order->Draw(0);
}

int TOrderManager::FirstDisplayedIndex() const
{
    return m_displayed.IsEmpty() ? -1 : IndexOf(m_displayed.ItemAt(0));
}

void TOrderManager::ToggleExpand()
{
    TDisplayInvoice *order = m_displayed.Current();
    if (!order)
        return;
    order->SetExpanded(!order->Expanded());
    order->SetChanged(false);
    // Expanding changes the order's size, so the view is laid out again from the same first order
    // and the page stays.
    DisplayFrom(FirstDisplayedIndex());
}

void TOrderManager::SelectNext()
{
    try {
        // Next does nothing when nothing is selected. SeenSelected and NotifySelect then find no
        // current order and do nothing too.
        m_displayed.Next();
        SeenSelected();
        NotifySelect();
    } catch (const std::exception &e) {
        m_failures << Failure(QStringLiteral("Failed to select the next invoice"), e,
                              QStringLiteral("TOrderManager.SelectNext"));
    }
}

void TOrderManager::SelectPrevious()
{
    try {
        if (m_displayed.IsEmpty())
            return;
        m_displayed.Previous();
        SeenSelected();
        NotifySelect();
    } catch (const std::exception &e) {
        m_failures << Failure(QStringLiteral("Failed to select the previous invoice"), e,
                              QStringLiteral("TOrderManager.SelectPrevious"));
    }
}

void TOrderManager::MoveSideways(int step)
{
    // With fewer than two columns there is no neighbouring column.
    if (!m_stringGrid || m_stringGrid->ColCount() < 2)
        return;
    const TDisplayInvoice *selected = m_displayed.Current();
    if (!selected)
        return;
    const TGridCoord from = selected->Position();
    const int colCount = m_stringGrid->ColCount();
    // Adding colCount keeps the result non-negative. Example: 4 columns, column 0, step -1 gives
    // column 3.
    const TGridCoord target {(from.Col + step + colCount) % colCount, from.Row};
    const TDisplayInvoice *order = OrderInCell(*m_stringGrid, target);
    if (!order)
        return;
    // The cell's order is selected only when it is in the displayed list.
    const int position = IndexInDisplayed(order->InvoiceNum());
    if (position == -1)
        return;
    m_displayed.Select(position);
    SeenSelected();
    NotifySelect();
}

void TOrderManager::SeenSelected()
{
    TDisplayInvoice *order = m_displayed.Current();
    if (!order || !order->Changed())
        return;
    order->SetChanged(false);
    order->RefreshAge(Now()); // the header's field without the blink
}

bool TOrderManager::ChangedDisplayed() const
{
    for (int i = 0; i < m_displayed.Count(); ++i) {
        if (m_displayed.ItemAt(i)->Changed())
            return true;
    }
    return false;
}

void TOrderManager::MoveLeft()
{
    MoveSideways(-1);
}

void TOrderManager::MoveRight()
{
    MoveSideways(1);
}

void TOrderManager::SelectClicked()
{
    if (!m_stringGrid)
        return;
    const TDisplayInvoice *order
        = OrderInCell(*m_stringGrid, {m_stringGrid->Col(), m_stringGrid->Row()});
    if (!order)
        return;
    // The clicked number is kept even when the order is not found among the displayed ones.
    m_clickedInvoiceNum = order->InvoiceNum();
    const int position = IndexInDisplayed(m_clickedInvoiceNum);
    if (position == -1)
        return;
    m_displayed.Select(position);
    SeenSelected();
    NotifySelect();
}

void TOrderManager::PageDown()
{
    // The waiting view has no pages: its layout always starts at the oldest order.
    if (m_currentView == osWaiting || m_displayed.IsEmpty())
        return;
    // The next page starts with the next older order of this view; after the oldest one
    // (-1) it starts again with the newest. Starting at an order of the other view would
    // show an empty page from which there is no paging on.
    int start = IndexOf(m_displayed.ItemAt(m_displayed.Count() - 1)) - 1;
    // Example: the last displayed order is at index 7, so paging starts at 6 and skips back past
    // orders of the other view. Reaching -1 makes DisplayFrom start at the newest.
    while (start >= 0 && !InCurrentView(*Items(start)))
        --start;
    DisplayFrom(start);
}

void TOrderManager::ToggleStatus()
{
    try {
        TDisplayInvoice *order = m_displayed.Current();
        if (m_displayed.IsEmpty() || !order)
            return;
        // Done in the waiting view sets prepared; in the prepared view it sends the order back.
        // Either way the order leaves the view.
        order->SetPrepared(m_currentView == osWaiting);
        m_displayed.RemoveCurrent();
        SeenSelected();
        // With nothing left on the grid, the orders that found no room so far get it now
        // (only clearing the grid would hide them until some other layout).
        DisplayFrom(FirstDisplayedIndex());
    } catch (const std::exception &e) {
        m_failures << Failure(QStringLiteral("Failed to toggle the status of the selected order"),
                              e, QStringLiteral("TOrderManager.ToggleStatus;"));
    }
}

void TOrderManager::AssignEmployee()
{
    const TDisplayInvoice *selected = m_displayed.Current();
    if (!selected)
        return;
    // Every piece assigning needs must be installed; the makers are needed only with employee
    // colours.
    if (!m_identification || !m_clockIn || (m_useEmployeeColours && !m_invoiceMakers)) {
        m_failures << TFailure::Info(
            QStringLiteral("Assigning orders to employees is not available in this version "
                           "of the kitchen monitor."));
        return;
    }
    // The questions below run event loops of their own: only the number is kept across them,
    // and the order is found again after each.
    const int invoiceNum = selected->InvoiceNum();
    const auto findAgain = [this, invoiceNum]() -> TDisplayInvoice * {
        const int index = IndexOfInvoiceNum(invoiceNum);
        if (index < 0) {
            m_failures << TFailure::Info(
                QStringLiteral("Order %1 is no longer on the board").arg(invoiceNum));
            return nullptr;
        }
        return Items(index);
    };

    const QString empNum
        = m_identification->PromptForEmployee(QStringLiteral("To assign this invoice"), false);
    TDisplayInvoice *order = findAgain();
    if (!order)
        return;
    order->SetEmpNum(empNum); // nobody identified: the order has no maker any more
    if (empNum.isEmpty())
        return;

    const int clockIn = m_clockIn->ClockInEmployee(empNum, false);
    // Only 1 (clocked in now) or 4 (already clocked in) lets the assignment go on.
    if (clockIn != 1 && clockIn != 4)
        return;
    order = findAgain();
    if (!order)
        return;

    if (m_useEmployeeColours) {
        order->SetEmpColour(m_invoiceMakers->GetEmployeeColour(empNum));
        m_invoiceMakers->SaveInvoiceMaker(invoiceNum, empNum);
        // The makers' own failures join the ones shown by the window.
        m_failures << m_invoiceMakers->TakeFailures();
    }
    // Laid out again so the order shows its new employee colour.
    DisplayFrom(FirstDisplayedIndex());
}

void TOrderManager::Clear()
{
    try {
        m_nextCell = {0, 0};
        // The list is emptied before the base class destroys the orders, so it never points at a
        // destroyed order.
        m_displayed.Clear();
        TDisplayInvoices::Clear();
        ClearGrid();
    } catch (const std::exception &e) {
        m_failures << Failure(QStringLiteral("Failed to clear all current invoices"), e,
                              QStringLiteral("TOrderManager.Clear"));
    }
}

void TOrderManager::RedrawDisplayed()
{
    for (int i = 0; i < m_displayed.Count(); ++i)
        m_displayed.ItemAt(i)->Draw(m_clickedInvoiceNum);
}

int TOrderManager::RefreshAges()
{
    const QDateTime now = Now();
    int changed = 0;
    for (int i = 0; i < m_displayed.Count(); ++i) {
        if (m_displayed.ItemAt(i)->RefreshAge(now))
            ++changed;
    }
    return changed;
}

int TOrderManager::DropPreparedBefore(const QDateTime &bound)
{
    bool displayedGone = false;
    int dropped = 0;
    // Walks backwards, so Delete(i) does not shift the indices still to be visited.
    for (int i = Count() - 1; i >= 0; --i) {
        const TDisplayInvoice *order = Items(i);
        if (!order->Prepared() || !order->Date().isValid() || order->Date() >= bound)
            continue;
        if (m_displayed.IndexOf(order) != -1)
            displayedGone = true;
        // A dropped clicked order no longer keeps selection colours for its number.
        if (order->InvoiceNum() == m_clickedInvoiceNum)
            m_clickedInvoiceNum = 0;
        Delete(i);
        ++dropped;
    }
    if (displayedGone) {
        // The list points at destroyed orders: empty it before anything reads it.
        const int remembered = m_displayed.ItemIndex();
        m_displayed.Clear();
        ClearGrid();
        m_nextCell = {0, 0};
        // After Clear, DisplayFrom finds no selection and selects the first order. The old
        // position is then restored, clamped by Select.
        DisplayFrom(-1);
        if (remembered >= 0)
            m_displayed.Select(remembered);
    }
    return dropped;
}

int TOrderManager::FollowPrepared(const std::vector<std::pair<int, bool>> &changes)
{
    bool viewChanged = false;
    int moved = 0;
    for (const auto &[invoiceNum, prepared] : changes) {
        const int index = IndexOfInvoiceNum(invoiceNum);
        if (index < 0)
            continue;
        TDisplayInvoice *order = Items(index);
        if (order->Prepared() == prepared)
            continue;
        // Checked before the flag changes: was the order on the grid (leaving the view)? After the
        // change: does it join the current view?
        viewChanged = viewChanged || m_displayed.IndexOf(order) != -1;
        order->SetPrepared(prepared);
        viewChanged = viewChanged || InCurrentView(*order);
        ++moved;
    }
    // A single layout covers all the changes, and only when the current view is affected.
    if (viewChanged)
        DisplayFrom(FirstDisplayedIndex());
    return moved;
}

void TOrderManager::LinesChanged(const std::vector<int> &invoiceNums)
{
    for (int invoiceNum : invoiceNums) {
        const int index = IndexOfInvoiceNum(invoiceNum);
        if (index >= 0
            && (InCurrentView(*Items(index)) || m_displayed.IndexOf(Items(index)) != -1)) {
            // One affected order is enough: the layout redraws every order, so the loop stops
            // there.
            DisplayFrom(FirstDisplayedIndex());
            return;
        }
    }
}

void TOrderManager::NotifySelect()
{
    if (OnOrderSelect && !m_displayed.IsEmpty() && m_displayed.Current())
        OnOrderSelect(m_displayed.Current());
}

void TOrderManager::SetCurrentView(TOrderStatus value)
{
    // Choosing the same view again does not lay it out.
    if (value == m_currentView)
        return;
    m_currentView = value;
    // Starts at -1, so the prepared view opens at its newest order.
    DisplayFrom(-1);
}

void TOrderManager::SetDisplaySize(bool value)
{
    m_displaySize = value;
    // Every held order gets the setting, not only the displayed ones, so later layouts draw with
    // it too.
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetDisplaySize(value);
    RedrawDisplayed();
}

void TOrderManager::SetDisplayInvoiceNum(bool value)
{
    m_displayInvoiceNum = value;
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetDisplayNumber(value ? dnInvoiceNum : dnOrderNum);
    RedrawDisplayed();
}
