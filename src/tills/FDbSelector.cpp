/*
 * Provides a modal picker that runs the SQL in QryStrings, copies every row of the result into a
 * read-only grid and lets the user pick one. The query cursor and the grid selection are kept in
 * step in both directions: selecting a grid row moves the cursor through SyncCurrentRow, and
 * DoRefresh and FillGrid move the cursor and then select its row. QryStrings must be set before
 * DoRefresh, which otherwise reports an error and returns false. Execute refreshes first and shows
 * the window only when the query returned rows.
 */
#include "FDbSelector.h"

#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"
#include "framework/modWaitCursor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// The order here is the left-to-right order of the navigator buttons. Each entry also forms the
// object name "nav" plus the entry, which is how NavButton finds it, so renaming an entry breaks
// its lookups.
const char *const kNavButtons[]
    = {"First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post", "Cancel"};

} // namespace

TfrmDbSelector::TfrmDbSelector(platform::SqlConnection *connection, QWidget *parent)
    : TfrmPosForm(parent)
    , qry(connection)
{
    setObjectName(QStringLiteral("frmDbSelector"));

    pnlTop = new TZXPanel(pnlMain);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFixedHeight(33);
    pnlTop->SetVAlignment(vaMiddle);
    QFont titleFont(QStringLiteral("Arial"), 10);
    titleFont.setBold(true);
    pnlTop->setFont(titleFont);
    AddToMain(pnlTop);

    ds = new QStandardItemModel(this);
    grid = new QTableView(pnlMain);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(ds);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->hide();
    grid->installEventFilter(this);
    AddToMain(grid, 1);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { SyncCurrentRow(); });

    nav = new QWidget(pnlMain);
    nav->setObjectName(QStringLiteral("nav"));
    auto *navLayout = new QHBoxLayout(nav);
    navLayout->setContentsMargins(2, 2, 2, 2);
    for (const char *name : kNavButtons) {
        auto *b = new QPushButton(QString::fromLatin1(name), nav);
        b->setObjectName(QStringLiteral("nav") + QString::fromLatin1(name));
        b->setAutoDefault(false);
        navLayout->addWidget(b);
    }
    navLayout->addStretch(1);
    AddToMain(nav);

    // Clamps the target into the model, so Prior on row 0 stays on row 0 and Next on the last row
    // stays there; with no rows it does nothing. The selection change then moves qry through
    // SyncCurrentRow, which is why Prior and Next can read qry.Position().
    auto select = [this](int row) {
        if (ds->rowCount() > 0)
            grid->selectRow(qBound(0, row, ds->rowCount() - 1));
    };
    connect(NavButton("First"), &QPushButton::clicked, this, [select] { select(0); });
    connect(NavButton("Prior"), &QPushButton::clicked, this,
            [this, select] { select(qry.Position() - 1); });
    connect(NavButton("Next"), &QPushButton::clicked, this,
            [this, select] { select(qry.Position() + 1); });
    connect(NavButton("Last"), &QPushButton::clicked, this,
            [this, select] { select(ds->rowCount() - 1); });
    connect(NavButton("Insert"), &QPushButton::clicked, this, [this] { QueryInsert(); });
    connect(NavButton("Delete"), &QPushButton::clicked, this, [this] { QueryDelete(); });
    // Rows are written by the derived windows' own statements, never edited in the grid,
    // so there is no edit state to post or cancel.
    NavButton("Post")->setEnabled(false);
    NavButton("Cancel")->setEnabled(false);

    btnOK = new QPushButton(QStringLiteral("&OK"), pnlBottom);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), pnlBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnClose = new QPushButton(QStringLiteral("Close"), pnlBottom);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // The fixed 75-pixel width is what SetAllowEdit's position arithmetic works with; autoDefault
    // is off so no button becomes the default just by taking focus.
    for (QPushButton *b : {btnOK, btnCancel, btnClose}) {
        b->resize(75, 25);
        b->setAutoDefault(false);
    }
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
    connect(btnClose, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });

    // Starts in pick-only mode: the navigator and Cancel are hidden and OK is centred.
    SetAllowEdit(false);
}

// Returns null, as findChild does, when the name is not one of kNavButtons.
QPushButton *TfrmDbSelector::NavButton(const QString &name) const
{
    return nav->findChild<QPushButton *>(QStringLiteral("nav") + name);
}

void TfrmDbSelector::SetAllowEdit(bool value)
{
    m_allowEdit = value;
    btnCancel->setVisible(value);
    nav->setVisible(value);
    // Positions come from the bottom panel's current width. With a 400-pixel panel and 75-pixel
    // buttons, edit mode puts Cancel at x 205 and OK at 125, while pick mode puts OK at 163.
    const int centre = pnlBottom->width() / 2;
    if (value) {
        btnCancel->move(centre + 5, btnCancel->y());
        btnOK->move(btnCancel->x() - 5 - btnOK->width(), btnOK->y());
    } else {
        btnOK->move(centre - btnOK->width() / 2, btnOK->y());
    }
}

bool TfrmDbSelector::DoRefresh()
{
    try {
        // Checked first so that a selector with no statement reports through the catch below and
        // returns false.
        if (QryStrings.isEmpty())
            throw EZXException(QStringLiteral("TfrmDbSelector.QryStrings has not been set"));
        TWaitCursor wait;
        grid->setUpdatesEnabled(false);
        // A position is remembered only from an open query; -1 means there is nothing to restore.
        const int remembered = qry.Active() ? qry.Position() : -1;
        bool found = false;
        try {
            qry.Close();
            qry.SetSQL(QryStrings);
            qry.Open();
            AfterRefresh();
            found = qry.RecordCount() > 0;
        } catch (...) {
            FillGrid();
            grid->setUpdatesEnabled(true);
            throw;
        }
        FillGrid();
        // The old row is restored only if it still exists: after a delete shortens the list to 3
        // rows, a remembered row 3 is dropped and the cursor stays where FillGrid left it.
        if (remembered >= 0 && remembered < qry.RecordCount())
            qry.MoveTo(remembered);
        // Selecting the row fires currentRowChanged, so SyncCurrentRow sets the cursor to that
        // same row.
        if (qry.RecordCount() > 0)
            grid->selectRow(qry.Position());
        grid->setUpdatesEnabled(true);
        return found;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Failed to refresh the query\r\r"), ExceptionMessage(e),
                    QStringLiteral("TfrmDbSelector.DoRefresh"), TRaisedIn::Colon);
        return false;
    }
}

void TfrmDbSelector::FillGrid()
{
    // clear() also drops the headers and columns, so an inactive query leaves a blank grid.
    ds->clear();
    if (!qry.Active())
        return;
    const int current = qry.Position();
    QStringList headers;
    for (int c = 0; c < qry.FieldCount(); ++c)
        headers << qry.FieldName(c);
    ds->setColumnCount(qry.FieldCount());
    ds->setHorizontalHeaderLabels(headers);
    // Each row is read by moving the cursor, so the position saved above is put back, clamped into
    // range, once the copy is done.
    for (int r = 0; r < qry.RecordCount(); ++r) {
        qry.MoveTo(r);
        QList<QStandardItem *> cells;
        for (int c = 0; c < qry.FieldCount(); ++c)
            cells << new QStandardItem(qry.Field(c).AsString());
        ds->appendRow(cells);
    }
    if (qry.RecordCount() > 0)
        qry.MoveTo(qBound(0, current, qry.RecordCount() - 1));
}

void TfrmDbSelector::SyncCurrentRow()
{
    // Row -1 (no current index) or a row beyond the query leaves the cursor where it is.
    const int row = grid->selectionModel()->currentIndex().row();
    if (qry.Active() && row >= 0 && row < qry.RecordCount())
        qry.MoveTo(row);
}

bool TfrmDbSelector::Execute()
{
    // An empty result and a failed refresh both return false without showing the window.
    if (!DoRefresh())
        return false;
    if (isVisible())
        hide();
    return ShowModalRequest() == platform::mrOk;
}

void TfrmDbSelector::PrepareShow()
{
    // Bit 2 of VisibleButtons shows OK and bit 3 shows Cancel; Close appears only when the mask is
    // 0. For example, 12 shows OK and Cancel and hides Close, and 4 shows only OK.
    btnOK->setVisible((VisibleButtons >> 2) & 1u);
    btnCancel->setVisible((VisibleButtons >> 3) & 1u);
    btnClose->setVisible(VisibleButtons == 0);
    pnlBottom->ArrangeControls();
}

int TfrmDbSelector::ShowModalRequest()
{
    PrepareShow();
    platform::DialogRequest request;
    request.Kind = DialogKind;
    request.Caption = windowTitle();
    request.Text = pnlTop->Caption();
    request.Window = this;
    // The callback runs this window's exec and wraps its code in DialogAnswer; the Result that
    // RunModal returns is what Execute compares with mrOk.
    return platform::RunModal(request, [this] { return platform::DialogAnswer(exec()); }).Result;
}

void TfrmDbSelector::btnOKClick()
{
    done(platform::mrOk);
}

// Returning true means the key was consumed. Plain Enter and Escape close through done directly,
// so btnOKClick and any override of it do not run on these paths.
bool TfrmDbSelector::HandleKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & Qt::ControlModifier)
            DoCtrlEnter();
        else
            done(platform::mrOk);
        return true;
    case Qt::Key_Escape:
        done(platform::mrCancel);
        return true;
    case Qt::Key_Insert:
        DoInsertKey();
        return true;
    case Qt::Key_Delete:
        DoDeleteKey();
        return true;
    default:
        return false;
    }
}

bool TfrmDbSelector::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees the grid's keys first.
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent *>(event)))
        return true;
    // Keys that HandleKey declines, such as the arrows, go on through the base filter.
    return TfrmPosForm::eventFilter(watched, event);
}

void TfrmDbSelector::keyPressEvent(QKeyEvent *event)
{
    // Keys pressed outside the grid arrive here and go to the same handler.
    if (!HandleKey(event))
        TfrmPosForm::keyPressEvent(event);
}
