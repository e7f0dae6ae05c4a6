#include "FEmpClock.h"

#include "FOdometer.h"
#include "clsApp.h"
#include "modClock.h"

#include "controls/TchButton.h"
#include "controls/ZxControlsPanel.h"
#include "framework/clsEZXException.h"
#include "framework/clsGenericDB.h"
#include "framework/modMsgDlgs.h"
#include "staff/clsAttend.h"
#include "staff/modStaff.h"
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

enum class TColumnKind { Text, Moment, Money, Duration, Number, Flag };

struct TAttendColumn
{
    const char *Field;
    const char *Title;
    TColumnKind Kind;
    int Chars; // width in characters of the grid's font
};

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
    b->setFixedSize(80, 50);
    return b;
}

} // namespace

void TAttendanceModel::Load(platform::SqlQuery &query)
{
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
    return parent.isValid() ? 0 : int(std::size(kAttendColumns));
}

QVariant TAttendanceModel::Value(int row, const QString &column) const
{
    const qsizetype c = m_columns.indexOf(column.toUpper());
    if (row < 0 || row >= int(m_rows.size()) || c < 0)
        return {};
    return m_rows[size_t(row)].value(c);
}

QVariant TAttendanceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TAttendColumn &column = kAttendColumns[index.column()];
    if (role == Qt::BackgroundRole) {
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
        const QDateTime worked = platform::ParseDbDateTime(value);
        return worked.isValid() ? worked.toString(QStringLiteral("hh:mm")) : QString();
    }
    case TColumnKind::Money:
        return QLocale().toCurrencyString(value.toDouble());
    case TColumnKind::Flag:
        return value.toInt() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case TColumnKind::Number:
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
        ClockInOutByPassword();
        RefreshData();
    };
    btnClockOut->OnClick = [this] {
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
    dtpDate->setDate(QDate::currentDate());
    connect(dtpDate, &QDateEdit::dateChanged, this, [this] { RefreshData(); });
    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { UpdateButtons(); });
    UpdateButtons();
}

void TfrmEmpClock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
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
    return row < 0 ? 0 : row;
}

bool TfrmEmpClock::RefreshData()
{
    bool ok = true;
    try {
        const QTime dayStart = DayStartSetting();
        const QDateTime moment(dtpDate->date(), dayStart);
        platform::SqlQuery query(AdoConnection);
        query.SetSQL(QStringList {QStringLiteral("SELECT *"), QStringLiteral("FROM attend"),
                                  QStringLiteral("WHERE (indatetime >= :Start"),
                                  QStringLiteral("AND indatetime <= :End)"),
                                  QStringLiteral("ORDER by empnum ASC")});
        query.SetParam(QStringLiteral("Start"),
                       AdoConnection->DateText(BusinessDayStart(dayStart, moment)));
        query.SetParam(QStringLiteral("End"),
                       AdoConnection->DateText(BusinessDayEnd(dayStart, moment)));
        query.Open();
        qryAttend->Load(query);
        if (qryAttend->rowCount() > 0)
            wwDBGrid1->selectRow(0);
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Could not refresh the employee table\r"), ExceptionMessage(e),
                    QStringLiteral("TfrmEmpClock.RefreshData"), TRaisedIn::Exception);
        ok = false;
    }
    UpdateButtons();
    return ok;
}

void TfrmEmpClock::UpdateButtons()
{
    const int row = CurrentRow();
    const bool clockedOut
        = row >= 0 && qryAttend->Value(row, QStringLiteral("ClockedOut")).toInt() != 0;
    btnChangeClockIn->setEnabled(row >= 0);
    btnChangeClockOut->setEnabled(row >= 0 && clockedOut);
    btnClockOut->setEnabled(row >= 0 && !clockedOut);
    btnClockIn->setEnabled(true);
}

void TfrmEmpClock::ChangeClockIn()
{
    if (!App || !App->HasAccess(QStringLiteral("CL010")))
        return;
    const int row = CurrentRow();
    if (row < 0) {
        ClockInEmployee(QString(), false);
        RefreshData();
        return;
    }
    try {
        const QString empNum = qryAttend->Value(row, QStringLiteral("EMPNUM")).toString();
        const int link = qryAttend->Value(row, QStringLiteral("InvoiceLink")).toInt();
        TEmployeeDetails details;
        if (!SelectEmployee(empNum, details, false))
            return;
        ClockDialog->Prompt = QStringLiteral("Change Employee Clock In Time");
        ClockDialog->AllowDate = false;
        // The row's own clock-in, to be corrected; not the moment of the dialog's last use,
        // which may be another employee's (a confirmed clock-in also locks the time).
        ClockDialog->ClockDateTime
            = platform::ParseDbDateTime(qryAttend->Value(row, QStringLiteral("InDateTime")));
        ClockDialog->AllowTime = true;
        if (ClockDialog->ShowModal() != platform::mrOk)
            return;
        const QDateTime in = ClockDialog->ClockDateTime;
        double reading = qryAttend->Value(row, QStringLiteral("ODOSTART")).toDouble();
        platform::Currency floatAmount = platform::Currency::FromDouble(
            qryAttend->Value(row, QStringLiteral("FLOAT")).toDouble());
        if (details.DoesDeliveries) {
            TfrmOdometer odometer(this);
            odometer.SetShowBorder(true);
            odometer.AdoConnection = AdoConnection;
            odometer.Reading = reading;
            odometer.Float = floatAmount;
            if (odometer.ShowModal() != platform::mrOk)
                return;
            reading = odometer.Reading;
            floatAmount = odometer.Float;
        }
        const bool clockedOut = qryAttend->Value(row, QStringLiteral("ClockedOut")).toInt() != 0;
        platform::SqlCommand update(AdoConnection);
        if (clockedOut) {
            const QDateTime out
                = platform::ParseDbDateTime(qryAttend->Value(row, QStringLiteral("OutDateTime")));
            if (out.isValid() && out < in) {
                InfoDlg(QStringLiteral("The clock in time is after the clock out time (")
                        + out.toString(QStringLiteral("dd MMM yyyy hh:mm"))
                        + QStringLiteral(").\rEnter an earlier time."));
                return;
            }
            const qint64 seconds = in.secsTo(out);
            const double kms = qryAttend->Value(row, QStringLiteral("ODOEND")).toDouble() - reading;
            const platform::Currency rate = platform::Currency::FromDouble(
                qryAttend->Value(row, QStringLiteral("HOURLYRATE")).toDouble());
            const platform::Currency kmRate = platform::Currency::FromDouble(
                qryAttend->Value(row, QStringLiteral("KMRATE")).toDouble());
            update.SetCommandText(QStringLiteral(
                "UPDATE Attend SET InDateTime = :In, [Float] = :Float, OdoStart = :OdoStart, "
                "HrsWorked = :HrsWorked, TimeWages = :TimeWages, KmsTravlld = :Kms, "
                "TravlWages = :TravlWages WHERE InvoiceLink = :Link"));
            update.SetParam(QStringLiteral("HrsWorked"),
                            AdoConnection->DateText(ZeroDate().addSecs(seconds)));
            update.SetCurrencyParam(QStringLiteral("TimeWages"), GetHourlyWages(rate, seconds));
            update.SetParam(QStringLiteral("Kms"), kms);
            update.SetCurrencyParam(QStringLiteral("TravlWages"), GetTravelWages(kmRate, kms));
        } else {
            update.SetCommandText(QStringLiteral("UPDATE Attend SET InDateTime = :In, [Float] = "
                                                 ":Float, OdoStart = :OdoStart WHERE "
                                                 "InvoiceLink = :Link"));
        }
        update.SetParam(QStringLiteral("In"), AdoConnection->DateText(in));
        update.SetCurrencyParam(QStringLiteral("Float"), floatAmount);
        update.SetParam(QStringLiteral("OdoStart"), qint64(reading));
        update.SetParam(QStringLiteral("Link"), link);
        update.Execute();
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Could not change the clock in time\r"), ExceptionMessage(e),
                    QStringLiteral("TfrmEmpClock.ChangeClockIn"), TRaisedIn::Exception);
    }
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
    const QTime dayStart = DayStartSetting();
    const QDateTime now = Now();
    platform::SqlQuery query(AdoConnection);
    query.SetSQL(QStringLiteral("SELECT ClockedOut FROM Attend WHERE EmpNum = :EmpNum AND "
                                "(InDateTime > :Start AND InDateTime < :End) ORDER BY "
                                "InvoiceLink"));
    query.SetParam(QStringLiteral("EmpNum"), empNum);
    query.SetParam(QStringLiteral("Start"),
                   AdoConnection->DateText(BusinessDayStart(dayStart, now)));
    query.SetParam(QStringLiteral("End"), AdoConnection->DateText(BusinessDayEnd(dayStart, now)));
    query.Open();
    if (query.IsEmpty())
        return 3;
    query.Last();
    return query.FieldByName("ClockedOut").AsBoolean() ? 2 : 1;
}

namespace {

// The lookup list ("Lookup"): the rows of query (empnum, lastname, firstname); the row
// chosen, or -1 when cancelled. Through the dialog seam, kind "Lookup", whose answer may
// carry the chosen employee number.
int LookupEmployee(platform::SqlQuery &query)
{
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
    const platform::DialogAnswer answer = platform::RunModal(request, [&] {
        return platform::DialogAnswer(frm.exec() == QDialog::Accepted ? platform::mrOk
                                                                      : platform::mrCancel,
                                      rows.value(grid->currentRow()));
    });
    if (answer.Result != platform::mrOk)
        return -1;
    return int(rows.indexOf(answer.Value.toString()));
}

} // namespace

bool TfrmEmpClock::SelectEmployee(const QString &empNum, TEmployeeDetails &details,
                                  bool askPassword)
{
    platform::SqlQuery query(AdoConnection);
    if (!empNum.isEmpty()) {
        query.SetSQL(QStringLiteral("SELECT * FROM employee WHERE empnum = :EmpNum"));
        query.SetParam(QStringLiteral("EmpNum"), empNum);
        query.Open();
        if (query.IsEmpty()) {
            // Nothing could be chosen from an empty list: the selection ends here.
            ErrorDlg(QStringLiteral("The employee ") + empNum
                     + QStringLiteral(" could not be found"));
            return false;
        }
    } else {
        // The active employees without an open clock-in in the business day.
        const QTime dayStart = DayStartSetting();
        const QDateTime now = Now();
        query.SetSQL(QStringList {
            QStringLiteral("SELECT empnum, doesdeliveries, lastname, firstname, hourlyrate, "
                           "kmrate"),
            QStringLiteral("FROM employee JOIN empcat"),
            QStringLiteral("ON employee.category = empcat.category"),
            QStringLiteral("WHERE Active <> 0"),
            QStringLiteral("AND NOT EXISTS (SELECT NULL FROM Attend WHERE EmpNum = "
                           "Employee.EmpNum AND ClockedOut = 0 AND (InDateTime > :Start AND "
                           "InDateTime < :End))"),
            QStringLiteral("ORDER by empnum ASC")});
        query.SetParam(QStringLiteral("Start"),
                       AdoConnection->DateText(BusinessDayStart(dayStart, now)));
        query.SetParam(QStringLiteral("End"),
                       AdoConnection->DateText(BusinessDayEnd(dayStart, now)));
        query.Open();
        if (query.IsEmpty()) {
            InfoDlg(QStringLiteral("There are no employees available to clock in.\rIt appears "
                                   "all (if any) employees are already clocked in"));
            return false;
        }
        const int row = LookupEmployee(query);
        if (row < 0)
            return false;
        query.MoveTo(row);
    }
    if (askPassword) {
        const QString identified = App
            ? App->PromptForEmployee(QStringLiteral("To Clock in/out by this employee"), false)
            : QString();
        if (identified.isEmpty())
            return false;
        if (identified.compare(query.FieldByName("EMPNUM").AsString(), Qt::CaseInsensitive) != 0) {
            InfoDlg(QStringLiteral("This password does not match the selected employee."));
            return false;
        }
    }
    details.EmpNum = query.FieldByName("EMPNUM").AsString();
    details.Name = query.FieldByName("LASTNAME").AsString() + QStringLiteral(", ")
        + query.FieldByName("FIRSTNAME").AsString();
    details.HourlyRate = query.FieldByName("HOURLYRATE").AsCurrency();
    details.KmRate = query.FieldByName("KMRATE").AsCurrency();
    details.DoesDeliveries = query.FieldByName("DOESDELIVERIES").AsBoolean();
    return true;
}

int TfrmEmpClock::ClockInEmployee(const QString &empNum, bool askPassword)
{
    if (Details.EmpNum.isEmpty() || Details.EmpNum.compare(empNum, Qt::CaseInsensitive) != 0) {
        if (!SelectEmployee(empNum, Details, askPassword))
            return 0;
    }
    if (GetClockState(Details.EmpNum) == 1)
        return 4;

    const QDateTime now = Now();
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
    ConfirmTime = true;

    double reading = 0;
    platform::Currency floatAmount;
    int tillShift = 0;
    if (Details.DoesDeliveries) {
        TfrmOdometer odometer(this);
        odometer.SetShowBorder(true);
        odometer.EnableFloat(true);
        odometer.AdoConnection = AdoConnection;
        odometer.Emp()->SetClock(m_clock);
        odometer.SetEmpNum(Details.EmpNum);
        if (odometer.ShowModal() != platform::mrOk)
            return 0;
        reading = odometer.Reading;
        floatAmount = odometer.Float;
        tillShift = odometer.Tillshift();
    }

    try {
        // The attendance row and the float's CASHUP row stand or fall together, and the
        // CASHUP row names the attendance row it pays.
        platform::Transaction transaction(*AdoConnection);
        platform::SqlCommand insert(AdoConnection);
        insert.SetCommandText(QStringList {
            QStringLiteral("INSERT INTO attend"),
            QStringLiteral("(empnum, indatetime, hourlyrate, kmrate, odostart, float)"),
            QStringLiteral("VALUES(:EmpNum, :InDateTime, :HourlyRate, :KmRate, :OdoStart, "
                           ":Float) SELECT :IDField = @@Identity")});
        insert.SetParam(QStringLiteral("EmpNum"), Details.EmpNum);
        insert.SetParam(QStringLiteral("InDateTime"),
                        AdoConnection->DateText(ClockDialog->ClockDateTime));
        insert.SetCurrencyParam(QStringLiteral("HourlyRate"), Details.HourlyRate);
        insert.SetCurrencyParam(QStringLiteral("KmRate"), Details.KmRate);
        insert.SetParam(QStringLiteral("OdoStart"), qint64(reading));
        insert.SetCurrencyParam(QStringLiteral("Float"), floatAmount);
        insert.SetOutput(QStringLiteral("IDField"));
        insert.Execute();
        const int link = insert.ParamValue(QStringLiteral("IDField")).toInt();
        if (Details.DoesDeliveries && tillShift > 0)
            WriteFloatIssue(AdoConnection, tillShift, link, Details.EmpNum, floatAmount,
                            now.date());
        transaction.Commit();
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Could not create a new entry for employee number: ") + empNum
                        + QLatin1Char('\r'),
                    ExceptionMessage(e), QStringLiteral("TfrmEmpClock.ClockInEmployee"),
                    TRaisedIn::Exception);
        return 0;
    }
    return 1;
}

int TfrmEmpClock::ClockOutEmployee(const QString &empNum, int invoiceLink)
{
    try {
        platform::SqlQuery row(AdoConnection);
        if (invoiceLink > 0) {
            row.SetSQL(QStringLiteral("SELECT InvoiceLink, InDateTime, ClockedOut FROM Attend "
                                      "WHERE InvoiceLink = :Link"));
            row.SetParam(QStringLiteral("Link"), invoiceLink);
        } else {
            const QTime dayStart = DayStartSetting();
            const QDateTime now = Now();
            row.SetSQL(QStringLiteral("SELECT InvoiceLink, InDateTime, ClockedOut FROM Attend "
                                      "WHERE EmpNum = :EmpNum AND (InDateTime > :Start AND "
                                      "InDateTime < :End) ORDER BY InvoiceLink"));
            row.SetParam(QStringLiteral("EmpNum"), empNum);
            row.SetParam(QStringLiteral("Start"),
                         AdoConnection->DateText(BusinessDayStart(dayStart, now)));
            row.SetParam(QStringLiteral("End"),
                         AdoConnection->DateText(BusinessDayEnd(dayStart, now)));
        }
        row.Open();
        if (row.IsEmpty()) {
            InfoDlg(QStringLiteral("Employee ") + empNum
                    + QStringLiteral(" has not clocked in today"));
            return 0;
        }
        row.Last();
        const int link = row.FieldByName("InvoiceLink").AsInteger();
        const QDateTime in = row.FieldByName("InDateTime").AsDateTime();
        const bool clockedOut = row.FieldByName("ClockedOut").AsBoolean();

        ClockDialog->Prompt = clockedOut ? QStringLiteral("Re-Clock Out Employee")
                                         : QStringLiteral("Clock Out Employee");
        ClockDialog->ClockDateTime = Now();
        ClockDialog->AllowDate = true;
        if (ClockDialog->ShowModal() != platform::mrOk)
            return 0;
        const QDateTime out = ClockDialog->ClockDateTime;
        if (out < in) {
            // Negative hours would be paid as negative wages.
            InfoDlg(QStringLiteral("The clock out time is before the clock in time (")
                    + in.toString(QStringLiteral("dd MMM yyyy hh:mm"))
                    + QStringLiteral(").\rEnter a later time."));
            return 0;
        }

        TEmployeeDetails details;
        SelectEmployee(empNum, details, false);
        double reading = 0;
        if (details.DoesDeliveries) {
            TfrmOdometer odometer(this);
            odometer.SetShowBorder(true);
            odometer.AdoConnection = AdoConnection;
            odometer.Emp()->SetClock(m_clock);
            odometer.SetEmpNum(empNum);
            odometer.EnableFloat(false);
            if (odometer.ShowModal() != platform::mrOk)
                return 0;
            reading = odometer.Reading;
        }

        platform::SqlCommand update(AdoConnection);
        update.SetCommandText(QStringLiteral("UPDATE Attend SET OutDateTime = :Out, OdoEnd = "
                                             ":OdoEnd, ClockedOut = 1 WHERE InvoiceLink = :Link"));
        update.SetParam(QStringLiteral("Out"), AdoConnection->DateText(out));
        update.SetParam(QStringLiteral("OdoEnd"), qint64(reading));
        update.SetParam(QStringLiteral("Link"), link);
        update.Execute();
        // A failed procedure is reported by ExecStoredProc; the clock-out stands.
        TGenericDB own(AdoConnection);
        TGenericDB &db = GenericDB && GenericDB->Connection() == AdoConnection ? *GenericDB : own;
        db.ExecStoredProc(QStringLiteral("job_UpdateSingleAttendTotals"), {link});
        return 1;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Could not clock out employee ") + empNum + QLatin1Char('\r'),
                    ExceptionMessage(e), QStringLiteral("TfrmEmpClock.ClockOutEmployee"),
                    TRaisedIn::Exception);
        return 0;
    }
}

int TfrmEmpClock::ClockInOrOut(const QString &empNum, bool askPassword)
{
    if (!SelectEmployee(empNum, Details, askPassword))
        return 0;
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
    if (check && check->AsBoolean() && EmployeeHasOpenTables(AdoConnection, empNum)) {
        InfoDlg(QStringLiteral("This employee may not be clocked out as they still have tables "
                               "open."));
        return 0;
    }
    return ClockOutEmployee(empNum, 0) == 1 ? 2 : 0;
}

int TfrmEmpClock::ClockInOutByPassword()
{
    const QString empNum = App
        ? App->PromptForEmployee(QStringLiteral("To Clock in/out employee"), false)
        : QString();
    if (empNum.isEmpty())
        return 0;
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
