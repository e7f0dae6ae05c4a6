#pragma once

#include "SqlConnection.h"

#include <QString>

// Day arithmetic written for a connection's database, as SQL expressions over the
// date-time expression `dateSql` (a column or a parameter). The results are date-times in
// the database's own form, so they compare with stored dates: on the embedded database the
// canonical text ("2026-01-05 12:00:00.000"), on SQL Server a datetime. A NULL date gives
// NULL. Statements built from these run unchanged on both databases.
namespace platform::sqldays {

QString StartOfDay(SqlDialect dialect, const QString &dateSql); // 00:00 of its day
QString StartOfNextDay(SqlDialect dialect, const QString &dateSql); // 00:00 of the day after
QString NoonOfDay(SqlDialect dialect, const QString &dateSql); // 12:00 of its day

} // namespace platform::sqldays
