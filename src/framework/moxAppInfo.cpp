/*
 * Keeps named settings under one registry key through the platform::Registry member, taking the
 * root from the TRegKeys value and the path from Key. Every read and write first calls OpenKey,
 * which opens the key (creating it) and, when it cannot, appends one error to the list that
 * TakeFailures hands over; writes that fail after opening append the same error. Integers are
 * written as decimal text and read back through ReadInteger's text branch. WriteAppInfo records
 * the program's version, path, drive serial and last run moment, using the static formatters for
 * the version and the serial.
 */
#include "moxAppInfo.h"

#include "modFormUtils.h"

#include "platform/SystemInfo.h"

#include <QDate>
#include <QTime>

#include <exception>

using platform::RegistryRoot;
using platform::RegistryValueType;

TmoxAppInfo::TmoxAppInfo(QObject *owner)
    : QObject(owner)
{ }

void TmoxAppInfo::SetHKey(TRegKeys value)
{
    // Out-of-range numbers collapse to LOCAL_MACHINE, so Root's switch only sees enumerators:
    // TRegKeys(9) and any negative value both select the machine root.
    m_hKey = value >= LOCAL_MACHINE && value <= DYN_DATA ? value : LOCAL_MACHINE;
}

platform::RegistryRoot TmoxAppInfo::Root() const
{
    switch (m_hKey) {
    case CURRENT_USER:
        return RegistryRoot::CurrentUser;
    case CLASSES_ROOT:
        return RegistryRoot::ClassesRoot;
    case USERS:
        return RegistryRoot::Users;
    case PERFORMANCE_DATA:
        return RegistryRoot::PerformanceData;
    case CURRENT_CONFIG:
        return RegistryRoot::CurrentConfig;
    case DYN_DATA:
        return RegistryRoot::DynData;
    case LOCAL_MACHINE:
        break;
    }
    // LOCAL_MACHINE, and any value not listed above, ends here.
    return RegistryRoot::LocalMachine;
}

bool TmoxAppInfo::OpenKey()
{
    if (m_registry.OpenKey(Root(), m_key, true))
        return true;
    KeepFailure();
    return false;
}

void TmoxAppInfo::KeepFailure()
{
    const QString message
        = QStringLiteral("Cannot open key ") + m_key + QStringLiteral(" for reading");
    m_failures << TFailure::Error(message);
}

bool TmoxAppInfo::ReadBool(const QString &name)
{
    if (!OpenKey())
        return false;
    return m_registry.ReadBool(Root(), m_key, name).value_or(false);
}

QString TmoxAppInfo::ReadString(const QString &name)
{
    if (!OpenKey())
        return QStringLiteral("Cannot open key ") + name;
    // A value of another type, or a missing one, reads as empty rather than being converted.
    if (m_registry.ValueType(Root(), m_key, name) != RegistryValueType::String)
        return QString();
    return m_registry.ReadString(Root(), m_key, name).value_or(QString());
}

int TmoxAppInfo::ReadInteger(const QString &name, int defaultValue)
{
    if (!OpenKey())
        return defaultValue;
    const std::optional<RegistryValueType> type = m_registry.ValueType(Root(), m_key, name);
    // Native integer values are returned as they are; text values are parsed below, since
    // WriteInteger stores integers as decimal text.
    if (type == RegistryValueType::Integer)
        return m_registry.ReadInteger(Root(), m_key, name).value_or(defaultValue);
    if (type != RegistryValueType::String)
        return defaultValue;
    const QString text = m_registry.ReadString(Root(), m_key, name).value_or(QString()).trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok)
        return value;
    // Colours with the top bit set may have been written unsigned.
    const uint unsignedValue = text.toUInt(&ok);
    // Example: "4294967295" fails toInt, parses as unsigned, and int() turns it into -1; "abc"
    // fails both and gives defaultValue.
    return ok ? int(unsignedValue) : defaultValue;
}

bool TmoxAppInfo::WriteBool(const QString &name, bool value)
{
    if (!OpenKey())
        return false;
    if (m_registry.WriteBool(Root(), m_key, name, value))
        return true;
    KeepFailure();
    return false;
}

bool TmoxAppInfo::WriteString(const QString &name, const QString &value)
{
    if (!OpenKey())
        return false;
    if (m_registry.WriteString(Root(), m_key, name, value))
        return true;
    KeepFailure();
    return false;
}

bool TmoxAppInfo::WriteInteger(const QString &name, int value)
{
    return WriteString(name, QString::number(value));
}

void TmoxAppInfo::WriteAppInfo()
{
    // Each WriteString below opens the key on its own, so a key that cannot be opened leaves four
    // errors in the failure list.
    const QString program = platform::ProgramPath();
    WriteString(QStringLiteral("AppVersion"), GetFileVersion(program));
    WriteString(QStringLiteral("AppPath"), program);
    WriteString(QStringLiteral("DriveSerial (C:)"), GetDriveSerial(QStringLiteral("C")));
    WriteString(QStringLiteral("AppLastExecuted"),
                QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" at ")
                    + QTime::currentTime().toString(QStringLiteral("hh:mm")));
}

QString TmoxAppInfo::GetFileVersion(const QString &fileName)
{
    TFileVersion version;
    try {
        version.ReadVersion(fileName);
    } catch (const std::exception &) {
        return FormatFileVersion(0, 0); // a missing file has no version information either
    }
    // A negative Major marks a file without version information.
    if (version.Major < 0)
        return FormatFileVersion(0, 0);
    return FormatFileVersion(quint32(version.Major) << 16 | quint32(version.Minor),
                             quint32(version.Release) << 16 | quint32(version.Build));
}

QString TmoxAppInfo::GetDriveSerial(const QString &drive)
{
    return FormatDriveSerial(platform::VolumeSerial(drive));
}

QString TmoxAppInfo::FormatFileVersion(quint32 versionMS, quint32 versionLS)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(versionMS >> 16)
        .arg(versionMS & 0xFFFF)
        .arg(versionLS >> 16)
        .arg(versionLS & 0xFFFF);
}

QString TmoxAppInfo::FormatDriveSerial(quint32 serial)
{
    const QString hex = QString::number(serial, 16).toUpper();
    // No zero padding: 0xABCDEF gives "ABCDEF", so the result is "ABCD-EF".
    return hex.left(4) + QLatin1Char('-') + hex.mid(4, 4);
}
