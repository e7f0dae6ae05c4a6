#include "FMain.h"

#include "kitchen/FAllDay.h"
#include "kitchen/FSpeedOfService.h"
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

#include "platform/ConnectionString.h"
#include "platform/DialogSeam.h"
#include "platform/Printer.h"
#include "platform/SqlConnection.h"
#include "platform/StringGridView.h"
#include "platform/SystemInfo.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QSysInfo>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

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

// The database the bumps belong to: the connection string without its password, which may
// change without the database changing.
QString DatabaseIdentity(const QString &connectionString)
{
    QString text = connectionString;
    text.remove(QRegularExpression(QStringLiteral("(?i)(password|pwd)\\s*=[^;]*;?")));
    return QString::fromLatin1(
        QCryptographicHash::hash(text.trimmed().toLower().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16));
}

} // namespace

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
    ShowFailures(m_tillColours->TakeFailures());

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

    m_feed = std::make_unique<TOrderFeed>(*m_orderManager, *m_dbManager, *m_printerLinks);
    m_feed->OnPollApplied = [this](const TPollReport &report) {
        Guarded(this, [&] { PollApplied(report); });
    };
    m_feed->OnBumpRefused = [this](const TBumpWriteReport::TRefusal &refusal) {
        Guarded(this, [&] { BumpRefused(refusal); });
    };
    m_feed->OnBumpsChanged = [this] {
        ShowStatus();
    };
    m_feed->Refresh().PlaySound = [this] {
        m_newInvoiceSound->Play();
    };
    m_feed->Refresh().StartFlash = [this] {
        if (!m_tmrFlashMessage->isActive())
            m_tmrFlashMessage->start();
    };
}

void TfrmMain::FormDestroy()
{
    // The feed first: no result may arrive for a window that is going.
    m_feed.reset();
    m_timerSwitchView->stop();
    m_tmrFlashMessage->stop();
    if (m_printerLinks)
        m_printerLinks->Clear();
    if (m_newInvoiceSound)
        m_newInvoiceSound->Unload();
    // The order list draws into the grid: it goes first.
    m_orderManager.reset();
}

void TfrmMain::SetSettings(const TMonitorSettings &settings)
{
    if (m_shown && settings == m_settings)
        return;
    m_settings = settings;
    if (!m_shown)
        return;
    ApplySettings();
    m_orderManager->DisplayFrom(-1);
}

void TfrmMain::OverTheBoard(const std::function<void()> &operation)
{
    TFeedHold hold(*m_feed);
    m_feed->Schedule().Pause(TPollPause::Window);
    m_feed->Reschedule();
    Guarded(this, operation);
    m_feed->Schedule().Resume(TPollPause::Window);
    m_feed->Reschedule();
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
    // The columns, and where long lines wrap, follow the grid's new width once the layout
    // has settled.
    if (!m_shown || m_relayoutPending)
        return;
    m_relayoutPending = true;
    QTimer::singleShot(0, this, [this] {
        m_relayoutPending = false;
        if (m_gridView->width() != m_layoutWidth)
            Guarded(this, [&] { RelayoutForBanner(); });
    });
}

void TfrmMain::FormShow()
{
    if (const QScreen *screen = this->screen())
        resize(screen->availableGeometry().size());
    ApplySettings();
    // Read at start only: orders already on the board keep how they are drawn. The expo
    // shows every order with its stations' progress.
    m_orderManager->SetAutoExpand(m_settings.Galley.AutoExpand || m_settings.Expo());
    m_orderManager->DisplayFrom(-1);
    m_gridView->setFocus();
    timerSwitchViewTimer();

    TPollWorker::Opener open = OpenPollConnection;
    if (!open) {
        const QString connectionString = m_con->ConnectionString();
        open = [connectionString](platform::SqlConnection &connection) {
            connection.Open(connectionString);
        };
    }
    m_feed->OpenConnection = std::move(open);
    m_feed->ReadChangeMark = ReadChangeMark;
    m_feed->ChangeCheckMs = ChangeCheckMs;
    m_feed->JournalPath = JournalPath;
    m_feed->Database = DatabaseIdentity(m_con->ConnectionString());
    TFeedHold hold(*m_feed);
    m_feed->Start(); // bumps of an earlier run are written before the first poll reads
    if (const QString notice = m_feed->Bumps().TakeNotice(); !notice.isEmpty())
        platform::MessageBox(notice, platform::mtWarning, {platform::mbOK});
    ShowStatus();
}

void TfrmMain::ApplySettings()
{
    const TGalleySettings &settings = m_settings.Galley;
    m_feed->Settings = m_settings;
    m_orderManager->SetUseEmployeeColours(settings.UseEmpColours);
    m_orderManager->SetReadyFirst(m_settings.Expo());
    m_orderManager->SetDisplayInvoiceNum(settings.DisplayInvoiceNo);
    m_feed->Schedule().SetIntervalMs(qMax(1, settings.PollInterval) * 1000);
    m_feed->SetWatch(settings.InstantOrders);
    m_panelUpdated->setVisible(settings.InstantOrders);
    if (!settings.InstantOrders)
        m_panelUpdated->clear();
    m_boardStatus.SetAlarmMinutes(settings.OfflineAlarmMinutes);

    // The view's size now: a hidden menu, the band or a new screen size changes it.
    centralWidget()->layout()->activate();
    const TGridGeometry g = ComputeGridGeometry(m_gridView->width(), m_gridView->height(),
                                                settings.NoOrdersCols, settings.FontSize);
    m_grid->SetSize(qMax(1, settings.NoOrdersCols), g.RowCount);
    m_gridView->SetDefaultRowHeight(g.RowHeight);
    m_gridView->SetDefaultColWidth(g.ColWidth);
    // Long lines wrap at the columns' width in the board's font: both may have changed (the
    // band, the all-day panel, the window's size, the font size).
    m_orderManager->SetTextWidth(CellTextFits(g.ColWidth, m_gridView->font()));
    m_layoutWidth = m_gridView->width();
    m_orderManager->SetHighlighter(THighlighter(settings.HighlightWords, settings.HighlightColour));

    m_orderManager->SetLate({settings.LateMinutes, settings.VeryLateMinutes, settings.LateColour,
                             settings.VeryLateColour});
    // Very late headers blink with "Orders Waiting": the blink runs while they can occur.
    if (settings.VeryLateMinutes > 0 && !m_tmrFlashMessage->isActive())
        m_tmrFlashMessage->start();
    m_orderManager->RefreshAges();
    m_panelAllDay->SetFontSize(settings.FontSize);
    m_feed->Reschedule();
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
    // No orders are fetched while the prepared view is shown.
    if (toPrepared)
        m_feed->Schedule().Pause(TPollPause::PreparedView);
    else
        m_feed->Schedule().Resume(TPollPause::PreparedView);
    m_feed->Reschedule();
    timerSwitchViewTimer();
}

void TfrmMain::timerSwitchViewTimer()
{
    TimerPause pause(m_timerSwitchView);
    // The true age in every header, from the orders held: no statement.
    Guarded(this, [&] { m_orderManager->RefreshAges(); });
    // Changed orders blink with "Orders Waiting": the blink runs once there is one.
    if (!m_tmrFlashMessage->isActive() && m_orderManager->ChangedDisplayed())
        m_tmrFlashMessage->start();
    Guarded(this, [&] {
        QFont font = m_panelSwitchView->font();
        if (m_orderManager->CurrentView() == osWaiting) {
            font.setPointSize(12);
            const QString clock = QTime::currentTime().toString(QStringLiteral("hh:mm"));
            if (m_panelSwitchView->font() != font)
                m_panelSwitchView->setFont(font);
            if (m_panelSwitchView->text() != clock)
                m_panelSwitchView->setText(clock);
        } else {
            font.setPointSize(24);
            m_panelSwitchView->setFont(font);
            m_panelSwitchView->setText(QString::number(m_viewCountdown));
            --m_viewCountdown;
            if (m_viewCountdown < 0)
                ToggleView();
        }
    });
    Guarded(this, [&] {
        const QDateTime now = QDateTime::currentDateTime();
        if (m_boardStatus.TakeChime(now))
            m_newInvoiceSound->Play();
        ShowBanner();
        ShowStatus();
    });
}

void TfrmMain::tmrFlashMessageTimer()
{
    TimerPause pause(m_tmrFlashMessage);
    Guarded(this, [&] {
        const QString flashText
            = m_orderManager->WaitingOrdersQueued() ? QStringLiteral("Orders Waiting") : QString();
        m_flashOn = !m_flashOn;
        const QString shown = m_flashOn ? flashText : QString();
        if (m_statusPanels[1]->text() != shown)
            m_statusPanels[1]->setText(shown);
        // Very late and changed headers blink in step with the message.
        m_orderManager->SetBlinkOn(m_flashOn);
        m_orderManager->RefreshAges();
    });
}

void TfrmMain::timerDisplayOrdersTimer()
{
    m_feed->Schedule().PollNow();
    m_feed->Reschedule();
}

void TfrmMain::SetClock(std::function<QDateTime()> clock)
{
    m_dbManager->SetClock(clock);
    m_orderManager->SetClock(std::move(clock));
}

void TfrmMain::PollApplied(const TPollReport &report)
{
    const TGalleySettings &settings = m_settings.Galley;
    const QDateTime now = m_orderManager->Now();
    if (!report.Failed()) {
        m_boardStatus.PollSucceeded();
        // The database answers: the window's own connection (labels, settings, colours) is
        // opened again if it was lost.
        if (!m_con->Connected() && Reconnect) {
            try {
                Reconnect();
            } catch (const std::exception &) {
                // The next use reports it.
            }
        }
        if (settings.InstantOrders)
            m_panelUpdated->setText(QStringLiteral("Updated ")
                                    + now.toString(QStringLiteral("HH:mm:ss")));
    } else {
        m_boardStatus.PollFailed(*report.Problem, report.Text, now);
    }
    m_panelAllDay->Update(*m_orderManager);
    ShowStatus();
    // The whole result is on the board: now what it has to say, in order.
    for (const TPollReport::TRowFailure &row : report.Rows) {
        if (settings.ProblemBanner)
            m_boardStatus.RowFailed(row.InvoiceNum, row.Reason, now);
        else
            platform::MessageBox(row.Text, platform::mtError, {platform::mbOK});
    }
    ShowFailures(m_orderManager->TakeFailures());
    if (settings.ProblemBanner || !report.Failed()) {
        ShowBanner();
        return;
    }
    // One box at a time: polls go on beneath it, and their failures are not shown again
    // until it is answered.
    if (m_pollFailureShown)
        return;
    m_pollFailureShown = true;
    const bool information = *report.Problem == TPollProblem::ConnectionLost
        || *report.Problem == TPollProblem::MakerFailed;
    platform::MessageBox(report.Text, information ? platform::mtInformation : platform::mtError,
                         {platform::mbOK});
    m_pollFailureShown = false;
}

void TfrmMain::ShowBanner()
{
    const QString text = m_settings.Galley.ProblemBanner
        ? m_boardStatus.BannerText(QDateTime::currentDateTime())
        : QString();
    if (text == m_banner->text() && m_banner->isHidden() == text.isEmpty())
        return;
    const bool wasHidden = m_banner->isHidden();
    m_banner->setText(text);
    m_banner->setVisible(!text.isEmpty());
    if (wasHidden != text.isEmpty())
        RelayoutForBanner();
}

void TfrmMain::RelayoutForBanner()
{
    // The band takes rows from the grid, or gives them back: the next layout uses them.
    ApplySettings();
    pnlButtonsResize();
    m_orderManager->DisplayFrom(-1);
}

void TfrmMain::ShowStatus()
{
    const TDisplayInvoice *selected = m_orderManager->Displayed().Current();
    const QString selectedText = selected
        ? QStringLiteral("Selected Invoice #: ") + QString::number(selected->InvoiceNum())
        : QString();
    if (selectedText != m_selectedText) {
        m_selectedText = selectedText;
        m_note.clear(); // a note is about the order it was given for
    }
    const QString waiting = m_feed->HasBumps()
        ? m_feed->Bumps().StatusText(QDateTime::currentDateTime(), m_boardStatus.ProblemSince())
        : QString();
    const QString text = !waiting.isEmpty() ? waiting : !m_note.isEmpty() ? m_note : m_selectedText;
    if (m_statusPanels[0]->text() != text)
        m_statusPanels[0]->setText(text);
}

TDisplayInvoice *TfrmMain::HeldOrder(int invoiceNum) const
{
    const int index = m_orderManager->IndexOfInvoiceNum(invoiceNum);
    return index < 0 ? nullptr : m_orderManager->Items(index);
}

void TfrmMain::MarkSelectedDone()
{
    TFeedHold hold(*m_feed);
    const TDisplayInvoice *order = m_orderManager->Displayed().Current();
    if (!order)
        return;
    // Only the number is kept across the question: the order is found again after it.
    const int invoiceNum = order->InvoiceNum();
    const int orderNum = order->OrderNum();
    const bool newStatus = !order->Prepared();
    if (newStatus && RefusedByExpo(invoiceNum))
        return;
    bool print = false;
    if (newStatus) {
        bool configured = false;
        const QString printer = UsableLabelPrinter(configured);
        if (!printer.isEmpty())
            print = m_settings.Galley.PrintLabels
                || MsgDlg(QStringLiteral("Print labels? [") + printer + QStringLiteral("]"),
                          platform::mtConfirmation, {platform::mbYes, platform::mbNo})
                    == platform::mrYes;
    }
    TDisplayInvoice *again = HeldOrder(invoiceNum);
    if (!again || again->Prepared() == newStatus) {
        platform::MessageBox(QStringLiteral("Order %1 is no longer on the board").arg(invoiceNum),
                             platform::mtInformation, {platform::mbOK});
        return;
    }
    // The journal first: the press is kept whatever the database does; the worker writes it.
    m_feed->Press(invoiceNum, newStatus);
    if (newStatus) {
        again->SetRecalled(false);
        m_feed->Refresh().Recalled.erase(invoiceNum);
    }
    const int position = m_orderManager->IndexInDisplayed(invoiceNum);
    if (position >= 0) {
        m_orderManager->Displayed().Select(position);
        m_orderManager->ToggleStatus();
    } else {
        again->SetPrepared(newStatus);
        m_orderManager->DisplayFrom(-1);
    }
    m_panelAllDay->Update(*m_orderManager);
    // Why no labels were printed stays in sight past the selection's move.
    const QString note = m_note;
    ShowStatus();
    m_note = note;
    ShowStatus();
    // Labels after the order is done: a label printer never decides whether it is.
    if (print)
        PrintLabels(invoiceNum, orderNum);
}

void TfrmMain::BumpRefused(const TBumpWriteReport::TRefusal &refusal)
{
    const TBump &bump = refusal.Bump;
    TDisplayInvoice *order = HeldOrder(bump.InvoiceNum);
    const bool gone = refusal.Error.isEmpty() || refusal.Error.contains(QLatin1String("no longer"));
    // A line's bump refused: the line is drawn as the database holds it.
    if (!gone && order && bump.LineItemID != 0) {
        order->SetLineBumped(bump.LineItemID, !bump.Prepared);
        m_orderManager->LinesChanged({bump.InvoiceNum});
    }
    // Refused while the order is still in the database: it goes back to where the database
    // holds it, unless the cook has pressed it again since.
    if (!gone && order && bump.LineItemID == 0 && order->Prepared() == bump.Prepared
        && !(m_feed->HasBumps() && m_feed->Bumps().PendingStatus(bump.InvoiceNum))) {
        order->SetPrepared(!bump.Prepared);
        m_orderManager->DisplayFrom(-1);
        m_panelAllDay->Update(*m_orderManager);
    }
    ShowStatus();
    const QString text = gone
        ? QStringLiteral("Order %1 is no longer in the database: its %2 was not written")
              .arg(bump.InvoiceNum)
              .arg(bump.Prepared ? QStringLiteral("Done") : QStringLiteral("return to waiting"))
        : FailureText(QStringLiteral("Failed to set the selected order status\r\r"), refusal.Error,
                      QStringLiteral("TDbManager.SetStatus"), TRaisedIn::Exception);
    platform::MessageBox(text, gone ? platform::mtInformation : platform::mtError,
                         {platform::mbOK});
}

void TfrmMain::AssignSelected()
{
    TFeedHold hold(*m_feed);
    if (m_settings.Galley.UseEmpColours) {
        m_orderManager->AssignEmployee();
        ShowFailures(m_orderManager->TakeFailures());
    } else {
        platform::MessageBox(
            QStringLiteral(
                "Please enable Use Employee Colours in settings\rto enable this feature."),
            platform::mtCustom, {platform::mbOK});
    }
}

void TfrmMain::OrderSelected(TDisplayInvoice *order)
{
    (void)order;
    ShowStatus();
}

void TfrmMain::ToggleMenu()
{
    m_mainMenu->setVisible(!m_mainMenu->isVisible());
    ApplySettings();
}

void TfrmMain::FullRefresh()
{
    // Through the worker like every poll; its result lays the board out again and reloads the
    // printer links. Without a connection the board stays as it was.
    m_feed->Schedule().FullRefresh();
    m_feed->Reschedule();
}

void TfrmMain::gridOrdersClick(int col, int row)
{
    m_viewCountdown = 10;
    if (!m_orderManager->OrderInCell(*m_grid, TGridCoord {col, row}))
        return;
    TFeedHold hold(*m_feed);
    m_orderManager->SelectClicked();
    m_orderManager->ToggleExpand();
}

void TfrmMain::RunAction(TKeyAction action)
{
    // An operation that asks a question finds the board as it left it.
    TFeedHold hold(*m_feed);
    switch (action) {
    case TKeyAction::None:
        return;
    case TKeyAction::PageDown:
        m_orderManager->PageDown();
        break;
    case TKeyAction::MarkDone:
        if (!LineAction(action))
            MarkSelectedDone();
        break;
    case TKeyAction::Undo:
        UndoLastBump();
        break;
    case TKeyAction::FindOrder:
        FindOrder();
        break;
    case TKeyAction::SelectNext:
        if (!LineAction(action))
            m_orderManager->SelectNext();
        break;
    case TKeyAction::ToggleView:
        ToggleView();
        break;
    case TKeyAction::MoveLeft:
        m_orderManager->MoveLeft();
        break;
    case TKeyAction::ToggleExpand:
        LineAction(action); // the line cursor goes with the collapse
        m_orderManager->ToggleExpand();
        break;
    case TKeyAction::MoveRight:
        m_orderManager->MoveRight();
        break;
    case TKeyAction::Assign:
        AssignSelected();
        break;
    case TKeyAction::SelectPrevious:
        if (!LineAction(action))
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
    ShowFailures(m_orderManager->TakeFailures());
    ShowStatus();
}

bool TfrmMain::HandleKey(int key, Qt::KeyboardModifiers modifiers, bool gridFocused)
{
    // Any key silences the alarm for this outage.
    m_boardStatus.Silence();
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
    if (watched == m_pnlButtons && event->type() == QEvent::Resize) {
        pnlButtonsResize();
        return false;
    }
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
