/*
 * Converts between QDateTime and day numbers counted from 1899-12-30, formats day fractions as
 * hours and minutes, and implements the kitchen monitor's read-only invoice and its collection. A
 * TInvoice owns its TLineitem list and pushes its invoice number, date and VAT rate down to it.
 * Number and date go through its setters to items already held; the rate goes to the list so that
 * items created later take it. Populate reads whichever columns the query row has, and Update and
 * Delete always throw. A new invoice's VAT rate comes from a file-level default shared by every
 * invoice.
 */
#include "clsInvoices.h"

#include "framework/clsEZXException.h"

#include <cmath>

namespace {

constexpr qint64 kMSecsPerDay = 86400000;

QDate DayZero()
{
    return QDate(1899, 12, 30);
}

double s_defaultVatRate = 0;

} // namespace

double DateTimeToDays(const QDateTime &value)
{
    if (!value.isValid())
        return 0;
    const double day = double(DayZero().daysTo(value.date()));
    const double fraction = double(value.time().msecsSinceStartOfDay()) / double(kMSecsPerDay);
    // The fraction is subtracted for negative days so that DaysToDateTime's trunc splits it back
    // off, e.g. 1899-12-29 06:00 gives -1 - 0.25 = -1.25.
    return day >= 0 ? day + fraction : day - fraction;
}

QDateTime DaysToDateTime(double days)
{
    double whole = std::trunc(days);
    qint64 msecs = std::llround(std::fabs(days - whole) * double(kMSecsPerDay));
    // For example, 0.99999999999 rounds to 86400000 ms, which becomes 00:00 of day 1; for negative
    // days the carry moves one day further back.
    if (msecs >= kMSecsPerDay) { // rounding reached the next midnight
        msecs -= kMSecsPerDay;
        whole += days >= 0 ? 1 : -1;
    }
    return QDateTime(DayZero().addDays(qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

qint64 HourMinuteOf(double days)
{
    const double fraction = std::fabs(days - std::trunc(days));
    // The modulo turns a fraction that rounds to a full day into 0, and the division below drops
    // seconds, e.g. 1.5 gives 43200000 ms, which is 720 minutes.
    const qint64 msecs = std::llround(fraction * double(kMSecsPerDay)) % kMSecsPerDay;
    return msecs / 60000;
}

QString FormatHourMinute(double days)
{
    const qint64 minutes = HourMinuteOf(days);
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// ---- TInvoice ----

TInvoice::TInvoice(TRootCollection *collection)
    : TCollectionDBItem(collection)
    , m_vatRate(s_defaultVatRate)
    , m_lineitems(std::make_unique<TLineitem>(&CreateItemOf<TLineitemItem>))
{
    // The rate is taken from the default once, at construction, so a later SetDefaultVatRate
    // leaves existing invoices unchanged.
    m_lineitems->SetVatRate(m_vatRate);
}

TInvoice::~TInvoice() = default;

void TInvoice::Clear()
{
    TCollectionDBItem::Clear();
    m_invoiceNum = 0;
    m_orderNum = 0;
    m_tillID = 0;
    m_date = QDateTime();
    m_prepared = false;
    m_overrung = false;
    m_lineitems->Clear();
}

void TInvoice::CopyFrom(const TRootCollectionItem &source)
{
    TCollectionDBItem::CopyFrom(source);
    const auto *other = dynamic_cast<const TInvoice *>(&source);
    // The self check matters because clearing this list before appending from it would leave it
    // empty.
    if (!other || other == this)
        return;
    m_invoiceNum = other->m_invoiceNum;
    m_orderNum = other->m_orderNum;
    m_tillID = other->m_tillID;
    m_date = other->m_date;
    m_prepared = other->m_prepared;
    m_overrung = other->m_overrung;
    m_vatRate = other->m_vatRate;
    m_lineitems->Clear();
    // The rate is set before the append so that ItemCreated gives the copied rate to any item the
    // list creates during it.
    m_lineitems->SetVatRate(m_vatRate);
    m_lineitems->AppendFrom(*other->m_lineitems);
}

bool TInvoice::Populate(platform::SqlQuery *dataSet)
{
    if (!TCollectionDBItem::Populate(dataSet))
        return false;
    const auto has = [dataSet](const char *name) {
        return dataSet->HasField(QLatin1StringView(name));
    };
    // Each column is read only when the row has it, so queries with different column sets can
    // share this method; InvoiceNum and Date go through the setters so that items already held
    // follow.
    if (has("InvoiceNum"))
        SetInvoiceNum(dataSet->FieldByName(u"InvoiceNum").AsInteger());
    if (has("OrderNum"))
        m_orderNum = dataSet->FieldByName(u"OrderNum").AsInteger();
    if (has("TillID"))
        m_tillID = dataSet->FieldByName(u"TillID").AsInteger();
    if (has("Date"))
        SetDate(dataSet->FieldByName(u"Date").AsDateTime());
    else if (has("time"))
        SetDate(dataSet->FieldByName(u"time").AsDateTime());
    if (has("Prepared"))
        m_prepared = dataSet->FieldByName(u"Prepared").AsString() == QLatin1String("1");
    if (has("Status"))
        m_overrung = dataSet->FieldByName(u"Status").AsInteger() > 0;
    // Loading leaves the invoice unmodified.
    SetModified(false);
    return true;
}

void TInvoice::SetAdoConnection(platform::SqlConnection *connection)
{
    TCollectionDBItem::SetAdoConnection(connection);
    m_lineitems->SetAdoConnection(connection);
}

int TInvoice::Update()
{
    throw EZXException(
        QStringLiteral("Invoices are written by the tills; this program does not save them"),
        QStringLiteral("TInvoice.Update"));
}

int TInvoice::Delete()
{
    throw EZXException(
        QStringLiteral("Invoices are written by the tills; this program does not delete them"),
        QStringLiteral("TInvoice.Delete"));
}

void TInvoice::SetInvoiceNum(int value)
{
    m_invoiceNum = value;
    for (int i = 0; i < m_lineitems->Count(); ++i)
        m_lineitems->Items(i)->SetInvoiceNum(value);
}

void TInvoice::SetDate(const QDateTime &value)
{
    m_date = value;
    for (int i = 0; i < m_lineitems->Count(); ++i)
        m_lineitems->Items(i)->SetDate(value);
}

void TInvoice::SetPrepared(bool value)
{
    m_prepared = value;
}

void TInvoice::SetOverrung(bool value)
{
    m_overrung = value;
}

double TInvoice::ElapsedTime(const QDateTime &now) const
{
    // For example, a date of 12:00 and a now of 13:08 on the same day give 0.04722, which
    // FormatHourMinute shows as "01:08". An invalid Date counts as day 0.
    return DateTimeToDays(now) - DateTimeToDays(m_date);
}

void TInvoice::SetDefaultVatRate(double percent)
{
    s_defaultVatRate = percent;
}

double TInvoice::DefaultVatRate()
{
    return s_defaultVatRate;
}

// ---- TInvoices ----

TInvoices::TInvoices(TItemClass itemClass)
    : TCollectionDB(itemClass)
{ }

TInvoice *TInvoices::Add()
{
    // The cast holds as long as the collection's item class creates TInvoice objects.
    return static_cast<TInvoice *>(TCollectionDB::Add());
}

int TInvoices::IndexOfInvoiceNum(int invoiceNum) const
{
    // This is a linear scan, so the first of several equal numbers wins.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->InvoiceNum() == invoiceNum)
            return i;
    return -1;
}
