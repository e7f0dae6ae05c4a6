/*
 * Reads and writes integers and colours in the text form the settings store holds.
 * ParseStoredInteger takes an optional sign, then an optional "$" or "0x" prefix that switches to
 * base 16, then only digits valid for that base. ColourFromStored builds on it and accepts values
 * from the signed 32-bit minimum to the unsigned 32-bit maximum.
 */
#include "platform/StoredValues.h"

#include <limits>

std::optional<qint64> ParseStoredInteger(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < t.size() && t[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = 10 + (c - u'a');
        else if (c >= u'A' && c <= u'F')
            digit = 10 + (c - u'A');
        if (digit < 0 || digit >= base)
            return std::nullopt;
        // Checked before multiplying, so value * base + digit can never pass the qint64 maximum;
        // longer text gives nullopt instead of wrapping.
        if (value > (std::numeric_limits<qint64>::max() - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    return negative ? -value : value;
}

QString ColourToStored(TColor colour)
{
    return QString::number(qint32(colour));
}

std::optional<TColor> ColourFromStored(const QString &text)
{
    const std::optional<qint64> n = ParseStoredInteger(text);
    if (!n || *n < std::numeric_limits<qint32>::min() || *n > std::numeric_limits<quint32>::max())
        return std::nullopt;
    // The cast to quint32 keeps the 32 bits, so the signed and unsigned forms give the same
    // colour: -2147483633 becomes 2147483663, which is 0x8000000F.
    return TColor(quint32(*n));
}
