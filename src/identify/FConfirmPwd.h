#pragma once

// "New Password": the new password typed twice, masked and upper-cased. OK is enabled only
// while both fields hold the same text (trimmed); after OK, Password is that text. Shown
// through the dialog seam (kind "ConfirmPwd"); a scripted answer may carry the new
// password as its value. Main thread only.

#include "controls/FPosForm.h"
#include "controls/TchButton.h"

class QLabel;
class QLineEdit;

class TfrmConfirmPwd : public TfrmPosForm
{
    Q_OBJECT

public:
    explicit TfrmConfirmPwd(QWidget *parent = nullptr);

    QLineEdit *txt1 = nullptr;
    QLineEdit *txt2 = nullptr;
    TTchButton *btnOK = nullptr; // default; closes with mrOk
    TTchButton *btnCancel = nullptr; // closes with mrCancel

    const QString &Password() const { return m_password; }

    // Shows the dialog; mrOk when a password was confirmed.
    int ShowModal() override;
    QString DialogKind() const override { return QStringLiteral("ConfirmPwd"); }

protected:
    void FormShow() override;

private:
    void TextChanged();

    QString m_password;
};
