/*
 * Builds three modal dialogs, each on the last: a number pad with OK and Cancel, a text variant
 * that adds a prompt and an upper-case field fed by the pad, and a password variant that masks the
 * field. While the pad dialog is shown, an application-wide event filter passes each key press
 * aimed at its window once to FormKeyDown. The text variant's Execute keeps OK disabled until
 * TextChanged accepts the text, and returns the text upper-cased; any close without OK clears it.
 */
#include "FNumPad.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// The size is set in pixels, not points.
QFont Arial(int pixels, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Checks strictly above object: an object is not its own ancestor, and a null object has none.
bool IsAncestor(const QObject *ancestor, const QObject *object)
{
    for (const QObject *o = object ? object->parent() : nullptr; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}

} // namespace

// Upper-cases the text in place and accepts anything, so the field only ever holds capitals.
QValidator::State TUpperCaseValidator::validate(QString &input, int &) const
{
    input = input.toUpper();
    return Acceptable;
}

// ---- TfrmNumPad ----

TfrmNumPad::TfrmNumPad(QWidget *parent)
    : TfrmPosForm(parent)
{
    setObjectName(QStringLiteral("frmNumPad"));
    resize(320, 440);

    pnlTop = new TZXPanel(pnlMain);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->BevelOuter = bvNone;
    pnlTop->setFixedHeight(41);
    AddToMain(pnlTop);

    numPad = new TNumberPad(pnlMain);
    numPad->setObjectName(QStringLiteral("numPad"));
    numPad->Color = clNavy;
    // Buttons 0 to 12 of the pad all get the same navy face and pale text.
    for (int i = 0; i < 13; ++i) {
        numPad->Button(TNPButton(i))->SetColor(clNavy);
        numPad->Button(TNPButton(i))->SetFontColor(clInfoBk);
    }
    numPad->setFont(Arial(19, true));
    numPad->SetAllowDecimal(true);
    numPad->SetEnabledButtons(kAllNPButtons);
    numPad->SetValueAsString(QStringLiteral("0"));
    AddToMain(numPad, 1);

    pnlBottom->SetHorizSpacing(19);
    btnOK = NewOkButton(pnlBottom);
    btnOK->ModalResult = platform::mrOk;
    btnCancel = NewCancelButton(pnlBottom);
    btnCancel->OnClick = [this] {
        done(platform::mrCancel);
    };
    pnlBottom->ArrangeControls();
}

// The pad's height counts only while it would show, so hiding it in a keyboard look shrinks the
// dialog.
void TfrmNumPad::FitHeight()
{
    int h = pnlTop->height() + pnlBottom->height();
    if (numPad->isVisibleTo(this))
        h += numPad->height();
    setFixedHeight(h);
}

void TfrmNumPad::SetFormLook(TFormLook value)
{
    TfrmPosForm::SetFormLook(value);
    QFont padFont = FormSettings.ButtonFont;
    padFont.setFamily(QStringLiteral("Arial"));
    numPad->setFont(padFont);
    for (int i = 0; i < 13; ++i) {
        TTchButton *b = numPad->Button(TNPButton(i));
        b->setFont(padFont);
        if (b->Color() == clNavy)
            b->SetFontColor(clInfoBk);
    }
    // Every look except keyboard and normal counts as touch: it shows the pad in a 14-point bold
    // font, while the other two hide the pad.
    const bool touch = FormSettings.Look != flKeyboard && FormSettings.Look != flNormal;
    if (touch) {
        SetBorder(ShowBorder());
        pnlMain->BevelOuter = bvRaised; // a single border around the dialog's content
        QFont big = padFont;
        big.setPointSize(14);
        big.setBold(true);
        numPad->setFont(big);
        for (int i = 0; i < 13; ++i)
            numPad->Button(TNPButton(i))->setFont(big);
        numPad->setVisible(true);
    } else {
        SetBorder(true);
        pnlMain->BevelOuter = bvNone;
        numPad->setVisible(false);
    }
    FitHeight();
}

void TfrmNumPad::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // With 25 on the pad, the first Escape goes to the pad; once the pad shows 0, the next
        // Escape cancels.
        if (!numPad->isVisibleTo(this) || numPad->Value() == 0) {
            done(platform::mrCancel);
            event->accept();
            return;
        }
        numPad->HandleKey(event->key(), event->modifiers());
        return;
    }
    // Other keys reach the pad only when RouteKeys is set; the text dialog clears it so that
    // typing goes to its field.
    if (RouteKeys)
        numPad->HandleKey(event->key(), event->modifiers());
}

bool TfrmNumPad::eventFilter(QObject *watched, QEvent *event)
{
    // Sees the window's keys before the control that has the focus. A key the control
    // leaves alone travels up to its parents, and the application's notification can
    // pass the receiver twice: a press is handled once, where it started, until the
    // release that follows every press.
    const QEvent::Type type = event->type();
    // The filter sits on the application and sees every object's keys, so only widgets in this
    // dialog's window count; the remembered event and receiver let the same press, seen again at a
    // parent, be skipped.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && isVisible()) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this) {
            if (type == QEvent::KeyRelease) {
                m_lastKey = nullptr;
                m_lastReceiver = nullptr;
            } else if (event != m_lastKey
                       || (watched != m_lastReceiver && !IsAncestor(watched, m_lastReceiver))) {
                m_lastKey = event;
                m_lastReceiver = watched;
                FormKeyDown(static_cast<QKeyEvent *>(event));
                if (!isVisible())
                    return true; // the key closed the dialog
            }
        }
    }
    return TfrmPosForm::eventFilter(watched, event);
}

void TfrmNumPad::keyPressEvent(QKeyEvent *event)
{
    // Swallowed here so that the base class's own Escape handling does not act a second time.
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // FormKeyDown decided already: close, or clear the pad
        return;
    }
    TfrmPosForm::keyPressEvent(event);
}

void TfrmNumPad::showEvent(QShowEvent *event)
{
    // Installed on show and removed on hide, so the filter runs only while the dialog is visible.
    qApp->installEventFilter(this);
    TfrmPosForm::showEvent(event);
}

void TfrmNumPad::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    TfrmPosForm::hideEvent(event);
}

// ---- TfrmNumPad_Text ----

TfrmNumPad_Text::TfrmNumPad_Text(QWidget *parent)
    : TfrmNumPad(parent)
{
    setObjectName(QStringLiteral("frmNumPad_Text"));
    resize(328, height());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f = font();
    f.setPixelSize(19);
    setFont(f);

    auto *topLayout = new QVBoxLayout(pnlTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    pnlTopMain = new TZXPanel(pnlTop);
    pnlTopMain->setObjectName(QStringLiteral("pnlTopMain"));
    pnlTopMain->BevelOuter = bvNone;
    topLayout->addWidget(pnlTopMain);

    auto *mainLayout = new QVBoxLayout(pnlTopMain);
    mainLayout->setContentsMargins(0, 0, 0, 5);
    mainLayout->setSpacing(0);
    lblPrompt = new QLabel(pnlTopMain);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblPrompt->setWordWrap(true);
    lblPrompt->setFont(Arial(13, true));
    lblPrompt->setFixedHeight(16);
    mainLayout->addWidget(lblPrompt);

    pnlText = new TZXPanel(pnlTopMain);
    pnlText->setObjectName(QStringLiteral("pnlText"));
    pnlText->BevelOuter = bvNone;
    pnlText->setFixedHeight(30);
    auto *textLayout = new QVBoxLayout(pnlText);
    textLayout->setContentsMargins(8, 2, 8, 2);
    txt = new QLineEdit(pnlText);
    txt->setObjectName(QStringLiteral("txt"));
    txt->setValidator(new TUpperCaseValidator(txt));
    // Watches the field directly so that eventFilter can drop a dot before the field takes it.
    txt->installEventFilter(this);
    textLayout->addWidget(txt);
    mainLayout->addWidget(pnlText);

    connect(txt, &QLineEdit::textChanged, this, [this] { TextChanged(); });
    // Each pad change replaces the field's text with the pad's text and puts the cursor at the
    // end.
    numPad->OnValueChanged = [this](const QString &text, double) {
        txt->setText(text);
        txt->setFocus();
        txt->setCursorPosition(int(txt->text().size()));
    };
    numPad->OnClearClick = [this] {
        txt->clear();
        txt->setFocus();
    };
    btnOK->OnClick = [this] {
        m_enteredText = txt->text().toUpper();
    };

    RouteKeys = false; // keys belong to the text field
    SetAllowDecimal(false);
    m_initialText.clear();
    OverWriteEnteredText = true;
    AdjustHeights();
}

void TfrmNumPad_Text::SetAllowDecimal(bool value)
{
    m_allowDecimal = value;
    numPad->SetAllowDecimal(value);
}

void TfrmNumPad_Text::SetFormLook(TFormLook value)
{
    TfrmNumPad::SetFormLook(value);
    SetBorder(true);
    pnlMain->BevelOuter = bvNone;
}

// pnlTop grows or shrinks by the change in pnlTopMain's height: a 16-pixel prompt and the 30-pixel
// text panel give 16 + 30 + 5 = 51, where the 5 matches the layout's bottom margin.
void TfrmNumPad_Text::AdjustHeights()
{
    const int before = pnlTopMain->height();
    const int after = lblPrompt->height() + pnlText->height() + 5;
    pnlTopMain->setFixedHeight(after);
    pnlTop->setFixedHeight(pnlTop->height() + after - before);
}

bool TfrmNumPad_Text::Execute(const QString &prompt, const QString &required)
{
    // m_enteredText first holds the required text, which TextChanged compares against, and later
    // the answer; an empty required text lets any entry that is not blank pass.
    m_enteredText = required.toUpper();
    lblPrompt->setText(platform::CarriageReturnsToLineFeeds(prompt));
    // The lines are measured at the label's width, but never less than 300 pixels.
    if (prompt.size() >= 40) // a long prompt gets the lines it needs
        lblPrompt->setFixedHeight(lblPrompt->heightForWidth(std::max(lblPrompt->width(), 300)));
    btnOK->setEnabled(false);
    AdjustHeights();

    // The request carries the prompt, never the typed text: this may be a password.
    const platform::DialogAnswer answer = ShowModalAnswer(prompt);
    if (answer.Result != platform::mrOk) {
        m_enteredText.clear();
        return false;
    }
    if (answer.Value.isValid()) // a scripted answer carries the text typed
        m_enteredText = answer.Value.toString().toUpper();
    return true;
}

// TextChanged does nothing while the dialog is hidden, so it runs once more here to set OK for the
// initial text.
void TfrmNumPad_Text::FormShow()
{
    TfrmNumPad::FormShow();
    numPad->SetValueAsString(m_initialText);
    txt->setText(m_initialText);
    txt->setFocus();
    if (OverWriteEnteredText)
        txt->selectAll();
    TextChanged();
}

void TfrmNumPad_Text::TextChanged()
{
    if (!isVisible())
        return;
    const QString text = txt->text();
    // Required "void" is stored as "VOID", and typed "void" becomes "VOID" through the validator,
    // which enables OK; without a required text, any text that is not only spaces does.
    if (!m_enteredText.isEmpty())
        btnOK->setEnabled(text == m_enteredText);
    else
        btnOK->setEnabled(!text.trimmed().isEmpty());
}

bool TfrmNumPad_Text::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txt && event->type() == QEvent::KeyPress && !m_allowDecimal) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Compares the key's text, so any key that types a dot is dropped while decimals are off.
        if (key->text() == QLatin1String("."))
            return true; // a decimal point only where decimals are allowed
    }
    return TfrmNumPad::eventFilter(watched, event);
}

void TfrmNumPad_Text::done(int result)
{
    // Callers read an empty text after Cancel, Escape or any other close without OK.
    if (result != platform::mrOk)
        m_enteredText.clear();
    TfrmNumPad::done(result);
}

// ---- TfrmPassword ----

TfrmPassword::TfrmPassword(QWidget *parent)
    : TfrmNumPad_Text(parent)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Controlled Access"));
    lblHeader = new QLabel(QStringLiteral("A password is needed:"), pnlTop);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lblHeader->setAlignment(Qt::AlignCenter);
    QFont header(QStringLiteral("MS Sans Serif"));
    header.setPixelSize(11);
    lblHeader->setFont(header);
    lblHeader->setFixedHeight(21);
    // Goes in above pnlTopMain, in the layout the text dialog gave pnlTop, and pnlTop grows by the
    // header's 21 pixels.
    static_cast<QVBoxLayout *>(pnlTop->layout())->insertWidget(0, lblHeader);
    pnlTop->setFixedHeight(pnlTopMain->height() + 21);
    txt->setEchoMode(QLineEdit::Password);
    txt->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
}
