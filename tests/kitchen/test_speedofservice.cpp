// Speed of service: the figures and their percentile rule, the business day's bounds, the
// orders skipped, the monitor's filters, the stations, cooks and recalls, the CSV text, and
// the window (the empty day, the chart, the tables, the export) opened from the main
// window's menu.

#include "kitchen/FMain.h"
#include "kitchen/FSpeedOfService.h"
#include "kitchen/clsSpeedOfService.h"

#include "platform/DialogSeam.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <ostream>

namespace {

// --- the figures of a set of times -------------------------------------------------------

struct FiguresCase
{
    // Shown by PrintTo and used as the generated test name.
    const char *name;
    std::vector<qint64> seconds;
    // Braced as {Count, AverageSeconds, MedianSeconds, Percentile90Seconds}; the ElevenOrders
    // numbers only fit in that order.
    TServiceFigures expected;
};

// gtest calls this to print a parameter in failure messages, so only the name appears instead of
// the raw bytes.
void PrintTo(const FiguresCase &c, std::ostream *os)
{
    *os << c.name;
}

class SpeedOfServiceFigures : public ::testing::TestWithParam<FiguresCase>
{
};

TEST_P(SpeedOfServiceFigures, CountAverageMedianAndNearestRank90)
{
    const FiguresCase &c = GetParam();
    // Times go in unsorted. The percentile is the time at 1-based rank ceil(0.9 × count) in the
    // sorted list, and the median averages the two middle times for an even count.
    const TServiceFigures got = ComputeServiceFigures(c.seconds);
    EXPECT_EQ(got.Count, c.expected.Count);
    EXPECT_DOUBLE_EQ(got.AverageSeconds, c.expected.AverageSeconds);
    EXPECT_DOUBLE_EQ(got.MedianSeconds, c.expected.MedianSeconds);
    EXPECT_EQ(got.Percentile90Seconds, c.expected.Percentile90Seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedOfServiceFigures,
    ::testing::Values(FiguresCase {"None", {}, {0, 0, 0, 0}},
                      // One order: every figure is its time.
                      FiguresCase {"OneOrder", {300}, {1, 300, 300, 300}},
                      // Two: the median is the mean of both; rank ceil(1.8) = 2 is the slower one.
                      FiguresCase {"TwoOrders", {120, 60}, {2, 90, 90, 120}},
                      // Ten, unsorted: rank ceil(9.0) = 9 exactly, not the slowest.
                      FiguresCase {"TenOrders",
                                   {600, 60, 540, 120, 480, 180, 420, 240, 360, 300},
                                   {10, 330, 330, 540}},
                      // Eleven: rank ceil(9.9) = 10; an odd count's median is the middle time.
                      FiguresCase {"ElevenOrders",
                                   {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 1000},
                                   {11, 1550.0 / 11, 60, 100}},
                      FiguresCase {"AllEqual", {45, 45, 45}, {3, 45, 45, 45}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(SpeedOfServiceText, DurationsAndCsvFields)
{
    struct Case
    {
        const char *name;
        QString field;
        QString written;
    };
    // A field holding a comma, quote, line feed or carriage return is wrapped in quotes with inner
    // quotes doubled; any other field, the empty one too, is written as it is.
    const Case fields[] = {
        {"plain", "1234", "1234"},         {"empty", "", ""},
        {"comma", "a,b", "\"a,b\""},       {"quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line feed", "a\nb", "\"a\nb\""}, {"carriage return", "a\rb", "\"a\rb\""},
    };
    for (const Case &c : fields)
        EXPECT_EQ(CsvField(c.field), c.written) << c.name;

    // Under an hour the text is m:ss, from an hour on it is h:mm:ss; 3661 s is 1 h, 1 min, 1 s.
    EXPECT_EQ(ServiceDurationText(0), "0:00");
    EXPECT_EQ(ServiceDurationText(89.5), "1:30"); // rounded to the second
    EXPECT_EQ(ServiceDurationText(3599.4), "59:59");
    EXPECT_EQ(ServiceDurationText(3661), "1:01:01");
}

// --- a day of orders in the database -----------------------------------------------------

// Printers 1 (Kitchen) and 2 (Grill) are kitchen printers, 3 (Bar) is not. PIZ prints on
// the Kitchen and belongs to report group 7, BUR on the Grill, COLA only at the bar. Shift
// 5 is till 1's, shift 6 till 2's; shift 0 is an order of no till. "DAY START" is 05:00.
class SpeedOfServiceDb : public ::testing::Test
{
protected:
    // Category 1 makes Kitchen and Grill kitchen printers, so an order whose only item prints at
    // the Bar is nothing for this kitchen.
    SpeedOfServiceDb()
    {
        Db.Exec("INSERT INTO Printers (PrintersID, Name, Category) VALUES (1, 'Kitchen', 1)");
        Db.Exec("INSERT INTO Printers (PrintersID, Name, Category) VALUES (2, 'Grill', 1)");
        Db.Exec("INSERT INTO Printers (PrintersID, Name, Category) VALUES (3, 'Bar', 2)");
        Product(1, "PIZ", 1, 7);
        Product(2, "BUR", 2, 0);
        Product(3, "COLA", 3, 0);
        Shift(5, 1);
        Shift(6, 2);
    }

    // An order reaches a printer and a report group through its line item's code: the Prices row
    // gives the group, PricesLinkPrinters the printer.
    void Product(int recipe, const char *code, int printer, int reportGroup)
    {
        Db.Exec(QStringLiteral("INSERT INTO Prices (Recipe, Code, fkReportGroupID) "
                               "VALUES (%1, '%2', %3)")
                    .arg(recipe)
                    .arg(QLatin1String(code))
                    .arg(reportGroup));
        Db.Exec(QStringLiteral(
                    "INSERT INTO PricesLinkPrinters (fkPricesID, fkPrintersID) VALUES (%1, %2)")
                    .arg(recipe)
                    .arg(printer));
    }
    // An order's till is found through its shift number; a shift without a Tillpost row, such as
    // 0, has no till.
    void Shift(int shiftNum, int tillID)
    {
        Db.Exec(QStringLiteral("INSERT INTO Tillpost (ShiftNum, TillID, [Date]) "
                               "VALUES (%1, %2, '2026-12-11 04:00:00.000')")
                    .arg(shiftNum)
                    .arg(tillID));
    }
    static QString Stamp(const QDateTime &when) { return when.toString("yyyy-MM-dd HH:mm:ss.zzz"); }
    // A prepared order of the day, placed at `placed` and done `seconds` later.
    void Order(int invoiceNum, const QDateTime &placed, qint64 seconds, int shift = 5,
               const char *code = "PIZ")
    {
        // OrderNum is invoiceNum % 100 + 1, so 101 gets 2 and 102 gets 3, as the CSV test expects.
        // Negative seconds store a done time earlier than the placed time.
        Db.Exec(QStringLiteral("INSERT INTO Invoices (InvoiceNum, OrderNum, ShiftNum, [Date], "
                               "Prepared, TimeStampCooked) VALUES (%1, %2, %3, '%4', 1, '%5')")
                    .arg(invoiceNum)
                    .arg(invoiceNum % 100 + 1)
                    .arg(shift)
                    .arg(Stamp(placed), Stamp(placed.addSecs(seconds))));
        // One line item whose code decides the order's printer and report group.
        Db.Exec(QStringLiteral("INSERT INTO LineItem (InvoiceNum, LineNum, Code, ItemDesc) "
                               "VALUES (%1, 1, '%2', 'x')")
                    .arg(invoiceNum)
                    .arg(QLatin1String(code)));
    }
    static QDateTime At(int hour, int minute, int second = 0, int day = 11)
    {
        return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second));
    }
    // The invoices that enter the figures, sorted so the comparison does not depend on the order
    // Load returns them in.
    QList<int> Counted(const TServiceDay &day) const
    {
        QList<int> numbers;
        for (const TServiceOrder &order : day.Orders)
            if (!order.Unreadable && !order.PreparedBeforePlaced())
                numbers << order.InvoiceNum;
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    testsupport::TestDatabase Db;
    // Reads through the same connection that Db.Exec writes to.
    TSpeedOfService Service {&Db.Connection()};
    // 14:00 on the 11th, after every order placed that day in these tests.
    QDateTime Now = At(14, 0);
    const QTime DayStart {5, 0};
};

TEST_F(SpeedOfServiceDb, KnownTimesPerHourWithTheDaysBoundsAndSkippedOrders)
{
    // 05:00 hour: 4, 6 and 8 minutes; 06:00 hour: 10 and 20 minutes; 11:00 hour: 1 minute.
    Order(101, At(5, 0), 240); // exactly at "DAY START": today
    Order(102, At(5, 30), 360);
    Order(103, At(5, 59, 59), 480);
    Order(104, At(6, 10), 600);
    Order(105, At(6, 50), 1200);
    Order(106, At(11, 0), 60);
    Order(107, At(11, 5), -120); // done before it was placed: skipped, counted as such
    Order(90, At(4, 59, 59), 60); // yesterday's business day
    Order(91, At(5, 0, 0, 12), 60); // tomorrow's
    Order(92, At(7, 0), 60);
    Db.Exec("UPDATE Invoices SET Prepared = 0 WHERE InvoiceNum = 92"); // still waiting
    Order(93, At(7, 0), 60);
    Db.Exec("UPDATE Invoices SET Status = 1 WHERE InvoiceNum = 93"); // overrung
    Order(94, At(7, 0), 60);
    Db.Exec("UPDATE Invoices SET OrderNum = 0 WHERE InvoiceNum = 94"); // not an order
    Order(95, At(7, 0), 60, 5, "COLA"); // nothing for this kitchen

    // Skipped orders stay in day.Orders with their flags; only the figures and hours leave them
    // out.
    const TServiceDay day = Service.Load(TServiceFilter(), DayStart, Now);
    EXPECT_EQ(Service.LastStatements(), 3); // the orders, then their stations and cooks
    EXPECT_EQ(day.DayStart, At(5, 0));
    // The day is the half-open range from 05:00 to the next 05:00, so 101 at exactly 05:00 is in
    // and 91 at 05:00 on the 12th is out.
    EXPECT_EQ(day.DayEnd, At(5, 0, 0, 12));
    EXPECT_EQ(Counted(day), (QList<int> {101, 102, 103, 104, 105, 106}));
    EXPECT_EQ(day.PreparedBeforePlaced, 1);
    EXPECT_EQ(day.Unreadable, 0);
    // Times 60, 240, 360, 480, 600, 1200: mean 2940/6 = 490, median (360+480)/2 = 420, and rank
    // ceil(5.4) = 6 gives 1200.
    EXPECT_EQ(day.Overall, (TServiceFigures {6, 490, 420, 1200}));

    struct HourRow
    {
        QDateTime start;
        TServiceFigures figures;
    };
    // An order goes into the hour it was placed in, so 103, placed at 05:59:59, counts in the
    // 05:00 hour although it was done at 06:07:59. Hours without orders get no row.
    const HourRow hours[] = {
        {At(5, 0), {3, 360, 360, 480}},
        {At(6, 0), {2, 900, 900, 1200}},
        {At(11, 0), {1, 60, 60, 60}},
    };
    ASSERT_EQ(day.Hours.size(), std::size(hours));
    for (size_t i = 0; i < std::size(hours); ++i) {
        EXPECT_EQ(day.Hours[i].Start, hours[i].start) << i;
        EXPECT_EQ(day.Hours[i].Figures, hours[i].figures) << i;
    }

    // After midnight the business day is still the one that began at 05:00 yesterday.
    const TServiceDay late = Service.Load(TServiceFilter(), DayStart, At(3, 0, 0, 12));
    EXPECT_EQ(late.DayStart, At(5, 0));
    EXPECT_EQ(late.Overall, day.Overall);
}

TEST_F(SpeedOfServiceDb, AnUnreadableTimeIsSkippedAndCounted)
{
    Order(101, At(9, 0), 300);
    Order(102, At(9, 0), 300);
    // 'soon' cannot be read as a time: the order stays in Orders marked Unreadable, is counted in
    // day.Unreadable and is left out of the figures.
    Db.Exec("UPDATE Invoices SET TimeStampCooked = 'soon' WHERE InvoiceNum = 102");
    const TServiceDay day = Service.Load(TServiceFilter(), DayStart, Now);
    EXPECT_EQ(Counted(day), (QList<int> {101}));
    EXPECT_EQ(day.Unreadable, 1);
    EXPECT_EQ(day.Overall.Count, 1);
}

struct FilterCase
{
    const char *name;
    TServiceFilter filter;
    QList<int> counted;
    int statements; // the orders' (0 or 1), then stations' and cooks' when there are orders
};

void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

class SpeedOfServiceFilters : public SpeedOfServiceDb,
                              public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(SpeedOfServiceFilters, OnlyTheOrdersThisMonitorShows)
{
    Order(101, At(9, 0), 300, 5, "PIZ"); // till 1, kitchen printer, report group 7
    Order(102, At(9, 5), 300, 6, "BUR"); // till 2, grill
    Order(103, At(9, 10), 300, 0, "PIZ"); // no till shift
    const FilterCase &c = GetParam();
    const TServiceDay day = Service.Load(c.filter, DayStart, Now);
    EXPECT_EQ(Counted(day), c.counted);
    // Zero statements means the filter ruled everything out before any query ran; one means the
    // orders query found nothing, so no station or cook query followed.
    EXPECT_EQ(Service.LastStatements(), c.statements);
}

// The till IDs are text, as the monitor's settings hold them.
TServiceFilter Tills(QStringList ids)
{
    TServiceFilter filter;
    filter.TillFilterEnabled = true;
    filter.TillFilterIDs = std::move(ids);
    return filter;
}

TServiceFilter Printers(QList<int> ids)
{
    TServiceFilter filter;
    filter.PrinterFilterEnabled = true;
    filter.PrinterFilterIDs = std::move(ids);
    return filter;
}

TServiceFilter ReportGroup(int id)
{
    TServiceFilter filter;
    filter.ReportGroupID = id;
    return filter;
}

// Enabling a filter with an empty list shows nothing and runs no query. BarPrinterOnly does query,
// but only COLA prints at the bar and no order here has it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedOfServiceFilters,
    ::testing::Values(FilterCase {"NoFilter", {}, {101, 102, 103}, 3},
                      FilterCase {
                          "TillFilterOff", {false, {"1"}, false, {}, 0}, {101, 102, 103}, 3},
                      FilterCase {"OneTill", Tills({"2"}), {102}, 3},
                      FilterCase {"UnassignedAndTill1", Tills({"0", "1"}), {101, 103}, 3},
                      FilterCase {"UnassignedOnly", Tills({"0"}), {103}, 3},
                      // Stored text that is not a number never reaches the statement.
                      FilterCase {"TextInTheListIsSkipped", Tills({"2", "1) OR (1=1"}), {102}, 3},
                      FilterCase {"NoTillChosen", Tills({}), {}, 0},
                      FilterCase {"GrillPrinter", Printers({2}), {102}, 3},
                      FilterCase {"BothPrinters", Printers({1, 2}), {101, 102, 103}, 3},
                      FilterCase {"BarPrinterOnly", Printers({3}), {}, 1},
                      FilterCase {"NoPrinterChosen", Printers({}), {}, 0},
                      FilterCase {"ReportGroupPizza", ReportGroup(7), {101, 103}, 3}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(SpeedOfServiceDb, CsvOfTheOrdersWithTheSkippedOnesNoted)
{
    Order(101, At(9, 0), 300);
    Order(102, At(9, 30, 15), -5, 6);
    const TServiceDay day = Service.Load(TServiceFilter(), DayStart, Now);
    // 102 is in shift 6, so till 2, and was done 5 s before it was placed: it is written with its
    // negative seconds and a note rather than left out. Times go to the second, lines end in CR
    // LF, and a counted order leaves Note empty after the last comma.
    EXPECT_EQ(ServiceCsv(day),
              "InvoiceNum,OrderNum,TillID,Ordered,Prepared,Seconds,Note\r\n"
              "101,2,1,2026-12-11 09:00:00,2026-12-11 09:05:00,300,\r\n"
              "102,3,2,2026-12-11 09:30:15,2026-12-11 09:30:10,-5,"
              "prepared before it was placed\r\n");
}

// --- the window ----------------------------------------------------------------------------

class SpeedOfServiceWindow : public SpeedOfServiceDb
{
protected:
    // The window's clock and day start are the fixture's, so its day is the 11th from 05:00
    // whatever the real time.
    SpeedOfServiceWindow()
    {
        Window.Clock = [this] {
            return Now;
        };
        Window.DayStart = DayStart;
    }

    // Answers OK to every dialog unless a test queues another answer. Declared before Window, it
    // is built first and destroyed after it.
    platform::ScriptedResponder Dialogs {platform::DialogAnswer(platform::mrOk)};
    TfrmSpeedOfService Window {&Db.Connection()};
};

TEST_F(SpeedOfServiceWindow, ADayWithoutPreparedOrdersSaysSoInsteadOfAChart)
{
    Order(101, At(4, 0), 300); // yesterday's
    Order(102, At(9, 0), -60); // skipped
    ASSERT_TRUE(Window.Refresh());
    Window.show();
    QCoreApplication::processEvents();
    // After show and processEvents the label stands in for the chart and the hour grid, and no
    // series is built.
    EXPECT_TRUE(Window.lblEmpty()->isVisible());
    EXPECT_EQ(Window.lblEmpty()->text(), "No orders have been prepared today.");
    EXPECT_FALSE(Window.chartHours()->isVisible());
    EXPECT_FALSE(Window.gridHours()->isVisible());
    EXPECT_TRUE(Window.chartHours()->chart()->series().isEmpty());
    // The skipped order can still be exported, so its times can be checked.
    EXPECT_TRUE(Window.btnExport()->isEnabled());
}

TEST_F(SpeedOfServiceWindow, ChartOfHourlyMediansWithThe90thMarked)
{
    Order(101, At(5, 10), 240);
    Order(102, At(5, 20), 480);
    Order(103, At(8, 0), 600);
    ASSERT_TRUE(Window.Refresh());
    Window.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Window.lblEmpty()->isVisible());
    EXPECT_TRUE(Window.chartHours()->isVisible());
    // Times 240, 480, 600: mean 440 s = 7:20, median 480 = 8:00, and rank ceil(2.7) = 3 gives 600
    // = 10:00.
    EXPECT_EQ(Window.lblSummary()->text(),
              "Orders: 3    Average: 7:20    Median: 8:00    90%: 10:00");

    const QList<QAbstractSeries *> series = Window.chartHours()->chart()->series();
    ASSERT_EQ(series.size(), 2);
    // The bars come first and the 90th percentile marks second, both in minutes.
    auto *bars = qobject_cast<QBarSeries *>(series[0]);
    auto *marks = qobject_cast<QScatterSeries *>(series[1]);
    ASSERT_TRUE(bars && marks);
    ASSERT_EQ(bars->barSets().size(), 1);
    const QBarSet *medians = bars->barSets().first();
    ASSERT_EQ(medians->count(), 2);
    // The 05:00 hour holds 240 and 480 s: median 360 s = 6.0 min, and rank ceil(1.8) = 2 gives 480
    // s = 8.0 min for its mark.
    EXPECT_DOUBLE_EQ(medians->at(0), 6.0); // minutes
    EXPECT_DOUBLE_EQ(medians->at(1), 10.0);
    // Marks sit at the bar's index, not at its hour, so the 08:00 hour is at x = 1.
    EXPECT_EQ(marks->points(), (QList<QPointF> {{0, 8.0}, {1, 10.0}}));

    // Showing the day again replaces the chart; the view does not delete the old one itself.
    const QPointer<QChart> first = Window.chartHours()->chart();
    Window.ShowDay(Window.Day());
    // QPointer turns null when the old chart is deleted, which shows ShowDay frees it.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(Window.chartHours()->chart()->series().size(), 2);

    ASSERT_EQ(Window.gridHours()->rowCount(), 2);
    EXPECT_EQ(Window.gridHours()->item(0, 0)->text(), "05:00");
    EXPECT_EQ(Window.gridHours()->item(1, 0)->text(), "08:00");
    // Column 1 holds the hour's order count.
    EXPECT_EQ(Window.gridHours()->item(1, 1)->text(), "1");
}

TEST_F(SpeedOfServiceWindow, ExportWritesTheCsvWhereTheUserSaysAndNothingOnCancel)
{
    Order(101, At(9, 0), 300);
    ASSERT_TRUE(Window.Refresh());
    QTemporaryDir dir;
    const QString file = dir.filePath("today.csv");

    // Cancel on the save dialog writes nothing.
    Dialogs.Queue(platform::mrCancel);
    Window.btnExport()->click();
    EXPECT_FALSE(QFile::exists(file));

    Dialogs.Queue(platform::DialogAnswer(platform::mrOk, file));
    Window.btnExport()->click();
    EXPECT_EQ(Dialogs.Last().Kind, "SaveFile");
    // The suggested name carries the date of the window's day, taken from its clock.
    EXPECT_EQ(Dialogs.Last().Text, "speed-of-service-2026-12-11.csv");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file holds exactly the CSV text of the window's day, written as UTF-8.
    EXPECT_EQ(QString::fromUtf8(written.readAll()), ServiceCsv(Window.Day()));

    // A folder that does not exist: one message, the window goes on.
    Dialogs.Clear();
    // Clearing the record first means only this attempt's messages are counted.
    Dialogs.Queue(platform::DialogAnswer(platform::mrOk, dir.filePath("gone/today.csv")));
    Window.btnExport()->click();
    ASSERT_EQ(Dialogs.RequestsOfKind("MsgDlg").size(), 1);
    EXPECT_TRUE(
        Dialogs.RequestsOfKind("MsgDlg")[0].Text.startsWith("Could not save the orders to "));
}

TEST_F(SpeedOfServiceWindow, AFailedReadIsReportedOnceAndTheWindowIsNotOpened)
{
    // Renaming the table makes the orders read fail while the rest of the database stays.
    Db.Exec("ALTER TABLE Invoices RENAME TO InvoicesGone");
    // Execute refreshes before showing; when that fails, the window's own dialog is never
    // requested.
    Window.Execute();
    EXPECT_TRUE(Dialogs.RequestsOfKind("SpeedOfService").isEmpty());
    ASSERT_EQ(Dialogs.RequestsOfKind("MsgDlg").size(), 1);
    const QString text = Dialogs.RequestsOfKind("MsgDlg")[0].Text;
    // A carriage return separates the heading from the reason, and the text ends with the method
    // that raised the error.
    EXPECT_TRUE(text.startsWith("Could not read the speed of service figures\rReason: "))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("Exception Raised In: TfrmSpeedOfService.Refresh"))
        << text.toStdString();
}

// --- stations, cooks and recalls -------------------------------------------------------

// Three orders of the day (101: 10 min, 103: 15 min, 105: 5 min) and an invoice 102 that
// was removed, with the presses of stations 3 ("GRILL") and 4 (no name of its own) and the
// cooks linked to them.
class SpeedOfServiceStations : public SpeedOfServiceWindow
{
protected:
    // Orders take 600, 900 and 300 s; invoice 102 has presses and a cook link but no Invoices row.
    SpeedOfServiceStations()
    {
        Order(101, At(9, 0), 600);
        Order(103, At(9, 20), 900);
        Order(105, At(10, 0), 300);
        // Only station 3 gets a name row; station 4 has just a report group row, so it is shown as
        // "STATION 4".
        Db.Exec("INSERT INTO SysData ([Class], Item, [Value]) VALUES ('3', 'GY STATION NAME', "
                "'GRILL'); INSERT INTO SysData ([Class], Item, [Value]) "
                "VALUES ('4', 'GY STATION REPORTGROUP', '0')");
        struct Press
        {
            int invoiceNum;
            int stationTill;
            int lineItemID;
            QDateTime doneAt;
            int undone;
            int recalls;
        };
        const Press presses[] = {
            {101, 3, 0, At(9, 2), 0, 0}, // 2 min
            {103, 3, 0, At(9, 24), 0, 0}, // 4 min
            {105, 3, 0, At(10, 6), 0, 0}, // 6 min
            {101, 3, 7, At(9, 1), 0, 1}, // one line: a recall, not a time
            {101, 4, 0, At(9, 5), 0, 0}, // 5 min
            {103, 4, 0, At(9, 21), 1, 2}, // undone since: recalls, not a time
            {105, 4, 0, At(10, 8, 20), 0, 0}, // 8 min 20 s
            {102, 3, 0, At(9, 15), 0, 5}, // the removed invoice: nothing
        };
        // A press's time runs from when its order was placed to DoneAt.
        for (const Press &p : presses)
            Db.Exec(QStringLiteral("INSERT INTO KitchenStationDone (InvoiceNum, StationTill, "
                                   "LineItemID, DoneAt, Undone, Recalls) "
                                   "VALUES (%1, %2, %3, '%4', %5, %6)")
                        .arg(p.invoiceNum)
                        .arg(p.stationTill)
                        .arg(p.lineItemID)
                        .arg(Stamp(p.doneAt))
                        .arg(p.undone)
                        .arg(p.recalls));
        // E1 twice on 101 and in other letters on 103; E2 has no employee row.
        Db.Exec("INSERT INTO Employee (EmpNum, FirstName, Lastname) VALUES ('E1', 'Ann', 'Cook')");
        Db.Exec("INSERT INTO GYStaffLinkInvoices (fkEmpNum, fkInvoiceNum) VALUES ('E1', 101), "
                "('E1', 101), ('e1', 103), ('E2', 105), ('E1', 102)");
    }

    // Every cell of the row must have an item.
    static QStringList Row(const QTableWidget *grid, int row)
    {
        QStringList cells;
        for (int col = 0; col < grid->columnCount(); ++col)
            cells << grid->item(row, col)->text();
        return cells;
    }
};

TEST_F(SpeedOfServiceStations, FiguresPerStationAndCookWithTheRecallsAndTheirCsv)
{
    const TServiceDay day = Service.Load(TServiceFilter(), DayStart, Now);
    EXPECT_EQ(Service.LastStatements(), 3);

    struct StationRow
    {
        int till;
        QString name;
        TServiceFigures figures;
        int recalls;
    };
    // Station 3: 120, 240 and 360 s give 240, 240 and rank 3 = 360; its one recall is the line
    // press, and 102's five are not counted. Station 4: 300 and 500 s give 400, 400 and 500, and
    // 103's undone press adds only its two recalls.
    const StationRow stations[] = {
        {3, "GRILL", {3, 240, 240, 360}, 1},
        {4, "STATION 4", {2, 400, 400, 500}, 2},
    };
    ASSERT_EQ(day.Stations.size(), std::size(stations));
    for (size_t i = 0; i < std::size(stations); ++i) {
        EXPECT_EQ(day.Stations[i].Till, stations[i].till) << i;
        EXPECT_EQ(day.Stations[i].Name, stations[i].name) << i;
        EXPECT_EQ(day.Stations[i].Figures, stations[i].figures) << i;
        EXPECT_EQ(day.Stations[i].Recalls, stations[i].recalls) << i;
    }
    // One recall at station 3 plus two at station 4.
    EXPECT_EQ(day.Recalls, 3);

    // E1's duplicate link to 101 counts once and 'e1' matches E1, so Ann Cook has 600 and 900 s:
    // mean and median 750, and rank ceil(1.8) = 2 gives 900. E2 has no employee row, so its number
    // is the name.
    ASSERT_EQ(day.Cooks.size(), 2u);
    EXPECT_EQ(day.Cooks[0].Name, "Ann Cook");
    EXPECT_EQ(day.Cooks[0].Figures, (TServiceFigures {2, 750, 750, 900}));
    EXPECT_EQ(day.Cooks[1].Name, "E2");
    EXPECT_EQ(day.Cooks[1].Figures, (TServiceFigures {1, 300, 300, 300}));

    // The orders' records stay as they were; the tables follow.
    TServiceDay ordersOnly = day;
    ordersOnly.Stations.clear();
    ordersOnly.Cooks.clear();
    // The orders' part comes first, unchanged; each table follows after an empty line, with
    // average and median to one decimal and the 90th percentile in whole seconds.
    EXPECT_EQ(ServiceCsv(day),
              ServiceCsv(ordersOnly)
                  + "\r\nStation,Orders,AverageSeconds,MedianSeconds,P90Seconds,Recalls\r\n"
                    "GRILL,3,240.0,240.0,360,1\r\n"
                    "STATION 4,2,400.0,400.0,500,2\r\n"
                    "\r\nCook,Orders,AverageSeconds,MedianSeconds,P90Seconds\r\n"
                    "Ann Cook,2,750.0,750.0,900\r\n"
                    "E2,1,300.0,300.0,300\r\n");
}

TEST_F(SpeedOfServiceStations, TheWindowShowsStationsCooksAndTheDaysRecalls)
{
    ASSERT_TRUE(Window.Refresh());
    Window.show();
    QCoreApplication::processEvents();
    // 600, 900 and 300 s give 10:00, 10:00 and 15:00, and the stations' recalls end the summary.
    EXPECT_EQ(Window.lblSummary()->text(),
              "Orders: 3    Average: 10:00    Median: 10:00    90%: 15:00    Recalls: 3");
    ASSERT_TRUE(Window.gridStations()->isVisible());
    ASSERT_EQ(Window.gridStations()->rowCount(), 2);
    // 400 s is 6:40 and 500 s is 8:20.
    EXPECT_EQ(Row(Window.gridStations(), 0),
              (QStringList {"GRILL", "3", "4:00", "4:00", "6:00", "1"}));
    EXPECT_EQ(Row(Window.gridStations(), 1),
              (QStringList {"STATION 4", "2", "6:40", "6:40", "8:20", "2"}));
    ASSERT_TRUE(Window.gridCooks()->isVisible());
    ASSERT_EQ(Window.gridCooks()->rowCount(), 2);
    EXPECT_EQ(Row(Window.gridCooks(), 0),
              (QStringList {"Ann Cook", "2", "12:30", "12:30", "15:00"}));
    EXPECT_EQ(Row(Window.gridCooks(), 1), (QStringList {"E2", "1", "5:00", "5:00", "5:00"}));
}

// A database made before stations existed: no message, no stations, the cooks as before.
TEST_F(SpeedOfServiceStations, ADatabaseWithoutTheStationTableShowsCooksAndNoError)
{
    // Dropping the table stands for an older database; Refresh still succeeds without a message.
    Db.Exec("DROP TABLE KitchenStationDone");
    ASSERT_TRUE(Window.Refresh());
    Window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Dialogs.RequestsOfKind("MsgDlg").isEmpty());
    EXPECT_TRUE(Window.Day().Stations.empty());
    EXPECT_EQ(Window.Day().Recalls, 0);
    EXPECT_FALSE(Window.gridStations()->isVisible());
    // With no stations the summary ends at the 90% figure.
    EXPECT_EQ(Window.lblSummary()->text(),
              "Orders: 3    Average: 10:00    Median: 10:00    90%: 15:00");
    EXPECT_EQ(Window.gridCooks()->rowCount(), 2);
}

// The menu item opens the window with the monitor's own filter.
TEST_F(SpeedOfServiceDb, ViewMenuOpensTheWindowWithTheMonitorsTillFilter)
{
    Order(101, At(9, 0), 300, 5);
    Order(102, At(9, 5), 600, 6);
    platform::ScriptedResponder dialogs {platform::DialogAnswer(platform::mrOk)};
    TMonitorSettings settings;
    settings.Filters.TillFilterEnabled = true;
    // The monitor shows only till 2, so only 102 should reach the window.
    settings.Filters.TillFilterIDs = {"2"};
    TfrmMain main(&Db.Connection());
    main.SetSettings(settings);
    main.SetClock([this] { return Now; });
    main.resize(1024, 768);
    main.show();
    QCoreApplication::processEvents();
    // The first poll of orders is done before the menu is used.
    ASSERT_TRUE(main.WaitForPoll());

    QList<int> shown;
    bool pollingWhileOpen = true;
    // Runs while the window is open as a dialog: it records the window's orders and whether the
    // poll timer is running at that moment.
    dialogs.SetHandler([&](const platform::DialogRequest &request) {
        // Other dialog requests carry no TfrmSpeedOfService, so qobject_cast gives null and they
        // just get OK.
        if (auto *window = qobject_cast<TfrmSpeedOfService *>(request.Window.data())) {
            for (const TServiceOrder &order : window->Day().Orders)
                shown << order.InvoiceNum;
            pollingWhileOpen = main.timerDisplayOrders()->isActive();
        }
        return platform::DialogAnswer(platform::mrOk);
    });
    auto *action = main.findChild<QAction *>("mnuSpeedOfService");
    ASSERT_TRUE(action);
    action->trigger();
    ASSERT_EQ(dialogs.RequestsOfKind("SpeedOfService").size(), 1);
    EXPECT_EQ(shown, (QList<int> {102}));
    // Polling stops while the window is open and restarts when it closes.
    EXPECT_FALSE(pollingWhileOpen);
    EXPECT_TRUE(main.timerDisplayOrders()->isActive());
}

} // namespace
