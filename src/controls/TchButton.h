#pragma once

// The suite's touch button: a large, flat, owner-drawn text button that clicks on release
// (only when released over it), shows its pressed state by swapping its background and
// text colours, and ignores a second tap while its first click is still being handled
// (for instance while that click shows a modal dialog). Enter clicks a Default button and
// Escape a Cancel button of the same window (without Shift, Ctrl or Alt); Alt with the
// caption's "&" letter clicks it too. Main thread only. Sizes are pixels.

#include "platform/Colors.h"

#include <QWidget>

#include <functional>

class QShortcut;

class TTchButton : public QWidget
{
    Q_OBJECT

public:
    explicit TTchButton(QWidget *parent = nullptr); // 75 x 25

    const QString &Caption() const { return m_caption; }
    void SetCaption(const QString &value); // "&" marks the accelerator letter
    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor value);

    bool Default() const { return m_default; }
    void SetDefault(bool value); // true clears Cancel
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool value); // true clears Default

    // Given to the owning dialog on a click: a value other than mrNone closes it with that
    // result once the click handler has run.
    int ModalResult = 0;
    // Allows a click while a click of this button is still running.
    bool DoubleClick = false;

    bool Pressed() const { return m_pressed; }
    void SetPressed(bool value); // a change swaps Color and FontColor
    bool InClick() const { return m_inClick; }

    // Runs a click: unless one is running already (and DoubleClick is off), the OnClick
    // handler, then the window's modal result.
    virtual void Click();

    // The click handler, and the handler of a release over the button (x, y in the
    // button's coordinates).
    std::function<void()> OnClick;
    std::function<void(Qt::MouseButton, QPoint)> OnMouseUp;

protected:
    // Draws the button; paintEvent calls it. An exception while drawing is written to the
    // log once per button and the button stays blank: a message box shown from painting
    // would be painted over and shown again without end.
    virtual void PaintButton(QPainter &painter);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateShortcut();

    QString m_caption;
    TColor m_color = clBtnFace;
    TColor m_fontColor = clBlack;
    bool m_default = false;
    bool m_cancel = false;
    bool m_pressed = false;
    bool m_inClick = false;
    bool m_paintErrorLogged = false;
    QShortcut *m_shortcut = nullptr;
    QWidget *m_filteredWindow = nullptr;
};

// The dialogs' two buttons on panel: "OK" (btnOK, the default button, so Enter clicks it) and
// "Cancel" (btnCancel). What a click does stays the dialog's to set (ModalResult, SetCancel,
// OnClick).
TTchButton *NewOkButton(QWidget *panel);
TTchButton *NewCancelButton(QWidget *panel);
