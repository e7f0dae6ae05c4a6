#include "platform/LocalZone.h"

#include <QFile>
#include <QtGlobal>

#include <ctime>

namespace platform {

void PinLocalTimeZone()
{
    if (qEnvironmentVariableIsSet("TZ") || !QFile::exists(QStringLiteral("/etc/localtime")))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
}

} // namespace platform
