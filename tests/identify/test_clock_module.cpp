// The clock statements without a window: what they write, and what they hand back when
// they fail.

#include "IdentifyFixture.h"

#include "identify/FEmpClock.h"
#include "identify/modClock.h"

#include "platform/SqlQuery.h"

// Fixture adding cook 5 and driver 6, both paid 12 an hour; employee 6 also gets a km rate of 2.
// The fixture's open rows are set to rate 12, so their wages are easy to check.
class ClockModule : public IdentifyFixture
{
protected:
    void SetUp() override
    {
        IdentifyFixture::SetUp();
        Employee("5", "COOK", "555");
        Employee("6", "COOK", "666");
        Db.Exec("UPDATE Employee SET HourlyRate = 12 WHERE EmpNum IN ('5', '6')");
        Db.Exec("UPDATE Employee SET DoesDeliveries = 1, KmRate = 2 WHERE EmpNum = '6'");
        Db.Exec("UPDATE Attend SET HourlyRate = 12"); // the fixture's rows, open since 09:00
    }

    platform::SqlConnection *Con() { return &Db.Connection(); }
    // State asks GetClockState directly, with a day start of 05:00 and the fixture's Now.
    int State(const QString &empNum) { return GetClockState(Con(), empNum, kDayStart, Now); }

    const QTime kDayStart {5, 0};
};

TEST_F(ClockModule, ClockInWritesTheAttendRowAndADriversFloat)
{
    // An unknown number gives no details. A known one gives the name as "Last, First".
    EXPECT_FALSE(LoadClockEmployee(Con(), "nobody").has_value());
    const std::optional<TEmployeeDetails> cook = LoadClockEmployee(Con(), "5");
    ASSERT_TRUE(cook.has_value());
    EXPECT_EQ(cook->Name, "Last5, First5");
    EXPECT_EQ(State("5"), 3);

    TClockIn in;
    in.Requested = "5";
    in.Employee = *cook;
    in.When = At(6, 11, 30);
    // An empty TOutcome means success. The row takes the requested time and the employee's rate,
    // and stays open.
    EXPECT_EQ(ClockInEmployee(Con(), in), TOutcome());
    EXPECT_EQ(Db.Count("Attend",
                       "EmpNum = '5' AND InDateTime = '2024-01-06 11:30:00.000' AND "
                       "HourlyRate = 12 AND ClockedOut = 0"),
              1);
    EXPECT_EQ(State("5"), 1) << "a second clock-in is refused on this state";
    EXPECT_EQ(Db.Count("CASHUP"), 0) << "no float for a cook";

    // A driver's float paid out of till shift 7 names the new row.
    TClockIn driver;
    driver.Requested = "6";
    driver.Employee = *LoadClockEmployee(Con(), "6");
    driver.When = At(6, 11);
    driver.OdoStart = 500;
    driver.Float = platform::Currency::FromDouble(40);
    driver.TillShift = 7;
    driver.PaidOn = Now.date();
    EXPECT_EQ(ClockInEmployee(Con(), driver), TOutcome());
    const int link = Db.Scalar("SELECT InvoiceLink FROM Attend WHERE EmpNum = '6'").toInt();
    EXPECT_EQ(Db.Count("Attend", "EmpNum = '6' AND OdoStart = 500 AND [Float] = 40 AND KmRate = 2"),
              1);
    EXPECT_EQ(Db.Count("CASHUP",
                       QStringLiteral("SHIFTNUM = 7 AND NUMBER = %1 AND AMOUNT = -40 "
                                      "AND [DATE] = '2024-01-06' "
                                      "AND [NAME] = 'Paid out to 6'")
                           .arg(link)),
              1);
}

// The assignment's clock-in, without the window: the same results and messages.
TEST_F(ClockModule, ClockInByNumberAsTheAssignmentDoes)
{
    struct Case
    {
        const char *name;
        const char *empNum;
        int result;
        int newRows;
        QStringList messages;
    };
    // The cases share the database in order. Employee 5's first clock-in makes the second one give
    // 4. Employee 1 already has an open row from the fixture.
    const Case cases[] = {
        {"not clocked in yet", "5", 1, 1, {}},
        {"clocking in twice", "5", 4, 0, {}},
        {"already at work since the morning", "1", 4, 0, {}},
        {"unknown employee", "nobody", 0, 0, {"The employee nobody could not be found"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs.Clear();
        const int before = Db.Count("Attend");
        EXPECT_EQ(ClockInByNumber(Con(), c.empNum, false, [this] { return Now; }), c.result);
        EXPECT_EQ(Db.Count("Attend") - before, c.newRows);
        EXPECT_EQ(Messages(), c.messages);
    }
    // Exactly one row of employee 5 exists at Now, so the refused second call wrote nothing.
    EXPECT_EQ(Db.Count("Attend", "EmpNum = '5' AND InDateTime = '2024-01-06 12:00:00.000'"), 1);
}

TEST_F(ClockModule, ClockOutClosesTheRowWithItsWages)
{
    // With link 0, the employee's open row in today's business day is found, here the fixture's
    // 09:00 row.
    const TClockShiftFound found = FindShiftToClockOut(Con(), "1", 0, kDayStart, Now);
    ASSERT_TRUE(found.Shift.has_value());
    EXPECT_EQ(found.Failure, TOutcome());
    EXPECT_EQ(found.Shift->In, At(6, 9));
    EXPECT_FALSE(found.Shift->ClockedOut);

    // The refusal quotes the clock-in time in its text and is flagged as information.
    EXPECT_EQ(CheckClockOutTime(*found.Shift, At(6, 8, 59)),
              TOutcome(TFailure::Info("The clock out time is before the clock in time (06 Jan "
                                      "2024 09:00).\rEnter a later time.")));
    EXPECT_EQ(CheckClockOutTime(*found.Shift, At(6, 16, 45)), TOutcome());

    // Closing the 09:00 row at 16:45 pays 7.75 h × 12 = 93, and leaves employee 2's row untouched.
    const TClockResult result = ClockOutEmployee(Con(), "1", *found.Shift, At(6, 16, 45), 0);
    EXPECT_TRUE(result.Done);
    EXPECT_TRUE(result.Failures.isEmpty());
    EXPECT_EQ(Db.Count("Attend",
                       "EmpNum = '1' AND ClockedOut = 1 AND OutDateTime = "
                       "'2024-01-06 16:45:00.000' AND TimeWages = 93"),
              1);
    EXPECT_EQ(State("1"), 2);
    EXPECT_EQ(State("2"), 1) << "another employee's row stays open";
}

TEST_F(ClockModule, ClockingOutSomeoneNotClockedIn)
{
    const TClockShiftFound found = FindShiftToClockOut(Con(), "5", 0, kDayStart, Now);
    EXPECT_FALSE(found.Shift.has_value());
    EXPECT_EQ(found.Failure, TOutcome(TFailure::Info("Employee 5 has not clocked in today")));
    // A row started at 22:00 on the 5th belongs to the previous business day when Now is 12:00 on
    // the 6th, so it is not found with link 0.
    ClockIn("5", At(5, 22)); // yesterday's business day
    EXPECT_FALSE(FindShiftToClockOut(Con(), "5", 0, kDayStart, Now).Shift.has_value());
}

TEST_F(ClockModule, ChangingAClockInComputesAClockedOutRowAgain)
{
    // Employee 1's row is closed at 17:00 so that a change to its clock-in must recompute the
    // wages.
    Db.Exec("UPDATE Attend SET ClockedOut = 1, OutDateTime = '2024-01-06 17:00:00.000' WHERE "
            "EmpNum = '1'");
    TClockInChange change;
    change.InvoiceLink = Db.Scalar("SELECT InvoiceLink FROM Attend WHERE EmpNum = '1'").toInt();
    change.ClockedOut = true;
    change.Out = At(6, 17);
    change.HourlyRate = platform::Currency::FromDouble(12);
    change.In = At(6, 18);
    const TOutcome refused = ChangeClockIn(Con(), change);
    EXPECT_EQ(refused,
              TOutcome(TFailure::Info("The clock in time is after the clock out time (06 "
                                      "Jan 2024 17:00).\rEnter an earlier time.")));
    EXPECT_EQ(Db.Count("Attend", "InDateTime = '2024-01-06 18:00:00.000'"), 0);

    change.In = At(6, 9, 15);
    EXPECT_EQ(ChangeClockIn(Con(), change), TOutcome());
    // The change to 09:15 rewrites the wages as 7.75 h × 12 = 93. HrsWorked holds 07:45 as a time
    // on the date 1899-12-30.
    EXPECT_EQ(Db.Count("Attend",
                       "EmpNum = '1' AND InDateTime = '2024-01-06 09:15:00.000' AND "
                       "TimeWages = 93 AND HrsWorked = '1899-12-30 07:45:00.000'"),
              1);
}

// Every statement hands back its failure, word for word, instead of showing it.
TEST_F(ClockModule, ADatabaseFailureReturnsTheFailureText)
{
    // Everything the calls need is read before Attend is dropped, so each call below reaches the
    // missing table.
    const TClockShift shift = *FindShiftToClockOut(Con(), "1", 0, kDayStart, Now).Shift;
    TClockIn in;
    in.Requested = "5";
    in.Employee = *LoadClockEmployee(Con(), "5");
    in.When = Now;
    TClockInChange change;
    change.InvoiceLink = shift.InvoiceLink;
    change.In = At(6, 8);
    Db.Exec("DROP TABLE Attend");

    struct Case
    {
        const char *name;
        TOutcome failure;
        const char *lead;
        const char *raisedIn;
    };
    // Each call is made while building its case. All of them run after the drop, and each returns
    // its failure instead of showing it.
    const Case cases[] = {
        {"clock in", ClockInEmployee(Con(), in),
         "Could not create a new entry for employee number: 5\rReason: ",
         "\r\rException Raised In: TfrmEmpClock.ClockInEmployee"},
        {"find the row to clock out", FindShiftToClockOut(Con(), "1", 0, kDayStart, Now).Failure,
         "Could not clock out employee 1\rReason: ",
         "\r\rException Raised In: TfrmEmpClock.ClockOutEmployee"},
        {"clock out", ClockOutEmployee(Con(), "1", shift, Now, 0).Failures.value(0),
         "Could not clock out employee 1\rReason: ",
         "\r\rException Raised In: TfrmEmpClock.ClockOutEmployee"},
        {"change a clock-in", ChangeClockIn(Con(), change),
         "Could not change the clock in time\rReason: ",
         "\r\rException Raised In: TfrmEmpClock.ChangeClockIn"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.failure.has_value());
        // These database failures are not information, unlike the till and open-table failures.
        EXPECT_FALSE(c.failure->Information);
        EXPECT_TRUE(c.failure->Text.startsWith(QLatin1String(c.lead)))
            << c.failure->Text.toStdString();
        EXPECT_TRUE(c.failure->Text.endsWith(QLatin1String(c.raisedIn)));
        // The text must be longer than its lead and tail together, so a reason sits between them.
        EXPECT_GT(c.failure->Text.size(), qsizetype(strlen(c.lead) + strlen(c.raisedIn)))
            << "the reason is in between";
    }
    EXPECT_FALSE(ClockOutEmployee(Con(), "1", shift, Now, 0).Done);
    EXPECT_TRUE(Messages().isEmpty()) << "nothing is shown by the module";
}

TEST_F(ClockModule, ActiveTillShiftsAndEmployees)
{
    // Shift 8 is inactive. Both active shifts are returned with their shift number, date and till.
    Db.Exec("INSERT INTO Tillpost (ShiftNum, TillID, [Date], TILLISACTIVE) VALUES "
            "(9, 2, '2024-01-06 08:00:00.000', 1), (7, 1, '2024-01-05 08:00:00.000', 1), "
            "(8, 3, '2024-01-06 08:00:00.000', 0)");
    EXPECT_EQ(ActiveTillShifts(Con()),
              (QList<TTillShift> {{7, At(5, 8), "1"}, {9, At(6, 8), "2"}}));

    QStringList active = ActiveEmployeeNumbers(Con());
    // Sorting makes the check independent of the order the query returns.
    active.sort();
    EXPECT_EQ(active, (QStringList {"1", "2", "5", "6"})) << "3 is inactive";
}
