// The band's words and the alarm when the board is not live, and the status line while
// bumps wait to be written, on driven clocks.

#include "kitchen/clsBoardStatus.h"
#include "kitchen/clsBumpQueue.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// 21:04, the time named in the banner and status texts below.
const QDateTime kStart {QDate(2026, 12, 13), QTime(21, 4, 0)};

TEST(BoardStatus, BannerSaysTheReasonInItsOwnWordsOnce)
{
    TBoardStatus status;
    // Only the reason after "Reason: " is kept, and the banner dates the outage from this first
    // failure, not from the second one 10 seconds later.
    status.PollFailed(TPollProblem::FetchFailed,
                      QStringLiteral("Failed to Failed to get lineitems for invoice number 102\r"
                                     "Reason: database is locked\r\rException Raised In: x"),
                      kStart);
    status.PollFailed(TPollProblem::FetchFailed, QStringLiteral("Reason: database is locked"),
                      kStart.addSecs(10));
    EXPECT_EQ(status.BannerText(kStart.addSecs(10)),
              "Orders could not be read since 21:04: database is locked");
    // A row failure adds a second banner line, so the text has exactly one '\n'.
    status.RowFailed(105, QStringLiteral("'abc' is not a valid integer value"), kStart);
    EXPECT_EQ(status.BannerText(kStart.addSecs(20)).count('\n'), 1);
    EXPECT_TRUE(status.BannerText(kStart.addSecs(20)).contains("Order 105 has values"));
    // A good poll removes the read failure but keeps the row note.
    status.PollSucceeded();
    EXPECT_TRUE(status.BannerText(kStart.addSecs(30)).startsWith("Order 105"));
    // Taking the chime 61 seconds on drops notes older than a minute, which leaves the banner
    // empty.
    status.TakeChime(kStart.addSecs(61)); // notes expire after a minute
    EXPECT_EQ(status.BannerText(kStart.addSecs(61)), "");
}

// "Alarm when the board is not live": after the set minutes the chime sounds once a minute
// and the band says for how long, until a poll succeeds or a key silences this outage.
TEST(BoardStatus, AlarmChimesOnceAMinuteUntilSilencedOrLive)
{
    struct Step
    {
        const char *Name;
        int Second; // since the first failure
        bool Chime;
    };
    TBoardStatus status;
    // The alarm starts two minutes into an outage.
    status.SetAlarmMinutes(2);
    EXPECT_FALSE(status.TakeChime(kStart)); // live: nothing
    status.PollFailed(TPollProblem::ConnectionLost, QString(), kStart);
    // 119 s is silent and 120 s chimes; 150 s is in the same minute, while 180 s and 241 s each
    // start a new one.
    const Step steps[] = {
        {"before the two minutes", 119, false},
        {"at two minutes", 120, true},
        {"same minute", 150, false},
        {"a minute on", 180, true},
        {"again a minute on", 241, true},
    };
    for (const Step &step : steps)
        EXPECT_EQ(status.TakeChime(kStart.addSecs(step.Second)), step.Chime) << step.Name;
    // At 241 s the banner gives whole minutes, 4.
    EXPECT_TRUE(
        status.BannerText(kStart.addSecs(241)).endsWith("the board has not been live for 4 min"));

    // Silence returns true here, since an outage was alarming, and it quiets only this outage.
    EXPECT_TRUE(status.Silence());
    EXPECT_FALSE(status.TakeChime(kStart.addSecs(400)));
    status.PollSucceeded();
    status.PollFailed(TPollProblem::ConnectionLost, QString(), kStart.addSecs(500));
    // The new outage began at 500 s, so 620 s is its two-minute mark.
    EXPECT_TRUE(status.TakeChime(kStart.addSecs(620))) << "a new outage alarms again";
    status.SetAlarmMinutes(0);
    EXPECT_FALSE(status.TakeChime(kStart.addSecs(700))) << "0 turns it off";
}

// Each test gets its own temporary directory, so no journal survives from one test to another.
class BumpQueueTest : public ::testing::Test
{
protected:
    QString Path() const { return Dir.filePath(QStringLiteral("journal.db")); }
    QTemporaryDir Dir;
};

TEST_F(BumpQueueTest, PendingPressesSurviveARestartAndLeaveWhenWritten)
{
    {
        // Declared inside a block so that destroying it stands for a restart.
        TBumpQueue queue(Path(), QStringLiteral("db-a"));
        ASSERT_TRUE(queue.Open());
        queue.Press(101, true, kStart);
        queue.Press(102, true, kStart);
        // An undo is a press of its own; PendingStatus reports the last press for the order.
        queue.Press(101, false, kStart.addSecs(5)); // undone
        EXPECT_EQ(queue.PendingStatus(101), false);
        EXPECT_EQ(queue.PendingStatus(102), true);
        EXPECT_EQ(queue.PendingStatus(103), std::nullopt);
    }
    TBumpQueue queue(Path(), QStringLiteral("db-a"));
    ASSERT_TRUE(queue.Open());
    // All three presses are kept, in press order, after the restart.
    ASSERT_EQ(queue.PendingCount(), 3);
    EXPECT_EQ(queue.Pending()[0].InvoiceNum, 101);
    EXPECT_EQ(queue.Pending()[2].Prepared, false);

    // A report that stopped with an error marks the queue as failing from this Apply.
    TBumpWriteReport stopped;
    stopped.Stopped = true;
    stopped.StoppedAt = queue.Pending()[0].ID;
    stopped.Error = QStringLiteral("server unreachable");
    queue.Apply(stopped, kStart.addSecs(10));
    EXPECT_EQ(
        queue.StatusText(kStart.addSecs(11), QDateTime()),
        "2 orders marked done or sent back are waiting to be written (no database since 21:04)")
        << "101 twice is one order";

    TBumpWriteReport written;
    // Written and refused presses both leave the queue; Apply returns the refused ones.
    written.Written = {queue.Pending()[0].ID, queue.Pending()[1].ID};
    written.Refused.push_back({queue.Pending()[2], QStringLiteral("gone")});
    const auto refused = queue.Apply(written, kStart.addSecs(20));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(queue.PendingCount(), 0);
    EXPECT_EQ(queue.StatusText(kStart.addSecs(21), QDateTime()), "");
    // Emptying the queue also clears the failure time.
    EXPECT_FALSE(queue.FailingSince().isValid());

    TBumpQueue again(Path(), QStringLiteral("db-a"));
    ASSERT_TRUE(again.Open());
    EXPECT_EQ(again.PendingCount(), 0) << "written and refused presses are not replayed";
}

TEST_F(BumpQueueTest, StatusLineWaitsAWhileAndNamesTheOutage)
{
    TBumpQueue queue(Path(), QStringLiteral("db-a"));
    ASSERT_TRUE(queue.Open());
    queue.Press(101, true, kStart);
    // Half a second after a press no line is shown; after 3 seconds it is.
    EXPECT_EQ(queue.StatusText(kStart.addMSecs(500), QDateTime()), "") << "a write on its way";
    EXPECT_EQ(queue.StatusText(kStart.addSecs(3), QDateTime()),
              "1 order marked done is waiting to be written");
    queue.Press(102, true, kStart);
    // The second argument dates the outage: 60 seconds before 21:04 gives 21:03.
    EXPECT_EQ(queue.StatusText(kStart.addSecs(3), kStart.addSecs(-60)),
              "2 orders marked done are waiting to be written (no database since 21:03)");
}

// Presses recorded for another database (a new demo database, another connection string) are
// never written to this one.
TEST_F(BumpQueueTest, PressesOfAnotherDatabaseAreSetAside)
{
    {
        TBumpQueue queue(Path(), QStringLiteral("db-a"));
        ASSERT_TRUE(queue.Open());
        queue.Press(101, true, kStart);
    }
    // Opened with another database identity, the journal shows none of db-a's presses.
    TBumpQueue other(Path(), QStringLiteral("db-b"));
    ASSERT_TRUE(other.Open());
    EXPECT_EQ(other.PendingCount(), 0);
    TBumpQueue back(Path(), QStringLiteral("db-a"));
    ASSERT_TRUE(back.Open());
    // Once set aside, the presses do not come back even when db-a is opened again.
    EXPECT_EQ(back.PendingCount(), 0) << "set aside for good, not waiting for its database";
}

TEST_F(BumpQueueTest, DamagedJournalIsToldOnceAndPressesAreKeptInMemory)
{
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 8192 bytes of 'x' cannot be read as a journal, so Open fails.
        file.write(QByteArray(8192, 'x'));
    }
    TBumpQueue queue(Path(), QStringLiteral("db-a"));
    EXPECT_FALSE(queue.Open());
    EXPECT_FALSE(queue.Journalled());
    const QString notice = queue.TakeNotice();
    EXPECT_TRUE(notice.startsWith("The bump journal ")) << notice.toStdString();
    EXPECT_EQ(queue.TakeNotice(), "") << "once";
    const TBump bump = queue.Press(101, true, kStart);
    // A press kept only in memory gets a negative ID, and Apply still removes it by that ID.
    EXPECT_LT(bump.ID, 0);
    EXPECT_EQ(queue.PendingStatus(101), true);
    TBumpWriteReport written;
    written.Written = {bump.ID};
    queue.Apply(written, kStart);
    EXPECT_EQ(queue.PendingCount(), 0);
}

} // namespace
