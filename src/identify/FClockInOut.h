#pragma once

// "Clock Employee In / Out": confirms or corrects a clock moment. Set Prompt,
// ClockDateTime (invalid: now), AllowDate and AllowTime, then ShowModal (dialog seam, kind
// "ClockInOut"; a scripted answer may carry the moment as a QDateTime). After OK,
// ClockDateTime is the chosen moment. Main thread only.

#include "controls/FPosForm.h"
#include "controls/TchButton.h"

#include <QDateTime>

class QDateEdit;
class QLabel;
class QTimeEdit;

class TfrmClockInOut : public TfrmPosForm
{
    Q_OBJECT

public:
    explicit TfrmClockInOut(QWidget *parent = nullptr);

    QLabel *lblPrompt = nullptr;
    QDateEdit *dtpDate = nullptr;
    QTimeEdit *dtpTime = nullptr;
    TTchButton *btnOK = nullptr;
    TTchButton *btnCancel = nullptr;

    QDateTime ClockDateTime;
    QString Prompt;
    bool AllowDate = true;
    bool AllowTime = true;

    int ShowModal() override;
    QString DialogKind() const override { return QStringLiteral("ClockInOut"); }

protected:
    void FormShow() override;

private:
    void LoadPickers(); // ClockDateTime (invalid: now), AllowDate, AllowTime and Prompt
};
