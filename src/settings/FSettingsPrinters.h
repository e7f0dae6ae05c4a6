#pragma once

// The two printer pages of the application settings window, as widgets the window places
// in its "Printer Setup" tabs:
//
//   TfraAllPrinters  ("&Printers" > "Printer Setup")    the shop's printer definitions
//                                                        (settings.Printers()).
//   TfraTillPrinters ("&Specific Computer" > "Printer Setup")  the displayed till's printer
//                    links (settings.Local().TillPrinters(), the till being
//                    settings.Local().TillRecord()).
//
// Property changes stay in the objects in memory and end in SettingChanged (the window's
// Apply saves them). Adding and deleting printers, and adding and removing a till's links,
// reach the database at once. The widgets hold pointers to the items of those collections:
// whoever reloads Printers() or Local() outside the widgets must call the matching refresh
// (RefreshAllPrinters / RefreshLocalPrinters) before the next event reaches them.
//
// Wiring inside the settings window:
//
//     auto *all = new TfraAllPrinters(settings, pgPrinterSetupAll);
//     auto *local = new TfraTillPrinters(settings, pgPrinterSetupLocal);
//     ConnectPrinterPages(*all, *local);        // add/delete refresh the till's lists
//     connect(all, &TfraAllPrinters::SettingChanged, window, &...::SettingChanged);
//     connect(local, &TfraTillPrinters::SettingChanged, window, &...::SettingChanged);
//
// Errors: the refresh operations set the exception reporter's RaisedIn and Message and
// raise on (to their caller). Button and list handlers run guarded: an error reaches the
// exception reporter and the page stays usable. Main thread only.

#include <QString>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabBar;
class T_PrintersItem;
class TTchButton;
class TVelaPrintersItem;
class TVelaSettings;

// "&Printers" > "Printer Setup": the shop's printer definitions.
class TfraAllPrinters : public QWidget
{
    Q_OBJECT

public:
    explicit TfraAllPrinters(TVelaSettings &settings, QWidget *parent = nullptr);

    // Fills "All Printers" (with reload, LoadAll first) and shows the first printer.
    // Throws on failure, after setting the reporter's texts.
    void RefreshAllPrinters(bool reload);

    // P's fields into the property controls; null disables them.
    void ShowPrinter(T_PrintersItem *printer);

    // "Add": a new printer ("New Printer" + its index, page length 26) stored at once.
    // Throws EZXException "Failed to insert a new printer" when no row was written.
    void AddPrinter();
    // "Delete": asks (naming how many tills print to it); on Yes removes the printer, its
    // till links, product links and kitchen-filter entries in one transaction. A failure
    // is shown once and changes nothing. Returns true when the printer went.
    bool DeleteSelectedPrinter();

    // The printer of the selected "All Printers" entry; null when none.
    T_PrintersItem *SelectedPrinter() const;

signals:
    void SettingChanged(); // a property of a printer changed in memory (not while loading)
    void PrintersChanged(); // a printer was added or deleted in the database
    void PrinterDeleted(); // a printer and every till's links to it left the database
    void PrinterShown(bool given); // ShowPrinter ran, with a printer or with none

private:
    void BuildControls();
    void EntryChosen(int row);
    void CategoryChanged(int index);
    // Runs store on the selected printer unless loading, then SettingChanged.
    template<class F> void Store(F &&store);

    TVelaSettings &m_settings;
    bool m_loading = false;
    std::vector<T_PrintersItem *> m_entries; // one per "All Printers" row

    QListWidget *lstPrntAll = nullptr;
    TTchButton *btnAddPrinter = nullptr;
    TTchButton *btnDeletePrinter = nullptr;
    QGroupBox *grpProperties = nullptr;
    QLineEdit *txtPrntSetupDescription = nullptr;
    QComboBox *cboPrntSetupCategory = nullptr;
    QComboBox *cboPrntSetupType = nullptr;
    QComboBox *cboPrntSetupModel = nullptr;
    QSpinBox *spinPrntSetupPageLength = nullptr;
    QSpinBox *spinPrntSetupPageWidth = nullptr;
    QSpinBox *spinPrntSetupFooterHeight = nullptr;
    QCheckBox *chkPrintLateVoucher = nullptr;
    QCheckBox *chkExtendedProductionSlip = nullptr;
};

// "&Specific Computer" > "Printer Setup": the displayed till's printer links.
class TfraTillPrinters : public QWidget
{
    Q_OBJECT

public:
    explicit TfraTillPrinters(TVelaSettings &settings, QWidget *parent = nullptr);

    // Refills "Device" and "Report", lists the links of the shown category (with reload,
    // LoadForTill first) and the available printers. Throws on failure, after setting the
    // reporter's texts.
    void RefreshLocalPrinters(bool reload);
    // Every printer of Printers() the displayed till has no link to.
    void RefreshAvailablePrinters();
    // Back to the "Invoice Printers" tab.
    void ShowFirstCategory();

    // The link's fields into the link controls; null disables them.
    void ShowLocalPrinter(TVelaPrintersItem *link);
    // "<": a link (1 copy) per selected available printer, each stored at once.
    void AddSelectedPrinters();
    // "<<": as "<" for every available printer, whatever its category.
    void AddAllPrinters();
    // ">": the selected link leaves the database at once.
    void RemoveSelectedPrinter();
    // ">>": every link of the displayed till goes, of every category.
    void RemoveAllPrinters();
    // "None", then the base names of <program folder>/CRRpts/Printer/*.rpt.
    void FillReportList();

    // The folder the report files are looked for under; the running program's folder
    // unless set (tests).
    const QString &ProgramFolder() const { return m_programFolder; }
    void SetProgramFolder(const QString &folder) { m_programFolder = folder; }

    // What "Report" shows for a stored ReportFileName: its file name without folder (either
    // separator) and extension; "None" for an empty (or blank) name.
    static QString ReportDisplayName(const QString &reportFileName);

    // The link of the selected local entry; null when none.
    TVelaPrintersItem *SelectedLink() const;

signals:
    void SettingChanged(); // a link property changed in memory (not while loading)

private:
    void BuildControls();
    void LocalEntryChosen(int row);
    void ReportChosen(int index);
    template<class F> void Store(F &&store);
    QString ReportPath(const QString &name) const;

    TVelaSettings &m_settings;
    bool m_loading = false;
    QString m_programFolder;
    std::vector<TVelaPrintersItem *> m_localEntries; // one per lstPrntLocal row
    std::vector<T_PrintersItem *> m_availEntries; // one per lstPrntAvail row

    QTabBar *tabctrlPrinterSettings = nullptr;
    QListWidget *lstPrntLocal = nullptr;
    QListWidget *lstPrntAvail = nullptr;
    TTchButton *btnAddAllPrinters = nullptr;
    TTchButton *btnAddLocalPrinter = nullptr;
    TTchButton *btnDelLocalPrinter = nullptr;
    TTchButton *btnDelAllLocalPrinters = nullptr;
    QComboBox *cboPrntDevice = nullptr;
    QCheckBox *chkPrntDirectToPort = nullptr;
    QSpinBox *spinPrntCopies = nullptr;
    QComboBox *cboReportList = nullptr;
    QCheckBox *chkPrintLinePrices = nullptr;
    QCheckBox *chkPrintTotals = nullptr;
};

// Add and delete on the printers page refresh the till page: PrintersChanged lists the
// available printers again, PrinterDeleted reloads the displayed till's links.
void ConnectPrinterPages(TfraAllPrinters &all, TfraTillPrinters &local);
