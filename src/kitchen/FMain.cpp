#include "FMain.h"

#include "kitchen/FSpeedOfService.h"
#include "kitchen/clsAllDay.h"
#include "kitchen/clsSound.h"

#include "identify/clsApp.h"

#include "orders/clsDbManager.h"
#include "orders/modGalley.h"

#include "printing/clsPricesCodeLinkPrinters.h"

#include "settings/FMainSettings.h"

#include "controls/ZxControlsPanel.h"

#include "framework/clsEZXException.h"
#include "framework/clsGenericDB.h"
#include "framework/modMsgDlgs.h"

#include "platform/DbError.h"
#include "platform/DialogSeam.h"
#include "platform/Printer.h"
#include "platform/SqlConnection.h"
#include "platform/StringGridView.h"
#include "platform/SystemInfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QSysInfo>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include <cmath>

namespace {

// Stops a timer for the length of a handler and starts it again on every way out.
class TimerPause
{
public:
    explicit TimerPause(QTimer *timer)
        : m_timer(timer)
    {
        m_timer->stop();
    }
    ~TimerPause() { m_timer->start(); }
    TimerPause(const TimerPause &) = delete;
    TimerPause &operator=(const TimerPause &) = delete;

private:
    QTimer *m_timer;
};

struct ButtonDef
{
    const char *Name;
    const char *Caption;
    TKeyAction Action;
};

const ButtonDef ButtonDefs[] = {
    {"btnDone", "Done (1)", TKeyAction::MarkDone},
    {"btnView", "View (3)", TKeyAction::ToggleView},
    {"btnPageDown", "Pg Down (0)", TKeyAction::PageDown},
    {"btnLeft", "< (4)", TKeyAction::MoveLeft},
    {"btnRight", "> (6)", TKeyAction::MoveRight},
    {"btnExpand", "Expand (5)", TKeyAction::ToggleExpand},
    {"btnPrevious", "Previous (8)", TKeyAction::SelectPrevious},
    {"btnNext", "Next (2)", TKeyAction::SelectNext},
    {"btnAssign", "Assign (7)", TKeyAction::Assign},
    {"btnExit", "Exit (-)", TKeyAction::Close},
};

const QString NotAvailableText = QStringLiteral(
    "The Vela settings cannot be opened from the kitchen monitor in this version. Open them "
    "from a till or the back office.");
const QString NoIdentificationText = QStringLiteral(
    "Employees cannot be identified on this kitchen monitor, so the Vela settings cannot be "
    "opened here.");

} // namespace

TKeyAction FormKeyAction(int key, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::KeypadModifier))
        return TKeyAction::None;
    switch (key) {
    case Qt::Key_0:
        return TKeyAction::PageDown;
    case Qt::Key_1:
        return TKeyAction::MarkDone;
    case Qt::Key_2:
        return TKeyAction::SelectNext;
    case Qt::Key_3:
        return TKeyAction::ToggleView;
    case Qt::Key_4:
        return TKeyAction::MoveLeft;
    case Qt::Key_5:
        return TKeyAction::ToggleExpand;
    case Qt::Key_6:
        return TKeyAction::MoveRight;
    case Qt::Key_7:
        return TKeyAction::Assign;
    case Qt::Key_8:
        return TKeyAction::SelectPrevious;
    case Qt::Key_Minus:
        return TKeyAction::Close;
    default:
        return TKeyAction::None;
    }
}

TKeyAction GridKeyAction(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_0:
        return keypad ? TKeyAction::ToggleMenu : TKeyAction::None;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TKeyAction::ToggleExpand;
    case Qt::Key_Escape:
        return TKeyAction::Close;
    case Qt::Key_PageDown:
        return TKeyAction::PageDown;
    case Qt::Key_Left:
        return TKeyAction::MoveLeft;
    case Qt::Key_Up:
        return TKeyAction::SelectPrevious;
    case Qt::Key_8:
        return keypad ? TKeyAction::None : TKeyAction::SelectPrevious;
    case Qt::Key_Right:
        return TKeyAction::MoveRight;
    case Qt::Key_Down:
        return TKeyAction::SelectNext;
    case Qt::Key_2:
        return keypad ? TKeyAction::None : TKeyAction::SelectNext;
    case Qt::Key_Insert:
        return TKeyAction::ToggleMenu;
    case Qt::Key_Delete:
    case Qt::Key_Period:
        return TKeyAction::MarkDone; // keypad decimal point and full stop
    case Qt::Key_Comma:
        return keypad ? TKeyAction::MarkDone : TKeyAction::None; // decimal comma keypads
    case Qt::Key_Asterisk:
        return keypad ? TKeyAction::ToggleView : TKeyAction::None;
    case Qt::Key_F5:
        return TKeyAction::FullRefresh;
    default:
        return TKeyAction::None;
    }
}

TGridGeometry ComputeGridGeometry(int width, int height, int columns, int fontSize)
{
    TGridGeometry g;
    columns = qMax(1, columns);
    g.RowHeight = qMax(1, fontSize + 20);
    // nearbyint rounds halves to even under the default rounding mode.
    g.ColWidth = int(std::nearbyint(double(width) / columns)) - 3;
    g.RowCount = qMax(1, height / g.RowHeight - 1);
    return g;
}

TfrmMain::TfrmMain(platform::SqlConnection *con, QWidget *parent)
    : QMainWindow(parent)
    , m_con(con)
{
    BuildWindow();
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    qApp->removeEventFilter(this);
    FormDestroy();
    // The view listens to the grid, which is a member and dies before the child widgets.
    delete m_gridView;
    m_gridView = nullptr;
}

void TfrmMain::BuildWindow()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vela Kitchen Monitor"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);

    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_banner = new QLabel(central);
    m_banner->setObjectName(QStringLiteral("panelProblem"));
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setWordWrap(true);
    QFont bannerFont = m_banner->font();
    bannerFont.setBold(true);
    bannerFont.setPixelSize(20);
    m_banner->setFont(bannerFont);
    m_banner->setStyleSheet(
        QStringLiteral("background-color: #c00000; color: white; padding: 6px;"));
    m_banner->hide();
    outer->addWidget(m_banner);

    m_panelTop = new QWidget(central);
    m_panelTop->setObjectName(QStringLiteral("panelTop"));
    m_panelTop->setFixedHeight(41);
    auto *top = new QHBoxLayout(m_panelTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    m_panelStatus = new QLabel(QStringLiteral("Waiting Orders"), m_panelTop);
    m_panelStatus->setObjectName(QStringLiteral("panelStatus"));
    m_panelStatus->setAlignment(Qt::AlignCenter);
    m_panelStatus->setAutoFillBackground(true);
    QFont statusFont = m_panelStatus->font();
    statusFont.setBold(true);
    statusFont.setPixelSize(32);
    m_panelStatus->setFont(statusFont);
    m_panelStatus->setStyleSheet(QStringLiteral("background-color: black; color: white;"));
    m_panelSwitchView = new QLabel(m_panelTop);
    m_panelSwitchView->setObjectName(QStringLiteral("panelSwitchView"));
    m_panelSwitchView->setFixedWidth(58);
    m_panelSwitchView->setAlignment(Qt::AlignCenter);
    m_panelSwitchView->setFont(statusFont);
    m_panelSwitchView->setStyleSheet(QStringLiteral("background-color: black; color: red;"));
    top->addWidget(m_panelStatus, 1);
    top->addWidget(m_panelSwitchView);
    outer->addWidget(m_panelTop);

    auto *middle = new QHBoxLayout();
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    m_grid = std::make_unique<TStringAlignGrid>(3, 10);
    m_gridView = new platform::StringGridView(m_grid.get(), central);
    m_gridView->setObjectName(QStringLiteral("gridOrders"));
    connect(m_gridView, &platform::StringGridView::CellClicked, this,
            [this](int col, int row) { Guarded(this, [&] { gridOrdersClick(col, row); }); });
    middle->addWidget(m_gridView, 1);

    // The all-day counts, hidden until F2: white on black like the board, in its font size.
    m_panelAllDay = new QListWidget(central);
    m_panelAllDay->setObjectName(QStringLiteral("panelAllDay"));
    m_panelAllDay->setFocusPolicy(Qt::NoFocus);
    m_panelAllDay->setSelectionMode(QAbstractItemView::NoSelection);
    m_panelAllDay->setFixedWidth(340);
    m_panelAllDay->setStyleSheet(QStringLiteral(
        "QListWidget { background-color: black; color: white; border-left: 2px solid gray; }"));
    m_panelAllDay->hide();
    middle->addWidget(m_panelAllDay);

    m_pnlButtons = new TZxControlsPanel(central);
    m_pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    m_pnlButtons->setFixedWidth(149);
    m_pnlButtons->SetLayout(loVertical);
    m_pnlButtons->SetHorizSpacing(5);
    m_pnlButtons->SetVertSpacing(5);
    m_pnlButtons->SetHorizAlignment(taCenter);
    m_pnlButtons->SetVertAlignment(vaMiddle);
    QFont buttonFont(QStringLiteral("Arial"));
    buttonFont.setBold(true);
    buttonFont.setPixelSize(24);
    for (const ButtonDef &def : ButtonDefs) {
        auto *button = new QPushButton(QString::fromLatin1(def.Caption), m_pnlButtons);
        button->setObjectName(QString::fromLatin1(def.Name));
        button->setFont(buttonFont);
        const TKeyAction action = def.Action;
        connect(button, &QPushButton::clicked, this,
                [this, action] { Guarded(this, [&] { RunAction(action); }); });
        m_buttons.append(button);
    }
    middle->addWidget(m_pnlButtons);
    outer->addLayout(middle, 1);
    setCentralWidget(central);

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("status"));
    bar->setFixedHeight(28);
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        m_statusPanels[i] = new QLabel(bar);
        // Panel 1 blinks "Orders Waiting", which needs about 110 pixels in the status bar's
        // font: 50 would cut it to "Orde".
        m_statusPanels[i]->setFixedWidth(i == 0 ? 500 : 150);
        bar->addWidget(m_statusPanels[i]);
    }
    // The time of the last poll that succeeded, beside the two panels: panel 0 keeps the
    // selected order and the label printer's notes.
    m_panelUpdated = new QLabel(bar);
    m_panelUpdated->setObjectName(QStringLiteral("panelUpdated"));
    m_panelUpdated->setFixedWidth(150);
    m_panelUpdated->hide();
    bar->addWidget(m_panelUpdated);
    setStatusBar(bar);

    m_mainMenu = menuBar();
    QMenu *file = m_mainMenu->addMenu(QStringLiteral("&File"));
    QAction *exit = file->addAction(QStringLiteral("E&xit"));
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QMenu *orders = m_mainMenu->addMenu(QStringLiteral("O&rders"));
    m_mnuPrintLabelsAgain = orders->addAction(QStringLiteral("&Print labels again"));
    m_mnuPrintLabelsAgain->setObjectName(QStringLiteral("mnuPrintLabelsAgain"));
    m_mnuPrintLabelsAgain->setEnabled(false); // prepared view only
    connect(m_mnuPrintLabelsAgain, &QAction::triggered, this,
            [this] { Guarded(this, [&] { PrintLabelsAgain(); }); });
    QMenu *view = m_mainMenu->addMenu(QStringLiteral("&View"));
    QAction *speed = view->addAction(QStringLiteral("&Speed of Service"));
    speed->setObjectName(QStringLiteral("mnuSpeedOfService"));
    connect(speed, &QAction::triggered, this,
            [this] { Guarded(this, [&] { mnuSpeedOfServiceClick(); }); });
    // F2 is handled with the other keys (the text only shows it): a shortcut would answer
    // it a second time.
    QAction *allDay = view->addAction(QStringLiteral("&All Day\tF2"));
    allDay->setObjectName(QStringLiteral("mnuAllDay"));
    connect(allDay, &QAction::triggered, this, [this] { Guarded(this, [&] { ToggleAllDay(); }); });
    QMenu *options = m_mainMenu->addMenu(QStringLiteral("&Options"));
    QAction *galley = options->addAction(QStringLiteral("&Galley Settings"));
    galley->setObjectName(QStringLiteral("mnuSettings"));
    connect(galley, &QAction::triggered, this,
            [this] { Guarded(this, [&] { mnuSettingsClick(); }); });
    QAction *vela = options->addAction(QStringLiteral("&Vela Settings"));
    vela->setObjectName(QStringLiteral("VelaSettings1"));
    connect(vela, &QAction::triggered, this,
            [this] { Guarded(this, [&] { VelaSettings1Click(); }); });
    QMenu *help = m_mainMenu->addMenu(QStringLiteral("&Help"));
    QAction *about = help->addAction(QStringLiteral("&About"));
    connect(about, &QAction::triggered, this, [this] { Guarded(this, [&] { mnuAboutClick(); }); });

    m_tmrFlashMessage = new QTimer(this);
    m_tmrFlashMessage->setInterval(800);
    connect(m_tmrFlashMessage, &QTimer::timeout, this, [this] { tmrFlashMessageTimer(); });
    m_timerDisplayOrders = new QTimer(this);
    m_timerDisplayOrders->setInterval(5000);
    connect(m_timerDisplayOrders, &QTimer::timeout, this, [this] { timerDisplayOrdersTimer(); });
    m_timerSwitchView = new QTimer(this);
    m_timerSwitchView->setInterval(1000);
    connect(m_timerSwitchView, &QTimer::timeout, this, [this] { timerSwitchViewTimer(); });
    m_timerSwitchView->start();
    m_tmrChangedPoll = new QTimer(this);
    m_tmrChangedPoll->setSingleShot(true);
    connect(m_tmrChangedPoll, &QTimer::timeout, this, [this] {
        if (m_changeWaiting)
            Guarded(this, [&] { DatabaseChanged(); });
    });

    qApp->installEventFilter(this);
}

void TfrmMain::FormCreate()
{
    m_orderManager = std::make_unique<TOrderManager>();
    m_orderManager->SetStringGrid(m_grid.get());
    m_orderManager->SetDisplaySize(true);
    m_orderManager->OnOrderSelect = [this](TDisplayInvoice *order) {
        OrderSelected(order);
    };
    m_orderManager->SetDisplayInvoiceNum(true);

    m_dbManager = std::make_unique<TDbManager>(m_con);
    m_genericDB = std::make_unique<TGenericDB>(m_con);
    m_tillColours = std::make_unique<TTillColours>(m_genericDB.get());
    m_tillColours->PopulateTillColours();

    m_newInvoiceSound = std::make_unique<TBaseSound>();
    try {
        m_newInvoiceSound->LoadFromFile(QStringLiteral("NewInvoice.wav"));
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Could not load the new invoice sound. "), ExceptionMessage(e),
                    QStringLiteral("TfrmMain.FormCreate"), TRaisedIn::Note);
    }

    m_printerLinks = std::make_unique<TPricesCodeLinkPrinters>();
    m_printerLinks->SetAdoConnection(m_con);
    m_printerLinks->LoadAllWithCodes();

    m_refresh = std::make_unique<TOrderRefresh>(*m_orderManager, *m_dbManager, *m_printerLinks,
                                                *m_tillColours);
    m_refresh->EnsureConnected = [this] {
        if (!m_con->Connected() && Reconnect)
            Reconnect();
        if (!m_con->Connected())
            throw platform::DbError(QStringLiteral("The database connection is closed."));
    };
    m_refresh->PlaySound = [this] {
        m_newInvoiceSound->Play();
    };
    m_refresh->OnProblem = [this](TPollProblem problem, const QString &text) {
        return ShowProblem(problem, text);
    };
    m_refresh->StartFlash = [this] {
        if (!m_tmrFlashMessage->isActive())
            m_tmrFlashMessage->start();
    };
}

void TfrmMain::FormDestroy()
{
    // The worker first: no result may arrive for a window that is going.
    m_worker.reset();
    m_timerDisplayOrders->stop();
    m_timerSwitchView->stop();
    m_tmrFlashMessage->stop();
    if (m_printerLinks)
        m_printerLinks->Clear();
    if (m_newInvoiceSound)
        m_newInvoiceSound->Unload();
    // The order list draws into the grid: it goes first.
    m_refresh.reset();
    m_orderManager.reset();
}

TMainSettings TfrmMain::Settings() const
{
    return CurrentSettings ? CurrentSettings() : TMainSettings();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // After the window has its size, so the grid's rows follow the screen.
    QTimer::singleShot(0, this, [this] { Guarded(this, [&] { FormShow(); }); });
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    pnlButtonsResize();
}

void TfrmMain::pnlButtonsResize()
{
    if (m_buttons.isEmpty())
        return;
    const int height = m_pnlButtons->height() / int(m_buttons.size()) - 5;
    for (QPushButton *button : m_buttons)
        button->setFixedSize(m_pnlButtons->width(), qMax(1, height));
    m_pnlButtons->ArrangeControls();
}

void TfrmMain::FormShow()
{
    DisablePolling();
    const TMainSettings settings = LoadSettings ? LoadSettings() : Settings();
    ApplyReportGroup();
    if (const QScreen *screen = this->screen())
        resize(screen->availableGeometry().size());
    ApplySettings();
    m_orderManager->SetAutoExpand(settings.AutoExpand);
    m_orderManager->SetDisplayInvoiceNum(settings.InvoiceNumber);
    m_orderManager->DisplayFrom(-1);
    m_gridView->setFocus();
    timerSwitchViewTimer();
    timerDisplayOrdersTimer();
    EnablePolling();
}

void TfrmMain::ApplySettings()
{
    const TMainSettings settings = Settings();
    m_orderManager->SetUseEmployeeColours(settings.UseEmployeeColours);
    m_orderManager->SetDisplayInvoiceNum(settings.InvoiceNumber);
    m_timerDisplayOrders->setInterval(qMax(1, settings.PollSeconds) * 1000);
    ApplyWatch();

    // The view's size now: a hidden menu or a new screen size changes it.
    centralWidget()->layout()->activate();
    const TGridGeometry g = ComputeGridGeometry(m_gridView->width(), m_gridView->height(),
                                                settings.Columns, settings.Refresh.FontSize);
    m_grid->SetSize(qMax(1, settings.Columns), g.RowCount);
    m_gridView->SetDefaultRowHeight(g.RowHeight);
    m_gridView->SetDefaultColWidth(g.ColWidth);

    m_orderManager->SetLate(settings.Late);
    // Very late headers blink with "Orders Waiting": the blink runs while they can occur.
    if (settings.Late.VeryLateMinutes > 0 && !m_tmrFlashMessage->isActive())
        m_tmrFlashMessage->start();
    m_orderManager->RefreshAges();
    QFont allDayFont = m_panelAllDay->font();
    allDayFont.setBold(true);
    allDayFont.setPointSize(qMax(8, settings.Refresh.FontSize));
    m_panelAllDay->setFont(allDayFont);
}

void TfrmMain::ApplyReportGroup()
{
    m_refresh->ReportGroupID = Settings().ReportGroupID;
}

void TfrmMain::DisablePolling()
{
    m_pollingEnabled = false;
    m_timerDisplayOrders->stop();
}

void TfrmMain::EnablePolling()
{
    m_pollingEnabled = true;
    m_timerDisplayOrders->start();
    if (m_changeWaiting)
        DatabaseChanged(); // a change seen while polling was off
}

void TfrmMain::ApplyWatch()
{
    const bool instant = Settings().InstantOrders;
    if (!instant) {
        m_changeWaiting = false;
        m_tmrChangedPoll->stop();
        m_panelUpdated->clear();
        m_panelUpdated->hide();
    } else {
        m_panelUpdated->show();
    }
    if (m_worker)
        m_worker->Watch(instant ? (ChangeCheckMs > 0 ? ChangeCheckMs : -1) : 0);
}

void TfrmMain::DatabaseChanged()
{
    if (!Settings().InstantOrders)
        return;
    // A poll under way answers it: it started reading after the check that saw the change
    // (the worker does one thing at a time).
    if (m_pollPending)
        return;
    m_changeWaiting = true;
    if (!m_pollingEnabled)
        return; // polling resumes with this poll (EnablePolling)
    const qint64 since = m_sinceExtraPoll.isValid() ? m_sinceExtraPoll.elapsed() : 1000;
    if (since < 1000) {
        if (!m_tmrChangedPoll->isActive())
            m_tmrChangedPoll->start(int(1000 - since));
        return;
    }
    m_sinceExtraPoll.start();
    RequestPoll(false, true);
}

void TfrmMain::ToggleView()
{
    const bool toPrepared = m_orderManager->CurrentView() == osWaiting;
    m_orderManager->ClearGrid();
    if (toPrepared)
        m_viewCountdown = 10;
    m_panelSwitchView->clear();
    m_orderManager->SetCurrentView(toPrepared ? osPrepared : osWaiting);
    m_panelStatus->setStyleSheet(QStringLiteral("background-color: black; color: %1;")
                                     .arg(platform::ToQColor(toPrepared ? clGreen : clRed).name()));
    m_panelStatus->setText(toPrepared ? QStringLiteral("Prepared Orders")
                                      : QStringLiteral("Waiting Orders"));
    m_mnuPrintLabelsAgain->setEnabled(toPrepared);
    if (toPrepared)
        DisablePolling(); // no orders are fetched while the prepared view is shown
    else
        EnablePolling();
    timerSwitchViewTimer();
}

void TfrmMain::timerSwitchViewTimer()
{
    TimerPause pause(m_timerSwitchView);
    // The true age in every header, from the orders held: no statement.
    Guarded(this, [&] { m_orderManager->RefreshAges(); });
    Guarded(this, [&] {
        QFont font = m_panelSwitchView->font();
        if (m_orderManager->CurrentView() == osWaiting) {
            m_panelSwitchView->clear();
            font.setPointSize(12);
            m_panelSwitchView->setFont(font);
            m_panelSwitchView->setText(QTime::currentTime().toString(QStringLiteral("hh:mm")));
        } else {
            font.setPointSize(24);
            m_panelSwitchView->setFont(font);
            m_panelSwitchView->setText(QString::number(m_viewCountdown));
            --m_viewCountdown;
            if (m_viewCountdown < 0)
                ToggleView();
        }
    });
}

void TfrmMain::tmrFlashMessageTimer()
{
    TimerPause pause(m_tmrFlashMessage);
    Guarded(this, [&] {
        m_flashText
            = m_orderManager->WaitingOrdersQueued() ? QStringLiteral("Orders Waiting") : QString();
        if (m_flashOn) {
            m_statusPanels[1]->clear();
            m_flashOn = false;
        } else {
            m_statusPanels[1]->setText(m_flashText);
            m_flashOn = true;
        }
        // Very late headers blink in step with the message.
        m_orderManager->SetBlinkOn(m_flashOn);
        m_orderManager->RefreshAges();
    });
}

void TfrmMain::timerDisplayOrdersTimer()
{
    Guarded(this, [&] { RequestPoll(false); });
}

void TfrmMain::RequestPoll(bool reset, bool extra)
{
    if (m_pollPending) {
        // Polls never overlap: the one under way answers first; F5 follows it.
        m_resetQueued = m_resetQueued || reset;
        return;
    }
    if (!m_worker) {
        TPollWorker::Opener open = OpenPollConnection;
        if (!open) {
            const QString connectionString = m_con->ConnectionString();
            open = [connectionString](platform::SqlConnection &connection) {
                connection.Open(connectionString);
            };
        }
        m_worker = std::make_unique<TPollWorker>(
            std::move(open),
            [this](std::shared_ptr<const TPollResult> result) { PollFinished(result); },
            [this] { Guarded(this, [&] { DatabaseChanged(); }); }, ReadChangeMark);
        ApplyWatch();
    }
    // The poll timer waits for the answer: the interval runs from the end of a poll. An
    // extra poll leaves it as it runs.
    if (!extra)
        m_timerDisplayOrders->stop();
    m_extraPending = extra;
    // This poll reads after every change seen so far.
    m_changeWaiting = false;
    m_tmrChangedPoll->stop();
    m_pollPending = true;
    TPollRequest request = m_refresh->MakeRequest(reset, Settings().Refresh);
    request.Reopen = std::exchange(m_reopenPoll, false);
    m_worker->Post(request);
}

void TfrmMain::PollFinished(const std::shared_ptr<const TPollResult> &result)
{
    m_pollPending = false;
    ++m_pollsApplied;
    const bool extra = std::exchange(m_extraPending, false);
    const bool reset = result->Request.Reset;
    Guarded(this, [&] {
        if (m_refresh->Apply(*result, Settings().Refresh)) {
            HideBanner();
            if (Settings().InstantOrders)
                m_panelUpdated->setText(
                    QStringLiteral("Updated ")
                    + m_orderManager->Now().toString(QStringLiteral("HH:mm:ss")));
        }
        if (reset && !result->ConnectionFailed) {
            m_orderManager->DisplayFrom(-1);
            m_printerLinks->LoadAllWithCodes();
        }
        UpdateAllDay();
    });
    if (m_resetQueued) {
        m_resetQueued = false;
        Guarded(this, [&] { RequestPoll(true); });
        return;
    }
    // A full refresh switches polling on whatever the view; a poll follows the view. After
    // an extra poll the regular one keeps its time.
    if (reset)
        EnablePolling();
    else if (m_pollingEnabled && !(extra && m_timerDisplayOrders->isActive()))
        m_timerDisplayOrders->start();
}

bool TfrmMain::WaitForPoll(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_pollPending && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !m_pollPending;
}

void TfrmMain::SetClock(std::function<QDateTime()> clock)
{
    m_dbManager->SetClock(clock);
    m_orderManager->SetClock(std::move(clock));
}

bool TfrmMain::ShowProblem(TPollProblem problem, const QString &text)
{
    if (!Settings().ProblemBanner)
        return false; // the usual message box
    if (!m_problemSince.isValid())
        m_problemSince = m_orderManager->Now();
    const QString since = m_problemSince.toString(QStringLiteral("HH:mm"));
    if (problem == TPollProblem::ConnectionLost)
        m_banner->setText(QStringLiteral("No connection to the database since ") + since
                          + QStringLiteral(" \u2014 new orders cannot arrive"));
    else if (problem == TPollProblem::MakerFailed)
        m_banner->setText(
            QStringLiteral("Cooks could not be read since ") + since + QStringLiteral(": ")
            + platform::CarriageReturnsToLineFeeds(text).section(QLatin1Char('\n'), 0, 0));
    else
        m_banner->setText(
            QStringLiteral("Orders could not be read since ") + since + QStringLiteral(": ")
            + platform::CarriageReturnsToLineFeeds(text).section(QLatin1Char('\n'), 0, 0));
    if (m_banner->isHidden()) {
        m_banner->show();
        RelayoutForBanner();
    }
    return true;
}

void TfrmMain::RelayoutForBanner()
{
    // The band takes rows from the grid, or gives them back: the next layout uses them.
    ApplySettings();
    m_orderManager->DisplayFrom(-1);
}

void TfrmMain::HideBanner()
{
    m_problemSince = QDateTime();
    if (m_banner->isHidden())
        return;
    m_banner->hide();
    m_banner->clear();
    RelayoutForBanner();
}

QString TfrmMain::BannerText() const
{
    return m_banner->isHidden() ? QString() : m_banner->text();
}

bool TfrmMain::BannerShown() const
{
    return !m_banner->isHidden();
}

void TfrmMain::MarkSelectedDone()
{
    TDisplayInvoice *order = m_orderManager->Displayed().Current();
    if (!order)
        return;
    const int invoiceNum = order->InvoiceNum();
    const int orderNum = order->OrderNum();
    const bool newStatus = !order->Prepared();
    bool print = false;
    QString note;
    if (newStatus) {
        bool configured = false;
        const QString printer = UsableLabelPrinter(configured);
        if (!printer.isEmpty())
            print = Settings().AutoPrintLabels
                || MsgDlg(QStringLiteral("Print labels? [") + printer + QStringLiteral("]"),
                          platform::mtConfirmation, {platform::mbYes, platform::mbNo})
                    == platform::mrYes;
        else if (configured)
            note = m_statusPanels[0]->text(); // why labels are not printed
    }
    // The database first: an order whose new status could not be written stays where it
    // is (the failure has been shown), instead of leaving the board while the database,
    // the tills and every later poll still hold it as it was. The write is short of
    // patience: a locked database answers within seconds.
    bool written = false;
    if (!m_con->Connected() && Reconnect) {
        try {
            Reconnect(); // as a poll did before: without the start-up's prompts
        } catch (const std::exception &) {
            // SetStatus reports the closed connection.
        }
    }
    {
        const int before = m_con->StatementTimeout();
        m_con->SetStatementTimeout(1000);
        written = m_dbManager->SetStatus(invoiceNum, newStatus);
        m_con->SetStatementTimeout(before);
    }
    if (!written)
        return;
    m_orderManager->ToggleStatus();
    UpdateAllDay();
    if (!note.isEmpty())
        m_statusPanels[0]->setText(note);
    // Labels after the order is done: a label printer never decides whether it is.
    if (print)
        PrintLabels(invoiceNum, orderNum);
}

QString TfrmMain::UsableLabelPrinter(bool &configured)
{
    const QString printer = LabelPrinter ? LabelPrinter() : QString();
    configured = !printer.isEmpty() && printer != QString(QChar(0));
    if (!configured)
        return QString();
    // As the label printing finds it: the whole name, without regard to letter case.
    for (const QString &installed : platform::Printer::Instance().Printers()) {
        if (installed.compare(printer, Qt::CaseInsensitive) == 0)
            return printer;
    }
    m_statusPanels[0]->setText(QStringLiteral("Labels are not printed: label printer [") + printer
                               + QStringLiteral("] not found"));
    return QString();
}

void TfrmMain::PrintLabels(int invoiceNum, int orderNum)
{
    if (!PrintInvoiceLabels)
        return;
    try {
        PrintInvoiceLabels(invoiceNum, orderNum, QString());
    } catch (const std::exception &e) {
        // The order is done and stays done; the label failure is reported in its usual words.
        ExceptionReporter.HandleException(this, e);
    }
}

void TfrmMain::PrintLabelsAgain()
{
    m_viewCountdown = 10;
    if (m_orderManager->CurrentView() != osPrepared)
        return;
    const TDisplayInvoice *order = m_orderManager->Displayed().Current();
    if (!order)
        return;
    bool configured = false;
    if (UsableLabelPrinter(configured).isEmpty()) {
        if (!configured)
            m_statusPanels[0]->setText(
                QStringLiteral("Labels are not printed: no label printer is set up"));
        return;
    }
    PrintLabels(order->InvoiceNum(), order->OrderNum());
}

void TfrmMain::AssignSelected()
{
    if (Settings().UseEmployeeColours)
        m_orderManager->AssignEmployee();
    else
        platform::MessageBox(
            QStringLiteral(
                "Please enable Use Employee Colours in settings\rto enable this feature."),
            platform::mtCustom, {platform::mbOK});
}

void TfrmMain::OrderSelected(TDisplayInvoice *order)
{
    if (order)
        m_statusPanels[0]->setText(QStringLiteral("Selected Invoice #: ")
                                   + QString::number(order->InvoiceNum()));
}

void TfrmMain::ToggleMenu()
{
    m_mainMenu->setVisible(!m_mainMenu->isVisible());
    ApplySettings();
}

void TfrmMain::FullRefresh()
{
    // Through the worker like every poll; its result lays the board out again, reloads the
    // printer links and switches polling on (PollFinished). Without a connection the board
    // stays as it was.
    DisablePolling();
    RequestPoll(true);
}

void TfrmMain::mnuSettingsClick()
{
    DisablePolling();
    Guarded(this, [&] {
        bool connectionChanged = false;
        if (ShowGalleySettings && ShowGalleySettings(connectionChanged)) {
            ApplySettings();
            ApplyReportGroup();
            m_orderManager->DisplayFrom(-1);
            if (connectionChanged)
                platform::MessageBox(
                    QStringLiteral("For the new db connection string to take affect, "
                                   "Kitchen Monitor needs to be restarted"),
                    platform::mtInformation, {platform::mbOK});
        }
    });
    EnablePolling();
}

void TfrmMain::VelaSettings1Click()
{
    DisablePolling();
    // Polling comes back whatever happens in between.
    struct Resume
    {
        TfrmMain *Window;
        ~Resume() { Window->EnablePolling(); }
    } resume {this};
    if (!App) {
        platform::MessageBox(NoIdentificationText, platform::mtInformation, {platform::mbOK});
        return;
    }
    if (!App->HasAccess(QStringLiteral("GL020")))
        return; // refused, and said why
    if (!SettingsWindow) {
        platform::MessageBox(NotAvailableText, platform::mtInformation, {platform::mbOK});
        return;
    }
    SettingsWindow->Execute();
    // The label printer and its options are read from the shared settings at each print,
    // which the window has put back on this till; the till colours are held here.
    ReloadTillColours();
}

void TfrmMain::ReloadTillColours()
{
    m_tillColours->Clear();
    m_tillColours->PopulateTillColours();
}

void TfrmMain::mnuAboutClick()
{
    const QString text
        = QStringLiteral("Vela Kitchen Monitor\rVersion %1\r\rQt %2 on %3\rComputer: %4")
              .arg(platform::ProgramVersion(), QString::fromLatin1(qVersion()),
                   QSysInfo::prettyProductName(), platform::ComputerName());
    platform::MessageBox(text, platform::mtInformation, {platform::mbOK}, QStringLiteral("About"));
}

void TfrmMain::mnuSpeedOfServiceClick()
{
    // Modal, like the settings windows: no poll is applied behind it.
    DisablePolling();
    Guarded(this, [&] {
        const TMainSettings settings = Settings();
        TfrmSpeedOfService window(m_con, this);
        window.Filter.TillFilterEnabled = settings.Refresh.TillFilterEnabled;
        window.Filter.TillFilterIDs = settings.Refresh.TillFilterIDs;
        window.Filter.PrinterFilterEnabled = settings.Refresh.PrinterFilterEnabled;
        window.Filter.PrinterFilterIDs = settings.Refresh.PrinterFilterIDs;
        window.Filter.ReportGroupID = m_refresh->ReportGroupID;
        window.DayStart = DayStartSetting();
        window.Clock = [this] {
            return m_dbManager->Now();
        };
        window.Execute();
    });
    EnablePolling();
}

void TfrmMain::ToggleAllDay()
{
    m_panelAllDay->setVisible(m_panelAllDay->isHidden());
    UpdateAllDay();
    // The grid gives the panel its width: lay the orders out for the new one.
    RelayoutForBanner();
}

bool TfrmMain::AllDayShown() const
{
    return !m_panelAllDay->isHidden();
}

QStringList TfrmMain::AllDayLines() const
{
    QStringList lines;
    for (int i = 0; i < m_panelAllDay->count(); ++i)
        lines.append(m_panelAllDay->item(i)->text());
    return lines;
}

void TfrmMain::UpdateAllDay()
{
    if (m_panelAllDay->isHidden())
        return;
    QStringList lines;
    for (const TAllDayLine &line : CountAllDay(*m_orderManager))
        lines.append(AllDayText(line));
    if (lines.isEmpty())
        lines.append(QStringLiteral("Nothing to cook"));
    if (lines == AllDayLines())
        return;
    m_panelAllDay->clear();
    m_panelAllDay->addItems(lines);
}

void TfrmMain::gridOrdersClick(int col, int row)
{
    m_viewCountdown = 10;
    if (!m_orderManager->OrderInCell(*m_grid, TGridCoord {col, row}))
        return;
    m_orderManager->SelectClicked();
    m_orderManager->ToggleExpand();
}

void TfrmMain::RunAction(TKeyAction action)
{
    switch (action) {
    case TKeyAction::None:
        break;
    case TKeyAction::PageDown:
        m_orderManager->PageDown();
        break;
    case TKeyAction::MarkDone:
        MarkSelectedDone();
        break;
    case TKeyAction::SelectNext:
        m_orderManager->SelectNext();
        break;
    case TKeyAction::ToggleView:
        ToggleView();
        break;
    case TKeyAction::MoveLeft:
        m_orderManager->MoveLeft();
        break;
    case TKeyAction::ToggleExpand:
        m_orderManager->ToggleExpand();
        break;
    case TKeyAction::MoveRight:
        m_orderManager->MoveRight();
        break;
    case TKeyAction::Assign:
        AssignSelected();
        break;
    case TKeyAction::SelectPrevious:
        m_orderManager->SelectPrevious();
        break;
    case TKeyAction::Close:
        close();
        break;
    case TKeyAction::ToggleMenu:
        ToggleMenu();
        break;
    case TKeyAction::FullRefresh:
        FullRefresh();
        break;
    }
}

bool TfrmMain::HandleKey(int key, Qt::KeyboardModifiers modifiers, bool gridFocused)
{
    // The all-day panel's keys, wherever the focus is; Escape closes the panel before the
    // window.
    if (key == Qt::Key_F2 || (key == Qt::Key_Escape && AllDayShown())) {
        Guarded(this, [&] { ToggleAllDay(); });
        return true;
    }
    Guarded(this, [&] { RunAction(FormKeyAction(key, modifiers)); });
    if (!gridFocused)
        return false;
    m_viewCountdown = 10;
    Guarded(this, [&] { RunAction(GridKeyAction(key, modifiers)); });
    return true; // the grid's own navigation never acts
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // Only keys sent to this window's own widgets (not to a dialog it opened), once each.
    if (!widget || widget->window() != this || widget != QApplication::focusWidget())
        return QMainWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool grid = widget == m_gridView;
    return HandleKey(key->key(), key->modifiers(), grid);
}

QString TfrmMain::StatusText() const
{
    return m_panelStatus->text();
}

QString TfrmMain::SwitchViewText() const
{
    return m_panelSwitchView->text();
}

QString TfrmMain::StatusPanelText(int panel) const
{
    return m_statusPanels[panel]->text();
}

QString TfrmMain::UpdatedText() const
{
    return m_panelUpdated->text();
}
