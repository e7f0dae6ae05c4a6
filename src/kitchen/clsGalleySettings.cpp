/*
 * Keeps the kitchen monitor's display settings in the registry through TmoxAppInfo, reads the
 * report groups from the database, and keeps each till's filter and station rows in SysData.
 * TGalleySettings::Load reads every value with a fallback, so a bad stored text never stops
 * startup, and Save writes them all back with one combined result. TReportGroups must be populated
 * before ReportGroupLimit can turn the stored ReportGroup into the ID that limits item lines.
 * TGalleyFilters reads through GenericDB's shared query and writes each change at once; the flag
 * and station setters change their members after the write returns, while the list setters change
 * the list first.
 */
#include "clsGalleySettings.h"

#include "framework/clsEZXException.h"
#include "framework/clsGenericDB.h"
#include "framework/clsSysData.h"
#include "framework/modFormUtils.h"
#include "framework/moxAppInfo.h"

#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

#include <algorithm>
#include <limits>

namespace {

// Value names under the registry key; Load and Save must use the same name for each setting, or a
// saved value is never read back.
const QString kNoOrdersCols = QStringLiteral("NoOrdersCols");
const QString kPollInterval = QStringLiteral("PollInterval");
const QString kFontSize = QStringLiteral("FontSize");
const QString kDisablePending = QStringLiteral("DisablePending");
const QString kPrintLabels = QStringLiteral("PrintLabels");
const QString kUseEmpColours = QStringLiteral("UseEmpColours");
const QString kEnableSizes = QStringLiteral("EnableSizes");
const QString kDisplayInvoiceNo = QStringLiteral("DisplayInvoiceNo");
const QString kAutoExpand = QStringLiteral("AutoExpand");
const QString kProblemBanner = QStringLiteral("ProblemBanner");
const QString kInstantOrders = QStringLiteral("InstantOrders");
const QString kFollowOtherScreens = QStringLiteral("FollowOtherScreens");
const QString kLateMinutes = QStringLiteral("LateMinutes");
const QString kOfflineAlarmMinutes = QStringLiteral("OfflineAlarmMinutes");
const QString kVeryLateMinutes = QStringLiteral("VeryLateMinutes");
const QString kLateColour = QStringLiteral("LateColour");
const QString kVeryLateColour = QStringLiteral("VeryLateColour");
const QString kLimitToReportGroup = QStringLiteral("LimitToReportGroup");
const QString kReportGroup = QStringLiteral("ReportGroup");
const QString kSelectColour = QStringLiteral("SelectColour");
const QString kWaitingBackground = QStringLiteral("WaitingBackground");
const QString kWaitingFont = QStringLiteral("WaitingFont");
const QString kCompletedSelectColour = QStringLiteral("CompletedSelectColour");
const QString kCompletedBackground = QStringLiteral("CompletedBackground");
const QString kCompletedFont = QStringLiteral("CompletedFont");
const QString kHighlightWords = QStringLiteral("HighlightWords");
const QString kHighlightColour = QStringLiteral("HighlightColour");
const QString kStationMode = QStringLiteral("StationMode");
const QString kExpoMode = QStringLiteral("ExpoMode");
const QString kExpoOnlyWhenReady = QStringLiteral("ExpoOnlyWhenReady");
const QString kExpoReadyColour = QStringLiteral("ExpoReadyColour");

// A stored number in [low, high]: the default when missing or not a number (a hand-edited
// or damaged value must not stop the monitor from starting), the nearest limit when outside.
int ReadNumber(TmoxAppInfo &appInfo, const QString &name, int defaultValue, int low, int high)
{
    // ParseStoredInteger gives a 64-bit value, so a stored number beyond int's range is clamped
    // instead of wrapping. For NoOrdersCols (1..8): "12" gives 8, "0" gives 1, and a text that is
    // not a number gives the default 1.
    const std::optional<qint64> n = ParseStoredInteger(appInfo.ReadString(name));
    if (!n)
        return defaultValue;
    // Clamping happens in qint64 against int limits, so the cast to int cannot overflow.
    return int(std::clamp<qint64>(*n, low, high));
}

TColor ReadColour(TmoxAppInfo &appInfo, const QString &name, TColor defaultValue)
{
    // A missing value reaches ColourFromStored as an empty text and takes the same fallback as an
    // unconvertible one.
    return ColourFromStored(appInfo.ReadString(name)).value_or(defaultValue);
}

} // namespace

// ---------------------------------------------------------------------------------------

const QString TGalleySettings::RegistryKey = QStringLiteral("\\SOFTWARE\\MOX\\Galley");
const QString TGalleySettings::AppName = QStringLiteral("Galley");

// Load and Save read and write under whatever key appInfo points at, so this is what makes them
// reach the monitor's values.
void TGalleySettings::ConfigureAppInfo(TmoxAppInfo &appInfo)
{
    appInfo.SetHKey(LOCAL_MACHINE);
    appInfo.SetKey(RegistryKey);
    appInfo.SetAppName(AppName);
}

void TGalleySettings::Load(TmoxAppInfo &appInfo)
{
    // A default-constructed object supplies each number's and colour's fallback, so the defaults
    // live only in the header's member initialisers.
    const TGalleySettings defaults;
    NoOrdersCols = ReadNumber(appInfo, kNoOrdersCols, defaults.NoOrdersCols, kMinCols, kMaxCols);
    PollInterval = ReadNumber(appInfo, kPollInterval, defaults.PollInterval, kMinPoll, kMaxPoll);
    FontSize = ReadNumber(appInfo, kFontSize, defaults.FontSize, kMinFontSize, kMaxFontSize);
    DisablePending = appInfo.ReadBool(kDisablePending);
    PrintLabels = appInfo.ReadBool(kPrintLabels);
    UseEmpColours = appInfo.ReadBool(kUseEmpColours);
    EnableSizes = appInfo.ReadBool(kEnableSizes);
    DisplayInvoiceNo = appInfo.ReadBool(kDisplayInvoiceNo);
    AutoExpand = appInfo.ReadBool(kAutoExpand);
    ProblemBanner = appInfo.ReadBool(kProblemBanner);
    InstantOrders = appInfo.ReadBool(kInstantOrders);
    FollowOtherScreens = appInfo.ReadBool(kFollowOtherScreens);
    // Each late threshold is clamped on its own to 0..240; no order between LateMinutes and
    // VeryLateMinutes is enforced here.
    LateMinutes = ReadNumber(appInfo, kLateMinutes, defaults.LateMinutes, kMinLate, kMaxLate);
    VeryLateMinutes
        = ReadNumber(appInfo, kVeryLateMinutes, defaults.VeryLateMinutes, kMinLate, kMaxLate);
    LateColour = ReadColour(appInfo, kLateColour, defaults.LateColour);
    OfflineAlarmMinutes = ReadNumber(appInfo, kOfflineAlarmMinutes, defaults.OfflineAlarmMinutes,
                                     kMinAlarm, kMaxAlarm);
    VeryLateColour = ReadColour(appInfo, kVeryLateColour, defaults.VeryLateColour);
    LimitToReportGroup = appInfo.ReadBool(kLimitToReportGroup);
    // ReportGroup takes the full int range with -1 as its default: any negative value stands for
    // the first group (see IndexForStored), and a text such as "9999999999" clamps to INT_MAX,
    // which then matches no group.
    ReportGroup = ReadNumber(appInfo, kReportGroup, -1, std::numeric_limits<int>::min(),
                             std::numeric_limits<int>::max());
    SelectColour = ReadColour(appInfo, kSelectColour, defaults.SelectColour);
    WaitingBackground = ReadColour(appInfo, kWaitingBackground, defaults.WaitingBackground);
    WaitingFont = ReadColour(appInfo, kWaitingFont, defaults.WaitingFont);
    CompletedSelectColour
        = ReadColour(appInfo, kCompletedSelectColour, defaults.CompletedSelectColour);
    CompletedBackground = ReadColour(appInfo, kCompletedBackground, defaults.CompletedBackground);
    CompletedFont = ReadColour(appInfo, kCompletedFont, defaults.CompletedFont);
    // Kept as the stored text; it is not parsed here.
    HighlightWords = appInfo.ReadString(kHighlightWords);
    HighlightColour = ReadColour(appInfo, kHighlightColour, defaults.HighlightColour);
    StationMode = appInfo.ReadBool(kStationMode);
    ExpoMode = appInfo.ReadBool(kExpoMode);
    ExpoOnlyWhenReady = appInfo.ReadBool(kExpoOnlyWhenReady);
    ExpoReadyColour = ReadColour(appInfo, kExpoReadyColour, defaults.ExpoReadyColour);
}

TGalleySettings TGalleySettings::Read(TmoxAppInfo &appInfo)
{
    // Load assigns every member it reads, so the defaults left in place are only those of members
    // Load does not read.
    TGalleySettings settings;
    settings.Load(appInfo);
    return settings;
}

bool TGalleySettings::Save(TmoxAppInfo &appInfo) const
{
    // Each write comes before "&& ok", so a failed write does not short-circuit the writes after
    // it; ok only records that one failed.
    bool ok = true;
    auto number = [&](const QString &name, int value) {
        ok = appInfo.WriteString(name, QString::number(value)) && ok;
    };
    auto flag = [&](const QString &name, bool value) {
        ok = appInfo.WriteBool(name, value) && ok;
    };
    auto colour = [&](const QString &name, TColor value) {
        ok = appInfo.WriteString(name, ColourToStored(value)) && ok;
    };
    flag(kEnableSizes, EnableSizes);
    number(kNoOrdersCols, NoOrdersCols);
    number(kPollInterval, PollInterval);
    flag(kDisplayInvoiceNo, DisplayInvoiceNo);
    flag(kAutoExpand, AutoExpand);
    flag(kProblemBanner, ProblemBanner);
    flag(kInstantOrders, InstantOrders);
    flag(kFollowOtherScreens, FollowOtherScreens);
    flag(kLimitToReportGroup, LimitToReportGroup);
    number(kLateMinutes, LateMinutes);
    number(kVeryLateMinutes, VeryLateMinutes);
    colour(kLateColour, LateColour);
    colour(kVeryLateColour, VeryLateColour);
    number(kOfflineAlarmMinutes, OfflineAlarmMinutes);
    // With a negative ReportGroup nothing is written, so a group ID stored earlier stays in the
    // registry and Load reads it back next time.
    if (ReportGroup >= 0)
        number(kReportGroup, ReportGroup);
    number(kFontSize, FontSize);
    colour(kSelectColour, SelectColour);
    colour(kWaitingBackground, WaitingBackground);
    colour(kWaitingFont, WaitingFont);
    colour(kCompletedSelectColour, CompletedSelectColour);
    colour(kCompletedBackground, CompletedBackground);
    colour(kCompletedFont, CompletedFont);
    flag(kPrintLabels, PrintLabels);
    flag(kUseEmpColours, UseEmpColours);
    // Written directly because none of the three helpers takes a string value.
    ok = appInfo.WriteString(kHighlightWords, HighlightWords) && ok;
    colour(kHighlightColour, HighlightColour);
    flag(kStationMode, StationMode);
    flag(kExpoMode, ExpoMode);
    flag(kExpoOnlyWhenReady, ExpoOnlyWhenReady);
    colour(kExpoReadyColour, ExpoReadyColour);
    return ok;
}

// ---------------------------------------------------------------------------------------

int TReportGroups::Populate(platform::SqlConnection *connection)
{
    // A query of its own, so GenericDB's shared query is not disturbed. m_items is not cleared
    // first: calling Populate twice without Clear lists each group twice.
    platform::SqlQuery q(connection);
    q.SetSQL(QStringLiteral("SELECT * FROM REPORTGROUP"));
    q.Open();
    int added = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        TReportGroupItem item;
        item.ReportGroupID = q.FieldByName(u"ReportGroupID").AsInteger();
        item.Description = q.FieldByName(u"Description").AsString();
        m_items.push_back(std::move(item));
        ++added;
    }
    q.Close();
    return added;
}

int TReportGroups::IndexOfReportGroup(int reportGroupID) const
{
    // Linear scan; with duplicate IDs the first position wins.
    for (int i = 0; i < Count(); ++i) {
        if (m_items[size_t(i)].ReportGroupID == reportGroupID)
            return i;
    }
    return -1;
}

int TReportGroups::IndexForStored(int storedReportGroup) const
{
    // Any negative value, not only -1, picks position 0; with no groups loaded it gives -1.
    if (storedReportGroup < 0)
        return Count() > 0 ? 0 : -1;
    return IndexOfReportGroup(storedReportGroup);
}

int ReportGroupLimit(const TGalleySettings &settings, const TReportGroups &groups)
{
    // Callers read 0 as no limit, so a turned-off limit and a chosen group that is not loaded both
    // give every group. Example: limit on, ReportGroup 4, groups with IDs 2 and 4 give 4; with
    // only ID 2 loaded, 0.
    if (!settings.LimitToReportGroup)
        return 0;
    const int index = groups.IndexForStored(settings.ReportGroup);
    return index < 0 ? 0 : groups.Items(index).ReportGroupID;
}

// ---------------------------------------------------------------------------------------

const QString TGalleyFilters::TillFilterItem = QStringLiteral("GY FILTER");
// These item texts are read back by other tills' screens, so changing one loses rows already
// stored under the old text.
const QString TGalleyFilters::TillFilterIDsItem = QStringLiteral("GY FILTER IDS");
const QString TGalleyFilters::PrinterFilterItem = QStringLiteral("GY PRINTERFILTER");
const QString TGalleyFilters::PrinterFilterIDsItem = QStringLiteral("GY PRINTERFILTER IDS");
const QString TGalleyFilters::StationNameItem = QStringLiteral("GY STATION NAME");
const QString TGalleyFilters::StationReportGroupItem = QStringLiteral("GY STATION REPORTGROUP");

QList<int> TGalleyFilters::PrinterFilterIDNumbers() const
{
    // Texts that do not parse are dropped and the order is kept: "3", "x", "5" gives 3, 5.
    QList<int> ids;
    for (const QString &text : PrinterFilterIDs) {
        bool ok = false;
        const int id = text.toInt(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

TOrderFilters TGalleyFilters::Values() const
{
    // Positional initialisation follows TOrderFilters' member order, so reordering that struct's
    // members would misassign these values.
    return {TillFilterEnabled, TillFilterIDs, PrinterFilterEnabled, PrinterFilterIDNumbers()};
}

QString TGalleyFilters::ReadItem(const QString &item) const
{
    // Throws instead of using a runner that does not exist.
    if (!GenericDB)
        throw EZXException(QStringLiteral("The SQL runner GenericDB has not been created"),
                           QStringLiteral("TGalleyFilters.ReadItem"));
    using platform::sqltext::Quote;
    // Both values go through Quote, so a name containing a quote mark stays one SQL literal; the
    // result is read from the runner's shared query at once.
    GenericDB->OpenSQL(QStringLiteral("SELECT [Value] FROM [Sysdata] WHERE [Class] = ")
                       + Quote(TillClass()) + QStringLiteral("  AND [Item] = ") + Quote(item)
                       + QStringLiteral(" "));
    platform::SqlQuery &q = GenericDB->Query();
    // No row gives an empty text, which FlagFromStored reads as off.
    return q.Eof() ? QString() : q.FieldByName(u"Value").AsString();
}

bool TGalleyFilters::FlagFromStored(const QString &value)
{
    // The value passes through TrimControls before parsing; then "1" or "-1" is on, and "0", an
    // empty text or "yes" is off.
    const std::optional<qint64> n = ParseStoredInteger(TrimControls(value));
    return n && *n != 0;
}

void TGalleyFilters::LoadTillFilterIDs()
{
    SplitCommaList(TillFilterIDs, ReadItem(TillFilterIDsItem));
}

void TGalleyFilters::LoadTillFilterFlag()
{
    TillFilterEnabled = FlagFromStored(ReadItem(TillFilterItem));
}

void TGalleyFilters::LoadPrinterFilterIDs()
{
    SplitCommaList(PrinterFilterIDs, ReadItem(PrinterFilterIDsItem));
}

void TGalleyFilters::LoadPrinterFilterFlag()
{
    PrinterFilterEnabled = FlagFromStored(ReadItem(PrinterFilterItem));
}

void TGalleyFilters::LoadAll()
{
    // Four separate reads; if a later one throws, the members loaded before it already hold their
    // new values.
    LoadTillFilterIDs();
    LoadTillFilterFlag();
    LoadPrinterFilterIDs();
    LoadPrinterFilterFlag();
}

void TGalleyFilters::Store(const QString &item, const QString &value) const
{
    WriteSysData(TillClass(), item, value, true, QString());
}

void TGalleyFilters::StoreTillFilterFlag(bool enabled)
{
    // Stored before the member changes, so a throwing write leaves TillFilterEnabled at its old
    // value.
    Store(TillFilterItem, enabled ? QStringLiteral("1") : QStringLiteral("0"));
    TillFilterEnabled = enabled;
}

void TGalleyFilters::StorePrinterFilterFlag(bool enabled)
{
    Store(PrinterFilterItem, enabled ? QStringLiteral("1") : QStringLiteral("0"));
    PrinterFilterEnabled = enabled;
}

namespace {

void SetMember(QStringList &list, const QString &id, bool chosen)
{
    // Adding skips an ID already present and removeAll drops every copy, so a duplicate that came
    // in through StoreTillFilterIDs is removed in full.
    if (chosen) {
        if (!list.contains(id))
            list.append(id);
    } else {
        list.removeAll(id);
    }
    // Sorted on every call, so a list stored in a given order through StoreTillFilterIDs is
    // re-sorted at the next toggle.
    list.sort();
}

} // namespace

void TGalleyFilters::SetTillFilterID(const QString &id, bool chosen)
{
    SetMember(TillFilterIDs, id, chosen);
    // The whole list is rewritten on each toggle: choosing "3" with "1","5" stores "1,3,5".
    Store(TillFilterIDsItem, TillFilterIDs.join(QLatin1Char(',')));
}

void TGalleyFilters::SetPrinterFilterID(const QString &id, bool chosen)
{
    SetMember(PrinterFilterIDs, id, chosen);
    Store(PrinterFilterIDsItem, PrinterFilterIDs.join(QLatin1Char(',')));
}

void TGalleyFilters::StoreTillFilterIDs(const QStringList &ids)
{
    // The join follows the given order: "5","1" stores "5,1"; an empty list stores an empty text.
    TillFilterIDs = ids;
    Store(TillFilterIDsItem, TillFilterIDs.join(QLatin1Char(',')));
}

void TGalleyFilters::StorePrinterFilterIDs(const QStringList &ids)
{
    PrinterFilterIDs = ids;
    Store(PrinterFilterIDsItem, PrinterFilterIDs.join(QLatin1Char(',')));
}

void TGalleyFilters::LoadStation()
{
    // No row leaves StationName empty, which is how a till that is no station reads.
    StationName = ReadItem(StationNameItem);
}

QString TGalleyFilters::StationNameOrDefault(const QString &name) const
{
    const QString trimmed = name.trimmed();
    // For till 7, "  " gives "STATION 7" and " Grill " gives "Grill".
    return trimmed.isEmpty() ? QStringLiteral("STATION ") + TillClass() : trimmed;
}

void TGalleyFilters::StoreStation(bool isStation, const QString &name, int reportGroupID)
{
    // The connection is checked as well as the runner, because the transaction below needs it.
    if (!GenericDB || !GenericDB->Connection())
        throw EZXException(QStringLiteral("The SQL runner GenericDB has not been created"),
                           QStringLiteral("TGalleyFilters.StoreStation"));
    // Both rows or neither: the name row alone makes the till a station to the others.
    platform::Transaction transaction(*GenericDB->Connection());
    if (isStation) {
        const QString stored = StationNameOrDefault(name);
        Store(StationReportGroupItem, QString::number(reportGroupID));
        Store(StationNameItem, stored);
        transaction.Commit();
        // StationName changes only after Commit returns, so a throwing write or commit leaves the
        // member as it was.
        StationName = stored;
    } else {
        DeleteSysData(TillClass(), StationNameItem);
        DeleteSysData(TillClass(), StationReportGroupItem);
        transaction.Commit();
        // Cleared only after both deletes are committed, matching the stored state.
        StationName.clear();
    }
}
