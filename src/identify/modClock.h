#pragma once

// Clock-in and clock-out without a window: the attendance statements of "Employee Clock In
// / Out Maintenance" and of the clock-in rule. The windows ask the questions (time,
// password, "Delivery Settings") and hand the answers in as values; these functions write
// and return what failed, word for word, for the window to show. Values are bound. The
// business day is the one that holds `now` for a day starting at dayStart. Main thread only.

#include "framework/modFailure.h"
#include "staff/clsEmployee.h"

#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <exception>
#include <optional>

namespace platform {
class SqlConnection;
class SqlQuery;
} // namespace platform

// ---- Reading ----

// Opens query on the attendance rows of the business day that begins on date (every
// column, by employee number). Throws DbError.
void OpenDayAttendance(platform::SqlQuery &query, const QTime &dayStart, const QDate &date);

// The employee's row as the clock needs it; nothing when there is no such employee.
// Throws DbError.
std::optional<TEmployeeDetails> LoadClockEmployee(platform::SqlConnection *connection,
                                                  const QString &empNum);
// Opens query on the active employees without an open clock-in in the business day of now
// (empnum, doesdeliveries, lastname, firstname, hourlyrate, kmrate, by number). Throws
// DbError.
void OpenEmployeesToClockIn(platform::SqlQuery &query, const QTime &dayStart, const QDateTime &now);
// The clock details of the query's current row (EMPNUM, LASTNAME, FIRSTNAME, HOURLYRATE,
// KMRATE, DOESDELIVERIES).
TEmployeeDetails ClockEmployeeOf(const platform::SqlQuery &query);

// 1 the latest row of the business day is open, 2 it is clocked out, 3 no row. Throws
// DbError.
int GetClockState(platform::SqlConnection *connection, const QString &empNum, const QTime &dayStart,
                  const QDateTime &now);

// ---- Clock in ----

struct TClockIn
{
    QString Requested; // the number the clock-in was asked for, as its failure names it
    TEmployeeDetails Employee;
    QDateTime When;
    double OdoStart = 0; // a driver's reading
    platform::Currency Float; // a driver's float
    int TillShift = 0; // > 0: a driver's float is paid out of this till shift
    QDate PaidOn; // the float's CASHUP date: the present day, whatever clock-in time is chosen
};

// Writes the Attend row, and for a driver paid from a till its CASHUP row (naming the new
// row), in one transaction. Nothing on success; otherwise "Could not create a new entry
// for employee number: ..." and nothing written.
TOutcome ClockInEmployee(platform::SqlConnection *connection, const TClockIn &clockIn);

// ---- Clock out ----

// The attendance row a clock-out closes.
struct TClockShift
{
    int InvoiceLink = 0;
    QDateTime In;
    bool ClockedOut = false; // closed already: a clock-out closes it again
};

struct TClockShiftFound
{
    std::optional<TClockShift> Shift; // when found
    TOutcome Failure; // when not: "Employee ... has not clocked in today", or a failure
};

// invoiceLink > 0 names the row; otherwise the employee's latest row of the business day.
TClockShiftFound FindShiftToClockOut(platform::SqlConnection *connection, const QString &empNum,
                                     int invoiceLink, const QTime &dayStart, const QDateTime &now);

// Refuses a clock-out before the clock-in (negative hours would be paid as negative wages).
TOutcome CheckClockOutTime(const TClockShift &shift, const QDateTime &out);

// "Could not clock out employee <empNum>", for a failure anywhere in the clock-out.
TFailure ClockOutFailure(const QString &empNum, const std::exception &e);

struct TClockResult
{
    bool Done = false; // the row was written
    TFailures Failures; // to show, in order (a row written may still report its totals)
};

// Closes the shift at out with the odometer reading, then completes its totals (hours,
// wages, kms) with "job_UpdateSingleAttendTotals". A clock-out written stands when the
// totals fail. Failures name empNum.
TClockResult ClockOutEmployee(platform::SqlConnection *connection, const QString &empNum,
                              const TClockShift &shift, const QDateTime &out, double odoEnd);

// ---- Changing a clock-in ----

// An attendance row as the maintenance window lists it, with the new clock-in values.
struct TClockInChange
{
    int InvoiceLink = 0;
    QDateTime In; // the new clock-in
    double OdoStart = 0;
    platform::Currency Float;
    bool ClockedOut = false;
    // Of a clocked-out row, to compute its totals again:
    QDateTime Out;
    double OdoEnd = 0;
    platform::Currency HourlyRate;
    platform::Currency KmRate;
};

// Refuses a clock-in after the row's clock-out.
TOutcome CheckClockInTime(const TClockInChange &change);
// Writes the new clock-in (and of a clocked-out row its hours, wages and kms), unless
// CheckClockInTime refuses it. Nothing when written.
TOutcome ChangeClockIn(platform::SqlConnection *connection, const TClockInChange &change);

// ---- Helpers ----

// An active till shift that can pay a driver's float.
struct TTillShift
{
    int ShiftNum = 0;
    QDateTime Date;
    QString TillID;
    bool operator==(const TTillShift &) const = default;
};
// The active till shifts (TILLPOST, TILLISACTIVE), by shift number. Throws DbError.
QList<TTillShift> ActiveTillShifts(platform::SqlConnection *connection);

// Whether the employee's latest open, not cashed-up attendance row (any day) is the driver
// link of an open table (CLOSEDTABLE 0, TRANSTYPE 4). Not open for an empty empNum; a
// failure counts as no open tables and is handed back.
struct TOpenTables
{
    bool Open = false;
    TOutcome Failure;
};
TOpenTables EmployeeHasOpenTables(platform::SqlConnection *connection, const QString &empNum);

// Writes the CASHUP row of a float paid out of a till shift to a driver: CLASS FloatIssue,
// the negated amount, NUMBER link (the attendance row the float belongs to). Throws
// DbError; the caller reports and decides (it runs inside the clock-in's transaction).
void WriteFloatIssue(platform::SqlConnection *connection, int tillShift, int link,
                     const QString &empNum, platform::Currency amount, const QDate &today);

// WriteFloatIssue with its failure handed back ("Could not save the float details into
// the till. ..."); nothing when written.
TOutcome PayFloatFromTill(platform::SqlConnection *connection, int tillShift, int link,
                          const QString &empNum, platform::Currency amount, const QDate &today);

// Time wages for a shift of workedSeconds at rate an hour: every whole hour and minute of
// the shift, days included, rounded to four decimals. A negative duration gives negative
// wages.
platform::Currency GetHourlyWages(platform::Currency rate, qint64 workedSeconds);
// kms x kmRate, rounded to four decimals.
platform::Currency GetTravelWages(platform::Currency kmRate, double kms);
