/*
 * Reads the identification settings, falling back to defaults when VelaSettings is absent, and
 * implements TApp. PromptForEmployee and CheckAccess identify a person by fingerprint or by
 * password through GetFingerPrint and GetPassword. CheckAccess then checks the activity code's
 * rights, the active flag and the clock-in rule, and writes the log. Failures are appended to
 * m_failures rather than shown, and the caller drains them with TakeFailures; only HasAccess shows
 * them itself. PrepareAttend gives every attendance record the same connection, day start and
 * clock, so one check sees a single "now".
 */
#include "clsApp.h"

#include "FConfirmPwd.h"
#include "FEmpClock.h"

#include "controls/FNumPad.h"
#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"
#include "staff/clsActCodes.h"
#include "staff/clsAttend.h"
#include "suite/clsVelaSettings.h"

#include "platform/SqlConnection.h"
#include "platform/SqlQuery.h"

#include <QCoreApplication>

#include <memory>
#include <utility>

TFingerPrintIdentifier *FingerPrintIdentifier = nullptr;
TApp *App = nullptr;
QString LastUser;

namespace {

const QString kInactive = QStringLiteral("This employee record has been marked inactive.");

// Null when VelaSettings is absent, so each setting getter below returns its default.
TSysDataItem *Global(TVelaGlobalItem item)
{
    return VelaSettings ? VelaSettings->Global().Setting(item) : nullptr;
}

TSysDataItem *Local(TVelaLocalItem item)
{
    return VelaSettings ? VelaSettings->Local().Setting(item) : nullptr;
}

} // namespace

QTime DayStartSetting()
{
    TSysDataItem *item = Global(TVelaGlobalItem::DayStart);
    return item ? item->AsTime() : QTime(5, 0);
}

bool InvPasswordSetting()
{
    TSysDataItem *item = Global(TVelaGlobalItem::GenInvPassword);
    return item && item->AsBoolean();
}

int ForcePwdChangeSetting()
{
    TSysDataItem *item = Global(TVelaGlobalItem::GenForcePwdChange);
    return item ? item->AsInteger() : 0;
}

bool UseFingerprintSetting()
{
    // The local item must exist; once it does, PasswordOnly overrides UseFingerprint.
    if (!VelaSettings || !VelaSettings->Local().Setting(TVelaLocalItem::GenUseFingerprint))
        return false;
    return !VelaSettings->Local().PasswordOnly() && VelaSettings->Local().UseFingerprint();
}

bool PersistUserSetting()
{
    TSysDataItem *item = Local(TVelaLocalItem::GenPersistUser);
    return item && item->AsBoolean();
}

int StationSetting()
{
    return VelaSettings ? VelaSettings->Till() : 0;
}

QStringList ActiveEmployeeNumbers(platform::SqlConnection *connection)
{
    platform::SqlQuery query(connection);
    query.SetSQL(QStringList {QStringLiteral("SELECT EMPNUM FROM EMPLOYEE"),
                              QStringLiteral("WHERE ACTIVE<>0")});
    query.Open();
    QStringList numbers;
    // One number per active employee, in whatever order the query returns (there is no ORDER BY).
    for (; !query.Eof(); query.Next())
        numbers << query.FieldByName("EMPNUM").AsString();
    return numbers;
}

QString ProperCase(const QString &text)
{
    static const QString kBreaks = QStringLiteral("\n\r !#$%&()*+-@^");
    QString result = text;
    const auto isAsciiLetter = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    };
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result[i];
        if (!isAsciiLetter(c))
            continue;
        // Example: "mr o'brien-smith" becomes "Mr O'brien-Smith". The apostrophe is not a break,
        // so the b is lowered; the hyphen is, so the S is raised.
        const bool upper = i == 0 || kBreaks.contains(result[i - 1]);
        if (i == 0 && c.isUpper())
            continue; // the first character only ever goes up
        // A letter after a digit, a dot or an apostrophe is lowered, because those are not breaks.
        result[i] = upper ? c.toUpper() : c.toLower();
    }
    return result;
}

TApp::TApp(platform::SqlConnection *connection)
    : AdoConnection(connection)
{
    // The lambda reads AdoConnection and m_clock when it is called, so a later SetClock also
    // applies to clock-ins.
    ClockIn = [this](const QString &empNum) {
        return ClockInByNumber(AdoConnection, empNum, false, m_clock);
    };
}

void TApp::PrepareAttend(TAttend &emp) const
{
    emp.SetAdoConnection(AdoConnection);
    emp.DayStart = DayStartSetting();
    // The record calls back into this TApp for the time, so the TApp must outlive it.
    emp.SetClock([this] { return Now(); });
}

QString TApp::PromptForEmployee(const QString &prompt, bool invoice)
{
    const bool invoiceInEffect = invoice && InvPasswordSetting();
    // Fingerprints are used here only when a reader exists; otherwise the password is asked.
    // CheckAccess, by contrast, refuses when no identifier exists at all.
    if (UseFingerprintSetting() && FingerPrintIdentifier
        && FingerPrintIdentifier->ScannerAvailable()) {
        TAttend emp;
        PrepareAttend(emp);
        const QString empNum = GetFingerPrint(ProperCase(prompt), &emp);
        if (empNum.isEmpty())
            return {};
        // Active comes from the row that GetFingerPrint loaded into emp.
        if (!emp.Active) {
            m_failures << TFailure::Info(kInactive);
            return {};
        }
        return empNum;
    }
    // No record is passed in, so only the password is checked here; FindEmployeeByPassword then
    // looks up the row and its active flag.
    QString password = GetPassword(ProperCase(prompt), nullptr, invoiceInEffect);
    QString category;
    QString empNum;
    if (!password.isEmpty())
        FindEmployeeByPassword(password, category, empNum, invoiceInEffect);
    return empNum;
}

bool TApp::CheckAccess(const QString &actCode, QString &empNum, TAttend *target, bool invoice,
                       const QString &message, bool clockInCheck, int *invoiceLink)
{
    // Zeroed first, so every refusal leaves the link at 0.
    if (invoiceLink)
        *invoiceLink = 0;
    TAttend emp;
    PrepareAttend(emp);
    TActCodesItem code;
    code.SetAdoConnection(AdoConnection);

    if (!code.LoadByActCode(actCode)) {
        m_failures << TFailure::Info(
            QStringLiteral("There are no activities associated with Activity Code: ") + actCode);
        return false;
    }
    QString activity = code.Descriptn;
    // The combined text, for example "Description:message", serves both as the prompt and as the
    // logged activity.
    if (!message.isEmpty())
        activity += QLatin1Char(':') + message;

    // With the persist setting on, the last user is reused and no one is asked.
    if (empNum.isEmpty() && PersistUserSetting())
        empNum = LastUser;

    if (!empNum.isEmpty()) {
        // The result is not checked here; the empty-EmpNum test below is what refuses.
        emp.LoadAttendanceBy(QStringLiteral("Employee.EmpNum"), empNum);
    } else {
        if (!InvPasswordSetting())
            invoice = false;
        // A fingerprint window without a reader (the normal case on Linux) could never
        // identify anyone, not even to untick the option in the settings: the password
        // stands in for it, as it does for PromptForEmployee.
        const bool byFingerprint = UseFingerprintSetting()
            && (!FingerPrintIdentifier || FingerPrintIdentifier->ScannerAvailable());
        if (!byFingerprint) {
            if (GetPassword(ProperCase(activity), &emp, invoice).isEmpty())
                return false;
        } else {
            if (!FingerPrintIdentifier) {
                m_failures << TFailure::Info(
                    QStringLiteral("Fingerprints not available at this time"));
                return false;
            }
            if (GetFingerPrint(ProperCase(activity), &emp).isEmpty())
                return false;
        }
    }

    // The copy is made before the checks, so the caller sees the loaded record even when access is
    // refused.
    if (target)
        target->CopyFrom(emp);

    if (emp.EmpNum.isEmpty()) {
        m_failures << TFailure::Info(QStringLiteral(
            "Failed to load an attendance record for the current employee for one of the "
            "following reasons\r\r1: The employee does not exist.\r2: The employee has not "
            "clocked in yet\r3: The entered password does not belong to any employee"));
        return false;
    }
    const QString who = QStringLiteral("User ") + emp.LastName + QStringLiteral(", ")
        + emp.FirstName + QStringLiteral(" [") + emp.Category + QLatin1Char(']');
    // Rights are checked before the active flag, so an inactive employee without the right gets
    // the rights message.
    if (!emp.HasAccessCode(actCode)) {
        if (ShowRefusals)
            m_failures << TFailure::Info(who + QStringLiteral(" does not have rights ")
                                         + QLatin1Char('\r') + code.Descriptn);
        return false;
    }
    if (!emp.Active) {
        m_failures << TFailure::Info(who + QStringLiteral(" is marked inactive."));
        return false;
    }

    empNum = emp.EmpNum;
    if (invoiceLink)
        *invoiceLink = emp.InvoiceLink;

    if (emp.ClockedOut && actCode.compare(QLatin1String("AT020"), Qt::CaseInsensitive) != 0
        && clockInCheck) {
        // A return of 4 gets its own message. Any value other than 1 or 4 refuses without keeping
        // a message here.
        const int clockedIn = ClockIn(empNum);
        if (clockedIn == 4) {
            // The attendance read and the clock state disagree (a clock-in time changed
            // to before an earlier shift's, or a clock-in at another till just now).
            m_failures << TFailure::Info(
                QStringLiteral("Employee ") + empNum
                + QStringLiteral(" is already clocked in, but not on the latest clock-in of the "
                                 "day.\rCheck the clock times, then try again."));
            return false;
        }
        if (clockedIn != 1)
            return false;
    }
    if (emp.InvoiceLink == 0) {
        // The copy into target is repeated so the caller sees the reloaded row.
        emp.LoadByEmpNum(emp.EmpNum); // after a clock-in this finds the new row
        if (target)
            target->CopyFrom(emp);
    }
    // Only codes flagged LogThis are written, with this machine's till as the station.
    if (code.LogThis)
        LogActivity(StationSetting(), activity, actCode, empNum);

    QCoreApplication::processEvents();
    // LastUser changes only on success; each earlier return leaves it as it was.
    LastUser = empNum;
    return true;
}

bool TApp::HasAccess(const QString &actCode)
{
    bool granted = false;
    // Only std::exception is turned into a failure; anything else propagates.
    try {
        QString empNum;
        granted = CheckAccess(actCode, empNum, nullptr, false, QString(), true);
    } catch (const std::exception &e) {
        m_failures << TFailure::Raised(QStringLiteral("Could not get employee access.\r"),
                                       ExceptionMessage(e), QStringLiteral("TApp.HasAccess"),
                                       TRaisedIn::Note);
    }
    // The callers (menus, settings pages) ask yes or no; the refusal is shown here for them.
    ShowFailures(TakeFailures());
    return granted;
}

QString TApp::GetPassword(const QString &prompt, TAttend *emp, bool invoice)
{
    QString password;
    TfrmPassword frm;
    frm.SetAllowDecimal(true);
    TAttend own;
    // A local record stands in when none is given, so the lookup still has somewhere to load.
    TAttend &e = emp ? *emp : own;
    PrepareAttend(e);
    try {
        const QString column
            = invoice ? QStringLiteral("InvoicePassword") : QStringLiteral("Password");
        const QString shown = invoice
            ? prompt + QLatin1Char('\r') + QStringLiteral("(Invoice Password Needed)")
            : prompt;
        if (!frm.Execute(shown))
            return {};
        const QString entered = frm.EnteredText().toUpper();
        // On a miss, the other column is tried so the user can be told they typed the wrong kind
        // of password. e is cleared so the caller's record does not keep that other employee.
        if (!e.LoadAttendanceBy(column, entered)) {
            if (!invoice && e.LoadAttendanceBy(QStringLiteral("InvoicePassword"), entered)) {
                m_failures << TFailure::Error(
                    QStringLiteral("The password entered is your Invoice password.\r\r"
                                   "Please use your normal password."));
                e.Clear();
            } else if (invoice && e.LoadAttendanceBy(QStringLiteral("Password"), entered)) {
                m_failures << TFailure::Error(
                    QStringLiteral("The password entered is your normal password.\r\r"
                                   "Please use your invoicing password."));
                e.Clear();
            } else {
                m_failures << TFailure::Error(
                    QStringLiteral("The password entered is not associated with any existing "
                                   "employee\r\rCheck your password and try again"));
            }
            return {};
        }
        QDateTime changed = invoice ? e.DateInvoicePasswordChanged() : e.DatePasswordChanged();
        // A password never changed (no date) is as old as the suite's empty date.
        if (!changed.isValid())
            changed = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        // Example: a change 10 days and 23 hours ago is 946800 seconds, which is 10 whole days;
        // with a limit of 10 the change is forced.
        const qint64 age = changed.secsTo(Now()) / 86400; // whole days, truncated
        const int limit = ForcePwdChangeSetting();
        // On No, on Cancel, or when ChangePassword is cancelled, the result stays empty and no
        // failure is kept.
        if (limit > 0 && age >= limit) {
            const int answer = MsgDlg(
                QStringLiteral("Your password needs to be changed\rIf you don't change it now "
                               "you will not be able to continue\r\rChange it now"),
                platform::mtConfirmation, {platform::mbYes, platform::mbNo, platform::mbCancel});
            if (answer == platform::mrYes && ChangePassword(e, invoice))
                password = invoice ? e.InvoicePassword() : e.Password();
        } else {
            password = entered;
        }
    } catch (const std::exception &ex) {
        m_failures << TFailure::Raised(QStringLiteral("Vela failed to get the employee password\r"),
                                       ExceptionMessage(ex), QStringLiteral("TApp.GetPassword"),
                                       TRaisedIn::Exception);
        password.clear();
    }
    return password;
}

QString TApp::GetFingerPrint(const QString &prompt, TEmployee *emp)
{
    std::unique_ptr<TEmployee> own;
    TEmployee *e = emp;
    if (!e) {
        own = std::make_unique<TEmployee>();
        e = own.get();
    }
    e->SetAdoConnection(AdoConnection);
    try {
        QString empNum;
        // Having no identifier is treated like a cancelled scan.
        const int result
            = FingerPrintIdentifier ? FingerPrintIdentifier->GetUser(empNum, prompt) : 2;
        if (result == 0) {
            m_failures << TFailure::Error(QStringLiteral("The fingerprint detected is not "
                                                         "associated with\rany existing or "
                                                         "active employee"));
        } else if (result == 2) {
            m_failures << TFailure::Info(QStringLiteral("Scan cancelled!"));
        } else if (result == 1 && !empNum.isEmpty() && e->LoadByEmpNum(empNum)) {
            return e->EmpNum;
        }
    } catch (const std::exception &ex) {
        m_failures << TFailure::Raised(
            QStringLiteral("Vela failed to match the employee fingerprint\r"), ExceptionMessage(ex),
            QStringLiteral("TApp.GetFingerPrint"), TRaisedIn::Exception);
    }
    return {};
}

void TApp::FindEmployeeByPassword(QString &password, QString &category, QString &empNum,
                                  bool invoice)
{
    platform::SqlQuery query(AdoConnection);
    query.SetSQL(invoice ? QStringLiteral("SELECT empnum, category, active FROM employee "
                                          "WHERE invoicepassword = :Password")
                         : QStringLiteral("SELECT empnum, category, active FROM employee "
                                          "WHERE password = :Password"));
    query.SetParam(QStringLiteral("Password"), password);
    query.Open();
    // Only the first matching row is read; no row and an inactive row both give the inactive
    // message.
    if (!query.IsEmpty() && query.FieldByName("active").AsBoolean()) {
        category = query.FieldByName("category").AsString();
        empNum = query.FieldByName("empnum").AsString();
        return;
    }
    m_failures << TFailure::Info(kInactive);
    password.clear();
}

TFailures TApp::TakeFailures()
{
    // Returns the collected list and leaves an empty one behind.
    return std::exchange(m_failures, {});
}

bool TApp::ChangePassword(TEmployee &emp, bool invoice)
{
    TfrmConfirmPwd frm;
    // A cancel returns false with emp untouched; a password that is taken brings an error and the
    // question again.
    for (;;) {
        if (frm.ShowModal() != platform::mrOk)
            return false;
        if (emp.PasswordIsFree(frm.Password(), invoice))
            break;
        ErrorDlg(QStringLiteral("The password entered is invalid"));
    }
    const QDateTime now = Now();
    if (invoice) {
        emp.SetInvoicePassword(frm.Password());
        emp.SetDateInvoicePasswordChanged(now);
    } else {
        emp.SetPassword(frm.Password());
        emp.SetDatePasswordChanged(now);
    }
    // Runs only after both the password and its date are set on emp.
    emp.UpdatePassword(invoice);
    return true;
}

void TApp::LogActivity(int station, const QString &activity, const QString &actCode,
                       const QString &empNum)
{
    if (empNum.isEmpty())
        return;
    // One reading of the clock: a row written at midnight carries one date and time.
    const QDateTime now = Now();
    // Milliseconds are included, for example 13:05:09:042; the Date column gets yyyyMMdd, a space,
    // then this time.
    const QString time = now.toString(QStringLiteral("HH:mm:ss:zzz"));
    platform::SqlCommand insert(AdoConnection);
    insert.SetCommandText(
        QStringLiteral("INSERT INTO Activity (Employee, Station, ActCode, Activity, Date, Time) "
                       "VALUES (:Employee, :Station, :ActCode, :Activity, :Date, :Time)"));
    insert.SetParam(QStringLiteral("Employee"), empNum);
    // The station is bound as text.
    insert.SetParam(QStringLiteral("Station"), QString::number(station));
    insert.SetParam(QStringLiteral("ActCode"), actCode);
    // Cut to 50 characters; longer text loses its tail, including any appended message.
    insert.SetParam(QStringLiteral("Activity"), activity.left(50));
    insert.SetParam(QStringLiteral("Date"),
                    now.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char(' ') + time);
    insert.SetParam(QStringLiteral("Time"), time);
    insert.Execute();
}
