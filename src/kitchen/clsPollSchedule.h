#pragma once

// When the monitor polls: the regular poll every interval (counted from the end of the
// last one), F5's full refresh, and with "Show new orders at once" an extra poll when the
// database changed (at most one a second, the regular polls keeping their time). Polls never
// overlap; pauses (the prepared view, a window open over the board) hold the regular and the
// extra polls back, never F5.
//
// Headless: it decides, the window posts. After every event the window asks Take() for the
// poll to post now and NextWakeMs() for when to ask again. Times are milliseconds of a
// monotonic clock that tests drive. Window's thread only.

#include <QtGlobal>

#include <functional>
#include <optional>

struct TScheduledPoll
{
    bool Reset = false; // F5: the whole order window again
    bool Extra = false; // asked for by a change in the database
    bool operator==(const TScheduledPoll &) const = default;
};

enum class TPollPause { PreparedView, Window };

class TPollSchedule
{
public:
    using Clock = std::function<qint64()>;
    // Unset clock: the process's monotonic clock.
    explicit TPollSchedule(Clock clock = {});

    static constexpr qint64 kExtraSpacingMs = 1000;

    void SetIntervalMs(int ms);
    int IntervalMs() const { return m_intervalMs; }
    // Extra polls are only asked for while this is on.
    void SetInstant(bool on);
    bool Instant() const { return m_instant; }

    // The first poll, at once, and the regular polls from then on.
    void Start();
    // The regular poll now (its timer's time has come, or a caller wants it).
    void PollNow();
    // F5: a full refresh after the poll under way, if any.
    void FullRefresh();
    // The database changed since the last poll began.
    void DatabaseChanged();
    // Pauses nest per reason; the prepared view is one pause however often it is entered.
    void Pause(TPollPause reason);
    void Resume(TPollPause reason);
    bool Paused() const { return m_preparedView || m_windows > 0; }

    // The poll to post now, if any; it is then under way until Finished.
    std::optional<TScheduledPoll> Take();
    // The poll under way has been applied.
    void Finished();
    bool Pending() const { return m_pending.has_value(); }
    // Milliseconds from now until Take may give a poll; -1 when nothing is scheduled.
    qint64 NextWakeMs() const;
    // A regular poll is scheduled (not paused, not under way).
    bool RegularScheduled() const { return m_regularDue.has_value(); }

private:
    qint64 Now() const { return m_clock(); }

    Clock m_clock;
    int m_intervalMs = 5000;
    bool m_instant = false;
    bool m_started = false;
    bool m_preparedView = false;
    int m_windows = 0;
    std::optional<TScheduledPoll> m_pending;
    std::optional<qint64> m_regularDue; // absolute; none while paused or under way
    bool m_resetWanted = false;
    bool m_forced = false; // a regular poll asked for now, paused or not
    bool m_changeWaiting = false; // a change no poll has answered yet
    std::optional<qint64> m_lastExtra; // when the last extra poll was taken
};
