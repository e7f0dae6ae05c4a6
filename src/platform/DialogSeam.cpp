/*
 * Every modal interaction (message boxes, opening a file with the desktop) goes through RunModal.
 * RunModal hides passwords in the request, then gives it to an installed ScriptedResponder.
 * Failing that, it aborts in scripted-only mode, prints the request and picks the closing answer
 * on an off-screen display, or calls the real dialog. Responders form a stack through g_responder
 * and m_previous: each constructor installs itself and each destructor restores the one before, so
 * they must end in reverse order of creation. A responder records every request and answers from
 * its queue first, then its handler, then its default answer.
 */
#include "DialogSeam.h"

#include "ConnectionString.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <bit>
#include <cstdio>
#include <map>

namespace platform {

namespace {

// The responder installed last; null means requests go on to the real dialogs.
DialogResponder *g_responder = nullptr;

QString Describe(const DialogRequest &request)
{
    // What reaches stderr or a fatal message never carries a password (the connection
    // editor's text is the connection string).
    QString text = HidePasswords(request.Text).left(200);
    text.replace(QChar('\r'), QChar(' '));
    return request.Kind + " \"" + text + "\"";
}

// The platform's own message box, answering with the modal result of the button pressed.
DialogAnswer ShowRealMessageBox(const DialogRequest &request)
{
    // Maps each seam button to the Qt standard button and the modal result it answers with; mbHelp
    // answers mrNone. mbAll has no entry, and at() throws for any button not listed here.
    static const std::map<MsgDlgBtn, std::pair<QMessageBox::StandardButton, int>> standard = {
        {mbYes, {QMessageBox::Yes, mrYes}},
        {mbNo, {QMessageBox::No, mrNo}},
        {mbOK, {QMessageBox::Ok, mrOk}},
        {mbCancel, {QMessageBox::Cancel, mrCancel}},
        {mbAbort, {QMessageBox::Abort, mrAbort}},
        {mbRetry, {QMessageBox::Retry, mrRetry}},
        {mbIgnore, {QMessageBox::Ignore, mrIgnore}},
        {mbNoToAll, {QMessageBox::NoToAll, mrNoToAll}},
        {mbYesToAll, {QMessageBox::YesToAll, mrYesToAll}},
        {mbHelp, {QMessageBox::Help, mrNone}},
    };
    QMessageBox box;
    box.setWindowTitle(request.Caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(CarriageReturnsToLineFeeds(request.Text));
    switch (request.Type) {
    case mtWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case mtError:
        box.setIcon(QMessageBox::Critical);
        break;
    case mtInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case mtConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case mtCustom:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // Lets the clicked button widget be turned back into the modal result it stands for.
    std::map<QAbstractButton *, int> results;
    // Buttons are added in enum order, whatever order the caller named them in.
    for (MsgDlgBtn b : request.Buttons.InOrder()) {
        QAbstractButton *button = nullptr;
        int result = mrNone;
        if (b == mbAll) {
            // Qt has no standard All button, so it becomes a custom button in the accept role.
            button = box.addButton(QObject::tr("&All"), QMessageBox::AcceptRole);
            result = mrAll;
        } else {
            const auto &[standardButton, r] = standard.at(b);
            button = box.addButton(standardButton);
            result = r;
        }
        results[button] = result;
    }
    // Closing the box answers as its cancel button would.
    for (MsgDlgBtn b : {mbCancel, mbNo, mbOK}) {
        if (request.Buttons.Has(b)) {
            box.setEscapeButton(box.button(standard.at(b).first));
            break;
        }
    }
    box.exec();
    const auto it = results.find(box.clickedButton());
    // A click that matches no added button, such as a close with no escape button set, answers
    // mrCancel.
    return it != results.end() ? it->second : int(mrCancel);
}

} // namespace

int MsgDlgButtons::Count() const
{
    // Each set bit is one button, so the bit count is the button count.
    return std::popcount(m_bits);
}

QList<MsgDlgBtn> MsgDlgButtons::InOrder() const
{
    QList<MsgDlgBtn> list;
    // Walks bit positions 0 to kMsgDlgBtnCount-1, so the list follows the enum order.
    for (int b = 0; b < kMsgDlgBtnCount; ++b)
        if (Has(MsgDlgBtn(b)))
            list.append(MsgDlgBtn(b));
    return list;
}

DialogAnswer RunModal(const DialogRequest &shownRequest,
                      const std::function<DialogAnswer()> &showReal)
{
    // No secret reaches a window, stderr or a test's record: the connection editor's text is
    // the string it edits (never shown as it is), every other text is shown.
    DialogRequest request = shownRequest;
    // Only a ConnectionEditor request keeps its text as given; every other kind is masked before
    // any responder, print or window sees it.
    if (request.Kind != QLatin1String("ConnectionEditor"))
        request.Text = HidePasswords(request.Text);
    // An installed responder wins over the environment variable and the platform check.
    if (g_responder)
        return g_responder->Respond(request);
    // In scripted-only mode a dialog without a responder stops the process through qFatal.
    if (qEnvironmentVariableIsSet("VELA_DIALOGS_SCRIPTED_ONLY"))
        qFatal("A modal window was shown without a scripted responder: %s",
               qPrintable(Describe(request)));
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // Nobody can see or answer a window on an off-screen display: say what it would
        // have shown and answer as closing it would (OK when that is the only button).
        fprintf(stderr, "%s\n", qPrintable(Describe(request)));
        // Buttons exactly {mbOK} answer mrOk; any other set, even {mbOK, mbCancel}, answers
        // mrCancel.
        const bool onlyOk = request.Buttons == MsgDlgButtons {mbOK};
        return DialogAnswer(onlyOk ? mrOk : mrCancel);
    }
    return showReal();
}

bool DialogsScripted()
{
    return g_responder != nullptr;
}

QString CarriageReturnsToLineFeeds(const QString &text)
{
    QString out = text;
    // CRLF must go first; otherwise each pair would become two line feeds.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QChar('\r'), QChar('\n'));
    return out;
}

int MessageBox(const QString &text, MsgDlgType type, MsgDlgButtons buttons, const QString &caption)
{
    DialogRequest request;
    request.Kind = QStringLiteral("MessageBox");
    request.Text = HidePasswords(text);
    // An empty caption takes the application's display name, and an empty button set becomes OK
    // alone.
    request.Caption = caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
    request.Type = type;
    request.Buttons = buttons.IsEmpty() ? MsgDlgButtons {mbOK} : buttons;

    // The lambda holds request by reference, which holds because RunModal calls it before
    // returning.
    return RunModal(request, [&request] { return ShowRealMessageBox(request); }).Result;
}

bool ShellOpen(const QString &fileName)
{
    DialogRequest request;
    request.Kind = QStringLiteral("ShellOpen");
    request.Text = fileName;
    return RunModal(request,
                    [&fileName]() -> DialogAnswer {
                        // The real path answers mrOk only when the desktop accepted the URL, and a
                        // responder can answer for it directly; either way only mrOk counts as
                        // success.
                        return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)) ? mrOk
                                                                                        : mrCancel;
                    })
               .Result
        == mrOk;
}

ScriptedResponder::ScriptedResponder(DialogAnswer defaultAnswer)
    : m_previous(g_responder)
    , m_default(std::move(defaultAnswer))
{
    // The constructor saved the previous responder in m_previous, so this one takes over until its
    // destructor runs.
    g_responder = this;
}

ScriptedResponder::~ScriptedResponder()
{
    // Restores the responder that was installed when this one was made.
    g_responder = m_previous;
}

void ScriptedResponder::Queue(DialogAnswer answer)
{
    m_queue.push_back(std::move(answer));
}

QList<DialogRequest> ScriptedResponder::RequestsOfKind(const QString &kind) const
{
    QList<DialogRequest> list;
    for (const DialogRequest &r : m_requests)
        if (r.Kind == kind)
            list.append(r);
    return list;
}

DialogAnswer ScriptedResponder::Respond(const DialogRequest &request)
{
    // Every request is recorded, whichever source answers it.
    m_requests.append(request);
    // Queued answers are used first-in, first-out, one per request.
    if (!m_queue.empty()) {
        DialogAnswer answer = std::move(m_queue.front());
        m_queue.pop_front();
        return answer;
    }
    if (m_handler)
        return m_handler(request);
    return m_default;
}

} // namespace platform
