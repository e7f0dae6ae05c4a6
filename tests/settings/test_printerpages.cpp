// The printer pages offscreen: the shop's printer list and its properties, a till's printer
// links by category, the available printers, the report list and the device names.

#include "PrinterPagesFixture.h"

namespace {

// The property editors of the selected printer, which stay disabled while no printer is selected.
const char *const kPropertyControls[]
    = {"txtPrntSetupDescription",   "cboPrntSetupCategory",    "cboPrntSetupType",
       "cboPrntSetupModel",         "spinPrntSetupPageLength", "spinPrntSetupPageWidth",
       "spinPrntSetupFooterHeight", "chkPrintLateVoucher",     "chkExtendedProductionSlip"};

using PrinterPagesList = PrinterPagesFixture;

TEST_F(PrinterPagesList, EmptyTableDisablesDeleteThePropertiesAndAdding)
{
    // With no printers nothing can be listed, deleted, edited or offered to the till, so every
    // control that needs a selection or an available printer is off.
    Open();
    EXPECT_EQ(AllControl<QListWidget>("lstPrntAll")->count(), 0);
    EXPECT_FALSE(AllControl<TTchButton>("btnDeletePrinter")->isEnabled());
    for (const char *name : kPropertyControls)
        EXPECT_FALSE(AllControl<QWidget>(name)->isEnabled()) << name;
    EXPECT_EQ(LocalControl<QListWidget>("lstPrntAvail")->count(), 0);
    EXPECT_FALSE(LocalControl<TTchButton>("btnAddLocalPrinter")->isEnabled());
    EXPECT_FALSE(LocalControl<TTchButton>("btnAddAllPrinters")->isEnabled());
}

TEST_F(PrinterPagesList, AddStoresANewPrinterShownLastWithTheFirstSelected)
{
    // Both printers are already linked to till 11, the till whose page is shown, so it starts with
    // nothing available.
    Printer(1, "Kitchen", kProduction);
    Printer(2, "Bar", kProduction);
    Link(11, 1);
    Link(11, 2);
    Open();
    QSignalSpy changed(All.get(), &TfraAllPrinters::SettingChanged);
    QSignalSpy printersChanged(All.get(), &TfraAllPrinters::PrintersChanged);
    EXPECT_EQ(LocalControl<QListWidget>("lstPrntAvail")->count(), 0);

    // The new printer goes straight to the database, so nothing is left pending in memory,
    // PrintersChanged fires once and SettingChanged not at all.
    AllControl<TTchButton>("btnAddPrinter")->Click();

    EXPECT_TRUE(Dialogs.Requests().isEmpty());
    auto *list = AllControl<QListWidget>("lstPrntAll");
    // Bar comes before Kitchen though stored after it, so the list is ordered by name; the first
    // row stays selected and its properties fill the editors.
    EXPECT_EQ(Texts(list), (QStringList {"Bar", "Kitchen", "New Printer2"}));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(AllControl<QLineEdit>("txtPrntSetupDescription")->text(), "Bar");
    // A new printer is stored with page length 26.
    EXPECT_EQ(Db.Scalar("SELECT PageLength FROM Printers WHERE Name = 'New Printer2'").toInt(), 26);
    EXPECT_EQ(Settings.Printers().NewCount() + Settings.Printers().ModifiedCount(), 0);
    EXPECT_EQ(printersChanged.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    // The till page offers the new printer at once.
    EXPECT_EQ(Texts(LocalControl<QListWidget>("lstPrntAvail")), QStringList {"New Printer2"});
    EXPECT_TRUE(LocalControl<TTchButton>("btnAddLocalPrinter")->isEnabled());
}

TEST_F(PrinterPagesList, PropertyChangesStayInMemoryUntilSaved)
{
    Printer(1, "Kitchen", kInvoice);
    Open();
    QSignalSpy changed(All.get(), &TfraAllPrinters::SettingChanged);
    auto *slip = AllControl<QCheckBox>("chkExtendedProductionSlip");
    EXPECT_FALSE(slip->isEnabled()) << "an invoice printer has no production slip";

    // Six edits, each emitting SettingChanged once; the list shows the new name at once while the
    // table keeps Kitchen until saved.
    AllControl<QLineEdit>("txtPrntSetupDescription")->setText("Grill");
    AllControl<QComboBox>("cboPrntSetupCategory")->setCurrentIndex(kProduction);
    AllControl<QComboBox>("cboPrntSetupType")->setCurrentIndex(2);
    AllControl<QSpinBox>("spinPrntSetupPageWidth")->setValue(48);
    AllControl<QCheckBox>("chkPrintLateVoucher")->setChecked(true);
    EXPECT_TRUE(slip->isEnabled());
    slip->setChecked(true);

    EXPECT_EQ(changed.count(), 6);
    EXPECT_EQ(Texts(AllControl<QListWidget>("lstPrntAll")), QStringList {"Grill"});
    EXPECT_EQ(Db.Scalar("SELECT Name FROM Printers").toString(), "Kitchen") << "not yet saved";

    Settings.Printers().Update(); // what Apply does with the printer list
    // Category 1 is the combo index kProduction chosen above; PageLength was not edited and keeps
    // its stored 40.
    EXPECT_EQ(Db.Count("Printers",
                       "Name = 'Grill' AND Category = 1 AND [Type] = 2 AND "
                       "PageWidth = 48 AND PrintLateVoucher = 1 AND "
                       "ExtendedProductionSlip = 1 AND PageLength = 40"),
              1);

    // Filling the page again is not a change.
    All->RefreshAllPrinters(true);
    EXPECT_EQ(changed.count(), 6);
}

using PrinterPagesTill = PrinterPagesFixture;

// One printer category with the enabled state expected of the copies box and of the line-price and
// totals boxes.
struct PrinterPagesLinkCase
{
    const char *name;
    int category;
    bool copiesEnabled;
    bool kitchenSlipBoxesEnabled;
};

class PrinterPagesLinkEnabling : public PrinterPagesFixture,
                                 public ::testing::WithParamInterface<PrinterPagesLinkCase>
{
};

TEST_P(PrinterPagesLinkEnabling, FollowsThePrinterCategory)
{
    const PrinterPagesLinkCase &c = GetParam();
    // One printer of the case's category, linked to till 11; ShowCategory then switches to that
    // category's tab.
    Printer(1, "Printer", c.category);
    Link(11, 1);
    Open();
    ShowCategory(c.category);
    ASSERT_EQ(Texts(LocalControl<QListWidget>("lstPrntLocal")), QStringList {"Printer"});
    EXPECT_TRUE(LocalControl<QComboBox>("cboPrntDevice")->isEnabled());
    EXPECT_TRUE(LocalControl<QCheckBox>("chkPrntDirectToPort")->isEnabled());
    EXPECT_TRUE(LocalControl<QComboBox>("cboReportList")->isEnabled());
    EXPECT_EQ(LocalControl<QSpinBox>("spinPrntCopies")->isEnabled(), c.copiesEnabled);
    EXPECT_EQ(LocalControl<QCheckBox>("chkPrintLinePrices")->isEnabled(),
              c.kitchenSlipBoxesEnabled);
    EXPECT_EQ(LocalControl<QCheckBox>("chkPrintTotals")->isEnabled(), c.kitchenSlipBoxesEnabled);
    // Copies reads 2, the value the link was stored with; only its enabled state depends on the
    // category.
    EXPECT_EQ(LocalControl<QSpinBox>("spinPrntCopies")->value(), 2);

    // Another tab without links disables the link controls.
    ShowCategory((c.category + 1) % 3);
    EXPECT_EQ(LocalControl<QListWidget>("lstPrntLocal")->count(), 0);
    EXPECT_FALSE(LocalControl<QComboBox>("cboPrntDevice")->isEnabled());
    EXPECT_FALSE(LocalControl<TTchButton>("btnDelLocalPrinter")->isEnabled());
    EXPECT_FALSE(LocalControl<TTchButton>("btnDelAllLocalPrinters")->isEnabled());
}

// Credit-card links have no copies, and only production links offer line prices and totals.
INSTANTIATE_TEST_SUITE_P(
    Categories, PrinterPagesLinkEnabling,
    ::testing::Values(PrinterPagesLinkCase {"Invoice", kInvoice, true, false},
                      PrinterPagesLinkCase {"Production", kProduction, true, true},
                      PrinterPagesLinkCase {"CreditCard", kCreditCard, false, false}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(PrinterPagesTill, RemoveAllOnOneTabRemovesEveryCategory)
{
    // Till 11 has one link per category and till 12 a Kitchen link; the page opens on the invoice
    // tab, showing Front.
    Printer(1, "Front", kInvoice);
    Printer(2, "Kitchen", kProduction);
    Printer(3, "Card", kCreditCard);
    for (int id : {1, 2, 3})
        Link(11, id);
    Link(12, 2);
    Open();
    ASSERT_EQ(Texts(LocalControl<QListWidget>("lstPrntLocal")), QStringList {"Front"});

    // The delete-all button on one tab removes till 11's links in every category, and none of till
    // 12's.
    ClickLocal("btnDelAllLocalPrinters");

    EXPECT_EQ(LinksOfTill(11), 0);
    EXPECT_EQ(LinksOfTill(12), 1) << "another till's link stays";
    EXPECT_EQ(Settings.Local().TillPrinters().Count(), 0);
    // All three printers return to the available list, ordered by name.
    EXPECT_EQ(Texts(LocalControl<QListWidget>("lstPrntAvail")),
              (QStringList {"Card", "Front", "Kitchen"}));
    EXPECT_FALSE(LocalControl<TTchButton>("btnDelAllLocalPrinters")->isEnabled());
}

TEST_F(PrinterPagesTill, AddAllLinksEveryUnlinkedPrinterWhateverItsCategory)
{
    Printer(1, "Front", kInvoice);
    Printer(2, "Kitchen", kProduction);
    Printer(3, "Card", kCreditCard);
    Open();
    ASSERT_EQ(LocalControl<QListWidget>("lstPrntAvail")->count(), 3);

    // Links all three printers, each with one copy, although only the invoice tab is showing.
    ClickLocal("btnAddAllPrinters");

    EXPECT_EQ(Db.Count("TillsLinkPrinters", "fkTillsID = 11 AND Copies = 1"), 3);
    EXPECT_EQ(LocalControl<QListWidget>("lstPrntAvail")->count(), 0);
    EXPECT_FALSE(LocalControl<TTchButton>("btnAddLocalPrinter")->isEnabled());
    EXPECT_FALSE(LocalControl<TTchButton>("btnAddAllPrinters")->isEnabled());
    EXPECT_EQ(Texts(LocalControl<QListWidget>("lstPrntLocal")), QStringList {"Front"});
    ShowCategory(kProduction);
    EXPECT_EQ(Texts(LocalControl<QListWidget>("lstPrntLocal")), QStringList {"Kitchen"});
}

TEST_F(PrinterPagesTill, AddAndRemoveOneSelectedPrinter)
{
    Printer(1, "Kitchen", kProduction);
    Printer(2, "Grill", kProduction);
    Printer(3, "Bar", kProduction);
    Open();
    ShowCategory(kProduction);
    auto *avail = LocalControl<QListWidget>("lstPrntAvail");
    ASSERT_EQ(Texts(avail), (QStringList {"Bar", "Grill", "Kitchen"}));
    avail->clearSelection();
    // Selects Grill and Kitchen and leaves Bar, so every selected row must be added and only
    // those.
    avail->item(1)->setSelected(true);
    avail->item(2)->setSelected(true);

    ClickLocal("btnAddLocalPrinter");
    EXPECT_EQ(Texts(LocalControl<QListWidget>("lstPrntLocal")), (QStringList {"Grill", "Kitchen"}));
    EXPECT_EQ(Texts(avail), QStringList {"Bar"});

    // Row 1 of the local list is Kitchen; removing it leaves the Grill link (printer 2) and
    // returns Kitchen to the available list after Bar.
    LocalControl<QListWidget>("lstPrntLocal")->setCurrentRow(1);
    ClickLocal("btnDelLocalPrinter");
    EXPECT_EQ(Db.Count("TillsLinkPrinters", "fkTillsID = 11"), 1);
    EXPECT_EQ(Db.Count("TillsLinkPrinters", "fkPrintersID = 2"), 1);
    EXPECT_EQ(Texts(avail), (QStringList {"Bar", "Kitchen"}));
}

TEST_F(PrinterPagesTill, ReportListShowsTheProgramsReportFilesAndStoresChoices)
{
    // notes.txt is not an .rpt file and must stay off the list.
    AddReportFile("Kitchen.rpt");
    AddReportFile("Bar.rpt");
    AddReportFile("notes.txt");
    Printer(1, "Kitchen", kProduction);
    // The link stores a Windows path; the combo matches it by file name, so Kitchen is selected.
    Link(11, 1, "Kitchen Epson", "C:\\Vela\\CRRpts\\Printer\\Kitchen.rpt");
    Open();
    ShowCategory(kProduction);
    QSignalSpy changed(Local.get(), &TfraTillPrinters::SettingChanged);
    auto *report = LocalControl<QComboBox>("cboReportList");
    // None comes first, then the report names ordered by name.
    EXPECT_EQ(Items(report), (QStringList {"None", "Bar", "Kitchen"}));
    EXPECT_EQ(report->currentText(), "Kitchen");

    TVelaPrintersItem *link = Settings.Local().TillPrinters().Items(0);
    report->setCurrentIndex(report->findText("Bar"));
    // A chosen report is stored as its full path in this program's CRRpts/Printer folder with
    // native separators; None stores an empty name, and each choice counts as one change.
    EXPECT_EQ(link->ReportFileName(),
              QDir::toNativeSeparators(Program.filePath("CRRpts/Printer/Bar.rpt")));
    report->setCurrentIndex(0);
    EXPECT_EQ(link->ReportFileName(), QString());
    EXPECT_EQ(changed.count(), 2);
}

// A link of another computer naming a report this machine has too: choosing that report
// again (after another) keeps the other computer's path, not this machine's.
TEST_F(PrinterPagesTill, ChoosingTheSameReportKeepsTheOtherComputersPath)
{
    AddReportFile("Kitchen.rpt");
    AddReportFile("Bar.rpt");
    const QString windowsPath = QStringLiteral("C:\\Vela\\CRRpts\\Printer\\Kitchen.rpt");
    Printer(1, "Kitchen", kProduction);
    // windowsPath differs from this machine's own Kitchen.rpt path, so choosing Kitchen could
    // store either.
    Link(11, 1, "Kitchen Epson", windowsPath);
    Open();
    ShowCategory(kProduction);
    auto *report = LocalControl<QComboBox>("cboReportList");
    ASSERT_EQ(report->currentText(), "Kitchen");
    TVelaPrintersItem *link = Settings.Local().TillPrinters().Items(0);
    report->setCurrentIndex(report->findText("Bar"));
    EXPECT_EQ(link->ReportFileName(),
              QDir::toNativeSeparators(Program.filePath("CRRpts/Printer/Bar.rpt")));
    report->setCurrentIndex(report->findText("Kitchen"));
    // Choosing Kitchen again brings back the stored path, not the local one, and the list still
    // holds a single Kitchen entry.
    EXPECT_EQ(link->ReportFileName(), windowsPath);
    EXPECT_EQ(Items(report), (QStringList {"None", "Bar", "Kitchen"}));

    // Shown again (another link, then this one): still one "Kitchen", still that path.
    Local->RefreshLocalPrinters(false);
    EXPECT_EQ(Items(report), (QStringList {"None", "Bar", "Kitchen"}));
    report->setCurrentIndex(report->findText("Bar"));
    report->setCurrentIndex(report->findText("Kitchen"));
    EXPECT_EQ(link->ReportFileName(), windowsPath);
}

TEST_F(PrinterPagesTill, WithoutAReportFolderOnlyNoneIsListed)
{
    Printer(1, "Front", kInvoice);
    Link(11, 1);
    Open();
    EXPECT_EQ(Items(LocalControl<QComboBox>("cboReportList")), QStringList {"None"});
    EXPECT_EQ(LocalControl<QComboBox>("cboReportList")->currentText(), "None");
}

// Names stored by other tills must survive this one showing and saving them.
TEST_F(PrinterPagesTill, ForeignDeviceAndReportNamesAreShownAndSavedUnchanged)
{
    AddReportFile("Kitchen.rpt");
    // A network device name missing from this machine's device list, and a report path on another
    // drive and folder.
    const QString device = QStringLiteral("\\\\FRONTDESK\\EPSON TM-T88");
    const QString reportPath = QStringLiteral("D:\\Zentrix\\CRRpts\\Printer\\Special.rpt");
    Printer(1, "Kitchen", kProduction);
    Link(11, 1, device, reportPath);
    Open();
    ShowCategory(kProduction);
    QSignalSpy changed(Local.get(), &TfraTillPrinters::SettingChanged);

    auto *deviceBox = LocalControl<QComboBox>("cboPrntDevice");
    EXPECT_EQ(Items(deviceBox), (QStringList {"Kitchen Epson", "Bar Star"}));
    // A device missing from the list shows as the combo's edit text.
    EXPECT_EQ(deviceBox->currentText(), device);
    // Special.rpt exists nowhere here, yet its name is shown, taken from the stored path.
    EXPECT_EQ(LocalControl<QComboBox>("cboReportList")->currentText(), "Special");

    LocalControl<QSpinBox>("spinPrntCopies")->setValue(3);
    Local->RefreshLocalPrinters(false); // as the window does after saving other pages
    Settings.Local().TillPrinters().Update(); // what Apply does with the till's links

    // Only the copies edit counts as a change; showing the foreign names and refreshing add none,
    // so the device and path are written back as stored.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Db.Scalar("SELECT Device FROM TillsLinkPrinters").toString(), device);
    EXPECT_EQ(Db.Scalar("SELECT ReportFileName FROM TillsLinkPrinters").toString(), reportPath);
    EXPECT_EQ(Db.Scalar("SELECT Copies FROM TillsLinkPrinters").toInt(), 3);

    // Typing a device name stores it as typed.
    deviceBox->setEditText("Bar Star");
    EXPECT_EQ(Settings.Local().TillPrinters().Items(0)->Device(), "Bar Star");
}

struct PrinterPagesReportCase
{
    const char *name;
    const char *stored;
    const char *shown;
};

class PrinterPagesReportName : public ::testing::TestWithParam<PrinterPagesReportCase>
{
};

TEST_P(PrinterPagesReportName, StripsFolderAndExtension)
{
    const PrinterPagesReportCase &c = GetParam();
    EXPECT_EQ(TfraTillPrinters::ReportDisplayName(QString::fromUtf8(c.stored)),
              QString::fromUtf8(c.shown));
}

// ReportDisplayName keeps what follows the last slash or backslash, drops from the last dot on,
// trims surrounding blanks and shows None for an empty name; e.g. "C:\Vela\Kitchen.v2.rpt" gives
// "Kitchen.v2".
INSTANTIATE_TEST_SUITE_P(
    Names, PrinterPagesReportName,
    ::testing::Values(
        PrinterPagesReportCase {"WindowsPath", "C:\\Vela\\CRRpts\\Printer\\Kitchen.rpt", "Kitchen"},
        PrinterPagesReportCase {"UnixPath", "/opt/vela/CRRpts/Printer/Bar.rpt", "Bar"},
        PrinterPagesReportCase {"MixedSeparators", "C:\\Vela/CRRpts\\Printer/Slip.rpt", "Slip"},
        PrinterPagesReportCase {"DotsInName", "C:\\Vela\\Kitchen.v2.rpt", "Kitchen.v2"},
        PrinterPagesReportCase {"Blanks", "  Kitchen.rpt  ", "Kitchen"},
        PrinterPagesReportCase {"Empty", "", "None"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(PrinterPagesReportNameMarker, StoredNulMarkerReadsAsNone)
{
    // A name holding one NUL character also reads as None.
    EXPECT_EQ(TfraTillPrinters::ReportDisplayName(QString(QChar(0))), "None");
}

struct PrinterPagesRefreshCase
{
    const char *name;
    bool allPrinters;
    const char *raisedIn;
    const char *message;
};

class PrinterPagesRefreshFailure : public PrinterPagesFixture,
                                   public ::testing::WithParamInterface<PrinterPagesRefreshCase>
{
};

TEST_P(PrinterPagesRefreshFailure, SetsTheReportersTextsAndRaisesOn)
{
    const PrinterPagesRefreshCase &c = GetParam();
    Open();
    // Dropping the table makes the next refresh query fail.
    Db.Exec(c.allPrinters ? "DROP TABLE Printers" : "DROP TABLE TillsLinkPrinters");
    if (c.allPrinters)
        EXPECT_ANY_THROW(All->RefreshAllPrinters(true));
    else
        EXPECT_ANY_THROW(Local->RefreshLocalPrinters(true));
    // The refresh records where it failed, and a fixed message, in the exception reporter before
    // the exception leaves it.
    EXPECT_EQ(ExceptionReporter.RaisedIn, QString::fromLatin1(c.raisedIn));
    EXPECT_EQ(ExceptionReporter.Message, QString::fromLatin1(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PrinterPagesRefreshFailure,
    ::testing::Values(
        PrinterPagesRefreshCase {"AllPrinters", true, "TfrmSettings.RefreshAllPrinters",
                                 "Failed to display the list of available Vela printers"},
        PrinterPagesRefreshCase {"LocalPrinters", false, "TfrmSettings.RefreshLocalPrinters",
                                 "Failed to display the list of local printers"}),
    [](const auto &row) { return std::string(row.param.name); });

// An insert that fails must not leave an unsaved printer or link behind for Apply to write
// later: the error is reported once and the lists stay as they were.
TEST_F(PrinterPagesTill, FailedInsertsLeaveNothingBehind)
{
    Printer(1, "Kitchen", kProduction);
    Open();
    // Both triggers abort inserts, so adding a printer and adding all printers each fail.
    Db.Exec("CREATE TRIGGER NoNewPrinters BEFORE INSERT ON Printers "
            "BEGIN SELECT RAISE(ABORT, 'no new printers'); END; "
            "CREATE TRIGGER NoNewLinks BEFORE INSERT ON TillsLinkPrinters "
            "BEGIN SELECT RAISE(ABORT, 'no new links'); END");

    AllControl<TTchButton>("btnAddPrinter")->Click();
    ClickLocal("btnAddAllPrinters");

    // One report window per failed insert, each carrying its trigger's message.
    const QList<platform::DialogRequest> reports = Dialogs.RequestsOfKind("ReportWindow");
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[0].Text.contains("no new printers")) << reports[0].Text.toStdString();
    EXPECT_TRUE(reports[1].Text.contains("no new links")) << reports[1].Text.toStdString();
    // The printer list keeps Kitchen alone with nothing marked new, and the till still has no link
    // while Kitchen stays available.
    EXPECT_EQ(Settings.Printers().Count(), 1);
    EXPECT_EQ(Settings.Printers().NewCount(), 0);
    EXPECT_EQ(Texts(AllControl<QListWidget>("lstPrntAll")), QStringList {"Kitchen"});
    EXPECT_EQ(Settings.Local().TillPrinters().Count(), 0);
    EXPECT_EQ(Texts(LocalControl<QListWidget>("lstPrntAvail")), QStringList {"Kitchen"});
    EXPECT_EQ(Db.Count("TillsLinkPrinters"), 0);
}

} // namespace
