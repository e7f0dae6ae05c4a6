/*
 * Maps rows of PricesLinkPrinters to items and back. Each item reads its three columns, writes
 * itself with an INSERT or UPDATE on its command, and deletes itself by key. The collection loads
 * rows through one helper and finds a link by product and printer. The setters mark an item
 * modified only when the value changes, and Populate clears the flag, so a freshly read item does
 * not count as changed.
 */
#include "clsPricesLinkPrinters.h"

#include "framework/clsEZXException.h"

// ---- TPricesLinkPrintersItem ----

TPricesLinkPrintersItem::TPricesLinkPrintersItem(TRootCollection *collection)
    : TCollectionDBItem(collection)
{ }

void TPricesLinkPrintersItem::Clear()
{
    // -1 in every field marks an item with no stored row.
    m_fkPricesID = -1;
    m_fkPrintersID = -1;
    m_pricesLinkPrintersID = -1;
    TCollectionDBItem::Clear();
}

bool TPricesLinkPrintersItem::Populate(platform::SqlQuery *dataSet)
{
    if (!TCollectionDBItem::Populate(dataSet))
        return false;
    m_fkPricesID = dataSet->FieldByName(u"fkPricesID").AsInteger();
    m_fkPrintersID = dataSet->FieldByName(u"fkPrintersID").AsInteger();
    m_pricesLinkPrintersID = dataSet->FieldByName(u"PricesLinkPrintersID").AsInteger();
    // The fields above are assigned directly, bypassing the setters, and the flag is then cleared
    // so the read item starts unmodified.
    SetModified(false);
    return true;
}

int TPricesLinkPrintersItem::Update()
{
    // Any key below 1, including 0 and -1, means the row is new.
    const bool insert = m_pricesLinkPrintersID < 1;
    platform::SqlCommand &cmd = AdoCommand();
    if (insert) {
        // The statement copies @@Identity into the output parameter IDField, which is read back
        // after a successful insert.
        cmd.SetCommandText(QStringLiteral(
            "INSERT INTO PricesLinkPrinters (fkPricesID, fkPrintersID) VALUES (:fkPricesID, "
            ":fkPrintersID) SELECT :IDField = @@Identity"));
        cmd.SetOutput(QStringLiteral("IDField"));
    } else {
        cmd.SetCommandText(
            QStringLiteral("UPDATE PricesLinkPrinters SET fkPricesID = :fkPricesID, "
                           "fkPrintersID = :fkPrintersID WHERE PricesLinkPrintersID = "
                           ":PricesLinkPrintersID"));
        // The key is bound only for UPDATE, where the WHERE clause uses it.
        cmd.SetParam(QStringLiteral("PricesLinkPrintersID"), m_pricesLinkPrintersID);
    }
    cmd.SetParam(QStringLiteral("fkPricesID"), m_fkPricesID);
    cmd.SetParam(QStringLiteral("fkPrintersID"), m_fkPrintersID);
    // The base Update is called only after every parameter is bound, and its row count is
    // returned.
    const int rows = TCollectionDBItem::Update();
    // An insert that affected no rows keeps the key below 1, so the next Update tries an INSERT
    // again.
    if (insert && rows > 0)
        m_pricesLinkPrintersID = cmd.ParamValue(QStringLiteral("IDField")).toInt();
    return rows;
}

int TPricesLinkPrintersItem::Delete()
{
    // A key of 0 or below throws before any SQL is set.
    if (m_pricesLinkPrintersID <= 0)
        throw EZXException(
            QStringLiteral("Cannot delete when the "
                           "TPricesLinkPrintersID.PricesLinkPrintersID has not been set"),
            QStringLiteral("TPricesLinkPrintersItem.Delete"));
    AdoCommand().SetCommandText(
        QStringLiteral("DELETE FROM PricesLinkPrinters WHERE PricesLinkPrintersID = "
                       ":PricesLinkPrintersID"));
    AdoCommand().SetParam(QStringLiteral("PricesLinkPrintersID"), m_pricesLinkPrintersID);
    return TCollectionDBItem::Delete();
}

void TPricesLinkPrintersItem::SetfkPricesID(int value)
{
    // Setting the value it already holds leaves the modified flag untouched.
    if (value == m_fkPricesID)
        return;
    m_fkPricesID = value;
    SetModified(true);
}

void TPricesLinkPrintersItem::SetfkPrintersID(int value)
{
    if (value == m_fkPrintersID)
        return;
    m_fkPrintersID = value;
    SetModified(true);
}

// ---- TPricesLinkPrinters ----

TPricesLinkPrinters::TPricesLinkPrinters(TItemClass itemClass)
    : TCollectionDB(itemClass)
{ }

void TPricesLinkPrinters::PopulateWhenRows(const QStringList &lines, const QVariantMap &params)
{
    platform::SqlQuery &query = AdoQuery();
    // The query is closed before its SQL changes because it may still be open from a previous
    // load.
    query.Close();
    query.SetSQL(lines);
    query.SetParams(params);
    query.Open();
    if (!query.IsEmpty())
        Populate(&query);
}

void TPricesLinkPrinters::LoadAll()
{
    PopulateWhenRows({QStringLiteral("SELECT * FROM PricesLinkPrinters"),
                      QStringLiteral("ORDER BY fkPricesID ASC, fkPrintersID ASC")});
}

void TPricesLinkPrinters::LoadForInvoice(int invoiceNum)
{
    // Uses the same joins as the code-carrying variant, but selects only the link columns.
    PopulateWhenRows(
        {QStringLiteral("SELECT DISTINCT PricesLinkPrinters.* FROM PricesLinkPrinters JOIN"),
         QStringLiteral("Prices ON PricesLinkPrinters.fkPricesID = Prices.Recipe JOIN"),
         QStringLiteral("Lineitem ON Lineitem.Code = Prices.Code JOIN"),
         QStringLiteral("Invoices ON Invoices.InvoiceNum = Lineitem.InvoiceNum"),
         QStringLiteral("WHERE Invoices.InvoiceNum = :InvoiceNum")},
        {{QStringLiteral("InvoiceNum"), invoiceNum}});
}

int TPricesLinkPrinters::Locate(int pricesID, int printersID) const
{
    // Skips to the first item of pricesID, then checks only the run of items right after it with
    // that product. Given (5,1),(5,3),(7,2), Locate(5,3) returns 1, and Locate(7,1) finds 7 at
    // index 2 but no printer 1, so it throws.
    int i = 0;
    while (i < Count() && Items(i)->fkPricesID() != pricesID)
        ++i;
    for (; i < Count() && Items(i)->fkPricesID() == pricesID; ++i)
        if (Items(i)->fkPrintersID() == printersID)
            return i;
    throw EZXException(QStringLiteral("Cannot find the printer in the PriceLinkPrinters table."),
                       QStringLiteral("TPricesLinkPrinters.Locate"));
}
