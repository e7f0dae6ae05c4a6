#include "modSettingsPaths.h"

#include <QFileInfo>

QString PathFileName(const QString &path)
{
    QString trimmed = path.trimmed();
    while (trimmed.size() > 1
           && (trimmed.endsWith(QLatin1Char('/')) || trimmed.endsWith(QLatin1Char('\\'))))
        trimmed.chop(1);
    const qsizetype slash
        = std::max(trimmed.lastIndexOf(QLatin1Char('/')), trimmed.lastIndexOf(QLatin1Char('\\')));
    return trimmed.mid(slash + 1);
}

QString KeptPath(const QString &stored, const QString &chosen)
{
    const QString storedName = PathFileName(stored);
    if (storedName.isEmpty() || stored == chosen
        || storedName.compare(PathFileName(chosen), Qt::CaseInsensitive) != 0)
        return chosen;
    // A path this computer has is one of its own: the user chose another file here.
    if (QFileInfo::exists(stored))
        return chosen;
    return stored;
}
