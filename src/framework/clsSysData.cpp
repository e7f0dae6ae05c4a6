/*
 * SysData settings rows, each keyed by Class and Item and holding two text values. They are loaded
 * one class at a time into a collection, or written and deleted singly through the process-wide
 * GenericDB runner. Columns are read up to their first NUL, and empty values are saved as a
 * one-character NUL text, so an empty value reads back as empty. Setters trim their text and mark
 * the item modified only on a change. The typed readers parse Value; when it is empty, they first
 * store a default in it without marking the item modified. Update builds one insert-or-update
 * statement and hands it to the base Update.
 */
#include "clsSysData.h"

#include "clsEZXException.h"
#include "clsGenericDB.h"

#include "platform/DbError.h"
#include "platform/SqlText.h"

#include <QLocale>

namespace {

// Blanks and control characters off both ends (QString::trimmed keeps a NUL).
QString TrimText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every character with code 32 or below counts as blank: a leading NUL and a trailing tab
    // around "12" both go, leaving "12".
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// The text of a column up to its first NUL: the one-character NUL marker is "empty".
QString TextUpToNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString NotValid(const QString &text, const char *kind)
{
    return QLatin1Char('\'') + text + QStringLiteral("' is not a valid ") + QLatin1String(kind);
}

void SetText(TSysDataItem &item, QString &field, const QString &text)
{
    // The comparison is made before trimming. Setting " x" over a stored "x" therefore still marks
    // the item modified, even though the stored text stays "x".
    if (text == field)
        return;
    field = TrimText(text);
    item.SetModified(true);
}

} // namespace

// ---- TSysDataItem ----

TSysDataItem::TSysDataItem(TRootCollection *collection)
    : TCollectionDBItem(collection)
{ }

void TSysDataItem::Clear()
{
    TCollectionDBItem::Clear();
    m_class.clear();
    m_item.clear();
    m_value.clear();
    m_value2.clear();
}

bool TSysDataItem::Populate(platform::SqlQuery *dataSet)
{
    if (!TCollectionDBItem::Populate(dataSet))
        return false;
    // Each column is cut at its first NUL, so a value saved as the NUL marker reads back as an
    // empty text.
    m_value = TextUpToNul(dataSet->FieldByName(u"Value").AsString());
    m_class = TextUpToNul(dataSet->FieldByName(u"Class").AsString());
    m_value2 = TextUpToNul(dataSet->FieldByName(u"Value2").AsString());
    m_item = TextUpToNul(dataSet->FieldByName(u"Item").AsString());
    return true;
}

int TSysDataItem::Update()
{
    if (!Modified() && !NewRecord())
        return 0;
    if (m_class.isEmpty())
        throw EZXException(QStringLiteral("TSysDataItem.Class not set"),
                           QStringLiteral("TSysDataItem.Update"));
    if (m_item.isEmpty())
        throw EZXException(QStringLiteral("TSysDataItem.Item not set"),
                           QStringLiteral("TSysDataItem.Update"));

    platform::SqlCommand &command = AdoCommand();
    // Each placeholder has its own name (SClass, UClass, IClass and so on), so every use of a
    // value is bound separately below.
    command.SetCommandText(QStringLiteral(
        "IF NOT EXISTS (SELECT NULL FROM SysData WHERE Class=:SClass AND Item=:SItem) "
        "INSERT INTO SysData (Class, Item, Value, Value2) VALUES(:IClass,:IItem,:IValue,:IValue2) "
        "ELSE UPDATE SysData SET Value = :UValue,Value2 = :UValue2 WHERE Class=:UClass AND "
        "Item=:UItem"));
    // Empty texts are stored as the one-character NUL text, which every reader of the
    // suite takes for empty.
    if (m_value.isEmpty())
        m_value = QString(QChar(0));
    if (m_value2.isEmpty())
        m_value2 = QString(QChar(0));
    command.SetParam(QStringLiteral("SClass"), m_class);
    command.SetParam(QStringLiteral("SItem"), m_item);
    command.SetParam(QStringLiteral("UClass"), m_class);
    command.SetParam(QStringLiteral("UItem"), m_item);
    command.SetParam(QStringLiteral("UValue"), m_value);
    command.SetParam(QStringLiteral("UValue2"), m_value2);
    command.SetParam(QStringLiteral("IClass"), m_class);
    command.SetParam(QStringLiteral("IItem"), m_item);
    command.SetParam(QStringLiteral("IValue"), m_value);
    command.SetParam(QStringLiteral("IValue2"), m_value2);
    // The base Update runs the command only while the item is modified or new, which was checked
    // above.
    return TCollectionDBItem::Update();
}

void TSysDataItem::SetClass(const QString &text)
{
    SetText(*this, m_class, text);
}

void TSysDataItem::SetItem(const QString &text)
{
    SetText(*this, m_item, text);
}

void TSysDataItem::SetValue(const QString &text)
{
    SetText(*this, m_value, text);
}

void TSysDataItem::SetValue2(const QString &text)
{
    SetText(*this, m_value2, text);
}

void TSysDataItem::SetValueParts(const QString &value, const QString &value2)
{
    if (value == m_value && value2 == m_value2)
        return;
    // Unlike the single-field setters, these values are stored untrimmed.
    m_value = value;
    m_value2 = value2;
    SetModified(true);
}

bool TSysDataItem::AsBoolean()
{
    // The default "0" is written into the item directly, without SetValue, so the item is not
    // marked modified.
    if (m_value.isEmpty())
        m_value = QStringLiteral("0");
    const QChar first = m_value[0];
    // Only the first character counts. "Yes" and "true" read true, while "0", "F" and " 1" (with a
    // leading blank) read false.
    return QStringLiteral("1TYty").contains(first);
}

void TSysDataItem::SetAsBoolean(bool value)
{
    SetValue(value ? QStringLiteral("1") : QStringLiteral("0"));
}

int TSysDataItem::AsInteger()
{
    if (m_value.isEmpty())
        m_value = QStringLiteral("0");
    bool ok = false;
    // Decimal only: " 12 " reads 12, while "1.5" or "0x10" throws ConvertError quoting the
    // untrimmed value.
    const int n = TrimText(m_value).toInt(&ok, 10);
    if (!ok)
        throw platform::ConvertError(NotValid(m_value, "integer value"));
    return n;
}

void TSysDataItem::SetAsInteger(int value)
{
    SetValue(QString::number(value));
}

double TSysDataItem::AsFloat()
{
    if (m_value.isEmpty())
        m_value = QStringLiteral("0");
    const QString text = TrimText(m_value);
    // The machine's own decimal separator first (never its thousands separator, which
    // would read "1.500" as 1500 on a German machine), then a '.'.
    QLocale local = QLocale::system();
    local.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    // On a German system, "1,5" reads 1.5 here. "1.5" fails here because the group separator is
    // rejected, and it then reads 1.5 through the C locale below.
    double d = local.toDouble(text, &ok);
    if (!ok) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        d = c.toDouble(text, &ok);
    }
    if (!ok)
        throw platform::ConvertError(NotValid(m_value, "floating point value"));
    return d;
}

void TSysDataItem::SetAsFloat(double value)
{
    SetValue(QString::number(value, 'g', 15));
}

platform::Currency TSysDataItem::AsCurrency()
{
    // The value goes through a double, so Currency::FromDouble decides the rounding to four
    // decimals.
    return platform::Currency::FromDouble(AsFloat());
}

void TSysDataItem::SetAsCurrency(platform::Currency value)
{
    SetValue(QString::number(value.ToDouble(), 'g', 15));
}

QTime TSysDataItem::AsTime()
{
    // An empty value becomes the current time, stored in the item without marking it modified.
    if (m_value.isEmpty())
        m_value = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    const QString text = TrimText(m_value);
    // The formats are tried in order: "9:05:30" matches the first, "9:05" only the second, and
    // "9:05:30.250" only the third.
    for (const char *format : {"h:mm:ss", "h:mm", "h:mm:ss.zzz"}) {
        const QTime t = QTime::fromString(text, QLatin1String(format));
        if (t.isValid())
            return t;
    }
    // Any other text is tried as a database date-time, and only its time part is kept.
    const QDateTime dt = platform::ParseDbDateTime(text);
    if (dt.isValid())
        return dt.time();
    throw platform::ConvertError(NotValid(m_value, "date and time"));
}

void TSysDataItem::SetAsTime(const QTime &value)
{
    SetValue(value.toString(QStringLiteral("hh:mm:ss")));
}

// ---- TSysData ----

TSysData::TSysData(TItemClass itemClass)
    : TCollectionDB(itemClass)
{ }

TSysDataItem *TSysData::Add()
{
    return static_cast<TSysDataItem *>(TCollectionDB::Add());
}

TSysDataItem *TSysData::FindOrAdd(const QString &cls, const QString &item,
                                  const QString &defaultValue)
{
    // Returns the first item whose Class and Item match exactly, comparing case by case.
    for (int i = 0; i < Count(); ++i) {
        TSysDataItem *found = Items(i);
        if (found->Class() == cls && found->Item() == item)
            return found;
    }
    // SetClass and SetItem mark the new item modified when given non-empty texts, so the next
    // Update saves it.
    TSysDataItem *added = Add();
    added->SetClass(cls);
    added->SetItem(item);
    added->SetValue(defaultValue);
    return added;
}

int TSysData::Populate(const QString &cls)
{
    platform::SqlQuery &query = AdoQuery();
    query.Close();
    // cls is quoted into the SQL text rather than bound as a parameter.
    query.SetSQL(QStringList {QStringLiteral("SELECT * FROM SysData"),
                              QStringLiteral("WHERE Class = ") + platform::sqltext::Quote(cls),
                              QStringLiteral("ORDER BY Item ASC, Value ASC, Value2 ASC")});
    query.Open();
    // No rows: this returns before Populate, so the collection keeps its earlier items instead of
    // being cleared.
    if (query.RecordCount() == 0)
        return 0;
    return Populate(&query);
}

// ---- WriteSysData, DeleteSysData ----

namespace {

TGenericDB &SqlRunner(const char *caller)
{
    if (!GenericDB)
        throw EZXException(QStringLiteral("The SQL runner GenericDB has not been created"),
                           QString::fromLatin1(caller));
    return *GenericDB;
}

// A bound null text is NULL on some drivers; the suite's rows hold '' instead.
QString NotNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

void WriteSysData(const QString &cls, const QString &item, const QString &value, bool overwrite,
                  const QString &value2)
{
    TGenericDB &runner = SqlRunner("WriteSysData");
    platform::SqlQuery query(runner.Connection());
    query.SetParam(QStringLiteral("Class"), NotNull(cls));
    query.SetParam(QStringLiteral("Item"), NotNull(item));
    query.SetSQL(QStringLiteral("SELECT * FROM SYSDATA WHERE ITEM = :Item AND CLASS = :Class"));
    query.Open();
    const bool exists = query.RecordCount() > 0;
    query.Close();
    // An existing row is left untouched unless overwrite is set.
    if (exists && !overwrite)
        return;
    query.SetParam(QStringLiteral("Value"), NotNull(value));
    query.SetParam(QStringLiteral("Value2"), NotNull(value2));
    // exists picks the statement; Class and Item are bound once and used in both.
    query.SetSQL(exists ? QStringLiteral("UPDATE SYSDATA SET VALUE = :Value, VALUE2 = :Value2 "
                                         "WHERE ITEM = :Item AND CLASS = :Class")
                        : QStringLiteral("INSERT INTO SYSDATA (CLASS, ITEM, VALUE, VALUE2) "
                                         "VALUES (:Class, :Item, :Value, :Value2)"));
    query.ExecSQL();
}

int DeleteSysData(const QString &cls, const QString &item)
{
    TGenericDB &runner = SqlRunner("DeleteSysData");
    platform::SqlQuery query(runner.Connection());
    query.SetParam(QStringLiteral("Class"), NotNull(cls));
    query.SetParam(QStringLiteral("Item"), NotNull(item));
    query.SetSQL(QStringLiteral("DELETE FROM SysData WHERE [Class] = :Class AND Item = :Item"));
    return query.ExecSQL();
}
