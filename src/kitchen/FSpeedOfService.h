#pragma once

// "Speed of Service": today's figures of how fast this kitchen serves (TSpeedOfService),
// the count, average, median and 90th percentile over the business day and per hour, a bar
// chart of the hourly median with the 90th percentile marked, the same figures per station
// (with its recalls) and per cook, and "Export CSV…" of the orders. A day without prepared
// orders says so instead of showing an empty chart. The station and cook tables show only
// when the day has such rows; the summary gives the day's recalls when it has stations.
//
//     TfrmSpeedOfService window(con, this);
//     window.Filter = ...;            // the monitor's till, printer and report-group filter
//     window.DayStart = DayStartSetting();
//     window.Execute();               // reads, then shows modally (through the dialog seam)
//
// A failed read is shown once (ReportError) and the window is not opened; a failed export
// is shown once and the window stays open. Main thread only (the connection's thread).

#include "kitchen/clsSpeedOfService.h"

#include <QDateTime>
#include <QDialog>

#include <functional>

class QChartView;
class QLabel;
class QPushButton;
class QTableWidget;
namespace platform {
class SqlConnection;
}

class TfrmSpeedOfService : public QDialog
{
    Q_OBJECT
public:
    // con is not owned and must outlive the window.
    explicit TfrmSpeedOfService(platform::SqlConnection *con, QWidget *parent = nullptr);

    TServiceFilter Filter;
    QTime DayStart = QTime(5, 0); // "DAY START"
    // "Now", which picks the business day (tests pin it). Unset: the clock.
    std::function<QDateTime()> Clock;

    // Reads the day and shows it. False after the failure message.
    bool Refresh();
    // Refresh, then the window modally (dialog kind "SpeedOfService"); nothing when the
    // read failed.
    void Execute();
    // Shows a day's figures (empty: the message instead of the chart and the table).
    void ShowDay(const TServiceDay &day);
    // Asks for a file (dialog kind "SaveFile", answered with its name) and writes the
    // orders there as CSV; a cancelled question writes nothing.
    void btnExportClick();

    const TServiceDay &Day() const { return m_day; }
    QLabel *lblEmpty() const { return m_lblEmpty; }
    QLabel *lblSummary() const { return m_lblSummary; }
    QChartView *chartHours() const { return m_chartView; }
    QTableWidget *gridHours() const { return m_gridHours; }
    QTableWidget *gridStations() const { return m_gridStations; }
    QTableWidget *gridCooks() const { return m_gridCooks; }
    QPushButton *btnExport() const { return m_btnExport; }

    static const QString EmptyDayText; // "No orders have been prepared today."

private:
    void BuildWindow();
    void ShowChart(const TServiceDay &day);
    QTableWidget *NewGrid(const QString &name, const QStringList &headers);

    platform::SqlConnection *m_con;
    TServiceDay m_day;
    QLabel *m_lblDay = nullptr;
    QLabel *m_lblSummary = nullptr;
    QLabel *m_lblSkipped = nullptr;
    QLabel *m_lblEmpty = nullptr;
    QChartView *m_chartView = nullptr;
    QTableWidget *m_gridHours = nullptr;
    QWidget *m_pnlStations = nullptr;
    QTableWidget *m_gridStations = nullptr;
    QWidget *m_pnlCooks = nullptr;
    QTableWidget *m_gridCooks = nullptr;
    QPushButton *m_btnExport = nullptr;
    QPushButton *m_btnClose = nullptr;
};
