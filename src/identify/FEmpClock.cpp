/*
 * Runs the employee clock maintenance window: a grid of the business day's attendance rows with
 * buttons to clock employees in and out and to correct recorded clock-in and clock-out moments.
 * RefreshData reloads the grid from the database into TAttendanceModel, which copies the rows and
 * formats them through the kAttendColumns table. The clock actions share the window's reused
 * TfrmClockInOut dialog, the cached Details of the last selected employee and the ConfirmTime
 * flag, ask delivery employees for odometer readings through TfrmOdometer, and write through free
 * clock functions, showing any failure they hand back. SelectClockEmployee and ClockInByNumber
 * offer employee selection and clock-in without the window.
 */
#include "FEmpClock.h"

#include "FOdometer.h"
#include "clsApp.h"
#include "modClock.h"

#include "controls/TchButton.h"
#include "controls/ZxControlsPanel.h"
#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"
#include "suite/clsVelaSettings.h"

#include "platform/SqlConnection.h"
#include "platform/SqlQuery.h"

#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Picks how data() renders a column: Moment as "dd MMM yyyy 'at' hh:mm", Duration as "hh:mm",
// Money as locale currency, Flag as "True" or "False", Number through QString::number, Text as
// stored.
enum class TColumnKind { Text, Moment, Money, Duration, Number, Flag };

struct TAttendColumn
{
    const char *Field;
    const char *Title;
    TColumnKind Kind;
    int Chars; // width in characters of the grid's font
};

// Its order is the grid's column order and its length is columnCount; Field is matched
// case-insensitively against the query's field names, and a field the query lacks gives Value an
// invalid QVariant.
const TAttendColumn kAttendColumns[] = {
    {"EMPNUM", "Emp#", TColumnKind::Text, 5},
    {"InDateTime", "Start time", TColumnKind::Moment, 18},
    {"OutDateTime", "End time", TColumnKind::Moment, 18},
    {"TIMEWAGES", "Time Wages", TColumnKind::Money, 10},
    {"HRSWORKED", "Time Worked", TColumnKind::Duration, 10},
    {"HOURLYRATE", "Hourly Rate", TColumnKind::Money, 10},
    {"TRAVLWAGES", "Travel Wages", TColumnKind::Money, 10},
    {"ODOSTART", "Odo start", TColumnKind::Number, 10},
    {"ODOEND", "Odo end", TColumnKind::Number, 10},
    {"KMSTRAVLLD", "Kms Travelled", TColumnKind::Number, 10},
    {"KMRATE", "Km Rate", TColumnKind::Money, 10},
    {"FLOAT", "Float", TColumnKind::Money, 10},
    {"DRIVERCASH", "Cash", TColumnKind::Money, 10},
    {"TOTORDERS", "Orders value", TColumnKind::Number, 10},
    {"ORDERCOUNT", "Num orders", TColumnKind::Number, 10},
    {"TIPS", "Tips", TColumnKind::Money, 10},
    {"PDALREADY", "Already paid", TColumnKind::Number, 10},
    {"CashedUp", "CashedUp", TColumnKind::Flag, 5},
    {"ClockedOut", "ClockedOut", TColumnKind::Flag, 5},
};

TTchButton *PanelButton(TZxControlsPanel *panel, const char *name, const QString &caption)
{
    auto *b = new TTchButton(panel);
    b->setObjectName(QLatin1String(name));
    b->SetCaption(caption);
    // Every panel button gets the same 80 by 50 size; the Close button resizes its own afterwards.
    b->setFixedSize(80, 50);
    return b;
}

} // namespace

void TAttendanceModel::Load(platform::SqlQuery &query)
{
    // Columns and rows are copied out whole, so the model no longer depends on the query, which
    // RefreshData destroys right after loading.
    beginResetModel();
    m_columns.clear();
    m_rows.clear();
    for (int c = 0; c < query.FieldCount(); ++c)
        m_columns << query.FieldName(c).toUpper();
    for (query.First(); !query.Eof(); query.Next()) {
        QVariantList row;
        for (int c = 0; c < query.FieldCount(); ++c)
            row << query.Field(c).Value();
        m_rows.push_back(row);
    }
    endResetModel();
}

int TAttendanceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TAttendanceModel::columnCount(const QModelIndex &parent) const
{
    // Counted from kAttendColumns rather than from the query, so the grid keeps its shape whatever
    // fields arrive.
    return parent.isValid() ? 0 : int(std::size(kAttendColumns));
}

QVariant TAttendanceModel::Value(int row, const QString &column) const
{
    const qsizetype c = m_columns.indexOf(column.toUpper());
    if (row < 0 || row >= int(m_rows.size()) || c < 0)
        return {};
    // QVariantList::value gives an invalid QVariant when the row holds fewer fields than the
    // column index.
    return m_rows[size_t(row)].value(c);
}

QVariant TAttendanceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TAttendColumn &column = kAttendColumns[index.column()];
    if (role == Qt::BackgroundRole) {
        // Rows of employees already clocked out get a grey background; open shifts keep the
        // default.
        if (Value(index.row(), QStringLiteral("ClockedOut")).toInt() != 0)
            return QColor(0xF0, 0xF0, 0xF0); // button face
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    const QVariant value = Value(index.row(), QLatin1String(column.Field));
    switch (column.Kind) {
    case TColumnKind::Moment: {
        const QDateTime when = platform::ParseDbDateTime(value);
        return when.isValid() ? when.toString(QStringLiteral("dd MMM yyyy 'at' hh:mm")) : QString();
    }
    case TColumnKind::Duration: {
        // Only the time-of-day part of the parsed value is shown, as hours and minutes.
        const QDateTime worked = platform::ParseDbDateTime(value);
        return worked.isValid() ? worked.toString(QStringLiteral("hh:mm")) : QString();
    }
    case TColumnKind::Money:
        // The default QLocale decides the currency symbol and decimals, so the same value reads
        // differently under other locales.
        return QLocale().toCurrencyString(value.toDouble());
    case TColumnKind::Flag:
        return value.toInt() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case TColumnKind::Number:
        // Readings and counts appear without fixed decimals: 1234.5 reads "1234.5", 12 reads "12".
        return QString::number(value.toDouble());
    case TColumnKind::Text:
        break;
    }
    return value.toString();
}

QVariant TAttendanceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < int(std::size(kAttendColumns)))
        return QString::fromLatin1(kAttendColumns[section].Title);
    // Vertical headers and other roles fall back to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
}

TfrmEmpClock::TfrmEmpClock(platform::SqlConnection *connection, QWidget *parent)
    : QWidget(parent)
    , AdoConnection(connection)
{
    setObjectName(QStringLiteral("frmEmpClock"));
    setWindowTitle(QStringLiteral("Employee Clock In / Out Maintenance"));
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    setFont(font);
    setWindowState(Qt::WindowMaximized);
    // One clock dialog serves every action of the window, so each use sets the Prompt,
    // ClockDateTime and Allow flags it needs before showing it.
    ClockDialog = new TfrmClockInOut(this);

    auto *layout = new QVBoxLayout(this);
    auto *panelTop = new QWidget(this);
    panelTop->setFixedHeight(29);
    auto *top = new QHBoxLayout(panelTop);
    top->setContentsMargins(4, 0, 4, 0);
    top->addWidget(new QLabel(QStringLiteral("Date"), panelTop));
    dtpDate = new QDateEdit(panelTop);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    dtpDate->setCalendarPopup(true);
    top->addWidget(dtpDate);
    top->addStretch(1);
    layout->addWidget(panelTop);

    auto *middle = new QHBoxLayout();
    auto *group = new QGroupBox(QStringLiteral("Employees Currently Clocked In"), this);
    auto *groupLayout = new QVBoxLayout(group);
    qryAttend = new TAttendanceModel(this);
    wwDBGrid1 = new QTableView(group);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setModel(qryAttend);
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int charWidth = wwDBGrid1->fontMetrics().averageCharWidth();
    for (int c = 0; c < int(std::size(kAttendColumns)); ++c)
        wwDBGrid1->setColumnWidth(c, kAttendColumns[c].Chars * charWidth + 8);
    groupLayout->addWidget(wwDBGrid1);
    middle->addWidget(group, 1);
    auto *side = new TZxControlsPanel(this);
    side->setFixedWidth(87);
    side->SetLayout(loVertical);
    side->SetVertAlignment(vaTop);
    side->SetHorizAlignment(taCenter);
    side->SetVertSpacing(5);
    btnChangeClockIn = PanelButton(side, "btnChangeClockIn", QStringLiteral("Change Clock In"));
    btnChangeClockOut = PanelButton(side, "btnChangeClockOut", QStringLiteral("Change Clock Out"));
    auto *line = new QFrame(side);
    line->setFrameShape(QFrame::HLine);
    line->setFixedSize(80, 5);
    btnClockIn = PanelButton(side, "btnClockIn", QStringLiteral("Clock In / Out"));
    btnClockOut = PanelButton(side, "btnClockOut", QStringLiteral("Clock Out"));
    // Hidden, yet UpdateButtons still enables it only for rows whose employee is still clocked in.
    btnClockOut->hide();
    side->ArrangeControls();
    middle->addWidget(side);
    layout->addLayout(middle, 1);
    auto *bottom = new TZxControlsPanel(this);
    bottom->setFixedHeight(41);
    bottom->SetLayout(loHorizontal);
    bottom->SetHorizAlignment(taCenter);
    btnClose = PanelButton(bottom, "btnClose", QStringLiteral("&Close"));
    btnClose->setFixedSize(75, 30);
    bottom->ArrangeControls();
    layout->addWidget(bottom);

    btnClockIn->OnClick = [this] {
        // The grid reloads whatever the outcome, a cancelled prompt included.
        ClockInOutByPassword();
        RefreshData();
    };
    btnClockOut->OnClick = [this] {
        // CurrentRow falls back to the first row, so a click with nothing selected acts on the
        // first employee listed; invoice link 0 is passed, unlike ChangeClockOut, which passes the
        // row's own.
        if (CurrentRow() >= 0)
            ClockOutEmployee(qryAttend->Value(CurrentRow(), QStringLiteral("EMPNUM")).toString(),
                             0);
        RefreshData();
    };
    btnChangeClockIn->OnClick = [this] {
        ChangeClockIn();
    };
    btnChangeClockOut->OnClick = [this] {
        ChangeClockOut();
    };
    btnClose->OnClick = [this] {
        close();
    };
    // The date is set before dateChanged is connected, so building the window runs no query; the
    // first load comes from showEvent.
    dtpDate->setDate(QDate::currentDate());
    connect(dtpDate, &QDateEdit::dateChanged, this, [this] { RefreshData(); });
    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { UpdateButtons(); });
    // With the model still empty this disables both change buttons and the hidden clock-out
    // button.
    UpdateButtons();
}

void TfrmEmpClock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // setDate fires dateChanged, whose handler refreshes; otherwise the refresh is made here, so
    // each show loads the grid once.
    if (dtpDate->date() != Now().date())
        dtpDate->setDate(Now().date()); // refreshes
    else
        RefreshData();
}

int TfrmEmpClock::CurrentRow() const
{
    if (qryAttend->rowCount() == 0)
        return -1;
    const int row = wwDBGrid1->currentIndex().row();
    // With rows but no current index, row -1, the first row counts as current, so the buttons act
    // on it.
    return row < 0 ? 0 : row;
}

bool TfrmEmpClock::RefreshData()
{
    bool ok = true;
    try {
        platform::SqlQuery query(AdoConnection);
        OpenDayAttendance(query, DayStartSetting(), dtpDate->date());
        qryAttend->Load(query);
        // After a reload the first row is selected, whatever was selected before.
        if (qryAttend->rowCount() > 0)
            wwDBGrid1->selectRow(0);
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Could not refresh the employee table\r"), ExceptionMessage(e),
                    QStringLiteral("TfrmEmpClock.RefreshData"), TRaisedIn::Exception);
        ok = false;
    }
    // Run on failure too, so the buttons follow whatever rows the model still holds.
    UpdateButtons();
    return ok;
}

void TfrmEmpClock::UpdateButtons()
{
    const int row = CurrentRow();
    // Any non-zero ClockedOut value counts as clocked out.
    const bool clockedOut
        = row >= 0 && qryAttend->Value(row, QStringLiteral("ClockedOut")).toInt() != 0;
    btnChangeClockIn->setEnabled(row >= 0);
    // A clock-out can be corrected only once it exists, and clocking out is offered only for open
    // shifts.
    btnChangeClockOut->setEnabled(row >= 0 && clockedOut);
    btnClockOut->setEnabled(row >= 0 && !clockedOut);
    btnClockIn->setEnabled(true);
}

void TfrmEmpClock::ChangeClockIn()
{
    // Without an application object or the "CL010" right the button changes nothing.
    if (!App || !App->HasAccess(QStringLiteral("CL010")))
        return;
    const int row = CurrentRow();
    if (row < 0) {
        // With an empty grid the button instead clocks someone in from the employee list, without
        // a password.
        ClockInEmployee(QString(), false);
        RefreshData();
        return;
    }
    const auto value = [this, row](const char *column) {
        return qryAttend->Value(row, QLatin1String(column));
    };
    try {
        TEmployeeDetails details;
        // Loaded for DoesDeliveries below; a cancelled or failed selection ends the change without
        // a refresh.
        if (!SelectEmployee(value("EMPNUM").toString(), details, false))
            return;
        ClockDialog->Prompt = QStringLiteral("Change Employee Clock In Time");
        // Only the time can be corrected; the clock-in keeps its date.
        ClockDialog->AllowDate = false;
        // The row's own clock-in, to be corrected; not the moment of the dialog's last use,
        // which may be another employee's (a confirmed clock-in also locks the time).
        ClockDialog->ClockDateTime = platform::ParseDbDateTime(value("InDateTime"));
        ClockDialog->AllowTime = true;
        if (ClockDialog->ShowModal() != platform::mrOk)
            return;
        TClockInChange change;
        change.InvoiceLink = value("InvoiceLink").toInt();
        change.In = ClockDialog->ClockDateTime;
        change.OdoStart = value("ODOSTART").toDouble();
        change.Float = platform::Currency::FromDouble(value("FLOAT").toDouble());
        // Only delivery employees are asked for the starting reading and float, starting from the
        // row's stored values.
        if (details.DoesDeliveries) {
            TfrmOdometer odometer(this);
            odometer.SetShowBorder(true);
            odometer.AdoConnection = AdoConnection;
            odometer.Reading = change.OdoStart;
            odometer.Float = change.Float;
            if (odometer.ShowModal() != platform::mrOk)
                return;
            change.OdoStart = odometer.Reading;
            change.Float = odometer.Float;
        }
        // The rest of the shift, clock-out included, is copied from the row so the whole shift
        // travels to CheckClockInTime and the write.
        change.ClockedOut = value("ClockedOut").toInt() != 0;
        change.Out = platform::ParseDbDateTime(value("OutDateTime"));
        change.OdoEnd = value("ODOEND").toDouble();
        change.HourlyRate = platform::Currency::FromDouble(value("HOURLYRATE").toDouble());
        change.KmRate = platform::Currency::FromDouble(value("KMRATE").toDouble());
        // A refused time leaves the list as it is.
        if (const TOutcome refused = CheckClockInTime(change)) {
            ShowFailure(refused);
            return;
        }
        ShowFailure(::ChangeClockIn(AdoConnection, change));
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Could not change the clock in time\r"), ExceptionMessage(e),
                    QStringLiteral("TfrmEmpClock.ChangeClockIn"), TRaisedIn::Exception);
    }
    // Reached after the write or a caught exception; cancelled dialogs return earlier and leave
    // the grid as it is.
    RefreshData();
}

void TfrmEmpClock::ChangeClockOut()
{
    if (!App || !App->HasAccess(QStringLiteral("CL010")))
        return;
    const int row = CurrentRow();
    if (row >= 0)
        ClockOutEmployee(qryAttend->Value(row, QStringLiteral("EMPNUM")).toString(),
                         qryAttend->Value(row, QStringLiteral("InvoiceLink")).toInt());
    RefreshData();
}

int TfrmEmpClock::GetClockState(const QString &empNum)
{
    // Callers treat state 1 as currently clocked in for the business day.
    return ::GetClockState(AdoConnection, empNum, DayStartSetting(), Now());
}

namespace {

// The lookup list ("Lookup"): the rows of query (empnum, lastname, firstname); the row
// chosen, or -1 when cancelled. Through the dialog seam, kind "Lookup", whose answer may
// carry the chosen employee number.
int LookupEmployee(platform::SqlQuery &query)
{
    // Only the numbers are collected here; they travel in the request's data and map the answer
    // back to a row.
    QStringList rows;
    for (query.First(); !query.Eof(); query.Next())
        rows << query.FieldByName("empnum").AsString();
    platform::DialogRequest request;
    request.Kind = QStringLiteral("Lookup");
    request.Caption = QStringLiteral("Lookup");
    request.Data.insert(QStringLiteral("EmpNums"), rows);
    QDialog frm;
    frm.setWindowTitle(request.Caption);
    auto *layout = new QVBoxLayout(&frm);
    auto *grid = new QTableWidget(int(rows.size()), 3, &frm);
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("Emp #"), QStringLiteral("lastname"), QStringLiteral("firstname")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setMaximumHeight(209);
    int r = 0;
    // The query is walked again from First, so the grid rows line up with the numbers collected
    // above.
    for (query.First(); !query.Eof(); query.Next(), ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(query.FieldByName("empnum").AsString()));
        grid->setItem(r, 1, new QTableWidgetItem(query.FieldByName("lastname").AsString()));
        grid->setItem(r, 2, new QTableWidgetItem(query.FieldByName("firstname").AsString()));
    }
    if (!rows.isEmpty())
        grid->selectRow(0);
    layout->addWidget(grid);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &frm);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &frm, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &frm, &QDialog::reject);
    QObject::connect(grid, &QTableWidget::cellDoubleClicked, &frm, &QDialog::accept);
    layout->addWidget(buttons);
    request.Window = &frm;
    // A shown window answers with the number in the current grid row; rows.value(-1) gives an
    // empty string when no row is current.
    const platform::DialogAnswer answer = platform::RunModal(request, [&] {
        return platform::DialogAnswer(frm.exec() == QDialog::Accepted ? platform::mrOk
                                                                      : platform::mrCancel,
                                      rows.value(grid->currentRow()));
    });
    if (answer.Result != platform::mrOk)
        return -1;
    // The answer's number is mapped back to its row; a number not in the list gives -1, the same
    // as cancelling.
    return int(rows.indexOf(answer.Value.toString()));
}

// "Delivery Settings" for a driver's clock-in (reading, float, the till that pays it) and
// the clock-in written; 0 when cancelled or failed (the failure shown), 1 when clocked in.
int AskDeliveryAndClockIn(platform::SqlConnection *connection, const QString &requested,
                          const TEmployeeDetails &details, const QDateTime &when,
                          const QDate &today, const std::function<QDateTime()> &clock,
                          QWidget *parent)
{
    TClockIn clockIn;
    clockIn.Requested = requested;
    clockIn.Employee = details;
    clockIn.When = when;
    // Callers pass the date of the moment they read as now, which can differ from When's date when
    // a day was picked in the window.
    clockIn.PaidOn = today;
    if (details.DoesDeliveries) {
        TfrmOdometer odometer(parent);
        odometer.SetShowBorder(true);
        // The float can be entered at clock-in; ClockOutEmployee turns it off.
        odometer.EnableFloat(true);
        odometer.AdoConnection = connection;
        odometer.SetEmpNum(details.EmpNum, clock);
        // A cancelled reading ends here with nothing written.
        if (odometer.ShowModal() != platform::mrOk)
            return 0;
        clockIn.OdoStart = odometer.Reading;
        clockIn.Float = odometer.Float;
        clockIn.TillShift = odometer.Tillshift();
    }
    const TOutcome failure = ClockInEmployee(connection, clockIn);
    ShowFailure(failure);
    // 1 on success; 0 when the write failed, after its failure has been shown.
    return failure ? 0 : 1;
}

} // namespace

bool SelectClockEmployee(platform::SqlConnection *connection, const QString &empNum,
                         TEmployeeDetails &details, bool askPassword, const QDateTime &now)
{
    TEmployeeDetails chosen;
    if (!empNum.isEmpty()) {
        // A number given directly is looked up without the list.
        const std::optional<TEmployeeDetails> found = LoadClockEmployee(connection, empNum);
        if (!found) {
            // Nothing could be chosen from an empty list: the selection ends here.
            ErrorDlg(QStringLiteral("The employee ") + empNum
                     + QStringLiteral(" could not be found"));
            return false;
        }
        chosen = *found;
    } else {
        // The active employees without an open clock-in in the business day.
        platform::SqlQuery query(connection);
        OpenEmployeesToClockIn(query, DayStartSetting(), now);
        if (query.IsEmpty()) {
            InfoDlg(QStringLiteral("There are no employees available to clock in.\rIt appears "
                                   "all (if any) employees are already clocked in"));
            return false;
        }
        const int row = LookupEmployee(query);
        if (row < 0)
            return false;
        // LookupEmployee leaves the query at its end, so the cursor is moved back to the chosen
        // row before it is read.
        query.MoveTo(row);
        chosen = ClockEmployeeOf(query);
    }
    if (askPassword) {
        QString identified;
        if (App) {
            identified
                = App->PromptForEmployee(QStringLiteral("To Clock in/out by this employee"), false);
            // Errors gathered by the prompt are shown whatever it returned.
            ShowFailures(App->TakeFailures());
        }
        // Without an application object, or when the prompt gives no number, the selection ends
        // without a message.
        if (identified.isEmpty())
            return false;
        // The number identified by password must be the chosen employee's, ignoring case: "e12"
        // matches "E12".
        if (identified.compare(chosen.EmpNum, Qt::CaseInsensitive) != 0) {
            InfoDlg(QStringLiteral("This password does not match the selected employee."));
            return false;
        }
    }
    // details is written only on success, so a failed selection leaves the caller's value as it
    // was.
    details = chosen;
    return true;
}

int ClockInByNumber(platform::SqlConnection *connection, const QString &empNum, bool askPassword,
                    const std::function<QDateTime()> &clock, QWidget *parent)
{
    const auto now = [&clock] {
        // A given clock function replaces the system time for every moment read below.
        return clock ? clock() : QDateTime::currentDateTime();
    };
    TEmployeeDetails details;
    if (!SelectClockEmployee(connection, empNum, details, askPassword, now()))
        return 0;
    // Result codes: 0 when not selected, cancelled or failed, 1 when clocked in, 4 when already
    // clocked in.
    if (GetClockState(connection, details.EmpNum, DayStartSetting(), now()) == 1)
        return 4;
    const QDateTime when = now();
    // empNum goes in as Requested unchanged, empty when the employee came from the list.
    return AskDeliveryAndClockIn(connection, empNum, details, when, when.date(), clock, parent);
}

bool TfrmEmpClock::SelectEmployee(const QString &empNum, TEmployeeDetails &details,
                                  bool askPassword)
{
    return SelectClockEmployee(AdoConnection, empNum, details, askPassword, Now());
}

int TfrmEmpClock::ClockInEmployee(const QString &empNum, bool askPassword)
{
    // Details caches the last selected employee and is reused when the numbers match, ignoring
    // case, so ClockInOrOut's selection and password check are not repeated; an empty empNum
    // always selects again.
    if (Details.EmpNum.isEmpty() || Details.EmpNum.compare(empNum, Qt::CaseInsensitive) != 0) {
        if (!SelectEmployee(empNum, Details, askPassword))
            return 0;
    }
    if (GetClockState(Details.EmpNum) == 1)
        return 4;

    const QDateTime now = Now();
    // ConfirmTime is false right after ClockInOutByPassword cleared it; the clock-in then takes
    // the present moment with no dialog.
    if (ConfirmTime) {
        // The day picked in the window, at the present time of day.
        ClockDialog->ClockDateTime = QDateTime(dtpDate->date(), now.time());
        ClockDialog->AllowDate = false;
        ClockDialog->AllowTime = false;
        if (ClockDialog->ShowModal() != platform::mrOk)
            return 0;
    } else {
        ClockDialog->ClockDateTime = now;
    }
    // Set here so the next clock-in through the window confirms its time.
    ConfirmTime = true;
    // The moment written is the dialog's, while the pay date is the present day even when another
    // day is picked in the window.
    return AskDeliveryAndClockIn(AdoConnection, empNum, Details, ClockDialog->ClockDateTime,
                                 now.date(), m_clock, this);
}

int TfrmEmpClock::ClockOutEmployee(const QString &empNum, int invoiceLink)
{
    TClockShift shift;
    QDateTime out;
    double reading = 0;
    try {
        const TClockShiftFound found
            = FindShiftToClockOut(AdoConnection, empNum, invoiceLink, DayStartSetting(), Now());
        // Without a shift to clock out, the reason FindShiftToClockOut gave is shown and nothing
        // changes.
        if (!found.Shift) {
            ShowFailure(found.Failure);
            return 0;
        }
        shift = *found.Shift;
        ClockDialog->Prompt = shift.ClockedOut ? QStringLiteral("Re-Clock Out Employee")
                                               : QStringLiteral("Clock Out Employee");
        // Starts from the present moment, not the recorded clock-out, and both date and time may
        // be changed.
        ClockDialog->ClockDateTime = Now();
        ClockDialog->AllowDate = true;
        if (ClockDialog->ShowModal() != platform::mrOk)
            return 0;
        out = ClockDialog->ClockDateTime;
        if (const TOutcome refused = CheckClockOutTime(shift, out)) {
            ShowFailure(refused);
            return 0;
        }

        TEmployeeDetails details;
        // Loaded only to decide whether an end reading is asked for.
        SelectEmployee(empNum, details, false);
        if (details.DoesDeliveries) {
            TfrmOdometer odometer(this);
            odometer.SetShowBorder(true);
            odometer.AdoConnection = AdoConnection;
            odometer.SetEmpNum(empNum, m_clock);
            // At clock-out only the end reading is taken.
            odometer.EnableFloat(false);
            if (odometer.ShowModal() != platform::mrOk)
                return 0;
            reading = odometer.Reading;
        }
    } catch (const std::exception &e) {
        // An exception from finding the shift or from the dialogs is shown as a clock-out failure,
        // and nothing is written.
        ShowFailure(ClockOutFailure(empNum, e));
        return 0;
    }
    // The write runs after the try; what it reports comes back in result.Failures.
    const TClockResult result = ::ClockOutEmployee(AdoConnection, empNum, shift, out, reading);
    ShowFailures(result.Failures);
    return result.Done ? 1 : 0;
}

int TfrmEmpClock::ClockInOrOut(const QString &empNum, bool askPassword)
{
    if (!SelectEmployee(empNum, Details, askPassword))
        return 0;
    // An employee not in state 1 is clocked in instead, with no second password prompt.
    if (GetClockState(Details.EmpNum) != 1)
        return ClockInEmployee(empNum, false);
    if (MsgDlg(QStringLiteral("This will clockout employee ") + empNum
                   + QStringLiteral(". Continue?"),
               platform::mtConfirmation, {platform::mbYes, platform::mbNo})
        != platform::mrYes)
        return 0;
    TSysDataItem *check = VelaSettings
        ? VelaSettings->Global().Setting(TVelaGlobalItem::WtrClockOutCheck)
        : nullptr;
    TOpenTables tables;
    // The open-tables check runs only when the WtrClockOutCheck global setting exists and is true.
    if (check && check->AsBoolean())
        tables = EmployeeHasOpenTables(AdoConnection, empNum);
    ShowFailure(tables.Failure);
    if (tables.Open) {
        InfoDlg(QStringLiteral("This employee may not be clocked out as they still have tables "
                               "open."));
        return 0;
    }
    // A successful clock-out, 1, is reported as 2 so callers tell it apart from a clock-in.
    return ClockOutEmployee(empNum, 0) == 1 ? 2 : 0;
}

int TfrmEmpClock::ClockInOutByPassword()
{
    QString empNum;
    if (App) {
        empNum = App->PromptForEmployee(QStringLiteral("To Clock in/out employee"), false);
        ShowFailures(App->TakeFailures());
    }
    if (empNum.isEmpty())
        return 0;
    // The clock-in that may follow takes the present moment without the time dialog.
    ConfirmTime = false;
    const int result = ClockInOrOut(empNum, false);
    QString text;
    if (result == 1)
        text = QStringLiteral("Employee ") + empNum + QStringLiteral(" clocked in");
    else if (result == 2)
        text = QStringLiteral("Employee ") + empNum + QStringLiteral(" clocked out");
    else if (result == 4)
        text = QStringLiteral("Employee ") + empNum + QStringLiteral(" is already clocked in");
    if (!text.isEmpty())
        MsgDlg(text, platform::mtInformation, {platform::mbOK}, QString(), 5);
    return result;
}
