/*
 * Exercises the error reporter: code sets texts on the shared ExceptionReporter, raises an
 * exception, and HandleException builds a report that reaches the scripted responder as one
 * "ReportWindow" request. The report lists the failure, then application and system sections, and
 * is saved as an RTF log into the folder given to TfrmMsgDlgLst::SetLogFolder. The fixture points
 * that folder at a fresh temporary directory before each test and clears it and resets the
 * reporter afterwards, so no report or text carries into the next test. Further tests drive the
 * report window's keys and layout, and check TFileVersion and EZXException.
 */
#include "QtPrinters.h"

#include "framework/FMsgDlgLst.h"
#include "framework/clsEZXException.h"
#include "framework/modFormUtils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Returns an empty string when the file cannot be opened, so a content check then fails instead of
// crashing; bytes are read as Latin-1, one character per byte.
QString ReadAll(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readAll());
}

// Every test writes its logs to a folder of its own and answers the report window.
class ReporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed temporary folder stops the test here, before any log could be written somewhere
        // else.
        ASSERT_TRUE(logDir.isValid());
        TfrmMsgDlgLst::SetLogFolder(logDir.path());
    }
    void TearDown() override
    {
        // ExceptionReporter is global, so its texts and the log folder must be put back or the
        // next test's report would inherit them.
        TfrmMsgDlgLst::SetLogFolder(QString());
        ExceptionReporter.Reset();
    }

    QStringList ReportLines(int index) const
    {
        // Gives the lines of the index-th report window; index must be below the number of such
        // requests recorded.
        return dialogs.RequestsOfKind("ReportWindow").at(index).Text.split('\n');
    }

    QTemporaryDir logDir;
    platform::ScriptedResponder dialogs;
};

struct ReportCase
{
    const char *name;
    std::function<void()> prepare; // sets the reporter's texts, as code does before raising
    std::function<void()> raise;
    // The report's opening lines, up to but not including the first 53-dash separator.
    QStringList expectedStart;
};

// Lets gtest name a failing case by its name field instead of dumping its bytes.
void PrintTo(const ReportCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReportLayout : public ReporterTest, public ::testing::WithParamInterface<ReportCase>
{
};

TEST_P(ReportLayout, LinesOfTheReportThenTheTextsAreReset)
{
    const ReportCase &c = GetParam();
    if (c.prepare)
        c.prepare();
    try {
        c.raise();
    } catch (const std::exception &e) {
        // The null first argument stands for the sender; the report comes only from the exception
        // and the reporter's texts.
        ExceptionReporter.HandleException(nullptr, e);
    }

    ASSERT_EQ(dialogs.RequestsOfKind("ReportWindow").size(), 1);
    const QStringList lines = ReportLines(0);
    // One more line than expectedStart is needed so the separator checked next exists; for the
    // first case that is six lines plus a separator at index 6.
    ASSERT_GE(lines.size(), c.expectedStart.size() + 1);
    EXPECT_EQ(lines.mid(0, c.expectedStart.size()), c.expectedStart);
    EXPECT_EQ(lines.at(c.expectedStart.size()), QString(53, '-'))
        << "the application section follows";

    // Each report resets the reporter to its defaults, so texts set for one failure never reappear
    // on the next.
    EXPECT_EQ(ExceptionReporter.Message, "An Error Has Occurred");
    EXPECT_EQ(ExceptionReporter.RaisedIn, "Not Set");
    EXPECT_TRUE(ExceptionReporter.Hint.isEmpty());
    EXPECT_TRUE(ExceptionReporter.AdditionalInfo.isEmpty());
}

// The cases show the layout rules: the heading is Message, then "Error: " with the exception's
// text. "Raised In" comes from the exception's place, else from the reporter, and a plain
// exception prints the default "Not Set", while an EZXException without a place prints no such
// line. A Hint follows Raised In, and extra lines follow an "Additional Information" heading.
INSTANTIATE_TEST_SUITE_P(
    TZxException, ReportLayout,
    ::testing::Values(
        ReportCase {
            "PlainExceptionWithoutTexts",
            nullptr,
            [] { throw std::runtime_error("disk full"); },
            {"An Error Has Occurred", "", "Error: disk full", "", "Raised In: Not Set", ""}},
        ReportCase {"EZXExceptionWithPlaceAndExtraLines",
                    [] {
                        // Only Message and Hint are set; the place comes from the exception
                        // itself.
                        ExceptionReporter.Message = "Failed to save global changes";
                        ExceptionReporter.Hint = "Check the database connection";
                    },
                    [] {
                        throw EZXException("Timeout expired",
                                           QStringList {"Till 3", "Invoice 1042"},
                                           "TGenericDB.ExecStoredProc");
                    },
                    {"Failed to save global changes", "", "Error: Timeout expired", "",
                     "Raised In: TGenericDB.ExecStoredProc", "", "Check the database connection",
                     "Additional Information", "Till 3", "Invoice 1042"}},
        ReportCase {"ReporterTextsSetBeforeRaising",
                    [] {
                        // With a plain std::runtime_error, RaisedIn and AdditionalInfo can come
                        // only from the reporter, as these three texts do.
                        ExceptionReporter.Message = "Failed to display the global POS settings";
                        ExceptionReporter.RaisedIn = "TfrmSettings.DisplayGlobalSettings";
                        ExceptionReporter.AdditionalInfo = QStringList {"Item: DAY START"};
                    },
                    [] { throw std::runtime_error("'abc' is not a valid integer value"); },
                    {"Failed to display the global POS settings", "",
                     "Error: 'abc' is not a valid integer value", "",
                     "Raised In: TfrmSettings.DisplayGlobalSettings", "", "Additional Information",
                     "Item: DAY START"}},
        ReportCase {"EZXExceptionWithoutPlaceHasNoRaisedInLine",
                    nullptr,
                    [] { throw EZXException("No printer"); },
                    {"An Error Has Occurred", "", "Error: No printer", ""}},
        ReportCase {"CarriageReturnsInTheMessageBreakLines",
                    nullptr,
                    [] {
                        // A carriage return inside the message splits it into two report lines.
                        throw EZXException("Failed to refresh invoice\rReason: timeout",
                                           "TfrmMain.RefreshInvoices");
                    },
                    {"An Error Has Occurred", "", "Error: Failed to refresh invoice",
                     "Reason: timeout", "", "Raised In: TfrmMain.RefreshInvoices", ""}}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(ReporterTest, ReportCarriesProgramAndSystemFactsAndSavesTheLog)
{
    ExceptionReporter.HandleException(nullptr, std::runtime_error("disk full"));

    ASSERT_EQ(dialogs.Requests().size(), 1);
    const platform::DialogRequest &shown = dialogs.Requests()[0];
    EXPECT_EQ(shown.Type, mtError);
    EXPECT_EQ(shown.Caption, ApplicationTitle());
    const QStringList lines = shown.Text.split('\n');
    const QString sep(53, '-');
    // indexOf gives -1 when the heading is absent; requiring more than 0 also guarantees the
    // separator line at app - 1 exists.
    const qsizetype app = lines.indexOf("Application Information...");
    ASSERT_GT(app, 0);
    EXPECT_EQ(lines.mid(app - 1, 5),
              (QStringList {sep, "Application Information...", sep, "Title: " + ApplicationTitle(),
                            "Version: " VELA_VERSION}));
    const qsizetype os = lines.indexOf("Operating System Information...");
    // One unchecked line lies between the Version line (app + 3) and the system heading at app +
    // 5.
    ASSERT_EQ(os, app + 5);
    EXPECT_EQ(lines.at(os + 1), sep);
    EXPECT_EQ(lines.at(os + 2), "Computer Name: " + QSysInfo::machineHostName());
    EXPECT_TRUE(lines.at(os + 3).startsWith("Current User: "));
    EXPECT_TRUE(lines.at(os + 4).startsWith("Platform: "));
    EXPECT_TRUE(lines.at(os + 5).startsWith("Version: "));

    // The saved path travels with the request in its Data map under "LogFile".
    const QString logFile = shown.Data.value("LogFile").toString();
    ASSERT_FALSE(logFile.isEmpty());
    EXPECT_EQ(QFileInfo(logFile).absolutePath(), QFileInfo(logDir.path()).absoluteFilePath());
    // Eight digits, a space, four digits: one name per minute, which the shared-file test below
    // relies on.
    EXPECT_TRUE(QRegularExpression("^\\d{8} \\d{4}\\.rtf$")
                    .match(QFileInfo(logFile).fileName())
                    .hasMatch());
    EXPECT_EQ(lines.last(), "Log file has been saved to " + QDir::toNativeSeparators(logFile));

    const QString rtf = ReadAll(logFile);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.trimmed().endsWith("}"));
    // In the RTF, headings and the error line are bold in colours 1 and 2 of the colour table,
    // while system facts are plain (\b0).
    EXPECT_TRUE(rtf.contains("\\cf1\\b An Error Has Occurred\\par"));
    EXPECT_TRUE(rtf.contains("\\cf2\\b Error: disk full\\par")) << "error line bold red";
    EXPECT_TRUE(rtf.contains("\\cf1\\b0 Computer Name: "));
    EXPECT_FALSE(rtf.contains("Log file has been saved")) << "the note is for the window only";
}

TEST_F(ReporterTest, RtfEscapesControlWordsAndNonAscii)
{
    TfrmMsgDlgLst report;
    report.AddLine("C:\\Vela\\{logs}\tcafé €");
    const QString rtf = report.ReportRtf();
    EXPECT_TRUE(rtf.contains("C:\\\\Vela\\\\\\{logs\\}\\tab caf\\u233? \\u8364?\\par"))
        << rtf.toStdString();
    // Balanced braces outside escapes: the file is one group.
    int depth = 0;
    // Skipping the character after each backslash keeps escaped braces out of the count; depth
    // must never go below zero and must end at zero.
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
}

TEST_F(ReporterTest, TwoReportsInOneMinuteShareTheFileAndTheSecondReplacesTheFirst)
{
    QString first, second;
    // Two saves can straddle a minute boundary and get different names, so the pair is retried up
    // to three times until both names match.
    for (int attempt = 0; attempt < 3 && (first.isEmpty() || first != second); ++attempt) {
        TfrmMsgDlgLst a, b;
        a.AddLine("first report");
        b.AddLine("second report");
        first = a.SaveLog();
        second = b.SaveLog();
    }
    ASSERT_FALSE(first.isEmpty());
    ASSERT_EQ(first, second);
    const QString rtf = ReadAll(second);
    EXPECT_TRUE(rtf.contains("second report"));
    EXPECT_FALSE(rtf.contains("first report"));
    // A single file in the folder shows the second save overwrote the first instead of adding one.
    EXPECT_EQ(QDir(logDir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(ReporterTest, UnwritableProgramFolderFallsBackAndSaysWhere)
{
    // Test mode points QStandardPaths at test locations, so the fallback save cannot land in the
    // user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryFile notAFolder;
    ASSERT_TRUE(notAFolder.open());
    TfrmMsgDlgLst::SetLogFolder(notAFolder.fileName() + "/logs"); // under a file: never writable

    TfrmMsgDlgLst report;
    report.AddLine("report");
    const QString saved = report.SaveLog();
    // Turned off before the assertions, because a failing ASSERT returns early and would leave
    // test mode on.
    QStandardPaths::setTestModeEnabled(false);

    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(saved.startsWith(notAFolder.fileName()));
    EXPECT_TRUE(report.ReportText().endsWith("Log file has been saved to "
                                             + QDir::toNativeSeparators(saved)));
    // The fallback file lies outside logDir, which the temporary directory would otherwise have
    // removed.
    QFile::remove(saved);
}

TEST_F(ReporterTest, F1AndClickOnSupportLinesToggleTheirRoomEnterCloses)
{
    TfrmMsgDlgLst report;
    report.show();
    // The editor is 244 pixels high with the support lines hidden; F1 shrinks it to 175 to make
    // room for reNums, and a click on reNums restores it.
    ASSERT_EQ(report.re->height(), 244);
    QTest::keyClick(report.re, Qt::Key_F1);
    EXPECT_EQ(report.re->height(), 175);
    QTest::mouseClick(report.reNums->viewport(), Qt::LeftButton);
    EXPECT_EQ(report.re->height(), 244);
    // The first support line names the key that toggles them.
    EXPECT_TRUE(report.reNums->toPlainText().section('\n', 0, 0).endsWith("[F1]"));
    QTest::keyClick(report.TchButton1, Qt::Key_Return);
    EXPECT_FALSE(report.isVisible());
}

// A report longer than the window opens at its first lines: the failure and its reason.
TEST_F(ReporterTest, ReportOpensAtTheReason)
{
    int firstLine = -1;
    int lastLine = -1;
    // The handler shows the window and processes events so layout and scrolling settle before the
    // top-left block and the last block index are read.
    dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
        auto *report = qobject_cast<TfrmMsgDlgLst *>(r.Window.data());
        if (!report)
            return platform::mrOk;
        report->show();
        QCoreApplication::processEvents();
        const QTextEdit *re = report->re;
        // The block under a point just inside the viewport's corner is the one scrolled to the
        // top; 0 means the report opens unscrolled.
        firstLine = re->cursorForPosition(QPoint(4, 4)).blockNumber();
        lastLine = re->document()->blockCount() - 1;
        report->hide();
        return platform::mrOk;
    });
    ExceptionReporter.Message = QStringLiteral("Failed to save global changes");
    ExceptionReporter.HandleException(nullptr, std::runtime_error("database is locked"));
    EXPECT_EQ(firstLine, 0) << "the report's first line at the top of the window";
    // With more than 16 blocks the report overflows the window, so opening at the top is a real
    // choice, not the only option.
    EXPECT_GT(lastLine, 15) << "a report taller than the window";
    EXPECT_EQ(ReportLines(0).value(2), "Error: database is locked");
}

TEST(FileVersion, MissingFileRaisesOwnProgramHasTheBuildVersionOthersAreUnknown)
{
    TFileVersion v;
    try {
        v.ReadVersion("/nonexistent/vela-kitchen");
        ADD_FAILURE() << "no exception";
    } catch (const std::exception &e) {
        EXPECT_EQ(ExceptionMessage(e), "File /nonexistent/vela-kitchen does not exist");
    }

    // Only the program's own file reports the build version, compared as text and as the four
    // fields joined with dots.
    v.ReadVersion(QCoreApplication::applicationFilePath());
    EXPECT_EQ(v.VersionText, VELA_VERSION);
    EXPECT_EQ(QStringLiteral("%1.%2.%3.%4").arg(v.Major).arg(v.Minor).arg(v.Release).arg(v.Build),
              VELA_VERSION);

    QTemporaryFile other;
    ASSERT_TRUE(other.open());
    v.ReadVersion(other.fileName());
    // Any other file gives "?.?.?.?" with -1 in its numeric fields.
    EXPECT_EQ(v.VersionText, "?.?.?.?");
    EXPECT_EQ(v.Major, -1);
    EXPECT_EQ(v.Build, -1);
}

TEST(EZXExceptionTest, CarriesMessagePlaceAndACopyOfTheExtraLines)
{
    QStringList extra {"line 1"};
    const EZXException e("Could not connect", extra, "TdmVela.SetConnected");
    // Appending after construction does not reach the exception, which keeps its own list.
    extra.append("line 2");
    EXPECT_EQ(e.Message(), "Could not connect");
    EXPECT_STREQ(e.what(), "Could not connect");
    EXPECT_EQ(e.RaisedIn(), "TdmVela.SetConnected");
    EXPECT_EQ(e.AdditionalInfo(), QStringList {"line 1"});
    // For a plain std exception, ExceptionMessage returns what() with non-ASCII text intact.
    EXPECT_EQ(ExceptionMessage(std::runtime_error("Zähler")), "Zähler");
}

} // namespace
