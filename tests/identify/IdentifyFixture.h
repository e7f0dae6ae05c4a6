#pragma once

// A database with employees, rights and activity codes, the shared settings of till 1
// loaded as VelaSettings, App on the database with a pinned clock, and a scripted
// responder that types Password into the password dialog.

#include "identify/clsApp.h"

#include "framework/modMsgDlgs.h"
#include "suite/clsVelaSettings.h"

#include "../staff/StaffFixture.h"

#include "platform/DialogSeam.h"

class IdentifyFixture : public StaffFixture
{
protected:
    IdentifyFixture()
    {
        Db.Exec("INSERT INTO Tills (TillsID, TillID, [Computer Name]) VALUES (11, 1, 'PASS')");
        Db.Exec("INSERT INTO ActCodes (ActCode, Descriptn, LogThis) VALUES "
                "('GL020', 'Vela Settings', 1), ('CL010', 'Change clock times', 1), "
                "('AT020', 'Attendance', 1)");
        Category("COOK", "Cook");
        Category("MGR", "Manager");
        Right("COOK", "CL010");
        Right("COOK", "AT020");
        Right("MGR", "GL020");
        Right("MGR", "CL010");
        Employee("1", "COOK", "111");
        Employee("2", "MGR", "222");
        Employee("3", "COOK", "333", false);
        Db.Exec("UPDATE Employee SET DatePasswordChanged = '2024-01-01 00:00:00.000', "
                "DateInvoicePasswordChanged = '2024-01-01 00:00:00.000', HourlyRate = 12");
        ClockIn("1", At(6, 9));
        ClockIn("2", At(6, 9));

        m_settings.SetConnection(&Db.Connection());
        m_settings.SetTill(1);
        m_settings.Global().Populate();
        m_settings.Local().Populate(1);
        VelaSettings = &m_settings;
        m_app.SetClock([this] { return Now; });
        App = &m_app;
        LastUser.clear();

        Dialogs.SetHandler([this](const platform::DialogRequest &r) -> platform::DialogAnswer {
            if (r.Kind == QLatin1String("Password"))
                return Typed.isNull() ? platform::DialogAnswer(platform::mrCancel)
                                      : platform::DialogAnswer(platform::mrOk, Typed);
            return platform::mrOk;
        });
    }
    ~IdentifyFixture() override
    {
        App = nullptr;
        VelaSettings = nullptr;
        FingerPrintIdentifier = nullptr;
        LastUser.clear();
    }

    void SetGlobal(TVelaGlobalItem item, const QString &value)
    {
        m_settings.Global().Setting(item)->SetValue(value);
    }
    void SetLocal(TVelaLocalItem item, const QString &value)
    {
        m_settings.Local().Setting(item)->SetValue(value);
    }

    // The texts of the message dialogs shown, in order.
    QStringList Messages() const
    {
        QStringList texts;
        for (const platform::DialogRequest &r : Dialogs.RequestsOfKind(QStringLiteral("MsgDlg")))
            texts << r.Text;
        return texts;
    }

    // Shows what identification handed back, as the window that asked does.
    void ShowTaken() { ShowFailures(m_app.TakeFailures()); }

    platform::ScriptedResponder Dialogs;
    QString Typed; // what the password dialog is answered with; null: Cancel
    TApp &app() { return m_app; }

private:
    TVelaSettings m_settings;
    TApp m_app {nullptr};

public:
    void SetUp() override { m_app.AdoConnection = &Db.Connection(); }
};
