/*
 * Maps rows of TillsLinkPrinters to items and back. LoadForTill runs a till's query and hands the
 * result to the framework's Populate, which reaches each item's Populate. Setters mark an item
 * modified only on a real change, and Update writes an item only when it is modified or new,
 * choosing INSERT or UPDATE by whether the key is below 1. Delete removes the row and frees the
 * item itself, which is why DeleteAll always takes the last item. Device text is trimmed on
 * reading and written through printertext::Stored, so an empty device goes in as the code-0
 * marker.
 */
#include "clsTillsLinkPrinters.h"

#include "cls_Printers.h"

// ---- TTillsLinkPrintersItem ----

TTillsLinkPrintersItem::TTillsLinkPrintersItem(TRootCollection *collection)
    : TCollectionDBItem(collection)
{ }

// Same defaults as the member initialisers, so a cleared item reads like a fresh one: key -1 (not
// stored) and one copy.
void TTillsLinkPrintersItem::ResetFields()
{
    m_copies = 1;
    m_device.clear();
    m_directToPort = false;
    m_fkPrintersID = -1;
    m_fkTillsID = -1;
    m_reportFileName.clear();
    m_tillsLinkPrintersID = -1;
    m_printKitchenTotals = false;
    m_printLinePrices = false;
}

void TTillsLinkPrintersItem::Clear()
{
    ResetFields();
    TCollectionDBItem::Clear();
}

void TTillsLinkPrintersItem::CopyFrom(const TRootCollectionItem &)
{
    m_failures << TFailure::Info(QStringLiteral("TTillsLinkPrintersItem.Clone not implemented"));
}

bool TTillsLinkPrintersItem::Populate(platform::SqlQuery *dataSet)
{
    // A false from the base populate leaves every field as it was.
    if (!TCollectionDBItem::Populate(dataSet))
        return false;
    m_copies = dataSet->FieldByName(u"Copies").AsInteger();
    // A stored empty device comes back as the code-0 marker, which Trim removes because its code
    // is below the blank, so the field reads empty.
    m_device = printertext::Trim(dataSet->FieldByName(u"Device").AsString());
    m_directToPort = dataSet->FieldByName(u"DirectToPort").AsBoolean();
    m_fkPrintersID = dataSet->FieldByName(u"fkPrintersID").AsInteger();
    m_fkTillsID = dataSet->FieldByName(u"fkTillsID").AsInteger();
    m_reportFileName = printertext::Trim(dataSet->FieldByName(u"ReportFileName").AsString());
    m_tillsLinkPrintersID = dataSet->FieldByName(u"TillsLinkPrintersID").AsInteger();
    m_printKitchenTotals = dataSet->FieldByName(u"PrintKitchenTotals").AsBoolean();
    m_printLinePrices = dataSet->FieldByName(u"PrintLinePrices").AsBoolean();
    // Set last, so a freshly loaded link counts as unchanged and Update skips it until a setter
    // changes a value.
    SetModified(false);
    return true;
}

int TTillsLinkPrintersItem::Update()
{
    if (!Modified() && !NewRecord())
        return 0;
    // Keeps the held device trimmed as Device() promises, even when SetDevice was given padded
    // text.
    m_device = printertext::Trim(m_device);
    // For example, -1 after Clear gives an INSERT, while 42 gives an UPDATE with WHERE
    // TillsLinkPrintersID = 42.
    const bool insert = m_tillsLinkPrintersID < 1;
    platform::SqlCommand &cmd = AdoCommand();
    if (insert) {
        cmd.SetCommandText(QStringLiteral(
            "INSERT INTO TillsLinkPrinters (Copies,Device,DirectToPort,fkPrintersID,fkTillsID,"
            "ReportFileName,PrintLinePrices,PrintKitchenTotals) VALUES (:Copies,:Device,"
            ":DirectToPort,:fkPrintersID,:fkTillsID,:ReportFileName,:PrintLinePrices,"
            ":PrintKitchenTotals) SELECT :IDField = @@Identity"));
        // The batch's closing SELECT assigns @@Identity to this output parameter, which is read
        // back after the run.
        cmd.SetOutput(QStringLiteral("IDField"));
    } else {
        cmd.SetCommandText(QStringLiteral(
            "UPDATE TillsLinkPrinters SET Copies       = :Copies,Device       = :Device,"
            "DirectToPort = :DirectToPort,fkPrintersID = :fkPrintersID,"
            "fkTillsID    = :fkTillsID,ReportFileName = :ReportFileName, "
            "PrintLinePrices = :PrintLinePrices, PrintKitchenTotals = :PrintKitchenTotals "
            "WHERE TillsLinkPrintersID = :TillsLinkPrintersID"));
        cmd.SetParam(QStringLiteral("TillsLinkPrintersID"), m_tillsLinkPrintersID);
    }
    cmd.SetParam(QStringLiteral("Copies"), m_copies);
    cmd.SetParam(QStringLiteral("Device"), printertext::Stored(m_device));
    cmd.SetParam(QStringLiteral("DirectToPort"), m_directToPort);
    cmd.SetParam(QStringLiteral("fkPrintersID"), m_fkPrintersID);
    cmd.SetParam(QStringLiteral("fkTillsID"), m_fkTillsID);
    cmd.SetParam(QStringLiteral("ReportFileName"), m_reportFileName);
    cmd.SetParam(QStringLiteral("PrintLinePrices"), m_printLinePrices);
    cmd.SetParam(QStringLiteral("PrintKitchenTotals"), m_printKitchenTotals);
    const int rows = TCollectionDBItem::Update();
    // Only an insert that wrote a row takes the new key; otherwise the key stays below 1 and the
    // next Update tries INSERT again.
    if (insert && rows > 0)
        m_tillsLinkPrintersID = cmd.ParamValue(QStringLiteral("IDField")).toInt();
    ClearFlags();
    return rows;
}

int TTillsLinkPrintersItem::Delete()
{
    int rows = 0;
    // A link never stored has no row, so only the item is freed and 0 returned.
    if (m_tillsLinkPrintersID >= 1) {
        AdoCommand().SetCommandText(
            QStringLiteral("DELETE FROM TillsLinkPrinters WHERE TillsLinkPrintersID = "
                           ":TillsLinkPrintersID"));
        AdoCommand().SetParam(QStringLiteral("TillsLinkPrintersID"), m_tillsLinkPrintersID);
        rows = TCollectionDBItem::Delete();
    }
    // After this no member may be read; rows is a local, so the return is still valid.
    delete this;
    return rows;
}

namespace {

// Writes and marks the item modified only when the value differs, so setting the same value keeps
// an unchanged item out of Update.
template<class T> void Store(T &field, const T &value, TRootCollectionItem &item)
{
    if (field == value)
        return;
    field = value;
    item.SetModified(true);
}

} // namespace

void TTillsLinkPrintersItem::SetCopies(int value)
{
    Store(m_copies, value, *this);
}
void TTillsLinkPrintersItem::SetDevice(const QString &value)
{
    Store(m_device, value, *this);
}
void TTillsLinkPrintersItem::SetDirectToPort(bool value)
{
    Store(m_directToPort, value, *this);
}
void TTillsLinkPrintersItem::SetfkPrintersID(int value)
{
    Store(m_fkPrintersID, value, *this);
}
void TTillsLinkPrintersItem::SetfkTillsID(int value)
{
    Store(m_fkTillsID, value, *this);
}
void TTillsLinkPrintersItem::SetReportFileName(const QString &value)
{
    Store(m_reportFileName, value, *this);
}

void TTillsLinkPrintersItem::SetPrintKitchenTotals(bool value)
{
    m_printKitchenTotals = value;
    SetModified(true);
}

void TTillsLinkPrintersItem::SetPrintLinePrices(bool value)
{
    m_printLinePrices = value;
    SetModified(true);
}

// ---- TTillsLinkPrinters ----

TTillsLinkPrinters::TTillsLinkPrinters(TItemClass itemClass)
    : TCollectionDB(itemClass)
{ }

int TTillsLinkPrinters::Populate(platform::SqlQuery *dataSet)
{
    TCollectionDB::Populate(dataSet);
    return 0;
}

void TTillsLinkPrinters::LoadForTill(int tillID)
{
    platform::SqlQuery &query = AdoQuery();
    query.Close();
    // Joins Tills so the caller passes the till number (Tills.TillID), while the rows hold
    // Tills.TillsID in fkTillsID.
    query.SetSQL(QStringList {
        QStringLiteral("SELECT TillsLinkPrinters.* FROM TillsLinkPrinters JOIN Tills ON"),
        QStringLiteral("fkTillsID = TillsID"), QStringLiteral("WHERE Tills.TillID = :TillID")});
    // Cleared before binding because the query object may still hold parameters from an earlier
    // use.
    query.ClearParams();
    query.SetParam(QStringLiteral("TillID"), tillID);
    query.Open();
    Populate(&query);
}

int TTillsLinkPrinters::IndexOfPrinter(int printersID) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->fkPrintersID() == printersID)
            return i;
    return -1;
}

int TTillsLinkPrinters::DeletePrinterLinks(int printersID)
{
    AdoCommand().SetCommandText(
        QStringLiteral("DELETE FROM TillsLinkPrinters WHERE fkPrintersID = :fkPrintersID"));
    AdoCommand().SetParam(QStringLiteral("fkPrintersID"), printersID);
    // The returned count covers the links of every till, not just those loaded into this
    // collection.
    return ExecuteCommand();
}

int TTillsLinkPrinters::DeleteAll()
{
    int rows = 0;
    // Each Delete frees the last item and it leaves the collection, so Count drops by one per
    // pass; with 3 items, indexes 2, 1 and 0 go in turn.
    while (Count() > 0)
        rows += Items(Count() - 1)->Delete();
    return rows;
}
