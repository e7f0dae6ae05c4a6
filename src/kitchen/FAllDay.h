#pragma once

// The all-day panel beside the grid (F2): how much of each item the waiting orders still ask
// for, largest first, white on black like the board. Counted from the orders held, no
// statement.

#include <QListWidget>
#include <QStringList>

class TOrderManager;

class TfrmAllDay : public QListWidget
{
public:
    explicit TfrmAllDay(QWidget *parent = nullptr);

    // The lines as shown ("12  LARGE PIZZA").
    QStringList Lines() const;
    // Counts the waiting orders again; nothing while the panel is hidden.
    void Update(const TOrderManager &orders);
    // The board's font size, in points.
    void SetFontSize(int points);
};
