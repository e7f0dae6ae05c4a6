#pragma once

// The report groups (table ReportGroup) with the head office's two percentages, as the
// settings window's "Head Office Settings" page shows and saves them. Values are bound;
// database errors (platform::DbError) reach the caller, who reports them. The connection is
// not owned. Main thread only.

#include "platform/SqlConnection.h"

#include <QString>

#include <vector>

// One report group as the "Report Group" list holds it.
struct TReportGroup
{
    int ReportGroupID = 0;
    QString Description;
    double Royalty = 0; // percent
    double Advertising = 0; // percent

    bool operator==(const TReportGroup &) const = default;
};

// Every report group, in the table's own order.
std::vector<TReportGroup> LoadReportGroupList(platform::SqlConnection *connection);

// Writes each group's Advertising and Royalty by its ReportGroupID; nothing else changes.
// Joins the caller's transaction when one is open.
void SaveReportGroupPercentages(platform::SqlConnection *connection,
                                const std::vector<TReportGroup> &groups);
