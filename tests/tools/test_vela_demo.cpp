/*
 * Runs the demo program as a child process against a temporary registry folder and database, then
 * checks what it left behind by reading registry values and querying the SQLite file directly. The
 * setup test runs setup twice to show that values the user changed in the registry and in SysData
 * survive a second run. The simulate tests compare the order lines on standard output with rows in
 * Invoices, including a run stopped by SIGTERM and runs refused for bad arguments. The stations
 * test runs the stations command twice, then feeds sample orders through the station code to see
 * which tills each order needs.
 */
#include "tools/demo/DemoSettings.h"

#include "kitchen/clsStations.h"
#include "orders/clsStationDb.h"
#include "printing/clsPricesCodeLinkPrinters.h"

#include "platform/DbSchema.h"
#include "platform/Registry.h"
#include "platform/SqlConnection.h"
#include "platform/SqlQuery.h"

#include "RunProgram.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using platform::Registry;
using platform::RegistryRoot;

namespace {

using Result = ProgramResult;

// Copies the caller's environment and changes only two variables: the registry folder becomes the
// test's own, and VELA_DEMO_DB is removed so a value set in the shell running the tests cannot
// steer which database the program opens.
QProcessEnvironment Environment(const QString &registryFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELA_REGISTRY_DIR"), registryFolder);
    environment.remove(QStringLiteral("VELA_DEMO_DB"));
    return environment;
}

// Each demo run passes 30000 as RunProgram's last argument, three times the figure the registry
// tool's tests use.
Result RunVelaDemo(const QString &registryFolder, const QStringList &arguments)
{
    return RunProgram(QStringLiteral(VELA_DEMO_PROGRAM), Environment(registryFolder), arguments,
                      30000);
}

// Opens a new connection on every call, so each check sees what the child process wrote. Returns
// the first column of the first row, or a null QVariant when there are no rows, which never equals
// a non-null expected value.
QVariant Scalar(const QString &file, const QString &sql)
{
    platform::SqlConnection con;
    con.Open(platform::SqliteConnectionString(file));
    platform::SqlQuery q(&con);
    q.SetSQL(sql);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Field(0).Value();
}

// One order report: till 1 to 3, an order number, a count followed by item or items, a total with
// exactly two decimals, and an invoice number in parentheses at the very end. The .* gaps allow
// other text between these parts; the closing Stopped line does not match.
const QRegularExpression OrderLine(
    QStringLiteral(R"(^till [1-3]: order \d+, \d+ items?.*, total \d+\.\d\d.*\(invoice \d+\)$)"));

// Recounts the whole text on every call, so the SIGTERM test can call it again on a buffer that
// keeps growing.
int CountOrderLines(const QString &out)
{
    int n = 0;
    for (const QString &line : out.split(QLatin1Char('\n')))
        n += OrderLine.match(line).hasMatch() ? 1 : 0;
    return n;
}

// WithPdfPrinter takes a semicolon-separated list of name=path pairs and returns it with exactly
// one pair for the given printer. The cases show that the name matches without regard to case, a
// replaced pair keeps its place, a missing pair is appended at the end, other pairs keep their
// order, and empty entries and later duplicates are dropped, e.g. the /a.pdf and /b.pdf pairs
// become one /d/labels.pdf pair.
TEST(VelaDemoPdfPrinters, OnePairPerNameOthersKept)
{
    const struct
    {
        const char *what;
        QString before;
        QString after;
    } cases[] = {
        {"no value yet", "", "Label Printer (PDF)=/d/labels.pdf"},
        {"another printer is kept", "Office=/x.pdf",
         "Office=/x.pdf;Label Printer (PDF)=/d/labels.pdf"},
        {"the old path is replaced in place", "label printer (pdf)=/old.pdf;Office=/x.pdf",
         "Label Printer (PDF)=/d/labels.pdf;Office=/x.pdf"},
        {"empty pairs and doubles go",
         ";Office=/x.pdf;;Label Printer (PDF)=/a.pdf;Label Printer (PDF)=/b.pdf;",
         "Office=/x.pdf;Label Printer (PDF)=/d/labels.pdf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            demo::WithPdfPrinter(c.before, demo::kLabelPrinter, QStringLiteral("/d/labels.pdf")),
            c.after)
            << c.what;
}

TEST(VelaDemoSetup, WritesWhatTheMonitorReadsAndKeepsTheUsersChoices)
{
    QTemporaryDir dir;
    const QString registry = dir.filePath(QStringLiteral("registry"));
    // The shop subfolder does not exist beforehand, so the successful run shows setup creates it;
    // the label PDF expected in PdfPrinters sits in the same folder as the database.
    const QString db = dir.filePath(QStringLiteral("shop/demo.db"));
    const QString labels = dir.filePath(QStringLiteral("shop/labels.pdf"));
    const QString galley = demo::kGalleyKey;

    Result first = RunVelaDemo(registry, {QStringLiteral("setup"), QStringLiteral("--db"), db});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();

    Registry reg(registry);
    const auto hklm = RegistryRoot::LocalMachine;
    EXPECT_EQ(reg.ReadString(hklm, demo::kVelaKey, QStringLiteral("Msde-ConnectionString")),
              platform::SqliteConnectionString(db));
    EXPECT_EQ(reg.ReadString(hklm, demo::kVelaKey, QStringLiteral("PdfPrinters")),
              QStringLiteral("Label Printer (PDF)=") + labels);
    EXPECT_EQ(reg.ReadString(hklm, galley, QStringLiteral("NoOrdersCols")), QStringLiteral("3"));
    EXPECT_EQ(reg.ReadString(hklm, galley, QStringLiteral("PollInterval")), QStringLiteral("5"));
    // DisplayInvoiceNo is read as an integer, while the other monitor settings are read as
    // strings.
    EXPECT_EQ(reg.ReadInteger(hklm, galley, QStringLiteral("DisplayInvoiceNo")), 1);
    // Orders must not be drawn black on black.
    EXPECT_NE(reg.ReadString(hklm, galley, QStringLiteral("WaitingFont")),
              reg.ReadString(hklm, galley, QStringLiteral("WaitingBackground")));
    // The class '1' PLABEL DEV row names the same printer as the PdfPrinters pair, so the database
    // and the registry refer to one PDF printer.
    EXPECT_EQ(
        Scalar(db,
               QStringLiteral(
                   "SELECT [Value] FROM SysData WHERE [Class] = '1' AND Item = 'PLABEL DEV'")),
        QVariant(QStringLiteral("Label Printer (PDF)")));

    // The user changes things; the demo script runs setup again at every start.
    ASSERT_TRUE(reg.WriteString(hklm, galley, QStringLiteral("NoOrdersCols"), QStringLiteral("5")));
    // The new list lacks the label printer, so the second setup has to add that pair without
    // dropping Office.
    ASSERT_TRUE(reg.WriteString(hklm, demo::kVelaKey, QStringLiteral("PdfPrinters"),
                                QStringLiteral("Office=/x.pdf")));
    {
        platform::SqlConnection con;
        con.Open(platform::SqliteConnectionString(db));
        // The UPDATE changes every PLABEL DEV row, whatever its class; the connection goes out of
        // scope at the end of the block, before setup runs again.
        con.Execute(
            QStringLiteral("UPDATE SysData SET [Value] = 'Zebra' WHERE Item = 'PLABEL DEV'"));
    }
    Result second = RunVelaDemo(registry, {QStringLiteral("setup"), QStringLiteral("--db"), db});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    // The user's 5 survives instead of being reset to the 3 written by the first run.
    EXPECT_EQ(reg.ReadString(hklm, galley, QStringLiteral("NoOrdersCols")), QStringLiteral("5"));
    // The label pair is appended after the user's Office entry, the same result WithPdfPrinter
    // gives for a list that lacks it.
    EXPECT_EQ(reg.ReadString(hklm, demo::kVelaKey, QStringLiteral("PdfPrinters")),
              QStringLiteral("Office=/x.pdf;Label Printer (PDF)=") + labels);
    // Setup kept the user's Zebra, and the count below shows it did not add a second PLABEL DEV
    // row beside it.
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT [Value] FROM SysData WHERE Item = 'PLABEL DEV'")),
              QVariant(QStringLiteral("Zebra")));
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM SysData WHERE Item = 'PLABEL DEV'"))
                  .toInt(),
              1);
}

// Each test gets its own folder, and the constructor creates the database file before the test
// body runs. Members are initialized before the constructor body, so Db already holds its path
// there.
class VelaDemoSimulate : public ::testing::Test
{
protected:
    VelaDemoSimulate() { platform::CreateSqliteDatabase(Db, true); }
    // Must stay declared before Db and Registry, which are built from it in declaration order.
    QTemporaryDir Dir;
    QString Db = Dir.filePath(QStringLiteral("demo.db"));
    QString Registry = Dir.filePath(QStringLiteral("registry"));
};

TEST_F(VelaDemoSimulate, WritesTheOrdersAskedForAndEnds)
{
    // Interval 0 and count 5 make the run end by itself with no delay between orders.
    const Result r
        = RunVelaDemo(Registry,
                      {QStringLiteral("simulate"), QStringLiteral("--db"), Db,
                       QStringLiteral("--interval"), QStringLiteral("0"), QStringLiteral("--count"),
                       QStringLiteral("5"), QStringLiteral("--seed"), QStringLiteral("9")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(CountOrderLines(r.out), 5) << r.out.toStdString();
    // The closing line must be the last output and report the same five orders.
    EXPECT_TRUE(r.out.endsWith(QLatin1String("Stopped after 5 orders.\n"))) << r.out.toStdString();
    EXPECT_EQ(Scalar(Db, QStringLiteral("SELECT COUNT(*) FROM Invoices")).toInt(), 5);
    // Counts invoices that have no LineItem row; zero means every simulated order was written with
    // at least one line.
    EXPECT_EQ(
        Scalar(Db,
               QStringLiteral(
                   "SELECT COUNT(*) FROM Invoices WHERE NOT EXISTS "
                   "(SELECT 1 FROM LineItem WHERE LineItem.InvoiceNum = Invoices.InvoiceNum)"))
            .toInt(),
        0);
}

TEST_F(VelaDemoSimulate, SigtermEndsTheRunCleanly)
{
    QProcess process;
    process.setProcessEnvironment(Environment(Registry));
    process.start(QStringLiteral(VELA_DEMO_PROGRAM),
                  {QStringLiteral("simulate"), QStringLiteral("--db"), Db,
                   QStringLiteral("--interval"), QStringLiteral("0.2")});
    QString out;
    // Reads until two orders are reported or 10000 ms pass with no new output; waitForReadyRead
    // then returns false and the loop ends, and the assertion below reports the output collected.
    while (CountOrderLines(out) < 2 && process.waitForReadyRead(10000))
        out += QString::fromUtf8(process.readAllStandardOutput());
    ASSERT_GE(CountOrderLines(out), 2) << out.toStdString();
    // On Unix QProcess::terminate sends SIGTERM; the program must then exit normally with code 0.
    process.terminate(); // SIGTERM
    ASSERT_TRUE(process.waitForFinished(10000));
    // Collects what was printed between the last read and the exit, including the closing line.
    out += QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // The count is taken after exit, so the closing line and the Invoices table must both agree
    // with however many orders ran before the signal.
    const int orders = CountOrderLines(out);
    EXPECT_TRUE(out.endsWith(QStringLiteral("Stopped after %1 orders.\n").arg(orders)))
        << out.toStdString();
    EXPECT_EQ(Scalar(Db, QStringLiteral("SELECT COUNT(*) FROM Invoices")).toInt(), orders);
}

TEST_F(VelaDemoSimulate, RefusesBadArgumentsAndAMissingDatabase)
{
    const struct
    {
        const char *what;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"negative interval", {"--interval", "-1"}, 2},
        {"interval not a number", {"--interval", "soon"}, 2},
        {"count of zero", {"--count", "0"}, 2},
        {"seed without a value", {"--seed"}, 2},
        {"unknown option", {"--tills", "4"}, 2},
        {"no such database", {"--db", "/nonexistent/demo.db"}, 1},
    };
    // Options from each case are appended to a valid base; since a later option overrides an
    // earlier one, each case replaces just one setting, and --db in the last case replaces the
    // fixture database.
    for (const auto &c : cases) {
        // A later option overrides an earlier one.
        const QStringList base {
            QStringLiteral("simulate"), QStringLiteral("--db"), Db,
            QStringLiteral("--count"),  QStringLiteral("1"),    QStringLiteral("--interval"),
            QStringLiteral("0")};
        const Result r = RunVelaDemo(Registry, base + c.arguments);
        // Argument errors exit with 2 and a database that does not exist exits with 1; every
        // refusal writes something to standard error.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.err.toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.what;
    }
    // None of the refused runs wrote an invoice to the fixture database.
    EXPECT_EQ(Scalar(Db, QStringLiteral("SELECT COUNT(*) FROM Invoices")).toInt(), 0);
}

// The stations' demo as the monitors read it: the grill and the fryer declared, an order with
// a burger and fries needing both, a pizza neither; a rerun changes nothing, and what till 1
// (the single-screen demo) shows stays as it was.
TEST_F(VelaDemoSimulate, StationsMakeAnOrderOfBurgerAndFriesNeedTheGrillAndTheFryer)
{
    // The price ids linked to printer 1, sorted and joined with commas, so equal text before and
    // after means the same links remain.
    const auto kitchenLinks = [&] {
        return Scalar(Db,
                      QStringLiteral("SELECT group_concat(fkPricesID) FROM (SELECT fkPricesID "
                                     "FROM PricesLinkPrinters WHERE fkPrintersID = 1 ORDER "
                                     "BY fkPricesID)"))
            .toString();
    };
    const QString kitchenBefore = kitchenLinks();
    const Result first
        = RunVelaDemo(Registry, {QStringLiteral("stations"), QStringLiteral("--db"), Db});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    // Row counts of four tables joined with slashes, so one comparison shows the rerun added or
    // removed no rows in any of them.
    const auto counts = [&] {
        return Scalar(Db,
                      QStringLiteral("SELECT (SELECT COUNT(*) FROM Printers) || '/' || "
                                     "(SELECT COUNT(*) FROM PricesLinkPrinters) || '/' || "
                                     "(SELECT COUNT(*) FROM Tills) || '/' || "
                                     "(SELECT COUNT(*) FROM SysData)"))
            .toString();
    };
    const QString afterFirst = counts();
    const Result second
        = RunVelaDemo(Registry, {QStringLiteral("stations"), QStringLiteral("--db"), Db});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(counts(), afterFirst);
    EXPECT_EQ(kitchenLinks(), kitchenBefore);
    EXPECT_EQ(
        Scalar(Db, QStringLiteral("SELECT COUNT(*) FROM SysData WHERE [Class] = '1'")).toInt(), 0);
    EXPECT_EQ(Scalar(Db, QStringLiteral("SELECT [Computer Name] FROM Tills WHERE TillID = 9")),
              QVariant(QStringLiteral("EXPO")));

    platform::SqlConnection con;
    con.Open(platform::SqliteConnectionString(Db));
    TStationDb stationDb(&con);
    // ReadItems fetches the items named by StationItemNames and StationsFromItems turns them into
    // definitions, expected in the order grill on till 2, then fryer on till 3.
    const std::vector<TStationDef> stations
        = StationsFromItems(stationDb.ReadItems(StationItemNames()));
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(stations[0].TillID, 2);
    EXPECT_EQ(stations[0].Name, QStringLiteral("GRILL"));
    EXPECT_EQ(stations[1].TillID, 3);
    EXPECT_EQ(stations[1].Name, QStringLiteral("FRYER"));
    TPricesCodeLinkPrinters links;
    links.SetAdoConnection(&con);
    links.LoadAllWithCodes();
    // Maps codes to groups, passed to StationsNeeded together with the loaded price links.
    const std::map<QString, int> groups = stationDb.CodeGroups();
    const struct
    {
        const char *what;
        QStringList codes;
        std::vector<int> needed;
    } orders[] = {
        {"burger with cheese and fries", {"BCLS", "XCHE", "FRIES"}, {2, 3}},
        {"fries alone", {"FRIES"}, {3}},
        {"pizza and a cola", {"PMAR", "DCOL"}, {}},
    };
    // Each order becomes polled lines numbered from 1; the expected result lists till ids, e.g.
    // burger, cheese and fries need 2 and 3, fries alone only 3, pizza and cola none.
    for (const auto &order : orders) {
        std::vector<TPolledLine> lines;
        for (const QString &code : order.codes) {
            TPolledLine line;
            line.Code = code;
            line.LineNum = int(lines.size()) + 1;
            lines.push_back(line);
        }
        EXPECT_EQ(StationsNeeded(stations, lines, links, &groups), order.needed) << order.what;
    }

    // A path with .none appended does not exist, so the command exits with 1 and says so on
    // standard error.
    const Result missing = RunVelaDemo(
        Registry,
        {QStringLiteral("stations"), QStringLiteral("--db"), Db + QStringLiteral(".none")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("does not exist")))
        << missing.err.toStdString();
}

} // namespace
