#include "modStartup.h"

#include "app/FWaitForDatabase.h"

#include "datamodVela.h"

#include "framework/clsGenericDB.h"
#include "framework/clsSysData.h"
#include "framework/modMsgDlgs.h"

#include "identify/clsApp.h"
#include "orders/clsInvoices.h"
#include "suite/clsVelaSettings.h"
#include "tills/modTillID.h"

#include "platform/ConnectionString.h"
#include "platform/DbError.h"
#include "platform/DialogSeam.h"
#include "platform/SystemInfo.h"

#include <QTime>

#include <cstdio>

namespace {

// Steps 2-3: the data module and its connection. The one place the start-up decides that
// it could not connect: the failure was shown by SetConnected (or the user cancelled), and
// result.Reason keeps why for the caller's line in the journal.
bool ConnectAtStart(TStartupResult &result)
{
    dmVela = new TdmVela();
    if (ProblemBannerOn()) {
        // The band instead of boxes: a kitchen PC that boots before its database waits for it
        // with the band on screen instead of ending.
        if (dmVela->TryConnect())
            return true;
        if (!dmVela->ConnectionCancelled) {
            fprintf(stderr, "vela-kitchen: no connection to the database (%s), retrying\n",
                    qPrintable(dmVela->FailureReason));
            fflush(stderr);
            if (WaitForDatabase(dmVela->con.ConnectionString(),
                                QTime::currentTime().toString(QStringLiteral("HH:mm")),
                                StartupRetryMs)) {
                // The stored string works: no "verify the connection settings" question.
                try {
                    dmVela->ConnectionKeeper->SetFailed(false);
                } catch (const std::exception &) {
                    // Then the question is asked, as after any failed start.
                }
                if (dmVela->TryConnect())
                    return true;
            }
        }
        result.Reason = dmVela->FailureReason.isEmpty()
            ? QStringLiteral("the screen waiting for the database was closed")
            : dmVela->FailureReason;
        return false;
    }
    dmVela->SetConnected(true);
    if (dmVela->Connected())
        return true;
    result.Reason = dmVela->FailureReason;
    return false;
}

} // namespace

TCommandLine ParseCommandLine(const QStringList &arguments)
{
    TCommandLine result;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            result.Help = true;
            continue;
        }
        QString value;
        if (arg == QLatin1String("--till")) {
            if (i + 1 >= arguments.size()) {
                result.Error = QStringLiteral("--till needs a till number, e.g. --till 2");
                return result;
            }
            value = arguments[++i];
        } else if (arg.startsWith(QLatin1String("--till="))) {
            value = arg.mid(7);
        } else {
            continue;
        }
        bool ok = false;
        const int till = value.toInt(&ok);
        if (!ok || till < 1) {
            result.Error
                = QStringLiteral("--till takes a till number of 1 or more, not \"%1\"").arg(value);
            return result;
        }
        result.TillID = till;
    }
    return result;
}

QString Usage()
{
    return QStringLiteral(
        "Usage: vela-kitchen [--till N]\n"
        "  The kitchen monitor. The connection string comes from the registry store\n"
        "  ($VELA_REGISTRY_DIR), everything else from the database.\n"
        "  --till N   run as till N of the shop's till list instead of this computer's\n"
        "             till (two screens on one computer: one instance per till)\n"
        "  --help     this text\n");
}

int StartupRetryMs = 5000;

TStartupResult RunStartup(int tillID)
{
    TStartupResult result;

    // Steps 2-4: the data module, its connection, the SQL runner.
    if (!ConnectAtStart(result))
        return result;
    GenericDB = new TGenericDB(&dmVela->con);
    result.State = TStartupState::Connected;

    // Step 5: this machine's till number. A machine without one gets the till list to
    // register itself; leaving it without a number ends the program quietly. A number given
    // on the command line must be one of the shop's tills: its settings and station rows
    // are kept under it.
    const QString computer = platform::ComputerName();
    if (tillID > 0) {
        if (!TillRegisteredBy(&dmVela->con, tillID)) {
            result.Reason
                = QStringLiteral("till %1 is not set up in this shop's tills").arg(tillID);
            result.ExitCode = 1;
            platform::MessageBox(QStringLiteral("Till %1 is not set up in this shop's tills.\r"
                                                "Start the monitor with the number of a till "
                                                "from the till list, or add till %1 to it.")
                                     .arg(tillID),
                                 platform::mtError, {platform::mbOK});
            return result;
        }
        result.TillID = tillID;
    } else {
        result.TillID = GetTillID();
    }
    if (result.TillID <= 0) {
        result.ExitCode = 0;
        return result;
    }
    result.State = TStartupState::Identified;

    // Steps 6-11: the shared settings. Until they are saved, the second load of the global
    // settings creates the missing items again with their defaults.
    VelaSettings = new TVelaSettings();
    VelaSettings->SetConnection(&dmVela->con);
    ShowFailure(VelaSettings->Global().Populate());
    VelaSettings->SetTill(result.TillID);
    VelaSettings->Local().Populate(VelaSettings->Till());
    VelaSettings->Printers().LoadAll();
    ShowFailure(VelaSettings->Global().Populate());
    // New orders take the shop's VAT rate from now on. The monitor itself never prices an
    // order, so a rate that is not a number is logged and left at 0 rather than keeping
    // the kitchen from starting.
    try {
        TInvoice::SetDefaultVatRate(
            VelaSettings->Global().Setting(TVelaGlobalItem::VatRate)->AsFloat());
    } catch (const platform::ConvertError &e) {
        qWarning("vela-kitchen: the shop's \"VAT RATE\" is not a number (%s); using 0.",
                 qPrintable(e.Message()));
    }

    // Identification and access rights (Assign, the settings' check) on the one connection.
    App = new TApp(&dmVela->con);

    // Step 12: the monitor's four per-till filter settings, written only when missing.
    const QString till = QString::number(result.TillID);
    WriteSysData(till, QStringLiteral("GY FILTER"), QStringLiteral("0"), false, QString());
    WriteSysData(till, QStringLiteral("GY FILTER IDS"), QString(), false, QString());
    WriteSysData(till, QStringLiteral("GY PRINTERFILTER IDS"), QString(), false, QString());
    WriteSysData(till, QStringLiteral("GY PRINTERFILTER"), QStringLiteral("0"), false, QString());
    result.State = TStartupState::Configured;
    result.Summary
        = QStringLiteral("Vela Kitchen Monitor: connected (%1), this computer %2 %4 till %3, "
                         "monitor settings of till %3 present.")
              .arg(platform::HidePasswords(dmVela->con.ConnectionString()), computer.toUpper(),
                   till, tillID > 0 ? QStringLiteral("runs as (--till)") : QStringLiteral("is"));
    return result;
}

void ShutdownStartup()
{
    // The settings use the data module's connection: they go first.
    TInvoice::SetDefaultVatRate(0);
    delete App;
    App = nullptr;
    delete VelaSettings;
    VelaSettings = nullptr;
    delete GenericDB;
    GenericDB = nullptr;
    delete dmVela;
    dmVela = nullptr;
}
