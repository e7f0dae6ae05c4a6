#pragma once

#include <QString>
#include <QStringList>

// Where the start-up got to.
enum class TStartupState { Starting, Connected, Identified, Configured, Running, Ended };

struct TStartupResult
{
    TStartupState State = TStartupState::Starting;
    int ExitCode = 0; // the program's exit code when it ends here
    int TillID = 0; // this machine's till number, once identified
    QString Summary; // one line: what the start-up did
    // Why it could not connect (State Starting): the failure's first line, passwords
    // hidden, or that the connection window was cancelled.
    QString Reason;
};

// The monitor's command line. Qt's own options (-platform ...) are taken out by the
// application object; these are ours.
struct TCommandLine
{
    bool Help = false; // --help or -h: print Usage() and end
    // --till N: run as till N instead of this computer's till (one PC driving two screens);
    // 0 when not given.
    int TillID = 0;
    QString Error; // not empty: the line to print before ending with exit code 2
};
// Reads the arguments after the program's name, before the application object exists
// (--help needs no display). "--till N" and "--till=N" take a whole number of 1 or more;
// other arguments are left to Qt, which takes its own (-platform, --platform, ...).
TCommandLine ParseCommandLine(const QStringList &arguments);
// The --help text.
QString Usage();

// Runs the start-up after the application object exists: the data module and its
// connection, GenericDB, this machine's till number, the shared settings (VelaSettings:
// global, this till's and the printer list; the default VAT rate of new orders) and the
// monitor's per-till defaults.
// A failed connection ends it after the user was told (the box closes itself after a
// minute, for a kiosk nobody attends), a cancelled connection window without a word; Reason
// then says which. A machine left without a till number (the user cancelled the till list)
// ends it quietly with exit code 0. In both cases State stays below Configured.
// With tillID (--till) above 0 the machine runs as that till without looking itself up; a
// number without a Tills row is told in one message box and ends the start with State
// Connected, exit code 1 and Reason saying so. Database errors
// after that pass out as exceptions (the caller reports them and ends with exit code 1), as does
// the EZXException of a till number without a Tills row. Leaves dmVela, GenericDB and VelaSettings
// alive for the run; call ShutdownStartup() at the end, also after an exception.
// With "Show database problems in a banner" on, a database that cannot be reached at start
// does not end the program: a screen with the band waits for it, trying every
// StartupRetryMs milliseconds, and the start-up goes on once it answers (or ends, with
// Reason, when that screen is closed).
TStartupResult RunStartup(int tillID = 0);
extern int StartupRetryMs;
void ShutdownStartup();
