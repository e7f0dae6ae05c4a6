/*
 * Turns what the window holds into poll requests and applies each poll's result to the order list,
 * on the window's thread. MakeRequest describes the board: held invoice numbers, line sums for the
 * till-change check, and the Prepared flags to follow. Apply then takes the matching TPollResult
 * in one pass. It clears state on a successful reset, takes the stations and marks, adds new
 * orders through AddOrder and BuildLines, and merges till changes through TakeLineChanges. It then
 * follows Prepared flags and stations, drops orders that left the window, and picks at most one
 * problem to report. The per-invoice maps (m_lines, m_noItems, m_dbPrepared, m_needed, m_marks)
 * are pruned once they outgrow the order list.
 */
#include "clsOrderRefresh.h"

#include "kitchen/clsOrderManager.h"

#include "orders/clsDbManager.h"
#include "orders/modGalley.h"

#include "printing/clsPricesCodeLinkPrinters.h"
#include "printing/clsScreenLines.h"

#include "framework/clsEZXException.h"

#include <QDateTime>

#include <algorithm>

namespace {

// Apply returns this as the report's text when the result's connection could not be opened, and
// applies nothing else of that result.
const QString ConnectionFailedText = QStringLiteral(
    "The database connection cannot be opened\r\rClick Options | Settings and make sure the "
    "connection string has been correctly setup");

} // namespace

TOrderRefresh::TOrderRefresh(TOrderManager &orders, TDbManager &db,
                             TPricesCodeLinkPrinters &printerLinks)
    : m_orders(orders)
    , m_db(db)
    , m_printerLinks(printerLinks)
{ }

TOrderRefresh::~TOrderRefresh() = default;

// On a reset only the filters, clock and station settings are filled: Held, Sums and Followed stay
// empty, so the worker fetches the whole window again.
TPollRequest TOrderRefresh::MakeRequest(bool reset, const TMonitorSettings &settings) const
{
    TPollRequest request;
    request.Reset = reset;
    request.TillFilterEnabled = settings.Filters.TillFilterEnabled;
    request.TillFilterIDs = settings.Filters.TillFilterIDs;
    // A station reads every kitchen line: the other stations' lines tell which stations an
    // order needs. Its own report group is kept when the lines are shown (LineShown).
    request.ReportGroupID = settings.Station() ? 0 : settings.ReportGroupID;
    // The window's clock travels with the request, so the worker's "now" is the window's and not
    // the worker machine's.
    request.Now = m_db.Now();
    request.Stations = settings.Station() || settings.Expo();
    // 0 asks for every station's marks, as the expo needs; a station asks only for the marks keyed
    // by its own till ID.
    request.StationTill = settings.Station() ? settings.TillID : 0;
    if (!reset) {
        request.Follow = settings.Galley.FollowOtherScreens;
        request.Held.reserve(std::size_t(m_orders.Count()));
        for (int i = 0; i < m_orders.Count(); ++i) {
            const TDisplayInvoice *order = m_orders.Items(i);
            const int n = order->InvoiceNum();
            request.Held.push_back(n);
            // Orders without kitchen lines are never followed: they stay prepared whatever the
            // database says.
            const bool noItems = m_noItems.count(n) > 0;
            if (request.Follow && !noItems) {
                // A station shows its own part: the order's flag is followed as last read.
                const auto db = m_dbPrepared.find(n);
                // A stationed screen sends the database's flag as last read, because its board
                // shows only its own part; with no stored flag it falls back to the board.
                // Example: order 42 shows prepared at a station whose part is bumped, but
                // m_dbPrepared[42] is false, so 42 is followed as false and comes back only when
                // the database flips it.
                const bool prepared = settings.Stationed() && db != m_dbPrepared.end()
                    ? db->second
                    : order->Prepared();
                request.Followed.push_back({n, prepared});
            }
            // The lines of the orders still to cook are checked for changes at the till.
            if (order->Prepared() && !noItems)
                continue;
            const auto held = m_lines.find(n);
            if (held == m_lines.end())
                continue;
            TDbManager::TLineSums sums;
            sums.InvoiceNum = n;
            // Deleted lines are left out because their rows no longer exist in the database.
            // Zeroed lines still count, since their rows remain.
            for (const THeldLine &line : held->second) {
                if (!line.Gone)
                    AddToSums(sums, line.Line);
            }
            request.Sums.push_back(sums);
        }
        // The request needs Held and Sums ascending by invoice number, and the loop follows the
        // order list's own order.
        std::sort(request.Held.begin(), request.Held.end());
        std::sort(request.Sums.begin(), request.Sums.end(),
                  [](const TDbManager::TLineSums &a, const TDbManager::TLineSums &b) {
                      return a.InvoiceNum < b.InvoiceNum;
                  });
    }
    return request;
}

TPollReport TOrderRefresh::Apply(const TPollResult &result, const TMonitorSettings &settings)
{
    TPollReport report;
    // The blink starts on every applied result, a failed one included.
    if (StartFlash)
        StartFlash();
    if (result.ConnectionFailed) {
        report.Problem = TPollProblem::ConnectionLost;
        report.Text = ConnectionFailedText;
        return report;
    }
    // State is dropped only when the reset's fetch went through, so a failed F5 keeps the board as
    // it was.
    if (result.Request.FetchOrders && result.Request.Reset && !result.FetchFailed) {
        m_orders.Clear();
        m_noItems.clear();
        m_lines.clear();
        m_dbPrepared.clear();
        m_needed.clear();
    }
    // Stations and marks are taken before orders are added, because AddOrder's StationStatus reads
    // m_stations and m_marks.
    TakeStations(result);
    // The fetch mark moves only when orders were fetched.
    if (result.Request.FetchOrders)
        m_fetchMark = result.LastInvoiceNum;

    bool newer = false;
    for (const TPolledOrder &polled : result.Orders) {
        // Held orders carry no lines, and an order already on the board is not built twice.
        if (polled.Held || m_orders.IndexOfInvoiceNum(polled.InvoiceNum) != -1)
            continue;
        // newer is judged against HighestInvoiceNum before this result raises it. Only an order
        // above every earlier one sounds the chime; a late-committed order below the mark is added
        // silently.
        newer = newer || polled.InvoiceNum > HighestInvoiceNum;
        AddOrder(polled, settings);
        // m_reported is never cleared here, so an order's unreadable values are reported once even
        // if F5 fetches the order again.
        if (!polled.Unreadable.isEmpty() && m_reported.insert(polled.InvoiceNum).second) {
            const QString reason = polled.Unreadable.join(QStringLiteral("\r"));
            report.Rows.push_back(
                {polled.InvoiceNum,
                 FailureText(QStringLiteral("Failed to refresh invoice\r"), reason,
                             QStringLiteral("TfrmMain.RefreshInvoices"), TRaisedIn::Exception),
                 reason});
        }
    }
    // The mark never passes an order that was not read (the result's mark is below it).
    HighestInvoiceNum = std::max(HighestInvoiceNum, result.LastInvoiceNum);

    // Lines added, deleted or changed at the till in orders the kitchen has.
    std::set<int> added;
    // added receives the orders that gained a line; the returned set lists every order whose held
    // lines changed.
    const std::set<int> relined = TakeLineChanges(result, added);
    std::vector<int> changedOrders;
    std::vector<std::pair<int, bool>> reopened;
    for (int invoiceNum : relined) {
        const int index = m_orders.IndexOfInvoiceNum(invoiceNum);
        if (index < 0)
            continue;
        TDisplayInvoice *order = m_orders.Items(index);
        // The cached Needed list is dropped because the order's lines changed.
        m_needed.erase(invoiceNum);
        // The no-item mark is removed first, so BuildLines shows the real lines instead of the
        // placeholder.
        const bool hadNoItems = m_noItems.erase(invoiceNum) > 0;
        const int shownAdded = BuildLines(*order, m_lines[invoiceNum], settings);
        if (order->Lineitems()->Count() == 0 && hadNoItems)
            m_noItems.insert(invoiceNum); // still nothing for this kitchen
        changedOrders.push_back(invoiceNum);
        if (!added.count(invoiceNum) || shownAdded == 0)
            continue; // a line for another kitchen, or one taken away: nothing to make
        order->SetChanged(true);
        newer = true; // the chime, once per poll
        // Example: order 50 is prepared and a burger is added at the till. (50, false) is queued
        // for FollowPrepared, and Reopen(50) lets the database hear it.
        if (order->Prepared()) {
            // Done already (here or elsewhere): the additions are still to cook.
            reopened.emplace_back(invoiceNum, false);
            if (Reopen)
                Reopen(invoiceNum);
        }
    }
    if (!reopened.empty())
        m_orders.FollowPrepared(reopened);
    if (!changedOrders.empty())
        m_orders.LinesChanged(changedOrders);

    // One chime per poll at most, whether for new orders or for lines added to held ones.
    if (newer && PlaySound)
        PlaySound();

    for (int invoiceNum : result.Overrung)
        m_orders.MarkOverrung(invoiceNum);
    // A stationed screen only records the database's flags here; StationStatus derives what its
    // board shows from them.
    if (settings.Stationed()) {
        for (const TDbManager::THeldStatus &changed : result.PreparedChanged)
            m_dbPrepared[changed.InvoiceNum] = changed.Prepared;
    } else if (!result.PreparedChanged.empty()) {
        std::vector<std::pair<int, bool>> changes;
        for (const TDbManager::THeldStatus &changed : result.PreparedChanged) {
            // A bump the database has not heard of yet decides where the order stands.
            if (!Pending(changed.InvoiceNum))
                changes.emplace_back(changed.InvoiceNum, changed.Prepared);
        }
        m_orders.FollowPrepared(changes);
    }
    if (result.StationsRead)
        ApplyStations(settings);
    // Prepared orders out of the window would not come back with F5 either.
    m_orders.DropPreparedBefore(m_db.WindowBound());
    // The side maps are pruned only when they hold more orders than the list, avoiding a scan on
    // every poll.
    if (m_noItems.size() > std::size_t(m_orders.Count())) {
        std::erase_if(m_noItems, [this](int invoiceNum) {
            return m_orders.IndexOfInvoiceNum(invoiceNum) < 0;
        });
    }
    if (m_lines.size() > std::size_t(m_orders.Count())) {
        std::erase_if(m_lines, [this](const auto &held) {
            return m_orders.IndexOfInvoiceNum(held.first) < 0;
        });
        // m_needed follows m_lines, so no cached station list outlives its order's lines.
        std::erase_if(m_needed,
                      [this](const auto &held) { return m_lines.count(held.first) == 0; });
    }

    // One problem is reported, by priority: fetch, overrung, maker, then the held-order checks,
    // which report as a fetch problem with the result's Error text.
    if (result.FetchFailed) {
        report.Problem = TPollProblem::FetchFailed;
        report.Text = result.Error;
    } else if (result.OverrungFailed) {
        report.Problem = TPollProblem::OverrungFailed;
        report.Text = result.Error;
    } else if (result.MakerFailed) {
        report.Problem = TPollProblem::MakerFailed;
        report.Text = result.MakerError;
    } else if (result.FollowFailed || result.LinesFailed || result.StationsFailed) {
        report.Problem = TPollProblem::FetchFailed;
        report.Text = result.Error;
    }
    return report;
}

// Prepared is first the pending bump's status, else the database's. A no-item order is then forced
// prepared, and a stationed screen overrides both with StationStatus after storing the database's
// flag.
void TOrderRefresh::AddOrder(const TPolledOrder &polled, const TMonitorSettings &settings)
{
    TDisplayInvoice *order = m_orders.AddDisplayInvoice();
    order->SetInvoiceNum(polled.InvoiceNum);
    order->SetOrderNum(polled.OrderNum);
    order->SetTillID(polled.TillID);
    order->SetTextColour(settings.Galley.WaitingFont);
    order->SetBackColour(settings.Galley.WaitingBackground);
    order->SetCTextColour(settings.Galley.CompletedFont);
    order->SetCBackColour(settings.Galley.CompletedBackground);
    order->SetSelectColour(settings.Galley.SelectColour);
    order->SetCSelectColour(settings.Galley.CompletedSelectColour);
    order->SetFontSize(settings.Galley.FontSize);
    order->SetEmpNum(polled.EmpNum);
    order->SetPrepared(Pending(polled.InvoiceNum).value_or(polled.Prepared));
    order->SetSelected(false);
    order->SetDate(polled.Time);
    order->SetRecalled(Recalled.count(polled.InvoiceNum) > 0);
    // The held lines are replaced whole and the cached Needed dropped, so a re-fetched order
    // starts with no Added, Gone or Zeroed marks.
    THeldLines &held = m_lines[polled.InvoiceNum];
    held.clear();
    m_needed.erase(polled.InvoiceNum);
    for (const TPolledLine &line : polled.Lines)
        held.push_back({line});
    if (polled.Lines.empty()) {
        // All its lines were read and none is for this kitchen: it goes straight to the
        // prepared view with a line that says so.
        order->SetPrepared(true);
        m_noItems.insert(polled.InvoiceNum);
    }
    BuildLines(*order, held, settings);
    if (settings.Stationed()) {
        m_dbPrepared[polled.InvoiceNum] = polled.Prepared;
        order->SetPrepared(StationStatus(*order, settings));
    }
    m_orders.InvoiceAdded();
}

// Items are rebuilt from scratch on each call. The placeholder line appears only for a no-item
// order; an order whose lines the filters all hide shows nothing.
int TOrderRefresh::BuildLines(TDisplayInvoice &order, const THeldLines &lines,
                              const TMonitorSettings &settings)
{
    TLineitem &items = *order.Lineitems();
    items.Clear();
    if (lines.empty()) {
        if (m_noItems.count(order.InvoiceNum())) {
            TLineitemItem *line = items.Add();
            line->SetQuantity(0);
            line->SetSize(QStringLiteral("-----"));
            line->SetItemDesc(QStringLiteral("No Items Available"));
        }
        return 0;
    }
    // Till order: a line added later may belong between the lines held (a modifier to its
    // item), and a modifier follows the line shown before it.
    std::vector<const THeldLine *> ordered;
    ordered.reserve(lines.size());
    for (const THeldLine &line : lines)
        ordered.push_back(&line);
    std::stable_sort(ordered.begin(), ordered.end(), [](const THeldLine *a, const THeldLine *b) {
        return std::pair(a->Line.LineNum, a->Line.LineItemID)
            < std::pair(b->Line.LineNum, b->Line.LineItemID);
    });
    int shownAdded = 0;
    bool previousShown = false;
    for (const THeldLine *held : ordered) {
        const TPolledLine &polled = held->Line;
        // previousShown lets LineShown tie a modifier to the item shown before it; a hidden line
        // resets it.
        if (!LineShown(polled.Code, previousShown, settings)) {
            previousShown = false;
            continue;
        }
        TLineitemItem *line = items.Add();
        line->SetQuantity(polled.Quantity);
        line->SetQuantityText(polled.QuantityText);
        line->SetSize(polled.Size);
        line->SetItemDesc(polled.ItemDesc);
        line->SetCode(polled.Code);
        line->SetLineNum(polled.LineNum);
        line->SetLineItemID(polled.LineItemID);
        // A deleted or zeroed line stays on the board marked removed and never counts as an
        // addition, even when Added.
        const bool removed = held->Gone || held->Zeroed;
        line->SetRemoved(removed);
        line->SetAdded(held->Added && !removed);
        if (held->Added && !removed)
            ++shownAdded;
        previousShown = true;
    }
    return shownAdded;
}

// NewLines gives single lines written since the last poll, while Relined gives an order's complete
// current lines. Only Relined can therefore mark a line Gone.
std::set<int> TOrderRefresh::TakeLineChanges(const TPollResult &result, std::set<int> &added)
{
    std::set<int> changed;
    const auto zeroed = [](const TPolledLine &line) {
        // A quantity kept as text is never taken as zeroed.
        return line.QuantityText.isEmpty() && line.Quantity <= 0;
    };
    // Applies a line's values as read now; true when the board shows something else.
    const auto update = [&](THeldLine &held, const TPolledLine &now) {
        // Equal values on a line not marked Gone change nothing; a Gone line read again is
        // revived.
        if (held.Line == now && !held.Gone)
            return false;
        // A quantity the till set to 0 or below takes the line away; set back, it counts again.
        if (!zeroed(held.Line) && zeroed(now))
            held.Zeroed = true;
        else if (!zeroed(now))
            held.Zeroed = false;
        // Example: a held quantity of 2 read as 0 sets Zeroed; read as 0 again it stays set; read
        // as 1 it is cleared.
        held.Line = now;
        held.Gone = false;
        return true;
    };
    // One line as read now: new to its order (added at the till), or a new state of one the
    // order has; true when the board shows something else.
    const auto take = [&](THeldLines &lines, const TPolledLine &now) {
        const auto known = std::find_if(lines.begin(), lines.end(), [&](const THeldLine &h) {
            return h.Line.LineItemID == now.LineItemID;
        });
        if (known != lines.end())
            return update(*known, now);
        // An unknown LineItemID is a till addition: it is kept with Added set, and its order is
        // noted in added.
        lines.push_back({now, true});
        added.insert(now.InvoiceNum);
        return true;
    };

    for (const TPolledLine &line : result.NewLines) {
        const auto order = m_lines.find(line.InvoiceNum);
        if (order == m_lines.end())
            continue; // not held (any more)
        if (take(order->second, line))
            changed.insert(line.InvoiceNum);
    }
    for (const auto &[invoiceNum, now] : result.Relined) {
        const auto order = m_lines.find(invoiceNum);
        if (order == m_lines.end())
            continue;
        THeldLines &lines = order->second;
        for (THeldLine &held : lines) {
            const bool present = std::any_of(now.begin(), now.end(), [&](const TPolledLine &l) {
                return l.LineItemID == held.Line.LineItemID;
            });
            // Checking Gone keeps an already deleted line from marking its order changed on every
            // poll.
            if (!present && !held.Gone) {
                held.Gone = true; // deleted at the till: kept, struck through
                changed.insert(invoiceNum);
            }
        }
        // (A line new here committed after a later line had been read.)
        for (const TPolledLine &line : now) {
            if (take(lines, line))
                changed.insert(invoiceNum);
        }
    }
    return changed;
}

bool TOrderRefresh::LineShown(const QString &code, bool previousShown,
                              const TMonitorSettings &settings)
{
    // A station keeps its report group here (it reads every kitchen line); elsewhere the
    // statement has kept it already.
    return ScreenShowsLine(
        m_printerLinks, settings.Filters.PrinterFilterEnabled, settings.Filters.PrinterFilterIDs,
        settings.Station() ? settings.ReportGroupID : 0, m_codeGroups.get(), code, previousShown);
}

// m_needed is cleared when the station definitions or the code-group map differ, since Needed
// derives from both. The map is compared by pointer, so one read again counts as different.
void TOrderRefresh::TakeStations(const TPollResult &result)
{
    if (!result.StationsRead)
        return;
    std::vector<TStationDef> stations = StationsFromItems(result.StationItems);
    if (stations != m_stations || result.CodeGroups != m_codeGroups)
        m_needed.clear();
    m_stations = std::move(stations);
    m_codeGroups = result.CodeGroups;
    // Marks are replaced whole, so a mark no longer in the result disappears.
    m_marks.clear();
    for (const TStationMark &mark : result.StationMarks)
        m_marks[mark.InvoiceNum].push_back(mark);
}

// Computed from the live lines (neither Gone nor Zeroed) in till order and cached until lines or
// stations change. An order not held yields an empty list that is not cached.
std::vector<int> TOrderRefresh::Needed(int invoiceNum) const
{
    if (const auto known = m_needed.find(invoiceNum); known != m_needed.end())
        return known->second;
    const auto held = m_lines.find(invoiceNum);
    if (held == m_lines.end())
        return {};
    std::vector<TPolledLine> lines;
    for (const THeldLine &line : held->second)
        if (!line.Gone && !line.Zeroed)
            lines.push_back(line.Line);
    std::stable_sort(lines.begin(), lines.end(), [](const TPolledLine &a, const TPolledLine &b) {
        return std::pair(a.LineNum, a.LineItemID) < std::pair(b.LineNum, b.LineItemID);
    });
    return m_needed[invoiceNum]
        = StationsNeeded(m_stations, lines, m_printerLinks, m_codeGroups.get());
}

std::vector<TStationProgress> TOrderRefresh::Progress(int invoiceNum) const
{
    const auto marks = m_marks.find(invoiceNum);
    // It is static so the reference passed on stays valid after the expression.
    static const std::vector<TStationMark> none;
    return StationProgress(m_stations, Needed(invoiceNum),
                           marks == m_marks.end() ? none : marks->second);
}

// Decided in order: a pending bump, then no kitchen lines, then this screen's whole-order bump (a
// mark of this till with LineItemID 0), then the database's flag. Example on the expo: the flag is
// true but Needed is still {3}, so the order stays waiting.
bool TOrderRefresh::StationStatus(const TDisplayInvoice &order,
                                  const TMonitorSettings &settings) const
{
    const int n = order.InvoiceNum();
    if (const std::optional<bool> pending = Pending(n))
        return *pending;
    if (m_noItems.count(n) || order.Lineitems()->Count() == 0)
        return true; // nothing of it is cooked here
    const auto marks = m_marks.find(n);
    if (marks != m_marks.end()
        && std::any_of(marks->second.begin(), marks->second.end(), [&](const TStationMark &m) {
               return m.Station == settings.TillID && m.LineItemID == 0;
           }))
        return true; // this screen's own bump
    const auto db = m_dbPrepared.find(n);
    const bool prepared = db != m_dbPrepared.end() && db->second;
    // The stations finishing an order make it ready on the expo, which gives the final bump;
    // an order no station needs is done wherever it was done.
    if (settings.Expo())
        return prepared && Needed(n).empty();
    return prepared;
}

void TOrderRefresh::ApplyStations(const TMonitorSettings &settings)
{
    // Moves and redraws are collected and handed to the order list after the loop, not while the
    // loop walks it.
    std::vector<std::pair<int, bool>> moves;
    std::vector<int> redrawn;
    for (int i = 0; i < m_orders.Count(); ++i) {
        TDisplayInvoice *order = m_orders.Items(i);
        const int n = order->InvoiceNum();
        const auto marks = m_marks.find(n);
        const bool status = StationStatus(*order, settings);
        if (status != order->Prepared())
            moves.emplace_back(n, status);
        if (settings.Station()) {
            std::vector<int> bumped;
            // This station's line marks (LineItemID not 0) become the order's bumped lines. Both
            // lists are sorted so the comparison ignores their order.
            if (marks != m_marks.end())
                for (const TStationMark &m : marks->second)
                    if (m.Station == settings.TillID && m.LineItemID != 0)
                        bumped.push_back(m.LineItemID);
            std::sort(bumped.begin(), bumped.end());
            std::vector<int> had = order->BumpedLines();
            std::sort(had.begin(), had.end());
            if (bumped != had) {
                order->SetBumpedLines(bumped);
                redrawn.push_back(n);
            }
        } else if (settings.Expo()) {
            const std::vector<TStationProgress> progress = Progress(n);
            QStringList lines;
            for (const TStationProgress &p : progress)
                lines << ProgressLine(p, order->Date());
            // ready needs at least one station in the progress and none reported missing, so an
            // order no station needs never shows ready.
            const bool ready = !progress.empty() && MissingStations(progress).isEmpty();
            // The order is redrawn only when its progress text or readiness changed.
            if (lines != order->StationLines() || ready != order->Ready()) {
                order->SetStationLines(lines);
                order->SetReady(ready, settings.Galley.ExpoReadyColour);
                redrawn.push_back(n);
            }
        }
    }
    if (!moves.empty())
        m_orders.FollowPrepared(moves);
    if (!redrawn.empty())
        m_orders.LinesChanged(redrawn);
}
