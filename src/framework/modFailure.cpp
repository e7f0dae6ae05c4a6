/*
 * Joins lead, label, reason and raising place into one message; the Note wording uses one carriage
 * return before the place, the two other forms use two.
 */
#include "modFailure.h"

QString FailureText(const QString &lead, const QString &reason, const QString &raisedIn,
                    TRaisedIn form, const QString &label)
{
    QString place;
    switch (form) {
    case TRaisedIn::Exception:
        place = QStringLiteral("\r\rException Raised In: ");
        break;
    case TRaisedIn::Colon:
        place = QStringLiteral("\r\rRaised In: ");
        break;
    case TRaisedIn::Note:
        place = QStringLiteral("\rRaised in ");
        break;
    }
    return lead + label + reason + place + raisedIn;
}
