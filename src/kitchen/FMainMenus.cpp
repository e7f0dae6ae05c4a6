// The monitor's menu commands and its labels: the windows opened over the board (each one
// pauses the polls and holds the board until it closes), and the item labels printed at Done.

#include "FMain.h"

#include "kitchen/FAllDay.h"
#include "kitchen/FSpeedOfService.h"

#include "identify/clsApp.h"

#include "orders/clsDbManager.h"
#include "orders/modGalley.h"

#include "settings/FMainSettings.h"

#include "framework/clsEZXException.h"
#include "framework/clsGenericDB.h"
#include "framework/modMsgDlgs.h"

#include "platform/DialogSeam.h"
#include "platform/Printer.h"
#include "platform/SqlConnection.h"
#include "platform/SystemInfo.h"

#include <QSysInfo>

namespace {

const QString NotAvailableText = QStringLiteral(
    "The Vela settings cannot be opened from the kitchen monitor in this version. Open them "
    "from a till or the back office.");
const QString NoIdentificationText = QStringLiteral(
    "Employees cannot be identified on this kitchen monitor, so the Vela settings cannot be "
    "opened here.");

} // namespace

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
    m_note = QStringLiteral("Labels are not printed: label printer [") + printer
        + QStringLiteral("] not found");
    ShowStatus();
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
        if (!configured) {
            m_note = QStringLiteral("Labels are not printed: no label printer is set up");
            ShowStatus();
        }
        return;
    }
    PrintLabels(order->InvoiceNum(), order->OrderNum());
}

void TfrmMain::mnuSettingsClick()
{
    OverTheBoard([&] {
        bool connectionChanged = false;
        TMonitorSettings settings = m_settings;
        if (!ShowGalleySettings)
            return;
        const bool saved = ShowGalleySettings(settings, connectionChanged);
        SetSettings(settings);
        if (saved && connectionChanged)
            platform::MessageBox(QStringLiteral("For the new db connection string to take affect, "
                                                "Kitchen Monitor needs to be restarted"),
                                 platform::mtInformation, {platform::mbOK});
    });
}

void TfrmMain::VelaSettings1Click()
{
    OverTheBoard([&] {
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
    });
}

void TfrmMain::ReloadTillColours()
{
    m_tillColours->Clear();
    m_tillColours->PopulateTillColours();
    ShowFailures(m_tillColours->TakeFailures());
}

void TfrmMain::mnuAboutClick()
{
    const QString text
        = QStringLiteral("Vela Kitchen Monitor\rVersion %1\r\rQt %2 on %3\rComputer: %4")
              .arg(platform::ProgramVersion(), QString::fromLatin1(qVersion()),
                   QSysInfo::prettyProductName(), platform::ComputerName());
    TFeedHold hold(*m_feed);
    platform::MessageBox(text, platform::mtInformation, {platform::mbOK}, QStringLiteral("About"));
}

void TfrmMain::mnuSpeedOfServiceClick()
{
    OverTheBoard([&] {
        const TOrderFilters &filters = m_settings.Filters;
        TfrmSpeedOfService window(m_con, this);
        window.Filter.TillFilterEnabled = filters.TillFilterEnabled;
        window.Filter.TillFilterIDs = filters.TillFilterIDs;
        window.Filter.PrinterFilterEnabled = filters.PrinterFilterEnabled;
        window.Filter.PrinterFilterIDs = filters.PrinterFilterIDs;
        window.Filter.ReportGroupID = m_settings.ReportGroupID;
        window.DayStart = DayStartSetting();
        window.Clock = [this] {
            return m_dbManager->Now();
        };
        window.Execute();
    });
}

void TfrmMain::ToggleAllDay()
{
    m_panelAllDay->setVisible(m_panelAllDay->isHidden());
    m_panelAllDay->Update(*m_orderManager);
    // The grid gives the panel its width: lay the orders out for the new one.
    RelayoutForBanner();
}

bool TfrmMain::AllDayShown() const
{
    return !m_panelAllDay->isHidden();
}

QStringList TfrmMain::AllDayLines() const
{
    return m_panelAllDay->Lines();
}

void TfrmMain::UpdateAllDay()
{
    m_panelAllDay->Update(*m_orderManager);
}
