// The business day's bounds and the text form of fingerprint templates.

#include "staff/modStaff.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// One row of the business-day table: the configured day start, the moment asked about, and the
// start that moment's business day must have.
struct DayCase
{
    const char *name;
    QTime dayStart;
    QDateTime moment;
    QDateTime expectedStart;
};

class BusinessDay : public ::testing::TestWithParam<DayCase>
{
};

// The end is checked as exactly one day after the start, so the two functions must agree on the
// same start for every row.
TEST_P(BusinessDay, StartsAtTheLastDayStartAndLastsOneDay)
{
    const DayCase &c = GetParam();
    EXPECT_EQ(BusinessDayStart(c.dayStart, c.moment), c.expectedStart);
    EXPECT_EQ(BusinessDayEnd(c.dayStart, c.moment), c.expectedStart.addDays(1));
}

QDateTime Jan(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2024, 1, day), QTime(hour, minute, second));
}

// With a 05:00 day start, 03:00 on the 6th falls before that day's start, so its business day
// began at 05:00 on the 5th. A moment exactly on the day start opens a new day. The last row shows
// the day before 1 January 2024 lying in 2023.
INSTANTIATE_TEST_SUITE_P(
    Bounds, BusinessDay,
    ::testing::Values(
        DayCase {"BeforeDayStartBelongsToYesterday", QTime(5, 0), Jan(6, 3), Jan(5, 5)},
        DayCase {"ExactlyAtDayStartStartsTheDay", QTime(5, 0), Jan(6, 5), Jan(6, 5)},
        DayCase {"OneSecondBeforeDayStart", QTime(5, 0), Jan(6, 4, 59, 59), Jan(5, 5)},
        DayCase {"LateEvening", QTime(5, 0), Jan(6, 23, 30), Jan(6, 5)},
        DayCase {"MidnightDayStart", QTime(0, 0), Jan(6, 0, 0), Jan(6, 0)},
        DayCase {"AcrossTheYear", QTime(5, 30), QDateTime(QDate(2024, 1, 1), QTime(2, 0)),
                 QDateTime(QDate(2023, 12, 31), QTime(5, 30))}),
    [](const auto &p) { return std::string(p.param.name); });

struct EncodeCase
{
    const char *name;
    QByteArray bytes;
    QString text;
};

class FingerPrintText : public ::testing::TestWithParam<EncodeCase>
{
};

// Each row is checked both ways, so a row also proves that decoding reverses encoding for that
// input.
TEST_P(FingerPrintText, EncodesAndDecodesBack)
{
    const EncodeCase &c = GetParam();
    EXPECT_EQ(EncodeFingerPrint(c.bytes), c.text);
    EXPECT_EQ(DecodeFingerPrint(c.text), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Known, FingerPrintText,
    ::testing::Values(EncodeCase {"ThreeBytes", "abc", "OM9Z"}, EncodeCase {"OneByte", "a", "OG"},
                      EncodeCase {"Nothing", "", ""},
                      EncodeCase {"HighBytes", QByteArray("\xff\x00\x80", 3), "/m20"}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(FingerPrintText, EveryByteValueSurvivesTheWideTextAndTheColumnText)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    // 256, 255 and 254 bytes leave remainders 1, 0 and 2 when divided by three, so each way of
    // finishing the last group of bits is tried once.
    for (int length : {256, 255, 254}) { // the three tails of the bit grouping
        const QByteArray bytes = all.left(length);
        const QString column = EncodeFingerPrint(bytes);
        // Each character carries six bits, and the division rounds up. For example, 256 bytes are
        // 2048 bits, and (2048 + 5) / 6 gives 342 characters.
        EXPECT_EQ(column.size(), (length * 8 + 5) / 6);
        const QString wide = FingerPrintWide(DecodeFingerPrint(column));
        ASSERT_EQ(wide.size(), length) << "one character per byte";
        EXPECT_EQ(FingerPrintBytes(wide), bytes);
        EXPECT_EQ(EncodeFingerPrint(FingerPrintBytes(wide)), column)
            << "a stored template is written back unchanged";
    }
}

// Only the part before the first bad character is decoded. A bad first character, as in the third
// check, yields no bytes at all.
TEST(FingerPrintText, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet)
{
    EXPECT_EQ(DecodeFingerPrint(QStringLiteral("OM9Z=OG")), QByteArray("abc"));
    EXPECT_EQ(DecodeFingerPrint(QStringLiteral("OM9Z\xe9OG")), QByteArray("abc"));
    EXPECT_EQ(DecodeFingerPrint(QStringLiteral("-OM9Z")), QByteArray());
}

} // namespace
