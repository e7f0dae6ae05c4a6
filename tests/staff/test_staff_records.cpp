// Employees, their attendance in the business day, rights and activity codes, on a fresh
// database.

#include "StaffFixture.h"

#include "staff/clsActCodes.h"
#include "staff/modStaff.h"

#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"
#include "platform/DialogSeam.h"

#include "QtPrinters.h"

namespace {

// Two categories, two rights held only by MGR, and two active employees with the passwords ABC and
// DEF. Several tests count these rows to show that nothing else was written.
class StaffRecords : public StaffFixture
{
protected:
    StaffRecords()
    {
        Category(QStringLiteral("MGR"), QStringLiteral("Manager"));
        Category(QStringLiteral("COOK"), QStringLiteral("Cook"));
        Right(QStringLiteral("MGR"), QStringLiteral("GL020"));
        Right(QStringLiteral("MGR"), QStringLiteral("CL010"));
        Employee(QStringLiteral("1"), QStringLiteral("MGR"), QStringLiteral("ABC"));
        Employee(QStringLiteral("2"), QStringLiteral("COOK"), QStringLiteral("DEF"));
    }
};

// ---- Attendance in the business day ----

struct AttendCase
{
    const char *name;
    QDateTime now;
    std::vector<QDateTime> clockIns; // employee 1's rows, in insert order
    // The row is given as an index because the test also needs the InvoiceLink that the fixture
    // returned for that insert.
    int expectedRow; // index into clockIns of the row loaded; -1: none
};

class AttendanceWindow : public StaffFixture, public ::testing::WithParamInterface<AttendCase>
{
};

// Only the employee and the clock-in rows are inserted here. Now is then moved to the row's moment
// before Attend() reads it.
TEST_P(AttendanceWindow, LoadsTheLatestClockInOfTheBusinessDay)
{
    const AttendCase &c = GetParam();
    Category(QStringLiteral("COOK"), QStringLiteral("Cook"));
    Employee(QStringLiteral("1"), QStringLiteral("COOK"), QStringLiteral("ABC"));
    std::vector<int> links;
    for (const QDateTime &in : c.clockIns)
        links.push_back(ClockIn(QStringLiteral("1"), in));
    Now = c.now;

    TAttend &emp = Attend();
    // Loading succeeds even when no clock-in falls in the business day. In that case only the
    // attendance fields fall back to their empty state.
    ASSERT_TRUE(emp.LoadByEmpNum(QStringLiteral("1"))) << "the employee is found either way";
    EXPECT_EQ(emp.EmpNum, "1");
    EXPECT_EQ(emp.Descriptn, "Cook");
    EXPECT_FALSE(emp.Empty());
    if (c.expectedRow < 0) {
        EXPECT_EQ(emp.InvoiceLink, 0);
        EXPECT_TRUE(emp.ClockedOut) << "no clock-in reads as clocked out";
        EXPECT_FALSE(emp.HasAttendance);
    } else {
        EXPECT_EQ(emp.InvoiceLink, links[size_t(c.expectedRow)]);
        EXPECT_EQ(emp.InDateTime, c.clockIns[size_t(c.expectedRow)]);
        EXPECT_FALSE(emp.ClockedOut);
        EXPECT_TRUE(emp.HasAttendance);
        EXPECT_EQ(emp.Float, platform::Currency::FromDouble(12.5));
    }
    // Both branches end with the record's query closed, whether or not a row was found.
    EXPECT_FALSE(emp.AdoQuery().Active()) << "the query is closed afterwards";
}

// This helper is minute-precise, which is enough for the boundary rows below.
QDateTime Jan(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2024, 1, day), QTime(hour, minute));
}

// The cases imply a 05:00 day start. For example, Now = 04:00 on the 6th gives the window from
// 05:00 on the 5th to 05:00 on the 6th. Clock-ins lying exactly on either bound are excluded.
INSTANTIATE_TEST_SUITE_P(
    BusinessDay, AttendanceWindow,
    ::testing::Values(AttendCase {"NoClockIn", Jan(6, 12), {}, -1},
                      AttendCase {"LaterOfTwoWins", Jan(6, 12), {Jan(6, 11), Jan(6, 6)}, 0},
                      AttendCase {"ThreeInTheMorningBelongsToTheDayBefore",
                                  Jan(6, 4),
                                  {Jan(5, 22), Jan(6, 3)},
                                  1},
                      AttendCase {"YesterdaysClockInIsNotToday", Jan(6, 6), {Jan(6, 3)}, -1},
                      AttendCase {"ExactlyOnTheStartLiesInNeitherDay", Jan(6, 12), {Jan(6, 5)}, -1},
                      AttendCase {"ExactlyOnTheEndLiesInNeitherDay", Jan(6, 4), {Jan(6, 5)}, -1},
                      AttendCase {"AMinuteAfterTheStart", Jan(6, 12), {Jan(6, 5, 1)}, 0}),
    [](const auto &p) { return std::string(p.param.name); });

// The password is matched in a column named by the caller. A clock-in that is clocked out still
// loads, with ClockedOut true.
TEST_F(StaffRecords, ClockedOutRowAndLoadsByPasswordAndLink)
{
    const int link = ClockIn(QStringLiteral("2"), At(6, 9), true);
    TAttend &emp = Attend();
    ASSERT_TRUE(emp.LoadAttendanceBy(QStringLiteral("Password"), QStringLiteral("DEF")));
    EXPECT_EQ(emp.EmpNum, "2");
    EXPECT_EQ(emp.InvoiceLink, link);
    EXPECT_TRUE(emp.ClockedOut);

    // An empty column name and an unknown password both return false and leave the record empty.
    EXPECT_FALSE(emp.LoadAttendanceBy(QString(), QStringLiteral("DEF")));
    EXPECT_TRUE(emp.Empty());
    EXPECT_FALSE(emp.LoadAttendanceBy(QStringLiteral("Password"), QStringLiteral("NOBODY")));
    EXPECT_TRUE(emp.Empty());

    // With true, the row counts only if it lies in the current business day. On the 8th, the
    // clock-in from 09:00 on the 6th is outside. With false, the day is not checked.
    EXPECT_EQ(emp.LoadByInvoiceLink(link, true), 1);
    EXPECT_EQ(emp.EmpNum, "2");
    Now = At(8, 12);
    EXPECT_EQ(emp.LoadByInvoiceLink(link, true), 0) << "outside the business day";
    EXPECT_EQ(emp.LoadByInvoiceLink(link, false), 1);
    // Reload loads the same employee number again against the new Now, so the attendance comes
    // back empty. Once EmpNum has been cleared by a failed load, Reload throws.
    ASSERT_TRUE(emp.Reload());
    EXPECT_EQ(emp.InvoiceLink, 0) << "reloaded in the later day: no clock-in";
    EXPECT_EQ(emp.LoadByInvoiceLink(0, false), 0);
    EXPECT_TRUE(emp.EmpNum.isEmpty());
    EXPECT_THROW(emp.Reload(), EZXException);

    // CopyFrom takes the attendance fields along with the employee fields, and the target copy
    // needs no connection.
    TAttend copy;
    emp.LoadByInvoiceLink(link, false);
    copy.CopyFrom(emp);
    EXPECT_EQ(copy.InvoiceLink, link);
    EXPECT_EQ(copy.FirstName, "First2");
    EXPECT_TRUE(copy.ClockedOut);
    EXPECT_TRUE(copy.HasAttendance);
}

// ---- Values from outside are bound, never pasted into the statements ----

struct HostileCase
{
    const char *name;
    QString text;
};

class HostileInput : public StaffRecords, public ::testing::WithParamInterface<HostileCase>
{
};

// Each text must match no row, and every delete or update must touch nothing. Both the Employee
// and Permiss tables must keep their two rows. The same text must then work as an ordinary
// password.
TEST_P(HostileInput, FindsNobodyChangesNothingAndAPasswordWithItCanBeUsed)
{
    const QString text = GetParam().text;
    ClockIn(QStringLiteral("1"), At(6, 9));
    TAttend &emp = Attend();

    EXPECT_FALSE(emp.LoadAttendanceBy(QStringLiteral("Password"), text));
    EXPECT_FALSE(emp.LoadAttendanceBy(QStringLiteral("InvoicePassword"), text));
    EXPECT_FALSE(emp.LoadByField(QStringLiteral("Password"), text));
    EXPECT_FALSE(emp.LoadByEmpNum(text));
    // The second argument chooses which password column is checked. Before the save, neither
    // column holds the text.
    EXPECT_TRUE(emp.PasswordIsFree(text, false));
    EXPECT_TRUE(emp.PasswordIsFree(text, true));

    emp.Category = text;
    emp.RefreshAccessCodes();
    EXPECT_TRUE(emp.AccessCodes.isEmpty());
    emp.EmpNum = text;
    EXPECT_EQ(emp.Delete(), 0);
    EXPECT_EQ(emp.UpdatePassword(false), 0);
    TActCodesItem code;
    code.SetAdoConnection(&Db.Connection());
    EXPECT_FALSE(code.LoadByActCode(text));
    code.ActCode = text;
    EXPECT_EQ(code.Delete(), 0);
    EXPECT_EQ(Db.Count(QStringLiteral("Employee")), 2);
    EXPECT_EQ(Db.Count(QStringLiteral("Permiss")), 2);

    // The same text as a real password: stored through the record, found again by it.
    ASSERT_TRUE(emp.LoadByEmpNum(QStringLiteral("2")));
    // Setting the password through the setters marks the record as modified, so Update writes it.
    emp.SetPassword(text);
    emp.SetInvoicePassword(text + QStringLiteral("2"));
    emp.Update();
    EXPECT_FALSE(emp.PasswordIsFree(text, false));
    // The text was stored as Password, and the invoice password got a "2" appended, so the
    // invoice-password check still finds the text free.
    EXPECT_TRUE(emp.PasswordIsFree(text, true)) << "only the same kind of password counts";
    ASSERT_TRUE(emp.LoadAttendanceBy(QStringLiteral("Password"), text));
    EXPECT_EQ(emp.EmpNum, "2");
    EXPECT_EQ(emp.Password(), text);
    ASSERT_TRUE(emp.LoadAttendanceBy(QStringLiteral("InvoicePassword"), text + "2"));
    EXPECT_EQ(emp.EmpNum, "2");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HostileInput,
    ::testing::Values(HostileCase {"OrAlwaysTrue", QStringLiteral("' OR '1'='1")},
                      HostileCase {"OrEmptyEqualsEmpty", QStringLiteral("' OR ''='")},
                      HostileCase {"CommentTail", QStringLiteral("x' OR 1=1 --")},
                      HostileCase {"DropTable", QStringLiteral("x'; DROP TABLE Employee; --")},
                      HostileCase {"Apostrophe", QStringLiteral("O'BRIEN")},
                      HostileCase {"UnquotedNumberTrick", QStringLiteral("1 OR 1=1")},
                      HostileCase {"Parameterish", QStringLiteral(":Value")}),
    [](const auto &p) { return std::string(p.param.name); });

// A column name must look like an identifier. One table-qualified name is accepted, but operators,
// a semicolon, or a leading digit throw before any query runs.
TEST_F(StaffRecords, ColumnNamesGivenByCodeAreChecked)
{
    TAttend &emp = Attend();
    for (const QString &bad : {QStringLiteral("Password = '' OR 1=1 --"),
                               QStringLiteral("Password;"), QStringLiteral("1Password")}) {
        EXPECT_THROW(emp.LoadByField(bad, QStringLiteral("ABC")), EZXException)
            << bad.toStdString();
        EXPECT_THROW(emp.LoadAttendanceBy(bad, QStringLiteral("ABC")), EZXException);
    }
    EXPECT_TRUE(emp.LoadByField(QStringLiteral("Employee.EmpNum"), QStringLiteral("1")));
}

// ---- Saving ----

TEST_F(StaffRecords, UpdateWritesEveryColumnAndInsertTakesTheNextNumber)
{
    TEmployee emp;
    emp.SetAdoConnection(&Db.Connection());
    ASSERT_TRUE(emp.LoadByEmpNum(QStringLiteral("1")));
    // Update returns the number of rows written. A record that is not marked as modified writes
    // none.
    EXPECT_EQ(emp.Update(), 0) << "nothing changed: nothing sent";

    emp.Street = QStringLiteral("1 New Road");
    emp.HourlyRate = platform::Currency::FromDouble(18.75);
    emp.MtdTips = platform::Currency::FromDouble(3.33335);
    emp.YtdHrs = 120.5;
    emp.GYColour = -2147483643; // a system colour
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(255 - i);
    emp.FingerPrint = FingerPrintWide(bytes);
    // Assigning the fields directly does not mark the record as modified, so it is marked by hand
    // before Update.
    emp.SetModified(true);
    EXPECT_EQ(emp.Update(), 1);
    // The template is held in the record as one character per byte. It is stored in the database
    // column in its encoded text form.
    EXPECT_EQ(
        Db.Scalar(QStringLiteral("SELECT FingerPrint FROM Employee WHERE EmpNum = '1'")).toString(),
        EncodeFingerPrint(bytes));

    TEmployee again;
    again.SetAdoConnection(&Db.Connection());
    ASSERT_TRUE(again.LoadByEmpNum(QStringLiteral("1")));
    EXPECT_EQ(again.Street, "1 New Road");
    EXPECT_EQ(again.HourlyRate, platform::Currency::FromDouble(18.75));
    // 3.33335 comes back as the raw value 33334, so the half in the last kept decimal is rounded
    // up.
    EXPECT_EQ(again.MtdTips, platform::Currency::FromRaw(33334));
    EXPECT_EQ(again.YtdHrs, 120.5);
    EXPECT_EQ(again.GYColour, -2147483643);
    EXPECT_EQ(FingerPrintBytes(again.FingerPrint), bytes);
    // A full Update leaves the password as it was, and the category description is joined in on
    // load.
    EXPECT_EQ(again.Password(), "ABC");
    EXPECT_EQ(again.Descriptn, "Manager");

    TEmployees staff;
    staff.SetAdoConnection(&Db.Connection());
    // A record added to the collection has no number yet. Update inserts it and gives it the next
    // number after the highest existing one, here 3.
    TEmployee *fresh = staff.Add();
    fresh->Category = QStringLiteral("COOK");
    fresh->FirstName = QStringLiteral("New");
    fresh->Active = true;
    EXPECT_EQ(fresh->Update(), 1);
    EXPECT_EQ(fresh->EmpNum, "3");
    EXPECT_EQ(Db.Scalar(QStringLiteral("SELECT FirstName FROM Employee WHERE EmpNum = '3'")),
              "New");
    EXPECT_TRUE(
        Db.Scalar(QStringLiteral("SELECT FingerPrint FROM Employee WHERE EmpNum = '3'")).isNull())
        << "no template is written as NULL";

    EXPECT_EQ(fresh->Delete(), 1);
    EXPECT_EQ(Db.Count(QStringLiteral("Employee")), 2);
}

// UpdatePassword writes only the chosen password and its change date. Columns that another writer
// changed after the load keep that writer's values.
TEST_F(StaffRecords, PasswordSaveKeepsWhatOtherProgramsWroteMeanwhile)
{
    TEmployee emp;
    emp.SetAdoConnection(&Db.Connection());
    ASSERT_TRUE(emp.LoadByEmpNum(QStringLiteral("1")));
    // A till updates the month's figures while the password dialog is open.
    Db.Exec(QStringLiteral("UPDATE Employee SET MtdTips = 42.5, YtdHrs = 300, Street = 'Elsewhere' "
                           "WHERE EmpNum = '1'"));

    const QDateTime changed = At(6, 12, 30);
    emp.SetPassword(QStringLiteral("NEWPWD"));
    emp.SetDatePasswordChanged(changed);
    EXPECT_TRUE(emp.Modified());
    EXPECT_EQ(emp.UpdatePassword(false), 1);

    EXPECT_EQ(Db.Scalar(QStringLiteral("SELECT [Password] FROM Employee WHERE EmpNum = '1'")),
              "NEWPWD");
    EXPECT_EQ(
        Db.Scalar(QStringLiteral("SELECT DatePasswordChanged FROM Employee WHERE EmpNum='1'")),
        Text(changed));
    EXPECT_EQ(
        Db.Scalar(QStringLiteral("SELECT MtdTips FROM Employee WHERE EmpNum = '1'")).toDouble(),
        42.5);
    EXPECT_EQ(Db.Scalar(QStringLiteral("SELECT Street FROM Employee WHERE EmpNum = '1'")),
              "Elsewhere");
    EXPECT_EQ(Db.Scalar(QStringLiteral("SELECT InvoicePassword FROM Employee WHERE EmpNum = '1'")),
              "ABCI");

    emp.SetInvoicePassword(QStringLiteral("NEWINV"));
    emp.SetDateInvoicePasswordChanged(changed);
    // With true, only the invoice password is written, and the Password column saved before is
    // left alone.
    EXPECT_EQ(emp.UpdatePassword(true), 1);
    EXPECT_EQ(Db.Scalar(QStringLiteral("SELECT InvoicePassword FROM Employee WHERE EmpNum = '1'")),
              "NEWINV");
    EXPECT_EQ(Db.Scalar(QStringLiteral("SELECT [Password] FROM Employee WHERE EmpNum = '1'")),
              "NEWPWD");
}

// A setter marks the record as modified only when the new value differs. On a fresh record, an
// empty password and a null date are no change.
TEST_F(StaffRecords, PasswordSettersMarkModifiedOnlyOnAChange)
{
    TEmployee emp;
    emp.SetPassword(QString());
    EXPECT_FALSE(emp.Modified());
    emp.SetPassword(QStringLiteral("X"));
    EXPECT_TRUE(emp.Modified());
    emp.SetModified(false);
    emp.SetPassword(QStringLiteral("X"));
    emp.SetDatePasswordChanged(QDateTime());
    EXPECT_FALSE(emp.Modified());
}

// ---- Rights ----

TEST_F(StaffRecords, AccessCodesOfTheCategoryIgnoringCase)
{
    // The exception text names the class and the method that raised it, joined by a carriage
    // return.
    TEmployee emp;
    EXPECT_THROW(
        {
            try {
                emp.RefreshAccessCodes();
            } catch (const EZXException &e) {
                EXPECT_EQ(e.Message(),
                          "TEmployee.AdoConnection property not set\rRaised in : "
                          "TEmployee.RefreshAccessCodes");
                throw;
            }
        },
        EZXException);
    emp.SetAdoConnection(&Db.Connection());
    // HasAccessCode goes through RefreshAccessCodes, which needs a Category, so an unloaded record
    // throws even though it has a connection.
    EXPECT_THROW(
        {
            try {
                emp.HasAccessCode(QStringLiteral("GL020"));
            } catch (const EZXException &e) {
                EXPECT_EQ(
                    e.Message(),
                    "TEmployee.Category is not set\rRaised in : TEmployee.RefreshAccessCodes");
                throw;
            }
        },
        EZXException);

    ASSERT_TRUE(emp.LoadByEmpNum(QStringLiteral("1")));
    // The code is matched without regard to case. The list comes back as CL010, GL020, not in the
    // order the rows were inserted.
    EXPECT_TRUE(emp.HasAccessCode(QStringLiteral("cl010")));
    EXPECT_EQ(emp.AccessCodes, QStringList({"CL010", "GL020"}));
    EXPECT_FALSE(emp.HasAccessCode(QStringLiteral("CA150")));

    ASSERT_TRUE(emp.LoadByEmpNum(QStringLiteral("2")));
    // Loading another employee leaves the old list in place until RefreshAccessCodes runs again.
    // COOK has no rights, so the refreshed list is empty.
    EXPECT_EQ(emp.AccessCodes.size(), 2) << "kept until refreshed";
    emp.RefreshAccessCodes();
    EXPECT_TRUE(emp.AccessCodes.isEmpty());

    // A TAttend without a connection throws on both kinds of load.
    TAttend noConnection;
    EXPECT_THROW(noConnection.LoadByInvoiceLink(1, true), EZXException);
    EXPECT_THROW(noConnection.LoadByEmpNum(QStringLiteral("1")), EZXException);
}

// ---- Activity codes ----

TEST_F(StaffRecords, ActivityCodeLoadsSavesAndRefusesToBeCopied)
{
    Db.Exec(QStringLiteral("INSERT INTO ActCodes (ActCode, Descriptn, LogThis) VALUES "
                           "('GL020', 'Change settings', 1)"));
    TActCodesItem code;
    code.SetAdoConnection(&Db.Connection());
    // The look-up ignores case, and ActCode takes the stored spelling.
    ASSERT_TRUE(code.LoadByActCode(QStringLiteral("gl020")));
    EXPECT_EQ(code.ActCode, "GL020");
    EXPECT_EQ(code.Descriptn, "Change settings");
    EXPECT_TRUE(code.LogThis);
    EXPECT_EQ(code.GetDisplayString(), "GL020 Change settings");

    code.Descriptn = QStringLiteral("Open the settings");
    code.LockedOut = true;
    code.SetModified(true);
    EXPECT_EQ(code.Update(), 1);
    EXPECT_EQ(Db.Scalar(QStringLiteral("SELECT Descriptn FROM ActCodes")), "Open the settings");
    EXPECT_EQ(Db.Scalar(QStringLiteral("SELECT LockedOut FROM ActCodes")).toInt(), 1);

    // The responder answers every dialog with OK and records each request, so the test can count
    // how many windows were asked for.
    platform::ScriptedResponder dialogs(platform::mrOk);
    TActCodesItem copy;
    copy.ActCode = QStringLiteral("XX");
    // CopyFrom leaves the target unchanged and only records a failure. The caller shows it, and
    // TakeFailures hands it out just once.
    copy.CopyFrom(code);
    EXPECT_EQ(copy.ActCode, "XX");
    EXPECT_TRUE(dialogs.Requests().isEmpty()) << "a record opens no window";
    ShowFailures(copy.TakeFailures()); // as a caller that copies does
    EXPECT_TRUE(copy.TakeFailures().isEmpty()) << "handed back once";
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Last().Text, "TActCodesItem.Clone not implemented yet");
    EXPECT_EQ(dialogs.Last().Type, platform::mtInformation);

    // A failed look-up keeps the fields of the code loaded earlier, so Delete still removes GL020,
    // the only row.
    EXPECT_FALSE(code.LoadByActCode(QStringLiteral("ZZ999")));
    EXPECT_EQ(code.Delete(), 1) << "the loaded code stays when none is found";
    EXPECT_EQ(Db.Count(QStringLiteral("ActCodes")), 0);
}

} // namespace
