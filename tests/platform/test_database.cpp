/*
 * Tests the platform database layer against SQLite. The layer covers typed field reads and a
 * client-side rowset in SqlQuery, and named parameters and output values in SqlCommand. It also
 * covers SQL Server dialect rewrites, registered EXEC procedures, transactions, day arithmetic and
 * connection string resolution. The SqliteLayer fixture adds a scratch table T to a fresh
 * TestDatabase. Some tests instead use tables the TestDatabase already provides, such as Attend
 * and Tills. The connection string tests open real temporary files and need no fixture.
 */
#include "TestDatabase.h"

#include "platform/ConnectionString.h"
#include "platform/DbError.h"
#include "platform/DbSchema.h"
#include "platform/SqlDays.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;
using platform::sqltext::Quote;
using testsupport::TestDatabase;

namespace {

class SqliteLayer : public ::testing::Test
{
protected:
    // Name is NOCASE so comparisons ignore letter case. At is TEXT, so dates are stored and
    // compared as text. Flag is NOT NULL with a default of 0, so inserts may leave it out.
    void SetUp() override
    {
        db.Exec("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE NOCASE, "
                "Qty REAL, Flag INTEGER NOT NULL DEFAULT 0, Price REAL, At TEXT, Note TEXT)");
    }
    TestDatabase db;
};

// Field names match regardless of case. Price 12.34565 comes back as raw Currency 123456, so the
// fifth decimal is dropped. A NULL field reads as an empty string, 0, false or an invalid date
// rather than throwing. Only an unknown field name throws DbError.
TEST_F(SqliteLayer, QueryReadsTypedFieldsByNameIgnoringCase)
{
    db.Exec("INSERT INTO T (Name, Qty, Flag, Price, At, Note) VALUES "
            "('Burger', 2, 1, 12.34565, '2026-12-11 10:05:00.000', NULL)");
    SqlQuery q(&db.Connection());
    q.SQL() << "SELECT *"
            << "FROM T";
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("name").AsString(), "Burger");
    EXPECT_EQ(q.FieldByName("QTY").AsInteger(), 2);
    EXPECT_DOUBLE_EQ(q.FieldByName("Qty").AsFloat(), 2.0);
    EXPECT_TRUE(q.FieldByName("Flag").AsBoolean());
    EXPECT_EQ(q.FieldByName("Price").AsCurrency(), Currency::FromRaw(123456));
    EXPECT_EQ(q.FieldByName("At").AsDateTime(), QDateTime(QDate(2026, 12, 11), QTime(10, 5)));
    EXPECT_TRUE(q.FieldByName("Note").IsNull());
    EXPECT_EQ(q.FieldByName("Note").AsString(), "");
    EXPECT_EQ(q.FieldByName("Note").AsInteger(), 0);
    EXPECT_FALSE(q.FieldByName("Note").AsBoolean());
    EXPECT_FALSE(q.FieldByName("Note").AsDateTime().isValid());
    EXPECT_THROW(q.FieldByName("Missing"), DbError);
}

// Text that does not parse raises ConvertError, which is distinct from the DbError raised for a
// missing field.
TEST_F(SqliteLayer, TextThatIsNotANumberRaisesConversionError)
{
    db.Exec("INSERT INTO T (Name) VALUES ('abc')");
    SqlQuery q(&db.Connection());
    q.SetSQL("SELECT Name FROM T");
    q.Open();
    EXPECT_THROW(q.FieldByName("Name").AsInteger(), ConvertError);
    EXPECT_THROW(q.FieldByName("Name").AsFloat(), ConvertError);
    EXPECT_THROW(q.FieldByName("Name").AsDateTime(), ConvertError);
}

// The whole result is held after Open, so RecordCount is known at once and the cursor can go back.
// MoveTo counts from zero, so MoveTo(2) lands on n3, while RecNo counts from one and is 5 on the
// last row. MoveTo(5) with five rows throws. Reopening replaces the rows, and an empty result is
// both IsEmpty and Eof.
TEST_F(SqliteLayer, ClientRowsetMovesAndRemembersRows)
{
    for (int i = 1; i <= 5; ++i)
        db.Exec(QString("INSERT INTO T (Name) VALUES ('n%1')").arg(i));
    SqlQuery q(&db.Connection());
    q.SetSQL("SELECT Name FROM T ORDER BY ID");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 5);
    EXPECT_TRUE(q.Bof());
    QStringList seen;
    for (q.First(); !q.Eof(); q.Next())
        seen << q.FieldByName("Name").AsString();
    EXPECT_EQ(seen, (QStringList {"n1", "n2", "n3", "n4", "n5"}));
    EXPECT_THROW(q.FieldByName("Name"), DbError); // past the end
    q.Last();
    EXPECT_EQ(q.FieldByName("Name").AsString(), "n5");
    EXPECT_EQ(q.RecNo(), 5);
    q.MoveTo(2);
    EXPECT_EQ(q.FieldByName("Name").AsString(), "n3");
    q.Prior();
    EXPECT_EQ(q.FieldByName("Name").AsString(), "n2");
    EXPECT_THROW(q.MoveTo(5), DbError);

    q.SetSQL("SELECT Name FROM T WHERE 1 = 0");
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_TRUE(q.Eof());
}

// :Name and :name are the same parameter, and SetParam ignores case, so one call fills both
// places. Quotes, accents, ';' and '--' are stored verbatim. An unknown parameter name throws.
TEST_F(SqliteLayer, CommandBindsRepeatedAndCaseInsensitiveNames)
{
    SqlCommand cmd(&db.Connection());
    cmd.SetCommandText("INSERT INTO T (Name, Note, Qty) VALUES (:Name, :name, :Qty)");
    cmd.SetParam("NAME", QString("O'Brien \u00e9\u00e8 ; -- x"));
    cmd.SetParam("qty", 2.5);
    EXPECT_EQ(cmd.Execute(), 1);
    SqlQuery q(&db.Connection());
    q.SetSQL("SELECT Name, Note, Qty FROM T");
    q.Open();
    EXPECT_EQ(q.FieldByName("Name").AsString(), QString("O'Brien \u00e9\u00e8 ; -- x"));
    EXPECT_EQ(q.FieldByName("Note").AsString(), QString("O'Brien \u00e9\u00e8 ; -- x"));
    EXPECT_THROW(cmd.SetParam("Nope", 1), DbError);
}

// A list of numbers bound by name: each value reaches its own place whatever the letter case
// and however long the list (a long one is looked up by hash), a name used twice included.
TEST_F(SqliteLayer, QueryBindsAListOfNamedValuesEachInItsPlace)
{
    // Both a short and a long list are tried. Field(i) reads by position. Again is :n1 + 0, that
    // is 1000 + 1 * 7 = 1007.
    for (const int count : {3, 40}) {
        QStringList names;
        QVariantMap params;
        for (int i = 0; i < count; ++i) {
            names << QStringLiteral(":n%1").arg(i);
            params.insert(QStringLiteral("N%1").arg(i), 1000 + i * 7);
        }
        SqlQuery q(&db.Connection());
        q.SetSQL(QStringLiteral("SELECT ") + names.join(QLatin1Char(','))
                 + QStringLiteral(", :n1 + 0 AS Again"));
        q.SetParams(params);
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(q.Field(i).AsInteger(), 1000 + i * 7) << count << " values, #" << i;
        EXPECT_EQ(q.FieldByName("Again").AsInteger(), 1007) << count;
    }
}

// Dates are bound as fixed-width "yyyy-MM-dd HH:mm:ss.zzz" text, and DateLiteral quotes the same
// form with milliseconds. Because the width is fixed, text order matches time order, so >= and >
// compare correctly.
TEST_F(SqliteLayer, BoundDatesUseTheCanonicalTextForm)
{
    SqlCommand cmd(&db.Connection());
    cmd.SetCommandText("INSERT INTO T (At) VALUES (:At)");
    cmd.SetParam("At", QDateTime(QDate(2026, 1, 5), QTime(5, 0)));
    cmd.Execute();
    EXPECT_EQ(db.Scalar("SELECT At FROM T").toString(), "2026-01-05 05:00:00.000");
    EXPECT_EQ(db.Connection().DateLiteral(QDateTime(QDate(2026, 1, 5), QTime(5, 0, 7, 9))),
              "'2026-01-05 05:00:07.009'");
    // Inclusive at the minute: a row at exactly the bound is found, one a second earlier not.
    db.Exec("INSERT INTO T (At) VALUES ('2026-01-05 04:59:59.999')");
    const QString bound = db.Connection().DateLiteral(QDateTime(QDate(2026, 1, 5), QTime(5, 0)));
    EXPECT_EQ(db.Count("T", "At >= " + bound), 1);
    EXPECT_EQ(db.Count("T", "At > " + bound), 0);
}

// IsNull, TOP and GetDate are rewritten to run on SQLite. A 'IsNull(' string literal is left
// untouched, which is why it reads back intact. An empty IN list still fails with DbError.
TEST_F(SqliteLayer, DialectRewritesRunOnTheEmbeddedDatabase)
{
    db.Exec("INSERT INTO T (Name, Qty) VALUES ('a', NULL), ('IsNull(', 3)");
    EXPECT_EQ(db.Scalar("SELECT IsNull(Qty,7) FROM T WHERE Name = 'a'").toInt(), 7);
    EXPECT_EQ(db.Scalar("SELECT TOP 1 Name FROM T ORDER BY ID DESC").toString(), "IsNull(");
    db.Exec("UPDATE T SET At = GetDate() WHERE Name = 'a'");
    const QDateTime at = ParseDbDateTime(db.Scalar("SELECT At FROM T WHERE Name = 'a'"));
    EXPECT_LT(qAbs(at.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_THROW(db.Exec("SELECT * FROM T WHERE ID IN ()"), DbError);
}

// The sqldays helpers build dialect-specific SQL expressions, which are then evaluated and
// compared as stored text. The cases cover midnight belonging to its own day, a leap day rolling
// into March, and a year end rolling into January.
TEST_F(SqliteLayer, DayArithmeticGivesStoredDatesOfTheDay)
{
    struct Case
    {
        const char *name;
        const char *at;
        const char *startOfDay;
        const char *startOfNextDay;
        const char *noon;
    };
    const Case cases[] = {
        {"morning", "2026-01-05 08:00:00.000", "2026-01-05 00:00:00.000", "2026-01-06 00:00:00.000",
         "2026-01-05 12:00:00.000"},
        {"last minute of the day", "2026-01-05 23:59:59.999", "2026-01-05 00:00:00.000",
         "2026-01-06 00:00:00.000", "2026-01-05 12:00:00.000"},
        {"midnight starts its day", "2026-01-06 00:00:00.000", "2026-01-06 00:00:00.000",
         "2026-01-07 00:00:00.000", "2026-01-06 12:00:00.000"},
        {"end of a leap February", "2028-02-29 17:30:00.000", "2028-02-29 00:00:00.000",
         "2028-03-01 00:00:00.000", "2028-02-29 12:00:00.000"},
        {"end of the year", "2026-12-31 13:00:00.000", "2026-12-31 00:00:00.000",
         "2027-01-01 00:00:00.000", "2026-12-31 12:00:00.000"},
    };
    const SqlDialect d = db.Connection().Dialect();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QString at = Quote(QString::fromLatin1(k.at));
        EXPECT_EQ(db.Scalar("SELECT " + sqldays::StartOfDay(d, at)).toString(), k.startOfDay);
        EXPECT_EQ(db.Scalar("SELECT " + sqldays::StartOfNextDay(d, at)).toString(),
                  k.startOfNextDay);
        EXPECT_EQ(db.Scalar("SELECT " + sqldays::NoonOfDay(d, at)).toString(), k.noon);
    }
    // A NULL input gives NULL rather than a date.
    EXPECT_TRUE(db.Scalar("SELECT " + sqldays::NoonOfDay(d, "NULL")).isNull());
}

// The SQL Server identity idiom runs as written: the output parameter receives the new key, 1 and
// then 2. An insert of zero rows leaves the output NULL rather than repeating 2.
TEST_F(SqliteLayer, IdentityReadBackAndUpsert)
{
    SqlCommand cmd(&db.Connection());
    cmd.SetCommandText("INSERT INTO T (Name) VALUES (:Name) SELECT :IDField = @@Identity");
    cmd.SetOutput("IDField");
    cmd.SetParam("Name", "first");
    EXPECT_EQ(cmd.Execute(), 1);
    EXPECT_EQ(cmd.ParamValue("IDField").toInt(), 1);
    cmd.SetParam("Name", "second");
    cmd.Execute();
    EXPECT_EQ(cmd.ParamValue("IDField").toInt(), 2);

    // An insert that inserts nothing gives no stale key.
    cmd.SetCommandText(
        "INSERT INTO T (Name) SELECT Name FROM T WHERE 1 = 0 SELECT :IDField = @@Identity");
    cmd.SetOutput("IDField");
    EXPECT_EQ(cmd.Execute(), 0);
    EXPECT_TRUE(cmd.ParamValue("IDField").isNull());

    // K is NOCASE and UNIQUE, standing in for a case-insensitive server key.
    db.Exec("CREATE TABLE KV (K TEXT COLLATE NOCASE UNIQUE, V TEXT)");
    SqlCommand up(&db.Connection());
    up.SetCommandText(
        "IF NOT EXISTS (SELECT NULL FROM KV WHERE K=:SK) INSERT INTO KV (K, V) VALUES(:IK,:IV) "
        "ELSE UPDATE KV SET V = :UV WHERE K=:UK");
    // Each placeholder is a separate parameter, so the key is set under three names and the value
    // under two.
    auto run = [&](const QString &k, const QString &v) {
        for (const char *n : {"SK", "IK", "UK"})
            up.SetParam(n, k);
        for (const char *n : {"IV", "UV"})
            up.SetParam(n, v);
        return up.Execute();
    };
    EXPECT_EQ(run("GY FILTER", "0"), 1);
    EXPECT_EQ(run("gy filter", "1"), 1); // the same row, as on a case-insensitive server
    EXPECT_EQ(db.Count("KV"), 1);
    EXPECT_EQ(db.Scalar("SELECT V FROM KV").toString(), "1");
}

// Arguments after the procedure name are parsed as SQL literals: 5, 'a' and 1. A bare "EXEC p "
// passes an empty list. An unknown name throws with that name in the message.
TEST_F(SqliteLayer, ExecDispatchesToRegisteredProcedures)
{
    QVariantList got;
    db.Connection().RegisterProcedure(
        "p", [&](SqlConnection &, const QVariantList &args) { got = args; });
    db.Exec("EXEC p 5,'a',1");
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].toInt(), 5);
    EXPECT_EQ(got[1].toString(), "a");
    EXPECT_EQ(got[2].toInt(), 1);
    db.Exec("EXEC p ");
    EXPECT_TRUE(got.isEmpty());
    try {
        db.Exec("EXEC no_such_proc 1");
        FAIL() << "an unknown procedure must fail";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.Message().contains("no_such_proc"));
    }
}

// InvoiceLink is read back because the schema assigns it. Working 08:00 to 15:45 gives 7h45,
// stored as a time on the 1899-12-30 base. That gives 7.75 × 10 = 77.50, raw 775000. Distance is
// 130 − 100 = 30 km, and 30 × 2 = 60.00, raw 600000.
TEST_F(SqliteLayer, AttendTotalsProcedureCompletesTheRow)
{
    db.Exec("INSERT INTO Attend (EmpNum, InDateTime, OutDateTime, HourlyRate, KmRate, OdoStart, "
            "OdoEnd) VALUES "
            "('1', '2026-12-11 08:00:00.000', '2026-12-11 15:45:00.000', 10, 2, 100, 130)");
    const int link = db.Scalar("SELECT InvoiceLink FROM Attend").toInt();
    db.Exec(QString("EXEC job_UpdateSingleAttendTotals %1").arg(link));
    SqlQuery q(&db.Connection());
    q.SetSQL("SELECT * FROM Attend");
    q.Open();
    EXPECT_EQ(q.FieldByName("HrsWorked").AsString(), "1899-12-30 07:45:00.000");
    EXPECT_EQ(q.FieldByName("TimeWages").AsCurrency(), Currency::FromRaw(775000));
    EXPECT_DOUBLE_EQ(q.FieldByName("KmsTravlld").AsFloat(), 30.0);
    EXPECT_EQ(q.FieldByName("TravlWages").AsCurrency(), Currency::FromRaw(600000));
}

// The driver's own message is kept inside DbError.
TEST_F(SqliteLayer, ErrorsCarryTheDriversText)
{
    try {
        db.Exec("SELECT * FROM NoSuchTable");
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.Message().contains("no such table: NoSuchTable"))
            << e.Message().toStdString();
    }
    // The connection stays usable after an error.
    EXPECT_EQ(db.Count("T"), 0);
}

// A Transaction that goes out of scope without Commit rolls back.
TEST_F(SqliteLayer, TransactionRollsBackUnlessCommitted)
{
    {
        Transaction tx(db.Connection());
        db.Exec("INSERT INTO T (Name) VALUES ('lost')");
    }
    EXPECT_EQ(db.Count("T"), 0);
    {
        Transaction tx(db.Connection());
        db.Exec("INSERT INTO T (Name) VALUES ('kept')");
        tx.Commit();
    }
    EXPECT_EQ(db.Count("T"), 1);
}

// A COMMIT the database refuses (here a deferred foreign key) must not leave the
// database's transaction open behind the layer's back: the next transaction would fail.
TEST_F(SqliteLayer, RefusedCommitEndsTheTransaction)
{
    // Foreign keys are off by default in SQLite. DEFERRED moves the check to COMMIT, which is
    // where it fails.
    db.Exec("PRAGMA foreign_keys = ON");
    db.Exec("CREATE TABLE Parent (ID INTEGER PRIMARY KEY)");
    db.Exec("CREATE TABLE Child (ParentID INTEGER REFERENCES Parent(ID) DEFERRABLE INITIALLY "
            "DEFERRED)");
    {
        Transaction tx(db.Connection());
        db.Exec("INSERT INTO Child (ParentID) VALUES (42)");
        EXPECT_THROW(tx.Commit(), DbError);
    }
    EXPECT_EQ(db.Count("Child"), 0);
    {
        Transaction tx(db.Connection());
        db.Exec("INSERT INTO T (Name) VALUES ('kept')");
        tx.Commit();
    }
    EXPECT_EQ(db.Count("T"), 1);
}

TEST_F(SqliteLayer, MultiLineStatementsAndBatches)
{
    // The list's lines form one statement affecting one row. A batch string runs each of its
    // statements.
    EXPECT_EQ(db.Connection().Execute(QStringList {"INSERT INTO T (Name)", "VALUES ('a');"}), 1);
    db.Exec("INSERT INTO T (Name) VALUES ('b'); INSERT INTO T (Name) VALUES ('c');");
    EXPECT_EQ(db.Count("T"), 3);
}

TEST_F(SqliteLayer, DemoDatabaseLoadsAndMatchesTheSchema)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("demo.db");
    // The true argument fills in demo data, here at least three tills. Creating over an existing
    // file throws.
    CreateSqliteDatabase(file, true);
    SqlConnection con;
    con.Open(SqliteConnectionString(file));
    SqlQuery q(&con);
    q.SetSQL("SELECT COUNT(*) AS N FROM Tills");
    q.Open();
    EXPECT_GE(q.FieldByName("N").AsInteger(), 3);
    EXPECT_THROW(CreateSqliteDatabase(file), DbError);
}

struct BadConnection
{
    const char *name;
    QString text; // %1 = a temporary folder
};

void PrintTo(const BadConnection &c, std::ostream *os)
{
    *os << c.name;
}

class BadConnectionTest : public ::testing::TestWithParam<BadConnection>
{
};

// A 4096-byte file of 'x' characters serves the not_a_database case. After any failure, the
// connection reports not connected and refuses to execute.
TEST_P(BadConnectionTest, FailsWithAClearErrorAndNoCrash)
{
    QTemporaryDir dir;
    QFile junk(dir.filePath("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    SqlConnection con;
    try {
        con.Open(QString(GetParam().text).replace("%1", dir.path()));
        FAIL() << "opened";
    } catch (const DbError &e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_FALSE(con.Connected());
    EXPECT_THROW(con.Execute("SELECT 1"), DbError);
}

INSTANTIATE_TEST_SUITE_P(
    Connection, BadConnectionTest,
    ::testing::Values(
        BadConnection {"empty", ""},
        BadConnection {"unknown_provider", "Provider=Foo.1;Data Source=x"},
        BadConnection {"no_provider", "Data Source=x"},
        BadConnection {"missing_file", "Provider=SQLite;Data Source=%1/none.db"},
        BadConnection {"directory", "Provider=SQLite;Data Source=%1"},
        BadConnection {"not_a_database", "Provider=SQLite;Data Source=%1/junk.db"},
        BadConnection {
            "access_driver",
            "Provider=MSDASQL.1;Persist Security Info=True;DRIVER=Microsoft Access Driver "
            "(*.mdb);DBQ=x.mdb;"}),
    [](const auto &tpi) { return std::string(tpi.param.name); });

// The OLE DB Data Source "host,port" is split into Server and Port. Password=p stops at ';', so
// "w{d}" is a separate token. A quoted "a;b" keeps its ';' and is braced for ODBC. An ODBC string
// passes through unchanged and is marked as SQLite because of its driver.
TEST(ConnectionStrings, SqlServerStringBecomesAFreeTdsOdbcString)
{
    const auto t = ResolveConnectionString("Provider=SQLOLEDB.1;Persist Security Info=True;User "
                                           "ID=vela;Password=p;w{d};Initial Catalog=Vela;"
                                           "Data Source=192.168.1.10,1433;");
    // "p" ends the password at ';' in an OLE DB string; braces in values are escaped for ODBC.
    EXPECT_EQ(t.kind, ConnectionTarget::Odbc);
    EXPECT_FALSE(t.sqliteDialect);
    EXPECT_EQ(t.odbcString,
              "DRIVER={FreeTDS};Server=192.168.1.10;Port=1433;Database=Vela;UID=vela;PWD=p;"
              "TDS_Version=7.4;ClientCharset=UTF-8");
    const auto quoted
        = ResolveConnectionString("Provider=SQLOLEDB.1;User ID=u;Password=\"a;b\";Data Source=srv");
    EXPECT_TRUE(quoted.odbcString.contains("PWD={a;b}"));
    const auto odbc = ResolveConnectionString("DRIVER={SQLite3};Database=/tmp/x.db");
    EXPECT_TRUE(odbc.sqliteDialect);
    EXPECT_EQ(odbc.odbcString, "DRIVER={SQLite3};Database=/tmp/x.db");
}

} // namespace

namespace {

// The file name contains ';' and '"'. SqliteConnectionString must escape them so that resolving
// the string gives back exactly the same path and Open succeeds.
TEST(ConnectionStrings, SqliteFileWithSemicolonRoundTrips)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("shop;a \"b\".db");
    CreateSqliteDatabase(file);
    const QString cs = SqliteConnectionString(file);
    EXPECT_EQ(ResolveConnectionString(cs).sqliteFile, file);
    SqlConnection con;
    con.Open(cs);
    EXPECT_TRUE(con.Connected());
}

} // namespace
