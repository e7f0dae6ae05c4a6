// vela-kitchen: the kitchen monitor. The connection string comes from the registry store,
// everything else from the database; the command line can only name the till to run as
// (--till N, see ParseCommandLine).
//
// For the demo on a machine without a screen: VELA_SCREENSHOT names a PNG file that the
// monitor's window is saved to VELA_SCREENSHOT_AFTER seconds (default 20) after it is shown.
//
// For measuring the start (bench/startup.sh): with VELA_TRACE_STARTUP set, the monitor
// writes one line to stderr, "first orders on screen after N ms", once the order grid has
// painted with orders placed on it; N counts from the start of the process (its start time
// in /proc, in steps of 10 ms).
//
// For measuring order-to-screen latency (bench/latency.sh): with VELA_TRACE_ORDERS set, the
// monitor writes "order N drawn at T" to stderr once for each order, after the first paint
// of the order grid that shows it, and "order N left at T" after the first paint that no
// longer shows an order the one before showed (done here or elsewhere, or the view
// switched), and "line K drawn at T" once for each line added at the till to an order on the
// board (K its LineItem key); T is the wall clock in milliseconds since 1970. On the expo it
// also writes "order N stations GRILL ✓ 00:12, FRYER …" after the first paint that shows
// an order's station progress changed (the lines under its status, joined). Off unless set:
// nothing watches the paints then.
#include "modKitchenWindows.h"
#include "modStartup.h"

#include "framework/clsEZXException.h"
#include "framework/clsVelaApplication.h"

#include "platform/ConnectionString.h"
#include "platform/DialogSeam.h"
#include "platform/LocalZone.h"
#include "platform/StringGridView.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <unistd.h>
#include <vector>

namespace {

void ScheduleScreenshot(QWidget *window)
{
    const QString file = qEnvironmentVariable("VELA_SCREENSHOT");
    if (file.isEmpty())
        return;
    bool ok = false;
    int seconds = qEnvironmentVariableIntValue("VELA_SCREENSHOT_AFTER", &ok);
    if (!ok || seconds < 1)
        seconds = 20;
    QTimer::singleShot(seconds * 1000, window, [window, file] {
        if (window->grab().save(file, "PNG"))
            printf("vela-kitchen: screenshot saved to %s\n", qPrintable(file));
        else
            fprintf(stderr, "vela-kitchen: could not save the screenshot to %s\n",
                    qPrintable(file));
        fflush(stdout);
    });
}

// Milliseconds since this process started; -1 when /proc cannot tell.
qint64 MsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // After the command name (in parentheses, may hold blanks) come fields 3, 4, ...; the
    // start time (field 22) is in clock ticks since boot.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const qint64 startTicks = fields[19].toLongLong();
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000
        - startTicks * 1000 / sysconf(_SC_CLK_TCK);
}

// Watches the order grid's paints until one shows placed orders, then says so once.
class StartupTrace : public QObject
{
public:
    explicit StartupTrace(TfrmMain *window)
        : QObject(window)
        , m_window(window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == m_window->gridOrders()->viewport()
            && !m_window->OrderManager().Displayed().IsEmpty()) {
            qApp->removeEventFilter(this);
            // Once this paint has been handled and flushed.
            QTimer::singleShot(0, this, [] {
                fprintf(stderr, "first orders on screen after %lld ms\n", MsSinceProcessStart());
                fflush(stderr);
            });
        }
        return false;
    }

private:
    TfrmMain *m_window;
};

// Watches the order grid's paints and names each order once, after the first paint that
// shows it, and again after each paint that no longer shows it.
class OrderTrace : public QObject
{
public:
    explicit OrderTrace(TfrmMain *window)
        : QObject(window)
        , m_window(window)
    {
        m_window->gridOrders()->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        const TDisplayList &shown = m_window->OrderManager().Displayed();
        std::vector<int> fresh;
        std::vector<int> added;
        std::vector<std::pair<int, QString>> progress;
        std::set<int> onScreen;
        for (int i = 0; i < shown.Count(); ++i) {
            const TDisplayInvoice *order = shown.ItemAt(i);
            const int number = order->InvoiceNum();
            onScreen.insert(number);
            if (m_told.insert(number).second)
                fresh.push_back(number);
            const QString stations = order->StationLines().join(QStringLiteral(", "));
            QString &toldStations = m_toldStations[number];
            if (stations != toldStations) {
                toldStations = stations;
                if (!stations.isEmpty())
                    progress.emplace_back(number, stations);
            }
            for (int l = 0; order->Expanded() && l < order->Lineitems()->Count(); ++l) {
                const TLineitemItem *line = order->Lineitems()->Items(l);
                if (line->Added() && m_toldLines.insert(line->LineItemID()).second)
                    added.push_back(line->LineItemID());
            }
        }
        std::vector<int> left;
        for (const int number : m_onScreen) {
            if (!onScreen.count(number))
                left.push_back(number);
        }
        m_onScreen = std::move(onScreen);
        if (fresh.empty() && left.empty() && added.empty() && progress.empty())
            return false;
        // Once this paint has been handled.
        QTimer::singleShot(0, this, [fresh, left, added, progress] {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            for (const int number : fresh)
                fprintf(stderr, "order %d drawn at %lld\n", number, now);
            for (const auto &[number, stations] : progress)
                fprintf(stderr, "order %d stations %s\n", number, stations.toUtf8().constData());
            for (const int key : added)
                fprintf(stderr, "line %d drawn at %lld\n", key, now);
            for (const int number : left)
                fprintf(stderr, "order %d left at %lld\n", number, now);
            fflush(stderr);
        });
        return false;
    }

private:
    TfrmMain *m_window;
    std::set<int> m_told;
    std::set<int> m_toldLines;
    std::map<int, QString> m_toldStations; // the station progress last told, by order
    std::set<int> m_onScreen; // shown by the last paint
};

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TCommandLine options = ParseCommandLine(arguments);
    if (!options.Error.isEmpty()) {
        fprintf(stderr, "vela-kitchen: %s\n", qPrintable(options.Error));
        return 2;
    }
    if (options.Help) {
        printf("%s", qPrintable(Usage()));
        return 0;
    }

    platform::PinLocalTimeZone(); // before any thread: every order date is a local time
    TVelaApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vela Kitchen Monitor"));
    QCoreApplication::setApplicationName(QStringLiteral("vela-kitchen"));

    int exitCode = 0;
    try {
        const TStartupResult started = RunStartup(options.TillID);
        if (started.State != TStartupState::Configured) {
            // The user was told already (or chose to leave); this line is for the journal
            // of a kiosk service, which restarts the monitor after every exit.
            const QString why = started.State == TStartupState::Starting
                ? QStringLiteral("ending at start: no connection to the database (%1)")
                      .arg(platform::HidePasswords(started.Reason))
                : !started.Reason.isEmpty()
                ? QStringLiteral("ending at start: %1").arg(started.Reason)
                : QStringLiteral("ending at start: no till chosen for this computer");
            fprintf(stderr, "vela-kitchen: %s\n", qPrintable(why));
            exitCode = started.ExitCode;
        } else {
            printf("%s\n", qPrintable(started.Summary));
            fflush(stdout);
            // Step 13 and 14: the windows, then the message loop until the main window closes.
            std::unique_ptr<TKitchenWindows> windows = CreateKitchenWindows(started.TillID);
            if (qEnvironmentVariableIsSet("VELA_TRACE_STARTUP"))
                new StartupTrace(windows->frmMain.get()); // owned by the window
            if (qEnvironmentVariableIsSet("VELA_TRACE_ORDERS"))
                new OrderTrace(windows->frmMain.get()); // owned by the window
            windows->frmMain->showMaximized();
            ScheduleScreenshot(windows->frmMain.get());
            exitCode = app.exec();
            windows.reset();
        }
    } catch (const std::exception &e) {
        // An error while loading: the run-time's report, then exit code 1.
        const QString message = ExceptionMessage(e);
        fprintf(stderr, "vela-kitchen: %s\n", qPrintable(message));
        platform::MessageBox(message, platform::mtError, {platform::mbOK});
        exitCode = 1;
    }
    ShutdownStartup();
    return exitCode;
}
