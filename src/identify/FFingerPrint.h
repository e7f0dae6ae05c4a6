#pragma once

// "Scan": identifies an employee by fingerprint. Holds the templates of the employees that
// were active when it was created, reads a finger and compares it with each in turn; the
// employee matched moves to the front, so frequent users are compared first. Without a
// reader (Scanner null) or with none attached, GetUser shows why and returns 2. While a
// finger is awaited, Cancel or Escape closes the window and abandons the reading. Modal
// shows go through the dialog seam (kind "FingerPrint"). Main thread only.

#include "FingerPrintScanner.h"
#include "clsApp.h"

#include "controls/TchButton.h"
#include "controls/ZxControlsPanel.h"
#include "staff/clsEmployee.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class QFrame;
class QLabel;

namespace platform {
class SqlConnection;
}

class TfrmFingerPrint : public QDialog, public TFingerPrintIdentifier
{
    Q_OBJECT

public:
    // connection is not owned; scanner (may be null: no reader) is owned. Loads the
    // employees when there is a scanner.
    TfrmFingerPrint(platform::SqlConnection *connection,
                    std::unique_ptr<TFingerPrintScanner> scanner, QWidget *parent = nullptr);
    ~TfrmFingerPrint() override;

    QFrame *pnlReader = nullptr; // where a reader draws its picture
    QLabel *lblMessage = nullptr;
    QLabel *lblStatus = nullptr;
    TZxControlsPanel *pnlButtons = nullptr;
    TTchButton *btnCancel = nullptr;
    QTimer Timer1; // 5 s: brings the visible window to the front

    TFingerPrintScanner *Scanner() const { return m_scanner.get(); }
    bool ScannerAvailable() const override { return m_scanner != nullptr; }
    TEmployees *Employees() const { return m_employees.get(); } // null without a scanner
    const QString &Template() const { return m_template; }

    int GetUser(QString &empNum, const QString &prompt) override;
    bool IsConnected();
    void PopulateEmployees();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ShowModalWindow();
    void Status(const QString &text);

    platform::SqlConnection *m_connection;
    std::unique_ptr<TFingerPrintScanner> m_scanner;
    std::unique_ptr<TEmployees> m_employees;
    QString m_template;
    bool m_shown = false;
};
