/*
 * Implements the suite's three SysData setting collections and the object that owns them. Each
 * collection's Populate nulls its reference array, loads the rows of its Class, then runs
 * FindOrAdd for every definition in order and stores the pointers in m_items, indexed by the
 * item's enum value. Typed getters and setters go through Required, which throws while a reference
 * is null. The global collection also reads and writes the IPADDRESS table. The local one loads
 * the till record first, corrects "DISPLAY LOGO" and loads the printer links last. TVelaSettings
 * hands one connection to all of them and installs the touch-dialog monitor callback for its
 * lifetime.
 */
#include "clsVelaSettings.h"

#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"

#include "platform/SqlConnection.h"
#include "platform/SqlQuery.h"

#include "controls/FPosForm.h"

#include <QFileInfo>

// The monitor callback installed by the TVelaSettings constructor reads this pointer, not the
// object that installed it, so it must be null or point to a live object.
TVelaSettings *VelaSettings = nullptr;

namespace {

// Class values of the shop and menu rows; a till's Class is its number as text, built in
// TVelaLocalSettings::Populate.
const QString kGlobalClass = QStringLiteral("GLOBAL");
const QString kMenuClass = QStringLiteral("MENUVERSIONS");

// What SysData holds for an empty text (written by TSysDataItem::Update).
const QString kNulMarker = QString(QChar(0));

constexpr int kLogoPartLength = 50; // the width of Value and of Value2

// FindOrAdd of every item of defs under cls, in order, keeping each reference.
template<size_t N>
void TakeItems(TSysData &data, const QString &cls, const std::array<TVelaSettingDef, N> &defs,
               std::array<TSysDataItem *, N> &refs)
{
    // Position i in defs matches enum value i because both come from the same X-macro list, so
    // refs[i] is what Setting(enum) later returns. FindOrAdd returns the existing item or adds one
    // with the default.
    for (size_t i = 0; i < N; ++i)
        refs[i] = data.FindOrAdd(cls, QLatin1String(defs[i].Item), QLatin1String(defs[i].Default));
}

// A linear, exact and case-sensitive search: "bus branch" gives -1, while "BUS BRANCH" gives the
// index of BusBranch.
template<size_t N> int IndexOfItem(const std::array<TVelaSettingDef, N> &defs, const QString &item)
{
    for (size_t i = 0; i < N; ++i)
        if (item == QLatin1String(defs[i].Item))
            return int(i);
    return -1;
}

// The exception Required throws. For "TVelaLocalSettings" it reads "TVelaLocalSettings has not
// been loaded", and its second text names "TVelaLocalSettings.Populate" as the call that was
// missed.
EZXException NotLoaded(const char *className)
{
    const QString name = QLatin1String(className);
    return EZXException(name + QStringLiteral(" has not been loaded"),
                        name + QStringLiteral(".Populate"));
}

// Only the exact one-character NUL text becomes empty; a NUL inside a longer text is kept.
QString WithoutNulMarker(const QString &text)
{
    return text == kNulMarker ? QString() : text;
}

// This covers the control characters and NUL as well, so trimming also removes a NUL marker.
bool IsBlank(QChar c)
{
    // The setters trim characters up to and including the blank.
    return c.unicode() <= 32;
}

// Trims both ends with IsBlank: "  a b \t" gives "a b", and a text of blanks only gives an empty
// text.
QString TrimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Picklist columns 0..3 and the value each adds to the stored number.
constexpr std::array<int, 4> kPicklistValues {1, 2, 4, 16};

} // namespace

// ---- TVelaGlobalSettings ----

TVelaGlobalSettings::TVelaGlobalSettings()
    : TSysData(&CreateItemOf<TSysDataItem>)
{ }

TSysDataItem *TVelaGlobalSettings::ItemFor(const QString &item, const QString &defaultValue)
{
    return FindOrAdd(kGlobalClass, item, defaultValue);
}

// The references are nulled before the load, so if the rows' DbError escapes, Required throws
// NotLoaded instead of following a pointer to a replaced item. A failure of the IP addresses does
// not stop the load; it is handed back as the result.
TOutcome TVelaGlobalSettings::Populate()
{
    // The load may replace every item: no reference may outlive that.
    m_items.fill(nullptr);
    // This calls the inherited TSysData::Populate(QString), which the using declaration makes
    // visible, not this overload again.
    Populate(kGlobalClass);
    TakeItems(*this, kGlobalClass, kVelaGlobalItems, m_items);
    return PopulateIPAddresses();
}

void TVelaGlobalSettings::ClearItems()
{
    // The base clear may free the items, so the references are nulled right after it.
    TSysData::ClearItems();
    m_items.fill(nullptr);
}

TSysDataItem *TVelaGlobalSettings::Setting(const QString &item) const
{
    const int index = IndexOfItem(kVelaGlobalItems, item);
    // Finds the name's index, then reads the same array as the enum overload.
    return index < 0 ? nullptr : m_items[size_t(index)];
}

TSysDataItem &TVelaGlobalSettings::Required(TVelaGlobalItem item) const
{
    TSysDataItem *found = Setting(item);
    if (!found)
        throw NotLoaded("TVelaGlobalSettings");
    return *found;
}

QString TVelaGlobalSettings::BusBranch() const
{
    return Required(TVelaGlobalItem::BusBranch).AsString();
}

void TVelaGlobalSettings::SetBusBranch(const QString &value)
{
    Required(TVelaGlobalItem::BusBranch).SetAsString(value);
}

bool TVelaGlobalSettings::UseTradingDay() const
{
    return Required(TVelaGlobalItem::UseTradingDay).AsBoolean();
}

void TVelaGlobalSettings::SetUseTradingDay(bool value)
{
    Required(TVelaGlobalItem::UseTradingDay).SetAsBoolean(value);
}

bool TVelaGlobalSettings::EnablePicklist() const
{
    return Required(TVelaGlobalItem::EnPicklist).AsBoolean();
}

void TVelaGlobalSettings::SetEnablePicklist(bool value)
{
    Required(TVelaGlobalItem::EnPicklist).SetAsBoolean(value);
}

bool TVelaGlobalSettings::NoLockIfInvOutstanding() const
{
    return Required(TVelaGlobalItem::NoLockIfInvOutstanding).AsBoolean();
}

void TVelaGlobalSettings::SetNoLockIfInvOutstanding(bool value)
{
    Required(TVelaGlobalItem::NoLockIfInvOutstanding).SetAsBoolean(value);
}

bool TVelaGlobalSettings::NoLockIfTillsOpen() const
{
    return Required(TVelaGlobalItem::NoLockIfTillsOpen).AsBoolean();
}

void TVelaGlobalSettings::SetNoLockIfTillsOpen(bool value)
{
    Required(TVelaGlobalItem::NoLockIfTillsOpen).SetAsBoolean(value);
}

bool TVelaGlobalSettings::NoLockIfDriversUncashed() const
{
    return Required(TVelaGlobalItem::NoLockIfDriversUncashed).AsBoolean();
}

void TVelaGlobalSettings::SetNoLockIfDriversUncashed(bool value)
{
    Required(TVelaGlobalItem::NoLockIfDriversUncashed).SetAsBoolean(value);
}

TPicklistColumns TVelaGlobalSettings::PicklistColumns() const
{
    // Each column's value is tested as a bit: the default 4 gives {2}, and 19 (16+2+1) gives {0,
    // 1, 3}. Bit 8 and higher bits are ignored.
    const int stored = Required(TVelaGlobalItem::PicklistColumns).AsInteger();
    TPicklistColumns columns;
    for (int column = 0; column < int(kPicklistValues.size()); ++column)
        if (stored & kPicklistValues[size_t(column)])
            columns.insert(column);
    return columns;
}

void TVelaGlobalSettings::SetPicklistColumns(const TPicklistColumns &columns)
{
    // A std::set holds each column once, so each value is added at most once: {0, 3} stores 17.
    int stored = 0;
    for (int column : columns)
        if (column >= 0 && column < int(kPicklistValues.size()))
            stored += kPicklistValues[size_t(column)];
    Required(TVelaGlobalItem::PicklistColumns).SetAsInteger(stored);
}

TOutcome TVelaGlobalSettings::PopulateIPAddresses()
{
    try {
        platform::SqlQuery query(AdoConnection());
        query.SetSQL(QStringLiteral("SELECT * FROM IPADDRESS"));
        query.Open();
        // An empty table returns success and leaves the current list alone.
        if (!query.IsEmpty()) {
            QStringList addresses;
            for (query.First(); !query.Eof(); query.Next())
                addresses.append(query.FieldByName(u"Address").AsString());
            // The list is assigned only after every row was read, so a failure partway keeps the
            // old list.
            m_ipAddresses = addresses;
        }
        // An empty optional means success.
        return std::nullopt;
    } catch (const std::exception &e) {
        return TFailure::Raised(
            QStringLiteral("Could not load the list of IP addresses.\r"), ExceptionMessage(e),
            QStringLiteral("TVelaGlobalSettings.PopulateIPAddresses"), TRaisedIn::Note);
    }
}

TOutcome TVelaGlobalSettings::SaveIPAddresses()
{
    try {
        WriteIPAddresses();
        return std::nullopt;
    } catch (const std::exception &e) {
        return TFailure::Raised(
            QStringLiteral("Could not save the IP addresses. "), ExceptionMessage(e),
            QStringLiteral("TVelaGlobalSettings.SaveIPAddresses"), TRaisedIn::Note);
    }
}

void TVelaGlobalSettings::WriteIPAddresses()
{
    // Without a connection this throws before the transaction starts.
    if (!AdoConnection())
        throw EZXException(QStringLiteral("No database connection"),
                           QStringLiteral("TVelaGlobalSettings.SaveIPAddresses"));
    // Delete and inserts together: a failure on any address must not leave the shop
    // with part of its list, or none. The addresses are typed by the user: bound, never
    // pasted into the statement.
    platform::Transaction transaction(*AdoConnection());
    // One command runs the delete and then every insert. Commit is reached only when every Execute
    // succeeded.
    platform::SqlCommand command(AdoConnection());
    command.SetCommandText(QStringLiteral("DELETE FROM IPADDRESS"));
    command.Execute();
    command.SetCommandText(QStringList {QStringLiteral("INSERT INTO IPADDRESS"),
                                        QStringLiteral("(ADDRESS)"),
                                        QStringLiteral("VALUES(:Address);")});
    // std::as_const keeps the range loop from detaching the shared QStringList.
    for (const QString &address : std::as_const(m_ipAddresses)) {
        // A null text would be bound as NULL; the list means an empty address.
        command.SetParam(QStringLiteral("Address"),
                         address.isNull() ? QStringLiteral("") : address);
        command.Execute();
    }
    transaction.Commit();
}

// ---- TVelaLocalSettings ----

TVelaLocalSettings::TVelaLocalSettings()
    : TSysData(&CreateItemOf<TSysDataItem>)
{ }

void TVelaLocalSettings::Populate(int till)
{
    m_tillRecord.LoadByTillID(till);
    // This check runs before anything else changes, so on failure the previous references and
    // m_till stay as they were.
    if (m_tillRecord.TillID() <= 0)
        throw EZXException(QStringLiteral("Cannot call TVelaLocalSettings.Populate without setting "
                                          "TVelaLocalSettings.Till"),
                           QStringLiteral("TVelaLocalSettings.Populate"));

    // Till 3 gives Class "3".
    const QString cls = QString::number(till);
    m_items.fill(nullptr);
    Populate(cls);
    TakeItems(*this, cls, kVelaLocalItems, m_items);
    // m_till changes only after the rows and references were loaded.
    m_till = till;

    // A logo that is no longer there is not shown, and the setting says so from now on.
    TSysDataItem &displayLogo = Required(TVelaLocalItem::DisplayLogo);
    // LogoPath reads the "LOGO PATH" item taken just above, so this check must follow TakeItems.
    if (displayLogo.AsBoolean() && !LogoFileExists(LogoPath()))
        displayLogo.SetAsBoolean(false);

    m_tillPrinters.LoadForTill(till);
}

void TVelaLocalSettings::ClearItems()
{
    TSysData::ClearItems();
    m_items.fill(nullptr);
    m_tillPrinters.Clear();
}

// The same connection goes to the base and then to the printer links and the till record, so the
// next Populate reads all of them from one database.
void TVelaLocalSettings::SetAdoConnection(platform::SqlConnection *connection)
{
    TSysData::SetAdoConnection(connection);
    m_tillPrinters.SetAdoConnection(connection);
    m_tillRecord.SetAdoConnection(connection);
}

TSysDataItem *TVelaLocalSettings::Setting(const QString &item) const
{
    const int index = IndexOfItem(kVelaLocalItems, item);
    return index < 0 ? nullptr : m_items[size_t(index)];
}

TSysDataItem &TVelaLocalSettings::Required(TVelaLocalItem item) const
{
    TSysDataItem *found = Setting(item);
    if (!found)
        throw NotLoaded("TVelaLocalSettings");
    return *found;
}

// In back office this returns flKeyboard without calling Required, so it does not throw even
// before a load.
int TVelaLocalSettings::FormLookValue() const
{
    if (m_backOffice)
        return int(flKeyboard);
    return Required(TVelaLocalItem::FormLook).AsInteger();
}

TFormLook TVelaLocalSettings::FormLook() const
{
    const int value = FormLookValue();
    // Values between flKeyboard and flNormal are taken as looks; any other value, such as 7, reads
    // as flNormal.
    if (value < int(flKeyboard) || value > int(flNormal))
        return flNormal;
    return TFormLook(value);
}

void TVelaLocalSettings::SetFormLook(TFormLook value)
{
    Required(TVelaLocalItem::FormLook).SetAsInteger(int(value));
}

int TVelaLocalSettings::OpeningForm() const
{
    return Required(TVelaLocalItem::OpeningForm).AsInteger();
}

void TVelaLocalSettings::SetOpeningForm(int value)
{
    Required(TVelaLocalItem::OpeningForm).SetAsInteger(value);
}

bool TVelaLocalSettings::UseFingerprint() const
{
    // The mode picks which item is read; the other one is left untouched.
    return Required(m_backOffice ? TVelaLocalItem::GenUseFingerprintBO
                                 : TVelaLocalItem::GenUseFingerprint)
        .AsBoolean();
}

QString TVelaLocalSettings::LogoPath() const
{
    const TSysDataItem &item = Required(TVelaLocalItem::LogoPath);
    // With the default, Value "Images\velafinal.bmp" and Value2 holding the NUL marker give
    // "Images\velafinal.bmp".
    return WithoutNulMarker(item.Value()) + WithoutNulMarker(item.Value2());
}

void TVelaLocalSettings::SetLogoPath(const QString &path)
{
    TSysDataItem &item = Required(TVelaLocalItem::LogoPath);
    // Characters 1-50 and 51-100, as every program of the suite reads them back. The parts
    // keep their blanks: trimming them would lose a blank that falls at the cut.
    const QString text = TrimBlanks(path).left(2 * kLogoPartLength);
    item.SetValueParts(text.left(kLogoPartLength), text.mid(kLogoPartLength));
}

bool TVelaLocalSettings::LogoFileExists(const QString &path)
{
    // An empty path gives false without touching the file system. A relative path is resolved
    // against the current folder, and isFile is false for a directory.
    if (path.isEmpty())
        return false;
    QString local = path;
#ifndef Q_OS_WIN
    // The path is shared with the Windows tills and written their way.
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return QFileInfo(local).isFile();
}

// ---- TVelaMenuUpdateSettings ----

TVelaMenuUpdateSettings::TVelaMenuUpdateSettings()
    : TSysData(&CreateItemOf<TSysDataItem>)
{ }

TSysDataItem *TVelaMenuUpdateSettings::ItemFor(const QString &item, const QString &defaultValue)
{
    return FindOrAdd(kMenuClass, item, defaultValue);
}

void TVelaMenuUpdateSettings::Populate()
{
    // As in the global load: references are nulled first, and a DbError from the rows reaches the
    // caller with them still null.
    m_items.fill(nullptr);
    Populate(kMenuClass);
    TakeItems(*this, kMenuClass, kVelaMenuItems, m_items);
}

void TVelaMenuUpdateSettings::ClearItems()
{
    TSysData::ClearItems();
    m_items.fill(nullptr);
}

// ---- TVelaSettings ----

TVelaSettings::TVelaSettings()
    : m_global(std::make_unique<TVelaGlobalSettings>())
    , m_local(std::make_unique<TVelaLocalSettings>())
    , m_menuUpdate(std::make_unique<TVelaMenuUpdateSettings>())
    , m_printers(std::make_unique<T_Printers>())
{
    // Touch dialogs are centred on the till's "INV MONITOR" while the shared settings exist.
    SetPosFormMonitor([]() -> std::optional<int> {
        // This reads the global pointer, not the object that installed the callback. It returns no
        // monitor when there are no settings, when the local items are not loaded (Setting gives
        // null), or when the value is not a number.
        if (!VelaSettings)
            return std::nullopt;
        TSysDataItem *item = VelaSettings->Local().Setting(TVelaLocalItem::InvMonitor);
        if (!item)
            return std::nullopt;
        try {
            return item->AsInteger();
        } catch (const std::exception &) {
            return std::nullopt; // not a number: the dialog stays where it was placed
        }
    });
}

TVelaSettings::~TVelaSettings()
{
    // Removes the callback, which would otherwise stay installed and keep reading VelaSettings.
    SetPosFormMonitor(nullptr);
}

void TVelaSettings::SetConnection(platform::SqlConnection *connection)
{
    m_connection = connection;
    // Local forwards the connection to its printer links and its till record; Printers receives it
    // last.
    m_local->SetAdoConnection(connection);
    m_global->SetAdoConnection(connection);
    m_menuUpdate->SetAdoConnection(connection);
    m_printers->SetAdoConnection(connection);
}
