/*
 * Turns tables of TRow into settings pages and moves values between each made control and its
 * TSysDataItem. RowPage walks the table once, cutting it at Group rows into boxes placed in a
 * grid. AddColumns cuts each group's rows at break rows into side-by-side forms. AddRange makes,
 * names, shapes and lays out each control, wires its enabling boxes and passes bound rows to bind.
 * The window then uses FillControl to show an item, ControlValue to read the control back and
 * StoreControl to write that value, all switching on one TConversion that must match the control's
 * real class, since every cast is a static_cast.
 */
#include "SettingsRows.h"

#include "SettingsWidgets.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace settingsui {

// The variant is what the window compares and what StoreControl reads. The currency cases give the
// edit's text, which is only compared, because StoreControl reads the amount from the edit itself.
// A conversion value outside the enum falls through to an invalid QVariant.
QVariant ControlValue(QWidget *control, TConversion conversion)
{
    switch (conversion) {
    case TConversion::Boolean:
        return static_cast<QCheckBox *>(control)->isChecked();
    case TConversion::Index:
    case TConversion::Index7:
        return static_cast<QComboBox *>(control)->currentIndex();
    case TConversion::Integer:
    case TConversion::IntegerAsText:
        return static_cast<QSpinBox *>(control)->value();
    case TConversion::Float:
        return static_cast<QDoubleSpinBox *>(control)->value();
    case TConversion::Currency:
    case TConversion::FloatAsCurrency:
    case TConversion::CurrencyAsFloat:
    case TConversion::IntegerAsCurrency:
    case TConversion::AbsFloatAsCurrency:
        return static_cast<TmoxCurrency *>(control)->text();
    case TConversion::Text:
        return static_cast<QLineEdit *>(control)->text();
    case TConversion::PrinterName:
        return static_cast<QComboBox *>(control)->currentText();
    case TConversion::Colour:
        return static_cast<TColorBox *>(control)->Selected();
    case TConversion::Time:
        return static_cast<QTimeEdit *>(control)->time();
    }
    return {};
}

// item is non-const only so that the pole fallback can rewrite a stored value that is not a
// number.
void FillControl(QWidget *control, TConversion conversion, TSysDataItem &item, bool poleFallback)
{
    switch (conversion) {
    case TConversion::Boolean:
        static_cast<QCheckBox *>(control)->setChecked(item.AsBoolean());
        break;
    case TConversion::Index:
    case TConversion::Index7: {
        auto *combo = static_cast<QComboBox *>(control);
        int index = 0;
        if (poleFallback) {
            // A pole display setting that is not a number is put right and shows "(None)".
            try {
                index = item.AsInteger();
            } catch (const std::exception &) {
                item.SetAsInteger(0);
                index = 0;
            }
        } else {
            index = item.AsInteger();
        }
        // Under Index7 a stored 130 becomes 130 & 0x7F = 2.
        if (conversion == TConversion::Index7)
            index &= 0x7F;
        // An index past the last entry, for example 5 in a three-entry list, clears the selection.
        // StoreControl then writes -1 back, or 127 under Index7.
        combo->setCurrentIndex(index < combo->count() ? index : -1);
        break;
    }
    case TConversion::Integer:
    case TConversion::IntegerAsText:
        static_cast<QSpinBox *>(control)->setValue(item.AsInteger());
        break;
    case TConversion::Float:
        static_cast<QDoubleSpinBox *>(control)->setValue(item.AsFloat());
        break;
    case TConversion::Currency:
    case TConversion::CurrencyAsFloat:
        static_cast<TmoxCurrency *>(control)->SetValue(item.AsCurrency());
        break;
    case TConversion::FloatAsCurrency:
    case TConversion::AbsFloatAsCurrency:
        // The stored float is shown with its sign as stored; only saving under AbsFloatAsCurrency
        // drops the minus.
        static_cast<TmoxCurrency *>(control)->SetValue(
            platform::Currency::FromDouble(item.AsFloat()));
        break;
    case TConversion::IntegerAsCurrency:
        static_cast<TmoxCurrency *>(control)->SetValue(
            platform::Currency::FromDouble(item.AsInteger()));
        break;
    case TConversion::Text:
        static_cast<QLineEdit *>(control)->setText(item.Value());
        break;
    case TConversion::PrinterName: {
        auto *combo = static_cast<QComboBox *>(control);
        const QString name = item.Value();
        // The match ignores letter case (MatchFixedString). An empty stored name with no empty
        // entry leaves index at -1, so nothing is selected.
        int index = combo->findText(name, Qt::MatchFixedString);
        if (index < 0 && !name.isEmpty()) {
            // Another machine's printer: kept in the list so that saving writes it back.
            combo->addItem(name);
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
        break;
    }
    case TConversion::Colour:
        // ColourOf keeps the low 32 bits of the parsed number, so -1 and 4294967295 show the same
        // colour, and unparseable text shows colour 0.
        static_cast<TColorBox *>(control)->SetSelected(ColourOf(item.Value()));
        break;
    case TConversion::Time:
        static_cast<QTimeEdit *>(control)->setTime(item.AsTime());
        break;
    }
}

// now must come from ControlValue of this same control and conversion. Most cases convert it back
// with toBool, toInt or toString, but the currency cases ignore it and read the edit's amount
// directly.
void StoreControl(QWidget *control, TConversion conversion, const QVariant &now, TSysDataItem &item)
{
    switch (conversion) {
    case TConversion::Boolean:
        item.SetAsBoolean(now.toBool());
        break;
    case TConversion::Index:
    case TConversion::Integer:
        item.SetAsInteger(now.toInt());
        break;
    case TConversion::Index7:
        // When no entry is selected (-1), this stores 127.
        item.SetAsInteger(now.toInt() & 0x7F);
        break;
    case TConversion::IntegerAsText:
        // Stored as decimal text, so 12 is written as "12" through SetValue rather than
        // SetAsInteger.
        item.SetValue(QString::number(now.toInt()));
        break;
    case TConversion::Float:
        item.SetAsFloat(now.toDouble());
        break;
    case TConversion::Currency:
    case TConversion::FloatAsCurrency:
        item.SetAsCurrency(static_cast<TmoxCurrency *>(control)->Value());
        break;
    case TConversion::CurrencyAsFloat:
        item.SetAsFloat(static_cast<TmoxCurrency *>(control)->Value().ToDouble());
        break;
    case TConversion::AbsFloatAsCurrency:
        // A rounding step is a size: a minus typed by mistake must not flip the rounding.
        item.SetAsFloat(std::abs(static_cast<TmoxCurrency *>(control)->Value().ToDouble()));
        break;
    case TConversion::IntegerAsCurrency:
        item.SetAsInteger(
            int(std::lround(static_cast<TmoxCurrency *>(control)->Value().ToDouble())));
        break;
    case TConversion::Text:
    case TConversion::PrinterName:
        item.SetValue(now.toString());
        break;
    case TConversion::Colour:
        // Stored as the signed 32-bit number the suite's other programs write.
        item.SetAsInteger(qint32(quint32(now.toUInt())));
        break;
    case TConversion::Time:
        item.SetAsTime(now.toTime());
        break;
    }
}

namespace {

// Only the first branch whose qobject_cast succeeds applies. A spin box row without Range gets the
// range 0..0, because Low and High default to 0.
void Shape(QWidget *control, const TRow &row)
{
    if (auto *amount = qobject_cast<TmoxCurrency *>(control)) {
        if (row.Places)
            amount->DecimalPlaces = *row.Places;
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        // A Length of 0 keeps the edit's own maximum length.
        if (row.Length > 0)
            edit->setMaxLength(row.Length);
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        spin->setRange(row.Low, row.High);
    } else if (auto *real = qobject_cast<QDoubleSpinBox *>(control)) {
        real->setRange(row.Low, row.High);
        real->setDecimals(1);
    } else if (auto *time = qobject_cast<QTimeEdit *>(control)) {
        time->setDisplayFormat(QStringLiteral("HH:mm"));
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // The entries are appended after any items the control already holds.
        combo->addItems(row.Entries);
    }
}

// Enables control while every box named is ticked, from now on.
void FollowBoxes(QWidget *control, QWidget *parent, const char *names)
{
    QList<QCheckBox *> boxes;
    for (const QString &name : QString::fromLatin1(names).split(u' ', Qt::SkipEmptyParts)) {
        // findChild searches parent's whole subtree by object name. The box must therefore already
        // exist under the same group, which means it comes from an earlier row.
        auto *box = parent->findChild<QCheckBox *>(name);
        if (!box)
            throw std::logic_error("a settings row is enabled by a box made after it");
        boxes << box;
    }
    // The lambda holds its own copy of the box list. Because control is the connection context,
    // the connections end when control is destroyed.
    auto follow = [control, boxes] {
        control->setEnabled(
            std::all_of(boxes.begin(), boxes.end(), [](QCheckBox *b) { return b->isChecked(); }));
    };
    for (QCheckBox *box : boxes)
        QObject::connect(box, &QCheckBox::toggled, control, follow);
    // This first call sets the starting state before any toggle happens. An empty names string
    // leaves boxes empty, and all_of over no boxes is true, so the control stays enabled.
    follow();
}

void AddRange(QFormLayout *form, QWidget *parent, const TRow *begin, const TRow *end,
              const TBind &bind)
{
    for (const TRow *row = begin; row != end; ++row) {
        const QString caption = QString::fromLatin1(row->Caption);
        // Control-less rows that reach this point are notes, because AddColumns and RowPage have
        // already cut out column breaks and Group rows.
        if (row->Control.Empty()) {
            form->addRow(new QLabel(caption, parent));
            continue;
        }
        // Make parents the widget to the group and stores it in the window's member, so the member
        // is set even if a later step throws.
        QWidget *control = row->Control.Make(parent);
        control->setObjectName(QLatin1String(row->Name));
        Shape(control, *row);
        // A check box carries its caption as its own text and spans the whole form, as does a
        // control with an empty caption.
        if (auto *box = qobject_cast<QCheckBox *>(control)) {
            box->setText(caption);
            form->addRow(box);
        } else if (caption.isEmpty()) {
            form->addRow(control);
        } else {
            form->addRow(caption, control);
        }
        if (row->Enabling)
            FollowBoxes(control, parent, row->Enabling);
        if (row->Hidden) {
            control->hide();
            // labelForField finds the label that addRow made for the caption. Check boxes and
            // caption-less controls have no label, so only the control is hidden.
            if (QWidget *label = form->labelForField(control))
                label->hide();
        }
        // Binding comes last, so the window receives a control that is already named, ranged and
        // listed.
        if (!std::holds_alternative<std::monostate>(row->Item))
            bind(control, row->Item, row->Conversion);
    }
}

} // namespace

namespace {

// The rows from begin to end in columns of forms, laid out in group.
void AddColumns(QWidget *group, const TRow *begin, const TRow *end, const TBind &bind)
{
    auto *columns = new QHBoxLayout(group);
    columns->setContentsMargins(6, 4, 6, 4);
    const TRow *start = begin;
    // The loop walks to one past the last row. Each break row (no control, no caption) or the end
    // closes a form holding the rows since start. For example, A, B, NextColumn, C gives the forms
    // [A, B] and [C], and a break as the very first row gives an empty first form.
    for (const TRow *row = begin;; ++row) {
        const bool last = row == end;
        if (!last && !(row->Control.Empty() && !row->Caption))
            continue;
        // Owned by the group before it is filled: a table in the wrong order throws from
        // AddRange, and the page (with everything in it) is freed on the way out.
        auto *form = new QFormLayout;
        form->setVerticalSpacing(3);
        // A stretch of 1 on every form makes the columns share the group's width equally.
        columns->addLayout(form, 1);
        AddRange(form, group, start, row, bind);
        if (last)
            break;
        // The break row itself is skipped, so it never reaches AddRange.
        start = row + 1;
    }
}

} // namespace

QWidget *RowPage(const char *name, std::initializer_list<TRow> rows, const TBind &bind)
{
    // The unique_ptr frees the page, and every group already made under it, if a logic_error
    // escapes.
    auto page = std::make_unique<QWidget>();
    page->setObjectName(QLatin1String(name));
    auto *grid = new QGridLayout(page.get());
    grid->setContentsMargins(4, 4, 4, 4);
    int bottom = 0;
    for (const TRow *row = rows.begin(); row != rows.end();) {
        // Only the table's first row can fail this check, because the inner loop stops only at a
        // Place row or at the end.
        if (!row->Place)
            throw std::logic_error("a settings page's rows start with a group");
        const TRow::TPlace at = *row->Place;
        // A null caption gives a plain panel, while an empty string still makes a group box with a
        // blank title.
        QWidget *group = row->Caption ? new QGroupBox(QString::fromLatin1(row->Caption), page.get())
                                      : new QWidget(page.get());
        if (row->Name)
            group->setObjectName(QLatin1String(row->Name));
        // This skips the Group row. The group's rows run up to the next Group row or the end, and
        // an empty run gives a group with one empty form.
        const TRow *first = ++row;
        while (row != rows.end() && !row->Place)
            ++row;
        AddColumns(group, first, row, bind);
        grid->addWidget(group, at.Row, at.Column, at.RowSpan, at.ColumnSpan);
        // Each column that starts a group gets stretch 1. A column reached only through a span
        // keeps its default stretch.
        grid->setColumnStretch(at.Column, 1);
        // bottom is one past the lowest row in use. For example, a group at row 1 with RowSpan 2
        // makes bottom 3.
        bottom = std::max(bottom, at.Row + at.RowSpan);
    }
    // This empty row takes the spare height, so the groups stay packed at the top.
    grid->setRowStretch(bottom, 1);
    // Ownership of the page passes to the caller.
    return page.release();
}

} // namespace settingsui
