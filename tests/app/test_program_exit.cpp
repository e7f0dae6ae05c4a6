// The installed monitor runs as a kiosk service that restarts it after every exit; each way
// it ends at start must leave one line on stderr saying why, for the journal.
#include "platform/Registry.h"

#include "RunProgram.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using platform::RegistryRoot;

namespace {

struct ExitCase
{
    const char *name;
    bool databaseExists;
    const char *line; // what stderr must say, once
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
    const QString connection = c.databaseExists
        ? db.ConnectionString()
        : "Provider=SQLite;Data Source=" + db.File() + ".missing";
    platform::Registry reg(registry.path());
    ASSERT_TRUE(reg.WriteString(RegistryRoot::LocalMachine,
                                QStringLiteral("\\Software\\Zentrix\\Vela"),
                                QStringLiteral("Msde-ConnectionString"), connection));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELA_REGISTRY_DIR"), registry.path());
    // Off-screen, every window the start-up shows is answered as if closed.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("VELA_DIALOGS_SCRIPTED_ONLY"));
    const ProgramResult r = RunProgram(QStringLiteral(VELA_KITCHEN_PROGRAM), env, {}, 60000);

    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString line = QStringLiteral("vela-kitchen: ") + QLatin1String(c.line) + '\n';
    EXPECT_EQ(r.err.count(line), 1) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QLatin1String("connected"))) << r.out.toStdString();
}

const ExitCase kExitCases[] = {
    {"NoDatabase", false, "ending at start: no connection to the database"},
    {"NoTillChosen", true, "ending at start: no till chosen for this computer"},
};

INSTANTIATE_TEST_SUITE_P(AtStart, ProgramExit, ::testing::ValuesIn(kExitCases),
                         [](const auto &tpi) { return std::string(tpi.param.name); });

} // namespace
