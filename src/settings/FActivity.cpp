#include "FActivity.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kFrame = 3; // the blue border, in pixels

QWidget *BorderPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::blue);
    panel->setPalette(p);
    return panel;
}

} // namespace

TfrmActivity::TfrmActivity(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmActivity"));
    setFixedSize(263, 71);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    setPalette(p);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto *top = BorderPanel(this);
    auto *bottom = BorderPanel(this);
    auto *left = BorderPanel(this);
    auto *right = BorderPanel(this);
    top->setFixedHeight(kFrame);
    bottom->setFixedHeight(kFrame);
    left->setFixedWidth(kFrame);
    right->setFixedWidth(kFrame);
    grid->addWidget(top, 0, 0, 1, 3);
    grid->addWidget(left, 1, 0);
    grid->addWidget(right, 1, 2);
    grid->addWidget(bottom, 2, 0, 1, 3);

    auto *inside = new QWidget(this);
    auto *column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    lblMsg = new QLabel(inside);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    prg1 = new QProgressBar(inside);
    prg1->setObjectName(QStringLiteral("prg1"));
    prg1->setFixedHeight(16);
    prg1->setRange(0, 100);
    prg1->setValue(0);
    prg1->setTextVisible(false);
    column->addWidget(lblMsg, 1);
    column->addWidget(prg1);
    grid->addWidget(inside, 1, 1);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TfrmActivity::SetMin(int value)
{
    if (prg1->minimum() != value)
        prg1->setMinimum(value);
}

void TfrmActivity::SetMax(int value)
{
    if (prg1->maximum() != value)
        prg1->setMaximum(value);
}

void TfrmActivity::AdvanceBy(int n)
{
    if (n == LastAdvance)
        return;
    LastAdvance = n;
    StepBy(n);
}

void TfrmActivity::StepBy(int n)
{
    // A bar that was never set (or lost its value to a new range) starts from its minimum
    // less one, so the first step of one shows the minimum.
    const int from = prg1->value() < prg1->minimum() ? prg1->minimum() - 1 : prg1->value();
    prg1->setValue(std::clamp(from + n, prg1->minimum(), prg1->maximum()));
}

void TfrmActivity::ShowStep(const QString &text)
{
    if (!text.isEmpty())
        lblMsg->setText(text);
    if (AutoStep)
        StepBy(1);
    if (!isVisible()) {
        show();
        m_sincePaint.invalidate();
    }
    // Pumping events costs a repaint each time; a step every few milliseconds would spend
    // more time painting than working, so the screen is brought up to date at most every
    // kRepaintIntervalMs.
    if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= kRepaintIntervalMs) {
        QCoreApplication::processEvents();
        m_sincePaint.start();
    }
}

void TfrmActivity::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_onCancel)
            m_onCancel();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
