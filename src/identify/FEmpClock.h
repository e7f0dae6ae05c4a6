#pragma once

// The clock-in rules of "Employee Clock In / Out Maintenance", used without showing a
// window by the clock-in rule of TApp::CheckAccess and by the order manager's assignment.
// What this class holds so far: the clock state, the choice of a known employee, the
// clock-out, and the clock-in with its dialogs ("Clock Employee In / Out" when ConfirmTime,
// "Delivery Settings" for drivers). The maintenance grid and the employee lookup list are not here
// yet: an empty or unknown employee number ends SelectEmployee with false.
//
// All values are bound; the business day follows "DAY START" as set (midnight included),
// as the attendance load does. Main thread only.

#include "FClockInOut.h"

#include "staff/clsEmployee.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

namespace platform {
class SqlConnection;
}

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

    // 0 not clocked in (not found, cancelled, or the write failed and was reported), 1
    // clocked in now (a new Attend row, and for a driver paid from a till its CASHUP row,
    // written together), 4 already clocked in (nothing written).
    int ClockInEmployee(const QString &empNum, bool askPassword);
    // 0 or 1 (a clock-out written, its totals completed by "job_UpdateSingleAttendTotals").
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
    // Fills details from the employee's row; with askPassword the employee must identify
    // by password too. False (after its message) when the employee cannot be chosen.
    bool SelectEmployee(const QString &empNum, TEmployeeDetails &details, bool askPassword);

    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime Now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

private:
    std::function<QDateTime()> m_clock;
};
