#pragma once

// The database side of the poll: what one poll asks for (TPollRequest), what it read
// (TPollResult, immutable once made), the reading itself (TOrderPoller) and the thread it
// runs on in the monitor (TPollWorker).
//
// The reading shows no window: every failure becomes text in the result, and the window's
// thread reports it when it applies the result (TOrderRefresh::Apply). A failure never
// hides an order: the fetch's mark is moved back below an order whose line items could not
// be read, so the next poll fetches it again; a value that does not convert is kept as
// text and the row is still read.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TDbManager;
class TTillColours;
namespace platform {
class SqlConnection;
}

struct TPollRequest
{
    bool Reset = false; // fetch the whole window again (F5)
    bool Reopen = false; // close the worker's connection first (it is reopened at once)
    bool FetchOrders = true;
    bool CheckOverrung = true;
    bool TillFilterEnabled = false;
    QStringList TillFilterIDs;
    int ReportGroupID = 0; // 0 = every kitchen line item
    QList<int> Held; // orders held above the last mark: their lines are not read again
    QDateTime
        Now; // the window's clock at the request (the worker's "now"); invalid = the machine's
};

// One line item as read. The printer filter is the window's business (its links).
struct TPolledLine
{
    QString Code;
    double Quantity = 0;
    QString QuantityText; // the stored text when it is not a number; empty otherwise
    QString Size;
    QString ItemDesc;
};

struct TPolledOrder
{
    int InvoiceNum = 0;
    int OrderNum = 0;
    int TillID = 0;
    bool Prepared = false;
    QDateTime Time; // invalid when absent or unreadable
    QString EmpNum; // the maker; empty for none
    bool Held = false; // held by the window already: no lines read
    std::vector<TPolledLine> Lines; // all its kitchen lines (none: "No Items Available")
    QStringList Unreadable; // one text per value that did not convert
};

struct TPollResult
{
    TPollRequest Request;
    bool ConnectionFailed = false; // could not be (re)opened; nothing else was tried
    QString ConnectionError;
    bool FetchFailed = false; // the order statement, a line-item or maker statement failed
    bool OverrungFailed = false;
    bool MakerFailed = false; // a maker could not be read: its order is shown without one
    QString MakerError; // the first maker failure's message
    QString Error; // the first failure's message, worded as the monitor reports it
    std::vector<TPolledOrder> Orders; // ascending invoice number; all lines read
    std::vector<int> Overrung; // invoice numbers overrung at a till in the window
    int LastInvoiceNum = 0; // the fetch's mark after the poll; never past an unread order
    bool Failed() const { return ConnectionFailed || FetchFailed || OverrungFailed || MakerFailed; }
};

// Reads one poll through a TDbManager and a TTillColours on the calling thread (the
// connection's thread). Neither is owned. While Poll runs, their failures are collected
// instead of shown.
class TOrderPoller
{
public:
    TOrderPoller(TDbManager &db, TTillColours &makers);

    // Reopens the connection when it is closed; throws when that fails. Unset: the
    // connection is taken as it is.
    std::function<void()> EnsureConnected;

    TPollResult Poll(const TPollRequest &request);

private:
    void ReadOrders(const TPollRequest &request, TPollResult &result, QStringList &errors);

    TDbManager &m_db;
    TTillColours &m_makers;
};

// The poll's thread: its own connection (opened by Open on that thread, reopened when it
// was lost), one request at a time in the order posted. Results are handed to OnResult on
// the thread that created the worker, through its event loop. Destroying the worker waits
// for the request being read and drops the ones not started.
class TPollWorker : public QObject
{
    Q_OBJECT
public:
    using Opener = std::function<void(platform::SqlConnection &)>;
    using Receiver = std::function<void(std::shared_ptr<const TPollResult>)>;

    TPollWorker(Opener open, Receiver onResult, QObject *parent = nullptr);
    ~TPollWorker() override;

    void Post(const TPollRequest &request);

private:
    void Run();

    Opener m_open;
    Receiver m_onResult;
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<class QThread> m_thread;
};
