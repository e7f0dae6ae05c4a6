// The touch button, the touch dialog base, the number pad and the password dialog, driven
// with real mouse and key events offscreen.

#include "controls/FNumPad.h"

#include "framework/clsEZXException.h"
#include "platform/DialogSeam.h"
#include "staff/clsAttend.h"

#include "QtPrinters.h"
#include "TestDatabase.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// FormSettings is process-wide: a test that changes the look puts the program's back.
struct LookGuard
{
    // The destructor runs on every exit from the test, including an early return from a failed
    // ASSERT, so the next test always starts from flNormal.
    ~LookGuard() { FormSettings.Apply(flNormal); }
};

// ---- TTchButton ----

TEST(TchButton, ClicksOnReleaseOverItOnlyAndShowsPressedColoursMeanwhile)
{
    // The release point (150, 80) used below is meant to fall inside this 200x100 host but outside
    // the button's own rectangle.
    QWidget host;
    host.resize(200, 100);
    TTchButton button(&host);
    button.SetColor(clNavy);
    button.SetFontColor(clWhite);
    int clicks = 0;
    bool pressedDuringClick = false;
    // Pressed() is read inside the handler, so the test shows that the click fires before the
    // pressed state is dropped.
    button.OnClick = [&] {
        ++clicks;
        pressedDuringClick = button.Pressed();
    };
    host.show();

    // The press lands inside the button. While it is held, Color() reports the font colour
    // (white), because face and font colours are swapped.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button.Pressed());
    EXPECT_EQ(button.Color(), clWhite) << "colours swapped while pressed";
    // Releasing away from the button cancels the tap: no click, and both colours return to navy on
    // white.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(150, 80)); // slid off
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.Pressed());
    EXPECT_EQ(button.Color(), clNavy);
    EXPECT_EQ(button.FontColor(), clWhite);

    // mouseClick presses and releases at the same inside point, so this tap counts and OnClick
    // sees the button still pressed.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(pressedDuringClick);
    EXPECT_EQ(button.Color(), clNavy);
}

// The loop runs once with DoubleClick off and once with it on, each time with a fresh host and
// button.
TEST(TchButton, ASecondTapWhileTheFirstIsHandledIsIgnoredUnlessDoubleClick)
{
    for (const bool doubleClick : {false, true}) {
        QWidget host;
        TTchButton button(&host);
        button.DoubleClick = doubleClick;
        int clicks = 0;
        button.OnClick = [&] {
            ++clicks;
            // The nested mouseClick is delivered synchronously inside OnClick, while InClick() is
            // still true. Without DoubleClick it is dropped (1 click); with it the handler runs
            // again (2). The clicks == 1 test limits this to one nested tap.
            if (clicks == 1) // a quick second tap, dispatched while this handler runs
                QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(3, 3));
        };
        host.show();
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(clicks, doubleClick ? 2 : 1) << "DoubleClick " << doubleClick;
        // In both passes the in-click state is cleared once the outer handler returns.
        EXPECT_FALSE(button.InClick());
    }
}

// The keys go to a line edit in pnlMain, not to either button, so Return and Escape must be routed
// by the form to the default and cancel buttons.
TEST(TchButton, EnterClicksTheDefaultEscapeTheCancelButton)
{
    TfrmPosForm form;
    auto *ok = new TTchButton(form.pnlBottom);
    ok->SetDefault(true);
    auto *cancel = new TTchButton(form.pnlBottom);
    cancel->SetDefault(true);
    cancel->SetCancel(true);
    EXPECT_FALSE(cancel->Default()) << "Cancel clears Default";
    int okClicks = 0, cancelClicks = 0;
    ok->OnClick = [&] {
        ++okClicks;
    };
    cancel->OnClick = [&] {
        ++cancelClicks;
    };
    auto *edit = new QLineEdit(form.pnlMain);
    form.show();

    // Shift+Return is not treated as Enter for the default button.
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(okClicks, 0) << "not with Shift";
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(okClicks, 1);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(cancelClicks, 1);
    // Keypad Enter (Key_Enter with KeypadModifier) also targets the default button, but a disabled
    // one ignores it.
    ok->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(okClicks, 1) << "a disabled default button does nothing";
}

TEST(TchButton, TheCaptionsAcceleratorClicksIt)
{
    TfrmPosForm form;
    auto *close = new TTchButton(form.pnlBottom);
    // The ampersand makes Alt+C the caption's accelerator.
    close->SetCaption(QStringLiteral("&Close"));
    int clicks = 0;
    close->OnClick = [&] {
        ++clicks;
    };
    form.show();
    // The shortcut reaches the button only when the form is the active window, so the test stops
    // here if activation never happens offscreen.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    // The same accelerator on a disabled button produces no click.
    close->setEnabled(false);
    QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
}

TEST(TchButton, ModalResultClosesTheDialogAfterTheHandler)
{
    TfrmPosForm form;
    auto *ok = new TTchButton(form.pnlBottom);
    // With ModalResult set, the form closes with mrOk only after OnClick returns, which is why the
    // handler still sees the form visible.
    ok->ModalResult = platform::mrOk;
    bool visibleInHandler = false;
    ok->OnClick = [&] {
        visibleInHandler = form.isVisible();
    };
    form.show();
    QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(visibleInHandler);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), platform::mrOk);
}

// PaintButton throws on every paint, to check how the paint path treats an exception from a
// subclass.
class ThrowingButton : public TTchButton
{
protected:
    void PaintButton(QPainter &) override { throw std::runtime_error("no brush"); }
};

// g_warnings and g_lastWarning are filled by CountWarnings, which is the Qt message handler only
// around the grabs below.
int g_warnings = 0;
QString g_lastWarning;
void CountWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Messages of other types are neither counted nor passed on while this handler is installed.
    if (type == QtWarningMsg) {
        ++g_warnings;
        g_lastWarning = message;
    }
}

TEST(TchButton, APaintErrorIsLoggedOnceAndNeverShown)
{
    // The responder records every dialog request, so an empty list at the end shows that no error
    // window was raised.
    platform::ScriptedResponder dialogs;
    g_warnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler(&CountWarnings);
    ThrowingButton button;
    // Each grab() paints the button, so three throwing paints must still produce exactly one
    // warning.
    button.grab();
    button.grab();
    button.grab();
    // The previous handler is restored before the checks, so later output is no longer swallowed.
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_warnings, 1);
    EXPECT_TRUE(g_lastWarning.contains("no brush"));
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

// ---- TfrmPosForm ----

TEST(PosForm, StyleButtonPanelLaysThreeButtonsOutInTheNormalLook)
{
    LookGuard guard;
    TfrmPosForm form;
    form.resize(400, 200);
    QList<TTchButton *> buttons;
    for (int i = 0; i < 3; ++i)
        buttons << new TTchButton(form.pnlBottom);
    // pnlBottom starts at 45 pixels high; SetFormLook resets it to 40.
    form.pnlBottom->resize(400, 45);
    form.SetFormLook(flNormal);
    EXPECT_EQ(form.pnlBottom->height(), 40);
    // Three 64-pixel buttons and two 19-pixel gaps make 230 pixels. Centred in 400 this gives x =
    // 85, 168 and 251, and y = (40 - 24) / 2 = 8.
    const int rowWidth = 3 * 64 + 2 * 19;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->size(), QSize(64, 24));
        EXPECT_EQ(buttons[i]->x(), (400 - rowWidth) / 2 + i * (64 + 19));
        EXPECT_EQ(buttons[i]->y(), (40 - 24) / 2);
        EXPECT_EQ(buttons[i]->font(), FormSettings.ButtonFont);
    }
    EXPECT_TRUE(form.HasBorder());
    EXPECT_EQ(form.font().pointSize(), 8);
}

TEST(PosForm, ShowBorderHoldsForOneShowOnly)
{
    LookGuard guard;
    // Every request is answered with mrOk, so each ShowModal returns at once without running a
    // modal loop.
    platform::ScriptedResponder dialogs(platform::mrOk);
    TfrmPosForm form;
    // The touch look is applied after the form exists; ShowModal picks it up, as FormLook() shows
    // afterwards.
    FormSettings.Apply(flTouchScreen);
    form.SetShowBorder(true);
    EXPECT_EQ(form.ShowModal(), platform::mrOk);
    EXPECT_EQ(form.FormLook(), flTouchScreen);
    EXPECT_TRUE(form.HasBorder()) << "bordered while it was asked for";
    EXPECT_FALSE(form.ShowBorder()) << "cleared by the close";
    // This second show has no SetShowBorder, so the touch look's borderless form applies.
    form.ShowModal();
    EXPECT_FALSE(form.HasBorder()) << "the touch look without border";
    // Going back to the normal look restores the border without SetShowBorder.
    FormSettings.Apply(flNormal);
    form.ShowModal();
    EXPECT_TRUE(form.HasBorder());
    // Each of the three ShowModal calls is one request of kind PosForm.
    ASSERT_EQ(dialogs.Requests().size(), 3);
    EXPECT_EQ(dialogs.Last().Kind, "PosForm");
}

TEST(PosForm, ShownOnTheConfiguredMonitorOrSaysItIsInvalid)
{
    platform::ScriptedResponder dialogs(platform::mrOk);
    int monitor = 0;
    // The callback captures monitor by reference, so each show reads the current value. Index 0
    // places the form on the primary screen.
    SetPosFormMonitor([&]() -> std::optional<int> { return monitor; });
    {
        TfrmPosForm form;
        form.resize(300, 200);
        form.show();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_EQ(form.frameGeometry().center().x() / 4, screen.center().x() / 4);
        EXPECT_TRUE(dialogs.Requests().isEmpty());
        form.hide();
        // Index 7 is expected to have no screen behind it offscreen, so the next show reports
        // "Invalid monitor" through the dialog seam.
        monitor = 7;
        form.show();
        ASSERT_EQ(dialogs.Requests().size(), 1);
        EXPECT_EQ(dialogs.Last().Text, "Invalid monitor");
    }
    // The callback is removed so that later tests get the default placement.
    SetPosFormMonitor(nullptr);
}

// The window reads nothing itself (it has no connection here): it carries the employee its
// caller loaded.
TEST(PosForm, CarriesTheEmployeeItsCallerLoaded)
{
    testsupport::TestDatabase db(true);
    // The employee is loaded on the test's own connection and handed to the form as a shared
    // pointer. The form only keeps what it is given.
    auto emp = std::make_shared<TAttend>();
    emp->SetAdoConnection(&db.Connection());
    emp->LoadByEmpNum(QStringLiteral("3"));
    TfrmPosForm form;
    form.SetEmployee(QStringLiteral("3"), emp);
    EXPECT_EQ(form.EmpNum(), "3");
    ASSERT_NE(form.Emp(), nullptr);
    EXPECT_EQ(form.Emp()->FirstName, "Aiko");
    EXPECT_TRUE(form.Emp()->ClockedOut);
    // An empty number and a null pointer clear both the number and the employee.
    form.SetEmployee(QString(), nullptr);
    EXPECT_EQ(form.Emp(), nullptr);
    EXPECT_TRUE(form.EmpNum().isEmpty());
}

// ---- TNumberPad ----

struct PadCase
{
    const char *name;
    double maxValue;
    double startValue; // set through Value before the keys; -1: the pad as created
    const char *keys; // digits, '.', 'B' (BS), 'C'
    const char *text;
    bool decimalVisible;
};

// The fixture has no state of its own; each PadCase below is one run of BuildTheText.
class NumberPadKeys : public ::testing::TestWithParam<PadCase>
{
};

TEST_P(NumberPadKeys, BuildTheText)
{
    const PadCase &c = GetParam();
    QWidget host;
    TNumberPad pad(&host);
    pad.MaxValue = c.maxValue;
    // A negative startValue skips SetValue, so the pad keeps the "0" it was created with.
    if (c.startValue >= 0)
        pad.SetValue(c.startValue);
    // The key string is walked up to its terminating NUL; any other character is taken as a digit
    // through *k - '0'.
    for (const char *k = c.keys; *k; ++k) {
        if (*k == 'B')
            pad.BackspaceClick();
        else if (*k == 'C')
            pad.ClearClick();
        else if (*k == '.')
            pad.DecimalClick();
        else
            pad.DigitClick(*k - '0');
    }
    EXPECT_EQ(pad.ValueAsString(), c.text);
    EXPECT_EQ(pad.DecimalVisible(), c.decimalVisible);
    // isVisibleTo(&pad) checks the decimal button's own visibility relative to the pad; the host
    // is never shown here.
    EXPECT_EQ(pad.Button(npDecimal)->isVisibleTo(&pad), c.decimalVisible);
}

// Only CappedAtMaxValue sets a limit: 1, 5, 0 under MaxValue 100 ends as "100". The cases with
// MaxValue 0 show no cap. Each test name is taken from PadCase::name by the last argument.
INSTANTIATE_TEST_SUITE_P(
    Pad, NumberPadKeys,
    ::testing::Values(PadCase {"CappedAtMaxValue", 100, 0, "150", "100", true},
                      PadCase {"DecimalDisappearsAfterThePoint", 0, 0, "1.5", "1.5", false},
                      PadCase {"BackspaceKeepsThePointHidden", 0, 0, "1.5B", "1.", false},
                      PadCase {"BackspaceOverThePointBringsItBack", 0, 0, "1.5BB", "1", true},
                      PadCase {"ValueSetFromOutsideStartsANewEntry", 0, 12, "7", "7", true},
                      PadCase {"DigitsAppendWithinAnEntry", 0, 12, "77", "77", true},
                      PadCase {"BackspaceOnOneCharacterEmpties", 0, 5, "B", "", true},
                      PadCase {"ClearGivesZero", 0, 0, "12C", "0", true},
                      PadCase {"NewPadsZeroIsReplaced", 0, -1, "50", "50", true}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(NumberPad, EventsAndKeys)
{
    QWidget host;
    TNumberPad pad(&host);
    int changes = 0, clears = 0;
    QString lastText;
    // The handler receives both the text and the numeric value; only the text is kept here.
    pad.OnValueChanged = [&](const QString &text, double) {
        ++changes;
        lastText = text;
    };
    pad.OnClearClick = [&] {
        ++clears;
    };
    pad.ClearClick(); // the text is "0" already
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(changes, 0) << "no change, no event";

    // SetValue raises the change event with the formatted text "0.25".
    pad.SetValue(0.25);
    EXPECT_EQ(lastText, "0.25");
    EXPECT_DOUBLE_EQ(pad.Value(), 0.25);
    // Keypad 4 is accepted, and because 0.25 was set from outside it starts a new entry, so after
    // . and 2 the text is "4.2".
    EXPECT_TRUE(pad.HandleKey(Qt::Key_4, Qt::KeypadModifier));
    EXPECT_TRUE(pad.HandleKey(Qt::Key_Period));
    EXPECT_TRUE(pad.HandleKey(Qt::Key_2));
    EXPECT_EQ(pad.ValueAsString(), "4.2");
    // Backspace leaves "4." and Escape clears it to "0"; both report the key as handled.
    EXPECT_TRUE(pad.HandleKey(Qt::Key_Backspace));
    EXPECT_TRUE(pad.HandleKey(Qt::Key_Escape));
    EXPECT_EQ(pad.ValueAsString(), "0");
    // Unhandled keys return false, so the caller can pass them on.
    EXPECT_FALSE(pad.HandleKey(Qt::Key_A));
    EXPECT_FALSE(pad.HandleKey(Qt::Key_Comma)) << "only the keypad's decimal key gives a comma";
    // A lone point has no digits and reads as 0.
    pad.SetValueAsString(QStringLiteral("."));
    EXPECT_EQ(pad.Value(), 0.0);
}

TEST(NumberPad, ButtonsFillTheGridAndZeroWidensWithoutThePoint)
{
    QWidget host;
    TNumberPad pad(&host);
    host.show();
    // At 300x250 the grid is 3 columns of 100 and 5 rows of 50. Rows 0 to 2 hold 7-9, 4-6 and 1-3,
    // row 3 holds 0, the point and Clear, and Backspace spans row 4.
    pad.resize(300, 250); // columns of 100, rows of 50
    EXPECT_EQ(pad.Button(np7)->geometry(), QRect(0, 0, 100, 50));
    EXPECT_EQ(pad.Button(np9)->geometry(), QRect(200, 0, 100, 50));
    EXPECT_EQ(pad.Button(np3)->geometry(), QRect(200, 100, 100, 50));
    EXPECT_EQ(pad.Button(np0)->geometry(), QRect(0, 150, 100, 50));
    EXPECT_EQ(pad.Button(npDecimal)->geometry(), QRect(100, 150, 100, 50));
    EXPECT_EQ(pad.Button(npClear)->geometry(), QRect(200, 150, 100, 50));
    EXPECT_EQ(pad.Button(npBack)->geometry(), QRect(0, 200, 300, 50));
    // Without the point, 0 takes both of the first two cells in row 3 (width 200).
    pad.SetAllowDecimal(false);
    EXPECT_EQ(pad.Button(np0)->geometry(), QRect(0, 150, 200, 50));
    // The mask is every button's bit except the one for np5.
    pad.SetEnabledButtons(kAllNPButtons & ~NPBit(np5));
    EXPECT_FALSE(pad.Button(np5)->isEnabled());
    EXPECT_TRUE(pad.Button(np6)->isEnabled());
    pad.SetAllowDecimal(true);
    // With the pad disabled, every button is disabled and the point is hidden, even though
    // decimals are allowed again.
    pad.SetPadEnabled(false);
    EXPECT_FALSE(pad.Button(np6)->isEnabled());
    EXPECT_FALSE(pad.DecimalVisible());
}

// ---- The password and text dialogs ----

// Runs Execute; the scripted responder shows the real window, lets drive type into it
// and answers with the result the window closed with (none while it stays open).
bool RunPassword(TfrmPassword &frm, const QString &required,
                 const std::function<void(TfrmPassword &)> &drive)
{
    // The responder exists only for this call. Its handler runs when Execute asks for the Password
    // dialog.
    platform::ScriptedResponder dialogs;
    dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
        EXPECT_EQ(r.Kind, "Password");
        EXPECT_EQ(r.Caption, "Controlled Access");
        EXPECT_EQ(r.Text, "To Assign This Invoice") << "the prompt, never what is typed";
        auto *window = qobject_cast<TfrmPassword *>(r.Window.data());
        EXPECT_EQ(window, &frm);
        frm.show();
        drive(frm);
        // mrNone means nothing closed the window during drive; otherwise the window's own result
        // is returned to Execute.
        return frm.isVisible() ? platform::mrNone : frm.result();
    });
    return frm.Execute(QStringLiteral("To Assign This Invoice"), required);
}

TEST(PasswordDialog, TypedTextIsUpperCasedMaskedAndEnterAccepts)
{
    TfrmPassword frm;
    QString shown;
    bool padVisible = true;
    const bool ok = RunPassword(frm, QString(), [&](TfrmPassword &f) {
        // The pad's visibility is read inside the handler, while the window is actually shown.
        padVisible = f.numPad->isVisible();
        QTest::keyClick(f.txt, Qt::Key_Return);
        EXPECT_TRUE(f.isVisible()) << "OK stays disabled while the field is empty";
        // Letters are upper-cased and the period is refused, leaving the six characters "AB'C 1",
        // which display as six asterisks.
        QTest::keyClicks(f.txt, QStringLiteral("ab'c 1."));
        shown = f.txt->displayText();
        EXPECT_EQ(f.txt->text(), "AB'C 1") << "upper case; no decimal point typed";
        QTest::keyClick(f.txt, Qt::Key_Return);
    });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(padVisible) << "the normal look has no pad";
    EXPECT_EQ(shown, "******");
    EXPECT_EQ(frm.EnteredText(), "AB'C 1");
    EXPECT_TRUE(frm.HasBorder());
}

TEST(PasswordDialog, EscapeCancelsAndLeavesNoText)
{
    TfrmPassword frm;
    // Escape closes with mrCancel, and the text typed before it is not kept in EnteredText.
    const bool ok = RunPassword(frm, QString(), [](TfrmPassword &f) {
        QTest::keyClicks(f.txt, QStringLiteral("secret"));
        QTest::keyClick(f.txt, Qt::Key_Escape);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(frm.result(), platform::mrCancel);
    EXPECT_TRUE(frm.EnteredText().isEmpty());
}

TEST(PasswordDialog, ARequiredTextEnablesOkOnlyWhenMatched)
{
    TfrmPassword frm;
    // OK is enabled only while the upper-cased field equals the required text: "YE" and "YESX"
    // fail, and the backspace back to "YES" matches.
    const bool ok = RunPassword(frm, QStringLiteral("yes"), [](TfrmPassword &f) {
        QTest::keyClicks(f.txt, QStringLiteral("ye"));
        EXPECT_FALSE(f.btnOK->isEnabled());
        QTest::keyClicks(f.txt, QStringLiteral("sx"));
        EXPECT_FALSE(f.btnOK->isEnabled());
        QTest::keyClick(f.txt, Qt::Key_Backspace);
        EXPECT_TRUE(f.btnOK->isEnabled()) << "YES typed in lower case";
        QTest::mouseClick(f.btnOK, Qt::LeftButton, {}, QPoint(3, 3));
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(frm.EnteredText(), "YES");
}

TEST(NumPadDialog, TouchLookShowsThePadWhichFillsTheField)
{
    LookGuard guard;
    // The touch look must be in place before the dialog is built and shown, so that the pad
    // appears.
    FormSettings.Apply(flTouchScreen);
    platform::ScriptedResponder dialogs;
    TfrmNumPad_Text frm;
    frm.SetAllowDecimal(true);
    dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
        EXPECT_EQ(r.Kind, "NumPadText");
        frm.show();
        EXPECT_TRUE(frm.numPad->isVisible());
        QTest::mouseClick(frm.numPad->Button(np4), Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseClick(frm.numPad->Button(npDecimal), Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseClick(frm.numPad->Button(np5), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(frm.txt->text(), "4.5");
        QTest::keyClick(frm.txt, Qt::Key_Escape); // the pad is not at 0: it clears
        EXPECT_TRUE(frm.isVisible());
        EXPECT_TRUE(frm.txt->text().isEmpty());
        // After the clear, 7 then OK closes with mrOk, so Execute returns true and EnteredText is
        // "7".
        QTest::mouseClick(frm.numPad->Button(np7), Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseClick(frm.btnOK, Qt::LeftButton, {}, QPoint(2, 2));
        return frm.result();
    });
    EXPECT_TRUE(frm.Execute(QStringLiteral("Odometer reading")));
    EXPECT_EQ(frm.EnteredText(), "7");
}

TEST(NumPadDialog, AScriptedAnswerCarriesTheText)
{
    platform::ScriptedResponder dialogs;
    // A queued answer skips the window entirely; its text still goes through the dialog's
    // upper-casing, giving "ABC".
    dialogs.Queue(platform::DialogAnswer(platform::mrOk, QStringLiteral("abc")));
    TfrmPassword frm;
    EXPECT_TRUE(frm.Execute(QStringLiteral("To Assign This Invoice")));
    EXPECT_EQ(frm.EnteredText(), "ABC");
    EXPECT_EQ(dialogs.Last().Text, "To Assign This Invoice");
}

} // namespace

namespace {

TEST(NumPadDialog, KeysOfTheWindowReachThePadOncePerPress)
{
    LookGuard guard;
    FormSettings.Apply(flTouchScreen);
    TfrmNumPad frm;
    // ApplyFormLook is called directly because this dialog is shown with show(), not through
    // Execute.
    frm.ApplyFormLook();
    frm.show();
    // Keys sent to the window itself, not to a child, must each reach the pad once: 1, 1, ., 5
    // give "11.5", not doubled digits.
    for (Qt::Key key : {Qt::Key_1, Qt::Key_1, Qt::Key_Period, Qt::Key_5})
        QTest::keyClick(&frm, key);
    EXPECT_EQ(frm.numPad->ValueAsString(), "11.5");
    QTest::keyClick(&frm, Qt::Key_Escape);
    EXPECT_TRUE(frm.isVisible()) << "Escape clears a pad that is not at 0";
    EXPECT_EQ(frm.numPad->ValueAsString(), "0");
    // With the pad at "0", the second Escape closes the window with mrCancel.
    QTest::keyClick(&frm, Qt::Key_Escape);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(frm.result(), platform::mrCancel);
}

} // namespace
