/*
 * Holds a kitchen order's line items read from the database. Each TLineitemItem loads its columns
 * from the current query row, and TLineitem fills itself with one item per row. TLineitem gives
 * every item it creates the VAT rate set on the list. Saving and deleting always throw, so items
 * change only in memory.
 */
#include "clsLineitems.h"

#include "framework/clsEZXException.h"

// ---- TLineitemItem ----

TLineitemItem::TLineitemItem(TRootCollection *collection)
    : TCollectionDBItem(collection)
{ }

void TLineitemItem::Clear()
{
    // Unlike TInvoice::Clear, this also resets the VAT rate, to 0.
    TCollectionDBItem::Clear();
    m_quantity = 0;
    m_quantityText.clear();
    m_size.clear();
    m_itemDesc.clear();
    m_code.clear();
    m_lineNum = 0;
    m_invoiceNum = 0;
    m_date = QDateTime();
    m_vatRate = 0;
    m_lineItemID = 0;
    m_added = false;
    m_removed = false;
}

void TLineitemItem::CopyFrom(const TRootCollectionItem &source)
{
    TCollectionDBItem::CopyFrom(source);
    // When the source is not a TLineitemItem, only the inherited part is copied.
    if (const auto *other = dynamic_cast<const TLineitemItem *>(&source)) {
        m_quantity = other->m_quantity;
        m_quantityText = other->m_quantityText;
        m_size = other->m_size;
        m_itemDesc = other->m_itemDesc;
        m_code = other->m_code;
        m_lineNum = other->m_lineNum;
        m_invoiceNum = other->m_invoiceNum;
        m_date = other->m_date;
        m_vatRate = other->m_vatRate;
        m_lineItemID = other->m_lineItemID;
        m_added = other->m_added;
        m_removed = other->m_removed;
    }
}

bool TLineitemItem::Populate(platform::SqlQuery *dataSet)
{
    if (!TCollectionDBItem::Populate(dataSet))
        return false;
    const auto has = [dataSet](const char *name) {
        return dataSet->HasField(QLatin1StringView(name));
    };
    // Each column is read only when the row has it. QuantityText, Added, Removed and VatRate are
    // never read here and keep their current values.
    if (has("LineItemID"))
        m_lineItemID = dataSet->FieldByName(u"LineItemID").AsInteger();
    if (has("InvoiceNum"))
        m_invoiceNum = dataSet->FieldByName(u"InvoiceNum").AsInteger();
    if (has("LineNum"))
        m_lineNum = dataSet->FieldByName(u"LineNum").AsInteger();
    if (has("Code"))
        m_code = dataSet->FieldByName(u"Code").AsString();
    if (has("Quantity"))
        m_quantity = dataSet->FieldByName(u"Quantity").AsFloat();
    if (has("Size"))
        m_size = dataSet->FieldByName(u"Size").AsString();
    if (has("ItemDesc"))
        m_itemDesc = dataSet->FieldByName(u"ItemDesc").AsString();
    if (has("Date"))
        m_date = dataSet->FieldByName(u"Date").AsDateTime();
    // Loading leaves the item unmodified.
    SetModified(false);
    return true;
}

int TLineitemItem::Update()
{
    throw EZXException(
        QStringLiteral("Line items are written by the tills; this program does not save them"),
        QStringLiteral("TLineitemItem.Update"));
}

int TLineitemItem::Delete()
{
    throw EZXException(
        QStringLiteral("Line items are written by the tills; this program does not delete them"),
        QStringLiteral("TLineitemItem.Delete"));
}

void TLineitemItem::SetQuantity(double value)
{
    m_quantity = value;
}

// ---- TLineitem ----

TLineitem::TLineitem(TItemClass itemClass)
    : TCollectionDB(itemClass)
{ }

TLineitemItem *TLineitem::Add()
{
    return static_cast<TLineitemItem *>(TCollectionDB::Add());
}

int TLineitem::Populate(platform::SqlQuery *dataSet)
{
    // A null query is rejected here, before the base collection is called.
    if (!dataSet)
        throw EZXException(
            QStringLiteral("Cannot call TLineitem.Populate with a nil DataSet parameter"),
            QStringLiteral("TLineitem.Populate"));
    return TCollectionDB::Populate(dataSet);
}

void TLineitem::ItemCreated(TRootCollectionItem *item)
{
    // The base runs first; the rate is then set only on items that are TLineitemItem, so items of
    // any other class are left as they are.
    TCollectionDB::ItemCreated(item);
    if (auto *line = dynamic_cast<TLineitemItem *>(item))
        line->SetVatRate(m_vatRate);
}
