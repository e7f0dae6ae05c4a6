// Deleting a printer: the question, and everything that points at the printer leaving the
// database with it in one transaction (or nothing at all when a statement fails).

#include "PrinterPagesFixture.h"

#include "settings/clsPrinterRemoval.h"

namespace {

struct PrinterPagesFilterCase
{
    const char *name;
    const char *stored;
    int printersID;
    const char *rewritten;
};

class PrinterPagesFilterWithout : public ::testing::TestWithParam<PrinterPagesFilterCase>
{
};

TEST_P(PrinterPagesFilterWithout, DropsExactlyThatID)
{
    const PrinterPagesFilterCase &c = GetParam();
    EXPECT_EQ(PrinterFilterWithout(QString::fromLatin1(c.stored), c.printersID),
              QString::fromLatin1(c.rewritten));
}

// PrinterFilterWithout splits the comma list, compares each trimmed entry as a whole with the ID
// and drops every match, keeping the rest in order; "15,50,51" stays whole because no entry equals
// 5.
INSTANTIATE_TEST_SUITE_P(Lists, PrinterPagesFilterWithout,
                         ::testing::Values(PrinterPagesFilterCase {"Middle", "3,5,7", 5, "3,7"},
                                           PrinterPagesFilterCase {"Only", "5", 5, ""},
                                           PrinterPagesFilterCase {"First", "5,7", 5, "7"},
                                           PrinterPagesFilterCase {"Blanks", " 5 ,7", 5, "7"},
                                           PrinterPagesFilterCase {"Repeated", "5,2,5", 5, "2"},
                                           PrinterPagesFilterCase {"SameDigitsOtherIDs", "15,50,51",
                                                                   5, "15,50,51"},
                                           PrinterPagesFilterCase {"Absent", "3,7", 5, "3,7"},
                                           PrinterPagesFilterCase {"Empty", "", 5, ""}),
                         [](const auto &row) { return std::string(row.param.name); });

// Printer 5 ("Kitchen") is used by tills 1 and 2, two products and the printer filters of
// tills 1 and 2; printer 6 ("Bar") by till 1, one product and the filter of till 1.
class PrinterPagesDelete : public PrinterPagesFixture
{
protected:
    // Class 3's filter holds only printer 6, and the GY FILTER IDS row holds a 5 that is not a
    // printer, so both must come through a delete of printer 5 unchanged.
    PrinterPagesDelete()
    {
        Printer(5, "Kitchen", kProduction);
        Printer(6, "Bar", kProduction);
        Link(11, 5);
        Link(12, 5);
        Link(11, 6);
        Db.Exec("INSERT INTO PricesLinkPrinters (fkPricesID, fkPrintersID) VALUES "
                "(100, 5), (101, 5), (100, 6)");
        Db.Exec("INSERT INTO SysData ([Class], Item, [Value], Value2) VALUES "
                "('1', 'GY PRINTERFILTER IDS', '6,5,15', ''), "
                "('2', 'GY PRINTERFILTER IDS', '5', ''), "
                "('3', 'GY PRINTERFILTER IDS', '6', ''), "
                "('1', 'GY FILTER IDS', '5', '')");
    }

    // Reads the GY PRINTERFILTER IDS value of one SysData class.
    QString Filter(const char *cls)
    {
        return Db
            .Scalar(QStringLiteral("SELECT [Value] FROM SysData WHERE Item = "
                                   "'GY PRINTERFILTER IDS' AND [Class] = '%1'")
                        .arg(QLatin1String(cls)))
            .toString();
    }

    // Everything the fixture stored, as it stands.
    void ExpectUntouched()
    {
        EXPECT_EQ(Db.Count("Printers"), 2);
        EXPECT_EQ(Db.Count("TillsLinkPrinters"), 3);
        EXPECT_EQ(Db.Count("PricesLinkPrinters"), 3);
        EXPECT_EQ(Filter("1"), "6,5,15");
        EXPECT_EQ(Filter("2"), "5");
    }

    // The trigger aborts the Printers delete, so DeletePrinterEverywhere fails at that statement.
    void MakeThePrinterRowUndeletable()
    {
        Db.Exec("CREATE TRIGGER KeepPrinters BEFORE DELETE ON Printers "
                "BEGIN SELECT RAISE(ABORT, 'printer row locked'); END");
    }
};

TEST_F(PrinterPagesDelete, RemovesEveryReferenceToThePrinterAndNothingElse)
{
    // Tills 11 and 12 link printer 5.
    EXPECT_EQ(TillsLinkedToPrinter(Db.Connection(), 5), 2);

    DeletePrinterEverywhere(Db.Connection(), 5);

    EXPECT_EQ(Db.Count("Printers", "PrintersID = 5"), 0);
    EXPECT_EQ(Db.Count("TillsLinkPrinters", "fkPrintersID = 5"), 0);
    EXPECT_EQ(Db.Count("PricesLinkPrinters", "fkPrintersID = 5"), 0);
    // Class 1 loses only the 5 from "6,5,15", class 2's lone 5 leaves an empty string, and class 3
    // never held it.
    EXPECT_EQ(Filter("1"), "6,15");
    EXPECT_EQ(Filter("2"), "");
    EXPECT_EQ(Filter("3"), "6");
    EXPECT_EQ(Db.Scalar("SELECT [Value] FROM SysData WHERE Item = 'GY FILTER IDS'").toString(), "5")
        << "the till filter holds till numbers, not printers";
    EXPECT_EQ(Db.Count("Printers", "PrintersID = 6"), 1);
    EXPECT_EQ(Db.Count("TillsLinkPrinters", "fkPrintersID = 6"), 1);
    EXPECT_EQ(Db.Count("PricesLinkPrinters", "fkPrintersID = 6"), 1);
}

TEST_F(PrinterPagesDelete, AFailingStatementChangesNothing)
{
    MakeThePrinterRowUndeletable();
    // Whatever was deleted before the failing statement is back, so every reference to printer 5
    // remains.
    EXPECT_ANY_THROW(DeletePrinterEverywhere(Db.Connection(), 5));
    ExpectUntouched();
}

TEST_F(PrinterPagesDelete, AsksNamingTheTillsAndNoKeepsEverything)
{
    Open();
    // The queued No answers the confirmation.
    Dialogs.Queue(platform::mrNo);
    // Row 1 is Kitchen because the list is ordered by name, Bar first.
    AllControl<QListWidget>("lstPrntAll")->setCurrentRow(1); // Kitchen
    AllControl<TTchButton>("btnDeletePrinter")->Click();

    ASSERT_EQ(Dialogs.Requests().size(), 1);
    EXPECT_EQ(Dialogs.Requests()[0].Kind, "MsgDlg");
    // The question names the printer in quotes and the number of tills linked to it.
    EXPECT_TRUE(Dialogs.Requests()[0].Text.contains("\"Kitchen\""))
        << Dialogs.Requests()[0].Text.toStdString();
    EXPECT_TRUE(Dialogs.Requests()[0].Text.contains("2 tills"))
        << Dialogs.Requests()[0].Text.toStdString();
    ExpectUntouched();
    EXPECT_EQ(Texts(AllControl<QListWidget>("lstPrntAll")), (QStringList {"Bar", "Kitchen"}));
}

TEST_F(PrinterPagesDelete, YesDeletesAndRefreshesBothPages)
{
    Open();
    ShowCategory(kProduction);
    // The production tab lists the till's links, Kitchen and then Bar.
    ASSERT_EQ(Texts(LocalControl<QListWidget>("lstPrntLocal")), (QStringList {"Kitchen", "Bar"}));
    QSignalSpy printersChanged(All.get(), &TfraAllPrinters::PrintersChanged);
    Dialogs.Queue(platform::mrYes);
    AllControl<QListWidget>("lstPrntAll")->setCurrentRow(1); // Kitchen
    AllControl<TTchButton>("btnDeletePrinter")->Click();

    // Only the question is shown; no message follows a successful delete.
    EXPECT_EQ(Dialogs.Requests().size(), 1) << "the question only";
    EXPECT_EQ(Db.Count("Printers"), 1);
    EXPECT_EQ(Db.Count("TillsLinkPrinters", "fkPrintersID = 5"), 0);
    EXPECT_EQ(Filter("2"), "");
    EXPECT_EQ(Texts(AllControl<QListWidget>("lstPrntAll")), QStringList {"Bar"});
    EXPECT_EQ(Settings.Printers().Count(), 1);
    // With the deleted row gone nothing is selected, so delete and the property editors are
    // disabled.
    EXPECT_FALSE(AllControl<TTchButton>("btnDeletePrinter")->isEnabled());
    EXPECT_FALSE(AllControl<QLineEdit>("txtPrntSetupDescription")->isEnabled());
    // The till page is refreshed too, keeping only the Bar link.
    EXPECT_EQ(Texts(LocalControl<QListWidget>("lstPrntLocal")), QStringList {"Bar"});
    EXPECT_EQ(Settings.Local().TillPrinters().Count(), 1);
    EXPECT_EQ(printersChanged.count(), 1);
}

TEST_F(PrinterPagesDelete, AFailureIsShownOnceAndLeavesTheListsAsTheyWere)
{
    MakeThePrinterRowUndeletable();
    Open();
    ShowCategory(kProduction);
    Dialogs.Queue(platform::mrYes);
    AllControl<QListWidget>("lstPrntAll")->setCurrentRow(1); // Kitchen
    AllControl<TTchButton>("btnDeletePrinter")->Click();

    // The question, then one MsgDlg with the trigger's text.
    ASSERT_EQ(Dialogs.Requests().size(), 2);
    EXPECT_EQ(Dialogs.Requests()[1].Kind, "MsgDlg");
    EXPECT_TRUE(Dialogs.Requests()[1].Text.contains("printer row locked"))
        << Dialogs.Requests()[1].Text.toStdString();
    ExpectUntouched();
    EXPECT_EQ(Texts(AllControl<QListWidget>("lstPrntAll")), (QStringList {"Bar", "Kitchen"}));
    EXPECT_EQ(Settings.Printers().Count(), 2);
    // The selection stays on Kitchen, with its properties still shown.
    EXPECT_EQ(AllControl<QLineEdit>("txtPrntSetupDescription")->text(), "Kitchen");
    EXPECT_EQ(Texts(LocalControl<QListWidget>("lstPrntLocal")), (QStringList {"Kitchen", "Bar"}));
}

} // namespace
