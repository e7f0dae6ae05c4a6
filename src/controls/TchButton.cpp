/*
 * Implements the touch button's click path: a left press marks it pressed, a release over it runs
 * Click, and Click blocks re-entry, runs OnClick and then closes a QDialog window with
 * ModalResult. Enter and Escape arrive through an event filter that showEvent puts on the button's
 * window. The caption's accelerator comes through a QShortcut rebuilt on each caption change.
 * Painting draws a Windows-style frame, the colour fill and the caption.
 */
#include "TchButton.h"

#include "platform/DialogSeam.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <qdrawutil.h>

#include <exception>

TTchButton::TTchButton(QWidget *parent)
    : QWidget(parent)
{
    resize(75, 25);
    setFocusPolicy(Qt::NoFocus); // a graphic control: it never takes the focus
}

void TTchButton::SetCaption(const QString &value)
{
    m_caption = value;
    UpdateShortcut();
    update();
}

void TTchButton::UpdateShortcut()
{
    // The previous shortcut goes first so a new caption never leaves the old letter active; a
    // caption without "&" ends with none.
    delete m_shortcut;
    m_shortcut = nullptr;
    const QKeySequence mnemonic = QKeySequence::mnemonic(m_caption);
    if (mnemonic.isEmpty())
        return;
    m_shortcut = new QShortcut(mnemonic, this);
    connect(m_shortcut, &QShortcut::activated, this, [this] {
        // The click also requires the button to be enabled and visible at that moment.
        if (isEnabled() && isVisible())
            Click();
    });
}

void TTchButton::SetColor(TColor value)
{
    m_color = value;
    update();
}

void TTchButton::SetFontColor(TColor value)
{
    m_fontColor = value;
    update();
}

void TTchButton::SetDefault(bool value)
{
    m_default = value;
    if (value)
        m_cancel = false;
    update();
}

void TTchButton::SetCancel(bool value)
{
    m_cancel = value;
    if (value)
        m_default = false;
    update();
}

void TTchButton::SetPressed(bool value)
{
    // The guard matters: each real change swaps the colours, so a repeated SetPressed(true) would
    // otherwise swap them back. While pressed, Color() and FontColor() return the swapped pair.
    if (value == m_pressed)
        return;
    m_pressed = value;
    std::swap(m_color, m_fontColor);
    update();
}

void TTchButton::Click()
{
    // m_inClick covers the whole handler, so a tap arriving while OnClick runs a nested event
    // loop, such as a modal dialog, is dropped.
    if (m_inClick && !DoubleClick)
        return;
    m_inClick = true;
    struct Reset
    {
        QPointer<TTchButton> button;
        // The destructor resets the flag even when OnClick throws, and the QPointer skips the
        // reset when the handler deleted the button.
        ~Reset()
        {
            if (button)
                button->m_inClick = false;
        }
    } reset {this};
    QPointer<QWidget> owner = window();
    // Read before the handler, so a handler that changes ModalResult affects the next click, not
    // this one.
    const int result = ModalResult;
    if (OnClick)
        OnClick();
    if (result != platform::mrNone && owner)
        if (auto *dialog = qobject_cast<QDialog *>(owner.data()))
            dialog->done(result);
}

void TTchButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        SetPressed(true);
    QWidget::mousePressEvent(event);
}

void TTchButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends press, release, double-click, release for two quick taps; without this the second
    // release would find the button unpressed and not click.
    mousePressEvent(event); // a quick second tap is a press like any other
}

void TTchButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    QPointer<TTchButton> self(this);
    const QPoint at = event->position().toPoint();
    // The right and bottom edges count as inside, e.g. x equal to width().
    const bool inside = at.x() >= 0 && at.y() >= 0 && at.x() <= width() && at.y() <= height();
    if (m_pressed && inside)
        Click(); // still drawn pressed while the handler runs
    // Click may delete the button, e.g. by closing and deleting its window, so nothing touches it
    // afterwards.
    if (!self)
        return;
    SetPressed(false);
    if (inside && OnMouseUp)
        OnMouseUp(event->button(), at);
}

void TTchButton::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QWidget *w = window();
    // The filter follows the button to a new window when it is reparented; a button that is itself
    // a window gets none.
    if (w != m_filteredWindow && w != this) {
        if (m_filteredWindow)
            m_filteredWindow->removeEventFilter(this);
        m_filteredWindow = w;
        w->installEventFilter(this);
    }
}

void TTchButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

bool TTchButton::eventFilter(QObject *watched, QEvent *event)
{
    // Enter and Escape reach the window when the focused control leaves them alone.
    if (watched == m_filteredWindow && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain
            = (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool escape = key->key() == Qt::Key_Escape;
        // isVisibleTo skips buttons on hidden pages of the window; returning true keeps the key
        // from the window.
        if (plain && isEnabled() && isVisibleTo(m_filteredWindow)
            && ((enter && m_default) || (escape && m_cancel))) {
            Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TTchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    try {
        PaintButton(painter);
    } catch (const std::exception &e) {
        if (!m_paintErrorLogged) {
            m_paintErrorLogged = true;
            qWarning().noquote() << "Error painting button. Reason:" << e.what()
                                 << "Raised in TTchButton.Paint";
        }
    }
}

void TTchButton::PaintButton(QPainter &painter)
{
    const QPalette &pal = palette();
    const QRect r = rect();
    qDrawWinButton(&painter, r, pal, m_pressed);

    // The 2-pixel inset keeps the fill inside the frame; an invalid colour leaves the frame's own
    // face showing.
    const QRect inner = r.adjusted(2, 2, -2, -2);
    const QColor background = platform::ToQColor(isEnabled() ? m_color : clInactiveBorder, pal);
    if (background.isValid())
        painter.fillRect(inner, background);

    const QString text = m_caption.isEmpty() ? QStringLiteral(" ") : m_caption;
    const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    painter.setFont(font());
    if (isEnabled()) {
        const QColor textColour = platform::ToQColor(m_fontColor, pal);
        painter.setPen(textColour.isValid() ? textColour : pal.color(QPalette::ButtonText));
        painter.drawText(inner, flags, text);
    } else {
        painter.setPen(platform::ToQColor(clBtnHighlight, pal));
        painter.drawText(inner.translated(1, 1), flags, text);
        painter.setPen(platform::ToQColor(clBtnShadow, pal));
        painter.drawText(inner, flags, text);
    }

    if (m_default) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // Shortened by a pixel because a 1-pixel pen outlines one pixel beyond a rect's right and
        // bottom; this keeps the outline on the widget.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

TTchButton *NewOkButton(QWidget *panel)
{
    auto *button = new TTchButton(panel);
    button->setObjectName(QStringLiteral("btnOK"));
    button->SetCaption(QStringLiteral("OK"));
    button->SetDefault(true);
    return button;
}

TTchButton *NewCancelButton(QWidget *panel)
{
    auto *button = new TTchButton(panel);
    button->setObjectName(QStringLiteral("btnCancel"));
    button->SetCaption(QStringLiteral("Cancel"));
    return button;
}
