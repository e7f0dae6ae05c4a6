/*
 * Loads and saves departments and the links that say which departments a till offers, on top of
 * TCollectionDB's shared query and command. Each collection opens its AdoQuery and hands it to
 * Populate, which builds the items through CreateItemOf. Each link item then loads its own
 * department by code with a further query. A link item's Update fills AdoCommand with an INSERT or
 * an UPDATE and lets the base class run it. Setters mark an item modified only when the value
 * really changes, and that flag decides whether Update writes anything.
 */
#include "clsDepartments.h"

// ---- TDepartmentsItem ----

TDepartmentsItem::TDepartmentsItem(TRootCollection *collection)
    : TCollectionDBItem(collection)
{ }

void TDepartmentsItem::Clear()
{
    // For index 3 this gives "New Department3", with no space.
    m_description = QStringLiteral("New Department") + QString::number(Index());
    m_code.clear();
    TCollectionDBItem::Clear();
}

bool TDepartmentsItem::Populate(platform::SqlQuery *dataSet)
{
    if (!TCollectionDBItem::Populate(dataSet))
        return false;
    m_description = dataSet->FieldByName(u"Description").AsString().trimmed();
    m_code = dataSet->FieldByName(u"Code").AsString().trimmed();
    // Values just read are not edits, so the modified flag is reset.
    SetModified(false);
    return true;
}

bool TDepartmentsItem::LoadByCode(const QString &code)
{
    // The code is bound as a parameter rather than pasted into the statement text.
    return PopulateFromSQL(QStringList {QStringLiteral("SELECT * FROM Departments WHERE Code = "
                                                       ":Code")},
                           QVariantMap {{QStringLiteral("Code"), code}});
}

TDepartments::TDepartments()
    : TCollectionDB(&CreateItemOf<TDepartmentsItem>)
{ }

void TDepartments::LoadAll()
{
    platform::SqlQuery &query = AdoQuery();
    query.Close();
    query.ClearParams();
    query.SetSQL(QStringLiteral("SELECT * FROM Departments ORDER BY Description Asc"));
    query.Open();
    // On an empty result this returns before Populate, so the items already held are kept.
    if (query.IsEmpty()) {
        query.Close();
        return;
    }
    Populate(&query);
}

// ---- TTillsLinkDepartmentItem ----

TTillsLinkDepartmentItem::TTillsLinkDepartmentItem(TRootCollection *collection)
    : TCollectionDBItem(collection)
{ }

void TTillsLinkDepartmentItem::Clear()
{
    m_active = false;
    // A key of 0 makes the next Update an INSERT.
    m_fkTillsID = -1;
    m_id = 0;
    m_department.Clear();
    TCollectionDBItem::Clear();
}

void TTillsLinkDepartmentItem::CopyFrom(const TRootCollectionItem &) { }

TFailure TTillsLinkDepartmentItem::Clone(const TRootCollectionItem &source)
{
    CopyFrom(source);
    return TFailure::Info(QStringLiteral("TTillsLinkDepartmentItem.Clone not implemented"));
}

void TTillsLinkDepartmentItem::SetAdoConnection(platform::SqlConnection *connection)
{
    TCollectionDBItem::SetAdoConnection(connection);
    // The owned department runs its own query in Populate, so it needs the same connection.
    m_department.SetAdoConnection(connection);
}

bool TTillsLinkDepartmentItem::Populate(platform::SqlQuery *dataSet)
{
    if (!TCollectionDBItem::Populate(dataSet))
        return false;
    m_id = dataSet->FieldByName(u"TillsLinkDepartmentID").AsInteger();
    m_active = dataSet->FieldByName(u"Active").AsBoolean();
    m_fkTillsID = dataSet->FieldByName(u"fkTillsID").AsInteger();
    // fkDepartmentID holds the department's Code, trimmed before the lookup.
    const QString code = dataSet->FieldByName(u"fkDepartmentID").AsString().trimmed();
    // A link to a department that has gone keeps its code, so saving writes it back as it was.
    if (!m_department.LoadByCode(code))
        m_department.SetCode(code);
    SetModified(false);
    return true;
}

int TTillsLinkDepartmentItem::Update()
{
    // An unmodified item that is already stored writes nothing and returns 0.
    if (!Modified() && !NewRecord())
        return 0;
    // Any key below 1, including 0 and -1, takes the INSERT path.
    const bool insert = m_id < 1;
    platform::SqlCommand &cmd = AdoCommand();
    if (insert) {
        cmd.SetCommandText(QStringLiteral(
            "INSERT INTO TillsLinkDepartments (Active,fkTillsID,fkDepartmentID) VALUES "
            "(:Active,:fkTillsID,:fkDepartmentID) SELECT :TillsLinkDepartmentID = @@Identity"));
        cmd.SetOutput(QStringLiteral("TillsLinkDepartmentID"));
    } else {
        cmd.SetCommandText(QStringLiteral(
            "UPDATE TillsLinkDepartments SET Active=:Active,fkTillsID=:fkTillsID,"
            "fkDepartmentID=:fkDepartmentID WHERE TillsLinkDepartmentID=:TillsLinkDepartmentID"));
        cmd.SetParam(QStringLiteral("TillsLinkDepartmentID"), m_id);
    }
    cmd.SetParam(QStringLiteral("Active"), m_active);
    cmd.SetParam(QStringLiteral("fkTillsID"), m_fkTillsID);
    cmd.SetParam(QStringLiteral("fkDepartmentID"), m_department.Code());
    // The base class runs the command. The output key is read only when an insert affected a row.
    const int rows = TCollectionDBItem::Update();
    if (insert && rows > 0)
        m_id = cmd.ParamValue(QStringLiteral("TillsLinkDepartmentID")).toInt();
    return rows;
}

void TTillsLinkDepartmentItem::SetActive(bool value)
{
    if (m_active == value)
        return;
    m_active = value;
    SetModified(true);
}

void TTillsLinkDepartmentItem::SetfkTillsID(int value)
{
    if (m_fkTillsID == value)
        return;
    m_fkTillsID = value;
    SetModified(true);
}

TTillsLinkDepartment::TTillsLinkDepartment()
    : TCollectionDB(&CreateItemOf<TTillsLinkDepartmentItem>)
{ }

void TTillsLinkDepartment::LoadForTill(int tillID)
{
    platform::SqlQuery &query = AdoQuery();
    query.Close();
    query.SetSQL(
        QStringLiteral("SELECT * FROM [TillsLinkDepartments] WHERE [fkTillsID] = :TillID"));
    query.ClearParams();
    query.SetParam(QStringLiteral("TillID"), tillID);
    query.Open();
    if (query.IsEmpty()) {
        query.Close();
        // Unlike TDepartments::LoadAll, an empty result clears the collection, so a till without
        // links shows none.
        Clear();
        return;
    }
    Populate(&query);
}

TTillsLinkDepartmentItem *TTillsLinkDepartment::FindByCode(const QString &code) const
{
    for (int i = 0; i < Count(); ++i) {
        // This is a linear scan that ignores letter case, so "bar" finds "BAR", and the first
        // match wins.
        if (Items(i)->Department().Code().compare(code, Qt::CaseInsensitive) == 0)
            return Items(i);
    }
    return nullptr;
}
