// The installed monitor runs as a kiosk service that restarts it after every exit; each way
// it ends at start must leave one line on stderr saying why, for the journal.
#include "platform/Registry.h"

#include "RunProgram.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using platform::RegistryRoot;

namespace {

enum class Store { Database, MissingFile, MissingFileWithPassword, Nothing };

struct ExitCase
{
    const char *name;
    Store store; // the connection string stored before the start
    const char *line; // what stderr must say, once (a reason in parentheses may follow)
    const char *reason; // the reason's start; null: no reason in parentheses
};

void PrintTo(const ExitCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProgramExit : public ::testing::TestWithParam<ExitCase>
{
};

TEST_P(ProgramExit, EndsWithExitCodeZeroAndOneLineSayingWhy)
{
    const ExitCase &c = GetParam();
    testsupport::TestDatabase db(true);
    db.Exec("DELETE FROM Tills"); // this computer is no till: the till list is cancelled
    QTemporaryDir registry;
    ASSERT_TRUE(registry.isValid());
    const QString key = QStringLiteral("\\Software\\Zentrix\\Vela");
    const QString missing = "Provider=SQLite;Data Source=" + db.File() + ".missing";
    platform::Registry reg(registry.path());
    if (c.store != Store::Nothing) {
        const QString connection = c.store == Store::Database ? db.ConnectionString()
            : c.store == Store::MissingFile                   ? missing
                                                              : missing + ";PWD={t0p}";
        ASSERT_TRUE(reg.WriteString(RegistryRoot::LocalMachine, key,
                                    QStringLiteral("Msde-ConnectionString"), connection));
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELA_REGISTRY_DIR"), registry.path());
    // Off-screen, every window the start-up shows is answered as if closed: the connection
    // window with Cancel.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("VELA_DIALOGS_SCRIPTED_ONLY"));
    const ProgramResult r = RunProgram(QStringLiteral(VELA_KITCHEN_PROGRAM), env, {}, 60000);

    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString line = QStringLiteral("vela-kitchen: ") + QLatin1String(c.line);
    const QStringList lines = r.err.split(QLatin1Char('\n')).filter(line);
    ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
    if (c.reason) {
        EXPECT_TRUE(lines[0].startsWith(line + QStringLiteral(" (") + QLatin1String(c.reason)))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(QLatin1Char(')'))) << lines[0].toStdString();
        EXPECT_GT(lines[0].size(), line.size() + 3) << "a reason, not empty parentheses";
    } else {
        EXPECT_EQ(lines[0], line);
    }
    EXPECT_FALSE(r.err.contains(QLatin1String("t0p"))) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QLatin1String("connected"))) << r.out.toStdString();
    // A cancelled first run stores nothing.
    EXPECT_EQ(
        reg.ValueExists(RegistryRoot::LocalMachine, key, QStringLiteral("Msde-ConnectionString")),
        c.store != Store::Nothing);
}

const ExitCase kExitCases[] = {
    {"NoDatabase", Store::MissingFile, "ending at start: no connection to the database", ""},
    {"NoDatabaseWithAPassword", Store::MissingFileWithPassword,
     "ending at start: no connection to the database", ""},
    {"ConnectionWindowCancelled", Store::Nothing, "ending at start: no connection to the database",
     "the connection window was cancelled"},
    {"NoTillChosen", Store::Database, "ending at start: no till chosen for this computer", nullptr},
};

INSTANTIATE_TEST_SUITE_P(AtStart, ProgramExit, ::testing::ValuesIn(kExitCases),
                         [](const auto &tpi) { return std::string(tpi.param.name); });

// The command line is checked before anything else: --help and a till that is no number
// end at once, without a display or a database; a till missing from Tills ends after the
// message, with exit code 1 and the journal's line.
TEST(ProgramCommandLine, HelpBadTillAndUnknownTillEndAsTheySay)
{
    testsupport::TestDatabase db(true); // tills 1..3
    QTemporaryDir registry;
    ASSERT_TRUE(registry.isValid());
    platform::Registry reg(registry.path());
    ASSERT_TRUE(reg.WriteString(RegistryRoot::LocalMachine,
                                QStringLiteral("\\Software\\Zentrix\\Vela"),
                                QStringLiteral("Msde-ConnectionString"), db.ConnectionString()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELA_REGISTRY_DIR"), registry.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("VELA_DIALOGS_SCRIPTED_ONLY"));
    struct Case
    {
        const char *name;
        QStringList arguments;
        int exitCode;
        const char *out; // a line stdout must hold; null: nothing expected
        const char *err; // a line stderr must hold; null: stderr empty
    };
    const Case cases[] = {
        {"help",
         {"--help"},
         0,
         "  --till N   run as till N of the shop's till list instead of this computer's",
         nullptr},
        {"not a number",
         {"--till", "grill"},
         2,
         nullptr,
         "vela-kitchen: --till takes a till number of 1 or more, not \"grill\""},
        {"no such till",
         {"--till", "42"},
         1,
         nullptr,
         "vela-kitchen: ending at start: till 42 is not set up in this shop's tills"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramResult r
            = RunProgram(QStringLiteral(VELA_KITCHEN_PROGRAM), env, c.arguments, 60000);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        if (c.out) {
            EXPECT_TRUE(r.out.split(QLatin1Char('\n')).contains(QLatin1String(c.out)))
                << r.out.toStdString();
        }
        if (c.err) {
            EXPECT_TRUE(r.err.split(QLatin1Char('\n')).contains(QLatin1String(c.err)))
                << r.err.toStdString();
        } else {
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        }
        EXPECT_FALSE(r.out.contains(QLatin1String("connected"))) << r.out.toStdString();
    }
}

} // namespace
