/*
 * Runs a headless Chromium as a child process and drives it over the DevTools protocol on two
 * pipes, which the browser sees as descriptors 3 and 4; each message is compact JSON ending in a
 * NUL byte. Start spawns the browser in its own process group and checks the link with a first
 * call. Open makes and attaches a tab, and the in-page calls from Evaluate, WaitUntil and
 * Screenshot need that tab. Every call goes through Call, which writes with Write and uses Read to
 * take replies from a shared buffer until the one with its own id arrives. Errors throw EChromium
 * through Fail with the end of the browser's log, and Stop ends the browser with every helper it
 * left behind.
 */
#include "Chromium.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Given to posix_spawn, so the browser inherits this process's environment.
extern char **environ;

namespace {

// The browser's own descriptors for the protocol.
constexpr int kCommandFd = 3;
constexpr int kReplyFd = 4;

// A pipe end moved above the descriptors the browser gets, close-on-exec: dup2 onto 3 or 4
// then always makes a new descriptor (one dup2'd onto itself would keep close-on-exec).
int Above(int fd)
{
    // The lowest free descriptor from 10 up is used. Closing the original leaves each pipe end
    // with a single descriptor.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return moved;
}

// errno is read when this is called, so it must come straight after the failing call.
QString SystemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(strerror(errno)));
}

} // namespace

// A configured path is used only if it is an executable regular file; otherwise the search path is
// tried for "chromium", which gives an empty string when nothing is found.
QString TChromium::Find(const QString &configured)
{
    const QFileInfo file(configured);
    if (!configured.isEmpty() && file.isFile() && file.isExecutable())
        return file.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

// Only the program is kept; nothing starts before Start.
TChromium::TChromium(QString program)
    : m_program(std::move(program))
{ }

// Stopping here ends a browser that was never stopped, along with its process group.
TChromium::~TChromium()
{
    Stop();
}

// Does nothing while a browser runs; the profile and the log both live in m_dir.
void TChromium::Start(int timeoutMs)
{
    if (Running())
        return;
    if (!m_dir.isValid())
        throw EChromium("No temporary folder for the browser's profile: "
                        + m_dir.errorString().toStdString());
    // A browser that ended makes a write fail with EPIPE instead of ending this process.
    std::signal(SIGPIPE, SIG_IGN);
    // The browser's helpers outlive it by a moment: they come back here, not to init, so
    // Stop() waits for them too.
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    int commands[2];
    int replies[2];
    if (pipe(commands) != 0)
        throw EChromium(SystemError("pipe").toStdString());
    if (pipe(replies) != 0) {
        close(commands[0]);
        close(commands[1]);
        throw EChromium(SystemError("pipe").toStdString());
    }
    // All four ends are moved before the spawn and all are close-on-exec. The browser's two ends
    // reach it only through the dup2 onto 3 and 4, which clears that flag, and this process keeps
    // the other two.
    const int browserReads = Above(commands[0]);
    m_toBrowser = Above(commands[1]);
    m_fromBrowser = Above(replies[0]);
    const int browserWrites = Above(replies[1]);

    const QByteArray program = QFile::encodeName(m_program);
    const QByteArray log = QFile::encodeName(m_dir.filePath(QStringLiteral("chromium.log")));
    const QByteArray profile
        = "--user-data-dir=" + QFile::encodeName(m_dir.filePath(QStringLiteral("profile")));
    // Background networking, component updates and sync would reach out to Google: this
    // machine talks only to itself. As root the browser's sandbox cannot start.
    const char *argv[] = {program.constData(),
                          "--headless",
                          "--no-sandbox",
                          "--disable-gpu",
                          "--disable-quic",
                          "--no-first-run",
                          "--disable-background-networking",
                          "--disable-component-update",
                          "--disable-sync",
                          profile.constData(),
                          "--remote-debugging-pipe",
                          "about:blank",
                          nullptr};

    // Each start truncates the log. stderr goes to the same file as stdout, and Log reads it from
    // there.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, browserReads, kCommandFd);
    posix_spawn_file_actions_adddup2(&actions, browserWrites, kReplyFd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: Stop() ends the browser's helpers with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the browser's pid its group id, so kill(-m_pid) later reaches the whole group.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.constData(), &actions, &attributes,
                                   const_cast<char *const *>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The browser's ends are closed here at once. While this process still held the write end of
    // the reply pipe, read would never see end of file when the browser ends.
    close(browserReads);
    close(browserWrites);
    // posix_spawn returns its error number instead of setting errno, hence strerror(failed).
    if (failed != 0) {
        close(m_toBrowser);
        close(m_fromBrowser);
        m_toBrowser = m_fromBrowser = -1;
        throw EChromium("Chromium (" + m_program.toStdString()
                        + ") did not start: " + strerror(failed));
    }
    // State from any earlier run is cleared. The first call is browser-level because no tab is
    // attached yet, and it throws if the browser does not answer in time.
    m_pid = pid;
    m_received.clear();
    m_targetId.clear();
    m_sessionId.clear();
    Call(QStringLiteral("Browser.getVersion"), {}, timeoutMs, false);
}

void TChromium::Open(const QString &url, QSize size, int timeoutMs)
{
    // A tab from an earlier Open is closed first, so only one target is in use at a time.
    if (!m_targetId.isEmpty()) {
        Call(QStringLiteral("Target.closeTarget"), {{QStringLiteral("targetId"), m_targetId}},
             timeoutMs, false);
        m_targetId.clear();
        m_sessionId.clear();
    }
    // The tab starts blank so its size is set before the page lays itself out.
    m_targetId = Call(QStringLiteral("Target.createTarget"),
                      {{QStringLiteral("url"), QStringLiteral("about:blank")}}, timeoutMs, false)
                     .value(QStringLiteral("targetId"))
                     .toString();
    // With flatten set, the tab's messages come over the same pipe, tagged with this session id;
    // Call adds it to in-page calls.
    m_sessionId
        = Call(QStringLiteral("Target.attachToTarget"),
               {{QStringLiteral("targetId"), m_targetId}, {QStringLiteral("flatten"), true}},
               timeoutMs, false)
              .value(QStringLiteral("sessionId"))
              .toString();
    Call(QStringLiteral("Page.enable"), {}, timeoutMs);
    Call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
         {{QStringLiteral("width"), size.width()},
          {QStringLiteral("height"), size.height()},
          {QStringLiteral("deviceScaleFactor"), 1},
          {QStringLiteral("mobile"), false}},
         timeoutMs);
    const QJsonObject navigated
        = Call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}}, timeoutMs);
    // A navigation that fails still gets a reply, with errorText set instead of an error object,
    // so it is checked here.
    if (navigated.contains(QStringLiteral("errorText")))
        Fail(QStringLiteral("%1 did not open: %2")
                 .arg(url, navigated.value(QStringLiteral("errorText")).toString()));
    // about:blank is itself "complete", so the href test keeps the blank start from counting as
    // loaded.
    if (WaitUntil(QStringLiteral("document.readyState === 'complete' && location.href !== "
                                 "'about:blank'"),
                  timeoutMs)
        < 0)
        Fail(QStringLiteral("%1 did not finish loading within %2 ms").arg(url).arg(timeoutMs));
}

// returnByValue brings the result back as JSON, and awaitPromise waits for a promise to settle
// before the reply.
QJsonValue TChromium::Evaluate(const QString &expression, int timeoutMs)
{
    const QJsonObject result = Call(QStringLiteral("Runtime.evaluate"),
                                    {{QStringLiteral("expression"), expression},
                                     {QStringLiteral("returnByValue"), true},
                                     {QStringLiteral("awaitPromise"), true}},
                                    timeoutMs);
    if (result.contains(QStringLiteral("exceptionDetails"))) {
        const QJsonObject details = result.value(QStringLiteral("exceptionDetails")).toObject();
        const QString description = details.value(QStringLiteral("exception"))
                                        .toObject()
                                        .value(QStringLiteral("description"))
                                        .toString();
        Fail(QStringLiteral("The page threw %1 evaluating: %2")
                 .arg(description.isEmpty() ? details.value(QStringLiteral("text")).toString()
                                            : description,
                      expression));
    }
    const QJsonValue value
        = result.value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
    // An expression that yields undefined has no "value" field; the caller gets null instead.
    return value.isUndefined() ? QJsonValue() : value;
}

// !!() makes any truthy result true. Each evaluation gets at least 1000 ms, so with timeoutMs 5000
// and 4800 ms gone it still gets 1000. The condition is tried before the deadline is checked, so
// there is always one try. The result is the elapsed time in ms, or -1 on timeout.
qint64 TChromium::WaitUntil(const QString &condition, int timeoutMs, int pollMs)
{
    QElapsedTimer timer;
    timer.start();
    const QString expression = QStringLiteral("!!(") + condition + QLatin1Char(')');
    for (;;) {
        const qint64 left = std::max<qint64>(1000, timeoutMs - timer.elapsed());
        if (Evaluate(expression, int(left)).toBool())
            return timer.elapsed();
        if (timer.elapsed() >= timeoutMs)
            return -1;
        QThread::msleep(pollMs);
    }
}

// The PNG comes back base64 encoded inside the reply.
QByteArray TChromium::Screenshot(int timeoutMs)
{
    return QByteArray::fromBase64(Call(QStringLiteral("Page.captureScreenshot"),
                                       {{QStringLiteral("format"), "png"}}, timeoutMs)
                                      .value(QStringLiteral("data"))
                                      .toString()
                                      .toLatin1());
}

// A polite close is tried first, limited to 3 s, and its failure is ignored.
void TChromium::Stop()
{
    if (!Running())
        return;
    try {
        Call(QStringLiteral("Browser.close"), {}, 3000, false);
    } catch (const EChromium &) {
        // Ended below either way.
    }
    close(m_toBrowser);
    close(m_fromBrowser);
    m_toBrowser = m_fromBrowser = -1;
    // Left unreaped (WNOWAIT) until its group is ended, so the group's number is not reused.
    const QDeadlineTimer closing(5000);
    siginfo_t info;
    for (;;) {
        info.si_pid = 0;
        // The loop ends once the browser has exited, once waitid fails, or after 5 s.
        if (waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0
            || closing.hasExpired())
            break;
        QThread::msleep(20);
    }
    kill(-m_pid, SIGKILL);
    kill(m_pid, SIGKILL);
    // waitpid is retried only while it is interrupted by a signal.
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) { }
    // Its helpers, killed with the group, are reaped here until none is left.
    const QDeadlineTimer helpers(5000);
    // kill with signal 0 only probes whether any member of the group is left. Helpers that lost
    // their parent come back to this process as subreaper, so waitpid(-m_pid) can reap them.
    while (kill(-m_pid, 0) == 0 && !helpers.hasExpired()) {
        while (waitpid(-m_pid, nullptr, WNOHANG) > 0) { }
        QThread::msleep(10);
    }
    m_pid = -1;
    m_targetId.clear();
    m_sessionId.clear();
}

// Gives the last 3000 characters, or an empty string if the log cannot be opened; Fail appends it
// to every error.
QString TChromium::Log() const
{
    QFile file(m_dir.filePath(QStringLiteral("chromium.log")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const qsizetype keep = 3000;
    // The browser cannot reach a desktop bus here and says so on every turn: not news.
    QStringList lines;
    for (const QString &line : QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n')))
        if (!line.contains(QLatin1String(":ERROR:dbus/")))
            lines << line;
    const QString said = lines.join(QLatin1Char('\n'));
    return said.size() > keep ? said.right(keep) : said;
}

QJsonObject TChromium::Call(const QString &method, const QJsonObject &params, int timeoutMs,
                            bool inPage)
{
    if (!Running())
        throw EChromium("Chromium is not running (" + method.toStdString() + ")");
    if (inPage && m_sessionId.isEmpty())
        throw EChromium("No page is open (" + method.toStdString() + ")");
    // Ids rise over the life of the object, so a late reply to an earlier call never matches a new
    // one.
    const int id = m_nextId++;
    QJsonObject message {{QStringLiteral("id"), id},
                         {QStringLiteral("method"), method},
                         {QStringLiteral("params"), params}};
    if (inPage)
        message.insert(QStringLiteral("sessionId"), m_sessionId);
    // The NUL byte ends the message on the pipe; Read splits replies on the same byte.
    Write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\0', method);
    // One deadline covers every read for this call, not each message.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Events, and late replies to calls that timed out, are passed over.
        const QJsonObject reply = Read(deadline, method);
        if (reply.value(QStringLiteral("id")).toInt(-1) != id)
            continue;
        if (reply.contains(QStringLiteral("error")))
            Fail(QStringLiteral("%1 failed: %2")
                     .arg(method,
                          reply.value(QStringLiteral("error"))
                              .toObject()
                              .value(QStringLiteral("message"))
                              .toString()));
        // A reply without "result" gives an empty object.
        return reply.value(QStringLiteral("result")).toObject();
    }
}

QJsonObject TChromium::Read(const QDeadlineTimer &deadline, const QString &waitingFor)
{
    for (;;) {
        // The buffer can hold several messages or part of one. The first complete one is taken,
        // and the rest waits for the next Read.
        const qsizetype end = m_received.indexOf('\0');
        if (end >= 0) {
            const QByteArray message = m_received.left(end);
            m_received.remove(0, end + 1);
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(message, &error);
            if (!document.isObject())
                Fail(QStringLiteral("Chromium sent what is not a JSON object (%1), waiting for %2")
                         .arg(error.errorString(), waitingFor));
            return document.object();
        }
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            Fail(QStringLiteral("No answer from Chromium to %1 in time").arg(waitingFor));
        pollfd ready {m_fromBrowser, POLLIN, 0};
        // Each wait is capped at 1000 ms, so the deadline is checked again at least once a second.
        const int polled = poll(&ready, 1, int(std::min<qint64>(left, 1000)));
        if (polled < 0 && errno != EINTR)
            Fail(SystemError("poll"));
        if (polled <= 0)
            continue;
        char chunk[65536];
        const ssize_t got = read(m_fromBrowser, chunk, sizeof chunk);
        // End of file means every write end is closed, which holds only once the browser is gone,
        // since Start closed this process's copy.
        if (got == 0)
            Fail(QStringLiteral("Chromium ended, waiting for %1").arg(waitingFor));
        if (got < 0 && errno != EINTR)
            Fail(SystemError("read"));
        // Bytes are only added to the buffer here; messages are split off at the top of the loop.
        if (got > 0)
            m_received.append(chunk, got);
    }
}

void TChromium::Write(const QByteArray &message, const QString &what)
{
    qsizetype written = 0;
    // write may take only part of the message, so the loop goes on from where it stopped. A
    // browser that has ended makes write fail with EPIPE, since Start ignores SIGPIPE.
    while (written < message.size()) {
        const ssize_t n
            = write(m_toBrowser, message.constData() + written, size_t(message.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail(QStringLiteral("Chromium does not take %1 (%2)")
                     .arg(what, QString::fromLocal8Bit(strerror(errno))));
        written += n;
    }
}

// Never returns: every path through here throws EChromium.
void TChromium::Fail(const QString &what) const
{
    throw EChromium((what + QStringLiteral("\nChromium said (the end):\n") + Log()).toStdString());
}
