/*
 * Serves the board over HTTP from two cached JSON strings, one per view, which Refresh rebuilds
 * from the snapshot the caller's read function returns. TGuard is the listening socket handed to
 * the HTTP server by bind(): it counts the bytes and time of each connection before the parser
 * sees them, and Answer and Follow reset that count through Completed once a request is whole.
 * Start must run first: it reads the first board, listens and starts the timer whose Tick decides
 * when Refresh runs. Requests go through handleRequest to Answer, which replies once or turns the
 * socket into an event stream kept in m_streams. Refresh pushes a changed board to every stream
 * that is still alive.
 */
#include "board/clsBoardServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <algorithm>

namespace {

// Content types for Reply; the text answers are all short plain messages.
const QByteArray kJson = QByteArrayLiteral("application/json");
const QByteArray kHtml = QByteArrayLiteral("text/html; charset=utf-8");
const QByteArray kText = QByteArrayLiteral("text/plain; charset=utf-8");

// While the database cannot be read, the reading is tried again this often.
constexpr int kRetryMs = 1000;

// abort drops the connection at once, discarding anything still unsent. deleteLater defers the
// deletion to the event loop, so this can be called from inside the socket's own readyRead
// handler. The QPointer entries in TGuard and in the server turn null once the socket is gone,
// which is how both lists notice.
void Close(QTcpSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

// The listening socket, which keeps every connection within bounds before the HTTP parser
// sees it: the parser itself would hold a request of any size in memory and wait for its end
// forever.
class TBoardServer::TGuard : public QTcpServer
{
public:
    // The sweep runs once a second, so a connection past its deadline may stay open up to about a
    // second longer. m_options refers to the server's own options, so a limit changed there is
    // seen here too.
    TGuard(const TBoardServerOptions &options, QObject *parent)
        : QTcpServer(parent)
        , m_options(options)
    {
        m_sweep.setInterval(1000);
        connect(&m_sweep, &QTimer::timeout, this, [this] { Sweep(); });
        m_sweep.start();
    }

    // A whole request arrived: the connection's count and deadline start again; a followed
    // one has no deadline.
    void Completed(QTcpSocket *socket, bool following)
    {
        // A socket closed by the byte limit or the sweep is no longer found and is ignored.
        if (TConnection *c = Find(socket)) {
            c->Bytes = 0;
            c->Since.restart();
            c->Following = following;
        }
    }

    // Entries whose socket was deleted stay in the list until the next sweep or the next incoming
    // connection; they are not counted.
    int Open() const
    {
        return int(std::count_if(m_connections.begin(), m_connections.end(),
                                 [](const TConnection &c) { return !c.Socket.isNull(); }));
    }

protected:
    // The socket is a child of the guard. One whose descriptor cannot be taken is dropped without
    // an entry.
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        // Dead entries are purged before counting, so only live connections count against
        // MaxConnections: with the default 320, the 321st open connection is accepted and closed
        // at once.
        std::erase_if(m_connections, [](const TConnection &c) { return c.Socket.isNull(); });
        if (int(m_connections.size()) >= m_options.MaxConnections) {
            Close(socket);
            return;
        }
        TConnection connection;
        connection.Socket = socket;
        connection.Since.start();
        m_connections.push_back(connection);
        // Connected before the parser's own reading, so this sees the bytes first.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Received(socket); });
        // Makes the socket available to the HTTP server, which takes pending connections from this
        // server after bind().
        addPendingConnection(socket);
    }

private:
    // Bytes and Since start again at each whole request. A following connection is exempt from the
    // deadline but not from the byte count, so a follower that keeps sending more than
    // MaxRequestBytes is still closed.
    struct TConnection
    {
        QPointer<QTcpSocket> Socket;
        qint64 Bytes = 0; // received since the last whole request
        QElapsedTimer Since; // since it connected or its last whole request
        bool Following = false;
    };

    // The pointer points into m_connections and is only valid until the vector next grows or is
    // purged.
    TConnection *Find(const QTcpSocket *socket)
    {
        const auto found
            = std::find_if(m_connections.begin(), m_connections.end(),
                           [socket](const TConnection &c) { return c.Socket == socket; });
        return found == m_connections.end() ? nullptr : &*found;
    }

    // Each readyRead adds what the socket's buffer holds at that moment. With the default 64 KB
    // limit, a client that sends 70 000 bytes of headers without ending its request is closed
    // before the parser holds it all.
    void Received(QTcpSocket *socket)
    {
        TConnection *c = Find(socket);
        if (!c)
            return;
        c->Bytes += socket->bytesAvailable();
        if (c->Bytes > m_options.MaxRequestBytes)
            Close(socket);
    }

    // Since restarts at every whole request, so an idle keep-alive connection is closed too: with
    // RequestTimeoutMs 10000, one silent for 10.5 s after its last request goes at the next sweep.
    void Sweep()
    {
        for (TConnection &c : m_connections) {
            if (!c.Socket.isNull() && !c.Following
                && c.Since.elapsed() > m_options.RequestTimeoutMs)
                Close(c.Socket);
        }
        std::erase_if(m_connections, [](const TConnection &c) { return c.Socket.isNull(); });
    }

    const TBoardServerOptions &m_options;
    std::vector<TConnection> m_connections;
    QTimer m_sweep;
};

bool TBoardServerOptions::ParseNetworks(const QString &text,
                                        QList<QPair<QHostAddress, int>> &networks, QString *bad)
{
    networks.clear();
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString entry = part.trimmed();
        if (entry.isEmpty())
            continue;
        QPair<QHostAddress, int> network = QHostAddress::parseSubnet(entry);
        if (network.first.isNull() && !entry.contains(QLatin1Char('/'))) {
            const QHostAddress host(entry);
            if (!host.isNull())
                network = {host, host.protocol() == QAbstractSocket::IPv6Protocol ? 128 : 32};
        }
        if (network.first.isNull()) {
            if (bad)
                *bad = entry;
            networks.clear();
            return false;
        }
        networks << network;
    }
    return true;
}

TBoardServer::TBoardServer(std::function<TBoardSnapshot()> read, TBoardServerOptions options,
                           QObject *parent)
    : QAbstractHttpServer(parent)
    , m_read(std::move(read))
    , m_options(std::move(options))
{
    // A floor of 50 ms keeps a zero or negative CheckMs from spinning the event loop. The timer
    // only starts in Start.
    m_timer.setInterval(std::max(50, m_options.CheckMs));
    connect(&m_timer, &QTimer::timeout, this, &TBoardServer::Tick);
}

TBoardServer::~TBoardServer() = default;

quint16 TBoardServer::Start()
{
    // The first reading comes before listening, so the first page already gets a board. If that
    // reading fails, it gets an empty board marked not live.
    Refresh();
    m_guard = new TGuard(m_options, this);
    // On failure the guard is deleted and the timer stays stopped, so nothing runs until Start is
    // called again.
    if (!m_guard->listen(m_options.Listen, m_options.Port)) {
        m_error = QStringLiteral("The board cannot listen on %1 port %2: the port is in use or "
                                 "the address is not this computer's.")
                      .arg(m_options.Listen.toString())
                      .arg(m_options.Port);
        delete m_guard;
        m_guard = nullptr;
        return 0;
    }
    bind(m_guard);
    m_timer.start();
    // With Port 0 this is the port the system picked.
    return m_guard->serverPort();
}

void TBoardServer::Tick()
{
    // Before the first reading, since is taken as RefreshMs, so the first tick reads.
    const qint64 since = m_lastRead.isValid() ? m_lastRead.elapsed() : m_options.RefreshMs;
    // With the defaults, a live board is read at least every 5000 ms. A board that is not live is
    // read again once 1000 ms have passed. The change check runs only while live, so a database
    // that cannot be reached is not asked twice per tick.
    bool due = since >= m_options.RefreshMs || (!m_live && since >= kRetryMs);
    if (!due && m_live && m_changed) {
        try {
            due = m_changed();
        } catch (const std::exception &) {
            due = true; // the reading finds out and says so
        }
    }
    if (due)
        Refresh();
}

void TBoardServer::Refresh()
{
    // Restarted before reading, so a failed reading also waits for the next retry.
    m_lastRead.start();
    try {
        const TBoardSnapshot snapshot = m_read();
        const bool wasLive = m_live;
        m_live = true;
        m_notLiveSince = QDateTime();
        QByteArray guest = BoardJson(snapshot, TBoardView::Guest);
        QByteArray kitchen = BoardJson(snapshot, TBoardView::Kitchen);
        // The time taken changes at every reading; a page hears only of another board.
        const auto body = [](const QByteArray &json) {
            // Each board starts with "taken", whose ISO time holds no comma. Cutting at the first
            // comma therefore leaves only the part that matters to a page.
            return json.mid(json.indexOf(','));
        };
        // After a failure, both views are pushed even if unchanged, so pages drop their not-live
        // mark.
        const bool guestChanged = !wasLive || body(guest) != body(m_guest);
        const bool kitchenChanged = !wasLive || body(kitchen) != body(m_kitchen);
        m_guest = std::move(guest);
        m_kitchen = std::move(kitchen);
        std::erase_if(m_streams, [](const TStream &s) { return s.Socket.isNull(); });
        for (const TStream &stream : m_streams) {
            if (stream.View == TBoardView::Guest ? guestChanged : kitchenChanged)
                Send(stream.Socket, Json(stream.View));
        }
    } catch (const std::exception &) {
        // The last board stays on the pages, marked not live.
        if (m_live || !m_notLiveSince.isValid()) {
            // Only the first failure after a live board, or the very first failure, records the
            // time and pushes. Later failures change nothing, so notLiveSince keeps the first
            // failure's time.
            m_live = false;
            m_notLiveSince = QDateTime::currentDateTime();
            for (const TStream &stream : m_streams)
                if (!stream.Socket.isNull())
                    Send(stream.Socket, Json(stream.View));
        }
    }
}

// The stored board loses its opening brace and is appended after the two flags: {"taken":...}
// becomes {"live":true,"notLiveSince":null,"taken":...}. Before any successful reading the board
// is empty, and only the two flags are served.
QByteArray TBoardServer::Json(TBoardView view) const
{
    const QByteArray &board = view == TBoardView::Guest ? m_guest : m_kitchen;
    QByteArray out = QByteArrayLiteral("{\"live\":") + (m_live ? "true" : "false")
        + ",\"notLiveSince\":"
        + (m_notLiveSince.isValid() ? '"' + m_notLiveSince.toString(Qt::ISODate).toUtf8() + '"'
                                    : QByteArrayLiteral("null"));
    if (board.size() > 2)
        out += ',' + board.mid(1);
    else
        out += '}';
    return out;
}

int TBoardServer::Connections() const
{
    // 0 before Start or after a failed listen.
    return m_guard ? m_guard->Open() : 0;
}

int TBoardServer::Streams() const
{
    return int(std::count_if(m_streams.begin(), m_streams.end(),
                             [](const TStream &s) { return !s.Socket.isNull(); }));
}

bool TBoardServer::Trusted(const QHttpServerRequest &request, const QTcpSocket *socket) const
{
    const QHostAddress peer = socket->peerAddress();
    // Checked in order: loopback when allowed, then each trusted network, then the token.
    if (m_options.TrustLoopback && peer.isLoopback())
        return true;
    for (const auto &network : m_options.Trusted)
        if (peer.isInSubnet(network))
            return true;
    const QString token = QUrlQuery(request.url()).queryItemValue(QStringLiteral("token"));
    // An empty Token never opens anything, even to a request with an empty ?token=.
    return !m_options.Token.isEmpty() && token == m_options.Token;
}

void TBoardServer::Reply(const QHttpServerRequest &request, QTcpSocket *socket,
                         const QByteArray &body, const QByteArray &mime,
                         QHttpServerResponder::StatusCode status)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    // no-store keeps a browser from showing a stale board from its cache.
    responder.write(body, {{"Content-Type", mime}, {"Cache-Control", "no-store"}}, status);
}

void TBoardServer::Send(QTcpSocket *socket, const QByteArray &json)
{
    // A page that stopped reading would hold every board sent since: it is closed instead and
    // reconnects when it reads again.
    constexpr qint64 kMaxBacklog = 4 * 1024 * 1024;
    if (socket->bytesToWrite() > kMaxBacklog) {
        socket->abort();
        return;
    }
    // One server-sent event per board. The JSON holds no raw line breaks, because AppendString
    // escapes them, so a single data line carries it whole.
    socket->write("data: " + json + "\n\n");
}

// The headers are written by hand because this response never ends. Completed with following lifts
// the connection's deadline and resets its byte count. The current board is sent at once, so a new
// page does not wait for a change.
void TBoardServer::Follow(QTcpSocket *socket, TBoardView view)
{
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: "
                  "no-cache\r\nConnection: keep-alive\r\n\r\n");
    // A page that reconnects tries again after a second.
    socket->write("retry: 1000\n\n");
    Send(socket, Json(view));
    m_streams.push_back({socket, view});
    if (m_guard)
        m_guard->Completed(socket, true);
}

bool TBoardServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Answer returns false for a followed socket; that socket stays open even if the client asked
    // to close.
    if (!Answer(request, socket))
        return true;
    // A client that asked to close (a script reading to the end) is not kept waiting.
    for (const auto &[name, value] : request.headers()) {
        if (name.compare("Connection", Qt::CaseInsensitive) == 0
            && value.trimmed().compare("close", Qt::CaseInsensitive) == 0)
            socket->disconnectFromHost();
    }
    return true;
}

bool TBoardServer::Answer(const QHttpServerRequest &request, QTcpSocket *socket)
{
    using Status = QHttpServerResponder::StatusCode;
    if (m_guard)
        m_guard->Completed(socket, false);
    const QString path = request.url().path();
    static const QStringList known {QStringLiteral("/"), QStringLiteral("/kitchen"),
                                    QStringLiteral("/api/orders"), QStringLiteral("/api/guest"),
                                    QStringLiteral("/events")};
    // The path is checked before the method, so POST /x gets 404 and POST / gets 405.
    if (!known.contains(path)) {
        Reply(request, socket, "Not found\n", kText, Status::NotFound);
        return true;
    }
    if (request.method() != QHttpServerRequest::Method::Get) {
        QHttpServerResponder responder = makeResponder(request, socket);
        responder.write(QByteArrayLiteral("Method not allowed\n"),
                        {{"Content-Type", kText}, {"Allow", "GET"}}, Status::MethodNotAllowed);
        return true;
    }
    // Any /events request whose view is missing or anything but "kitchen" follows the guest board,
    // which needs no trust.
    const bool guest = path == QLatin1String("/") || path == QLatin1String("/api/guest")
        || (path == QLatin1String("/events")
            && QUrlQuery(request.url()).queryItemValue(QStringLiteral("view"))
                != QLatin1String("kitchen"));
    if (!guest && !Trusted(request, socket)) {
        Reply(request, socket, "Forbidden: the kitchen's board is for the shop's own network\n",
              kText, Status::Forbidden);
        return true;
    }
    // When the streams are full, /events falls through every branch below to the 503: with the
    // default 256 followers, the 257th gets it.
    if (path == QLatin1String("/events") && Streams() < m_options.MaxStreams) {
        Follow(socket, guest ? TBoardView::Guest : TBoardView::Kitchen);
        return false;
    }
    if (path == QLatin1String("/"))
        Reply(request, socket, GuestPage(), kHtml, Status::Ok);
    else if (path == QLatin1String("/kitchen"))
        Reply(request, socket, KitchenPage(), kHtml, Status::Ok);
    else if (path == QLatin1String("/api/orders"))
        Reply(request, socket, Json(TBoardView::Kitchen), kJson, Status::Ok);
    else if (path == QLatin1String("/api/guest"))
        Reply(request, socket, Json(TBoardView::Guest), kJson, Status::Ok);
    else
        Reply(request, socket, "Too many pages follow the board\n", kText,
              Status::ServiceUnavailable);
    return true;
}

void TBoardServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Answers like an unknown path.
    Reply(request, socket, "Not found\n", kText, QHttpServerResponder::StatusCode::NotFound);
}
