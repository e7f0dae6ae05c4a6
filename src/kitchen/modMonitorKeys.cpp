/*
 * Maps key presses to monitor actions and sizes the order grid and its cell text, all without a
 * window. FormKeyAction reacts only to keypad keys, which is how a bump bar's keys arrive.
 * GridKeyAction covers the ordinary keyboard plus a few keypad keys of its own.
 * ComputeGridGeometry derives row height, column width and row count from the grid's pixel size.
 * CellTextFits returns a closure that measures text, and every copy of that closure shares one
 * cache of font metrics and of lines already known to fit.
 */
#include "kitchen/modMonitorKeys.h"

#include <QFontMetrics>
#include <QSet>
#include <QtGlobal>

#include <memory>
#include <optional>

#include <cmath>

TKeyAction FormKeyAction(int key, Qt::KeyboardModifiers modifiers)
{
    // Digits on the main keyboard carry no modifier and give None here, so only the grid's mapping
    // can act on them.
    if (!(modifiers & Qt::KeypadModifier))
        return TKeyAction::None;
    switch (key) {
    case Qt::Key_0:
        return TKeyAction::PageDown;
    case Qt::Key_1:
        return TKeyAction::MarkDone;
    case Qt::Key_2:
        return TKeyAction::SelectNext;
    case Qt::Key_3:
        return TKeyAction::ToggleView;
    case Qt::Key_4:
        return TKeyAction::MoveLeft;
    case Qt::Key_5:
        return TKeyAction::ToggleExpand;
    case Qt::Key_6:
        return TKeyAction::MoveRight;
    case Qt::Key_7:
        return TKeyAction::Assign;
    case Qt::Key_8:
        return TKeyAction::SelectPrevious;
    case Qt::Key_9:
        return TKeyAction::Undo;
    case Qt::Key_Slash:
        return TKeyAction::FindOrder;
    case Qt::Key_Minus:
        return TKeyAction::Close;
    default:
        return TKeyAction::None;
    }
}

TKeyAction GridKeyAction(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_0:
        // Keypad 0 is ToggleMenu here, while FormKeyAction maps the same key to PageDown.
        return keypad ? TKeyAction::ToggleMenu : TKeyAction::None;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TKeyAction::ToggleExpand;
    case Qt::Key_Escape:
        return TKeyAction::Close;
    case Qt::Key_PageDown:
        return TKeyAction::PageDown;
    case Qt::Key_Left:
        return TKeyAction::MoveLeft;
    case Qt::Key_Up:
        return TKeyAction::SelectPrevious;
    case Qt::Key_8:
        // Keypad 8 (and keypad 2 below) already map to SelectPrevious and SelectNext in
        // FormKeyAction. Here only the main-row digits select.
        return keypad ? TKeyAction::None : TKeyAction::SelectPrevious;
    case Qt::Key_Right:
        return TKeyAction::MoveRight;
    case Qt::Key_Down:
        return TKeyAction::SelectNext;
    case Qt::Key_2:
        return keypad ? TKeyAction::None : TKeyAction::SelectNext;
    case Qt::Key_Insert:
        return TKeyAction::ToggleMenu;
    case Qt::Key_Delete:
    case Qt::Key_Period:
        return TKeyAction::MarkDone; // keypad decimal point and full stop
    case Qt::Key_Comma:
        return keypad ? TKeyAction::MarkDone : TKeyAction::None; // decimal comma keypads
    case Qt::Key_Asterisk:
        return keypad ? TKeyAction::ToggleView : TKeyAction::None;
    case Qt::Key_F5:
        return TKeyAction::FullRefresh;
    case Qt::Key_Backspace:
        return TKeyAction::Undo;
    case Qt::Key_F3:
        return TKeyAction::FindOrder;
    default:
        return TKeyAction::None;
    }
}

TGridGeometry ComputeGridGeometry(int width, int height, int columns, int fontSize)
{
    TGridGeometry g;
    // A column count of 0 or below is treated as 1, so the division below never divides by zero.
    columns = qMax(1, columns);
    g.RowHeight = qMax(1, fontSize + 20);
    // nearbyint rounds halves to even under the default rounding mode.
    g.ColWidth = int(std::nearbyint(double(width) / columns)) - 3;
    // Font 20 gives rows of 40 pixels; a 600-pixel grid then has 600 / 40 - 1 = 14 rows. A grid
    // shorter than two rows still gets 1.
    g.RowCount = qMax(1, height / g.RowHeight - 1);
    return g;
}

TDisplayInvoices::TextFits CellTextFits(int colWidth, const QFont &base)
{
    // Takes 5 pixels off the column for the grid line and the 2-pixel margin on each side, keeping
    // at least 1 pixel of room.
    const int room = qMax(1, colWidth - 5);
    struct Measure
    {
        std::optional<TFont> Font;
        std::optional<QFontMetrics> Metrics;
        // Whole lines that fit, by text: a board repeats its lines ("1 LARGE Pizza").
        QSet<QString> Fitting;
    };
    // Held by shared_ptr so every copy of the returned function reads and updates the same metrics
    // and cache.
    auto measure = std::make_shared<Measure>();
    return [room, base, measure](const QString &text, const TFont &font) {
        TFont face = font;
        face.Color = clBlack; // the colour takes no room
        // A new face rebuilds the metrics and empties the cache, because whether a line fits
        // depends on the font.
        if (!measure->Font || *measure->Font != face) {
            measure->Font = face;
            measure->Metrics.emplace(platform::ToQFont(face, base));
            measure->Fitting.clear();
        }
        const QFontMetrics &metrics = *measure->Metrics;
        // Most lines are short: no glyph is wider than maxWidth, so they fit unmeasured.
        if (qint64(text.size()) * metrics.maxWidth() <= room || measure->Fitting.contains(text))
            return int(text.size());
        if (metrics.horizontalAdvance(text) <= room) {
            // Clearing everything at 4096 entries keeps memory bounded. Lines that fit are simply
            // measured again the next time.
            if (measure->Fitting.size() >= 4096) // a bound on what a long evening keeps
                measure->Fitting.clear();
            measure->Fitting.insert(text);
            return int(text.size());
        }
        // The longest start that fits: fits holds, beyond does not. As many characters as
        // maxWidth allows always fit.
        int fits = qMin(int(text.size()), room / qMax(1, metrics.maxWidth()));
        // The whole text is known not to fit here, because the full measurement above failed.
        int beyond = int(text.size());
        // A binary search on the prefix length. For example, room 100 and maxWidth 12 start `fits`
        // at 8. A 30-character line then halves the gap until `beyond` is `fits` + 1.
        while (beyond - fits > 1) {
            const int middle = (fits + beyond) / 2;
            if (metrics.horizontalAdvance(text.left(middle)) <= room)
                fits = middle;
            else
                beyond = middle;
        }
        return fits;
    };
}
