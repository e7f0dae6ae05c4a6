// vela-board: the guest board and the kitchen overview, served over HTTP from the orders the
// monitor reads. Finds the database through the registry store as the monitor does; never
// writes to it.

#include "board/clsBoardServer.h"
#include "board/clsBoardSnapshot.h"

#include "orders/clsChangeCheck.h"

#include "platform/Registry.h"
#include "platform/SqlConnection.h"
#include "platform/StoredValues.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// The registry keys read under the local machine's root: the database's connection string from the
// first, the board's own values from the second, the monitor's lateness values from the third.
const QString kVelaKey = QStringLiteral("\\Software\\Zentrix\\Vela");
const QString kBoardKey = QStringLiteral("\\SOFTWARE\\MOX\\Board");
const QString kGalleyKey = QStringLiteral("\\SOFTWARE\\MOX\\Galley");

// Created on first use and kept for the whole process; output stays buffered until a flush, which
// main does before entering the event loop.
QTextStream &Out()
{
    static QTextStream out(stdout);
    return out;
}

QTextStream &Err()
{
    static QTextStream err(stderr);
    return err;
}

// Help that was asked for goes to standard output with code 0, and a bad command line goes to
// standard error; the caller returns the code as the exit code.
int Usage(int code)
{
    (code == 0 ? Out() : Err())
        << "Usage: vela-board [--port N] [--listen ADDRESS] [--help]\n"
           "Serves the guest board (/), the kitchen overview (/kitchen) and the orders as JSON\n"
           "(/api/orders, /api/guest) from the shop's database.\n"
           "  --port N          the port (1-65535; 0: any free one); default: registry value\n"
           "                    Port, else 8080\n"
           "  --listen ADDRESS  the address to listen on; default: registry value Listen, else\n"
           "                    127.0.0.1 (this computer only)\n"
           "Registry values under HKEY_LOCAL_MACHINE\\SOFTWARE\\MOX\\Board: Port, Listen,\n"
           "ReadyMinutes (5), TrustedNetworks (\"192.168.1.0/24\"), Token, Till (the till whose\n"
           "till filter and printer filter the board uses).\n";
    return code;
}

// A value that ReadString does not return reads as an empty string, which callers take as not set;
// surrounding spaces are dropped, so " 8081 " reads as "8081".
QString Stored(platform::Registry &reg, const QString &name, const QString &key = kBoardKey)
{
    return reg.ReadString(platform::RegistryRoot::LocalMachine, key, name)
        .value_or(QString())
        .trimmed();
}

// The monitor's late thresholds and colours, so the kitchen overview colours as the monitor
// does; a value missing or not readable keeps the monitor's default.
TLateSettings MonitorLateness(platform::Registry &reg)
{
    TLateSettings late;
    const auto minutes = [&](const QString &name) {
        // A missing or unparsable value becomes 0, and every value is clamped to 0..240, so a
        // stored 500 gives 240 and -3 gives 0.
        return int(std::clamp<qint64>(ParseStoredInteger(Stored(reg, name, kGalleyKey)).value_or(0),
                                      0, 240));
    };
    late.LateMinutes = minutes(QStringLiteral("LateMinutes"));
    late.VeryLateMinutes = minutes(QStringLiteral("VeryLateMinutes"));
    late.LateColour = ColourFromStored(Stored(reg, QStringLiteral("LateColour"), kGalleyKey))
                          .value_or(late.LateColour);
    late.VeryLateColour
        = ColourFromStored(Stored(reg, QStringLiteral("VeryLateColour"), kGalleyKey))
              .value_or(late.VeryLateColour);
    return late;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    platform::Registry reg;
    TBoardServerOptions options;
    TBoardOptions board;

    bool ok = true;
    // A registry Port that fails to parse, or that is 0, falls back to 8080; only --port can ask
    // for any free port.
    if (const QString port = Stored(reg, QStringLiteral("Port")); !port.isEmpty())
        options.Port = quint16(port.toUInt(&ok));
    if (!ok || options.Port == 0) {
        Err() << "The registry value Port is not a port number: using 8080.\n";
        options.Port = 8080;
    }
    if (const QString listen = Stored(reg, QStringLiteral("Listen")); !listen.isEmpty())
        options.Listen = QHostAddress(listen);
    // toInt gives 0 for text that is not a number, so "abc" becomes 1 minute and "300" becomes
    // 120.
    if (const QString ready = Stored(reg, QStringLiteral("ReadyMinutes")); !ready.isEmpty())
        board.ReadyMinutes = std::clamp(ready.toInt(), 1, 120);
    options.Token = Stored(reg, QStringLiteral("Token"));
    board.Late = MonitorLateness(reg);
    QString bad;
    if (!TBoardServerOptions::ParseNetworks(Stored(reg, QStringLiteral("TrustedNetworks")),
                                            options.Trusted, &bad))
        Err() << "The registry value TrustedNetworks holds \"" << bad
              << "\", which is not a network: only this computer sees the kitchen's board.\n";

    // Every option takes the next argument as its value, and the command line overrides the
    // registry; "--port 9000 --listen" ends with code 2 because --listen has no value.
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return Usage(0);
        if (i + 1 >= args.size())
            return Usage(2);
        const QString value = args[++i];
        if (arg == QLatin1String("--port")) {
            const uint port = value.toUInt(&ok);
            // Unlike the registry value, 0 is accepted here: the server then takes any free port.
            if (!ok || port > 65535) {
                Err() << "\"" << value << "\" is not a port number (1-65535, 0: any free port).\n";
                return 2;
            }
            options.Port = quint16(port);
        } else if (arg == QLatin1String("--listen")) {
            options.Listen = QHostAddress(value);
            if (options.Listen.isNull()) {
                Err() << "\"" << value << "\" is not an address of this computer.\n";
                return 2;
            }
        } else {
            return Usage(2);
        }
    }
    // A Listen from the registry that did not parse lands here, because a bad --listen has already
    // exited.
    if (options.Listen.isNull()) {
        Err() << "The registry value Listen is not an address: listening on 127.0.0.1.\n";
        options.Listen = QHostAddress::LocalHost;
    }

    const std::optional<QString> connectionString = reg.ReadString(
        platform::RegistryRoot::LocalMachine, kVelaKey, QStringLiteral("Msde-ConnectionString"));
    if (!connectionString || connectionString->trimmed().isEmpty()) {
        Err() << "No database is set up on this computer (registry value "
                 "Msde-ConnectionString): start the kitchen monitor once, or run vela-demo "
                 "setup.\n";
        return 1;
    }
    // The connection is opened again whenever it was lost; meanwhile the board is not live.
    platform::SqlConnection connection;
    TBoardReader reader(&connection);
    // When Till is missing or not a number it reads as 0, and the board then uses only its own
    // options, without any till's filters.
    const int till = Stored(reg, QStringLiteral("Till")).toInt();
    // The monitor's change mark: the board is read when it moves, not at every look.
    std::optional<TChangeCheck> check;
    TChangeMark seen;
    QElapsedTimer lastCheck;
    // Reconnects if the connection was lost and takes a fresh baseline mark on a new connection.
    // The till's filters go into a copy of the options, so each snapshot sees the till's current
    // filters and the registry options stay as read. A failing statement throws out of this
    // lambda.
    auto read = [&] {
        if (!connection.Connected()) {
            check.reset(); // a mark of the old connection says nothing about the new one
            connection.Open(*connectionString);
        }
        if (!check) {
            check.emplace(&connection);
            seen = check->Read();
            lastCheck.start();
        }
        TBoardOptions now = board;
        if (till > 0)
            ReadTillFilters(&connection, till, now);
        return reader.Read(now);
    };
    // Answers yes whenever there is no mark or no connection, so the next read can reconnect.
    // Otherwise it answers no until the interval has passed, then yes only if the mark differs
    // from the last one seen, which becomes the new baseline.
    auto changed = [&] {
        if (!check || !connection.Connected())
            return true;
        // On a shared server the look is a round trip: not more often than the monitor's.
        if (lastCheck.elapsed() < TChangeCheck::IntervalMs(connection))
            return false;
        lastCheck.start();
        const TChangeMark mark = check->Read();
        const bool moved = mark != seen;
        seen = mark;
        return moved;
    };
    TBoardServer server(read, options);
    server.SetChangeCheck(changed);
    // Start yields the port actually bound, or 0 on failure, so with --port 0 the printed address
    // shows the port the system chose.
    const quint16 port = server.Start();
    if (port == 0) {
        Err() << server.Error() << "\n";
        return 1;
    }
    // A wildcard address cannot be opened in a browser, so the printed link points at this
    // computer instead.
    const QString host = options.Listen == QHostAddress::Any ? QStringLiteral("127.0.0.1")
                                                             : options.Listen.toString();
    Out() << "The guest board: http://" << host << ':' << port << "/  (kitchen: /kitchen)\n";
    if (!server.Live())
        Out() << "The database cannot be read now: the board shows it until it can.\n";
    Out().flush();
    return app.exec();
}
