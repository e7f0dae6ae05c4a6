/*
 * Loads an employee together with the latest attendance row, using one joined query over Employee,
 * Attend and EmpCat that is limited to the current business day by default. AttendanceSQL
 * assembles the text, and OpenAttendance adds the window bounds and the bound value and opens the
 * shared AdoQuery. The Load methods fall back to the employee-only loads when no attendance row
 * matches. Populate reads the Attend columns only when the data set has them, so HasAttendance
 * tells the two kinds of load apart.
 */
#include "clsAttend.h"

#include "modStaff.h"

#include "framework/clsEZXException.h"
#include "framework/modWaitCursor.h"

namespace {

// Closes the shared query when the load leaves scope, by return or by exception.
struct QueryCloser
{
    platform::SqlQuery &query;
    ~QueryCloser() { query.Close(); }
};

// The bounds are written to the minute, as the suite's statements compare them.
QDateTime ToMinute(const QDateTime &when)
{
    // Seconds and milliseconds are dropped; e.g. 06:30:45.500 becomes 06:30:00 of the same date.
    const QTime t = when.time();
    return QDateTime(when.date(), QTime(t.hour(), t.minute()));
}

} // namespace

TAttend::TAttend(TRootCollection *collection)
    : TEmployee(collection)
{ }

void TAttend::ResetAttendance()
{
    InvoiceLink = 0;
    InDateTime = OutDateTime = HrsWorked = QDateTime();
    OdoStart = OdoEnd = 0;
    KmsTravlld = TotOrders = OrderCount = ExDriver = 0;
    Float = DriverCash = TimeWages = TravlWages = Tips = PdAlready = TotalOwed = DeliveryWages
        = platform::Currency();
    CashedUp = false;
    OnDelivery = false;
    HasAttendance = false;
    // Without attendance the employee reads as clocked out.
    ClockedOut = true;
}

void TAttend::Clear()
{
    TEmployee::Clear();
    ResetAttendance();
}

void TAttend::CopyFrom(const TRootCollectionItem &source)
{
    TEmployee::CopyFrom(source);
    const auto *s = dynamic_cast<const TAttend *>(&source);
    // A source that is not a TAttend contributes only its employee part.
    if (!s)
        return;
    InvoiceLink = s->InvoiceLink;
    InDateTime = s->InDateTime;
    OutDateTime = s->OutDateTime;
    OdoStart = s->OdoStart;
    OdoEnd = s->OdoEnd;
    KmsTravlld = s->KmsTravlld;
    TotOrders = s->TotOrders;
    OrderCount = s->OrderCount;
    ExDriver = s->ExDriver;
    HrsWorked = s->HrsWorked;
    Float = s->Float;
    DriverCash = s->DriverCash;
    TimeWages = s->TimeWages;
    TravlWages = s->TravlWages;
    Tips = s->Tips;
    PdAlready = s->PdAlready;
    TotalOwed = s->TotalOwed;
    DeliveryWages = s->DeliveryWages;
    CashedUp = s->CashedUp;
    ClockedOut = s->ClockedOut;
    OnDelivery = s->OnDelivery;
    HasAttendance = s->HasAttendance;
    DayStart = s->DayStart;
}

bool TAttend::Populate(platform::SqlQuery *dataSet)
{
    if (!TEmployee::Populate(dataSet))
        return false;
    // Reset first, so a data set without attendance columns never leaves it true from an earlier
    // load.
    HasAttendance = false;
    const platform::SqlQuery &q = *dataSet;
    // InvoiceLink marks a data set from the attendance join; an employee-only one stops here with
    // HasAttendance false.
    if (!q.HasField(u"InvoiceLink"))
        return true;
    InvoiceLink = q.FieldByName(u"InvoiceLink").AsInteger();
    InDateTime = q.FieldByName(u"InDateTime").AsDateTime();
    OutDateTime = q.FieldByName(u"OutDateTime").AsDateTime();
    OdoEnd = q.FieldByName(u"OdoEnd").AsInteger();
    OdoStart = q.FieldByName(u"OdoStart").AsInteger();
    KmsTravlld = q.FieldByName(u"KmsTravlld").AsFloat();
    HrsWorked = q.FieldByName(u"HrsWorked").AsDateTime();
    Float = q.FieldByName(u"Float").AsCurrency();
    DriverCash = q.FieldByName(u"DriverCash").AsCurrency();
    TotOrders = q.FieldByName(u"TotOrders").AsFloat();
    OrderCount = q.FieldByName(u"OrderCount").AsFloat();
    TimeWages = q.FieldByName(u"TimeWages").AsCurrency();
    TravlWages = q.FieldByName(u"TravlWages").AsCurrency();
    ExDriver = q.FieldByName(u"ExDriver").AsFloat();
    Tips = q.FieldByName(u"Tips").AsCurrency();
    PdAlready = q.FieldByName(u"PdAlready").AsCurrency();
    CashedUp = q.FieldByName(u"CashedUp").AsBoolean();
    ClockedOut = q.FieldByName(u"ClockedOut").AsBoolean();
    TotalOwed = q.FieldByName(u"TotalOwed").AsCurrency();
    DeliveryWages = q.FieldByName(u"DeliveryWages").AsCurrency();
    OnDelivery = q.FieldByName(u"OnDelivery").AsBoolean();
    HasAttendance = true;
    SetModified(false);
    return true;
}

QStringList TAttend::AttendanceSQL(const QString &condition, const QString &windowStart,
                                   const QString &windowEnd)
{
    QStringList lines {
        QStringLiteral("SELECT TOP 1 Employee.*, EmpCat.Descriptn,"),
        QStringLiteral("Attend.InvoiceLink, Attend.InDateTime, Attend.OutDateTime,"),
        QStringLiteral("Attend.HrsWorked, Attend.KmsTravlld, Attend.OdoStart, Attend.OdoEnd,"),
        QStringLiteral("Attend.Float, Attend.DriverCash, Attend.TotOrders, Attend.OrderCount,"),
        QStringLiteral("Attend.TimeWages, Attend.TravlWages, Attend.ExDriver, Attend.Tips,"),
        QStringLiteral("Attend.PdAlready, Attend.CashedUp, Attend.ClockedOut, Attend.TotalOwed,"),
        QStringLiteral("Attend.DeliveryWages, Attend.KmsTravlld, Attend.OnDelivery"),
        QStringLiteral("FROM Employee JOIN Attend ON"),
        QStringLiteral("Employee.Empnum = Attend.Empnum"),
        QStringLiteral("JOIN EmpCat ON"),
        QStringLiteral("Employee.Category = EmpCat.Category"),
    };
    // The condition must start with WHERE. With a window it gets an AND, e.g. "WHERE X = :Value
    // AND", "(indatetime > 'S'", "AND indatetime < 'E')". A window alone starts its own WHERE.
    const bool window = !windowStart.isEmpty();
    if (!condition.isEmpty())
        lines << (window ? condition + QStringLiteral(" AND") : condition);
    else if (window)
        lines << QStringLiteral("WHERE");
    if (window)
        lines << QStringLiteral("(indatetime > '") + windowStart + QLatin1Char('\'')
              << QStringLiteral("AND indatetime < '") + windowEnd + QStringLiteral("')");
    // Together with TOP 1, this keeps only the latest clock-in among the rows that match.
    lines << QStringLiteral("ORDER BY InDateTime DESC");
    return lines;
}

platform::SqlQuery &TAttend::OpenAttendance(const QString &condition, bool window, bool bindValue,
                                            const QString &value)
{
    QString start, end;
    if (window) {
        const QDateTime now = Now();
        // The window runs from the start to the end of the business day containing now, as
        // DayStart defines it. The strict comparisons exclude both bounds.
        start = AdoConnection()->DateText(ToMinute(BusinessDayStart(DayStart, now)));
        end = AdoConnection()->DateText(ToMinute(BusinessDayEnd(DayStart, now)));
    }
    platform::SqlQuery &query = AdoQuery();
    query.Close();
    query.SetSQL(AttendanceSQL(condition, start, end));
    query.ClearParams();
    if (bindValue)
        query.SetParam(QStringLiteral("Value"), value);
    query.Open();
    return query;
}

bool TAttend::LoadAttendanceBy(const QString &fieldName, const QString &valueIn)
{
    const QString value = valueIn; // may be one of this item's own fields, which Clear empties
    SetEmpty(true);
    if (fieldName.isEmpty())
        return false;
    RequireConnection(QStringLiteral("TAttend"));
    // Only the column name is spliced into the SQL, after CheckedColumnName; the value is bound as
    // :Value.
    const QString column = CheckedColumnName(fieldName, QStringLiteral("TAttend.LoadAttendanceBy"));
    TWaitCursor wait;
    platform::SqlQuery &query = AdoQuery();
    QueryCloser closer {query};
    OpenAttendance(QStringLiteral("WHERE ") + column + QStringLiteral(" = :Value"), true, true,
                   value);
    // With no attendance in this business day, the employee is loaded on its own by the same
    // column and value.
    if (query.IsEmpty())
        return LoadByField(column, value);
    return Populate(&query);
}

bool TAttend::LoadByEmpNum(const QString &empNum)
{
    return LoadAttendanceBy(QStringLiteral("Employee.EmpNum"), empNum);
}

int TAttend::LoadByInvoiceLink(int link, bool inBusinessDay)
{
    RequireConnection(QStringLiteral("TAttend"));
    SetEmpty(true);
    // A link of zero or below returns 0 with the item left empty, before any query runs.
    if (link <= 0)
        return 0;
    TWaitCursor wait;
    platform::SqlQuery &query = AdoQuery();
    QueryCloser closer {query};
    OpenAttendance(QStringLiteral("WHERE Attend.InvoiceLink = ") + QString::number(link),
                   inBusinessDay, false, QString());
    if (query.IsEmpty())
        return TEmployee::LoadByEmpNum(EmpNum) ? 1 : 0;
    Populate(&query);
    return 1;
}

bool TAttend::Reload()
{
    // Reload needs an EmpNum that is already set to find the employee again.
    if (EmpNum.isEmpty())
        throw EZXException(QStringLiteral("EmpNum property is not set in TClocking"));
    const QString empNum = EmpNum; // the load empties the field first
    return LoadByEmpNum(empNum);
}
