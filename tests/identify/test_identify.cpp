/*
 * Tests employee identification by password, fingerprint, forced password change and access check,
 * all run through the fixture's app(). Typed is what the scripted password dialog answers, and an
 * empty Typed stands for a cancelled dialog. Dialogs records every dialog request, and
 * SetGlobal/SetLocal set options before each call. Identification keeps its failures pending, so
 * Messages() stays empty until ShowTaken shows them or TakeFailures returns them. Case-table tests
 * clear Dialogs and reset Typed every round, because fixture state carries over between rounds.
 */
#include "IdentifyFixture.h"

#include "identify/FConfirmPwd.h"
#include "identify/FFingerPrint.h"

#include "controls/FNumPad.h"
#include "staff/clsAttend.h"

#include <QLineEdit>
#include <QTest>

namespace {

// Expected both as a shown message and as an Info failure returned by TakeFailures.
const QString kInactive = QStringLiteral("This employee record has been marked inactive.");
// Compared character for character, so each \r, including the doubled one, must match what the
// code builds.
const QString kUnknown = QStringLiteral("The password entered is not associated with any "
                                        "existing employee\r\rCheck your password and try again");
// Shown when the password's age reaches the GenForcePwdChange limit; a No answer to it makes
// GetPassword return empty.
const QString kForced = QStringLiteral("Your password needs to be changed\rIf you don't change "
                                       "it now you will not be able to continue\r\rChange it now");

} // namespace

// Empty subclass that only names the suite for TEST_F; all state and helpers come from
// IdentifyFixture.
class Identify : public IdentifyFixture
{
};

// ---- PromptForEmployee ----

TEST_F(Identify, PromptForEmployeeByPassword)
{
    // One row per identification: typed is the dialog's answer, invoice asks for the invoice
    // password, invPasswords turns GenInvPassword on, and an empty empNum means nobody was
    // identified.
    struct Case
    {
        const char *name;
        const char *typed;
        bool invoice;
        bool invPasswords;
        const char *empNum;
        QString message;
    };
    // The rows imply employee 1's normal password is 111 and the invoice one 111I, matched without
    // regard to case: "111i" is accepted where the invoice password is asked, while "111I" is
    // refused where the normal one is asked.
    const Case cases[] = {
        {"active employee", "111", false, false, "1", {}},
        {"letter case ignored", "111i", true, true, "1", {}},
        {"inactive employee", "333", false, false, "", kInactive},
        {"wrong password", "999", false, false, "", kUnknown},
        {"invoice password where the normal one is asked", "111I", false, false, "",
         QStringLiteral("The password entered is your Invoice password.\r\r"
                        "Please use your normal password.")},
        {"normal password where the invoice one is asked", "111", true, true, "",
         QStringLiteral("The password entered is your normal password.\r\r"
                        "Please use your invoicing password.")},
        {"invoice passwords off: the normal one is asked", "111", true, false, "1", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The option is set on every round, as a "1"/"0" string, so no case inherits the previous
        // one's setting.
        SetGlobal(TVelaGlobalItem::GenInvPassword, c.invPasswords ? "1" : "0");
        // Cleared so that `asked` holds only this round's single password request.
        Dialogs.Clear();
        Typed = QString::fromLatin1(c.typed);
        EXPECT_EQ(app().PromptForEmployee(QStringLiteral("To assign this invoice"), c.invoice),
                  QString::fromLatin1(c.empNum));
        const QList<platform::DialogRequest> asked = Dialogs.RequestsOfKind("Password");
        ASSERT_EQ(asked.size(), 1);
        // The prompt comes back proper-cased, and the "(Invoice Password Needed)" line is added
        // only when both flags are set; the last row asks for an invoice but gets the plain
        // prompt.
        EXPECT_EQ(asked[0].Text,
                  c.invoice && c.invPasswords ? "To Assign This Invoice\r(Invoice Password Needed)"
                                              : "To Assign This Invoice");
        // Refusals are left pending, so nothing may be on screen before ShowTaken.
        EXPECT_TRUE(Messages().isEmpty()) << "identification shows nothing itself";
        ShowTaken();
        EXPECT_EQ(Messages(), c.message.isEmpty() ? QStringList() : QStringList {c.message});
    }
}

// An empty Typed cancels the password dialog.
TEST_F(Identify, CancelledPasswordIdentifiesNobodyQuietly)
{
    Typed = QString();
    EXPECT_EQ(app().PromptForEmployee(QStringLiteral("To assign this invoice"), false), "");
    // Unlike a wrong password, which records kUnknown, a cancel records no failure at all.
    EXPECT_TRUE(app().TakeFailures().isEmpty());
    EXPECT_TRUE(Messages().isEmpty());
}

// Typed into the real password dialog: nobody is identified and no row changes.
TEST_F(Identify, HostilePasswordsTypedIntoTheRealDialogIdentifyNobody)
{
    // Counted first so that the end of the test can prove no row was deleted or added.
    const int employees = Db.Count("Employee");
    for (const QString &hostile : {QStringLiteral("' OR ''='"), QStringLiteral("' OR '1'='1"),
                                   QStringLiteral("x'; DELETE FROM Employee;--")}) {
        SCOPED_TRACE(hostile.toStdString());
        // This responder, not Dialogs, receives this round's dialog requests, which is why the
        // message check below reads them from `typing`.
        platform::ScriptedResponder typing;
        typing.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
            // Windows other than the password form, such as the message box, are answered with OK.
            auto *frm = qobject_cast<TfrmPassword *>(r.Window.data());
            if (!frm)
                return platform::mrOk;
            frm->show();
            QTest::keyClicks(frm->txt, hostile);
            QTest::keyClick(frm->txt, Qt::Key_Return);
            // Return should close the real form; if it is still visible, mrNone is returned
            // instead of a result.
            return frm->isVisible() ? platform::mrNone : frm->result();
        });
        EXPECT_EQ(app().PromptForEmployee(QStringLiteral("To assign this invoice"), false), "");
        ShowTaken();
        // Exactly one message box, holding the unknown-password text, follows each hostile entry.
        const QList<platform::DialogRequest> shown = typing.RequestsOfKind("MsgDlg");
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].Text, kUnknown);
        QString category;
        QString empNum;
        // Passed by reference; when no employee matches, the call is expected to clear it to
        // empty.
        QString password = hostile;
        app().FindEmployeeByPassword(password, category, empNum, false);
        EXPECT_EQ(empNum, "");
        EXPECT_EQ(password, "");
        QString empNum2;
        // The typing handler still answers, so this CheckAccess asks for a password again and gets
        // the hostile text typed in.
        EXPECT_FALSE(app().CheckAccess("GL020", empNum2, nullptr, false, hostile, true));
        // Failures are compared as an ordered list, so both their kinds and their order matter.
        EXPECT_EQ(app().TakeFailures(),
                  (TFailures {TFailure::Info(kInactive), TFailure::Error(kUnknown)}));
    }
    // An unchanged Employee count and an empty Activity table show that no text ran as SQL and no
    // access was logged.
    EXPECT_EQ(Db.Count("Employee"), employees);
    EXPECT_EQ(Db.Count("Activity"), 0);
}

// ---- The forced password change ----

TEST_F(Identify, ForcedPasswordChangeAtTheLimit)
{
    // The limit is in days; the cases measure age in hours, 30 * 24 = 720.
    SetGlobal(TVelaGlobalItem::GenForcePwdChange, "30");
    struct Case
    {
        const char *name;
        int hoursOld; // since the password was changed; -1: never changed (no date)
        bool demanded;
    };
    // 719 hours old is let through, while 720 is already demanded, so the limit itself counts as
    // expired.
    const Case cases[] = {
        {"an hour before the limit", 30 * 24 - 1, false},
        {"exactly at the limit", 30 * 24, true},
        {"an hour past the limit", 30 * 24 + 1, true},
        {"never changed: older than any limit", -1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // At(1, 0) is the stored date, 2024-01-01 00:00, so Now lands exactly hoursOld hours after
        // it; 720 hours gives day 31 at 00:00.
        Db.Exec(c.hoursOld < 0
                    ? "UPDATE Employee SET DatePasswordChanged = NULL WHERE EmpNum = '1'"
                    : "UPDATE Employee SET DatePasswordChanged = '2024-01-01 00:00:00.000' "
                      "WHERE EmpNum = '1'");
        // std::max gives the never-changed case one hour, so only its NULL date can make it
        // demanded.
        Now = At(1, 0).addSecs(qint64(std::max(c.hoursOld, 1)) * 3600);
        Dialogs.Clear();
        Typed = QStringLiteral("111");
        // Every dialog other than the password one gets No, which declines the forced change.
        Dialogs.SetHandler([this](const platform::DialogRequest &r) -> platform::DialogAnswer {
            if (r.Kind == QLatin1String("Password"))
                return {platform::mrOk, Typed};
            return platform::mrNo; // declines the change when asked
        });
        const QString password = app().GetPassword(QStringLiteral("Prompt"), nullptr, false);
        EXPECT_EQ(Messages(), c.demanded ? QStringList {kForced} : QStringList());
        // A declined change returns an empty password rather than the one typed.
        EXPECT_EQ(password, c.demanded ? "" : "111");
    }
    // No round wrote a password, because every change was declined.
    EXPECT_EQ(Db.Scalar("SELECT Password FROM Employee WHERE EmpNum = '1'").toString(), "111");
}

TEST_F(Identify, ForcedChangeWritesOnlyThePasswordAndRetriesATakenOne)
{
    SetGlobal(TVelaGlobalItem::GenForcePwdChange, "30");
    // 40 days after the stored date, past the 30-day limit.
    Now = At(1, 0).addDays(40);
    // The row is changed to 7 and then to 9 before the call, and the final value must still be 9,
    // so the password update may not write MtdHrs.
    Db.Exec("UPDATE Employee SET MtdHrs = 7 WHERE EmpNum = '1'");
    Typed = QStringLiteral("111");
    int confirmShows = 0;
    Dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
        if (r.Kind == QLatin1String("Password"))
            return {platform::mrOk, Typed};
        if (r.Kind == QLatin1String("ConfirmPwd")) {
            // The new-password dialog is captioned "New Password".
            EXPECT_EQ(r.Caption, "New Password");
            // First a password another employee has, then a free one.
            return {platform::mrOk,
                    ++confirmShows == 1 ? QStringLiteral("222") : QStringLiteral(" new1 ")};
        }
        return r.Text == kForced ? platform::mrYes : platform::mrOk;
    });
    // Someone else changes the figures while the dialog is open.
    Db.Exec("UPDATE Employee SET MtdHrs = 9 WHERE EmpNum = '1'");
    // The accepted " new1 " comes back blanks trimmed and upper-cased as "NEW1".
    EXPECT_EQ(app().GetPassword(QStringLiteral("Prompt"), nullptr, false), "NEW1");
    // "222" is a password employee 2 already has, so it is refused and the dialog is shown a
    // second time.
    EXPECT_EQ(confirmShows, 2);
    // The forced-change prompt comes first, then one "invalid" message for the taken password.
    EXPECT_EQ(Messages(),
              (QStringList {kForced, QStringLiteral("The password entered is invalid")}));
    EXPECT_EQ(Db.Scalar("SELECT Password FROM Employee WHERE EmpNum = '1'").toString(), "NEW1");
    EXPECT_EQ(Db.Scalar("SELECT MtdHrs FROM Employee WHERE EmpNum = '1'").toInt(), 9);
    // The change date is set to the current clock, Now.
    EXPECT_EQ(platform::ParseDbDateTime(Db.Scalar("SELECT DatePasswordChanged FROM Employee WHERE "
                                                  "EmpNum = '1'")),
              Now);
}

// ---- CheckAccess ----

TEST_F(Identify, SettingsAccessRefusedForACategoryWithoutTheCode)
{
    // 111 identifies employee 1, a COOK, whose category lacks GL020.
    Typed = QStringLiteral("111");
    QString empNum;
    EXPECT_FALSE(app().CheckAccess("GL020", empNum, nullptr, false, QString(), true));
    ShowTaken();
    // Refusal format: the employee's name, category in brackets, then \r and the code's
    // description.
    EXPECT_EQ(Messages(),
              QStringList {"User Last1, First1 [COOK] does not have rights \rVela Settings"});
    // The password prompt shows the description of the code, not the code itself.
    EXPECT_EQ(Dialogs.RequestsOfKind("Password")[0].Text, "Vela Settings");
    EXPECT_EQ(Db.Count("Activity"), 0);
    // A refused check leaves the remembered user unchanged.
    EXPECT_EQ(LastUser, "");
    Dialogs.Clear();
    // HasAccess shows its refusal itself: one message without a ShowTaken call.
    EXPECT_FALSE(app().HasAccess("GL020"));
    EXPECT_EQ(Messages().size(), 1);
}

TEST_F(Identify, GrantedAccessLogsOnceAndRemembersTheUser)
{
    // 222 identifies employee 2, who has GL020.
    Typed = QStringLiteral("222");
    QString empNum;
    int link = -1;
    TAttend target;
    // The fifth argument is a note appended to the logged description after a colon; `target` and
    // `link` receive the employee's attendance row and its invoice link.
    EXPECT_TRUE(app().CheckAccess("GL020", empNum, &target, false, "it's", true, &link));
    EXPECT_EQ(empNum, "2");
    EXPECT_EQ(LastUser, "2");
    EXPECT_EQ(target.EmpNum, "2");
    EXPECT_EQ(link, target.InvoiceLink);
    EXPECT_GT(link, 0);
    EXPECT_TRUE(Messages().isEmpty());
    // Exactly one Activity row, for station 1; the quote in "it's" is doubled only to write the
    // SQL literal.
    EXPECT_EQ(Db.Count("Activity",
                       "Employee = '2' AND Station = 1 AND ActCode = 'GL020' AND "
                       "Activity = 'Vela Settings:it''s'"),
              1);
}

TEST_F(Identify, RefusalsEachShowOneMessage)
{
    Db.Exec("UPDATE ActCodes SET Descriptn = 'x' WHERE ActCode = 'CL010'");
    struct Case
    {
        const char *name;
        const char *code;
        const char *typed;
        QString message;
    };
    // Each refusal produces exactly one message; the unknown code is named in its message.
    const Case cases[] = {
        {"inactive employee", "CL010", "333", "User Last3, First3 [COOK] is marked inactive."},
        {"unknown activity code", "ZZ999", "111",
         "There are no activities associated with Activity Code: ZZ999"},
        {"nobody identified", "CL010", "999", kUnknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs.Clear();
        Typed = QString::fromLatin1(c.typed);
        QString empNum;
        EXPECT_FALSE(app().CheckAccess(c.code, empNum, nullptr, false, QString(), true));
        ShowTaken();
        EXPECT_EQ(Messages(), QStringList {c.message});
    }
    EXPECT_EQ(Dialogs.RequestsOfKind("Password").size(), 1) << "no password for a missing code";
    EXPECT_EQ(Db.Count("Activity"), 0);
}

TEST_F(Identify, PersistUserReusesTheLastUserWithoutAsking)
{
    // With GenPersistUser on, the user granted by this HasAccess is reused by the next check.
    SetLocal(TVelaLocalItem::GenPersistUser, "1");
    Typed = QStringLiteral("222");
    EXPECT_TRUE(app().HasAccess("GL020"));
    Dialogs.Clear();
    // If anything asked for a password now, the empty answer would refuse access.
    Typed = QString(); // a password request would now be cancelled
    QString empNum;
    EXPECT_TRUE(app().CheckAccess("CL010", empNum, nullptr, false, QString(), true));
    EXPECT_EQ(empNum, "2");
    // The reused user was granted without any dialog at all.
    EXPECT_TRUE(Dialogs.Requests().isEmpty());

    SetLocal(TVelaLocalItem::GenPersistUser, "0");
    // With the option off the password is asked again, and the empty answer refuses.
    EXPECT_FALSE(app().HasAccess("CL010"));
    EXPECT_EQ(Dialogs.RequestsOfKind("Password").size(), 1);
}

// An employee not clocked in is clocked in first; "AT020" never asks for it; a cancelled
// clock-in refuses access.
TEST_F(Identify, ClockInRule)
{
    // Without attendance rows, every employee starts clocked out.
    Db.Exec("DELETE FROM Attend");
    // Adds employee 4 (COOK, password 444), made a driver on the next line so the Odometer dialog
    // appears for him.
    Employee("4", "COOK", "444");
    Db.Exec("UPDATE Employee SET DoesDeliveries = 1 WHERE EmpNum = '4'");
    struct Case
    {
        const char *name;
        const char *typed;
        const char *code;
        int odometerAnswer; // Delivery Settings, shown to drivers only
        bool granted;
        int attendRows;
    };
    // Rows carry over: AT020 adds nothing, the driver's cancel adds nothing, then employee 1 is
    // clocked in (1 row) and the next round finds him clocked in (still 1).
    const Case cases[] = {
        {"AT020 asks for no clock-in", "111", "AT020", platform::mrOk, true, 0},
        {"driver cancels the clock-in", "444", "CL010", platform::mrCancel, false, 0},
        {"clocked in first", "111", "CL010", platform::mrOk, true, 1},
        {"then already clocked in", "111", "CL010", platform::mrOk, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Typed = QString::fromLatin1(c.typed);
        Dialogs.Clear();
        // Installed anew each round so that it answers with this round's odometerAnswer.
        Dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
            if (r.Kind == QLatin1String("Password"))
                return {platform::mrOk, Typed};
            return r.Kind == QLatin1String("Odometer") ? c.odometerAnswer : platform::mrOk;
        });
        EXPECT_EQ(app().HasAccess(c.code), c.granted);
        EXPECT_EQ(Db.Count("Attend"), c.attendRows);
        // A clock-in cancelled by the driver refuses access without showing any message.
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    }
}

// A clock-in moved to before an earlier, clocked-out shift: the attendance read sees the
// later shift (clocked out), the clock state the newer row (open). The clock-in then
// reports "already clocked in", and the refusal says so in one message.
TEST_F(Identify, AlreadyClockedInDuringTheCheckIsRefusedWithAReason)
{
    Db.Exec("DELETE FROM Attend");
    // The test's note says this later shift is clocked out, so the third argument marks the row
    // closed.
    ClockIn("1", At(6, 8), true);
    // The open row starts at 07:00, before the closed 08:00 shift.
    ClockIn("1", At(6, 7));
    Typed = QStringLiteral("111");
    EXPECT_FALSE(app().HasAccess("CL010"));
    EXPECT_EQ(Messages(),
              QStringList {"Employee 1 is already clocked in, but not on the latest "
                           "clock-in of the day.\rCheck the clock times, then try "
                           "again."});
    // The refusal adds no attendance row and logs no activity.
    EXPECT_EQ(Db.Count("Attend"), 2);
    EXPECT_EQ(Db.Count("Activity"), 0);
}

// With "DAY START" at midnight, an employee clocked in before midnight and asking at 01:00
// counts as not clocked in for both the load and the clock state, and is clocked in anew.
TEST_F(Identify, MidnightDayStartAgreesBetweenLoadAndClockState)
{
    SetGlobal(TVelaGlobalItem::DayStart, "00:00");
    Db.Exec("DELETE FROM Attend");
    // Clocked in at 23:00 on day 5 and asking at 01:00 on day 6: with day start at midnight that
    // shift is yesterday's, so a second row is opened.
    ClockIn("1", At(5, 23));
    Now = At(6, 1);
    Typed = QStringLiteral("111");
    EXPECT_TRUE(app().HasAccess("CL010"));
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Db.Count("Attend", "EmpNum = '1'"), 2);
}

TEST_F(Identify, LogActivityReadsTheClockOnceAndCutsTheText)
{
    int reads = 0;
    // Each read returns one millisecond later than the last: the first gives 23:59:59.999 and a
    // second would already be the next day, so Date and Time agree only if the clock is read once.
    app().SetClock([&] { return At(6, 23, 59, 59).addMSecs(999 + reads++); });
    // 60 letters plus SQL text; only the first 50 characters are stored, all of them 'a'.
    const QString longText = QString(60, QLatin1Char('a')) + "'; DROP TABLE Activity;--";
    app().LogActivity(3, longText, "GL020", "x'1");
    // An empty employee writes nothing and does not read the clock.
    app().LogActivity(3, "not written", "GL020", QString());
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(Db.Count("Activity"), 1);
    // The stored date has the form yyyyMMdd hh:mm:ss:zzz, with a colon before the milliseconds.
    EXPECT_EQ(Db.Scalar("SELECT [Date] FROM Activity").toString(), "20240106 23:59:59:999");
    EXPECT_EQ(Db.Scalar("SELECT [Time] FROM Activity").toString(), "23:59:59:999");
    EXPECT_EQ(Db.Scalar("SELECT Activity FROM Activity").toString(), QString(50, 'a'));
    EXPECT_EQ(Db.Scalar("SELECT Employee FROM Activity").toString(), "x'1");
}

// Capitalises a word's first letter and lowers the rest; a space, \r or '-' starts a new word,
// while '/', ':' and the apostrophe do not, and 'é' passes unchanged.
TEST(ProperCase, Words)
{
    EXPECT_EQ(ProperCase("To assign this invoice"), "To Assign This Invoice");
    EXPECT_EQ(ProperCase("To Clock in/out employee"), "To Clock In/out Employee");
    EXPECT_EQ(ProperCase("vELA settings:it's\rnEXT-line é"), "Vela Settings:it's\rNext-Line é");
    EXPECT_EQ(ProperCase(""), "");
}

// ---- Fingerprints ----

class FakeReader : public TFingerPrintIdentifier
{
public:
    // Always reports a scanner, so the identification uses this reader instead of a password.
    bool ScannerAvailable() const override { return true; }
    // Records each prompt, then hands back the scripted Match and Result; the cases use 1 for
    // matched, 0 for no match and 2 for cancelled.
    int GetUser(QString &empNum, const QString &prompt) override
    {
        Prompts << prompt;
        empNum = Match;
        return Result;
    }
    QString Match;
    int Result = 1;
    QStringList Prompts;
};

TEST_F(Identify, FingerprintPassesTheMatchedEmployeeOn)
{
    // Employee 2's invoice password is employee 1's normal password: looking employee 1
    // up again by password would find employee 2.
    Db.Exec("UPDATE Employee SET InvoicePassword = '111' WHERE EmpNum = '2'");
    SetGlobal(TVelaGlobalItem::GenInvPassword, "1");
    SetLocal(TVelaLocalItem::GenUseFingerprint, "1");
    FakeReader reader;
    // Reset to nullptr before the test ends, because `reader` goes out of scope.
    FingerPrintIdentifier = &reader;
    struct Case
    {
        const char *name;
        const char *match;
        int result;
        const char *empNum;
        QString message;
    };
    const Case cases[] = {
        {"matched", "1", 1, "1", {}},
        {"inactive", "3", 1, "", kInactive},
        {"no match", "", 0, "",
         "The fingerprint detected is not associated with\rany existing or active employee"},
        {"cancelled", "", 2, "", "Scan cancelled!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs.Clear();
        reader.Match = QString::fromLatin1(c.match);
        reader.Result = c.result;
        EXPECT_EQ(app().PromptForEmployee("To assign this invoice", true),
                  QString::fromLatin1(c.empNum));
        ShowTaken();
        EXPECT_EQ(Messages(), c.message.isEmpty() ? QStringList() : QStringList {c.message});
        // A fingerprint identification never asks for a password.
        EXPECT_TRUE(Dialogs.RequestsOfKind("Password").isEmpty());
    }
    // The reader gets the same proper-cased prompt as the password dialog.
    EXPECT_EQ(reader.Prompts.value(0), "To Assign This Invoice");

    reader.Match = "2";
    reader.Result = 1;
    QString empNum;
    EXPECT_TRUE(app().CheckAccess("GL020", empNum, nullptr, false, QString(), true));
    EXPECT_EQ(empNum, "2");

    // With the option still on but no identifier, access is refused with its own message.
    FingerPrintIdentifier = nullptr;
    Dialogs.Clear();
    empNum.clear();
    EXPECT_FALSE(app().CheckAccess("GL020", empNum, nullptr, false, QString(), true));
    ShowTaken();
    EXPECT_EQ(Messages(), QStringList {"Fingerprints not available at this time"});
}

// A till with "GEN USE FINGERPRINT" on and no reader (the fingerprint window of a Linux
// machine): every path identifies by password, so the settings can still be opened there
// to untick the option.
TEST_F(Identify, FingerprintOptionWithoutAReaderFallsBackToThePassword)
{
    SetLocal(TVelaLocalItem::GenUseFingerprint, "1");
    // The real fingerprint window, with no reader attached.
    TfrmFingerPrint window(&Db.Connection(), nullptr);
    FingerPrintIdentifier = &window;
    struct Case
    {
        const char *name;
        const char *code;
        const char *typed;
        bool granted;
    };
    const Case cases[] = {
        {"the settings (GL020) for the manager", "GL020", "222", true},
        {"clock times (CL010) for a cook", "CL010", "111", true},
        {"the settings refused to a cook by its rights", "GL020", "111", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs.Clear();
        Typed = QString::fromLatin1(c.typed);
        EXPECT_EQ(app().HasAccess(c.code), c.granted);
        // Every case asks for the password exactly once and never shows the fingerprint window.
        EXPECT_EQ(Dialogs.RequestsOfKind("Password").size(), 1);
        EXPECT_TRUE(Dialogs.RequestsOfKind("FingerPrint").isEmpty());
        EXPECT_FALSE(Messages().contains("Scan cancelled!"));
    }
    Dialogs.Clear();
    Typed = QStringLiteral("111");
    EXPECT_EQ(app().PromptForEmployee("To assign this invoice", false), "1");
    EXPECT_TRUE(Dialogs.RequestsOfKind("FingerPrint").isEmpty());
    FingerPrintIdentifier = nullptr;
}

// ---- The new-password dialog ----

TEST(ConfirmPwdDialog, OkOnlyForTwoEqualTexts)
{
    TfrmConfirmPwd frm;
    platform::ScriptedResponder dialogs;
    bool enabledWhileDifferent = true;
    dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
        EXPECT_EQ(r.Caption, "New Password");
        frm.show();
        // " ab1 " and "ab1" differ only by blanks and are accepted below as equal, while "ab2"
        // keeps OK disabled.
        QTest::keyClicks(frm.txt1, " ab1 ");
        QTest::keyClicks(frm.txt2, "ab2");
        enabledWhileDifferent = frm.btnOK->isEnabled();
        frm.txt2->clear();
        QTest::keyClicks(frm.txt2, "ab1");
        QTest::keyClick(frm.txt2, Qt::Key_Return);
        // Return should close the form with OK; mrNone signals that it stayed open.
        return frm.isVisible() ? platform::mrNone : frm.result();
    });
    EXPECT_EQ(frm.ShowModal(), platform::mrOk);
    EXPECT_FALSE(enabledWhileDifferent);
    // The password comes back trimmed and upper-cased.
    EXPECT_EQ(frm.Password(), "AB1");
    // The first field shows masked text instead of what was typed.
    EXPECT_EQ(frm.txt1->displayText(), "***");
}

// Database failures inside identification are reported once, and nobody is identified.
TEST_F(Identify, DatabaseFailuresAreReportedOnce)
{
    Typed = QStringLiteral("222");
    // Without ActCodes the check fails inside, and HasAccess shows one message naming itself.
    Db.Exec("DROP TABLE ActCodes");
    EXPECT_FALSE(app().HasAccess("GL020"));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Could not get employee access.\rReason: "));
    EXPECT_TRUE(Messages()[0].endsWith("\rRaised in TApp.HasAccess"));

    Dialogs.Clear();
    // Without Attend, GetPassword fails; unlike HasAccess, its message stays pending until
    // ShowTaken, with a different trailer.
    Db.Exec("DROP TABLE Attend");
    EXPECT_EQ(app().GetPassword("Prompt", nullptr, false), "");
    ShowTaken();
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Vela failed to get the employee password\rReason: "));
    EXPECT_TRUE(Messages()[0].endsWith("\r\rException Raised In: TApp.GetPassword"));
}
