#pragma once

// What keeps the board the truth: the poll's worker (its own connection and thread), the
// poll schedule, the bumps on their way to the database, and the one rule that keeps a
// question safe: while an operation asks something (a modal dialog runs a nested event
// loop), poll results and bump reports that arrive wait, and are applied in order when the
// outermost operation ends (Hold / Release). What a result has to say (OnPollApplied,
// OnBumpRefused) is told after it is applied, outside the hold: a message left open over
// the board holds no order, so the board goes on taking polls beneath it.
//
// Headless (no widget): the window wires it, shows what it reports, and moves the orders.
// Window's thread only, except the worker's database work.

#include "kitchen/clsBumpQueue.h"
#include "kitchen/clsOrderPoll.h"
#include "kitchen/clsOrderRefresh.h"
#include "kitchen/clsPollSchedule.h"

#include <QObject>

#include <deque>
#include <functional>
#include <memory>

class QTimer;
class TOrderManager;
class TDbManager;
class TPricesCodeLinkPrinters;

class TOrderFeed : public QObject
{
    Q_OBJECT
public:
    // None of the pieces is owned; all must outlive the feed.
    TOrderFeed(TOrderManager &orders, TDbManager &db, TPricesCodeLinkPrinters &printerLinks,
               QObject *parent = nullptr);
    ~TOrderFeed() override; // stops the worker first: nothing arrives afterwards

    // --- wiring, before Start ---
    // Opens (or reopens) the worker's connection on its thread; throws when that fails.
    TPollWorker::Opener OpenConnection;
    // With instant orders: the change check (unset: TChangeCheck) and its interval (0: the
    // connection's own).
    TPollWorker::MarkReader ReadChangeMark;
    int ChangeCheckMs = 0;
    // The bump journal's file (empty: TBumpJournal::DefaultPath()) and the database the
    // bumps belong to.
    QString JournalPath;
    QString Database;
    // The monitor settings the polls are made and applied with.
    TMonitorSettings Settings;
    // Told after a poll's result has been applied, outside any question of the feed's.
    std::function<void(const TPollReport &)> OnPollApplied;
    // A bump the database refused for good (reported once).
    std::function<void(const TBumpWriteReport::TRefusal &)> OnBumpRefused;
    // The pending bumps changed (the status line may say something else now).
    std::function<void()> OnBumpsChanged;

    TOrderRefresh &Refresh() { return m_refresh; }
    TPollSchedule &Schedule() { return m_schedule; }
    // The bumps; Start or the first Press makes them.
    TBumpQueue &Bumps() { return *m_bumps; }
    bool HasBumps() const { return m_bumps != nullptr; }
    // The poll timer: runs while a poll is scheduled.
    QTimer *Timer() const { return m_timer; }

    // Opens the journal, hands its pending bumps to the worker (they are written before the
    // first poll reads) and starts polling. The journal's notice, if any, is in
    // Bumps().TakeNotice().
    void Start();
    // Records a cook's press and hands it to the worker. The caller moves the order. On a
    // station the press is the station's part of the order.
    TBump Press(int invoiceNum, bool prepared);
    // A station's press on one line of the order (lineItemID; 0: its whole part). Elsewhere
    // the same as Press.
    TBump PressPart(int invoiceNum, int lineItemID, bool prepared);
    // Posts what the schedule says is due and sets the timer for the next; call after every
    // change to the schedule.
    void Reschedule();
    // Watches the database between polls (instant orders) or stops watching.
    void SetWatch(bool instant);
    // The next poll closes the worker's connection first and opens it again.
    void ReopenConnection() { m_reopen = true; }

    // Operations that may ask a question hold the feed for their length; nests.
    void Hold() { ++m_holds; }
    void Release();
    bool Held() const { return m_holds > 0; }

    bool PollPending() const { return m_schedule.Pending(); }
    int PollsApplied() const { return m_pollsApplied; }
    int PollsReceived() const { return m_pollsReceived; }
    // Handles events until no poll is pending / no bump waits (tests, benchmarks); false on
    // timeout.
    bool WaitForPoll(int timeoutMs);
    bool WaitForBumps(int timeoutMs);

private:
    TPollWorker &Worker();
    // The bump queue, opened (and its journal's waiting presses handed to the worker) on
    // first use.
    TBumpQueue &OpenBumps();
    void Post(const TScheduledPoll &poll);
    // apply changes the board and returns what is to be told afterwards (may be empty).
    using Apply = std::function<std::function<void()>()>;
    void Arrived(Apply apply);
    std::function<void()> ApplyResult(const std::shared_ptr<const TPollResult> &result);
    std::function<void()> ApplyBumps(const TBumpWriteReport &report);

    TOrderManager &m_orders;
    TDbManager &m_db;
    TPricesCodeLinkPrinters &m_printerLinks;
    TOrderRefresh m_refresh;
    TPollSchedule m_schedule;
    std::unique_ptr<TBumpQueue> m_bumps;
    std::unique_ptr<TPollWorker> m_worker;
    QTimer *m_timer = nullptr;
    int m_holds = 0;
    std::deque<Apply> m_deferred;
    bool m_reopen = false;
    bool m_watching = false;
    int m_pollsApplied = 0;
    int m_pollsReceived = 0;
};

// RAII for TOrderFeed::Hold / Release.
class TFeedHold
{
public:
    explicit TFeedHold(TOrderFeed &feed)
        : m_feed(feed)
    {
        m_feed.Hold();
    }
    ~TFeedHold() { m_feed.Release(); }
    TFeedHold(const TFeedHold &) = delete;
    TFeedHold &operator=(const TFeedHold &) = delete;

private:
    TOrderFeed &m_feed;
};
