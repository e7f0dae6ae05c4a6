// A rolled-back Apply leaves every item as it was before: still to be written, and a new
// record still new with its "not stored" key, so the next Apply inserts it again.

#include "settings/clsDepartments.h"
#include "settings/clsSaveSnapshot.h"

#include "printing/cls_Printers.h"

#include <gtest/gtest.h>

namespace {

TEST(SaveSnapshot, RestorePutsBackTheFlagsAndTheKeysOfNewRecords)
{
    T_Printers printers;
    T_PrintersItem *edited = printers.Add(); // stored, with an edit not yet written
    edited->SetPrintersID(3);
    edited->SetNewRecord(false);
    edited->SetModified(true);
    T_PrintersItem *added = printers.Add(); // new, key -1
    added->SetPrintersID(-1);
    TTillsLinkDepartment links;
    TTillsLinkDepartmentItem *link = links.Add(); // new, key 0
    TTillsLinkDepartmentItem *dropped = links.Add();

    TSaveSnapshot snapshot;
    snapshot.Take(printers);
    snapshot.Take(links);

    // What a save that got part of the way did before its transaction was rolled back.
    for (TRootCollectionItem *item :
         {static_cast<TRootCollectionItem *>(edited), static_cast<TRootCollectionItem *>(added),
          static_cast<TRootCollectionItem *>(link)}) {
        item->SetModified(false);
        item->SetNewRecord(false);
    }
    added->SetPrintersID(12);
    link->SetTillsLinkDepartmentID(7);
    links.Delete(dropped->Index()); // gone from its collection: skipped

    snapshot.Restore();

    EXPECT_TRUE(edited->Modified());
    EXPECT_FALSE(edited->NewRecord());
    EXPECT_EQ(edited->PrintersID(), 3);
    EXPECT_TRUE(added->NewRecord());
    EXPECT_EQ(added->PrintersID(), -1);
    EXPECT_TRUE(link->NewRecord());
    EXPECT_EQ(link->TillsLinkDepartmentID(), 0);
    EXPECT_EQ(links.Count(), 1);
}

} // namespace
