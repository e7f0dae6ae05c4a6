#pragma once

// The on-screen number pad: thirteen touch buttons (digits, ".", "C", "BS") that build up a
// decimal number as text and report every change. Keys can be fed to it too (HandleKey).
// The text uses "." as its decimal point whatever the computer's settings. Main thread
// only. Sizes are pixels.

#include "platform/Colors.h"

#include <QWidget>

#include <array>
#include <functional>

class TTchButton;

enum TNPButton { np0, np1, np2, np3, np4, np5, np6, np7, np8, np9, npDecimal, npBack, npClear };
using TNPButtons = unsigned; // bit n: button n
inline constexpr TNPButtons kAllNPButtons = (1u << 13) - 1;
constexpr TNPButtons NPBit(TNPButton b)
{
    return 1u << unsigned(b);
}

class TNumberPad : public QWidget
{
    Q_OBJECT

public:
    explicit TNumberPad(QWidget *parent = nullptr); // 225 x 75

    const QString &ValueAsString() const { return m_text; }
    // A new text starts a new entry at the next digit; no event when it is the text already.
    void SetValueAsString(const QString &value);
    double Value() const; // the text as a number; 0 for an empty text or a lone "."
    void SetValue(double value); // as SetValueAsString with the number's shortest form

    double MaxValue = 0; // when not 0, the largest value a digit may produce
    bool AllowDecimal() const { return m_allowDecimal; }
    void SetAllowDecimal(bool value);
    bool DecimalEnabled() const;
    void SetDecimalEnabled(bool value);
    bool DecimalVisible() const { return m_decimalVisible; }
    void SetDecimalVisible(bool value);
    TNPButtons EnabledButtons() const { return m_enabledButtons; }
    void SetEnabledButtons(TNPButtons value);
    void SetPadEnabled(bool value); // the pad's Enabled, then the buttons' states

    TColor Color = clBtnFace; // given to the buttons when they are made
    TTchButton *Button(TNPButton which) const { return m_buttons[size_t(which)]; }

    // Backspace, Escape (clear), the digits of the main keyboard or the keypad, and the
    // decimal key or full stop: handled and true; any other key: false.
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    std::function<void(int digit)> OnNumberClick;
    std::function<void()> OnDecimalClick;
    std::function<void()> OnClearClick;
    std::function<void()> OnBackspaceClick;
    std::function<void(const QString &text, double value)> OnValueChanged;

    void DigitClick(int digit);
    void DecimalClick();
    void ClearClick();
    void BackspaceClick();

protected:
    virtual void CreateButtons();
    virtual void UpdateButtonStates();
    virtual void ArrangeButtons();
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ValueChanged();
    void UpdateDecimal(); // "." only while the text has none (and decimals are allowed)
    static QString NumberText(double value);

    std::array<TTchButton *, 13> m_buttons {};
    QString m_text;
    bool m_replaceOnNextDigit = false;
    bool m_allowDecimal = true;
    bool m_decimalVisible = true;
    TNPButtons m_enabledButtons = kAllNPButtons;
};
