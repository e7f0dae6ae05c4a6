// Dates as the database layer reads them from text: the stored form read directly, the
// other forms through the format parser, and texts that are not dates.

#include "platform/SqlConnection.h"

#include <gtest/gtest.h>

namespace {

TEST(DbDateTimeText, StoredAndOtherFormsAndNonDates)
{
    struct Case
    {
        const char *name;
        QString text;
        QDateTime expected; // invalid: not a date
    };
    const QDate day(2026, 12, 11);
    const Case cases[] = {
        {"stored form", "2026-12-11 09:05:07.250", QDateTime(day, QTime(9, 5, 7, 250))},
        {"without milliseconds", "2026-12-11 09:05:07", QDateTime(day, QTime(9, 5, 7))},
        {"blanks around", " 2026-12-11 09:05:07 ", QDateTime(day, QTime(9, 5, 7))},
        {"minutes only", "2026-12-11 09:05", QDateTime(day, QTime(9, 5))},
        {"server form", "20261211 09:05:07.000", QDateTime(day, QTime(9, 5, 7))},
        {"ISO with T", "2026-12-11T09:05:07", QDateTime(day, QTime(9, 5, 7))},
        {"no such day", "2026-02-30 09:05:07", QDateTime()},
        {"no such hour", "2026-12-11 25:05:07.000", QDateTime()},
        {"a letter", "2026-12-1x 09:05:07", QDateTime()},
        {"empty", "", QDateTime()},
    };
    for (const Case &c : cases) {
        const QDateTime got = platform::ParseDbDateTime(c.text);
        EXPECT_EQ(got.isValid(), c.expected.isValid()) << c.name;
        if (c.expected.isValid()) {
            EXPECT_EQ(got, c.expected) << c.name;
        }
    }
}

} // namespace
