// The printer stand-in: the installed printers (PDF printers from the registry), the device
// metrics read from Qt's printer, PDF jobs that replace their file, printers that cannot be
// reached, the recording device and the narrow face that stands in for Arial Narrow.

#include "TestDatabase.h"

#include "RecordingPrinter.h"
#include "platform/Printer.h"
#include "platform/QtPrintDevice.h"
#include "platform/Registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::MachinePrinters;
using platform::Printer;
using platform::PrinterError;

namespace {

// Installs a set of printers for one test and restores the previous set afterwards.
class PrinterSystemScope
{
public:
    // Swaps in the given printer system and keeps the one it replaces. It also clears the chosen
    // printer, so a name picked by an earlier test cannot carry into this one.
    explicit PrinterSystemScope(std::shared_ptr<platform::PrinterSystem> system)
        : m_previous(platform::SetPrinterSystem(std::move(system)))
    {
        Printer::Instance().SetPrinterName(QString());
    }
    // Puts the previous system back and clears the printer name again, so the shared Printer
    // instance leaves the test as it entered.
    ~PrinterSystemScope()
    {
        platform::SetPrinterSystem(m_previous);
        Printer::Instance().SetPrinterName(QString());
    }

private:
    std::shared_ptr<platform::PrinterSystem> m_previous;
};

// One registry value, with the printer names and files expected from it, in order.
struct ParseCase
{
    const char *name;
    const char *value;
    QStringList names;
    QStringList files;
};

TEST(PdfPrinters, PairsAreReadFromTheRegistryValue)
{
    // Names and paths are trimmed. Entries without '=', with an empty name or with an empty path
    // are dropped. A later name that differs only in case is ignored. Only the first '=' splits,
    // so A=/tmp/x=y.pdf keeps x=y.pdf as its path.
    const ParseCase cases[] = {
        {"two printers",
         "Labels=/tmp/a.pdf;Proofs=/srv/b.pdf",
         {"Labels", "Proofs"},
         {"/tmp/a.pdf", "/srv/b.pdf"}},
        {"blanks around names and paths",
         " Label Printer = /tmp/my labels.pdf ;",
         {"Label Printer"},
         {"/tmp/my labels.pdf"}},
        {"broken entries are skipped", ";no pair;=/tmp/x.pdf;Empty=;A=/a.pdf", {"A"}, {"/a.pdf"}},
        {"the first of a repeated name wins", "A=/1.pdf;a=/2.pdf", {"A"}, {"/1.pdf"}},
        {"an '=' in the path is kept", "A=/tmp/x=y.pdf", {"A"}, {"/tmp/x=y.pdf"}},
        {"empty", "", {}, {}},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList names, files;
        for (const auto &p : MachinePrinters::ParsePdfPrinters(QString::fromUtf8(c.value))) {
            names << p.name;
            files << p.file;
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(files, c.files);
    }
}

// Members are built in declaration order, the temporary registry first. The value SetUp writes and
// the printers the scope installs therefore use this test's own registry. The scope is destroyed
// before the registry.
class MachinePrintersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        File = Output.filePath(QStringLiteral("labels.pdf"));
        // Two PDF printers: one writes into the test's temporary folder, the other points at a
        // folder that does not exist.
        SetPdfPrinters(QStringLiteral("Label PDF=") + File
                       + QStringLiteral(";Nowhere=/no/such/folder/x.pdf"));
    }
    void SetPdfPrinters(const QString &value)
    {
        // The printer list is one string value under the local-machine root, holding name=file
        // pairs separated by semicolons.
        platform::Registry().WriteString(platform::RegistryRoot::LocalMachine,
                                         QStringLiteral("\\Software\\Zentrix\\Vela"),
                                         QStringLiteral("PdfPrinters"), value);
    }
    // Runs a whole one-page job and leaves the printer selected for whatever the test does next.
    void PrintOnePage(const QString &printer, const QString &text)
    {
        Printer &p = Printer::Instance();
        p.SetPrinterName(printer);
        p.BeginDoc();
        p.Device().TextOut(0, 0, text);
        p.EndDoc();
    }

    testsupport::TempRegistry Registry;
    QTemporaryDir Output;
    QString File;
    PrinterSystemScope Scope {std::make_shared<MachinePrinters>()};
};

TEST_F(MachinePrintersTest, PdfPrintersAreInstalledPrinters)
{
    // The list reflects the registry at the time of the call, as the check after clearing the
    // value shows.
    const QStringList names = Printer::Instance().Printers();
    EXPECT_TRUE(names.contains(QStringLiteral("Label PDF")));
    EXPECT_TRUE(names.contains(QStringLiteral("Nowhere")));
    SetPdfPrinters(QString());
    EXPECT_FALSE(Printer::Instance().Printers().contains(QStringLiteral("Label PDF")));
}

TEST_F(MachinePrintersTest, APdfJobReplacesTheFileWhenItEnds)
{
    // The lower-case name selects Label PDF, because printer names match in any letter case.
    PrintOnePage(QStringLiteral("label pdf"), QStringLiteral("first"));
    const QByteArray first = [&] {
        QFile f(File);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_TRUE(first.startsWith("%PDF"));

    // A second job on the same printer, which stays selected after PrintOnePage.
    Printer &p = Printer::Instance();
    p.BeginDoc();
    EXPECT_EQ(p.Device().DpiX(), MachinePrinters::kPdfDpi);
    // 812 dots over 4 inches gives 203 dots per inch, and 1.5 inches at 203 is 304.5, rounded to
    // 305.
    EXPECT_EQ(p.Device().PhysicalPageSize(), QSize(812, 305)); // 4 x 1.5 inches
    EXPECT_EQ(p.Device().PrintingOffset(), QPoint(0, 0));
    p.Device().TextOut(0, 0, QStringLiteral("second"));
    // NewPage moves to page 2 within the same job.
    p.NewPage();
    EXPECT_EQ(p.PageNumber(), 2);
    // Until the job ends the previous document stays in place.
    QFile during(File);
    ASSERT_TRUE(during.open(QIODevice::ReadOnly));
    // While the job is still running, the file still holds the first document byte for byte.
    EXPECT_EQ(during.readAll(), first);
    p.EndDoc();

    QFile after(File);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_NE(after.readAll(), first);
    // Hidden files are listed too, so any temporary file left beside the PDF would make the list
    // longer than one entry.
    EXPECT_EQ(QDir(Output.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList {QStringLiteral("labels.pdf")});
}

TEST_F(MachinePrintersTest, ADroppedJobLeavesThePreviousFile)
{
    PrintOnePage(QStringLiteral("Label PDF"), QStringLiteral("kept"));
    const qint64 size = QFileInfo(File).size();
    Printer &p = Printer::Instance();
    p.BeginDoc();
    p.Device().TextOut(0, 0, QStringLiteral("dropped"));
    // Abort ends the job without writing. The unchanged size of the earlier file and the single
    // entry in the folder show it was left untouched.
    p.Abort();
    EXPECT_FALSE(p.Printing());
    EXPECT_EQ(QFileInfo(File).size(), size);
    EXPECT_EQ(QDir(Output.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(MachinePrintersTest, PrintersThatCannotTakeTheJobFailWithinSeconds)
{
    QElapsedTimer timer;
    timer.start();
    Printer &p = Printer::Instance();

    p.SetPrinterName(QStringLiteral("Nowhere")); // its folder does not exist
    // After each failure Printing must be false, so a failed BeginDoc or EndDoc must not leave a
    // job open.
    try {
        p.BeginDoc();
        FAIL() << "no error";
    } catch (const PrinterError &e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("folder does not exist"))) << e.what();
    }
    EXPECT_FALSE(p.Printing());

    // A name that is neither a PDF printer nor any other installed printer fails at BeginDoc.
    p.SetPrinterName(QStringLiteral("Not Installed"));
    EXPECT_THROW(p.BeginDoc(), PrinterError);
    EXPECT_FALSE(p.Printing());

    // A folder that disappears while the job runs: the job fails at its end, and the
    // printer is free again.
    QTemporaryDir gone;
    SetPdfPrinters(QStringLiteral("Gone=") + gone.filePath(QStringLiteral("x.pdf")));
    p.SetPrinterName(QStringLiteral("Gone"));
    p.BeginDoc();
    // The folder is removed after BeginDoc has succeeded, so the failure can only surface at
    // EndDoc.
    gone.remove();
    EXPECT_THROW(p.EndDoc(), PrinterError);
    EXPECT_FALSE(p.Printing());

    // All three failures together must take under three seconds.
    EXPECT_LT(timer.elapsed(), 3000);
}

TEST_F(MachinePrintersTest, APrintServerThatDoesNotAnswerIsLeftOutWithinSeconds)
{
    // The old value is kept for restoring. A null array means the variable was unset, so it is
    // unset again rather than set to empty.
    const QByteArray previous = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", "192.0.2.1:631"); // a documentation address: nothing answers
    QElapsedTimer timer;
    timer.start();
    // The reachability check takes its limit in milliseconds and must report the server as
    // unreachable.
    EXPECT_FALSE(platform::CupsServerReachable(1000));
    const QStringList names = Printer::Instance().Printers();
    Printer::Instance().SetPrinterName(QStringLiteral("Some Queue"));
    EXPECT_THROW(Printer::Instance().BeginDoc(), PrinterError);
    // The time is read before the variable is restored, so only the calls above are measured.
    const qint64 elapsed = timer.elapsed();
    if (previous.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", previous);

    // With the print server unreachable, its queues are left out, but the two PDF printers from
    // SetUp are still listed.
    EXPECT_EQ(names, (QStringList {"Label PDF", "Nowhere"})); // the PDF printers still work
    // Leaves room for three waits of kServerTimeoutMs plus one second.
    EXPECT_LT(elapsed, 3 * MachinePrinters::kServerTimeoutMs + 1000);
}

TEST(QPrinterDevice, MetricsComeFromThePaperAndPageRectangles)
{
    // 288 dots per inch is 4 dots per point: the margins below are whole dots.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(288);
    // A 2 by 1 inch page is 576 by 288 dots. The margins are left, top, right and bottom in
    // points; multiplied by 4 they become 24, 12, 48 and 24 dots.
    printer->setPageLayout(QPageLayout(QPageSize(QSizeF(2, 1), QPageSize::Inch),
                                       QPageLayout::Portrait, QMarginsF(6, 3, 12, 6),
                                       QPageLayout::Point));
    // The device takes ownership of the printer.
    platform::QPrinterDevice device(std::move(printer), QStringLiteral("test"));
    EXPECT_EQ(device.DpiX(), 288);
    EXPECT_EQ(device.DpiY(), 288);
    EXPECT_EQ(device.PhysicalPageSize(), QSize(576, 288));
    EXPECT_EQ(device.PrintingOffset(), QPoint(24, 12));
    // The printable size is the paper less both margins: 576 - 24 - 48 = 504 across and 288 - 12 -
    // 24 = 252 down.
    EXPECT_EQ(device.PrintableSize(), QSize(576 - 24 - 48, 288 - 12 - 24));

    platform::PrintFont font;
    font.name = QStringLiteral("Arial Narrow");
    font.size = 12;
    device.SetFont(font);
    const platform::TextMetrics metrics = device.GetTextMetrics();
    // A 12-point face at 288 dots per inch is 48 dots high, give or take its design.
    EXPECT_GT(metrics.height, 40);
    EXPECT_LT(metrics.height, 70);
    // Only a positive width is required, because the exact width depends on the installed face.
    EXPECT_GT(device.TextWidth(QStringLiteral("Margherita")), 0);
}

class RecordingPrinterTest : public ::testing::Test
{
protected:
    // Declared before Scope, which is initialised from it. It holds one recording printer named
    // Labels.
    std::shared_ptr<platform::RecordingPrinters> Printers
        = std::make_shared<platform::RecordingPrinters>(QStringList {"Labels"});
    PrinterSystemScope Scope {Printers};
};

TEST_F(RecordingPrinterTest, RecordsEveryTextWithItsFontPositionAndPage)
{
    Printer &p = Printer::Instance();
    // The upper-case name still selects it, and the recorded document below carries the installed
    // spelling.
    p.SetPrinterName(QStringLiteral("LABELS"));
    p.BeginDoc(QStringLiteral("Order 12"));
    platform::PrintFont font;
    font.name = QStringLiteral("Arial Narrow");
    font.size = 12;
    font.bold = true;
    p.Device().SetFont(font);
    p.Device().TextOut(121, 0, QStringLiteral("Margherita"));
    // The refused second BeginDoc leaves the running job intact: its next page and text are still
    // recorded.
    EXPECT_THROW(p.BeginDoc(), PrinterError); // one job at a time
    p.NewPage();
    font.bold = false;
    font.size = 8;
    p.Device().SetFont(font);
    p.Device().TextOut(121, 40, QStringLiteral("+Cheese"));
    p.EndDoc();

    // EndDoc files exactly one document, with the title given to BeginDoc, two pages and ended
    // set.
    ASSERT_EQ(Printers->Recording().documents.size(), 1u);
    const platform::PrintedDocument &doc = Printers->Recording().documents[0];
    EXPECT_EQ(doc.printer, QStringLiteral("Labels"));
    EXPECT_EQ(doc.title, QStringLiteral("Order 12"));
    EXPECT_EQ(doc.pages, 2);
    EXPECT_TRUE(doc.ended);
    ASSERT_EQ(doc.texts.size(), 2u);
    EXPECT_EQ(doc.texts[0].fontName, QStringLiteral("Arial Narrow")); // as requested
    EXPECT_EQ(doc.texts[0].fontSize, 12);
    EXPECT_TRUE(doc.texts[0].bold);
    EXPECT_EQ(doc.texts[0].x, 121);
    EXPECT_EQ(doc.texts[0].page, 1);
    EXPECT_EQ(doc.texts[1].y, 40);
    EXPECT_EQ(doc.texts[1].page, 2);
    EXPECT_FALSE(p.Printing());
    // Outside a job no device is available, and asking for one throws.
    EXPECT_THROW(p.Device(), PrinterError);
}

TEST(PrintFonts, ArialNarrowIsDrawnWithANarrowFace)
{
    // Substitutes are installed first. The test then runs only where the requested face is missing
    // and the substitute family is present.
    platform::InstallPrintFontSubstitutes();
    if (QFontDatabase::hasFamily(QStringLiteral("Arial Narrow")))
        GTEST_SKIP() << "Arial Narrow itself is installed";
    if (!QFontDatabase::hasFamily(QStringLiteral("Liberation Sans Narrow")))
        GTEST_SKIP() << "fonts-liberation is not installed (scripts/install-deps.sh)";
    platform::PrintFont font;
    font.name = QStringLiteral("Arial Narrow");
    // ToQFont keeps the requested family name, while QFontInfo shows what the font system actually
    // resolves it to.
    const QFont resolved = platform::ToQFont(font);
    EXPECT_EQ(resolved.family(), QStringLiteral("Arial Narrow"));
    EXPECT_EQ(QFontInfo(resolved).family(), QStringLiteral("Liberation Sans Narrow"));

    // Narrower than the regular face, as the label widths assume.
    platform::RecordingPageSetup setup;
    platform::PrintedDocument scratch;
    // A recording device writing into a scratch document measures text without any printer system.
    platform::RecordingPrintDevice device(&scratch, setup);
    device.SetFont(font);
    const int narrow = device.TextWidth(QStringLiteral("Cheese Burger"));
    font.name = QStringLiteral("Liberation Sans");
    device.SetFont(font);
    // For the same text, the narrow face must come out below 90% of the regular face's width.
    EXPECT_LT(narrow, device.TextWidth(QStringLiteral("Cheese Burger")) * 0.9);
}

} // namespace
