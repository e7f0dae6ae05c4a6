#pragma once

// The switch to one shop cash-up per day: every till shift (TILLPOST) is attached to the
// shop cash-up (CASHPOST) of its day, a cash-up is created for each day that has shifts and
// none yet, and each open cash-up's 23 totals become the sums of its shifts.
//
// What the rest of the suite relies on: a created cash-up is dated 12:00 of its day with
// POSTED 0; a shift's FKCASHPOSTID names the cash-up of the day its DATE falls on (00:00 to
// 23:59:59.999); an open cash-up's totals are the sums of the shifts that name it.
//
// Posted cash-ups are closed: the run never changes their totals, never takes a shift
// away from one, and never gives one a further shift. A shift whose day has only posted
// cash-ups keeps its link as it is (and is reported below when it has none).
//
// The day's cash-up is the open one with the lowest CASHPOSTID among those dated on that
// day, whatever their time of day; so a second run changes nothing.
//
// Uses the process-wide GenericDB and its connection. Main thread only.

#include "framework/modFailure.h"

#include <QDateTime>
#include <QString>

class TActivityProgress;
class TGenericDB;

// What a run ended with, for its caller to show (ShowFailures), in order: when everything
// was updated (and committed), "Cashups have been updated.", after kNotAllAssigned when
// shifts were left that no cash-up could take; on any failure nothing is kept and the one
// message names the reason. The run itself shows no message.
struct TRelinkOutcome
{
    bool Updated = false;
    TFailures Messages;
};

// Runs the relinking with a TfrmActivity showing its progress and the hourglass; the
// activity window is gone when this returns. DayStart ("DAY START") is accepted and not
// used: a shift belongs to the calendar day of its date.
TRelinkOutcome LinkAllTillsToDailyShopCashups(const QDateTime &DayStart);

// The same, reporting to progress instead of a window of its own.
TRelinkOutcome LinkAllTillsToDailyShopCashups(const QDateTime &DayStart,
                                              TActivityProgress &progress);

// Sets the 23 totals of the open cash-up CashPostID to the sums of its shifts (0 where it
// has none). A posted cash-up is left as it is. Day and DayStart are accepted and not used.
// Returns true when both statements ran; false with the database's text in *error
// otherwise (nothing shown).
bool UpdateCashPostTotals(int CashPostID, const QDateTime &Day, const QDateTime &DayStart,
                          QString *error = nullptr);

// The texts the run shows.
namespace cashuprelink {
inline const QString kUpdated = QStringLiteral("Cashups have been updated.");
inline const QString kNotAllAssigned
    = QStringLiteral("Not all Tillposts have been assigned to daily shop cashups\r"
                     "Please contact Brennik support for assistance.");
inline const QString kFailureLead
    = QStringLiteral("An error occured while trying assign all tills to daily shop cashups. ");
inline const QString kRaisedIn = QStringLiteral("LinkAllTillsToDailyShopCashups");
inline const QString kStepText = QStringLiteral("Updating CashPosts...");
} // namespace cashuprelink
