#pragma once

// The settings window's pages as tables of rows. A row names its control (the window's
// member that keeps it, whose type says which control is made, and its object name), the
// caption, the settings item it edits, how the stored text and the control convert, and
// the check boxes that must be ticked for it to be enabled. One builder (RowPage) makes a
// page from its table and hands each bound row to the window. Main thread only.
//
//     RowPage("tsReports", {
//         TRow::Group("Report settings", 0, 0),
//         {chkSlipReports, "chkSlipReports", "Use slip printer reports", L::SlipReports},
//         TRow(spinCopies, "spinCopies", "Copies", L::InvCopies).Range(0, 20),
//     }, bind);

#include "controls/ColorBox.h"
#include "controls/NumEditPro.h"
#include "suite/clsVelaSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <QTimeEdit>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <variant>

namespace settingsui {

// How a control shows its item and how it is written back.
enum class TConversion {
    Boolean, // check box: AsBoolean / SetAsBoolean
    Index, // list: the item index through AsInteger / SetAsInteger
    Index7, // list: the low seven bits of the item index (no selection gives 127)
    Integer, // spin box: AsInteger / SetAsInteger
    Float, // spin box: AsFloat / SetAsFloat
    Currency, // currency edit: AsCurrency / SetAsCurrency
    FloatAsCurrency, // currency edit: AsFloat / SetAsCurrency
    Text, // line edit: Value / SetValue
    PrinterName, // list of this machine's printers: Value / SetValue (a stored name this
                 // machine lacks is added to the list, so it is kept)
    Colour, // colour list: the stored number as a TColor, top bit included
    IntegerAsText, // spin box: AsInteger / the spin box's text
    Time, // time edit: AsTime / SetAsTime
    CurrencyAsFloat, // currency edit: AsCurrency / SetAsFloat of the amount shown
    IntegerAsCurrency, // currency edit without decimals: AsInteger / the amount rounded
    AbsFloatAsCurrency, // currency edit: AsFloat / SetAsFloat of the amount's absolute value
};

// The control's value as compared to decide whether it was changed, and read by StoreControl.
QVariant ControlValue(QWidget *control, TConversion conversion);
// Shows item in control. With poleFallback, a list item that is not a number is put right
// (set to 0) and shows the first entry.
void FillControl(QWidget *control, TConversion conversion, TSysDataItem &item,
                 bool poleFallback = false);
// Writes value (ControlValue of control) into item.
void StoreControl(QWidget *control, TConversion conversion, const QVariant &value,
                  TSysDataItem &item);

// Calls slot on receiver whenever the user (or code) changes the control's value.
template<class R> void ConnectChange(QWidget *control, R *receiver, void (R::*slot)())
{
    if (auto *box = qobject_cast<QCheckBox *>(control))
        QObject::connect(box, &QCheckBox::toggled, receiver, slot);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        QObject::connect(combo, &QComboBox::currentIndexChanged, receiver, slot);
    else if (auto *spin = qobject_cast<QSpinBox *>(control))
        QObject::connect(spin, &QSpinBox::valueChanged, receiver, slot);
    else if (auto *real = qobject_cast<QDoubleSpinBox *>(control))
        QObject::connect(real, &QDoubleSpinBox::valueChanged, receiver, slot);
    else if (auto *time = qobject_cast<QTimeEdit *>(control))
        QObject::connect(time, &QTimeEdit::timeChanged, receiver, slot);
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        QObject::connect(edit, &QLineEdit::textChanged, receiver, slot);
}

// The window's member a row's control is kept in (referred to, so the window must outlive
// the row). Its type says what is made and how the item converts unless the row says
// otherwise: a check box a Boolean, a list an Index, a spin box an Integer, a spin box with
// decimals (one) a Float, a currency edit a Currency, a line edit Text, a time edit a Time
// (shown HH:mm), a colour list a Colour. Empty for a row of text only.
class TSlot
{
public:
    TSlot() = default;
    template<class T>
    TSlot(T *&member) // implicit: a row names its member as it is
        : m_make([&member](QWidget *parent) -> QWidget * { return member = new T(parent); })
        , m_conversion(Natural<T>())
    { }

    bool Empty() const { return !m_make; }
    QWidget *Make(QWidget *parent) const { return m_make(parent); }
    TConversion Conversion() const { return m_conversion; }

private:
    template<class T> static constexpr TConversion Natural()
    {
        if constexpr (std::is_same_v<T, QCheckBox>)
            return TConversion::Boolean;
        else if constexpr (std::is_same_v<T, TColorBox>)
            return TConversion::Colour;
        else if constexpr (std::is_same_v<T, QComboBox>)
            return TConversion::Index;
        else if constexpr (std::is_same_v<T, QSpinBox>)
            return TConversion::Integer;
        else if constexpr (std::is_same_v<T, QDoubleSpinBox>)
            return TConversion::Float;
        else if constexpr (std::is_same_v<T, TmoxCurrency>)
            return TConversion::Currency;
        else if constexpr (std::is_same_v<T, QTimeEdit>)
            return TConversion::Time;
        else
            return TConversion::Text;
    }

    std::function<QWidget *(QWidget *)> m_make;
    TConversion m_conversion = TConversion::Text;
};

// The item a row edits: a till's, the shop's, or none (the window handles the control).
using TItem = std::variant<std::monostate, TVelaLocalItem, TVelaGlobalItem>;

struct TRow
{
    TRow(TSlot control, const char *name, const char *caption, TItem item = {},
         std::optional<TConversion> conversion = {})
        : Control(std::move(control))
        , Name(name)
        , Caption(caption)
        , Item(item)
        , Conversion(conversion.value_or(Control.Conversion()))
    { }
    // A line of text across the form.
    static TRow Note(const char *text) { return TRow({}, nullptr, text); }
    // The rows after it go into a further column beside the ones before.
    static TRow NextColumn() { return TRow({}, nullptr, nullptr); }
    // On a page (RowPage): the rows after it go into a group box titled title (a plain
    // panel for none), named name when given, in the page's grid at row and column.
    static TRow Group(const char *title, int row, int column, const char *name = nullptr,
                      int rowSpan = 1, int columnSpan = 1)
    {
        return TRow({}, name, title)
            .With(&TRow::Place, std::optional<TPlace>({row, column, rowSpan, columnSpan}));
    }

    TRow List(const QStringList &entries) const { return With(&TRow::Entries, entries); }
    TRow Range(int low, int high) const { return With(&TRow::Low, low).With(&TRow::High, high); }
    TRow Decimals(int places) const { return With(&TRow::Places, std::optional<int>(places)); }
    TRow MaxLength(int length) const { return With(&TRow::Length, length); }
    TRow EnabledWhen(const char *boxes) const { return With(&TRow::Enabling, boxes); }
    TRow Hide() const { return With(&TRow::Hidden, true); }

    TSlot Control;
    const char *Name; // the control's object name
    const char *Caption; // shown before the control; a check box's own text
    TItem Item;
    TConversion Conversion;
    QStringList Entries; // a list's entries
    int Low = 0, High = 0; // a spin box's range
    std::optional<int> Places; // an amount's decimal places; its own default (2) otherwise
    int Length = 0; // an edit's maximum length; 0: the edit's own
    // Check boxes (object names, blank-separated) that must all be ticked for the control to
    // be enabled; made before this row in the same group.
    const char *Enabling = nullptr;
    bool Hidden = false; // kept, filled and saved, never shown
    struct TPlace
    {
        int Row, Column, RowSpan, ColumnSpan;
    };
    std::optional<TPlace> Place; // a group's place on its page

private:
    template<class V> TRow With(V TRow::*field, const V &value) const
    {
        TRow row = *this;
        row.*field = value;
        return row;
    }
};

// Hands a made control with its item and conversion to the window.
using TBind = std::function<void(QWidget *control, const TItem &item, TConversion conversion)>;

// A page (named name) of groups in a grid, each made from the rows after its Group row: the
// rows as one form per column, a check box or a control without a caption across its form,
// any other control after its caption. Each control is made, named, shaped and kept in its
// member; bound rows go to bind, in order. The space below the last group is left empty.
// The page's layout is its QGridLayout, for what a table cannot describe. Throws
// std::logic_error for rows before the first group or an enabling box made after its row.
QWidget *RowPage(const char *name, std::initializer_list<TRow> rows, const TBind &bind);

} // namespace settingsui
