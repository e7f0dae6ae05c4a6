#pragma once

// "Delivery Settings": a driver's odometer reading and the float with the till shift that
// pays it. Set AdoConnection and the employee (SetEmpNum loads it and shows the current
// float), optionally Reading
// and Float, EnableFloat, then ShowModal (dialog seam, kind "Odometer"; a scripted answer
// may carry a QVariantMap with "Reading", "Float" and "Tillshift"). Main thread only.

#include "controls/FPosForm.h"
#include "controls/NumEditPro.h"
#include "controls/TchButton.h"

#include "platform/Currency.h"

#include <QDateTime>

#include <functional>

class QComboBox;
class QLabel;

class TfrmOdometer : public TfrmPosForm
{
    Q_OBJECT

public:
    explicit TfrmOdometer(QWidget *parent = nullptr);

    QWidget *pnlOdometer = nullptr;
    TmoxCurrency *numReading = nullptr;
    QLabel *pnlCurrentFloat = nullptr;
    QLabel *lblFloat = nullptr;
    TmoxCurrency *numFloat = nullptr;
    QLabel *lblTill = nullptr;
    QComboBox *cboTill = nullptr;
    TTchButton *btnOK = nullptr;
    TTchButton *btnCancel = nullptr;

    double Reading = 0;
    platform::Currency Float;
    // 0 when "Not paid from till" (or nothing) is chosen, else the chosen shift.
    int Tillshift() const;

    void EnableFloat(bool value);
    // Loads the employee with the attendance of the business day after "DAY START" that
    // holds clock's moment (null: the system's), then SetEmployee. A failure is reported.
    void SetEmpNum(const QString &value, const std::function<QDateTime()> &clock = {});
    // Keeps the employee and shows the current float (0 when clocked out or none).
    void SetEmployee(const QString &empNum, std::shared_ptr<const TAttend> emp) override;
    // "Not paid from till", then the active till shifts; the first entry selected.
    void PopulateTillsCombo();

    int ShowModal() override;
    QString DialogKind() const override { return QStringLiteral("Odometer"); }

protected:
    void FormShow() override;

private:
    int m_scriptedShift = -1;
};
