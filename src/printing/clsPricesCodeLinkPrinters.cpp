/*
 * Extends the price-printer links with the product's Code and IsChild flag from the joined Prices
 * row. The item reads these two columns after the base fields, and the collection loads joined
 * rows and searches them by code.
 */
#include "clsPricesCodeLinkPrinters.h"

#include "cls_Printers.h"

// ---- TPricesCodeLinkPrintersItem ----

TPricesCodeLinkPrintersItem::TPricesCodeLinkPrintersItem(TRootCollection *collection)
    : TPricesLinkPrintersItem(collection)
{ }

void TPricesCodeLinkPrintersItem::Clear()
{
    m_code.clear();
    m_isChild = false;
    TPricesLinkPrintersItem::Clear();
}

bool TPricesCodeLinkPrintersItem::Populate(platform::SqlQuery *dataSet)
{
    // When the base read fails, Code and IsChild are not read and false is returned.
    if (!TPricesLinkPrintersItem::Populate(dataSet))
        return false;
    m_code = dataSet->FieldByName(u"Code").AsString();
    m_isChild = dataSet->FieldByName(u"IsChild").AsBoolean();
    return true;
}

// ---- TPricesCodeLinkPrinters ----

TPricesCodeLinkPrinters::TPricesCodeLinkPrinters(TItemClass itemClass)
    : TPricesLinkPrinters(itemClass)
{ }

void TPricesCodeLinkPrinters::LoadAllWithCodes()
{
    // This load clears the collection first, and LoadForInvoice does not.
    Clear();
    PopulateWhenRows(
        {QStringLiteral("SELECT PricesLinkPrinters.*, Prices.Code, Prices.IsChild "
                        "FROM PricesLinkPrinters"),
         QStringLiteral("JOIN Prices on PricesLinkPrinters.fkPricesID = Prices.Recipe")});
}

void TPricesCodeLinkPrinters::LoadForInvoice(int invoiceNum)
{
    // DISTINCT makes a product that appears on several line items yield each of its links once.
    PopulateWhenRows(
        {QStringLiteral("SELECT DISTINCT PricesLinkPrinters.*, Prices.Code, "
                        "Prices.IsChild FROM PricesLinkPrinters JOIN"),
         QStringLiteral("Prices ON PricesLinkPrinters.fkPricesID = Prices.Recipe JOIN"),
         QStringLiteral("Lineitem ON Lineitem.Code = Prices.Code JOIN"),
         QStringLiteral("Invoices ON Invoices.InvoiceNum = Lineitem.InvoiceNum"),
         QStringLiteral("WHERE Invoices.InvoiceNum = :InvoiceNum")},
        {{QStringLiteral("InvoiceNum"), invoiceNum}});
}

TPricesCodeLinkPrintersItem *TPricesCodeLinkPrinters::FindByCode(const QString &code,
                                                                 int printersID,
                                                                 bool childOnAnyPrinter) const
{
    // Both sides are trimmed and upper-cased, so " ab1 " matches "AB1".
    const QString wanted = printertext::Trim(code).toUpper();
    for (int i = 0; i < Count(); ++i) {
        TPricesCodeLinkPrintersItem *item = Items(i);
        if (printertext::Trim(item->Code()).toUpper() != wanted)
            continue;
        // A child item matches regardless of printersID when childOnAnyPrinter is set, because
        // this check comes before the printer comparison.
        if (childOnAnyPrinter && item->IsChild())
            return item;
        // A printersID of 0 accepts any printer. The first match in collection order wins.
        if (printersID == 0 || item->fkPrintersID() == printersID)
            return item;
    }
    return nullptr;
}
