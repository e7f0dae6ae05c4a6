// The board's web server on 127.0.0.1 against a temporary database: what each path answers,
// who sees the kitchen's items, the pushed events, the limit on followers, and a database that
// goes away.

#include "board/clsBoardServer.h"

#include "platform/DbError.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

#include <atomic>
#include <memory>
#include <utility>

namespace {

// Format of the Invoices.Date values the tests insert.
const QString kTime = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

// A client of the board: sends one request and collects what comes back.
class Client
{
public:
    // Starts connecting without waiting; the tests rely on the event processing in WaitFor to
    // complete the connection and the exchange.
    explicit Client(quint16 port) { m_socket.connectToHost(QHostAddress::LocalHost, port); }
    void Send(const QByteArray &request) { m_socket.write(request); }
    // Handles events until the text received contains what, or the time is up.
    QByteArray WaitFor(const QByteArray &what, int ms = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        // Bytes pile up across calls until Clear, so a match may come from an earlier wait.
        // Everything received is returned even on timeout, so callers check contains themselves.
        while (!m_received.contains(what) && timer.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            m_received += m_socket.readAll();
        }
        return m_received;
    }
    void Clear() { m_received.clear(); }
    QTcpSocket &Socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

QByteArray Get(const QByteArray &path, const QByteArray &method = "GET")
{
    // Connection: close asks the server to close after answering; Get("/x", "POST") gives "POST /x
    // HTTP/1.1\r\n..." and so on.
    return method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

int StatusOf(const QByteArray &response)
{
    // Takes the three digits after "HTTP/1.1 ", nine bytes in: "HTTP/1.1 404 Not Found" gives 404.
    // A short or non-numeric start gives 0.
    return response.mid(9, 3).toInt();
}

QJsonObject BodyJson(const QByteArray &response)
{
    // Parses everything after the first blank line. Without one, indexOf gives -1 and mid starts
    // at 3; JSON that does not parse gives an empty object.
    return QJsonDocument::fromJson(response.mid(response.indexOf("\r\n\r\n") + 4)).object();
}

class BoardServer : public ::testing::Test
{
protected:
    // Each test starts with one kitchen printer linked to the PIZ price and one order, invoice
    // 1101, which the board shows as order 101.
    BoardServer()
    {
        Db.Exec("INSERT INTO Printers (PrintersID, Name, Category) VALUES (1, 'Kitchen', 1)");
        Db.Exec("INSERT INTO Prices (Recipe, Code) VALUES (1, 'PIZ')");
        Db.Exec("INSERT INTO PricesLinkPrinters (fkPricesID, fkPrintersID) VALUES (1, 1)");
        Order(1101);
    }
    void Order(int invoiceNum)
    {
        // Dated two minutes back. OrderNum is the invoice number modulo 1000, so invoice 1102
        // shows as order 102 in the expected JSON.
        Db.Exec(QStringLiteral("INSERT INTO Invoices (InvoiceNum, OrderNum, [Date]) VALUES (%1, "
                               "%2, '%3')")
                    .arg(invoiceNum)
                    .arg(invoiceNum % 1000)
                    .arg(QDateTime::currentDateTime().addSecs(-120).toString(kTime)));
        Db.Exec(QStringLiteral("INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, "
                               "ItemDesc) VALUES (%1, 1, 'PIZ', 1, 'Pizza')")
                    .arg(invoiceNum));
    }
    quint16 Start(TBoardServerOptions options = {})
    {
        // Port 0 has the system pick a free port, and Start returns the one bound; a returned 0 is
        // reported with the server's Error text.
        options.Port = 0;
        options.RefreshMs = 60000; // the tests refresh by hand
        // Each read is counted in Reads and throws a DbError while Away is set, so tests can stage
        // a database that goes away and count how often the server reads.
        Server = std::make_unique<TBoardServer>(
            [this] {
                ++Reads;
                if (Away)
                    throw platform::DbError(QStringLiteral("the server is away"));
                return Reader.Read(TBoardOptions());
            },
            options);
        const quint16 port = Server->Start();
        EXPECT_NE(port, 0) << Server->Error().toStdString();
        return port;
    }
    QByteArray Fetch(quint16 port, const QByteArray &path, const QByteArray &method = "GET")
    {
        Client client(port);
        client.Send(Get(path, method));
        // Returns once the end of the headers has arrived, which is enough for StatusOf.
        return client.WaitFor("\r\n\r\n");
    }

    testsupport::TestDatabase Db;
    // Declared after Db, so the database's connection exists when the reader is built.
    TBoardReader Reader {&Db.Connection()};
    std::atomic<bool> Away {false};
    int Reads = 0;
    // Each Start replaces the previous server, destroying it, so loops can start one server per
    // case.
    std::unique_ptr<TBoardServer> Server;
};

// Handles events until the socket is closed or the time is up; whether it was closed.
bool ClosedWithin(QTcpSocket &socket, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (socket.state() != QAbstractSocket::UnconnectedState && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Drains what arrives, so a response does not pile up while waiting for the close.
        socket.readAll();
    }
    return socket.state() == QAbstractSocket::UnconnectedState;
}

TEST_F(BoardServer, EachPathAnswersWithItsStatus)
{
    const quint16 port = Start();
    struct Case
    {
        QByteArray Path;
        QByteArray Method;
        int Status;
        QByteArray Contains;
    } cases[] = {
        {"/", "GET", 200, "Preparing"},
        {"/kitchen", "GET", 200, "Waiting orders"},
        {"/api/guest", "GET", 200, "\"preparing\":[101]"},
        {"/api/orders", "GET", 200, "\"items\":[\"1 Pizza\"]"},
        {"/nothing", "GET", 404, "Not found"},
        {"/api/orders", "POST", 405, "Allow: GET"},
        {"/", "DELETE", 405, "Method not allowed"},
    };
    for (const Case &c : cases) {
        // A fresh client per case, because each request asks the server to close afterwards.
        Client client(port);
        client.Send(Get(c.Path, c.Method));
        const QByteArray response = client.WaitFor(c.Contains);
        EXPECT_EQ(StatusOf(response), c.Status) << c.Method.data() << ' ' << c.Path.data();
        EXPECT_TRUE(response.contains(c.Contains)) << response.toStdString();
        EXPECT_TRUE(ClosedWithin(client.Socket(), 2000)) << "asked to close: " << c.Path.data();
    }
}

TEST_F(BoardServer, TheKitchensItemsOnlyForTrustedNetworksOrWithTheToken)
{
    struct Case
    {
        const char *Name;
        bool Loopback;
        QString Networks;
        QString Token;
        QByteArray Path;
        int Status;
    } cases[] = {
        {"loopback trusted", true, "", "", "/api/orders", 200},
        {"nobody trusted", false, "", "", "/api/orders", 403},
        {"nobody trusted, kitchen page", false, "", "", "/kitchen", 403},
        {"nobody trusted, kitchen events", false, "", "", "/events?view=kitchen", 403},
        {"the guest board is open", false, "", "", "/api/guest", 200},
        {"a trusted network", false, "10.0.0.0/8, 127.0.0.0/8", "", "/api/orders", 200},
        {"another network", false, "192.168.1.0/24", "", "/api/orders", 403},
        {"the token", false, "", "s3cret", "/api/orders?token=s3cret", 200},
        {"a wrong token", false, "", "s3cret", "/api/orders?token=guess", 403},
        {"no token set", false, "", "", "/api/orders?token=", 403},
    };
    for (const Case &c : cases) {
        TBoardServerOptions options;
        options.TrustLoopback = c.Loopback;
        options.Token = c.Token;
        // Fills options.Trusted from a comma-separated list; an empty string is accepted and gives
        // no networks.
        ASSERT_TRUE(TBoardServerOptions::ParseNetworks(c.Networks, options.Trusted, nullptr));
        const quint16 port = Start(options);
        EXPECT_EQ(StatusOf(Fetch(port, c.Path)), c.Status) << c.Name;
    }
    QString bad;
    QList<QPair<QHostAddress, int>> networks;
    // On a bad entry ParseNetworks returns false and names that entry through the last argument.
    EXPECT_FALSE(TBoardServerOptions::ParseNetworks("10.0.0.0/8, kitchen", networks, &bad));
    EXPECT_EQ(bad, QStringLiteral("kitchen"));
    // A bare address becomes a one-host network: the next address up falls outside it.
    EXPECT_TRUE(TBoardServerOptions::ParseNetworks("192.168.1.7", networks, nullptr));
    EXPECT_TRUE(QHostAddress("192.168.1.7").isInSubnet(networks.first()));
    EXPECT_FALSE(QHostAddress("192.168.1.8").isInSubnet(networks.first()));
}

TEST_F(BoardServer, APageHearsOfANewOrderAndADatabaseThatWentAway)
{
    const quint16 port = Start();
    Client page(port);
    page.Send(Get("/events?view=guest"));
    // A stream answers as text/event-stream and first sends the current board.
    ASSERT_TRUE(page.WaitFor("[101]").contains("text/event-stream"));
    EXPECT_EQ(Server->Streams(), 1);
    page.Clear();

    // A refresh that finds the same board pushes nothing to the page.
    Server->Refresh(); // nothing changed: nothing sent
    EXPECT_FALSE(page.WaitFor("data:", 300).contains("data:"));

    Order(1102);
    Server->Refresh();
    EXPECT_TRUE(page.WaitFor("[101,102]").contains("\"preparing\":[101,102]"));
    page.Clear();

    // While the reader throws, the page gets live false and a notLiveSince time but keeps the last
    // orders; /api/guest reports the same.
    Away = true;
    Server->Refresh();
    const QByteArray away = page.WaitFor("notLiveSince\":\"");
    EXPECT_TRUE(away.contains("\"live\":false")) << away.toStdString();
    EXPECT_TRUE(away.contains("[101,102]")) << "the last board stays";
    EXPECT_FALSE(BodyJson(Fetch(port, "/api/guest")).value("live").toBool());
    page.Clear();

    Away = false;
    Server->Refresh();
    EXPECT_TRUE(page.WaitFor("\"live\":true").contains("\"live\":true"));
}

TEST_F(BoardServer, FollowersBeyondTheLimitAreTurnedAway)
{
    TBoardServerOptions options;
    // Two streams allowed: the third follower gets 503, and the stream count stays at two.
    options.MaxStreams = 2;
    const quint16 port = Start(options);
    Client a(port), b(port), c(port);
    a.Send(Get("/events"));
    a.WaitFor("data:");
    b.Send(Get("/events"));
    b.WaitFor("data:");
    c.Send(Get("/events"));
    EXPECT_EQ(StatusOf(c.WaitFor("\r\n\r\n")), 503);
    EXPECT_EQ(Server->Streams(), 2);
}

// The board is read when the change check says the database changed, and not otherwise; a
// check that cannot tell leads to a reading, which says what is wrong.
TEST_F(BoardServer, TheBoardIsReadWhenTheChangeCheckSaysSo)
{
    TBoardServerOptions options;
    options.CheckMs = 50;
    const quint16 port = Start(options);
    int looks = 0;
    bool changed = false;
    bool fails = false;
    Server->SetChangeCheck([&] {
        ++looks;
        if (fails)
            throw platform::DbError(QStringLiteral("the server is away"));
        // std::exchange reports a change once and resets it, so one change leads to exactly one
        // read.
        return std::exchange(changed, false);
    });
    Client page(port);
    page.Send(Get("/events?view=guest"));
    ASSERT_TRUE(page.WaitFor("[101]").contains("[101]"));
    page.Clear();
    const int readsAtStart = Reads;

    Order(1102);
    EXPECT_FALSE(page.WaitFor("102", 400).contains("102")) << "the check saw nothing";
    // At one check per 50 ms, 400 ms gives room for at least three checks, and none of them read
    // the board.
    EXPECT_GE(looks, 3);
    EXPECT_EQ(Reads, readsAtStart);

    changed = true;
    EXPECT_TRUE(page.WaitFor("[101,102]", 2000).contains("[101,102]"));
    EXPECT_EQ(Reads, readsAtStart + 1);

    // From here on each check throws, and reads must still follow.
    fails = true;
    const int readsBefore = Reads;
    page.WaitFor("never", 200);
    EXPECT_GT(Reads, readsBefore);
}

// What the HTTP parser would hold in memory or wait for without end is closed: a request
// that grows past the limit, one that never ends, one that is not HTTP. A page following the
// board is not touched by the request deadline.
TEST_F(BoardServer, RequestsOutOfBoundsAreClosedAndFollowersStay)
{
    TBoardServerOptions options;
    options.MaxRequestBytes = 16 * 1024;
    // Each case below goes past one bound: a 64 KiB header (four times the cap), a huge declared
    // body, a request with no end, and a line that is not HTTP.
    options.RequestTimeoutMs = 500;
    const quint16 port = Start(options);
    Client page(port);
    page.Send(Get("/events?view=guest"));
    ASSERT_TRUE(page.WaitFor("[101]").contains("[101]"));

    struct Case
    {
        const char *Name;
        QByteArray Sent;
    } cases[] = {
        {"a header without end", "GET / HTTP/1.1\r\nX-Long: " + QByteArray(64 * 1024, 'a')},
        {"a body nobody asked for",
         "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000000\r\n\r\n"
             + QByteArray(64 * 1024, 'b')},
        {"a request that never ends", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"},
        {"not HTTP", "HELLO KITCHEN\r\n\r\n"},
    };
    for (const Case &c : cases) {
        // A raw socket, since the test only watches for the server to close it.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(socket.waitForConnected(3000)) << c.Name;
        socket.write(c.Sent);
        EXPECT_TRUE(ClosedWithin(socket, 3000)) << c.Name;
    }

    // The follower opened before the bad requests must still get the next update.
    page.Clear();
    Order(1102);
    Server->Refresh();
    EXPECT_TRUE(page.WaitFor("[101,102]").contains("[101,102]"))
        << "the page outlived the deadline";
    EXPECT_EQ(StatusOf(Fetch(port, "/api/guest")), 200);
}

TEST_F(BoardServer, ConnectionsBeyondTheLimitAreClosedAtOnce)
{
    TBoardServerOptions options;
    options.MaxConnections = 2;
    const quint16 port = Start(options);
    QTcpSocket first, second, third;
    for (QTcpSocket *socket : {&first, &second})
        socket->connectToHost(QHostAddress::LocalHost, port);
    QElapsedTimer timer;
    timer.start();
    // Waiting until the server counts both connections makes sure the third is the one over the
    // limit.
    while (Server->Connections() < 2 && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    third.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(ClosedWithin(third, 3000));

    // abort drops the first connection at once; once the server counts one connection, a new
    // request has room.
    first.abort();
    timer.restart();
    while (Server->Connections() > 1 && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(StatusOf(Fetch(port, "/api/guest")), 200) << "room again";
}

} // namespace
