// "&All Computers": the shop-wide pages of the settings window. The controls are bound to
// the global settings' items like the till's pages are to the till's items; the report
// groups' head-office percentages, the picklist mask, the IP address list and the few
// options that act at once are handled here.

#include "FMainSettings.h"

#include "FSettingsPrinters.h"
#include "SettingsRows.h"
#include "SettingsWidgets.h"
#include "modCashupRelink.h"
#include "modSettingsPaths.h"

#include "controls/ColorBox.h"
#include "controls/NumEditPro.h"
#include "identify/clsApp.h"

#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"
#include "framework/modWaitCursor.h"
#include "platform/Colors.h"
#include "platform/DialogSeam.h"
#include "platform/Printer.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

using namespace settingsui;
using G = TVelaGlobalItem;
using C = TfrmSettings::TConversion;

namespace {

QLineEdit *Edit(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *edit = Named(new QLineEdit(parent), name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// The picklist mask's bits of the three boxes; 4 has no box and is always set when saved.
constexpr int kPickCode = 1;
constexpr int kPickSize = 2;
constexpr int kPickAlways = 4;
constexpr int kPickPrice = 16;

const QString kExcludeExternalCode = QStringLiteral("CA150");

} // namespace

// Builds the "&All Computers" page as nested tabs: the "Program Settings" tab is itself a tab
// widget of eleven pages, placed between the head-office and network pages.
QWidget *TfrmSettings::BuildAllComputersPage()
{
    auto *page = Named(new QWidget, "tsAll");
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(2, 2, 2, 2);
    pgAll = Named(new QTabWidget(page), "pgAll");
    pgAll->addTab(BuildStorePage(), QStringLiteral("Store Settings"));
    pgAll->addTab(BuildHeadOfficePage(), QStringLiteral("Head Office Settings"));

    auto *program = Named(new QWidget, "tsProgram");
    auto *programLayout = new QVBoxLayout(program);
    programLayout->setContentsMargins(2, 2, 2, 2);
    pgProgram = Named(new QTabWidget(program), "pgProgram");
    pgProgram->addTab(BuildProgramGeneralPage(), QStringLiteral("General"));
    pgProgram->addTab(BuildProgramInvoicingPage(), QStringLiteral("Invoicing"));
    pgProgram->addTab(BuildProgramReportsPage(), QStringLiteral("Reports"));
    pgProgram->addTab(BuildProgramCashupPage(), QStringLiteral("Cashup"));
    pgProgram->addTab(BuildProgramImagingPage(), QStringLiteral("Imaging"));
    pgProgram->addTab(BuildProgramStockPage(), QStringLiteral("Stock"));
    pgProgram->addTab(BuildProgramSearchPage(), QStringLiteral("Search"));
    // The Backup tab's index is kept so the tab-change handler below can tell when that page is
    // shown.
    const int backup = pgProgram->addTab(BuildProgramBackupPage(), QStringLiteral("Backup"));
    pgProgram->addTab(BuildProgramPoleDisplayPage(), QStringLiteral("PoleDisplay"));
    pgProgram->addTab(BuildProgramPicklistsPage(), QStringLiteral("Picklists"));
    pgProgram->addTab(BuildProgramUpdatesPage(), QStringLiteral("Updates"));
    // The program page starts with help context 0 because the General tab is the one shown first.
    program->setProperty("HelpContext", 0);
    // Each tab change resets the help context property to match the tab now shown and moves focus
    // into that tab's page.
    connect(pgProgram, &QTabWidget::currentChanged, this, [this, program, backup](int index) {
        program->setProperty("HelpContext", index == backup ? 7 : 0);
        if (QWidget *shown = pgProgram->widget(index))
            shown->setFocus();
    });
    programLayout->addWidget(pgProgram);
    pgAll->addTab(program, QStringLiteral("Program Settings"));
    pgAll->addTab(BuildNetworkPage(), QStringLiteral("Network Settings"));
    column->addWidget(pgAll);
    return page;
}

QWidget *TfrmSettings::BuildStorePage()
{
    // Rows that name a global item are bound to it through the row machinery; rows with an
    // explicit conversion such as CurrencyAsFloat or IntegerAsCurrency map the item's stored text
    // to a number control in that way.
    return RowPage(
        "tsStore",
        {
            TRow::Group("Company Settings", 0, 0, "grpCompany"),
            TRow(txtBusName, "txtBusName", "Business Name", G::BusName).MaxLength(50),
            TRow(txtBusBranch, "txtBusBranch", "Branch", G::BusBranch).MaxLength(50),
            TRow(txtPhoneNumber, "txtPhoneNumber", "Telephone #", G::PhoneNum).MaxLength(50),
            TRow(txtVatRegNumber, "txtVatRegNumber", "Vat Reg #", G::VatRegNum).MaxLength(50),
            {txtDefaultDialingCode, "txtDefaultDialingCode", "Default Dialing Code:", G::DialCode},
            {numVatRate, "numVatRate", "Vat Rate", G::VatRate, C::CurrencyAsFloat},
            {numMinDeliveryAmount, "numMinDeliveryAmount", "Min Order Amount For Delivery",
             G::MinDeliv},
            // Not used by this version of the suite: kept, and saved, but not shown.
            TRow(numDefaultDeliveryChrg, "numDefaultDeliveryChrg", "Default Delivery Charge",
                 G::DelivChg)
                .Hide(),
            TRow(numSquareFeet, "numSquareFeet", "Store Square Feet", G::StoreSquareFeet,
                 C::IntegerAsCurrency)
                .Decimals(0),
            TRow::NextColumn(),
            {dtpDayBeginsAt, "dtpDayBeginsAt", "Trade Until", G::DayStart},
            {dtpFoodPreperationPeriod, "dtpFoodPreperationPeriod", "Food Preperation Period",
             G::FoodPrep},
            {dtpDeliveryTime, "dtpDeliveryTime", "Delivery Time", G::DeliveryTime},
            {dtpMaxDelivTime, "dtpMaxDelivTime", "Maximum Delivery Time", G::MaxDelivTime},
            {dtpOvenCookTime, "dtpOvenCookTime", "Oven Cook Time", G::OvenTime},
            {chkDisablePay1, "chkDisablePay1", "Disable 'Pay' on Delivery Invoices", G::DisablePay},
            {chkVatExOnInvoice, "chkVatExOnInvoice", "Show Vat Excl on Invoice", G::VatExOnInvoice},
            TRow::Group("Purchase Orders", 0, 1, "grpPurchaseOrders"),
            {txtAddress1, "txtAddress1", "Address line 1:", G::Address1},
            {txtAddress2, "txtAddress2", "Address line 2:", G::Address2},
            {txtCity, "txtCity", "City:", G::City},
            {txtAreaCode, "txtAreaCode", "Area Code:", G::AreaCode},
            {txtContact, "txtContact", "Contact:", G::Contact},
        });
}

// Only the report group combo and the two percentage boxes here have no global item: they show and
// edit the in-memory report groups loaded by LoadReportGroups.
QWidget *TfrmSettings::BuildHeadOfficePage()
{
    // The percentages are the report groups', kept per group and saved with Apply.
    QWidget *page = RowPage("tsHeadOffice",
                            {
                                TRow::Group("Head Office Settings", 0, 0, "grpHeadOffice"),
                                {cboReportGroup, "cboReportGroup", "Report Group"},
                                {numAdvertising, "numAdvertising", "Advertising %"},
                                {numRoyalty, "numRoyalty", "Royalty %"},
                            });
    // The page holds a single group box, so the first QGroupBox child is the "Head Office
    // Settings" group.
    page->findChild<QGroupBox *>()->setMaximumWidth(360);
    // Picking a group only shows it; typing stores into the group shown.
    connect(cboReportGroup, &QComboBox::currentIndexChanged, this, [this](int index) {
        // ShowReportGroup raises m_loading itself, so the boxes it fills do not trigger the store
        // handler below.
        if (!m_loading)
            ShowReportGroup(index);
    });
    // Both boxes are capped at 100. Each typed change marks the percentages as edited, writes both
    // box values into the group currently selected and flags the window as changed.
    for (TmoxCurrency *box : {numAdvertising, numRoyalty}) {
        box->MaxValue = platform::Currency::FromDouble(100);
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (m_loading)
                return;
            m_percentagesEdited = true;
            StoreReportGroup(cboReportGroup->currentIndex());
            SettingChanged();
        });
    }
    return page;
}

QWidget *TfrmSettings::BuildProgramGeneralPage()
{
    QWidget *page = RowPage(
        "tsProgramGeneral",
        {
            TRow::Group("Program Preferences", 0, 0, "grpProgramPreferences", 4),
            TRow(txtStoreMessage, "txtStoreMessage", "Note for all invoices", G::StoreMsg)
                .MaxLength(50),
            TRow(txtDeliveryMsg, "txtDeliveryMsg", "Deliv Driver Message", G::DelivMsg)
                .MaxLength(50),
            TRow::Note("%1 = Driver Name %2 = Num Of Deliveries"),
            TRow(spinForceChangePassword, "spinForceChangePassword", "Force password change every",
                 G::GenForcePwdChange)
                .Range(0, 9999),
            {numRoundDownTo, "numRoundDownTo", "Round to:", G::Rounding, C::AbsFloatAsCurrency},
            {chkEnableAltImage, "chkEnableAltImage", "Use Alternate Slip Header"},
            {numMinAltImageValue, "numMinAltImageValue", "Min. Value for Alt Image"},
            TRow::NextColumn(),
            {chkCustNotes, "chkCustNotes", "Customer Notes", G::CustNotes},
            TRow(chkHideTotals, "chkHideTotals", "Hide Transaction Totals", G::HideTots).Hide(),
            {chkSaveCreditCardInfo, "chkSaveCreditCardInfo", "Save Credit Card Info",
             G::SaveCcInfo},
            {chkAutoRestartTransaction, "chkAutoRestartTransaction", "Auto Restart Transaction",
             G::AutoStartTrans},
            {chkEnableInvoicingPassword, "chkEnableInvoicingPassword",
             "Enable Seperate Invoicing Password", G::GenInvPassword},
            {chkOverRing_CashierPwd, "chkOverRing_CashierPwd",
             "Prompt for Cashier password for Over-Rings", G::GenOrCashierPwd},
            {chkOperatorOpenTill, "chkOperatorOpenTill", "Only primary operator can open the till",
             G::OperatorOpenTill},
            {chkNoPrintCollectOnPay, "chkNoPrintCollectOnPay", "Cannot print collect order on pay",
             G::NoPrntCollectOnPay},
            {chkInvoiceEditing, "chkInvoiceEditing", "Enable Editing of Invoices",
             G::InvoiceEditing},
            TRow::Group("Report Preferences", 0, 1),
            {cboFranchisePrintDevice, "cboFranchisePrintDevice", "Franchise Print Device",
             G::FranchLpt, C::PrinterName},
            TRow::Group("Global Print Options", 1, 1),
            {chkExtendKitchenSlip, "chkExtendKitchenSlip", "Print extended kitchen slip",
             G::ExtendKtchnSlip},
            TRow::Group("Customer Activity Periods", 2, 1, "grpCustomerActivity"),
            TRow(spinActive, "spinActive", "Active Period:", G::CustAct).Range(0, 9999),
            TRow(spinPeriod1, "spinPeriod1", "Lapsed Period 1:", G::CustP1).Range(0, 9999),
            TRow(spinPeriod2, "spinPeriod2", "Lapsed Period 2:", G::CustP2).Range(0, 9999),
            TRow(spinInactive, "spinInactive", "Inactive Days Before Delete", G::CustInact)
                .Range(0, 9999),
        });
    spinForceChangePassword->setSuffix(QStringLiteral(" day(s)"));
    // Only the first three periods get a lead text. For example, spinPeriod1 holding 30 reads
    // "Active To 30 Days", while spinInactive keeps no prefix.
    const std::pair<QSpinBox *, const char *> periods[]
        = {{spinActive, "0 to "}, {spinPeriod1, "Active To "}, {spinPeriod2, "Lapsed 1 to "}};
    for (const auto &[spin, lead] : periods) {
        spin->setPrefix(QString::fromLatin1(lead));
        spin->setSuffix(QStringLiteral(" Days"));
    }
    // The group is kept in a member and hidden here.
    grpCustomerActivity = page->findChild<QGroupBox *>(QStringLiteral("grpCustomerActivity"));
    grpCustomerActivity->hide();
    return page;
}

QWidget *TfrmSettings::BuildProgramInvoicingPage()
{
    QWidget *page = RowPage(
        "tsProgramInvoicing",
        {
            TRow::Group("Tables", 0, 0),
            {chkPromptForHeadCount, "chkPromptForHeadCount", "Prompt for Head Count",
             G::HeadCountPrompt},
            {chkWaiterClockoutCheck, "chkWaiterClockoutCheck",
             "Prevent a waiter clocking out if they have open tables", G::WtrClockOutCheck},
            TRow::Group("AutoApply Discounts", 1, 0, "grpAutoApplyDiscounts"),
            {chkPriceGrouping, "chkPriceGrouping", "Use Price Grouping", G::PriceGrouping},
            TRow::Group("Transaction Screen", 2, 0),
            {chkClassicKeys, "chkClassicKeys", "Zentrix Classic Keyboard Mode", G::ClassicKeyboard},
            {chkPromptNewOperator, "chkPromptNewOperator", "Auto-Prompt To Add New Till Operators",
             G::PromptNewOperator},
        });
    // Kept in a member and hidden at build time, like the customer activity group.
    grpAutoApplyDiscounts = page->findChild<QGroupBox *>(QStringLiteral("grpAutoApplyDiscounts"));
    grpAutoApplyDiscounts->hide();
    return page;
}

QWidget *TfrmSettings::BuildProgramReportsPage()
{
    QWidget *page
        = RowPage("tsProgramReports",
                  {
                      TRow::Group("General Report Settings", 0, 0),
                      {chkUseTradingDay, "chkUseTradingDay", "Use Trading Day for Royalty Report",
                       G::UseTradingDay},
                      {chkUseStocktakeTimes, "chkUseStocktakeTimes",
                       "Use Stocktake Times in Stock Variance/GP Reports", G::UseStocktakeTimes},
                      {chkVatExclReports, "chkVatExclReports",
                       "Show Vat Excl amounts in Sales Reports", G::VatExclReports},
                      {chkRoyaltyExclDelivChg, "chkRoyaltyExclDelivChg",
                       "Exclude Delivery Charges from Royalty Report", G::RoyaltyExclDelivChg},
                      {chkFCInverseOfGP, "chkFCInverseOfGP", "Calculate GP as Inverse of FC",
                       G::FcInverseOfGp},
                      {chkAutoManStockCalcs, "chkAutoManStockCalcs",
                       "Automatically Calculate Manufactured Stock", G::AutoManStockCalc},
                  });
    // The stock cost choice is one item of two buttons, written at once.
    auto *cost = Group(page, QStringLiteral("Stock cost calculation"));
    auto *costColumn = Column(cost);
    // The two radio buttons have no row binding: they are filled from the StockCostCalc item in
    // FillGlobalControls and write to it directly.
    radFixedCost
        = Named(new QRadioButton(QStringLiteral("Use fixed stock cost"), cost), "radFixedCost");
    radFifoCost = Named(new QRadioButton(QStringLiteral("Use FIFO for stock costing"), cost),
                        "radFifoCost");
    costColumn->addWidget(radFixedCost);
    costColumn->addWidget(radFifoCost);
    // The cost group is added straight into the page's grid, in row 1, column 0, top aligned.
    static_cast<QGridLayout *>(page->layout())->addWidget(cost, 1, 0, Qt::AlignTop);
    // A stored value of neither button stays until one is chosen.
    const std::pair<QRadioButton *, int> choices[] = {{radFixedCost, 0}, {radFifoCost, 1}};
    for (const auto &[button, value] : choices) {
        connect(button, &QRadioButton::clicked, this, [this, button, value] {
            // clicked also fires on a button that was already checked. Writing only for a checked
            // button means the stored value always matches the button showing the choice, 0 for
            // fixed and 1 for FIFO.
            if (m_loading || !button->isChecked())
                return;
            // Written into the item at once rather than on Apply. MarkGlobalShown records
            // StockCostCalc so RestoreAtOnceItems can put it back.
            GlobalItem(TVelaGlobalItem::StockCostCalc).SetAsInteger(value);
            SettingChanged();
        });
    }
    return page;
}

QWidget *TfrmSettings::BuildProgramCashupPage()
{
    // "Exclude External Locations Sales from Cashup", "Blind Cashup" and "One Shop cashup
    // per day" are handled below.
    QWidget *page = RowPage(
        "tsProgramCashup",
        {
            TRow::Group("Till Settings", 0, 0),
            {chkSeperateTills, "chkSeperateTills", "Tills Cashed Up Seperately", G::SepTills},
            {chkDisableEmployeeWages, "chkDisableEmployeeWages", "Disable Employee Wages",
             G::DisableEmployeeWages},
            {chkDisablePettyCash, "chkDisablePettyCash", "Disable Petty Cash", G::DisablePettyCash},
            TRow::Group("General Cashup Settings", 0, 1),
            {chkModCashups, "chkModCashups", "Modify Old Cashups", G::OldCashup},
            {chkDrvGetsDelChg, "chkDrvGetsDelChg", "Driver Gets Delivery Charge", G::DrvDelChg},
            {chkExclExternalLocations, "chkExclExternalLocations",
             "Exclude External Locations Sales from Cashup"},
            {chkBlindCashup, "chkBlindCashup", "Blind Cashup"},
            TRow::Group("Till cannot be LOCKED if", 1, 0),
            {chkInvoicesOutstanding, "chkInvoicesOutstanding", "Invoices are outstanding",
             G::NoLockIfInvOutstanding},
            {chkTillShiftsOpen, "chkTillShiftsOpen", "Any till shifts are open",
             G::NoLockIfTillsOpen},
            {chkDriverCashedUp, "chkDriverCashedUp", "Drivers are not cashed up",
             G::NoLockIfDriversUncashed},
            TRow::Group("Shop", 1, 1),
            {chkOneCashup, "chkOneCashup", "One Shop cashup per day"},
            TRow(chkNoTillsIfShopUnposted, "chkNoTillsIfShopUnposted",
                 "Cannot open tills if previous days Shop cashup is unposted",
                 G::NoTillsIfShopUnposted)
                .EnabledWhen("chkOneCashup"),
        });

    // These three act on the state change itself, whatever made it (mouse, Space, code):
    // the access check cannot be passed by the keyboard, and the written value is always
    // the box's new state. They are bound without the plain change handler.
    m_globalBindings.push_back(TGlobalBinding {
        chkExclExternalLocations, TVelaGlobalItem::ExclExtLocSales, TConversion::Boolean, {}});
    // Guarded keeps an exception from the handler away from the signal: it goes to the reporter
    // and the page stays usable.
    connect(chkExclExternalLocations, &QCheckBox::toggled, this,
            [this](bool checked) { Guarded(this, [&] { ExcludeExternalToggled(checked); }); });
    m_globalBindings.push_back(TGlobalBinding {
        chkOneCashup, TVelaGlobalItem::OneShopCashupPerDay, TConversion::Boolean, {}});
    // Toggled also fires while the controls are being filled. OneCashupToggled updates the
    // dependent box before it checks m_loading.
    connect(chkOneCashup, &QCheckBox::toggled, this,
            [this](bool checked) { Guarded(this, [&] { OneCashupToggled(checked); }); });
    // Blind Cashup has no binding: it is filled from its item in FillGlobalControls and written at
    // once here, and it is among the at-once items that RestoreAtOnceItems can roll back.
    connect(chkBlindCashup, &QCheckBox::toggled, this, [this](bool checked) {
        if (m_loading)
            return;
        GlobalItem(TVelaGlobalItem::BlindCashup).SetAsBoolean(checked);
        SettingChanged();
    });
    return page;
}

QWidget *TfrmSettings::BuildProgramImagingPage()
{
    QWidget *page = RowPage(
        "tsProgramImaging",
        {
            TRow::Group("General", 0, 0),
            TRow(cboImagingMonitor, "cboImagingMonitor", "Display monitor", G::ImgMonitor)
                .List({"Primary", "Secondary", "Tertiary"}),
            {chkDisplayItemDetails, "chkDisplayItemDetails", "Display Item Details",
             G::ImgDispDetails},
            {colTextColour, "colTextColour", "Text colour", G::ImgTxtColour},
            {colBackgrndColour, "colBackgrndColour", "Background Colour", G::ImgBckColour},
            TRow(numRotateImageDelay, "numRotateImageDelay", "Rotate image delay (s)",
                 G::ImgRotateDelay, C::IntegerAsCurrency)
                .Decimals(0),
            {chkImgDisplayPrice, "chkImgDisplayPrice", "Display price while scrolling",
             G::ImgDispPrice},
            TRow::Group("Invoice display", 1, 0),
            {txtImgInvItemMsg, "txtImgInvItemMsg", "Invoice Item Message", G::ImgInvitemMsg},
            {txtImagingMessage, "txtImagingMessage", "Invoice Total Message", G::ImgMessage},
            TRow(numBrowseImageDelay, "numBrowseImageDelay", "Browse image delay (s)",
                 G::ImgBrowseDelay, C::IntegerAsCurrency)
                .Decimals(0),
            TRow(chkTransparentText, "chkTransparentText", "Transparent Text", G::ImgXparentTxt)
                .Hide(),
        });

    // The example: a picture chosen here (not saved) with the two colours on its labels.
    auto *example = Named(Group(page, QStringLiteral("Example")), "grpExample");
    // The example group sits in the page grid at row 0, column 1, spanning two rows beside the
    // settings groups.
    auto *exampleGrid = new QGridLayout(example);
    exampleGrid->setContentsMargins(6, 4, 6, 4);
    imgExample = Named(new QLabel(example), "imgExample");
    imgExample->setFixedSize(160, 110);
    // Scaled contents stretch any chosen picture to the fixed 160 by 110 frame, whatever its own
    // size.
    imgExample->setScaledContents(true);
    imgExample->setFrameShape(QFrame::Box);
    lblItemDesc = Named(new QLabel(QStringLiteral(" Item Description "), example), "lblItemDesc");
    lblItemPrice = Named(new QLabel(QStringLiteral(" Item Price "), example), "lblItemPrice");
    btnSelectImage
        = Named(new QPushButton(QStringLiteral("Change Image"), example), "btnSelectImage");
    exampleGrid->addWidget(imgExample, 0, 0, 1, 2);
    exampleGrid->addWidget(lblItemDesc, 1, 0);
    exampleGrid->addWidget(lblItemPrice, 1, 1);
    exampleGrid->addWidget(btnSelectImage, 2, 0, 1, 2);
    exampleGrid->setRowStretch(3, 1);
    static_cast<QGridLayout *>(page->layout())->addWidget(example, 0, 1, 2, 1);
    connect(btnSelectImage, &QPushButton::clicked, this,
            [this] { Guarded(this, [&] { SelectExampleImage(); }); });
    // Changing either colour, or the transparent option, repaints the two example labels at once.
    // This happens even while loading, so filled values show without a separate call.
    for (TColorBox *box : {colTextColour, colBackgrndColour})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { ApplyExampleColours(); });
    connect(chkTransparentText, &QCheckBox::toggled, this, [this] { ApplyExampleColours(); });
    return page;
}

QWidget *TfrmSettings::BuildProgramStockPage()
{
    QWidget *page = RowPage("tsProgramStock",
                            {
                                TRow::Group("AutoFill", 0, 0),
                                {chkAutoFillManufStock, "chkAutoFillManufStock",
                                 "Auto fill manufactured stock grid", G::AutofillManufStock},
                                {chkAutoFillStockPch, "chkAutoFillStockPch",
                                 "Auto fill stock purchases grid", G::AutofillStockPch},
                                TRow::Group("GRV Options", 1, 0, "grpGRVOptions"),
                                {chkGRVForcePriceUpdate, "chkGRVForcePriceUpdate",
                                 "Force Stock Price Update", G::GrvForcePriceUpdate},
                            });
    // Kept so ApplyVisibilitySettings can show or hide the group from the DisplayGrvSettings item.
    grpGRVOptions = page->findChild<QGroupBox *>(QStringLiteral("grpGRVOptions"));
    return page;
}

QWidget *TfrmSettings::BuildProgramSearchPage()
{
    return RowPage("tsProgramSearch",
                   {
                       TRow::Group("Customer Search", 0, 0),
                       TRow::Note("Include in customer search:"),
                       {chkSrchEmail, "chkSrchEmail", "Email", G::CustSrchEmail},
                       {chkSrchCell, "chkSrchCell", "Cellphone", G::CustSrchCell},
                       {chkSrchFirstname, "chkSrchFirstname", "First name", G::CustSrchFirstName},
                       {chkSrchLastname, "chkSrchLastname", "Last name", G::CustSrchLastName},
                       {chkSrchCRM, "chkSrchCRM", "CRM", G::CustSrchCrm},
                   });
}

QWidget *TfrmSettings::BuildProgramBackupPage()
{
    // Built by hand rather than with RowPage, because each line carries a read-only path, a browse
    // button and an "Auto" box in a grid whose header label sits in column 3.
    auto *page = Named(new QWidget, "tsProgramBackup");
    auto *column = Column(page);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Auto"), page), 0, 3);
    auto line = [&](int row, QLineEdit *&path, const char *pathName, QPushButton *&button,
                    const char *buttonName, QCheckBox *&box, const char *boxName) {
        grid->addWidget(new QLabel(QStringLiteral("Backup path %1:").arg(row), page), row, 0);
        path = Edit(page, pathName);
        // Read-only, so a path changes only through the browse button or by clearing. The event
        // filter installed next lets the window see the box's events.
        path->setReadOnly(true);
        path->setToolTip(QStringLiteral("Click to clear path"));
        path->installEventFilter(this);
        button = Named(new QPushButton(QStringLiteral("..."), page), buttonName);
        button->setFixedWidth(28);
        box = Check(page, boxName, QString());
        grid->addWidget(path, row, 1);
        grid->addWidget(button, row, 2);
        grid->addWidget(box, row, 3);
    };
    // The lambda writes the created widgets back through the reference parameters, so the member
    // pointers are set before the Bind and connect calls below use them.
    line(1, txtBackupPath1, "txtBackupPath1", btnBackupPath1, "btnBackupPath1", chkAutoBackPath1,
         "chkAutoBackPath1");
    line(2, txtBackupPath2, "txtBackupPath2", btnBackupPath2, "btnBackupPath2", chkAutoBackPath2,
         "chkAutoBackPath2");
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    column->addStretch(1);
    // Bound explicitly because these controls were not created by row descriptions.
    Bind(txtBackupPath1, G::BackupPath1, C::Text);
    Bind(txtBackupPath2, G::BackupPath2, C::Text);
    Bind(chkAutoBackPath1, G::AutoBackupPath1, C::Boolean);
    Bind(chkAutoBackPath2, G::AutoBackupPath2, C::Boolean);
    connect(btnBackupPath1, &QPushButton::clicked, this,
            [this] { Guarded(this, [&] { BrowseBackupPath(1); }); });
    connect(btnBackupPath2, &QPushButton::clicked, this,
            [this] { Guarded(this, [&] { BrowseBackupPath(2); }); });
    return page;
}

QWidget *TfrmSettings::BuildProgramPoleDisplayPage()
{
    return RowPage("tsProgramPoleDisplay",
                   {
                       TRow::Group(nullptr, 0, 0),
                       TRow(txtPoleLine1, "txtPoleLine1", "Line 1:", G::PoleLine1).MaxLength(50),
                   });
}

QWidget *TfrmSettings::BuildProgramPicklistsPage()
{
    // The three column boxes are one item, the picklist mask (FillGlobalControls).
    QWidget *page
        = RowPage("tsProgramPicklists",
                  {
                      TRow::Group(nullptr, 0, 0),
                      {chkEnablePicklist, "chkEnablePicklist", "Enable Picklists", G::EnPicklist},
                      TRow::Group("Columns To Use", 1, 0, "grpPicklistColumns"),
                      TRow::Note("Only applies to keyboard interface"),
                      {chkPLCode, "chkPLCode", "Code"},
                      {chkPLSize, "chkPLSize", "Size"},
                      {chkPLPrice, "chkPLPrice", "Price"},
                  });
    // The three boxes have no item of their own. A change only marks the window changed, and the
    // mask is rebuilt from all three in SaveGlobalControls.
    for (QCheckBox *box : {chkPLCode, chkPLSize, chkPLPrice})
        ConnectChange(box, this, &TfrmSettings::OnAnyChange);
    page->findChild<QGroupBox *>()->setMaximumWidth(300);
    return page;
}

QWidget *TfrmSettings::BuildProgramUpdatesPage()
{
    return RowPage(
        "tsProgramUpdates",
        {
            TRow::Group(nullptr, 0, 0),
            TRow(spnUpdateCheck, "spnUpdateCheck", "Update Check Frequency:", G::CheckForUpdates)
                .Range(0, 365),
        });
}

QWidget *TfrmSettings::BuildNetworkPage()
{
    auto *page = Named(new QWidget, "tsNetwork");
    auto *column = Column(page);
    auto *group = Group(page, QStringLiteral("IP Addresses"));
    memIPAddresses = Named(new QPlainTextEdit(group), "memIPAddresses");
    Column(group)->addWidget(memIPAddresses);
    group->setMaximumWidth(300);
    column->addWidget(group, 1);
    // Any edit marks the window changed; the text is parsed and written only by StoreIPAddresses.
    connect(memIPAddresses, &QPlainTextEdit::textChanged, this, &TfrmSettings::OnAnyChange);
    return page;
}

// ---- filling and saving ----

TSysDataItem &TfrmSettings::GlobalItem(TVelaGlobalItem item)
{
    // Setting returns null when the global items are not loaded, which becomes an EZXException
    // instead of a null dereference.
    TSysDataItem *found = m_settings.Global().Setting(item);
    if (!found)
        throw EZXException(QStringLiteral("The global settings are not loaded"));
    return *found;
}

void TfrmSettings::FillGlobalControls()
{
    // The printer list is rebuilt from the platform's printers; the previous position is reapplied
    // before the bindings fill the combo from the FranchLpt item.
    const int franchise = cboFranchisePrintDevice->currentIndex();
    cboFranchisePrintDevice->clear();
    cboFranchisePrintDevice->addItems(platform::Printer::Instance().Printers());
    cboFranchisePrintDevice->setCurrentIndex(franchise);
    // Each binding records the value its control shows right after filling. SaveGlobalControls
    // stores only controls whose value differs from this.
    for (TGlobalBinding &b : m_globalBindings) {
        FillControl(b.Control, b.Conversion, GlobalItem(b.Item), false);
        b.Shown = ControlValue(b.Control, b.Conversion);
    }
    ApplyExampleColours();

    // Any stored value other than 0 or 1 leaves both buttons unchecked, and the item keeps that
    // value until a button is clicked.
    const int cost = GlobalItem(TVelaGlobalItem::StockCostCalc).AsInteger();
    // Neither button for a value that is neither: turning off exclusivity lets both be off.
    for (QRadioButton *button : {radFixedCost, radFifoCost}) {
        button->setAutoExclusive(false);
        button->setChecked((button == radFixedCost && cost == 0)
                           || (button == radFifoCost && cost == 1));
        // Exclusivity is restored so that user clicks still switch between the two buttons.
        button->setAutoExclusive(true);
    }
    chkBlindCashup->setChecked(GlobalItem(TVelaGlobalItem::BlindCashup).AsBoolean());
    UpdateShopCashupOptions();

    // Each box shows one bit of the mask. For example, a mask of 19 (16 + 2 + 1) checks Code, Size
    // and Price alike.
    const int mask = GlobalItem(TVelaGlobalItem::PicklistColumns).AsInteger();
    chkPLCode->setChecked(mask & kPickCode);
    chkPLSize->setChecked(mask & kPickSize);
    chkPLPrice->setChecked(mask & kPickPrice);

    memIPAddresses->setPlainText(m_settings.Global().IPAddresses().join(QLatin1Char('\n')));
    // Records everything just filled as the shown state, so a fresh fill counts as unchanged.
    MarkGlobalShown();
}

void TfrmSettings::MarkGlobalShown()
{
    for (TGlobalBinding &b : m_globalBindings)
        b.Shown = ControlValue(b.Control, b.Conversion);
    // The snapshot holds only the three box bits, without kPickAlways, so it compares directly
    // with the bits SaveGlobalControls builds from the boxes.
    m_shownPicklist = (chkPLCode->isChecked() ? kPickCode : 0)
        | (chkPLSize->isChecked() ? kPickSize : 0) | (chkPLPrice->isChecked() ? kPickPrice : 0);
    m_shownIPAddresses = memIPAddresses->toPlainText();
    m_percentagesEdited = false;
    m_atOnceShown.clear();
    // These four items are written into the settings at once, not on Apply. Their value and
    // Modified flag are recorded here so RestoreAtOnceItems can return them to this state.
    for (const TVelaGlobalItem item : {TVelaGlobalItem::BlindCashup, TVelaGlobalItem::StockCostCalc,
                                       TVelaGlobalItem::HoAdvert, TVelaGlobalItem::HoRoyalty}) {
        const TSysDataItem &stored = GlobalItem(item);
        m_atOnceShown.push_back({item, stored.Value(), stored.Modified()});
    }
}

void TfrmSettings::RestoreAtOnceItems()
{
    for (const TAtOnceItem &shown : m_atOnceShown) {
        TSysDataItem &item = GlobalItem(shown.Item);
        // An item that still holds its recorded value is left alone, so its Modified flag is not
        // touched.
        if (item.Value() == shown.Value)
            continue;
        item.SetValue(shown.Value);
        // The Modified flag is restored along with the value, so an item changed and then restored
        // does not count as modified.
        item.SetModified(shown.Modified);
    }
}

void TfrmSettings::SaveGlobalControls()
{
    // As on the till's pages, an item whose control was not changed keeps its text.
    for (const TGlobalBinding &b : m_globalBindings) {
        const QVariant now = ControlValue(b.Control, b.Conversion);
        // A control left as filled keeps its item's stored text exactly, even if converting it
        // back would give a different text.
        if (now != b.Shown)
            StoreControl(b.Control, b.Conversion, now, GlobalItem(b.Item));
    }
    // The two head-office items get the texts of the boxes as they stand, but only when a
    // percentage was typed since the last MarkGlobalShown.
    if (m_percentagesEdited) {
        GlobalItem(TVelaGlobalItem::HoAdvert).SetValue(numAdvertising->text());
        GlobalItem(TVelaGlobalItem::HoRoyalty).SetValue(numRoyalty->text());
    }
    const int boxes = (chkPLCode->isChecked() ? kPickCode : 0)
        | (chkPLSize->isChecked() ? kPickSize : 0) | (chkPLPrice->isChecked() ? kPickPrice : 0);
    // Only a change in the boxes rewrites the mask, and kPickAlways is always added. For example,
    // Code and Price checked gives 1 | 16 = 17, stored as 4 | 17 = 21.
    if (boxes != m_shownPicklist)
        GlobalItem(TVelaGlobalItem::PicklistColumns).SetAsInteger(kPickAlways | boxes);
}

void TfrmSettings::StoreIPAddresses()
{
    // Unchanged text writes nothing, so no transaction is opened when the list was not touched.
    if (memIPAddresses->toPlainText() == m_shownIPAddresses)
        return;
    QStringList addresses;
    // One address per line, trimmed, with blank lines dropped. For example, "a\n\n b " gives the
    // two entries "a" and "b".
    for (const QString &line : memIPAddresses->toPlainText().split(QLatin1Char('\n'))) {
        const QString address = line.trimmed();
        if (!address.isEmpty())
            addresses << address;
    }
    m_settings.Global().IPAddresses() = addresses;
    // Replaced in its own (here nested) transaction; a failure stops the Apply, whose one
    // report ("Failed to save the IP addresses") gives the reason.
    m_settings.Global().WriteIPAddresses();
}

void TfrmSettings::LoadReportGroups()
{
    // The previous loading state is saved and restored rather than reset to false, so a call made
    // during a wider load leaves that load's guard in place.
    const bool loading = m_loading;
    m_loading = true;
    m_reportGroups.clear();
    // Clearing the combo emits an index change of -1, which the handler ignores because m_loading
    // is set.
    cboReportGroup->clear();
    m_reportGroups = LoadReportGroupList(m_connection);
    for (const TReportGroups &group : m_reportGroups)
        cboReportGroup->addItem(group.Description);
    // With no report groups, the combo stays empty and the percentage boxes keep whatever they
    // showed.
    if (!m_reportGroups.empty()) {
        cboReportGroup->setCurrentIndex(0);
        ShowReportGroup(0);
    }
    m_loading = loading;
}

void TfrmSettings::ShowReportGroup(int index)
{
    // An index of -1, from an emptied combo, or one past the list is ignored.
    if (index < 0 || index >= int(m_reportGroups.size()))
        return;
    const bool loading = m_loading;
    m_loading = true;
    const TReportGroups &group = m_reportGroups[size_t(index)];
    // Selecting the index here keeps the combo in step when the method is called directly. The
    // resulting signal is ignored while m_loading is set.
    cboReportGroup->setCurrentIndex(index);
    // The boxes are filled under m_loading, so their textChanged handlers neither store nor mark
    // the percentages as edited.
    numAdvertising->SetValue(platform::Currency::FromDouble(group.Advertising));
    numRoyalty->SetValue(platform::Currency::FromDouble(group.Royalty));
    m_loading = loading;
}

void TfrmSettings::StoreReportGroup(int index)
{
    // The store is refused while loading, and for any index other than the one the combo shows, so
    // values typed for one group never land in another.
    if (m_loading || index < 0 || index != cboReportGroup->currentIndex()
        || index >= int(m_reportGroups.size()))
        return;
    TReportGroups &group = m_reportGroups[size_t(index)];
    group.Advertising = numAdvertising->Value().ToDouble();
    group.Royalty = numRoyalty->Value().ToDouble();
    // A group named DEFAULT, in any letter case, also writes its two percentages into the global
    // head-office items at once. These are among the at-once items that RestoreAtOnceItems can
    // roll back.
    if (group.Description.toUpper() == QLatin1String("DEFAULT")) {
        GlobalItem(TVelaGlobalItem::HoRoyalty).SetAsFloat(group.Royalty);
        GlobalItem(TVelaGlobalItem::HoAdvert).SetAsFloat(group.Advertising);
    }
}

void TfrmSettings::SaveReportGroups()
{
    // Writes every group's percentages kept in m_reportGroups through the window's connection.
    SaveReportGroupPercentages(m_connection, m_reportGroups);
}

void TfrmSettings::ApplyVisibilitySettings()
{
    // Three global items decide whether these controls appear at all; a hidden control stays bound
    // and is still filled and saved.
    chkInvoiceEditing->setVisible(GlobalItem(TVelaGlobalItem::InvEditVisible).AsBoolean());
    chkExclExternalLocations->setVisible(
        GlobalItem(TVelaGlobalItem::ExclExternalVisible).AsBoolean());
    grpGRVOptions->setVisible(GlobalItem(TVelaGlobalItem::DisplayGrvSettings).AsBoolean());
}

void TfrmSettings::UpdateShopCashupOptions()
{
    chkNoTillsIfShopUnposted->setEnabled(chkOneCashup->isChecked());
}

void TfrmSettings::ExcludeExternalToggled(bool checked)
{
    // Ignored while filling and while m_restoringBox is set, so only a change made after loading
    // is checked for access.
    if (m_loading || m_restoringBox)
        return;
    // Without an application object the change is refused, as it is without the access code.
    const bool allowed = App && App->HasAccess(kExcludeExternalCode);
    if (!allowed) {
        // Refused: the box goes back to what it was and nothing counts as changed.
        QSignalBlocker block(chkExclExternalLocations);
        chkExclExternalLocations->setChecked(!checked);
        return;
    }
    SettingChanged();
}

void TfrmSettings::OneCashupToggled(bool checked)
{
    // Runs before the loading check, so the dependent "Cannot open tills" box follows the option
    // during filling too.
    UpdateShopCashupOptions();
    if (m_loading)
        return;
    SettingChanged();
    // Turning the option off only marks the window changed; turning it on also offers the relink.
    if (!checked)
        return;
    if (MsgDlg(QStringLiteral("Do you want to re-link all till shifts to each days cashup?\r(This "
                              "can take a few minutes)"),
               mtConfirmation, {mbYes, mbNo})
        != mrYes)
        return;
    const QTime dayStart = GlobalItem(TVelaGlobalItem::DayStart).AsTime();
    // The stored day start time is combined with a constant date for the relink, and any failure
    // messages it returns are shown.
    ShowFailures(LinkAllTillsToDailyShopCashups(QDateTime(QDate(1899, 12, 30), dayStart)).Messages);
}

void TfrmSettings::ApplyExampleColours()
{
    // Transparent text turns off background filling, so the background colour is set in the
    // palette but not painted.
    const bool transparent = chkTransparentText->isChecked();
    for (QLabel *label : {lblItemDesc, lblItemPrice}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, platform::ToQColor(colTextColour->Selected()));
        palette.setColor(QPalette::Window, platform::ToQColor(colBackgrndColour->Selected()));
        label->setPalette(palette);
        label->setAutoFillBackground(!transparent);
    }
}

void TfrmSettings::SelectExampleImage()
{
    platform::DialogRequest request;
    request.Kind = QStringLiteral("OpenPicture");
    request.Caption = QStringLiteral("Change Image");
    // The lambda shows the file dialog and turns an empty choice into Cancel, so a cancelled
    // dialog and a dialog closed without a file end the same way.
    const platform::DialogAnswer answer = platform::RunModal(request, [&] {
        const QString file = QFileDialog::getOpenFileName(
            this, QStringLiteral("Change Image"), QString(),
            QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.gif *.ico)"));
        return file.isEmpty() ? platform::DialogAnswer(platform::mrCancel)
                              : platform::DialogAnswer(platform::mrOk, file);
    });
    if (answer.Result != platform::mrOk)
        return;
    QImageReader reader(answer.Value.toString());
    const QImage image = reader.read();
    // A file that cannot be read leaves the example picture unchanged and shows the reader's error
    // text.
    if (image.isNull()) {
        InfoDlg(QStringLiteral("Could not load image. Reason: ") + reader.errorString());
        return;
    }
    // The picture lives only in the label and is never written to settings.
    imgExample->setPixmap(QPixmap::fromImage(image));
}

void TfrmSettings::BrowseBackupPath(int which)
{
    // Any value other than 1 selects path 2, and the other box is then path 1.
    QLineEdit *path = which == 1 ? txtBackupPath1 : txtBackupPath2;
    QLineEdit *other = which == 1 ? txtBackupPath2 : txtBackupPath1;
    platform::DialogRequest request;
    request.Kind = QStringLiteral("SelectFolder");
    request.Caption = QStringLiteral("Select a folder");
    // The current path is passed both in the request and as the dialog's start folder.
    request.Text = path->text();
    const platform::DialogAnswer answer = platform::RunModal(request, [&] {
        const QString folder = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Select a folder"), path->text(), QFileDialog::ShowDirsOnly);
        return folder.isEmpty() ? platform::DialogAnswer(platform::mrCancel)
                                : platform::DialogAnswer(platform::mrOk, folder);
    });
    if (answer.Result != platform::mrOk)
        return;
    // The same folder on the computer that makes the backups keeps that computer's path.
    path->setText(KeptPath(path->text(), answer.Value.toString()));
    // An empty result is never treated as a duplicate. A path equal to the other one is refused by
    // clearing it, so the two backup paths never hold the same text.
    if (!path->text().isEmpty() && path->text() == other->text()) {
        InfoDlg(QStringLiteral("This path has already been specified"));
        path->clear();
    }
}

void TfrmSettings::ClearBackupPath(int which)
{
    QLineEdit *path = which == 1 ? txtBackupPath1 : txtBackupPath2;
    // An already empty path is left as it is, without asking.
    if (path->text().isEmpty())
        return;
    if (MsgDlg(QStringLiteral("This will remove the backup path. Are you sure?"), mtConfirmation,
               {mbYes, mbNo})
        == mrYes)
        path->clear();
}
