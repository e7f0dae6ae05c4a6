// The ODBC path, exercised for real through the SQLite ODBC driver; a SQL Server test runs
// only when VELA_TEST_MSSQL names a server connection string.
#include "TestDatabase.h"

#include "platform/DbError.h"
#include "platform/SqlDays.h"
#include "platform/SqlQuery.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace platform;

namespace {

// The table is set up through the test helper, then the same file is reopened through the SQLite
// ODBC driver. Binding, reading and error translation all go through the ODBC path, not through
// the helper.
TEST(OdbcLayer, SqliteThroughOdbcBindsReadsAndTranslates)
{
    testsupport::TestDatabase file;
    file.Exec(
        "CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Qty REAL, At TEXT)");
    // The helper's own connection is closed here, and the rest of the test uses only the ODBC
    // connection.
    file.Connection().Close();

    SqlConnection con;
    // Open throws DbError when the SQLite ODBC driver is missing, so the test is skipped rather
    // than failed.
    try {
        con.Open("DRIVER={SQLite3};Database=" + file.File());
    } catch (const DbError &e) {
        GTEST_SKIP() << "SQLite ODBC driver not available: " << e.Message().toStdString();
    }
    // The dialect comes from the opened connection: Sqlite, even though this is an ODBC driver
    // string.
    EXPECT_EQ(con.Dialect(), SqlDialect::Sqlite);

    SqlCommand cmd(&con);
    // The command is written in SQL Server form, with :Name parameters and @@Identity read into an
    // output parameter. On the Sqlite dialect it passes only if the layer rewrites it.
    cmd.SetCommandText(
        "INSERT INTO T (Name, Qty, At) VALUES (:Name, :Qty, :At) SELECT :IDField = @@Identity");
    cmd.SetOutput("IDField");
    // The lower-case 'name' binds to :Name, so parameter names match in any letter case. The
    // accent and the quote check that the text is bound as a value, not pasted into the SQL.
    cmd.SetParam("name", QString("caf\u00e9 'x'"));
    cmd.SetParam("Qty", 1.5);
    cmd.SetParam("At", QDateTime(QDate(2026, 12, 11), QTime(9, 30)));
    // Execute returns one row. It is the first row of a fresh AUTOINCREMENT table, so it gets ID
    // 1, which comes back through IDField.
    EXPECT_EQ(cmd.Execute(), 1);
    EXPECT_EQ(cmd.ParamValue("IDField").toInt(), 1);

    SqlQuery q(&con);
    // TOP 1 and IsNull are SQL Server forms, so this query also relies on translation for SQLite.
    // The field names below are looked up in other letter cases.
    q.SQL() << "SELECT TOP 1 IsNull(Name, '') AS Name, Qty, At"
            << "FROM T ORDER BY ID";
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("NAME").AsString(), QString("caf\u00e9 'x'"));
    EXPECT_DOUBLE_EQ(q.FieldByName("qty").AsFloat(), 1.5);
    // The QDateTime bound into a TEXT column reads back equal, to the minute.
    EXPECT_EQ(q.FieldByName("At").AsDateTime(), QDateTime(QDate(2026, 12, 11), QTime(9, 30)));
    // A statement on a missing table raises DbError instead of returning quietly.
    EXPECT_THROW(con.Execute("SELECT * FROM Nope"), DbError);
}

// A server that accepts the connection and never answers must not freeze the caller.
TEST(OdbcLayer, SilentServerFailsWithinTheLoginTimeout)
{
    // The test listens on a free local port and never takes the connection. The kernel still
    // completes the TCP handshake, so the login waits for a reply that never comes.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    // Accept in the kernel's backlog; the test thread is busy in the blocking connect, so
    // nothing is read and nothing is answered.
    SqlConnection con;
    QElapsedTimer timer;
    timer.start();
    // An OLE DB style string, with the port after a comma in Data Source, must still reach the
    // ODBC layer and fail with DbError.
    EXPECT_THROW(
        con.Open(QString("Provider=SQLOLEDB.1;Persist Security Info=True;User ID=vela;Password=abc;"
                         "Initial Catalog=Vela;Data Source=127.0.0.1,%1;")
                     .arg(port)),
        DbError);
    // elapsed() is in milliseconds, hence the factor 1000. The bound is the login timeout plus
    // five seconds of slack.
    EXPECT_LT(timer.elapsed(), (SqlConnection::kLoginTimeoutSeconds + 5) * 1000);
    // A failed Open leaves the connection closed.
    EXPECT_FALSE(con.Connected());
}

TEST(OdbcLayer, RealSqlServerWhenConfigured)
{
    // An empty or unset variable skips the test.
    const QString cs = qEnvironmentVariable("VELA_TEST_MSSQL");
    if (cs.isEmpty())
        GTEST_SKIP() << "set VELA_TEST_MSSQL to a connection string to run against SQL Server";
    SqlConnection con;
    con.Open(cs);
    EXPECT_EQ(con.Dialect(), SqlDialect::TSql);
    // A #table lives as long as the session, so it is dropped first in case this session already
    // has one.
    con.Execute("IF OBJECT_ID('tempdb..#VelaT') IS NOT NULL DROP TABLE #VelaT");
    con.Execute(
        "CREATE TABLE #VelaT (ID int IDENTITY(1,1) PRIMARY KEY, Name nvarchar(50), At datetime)");
    SqlCommand cmd(&con);
    cmd.SetCommandText(
        "INSERT INTO #VelaT (Name, At) VALUES (:Name, :At) SELECT :IDField = @@Identity");
    cmd.SetOutput("IDField");
    // The apostrophe goes through as a bound parameter, and the same text is read back below.
    cmd.SetParam("Name", "O'Brien");
    cmd.SetParam("At", QDateTime(QDate(2026, 1, 5), QTime(5, 0)));
    EXPECT_EQ(cmd.Execute(), 1);
    EXPECT_EQ(cmd.ParamValue("IDField").toInt(), 1);
    SqlQuery q(&con);
    // DateLiteral puts the date into the SQL text, and >= with the inserted moment itself must
    // match the row.
    q.SetSQL("SELECT Name FROM #VelaT WHERE At >= "
             + con.DateLiteral(QDateTime(QDate(2026, 1, 5), QTime(5, 0))));
    q.Open();
    EXPECT_EQ(q.FieldByName("Name").AsString(), "O'Brien");
}

TEST(OdbcLayer, DayArithmeticOnSqlServerWhenConfigured)
{
    const QString cs = qEnvironmentVariable("VELA_TEST_MSSQL");
    if (cs.isEmpty())
        GTEST_SKIP() << "set VELA_TEST_MSSQL to a connection string to run against SQL Server";
    SqlConnection con;
    con.Open(cs);
    struct Case
    {
        const char *name;
        QDateTime at;
        const char *startOfDay;
        const char *startOfNextDay;
        const char *noon;
    };
    // Midnight belongs to the day it starts, and the day after 29 February 2028 is 1 March. For
    // each case the start of day, the start of the next day and noon are compared.
    const Case cases[] = {
        {"last minute of the day", QDateTime(QDate(2026, 1, 5), QTime(23, 59, 59)),
         "2026-01-05 00:00:00.000", "2026-01-06 00:00:00.000", "2026-01-05 12:00:00.000"},
        {"midnight starts its day", QDateTime(QDate(2026, 1, 6), QTime(0, 0)),
         "2026-01-06 00:00:00.000", "2026-01-07 00:00:00.000", "2026-01-06 12:00:00.000"},
        {"end of a leap February", QDateTime(QDate(2028, 2, 29), QTime(17, 30)),
         "2028-02-29 00:00:00.000", "2028-03-01 00:00:00.000", "2028-02-29 12:00:00.000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The literal is cast to datetime so the day expressions work on a datetime value and not
        // on text.
        const QString at = "CAST(" + con.DateLiteral(c.at) + " AS datetime)";
        SqlQuery q(&con);
        // CONVERT style 121 into varchar(23) prints yyyy-mm-dd hh:mi:ss.mmm, the exact text the
        // cases compare against.
        q.SetSQL("SELECT CONVERT(varchar(23), " + sqldays::StartOfDay(SqlDialect::TSql, at)
                 + ", 121) AS S, CONVERT(varchar(23), "
                 + sqldays::StartOfNextDay(SqlDialect::TSql, at)
                 + ", 121) AS N, CONVERT(varchar(23), " + sqldays::NoonOfDay(SqlDialect::TSql, at)
                 + ", 121) AS M");
        q.Open();
        EXPECT_EQ(q.FieldByName("S").AsString(), c.startOfDay);
        EXPECT_EQ(q.FieldByName("N").AsString(), c.startOfNextDay);
        EXPECT_EQ(q.FieldByName("M").AsString(), c.noon);
    }
}

} // namespace

#include "platform/ConnectionString.h"

namespace {

// HidePasswords replaces the value of every Password or PWD entry with *** and leaves all other
// text as it was.
TEST(ConnectionStrings, PasswordsAreHiddenWhereverAStringIsShown)
{
    struct Case
    {
        const char *name;
        QString text;
        QString shown;
    };
    // Quoted values may hold semicolons and doubled quotes, and braced values may hold semicolons;
    // either is replaced whole. Keys match in any letter case, and the blanks before a value are
    // kept. A nested quoted string is searched too. A key that merely ends in Password is left
    // alone.
    const Case cases[] = {
        {"OLE DB string", "Provider=SQLOLEDB.1;User ID=vela;Password=pos;Initial Catalog=Vela",
         "Provider=SQLOLEDB.1;User ID=vela;Password=***;Initial Catalog=Vela"},
        {"quoted value with a semicolon", "Password=\"a;b\"\"c\";Data Source=x",
         "Password=***;Data Source=x"},
        {"ODBC braced value", "DRIVER={FreeTDS};UID=sa;PWD={p;w}",
         "DRIVER={FreeTDS};UID=sa;PWD=***"},
        {"letter case and blanks", "password = Secret ; pwd=x", "password = ***; pwd=***"},
        {"nested in Extended Properties",
         "Provider=MSDASQL;Extended Properties=\"DRIVER=x;PWD=hidden\"",
         "Provider=MSDASQL;Extended Properties=\"DRIVER=x;PWD=***\""},
        {"inside a message", "Reason: login failed\rConnection String: A=1;Password=pos\r\rRaised",
         "Reason: login failed\rConnection String: A=1;Password=***\r\rRaised"},
        {"no password", "Provider=SQLite;Data Source=/tmp/a.db",
         "Provider=SQLite;Data Source=/tmp/a.db"},
        {"a word that only ends like one", "OldPassword=1", "OldPassword=1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::HidePasswords(c.text), c.shown) << c.name;
}

} // namespace
