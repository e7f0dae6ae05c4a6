// vela-reg: reads and changes the registry store from a shell, as reg.exe does on Windows.
// Installers and support staff use it to point the kitchen monitor at a database while the
// programs run.

#include "platform/Registry.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

using platform::Registry;
using platform::RegistryLocation;
using platform::RegistryValueType;

namespace {

// Each failed read, write or delete of the store returns NotFound as well, so a script tells
// success from any failure by a zero status.
enum ExitCode { Success = 0, NotFound = 1, BadUsage = 2 };

// Printed unchanged to stdout for --help or -h; every other usage error only points here from
// stderr.
const char Usage[]
    = "Usage:\n"
      "  vela-reg set KEY NAME VALUE [--bool|--int]\n"
      "  vela-reg get KEY NAME\n"
      "  vela-reg list KEY\n"
      "  vela-reg delete KEY [NAME]\n"
      "\n"
      "KEY is written as on Windows, root first, e.g.\n"
      "  'HKEY_LOCAL_MACHINE\\Software\\Zentrix\\Vela'\n"
      "Roots: HKEY_LOCAL_MACHINE (HKLM), HKEY_CURRENT_USER (HKCU), HKEY_CLASSES_ROOT (HKCR),\n"
      "HKEY_USERS (HKU), HKEY_CURRENT_CONFIG (HKCC), HKEY_PERFORMANCE_DATA, HKEY_DYN_DATA.\n"
      "Keys and value names ignore letter case. An empty NAME ('') is the key's default value.\n"
      "\n"
      "set     stores VALUE as a string (REG_SZ); --int stores a 32-bit integer (REG_DWORD),\n"
      "        --bool stores 1 or 0 (REG_DWORD) for 1/0, true/false, yes/no. Missing keys are\n"
      "        created. Put -- before a VALUE that begins with --.\n"
      "get     prints the value and a newline; integers in decimal.\n"
      "list    prints one line per value, NAME<TAB>TYPE<TAB>VALUE, with TYPE REG_SZ or\n"
      "        REG_DWORD (a backslash, tab, carriage return or line feed inside a name or\n"
      "        value is shown as \\\\, \\t, \\r, \\n; the default value's NAME as (Default)),\n"
      "        then one line per subkey: its name followed by a backslash.\n"
      "delete  removes the value NAME, or without NAME the key with all its values and subkeys.\n"
      "\n"
      "The store is the folder named by VELA_REGISTRY_DIR, else ~/.config/vela/registry.\n"
      "\n"
      "Exit status: 0 done; 1 the key or value does not exist, or the store could not be read\n"
      "or written; 2 wrong usage (unknown command or root, wrong number of arguments, a VALUE\n"
      "that is not a number with --int or a Boolean with --bool, a whole root to delete).\n";

// Writes the UTF-8 bytes with fwrite rather than a printf format, so a percent sign in a key or
// value is printed as it stands.
void Print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

// Every diagnostic goes to stderr, prefixed "vela-reg: " and ended with a newline; the code is
// handed back so callers can write return Error(...).
int Error(int code, const QString &message)
{
    Print(stderr, QStringLiteral("vela-reg: ") + message + QLatin1Char('\n'));
    return code;
}

// Always status 2 (BadUsage), with a pointer to --help after the message.
int UsageError(const QString &message)
{
    return Error(BadUsage, message + QStringLiteral(" Run vela-reg --help for the usage."));
}

// Ignores surrounding spaces and letter case: " YES " gives true, while "2" or "" gives nullopt,
// which set --bool turns into a usage error.
std::optional<bool> ParseBool(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes"))
        return true;
    if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no"))
        return false;
    return std::nullopt;
}

// One line per value, and each line read back unambiguously: the backslash is escaped
// first, so a line break (\n) and a backslash followed by n (\\n) differ.
QString ForList(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    // A tab inside a name or value would look like the column separator of a list line, so it is
    // written as \t.
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

// Sorts the arguments into options and words, checks the command and its word count, then parses
// KEY before the store is touched; the return value is the process's exit status.
int Run(const QStringList &arguments)
{
    enum class Kind { String, Integer, Boolean };
    Kind kind = Kind::String;
    bool kindGiven = false;
    QStringList words;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        // Options may come anywhere among the words. A single-dash value such as "-5" counts as a
        // word without needing --, and after "--" everything, "--help" included, is a word.
        if (optionsEnded
            || (!argument.startsWith(QLatin1String("--")) && argument != QLatin1String("-h"))) {
            words << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            Print(stdout, QString::fromLatin1(Usage));
            return Success;
        } else if (argument == QLatin1String("--int") || argument == QLatin1String("--bool")) {
            // Giving either option twice, even the same one twice, is rejected as well.
            if (kindGiven)
                return UsageError(QStringLiteral("--int and --bool given together; give one."));
            kindGiven = true;
            kind = argument == QLatin1String("--int") ? Kind::Integer : Kind::Boolean;
        } else {
            return UsageError(QStringLiteral("Unknown option %1.").arg(argument));
        }
    }
    if (words.isEmpty())
        return UsageError(QStringLiteral("No command given."));

    const QString command = words.takeFirst();
    struct Shape
    {
        const char *name;
        int minimum;
        int maximum;
        const char *arguments;
    };
    // minimum and maximum count the words after the command; only delete has an optional word
    // (NAME).
    static const Shape Shapes[] = {
        {"set", 3, 3, "KEY NAME VALUE"},
        {"get", 2, 2, "KEY NAME"},
        {"list", 1, 1, "KEY"},
        {"delete", 1, 2, "KEY [NAME]"},
    };
    const Shape *shape = nullptr;
    for (const Shape &s : Shapes)
        if (command == QLatin1String(s.name))
            shape = &s;
    if (!shape)
        return UsageError(QStringLiteral("Unknown command \"%1\"; the commands are set, get, "
                                         "list and delete.")
                              .arg(command));
    // For example "get KEY" leaves one word, below get's minimum of 2, so the message reads "get
    // takes KEY NAME, but 1 argument(s) were given."
    if (words.size() < shape->minimum || words.size() > shape->maximum)
        return UsageError(QStringLiteral("%1 takes %2, but %3 argument(s) were given.")
                              .arg(command, QLatin1String(shape->arguments))
                              .arg(words.size()));
    // An --int or --bool given with get, list or delete is an error rather than silently ignored.
    if (kindGiven && command != QLatin1String("set"))
        return UsageError(QStringLiteral("--int and --bool belong to set only."));

    // words[0] is always KEY, since every shape requires at least one word.
    const std::optional<RegistryLocation> location = Registry::ParseLocation(words[0]);
    if (!location)
        return UsageError(QStringLiteral("\"%1\" does not begin with a registry root; begin "
                                         "KEY with HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKLM "
                                         "or HKCU, for example.")
                              .arg(words[0]));
    const auto root = location->root;
    const QString &key = location->key;
    Registry registry;

    if (command == QLatin1String("set")) {
        const QString &name = words[1];
        const QString &value = words[2];
        bool written = false;
        if (kind == Kind::Integer) {
            bool ok = false;
            // Base-10 toInt fails on values outside the 32-bit range and on a "0x" prefix, so
            // "4294967295" or "0x10" is a usage error instead of being wrapped or read as hex.
            const int number = value.trimmed().toInt(&ok, 10);
            if (!ok)
                return UsageError(QStringLiteral("\"%1\" is not a 32-bit integer; give a whole "
                                                 "number from -2147483648 to 2147483647.")
                                      .arg(value));
            written = registry.WriteInteger(root, key, name, number);
        } else if (kind == Kind::Boolean) {
            const auto flag = ParseBool(value);
            if (!flag)
                return UsageError(QStringLiteral("\"%1\" is not a Boolean; give 1, 0, true, "
                                                 "false, yes or no.")
                                      .arg(value));
            written = registry.WriteBool(root, key, name, *flag);
        } else {
            written = registry.WriteString(root, key, name, value);
        }
        // A store that could not be written gives status 1 with the store's own error text.
        return written ? Success : Error(NotFound, registry.LastError());
    }

    if (command == QLatin1String("get")) {
        // Values of either type are read through ReadString.
        const auto value = registry.ReadString(root, key, words[1]);
        if (!value)
            return Error(NotFound, registry.LastError());
        Print(stdout, *value + QLatin1Char('\n'));
        return Success;
    }

    if (command == QLatin1String("list")) {
        if (!registry.KeyExists(root, key))
            return Error(NotFound, registry.LastError());
        QString out;
        for (const QString &name : registry.ValueNames(root, key)) {
            const auto type = registry.ValueType(root, key, name);
            const auto value = registry.ReadString(root, key, name);
            if (!type || !value)
                continue; // deleted by another program meanwhile
            // An empty name is the key's default value and prints as (Default); any type other
            // than Integer is labelled REG_SZ.
            out += (name.isEmpty() ? QStringLiteral("(Default)") : ForList(name))
                + QLatin1Char('\t')
                + (*type == RegistryValueType::Integer ? QLatin1String("REG_DWORD")
                                                       : QLatin1String("REG_SZ"))
                + QLatin1Char('\t') + ForList(*value) + QLatin1Char('\n');
        }
        // The trailing backslash sets a subkey line apart from a value line, which always holds
        // two tabs.
        for (const QString &subKey : registry.SubKeys(root, key))
            out += subKey + QLatin1String("\\\n");
        // The whole listing is built first and printed in one write after all reads are done.
        Print(stdout, out);
        return Success;
    }

    // delete
    const bool deleted = words.size() == 2 ? registry.DeleteValue(root, key, words[1])
                                           : registry.DeleteKey(root, key);
    // With no NAME and an empty key path under the root, the failed delete counts as wrong usage
    // (2); any other failed delete gives 1.
    if (!deleted)
        return Error(key.isEmpty() && words.size() == 1 ? BadUsage : NotFound,
                     registry.LastError());
    return Success;
}

} // namespace

// argv[0] is skipped and each remaining argument is decoded with the local 8-bit encoding before
// Run sees it.
int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return Run(arguments);
}
