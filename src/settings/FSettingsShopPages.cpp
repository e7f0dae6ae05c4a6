// "&All Computers": the shop-wide pages of the settings window. The controls are bound to
// the global settings' items like the till's pages are to the till's items; the report
// groups' head-office percentages, the picklist mask, the IP address list and the few
// options that act at once are handled here.

#include "FMainSettings.h"

#include "FSettingsPrinters.h"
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
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimeEdit>

using namespace settingsui;

namespace {

QLineEdit *Edit(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *edit = Named(new QLineEdit(parent), name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

TmoxCurrency *Amount(QWidget *parent, const char *name, int decimals)
{
    auto *amount = Named(new TmoxCurrency(parent), name);
    amount->DecimalPlaces = decimals;
    return amount;
}

QTimeEdit *Time(QWidget *parent, const char *name)
{
    auto *time = Named(new QTimeEdit(parent), name);
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    return time;
}

// The picklist mask's bits of the three boxes; 4 has no box and is always set when saved.
constexpr int kPickCode = 1;
constexpr int kPickSize = 2;
constexpr int kPickAlways = 4;
constexpr int kPickPrice = 16;

const QString kExcludeExternalCode = QStringLiteral("CA150");

} // namespace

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
    const int backup = pgProgram->addTab(BuildProgramBackupPage(), QStringLiteral("Backup"));
    pgProgram->addTab(BuildProgramPoleDisplayPage(), QStringLiteral("PoleDisplay"));
    pgProgram->addTab(BuildProgramPicklistsPage(), QStringLiteral("Picklists"));
    pgProgram->addTab(BuildProgramUpdatesPage(), QStringLiteral("Updates"));
    program->setProperty("HelpContext", 0);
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

void TfrmSettings::Bind(QWidget *control, TVelaGlobalItem item, TConversion conversion)
{
    m_globalBindings.push_back(TGlobalBinding {control, item, conversion, {}});
    ConnectChange(control);
}

QWidget *TfrmSettings::BuildStorePage()
{
    auto *page = Named(new QWidget, "tsStore");
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(4, 4, 4, 4);

    auto *company = Named(Group(page, QStringLiteral("Company Settings")), "grpCompany");
    auto *grid = new QGridLayout(company);
    grid->setContentsMargins(6, 4, 6, 4);
    auto *left = new QFormLayout;
    left->setVerticalSpacing(3);
    txtBusName = Edit(company, "txtBusName", 50);
    txtBusBranch = Edit(company, "txtBusBranch", 50);
    txtPhoneNumber = Edit(company, "txtPhoneNumber", 50);
    txtVatRegNumber = Edit(company, "txtVatRegNumber", 50);
    txtDefaultDialingCode = Edit(company, "txtDefaultDialingCode");
    numVatRate = Amount(company, "numVatRate", 2);
    numMinDeliveryAmount = Amount(company, "numMinDeliveryAmount", 2);
    numDefaultDeliveryChrg = Amount(company, "numDefaultDeliveryChrg", 2);
    numSquareFeet = Amount(company, "numSquareFeet", 0);
    left->addRow(QStringLiteral("Business Name"), txtBusName);
    left->addRow(QStringLiteral("Branch"), txtBusBranch);
    left->addRow(QStringLiteral("Telephone #"), txtPhoneNumber);
    left->addRow(QStringLiteral("Vat Reg #"), txtVatRegNumber);
    left->addRow(QStringLiteral("Default Dialing Code:"), txtDefaultDialingCode);
    left->addRow(QStringLiteral("Vat Rate"), numVatRate);
    left->addRow(QStringLiteral("Min Order Amount For Delivery"), numMinDeliveryAmount);
    lblDefaultDeliveryChrg = Named(new QLabel(QStringLiteral("Default Delivery Charge"), company),
                                   "lblDefaultDeliveryChrg");
    left->addRow(lblDefaultDeliveryChrg, numDefaultDeliveryChrg);
    left->addRow(QStringLiteral("Store Square Feet"), numSquareFeet);
    // Not used by this version of the suite: kept, and saved, but not shown.
    lblDefaultDeliveryChrg->hide();
    numDefaultDeliveryChrg->hide();
    grid->addLayout(left, 0, 0);

    auto *right = new QFormLayout;
    right->setVerticalSpacing(3);
    dtpDayBeginsAt = Time(company, "dtpDayBeginsAt");
    dtpFoodPreperationPeriod = Time(company, "dtpFoodPreperationPeriod");
    dtpDeliveryTime = Time(company, "dtpDeliveryTime");
    dtpMaxDelivTime = Time(company, "dtpMaxDelivTime");
    dtpOvenCookTime = Time(company, "dtpOvenCookTime");
    right->addRow(QStringLiteral("Trade Until"), dtpDayBeginsAt);
    right->addRow(QStringLiteral("Food Preperation Period"), dtpFoodPreperationPeriod);
    right->addRow(QStringLiteral("Delivery Time"), dtpDeliveryTime);
    right->addRow(QStringLiteral("Maximum Delivery Time"), dtpMaxDelivTime);
    right->addRow(QStringLiteral("Oven Cook Time"), dtpOvenCookTime);
    chkDisablePay1
        = Check(company, "chkDisablePay1", QStringLiteral("Disable 'Pay' on Delivery Invoices"));
    chkVatExOnInvoice
        = Check(company, "chkVatExOnInvoice", QStringLiteral("Show Vat Excl on Invoice"));
    right->addRow(chkDisablePay1);
    right->addRow(chkVatExOnInvoice);
    grid->addLayout(right, 0, 1);
    grid->setRowStretch(1, 1);

    Bind(txtBusName, TVelaGlobalItem::BusName, TConversion::Text);
    Bind(txtBusBranch, TVelaGlobalItem::BusBranch, TConversion::Text);
    Bind(txtPhoneNumber, TVelaGlobalItem::PhoneNum, TConversion::Text);
    Bind(txtVatRegNumber, TVelaGlobalItem::VatRegNum, TConversion::Text);
    Bind(txtDefaultDialingCode, TVelaGlobalItem::DialCode, TConversion::Text);
    Bind(numVatRate, TVelaGlobalItem::VatRate, TConversion::CurrencyAsFloat);
    Bind(dtpDayBeginsAt, TVelaGlobalItem::DayStart, TConversion::Time);
    Bind(dtpFoodPreperationPeriod, TVelaGlobalItem::FoodPrep, TConversion::Time);
    Bind(dtpDeliveryTime, TVelaGlobalItem::DeliveryTime, TConversion::Time);
    Bind(dtpMaxDelivTime, TVelaGlobalItem::MaxDelivTime, TConversion::Time);
    Bind(dtpOvenCookTime, TVelaGlobalItem::OvenTime, TConversion::Time);
    Bind(numMinDeliveryAmount, TVelaGlobalItem::MinDeliv, TConversion::Currency);
    Bind(numDefaultDeliveryChrg, TVelaGlobalItem::DelivChg, TConversion::Currency);
    Bind(numSquareFeet, TVelaGlobalItem::StoreSquareFeet, TConversion::IntegerAsCurrency);
    Bind(chkDisablePay1, TVelaGlobalItem::DisablePay, TConversion::Boolean);
    Bind(chkVatExOnInvoice, TVelaGlobalItem::VatExOnInvoice, TConversion::Boolean);

    auto *orders = Named(Group(page, QStringLiteral("Purchase Orders")), "grpPurchaseOrders");
    auto *form = Form(orders);
    txtAddress1 = Edit(orders, "txtAddress1");
    txtAddress2 = Edit(orders, "txtAddress2");
    txtCity = Edit(orders, "txtCity");
    txtAreaCode = Edit(orders, "txtAreaCode");
    txtContact = Edit(orders, "txtContact");
    form->addRow(QStringLiteral("Address line 1:"), txtAddress1);
    form->addRow(QStringLiteral("Address line 2:"), txtAddress2);
    form->addRow(QStringLiteral("City:"), txtCity);
    form->addRow(QStringLiteral("Area Code:"), txtAreaCode);
    form->addRow(QStringLiteral("Contact:"), txtContact);
    Bind(txtAddress1, TVelaGlobalItem::Address1, TConversion::Text);
    Bind(txtAddress2, TVelaGlobalItem::Address2, TConversion::Text);
    Bind(txtCity, TVelaGlobalItem::City, TConversion::Text);
    Bind(txtAreaCode, TVelaGlobalItem::AreaCode, TConversion::Text);
    Bind(txtContact, TVelaGlobalItem::Contact, TConversion::Text);

    row->addWidget(company, 3);
    row->addWidget(orders, 2, Qt::AlignTop);
    return page;
}

QWidget *TfrmSettings::BuildHeadOfficePage()
{
    auto *page = Named(new QWidget, "tsHeadOffice");
    auto *column = Column(page);
    auto *group = Named(Group(page, QStringLiteral("Head Office Settings")), "grpHeadOffice");
    auto *form = Form(group);
    cboReportGroup = Combo(group, "cboReportGroup");
    numAdvertising = Amount(group, "numAdvertising", 2);
    numRoyalty = Amount(group, "numRoyalty", 2);
    for (TmoxCurrency *box : {numAdvertising, numRoyalty})
        box->MaxValue = platform::Currency::FromDouble(100);
    form->addRow(QStringLiteral("Report Group"), cboReportGroup);
    form->addRow(QStringLiteral("Advertising %"), numAdvertising);
    form->addRow(QStringLiteral("Royalty %"), numRoyalty);
    group->setMaximumWidth(360);
    column->addWidget(group);
    column->addStretch(1);

    // Picking a group only shows it; typing stores into the group shown.
    connect(cboReportGroup, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_loading)
            ShowReportGroup(index);
    });
    for (TmoxCurrency *box : {numAdvertising, numRoyalty}) {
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
    auto *page = Named(new QWidget, "tsProgramGeneral");
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);

    auto *prefs
        = Named(Group(page, QStringLiteral("Program Preferences")), "grpProgramPreferences");
    auto *prefsGrid = new QGridLayout(prefs);
    prefsGrid->setContentsMargins(6, 4, 6, 4);
    prefsGrid->setVerticalSpacing(3);
    // The two messages across the group, the numbers and the boxes below them.
    auto *messages = new QFormLayout;
    messages->setVerticalSpacing(3);
    txtStoreMessage = Edit(prefs, "txtStoreMessage", 50);
    txtDeliveryMsg = Edit(prefs, "txtDeliveryMsg", 50);
    messages->addRow(QStringLiteral("Note for all invoices"), txtStoreMessage);
    messages->addRow(QStringLiteral("Deliv Driver Message"), txtDeliveryMsg);
    messages->addRow(QString(),
                     new QLabel(QStringLiteral("%1 = Driver Name %2 = Num Of Deliveries"), prefs));
    prefsGrid->addLayout(messages, 0, 0, 1, 2);
    auto *form = new QFormLayout;
    form->setVerticalSpacing(3);
    auto *force = new QHBoxLayout;
    spinForceChangePassword = Spin(prefs, "spinForceChangePassword", 0, 9999);
    force->addWidget(new QLabel(QStringLiteral("Force password change every"), prefs));
    force->addWidget(spinForceChangePassword);
    force->addWidget(new QLabel(QStringLiteral("day(s)"), prefs));
    force->addStretch(1);
    form->addRow(force);
    numRoundDownTo = Amount(prefs, "numRoundDownTo", 2);
    form->addRow(QStringLiteral("Round to:"), numRoundDownTo);
    chkEnableAltImage
        = Check(prefs, "chkEnableAltImage", QStringLiteral("Use Alternate Slip Header"));
    numMinAltImageValue = Amount(prefs, "numMinAltImageValue", 2);
    form->addRow(chkEnableAltImage);
    form->addRow(QStringLiteral("Min. Value for Alt Image"), numMinAltImageValue);
    prefsGrid->addLayout(form, 1, 0, Qt::AlignTop);

    auto *checks = new QVBoxLayout;
    checks->setSpacing(2);
    struct
    {
        QCheckBox *&Box;
        const char *Name;
        const char *Caption;
        TVelaGlobalItem Item;
    } boxes[] = {
        {chkCustNotes, "chkCustNotes", "Customer Notes", TVelaGlobalItem::CustNotes},
        {chkHideTotals, "chkHideTotals", "Hide Transaction Totals", TVelaGlobalItem::HideTots},
        {chkSaveCreditCardInfo, "chkSaveCreditCardInfo", "Save Credit Card Info",
         TVelaGlobalItem::SaveCcInfo},
        {chkAutoRestartTransaction, "chkAutoRestartTransaction", "Auto Restart Transaction",
         TVelaGlobalItem::AutoStartTrans},
        {chkEnableInvoicingPassword, "chkEnableInvoicingPassword",
         "Enable Seperate Invoicing Password", TVelaGlobalItem::GenInvPassword},
        {chkOverRing_CashierPwd, "chkOverRing_CashierPwd",
         "Prompt for Cashier password for Over-Rings", TVelaGlobalItem::GenOrCashierPwd},
        {chkOperatorOpenTill, "chkOperatorOpenTill", "Only primary operator can open the till",
         TVelaGlobalItem::OperatorOpenTill},
        {chkNoPrintCollectOnPay, "chkNoPrintCollectOnPay", "Cannot print collect order on pay",
         TVelaGlobalItem::NoPrntCollectOnPay},
        {chkInvoiceEditing, "chkInvoiceEditing", "Enable Editing of Invoices",
         TVelaGlobalItem::InvoiceEditing},
    };
    for (auto &b : boxes) {
        b.Box = Check(prefs, b.Name, QString::fromLatin1(b.Caption));
        checks->addWidget(b.Box);
        Bind(b.Box, b.Item, TConversion::Boolean);
    }
    chkHideTotals->hide();
    checks->addStretch(1);
    prefsGrid->addLayout(checks, 1, 1);
    prefsGrid->setRowStretch(2, 1);
    prefsGrid->setColumnStretch(0, 1);
    prefsGrid->setColumnStretch(1, 1);
    Bind(txtStoreMessage, TVelaGlobalItem::StoreMsg, TConversion::Text);
    Bind(txtDeliveryMsg, TVelaGlobalItem::DelivMsg, TConversion::Text);
    Bind(spinForceChangePassword, TVelaGlobalItem::GenForcePwdChange, TConversion::Integer);
    Bind(numRoundDownTo, TVelaGlobalItem::Rounding, TConversion::AbsFloatAsCurrency);

    auto *reports = Group(page, QStringLiteral("Report Preferences"));
    auto *reportsForm = Form(reports);
    cboFranchisePrintDevice = Combo(reports, "cboFranchisePrintDevice");
    reportsForm->addRow(QStringLiteral("Franchise Print Device"), cboFranchisePrintDevice);
    Bind(cboFranchisePrintDevice, TVelaGlobalItem::FranchLpt, TConversion::PrinterName);

    grpCustomerActivity
        = Named(Group(page, QStringLiteral("Customer Activity Periods")), "grpCustomerActivity");
    auto *activity = Form(grpCustomerActivity);
    auto days = [&](const char *name, const QString &label, const QString &lead) {
        auto *spin = Spin(grpCustomerActivity, name, 0, 9999);
        auto *line = new QHBoxLayout;
        line->addWidget(new QLabel(lead, grpCustomerActivity));
        line->addWidget(spin);
        line->addWidget(new QLabel(QStringLiteral("Days"), grpCustomerActivity));
        activity->addRow(label, line);
        return spin;
    };
    spinActive = days("spinActive", QStringLiteral("Active Period:"), QStringLiteral("0 to"));
    spinPeriod1
        = days("spinPeriod1", QStringLiteral("Lapsed Period 1:"), QStringLiteral("Active To"));
    spinPeriod2
        = days("spinPeriod2", QStringLiteral("Lapsed Period 2:"), QStringLiteral("Lapsed 1 to"));
    spinInactive = Spin(grpCustomerActivity, "spinInactive", 0, 9999);
    activity->addRow(QStringLiteral("Inactive Days Before Delete"), spinInactive);
    Bind(spinActive, TVelaGlobalItem::CustAct, TConversion::Integer);
    Bind(spinPeriod1, TVelaGlobalItem::CustP1, TConversion::Integer);
    Bind(spinPeriod2, TVelaGlobalItem::CustP2, TConversion::Integer);
    Bind(spinInactive, TVelaGlobalItem::CustInact, TConversion::Integer);
    grpCustomerActivity->hide();

    auto *print = Group(page, QStringLiteral("Global Print Options"));
    chkExtendKitchenSlip
        = Check(print, "chkExtendKitchenSlip", QStringLiteral("Print extended kitchen slip"));
    Column(print)->addWidget(chkExtendKitchenSlip);
    Bind(chkExtendKitchenSlip, TVelaGlobalItem::ExtendKtchnSlip, TConversion::Boolean);

    grid->addWidget(prefs, 0, 0, 4, 1);
    grid->addWidget(reports, 0, 1);
    grid->addWidget(print, 1, 1);
    grid->addWidget(grpCustomerActivity, 2, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);
    return page;
}

QWidget *TfrmSettings::BuildProgramInvoicingPage()
{
    auto *page = Named(new QWidget, "tsProgramInvoicing");
    auto *column = Column(page);
    auto group = [&](const QString &title,
                     std::initializer_list<
                         std::tuple<QCheckBox **, const char *, const char *, TVelaGlobalItem>>
                         boxes) {
        auto *g = Group(page, title);
        auto *inner = Column(g);
        for (const auto &[box, name, caption, item] : boxes) {
            *box = Check(g, name, QString::fromLatin1(caption));
            inner->addWidget(*box);
            Bind(*box, item, TConversion::Boolean);
        }
        column->addWidget(g);
        return g;
    };
    group(QStringLiteral("Tables"),
          {{&chkPromptForHeadCount, "chkPromptForHeadCount", "Prompt for Head Count",
            TVelaGlobalItem::HeadCountPrompt},
           {&chkWaiterClockoutCheck, "chkWaiterClockoutCheck",
            "Prevent a waiter clocking out if they have open tables",
            TVelaGlobalItem::WtrClockOutCheck}});
    grpAutoApplyDiscounts = group(QStringLiteral("AutoApply Discounts"),
                                  {{&chkPriceGrouping, "chkPriceGrouping", "Use Price Grouping",
                                    TVelaGlobalItem::PriceGrouping}});
    grpAutoApplyDiscounts->hide();
    group(QStringLiteral("Transaction Screen"),
          {{&chkClassicKeys, "chkClassicKeys", "Zentrix Classic Keyboard Mode",
            TVelaGlobalItem::ClassicKeyboard},
           {&chkPromptNewOperator, "chkPromptNewOperator", "Auto-Prompt To Add New Till Operators",
            TVelaGlobalItem::PromptNewOperator}});
    column->addStretch(1);
    return page;
}

QWidget *TfrmSettings::BuildProgramReportsPage()
{
    auto *page = Named(new QWidget, "tsProgramReports");
    auto *column = Column(page);
    auto *general = Group(page, QStringLiteral("General Report Settings"));
    auto *inner = Column(general);
    struct
    {
        QCheckBox *&Box;
        const char *Name;
        const char *Caption;
        TVelaGlobalItem Item;
    } boxes[] = {
        {chkUseTradingDay, "chkUseTradingDay", "Use Trading Day for Royalty Report",
         TVelaGlobalItem::UseTradingDay},
        {chkUseStocktakeTimes, "chkUseStocktakeTimes",
         "Use Stocktake Times in Stock Variance/GP Reports", TVelaGlobalItem::UseStocktakeTimes},
        {chkVatExclReports, "chkVatExclReports", "Show Vat Excl amounts in Sales Reports",
         TVelaGlobalItem::VatExclReports},
        {chkRoyaltyExclDelivChg, "chkRoyaltyExclDelivChg",
         "Exclude Delivery Charges from Royalty Report", TVelaGlobalItem::RoyaltyExclDelivChg},
        {chkFCInverseOfGP, "chkFCInverseOfGP", "Calculate GP as Inverse of FC",
         TVelaGlobalItem::FcInverseOfGp},
        {chkAutoManStockCalcs, "chkAutoManStockCalcs", "Automatically Calculate Manufactured Stock",
         TVelaGlobalItem::AutoManStockCalc},
    };
    for (auto &b : boxes) {
        b.Box = Check(general, b.Name, QString::fromLatin1(b.Caption));
        inner->addWidget(b.Box);
        Bind(b.Box, b.Item, TConversion::Boolean);
    }
    column->addWidget(general);

    auto *cost = Group(page, QStringLiteral("Stock cost calculation"));
    auto *costColumn = Column(cost);
    radFixedCost
        = Named(new QRadioButton(QStringLiteral("Use fixed stock cost"), cost), "radFixedCost");
    radFifoCost = Named(new QRadioButton(QStringLiteral("Use FIFO for stock costing"), cost),
                        "radFifoCost");
    costColumn->addWidget(radFixedCost);
    costColumn->addWidget(radFifoCost);
    column->addWidget(cost);
    column->addStretch(1);
    // The choice is the item at once; a stored value of neither button stays until one is
    // chosen.
    const std::pair<QRadioButton *, int> choices[] = {{radFixedCost, 0}, {radFifoCost, 1}};
    for (const auto &[button, value] : choices) {
        connect(button, &QRadioButton::clicked, this, [this, button, value] {
            if (m_loading || !button->isChecked())
                return;
            GlobalItem(TVelaGlobalItem::StockCostCalc).SetAsInteger(value);
            SettingChanged();
        });
    }
    return page;
}

QWidget *TfrmSettings::BuildProgramCashupPage()
{
    auto *page = Named(new QWidget, "tsProgramCashup");
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    using Row = std::tuple<QCheckBox **, const char *, const char *>;
    auto group = [&](const QString &title, std::initializer_list<Row> boxes) {
        auto *g = Group(page, title);
        auto *inner = Column(g);
        for (const auto &[box, name, caption] : boxes) {
            *box = Check(g, name, QString::fromLatin1(caption));
            inner->addWidget(*box);
        }
        inner->addStretch(1);
        return g;
    };
    grid->addWidget(
        group(QStringLiteral("Till Settings"),
              {{&chkSeperateTills, "chkSeperateTills", "Tills Cashed Up Seperately"},
               {&chkDisableEmployeeWages, "chkDisableEmployeeWages", "Disable Employee Wages"},
               {&chkDisablePettyCash, "chkDisablePettyCash", "Disable Petty Cash"}}),
        0, 0);
    grid->addWidget(group(QStringLiteral("General Cashup Settings"),
                          {{&chkModCashups, "chkModCashups", "Modify Old Cashups"},
                           {&chkDrvGetsDelChg, "chkDrvGetsDelChg", "Driver Gets Delivery Charge"},
                           {&chkExclExternalLocations, "chkExclExternalLocations",
                            "Exclude External Locations Sales from Cashup"},
                           {&chkBlindCashup, "chkBlindCashup", "Blind Cashup"}}),
                    0, 1);
    grid->addWidget(
        group(QStringLiteral("Till cannot be LOCKED if"),
              {{&chkInvoicesOutstanding, "chkInvoicesOutstanding", "Invoices are outstanding"},
               {&chkTillShiftsOpen, "chkTillShiftsOpen", "Any till shifts are open"},
               {&chkDriverCashedUp, "chkDriverCashedUp", "Drivers are not cashed up"}}),
        1, 0);
    grid->addWidget(group(QStringLiteral("Shop"),
                          {{&chkOneCashup, "chkOneCashup", "One Shop cashup per day"},
                           {&chkNoTillsIfShopUnposted, "chkNoTillsIfShopUnposted",
                            "Cannot open tills if previous days Shop cashup is unposted"}}),
                    1, 1);
    grid->setRowStretch(2, 1);

    Bind(chkSeperateTills, TVelaGlobalItem::SepTills, TConversion::Boolean);
    Bind(chkDisableEmployeeWages, TVelaGlobalItem::DisableEmployeeWages, TConversion::Boolean);
    Bind(chkDisablePettyCash, TVelaGlobalItem::DisablePettyCash, TConversion::Boolean);
    Bind(chkModCashups, TVelaGlobalItem::OldCashup, TConversion::Boolean);
    Bind(chkDrvGetsDelChg, TVelaGlobalItem::DrvDelChg, TConversion::Boolean);
    Bind(chkInvoicesOutstanding, TVelaGlobalItem::NoLockIfInvOutstanding, TConversion::Boolean);
    Bind(chkTillShiftsOpen, TVelaGlobalItem::NoLockIfTillsOpen, TConversion::Boolean);
    Bind(chkDriverCashedUp, TVelaGlobalItem::NoLockIfDriversUncashed, TConversion::Boolean);
    Bind(chkNoTillsIfShopUnposted, TVelaGlobalItem::NoTillsIfShopUnposted, TConversion::Boolean);

    // These three act on the state change itself, whatever made it (mouse, Space, code):
    // the access check cannot be passed by the keyboard, and the written value is always
    // the box's new state. They are bound without the plain change handler.
    m_globalBindings.push_back(TGlobalBinding {
        chkExclExternalLocations, TVelaGlobalItem::ExclExtLocSales, TConversion::Boolean, {}});
    connect(chkExclExternalLocations, &QCheckBox::toggled, this,
            [this](bool checked) { Guarded(this, [&] { ExcludeExternalToggled(checked); }); });
    m_globalBindings.push_back(TGlobalBinding {
        chkOneCashup, TVelaGlobalItem::OneShopCashupPerDay, TConversion::Boolean, {}});
    connect(chkOneCashup, &QCheckBox::toggled, this,
            [this](bool checked) { Guarded(this, [&] { OneCashupToggled(checked); }); });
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
    auto *page = Named(new QWidget, "tsProgramImaging");
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);

    auto *general = Group(page, QStringLiteral("General"));
    auto *form = Form(general);
    cboImagingMonitor = Combo(
        general, "cboImagingMonitor",
        {QStringLiteral("Primary"), QStringLiteral("Secondary"), QStringLiteral("Tertiary")});
    chkDisplayItemDetails
        = Check(general, "chkDisplayItemDetails", QStringLiteral("Display Item Details"));
    colTextColour = Named(new TColorBox(general), "colTextColour");
    colBackgrndColour = Named(new TColorBox(general), "colBackgrndColour");
    numRotateImageDelay = Amount(general, "numRotateImageDelay", 0);
    chkImgDisplayPrice
        = Check(general, "chkImgDisplayPrice", QStringLiteral("Display price while scrolling"));
    form->addRow(QStringLiteral("Display monitor"), cboImagingMonitor);
    form->addRow(chkDisplayItemDetails);
    form->addRow(QStringLiteral("Text colour"), colTextColour);
    form->addRow(QStringLiteral("Background Colour"), colBackgrndColour);
    form->addRow(QStringLiteral("Rotate image delay (s)"), numRotateImageDelay);
    form->addRow(chkImgDisplayPrice);
    Bind(cboImagingMonitor, TVelaGlobalItem::ImgMonitor, TConversion::Index);
    Bind(chkDisplayItemDetails, TVelaGlobalItem::ImgDispDetails, TConversion::Boolean);
    Bind(colTextColour, TVelaGlobalItem::ImgTxtColour, TConversion::Colour);
    Bind(colBackgrndColour, TVelaGlobalItem::ImgBckColour, TConversion::Colour);
    Bind(numRotateImageDelay, TVelaGlobalItem::ImgRotateDelay, TConversion::IntegerAsCurrency);
    Bind(chkImgDisplayPrice, TVelaGlobalItem::ImgDispPrice, TConversion::Boolean);

    auto *invoice = Group(page, QStringLiteral("Invoice display"));
    auto *invoiceForm = Form(invoice);
    txtImgInvItemMsg = Edit(invoice, "txtImgInvItemMsg");
    txtImagingMessage = Edit(invoice, "txtImagingMessage");
    numBrowseImageDelay = Amount(invoice, "numBrowseImageDelay", 0);
    chkTransparentText = Check(invoice, "chkTransparentText", QStringLiteral("Transparent Text"));
    invoiceForm->addRow(QStringLiteral("Invoice Item Message"), txtImgInvItemMsg);
    invoiceForm->addRow(QStringLiteral("Invoice Total Message"), txtImagingMessage);
    invoiceForm->addRow(QStringLiteral("Browse image delay (s)"), numBrowseImageDelay);
    invoiceForm->addRow(chkTransparentText);
    chkTransparentText->hide();
    Bind(txtImgInvItemMsg, TVelaGlobalItem::ImgInvitemMsg, TConversion::Text);
    Bind(txtImagingMessage, TVelaGlobalItem::ImgMessage, TConversion::Text);
    Bind(numBrowseImageDelay, TVelaGlobalItem::ImgBrowseDelay, TConversion::IntegerAsCurrency);
    Bind(chkTransparentText, TVelaGlobalItem::ImgXparentTxt, TConversion::Boolean);

    auto *example = Named(Group(page, QStringLiteral("Example")), "grpExample");
    auto *exampleGrid = new QGridLayout(example);
    exampleGrid->setContentsMargins(6, 4, 6, 4);
    imgExample = Named(new QLabel(example), "imgExample");
    imgExample->setFixedSize(160, 110);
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
    connect(btnSelectImage, &QPushButton::clicked, this,
            [this] { Guarded(this, [&] { SelectExampleImage(); }); });
    for (TColorBox *box : {colTextColour, colBackgrndColour})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { ApplyExampleColours(); });
    connect(chkTransparentText, &QCheckBox::toggled, this, [this] { ApplyExampleColours(); });

    grid->addWidget(general, 0, 0);
    grid->addWidget(invoice, 1, 0);
    grid->addWidget(example, 0, 1, 2, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    return page;
}

QWidget *TfrmSettings::BuildProgramStockPage()
{
    auto *page = Named(new QWidget, "tsProgramStock");
    auto *column = Column(page);
    auto *autofill = Group(page, QStringLiteral("AutoFill"));
    auto *inner = Column(autofill);
    chkAutoFillManufStock = Check(autofill, "chkAutoFillManufStock",
                                  QStringLiteral("Auto fill manufactured stock grid"));
    chkAutoFillStockPch
        = Check(autofill, "chkAutoFillStockPch", QStringLiteral("Auto fill stock purchases grid"));
    inner->addWidget(chkAutoFillManufStock);
    inner->addWidget(chkAutoFillStockPch);
    grpGRVOptions = Named(Group(page, QStringLiteral("GRV Options")), "grpGRVOptions");
    chkGRVForcePriceUpdate = Check(grpGRVOptions, "chkGRVForcePriceUpdate",
                                   QStringLiteral("Force Stock Price Update"));
    Column(grpGRVOptions)->addWidget(chkGRVForcePriceUpdate);
    Bind(chkAutoFillManufStock, TVelaGlobalItem::AutofillManufStock, TConversion::Boolean);
    Bind(chkAutoFillStockPch, TVelaGlobalItem::AutofillStockPch, TConversion::Boolean);
    Bind(chkGRVForcePriceUpdate, TVelaGlobalItem::GrvForcePriceUpdate, TConversion::Boolean);
    column->addWidget(autofill);
    column->addWidget(grpGRVOptions);
    column->addStretch(1);
    return page;
}

QWidget *TfrmSettings::BuildProgramSearchPage()
{
    auto *page = Named(new QWidget, "tsProgramSearch");
    auto *column = Column(page);
    auto *group = Group(page, QStringLiteral("Customer Search"));
    auto *inner = Column(group);
    inner->addWidget(new QLabel(QStringLiteral("Include in customer search:"), group));
    const std::tuple<QCheckBox **, const char *, const char *, TVelaGlobalItem> boxes[] = {
        {&chkSrchEmail, "chkSrchEmail", "Email", TVelaGlobalItem::CustSrchEmail},
        {&chkSrchCell, "chkSrchCell", "Cellphone", TVelaGlobalItem::CustSrchCell},
        {&chkSrchFirstname, "chkSrchFirstname", "First name", TVelaGlobalItem::CustSrchFirstName},
        {&chkSrchLastname, "chkSrchLastname", "Last name", TVelaGlobalItem::CustSrchLastName},
        {&chkSrchCRM, "chkSrchCRM", "CRM", TVelaGlobalItem::CustSrchCrm},
    };
    for (const auto &[box, name, caption, item] : boxes) {
        *box = Check(group, name, QString::fromLatin1(caption));
        inner->addWidget(*box);
        Bind(*box, item, TConversion::Boolean);
    }
    column->addWidget(group);
    column->addStretch(1);
    return page;
}

QWidget *TfrmSettings::BuildProgramBackupPage()
{
    auto *page = Named(new QWidget, "tsProgramBackup");
    auto *column = Column(page);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Auto"), page), 0, 3);
    auto line = [&](int row, QLineEdit *&path, const char *pathName, QPushButton *&button,
                    const char *buttonName, QCheckBox *&box, const char *boxName) {
        grid->addWidget(new QLabel(QStringLiteral("Backup path %1:").arg(row), page), row, 0);
        path = Edit(page, pathName);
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
    line(1, txtBackupPath1, "txtBackupPath1", btnBackupPath1, "btnBackupPath1", chkAutoBackPath1,
         "chkAutoBackPath1");
    line(2, txtBackupPath2, "txtBackupPath2", btnBackupPath2, "btnBackupPath2", chkAutoBackPath2,
         "chkAutoBackPath2");
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    column->addStretch(1);
    Bind(txtBackupPath1, TVelaGlobalItem::BackupPath1, TConversion::Text);
    Bind(txtBackupPath2, TVelaGlobalItem::BackupPath2, TConversion::Text);
    Bind(chkAutoBackPath1, TVelaGlobalItem::AutoBackupPath1, TConversion::Boolean);
    Bind(chkAutoBackPath2, TVelaGlobalItem::AutoBackupPath2, TConversion::Boolean);
    connect(btnBackupPath1, &QPushButton::clicked, this,
            [this] { Guarded(this, [&] { BrowseBackupPath(1); }); });
    connect(btnBackupPath2, &QPushButton::clicked, this,
            [this] { Guarded(this, [&] { BrowseBackupPath(2); }); });
    return page;
}

QWidget *TfrmSettings::BuildProgramPoleDisplayPage()
{
    auto *page = Named(new QWidget, "tsProgramPoleDisplay");
    auto *column = Column(page);
    auto *form = new QFormLayout;
    txtPoleLine1 = Edit(page, "txtPoleLine1", 50);
    form->addRow(QStringLiteral("Line 1:"), txtPoleLine1);
    Bind(txtPoleLine1, TVelaGlobalItem::PoleLine1, TConversion::Text);
    column->addLayout(form);
    column->addStretch(1);
    return page;
}

QWidget *TfrmSettings::BuildProgramPicklistsPage()
{
    auto *page = Named(new QWidget, "tsProgramPicklists");
    auto *column = Column(page);
    chkEnablePicklist = Check(page, "chkEnablePicklist", QStringLiteral("Enable Picklists"));
    Bind(chkEnablePicklist, TVelaGlobalItem::EnPicklist, TConversion::Boolean);
    column->addWidget(chkEnablePicklist);
    auto *columns = Group(page, QStringLiteral("Columns To Use"));
    auto *inner = Column(columns);
    inner->addWidget(new QLabel(QStringLiteral("Only applies to keyboard interface"), columns));
    chkPLCode = Check(columns, "chkPLCode", QStringLiteral("Code"));
    chkPLSize = Check(columns, "chkPLSize", QStringLiteral("Size"));
    chkPLPrice = Check(columns, "chkPLPrice", QStringLiteral("Price"));
    for (QCheckBox *box : {chkPLCode, chkPLSize, chkPLPrice}) {
        inner->addWidget(box);
        ConnectChange(box);
    }
    columns->setMaximumWidth(300);
    column->addWidget(columns);
    column->addStretch(1);
    return page;
}

QWidget *TfrmSettings::BuildProgramUpdatesPage()
{
    auto *page = Named(new QWidget, "tsProgramUpdates");
    auto *column = Column(page);
    auto *form = new QFormLayout;
    spnUpdateCheck = Spin(page, "spnUpdateCheck", 0, 365);
    form->addRow(QStringLiteral("Update Check Frequency:"), spnUpdateCheck);
    Bind(spnUpdateCheck, TVelaGlobalItem::CheckForUpdates, TConversion::Integer);
    column->addLayout(form);
    column->addStretch(1);
    return page;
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
    connect(memIPAddresses, &QPlainTextEdit::textChanged, this, &TfrmSettings::OnAnyChange);
    return page;
}

// ---- filling and saving ----

TSysDataItem &TfrmSettings::GlobalItem(TVelaGlobalItem item)
{
    TSysDataItem *found = m_settings.Global().Setting(item);
    if (!found)
        throw EZXException(QStringLiteral("The global settings are not loaded"));
    return *found;
}

void TfrmSettings::FillGlobalControls()
{
    const int franchise = cboFranchisePrintDevice->currentIndex();
    cboFranchisePrintDevice->clear();
    cboFranchisePrintDevice->addItems(platform::Printer::Instance().Printers());
    cboFranchisePrintDevice->setCurrentIndex(franchise);
    for (TGlobalBinding &b : m_globalBindings) {
        FillControl(b.Control, b.Conversion, GlobalItem(b.Item), false);
        b.Shown = ControlValue(b.Control, b.Conversion);
    }
    ApplyExampleColours();

    const int cost = GlobalItem(TVelaGlobalItem::StockCostCalc).AsInteger();
    // Neither button for a value that is neither: turning off exclusivity lets both be off.
    for (QRadioButton *button : {radFixedCost, radFifoCost}) {
        button->setAutoExclusive(false);
        button->setChecked((button == radFixedCost && cost == 0)
                           || (button == radFifoCost && cost == 1));
        button->setAutoExclusive(true);
    }
    chkBlindCashup->setChecked(GlobalItem(TVelaGlobalItem::BlindCashup).AsBoolean());
    UpdateShopCashupOptions();

    const int mask = GlobalItem(TVelaGlobalItem::PicklistColumns).AsInteger();
    chkPLCode->setChecked(mask & kPickCode);
    chkPLSize->setChecked(mask & kPickSize);
    chkPLPrice->setChecked(mask & kPickPrice);

    memIPAddresses->setPlainText(m_settings.Global().IPAddresses().join(QLatin1Char('\n')));
    MarkGlobalShown();
}

void TfrmSettings::MarkGlobalShown()
{
    for (TGlobalBinding &b : m_globalBindings)
        b.Shown = ControlValue(b.Control, b.Conversion);
    m_shownPicklist = (chkPLCode->isChecked() ? kPickCode : 0)
        | (chkPLSize->isChecked() ? kPickSize : 0) | (chkPLPrice->isChecked() ? kPickPrice : 0);
    m_shownIPAddresses = memIPAddresses->toPlainText();
    m_percentagesEdited = false;
    m_atOnceShown.clear();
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
        if (item.Value() == shown.Value)
            continue;
        item.SetValue(shown.Value);
        item.SetModified(shown.Modified);
    }
}

void TfrmSettings::SaveGlobalControls()
{
    // As on the till's pages, an item whose control was not changed keeps its text.
    for (const TGlobalBinding &b : m_globalBindings) {
        const QVariant now = ControlValue(b.Control, b.Conversion);
        if (now != b.Shown)
            StoreControl(b.Control, b.Conversion, now, GlobalItem(b.Item));
    }
    if (m_percentagesEdited) {
        GlobalItem(TVelaGlobalItem::HoAdvert).SetValue(numAdvertising->text());
        GlobalItem(TVelaGlobalItem::HoRoyalty).SetValue(numRoyalty->text());
    }
    const int boxes = (chkPLCode->isChecked() ? kPickCode : 0)
        | (chkPLSize->isChecked() ? kPickSize : 0) | (chkPLPrice->isChecked() ? kPickPrice : 0);
    if (boxes != m_shownPicklist)
        GlobalItem(TVelaGlobalItem::PicklistColumns).SetAsInteger(kPickAlways | boxes);
}

void TfrmSettings::StoreIPAddresses()
{
    if (memIPAddresses->toPlainText() == m_shownIPAddresses)
        return;
    QStringList addresses;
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
    const bool loading = m_loading;
    m_loading = true;
    m_reportGroups.clear();
    cboReportGroup->clear();
    m_reportGroups = LoadReportGroupList(m_connection);
    for (const TReportGroups &group : m_reportGroups)
        cboReportGroup->addItem(group.Description);
    if (!m_reportGroups.empty()) {
        cboReportGroup->setCurrentIndex(0);
        ShowReportGroup(0);
    }
    m_loading = loading;
}

void TfrmSettings::ShowReportGroup(int index)
{
    if (index < 0 || index >= int(m_reportGroups.size()))
        return;
    const bool loading = m_loading;
    m_loading = true;
    const TReportGroups &group = m_reportGroups[size_t(index)];
    cboReportGroup->setCurrentIndex(index);
    numAdvertising->SetValue(platform::Currency::FromDouble(group.Advertising));
    numRoyalty->SetValue(platform::Currency::FromDouble(group.Royalty));
    m_loading = loading;
}

void TfrmSettings::StoreReportGroup(int index)
{
    if (m_loading || index < 0 || index != cboReportGroup->currentIndex()
        || index >= int(m_reportGroups.size()))
        return;
    TReportGroups &group = m_reportGroups[size_t(index)];
    group.Advertising = numAdvertising->Value().ToDouble();
    group.Royalty = numRoyalty->Value().ToDouble();
    if (group.Description.toUpper() == QLatin1String("DEFAULT")) {
        GlobalItem(TVelaGlobalItem::HoRoyalty).SetAsFloat(group.Royalty);
        GlobalItem(TVelaGlobalItem::HoAdvert).SetAsFloat(group.Advertising);
    }
}

void TfrmSettings::SaveReportGroups()
{
    SaveReportGroupPercentages(m_connection, m_reportGroups);
}

void TfrmSettings::ApplyVisibilitySettings()
{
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
    if (m_loading || m_restoringBox)
        return;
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
    UpdateShopCashupOptions();
    if (m_loading)
        return;
    SettingChanged();
    if (!checked)
        return;
    if (MsgDlg(QStringLiteral("Do you want to re-link all till shifts to each days cashup?\r(This "
                              "can take a few minutes)"),
               mtConfirmation, {mbYes, mbNo})
        != mrYes)
        return;
    const QTime dayStart = GlobalItem(TVelaGlobalItem::DayStart).AsTime();
    ShowFailures(LinkAllTillsToDailyShopCashups(QDateTime(QDate(1899, 12, 30), dayStart)).Messages);
}

void TfrmSettings::ApplyExampleColours()
{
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
    if (image.isNull()) {
        InfoDlg(QStringLiteral("Could not load image. Reason: ") + reader.errorString());
        return;
    }
    imgExample->setPixmap(QPixmap::fromImage(image));
}

void TfrmSettings::BrowseBackupPath(int which)
{
    QLineEdit *path = which == 1 ? txtBackupPath1 : txtBackupPath2;
    QLineEdit *other = which == 1 ? txtBackupPath2 : txtBackupPath1;
    platform::DialogRequest request;
    request.Kind = QStringLiteral("SelectFolder");
    request.Caption = QStringLiteral("Select a folder");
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
    if (!path->text().isEmpty() && path->text() == other->text()) {
        InfoDlg(QStringLiteral("This path has already been specified"));
        path->clear();
    }
}

void TfrmSettings::ClearBackupPath(int which)
{
    QLineEdit *path = which == 1 ? txtBackupPath1 : txtBackupPath2;
    if (path->text().isEmpty())
        return;
    if (MsgDlg(QStringLiteral("This will remove the backup path. Are you sure?"), mtConfirmation,
               {mbYes, mbNo})
        == mrYes)
        path->clear();
}
