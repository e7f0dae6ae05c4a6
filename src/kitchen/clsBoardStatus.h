#pragma once

// What the red band across the top of the board says, and when the board is not live
// for long, the alarm: the current outage (since its first failed poll, cleared by the
// first poll that succeeds), notes on orders with values that could not be read (each
// shown for a minute), and with "Alarm when the board is not live" the chime once a minute
// once orders could not be read for that many minutes, until a poll succeeds or a key
// silences it for this outage.
//
// Headless, on a clock its caller passes in; window's thread only.

#include "kitchen/clsOrderRefresh.h"

#include <QDateTime>
#include <QString>

#include <vector>

class TBoardStatus
{
public:
    static constexpr int kNoteSeconds = 60;
    static constexpr int kChimeSeconds = 60;

    // 0 = no alarm.
    void SetAlarmMinutes(int minutes) { m_alarmMinutes = minutes < 0 ? 0 : minutes; }
    int AlarmMinutes() const { return m_alarmMinutes; }

    void PollFailed(TPollProblem problem, const QString &text, const QDateTime &now);
    void PollSucceeded();
    // An order whose values could not be read: one note for a minute.
    void RowFailed(int invoiceNum, const QString &reason, const QDateTime &now);

    // Since when orders could not be read; invalid when the board is live.
    const QDateTime &ProblemSince() const { return m_since; }
    // The band's text; empty when there is nothing to say.
    QString BannerText(const QDateTime &now) const;

    // True when the chime is due now (and counts it as played).
    bool TakeChime(const QDateTime &now);
    // A key was pressed: no more chimes for this outage. True when the alarm was sounding.
    bool Silence();
    bool Alarming(const QDateTime &now) const;

private:
    struct Note
    {
        QDateTime Until;
        QString Text;
    };

    int m_alarmMinutes = 0;
    QDateTime m_since;
    TPollProblem m_problem = TPollProblem::ConnectionLost;
    QString m_reason;
    std::vector<Note> m_notes;
    QDateTime m_lastChime;
    bool m_silenced = false;
};

// The reason of one of the monitor's failure texts, in one line: the text after "Reason: "
// when there is one, else its first line.
QString FailureReason(const QString &text);
