#pragma once

// The suite's number entry fields. Each keeps its number as a value of its own, filters
// the keys typed, and checks the whole text after every edit (typing anywhere, pasting,
// dropping): an edit that would leave a text the field cannot read, or one beyond its
// limits, is undone, so the text and Value never disagree. Main thread only.
//
// TmoxCurrency uses the computer's decimal separator; TNumEditPro and TNumEdit use ".".

#include "platform/Currency.h"

#include <QLineEdit>

#include <functional>
#include <optional>

// A currency amount with a maximum and a number of decimals that may be typed.
class TmoxCurrency : public QLineEdit
{
    Q_OBJECT

public:
    explicit TmoxCurrency(QWidget *parent = nullptr);

    // Reading parses the text first (a text that cannot be read keeps the old value).
    platform::Currency Value();
    void SetValue(platform::Currency value); // shown in its shortest form

    platform::Currency MaxValue; // above 0: the largest value typing may produce
    int DecimalPlaces = 2; // 0 forbids the decimal separator
    bool IsCurrency = false; // format with FormatOnExit when the field is left
    const QString &FormatOnExit() const { return m_formatOnExit; }
    // A pattern such as "#,##0.00" or "R #,##0.00"; while the field does not have the
    // focus, the value is shown with it at once (in its shortest form when empty).
    void SetFormatOnExit(const QString &pattern);
    Qt::Alignment AlignMent() const { return alignment(); }
    void SetAlignMent(Qt::Alignment value) { setAlignment(value); }

    // The text's number: digits, a sign in front and the decimal separator are kept,
    // anything else dropped; an empty result is 0; rounded to four decimals. Empty when it
    // cannot be read.
    static std::optional<platform::Currency> Parse(const QString &text);
    // The value in its shortest form, with the computer's decimal separator.
    static QString ShortText(platform::Currency value);
    // value formatted with a pattern: the decimals of its "0"/"#" after the point, groups
    // when it has a "," before the point, and the text around the digits kept.
    static QString FormatWithPattern(const QString &pattern, platform::Currency value);

    // Entering and leaving the field (also run by the focus events).
    void DoEnter();
    void DoExit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool Acceptable(const QString &text) const;
    void Edited(const QString &text);

    platform::Currency m_value;
    QString m_formatOnExit;
    QString m_lastGood = QStringLiteral("0");
};

// A currency amount between a minimum and a maximum.
class TNumEditPro : public QLineEdit
{
    Q_OBJECT

public:
    explicit TNumEditPro(QWidget *parent = nullptr);

    // Reading: an empty text, one beginning with "." or a lone "-" first sets the value 0.
    platform::Currency Value();
    void SetValue(platform::Currency value);
    platform::Currency MinValue() const { return m_minValue; }
    // Refused (with the message) when negative or above MaxValue; raises Value to it.
    void SetMinValue(platform::Currency value);
    platform::Currency MaxValue() const { return m_maxValue; }
    // Refused (with the message) when negative or below MinValue; lowers Value to it.
    void SetMaxValue(platform::Currency value);
    int DecimalPlaces = 2;

    std::function<void()> OnAboveMaxValue; // a digit was refused: above MaxValue
    std::function<void()> OnBelowMinValue; // a digit was refused: below MinValue

    // "Please enter a number in the range "<min> to <max>"" (information, OK).
    void ShowRangeMessage();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Changed(const QString &text);
    void Edited(const QString &text);

    platform::Currency m_value;
    platform::Currency m_minValue;
    platform::Currency m_maxValue = platform::Currency::FromDouble(999999999);
    QString m_lastGood = QStringLiteral("0");
    bool m_inChange = false;
};

// A floating value with optional percent or money display, a minimum length and further
// characters that may be typed.
class TNumEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TNumEdit(QWidget *parent = nullptr);

    double Value() const; // 0 for an empty text
    void SetValue(double value); // shown in its shortest form

    int DecimalPlaces = 0;
    bool IsCurrency = false;
    bool IsPercent = false; // takes precedence over money
    bool FormatOnExit = true;
    int MinLength = 0; // above 0: a text that is not empty needs this many characters
    bool AllowNegative = true;
    QString PermittedAlpha; // further characters; when set, no formatting and no MinLength

    // Entering: the value in its shortest form, selected. Leaving: the text read into the
    // value, then the minimum length checked (the error is shown and the focus returns;
    // false) or the text formatted.
    void DoEnter();
    bool DoExit();
    void Format();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void Edited(const QString &text);

    double m_value = 0;
    QString m_lastGood = QStringLiteral("0");
};
