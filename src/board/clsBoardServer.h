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
// The board is read again every RefreshMs; pages hear of it only when it changed. When the
// database cannot be read the last board stays, marked not live since the first failure.
// At most MaxStreams pages are followed at once (one more gets 503), and a page that stops
// reading is let go once 4 MB wait for it. Main thread.

#include "board/clsBoardSnapshot.h"

#include <QAbstractHttpServer>
#include <QDateTime>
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
    int RefreshMs = 1000;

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

    // Reads the first board and listens. The port listened on; 0 when it could not listen
    // (Error() says why).
    quint16 Start();
    const QString &Error() const { return m_error; }

    // Reads the board now and pushes it to the pages that follow it when it changed.
    void Refresh();
    int Streams() const;
    bool Live() const { return m_live; }

    // The JSON served for a view: the board with "live" and "notLiveSince" in front.
    QByteArray Json(TBoardView view) const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    bool Trusted(const QHttpServerRequest &request, const QTcpSocket *socket) const;
    void Follow(QTcpSocket *socket, TBoardView view);
    static void Send(QTcpSocket *socket, const QByteArray &json);
    static void Reply(const QHttpServerRequest &request, QTcpSocket *socket, const QByteArray &body,
                      const QByteArray &mime, QHttpServerResponder::StatusCode status);

    std::function<TBoardSnapshot()> m_read;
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
