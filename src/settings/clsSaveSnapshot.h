#pragma once

// The flags (and a new row's key) of every item a save may write, taken before the save's
// transaction and put back when it is rolled back: an item the database never kept is
// written again by the next save, with an INSERT where it was new. Knows the keys of the
// records the settings window saves (printers, till printer links, department links).
// The collections are not owned and must outlive the snapshot. Main thread only.

#include "framework/clsRootCollection.h"

#include <vector>

class TSaveSnapshot
{
public:
    // Remembers Modified and NewRecord of each item of collection as they are now.
    void Take(TRootCollection &collection);
    // Puts them back on the items still in their collections; an item that was new gets
    // its "not stored" key again (-1 for a printer or a printer link, 0 for a department
    // link).
    void Restore();

private:
    struct Entry
    {
        TRootCollection *Collection;
        TRootCollectionItem *Item;
        bool Modified;
        bool NewRecord;
    };
    std::vector<Entry> m_items;
};
