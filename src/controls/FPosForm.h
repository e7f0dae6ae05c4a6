#pragma once

// The base window of the suite's small dialogs (password, number pad, list pickers, clock
// times): a panel filling the window with the row of buttons (pnlBottom) along its bottom.
// Derived dialogs put their controls into AddToMain, above the button row, and their
// buttons on pnlBottom. The window takes its look (border, fonts, button sizes) from the
// process-wide FormSettings on every modal show, places itself on the till's configured
// monitor when shown, and can carry the employee it is for, as its caller loaded it (the
// window never reads the database for it). Main thread only.

#include "ZXPanel.h"
#include "ZxControlsPanel.h"

#include "framework/modMsgDlgs.h"
#include "platform/DialogSeam.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;
class TAttend; // a staff record, only carried here

namespace platform {
class SqlConnection;
}

// The monitor the touch dialogs are centred on: the till setting "INV MONITOR" while the
// shared settings exist. The layer that holds those settings installs it; without one (or
// when it gives no number) a dialog stays where the platform placed it.
using TPosFormMonitor = std::function<std::optional<int>()>;
void SetPosFormMonitor(TPosFormMonitor monitor);

class TfrmPosForm : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPosForm(QWidget *parent = nullptr);
    ~TfrmPosForm() override;

    TZXPanel *pnlMain = nullptr; // owned by the window
    TZxControlsPanel *pnlBottom = nullptr; // a centred row, spacing 12

    platform::SqlConnection *AdoConnection = nullptr; // not owned; for derived dialogs' lists

    // The employee the dialog is for, as the caller loaded it; null when none.
    const TAttend *Emp() const { return m_emp.get(); }
    const QString &EmpNum() const { return m_empNum; }
    // Keeps the number and the employee its caller loaded (shared; null when none).
    virtual void SetEmployee(const QString &empNum, std::shared_ptr<const TAttend> emp);

    TFormLook FormLook() const { return m_formLook; }
    // Applies a look: FormSettings.Apply, the border and window font, the button row.
    virtual void SetFormLook(TFormLook value);
    // Button row panel: FormSettings' panel height and spacing, every control sized to
    // FormSettings' buttons and given its button font (touch buttons also its colour),
    // then arranged. Nothing for a null panel.
    virtual void StyleButtonPanel(TZxControlsPanel *panel);
    virtual void ApplyFormLook(); // SetFormLook(FormSettings.Look)

    // A dialog border even in the touch look; cleared whenever the window closes, so it
    // must be set again before each show.
    bool ShowBorder() const { return m_showBorder; }
    void SetShowBorder(bool value);
    bool HasBorder() const { return !(windowFlags() & Qt::FramelessWindowHint); }

    // Applies the look, then shows the window modally through the dialog seam (kind
    // DialogKind()) and returns its modal result (mrOk, mrCancel, ...).
    virtual int ShowModal();
    virtual QString DialogKind() const { return QStringLiteral("PosForm"); }

    // Closing the window without a button (its close box, Escape without a Cancel button)
    // gives mrCancel.
    void reject() override;

protected:
    // ShowModal's work, with the whole answer (a scripted answer may carry a value) and
    // text as the request's text.
    platform::DialogAnswer ShowModalAnswer(const QString &text = QString());
    // Puts widget into the main panel, below what was added before and above pnlBottom.
    void AddToMain(QWidget *widget, int stretch = 0);
    void SetBorder(bool border);

    // The show handling: the button row, then the configured monitor. Derived dialogs that
    // handle the show themselves call it first.
    virtual void FormShow();
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVBoxLayout *m_mainLayout = nullptr;
    std::shared_ptr<const TAttend> m_emp;
    QString m_empNum;
    TFormLook m_formLook = flNormal;
    bool m_showBorder = false;
};
