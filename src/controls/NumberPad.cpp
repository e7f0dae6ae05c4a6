/*
 * Builds a number as text from thirteen touch buttons or from keys, and keeps the "." button and
 * the layout in step with that text. Button clicks and HandleKey both go through DigitClick,
 * DecimalClick, BackspaceClick and ClearClick, which edit m_text and report it through
 * ValueChanged and the per-button callbacks. A text set from code arms m_replaceOnNextDigit, so
 * the next digit starts a new entry. Hiding the "." makes ArrangeButtons widen "0".
 */
#include "NumberPad.h"

#include "TchButton.h"

#include <QEvent>
#include <QLocale>

TNumberPad::TNumberPad(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    resize(225, 75);
    // The buttons must exist first: SetValue reaches UpdateDecimal, which dereferences
    // Button(npDecimal), and m_buttons starts as nulls.
    CreateButtons();
    SetValue(0); // "0", replaced by the first digit
    m_enabledButtons = kAllNPButtons;
    SetAllowDecimal(true);
}

void TNumberPad::CreateButtons()
{
    static const char *const captions[13]
        = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "BS", "C"};
    for (int i = 0; i < 13; ++i) {
        auto *b = new TTchButton(this);
        b->setObjectName(QStringLiteral("btnNP") + QLatin1String(captions[i]));
        b->SetCaption(QLatin1String(captions[i]));
        b->SetColor(Color);
        if (i <= 9)
            b->OnClick = [this, i] {
                DigitClick(i);
            };
        else if (i == npDecimal)
            b->OnClick = [this] {
                DecimalClick();
            };
        else if (i == npBack)
            b->OnClick = [this] {
                BackspaceClick();
            };
        else
            b->OnClick = [this] {
                ClearClick();
            };
        m_buttons[size_t(i)] = b;
    }
    ArrangeButtons();
}

void TNumberPad::ArrangeButtons()
{
    if (!parentWidget())
        return;
    const int w = width();
    const int h = height();
    // At the default 225 x 75, c is 75 and r is 15; width lost to the division goes to the right
    // column through last (226 wide gives 75, 75, 76).
    const int c = w / 3;
    const int r = h / 5;
    const int last = w - 2 * c;
    auto place = [](TTchButton *b, int x, int y, int bw, int bh) {
        b->setGeometry(x, y, bw, bh);
    };
    const int rows[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    for (int row = 0; row < 3; ++row) {
        place(Button(TNPButton(rows[row][0])), 0, row * r, c, r);
        place(Button(TNPButton(rows[row][1])), c, row * r, c, r);
        place(Button(TNPButton(rows[row][2])), 2 * c, row * r, last, r);
    }
    // The fourth row takes the height's remainder: at 77 high, r is 15 and this row is 17 high,
    // from 45 to 62, with backspace from 62 to 77 across the full width.
    const int fourth = h - 4 * r;
    if (m_decimalVisible) {
        place(Button(np0), 0, 3 * r, c, fourth);
        place(Button(npDecimal), c, 3 * r, c, fourth);
    } else {
        place(Button(np0), 0, 3 * r, 2 * c, fourth);
    }
    place(Button(npClear), 2 * c, 3 * r, last, fourth);
    place(Button(npBack), 0, h - r, w, r);
}

void TNumberPad::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ArrangeButtons();
}

void TNumberPad::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        UpdateButtonStates();
}

void TNumberPad::UpdateButtonStates()
{
    const bool padEnabled = isEnabled();
    for (int i = 0; i < 13; ++i) {
        if (i == npDecimal)
            continue;
        // Bit i of m_enabledButtons gates button i; a disabled pad disables every button whatever
        // the mask.
        m_buttons[size_t(i)]->setEnabled(padEnabled && (m_enabledButtons & (1u << unsigned(i))));
    }
    const bool decimal = padEnabled && (m_enabledButtons & NPBit(npDecimal)) && m_allowDecimal;
    Button(npDecimal)->setEnabled(decimal);
    SetDecimalVisible(decimal);
}

void TNumberPad::SetEnabledButtons(TNPButtons value)
{
    m_enabledButtons = value & kAllNPButtons;
    UpdateButtonStates();
}

void TNumberPad::SetPadEnabled(bool value)
{
    setEnabled(value);
    UpdateButtonStates();
}

bool TNumberPad::DecimalEnabled() const
{
    return Button(npDecimal)->isEnabled();
}

void TNumberPad::SetDecimalEnabled(bool value)
{
    if (m_allowDecimal) {
        Button(npDecimal)->setEnabled(value);
        if (value)
            m_enabledButtons |= NPBit(npDecimal);
        else
            m_enabledButtons &= ~NPBit(npDecimal);
    } else {
        Button(npDecimal)->setEnabled(false);
    }
    SetDecimalVisible(value);
}

void TNumberPad::SetDecimalVisible(bool value)
{
    if (value == m_decimalVisible)
        return;
    m_decimalVisible = value;
    Button(npDecimal)->setVisible(value);
    // A hidden "." is also disabled, so DecimalEnabled and DecimalClick treat it as absent.
    if (!value)
        Button(npDecimal)->setEnabled(false);
    ArrangeButtons();
}

void TNumberPad::SetAllowDecimal(bool value)
{
    m_allowDecimal = value;
    SetDecimalEnabled(value);
}

void TNumberPad::UpdateDecimal()
{
    // One point per number: "3.5" hides the "."; backspacing to "3" shows it again.
    SetDecimalEnabled(!m_text.contains(QLatin1Char('.')) && m_allowDecimal);
}

double TNumberPad::Value() const
{
    bool ok = false;
    // The C locale reads "." as the point whatever the system settings; an empty text or a lone
    // "." fails to parse and gives 0.
    const double v = QLocale::c().toDouble(m_text, &ok);
    return ok ? v : 0.0;
}

QString TNumberPad::NumberText(double value)
{
    QString text = QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
    text.remove(QLatin1Char(',')); // no group separators in an entry
    return text;
}

void TNumberPad::SetValue(double value)
{
    SetValueAsString(NumberText(value));
}

void TNumberPad::SetValueAsString(const QString &value)
{
    // An unchanged text leaves m_replaceOnNextDigit as it was, so after typing "5", SetValue(5)
    // does not start a new entry.
    if (value == m_text)
        return;
    m_text = value;
    UpdateDecimal();
    m_replaceOnNextDigit = true;
    ValueChanged();
}

void TNumberPad::ValueChanged()
{
    if (OnValueChanged)
        OnValueChanged(m_text, Value());
}

void TNumberPad::DigitClick(int digit)
{
    if (m_replaceOnNextDigit)
        m_text.clear();
    m_replaceOnNextDigit = false;
    // After SetValue(0) the text "0" is dropped above, so 7 gives "7"; with MaxValue 100, "10"
    // then 5 gives "105", which is clamped to "100".
    m_text += QChar(u'0' + digit);
    if (MaxValue != 0 && Value() > MaxValue)
        m_text = NumberText(MaxValue);
    UpdateDecimal();
    ValueChanged();
    if (OnNumberClick)
        OnNumberClick(digit);
}

void TNumberPad::DecimalClick()
{
    // HandleKey bypasses the button, so this check is what stops a second "." typed from the
    // keyboard.
    if (!DecimalEnabled())
        return;
    m_text += QLatin1Char('.');
    UpdateDecimal();
    // Clearing the flag makes "0", then ".", then 5 read "0.5" rather than "5".
    m_replaceOnNextDigit = false;
    ValueChanged();
    if (OnDecimalClick)
        OnDecimalClick();
}

void TNumberPad::ClearClick()
{
    SetValue(0);
    if (OnClearClick)
        OnClearClick();
}

void TNumberPad::BackspaceClick()
{
    // A single character leaves an empty text (Value 0), not "0"; the change is reported even when
    // the text was already empty.
    if (m_text.size() < 2)
        m_text.clear();
    else
        m_text.chop(1);
    ValueChanged();
    UpdateDecimal();
    if (OnBackspaceClick)
        OnBackspaceClick();
}

bool TNumberPad::HandleKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Backspace) {
        BackspaceClick();
        return true;
    }
    if (key == Qt::Key_Escape) {
        ClearClick();
        return true;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Qt's digit key codes are consecutive, and keypad digits carry the same codes plus
        // KeypadModifier, so both keyboards land here.
        DigitClick(key - Qt::Key_0);
        return true;
    }
    // The keypad's decimal key gives a comma under some keyboard layouts.
    if (key == Qt::Key_Period || (key == Qt::Key_Comma && (modifiers & Qt::KeypadModifier))) {
        DecimalClick();
        return true;
    }
    return false;
}
