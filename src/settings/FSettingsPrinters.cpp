/*
 * Builds and runs the two printer pages of the settings window: TfraAllPrinters edits the shop's
 * printer list (T_Printers), and TfraTillPrinters links those printers to the till whose local
 * settings are loaded, one category tab at a time. Each edit control writes into the selected
 * in-memory item through a Store template. Store does nothing while the page's m_loading flag is
 * set, which is what happens while code refills the controls, and otherwise emits SettingChanged.
 * Adding or removing printers and links is written to the database at once through Update, Delete
 * or DeletePrinterEverywhere. ConnectPrinterPages makes the till page follow changes to the shop
 * list. Refresh failures are rethrown with ExceptionReporter's RaisedIn and Message set.
 */
#include "FSettingsPrinters.h"

#include "clsPrinterRemoval.h"
#include "modSettingsPaths.h"

#include "controls/TchButton.h"
#include "controls/ZxControlsPanel.h"
#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"
#include "framework/modWaitCursor.h"
#include "platform/Printer.h"
#include "platform/SqlConnection.h"
#include "printing/clsVelaPrinters.h"
#include "printing/cls_Printers.h"
#include "suite/clsVelaSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// The values follow the item order of cboPrntSetupCategory and the tab order of
// tabctrlPrinterSettings. A printer's stored Category is compared with the tab index and used as a
// combo index directly, so all three orders must stay the same.
enum TPrinterCategory { pcInvoice = 0, pcProduction = 1, pcCreditCard = 2 };

// Marks a "Report" entry added for a shown link's report that this machine does not have.
constexpr int kAddedRole = Qt::UserRole + 1;

// Returns the same pointer with its type unchanged, so a control can be created, named and
// assigned in one expression.
template<class T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

TTchButton *NewButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = Named(new TTchButton(parent), name);
    button->SetCaption(caption);
    return button;
}

// A button row as the touch dialogs arrange theirs: the look settings' row height,
// spacing and button size, buttons centred vertically.
TZxControlsPanel *NewButtonRow(QWidget *parent, const char *name)
{
    auto *panel = Named(new TZxControlsPanel(parent), name);
    // A look setting of zero or less falls back to a fixed size. For example, a PanelHeight of 0
    // gives a 41-pixel row; SizeButtons falls back to 75 by 25 in the same way.
    panel->setFixedHeight(FormSettings.PanelHeight > 0 ? FormSettings.PanelHeight : 41);
    panel->SetHorizSpacing(FormSettings.ButtonSpacing);
    panel->SetVertAlignment(vaMiddle);
    return panel;
}

// Resizes only the TTchButton children that exist at the time of the call, then arranges the row.
// It must therefore run after every button has been added to the panel.
void SizeButtons(TZxControlsPanel *panel)
{
    for (QObject *child : panel->children()) {
        if (auto *button = qobject_cast<TTchButton *>(child))
            button->resize(FormSettings.ButtonWidth > 0 ? FormSettings.ButtonWidth : 75,
                           FormSettings.ButtonHeight > 0 ? FormSettings.ButtonHeight : 25);
    }
    panel->ArrangeControls();
}

QSpinBox *NewSpin(QWidget *parent, const char *name, int minimum, int maximum)
{
    auto *spin = Named(new QSpinBox(parent), name);
    spin->setRange(minimum, maximum);
    return spin;
}

QComboBox *NewList(QWidget *parent, const char *name, const QStringList &items)
{
    auto *combo = Named(new QComboBox(parent), name);
    combo->addItems(items);
    return combo;
}

// Clears a flag however the block is left.
class TLoading
{
public:
    explicit TLoading(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~TLoading() { m_flag = false; }
    TLoading(const TLoading &) = delete;
    TLoading &operator=(const TLoading &) = delete;

private:
    bool &m_flag;
};

} // namespace

// ---- TfraAllPrinters ----

TfraAllPrinters::TfraAllPrinters(TVelaSettings &settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
{
    // Until the first RefreshAllPrinters, the property controls are blank and disabled, and Delete
    // stays off because no printer is listed.
    setObjectName(QStringLiteral("fraAllPrinters"));
    BuildControls();
    ShowPrinter(nullptr);
    btnDeletePrinter->setEnabled(false);
}

void TfraAllPrinters::BuildControls()
{
    auto *layout = new QHBoxLayout(this);

    auto *grpAll = Named(new QGroupBox(QStringLiteral("All Printers"), this), "grpAllPrinters");
    auto *allLayout = new QVBoxLayout(grpAll);
    lstPrntAll = Named(new QListWidget(grpAll), "lstPrntAll");
    allLayout->addWidget(lstPrntAll);
    TZxControlsPanel *row = NewButtonRow(grpAll, "pnlPrinterButtons");
    btnAddPrinter = NewButton(row, "btnAddPrinter", QStringLiteral("Add"));
    btnDeletePrinter = NewButton(row, "btnDeletePrinter", QStringLiteral("Delete"));
    SizeButtons(row);
    allLayout->addWidget(row);
    layout->addWidget(grpAll, 1);

    grpProperties = Named(new QGroupBox(QStringLiteral("Selected Printer Properties"), this),
                          "grpSelectedPrinter");
    auto *form = new QFormLayout(grpProperties);
    txtPrntSetupDescription = Named(new QLineEdit(grpProperties), "txtPrntSetupDescription");
    cboPrntSetupCategory
        = NewList(grpProperties, "cboPrntSetupCategory",
                  {QStringLiteral("Invoice Printer"), QStringLiteral("Production Printer"),
                   QStringLiteral("Creditcard Printer")});
    cboPrntSetupType = NewList(grpProperties, "cboPrntSetupType",
                               {QStringLiteral("None"), QStringLiteral("Narrow"),
                                QStringLiteral("Wide"), QStringLiteral("Impact Narrow")});
    cboPrntSetupModel = NewList(grpProperties, "cboPrntSetupModel",
                                {QStringLiteral("Epson"), QStringLiteral("Posiflex"),
                                 QStringLiteral("StarposTSP700"), QStringLiteral("Epson Impact")});
    spinPrntSetupPageLength = NewSpin(grpProperties, "spinPrntSetupPageLength", 0, 100);
    // Page length is limited to 0..100, while width and footer height accept the full int range,
    // so any stored value can be shown without clamping.
    spinPrntSetupPageWidth = NewSpin(grpProperties, "spinPrntSetupPageWidth", INT_MIN, INT_MAX);
    spinPrntSetupFooterHeight
        = NewSpin(grpProperties, "spinPrntSetupFooterHeight", INT_MIN, INT_MAX);
    chkPrintLateVoucher = Named(new QCheckBox(QStringLiteral("Print Late Voucher"), grpProperties),
                                "chkPrintLateVoucher");
    chkExtendedProductionSlip
        = Named(new QCheckBox(QStringLiteral("Extended Production Slip"), grpProperties),
                "chkExtendedProductionSlip");
    form->addRow(QStringLiteral("Description"), txtPrntSetupDescription);
    form->addRow(QStringLiteral("Category"), cboPrntSetupCategory);
    form->addRow(QStringLiteral("Type"), cboPrntSetupType);
    form->addRow(QStringLiteral("Model"), cboPrntSetupModel);
    form->addRow(QStringLiteral("Page Length"), spinPrntSetupPageLength);
    form->addRow(QStringLiteral("Page Width"), spinPrntSetupPageWidth);
    form->addRow(QStringLiteral("Footer Height"), spinPrntSetupFooterHeight);
    form->addRow(chkPrintLateVoucher);
    form->addRow(chkExtendedProductionSlip);
    layout->addWidget(grpProperties, 1);

    connect(lstPrntAll, &QListWidget::currentRowChanged, this,
            [this](int current) { Guarded(this, [&] { EntryChosen(current); }); });
    btnAddPrinter->OnClick = [this] {
        Guarded(this, [this] { AddPrinter(); });
    };
    btnDeletePrinter->OnClick = [this] {
        Guarded(this, [this] { DeleteSelectedPrinter(); });
    };

    // A description edit also renames the selected list entry, so the list keeps showing each
    // printer's current name before anything is saved.
    connect(txtPrntSetupDescription, &QLineEdit::textChanged, this, [this](const QString &text) {
        Store([&](T_PrintersItem &p) {
            p.SetName(text);
            if (QListWidgetItem *entry = lstPrntAll->currentItem())
                entry->setText(text);
        });
    });
    // Category uses its own slot rather than Store alone, because it also decides which model and
    // extended-slip controls are enabled.
    connect(cboPrntSetupCategory, &QComboBox::currentIndexChanged, this,
            &TfraAllPrinters::CategoryChanged);
    connect(cboPrntSetupType, &QComboBox::currentIndexChanged, this,
            [this](int index) { Store([&](T_PrintersItem &p) { p.SetType(index); }); });
    connect(cboPrntSetupModel, &QComboBox::currentIndexChanged, this,
            [this](int index) { Store([&](T_PrintersItem &p) { p.SetModel(index); }); });
    connect(spinPrntSetupPageLength, &QSpinBox::valueChanged, this,
            [this](int value) { Store([&](T_PrintersItem &p) { p.SetPageLength(value); }); });
    connect(spinPrntSetupPageWidth, &QSpinBox::valueChanged, this,
            [this](int value) { Store([&](T_PrintersItem &p) { p.SetPageWidth(value); }); });
    connect(spinPrntSetupFooterHeight, &QSpinBox::valueChanged, this,
            [this](int value) { Store([&](T_PrintersItem &p) { p.SetFooterHeight(value); }); });
    connect(chkPrintLateVoucher, &QCheckBox::toggled, this,
            [this](bool on) { Store([&](T_PrintersItem &p) { p.SetPrintLateVoucher(on); }); });
    connect(chkExtendedProductionSlip, &QCheckBox::toggled, this, [this](bool on) {
        Store([&](T_PrintersItem &p) { p.SetExtendedProductionSlip(on); });
    });
}

// Applies a setter to the printer selected in the list. It skips code-driven fills (m_loading) and
// the case where no valid printer is selected. SettingChanged lets the window enable Apply and
// Revert.
template<class F> void TfraAllPrinters::Store(F &&store)
{
    if (m_loading)
        return;
    T_PrintersItem *printer = SelectedPrinter();
    if (!printer)
        return;
    store(*printer);
    emit SettingChanged();
}

// Maps the list row to m_entries. The range check covers row -1 (no selection). The IndexOf check
// turns a pointer that no longer belongs to the collection into nullptr, so it is never
// dereferenced.
T_PrintersItem *TfraAllPrinters::SelectedPrinter() const
{
    const int row = lstPrntAll->currentRow();
    if (row < 0 || row >= int(m_entries.size()))
        return nullptr;
    T_PrintersItem *printer = m_entries[size_t(row)];
    // An entry whose printer has left the list (a reload outside this page) is no printer.
    return m_settings.Printers().IndexOf(printer) >= 0 ? printer : nullptr;
}

// With reload the collection is read again with LoadAll; without it, the list is only rebuilt from
// the items already in memory. m_entries holds the item pointers in list-row order, and every
// other method relies on that mapping.
void TfraAllPrinters::RefreshAllPrinters(bool reload)
{
    try {
        T_Printers &printers = m_settings.Printers();
        if (reload)
            printers.LoadAll();
        {
            // The loading guard and signal blocker keep clearing and refilling the list from
            // reaching EntryChosen or Store.
            TLoading loading(m_loading);
            const QSignalBlocker blocker(lstPrntAll);
            lstPrntAll->clear();
            m_entries.clear();
            for (int i = 0; i < printers.Count(); ++i) {
                m_entries.push_back(printers.Items(i));
                lstPrntAll->addItem(printers.Items(i)->Name());
            }
        }
        if (m_entries.empty()) {
            ShowPrinter(nullptr);
            btnDeletePrinter->setEnabled(false);
        } else {
            {
                // Because currentRowChanged is blocked here, EntryChosen does not run, so
                // ShowPrinter below shows the first printer exactly once.
                const QSignalBlocker blocker(lstPrntAll);
                lstPrntAll->setCurrentRow(0);
            }
            btnDeletePrinter->setEnabled(true);
            ShowPrinter(m_entries.front());
        }
    } catch (...) {
        ExceptionReporter.RaisedIn = QStringLiteral("TfrmSettings.RefreshAllPrinters");
        ExceptionReporter.Message
            = QStringLiteral("Failed to display the list of available Vela printers");
        throw;
    }
}

// Passing nullptr blanks the controls (empty text, index 0, zeros, unchecked) and disables them.
// The fill runs under the loading flag, so the controls' change signals store nothing back into
// the printer.
void TfraAllPrinters::ShowPrinter(T_PrintersItem *printer)
{
    {
        TLoading loading(m_loading);
        txtPrntSetupDescription->setText(printer ? printer->Name() : QString());
        cboPrntSetupCategory->setCurrentIndex(printer ? int(printer->Category()) : 0);
        cboPrntSetupType->setCurrentIndex(printer ? printer->Type() : 0);
        cboPrntSetupModel->setCurrentIndex(printer ? printer->Model() : 0);
        spinPrntSetupPageLength->setValue(printer ? printer->PageLength() : 0);
        spinPrntSetupPageWidth->setValue(printer ? printer->PageWidth() : 0);
        spinPrntSetupFooterHeight->setValue(printer ? printer->FooterHeight() : 0);
        chkPrintLateVoucher->setChecked(printer && printer->PrintLateVoucher());
        chkExtendedProductionSlip->setChecked(printer && printer->ExtendedProductionSlip());
    }
    const bool given = printer != nullptr;
    for (QWidget *control : std::initializer_list<QWidget *> {
             txtPrntSetupDescription, cboPrntSetupCategory, cboPrntSetupType, cboPrntSetupModel,
             spinPrntSetupPageLength, spinPrntSetupPageWidth, spinPrntSetupFooterHeight,
             chkPrintLateVoucher})
        control->setEnabled(given);
    // The extended production slip is enabled only for the Production category. With no printer,
    // the category index is 0 (Invoice), so the box is disabled.
    chkExtendedProductionSlip->setEnabled(cboPrntSetupCategory->currentIndex() == pcProduction);
    // Listeners learn whether a printer is now shown; false after an empty list, a deletion or a
    // stale row.
    emit PrinterShown(given);
}

// Delete is enabled for any real row, even one whose printer has left the collection; in that case
// SelectedPrinter gives nullptr and the properties show blank.
void TfraAllPrinters::EntryChosen(int row)
{
    if (m_loading)
        return;
    btnDeletePrinter->setEnabled(row >= 0);
    ShowPrinter(SelectedPrinter());
}

void TfraAllPrinters::CategoryChanged(int index)
{
    // The model combo is enabled before the loading check, so this also happens while ShowPrinter
    // fills the combo. The extended-slip box below is set only on a user change, because
    // ShowPrinter sets it itself after the fill.
    cboPrntSetupModel->setEnabled(index == pcProduction);
    if (m_loading)
        return;
    Store([&](T_PrintersItem &p) { p.SetCategory(std::uint8_t(index)); });
    chkExtendedProductionSlip->setEnabled(index == pcProduction);
}

// Appends a cleared item marked as a new record and stores it at once with Update. If Update
// throws, or reports fewer than one row, the item is deleted and an error is thrown. On success
// the list is rebuilt without reloading, which selects the first row rather than the new printer.
// PrintersChanged then lets the till page list the new printer as available.
void TfraAllPrinters::AddPrinter()
{
    T_Printers &printers = m_settings.Printers();
    T_PrintersItem *printer = printers.Add();
    int rows = 0;
    try {
        printer->Clear();
        printer->SetNewRecord(true);
        rows = printer->Update();
    } catch (...) {
        // A printer that is not stored must not stay behind to be inserted by Apply.
        delete printer;
        throw;
    }
    if (rows < 1) {
        delete printer;
        throw EZXException(QStringLiteral("Failed to insert a new printer"),
                           QStringLiteral("TfrmSettings.btnAddPrinterClick"));
    }
    RefreshAllPrinters(false);
    emit PrintersChanged();
}

// Returns false when nothing valid is selected, when the user answers No, or when the deletion
// fails; that failure is reported here and not thrown. It throws only when the settings have no
// connection.
bool TfraAllPrinters::DeleteSelectedPrinter()
{
    T_PrintersItem *printer = SelectedPrinter();
    if (!printer)
        return false;
    platform::SqlConnection *connection = m_settings.Connection();
    if (!connection)
        throw EZXException(QStringLiteral("The settings have no database connection"),
                           QStringLiteral("TfrmSettings.btnDeletePrinterClick"));
    const QString name = printer->Name();
    const int printersID = printer->PrintersID();

    int tills = 0;
    // A printer with an ID below 1 has no stored row, so no tills are counted and nothing is
    // deleted in the database; it only leaves the list.
    if (printersID >= 1)
        tills = TillsLinkedToPrinter(*connection, printersID);
    // The count chooses the wording: 1 gives "1 till prints to it.", and 0 or 3 give "0 tills
    // print to it." or "3 tills print to it.". The "\r" starts a new line in the dialog.
    const QString question = QStringLiteral("Delete the printer \"%1\"?\r").arg(name)
        + (tills == 1 ? QStringLiteral("1 till prints to it.")
                      : QStringLiteral("%1 tills print to it.").arg(tills))
        + QStringLiteral(" Its till links, product links and kitchen monitor printer filters "
                         "go with it.");
    if (MsgDlg(question, mtConfirmation, {mbYes, mbNo}) != mrYes)
        return false;

    // Only std::exception is caught and reported here; any other exception leaves the method
    // before the list is touched.
    try {
        TWaitCursor wait;
        if (printersID >= 1)
            DeletePrinterEverywhere(*connection, printersID);
    } catch (const std::exception &e) {
        ReportError(
            QStringLiteral("The printer \"%1\" was not deleted; nothing was changed.\r").arg(name),
            ExceptionMessage(e), QStringLiteral("TfrmSettings.btnDeletePrinterClick"),
            TRaisedIn::Colon);
        return false;
    }

    // The rows are gone: the item leaves the list without another DELETE.
    T_Printers &printers = m_settings.Printers();
    // The collection index and the list row are both taken before anything is removed. The row
    // also indexes m_entries, which mirrors the list.
    const int index = printers.IndexOf(printer);
    const int row = lstPrntAll->currentRow();
    printers.TRootCollection::Delete(index);
    {
        TLoading loading(m_loading);
        const QSignalBlocker blocker(lstPrntAll);
        delete lstPrntAll->takeItem(row);
        m_entries.erase(m_entries.begin() + row);
        // The row change is blocked and the page is blanked explicitly, so EntryChosen does not
        // run on the emptied selection.
        lstPrntAll->setCurrentRow(-1);
    }
    ShowPrinter(nullptr);
    btnDeletePrinter->setEnabled(false);
    // PrinterDeleted comes first, so the till page reloads its links, dropping the deleted
    // printer's, before PrintersChanged rebuilds its available list.
    emit PrinterDeleted();
    emit PrintersChanged();
    return true;
}

// ---- TfraTillPrinters ----

TfraTillPrinters::TfraTillPrinters(TVelaSettings &settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_programFolder(QCoreApplication::applicationDirPath())
{
    // All four arrow buttons stay disabled until a refresh has filled both lists and enables them
    // from their contents.
    setObjectName(QStringLiteral("fraTillPrinters"));
    BuildControls();
    ShowLocalPrinter(nullptr);
    for (TTchButton *button :
         {btnAddAllPrinters, btnAddLocalPrinter, btnDelLocalPrinter, btnDelAllLocalPrinters})
        button->setEnabled(false);
}

void TfraTillPrinters::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    tabctrlPrinterSettings = Named(new QTabBar(this), "tabctrlPrinterSettings");
    tabctrlPrinterSettings->addTab(QStringLiteral("Invoice Printers"));
    tabctrlPrinterSettings->addTab(QStringLiteral("Production Printers"));
    tabctrlPrinterSettings->addTab(QStringLiteral("Creditcard Printers"));
    layout->addWidget(tabctrlPrinterSettings);

    auto *lists = new QHBoxLayout;
    lstPrntLocal = Named(new QListWidget(this), "lstPrntLocal");
    lists->addWidget(lstPrntLocal, 1);

    auto *arrows = new QVBoxLayout;
    btnAddAllPrinters = NewButton(this, "btnAddAllPrinters", QStringLiteral("<<"));
    btnAddLocalPrinter = NewButton(this, "btnAddLocalPrinter", QStringLiteral("<"));
    btnDelLocalPrinter = NewButton(this, "btnDelLocalPrinter", QStringLiteral(">"));
    btnDelAllLocalPrinters = NewButton(this, "btnDelAllLocalPrinters", QStringLiteral(">>"));
    arrows->addStretch();
    for (TTchButton *button :
         {btnAddAllPrinters, btnAddLocalPrinter, btnDelLocalPrinter, btnDelAllLocalPrinters}) {
        button->setFixedSize(50, 30);
        arrows->addWidget(button);
    }
    arrows->addStretch();
    lists->addLayout(arrows);

    auto *grpAvail = Named(new QGroupBox(QStringLiteral("Available Vela Printers"), this),
                           "grpAvailablePrinters");
    auto *availLayout = new QVBoxLayout(grpAvail);
    lstPrntAvail = Named(new QListWidget(grpAvail), "lstPrntAvail");
    // Extended selection lets one "<" click link several available printers.
    lstPrntAvail->setSelectionMode(QAbstractItemView::ExtendedSelection);
    availLayout->addWidget(lstPrntAvail);
    lists->addWidget(grpAvail, 1);
    layout->addLayout(lists, 1);

    auto *form = new QFormLayout;
    cboPrntDevice = Named(new QComboBox(this), "cboPrntDevice");
    // The device combo is editable without inserting, so a typed or stored device that this
    // machine lacks stays as edit text. The list keeps only the local printers, and
    // editTextChanged stores the text.
    cboPrntDevice->setEditable(true);
    cboPrntDevice->setInsertPolicy(QComboBox::NoInsert);
    chkPrntDirectToPort
        = Named(new QCheckBox(QStringLiteral("Direct To Port"), this), "chkPrntDirectToPort");
    spinPrntCopies = NewSpin(this, "spinPrntCopies", 1, 100);
    cboReportList = Named(new QComboBox(this), "cboReportList");
    chkPrintLinePrices
        = Named(new QCheckBox(QStringLiteral("Print line value on kitchen slip"), this),
                "chkPrintLinePrices");
    chkPrintTotals = Named(new QCheckBox(QStringLiteral("Print totals on kitchen slip"), this),
                           "chkPrintTotals");
    form->addRow(QStringLiteral("Device"), cboPrntDevice);
    form->addRow(QString(), chkPrntDirectToPort);
    form->addRow(QStringLiteral("Copies"), spinPrntCopies);
    form->addRow(QStringLiteral("Report"), cboReportList);
    form->addRow(QString(), chkPrintLinePrices);
    form->addRow(QString(), chkPrintTotals);
    layout->addLayout(form);

    // Switching tabs rebuilds the lists for the new category from the links already in memory,
    // without reading the database again.
    connect(tabctrlPrinterSettings, &QTabBar::currentChanged, this, [this](int) {
        if (!m_loading)
            Guarded(this, [this] { RefreshLocalPrinters(false); });
    });
    connect(lstPrntLocal, &QListWidget::currentRowChanged, this,
            [this](int current) { Guarded(this, [&] { LocalEntryChosen(current); }); });
    btnAddLocalPrinter->OnClick = [this] {
        Guarded(this, [this] { AddSelectedPrinters(); });
    };
    btnAddAllPrinters->OnClick = [this] {
        Guarded(this, [this] { AddAllPrinters(); });
    };
    btnDelLocalPrinter->OnClick = [this] {
        Guarded(this, [this] { RemoveSelectedPrinter(); });
    };
    btnDelAllLocalPrinters->OnClick = [this] {
        Guarded(this, [this] { RemoveAllPrinters(); });
    };

    connect(cboPrntDevice, &QComboBox::editTextChanged, this, [this](const QString &text) {
        Store([&](TVelaPrintersItem &link) { link.SetDevice(text); });
    });
    connect(chkPrntDirectToPort, &QCheckBox::toggled, this,
            [this](bool on) { Store([&](TVelaPrintersItem &link) { link.SetDirectToPort(on); }); });
    connect(spinPrntCopies, &QSpinBox::valueChanged, this,
            [this](int value) { Store([&](TVelaPrintersItem &link) { link.SetCopies(value); }); });
    connect(cboReportList, &QComboBox::currentIndexChanged, this, &TfraTillPrinters::ReportChosen);
    connect(chkPrintLinePrices, &QCheckBox::toggled, this, [this](bool on) {
        Store([&](TVelaPrintersItem &link) { link.SetPrintLinePrices(on); });
    });
    connect(chkPrintTotals, &QCheckBox::toggled, this, [this](bool on) {
        Store([&](TVelaPrintersItem &link) { link.SetPrintKitchenTotals(on); });
    });
}

// Works as Store on the shop page, but against the selected till link. It skips fills and stale
// rows and signals SettingChanged after each stored edit.
template<class F> void TfraTillPrinters::Store(F &&store)
{
    if (m_loading)
        return;
    TVelaPrintersItem *link = SelectedLink();
    if (!link)
        return;
    store(*link);
    emit SettingChanged();
}

// The row indexes m_localEntries, which holds only the links of the tab's category, not the till's
// whole link collection.
TVelaPrintersItem *TfraTillPrinters::SelectedLink() const
{
    const int row = lstPrntLocal->currentRow();
    if (row < 0 || row >= int(m_localEntries.size()))
        return nullptr;
    TVelaPrintersItem *link = m_localEntries[size_t(row)];
    return m_settings.Local().TillPrinters().IndexOf(link) >= 0 ? link : nullptr;
}

void TfraTillPrinters::RefreshLocalPrinters(bool reload)
{
    try {
        TVelaLocalSettings &local = m_settings.Local();
        TVelaPrinters &links = local.TillPrinters();
        // The till whose record the settings hold is the one in the "Selected Till" bar;
        // after "Copy Till Settings" the items were loaded from another till (Till()).
        if (reload)
            links.LoadForTill(local.TillRecord().TillID());
        {
            // Refilling the lists changes their texts; that is not the user's change.
            TLoading loading(m_loading);
            // The device list is refilled with this machine's printers on every refresh, under the
            // loading flag, so clearing the edit text stores nothing.
            cboPrntDevice->clear();
            cboPrntDevice->addItems(platform::Printer::Instance().Printers());
            const QSignalBlocker blocker(lstPrntLocal);
            lstPrntLocal->clear();
            m_localEntries.clear();
        }
        // The report list is rebuilt before any link is shown, because ShowLocalPrinter looks up
        // and adds report entries in it.
        FillReportList();
        const int category = tabctrlPrinterSettings->currentIndex();
        {
            const QSignalBlocker blocker(lstPrntLocal);
            for (int i = 0; i < links.Count(); ++i) {
                TVelaPrintersItem *link = links.Items(i);
                // Only links whose printer category equals the tab index are listed. For example,
                // on tab 1 (Production) a link to an Invoice printer (category 0) is skipped.
                if (int(link->PrinterItem().Category()) != category)
                    continue;
                m_localEntries.push_back(link);
                lstPrntLocal->addItem(link->PrinterItem().Name());
            }
            if (!m_localEntries.empty())
                lstPrntLocal->setCurrentRow(0);
        }
        const bool any = !m_localEntries.empty();
        btnDelLocalPrinter->setEnabled(any);
        btnDelAllLocalPrinters->setEnabled(any);
        ShowLocalPrinter(any ? m_localEntries.front() : nullptr);
        RefreshAvailablePrinters();
    } catch (...) {
        ExceptionReporter.RaisedIn = QStringLiteral("TfrmSettings.RefreshLocalPrinters");
        ExceptionReporter.Message = QStringLiteral("Failed to display the list of local printers");
        throw;
    }
}

// Lists the shop's printers that have no link for this till yet, matched by PrintersID. The first
// one is preselected, so a single "<" click adds it; both add buttons turn off when nothing is
// left.
void TfraTillPrinters::RefreshAvailablePrinters()
{
    T_Printers &printers = m_settings.Printers();
    TVelaPrinters &links = m_settings.Local().TillPrinters();
    lstPrntAvail->clear();
    m_availEntries.clear();
    for (int i = 0; i < printers.Count(); ++i) {
        T_PrintersItem *printer = printers.Items(i);
        if (links.IndexOfPrinter(printer->PrintersID()) >= 0)
            continue;
        m_availEntries.push_back(printer);
        lstPrntAvail->addItem(printer->Name());
    }
    const bool any = !m_availEntries.empty();
    if (any) {
        lstPrntAvail->setCurrentRow(0);
        lstPrntAvail->item(0)->setSelected(true);
    }
    btnAddLocalPrinter->setEnabled(any);
    btnAddAllPrinters->setEnabled(any);
}

void TfraTillPrinters::ShowFirstCategory()
{
    // Setting index 0 triggers a refresh through currentChanged only when another tab was showing;
    // if tab 0 is already current, nothing is emitted.
    tabctrlPrinterSettings->setCurrentIndex(0);
}

// Rebuilds the report entries for one link, then fills and enables the controls. With nullptr, the
// previous values stay in the controls but are disabled. Copies are off on the credit card tab,
// and the kitchen-slip boxes are on only for production printers.
void TfraTillPrinters::ShowLocalPrinter(TVelaPrintersItem *link)
{
    {
        TLoading loading(m_loading);
        // Only the shown link's own report may stand in the list beside this machine's files,
        // and only its entry may carry its stored path.
        for (int i = cboReportList->count() - 1; i > 0; --i) {
            if (cboReportList->itemData(i, kAddedRole).toBool())
                cboReportList->removeItem(i);
            else
                cboReportList->setItemData(i, QVariant());
        }
        if (link) {
            // A device this machine does not have stays as it is: shown, and saved unchanged.
            cboPrntDevice->setEditText(link->Device());
            chkPrntDirectToPort->setChecked(link->DirectToPort());
            spinPrntCopies->setValue(link->Copies());
            chkPrintLinePrices->setChecked(link->PrintLinePrices());
            chkPrintTotals->setChecked(link->PrintKitchenTotals());
            const QString stored = printertext::Trim(link->ReportFileName());
            const QString shown = ReportDisplayName(stored);
            // An empty stored name selects "None". Otherwise the display name is matched without
            // regard to case. For example, "D:\Rpts\Kitchen.rpt" is looked up as "Kitchen"; -1
            // (not found) leads to the added entry below.
            int index = stored.isEmpty() ? 0 : cboReportList->findText(shown, Qt::MatchFixedString);
            if (index < 1 && !stored.isEmpty()) {
                // A report that is not in this machine's folder: shown, and kept as stored.
                cboReportList->addItem(shown, stored);
                index = cboReportList->count() - 1;
                cboReportList->setItemData(index, true, kAddedRole);
            } else if (index >= 1 && KeptPath(stored, ReportPath(shown)) == stored) {
                // The same report on the till that reads it (another computer's path):
                // choosing it again keeps that path.
                cboReportList->setItemData(index, stored);
            }
            cboReportList->setCurrentIndex(index);
        }
    }
    const bool given = link != nullptr;
    cboPrntDevice->setEnabled(given);
    chkPrntDirectToPort->setEnabled(given);
    cboReportList->setEnabled(given);
    spinPrntCopies->setEnabled(given && tabctrlPrinterSettings->currentIndex() != pcCreditCard);
    const bool production = given && link->PrinterItem().Category() == pcProduction;
    chkPrintLinePrices->setEnabled(production);
    chkPrintTotals->setEnabled(production);
}

void TfraTillPrinters::LocalEntryChosen(int)
{
    if (m_loading)
        return;
    ShowLocalPrinter(SelectedLink());
}

// Static; this machine's folder plays no part. It trims the name, takes the text after the last
// slash or backslash, and drops the last extension. For example, "D:\Rpts\Kitchen.Slip.rpt" gives
// "Kitchen.Slip", ".rpt" stays ".rpt" because its dot is at position 0, and empty input gives
// "None".
QString TfraTillPrinters::ReportDisplayName(const QString &reportFileName)
{
    const QString trimmed = printertext::Trim(reportFileName);
    if (trimmed.isEmpty())
        return QStringLiteral("None");
    const qsizetype slash
        = std::max(trimmed.lastIndexOf(QLatin1Char('/')), trimmed.lastIndexOf(QLatin1Char('\\')));
    const QString file = trimmed.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? file.left(dot) : file;
}

// Builds the path this machine would store for a report name. For example, "Kitchen" becomes the
// program folder plus CRRpts/Printer/Kitchen.rpt, with native separators.
QString TfraTillPrinters::ReportPath(const QString &name) const
{
    return QDir::toNativeSeparators(
        QDir(m_programFolder)
            .filePath(QStringLiteral("CRRpts/Printer/") + name + QStringLiteral(".rpt")));
}

void TfraTillPrinters::FillReportList()
{
    // Clearing the combo changes its current index; the loading flag keeps ReportChosen from
    // writing that change into the shown link.
    TLoading loading(m_loading);
    cboReportList->clear();
    // "None" is added before the folder check, so index 0 means "no report" even when the folder
    // does not exist.
    cboReportList->addItem(QStringLiteral("None"));
    const QDir folder(QDir(m_programFolder).filePath(QStringLiteral("CRRpts/Printer")));
    if (!folder.exists())
        return;
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.rpt")}, QDir::Files,
                                                     QDir::Name | QDir::IgnoreCase);
    // completeBaseName drops only the last suffix, just as ReportDisplayName does, so stored names
    // and listed files can be matched.
    for (const QFileInfo &file : files)
        cboReportList->addItem(file.completeBaseName());
}

// Index 0 ("None") or -1 clears the report. For any other entry, a path held in its item data is
// stored unchanged; if there is none, this machine's path is built from the entry text.
void TfraTillPrinters::ReportChosen(int index)
{
    Store([&](TVelaPrintersItem &link) {
        if (index <= 0) {
            link.SetReportFileName(QString());
            return;
        }
        const QString kept = cboReportList->itemData(index).toString();
        link.SetReportFileName(kept.isEmpty() ? ReportPath(cboReportList->itemText(index)) : kept);
    });
}

// Each selected, still-valid printer becomes a link for this till with one copy, stored at once.
// If one fails, that link is deleted and the lists are reloaded before rethrowing; links already
// stored by the same click stay. The final reload makes the lists show the database's links.
void TfraTillPrinters::AddSelectedPrinters()
{
    TVelaLocalSettings &local = m_settings.Local();
    TVelaPrinters &links = local.TillPrinters();
    for (int row = 0; row < lstPrntAvail->count(); ++row) {
        // Rows beyond m_availEntries are skipped, as are printers that left the collection since
        // the list was built.
        if (!lstPrntAvail->item(row)->isSelected() || row >= int(m_availEntries.size()))
            continue;
        T_PrintersItem *printer = m_availEntries[size_t(row)];
        if (m_settings.Printers().IndexOf(printer) < 0)
            continue;
        TVelaPrintersItem *link = links.Add();
        try {
            link->SetfkPrintersID(printer->PrintersID());
            link->SetfkTillsID(local.TillRecord().TillsID());
            link->SetCopies(1);
            link->Update();
        } catch (...) {
            // An unstored link must not be inserted later by Apply behind the user's back.
            delete link;
            RefreshLocalPrinters(true);
            throw;
        }
    }
    RefreshLocalPrinters(true);
}

void TfraTillPrinters::AddAllPrinters()
{
    // Selects every available entry, so the shared add path links them all in one pass.
    lstPrntAvail->selectAll();
    AddSelectedPrinters();
}

// Deletes the selected link without asking, then reloads so both lists reflect the database.
void TfraTillPrinters::RemoveSelectedPrinter()
{
    TVelaPrintersItem *link = SelectedLink();
    if (!link)
        return;
    link->Delete();
    RefreshLocalPrinters(true);
}

// Removes the till's links in every category, not only those on the current tab. The loop relies
// on each Delete taking item 0 out of the collection; otherwise it would never end.
void TfraTillPrinters::RemoveAllPrinters()
{
    TVelaPrinters &links = m_settings.Local().TillPrinters();
    try {
        while (links.Count() > 0)
            links.Items(0)->Delete();
    } catch (...) {
        // The lists show what the database still holds.
        RefreshLocalPrinters(true);
        throw;
    }
    RefreshLocalPrinters(true);
}

// ---- wiring ----

void ConnectPrinterPages(TfraAllPrinters &all, TfraTillPrinters &local)
{
    // The till page is the context object for both connections, so they end when it is destroyed.
    // Its reference inside the lambdas is only used while both pages exist.
    QObject::connect(&all, &TfraAllPrinters::PrintersChanged, &local,
                     [&local] { Guarded(&local, [&local] { local.RefreshAvailablePrinters(); }); });
    QObject::connect(&all, &TfraAllPrinters::PrinterDeleted, &local,
                     [&local] { Guarded(&local, [&local] { local.RefreshLocalPrinters(true); }); });
}
