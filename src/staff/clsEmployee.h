#pragma once

// Employees (rows of Employee with their category's description) and the access codes
// their category is granted (rows of Permiss).
//
// Every value that comes from a user or a row (an employee number, a password, a
// category) is bound as a parameter, never written into the statement text; a column name
// given to LoadByField must be a plain column name and is checked. Database errors
// (platform::DbError) are not caught here: the caller reports them. A missing connection
// throws EZXException. Main thread only.

#include "framework/clsCollectionDB.h"

#include "platform/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class TEmployee : public TCollectionDBItem
{
public:
    explicit TEmployee(TRootCollection *collection = nullptr);

    QString ClassName() const override { return QStringLiteral("TEmployee"); }

    // Inherited Clear, then every field empty, zero or false. AccessCodes stays.
    void Clear() override;
    // Flags, every field (FingerPrint, Descriptn) and the access codes of a TEmployee.
    void CopyFrom(const TRootCollectionItem &source) override;
    // Reads the employee columns of the current row; Descriptn only when the row has it,
    // FingerPrint decoded when its column is not empty. Leaves Modified false.
    bool Populate(platform::SqlQuery *dataSet) override;
    // Deletes the row of EmpNum; returns the rows affected.
    int Delete() override;
    // When Modified or NewRecord: writes every column of the row (an UPDATE by EmpNum, or
    // an INSERT under the next free employee number when EmpNum is empty, which EmpNum
    // then holds). Returns the rows affected; 0 and nothing sent otherwise.
    int Update() override;

    // Empties the item and loads the employee (with the category's description). False
    // when there is no such employee. The item's query is left open on the row.
    virtual bool LoadByEmpNum(const QString &empNum);
    // The same, by another column: "Password", "InvoicePassword", "Employee.EmpNum".
    // Throws EZXException for a fieldName that is not a column name.
    virtual bool LoadByField(const QString &fieldName, const QString &value);

    // Writes only the normal (or, with invoice, the invoice) password and the date it was
    // changed, by EmpNum, so that the figures other programs of the suite keep in the same
    // row are never overwritten from this item's older copy. Returns the rows affected;
    // the flags are left as they are.
    int UpdatePassword(bool invoice);

    // Refills AccessCodes from the category's Permiss rows, in code order. Throws
    // EZXException without a connection or without a Category.
    void RefreshAccessCodes();
    // True when the category grants code (letter case ignored); fills AccessCodes first
    // when it is empty.
    bool HasAccessCode(const QString &code);
    // True when no employee (this one included) has password as the normal password (or,
    // with invoice, as the invoice password). The loaded data is not touched.
    bool PasswordIsFree(const QString &password, bool invoice);

    const QString &Password() const { return m_password; }
    void SetPassword(const QString &value);
    const QString &InvoicePassword() const { return m_invoicePassword; }
    void SetInvoicePassword(const QString &value);
    const QDateTime &DatePasswordChanged() const { return m_datePasswordChanged; }
    void SetDatePasswordChanged(const QDateTime &value);
    const QDateTime &DateInvoicePasswordChanged() const { return m_dateInvoicePasswordChanged; }
    void SetDateInvoicePasswordChanged(const QDateTime &value);

    // The row's values. Dates are local times; an invalid one is the suite's zero date
    // (1899-12-30), which stands for "none". Money is platform::Currency.
    QString EmpNum; // key; empty: not stored yet
    QString Category;
    QString Descriptn; // EmpCat.Descriptn; read only, never saved
    bool Active = false;
    QString FirstName;
    QString LastName; // column Lastname
    QString Flat;
    QString Street;
    QString Suburb;
    QString PostCode;
    QString Telephone;
    QString Telephone2;
    QDateTime Date;
    QDateTime DiscDate;
    QDateTime LastWorked;
    bool DoesDeliveries = false;
    bool Waiter = false;
    platform::Currency HourlyRate;
    platform::Currency KmRate;
    platform::Currency PayRatePerDelivery;
    double KmsPrDeliv = 0;
    double PctDisc = 0;
    double MaxDiscPct = 0;
    double ShToDate = 0;
    platform::Currency PctMax;
    platform::Currency RandDisc;
    platform::Currency ShiftDisc;
    platform::Currency MonthlyMaxSpend;
    platform::Currency MaxDiscValue;
    platform::Currency YtdTips;
    platform::Currency MtdTips; // float columns, held as money
    platform::Currency MaxDiscValueAny;
    platform::Currency MaxDiscPctAny;
    double MtdDelAmt = 0;
    double MtdKms = 0;
    double MtdNumDel = 0;
    double MtdHrs = 0;
    double MtdTimeW = 0;
    double MtdTravelW = 0;
    double YtdDelAmt = 0;
    double YtdKms = 0;
    double YtdNumDel = 0;
    double YtdHrs = 0;
    double YtdTimeW = 0;
    double YtdTravelW = 0;
    int GYColour = 0; // a TColor
    // The template as the scanner gives it: one character per byte (see modStaff.h).
    QString FingerPrint;

    // The category's access codes, filled on demand; Clear does not empty it.
    QStringList AccessCodes;

protected:
    // Throws EZXException(className + ".AdoConnection property not set" [+ raisedIn line]).
    void RequireConnection(const QString &className, const QString &raisedIn = QString()) const;
    // The SQL of a load by one column: the employee joined to its category, the value
    // bound as :Value.
    static QStringList EmployeeSQL(const QString &condition);

private:
    void ResetFields();

    QString m_password;
    QString m_invoicePassword;
    QDateTime m_datePasswordChanged;
    QDateTime m_dateInvoicePasswordChanged;
};

class TEmployees : public TCollectionDB
{
public:
    explicit TEmployees(TItemClass itemClass = &CreateItemOf<TEmployee>);

    TEmployee *Items(int index) const
    {
        return static_cast<TEmployee *>(TCollectionDB::Items(index));
    }
    TEmployee *Add() override { return static_cast<TEmployee *>(TCollectionDB::Add()); }
};

// What the clock window keeps of the employee it works on.
struct TEmployeeDetails
{
    QString Name; // last name, ", ", first name
    QString EmpNum;
    platform::Currency HourlyRate;
    platform::Currency KmRate;
    bool DoesDeliveries = false;
};

// A column name given by code ("Password", "Employee.EmpNum"): letters, digits and
// underscores, at most one dot between two such names. Throws EZXException otherwise, so
// that no text from outside can ever reach a statement as SQL.
QString CheckedColumnName(const QString &fieldName, const QString &raisedIn);

// The suite's zero date (1899-12-30 00:00), written for a date that is not set.
QDateTime ZeroDate();
