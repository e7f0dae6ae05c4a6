/*
 * Shows a full-screen black window with the problem band and retries the database connection on a
 * worker thread until it opens or the window is closed. A single-shot timer starts each attempt.
 * When the attempt's thread finishes, a handler either quits the local event loop on success or
 * restarts the timer. Closing the window sets a flag and also quits the loop. Afterwards the timer
 * is stopped and any running attempt is waited for before returning.
 */
#include "app/FWaitForDatabase.h"

#include "framework/moxAppInfo.h"

#include "kitchen/FMain.h"
#include "kitchen/clsGalleySettings.h"

#include "platform/SqlConnection.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <QThread>
#include <atomic>
#include <memory>

namespace {

// Closes on Escape; tells when closed.
class WaitWindow : public QWidget
{
public:
    std::function<void()> OnClosed;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            close();
        else
            QWidget::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        // OnClosed runs after the base handling. It is cleared before the function returns,
        // because the lambda captures locals of WaitForDatabase.
        QWidget::closeEvent(event);
        if (OnClosed)
            OnClosed();
    }
};

// One try on a connection of its own; the caller's thread opens the real one afterwards.
bool TryOpen(const QString &connectionString)
{
    try {
        platform::SqlConnection probe;
        probe.Open(connectionString);
        // A thrown exception counts as a failed try, so the retry cycle keeps going.
        return probe.Connected();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

bool ProblemBannerOn()
{
    TmoxAppInfo appInfo;
    TGalleySettings::ConfigureAppInfo(appInfo);
    return TGalleySettings::Read(appInfo).ProblemBanner;
}

bool WaitForDatabase(const QString &connectionString, const QString &since, int retryMs)
{
    WaitWindow window;
    window.setObjectName(QStringLiteral("frmWaitForDatabase"));
    window.setWindowTitle(QStringLiteral("Vela Kitchen Monitor"));
    window.setStyleSheet(QStringLiteral("background-color: black;"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel *band = NewProblemBand(&window);
    band->setText(QStringLiteral("No connection to the database since %1, retrying").arg(since));
    band->show();
    layout->addWidget(band);
    layout->addStretch(1);
    if (const QScreen *screen = window.screen())
        window.resize(screen->availableGeometry().size());
    window.show();

    QEventLoop loop;
    bool connected = false;
    bool closed = false;
    window.OnClosed = [&] {
        closed = true;
        loop.quit();
    };
    std::unique_ptr<QThread> attempt;
    // Shared ownership lets the worker's lambda keep the flag alive on its own. The worker writes
    // it, and the finished handler reads it only after the thread has ended.
    auto opened = std::make_shared<std::atomic<bool>>(false);
    QTimer retry;
    retry.setSingleShot(true);
    retry.setInterval(retryMs);
    QObject::connect(&retry, &QTimer::timeout, &loop, [&] {
        // Destroying a QThread that is still running is an error, so the previous attempt must
        // have ended before reset replaces it.
        if (attempt)
            attempt->wait();
        attempt.reset(
            QThread::create([opened, connectionString] { *opened = TryOpen(connectionString); }));
        QObject::connect(attempt.get(), &QThread::finished, &loop, [&] {
            if (*opened) {
                connected = true;
                loop.quit();
            } else if (!closed) {
                retry.start();
            }
        });
        attempt->start();
    });
    retry.start();
    loop.exec();
    retry.stop();
    // A server that does not answer can hold up the return here until the last attempt gives up.
    if (attempt)
        attempt->wait();
    window.OnClosed = nullptr;
    // A close wins even if the final attempt connected.
    return connected && !closed;
}
