// The built vela-board program, as the demo and a kitchen PC start it: it finds the database
// through the registry store, serves the board on 127.0.0.1 without a display, and says why
// it cannot start.

#include "platform/Registry.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace {

using platform::RegistryRoot;

struct TCpuSample
{
    double Seconds = 0; // the process's user and system time
    double Wall = 0;
};

// From /proc: the fields after the command's closing parenthesis, utime and stime 12th and
// 13th.
TCpuSample CpuOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    TCpuSample sample;
    sample.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    if (!stat.open(QIODevice::ReadOnly))
        return sample;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 12)
        sample.Seconds = double(fields[11].toLongLong() + fields[12].toLongLong())
            / double(sysconf(_SC_CLK_TCK));
    return sample;
}

qint64 PeakMemoryKbOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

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

    // Starts the board on a free port; the port it says it serves on (0: it said none).
    quint16 StartBoard()
    {
        Board.start(QStringLiteral(VELA_BOARD_PROGRAM),
                    {QStringLiteral("--port"), QStringLiteral("0")});
        if (!Board.waitForStarted(10000))
            return 0;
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
        if (!port.hasMatch()) {
            ADD_FAILURE() << said.toStdString() << Board.readAllStandardError().toStdString();
            return 0;
        }
        return quint16(port.captured(1).toUInt());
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
    const quint16 port = StartBoard();
    ASSERT_NE(port, 0);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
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

// Two hundred pages (three of four the guest board, the rest the kitchen's) follow the board
// while a till writes an order a second: every page hears of every order, and the board stays
// small and quiet. The figures are printed; their limits hold for an optimised build (the
// sanitizers' own memory and time are not the board's).
TEST_F(BoardProgram, TwoHundredPagesFollowAnOrderASecond)
{
    Db.Exec("INSERT INTO Printers (PrintersID, Name, Category) VALUES (1, 'Kitchen', 1)");
    Db.Exec("INSERT INTO Prices (Recipe, Code) VALUES (1, 'PIZ')");
    Db.Exec("INSERT INTO PricesLinkPrinters (fkPricesID, fkPrintersID) VALUES (1, 1)");
    Store(QStringLiteral("\\Software\\Zentrix\\Vela"), QStringLiteral("Msde-ConnectionString"),
          Db.ConnectionString());
    const quint16 port = StartBoard();
    ASSERT_NE(port, 0);

    constexpr int kPages = 200;
    constexpr int kOrders = 10;
    std::vector<std::unique_ptr<QTcpSocket>> pages;
    std::vector<QByteArray> received(kPages);
    for (int i = 0; i < kPages; ++i) {
        pages.push_back(std::make_unique<QTcpSocket>());
        pages.back()->connectToHost(QHostAddress::LocalHost, port);
        pages.back()->write(i % 4 == 3 ? "GET /events?view=kitchen HTTP/1.1\r\nHost: x\r\n\r\n"
                                       : "GET /events?view=guest HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    const auto handleUntil = [&](const std::function<bool()> &done, int ms) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            for (int i = 0; i < kPages; ++i)
                received[i] += pages[i]->readAll();
        }
        return done();
    };
    const auto allHave = [&](const QByteArray &text) {
        return std::all_of(received.begin(), received.end(),
                           [&](const QByteArray &r) { return r.contains(text); });
    };
    ASSERT_TRUE(handleUntil([&] { return allHave("data:"); }, 30000)) << "every page followed";

    const TCpuSample before = CpuOf(Board.processId());
    for (int n = 1; n <= kOrders; ++n) {
        const int invoice = 2000 + n;
        Db.Exec(QStringLiteral("BEGIN"));
        Db.Exec(QStringLiteral("INSERT INTO Invoices (InvoiceNum, OrderNum, [Date]) VALUES (%1, "
                               "%2, '%3')")
                    .arg(invoice)
                    .arg(n)
                    .arg(QDateTime::currentDateTime().toString(
                        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))));
        Db.Exec(QStringLiteral("INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, "
                               "ItemDesc) VALUES (%1, 1, 'PIZ', 1, 'Pizza')")
                    .arg(invoice));
        Db.Exec(QStringLiteral("COMMIT"));
        // Within the second, not at the board's reading every few seconds: it watches the
        // database's change mark.
        QElapsedTimer second;
        second.start();
        const QByteArray kitchen = "\"order\":" + QByteArray::number(n) + ',';
        const QByteArray guest = (n == 1 ? '[' : ',') + QByteArray::number(n) + ']';
        EXPECT_TRUE(handleUntil(
            [&] {
                for (int i = 0; i < kPages; ++i)
                    if (!received[i].contains(i % 4 == 3 ? kitchen : guest))
                        return false;
                return true;
            },
            1000))
            << "every page heard of order " << n << " within the second";
        handleUntil([] { return false; }, 1000 - int(second.elapsed()));
    }
    const TCpuSample after = CpuOf(Board.processId());
    const double cpu = (after.Seconds - before.Seconds) / (after.Wall - before.Wall);
    const qint64 peakKb = PeakMemoryKbOf(Board.processId());
    std::cout << kPages << " pages, " << kOrders << " orders a second apart: the board used "
              << 100.0 * cpu << " % of a core, at most " << peakKb / 1024.0 << " MB\n";
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(cpu, 0.05);
    EXPECT_LT(peakKb, 50 * 1024);
#endif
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
