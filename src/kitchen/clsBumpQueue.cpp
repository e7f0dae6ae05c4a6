/*
 * Keeps the window's record of presses: Open loads the journal and sets aside pending presses
 * recorded for another database, Press stamps each press with both clocks and journals it (or
 * keeps it in memory under a negative ID), and Apply removes written and refused presses after
 * each WriteBumps report. m_pending feeds PendingStatus and StatusText, while m_history stands in
 * for the journal in LastUndoable. Any journal failure drops the journal for the rest of the run
 * and prepares a notice. Without a prior Open every press is kept in memory only.
 */
#include "kitchen/clsBumpQueue.h"

#include <algorithm>
#include <set>

TBumpQueue::TBumpQueue(QString journalPath, QString database)
    : m_path(journalPath.isEmpty() ? TBumpJournal::DefaultPath() : std::move(journalPath))
    , m_database(std::move(database))
{ }

TBumpQueue::~TBumpQueue() = default;

bool TBumpQueue::Open()
{
    auto journal = std::make_unique<TBumpJournal>(m_path);
    if (!journal->Open()) {
        JournalFailed(journal->Error());
        return false;
    }
    // Presses recorded while the monitor used another database name orders of that one: a
    // new demo database, or the connection string changed. They are never written here.
    const QString recordedFor = journal->Database();
    // Only a recorded name that differs refuses rows; a new journal, with no name yet, just takes
    // this database's name below.
    if (!recordedFor.isEmpty() && recordedFor != m_database) {
        for (const TBump &bump : journal->Pending())
            journal->MarkRefused(bump.ID, QStringLiteral("recorded for another database"));
    }
    if (recordedFor != m_database && !journal->SetDatabase(m_database)) {
        JournalFailed(journal->Error());
        return false;
    }
    // The journal is kept only after both checks passed, so later calls never use a half-checked
    // file.
    m_journal = std::move(journal);
    m_pending = m_journal->Pending();
    return true;
}

void TBumpQueue::JournalFailed(const QString &error)
{
    // With the journal gone every later press takes the in-memory path; until TakeNotice hands the
    // notice out, a later failure replaces its text.
    m_journal.reset();
    if (m_noticeGiven)
        return;
    m_notice = QStringLiteral("The bump journal %1 cannot be used: %2\r\rDone is still written "
                              "to the database, but a bump not written yet is lost if the "
                              "monitor stops. Free the disk or remove the damaged file and "
                              "restart the monitor.")
                   .arg(m_path, error);
}

QString TBumpQueue::TakeNotice()
{
    if (m_noticeGiven || m_notice.isEmpty())
        return QString();
    m_noticeGiven = true;
    return std::exchange(m_notice, QString());
}

TBump TBumpQueue::Press(int invoiceNum, bool prepared, const QDateTime &wallNow)
{
    TBump press;
    press.InvoiceNum = invoiceNum;
    press.Prepared = prepared;
    return Press(std::move(press), wallNow);
}

TBump TBumpQueue::Press(TBump press, const QDateTime &wallNow)
{
    press.Pressed = wallNow;
    press.PressedMono = TBumpClock::MonoMs();
    press.BootID = TBumpClock::BootID();
    TBump bump;
    if (m_journal) {
        bump = m_journal->Append(press);
        // ID 0 means the press was not recorded, so it falls through to the in-memory path below
        // and is still pending.
        if (bump.ID == 0)
            JournalFailed(m_journal->Error());
    }
    if (bump.ID == 0) {
        bump = std::move(press);
        // Memory IDs count down from -1, so Apply can tell them from journal rows by sign and
        // sends only positive IDs to the journal.
        bump.ID = m_nextMemoryID--;
        bump.State = TBumpState::Pending;
    }
    m_pending.push_back(bump);
    m_history.push_back(bump);
    return bump;
}

std::optional<TBump> TBumpQueue::LastUndoable(const QDateTime &since)
{
    std::vector<TBump> presses = m_journal ? m_journal->Since(since) : m_history;
    // A failed Since leaves Error() set, so the run's own history is used instead of an empty
    // answer.
    if (m_journal && !m_journal->Error().isEmpty())
        presses = m_history; // the journal cannot be read now: what this run knows
    // Walking newest first, an undo of order 12 inserts (12, 0) before its earlier Done is
    // reached, so that Done is skipped as already answered.
    std::set<std::pair<int, int>> answered; // order and station of a later press
    for (auto it = presses.rbegin(); it != presses.rend(); ++it) {
        // A line is taken back on the line itself; a refused press never took effect.
        if (it->LineItemID != 0 || it->State == TBumpState::Refused)
            continue;
        // Presses come oldest first, so once one is older than since every remaining one is too.
        if (m_journal && it->Pressed.isValid() && since.isValid() && it->Pressed < since)
            break;
        if (!answered.insert({it->InvoiceNum, it->Station}).second)
            continue;
        if (it->Prepared)
            return *it;
    }
    return std::nullopt;
}

std::optional<bool> TBumpQueue::PendingStatus(int invoiceNum) const
{
    // Newest pending press wins: a Done followed by its undo, both pending, gives false.
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
        // A line bumped leaves the order where it is.
        if (it->InvoiceNum == invoiceNum && it->LineItemID == 0)
            return it->Prepared;
    }
    return std::nullopt;
}

std::vector<TBumpWriteReport::TRefusal> TBumpQueue::Apply(const TBumpWriteReport &report,
                                                          const QDateTime &wallNow)
{
    const auto leave = [this](qint64 id) {
        std::erase_if(m_pending, [id](const TBump &bump) { return bump.ID == id; });
    };
    std::vector<qint64> journalled;
    for (qint64 id : report.Written) {
        if (id > 0)
            journalled.push_back(id);
        // In-memory IDs leave the queue too; they just have no journal row to mark.
        leave(id);
    }
    // One commit for the run: one sync of the disk.
    if (m_journal && !m_journal->MarkWritten(journalled))
        JournalFailed(m_journal->Error());
    for (const TBumpWriteReport::TRefusal &refusal : report.Refused) {
        if (m_journal && refusal.Bump.ID > 0
            && !m_journal->MarkRefused(refusal.Bump.ID, refusal.Error))
            JournalFailed(m_journal->Error());
        leave(refusal.Bump.ID);
    }
    if (report.Stopped) {
        if (!m_failingSince.isValid())
            m_failingSince = wallNow;
        for (TBump &bump : m_pending) {
            // Only the press the run stopped at was tried; those after it keep their attempt
            // count.
            if (bump.ID != report.StoppedAt)
                continue;
            ++bump.Attempts;
            bump.LastError = report.Error;
            if (m_journal && bump.ID > 0 && !m_journal->MarkAttempt(bump.ID, report.Error))
                JournalFailed(m_journal->Error());
        }
    } else if (!report.Written.empty() || !report.Refused.empty()) {
        // The failure time clears only when something went through; an empty run that did not stop
        // leaves it as it was.
        m_failingSince = QDateTime();
    }
    return report.Refused;
}

QString TBumpQueue::StatusText(const QDateTime &wallNow, const QDateTime &noDatabaseSince) const
{
    if (m_pending.empty())
        return QString();
    // The polls' outage time wins over the writer's, since it is the one shown to the cook.
    const QDateTime &since = noDatabaseSince.isValid() ? noDatabaseSince : m_failingSince;
    if (!since.isValid()) {
        // A write on its way: not worth a word unless it takes a while.
        const bool waited = std::any_of(m_pending.begin(), m_pending.end(), [&](const TBump &b) {
            // With kQuietMs 2000, a press made 1.5 s ago and no failure gives no text.
            return b.Pressed.msecsTo(wallNow) >= kQuietMs;
        });
        if (!waited)
            return QString();
    }
    // Orders, not presses: a line bump, or a Done and its undo, is one order waiting.
    std::set<int> orders;
    for (const TBump &b : m_pending)
        orders.insert(b.InvoiceNum);
    const int count = int(orders.size());
    // One pending undo among the presses is enough to switch to the "or sent back" wording.
    const bool allDone = std::all_of(m_pending.begin(), m_pending.end(),
                                     [](const TBump &b) { return b.Prepared; });
    QString text
        = count == 1 ? QStringLiteral("1 order ") : QStringLiteral("%1 orders ").arg(count);
    text += allDone ? QStringLiteral("marked done ") : QStringLiteral("marked done or sent back ");
    text += count == 1 ? QStringLiteral("is waiting to be written")
                       : QStringLiteral("are waiting to be written");
    if (since.isValid())
        text += QStringLiteral(" (no database since ") + since.toString(QStringLiteral("HH:mm"))
            + QLatin1Char(')');
    return text;
}

void TBumpQueue::Prune(const QDateTime &before)
{
    std::erase_if(m_history, [&](const TBump &bump) {
        // Presses without a valid wall time are never pruned from the history.
        return bump.Pressed.isValid() && bump.Pressed < before;
    });
    if (m_journal && m_journal->Prune(before) < 0)
        JournalFailed(m_journal->Error());
}
