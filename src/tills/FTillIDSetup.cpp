/*
 * Runs a dialog that registers a till ID for the machine it runs on. FormShow reads the logon
 * name, the upper-cased computer name and the C drive serial, and proposes the highest registered
 * till ID plus one; Execute passes that proposal to RunModal in its request. OK accepts only an ID
 * that TillRegisteredBy reports as free and stores it in m_tillID. After mrOk,
 * TfrmTillIDSelect::DoInsert reads the dialog's accessors.
 */
#include "FTillIDSetup.h"

#include "modTillID.h"

#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"

#include "platform/DialogSeam.h"
#include "platform/SqlQuery.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmTillIDSetup::TfrmTillIDSetup(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTillIDSetup"));
    setWindowTitle(QStringLiteral("Till Identification Setup"));
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    setFont(f);

    auto *layout = new QVBoxLayout(this);
    grpTillFor = new QGroupBox(QStringLiteral("Till ID Is For..."), this);
    grpTillFor->setObjectName(QStringLiteral("grpTillFor"));
    auto *grpLayout = new QVBoxLayout(grpTillFor);
    // This Computer is checked and the group is hidden; the values come from the running machine
    // whatever the group shows.
    auto *radThis = new QRadioButton(QStringLiteral("This Computer"), grpTillFor);
    radThis->setChecked(true);
    grpLayout->addWidget(radThis);
    grpLayout->addWidget(new QRadioButton(QStringLiteral("Another Computer"), grpTillFor));
    grpTillFor->hide();
    layout->addWidget(grpTillFor);

    auto *form = new QFormLayout;
    spin = new QSpinBox(this);
    spin->setObjectName(QStringLiteral("spin"));
    // IDs are limited to 1 through 10, and the spin box clamps values outside that range.
    spin->setRange(1, 10);
    spin->setValue(1);
    form->addRow(QStringLiteral("Unique Till ID"), spin);
    lblComputerName = new QLabel(this);
    lblComputerName->setObjectName(QStringLiteral("lblComputerName"));
    form->addRow(QStringLiteral("Computer:"), lblComputerName);
    lblHDSerial = new QLabel(this);
    lblHDSerial->setObjectName(QStringLiteral("lblHDSerial"));
    form->addRow(QStringLiteral("Hard Drive Serial #"), lblHDSerial);
    lblUserName = new QLabel(this);
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    form->addRow(QStringLiteral("Logged In As:"), lblUserName);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
}

int TfrmTillIDSetup::Execute()
{
    // FormShow must run before the request is built, because it sets the spin value that goes into
    // request.Data.
    FormShow();
    platform::DialogRequest request;
    request.Kind = QStringLiteral("TillSetup");
    request.Caption = windowTitle();
    request.Data.insert(QStringLiteral("TillID"), spin->value());
    request.Window = this;
    return platform::RunModal(request, [this] { return platform::DialogAnswer(exec()); }).Result;
}

void TfrmTillIDSetup::FormShow()
{
    m_userName = GetLogonName();
    m_computerName = GetComputerNameText().toUpper();
    m_hdSerial = GetDriveSerial(QStringLiteral("C"));
    lblUserName->setText(m_userName);
    lblComputerName->setText(m_computerName);
    lblHDSerial->setText(m_hdSerial);
    // A serial of "0" is treated as a failed lookup: the user is told and OK is disabled, so no
    // till can be accepted for this machine.
    if (m_hdSerial == QLatin1String("0")) {
        InfoDlg(QStringLiteral("The specified computer could not be found"));
        btnOK->setEnabled(false);
    } else {
        btnOK->setEnabled(true);
    }
    // The next ID is fetched even when OK was disabled.
    GetNextTillID();
}

void TfrmTillIDSetup::GetNextTillID()
{
    try {
        const std::optional<int> highest = HighestTillID(m_connection);
        // For example, a highest of 4 gives 5, no registered till gives 1, and a highest of 10
        // gives 11, which the spin box shows as 10.
        spin->setValue(highest ? *highest + 1 : 1); // the spin box clamps to 1..10
    } catch (const std::exception &e) {
        ShowFailure(
            TFailure::Raised(QStringLiteral("Failed to locate the list of used till ID's\r\r"),
                             ExceptionMessage(e), QStringLiteral("TfrmTillIDSetup.GetNextTillID"),
                             TRaisedIn::Exception, QStringLiteral("Error: ")));
    }
}

void TfrmTillIDSetup::btnOKClick()
{
    try {
        const std::optional<QString> registeredBy = TillRegisteredBy(m_connection, spin->value());
        // No registering computer means the ID is free: it is stored in m_tillID and the dialog
        // closes with mrOk.
        if (!registeredBy) {
            m_tillID = spin->value();
            done(platform::mrOk);
            return;
        }
        // A taken ID leaves the dialog open and names the registering computer in upper case, so
        // the user can pick another ID.
        InfoDlg(QStringLiteral("The Till ID ") + QString::number(spin->value())
                + QStringLiteral(" has already been registered by...\rComputer: ")
                + registeredBy->toUpper());
    } catch (const std::exception &e) {
        ShowFailure(TFailure::Raised(QStringLiteral("Failed to update the till ID\r\r"),
                                     ExceptionMessage(e),
                                     QStringLiteral("TfrmTillIDSetup.btnOKClick"),
                                     TRaisedIn::Exception, QStringLiteral("Error: ")));
    }
}
