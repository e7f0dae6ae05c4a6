/*
 * Builds and runs the "Scan" dialog that identifies an employee by fingerprint. The constructor
 * lays out the labels, the reader panel and a Cancel button, and when a scanner is given it loads
 * each active employee's record into a list. GetUser checks that a reader is present and
 * connected, captures one template and compares it with each stored fingerprint in list order,
 * then moves the match to the front. showEvent initialises the reader and starts a timer that
 * keeps the window raised, while closeEvent and done cancel any capture in progress and stop that
 * timer. lblStatus shows each step as it happens.
 */
#include "FFingerPrint.h"

#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"
#include "staff/modStaff.h"

#include "platform/SqlQuery.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TfrmFingerPrint::TfrmFingerPrint(platform::SqlConnection *connection,
                                 std::unique_ptr<TFingerPrintScanner> scanner, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , m_connection(connection)
    , m_scanner(std::move(scanner))
{
    setObjectName(QStringLiteral("frmFingerPrint"));
    setWindowTitle(QStringLiteral("Scan"));
    setFixedSize(116, 384);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setWordWrap(true);
    QFont bold = lblMessage->font();
    bold.setBold(true);
    lblMessage->setFont(bold);
    lblMessage->setFixedHeight(89);
    layout->addWidget(lblMessage);
    // The reader's own picture: a reader that draws one is given this panel.
    pnlReader = new QFrame(this);
    pnlReader->setObjectName(QStringLiteral("pnlReader"));
    pnlReader->setFrameShape(QFrame::StyledPanel);
    pnlReader->setFixedSize(100, 200);
    layout->addWidget(pnlReader, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setWordWrap(true);
    QFont small = lblStatus->font();
    small.setPixelSize(13);
    lblStatus->setFont(small);
    lblStatus->setFixedHeight(33);
    layout->addWidget(lblStatus);
    pnlButtons = new TZxControlsPanel(this);
    pnlButtons->SetLayout(loHorizontal);
    pnlButtons->SetHorizAlignment(taCenter);
    pnlButtons->setFixedHeight(41);
    btnCancel = new TTchButton(pnlButtons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->SetCaption(QStringLiteral("&Cancel"));
    btnCancel->SetCancel(true);
    QFont arial(QStringLiteral("Arial"));
    arial.setBold(true);
    btnCancel->setFont(arial);
    btnCancel->setFixedHeight(40);
    btnCancel->OnClick = [this] {
        close();
    };
    pnlButtons->ArrangeControls();
    layout->addWidget(pnlButtons);

    // While the window is visible it is raised every 5 seconds, so it stays above other windows
    // while a finger is awaited.
    Timer1.setInterval(5000);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        if (isVisible())
            raise();
    });

    // Without a scanner no employee list is built, so Employees() stays null and GetUser returns
    // before any search.
    if (m_scanner) {
        // The scanner's numeric status codes are turned into text by StatusText and shown on the
        // status line.
        m_scanner->OnStatus = [this](int status) {
            Status(StatusText(status));
        };
        try {
            m_employees = std::make_unique<TEmployees>();
            PopulateEmployees();
        } catch (const std::exception &e) {
            // A failure to create the list is reported as a note and is not rethrown, so the
            // dialog is still built.
            ReportError(QStringLiteral("Could not create the Employee list.\r"),
                        ExceptionMessage(e), QStringLiteral("TfrmFingerPrint.FormCreate"),
                        TRaisedIn::Note);
        }
    }
}

TfrmFingerPrint::~TfrmFingerPrint()
{
    // The shared identifier is cleared only when it points at this dialog, so destroying another
    // instance does not unregister the current one.
    if (FingerPrintIdentifier == this)
        FingerPrintIdentifier = nullptr;
}

void TfrmFingerPrint::Status(const QString &text)
{
    lblStatus->setText(text);
}

void TfrmFingerPrint::PopulateEmployees()
{
    if (!m_employees)
        return;
    Status(QStringLiteral("Populating employees..."));
    try {
        // The numbers are read before Clear, so a failed read keeps the previous list. A failure
        // part way through loading leaves the list partly filled. Either way the status goes back
        // to Idle.
        const QStringList numbers = ActiveEmployeeNumbers(m_connection);
        m_employees->Clear();
        for (const QString &empNum : numbers) {
            TEmployee *item = m_employees->Add();
            item->SetAdoConnection(m_connection);
            item->LoadByEmpNum(empNum);
        }
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Could not populate the user list.\r"), ExceptionMessage(e),
                    QStringLiteral("TfrmFingerPrint.PopulateEmployees;"), TRaisedIn::Note);
    }
    Status(QStringLiteral("Idle"));
}

// Before the first show, the window is shown for the check because showEvent initialises the
// reader, and it is hidden again if it was hidden. After that the reader is asked directly. Any
// exception counts as not connected.
bool TfrmFingerPrint::IsConnected()
{
    try {
        if (!m_scanner)
            return false;
        if (m_shown)
            return m_scanner->IsDeviceConnected();
        const bool wasVisible = isVisible();
        show();
        const bool connected = m_scanner->IsDeviceConnected();
        if (!wasVisible)
            hide();
        return connected;
    } catch (const std::exception &) {
        return false;
    }
}

void TfrmFingerPrint::ShowModalWindow()
{
    platform::DialogRequest request;
    request.Kind = QStringLiteral("FingerPrint");
    request.Caption = windowTitle();
    request.Text = lblStatus->text();
    request.Window = this;
    // The platform runner gets the request with this window and its current status, and it is
    // given exec() as the way to run the modal show.
    platform::RunModal(request, [this] { return platform::DialogAnswer(exec()); });
}

// Returns 1 with empNum set on a match. Returns 2 when there is no reader, it is not connected, or
// the captured template is empty. Returns 0 when no stored fingerprint matches or an error occurs.
int TfrmFingerPrint::GetUser(QString &empNum, const QString &prompt)
{
    int result = 0;
    lblMessage->setText(QStringLiteral("A Finger Print Is Needed ") + prompt);
    if (!m_scanner) {
        Status(QStringLiteral("Not installed"));
        ShowModalWindow();
        return 2;
    }
    if (!IsConnected()) {
        Status(QStringLiteral("Not connected"));
        ShowModalWindow();
        return 2;
    }
    try {
        // empNum is cleared first, so a result of 0 or 2 from this point leaves it empty.
        empNum.clear();
        if (!isVisible())
            show();
        Status(QStringLiteral("Clearing buffer..."));
        m_scanner->ClearBuffer();
        Status(QStringLiteral("Awaiting fingerprint"));
        m_template = FingerPrintWide(FingerPrintBytes(m_scanner->CaptureTemplate()));
        if (m_template.isEmpty()) {
            close();
            Status(QStringLiteral("Idle"));
            return 2;
        }
        Status(QStringLiteral("Searching..."));
        // Each employee with a stored fingerprint is loaded into the scanner together with the
        // capture and verified. The loop condition also guards against a null list.
        for (int i = 0; m_employees && i < m_employees->Count(); ++i) {
            TEmployee *item = m_employees->Items(i);
            if (item->FingerPrint.isEmpty())
                continue;
            m_scanner->SetStoredTemplate(item->FingerPrint);
            m_scanner->SetCapturedTemplate(m_template);
            if (!m_scanner->VerifyTemplates())
                continue;
            empNum = item->EmpNum;
            // For example, a match at i = 3: Insert(0) pushes it to index 4, the copy goes to
            // index 0, and Delete(4) removes the original. All other entries keep their order.
            if (i > 0) { // the employees who scan most are compared first
                TEmployee *first = static_cast<TEmployee *>(m_employees->Insert(0));
                first->CopyFrom(*item);
                first->SetAdoConnection(m_connection);
                m_employees->Delete(i + 1);
            }
            result = 1;
            break;
        }
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Could not determine the user\r"), ExceptionMessage(e),
                    QStringLiteral("TfrmFingerPrint.GetUser"), TRaisedIn::Note);
        result = 0;
    }
    // Every path that reached the capture closes the window, and closing also cancels any reading
    // still in progress.
    close();
    Status(QStringLiteral("Idle"));
    return result;
}

void TfrmFingerPrint::showEvent(QShowEvent *event)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    // m_shown lets IsConnected query the reader directly instead of showing and hiding the window.
    m_shown = true;
    Timer1.start();
    if (m_scanner) {
        Status(QStringLiteral("Initialising..."));
        // The reader is initialised on every show, and its connection is checked straight after.
        m_scanner->Initialise();
        if (!m_scanner->IsDeviceConnected())
            Status(QStringLiteral("Not connected"));
    }
}

void TfrmFingerPrint::closeEvent(QCloseEvent *event)
{
    if (m_scanner)
        m_scanner->CancelCapture();
    Timer1.stop();
    QDialog::closeEvent(event);
}

void TfrmFingerPrint::done(int result)
{
    // Escape, Cancel and close() of a modal show all end here: abandon a reading.
    if (m_scanner)
        m_scanner->CancelCapture();
    Timer1.stop();
    QDialog::done(result);
}

void TfrmFingerPrint::keyPressEvent(QKeyEvent *event)
{
    // Escape is consumed here and goes through close() instead of reaching QDialog's own key
    // handling.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
