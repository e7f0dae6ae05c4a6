// A till's department link cannot be copied: the copy takes nothing over and shows nothing
// itself; Clone hands the suite's message to its caller.

#include "settings/clsDepartments.h"

#include "platform/DialogSeam.h"

#include <gtest/gtest.h>

namespace {

TEST(DepartmentLinkCopy, CopiesNothingAndLeavesTheMessageToTheCaller)
{
    platform::ScriptedResponder dialogs(platform::DialogAnswer(platform::mrOk));
    TTillsLinkDepartment source;
    TTillsLinkDepartmentItem *from = source.Add();
    from->SetTillsLinkDepartmentID(4);
    from->SetActive(true);
    from->SetfkTillsID(5);
    from->Department().SetCode(QStringLiteral("F"));

    TTillsLinkDepartmentItem copy;
    EXPECT_EQ(copy.Clone(*from),
              TFailure::Info(QStringLiteral("TTillsLinkDepartmentItem.Clone not implemented")));
    // The collection's own copies go through CopyFrom, which shows nothing either.
    TTillsLinkDepartment target;
    target.AppendFrom(source);

    for (const TTillsLinkDepartmentItem *item : {&copy, target.Items(0)}) {
        EXPECT_EQ(item->TillsLinkDepartmentID(), 0);
        EXPECT_FALSE(item->Active());
        EXPECT_EQ(item->fkTillsID(), -1);
        EXPECT_EQ(item->Department().Code(), QString());
    }
    EXPECT_FALSE(copy.Modified());
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

} // namespace
