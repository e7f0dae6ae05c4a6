#pragma once

// "Employee Clock In / Out Maintenance": the questions of a clock-in and clock-out (the
// choice of an employee by number or from the lookup "Lookup" of the active employees not
// clocked in, "Clock Employee In / Out" when ConfirmTime, "Delivery Settings" for drivers)
// and the window over one business day's attendance rows (clocked-out rows greyed), whose
// clock times can be changed after "CL010". The statements are modClock's; the clock-in
// rule of TApp::CheckAccess and the order manager's assignment clock in with
// ClockInByNumber, without the window.
//
// All values are bound; the business day follows "DAY START" as set (midnight included),
// as the attendance load does. Main thread only.

#include "FClockInOut.h"

#include "staff/clsEmployee.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QWidget>

#include <functional>
#include <vector>

class QDateEdit;
class QTableView;
class TTchButton;

namespace platform {
class SqlConnection;
class SqlQuery;
} // namespace platform

// Fills details from the employee's row; an empty empNum is picked from the lookup of the
// active employees not clocked in in the business day of now. With askPassword the
// employee must identify by password too. False (after its message, none when cancelled)
// when nobody is chosen; database errors pass through.
bool SelectClockEmployee(platform::SqlConnection *connection, const QString &empNum,
                         TEmployeeDetails &details, bool askPassword, const QDateTime &now);

// Clocks empNum in without the maintenance window, at the present moment (clock; null: the
// system's): the employee chosen as SelectClockEmployee does, then "Delivery Settings" for
// a driver, then the rows written by modClock's ClockInEmployee. Returns as
// TfrmEmpClock::ClockInEmployee does (0, 1 or 4); a failure is shown.
int ClockInByNumber(platform::SqlConnection *connection, const QString &empNum, bool askPassword,
                    const std::function<QDateTime()> &clock = {}, QWidget *parent = nullptr);

// The attendance rows of the grid: read only; the row's ClockedOut paints it button-face
// grey.
class TAttendanceModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void Load(platform::SqlQuery &query); // every row of the open query
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // A column of a row, by the table's column name (letter case ignored).
    QVariant Value(int row, const QString &column) const;

private:
    QStringList m_columns; // of the query
    std::vector<QVariantList> m_rows;
};

class TfrmEmpClock : public QWidget
{
    Q_OBJECT

public:
    // connection is not owned.
    explicit TfrmEmpClock(platform::SqlConnection *connection, QWidget *parent = nullptr);

    platform::SqlConnection *AdoConnection;
    TfrmClockInOut *ClockDialog = nullptr; // owned by the window
    TEmployeeDetails Details; // the employee selected last
    bool ConfirmTime = false; // set by the first clock-in: later ones confirm the time

    // The window's questions (employee, time, "Delivery Settings"); the rows are written by
    // modClock. 0 not clocked in (not found, cancelled, or the write failed and was shown), 1
    // clocked in now (a new Attend row, and for a driver paid from a till its CASHUP row,
    // written together), 4 already clocked in (nothing written).
    int ClockInEmployee(const QString &empNum, bool askPassword);
    // The window's questions (time, odometer); the row is closed by modClock. 0 or 1 (a
    // clock-out written, its totals completed by "job_UpdateSingleAttendTotals").
    // invoiceLink > 0 names the attendance row; otherwise the employee's latest row of the
    // business day. A clock-out time before the clock-in is refused with a message.
    int ClockOutEmployee(const QString &empNum, int invoiceLink);
    // 0 nothing done, 1 clocked in, 2 clocked out (after the user confirmed, and unless
    // "WTRCLOCKOUTCHECK" finds open tables), 4 already clocked in.
    int ClockInOrOut(const QString &empNum, bool askPassword);
    // "Clock In / Out": the employee identifies by password and is clocked in or out; the
    // outcome is shown for 5 seconds. Returns ClockInOrOut's result (0 when nobody).
    int ClockInOutByPassword();
    // 1 the latest row of the business day is open, 2 it is clocked out, 3 no row.
    int GetClockState(const QString &empNum);
    // Fills details from the employee's row; an empty empNum is picked from the lookup of
    // the active employees not clocked in. With askPassword the employee must identify by
    // password too. False (after its message, none when cancelled) when nobody is chosen.
    bool SelectEmployee(const QString &empNum, TEmployeeDetails &details, bool askPassword);

    // The window's controls.
    QDateEdit *dtpDate = nullptr;
    QTableView *wwDBGrid1 = nullptr;
    TAttendanceModel *qryAttend = nullptr;
    TTchButton *btnChangeClockIn = nullptr;
    TTchButton *btnChangeClockOut = nullptr;
    TTchButton *btnClockIn = nullptr;
    TTchButton *btnClockOut = nullptr; // hidden
    TTchButton *btnClose = nullptr;

    // Lists the business day that begins on the picked date; false after its message.
    bool RefreshData();
    void UpdateButtons();
    // The grid's current row; -1 without rows.
    int CurrentRow() const;
    // "Change Clock In": after "CL010", a new clock-in time (and for a driver the reading
    // and float) for the current row; a clocked-out row's wages are computed again, and a
    // clock-in after its clock-out is refused with a message. Without rows, a clock-in.
    void ChangeClockIn();
    void ChangeClockOut(); // after "CL010", clocks the current row out again

    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime Now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

protected:
    // Showing the window picks today and lists its business day.
    void showEvent(QShowEvent *event) override;

private:
    std::function<QDateTime()> m_clock;
};
