/*
 * A settings dialog that shows per-till ("local") and shop-wide ("global") setting items in
 * controls on tabbed pages and writes the edits back in one database transaction. While the pages
 * are built, each control goes through Bind, which records it in m_bindings or m_globalBindings
 * and connects its change signal to OnAnyChange. Execute reloads everything through ReloadAll,
 * whose Display methods fill the controls with m_loading set, so a fill never counts as an edit.
 * An edit enables Apply and Revert, and that enabled state is the only record of unsaved changes.
 * SaveChanges copies the controls into the settings objects, snapshots them, writes them, and
 * restores the snapshot if a step throws. Till selection and copying move m_displayedTill and set
 * m_copied, and ReturnToRunningTill puts the local settings back on the running till once the
 * window closes.
 */
#include "FMainSettings.h"

#include "FSettingsPrinters.h"
#include "SettingsRows.h"
#include "SettingsWidgets.h"
#include "clsSaveSnapshot.h"
#include "modSettingsPaths.h"

#include "tills/FTillIDSelect.h"

#include "framework/clsEZXException.h"
#include "framework/modFormUtils.h"
#include "framework/modMsgDlgs.h"
#include "framework/modWaitCursor.h"
#include "platform/DialogSeam.h"
#include "platform/Printer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

// Quoted in the error that SaveChanges shows when the form look to be saved is out of range.
const QString TfrmSettings::SupportTelephone = QStringLiteral("021 555 0199");

using namespace settingsui;
using L = TVelaLocalItem;
using C = TfrmSettings::TConversion;

namespace {

// The choices of the Monitor combo. ReloadAll refills the combo from this list and keeps the
// previous index.
const QStringList kMonitors {QStringLiteral("Primary"), QStringLiteral("Secondary"),
                             QStringLiteral("Tertiary")};

} // namespace

// The construction order matters. m_bind is set before BuildWindow, because every RowPage call
// hands it on to settingsui::RowPage. The printer frames are created after BuildWindow, because
// the pages they go into, with their layouts, are made there.
TfrmSettings::TfrmSettings(TVelaSettings &settings, platform::SqlConnection *connection,
                           QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_connection(connection)
{
    // The till list in the Selected Till bar is read through this connection by LoadTillList.
    m_tills.SetAdoConnection(connection);
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Application Settings"));
    setFont(QFont(QStringLiteral("Arial"), 8));
    m_bind = [this](QWidget *control, const settingsui::TItem &item, TConversion conversion) {
        Bind(control, item, conversion);
    };
    BuildWindow();
    // The size is fixed only once every page is built.
    setFixedSize(782, 539);

    // The printer pages: their edits mark the window changed; the window's refreshes, which
    // reload the objects when asked, show them again.
    fraAllPrinters = new TfraAllPrinters(settings, pgPrinterSetupAll);
    fraAllPrinters->setObjectName(QStringLiteral("fraAllPrinters"));
    // pgPrinterSetupAll was given a QVBoxLayout in BuildWindow, so layout() is not null here.
    pgPrinterSetupAll->layout()->addWidget(fraAllPrinters);
    fraTillPrinters = new TfraTillPrinters(settings, pgPrinterSetupLocal);
    fraTillPrinters->setObjectName(QStringLiteral("fraTillPrinters"));
    pgPrinterSetupLocal->layout()->addWidget(fraTillPrinters);
    ConnectPrinterPages(*fraAllPrinters, *fraTillPrinters);
    // SettingChanged returns at once while m_loading is set, so a frame refreshed during a display
    // does not enable Apply.
    connect(fraAllPrinters, &TfraAllPrinters::SettingChanged, this,
            [this] { Guarded(this, [this] { SettingChanged(); }); });
    // The shop-wide "Print extended kitchen slip" goes with the printer properties.
    connect(fraAllPrinters, &TfraAllPrinters::PrinterShown, chkExtendKitchenSlip,
            &QWidget::setEnabled);
    connect(fraTillPrinters, &TfraTillPrinters::SettingChanged, this,
            [this] { Guarded(this, [this] { SettingChanged(); }); });

    // Kept for the life of the window. SelectTill runs it for both Select Till and Copy Till
    // Settings.
    m_tillSelect = std::make_unique<TfrmTillIDSelect>(connection, this);
    m_departments.SetAdoConnection(connection);
    m_departmentLinks.SetAdoConnection(connection);
    // The local settings' till is shown when it is positive, and the running till otherwise. For
    // example, a local till of 0 with a running till of 3 shows till 3.
    m_displayedTill = settings.Local().Till() > 0 ? settings.Local().Till() : settings.Till();
    // Nothing is unsaved yet, so Apply and Revert start disabled.
    EnableApply(false);
}

TfrmSettings::~TfrmSettings() = default;

// Builds three top tabs in this order: Specific Computer (the till bar over pgSpecific), All
// Computers, and Printers. Below them come the button row and the status bar. The handlers are
// connected at the end, once every button exists.
void TfrmSettings::BuildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(2);
    lblTitle = Named(new QLabel(QStringLiteral("Application Settings"), this), "lblTitle");
    layout->addWidget(lblTitle);

    pgMain = Named(new QTabWidget(this), "pgMain");
    layout->addWidget(pgMain, 1);

    // "&Specific Computer": the Selected Till bar above the till's pages.
    tsSpecific = Named(new QWidget(pgMain), "tsSpecific");
    auto *specific = new QVBoxLayout(tsSpecific);
    specific->setContentsMargins(2, 2, 2, 2);
    specific->setSpacing(2);
    auto *bar = Named(Group(tsSpecific, QStringLiteral("Selected Till")), "grpSelectedTill");
    bar->setToolTip(QStringLiteral("Select a till here to modify settings for another till"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 2, 6, 2);
    barLayout->addWidget(new QLabel(QStringLiteral("Till ID:"), bar));
    lblTillID = Named(new QLabel(bar), "lblTillID");
    lblTillID->setMinimumWidth(30);
    barLayout->addWidget(lblTillID);
    barLayout->addWidget(new QLabel(QStringLiteral("Computer Name:"), bar));
    lblComputerName = Named(new QLabel(bar), "lblComputerName");
    barLayout->addWidget(lblComputerName, 1);
    btnThisTill = Named(new QPushButton(QStringLiteral("This Till"), bar), "btnThisTill");
    btnSelectTillID = Named(new QPushButton(QStringLiteral("Select Till"), bar), "btnSelectTillID");
    btnCopyTill = Named(new QPushButton(QStringLiteral("Copy Till Settings"), bar), "btnCopyTill");
    // The three buttons are added after the stretching computer-name label, so they sit at the
    // right of the bar.
    for (QPushButton *b : {btnThisTill, btnSelectTillID, btnCopyTill})
        barLayout->addWidget(b);
    specific->addWidget(bar);

    pgSpecific = Named(new QTabWidget(tsSpecific), "pgSpecific");
    pgSpecific->addTab(BuildInvoicingPage(), QStringLiteral("Invoicing Settings"));
    pgSpecific->addTab(BuildPrinterSettingsPage(), QStringLiteral("Printer Settings"));
    // An empty page with a layout. The constructor puts fraTillPrinters into it.
    pgPrinterSetupLocal = Named(new QWidget(pgSpecific), "pgPrinterSetupLocal");
    new QVBoxLayout(pgPrinterSetupLocal);
    pgSpecific->addTab(pgPrinterSetupLocal, QStringLiteral("Printer Setup"));
    pgSpecific->addTab(BuildTouchScreenPage(), QStringLiteral("Touch Screen"));
    pgSpecific->addTab(BuildDevicesPage(), QStringLiteral("Devices"));
    pgSpecific->addTab(BuildReportsPage(), QStringLiteral("Reports"));
    pgSpecific->addTab(BuildCreditCardPage(), QStringLiteral("Credit Card"));
    // Stretch 1 gives the till's pages all the height below the bar.
    specific->addWidget(pgSpecific, 1);
    pgMain->addTab(tsSpecific, QStringLiteral("&Specific Computer"));

    tsAll = BuildAllComputersPage();
    pgMain->addTab(tsAll, QStringLiteral("&All Computers"));

    tsPrinters = Named(new QWidget(pgMain), "tsPrinters");
    auto *printers = new QVBoxLayout(tsPrinters);
    printers->setContentsMargins(2, 2, 2, 2);
    pgPrinterPages = Named(new QTabWidget(tsPrinters), "pgPrinterPages");
    pgPrinterSetupAll = Named(new QWidget(pgPrinterPages), "pgPrinterSetupAll");
    new QVBoxLayout(pgPrinterSetupAll);
    pgPrinterPages->addTab(pgPrinterSetupAll, QStringLiteral("Printer Setup"));
    printers->addWidget(pgPrinterPages);
    pgMain->addTab(tsPrinters, QStringLiteral("&Printers"));

    // The button row, as the touch dialogs arrange theirs.
    auto *buttons = Named(new QWidget(this), "pnlButtons");
    // The row takes its sizes from FormSettings, like the touch dialogs.
    buttons->setFixedHeight(FormSettings.PanelHeight);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(FormSettings.ButtonSpacing);
    // The leading stretch pushes Revert, Apply and Close to the right.
    row->addStretch(1);
    btnRevert = Named(new QPushButton(QStringLiteral("&Revert"), buttons), "btnRevert");
    btnApply = Named(new QPushButton(QStringLiteral("&Apply"), buttons), "btnApply");
    btnClose = Named(new QPushButton(QStringLiteral("&Close"), buttons), "btnClose");
    for (QPushButton *b : {btnRevert, btnApply, btnClose}) {
        b->setFixedSize(FormSettings.ButtonWidth, FormSettings.ButtonHeight);
        // In a QDialog a push button is auto-default otherwise, and Enter in an edit would press
        // Apply or Close.
        b->setAutoDefault(false);
        row->addWidget(b, 0, Qt::AlignVCenter);
    }
    row->addSpacing(8);
    layout->addWidget(buttons);
    statusBar = Named(new QStatusBar(this), "statusBar");
    statusBar->setSizeGripEnabled(false);
    layout->addWidget(statusBar);

    // The till bar handlers are wrapped in Guarded here. Apply, Revert and Close do their own
    // guarding inside their handlers.
    connect(btnThisTill, &QPushButton::clicked, this,
            [this] { Guarded(this, [&] { btnThisTillClick(); }); });
    connect(btnSelectTillID, &QPushButton::clicked, this,
            [this] { Guarded(this, [&] { btnSelectTillIDClick(); }); });
    connect(btnCopyTill, &QPushButton::clicked, this,
            [this] { Guarded(this, [&] { btnCopyTillClick(); }); });
    connect(btnApply, &QPushButton::clicked, this, &TfrmSettings::btnApplyClick);
    connect(btnRevert, &QPushButton::clicked, this, &TfrmSettings::btnRevertClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmSettings::btnCloseClick);
}

QWidget *TfrmSettings::BuildInvoicingPage()
{
    // Each row gives the control member to create, its object name, its label, its setting item
    // and, where given, a conversion. Group rows start a titled box at a grid cell. The rows are
    // handed to settingsui::RowPage together with m_bind.
    QWidget *page = RowPage(
        "tsInvoicing",
        {
            TRow::Group("Confirmation Amounts", 0, 0),
            {currNewCustomers, "currNewCustomers", "New Customers", L::InvConNew},
            {currOtherCustomers, "currOtherCustomers", "Other Customers", L::InvConOth},
            TRow::Group("General", 0, 1, nullptr, 3),
            TRow(cboFormLook, "cboFormLook", "Form Look", L::FormLook, C::Index7)
                .List({"Normal", "Touchscreen"}),
            TRow(cboOpeningForm, "cboOpeningForm", "Opening Form", L::OpeningForm, C::Index7)
                .List({"Main", "GUI"}),
            TRow(cboDefaultTransaction, "cboDefaultTransaction", "Default Transaction Type",
                 L::DefTransType)
                .List({"Counter", "Collect", "Delivery", "Table"}),
            {numTillFloat, "numTillFloat", "Float", L::TillFloat, C::FloatAsCurrency},
            TRow(spinCloseDelay, "spinCloseDelay", "Payment Screen Delay", L::CloseDelay)
                .Range(0, 10),
            TRow(spinGridSize, "spinGridSize", "Grid Size Modifier", L::GridSize).Range(1, 10),
            TRow::NextColumn(),
            {chkPersistUser, "chkPersistUser", "Persist User", L::GenPersistUser},
            {chkConvertToCounter, "chkConvertToCounter",
             "Convert delivery to counter if address fails", L::Convert2Counter},
            {chkPromptForCounter, "chkPromptForCounter", "Prompt for Name for Counter Deliveries",
             L::CounterPromptName},
            {chkDupCustWarning, "chkDupCustWarning", "Warn if duplicate customer exists",
             L::DupCustWarn},
            {chkPromptTransType, "chkPromptTransType", "Prompt For Transaction Type",
             L::PromptTransType},
            {chkUseTableNums, "chkUseTableNums", "Use Table Numbers", L::InvTblNum},
            TRow::Group(nullptr, 2, 0),
            {chkResetDep, "chkResetDep", "Remember Last Selected Department", L::KeepDepSel},
        });
    // The departments: one tick per department, written with the till's links.
    grpDepartments = Named(Group(page, QStringLiteral("Departments")), "grpDepartments");
    chklstDepartment = Named(new QListWidget(grpDepartments), "chklstDepartment");
    // The list takes all of the box's spare height (stretch 1).
    Column(grpDepartments)->addWidget(chklstDepartment, 1);
    // The cast assumes that RowPage lays the page out on a QGridLayout. The departments box goes
    // into row 1, column 0.
    auto *grid = static_cast<QGridLayout *>(page->layout());
    grid->addWidget(grpDepartments, 1, 0);
    grid->setRowStretch(1, 1); // the list takes the height, not the space below
    grid->setRowStretch(3, 0);
    // itemChanged also fires while DisplayDepartments builds the entries and sets their check
    // states, and m_loading stops those from counting as edits.
    connect(chklstDepartment, &QListWidget::itemChanged, this, [this] {
        if (m_loading)
            return;
        // Written at Apply with everything else, so Revert undoes a tick like any change.
        m_departmentsChanged = true;
        SettingChanged();
    });
    return page;
}

QWidget *TfrmSettings::BuildPrinterSettingsPage()
{
    // The three printer combos here and on the Devices page use C::PrinterName. FillPrinterLists
    // refills their choices from the installed printers before each load.
    return RowPage(
        "tsPrinterSettings",
        {
            TRow::Group("Other Printers", 0, 0),
            {cboPrntReportDevice, "cboPrntReportDevice", "Report", L::PreprtDev, C::PrinterName},
            // A mnemonic, so the label printer can be reached from the keyboard.
            {cboPrntLabelDevice, "cboPrntLabelDevice", "&Label", L::PlabelDev, C::PrinterName},
            {txtLabelMargin, "txtLabelMargin", "Label Margin", L::PrintLabelMargin},
            {chkLabelsSideBySide, "chkLabelsSideBySide", "Side-by-side", L::PrintSideBySide},
            TRow::Group("General", 0, 1, nullptr, 2),
            {chkPrintNewItemsOnly, "chkPrintNewItemsOnly", "Only print new items", L::NewItemsOnly},
            {chkGroupItemsOnInvoice, "chkGroupItemsOnInvoice", "Group Items On Invoice",
             L::GrpItemsOnInv},
            {chkPromptPrintOnPay, "chkPromptPrintOnPay", "Prompt To Print On Payment",
             L::PromptPrintPay},
            {chkPrintAssignedPay, "chkPrintAssignedPay", "Print Assigned Invoices On Payment",
             L::PrintAssignedPay},
            {chkPrintOnAssignDvr, "chkPrintOnAssignDvr", "Print On Assigning Driver", L::DrvInvPr},
            {chkAllowReprint, "chkAllowReprint", "Allow Reprint", L::InvReprnt},
            {chkWaiterDetails, "chkWaiterDetails", "Print waiter details on slip",
             L::WaiterDetails},
            {chkPrintGratuityLine, "chkPrintGratuityLine", "Print gratuity line", L::GratuityLine},
            {chkPrintSurvey, "chkPrintSurvey", "Print Customer Survey", L::PrintSurvey},
            TRow(cboFormType, "cboFormType", "Paper Type", L::InvFrmType).List({"New", "Custom"}),
            TRow(spinCopies, "spinCopies", "Copies", L::InvCopies).Range(0, 20),
        });
}

QWidget *TfrmSettings::BuildTouchScreenPage()
{
    // The Logo group gets the object name grpLogo, so the filename row can be added to it after
    // RowPage returns.
    QWidget *page = RowPage(
        "tsTouchScreen",
        {
            TRow::Group("Category Buttons Panel", 0, 0),
            TRow(spinCatRows, "spinCatRows", "Rows", L::TsCatRows).Range(1, 20),
            TRow(spinCatCols, "spinCatCols", "Cols", L::TsCatCols).Range(1, 20),
            TRow::Group("Menu/Sizes Buttons Panel", 0, 1),
            TRow(spinMenuRows, "spinMenuRows", "Rows", L::TsMenuRows).Range(1, 20),
            TRow(spinMenuCols, "spinMenuCols", "Cols", L::TsMenuCols).Range(1, 20),
            TRow::Group("Button Images", 1, 0),
            {chkDisplayButtonImages, "chkDisplayButtonImages", "Display", L::TsDispBtnImages},
            TRow::Group("Button Font Size", 1, 1),
            TRow(cboBtnFontSize, "cboBtnFontSize", "", L::BtnFontSize)
                .List({"Small", "Medium", "Large"}),
            TRow::Group("Other", 2, 0),
            {chkKeepListOpen, "chkKeepListOpen", "Keep List Open", L::KeepListOpen},
            {chkOverlapButtons, "chkOverlapButtons", "Overlap Buttons", L::OverlapButtons},
            {chkTchTracker, "chkTchTracker", "Use Large Order Scroller", L::GridTracker},
            TRow::Group("Logo", 2, 1, "grpLogo"),
            {chkLogoStretch, "chkLogoStretch", "Stretch", L::LogoStretch},
            {chkDisplayLogo, "chkDisplayLogo", "Display", L::DisplayLogo},
        });
    // The logo's path is not an item of its own (two texts), and a click clears it.
    auto *logo = page->findChild<QGroupBox *>(QStringLiteral("grpLogo"));
    // The filename edit, browse button and picture are not bound items. DisplayLocalSettings and
    // SaveChanges handle them by hand through m_shownLogoPath.
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Filename"), logo));
    txtLogoPath = Named(new QLineEdit(logo), "txtLogoPath");
    txtLogoPath->setReadOnly(true);
    txtLogoPath->setToolTip(QStringLiteral("Click to clear"));
    // Presses on the read-only edit go to eventFilter, which offers to clear the path.
    txtLogoPath->installEventFilter(this);
    line->addWidget(txtLogoPath, 1);
    btnBrowseLogoPath = Named(new QPushButton(QStringLiteral("..."), logo), "btnBrowseLogoPath");
    btnBrowseLogoPath->setFixedWidth(28);
    line->addWidget(btnBrowseLogoPath);
    imgLogo = Named(new QLabel(logo), "imgLogo");
    imgLogo->setFixedSize(120, 60);
    imgLogo->setScaledContents(true);
    // The picture stays hidden until SetLogo reads a file.
    imgLogo->hide();
    // The cast assumes that the first item of the group's layout is the QFormLayout holding its
    // rows.
    auto *form = static_cast<QFormLayout *>(logo->layout()->itemAt(0)->layout());
    // Row 0 puts the filename above the Stretch and Display boxes, and the picture goes last.
    form->insertRow(0, line);
    form->addRow(imgLogo);
    connect(btnBrowseLogoPath, &QPushButton::clicked, this,
            [this] { Guarded(this, [&] { btnBrowseLogoPathClick(); }); });
    return page;
}

QWidget *TfrmSettings::BuildDevicesPage()
{
    // The ringing timeout is stored as text (C::IntegerAsText) but edited in a spin box from 0 to
    // 9999.
    QWidget *page = RowPage(
        "tsDevices",
        {
            TRow::Group("Till Settings", 0, 0),
            {cboTillDevice, "cboTillDevice", "Till Drawer Device", L::TillCom, C::PrinterName},
            {txtImagingIP, "txtImagingIP", "Imaging IP Address", L::ImagingIp},
            {colGalleyTextColour, "colGalleyTextColour", "Galley Font", L::GyTextColour},
            {colGalleyBackColour, "colGalleyBackColour", "Galley Background", L::GyBackColour},
            {txtPhoneExtension, "txtPhoneExtension", "Phone Extension:", L::PhoneExtension},
            TRow(spinRingingTimeout, "spinRingingTimeout",
                 "CLI Ringing Timeout:", L::CliRingTimeout, C::IntegerAsText)
                .Range(0, 9999),
            TRow::Note("(Note: a value of zero (0) will allow the payment screen to close "
                       "without a delay)"),
            TRow::NextColumn(),
            TRow(cboPoleDisplay, "cboPoleDisplay", "Pole Display Device", L::InvPole)
                .List({"(None)", "COM1", "COM2", "COM3", "COM4", "COM5"}),
            TRow(cboPoleMake, "cboPoleMake", "Pole Display Make", L::InvPoleMake)
                .List({"(None)", "LCD DSP Display", "CD5220/6220 Display", "PD-2100/2200 Display"}),
            TRow(cboInvMonitor, "cboInvMonitor", "Monitor", L::InvMonitor).List(kMonitors),
            {chkLogTimes, "chkLogTimes", "Log System Times", L::LogTimes},
            {chkUseFingerPrintBO, "chkUseFingerPrintBO", "Use Fingerprint for BackOffice",
             L::GenUseFingerprintBO},
            {chkAutoShowBarCode, "chkAutoShowBarCode", "Auto-Prompt for Barcode Scanner",
             L::GenAutoBarcode},
            {chkUseFingerPrint, "chkUseFingerPrint", "Use Fingerprint for Invoicing",
             L::GenUseFingerprint},
        });
    // The suffix only changes how the spin box shows its value.
    spinRingingTimeout->setSuffix(QStringLiteral(" seconds"));
    // Whatever ticks the box (mouse, keyboard, code), the warning follows the new state.
    connect(chkUseFingerPrint, &QCheckBox::toggled, this, [this](bool checked) {
        FingerprintToggled(chkUseFingerPrint, checked, QStringLiteral("Invoicing"));
    });
    // The BackOffice box gets the same warning as the Invoicing one, naming its own program.
    connect(chkUseFingerPrintBO, &QCheckBox::toggled, this, [this](bool checked) {
        FingerprintToggled(chkUseFingerPrintBO, checked, QStringLiteral("BackOffice"));
    });
    return page;
}

QWidget *TfrmSettings::BuildReportsPage()
{
    return RowPage(
        "tsReports",
        {
            TRow::Group("Report settings", 0, 0),
            {chkSlipReports, "chkSlipReports", "Use slip printer reports", L::SlipReports},
        });
}

QWidget *TfrmSettings::BuildCreditCardPage()
{
    // The rows after Use NOMAD name the boxes they depend on in EnabledWhen. The remote address
    // names both Use NOMAD and Connect to Remote Gateway.
    QWidget *page = RowPage(
        "tsCreditCard",
        {
            TRow::Group("NOMAD", 0, 0),
            {chkCCNomad, "chkCCNomad", "Use NOMAD", L::CcNomad},
            TRow(chkNOMADAuthPrompt, "chkNOMADAuthPrompt", "Prompt for authorisation code",
                 L::CcNomadAuth)
                .EnabledWhen("chkCCNomad"),
            TRow(chkNOMADUseRemote, "chkNOMADUseRemote", "Connect to Remote Gateway",
                 L::CcNomadUseRemote)
                .EnabledWhen("chkCCNomad"),
            TRow(txtNomadRemoteAddress, "txtNomadRemoteAddress", "", L::CcNomadRemoteAddr)
                .EnabledWhen("chkCCNomad chkNOMADUseRemote"),
            {chkNomadIsGateway, "chkNomadIsGateway", "Is Remote Gateway", L::CcNomadGateway},
            TRow(txtNomadDLLPath, "txtNomadDLLPath", "Nomad DLL Path:", L::CcNomadDllPath)
                .EnabledWhen("chkCCNomad"),
        });
    // The restart note comes only when the box is ticked outside a fill. Unticking says nothing.
    connect(chkCCNomad, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked && !m_loading)
            InfoDlg(QStringLiteral("Please note: This requires a re-start of Invoicing.\rAfter "
                                   "closing the settings window, Invoicing will shutdown"));
    });
    return page;
}

// Every page builder comes through here, so each bound control is routed to Bind.
QWidget *TfrmSettings::RowPage(const char *name, std::initializer_list<TRow> rows)
{
    return settingsui::RowPage(name, rows, m_bind);
}

// A local item is loaded and saved per till by LoadBinding and SaveBinding. A global item goes to
// the global list that FillGlobalControls and SaveGlobalControls use. Shown starts empty and is
// set on the first load. Every bound control then reports its changes to OnAnyChange.
void TfrmSettings::Bind(QWidget *control, const settingsui::TItem &item, TConversion conversion)
{
    if (const auto *local = std::get_if<TVelaLocalItem>(&item))
        m_bindings.push_back(TBinding {control, *local, conversion, {}});
    else
        m_globalBindings.push_back(
            TGlobalBinding {control, std::get<TVelaGlobalItem>(item), conversion, {}});
    ConnectChange(control, this, &TfrmSettings::OnAnyChange);
}

void TfrmSettings::LoadBinding(TBinding &b)
{
    // A null item means the local settings object has no such item, and this is reported as an
    // error rather than skipped.
    TSysDataItem *item = m_settings.Local().Setting(b.Item);
    if (!item)
        throw EZXException(QStringLiteral("The local settings are not loaded"));
    // Only the pole display item passes true as FillControl's last argument.
    FillControl(b.Control, b.Conversion, *item, b.Item == TVelaLocalItem::InvPole);
    // Shown is read back from the control rather than taken from the item. SaveBinding can then
    // compare a control with its own earlier value.
    b.Shown = ControlValue(b.Control, b.Conversion);
}

void TfrmSettings::SaveBinding(const TBinding &b)
{
    // A control that still shows what was loaded is not stored, so its item is not touched.
    const QVariant now = ControlValue(b.Control, b.Conversion);
    // An item whose control was not changed keeps its stored text exactly.
    if (now == b.Shown)
        return;
    TSysDataItem *item = m_settings.Local().Setting(b.Item);
    if (!item)
        throw EZXException(QStringLiteral("The local settings are not loaded"));
    StoreControl(b.Control, b.Conversion, now, *item);
}

// Prepares the window, shows it modally and returns the dialog result. If the preparation fails,
// the error is reported, the running till is restored and mrAbort is returned without showing
// anything.
int TfrmSettings::Execute()
{
    try {
        // Inside a main window with child windows the title label stands in for the caption.
        lblTitle->hide();
        btnClose->show();
        // true reads everything again from the database.
        ReloadAll(true);
        ApplyVisibilitySettings();
        // Every tab widget opens on its first page.
        pgSpecific->setCurrentIndex(0);
        pgAll->setCurrentIndex(0);
        pgProgram->setCurrentIndex(0);
        pgMain->setCurrentIndex(0);
        // The first four pages of pgSpecific are Invoicing Settings, Printer Settings, Printer
        // Setup and Touch Screen.
        for (int i = 0; i < 4; ++i)
            pgSpecific->setTabEnabled(i, true);
        TSysDataItem *monitor = m_settings.Local().Setting(TVelaLocalItem::InvMonitor);
        int monitorIndex = 0;
        try {
            // A missing item or a value that cannot be read as an integer both give monitor 0.
            monitorIndex = monitor ? monitor->AsInteger() : 0;
        } catch (const std::exception &) {
            monitorIndex = 0;
        }
        // Only the low seven bits pick the monitor. For example, 130 & 0x7F is 2.
        CenterOnMonitor(monitorIndex & 0x7F, this);
        pgSpecific->setFocus();
        fraTillPrinters->ShowFirstCategory();
    } catch (const std::exception &e) {
        ExceptionReporter.HandleException(this, e);
        ReturnToRunningTill();
        return platform::mrAbort;
    }
    // The modal run goes through platform::RunModal, which is handed a lambda that calls exec(),
    // and its Result is the dialog result.
    platform::DialogRequest request;
    request.Kind = QStringLiteral("Settings");
    request.Caption = windowTitle();
    request.Window = this;
    const int result
        = platform::RunModal(request, [this] { return platform::DialogAnswer(exec()); }).Result;
    // After the window is hidden, the local settings go back to the running till. A failure there
    // is reported, and the dialog result is still returned.
    hide();
    try {
        ReturnToRunningTill();
    } catch (const std::exception &e) {
        ExceptionReporter.HandleException(this, e);
    }
    return result;
}

// The local settings object can hold another till (one picked with Select Till) or copied items
// flagged modified. In both cases it is read again for the running till. For example, running 3
// and shown 5 gives Populate(3) and a displayed till of 3. A running till of 0 or less reloads
// nothing.
void TfrmSettings::ReturnToRunningTill()
{
    const int running = m_settings.Till();
    if (running > 0 && (m_copied || m_settings.Local().Till() != running))
        m_settings.Local().Populate(running);
    m_copied = false;
    m_displayedTill = m_settings.Local().Till();
}

// reload true reads from the database. false refills the controls from the objects already in
// memory, which Revert and the "No" answer use.
void TfrmSettings::ReloadAll(bool reload)
{
    // m_loading covers the till list and the monitor combo refill, so their signals do not count
    // as edits.
    m_loading = true;
    LoadTillList();
    const int monitor = cboInvMonitor->currentIndex();
    // clear() sets the index to -1, so the earlier index is put back by hand.
    cboInvMonitor->clear();
    cboInvMonitor->addItems(kMonitors);
    cboInvMonitor->setCurrentIndex(monitor);
    m_loading = false;
    // Refilled from memory (Revert, "No"): what the handlers wrote at once goes back too.
    if (!reload)
        RestoreAtOnceItems();
    DisplayGlobalSettings(reload);
    // The displayed till is kept when it is positive, and the local settings' till is used
    // otherwise.
    DisplayLocalSettings(reload, m_displayedTill > 0 ? m_displayedTill : m_settings.Local().Till());
    // The flags are cleared only after both displays have run, because the controls now match the
    // objects.
    m_formLookChanged = false;
    m_departmentsChanged = false;
    EnableApply(false);
}

// Fills the global controls and the shop-wide printer page. On failure it clears m_loading and
// names itself in ExceptionReporter before rethrowing, so the caller's report says where the
// failure happened.
void TfrmSettings::DisplayGlobalSettings(bool reload)
{
    m_loading = true;
    try {
        // Shows the wait cursor for the rest of this block.
        TWaitCursor wait;
        LoadReportGroups();
        if (reload)
            ShowFailure(m_settings.Global().Populate());
        FillGlobalControls();
        RefreshAllPrinters(reload);
    } catch (...) {
        m_loading = false;
        ExceptionReporter.RaisedIn = QStringLiteral("TfrmSettings.DisplayGlobalSettings");
        ExceptionReporter.Message = QStringLiteral("Failed to display the global POS settings");
        throw;
    }
    m_loading = false;
}

// Fills every till-specific control for tillID, reading it from the database first when reload is
// true. On failure it clears m_loading and names the till in ExceptionReporter before rethrowing.
void TfrmSettings::DisplayLocalSettings(bool reload, int tillID)
{
    m_loading = true;
    try {
        TWaitCursor wait;
        if (reload)
            m_settings.Local().Populate(tillID);
        // Set before the steps below, because the bar, the printer links and the departments all
        // read m_displayedTill.
        m_displayedTill = tillID;
        ShowDisplayedTill();
        // The combos need their printer entries before the bindings try to select one.
        FillPrinterLists();
        for (TBinding &b : m_bindings)
            LoadBinding(b);
        // m_shownLogoPath is what SaveChanges compares against to decide whether to write the logo
        // path.
        m_shownLogoPath = m_settings.Local().LogoPath();
        txtLogoPath->setText(m_shownLogoPath);
        // The picture is hidden first. SetLogo shows it again only if the file exists and reads,
        // and a missing file leaves the path text with no picture.
        imgLogo->hide();
        if (TVelaLocalSettings::LogoFileExists(m_shownLogoPath))
            SetLogo(m_shownLogoPath);
        RefreshLocalPrinters(reload);
        DisplayDepartments();
    } catch (...) {
        m_loading = false;
        ExceptionReporter.RaisedIn = QStringLiteral("TfrmSettings.DisplayLocalSettings");
        ExceptionReporter.Message
            = QStringLiteral("Failed to display the local POS settings for Till ")
            + QString::number(tillID);
        throw;
    }
    m_loading = false;
}

// Refilling a combo drops its selection, so this runs before LoadBinding sets the selections.
void TfrmSettings::FillPrinterLists()
{
    const QStringList printers = platform::Printer::Instance().Printers();
    for (QComboBox *combo : {cboPrntReportDevice, cboPrntLabelDevice, cboTillDevice}) {
        combo->clear();
        combo->addItems(printers);
    }
}

// Reloads the tills from the database and refreshes the bar labels. SettingChanged calls this on
// every edit.
void TfrmSettings::LoadTillList()
{
    TWaitCursor wait;
    m_tills.Clear(); // an empty table leaves the collection as it was
    m_tills.LoadAll();
    ShowDisplayedTill();
}

// Searches the loaded tills for m_displayedTill. If none matches, both labels stay empty.
void TfrmSettings::ShowDisplayedTill()
{
    lblTillID->clear();
    lblComputerName->clear();
    for (int i = 0; i < m_tills.Count(); ++i) {
        const TTillsItem *till = m_tills.Items(i);
        if (till->TillID() == m_displayedTill) {
            lblTillID->setText(QString::number(till->TillID()));
            // NUL characters are removed from the computer name before it is shown.
            lblComputerName->setText(QString(till->ComputerName()).remove(QChar(0)));
            return;
        }
    }
}

// Reads the departments and the displayed till's links. A department is ticked when it has an
// active link. The box is shown only for two or more departments. Row i of the list is department
// i, which SaveDepartments relies on.
void TfrmSettings::DisplayDepartments()
{
    m_departmentLinks.LoadForTill(m_displayedTill);
    m_departments.Clear();
    m_departments.LoadAll();
    chklstDepartment->clear();
    grpDepartments->setVisible(m_departments.Count() > 1);
    // With zero or one department the list is left empty.
    if (m_departments.Count() <= 1)
        return;
    for (int i = 0; i < m_departments.Count(); ++i) {
        const TDepartmentsItem *department = m_departments.Items(i);
        auto *entry = new QListWidgetItem(department->Description(), chklstDepartment);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        const TTillsLinkDepartmentItem *link = m_departmentLinks.FindByCode(department->Code());
        entry->setCheckState(link && link->Active() ? Qt::Checked : Qt::Unchecked);
    }
}

// Writes the ticks only if they changed and the list has one entry per department. A department
// without a link gets a new link for the displayed till with its code and description. Update runs
// in every case.
void TfrmSettings::SaveDepartments()
{
    if (m_departmentsChanged && chklstDepartment->count() == m_departments.Count()) {
        for (int i = 0; i < m_departments.Count(); ++i) {
            const TDepartmentsItem *department = m_departments.Items(i);
            const bool checked = chklstDepartment->item(i)->checkState() == Qt::Checked;
            TTillsLinkDepartmentItem *link = m_departmentLinks.FindByCode(department->Code());
            if (!link) {
                link = m_departmentLinks.Add();
                link->SetfkTillsID(m_displayedTill);
                link->Department().SetCode(department->Code());
                link->Department().SetDescription(department->Description());
            }
            link->SetActive(checked);
        }
    }
    m_departmentLinks.Update();
}

// true reads the printers from the database first. The frame is then refreshed with false in both
// cases, so it only shows what is already in memory.
void TfrmSettings::RefreshAllPrinters(bool reload)
{
    if (reload)
        m_settings.Printers().LoadAll();
    fraAllPrinters->RefreshAllPrinters(false);
}

void TfrmSettings::RefreshLocalPrinters(bool reload)
{
    if (reload)
        m_settings.Local().TillPrinters().LoadForTill(m_displayedTill);
    fraTillPrinters->RefreshLocalPrinters(false);
}

// Any edit refreshes the till list and enables Apply and Revert, unless a fill is running.
void TfrmSettings::SettingChanged()
{
    if (m_loading)
        return;
    LoadTillList();
    EnableApply(true);
}

void TfrmSettings::OnAnyChange()
{
    if (m_loading)
        return;
    // A form look edit is recorded so that SaveChanges takes the look from the combo instead of
    // the stored value.
    if (sender() == cboFormLook)
        m_formLookChanged = true;
    SettingChanged();
}

bool TfrmSettings::HasUnsavedChanges() const
{
    // Apply's enabled state is the only record of unsaved edits.
    return btnApply->isEnabled();
}

void TfrmSettings::EnableApply(bool value)
{
    btnApply->setEnabled(value);
    btnRevert->setEnabled(value);
}

// Returns false only when the form look check fails, and then nothing has been written. Any
// failure during the write throws after the objects are put back as they were.
bool TfrmSettings::SaveChanges()
{
    TWaitCursor wait;
    TVelaLocalSettings &local = m_settings.Local();

    // The look that would be saved is checked before anything is written.
    const int formLook
        = m_formLookChanged ? (cboFormLook->currentIndex() & 0x7F) : local.FormLookValue();
    if (formLook < 0 || formLook > 2) {
        ErrorDlg(QStringLiteral("There appears to a problem with the FormLook setting and could "
                                "potentially corrupt the settings about to be saved\r\rPlease "
                                "contact the Zentrix support team on ")
                 + SupportTelephone + QStringLiteral(" for assistance"));
        return false;
    }

    // The controls go into the settings objects first, so that after a rolled-back save
    // the items hold the edits and are flagged to be written again.
    for (const TBinding &b : m_bindings)
        SaveBinding(b);
    // The global bindings go through their own save, the counterpart of FillGlobalControls.
    SaveGlobalControls();
    if (m_formLookChanged)
        local.SetFormLook(TFormLook(formLook));
    // The logo path is written only when it differs from what the last display or save showed.
    if (txtLogoPath->text() != m_shownLogoPath)
        local.SetLogoPath(txtLogoPath->text());

    // Links that are new get their rows at Apply, with everything else.
    const int departmentLinksBefore = m_departmentLinks.Count();
    // All five objects are snapshotted before the first write, so a failure at any step restores
    // them all.
    TSaveSnapshot snapshot;
    snapshot.Take(m_settings.Global());
    snapshot.Take(local);
    snapshot.Take(m_settings.Printers());
    snapshot.Take(local.TillPrinters());
    snapshot.Take(m_departmentLinks);

    // Taken before any writes. It decides whether the available printers are written and whether
    // the till's printers are read again after the commit.
    const bool printersChanged
        = m_settings.Printers().ModifiedCount() > 0 || m_settings.Printers().NewCount() > 0;
    // Each step sets its message before it runs, so an exception reports the step that threw.
    QString failed;
    try {
        // Commit is reached only when every step succeeds. An exception leaves the block before
        // it.
        platform::Transaction transaction(*m_connection);
        failed = QStringLiteral("Failed to save global changes");
        m_settings.Global().Update();

        failed = QStringLiteral("Failed to save the IP addresses");
        StoreIPAddresses();

        failed = QStringLiteral("Failed to save local changes");
        local.Update();

        failed = QStringLiteral("Failed to save [Available Printers] changes");
        if (printersChanged)
            m_settings.Printers().Update();

        // The links are saved before the printers are shown again, which reloads them.
        failed = QStringLiteral("Failed to save [Local Printer] changes");
        local.TillPrinters().Update();

        failed = QStringLiteral("Failed to save the department links");
        SaveDepartments();

        // Every group is written: the percentages typed into any of them since the fill.
        failed = QStringLiteral("Failed to save the report groups");
        SaveReportGroups();
        transaction.Commit();
    } catch (...) {
        snapshot.Restore();
        // Deletes from the end, removing only the links added during this save.
        while (m_departmentLinks.Count() > departmentLinksBefore)
            m_departmentLinks.Delete(m_departmentLinks.Count() - 1);
        ExceptionReporter.RaisedIn = QStringLiteral("TfrmSettings.SaveChanges");
        ExceptionReporter.Message = failed;
        throw;
    }

    // What is shown now is what is stored.
    m_loading = true;
    // The new values become the baseline, so the next save writes only later edits.
    for (TBinding &b : m_bindings)
        b.Shown = ControlValue(b.Control, b.Conversion);
    MarkGlobalShown();
    m_shownLogoPath = txtLogoPath->text();
    m_loading = false;
    m_formLookChanged = false;
    m_departmentsChanged = false;
    m_copied = false;
    // After a change to the available printers, the displayed till's printer links are read again
    // from the database.
    if (printersChanged)
        RefreshLocalPrinters(true);
    EnableApply(false);
    return true;
}

// Asks only when Apply is enabled. Yes closes only if the save returns true without throwing. No
// refills the controls from memory and closes. Cancel, or any other answer, keeps the window open.
bool TfrmSettings::CanClose()
{
    if (!HasUnsavedChanges())
        return true;
    switch (MsgDlg(QStringLiteral("Save Changes?"), mtConfirmation, {mbYes, mbNo, mbCancel})) {
    case mrYes: {
        bool saved = false;
        Guarded(this, [&] { saved = SaveChanges(); });
        return saved;
    }
    case mrNo:
        // Copied items are flagged modified in memory, so they are read again from the database
        // before the refill.
        if (m_copied)
            DisplayLocalSettings(true, m_displayedTill);
        ReloadAll(false);
        return true;
    default:
        return false;
    }
}

void TfrmSettings::btnCloseClick()
{
    Guarded(this, [&] {
        // The window is closed with mrOk whichever answer allowed it.
        if (CanClose())
            done(platform::mrOk);
    });
}

// Escape reaches reject() in a QDialog. It goes through Close so that unsaved edits are asked
// about.
void TfrmSettings::reject()
{
    btnCloseClick();
}

// The title-bar close asks the same question as Close, and an ignored event keeps the window open.
void TfrmSettings::closeEvent(QCloseEvent *event)
{
    bool close = false;
    Guarded(this, [&] { close = CanClose(); });
    if (close)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TfrmSettings::btnApplyClick()
{
    // A false return leaves Apply enabled and the edits in place. An exception is reported by
    // Guarded.
    Guarded(this, [&] { SaveChanges(); });
}

void TfrmSettings::btnRevertClick()
{
    Guarded(this, [&] {
        // Copied items are not in memory as they were: they are read again.
        if (m_copied) {
            m_copied = false;
            DisplayLocalSettings(true, m_displayedTill);
        }
        // false refills from the objects in memory and puts back the items written at once.
        ReloadAll(false);
    });
}

// Drops any copy and reads the running till's settings from the database.
void TfrmSettings::btnThisTillClick()
{
    m_copied = false;
    DisplayLocalSettings(true, m_settings.Till());
}

// Returns true only when the dialog picks a positive till other than the displayed one, which is
// then read and shown. When the dialog's ThisTill differs from the running till, a note says the
// change takes effect at restart. Errors are rethrown with ExceptionReporter naming the Select
// Till handler.
bool TfrmSettings::SelectTill()
{
    bool chosen = false;
    try {
        m_tillSelect->SetAllowEdit(true);
        if (m_tillSelect->Execute()) {
            const int selected = m_tillSelect->SelectedTill.TillID();
            if (selected > 0 && selected != m_displayedTill) {
                DisplayLocalSettings(true, selected);
                chosen = true;
            }
        }
        const int thisTill = m_tillSelect->ThisTill.TillID();
        if (thisTill > 0 && thisTill != m_settings.Till())
            InfoDlg(QStringLiteral("Vela will only change from TillID ")
                    + QString::number(m_settings.Till()) + QStringLiteral(" to ")
                    + QString::number(thisTill) + QStringLiteral(" when re-started"));
    } catch (...) {
        ExceptionReporter.RaisedIn = QStringLiteral("TfrmSettings.btnSelectTillIDClick");
        ExceptionReporter.Message = QStringLiteral("Failed to select a till");
        throw;
    }
    return chosen;
}

void TfrmSettings::btnSelectTillIDClick()
{
    // Leaving a copy unsaved for another till drops it.
    const bool copied = m_copied;
    // The copy flag is cleared before a new till is read, and it is restored when nothing new was
    // shown.
    m_copied = false;
    if (!SelectTill())
        m_copied = copied;
}

// Copies the settings of a chosen till onto the displayed one (the target). The target's till
// record is kept, SelectTill reads the source, and the record is put back. The controls are then
// refilled from the source values in memory. For example, with till 5 shown and till 2 chosen, the
// controls show till 2's values and every local item is given class "5" and flagged modified, so
// Apply writes them as till 5's.
void TfrmSettings::btnCopyTillClick()
{
    if (platform::MessageBox(
            QStringLiteral("This will copy the specific computer settings from another\rtill to "
                           "this one, replacing the current settings (screen settings, "
                           "invoicing settings)\r\rAre you sure you want to continue?"),
            platform::mtWarning, {platform::mbYes, platform::mbNo})
        != platform::mrYes)
        return;
    const int target = m_displayedTill;
    TTillsItem remembered;
    // The target's own till record, which the load of the source would replace.
    remembered.CopyFrom(m_settings.Local().TillRecord());
    if (!SelectTill())
        return; // nothing chosen, or the same till: nothing to copy
    TVelaLocalSettings &local = m_settings.Local();
    local.TillRecord().CopyFrom(remembered);
    m_displayedTill = target;
    // The receiving till keeps its own printer and department links.
    local.TillPrinters().LoadForTill(target);
    // false refills from the copied items without reading till 5 again. The departments are read
    // for the target.
    DisplayLocalSettings(false, target);
    const QString cls = QString::number(target);
    for (int i = 0; i < local.Count(); ++i) {
        local.Items(i)->SetClass(cls);
        local.Items(i)->SetModified(true);
    }
    // Revert, "No" and the return to the running till all read from the database while a copy is
    // held.
    m_copied = true;
    // The fill ran under m_loading, so Apply is enabled here by hand.
    EnableApply(true);
}

// Warns only when a box is ticked outside a fill. A "No" unticks the box, which comes back here
// with checked false and returns. A "Yes" gives the restart note.
void TfrmSettings::FingerprintToggled(QCheckBox *box, bool checked, const QString &program)
{
    if (m_loading || !checked)
        return;
    if (MsgDlg(QStringLiteral("Setting this option without any fingerprints scanned will lock "
                              "\rall users out of ")
                   + program + QStringLiteral(". Set this option?"),
               mtWarning, {mbYes, mbNo})
        != mrYes) {
        // Unchecking asks nothing, so this does not come back here with a question.
        box->setChecked(false);
        return;
    }
    InfoDlg(
        QStringLiteral("This requires a restart of Backoffice/Invoicing\rbefore taking effect"));
}

// An empty path hides the picture and clears both the picture and the path. A path whose file does
// not exist changes nothing.
void TfrmSettings::SetLogo(const QString &path)
{
    if (path.isEmpty()) {
        imgLogo->hide();
        imgLogo->clear();
        txtLogoPath->clear();
        return;
    }
    if (!TVelaLocalSettings::LogoFileExists(path))
        return;
    const QString previous = txtLogoPath->text();
    QString file = path;
    // Backslashes become forward slashes only for the reader. The path text keeps the form it was
    // given in.
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QImageReader reader(file);
    const QImage image = reader.read();
    // If the file cannot be read, the reason is shown and the earlier path text is put back.
    if (image.isNull()) {
        InfoDlg(QStringLiteral("Could not load logo image. Reason: ") + reader.errorString()
                + QStringLiteral("\r") + QStringLiteral("Raised in TfrmSettings.SetLogo"));
        txtLogoPath->setText(previous);
        return;
    }
    txtLogoPath->setText(path);
    // The picture is scaled into the 120 x 60 label.
    imgLogo->setPixmap(QPixmap::fromImage(image));
    imgLogo->show();
}

void TfrmSettings::btnBrowseLogoPathClick()
{
    QString start = txtLogoPath->text();
    // The text "Path to logo" counts as no starting path.
    if (start == QLatin1String("Path to logo"))
        start.clear();
    platform::DialogRequest request;
    request.Kind = QStringLiteral("OpenPicture");
    request.Caption = QStringLiteral("Logo");
    request.Text = start;
    // An empty file name from the dialog is reported as mrCancel, and a chosen file comes back as
    // the answer's value.
    const platform::DialogAnswer answer = platform::RunModal(request, [&] {
        const QString file = QFileDialog::getOpenFileName(
            this, QStringLiteral("Logo"), start,
            QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.gif *.ico)"));
        return file.isEmpty() ? platform::DialogAnswer(platform::mrCancel)
                              : platform::DialogAnswer(platform::mrOk, file);
    });
    try {
        if (answer.Result == platform::mrOk) {
            const QString chosen = answer.Value.toString();
            // Kept to pass to KeptPath after SetLogo has replaced the text.
            const QString previous = txtLogoPath->text();
            SetLogo(chosen);
            // The same picture on the till shown keeps that till's own path.
            if (txtLogoPath->text() == chosen)
                txtLogoPath->setText(KeptPath(previous, chosen));
        }
    } catch (const std::exception &e) {
        // An exception from loading the picture is shown as a note instead of going further.
        InfoDlg(QStringLiteral("Could not load image. Reason: ") + ExceptionMessage(e)
                + QStringLiteral("\r")
                + QStringLiteral("Raised in TfrmSettings.btnBrowseLogoPathClick"));
    }
    OnAnyChange();
}

// Presses on the logo path and the two backup paths are consumed, so the read-only edits never
// receive them. Every other event goes to QDialog.
bool TfrmSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtLogoPath && event->type() == QEvent::MouseButtonPress) {
        Guarded(this, [&] {
            if (MsgDlg(QStringLiteral("Clear the image path?"), mtConfirmation, {mbYes, mbNo})
                == mrYes) {
                // Clearing empties both the picture and the path, and the change then enables
                // Apply.
                SetLogo(QString());
                OnAnyChange();
            }
        });
        return true;
    }
    if ((watched == txtBackupPath1 || watched == txtBackupPath2)
        && event->type() == QEvent::MouseButtonPress) {
        // Backup path 1 or 2 is cleared by ClearBackupPath, depending on which edit was pressed.
        Guarded(this, [&] { ClearBackupPath(watched == txtBackupPath1 ? 1 : 2); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
