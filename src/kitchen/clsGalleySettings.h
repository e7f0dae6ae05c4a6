#pragma once

// The kitchen monitor's own settings, without any window: the display values kept in the
// registry (HKEY_LOCAL_MACHINE "\SOFTWARE\MOX\Galley", through TmoxAppInfo), the report
// groups a cook can limit the items to, and the till and printer filters kept per till in
// SysData. The settings window (FGYSettings) shows and edits these; the main window can
// read them with these classes alone.
//
// Main thread only.

#include "platform/Colors.h"
#include "platform/StoredValues.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TmoxAppInfo;
namespace platform {
class SqlConnection;
}

// The display settings of the monitor, one member per stored value.
struct TGalleySettings
{
    // The registry key and the application name the values live under.
    static const QString RegistryKey; // "\SOFTWARE\MOX\Galley"
    static const QString AppName; // "Galley"
    // Points appInfo at that key (HKEY_LOCAL_MACHINE).
    static void ConfigureAppInfo(TmoxAppInfo &appInfo);

    // Limits of the numbers, as the settings window's boxes have them.
    static constexpr int kMinCols = 1, kMaxCols = 8;
    static constexpr int kMinPoll = 5, kMaxPoll = 60; // seconds
    static constexpr int kMinFontSize = 0, kMaxFontSize = 50; // points
    static constexpr int kMinLate = 0, kMaxLate = 240; // minutes; 0 = off
    static constexpr TColor kOrange = RGBColor(255, 165, 0);

    int NoOrdersCols = 1; // columns of the order grid, both views
    int PollInterval = 5; // seconds between polls
    int FontSize = 10; // points of the order text; the grid's rows are FontSize + 20 pixels
    bool DisablePending = false; // read and shown only; never written, used by nothing
    bool PrintLabels = false; // print item labels without asking when an order is done
    bool UseEmpColours = false; // "Assign (7)" and the employee colours
    bool EnableSizes = false; // stored only: item lines always show sizes
    bool DisplayInvoiceNo = false; // order headers show the invoice number, else the order number
    bool AutoExpand = false; // every order drawn expanded (read at start)
    // Beyond the original: database problems of a poll in a red band across the window,
    // which clears itself, instead of message boxes.
    bool ProblemBanner = false;
    // Beyond the original: new orders shown as soon as the database changes, not at the
    // next poll ("Show new orders at once").
    bool InstantOrders = false;
    // Beyond the original: orders marked done or sent back elsewhere (another monitor, a
    // till) move to their view at the next poll ("Follow other screens").
    bool FollowOtherScreens = false;
    // Beyond the original: a waiting order's header turns LateColour once its age passes
    // LateMinutes and VeryLateColour (blinking) past VeryLateMinutes; 0 turns a threshold off.
    int LateMinutes = 0;
    int VeryLateMinutes = 0;
    TColor LateColour = kOrange;
    TColor VeryLateColour = clRed;
    // Beyond the original: when orders could not be read for this many minutes, the chime
    // repeats once a minute and the band says how long ("Alarm when the board is not live");
    // 0 = off.
    int OfflineAlarmMinutes = 0;
    static constexpr int kMinAlarm = 0, kMaxAlarm = 60; // minutes
    // Beyond the original: item lines that contain one of these words are drawn bold in the
    // word's colour, and their order's header shows "!! " ("NUT=#FF00FF;GLUTEN;NO "; see
    // THighlighter for the form); empty = off. HighlightColour is the colour of words
    // without one of their own.
    QString HighlightWords = QString();
    TColor HighlightColour = clFuchsia;
    // Beyond the original: several screens. A station's Done records only its own part of an
    // order (KitchenStationDone); Invoices.Prepared follows once every station the order
    // needs is done ("This screen is a station"). The expo sees every station's progress and
    // gives the final Done ("This screen is the expo"); with ExpoOnlyWhenReady it refuses an
    // order a station has not done yet. An order all stations have done is drawn in
    // ExpoReadyColour on the expo, at the front of the board.
    bool StationMode = false;
    bool ExpoMode = false;
    bool ExpoOnlyWhenReady = false;
    TColor ExpoReadyColour = clGreen;
    bool LimitToReportGroup = false; // item lines only of one report group
    int ReportGroup = -1; // the chosen group's ReportGroupID; negative: the first group
    // Colours: readable defaults (yellow on black waiting, white on dark green prepared, navy
    // selections), used when no value is stored or the stored one does not convert.
    TColor SelectColour = clNavy; // waiting orders: selected background
    TColor WaitingBackground = clBlack;
    TColor WaitingFont = clYellow;
    TColor CompletedSelectColour = clNavy; // prepared orders: selected background
    TColor CompletedBackground = clGreen;
    TColor CompletedFont = clWhite;

    // Reads every value. Numbers: a missing, empty or unconvertible value gives its default
    // (1, 5, 10; ReportGroup -1; the late thresholds 0), a number outside its box's limits the
    // nearest limit. Flags: missing is false. Texts: missing is empty. Colours: a stored,
    // convertible value is used as stored (black included); a missing or unconvertible one gives
    // the readable default. Never throws.
    void Load(TmoxAppInfo &appInfo);
    static TGalleySettings Read(TmoxAppInfo &appInfo); // Load into a default object

    // Writes every value but DisablePending; ReportGroup only when it is not negative (no
    // group chosen). False when a write failed (appInfo keeps the failure).
    bool Save(TmoxAppInfo &appInfo) const;

    bool operator==(const TGalleySettings &) const = default;
};

// One row of table REPORTGROUP.
struct TReportGroupItem
{
    int ReportGroupID = 0;
    QString Description;
};

// The report groups, in the order the table gives them.
class TReportGroups
{
public:
    int Count() const { return int(m_items.size()); }
    const TReportGroupItem &Items(int index) const { return m_items.at(size_t(index)); }
    void Clear() { m_items.clear(); }

    // Appends one item per row of "SELECT * FROM REPORTGROUP", run on a query of its own on
    // connection (not owned). Returns the number appended; rows appended before a failure
    // stay. Throws platform::DbError.
    int Populate(platform::SqlConnection *connection);

    // Position of the first group with that ID; -1 when none.
    int IndexOfReportGroup(int reportGroupID) const;
    // The group a stored ReportGroup chooses: a negative value the first group (when there
    // is one), another the group with that ID; -1 when none is chosen.
    int IndexForStored(int storedReportGroup) const;

private:
    std::vector<TReportGroupItem> m_items;
};

// The ReportGroupID that limits the item lines: the chosen group's when
// LimitToReportGroup is on and a group is chosen, else 0 (every group).
int ReportGroupLimit(const TGalleySettings &settings, const TReportGroups &groups);

// The till and printer filters as the monitor applies them.
struct TOrderFilters
{
    bool TillFilterEnabled = false;
    QStringList TillFilterIDs; // till numbers as stored; "0" first = unassigned orders
    bool PrinterFilterEnabled = false;
    QList<int> PrinterFilterIDs; // in the order they are tried

    bool operator==(const TOrderFilters &) const = default;
};

// Everything the monitor runs by, as one value: the stored display settings, this till's
// filters and the report group that limits item lines. The window and the refresh take it
// whole, so what changed after the settings window is one comparison.
struct TMonitorSettings
{
    TGalleySettings Galley;
    TOrderFilters Filters;
    int ReportGroupID = 0; // ReportGroupLimit: 0 = every group
    // This monitor's till number (its station's identity) and its station's name as the
    // other screens show it ("GY STATION NAME"; empty: "STATION <till>").
    int TillID = 0;
    QString StationName;
    // What the monitor is: one screen (as the original), a station, or the expo.
    // A station or the expo is known by its till number: without one the screen stays a
    // single screen.
    bool Station() const { return Galley.StationMode && !Galley.ExpoMode && TillID > 0; }
    bool Expo() const { return Galley.ExpoMode && TillID > 0; }
    // Either: the screen records its own bumps in KitchenStationDone and shows an order done
    // once its own bump is (the expo's bump also finishes the order).
    bool Stationed() const { return Station() || Expo(); }

    bool operator==(const TMonitorSettings &) const = default;
};

// The till and printer filters of one till, and its station rows, kept in SysData under
// Class = the till number. Reads run on GenericDB's shared query; writes go through
// WriteSysData with overwriting on (DeleteSysData for the station rows), at once. Database
// errors (platform::DbError, or EZXException when GenericDB has not been created) reach the
// caller; the members keep what they held before the failing read.
class TGalleyFilters
{
public:
    static const QString TillFilterItem; // "GY FILTER": "1" or "0"
    static const QString TillFilterIDsItem; // "GY FILTER IDS": till numbers, comma-separated
    static const QString PrinterFilterItem; // "GY PRINTERFILTER": "1" or "0"
    static const QString PrinterFilterIDsItem; // "GY PRINTERFILTER IDS": PrintersIDs
    // A station's items, present only while the till is a station: the expo and the other
    // stations wait for it as long as they are there.
    static const QString StationNameItem; // "GY STATION NAME"
    static const QString StationReportGroupItem; // "GY STATION REPORTGROUP": 0 = every group

    explicit TGalleyFilters(int tillID = 0)
        : m_tillID(tillID)
    { }

    int TillID() const { return m_tillID; }
    void SetTillID(int tillID) { m_tillID = tillID; }
    QString TillClass() const { return QString::number(m_tillID); } // SysData's Class

    bool TillFilterEnabled = false;
    QStringList TillFilterIDs; // till numbers as decimal texts; "0": orders of no till
    bool PrinterFilterEnabled = false;
    QStringList PrinterFilterIDs; // PrintersIDs as decimal texts, in the order they are tried
    // PrinterFilterIDs as numbers, skipping any that are not.
    QList<int> PrinterFilterIDNumbers() const;
    // The four values as they are now.
    TOrderFilters Values() const;

    // The Value of one of this till's items: "" when there is no row.
    QString ReadItem(const QString &item) const;
    // The lists are split at commas (SplitCommaList); a flag is on when its value is a
    // number other than 0 (a value that is not a number counts as off).
    void LoadTillFilterIDs();
    void LoadTillFilterFlag();
    void LoadPrinterFilterIDs();
    void LoadPrinterFilterFlag();
    void LoadAll(); // all four

    // Sets the flag and stores it ("1" / "0").
    void StoreTillFilterFlag(bool enabled);
    void StorePrinterFilterFlag(bool enabled);
    // Adds the ID (chosen) or removes it, sorts the list as texts ("10" before "2") and
    // stores it, joined by commas.
    void SetTillFilterID(const QString &id, bool chosen);
    void SetPrinterFilterID(const QString &id, bool chosen);
    // Replaces the list, keeping the order given, and stores it.
    void StoreTillFilterIDs(const QStringList &ids);
    void StorePrinterFilterIDs(const QStringList &ids);

    // This till's station name as stored ("GY STATION NAME"); empty when the till is no
    // station.
    QString StationName;
    void LoadStation();
    // The name a station goes by: name without outer blanks, or "STATION <till>" when that
    // leaves nothing.
    QString StationNameOrDefault(const QString &name) const;
    // A station writes its name (StationNameOrDefault) and the report group it is limited to
    // (decimal; 0 = every group) and keeps the name in StationName; a till that is no station
    // deletes both rows, so the other screens stop waiting for it, and clears StationName.
    void StoreStation(bool isStation, const QString &name, int reportGroupID);

    // Flag values as read: non-zero number is on.
    static bool FlagFromStored(const QString &value);

private:
    void Store(const QString &item, const QString &value) const;

    int m_tillID;
};
