#include "datamodVela.h"

#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"

#include "platform/ConnectionString.h"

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
    ConnectionDefaults.DataSource = QStringLiteral("192.168.1.10");
}

void TdmVela::DataModuleDestroy()
{
    ConnectionKeeper.reset();
}

void TdmVela::SetConnected(bool /*value: always called with true; does the same either way*/)
{
    try {
        con.Close();
        ConnectionKeeper->ComposeConnectionString(ConnectionDefaults);
        ConnectionKeeper->SetApplicationKey(AppKey);
        ConnectionKeeper->ConnectionName = ConnectionName;
        ConnectionKeeper->Connect(con);
    } catch (const std::exception &e) {
        con.Close();
        ReportError(QStringLiteral("Connect to the vela MSDE\r"),
                    platform::HidePasswords(ExceptionMessage(e))
                        + QStringLiteral("\rConnection String: ")
                        + platform::HidePasswords(con.ConnectionString()),
                    QStringLiteral("TdmMain.SetConnected"), TRaisedIn::Colon);
    }
}
