#pragma once

#include "clsEZXException.h"

#include <QString>

#include <cstdint>

namespace platform {
class SqlConnection;
class Registry;
} // namespace platform

// The values a default connection string is composed of.
struct TConnectionDefaults
{
    std::uint8_t ConnectionType = 0; // 0 SQL Server (SQLOLEDB), 1 FoxPro (ODBC), 2 Access (ODBC)
    QString UserID;
    QString Password;
    QString InitialCatalog;
    QString DataSource;
    QString Folder;
    QString DatabaseFile;
};

// Thrown by TZXAdoConnection::Connect when the user cancelled the connection window:
// nothing was stored and no attempt was made.
class EConnectionCancelled : public EZXException
{
public:
    EConnectionCancelled();
};

// Keeps a connection string per machine in the registry store (HKEY_LOCAL_MACHINE,
// key "\Software\Zentrix\<ApplicationKey>", values "<ConnectionName>-ConnectionString"
// and "<ConnectionName>-Failed"), asks the user for one when none is stored or the last
// attempt failed, and opens connections with it. Main thread only; the prompts are modal.
//
// The note before the connection window belongs to the question asked there, so it is
// shown here, with the window, through the dialog seam (AskConnectionString); nothing
// else in this class opens a window.
//
// Cancel in the connection window stores nothing (Cancelled is then set). After a failed
// attempt, the note and the window close themselves after PromptSeconds with nobody at
// the screen (the window counts from the last key or click in it), and the stored string
// is tried again: a kiosk restarted by its service keeps retrying until the database
// answers.
class TZXAdoConnection
{
public:
    TZXAdoConnection(); // Create: MakerKey "Zentrix"
    virtual ~TZXAdoConnection();

    QString RegistryKey;
    QString FailedValueName;
    QString ConnectionStringValueName;
    QString DefaultConnectionString;
    QString ConnectionName;
    QString ApplicationKey;
    TConnectionDefaults Defaults;
    QString MakerKey;

    // How long the note and the window after a failed attempt wait for an answer.
    static constexpr int PromptSeconds = 60;
    // Milliseconds the connection window after a failed attempt stays open; tests shorten it.
    int PromptTimeoutMs = PromptSeconds * 1000;
    // Set by GetConnectionString when the user cancelled the connection window.
    bool Cancelled = false;

    void SetApplicationKey(const QString &name);
    void ComposeConnectionString(const TConnectionDefaults &defaults);
    // Opens `connection` with the stored string; records the outcome in the Failed value.
    // Throws the connection's error (after SetFailed(true)), or EConnectionCancelled
    // (nothing recorded) when the user cancelled the connection window.
    virtual bool Connect(platform::SqlConnection &connection);
    // The stored string, after asking the user where needed; after a Cancel (Cancelled) the
    // string stored before, if any.
    QString GetConnectionString();
    void WriteConnectionString(const QString &text);
    // Shows the connection window on DefaultConnectionString and stores its answer; false,
    // storing nothing, when the user cancelled. With timeoutMs > 0, once nobody has pressed
    // a key or a mouse button in it for that time, the window closes as if OK had been
    // pressed on what it shows.
    bool PromptConnectionString(int timeoutMs = 0);
    // Throw EZXException "Failed to open the registry key " + RegistryKey when the key
    // cannot be opened.
    void SetFailed(bool failed);
    bool GetFailed();
    bool EditConnectionString();

private:
    // Shows note (information, OK; closing itself after noteSeconds when above 0), then the
    // connection window (PromptConnectionString(timeoutMs)); sets Cancelled from its answer.
    void AskConnectionString(const QString &note, int noteSeconds, int timeoutMs);
    void RebuildValueNames();
    platform::Registry &Reg();

    platform::Registry *m_registry = nullptr; // owned; created on first use
};
