/*
 * Event methods only set flags and due times. Take turns that state into at most one pending poll,
 * preferring reset, then regular, then extra. Finished clears the pending poll and restarts the
 * interval. NextWakeMs reads the same state to tell the caller when to call Take again. All times
 * come from m_clock.
 */
#include "kitchen/clsPollSchedule.h"

#include <QElapsedTimer>

#include <algorithm>

TPollSchedule::TPollSchedule(Clock clock)
    : m_clock(std::move(clock))
{
    // With no clock given, a QElapsedTimer started here is captured by value, so Now counts
    // milliseconds since construction.
    if (!m_clock) {
        QElapsedTimer reference;
        reference.start();
        m_clock = [reference] {
            return reference.elapsed();
        };
    }
}

void TPollSchedule::SetIntervalMs(int ms)
{
    // Values of zero or below become 1 ms. Only an already scheduled regular poll is moved; while
    // paused or under way none is due, and the new interval starts from the next Finished or
    // Resume.
    ms = std::max(1, ms);
    if (ms == m_intervalMs)
        return;
    m_intervalMs = ms;
    if (m_regularDue)
        m_regularDue = Now() + m_intervalMs;
}

void TPollSchedule::SetInstant(bool on)
{
    m_instant = on;
    if (!on)
        m_changeWaiting = false;
}

void TPollSchedule::Start()
{
    PollNow();
}

void TPollSchedule::PollNow()
{
    m_started = true;
    if (!m_pending) // the poll under way answers it
        m_forced = true;
}

void TPollSchedule::FullRefresh()
{
    m_started = true;
    m_resetWanted = true;
}

void TPollSchedule::DatabaseChanged()
{
    // A poll under way answers it: it began reading after the check that saw the change.
    if (!m_instant || m_pending)
        return;
    m_changeWaiting = true;
}

void TPollSchedule::Pause(TPollPause reason)
{
    if (reason == TPollPause::PreparedView)
        m_preparedView = true;
    else
        ++m_windows;
    // Every pause drops the regular due time, so a pause never leaves a stale deadline behind;
    // Resume or Finished sets a fresh one a full interval later.
    m_regularDue.reset();
}

void TPollSchedule::Resume(TPollPause reason)
{
    const bool wasPaused = Paused();
    if (reason == TPollPause::PreparedView)
        m_preparedView = false;
    else
        m_windows = std::max(0, m_windows - 1);
    // Only the change from paused to unpaused restarts the interval, so leaving one of two nested
    // windows keeps it stopped; with a poll pending, Finished sets the time instead.
    if (wasPaused && !Paused() && m_started && !m_pending)
        m_regularDue = Now() + m_intervalMs;
}

std::optional<TScheduledPoll> TPollSchedule::Take()
{
    if (m_pending || !m_started)
        return std::nullopt;
    const qint64 now = Now();
    TScheduledPoll poll;
    // A forced poll runs even when paused. Example for the extra branch: last extra at 10000, now
    // 10600; 600 < 1000, so no poll yet.
    if (m_resetWanted) {
        poll.Reset = true;
    } else if (m_forced || (!Paused() && m_regularDue && now >= *m_regularDue)) {
        // a regular poll
    } else if (m_instant && m_changeWaiting && !Paused()
               && (!m_lastExtra || now - *m_lastExtra >= kExtraSpacingMs)) {
        poll.Extra = true;
        m_lastExtra = now;
    } else {
        return std::nullopt;
    }
    if (!poll.Extra)
        m_regularDue.reset(); // the interval runs from the end of this poll
    m_resetWanted = false;
    m_forced = false;
    m_changeWaiting = false; // this poll reads after every change seen so far
    // Storing the poll makes every Take return nullopt until Finished.
    m_pending = poll;
    return poll;
}

void TPollSchedule::Finished()
{
    if (!m_pending)
        return;
    // The due time is set only when absent, so an extra poll leaves a scheduled regular time
    // unchanged, while after a regular or reset poll Take had cleared it.
    m_pending.reset();
    // After an extra poll the regular one keeps its time.
    if (!Paused() && !m_regularDue)
        m_regularDue = Now() + m_intervalMs;
}

qint64 TPollSchedule::NextWakeMs() const
{
    if (m_pending || !m_started)
        return -1;
    if (m_resetWanted || m_forced)
        return 0;
    if (Paused())
        return -1;
    const qint64 now = Now();
    qint64 wake = -1;
    if (m_regularDue)
        wake = std::max<qint64>(0, *m_regularDue - now);
    // Example: regular due in 3000 ms, last extra 400 ms ago; the extra waits 600, so 600 is
    // returned.
    if (m_instant && m_changeWaiting) {
        const qint64 extra
            = m_lastExtra ? std::max<qint64>(0, *m_lastExtra + kExtraSpacingMs - now) : 0;
        wake = wake < 0 ? extra : std::min(wake, extra);
    }
    return wake;
}
