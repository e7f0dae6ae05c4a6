/*
 * Drives the application's start-up (RunStartup, then ShutdownStartup) end to end against a
 * temporary registry, a test database and a scripted dialog responder. The tests check the state
 * it reaches, the dialogs it raises, and the rows and registry values it leaves behind. Most tests
 * store a connection string and register this computer's name as a till before calling RunStartup.
 * Dialog answers are queued in the order the start-up asks for them, and the responder records
 * every request for the assertions. A separate parameterised suite checks ParseCommandLine on its
 * own.
 */
#include "TestDatabase.h"

#include "app/datamodVela.h"
#include "app/modStartup.h"

#include "framework/clsEZXException.h"
#include "orders/clsInvoices.h"
#include "suite/clsVelaSettings.h"
#include "tills/FTillIDSelect.h"

#include "platform/DialogSeam.h"
#include "platform/Registry.h"
#include "platform/SqlQuery.h"
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

using platform::RegistryRoot;

namespace {

// Registry key under LocalMachine where the start-up keeps the connection string and the
// Msde-Failed flag; the tests read both back through reg to see what the start-up wrote.
const QString kKey = QStringLiteral("\\Software\\Zentrix\\Vela");

// Members are built in declaration order, so the temporary registry exists before reg and the test
// database exist; each member stands in for one outside dependency of the start-up.
class Startup : public ::testing::Test
{
protected:
    Startup()
        : db(true)
    { }
    // Runs after every test, even one that failed mid-way, so globals such as VelaSettings do not
    // reach the next test. Tests that already shut down are shut down a second time here, so
    // ShutdownStartup must tolerate a repeated call.
    void TearDown() override { ShutdownStartup(); }

    void StoreConnectionString(const QString &cs)
    {
        // ASSERT inside a void helper ends only this helper on failure; the calling test carries
        // on.
        ASSERT_TRUE(reg.WriteString(RegistryRoot::LocalMachine, kKey, "Msde-ConnectionString", cs));
    }
    void RegisterThisComputerAs(int till)
    {
        // Deleting first lets a test register a till the database already holds, such as a demo
        // till, without leaving two rows for one TillID.
        db.Exec(QString("DELETE FROM Tills WHERE TillID = %1").arg(till));
        // The start-up finds this computer's till by this name: registering till 7 here is what
        // makes RunStartup report TillID 7.
        db.Exec(QString("INSERT INTO Tills (TillID, [Computer Name], [HD Serial], [Login Name]) "
                        "VALUES (%1, '%2', '0', 'x')")
                    .arg(till)
                    .arg(platform::ComputerName().toLower()));
    }
    // Returns one Class's SysData rows as "Item=Value/Value2", ordered by Item, so a whole set
    // compares in one EXPECT_EQ; an empty Value2 leaves a trailing slash, as in "GY FILTER=0/".
    QStringList SysDataRows(const QString &cls)
    {
        QStringList rows;
        platform::SqlQuery q(&db.Connection());
        q.SetSQL("SELECT Item, Value, Value2 FROM SysData WHERE Class = '" + cls
                 + "' ORDER BY Item");
        q.Open();
        for (; !q.Eof(); q.Next())
            rows << q.FieldByName("Item").AsString() + "=" + q.FieldByName("Value").AsString() + "/"
                    + q.FieldByName("Value2").AsString();
        return rows;
    }

    testsupport::TempRegistry tempRegistry;
    platform::Registry reg;
    testsupport::TestDatabase db;
    platform::ScriptedResponder dialogs;
};

// The second start, after a user set GY FILTER to 1, must neither reset that value nor add rows:
// the defaults are written only where missing.
TEST_F(Startup, WritesTheFourMonitorDefaultsOnceAndKeepsUserChanges)
{
    StoreConnectionString(db.ConnectionString());
    RegisterThisComputerAs(7);

    const TStartupResult first = RunStartup();
    EXPECT_EQ(first.State, TStartupState::Configured);
    EXPECT_EQ(first.TillID, 7);
    EXPECT_TRUE(dialogs.Requests().isEmpty()); // a stored string that opens asks nothing
    const QStringList expected {"GY FILTER=0/", "GY FILTER IDS=/", "GY PRINTERFILTER=0/",
                                "GY PRINTERFILTER IDS=/"};
    EXPECT_EQ(SysDataRows("7"), expected); // Class "7", not "07"
    // A connection that opens sets the failure flag to false; the flag is not left absent.
    EXPECT_EQ(reg.ReadBool(RegistryRoot::LocalMachine, kKey, "Msde-Failed"),
              std::optional<bool>(false));
    ShutdownStartup();

    // Stands in for a user editing the setting between two starts.
    db.Exec("UPDATE SysData SET Value = '1' WHERE Class = '7' AND Item = 'GY FILTER'");
    EXPECT_EQ(RunStartup().State, TStartupState::Configured);
    EXPECT_EQ(SysDataRows("7"),
              (QStringList {"GY FILTER=1/", "GY FILTER IDS=/", "GY PRINTERFILTER=0/",
                            "GY PRINTERFILTER IDS=/"}));
}

// With nothing stored, the start-up shows an information note, then the connection editor
// pre-filled with a default string; the editor's answer is what gets stored and connected with.
TEST_F(Startup, FirstRunAsksForTheConnectionStringAndStoresItBeforeConnecting)
{
    RegisterThisComputerAs(1);
    dialogs.Queue(platform::mrOk); // the information message
    dialogs.Queue(platform::DialogAnswer(platform::mrOk, db.ConnectionString())); // the editor

    EXPECT_EQ(RunStartup().State, TStartupState::Configured);
    // ASSERT rather than EXPECT, because the lines below index Requests()[1] and must not run
    // after fewer requests.
    ASSERT_EQ(dialogs.Requests().size(), 2);
    EXPECT_EQ(dialogs.Requests()[0].Text,
              "Use the following window to specify a connection string for [Vela:Msde]");
    EXPECT_EQ(dialogs.Requests()[0].Type, platform::mtInformation);
    EXPECT_EQ(dialogs.Requests()[1].Kind, "ConnectionEditor");
    EXPECT_EQ(dialogs.Requests()[1].Text,
              "Provider=SQLOLEDB.1;Persist Security Info=True;User ID=vela;Password=pos;"
              "Initial Catalog=Vela;Data Source=localhost;");
    EXPECT_EQ(reg.ReadString(RegistryRoot::LocalMachine, kKey, "Msde-ConnectionString"),
              std::optional<QString>(db.ConnectionString()));
}

// A stored string that points at a missing file: the start stops in Starting with exit code 0
// after one error box and sets Msde-Failed. The second half checks how the next start reacts to
// that flag.
TEST_F(Startup, UnreachableDatabaseIsReportedAndEndsSilently)
{
    // Appending ".missing" to the test database's file name gives a path that does not exist.
    const QString bad = "Provider=SQLite;Data Source=" + db.File() + ".missing";
    StoreConnectionString(bad);
    const TStartupResult r = RunStartup();
    EXPECT_EQ(r.State, TStartupState::Starting);
    EXPECT_EQ(r.ExitCode, 0);
    ASSERT_EQ(dialogs.Requests().size(), 1);
    const QString text = dialogs.Requests()[0].Text;
    EXPECT_EQ(dialogs.Requests()[0].Type, platform::mtError);
    // The box separates its lines with \r. It names the action, the reason, the connection string
    // and where the error was raised.
    EXPECT_TRUE(text.startsWith("Connect to the vela MSDE\rReason: ")) << text.toStdString();
    EXPECT_TRUE(
        text.contains("\rConnection String: " + bad + "\r\rRaised In: TdmMain.SetConnected"));
    EXPECT_EQ(reg.ReadBool(RegistryRoot::LocalMachine, kKey, "Msde-Failed"),
              std::optional<bool>(true));
    // Nobody may be at a kiosk's screen: the box closes itself, and the reason goes to the
    // journal in one line.
    EXPECT_EQ(dialogs.Requests()[0].Data.value("Countdown").toInt(), 60);
    EXPECT_FALSE(r.Reason.isEmpty());
    EXPECT_FALSE(r.Reason.contains('\n'));
    // The box and the returned Reason carry the same text.
    EXPECT_TRUE(text.contains("Reason: " + r.Reason)) << r.Reason.toStdString();
    ShutdownStartup();

    // The next start says the last attempt failed and offers the stored string; both wait a
    // minute for an answer, then the stored string is tried again.
    dialogs.Clear();
    dialogs.Queue(platform::mrOk);
    // The editor's answer swaps the failing string for the working one; that start is expected to
    // reach Configured and clear the flag.
    dialogs.Queue(platform::DialogAnswer(platform::mrOk, db.ConnectionString()));
    RegisterThisComputerAs(1);
    EXPECT_EQ(RunStartup().State, TStartupState::Configured);
    ASSERT_GE(dialogs.Requests().size(), 2);
    EXPECT_EQ(dialogs.Requests()[0].Text,
              "The last attempt to connect to [Vela:Msde] failed\r\r"
              "Use the next window to verify the connection settings are correct");
    // After a failure the editor opens with the stored failing string, not the default.
    EXPECT_EQ(dialogs.Requests()[1].Text, bad);
    EXPECT_EQ(dialogs.Requests()[0].Data.value("Countdown").toInt(), 60);
    // The note counts down in seconds and the editor times out in milliseconds; both come to 60 s.
    EXPECT_EQ(dialogs.Requests()[1].Data.value("TimeoutMs").toInt(), 60000);
    EXPECT_EQ(reg.ReadBool(RegistryRoot::LocalMachine, kKey, "Msde-Failed"),
              std::optional<bool>(false));
}

// Cancel in the connection window is a cancel: nothing is stored, nothing is tried, no
// failure box; the start-up ends with the reason for the journal.
TEST_F(Startup, CancelledConnectionWindowStoresNothingAndEnds)
{
    // One cancel scenario: what the registry holds before the start, and whether the failure flag
    // was already set.
    struct Case
    {
        const char *name;
        std::optional<QString> stored; // before the start
        bool failedBefore;
    };
    const QString bad = "Provider=SQLite;Data Source=" + db.File() + ".missing";
    // The first case starts with an empty registry, which must stay empty. The second starts with
    // a failing string and the flag set, and both must survive the cancel unchanged.
    const Case cases[] = {
        {"first run", std::nullopt, false},
        {"after a failed attempt", bad, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the Software key clears what the previous case stored, since the key lies below
        // it.
        reg.DeleteKey(RegistryRoot::LocalMachine, QStringLiteral("Software"));
        if (c.stored)
            StoreConnectionString(*c.stored);
        if (c.failedBefore) {
            ASSERT_TRUE(reg.WriteBool(RegistryRoot::LocalMachine, kKey, "Msde-Failed", true));
        }
        dialogs.Clear();
        dialogs.Queue(platform::mrOk); // the note
        dialogs.Queue(platform::mrCancel); // the connection window
        const TStartupResult r = RunStartup();
        EXPECT_EQ(r.State, TStartupState::Starting);
        EXPECT_EQ(r.ExitCode, 0);
        EXPECT_EQ(r.Reason, "the connection window was cancelled");
        ASSERT_EQ(dialogs.Requests().size(), 2);
        EXPECT_EQ(dialogs.Requests()[1].Kind, "ConnectionEditor");
        EXPECT_EQ(reg.ReadString(RegistryRoot::LocalMachine, kKey, "Msde-ConnectionString"),
                  c.stored);
        EXPECT_EQ(reg.ReadBool(RegistryRoot::LocalMachine, kKey, "Msde-Failed"),
                  c.failedBefore ? std::optional<bool>(true) : std::nullopt);
        ShutdownStartup();
    }
}

// With no Tills rows, this computer is unknown and the start-up shows the till list. When that
// list is cancelled, the start stops at Connected with exit code 0 and writes no SysData.
TEST_F(Startup, UnknownComputerGetsTheTillListAndCancelEndsQuietly)
{
    StoreConnectionString(db.ConnectionString());
    db.Exec("DELETE FROM Tills");
    const TStartupResult r = RunStartup(); // the till list is answered with Cancel
    EXPECT_EQ(r.State, TStartupState::Connected);
    EXPECT_EQ(r.ExitCode, 0);
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].Kind, "TillList");
    EXPECT_EQ(db.Count("SysData"), 0);
}

// This computer takes over the demo data's till 2. In memory the start-up expects 108 global and
// 82 local items, three printers for the till and a VAT rate of 15. The database keeps only the
// rows already there: one GLOBAL row and four for till 2.
TEST_F(Startup, LoadsTheSharedSettingsOfThisTillWithoutWritingThem)
{
    StoreConnectionString(db.ConnectionString());
    // This computer is the demo shop's till 2, which prints on three printers.
    db.Exec("UPDATE Tills SET [Computer Name] = '" + platform::ComputerName().toLower()
            + "' WHERE TillID = 2");
    db.Exec("INSERT INTO SysData VALUES ('GLOBAL', 'VAT RATE', '15', '')");

    ASSERT_EQ(RunStartup().State, TStartupState::Configured);
    ASSERT_NE(VelaSettings, nullptr);
    // Compared by address: the settings use the data module's connection instead of opening their
    // own.
    EXPECT_EQ(VelaSettings->Connection(), &dmVela->con);
    EXPECT_EQ(VelaSettings->Till(), 2);
    EXPECT_EQ(VelaSettings->Global().Count(), 108);
    EXPECT_EQ(VelaSettings->Global().Setting(TVelaGlobalItem::VatRate)->Value(), "15");
    EXPECT_EQ(VelaSettings->Local().Till(), 2);
    EXPECT_EQ(VelaSettings->Local().Count(), 82);
    EXPECT_EQ(VelaSettings->Local().Setting(TVelaLocalItem::PlabelDev)->Class(), "2");
    EXPECT_EQ(VelaSettings->Local().TillRecord().TillID(), 2);
    EXPECT_EQ(VelaSettings->Local().TillPrinters().Count(), 3);
    QStringList printers;
    for (int i = 0; i < VelaSettings->Printers().Count(); ++i)
        printers << VelaSettings->Printers().Items(i)->Name();
    // Four printers come back in name order, while the till itself uses three of them.
    EXPECT_EQ(printers, QStringList({"Bar", "Kitchen", "Label Printer (PDF)", "Receipt"}));
    EXPECT_EQ(TInvoice::DefaultVatRate(), 15.0);
    // Loading creates the missing items in memory only; the settings window saves them.
    EXPECT_EQ(db.Count("SysData", "Class = 'GLOBAL'"), 1);
    EXPECT_EQ(db.Count("SysData", "Class = '2'"), 4);

    ShutdownStartup();
    EXPECT_EQ(VelaSettings, nullptr);
    // Shutdown also resets the invoice default VAT rate to 0.0.
    EXPECT_EQ(TInvoice::DefaultVatRate(), 0.0);
}

// Dropping IPADDRESS makes the IP address list unreadable. The start must still reach Configured
// and keep all 108 global items. It shows one OK-only information box for each of the two loads of
// the global settings.
TEST_F(Startup, AnUnreadableIPAddressListIsShownAtEachLoadAndTheStartGoesOn)
{
    StoreConnectionString(db.ConnectionString());
    db.Exec("UPDATE Tills SET [Computer Name] = '" + platform::ComputerName().toLower()
            + "' WHERE TillID = 2");
    db.Exec("DROP TABLE IPADDRESS");

    ASSERT_EQ(RunStartup().State, TStartupState::Configured);
    QList<platform::DialogRequest> shown;
    // Other dialogs may appear too; only the IP address boxes are collected and checked.
    for (const platform::DialogRequest &request : dialogs.Requests())
        if (request.Text.startsWith("Could not load the list of IP addresses.\rReason: "))
            shown << request;
    ASSERT_EQ(shown.size(), 2); // the two loads of the global settings
    for (const platform::DialogRequest &request : shown) {
        EXPECT_EQ(request.Kind, "MsgDlg");
        EXPECT_EQ(request.Type, platform::mtInformation);
        EXPECT_EQ(request.Buttons, platform::MsgDlgButtons {platform::mbOK});
        EXPECT_TRUE(request.Text.endsWith("\rRaised in TVelaGlobalSettings.PopulateIPAddresses"))
            << request.Text.toStdString();
    }
    EXPECT_EQ(VelaSettings->Global().Count(), 108);
}

// Till 9 has no Tills row. Expects the settings loader's exception to leave RunStartup uncaught,
// before any monitor rows are written.
TEST_F(Startup, TillNumberWithoutATillsRowPassesTheSettingsErrorOut)
{
    StoreConnectionString(db.ConnectionString());
    db.Exec("DELETE FROM Tills");
    // The till list comes back with a number whose row is gone (deleted from another till).
    dialogs.SetHandler([](const platform::DialogRequest &r) {
        // qobject_cast gives null for any other window, so only the till list is changed; every
        // dialog is answered Ok.
        if (auto *list = qobject_cast<TfrmTillIDSelect *>(r.Window.data()))
            list->ThisTill.SetTillID(9);
        return platform::DialogAnswer(platform::mrOk);
    });
    try {
        RunStartup();
        // Reached only if RunStartup returned normally.
        ADD_FAILURE() << "no exception";
    } catch (const EZXException &e) {
        EXPECT_EQ(
            e.Message(),
            "Cannot call TVelaLocalSettings.Populate without setting TVelaLocalSettings.Till");
        EXPECT_EQ(e.RaisedIn(), "TVelaLocalSettings.Populate");
    }
    EXPECT_EQ(db.Count("SysData"), 0); // the monitor's defaults were not reached
}

} // namespace

namespace {

// The start-up line and the connection error show the connection string with its password
// as ***, whatever the kind of string.
TEST_F(Startup, NoPasswordInTheStartupLineOrTheConnectionError)
{
    // Two password forms: a quoted value holding a semicolon, on a start that succeeds, and a
    // braced PWD value, on a start that fails. The summary and the error box must each show only
    // the masked form.
    RegisterThisComputerAs(3);
    StoreConnectionString(db.ConnectionString() + ";User ID=vela;Password=\"s3cr;et\"");
    const TStartupResult started = RunStartup();
    ASSERT_EQ(started.State, TStartupState::Configured);
    EXPECT_FALSE(started.Summary.contains("s3cr")) << started.Summary.toStdString();
    EXPECT_TRUE(started.Summary.contains("Password=***")) << started.Summary.toStdString();
    ShutdownStartup();

    StoreConnectionString("Provider=SQLite;Data Source=" + db.File() + ".missing;PWD={t0p}");
    dialogs.Clear();
    RunStartup();
    ASSERT_EQ(dialogs.Requests().size(), 1);
    const QString text = dialogs.Requests()[0].Text;
    EXPECT_TRUE(text.startsWith("Connect to the vela MSDE\r")) << text.toStdString();
    EXPECT_FALSE(text.contains("t0p")) << text.toStdString();
    EXPECT_TRUE(text.contains("PWD=***")) << text.toStdString();
}

} // namespace

namespace {

// With the band on, a kitchen PC that boots before its database does not end: a screen with
// the band waits, and the start goes on once the database answers; no box waits for anyone.
TEST_F(Startup, WithTheBannerOnAMissingDatabaseIsWaitedFor)
{
    // The connection string points at a path that exists only once the timer below copies the test
    // database there.
    const QString later = db.File() + ".later";
    StoreConnectionString("Provider=SQLite;Data Source=" + later);
    ASSERT_TRUE(reg.WriteBool(RegistryRoot::LocalMachine, "\\SOFTWARE\\MOX\\Galley",
                              "ProblemBanner", true));
    RegisterThisComputerAs(1);
    // Moves the write-ahead log into the main file, so the plain file copy below carries all the
    // data.
    db.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const int retryBefore = StartupRetryMs;
    // A short retry interval lets the wait screen retry several times before the copy appears; the
    // old value is put back after the run.
    StartupRetryMs = 50;
    QString band;
    // Fires while RunStartup is waiting. It reads the band from the visible wait screen, then
    // makes the database appear.
    QTimer::singleShot(400, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "frmWaitForDatabase" && window->isVisible())
                if (auto *label = window->findChild<QLabel *>("panelProblem"))
                    band = label->text();
        }
        // The database is up, whole at once (never a file half written).
        QFile::copy(db.File(), later + ".part");
        QFile::rename(later + ".part", later);
    });
    const TStartupResult r = RunStartup();
    StartupRetryMs = retryBefore;
    EXPECT_EQ(r.State, TStartupState::Configured) << r.Reason.toStdString();
    EXPECT_TRUE(band.startsWith("No connection to the database since ")) << band.toStdString();
    EXPECT_TRUE(band.endsWith(", retrying")) << band.toStdString();
    // Any dialog at all fails the test: in this mode nothing may wait for an answer.
    for (const auto &request : dialogs.Requests())
        ADD_FAILURE() << request.Kind.toStdString() << ": " << request.Text.toStdString();
}

} // namespace

namespace {

// --till N runs the monitor as another of the shop's tills (two screens on one computer):
// its monitor rows are written under that till, whatever this computer is registered as; a
// number without a Tills row ends the start with one message and writes nothing.
TEST_F(Startup, TillFromTheCommandLineMustBeOneOfTheShopsTills)
{
    StoreConnectionString(db.ConnectionString());
    RegisterThisComputerAs(7);
    // Till 12 is registered to another computer's name, so only the command line can select it.
    db.Exec("INSERT INTO Tills (TillID, [Computer Name], [HD Serial], [Login Name]) "
            "VALUES (12, 'ELSEWHERE', '0', 'x')");

    const TStartupResult asTwelve = RunStartup(12);
    EXPECT_EQ(asTwelve.State, TStartupState::Configured);
    EXPECT_EQ(asTwelve.TillID, 12);
    EXPECT_TRUE(asTwelve.Summary.contains("runs as (--till) till 12"))
        << asTwelve.Summary.toStdString();
    EXPECT_TRUE(dialogs.Requests().isEmpty());
    EXPECT_EQ(SysDataRows("12").size(), 4);
    EXPECT_TRUE(SysDataRows("7").isEmpty()); // this computer's own till is left alone
    ShutdownStartup();

    // Unlike a cancelled till list (exit code 0), an unknown --till number exits with code 1.
    const TStartupResult missing = RunStartup(42);
    EXPECT_EQ(missing.State, TStartupState::Connected);
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_EQ(missing.Reason, "till 42 is not set up in this shop's tills");
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].Type, platform::mtError);
    EXPECT_TRUE(
        dialogs.Requests()[0].Text.startsWith("Till 42 is not set up in this shop's tills."))
        << dialogs.Requests()[0].Text.toStdString();
    EXPECT_TRUE(SysDataRows("42").isEmpty());
}

// One command-line case. tillID and help are what ParseCommandLine should give when error is null;
// error holds only the expected start of the message.
struct CommandLineCase
{
    const char *name;
    QStringList arguments;
    int tillID; // expected TCommandLine::TillID
    bool help;
    const char *error; // the start of the expected error; null: none
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const CommandLineCase &c, std::ostream *os)
{
    *os << c.name;
}

class CommandLine : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(CommandLine, ReadsTheTillAndRefusesWhatIsNoTillNumber)
{
    const CommandLineCase &c = GetParam();
    const TCommandLine parsed = ParseCommandLine(c.arguments);
    // With an error expected, the till must be 0 whatever the row says.
    EXPECT_EQ(parsed.TillID, c.error ? 0 : c.tillID);
    EXPECT_EQ(parsed.Help, c.help);
    if (c.error) {
        EXPECT_TRUE(parsed.Error.startsWith(QLatin1String(c.error))) << parsed.Error.toStdString();
    } else {
        EXPECT_TRUE(parsed.Error.isEmpty()) << parsed.Error.toStdString();
    }
}

// Qt's own options such as -platform are passed over. --till takes its number as the next argument
// or after "=". Errors are matched by prefix, so a short expected text also covers a message that
// goes on.
const CommandLineCase kCommandLines[] = {
    {"Nothing", {}, 0, false, nullptr},
    {"TillAsTwoArguments", {"--till", "2"}, 2, false, nullptr},
    {"TillWithEquals", {"--till=9"}, 9, false, nullptr},
    {"QtOptionsLeftToQt", {"-platform", "offscreen", "--till", "3"}, 3, false, nullptr},
    {"Help", {"--help"}, 0, true, nullptr},
    {"ShortHelp", {"-h"}, 0, true, nullptr},
    {"TillZero", {"--till", "0"}, 0, false, "--till takes a till number of 1 or more"},
    {"TillNegative", {"--till=-4"}, 0, false, "--till takes a till number of 1 or more"},
    {"TillNotANumber",
     {"--till", "grill"},
     0,
     false,
     "--till takes a till number of 1 or more, not \"grill\""},
    {"TillWithTrailingText", {"--till", "2x"}, 0, false, "--till takes a till number"},
    {"TillEmpty", {"--till="}, 0, false, "--till takes a till number"},
    {"TillWithoutValue", {"--till"}, 0, false, "--till needs a till number"},
};

// Each test is named after its case, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, ::testing::ValuesIn(kCommandLines),
                         [](const auto &tpi) { return std::string(tpi.param.name); });

} // namespace
