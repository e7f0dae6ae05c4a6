/*
 * Asks for a new password twice, in two masked fields, and keeps it once both match. TextChanged
 * trims both fields and enables OK only for equal, non-empty text; OK's handler copies the first
 * field into m_password. ShowModal clears the password before the run and after a cancelled one,
 * and takes a scripted answer's value, trimmed and upper-cased, in place of the fields.
 */
#include "FConfirmPwd.h"

#include "controls/FNumPad.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLineEdit *PasswordEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    edit->setValidator(new TUpperCaseValidator(edit));
    return edit;
}

} // namespace

TfrmConfirmPwd::TfrmConfirmPwd(QWidget *parent)
    : TfrmPosForm(parent)
{
    setObjectName(QStringLiteral("frmConfirmPwd"));
    setWindowTitle(QStringLiteral("New Password"));

    auto *fields = new QWidget(pnlMain);
    auto *layout = new QVBoxLayout(fields);
    layout->addWidget(new QLabel(QStringLiteral("Enter The New Password"), fields));
    txt1 = PasswordEdit(fields, "txt1");
    layout->addWidget(txt1);
    layout->addWidget(new QLabel(QStringLiteral("Confirm The New Password"), fields));
    txt2 = PasswordEdit(fields, "txt2");
    layout->addWidget(txt2);
    AddToMain(fields, 1);

    btnOK = NewOkButton(pnlBottom);
    btnOK->OnClick = [this] {
        // A click while OK is disabled is ignored, so m_password is only set from two matching,
        // non-empty fields.
        if (!btnOK->isEnabled())
            return;
        m_password = txt1->text();
        done(platform::mrOk);
    };
    btnCancel = NewCancelButton(pnlBottom);
    btnCancel->SetCancel(true);
    btnCancel->OnClick = [this] {
        done(platform::mrCancel);
    };
    pnlBottom->ArrangeControls();

    connect(txt1, &QLineEdit::textChanged, this, &TfrmConfirmPwd::TextChanged);
    connect(txt2, &QLineEdit::textChanged, this, &TfrmConfirmPwd::TextChanged);
    btnOK->setEnabled(false);
}

int TfrmConfirmPwd::ShowModal()
{
    // Cleared first so nothing from an earlier use survives into this result.
    m_password.clear();
    const platform::DialogAnswer answer = ShowModalAnswer();
    if (answer.Result != platform::mrOk) {
        m_password.clear();
        return answer.Result;
    }
    if (answer.Value.isValid()) // a scripted answer carries the password typed twice
        m_password = answer.Value.toString().trimmed().toUpper();
    // An empty password, such as a scripted answer of blanks only, counts as cancelled.
    return m_password.isEmpty() ? int(platform::mrCancel) : int(platform::mrOk);
}

void TfrmConfirmPwd::FormShow()
{
    TfrmPosForm::FormShow();
    txt1->clear();
    txt2->clear();
    txt1->setFocus();
    // Recomputes OK's state after the fields were cleared, which leaves it disabled.
    TextChanged();
}

void TfrmConfirmPwd::TextChanged()
{
    // Blanks around a password are never part of it.
    for (QLineEdit *edit : {txt1, txt2}) {
        const QString trimmed = edit->text().trimmed();
        if (trimmed != edit->text()) {
            // The blocker keeps setText from re-entering TextChanged through textChanged.
            const QSignalBlocker block(edit);
            edit->setText(trimmed);
        }
    }
    // "ABC " and "ABC" both trim to "ABC" above and so enable OK; an empty first field never does.
    btnOK->setEnabled(!txt1->text().isEmpty() && txt1->text() == txt2->text());
}
