/*
 * Seeds till shifts and shop cash-ups through the fixture, calls Run to relink every shift to the
 * cash-up of its calendar day, then reads CASHPOST, TILLPOST, the shown messages and the recorded
 * progress bar. The tests cover several cases: noon cash-ups created for days without one, open
 * cash-ups of the same day reused whatever their time, and posted cash-ups kept with their totals.
 * They also cover a second run changing nothing and the total update called on its own. A
 * parameterised suite installs SQLite triggers that abort at chosen points, then checks that the
 * whole run rolls back with one message and that a later run still finishes.
 */
#include "CashupRelinkFixture.h"

#include "framework/modMsgDlgs.h"

using namespace cashuprelinktest;
using namespace cashuprelink;

namespace {

using CashupRelink = CashupRelinkFixture;

TEST_F(CashupRelink, ThreeDaysOfShiftsGetANoonCashupEachWithTheirSums)
{
    // Till 3's 23:59 shift belongs to its own day; a shift at midnight starts the next one.
    QVariantMap every;
    // Gives every total column but Cash its own value, 1.25 times its place in kTotals plus one
    // (the first column 1.25, the third 3.75), so a sum landing in the wrong column shows up; Cash
    // goes in as the shift's third argument instead.
    for (int i = 0; i < kTotals.size(); ++i)
        if (kTotals[i] != "Cash")
            every.insert(kTotals[i], 1.25 * (i + 1));
    // Only shifts 2 and 5 carry other totals, so day one's Gratuity and Float come from shift 2
    // alone and day two's other columns from shift 5 alone.
    Shift(1, "2026-03-01 08:00:00.000", 10); // 1
    Shift(2, "2026-03-01 14:30:00.000", 2.5, {{"Gratuity", 4}, {"Float", 100}}); // 2
    Shift(3, "2026-03-01 23:59:00.000", 0.75); // 3
    Shift(1, "2026-03-02 00:00:00.000", 7); // 4
    Shift(2, "2026-03-02 11:00:00.000", 1.25 * 3, every); // 5
    Shift(3, "2026-03-05 09:15:00.000", 3); // 6

    ASSERT_TRUE(Run());

    struct Expected
    {
        const char *date;
        double cash;
        double gratuity;
        double floatAmount;
    };
    // Day one's cash is 10 + 2.5 + 0.75 = 13.25 from shifts 1 to 3, and day two's is shift 4's 7
    // plus shift 5's 3.75. The 1.25 * 23 and 1.25 * 9 are what the map gives Gratuity and Float at
    // their places in kTotals, and 2026-03-05 has only shift 6.
    const Expected cashups[] = {
        {"2026-03-01 12:00:00.000", 13.25, 4, 100},
        {"2026-03-02 12:00:00.000", 7 + 1.25 * 3, 1.25 * 23, 1.25 * 9},
        {"2026-03-05 12:00:00.000", 3, 0, 0},
    };
    // Three rows, so the days without shifts, 2026-03-03 and 2026-03-04, get no cash-up.
    ASSERT_EQ(Db.Count("CASHPOST"), 3);
    for (const Expected &e : cashups) {
        SCOPED_TRACE(e.date);
        const QString where = QStringLiteral("[DATE] = '%1'").arg(QLatin1String(e.date));
        // Exactly one cash-up per noon date, and each created one is left open.
        ASSERT_EQ(Db.Count("CASHPOST", where + " AND POSTED = 0"), 1);
        EXPECT_DOUBLE_EQ(Db.Scalar("SELECT Cash FROM CASHPOST WHERE " + where).toDouble(), e.cash);
        EXPECT_DOUBLE_EQ(Db.Scalar("SELECT Gratuity FROM CASHPOST WHERE " + where).toDouble(),
                         e.gratuity);
        EXPECT_DOUBLE_EQ(Db.Scalar("SELECT [Float] FROM CASHPOST WHERE " + where).toDouble(),
                         e.floatAmount);
    }
    // Every column of the second day holds the sum of its own column, in its own place.
    for (int i = 0; i < kTotals.size(); ++i) {
        if (kTotals[i] == "Cash")
            continue;
        SCOPED_TRACE(kTotals[i].toStdString());
        EXPECT_DOUBLE_EQ(Db.Scalar("SELECT [" + kTotals[i]
                                   + "] FROM CASHPOST WHERE [DATE] = '2026-03-02 12:00:00.000'")
                             .toDouble(),
                         1.25 * (i + 1));
    }

    const struct
    {
        int shift;
        const char *cashup;
    } links[] = {
        {1, "2026-03-01 12:00:00.000"}, {2, "2026-03-01 12:00:00.000"},
        {3, "2026-03-01 12:00:00.000"}, {4, "2026-03-02 12:00:00.000"},
        {5, "2026-03-02 12:00:00.000"}, {6, "2026-03-05 12:00:00.000"},
    };
    // Each shift's link must point at the noon cash-up of its own date, the 23:59 shift included.
    for (const auto &l : links)
        EXPECT_EQ(CashupDateOfShift(l.shift), l.cashup) << "shift " << l.shift;

    // One success message shown as information, and no kNotAllAssigned, since every shift found an
    // open cash-up.
    EXPECT_EQ(Messages(), QStringList {kUpdated});
    EXPECT_EQ(Dialogs.Last().Type, platform::mtInformation);

    // The bar runs from 1 to the cash-ups + 1, a step per cash-up.
    EXPECT_EQ(Progress.Min, 1);
    EXPECT_EQ(Progress.Max, 4);
    // Positions 1 to 4 are each recorded once, while kStepText is shown three times, once per
    // cash-up.
    EXPECT_EQ(Progress.Positions, (std::vector<int> {1, 2, 3, 4}));
    EXPECT_EQ(Progress.Texts, QStringList(3, kStepText));
}

TEST_F(CashupRelink, ExistingCashupsAreMatchedByDayAndPostedOnesStayAsTheyAre)
{
    // Cash-up 1 is open but at 08:30 and holds 55, which the run must replace with its shifts'
    // sum; cash-up 2 is posted, so its 99 must survive although shift 3 carries 5.
    CashPost(1, "2026-03-02 08:30:00.000", false, 55); // open, not at noon
    CashPost(2, "2026-03-03 12:00:00.000", true, 99); // posted, totals not its shifts' sums
    Shift(1, "2026-03-01 10:00:00.000", 4, {}, 1); // 1: linked to the wrong day
    Shift(1, "2026-03-02 21:00:00.000", 6); // 2: more than half a day after 08:30
    Shift(2, "2026-03-03 10:00:00.000", 5, {}, 2); // 3: held by the posted cash-up
    Shift(3, "2026-03-03 15:00:00.000", 8); // 4: its day has only a posted cash-up

    ASSERT_TRUE(Run());

    EXPECT_EQ(Db.Count("CASHPOST"), 3); // only 2026-03-01 was missing
    EXPECT_EQ(CashupDateOfShift(1), "2026-03-01 12:00:00.000");
    // Shift 2 is twelve and a half hours after cash-up 1's 08:30 yet joins it, so matching goes by
    // calendar day and not by nearness.
    EXPECT_EQ(Db.Scalar("SELECT FKCASHPOSTID FROM TILLPOST WHERE ShiftNum = 2").toInt(), 1);
    // Shift 1 moved to the new 2026-03-01 cash-up, leaving shift 2's 6 as cash-up 1's only cash;
    // the stored 55 is overwritten and the 08:30 time is kept rather than moved to noon.
    EXPECT_DOUBLE_EQ(Db.Scalar("SELECT Cash FROM CASHPOST WHERE CASHPOSTID = 1").toDouble(), 6);
    EXPECT_EQ(Db.Scalar("SELECT [DATE] FROM CASHPOST WHERE CASHPOSTID = 1").toString(),
              "2026-03-02 08:30:00.000");
    // A posted cash-up keeps the shifts already linked to it as well as its totals.
    EXPECT_EQ(Db.Scalar("SELECT FKCASHPOSTID FROM TILLPOST WHERE ShiftNum = 3").toInt(), 2);
    EXPECT_DOUBLE_EQ(Db.Scalar("SELECT Cash FROM CASHPOST WHERE CASHPOSTID = 2").toDouble(), 99);
    // Shift 4's day has only a posted cash-up, which the run neither uses nor supplements with a
    // new one, so the shift stays unlinked and kNotAllAssigned comes before kUpdated.
    EXPECT_TRUE(Db.Scalar("SELECT FKCASHPOSTID FROM TILLPOST WHERE ShiftNum = 4").isNull());
    EXPECT_EQ(Messages(), (QStringList {kNotAllAssigned, kUpdated}));
    // Max 4 is three cash-ups plus one: the new 2026-03-01 one, open cash-up 1 and posted cash-up
    // 2.
    EXPECT_EQ(Progress.Max, 4);
    EXPECT_EQ(Progress.Position, 4); // posted cash-ups count as steps too

    // A second run finds nothing to change.
    const QStringList first = Tables();
    // Clearing the recorded dialogs makes Messages() report the second run alone; it still warns,
    // because shift 4 still cannot be linked.
    Dialogs.Clear();
    ASSERT_TRUE(Run());
    EXPECT_EQ(Tables(), first);
    EXPECT_EQ(Messages(), (QStringList {kNotAllAssigned, kUpdated}));
}

TEST_F(CashupRelink, SecondRunLeavesEveryRowIdentical)
{
    // Nine shifts, one per till per day from 2026-04-01 to 2026-04-03 at 07:00, 14:00 and 21:00
    // (the till times 7), with cash till * 1.1 + day, e.g. till 2 on day 3 has 5.2.
    for (int day = 1; day <= 3; ++day)
        for (int till = 1; till <= 3; ++till)
            Shift(till,
                  QStringLiteral("2026-04-%1 %2:00:00.000")
                      .arg(day, 2, 10, QLatin1Char('0'))
                      .arg(till * 7, 2, 10, QLatin1Char('0')),
                  till * 1.1 + day);
    ASSERT_TRUE(Run());
    const QStringList first = Tables();
    ASSERT_EQ(Db.Count("CASHPOST"), 3);
    // The second run must find every link and every total in place, so Tables() returns the same
    // rows.
    ASSERT_TRUE(Run());
    EXPECT_EQ(Tables(), first);
}

TEST_F(CashupRelink, UpdateCashPostTotalsLeavesPostedCashupsAndZeroesEmptyOnes)
{
    CashPost(1, "2026-03-02 12:00:00.000", false, 55);
    CashPost(2, "2026-03-03 12:00:00.000", true, 99);
    Shift(1, "2026-03-03 10:00:00.000", 5, {}, 2);
    // Both calls pass 2026-03-02 as the range; cash-up 1 has no linked shift and drops from 55 to
    // 0, while posted cash-up 2 keeps 99 although shift 1 with 5 is linked to it.
    const QDateTime day(QDate(2026, 3, 2), QTime(0, 0));
    QString error;
    EXPECT_TRUE(UpdateCashPostTotals(1, day, day, &error)) << error.toStdString();
    EXPECT_TRUE(UpdateCashPostTotals(2, day, day, &error)) << error.toStdString();
    EXPECT_DOUBLE_EQ(Db.Scalar("SELECT Cash FROM CASHPOST WHERE CASHPOSTID = 1").toDouble(), 0);
    EXPECT_DOUBLE_EQ(Db.Scalar("SELECT Cash FROM CASHPOST WHERE CASHPOSTID = 2").toDouble(), 99);

    // The trigger aborts any CASHPOST update, so the call fails and the SQLite message reaches the
    // caller through error rather than through a dialog.
    Db.Exec("CREATE TRIGGER Refuse BEFORE UPDATE ON CASHPOST BEGIN "
            "SELECT RAISE(ABORT, 'totals refused'); END");
    EXPECT_FALSE(UpdateCashPostTotals(1, day, day, &error));
    EXPECT_TRUE(error.contains("totals refused")) << error.toStdString();
    EXPECT_TRUE(Dialogs.Requests().isEmpty());
}

// Each case's name labels the instantiated test and its printout; its trigger is created before
// the run.
struct InjectedFailure
{
    const char *name;
    const char *trigger; // raises 'injected failure' part of the way through the run
};

// Lets gtest print a case by its name instead of its raw bytes in failure output.
void PrintTo(const InjectedFailure &failure, std::ostream *os)
{
    *os << failure.name;
}

class CashupRelinkFailure : public CashupRelinkFixture,
                            public ::testing::WithParamInterface<InjectedFailure>
{
};

TEST_P(CashupRelinkFailure, RollsEverythingBackWithOneMessage)
{
    // Four days are involved: the open 2026-03-02 cash-up, shift 1 wrongly linked to it from
    // 2026-03-01, and shifts on 2026-03-04 and 2026-03-06 that need new cash-ups, so a clean run
    // ends with four.
    CashPost(1, "2026-03-02 12:00:00.000", false, 55);
    Shift(1, "2026-03-01 10:00:00.000", 4, {}, 1);
    Shift(2, "2026-03-02 21:00:00.000", 6);
    Shift(3, "2026-03-04 10:00:00.000", 2.5);
    Shift(1, "2026-03-06 10:00:00.000", 1);
    // Hits counts CASHPOST updates for the counting triggers, which abort on the second or the
    // fourth update.
    Db.Exec("CREATE TABLE Hits (n INTEGER); INSERT INTO Hits VALUES (0)");
    Db.Exec(GetParam().trigger);
    // Taken after the trigger and Hits exist, so the comparison covers only what the run itself
    // changes.
    const QStringList before = Tables();

    EXPECT_FALSE(Run());

    // Every table, rows written before the abort included, is as before the run, so all of the
    // run's writes are undone together.
    EXPECT_EQ(Tables(), before);
    ASSERT_EQ(Dialogs.Requests().size(), 1);
    const QString text = Dialogs.Last().Text;
    EXPECT_TRUE(text.startsWith(kFailureLead + "Reason: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("injected failure")) << text.toStdString();
    // The single dialog holds kFailureLead, then the reason with the trigger's text, then, after a
    // carriage return, where it was raised.
    EXPECT_TRUE(text.endsWith("\rRaised in LinkAllTillsToDailyShopCashups")) << text.toStdString();
    EXPECT_EQ(Dialogs.Last().Type, platform::mtInformation);
    EXPECT_FALSE(Db.Connection().InTransaction());

    // Nothing is left half-open: without the fault the next run does the whole job.
    Db.Exec("DROP TRIGGER Fault");
    Dialogs.Clear();
    ASSERT_TRUE(Run());
    // Four cash-ups: the existing one plus new ones for 2026-03-01, 2026-03-04 and 2026-03-06.
    EXPECT_EQ(Db.Count("CASHPOST"), 4);
    EXPECT_EQ(Messages(), QStringList {kUpdated});
}

// The four cases abort at the second and at the fourth CASHPOST update, when shift 3's link is
// written, and when the 2026-03-04 cash-up is inserted; each test is named by its case's name.
INSTANTIATE_TEST_SUITE_P(
    CashupRelink, CashupRelinkFailure,
    ::testing::Values(
        InjectedFailure {"SecondCashupsTotals",
                         "CREATE TRIGGER Fault AFTER UPDATE ON CASHPOST BEGIN "
                         "UPDATE Hits SET n = n + 1; "
                         "SELECT RAISE(ABORT, 'injected failure') WHERE (SELECT n FROM Hits) = 2; "
                         "END"},
        InjectedFailure {"LastCashupsTotals",
                         "CREATE TRIGGER Fault AFTER UPDATE ON CASHPOST BEGIN "
                         "UPDATE Hits SET n = n + 1; "
                         "SELECT RAISE(ABORT, 'injected failure') WHERE (SELECT n FROM Hits) = 4; "
                         "END"},
        InjectedFailure {"LinkingAShift",
                         "CREATE TRIGGER Fault BEFORE UPDATE OF FKCASHPOSTID ON TILLPOST "
                         "WHEN NEW.ShiftNum = 3 BEGIN "
                         "SELECT RAISE(ABORT, 'injected failure'); END"},
        InjectedFailure {"CreatingACashup",
                         "CREATE TRIGGER Fault AFTER INSERT ON CASHPOST "
                         "WHEN NEW.[DATE] LIKE '2026-03-04%' BEGIN "
                         "SELECT RAISE(ABORT, 'injected failure'); END"}),
    [](const ::testing::TestParamInfo<InjectedFailure> &row) { return row.param.name; });

} // namespace
