/*
 * Keeps the board's outage, its notes on unreadable orders and the alarm chime as plain state,
 * driven by the clock its caller passes in. PollFailed starts an outage only at the first failure
 * and keeps updating its kind and reason. PollSucceeded ends the outage and resets the chime and
 * the silence. BannerText and Alarming read that state at a given now, TakeChime spaces chimes by
 * kChimeSeconds, and Silence acts only once a chime has played.
 */
#include "kitchen/clsBoardStatus.h"

#include "platform/DialogSeam.h"

#include <algorithm>

// Example: "Query failed\nReason: timeout" gives "timeout", and "Query failed\nmore" gives "Query
// failed". Carriage returns become line feeds first, so a text that uses only returns still splits
// into lines.
QString FailureReason(const QString &text)
{
    const QStringList lines
        = platform::CarriageReturnsToLineFeeds(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("Reason: ")))
            return line.mid(8).trimmed();
    }
    return lines.isEmpty() ? QString() : lines.first().trimmed();
}

void TBoardStatus::PollFailed(TPollProblem problem, const QString &text, const QDateTime &now)
{
    // Only the first failure sets the start time, so the outage's length keeps growing, while its
    // kind and reason follow the latest failure.
    if (!m_since.isValid())
        m_since = now;
    m_problem = problem;
    m_reason = FailureReason(text);
}

void TBoardStatus::PollSucceeded()
{
    m_since = QDateTime();
    m_reason.clear();
    m_lastChime = QDateTime();
    m_silenced = false;
}

void TBoardStatus::RowFailed(int invoiceNum, const QString &reason, const QDateTime &now)
{
    // Expired notes are dropped at each new note, so the list stays small.
    std::erase_if(m_notes, [&now](const Note &note) { return now >= note.Until; });
    m_notes.push_back({now.addSecs(kNoteSeconds),
                       QStringLiteral("Order %1 has values that cannot be read (%2); it is shown "
                                      "with what could be read")
                           .arg(invoiceNum)
                           .arg(FailureReason(reason))});
}

QString TBoardStatus::BannerText(const QDateTime &now) const
{
    QStringList lines;
    if (m_since.isValid()) {
        const QString since = m_since.toString(QStringLiteral("HH:mm"));
        QString line;
        switch (m_problem) {
        case TPollProblem::ConnectionLost:
            line = QStringLiteral("No connection to the database since ") + since
                + QStringLiteral(" \u2014 new orders cannot arrive");
            break;
        case TPollProblem::MakerFailed:
            line = QStringLiteral("Cooks could not be read since ") + since + QStringLiteral(": ")
                + m_reason;
            break;
        default:
            line = QStringLiteral("Orders could not be read since ") + since + QStringLiteral(": ")
                + m_reason;
            break;
        }
        if (Alarming(now))
            line += QStringLiteral(" \u2014 the board has not been live for %1 min")
                        .arg(m_since.secsTo(now) / 60);
        lines << line;
    }
    for (const Note &note : m_notes) {
        if (now < note.Until)
            lines << note.Text;
    }
    return lines.join(QLatin1Char('\n'));
}

bool TBoardStatus::Alarming(const QDateTime &now) const
{
    return m_alarmMinutes > 0 && m_since.isValid()
        && m_since.secsTo(now) >= qint64(m_alarmMinutes) * 60;
}

bool TBoardStatus::TakeChime(const QDateTime &now)
{
    if (m_silenced || !Alarming(now))
        return false;
    if (m_lastChime.isValid() && m_lastChime.secsTo(now) < kChimeSeconds)
        return false;
    m_lastChime = now;
    return true;
}

bool TBoardStatus::Silence()
{
    // With no chime played there is nothing sounding to silence, so the key is left for other
    // uses.
    if (!m_lastChime.isValid() || m_silenced)
        return false;
    m_silenced = true;
    return true;
}
