#pragma once

// The window's side of the bumps: every Done and undo is pressed here, recorded in the
// journal (TBumpJournal) and kept as pending until the poll's worker reports it written
// (WriteBumps). The order moves on the screen at once; PendingStatus lets each poll result
// keep a bumped order where the cook put it until the database has heard of the bump.
//
// When the journal cannot be used (a damaged or unwritable file), presses are kept in memory
// and written all the same; Notice() says so once. Nothing pressed is ever dropped without a
// word. Window's thread only.

#include "kitchen/clsBumpJournal.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TBumpQueue
{
public:
    // The journal's file (empty: TBumpJournal::DefaultPath()) and the database the presses
    // belong to (presses recorded for another database are set aside, never written here).
    TBumpQueue(QString journalPath, QString database);
    ~TBumpQueue();

    // Opens the journal and takes its pending presses of this database; call once, before
    // the first press. False when it cannot be used: presses are then kept in memory
    // (Notice()).
    bool Open();
    bool Journalled() const { return m_journal != nullptr; }

    // A press on the order: recorded, then pending.
    TBump Press(int invoiceNum, bool prepared, const QDateTime &wallNow);
    // Any press (a station's part or line): the order, status and part of `press`.
    TBump Press(TBump press, const QDateTime &wallNow);
    // The pending presses, oldest first.
    const std::vector<TBump> &Pending() const { return m_pending; }
    int PendingCount() const { return int(m_pending.size()); }
    // The status the latest pending press gives the order; none when nothing is pending.
    std::optional<bool> PendingStatus(int invoiceNum) const;

    // What the writer did: written and refused presses leave the queue, a stop counts an
    // attempt. Returns the refusals (each reported once by the caller).
    std::vector<TBumpWriteReport::TRefusal> Apply(const TBumpWriteReport &report,
                                                  const QDateTime &wallNow);
    // Since when writes have been failing; invalid when the last write went through.
    const QDateTime &FailingSince() const { return m_failingSince; }

    // The status bar's line while presses wait (empty when none waits): "2 orders marked done
    // are waiting to be written (no database since 21:04)". Presses younger than
    // kQuietMs are not mentioned unless a write has failed. noDatabaseSince: the outage
    // as the polls see it (invalid: none).
    QString StatusText(const QDateTime &wallNow, const QDateTime &noDatabaseSince) const;
    static constexpr qint64 kQuietMs = 2000;

    // A message to show once (the journal could not be used); empty when there is none.
    QString TakeNotice();

    // The press an undo takes back: the newest Done (of an order, or of a station's whole
    // part) made since `since` that no later press of the same order and part has answered
    // and the database did not refuse; none when there is nothing to undo. The journal's
    // presses (across restarts), else the ones made since the queue was opened.
    std::optional<TBump> LastUndoable(const QDateTime &since);

    // Forgets written presses made before `before` (the business day's start).
    void Prune(const QDateTime &before);

private:
    void JournalFailed(const QString &error);

    QString m_path;
    QString m_database;
    std::unique_ptr<TBumpJournal> m_journal;
    std::vector<TBump> m_pending;
    std::vector<TBump> m_history; // this run's presses, when the journal cannot be asked
    qint64 m_nextMemoryID = -1; // presses kept only in memory count down
    QDateTime m_failingSince;
    QString m_notice;
    bool m_noticeGiven = false;
};
