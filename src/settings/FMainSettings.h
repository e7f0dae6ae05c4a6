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
// Errors: loading and saving failures are thrown with ExceptionReporter's Message and
// RaisedIn set; the button handlers report them (one message) and the window stays open
// with the edits. Main thread only; the settings and the connection are not owned and must
// outlive the window.

#include "clsDepartments.h"

#include "suite/clsVelaSettings.h"

#include <QDialog>
#include <QVariant>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class TColorBox;
class TfraAllPrinters;
class TfraTillPrinters;
class TfrmTillIDSelect;
class TmoxCurrency;

class TfrmSettings : public QDialog
{
    Q_OBJECT

public:
    // How a control shows its item and how it is written back.
    enum class TConversion {
        Boolean, // check box: AsBoolean / SetAsBoolean
        Index, // list: the item index through AsInteger / SetAsInteger
        Index7, // list: the low seven bits of the item index (no selection gives 127)
        Integer, // spin box: AsInteger / SetAsInteger
        Float, // spin box: AsFloat / SetAsFloat
        Currency, // currency edit: AsCurrency / SetAsCurrency
        FloatAsCurrency, // currency edit: AsFloat / SetAsCurrency
        Text, // line edit: Value / SetValue
        PrinterName, // list of this machine's printers: Value / SetValue (a stored name this
                     // machine lacks is added to the list, so it is kept)
        Colour, // colour list: the stored number as a TColor, top bit included
        IntegerAsText, // spin box: AsInteger / the spin box's text
    };
    struct TBinding
    {
        QWidget *Control;
        TVelaLocalItem Item;
        TConversion Conversion;
        QVariant Shown; // the control's value right after it was filled
    };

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
    void Bind(QWidget *control, TVelaLocalItem item, TConversion conversion);
    void LoadBinding(TBinding &binding);
    void SaveBinding(const TBinding &binding);
    QVariant ControlValue(const TBinding &binding) const;
    void FillPrinterLists();
    void LoadTillList();
    void ShowDisplayedTill();
    void DisplayDepartments();
    void SaveDepartments();
    void UpdateNomadEnabling();
    void FingerprintToggled(QCheckBox *box, bool checked, const QString &program);
    void EnableApply(bool value);
    void ReturnToRunningTill();

    TVelaSettings &m_settings;
    platform::SqlConnection *m_connection;
    platform::SqlQuery m_qryTills;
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
