/*
 * Implements the base dialog. The constructor builds pnlMain with a vertical layout that always
 * ends in the pnlBottom button row, and AddToMain inserts widgets just above that row. SetFormLook
 * applies FormSettings for a look, sets the border and window font, then restyles the button row.
 * ShowModalAnswer applies the current look, runs exec through platform::RunModal and clears the
 * show-border request afterwards, as hideEvent also does on a non-spontaneous hide. On each
 * non-spontaneous show, FormShow restyles the row and centres the window on the monitor the
 * installed callback names, if it names one.
 */
#include "FPosForm.h"

#include "TchButton.h"

#include "framework/clsEZXException.h"
#include "framework/modFormUtils.h"
#include "platform/DialogSeam.h"

#include <QHideEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// A function-local static, so the callback exists on first use from any translation unit; it is
// empty until SetPosFormMonitor installs one.
TPosFormMonitor &Monitor()
{
    static TPosFormMonitor monitor;
    return monitor;
}

// Arial at the given point size and weight, used for the window font of each look.
QFont ArialFont(int points, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

} // namespace

void SetPosFormMonitor(TPosFormMonitor monitor)
{
    Monitor() = std::move(monitor);
}

TfrmPosForm::TfrmPosForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPosForm"));
    // Default size and a bold Arial font; SetFormLook replaces the font with the one for its look.
    resize(696, 480);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    setFont(f);

    // Zero margins so pnlMain fills the whole dialog.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pnlMain = new TZXPanel(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->BevelOuter = bvNone;
    outer->addWidget(pnlMain);

    m_mainLayout = new QVBoxLayout(pnlMain);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    pnlBottom = new TZxControlsPanel(pnlMain);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->SetAlign(alBottom);
    // Stated after the docking, so they win over what docking at the bottom sets.
    pnlBottom->SetLayout(loHorizontal);
    pnlBottom->SetHorizAlignment(taCenter);
    pnlBottom->SetHorizSpacing(12);
    pnlBottom->SetVertAlignment(vaMiddle);
    // Fixed at 45 pixels only until StyleButtonPanel applies FormSettings.PanelHeight.
    pnlBottom->setFixedHeight(45);
    m_mainLayout->addWidget(pnlBottom);
}

TfrmPosForm::~TfrmPosForm() = default;

void TfrmPosForm::AddToMain(QWidget *widget, int stretch)
{
    // Inserting at pnlBottom's current index keeps the button row last: with [A, pnlBottom],
    // adding B gives [A, B, pnlBottom].
    m_mainLayout->insertWidget(m_mainLayout->indexOf(pnlBottom), widget, stretch);
}

void TfrmPosForm::SetEmployee(const QString &empNum, std::shared_ptr<const TAttend> emp)
{
    m_empNum = empNum;
    m_emp = std::move(emp);
}

void TfrmPosForm::SetBorder(bool border)
{
    // Returns early when nothing changes, avoiding the hide and show that setWindowFlag causes.
    if (HasBorder() == border)
        return;
    const bool visible = isVisible();
    setWindowFlag(Qt::FramelessWindowHint, !border);
    if (visible)
        show(); // changing the flags hides a shown window
}

void TfrmPosForm::SetShowBorder(bool value)
{
    // Clearing does not remove a border already present; the next touch-look SetFormLook does
    // that.
    m_showBorder = value;
    if (value)
        SetBorder(true);
}

void TfrmPosForm::SetFormLook(TFormLook value)
{
    m_formLook = value;
    FormSettings.Apply(value);
    switch (value) {
    case flNormal:
        SetBorder(true);
        setFont(ArialFont(8, false));
        break;
    case flKeyboard:
        SetBorder(true);
        setFont(ArialFont(10, true));
        break;
    case flTouchScreen:
        // Only the touch look can be frameless, and only while ShowBorder is not requested.
        SetBorder(m_showBorder);
        setFont(ArialFont(10, true));
        break;
    }
    StyleButtonPanel(pnlBottom);
}

void TfrmPosForm::StyleButtonPanel(TZxControlsPanel *panel)
{
    if (!panel)
        return;
    // The destructor arranges the controls as the function returns, after every size and font
    // below has been set.
    struct Arrange
    {
        TZxControlsPanel *p;
        ~Arrange() { p->ArrangeControls(); }
    } arrange {panel};
    panel->setFixedHeight(FormSettings.PanelHeight);
    panel->SetHorizSpacing(FormSettings.ButtonSpacing);
    panel->SetVertAlignment(vaMiddle);
    for (QObject *child : panel->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        // Skips children that are not widgets, such as layouts, and top-level windows parented to
        // the panel.
        if (!control || control->isWindow())
            continue;
        control->resize(FormSettings.ButtonWidth, FormSettings.ButtonHeight);
        if (auto *touch = qobject_cast<TTchButton *>(control)) {
            touch->setFont(FormSettings.ButtonFont);
            // An invalid, unset colour falls back to the system button face.
            touch->SetColor(FormSettings.ButtonColour.isValid() ? RGBColor(
                                FormSettings.ButtonColour.red(), FormSettings.ButtonColour.green(),
                                FormSettings.ButtonColour.blue())
                                                                : clBtnFace);
        } else {
            control->setFont(FormSettings.ButtonFont);
        }
    }
}

void TfrmPosForm::ApplyFormLook()
{
    SetFormLook(FormSettings.Look);
}

int TfrmPosForm::ShowModal()
{
    return ShowModalAnswer().Result;
}

platform::DialogAnswer TfrmPosForm::ShowModalAnswer(const QString &text)
{
    ApplyFormLook();
    // ApplyFormLook may just have made the touch look frameless; a requested border is put back on
    // top of it.
    if (m_showBorder)
        SetBorder(true);
    platform::DialogRequest request;
    request.Kind = DialogKind();
    request.Caption = windowTitle();
    request.Text = text;
    request.Window = this;
    const platform::DialogAnswer answer
        = platform::RunModal(request, [this] { return platform::DialogAnswer(exec()); });
    m_showBorder = false; // closed: must be set again before the next show
    return answer;
}

void TfrmPosForm::reject()
{
    // Escape and the close box end the dialog through done with mrCancel rather than QDialog's
    // Rejected code.
    done(platform::mrCancel);
}

void TfrmPosForm::FormShow()
{
    StyleButtonPanel(pnlBottom);
    // An empty std::function tests false, so without an installed callback the window keeps its
    // position.
    if (const TPosFormMonitor &monitor = Monitor()) {
        if (const std::optional<int> number = monitor())
            CenterOnMonitor(*number, this);
    }
}

void TfrmPosForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as the window system restoring the window, skip restyling and
    // recentring.
    if (!event->spontaneous())
        FormShow();
}

void TfrmPosForm::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        m_showBorder = false; // must be set again before the next show
}
