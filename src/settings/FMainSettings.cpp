#include "FMainSettings.h"

#include "FSettingsPrinters.h"
#include "SettingsWidgets.h"
#include "modSettingsPaths.h"

#include "controls/ColorBox.h"
#include "controls/NumEditPro.h"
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
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

const QString TfrmSettings::SupportTelephone = QStringLiteral("021 555 0199");

using namespace settingsui;

namespace {

const QStringList kMonitors {QStringLiteral("Primary"), QStringLiteral("Secondary"),
                             QStringLiteral("Tertiary")};

} // namespace

TfrmSettings::TfrmSettings(TVelaSettings &settings, platform::SqlConnection *connection,
                           QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_connection(connection)
{
    m_tills.SetAdoConnection(connection);
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Application Settings"));
    setFont(QFont(QStringLiteral("Arial"), 8));
    BuildWindow();
    setFixedSize(782, 539);

    // The printer pages: their edits mark the window changed; the window's refreshes, which
    // reload the objects when asked, show them again.
    fraAllPrinters = new TfraAllPrinters(settings, pgPrinterSetupAll);
    fraAllPrinters->setObjectName(QStringLiteral("fraAllPrinters"));
    pgPrinterSetupAll->layout()->addWidget(fraAllPrinters);
    fraTillPrinters = new TfraTillPrinters(settings, pgPrinterSetupLocal);
    fraTillPrinters->setObjectName(QStringLiteral("fraTillPrinters"));
    pgPrinterSetupLocal->layout()->addWidget(fraTillPrinters);
    ConnectPrinterPages(*fraAllPrinters, *fraTillPrinters);
    connect(fraAllPrinters, &TfraAllPrinters::SettingChanged, this,
            [this] { Guarded(this, [this] { SettingChanged(); }); });
    // The shop-wide "Print extended kitchen slip" goes with the printer properties.
    connect(fraAllPrinters, &TfraAllPrinters::PrinterShown, chkExtendKitchenSlip,
            &QWidget::setEnabled);
    connect(fraTillPrinters, &TfraTillPrinters::SettingChanged, this,
            [this] { Guarded(this, [this] { SettingChanged(); }); });

    m_tillSelect = std::make_unique<TfrmTillIDSelect>(connection, this);
    m_departments.SetAdoConnection(connection);
    m_departmentLinks.SetAdoConnection(connection);
    m_displayedTill = settings.Local().Till() > 0 ? settings.Local().Till() : settings.Till();
    EnableApply(false);
}

TfrmSettings::~TfrmSettings() = default;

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
    for (QPushButton *b : {btnThisTill, btnSelectTillID, btnCopyTill})
        barLayout->addWidget(b);
    specific->addWidget(bar);

    pgSpecific = Named(new QTabWidget(tsSpecific), "pgSpecific");
    pgSpecific->addTab(BuildInvoicingPage(), QStringLiteral("Invoicing Settings"));
    pgSpecific->addTab(BuildPrinterSettingsPage(), QStringLiteral("Printer Settings"));
    pgPrinterSetupLocal = Named(new QWidget(pgSpecific), "pgPrinterSetupLocal");
    new QVBoxLayout(pgPrinterSetupLocal);
    pgSpecific->addTab(pgPrinterSetupLocal, QStringLiteral("Printer Setup"));
    pgSpecific->addTab(BuildTouchScreenPage(), QStringLiteral("Touch Screen"));
    pgSpecific->addTab(BuildDevicesPage(), QStringLiteral("Devices"));
    pgSpecific->addTab(BuildReportsPage(), QStringLiteral("Reports"));
    pgSpecific->addTab(BuildCreditCardPage(), QStringLiteral("Credit Card"));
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
    buttons->setFixedHeight(FormSettings.PanelHeight);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(FormSettings.ButtonSpacing);
    row->addStretch(1);
    btnRevert = Named(new QPushButton(QStringLiteral("&Revert"), buttons), "btnRevert");
    btnApply = Named(new QPushButton(QStringLiteral("&Apply"), buttons), "btnApply");
    btnClose = Named(new QPushButton(QStringLiteral("&Close"), buttons), "btnClose");
    for (QPushButton *b : {btnRevert, btnApply, btnClose}) {
        b->setFixedSize(FormSettings.ButtonWidth, FormSettings.ButtonHeight);
        b->setAutoDefault(false);
        row->addWidget(b, 0, Qt::AlignVCenter);
    }
    row->addSpacing(8);
    layout->addWidget(buttons);
    statusBar = Named(new QStatusBar(this), "statusBar");
    statusBar->setSizeGripEnabled(false);
    layout->addWidget(statusBar);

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
    auto *page = Named(new QWidget, "tsInvoicing");
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);

    auto *amounts = Group(page, QStringLiteral("Confirmation Amounts"));
    auto *amountsForm = Form(amounts);
    currNewCustomers = Named(new TmoxCurrency(amounts), "currNewCustomers");
    currOtherCustomers = Named(new TmoxCurrency(amounts), "currOtherCustomers");
    amountsForm->addRow(QStringLiteral("New Customers"), currNewCustomers);
    amountsForm->addRow(QStringLiteral("Other Customers"), currOtherCustomers);
    Bind(currNewCustomers, TVelaLocalItem::InvConNew, TConversion::Currency);
    Bind(currOtherCustomers, TVelaLocalItem::InvConOth, TConversion::Currency);

    auto *general = Group(page, QStringLiteral("General"));
    auto *generalGrid = new QGridLayout(general);
    generalGrid->setContentsMargins(6, 4, 6, 4);
    generalGrid->setVerticalSpacing(3);
    auto *lists = new QFormLayout;
    cboFormLook
        = Combo(general, "cboFormLook", {QStringLiteral("Normal"), QStringLiteral("Touchscreen")});
    cboOpeningForm
        = Combo(general, "cboOpeningForm", {QStringLiteral("Main"), QStringLiteral("GUI")});
    cboDefaultTransaction = Combo(general, "cboDefaultTransaction",
                                  {QStringLiteral("Counter"), QStringLiteral("Collect"),
                                   QStringLiteral("Delivery"), QStringLiteral("Table")});
    numTillFloat = Named(new TmoxCurrency(general), "numTillFloat");
    spinCloseDelay = Spin(general, "spinCloseDelay", 0, 10);
    spinGridSize = Named(new QDoubleSpinBox(general), "spinGridSize");
    spinGridSize->setRange(1, 10);
    spinGridSize->setDecimals(1);
    lists->addRow(QStringLiteral("Form Look"), cboFormLook);
    lists->addRow(QStringLiteral("Opening Form"), cboOpeningForm);
    lists->addRow(QStringLiteral("Default Transaction Type"), cboDefaultTransaction);
    lists->addRow(QStringLiteral("Float"), numTillFloat);
    lists->addRow(QStringLiteral("Payment Screen Delay"), spinCloseDelay);
    lists->addRow(QStringLiteral("Grid Size Modifier"), spinGridSize);
    generalGrid->addLayout(lists, 0, 0);
    auto *checks = new QVBoxLayout;
    chkPersistUser = Check(general, "chkPersistUser", QStringLiteral("Persist User"));
    chkConvertToCounter = Check(general, "chkConvertToCounter",
                                QStringLiteral("Convert delivery to counter if address fails"));
    chkPromptForCounter = Check(general, "chkPromptForCounter",
                                QStringLiteral("Prompt for Name for Counter Deliveries"));
    chkDupCustWarning
        = Check(general, "chkDupCustWarning", QStringLiteral("Warn if duplicate customer exists"));
    chkPromptTransType
        = Check(general, "chkPromptTransType", QStringLiteral("Prompt For Transaction Type"));
    chkUseTableNums = Check(general, "chkUseTableNums", QStringLiteral("Use Table Numbers"));
    for (QCheckBox *c : {chkPersistUser, chkConvertToCounter, chkPromptForCounter,
                         chkDupCustWarning, chkPromptTransType, chkUseTableNums})
        checks->addWidget(c);
    checks->addStretch(1);
    generalGrid->addLayout(checks, 0, 1);
    Bind(cboFormLook, TVelaLocalItem::FormLook, TConversion::Index7);
    Bind(cboOpeningForm, TVelaLocalItem::OpeningForm, TConversion::Index7);
    Bind(cboDefaultTransaction, TVelaLocalItem::DefTransType, TConversion::Index);
    Bind(numTillFloat, TVelaLocalItem::TillFloat, TConversion::FloatAsCurrency);
    Bind(spinCloseDelay, TVelaLocalItem::CloseDelay, TConversion::Integer);
    Bind(spinGridSize, TVelaLocalItem::GridSize, TConversion::Float);
    Bind(chkPersistUser, TVelaLocalItem::GenPersistUser, TConversion::Boolean);
    Bind(chkConvertToCounter, TVelaLocalItem::Convert2Counter, TConversion::Boolean);
    Bind(chkPromptForCounter, TVelaLocalItem::CounterPromptName, TConversion::Boolean);
    Bind(chkDupCustWarning, TVelaLocalItem::DupCustWarn, TConversion::Boolean);
    Bind(chkPromptTransType, TVelaLocalItem::PromptTransType, TConversion::Boolean);
    Bind(chkUseTableNums, TVelaLocalItem::InvTblNum, TConversion::Boolean);

    grpDepartments = Named(Group(page, QStringLiteral("Departments")), "grpDepartments");
    auto *departments = Column(grpDepartments);
    chklstDepartment = Named(new QListWidget(grpDepartments), "chklstDepartment");
    departments->addWidget(chklstDepartment, 1);
    chkResetDep = Check(page, "chkResetDep", QStringLiteral("Remember Last Selected Department"));
    Bind(chkResetDep, TVelaLocalItem::KeepDepSel, TConversion::Boolean);
    connect(chklstDepartment, &QListWidget::itemChanged, this, [this] {
        if (m_loading)
            return;
        // Written at Apply with everything else, so Revert undoes a tick like any change.
        m_departmentsChanged = true;
        SettingChanged();
    });

    grid->addWidget(amounts, 0, 0);
    grid->addWidget(grpDepartments, 1, 0);
    grid->addWidget(chkResetDep, 2, 0);
    grid->addWidget(general, 0, 1, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    return page;
}

QWidget *TfrmSettings::BuildPrinterSettingsPage()
{
    auto *page = Named(new QWidget, "tsPrinterSettings");
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(4, 4, 4, 4);

    auto *other = Group(page, QStringLiteral("Other Printers"));
    auto *otherForm = Form(other);
    cboPrntReportDevice = Combo(other, "cboPrntReportDevice");
    cboPrntLabelDevice = Combo(other, "cboPrntLabelDevice");
    txtLabelMargin = Named(new QLineEdit(other), "txtLabelMargin");
    chkLabelsSideBySide = Check(other, "chkLabelsSideBySide", QStringLiteral("Side-by-side"));
    otherForm->addRow(QStringLiteral("Report"), cboPrntReportDevice);
    // A mnemonic, so the label printer can be reached from the keyboard.
    otherForm->addRow(QStringLiteral("&Label"), cboPrntLabelDevice);
    otherForm->addRow(QStringLiteral("Label Margin"), txtLabelMargin);
    otherForm->addRow(QString(), chkLabelsSideBySide);
    Bind(cboPrntReportDevice, TVelaLocalItem::PreprtDev, TConversion::PrinterName);
    Bind(cboPrntLabelDevice, TVelaLocalItem::PlabelDev, TConversion::PrinterName);
    Bind(txtLabelMargin, TVelaLocalItem::PrintLabelMargin, TConversion::Text);
    Bind(chkLabelsSideBySide, TVelaLocalItem::PrintSideBySide, TConversion::Boolean);

    auto *general = Group(page, QStringLiteral("General"));
    auto *column = Column(general);
    struct
    {
        QCheckBox *&Box;
        const char *Name;
        const char *Caption;
        TVelaLocalItem Item;
    } checks[] = {
        {chkPrintNewItemsOnly, "chkPrintNewItemsOnly", "Only print new items",
         TVelaLocalItem::NewItemsOnly},
        {chkGroupItemsOnInvoice, "chkGroupItemsOnInvoice", "Group Items On Invoice",
         TVelaLocalItem::GrpItemsOnInv},
        {chkPromptPrintOnPay, "chkPromptPrintOnPay", "Prompt To Print On Payment",
         TVelaLocalItem::PromptPrintPay},
        {chkPrintAssignedPay, "chkPrintAssignedPay", "Print Assigned Invoices On Payment",
         TVelaLocalItem::PrintAssignedPay},
        {chkPrintOnAssignDvr, "chkPrintOnAssignDvr", "Print On Assigning Driver",
         TVelaLocalItem::DrvInvPr},
        {chkAllowReprint, "chkAllowReprint", "Allow Reprint", TVelaLocalItem::InvReprnt},
        {chkWaiterDetails, "chkWaiterDetails", "Print waiter details on slip",
         TVelaLocalItem::WaiterDetails},
        {chkPrintGratuityLine, "chkPrintGratuityLine", "Print gratuity line",
         TVelaLocalItem::GratuityLine},
        {chkPrintSurvey, "chkPrintSurvey", "Print Customer Survey", TVelaLocalItem::PrintSurvey},
    };
    for (auto &c : checks) {
        c.Box = Check(general, c.Name, QString::fromLatin1(c.Caption));
        column->addWidget(c.Box);
        Bind(c.Box, c.Item, TConversion::Boolean);
    }
    auto *paper = new QFormLayout;
    cboFormType = Combo(general, "cboFormType", {QStringLiteral("New"), QStringLiteral("Custom")});
    spinCopies = Spin(general, "spinCopies", 0, 20);
    paper->addRow(QStringLiteral("Paper Type"), cboFormType);
    paper->addRow(QStringLiteral("Copies"), spinCopies);
    column->addLayout(paper);
    column->addStretch(1);
    Bind(cboFormType, TVelaLocalItem::InvFrmType, TConversion::Index);
    Bind(spinCopies, TVelaLocalItem::InvCopies, TConversion::Integer);

    row->addWidget(other, 1, Qt::AlignTop);
    row->addWidget(general, 1);
    return page;
}

QWidget *TfrmSettings::BuildTouchScreenPage()
{
    auto *page = Named(new QWidget, "tsTouchScreen");
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);

    auto panel = [&](const QString &title, QSpinBox *&rows, const char *rowsName, QSpinBox *&cols,
                     const char *colsName) {
        auto *group = Group(page, title);
        auto *form = Form(group);
        rows = Spin(group, rowsName, 1, 20);
        cols = Spin(group, colsName, 1, 20);
        form->addRow(QStringLiteral("Rows"), rows);
        form->addRow(QStringLiteral("Cols"), cols);
        return group;
    };
    grid->addWidget(panel(QStringLiteral("Category Buttons Panel"), spinCatRows, "spinCatRows",
                          spinCatCols, "spinCatCols"),
                    0, 0);
    grid->addWidget(panel(QStringLiteral("Menu/Sizes Buttons Panel"), spinMenuRows, "spinMenuRows",
                          spinMenuCols, "spinMenuCols"),
                    0, 1);
    Bind(spinCatRows, TVelaLocalItem::TsCatRows, TConversion::Integer);
    Bind(spinCatCols, TVelaLocalItem::TsCatCols, TConversion::Integer);
    Bind(spinMenuRows, TVelaLocalItem::TsMenuRows, TConversion::Integer);
    Bind(spinMenuCols, TVelaLocalItem::TsMenuCols, TConversion::Integer);

    auto *images = Group(page, QStringLiteral("Button Images"));
    chkDisplayButtonImages = Check(images, "chkDisplayButtonImages", QStringLiteral("Display"));
    Column(images)->addWidget(chkDisplayButtonImages);
    Bind(chkDisplayButtonImages, TVelaLocalItem::TsDispBtnImages, TConversion::Boolean);
    grid->addWidget(images, 1, 0);

    auto *fontSize = Group(page, QStringLiteral("Button Font Size"));
    cboBtnFontSize
        = Combo(fontSize, "cboBtnFontSize",
                {QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")});
    Column(fontSize)->addWidget(cboBtnFontSize);
    Bind(cboBtnFontSize, TVelaLocalItem::BtnFontSize, TConversion::Index);
    grid->addWidget(fontSize, 1, 1);

    auto *other = Group(page, QStringLiteral("Other"));
    auto *otherColumn = Column(other);
    chkKeepListOpen = Check(other, "chkKeepListOpen", QStringLiteral("Keep List Open"));
    chkOverlapButtons = Check(other, "chkOverlapButtons", QStringLiteral("Overlap Buttons"));
    chkTchTracker = Check(other, "chkTchTracker", QStringLiteral("Use Large Order Scroller"));
    for (QCheckBox *c : {chkKeepListOpen, chkOverlapButtons, chkTchTracker})
        otherColumn->addWidget(c);
    Bind(chkKeepListOpen, TVelaLocalItem::KeepListOpen, TConversion::Boolean);
    Bind(chkOverlapButtons, TVelaLocalItem::OverlapButtons, TConversion::Boolean);
    Bind(chkTchTracker, TVelaLocalItem::GridTracker, TConversion::Boolean);
    grid->addWidget(other, 2, 0);

    auto *logo = Group(page, QStringLiteral("Logo"));
    auto *logoGrid = new QGridLayout(logo);
    logoGrid->setContentsMargins(6, 4, 6, 4);
    logoGrid->addWidget(new QLabel(QStringLiteral("Filename"), logo), 0, 0);
    txtLogoPath = Named(new QLineEdit(logo), "txtLogoPath");
    txtLogoPath->setReadOnly(true);
    txtLogoPath->setToolTip(QStringLiteral("Click to clear"));
    txtLogoPath->installEventFilter(this);
    logoGrid->addWidget(txtLogoPath, 0, 1);
    btnBrowseLogoPath = Named(new QPushButton(QStringLiteral("..."), logo), "btnBrowseLogoPath");
    btnBrowseLogoPath->setFixedWidth(28);
    logoGrid->addWidget(btnBrowseLogoPath, 0, 2);
    chkLogoStretch = Check(logo, "chkLogoStretch", QStringLiteral("Stretch"));
    chkDisplayLogo = Check(logo, "chkDisplayLogo", QStringLiteral("Display"));
    logoGrid->addWidget(chkLogoStretch, 1, 1);
    logoGrid->addWidget(chkDisplayLogo, 2, 1);
    imgLogo = Named(new QLabel(logo), "imgLogo");
    imgLogo->setFixedSize(120, 60);
    imgLogo->setScaledContents(true);
    imgLogo->hide();
    logoGrid->addWidget(imgLogo, 1, 2, 2, 1);
    Bind(chkLogoStretch, TVelaLocalItem::LogoStretch, TConversion::Boolean);
    Bind(chkDisplayLogo, TVelaLocalItem::DisplayLogo, TConversion::Boolean);
    connect(btnBrowseLogoPath, &QPushButton::clicked, this,
            [this] { Guarded(this, [&] { btnBrowseLogoPathClick(); }); });
    grid->addWidget(logo, 2, 1);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget *TfrmSettings::BuildDevicesPage()
{
    auto *page = Named(new QWidget, "tsDevices");
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(4, 4, 4, 4);

    auto *till = Group(page, QStringLiteral("Till Settings"));
    auto *tillGrid = new QGridLayout(till);
    tillGrid->setContentsMargins(6, 4, 6, 4);
    tillGrid->setVerticalSpacing(3);
    auto *left = new QFormLayout;
    cboTillDevice = Combo(till, "cboTillDevice");
    txtImagingIP = Named(new QLineEdit(till), "txtImagingIP");
    colGalleyTextColour = Named(new TColorBox(till), "colGalleyTextColour");
    colGalleyBackColour = Named(new TColorBox(till), "colGalleyBackColour");
    txtPhoneExtension = Named(new QLineEdit(till), "txtPhoneExtension");
    spinRingingTimeout = Spin(till, "spinRingingTimeout", 0, 9999);
    spinRingingTimeout->setSuffix(QStringLiteral(" seconds"));
    left->addRow(QStringLiteral("Till Drawer Device"), cboTillDevice);
    left->addRow(QStringLiteral("Imaging IP Address"), txtImagingIP);
    left->addRow(QStringLiteral("Galley Font"), colGalleyTextColour);
    left->addRow(QStringLiteral("Galley Background"), colGalleyBackColour);
    left->addRow(QStringLiteral("Phone Extension:"), txtPhoneExtension);
    left->addRow(QStringLiteral("CLI Ringing Timeout:"), spinRingingTimeout);
    tillGrid->addLayout(left, 0, 0);

    auto *right = new QFormLayout;
    cboPoleDisplay
        = Combo(till, "cboPoleDisplay",
                {QStringLiteral("(None)"), QStringLiteral("COM1"), QStringLiteral("COM2"),
                 QStringLiteral("COM3"), QStringLiteral("COM4"), QStringLiteral("COM5")});
    cboPoleMake
        = Combo(till, "cboPoleMake",
                {QStringLiteral("(None)"), QStringLiteral("LCD DSP Display"),
                 QStringLiteral("CD5220/6220 Display"), QStringLiteral("PD-2100/2200 Display")});
    cboInvMonitor = Combo(till, "cboInvMonitor", kMonitors);
    right->addRow(QStringLiteral("Pole Display Device"), cboPoleDisplay);
    right->addRow(QStringLiteral("Pole Display Make"), cboPoleMake);
    right->addRow(QStringLiteral("Monitor"), cboInvMonitor);
    tillGrid->addLayout(right, 0, 1);

    auto *checks = new QVBoxLayout;
    chkLogTimes = Check(till, "chkLogTimes", QStringLiteral("Log System Times"));
    chkUseFingerPrintBO
        = Check(till, "chkUseFingerPrintBO", QStringLiteral("Use Fingerprint for BackOffice"));
    chkAutoShowBarCode
        = Check(till, "chkAutoShowBarCode", QStringLiteral("Auto-Prompt for Barcode Scanner"));
    for (QCheckBox *c : {chkLogTimes, chkUseFingerPrintBO, chkAutoShowBarCode})
        checks->addWidget(c);
    tillGrid->addLayout(checks, 1, 1);
    chkUseFingerPrint
        = Check(page, "chkUseFingerPrint", QStringLiteral("Use Fingerprint for Invoicing"));
    tillGrid->addWidget(chkUseFingerPrint, 2, 1);
    auto *note = new QLabel(QStringLiteral("(Note: a value of zero (0) will allow the payment "
                                           "screen to close without a delay)"),
                            till);
    note->setWordWrap(true);
    tillGrid->addWidget(note, 1, 0, 2, 1);
    tillGrid->setRowStretch(3, 1);

    Bind(cboTillDevice, TVelaLocalItem::TillCom, TConversion::PrinterName);
    Bind(txtImagingIP, TVelaLocalItem::ImagingIp, TConversion::Text);
    Bind(colGalleyTextColour, TVelaLocalItem::GyTextColour, TConversion::Colour);
    Bind(colGalleyBackColour, TVelaLocalItem::GyBackColour, TConversion::Colour);
    Bind(chkLogTimes, TVelaLocalItem::LogTimes, TConversion::Boolean);
    Bind(chkUseFingerPrintBO, TVelaLocalItem::GenUseFingerprintBO, TConversion::Boolean);
    Bind(chkAutoShowBarCode, TVelaLocalItem::GenAutoBarcode, TConversion::Boolean);
    Bind(txtPhoneExtension, TVelaLocalItem::PhoneExtension, TConversion::Text);
    Bind(spinRingingTimeout, TVelaLocalItem::CliRingTimeout, TConversion::IntegerAsText);
    Bind(cboPoleDisplay, TVelaLocalItem::InvPole, TConversion::Index);
    Bind(cboPoleMake, TVelaLocalItem::InvPoleMake, TConversion::Index);
    Bind(cboInvMonitor, TVelaLocalItem::InvMonitor, TConversion::Index);
    Bind(chkUseFingerPrint, TVelaLocalItem::GenUseFingerprint, TConversion::Boolean);

    // Whatever ticks the box (mouse, keyboard, code), the warning follows the new state.
    connect(chkUseFingerPrint, &QCheckBox::toggled, this, [this](bool checked) {
        FingerprintToggled(chkUseFingerPrint, checked, QStringLiteral("Invoicing"));
    });
    connect(chkUseFingerPrintBO, &QCheckBox::toggled, this, [this](bool checked) {
        FingerprintToggled(chkUseFingerPrintBO, checked, QStringLiteral("BackOffice"));
    });
    row->addWidget(till);
    return page;
}

QWidget *TfrmSettings::BuildReportsPage()
{
    auto *page = Named(new QWidget, "tsReports");
    auto *column = Column(page);
    auto *group = Group(page, QStringLiteral("Report settings"));
    chkSlipReports = Check(group, "chkSlipReports", QStringLiteral("Use slip printer reports"));
    Column(group)->addWidget(chkSlipReports);
    Bind(chkSlipReports, TVelaLocalItem::SlipReports, TConversion::Boolean);
    column->addWidget(group);
    column->addStretch(1);
    return page;
}

QWidget *TfrmSettings::BuildCreditCardPage()
{
    auto *page = Named(new QWidget, "tsCreditCard");
    auto *column = Column(page);
    auto *group = Group(page, QStringLiteral("NOMAD"));
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(6, 4, 6, 4);
    chkCCNomad = Check(group, "chkCCNomad", QStringLiteral("Use NOMAD"));
    chkNOMADAuthPrompt
        = Check(group, "chkNOMADAuthPrompt", QStringLiteral("Prompt for authorisation code"));
    chkNOMADUseRemote
        = Check(group, "chkNOMADUseRemote", QStringLiteral("Connect to Remote Gateway"));
    txtNomadRemoteAddress = Named(new QLineEdit(group), "txtNomadRemoteAddress");
    chkNomadIsGateway = Check(group, "chkNomadIsGateway", QStringLiteral("Is Remote Gateway"));
    txtNomadDLLPath = Named(new QLineEdit(group), "txtNomadDLLPath");
    grid->addWidget(chkCCNomad, 0, 0);
    grid->addWidget(chkNOMADAuthPrompt, 1, 0);
    grid->addWidget(chkNOMADUseRemote, 2, 0);
    grid->addWidget(txtNomadRemoteAddress, 2, 1);
    grid->addWidget(chkNomadIsGateway, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Nomad DLL Path:"), group), 4, 0);
    grid->addWidget(txtNomadDLLPath, 4, 1);
    grid->setColumnStretch(1, 1);
    Bind(chkCCNomad, TVelaLocalItem::CcNomad, TConversion::Boolean);
    Bind(chkNOMADAuthPrompt, TVelaLocalItem::CcNomadAuth, TConversion::Boolean);
    Bind(chkNOMADUseRemote, TVelaLocalItem::CcNomadUseRemote, TConversion::Boolean);
    Bind(txtNomadRemoteAddress, TVelaLocalItem::CcNomadRemoteAddr, TConversion::Text);
    Bind(chkNomadIsGateway, TVelaLocalItem::CcNomadGateway, TConversion::Boolean);
    Bind(txtNomadDLLPath, TVelaLocalItem::CcNomadDllPath, TConversion::Text);
    connect(chkCCNomad, &QCheckBox::toggled, this, [this](bool checked) {
        UpdateNomadEnabling();
        if (checked && !m_loading)
            InfoDlg(QStringLiteral("Please note: This requires a re-start of Invoicing.\rAfter "
                                   "closing the settings window, Invoicing will shutdown"));
    });
    connect(chkNOMADUseRemote, &QCheckBox::toggled, this, [this] { UpdateNomadEnabling(); });
    column->addWidget(group);
    column->addStretch(1);
    return page;
}

void TfrmSettings::Bind(QWidget *control, TVelaLocalItem item, TConversion conversion)
{
    m_bindings.push_back(TBinding {control, item, conversion, {}});
    ConnectChange(control);
}

void TfrmSettings::ConnectChange(QWidget *control)
{
    if (auto *box = qobject_cast<QCheckBox *>(control))
        connect(box, &QCheckBox::toggled, this, &TfrmSettings::OnAnyChange);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        connect(combo, &QComboBox::currentIndexChanged, this, &TfrmSettings::OnAnyChange);
    else if (auto *spin = qobject_cast<QSpinBox *>(control))
        connect(spin, &QSpinBox::valueChanged, this, &TfrmSettings::OnAnyChange);
    else if (auto *real = qobject_cast<QDoubleSpinBox *>(control))
        connect(real, &QDoubleSpinBox::valueChanged, this, &TfrmSettings::OnAnyChange);
    else if (auto *time = qobject_cast<QTimeEdit *>(control))
        connect(time, &QTimeEdit::timeChanged, this, &TfrmSettings::OnAnyChange);
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        connect(edit, &QLineEdit::textChanged, this, &TfrmSettings::OnAnyChange);
}

QVariant TfrmSettings::ControlValue(QWidget *control, TConversion conversion)
{
    switch (conversion) {
    case TConversion::Boolean:
        return static_cast<QCheckBox *>(control)->isChecked();
    case TConversion::Index:
    case TConversion::Index7:
        return static_cast<QComboBox *>(control)->currentIndex();
    case TConversion::Integer:
    case TConversion::IntegerAsText:
        return static_cast<QSpinBox *>(control)->value();
    case TConversion::Float:
        return static_cast<QDoubleSpinBox *>(control)->value();
    case TConversion::Currency:
    case TConversion::FloatAsCurrency:
    case TConversion::CurrencyAsFloat:
    case TConversion::IntegerAsCurrency:
    case TConversion::AbsFloatAsCurrency:
        return static_cast<TmoxCurrency *>(control)->text();
    case TConversion::Text:
        return static_cast<QLineEdit *>(control)->text();
    case TConversion::PrinterName:
        return static_cast<QComboBox *>(control)->currentText();
    case TConversion::Colour:
        return static_cast<TColorBox *>(control)->Selected();
    case TConversion::Time:
        return static_cast<QTimeEdit *>(control)->time();
    }
    return {};
}

void TfrmSettings::LoadBinding(TBinding &b)
{
    TSysDataItem *item = m_settings.Local().Setting(b.Item);
    if (!item)
        throw EZXException(QStringLiteral("The local settings are not loaded"));
    FillControl(b.Control, b.Conversion, *item, b.Item == TVelaLocalItem::InvPole);
    b.Shown = ControlValue(b);
}

void TfrmSettings::FillControl(QWidget *control, TConversion conversion, TSysDataItem &item,
                               bool poleFallback)
{
    switch (conversion) {
    case TConversion::Boolean:
        static_cast<QCheckBox *>(control)->setChecked(item.AsBoolean());
        break;
    case TConversion::Index:
    case TConversion::Index7: {
        auto *combo = static_cast<QComboBox *>(control);
        int index = 0;
        if (poleFallback) {
            // A pole display setting that is not a number is put right and shows "(None)".
            try {
                index = item.AsInteger();
            } catch (const std::exception &) {
                item.SetAsInteger(0);
                index = 0;
            }
        } else {
            index = item.AsInteger();
        }
        if (conversion == TConversion::Index7)
            index &= 0x7F;
        combo->setCurrentIndex(index < combo->count() ? index : -1);
        break;
    }
    case TConversion::Integer:
    case TConversion::IntegerAsText:
        static_cast<QSpinBox *>(control)->setValue(item.AsInteger());
        break;
    case TConversion::Float:
        static_cast<QDoubleSpinBox *>(control)->setValue(item.AsFloat());
        break;
    case TConversion::Currency:
    case TConversion::CurrencyAsFloat:
        static_cast<TmoxCurrency *>(control)->SetValue(item.AsCurrency());
        break;
    case TConversion::FloatAsCurrency:
    case TConversion::AbsFloatAsCurrency:
        static_cast<TmoxCurrency *>(control)->SetValue(
            platform::Currency::FromDouble(item.AsFloat()));
        break;
    case TConversion::IntegerAsCurrency:
        static_cast<TmoxCurrency *>(control)->SetValue(
            platform::Currency::FromDouble(item.AsInteger()));
        break;
    case TConversion::Text:
        static_cast<QLineEdit *>(control)->setText(item.Value());
        break;
    case TConversion::PrinterName: {
        auto *combo = static_cast<QComboBox *>(control);
        const QString name = item.Value();
        int index = combo->findText(name, Qt::MatchFixedString);
        if (index < 0 && !name.isEmpty()) {
            // Another machine's printer: kept in the list so that saving writes it back.
            combo->addItem(name);
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
        break;
    }
    case TConversion::Colour:
        static_cast<TColorBox *>(control)->SetSelected(ColourOf(item.Value()));
        break;
    case TConversion::Time:
        static_cast<QTimeEdit *>(control)->setTime(item.AsTime());
        break;
    }
}

void TfrmSettings::SaveBinding(const TBinding &b)
{
    const QVariant now = ControlValue(b);
    // An item whose control was not changed keeps its stored text exactly.
    if (now == b.Shown)
        return;
    TSysDataItem *item = m_settings.Local().Setting(b.Item);
    if (!item)
        throw EZXException(QStringLiteral("The local settings are not loaded"));
    StoreControl(b.Control, b.Conversion, now, *item);
}

void TfrmSettings::StoreControl(QWidget *control, TConversion conversion, const QVariant &now,
                                TSysDataItem &item)
{
    switch (conversion) {
    case TConversion::Boolean:
        item.SetAsBoolean(now.toBool());
        break;
    case TConversion::Index:
        item.SetAsInteger(now.toInt());
        break;
    case TConversion::Index7:
        item.SetAsInteger(now.toInt() & 0x7F);
        break;
    case TConversion::Integer:
        item.SetAsInteger(now.toInt());
        break;
    case TConversion::IntegerAsText:
        item.SetValue(QString::number(now.toInt()));
        break;
    case TConversion::Float:
        item.SetAsFloat(now.toDouble());
        break;
    case TConversion::Currency:
    case TConversion::FloatAsCurrency:
        item.SetAsCurrency(static_cast<TmoxCurrency *>(control)->Value());
        break;
    case TConversion::CurrencyAsFloat:
        item.SetAsFloat(static_cast<TmoxCurrency *>(control)->Value().ToDouble());
        break;
    case TConversion::AbsFloatAsCurrency:
        // A rounding step is a size: a minus typed by mistake must not flip the rounding.
        item.SetAsFloat(std::abs(static_cast<TmoxCurrency *>(control)->Value().ToDouble()));
        break;
    case TConversion::IntegerAsCurrency:
        item.SetAsInteger(
            int(std::lround(static_cast<TmoxCurrency *>(control)->Value().ToDouble())));
        break;
    case TConversion::Text:
    case TConversion::PrinterName:
        item.SetValue(now.toString());
        break;
    case TConversion::Colour:
        // Stored as the signed 32-bit number the suite's other programs write.
        item.SetAsInteger(qint32(quint32(now.toUInt())));
        break;
    case TConversion::Time:
        item.SetAsTime(now.toTime());
        break;
    }
}

int TfrmSettings::Execute()
{
    try {
        // Inside a main window with child windows the title label stands in for the caption.
        lblTitle->hide();
        btnClose->show();
        ReloadAll(true);
        ApplyVisibilitySettings();
        pgSpecific->setCurrentIndex(0);
        pgAll->setCurrentIndex(0);
        pgProgram->setCurrentIndex(0);
        pgMain->setCurrentIndex(0);
        for (int i = 0; i < 4; ++i)
            pgSpecific->setTabEnabled(i, true);
        TSysDataItem *monitor = m_settings.Local().Setting(TVelaLocalItem::InvMonitor);
        int monitorIndex = 0;
        try {
            monitorIndex = monitor ? monitor->AsInteger() : 0;
        } catch (const std::exception &) {
            monitorIndex = 0;
        }
        CenterOnMonitor(monitorIndex & 0x7F, this);
        UpdateNomadEnabling();
        pgSpecific->setFocus();
        fraTillPrinters->ShowFirstCategory();
    } catch (const std::exception &e) {
        ExceptionReporter.HandleException(this, e);
        ReturnToRunningTill();
        return platform::mrAbort;
    }
    platform::DialogRequest request;
    request.Kind = QStringLiteral("Settings");
    request.Caption = windowTitle();
    request.Window = this;
    const int result
        = platform::RunModal(request, [this] { return platform::DialogAnswer(exec()); }).Result;
    hide();
    try {
        ReturnToRunningTill();
    } catch (const std::exception &e) {
        ExceptionReporter.HandleException(this, e);
    }
    return result;
}

void TfrmSettings::ReturnToRunningTill()
{
    const int running = m_settings.Till();
    if (running > 0 && (m_copied || m_settings.Local().Till() != running))
        m_settings.Local().Populate(running);
    m_copied = false;
    m_displayedTill = m_settings.Local().Till();
}

void TfrmSettings::ReloadAll(bool reload)
{
    m_loading = true;
    LoadTillList();
    const int monitor = cboInvMonitor->currentIndex();
    cboInvMonitor->clear();
    cboInvMonitor->addItems(kMonitors);
    cboInvMonitor->setCurrentIndex(monitor);
    m_loading = false;
    // Refilled from memory (Revert, "No"): what the handlers wrote at once goes back too.
    if (!reload)
        RestoreAtOnceItems();
    DisplayGlobalSettings(reload);
    DisplayLocalSettings(reload, m_displayedTill > 0 ? m_displayedTill : m_settings.Local().Till());
    m_formLookChanged = false;
    m_departmentsChanged = false;
    EnableApply(false);
}

void TfrmSettings::DisplayGlobalSettings(bool reload)
{
    m_loading = true;
    try {
        TWaitCursor wait;
        LoadReportGroups();
        if (reload)
            m_settings.Global().Populate();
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

void TfrmSettings::DisplayLocalSettings(bool reload, int tillID)
{
    m_loading = true;
    try {
        TWaitCursor wait;
        if (reload)
            m_settings.Local().Populate(tillID);
        m_displayedTill = tillID;
        ShowDisplayedTill();
        FillPrinterLists();
        for (TBinding &b : m_bindings)
            LoadBinding(b);
        m_shownLogoPath = m_settings.Local().LogoPath();
        txtLogoPath->setText(m_shownLogoPath);
        imgLogo->hide();
        if (TVelaLocalSettings::LogoFileExists(m_shownLogoPath))
            SetLogo(m_shownLogoPath);
        UpdateNomadEnabling();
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

void TfrmSettings::FillPrinterLists()
{
    const QStringList printers = platform::Printer::Instance().Printers();
    for (QComboBox *combo : {cboPrntReportDevice, cboPrntLabelDevice, cboTillDevice}) {
        combo->clear();
        combo->addItems(printers);
    }
}

void TfrmSettings::LoadTillList()
{
    TWaitCursor wait;
    m_tills.Clear(); // an empty table leaves the collection as it was
    m_tills.LoadAll();
    ShowDisplayedTill();
}

void TfrmSettings::ShowDisplayedTill()
{
    lblTillID->clear();
    lblComputerName->clear();
    for (int i = 0; i < m_tills.Count(); ++i) {
        const TTillsItem *till = m_tills.Items(i);
        if (till->TillID() == m_displayedTill) {
            lblTillID->setText(QString::number(till->TillID()));
            lblComputerName->setText(QString(till->ComputerName()).remove(QChar(0)));
            return;
        }
    }
}

void TfrmSettings::DisplayDepartments()
{
    m_departmentLinks.LoadForTill(m_displayedTill);
    m_departments.Clear();
    m_departments.LoadAll();
    chklstDepartment->clear();
    grpDepartments->setVisible(m_departments.Count() > 1);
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
    if (sender() == cboFormLook)
        m_formLookChanged = true;
    SettingChanged();
}

bool TfrmSettings::HasUnsavedChanges() const
{
    return btnApply->isEnabled();
}

void TfrmSettings::EnableApply(bool value)
{
    btnApply->setEnabled(value);
    btnRevert->setEnabled(value);
}

namespace {

// The flags (and a new row's key) of every item a save may write, put back when the save's
// transaction is rolled back: an item the database never kept is written again by the next
// Apply, with an INSERT where it was new.
class TSaveSnapshot
{
public:
    void Take(TRootCollection &collection)
    {
        for (int i = 0; i < collection.Count(); ++i) {
            TRootCollectionItem *item = collection.Items(i);
            m_items.push_back({&collection, item, item->Modified(), item->NewRecord()});
        }
    }
    void Restore()
    {
        for (const Entry &e : m_items) {
            if (e.Collection->IndexOf(e.Item) < 0)
                continue;
            e.Item->SetModified(e.Modified);
            e.Item->SetNewRecord(e.NewRecord);
            if (!e.NewRecord)
                continue;
            if (auto *printer = dynamic_cast<T_PrintersItem *>(e.Item))
                printer->SetPrintersID(-1);
            else if (auto *link = dynamic_cast<TTillsLinkPrintersItem *>(e.Item))
                link->SetTillsLinkPrintersID(-1);
            else if (auto *department = dynamic_cast<TTillsLinkDepartmentItem *>(e.Item))
                department->SetTillsLinkDepartmentID(0);
        }
    }

private:
    struct Entry
    {
        TRootCollection *Collection;
        TRootCollectionItem *Item;
        bool Modified;
        bool NewRecord;
    };
    std::vector<Entry> m_items;
};

} // namespace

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
    SaveGlobalControls();
    if (m_formLookChanged)
        local.SetFormLook(TFormLook(formLook));
    if (txtLogoPath->text() != m_shownLogoPath)
        local.SetLogoPath(txtLogoPath->text());

    // Links that are new get their rows at Apply, with everything else.
    const int departmentLinksBefore = m_departmentLinks.Count();
    TSaveSnapshot snapshot;
    snapshot.Take(m_settings.Global());
    snapshot.Take(local);
    snapshot.Take(m_settings.Printers());
    snapshot.Take(local.TillPrinters());
    snapshot.Take(m_departmentLinks);

    const bool printersChanged
        = m_settings.Printers().ModifiedCount() > 0 || m_settings.Printers().NewCount() > 0;
    QString failed;
    try {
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
        while (m_departmentLinks.Count() > departmentLinksBefore)
            m_departmentLinks.Delete(m_departmentLinks.Count() - 1);
        ExceptionReporter.RaisedIn = QStringLiteral("TfrmSettings.SaveChanges");
        ExceptionReporter.Message = failed;
        throw;
    }

    // What is shown now is what is stored.
    m_loading = true;
    for (TBinding &b : m_bindings)
        b.Shown = ControlValue(b);
    MarkGlobalShown();
    m_shownLogoPath = txtLogoPath->text();
    m_loading = false;
    m_formLookChanged = false;
    m_departmentsChanged = false;
    m_copied = false;
    if (printersChanged)
        RefreshLocalPrinters(true);
    EnableApply(false);
    return true;
}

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
        if (CanClose())
            done(platform::mrOk);
    });
}

void TfrmSettings::reject()
{
    btnCloseClick();
}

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
        ReloadAll(false);
    });
}

void TfrmSettings::btnThisTillClick()
{
    m_copied = false;
    DisplayLocalSettings(true, m_settings.Till());
}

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
    m_copied = false;
    if (!SelectTill())
        m_copied = copied;
}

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
    remembered.CopyFrom(m_settings.Local().TillRecord());
    if (!SelectTill())
        return; // nothing chosen, or the same till: nothing to copy
    TVelaLocalSettings &local = m_settings.Local();
    local.TillRecord().CopyFrom(remembered);
    m_displayedTill = target;
    // The receiving till keeps its own printer and department links.
    local.TillPrinters().LoadForTill(target);
    DisplayLocalSettings(false, target);
    const QString cls = QString::number(target);
    for (int i = 0; i < local.Count(); ++i) {
        local.Items(i)->SetClass(cls);
        local.Items(i)->SetModified(true);
    }
    m_copied = true;
    EnableApply(true);
}

void TfrmSettings::UpdateNomadEnabling()
{
    const bool nomad = chkCCNomad->isChecked();
    chkNOMADAuthPrompt->setEnabled(nomad);
    chkNOMADUseRemote->setEnabled(nomad);
    txtNomadDLLPath->setEnabled(nomad);
    txtNomadRemoteAddress->setEnabled(nomad && chkNOMADUseRemote->isChecked());
}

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
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull()) {
        InfoDlg(QStringLiteral("Could not load logo image. Reason: ") + reader.errorString()
                + QStringLiteral("\r") + QStringLiteral("Raised in TfrmSettings.SetLogo"));
        txtLogoPath->setText(previous);
        return;
    }
    txtLogoPath->setText(path);
    imgLogo->setPixmap(QPixmap::fromImage(image));
    imgLogo->show();
}

void TfrmSettings::btnBrowseLogoPathClick()
{
    QString start = txtLogoPath->text();
    if (start == QLatin1String("Path to logo"))
        start.clear();
    platform::DialogRequest request;
    request.Kind = QStringLiteral("OpenPicture");
    request.Caption = QStringLiteral("Logo");
    request.Text = start;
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
            const QString previous = txtLogoPath->text();
            SetLogo(chosen);
            // The same picture on the till shown keeps that till's own path.
            if (txtLogoPath->text() == chosen)
                txtLogoPath->setText(KeptPath(previous, chosen));
        }
    } catch (const std::exception &e) {
        InfoDlg(QStringLiteral("Could not load image. Reason: ") + ExceptionMessage(e)
                + QStringLiteral("\r")
                + QStringLiteral("Raised in TfrmSettings.btnBrowseLogoPathClick"));
    }
    OnAnyChange();
}

bool TfrmSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtLogoPath && event->type() == QEvent::MouseButtonPress) {
        Guarded(this, [&] {
            if (MsgDlg(QStringLiteral("Clear the image path?"), mtConfirmation, {mbYes, mbNo})
                == mrYes) {
                SetLogo(QString());
                OnAnyChange();
            }
        });
        return true;
    }
    if ((watched == txtBackupPath1 || watched == txtBackupPath2)
        && event->type() == QEvent::MouseButtonPress) {
        Guarded(this, [&] { ClearBackupPath(watched == txtBackupPath1 ? 1 : 2); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
