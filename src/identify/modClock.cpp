#include "modClock.h"

#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"

#include "platform/SqlConnection.h"
#include "platform/SqlQuery.h"

#include <cmath>

bool EmployeeHasOpenTables(platform::SqlConnection *connection, const QString &empNum)
{
    if (empNum.isEmpty())
        return false;
    try {
        platform::SqlQuery query(connection);
        query.SetSQL(QStringList {QStringLiteral("SELECT TOP 1 * FROM ATTEND"),
                                  QStringLiteral("WHERE EMPNUM = :EmpNum"),
                                  QStringLiteral("AND CLOCKEDOUT=0 AND CASHEDUP=0"),
                                  QStringLiteral("ORDER BY [INDATETIME] DESC")});
        query.SetParam(QStringLiteral("EmpNum"), empNum);
        query.Open();
        if (query.IsEmpty())
            return false;
        const int link = query.FieldByName("InvoiceLink").AsInteger();
        query.Close();
        query.ClearParams();
        query.SetSQL(QStringList {QStringLiteral("SELECT INVOICENUM FROM INVOICES"),
                                  QStringLiteral("WHERE DRIVERLINK = :Link"),
                                  QStringLiteral("AND INVOICES.CLOSEDTABLE = 0 AND "
                                                 "INVOICES.TRANSTYPE = 4")});
        query.SetParam(QStringLiteral("Link"), link);
        query.Open();
        return !query.IsEmpty();
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Could not determine if the employee has open tables. "),
                    ExceptionMessage(e), QStringLiteral("[modTables] EmployeeHasOpenTables"),
                    TRaisedIn::Note);
        return false;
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
    insert.SetParam(QStringLiteral("Date"), today.toString(QStringLiteral("yyyy-MM-dd")));
    insert.SetParam(QStringLiteral("Number"), link);
    insert.SetParam(QStringLiteral("Name"), QStringLiteral("Paid out to ") + empNum);
    insert.SetCurrencyParam(QStringLiteral("Amount"), platform::Currency::FromRaw(-amount.Raw()));
    insert.Execute();
}

bool PayFloatFromTill(platform::SqlConnection *connection, int tillShift, int link,
                      const QString &empNum, platform::Currency amount, const QDate &today)
{
    try {
        WriteFloatIssue(connection, tillShift, link, empNum, amount, today);
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Could not save the float details into the till. "),
                    ExceptionMessage(e), QStringLiteral("[modTillID] PayFloatFromTill"),
                    TRaisedIn::Note);
        return false;
    }
}

platform::Currency GetHourlyWages(platform::Currency rate, qint64 workedSeconds)
{
    const bool negative = workedSeconds < 0;
    const qint64 seconds = negative ? -workedSeconds : workedSeconds;
    const qint64 hours = seconds / 3600; // whole days count: a 26-hour shift is 26 hours
    const qint64 minutes = (seconds % 3600) / 60; // seconds are not paid
    const double wages = (double(hours) + double(minutes) / 60.0) * rate.ToDouble();
    const platform::Currency result = platform::Currency::FromDouble(wages);
    return negative ? platform::Currency::FromRaw(-result.Raw()) : result;
}

platform::Currency GetTravelWages(platform::Currency kmRate, double kms)
{
    return platform::Currency::FromDouble(kms * kmRate.ToDouble());
}
