/*
 * Reads a small change mark through one query object that it keeps across calls. Each Read picks
 * the statement by the connection's dialect and runs it. It then takes the data version (SQLite)
 * or the three maxima (SQL Server) from the single row. An empty result leaves the mark at its
 * defaults.
 */
#include "clsChangeCheck.h"

#include "platform/SqlConnection.h"
#include "platform/SqlQuery.h"

TChangeCheck::TChangeCheck(platform::SqlConnection *connection)
    : m_connection(connection)
    , m_query(std::make_unique<platform::SqlQuery>(connection))
{ }

TChangeCheck::~TChangeCheck() = default;

int TChangeCheck::IntervalMs(const platform::SqlConnection &connection)
{
    // The interval follows the dialect, so it matches the statement Read will choose.
    return connection.Dialect() == platform::SqlDialect::Sqlite ? kSqliteIntervalMs
                                                                : kServerIntervalMs;
}

TChangeMark TChangeCheck::Read()
{
    const bool sqlite = m_connection->Dialect() == platform::SqlDialect::Sqlite;
    // Each maximum on its own, so the server reads the last entry of one index for each.
    static const QString sqliteText = QStringLiteral("PRAGMA data_version");
    static const QString serverText
        = QStringLiteral("SELECT (SELECT MAX(InvoiceNum) FROM Invoices) AS LastInvoice, "
                         "(SELECT MAX(TimeStampCooked) FROM Invoices) AS LastCooked, "
                         "(SELECT MAX(LineItemID) FROM LineItem) AS LastLine");
    const QString &text = sqlite ? sqliteText : serverText;
    // The text is set again only when the query holds something else, so repeated reads keep the
    // same statement.
    if (m_query->SQL().size() != 1 || m_query->SQL().first() != text)
        m_query->SetSQL(text);
    m_query->Open();
    TChangeMark mark;
    if (!m_query->Eof()) {
        const platform::SqlField first = m_query->Field(0);
        // MAX over an empty table is NULL, which reads as 0. On SQLite this field is the data
        // version.
        mark.Version = first.IsNull() ? 0 : first.AsLargeInt();
        if (!sqlite) {
            // The newest cooked time is kept as text and compared as text, so any change in its
            // stored form counts as a change.
            mark.Stamp = m_query->Field(1).AsString();
            const platform::SqlField line = m_query->Field(2);
            mark.Line = line.IsNull() ? 0 : line.AsLargeInt();
        }
    }
    m_query->Close();
    return mark;
}
