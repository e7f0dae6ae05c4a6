/*
 * Keeps a Windows-style registry in text files, one per root, in a folder taken from
 * VELA_REGISTRY_DIR or the user's configuration location. Each file is parsed into a Hive, an
 * ordered map keyed by the case-folded backslash path; each StoredKey keeps the spelling first
 * written and its values in written order. Every read goes through Load, which reads the file
 * again but parses it only when its bytes differ from the cached copy, so other programs' changes
 * are seen. Every write goes through Modify: it takes a lock file, loads, edits a copy and saves
 * it with QSaveFile, then refreshes the cache. Failing calls return false, nullopt or null and
 * leave their message in m_lastError through Fail.
 */
#include "platform/Registry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

namespace platform {

// File format, one file per root named after it ("HKEY_LOCAL_MACHINE.ini"), in the manner
// of an exported .reg file:
//
//   [HKEY_LOCAL_MACHINE\Software\Zentrix\Vela]
//   "Msde-ConnectionString"="Provider=SQLite;Data Source=/var/lib/vela/vela.db"
//   "Msde-Failed"=dword:00000000
//   @="the key's default value"
//
// Inside quotes, backslash, double quote, line feed, carriage return and NUL are written
// \\ \" \n \r \0, so every value is one line. Every key has a section, also when it holds
// no values, so that created keys survive. Lines that cannot be read are skipped.

namespace {

// The longest wait for another writer's lock, reported to the user in whole seconds (5).
constexpr int LockTimeoutMs = 5000;

struct RootNames
{
    RegistryRoot root;
    const char *name;
    const char *shortName; // nullptr: Windows has no short form
};

// RootName takes the first entry whose root matches and falls back to the first entry for a root
// not listed.
constexpr RootNames Roots[] = {
    {RegistryRoot::LocalMachine, "HKEY_LOCAL_MACHINE", "HKLM"},
    {RegistryRoot::CurrentUser, "HKEY_CURRENT_USER", "HKCU"},
    {RegistryRoot::ClassesRoot, "HKEY_CLASSES_ROOT", "HKCR"},
    {RegistryRoot::Users, "HKEY_USERS", "HKU"},
    {RegistryRoot::PerformanceData, "HKEY_PERFORMANCE_DATA", nullptr},
    {RegistryRoot::CurrentConfig, "HKEY_CURRENT_CONFIG", "HKCC"},
    {RegistryRoot::DynData, "HKEY_DYN_DATA", nullptr},
};

// Each root's cache slot in m_cache is its enum's numeric value.
std::size_t Index(RegistryRoot root)
{
    return static_cast<std::size_t>(root);
}

QStringList SplitKey(const QString &key)
{
    // Leading, trailing and doubled backslashes vanish, so "\Software\\Vela\" and "Software\Vela"
    // name the same key.
    return key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// A line break in a key name would break the section header it is written in.
bool ValidKeyParts(const QStringList &parts)
{
    // Rejects every C0 control, tab included, and DEL.
    for (const QString &part : parts)
        for (QChar c : part)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return false;
    return true;
}

QString FoldedPath(const QStringList &parts)
{
    // The map key: "Software\Vela" and "SOFTWARE\vela" both fold to the same text, which makes key
    // lookups case-insensitive.
    return parts.join(QLatin1Char('\\')).toCaseFolded();
}

bool SameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Writes the escapes Unquote reads back: a"b\c becomes "a\"b\\c", and a tab stays as it is.
QString Quote(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case 0:
            out += QLatin1String("\\0");
            break;
        default:
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// Reads a quoted text starting at line[pos] == '"'; pos ends after the closing quote.
std::optional<QString> Unquote(const QString &line, qsizetype &pos)
{
    // pos must point at the opening quote; otherwise nothing is read and pos is left alone.
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return out;
        }
        // A backslash that is the line's last character is kept as written; the loop then ends
        // without a closing quote.
        if (c != QLatin1Char('\\') || pos + 1 >= line.size()) {
            out += c;
            continue;
        }
        const QChar next = line[++pos];
        switch (next.unicode()) {
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        // \t is read although Quote never writes it.
        case 't':
            out += QLatin1Char('\t');
            break;
        case '0':
            out += QChar(0);
            break;
        case '\\':
        case '"':
            out += next;
            break;
        // An unknown escape keeps both characters, so \x reads as \x.
        default:
            out += QLatin1Char('\\');
            out += next; // a hand-written lone backslash
        }
    }
    return std::nullopt; // no closing quote
}

} // namespace

// ---- hive in memory ----------------------------------------------------------------------

namespace {

// Always creates the root entry (empty folded path) first, then every prefix of the path, so each
// key's ancestors exist. An existing spelling wins: with "Software" stored, asking for
// "SOFTWARE\X" creates "Software\X".
template<typename Hive, typename Key> Key &EnsureKey(Hive &hive, const QStringList &parts)
{
    auto it = hive.find(QString());
    if (it == hive.end())
        it = hive.emplace(QString(), Key {}).first;
    QString folded;
    QString path;
    for (const QString &part : parts) {
        // A separator goes in only after the first part, since both texts start empty.
        if (!folded.isEmpty() || !path.isEmpty()) {
            folded += QLatin1Char('\\');
            path += QLatin1Char('\\');
        }
        folded += part.toCaseFolded();
        path += part;
        it = hive.find(folded);
        if (it == hive.end())
            it = hive.emplace(folded, Key {path, {}}).first;
        else
            path = it->second.path; // keep the spelling first written
    }
    // The deepest key, or the root entry when parts is empty.
    return it->second;
}

template<typename Values, typename Value> void SetValue(Values &values, Value value)
{
    // A same-named value (any letter case) is replaced in place, keeping its stored name and
    // position; a new name is appended at the end.
    for (auto &existing : values) {
        if (SameName(existing.name, value.name)) {
            value.name = existing.name;
            existing = std::move(value);
            return;
        }
    }
    values.push_back(std::move(value));
}

} // namespace

// ---- construction and names --------------------------------------------------------------

QString Registry::DefaultFolder()
{
    // A non-empty VELA_REGISTRY_DIR wins over the standard location.
    const QString fromEnvironment = qEnvironmentVariable("VELA_REGISTRY_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1String("/vela/registry");
}

Registry::Registry()
    : Registry(DefaultFolder())
{ }

Registry::Registry(const QString &folder)
    : m_folder(folder)
{ }

QString Registry::FilePath(RegistryRoot root) const
{
    // For example <folder>/HKEY_LOCAL_MACHINE.ini.
    return m_folder + QLatin1Char('/') + RootName(root) + QLatin1String(".ini");
}

QString Registry::RootName(RegistryRoot root)
{
    for (const RootNames &r : Roots)
        if (r.root == root)
            return QLatin1String(r.name);
    return QLatin1String(Roots[0].name);
}

std::optional<RegistryRoot> Registry::RootFromName(const QString &name)
{
    for (const RootNames &r : Roots) {
        if (SameName(name, QLatin1String(r.name))
            || (r.shortName && SameName(name, QLatin1String(r.shortName))))
            return r.root;
    }
    return std::nullopt;
}

std::optional<RegistryLocation> Registry::ParseLocation(const QString &text)
{
    // "\HKLM\Software\\Vela\" gives LocalMachine and "Software\Vela"; a root alone gives an empty
    // key, and an unknown root gives nullopt.
    QString rest = text;
    while (rest.startsWith(QLatin1Char('\\')))
        rest.remove(0, 1);
    const qsizetype slash = rest.indexOf(QLatin1Char('\\'));
    const auto root = RootFromName(slash < 0 ? rest : rest.left(slash));
    if (!root)
        return std::nullopt;
    return RegistryLocation {
        *root, slash < 0 ? QString() : SplitKey(rest.mid(slash + 1)).join(QLatin1Char('\\'))};
}

QString Registry::DisplayName(RegistryRoot root, const QString &key)
{
    const QStringList parts = SplitKey(key);
    QString path = parts.join(QLatin1Char('\\'));
    // The stored spelling is preferred when the key exists; when it does not, FindKey records its
    // own message in m_lastError.
    if (const StoredKey *stored = FindKey(root, key))
        path = stored->path;
    return path.isEmpty() ? RootName(root) : RootName(root) + QLatin1Char('\\') + path;
}

bool Registry::Fail(const QString &message)
{
    // Returns false so callers can write return Fail(...).
    m_lastError = message;
    return false;
}

bool Registry::CheckKeyName(const QStringList &parts, const QString &key)
{
    if (ValidKeyParts(parts))
        return true;
    return Fail(QStringLiteral("Key \"%1\" holds a line break or other control character. "
                               "Give the key without it.")
                    .arg(key));
}

// ---- file ----------------------------------------------------------------------------------

bool Registry::ReadFile(RegistryRoot root, QByteArray &bytes)
{
    QFile file(FilePath(root));
    bytes.clear();
    // A missing file is an empty root, not an error; any other open failure is.
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            return true; // nothing stored under this root yet
        return Fail(QStringLiteral("Cannot read %1: %2. Make the file readable or point "
                                   "VELA_REGISTRY_DIR at another folder.")
                        .arg(file.fileName(), file.errorString()));
    }
    bytes = file.readAll();
    return true;
}

const Registry::Hive *Registry::Load(RegistryRoot root)
{
    QByteArray bytes;
    if (!ReadFile(root, bytes))
        return nullptr;
    // The whole file's bytes are compared, so an unchanged file returns the cached hive without
    // parsing.
    CachedHive &cache = m_cache[Index(root)];
    if (cache.loaded && cache.bytes == bytes)
        return &cache.hive;

    Hive hive;
    // The root entry exists before any section, so values above the first header belong to the
    // root key.
    EnsureKey<Hive, StoredKey>(hive, {});
    StoredKey *current = &hive.begin()->second;
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        // Lines are trimmed first, and lines starting with ';' or '#' are comments.
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))
            || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // The first part is dropped when it names any root, long or short, not only this
            // file's: "[HKCU\X]" in the LocalMachine file still gives X.
            QStringList parts = SplitKey(line.mid(1, line.size() - 2));
            if (!parts.isEmpty() && RootFromName(parts.first()))
                parts.removeFirst();
            // A header with a control character sets current to null, so the values below it are
            // skipped up to the next valid header.
            current = ValidKeyParts(parts) ? &EnsureKey<Hive, StoredKey>(hive, parts) : nullptr;
            continue;
        }
        if (!current)
            continue; // values of a section that could not be read
        qsizetype pos = 0;
        StoredValue value;
        // '@' is the default value, stored with an empty name.
        if (line.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else {
            const auto name = Unquote(line, pos);
            if (!name)
                continue;
            value.name = *name;
        }
        // Spaces around '=' are a hand-editing slip, not a reason to lose the value.
        while (pos < line.size() && line[pos].isSpace())
            ++pos;
        if (pos >= line.size() || line[pos] != QLatin1Char('='))
            continue;
        ++pos;
        while (pos < line.size() && line[pos].isSpace())
            ++pos;
        static const QString dword = QStringLiteral("dword:");
        // "dword:" in any letter case is followed by at most 8 hex digits and nothing else:
        // dword:0000002a reads as 42.
        if (line.mid(pos, dword.size()).compare(dword, Qt::CaseInsensitive) == 0) {
            const QString digits = line.mid(pos + dword.size()).trimmed();
            bool ok = false;
            const uint number = digits.toUInt(&ok, 16);
            if (!ok || digits.size() > 8)
                continue;
            value.type = RegistryValueType::Integer;
            value.number = number;
        } else {
            const auto text = Unquote(line, pos);
            // The closing quote must end the line; any text after it drops the line.
            if (!text || pos != line.size())
                continue;
            value.type = RegistryValueType::String;
            value.text = *text;
        }
        // A name repeated in the file keeps its first spelling and its last value.
        SetValue(current->values, std::move(value));
    }
    // The cache changes only after the whole file has been parsed.
    cache.loaded = true;
    cache.bytes = std::move(bytes);
    cache.hive = std::move(hive);
    return &cache.hive;
}

bool Registry::Save(RegistryRoot root, const Hive &hive)
{
    const QString rootName = RootName(root);
    QString text = QStringLiteral("; Registry store for %1. Change it with vela-reg; "
                                  "programs running meanwhile see the change.\n")
                       .arg(rootName);
    for (const auto &[folded, key] : hive) {
        // The root entry is written only when it holds values; every other key always gets its
        // section.
        if (folded.isEmpty() && key.values.empty())
            continue;
        text += QLatin1String("\n[") + rootName;
        if (!key.path.isEmpty())
            text += QLatin1Char('\\') + key.path;
        text += QLatin1String("]\n");
        for (const StoredValue &value : key.values) {
            text += value.name.isEmpty() ? QStringLiteral("@") : Quote(value.name);
            text += QLatin1Char('=');
            if (value.type == RegistryValueType::Integer)
                text += QStringLiteral("dword:%1").arg(value.number, 8, 16, QLatin1Char('0'));
            else
                text += Quote(value.text);
            text += QLatin1Char('\n');
        }
    }
    const QByteArray bytes = text.toUtf8();

    // Owner-only: the store holds the connection string, password included.
    QSaveFile file(FilePath(root));
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(bytes) != bytes.size() || !file.commit())
        return Fail(QStringLiteral("Cannot write %1: %2. Make the folder writable or point "
                                   "VELA_REGISTRY_DIR at another folder.")
                        .arg(file.fileName(), file.errorString()));

    // The cache takes the bytes just written, so the next Load finds them unchanged and skips
    // parsing.
    CachedHive &cache = m_cache[Index(root)];
    cache.loaded = true;
    cache.bytes = bytes;
    cache.hive = hive;
    return true;
}

// Creates the folder (and its missing parents) when missing; a folder created here is
// owner-only (0700), as the store's files are.
bool Registry::MakeOwnerOnlyFolder(const QString &folder)
{
    // An existing folder is used as it is, with its mode untouched; setPermissions is applied only
    // to the last folder, not to parents that mkpath created.
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    return QFile::setPermissions(
        folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Runs edit on a fresh copy of the root's keys while holding the file's lock, and saves the
// result when edit reports a change. edit returns nullopt to refuse (having called Fail),
// false for nothing to save, true to save.
template<typename Edit> bool Registry::Modify(RegistryRoot root, Edit edit)
{
    // The folder must exist before the lock file can be created in it.
    if (!MakeOwnerOnlyFolder(m_folder))
        return Fail(QStringLiteral("Cannot create the registry folder %1. Make its parent "
                                   "writable or point VELA_REGISTRY_DIR at another folder.")
                        .arg(m_folder));
    QLockFile lock(FilePath(root) + QLatin1String(".lock"));
    // QLockFile's own waiting doubles its pauses up to seconds; writes take milliseconds,
    // so poll briefly instead.
    QDeadlineTimer deadline(LockTimeoutMs);
    // tryLock(0) never waits; retries come every 2 to 9 ms, at random, until the deadline passes.
    bool locked = lock.tryLock(0);
    // Only a lock held by someone else is waited for; any other lock error ends the wait at once.
    while (!locked && lock.error() == QLockFile::LockFailedError && !deadline.hasExpired()) {
        QThread::msleep(2 + QRandomGenerator::global()->bounded(8));
        locked = lock.tryLock(0);
    }
    if (!locked) {
        if (lock.error() == QLockFile::LockFailedError)
            return Fail(QStringLiteral("%1 stayed locked by another program for %2 seconds. "
                                       "Try again when it has finished writing.")
                            .arg(FilePath(root))
                            .arg(LockTimeoutMs / 1000));
        return Fail(QStringLiteral("Cannot lock %1 for writing. Make the folder writable or "
                                   "point VELA_REGISTRY_DIR at another folder.")
                        .arg(FilePath(root)));
    }
    // Loading under the lock lets the edit see every change another writer saved first.
    const Hive *current = Load(root);
    if (!current)
        return false;
    // The edit works on a copy, so a refused edit leaves the cache as it was.
    Hive hive = *current;
    const std::optional<bool> changed = edit(hive);
    if (!changed)
        return false;
    // An edit reporting no change succeeds without writing; the lock file is released when lock
    // goes out of scope.
    return !*changed || Save(root, hive);
}

// ---- lookups -------------------------------------------------------------------------------

const Registry::StoredKey *Registry::FindKey(RegistryRoot root, const QString &key)
{
    // The result points into the cache and stays valid only until a later Load of this root parses
    // new bytes or Save replaces the hive.
    const QStringList parts = SplitKey(key);
    const Hive *hive = Load(root);
    if (!hive)
        return nullptr;
    // An empty key folds to the empty path, the root entry that Load always creates.
    const auto it = hive->find(FoldedPath(parts));
    if (it == hive->end()) {
        Fail(QStringLiteral("Key %1\\%2 does not exist; check its spelling or create it "
                            "first.")
                 .arg(RootName(root), parts.join(QLatin1Char('\\'))));
        return nullptr;
    }
    return &it->second;
}

const Registry::StoredValue *Registry::FindValue(RegistryRoot root, const QString &key,
                                                 const QString &name)
{
    const StoredKey *stored = FindKey(root, key);
    if (!stored)
        return nullptr;
    // Names match in any letter case, and an empty name finds the default value.
    for (const StoredValue &value : stored->values)
        if (SameName(value.name, name))
            return &value;
    // DisplayName can overwrite m_lastError through FindKey, so this Fail comes after it to leave
    // the value message last.
    Fail(QStringLiteral("Value \"%1\" does not exist under %2; check the name or "
                        "write the value first.")
             .arg(name, DisplayName(root, key)));
    return nullptr;
}

bool Registry::OpenKey(RegistryRoot root, const QString &key, bool create)
{
    const QStringList parts = SplitKey(key);
    if (!CheckKeyName(parts, key))
        return false;
    // An existing key answers true without taking the lock; with create false, a missing key fails
    // with FindKey's message.
    if (FindKey(root, key))
        return true;
    if (!create)
        return false;
    return Modify(root, [&](Hive &hive) -> std::optional<bool> {
        // Checked again under the lock, so a key created by another writer meanwhile is not saved
        // a second time.
        const bool existed = hive.count(FoldedPath(parts)) > 0; // another writer came first
        EnsureKey<Hive, StoredKey>(hive, parts);
        return !existed;
    });
}

bool Registry::KeyExists(RegistryRoot root, const QString &key)
{
    return FindKey(root, key) != nullptr;
}

bool Registry::ValueExists(RegistryRoot root, const QString &key, const QString &name)
{
    return FindValue(root, key, name) != nullptr;
}

std::optional<RegistryValueType> Registry::ValueType(RegistryRoot root, const QString &key,
                                                     const QString &name)
{
    if (const StoredValue *value = FindValue(root, key, name))
        return value->type;
    return std::nullopt;
}

std::optional<QString> Registry::ReadString(RegistryRoot root, const QString &key,
                                            const QString &name)
{
    const StoredValue *value = FindValue(root, key, name);
    if (!value)
        return std::nullopt;
    if (value->type == RegistryValueType::Integer)
        return QString::number(static_cast<qint32>(value->number));
    return value->text;
}

std::optional<qint32> Registry::ReadInteger(RegistryRoot root, const QString &key,
                                            const QString &name)
{
    const StoredValue *value = FindValue(root, key, name);
    if (!value)
        return std::nullopt;
    if (value->type != RegistryValueType::Integer) {
        Fail(QStringLiteral("Value \"%1\" under %2 holds a string, not an integer.")
                 .arg(value->name, DisplayName(root, key)));
        return std::nullopt;
    }
    // The stored unsigned bits are reinterpreted, so 0xffffffff reads as -1.
    return static_cast<qint32>(value->number);
}

std::optional<bool> Registry::ReadBool(RegistryRoot root, const QString &key, const QString &name)
{
    const auto number = ReadInteger(root, key, name);
    if (!number)
        return std::nullopt;
    // Any nonzero integer reads as true; a string value fails through ReadInteger.
    return *number != 0;
}

// ---- writes --------------------------------------------------------------------------------

bool Registry::WriteString(RegistryRoot root, const QString &key, const QString &name,
                           const QString &value)
{
    const QStringList parts = SplitKey(key);
    if (!CheckKeyName(parts, key))
        return false;
    return Modify(root, [&](Hive &hive) -> std::optional<bool> {
        StoredValue stored;
        stored.name = name;
        stored.type = RegistryValueType::String;
        stored.text = value;
        // Missing keys and their ancestors are created, and the root is saved even when the value
        // did not change.
        SetValue(EnsureKey<Hive, StoredKey>(hive, parts).values, std::move(stored));
        return true;
    });
}

bool Registry::WriteInteger(RegistryRoot root, const QString &key, const QString &name,
                            qint32 value)
{
    const QStringList parts = SplitKey(key);
    if (!CheckKeyName(parts, key))
        return false;
    return Modify(root, [&](Hive &hive) -> std::optional<bool> {
        StoredValue stored;
        stored.name = name;
        stored.type = RegistryValueType::Integer;
        // A negative value keeps its two's-complement bits: -1 is stored as ffffffff.
        stored.number = static_cast<quint32>(value);
        SetValue(EnsureKey<Hive, StoredKey>(hive, parts).values, std::move(stored));
        return true;
    });
}

bool Registry::WriteBool(RegistryRoot root, const QString &key, const QString &name, bool value)
{
    return WriteInteger(root, key, name, value ? 1 : 0);
}

bool Registry::DeleteValue(RegistryRoot root, const QString &key, const QString &name)
{
    // The check outside the lock reports a missing value without taking the lock; the edit below
    // checks again under it.
    if (!ValueExists(root, key, name))
        return false;
    return Modify(root, [&](Hive &hive) -> std::optional<bool> {
        const auto it = hive.find(FoldedPath(SplitKey(key)));
        if (it != hive.end()) {
            auto &values = it->second.values;
            for (auto value = values.begin(); value != values.end(); ++value) {
                if (SameName(value->name, name)) {
                    values.erase(value);
                    return true;
                }
            }
        }
        Fail(QStringLiteral("Value \"%1\" does not exist under %2; check the name or "
                            "write the value first.")
                 .arg(name, DisplayName(root, key)));
        return std::nullopt; // another writer deleted it first
    });
}

bool Registry::DeleteKey(RegistryRoot root, const QString &key)
{
    const QString folded = FoldedPath(SplitKey(key));
    // An empty folded path is the root itself.
    if (folded.isEmpty())
        return Fail(QStringLiteral("%1 is a root and cannot be deleted. Delete its keys one "
                                   "by one.")
                        .arg(RootName(root)));
    if (!KeyExists(root, key))
        return false;
    return Modify(root, [&](Hive &hive) -> std::optional<bool> {
        const auto first = hive.find(folded);
        if (first == hive.end()) {
            Fail(QStringLiteral("Key %1 does not exist; check its spelling or create it first.")
                     .arg(DisplayName(root, key)));
            return std::nullopt;
        }
        hive.erase(first);
        // Children are contiguous from the prefix on, but not right after the key itself:
        // "a b" sorts between "a" and "a\b".
        const QString childPrefix = folded + QLatin1Char('\\');
        // Erasing stops at the first key that does not start with the prefix, so later unrelated
        // keys remain.
        auto child = hive.lower_bound(childPrefix);
        while (child != hive.end() && child->first.startsWith(childPrefix))
            child = hive.erase(child);
        return true;
    });
}

// ---- listing -------------------------------------------------------------------------------

QStringList Registry::ValueNames(RegistryRoot root, const QString &key)
{
    QStringList names;
    // Names come in stored order; a missing key and a key without values both give an empty list,
    // but only the first also records an error.
    if (const StoredKey *stored = FindKey(root, key))
        for (const StoredValue &value : stored->values)
            names << value.name;
    return names;
}

QStringList Registry::SubKeys(RegistryRoot root, const QString &key)
{
    QStringList names;
    const QString folded = FoldedPath(SplitKey(key));
    if (!FindKey(root, key))
        return names;
    // FindKey has just loaded this root, so the cached hive is the current one.
    const Hive &hive = m_cache[Index(root)].hive; // just loaded by FindKey
    // For the root every path matches the empty prefix; direct children are the paths whose rest
    // after the prefix holds no backslash, and the empty rest of the key itself is skipped.
    const QString prefix = folded.isEmpty() ? QString() : folded + QLatin1Char('\\');
    for (auto it = hive.lower_bound(prefix); it != hive.end(); ++it) {
        if (!it->first.startsWith(prefix))
            break;
        const QString rest = it->first.mid(prefix.size());
        if (rest.isEmpty() || rest.contains(QLatin1Char('\\')))
            continue;
        // The child's name uses the spelling stored for it, not the folded map key.
        names << it->second.path.section(QLatin1Char('\\'), -1);
    }
    return names;
}

} // namespace platform
