/*
 * Tests a highlighter that reads a stored list of words, each with an optional colour, and returns
 * the colour of the first listed word that starts a word in a line of text. It also checks how the
 * stored form is parsed.
 */
#include "kitchen/clsHighlight.h"

#include <gtest/gtest.h>

namespace {

// Default colour for every highlighter here. Words with no colour, or a colour that doesn't read,
// take it.
constexpr TColor kDefault = 0x0045FF; // orange-red

TEST(Highlighter, MatchesAtTheStartOfAWord)
{
    // Words are separated by ';' and may carry '=colour'. The trailing blank in "NO " asks for a
    // blank after the word, so "NOODLES" and a final "NO" don't match.
    const THighlighter words(QStringLiteral("ALLERGY;NUT;GLUTEN=#0000ff;NO ;EXTRA "), kDefault);
    struct Case
    {
        const char *Name;
        QString Text;
        std::optional<TColor> Colour;
    };
    // The list order decides ties, not the text order. In "1 GLUTEN ALLERGY", ALLERGY is listed
    // before GLUTEN, so the default colour wins over blue.
    const Case cases[] = {
        {"whole word", QStringLiteral("1 NUT ALLERGY"), kDefault},
        {"word goes on", QStringLiteral("1 Cake NUTS"), kDefault},
        {"after a hyphen", QStringLiteral("1 Bread (NUT-FREE)"), kDefault},
        {"inside a word is no match", QStringLiteral("1 DONUT"), std::nullopt},
        {"case does not matter", QStringLiteral("1 gluten free pasta"), clBlue},
        {"at the very start", QStringLiteral("Nut bar"), kDefault},
        {"trailing blank asks for one", QStringLiteral("1 NO ONION"), kDefault},
        {"trailing blank: not a longer word", QStringLiteral("1 NOODLES"), std::nullopt},
        {"trailing blank: not at the text's end", QStringLiteral("1 ONION NO"), std::nullopt},
        {"a later occurrence starts a word", QStringLiteral("1 DONUT NUTELLA"), kDefault},
        {"the first word given wins", QStringLiteral("1 GLUTEN ALLERGY"), kDefault},
        {"nothing", QStringLiteral("2 LARGE Pizza"), std::nullopt},
        {"empty text", QString(), std::nullopt},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.Name);
        // A nullopt result means no word matched.
        EXPECT_EQ(words.Match(tc.Text), tc.Colour);
    }
}

TEST(Highlighter, ReadsTheStoredForm)
{
    struct Case
    {
        const char *Name;
        QString Stored;
        std::vector<THighlightWord> Words;
    };
    const Case cases[] = {
        {"empty: off", QString(), {}},
        {"only separators and blanks: off", QStringLiteral(" ; ;;"), {}},
        {"words upper-cased, blanks before dropped, after kept",
         QStringLiteral(" nut; No "),
         {{QStringLiteral("NUT"), kDefault}, {QStringLiteral("NO "), kDefault}}},
        {"own colours",
         QStringLiteral("NUT=#FF00FF;DAIRY=red;GLUTEN"),
         {{QStringLiteral("NUT"), clFuchsia},
          {QStringLiteral("DAIRY"), clRed},
          {QStringLiteral("GLUTEN"), kDefault}}},
        {"a colour that does not read takes the default",
         QStringLiteral("NUT=#XYZ"),
         {{QStringLiteral("NUT"), kDefault}}},
        {"a colour without a word is skipped",
         QStringLiteral("=#FF0000;SOY"),
         {{QStringLiteral("SOY"), kDefault}}},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.Name);
        const THighlighter highlighter(tc.Stored, kDefault);
        EXPECT_EQ(highlighter.Words(), tc.Words);
        EXPECT_EQ(highlighter.IsEmpty(), tc.Words.empty());
        // A highlighter with no words matches nothing, not even a listed-looking word like "NUT".
        if (highlighter.IsEmpty()) {
            EXPECT_EQ(highlighter.Match(QStringLiteral("NUT")), std::nullopt);
        }
    }
}

} // namespace
