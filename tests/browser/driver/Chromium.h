#pragma once

// Headless Chromium driven over its DevTools protocol, for the tests and benchmarks that need
// the pages in a real browser. The protocol runs through a pipe (--remote-debugging-pipe):
// the browser reads commands on its file descriptor 3 and writes replies and events on 4,
// each message one JSON object followed by a NUL byte. No port is opened, so nothing else
// on the machine can reach the browser.
//
// Every call waits at most the time it is given and throws EChromium, saying what it waited
// for, when that passes or the browser has ended. The browser runs in a process group of its
// own with a new empty profile in a temporary folder; Stop() (and the destructor) ends the
// whole group and waits for it. Starting one makes this process ignore SIGPIPE, so a browser
// that ended fails a write instead of ending the caller, and the reaper of the browser's
// helpers (PR_SET_CHILD_SUBREAPER), so they are waited for too. One thread.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QJsonValue>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <stdexcept>
#include <sys/types.h>

class EChromium : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TChromium
{
public:
    // The browser to start: configured when it is an executable file, else "chromium" on the
    // PATH; empty when there is neither.
    static QString Find(const QString &configured);

    explicit TChromium(QString program);
    ~TChromium();
    TChromium(const TChromium &) = delete;
    TChromium &operator=(const TChromium &) = delete;

    // Starts the browser and waits until it answers.
    void Start(int timeoutMs = 30000);
    // Opens url in a new tab whose page is size CSS pixels (one device pixel each) and waits
    // until it has loaded; the tab opened before is closed. Evaluate and Screenshot work on it.
    void Open(const QString &url, QSize size = QSize(1920, 1080), int timeoutMs = 30000);
    // The value of a JavaScript expression in the page (a promise is awaited), as JSON;
    // undefined gives a null value. Throws with the page's message when the expression throws.
    QJsonValue Evaluate(const QString &expression, int timeoutMs = 30000);
    // Evaluates condition every pollMs until it is true: the milliseconds that took, or -1 when
    // it was still false after timeoutMs.
    qint64 WaitUntil(const QString &condition, int timeoutMs, int pollMs = 10);
    // The page as it is drawn now, a PNG of the size given to Open.
    QByteArray Screenshot(int timeoutMs = 30000);
    // Closes the browser (ends it when it does not close within a few seconds) and waits for
    // its processes. Nothing when it is not running.
    void Stop();

    bool Running() const { return m_pid > 0; }
    // The end of what the browser wrote on stdout and stderr, for failure messages.
    QString Log() const;

private:
    // One command: its "result"; throws when it fails or no reply comes within timeoutMs.
    QJsonObject Call(const QString &method, const QJsonObject &params, int timeoutMs,
                     bool inPage = true);
    QJsonObject Read(const QDeadlineTimer &deadline, const QString &waitingFor);
    void Write(const QByteArray &message, const QString &what);
    [[noreturn]] void Fail(const QString &what) const;

    QString m_program;
    QTemporaryDir m_dir; // the profile and the log
    pid_t m_pid = -1;
    int m_toBrowser = -1;
    int m_fromBrowser = -1;
    QByteArray m_received; // read but not yet a whole message
    int m_nextId = 1;
    QString m_targetId;
    QString m_sessionId;
};
