#pragma once

// The monitor's keys and the order grid's geometry: pure functions, tested without a window.

#include "kitchen/clsDisplayInvoices.h"

#include <QFont>
#include <Qt>

// What a key does. The window previews every key (FormKeyAction) before the order grid's
// own handler (GridKeyAction) sees it.
enum class TKeyAction {
    None,
    PageDown,
    MarkDone,
    SelectNext,
    ToggleView,
    MoveLeft,
    ToggleExpand,
    MoveRight,
    Assign,
    SelectPrevious,
    Close,
    ToggleMenu,
    FullRefresh,
    Undo, // takes back this screen's last bump
    FindOrder, // shows an order of today by its number
};

// A bump bar is a keyboard: its keys arrive as keypad keys (Qt::KeypadModifier).
TKeyAction FormKeyAction(int key, Qt::KeyboardModifiers modifiers);
TKeyAction GridKeyAction(int key, Qt::KeyboardModifiers modifiers);

// Row height, column width and row count of the order grid for a grid of the given size
// in pixels: row height = font size + 20; column width = width / columns rounded to the
// nearest (ties to even) minus 3; rows = height div row height minus 1 (at least 1).
struct TGridGeometry
{
    int RowHeight = 0;
    int ColWidth = 0;
    int RowCount = 1;
};
TGridGeometry ComputeGridGeometry(int width, int height, int columns, int fontSize);

// How much of a line fits in one cell of a column colWidth pixels wide, as the grid's view
// paints it (a grid line and 2 pixels each side off the width), in the cell's font made
// from base. Measures with the font's metrics, kept while the font stays the same. Main
// thread only (fonts are).
TDisplayInvoices::TextFits CellTextFits(int colWidth, const QFont &base);
