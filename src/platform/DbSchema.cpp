/*
 * Loads the SQL scripts built into the program's Qt resources under :/db/ and builds SQLite
 * connection strings. CreateSqliteDatabase first makes an empty file through the SQLite C API. It
 * then opens that file through SqlConnection and runs the schema, plus the demo data when asked,
 * inside one transaction.
 */
#include "DbSchema.h"

#include "ConnectionString.h"
#include "DbError.h"
#include "SqlConnection.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace platform {

namespace {

QString Resource(const QString &name)
{
    QFile f(QStringLiteral(":/db/") + name);
    // A resource that cannot be opened throws DbError; its bytes are decoded as UTF-8.
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The built-in file db/") + name
                      + QStringLiteral(" is missing."));
    return QString::fromUtf8(f.readAll());
}

} // namespace

QString SchemaSqlite()
{
    return Resource(QStringLiteral("schema-sqlite.sql"));
}
QString SchemaMssql()
{
    return Resource(QStringLiteral("schema-mssql.sql"));
}
QString DemoDataSqlite()
{
    return Resource(QStringLiteral("demo-data.sql"));
}

QString SqliteConnectionString(const QString &file)
{
    return QStringLiteral("Provider=SQLite;Data Source=") + ConnectionString::QuoteValue(file);
}

void CreateSqliteDatabase(const QString &file, bool withDemoData)
{
    // Refusing an existing file means the schema script never runs over a database that already
    // holds tables.
    if (QFileInfo::exists(file))
        throw DbError(QStringLiteral("The database file \"") + file
                      + QStringLiteral("\" already exists."));
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The message is read before the close because it belongs to the handle; sqlite3_open_v2 can
    // hand back a handle even when it fails, so the handle is closed on both paths.
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        throw DbError(message + QStringLiteral(": \"") + file + QLatin1Char('"'));

    SqlConnection con;
    con.Open(SqliteConnectionString(file));
    // Commit is reached only when the schema and the demo data both ran without throwing.
    Transaction tx(con);
    con.Execute(SchemaSqlite());
    if (withDemoData)
        con.Execute(DemoDataSqlite());
    tx.Commit();
}

} // namespace platform
