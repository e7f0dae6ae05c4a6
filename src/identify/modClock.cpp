/*
 * Runs the attendance statements behind clocking employees in and out. It reads a business day's
 * rows and the employees still free to clock in, inserts a clock-in with an optional float paid
 * from a till, closes a shift and completes its totals, and rewrites a changed clock-in. Every
 * day-bound statement goes through BindBusinessDay, which turns dayStart and a moment into :Start
 * and :End text through the query's connection. The readers and WriteFloatIssue let exceptions
 * escape; the write functions catch them and hand back TFailure values. A clock-out runs
 * FindShiftToClockOut, then CheckClockOutTime, then ClockOutEmployee, and the shift's InvoiceLink
 * is carried from one to the next.
 */
#include "modClock.h"

#include "framework/clsEZXException.h"
#include "framework/clsGenericDB.h"
#include "staff/modStaff.h"

#include "platform/SqlConnection.h"
#include "platform/SqlQuery.h"

#include <cmath>

namespace {

// Binds :Start and :End to the business day that holds moment.
void BindBusinessDay(platform::SqlQuery &query, const QTime &dayStart, const QDateTime &moment)
{
    // The bounds are formatted by the connection the query is attached to, so the query must
    // already have one before it is bound.
    platform::SqlConnection *connection = query.Connection();
    query.SetParam(QStringLiteral("Start"),
                   connection->DateText(BusinessDayStart(dayStart, moment)));
    query.SetParam(QStringLiteral("End"), connection->DateText(BusinessDayEnd(dayStart, moment)));
}

} // namespace

void OpenDayAttendance(platform::SqlQuery &query, const QTime &dayStart, const QDate &date)
{
    query.Close();
    query.ClearParams();
    query.SetSQL(QStringList {QStringLiteral("SELECT *"), QStringLiteral("FROM attend"),
                              QStringLiteral("WHERE (indatetime >= :Start"),
                              QStringLiteral("AND indatetime <= :End)"),
                              QStringLiteral("ORDER by empnum ASC")});
    // The moment passed is date at dayStart itself, so the day chosen is the one that begins on
    // date. The bounds here use >= and <=, while the other day-bound statements in this file use
    // strict > and <.
    BindBusinessDay(query, dayStart, QDateTime(date, dayStart));
    query.Open();
}

std::optional<TEmployeeDetails> LoadClockEmployee(platform::SqlConnection *connection,
                                                  const QString &empNum)
{
    platform::SqlQuery query(connection);
    query.SetSQL(QStringLiteral("SELECT * FROM employee WHERE empnum = :EmpNum"));
    query.SetParam(QStringLiteral("EmpNum"), empNum);
    query.Open();
    // No such employee gives nullopt, so a caller can tell an unknown number apart from a database
    // failure, which throws instead.
    if (query.IsEmpty())
        return std::nullopt;
    // After Open the query stands on its one matching row, which ClockEmployeeOf reads.
    return ClockEmployeeOf(query);
}

void OpenEmployeesToClockIn(platform::SqlQuery &query, const QTime &dayStart, const QDateTime &now)
{
    query.Close();
    query.ClearParams();
    // The inner join on empcat leaves out any employee whose category has no empcat row. NOT
    // EXISTS drops only employees with an open (ClockedOut = 0) row inside the day, so someone who
    // clocked out earlier in the day is listed again.
    query.SetSQL(QStringList {
        QStringLiteral("SELECT empnum, doesdeliveries, lastname, firstname, hourlyrate, kmrate"),
        QStringLiteral("FROM employee JOIN empcat"),
        QStringLiteral("ON employee.category = empcat.category"),
        QStringLiteral("WHERE Active <> 0"),
        QStringLiteral("AND NOT EXISTS (SELECT NULL FROM Attend WHERE EmpNum = "
                       "Employee.EmpNum AND ClockedOut = 0 AND (InDateTime > :Start AND "
                       "InDateTime < :End))"),
        QStringLiteral("ORDER by empnum ASC")});
    BindBusinessDay(query, dayStart, now);
    query.Open();
}

TEmployeeDetails ClockEmployeeOf(const platform::SqlQuery &query)
{
    TEmployeeDetails details;
    // Columns are looked up by name, so both the SELECT * in LoadClockEmployee and the column list
    // in OpenEmployeesToClockIn must supply all six. Name is built as "LASTNAME, FIRSTNAME".
    details.EmpNum = query.FieldByName("EMPNUM").AsString();
    details.Name = query.FieldByName("LASTNAME").AsString() + QStringLiteral(", ")
        + query.FieldByName("FIRSTNAME").AsString();
    details.HourlyRate = query.FieldByName("HOURLYRATE").AsCurrency();
    details.KmRate = query.FieldByName("KMRATE").AsCurrency();
    details.DoesDeliveries = query.FieldByName("DOESDELIVERIES").AsBoolean();
    return details;
}

int GetClockState(platform::SqlConnection *connection, const QString &empNum, const QTime &dayStart,
                  const QDateTime &now)
{
    platform::SqlQuery query(connection);
    // Ordering by InvoiceLink lets Last() reach the day's row with the highest link.
    query.SetSQL(QStringLiteral("SELECT ClockedOut FROM Attend WHERE EmpNum = :EmpNum AND "
                                "(InDateTime > :Start AND InDateTime < :End) ORDER BY "
                                "InvoiceLink"));
    query.SetParam(QStringLiteral("EmpNum"), empNum);
    BindBusinessDay(query, dayStart, now);
    query.Open();
    // With no row in the day the state is 3.
    if (query.IsEmpty())
        return 3;
    query.Last();
    // Example: the day holds link 40 (clocked out) and link 41 (open). Last() stops on 41, so the
    // result is 1.
    return query.FieldByName("ClockedOut").AsBoolean() ? 2 : 1;
}

TOutcome ClockInEmployee(platform::SqlConnection *connection, const TClockIn &clockIn)
{
    const TEmployeeDetails &employee = clockIn.Employee;
    try {
        // The attendance row and the float's CASHUP row stand or fall together, and the
        // CASHUP row names the attendance row it pays.
        platform::Transaction transaction(*connection);
        platform::SqlCommand insert(connection);
        insert.SetCommandText(QStringList {
            QStringLiteral("INSERT INTO attend"),
            QStringLiteral("(empnum, indatetime, hourlyrate, kmrate, odostart, float)"),
            QStringLiteral("VALUES(:EmpNum, :InDateTime, :HourlyRate, :KmRate, :OdoStart, "
                           ":Float) SELECT :IDField = @@Identity")});
        insert.SetParam(QStringLiteral("EmpNum"), employee.EmpNum);
        insert.SetParam(QStringLiteral("InDateTime"), connection->DateText(clockIn.When));
        insert.SetCurrencyParam(QStringLiteral("HourlyRate"), employee.HourlyRate);
        insert.SetCurrencyParam(QStringLiteral("KmRate"), employee.KmRate);
        // The qint64 cast drops the fraction of the reading: 12345.8 is stored as 12345.
        insert.SetParam(QStringLiteral("OdoStart"), qint64(clockIn.OdoStart));
        insert.SetCurrencyParam(QStringLiteral("Float"), clockIn.Float);
        insert.SetOutput(QStringLiteral("IDField"));
        insert.Execute();
        // The new Attend row's InvoiceLink, which the CASHUP row records as its NUMBER.
        const int link = insert.ParamValue(QStringLiteral("IDField")).toInt();
        // A CASHUP row is written only for a delivery employee with a till shift above 0. Any
        // other clock-in still stores Float on the Attend row but writes nothing to CASHUP.
        if (employee.DoesDeliveries && clockIn.TillShift > 0)
            WriteFloatIssue(connection, clockIn.TillShift, link, employee.EmpNum, clockIn.Float,
                            clockIn.PaidOn);
        // Commit is reached only after both inserts have run. A throw from either one skips it and
        // lands in the catch.
        transaction.Commit();
    } catch (const std::exception &e) {
        // The message names Requested, the number the clock-in was asked for, rather than
        // employee.EmpNum. The '\r' separates it from the exception text.
        return TFailure::Raised(QStringLiteral("Could not create a new entry for employee number: ")
                                    + clockIn.Requested + QLatin1Char('\r'),
                                ExceptionMessage(e), QStringLiteral("TfrmEmpClock.ClockInEmployee"),
                                TRaisedIn::Exception);
    }
    return std::nullopt;
}

TFailure ClockOutFailure(const QString &empNum, const std::exception &e)
{
    return TFailure::Raised(
        QStringLiteral("Could not clock out employee ") + empNum + QLatin1Char('\r'),
        ExceptionMessage(e), QStringLiteral("TfrmEmpClock.ClockOutEmployee"), TRaisedIn::Exception);
}

TClockShiftFound FindShiftToClockOut(platform::SqlConnection *connection, const QString &empNum,
                                     int invoiceLink, const QTime &dayStart, const QDateTime &now)
{
    TClockShiftFound found;
    try {
        platform::SqlQuery row(connection);
        // On the link path the statement uses neither empNum nor the day; empNum only appears in
        // messages.
        if (invoiceLink > 0) {
            row.SetSQL(QStringLiteral("SELECT InvoiceLink, InDateTime, ClockedOut FROM Attend "
                                      "WHERE InvoiceLink = :Link"));
            row.SetParam(QStringLiteral("Link"), invoiceLink);
        } else {
            row.SetSQL(QStringLiteral("SELECT InvoiceLink, InDateTime, ClockedOut FROM Attend "
                                      "WHERE EmpNum = :EmpNum AND (InDateTime > :Start AND "
                                      "InDateTime < :End) ORDER BY InvoiceLink"));
            row.SetParam(QStringLiteral("EmpNum"), empNum);
            BindBusinessDay(row, dayStart, now);
        }
        row.Open();
        // Both paths give the same "has not clocked in today" message when nothing matches,
        // including an unknown link.
        if (row.IsEmpty()) {
            found.Failure = TFailure::Info(QStringLiteral("Employee ") + empNum
                                           + QStringLiteral(" has not clocked in today"));
            return found;
        }
        // On the link path the single row stays current. On the day path this picks the row with
        // the highest InvoiceLink.
        row.Last();
        TClockShift shift;
        shift.InvoiceLink = row.FieldByName("InvoiceLink").AsInteger();
        shift.In = row.FieldByName("InDateTime").AsDateTime();
        // A row that is already clocked out is still returned; ClockOutEmployee overwrites its out
        // time.
        shift.ClockedOut = row.FieldByName("ClockedOut").AsBoolean();
        found.Shift = shift;
    } catch (const std::exception &e) {
        found.Failure = ClockOutFailure(empNum, e);
    }
    return found;
}

TOutcome CheckClockOutTime(const TClockShift &shift, const QDateTime &out)
{
    // An out time equal to the in time is accepted as a zero-length shift. Example: in at 17:00,
    // out at 16:59 is refused.
    if (out >= shift.In)
        return std::nullopt;
    return TFailure::Info(QStringLiteral("The clock out time is before the clock in time (")
                          + shift.In.toString(QStringLiteral("dd MMM yyyy hh:mm"))
                          + QStringLiteral(").\rEnter a later time."));
}

TClockResult ClockOutEmployee(platform::SqlConnection *connection, const QString &empNum,
                              const TClockShift &shift, const QDateTime &out, double odoEnd)
{
    TClockResult result;
    try {
        // This update runs outside any transaction and stands on its own before the totals
        // procedure runs.
        platform::SqlCommand update(connection);
        update.SetCommandText(QStringLiteral("UPDATE Attend SET OutDateTime = :Out, OdoEnd = "
                                             ":OdoEnd, ClockedOut = 1 WHERE InvoiceLink = :Link"));
        update.SetParam(QStringLiteral("Out"), connection->DateText(out));
        // The reading is truncated like OdoStart: 20500.9 is stored as 20500.
        update.SetParam(QStringLiteral("OdoEnd"), qint64(odoEnd));
        update.SetParam(QStringLiteral("Link"), shift.InvoiceLink);
        update.Execute();
    } catch (const std::exception &e) {
        // Returning here leaves Done false and skips the totals procedure, so a failed update
        // never triggers totals.
        result.Failures << ClockOutFailure(empNum, e);
        return result;
    }
    result.Done = true;
    // The totals are the procedure's; when it fails the clock-out stands and the failure is
    // told as the procedure call tells it.
    TGenericDB totals(connection);
    // The procedure gets only the InvoiceLink, so it must run after the update that wrote
    // OutDateTime and OdoEnd.
    if (TOutcome failed
        = totals.RunStoredProc(QStringLiteral("job_UpdateSingleAttendTotals"), {shift.InvoiceLink}))
        result.Failures << *failed;
    return result;
}

TOutcome CheckClockInTime(const TClockInChange &change)
{
    // The change is refused only when the row is clocked out, has a valid Out, and that Out is
    // earlier than the new In. An open row, or a missing Out, always passes.
    if (!change.ClockedOut || !change.Out.isValid() || change.Out >= change.In)
        return std::nullopt;
    return TFailure::Info(QStringLiteral("The clock in time is after the clock out time (")
                          + change.Out.toString(QStringLiteral("dd MMM yyyy hh:mm"))
                          + QStringLiteral(").\rEnter an earlier time."));
}

TOutcome ChangeClockIn(platform::SqlConnection *connection, const TClockInChange &change)
{
    if (TOutcome refused = CheckClockInTime(change))
        return refused;
    try {
        platform::SqlCommand update(connection);
        // A clocked-out row's hours, time wages, kms and travel wages are recomputed here, because
        // moving the clock-in changes the duration.
        if (change.ClockedOut) {
            // Example: In 09:00, Out 17:30 gives 30600 seconds, so HrsWorked is ZeroDate plus 8:30
            // and TimeWages is 8.5 times HourlyRate.
            const qint64 seconds = change.In.secsTo(change.Out);
            const double kms = change.OdoEnd - change.OdoStart;
            update.SetCommandText(QStringLiteral(
                "UPDATE Attend SET InDateTime = :In, [Float] = :Float, OdoStart = :OdoStart, "
                "HrsWorked = :HrsWorked, TimeWages = :TimeWages, KmsTravlld = :Kms, "
                "TravlWages = :TravlWages WHERE InvoiceLink = :Link"));
            // The duration is stored as a date-time: ZeroDate shifted forward by the worked
            // seconds.
            update.SetParam(QStringLiteral("HrsWorked"),
                            connection->DateText(ZeroDate().addSecs(seconds)));
            update.SetCurrencyParam(QStringLiteral("TimeWages"),
                                    GetHourlyWages(change.HourlyRate, seconds));
            update.SetParam(QStringLiteral("Kms"), kms);
            update.SetCurrencyParam(QStringLiteral("TravlWages"),
                                    GetTravelWages(change.KmRate, kms));
        } else {
            // An open row has no totals yet, so only the in time, float and start reading change.
            update.SetCommandText(QStringLiteral("UPDATE Attend SET InDateTime = :In, [Float] = "
                                                 ":Float, OdoStart = :OdoStart WHERE "
                                                 "InvoiceLink = :Link"));
        }
        // Parameters shared by both statements are bound after the text is chosen, because each
        // text names them.
        update.SetParam(QStringLiteral("In"), connection->DateText(change.In));
        update.SetCurrencyParam(QStringLiteral("Float"), change.Float);
        update.SetParam(QStringLiteral("OdoStart"), qint64(change.OdoStart));
        update.SetParam(QStringLiteral("Link"), change.InvoiceLink);
        update.Execute();
    } catch (const std::exception &e) {
        return TFailure::Raised(QStringLiteral("Could not change the clock in time\r"),
                                ExceptionMessage(e), QStringLiteral("TfrmEmpClock.ChangeClockIn"),
                                TRaisedIn::Exception);
    }
    return std::nullopt;
}

TOpenTables EmployeeHasOpenTables(platform::SqlConnection *connection, const QString &empNum)
{
    // An empty number returns not open and no failure, without running a query.
    if (empNum.isEmpty())
        return {};
    try {
        platform::SqlQuery query(connection);
        // No day bound: TOP 1 with INDATETIME DESC takes the latest open, not-cashed-up row of any
        // day.
        query.SetSQL(QStringList {QStringLiteral("SELECT TOP 1 * FROM ATTEND"),
                                  QStringLiteral("WHERE EMPNUM = :EmpNum"),
                                  QStringLiteral("AND CLOCKEDOUT=0 AND CASHEDUP=0"),
                                  QStringLiteral("ORDER BY [INDATETIME] DESC")});
        query.SetParam(QStringLiteral("EmpNum"), empNum);
        query.Open();
        if (query.IsEmpty())
            return {};
        const int link = query.FieldByName("InvoiceLink").AsInteger();
        // Close and ClearParams come before reuse so the EmpNum binding does not carry over into
        // the invoice statement.
        query.Close();
        query.ClearParams();
        query.SetSQL(QStringList {QStringLiteral("SELECT INVOICENUM FROM INVOICES"),
                                  QStringLiteral("WHERE DRIVERLINK = :Link"),
                                  QStringLiteral("AND INVOICES.CLOSEDTABLE = 0 AND "
                                                 "INVOICES.TRANSTYPE = 4")});
        query.SetParam(QStringLiteral("Link"), link);
        query.Open();
        // Open is true when at least one invoice names this link as its driver link.
        return {!query.IsEmpty(), std::nullopt};
    } catch (const std::exception &e) {
        // On a failure the answer is not open, and the failure comes back at note level.
        return {false,
                TFailure::Raised(
                    QStringLiteral("Could not determine if the employee has open tables. "),
                    ExceptionMessage(e), QStringLiteral("[modTables] EmployeeHasOpenTables"),
                    TRaisedIn::Note)};
    }
}

void WriteFloatIssue(platform::SqlConnection *connection, int tillShift, int link,
                     const QString &empNum, platform::Currency amount, const QDate &today)
{
    platform::SqlCommand insert(connection);
    insert.SetCommandText(QStringList {
        QStringLiteral("INSERT INTO CASHUP"),
        QStringLiteral("(SHIFTNUM, [DATE], CLASS, NUMBER, [NAME], AMOUNT)"),
        QStringLiteral("VALUES(:ShiftNum, :Date, 'FloatIssue', :Number, :Name, :Amount)")});
    insert.SetParam(QStringLiteral("ShiftNum"), tillShift);
    // The date goes in as yyyy-MM-dd text, taken from the caller rather than from the clock-in
    // time.
    insert.SetParam(QStringLiteral("Date"), today.toString(QStringLiteral("yyyy-MM-dd")));
    insert.SetParam(QStringLiteral("Number"), link);
    insert.SetParam(QStringLiteral("Name"), QStringLiteral("Paid out to ") + empNum);
    // The amount is negated through its raw value: a float of 50.00 is stored as -50.00.
    insert.SetCurrencyParam(QStringLiteral("Amount"), platform::Currency::FromRaw(-amount.Raw()));
    insert.Execute();
}

TOutcome PayFloatFromTill(platform::SqlConnection *connection, int tillShift, int link,
                          const QString &empNum, platform::Currency amount, const QDate &today)
{
    try {
        // Any throw from WriteFloatIssue becomes a returned failure instead of escaping.
        WriteFloatIssue(connection, tillShift, link, empNum, amount, today);
        return std::nullopt;
    } catch (const std::exception &e) {
        return TFailure::Raised(QStringLiteral("Could not save the float details into the till. "),
                                ExceptionMessage(e), QStringLiteral("[modTillID] PayFloatFromTill"),
                                TRaisedIn::Note);
    }
}

QList<TTillShift> ActiveTillShifts(platform::SqlConnection *connection)
{
    platform::SqlQuery query(connection);
    query.SetSQL(QStringList {QStringLiteral("SELECT * FROM TILLPOST"),
                              QStringLiteral("WHERE TILLISACTIVE<>0"),
                              QStringLiteral("ORDER BY SHIFTNUM ASC")});
    query.Open();
    QList<TTillShift> shifts;
    // Rows are walked with Eof/Next in SHIFTNUM order. An empty result gives an empty list.
    for (; !query.Eof(); query.Next()) {
        shifts << TTillShift {query.FieldByName("SHIFTNUM").AsInteger(),
                              query.FieldByName("DATE").AsDateTime(),
                              query.FieldByName("TILLID").AsString()};
    }
    return shifts;
}

platform::Currency GetHourlyWages(platform::Currency rate, qint64 workedSeconds)
{
    // The sign is split off so the hour and minute split works on the magnitude, and the result is
    // negated afterwards. -5459 seconds pays the negative of 5459 seconds.
    const bool negative = workedSeconds < 0;
    const qint64 seconds = negative ? -workedSeconds : workedSeconds;
    const qint64 hours = seconds / 3600; // whole days count: a 26-hour shift is 26 hours
    const qint64 minutes = (seconds % 3600) / 60; // seconds are not paid
    // Example: 5459 seconds at 12.00 gives 1 hour, then 1859 seconds gives 30 minutes, so 1.5 ×
    // 12.00 = 18.00. The leftover 59 seconds are not paid.
    const double wages = (double(hours) + double(minutes) / 60.0) * rate.ToDouble();
    const platform::Currency result = platform::Currency::FromDouble(wages);
    return negative ? platform::Currency::FromRaw(-result.Raw()) : result;
}

platform::Currency GetTravelWages(platform::Currency kmRate, double kms)
{
    // Example: 29.6 km at 0.50 per km gives 14.80.
    return platform::Currency::FromDouble(kms * kmRate.ToDouble());
}
