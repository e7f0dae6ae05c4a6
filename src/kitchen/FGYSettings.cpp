/*
 * A modal settings dialog for the galley board. BuildWindow lays out the Connection, Settings,
 * Display and Service tabs and wires their signals, and FormCreate prepares the registry store,
 * the till list source and the stored filter flags and station. Execute calls FormShow to refresh
 * the till and printer lists, then runs the dialog modally. OK checks that no text colour matches
 * its background, saves the galley settings through m_appInfo and the filters through m_filters,
 * and closes. Filter flags are stored as soon as they are clicked, and filter ticks as they
 * change. The m_loading flag, set by LoadingGuard, keeps list fills from being taken for user
 * ticks.
 */
#include "FGYSettings.h"

#include "controls/ColorBox.h"

#include "controls/ZxControlsPanel.h"
#include "framework/clsEZXException.h"
#include "framework/clsZxAdoConnection.h"
#include "framework/modFormUtils.h"
#include "framework/modMsgDlgs.h"
#include "printing/cls_Printers.h"
#include "tills/clsTills.h"

#include "platform/DialogSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The form's Loading flag, cleared again however the filling ends.
class LoadingGuard
{
public:
    // Remembers the flag's earlier value and sets it. The destructor puts the earlier value back
    // rather than false, so a guard inside another guard leaves the flag set for the outer one.
    explicit LoadingGuard(bool &flag)
        : m_flag(flag)
        , m_previous(flag)
    {
        m_flag = true;
    }
    ~LoadingGuard() { m_flag = m_previous; }
    LoadingGuard(const LoadingGuard &) = delete;
    LoadingGuard &operator=(const LoadingGuard &) = delete;

private:
    bool &m_flag;
    bool m_previous;
};

// The text lines shown in each colour preview column.
const char *const kSampleLines[]
    = {"5: 106550: 01:08", "STATUS: WAITING", "1 SUPER DOOPER SANDWICH", "2 LEMONADE"};

QSpinBox *SpinBox(QWidget *parent, const char *name, int low, int high, int step, int value)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setSingleStep(step);
    // The value is set after the range, so Qt clamps it into low..high.
    box->setValue(value);
    return box;
}

QCheckBox *CheckBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

TColorBox *ColourBox(QWidget *parent, const char *name)
{
    auto *box = new TColorBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QListWidget *CheckList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QListWidgetItem *CheckItem(QListWidget *list, const QString &text, int id, bool ticked)
{
    auto *item = new QListWidgetItem(text, list);
    // ItemIsEditable is left out, so the text cannot be edited; only the tick changes. The id is
    // kept under Qt::UserRole.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setData(Qt::UserRole, id);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}

// The IDs of the ticked entries, in list order.
QStringList TickedIDs(const QListWidget *list)
{
    QStringList ids;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        if (item->checkState() == Qt::Checked)
            ids.append(QString::number(item->data(Qt::UserRole).toInt()));
    }
    return ids;
}

void Paint(QLabel *label, TColor text, TColor back)
{
    QPalette palette = label->palette();
    const QColor fg = platform::ToQColor(text);
    const QColor bg = platform::ToQColor(back);
    // A colour that does not convert to a valid QColor falls back to the default palette's colour.
    // The Window role only shows because previewColumn turns on auto-fill for each line.
    palette.setColor(QPalette::WindowText,
                     fg.isValid() ? fg : QPalette().color(QPalette::WindowText));
    palette.setColor(QPalette::Window, bg.isValid() ? bg : QPalette().color(QPalette::Window));
    label->setPalette(palette);
}

} // namespace

TfrmGYSettings::TfrmGYSettings(platform::SqlConnection *connection, int tillID, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
    , m_filters(tillID)
{
    // The widgets must exist before FormCreate fills them from the stored values.
    BuildWindow();
    FormCreate();
}

TfrmGYSettings::~TfrmGYSettings()
{
    // FormDestroy only clears the report group list; child widgets are destroyed by Qt's parent
    // ownership.
    FormDestroy();
}

void TfrmGYSettings::BuildWindow()
{
    setObjectName(QStringLiteral("frmGYSettings"));
    setWindowTitle(QStringLiteral("Settings For Galley"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);
    pgMain = new QTabWidget(this);
    pgMain->setObjectName(QStringLiteral("pgMain"));
    layout->addWidget(pgMain, 1);

    // Connection
    tabConnection = new QWidget;
    tabConnection->setObjectName(QStringLiteral("tabConnection"));
    {
        auto *page = new QVBoxLayout(tabConnection);
        auto *grp = new QGroupBox(QStringLiteral("Database Connection"), tabConnection);
        auto *row = new QHBoxLayout(grp);
        row->addWidget(new QLabel(QStringLiteral("Edit Connection"), grp));
        btnEditDBConnection = new QPushButton(QStringLiteral("..."), grp);
        btnEditDBConnection->setObjectName(QStringLiteral("btnEditDBConnection"));
        btnEditDBConnection->setFixedWidth(30);
        row->addWidget(btnEditDBConnection);
        row->addStretch(1);
        page->addWidget(grp);
        page->addStretch(1);
    }
    pgMain->addTab(tabConnection, QStringLiteral("Connection"));

    // Settings
    tabSettings = new QWidget;
    tabSettings->setObjectName(QStringLiteral("tabSettings"));
    {
        auto *page = new QVBoxLayout(tabSettings);
        auto *grpAdditional = new QGroupBox(QStringLiteral("Additional Settings"), tabSettings);
        auto *grid = new QGridLayout(grpAdditional);
        sePoll = SpinBox(grpAdditional, "sePoll", TGalleySettings::kMinPoll,
                         TGalleySettings::kMaxPoll, 5, 5);
        grid->addWidget(new QLabel(QStringLiteral("Poll for orders every"), grpAdditional), 0, 0);
        grid->addWidget(sePoll, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("seconds"), grpAdditional), 0, 2);
        chkDisablePending
            = CheckBox(grpAdditional, "chkDisablePending", QStringLiteral("Disable Pending Items"));
        grid->addWidget(chkDisablePending, 1, 0, 1, 3);
        chkSizes = CheckBox(grpAdditional, "chkSizes",
                            QStringLiteral("Display sizes in the item description"));
        grid->addWidget(chkSizes, 2, 0, 1, 3);
        seFontSize = SpinBox(grpAdditional, "seFontSize", TGalleySettings::kMinFontSize,
                             TGalleySettings::kMaxFontSize, 1, 10);
        grid->addWidget(new QLabel(QStringLiteral("Font Size"), grpAdditional), 3, 0);
        grid->addWidget(seFontSize, 3, 1);
        chkAutoPrintLabels
            = CheckBox(grpAdditional, "chkAutoPrintLabels", QStringLiteral("Auto print labels"));
        grid->addWidget(chkAutoPrintLabels, 4, 0, 1, 3);
        chkUseEmployeeColours = CheckBox(grpAdditional, "chkUseEmployeeColours",
                                         QStringLiteral("Use Employee Colours"));
        grid->addWidget(chkUseEmployeeColours, 5, 0, 1, 3);
        grid->setColumnStretch(2, 1);
        page->addWidget(grpAdditional);

        auto *filters = new QHBoxLayout;
        auto *grpTills = new QGroupBox(QStringLiteral("Filter By Till ID"), tabSettings);
        auto *tills = new QVBoxLayout(grpTills);
        chkFiltered = CheckBox(grpTills, "chkFiltered", QStringLiteral("Enable Till ID Filter"));
        lstTillIDs = CheckList(grpTills, "lstTillIDs");
        tills->addWidget(chkFiltered);
        tills->addWidget(lstTillIDs, 1);
        filters->addWidget(grpTills);
        auto *grpPrinters = new QGroupBox(QStringLiteral("Filter By Printer"), tabSettings);
        auto *printers = new QVBoxLayout(grpPrinters);
        chkPrinterFilter
            = CheckBox(grpPrinters, "chkPrinterFilter", QStringLiteral("Enable Printer Filter"));
        lstPrinters = CheckList(grpPrinters, "lstPrinters");
        printers->addWidget(chkPrinterFilter);
        printers->addWidget(lstPrinters, 1);
        filters->addWidget(grpPrinters);
        page->addLayout(filters, 1);
    }
    pgMain->addTab(tabSettings, QStringLiteral("Settings"));

    // Display
    tabDisplay = new QWidget;
    tabDisplay->setObjectName(QStringLiteral("tabDisplay"));
    {
        auto *page = new QVBoxLayout(tabDisplay);
        auto *cols = new QHBoxLayout;
        cols->addWidget(
            new QLabel(QStringLiteral("No of columns in the completed orders grid"), tabDisplay));
        seCols = SpinBox(tabDisplay, "seCols", TGalleySettings::kMinCols, TGalleySettings::kMaxCols,
                         1, 1);
        cols->addWidget(seCols);
        cols->addStretch(1);
        page->addLayout(cols);

        auto *grpNumber = new QGroupBox(
            QStringLiteral("Select the number to be displayed in the order ID"), tabDisplay);
        auto *numbers = new QHBoxLayout(grpNumber);
        radOrderNo = new QRadioButton(QStringLiteral("Order Number"), grpNumber);
        radOrderNo->setObjectName(QStringLiteral("radOrderNo"));
        radOrderNo->setChecked(true);
        radInvoiceNo = new QRadioButton(QStringLiteral("Invoice Number"), grpNumber);
        radInvoiceNo->setObjectName(QStringLiteral("radInvoiceNo"));
        numbers->addWidget(radOrderNo);
        numbers->addWidget(radInvoiceNo);
        page->addWidget(grpNumber);

        chkAutoExpand
            = CheckBox(tabDisplay, "chkAutoExpand", QStringLiteral("AutoExpand Invoice Details"));
        page->addWidget(chkAutoExpand);
        chkProblemBanner = CheckBox(tabDisplay, "chkProblemBanner",
                                    QStringLiteral("Show database problems in a banner"));
        page->addWidget(chkProblemBanner);
        chkInstantOrders
            = CheckBox(tabDisplay, "chkInstantOrders", QStringLiteral("Show new orders at once"));
        page->addWidget(chkInstantOrders);
        auto *group = new QHBoxLayout;
        chkReportGroup = CheckBox(tabDisplay, "chkReportGroup",
                                  QStringLiteral("Only display items for report group"));
        cboReportGroup = new QComboBox(tabDisplay);
        cboReportGroup->setObjectName(QStringLiteral("cboReportGroup"));
        group->addWidget(chkReportGroup);
        group->addWidget(cboReportGroup, 1);
        page->addLayout(group);

        grpColours = new QGroupBox(QStringLiteral("Colours"), tabDisplay);
        grpColours->setObjectName(QStringLiteral("grpColours"));
        auto *colours = new QVBoxLayout(grpColours);
        pgColours = new QTabWidget(grpColours);
        pgColours->setObjectName(QStringLiteral("pgColours"));
        // The lambda fills member pointers through references, so colWF, colWB and the rest are
        // set once it returns. Tab 0 is Waiting and tab 1 is Completed, an order that
        // ShowColourPreview and UnreadableColours both rely on.
        auto colourPage = [this](const QString &caption, TColorBox *&font, const char *fontName,
                                 TColorBox *&back, const char *backName, TColorBox *&select,
                                 const char *selectName) {
            auto *pageWidget = new QWidget;
            auto *form = new QFormLayout(pageWidget);
            font = ColourBox(pageWidget, fontName);
            back = ColourBox(pageWidget, backName);
            form->addRow(QStringLiteral("Font:"), font);
            form->addRow(QStringLiteral("Background:"), back);
            auto *grpSelected = new QGroupBox(QStringLiteral("Selected"), pageWidget);
            auto *selected = new QFormLayout(grpSelected);
            select = ColourBox(grpSelected, selectName);
            selected->addRow(QStringLiteral("Background:"), select);
            form->addRow(grpSelected);
            pgColours->addTab(pageWidget, caption);
        };
        colourPage(QStringLiteral("Waiting"), colWF, "colWF", colWB, "colWB", colSelect,
                   "colSelect");
        colourPage(QStringLiteral("Completed"), colCF, "colCF", colCB, "colCB", colCSelect,
                   "colCSelect");
        colours->addWidget(pgColours);

        auto *preview = new QHBoxLayout;
        preview->setSpacing(0);
        auto previewColumn = [this](const QString &heading, QList<QLabel *> &lines) {
            auto *column = new QWidget(grpColours);
            auto *v = new QVBoxLayout(column);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(0);
            v->addWidget(new QLabel(heading, column));
            for (const char *text : kSampleLines) {
                auto *line = new QLabel(QString::fromLatin1(text), column);
                line->setAutoFillBackground(true);
                v->addWidget(line);
                lines.append(line);
            }
            return column;
        };
        pnlPreviewNormal = previewColumn(QStringLiteral("Normal"), lblPreviewNormal);
        pnlPreviewSelected = previewColumn(QStringLiteral("Selected"), lblPreviewSelected);
        preview->addWidget(pnlPreviewNormal);
        preview->addWidget(pnlPreviewSelected, 1);
        colours->addLayout(preview);
        page->addWidget(grpColours, 1);
        // The dialog watches the colour group's resizes to keep the Normal preview at half its
        // width (see FormResize).
        grpColours->installEventFilter(this);
    }
    pgMain->addTab(tabDisplay, QStringLiteral("Display"));

    // Service: what a busy kitchen asks for beyond the order grid itself.
    tabService = new QWidget;
    tabService->setObjectName(QStringLiteral("tabService"));
    {
        auto *page = new QVBoxLayout(tabService);
        auto *grpLate = new QGroupBox(QStringLiteral("Late orders"), tabService);
        auto *grid = new QGridLayout(grpLate);
        auto minutes = [grpLate](const char *name) {
            QSpinBox *box = SpinBox(grpLate, name, TGalleySettings::kMinLate,
                                    TGalleySettings::kMaxLate, 1, 0);
            // "Off" is shown while the box sits at its minimum.
            box->setSpecialValueText(QStringLiteral("Off"));
            box->setSuffix(QStringLiteral(" min"));
            return box;
        };
        seLateMinutes = minutes("seLateMinutes");
        colLate = ColourBox(grpLate, "colLate");
        grid->addWidget(new QLabel(QStringLiteral("Late after"), grpLate), 0, 0);
        grid->addWidget(seLateMinutes, 0, 1);
        grid->addWidget(colLate, 0, 2);
        seVeryLateMinutes = minutes("seVeryLateMinutes");
        colVeryLate = ColourBox(grpLate, "colVeryLate");
        grid->addWidget(new QLabel(QStringLiteral("Very late after"), grpLate), 1, 0);
        grid->addWidget(seVeryLateMinutes, 1, 1);
        grid->addWidget(colVeryLate, 1, 2);
        auto *note = new QLabel(QStringLiteral("A waiting order's header takes the colour once "
                                               "the order is that old; very late orders blink."),
                                grpLate);
        note->setWordWrap(true);
        grid->addWidget(note, 2, 0, 1, 3);
        grid->setColumnStretch(2, 1);
        page->addWidget(grpLate);
        chkFollowOtherScreens
            = CheckBox(tabService, "chkFollowOtherScreens", QStringLiteral("Follow other screens"));
        page->addWidget(chkFollowOtherScreens);
        auto *alarm = new QHBoxLayout;
        alarm->addWidget(
            new QLabel(QStringLiteral("Alarm when the board is not live for"), tabService));
        seOfflineAlarmMinutes
            = SpinBox(tabService, "seOfflineAlarmMinutes", TGalleySettings::kMinAlarm,
                      TGalleySettings::kMaxAlarm, 1, 0);
        seOfflineAlarmMinutes->setSpecialValueText(QStringLiteral("Off"));
        seOfflineAlarmMinutes->setSuffix(QStringLiteral(" min"));
        alarm->addWidget(seOfflineAlarmMinutes);
        alarm->addStretch(1);
        page->addLayout(alarm);
        auto *grpHighlight = new QGroupBox(QStringLiteral("Highlight words"), tabService);
        auto *words = new QGridLayout(grpHighlight);
        edtHighlightWords = new QLineEdit(grpHighlight);
        edtHighlightWords->setObjectName(QStringLiteral("edtHighlightWords"));
        edtHighlightWords->setPlaceholderText(QStringLiteral("ALLERGY;NUT=#FF00FF;GLUTEN;NO "));
        colHighlight = ColourBox(grpHighlight, "colHighlight");
        words->addWidget(edtHighlightWords, 0, 0);
        words->addWidget(colHighlight, 0, 1);
        auto *wordsNote = new QLabel(
            QStringLiteral("Item lines with a word starting with one of these are drawn bold in "
                           "its colour. Separate words with \";\"; \"WORD=#RRGGBB\" gives a "
                           "word its own colour. Empty: off."),
            grpHighlight);
        wordsNote->setWordWrap(true);
        words->addWidget(wordsNote, 1, 0, 1, 2);
        words->setColumnStretch(0, 1);
        page->addWidget(grpHighlight);

        auto *grpScreens = new QGroupBox(QStringLiteral("Several screens"), tabService);
        auto *screens = new QGridLayout(grpScreens);
        chkStationMode
            = CheckBox(grpScreens, "chkStationMode", QStringLiteral("This screen is a station"));
        screens->addWidget(chkStationMode, 0, 0, 1, 2);
        edtStationName = new QLineEdit(grpScreens);
        edtStationName->setObjectName(QStringLiteral("edtStationName"));
        edtStationName->setPlaceholderText(QStringLiteral("GRILL"));
        // The length limit matches the 50 characters that SysData's Value holds.
        edtStationName->setMaxLength(50); // what SysData's Value holds
        edtStationName->setEnabled(false);
        screens->addWidget(new QLabel(QStringLiteral("Station name"), grpScreens), 1, 0);
        screens->addWidget(edtStationName, 1, 1);
        chkExpoMode
            = CheckBox(grpScreens, "chkExpoMode", QStringLiteral("This screen is the expo"));
        screens->addWidget(chkExpoMode, 2, 0, 1, 2);
        chkExpoOnlyWhenReady
            = CheckBox(grpScreens, "chkExpoOnlyWhenReady",
                       QStringLiteral("The expo bumps only orders every station has done"));
        chkExpoOnlyWhenReady->setEnabled(false);
        screens->addWidget(chkExpoOnlyWhenReady, 3, 0, 1, 2);
        colExpoReady = ColourBox(grpScreens, "colExpoReady");
        screens->addWidget(new QLabel(QStringLiteral("Ready colour"), grpScreens), 4, 0);
        screens->addWidget(colExpoReady, 4, 1);
        auto *screensNote = new QLabel(QStringLiteral("Each station shows its printer group; "
                                                      "the expo shows every station and "
                                                      "finishes the order."),
                                       grpScreens);
        screensNote->setWordWrap(true);
        screens->addWidget(screensNote, 5, 0, 1, 2);
        screens->setColumnStretch(1, 1);
        page->addWidget(grpScreens);
        page->addStretch(1);
    }
    pgMain->addTab(tabService, QStringLiteral("Service"));

    pnlBottom = new TZxControlsPanel(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->BevelOuter = bvNone;
    pnlBottom->SetLayout(loHorizontal);
    pnlBottom->SetHorizAlignment(taCenter);
    pnlBottom->SetHorizSpacing(5);
    pnlBottom->setFixedHeight(41);
    btnOK = new QPushButton(QStringLiteral("&OK"), pnlBottom);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->resize(75, 25);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), pnlBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->resize(75, 25);
    layout->addWidget(pnlBottom);

    // The size is fixed at whichever is larger, the layout's size hint or 372×451, in each
    // dimension.
    setFixedSize(sizeHint().expandedTo(QSize(372, 451)));
    pgMain->setCurrentWidget(tabSettings);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
    connect(btnEditDBConnection, &QPushButton::clicked, this,
            [this] { btnEditDBConnectionClick(); });
    connect(chkFiltered, &QCheckBox::clicked, this, [this] { chkFilteredClick(); });
    connect(chkPrinterFilter, &QCheckBox::clicked, this, [this] { chkPrinterFilterClick(); });
    connect(lstTillIDs, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { lstTillIDsClick(item); });
    connect(lstPrinters, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { lstPrintersClick(item); });
    connect(pgColours, &QTabWidget::currentChanged, this, [this] { ShowColourPreview(); });
    // toggled, not clicked: loaded values keep the pair exclusive and the boxes enabled too.
    connect(chkStationMode, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chkExpoMode->setChecked(false);
        edtStationName->setEnabled(on);
    });
    connect(chkExpoMode, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chkStationMode->setChecked(false);
        chkExpoOnlyWhenReady->setEnabled(on);
    });
    connect(edtStationName, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int cursor = edtStationName->cursorPosition();
        // textEdited fires only on user typing, not on setText, so rewriting the text here does
        // not call this handler again. The cursor position is restored because setText moves it to
        // the end.
        edtStationName->setText(text.toUpper());
        edtStationName->setCursorPosition(cursor);
    });
    // The preview follows a colour box both when its popup closes and when its selection changes.
    for (TColorBox *box : {colWF, colWB, colSelect, colCF, colCB, colCSelect}) {
        connect(box, &TColorBox::closedUp, this, [this] { ShowColourPreview(); });
        connect(box, &QComboBox::currentIndexChanged, this, [this] { ShowColourPreview(); });
    }
}

void TfrmGYSettings::FormCreate()
{
    // The registry store is configured and written before anything is loaded, and the failures it
    // gathered are logged straight after.
    TGalleySettings::ConfigureAppInfo(m_appInfo);
    m_appInfo.WriteAppInfo();
    LogRegistryFailures();

    m_tills = std::make_unique<TTills>();
    m_tills->SetAdoConnection(m_connection);
    m_unassignedTill = std::make_unique<TTillsItem>();
    // A till entry with ID 0, listed first in the till filter so that orders without a till can be
    // ticked too.
    m_unassignedTill->SetTillID(0);
    m_unassignedTill->SetComputerName(QStringLiteral("Unassigned Orders"));

    LoadTillFilterIDs();
    LoadTillFilterFlag();
    LoadPrinterFilterIDs();
    LoadPrinterFilterFlag();
    // LoadStation fills the station name box from m_filters.
    LoadStation();
}

void TfrmGYSettings::FormDestroy()
{
    // Only the report groups are cleared; the till and printer lists are owned through unique_ptr.
    m_reportGroups.Clear();
}

// --- the settings, current ------------------------------------------------------------

TGalleySettings TfrmGYSettings::Settings() const
{
    TGalleySettings s;
    s.NoOrdersCols = seCols->value();
    s.PollInterval = sePoll->value();
    s.FontSize = seFontSize->value();
    s.DisablePending = chkDisablePending->isChecked();
    s.PrintLabels = chkAutoPrintLabels->isChecked();
    s.UseEmpColours = chkUseEmployeeColours->isChecked();
    s.EnableSizes = chkSizes->isChecked();
    s.DisplayInvoiceNo = radInvoiceNo->isChecked();
    s.AutoExpand = chkAutoExpand->isChecked();
    s.ProblemBanner = chkProblemBanner->isChecked();
    s.InstantOrders = chkInstantOrders->isChecked();
    s.FollowOtherScreens = chkFollowOtherScreens->isChecked();
    s.LimitToReportGroup = chkReportGroup->isChecked();
    const int index = cboReportGroup->currentIndex();
    // When the combo holds no valid selection, for example because the groups failed to load, the
    // report group read at load time is kept, so saving does not lose it.
    s.ReportGroup = index >= 0 && index < m_reportGroups.Count()
        ? m_reportGroups.Items(index).ReportGroupID
        : m_loadedReportGroup;
    s.SelectColour = colSelect->Selected();
    s.WaitingBackground = colWB->Selected();
    s.WaitingFont = colWF->Selected();
    s.CompletedSelectColour = colCSelect->Selected();
    s.CompletedBackground = colCB->Selected();
    s.CompletedFont = colCF->Selected();
    s.LateMinutes = seLateMinutes->value();
    s.VeryLateMinutes = seVeryLateMinutes->value();
    s.OfflineAlarmMinutes = seOfflineAlarmMinutes->value();
    s.LateColour = colLate->Selected();
    s.VeryLateColour = colVeryLate->Selected();
    s.HighlightWords = edtHighlightWords->text();
    s.HighlightColour = colHighlight->Selected();
    s.StationMode = chkStationMode->isChecked();
    s.ExpoMode = chkExpoMode->isChecked();
    s.ExpoOnlyWhenReady = chkExpoOnlyWhenReady->isChecked();
    s.ExpoReadyColour = colExpoReady->Selected();
    return s;
}

int TfrmGYSettings::ReportGroupLimit() const
{
    const int index = cboReportGroup->currentIndex();
    // Returns 0 when the limit is unticked or no group is selected; otherwise the selected group's
    // ID.
    if (!chkReportGroup->isChecked() || index < 0 || index >= m_reportGroups.Count())
        return 0;
    return m_reportGroups.Items(index).ReportGroupID;
}

TMonitorSettings TfrmGYSettings::MonitorSettings() const
{
    const QString name = edtStationName->text();
    return {.Galley = Settings(),
            .Filters = m_filters.Values(),
            .ReportGroupID = ReportGroupLimit(),
            .TillID = m_filters.TillID(),
            .StationName
            = chkStationMode->isChecked() ? m_filters.StationNameOrDefault(name) : name.trimmed()};
}

// --- registry values -------------------------------------------------------------------

// A registry store that cannot be used leaves the defaults on screen; the log says why.
void TfrmGYSettings::LogRegistryFailures()
{
    // TakeFailures hands over each failure gathered since the last call, so each one is logged
    // once.
    for (const TFailure &failure : m_appInfo.TakeFailures())
        qWarning().noquote() << "Galley settings:" << failure.Text;
}

bool TfrmGYSettings::LoadSettings()
{
    TGalleySettings s = Settings(); // a colour never stored keeps the box's colour
    s.Load(m_appInfo);
    LogRegistryFailures();
    // The stored group is recorded before the combo is refilled, because PopulatecboReportGroup
    // resets the selection to the first group.
    m_loadedReportGroup = s.ReportGroup;
    PopulatecboReportGroup();
    ApplyToControls(s);
    ShowColourPreview();
    // Always returns true; registry failures are logged, not reported through the result.
    return true;
}

void TfrmGYSettings::ApplyToControls(const TGalleySettings &s)
{
    // Held for the whole method, so ticks and selections set here are treated as loading.
    LoadingGuard loading(m_loading);
    seCols->setValue(s.NoOrdersCols);
    sePoll->setValue(s.PollInterval);
    seFontSize->setValue(s.FontSize);
    chkDisablePending->setChecked(s.DisablePending);
    chkAutoPrintLabels->setChecked(s.PrintLabels);
    chkUseEmployeeColours->setChecked(s.UseEmpColours);
    chkSizes->setChecked(s.EnableSizes);
    (s.DisplayInvoiceNo ? radInvoiceNo : radOrderNo)->setChecked(true);
    chkAutoExpand->setChecked(s.AutoExpand);
    chkProblemBanner->setChecked(s.ProblemBanner);
    chkInstantOrders->setChecked(s.InstantOrders);
    chkFollowOtherScreens->setChecked(s.FollowOtherScreens);
    chkReportGroup->setChecked(s.LimitToReportGroup);
    // IndexForStored turns the stored group ID into a combo index.
    cboReportGroup->setCurrentIndex(m_reportGroups.IndexForStored(s.ReportGroup));
    colSelect->SetSelected(s.SelectColour);
    colWB->SetSelected(s.WaitingBackground);
    colWF->SetSelected(s.WaitingFont);
    colCSelect->SetSelected(s.CompletedSelectColour);
    colCB->SetSelected(s.CompletedBackground);
    colCF->SetSelected(s.CompletedFont);
    seLateMinutes->setValue(s.LateMinutes);
    seVeryLateMinutes->setValue(s.VeryLateMinutes);
    seOfflineAlarmMinutes->setValue(s.OfflineAlarmMinutes);
    colLate->SetSelected(s.LateColour);
    colVeryLate->SetSelected(s.VeryLateColour);
    edtHighlightWords->setText(s.HighlightWords);
    colHighlight->SetSelected(s.HighlightColour);
    chkStationMode->setChecked(s.StationMode);
    // The toggled handlers run on these setChecked calls as well. When both modes are stored as
    // on, checking Expo after Station unchecks Station, so Expo wins.
    chkExpoMode->setChecked(s.ExpoMode);
    chkExpoOnlyWhenReady->setChecked(s.ExpoOnlyWhenReady);
    colExpoReady->SetSelected(s.ExpoReadyColour);
}

void TfrmGYSettings::SaveSettings()
{
    // The galley settings go to the registry store first; the filter ID lists and the station
    // follow through m_filters.
    Settings().Save(m_appInfo);
    LogRegistryFailures();
    m_filters.StoreTillFilterIDs(TickedIDs(lstTillIDs));
    m_filters.StorePrinterFilterIDs(TickedIDs(lstPrinters));
    // The station is stored together with the same report group limit that MonitorSettings
    // reports.
    m_filters.StoreStation(chkStationMode->isChecked(), edtStationName->text(), ReportGroupLimit());
}

void TfrmGYSettings::PopulatecboReportGroup()
{
    LoadingGuard loading(m_loading);
    // Filled afresh, so loading the settings twice does not list every group twice.
    cboReportGroup->clear();
    m_reportGroups.Clear();
    try {
        // If loading the groups fails, the failure is reported as a note and the combo is filled
        // with whatever m_reportGroups holds.
        m_reportGroups.Populate(m_connection);
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Could not load list of Report Groups\r"), ExceptionMessage(e),
                    QStringLiteral("TfrmGYSettings.PopulatecboReportGroup"), TRaisedIn::Note);
    }
    for (int i = 0; i < m_reportGroups.Count(); ++i)
        cboReportGroup->addItem(m_reportGroups.Items(i).Description,
                                m_reportGroups.Items(i).ReportGroupID);
    // Selects the first group, or no selection (-1) when the list is empty.
    cboReportGroup->setCurrentIndex(m_reportGroups.Count() > 0 ? 0 : -1);
}

int TfrmGYSettings::IndexOfReportGroup(int reportGroupID) const
{
    return m_reportGroups.IndexOfReportGroup(reportGroupID);
}

// --- showing ---------------------------------------------------------------------------

bool TfrmGYSettings::Execute()
{
    FormShow();
    if (!parentWidget()) {
        // A dialog without a parent is centred on the primary screen's available area. When there
        // is no primary screen it stays where it is.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    platform::DialogRequest request;
    request.Kind = QStringLiteral("GalleySettings");
    request.Caption = windowTitle();
    request.Window = this;
    const int result
        = platform::RunModal(request, [this] { return platform::DialogAnswer(exec()); }).Result;
    return result == platform::mrOk;
}

void TfrmGYSettings::FormShow()
{
    // The flag covers this showing only; it is set again by btnEditDBConnectionClick.
    m_connectionChanged = false;
    pgMain->setCurrentWidget(tabSettings);
    ShowColourPreview();
    // The filter IDs are reread from the store before the lists are filled, so the ticks show the
    // stored IDs.
    LoadTillFilterIDs();
    LoadPrinterFilterIDs();
    FillTillList();
    FillPrinterList();
}

void TfrmGYSettings::ShowColourPreview()
{
    // Tab index 1 is Completed; any other index previews the Waiting colours.
    const bool completed = pgColours->currentIndex() == 1;
    const TColor text = (completed ? colCF : colWF)->Selected();
    const TColor back = (completed ? colCB : colWB)->Selected();
    const TColor selected = (completed ? colCSelect : colSelect)->Selected();
    for (QLabel *line : std::as_const(lblPreviewNormal))
        Paint(line, text, back);
    for (QLabel *line : std::as_const(lblPreviewSelected))
        Paint(line, text, selected);
}

bool TfrmGYSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grpColours && event->type() == QEvent::Resize)
        FormResize();
    // The event is always passed on, so the group still gets its own resize handling.
    return QDialog::eventFilter(watched, event);
}

void TfrmGYSettings::FormResize()
{
    // Only the Normal column gets a fixed width; the Selected column takes the rest because it has
    // stretch 1.
    pnlPreviewNormal->setFixedWidth(grpColours->width() / 2);
}

// --- the filters -----------------------------------------------------------------------

void TfrmGYSettings::LoadTillFilterIDs()
{
    m_filters.LoadTillFilterIDs();
}

void TfrmGYSettings::LoadPrinterFilterIDs()
{
    m_filters.LoadPrinterFilterIDs();
}

void TfrmGYSettings::LoadTillFilterFlag()
{
    m_filters.LoadTillFilterFlag();
    // Each flag loader updates both checkboxes and both lists, from whatever m_filters currently
    // holds.
    ShowFilterFlags();
}

void TfrmGYSettings::LoadPrinterFilterFlag()
{
    m_filters.LoadPrinterFilterFlag();
    ShowFilterFlags();
}

void TfrmGYSettings::LoadStation()
{
    m_filters.LoadStation();
    edtStationName->setText(m_filters.StationName);
}

void TfrmGYSettings::ShowFilterFlags()
{
    LoadingGuard loading(m_loading);
    chkFiltered->setChecked(m_filters.TillFilterEnabled);
    lstTillIDs->setEnabled(m_filters.TillFilterEnabled);
    chkPrinterFilter->setChecked(m_filters.PrinterFilterEnabled);
    // setChecked does not emit clicked, so showing the flags never calls chkFilteredClick or
    // chkPrinterFilterClick to store them again.
    lstPrinters->setEnabled(m_filters.PrinterFilterEnabled);
}

void TfrmGYSettings::FillTillList()
{
    LoadingGuard loading(m_loading);
    lstTillIDs->clear();
    m_tills->Clear(); // a table emptied since the last showing lists no stale tills
    m_tills->LoadAll();
    // The Unassigned entry (ID 0) always comes first. Each real till follows as "ID - computer
    // name", ticked when its ID is in the stored list.
    CheckItem(lstTillIDs, m_unassignedTill->ComputerName(), m_unassignedTill->TillID(),
              m_filters.TillFilterIDs.contains(QString::number(m_unassignedTill->TillID())));
    for (int i = 0; i < m_tills->Count(); ++i) {
        const TTillsItem *till = m_tills->Items(i);
        CheckItem(lstTillIDs,
                  QString::number(till->TillID()) + QStringLiteral(" - ")
                      + TrimControls(till->ComputerName()),
                  till->TillID(),
                  m_filters.TillFilterIDs.contains(QString::number(till->TillID())));
    }
}

void TfrmGYSettings::FillPrinterList()
{
    LoadingGuard loading(m_loading);
    lstPrinters->clear();
    // A shared printer list is used when one was supplied. Otherwise this dialog creates its own
    // on first use and reloads it on every fill.
    T_Printers *printers = m_sharedPrinters;
    if (!printers) {
        if (!m_ownPrinters) {
            m_ownPrinters = std::make_unique<T_Printers>();
            m_ownPrinters->SetAdoConnection(m_connection);
        }
        m_ownPrinters->Clear();
        m_ownPrinters->LoadAll();
        printers = m_ownPrinters.get();
    }
    for (int i = 0; i < printers->Count(); ++i) {
        const T_PrintersItem *printer = printers->Items(i);
        CheckItem(lstPrinters, TrimControls(printer->Name()), printer->PrintersID(),
                  m_filters.PrinterFilterIDs.contains(QString::number(printer->PrintersID())));
    }
}

// --- clicks ----------------------------------------------------------------------------

void TfrmGYSettings::chkFilteredClick()
{
    Guarded(this, [this] {
        const bool on = chkFiltered->isChecked();
        // The flag is stored at the moment of the click, before OK, and the list is enabled to
        // match.
        m_filters.StoreTillFilterFlag(on);
        lstTillIDs->setEnabled(on);
    });
}

void TfrmGYSettings::chkPrinterFilterClick()
{
    Guarded(this, [this] {
        const bool on = chkPrinterFilter->isChecked();
        m_filters.StorePrinterFilterFlag(on);
        lstPrinters->setEnabled(on);
    });
}

// The tick mark is what the user sees, so the stored list follows the tick: ticking adds
// the ID, unticking removes it.
void TfrmGYSettings::lstTillIDsClick(QListWidgetItem *item)
{
    // Item changes made while a list is being filled are not user ticks and are ignored.
    if (m_loading || !item)
        return;
    Guarded(this, [this, item] {
        // The ID is stored in the same decimal form that TickedIDs and FillTillList use.
        m_filters.SetTillFilterID(QString::number(item->data(Qt::UserRole).toInt()),
                                  item->checkState() == Qt::Checked);
    });
}

void TfrmGYSettings::lstPrintersClick(QListWidgetItem *item)
{
    if (m_loading || !item)
        return;
    Guarded(this, [this, item] {
        m_filters.SetPrinterFilterID(QString::number(item->data(Qt::UserRole).toInt()),
                                     item->checkState() == Qt::Checked);
    });
}

namespace {

// The first colour page whose text would vanish into one of its backgrounds: its tab
// index and what the text cannot be read on; -1 when every text can be read.
std::pair<int, QString> UnreadableColours(const TGalleySettings &s)
{
    const auto same = [](TColor a, TColor b) {
        const QColor qa = platform::ToQColor(a);
        const QColor qb = platform::ToQColor(b);
        // Colours are compared on rgb(), so alpha is ignored. A colour that is not valid never
        // matches anything.
        return qa.isValid() && qb.isValid() && qa.rgb() == qb.rgb();
    };
    const struct
    {
        TColor font, back, selected;
    } pages[] = {{s.WaitingFont, s.WaitingBackground, s.SelectColour},
                 {s.CompletedFont, s.CompletedBackground, s.CompletedSelectColour}};
    // Waiting is checked before Completed, and plain background before selected. Example: black
    // text on a black Waiting background gives {0, "background"}.
    for (int i = 0; i < 2; ++i) {
        if (same(pages[i].font, pages[i].back))
            return {i, QStringLiteral("background")};
        if (same(pages[i].font, pages[i].selected))
            return {i, QStringLiteral("selected background")};
    }
    return {-1, QString()};
}

} // namespace

void TfrmGYSettings::btnOKClick()
{
    Guarded(this, [this] {
        // Orders drawn in their background's colour cannot be read: say so, show the page
        // and keep the dialog open.
        const auto [page, what] = UnreadableColours(Settings());
        if (page >= 0) {
            pgMain->setCurrentWidget(tabDisplay);
            pgColours->setCurrentIndex(page);
            // The message names the tab caption, for example "The Waiting font colour is the same
            // as its background". Returning leaves the dialog open with nothing saved.
            InfoDlg(QStringLiteral("The %1 font colour is the same as its %2: the orders "
                                   "could not be read. Choose another colour.")
                        .arg(pgColours->tabText(page), what));
            return;
        }
        // Only readable colours reach saving, and the dialog closes only after saving has run.
        SaveSettings();
        done(platform::mrOk);
    });
}

void TfrmGYSettings::btnEditDBConnectionClick()
{
    Guarded(this, [this] {
        TZXAdoConnection keeper;
        // The connection editor is keyed by the application key and connection name.
        keeper.SetApplicationKey(ConnectionAppKey);
        keeper.ConnectionName = ConnectionName;
        if (keeper.EditConnectionString()) {
            // Only an edit that reports a change sets the flag and emits the signal. m_connection
            // itself is not replaced here.
            m_connectionChanged = true;
            emit connectionStringChanged();
        }
    });
}
