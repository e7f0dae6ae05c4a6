#pragma once

// The monitor's link to the tills: at every poll it fetches the orders that arrived since
// the last one, builds them with their kitchen line items (filtered by till, printer and
// report group as the monitor's settings ask), hands them to the order list, sounds the
// new-order signal, and marks the orders overrung at the till.
//
// Headless: the main window owns the pieces and passes them in; the window's timers and
// cursor stay with the window. The database is read by a TOrderPoller (on the poll's
// worker thread in the monitor) and its result applied here in one step; failures are
// shown once per poll (OnProblem or a message), nothing is thrown to the caller, and no
// failure hides an order (see clsOrderPoll.h).
//
// Window's thread only.

#include "kitchen/clsOrderPoll.h"

#include "platform/Colors.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>

class TOrderManager;
class TDbManager;
class TPricesCodeLinkPrinters;
class TTillColours;

// The monitor settings the refresh reads, current at each call.
struct TRefreshSettings
{
    bool TillFilterEnabled = false;
    QStringList TillFilterIDs; // till numbers as stored; "0" first = unassigned orders
    bool PrinterFilterEnabled = false;
    QList<int> PrinterFilterIDs; // in the order they are tried
    // The readable defaults of the monitor settings (TGalleySettings).
    TColor WaitingText = clYellow;
    TColor WaitingBack = clBlack;
    TColor CompletedText = clWhite;
    TColor CompletedBack = clGreen;
    TColor WaitingSelected = clNavy;
    TColor CompletedSelected = clNavy;
    int FontSize = 12;
    // Each poll also moves the held orders whose Prepared flag changed in the database
    // (done or sent back on another monitor or at a till) to the view it says.
    bool FollowOtherScreens = false;
};

// What went wrong in a poll, for the window to show (a message box, or the banner).
enum class TPollProblem { ConnectionLost, FetchFailed, OverrungFailed, MakerFailed };

class TOrderRefresh
{
public:
    // None of the pieces is owned; all must outlive the refresh. db and tillColours are
    // only used by the synchronous RefreshInvoices and CheckOverrungInvoices (on their
    // connection's thread); Apply uses db only for its clock and order window.
    TOrderRefresh(TOrderManager &orders, TDbManager &db, TPricesCodeLinkPrinters &printerLinks,
                  TTillColours &tillColours);
    ~TOrderRefresh();

    // Reopens the connection when it is closed; throws when that fails. Unset: the
    // connection is taken as it is. (Synchronous polls only.)
    std::function<void()> EnsureConnected;
    // Plays the new-order sound to its end. Unset: silent.
    std::function<void()> PlaySound;
    // Switches the "Orders Waiting" blink on.
    std::function<void()> StartFlash;
    // A poll's failure: the text is the monitor's usual message. Returns true when it has shown it
    // (the banner); unset or false: a message box (information for a lost connection,
    // error otherwise), as the monitor shows them.
    std::function<bool(TPollProblem problem, const QString &text)> OnProblem;

    int ReportGroupID = 0; // 0 = every kitchen line item
    int HighestInvoiceNum = 0; // only grows during a run; never past an order not read

    // The request for the next poll with the current settings.
    TPollRequest MakeRequest(bool reset, const TRefreshSettings &settings) const;
    // Applies one poll's result to the order list in one step: with a reset the list is
    // emptied first; new orders are built (printer filter, colours) and placed; the sound
    // plays once when one of them is newer than any before; overrung orders are marked;
    // held orders whose Prepared flag changed elsewhere move to their view (no sound);
    // prepared orders that left the order window are destroyed; failures are reported once
    // (OnProblem), unreadable values once per order (a message). True when nothing failed.
    bool Apply(const TPollResult &result, const TRefreshSettings &settings);

    // Synchronous polls on db's connection, on the calling thread: the orders alone, or
    // the overrung check alone, each applied at once. False when something failed (told).
    bool RefreshInvoices(bool reset, const TRefreshSettings &settings);
    bool CheckOverrungInvoices();
    // Both in one poll, as the window's worker reads them.
    bool Poll(bool reset, const TRefreshSettings &settings);

private:
    void AddOrder(const TPolledOrder &polled, const TRefreshSettings &settings);
    bool LineShown(const QString &code, bool previousShown, const TRefreshSettings &settings);
    void Problem(TPollProblem problem, const QString &text);

    TOrderManager &m_orders;
    TDbManager &m_db;
    TPricesCodeLinkPrinters &m_printerLinks;
    std::unique_ptr<TOrderPoller> m_poller;
    int m_fetchMark = 0; // the last result's mark: orders held above it are not read again
    std::set<int> m_reported; // orders whose unreadable values have been reported
    // Orders without kitchen lines: prepared whatever the database says, so not followed.
    std::set<int> m_noItems;
};
