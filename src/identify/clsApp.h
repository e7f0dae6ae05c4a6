#pragma once

// Who is at the till: identification by password (or fingerprint), the rights check of an
// activity code, the clock-in rule, and the activity log. One process-wide TApp, App,
// serves every caller; LastUser remembers the employee of the last successful CheckAccess.
// With "GEN USE FINGERPRINT" on, a fingerprint window without a reader identifies by
// password instead, for PromptForEmployee and CheckAccess alike.
//
// What fails (a refusal, an unknown password, a database error) is not shown here: it is
// kept, word for word and in order, for TakeFailures, and the window that asked shows it.
// HasAccess, the yes-or-no of menus and settings pages, shows its own. The questions (the
// password, "Your password needs to be changed", a new password refused as invalid while
// it is asked again) stay questions. Every dialog goes through the dialog seam. Whatever
// the user types, and every value from a row, is bound as a parameter. The shared settings
// are read from VelaSettings when it exists; without it the settings read as their
// defaults. Main thread only.

#include "framework/modFailure.h"
#include "platform/DialogSeam.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

class TAttend;
class TEmployee;

namespace platform {
class SqlConnection;
}

// Identification by fingerprint, as the fingerprint window offers it.
class TFingerPrintIdentifier
{
public:
    virtual ~TFingerPrintIdentifier() = default;
    // A reader control exists (it may still not be attached).
    virtual bool ScannerAvailable() const = 0;
    // 0 no match, 1 matched (empNum is the employee), 2 cancelled or no reader.
    virtual int GetUser(QString &empNum, const QString &prompt) = 0;
};

// The fingerprint window once the start-up has created it; null before (not owned).
extern TFingerPrintIdentifier *FingerPrintIdentifier;

// The settings identification reads, each with its default when the shared settings are
// not loaded.
QTime DayStartSetting(); // "DAY START", 05:00
bool InvPasswordSetting(); // "GEN INV PASSWORD"
int ForcePwdChangeSetting(); // "GEN FORCE PWD CHANGE", days; 0 or less: never
bool UseFingerprintSetting(); // "GEN USE FINGERPRINT" (unless PasswordOnly)
bool PersistUserSetting(); // "GEN PERSIST USER"
int StationSetting(); // this machine's till number

// The numbers of the active employees (the fingerprint window's list). Throws DbError.
QStringList ActiveEmployeeNumbers(platform::SqlConnection *connection);

// Letters after a blank, a line break or one of !#$%&()*+-@^ (and the first) upper case,
// every other letter lower case; only A to Z and a to z change.
QString ProperCase(const QString &text);

class TApp
{
public:
    // connection is not owned and must outlive the object.
    explicit TApp(platform::SqlConnection *connection);
    virtual ~TApp() = default;
    TApp(const TApp &) = delete;
    TApp &operator=(const TApp &) = delete;

    platform::SqlConnection *AdoConnection;
    bool ShowRefusals = true; // a refused right is reported to the user

    // Identification only: the employee number, or empty when nobody was identified (the
    // refusal kept for TakeFailures).
    QString PromptForEmployee(const QString &prompt, bool invoice);
    // Identification, the rights check of actCode, the clock-in rule (unless actCode is
    // "AT020" or !clockInCheck) and the activity log. empNum: in, an employee to use
    // without asking; out, the identified employee. target, when given, receives a copy of
    // the employee and attendance. Every refusal keeps one message for TakeFailures and
    // gives false.
    // Database errors pass through.
    bool CheckAccess(const QString &actCode, QString &empNum, TAttend *target, bool invoice,
                     const QString &message, bool clockInCheck, int *invoiceLink = nullptr);
    // CheckAccess(actCode) with every failure shown (TakeFailures, then ShowFailures); false
    // then.
    bool HasAccess(const QString &actCode);

    // Asks for and checks a password: the accepted password, or empty (why: TakeFailures). emp
    // (optional) is loaded with the employee and attendance.
    QString GetPassword(const QString &prompt, TAttend *emp, bool invoice);
    // Identifies by fingerprint: the employee's number (empty when none; why: TakeFailures),
    // with emp (optional) loaded. The caller uses the number itself, so that an employee is
    // never looked up again by a password that may be someone else's other kind of password.
    QString GetFingerPrint(const QString &prompt, TEmployee *emp);
    // The active employee of the password (or invoice password): empNum and category, or
    // both empty with "This employee record has been marked inactive." kept for
    // TakeFailures, which also empties password.
    void FindEmployeeByPassword(QString &password, QString &category, QString &empNum,
                                bool invoice);
    // Asks for a new password until it is free or the user cancels; then writes only the
    // password and its date. False when cancelled (the employee keeps the old password).
    bool ChangePassword(TEmployee &emp, bool invoice);
    // Writes one Activity row (nothing for an empty empNum); the activity cut to 50
    // characters. The clock is read once.
    void LogActivity(int station, const QString &activity, const QString &actCode,
                     const QString &empNum);

    // Clocks in an employee who is not clocked in, for the clock-in rule: 1 when clocked in
    // now. The default is ClockInByNumber (FEmpClock), without the clock window.
    std::function<int(const QString &empNum)> ClockIn;

    // What failed since the last call, in order; the caller shows it (ShowFailures).
    TFailures TakeFailures();

    // The present moment; tests set a clock.
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime Now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

private:
    void PrepareAttend(TAttend &emp) const;

    std::function<QDateTime()> m_clock;
    TFailures m_failures;
};

// The process-wide service: null until created, then kept for the run (not owned here).
extern TApp *App;
// The employee number of the last successful CheckAccess; empty at start.
extern QString LastUser;
