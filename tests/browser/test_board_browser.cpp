// The board's pages in a real browser (headless Chromium) against the built vela-board: an
// order a till commits shows under "Preparing", and moves to "Ready" when it is done, within
// two seconds of the commit and without a reload; the page says it is reconnecting while the
// board is down and carries on by itself when it is back. Screenshots of both pages go to the
// build's artefacts folder, for people to look at.
//
// Without Chromium the tests are skipped, unless VELA_REQUIRE_BROWSER is set (CI).

#include "Chromium.h"

#include "platform/Registry.h"
#include "platform/SqlConnection.h"
#include "platform/SqlQuery.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What is under test: a change on the page within two seconds of its commit.
constexpr qint64 kChangeShownMs = 2000;
// Every other wait. Generous: the board runs several times slower under the sanitizers, and a
// wait that passes returns as soon as it can.
constexpr int kPatienceMs = 30000;

struct TLine
{
    const char *Code;
    double Quantity;
    const char *Description;
};

const std::vector<TLine> kBurger {{"BURG", 1, "Classic Burger"}};

// A till with a connection of its own, writing as a till does: an order and its lines in one
// transaction.
class TTill
{
public:
    explicit TTill(const QString &connectionString) { m_connection.Open(connectionString); }

    // Commits order orderNum (invoice 1000 + orderNum) placed minutesAgo; a timer started just
    // before the commit.
    QElapsedTimer Order(int orderNum, const std::vector<TLine> &lines, int minutesAgo = 0)
    {
        const QString placed
            = m_connection.DateText(QDateTime::currentDateTime().addSecs(-60 * minutesAgo));
        platform::Transaction transaction(m_connection);
        platform::SqlQuery invoice(&m_connection);
        invoice.SetSQL(QStringLiteral(
            "INSERT INTO Invoices (InvoiceNum, OrderNum, Prepared, ShiftNum, [Date], Status) "
            "VALUES (:InvoiceNum, :OrderNum, 0, 1, :Date, 0)"));
        invoice.SetParam(QStringLiteral("InvoiceNum"), 1000 + orderNum);
        invoice.SetParam(QStringLiteral("OrderNum"), orderNum);
        invoice.SetParam(QStringLiteral("Date"), placed);
        invoice.ExecSQL();
        platform::SqlQuery line(&m_connection);
        line.SetSQL(QStringLiteral(
            "INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, [Size], ItemDesc, [Date]) "
            "VALUES (:InvoiceNum, :LineNum, :Code, :Quantity, '', :ItemDesc, :Date)"));
        for (size_t i = 0; i < lines.size(); ++i) {
            line.SetParam(QStringLiteral("InvoiceNum"), 1000 + orderNum);
            line.SetParam(QStringLiteral("LineNum"), int(i + 1));
            line.SetParam(QStringLiteral("Code"), QString::fromLatin1(lines[i].Code));
            line.SetParam(QStringLiteral("Quantity"), lines[i].Quantity);
            line.SetParam(QStringLiteral("ItemDesc"), QString::fromLatin1(lines[i].Description));
            line.SetParam(QStringLiteral("Date"), placed);
            line.ExecSQL();
        }
        QElapsedTimer committing;
        committing.start();
        transaction.Commit();
        return committing;
    }

    // The kitchen marks the order done minutesAgo; a timer started just before the write.
    QElapsedTimer Done(int orderNum, int minutesAgo = 0)
    {
        platform::SqlQuery done(&m_connection);
        done.SetSQL(QStringLiteral("UPDATE Invoices SET Prepared = 1, TimeStampCooked = :Cooked "
                                   "WHERE OrderNum = :OrderNum"));
        done.SetParam(
            QStringLiteral("Cooked"),
            m_connection.DateText(QDateTime::currentDateTime().addSecs(-60 * minutesAgo)));
        done.SetParam(QStringLiteral("OrderNum"), orderNum);
        QElapsedTimer writing;
        writing.start();
        if (done.ExecSQL() != 1)
            throw std::runtime_error("order " + std::to_string(orderNum) + " is not stored");
        return writing;
    }

private:
    platform::SqlConnection m_connection;
};

// JavaScript: whether the number is in a column of the guest board.
QString InColumn(const char *column, int orderNum)
{
    return QStringLiteral("[...document.querySelectorAll('#%1 li')].some((li) => li.textContent "
                          "=== '%2')")
        .arg(QLatin1String(column))
        .arg(orderNum);
}

// "WIDTHxHEIGHT" as a PNG file's header gives them; "not a PNG" when it is none.
std::string PngSize(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "not there";
    const QByteArray head = file.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return "not a PNG";
    return std::to_string(qFromBigEndian<quint32>(head.constData() + 16)) + 'x'
        + std::to_string(qFromBigEndian<quint32>(head.constData() + 20));
}

class BoardInBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString chromium = TChromium::Find(QStringLiteral(VELA_CHROMIUM_PROGRAM));
        if (chromium.isEmpty()) {
            if (qEnvironmentVariableIsSet("VELA_REQUIRE_BROWSER"))
                FAIL() << "Chromium is not installed and VELA_REQUIRE_BROWSER is set: install "
                          "the package chromium (scripts/install-deps.sh).";
            GTEST_SKIP() << "Chromium is not installed (package chromium): the board is not "
                            "tried in a browser.";
        }
        Browser = std::make_unique<TChromium>(chromium);

        ASSERT_TRUE(platform::Registry(Registry.path())
                        .WriteString(platform::RegistryRoot::LocalMachine,
                                     QStringLiteral("\\Software\\Zentrix\\Vela"),
                                     QStringLiteral("Msde-ConnectionString"),
                                     Db.ConnectionString()));
        // Burgers and fries go to the kitchen's printer, drinks to the bar's.
        Db.Exec("INSERT INTO Printers (PrintersID, Name, Category) VALUES (1, 'Kitchen', 1), "
                "(2, 'Bar', 2)");
        Db.Exec("INSERT INTO Prices (Recipe, Code) VALUES (1, 'BURG'), (2, 'FRIES'), (3, 'COLA')");
        Db.Exec("INSERT INTO PricesLinkPrinters (fkPricesID, fkPrintersID) VALUES (1, 1), "
                "(2, 1), (3, 2)");
        // Till 1's shift, open since before the orders.
        Db.Exec("INSERT INTO Tillpost (ShiftNum, TillID, [Date], TILLISACTIVE) VALUES (1, 1, '"
                + Db.Connection().DateText(QDateTime::currentDateTime().addSecs(-3600)) + "', 1)");
        Till = std::make_unique<TTill>(Db.ConnectionString());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELA_REGISTRY_DIR"), Registry.path());
        // The board needs no display, as on a kitchen PC without one.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        Board.setProcessEnvironment(environment);
    }

    void TearDown() override
    {
        if (Browser)
            Browser->Stop();
        StopBoard();
    }

    // Starts vela-board on port (0: any free one) and takes the address it says it serves.
    void StartBoard(quint16 port = 0)
    {
        Board.start(QStringLiteral(VELA_BOARD_PROGRAM),
                    {QStringLiteral("--port"), QString::number(port)});
        ASSERT_TRUE(Board.waitForStarted(kPatienceMs)) << Board.errorString().toStdString();
        QString said;
        QElapsedTimer timer;
        timer.start();
        while (!said.contains(QLatin1Char('\n')) && timer.elapsed() < kPatienceMs
               && Board.state() == QProcess::Running) {
            Board.waitForReadyRead(200);
            said += QString::fromUtf8(Board.readAllStandardOutput());
        }
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)/")).match(said);
        ASSERT_TRUE(match.hasMatch()) << "vela-board said: " << said.toStdString()
                                      << Board.readAllStandardError().toStdString();
        Url = match.captured(0);
        Port = quint16(match.captured(1).toUInt());
    }

    void StopBoard()
    {
        if (Board.state() == QProcess::NotRunning)
            return;
        Board.kill();
        Board.waitForFinished(kPatienceMs);
    }

    // Starts the board and opens the guest board once it shows order `shown`, written before:
    // from then on the page follows the board's events. Marks the page, so a reload shows.
    void OpenGuestBoard(int shown)
    {
        ASSERT_NO_FATAL_FAILURE(StartBoard());
        Browser->Start(kPatienceMs);
        Browser->Open(Url);
        ASSERT_GE(Browser->WaitUntil(InColumn("preparing", shown), kPatienceMs), 0) << Page();
        ASSERT_TRUE(Browser->Evaluate(QStringLiteral("window.sameLoad = true")).toBool());
    }

    // What the guest board shows, for failure messages.
    std::string Page()
    {
        return Browser
            ->Evaluate(QStringLiteral(
                "JSON.stringify({preparing: [...document.querySelectorAll('#preparing li')].map("
                "(li) => li.textContent), ready: [...document.querySelectorAll('#ready li')].map("
                "(li) => li.textContent), corner: document.getElementById('corner').textContent})"))
            .toString()
            .toStdString();
    }

    // Waits until condition holds on the page; the milliseconds since `since` started, -1 when
    // it did not hold within kPatienceMs.
    qint64 ShownAfter(const QString &condition, const QElapsedTimer &since)
    {
        return Browser->WaitUntil(condition, kPatienceMs) < 0 ? -1 : since.elapsed();
    }

    testsupport::TestDatabase Db;
    QTemporaryDir Registry;
    std::unique_ptr<TTill> Till;
    QProcess Board;
    QString Url;
    quint16 Port = 0;
    std::unique_ptr<TChromium> Browser;
};

TEST_F(BoardInBrowser, AnOrderIsShownPreparingThenReadyWithinTwoSecondsOfItsCommit)
{
    Till->Order(11, kBurger, 6);
    ASSERT_NO_FATAL_FAILURE(OpenGuestBoard(11));

    const qint64 placed = ShownAfter(InColumn("preparing", 31), Till->Order(31, kBurger));
    ASSERT_GE(placed, 0) << "order 31 is not under Preparing; the page shows " << Page();
    std::cout << "[ timing   ] order 31 under Preparing " << placed << " ms after its commit\n";
    EXPECT_LT(placed, kChangeShownMs) << Page();

    const qint64 done
        = ShownAfter(InColumn("ready", 31) + QStringLiteral(" && !") + InColumn("preparing", 31),
                     Till->Done(31));
    ASSERT_GE(done, 0) << "order 31 did not move to Ready; the page shows " << Page();
    std::cout << "[ timing   ] order 31 under Ready " << done << " ms after it was marked done\n";
    EXPECT_LT(done, kChangeShownMs) << Page();
    EXPECT_TRUE(Browser->Evaluate(QStringLiteral("window.sameLoad === true")).toBool())
        << "the page was loaded again";
}

TEST_F(BoardInBrowser, SaysReconnectingWhileTheBoardIsDownAndCarriesOnWhenItIsBack)
{
    Till->Order(11, kBurger, 6);
    ASSERT_NO_FATAL_FAILURE(OpenGuestBoard(11));
    const QString corner = QStringLiteral("document.getElementById('corner').textContent");

    StopBoard();
    ASSERT_GE(Browser->WaitUntil(corner + QStringLiteral(" === 'reconnecting'"), kPatienceMs), 0)
        << Page();
    Till->Order(12, kBurger);
    ASSERT_NO_FATAL_FAILURE(StartBoard(Port));
    // The browser tries again a few seconds after the connection was lost.
    ASSERT_GE(Browser->WaitUntil(InColumn("preparing", 12) + QStringLiteral(" && ") + corner
                                     + QStringLiteral(" === ''"),
                                 kPatienceMs),
              0)
        << Page();
    EXPECT_TRUE(Browser->Evaluate(QStringLiteral("window.sameLoad === true")).toBool())
        << "the page was loaded again";
}

TEST_F(BoardInBrowser, ScreenshotsOfBothPagesAsATelevisionShowsThem)
{
    Till->Order(11, {{"BURG", 2, "Classic Burger"}, {"FRIES", 2, "Fries"}}, 9);
    Till->Order(12, {{"BURG", 1, "Classic Burger"}, {"COLA", 1, "Cola"}}, 6);
    Till->Order(13, {{"FRIES", 3, "Fries"}}, 2);
    Till->Order(14, {{"COLA", 2, "Cola"}}, 1); // drinks only: on neither list
    Till->Order(7, {{"BURG", 1, "Classic Burger"}}, 12);
    Till->Order(8, {{"FRIES", 1, "Fries"}}, 10);
    Till->Order(9, {{"BURG", 4, "Classic Burger"}}, 8);
    Till->Done(7, 3);
    Till->Done(8, 2);
    Till->Done(9, 0);
    // The monitor's thresholds: order 11 is very late, 12 late, 13 on time.
    platform::Registry registry(Registry.path());
    for (const auto &[name, value] : {std::pair {"LateMinutes", 5}, {"VeryLateMinutes", 8}})
        ASSERT_TRUE(registry.WriteString(platform::RegistryRoot::LocalMachine,
                                         QStringLiteral("\\SOFTWARE\\MOX\\Galley"),
                                         QString::fromLatin1(name), QString::number(value)));
    ASSERT_NO_FATAL_FAILURE(StartBoard());
    Browser->Start(kPatienceMs);
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(VELA_ARTEFACTS_DIR)));
    const QSize tv(1920, 1080);

    struct Case
    {
        const char *Name;
        const char *Path;
        const char *File;
        const char *Drawn; // JavaScript: true once the page shows the orders above
    } cases[] = {
        {"guest board", "", "board-guest.png",
         "[...document.querySelectorAll('li')].map((li) => li.textContent).join() === "
         "'11,12,13,9,8,7'"},
        {"kitchen overview", "kitchen", "board-kitchen.png",
         "document.querySelectorAll('#orders article').length === 3 && "
         "document.getElementById('orders').textContent.includes('3 Fries') && "
         "document.querySelectorAll('#orders article.verylate').length === 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Browser->Open(Url + QLatin1String(c.Path), tv);
        ASSERT_GE(Browser->WaitUntil(QString::fromLatin1(c.Drawn), kPatienceMs), 0)
            << Browser->Evaluate(QStringLiteral("document.body.innerText"))
                   .toString()
                   .toStdString();
        const QString path = QDir(QStringLiteral(VELA_ARTEFACTS_DIR)).filePath(c.File);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_GT(file.write(Browser->Screenshot(kPatienceMs)), 0) << path.toStdString();
        file.close();
        EXPECT_EQ(PngSize(path), "1920x1080") << path.toStdString();
        std::cout << "[ artefact ] " << path.toStdString() << '\n';
    }
}

} // namespace
