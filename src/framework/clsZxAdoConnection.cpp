/*
 * Keeps one connection string per machine in the registry under RegistryKey, asks the user for it
 * through modal windows, and opens a SqlConnection with it. Control runs Connect →
 * GetConnectionString → AskConnectionString (note, then PromptConnectionString →
 * WriteConnectionString) → Open → SetFailed, and the stored Failed flag decides whether the next
 * run asks again. SetApplicationKey has to run before any registry access, since it builds
 * RegistryKey. ComposeConnectionString only seeds DefaultConnectionString, the text the windows
 * start from. Each registry method first rebuilds the value names from ConnectionName, and the
 * Registry object is made on first use and deleted with the connection.
 */
#include "clsZxAdoConnection.h"

#include "clsEZXException.h"
#include "modMsgDlgs.h"

#include "platform/ConnectionEditor.h"
#include "platform/DialogSeam.h"
#include "platform/Registry.h"
#include "platform/SqlConnection.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

#include <memory>

using platform::RegistryRoot;

// MakerKey is only read by SetApplicationKey, so changing it later moves RegistryKey only once
// SetApplicationKey runs again.
TZXAdoConnection::TZXAdoConnection()
    : MakerKey(QStringLiteral("Zentrix"))
{ }

TZXAdoConnection::~TZXAdoConnection()
{
    delete m_registry;
}

platform::Registry &TZXAdoConnection::Reg()
{
    if (!m_registry)
        m_registry = new platform::Registry();
    return *m_registry;
}

// With MakerKey "M" and name "Till" the key is "\Software\M\Till".
void TZXAdoConnection::SetApplicationKey(const QString &name)
{
    ApplicationKey = name;
    RegistryKey = QStringLiteral("\\Software\\") + MakerKey + QStringLiteral("\\") + name;
}

// Runs at the start of every registry method, so a ConnectionName set after construction is
// honoured: "Main" gives "Main-Failed" and "Main-ConnectionString".
void TZXAdoConnection::RebuildValueNames()
{
    FailedValueName = ConnectionName + QStringLiteral("-") + QStringLiteral("Failed");
    ConnectionStringValueName
        = ConnectionName + QStringLiteral("-") + QStringLiteral("ConnectionString");
}

// Type 0 gets only the common part with the SQLOLEDB provider. Every other type gets MSDASQL. Type
// 1 adds a quoted Extended Properties block naming Folder, type 2 adds driver settings with Folder
// and DatabaseFile, and any other type adds nothing more. Nothing is written to the registry here.
void TZXAdoConnection::ComposeConnectionString(const TConnectionDefaults &defaults)
{
    Defaults = defaults;
    const QString provider
        = defaults.ConnectionType == 0 ? QStringLiteral("SQLOLEDB.1") : QStringLiteral("MSDASQL.1");
    QString s = QStringLiteral("Provider=") + provider + QStringLiteral(";")
        + QStringLiteral("Persist Security Info=True;") + QStringLiteral("User ID=")
        + defaults.UserID + QStringLiteral(";") + QStringLiteral("Password=") + defaults.Password
        + QStringLiteral(";") + QStringLiteral("Initial Catalog=") + defaults.InitialCatalog
        + QStringLiteral(";") + QStringLiteral("Data Source=") + defaults.DataSource
        + QStringLiteral(";");
    if (defaults.ConnectionType == 1) {
        // The double quotes keep the inner semicolons inside the one Extended Properties value.
        s += QStringLiteral("Extended Properties=") + QLatin1Char('"')
            + QStringLiteral("Driver={Microsoft Visual FoxPro Driver};SourceDB=") + defaults.Folder
            + QStringLiteral(";") + QStringLiteral("SourceType=DBF;")
            + QStringLiteral(
                 "Exclusive=No;BackgroundFetch=Yes;Collate=Machine;Null=No;Deleted=Yes;")
            + QLatin1Char('"');
    } else if (defaults.ConnectionType == 2) {
        s += QStringLiteral(
                 "DRIVER=Microsoft Access Driver (*.mdb);UID=admin;UserCommitSync=Yes;Threads=3;"
                 "SafeTransactions=0;PageTimeout=5;MaxScanRows=8;MaxBufferSize=2048;FIL=MS Access;"
                 "DriverId=25;DefaultDir=")
            + defaults.Folder + QStringLiteral(";") + QStringLiteral("DBQ=") + defaults.DatabaseFile
            + QStringLiteral(";");
    }
    DefaultConnectionString = s;
}

// When the key cannot be opened, nothing is stored and nothing is reported.
void TZXAdoConnection::WriteConnectionString(const QString &text)
{
    RebuildValueNames();
    if (!Reg().OpenKey(RegistryRoot::LocalMachine, RegistryKey, true))
        return;
    Reg().WriteString(RegistryRoot::LocalMachine, RegistryKey, ConnectionStringValueName, text);
}

namespace {

// Closes a window as if OK was pressed once nobody has pressed a key or a mouse button in
// it for the given time, so that a kiosk nobody attends goes on.
class TIdleAccept : public QObject
{
public:
    // An application-wide filter sees presses on the window's child widgets (edit boxes, buttons)
    // as well as on the window itself.
    TIdleAccept(QDialog &dialog, int timeoutMs)
        : m_dialog(dialog)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(timeoutMs);
        QObject::connect(&m_timer, &QTimer::timeout, &dialog, &QDialog::accept);
        m_timer.start();
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TIdleAccept() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    // Only key and mouse-button presses inside this dialog restart the countdown; mouse moves and
    // presses in other windows do not. Returning false lets every event through unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress)
            && watched->isWidgetType()
            && (watched == &m_dialog || m_dialog.isAncestorOf(static_cast<QWidget *>(watched))))
            m_timer.start(); // someone is there
        return false;
    }

private:
    QDialog &m_dialog;
    QTimer m_timer;
};

} // namespace

EConnectionCancelled::EConnectionCancelled()
    : EZXException(QStringLiteral("the connection window was cancelled"),
                   QStringLiteral("TZXAdoConnection.Connect"))
{ }

// On OK the answer's text is stored, or, when the answer carries none, the text the window opened
// with. A timeout accepts as OK does, so the shown text is stored.
bool TZXAdoConnection::PromptConnectionString(int timeoutMs)
{
    const QString initial = DefaultConnectionString;
    platform::DialogRequest request;
    request.Kind = QStringLiteral("ConnectionEditor");
    request.Text = initial;
    request.Buttons = platform::MsgDlgButtons {platform::mbOK, platform::mbCancel};
    if (timeoutMs > 0)
        request.Data.insert(QStringLiteral("TimeoutMs"), timeoutMs);
    const platform::DialogAnswer answer = platform::RunModal(request, [&] {
        platform::ConnectionEditorDialog dialog(initial);
        // Lives only while the lambda runs, so the idle filter is removed once exec returns.
        std::unique_ptr<TIdleAccept> idle;
        if (timeoutMs > 0)
            idle = std::make_unique<TIdleAccept>(dialog, timeoutMs);
        return dialog.exec() == QDialog::Accepted
            ? platform::DialogAnswer(platform::mrOk, dialog.Result())
            : platform::DialogAnswer(platform::mrCancel);
    });
    if (answer.Result != platform::mrOk)
        return false;
    WriteConnectionString(answer.Value.isValid() ? answer.Value.toString() : initial);
    return true;
}

// A noteSeconds of 0, as on a first run, leaves the note open until OK is pressed.
void TZXAdoConnection::AskConnectionString(const QString &note, int noteSeconds, int timeoutMs)
{
    MsgDlg(note, mtInformation, {mbOK}, QString(), noteSeconds);
    Cancelled = !PromptConnectionString(timeoutMs);
}

// Has three cases. With no stored value it asks with no time limits. With a stored value and
// Failed set it asks with the timed note and window. Otherwise it shows no window. The result is
// always read back from the registry, so after a Cancel it is the string stored before, or empty
// on a first run.
QString TZXAdoConnection::GetConnectionString()
{
    Cancelled = false;
    RebuildValueNames();
    // If the key cannot be opened, it asks nothing and returns empty with Cancelled false, so
    // Connect goes on to open with an empty string.
    if (!Reg().OpenKey(RegistryRoot::LocalMachine, RegistryKey, true))
        return QString();
    const QString name = ApplicationKey + QStringLiteral(":") + ConnectionName;
    if (!Reg().ValueExists(RegistryRoot::LocalMachine, RegistryKey, ConnectionStringValueName)) {
        // A first run needs someone to say where the database is: no time limit here.
        AskConnectionString(
            QStringLiteral("Use the following window to specify a connection string for [") + name
                + QStringLiteral("]"),
            0, 0);
    } else if (GetFailed()) {
        // Starting the retry window on the stored string means an unattended timeout stores that
        // same string, and it is tried again.
        DefaultConnectionString
            = Reg()
                  .ReadString(RegistryRoot::LocalMachine, RegistryKey, ConnectionStringValueName)
                  .value_or(QString());
        AskConnectionString(QStringLiteral("The last attempt to connect to [") + name
                                + QStringLiteral("] failed") + QStringLiteral("\r\r")
                                + QStringLiteral("Use the next window to verify the connection "
                                                 "settings are correct"),
                            PromptSeconds, PromptTimeoutMs);
    }
    return Reg()
        .ReadString(RegistryRoot::LocalMachine, RegistryKey, ConnectionStringValueName)
        .value_or(QString());
}

// Returns true or throws; never false.
bool TZXAdoConnection::Connect(platform::SqlConnection &connection)
{
    try {
        connection.Close();
        connection.Close();
        const QString text = GetConnectionString();
        if (Cancelled)
            throw EConnectionCancelled();
        connection.SetConnectionString(text);
        connection.Open();
        SetFailed(false);
        return true;
    } catch (const EConnectionCancelled &) {
        throw; // the user's choice: no attempt, nothing recorded
    } catch (...) {
        // This also runs when Open succeeded but SetFailed(false) threw: the connection is closed
        // and Failed is set.
        connection.Close(); // also when only recording the success failed
        SetFailed(true); // its own failure, if any, travels instead
        throw;
    }
}

// Both a key that won't open and a WriteBool that returns false throw.
void TZXAdoConnection::SetFailed(bool failed)
{
    RebuildValueNames();
    if (!Reg().OpenKey(RegistryRoot::LocalMachine, RegistryKey, true)
        || !Reg().WriteBool(RegistryRoot::LocalMachine, RegistryKey, FailedValueName, failed))
        throw EZXException(QStringLiteral("Failed to open the registry key ") + RegistryKey,
                           QStringLiteral("TZXAdoConnection.SetFailed"));
}

bool TZXAdoConnection::GetFailed()
{
    RebuildValueNames();
    if (!Reg().OpenKey(RegistryRoot::LocalMachine, RegistryKey, true))
        throw EZXException(QStringLiteral("Failed to open the registry key ") + RegistryKey,
                           QStringLiteral("TZXAdoConnection.GetFailed"));
    // A value of the wrong type counts as not failed, like a missing one.
    return Reg().ReadBool(RegistryRoot::LocalMachine, RegistryKey, FailedValueName).value_or(false);
}

// Starts the editor on the stored string, or on DefaultConnectionString when none is stored.
// Returns false when the key won't open, when the edit is unchanged, or when the write fails.
bool TZXAdoConnection::EditConnectionString()
{
    RebuildValueNames();
    if (!Reg().OpenKey(RegistryRoot::LocalMachine, RegistryKey, true))
        return false;
    QString initial
        = Reg()
              .ReadString(RegistryRoot::LocalMachine, RegistryKey, ConnectionStringValueName)
              .value_or(QString());
    if (initial.isEmpty())
        initial = DefaultConnectionString;
    const QString edited = platform::EditConnectionStringDialog(initial);
    // The comparison ignores case, so an edit that only changes letter case ("Data Source=srv" →
    // "Data Source=SRV") is not stored.
    if (edited.compare(initial, Qt::CaseInsensitive) == 0)
        return false;
    // The caller tells the user to restart for the new string: only when it was stored.
    return Reg().WriteString(RegistryRoot::LocalMachine, RegistryKey, ConnectionStringValueName,
                             edited);
}
