#include "SqlDays.h"

namespace platform::sqldays {

// SQL Server: whole days since day 0 added back to day 0 gives the midnight before the
// value, with no conversion through text that a server's language could misread.

QString StartOfDay(SqlDialect dialect, const QString &dateSql)
{
    if (dialect == SqlDialect::Sqlite)
        return QStringLiteral("strftime('%Y-%m-%d 00:00:00.000', ") + dateSql + QLatin1Char(')');
    return QStringLiteral("DATEADD(day, DATEDIFF(day, 0, ") + dateSql + QStringLiteral("), 0)");
}

QString StartOfNextDay(SqlDialect dialect, const QString &dateSql)
{
    if (dialect == SqlDialect::Sqlite)
        return QStringLiteral("strftime('%Y-%m-%d 00:00:00.000', ") + dateSql
            + QStringLiteral(", '+1 day')");
    return QStringLiteral("DATEADD(day, DATEDIFF(day, 0, ") + dateSql + QStringLiteral(") + 1, 0)");
}

QString NoonOfDay(SqlDialect dialect, const QString &dateSql)
{
    if (dialect == SqlDialect::Sqlite)
        return QStringLiteral("strftime('%Y-%m-%d 12:00:00.000', ") + dateSql + QLatin1Char(')');
    return QStringLiteral("DATEADD(hour, 12, DATEADD(day, DATEDIFF(day, 0, ") + dateSql
        + QStringLiteral("), 0))");
}

} // namespace platform::sqldays
