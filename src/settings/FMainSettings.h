#pragma once

// "Application Settings": the suite's settings window. It edits the shared suite settings
// (TVelaSettings) of any till: the "Selected Till" bar chooses the till shown (the displayed
// till), "Copy Till Settings" copies another till's items into it. The controls are filled
// from, and written back to, the settings objects; nothing is written to the database
// before "&Apply" (or Yes to "Save Changes?"), and one Apply is one transaction.
//
//     TfrmSettings settings(*VelaSettings, &dmVela->con);  // once, at start-up
//     settings.Execute();                                 // modal; as often as asked
//
// Execute reloads everything from the database, shows the window through the dialog seam
// (kind "Settings") and, when it has closed, puts the local settings back on the running
// till, so the program goes on with its own till's values (those saved included).
//
// The printer pages are widgets of their own (TfraTillPrinters in "pgPrinterSetupLocal",
// TfraAllPrinters in "pgPrinterSetupAll"): the window's printer refreshes show them again,
// and their edits reach SettingChanged.
//
// "&All Computers" (FSettingsShopPages.cpp) edits the shop's items ("GLOBAL"), the report
// groups' head-office percentages and the IP address list; Apply writes them in the same
// transaction as the rest. "Blind Cashup" and the stock cost buttons write their item at
// once (in memory; stored by Apply); "Exclude External Locations Sales from Cashup" asks
// for the "CA150" right on every change of state, mouse or keyboard, and a refusal puts
// the box back; ticking "One Shop cashup per day" offers the cash-up relinking.
//
// Errors: loading and saving failures are thrown with ExceptionReporter's Message and
// RaisedIn set; the button handlers report them (one message) and the window stays open
// with the edits. Main thread only; the settings and the connection are not owned and must
// outlive the window.

#include "SettingsRows.h"
#include "clsDepartments.h"
#include "clsReportGroups.h"

#include "suite/clsVelaSettings.h"

#include <QDialog>
#include <QVariant>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTimeEdit;
class TColorBox;
class TfraAllPrinters;
class TfraTillPrinters;
class TfrmTillIDSelect;
class TmoxCurrency;

class TfrmSettings : public QDialog
{
    Q_OBJECT

public:
    // How a control shows its item and how it is written back (SettingsRows.h).
    using TConversion = settingsui::TConversion;
    struct TBinding
    {
        QWidget *Control;
        TVelaLocalItem Item;
        TConversion Conversion;
        QVariant Shown; // the control's value right after it was filled
    };
    // The same for a shop-wide item.
    struct TGlobalBinding
    {
        QWidget *Control;
        TVelaGlobalItem Item;
        TConversion Conversion;
        QVariant Shown;
    };
    // One report group with the head office's percentages, as the "Report Group" list
    // holds it.
    using TReportGroups = TReportGroup;

    TfrmSettings(TVelaSettings &settings, platform::SqlConnection *connection,
                 QWidget *parent = nullptr);
    ~TfrmSettings() override;

    // Shows the window modally (see above); returns the modal result. A failure while
    // loading is reported and the window is not shown (mrAbort).
    int Execute();

    void DisplayGlobalSettings(bool reload);
    // Makes tillID the displayed till and fills the "&Specific Computer" pages; with reload
    // the local settings are first loaded for it. Throws with the reporter's texts set.
    void DisplayLocalSettings(bool reload, int tillID);
    // Writes the pages back and saves them in one transaction. False (nothing saved) when
    // the "FORM LOOK" guard refuses; throws (all rolled back, the edits kept) on failure.
    bool SaveChanges();
    // With reload, the shop's printers (or the displayed till's links) are loaded again.
    void RefreshAllPrinters(bool reload);
    void RefreshLocalPrinters(bool reload);
    void SetLogo(const QString &path);
    void ReloadAll(bool reload);
    // True when something was changed in the window since it was filled or saved. Items the
    // settings objects add with their defaults do not count: they are written by the next
    // Apply, but opening and closing an untouched window asks nothing.
    bool HasUnsavedChanges() const;
    // The "Save Changes?" question; false when the window must stay open.
    bool CanClose();

    int DisplayedTill() const { return m_displayedTill; }
    bool Loading() const { return m_loading; }
    const std::vector<TBinding> &Bindings() const { return m_bindings; }
    const std::vector<TGlobalBinding> &GlobalBindings() const { return m_globalBindings; }
    const std::vector<TReportGroups> &ReportGroups() const { return m_reportGroups; }

    // The shop-wide pages (FSettingsShopPages.cpp).
    void LoadReportGroups();
    void ShowReportGroup(int index);
    void StoreReportGroup(int index);
    void ApplyVisibilitySettings();
    void UpdateShopCashupOptions();
    void StoreIPAddresses();
    // "Program Settings" > "Backup": the folder browser for path 1 or 2, and the question
    // that clears a path.
    void BrowseBackupPath(int which);
    void ClearBackupPath(int which);
    void SelectExampleImage();

    // The support telephone number named in the form-look message.
    static const QString SupportTelephone;

    // --- controls (object names as the fields) ---
    QLabel *lblTitle = nullptr;
    QTabWidget *pgMain = nullptr;
    QWidget *tsSpecific = nullptr, *tsAll = nullptr, *tsPrinters = nullptr;
    QTabWidget *pgSpecific = nullptr, *pgAll = nullptr, *pgProgram = nullptr,
               *pgPrinterPages = nullptr;
    QWidget *pgPrinterSetupLocal = nullptr, *pgPrinterSetupAll = nullptr;
    TfraTillPrinters *fraTillPrinters = nullptr; // in pgPrinterSetupLocal
    TfraAllPrinters *fraAllPrinters = nullptr; // in pgPrinterSetupAll
    QLabel *lblTillID = nullptr, *lblComputerName = nullptr;
    QPushButton *btnThisTill = nullptr, *btnSelectTillID = nullptr, *btnCopyTill = nullptr;
    QPushButton *btnRevert = nullptr, *btnApply = nullptr, *btnClose = nullptr;
    QStatusBar *statusBar = nullptr;

    TmoxCurrency *currNewCustomers = nullptr, *currOtherCustomers = nullptr,
                 *numTillFloat = nullptr;
    QComboBox *cboFormLook = nullptr, *cboOpeningForm = nullptr, *cboDefaultTransaction = nullptr;
    QSpinBox *spinCloseDelay = nullptr;
    QDoubleSpinBox *spinGridSize = nullptr;
    QCheckBox *chkPersistUser = nullptr, *chkConvertToCounter = nullptr,
              *chkPromptForCounter = nullptr, *chkDupCustWarning = nullptr,
              *chkPromptTransType = nullptr, *chkUseTableNums = nullptr;
    QGroupBox *grpDepartments = nullptr;
    QListWidget *chklstDepartment = nullptr;
    QCheckBox *chkResetDep = nullptr;

    QComboBox *cboPrntReportDevice = nullptr, *cboPrntLabelDevice = nullptr;
    QLineEdit *txtLabelMargin = nullptr;
    QCheckBox *chkLabelsSideBySide = nullptr, *chkPrintNewItemsOnly = nullptr,
              *chkGroupItemsOnInvoice = nullptr, *chkPromptPrintOnPay = nullptr,
              *chkPrintAssignedPay = nullptr, *chkPrintOnAssignDvr = nullptr,
              *chkAllowReprint = nullptr, *chkWaiterDetails = nullptr,
              *chkPrintGratuityLine = nullptr, *chkPrintSurvey = nullptr;
    QComboBox *cboFormType = nullptr;
    QSpinBox *spinCopies = nullptr;

    QSpinBox *spinCatRows = nullptr, *spinCatCols = nullptr, *spinMenuRows = nullptr,
             *spinMenuCols = nullptr;
    QCheckBox *chkDisplayButtonImages = nullptr;
    QComboBox *cboBtnFontSize = nullptr;
    QCheckBox *chkKeepListOpen = nullptr, *chkOverlapButtons = nullptr, *chkTchTracker = nullptr;
    QLineEdit *txtLogoPath = nullptr;
    QPushButton *btnBrowseLogoPath = nullptr;
    QLabel *imgLogo = nullptr;
    QCheckBox *chkLogoStretch = nullptr, *chkDisplayLogo = nullptr;

    QComboBox *cboTillDevice = nullptr;
    QLineEdit *txtImagingIP = nullptr;
    TColorBox *colGalleyTextColour = nullptr, *colGalleyBackColour = nullptr;
    QCheckBox *chkLogTimes = nullptr, *chkUseFingerPrintBO = nullptr, *chkAutoShowBarCode = nullptr,
              *chkUseFingerPrint = nullptr;
    QLineEdit *txtPhoneExtension = nullptr;
    QSpinBox *spinRingingTimeout = nullptr;
    QComboBox *cboPoleDisplay = nullptr, *cboPoleMake = nullptr, *cboInvMonitor = nullptr;

    QCheckBox *chkSlipReports = nullptr;

    // "&All Computers"
    QTabWidget *pgStore = nullptr;
    QLineEdit *txtBusName = nullptr, *txtBusBranch = nullptr, *txtPhoneNumber = nullptr,
              *txtVatRegNumber = nullptr, *txtDefaultDialingCode = nullptr;
    TmoxCurrency *numVatRate = nullptr, *numMinDeliveryAmount = nullptr,
                 *numDefaultDeliveryChrg = nullptr, *numSquareFeet = nullptr;
    QTimeEdit *dtpDayBeginsAt = nullptr, *dtpFoodPreperationPeriod = nullptr,
              *dtpDeliveryTime = nullptr, *dtpMaxDelivTime = nullptr, *dtpOvenCookTime = nullptr;
    QCheckBox *chkDisablePay1 = nullptr, *chkVatExOnInvoice = nullptr;
    QLineEdit *txtAddress1 = nullptr, *txtAddress2 = nullptr, *txtCity = nullptr,
              *txtAreaCode = nullptr, *txtContact = nullptr;

    QComboBox *cboReportGroup = nullptr;
    TmoxCurrency *numAdvertising = nullptr, *numRoyalty = nullptr;

    QLineEdit *txtStoreMessage = nullptr, *txtDeliveryMsg = nullptr;
    QCheckBox *chkCustNotes = nullptr, *chkHideTotals = nullptr, *chkSaveCreditCardInfo = nullptr,
              *chkAutoRestartTransaction = nullptr, *chkEnableInvoicingPassword = nullptr,
              *chkOverRing_CashierPwd = nullptr, *chkOperatorOpenTill = nullptr,
              *chkNoPrintCollectOnPay = nullptr, *chkInvoiceEditing = nullptr,
              *chkEnableAltImage = nullptr, *chkExtendKitchenSlip = nullptr;
    QSpinBox *spinForceChangePassword = nullptr;
    TmoxCurrency *numRoundDownTo = nullptr, *numMinAltImageValue = nullptr;
    QComboBox *cboFranchisePrintDevice = nullptr;
    QGroupBox *grpCustomerActivity = nullptr;
    QSpinBox *spinActive = nullptr, *spinPeriod1 = nullptr, *spinPeriod2 = nullptr,
             *spinInactive = nullptr;

    QCheckBox *chkPromptForHeadCount = nullptr, *chkWaiterClockoutCheck = nullptr,
              *chkPriceGrouping = nullptr, *chkClassicKeys = nullptr,
              *chkPromptNewOperator = nullptr;
    QGroupBox *grpAutoApplyDiscounts = nullptr;

    QCheckBox *chkUseTradingDay = nullptr, *chkUseStocktakeTimes = nullptr,
              *chkVatExclReports = nullptr, *chkRoyaltyExclDelivChg = nullptr,
              *chkFCInverseOfGP = nullptr, *chkAutoManStockCalcs = nullptr;
    QRadioButton *radFixedCost = nullptr, *radFifoCost = nullptr;

    QCheckBox *chkSeperateTills = nullptr, *chkDisableEmployeeWages = nullptr,
              *chkDisablePettyCash = nullptr, *chkModCashups = nullptr, *chkDrvGetsDelChg = nullptr,
              *chkExclExternalLocations = nullptr, *chkBlindCashup = nullptr,
              *chkInvoicesOutstanding = nullptr, *chkTillShiftsOpen = nullptr,
              *chkDriverCashedUp = nullptr, *chkOneCashup = nullptr,
              *chkNoTillsIfShopUnposted = nullptr;

    QComboBox *cboImagingMonitor = nullptr;
    QCheckBox *chkDisplayItemDetails = nullptr, *chkImgDisplayPrice = nullptr,
              *chkTransparentText = nullptr;
    TColorBox *colTextColour = nullptr, *colBackgrndColour = nullptr;
    TmoxCurrency *numRotateImageDelay = nullptr, *numBrowseImageDelay = nullptr;
    QLineEdit *txtImgInvItemMsg = nullptr, *txtImagingMessage = nullptr;
    QLabel *imgExample = nullptr, *lblItemDesc = nullptr, *lblItemPrice = nullptr;
    QPushButton *btnSelectImage = nullptr;

    QCheckBox *chkAutoFillManufStock = nullptr, *chkAutoFillStockPch = nullptr,
              *chkGRVForcePriceUpdate = nullptr;
    QGroupBox *grpGRVOptions = nullptr;

    QCheckBox *chkSrchEmail = nullptr, *chkSrchCell = nullptr, *chkSrchFirstname = nullptr,
              *chkSrchLastname = nullptr, *chkSrchCRM = nullptr;

    QLineEdit *txtBackupPath1 = nullptr, *txtBackupPath2 = nullptr;
    QPushButton *btnBackupPath1 = nullptr, *btnBackupPath2 = nullptr;
    QCheckBox *chkAutoBackPath1 = nullptr, *chkAutoBackPath2 = nullptr;

    QLineEdit *txtPoleLine1 = nullptr;
    QCheckBox *chkEnablePicklist = nullptr, *chkPLCode = nullptr, *chkPLSize = nullptr,
              *chkPLPrice = nullptr;
    QSpinBox *spnUpdateCheck = nullptr;
    QPlainTextEdit *memIPAddresses = nullptr;

    QCheckBox *chkCCNomad = nullptr, *chkNOMADAuthPrompt = nullptr, *chkNOMADUseRemote = nullptr,
              *chkNomadIsGateway = nullptr;
    QLineEdit *txtNomadRemoteAddress = nullptr, *txtNomadDLLPath = nullptr;

public slots:
    // Unless loading: the tills list read again, "&Apply" and "&Revert" enabled.
    void SettingChanged();
    void OnAnyChange();

    void btnThisTillClick();
    // The till list; true when another till was chosen and is now displayed.
    bool SelectTill();
    void btnSelectTillIDClick();
    void btnCopyTillClick();
    void btnApplyClick();
    void btnRevertClick();
    void btnCloseClick();
    void btnBrowseLogoPathClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildWindow();
    QWidget *BuildInvoicingPage();
    QWidget *BuildPrinterSettingsPage();
    QWidget *BuildTouchScreenPage();
    QWidget *BuildDevicesPage();
    QWidget *BuildReportsPage();
    QWidget *BuildCreditCardPage();
    QWidget *BuildAllComputersPage();
    QWidget *BuildStorePage();
    QWidget *BuildHeadOfficePage();
    QWidget *BuildProgramGeneralPage();
    QWidget *BuildProgramInvoicingPage();
    QWidget *BuildProgramReportsPage();
    QWidget *BuildProgramCashupPage();
    QWidget *BuildProgramImagingPage();
    QWidget *BuildProgramStockPage();
    QWidget *BuildProgramSearchPage();
    QWidget *BuildProgramBackupPage();
    QWidget *BuildProgramPoleDisplayPage();
    QWidget *BuildProgramPicklistsPage();
    QWidget *BuildProgramUpdatesPage();
    QWidget *BuildNetworkPage();
    // The page made from its rows, each bound row through Bind (SettingsRows.h).
    QWidget *RowPage(const char *name, std::initializer_list<settingsui::TRow> rows);
    // Keeps the control's binding to a till's or the shop's item and follows its changes.
    void Bind(QWidget *control, const settingsui::TItem &item, TConversion conversion);
    void LoadBinding(TBinding &binding);
    void SaveBinding(const TBinding &binding);
    // The shop-wide pages from, and into, the global settings.
    void FillGlobalControls();
    void SaveGlobalControls();
    void MarkGlobalShown();
    // Puts the items written at once back to their values as last filled or saved.
    void RestoreAtOnceItems();
    void SaveReportGroups();
    TSysDataItem &GlobalItem(TVelaGlobalItem item);
    void ApplyExampleColours();
    void ExcludeExternalToggled(bool checked);
    void OneCashupToggled(bool checked);
    void FillPrinterLists();
    void LoadTillList();
    void ShowDisplayedTill();
    void DisplayDepartments();
    void SaveDepartments();
    void FingerprintToggled(QCheckBox *box, bool checked, const QString &program);
    void EnableApply(bool value);
    void ReturnToRunningTill();

    settingsui::TBind m_bind; // Bind, for the rows
    std::vector<TGlobalBinding> m_globalBindings;
    std::vector<TReportGroups> m_reportGroups;
    bool m_percentagesEdited = false; // a percentage box was typed in since the fill
    QString m_shownIPAddresses;
    int m_shownPicklist = 0; // the picklist boxes' mask as filled
    bool m_restoringBox = false; // a refused check box is being put back
    // The items the shop pages write at once ("Blind Cashup", the stock-cost choice, the
    // head-office percentages through the "Default" group), as last filled or saved:
    // Revert and "No" put them back, so that the next Apply does not store a click that
    // was reverted.
    struct TAtOnceItem
    {
        TVelaGlobalItem Item;
        QString Value;
        bool Modified = false;
    };
    std::vector<TAtOnceItem> m_atOnceShown;

    TVelaSettings &m_settings;
    platform::SqlConnection *m_connection;
    TTills m_tills; // every till, for the "Selected Till" bar
    std::unique_ptr<TfrmTillIDSelect> m_tillSelect;
    TDepartments m_departments;
    TTillsLinkDepartment m_departmentLinks;
    std::vector<TBinding> m_bindings;
    int m_displayedTill = 0;
    bool m_loading = false;
    bool m_formLookChanged = false;
    bool m_departmentsChanged = false;
    bool m_copied = false; // the displayed till holds another till's items, not yet reloaded
    QString m_shownLogoPath; // the logo path as filled
};
