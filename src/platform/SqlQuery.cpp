/*
 * Reads typed values out of a client-side Rowset and drives queries and commands through
 * SqlConnection::Run. SqlQuery joins its lines, runs them into its own Rowset, then moves a row
 * index and a before-first flag over that rowset. SqlField is a light view (rowset pointer, row,
 * column) handed out by FieldByName and Field, so it should be read before its query is closed or
 * run again. SqlCommand derives its parameter list from its text when the text is set, and Execute
 * hands that list to Run so output values come back into it. Each typed read branches first on the
 * DbCell alternative and only then falls back to QVariant rules.
 */
#include "SqlQuery.h"

#include "DbError.h"
#include "SqlText.h"

#include <cmath>
#include <unordered_map>

namespace platform {

namespace {

// Builds the ConvertError text, e.g. 'abc' is not a valid integer value.
QString ConvertMessage(const QString &text, const char *kind)
{
    return QLatin1Char('\'') + text + QStringLiteral("' is not a valid ") + QLatin1String(kind)
        + QStringLiteral(" value");
}

} // namespace

bool SqlField::IsNull() const
{
    const DbCell &c = m_rows->Cell(m_row, m_column);
    // Indexes follow DbCell's order (monostate, qlonglong, double, QString, QVariant); a QVariant
    // cell holding a null value counts as NULL too.
    return c.index() == 0 || (c.index() == 4 && std::get<QVariant>(c).isNull());
}

QVariant SqlField::Value() const
{
    return m_rows->Value(m_row, m_column);
}

QString SqlField::FieldName() const
{
    return m_rows->columns[m_column];
}

QString SqlField::AsString() const
{
    const DbCell &c = m_rows->Cell(m_row, m_column);
    switch (c.index()) {
    case 0:
        return {};
    case 1:
        return QString::number(std::get<qlonglong>(c));
    case 2:
        // Up to 15 significant digits in the shortest form, so 0.1 reads "0.1" rather than a
        // 17-digit tail, and 3.0 reads "3".
        return QString::number(std::get<double>(c), 'g', 15);
    case 3:
        return std::get<QString>(c);
    default:
        break;
    }
    const QVariant &v = std::get<QVariant>(c);
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        // Dates come out in the canonical text with milliseconds, the same form the embedded
        // database stores.
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

qint64 SqlField::AsLargeInt() const
{
    const DbCell &c = m_rows->Cell(m_row, m_column);
    switch (c.index()) {
    case 0:
        return 0;
    case 1:
        return std::get<qlonglong>(c);
    case 2:
        // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return qint64(std::llround(std::get<double>(c)));
    default:
        break;
    }
    const QVariant v = ToVariant(c);
    if (v.isNull())
        return 0;
    // Booleans and unsigned 64-bit values convert directly; every other kind goes through its
    // text, so "12" reads as 12 while "12.5" or "abc" throws.
    if (v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::ULongLong)
        return v.toLongLong();
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        throw ConvertError(ConvertMessage(v.toString(), "integer"));
    return n;
}

int SqlField::AsInteger() const
{
    const qint64 n = AsLargeInt();
    // The range check runs on the 64-bit value: 3000000000 passes AsLargeInt but throws here.
    if (n < INT32_MIN || n > INT32_MAX)
        throw ConvertError(ConvertMessage(AsString(), "integer"));
    return int(n);
}

double SqlField::AsFloat() const
{
    const DbCell &c = m_rows->Cell(m_row, m_column);
    switch (c.index()) {
    case 0:
        return 0.0;
    case 1:
        return double(std::get<qlonglong>(c));
    case 2:
        return std::get<double>(c);
    default:
        break;
    }
    const QVariant v = ToVariant(c);
    if (v.isNull())
        return 0.0;
    // Only text and byte arrays are parsed strictly; other kinds such as dates take QVariant's own
    // conversion.
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw ConvertError(ConvertMessage(v.toString(), "floating point"));
        return d;
    }
    return v.toDouble();
}

Currency SqlField::AsCurrency() const
{
    return Currency::FromDouble(AsFloat());
}

bool SqlField::AsBoolean() const
{
    const DbCell &c = m_rows->Cell(m_row, m_column);
    switch (c.index()) {
    case 0:
        return false;
    case 1:
        return std::get<qlonglong>(c) != 0;
    case 2:
        return std::get<double>(c) != 0.0;
    default:
        break;
    }
    const QVariant v = ToVariant(c);
    if (v.isNull())
        return false;
    // Text accepts "true" or "false" in any case and blank as false; otherwise it must be a number
    // ("0.0" is false, "2" is true), or it throws.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s.isEmpty())
            return false;
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok)
            throw ConvertError(ConvertMessage(s, "Boolean"));
        return d != 0.0;
    }
    // Any other kind is true when QVariant's numeric conversion gives a non-zero value.
    return v.toDouble() != 0.0;
}

QDateTime SqlField::AsDateTime() const
{
    const QVariant v = Value();
    if (v.isNull())
        return {};
    const QDateTime dt = ParseDbDateTime(v);
    // An unreadable value throws only when its text is not blank; an all-blank string reads as an
    // invalid date.
    if (!dt.isValid() && !v.toString().trimmed().isEmpty())
        throw ConvertError(ConvertMessage(v.toString(), "date and time"));
    return dt;
}

QDateTime SqlField::AsDateTimeIfReadable() const
{
    const QVariant v = Value();
    // Same parse as AsDateTime, but an unreadable value gives whatever ParseDbDateTime returns
    // instead of throwing.
    return v.isNull() ? QDateTime() : ParseDbDateTime(v);
}

void SqlQuery::SetParam(const QString &name, const QVariant &value)
{
    // A name already present in any letter case keeps its spelling and takes the new value;
    // otherwise the parameter is appended, so the list keeps the order names were first set.
    for (auto &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = value;
            return;
        }
    m_params.push_back({name, value, false});
}

void SqlQuery::SetParams(const QVariantMap &params)
{
    m_params.clear();
    m_params.reserve(std::size_t(params.size()));
    // As SetParam one by one, without a scan of the list per name (a list of numbers
    // brings hundreds).
    std::unordered_map<QString, std::size_t> index;
    for (auto p = params.cbegin(); p != params.cend(); ++p) {
        // Keys are case-folded, so map keys "ID" and "Id" become one parameter: it keeps the
        // spelling of the key that sorts first ("ID") and takes the value of the later one ("Id").
        const auto [at, added] = index.try_emplace(p.key().toCaseFolded(), m_params.size());
        if (added)
            m_params.push_back({p.key(), p.value(), false});
        else
            m_params[at->second].value = p.value();
    }
}

void SqlQuery::Open()
{
    // Closing first means a Run that throws leaves the query inactive with an empty rowset, not
    // showing the previous result.
    Close();
    if (!m_connection)
        throw DbError(QStringLiteral("The query has no connection."));
    // The parameters go by reference, so output values Run writes land back in m_params.
    m_connection->Run(Text(), m_params, &m_rows);
    m_active = true;
    m_row = 0;
    // Row 0 with the before-first flag set; Next clears the flag.
    m_atBof = true;
}

int SqlQuery::ExecSQL()
{
    // Running a command also drops any open result of this query.
    Close();
    if (!m_connection)
        throw DbError(QStringLiteral("The query has no connection."));
    return m_connection->Run(Text(), m_params, nullptr);
}

void SqlQuery::Close()
{
    m_active = false;
    m_rows.Clear();
    m_row = 0;
    m_atBof = true;
}

void SqlQuery::First()
{
    m_row = 0;
    m_atBof = true;
}

void SqlQuery::Next()
{
    // The index stops at rowCount, one past the last row, which is what Eof tests; the flag clears
    // even on an empty result.
    if (m_row < m_rows.rowCount)
        ++m_row;
    m_atBof = false;
}

void SqlQuery::Prior()
{
    // At row 0 a Prior only sets the before-first flag; the index never goes below zero.
    if (m_row > 0) {
        --m_row;
        m_atBof = false;
    } else {
        m_atBof = true;
    }
}

void SqlQuery::Last()
{
    m_row = m_rows.rowCount > 0 ? m_rows.rowCount - 1 : 0;
    // On an empty result the index is 0 and Bof is true, so both Eof and Bof hold.
    m_atBof = m_rows.rowCount == 0;
}

void SqlQuery::MoveTo(int row)
{
    // Unlike the moves, an out-of-range position throws instead of being clamped.
    if (row < 0 || row >= m_rows.rowCount)
        throw DbError(QStringLiteral("Row %1 is outside the result of %2 rows.")
                          .arg(row)
                          .arg(m_rows.rowCount));
    m_row = row;
    m_atBof = false;
}

void SqlQuery::RequireRow() const
{
    // The precondition of every field read: an open query standing on a real row.
    if (!m_active)
        throw DbError(QStringLiteral("The query is not open."));
    if (m_row >= m_rows.rowCount)
        throw DbError(QStringLiteral("The query has no current row (end of the result)."));
}

SqlField SqlQuery::FieldByName(QAnyStringView name) const
{
    // The column is looked up before the row check, so an unknown name is reported as not found
    // even at the end of the result.
    const int index = m_rows.ColumnIndex(name);
    if (index < 0)
        throw DbError(QStringLiteral("Field '") + name.toString() + QStringLiteral("' not found"));
    RequireRow();
    return SqlField(&m_rows, m_row, index);
}

SqlField SqlQuery::Field(int index) const
{
    if (index < 0 || index >= m_rows.columns.size())
        throw DbError(QStringLiteral("Field index %1 out of range").arg(index));
    RequireRow();
    return SqlField(&m_rows, m_row, index);
}

void SqlCommand::SetCommandText(const QString &text)
{
    m_text = text;
    SqlParams parsed;
    // Names come in text order; a repeat in any letter case is dropped and the first spelling
    // kept.
    for (const QString &name : sqltext::ParameterNames(text)) {
        bool seen = false;
        for (const auto &p : parsed)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                seen = true;
        if (seen)
            continue;
        SqlParam p {name, QVariant(), false};
        // Find still searches the previous list here, so a name that survives in any case keeps
        // its value and output flag; names no longer in the text are dropped. Example: old Id=5,
        // new text with :ID and :Name gives ID=5 and Name NULL.
        if (const SqlParam *old = Find(name))
            p.value = old->value, p.output = old->output;
        parsed.push_back(p);
    }
    m_params = std::move(parsed);
}

SqlParam *SqlCommand::Find(const QString &name)
{
    for (auto &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const SqlParam *SqlCommand::Find(const QString &name) const
{
    for (const auto &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

bool SqlCommand::HasParam(const QString &name) const
{
    return Find(name) != nullptr;
}

void SqlCommand::SetParam(const QString &name, const QVariant &value)
{
    SqlParam *p = Find(name);
    // Unlike SqlQuery::SetParam, an unknown name throws instead of adding, because the list must
    // mirror the text.
    if (!p)
        throw DbError(QStringLiteral("Parameter '") + name + QStringLiteral("' not found"));
    p->value = value;
}

void SqlCommand::SetOutput(const QString &name)
{
    SqlParam *p = Find(name);
    if (!p)
        throw DbError(QStringLiteral("Parameter '") + name + QStringLiteral("' not found"));
    p->output = true;
    p->value = QVariant();
}

QVariant SqlCommand::ParamValue(const QString &name) const
{
    const SqlParam *p = Find(name);
    return p ? p->value : QVariant();
}

int SqlCommand::Execute()
{
    if (!m_connection)
        throw DbError(QStringLiteral("The command has no connection."));
    for (auto &p : m_params)
        if (p.output)
            p.value = QVariant();
    return m_connection->Run(m_text, m_params, nullptr);
}

} // namespace platform
