/*
 * Checks TfrmActivity, the progress window, on its own: its size and flags, how AdvanceBy and
 * ShowStep move the bar, and Escape calling a cancel handler only once one is set. The last test
 * calls LinkAllTillsToDailyShopCashups directly and, through a dialog handler, counts activity
 * windows still open when ShowFailures shows the outcome.
 */
#include "CashupRelinkFixture.h"

#include "settings/FActivity.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

using namespace cashuprelinktest;
using namespace cashuprelink;

namespace {

TEST(CashupRelinkActivityWindow, ShowsStepsAndAdvancesAsTold)
{
    TfrmActivity w;
    EXPECT_EQ(w.size(), QSize(263, 71));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w.AutoStep);
    EXPECT_FALSE(w.isVisible());

    w.SetMin(1);
    w.SetMax(4);
    // LastAdvance remembers the last value passed, so passing 1 again is ignored.
    w.AdvanceBy(1);
    EXPECT_EQ(w.prg1->value(), 1);
    w.AdvanceBy(1); // the same advance again does nothing
    EXPECT_EQ(w.prg1->value(), 1);
    EXPECT_EQ(w.LastAdvance, 1);

    w.ShowStep("Working...");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.lblMsg->text(), "Working...");
    EXPECT_EQ(w.prg1->value(), 1); // no auto step yet

    // With AutoStep on, every ShowStep moves the bar one place: from 1 to 2 here, then to 3 and 4
    // in the loop.
    w.AutoStep = true;
    w.ShowStep(QString());
    EXPECT_EQ(w.lblMsg->text(), "Working..."); // an empty text keeps the message
    EXPECT_EQ(w.prg1->value(), 2);
    for (int i = 0; i < 5; ++i)
        w.ShowStep("More");
    EXPECT_EQ(w.prg1->value(), 4); // held at the maximum
}

TEST(CashupRelinkActivityWindow, EscapeCallsTheCancelHandlerOnlyWhenSet)
{
    TfrmActivity w;
    w.show();
    QTest::keyClick(&w, Qt::Key_Escape); // none set: nothing happens, the window stays
    EXPECT_TRUE(w.isVisible());
    int cancelled = 0;
    w.SetCancelHandler([&] { ++cancelled; });
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(w.isVisible());
}

using CashupRelinkWindow = CashupRelinkFixture;

// The program's entry: its own progress window, gone before the outcome is shown.
TEST_F(CashupRelinkWindow, ProgressWindowIsClosedBeforeTheOutcomeIsShown)
{
    Shift(1, "2026-03-01 08:00:00.000", 10);
    Shift(2, "2026-03-01 09:00:00.000", 2.5);
    Shift(1, "2026-03-02 08:00:00.000", 1);
    int activityWindowsAtMessage = -1;
    // Counts TfrmActivity top-level windows at the moment a dialog is asked for; it stays -1 if no
    // dialog is.
    Dialogs.SetHandler([&](const platform::DialogRequest &) {
        activityWindowsAtMessage = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmActivity *>(w))
                ++activityWindowsAtMessage;
        return platform::DialogAnswer(platform::mrOk);
    });

    const TRelinkOutcome outcome
        = LinkAllTillsToDailyShopCashups(QDateTime(QDate(2026, 1, 1), QTime(5, 0)));
    // The call itself shows nothing; its messages are shown by ShowFailures afterwards.
    EXPECT_TRUE(Dialogs.Requests().isEmpty());
    EXPECT_TRUE(outcome.Updated);
    ShowFailures(outcome.Messages);

    EXPECT_EQ(Messages(), QStringList {kUpdated});
    EXPECT_EQ(activityWindowsAtMessage, 0);
    // Day one's cash is 10 + 2.5 from its two shifts.
    EXPECT_DOUBLE_EQ(
        Db.Scalar("SELECT Cash FROM CASHPOST WHERE [DATE] = '2026-03-01 12:00:00.000'").toDouble(),
        12.5);
    // No busy cursor may be left set after the run.
    EXPECT_FALSE(QApplication::overrideCursor());
}

} // namespace
