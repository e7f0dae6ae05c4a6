#pragma once

// The board's web server: the guest board ("/"), the kitchen overview ("/kitchen"), the
// orders as JSON ("/api/orders" for the kitchen's view, "/api/guest" for the guest board's
// numbers) and a stream of server-sent events ("/events?view=guest|kitchen") that pushes the
// board to open pages whenever it changes. Read-only: GET only (other methods 405), unknown
// paths 404.
//
// Items are shown only to trusted callers: the loopback addresses (unless told otherwise),
// the networks the board is told to trust, or a request with the board's token ("?token=...");
// others get 403 for
// "/kitchen", "/api/orders" and the kitchen's events. The guest board is open.
//
// The board is read again when the change check says the database changed (looked at every
// CheckMs), and at least every RefreshMs (ready orders expire, ages move); pages hear of it
// only when it changed. When the database cannot be read the last board stays, marked not
// live since the first failure, and the reading is tried again every second.
//
// Limits: at most MaxStreams pages are followed at once (one more gets 503), and a page that
// stops reading is let go once 4 MB wait for it. A connection that sends more than
// MaxRequestBytes without completing a request, or takes longer than RequestTimeoutMs to
// complete one, is closed, as is a malformed request; beyond MaxConnections open connections
// a new one is closed at once. Main thread.

#include "board/clsBoardSnapshot.h"

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QHttpServerResponder>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class QTcpSocket;

struct TBoardServerOptions
{
    QHostAddress Listen = QHostAddress::LocalHost;
    quint16 Port = 8080; // 0: any free port
    QList<QPair<QHostAddress, int>> Trusted; // networks beside the loopback addresses
    QString Token; // empty: no token opens the kitchen's pages
    bool TrustLoopback = true; // this computer's own browser sees the kitchen's pages
    int MaxStreams = 256;
    int CheckMs = 250; // how often the change check runs
    int RefreshMs = 5000; // a reading at least this often, changed or not
    qint64 MaxRequestBytes = 64 * 1024; // a GET of ours is well under 8 KB
    int RequestTimeoutMs = 10000;
    int MaxConnections = 320;

    // Parses "192.168.1.0/24, 10.0.0.0/8" (a bare address is one host) into networks; false,
    // with the first entry that is not a network in *bad, when one is not.
    static bool ParseNetworks(const QString &text, QList<QPair<QHostAddress, int>> &networks,
                              QString *bad);
};

class TBoardServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    // read: one snapshot; throws when the database cannot be read.
    TBoardServer(std::function<TBoardSnapshot()> read, TBoardServerOptions options,
                 QObject *parent = nullptr);
    ~TBoardServer() override;

    // changed: whether the database may have changed since it was last asked (the monitor's
    // change mark); throws when it cannot tell. Without one the board is read every RefreshMs.
    void SetChangeCheck(std::function<bool()> changed) { m_changed = std::move(changed); }

    // Reads the first board and listens. The port listened on; 0 when it could not listen
    // (Error() says why).
    quint16 Start();
    const QString &Error() const { return m_error; }

    // Reads the board now and pushes it to the pages that follow it when it changed.
    void Refresh();
    int Streams() const;
    int Connections() const;
    bool Live() const { return m_live; }

    // The JSON served for a view: the board with "live" and "notLiveSince" in front.
    QByteArray Json(TBoardView view) const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    class TGuard;
    void Tick();
    // Answers a request; false when the socket now follows the board.
    bool Answer(const QHttpServerRequest &request, QTcpSocket *socket);
    bool Trusted(const QHttpServerRequest &request, const QTcpSocket *socket) const;
    void Follow(QTcpSocket *socket, TBoardView view);
    static void Send(QTcpSocket *socket, const QByteArray &json);
    static void Reply(const QHttpServerRequest &request, QTcpSocket *socket, const QByteArray &body,
                      const QByteArray &mime, QHttpServerResponder::StatusCode status);

    std::function<TBoardSnapshot()> m_read;
    std::function<bool()> m_changed;
    QElapsedTimer m_lastRead;
    TGuard *m_guard = nullptr; // owned by this object as its child
    TBoardServerOptions m_options;
    QString m_error;
    QByteArray m_guest;
    QByteArray m_kitchen;
    bool m_live = false;
    QDateTime m_notLiveSince;
    struct TStream
    {
        QPointer<QTcpSocket> Socket;
        TBoardView View;
    };
    std::vector<TStream> m_streams;
    QTimer m_timer;
};

// The two pages, self-contained (no file, no other server).
QByteArray GuestPage();
QByteArray KitchenPage();
