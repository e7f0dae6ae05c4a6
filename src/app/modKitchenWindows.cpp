#include "modKitchenWindows.h"

#include "datamodVela.h"

#include "identify/FEmpClock.h"
#include "identify/FFingerPrint.h"
#include "identify/FingerPrintScanner.h"
#include "identify/clsApp.h"
#include "orders/modGalley.h"
#include "suite/clsVelaSettings.h"

#include "framework/clsGenericDB.h"

namespace {

class TAppIdentification : public TEmployeeIdentification
{
public:
    QString PromptForEmployee(const QString &reason, bool invoicePassword) override
    {
        if (!App)
            return {};
        const QString empNum = App->PromptForEmployee(reason, invoicePassword);
        // The order manager expects identification to show why nobody was identified.
        ShowFailures(App->TakeFailures());
        return empNum;
    }
};

// Clocks the cook in through modClock, asking only what the clock-in needs (a driver's
// "Delivery Settings"); no clock window is built.
class TModClockIn : public TEmployeeClockIn
{
public:
    int ClockInEmployee(const QString &empNum, bool confirmPassword) override
    {
        return ClockInByNumber(&dmVela->con, empNum, confirmPassword);
    }
};

class TTillColourMakers : public TInvoiceMakers
{
public:
    TColor GetEmployeeColour(const QString &empNum) override
    {
        return m_colours.GetEmployeeColour(empNum);
    }
    void SaveInvoiceMaker(int invoiceNum, const QString &empNum) override
    {
        m_colours.SaveInvoiceMaker(invoiceNum, empNum);
    }
    TFailures TakeFailures() override { return m_colours.TakeFailures(); }

private:
    TTillColours m_colours {GenericDB};
};

QString LocalValue(const TVelaLocalSettings &local, TVelaLocalItem item)
{
    const TSysDataItem *setting = local.Setting(item);
    return setting ? setting->Value() : QString();
}

} // namespace

TLabelSettings LabelSettingsOf(const TVelaLocalSettings &local)
{
    TLabelSettings l;
    l.LabelDevice = LocalValue(local, TVelaLocalItem::PlabelDev);
    l.LabelMargin = LocalValue(local, TVelaLocalItem::PrintLabelMargin);
    l.SideBySide = LocalValue(local, TVelaLocalItem::PrintSideBySide);
    l.WaiterDetails = LocalValue(local, TVelaLocalItem::WaiterDetails);
    return l;
}

TKitchenWindows::TKitchenWindows() = default;

TKitchenWindows::~TKitchenWindows()
{
    if (FingerPrintIdentifier == frmFingerPrint.get())
        FingerPrintIdentifier = nullptr;
}

std::unique_ptr<TKitchenWindows> CreateKitchenWindows(int tillID)
{
    auto windows = std::make_unique<TKitchenWindows>();
    windows->frmMain = std::make_unique<TfrmMain>(&dmVela->con);
    windows->frmGYSettings = std::make_unique<TfrmGYSettings>(&dmVela->con, tillID);
    if (VelaSettings)
        windows->frmGYSettings->SetPrinters(&VelaSettings->Printers());

    // Without a reader (the normal case) the window says so and identification falls back
    // to passwords.
    windows->frmFingerPrint
        = std::make_unique<TfrmFingerPrint>(&dmVela->con, CreateFingerPrintScanner());
    FingerPrintIdentifier = windows->frmFingerPrint.get();
    if (VelaSettings) {
        windows->frmSettings = std::make_unique<TfrmSettings>(*VelaSettings, &dmVela->con);
        windows->frmMain->SettingsWindow = windows->frmSettings.get();
    }

    TfrmMain *main = windows->frmMain.get();
    TfrmGYSettings *gy = windows->frmGYSettings.get();
    windows->Identification = std::make_unique<TAppIdentification>();
    windows->ClockIn = std::make_unique<TModClockIn>();
    windows->Makers = std::make_unique<TTillColourMakers>();
    main->OrderManager().SetEmployeeIdentification(windows->Identification.get());
    main->OrderManager().SetEmployeeClockIn(windows->ClockIn.get());
    main->OrderManager().SetInvoiceMakers(windows->Makers.get());
    gy->LoadSettings();
    main->SetSettings(gy->MonitorSettings());
    main->ShowGalleySettings = [gy](TMonitorSettings &settings, bool &connectionChanged) {
        const bool ok = gy->Execute();
        connectionChanged = gy->ConnectionChanged();
        settings = gy->MonitorSettings();
        return ok;
    };
    // A poll reopens the connection with the string it was opened with, without the
    // start-up's prompts: a kitchen screen must not fill with dialogs every few seconds
    // while the server is away. The poll shows its own message when this fails.
    main->Reconnect = [] {
        dmVela->con.Open();
    };
    main->LabelPrinter = [] {
        return VelaSettings ? LocalValue(VelaSettings->Local(), TVelaLocalItem::PlabelDev)
                            : QString();
    };
    main->PrintInvoiceLabels = [](int invoiceNum, int orderNum, const QString &waiter) {
        PrintInvoiceLabels(dmVela->con, LabelSettingsOf(VelaSettings->Local()), invoiceNum,
                           orderNum, waiter);
    };
    return windows;
}
