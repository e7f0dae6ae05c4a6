/*
 * Drives the monitor's polling and bump presses: a schedule decides when to poll, a worker created
 * on first use runs polls and bump writes, and its results come back through callbacks. A press
 * goes into a bump queue opened from JournalPath and is then posted to the worker; entries still
 * pending when the queue opens are posted at once. Every arrival goes through Arrived, which
 * defers it while a hold is open and replays deferred ones in order on Release; each apply returns
 * a notifier that runs after its hold ends.
 */
#include "kitchen/clsOrderFeed.h"

#include "kitchen/clsOrderManager.h"

#include "orders/clsDbManager.h"

#include "printing/clsPricesCodeLinkPrinters.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

TOrderFeed::TOrderFeed(TOrderManager &orders, TDbManager &db, TPricesCodeLinkPrinters &printerLinks,
                       QObject *parent)
    : QObject(parent)
    , m_orders(orders)
    , m_db(db)
    , m_printerLinks(printerLinks)
    , m_refresh(orders, db, printerLinks)
{
    // Single-shot, restarted by Reschedule with the next wake each time, so only one wake is
    // pending.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { Reschedule(); });
    // Until the bump queue is open there is nothing pending to report, so the answer is nullopt.
    m_refresh.PendingStatus = [this](int invoiceNum) {
        return m_bumps ? m_bumps->PendingStatus(invoiceNum) : std::nullopt;
    };
    // An order done that received new lines is sent back as a cook's undo is: every screen
    // agrees, and the next Done stamps the time the additions were finished.
    m_refresh.Reopen = [this](int invoiceNum) {
        Press(invoiceNum, false);
    };
}

TOrderFeed::~TOrderFeed()
{
    // The worker's callbacks capture this, so it is released here, before any member is destroyed.
    m_worker.reset();
}

TPollWorker &TOrderFeed::Worker()
{
    if (!m_worker) {
        m_worker = std::make_unique<TPollWorker>(
            OpenConnection,
            [this](std::shared_ptr<const TPollResult> result) {
                ++m_pollsReceived;
                Arrived([this, result] { return ApplyResult(result); });
            },
            [this] {
                m_schedule.DatabaseChanged();
                Reschedule();
            },
            ReadChangeMark);
        m_worker->SetBumpReceiver([this](const TBumpWriteReport &report) {
            Arrived([this, report] { return ApplyBumps(report); });
        });
        // 0 when not watching; otherwise ChangeCheckMs, or -1 when that is not positive. A worker
        // created after SetWatch takes the mode from m_watching here.
        m_worker->Watch(m_watching ? (ChangeCheckMs > 0 ? ChangeCheckMs : -1) : 0);
    }
    return *m_worker;
}

TBumpQueue &TOrderFeed::OpenBumps()
{
    if (!m_bumps) {
        m_bumps = std::make_unique<TBumpQueue>(JournalPath, Database);
        m_bumps->Open();
        // Presses of earlier days that were written are history only.
        m_bumps->Prune(QDateTime::currentDateTime().addDays(-1));
        // Entries still pending in the journal go to the worker as soon as the queue opens.
        if (m_bumps->PendingCount() > 0)
            Worker().PostBumps(m_bumps->Pending());
    }
    return *m_bumps;
}

void TOrderFeed::Start()
{
    OpenBumps();
    m_schedule.Start();
    Reschedule();
}

TBump TOrderFeed::Press(int invoiceNum, bool prepared)
{
    return PressPart(invoiceNum, 0, prepared);
}

TBump TOrderFeed::PressPart(int invoiceNum, int lineItemID, bool prepared)
{
    OpenBumps();
    TBump press;
    press.InvoiceNum = invoiceNum;
    press.Prepared = prepared;
    // A station's press is its part of the order (or one line of it); the order itself is
    // done once every station it needs is. The expo's press needs nobody else: it finishes
    // the order.
    if (Settings.Stationed()) {
        press.Station = Settings.TillID;
        press.LineItemID = Settings.Station() ? lineItemID : 0;
        if (Settings.Station())
            press.Needed = m_refresh.Needed(invoiceNum);
    }
    const TBump bump = m_bumps->Press(std::move(press), QDateTime::currentDateTime());
    Worker().PostBumps({bump});
    if (OnBumpsChanged)
        OnBumpsChanged();
    return bump;
}

void TOrderFeed::SetWatch(bool instant)
{
    m_watching = instant;
    m_schedule.SetInstant(instant);
    if (m_worker)
        m_worker->Watch(instant ? (ChangeCheckMs > 0 ? ChangeCheckMs : -1) : 0);
}

void TOrderFeed::Reschedule()
{
    // Take yields at most one due poll; the timer is then set to the next wake, capped at one day
    // so the int conversion cannot overflow.
    if (const std::optional<TScheduledPoll> poll = m_schedule.Take())
        Post(*poll);
    const qint64 wake = m_schedule.NextWakeMs();
    if (wake < 0)
        m_timer->stop();
    else
        m_timer->start(int(std::min<qint64>(wake, 24 * 3600 * 1000)));
}

void TOrderFeed::Post(const TScheduledPoll &poll)
{
    TPollRequest request = m_refresh.MakeRequest(poll.Reset, Settings);
    // std::exchange hands a pending reopen to this poll only and clears it.
    request.Reopen = std::exchange(m_reopen, false);
    Worker().Post(request);
}

void TOrderFeed::Arrived(Apply apply)
{
    // A question is open, or arrivals before this one still wait: the operation that asked
    // still counts on the board as it was, and arrivals are applied in the order they came.
    if (m_holds > 0 || !m_deferred.empty()) {
        m_deferred.push_back(std::move(apply));
        return;
    }
    std::function<void()> tell;
    {
        TFeedHold hold(*this);
        // tell runs after the hold's scope closes.
        tell = apply();
    }
    if (tell)
        tell();
}

void TOrderFeed::Release()
{
    // Nested holds only count down; the last one drains the deferred arrivals.
    if (m_holds > 1) {
        --m_holds;
        return;
    }
    while (!m_deferred.empty()) {
        Apply apply = std::move(m_deferred.front());
        m_deferred.pop_front();
        // Each deferred apply runs with m_holds at 1, so new arrivals queue behind it; while tell
        // runs, arrivals still queue as long as m_deferred is not empty, which keeps the order.
        const std::function<void()> tell = apply(); // still held
        m_holds = 0;
        if (tell)
            tell();
        m_holds = 1;
    }
    m_holds = 0;
}

std::function<void()> TOrderFeed::ApplyResult(const std::shared_ptr<const TPollResult> &result)
{
    auto report = std::make_shared<TPollReport>(m_refresh.Apply(*result, Settings));
    // Only a reset poll that reached the database calls DisplayFrom(-1) and reloads the printer
    // links.
    if (result->Request.Reset && !result->ConnectionFailed) {
        m_orders.DisplayFrom(-1);
        m_printerLinks.LoadAllWithCodes();
    }
    ++m_pollsApplied;
    // The schedule learns that this poll is done before Reschedule asks it for the next one.
    m_schedule.Finished();
    Reschedule();
    return [this, report] {
        if (OnPollApplied)
            OnPollApplied(*report);
    };
}

std::function<void()> TOrderFeed::ApplyBumps(const TBumpWriteReport &report)
{
    // Without a queue nothing is applied and no notifier is returned.
    if (!m_bumps)
        return {};
    // Held by a shared_ptr so the returned std::function can be copied without copying the
    // refusals.
    auto refused = std::make_shared<std::vector<TBumpWriteReport::TRefusal>>(
        m_bumps->Apply(report, QDateTime::currentDateTime()));
    return [this, refused] {
        if (OnBumpsChanged)
            OnBumpsChanged();
        for (const TBumpWriteReport::TRefusal &refusal : *refused) {
            if (OnBumpRefused)
                OnBumpRefused(refusal);
        }
    };
}

bool TOrderFeed::WaitForPoll(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Processes events up to 10 ms at a time until no poll is pending or the deadline passes; true
    // only when no poll is left pending.
    while (PollPending() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !PollPending();
}

bool TOrderFeed::WaitForBumps(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_bumps && m_bumps->PendingCount() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // No queue counts as nothing pending.
    return !m_bumps || m_bumps->PendingCount() == 0;
}
