// The widgets of the monitor's window: the band, the title with the clock, the order grid,
// the all-day panel, the keypad buttons, the status bar and the menu; and what the window
// shows, read back for tests.

#include "FMain.h"

#include "kitchen/FAllDay.h"

#include "controls/ZxControlsPanel.h"

#include "framework/clsEZXException.h"

#include "platform/StringGridView.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One keypad button: its object name, its caption and the action it runs.
struct ButtonDef
{
    const char *Name;
    const char *Caption;
    TKeyAction Action;
};

// The buttons are added in this order to a vertical panel, so this is their order from top to
// bottom. The numbers in the captions are text only.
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

} // namespace

// The band starts hidden, in bold 20-pixel text, centred and wrapped, so a long problem takes more
// lines instead of being cut.
QLabel *NewProblemBand(QWidget *parent)
{
    auto *band = new QLabel(parent);
    band->setObjectName(QStringLiteral("panelProblem"));
    band->setAlignment(Qt::AlignCenter);
    band->setWordWrap(true);
    QFont bannerFont = band->font();
    bannerFont.setBold(true);
    bannerFont.setPixelSize(20);
    band->setFont(bannerFont);
    band->setStyleSheet(QStringLiteral("background-color: #c00000; color: white; padding: 6px;"));
    band->hide();
    return band;
}

// The window is stacked from top to bottom: band, title strip, then a row with the grid, the
// all-day panel and the buttons, then the status bar and the menu. It must run before any of the
// read-back methods, which use the widgets it creates.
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

    // The band is added first so that it sits above everything. When shown, it takes its height
    // from the rows below.
    m_banner = NewProblemBand(central);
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
    // The switch-view label has a fixed 58 pixels to the right of the stretching title, in the
    // same font.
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
    // A click on a cell passes its column and row to gridOrdersClick. Like every handler here, it
    // runs inside Guarded.
    connect(m_gridView, &platform::StringGridView::CellClicked, this,
            [this](int col, int row) { Guarded(this, [&] { gridOrdersClick(col, row); }); });
    middle->addWidget(m_gridView, 1);

    // The all-day counts, hidden until F2.
    m_panelAllDay = new TfrmAllDay(central);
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
        // Each button's lambda keeps its own copy of the action.
        const TKeyAction action = def.Action;
        connect(button, &QPushButton::clicked, this,
                [this, action] { Guarded(this, [&] { RunAction(action); }); });
        // m_buttons is the list that pnlButtonsResize shares the panel's height among.
        m_buttons.append(button);
    }
    middle->addWidget(m_pnlButtons);
    outer->addLayout(middle, 1);
    setCentralWidget(central);

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("status"));
    bar->setFixedHeight(28);
    bar->setSizeGripEnabled(false);
    // Panel 0 is 500 pixels wide and panel 1 is 150.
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
    // Hidden until something shows it, so an empty time takes no room.
    m_panelUpdated->hide();
    bar->addWidget(m_panelUpdated);
    setStatusBar(bar);

    BuildMenu();

    // The flash timer ticks every 800 ms but is not started here. The switch-view timer ticks
    // every second from now on.
    m_tmrFlashMessage = new QTimer(this);
    m_tmrFlashMessage->setInterval(800);
    connect(m_tmrFlashMessage, &QTimer::timeout, this, [this] { tmrFlashMessageTimer(); });
    m_timerSwitchView = new QTimer(this);
    m_timerSwitchView->setInterval(1000);
    connect(m_timerSwitchView, &QTimer::timeout, this, [this] { timerSwitchViewTimer(); });
    m_timerSwitchView->start();
    // The buttons share the height the band leaves them.
    m_pnlButtons->installEventFilter(this);
    // Installed on the application, this filter puts every object's events through this window's
    // eventFilter.
    qApp->installEventFilter(this);
}

// Builds the menus on the main window's own menu bar. Print labels again starts disabled.
void TfrmMain::BuildMenu()
{
    m_mainMenu = menuBar();
    QMenu *file = m_mainMenu->addMenu(QStringLiteral("&File"));
    QAction *exit = file->addAction(QStringLiteral("E&xit"));
    // Exit answers Alt+F4 and closes the window.
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QMenu *orders = m_mainMenu->addMenu(QStringLiteral("O&rders"));
    m_mnuPrintLabelsAgain = orders->addAction(QStringLiteral("&Print labels again"));
    m_mnuPrintLabelsAgain->setObjectName(QStringLiteral("mnuPrintLabelsAgain"));
    m_mnuPrintLabelsAgain->setEnabled(false); // prepared view only
    connect(m_mnuPrintLabelsAgain, &QAction::triggered, this,
            [this] { Guarded(this, [&] { PrintLabelsAgain(); }); });
    // Their keys are handled with the others (Backspace or keypad 9, F3 or keypad /).
    QAction *undo = orders->addAction(QStringLiteral("&Undo last bump\tBackspace"));
    undo->setObjectName(QStringLiteral("mnuUndoBump"));
    connect(undo, &QAction::triggered, this,
            [this] { Guarded(this, [&] { RunAction(TKeyAction::Undo); }); });
    QAction *find = orders->addAction(QStringLiteral("&Find order\tF3"));
    find->setObjectName(QStringLiteral("mnuFindOrder"));
    connect(find, &QAction::triggered, this,
            [this] { Guarded(this, [&] { RunAction(TKeyAction::FindOrder); }); });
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
}

// Each button gets the panel's full width and an equal share of its height, less 5 pixels of
// spacing, and never less than 1 pixel. For example, 10 buttons in 600 pixels get 55 each.
// ArrangeControls then places them.
void TfrmMain::pnlButtonsResize()
{
    if (m_buttons.isEmpty())
        return;
    const int height = m_pnlButtons->height() / int(m_buttons.size()) - 5;
    for (QPushButton *button : m_buttons)
        button->setFixedSize(m_pnlButtons->width(), qMax(1, height));
    m_pnlButtons->ArrangeControls();
}

// Empty while the band is hidden, even though the label keeps its last text.
QString TfrmMain::BannerText() const
{
    return m_banner->isHidden() ? QString() : m_banner->text();
}

bool TfrmMain::BannerShown() const
{
    return !m_banner->isHidden();
}

QString TfrmMain::StatusText() const
{
    return m_panelStatus->text();
}

QString TfrmMain::SwitchViewText() const
{
    return m_panelSwitchView->text();
}

// panel must be 0 or 1, the two panels built in BuildWindow.
QString TfrmMain::StatusPanelText(int panel) const
{
    return m_statusPanels[panel]->text();
}

QString TfrmMain::UpdatedText() const
{
    return m_panelUpdated->text();
}
