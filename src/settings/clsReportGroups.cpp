/*
 * Reads every report group with its Royalty and Advertising percentages, and writes those two
 * percentages back by ID; Description is read for display only and never written.
 */
#include "clsReportGroups.h"

#include "platform/SqlQuery.h"

std::vector<TReportGroup> LoadReportGroupList(platform::SqlConnection *connection)
{
    std::vector<TReportGroup> groups;
    platform::SqlQuery q(connection);
    q.SetSQL(QStringLiteral("SELECT * FROM [reportgroup]"));
    q.Open();
    // Each row becomes a TReportGroup appended in read order; an empty table gives an empty
    // vector.
    for (q.First(); !q.Eof(); q.Next()) {
        TReportGroup group;
        group.ReportGroupID = q.FieldByName(u"ReportGroupID").AsInteger();
        group.Description = q.FieldByName(u"Description").AsString();
        group.Royalty = q.FieldByName(u"Royalty").AsFloat();
        group.Advertising = q.FieldByName(u"Advertising").AsFloat();
        groups.push_back(group);
    }
    q.Close();
    return groups;
}

void SaveReportGroupPercentages(platform::SqlConnection *connection,
                                const std::vector<TReportGroup> &groups)
{
    platform::SqlCommand command(connection);
    // The statement is set once and only its parameters change per group, so an empty groups
    // vector runs nothing.
    command.SetCommandText(
        QStringList {QStringLiteral("UPDATE [ReportGroup] SET [Advertising] = :Advertising,"),
                     QStringLiteral("[Royalty] = :Royalty WHERE [ReportGroupID] = :ID ")});
    for (const TReportGroup &group : groups) {
        command.SetParam(QStringLiteral("ID"), group.ReportGroupID);
        command.SetParam(QStringLiteral("Advertising"), group.Advertising);
        command.SetParam(QStringLiteral("Royalty"), group.Royalty);
        command.Execute();
    }
}
