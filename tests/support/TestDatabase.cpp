/*
 * Builds a throw-away SQLite database in a temporary folder and opens a connection to it. It then
 * points XDG_DATA_HOME at a folder inside that temporary folder; the destructor restores the old
 * value, or unsets the variable if none was set. TempRegistry does the same for VELA_REGISTRY_DIR.
 * Scalar and Count are query helpers used by assertions.
 */
#include "TestDatabase.h"

#include "platform/DbSchema.h"
#include "platform/SqlQuery.h"

namespace testsupport {

TestDatabase::TestDatabase(bool withDemoData)
{
    m_file = m_dir.filePath(QStringLiteral("vela-test.db"));
    platform::CreateSqliteDatabase(m_file, withDemoData);
    m_connection = std::make_unique<platform::SqlConnection>();
    m_connection->Open(ConnectionString());
    // Whether the variable was set is kept apart from its value, so the destructor can tell an
    // unset variable from an empty one.
    m_hadPreviousData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    m_previousData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", DataFolder().toLocal8Bit());
}

TestDatabase::~TestDatabase()
{
    if (m_hadPreviousData)
        qputenv("XDG_DATA_HOME", m_previousData);
    else
        qunsetenv("XDG_DATA_HOME");
}

QString TestDatabase::ConnectionString() const
{
    return platform::SqliteConnectionString(m_file);
}

void TestDatabase::Exec(const QString &sql)
{
    m_connection->Execute(sql);
}

QVariant TestDatabase::Scalar(const QString &sql)
{
    platform::SqlQuery q(m_connection.get());
    q.SetSQL(sql);
    q.Open();
    // With no row, the result is a null QVariant, which Count turns into 0 through toInt.
    if (q.IsEmpty())
        return {};
    return q.Field(0).Value();
}

int TestDatabase::Count(const QString &table, const QString &where)
{
    // Plain text concatenation: Count("Tills", "TillID = 3") runs SELECT COUNT(*) FROM Tills WHERE
    // TillID = 3.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return Scalar(sql).toInt();
}

// Initializers run in declaration order, so both old values are read before the body overwrites
// the variable.
TempRegistry::TempRegistry()
    : m_previous(qgetenv("VELA_REGISTRY_DIR"))
    , m_hadPrevious(qEnvironmentVariableIsSet("VELA_REGISTRY_DIR"))
{
    qputenv("VELA_REGISTRY_DIR", m_dir.path().toLocal8Bit());
}

TempRegistry::~TempRegistry()
{
    if (m_hadPrevious)
        qputenv("VELA_REGISTRY_DIR", m_previous);
    else
        qunsetenv("VELA_REGISTRY_DIR");
}

} // namespace testsupport
