#pragma once

// Several screens, without a window: the stations the monitors have declared in SysData
// (a till is a station while its "GY STATION NAME" row exists), which of them an order
// needs (a station needs an order with a line its printer filter and report group show), and
// the progress the expo draws below an order's status line.

#include "kitchen/clsOrderPoll.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <vector>

class TPricesCodeLinkPrinters;

struct TStationDef
{
    int TillID = 0;
    QString Name;
    bool PrinterFilterEnabled = false;
    QList<int> PrinterIDs; // in the order they are tried
    int ReportGroupID = 0; // 0: every group
    bool operator==(const TStationDef &) const = default;
};

// The SysData item names a poll reads to know the stations.
QStringList StationItemNames();

// The stations declared by rows (any order), by till number.
std::vector<TStationDef> StationsFromItems(const std::vector<TStationItem> &items);

// The stations (till numbers, ascending) that show at least one of the lines (in till
// order). codeGroups: each code's report group (null: no station limits its group).
std::vector<int> StationsNeeded(const std::vector<TStationDef> &stations,
                                const std::vector<TPolledLine> &lines,
                                TPricesCodeLinkPrinters &links,
                                const std::map<QString, int> *codeGroups);

// One station's progress on an order.
struct TStationProgress
{
    int Station = 0;
    QString Name;
    bool Done = false;
    QDateTime DoneAt; // invalid when not done or not readable
};

// The progress of the needed stations from the order's marks (whole parts only).
std::vector<TStationProgress> StationProgress(const std::vector<TStationDef> &stations,
                                              const std::vector<int> &needed,
                                              const std::vector<TStationMark> &marks);

// "GRILL ✓ 04:12" (done, minutes and seconds after the order was placed) or "FRYER …".
QString ProgressLine(const TStationProgress &progress, const QDateTime &ordered);

// The names of the stations not done yet, comma-separated ("FRYER, COLD"); empty when all
// are done.
QString MissingStations(const std::vector<TStationProgress> &progress);
