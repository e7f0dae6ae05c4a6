/*
 * Sets up a temporary database with tills 11 and 12 and swaps in a recording printer system that
 * lists two installed printers. Each test adds printer rows, till links and report files, then
 * calls Open, which loads the settings for till 1 and builds both pages wired together. Open fills
 * the pages from the database and the program folder, so rows and files added after it are not
 * shown until a refresh. The destructor restores the saved printer system and resets
 * ExceptionReporter. The control lookups record a failure that names any object name they cannot
 * find.
 */
#pragma once

// The two printer pages on a temporary database: tills 1 (TillsID 11, displayed) and 2
// (TillsID 12), the shared settings loaded for till 1, two installed printers, a scripted
// responder, and a program folder of its own (with or without report files).

#include "RecordingPrinter.h"
#include "TestDatabase.h"

#include "settings/FSettingsPrinters.h"

#include "controls/TchButton.h"
#include "framework/clsEZXException.h"
#include "platform/DialogSeam.h"
#include "platform/Printer.h"
#include "printing/clsVelaPrinters.h"
#include "suite/clsVelaSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace printerpages {

// Tab indexes of the category bar that ShowCategory selects.
enum { kInvoice = 0, kProduction = 1, kCreditCard = 2 };

// Returns the rows' texts in display order, or an empty list when the widget has no rows.
inline QStringList Texts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

inline QStringList Items(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace printerpages

using namespace printerpages;

class PrinterPagesFixture : public ::testing::Test
{
protected:
    PrinterPagesFixture()
    {
        // Row keys and till numbers differ on purpose (TillsID 11 is till 1, 12 is till 2), so a
        // test can tell which one the page uses.
        Db.Exec("INSERT INTO Tills (TillsID, TillID, [Computer Name]) VALUES "
                "(11, 1, 'PASS'), (12, 2, 'BAR')");
        // SetPrinterSystem hands back the system it replaced, which is kept so the destructor can
        // put it back.
        m_previousPrinters
            = platform::SetPrinterSystem(std::make_shared<platform::RecordingPrinters>(
                QStringList {QStringLiteral("Kitchen Epson"), QStringLiteral("Bar Star")}));
    }
    ~PrinterPagesFixture() override
    {
        platform::SetPrinterSystem(m_previousPrinters);
        ExceptionReporter.Reset();
    }

    // A printer row with its key, name and category.
    void Printer(int id, const QString &name, int category)
    {
        // The name goes inside single quotes, so callers pass plain text; every printer gets
        // PageLength 40.
        Db.Exec(QStringLiteral("INSERT INTO Printers (PrintersID, Name, Category, PageLength) "
                               "VALUES (%1, '%2', %3, 40)")
                    .arg(id)
                    .arg(name)
                    .arg(category));
    }
    // A link of the till with key tillsID to the printer.
    void Link(int tillsID, int printersID, const QString &device = QStringLiteral("Kitchen Epson"),
              const QString &report = QString())
    {
        // Copies is always 2, and the default device is one of the two installed printer names;
        // with no report the column holds empty text.
        Db.Exec(QStringLiteral("INSERT INTO TillsLinkPrinters (fkTillsID, fkPrintersID, Device, "
                               "Copies, ReportFileName) VALUES (%1, %2, '%3', 2, '%4')")
                    .arg(tillsID)
                    .arg(printersID)
                    .arg(device, report));
    }

    // Loads the settings for till 1 and builds both pages, filled as the window fills them.
    void Open()
    {
        // The connection and till are set before Populate, and both pages take the same Settings
        // object, so they share one loaded state.
        Settings.SetConnection(&Db.Connection());
        Settings.SetTill(1);
        Settings.Local().Populate(1);
        All = std::make_unique<TfraAllPrinters>(Settings);
        Local = std::make_unique<TfraTillPrinters>(Settings);
        Local->SetProgramFolder(Program.path());
        ConnectPrinterPages(*All, *Local);
        All->RefreshAllPrinters(true);
        Local->RefreshLocalPrinters(false);
    }

    void AddReportFile(const QString &name)
    {
        // Creates CRRpts/Printer under the temporary program folder; opening WriteOnly creates an
        // empty file, which is enough for it to exist.
        ASSERT_TRUE(QDir(Program.path()).mkpath(QStringLiteral("CRRpts/Printer")));
        QFile file(Program.filePath(QStringLiteral("CRRpts/Printer/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    template<class T> T *AllControl(const char *name) const
    {
        // findChild searches all descendants by object name; a null result is reported together
        // with the name that was looked up.
        T *control = All->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    template<class T> T *LocalControl(const char *name) const
    {
        T *control = Local->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    void ClickLocal(const char *button) { LocalControl<TTchButton>(button)->Click(); }
    void ShowCategory(int tab)
    {
        LocalControl<QTabBar>("tabctrlPrinterSettings")->setCurrentIndex(tab);
    }

    // Counts by the Tills row key (11 or 12), not by the till number.
    int LinksOfTill(int tillsID)
    {
        return Db.Count(QStringLiteral("TillsLinkPrinters"),
                        QStringLiteral("fkTillsID = %1").arg(tillsID));
    }

    // Db comes first so the constructor body can already insert rows; All and Local are declared
    // after Settings, so they are destroyed before the settings they were built from.
    testsupport::TestDatabase Db;
    platform::ScriptedResponder Dialogs;
    QTemporaryDir Program;
    TVelaSettings Settings;
    std::unique_ptr<TfraAllPrinters> All;
    std::unique_ptr<TfraTillPrinters> Local;

private:
    std::shared_ptr<platform::PrinterSystem> m_previousPrinters;
};
