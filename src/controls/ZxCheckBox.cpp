/*
 * Restyles a QCheckBox from its own signals and events: toggled sets the caption bold, and
 * entering or leaving sets the underline and the pointing-hand cursor.
 */
#include "ZxCheckBox.h"

TZxCheckBox::TZxCheckBox(QWidget *parent)
    : TZxCheckBox(QString(), parent)
{ }

TZxCheckBox::TZxCheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
{
    connect(this, &QCheckBox::toggled, this, &TZxCheckBox::ShowChecked);
}

void TZxCheckBox::ShowChecked(bool checked)
{
    // Copying the current font and changing one attribute lets bold and underline coexist.
    QFont f = font();
    f.setBold(checked);
    setFont(f);
}

void TZxCheckBox::enterEvent(QEnterEvent *event)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    QCheckBox::enterEvent(event);
}

void TZxCheckBox::leaveEvent(QEvent *event)
{
    QFont f = font();
    f.setUnderline(false);
    setFont(f);
    unsetCursor();
    QCheckBox::leaveEvent(event);
}
