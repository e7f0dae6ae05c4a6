#include "InstallPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace platform {

QString InstalledDataFolder()
{
    return QStringLiteral(VELA_INSTALL_DATADIR "/vela");
}

bool RunsInstalled()
{
    if (!QCoreApplication::instance())
        return false;
    const QString installed = QDir(QStringLiteral(VELA_INSTALL_BINDIR)).canonicalPath();
    return !installed.isEmpty()
        && QDir(QCoreApplication::applicationDirPath()).canonicalPath() == installed;
}

QString ProgramFilesFolder()
{
    if (RunsInstalled())
        return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QCoreApplication::applicationDirPath();
}

} // namespace platform
