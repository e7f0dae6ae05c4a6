/*
 * Maps one ActCodes row onto a TCollectionDBItem. Populate copies the columns once the base class
 * accepts the row, then marks the item unmodified. LoadByActCode fills the shared AdoQuery and
 * hands it to Populate. Delete and Update only prepare AdoCommand's text and parameters, leave
 * running it to the base class, and return its result.
 */
#include "clsActCodes.h"

#include <utility>

TActCodesItem::TActCodesItem(TRootCollection *collection)
    : TCollectionDBItem(collection)
{ }

QString TActCodesItem::GetDisplayString() const
{
    return ActCode + QLatin1Char(' ') + Descriptn;
}

void TActCodesItem::Clear()
{
    TCollectionDBItem::Clear();
    ActCode.clear();
    LockedOut = false;
}

void TActCodesItem::CopyFrom(const TRootCollectionItem &)
{
    // The note accumulates, one per call, until TakeFailures empties the list.
    m_failures << TFailure::Info(QStringLiteral("TActCodesItem.Clone not implemented yet"));
}

TFailures TActCodesItem::TakeFailures()
{
    // std::exchange returns the collected failures and leaves the member empty, so each note is
    // handed out once.
    return std::exchange(m_failures, {});
}

bool TActCodesItem::Populate(platform::SqlQuery *dataSet)
{
    if (!TCollectionDBItem::Populate(dataSet))
        return false;
    ActCode = dataSet->FieldByName(u"ActCode").AsString();
    ForceLog = dataSet->FieldByName(u"ForceLog").AsBoolean();
    TempFlag = dataSet->FieldByName(u"TempFlag").AsBoolean();
    LogThis = dataSet->FieldByName(u"LogThis").AsBoolean();
    ReqPermiss = dataSet->FieldByName(u"ReqPermiss").AsBoolean();
    Descriptn = dataSet->FieldByName(u"Descriptn").AsString();
    LockedOut = dataSet->FieldByName(u"LockedOut").AsBoolean();
    SetModified(false);
    return true;
}

bool TActCodesItem::LoadByActCode(const QString &code)
{
    SetEmpty(false);
    platform::SqlQuery &query = AdoQuery();
    // The shared query is closed and its parameters cleared so that no earlier statement's state
    // carries over.
    query.Close();
    query.SetSQL(
        {QStringLiteral("SELECT * FROM ActCodes"), QStringLiteral("WHERE ActCode = :Code")});
    query.ClearParams();
    query.SetParam(QStringLiteral("Code"), code);
    query.Open();
    if (query.IsEmpty())
        return false;
    return Populate(&query);
}

int TActCodesItem::Delete()
{
    AdoCommand().SetCommandText(QStringLiteral("DELETE FROM ActCodes WHERE ActCode = :ActCode"));
    AdoCommand().SetParam(QStringLiteral("ActCode"), ActCode);
    return TCollectionDBItem::Delete();
}

int TActCodesItem::Update()
{
    // Nothing to write: returns 0 rows without reaching the base Update.
    if (!Modified() && !NewRecord())
        return 0;
    platform::SqlCommand &cmd = AdoCommand();
    cmd.SetCommandText(QStringLiteral(
        "UPDATE ActCodes SET ForceLog=:ForceLog, TempFlag=:TempFlag, LogThis=:LogThis, "
        "Reqpermiss=:Reqpermiss, Descriptn=:Descriptn, LockedOut=:LockedOut WHERE ActCode = "
        ":ActCode"));
    // The parameter names follow the statement's spelling, including Reqpermiss.
    cmd.SetParam(QStringLiteral("ActCode"), ActCode);
    cmd.SetParam(QStringLiteral("Descriptn"), Descriptn);
    cmd.SetParam(QStringLiteral("ForceLog"), ForceLog);
    cmd.SetParam(QStringLiteral("TempFlag"), TempFlag);
    cmd.SetParam(QStringLiteral("LogThis"), LogThis);
    cmd.SetParam(QStringLiteral("Reqpermiss"), ReqPermiss);
    cmd.SetParam(QStringLiteral("LockedOut"), LockedOut);
    return TCollectionDBItem::Update();
}
