#pragma once

// Whether the orders in the database changed since the last look, for every reader that
// follows them (the monitor's poll, the guest board): one cheap statement instead of reading
// the orders again. Throws platform::DbError.

#include <QString>

#include <memory>

namespace platform {
class SqlConnection;
class SqlQuery;
} // namespace platform

// What tells one state of the orders in the database from the next. Two marks read on the
// same connection differ when something was committed in between; marks of different
// connections are not comparable.
struct TChangeMark
{
    qint64 Version = 0; // SQLite: the connection's data version; SQL Server: highest invoice
    QString Stamp; // SQL Server: the newest cooked time, as text; empty on SQLite
    qint64 Line = 0; // SQL Server: the highest line key (a line added to a held order)
    bool operator==(const TChangeMark &) const = default;
};

// The one cheap statement that tells whether the database changed, on a connection (not
// owned). SQLite: "PRAGMA data_version", which changes when another connection commits and
// reads no table. SQL Server: the highest invoice number, the newest cooked time and the
// highest line key, each the end of an index (the keys, IX_Invoices_TimeStampCooked). Read throws
// DbError.
class TChangeCheck
{
public:
    explicit TChangeCheck(platform::SqlConnection *connection);
    ~TChangeCheck();
    TChangeCheck(const TChangeCheck &) = delete;
    TChangeCheck &operator=(const TChangeCheck &) = delete;

    TChangeMark Read();

    // How often the check runs: SQLite's costs nothing on the server; SQL Server's is a
    // round trip to a shared server.
    static constexpr int kSqliteIntervalMs = 250;
    static constexpr int kServerIntervalMs = 1000;
    static int IntervalMs(const platform::SqlConnection &connection);

private:
    platform::SqlConnection *m_connection;
    std::unique_ptr<platform::SqlQuery> m_query;
};
