/*
 * Shows one business day's speed of service: the overall figures, a table and a chart by hour, and
 * tables for stations and cooks. The caller sets Filter, DayStart and Clock, then calls Execute.
 * Refresh loads the day through TSpeedOfService, ShowDay fills every widget from it, and then the
 * dialog runs modally through platform::RunModal. ShowDay keeps the day in m_day, and the CSV
 * export writes that same day, so an export always matches what is on screen. If the load fails,
 * the error is reported and the dialog never opens.
 */
#include "FSpeedOfService.h"

#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"
#include "framework/modWaitCursor.h"

#include "platform/DialogSeam.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScatterSeries>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

// Shown in lblEmpty, in place of the chart, hour table and summary, when the day is empty.
const QString TfrmSpeedOfService::EmptyDayText
    = QStringLiteral("No orders have been prepared today.");

namespace {

// Read across a kitchen, like the order grid.
constexpr int kTextPixels = 22;
// Size for the bold summary line and the empty-day text. Titles and tables use kTextPixels.
constexpr int kFiguresPixels = 30;

// Returns a copy of base, so the font passed in is never changed.
QFont PixelFont(const QFont &base, int pixels, bool bold)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString HourText(const TServiceHour &hour)
{
    return hour.Start.toString(QStringLiteral("HH:mm"));
}

// The chart's short label: the hour alone when the day starts on the hour ("11").
QString AxisHourText(const TServiceHour &hour)
{
    // A day starting on the hour gives "11"; one starting at half past gives "11:30".
    return hour.Start.time().minute() == 0 ? hour.Start.toString(QStringLiteral("HH"))
                                           : HourText(hour);
}

// Orders, Average, Median, 90%.
QStringList FigureCells(const TServiceFigures &figures)
{
    // The 90% figure is converted to double to use the same duration formatter as the other two.
    return {QString::number(figures.Count), ServiceDurationText(figures.AverageSeconds),
            ServiceDurationText(figures.MedianSeconds),
            ServiceDurationText(double(figures.Percentile90Seconds))};
}

// A row of a figures table: the first column (a name) to the left, numbers to the right.
void SetRow(QTableWidget *grid, int row, const QStringList &cells)
{
    // Column 0 is aligned left and the rest right, so the numbers line up.
    for (int col = 0; col < cells.size(); ++col) {
        auto *item = new QTableWidgetItem(cells[col]);
        item->setTextAlignment(col == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                        : Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(row, col, item);
    }
}

// The file name the user picks; empty when the question was cancelled.
QString AskSaveFileName(QWidget *parent, const QString &suggested)
{
    // The request goes through platform::RunModal, and the lambda is what asks the real file
    // dialog. An empty name from that dialog counts as a cancel.
    platform::DialogRequest request;
    request.Kind = QStringLiteral("SaveFile");
    request.Caption = QStringLiteral("Export CSV");
    request.Text = suggested;
    request.Data.insert(QStringLiteral("Filter"), QStringLiteral("CSV files (*.csv)"));
    const platform::DialogAnswer answer = platform::RunModal(request, [&] {
        const QString name = QFileDialog::getSaveFileName(parent, request.Caption, suggested,
                                                          QStringLiteral("CSV files (*.csv)"));
        return platform::DialogAnswer(name.isEmpty() ? platform::mrCancel : platform::mrOk, name);
    });
    // Any answer but OK gives an empty name, which btnExportClick takes as a cancel.
    if (answer.Result != platform::mrOk)
        return QString();
    return answer.Value.toString();
}

} // namespace

// Only stores the connection and builds the widgets. Nothing is read until Execute.
TfrmSpeedOfService::TfrmSpeedOfService(platform::SqlConnection *con, QWidget *parent)
    : QDialog(parent)
    , m_con(con)
{
    BuildWindow();
}

// Ends with ShowDay on a default day, so every widget starts in the empty state before anything is
// loaded.
void TfrmSpeedOfService::BuildWindow()
{
    setObjectName(QStringLiteral("frmSpeedOfService"));
    setWindowTitle(QStringLiteral("Speed of Service"));
    const QFont text = PixelFont(font(), kTextPixels, false);
    setFont(text);

    auto *outer = new QVBoxLayout(this);
    m_lblDay = new QLabel(this);
    m_lblDay->setObjectName(QStringLiteral("lblDay"));
    outer->addWidget(m_lblDay);

    m_lblSummary = new QLabel(this);
    m_lblSummary->setObjectName(QStringLiteral("lblSummary"));
    m_lblSummary->setFont(PixelFont(text, kFiguresPixels, true));
    outer->addWidget(m_lblSummary);

    m_lblSkipped = new QLabel(this);
    m_lblSkipped->setObjectName(QStringLiteral("lblSkipped"));
    m_lblSkipped->setStyleSheet(QStringLiteral("color: #b00000;"));
    outer->addWidget(m_lblSkipped);

    // Takes the same stretch as the chart row. ShowDay shows one or the other, so only one of them
    // fills the space.
    m_lblEmpty = new QLabel(EmptyDayText, this);
    m_lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    m_lblEmpty->setAlignment(Qt::AlignCenter);
    m_lblEmpty->setFont(PixelFont(text, kFiguresPixels, true));
    outer->addWidget(m_lblEmpty, 1);

    auto *middle = new QHBoxLayout();
    m_chartView = new QChartView(this);
    m_chartView->setObjectName(QStringLiteral("chartHours"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    middle->addWidget(m_chartView, 1);
    // The same four headings as FigureCells, in the same order, shared by all three tables.
    const QStringList figures {QStringLiteral("Orders"), QStringLiteral("Average"),
                               QStringLiteral("Median"), QStringLiteral("90%")};
    m_gridHours
        = NewGrid(QStringLiteral("gridHours"), QStringList {QStringLiteral("Hour")} + figures);
    middle->addWidget(m_gridHours);
    outer->addLayout(middle, 1);

    // Stations and cooks side by side under the chart, each with its title.
    auto *people = new QHBoxLayout();
    // Returns the panel so that ShowDay can hide a whole table together with its title.
    const auto addPanel = [&](const QString &title, QTableWidget *grid) {
        auto *panel = new QWidget(this);
        auto *column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(title, panel);
        label->setFont(PixelFont(text, kTextPixels, true));
        column->addWidget(label);
        column->addWidget(grid);
        people->addWidget(panel);
        return panel;
    };
    // Only the stations table has a Recalls column, after the four figures.
    m_gridStations = NewGrid(QStringLiteral("gridStations"),
                             QStringList {QStringLiteral("Station")} + figures
                                 + QStringList {QStringLiteral("Recalls")});
    m_pnlStations = addPanel(QStringLiteral("Stations"), m_gridStations);
    m_gridCooks
        = NewGrid(QStringLiteral("gridCooks"), QStringList {QStringLiteral("Cook")} + figures);
    m_pnlCooks = addPanel(QStringLiteral("Cooks"), m_gridCooks);
    // The stretch keeps both panels to the left.
    people->addStretch(1);
    outer->addLayout(people);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_btnExport = new QPushButton(QStringLiteral("Export CSV…"), this);
    m_btnExport->setObjectName(QStringLiteral("btnExport"));
    // Not auto-default, so Enter goes to Close, which is the default button.
    m_btnExport->setAutoDefault(false);
    connect(m_btnExport, &QPushButton::clicked, this,
            [this] { Guarded(this, [&] { btnExportClick(); }); });
    buttons->addWidget(m_btnExport);
    m_btnClose = new QPushButton(QStringLiteral("Close"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setDefault(true);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_btnClose);
    outer->addLayout(buttons);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // 90% of the available screen area: 1920 by 1040 gives 1728 by 936.
        resize(area.width() * 9 / 10, area.height() * 9 / 10);
    }
    ShowDay(TServiceDay());
}

// The table starts with no rows, and ShowDay sets them. Its width is fixed to its columns and its
// height expands.
QTableWidget *TfrmSpeedOfService::NewGrid(const QString &name, const QStringList &headers)
{
    auto *grid = new QTableWidget(0, int(headers.size()), this);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // As wide as its columns; the chart takes the rest.
    grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return grid;
}

// Shows a wait cursor for the whole load. Without a Clock it uses the local current time. Any
// std::exception is reported and false is returned, leaving the widgets as they were.
bool TfrmSpeedOfService::Refresh()
{
    TWaitCursor wait;
    try {
        const QDateTime now = Clock ? Clock() : QDateTime::currentDateTime();
        ShowDay(TSpeedOfService(m_con).Load(Filter, DayStart, now));
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Could not read the speed of service figures\r"),
                    ExceptionMessage(e), QStringLiteral("TfrmSpeedOfService.Refresh"),
                    TRaisedIn::Exception);
        return false;
    }
}

// If the load fails, the dialog is not shown at all.
void TfrmSpeedOfService::Execute()
{
    if (!Refresh())
        return;
    platform::DialogRequest request;
    request.Kind = QStringLiteral("SpeedOfService");
    request.Caption = windowTitle();
    request.Window = this;
    // The dialog's exec result is passed back as the answer.
    platform::RunModal(request, [this] { return platform::DialogAnswer(exec()); });
}

// Keeps the day for the export. The day line is blank when DayStart is invalid, as it is for a
// default day.
void TfrmSpeedOfService::ShowDay(const TServiceDay &day)
{
    m_day = day;
    const QString from = QStringLiteral("ddd d MMM HH:mm");
    m_lblDay->setText(day.DayStart.isValid()
                          ? QStringLiteral("Business day from %1 to %2")
                                .arg(day.DayStart.toString(from), day.DayEnd.toString(from))
                          : QString());
    // An empty day hides the chart, the hour table and the summary, and shows the empty text
    // instead. The station and cook panels follow their own lists.
    const bool empty = day.IsEmpty();
    const TServiceFigures &all = day.Overall;
    QString summary;
    if (!empty) {
        summary = QStringLiteral("Orders: %1    Average: %2    Median: %3    90%: %4")
                      .arg(all.Count)
                      .arg(ServiceDurationText(all.AverageSeconds),
                           ServiceDurationText(all.MedianSeconds),
                           ServiceDurationText(double(all.Percentile90Seconds)));
        // Only stations record recalls: a kitchen without them sees the summary it knows.
        if (!day.Stations.empty())
            summary += QStringLiteral("    Recalls: %1").arg(day.Recalls);
    }
    m_lblSummary->setText(summary);
    QStringList skipped;
    // Singular and plural wording: 1 gives "1 order marked done...", and 3 gives "3 orders marked
    // done...".
    if (day.PreparedBeforePlaced == 1)
        skipped << QStringLiteral("1 order marked done before it was placed (not counted)");
    else if (day.PreparedBeforePlaced > 1)
        skipped << QStringLiteral("%1 orders marked done before they were placed (not counted)")
                       .arg(day.PreparedBeforePlaced);
    if (day.Unreadable == 1)
        skipped << QStringLiteral("1 order with a time that cannot be read (not counted)");
    else if (day.Unreadable > 1)
        skipped << QStringLiteral("%1 orders with a time that cannot be read (not counted)")
                       .arg(day.Unreadable);
    // Both notes share one line, joined with "; ". The label is hidden when nothing was skipped.
    m_lblSkipped->setText(skipped.join(QStringLiteral("; ")));
    m_lblSkipped->setVisible(!skipped.isEmpty());

    m_lblEmpty->setVisible(empty);
    m_chartView->setVisible(!empty);
    m_gridHours->setVisible(!empty);
    m_lblSummary->setVisible(!empty);
    // Export follows the list of orders, not IsEmpty.
    m_btnExport->setEnabled(!day.Orders.empty());

    // The row count is reset to the day's hours before filling, so rows from an earlier day do not
    // remain.
    m_gridHours->setRowCount(int(day.Hours.size()));
    for (int row = 0; row < int(day.Hours.size()); ++row) {
        const TServiceHour &hour = day.Hours[size_t(row)];
        SetRow(m_gridHours, row, QStringList {HourText(hour)} + FigureCells(hour.Figures));
    }
    m_pnlStations->setVisible(!day.Stations.empty());
    m_gridStations->setRowCount(int(day.Stations.size()));
    for (int row = 0; row < int(day.Stations.size()); ++row) {
        const TServiceStation &station = day.Stations[size_t(row)];
        SetRow(m_gridStations, row,
               QStringList {station.Name} + FigureCells(station.Figures)
                   + QStringList {QString::number(station.Recalls)});
    }
    m_pnlCooks->setVisible(!day.Cooks.empty());
    m_gridCooks->setRowCount(int(day.Cooks.size()));
    for (int row = 0; row < int(day.Cooks.size()); ++row) {
        const TServiceCook &cook = day.Cooks[size_t(row)];
        SetRow(m_gridCooks, row, QStringList {cook.Name} + FigureCells(cook.Figures));
    }
    ShowChart(day);
}

void TfrmSpeedOfService::ShowChart(const TServiceDay &day)
{
    // The view owns its chart, but only releases the one it held when given a new one.
    QChart *previous = m_chartView->chart();
    auto *chart = new QChart();
    chart->setTitle(QStringLiteral("Median minutes per hour (dots: 90%)"));
    chart->setTitleFont(PixelFont(font(), kTextPixels, true));
    chart->legend()->setFont(PixelFont(font(), kTextPixels - 4, false));
    chart->legend()->setAlignment(Qt::AlignBottom);
    m_chartView->setChart(chart);
    delete previous;
    // An empty day still gets a new, titled chart, but with no series or axes.
    if (day.IsEmpty())
        return;

    auto *medians = new QBarSet(QStringLiteral("Median"));
    medians->setColor(QColor(0x2e, 0x7d, 0x32));
    auto *percentiles = new QScatterSeries();
    percentiles->setName(QStringLiteral("90%"));
    percentiles->setMarkerSize(18);
    percentiles->setColor(QColor(0xc6, 0x28, 0x28));
    QStringList hours;
    double highest = 0;
    for (int i = 0; i < int(day.Hours.size()); ++i) {
        const TServiceHour &hour = day.Hours[size_t(i)];
        // Seconds become minutes: a median of 150 seconds plots as 2.5.
        const double median = hour.Figures.MedianSeconds / 60.0;
        const double p90 = double(hour.Figures.Percentile90Seconds) / 60.0;
        *medians << median;
        // On a category axis a point's x is the category's index.
        percentiles->append(i, p90);
        hours << AxisHourText(hour);
        // The highest value covers both the bars and the dots, so no 90% dot sits above the axis.
        highest = std::max({highest, median, p90});
    }
    auto *bars = new QBarSeries();
    bars->append(medians);
    chart->addSeries(bars);
    chart->addSeries(percentiles);

    auto *axisX = new QBarCategoryAxis();
    axisX->append(hours);
    axisX->setTitleText(QStringLiteral("Hour"));
    axisX->setLabelsFont(PixelFont(font(), kTextPixels - 4, false));
    auto *axisY = new QValueAxis();
    // The top is 10% above the highest value, with at least 1: a highest of 12.5 gives 13.75
    // before applyNiceNumbers rounds the range. A day of zeros gives 0 to 1.
    axisY->setRange(0, std::max(1.0, highest * 1.1));
    axisY->applyNiceNumbers();
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    axisY->setTitleText(QStringLiteral("Minutes"));
    axisY->setLabelsFont(PixelFont(font(), kTextPixels - 4, false));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    // Both axes are added to the chart before any series is attached to them, and both series use
    // both axes.
    for (QAbstractSeries *series : chart->series()) {
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
}

void TfrmSpeedOfService::btnExportClick()
{
    // The suggested name carries the business day's start date as yyyy-MM-dd. An invalid start
    // leaves that part empty.
    const QString suggested = QStringLiteral("speed-of-service-%1.csv")
                                  .arg(m_day.DayStart.toString(QStringLiteral("yyyy-MM-dd")));
    const QString fileName = AskSaveFileName(this, suggested);
    if (fileName.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any existing file as it was.
    QSaveFile file(fileName);
    const QByteArray bytes = ServiceCsv(m_day).toUtf8();
    // A failed open, a short write or a failed commit is each reported with the file's own error
    // text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        ReportError(QStringLiteral("Could not save the orders to ") + fileName
                        + QStringLiteral("\r"),
                    file.errorString(), QStringLiteral("TfrmSpeedOfService.btnExportClick"),
                    TRaisedIn::Exception);
}
