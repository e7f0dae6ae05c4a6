#pragma once

// The kitchen monitor's working window: the order grid, the view title with the clock or
// the count-down, the column of ten keypad buttons, the status bar, the menu, the red band
// of database problems and the all-day panel. It turns keys, buttons and clicks into
// operations on the orders; the orders themselves arrive and leave through the feed
// (TOrderFeed: the poll's worker, the schedule, the bump journal), and a cook's Done is
// recorded in the journal and shown at once, never waiting on the database.
//
// Every operation holds the feed for its length: poll results that arrive while it asks a
// question are applied when it ends, and an operation that asked finds its order again by
// its number. Errors inside handlers are shown once and the window goes on. Main thread
// only.

#include "kitchen/clsBoardStatus.h"
#include "kitchen/clsOrderFeed.h"
#include "kitchen/clsOrderManager.h"
#include "kitchen/modMonitorKeys.h"

#include <QDateTime>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;
class QTimer;
class TDbManager;
class TGenericDB;
class TTillColours;
class TPricesCodeLinkPrinters;
class TBaseSound;
class TZxControlsPanel;
class TfrmSettings;
class TfrmAllDay;
namespace platform {
class SqlConnection;
class StringGridView;
} // namespace platform

// The red band of database problems, as the board and the screen waiting for the database
// show it; hidden until it has something to say.
QLabel *NewProblemBand(QWidget *parent);

class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // con is not owned and must outlive the window. Runs FormCreate.
    explicit TfrmMain(platform::SqlConnection *con, QWidget *parent = nullptr);
    ~TfrmMain() override; // runs FormDestroy

    // --- what the start-up wires in before the window is shown ---
    // Shows the monitor settings window modally; true on OK. settings becomes what the
    // monitor runs by after it (Cancel leaves the window's edits in use, unsaved);
    // connectionChanged tells whether the database connection string was changed there.
    std::function<bool(TMonitorSettings &settings, bool &connectionChanged)> ShowGalleySettings;
    // Reopens the database connection when it is closed; throws when that fails.
    std::function<void()> Reconnect;
    // This till's label printer ("PLABEL DEV"); empty or NUL when none.
    std::function<QString()> LabelPrinter;
    // Prints the order's item labels; throws on failure.
    std::function<void(int invoiceNum, int orderNum, const QString &waiter)> PrintInvoiceLabels;
    // Opens (or reopens) the poll's own connection; runs on the poll's worker thread and
    // throws when that fails. Unset: opened with the window's connection string.
    std::function<void(platform::SqlConnection &)> OpenPollConnection;
    // The suite's settings window ("&Vela Settings"); not owned, must outlive the window.
    // Unset: the menu item says the settings cannot be opened here.
    TfrmSettings *SettingsWindow = nullptr;
    // With InstantOrders: reads the change mark on the poll's connection (its thread); throws
    // when it cannot. Unset: TChangeCheck. Set before the first poll.
    TPollWorker::MarkReader ReadChangeMark;
    // With InstantOrders: milliseconds between two change checks; 0 = the connection's own
    // (TChangeCheck::IntervalMs).
    int ChangeCheckMs = 0;
    // The bump journal's file; empty: TBumpJournal::DefaultPath(). Set before the window is
    // shown.
    QString JournalPath;

    TOrderManager &OrderManager() { return *m_orderManager; }
    TDbManager &DbManager() { return *m_dbManager; }
    TOrderRefresh &Refresh() { return m_feed->Refresh(); }
    TOrderFeed &Feed() { return *m_feed; }
    TBoardStatus &BoardStatus() { return m_boardStatus; }
    platform::StringGridView *gridOrders() const { return m_gridView; }
    QTimer *timerDisplayOrders() const { return m_feed->Timer(); }
    QTimer *timerSwitchView() const { return m_timerSwitchView; }
    QTimer *tmrFlashMessage() const { return m_tmrFlashMessage; }
    QString StatusText() const; // panelStatus' caption
    QString SwitchViewText() const; // the clock or the count-down
    QString StatusPanelText(int panel) const;
    // "Updated 21:04:05" after each poll that succeeded, with InstantOrders; else empty.
    QString UpdatedText() const;
    int ViewCountdown() const { return m_viewCountdown; }
    int ReportGroupID() const { return m_settings.ReportGroupID; }
    QList<QPushButton *> Buttons() const { return m_buttons; }
    QAction *mnuPrintLabelsAgain() const { return m_mnuPrintLabelsAgain; }
    // The red band of database problems; empty and hidden when there is none.
    QString BannerText() const;
    bool BannerShown() const;

    // A poll has been posted and its result not applied yet.
    bool PollPending() const { return m_feed->PollPending(); }
    // Results applied since the window was created.
    int PollsApplied() const { return m_feed->PollsApplied(); }
    // Handles events until no poll is pending (tests, benchmarks); false on timeout.
    bool WaitForPoll(int timeoutMs = 10000) { return m_feed->WaitForPoll(timeoutMs); }
    // Handles events until every bump is written or set aside; false on timeout.
    bool WaitForBumps(int timeoutMs = 10000) { return m_feed->WaitForBumps(timeoutMs); }
    // The next poll closes the poll's connection and opens it again.
    void ReopenPollConnection() { m_feed->ReopenConnection(); }
    // "Now" of the ages, the order window and the poll (tests pin it). Unset: the clock.
    void SetClock(std::function<QDateTime()> clock);

    // The settings the monitor runs by. Before the window is shown they are only kept;
    // afterwards a value that differs is applied at once and the board drawn again.
    void SetSettings(const TMonitorSettings &settings);
    const TMonitorSettings &Settings() const { return m_settings; }

    // The window's operations, as buttons, keys and menu commands run them.
    void FormShow();
    // Applies the settings held: grid size, poll, options, the refresh's filters.
    void ApplySettings();
    void ToggleView();
    void MarkSelectedDone();
    // Several screens and recall (FMainStations.cpp). Undo: this screen's last bump is taken
    // back and the order returns to the waiting board, "RECALLED". FindOrder: asks an order
    // number and shows that order of today (from the database when the board no longer
    // has it). LineAction: a station's keys on an expanded waiting order (line cursor, line
    // bump); false when the key is not for a line.
    void UndoLastBump();
    void FindOrder();
    bool LineAction(TKeyAction action);
    // The expo refuses an order a station has not done yet (with ExpoOnlyWhenReady): says
    // which and returns true.
    bool RefusedByExpo(int invoiceNum);
    // The order with that number, held; null when it has left the board.
    TDisplayInvoice *HeldOrder(int invoiceNum) const;
    // Prepared view: prints the selected order's labels again.
    void PrintLabelsAgain();
    void AssignSelected();
    void OrderSelected(TDisplayInvoice *order);
    void ToggleMenu();
    void FullRefresh();
    void timerDisplayOrdersTimer();
    void timerSwitchViewTimer();
    void tmrFlashMessageTimer();
    void mnuSettingsClick();
    void VelaSettings1Click();
    // Reads the tills' "GY" colours again (after the suite's settings were saved).
    void ReloadTillColours();
    void mnuAboutClick();
    // "&View | &Speed of Service": today's figures of this monitor's orders.
    void mnuSpeedOfServiceClick();
    // F2 and "&View | &All Day": shows or hides the all-day counts beside the grid.
    void ToggleAllDay();
    bool AllDayShown() const;
    // The panel's lines as shown ("12  LARGE PIZZA"), largest first.
    QStringList AllDayLines() const;
    // Counts the waiting orders held again; nothing while the panel is hidden.
    void UpdateAllDay();
    void gridOrdersClick(int col, int row);
    // Runs the key through both handlers as the window does; true when it was consumed.
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers, bool gridFocused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    void BuildWindow();
    void BuildMenu();
    void RunAction(TKeyAction action);
    // Runs an operation that may open a window over the board: polls pause and nothing that
    // arrives meanwhile is applied until it closes.
    void OverTheBoard(const std::function<void()> &operation);
    void PollApplied(const TPollReport &report);
    void BumpRefused(const TBumpWriteReport::TRefusal &refusal);
    void ShowStatus();
    void ShowBanner();
    void RelayoutForBanner();
    // Prints, reporting a failure (the order's status is not touched).
    void PrintLabels(int invoiceNum, int orderNum);
    // The label printer when labels can be printed; else empty, with the reason in the
    // status bar when one is set up but not installed.
    QString UsableLabelPrinter(bool &configured);
    void pnlButtonsResize();

    platform::SqlConnection *m_con;
    std::unique_ptr<TStringAlignGrid> m_grid;
    std::unique_ptr<TOrderManager> m_orderManager;
    std::unique_ptr<TDbManager> m_dbManager;
    std::unique_ptr<TGenericDB> m_genericDB; // the till colours' statement runner
    std::unique_ptr<TTillColours> m_tillColours;
    std::unique_ptr<TBaseSound> m_newInvoiceSound;
    std::unique_ptr<TPricesCodeLinkPrinters> m_printerLinks;
    std::unique_ptr<TOrderFeed> m_feed;
    TBoardStatus m_boardStatus;

    QWidget *m_panelTop = nullptr;
    QLabel *m_banner = nullptr;
    QLabel *m_panelStatus = nullptr;
    QLabel *m_panelSwitchView = nullptr;
    platform::StringGridView *m_gridView = nullptr;
    TZxControlsPanel *m_pnlButtons = nullptr;
    QList<QPushButton *> m_buttons;
    QLabel *m_statusPanels[2] = {nullptr, nullptr};
    QLabel *m_panelUpdated = nullptr;
    QMenuBar *m_mainMenu = nullptr;
    QTimer *m_tmrFlashMessage = nullptr;
    QTimer *m_timerSwitchView = nullptr;
    QAction *m_mnuPrintLabelsAgain = nullptr;
    TfrmAllDay *m_panelAllDay = nullptr;

    int m_viewCountdown = 0;
    bool m_flashOn = false;
    bool m_shown = false;
    TMonitorSettings m_settings;
    int m_layoutWidth = -1; // the grid's width in pixels at the last layout of its columns
    bool m_relayoutPending = false;
    bool m_pollFailureShown = false; // a poll failure's box is open
    QString m_selectedText; // "Selected Invoice #: 102" while that order is selected
    QString m_note; // the label printer's last note, until the selection moves
};
