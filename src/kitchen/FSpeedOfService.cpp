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

const QString TfrmSpeedOfService::EmptyDayText
    = QStringLiteral("No orders have been prepared today.");

namespace {

// Read across a kitchen, like the order grid.
constexpr int kTextPixels = 22;
constexpr int kFiguresPixels = 30;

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
    return hour.Start.time().minute() == 0 ? hour.Start.toString(QStringLiteral("HH"))
                                           : HourText(hour);
}

// The file name the user picks; empty when the question was cancelled.
QString AskSaveFileName(QWidget *parent, const QString &suggested)
{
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
    if (answer.Result != platform::mrOk)
        return QString();
    return answer.Value.toString();
}

} // namespace

TfrmSpeedOfService::TfrmSpeedOfService(platform::SqlConnection *con, QWidget *parent)
    : QDialog(parent)
    , m_con(con)
{
    BuildWindow();
}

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
    m_gridHours = new QTableWidget(0, 5, this);
    m_gridHours->setObjectName(QStringLiteral("gridHours"));
    m_gridHours->setHorizontalHeaderLabels({QStringLiteral("Hour"), QStringLiteral("Orders"),
                                            QStringLiteral("Average"), QStringLiteral("Median"),
                                            QStringLiteral("90%")});
    m_gridHours->verticalHeader()->hide();
    m_gridHours->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gridHours->setSelectionMode(QAbstractItemView::NoSelection);
    m_gridHours->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // As wide as its columns; the chart takes the rest.
    m_gridHours->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_gridHours->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_gridHours->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    middle->addWidget(m_gridHours);
    outer->addLayout(middle, 1);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_btnExport = new QPushButton(QStringLiteral("Export CSV…"), this);
    m_btnExport->setObjectName(QStringLiteral("btnExport"));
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
        resize(area.width() * 9 / 10, area.height() * 9 / 10);
    }
    ShowDay(TServiceDay());
}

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

void TfrmSpeedOfService::Execute()
{
    if (!Refresh())
        return;
    platform::DialogRequest request;
    request.Kind = QStringLiteral("SpeedOfService");
    request.Caption = windowTitle();
    request.Window = this;
    platform::RunModal(request, [this] { return platform::DialogAnswer(exec()); });
}

void TfrmSpeedOfService::ShowDay(const TServiceDay &day)
{
    m_day = day;
    const QString from = QStringLiteral("ddd d MMM HH:mm");
    m_lblDay->setText(day.DayStart.isValid()
                          ? QStringLiteral("Business day from %1 to %2")
                                .arg(day.DayStart.toString(from), day.DayEnd.toString(from))
                          : QString());
    const bool empty = day.IsEmpty();
    const TServiceFigures &all = day.Overall;
    m_lblSummary->setText(empty
                              ? QString()
                              : QStringLiteral("Orders: %1    Average: %2    Median: %3    90%: %4")
                                    .arg(all.Count)
                                    .arg(ServiceDurationText(all.AverageSeconds),
                                         ServiceDurationText(all.MedianSeconds),
                                         ServiceDurationText(double(all.Percentile90Seconds))));
    QStringList skipped;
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
    m_lblSkipped->setText(skipped.join(QStringLiteral("; ")));
    m_lblSkipped->setVisible(!skipped.isEmpty());

    m_lblEmpty->setVisible(empty);
    m_chartView->setVisible(!empty);
    m_gridHours->setVisible(!empty);
    m_lblSummary->setVisible(!empty);
    m_btnExport->setEnabled(!day.Orders.empty());

    m_gridHours->setRowCount(int(day.Hours.size()));
    for (int row = 0; row < int(day.Hours.size()); ++row) {
        const TServiceHour &hour = day.Hours[size_t(row)];
        const QStringList cells {
            HourText(hour),
            QString::number(hour.Figures.Count),
            ServiceDurationText(hour.Figures.AverageSeconds),
            ServiceDurationText(hour.Figures.MedianSeconds),
            ServiceDurationText(double(hour.Figures.Percentile90Seconds)),
        };
        for (int col = 0; col < cells.size(); ++col) {
            auto *item = new QTableWidgetItem(cells[col]);
            item->setTextAlignment(col == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                            : Qt::AlignRight | Qt::AlignVCenter);
            m_gridHours->setItem(row, col, item);
        }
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
        const double median = hour.Figures.MedianSeconds / 60.0;
        const double p90 = double(hour.Figures.Percentile90Seconds) / 60.0;
        *medians << median;
        // On a category axis a point's x is the category's index.
        percentiles->append(i, p90);
        hours << AxisHourText(hour);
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
    axisY->setRange(0, std::max(1.0, highest * 1.1));
    axisY->applyNiceNumbers();
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    axisY->setTitleText(QStringLiteral("Minutes"));
    axisY->setLabelsFont(PixelFont(font(), kTextPixels - 4, false));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    for (QAbstractSeries *series : chart->series()) {
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
}

void TfrmSpeedOfService::btnExportClick()
{
    const QString suggested = QStringLiteral("speed-of-service-%1.csv")
                                  .arg(m_day.DayStart.toString(QStringLiteral("yyyy-MM-dd")));
    const QString fileName = AskSaveFileName(this, suggested);
    if (fileName.isEmpty())
        return;
    QSaveFile file(fileName);
    const QByteArray bytes = ServiceCsv(m_day).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        ReportError(QStringLiteral("Could not save the orders to ") + fileName
                        + QStringLiteral("\r"),
                    file.errorString(), QStringLiteral("TfrmSpeedOfService.btnExportClick"),
                    TRaisedIn::Exception);
}
