// The number entry fields and the check box, typed into with real key events offscreen.

#include "controls/NumEditPro.h"
#include "controls/ZxCheckBox.h"

#include "platform/DialogSeam.h"

#include "QtPrinters.h"

#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using platform::Currency;

// Wraps Currency::FromDouble so the expected amounts below can be written as plain numbers.
Currency Money(double v)
{
    return Currency::FromDouble(v);
}

// The computer's number settings for one test.
struct LocaleGuard
{
    // Sets the default locale for the test's lifetime. The destructor restores the C locale, not
    // the locale that was set before, so every later test starts from C.
    explicit LocaleGuard(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(QLocale::c()); }
};

// ---- TmoxCurrency ----

struct CurrencyCase
{
    // Also the test's name: the lambda passed to INSTANTIATE_TEST_SUITE_P turns it into the case's
    // name.
    const char *name;
    int decimalPlaces;
    // The cases with 0 here expect texts such as 125 to be kept, so 0 does not act as a ceiling in
    // them.
    double maxValue;
    const char *start; // the text before typing, cursor at its end
    const char *typed;
    const char *text; // the text afterwards
};

class CurrencyTyping : public ::testing::TestWithParam<CurrencyCase>
{
};

TEST_P(CurrencyTyping, KeysOutsideTheLimitsAreRefused)
{
    const CurrencyCase &c = GetParam();
    LocaleGuard locale {QLocale::c()};
    TmoxCurrency edit;
    edit.DecimalPlaces = c.decimalPlaces;
    edit.MaxValue = Money(c.maxValue);
    edit.setText(QString::fromLatin1(c.start));
    // Moves the cursor to the end without selecting, so the typed keys are appended to start
    // instead of replacing it.
    edit.end(false);
    QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit.text(), c.text);
    // Value must agree with what Parse reads from the shown text. value_or(Currency()) gives a
    // text that does not parse, such as an empty one, a default amount to compare with.
    EXPECT_EQ(edit.Value(), TmoxCurrency::Parse(edit.text()).value_or(Currency()));
}

// Traced cases: "10000000" against a maximum of 1000000 loses its eighth digit, because 10000000
// is above the maximum. In "12.345" the 5 would be a third decimal. A leading '.' is refused on an
// empty text, so ".5" leaves "5".
INSTANTIATE_TEST_SUITE_P(
    Keys, CurrencyTyping,
    ::testing::Values(CurrencyCase {"UpToTheMaximum", 0, 1000000, "", "10000000", "1000000"},
                      CurrencyCase {"NoSeparatorWithoutDecimals", 0, 0, "12", ".5", "125"},
                      CurrencyCase {"TwoDecimalsAtMost", 2, 0, "", "12.345", "12.34"},
                      CurrencyCase {"OneSeparator", 2, 0, "", "1.2.3", "1.23"},
                      CurrencyCase {"LettersAndSignsRefused", 2, 0, "", "a-1+b2", "12"},
                      CurrencyCase {"NotStartingWithTheSeparator", 2, 0, "", ".5", "5"}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(CurrencyField, WholeTextSelectedIsReplacedAndTheLocaleSeparatorIsUsed)
{
    // In this locale the decimal separator is ',': 12.34 shows as "12,34". With all the text
    // selected, the first key replaces the whole selection. The final '.' is then refused.
    LocaleGuard locale {QLocale(QLocale::German, QLocale::Germany)};
    TmoxCurrency edit;
    edit.SetValue(Money(12.34));
    EXPECT_EQ(edit.text(), "12,34");
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("7,5."));
    EXPECT_EQ(edit.text(), "7,5") << "the selection replaced, '.' is not the separator here";
    EXPECT_EQ(edit.Value(), Money(7.5));
}

// Each key or insert is judged by the whole text it would produce, wherever the cursor is. The
// inserts take the same path as typing.
TEST(CurrencyField, EditsInTheMiddleOrPastedAreCheckedWhole)
{
    LocaleGuard locale {QLocale::c()};
    TmoxCurrency edit;
    edit.MaxValue = Money(500);
    edit.SetValue(Money(100.25));
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, Qt::Key_9); // 9100.25 would be above the maximum
    EXPECT_EQ(edit.text(), "100.25");
    edit.setCursorPosition(5);
    QTest::keyClick(&edit, Qt::Key_5); // 100.255: three decimals
    EXPECT_EQ(edit.text(), "100.25");
    edit.setCursorPosition(1);
    QTest::keyClick(&edit, Qt::Key_2); // 1200.25
    EXPECT_EQ(edit.text(), "100.25");
    // The result "100x9.25" does not read as a number, so none of the inserted text is kept.
    edit.setCursorPosition(3);
    edit.insert(QStringLiteral("x9")); // as a paste
    EXPECT_EQ(edit.text(), "100.25");
    EXPECT_EQ(edit.Value(), Money(100.25));
    edit.setCursorPosition(0);
    edit.insert(QStringLiteral("4")); // 4100.25, pasted
    EXPECT_EQ(edit.text(), "100.25");
    edit.setText(QStringLiteral("12"));
    edit.setCursorPosition(1);
    QTest::keyClick(&edit, Qt::Key_5);
    // Inserting in the middle is allowed when the result fits: 152 is under 500 and has no
    // decimals.
    EXPECT_EQ(edit.text(), "152");
    EXPECT_EQ(edit.Value(), Money(152));
}

TEST(CurrencyField, EnteringShowsTheNumberLeavingFormatsIt)
{
    LocaleGuard locale {QLocale::c()};
    TmoxCurrency edit;
    edit.IsCurrency = true;
    // The exit format applies only on DoExit. The formatted text still parses back to the same
    // value, and DoEnter shows the plain number, selected.
    edit.SetFormatOnExit(QStringLiteral("R #,##0.00"));
    edit.SetValue(Money(1234.5));
    edit.DoExit();
    EXPECT_EQ(edit.text(), "R 1,234.50");
    EXPECT_EQ(edit.Value(), Money(1234.5)) << "the formatted text reads back";
    edit.DoEnter();
    EXPECT_EQ(edit.text(), "1234.5");
    EXPECT_EQ(edit.selectedText(), "1234.5");
    // Expecting -12.3457 rather than -12.3456 means the fifth decimal rounds instead of being cut.
    // An empty text parses as 0.
    EXPECT_EQ(TmoxCurrency::Parse(QStringLiteral("-12.34567")), Money(-12.3457));
    EXPECT_EQ(TmoxCurrency::Parse(QString()), Money(0));
}

// ---- TNumEditPro ----

TEST(NumEditPro, DigitsOutsideTheRangeAreRefusedWithTheirEvent)
{
    TNumEditPro atLeast;
    int below = 0;
    atLeast.OnBelowMinValue = [&] {
        ++below;
    };
    // In an empty field, setting a minimum of 100 shows "100". The lone 5 that replaces it is
    // kept, but the 0 that would make 50 is refused and fires OnBelowMinValue once.
    atLeast.SetMinValue(Money(100));
    EXPECT_EQ(atLeast.text(), "100");
    atLeast.selectAll();
    QTest::keyClick(&atLeast, Qt::Key_5);
    EXPECT_EQ(atLeast.text(), "5") << "the selection is replaced";
    QTest::keyClick(&atLeast, Qt::Key_0); // 50 is below the minimum
    EXPECT_EQ(atLeast.text(), "5");
    EXPECT_EQ(below, 1);

    TNumEditPro atMost;
    int above = 0;
    atMost.OnAboveMaxValue = [&] {
        ++above;
    };
    atMost.SetMaxValue(Money(600));
    atMost.selectAll();
    // The fourth key would make 5000, which is above 600. It is dropped and OnAboveMaxValue fires
    // once.
    QTest::keyClicks(&atMost, QStringLiteral("5000"));
    EXPECT_EQ(atMost.text(), "500");
    EXPECT_EQ(above, 1);
    // The 7 would be a third decimal and is dropped, which leaves 500.25.
    QTest::keyClicks(&atMost, QStringLiteral(".257"));
    EXPECT_EQ(atMost.text(), "500.25");
    EXPECT_EQ(atMost.Value(), Money(500.25));
    atMost.setCursorPosition(0);
    atMost.insert(QStringLiteral("9")); // 9500.25, pasted in front
    EXPECT_EQ(atMost.text(), "500.25");
    // From here on, message boxes are recorded and answered with mrOk instead of being shown.
    platform::ScriptedResponder dialogs(platform::mrOk);
    atMost.setCursorPosition(4);
    // Gives "500.x25", which is not a number: the text stays and the range message is shown once.
    atMost.insert(QStringLiteral("x"));
    EXPECT_EQ(atMost.text(), "500.25");
    EXPECT_EQ(atMost.Value(), Money(500.25));
    ASSERT_EQ(dialogs.Requests().size(), 1) << "a text that does not read as a number";
    EXPECT_EQ(dialogs.Last().Text, "Please enter a number in the range \"0 to 600\"");
}

TEST(NumEditPro, LimitsThatCrossAreRefusedWithTheirMessages)
{
    platform::ScriptedResponder dialogs(platform::mrOk);
    TNumEditPro edit;
    // The dialogs come in the order of these calls. Setting a maximum of 5 under a minimum of 10
    // is refused, and MaxValue stays at 999999999. A maximum of -1 and a minimum above the maximum
    // each add their own message. ShowRangeMessage adds the fourth.
    edit.SetMinValue(Money(10));
    edit.SetMaxValue(Money(5));
    EXPECT_EQ(edit.MaxValue(), Money(999999999));
    edit.SetMaxValue(Money(-1));
    edit.SetMinValue(Money(2000000000));
    edit.ShowRangeMessage();
    ASSERT_EQ(dialogs.Requests().size(), 4);
    EXPECT_EQ(dialogs.Requests()[0].Text,
              "Cannot enter a maximum value that is smaller then the minimun value");
    EXPECT_EQ(dialogs.Requests()[1].Text, "Enter a number in the range 0 to 999999999");
    EXPECT_EQ(dialogs.Requests()[2].Text,
              "Cannot enter a minimum value that is bigger than the maximum value");
    EXPECT_EQ(dialogs.Requests()[3].Text, "Please enter a number in the range \"10 to 999999999\"");
    // The minimum of 10 raised the value from its empty start.
    EXPECT_EQ(edit.Value(), Money(10));
    edit.SetMaxValue(Money(50));
    edit.SetValue(Money(40));
    edit.SetMaxValue(Money(30));
    EXPECT_EQ(edit.Value(), Money(30)) << "lowered to the new maximum";
}

TEST(NumEditPro, EmptyAndPointTextsBecomeNumbers)
{
    TNumEditPro edit;
    // An empty text becomes "0", and a lone "." becomes "0.", whose value is 0.
    edit.setText(QString());
    EXPECT_EQ(edit.text(), "0");
    edit.setText(QStringLiteral("."));
    EXPECT_EQ(edit.text(), "0.");
    EXPECT_EQ(edit.Value(), Money(0));
    edit.setText(QStringLiteral("0"));
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_7);
    EXPECT_EQ(edit.text(), "7") << "a digit replaces the lone 0";
}

// ---- TNumEdit ----

TEST(NumEdit, PercentFormatOnLeavingPlainOnEntering)
{
    TNumEdit edit;
    // Value is updated on every key. DoExit succeeds and formats with two decimals and a percent
    // sign, and DoEnter brings back "12.5".
    edit.IsPercent = true;
    edit.DecimalPlaces = 2;
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("12.5"));
    EXPECT_EQ(edit.Value(), 12.5) << "the value follows every edit";
    EXPECT_TRUE(edit.DoExit());
    EXPECT_EQ(edit.text(), "12.50%");
    edit.DoEnter();
    EXPECT_EQ(edit.text(), "12.5");
}

TEST(NumEdit, MinimumLengthIsCheckedOnLeavingUnlessEmpty)
{
    platform::ScriptedResponder dialogs(platform::mrOk);
    TNumEdit edit;
    // DoExit fails on "123" with one error dialog. Once the text is cleared, DoExit passes without
    // adding another dialog.
    edit.MinLength = 4;
    edit.setText(QStringLiteral("123"));
    EXPECT_FALSE(edit.DoExit());
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Last().Text, "A minimum of 4 character(s) must be entered.");
    EXPECT_EQ(dialogs.Last().Type, platform::mtError);
    edit.clear();
    EXPECT_TRUE(edit.DoExit());
    EXPECT_EQ(dialogs.Requests().size(), 1);
}

TEST(NumEdit, KeysAndEditsKeepAReadableNumber)
{
    TNumEdit edit;
    edit.AllowNegative = false;
    edit.selectAll();
    // With AllowNegative off, '-' and 'a' are refused, so "-1a2.5" gives "12.5".
    QTest::keyClicks(&edit, QStringLiteral("-1a2.5"));
    EXPECT_EQ(edit.text(), "12.5");
    edit.setCursorPosition(2);
    QTest::keyClick(&edit, Qt::Key_Minus);
    QTest::keyClick(&edit, Qt::Key_Plus); // "12+.5" does not read as a number
    EXPECT_EQ(edit.text(), "12.5");
    edit.setCursorPosition(1);
    QTest::keyClick(&edit, Qt::Key_9);
    EXPECT_EQ(edit.text(), "192.5");
    EXPECT_EQ(edit.Value(), 192.5);

    TNumEdit code;
    // Only the listed letters are accepted, so 'x' is dropped. A text with letters is not
    // formatted on exit.
    code.PermittedAlpha = QStringLiteral("AB");
    code.selectAll();
    QTest::keyClicks(&code, QStringLiteral("A1xB"));
    EXPECT_EQ(code.text(), "A1B");
    EXPECT_TRUE(code.DoExit());
    EXPECT_EQ(code.text(), "A1B") << "not formatted";
}

// ---- TZxCheckBox ----

TEST(ZxCheckBox, BoldWhileCheckedUnderlinedWhileHovered)
{
    TZxCheckBox box(QStringLiteral("Auto print labels"));
    EXPECT_FALSE(box.font().bold());
    // The font turns bold when the box is checked, whether by setChecked or by click. Enter and
    // Leave events sent directly switch the underline and the cursor shape.
    box.setChecked(true);
    EXPECT_TRUE(box.font().bold());
    box.click();
    EXPECT_FALSE(box.font().bold());
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&box, &enter);
    EXPECT_TRUE(box.font().underline());
    EXPECT_EQ(box.cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&box, &leave);
    EXPECT_FALSE(box.font().underline());
    EXPECT_EQ(box.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
