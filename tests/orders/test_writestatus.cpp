// TDbManager::WriteStatus: SetStatus for a press that waited, as the bump journal's writer
// uses it (the cooked time stamped back by the wait, the rows changed, the reason of a
// failure).
#include "OrdersFixture.h"

#include "platform/DialogSeam.h"

#include <cstdlib>

TEST_F(OrdersFixture, WriteStatusStampsTheDatabaseClockLessTheWaitAndCountsTheRows)
{
    Invoice(701, QDateTime(Now.date(), QTime(11, 0)));
    Invoice(702, QDateTime(Now.date(), QTime(11, 0)));
    auto cooked = [&](int invoiceNum) {
        return platform::ParseDbDateTime(
            Db.Scalar(QStringLiteral("SELECT TimeStampCooked FROM Invoices WHERE InvoiceNum = %1")
                          .arg(invoiceNum)));
    };

    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(Manager.WriteStatus(701, true, 90000), 1);
    EXPECT_EQ(Manager.WriteStatus(702, true, 0), 1);
    // The database's clock (not the pinned one), less the wait.
    EXPECT_LE(std::abs(now.addSecs(-90).msecsTo(cooked(701))), 2000)
        << cooked(701).toString().toStdString();
    EXPECT_LE(std::abs(now.msecsTo(cooked(702))), 2000);

    const QDateTime done = cooked(701);
    EXPECT_EQ(Manager.WriteStatus(701, false, 90000), 1); // the wait does not matter to an undo
    EXPECT_EQ(Db.Scalar("SELECT Prepared FROM Invoices WHERE InvoiceNum = 701").toInt(), 0);
    EXPECT_EQ(cooked(701), done);

    EXPECT_EQ(Manager.WriteStatus(999, true, 90000), 0); // no such order
    EXPECT_EQ(Manager.WriteStatus(999, false, 0), 0);
    EXPECT_FALSE(Manager.LastFailed());
}

TEST_F(OrdersFixture, WriteStatusReportsOnceAndKeepsTheReasonOnFailure)
{
    Invoice(801, QDateTime(Now.date(), QTime(11, 0)));
    Db.Connection().Close();
    platform::ScriptedResponder dialogs(platform::mrOk);

    EXPECT_EQ(Manager.WriteStatus(801, true, 60000), -1);
    EXPECT_TRUE(Manager.LastFailed());
    EXPECT_EQ(Manager.LastError(), QStringLiteral("The database connection is not open."));
    EXPECT_TRUE(dialogs.Requests().isEmpty()); // the caller shows it
    const TFailures failures = Manager.TakeFailures();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].Text,
              QStringLiteral("Failed to set the selected order status\r\rReason: The database "
                             "connection is not open.\r\rException Raised In: "
                             "TDbManager.WriteStatus"));
}
