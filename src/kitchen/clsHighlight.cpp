/*
 * Parses the stored highlight text into upper-case words, each with a colour, and finds which word
 * begins a word of an item line. Parse runs once, in the constructor; Match then tries the kept
 * words in their given order on each line, so when several match, the earlier entry's colour wins.
 */
#include "kitchen/clsHighlight.h"

#include <QColor>

namespace {

std::optional<TColor> ColourFromText(const QString &text)
{
    // Accepts "#RRGGBB" and Qt's colour names; any alpha is dropped by keeping only red, green and
    // blue.
    const QColor colour = QColor::fromString(text.trimmed());
    if (!colour.isValid())
        return std::nullopt;
    return RGBColor(unsigned(colour.red()), unsigned(colour.green()), unsigned(colour.blue()));
}

bool StartsWord(const QString &text, qsizetype at)
{
    return at == 0 || !text.at(at - 1).isLetterOrNumber();
}

} // namespace

THighlighter::THighlighter(const QString &words, TColor defaultColour)
    : m_words(Parse(words, defaultColour))
{ }

std::vector<THighlightWord> THighlighter::Parse(const QString &words, TColor defaultColour)
{
    std::vector<THighlightWord> result;
    for (const QString &entry : words.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString word = entry;
        TColor colour = defaultColour;
        // The last "=" separates the colour: a word itself never needs one.
        const qsizetype equals = entry.lastIndexOf(QLatin1Char('='));
        if (equals >= 0) {
            word = entry.left(equals);
            colour = ColourFromText(entry.mid(equals + 1)).value_or(defaultColour);
        }
        qsizetype start = 0;
        // Only leading blanks are cut, so " NO " becomes "NO "; the trimmed test then drops an
        // entry made only of blanks.
        while (start < word.size() && word.at(start).isSpace())
            ++start;
        word = word.mid(start).toUpper();
        if (word.trimmed().isEmpty())
            continue;
        result.push_back({word, colour});
    }
    return result;
}

std::optional<TColor> THighlighter::Match(const QString &text) const
{
    for (const THighlightWord &word : m_words) {
        for (qsizetype at = text.indexOf(word.Word, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(word.Word, at + 1, Qt::CaseInsensitive)) {
            if (StartsWord(text, at))
                return word.Colour;
        }
    }
    return std::nullopt;
}
