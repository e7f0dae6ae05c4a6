#pragma once

// What an operation that can fail hands back to the window that started it. Data and
// record classes never open a window: they return a TFailure (or several) and the window
// shows it with ShowFailure (modMsgDlgs), word for word. Headless.

#include <QList>
#include <QString>

#include <optional>

// The three ways the suite's failure messages name the place a failure was raised in.
enum class TRaisedIn {
    Exception, // "\r\rException Raised In: <place>", shown as an error
    Colon, // "\r\rRaised In: <place>", shown as an error
    Note, // "\rRaised in <place>", shown as information
};

// lead + label + reason + the place in the given wording. lead carries its own
// separator ("Could not refresh the employee table\r", "Could not save the IP addresses. "),
// since the messages differ there and must stay word for word; so does the label before
// the reason ("Reason: ", a few messages "Error: ").
QString FailureText(const QString &lead, const QString &reason, const QString &raisedIn,
                    TRaisedIn form, const QString &label = QStringLiteral("Reason: "));

// One message to show: an error box, or an information box.
struct TFailure
{
    QString Text;
    bool Information = false;

    static TFailure Error(const QString &text) { return {text, false}; }
    static TFailure Info(const QString &text) { return {text, true}; }
    // FailureText, shown as information for TRaisedIn::Note and as an error otherwise.
    static TFailure Raised(const QString &lead, const QString &reason, const QString &raisedIn,
                           TRaisedIn form, const QString &label = QStringLiteral("Reason: "))
    {
        return {FailureText(lead, reason, raisedIn, form, label), form == TRaisedIn::Note};
    }

    bool operator==(const TFailure &) const = default;
};

// Nothing when the operation went through.
using TOutcome = std::optional<TFailure>;
// The failures of an operation that goes on past one (a poll, a batch), in order.
using TFailures = QList<TFailure>;
