/*
 * Turns the SysData rows the monitors store into station definitions, then works out which
 * stations an order needs and what each has done, and formats that progress as text.
 * StationsFromItems groups the rows by till and keeps only the tills that have a name row.
 * StationsNeeded runs those definitions over an order's lines through ScreenShowsLine.
 * StationProgress pairs the needed till numbers with the order's marks. ProgressLine and
 * MissingStations render the result. Each call takes the previous one's output, so they run in
 * that order.
 */
#include "kitchen/clsStations.h"

#include "kitchen/clsGalleySettings.h"

#include "printing/clsPricesCodeLinkPrinters.h"
#include "printing/clsScreenLines.h"

#include <algorithm>
#include <set>

QStringList StationItemNames()
{
    return {TGalleyFilters::StationNameItem, TGalleyFilters::StationReportGroupItem,
            TGalleyFilters::PrinterFilterItem, TGalleyFilters::PrinterFilterIDsItem};
}

std::vector<TStationDef> StationsFromItems(const std::vector<TStationItem> &items)
{
    // byTill gathers every till that any row mentions, but only the tills in `declared` (those
    // with a name row) are returned. A till with filter rows and no name is not a station.
    std::map<int, TStationDef> byTill;
    std::set<int> declared;
    for (const TStationItem &item : items) {
        TStationDef &def = byTill[item.TillID];
        def.TillID = item.TillID;
        const QString value = item.Value.trimmed();
        // When a till has several rows for the same item, the later row wins for each field. For
        // the printer list, the clear below makes that explicit.
        if (item.Item.compare(TGalleyFilters::StationNameItem, Qt::CaseInsensitive) == 0) {
            declared.insert(item.TillID);
            // A blank name falls back to the till number: till 7 becomes "STATION 7".
            def.Name = value.isEmpty() ? QStringLiteral("STATION %1").arg(item.TillID) : value;
        } else if (item.Item.compare(TGalleyFilters::StationReportGroupItem, Qt::CaseInsensitive)
                   == 0) {
            // toInt gives 0 for text that is not a number, and negatives are raised to 0. Both
            // mean every report group.
            def.ReportGroupID = std::max(0, value.toInt());
        } else if (item.Item.compare(TGalleyFilters::PrinterFilterItem, Qt::CaseInsensitive) == 0) {
            def.PrinterFilterEnabled = TGalleyFilters::FlagFromStored(value);
        } else if (item.Item.compare(TGalleyFilters::PrinterFilterIDsItem, Qt::CaseInsensitive)
                   == 0) {
            def.PrinterIDs.clear();
            // Entries that are not numbers are dropped: " 3, x,5" gives [3, 5].
            for (const QString &id : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const int n = id.trimmed().toInt(&ok);
                if (ok)
                    def.PrinterIDs << n;
            }
        }
    }
    std::vector<TStationDef> stations;
    // std::set iterates in ascending order, so the stations come out by till number.
    for (const int till : declared)
        stations.push_back(byTill[till]);
    return stations;
}

std::vector<int> StationsNeeded(const std::vector<TStationDef> &stations,
                                const std::vector<TPolledLine> &lines,
                                TPricesCodeLinkPrinters &links,
                                const std::map<QString, int> *codeGroups)
{
    std::vector<int> needed;
    for (const TStationDef &station : stations) {
        // Carries whether the line just before was shown into ScreenShowsLine for the next line of
        // the same order. It restarts at false for each station.
        bool previousShown = false;
        for (const TPolledLine &line : lines) {
            const bool shown
                = ScreenShowsLine(links, station.PrinterFilterEnabled, station.PrinterIDs,
                                  station.ReportGroupID, codeGroups, line.Code, previousShown);
            previousShown = shown;
            if (shown) {
                needed.push_back(station.TillID);
                // Stops at the first shown line, so a station is listed at most once. The result
                // keeps the order of `stations`.
                break;
            }
        }
    }
    return needed;
}

std::vector<TStationProgress> StationProgress(const std::vector<TStationDef> &stations,
                                              const std::vector<int> &needed,
                                              const std::vector<TStationMark> &marks)
{
    std::vector<TStationProgress> progress;
    for (const int till : needed) {
        TStationProgress p;
        p.Station = till;
        const auto def = std::find_if(stations.begin(), stations.end(),
                                      [till](const TStationDef &s) { return s.TillID == till; });
        // A needed till with no definition still gets a row, named "STATION <till>".
        p.Name = def != stations.end() ? def->Name : QStringLiteral("STATION %1").arg(till);
        for (const TStationMark &mark : marks) {
            // Only whole-part marks (LineItemID 0) count. If several match, the last one in
            // `marks` sets DoneAt.
            if (mark.Station == till && mark.LineItemID == 0) {
                p.Done = true;
                p.DoneAt = mark.DoneAt;
            }
        }
        progress.push_back(p);
    }
    return progress;
}

QString ProgressLine(const TStationProgress &progress, const QDateTime &ordered)
{
    if (!progress.Done)
        return progress.Name + QStringLiteral(" \u2026");
    QString time;
    if (progress.DoneAt.isValid() && ordered.isValid()) {
        // A press stamped before the order time shows 0:00, not a negative time. Minutes are not
        // wrapped into hours: 3725 seconds gives " 62:05".
        const qint64 seconds = std::max<qint64>(0, ordered.secsTo(progress.DoneAt));
        time = QStringLiteral(" %1:%2")
                   .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                   .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }
    // The time part is left off when either time is invalid, giving just the name and the tick.
    return progress.Name + QStringLiteral(" \u2713") + time;
}

QString MissingStations(const std::vector<TStationProgress> &progress)
{
    QStringList missing;
    for (const TStationProgress &p : progress)
        if (!p.Done)
            missing << p.Name;
    return missing.join(QStringLiteral(", "));
}
