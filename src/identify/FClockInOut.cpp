/*
 * Asks for a clock moment in a dialog with a prompt, a date picker and a time picker, and keeps
 * the result in ClockDateTime. LoadPickers fills the pickers and their enabled states from
 * ClockDateTime, AllowDate, AllowTime and Prompt each time the window shows and again before
 * ShowModal takes its answer; ShowModal writes ClockDateTime only on OK.
 */
#include "FClockInOut.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QTimeEdit>

TfrmClockInOut::TfrmClockInOut(QWidget *parent)
    : TfrmPosForm(parent)
{
    setObjectName(QStringLiteral("frmClockInOut"));
    setWindowTitle(QStringLiteral("Clock Employee In / Out"));
    auto *fields = new QWidget(pnlMain);
    auto *layout = new QFormLayout(fields);
    lblPrompt = new QLabel(fields);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    layout->addRow(lblPrompt);
    dtpDate = new QDateEdit(fields);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    dtpDate->setCalendarPopup(true);
    layout->addRow(QStringLiteral("Date"), dtpDate);
    dtpTime = new QTimeEdit(fields);
    dtpTime->setObjectName(QStringLiteral("dtpTime"));
    dtpTime->setDisplayFormat(QStringLiteral("HH:mm"));
    layout->addRow(QStringLiteral("Time"), dtpTime);
    AddToMain(fields, 1);

    btnOK = NewOkButton(pnlBottom);
    btnOK->ModalResult = platform::mrOk;
    btnCancel = NewCancelButton(pnlBottom);
    btnCancel->SetCancel(true);
    btnCancel->ModalResult = platform::mrCancel;
    pnlBottom->ArrangeControls();
    SetShowBorder(true);
}

int TfrmClockInOut::ShowModal()
{
    SetShowBorder(true); // always a dialog border
    // Loading here means the fallback below reads the present ClockDateTime rather than what the
    // pickers held from the dialog's previous use.
    LoadPickers();
    const platform::DialogAnswer answer = ShowModalAnswer(Prompt);
    if (answer.Result != platform::mrOk)
        return answer.Result;
    if (answer.Value.isValid())
        ClockDateTime = answer.Value.toDateTime();
    else
        ClockDateTime
            = QDateTime(dtpDate->date(), QTime(dtpTime->time().hour(), dtpTime->time().minute()));
    return platform::mrOk;
}

void TfrmClockInOut::FormShow()
{
    TfrmPosForm::FormShow();
    LoadPickers();
}

void TfrmClockInOut::LoadPickers()
{
    const QDateTime shown = ClockDateTime.isValid() ? ClockDateTime : QDateTime::currentDateTime();
    dtpDate->setDate(shown.date());
    dtpTime->setTime(shown.time());
    dtpDate->setEnabled(AllowDate);
    dtpTime->setEnabled(AllowTime);
    lblPrompt->setText(Prompt);
}
