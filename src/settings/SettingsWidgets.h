#pragma once

// Small builders the settings window's pages share: named controls, groups and layouts
// with the window's spacing.

#include "controls/ColorBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

namespace settingsui {

template<class T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

inline QCheckBox *Check(QWidget *parent, const char *name, const QString &caption)
{
    return Named(new QCheckBox(caption, parent), name);
}

inline QComboBox *Combo(QWidget *parent, const char *name, const QStringList &items = {})
{
    auto *box = Named(new QComboBox(parent), name);
    box->addItems(items);
    return box;
}

inline QSpinBox *Spin(QWidget *parent, const char *name, int low, int high)
{
    auto *spin = Named(new QSpinBox(parent), name);
    spin->setRange(low, high);
    return spin;
}

inline QGroupBox *Group(QWidget *parent, const QString &title)
{
    auto *group = new QGroupBox(title, parent);
    return group;
}

inline QFormLayout *Form(QWidget *parent)
{
    auto *form = new QFormLayout(parent);
    form->setContentsMargins(6, 4, 6, 4);
    form->setVerticalSpacing(3);
    return form;
}

inline QVBoxLayout *Column(QWidget *parent)
{
    auto *column = new QVBoxLayout(parent);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(2);
    return column;
}

// A stored colour number as the TColor it stands for: system colours and the special values
// are stored as negative or large numbers depending on who wrote them; both read back the
// same 32 bits.
inline TColor ColourOf(const QString &text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? TColor(quint32(n)) : TColor(0);
}

} // namespace settingsui
