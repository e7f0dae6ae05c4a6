/*
 * Holds the shop's printer definitions and the text helpers shared with the link tables.
 * T_PrintersItem reads a Printers row in Populate and writes it back in Update: an INSERT when the
 * key is below 1, with the new key read back, and otherwise an UPDATE. Setters mark the item
 * modified only when the value changes. T_Printers loads every printer in name order and deletes
 * by index, the row first and then the item. T_PrintersList holds only pointers into such a
 * collection.
 */
#include "cls_Printers.h"

// ---- texts ----

QString printertext::Trim(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Codes up to 32 count as blank, so tabs, line breaks and the code-0 marker go too; the marker
    // alone gives an empty text.
    while (first < last && text.at(first).unicode() <= u' ')
        ++first;
    // Bounded by first, so an all-blank text ends with first == last and mid returns an empty
    // text.
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

QString printertext::Stored(const QString &text)
{
    const QString trimmed = Trim(text);
    // For example, '  ' trims to empty and is written as the single code-0 character, while ' Bar
    // ' is written as 'Bar'.
    return trimmed.isEmpty() ? QString(QChar(0)) : trimmed;
}

// ---- T_PrintersItem ----

T_PrintersItem::T_PrintersItem(TRootCollection *collection)
    : TCollectionDBItem(collection)
{
    // Gives Name, which has no member initialiser, its index-based default.
    ResetFields();
}

void T_PrintersItem::ResetFields()
{
    m_category = 0;
    m_footerHeight = 0;
    m_model = 0;
    // For example, an item at index 3 gets 'New Printer3'.
    m_name = QStringLiteral("New Printer") + QString::number(Index());
    m_pageLength = 26;
    m_pageWidth = 0;
    m_printersID = -1;
    m_type = 0;
    m_printLateVoucher = false;
    m_extendedProductionSlip = false;
}

void T_PrintersItem::Clear()
{
    ResetFields();
    TCollectionDBItem::Clear();
}

void T_PrintersItem::CopyFrom(const TRootCollectionItem &)
{
    m_failures << TFailure::Info(QStringLiteral("T_PrintersItem.Clone not implemented yet"));
}

bool T_PrintersItem::Populate(platform::SqlQuery *dataSet)
{
    if (!TCollectionDBItem::Populate(dataSet))
        return false;
    // Narrowed to one byte, so only 0 to 255 survive; 257 would read as 1.
    m_category = std::uint8_t(dataSet->FieldByName(u"Category").AsInteger());
    m_footerHeight = dataSet->FieldByName(u"FooterHeight").AsInteger();
    m_model = dataSet->FieldByName(u"Model").AsInteger();
    m_name = printertext::Trim(dataSet->FieldByName(u"Name").AsString());
    m_pageLength = dataSet->FieldByName(u"PageLength").AsInteger();
    m_pageWidth = dataSet->FieldByName(u"PageWidth").AsInteger();
    m_printersID = dataSet->FieldByName(u"PrintersID").AsInteger();
    m_type = dataSet->FieldByName(u"Type").AsInteger();
    m_printLateVoucher = dataSet->FieldByName(u"PrintLateVoucher").AsBoolean();
    m_extendedProductionSlip = dataSet->FieldByName(u"ExtendedProductionSlip").AsBoolean();
    // Loaded values leave the item unmodified.
    SetModified(false);
    return true;
}

void T_PrintersItem::LoadByID(int printersID)
{
    SetEmpty(true);
    PopulateFromSQL({QStringLiteral("SELECT * FROM Printers WHERE PrintersID = :PrintersID")},
                    {{QStringLiteral("PrintersID"), printersID}});
}

int T_PrintersItem::Update()
{
    // Runs the write on every call, modified or not, and keeps the held name trimmed.
    m_name = printertext::Trim(m_name);
    const bool insert = m_printersID < 1;
    platform::SqlCommand &cmd = AdoCommand();
    if (insert) {
        cmd.SetCommandText(QStringLiteral(
            "INSERT INTO Printers (Category,FooterHeight,Model,Name,PageLength,PageWidth,Type, "
            "PrintLateVoucher, ExtendedProductionSlip) VALUES "
            "(:Category,:FooterHeight,:Model,:Name,:PageLength,:PageWidth,:Type, "
            ":PrintLateVoucher, :ExtendedProductionSlip) SELECT :IDField = @@Identity"));
        cmd.SetOutput(QStringLiteral("IDField"));
    } else {
        cmd.SetCommandText(QStringLiteral(
            "UPDATE Printers SET Category     = :Category,FooterHeight = :FooterHeight,"
            "Model        = :Model,Name         = :Name,PageLength   = :PageLength,"
            "PageWidth    = :PageWidth,PrintLateVoucher = :PrintLateVoucher,"
            "Type         = :Type, ExtendedProductionSlip = :ExtendedProductionSlip "
            "WHERE PrintersID = :PrintersID"));
        cmd.SetParam(QStringLiteral("PrintersID"), m_printersID);
    }
    cmd.SetParam(QStringLiteral("Category"), int(m_category));
    cmd.SetParam(QStringLiteral("FooterHeight"), m_footerHeight);
    cmd.SetParam(QStringLiteral("Model"), m_model);
    // An empty name goes in as the code-0 marker.
    cmd.SetParam(QStringLiteral("Name"), printertext::Stored(m_name));
    cmd.SetParam(QStringLiteral("PageLength"), m_pageLength);
    cmd.SetParam(QStringLiteral("PageWidth"), m_pageWidth);
    cmd.SetParam(QStringLiteral("Type"), m_type);
    cmd.SetParam(QStringLiteral("PrintLateVoucher"), m_printLateVoucher);
    cmd.SetParam(QStringLiteral("ExtendedProductionSlip"), m_extendedProductionSlip);
    const int rows = TCollectionDBItem::Update();
    // The new key is taken only when the insert wrote a row.
    if (insert && rows > 0)
        m_printersID = cmd.ParamValue(QStringLiteral("IDField")).toInt();
    return rows;
}

int T_PrintersItem::Delete()
{
    AdoCommand().SetCommandText(
        QStringLiteral("DELETE FROM PRINTERS WHERE PrintersID = :PrintersID"));
    AdoCommand().SetParam(QStringLiteral("PrintersID"), m_printersID);
    return TCollectionDBItem::Delete();
}

namespace {

// Same change-only helper as in the link file; each file keeps its own copy in an anonymous
// namespace.
template<class T> void Store(T &field, const T &value, TRootCollectionItem &item)
{
    if (field == value)
        return;
    field = value;
    item.SetModified(true);
}

} // namespace

void T_PrintersItem::SetCategory(std::uint8_t value)
{
    Store(m_category, value, *this);
}
void T_PrintersItem::SetFooterHeight(int value)
{
    Store(m_footerHeight, value, *this);
}
void T_PrintersItem::SetModel(int value)
{
    Store(m_model, value, *this);
}
void T_PrintersItem::SetPageLength(int value)
{
    Store(m_pageLength, value, *this);
}
void T_PrintersItem::SetPageWidth(int value)
{
    Store(m_pageWidth, value, *this);
}
void T_PrintersItem::SetType(int value)
{
    Store(m_type, value, *this);
}
void T_PrintersItem::SetPrintLateVoucher(bool value)
{
    Store(m_printLateVoucher, value, *this);
}
void T_PrintersItem::SetExtendedProductionSlip(bool value)
{
    Store(m_extendedProductionSlip, value, *this);
}

void T_PrintersItem::SetName(const QString &value)
{
    if (value == m_name)
        return;
    // Held trimmed so that Name() always returns the trimmed form.
    m_name = printertext::Trim(value);
    SetModified(true);
}

// ---- T_Printers ----

T_Printers::T_Printers(TItemClass itemClass)
    : TCollectionDB(itemClass)
{ }

void T_Printers::LoadAll()
{
    platform::SqlQuery &query = AdoQuery();
    query.Close();
    query.SetSQL(QStringLiteral("SELECT * FROM Printers ORDER BY Name Asc"));
    query.Open();
    if (!query.IsEmpty())
        Populate(&query);
}

void T_Printers::DeleteAt(int index)
{
    // The row goes first; if its DELETE throws, the removal is skipped and the item stays in the
    // collection.
    Items(index)->Delete();
    TRootCollection::Delete(index);
}

// ---- T_PrintersList ----

void T_PrintersList::Assign(const T_PrintersList &other)
{
    // Returns early on self-assignment, since clearing first would also empty other.
    if (&other == this)
        return;
    clear();
    // Copies pointers only, so both lists then share the same items.
    for (T_PrintersItem *item : other)
        append(item);
}
