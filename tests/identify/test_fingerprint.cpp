/*
 * Tests the fingerprint window, TfrmFingerPrint, over a simulated reader; each test injects one
 * template and then calls GetUser. Templates are stored per employee in encoded form, and the
 * window loads only active employees. GetUser gives 1 with the matched number, 0 when nothing
 * matches and 2 when the reader is missing, disconnected or cancelled. A matched employee moves to
 * the front, so later readings compare them first.
 */
#include "IdentifyFixture.h"

#include "identify/FFingerPrint.h"

#include "staff/modStaff.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

class FingerPrint : public IdentifyFixture
{
protected:
    void SetUp() override
    {
        IdentifyFixture::SetUp();
        Employee("5", "COOK", "555");
        // Employee 2 gets no template and employee 3 is inactive. The window's list therefore
        // holds three active employees, but only 1 and 5 can match.
        Store("1", "\x01\x02\xff"); // employee 2 has no template
        Store("3", "\x05\x05\x05"); // inactive: never loaded
        Store("5", "\x07\x08\x09");
    }
    void Store(const QString &empNum, const QByteArray &bytes)
    {
        Db.Exec(QStringLiteral("UPDATE Employee SET FingerPrint = '%1' WHERE EmpNum = '%2'")
                    .arg(EncodeFingerPrint(bytes), empNum));
    }
    // A window over a simulated reader; reader points at it.
    std::unique_ptr<TfrmFingerPrint> Window()
    {
        // The window takes ownership of the scanner. reader stays a plain pointer into it and is
        // valid only while that window lives.
        auto scanner = std::make_unique<TSimulatedScanner>();
        reader = scanner.get();
        return std::make_unique<TfrmFingerPrint>(&Db.Connection(), std::move(scanner));
    }
    static QString Finger(const QByteArray &bytes) { return FingerPrintWide(bytes); }

    TSimulatedScanner *reader = nullptr;
};

TEST_F(FingerPrint, WithoutAReaderOrAttachedOneNobodyIsRead)
{
    // Without a reader, there is no employee list. GetUser gives 2 after a "Not installed" dialog,
    // and the label joins its fixed lead to the purpose passed in.
    TfrmFingerPrint none(&Db.Connection(), CreateFingerPrintScanner());
    EXPECT_FALSE(none.ScannerAvailable());
    EXPECT_EQ(none.Employees(), nullptr);
    QString empNum = "x";
    EXPECT_EQ(none.GetUser(empNum, "To Assign This Invoice"), 2);
    ASSERT_EQ(Dialogs.RequestsOfKind("FingerPrint").size(), 1);
    EXPECT_EQ(Dialogs.RequestsOfKind("FingerPrint")[0].Text, "Not installed");
    EXPECT_EQ(none.lblMessage->text(), "A Finger Print Is Needed To Assign This Invoice");

    auto frm = Window();
    // A disconnected reader ignores the injected template, gives 2 and leaves empNum as it was.
    reader->Connected = false;
    reader->InjectTemplate(Finger("\x01\x02\xff"));
    EXPECT_EQ(frm->GetUser(empNum, "p"), 2);
    EXPECT_EQ(Dialogs.RequestsOfKind("FingerPrint").last().Text, "Not connected");
    EXPECT_EQ(empNum, "x") << "no reading was made";
}

TEST_F(FingerPrint, MatchesInOrderAndMovesTheMatchedEmployeeFirst)
{
    auto frm = Window();
    ASSERT_EQ(frm->Employees()->Count(), 3) << "the active employees";
    struct Case
    {
        const char *name;
        QByteArray finger;
        int result;
        const char *empNum;
        int verifications; // templates compared
    };
    // The cases run in order on one window. Employee 5 is matched after comparing 1 and then 5,
    // and so is compared first next time. Employee 1's template then needs two comparisons and
    // moves 1 to the front. No match compares both.
    const Case cases[] = {
        {"second template matches", "\x07\x08\x09", 1, "5", 2},
        {"the match is now compared first", "\x07\x08\x09", 1, "5", 1},
        {"a byte above 127 survives", "\x01\x02\xff", 1, "1", 2},
        {"no match", "\x01\x02", 0, "", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reader->Verifications = 0;
        reader->InjectTemplate(Finger(c.finger));
        QString empNum;
        EXPECT_EQ(frm->GetUser(empNum, "p"), c.result);
        EXPECT_EQ(empNum, QString::fromLatin1(c.empNum));
        EXPECT_EQ(reader->Verifications, c.verifications);
        EXPECT_FALSE(frm->isVisible());
        EXPECT_EQ(frm->lblStatus->text(), "Idle");
    }
    EXPECT_EQ(frm->Employees()->Items(0)->EmpNum, "1");
    EXPECT_EQ(frm->Employees()->Count(), 3);
}

TEST_F(FingerPrint, CancelOrEscapeWhileWaitingAbandonsTheReading)
{
    auto frm = Window();
    const std::function<void(TfrmFingerPrint &)> presses[] = {
        [](TfrmFingerPrint &f) { QTest::mouseClick(f.btnCancel, Qt::LeftButton); },
        [](TfrmFingerPrint &f) { QTest::keyClick(&f, Qt::Key_Escape); },
    };
    for (const auto &press : presses) {
        QString status;
        // The timer fires while GetUser waits for an image. It records the status and then presses
        // Cancel or Escape, which makes GetUser give 2.
        QTimer::singleShot(20, frm.get(), [&] {
            status = frm->lblStatus->text();
            press(*frm);
        });
        QString empNum;
        EXPECT_EQ(frm->GetUser(empNum, "p"), 2);
        EXPECT_EQ(status, "Waiting for image");
        EXPECT_FALSE(frm->isVisible());
    }
}

// The employee the reader matched is the one identified, also through TApp; an employee
// made inactive after the window loaded is matched and then refused.
TEST_F(FingerPrint, IdentificationThroughTheWindow)
{
    // Turning fingerprints on and naming this window as the identifier makes PromptForEmployee
    // read through it.
    SetLocal(TVelaLocalItem::GenUseFingerprint, "1");
    auto frm = Window();
    FingerPrintIdentifier = frm.get();
    reader->InjectTemplate(Finger("\x07\x08\x09"));
    EXPECT_EQ(app().PromptForEmployee("To assign this invoice", false), "5");
    // Employee 5 is still in the window's list after being made inactive, so the match happens and
    // is then refused. ShowTaken shows the kept failure.
    Db.Exec("UPDATE Employee SET Active = 0 WHERE EmpNum = '5'");
    reader->InjectTemplate(Finger("\x07\x08\x09"));
    EXPECT_EQ(app().PromptForEmployee("To assign this invoice", false), "");
    ShowTaken();
    EXPECT_EQ(Messages(), QStringList {"This employee record has been marked inactive."});
}

TEST(FingerPrintStatus, Texts)
{
    // Codes without a text, including negative ones, give "Unknown".
    EXPECT_EQ(StatusText(1036), "Finger good");
    EXPECT_EQ(StatusText(1046), "Feature Bad");
    EXPECT_EQ(StatusText(1058), "Verify thread finished");
    EXPECT_EQ(StatusText(1049), "Unknown");
    EXPECT_EQ(StatusText(-1), "Unknown");
}
