/*
 * Checks that TGenericDB runs SQL texts, SQL line lists and stored procedures against a test
 * database, and that failures come back as exceptions or as returned TFailure values rather than
 * as dialogs. Each test gets a fresh fixture: a Notes table with two rows and a procedure "p" that
 * counts its calls and keeps its arguments. The fixture's ScriptedResponder captures any dialog
 * request, so an empty request list proves the runner showed nothing.
 */
#include "TestDatabase.h"

#include "framework/clsGenericDB.h"

#include "platform/DbError.h"
#include "platform/DialogSeam.h"

#include <gtest/gtest.h>

namespace {

using platform::CursorLocation;

class GenericDBTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // AUTOINCREMENT keys give 'a' NoteID 1 and 'b' NoteID 2, so ordering by NoteID reads 'a'
        // first.
        db.Exec("CREATE TABLE Notes (NoteID INTEGER PRIMARY KEY AUTOINCREMENT, Txt TEXT)");
        db.Exec("INSERT INTO Notes (Txt) VALUES ('a'), ('b')");
        // The handler captures this, so each call made through RunStoredProc can be counted and
        // its argument list checked from the test body.
        db.Connection().RegisterProcedure(
            "p", [this](platform::SqlConnection &, const QVariantList &args) {
                ++calls;
                received = args;
            });
    }

    testsupport::TestDatabase db;
    TGenericDB runner {&db.Connection()};
    // Built with no queued answers; the tests only check that its request list stays empty.
    platform::ScriptedResponder dialogs;
    int calls = 0;
    QVariantList received;
};

TEST_F(GenericDBTest, RunsTextsAndLinesAndKeepsTheCursorLocation)
{
    runner.OpenSQL("SELECT Txt FROM Notes ORDER BY NoteID", CursorLocation::Client);
    ASSERT_EQ(runner.Query().RecordCount(), 2);

    // A text runs on the connection: the open result stays readable.
    EXPECT_EQ(runner.ExecSQL("UPDATE Notes SET Txt = 'z' WHERE Txt = 'b'"), 1);
    // The UPDATE changed 'b', not the current row, so the first record still reads 'a'.
    EXPECT_TRUE(runner.Query().Active());
    EXPECT_EQ(runner.Query().FieldByName(u"Txt").AsString(), "a");

    // Lines run on the query, which is closed and gets its cursor location back.
    EXPECT_EQ(runner.ExecSQL(QStringList {"DELETE FROM Notes", "WHERE Txt = 'z'"}), 1);
    // After the line list runs, the query is closed but keeps the Client location that OpenSQL
    // gave it.
    EXPECT_FALSE(runner.Query().Active());
    EXPECT_EQ(runner.Query().GetCursorLocation(), CursorLocation::Client);
    EXPECT_EQ(db.Count("Notes"), 1);
    EXPECT_EQ(db.Scalar("SELECT Txt FROM Notes").toString(), "a");

    // Bad SQL throws DbError from both runners; nothing is caught or turned into a dialog here.
    EXPECT_THROW(runner.ExecSQL("UPDATE Nowhere SET x = 1"), platform::DbError);
    EXPECT_THROW(runner.OpenSQL("SELECT * FROM Nowhere"), platform::DbError);
    EXPECT_TRUE(dialogs.Requests().isEmpty()); // the plain runners report nothing themselves
}

TEST_F(GenericDBTest, StoredProcedureReceivesEachArgumentIntact)
{
    // Booleans arrive as 1 and 0, and a Currency built from a raw value arrives as that value
    // divided by 10000: 125000 gives 12.5 and -312 gives -0.0312.
    struct Case
    {
        const char *name;
        QVariantList args;
        QVariantList received;
    } cases[] = {
        {"integer, string, Boolean", {5, QString("a"), true}, {5, QString("a"), 1}},
        {"no arguments", {}, {}},
        {"a quote reaches the procedure intact", {QString("it's")}, {QString("it's")}},
        {"float and currency with a decimal point",
         {2.5, QVariant::fromValue(platform::Currency::FromRaw(125000)),
          QVariant::fromValue(platform::Currency::FromRaw(-312))},
         {2.5, 12.5, -0.0312}},
        {"large integer and false", {qlonglong(1) << 40, false}, {qlonglong(1) << 40, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture serves every case, so the call counter is cleared before each one.
        calls = 0;
        EXPECT_EQ(runner.RunStoredProc("p", c.args, CursorLocation::Client), std::nullopt);
        EXPECT_EQ(runner.Query().GetCursorLocation(), CursorLocation::Client);
        EXPECT_EQ(calls, 1);
        ASSERT_EQ(received.size(), c.received.size());
        for (qsizetype i = 0; i < received.size(); ++i) {
            // Doubles are compared with a tolerance; everything else is compared by its text,
            // which is how true and 1 compare equal.
            if (c.received[i].typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(received[i].toDouble(), c.received[i].toDouble()) << i;
            else
                EXPECT_EQ(received[i].toString(), c.received[i].toString()) << i;
        }
    }
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

TEST_F(GenericDBTest, FailingProcedureIsReturnedOnceForTheCallerToShow)
{
    db.Connection().RegisterProcedure("job_UpdateSingleAttendTotals",
                                      [](platform::SqlConnection &, const QVariantList &) {
                                          throw platform::DbError("Attendance row 12 is locked");
                                      });
    struct Case
    {
        const char *procName;
        QString reason;
    } cases[] = {
        {"job_UpdateSingleAttendTotals", "Attendance row 12 is locked"},
        {"nope", "Could not find stored procedure 'nope'."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.procName);
        // The expected failure joins the procedure name and the reason with carriage returns; a
        // missing procedure gives the same shape, with the lookup error as its reason.
        const TFailure expected = TFailure::Error(
            "Failed to execute the stored procedure [" + QString(c.procName)
            + "]\rReason: " + c.reason + "\r\rException Raised In: TGenericDB.ExecStoredProc");
        EXPECT_EQ(runner.RunStoredProc(c.procName, {12}, CursorLocation::Client), expected);
    }
    // A procedure that runs gives no failure; nothing is ever shown from here.
    EXPECT_EQ(runner.RunStoredProc("p", {1}, CursorLocation::Client), std::nullopt);
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

} // namespace
