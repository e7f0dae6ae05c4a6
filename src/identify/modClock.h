#pragma once

// The clock-in helpers that need no window. Values are bound; database errors are caught
// and reported as the messages below say. Main thread only.

#include "platform/Currency.h"

#include <QDate>
#include <QString>

namespace platform {
class SqlConnection;
}

// Whether the employee's latest open, not cashed-up attendance row (any day) is the driver
// link of an open table (CLOSEDTABLE 0, TRANSTYPE 4). False for an empty empNum; a failure
// is reported and counts as no open tables.
bool EmployeeHasOpenTables(platform::SqlConnection *connection, const QString &empNum);

// Writes the CASHUP row of a float paid out of a till shift to a driver: CLASS FloatIssue,
// the negated amount, NUMBER link (the attendance row the float belongs to). Throws
// DbError; the caller reports and decides (it runs inside the clock-in's transaction).
void WriteFloatIssue(platform::SqlConnection *connection, int tillShift, int link,
                     const QString &empNum, platform::Currency amount, const QDate &today);

// WriteFloatIssue with a failure reported ("Could not save the float details into the
// till. ..."); false then.
bool PayFloatFromTill(platform::SqlConnection *connection, int tillShift, int link,
                      const QString &empNum, platform::Currency amount, const QDate &today);

// Time wages for a shift of workedSeconds at rate an hour: every whole hour and minute of
// the shift, days included, rounded to four decimals. A negative duration gives negative
// wages.
platform::Currency GetHourlyWages(platform::Currency rate, qint64 workedSeconds);
// kms x kmRate, rounded to four decimals.
platform::Currency GetTravelWages(platform::Currency kmRate, double kms);
