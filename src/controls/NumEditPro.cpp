/*
 * Implements three line-edit number fields, each keeping its value in a member beside a last-good
 * text. TmoxCurrency parses with the locale's decimal separator, filters keys in keyPressEvent,
 * and after every user edit checks the whole text with Acceptable, restoring the last-good text
 * with a beep when it fails; entering shows the shortest form selected, leaving reads the value
 * and may apply a pattern. TNumEditPro checks through textChanged, so text set by code is checked
 * too, guarded against re-entry, and reports refused digits through its callbacks. TNumEdit checks
 * edits against a partial-number pattern or a set of permitted characters and formats on leaving.
 */
#include "NumEditPro.h"

#include "framework/modMsgDlgs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>

namespace {

// The current locale without group separators, so the shown text holds only digits, sign and
// separator.
QLocale SystemNumbers()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString DecimalSeparator()
{
    return QLocale().decimalPoint();
}

// The shortest form of value in the C locale ("." as the point, no groups, no exponent).
QString PointText(double value)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    // The shortest form gives 12.5 for 12.50 and 3 for 3.0.
    return c.toString(value, 'f', QLocale::FloatingPointShortest);
}

// Decimals after the separator in text; -1 without a separator.
qsizetype DecimalsIn(const QString &text, const QString &separator)
{
    const qsizetype at = text.indexOf(separator);
    // "12.345" with "." gives 6 - 2 - 1 = 3 decimals; "12." gives 0.
    return at < 0 ? -1 : text.size() - at - separator.size();
}

bool IsTypedKey(const QKeyEvent *event, const QString &what)
{
    // Compares the produced text, so the separator key is recognised whatever key code produces
    // it.
    return !event->text().isEmpty() && event->text() == what;
}

bool IsDigitKey(const QKeyEvent *event)
{
    // Only ASCII 0 to 9; other Unicode digits that isDigit accepts are refused.
    return event->text().size() == 1 && event->text().at(0).isDigit()
        && event->text().at(0).unicode() < 128;
}

bool WholeTextSelected(const QLineEdit *edit)
{
    // With everything selected a typed key replaces the whole text, so limits worked out from the
    // current text do not apply.
    return edit->hasSelectedText() && edit->selectedText() == edit->text();
}

} // namespace

// ---- TmoxCurrency ----

TmoxCurrency::TmoxCurrency(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(ShortText(m_value));
    // textEdited is emitted only for user edits, not for setText, so the field's own setText calls
    // are not checked again.
    connect(this, &QLineEdit::textEdited, this, &TmoxCurrency::Edited);
}

std::optional<platform::Currency> TmoxCurrency::Parse(const QString &text)
{
    const QString separator = DecimalSeparator();
    QString kept;
    // "R 1,234.50" with "." as separator drops "R", the space and the comma, keeping "1234.50";
    // with "," as separator "12,5" becomes "12.5". A sign is kept only as the first character.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if ((c.isDigit() && c.unicode() < 128) || ((c == u'+' || c == u'-') && i == 0))
            kept += c;
        else if (text.mid(i, separator.size()) == separator) {
            kept += QLatin1Char('.');
            i += separator.size() - 1;
        }
    }
    if (kept.isEmpty())
        kept = QStringLiteral("0");
    bool ok = false;
    const double value = kept.toDouble(&ok); // "12." reads as 12
    if (!ok)
        return std::nullopt;
    return platform::Currency::FromDouble(value);
}

QString TmoxCurrency::ShortText(platform::Currency value)
{
    return SystemNumbers().toString(value.ToDouble(), 'f', QLocale::FloatingPointShortest);
}

QString TmoxCurrency::FormatWithPattern(const QString &pattern, platform::Currency value)
{
    // Finds the first run of "#" or "0" with optional commas and a point part: in "R #,##0.00" it
    // is "#,##0.00", giving 2 decimals and groups, with "R " kept in front.
    static const QRegularExpression number(QStringLiteral("[#0][#0,]*(\\.[#0]*)?"));
    const QRegularExpressionMatch m = number.match(pattern);
    // A pattern with no "#" or "0" falls back to the shortest form.
    if (!m.hasMatch())
        return ShortText(value);
    const QString digits = m.captured(0);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(digits.size() - point - 1);
    const bool groups = digits.left(point < 0 ? digits.size() : point).contains(u',');
    QLocale locale;
    // Group separators are switched on or off in the current locale's options, leaving its other
    // options as they are.
    locale.setNumberOptions(groups ? locale.numberOptions() & ~QLocale::OmitGroupSeparator
                                   : locale.numberOptions() | QLocale::OmitGroupSeparator);
    return pattern.left(m.capturedStart(0)) + locale.toString(value.ToDouble(), 'f', decimals)
        + pattern.mid(m.capturedEnd(0));
}

platform::Currency TmoxCurrency::Value()
{
    // A text that cannot be read leaves m_value unchanged.
    if (const std::optional<platform::Currency> parsed = Parse(text()))
        m_value = *parsed;
    return m_value;
}

void TmoxCurrency::SetValue(platform::Currency value)
{
    m_value = value;
    setText(ShortText(value));
    // m_lastGood follows, so a refused edit restores this text.
    m_lastGood = text();
}

void TmoxCurrency::SetFormatOnExit(const QString &pattern)
{
    m_formatOnExit = pattern;
    // While the field has the focus the raw text stays; the pattern is applied when the field is
    // left, by DoExit with IsCurrency.
    if (hasFocus())
        return;
    setText(pattern.isEmpty() ? ShortText(m_value) : FormatWithPattern(pattern, m_value));
}

void TmoxCurrency::DoEnter()
{
    // Replaces formatted text such as "R 1,234.50" by the editable shortest form, selected so
    // typing replaces it.
    setText(ShortText(m_value));
    m_lastGood = text();
    selectAll();
}

void TmoxCurrency::DoExit()
{
    // Reads the text into m_value before any formatting.
    Value();
    if (IsCurrency && !m_formatOnExit.isEmpty())
        setText(FormatWithPattern(m_formatOnExit, m_value));
}

void TmoxCurrency::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    DoEnter();
}

void TmoxCurrency::focusOutEvent(QFocusEvent *event)
{
    DoExit();
    QLineEdit::focusOutEvent(event);
}

bool TmoxCurrency::Acceptable(const QString &text) const
{
    const QString separator = DecimalSeparator();
    // Only ASCII digits and the separator pass, so a sign or any other character makes the text
    // unacceptable.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if (text.mid(i, separator.size()) == separator) {
            i += separator.size() - 1;
            continue;
        }
        return false;
    }
    // More than one separator, or any separator when DecimalPlaces is 0, is refused.
    if (text.count(separator) > 1 || (DecimalPlaces == 0 && text.contains(separator)))
        return false;
    // With DecimalPlaces 2, "1.234" has 3 decimals and is refused while "1.23" passes.
    if (DecimalsIn(text, separator) > DecimalPlaces)
        return false;
    const std::optional<platform::Currency> value = Parse(text);
    // A leading separator, as in ".5", is refused.
    if (!value || (text.startsWith(separator)))
        return false;
    // A MaxValue of 0 or below sets no upper limit.
    return !(MaxValue > platform::Currency() && *value > MaxValue);
}

void TmoxCurrency::Edited(const QString &text)
{
    if (Acceptable(text)) {
        m_lastGood = text;
        return;
    }
    // setText does not emit textEdited, so restoring does not enter Edited again.
    setText(m_lastGood); // an edit that leaves no readable amount within the limits
    QApplication::beep();
}

void TmoxCurrency::keyPressEvent(QKeyEvent *event)
{
    const QString separator = DecimalSeparator();
    const bool backspace = event->key() == Qt::Key_Backspace;
    const bool digit = IsDigitKey(event);
    const bool point = IsTypedKey(event, separator);
    // Keys without printable text (arrows, Enter, control characters) go to the base class, except
    // Backspace and Delete, which go on to the checks below.
    if (event->text().isEmpty() || event->text().at(0).unicode() < u' ') {
        if (!backspace && event->key() != Qt::Key_Delete) {
            QLineEdit::keyPressEvent(event); // moving, selecting, Enter, ...
            return;
        }
    } else if (!digit && !point) {
        QApplication::beep();
        return;
    }
    // Backspace, or any key over a full selection, goes through; Edited still checks the resulting
    // text.
    if (backspace || WholeTextSelected(this)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString current = text();
    if (point && DecimalPlaces == 0)
        return;
    // Counts the decimals of the whole current text, wherever the caret is: with DecimalPlaces 2,
    // "1.25" refuses every further key.
    if (current.contains(separator) && DecimalsIn(current, separator) + 1 > DecimalPlaces)
        return;
    // Checks the text as if the key were appended at the end: with MaxValue 100, "10" refuses "5"
    // since 105 is above it.
    const QString appended = current + event->text();
    const std::optional<platform::Currency> value = Parse(appended);
    if (!value || (MaxValue > platform::Currency() && *value > MaxValue)
        || appended.startsWith(separator)) {
        QApplication::beep();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- TNumEditPro ----

TNumEditPro::TNumEditPro(QWidget *parent)
    : QLineEdit(parent)
{
    setText(QStringLiteral("0"));
    // textChanged is also emitted for setText, so Changed checks values set by code; m_inChange
    // keeps its own setText calls from re-entering.
    connect(this, &QLineEdit::textChanged, this, &TNumEditPro::Changed);
}

void TNumEditPro::ShowRangeMessage()
{
    MsgDlg(QStringLiteral("Please enter a number in the range \"")
               + PointText(m_minValue.ToDouble()) + QStringLiteral(" to ")
               + PointText(m_maxValue.ToDouble()) + QLatin1Char('"'),
           mtInformation, {mbOK});
}

platform::Currency TNumEditPro::Value()
{
    const QString t = text();
    // These texts are on the way to a number; reading them stores 0 and shows "0".
    if (t.isEmpty() || t.startsWith(QLatin1Char('.')) || t == QLatin1String("-"))
        SetValue(platform::Currency());
    return m_value;
}

void TNumEditPro::SetValue(platform::Currency value)
{
    m_value = value;
    setText(PointText(value.ToDouble()));
}

void TNumEditPro::SetMaxValue(platform::Currency value)
{
    // A negative limit is refused with a message and leaves the limit unchanged.
    if (value < platform::Currency()) {
        InfoDlg(QStringLiteral("Enter a number in the range 0 to 999999999"));
        return;
    }
    if (value < m_minValue) {
        InfoDlg(
            QStringLiteral("Cannot enter a maximum value that is smaller then the minimun value"));
        return;
    }
    // The current value is lowered before the new maximum is stored.
    if (m_value > value)
        SetValue(value);
    m_maxValue = value;
}

void TNumEditPro::SetMinValue(platform::Currency value)
{
    if (value < platform::Currency()) {
        InfoDlg(QStringLiteral("Enter a number in the range 0 to 999999999"));
        return;
    }
    if (value > m_maxValue) {
        InfoDlg(
            QStringLiteral("Cannot enter a minimum value that is bigger than the maximum value"));
        return;
    }
    // The current value is raised before the new minimum is stored.
    if (value > m_value)
        SetValue(value);
    m_minValue = value;
}

void TNumEditPro::Changed(const QString &text)
{
    if (m_inChange)
        return;
    struct Guard
    {
        bool &flag;
        ~Guard() { flag = false; }
    } guard {m_inChange = true};

    // A lone "." becomes "0." with the caret after the point.
    if (text == QLatin1String(".")) {
        setText(QStringLiteral("0."));
        setCursorPosition(2);
        m_lastGood = QStringLiteral("0.");
        m_value = platform::Currency();
        return;
    }
    // An emptied field becomes "0", selected so the next digit replaces it.
    if (text.isEmpty()) {
        setText(QStringLiteral("0"));
        selectAll();
        m_lastGood = QStringLiteral("0");
        m_value = platform::Currency();
        return;
    }
    // The whole text, wherever it was changed: digits with at most DecimalPlaces decimals,
    // not above MaxValue. Anything else is undone.
    static const QRegularExpression number(QStringLiteral("^[0-9]*(\\.[0-9]*)?$"));
    QString plain = text;
    // A trailing point is dropped before converting, so "12." reads as 12.
    if (plain.endsWith(QLatin1Char('.')))
        plain.chop(1);
    bool ok = true;
    const double v = plain.isEmpty() ? 0.0 : plain.toDouble(&ok);
    const qsizetype decimals = DecimalsIn(text, QStringLiteral("."));
    if (!ok || !number.match(text).hasMatch()) {
        // A text that is not digits with at most one point shows the range message and restores
        // the last good text.
        ShowRangeMessage();
        setText(m_lastGood);
        selectAll();
        return;
    }
    const platform::Currency value = platform::Currency::FromDouble(v);
    // With DecimalPlaces 2, "1.234" is refused; with 0, "5." has 0 decimals and is refused; a
    // value above the maximum is refused. These restore silently, without the message.
    if (decimals > DecimalPlaces || (DecimalPlaces == 0 && decimals >= 0) || value > m_maxValue) {
        setText(m_lastGood);
        return;
    }
    m_lastGood = text;
    m_value = value;
}

void TNumEditPro::keyPressEvent(QKeyEvent *event)
{
    const bool backspace = event->key() == Qt::Key_Backspace;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool digit = IsDigitKey(event);
    const bool point = IsTypedKey(event, QStringLiteral("."));
    // Keys without text other than Backspace and Enter (moving, selecting) pass through.
    if (event->text().isEmpty() && !backspace && !enter) {
        QLineEdit::keyPressEvent(event); // moving and selecting
        return;
    }
    // Any other printable key is dropped silently.
    if (!backspace && !enter && !digit && !point)
        return;
    if (WholeTextSelected(this)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString current = text();
    if (digit) {
        // Tests the digit as if appended at the end: with maximum 100, "10" plus "5" makes 105, so
        // OnAboveMaxValue is called instead of typing.
        const double v = (current + event->text()).toDouble();
        const platform::Currency value = platform::Currency::FromDouble(v);
        if (value > m_maxValue) {
            if (OnAboveMaxValue)
                OnAboveMaxValue();
            return;
        }
        // With minimum 5, "0" plus "3" makes 3, so OnBelowMinValue is called and the digit is
        // dropped.
        if (value < m_minValue) {
            if (OnBelowMinValue)
                OnBelowMinValue();
            return;
        }
    }
    if (point && (DecimalPlaces == 0 || current.contains(QLatin1Char('.'))))
        return;
    if (backspace || enter) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (current == QLatin1String("0")) {
        // A point typed onto the lone "0" is dropped.
        if (!digit)
            return;
        clear(); // a digit replaces the lone 0
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Once DecimalPlaces decimals are present, no more characters are typed.
    if (current.contains(QLatin1Char('.'))
        && DecimalsIn(current, QStringLiteral(".")) >= DecimalPlaces)
        return;
    QLineEdit::keyPressEvent(event);
}

// ---- TNumEdit ----

TNumEdit::TNumEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setText(QStringLiteral("0"));
    // textEdited is emitted only for user edits, so SetValue and Format are not checked by Edited.
    connect(this, &QLineEdit::textEdited, this, &TNumEdit::Edited);
}

double TNumEdit::Value() const
{
    // An empty text reads as 0 whatever m_value holds.
    return text().isEmpty() ? 0.0 : m_value;
}

void TNumEdit::SetValue(double value)
{
    m_value = value;
    setText(PointText(value));
    m_lastGood = text();
}

void TNumEdit::DoEnter()
{
    setText(PointText(m_value));
    m_lastGood = text();
    selectAll();
}

bool TNumEdit::DoExit()
{
    const QString t = text();
    bool ok = false;
    const double v = t.toDouble(&ok);
    // An empty text stores 0; a text that cannot be read keeps the previous value.
    if (t.isEmpty())
        m_value = 0;
    else if (ok)
        m_value = v;
    // With PermittedAlpha the text is free-form: no length check and no formatting.
    if (!PermittedAlpha.isEmpty())
        return true;
    // With MinLength 4, "12" shows the error and takes the focus back; an empty text is allowed.
    if (MinLength > 0 && !t.isEmpty() && t.size() < MinLength) {
        ErrorDlg(QStringLiteral("A minimum of ") + QString::number(MinLength)
                 + QStringLiteral(" character(s) must be entered."));
        setFocus();
        return false;
    }
    Format();
    return true;
}

void TNumEdit::Format()
{
    if (FormatOnExit) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::OmitGroupSeparator);
        // C locale with DecimalPlaces fixed decimals: 3.5 with 2 gives "3.50", with "%" appended
        // when IsPercent.
        QString t = c.toString(m_value, 'f', DecimalPlaces);
        if (IsPercent)
            t += QLatin1Char('%');
        setText(t);
    }
    // Money formatting in the current locale's currency form replaces whatever the step above set;
    // IsPercent prevents it.
    if (!IsPercent && IsCurrency)
        setText(QLocale().toCurrencyString(m_value));
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    DoEnter();
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // DoExit runs after the base focus-out handling; its setFocus on a too-short text brings the
    // focus back.
    DoExit();
}

void TNumEdit::Edited(const QString &text)
{
    // The whole text must still read as a number (or be on the way to one: empty, a lone
    // sign or point); with PermittedAlpha the field is free text of the allowed characters.
    bool acceptable = false;
    if (!PermittedAlpha.isEmpty()) {
        acceptable = true;
        // Every character must be a digit, sign, point or permitted character; their order is not
        // checked.
        for (const QChar c : text)
            if (!(c.isDigit() || QStringLiteral("+-.").contains(c) || PermittedAlpha.contains(c)))
                acceptable = false;
    } else {
        // "", "-", "." and "-1." match; "1-2" and "1.2.3" do not.
        static const QRegularExpression partial(QStringLiteral("^[+-]?[0-9]*\\.?[0-9]*$"));
        acceptable = partial.match(text).hasMatch()
            && (AllowNegative || !text.startsWith(QLatin1Char('-')));
    }
    if (!acceptable) {
        setText(m_lastGood);
        return;
    }
    m_lastGood = text;
    bool ok = false;
    const double v = text.toDouble(&ok);
    m_value = ok ? v : 0.0; // a lone sign or point counts as 0 until a digit follows
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    const QString t = event->text();
    if (t.isEmpty() || t.at(0).unicode() < u' ') {
        QLineEdit::keyPressEvent(event); // Enter, Escape, Backspace, moving
        return;
    }
    // A typed minus is dropped here when negatives are not allowed; Edited refuses a pasted one.
    if (t == QLatin1String("-") && !AllowNegative)
        return;
    // Other characters pass only when PermittedAlpha contains the typed text; Edited still checks
    // the whole result.
    const bool passes = IsDigitKey(event) || t == QLatin1String("+") || t == QLatin1String("-")
        || t == QLatin1String(".") || PermittedAlpha.contains(t);
    if (passes)
        QLineEdit::keyPressEvent(event);
}
