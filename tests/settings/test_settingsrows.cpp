// The settings pages' rows, without the window: what one table of rows makes (names,
// captions, shapes, hidden rows, columns), what it hands to the window to bind, the
// enabling rules, and the conversions between a stored item and its control.

#include "settings/SettingsRows.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace settingsui;
using L = TVelaLocalItem;
using G = TVelaGlobalItem;

// Records one call of the bind callback. The defaulted equality lets a whole vector of these be
// compared with the expected list in one assertion.
struct Bound
{
    QString name;
    TItem item;
    TConversion conversion;
    bool operator==(const Bound &) const = default;
};

// The controls a page keeps, and what the builder handed over to bind.
struct Page
{
    // Every control pointer starts null. Build fills each one through its row, and the tests then
    // read and drive the controls through these members.
    QCheckBox *chkOn = nullptr, *chkRemote = nullptr, *chkSpare = nullptr;
    QComboBox *cboLook = nullptr, *cboPrinter = nullptr;
    QSpinBox *spinDelay = nullptr;
    QDoubleSpinBox *spinGrid = nullptr;
    TmoxCurrency *numFloat = nullptr, *numFeet = nullptr;
    QLineEdit *txtName = nullptr, *txtAddress = nullptr, *txtPlain = nullptr;
    QTimeEdit *dtpStart = nullptr;
    TColorBox *colText = nullptr;
    // Filled by the bind callback in the order RowPage calls it. Rows that name no item, such as
    // chkSpare and txtPlain, never appear here.
    std::vector<Bound> bound;
    // Owns the built page. The controls are its children, so they stay alive exactly as long as
    // this Page does.
    std::unique_ptr<QWidget> page;

    // The table runs into two columns. The first holds seven controls plus the note, so it has 8
    // rows. NextColumn starts the second, which holds numFloat through chkSpare, so it has 6 rows.
    // The null-titled Group then opens a plain panel for txtPlain outside the box.
    QGroupBox *Build()
    {
        page.reset(RowPage(
            "tsTill",
            {
                TRow::Group("Till Settings", 0, 0, "grpTill"),
                {chkOn, "chkOn", "Use it", L::CcNomad},
                TRow(chkRemote, "chkRemote", "Remote", L::CcNomadUseRemote).EnabledWhen("chkOn"),
                TRow(txtAddress, "txtAddress", "", L::CcNomadRemoteAddr)
                    .EnabledWhen("chkOn chkRemote"),
                TRow(cboLook, "cboLook", "Form Look", L::FormLook, TConversion::Index7)
                    .List({"Normal", "Touchscreen"}),
                {cboPrinter, "cboPrinter", "Report", L::PreprtDev, TConversion::PrinterName},
                TRow(spinDelay, "spinDelay", "Delay", L::CloseDelay).Range(0, 10),
                TRow(spinGrid, "spinGrid", "Grid", L::GridSize).Range(1, 10),
                TRow::Note("(a note)"),
                TRow::NextColumn(),
                {numFloat, "numFloat", "Float", G::VatRate, TConversion::CurrencyAsFloat},
                TRow(numFeet, "numFeet", "Feet", G::StoreSquareFeet).Decimals(0).Hide(),
                TRow(txtName, "txtName", "Business Name", G::BusName).MaxLength(50),
                {dtpStart, "dtpStart", "Trade Until", G::DayStart},
                {colText, "colText", "Text colour", G::ImgTxtColour},
                {chkSpare, "chkSpare", "Not an item"},
                TRow::Group(nullptr, 1, 0),
                {txtPlain, "txtPlain", "Outside a box"},
            },
            [this](QWidget *control, const TItem &item, TConversion conversion) {
                // Stores the control's object name rather than its pointer, so the expected list
                // can be written as plain text.
                bound.push_back({control->objectName(), item, conversion});
            }));
        // Returns the one box named by Group's fourth argument. If the builder made no such box
        // this is null, and the test asserts that.
        return page->findChild<QGroupBox *>(QStringLiteral("grpTill"));
    }
};

TEST(SettingsRows, OneTableMakesNamesCaptionsShapesAndColumns)
{
    Page page;
    QGroupBox *group = page.Build();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(page.page->objectName(), "tsTill");
    EXPECT_EQ(group->title(), "Till Settings");
    // The plain panel is no box, and the rows go to their own group.
    EXPECT_EQ(page.page->findChildren<QGroupBox *>().size(), 1);
    // txtPlain sits in the plain panel, and the panel sits directly on the page rather than inside
    // a group box.
    EXPECT_EQ(page.txtPlain->parentWidget()->parentWidget(), page.page.get());
    const QList<QFormLayout *> columns = group->findChildren<QFormLayout *>();
    ASSERT_EQ(columns.size(), 2);
    // Seven controls and the note make 8 rows. The second column's six controls make 6.
    EXPECT_EQ(columns[0]->rowCount(), 8);
    EXPECT_EQ(columns[1]->rowCount(), 6);

    // Every member is kept and named; a check box carries its caption, any other control
    // stands after a label with it.
    EXPECT_EQ(page.chkOn->objectName(), "chkOn");
    EXPECT_EQ(page.chkOn->text(), "Use it");
    // Looks in both columns for the label paired with the control. An empty caption, such as
    // txtAddress's, makes no label, so it gives "(none)".
    auto caption = [&](QWidget *control) {
        for (QFormLayout *form : columns)
            if (auto *label = qobject_cast<QLabel *>(form->labelForField(control)))
                return label->text();
        return QStringLiteral("(none)");
    };
    EXPECT_EQ(caption(page.cboLook), "Form Look");
    EXPECT_EQ(caption(page.txtName), "Business Name");
    EXPECT_EQ(caption(page.txtAddress), "(none)");
    QStringList texts;
    for (const QLabel *label : group->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("(a note)"));

    EXPECT_EQ(page.cboLook->count(), 2);
    EXPECT_EQ(page.cboLook->itemText(1), "Touchscreen");
    EXPECT_EQ(page.cboPrinter->count(), 0);
    EXPECT_EQ(page.spinDelay->maximum(), 10);
    EXPECT_EQ(page.spinGrid->minimum(), 1);
    // The row gives no decimals, yet the builder sets one, which differs from QDoubleSpinBox's own
    // default of two.
    EXPECT_EQ(page.spinGrid->decimals(), 1);
    // numFloat gets two decimal places without a Decimals call. numFeet's Decimals(0) overrides
    // that.
    EXPECT_EQ(page.numFloat->DecimalPlaces, 2);
    EXPECT_EQ(page.numFeet->DecimalPlaces, 0);
    EXPECT_EQ(page.txtName->maxLength(), 50);
    EXPECT_EQ(page.dtpStart->displayFormat(), "HH:mm");
    // A hidden row hides its label too, and is still bound.
    EXPECT_TRUE(page.numFeet->isHidden());
    // Hide also hides the field's form label. The bind test shows numFeet is still handed over.
    EXPECT_TRUE(columns[1]->labelForField(page.numFeet)->isHidden());
}

// A row without a conversion takes one from its control's type: check box Boolean, line edit Text,
// QSpinBox Integer, QDoubleSpinBox Float, TmoxCurrency Currency, time edit Time and colour box
// Colour. Explicit conversions such as Index7 and PrinterName are kept.
TEST(SettingsRows, BoundRowsReachTheWindowInOrderWithTheirConversion)
{
    Page page;
    page.Build();
    const std::vector<Bound> expected {
        {"chkOn", L::CcNomad, TConversion::Boolean},
        {"chkRemote", L::CcNomadUseRemote, TConversion::Boolean},
        {"txtAddress", L::CcNomadRemoteAddr, TConversion::Text},
        {"cboLook", L::FormLook, TConversion::Index7},
        {"cboPrinter", L::PreprtDev, TConversion::PrinterName},
        {"spinDelay", L::CloseDelay, TConversion::Integer},
        {"spinGrid", L::GridSize, TConversion::Float},
        {"numFloat", G::VatRate, TConversion::CurrencyAsFloat},
        {"numFeet", G::StoreSquareFeet, TConversion::Currency},
        {"txtName", G::BusName, TConversion::Text},
        {"dtpStart", G::DayStart, TConversion::Time},
        {"colText", G::ImgTxtColour, TConversion::Colour},
    };
    EXPECT_EQ(page.bound, expected);
}

// EnabledWhen lists names separated by spaces. A row is enabled only while every named box is
// checked, and the state is rechecked on each toggle.
TEST(SettingsRows, EnablingFollowsEveryBoxNamed)
{
    Page page;
    page.Build();
    struct Case
    {
        const char *name;
        bool on, remote;
        bool remoteEnabled, addressEnabled;
    };
    // In "only the second", chkRemote is ticked but disabled because chkOn is off, so txtAddress,
    // which needs both, stays off.
    const Case cases[] = {
        {"nothing ticked", false, false, false, false},
        {"only the first", true, false, true, false},
        {"both", true, true, true, true},
        {"only the second", false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        page.chkOn->setChecked(c.on);
        page.chkRemote->setChecked(c.remote);
        EXPECT_EQ(page.chkRemote->isEnabled(), c.remoteEnabled);
        EXPECT_EQ(page.txtAddress->isEnabled(), c.addressEnabled);
    }
    // A row with no EnabledWhen is never disabled by the rules.
    EXPECT_TRUE(page.chkSpare->isEnabled());

    // Null pointers for tables that are meant to fail; nothing is bound through none.
    QCheckBox *late = nullptr, *early = nullptr;
    const TBind none = [](QWidget *, const TItem &, TConversion) {
    };
    // EnabledWhen may only name a row already built, so naming "late" before it exists throws.
    EXPECT_THROW(RowPage("tsWrong",
                         {TRow::Group("Wrong order", 0, 0),
                          TRow(early, "early", "Early").EnabledWhen("late"),
                          {late, "late", "Late"}},
                         none),
                 std::logic_error);
    // A row before any Group has nowhere to go and throws.
    EXPECT_THROW(RowPage("tsNoGroup", {{late, "late", "Late"}}, none), std::logic_error);
}

// A stored text shown and written back through each conversion that changes it on the way.
TEST(SettingsRows, ConversionsBetweenTheStoredTextAndTheControl)
{
    // Each case fills a control from the stored text, reads back what it shows, then stores that
    // value into a fresh item.
    struct Case
    {
        const char *name;
        TConversion conversion;
        const char *stored;
        QVariant shown; // ControlValue after FillControl
        const char *saved; // after StoreControl of what is shown
    };
    // Index7 takes the low seven bits: 129 is 128 + 1, so it shows index 1 and saves "1". For
    // Colour, -2147483643 read as unsigned 32 bits is 4294967296 - 2147483643 = 2147483653, and
    // saving turns it back into the signed text.
    const Case cases[] = {
        {"index of seven bits", TConversion::Index7, "129", 1, "1"},
        {"system colour keeps its top bit", TConversion::Colour, "-2147483643", 2147483653u,
         "-2147483643"},
        {"integer spin stored as its text", TConversion::IntegerAsText, "45", 45, "45"},
        {"rounded amount", TConversion::IntegerAsCurrency, "250", QStringLiteral("250"), "250"},
        {"printer this machine lacks is kept", TConversion::PrinterName, "Bar Zebra",
         QStringLiteral("Bar Zebra"), "Bar Zebra"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass has its own parent, which deletes that pass's control when the pass ends.
        QWidget parent;
        QWidget *control = nullptr;
        // Builds the control shape each conversion expects. The default covers PrinterName with a
        // list that lacks "Bar Zebra", so keeping an unlisted name is what gets tested.
        switch (c.conversion) {
        case TConversion::Index7:
            control = new QComboBox(&parent);
            static_cast<QComboBox *>(control)->addItems({"Normal", "Touchscreen"});
            break;
        case TConversion::Colour:
            control = new TColorBox(&parent);
            break;
        case TConversion::IntegerAsText:
            control = new QSpinBox(&parent);
            static_cast<QSpinBox *>(control)->setRange(0, 9999);
            break;
        case TConversion::IntegerAsCurrency:
            control = new TmoxCurrency(&parent);
            break;
        default:
            control = new QComboBox(&parent);
            static_cast<QComboBox *>(control)->addItems({"Kitchen Label", "Office Laser"});
            break;
        }
        TSysDataItem item;
        item.SetValue(QLatin1String(c.stored));
        FillControl(control, c.conversion, item);
        EXPECT_EQ(ControlValue(control, c.conversion), c.shown);
        TSysDataItem saved;
        // Writes what the control shows, not the original item, so the saved text proves the round
        // trip.
        StoreControl(control, c.conversion, ControlValue(control, c.conversion), saved);
        EXPECT_EQ(saved.Value(), QLatin1String(c.saved));
    }
}

// A pole display item that is not a number is put right and shows the first entry; any
// other list item that is not a number is an error the window reports.
TEST(SettingsRows, OnlyThePoleDisplayListPutsABadNumberRight)
{
    // The list holds "(None)" and "COM1", and the item holds the text "COM1" rather than an index.
    QComboBox list;
    list.addItems({"(None)", "COM1"});
    TSysDataItem item;
    item.SetValue(QStringLiteral("COM1"));
    // Cleared first so that Modified() afterwards can only have been set by the repair.
    item.SetModified(false);
    // Without the fourth argument, a value that is not a number is thrown back to the caller.
    EXPECT_ANY_THROW(FillControl(&list, TConversion::Index, item));
    // With the repair flag the control shows entry 0, the item becomes "0" and it is marked
    // modified so the next save writes it.
    FillControl(&list, TConversion::Index, item, true);
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(item.Value(), "0");
    EXPECT_TRUE(item.Modified());
}

} // namespace
