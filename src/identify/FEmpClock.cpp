#include "FEmpClock.h"

#include "FOdometer.h"
#include "clsApp.h"
#include "modClock.h"

#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"
#include "staff/clsAttend.h"
#include "staff/modStaff.h"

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
