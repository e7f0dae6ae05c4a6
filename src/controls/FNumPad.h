#pragma once

// The number-pad dialogs. TfrmNumPad: a touch dialog around a TNumberPad with OK and
// Cancel; the number is numPad->Value(). TfrmNumPad_Text adds a prompt and a text field
// that the pad or the keyboard fills (Execute). TfrmPassword is its masked variant,
// "Controlled Access". The pad is shown only in the touch look; in the other looks these
// are plain text dialogs. Every modal show goes through the dialog seam. Main thread only.

#include "FPosForm.h"
#include "NumberPad.h"
#include "TchButton.h"

#include <QValidator>

class QLabel;
class QLineEdit;

// Upper-cases what is typed or pasted into a line edit, in place, keeping the caret.
class TUpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

class TfrmNumPad : public TfrmPosForm
{
    Q_OBJECT

public:
    explicit TfrmNumPad(QWidget *parent = nullptr); // 320 x 440

    TZXPanel *pnlTop = nullptr; // 41 pixels, for the derived dialogs' controls
    TNumberPad *numPad = nullptr;
    TTchButton *btnOK = nullptr; // default; closes with mrOk
    TTchButton *btnCancel = nullptr; // closes with mrCancel

    bool RouteKeys = true; // keys pressed in the dialog also go to the pad

    void SetFormLook(TFormLook value) override;
    QString DialogKind() const override { return QStringLiteral("NumPad"); }

protected:
    // Keys of the window, seen before the focused control (which still gets them):
    // Escape closes with Cancel while the pad is hidden or at 0, else clears the pad;
    // other keys go to the pad when RouteKeys.
    virtual void FormKeyDown(QKeyEvent *event);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void FitHeight();

private:
    const QEvent *m_lastKey = nullptr; // the press being dispatched, and where it started
    const QObject *m_lastReceiver = nullptr;
};

class TfrmNumPad_Text : public TfrmNumPad
{
    Q_OBJECT

public:
    explicit TfrmNumPad_Text(QWidget *parent = nullptr);

    TZXPanel *pnlTopMain = nullptr;
    QLabel *lblPrompt = nullptr;
    TZXPanel *pnlText = nullptr;
    QLineEdit *txt = nullptr; // upper-cases what is typed

    bool AllowDecimal() const { return m_allowDecimal; }
    void SetAllowDecimal(bool value); // also on the pad
    // The accepted text (upper case) after OK; empty after Cancel.
    const QString &EnteredText() const { return m_enteredText; }
    void SetEnteredText(const QString &value) { m_initialText = value; } // the starting text
    bool OverWriteEnteredText = true; // the starting text is selected, so typing replaces it

    // Shows the dialog with prompt; with a required text, OK is possible only for exactly
    // that text. True when closed with OK; EnteredText is then the field in upper case.
    bool Execute(const QString &prompt, const QString &required = QString());

    void SetFormLook(TFormLook value) override;
    QString DialogKind() const override { return QStringLiteral("NumPadText"); }
    virtual void AdjustHeights();

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void TextChanged();

    bool m_allowDecimal = false;
    QString m_enteredText; // the required text while shown, the accepted one afterwards
    QString m_initialText;
};

class TfrmPassword : public TfrmNumPad_Text
{
    Q_OBJECT

public:
    explicit TfrmPassword(QWidget *parent = nullptr);

    QLabel *lblHeader = nullptr; // "A password is needed:"

    QString DialogKind() const override { return QStringLiteral("Password"); }
};
