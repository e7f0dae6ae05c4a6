// Till colours from SysData, employee colours and the invoice maker, on a fresh database.

#include "TestDatabase.h"

#include "orders/modGalley.h"

#include "framework/clsGenericDB.h"

#include "platform/DialogSeam.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh TestDatabase, a TGenericDB runner over its connection, and a TTillColours
// driven by that runner. Members are built in declaration order, so Db exists before Runner takes
// its connection. Db is also destroyed last.
class TillColours : public ::testing::Test
{
protected:
    // The three values are pasted between quotes, so the class is stored as text exactly as given.
    // This lets "05" and "GLOBAL" reach SysData unchanged, which the parameterised cases rely on.
    void SetColour(const QString &tillClass, const QString &item, const QString &value)
    {
        Db.Exec(
            QStringLiteral("INSERT INTO SysData ([Class], Item, [Value]) VALUES ('%1', '%2', '%3')")
                .arg(tillClass, item, value));
    }
    // Both values go in unquoted, so callers pass SQL literals such as "'KITCHEN'", "''" or
    // "NULL". A quoted till ID like "'x'" stores text where a number is expected.
    void Till(const QString &tillID, const QString &computerName)
    {
        Db.Exec(QStringLiteral("INSERT INTO Tills (TillID, [Computer Name]) VALUES (%1, %2)")
                    .arg(tillID, computerName));
    }
    // Every failure the colours kept so far, each an information message; none is shown.
    QStringList Messages()
    {
        // TakeFailures drains the colours' store, while Kept accumulates. A test can therefore
        // call Messages() again, for example to index Messages()[0] after checking the size, and
        // still see the same list.
        for (const TFailure &failure : Colours.TakeFailures()) {
            EXPECT_TRUE(failure.Information);
            Kept << failure.Text;
        }
        // Failures are only recorded, never shown. The responder would answer OK to any dialog, so
        // this check is what catches a stray one.
        EXPECT_TRUE(Dialogs.Requests().isEmpty());
        return Kept;
    }

    testsupport::TestDatabase Db;
    // Holds a raw pointer to Db's connection, so Db must outlive it. Declaring Db first guarantees
    // that.
    TGenericDB Runner {&Db.Connection()};
    TTillColours Colours {&Runner};
    // Answers every dialog with OK so that an unexpected prompt cannot block a test.
    platform::ScriptedResponder Dialogs {platform::DialogAnswer(platform::mrOk)};
    QStringList Kept;
};

// Tills come back in insertion order, and a till with an empty or NULL computer name still gets an
// entry. The test expects 255 to read as clRed and 65280 as clLime. A till with no SysData row
// gets clNone for that colour. The GLOBAL row uses another item, so it is never parsed and adds no
// message.
TEST_F(TillColours, PopulateGivesEveryTillItsColoursOrNone)
{
    Till("1", "'KITCHEN'");
    Till("2", "''"); // a till whose computer name was never filled in is still a till
    Till("3", "NULL");
    SetColour("1", "GY TEXT COLOUR", "255");
    SetColour("1", "GY BACK COLOUR", "65280");
    SetColour("3", "GY BACK COLOUR", "-2147483633"); // clBtnFace as SQL Server's int holds it
    SetColour("GLOBAL", "GY OTHER", "x");

    Colours.PopulateTillColours();

    ASSERT_EQ(Colours.Count(), 3);
    EXPECT_EQ(Colours.Items(0).TillID, 1);
    EXPECT_EQ(Colours.Items(0).TextColour, clRed);
    EXPECT_EQ(Colours.Items(0).BackColour, clLime);
    EXPECT_EQ(Colours.Items(1).TillID, 2);
    EXPECT_EQ(Colours.Items(1).TextColour, clNone);
    EXPECT_EQ(Colours.Items(1).BackColour, clNone);
    EXPECT_EQ(Colours.Items(2).TextColour, clNone);
    EXPECT_EQ(Colours.Items(2).BackColour, clBtnFace);
    // FindTill gives a pointer into the filled list, or nullptr for a till that was never read,
    // such as 4.
    ASSERT_NE(Colours.FindTill(3), nullptr);
    EXPECT_EQ(Colours.FindTill(4), nullptr);
    EXPECT_TRUE(Messages().isEmpty());

    // Appends: a second fill does not replace the first.
    Colours.PopulateTillColours();
    // Three tills read twice gives six entries, so till 1 now appears twice in the list.
    EXPECT_EQ(Colours.Count(), 6);
}

// Reading stops at the first bad till ID. Till 1, read before it, is kept. Till 3, inserted after
// it, is never reached. The failure comes back as a single information message.
TEST_F(TillColours, PopulateKeepsTheTillsReadBeforeABadRow)
{
    Till("1", "'A'");
    Till("'x'", "'B'"); // not a number
    Till("3", "'C'");

    Colours.PopulateTillColours();

    ASSERT_EQ(Colours.Count(), 1);
    EXPECT_EQ(Colours.Items(0).TillID, 1);
    EXPECT_EQ(
        Messages(),
        QStringList {QStringLiteral("Could load the till text colours\rReason: 'x' is not a valid "
                                    "integer value\rRaised in PopulateTillColours;")});
}

// The reason text comes from the driver and can vary, so only the fixed start and end of the
// message are compared.
TEST_F(TillColours, PopulateWithoutTheTableReportsAndAddsNothing)
{
    Db.Exec(QStringLiteral("DROP TABLE Tills"));
    Colours.PopulateTillColours();
    EXPECT_EQ(Colours.Count(), 0);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(
        Messages()[0].startsWith(QStringLiteral("Could load the till text colours\rReason: ")));
    EXPECT_TRUE(Messages()[0].endsWith(QStringLiteral("\rRaised in PopulateTillColours;")));
}

// One table-driven case for the till 5 look-ups. The same rows serve both the background and the
// text colour.
struct ColourRowsCase
{
    // Used both as the generated test name and by PrintTo.
    const char *name;
    // (Class, Value) rows of the item, in insertion order
    std::vector<std::pair<const char *, const char *>> rows;
    TColor expected;
    const char *reason; // nullptr: no message
};

// Makes gtest print a failing case by its name rather than dumping the struct's bytes.
void PrintTo(const ColourRowsCase &c, std::ostream *os)
{
    *os << c.name;
}

// Derives from the fixture so that every case starts from a fresh database.
class TillColourRows : public TillColours, public ::testing::WithParamInterface<ColourRowsCase>
{
};

// Till 5's background and text colour look-ups over the same rows.
TEST_P(TillColourRows, LastMatchWinsAndABadRowKeepsWhatWasFound)
{
    const ColourRowsCase &c = GetParam();
    // Each row is written under both items with the same class and value. The two look-ups
    // therefore see identical data and must agree on the result and the reason.
    for (const auto &[cls, value] : c.rows) {
        SetColour(QString::fromLatin1(cls), QStringLiteral("GY BACK COLOUR"),
                  QString::fromLatin1(value));
        SetColour(QString::fromLatin1(cls), QStringLiteral("GY TEXT COLOUR"),
                  QString::fromLatin1(value));
    }

    EXPECT_EQ(Colours.GetBackColour(5), c.expected);
    EXPECT_EQ(Colours.GetTextColour(5), c.expected);

    if (!c.reason) {
        EXPECT_TRUE(Messages().isEmpty());
        return;
    }
    const QString reason = QString::fromLatin1(c.reason);
    // The background message comes first only because GetBackColour is called before GetTextColour
    // above.
    EXPECT_EQ(
        Messages(),
        (QStringList {QStringLiteral("Could not fetch the background colour for Till #5\rReason: ")
                          + reason + QStringLiteral("\rRaised in GetBackColour"),
                      QStringLiteral("Could not fetch the text colour for Till #5\rReason: ")
                          + reason + QStringLiteral("\rRaised in GetTextColour")}));
}

// The class is compared as a number, so "05" matches till 5. In LastOfTwoMatchesWins, 255 is read
// and then 65280, giving clLime. In ClassNotANumberAfterAMatch, the read stops at GLOBAL, keeping
// clRed from the first row; the later "05" row would have given clLime. In BadRowBeforeAnyMatch,
// the read stops before till 5's row, leaving clNone.
INSTANTIATE_TEST_SUITE_P(
    Rows, TillColourRows,
    ::testing::Values(
        ColourRowsCase {"NoRowForTheTill", {{"4", "255"}, {"15", "255"}}, clNone, nullptr},
        ColourRowsCase {"OneMatch", {{"4", "1"}, {"5", "16711680"}, {"6", "2"}}, clBlue, nullptr},
        ColourRowsCase {"LastOfTwoMatchesWins", {{"5", "255"}, {"05", "65280"}}, clLime, nullptr},
        ColourRowsCase {"ClassNotANumberAfterAMatch",
                        {{"5", "255"}, {"GLOBAL", "1"}, {"05", "65280"}},
                        clRed,
                        "'GLOBAL' is not a valid integer value"},
        ColourRowsCase {"ValueNotANumberAfterAMatch",
                        {{"5", "65280"}, {"6", "3"}, {"05", "red"}},
                        clLime,
                        "'red' is not a valid integer value"},
        ColourRowsCase {"BadRowBeforeAnyMatch",
                        {{"abc", "1"}, {"5", "255"}},
                        clNone,
                        "'abc' is not a valid integer value"}),
    [](const ::testing::TestParamInfo<ColourRowsCase> &row) { return row.param.name; });

// EmpNum is matched as text, so "O'Neil" with its quote is found. A NULL colour and an unknown
// employee both give 0. A value shaped to widen a WHERE clause also gives 0, like any unmatched
// number. Afterwards the runner's query is left closed.
TEST_F(TillColours, EmployeeColourByNumberEvenWithAQuote)
{
    Db.Exec(QStringLiteral("INSERT INTO Employee (EmpNum, GYColour) VALUES ('7', 255), "
                           "('O''Neil', 65280), ('8', NULL)"));
    EXPECT_EQ(Colours.GetEmployeeColour(QStringLiteral("7")), clRed);
    EXPECT_EQ(Colours.GetEmployeeColour(QStringLiteral("O'Neil")), clLime);
    EXPECT_EQ(Colours.GetEmployeeColour(QStringLiteral("8")), 0u);
    EXPECT_EQ(Colours.GetEmployeeColour(QStringLiteral("99")), 0u);
    EXPECT_EQ(Colours.GetEmployeeColour(QStringLiteral("x' OR '1'='1")), 0u);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_FALSE(Runner.Query().Active());
}

// Here the message is the bare conversion text, without the "Could not ... Reason" wrapping that
// the till look-ups use.
TEST_F(TillColours, EmployeeColourErrorShowsTheErrorTextAndGivesZero)
{
    Db.Exec(QStringLiteral("INSERT INTO Employee (EmpNum, GYColour) VALUES ('7', 'blue')"));
    EXPECT_EQ(Colours.GetEmployeeColour(QStringLiteral("7")), 0u);
    EXPECT_EQ(Messages(), QStringList {QStringLiteral("'blue' is not a valid integer value")});
}

// An invoice never assigned gives an empty string. Saving invoice 10 twice leaves one row holding
// the later maker. A second TTillColours on the same runner reads both makers, so the values come
// from the table and not from memory.
TEST_F(TillColours, InvoiceMakerIsReplacedAndSurvivesANewReader)
{
    EXPECT_EQ(Colours.GetInvoiceMaker(10), QString()); // never assigned

    Colours.SaveInvoiceMaker(10, QStringLiteral("7"));
    Colours.SaveInvoiceMaker(11, QStringLiteral("8"));
    Colours.SaveInvoiceMaker(10, QStringLiteral("D'Arcy"));

    EXPECT_EQ(Db.Count(QStringLiteral("GYStaffLinkInvoices"), QStringLiteral("fkInvoiceNum = 10")),
              1);
    TTillColours afterRestart(&Runner);
    EXPECT_EQ(afterRestart.GetInvoiceMaker(10), QStringLiteral("D'Arcy"));
    EXPECT_EQ(afterRestart.GetInvoiceMaker(11), QStringLiteral("8"));
    EXPECT_TRUE(Messages().isEmpty());
}

// The trigger refuses only the 'BAD' insert. The replacement is all-or-nothing: maker 7 and a
// single row survive, and no transaction is left open on the connection.
TEST_F(TillColours, FailedInsertKeepsTheEarlierMaker)
{
    Colours.SaveInvoiceMaker(10, QStringLiteral("7"));
    Db.Exec(QStringLiteral(
        "CREATE TRIGGER RefuseMaker BEFORE INSERT ON GYStaffLinkInvoices "
        "WHEN NEW.fkEmpNum = 'BAD' BEGIN SELECT RAISE(ABORT, 'maker refused'); END"));

    Colours.SaveInvoiceMaker(10, QStringLiteral("BAD"));

    EXPECT_EQ(Colours.GetInvoiceMaker(10), QStringLiteral("7"));
    EXPECT_EQ(Db.Count(QStringLiteral("GYStaffLinkInvoices")), 1);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(
        QStringLiteral("Could not insert the Invoice maker's details.\rReason: ")));
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("maker refused")));
    EXPECT_TRUE(
        Messages()[0].endsWith(QStringLiteral("\rRaised in [modEmployee] SaveInvoiceMaker")));
    EXPECT_FALSE(Db.Connection().InTransaction());

    // The connection is usable again afterwards.
    Colours.SaveInvoiceMaker(10, QStringLiteral("9"));
    EXPECT_EQ(Colours.GetInvoiceMaker(10), QStringLiteral("9"));
}

// With the table gone, the read gives an empty string and records one message with the driver's
// reason.
TEST_F(TillColours, InvoiceMakerReadErrorGivesEmpty)
{
    Db.Exec(QStringLiteral("DROP TABLE GYStaffLinkInvoices"));
    EXPECT_EQ(Colours.GetInvoiceMaker(10), QString());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(
        QStringLiteral("Could not retrieve the Invoice maker's details.\rReason: ")));
    EXPECT_TRUE(
        Messages()[0].endsWith(QStringLiteral("\rRaised in [modEmployee] GetInvoiceMaker")));
}

} // namespace
