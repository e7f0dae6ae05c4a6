#pragma once

// The suite's check box: the caption is underlined and the pointer a pointing hand while
// the mouse is over it, and the caption is bold while checked (set from code or by a
// click). Main thread only.

#include <QCheckBox>

class TZxCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit TZxCheckBox(QWidget *parent = nullptr);
    explicit TZxCheckBox(const QString &caption, QWidget *parent = nullptr);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void ShowChecked(bool checked);
};
