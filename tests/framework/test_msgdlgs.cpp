/*
 * Tests the message dialog built by CreateMsgDialog and shown through MsgDlg and its wrappers:
 * button captions, order, sizes and keys, the layout of icon and text, the countdown on the
 * default button, and what the dialog seam records. Layout tests build a dialog and read the child
 * widgets' geometry directly. Countdown tests call Timer1Timer by hand or let the event loop run a
 * short timer. Seam tests install a ScriptedResponder, which answers each dialog request and keeps
 * it, so the text, type, buttons and window can be checked without user input.
 */
#include "QtPrinters.h"

#include "framework/FTimerForm.h"
#include "framework/modMsgDlgs.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The search stops at direct children, so a label named Message inside another widget cannot
// match.
QLabel *MessageLabel(TfrmTimerForm &form)
{
    return form.findChild<QLabel *>("Message", Qt::FindDirectChildrenOnly);
}

// The dialog's buttons from left to right.
QList<QPushButton *> ButtonsLeftToRight(TfrmTimerForm &form)
{
    // Sorting by x gives the on-screen order, whatever order findChildren returns.
    QList<QPushButton *> buttons = form.findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    return buttons;
}

int ScreenWidth()
{
    return QGuiApplication::primaryScreen()->geometry().width();
}

// bits is the set passed to TMsgDlgButtons::FromBits; the seam test below shows that Yes and No
// give 3 and Yes, No and Cancel give 11.
struct ButtonSetCase
{
    const char *name;
    unsigned bits;
    QStringList captions;
    QStringList objectNames;
    const char *defaultButton; // pressed by Enter
    int enterResult;
    int escapeResult; // 2 (mrCancel) without a cancel button: the window was just closed
};

// Lets gtest print a case by its name when a parameterized test fails.
void PrintTo(const ButtonSetCase &c, std::ostream *os)
{
    *os << c.name;
}

class ButtonSets : public ::testing::TestWithParam<ButtonSetCase>
{
};

TEST_P(ButtonSets, CaptionsOrderDefaultAndCancelButtons)
{
    const ButtonSetCase &c = GetParam();
    // A fresh dialog is built for each key, because either key closes the dialog it is sent to.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        auto form = CreateMsgDialog("Continue?", mtConfirmation, TMsgDlgButtons::FromBits(c.bits));
        QStringList captions, names;
        int lastRight = -1;
        for (QPushButton *b : ButtonsLeftToRight(*form)) {
            captions << b->text();
            names << b->objectName();
            // Each button must start right of the previous one's right edge; lastRight starts at
            // -1 so a first button at x 0 still passes.
            EXPECT_GT(b->x(), lastRight) << "buttons overlap";
            lastRight = b->x() + b->width();
            // Buttons are 64 by 24 and sit 8 pixels above the dialog's bottom edge.
            EXPECT_EQ(b->size(), QSize(64, 24));
            EXPECT_EQ(b->y(), form->height() - 24 - 8);
        }
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(names, c.objectNames);
        ASSERT_TRUE(form->DefaultButton);
        EXPECT_EQ(form->DefaultButton->objectName(), c.defaultButton);
        EXPECT_TRUE(form->DefaultButton->isDefault());

        form->show();
        // The key goes to the focused widget when there is one, otherwise to the form itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(),
                        Qt::Key(key));
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), key == Qt::Key_Return ? c.enterResult : c.escapeResult)
            << "key " << key;
    }
}

// The last argument names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(
    MsgDlg, ButtonSets,
    ::testing::Values(
        ButtonSetCase {"Ok", 4, {"OK"}, {"OK"}, "OK", 1, 1},
        ButtonSetCase {"YesNo", 3, {"&Yes", "&No"}, {"Yes", "No"}, "Yes", 6, 7},
        ButtonSetCase {
            "YesNoCancel", 11, {"&Yes", "&No", "Cancel"}, {"Yes", "No", "Cancel"}, "Yes", 6, 2},
        ButtonSetCase {"AbortRetryIgnore",
                       0x70,
                       {"Abort", "&Retry", "&Ignore"},
                       {"Abort", "Retry", "Ignore"},
                       "Retry",
                       4,
                       2}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(MsgDlgLayout, ThreeLinesGetThreeLineHeightsBesideTheIcon)
{
    // Carriage returns split the text into three lines, which the label shows with newlines.
    auto form = CreateMsgDialog("Clocked in\rEmployee: ANNA\rTime: 09:14", mtInformation, {mbOK});
    EXPECT_EQ(form->windowTitle(), "Information");
    QLabel *image = form->findChild<QLabel *>("Image");
    ASSERT_TRUE(image);
    // The icon is 32 by 32 at an 8-pixel margin; the text starts 18 pixels right of it.
    EXPECT_EQ(image->geometry(), QRect(8, 8, 32, 32));

    QLabel *label = MessageLabel(*form);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Clocked in\nEmployee: ANNA\nTime: 09:14");
    EXPECT_FALSE(label->wordWrap());
    const QFontMetrics fm(label->font());
    // Unwrapped text gets exactly one line spacing per line, so three lines give 3 * lineSpacing.
    EXPECT_EQ(label->height(), 3 * fm.lineSpacing());
    // As wide as the widest line needs, and the three lines fit in the height.
    EXPECT_EQ(label->width(), label->sizeHint().width());
    EXPECT_GT(label->width(), fm.horizontalAdvance("Time: 09:14"));
    EXPECT_LE(label->sizeHint().height(), label->height());
    EXPECT_EQ(label->pos(), QPoint(32 + 18, 8));

    // The width is icon, text and a 10-pixel gap, at least one 64-pixel button wide, plus 16; the
    // height adds 24 + 26 for the button row under the taller of icon and text.
    EXPECT_EQ(form->width(), std::max(32 + label->width() + 10, 64) + 16);
    EXPECT_EQ(form->height(), std::max(32, label->height()) + 24 + 26);
    // Centred on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // One pixel is allowed for rounding when an odd width is halved.
    EXPECT_LE(std::abs(form->geometry().center().x() - screen.center().x()), 1);
}

TEST(MsgDlgLayout, CustomTypeHasTheApplicationTitleAndNoIcon)
{
    auto form = CreateMsgDialog("Hello", mtCustom, {mbOK});
    EXPECT_EQ(form->windowTitle(), ApplicationTitle());
    EXPECT_EQ(form->findChild<QLabel *>("Image"), nullptr);
    // With no icon the text moves left to x 18.
    EXPECT_EQ(MessageLabel(*form)->x(), 18);
}

TEST(MsgDlgLayout, LongLineWrapsAtHalfTheScreenAndIsNotCut)
{
    QString words;
    // Words are added until the text is twice the screen width, which forces wrapping at the
    // half-screen limit.
    while (QFontMetrics(FormSettings.MessageFont).horizontalAdvance(words) < ScreenWidth() * 2)
        words += "Could not load the new invoice sound because the device is busy ";
    auto form = CreateMsgDialog(words.trimmed(), mtError, {mbOK});
    QLabel *label = MessageLabel(*form);
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->width(), ScreenWidth() / 2);
    // The wrapped text takes many lines, and heightForWidth no larger than the height shows that
    // none was cut.
    EXPECT_GE(label->height(), 5 * QFontMetrics(label->font()).lineSpacing());
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
    EXPECT_LT(form->width(), ScreenWidth());
}

TEST(MsgDlgCountdown, DefaultButtonCountsDownAndClosesWithItsResult)
{
    // The last argument is the countdown in seconds; Timer1 ticks every 1000 ms and the default
    // button, OK, carries the count.
    auto form = CreateMsgDialog("You are clocked in", mtInformation, {mbOK}, 5);
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 1000);
    QPushButton *ok = form->findChild<QPushButton *>("OK");
    ASSERT_TRUE(ok);
    EXPECT_EQ(form->CountdownButton, ok);

    form->show();
    EXPECT_EQ(ok->text(), "OK (5)");
    // Each tick lowers the number in the caption by one while the dialog stays open.
    for (int left = 4; left >= 1; --left) {
        form->Timer1Timer();
        EXPECT_EQ(ok->text(), QString("OK (%1)").arg(left));
        EXPECT_TRUE(form->isVisible());
    }
    // The tick that reaches 0 closes the dialog with the counting button's result and stops the
    // timer.
    form->Timer1Timer();
    EXPECT_EQ(ok->text(), "OK (0)");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), mrOk);
    EXPECT_FALSE(form->Timer1->isActive());
}

TEST(MsgDlgCountdown, TimerDrivesTheCountdownInTheEventLoop)
{
    auto form = CreateMsgDialog("Clocked out", mtInformation, {mbYes, mbNo}, 3);
    // A 5 ms interval lets three ticks pass quickly in the real event loop; qWaitFor allows up to
    // 5 seconds.
    form->Timer1->setInterval(5);
    form->show();
    EXPECT_EQ(form->findChild<QPushButton *>("Yes")->text(), "&Yes (3)");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 5000));
    EXPECT_EQ(form->result(), mrYes);
    EXPECT_EQ(form->findChild<QPushButton *>("Yes")->text(), "&Yes (0)");
    // Only the default button counts down; No keeps its plain caption.
    EXPECT_EQ(form->findChild<QPushButton *>("No")->text(), "&No");
}

TEST(MsgDlgCountdown, NoCountdownLeavesCaptionsAndTimerAlone)
{
    auto form = CreateMsgDialog("Saved", mtInformation, {mbOK});
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->CountdownButton, nullptr);
    form->show();
    EXPECT_EQ(form->findChild<QPushButton *>("OK")->text(), "OK");
}

TEST(MsgDlgSeam, RecordsWhatWasShownAndReturnsTheAnswer)
{
    platform::ScriptedResponder dialogs;
    // The queued answer mrNo is returned for the first dialog without waiting for a user.
    dialogs.Queue(mrNo);
    QStringList captionsSeen;
    EXPECT_EQ(MsgDlg("Print labels? [Kitchen]", mtConfirmation, {mbYes, mbNo}), mrNo);

    // For the second dialog the handler answers mrYes and reads the captions of the window that
    // was built.
    dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
        // The real window was built and is there to look at while the question is open.
        auto *form = qobject_cast<TfrmTimerForm *>(r.Window.data());
        if (form)
            for (QPushButton *b : ButtonsLeftToRight(*form))
                captionsSeen << b->text();
        return mrYes;
    });
    EXPECT_EQ(MsgDlg("Clock in now?", mtWarning, {mbYes, mbNo, mbCancel}, QString(), 5), mrYes);

    ASSERT_EQ(dialogs.Requests().size(), 2);
    const platform::DialogRequest &first = dialogs.Requests()[0];
    EXPECT_EQ(first.Kind, "MsgDlg");
    EXPECT_EQ(first.Text, "Print labels? [Kitchen]");
    EXPECT_EQ(first.Type, mtConfirmation);
    // The first dialog had Yes and No, which give 3; the second added Cancel, which gives 11.
    EXPECT_EQ(first.Buttons.Bits(), 3u);
    EXPECT_EQ(first.Caption, "Confirm");
    // The recorded Window no longer points at a window once the dialog is gone.
    EXPECT_EQ(first.Window, nullptr) << "the window is gone once MsgDlg returns";
    EXPECT_EQ(dialogs.Last().Buttons.Bits(), 11u);
    EXPECT_EQ(dialogs.Last().Data.value("Countdown").toInt(), 5);
    EXPECT_EQ(captionsSeen, (QStringList {"&Yes", "&No", "Cancel"}));
}

TEST(MsgDlgSeam, WrappersShowTheirTypeButtonsAndText)
{
    // Answers every request with mrOk, so each wrapper returns at once.
    platform::ScriptedResponder dialogs(mrOk);
    ErrorDlg("Connection lost");
    InfoDlg("TVelaPrintersItem.Clone not implemented");
    // The fourth argument picks the trailer: Exception adds "Exception Raised In:", Colon adds
    // "Raised In:", Note adds a single "Raised in" line; a fifth argument replaces the "Reason: "
    // label.
    ReportError("Failed to save the order\r", "disk full", "TDbManager.SetStatus",
                TRaisedIn::Exception);
    ReportError("Connect to the vela MSDE\r", "no server", "TdmMain.SetConnected",
                TRaisedIn::Colon);
    ReportError("Could not save the IP addresses. ", "locked",
                "TVelaGlobalSettings.SaveIPAddresses", TRaisedIn::Note);
    ReportError("Failed to update the till ID\r\r", "locked", "TfrmTillIDSetup.btnOKClick",
                TRaisedIn::Exception, "Error: ");

    const struct
    {
        TMsgDlgType type;
        QString text;
    } expected[] = {
        {mtError, "Connection lost"},
        {mtInformation, "TVelaPrintersItem.Clone not implemented"},
        {mtError,
         "Failed to save the order\rReason: disk full\r\rException Raised In: "
         "TDbManager.SetStatus"},
        {mtError, "Connect to the vela MSDE\rReason: no server\r\rRaised In: TdmMain.SetConnected"},
        {mtInformation,
         "Could not save the IP addresses. Reason: locked\rRaised in "
         "TVelaGlobalSettings.SaveIPAddresses"},
        {mtError,
         "Failed to update the till ID\r\rError: locked\r\rException Raised In: "
         "TfrmTillIDSetup.btnOKClick"},
    };
    ASSERT_EQ(dialogs.Requests().size(), std::size(expected));
    for (int i = 0; i < int(std::size(expected)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dialogs.Requests()[i].Type, expected[i].type);
        EXPECT_EQ(dialogs.Requests()[i].Text, expected[i].text);
        // Every wrapper shows a single OK button.
        EXPECT_EQ(dialogs.Requests()[i].Buttons, TMsgDlgButtons {mbOK});
    }
}

TEST(MsgDlgSeam, ViewLogButtonOnlyForAnExistingLogFile)
{
    QTemporaryFile log;
    ASSERT_TRUE(log.open());
    // A path that cannot exist and a temporary file that does; only the second should get the
    // button.
    struct
    {
        const char *name;
        QString logFile;
        bool viewLog;
    } cases[] = {
        {"missing", "/nonexistent/folder/log.rtf", false},
        {"existing", log.fileName(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScriptedResponder dialogs;
        bool sawViewLog = false;
        dialogs.SetHandler([&](const platform::DialogRequest &r) -> platform::DialogAnswer {
            if (r.Kind == "MsgDlg") {
                auto *viewLog = r.Window->findChild<QPushButton *>("btnLogFile");
                auto *ok = r.Window->findChild<QPushButton *>("OK");
                sawViewLog = viewLog != nullptr;
                if (viewLog && ok) {
                    EXPECT_EQ(viewLog->text(), "View Log");
                    // View Log sits one button width plus 19 pixels right of OK.
                    EXPECT_EQ(viewLog->x(), ok->x() + 64 + 19);
                }
            }
            return mrYes;
        });
        EXPECT_EQ(MsgDlg("Report saved", mtInformation, {mbOK}, c.logFile), mrYes);
        EXPECT_EQ(sawViewLog, c.viewLog);
        // Opening the log is recorded as a ShellOpen request naming the file; there is one only
        // when the button was shown.
        const auto opened = dialogs.RequestsOfKind("ShellOpen");
        ASSERT_EQ(opened.size(), c.viewLog ? 1 : 0);
        if (c.viewLog) {
            EXPECT_EQ(opened[0].Text, c.logFile);
        }
    }
}

} // namespace
