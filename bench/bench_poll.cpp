// The working monitor's poll, as the main window runs it (the orders, then the overrung
// check, read by TOrderPoller and applied by TOrderRefresh; here both on the calling thread), with
// the order grid painted by its view on the offscreen platform. The file holds 50,000 invoices of
// history (older than the three hours the monitor looks at, each with its line items) and 600 live
// orders of the last two hours with 2 to 5 kitchen lines each (every third order also has a bar
// line).
//
// BM_PollNothingNew: the poll of a monitor that holds the 600 (fetched by an earlier poll)
// when nothing new has arrived; six of the orders were overrung at the till since, one of
// them on screen, so each poll marks six and redraws one. Counters: the repaint that follows
// in the window's event loop (repaint_us, timed apart), and the raw statements run beside
// each poll under the same load (raw_us, and vs_raw = poll time / raw time).
// BM_PollNothingNewJournal100: the same poll while the bump journal holds 100 written presses
// (none pending), overlaid on the result as in the window.
// BM_PollNothingNewFollow: the same poll with "Follow other screens" on: one more statement
// asks which of the 600 held orders the database holds with another Prepared flag (none).
// BM_PollNothingNewAll: the same with highlight words and lines wrapped at the columns' width.
// Every poll here also reads the lines written since the last one and checks the waiting
// orders' lines and the window's order keys (the monitor's own thread skips those two while
// the embedded database has not changed); the raw statements are whatever the poll sent.
// BM_PollNothingNewRawSqlite: the same two statements (the order query above the high-water
// mark, the overrung query; the texts the embedded database receives) through the sqlite3
// C API, stepping every row. /0 prepares them at each poll, as a program that builds its
// statement texts does; /1 keeps them prepared (reset and step only), the floor.
// BM_FirstPoll600: the first poll after a start: all 600 orders with their line items and
// the maker of each, then the grid laid out as the window does (DisplayFrom(-1)) and painted.
// BM_UiStallFirstPoll600: the real main window's first poll of the 600 (read on its worker
// thread, applied on the window's) while a 1 ms probe timer runs on the window's event loop:
// the time is the longest gap between two probe ticks (the longest the loop was kept from
// running, the probe's 1 ms included) from the show to the first orders painted.
// BM_UiStallDoneOffline: the same window holding the 600 while its poll waits for a database
// that does not answer; Done (keypad 1) is pressed: the longest gap of the window's event loop
// over the quarter second around the press. The press is journalled and shown at once; the
// write waits on the poll's thread.
// BM_AgeTick600: the view timer's age pass over a monitor holding the 600: every displayed
// header re-evaluated against the clock, the changed ones written and repainted. /0: a
// second later (most headers unchanged), /1: a minute later (every header changes).
//
// BM_PollNothingNewStation / BM_PollNothingNewExpo: the same poll on a station (till 11,
// report group 1, "Follow other screens" on) and on the expo (till 19): the stations declared
// in SysData and the marks of the 600 are read too (two more statements; the items' report
// groups are read once). The file declares four stations (tills 11 to 14, the kitchen
// printer, report groups 1 to 4) and holds the marks of stations 11 and 12 for every other
// order of the 600.
// BM_ExpoPoll600: the expo's station status for the 600 held orders alone
// (TStationDb::ReadMarks of every station, one statement). Counter: marks read.
// BM_StationDone: a station's Done from the key to the journal: the stations the order needs
// (from its lines held) and the press recorded in the bump journal (on the disk when it
// returns); the database's write runs later on the poll's thread.
//
// BM_FollowPoll600: the statement "Follow other screens" adds to each poll alone
// (TDbManager::GetChangedStatus) for the 600 held orders, whose flags the database holds
// as the monitor does, so no row comes back: the steady cost. Counter: statements (one).
//
// BM_ChangeCheckSqlite: one change check of "Show new orders at once" (TChangeCheck::Read,
// "PRAGMA data_version") on a connection of its own to the same file, while another
// connection commits a write every 20 ms. Counters: the writes committed and the changes
// the checks saw while the benchmark ran, and the statements each check sends (it must be
// one).
//
// The grid is the one a 1280x1024 screen gives the window with the default settings: 3
// columns, font size 12, a view of 1131x930 pixels. No sound device: the chime is left out.
#include "BenchOrdersFile.h"
#include "TestDatabase.h"

#include "kitchen/FMain.h"
#include "kitchen/clsBumpQueue.h"
#include "kitchen/clsHighlight.h"
#include "kitchen/clsOrderManager.h"
#include "kitchen/clsOrderPoll.h"
#include "kitchen/clsOrderRefresh.h"
#include "kitchen/modMonitorKeys.h"

#include "framework/clsGenericDB.h"
#include "orders/clsDbManager.h"
#include "orders/clsStationDb.h"
#include "orders/modGalley.h"
#include "printing/clsPricesCodeLinkPrinters.h"

#include "platform/DialogSeam.h"
#include "platform/SqlText.h"
#include "platform/StringGridView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

constexpr int kHistory = 50000;
constexpr int kOrders = 600;
constexpr int kTills = 6;
constexpr int kViewWidth = 1131;
constexpr int kViewHeight = 930;
constexpr int kColumns = 3;
constexpr int kFontSize = 12;

// Positions (from 1) among the 600 of the orders overrung after they were fetched; the
// third is on screen.
constexpr int kOverrung[] = {3, 100, 200, 300, 400, 500};

struct PollDatabase
{
    testsupport::TestDatabase db;
    QDateTime now = QDateTime::currentDateTime();
    int firstOrder = kHistory + 1; // invoice number of the oldest of the 600

    PollDatabase()
    {
        BenchOrdersFile out(db.File());
        out.AddKitchenProducts();

        // One shift per till per day over the last 60 days.
        const int shiftNum = out.AddShifts(kTills, 60, now);

        // History over the 50 days before the last four hours; then the 600 in the last two.
        const qint64 historySpan = 50LL * 24 * 3600;
        for (int n = 1; n <= kHistory + kOrders; ++n) {
            const bool live = n > kHistory;
            const QDateTime when = live
                ? now.addSecs(-7200 + qint64(n - kHistory - 1) * 7000 / kOrders)
                : now.addSecs(-4 * 3600 - historySpan + qint64(n) * historySpan / kHistory);
            const QByteArray date = BenchOrdersFile::Text(when);
            out.AddInvoice(n, n % 100 + 1, !live, shiftNum - (n % kTills), date,
                           !live && n % 97 == 0 ? 1 : 0); // some history overrung
            const int kitchenLines = 2 + n % 4; // 2..5
            const int lines = kitchenLines + (n % 3 == 0 ? 1 : 0);
            for (int l = 1; l <= lines; ++l)
                out.AddLine(n, l, l > kitchenLines ? 33 + n % 8 : (n * 7 + l * 3) % 32 + 1, date);
            if (n % 10 == 0) // some orders assigned to a cook
                out.AddMaker(n);
        }
        out.CommitAndAnalyze();
        // Four stations on the kitchen printer, one report group each; the first two have
        // done their part of every other live order.
        for (int till = 11; till <= 14; ++till)
            db.Exec(QStringLiteral("INSERT INTO SysData ([Class], Item, [Value]) VALUES "
                                   "('%1', 'GY STATION NAME', 'S%1'), "
                                   "('%1', 'GY STATION REPORTGROUP', '%2'), "
                                   "('%1', 'GY PRINTERFILTER', '1'), "
                                   "('%1', 'GY PRINTERFILTER IDS', '1')")
                        .arg(till)
                        .arg(till - 10));
        db.Exec(QStringLiteral(
                    "INSERT INTO KitchenStationDone (InvoiceNum, StationTill, LineItemID, DoneAt) "
                    "SELECT InvoiceNum, s.Till, 0, [Date] FROM Invoices, (SELECT 11 AS Till "
                    "UNION ALL SELECT 12) s WHERE InvoiceNum > %1 AND InvoiceNum % 2 = 0")
                    .arg(kHistory));
    }

    // Sets the Status of the overrung orders (0 = live again).
    void SetOverrung(int status)
    {
        QStringList numbers;
        for (int position : kOverrung)
            numbers << QString::number(firstOrder + position - 1);
        db.Exec(QStringLiteral("UPDATE Invoices SET Status = %1 WHERE InvoiceNum IN (%2)")
                    .arg(status)
                    .arg(numbers.join(QLatin1Char(','))));
    }
};

PollDatabase &Database()
{
    // Destroyed at exit, so the 45 MB file does not stay behind in the temporary folder.
    static PollDatabase db;
    return db;
}

// What the window's event loop does after a poll: the view takes the grid's changes (a
// posted call), then paints them (an update request posted by that call).
void RunEventLoopOnce()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The pieces of the main window that a poll touches, wired as the window wires them. The
// clock is pinned to the time the file was made, so every poll sends the same texts.
struct Monitor
{
    platform::SqlConnection &con = Database().db.Connection();
    TStringAlignGrid grid {kColumns, 10};
    std::unique_ptr<platform::StringGridView> view;
    TOrderManager orders;
    TDbManager db {&con};
    TGenericDB runner {&con};
    TTillColours colours {&runner};
    TPricesCodeLinkPrinters links;
    TOrderRefresh refresh {orders, db, links};
    TOrderPoller poller {db, colours};
    TMonitorSettings settings;

    Monitor()
    {
        settings.Galley.FontSize = kFontSize;
        settings.Galley.WaitingFont = clYellow;
        settings.Galley.WaitingBackground = clBlack;
        const QDateTime now = Database().now;
        db.SetClock([now] { return now; });

        const TGridGeometry g = ComputeGridGeometry(kViewWidth, kViewHeight, kColumns, kFontSize);
        grid.SetSize(kColumns, g.RowCount);
        view = std::make_unique<platform::StringGridView>(&grid);
        view->resize(kViewWidth, kViewHeight);
        view->SetDefaultRowHeight(g.RowHeight);
        view->SetDefaultColWidth(g.ColWidth);
        view->show();

        orders.SetStringGrid(&grid);
        orders.SetDisplaySize(true);
        orders.SetDisplayInvoiceNum(true);
        colours.PopulateTillColours();
        links.SetAdoConnection(&con);
        links.LoadAllWithCodes();
        poller.EnsureConnected = [this] {
            if (!con.Connected())
                throw std::runtime_error("The database connection is closed.");
        };
        orders.DisplayFrom(-1);
        RunEventLoopOnce();
    }

    // One poll as the window's worker reads it (orders, then the overrung check), applied.
    // Here on the calling thread, so the time is the poll's whole cost.
    void Poll() { refresh.Apply(poller.Poll(refresh.MakeRequest(false, settings)), settings); }
};

int OverrungHeld(const TOrderManager &orders)
{
    int overrung = 0;
    for (int i = 0; i < orders.Count(); ++i)
        overrung += orders.Items(i)->Overrung() ? 1 : 0;
    return overrung;
}

// The statements of a poll that finds nothing new, as the embedded database receives them
// (each recorded with its parameters while the monitor polled once), run through the sqlite3
// C API on a connection of its own.
class RawPoll
{
public:
    // monitor holds the 600 and has polled since: its statements are those of the next poll.
    RawPoll(Monitor &monitor, bool keepPrepared)
        : m_keepPrepared(keepPrepared)
    {
        monitor.con.OnStatement = [this](const QString &sql, const platform::SqlParams &params) {
            m_statements.push_back({platform::sqltext::RewriteForSqlite(sql).toUtf8(), params});
        };
        const int held = monitor.orders.Count();
        monitor.Poll();
        monitor.con.OnStatement = nullptr;
        if (monitor.orders.Count() != held)
            throw std::runtime_error("the recorded poll should find nothing new");
        BenchOrdersFile::Check(sqlite3_open_v2(QFile::encodeName(Database().db.File()).constData(),
                                               &m_raw, SQLITE_OPEN_READWRITE, nullptr),
                               m_raw);
        if (m_keepPrepared) {
            for (Statement &statement : m_statements)
                Prepare(statement);
        }
    }
    ~RawPoll()
    {
        for (Statement &statement : m_statements)
            sqlite3_finalize(statement.Stmt);
        sqlite3_close_v2(m_raw);
    }
    RawPoll(const RawPoll &) = delete;
    RawPoll &operator=(const RawPoll &) = delete;

    int Statements() const { return int(m_statements.size()); }

    // Steps every row of each; returns the number of rows.
    int Run()
    {
        int rows = 0;
        for (Statement &statement : m_statements) {
            if (!m_keepPrepared)
                Prepare(statement);
            rows += Step(statement.Stmt);
            if (!m_keepPrepared) {
                sqlite3_finalize(statement.Stmt);
                statement.Stmt = nullptr;
            }
        }
        return rows;
    }

private:
    struct Statement
    {
        QByteArray Sql;
        platform::SqlParams Params;
        sqlite3_stmt *Stmt = nullptr;
    };

    // Prepares the statement and binds its values by name (kept bound across resets).
    void Prepare(Statement &statement)
    {
        const QByteArray &sql = statement.Sql;
        BenchOrdersFile::Check(
            sqlite3_prepare_v2(m_raw, sql.constData(), int(sql.size()), &statement.Stmt, nullptr),
            m_raw);
        for (const platform::SqlParam &param : statement.Params) {
            const QByteArray name = ":" + param.name.toUtf8();
            const int index = sqlite3_bind_parameter_index(statement.Stmt, name.constData());
            if (index == 0)
                continue;
            const QVariant &value = param.value;
            if (value.isNull())
                sqlite3_bind_null(statement.Stmt, index);
            else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(statement.Stmt, index, value.toLongLong());
            else if (value.typeId() == QMetaType::Double)
                sqlite3_bind_double(statement.Stmt, index, value.toDouble());
            else {
                const QByteArray text = value.toString().toUtf8();
                sqlite3_bind_text(statement.Stmt, index, text.constData(), int(text.size()),
                                  SQLITE_TRANSIENT);
            }
        }
    }
    static int Step(sqlite3_stmt *stmt)
    {
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int(stmt, 0));
            ++rows;
        }
        sqlite3_reset(stmt);
        return rows;
    }

    bool m_keepPrepared;
    std::vector<Statement> m_statements;
    sqlite3 *m_raw = nullptr;
};

// What the monitor is: one screen, a station or the expo.
enum class TScreen { Single, Station, Expo };

// A monitor holding the 600, six of them overrung since they were fetched.
std::unique_ptr<Monitor> MonitorWithOrdersHeld(benchmark::State &state, bool follow = false,
                                               TScreen screen = TScreen::Single)
{
    PollDatabase &data = Database();
    data.SetOverrung(0);
    auto monitor = std::make_unique<Monitor>();
    monitor->settings.Galley.FollowOtherScreens = follow;
    if (screen == TScreen::Station) {
        monitor->settings.Galley.StationMode = true;
        monitor->settings.TillID = 11;
        monitor->settings.ReportGroupID = 1;
        monitor->settings.Filters.PrinterFilterEnabled = true;
        monitor->settings.Filters.PrinterFilterIDs = {1};
    } else if (screen == TScreen::Expo) {
        monitor->settings.Galley.ExpoMode = true;
        monitor->settings.TillID = 19;
    }
    monitor->Poll(); // the earlier poll that fetched the 600
    data.SetOverrung(1);
    monitor->Poll(); // ... and the one that saw them overrung
    if (monitor->orders.Count() != kOrders
        || OverrungHeld(monitor->orders) != int(std::size(kOverrung)))
        state.SkipWithError("the monitor should hold 600 orders, 6 of them overrung");
    RunEventLoopOnce();
    return monitor;
}

void PollNothingNew(benchmark::State &state, bool follow, int writtenBumps = 0,
                    bool everything = false, TScreen screen = TScreen::Single)
{
    std::unique_ptr<Monitor> monitor = MonitorWithOrdersHeld(state, follow, screen);
    if (everything) {
        // Highlight words, and lines wrapped at the columns' width as the window measures it.
        monitor->orders.SetHighlighter(THighlighter(
            QStringLiteral("ALLERGY;NUT;GLUTEN;DAIRY;SHELLFISH;NO ;EXTRA "), clFuchsia));
        const TGridGeometry g = ComputeGridGeometry(kViewWidth, kViewHeight, kColumns, kFontSize);
        monitor->orders.SetTextWidth(CellTextFits(g.ColWidth, monitor->view->font()));
        monitor->orders.DisplayFrom(-1);
        RunEventLoopOnce();
    }
    // The bump journal as the window holds it: its pending presses overlay every result.
    QTemporaryDir journalDir;
    TBumpQueue bumps(journalDir.filePath(QStringLiteral("journal.db")), QStringLiteral("bench"));
    if (writtenBumps > 0) {
        if (!bumps.Open()) {
            state.SkipWithError("the bump journal could not be opened");
            return;
        }
        TBumpWriteReport written;
        for (int i = 0; i < writtenBumps; ++i)
            written.Written.push_back(
                bumps.Press(monitor->orders.Items(i)->InvoiceNum(), false, Database().now).ID);
        bumps.Apply(written, Database().now);
        monitor->refresh.PendingStatus = [&bumps](int invoiceNum) {
            return bumps.PendingStatus(invoiceNum);
        };
    }
    // The machine is shared: beside each poll the raw statements run too (timed apart, in
    // turn before and after it), so the ratio compares the two under the same load.
    RawPoll raw(*monitor, false);
    const qint64 before = monitor->con.StatementCount();
    qint64 repaintNs = 0;
    qint64 rawNs = 0;
    qint64 pollNs = 0;
    QElapsedTimer clock;
    bool rawFirst = false;
    for (auto _ : state) {
        if (rawFirst) {
            state.PauseTiming();
            clock.start();
            raw.Run();
            rawNs += clock.nsecsElapsed();
            state.ResumeTiming();
        }
        clock.start();
        monitor->Poll();
        pollNs += clock.nsecsElapsed();
        // Between two polls the window's event loop repaints what the poll redrew; that is
        // the view's cost, not the poll's: timed apart.
        state.PauseTiming();
        clock.start();
        RunEventLoopOnce();
        repaintNs += clock.nsecsElapsed();
        if (!rawFirst) {
            clock.start();
            raw.Run();
            rawNs += clock.nsecsElapsed();
        }
        rawFirst = !rawFirst;
        state.ResumeTiming();
    }
    if (monitor->orders.Count() != kOrders)
        state.SkipWithError("a poll with nothing new changed the orders held");
    const double n = double(state.iterations());
    state.counters["statements"] = double(monitor->con.StatementCount() - before) / n;
    state.counters["raw_statements"] = raw.Statements();
    state.counters["repaint_us"] = double(repaintNs) / 1000.0 / n;
    state.counters["raw_us"] = double(rawNs) / 1000.0 / n;
    state.counters["vs_raw"] = rawNs > 0 ? double(pollNs) / double(rawNs) : 0.0;
    monitor.reset();
    Database().SetOverrung(0);
}

void BM_PollNothingNew(benchmark::State &state)
{
    PollNothingNew(state, false);
}
BENCHMARK(BM_PollNothingNew)->Unit(benchmark::kMicrosecond);

// The same with the bump journal holding 100 written presses (and none pending).
void BM_PollNothingNewJournal100(benchmark::State &state)
{
    PollNothingNew(state, false, 100);
}
BENCHMARK(BM_PollNothingNewJournal100)->Unit(benchmark::kMicrosecond);

void BM_PollNothingNewFollow(benchmark::State &state)
{
    PollNothingNew(state, true);
}
BENCHMARK(BM_PollNothingNewFollow)->Unit(benchmark::kMicrosecond);

// Every option on: following other screens, highlight words and wrapping (the line checks
// run at every poll here, as on a server).
void BM_PollNothingNewAll(benchmark::State &state)
{
    PollNothingNew(state, true, 0, true);
}
BENCHMARK(BM_PollNothingNewAll)->Unit(benchmark::kMicrosecond);

void BM_PollNothingNewStation(benchmark::State &state)
{
    PollNothingNew(state, true, 0, false, TScreen::Station);
}
BENCHMARK(BM_PollNothingNewStation)->Unit(benchmark::kMicrosecond);

void BM_PollNothingNewExpo(benchmark::State &state)
{
    PollNothingNew(state, true, 0, false, TScreen::Expo);
}
BENCHMARK(BM_PollNothingNewExpo)->Unit(benchmark::kMicrosecond);

void BM_ExpoPoll600(benchmark::State &state)
{
    std::unique_ptr<Monitor> monitor = MonitorWithOrdersHeld(state, false, TScreen::Expo);
    TStationDb stations(&monitor->con);
    const int first = Database().firstOrder;
    const int last = first + kOrders - 1;
    const qint64 before = monitor->con.StatementCount();
    size_t marks = 0;
    for (auto _ : state)
        marks = stations.ReadMarks(first, last, 0).size();
    if (marks != size_t(kOrders)) // two stations, every other order
        state.SkipWithError("the expo should read 600 marks");
    state.counters["marks"] = double(marks);
    state.counters["statements"]
        = double(monitor->con.StatementCount() - before) / double(state.iterations());
}
BENCHMARK(BM_ExpoPoll600)->Unit(benchmark::kMillisecond);

void BM_StationDone(benchmark::State &state)
{
    std::unique_ptr<Monitor> monitor = MonitorWithOrdersHeld(state, true, TScreen::Station);
    QTemporaryDir journalDir;
    TBumpQueue bumps(journalDir.filePath(QStringLiteral("journal.db")), QStringLiteral("bench"));
    if (!bumps.Open()) {
        state.SkipWithError("the bump journal could not be opened");
        return;
    }
    int i = 0;
    size_t needed = 0;
    for (auto _ : state) {
        TBump press;
        press.InvoiceNum = monitor->orders.Items(i++ % kOrders)->InvoiceNum();
        press.Station = monitor->settings.TillID;
        press.Needed = monitor->refresh.Needed(press.InvoiceNum);
        needed += press.Needed.size();
        if (bumps.Press(std::move(press), Database().now).ID <= 0) {
            state.SkipWithError("the press was not journalled");
            break;
        }
    }
    state.counters["stations_needed"] = double(needed) / double(state.iterations());
    state.SetLabel(journalDir.path().toStdString());
}
BENCHMARK(BM_StationDone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FollowPoll600(benchmark::State &state)
{
    std::unique_ptr<Monitor> monitor = MonitorWithOrdersHeld(state, true);
    std::vector<TDbManager::THeldStatus> held;
    for (int i = 0; i < monitor->orders.Count(); ++i) {
        const TDisplayInvoice *order = monitor->orders.Items(i);
        held.push_back({order->InvoiceNum(), order->Prepared()});
    }
    std::vector<TDbManager::THeldStatus> changed;
    const qint64 before = monitor->con.StatementCount();
    for (auto _ : state) {
        if (!monitor->db.GetChangedStatus(held, changed) || !changed.empty()) {
            state.SkipWithError("the follow statement failed or saw a change");
            break;
        }
    }
    state.counters["held"] = double(held.size());
    state.counters["statements"] = double(monitor->con.StatementCount() - before)
        / double(std::max<qint64>(1, state.iterations()));
    monitor.reset();
    Database().SetOverrung(0);
}
BENCHMARK(BM_FollowPoll600)->Unit(benchmark::kMicrosecond);

void BM_LineChanges600(benchmark::State &state)
{
    std::unique_ptr<Monitor> monitor = MonitorWithOrdersHeld(state);
    qint64 statements = 0;
    int checked = 0;
    int changed = 0;
    for (auto _ : state) {
        const TPollRequest request = monitor->refresh.MakeRequest(false, monitor->settings);
        const qint64 before = monitor->con.StatementCount();
        // What a poll adds for the lines: those written since the last poll, and the sums of
        // the waiting orders' lines compared with what is held.
        if (monitor->db.GetNewLines(request.Held.front(), {}, 0) != 0) {
            state.SkipWithError("no line was added");
            break;
        }
        std::vector<int> numbers;
        for (const TDbManager::TLineSums &sums : request.Sums)
            numbers.push_back(sums.InvoiceNum);
        std::vector<TDbManager::TLineSums> sums;
        if (!monitor->db.GetLineSums(numbers, 0, sums)) {
            state.SkipWithError("the sums failed");
            break;
        }
        changed = 0;
        auto row = sums.begin();
        for (const TDbManager::TLineSums &want : request.Sums) {
            while (row != sums.end() && row->InvoiceNum < want.InvoiceNum)
                ++row;
            changed += row != sums.end() && row->SameAs(want) ? 0 : 1;
        }
        statements += monitor->con.StatementCount() - before;
        checked = int(request.Sums.size());
    }
    if (changed != 0)
        state.SkipWithError("no order changed, yet the sums differ");
    state.counters["orders"] = checked;
    state.counters["statements"]
        = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
    monitor.reset();
    Database().SetOverrung(0);
}
BENCHMARK(BM_LineChanges600)->Unit(benchmark::kMicrosecond);

void BM_PollNothingNewRawSqlite(benchmark::State &state)
{
    std::unique_ptr<Monitor> monitor = MonitorWithOrdersHeld(state);
    RawPoll raw(*monitor, state.range(0) != 0);
    qint64 rows = 0;
    for (auto _ : state)
        rows += raw.Run();
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    monitor.reset();
    Database().SetOverrung(0);
}
BENCHMARK(BM_PollNothingNewRawSqlite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FirstPoll600(benchmark::State &state)
{
    Database().SetOverrung(0);
    std::unique_ptr<Monitor> monitor;
    qint64 statements = 0;
    int held = 0;
    int displayed = 0;
    qint64 readNs = 0; // the statements and their rows (the worker's part)
    qint64 applyNs = 0; // the orders built and placed (the window's part, before the layout)
    for (auto _ : state) {
        state.PauseTiming();
        monitor.reset();
        monitor = std::make_unique<Monitor>();
        const qint64 before = monitor->con.StatementCount();
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        const TPollResult result
            = monitor->poller.Poll(monitor->refresh.MakeRequest(false, monitor->settings));
        readNs += clock.nsecsElapsed();
        clock.start();
        monitor->refresh.Apply(result, monitor->settings);
        applyNs += clock.nsecsElapsed();
        monitor->orders.DisplayFrom(-1);
        // On screen: the view takes the grid's cells and paints them.
        monitor->view->SyncNow();
        monitor->view->viewport()->repaint();

        state.PauseTiming();
        statements += monitor->con.StatementCount() - before;
        held = monitor->orders.Count();
        displayed = monitor->orders.Displayed().Count();
        state.ResumeTiming();
    }
    monitor.reset();
    if (held != kOrders)
        state.SkipWithError("the first poll should fetch all 600 orders");
    state.counters["orders"] = held;
    state.counters["displayed"] = displayed;
    state.counters["read_ms"]
        = double(readNs) / 1e6 / double(std::max<qint64>(1, state.iterations()));
    state.counters["apply_ms"]
        = double(applyNs) / 1e6 / double(std::max<qint64>(1, state.iterations()));
    state.counters["statements"]
        = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstPoll600)->Unit(benchmark::kMillisecond);

// A 1 ms timer on the calling thread's event loop: the longest gap between two of its ticks is
// the longest the loop was kept from running.
class GapProbe
{
public:
    GapProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_worstNs = std::max(m_worstNs, m_gap.nsecsElapsed());
            m_gap.start();
        });
    }
    void Start()
    {
        m_gap.start();
        m_timer.start();
    }
    void Stop() { m_timer.stop(); }
    qint64 WorstGapNs() const { return m_worstNs; }

private:
    QTimer m_timer;
    QElapsedTimer m_gap;
    qint64 m_worstNs = 0;
};

// The real main window on con with the given settings.
std::unique_ptr<TfrmMain> BenchWindow(platform::SqlConnection &con,
                                      const TMonitorSettings &settings)
{
    auto window = std::make_unique<TfrmMain>(&con);
    window->SetSettings(settings);
    return window;
}

void BM_UiStallFirstPoll600(benchmark::State &state)
{
    Database().SetOverrung(0);
    platform::ScriptedResponder dialogs {platform::DialogAnswer(platform::mrOk)};
    TMonitorSettings settings;
    settings.Galley.NoOrdersCols = kColumns;
    settings.Galley.FontSize = kFontSize;
    settings.Galley.DisplayInvoiceNo = true;
    double pollMs = 0;
    int held = 0;
    for (auto _ : state) {
        platform::SqlConnection con;
        con.Open(Database().db.ConnectionString());
        auto window = BenchWindow(con, settings);
        window->resize(1280, 1024);

        GapProbe probe;
        QElapsedTimer total;
        total.start();
        probe.Start();
        window->show(); // the first poll is posted once the window is shown
        while (window->PollsApplied() == 0 && total.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        pollMs += double(total.nsecsElapsed()) / 1e6;
        // The orders painted: a few more turns of the loop.
        const qint64 applied = total.elapsed();
        while (total.elapsed() < applied + 20)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        probe.Stop();
        held = window->OrderManager().Count();
        state.SetIterationTime(double(probe.WorstGapNs()) / 1e9);
        window.reset();
    }
    if (held != kOrders)
        state.SkipWithError("the first poll should fetch all 600 orders");
    state.counters["orders"] = held;
    state.counters["poll_ms"] = benchmark::Counter(pollMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UiStallFirstPoll600)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UiStallDoneOffline(benchmark::State &state)
{
    Database().SetOverrung(0);
    platform::ScriptedResponder dialogs {platform::DialogAnswer(platform::mrOk)};
    TMonitorSettings settings;
    settings.Galley.NoOrdersCols = kColumns;
    settings.Galley.FontSize = kFontSize;
    settings.Galley.DisplayInvoiceNo = true;
    std::atomic<bool> offline {false};
    int done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::SqlConnection con;
        con.Open(Database().db.ConnectionString());
        auto window = BenchWindow(con, settings);
        const QString connectionString = con.ConnectionString();
        // A database that does not answer: opening the poll's connection waits (as a login to
        // a server that is gone waits for its time-out).
        window->OpenPollConnection = [&offline, connectionString](platform::SqlConnection &c) {
            while (offline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            c.Open(connectionString);
        };
        window->resize(1280, 1024);
        window->show();
        QCoreApplication::processEvents();
        window->WaitForPoll(30000);
        window->ReopenPollConnection();
        offline = true;
        window->timerDisplayOrdersTimer(); // the poll now waits for the database
        const TDisplayInvoice *selected = window->OrderManager().Displayed().Current();
        const int invoiceNum = selected ? selected->InvoiceNum() : 0;
        state.ResumeTiming();

        GapProbe probe;
        QElapsedTimer total;
        total.start();
        probe.Start();
        QTimer::singleShot(20, window.get(), [&window] {
            window->HandleKey(Qt::Key_1, Qt::KeypadModifier, true); // Done (1)
        });
        while (total.elapsed() < 250)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        probe.Stop();
        state.SetIterationTime(double(probe.WorstGapNs()) / 1e9);

        state.PauseTiming();
        const TDisplayInvoice *after = window->OrderManager().Displayed().Current();
        if (invoiceNum != 0 && (!after || after->InvoiceNum() != invoiceNum))
            ++done;
        offline = false;
        window->WaitForPoll(30000);
        window->WaitForBumps(30000);
        window.reset();
        Database().db.Exec(QStringLiteral("UPDATE Invoices SET Prepared = 0 WHERE InvoiceNum = %1")
                               .arg(invoiceNum));
        state.ResumeTiming();
    }
    if (done != int(state.iterations()))
        state.SkipWithError("Done must take the order off the board while the database is away");
}
BENCHMARK(BM_UiStallDoneOffline)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_AgeTick600(benchmark::State &state)
{
    std::unique_ptr<Monitor> monitor = MonitorWithOrdersHeld(state);
    monitor->orders.DisplayFrom(-1);
    RunEventLoopOnce();
    const qint64 step = state.range(0) == 0 ? 1 : 60; // seconds between two ticks
    QDateTime now = Database().now;
    monitor->orders.SetClock([&now] { return now; });
    monitor->orders.RefreshAges();
    RunEventLoopOnce();
    const qint64 statements = monitor->con.StatementCount();
    qint64 changed = 0;
    for (auto _ : state) {
        now = now.addSecs(step);
        const int cells = monitor->orders.RefreshAges();
        changed += cells;
        // What the window's loop does next when a cell changed: the view takes the changed
        // cells and repaints them.
        if (cells > 0)
            RunEventLoopOnce();
    }
    if (monitor->con.StatementCount() != statements)
        state.SkipWithError("the ages must cost no statement");
    state.counters["headers_changed"]
        = benchmark::Counter(double(changed), benchmark::Counter::kAvgIterations);
    state.counters["displayed"] = monitor->orders.Displayed().Count();
    monitor.reset();
    Database().SetOverrung(0);
}
BENCHMARK(BM_AgeTick600)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ChangeCheckSqlite(benchmark::State &state)
{
    PollDatabase &data = Database();
    platform::SqlConnection con;
    con.Open(data.db.ConnectionString());
    TChangeCheck check(&con);
    std::atomic<bool> stop {false};
    std::atomic<qint64> writes {0};
    std::thread writer([&] {
        platform::SqlConnection till;
        till.Open(data.db.ConnectionString());
        while (!stop) {
            // A column no poll reads, of an order of the history, set back at the end: the
            // other benchmarks see the same orders. (A write of the same value commits
            // nothing.)
            till.Execute(QStringLiteral(
                "UPDATE Invoices SET CLOSEDTABLE = 1 - CLOSEDTABLE WHERE InvoiceNum = 1"));
            ++writes;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    TChangeMark last = check.Read();
    qint64 changes = 0;
    const qint64 statements = con.StatementCount();
    for (auto _ : state) {
        const TChangeMark mark = check.Read();
        if (!(mark == last)) {
            ++changes;
            last = mark;
        }
    }
    stop = true;
    writer.join();
    data.db.Exec("UPDATE Invoices SET CLOSEDTABLE = 0 WHERE InvoiceNum = 1");
    const double perCheck = double(con.StatementCount() - statements) / double(state.iterations());
    if (perCheck != 1.0)
        state.SkipWithError("a change check must send exactly one statement");
    state.counters["changes_seen"] = double(changes);
    state.counters["writes"] = double(writes);
    state.counters["statements"] = perCheck;
}
BENCHMARK(BM_ChangeCheckSqlite)->Unit(benchmark::kMicrosecond);

} // namespace
