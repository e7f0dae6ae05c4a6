#pragma once

#include "platform/SqlConnection.h"

#include <QTemporaryDir>

#include "QtPrinters.h"

#include <memory>

namespace testsupport {

// A fresh SQLite database built from db/schema-sqlite.sql in a temporary folder,
// with an open connection. Removed with the fixture. For its life the user's data folder
// (XDG_DATA_HOME, where a monitor keeps its bump journal) is a folder beside it, so no test
// journals into the real one or into another test's.
class TestDatabase
{
public:
    explicit TestDatabase(bool withDemoData = false);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;
    // The data folder set for the fixture's life.
    QString DataFolder() const { return m_dir.filePath(QStringLiteral("data")); }
    platform::SqlConnection &Connection() { return *m_connection; }
    const QString &File() const { return m_file; }
    QString ConnectionString() const;
    // Runs statements for setting up a test (several allowed, separated by ';').
    void Exec(const QString &sql);
    // The first column of the first row of a query, or a null QVariant when no row.
    QVariant Scalar(const QString &sql);
    int Count(const QString &table, const QString &where = QString());

private:
    QTemporaryDir m_dir;
    QString m_file;
    std::unique_ptr<platform::SqlConnection> m_connection;
    QByteArray m_previousData;
    bool m_hadPreviousData = false;
};

// A temporary registry folder set as VELA_REGISTRY_DIR for the fixture's life.
class TempRegistry
{
public:
    TempRegistry();
    ~TempRegistry();
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

} // namespace testsupport
