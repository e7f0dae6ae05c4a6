#pragma once

#include "framework/clsZxAdoConnection.h"
#include "platform/SqlConnection.h"

#include <QString>

#include <memory>

// The data module: the program's one database connection and its keeper.
class TdmVela
{
public:
    TdmVela(); // runs DataModuleCreate
    ~TdmVela(); // runs DataModuleDestroy

    platform::SqlConnection con;
    std::unique_ptr<TZXAdoConnection> ConnectionKeeper;
    TConnectionDefaults ConnectionDefaults;
    QString AppKey;
    QString ConnectionName;

    // How long the failure box of SetConnected waits for someone before it closes itself, so
    // that a kiosk's service can restart the program and try again.
    static constexpr int ConnectFailureSeconds = 60;

    // Why the last attempt did not connect, in one line with passwords hidden; empty after
    // a success.
    QString FailureReason;
    // The last attempt ended in the user's Cancel of the connection window (nothing stored,
    // nothing shown).
    bool ConnectionCancelled = false;

    void DataModuleCreate();
    void DataModuleDestroy();
    bool Connected() const { return con.Connected(); }
    // One attempt as SetConnected makes it, without a word to the user about a failure:
    // true when connected; otherwise FailureReason and ConnectionCancelled say why, and
    // FailureText() is the failure box's text.
    bool TryConnect();
    // (Re)connects with the stored string, asking the user where needed. Never throws: a
    // failure (not a Cancel) is shown in the suite's error dialog, which closes itself after
    // ConnectFailureSeconds, and leaves `con` closed.
    void SetConnected(bool value = true);
    // "Connect to the vela MSDE" with the reason and the connection string (passwords
    // hidden), as the failure box shows it.
    const QString &FailureText() const { return m_failureText; }

private:
    QString m_failureText;
};

// The process-wide data module: set by the start-up, null before and after.
extern TdmVela *dmVela;
