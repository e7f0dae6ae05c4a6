/*
 * Reads, writes and deletes Employee rows through the item's shared query and command, with every
 * value bound as a parameter. Populate copies the current row into the fields. LoadByField checks
 * the column name with CheckedColumnName, builds the statement with EmployeeSQL, binds the value
 * and hands the row to Populate. Update and Delete only prepare the item's command, and the
 * TCollectionDBItem versions are then called with it. The setters go through Store, so Modified
 * turns true only on a real change, and access codes are read from Permiss on demand.
 */
#include "clsEmployee.h"

#include "modStaff.h"

#include "framework/clsEZXException.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Closes a query however the block is left.
struct QueryCloser
{
    platform::SqlQuery &query;
    // Runs on a normal return and when an exception leaves the block, so PasswordIsFree leaves the
    // item's query closed either way.
    ~QueryCloser() { query.Close(); }
};

// An invalid QDateTime (never set, or reset by ResetFields) is written as the zero date rather
// than as null; a valid value passes through unchanged.
QVariant DateParam(const QDateTime &value)
{
    return value.isValid() ? value : ZeroDate();
}

// Assigns, and sets Modified, only when the value differs. Setting a password to its current value
// therefore leaves Modified false, and Update then sends nothing for a stored record.
template<class T> void Store(T &field, const T &value, TRootCollectionItem &item)
{
    if (field == value)
        return;
    field = value;
    item.SetModified(true);
}

// EmpNum appears only in the WHERE clause, and Descriptn is not a column here. Every placeholder
// name is also bound in Update and used in kInsertSQL, so renaming a column means changing all
// three places.
const QString kUpdateSQL = QStringLiteral(
    "UPDATE Employee SET "
    "Active=:Active,Category=:Category,Date=:Date,DateInvoicePasswordChanged=:"
    "DateInvoicePasswordChanged,DatePasswordChanged=:DatePasswordChanged,DiscDate=:DiscDate,"
    "DoesDeliveries=:DoesDeliveries,Waiter=:Waiter,FirstName=:FirstName,Flat=:Flat,HourlyRate=:"
    "HourlyRate,InvoicePassword=:InvoicePassword,KmRate=:KmRate,KmsPrDeliv=:KmsPrDeliv,Lastname=:"
    "Lastname,LastWorked=:LastWorked,MtdDelAmt=:MtdDelAmt,MtdKms=:MtdKms,MtdNumDel=:MtdNumDel,"
    "MtdHrs=:MtdHrs,MtdTimeW=:MtdTimeW,MtdTips=:MtdTips,MtdTravelW=:MtdTravelW,Password=:Password,"
    "PayRatePerDelivery=:PayRatePerDelivery,PctDisc=:PctDisc,PctMax=:PctMax,PostCode=:PostCode,"
    "RandDisc=:RandDisc,ShiftDisc=:ShiftDisc,Street=:Street,Suburb=:Suburb,Telephone=:Telephone,"
    "Telephone2=:Telephone2,ShToDate=:ShToDate,YtdHrs=:YtdHrs,YtdKms=:YtdKms,YtdNumDel=:YtdNumDel,"
    "YtdDelAmt=:YtdDelAmt,YtdTimeW=:YtdTimeW,YtdTips=:YtdTips,YtdTravelW=:YtdTravelW, "
    "MonthlyMaxSpend=:MonthlyMaxSpend, MaxDiscPct=:MaxDiscPct, MaxDiscValue=:MaxDiscValue, "
    "MaxDiscValueAny=:MaxDiscValueAny, MaxDiscPctAny=:MaxDiscPctAny, FingerPrint=:FingerPrint, "
    "GYColour=:GYColour WHERE EmpNum=:EmpNum");

// Employee numbers are not an identity in the suite's table: a new row takes the next
// number after the highest numeric one, and that is the number bound and kept.
const QString kInsertSQL = QStringLiteral(
    "INSERT INTO Employee "
    "(Active,Category,Date,DateInvoicePasswordChanged,DatePasswordChanged,DiscDate,"
    "DoesDeliveries,Waiter, EmpNum,FirstName,Flat,HourlyRate,InvoicePassword,KmRate,KmsPrDeliv,"
    "Lastname,LastWorked,MtdDelAmt,MtdKms,MtdNumDel,MtdHrs,MtdTimeW,MtdTips,MtdTravelW,Password,"
    "PayRatePerDelivery,PctDisc,PctMax,PostCode,RandDisc,ShiftDisc,Street,Suburb,Telephone,"
    "Telephone2,ShToDate,YtdHrs,YtdKms,YtdNumDel,YtdDelAmt,YtdTimeW,YtdTips,YtdTravelW, "
    "MonthlyMaxSpend,MaxDiscPct,MaxDiscValue, MaxDiscPctAny, MaxDiscValueAny, FingerPrint, "
    "GYColour) VALUES "
    "(:Active,:Category,:Date,:DateInvoicePasswordChanged,:DatePasswordChanged,:DiscDate,:"
    "DoesDeliveries,:Waiter,:EmpNum,:FirstName,:Flat,:HourlyRate,:InvoicePassword,:KmRate,:"
    "KmsPrDeliv,:Lastname,:LastWorked,:MtdDelAmt,:MtdKms,:MtdNumDel,:MtdHrs,:MtdTimeW,:MtdTips,:"
    "MtdTravelW,:Password,:PayRatePerDelivery,:PctDisc,:PctMax,:PostCode,:RandDisc,:ShiftDisc,:"
    "Street,:Suburb,:Telephone,:Telephone2,:ShToDate,:YtdHrs,:YtdKms,:YtdNumDel,:YtdDelAmt,:"
    "YtdTimeW,:YtdTips,:YtdTravelW, :MonthlyMaxSpend,:MaxDiscPct, :MaxDiscValue, :MaxDiscPctAny, "
    ":MaxDiscValueAny, :FingerPrint, :GYColour)");

} // namespace

// Midnight at the start of that date, with no time zone given.
QDateTime ZeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

// Returns fieldName unchanged when it passes. For example, "Employee.EmpNum" and "Password" pass,
// while "EmpNum = 1" (spaces) and "a.b.c" (two dots) throw.
QString CheckedColumnName(const QString &fieldName, const QString &raisedIn)
{
    // Static, so the pattern is compiled only once.
    static const QRegularExpression column(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!column.match(fieldName).hasMatch())
        throw EZXException(QStringLiteral("Not a column name: ") + fieldName, raisedIn);
    return fieldName;
}

// ---- TEmployee ----

TEmployee::TEmployee(TRootCollection *collection)
    : TCollectionDBItem(collection)
{ }

// AccessCodes is not touched here, which is why Clear leaves it filled.
void TEmployee::ResetFields()
{
    EmpNum.clear();
    Category.clear();
    Descriptn.clear();
    Active = false;
    FirstName.clear();
    LastName.clear();
    Flat.clear();
    Street.clear();
    Suburb.clear();
    PostCode.clear();
    Telephone.clear();
    Telephone2.clear();
    m_password.clear();
    m_invoicePassword.clear();
    m_datePasswordChanged = QDateTime();
    m_dateInvoicePasswordChanged = QDateTime();
    Date = DiscDate = LastWorked = QDateTime();
    DoesDeliveries = Waiter = false;
    HourlyRate = KmRate = PayRatePerDelivery = platform::Currency();
    KmsPrDeliv = PctDisc = MaxDiscPct = ShToDate = 0;
    PctMax = RandDisc = ShiftDisc = MonthlyMaxSpend = MaxDiscValue = YtdTips = platform::Currency();
    MtdTips = MaxDiscValueAny = MaxDiscPctAny = platform::Currency();
    MtdDelAmt = MtdKms = MtdNumDel = MtdHrs = MtdTimeW = MtdTravelW = 0;
    YtdDelAmt = YtdKms = YtdNumDel = YtdHrs = YtdTimeW = YtdTravelW = 0;
    GYColour = 0;
    FingerPrint.clear();
}

void TEmployee::Clear()
{
    // The base Clear runs first, then the employee fields are reset.
    TCollectionDBItem::Clear();
    ResetFields();
}

void TEmployee::CopyFrom(const TRootCollectionItem &source)
{
    TCollectionDBItem::CopyFrom(source);
    // When source is not a TEmployee, only the base part is copied and every employee field keeps
    // its value.
    const auto *s = dynamic_cast<const TEmployee *>(&source);
    if (!s)
        return;
    EmpNum = s->EmpNum;
    Category = s->Category;
    Descriptn = s->Descriptn;
    Active = s->Active;
    FirstName = s->FirstName;
    LastName = s->LastName;
    Flat = s->Flat;
    Street = s->Street;
    Suburb = s->Suburb;
    PostCode = s->PostCode;
    Telephone = s->Telephone;
    Telephone2 = s->Telephone2;
    m_password = s->m_password;
    m_invoicePassword = s->m_invoicePassword;
    m_datePasswordChanged = s->m_datePasswordChanged;
    m_dateInvoicePasswordChanged = s->m_dateInvoicePasswordChanged;
    Date = s->Date;
    DiscDate = s->DiscDate;
    LastWorked = s->LastWorked;
    DoesDeliveries = s->DoesDeliveries;
    Waiter = s->Waiter;
    HourlyRate = s->HourlyRate;
    KmRate = s->KmRate;
    PayRatePerDelivery = s->PayRatePerDelivery;
    KmsPrDeliv = s->KmsPrDeliv;
    PctDisc = s->PctDisc;
    MaxDiscPct = s->MaxDiscPct;
    ShToDate = s->ShToDate;
    PctMax = s->PctMax;
    RandDisc = s->RandDisc;
    ShiftDisc = s->ShiftDisc;
    MonthlyMaxSpend = s->MonthlyMaxSpend;
    MaxDiscValue = s->MaxDiscValue;
    YtdTips = s->YtdTips;
    MtdTips = s->MtdTips;
    MaxDiscValueAny = s->MaxDiscValueAny;
    MaxDiscPctAny = s->MaxDiscPctAny;
    MtdDelAmt = s->MtdDelAmt;
    MtdKms = s->MtdKms;
    MtdNumDel = s->MtdNumDel;
    MtdHrs = s->MtdHrs;
    MtdTimeW = s->MtdTimeW;
    MtdTravelW = s->MtdTravelW;
    YtdDelAmt = s->YtdDelAmt;
    YtdKms = s->YtdKms;
    YtdNumDel = s->YtdNumDel;
    YtdHrs = s->YtdHrs;
    YtdTimeW = s->YtdTimeW;
    YtdTravelW = s->YtdTravelW;
    GYColour = s->GYColour;
    FingerPrint = s->FingerPrint;
    AccessCodes = s->AccessCodes;
}

bool TEmployee::Populate(platform::SqlQuery *dataSet)
{
    // When the base Populate fails, the method stops before any field is read.
    if (!TCollectionDBItem::Populate(dataSet))
        return false;
    const platform::SqlQuery &q = *dataSet;
    // These lambdas read a column of the current row by name, each through one typed accessor.
    auto text = [&q](const char *column) {
        return q.FieldByName(column).AsString();
    };
    auto flag = [&q](const char *column) {
        return q.FieldByName(column).AsBoolean();
    };
    auto date = [&q](const char *column) {
        return q.FieldByName(column).AsDateTime();
    };
    auto number = [&q](const char *column) {
        return q.FieldByName(column).AsFloat();
    };
    auto money = [&q](const char *column) {
        return q.FieldByName(column).AsCurrency();
    };

    EmpNum = text("EmpNum");
    Category = text("Category");
    // A row without this column leaves Descriptn as it was rather than emptying it.
    if (q.HasField(u"Descriptn"))
        Descriptn = text("Descriptn");
    Active = flag("Active");
    FirstName = text("FirstName");
    LastName = text("Lastname");
    Flat = text("Flat");
    Street = text("Street");
    Suburb = text("Suburb");
    PostCode = text("PostCode");
    Telephone = text("Telephone");
    Telephone2 = text("Telephone2");
    m_password = text("Password");
    m_invoicePassword = text("InvoicePassword");
    m_datePasswordChanged = date("DatePasswordChanged");
    m_dateInvoicePasswordChanged = date("DateInvoicePasswordChanged");
    Date = date("Date");
    DiscDate = date("DiscDate");
    LastWorked = date("LastWorked");
    DoesDeliveries = flag("DoesDeliveries");
    Waiter = flag("Waiter");
    HourlyRate = money("HourlyRate");
    KmRate = money("KmRate");
    PayRatePerDelivery = money("PayRatePerDelivery");
    KmsPrDeliv = number("KmsPrDeliv");
    PctDisc = number("PctDisc");
    MaxDiscPct = number("MaxDiscPct");
    ShToDate = number("ShToDate");
    PctMax = money("PctMax");
    RandDisc = money("RandDisc");
    ShiftDisc = money("ShiftDisc");
    MonthlyMaxSpend = money("MonthlyMaxSpend");
    MaxDiscValue = money("MaxDiscValue");
    YtdTips = money("YtdTips");
    MtdTips = money("MtdTips"); // AsCurrency rounds the float to four decimals
    MaxDiscValueAny = money("MaxDiscValueAny");
    MaxDiscPctAny = money("MaxDiscPctAny");
    MtdDelAmt = number("MtdDelAmt");
    MtdKms = number("MtdKms");
    MtdNumDel = number("MtdNumDel");
    MtdHrs = number("MtdHrs");
    MtdTimeW = number("MtdTimeW");
    MtdTravelW = number("MtdTravelW");
    YtdDelAmt = number("YtdDelAmt");
    YtdKms = number("YtdKms");
    YtdNumDel = number("YtdNumDel");
    YtdHrs = number("YtdHrs");
    YtdTimeW = number("YtdTimeW");
    YtdTravelW = number("YtdTravelW");
    GYColour = q.FieldByName("GYColour").AsInteger();
    const QString fingerPrint = text("FingerPrint");
    // An empty column leaves FingerPrint as it was. Otherwise the stored text is decoded to bytes
    // and widened to one character per byte.
    if (!fingerPrint.isEmpty())
        FingerPrint = FingerPrintWide(DecodeFingerPrint(fingerPrint));
    // Fields are assigned directly, not through the setters. Marking the item unmodified here
    // records that it now matches the row.
    SetModified(false);
    return true;
}

void TEmployee::RequireConnection(const QString &className, const QString &raisedIn) const
{
    // With a connection, this returns without doing anything.
    if (AdoConnection())
        return;
    QString message = className + QStringLiteral(".AdoConnection property not set");
    // The "Raised in" part is added only when raisedIn is given, after a carriage return.
    if (!raisedIn.isEmpty())
        message += QStringLiteral("\rRaised in : ") + raisedIn;
    throw EZXException(message);
}

QStringList TEmployee::EmployeeSQL(const QString &condition)
{
    // An inner join, so an employee whose Category has no EmpCat row is never found by these
    // loads. The condition becomes the last line of the statement.
    return {QStringLiteral("SELECT Employee.*, EmpCat.Descriptn"),
            QStringLiteral("FROM Employee JOIN EmpCat"),
            QStringLiteral("ON Employee.Category = EmpCat.Category"), condition};
}

bool TEmployee::LoadByEmpNum(const QString &empNum)
{
    return LoadByField(QStringLiteral("EmpNum"), empNum);
}

bool TEmployee::LoadByField(const QString &fieldName, const QString &valueIn)
{
    const QString value = valueIn; // may be one of this item's own fields, which Clear empties
    // The connection and the column name are both checked before SetEmpty, so a bad call throws
    // while the item still holds its earlier data.
    RequireConnection(QStringLiteral("TEmployee"));
    const QString column = CheckedColumnName(fieldName, QStringLiteral("TEmployee.LoadByField"));
    SetEmpty(true);
    platform::SqlQuery &query = AdoQuery();
    // The item's query may still be open from an earlier load, which leaves it open on its row.
    query.Close();
    query.SetSQL(EmployeeSQL(QStringLiteral("WHERE ") + column + QStringLiteral(" = :Value")));
    // Clears parameters left over from the previous statement, so only :Value is bound.
    query.ClearParams();
    query.SetParam(QStringLiteral("Value"), value);
    query.Open();
    // When no employee matches, the item stays empty and false is returned.
    if (query.IsEmpty())
        return false;
    return Populate(&query);
}

void TEmployee::RefreshAccessCodes()
{
    // The list is emptied before the checks, so after a throw it is empty and the next
    // HasAccessCode tries again.
    AccessCodes.clear();
    RequireConnection(QStringLiteral("TEmployee"), QStringLiteral("TEmployee.RefreshAccessCodes"));
    if (Category.isEmpty())
        throw EZXException(QStringLiteral("TEmployee.Category is not set\rRaised in : "
                                          "TEmployee.RefreshAccessCodes"));
    // A query of its own, so the item's query, which may still be open on the employee row, is
    // left alone.
    platform::SqlQuery query(AdoConnection());
    query.SetSQL({QStringLiteral("SELECT AccessCode"), QStringLiteral("FROM Permiss"),
                  QStringLiteral("WHERE EmpCat = :Category"),
                  QStringLiteral("ORDER BY AccessCode")});
    query.SetParam(QStringLiteral("Category"), Category);
    query.Open();
    for (; !query.Eof(); query.Next())
        AccessCodes.append(query.FieldByName(u"AccessCode").AsString());
}

bool TEmployee::HasAccessCode(const QString &code)
{
    // A category with no Permiss rows leaves the list empty, so each call queries again. An empty
    // Category makes this throw.
    if (AccessCodes.isEmpty())
        RefreshAccessCodes();
    return AccessCodes.contains(code, Qt::CaseInsensitive);
}

bool TEmployee::PasswordIsFree(const QString &password, bool invoice)
{
    RequireConnection(QStringLiteral("TEmployee"));
    platform::SqlQuery &query = AdoQuery();
    QueryCloser closer {query};
    query.Close();
    // Only the column is chosen, between two fixed names; the password itself is bound. The
    // statement selects NULL because only whether any row exists matters.
    query.SetSQL(QStringLiteral("SELECT NULL FROM Employee WHERE ")
                 + (invoice ? QStringLiteral("InvoicePassword") : QStringLiteral("Password"))
                 + QStringLiteral(" = :Password"));
    query.ClearParams();
    query.SetParam(QStringLiteral("Password"), password);
    query.Open();
    // The employee's own row counts too, so the current password of this employee reports as not
    // free.
    return query.IsEmpty();
}

int TEmployee::Delete()
{
    // Only prepares the item's command here; the base Delete is then called and its result
    // returned.
    platform::SqlCommand &cmd = AdoCommand();
    cmd.SetCommandText(QStringLiteral("DELETE FROM Employee WHERE EmpNum = :EmpNum"));
    cmd.SetParam(QStringLiteral("EmpNum"), EmpNum);
    return TCollectionDBItem::Delete();
}

int TEmployee::Update()
{
    // A stored record with no changes writes nothing and returns 0.
    if (!Modified() && !NewRecord())
        return 0;
    RequireConnection(QStringLiteral("TEmployee"));
    // Insert or update is decided by an empty EmpNum, not by NewRecord.
    const bool insert = EmpNum.isEmpty();
    QString newEmpNum;
    if (insert) {
        // Finds the highest numeric EmpNum. For example, with rows "3", " 12 " and "A7", the
        // trimmed values 3 and 12 parse, "A7" is skipped, and the new number is "13". An empty
        // table gives "1".
        qlonglong highest = 0;
        platform::SqlQuery numbers(AdoConnection());
        numbers.SetSQL(QStringLiteral("SELECT EmpNum FROM Employee"));
        numbers.Open();
        for (; !numbers.Eof(); numbers.Next()) {
            bool ok = false;
            const qlonglong n = numbers.FieldByName(u"EmpNum").AsString().trimmed().toLongLong(&ok);
            if (ok)
                highest = std::max(highest, n);
        }
        newEmpNum = QString::number(highest + 1);
    }

    platform::SqlCommand &cmd = AdoCommand();
    cmd.SetCommandText(insert ? kInsertSQL : kUpdateSQL);
    // Both statements bind :EmpNum. For an insert it is the new number, while the item's EmpNum
    // stays empty until the row is written.
    cmd.SetParam(QStringLiteral("EmpNum"), insert ? newEmpNum : EmpNum);
    cmd.SetParam(QStringLiteral("Active"), Active);
    cmd.SetParam(QStringLiteral("Category"), Category);
    cmd.SetParam(QStringLiteral("Date"), DateParam(Date));
    cmd.SetParam(QStringLiteral("DateInvoicePasswordChanged"),
                 DateParam(m_dateInvoicePasswordChanged));
    cmd.SetParam(QStringLiteral("DatePasswordChanged"), DateParam(m_datePasswordChanged));
    cmd.SetParam(QStringLiteral("DiscDate"), DateParam(DiscDate));
    cmd.SetParam(QStringLiteral("DoesDeliveries"), DoesDeliveries);
    cmd.SetParam(QStringLiteral("Waiter"), Waiter);
    cmd.SetParam(QStringLiteral("FirstName"), FirstName);
    cmd.SetParam(QStringLiteral("Flat"), Flat);
    cmd.SetCurrencyParam(QStringLiteral("HourlyRate"), HourlyRate);
    cmd.SetParam(QStringLiteral("InvoicePassword"), m_invoicePassword);
    cmd.SetCurrencyParam(QStringLiteral("KmRate"), KmRate);
    cmd.SetParam(QStringLiteral("KmsPrDeliv"), KmsPrDeliv);
    cmd.SetParam(QStringLiteral("Lastname"), LastName);
    cmd.SetParam(QStringLiteral("LastWorked"), DateParam(LastWorked));
    cmd.SetParam(QStringLiteral("MtdDelAmt"), MtdDelAmt);
    cmd.SetParam(QStringLiteral("MtdKms"), MtdKms);
    cmd.SetParam(QStringLiteral("MtdNumDel"), MtdNumDel);
    cmd.SetParam(QStringLiteral("MtdHrs"), MtdHrs);
    cmd.SetParam(QStringLiteral("MtdTimeW"), MtdTimeW);
    cmd.SetCurrencyParam(QStringLiteral("MtdTips"), MtdTips);
    cmd.SetParam(QStringLiteral("MtdTravelW"), MtdTravelW);
    cmd.SetParam(QStringLiteral("Password"), m_password);
    cmd.SetCurrencyParam(QStringLiteral("PayRatePerDelivery"), PayRatePerDelivery);
    cmd.SetParam(QStringLiteral("PctDisc"), PctDisc);
    cmd.SetCurrencyParam(QStringLiteral("PctMax"), PctMax);
    cmd.SetParam(QStringLiteral("PostCode"), PostCode);
    cmd.SetCurrencyParam(QStringLiteral("RandDisc"), RandDisc);
    cmd.SetCurrencyParam(QStringLiteral("ShiftDisc"), ShiftDisc);
    cmd.SetParam(QStringLiteral("Street"), Street);
    cmd.SetParam(QStringLiteral("Suburb"), Suburb);
    cmd.SetParam(QStringLiteral("Telephone"), Telephone);
    cmd.SetParam(QStringLiteral("Telephone2"), Telephone2);
    cmd.SetParam(QStringLiteral("ShToDate"), ShToDate);
    cmd.SetParam(QStringLiteral("YtdHrs"), YtdHrs);
    cmd.SetParam(QStringLiteral("YtdKms"), YtdKms);
    cmd.SetParam(QStringLiteral("YtdNumDel"), YtdNumDel);
    cmd.SetParam(QStringLiteral("YtdDelAmt"), YtdDelAmt);
    cmd.SetParam(QStringLiteral("YtdTimeW"), YtdTimeW);
    cmd.SetCurrencyParam(QStringLiteral("YtdTips"), YtdTips);
    cmd.SetParam(QStringLiteral("YtdTravelW"), YtdTravelW);
    cmd.SetCurrencyParam(QStringLiteral("MonthlyMaxSpend"), MonthlyMaxSpend);
    cmd.SetParam(QStringLiteral("MaxDiscPct"), MaxDiscPct);
    cmd.SetCurrencyParam(QStringLiteral("MaxDiscValue"), MaxDiscValue);
    cmd.SetCurrencyParam(QStringLiteral("MaxDiscValueAny"), MaxDiscValueAny);
    // Bound as a plain double rather than through SetCurrencyParam, unlike the other money fields.
    cmd.SetParam(QStringLiteral("MaxDiscPctAny"), MaxDiscPctAny.ToDouble());
    // An empty template is written as null. Otherwise the wide text is narrowed to bytes, encoded
    // to alphabet text, and sent as Latin-1 bytes. This is the reverse of what Populate does.
    cmd.SetParam(QStringLiteral("FingerPrint"),
                 FingerPrint.isEmpty()
                     ? QVariant()
                     : QVariant(EncodeFingerPrint(FingerPrintBytes(FingerPrint)).toLatin1()));
    cmd.SetParam(QStringLiteral("GYColour"), GYColour);
    // The base Update is called with the command prepared above; it returns the number of rows
    // affected.
    const int rows = TCollectionDBItem::Update();
    // EmpNum takes the new number only when a row was written. After a failed insert it stays
    // empty, so the next Update inserts again.
    if (insert && rows > 0)
        EmpNum = newEmpNum;
    return rows;
}

int TEmployee::UpdatePassword(bool invoice)
{
    RequireConnection(QStringLiteral("TEmployee"));
    // A command of its own, so the item's prepared command is untouched. Only the two chosen
    // columns are written.
    platform::SqlCommand command(AdoConnection());
    if (invoice) {
        command.SetCommandText(QStringLiteral(
            "UPDATE Employee SET InvoicePassword=:InvoicePassword,"
            "DateInvoicePasswordChanged=:DateInvoicePasswordChanged WHERE EmpNum=:EmpNum"));
        command.SetParam(QStringLiteral("InvoicePassword"), m_invoicePassword);
        command.SetParam(QStringLiteral("DateInvoicePasswordChanged"),
                         DateParam(m_dateInvoicePasswordChanged));
    } else {
        command.SetCommandText(
            QStringLiteral("UPDATE Employee SET Password=:Password,"
                           "DatePasswordChanged=:DatePasswordChanged WHERE EmpNum=:EmpNum"));
        command.SetParam(QStringLiteral("Password"), m_password);
        command.SetParam(QStringLiteral("DatePasswordChanged"), DateParam(m_datePasswordChanged));
    }
    // Bound by the stored EmpNum; an empty EmpNum matches no row.
    command.SetParam(QStringLiteral("EmpNum"), EmpNum);
    return command.Execute();
}

void TEmployee::SetPassword(const QString &value)
{
    // Marks the item modified only when the password actually changes.
    Store(m_password, value, *this);
}

void TEmployee::SetInvoicePassword(const QString &value)
{
    Store(m_invoicePassword, value, *this);
}

void TEmployee::SetDatePasswordChanged(const QDateTime &value)
{
    // Compared as QDateTime values, so the same moment assigned again leaves Modified as it was.
    Store(m_datePasswordChanged, value, *this);
}

void TEmployee::SetDateInvoicePasswordChanged(const QDateTime &value)
{
    Store(m_dateInvoicePasswordChanged, value, *this);
}

// ---- TEmployees ----

TEmployees::TEmployees(TItemClass itemClass)
    : TCollectionDB(itemClass)
{ }
