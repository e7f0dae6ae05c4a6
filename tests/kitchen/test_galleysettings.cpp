// The monitor's settings without the window: registry values with their defaults and
// conversions, report groups, and the till and printer filters in SysData.

#include "TestDatabase.h"

#include "kitchen/clsGalleySettings.h"

#include "framework/clsGenericDB.h"
#include "framework/moxAppInfo.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <memory>

using platform::Registry;
using platform::RegistryRoot;
using platform::RegistryValueType;

namespace {

const QString kKey = QStringLiteral("\\SOFTWARE\\MOX\\Galley");

class GalleyRegistry : public ::testing::Test
{
protected:
    // The constructor body runs after every member is built in declaration order, so the temporary
    // registry already exists when ConfigureAppInfo points the app info at it.
    GalleyRegistry() { TGalleySettings::ConfigureAppInfo(appInfo); }

    // Returns the raw text under the settings key, not the converted member, so the tests check
    // the stored form; an absent value gives nullopt, which the DisablePending check relies on.
    std::optional<QString> Stored(const QString &name)
    {
        return reg.ReadString(RegistryRoot::LocalMachine, kKey, name);
    }

    testsupport::TempRegistry tempRegistry; // before the component: it reads the folder once
    TmoxAppInfo appInfo;
    Registry reg;
};

TEST_F(GalleyRegistry, FirstRunGivesTheDefaults)
{
    const TGalleySettings s = TGalleySettings::Read(appInfo);
    EXPECT_EQ(s.NoOrdersCols, 1);
    EXPECT_EQ(s.PollInterval, 5);
    EXPECT_EQ(s.FontSize, 10);
    EXPECT_FALSE(s.DisablePending || s.PrintLabels || s.UseEmpColours || s.EnableSizes
                 || s.DisplayInvoiceNo || s.AutoExpand || s.LimitToReportGroup || s.InstantOrders
                 || s.FollowOtherScreens || s.StationMode || s.ExpoMode || s.ExpoOnlyWhenReady);
    EXPECT_EQ(s.ReportGroup, -1); // the first group
    // Readable colours on a fresh install: yellow on black, white on dark green, navy.
    EXPECT_EQ(s.WaitingFont, clYellow);
    EXPECT_EQ(s.WaitingBackground, clBlack);
    EXPECT_EQ(s.SelectColour, clNavy);
    EXPECT_EQ(s.CompletedFont, clWhite);
    EXPECT_EQ(s.CompletedBackground, clGreen);
    EXPECT_EQ(s.CompletedSelectColour, clNavy);
    // Late orders do not stand out until a threshold is set; then orange, and red.
    EXPECT_EQ(s.LateMinutes, 0);
    EXPECT_EQ(s.VeryLateMinutes, 0);
    EXPECT_EQ(s.LateColour, RGBColor(255, 165, 0));
    EXPECT_EQ(s.VeryLateColour, clRed);
    // Highlighting is off; words that get turned on without a colour show magenta.
    EXPECT_TRUE(s.HighlightWords.isEmpty());
    EXPECT_EQ(s.HighlightColour, clFuchsia);
    EXPECT_EQ(s.ExpoReadyColour, clGreen);
    // Read on an empty key equals a default-constructed object, so every member not checked above
    // also keeps its constructor default.
    EXPECT_TRUE(s == TGalleySettings());
}

TEST_F(GalleyRegistry, EveryValueSurvivesTheRoundTripInItsStoredForm)
{
    // Every member except DisablePending gets a non-default value, so a member that Save drops or
    // Read ignores breaks the equality check after the round trip.
    TGalleySettings s;
    s.NoOrdersCols = 4;
    s.PollInterval = 35;
    s.FontSize = 18;
    s.PrintLabels = true;
    s.UseEmpColours = true;
    s.EnableSizes = true;
    s.DisplayInvoiceNo = true;
    s.AutoExpand = true;
    s.InstantOrders = true;
    s.FollowOtherScreens = true;
    s.LimitToReportGroup = true;
    s.ReportGroup = 5;
    s.SelectColour = clYellow;
    // clBtnFace is 0x8000000F, a value with the top bit set, which is what makes its stored text
    // negative below.
    s.WaitingBackground = clBtnFace; // a system colour
    s.WaitingFont = 0x123456; // a colour no list names
    s.CompletedSelectColour = clAqua;
    s.CompletedBackground = clGreen;
    s.CompletedFont = clWhite;
    s.LateMinutes = 10;
    s.VeryLateMinutes = 20;
    s.LateColour = clFuchsia;
    s.VeryLateColour = clMaroon;
    s.HighlightWords = QStringLiteral("ALLERGY;NUT=#FF00FF;NO "); // the blank is part of it
    s.HighlightColour = clLime;
    s.StationMode = true;
    s.ExpoMode = true;
    s.ExpoOnlyWhenReady = true;
    s.ExpoReadyColour = clAqua;
    ASSERT_TRUE(s.Save(appInfo));

    // Read builds a fresh object from the registry alone, so equality proves Save wrote every
    // compared member in a form Read converts back.
    EXPECT_TRUE(TGalleySettings::Read(appInfo) == s);

    // Numbers and colours as decimal texts (a system colour is negative, as the suite's
    // other programs write it), flags as 0/1 numbers; DisablePending is never written.
    EXPECT_EQ(Stored("NoOrdersCols"), "4");
    EXPECT_EQ(Stored("ReportGroup"), "5");
    EXPECT_EQ(Stored("VeryLateMinutes"), "20");
    EXPECT_EQ(Stored("LateColour"), QString::number(clFuchsia));
    // 0x8000000F is 2147483663 unsigned; taken as a signed 32-bit value that is 2147483663 −
    // 4294967296 = −2147483633.
    EXPECT_EQ(Stored("WaitingBackground"), "-2147483633"); // 0x8000000F
    EXPECT_EQ(Stored("WaitingFont"), QString::number(0x123456));
    EXPECT_EQ(Stored("HighlightWords"), "ALLERGY;NUT=#FF00FF;NO ");
    EXPECT_EQ(Stored("HighlightColour"), QString::number(clLime));
    EXPECT_EQ(Stored("ExpoReadyColour"), QString::number(clAqua));
    // Numeric settings are stored as text values, while the flags checked below are stored as
    // integer values.
    EXPECT_EQ(reg.ValueType(RegistryRoot::LocalMachine, kKey, "NoOrdersCols"),
              RegistryValueType::String);
    EXPECT_EQ(reg.ValueType(RegistryRoot::LocalMachine, kKey, "AutoExpand"),
              RegistryValueType::Integer);
    EXPECT_EQ(reg.ValueType(RegistryRoot::LocalMachine, kKey, "InstantOrders"),
              RegistryValueType::Integer);
    EXPECT_EQ(reg.ValueType(RegistryRoot::LocalMachine, kKey, "FollowOtherScreens"),
              RegistryValueType::Integer);
    for (const char *flag : {"StationMode", "ExpoMode", "ExpoOnlyWhenReady"})
        EXPECT_EQ(reg.ValueType(RegistryRoot::LocalMachine, kKey, flag), RegistryValueType::Integer)
            << flag;
    // nullopt here shows Save never creates the value, even after DisablePending was read as
    // false.
    EXPECT_FALSE(Stored("DisablePending"));

    // DisablePending is read although never written.
    reg.WriteBool(RegistryRoot::LocalMachine, kKey, "DisablePending", true);
    EXPECT_TRUE(TGalleySettings::Read(appInfo).DisablePending);

    // No group chosen: the stored group stays as it was.
    s.ReportGroup = -1;
    ASSERT_TRUE(s.Save(appInfo));
    EXPECT_EQ(Stored("ReportGroup"), "5");
}

TEST_F(GalleyRegistry, StoredTextThatIsNotANumberFallsBackToTheDefault)
{
    // The member pointer lets one table check different integer members with a single loop body.
    struct Case
    {
        const char *name;
        const char *value;
        const char *stored;
        int TGalleySettings::*member;
        int expected;
    };
    // Worked cases: "12" columns gives 8 and "1000" very-late minutes gives 240, the top of each
    // range; "$10" reads as hexadecimal 16; " 20 " is accepted with its blanks; "12.5", "20s",
    // "ten" and an overflowing number give the value shown, as do "0" columns, a 2-second poll and
    // −5 late minutes.
    const Case cases[] = {
        {"columns: letters", "NoOrdersCols", "three", &TGalleySettings::NoOrdersCols, 1},
        {"columns: empty", "NoOrdersCols", "", &TGalleySettings::NoOrdersCols, 1},
        {"columns: above the box", "NoOrdersCols", "12", &TGalleySettings::NoOrdersCols, 8},
        {"columns: below the box", "NoOrdersCols", "0", &TGalleySettings::NoOrdersCols, 1},
        {"poll: trailing letters", "PollInterval", "20s", &TGalleySettings::PollInterval, 5},
        {"poll: blanks around", "PollInterval", " 20 ", &TGalleySettings::PollInterval, 20},
        {"poll: below the box", "PollInterval", "2", &TGalleySettings::PollInterval, 5},
        {"font: decimal point", "FontSize", "12.5", &TGalleySettings::FontSize, 10},
        {"font: hexadecimal", "FontSize", "$10", &TGalleySettings::FontSize, 16},
        {"font: too large for 64 bits", "FontSize", "99999999999999999999",
         &TGalleySettings::FontSize, 10},
        {"late: negative", "LateMinutes", "-5", &TGalleySettings::LateMinutes, 0},
        {"late: letters", "LateMinutes", "ten", &TGalleySettings::LateMinutes, 0},
        {"very late: above the box", "VeryLateMinutes", "1000", &TGalleySettings::VeryLateMinutes,
         240},
        {"very late: a number", "VeryLateMinutes", "25", &TGalleySettings::VeryLateMinutes, 25},
        {"report group: letters", "ReportGroup", "DRINKS", &TGalleySettings::ReportGroup, -1},
        {"report group: a number", "ReportGroup", "7", &TGalleySettings::ReportGroup, 7},
    };
    for (const Case &c : cases) {
        // The key is cleared for each case so only one value is stored and a value from an earlier
        // case cannot leak into this one.
        reg.DeleteKey(RegistryRoot::LocalMachine, kKey);
        reg.WriteString(RegistryRoot::LocalMachine, kKey, c.value, c.stored);
        const TGalleySettings s = TGalleySettings::Read(appInfo);
        // s.*c.member reads whichever member the case names.
        EXPECT_EQ(s.*c.member, c.expected) << c.name;
    }

    // A colour that does not convert gives the readable default, whatever the member held;
    // one that does is used as stored, black included.
    reg.DeleteKey(RegistryRoot::LocalMachine, kKey);
    reg.WriteString(RegistryRoot::LocalMachine, kKey, "WaitingFont", "red");
    // "$FF" is hexadecimal 255, the value of clRed.
    reg.WriteString(RegistryRoot::LocalMachine, kKey, "WaitingBackground", "$FF");
    // 2147483663 is 0x8000000F written unsigned, so both signed and unsigned texts of a system
    // colour load as the same colour.
    reg.WriteString(RegistryRoot::LocalMachine, kKey, "CompletedFont", "2147483663");
    // Zero is a valid colour, so a stored "0" must load as black and not count as a failed
    // conversion.
    reg.WriteString(RegistryRoot::LocalMachine, kKey, "CompletedBackground", "0");
    reg.WriteString(RegistryRoot::LocalMachine, kKey, "LateColour", "orange");
    TGalleySettings s;
    s.WaitingFont = clBlack;
    // Load fills an existing object, unlike Read, which returns a new one.
    s.Load(appInfo);
    EXPECT_EQ(s.WaitingFont, clYellow);
    EXPECT_EQ(s.WaitingBackground, clRed);
    EXPECT_EQ(s.CompletedFont, clBtnFace); // the unsigned form of a system colour
    EXPECT_EQ(s.CompletedBackground, clBlack);
    EXPECT_EQ(s.SelectColour, clNavy); // not stored
    EXPECT_EQ(s.LateColour, TGalleySettings::kOrange);
    EXPECT_EQ(s.VeryLateColour, clRed); // not stored
}

// The cases show the accepted forms: surrounding blanks, a leading + or −, hexadecimal with $ or
// 0x, and a sign before $ (so "-$10" is −16); empty text, a lone sign or $, trailing letters,
// inner blanks and non-ASCII digits give nullopt.
TEST(StoredNumbers, ReadAsTheRunTimeReadsThem)
{
    struct Case
    {
        const char *text;
        std::optional<qint64> value;
    };
    const Case cases[] = {
        {"42", 42},
        {" 42 ", 42},
        {"+7", 7},
        {"-16777201", -16777201},
        {"$1F", 31},
        {"0x1f", 31},
        {"-$10", -16},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"٣", std::nullopt}, // a digit of another script
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseStoredInteger(QString::fromUtf8(c.text)), c.value) << c.text;

    // Another system colour survives the round trip through its stored text unchanged.
    EXPECT_EQ(ColourFromStored(ColourToStored(clMenuBar)), clMenuBar);
    // 4294967296 is 2^32, one past the largest unsigned 32-bit value, so it does not convert.
    EXPECT_EQ(ColourFromStored("4294967296"), std::nullopt); // beyond 32 bits
}

class GalleyDatabase : public ::testing::Test
{
protected:
    // TGalleyFilters reaches the database through the global GenericDB, so each test installs a
    // runner over its own test connection.
    void SetUp() override
    {
        runner = std::make_unique<TGenericDB>(&db.Connection());
        GenericDB = runner.get();
    }
    // The global is cleared in TearDown, which runs before the fixture's members are destroyed, so
    // it never points at a freed runner.
    void TearDown() override { GenericDB = nullptr; }

    // Reads one column of till 7's SysData row for the item; tests use it to see exactly what the
    // filter methods wrote.
    QVariant Value(const QString &item, const QString &column = "Value")
    {
        return db.Scalar("SELECT " + column + " FROM SysData WHERE Class = '7' AND Item = '" + item
                         + "'");
    }

    testsupport::TestDatabase db;
    std::unique_ptr<TGenericDB> runner;
};

TEST_F(GalleyDatabase, ReportGroupChosenByTheStoredID)
{
    db.Exec("INSERT INTO ReportGroup (ReportGroupID, Description) VALUES (3, 'FOOD'), "
            "(5, 'DRINKS')");
    TReportGroups groups;
    // Items(1) is DRINKS, so ID 5 sits at index 1 and ID 3 at index 0.
    ASSERT_EQ(groups.Populate(&db.Connection()), 2);
    EXPECT_EQ(groups.Items(1).Description, "DRINKS");

    struct Case
    {
        const char *name;
        int stored;
        bool limit;
        int index;
        int limitID;
    };
    // A stored −1 picks index 0 and limits to that group's ID 3; a stored ID missing from the list
    // gives index −1 and limit 0, meaning no limit; with the option off the limit is 0 whatever is
    // stored.
    const Case cases[] = {
        {"never stored: the first group", -1, true, 0, 3},
        {"stored group", 5, true, 1, 5},
        {"group gone: none chosen, every group shown", 9, true, -1, 0},
        {"option off: every group", 5, false, 1, 0},
    };
    for (const Case &c : cases) {
        TGalleySettings s;
        s.ReportGroup = c.stored;
        s.LimitToReportGroup = c.limit;
        EXPECT_EQ(groups.IndexForStored(c.stored), c.index) << c.name;
        EXPECT_EQ(ReportGroupLimit(s, groups), c.limitID) << c.name;
    }

    // With no groups at all, even the "first group" default finds no index and the limit stays 0.
    TReportGroups none;
    EXPECT_EQ(none.IndexForStored(-1), -1);
    TGalleySettings limited;
    limited.LimitToReportGroup = true;
    EXPECT_EQ(ReportGroupLimit(limited, none), 0);
}

TEST_F(GalleyDatabase, FiltersAreReadFromThisTillsRows)
{
    db.Exec("INSERT INTO SysData VALUES ('7', 'GY FILTER', '1', ''), "
            "('7', 'GY FILTER IDS', '0, 3,,10', ''), "
            "('8', 'GY FILTER IDS', '99', ''), "
            "('7', 'GY PRINTERFILTER IDS', '2,x,1', '')");
    // The filters read only rows whose Class is this till's number, so till 8's "99" is ignored.
    TGalleyFilters filters(7);
    filters.LoadAll();
    EXPECT_TRUE(filters.TillFilterEnabled);
    // "0, 3,,10" is split on commas with blanks trimmed and empty entries dropped, giving 0, 3 and
    // 10.
    EXPECT_EQ(filters.TillFilterIDs, (QStringList {"0", "3", "10"}));
    EXPECT_FALSE(filters.PrinterFilterEnabled); // no row
    EXPECT_EQ(filters.PrinterFilterIDs, (QStringList {"2", "x", "1"}));
    // The text list keeps "x", but the numeric view skips entries that are not numbers and keeps
    // the order of the rest.
    EXPECT_EQ(filters.PrinterFilterIDNumbers(), (QList<int> {2, 1}));

    struct Case
    {
        const char *value;
        bool on;
    };
    // In these cases only values that read as a non-zero number ("1", "2") turn the flag on; "yes"
    // and a control character do not.
    const Case flags[]
        = {{"1", true}, {"0", false}, {"", false}, {"2", true}, {"yes", false}, {"\x01", false}};
    for (const Case &c : flags) {
        db.Exec("UPDATE SysData SET Value = '" + QString::fromLatin1(c.value)
                + "' WHERE Item = 'GY FILTER'");
        filters.LoadTillFilterFlag();
        EXPECT_EQ(filters.TillFilterEnabled, c.on) << c.value;
    }
    // The NUL "empty" marker a record save leaves behind.
    db.Exec("UPDATE SysData SET Value = char(0) WHERE Item = 'GY FILTER'");
    filters.LoadTillFilterFlag();
    EXPECT_FALSE(filters.TillFilterEnabled);
}

TEST_F(GalleyDatabase, EveryChangeIsWrittenAtOnceOverwritingTheRow)
{
    // The rows the start-up creates, one with a stale Value2.
    db.Exec("INSERT INTO SysData VALUES ('7', 'GY FILTER', '0', 'old'), "
            "('7', 'GY FILTER IDS', '', ''), ('7', 'GY PRINTERFILTER', '0', ''), "
            "('7', 'GY PRINTERFILTER IDS', '', '')");
    TGalleyFilters filters(7);
    filters.LoadAll();

    filters.StoreTillFilterFlag(true);
    EXPECT_TRUE(filters.TillFilterEnabled);
    // Storing the flag overwrites Value and clears Value2, so the stale "old" is gone.
    EXPECT_EQ(Value("GY FILTER").toString(), "1");
    EXPECT_EQ(Value("GY FILTER", "Value2").toString(), "");

    // Till numbers are kept sorted as texts.
    const struct
    {
        const char *id;
        bool chosen;
        const char *stored;
    } clicks[] = {{"3", true, "3"},     {"10", true, "10,3"},  {"2", true, "10,2,3"},
                  {"3", false, "10,2"}, {"3", true, "10,2,3"}, {"3", true, "10,2,3"}};
    for (const auto &c : clicks) {
        filters.SetTillFilterID(c.id, c.chosen);
        EXPECT_EQ(Value("GY FILTER IDS").toString(), c.stored) << c.id << (c.chosen ? "+" : "-");
    }

    // At OK the list is stored in the order given.
    filters.StoreTillFilterIDs({"0", "3"});
    EXPECT_EQ(Value("GY FILTER IDS").toString(), "0,3");

    filters.StorePrinterFilterFlag(true);
    filters.SetPrinterFilterID("4", true);
    filters.SetPrinterFilterID("1", true);
    EXPECT_EQ(Value("GY PRINTERFILTER").toString(), "1");
    // "4" then "1" is stored as "1,4", the same text ordering as the till list.
    EXPECT_EQ(Value("GY PRINTERFILTER IDS").toString(), "1,4");

    // Another till's filter is a row of its own, inserted when missing.
    TGalleyFilters other(8);
    other.StoreTillFilterFlag(true);
    EXPECT_EQ(db.Count("SysData", "Class = '8' AND Item = 'GY FILTER' AND Value = '1'"), 1);
    EXPECT_EQ(Value("GY FILTER").toString(), "1");
    // Five rows are the four created above plus the one inserted for till 8.
    EXPECT_EQ(db.Count("SysData"), 5);
}

TEST_F(GalleyDatabase, StationRowsExistExactlyWhileTheTillIsAStation)
{
    // This till's filter and another station's rows must outlive this till's changes.
    db.Exec("INSERT INTO SysData VALUES ('7', 'GY FILTER', '1', ''), "
            "('8', 'GY STATION NAME', 'FRYER', ''), ('8', 'GY STATION REPORTGROUP', '2', '')");
    // Counts only till 7's station rows, so the seeded rows of till 8 must not be touched.
    const auto stationRows = [this] {
        return db.Count("SysData", "Class = '7' AND Item LIKE 'GY STATION%'");
    };
    struct Case
    {
        const char *name;
        QString typed;
        int reportGroupID;
        QString storedName;
    };
    // Blanks around the name are trimmed; an empty or blank-only name becomes "STATION" plus the
    // till number, e.g. "STATION 7"; a quote is stored as typed.
    const Case cases[] = {
        {"name as typed", "GRILL", 3, "GRILL"},
        {"outer blanks dropped", "  SALAD BAR ", 0, "SALAD BAR"},
        {"empty: named after the till", "", 5, "STATION 7"},
        {"blanks only: named after the till", "   ", 0, "STATION 7"},
        {"a quote is kept", "CHEF'S PASS", 3, "CHEF'S PASS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGalleyFilters filters(7);
        filters.StoreStation(true, c.typed, c.reportGroupID);
        EXPECT_EQ(filters.StationName, c.storedName);
        EXPECT_EQ(Value("GY STATION NAME").toString(), c.storedName);
        EXPECT_EQ(Value("GY STATION REPORTGROUP").toString(), QString::number(c.reportGroupID));
        EXPECT_EQ(stationRows(), 2);

        TGalleyFilters reread(7);
        reread.LoadStation();
        EXPECT_EQ(reread.StationName, c.storedName);

        // Turning the station off deletes both station rows and clears the in-memory name.
        reread.StoreStation(false, c.typed, c.reportGroupID);
        EXPECT_EQ(stationRows(), 0);
        EXPECT_TRUE(reread.StationName.isEmpty());
        reread.LoadStation();
        EXPECT_TRUE(reread.StationName.isEmpty());
        // Three rows remain: till 7's filter flag and till 8's two station rows.
        EXPECT_EQ(db.Count("SysData"), 3);
    }

    // Turning off a till that never was a station deletes nothing and fails nothing.
    TGalleyFilters never(9);
    EXPECT_NO_THROW(never.StoreStation(false, QString(), 0));
    // Till 8's two station rows are still present after till 9 turned its station off.
    EXPECT_EQ(db.Count("SysData", "Class = '8'"), 2);
}

TEST_F(GalleyDatabase, StationNameThatCannotBeWrittenLeavesNoHalfStation)
{
    // The trigger makes the name insert fail after the report group row could already have been
    // written.
    db.Exec("CREATE TRIGGER NoName BEFORE INSERT ON SysData WHEN NEW.Item = 'GY STATION NAME' "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    TGalleyFilters filters(7);
    EXPECT_ANY_THROW(filters.StoreStation(true, "GRILL", 3));
    // A count of 0 shows the two station rows are written as one unit that fails together.
    EXPECT_EQ(db.Count("SysData"), 0); // the report group row went back too
    // The member name is set only after the writes succeed, so a failed store leaves it empty.
    EXPECT_TRUE(filters.StationName.isEmpty());
}

TEST_F(GalleyDatabase, WithoutTheSqlRunnerReadsFailInsteadOfCrashing)
{
    GenericDB = nullptr;
    TGalleyFilters filters(7);
    // With no runner each load and store throws instead of touching the database.
    EXPECT_ANY_THROW(filters.LoadTillFilterIDs());
    EXPECT_ANY_THROW(filters.StoreTillFilterFlag(true));
    EXPECT_ANY_THROW(filters.StoreStation(true, "GRILL", 0));
    EXPECT_ANY_THROW(filters.LoadStation());
    // The failed store leaves the flag unset, so the member changes only after a successful write.
    EXPECT_FALSE(filters.TillFilterEnabled);
}

} // namespace
