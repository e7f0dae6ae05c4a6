/*
 * Tests the employee clock window, TfrmEmpClock, and the Delivery Settings window against the
 * fixture's database. Dialogs are answered by scripted handlers, and the window's clock is pinned
 * to the fixture's Now. Each test changes Attend, Invoices, CASHUP or Tillpost rows, calls a clock
 * method, then checks the integer it returns, the rows written and the messages recorded.
 * ClockInEmployee gives 0 when nothing was done, 1 for a new clock-in and 4 when the latest row of
 * the day is still open; ClockInOutByPassword gives 2 for a clock-out. GetClockState gives 1 for
 * an open row, 2 for a clocked-out row and 3 when the business day has no row. A handler must be
 * set before the call that raises its dialog.
 */
#include "IdentifyFixture.h"

#include "identify/FEmpClock.h"
#include "identify/FOdometer.h"
#include "identify/modClock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QTimeEdit>

// Fixture owning one clock window. The constructor binds the window to the fixture's connection
// before SetUp runs, so every test body finds it connected.
class Clock : public IdentifyFixture
{
protected:
    // Adds employee 4 as a delivery driver paid 10 an hour and 2 per km, so that clocking in
    // raises the Delivery Settings dialog.
    void SetUp() override
    {
        IdentifyFixture::SetUp();
        Employee("4", "COOK", "444");
        Db.Exec("UPDATE Employee SET DoesDeliveries = 1, HourlyRate = 10, KmRate = 2 WHERE "
                "EmpNum = '4'");
        // Shift 7 on till 1 is active, so the driver tests can pay a float out of it and the
        // Delivery Settings window lists it.
        Db.Exec("INSERT INTO Tillpost (ShiftNum, TillID, [Date], TILLISACTIVE) VALUES "
                "(7, 1, '2024-01-06 08:00:00.000', 1)");
        // The lambda reads Now on every call, so a test that reassigns Now later, such as to
        // 03:00, moves the window's time as well.
        clock.SetClock([this] { return Now; });
    }

    // Answers "Delivery Settings" with a reading, a float and a till shift.
    void Odometer(int result, double reading = 0, double amount = 0, int shift = 0)
    {
        // Only the "Odometer" dialog gets the given result and values; every other dialog kind is
        // answered OK with no data.
        Dialogs.SetHandler([=](const platform::DialogRequest &r) -> platform::DialogAnswer {
            if (r.Kind != QLatin1String("Odometer"))
                return platform::mrOk;
            return {result,
                    QVariantMap {{"Reading", reading}, {"Float", amount}, {"Tillshift", shift}}};
        });
    }

    TfrmEmpClock clock {nullptr};

public:
    Clock() { clock.AdoConnection = &Db.Connection(); }
};

TEST_F(Clock, ClockInResults)
{
    // The fixture leaves employee 1 with an open row, so the clock-in is refused with 4 and no row
    // is added.
    const int before = Db.Count("Attend");
    EXPECT_EQ(clock.ClockInEmployee("1", false), 4) << "the latest row of the day is open";
    EXPECT_EQ(Db.Count("Attend"), before);

    // Once every row of employee 1 is closed, a new open row starts at Now (12:00 on the 6th) at
    // the employee's rate of 12.
    Db.Exec("UPDATE Attend SET ClockedOut = 1 WHERE EmpNum = '1'");
    EXPECT_EQ(clock.ClockInEmployee("1", false), 1);
    EXPECT_EQ(Db.Count("Attend",
                       "EmpNum = '1' AND ClockedOut = 0 AND InDateTime = "
                       "'2024-01-06 12:00:00.000' AND HourlyRate = 12"),
              1);
    EXPECT_TRUE(Dialogs.Requests().isEmpty()) << "no dialog for a non-driver's first clock-in";

    // An unknown number gives 0 and one message naming the number as typed.
    EXPECT_EQ(clock.ClockInEmployee("nobody", false), 0);
    EXPECT_EQ(Messages(), QStringList {"The employee nobody could not be found"});
}

TEST_F(Clock, ConfirmedTimeAfterTheFirstClockIn)
{
    // Emptying Attend makes this employee 1's first clock-in, which is the case where ConfirmTime
    // asks for the time.
    Db.Exec("DELETE FROM Attend");
    clock.ConfirmTime = true;
    // Cancelling the time dialog abandons the clock-in: the result is 0 and no row is written.
    Dialogs.SetHandler([](const platform::DialogRequest &r) -> platform::DialogAnswer {
        return r.Kind == QLatin1String("ClockInOut") ? platform::mrCancel : platform::mrOk;
    });
    EXPECT_EQ(clock.ClockInEmployee("1", false), 0);
    EXPECT_EQ(Db.Count("Attend"), 0);
    // An OK answer that carries a date-time makes that time the clock-in instead of Now.
    Dialogs.SetHandler([this](const platform::DialogRequest &) -> platform::DialogAnswer {
        return {platform::mrOk, At(6, 11, 30)};
    });
    EXPECT_EQ(clock.ClockInEmployee("1", false), 1);
    EXPECT_EQ(Db.Count("Attend", "InDateTime = '2024-01-06 11:30:00.000'"), 1);
}

TEST_F(Clock, DriverFloatPaidFromATillNamesTheNewAttendanceRow)
{
    // A driver who cancels "Delivery Settings" is not clocked in.
    Odometer(platform::mrCancel);
    EXPECT_EQ(clock.ClockInEmployee("4", false), 0);
    EXPECT_EQ(Db.Count("Attend", "EmpNum = '4'"), 0);

    // The float is written to CASHUP as a negative FloatIssue on shift 7, dated today, and its
    // NUMBER is the new row's InvoiceLink. A float of 150 gives AMOUNT -150.
    Odometer(platform::mrOk, 12345, 150, 7);
    EXPECT_EQ(clock.ClockInEmployee("4", false), 1);
    const int link = Db.Scalar("SELECT InvoiceLink FROM Attend WHERE EmpNum = '4'").toInt();
    EXPECT_EQ(Db.Count("Attend", "EmpNum = '4' AND OdoStart = 12345 AND [Float] = 150"), 1);
    EXPECT_EQ(Db.Count("CASHUP",
                       QStringLiteral("SHIFTNUM = 7 AND [DATE] = '2024-01-06' AND "
                                      "CLASS = 'FloatIssue' AND NUMBER = %1 AND "
                                      "[NAME] = 'Paid out to 4' AND AMOUNT = -150")
                           .arg(link)),
              1);
}

TEST_F(Clock, AFailedFloatPaymentLeavesNoAttendanceRow)
{
    // Without CASHUP the float payment fails, and the attendance row does not survive either. The
    // clock-in returns 0 and shows one message with the database reason between a fixed lead and
    // tail.
    Db.Exec("DROP TABLE CASHUP");
    Odometer(platform::mrOk, 100, 50, 7);
    EXPECT_EQ(clock.ClockInEmployee("4", false), 0);
    EXPECT_EQ(Db.Count("Attend", "EmpNum = '4'"), 0);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Could not create a new entry for employee number: 4\r"
                                         "Reason: "));
    EXPECT_TRUE(Messages()[0].endsWith("\r\rException Raised In: TfrmEmpClock.ClockInEmployee"));

    // Clearing the recorded requests means the empty check below sees only what PayFloatFromTill
    // itself showed.
    Dialogs.Clear();
    // Called directly, the payment hands its failure back as an information TOutcome carrying the
    // text, and shows nothing.
    const TOutcome failure = PayFloatFromTill(&Db.Connection(), 7, 1, "4",
                                              platform::Currency::FromDouble(5), Now.date());
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->Information);
    EXPECT_TRUE(
        failure->Text.startsWith("Could not save the float details into the till. Reason: "));
    EXPECT_TRUE(failure->Text.endsWith("\rRaised in [modTillID] PayFloatFromTill"));
    EXPECT_TRUE(Messages().isEmpty()) << "handed back, not shown";
}

// At 03:00 with the day starting at 05:00, a clock-in of 22:00 the evening before is open.
TEST_F(Clock, ClockStateFollowsTheBusinessDay)
{
    // With Now at 03:00 on the 6th and the day starting at 05:00, the business day began at 05:00
    // on the 5th. A clock-in at 22:00 on the 5th falls inside it, and one at 04:00 on the 5th
    // falls before it.
    Db.Exec("DELETE FROM Attend");
    Now = At(6, 3);
    ClockIn("1", At(5, 22));
    EXPECT_EQ(clock.GetClockState("1"), 1);
    ClockIn("2", At(5, 22), true);
    EXPECT_EQ(clock.GetClockState("2"), 2);
    ClockIn("4", At(5, 4));
    EXPECT_EQ(clock.GetClockState("4"), 3) << "before the business day";
    // A number made of quote characters matches no row and gives 3, the same as an employee who
    // has not clocked in.
    EXPECT_EQ(clock.GetClockState("' OR ''='"), 3);
}

TEST(Wages, HoursAndMinutesOfTheWholeShift)
{
    struct Case
    {
        const char *name;
        qint64 seconds;
        double rate;
        double wages;
    };
    // Only whole minutes are paid. For example, 7 h 45 min is 7.75 h × 12 = 93, and 59 extra
    // seconds change nothing. Also 26 h × 10 = 260, and −2.5 h × 10 = −25. Twenty minutes at 10
    // must give the same raw currency as 3.3333.
    const Case cases[] = {
        {"7 h 45 min", (7 * 60 + 45) * 60, 12.0, 93.0},
        {"seconds are not paid", (7 * 60 + 45) * 60 + 59, 12.0, 93.0},
        {"26 hours count whole", 26 * 3600, 10.0, 260.0},
        {"negative duration", -(2 * 3600 + 30 * 60), 10.0, -25.0},
        {"a third of an hour", 20 * 60, 10.0, 3.3333},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetHourlyWages(platform::Currency::FromDouble(c.rate), c.seconds).Raw(),
                  platform::Currency::FromDouble(c.wages).Raw());
    }
    // Travel wages are the rate times the distance: 1.5 × 33 = 49.5.
    EXPECT_EQ(GetTravelWages(platform::Currency::FromDouble(1.5), 33).Raw(),
              platform::Currency::FromDouble(49.5).Raw());
}

TEST_F(Clock, OpenTablesOfTheLatestOpenAttendance)
{
    Db.Exec("DELETE FROM Attend");
    // The open row's InvoiceLink is what an invoice's DRIVERLINK must equal to count as the
    // employee's table.
    const int link = ClockIn("4", At(6, 9));
    struct Case
    {
        const char *name;
        int closedTable;
        int transType;
        bool open;
    };
    // A table counts as open only when its TRANSTYPE is 4 and CLOSEDTABLE is 0. Each case replaces
    // the single invoice.
    const Case cases[] = {
        {"open table", 0, 4, true},
        {"closed table", 1, 4, false},
        {"another kind of order", 0, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Db.Exec("DELETE FROM Invoices");
        Db.Exec(QStringLiteral("INSERT INTO Invoices (DRIVERLINK, CLOSEDTABLE, TRANSTYPE) VALUES "
                               "(%1, %2, %3)")
                    .arg(link)
                    .arg(c.closedTable)
                    .arg(c.transType));
        EXPECT_EQ(EmployeeHasOpenTables(&Db.Connection(), "4").Open, c.open);
    }
    // An empty number and an employee with no linked invoice both report no open tables.
    EXPECT_FALSE(EmployeeHasOpenTables(&Db.Connection(), "").Open);
    EXPECT_FALSE(EmployeeHasOpenTables(&Db.Connection(), "1").Open);

    Db.Exec("DROP TABLE Invoices");
    // When the query fails, Open is false and the failure comes back as information text instead
    // of being shown.
    const TOpenTables failed = EmployeeHasOpenTables(&Db.Connection(), "4");
    EXPECT_FALSE(failed.Open) << "a failure counts as no open tables";
    ASSERT_TRUE(failed.Failure.has_value());
    EXPECT_TRUE(failed.Failure->Information);
    EXPECT_TRUE(failed.Failure->Text.startsWith(
        "Could not determine if the employee has open tables. Reason: "));
    EXPECT_TRUE(failed.Failure->Text.endsWith("\rRaised in [modTables] EmployeeHasOpenTables"));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(Clock, ClockOutCompletesTheRowAndRefusesAnEarlierTime)
{
    Db.Exec("DELETE FROM Attend");
    Db.Exec("INSERT INTO Attend (EmpNum, InDateTime, HourlyRate) VALUES "
            "('1', '2024-01-06 09:00:00.000', 12), ('2', '2024-01-05 10:00:00.000', 10)");
    // Employee 2's row began on the 5th, before today's business day. Passing its InvoiceLink lets
    // the clock-out find it anyway.
    const int longShift = Db.Scalar("SELECT InvoiceLink FROM Attend WHERE EmpNum = '2'").toInt();
    struct Case
    {
        const char *name;
        const char *empNum;
        int link;
        QDateTime out;
        int result;
        const char *timeWages; // of the row afterwards; null: still open
        QString message;
    };
    // The cases share the database in order. The refused first case leaves employee 1 open, so the
    // second case can close the row: 09:00 to 16:45 is 7.75 h × 12 = 93. For employee 2, 10:00 on
    // the 5th to 12:00 on the 6th is 26 h × 10 = 260.
    const Case cases[] = {
        {"clock-out before the clock-in", "1", 0, At(6, 8, 59), 0, nullptr,
         "The clock out time is before the clock in time (06 Jan 2024 09:00).\rEnter a later "
         "time."},
        {"7 h 45 min at 12.00", "1", 0, At(6, 16, 45), 1, "93", {}},
        {"26 hours at 10.00 are all paid", "2", longShift, At(6, 12), 1, "260", {}},
        {"no clock-in today", "9", 0, At(6, 12), 0, nullptr, "Employee 9 has not clocked in today"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs.Clear();
        // The loop variable is copied so that the handler lambda can capture it by value.
        const QDateTime out = c.out;
        Dialogs.SetHandler([out](const platform::DialogRequest &r) -> platform::DialogAnswer {
            return r.Kind == QLatin1String("ClockInOut")
                ? platform::DialogAnswer(platform::mrOk, out)
                : platform::DialogAnswer(platform::mrOk);
        });
        EXPECT_EQ(clock.ClockOutEmployee(c.empNum, c.link), c.result);
        EXPECT_EQ(Messages(), c.message.isEmpty() ? QStringList() : QStringList {c.message});
        if (c.timeWages) {
            EXPECT_EQ(Db.Scalar(QStringLiteral("SELECT TimeWages FROM Attend WHERE EmpNum = '%1' "
                                               "AND ClockedOut = 1")
                                    .arg(c.empNum))
                          .toString(),
                      c.timeWages);
        }
    }
    // Two rows end up clocked out, one for each of the two successful cases.
    EXPECT_EQ(Db.Count("Attend", "ClockedOut = 1"), 2);
}

// "Clock In / Out" by password: in, then out after a confirmation, unless a waiter still
// has open tables while "WTRCLOCKOUTCHECK" is on.
TEST_F(Clock, ClockInOrOutByPassword)
{
    Db.Exec("DELETE FROM Attend");
    // Typed is what the Password dialog answers; password 111 belongs to employee 1.
    Typed = "111";
    Dialogs.SetHandler([this](const platform::DialogRequest &r) -> platform::DialogAnswer {
        if (r.Kind == QLatin1String("Password"))
            return {platform::mrOk, Typed};
        // The "Continue?" confirmation before a clock-out is answered Yes; other dialogs are
        // answered OK.
        return r.Text.endsWith(QLatin1String("Continue?")) ? platform::mrYes : platform::mrOk;
    });
    EXPECT_EQ(clock.ClockInOutByPassword(), 1);
    EXPECT_EQ(Messages(), QStringList {"Employee 1 clocked in"});
    // The clock-in note is shown with a countdown of 5, which closes it after 5 seconds.
    EXPECT_EQ(Dialogs.RequestsOfKind(QStringLiteral("MsgDlg")).last().Data.value("Countdown"), 5)
        << "the note closes itself after 5 seconds";
    const int link = Db.Scalar("SELECT InvoiceLink FROM Attend WHERE EmpNum = '1'").toInt();
    // An open table linked to employee 1's new row is what WtrClockOutCheck looks for.
    Db.Exec(QStringLiteral("INSERT INTO Invoices (DRIVERLINK, CLOSEDTABLE, TRANSTYPE) VALUES "
                           "(%1, 0, 4)")
                .arg(link));
    SetGlobal(TVelaGlobalItem::WtrClockOutCheck, "1");
    Dialogs.Clear();
    // With the check on, the clock-out is still confirmed first and then refused with 0, leaving
    // the row open.
    EXPECT_EQ(clock.ClockInOutByPassword(), 0);
    EXPECT_EQ(Messages(),
              (QStringList {"This will clockout employee 1. Continue?",
                            "This employee may not be clocked out as they still "
                            "have tables open."}));
    SetGlobal(TVelaGlobalItem::WtrClockOutCheck, "0");
    Dialogs.Clear();
    // With the check off, the same password clocks the employee out, returning 2 and closing the
    // row.
    EXPECT_EQ(clock.ClockInOutByPassword(), 2);
    EXPECT_EQ(Messages().last(), "Employee 1 clocked out");
    EXPECT_EQ(Dialogs.RequestsOfKind(QStringLiteral("MsgDlg")).last().Data.value("Countdown"), 5);
    EXPECT_EQ(Db.Count("Attend", "EmpNum = '1' AND ClockedOut = 1"), 1);
}

// What identification hands back is shown by the clock window that asked, once.
TEST_F(Clock, ClockInOutByAnUnknownPasswordSaysWhy)
{
    Typed = "999";
    const int rows = Db.Count("Attend");
    // The unknown password gives 0 and exactly one message. TakeFailures then finds nothing left
    // over, because the clock window showed the failure itself.
    EXPECT_EQ(clock.ClockInOutByPassword(), 0);
    EXPECT_EQ(Messages(),
              QStringList {"The password entered is not associated with any existing "
                           "employee\r\rCheck your password and try again"});
    EXPECT_TRUE(app().TakeFailures().isEmpty()) << "nothing left for another window";
    EXPECT_EQ(Db.Count("Attend"), rows);
}

// Without a number the employee is picked from the active employees not clocked in.
TEST_F(Clock, EmployeePickedFromTheLookup)
{
    QStringList offered;
    // The lookup answers employee 5. The list it was offered is kept, so the test can check which
    // employees were eligible.
    Dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
        if (r.Kind != QLatin1String("Lookup"))
            return platform::mrOk;
        EXPECT_EQ(r.Caption, "Lookup");
        offered = r.Data.value("EmpNums").toStringList();
        return {platform::mrOk, QStringLiteral("5")};
    });
    Employee("5", "COOK", "555");
    EXPECT_EQ(clock.ClockInEmployee("", false), 1);
    // Employees 1 and 2 have open rows and 3 is inactive, so only 4 and 5 are offered.
    EXPECT_EQ(offered, (QStringList {"4", "5"})) << "1 and 2 are clocked in, 3 is inactive";
    EXPECT_EQ(Db.Count("Attend", "EmpNum = '5' AND ClockedOut = 0"), 1);

    Dialogs.SetHandler([](const platform::DialogRequest &) { return platform::mrCancel; });
    // Details is emptied before the second attempt, so the cancelled lookup starts from no
    // employee.
    clock.Details = {};
    EXPECT_EQ(clock.ClockInEmployee("", false), 0);
    EXPECT_TRUE(Messages().isEmpty());
}

// ---- The maintenance window ----

TEST_F(Clock, WindowListsTheDayAndChangesAClockInTime)
{
    Db.Exec("DELETE FROM Attend");
    // Two rows fall in the business day of the 6th. The third, from the 5th, must not be listed.
    Db.Exec("INSERT INTO Attend (EmpNum, InDateTime, OutDateTime, HourlyRate, ClockedOut) "
            "VALUES ('1', '2024-01-06 09:00:00.000', '2024-01-06 17:00:00.000', 12, 1), "
            "('2', '2024-01-06 10:00:00.000', NULL, 10, 0), "
            "('1', '2024-01-05 09:00:00.000', NULL, 10, 0)");
    clock.show();
    ASSERT_EQ(clock.qryAttend->rowCount(), 2) << "the business day of the picked date";
    const QModelIndex first = clock.qryAttend->index(0, 1);
    // Column 1 shows the clock-in as "dd MMM yyyy at hh:mm". A clocked-out row has a background
    // colour, and an open row has none.
    EXPECT_EQ(first.data().toString(), "06 Jan 2024 at 09:00");
    EXPECT_TRUE(first.data(Qt::BackgroundRole).isValid()) << "clocked out: greyed";
    EXPECT_FALSE(clock.qryAttend->index(1, 1).data(Qt::BackgroundRole).isValid());
    // The current row is the clocked-out one, so only changing its clock-out is offered.
    EXPECT_TRUE(clock.btnChangeClockOut->isEnabled());
    EXPECT_FALSE(clock.btnClockOut->isEnabled());

    // Employee 2 (a manager) allows the change; employee 1's row gets a new clock-in.
    Typed = "222";
    QDateTime in = At(6, 9, 15);
    Dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
        if (r.Kind == QLatin1String("Password"))
            return {platform::mrOk, Typed};
        if (r.Kind == QLatin1String("ClockInOut"))
            return {platform::mrOk, in};
        return platform::mrOk;
    });
    clock.ChangeClockIn();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    // The clocked-out row's wages are worked out again: 09:15 to 17:00 is 7.75 h × 12 = 93.
    EXPECT_EQ(
        Db.Scalar("SELECT TimeWages FROM Attend WHERE EmpNum = '1' AND ClockedOut = 1").toDouble(),
        93.0);

    // A clock-in after the clock-out is refused and changes nothing.
    in = At(6, 18);
    // A clock-in of 18:00, after the 17:00 clock-out, is refused, and the 09:15 time stays.
    clock.ChangeClockIn();
    EXPECT_EQ(Messages(),
              QStringList {"The clock in time is after the clock out time (06 Jan "
                           "2024 17:00).\rEnter an earlier time."});
    EXPECT_EQ(Db.Count("Attend", "InDateTime = '2024-01-06 09:15:00.000'"), 1);
}

// "Change Clock In" after a confirmed clock-in in the same window: the dialog shows the
// row's own clock-in with the time free to change, so OK without a change keeps it.
TEST_F(Clock, ChangeClockInStartsFromTheRowsOwnTime)
{
    Db.Exec("DELETE FROM Attend");
    Db.Exec("INSERT INTO Attend (EmpNum, InDateTime, OutDateTime, HourlyRate, ClockedOut) "
            "VALUES ('1', '2024-01-06 09:00:00.000', '2024-01-06 17:00:00.000', 12, 1)");
    Employee("5", "COOK", "555");
    clock.show();
    clock.ConfirmTime = true;
    // With ConfirmTime set and the handler answering OK, employee 5 clocks in at Now. RefreshData
    // reloads the grid, leaving employee 1's 09:00 row current.
    EXPECT_EQ(clock.ClockInEmployee("5", false), 1); // confirmed: time locked at 12:00
    clock.RefreshData();
    ASSERT_EQ(clock.CurrentRow(), 0);
    ASSERT_EQ(clock.qryAttend->Value(0, "EMPNUM").toString(), "1");

    Typed = "222";
    QTime shown;
    bool timeFree = false;
    Dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
        if (r.Kind == QLatin1String("Password"))
            return {platform::mrOk, Typed};
        // The clock dialog is inspected while it is open, recording the time it shows and whether
        // that time can be edited.
        if (auto *frm = qobject_cast<TfrmClockInOut *>(r.Window.data())) {
            shown = frm->dtpTime->time();
            timeFree = frm->dtpTime->isEnabled();
        }
        return platform::mrOk; // the pickers as shown
    });
    clock.ChangeClockIn();
    EXPECT_EQ(shown, QTime(9, 0));
    EXPECT_TRUE(timeFree);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    EXPECT_EQ(Db.Count("Attend", "EmpNum = '1' AND InDateTime = '2024-01-06 09:00:00.000'"), 1);
    // Accepting the unchanged 09:00 still recomputes the wages: 8 h × 12 = 96.
    EXPECT_EQ(Db.Scalar("SELECT TimeWages FROM Attend WHERE EmpNum = '1'").toDouble(), 96.0);
}

// A confirmed clock-in from the maintenance window takes the picked date with the present
// time of day.
TEST_F(Clock, ConfirmedClockInLandsOnThePickedDate)
{
    Db.Exec("DELETE FROM Attend");
    clock.show();
    // The picked date, the 5th, replaces today's date, while the time of day comes from Now
    // (12:00).
    clock.dtpDate->setDate(QDate(2024, 1, 5));
    clock.ConfirmTime = true;
    Dialogs.SetHandler([](const platform::DialogRequest &) -> platform::DialogAnswer {
        return platform::mrOk; // the pickers as shown
    });
    EXPECT_EQ(clock.ClockInEmployee("1", false), 1);
    EXPECT_EQ(Db.Count("Attend", "EmpNum = '1' AND InDateTime = '2024-01-05 12:00:00.000'"), 1);
}

TEST_F(Clock, DeliverySettingsShowTheCurrentFloatAndTheTillShifts)
{
    // ClockIn gives the open row a float of 12.5, which the window shows as the current float with
    // the label "Add".
    ClockIn("4", At(6, 9)); // its float is 12.5
    // Shift 8 is inactive. The combo therefore holds its entry 0, which gives Tillshift 0, plus
    // shift 7 only.
    Db.Exec("INSERT INTO Tillpost (ShiftNum, TillID, [Date], TILLISACTIVE) VALUES "
            "(8, 2, '2024-01-06 08:00:00.000', 0)");
    TfrmOdometer frm;
    frm.AdoConnection = &Db.Connection();
    const std::function<QDateTime()> pinned = [this] {
        return Now;
    };
    frm.SetEmpNum("4", pinned);
    EXPECT_EQ(frm.lblFloat->text(), "Add");
    EXPECT_EQ(frm.pnlCurrentFloat->text(), QLocale().toCurrencyString(12.5));
    frm.PopulateTillsCombo();
    ASSERT_EQ(frm.cboTill->count(), 2) << "active shifts only";
    EXPECT_EQ(frm.cboTill->itemText(1), "Shift # 7, 06 Jan 2024, Till # 1");
    EXPECT_EQ(frm.Tillshift(), 0);
    frm.cboTill->setCurrentIndex(1);
    EXPECT_EQ(frm.Tillshift(), 7);
    // EnableFloat(false) disables both the till choice and the amount.
    frm.EnableFloat(false);
    EXPECT_FALSE(frm.cboTill->isEnabled());
    EXPECT_FALSE(frm.numFloat->isEnabled());

    // Once the row is clocked out, the window treats the float as a new one: the label reads
    // "Amount" and the current float shows 0.
    Db.Exec("UPDATE Attend SET ClockedOut = 1 WHERE EmpNum = '4'");
    frm.SetEmpNum("4", pinned);
    EXPECT_EQ(frm.lblFloat->text(), "Amount") << "clocked out: a new float";
    EXPECT_EQ(frm.pnlCurrentFloat->text(), QLocale().toCurrencyString(0.0));
}
