/*
 * Database-backed collections where each item and each collection has its own query and command,
 * bound to a connection it does not own. The collection passes its connection to the items it
 * already holds through SetAdoConnection. ItemCreated passes it to each item created afterwards.
 * Loading clears the collection and adds one item per row, and each item reads the current row
 * through its own Populate. Saving runs an item's command only while that item is modified or new,
 * and the flags are cleared after the command returns.
 */
#include "clsCollectionDB.h"

#include "clsEZXException.h"

#include <stdexcept>

// ---- TCollectionDBItem ----

TCollectionDBItem::TCollectionDBItem(TRootCollection *collection)
    : TRootCollectionItem(collection)
{ }

// The flags are reset after the inherited Clear, so a cleared item is neither modified nor new and
// its Update sends nothing.
void TCollectionDBItem::Clear()
{
    TRootCollectionItem::Clear();
    SetModified(false);
    SetNewRecord(false);
    m_empty = true;
}

void TCollectionDBItem::CopyFrom(const TRootCollectionItem &source)
{
    TRootCollectionItem::CopyFrom(source);
    // Only a DB item source carries Empty and a connection; any other source contributes just the
    // inherited part.
    if (const auto *db = dynamic_cast<const TCollectionDBItem *>(&source)) {
        m_empty = db->Empty();
        // A source without a connection (a standalone template) must not cut the copy off
        // from the database it is to be saved to.
        if (db->AdoConnection())
            SetAdoConnection(db->AdoConnection());
    }
}

void TCollectionDBItem::SetEmpty(bool value)
{
    m_empty = value;
    // Clear is virtual, so a derived item's Clear also runs, and it ends with m_empty true again;
    // false only changes the flag.
    if (value)
        Clear();
}

bool TCollectionDBItem::Populate(platform::SqlQuery *dataSet)
{
    // A null dataSet counts as empty, so the item is cleared and false is returned. Otherwise only
    // Empty is set, and the derived Populate reads the columns.
    SetEmpty(!dataSet || dataSet->IsEmpty());
    return !m_empty;
}

namespace {

void OpenWith(platform::SqlQuery &query, const QStringList &lines, const QVariantMap &params)
{
    query.Close();
    query.SetSQL(lines);
    query.SetParams(params);
    query.Open();
}

} // namespace

bool TCollectionDBItem::PopulateFromSQL(const QStringList &lines, const QVariantMap &params)
{
    OpenWith(m_query, lines, params);
    return Populate(&m_query);
}

void TCollectionDBItem::SetAdoConnection(platform::SqlConnection *connection)
{
    m_connection = connection;
    m_query.SetConnection(connection);
    m_command.SetConnection(connection);
}

int TCollectionDBItem::Delete()
{
    return m_command.Execute();
}

int TCollectionDBItem::Update()
{
    if (!Modified() && !NewRecord())
        return 0;
    const int rows = m_command.Execute();
    // ClearFlags comes after Execute, so a throwing Execute leaves Modified and NewRecord as they
    // were.
    ClearFlags();
    return rows;
}

// ---- TCollectionDB ----

TCollectionDB::TCollectionDB(TItemClass itemClass)
    : TRootCollection(itemClass)
{ }

TCollectionDB::~TCollectionDB()
{
    m_connection = nullptr;
    // The qualified call is not virtual, so only TCollectionDB's Clear runs here, after the
    // connection pointer has been dropped.
    TCollectionDB::Clear();
}

TCollectionDBItem *TCollectionDB::Add()
{
    return static_cast<TCollectionDBItem *>(TRootCollection::Add());
}

void TCollectionDB::ItemCreated(TRootCollectionItem *item)
{
    static_cast<TCollectionDBItem *>(item)->SetAdoConnection(m_connection);
}

void TCollectionDB::SetAdoConnection(platform::SqlConnection *connection)
{
    m_connection = connection;
    m_query.SetConnection(connection);
    m_command.SetConnection(connection);
    // The guard's destructor calls EndUpdate even when an item's SetAdoConnection throws part-way
    // through the loop.
    struct UpdateGuard
    {
        TCollectionDB &c;
        explicit UpdateGuard(TCollectionDB &collection)
            : c(collection)
        {
            c.BeginUpdate();
        }
        ~UpdateGuard() { c.EndUpdate(); }
    } guard(*this);
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetAdoConnection(connection);
}

int TCollectionDB::Populate(platform::SqlQuery *dataSet)
{
    if (!ItemClass())
        throw EZXException(
            QStringLiteral(
                "An instance of TCollection has been instantiated without it's ItemClass set"),
            QStringLiteral("TCollectionDB.Populate"));
    if (!dataSet)
        throw EZXException(
            QStringLiteral("Cannot call TCollectionDB.Populate with a nil DataSet parameter"),
            QStringLiteral("TCollectionDB.Populate"));
    // Clear comes before the IsEmpty check, so an empty result still leaves the collection empty
    // (and the dataSet open).
    Clear();
    if (dataSet->IsEmpty())
        return 0;
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        TCollectionDBItem *item = Add();
        item->Populate(dataSet);
        item->SetNewRecord(false);
    }
    dataSet->Close();
    return Count();
}

int TCollectionDB::PopulateFromSQL(const QStringList &lines, const QVariantMap &params)
{
    OpenWith(m_query, lines, params);
    return Populate(&m_query);
}

void TCollectionDB::Clear()
{
    TRootCollection::Clear();
}

int TCollectionDB::DeleteAll()
{
    int rows = 0;
    for (int i = 0; i < Count(); ++i)
        rows += Items(i)->Delete();
    return rows;
}

TCollectionDBItem *TCollectionDB::MoveItem(TCollectionDBItem *item, TCollectionDB *target,
                                           int index)
{
    if (!item || item->Collection() != this || !target)
        throw std::invalid_argument(
            "TCollectionDB.MoveItem: the item is not one of this collection's");
    // Example: with target holding 4 items, an index of -1 or 9 becomes 4, which appends the copy.
    if (index < 0 || index > target->Count())
        index = target->Count();
    TCollectionDBItem *copy = target->Insert(index);
    target->MarkModifiedFrom(index + 1);
    copy->CopyFrom(*item);
    copy->SetNewRecord(true);
    const int from = item->Index();
    // from is read before Delete. The items after it then move down one place each, so they are
    // marked modified from that position onward.
    MarkModifiedFrom(from);
    Delete(from);
    Update();
    // When target is this, the Update above has already saved both sides.
    if (target != this)
        target->Update();
    return copy;
}

int TCollectionDB::Update()
{
    if (ModifiedCount() == 0 && NewCount() == 0)
        return 0;
    int rows = 0;
    for (int i = 0; i < Count(); ++i)
        rows += Items(i)->Update();
    return rows;
}

void TCollectionDB::ClearItems()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->Clear();
}

int TCollectionDB::ExecuteCommand()
{
    if (m_command.CommandText().isEmpty())
        return 0;
    if (!m_connection)
        throw EZXException(
            QStringLiteral("Cannot execute a TCollectionDB.AdoCommand query without setting "
                           "TCollectionDB.AdoConnection"),
            QStringLiteral("TCollectionDB.ExecuteCommand"));
    return m_command.Execute();
}
