/*
 * Extends a till's printer link with the printer it points to: each item owns a T_PrintersItem
 * that follows the link's Clear and connection, and is loaded by the link's fkPrintersID after the
 * link's row is read.
 */
#include "clsVelaPrinters.h"

// ---- TVelaPrintersItem ----

TVelaPrintersItem::TVelaPrintersItem(TRootCollection *collection)
    : TTillsLinkPrintersItem(collection)
{ }

void TVelaPrintersItem::Clear()
{
    TTillsLinkPrintersItem::Clear();
    m_printerItem.Clear();
}

void TVelaPrintersItem::SetAdoConnection(platform::SqlConnection *connection)
{
    TTillsLinkPrintersItem::SetAdoConnection(connection);
    // The printer item needs the same connection for the LoadByID query that Populate runs.
    m_printerItem.SetAdoConnection(connection);
}

void TVelaPrintersItem::CopyFrom(const TRootCollectionItem &)
{
    m_failures << TFailure::Info(QStringLiteral("TVelaPrintersItem.Clone not implemented"));
}

bool TVelaPrintersItem::Populate(platform::SqlQuery *dataSet)
{
    if (!TTillsLinkPrintersItem::Populate(dataSet))
        return false;
    // Runs only when the link's own populate succeeded.
    m_printerItem.LoadByID(fkPrintersID());
    return true;
}

// ---- TVelaPrinters ----

TVelaPrinters::TVelaPrinters(TItemClass itemClass)
    : TTillsLinkPrinters(itemClass)
{ }
