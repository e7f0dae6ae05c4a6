/*
 * Runs the "Delivery Settings" dialog for a driver: the odometer reading, the current float, a
 * float amount and the till shift it is paid from. SetEmpNum loads the employee's attendance for
 * the business day, and SetEmployee shows the current float, labelling the amount "Add" when an
 * open row already carries a non-zero float. ShowModal copies Reading and Float into the editors
 * and refills the till list. When the answer carries values, ShowModal takes Reading, Float and
 * the till shift from them, and Tillshift then returns that shift instead of the combo's.
 */
#include "FOdometer.h"

#include "clsApp.h"
#include "modClock.h"

#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"
#include "staff/clsAttend.h"

#include "platform/SqlQuery.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>

TfrmOdometer::TfrmOdometer(QWidget *parent)
    : TfrmPosForm(parent)
{
    setObjectName(QStringLiteral("frmOdometer"));
    setWindowTitle(QStringLiteral("Delivery Settings"));
    auto *fields = new QWidget(pnlMain);
    auto *layout = new QFormLayout(fields);
    pnlOdometer = fields;
    numReading = new TmoxCurrency(fields);
    numReading->setObjectName(QStringLiteral("numReading"));
    // Both editors take whole amounts only, capped at 1,000,000.
    numReading->DecimalPlaces = 0;
    numReading->MaxValue = platform::Currency::FromDouble(1000000);
    layout->addRow(QStringLiteral("Odometer Reading"), numReading);
    pnlCurrentFloat = new QLabel(fields);
    pnlCurrentFloat->setObjectName(QStringLiteral("pnlCurrentFloat"));
    layout->addRow(QStringLiteral("Current Float"), pnlCurrentFloat);
    lblFloat = new QLabel(QStringLiteral("Amount"), fields);
    numFloat = new TmoxCurrency(fields);
    numFloat->setObjectName(QStringLiteral("numFloat"));
    numFloat->DecimalPlaces = 0;
    numFloat->MaxValue = platform::Currency::FromDouble(1000000);
    layout->addRow(lblFloat, numFloat);
    lblTill = new QLabel(QStringLiteral("Paid from Till"), fields);
    cboTill = new QComboBox(fields);
    cboTill->setObjectName(QStringLiteral("cboTill"));
    layout->addRow(lblTill, cboTill);
    AddToMain(fields, 1);

    btnOK = NewOkButton(pnlBottom);
    // OK copies the editors into Reading and Float before closing with mrOk. Cancel closes through
    // its ModalResult without copying.
    btnOK->OnClick = [this] {
        Reading = numReading->Value().ToDouble();
        Float = numFloat->Value();
        done(platform::mrOk);
    };
    btnCancel = NewCancelButton(pnlBottom);
    btnCancel->SetCancel(true);
    btnCancel->ModalResult = platform::mrCancel;
    pnlBottom->ArrangeControls();
}

// A shift set from ShowModal's answer values wins. Otherwise entry 0 ("Not paid from till") or no
// selection (-1) gives 0, and any other entry gives the shift number stored as its data: "Shift #
// 12, …" gives 12.
int TfrmOdometer::Tillshift() const
{
    if (m_scriptedShift >= 0)
        return m_scriptedShift;
    return cboTill->currentIndex() <= 0 ? 0 : cboTill->currentData().toInt();
}

void TfrmOdometer::EnableFloat(bool value)
{
    // The float amount and the till choice are enabled or disabled together.
    for (QWidget *w : {static_cast<QWidget *>(numFloat), static_cast<QWidget *>(lblFloat),
                       static_cast<QWidget *>(lblTill), static_cast<QWidget *>(cboTill)})
        w->setEnabled(value);
}

void TfrmOdometer::SetEmpNum(const QString &value, const std::function<QDateTime()> &clock)
{
    try {
        // Without a connection the exception is reported below and no employee is set.
        if (!AdoConnection)
            throw EZXException(
                QStringLiteral("TfrmPosForm.AdoConnection property has not been set"));
        auto emp = std::make_shared<TAttend>();
        // The same business day as the clock state and the attendance load.
        emp->DayStart = DayStartSetting();
        emp->SetClock(clock);
        // An empty number skips the load, so the record set keeps only its day start and clock.
        if (!value.isEmpty()) {
            emp->SetAdoConnection(AdoConnection);
            emp->LoadByEmpNum(value);
        }
        SetEmployee(value, std::move(emp));
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Could not determine the employee's current float.\r"),
                    ExceptionMessage(e), QStringLiteral("TfrmOdometer.SetEmpNum"), TRaisedIn::Note);
    }
}

void TfrmOdometer::SetEmployee(const QString &empNum, std::shared_ptr<const TAttend> emp)
{
    TfrmPosForm::SetEmployee(empNum, std::move(emp));
    // A missing or clocked-out record shows a zero current float. For example, an open row with a
    // float of 50 shows that amount, and the amount field is relabelled "Add".
    const bool clockedOut = !Emp() || Emp()->ClockedOut;
    const platform::Currency current = clockedOut ? platform::Currency() : Emp()->Float;
    pnlCurrentFloat->setText(QLocale().toCurrencyString(current.ToDouble()));
    lblFloat->setText(clockedOut || current.Raw() == 0 ? QStringLiteral("Amount")
                                                       : QStringLiteral("Add"));
}

void TfrmOdometer::PopulateTillsCombo()
{
    cboTill->clear();
    // Entry 0 always means not paid from a till, with data 0. If loading the shifts fails, it is
    // the only entry left.
    cboTill->addItem(QStringLiteral("Not paid from till"), 0);
    try {
        for (const TTillShift &shift : ActiveTillShifts(AdoConnection)) {
            cboTill->addItem(QStringLiteral("Shift # ") + QString::number(shift.ShiftNum)
                                 + QStringLiteral(", ")
                                 + shift.Date.toString(QStringLiteral("dd MMM yyyy"))
                                 + QStringLiteral(", Till # ") + shift.TillID,
                             shift.ShiftNum);
        }
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Could not populate the till list. "), ExceptionMessage(e),
                    QStringLiteral("TfrmOdometer.PopulateTillsCombo"), TRaisedIn::Note);
    }
    cboTill->setCurrentIndex(0);
}

int TfrmOdometer::ShowModal()
{
    // The reset means a cancelled or valueless answer leaves Tillshift reading the combo.
    m_scriptedShift = -1;
    numReading->SetValue(platform::Currency::FromDouble(Reading));
    numFloat->SetValue(Float);
    PopulateTillsCombo();
    const platform::DialogAnswer answer = ShowModalAnswer();
    // Only an OK answer that carries a value map overrides the editors' values.
    if (answer.Result == platform::mrOk && answer.Value.isValid()) {
        const QVariantMap values = answer.Value.toMap();
        Reading = values.value(QStringLiteral("Reading")).toDouble();
        Float = platform::Currency::FromDouble(values.value(QStringLiteral("Float")).toDouble());
        m_scriptedShift = values.value(QStringLiteral("Tillshift")).toInt();
    }
    return answer.Result;
}

void TfrmOdometer::FormShow()
{
    TfrmPosForm::FormShow();
    // After the base show, the editors are refreshed from Reading and Float so they match values
    // set before showing.
    numReading->SetValue(platform::Currency::FromDouble(Reading));
    numFloat->SetValue(Float);
}
