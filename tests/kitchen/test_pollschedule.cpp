// When the monitor polls, on a driven clock: the interval from the end of a poll, pauses,
// F5, and the extra polls of "Show new orders at once".

#include "kitchen/clsPollSchedule.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class PollScheduleTest : public ::testing::Test
{
protected:
    PollScheduleTest()
        : Schedule([this] { return Now; })
    { }

    // Advances the clock to ms and returns what is posted then (one poll at most).
    std::optional<TScheduledPoll> At(qint64 ms)
    {
        Now = ms;
        return Schedule.Take();
    }
    // Takes and finishes the poll due now; fails when none is.
    void RunPoll(qint64 ms)
    {
        const auto poll = At(ms);
        ASSERT_TRUE(poll.has_value()) << "no poll at " << ms;
        Schedule.Finished();
    }

    qint64 Now = 0;
    TPollSchedule Schedule;
};

constexpr TScheduledPoll kRegular {};
constexpr TScheduledPoll kReset {true, false};
constexpr TScheduledPoll kExtra {false, true};

TEST_F(PollScheduleTest, RegularPollsCountTheIntervalFromTheEndOfThePoll)
{
    EXPECT_FALSE(At(0).has_value()); // nothing before the start
    Schedule.Start();
    EXPECT_EQ(Schedule.NextWakeMs(), 0);
    EXPECT_EQ(At(0), kRegular);
    EXPECT_EQ(Schedule.NextWakeMs(), -1); // under way: nothing else
    EXPECT_FALSE(At(9000).has_value()); // polls never overlap
    Now = 9000;
    Schedule.Finished(); // a slow poll: the interval starts now
    EXPECT_EQ(Schedule.NextWakeMs(), 5000);
    EXPECT_FALSE(At(13999).has_value());
    EXPECT_EQ(At(14000), kRegular);
}

TEST_F(PollScheduleTest, PausesHoldRegularAndExtraPollsButNotF5OrAForcedPoll)
{
    Schedule.SetInstant(true);
    Schedule.Start();
    RunPoll(0);
    Schedule.Pause(TPollPause::PreparedView);
    Schedule.Pause(TPollPause::Window); // a window opened over the prepared view
    Schedule.DatabaseChanged();
    EXPECT_EQ(Schedule.NextWakeMs(), -1);
    EXPECT_FALSE(At(60000).has_value());

    Schedule.Resume(TPollPause::Window);
    EXPECT_FALSE(At(61000).has_value()); // still the prepared view
    Schedule.FullRefresh();
    EXPECT_EQ(At(61000), kReset); // F5 runs whatever the view
    Schedule.Finished();
    EXPECT_FALSE(At(70000).has_value());
    Schedule.PollNow();
    EXPECT_EQ(At(70000), kRegular);
    Schedule.Finished();

    Schedule.DatabaseChanged();
    Schedule.Resume(TPollPause::PreparedView);
    // The change seen while paused is answered at once; the regular poll a full interval on.
    EXPECT_EQ(At(70000), kExtra);
    Schedule.Finished();
    EXPECT_EQ(Schedule.NextWakeMs(), 5000);
}

TEST_F(PollScheduleTest, ExtraPollsAtMostOneASecondAndTheRegularKeepsItsTime)
{
    Schedule.DatabaseChanged();
    Schedule.Start();
    RunPoll(0); // regular; the change before it is answered by it
    EXPECT_EQ(Schedule.NextWakeMs(), 5000);
    Schedule.DatabaseChanged(); // instant orders off: nothing
    EXPECT_FALSE(At(100).has_value());

    Schedule.SetInstant(true);
    Schedule.DatabaseChanged();
    EXPECT_EQ(At(200), kExtra);
    Schedule.DatabaseChanged(); // during the extra poll: it answers this one too
    Now = 400;
    Schedule.Finished();
    EXPECT_EQ(Schedule.NextWakeMs(), 4600); // the regular poll kept its time
    Schedule.DatabaseChanged();
    EXPECT_EQ(Schedule.NextWakeMs(), 800); // a second after the last extra one
    EXPECT_FALSE(At(1199).has_value());
    EXPECT_EQ(At(1200), kExtra);
    Schedule.Finished();
    EXPECT_EQ(At(5000), kRegular);
}

TEST_F(PollScheduleTest, F5DuringAPollFollowsItAndANewIntervalKeepsTheSchedule)
{
    Schedule.Start();
    EXPECT_EQ(At(0), kRegular);
    Schedule.FullRefresh();
    EXPECT_FALSE(At(10).has_value());
    Schedule.Finished();
    EXPECT_EQ(At(20), kReset);
    Now = 30;
    Schedule.Finished();
    Schedule.SetIntervalMs(2000);
    EXPECT_EQ(Schedule.NextWakeMs(), 2000);
    Schedule.SetIntervalMs(2000); // the same interval again does not move the poll
    Now = 1000;
    EXPECT_EQ(Schedule.NextWakeMs(), 1030);
}

} // namespace
