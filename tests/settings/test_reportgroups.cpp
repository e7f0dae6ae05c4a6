// The report groups' head-office percentages, read and written without a window on a
// temporary database.

#include "TestDatabase.h"

#include "settings/clsReportGroups.h"

#include "platform/DbError.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ReportGroups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.Exec("INSERT INTO ReportGroup (ReportGroupID, Description, Royalty, Advertising) "
                "VALUES (3, 'Default', 6, 5), (1, 'Drinks', 3.5, 2), (7, 'Kids'' Meals', 0, 0)");
    }
    // Every group as stored, by key.
    std::vector<TReportGroup> Stored()
    {
        std::vector<TReportGroup> rows;
        for (int id : {1, 3, 7}) {
            const QString where
                = QStringLiteral(" FROM ReportGroup WHERE ReportGroupID = %1").arg(id);
            rows.push_back({id, db.Scalar("SELECT Description" + where).toString(),
                            db.Scalar("SELECT Royalty" + where).toDouble(),
                            db.Scalar("SELECT Advertising" + where).toDouble()});
        }
        return rows;
    }

    testsupport::TestDatabase db;
};

TEST_F(ReportGroups, LoadReadsEveryGroupWithItsPercentages)
{
    std::vector<TReportGroup> groups = LoadReportGroupList(&db.Connection());
    std::sort(groups.begin(), groups.end(), [](const TReportGroup &a, const TReportGroup &b) {
        return a.ReportGroupID < b.ReportGroupID;
    });
    EXPECT_EQ(groups, Stored());
    EXPECT_EQ(groups[0], (TReportGroup {1, "Drinks", 3.5, 2}));
    EXPECT_EQ(groups[2].Description, "Kids' Meals");

    db.Exec("DELETE FROM ReportGroup");
    EXPECT_TRUE(LoadReportGroupList(&db.Connection()).empty());
}

// Only the two percentages of the groups handed over change; the description handed over
// is not written.
TEST_F(ReportGroups, SaveWritesThePercentagesOfTheGroupsGiven)
{
    SaveReportGroupPercentages(&db.Connection(), {{3, "Renamed", 6.25, 7.5}, {7, "", 1, 0.5}});
    const std::vector<TReportGroup> expected {
        {1, "Drinks", 3.5, 2}, {3, "Default", 6.25, 7.5}, {7, "Kids' Meals", 1, 0.5}};
    EXPECT_EQ(Stored(), expected);
}

// Inside the caller's transaction: a rollback keeps nothing, and a refused row stops the save.
TEST_F(ReportGroups, SaveJoinsTheCallersTransactionAndThrowsWhatTheDatabaseRefuses)
{
    const std::vector<TReportGroup> before = Stored();
    {
        platform::Transaction transaction(db.Connection());
        SaveReportGroupPercentages(&db.Connection(), {{1, "Drinks", 9, 9}});
    }
    EXPECT_EQ(Stored(), before);

    db.Exec("CREATE TRIGGER Locked BEFORE UPDATE ON ReportGroup WHEN OLD.ReportGroupID = 7 "
            "BEGIN SELECT RAISE(ABORT, 'report groups locked'); END");
    EXPECT_THROW(SaveReportGroupPercentages(&db.Connection(), {{7, "", 1, 1}}), platform::DbError);
    EXPECT_EQ(Stored(), before);
}

} // namespace
