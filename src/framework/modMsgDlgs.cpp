/*
 * Builds and runs the suite's message dialogs. CreateMsgDialog lays out a fixed-size TfrmTimerForm
 * from the global FormSettings: an optional icon, a message label sized to its text, a centred row
 * of buttons, and a "View Log" button when the log file exists. MsgDlg masks passwords in the
 * text, hands the form to the dialog seam RunModal, and opens the log file when the answer is
 * mrYes. ErrorDlg, InfoDlg, ReportError and the ShowFailure overloads all end in MsgDlg.
 * FormSettings is shared state read each time a dialog is made, and Apply resets it for a look.
 */
#include "modMsgDlgs.h"

#include "FTimerForm.h"

#include "platform/ConnectionString.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

QFont MakeFont(const QString &family, int points, bool bold)
{
    QFont font(family);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// The constructor applies flKeyboard, then this replaces it with flNormal. Apply leaves
// ButtonSpacing alone, so the global keeps 19 from the constructor.
TFormSettings MakeFormSettings()
{
    TFormSettings settings;
    settings.Apply(flNormal);
    return settings;
}

// Looked up by TMsgDlgBtn value, so its order must follow that enum. Help's mrNone result makes
// its button leave the dialog open (see addButton). An ampersand marks the mnemonic letter.
constexpr std::array<TMsgDlgButtonInfo, platform::kMsgDlgBtnCount> kButtons = {{
    {"Yes", "&Yes", mrYes},
    {"No", "&No", mrNo},
    {"OK", "OK", mrOk},
    {"Cancel", "Cancel", mrCancel},
    {"Abort", "Abort", mrAbort},
    {"Retry", "&Retry", mrRetry},
    {"Ignore", "&Ignore", mrIgnore},
    {"All", "&All", mrAll},
    {"NoToAll", "NoToAll", mrNoToAll},
    {"YesToAll", "YesToAll", mrYesToAll},
    {"Help", "&Help", mrNone},
}};

constexpr int kIconSize = 32;
constexpr int kButtonGap = 19; // fixed gap of the message dialog, whatever the look says

// The screen the dialog belongs on: the main window's, else the primary one.
QScreen *DialogScreen()
{
    // The active window comes first, then the first visible top-level window that is not a dialog,
    // then the primary screen. A null result makes CreateMsgDialog fall back to 800×600.
    QWidget *main = QApplication::activeWindow();
    if (!main) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<QDialog *>(w)) {
                main = w;
                break;
            }
    }
    if (main && main->screen())
        return main->screen();
    return QGuiApplication::primaryScreen();
}

void SetTextColour(QWidget *w, const QColor &colour)
{
    // An invalid colour, which Apply uses for "button face", keeps the style's own colour.
    if (!colour.isValid())
        return;
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    w->setPalette(palette);
}

void SetBackground(QWidget *w, const QColor &colour)
{
    if (!colour.isValid())
        return;
    QPalette palette = w->palette();
    palette.setColor(w->backgroundRole(), colour);
    w->setPalette(palette);
    // Without auto-fill the background role colour would not be painted.
    w->setAutoFillBackground(true);
}

// The "Message" label: no wrap and as wide as its widest line, unless that line is wider
// than half the screen; then it wraps at half the screen and gets one more line per
// half-screen of that line's width. Lines break at carriage returns.
QLabel *CreateMessageLabel(QWidget *parent, const QString &msg, int screenWidth)
{
    auto *label = new QLabel(parent);
    label->setObjectName("Message");
    label->setTextFormat(Qt::PlainText);
    label->setFont(FormSettings.MessageFont);
    label->setAlignment(FormSettings.MessageAlignment | Qt::AlignTop);
    label->setWordWrap(false);
    label->setContentsMargins(0, 0, 0, 0);
    label->setMargin(0);
    SetTextColour(label, FormSettings.MessageFontColour);
    SetBackground(label, FormSettings.MessageColour);

    const QString text = platform::CarriageReturnsToLineFeeds(msg);
    label->setText(text);

    const QFontMetrics fm(label->font());
    const QStringList lines = text.split(QChar('\n'));
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest,
                          fm.boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                          Qt::AlignLeft | Qt::TextExpandTabs, line)
                              .width());

    // The std::max keeps a zero screen width from dividing by zero. Worked case: a 1280 px screen
    // gives half 640. A 1500 px widest line then turns on wrapping, sets width 640 and adds
    // 1500/640 = 2 extra lines, so three text lines become five lineSpacings high before
    // heightForWidth may raise the height.
    const int half = std::max(1, screenWidth / 2);
    int width = widest;
    int extraLines = 0;
    if (widest > half) {
        label->setWordWrap(true);
        width = half;
        extraLines = widest / half;
    }
    int height = int(lines.size() + extraLines) * fm.lineSpacing();
    // Word wrap breaks between words, so a wrapped message can need more lines than the
    // width alone suggests; give it the height it needs rather than cut its end off.
    if (label->wordWrap())
        height = std::max(height, label->heightForWidth(width));
    label->resize(width, height);
    return label;
}

} // namespace

TFormSettings FormSettings = MakeFormSettings();

// ButtonSpacing is set only here.
TFormSettings::TFormSettings()
{
    Apply(flKeyboard);
    ButtonSpacing = 19;
}

// Resets every look-dependent field except ButtonSpacing. Only the touch-screen look gets the bold
// Arial 10 message font, and only flNormal gets the 40 px panel height, all others 45.
void TFormSettings::Apply(TFormLook look)
{
    Look = look;
    MessageAlignment = Qt::AlignLeft;
    MessageColour = QColor(); // button face
    MessageFontColour = QColor(Qt::black);
    if (look == flTouchScreen)
        MessageFont = MakeFont("Arial", 10, true);
    else
        MessageFont = MakeFont("Tahoma", 8, false);
    PanelHeight = look == flNormal ? 40 : 45;
    ButtonColour = QColor(); // button face
    ButtonFont = MakeFont("Tahoma", 8, false);
    ButtonFontColour = QColor(Qt::black);
    ButtonWidth = 64;
    ButtonHeight = 24;
}

QString ApplicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

QString MsgDlgCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStringLiteral("Warning");
    case mtError:
        return QStringLiteral("Error");
    case mtInformation:
        return QStringLiteral("Information");
    case mtConfirmation:
        return QStringLiteral("Confirm");
    case mtCustom:
        break;
    }
    // mtCustom falls through to the application's display name.
    return ApplicationTitle();
}

QIcon MsgDlgIcon(TMsgDlgType type)
{
    QStyle *style = QApplication::style();
    switch (type) {
    case mtWarning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case mtError:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case mtInformation:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case mtConfirmation:
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case mtCustom:
        break;
    }
    return QIcon();
}

const TMsgDlgButtonInfo &MsgDlgButtonInfo(TMsgDlgBtn button)
{
    // at() throws std::out_of_range for a value beyond the table.
    return kButtons.at(size_t(button));
}

// The returned form owns the icon, label and buttons, all parented to it.
std::unique_ptr<TfrmTimerForm> CreateMsgDialog(const QString &msg, TMsgDlgType dlgType,
                                               TMsgDlgButtons buttons, int countdown,
                                               const QString &logFile)
{
    auto form = std::make_unique<TfrmTimerForm>();
    form->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    form->setLayoutDirection(QGuiApplication::layoutDirection());
    form->setFont(MakeFont("MS Sans Serif", 8, false));

    QScreen *screen = DialogScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 800, 600);

    // The log button is added only when the file exists at creation; MsgDlg checks again before
    // opening it.
    const bool hasLog = !logFile.isEmpty() && QFileInfo::exists(logFile);
    const int buttonCount = buttons.Count() + (hasLog ? 1 : 0);
    // OK plus Cancel plus a log button: 3 × 64 + 2 × 19 = 230 px with the default ButtonWidth.
    const int buttonRowWidth = buttonCount == 0
        ? 0
        : buttonCount * FormSettings.ButtonWidth + (buttonCount - 1) * kButtonGap;

    form->setWindowTitle(MsgDlgCaption(dlgType));
    int iconWidth = 0;
    int iconHeight = 0;
    const QIcon icon = MsgDlgIcon(dlgType);
    if (!icon.isNull()) {
        auto *image = new QLabel(form.get());
        image->setObjectName("Image");
        image->setPixmap(icon.pixmap(kIconSize, kIconSize));
        image->setGeometry(8, 8, kIconSize, kIconSize);
        iconWidth = iconHeight = kIconSize;
    }

    QLabel *label = CreateMessageLabel(form.get(), msg, screenRect.width());

    // With a 32 px icon, a 200×26 label and two 64 px buttons: width max(32+200+10, 147)+16 = 258
    // and height max(32, 26)+24+26 = 82.
    const int clientWidth = std::max(iconWidth + label->width() + 10, buttonRowWidth) + 16;
    const int clientHeight = std::max(iconHeight, label->height()) + FormSettings.ButtonHeight + 26;
    form->setFixedSize(clientWidth, clientHeight);
    const QSize outer = form->frameGeometry().size();
    form->move(screenRect.x() + (screenRect.width() - outer.width()) / 2,
               screenRect.y() + (screenRect.height() - outer.height()) / 2);
    label->move(iconWidth + 18, 8);

    // The row starts half the spare width in, and its bottom sits 8 px above the client bottom.
    int x = (outer.width() - buttonRowWidth) / 2;
    const int y = clientHeight - FormSettings.ButtonHeight - 8;
    auto addButton = [&](const QString &name, const QString &caption, int result) {
        auto *button = new QPushButton(caption, form.get());
        button->setObjectName(name);
        button->setProperty("ModalResult", result);
        button->setFont(FormSettings.ButtonFont);
        SetTextColour(button, FormSettings.ButtonFontColour);
        if (FormSettings.ButtonColour.isValid()) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::Button, FormSettings.ButtonColour);
            button->setPalette(palette);
        }
        button->setAutoDefault(false);
        button->setGeometry(x, y, FormSettings.ButtonWidth, FormSettings.ButtonHeight);
        x += FormSettings.ButtonWidth + kButtonGap;
        QObject::connect(button, &QPushButton::clicked, form.get(), [f = form.get(), result]() {
            // mrNone (Help) leaves the dialog open.
            if (result != mrNone)
                f->done(result);
        });
        return button;
    };

    std::array<QPushButton *, platform::kMsgDlgBtnCount> made {};
    for (TMsgDlgBtn b : buttons.InOrder()) {
        const TMsgDlgButtonInfo &info = MsgDlgButtonInfo(b);
        made[size_t(b)] = addButton(info.Name, info.Caption, info.ModalResult);
    }
    QPushButton *defaultButton = nullptr;
    // The default button is the first of OK, Yes, Retry, and the cancel button the first of
    // Cancel, No, OK. An OK-only dialog therefore uses OK for both.
    for (TMsgDlgBtn b : {mbOK, mbYes, mbRetry})
        if (made[size_t(b)]) {
            defaultButton = made[size_t(b)];
            break;
        }
    for (TMsgDlgBtn b : {mbCancel, mbNo, mbOK})
        if (made[size_t(b)]) {
            form->CancelButton = made[size_t(b)];
            break;
        }
    if (defaultButton) {
        defaultButton->setDefault(true);
        form->DefaultButton = defaultButton;
        // A countdown takes effect only when there is a default button, whose caption and result
        // are handed to the form.
        if (countdown > 0) {
            form->CountdownButton = defaultButton;
            form->CountdownCaption = defaultButton->text();
            form->CountdownResult = defaultButton->property("ModalResult").toInt();
        }
    }
    // Added after default and cancel were chosen, so it is never either. Its mrYes result is the
    // one MsgDlg answers by opening the log.
    if (hasLog)
        addButton("btnLogFile", "View Log", mrYes);

    form->Countdown = countdown;
    // The form's timer starts only for a positive countdown.
    if (countdown > 0)
        form->Timer1->start();
    return form;
}

int MsgDlg(const QString &text, TMsgDlgType dlgType, TMsgDlgButtons buttons, const QString &logFile,
           int countdown, const QColor &colour)
{
    // Masked once, so the form and the seam request show the same text.
    const QString msg = platform::HidePasswords(text);
    std::unique_ptr<TfrmTimerForm> form
        = CreateMsgDialog(msg, dlgType, buttons, countdown, logFile);
    SetBackground(form.get(), colour);

    platform::DialogRequest request;
    request.Kind = QStringLiteral("MsgDlg");
    request.Text = msg;
    request.Caption = form->windowTitle();
    request.Type = dlgType;
    request.Buttons = buttons;
    request.Data.insert("Countdown", countdown);
    if (!logFile.isEmpty())
        request.Data.insert("LogFile", logFile);
    request.Window = form.get();

    const int result = platform::RunModal(request, [&form]() -> platform::DialogAnswer {
                           return form->exec();
                       }).Result;
    // Any mrYes, from Yes or from View Log, opens an existing log file.
    if (result == mrYes && !logFile.isEmpty() && QFileInfo::exists(logFile))
        platform::ShellOpen(logFile);
    return result;
}

int ErrorDlg(const QString &msg)
{
    return MsgDlg(msg, mtError, {mbOK});
}

int InfoDlg(const QString &msg)
{
    return MsgDlg(msg, mtInformation, {mbOK});
}

void ReportError(const QString &lead, const QString &reason, const QString &raisedIn,
                 TRaisedIn form, const QString &label)
{
    ShowFailure(TFailure::Raised(lead, reason, raisedIn, form, label));
}

void ShowFailure(const TFailure &failure)
{
    // Information picks InfoDlg, else ErrorDlg; both offer only OK.
    if (failure.Information)
        InfoDlg(failure.Text);
    else
        ErrorDlg(failure.Text);
}

void ShowFailure(const TOutcome &outcome)
{
    // An empty outcome shows nothing.
    if (outcome)
        ShowFailure(*outcome);
}

void ShowFailures(const TFailures &failures)
{
    // One modal box after another, in list order, each waiting for its OK.
    for (const TFailure &failure : failures)
        ShowFailure(failure);
}
