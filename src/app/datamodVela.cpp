/*
 * Holds the program's database connection and its keeper. The constructor fills the default
 * connection settings, and the destructor frees the keeper. TryConnect makes one attempt through
 * the keeper, catches every std::exception and records why it failed. SetConnected calls
 * TryConnect and shows the failure box only for a real failure, not for a Cancel.
 */
#include "datamodVela.h"

#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"

#include "platform/ConnectionString.h"
#include "platform/DialogSeam.h"

TdmVela *dmVela = nullptr;

TdmVela::TdmVela()
{
    DataModuleCreate();
}

TdmVela::~TdmVela()
{
    DataModuleDestroy();
}

void TdmVela::DataModuleCreate()
{
    ConnectionKeeper = std::make_unique<TZXAdoConnection>();
    con.Close();
    AppKey = QStringLiteral("Vela");
    ConnectionName = QStringLiteral("Msde");
    ConnectionDefaults = TConnectionDefaults();
    ConnectionDefaults.ConnectionType = 0;
    ConnectionDefaults.UserID = QStringLiteral("vela");
    ConnectionDefaults.Password = QStringLiteral("pos");
    ConnectionDefaults.InitialCatalog = QStringLiteral("Vela");
    // This machine: a first run never offers, let alone sends credentials to, a server
    // somewhere on the network.
    ConnectionDefaults.DataSource = QStringLiteral("localhost");
}

void TdmVela::DataModuleDestroy()
{
    ConnectionKeeper.reset();
}

bool TdmVela::TryConnect()
{
    // These are cleared first so that they describe only this attempt.
    FailureReason.clear();
    m_failureText.clear();
    ConnectionCancelled = false;
    try {
        con.Close();
        ConnectionKeeper->ComposeConnectionString(ConnectionDefaults);
        ConnectionKeeper->SetApplicationKey(AppKey);
        ConnectionKeeper->ConnectionName = ConnectionName;
        ConnectionKeeper->Connect(con);
        return true;
    } catch (const EConnectionCancelled &e) {
        con.Close();
        ConnectionCancelled = true;
        FailureReason = ExceptionMessage(e);
    } catch (const std::exception &e) {
        con.Close();
        const QString reason = platform::HidePasswords(ExceptionMessage(e));
        FailureReason
            = platform::CarriageReturnsToLineFeeds(reason).section(QLatin1Char('\n'), 0, 0);
        // The box gets the full reason and the connection string, both with passwords hidden.
        m_failureText = ::FailureText(QStringLiteral("Connect to the vela MSDE\r"),
                                      reason + QStringLiteral("\rConnection String: ")
                                          + platform::HidePasswords(con.ConnectionString()),
                                      QStringLiteral("TdmMain.SetConnected"), TRaisedIn::Colon);
    }
    return false;
}

void TdmVela::SetConnected(bool /*value: always called with true; does the same either way*/)
{
    // The failure box appears only when the attempt failed without a Cancel.
    if (TryConnect() || ConnectionCancelled)
        return;
    MsgDlg(m_failureText, mtError, {mbOK}, QString(), ConnectFailureSeconds);
}
