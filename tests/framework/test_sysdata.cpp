/*
 * Tests TSysData, a collection of TSysDataItem rows from the SysData table keyed by Class and
 * Item, and the free function WriteSysData. Populate loads one class ordered by Item, FindOrAdd
 * and Add extend the collection in memory, and Update writes only new or modified items, returns
 * how many it wrote and clears their flags. Item setters trim and mark a change only when the text
 * differs, typed getters and setters convert to and from the stored text, and an empty value is
 * stored as a single NUL character. Each test gets a fresh database, with the global GenericDB
 * pointed at a runner on that connection for the test's length.
 */
#include "TestDatabase.h"

#include "framework/clsEZXException.h"
#include "framework/clsGenericDB.h"
#include "framework/clsSysData.h"

#include "platform/DbError.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SysData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The runner is owned by the fixture, while GenericDB is only a global pointer to it;
        // TearDown clears the pointer before the runner is destroyed.
        runner = std::make_unique<TGenericDB>(&db.Connection());
        GenericDB = runner.get();
        settings.SetAdoConnection(&db.Connection());
    }
    void TearDown() override { GenericDB = nullptr; }

    // Reads one column or expression of the row matching Class and Item, bound as parameters; the
    // column text is spliced into the SQL so callers can pass expressions like hex(Value). Returns
    // a null QVariant when no row matches.
    QVariant Stored(const QString &column, const QString &cls, const QString &item)
    {
        platform::SqlQuery q(&db.Connection());
        q.SetSQL("SELECT " + column + " FROM SysData WHERE Class = :C AND Item = :I");
        q.SetParam("C", cls);
        q.SetParam("I", item);
        q.Open();
        return q.Eof() ? QVariant() : q.Field(0).Value();
    }

    testsupport::TestDatabase db;
    std::unique_ptr<TGenericDB> runner;
    TSysData settings;
};

TEST_F(SysData, FindOrAddInsertsAMissingItemExactlyOnce)
{
    // Columns in order: Class, Item, Value, Value2.
    db.Exec("INSERT INTO SysData VALUES ('GLOBAL', 'DAY START', '05:00', '')");
    ASSERT_EQ(settings.Populate("GLOBAL"), 1);

    // A missing item is created in memory with the default value, flagged new and modified, and is
    // not written until Update.
    TSysDataItem *vat = settings.FindOrAdd("GLOBAL", "VAT RATE", "14");
    EXPECT_EQ(vat->Value(), "14");
    EXPECT_TRUE(vat->NewRecord());
    EXPECT_TRUE(vat->Modified());
    EXPECT_EQ(db.Count("SysData", "Item = 'VAT RATE'"), 0); // not before the save
    // A second call finds the same item and ignores the new default.
    EXPECT_EQ(settings.FindOrAdd("GLOBAL", "VAT RATE", "99"), vat);

    EXPECT_EQ(settings.Update(), 1);
    EXPECT_EQ(db.Count("SysData", "Item = 'VAT RATE'"), 1);
    EXPECT_EQ(Stored("Value", "GLOBAL", "VAT RATE").toString(), "14");
    EXPECT_EQ(settings.NewCount() + settings.ModifiedCount(), 0);

    // A row changed behind the collection stays as it is: with nothing modified, Update writes
    // nothing.
    db.Exec("UPDATE SysData SET Value = 'behind' WHERE Item = 'VAT RATE'");
    EXPECT_EQ(settings.Update(), 0);
    EXPECT_EQ(Stored("Value", "GLOBAL", "VAT RATE").toString(), "behind");

    // A changed existing item updates its row in place.
    settings.FindOrAdd("GLOBAL", "DAY START", "")->SetValue("06:00");
    EXPECT_EQ(settings.Update(), 1);
    EXPECT_EQ(Stored("Value", "GLOBAL", "DAY START").toString(), "06:00");
    EXPECT_EQ(db.Count("SysData"), 2);
}

TEST_F(SysData, FindOrAddComparesLetterCase)
{
    // Matching is case sensitive, so "gy filter" does not find "GY FILTER" and a second, new item
    // is added.
    db.Exec("INSERT INTO SysData VALUES ('7', 'GY FILTER', '0', '')");
    settings.Populate("7");
    TSysDataItem *lower = settings.FindOrAdd("7", "gy filter", "1");
    EXPECT_EQ(settings.Count(), 2);
    EXPECT_NE(lower, settings.Items(0));
    EXPECT_TRUE(lower->NewRecord());
}

TEST_F(SysData, SettersTrimAndMarkModifiedOnlyOnAChange)
{
    TSysDataItem *item = settings.Add();
    item->SetValue(" 5 ");
    EXPECT_EQ(item->Value(), "5");
    EXPECT_TRUE(item->Modified());
    item->SetModified(false);

    item->SetValue("5");
    EXPECT_FALSE(item->Modified());
    EXPECT_EQ(settings.ModifiedCount(), 0);

    // Tab and NUL are trimmed too, leaving "7"; that differs from the empty class, so the item
    // counts as modified again.
    item->SetClass(QString("\t7") + QChar(0));
    EXPECT_EQ(item->Class(), "7");
    EXPECT_EQ(settings.ModifiedCount(), 1);
}

TEST_F(SysData, EmptyValuesAreWrittenAsTheNulMarkerAndReadBackEmpty)
{
    db.Exec("INSERT INTO SysData VALUES ('GLOBAL', 'HEADER', 'old', 'old2')");
    TSysDataItem *fresh = settings.FindOrAdd("GLOBAL", "FOOTER", "");
    // A class with no rows leaves the collection untouched, so the unsaved FOOTER item remains.
    settings.Populate("NOTHING"); // no rows: the new item stays
    ASSERT_EQ(settings.Count(), 1);
    // HEADER is not loaded, so FindOrAdd makes a new item, yet Update writes it into the existing
    // row instead of a duplicate, giving two rows.
    settings.FindOrAdd("GLOBAL", "HEADER", ""); // its row exists: updated in place
    EXPECT_EQ(settings.Update(), 2);
    // After saving, the in-memory value is the NUL marker itself; only a reload turns it back into
    // an empty string.
    EXPECT_EQ(fresh->Value(), QString(QChar(0)));

    // One statement inserts the missing row and updates the existing one in place.
    for (const char *item : {"FOOTER", "HEADER"}) {
        SCOPED_TRACE(item);
        // "00/00" means both Value and Value2 hold exactly one NUL byte.
        EXPECT_EQ(Stored("hex(Value) || '/' || hex(Value2)", "GLOBAL", item).toString(), "00/00");
    }
    EXPECT_EQ(db.Count("SysData"), 2);

    TSysData reloaded;
    reloaded.SetAdoConnection(&db.Connection());
    ASSERT_EQ(reloaded.Populate("GLOBAL"), 2);
    EXPECT_EQ(reloaded.Items(0)->Item(), "FOOTER"); // ordered by Item
    EXPECT_EQ(reloaded.Items(0)->Value(), "");
    EXPECT_EQ(reloaded.Items(0)->Value2(), "");
    EXPECT_EQ(reloaded.Items(0)->AsInteger(), 0);
    EXPECT_FALSE(reloaded.Items(0)->Modified());
}

// Update throws for an item missing Class or Item, naming the missing field; the item keeps its
// new and modified flags and no row is written.
TEST_F(SysData, UpdateRefusesAnItemWithoutClassOrItem)
{
    struct Case
    {
        const char *name;
        const char *cls;
        const char *item;
        const char *message;
    } cases[] = {
        {"no class", "", "VAT RATE", "TSysDataItem.Class not set"},
        {"no item", "GLOBAL", "", "TSysDataItem.Item not set"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSysData data;
        data.SetAdoConnection(&db.Connection());
        TSysDataItem *item = data.Add();
        item->SetClass(c.cls);
        item->SetItem(c.item);
        item->SetValue("1");
        try {
            data.Update();
            ADD_FAILURE() << "no exception";
        } catch (const EZXException &e) {
            EXPECT_EQ(e.Message(), c.message);
            EXPECT_EQ(e.RaisedIn(), "TSysDataItem.Update");
        }
        EXPECT_TRUE(item->NewRecord());
        EXPECT_TRUE(item->Modified());
        EXPECT_EQ(db.Count("SysData"), 0);
    }
}

TEST_F(SysData, TypedReads)
{
    struct Case
    {
        const char *value;
        bool boolean;
    } booleans[] = {{"Yes", true}, {"true", true}, {"1", true}, {"T", true},     {"y", true},
                    {"N", false},  {"0", false},   {"", false}, {"false", false}};
    for (const Case &c : booleans) {
        TSysDataItem item;
        item.SetValue(c.value);
        item.SetModified(false);
        EXPECT_EQ(item.AsBoolean(), c.boolean) << c.value;
        // On an empty value AsBoolean stores "0" without marking the item modified.
        if (!*c.value) {
            EXPECT_EQ(item.Value(), "0"); // the default is stored...
            EXPECT_FALSE(item.Modified()); // ...without counting as a change
        }
    }

    struct IntCase
    {
        const char *value;
        int expected;
    } integers[] = {{"42", 42}, {"-7", -7}, {"", 0}, {"2147483647", 2147483647}};
    for (const IntCase &c : integers) {
        TSysDataItem item;
        item.SetValue(c.value);
        EXPECT_EQ(item.AsInteger(), c.expected) << c.value;
    }
    for (const char *bad : {"abc", "2147483648", "1.5"}) {
        TSysDataItem item;
        item.SetValue(bad);
        try {
            item.AsInteger();
            ADD_FAILURE() << bad << ": no exception";
        } catch (const platform::ConvertError &e) {
            EXPECT_EQ(e.Message(), QString("'%1' is not a valid integer value").arg(bad));
        }
    }

    struct MoneyCase
    {
        const char *value;
        // Amounts round half to even at four decimals: 0.03125 is 312.5 units, which becomes 312,
        // while 0.09375 (937.5) becomes 938; -1.23456 (-12345.6) becomes -12346.
        qint64 raw; // 1/10000 units
    } amounts[]
        = {{"0.03125", 312}, {"0.09375", 938}, {"2.5", 25000}, {"-1.23456", -12346}, {"", 0}};
    for (const MoneyCase &c : amounts) {
        TSysDataItem item;
        item.SetValue(c.value);
        EXPECT_EQ(item.AsCurrency().Raw(), c.raw) << c.value;
    }

    TSysDataItem number;
    number.SetValue("2.5");
    EXPECT_DOUBLE_EQ(number.AsFloat(), 2.5);
    number.SetValue("abc");
    EXPECT_THROW(number.AsFloat(), platform::ConvertError);

    TSysDataItem time;
    time.SetValue("05:00");
    EXPECT_EQ(time.AsTime(), QTime(5, 0));
    time.SetValue("17:30:15");
    EXPECT_EQ(time.AsTime(), QTime(17, 30, 15));
    // An empty value still reads as a valid time and is then stored as hh:mm:ss text.
    time.SetValue("");
    EXPECT_TRUE(time.AsTime().isValid());
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(time.Value()).hasMatch())
        << time.Value().toStdString();
    time.SetValue("soon");
    EXPECT_THROW(time.AsTime(), platform::ConvertError);
}

TEST_F(SysData, TypedWrites)
{
    TSysDataItem item;
    item.SetAsBoolean(true);
    EXPECT_EQ(item.Value(), "1");
    item.SetAsBoolean(false);
    EXPECT_EQ(item.Value(), "0");
    item.SetAsInteger(-3);
    EXPECT_EQ(item.Value(), "-3");
    item.SetAsFloat(2.5);
    EXPECT_EQ(item.Value(), "2.5");
    item.SetAsCurrency(platform::Currency::FromRaw(125000));
    EXPECT_EQ(item.Value(), "12.5");
    item.SetAsTime(QTime(7, 5, 9));
    EXPECT_EQ(item.Value(), "07:05:09");
}

TEST_F(SysData, WriteSysDataInsertsOnceAndOverwritesOnlyWhenAsked)
{
    // Unlike Update, an empty Value2 here is stored as an empty string, neither NUL nor NULL.
    WriteSysData("7", "GY FILTER", "0", false, "");
    EXPECT_EQ(db.Count("SysData"), 1);
    EXPECT_EQ(Stored("Value", "7", "GY FILTER").toString(), "0");
    EXPECT_EQ(Stored("hex(Value2)", "7", "GY FILTER").toString(), ""); // '' itself, not NUL or NULL
    EXPECT_FALSE(Stored("Value2", "7", "GY FILTER").isNull());

    // The row exists and overwriting is off, so Value and Value2 keep their first texts.
    WriteSysData("7", "GY FILTER", "1", false, "x");
    EXPECT_EQ(db.Count("SysData"), 1);
    EXPECT_EQ(Stored("Value || '/' || Value2", "7", "GY FILTER").toString(), "0/");

    WriteSysData("7", "GY FILTER", "1", true, "x");
    EXPECT_EQ(db.Count("SysData"), 1);
    EXPECT_EQ(Stored("Value || '/' || Value2", "7", "GY FILTER").toString(), "1/x");
}

TEST_F(SysData, QuotesInTextsAreStoredAsWrittenAndCannotReachOtherRows)
{
    db.Exec("INSERT INTO SysData VALUES ('7', 'OTHER', 'keep', 'keep')");
    // Quotes go in as plain text, unchanged.
    WriteSysData("O'Brien", "it's", "a'b", false, "'");
    EXPECT_EQ(Stored("Value || '|' || Value2", "O'Brien", "it's").toString(), "a'b|'");

    // An item text shaped like an SQL condition matches only its own row; writing it twice with
    // overwrite leaves OTHER untouched and three rows in all.
    WriteSysData("7", "x' OR ''='", "hijacked", true, "hijacked");
    WriteSysData("7", "x' OR ''='", "hijacked", true, "hijacked");
    EXPECT_EQ(Stored("Value", "7", "OTHER").toString(), "keep");
    EXPECT_EQ(Stored("Value", "7", "x' OR ''='").toString(), "hijacked");
    EXPECT_EQ(db.Count("SysData"), 3);

    ASSERT_EQ(settings.Populate("O'Brien"), 1);
    EXPECT_EQ(settings.Items(0)->Item(), "it's");
}

// Long, quoted and non-ASCII texts each round-trip through WriteSysData, Update and Populate as
// one intact row per write path.
TEST_F(SysData, AwkwardTextsMakeOneIntactRowEachWay)
{
    const QString longText(200, QLatin1Char('K'));
    struct Case
    {
        const char *name;
        QString cls;
        QString item;
        QString value;
    } cases[] = {
        {"200-character class and item", longText, longText + "I", "v"},
        {"quotes", "'7'", "A ''quoted'' item", "it's"},
        {"non-ASCII", QString::fromUtf8("Caf\u00e9 \u2615"),
         QString::fromUtf8("Cr\u00e8me br\u00fbl\u00e9e"), QString::fromUtf8("\u00bd \u20ac")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.Exec("DELETE FROM SysData");

        WriteSysData(c.cls, c.item, c.value, true, "w");
        // Writing twice with overwrite still leaves one row.
        WriteSysData(c.cls, c.item, c.value, true, "w");
        EXPECT_EQ(db.Count("SysData"), 1);
        EXPECT_EQ(Stored("Value", c.cls, c.item).toString(), c.value);

        TSysData data;
        data.SetAdoConnection(&db.Connection());
        data.FindOrAdd(c.cls, c.item + "2", c.value)->SetValue2("w2");
        EXPECT_EQ(data.Update(), 1);
        EXPECT_EQ(db.Count("SysData"), 2);
        EXPECT_EQ(Stored("Value || Value2", c.cls, c.item + "2").toString(), c.value + "w2");

        TSysData loaded;
        loaded.SetAdoConnection(&db.Connection());
        ASSERT_EQ(loaded.Populate(c.cls), 2);
        // Populate orders by Item, so c.item sorts before c.item + "2" and comes first.
        EXPECT_EQ(loaded.Items(0)->Class(), c.cls);
        EXPECT_EQ(loaded.Items(0)->Item(), c.item);
        EXPECT_EQ(loaded.Items(0)->Value(), c.value);
    }
}

TEST_F(SysData, PopulateOfAClassWithoutRowsKeepsTheCollection)
{
    db.Exec("INSERT INTO SysData VALUES ('GLOBAL', 'VAT RATE', '14', '')");
    settings.Populate("GLOBAL");
    settings.FindOrAdd("GLOBAL", "NEW ONE", "1");
    // A class without rows returns 0 and keeps both the loaded item and the unsaved new one.
    EXPECT_EQ(settings.Populate("MENUVERSIONS"), 0);
    EXPECT_EQ(settings.Count(), 2);
    EXPECT_EQ(settings.NewCount(), 1);
}

} // namespace
