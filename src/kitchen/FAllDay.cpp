/*
 * A list panel, hidden when built, that shows one line per CountAllDay entry for the orders held,
 * or "Nothing to cook" when there are none. Update counts only while the panel is visible, and
 * Lines reads back what is shown so it can be compared.
 */
#include "kitchen/FAllDay.h"

#include "kitchen/clsAllDay.h"
#include "kitchen/clsOrderManager.h"

TfrmAllDay::TfrmAllDay(QWidget *parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("panelAllDay"));
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFixedWidth(340);
    setStyleSheet(QStringLiteral(
        "QListWidget { background-color: black; color: white; border-left: 2px solid gray; }"));
    hide();
}

QStringList TfrmAllDay::Lines() const
{
    QStringList lines;
    for (int i = 0; i < count(); ++i)
        lines.append(item(i)->text());
    return lines;
}

void TfrmAllDay::Update(const TOrderManager &orders)
{
    if (isHidden())
        return;
    QStringList lines;
    for (const TAllDayLine &line : CountAllDay(orders))
        lines.append(AllDayText(line));
    if (lines.isEmpty())
        lines.append(QStringLiteral("Nothing to cook"));
    // When the lines are unchanged the list is left alone, so a repeated Update does not clear and
    // refill it.
    if (lines == Lines())
        return;
    clear();
    addItems(lines);
}

void TfrmAllDay::SetFontSize(int points)
{
    QFont allDayFont = font();
    allDayFont.setBold(true);
    // Sizes under 8 points are raised to 8: asking for 6 gives 8.
    allDayFont.setPointSize(qMax(8, points));
    setFont(allDayFont);
}
