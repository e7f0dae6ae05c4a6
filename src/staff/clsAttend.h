#pragma once

// An employee with the latest attendance row (Attend) of the current business day: the
// record that "clocked in" means everywhere in the staff code. An employee without a
// clock-in in the business day reads as clocked out, with InvoiceLink 0.
//
// Values are bound as parameters (see clsEmployee.h). Database errors are not caught
// here. Main thread only.

#include "clsEmployee.h"

#include <QTime>

#include <functional>

class TAttend : public TEmployee
{
public:
    explicit TAttend(TRootCollection *collection = nullptr);

    QString ClassName() const override { return QStringLiteral("TAttend"); }

    // Inherited Clear, then no attendance: InvoiceLink 0, every attendance field zero or
    // false, HasAttendance false, and ClockedOut true.
    void Clear() override;
    // Inherited, then the attendance fields, DayStart and HasAttendance of a TAttend.
    void CopyFrom(const TRootCollectionItem &source) override;
    // The employee columns; then, only when the row has an InvoiceLink column, the
    // attendance columns (and HasAttendance). Otherwise the attendance fields keep their
    // values and HasAttendance is false.
    bool Populate(platform::SqlQuery *dataSet) override;
    // LoadAttendanceBy("Employee.EmpNum", empNum).
    bool LoadByEmpNum(const QString &empNum) override;

    // Empties the item, then loads the employee whose fieldName column equals value
    // together with the latest clock-in of the business day (by InDateTime); without one,
    // the employee alone (clocked out, InvoiceLink 0). False when fieldName is empty or no
    // employee matches. The query is closed afterwards.
    bool LoadAttendanceBy(const QString &fieldName, const QString &value);
    // Empties the item and loads the attendance row link (only within the business day
    // when inBusinessDay) with its employee: 1 when found, else 0. Throws EZXException
    // without a connection.
    virtual int LoadByInvoiceLink(int link, bool inBusinessDay);
    // LoadByEmpNum(EmpNum) again. Throws EZXException when EmpNum is empty.
    virtual bool Reload();

    // The statement of the attendance load: the employee, its category and its
    // attendance rows, filtered by condition (may be empty) and, when the window is
    // given, by InDateTime strictly between windowStart and windowEnd (the date texts
    // as the connection writes them, without quotes), latest first, one row.
    static QStringList AttendanceSQL(const QString &condition, const QString &windowStart,
                                     const QString &windowEnd);

    // The business day of the present moment. Tests set a clock; the default is the
    // computer's.
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime Now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

    int InvoiceLink = 0; // Attend.InvoiceLink; 0: no attendance row loaded
    QDateTime InDateTime;
    QDateTime OutDateTime;
    int OdoStart = 0;
    int OdoEnd = 0;
    double KmsTravlld = 0;
    double TotOrders = 0;
    double OrderCount = 0;
    double ExDriver = 0;
    QDateTime HrsWorked; // a duration, counted from the zero date 1899-12-30
    platform::Currency Float;
    platform::Currency DriverCash;
    platform::Currency TimeWages;
    platform::Currency TravlWages;
    platform::Currency Tips;
    platform::Currency PdAlready;
    platform::Currency TotalOwed;
    platform::Currency DeliveryWages;
    bool CashedUp = false;
    bool ClockedOut = true;
    bool OnDelivery = false;
    bool HasAttendance = false; // the last Populate found the attendance columns
    QTime DayStart = QTime(5, 0); // start of the business day; callers set "DAY START"

private:
    void ResetAttendance();
    // Runs the attendance statement with :Value bound (when bindValue) on the item's
    // query; the query is left open.
    platform::SqlQuery &OpenAttendance(const QString &condition, bool window, bool bindValue,
                                       const QString &value);

    std::function<QDateTime()> m_clock;
};
