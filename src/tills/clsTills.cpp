/*
 * TTillsItem holds one Tills row: its row key TillsID, the till number, the computer name, the
 * drive serial and the login name. TTills is the collection that reads every row in till-number
 * order. Each setter marks the item modified only when the value differs from the stored one.
 * Populate fills the fields through those setters and then clears the flag, so a row just read
 * starts unmodified.
 */
#include "clsTills.h"

namespace {
// Text fields hold this one-character marker in place of a blank value.
const QString kNoText = QString(QChar(0)); // the suite's "no text" marker
}

TTillsItem::TTillsItem(TRootCollection *collection)
    : TCollectionDBItem(collection)
    , m_computerName(kNoText)
    , m_hdSerial(kNoText)
    , m_loginName(kNoText)
{ }

void TTillsItem::Clear()
{
    // The two ids go to -1 and the texts to the marker before the base class clears its own state.
    m_computerName = kNoText;
    m_hdSerial = kNoText;
    m_loginName = kNoText;
    m_tillID = -1;
    m_tillsID = -1;
    TCollectionDBItem::Clear();
}

void TTillsItem::CopyFrom(const TRootCollectionItem &source)
{
    TCollectionDBItem::CopyFrom(source);
    // Only a TTillsItem source supplies the till fields; any other item copies just the base part,
    // and the item is marked modified either way.
    if (const auto *till = dynamic_cast<const TTillsItem *>(&source)) {
        SetComputerName(till->ComputerName());
        SetHDSerial(till->HDSerial());
        SetLoginName(till->LoginName());
        SetTillID(till->TillID());
        SetTillsID(till->TillsID());
    }
    SetModified(true);
}

bool TTillsItem::Populate(platform::SqlQuery *dataSet)
{
    if (!TCollectionDBItem::Populate(dataSet))
        return false;
    SetTillsID(dataSet->FieldByName(u"TillsID").AsInteger());
    SetTillID(dataSet->FieldByName(u"TillID").AsInteger());
    SetComputerName(dataSet->FieldByName(u"Computer Name").AsString());
    SetHDSerial(dataSet->FieldByName(u"HD Serial").AsString());
    SetLoginName(dataSet->FieldByName(u"Login Name").AsString());
    // The setters above set the modified flag, but a row just read matches the database, so the
    // flag is cleared here.
    SetModified(false);
    return true;
}

bool TTillsItem::LoadByTillID(int tillID)
{
    return PopulateFromSQL({QStringLiteral("SELECT * FROM Tills WHERE TillID = :TillID")},
                           {{QStringLiteral("TillID"), tillID}});
}

void TTillsItem::SetText(QString &field, const QString &value)
{
    if (value == field)
        return;
    // A value that is empty or only whitespace is stored as the marker; any other value is kept
    // untrimmed.
    field = value.trimmed().isEmpty() ? kNoText : value;
    SetModified(true);
}

void TTillsItem::SetComputerName(const QString &value)
{
    SetText(m_computerName, value);
}

void TTillsItem::SetHDSerial(const QString &value)
{
    SetText(m_hdSerial, value);
}

void TTillsItem::SetLoginName(const QString &value)
{
    SetText(m_loginName, value);
}

void TTillsItem::SetTillID(qint32 value)
{
    if (value == m_tillID)
        return;
    m_tillID = value;
    SetModified(true);
}

void TTillsItem::SetTillsID(qint32 value)
{
    if (value == m_tillsID)
        return;
    m_tillsID = value;
    SetModified(true);
}

TTills::TTills()
    : TCollectionDB(&CreateItemOf<TTillsItem>)
{ }

int TTills::LoadAll()
{
    platform::SqlQuery &q = AdoQuery();
    q.Close();
    q.SetSQL(
        QStringList {QStringLiteral("SELECT * FROM Tills"), QStringLiteral("ORDER BY TillID")});
    q.Open();
    // An empty result returns 0 without calling Populate; otherwise the count is whatever Populate
    // returns.
    if (q.IsEmpty())
        return 0;
    return Populate(&q);
}
