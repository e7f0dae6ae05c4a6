// The built vela-board program, as the demo and a kitchen PC start it: it finds the database
// through the registry store, serves the board on 127.0.0.1 without a display, and says why
// it cannot start.

#include "platform/Registry.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {

using platform::RegistryRoot;

class BoardProgram : public ::testing::Test
{
protected:
    BoardProgram()
    {
        Env.insert(QStringLiteral("VELA_REGISTRY_DIR"), Registry.path());
        // The board needs no display: nothing of the desktop may be asked for.
        Env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        Env.remove(QStringLiteral("DISPLAY"));
        Board.setProcessEnvironment(Env);
    }
    ~BoardProgram() override
    {
        Board.kill();
        Board.waitForFinished(5000);
    }
    void Store(const QString &key, const QString &name, const QString &value)
    {
        ASSERT_TRUE(platform::Registry(Registry.path())
                        .WriteString(RegistryRoot::LocalMachine, key, name, value));
    }

    testsupport::TestDatabase Db;
    QTemporaryDir Registry;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    QProcess Board;
};

TEST_F(BoardProgram, ServesTheBoardWithoutADisplay)
{
    Store(QStringLiteral("\\Software\\Zentrix\\Vela"), QStringLiteral("Msde-ConnectionString"),
          Db.ConnectionString());
    // A system colour (no display to look it up on) and a colour of its own.
    Store(QStringLiteral("\\SOFTWARE\\MOX\\Galley"), QStringLiteral("LateColour"),
          QStringLiteral("-2147483633"));
    Store(QStringLiteral("\\SOFTWARE\\MOX\\Galley"), QStringLiteral("VeryLateColour"),
          QString::number(0x563412));
    Board.start(QStringLiteral(VELA_BOARD_PROGRAM),
                {QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(Board.waitForStarted(10000));
    QString said;
    QElapsedTimer timer;
    timer.start();
    while (!said.contains(QLatin1Char('\n')) && timer.elapsed() < 20000
           && Board.state() == QProcess::Running) {
        Board.waitForReadyRead(200);
        said += QString::fromUtf8(Board.readAllStandardOutput());
    }
    const QRegularExpressionMatch port
        = QRegularExpression(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)/")).match(said);
    ASSERT_TRUE(port.hasMatch()) << said.toStdString()
                                 << Board.readAllStandardError().toStdString();

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, quint16(port.captured(1).toUInt()));
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write("GET /api/orders HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray response;
    while (!response.endsWith("}") && client.waitForReadyRead(5000))
        response += client.readAll();
    EXPECT_TRUE(response.startsWith("HTTP/1.1 200")) << response.toStdString();
    EXPECT_TRUE(response.contains("\"live\":true")) << response.toStdString();
    EXPECT_TRUE(response.contains("\"lateColour\":\"#ffa500\"")) << response.toStdString();
    EXPECT_TRUE(response.contains("\"veryLateColour\":\"#123456\"")) << response.toStdString();
    EXPECT_EQ(Board.state(), QProcess::Running);
}

TEST_F(BoardProgram, SaysWhyItCannotStart)
{
    struct Case
    {
        const char *Name;
        QStringList Arguments;
        int ExitCode;
        const char *Says;
    } cases[] = {
        {"not a port", {"--port", "kitchen"}, 2, "\"kitchen\" is not a port number"},
        {"not an address", {"--listen", "the-pass"}, 2, "\"the-pass\" is not an address"},
        {"no database set up", {}, 1, "No database is set up on this computer"},
    };
    for (const Case &c : cases) {
        QProcess run;
        run.setProcessEnvironment(Env);
        run.start(QStringLiteral(VELA_BOARD_PROGRAM), c.Arguments);
        ASSERT_TRUE(run.waitForFinished(20000)) << c.Name;
        EXPECT_EQ(run.exitCode(), c.ExitCode) << c.Name;
        EXPECT_TRUE(QString::fromUtf8(run.readAllStandardError()).contains(QLatin1String(c.Says)))
            << c.Name;
    }
}

} // namespace
