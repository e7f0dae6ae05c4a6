#pragma once

// With "Show database problems in a banner" on, a kitchen PC that boots before its database
// does not end at start: this screen shows the band ("No connection to the database since
// 06:58, retrying") and tries the connection again every few seconds, on a thread of its own
// so the screen never freezes on a server that does not answer, until the database answers
// or someone closes it (Escape).

#include <QString>

#include <functional>

// Tries `connectionString` every retryMs until it opens (true) or the screen is closed
// (false). `since` names the first failure. Main thread only.
bool WaitForDatabase(const QString &connectionString, const QString &since, int retryMs);

// Whether the monitor shows database problems in the band (its Galley setting).
bool ProblemBannerOn();
