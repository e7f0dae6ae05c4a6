#pragma once

// The monitor's link to the tills: at every poll it fetches the orders that arrived since
// the last one, builds them with their kitchen line items (filtered by till, printer and
// report group as the monitor's settings ask), hands them to the order list, sounds the
// new-order signal, and marks the orders overrung at the till.
//
// Headless: the main window owns the pieces and passes them in; the window's timers and
// cursor stay with the window. The database is read by a TOrderPoller (on the poll's
// worker thread in the monitor) and its result applied here in one step; what failed is
// returned for the window to show once per poll, nothing is thrown to the caller, and no
// failure hides an order (see clsOrderPoll.h).
//
// Window's thread only.

#include "kitchen/clsGalleySettings.h"
#include "kitchen/clsOrderPoll.h"
#include "kitchen/clsStations.h"

#include "platform/Colors.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class TOrderManager;
class TDisplayInvoice;
class TDbManager;
class TPricesCodeLinkPrinters;

// What went wrong in a poll, for the window to show (a message box, or the banner).
enum class TPollProblem { ConnectionLost, FetchFailed, OverrungFailed, MakerFailed };

// What a poll's result has to say once it is applied: at most one problem of the poll, and
// the orders with values that could not be read (each order once in the monitor's life).
struct TPollReport
{
    std::optional<TPollProblem> Problem;
    QString Text; // the problem in the monitor's usual words
    struct TRowFailure
    {
        int InvoiceNum = 0;
        QString Text; // the usual "Failed to refresh invoice" message
        QString Reason; // what could not be read, one line per value
    };
    std::vector<TRowFailure> Rows;
    bool Failed() const { return Problem.has_value(); }
};

class TOrderRefresh
{
public:
    // None of the pieces is owned; all must outlive the refresh. db gives the clock and the
    // order window.
    TOrderRefresh(TOrderManager &orders, TDbManager &db, TPricesCodeLinkPrinters &printerLinks);
    ~TOrderRefresh();

    // Plays the new-order sound to its end. Unset: silent.
    std::function<void()> PlaySound;
    // Switches the "Orders Waiting" blink on.
    std::function<void()> StartFlash;
    // An order marked done received new kitchen lines at the till: it is back on the waiting
    // board, and the database must hear it as an undo would tell it (the journal). Unset:
    // only the board changes.
    std::function<void(int invoiceNum)> Reopen;
    // The status a bump not yet written gives an order (the cook's press wins over what the
    // database still holds); none when no bump of the order is pending. Unset: none.
    std::function<std::optional<bool>(int invoiceNum)> PendingStatus;

    int HighestInvoiceNum = 0; // only grows during a run; never past an order not read
    // Orders sent back by an undo: marked "RECALLED" when they are (or come back) on the
    // board, until they are done again.
    std::set<int> Recalled;

    // The request for the next poll with the current settings (filters, report group,
    // following other screens).
    TPollRequest MakeRequest(bool reset, const TMonitorSettings &settings) const;
    // Applies one poll's result to the order list in one step: with a reset the list is
    // emptied first; new orders are built (printer filter, colours, pending bumps) and
    // placed; the sound plays once when one of them is newer than any before; overrung
    // orders are marked; held orders whose Prepared flag changed elsewhere move to their
    // view (no sound) unless a bump of theirs is pending; prepared orders that left the order
    // window are destroyed. Shows nothing: what to report is returned, for the caller to
    // show after the whole result is applied.
    TPollReport Apply(const TPollResult &result, const TMonitorSettings &settings);

    // ---- Several screens (a station or the expo), as the last poll read them.
    const std::vector<TStationDef> &Stations() const { return m_stations; }
    // The stations that have lines of the held order (its kitchen lines now).
    std::vector<int> Needed(int invoiceNum) const;
    // The progress of those stations on the order.
    std::vector<TStationProgress> Progress(int invoiceNum) const;

private:
    // A kitchen line of a held order as last read, and what happened to it at the till since
    // the kitchen had the order.
    struct THeldLine
    {
        TPolledLine Line;
        bool Added = false; // written after the order was on the board
        bool Gone = false; // its row was deleted
        bool Zeroed = false; // its quantity was set to 0 or below
    };
    using THeldLines = std::vector<THeldLine>;

    void AddOrder(const TPolledOrder &polled, const TMonitorSettings &settings);
    // Gives the order its lines anew from what is held of them (printer filter, marks).
    // Returns the number of lines shown that were added at the till.
    int BuildLines(TDisplayInvoice &order, const THeldLines &lines,
                   const TMonitorSettings &settings);
    // Takes what the till changed in held orders; returns the orders whose lines on the
    // board changed, and in added those that gained a line the kitchen must make.
    std::set<int> TakeLineChanges(const TPollResult &result, std::set<int> &added);
    bool LineShown(const QString &code, bool previousShown, const TMonitorSettings &settings);
    // Takes the stations and marks a poll read (before its orders are added).
    void TakeStations(const TPollResult &result);
    // Where a station shows the order: done when its part is (or the order is), or when none
    // of the order's lines is for this station; a pending press decides first.
    bool StationStatus(const TDisplayInvoice &order, const TMonitorSettings &settings) const;
    // Brings every held order in line with the stations (after the poll's other changes):
    // a station's orders to their views and its bumped lines; the expo's progress lines.
    void ApplyStations(const TMonitorSettings &settings);
    std::optional<bool> Pending(int invoiceNum) const
    {
        return PendingStatus ? PendingStatus(invoiceNum) : std::nullopt;
    }

    TOrderManager &m_orders;
    TDbManager &m_db;
    TPricesCodeLinkPrinters &m_printerLinks;
    int m_fetchMark = 0; // the last result's mark: orders held above it are not read again
    std::set<int> m_reported; // orders whose unreadable values have been reported
    // Orders without kitchen lines: prepared whatever the database says, so not followed.
    std::set<int> m_noItems;
    // Every kitchen line of each held order, as last read (also those the printer filter
    // hides: they count in the database's sums).
    std::map<int, THeldLines> m_lines;
    std::vector<TStationDef> m_stations;
    std::shared_ptr<const std::map<QString, int>> m_codeGroups;
    std::map<int, std::vector<TStationMark>> m_marks; // by order
    // Needed, by order, while its lines and the stations stay as they are (the expo asks
    // for every order at every poll).
    mutable std::map<int, std::vector<int>> m_needed;
    // A station's orders: the Prepared flag the database holds (a station shows its own part).
    std::map<int, bool> m_dbPrepared;
};
