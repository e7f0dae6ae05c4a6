/*
 * Take appends one entry per item of a collection, so each collection is taken once per save.
 * Restore walks all entries and skips items no longer found in their collection. For items that
 * were new it resets the key of the three known types, and leaves other types with only their
 * flags restored.
 */
#include "clsSaveSnapshot.h"

#include "clsDepartments.h"

#include "printing/clsTillsLinkPrinters.h"
#include "printing/cls_Printers.h"

void TSaveSnapshot::Take(TRootCollection &collection)
{
    for (int i = 0; i < collection.Count(); ++i) {
        TRootCollectionItem *item = collection.Items(i);
        m_items.push_back({&collection, item, item->Modified(), item->NewRecord()});
    }
}

void TSaveSnapshot::Restore()
{
    for (const Entry &e : m_items) {
        if (e.Collection->IndexOf(e.Item) < 0)
            continue;
        e.Item->SetModified(e.Modified);
        e.Item->SetNewRecord(e.NewRecord);
        if (!e.NewRecord)
            continue;
        if (auto *printer = dynamic_cast<T_PrintersItem *>(e.Item))
            printer->SetPrintersID(-1);
        else if (auto *link = dynamic_cast<TTillsLinkPrintersItem *>(e.Item))
            link->SetTillsLinkPrintersID(-1);
        else if (auto *department = dynamic_cast<TTillsLinkDepartmentItem *>(e.Item))
            department->SetTillsLinkDepartmentID(0);
    }
}
