/*
 * Finds the business day a moment falls in, which runs from dayStart on one date to dayStart on
 * the next. Also converts fingerprint templates between bytes and text of 6-bit symbols, and
 * between bytes and one-character-per-byte strings.
 */
#include "modStaff.h"

namespace {

// The 64 symbols; a symbol's index is the 6-bit value it carries. AlphabetValue is the inverse
// mapping.
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";

int AlphabetValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'Z')
        return 10 + (u - u'A');
    if (u >= u'a' && u <= u'z')
        return 36 + (u - u'a');
    if (u == u'+')
        return 62;
    if (u == u'/')
        return 63;
    return -1;
}

} // namespace

QDateTime BusinessDayStart(QTime dayStart, const QDateTime &moment)
{
    QDate day = moment.date();
    // For example, with dayStart 05:00, 03:00 on day D belongs to the day starting at 05:00 on
    // D-1, and BusinessDayEnd gives 05:00 on D.
    if (moment.time() < dayStart)
        day = day.addDays(-1);
    return QDateTime(day, dayStart);
}

QDateTime BusinessDayEnd(QTime dayStart, const QDateTime &moment)
{
    const QDateTime start = BusinessDayStart(dayStart, moment);
    return QDateTime(start.date().addDays(1), dayStart);
}

QString EncodeFingerPrint(const QByteArray &bytes)
{
    QString text;
    // One character per 6 bits, rounded up; for example, 1 byte reserves 2.
    text.reserve((bytes.size() * 8 + 5) / 6);
    unsigned accumulator = 0;
    int bits = 0;
    for (const char byte : bytes) {
        accumulator = (accumulator << 8) | static_cast<unsigned char>(byte);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            text += QLatin1Char(kAlphabet[accumulator >> bits]);
            accumulator &= (1u << bits) - 1;
        }
    }
    if (bits > 0)
        text += QLatin1Char(kAlphabet[accumulator << (6 - bits)]);
    return text;
}

QByteArray DecodeFingerPrint(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 6 / 8);
    unsigned accumulator = 0;
    int bits = 0;
    for (const QChar c : text) {
        const int value = AlphabetValue(c);
        // Decoding stops at the first character outside the alphabet. Fewer than 8 leftover bits
        // at the end are dropped, which discards the padding.
        if (value < 0)
            break;
        accumulator = (accumulator << 6) | unsigned(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += char(accumulator >> bits);
            accumulator &= (1u << bits) - 1;
        }
    }
    return bytes;
}

QByteArray FingerPrintBytes(const QString &wide)
{
    return wide.toLatin1();
}

QString FingerPrintWide(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}
