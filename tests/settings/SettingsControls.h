#pragma once

// What the settings window tests share: a control's value as the user reads it, setting it as
// the user would, the row of a load-and-apply round-trip table, and the rows an Apply changed.

#include "controls/ColorBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>

#include <map>

namespace settingstest {

// "1"/"0" for a tick, the list's text, the spin box's number, a time as HH:mm, an edit's text,
// a colour's number.
inline QString Shown(QWidget *control)
{
    if (auto *box = qobject_cast<QCheckBox *>(control))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *colour = qobject_cast<TColorBox *>(control))
        return QString::number(colour->Selected());
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentText();
    if (auto *spin = qobject_cast<QSpinBox *>(control))
        return QString::number(spin->value());
    if (auto *real = qobject_cast<QDoubleSpinBox *>(control))
        return QString::number(real->value());
    if (auto *time = qobject_cast<QTimeEdit *>(control))
        return time->time().toString(QStringLiteral("HH:mm"));
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    return QStringLiteral("?");
}

// Ticks, picks the list entry with that text, sets the number or time, types.
inline void Enter(QWidget *control, const QString &value)
{
    if (auto *box = qobject_cast<QCheckBox *>(control))
        box->setChecked(value == QLatin1String("1"));
    else if (auto *colour = qobject_cast<TColorBox *>(control))
        colour->SetSelected(TColor(value.toUInt()));
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentIndex(combo->findText(value));
    else if (auto *spin = qobject_cast<QSpinBox *>(control))
        spin->setValue(value.toInt());
    else if (auto *real = qobject_cast<QDoubleSpinBox *>(control))
        real->setValue(value.toDouble());
    else if (auto *time = qobject_cast<QTimeEdit *>(control))
        time->setTime(QTime::fromString(value, QStringLiteral("HH:mm")));
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(value);
}

struct RoundTrip
{
    const char *name;
    const char *control;
    const char *item;
    const char *stored; // in SysData before the window opens
    const char *shown; // what the control shows
    const char *entered; // what the user enters
    const char *saved; // in SysData after Apply
};

// The rows of after that are new or differ from before.
template<class Key>
std::map<Key, QString> Changed(const std::map<Key, QString> &before,
                               const std::map<Key, QString> &after)
{
    std::map<Key, QString> changed;
    for (const auto &[key, value] : after) {
        auto it = before.find(key);
        if (it == before.end() || it->second != value)
            changed[key] = value;
    }
    return changed;
}

} // namespace settingstest
