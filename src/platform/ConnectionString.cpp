/*
 * Parses OLE DB and ODBC connection strings into ordered key/value pairs, writes values back with
 * the quoting each syntax needs, masks passwords in text, and maps a string to the target the
 * database layer opens. ResolveConnectionString parses the text with ConnectionString and branches
 * on the provider's name. It either returns an SQLite file or builds an ODBC string that goes
 * through OdbcTarget. SQL Server providers are rewritten as a FreeTDS ODBC string, and MSDASQL
 * strings give up their Extended Properties. Unsupported cases throw DbError with passwords
 * hidden.
 */
#include "ConnectionString.h"

#include "DbError.h"

#include <QRegularExpression>

namespace platform {

// Reads key=value pieces left to right. Keys and unquoted values are trimmed, empty keys are
// dropped, and repeated keys are all kept in order. For example, ` Server = a ;Password="a;""b"""
// ` gives (Server, a) and (Password, a;"b").
ConnectionString::ConnectionString(const QString &text)
{
    const int n = text.size();
    int i = 0;
    while (i < n) {
        while (i < n && (text[i].isSpace() || text[i] == QLatin1Char(';')))
            ++i;
        if (i >= n)
            break;
        const int eq = text.indexOf(QLatin1Char('='), i);
        // With no '=' left, the rest holds no pair, so parsing stops.
        if (eq < 0)
            break;
        // A ';' before the '=' means that '=' belongs to a later piece. In "junk;Key=v", for
        // example, the text junk is skipped.
        const int pieceEnd = text.indexOf(QLatin1Char(';'), i);
        if (pieceEnd >= 0 && pieceEnd < eq) { // a piece without '=' carries nothing
            i = pieceEnd + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        QString value;
        if (i < n && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''))) {
            const QChar quote = text[i++];
            while (i < n) {
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            // Anything after the closing quote up to the next ';' is discarded.
            while (i < n && text[i] != QLatin1Char(';'))
                ++i;
        } else if (i < n && text[i] == QLatin1Char('{')) {
            // ODBC braces: '}}' is a literal brace; the braces stay part of a DRIVER name.
            value += text[i++];
            while (i < n) {
                if (text[i] == QLatin1Char('}')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        i += 2;
                        continue;
                    }
                    value += text[i++];
                    break;
                }
                value += text[i++];
            }
            // As with quotes, text after the closing brace up to the next ';' is discarded.
            while (i < n && text[i] != QLatin1Char(';'))
                ++i;
        } else {
            // An unquoted value runs to the next ';' or the end. i stops on the ';', which the
            // next pass skips.
            const int semi = text.indexOf(QLatin1Char(';'), i);
            const int end = semi < 0 ? n : semi;
            value = text.mid(i, end - i).trimmed();
            i = end;
        }
        if (!key.isEmpty())
            m_pairs.append({key, value});
    }
}

bool ConnectionString::Has(const QString &key) const
{
    for (const auto &p : m_pairs)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Returns the first pair whose key matches without regard to case, so with a repeated key the
// earlier value wins.
QString ConnectionString::Value(const QString &key) const
{
    for (const auto &p : m_pairs)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

QString ConnectionString::QuoteValue(const QString &value)
{
    if (value.isEmpty())
        return value;
    // "abc" is returned as is. "a;b" becomes "a;b" in double quotes, and a leading quote is
    // doubled inside the new pair, so `"x` becomes `"""x"`.
    const QChar first = value.front();
    if (!value.contains(QLatin1Char(';')) && !first.isSpace() && !value.back().isSpace()
        && first != QLatin1Char('"') && first != QLatin1Char('\'') && first != QLatin1Char('{'))
        return value;
    QString v = value;
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// Only ';', braces and a leading or trailing space trigger bracing, with each '}' doubled: `a}b`
// becomes `{a}}b}`. An empty value stays empty.
QString ConnectionString::OdbcValue(const QString &value)
{
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{'))
        || value.contains(QLatin1Char('}')) || value.startsWith(QLatin1Char(' '))
        || value.endsWith(QLatin1Char(' '))) {
        QString v = value;
        v.replace(QLatin1Char('}'), QStringLiteral("}}"));
        return QLatin1Char('{') + v + QLatin1Char('}');
    }
    return value;
}

namespace {

// Strips one outer pair of braces, so "{FreeTDS}" gives "FreeTDS". Text that does not both start
// and end with a brace is returned unchanged.
QString Unbrace(QString s)
{
    if (s.startsWith(QLatin1Char('{')) && s.endsWith(QLatin1Char('}')))
        s = s.mid(1, s.size() - 2);
    return s;
}

// Keeps the whole ODBC string, and marks it as SQLite-speaking when its DRIVER, with braces
// removed, contains "sqlite" in any case.
ConnectionTarget OdbcTarget(const QString &odbc)
{
    ConnectionTarget t;
    t.kind = ConnectionTarget::Odbc;
    t.odbcString = odbc;
    const ConnectionString parts(odbc);
    t.sqliteDialect = Unbrace(parts.Value(QStringLiteral("DRIVER")))
                          .contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
    return t;
}

} // namespace

QString HidePasswords(const QString &text)
{
    // Key, '=', then a value: double-quoted (inner quotes doubled), braced, or up to the next
    // ';', quote or line end (a value nested in a quoted Extended Properties ends there).
    static const QRegularExpression password(
        QStringLiteral(R"((\b(?:password|pwd)\s*=\s*)("(?:[^"]|"")*"|\{[^}]*\}?|[^;"\r\n]*))"),
        QRegularExpression::CaseInsensitiveOption);
    // The replacement keeps group 1, the key and '=', and swaps only the value: "Pwd =
    // abc;Server=s" becomes "Pwd = ***;Server=s".
    QString result = text;
    result.replace(password, QStringLiteral("\\1***"));
    return result;
}

ConnectionTarget ResolveConnectionString(const QString &text)
{
    // A blank string fails before parsing. The trimmed provider text then decides the branch.
    if (text.trimmed().isEmpty())
        throw DbError(QStringLiteral("The connection string is empty."));
    const ConnectionString cs(text);
    const QString provider = cs.Value(QStringLiteral("Provider")).trimmed();

    // Without a provider, a DRIVER or DSN key marks the text itself as an ODBC string, which is
    // passed on unchanged.
    if (provider.isEmpty()) {
        if (cs.Has(QStringLiteral("DRIVER")) || cs.Has(QStringLiteral("DSN")))
            return OdbcTarget(text);
        throw DbError(QStringLiteral("The connection string names no provider: ")
                      + HidePasswords(text));
    }

    if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0) {
        ConnectionTarget t;
        t.kind = ConnectionTarget::Sqlite;
        t.sqliteDialect = true;
        t.sqliteFile = cs.Value(QStringLiteral("Data Source"));
        // Data Source takes priority, and Database is the fallback key.
        if (t.sqliteFile.isEmpty())
            t.sqliteFile = cs.Value(QStringLiteral("Database"));
        if (t.sqliteFile.isEmpty())
            throw DbError(
                QStringLiteral("The connection string names no database file (Data Source=...)."));
        return t;
    }

    // Only the part before the first '.' is compared, upper-cased: "SQLOLEDB.1" gives SQLOLEDB,
    // and "sqlncli11" gives SQLNCLI11, which the prefix test accepts.
    const QString p = provider.section(QLatin1Char('.'), 0, 0).toUpper();
    if (p == QLatin1String("SQLOLEDB") || p.startsWith(QLatin1String("SQLNCLI"))
        || p == QLatin1String("MSOLEDBSQL")) {
        QString server = cs.Value(QStringLiteral("Data Source"));
        if (server.isEmpty())
            server = cs.Value(QStringLiteral("Server"));
        if (server.isEmpty())
            throw DbError(
                QStringLiteral("The connection string names no server (Data Source=...)."));
        QString port;
        // The server's ",port" suffix becomes a separate Port key.
        if (const int comma = server.indexOf(QLatin1Char(',')); comma >= 0) {
            port = server.mid(comma + 1).trimmed();
            server = server.left(comma).trimmed();
        }
        // For example, Data Source=srv,1433, Initial Catalog=Shop and User ID=sa give
        // DRIVER={FreeTDS};Server=srv;Port=1433;Database=Shop;UID=sa;PWD=<password>;TDS_Version=7.4;ClientCharset=UTF-8.
        // UID and PWD are written even when empty.
        QString odbc
            = QStringLiteral("DRIVER={FreeTDS};Server=") + ConnectionString::OdbcValue(server);
        if (!port.isEmpty())
            odbc += QStringLiteral(";Port=") + port;
        const QString db = cs.Value(QStringLiteral("Initial Catalog"));
        if (!db.isEmpty())
            odbc += QStringLiteral(";Database=") + ConnectionString::OdbcValue(db);
        odbc += QStringLiteral(";UID=")
            + ConnectionString::OdbcValue(cs.Value(QStringLiteral("User ID")));
        odbc += QStringLiteral(";PWD=")
            + ConnectionString::OdbcValue(cs.Value(QStringLiteral("Password")));
        odbc += QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8");
        return OdbcTarget(odbc);
    }

    if (p == QLatin1String("MSDASQL")) {
        // ODBC through the OLE DB bridge: the ODBC part is in Extended Properties.
        const QString ext = cs.Value(QStringLiteral("Extended Properties"));
        // The Extended Properties value is parsed as a string of its own, so its DRIVER and DSN
        // keys are looked up there.
        const ConnectionString inner(ext);
        if (inner.Has(QStringLiteral("DRIVER")) || inner.Has(QStringLiteral("DSN"))) {
            const QString driver = Unbrace(inner.Value(QStringLiteral("DRIVER")));
            // Drivers whose names contain FoxPro or Access are refused. Any other driver, or a
            // DSN, returns the inner string as the ODBC target.
            if (driver.contains(QLatin1String("FoxPro"), Qt::CaseInsensitive)
                || driver.contains(QLatin1String("Access"), Qt::CaseInsensitive))
                throw DbError(
                    QStringLiteral("The ODBC driver \"") + driver
                    + QStringLiteral(
                        "\" exists only on Windows; use an SQL Server or SQLite connection."));
            return OdbcTarget(ext);
        }
        throw DbError(QStringLiteral(
            "The MSDASQL connection string has no ODBC driver in Extended Properties."));
    }

    // Every provider name not matched above ends here.
    throw DbError(
        QStringLiteral("Provider \"") + provider
        + QStringLiteral(
            "\" is not supported; use SQLOLEDB.1 (SQL Server), SQLite, or an ODBC string."));
}

} // namespace platform
