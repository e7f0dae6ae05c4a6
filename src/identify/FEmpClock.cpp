#include "FEmpClock.h"

#include "FOdometer.h"
#include "clsApp.h"
#include "modClock.h"

#include "framework/clsEZXException.h"
#include "framework/clsGenericDB.h"
#include "framework/modMsgDlgs.h"
#include "staff/clsAttend.h"
#include "staff/modStaff.h"
#include "suite/clsVelaSettings.h"

#include "platform/SqlConnection.h"
#include "platform/SqlQuery.h"

TfrmEmpClock::TfrmEmpClock(platform::SqlConnection *connection, QWidget *parent)
    : QWidget(parent)
    , AdoConnection(connection)
{
    setWindowTitle(QStringLiteral("Employee Clock In / Out Maintenance"));
    ClockDialog = new TfrmClockInOut(this);
}

int TfrmEmpClock::GetClockState(const QString &empNum)
{
    const QTime dayStart = DayStartSetting();
    const QDateTime now = Now();
    platform::SqlQuery query(AdoConnection);
    query.SetSQL(QStringLiteral("SELECT ClockedOut FROM Attend WHERE EmpNum = :EmpNum AND "
                                "(InDateTime > :Start AND InDateTime < :End) ORDER BY "
                                "InvoiceLink"));
    query.SetParam(QStringLiteral("EmpNum"), empNum);
    query.SetParam(QStringLiteral("Start"),
                   AdoConnection->DateText(BusinessDayStart(dayStart, now)));
    query.SetParam(QStringLiteral("End"), AdoConnection->DateText(BusinessDayEnd(dayStart, now)));
    query.Open();
    if (query.IsEmpty())
        return 3;
    query.Last();
    return query.FieldByName("ClockedOut").AsBoolean() ? 2 : 1;
}

bool TfrmEmpClock::SelectEmployee(const QString &empNum, TEmployeeDetails &details,
                                  bool askPassword)
{
    if (empNum.isEmpty())
        return false; // the lookup list is not built yet
    platform::SqlQuery query(AdoConnection);
    query.SetSQL(QStringLiteral("SELECT * FROM employee WHERE empnum = :EmpNum"));
    query.SetParam(QStringLiteral("EmpNum"), empNum);
    query.Open();
    if (query.IsEmpty()) {
        ErrorDlg(QStringLiteral("The employee ") + empNum + QStringLiteral(" could not be found"));
        return false;
    }
    if (askPassword) {
        const QString identified = App
            ? App->PromptForEmployee(QStringLiteral("To Clock in/out by this employee"), false)
            : QString();
        if (identified.isEmpty())
            return false;
        if (identified.compare(query.FieldByName("EMPNUM").AsString(), Qt::CaseInsensitive) != 0) {
            InfoDlg(QStringLiteral("This password does not match the selected employee."));
            return false;
        }
    }
    details.EmpNum = query.FieldByName("EMPNUM").AsString();
    details.Name = query.FieldByName("LASTNAME").AsString() + QStringLiteral(", ")
        + query.FieldByName("FIRSTNAME").AsString();
    details.HourlyRate = query.FieldByName("HOURLYRATE").AsCurrency();
    details.KmRate = query.FieldByName("KMRATE").AsCurrency();
    details.DoesDeliveries = query.FieldByName("DOESDELIVERIES").AsBoolean();
    return true;
}

int TfrmEmpClock::ClockInEmployee(const QString &empNum, bool askPassword)
{
    if (Details.EmpNum.isEmpty() || Details.EmpNum.compare(empNum, Qt::CaseInsensitive) != 0) {
        if (!SelectEmployee(empNum, Details, askPassword))
            return 0;
    }
    if (GetClockState(Details.EmpNum) == 1)
        return 4;

    const QDateTime now = Now();
    if (ConfirmTime) {
        ClockDialog->ClockDateTime = now;
        ClockDialog->AllowDate = false;
        ClockDialog->AllowTime = false;
        if (ClockDialog->ShowModal() != platform::mrOk)
            return 0;
    } else {
        ClockDialog->ClockDateTime = now;
    }
    ConfirmTime = true;

    double reading = 0;
    platform::Currency floatAmount;
    int tillShift = 0;
    if (Details.DoesDeliveries) {
        TfrmOdometer odometer(this);
        odometer.SetShowBorder(true);
        odometer.EnableFloat(true);
        odometer.AdoConnection = AdoConnection;
        odometer.SetEmpNum(Details.EmpNum);
        if (odometer.ShowModal() != platform::mrOk)
            return 0;
        reading = odometer.Reading;
        floatAmount = odometer.Float;
        tillShift = odometer.Tillshift();
    }

    try {
        // The attendance row and the float's CASHUP row stand or fall together, and the
        // CASHUP row names the attendance row it pays.
        platform::Transaction transaction(*AdoConnection);
        platform::SqlCommand insert(AdoConnection);
        insert.SetCommandText(QStringList {
            QStringLiteral("INSERT INTO attend"),
            QStringLiteral("(empnum, indatetime, hourlyrate, kmrate, odostart, float)"),
            QStringLiteral("VALUES(:EmpNum, :InDateTime, :HourlyRate, :KmRate, :OdoStart, "
                           ":Float) SELECT :IDField = @@Identity")});
        insert.SetParam(QStringLiteral("EmpNum"), Details.EmpNum);
        insert.SetParam(QStringLiteral("InDateTime"),
                        AdoConnection->DateText(ClockDialog->ClockDateTime));
        insert.SetCurrencyParam(QStringLiteral("HourlyRate"), Details.HourlyRate);
        insert.SetCurrencyParam(QStringLiteral("KmRate"), Details.KmRate);
        insert.SetParam(QStringLiteral("OdoStart"), qint64(reading));
        insert.SetCurrencyParam(QStringLiteral("Float"), floatAmount);
        insert.SetOutput(QStringLiteral("IDField"));
        insert.Execute();
        const int link = insert.ParamValue(QStringLiteral("IDField")).toInt();
        if (Details.DoesDeliveries && tillShift > 0)
            WriteFloatIssue(AdoConnection, tillShift, link, Details.EmpNum, floatAmount,
                            now.date());
        transaction.Commit();
    } catch (const std::exception &e) {
        ErrorDlg(QStringLiteral("Could not create a new entry for employee number: ") + empNum
                 + QLatin1Char('\r') + QStringLiteral("Reason: ") + ExceptionMessage(e)
                 + QStringLiteral("\r\r")
                 + QStringLiteral("Exception Raised In: TfrmEmpClock.ClockInEmployee"));
        return 0;
    }
    return 1;
}

int TfrmEmpClock::ClockOutEmployee(const QString &empNum, int invoiceLink)
{
    try {
        platform::SqlQuery row(AdoConnection);
        if (invoiceLink > 0) {
            row.SetSQL(QStringLiteral("SELECT InvoiceLink, InDateTime, ClockedOut FROM Attend "
                                      "WHERE InvoiceLink = :Link"));
            row.SetParam(QStringLiteral("Link"), invoiceLink);
        } else {
            const QTime dayStart = DayStartSetting();
            const QDateTime now = Now();
            row.SetSQL(QStringLiteral("SELECT InvoiceLink, InDateTime, ClockedOut FROM Attend "
                                      "WHERE EmpNum = :EmpNum AND (InDateTime > :Start AND "
                                      "InDateTime < :End) ORDER BY InvoiceLink"));
            row.SetParam(QStringLiteral("EmpNum"), empNum);
            row.SetParam(QStringLiteral("Start"),
                         AdoConnection->DateText(BusinessDayStart(dayStart, now)));
            row.SetParam(QStringLiteral("End"),
                         AdoConnection->DateText(BusinessDayEnd(dayStart, now)));
        }
        row.Open();
        if (row.IsEmpty()) {
            InfoDlg(QStringLiteral("Employee ") + empNum
                    + QStringLiteral(" has not clocked in today"));
            return 0;
        }
        row.Last();
        const int link = row.FieldByName("InvoiceLink").AsInteger();
        const QDateTime in = row.FieldByName("InDateTime").AsDateTime();
        const bool clockedOut = row.FieldByName("ClockedOut").AsBoolean();

        ClockDialog->Prompt = clockedOut ? QStringLiteral("Re-Clock Out Employee")
                                         : QStringLiteral("Clock Out Employee");
        ClockDialog->ClockDateTime = Now();
        ClockDialog->AllowDate = true;
        if (ClockDialog->ShowModal() != platform::mrOk)
            return 0;
        const QDateTime out = ClockDialog->ClockDateTime;
        if (out < in) {
            // Negative hours would be paid as negative wages.
            InfoDlg(QStringLiteral("The clock out time is before the clock in time (")
                    + in.toString(QStringLiteral("dd MMM yyyy hh:mm"))
                    + QStringLiteral(").\rEnter a later time."));
            return 0;
        }

        TEmployeeDetails details;
        SelectEmployee(empNum, details, false);
        double reading = 0;
        if (details.DoesDeliveries) {
            TfrmOdometer odometer(this);
            odometer.SetShowBorder(true);
            odometer.AdoConnection = AdoConnection;
            odometer.SetEmpNum(empNum);
            odometer.EnableFloat(false);
            if (odometer.ShowModal() != platform::mrOk)
                return 0;
            reading = odometer.Reading;
        }

        platform::SqlCommand update(AdoConnection);
        update.SetCommandText(QStringLiteral("UPDATE Attend SET OutDateTime = :Out, OdoEnd = "
                                             ":OdoEnd, ClockedOut = 1 WHERE InvoiceLink = :Link"));
        update.SetParam(QStringLiteral("Out"), AdoConnection->DateText(out));
        update.SetParam(QStringLiteral("OdoEnd"), qint64(reading));
        update.SetParam(QStringLiteral("Link"), link);
        update.Execute();
        // A failed procedure is reported by ExecStoredProc; the clock-out stands.
        TGenericDB own(AdoConnection);
        TGenericDB &db = GenericDB && GenericDB->Connection() == AdoConnection ? *GenericDB : own;
        db.ExecStoredProc(QStringLiteral("job_UpdateSingleAttendTotals"), {link});
        return 1;
    } catch (const std::exception &e) {
        ErrorDlg(QStringLiteral("Could not clock out employee ") + empNum + QLatin1Char('\r')
                 + QStringLiteral("Reason: ") + ExceptionMessage(e) + QStringLiteral("\r\r")
                 + QStringLiteral("Exception Raised In: TfrmEmpClock.ClockOutEmployee"));
        return 0;
    }
}

int TfrmEmpClock::ClockInOrOut(const QString &empNum, bool askPassword)
{
    if (!SelectEmployee(empNum, Details, askPassword))
        return 0;
    if (GetClockState(Details.EmpNum) != 1)
        return ClockInEmployee(empNum, false);
    if (MsgDlg(QStringLiteral("This will clockout employee ") + empNum
                   + QStringLiteral(". Continue?"),
               platform::mtConfirmation, {platform::mbYes, platform::mbNo})
        != platform::mrYes)
        return 0;
    TSysDataItem *check = VelaSettings
        ? VelaSettings->Global().Setting(TVelaGlobalItem::WtrClockOutCheck)
        : nullptr;
    if (check && check->AsBoolean() && EmployeeHasOpenTables(AdoConnection, empNum)) {
        InfoDlg(QStringLiteral("This employee may not be clocked out as they still have tables "
                               "open."));
        return 0;
    }
    return ClockOutEmployee(empNum, 0) == 1 ? 2 : 0;
}

int TfrmEmpClock::ClockInOutByPassword()
{
    const QString empNum = App
        ? App->PromptForEmployee(QStringLiteral("To Clock in/out employee"), false)
        : QString();
    if (empNum.isEmpty())
        return 0;
    ConfirmTime = false;
    const int result = ClockInOrOut(empNum, false);
    QString text;
    if (result == 1)
        text = QStringLiteral("Employee ") + empNum + QStringLiteral(" clocked in");
    else if (result == 2)
        text = QStringLiteral("Employee ") + empNum + QStringLiteral(" clocked out");
    else if (result == 4)
        text = QStringLiteral("Employee ") + empNum + QStringLiteral(" is already clocked in");
    if (!text.isEmpty())
        MsgDlg(text, platform::mtInformation, {platform::mbOK}, QString(), 5);
    return result;
}
