/*
 * Shows the till list in the shared picker with only the TillID, Computer Name and Login Name
 * columns visible. It marks this machine's till by matching Computer Name against ThisComputerName
 * without regard to case; the match fills ThisTill and sets the top panel to its TillID, or to a
 * red "Not Set" when nothing matches. Insert runs the setup dialog and InsertTill, and Delete
 * confirms and runs DeleteTill; both refresh afterwards. OK copies the current row into
 * SelectedTill before closing.
 */
#include "FTillIDSelect.h"

#include "FTillIDSetup.h"
#include "modTillID.h"

#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Blank, or the suite's one-character "no text" marker.
bool IsNoText(const QString &text)
{
    // NUL characters are removed before trimming, so a name made only of NULs and spaces counts as
    // no text.
    QString t = text;
    t.remove(QChar(0));
    return t.trimmed().isEmpty();
}

} // namespace

TfrmTillIDSelect::TfrmTillIDSelect(platform::SqlConnection *connection, QWidget *parent)
    : TfrmDbSelector(connection, parent)
    , ThisComputerName(GetComputerNameText())
{
    setObjectName(QStringLiteral("frmTillIDSelect"));
    setWindowTitle(QStringLiteral("Vela Till ID's"));
    DialogKind = QStringLiteral("TillList");
    SelectedTill.SetAdoConnection(connection);
    ThisTill.SetAdoConnection(connection);

    Label1 = new QLabel(QStringLiteral("This Till ID:"), pnlTop);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto *topLayout = new QHBoxLayout(pnlTop);
    topLayout->setContentsMargins(8, 0, 8, 0);
    topLayout->addWidget(Label1);
    topLayout->addStretch(1);

    NavButton(QStringLiteral("Edit"))->hide();
}

bool TfrmTillIDSelect::DoRefresh()
{
    // Set rather than appended: a second refresh must not run the statement twice.
    QryStrings = TillListStatement();
    const bool result = TfrmDbSelector::DoRefresh();

    // Columns whose header is not in this list are hidden; the list index picks the width, in
    // characters, from widths.
    const QStringList shown {QStringLiteral("TillID"), QStringLiteral("Computer Name"),
                             QStringLiteral("Login Name")};
    const int widths[] = {3, 13, 13};
    const int charWidth = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < ds->columnCount(); ++c) {
        const QString name = ds->headerData(c, Qt::Horizontal).toString();
        const int at = shown.indexOf(name, 0);
        grid->setColumnHidden(c, at < 0);
        if (at >= 0)
            grid->setColumnWidth(c, qMax(widths[at] * charWidth + 8, 40));
    }
    // Runs even when the base refresh failed, so the panel and the OK state follow the current
    // query; errors from it propagate out of this method.
    UpdateThisTillID();
    return result;
}

void TfrmTillIDSelect::UpdateThisTillID()
{
    try {
        // Cleared first, so when no row matches ThisTill stays empty and the panel shows Not Set.
        ThisTill.Clear();
        if (qry.Active()) {
            const int remembered = qry.Position();
            // A machine whose name cannot be read must not take over a row without a name.
            if (!IsNoText(ThisComputerName)) {
                // The scan moves the cursor and stops at the first matching row, otherwise at Eof;
                // the saved position is restored afterwards if it is still in range.
                for (qry.First(); !qry.Eof(); qry.Next()) {
                    if (qry.FieldByName(u"Computer Name")
                            .AsString()
                            .compare(ThisComputerName, Qt::CaseInsensitive)
                        == 0) {
                        ThisTill.Populate(&qry);
                        break;
                    }
                }
            }
            if (remembered >= 0 && remembered < qry.RecordCount())
                qry.MoveTo(remembered);
        }
    } catch (...) {
        // The message and origin are recorded on ExceptionReporter and the error is rethrown for
        // the caller to handle.
        ExceptionReporter.Message = QStringLiteral("Could not locate this computer till ID");
        ExceptionReporter.RaisedIn = QStringLiteral("TfrmTillIDSelect.UpdateThisTillID");
        throw;
    }
    // OK is enabled only when the list has rows, so the button is only used with a current row.
    btnOK->setEnabled(qry.RecordCount() > 0);
    // TillID values below 1 mean this machine has no till.
    if (ThisTill.TillID() >= 1) {
        pnlTop->SetCaption(QString::number(ThisTill.TillID()));
        pnlTop->SetColor(clBtnFace);
    } else {
        pnlTop->SetCaption(QStringLiteral("Not Set"));
        pnlTop->SetColor(clRed);
    }
}

void TfrmTillIDSelect::QueryInsert()
{
    try {
        DoInsert();
    } catch (const std::exception &e) {
        // A button's handler is where the error reaches the event loop.
        ExceptionReporter.HandleException(this, e);
    }
}

void TfrmTillIDSelect::DoInsert()
{
    try {
        TfrmTillIDSetup setup(this);
        setup.SetAdoConnection(qry.Connection());
        // Any result but mrOk from the setup dialog writes nothing.
        if (setup.Execute() != platform::mrOk)
            return;
        InsertTill(qry.Connection(), setup.UserName(), setup.TillID(), setup.ComputerName(),
                   setup.HDSerial());
        // The list shows the new row, and the refresh finds this machine's till again.
        DoRefresh();
    } catch (...) {
        ExceptionReporter.Message
            = QStringLiteral("Failed to insert the till information for this computer");
        ExceptionReporter.RaisedIn = QStringLiteral("TfrmTillIDSelect.DoInsert");
        throw;
    }
}

void TfrmTillIDSelect::QueryDelete()
{
    try {
        DoDelete();
    } catch (const std::exception &e) {
        ExceptionReporter.HandleException(this, e);
    }
}

void TfrmTillIDSelect::DoDelete()
{
    if (!qry.Active() || qry.IsEmpty())
        return;
    // Values are read before the confirmation, so the message and DeleteTill use the row that was
    // current when Delete was pressed.
    const QString name = qry.FieldByName(u"Computer Name").AsString();
    const int tillID = qry.FieldByName(u"TillID").AsInteger();
    const int tillsID = qry.FieldByName(u"TillsID").AsInteger();
    // Only Yes deletes; No and Cancel both leave the row in place.
    if (MsgDlg(QStringLiteral("Delete [") + name + QStringLiteral(" : ") + QString::number(tillID)
                   + QLatin1Char(']'),
               mtConfirmation, {mbYes, mbNo, mbCancel})
        != mrYes)
        return;
    UpdateThisTillID();
    DeleteTill(qry.Connection(), tillsID);
    // Found again once the row is gone, so a deleted till is never taken for this machine's.
    DoRefresh();
}

void TfrmTillIDSelect::btnOKClick()
{
    // Cleared first, so an inactive or empty query leaves SelectedTill empty rather than holding
    // an earlier pick.
    SelectedTill.Clear();
    if (qry.Active() && !qry.IsEmpty())
        SelectedTill.Populate(&qry);
    TfrmDbSelector::btnOKClick();
}
