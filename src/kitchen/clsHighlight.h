#pragma once

// Words that make an item line stand out on the board (allergies, "NO ", "EXTRA "), each
// with the colour it is drawn in. No widget, no statement.
//
// The stored form is one text: words separated by ";", each optionally followed by "=" and
// a colour, "#RRGGBB" or a colour name Qt knows ("NUT=#FF00FF;GLUTEN;NO "). A word without a
// colour, or with one that does not read, takes the default colour. Blanks before a word are
// dropped; blanks after it are kept, so "NO " asks for a following blank. Empty words are
// skipped; an empty text means no highlighting.

#include "platform/Colors.h"

#include <QString>

#include <optional>
#include <vector>

struct THighlightWord
{
    QString Word; // upper case, as matched
    TColor Colour = clFuchsia;

    bool operator==(const THighlightWord &) const = default;
};

class THighlighter
{
public:
    // Highlights nothing.
    THighlighter() = default;
    THighlighter(const QString &words, TColor defaultColour);

    // The words of the stored form, in the order given.
    static std::vector<THighlightWord> Parse(const QString &words, TColor defaultColour);

    bool IsEmpty() const { return m_words.empty(); }
    const std::vector<THighlightWord> &Words() const { return m_words; }

    // The colour of the first word (in the order given) that starts a word of text: at the
    // text's start or after a character that is neither a letter nor a digit, without regard
    // to case. "NUT" marks "NUTS" and "NUT-FREE", not "DONUT". nullopt when none does.
    std::optional<TColor> Match(const QString &text) const;

    bool operator==(const THighlighter &) const = default;

private:
    std::vector<THighlightWord> m_words;
};
