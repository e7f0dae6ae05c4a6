/*
 * Simulates tills writing orders into the shop database for the kitchen monitor to show. LoadShop
 * reads printers, product links, prices, tills and employees into memory, and it must run before
 * PlanOrder has anything to pick. Each Tick then applies the voids and amendments that have fallen
 * due, writes one planned order in its own transaction, and may schedule a later void or amendment
 * of that order. Draws come from two seeded engines, one for orders and voids and one for
 * amendments, so a given seed repeats the same sequence of draws. Tick reports database failures
 * as WriteFailed events instead of throwing, and keeps the unwritten order to retry on the next
 * tick.
 */
#include "TillSimulator.h"

#include "platform/DbError.h"
#include "platform/SqlQuery.h"

#include <algorithm>
#include <map>

namespace demo {

using platform::Currency;
using platform::DbError;
using platform::SqlCommand;
using platform::SqlQuery;

namespace {

// Names and codes as stored: trimmed, and without the code-0 character the suite writes
// for an empty text.
QString Clean(const QString &text)
{
    // Every code-0 character is removed, wherever it sits, before trimming, so the one-character
    // empty marker becomes an empty string.
    QString s = text;
    s.remove(QChar(0));
    return s.trimmed();
}

QString ErrorText(const std::exception &e)
{
    // Database and conversion errors supply their own message; any other exception falls back to
    // what(), read as UTF-8.
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->Message();
    if (const auto *convert = dynamic_cast<const platform::ConvertError *>(&e))
        return convert->Message();
    return QString::fromUtf8(e.what());
}

QString Plural(int n, const char *one, const char *many)
{
    // Plural(1, "item", "items") gives "1 item" and Plural(3, ...) gives "3 items"; 0 takes the
    // plural form.
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

} // namespace

Currency OrderLine::LineTotal() const
{
    // The raw currency value is multiplied by the quantity, so no floating-point rounding is
    // involved.
    return Currency::FromRaw(item.price.Raw() * quantity);
}

Currency PlannedOrder::Total() const
{
    Currency total;
    for (const OrderLine &line : lines)
        total = total + line.LineTotal();
    return total;
}

int PlannedOrder::Products() const
{
    // Lines are counted, not quantities: one line of three burgers counts as 1.
    return int(std::count_if(lines.begin(), lines.end(),
                             [](const OrderLine &l) { return !l.item.modifier; }));
}

int PlannedOrder::Modifiers() const
{
    return int(lines.size()) - Products();
}

// The amendment engine is seeded with the seed XORed with a fixed constant, so its stream differs
// from the order stream, and draws from one never shift the other.
TillSimulator::TillSimulator(platform::SqlConnection *connection, quint32 seed)
    : m_connection(connection)
    , m_random(seed)
    , m_amendRandom(seed ^ 0x5BD1E995u)
{ }

// The engine's raw output is the same everywhere for a seed; the standard distributions
// are not, so the draws are made here.
int TillSimulator::Between(int low, int high)
{
    // An empty or reversed range returns low without drawing, so the engine's sequence does not
    // advance.
    if (high <= low)
        return low;
    // The raw draw is reduced modulo the width of the range: Between(1, 6) adds 1 to a value from
    // 0 to 5.
    return low + int(m_random() % quint32(high - low + 1));
}

bool TillSimulator::Chance(int percent)
{
    // A percent of 0 is never true and 100 or more is always true; each call uses up one draw.
    return Between(0, 99) < percent;
}

int TillSimulator::PickWeighted(const std::vector<int> &weights)
{
    int sum = 0;
    for (int w : weights)
        sum += w;
    // With weights {60, 30, 10} the draw falls in 0..99. A draw of 75 passes index 0 (75 >= 60),
    // becomes 15, and lands on index 1.
    int draw = Between(0, sum - 1);
    for (size_t i = 0; i < weights.size(); ++i) {
        if (draw < weights[i])
            return int(i);
        draw -= weights[i];
    }
    // This line is reached when the weights sum to 0, as with all zeros: Between gives 0, no
    // weight exceeds it, and the last index is returned.
    return int(weights.size()) - 1;
}

void TillSimulator::LoadShop()
{
    // Every list is emptied first, so a second call reloads the shop instead of adding to the old
    // data.
    m_menu.clear();
    m_codes.clear();
    m_sizesOfCode.clear();
    m_codeStation.clear();
    m_tills.clear();
    m_waiters.clear();
    m_printers.clear();
    m_otherStations.clear();
    m_mainStation = 0;

    SqlQuery q(m_connection);
    q.SetSQL(QStringLiteral(
        "SELECT PrintersID, Name FROM Printers WHERE Category = 1 ORDER BY PrintersID"));
    q.Open();
    // Only Category 1 printers are kept; their IDs decide below which links count as stations.
    for (q.First(); !q.Eof(); q.Next())
        m_printers.emplace_back(q.FieldByName(u"PrintersID").AsInteger(),
                                Clean(q.FieldByName(u"Name").AsString()));

    // A product's station is the first production printer it is linked to.
    std::map<int, int> stationOfRecipe;
    q.SetSQL(QStringLiteral("SELECT fkPricesID, fkPrintersID FROM PricesLinkPrinters ORDER BY "
                            "fkPricesID, fkPrintersID"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const int printer = q.FieldByName(u"fkPrintersID").AsInteger();
        const bool production
            = std::any_of(m_printers.begin(), m_printers.end(),
                          [printer](const auto &p) { return p.first == printer; });
        if (production)
            stationOfRecipe.emplace(q.FieldByName(u"fkPricesID").AsInteger(), printer);
    }

    q.SetSQL(QStringList {
        QStringLiteral(
            "SELECT Prices.Recipe, Prices.Code, Prices.Description, Prices.[Size], Prices.Price,"),
        QStringLiteral(" Prices.BKPrint, Prices.IsChild, Prices.fkReportGroupID, "
                       "CatMenu.Description AS Category"),
        QStringLiteral("FROM Prices LEFT JOIN CatMenu ON CatMenu.CatMenuCode = Prices.CatMenuCode"),
        QStringLiteral("ORDER BY Prices.Recipe"),
    });
    q.Open();
    std::map<QString, int> codeIndex; // upper-case code -> index into m_codes
    for (q.First(); !q.Eof(); q.Next()) {
        MenuItem item;
        item.recipe = q.FieldByName(u"Recipe").AsInteger();
        item.code = Clean(q.FieldByName(u"Code").AsString());
        // A Prices row without a code is skipped entirely and never enters m_menu.
        if (item.code.isEmpty())
            continue;
        item.description = Clean(q.FieldByName(u"Description").AsString());
        if (item.description.isEmpty())
            item.description = item.code;
        item.size = Clean(q.FieldByName(u"Size").AsString());
        item.price = q.FieldByName(u"Price").AsCurrency();
        item.reportGroup = q.FieldByName(u"fkReportGroupID").AsInteger();
        const auto station = stationOfRecipe.find(item.recipe);
        // The station is chosen in this order: a linked production printer, then the back kitchen
        // when BKPrint holds any text, otherwise no station.
        if (station != stationOfRecipe.end())
            item.station = station->second;
        else if (!Clean(q.FieldByName(u"BKPrint").AsString()).isEmpty())
            item.station = MenuItem::kBackKitchen;
        else
            item.station = MenuItem::kNoStation;
        // The same test the labels use to fold an extra into its product.
        const QString category = q.FieldByName(u"Category").AsString().trimmed().toUpper();
        // The category is compared trimmed and in upper case, so " extra " also counts; a true
        // IsChild makes the row a modifier whatever its category.
        item.modifier = category == QLatin1String("EXTRA") || category == QLatin1String("NONE")
            || q.FieldByName(u"IsChild").AsBoolean();
        m_menu.push_back(item);
        // Modifiers stay in m_menu for the extras search in PlanOrder, but they never become a
        // code that is sold on its own.
        if (item.modifier)
            continue;
        const QString key = item.code.toUpper();
        auto it = codeIndex.find(key);
        // Codes are grouped regardless of letter case: "Cola" and "COLA" share one entry, which
        // keeps the first spelling and the first row's station, while every matching row adds its
        // menu index as one more size.
        if (it == codeIndex.end()) {
            it = codeIndex.emplace(key, int(m_codes.size())).first;
            m_codes.push_back(item.code);
            m_sizesOfCode.emplace_back();
            m_codeStation.push_back(item.station);
        }
        m_sizesOfCode[size_t(it->second)].push_back(int(m_menu.size()) - 1);
    }
    if (m_codes.empty())
        throw DbError(
            QStringLiteral("The shop has nothing to sell: table Prices holds no product."));

    // The kitchen is the station most products go to; the others (the bar) now and then
    // get an order of their own.
    std::map<int, int> codesPerStation;
    // Only station values above 0 are counted.
    for (int station : m_codeStation)
        if (station > 0)
            ++codesPerStation[station];
    int most = 0;
    // Map order is ascending and the comparison is strict, so on a tie the lowest printer ID
    // becomes the main station. For example, counts {4: 10, 5: 3} give main station 4 and other
    // stations {5}. When no station is counted, the main station stays 0 and there are no others.
    for (const auto &[station, count] : codesPerStation)
        if (count > most) {
            most = count;
            m_mainStation = station;
        }
    for (const auto &entry : codesPerStation)
        if (entry.first != m_mainStation)
            m_otherStations.push_back(entry.first);

    q.SetSQL(QStringLiteral("SELECT TillID FROM Tills WHERE TillID > 0 ORDER BY TillID"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const int till = q.FieldByName(u"TillID").AsInteger();
        // A till number that appears more than once in Tills is kept only once.
        if (std::find(m_tills.begin(), m_tills.end(), till) == m_tills.end())
            m_tills.push_back(till);
    }
    if (m_tills.empty())
        throw DbError(QStringLiteral("The shop has no till: table Tills is empty."));

    // Active waiters are tried first, and any active employee is used only when there are none.
    // With no active employee at all the list stays empty, and orders then carry no cashier.
    for (const char *where : {"Active <> 0 AND Waiter <> 0", "Active <> 0"}) {
        q.SetSQL(QStringLiteral("SELECT EmpNum FROM Employee WHERE ") + QLatin1String(where)
                 + QStringLiteral(" ORDER BY EmpNum"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            m_waiters.push_back(Clean(q.FieldByName(u"EmpNum").AsString()));
        if (!m_waiters.empty())
            break;
    }
}

QString TillSimulator::StationName(int printerID) const
{
    for (const auto &[id, name] : m_printers)
        if (id == printerID)
            return name;
    // An ID that is not among the production printers gives an empty name.
    return QString();
}

PlannedOrder TillSimulator::PlanOrder()
{
    PlannedOrder order;
    // Before LoadShop has filled the lists, an empty order with no lines is returned.
    if (m_codes.empty() || m_tills.empty())
        return order;
    order.tillID = m_tills[size_t(Between(0, int(m_tills.size()) - 1))];
    if (!m_waiters.empty())
        order.cashier = m_waiters[size_t(Between(0, int(m_waiters.size()) - 1))];

    std::vector<int> candidates; // indexes into m_codes
    std::vector<int> weights;
    // The chance is drawn only when other stations exist. Each other station comes from the
    // m_codeStation counts, so it has at least one code, and the candidate list is never empty.
    if (!m_otherStations.empty() && Chance(m_odds.stationOnly)) {
        order.onlyStation = m_otherStations[size_t(Between(0, int(m_otherStations.size()) - 1))];
        for (size_t c = 0; c < m_codes.size(); ++c)
            if (m_codeStation[c] == order.onlyStation) {
                candidates.push_back(int(c));
                weights.push_back(1);
            }
    } else {
        // What no station makes (a voucher) is sold, but seldom.
        for (size_t c = 0; c < m_codes.size(); ++c) {
            candidates.push_back(int(c));
            // A code with no station weighs 1 against 4 for every other code, so it is picked a
            // quarter as often.
            weights.push_back(m_codeStation[c] == MenuItem::kNoStation ? 1 : 4);
        }
    }

    // The weights sum to 100, so an order has 1 to 6 products with chances of 25, 25, 20, 13, 10
    // and 7 percent; the same code may be drawn more than once.
    const int products = 1 + PickWeighted({25, 25, 20, 13, 10, 7});
    for (int p = 0; p < products; ++p) {
        const std::vector<int> &sizes
            = m_sizesOfCode[size_t(candidates[size_t(PickWeighted(weights))])];
        // The code's sizes are equally likely.
        const MenuItem &item = m_menu[size_t(sizes[size_t(Between(0, int(sizes.size()) - 1))])];
        // The quantity is 1, 2 or 3, with chances of 60, 30 and 10 percent.
        const int quantity = 1 + PickWeighted({60, 30, 10});
        order.lines.push_back(OrderLine {item, quantity});

        // Extras that belong with it: made at the same station, in the same report group.
        std::vector<int> extras;
        // A product with no station gets no extras; for every other product the search scans all
        // of m_menu.
        if (item.station != MenuItem::kNoStation)
            for (size_t m = 0; m < m_menu.size(); ++m)
                if (m_menu[m].modifier && m_menu[m].station == item.station
                    && m_menu[m].reportGroup == item.reportGroup)
                    extras.push_back(int(m));
        if (extras.empty() || !Chance(m_odds.modifiers))
            continue;
        // One or two extras are added, fewer when fewer exist. Each pick is erased so no extra
        // repeats on the product, and each extra takes the product's quantity.
        const int count = std::min(int(extras.size()), Between(1, 2));
        for (int e = 0; e < count; ++e) {
            const int pick = Between(0, int(extras.size()) - 1);
            order.lines.push_back(OrderLine {m_menu[size_t(extras[size_t(pick)])], quantity});
            extras.erase(extras.begin() + pick);
        }
    }
    return order;
}

int TillSimulator::CurrentShift(int tillID, const QDateTime &now)
{
    // Midnight at the start of now's date decides which shifts count as today's.
    const QDateTime dayStart(now.date(), QTime(0, 0));
    SqlQuery q(m_connection);
    q.SetSQL(QStringLiteral(
        "SELECT ShiftNum, [Date] FROM Tillpost WHERE TillID = :TillID AND TILLISACTIVE <> 0 "
        "ORDER BY ShiftNum DESC"));
    q.SetParam(QStringLiteral("TillID"), tillID);
    q.Open();
    // Only the highest-numbered active shift is checked: it is reused when it was opened today,
    // and replaced when its date is earlier or unreadable.
    if (!q.IsEmpty()) {
        const QDateTime opened = q.FieldByName(u"Date").AsDateTime();
        if (opened.isValid() && opened >= dayStart)
            return q.FieldByName(u"ShiftNum").AsInteger();
    }

    // A till works in shifts of one day: close the old one, open today's. The monitor's
    // till filter only passes shifts opened since yesterday.
    SqlCommand close(m_connection);
    // Every active shift of the till is closed, not only the one read above, so only the new shift
    // stays active.
    close.SetCommandText(QStringLiteral(
        "UPDATE Tillpost SET TILLISACTIVE = 0 WHERE TillID = :TillID AND TILLISACTIVE <> 0"));
    close.SetParam(QStringLiteral("TillID"), tillID);
    close.Execute();
    SqlCommand open(m_connection);
    open.SetCommandText(QStringLiteral(
        "INSERT INTO Tillpost (TillID, [Date], TILLISACTIVE) VALUES (:TillID, :Date, 1) "
        "SELECT :IDField = @@Identity"));
    open.SetParam(QStringLiteral("TillID"), tillID);
    open.SetParam(QStringLiteral("Date"), m_connection->DateText(now));
    open.SetOutput(QStringLiteral("IDField"));
    // The new ShiftNum comes back through the output parameter that the identity select fills; if
    // no row was inserted, the call throws.
    if (open.Execute() < 1)
        throw DbError(QStringLiteral("The till's shift was not stored."));
    return open.ParamValue(QStringLiteral("IDField")).toInt();
}

void TillSimulator::WriteOrder(const PlannedOrder &order, const QDateTime &now, int *invoiceNum,
                               int *orderNum)
{
    // The shift lookup or opening, the invoice and its lines all share one transaction, so a
    // failure at any step writes none of them.
    platform::Transaction tx(*m_connection);
    const int shift = CurrentShift(order.tillID, now);
    const QString date = m_connection->DateText(now);

    // Order numbers count the shop's orders of the day.
    SqlQuery last(m_connection);
    last.SetSQL(QStringLiteral(
        "SELECT IsNull(MAX(OrderNum), 0) AS LastOrder FROM Invoices WHERE [Date] >= :DayStart"));
    last.SetParam(QStringLiteral("DayStart"),
                  m_connection->DateText(QDateTime(now.date(), QTime(0, 0))));
    last.Open();
    // IsNull turns a day without invoices into 0, so the day's first order gets 1; a day whose
    // highest number so far is 41 gets 42. The count covers the whole shop, not each till.
    const int number = last.FieldByName(u"LastOrder").AsInteger() + 1;

    SqlCommand invoice(m_connection);
    invoice.SetCommandText(QStringLiteral(
        "INSERT INTO Invoices (OrderNum, Prepared, ShiftNum, Cashier, [Date], Status) "
        "VALUES (:OrderNum, 0, :ShiftNum, :Cashier, :Date, 0) SELECT :IDField = @@Identity"));
    invoice.SetParam(QStringLiteral("OrderNum"), number);
    invoice.SetParam(QStringLiteral("ShiftNum"), shift);
    invoice.SetParam(QStringLiteral("Cashier"),
                     order.cashier.isEmpty() ? QVariant() : QVariant(order.cashier));
    invoice.SetParam(QStringLiteral("Date"), date);
    invoice.SetOutput(QStringLiteral("IDField"));
    if (invoice.Execute() < 1)
        throw DbError(QStringLiteral("The order was not stored."));
    // The identity of the new Invoices row becomes the InvoiceNum of every line.
    const int invoiceNumber = invoice.ParamValue(QStringLiteral("IDField")).toInt();

    SqlCommand line(m_connection);
    line.SetCommandText(QStringLiteral(
        "INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, [Size], ItemDesc, [Date], Tag, "
        "Price) "
        "VALUES (:InvoiceNum, :LineNum, :Code, :Quantity, :Size, :ItemDesc, :Date, '', :Price)"));
    int lineNum = 0;
    for (const OrderLine &l : order.lines) {
        line.SetParam(QStringLiteral("InvoiceNum"), invoiceNumber);
        // Line numbers start at 1 and follow the planned order, so each modifier comes right after
        // the product it was drawn for.
        line.SetParam(QStringLiteral("LineNum"), ++lineNum);
        line.SetParam(QStringLiteral("Code"), l.item.code);
        line.SetParam(QStringLiteral("Quantity"), double(l.quantity));
        line.SetParam(QStringLiteral("Size"), l.item.size);
        line.SetParam(QStringLiteral("ItemDesc"), l.item.description);
        line.SetParam(QStringLiteral("Date"), date);
        line.SetCurrencyParam(QStringLiteral("Price"), l.item.price);
        line.Execute();
    }
    // The outputs are set only after the commit, so a thrown error leaves the caller's values
    // untouched.
    tx.Commit();
    *invoiceNum = invoiceNumber;
    *orderNum = number;
}

bool TillSimulator::VoidOrder(int invoiceNum)
{
    // What the till changes when it overrings an order; an order voided already stays as it is.
    SqlCommand cmd(m_connection);
    cmd.SetCommandText(QStringLiteral(
        "UPDATE Invoices SET Status = 1 WHERE InvoiceNum = :InvoiceNum AND Status = 0"));
    cmd.SetParam(QStringLiteral("InvoiceNum"), invoiceNum);
    // Returns false when the invoice does not exist or already has a status other than 0.
    return cmd.Execute() > 0;
}

void TillSimulator::DropFailedTransaction()
{
    // A COMMIT refused by a busy database leaves the database's transaction open after the
    // layer has counted it as ended; end it, so the next tick begins afresh.
    if (m_connection->InTransaction() || !m_connection->Connected())
        return;
    // Reached only when the layer counts no open transaction and the connection is up. The
    // statement matches the dialect, and the non-SQLite form checks @@TRANCOUNT before it rolls
    // back.
    try {
        m_connection->Execute(m_connection->Dialect() == platform::SqlDialect::Sqlite
                                  ? QStringLiteral("ROLLBACK")
                                  : QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"));
    } catch (const std::exception &) {
        // No transaction was open: nothing to end.
    }
}

std::optional<SimulatorEvent> TillSimulator::Amend(const PendingAmend &amend, const QDateTime &now)
{
    SimulatorEvent e;
    e.tick = m_tick;
    e.tillID = amend.tillID;
    e.invoiceNum = amend.invoiceNum;
    e.orderNum = amend.orderNum;
    // Only an order still live is changed; a line is taken off only when one stays.
    const auto live = QStringLiteral("EXISTS (SELECT 1 FROM Invoices WHERE InvoiceNum = "
                                     ":InvoiceNum AND Status = 0)");
    SqlCommand cmd(m_connection);
    // One amendment in three removes a line; the other two add a line.
    if (m_amendRandom() % 3 == 0) {
        // The most recently added line (highest LineItemID) is removed only while the invoice has
        // two or more lines and is still live; when no row is deleted, nothing is returned.
        cmd.SetCommandText(
            QStringLiteral("DELETE FROM LineItem WHERE LineItemID = (SELECT MAX(LineItemID) FROM "
                           "LineItem WHERE InvoiceNum = :InvoiceNum) AND (SELECT COUNT(*) FROM "
                           "LineItem WHERE InvoiceNum = :InvoiceNum) > 1 AND ")
            + live);
        cmd.SetParam(QStringLiteral("InvoiceNum"), amend.invoiceNum);
        if (cmd.Execute() < 1)
            return std::nullopt;
        e.kind = SimulatorEvent::LineRemoved;
        return e;
    }
    // Added lines come from main-station products that are not modifiers; a shop with no such
    // product returns nothing.
    std::vector<const MenuItem *> kitchen;
    for (const MenuItem &item : m_menu) {
        if (!item.modifier && item.station == m_mainStation)
            kitchen.push_back(&item);
    }
    if (kitchen.empty())
        return std::nullopt;
    const MenuItem &item = *kitchen[m_amendRandom() % kitchen.size()];
    // The new line takes the invoice's next line number (highest plus one, or 1 when there are no
    // lines) with quantity 1, and is inserted only while the order is live.
    cmd.SetCommandText(
        QStringLiteral("INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, [Size], "
                       "ItemDesc, [Date], Tag, Price) SELECT :InvoiceNum, (SELECT "
                       "IsNull(MAX(LineNum), 0) + 1 FROM LineItem WHERE InvoiceNum = "
                       ":InvoiceNum), :Code, 1, :Size, :ItemDesc, :Date, '', :Price WHERE ")
        + live);
    cmd.SetParam(QStringLiteral("InvoiceNum"), amend.invoiceNum);
    cmd.SetParam(QStringLiteral("Code"), item.code);
    cmd.SetParam(QStringLiteral("Size"), item.size);
    cmd.SetParam(QStringLiteral("ItemDesc"), item.description);
    cmd.SetParam(QStringLiteral("Date"), m_connection->DateText(now));
    cmd.SetCurrencyParam(QStringLiteral("Price"), item.price);
    if (cmd.Execute() < 1)
        return std::nullopt;
    e.kind = SimulatorEvent::LineAdded;
    // Size "Large" with description "Burger" gives "Large Burger"; without a size, the description
    // stands alone.
    e.line
        = item.size.isEmpty() ? item.description : item.size + QLatin1Char(' ') + item.description;
    return e;
}

QDateTime DemoOrderTime(int written, const QDateTime &now, bool backdate)
{
    constexpr int kMinutesAgo[] = {25, 21, 15, 11};
    // Only the first four orders of a backdated run get earlier times; any other count, including
    // a negative one, uses now.
    if (!backdate || written < 0 || written >= int(std::size(kMinutesAgo)))
        return now;
    // written 2 gives now minus 15 minutes, that is 900 seconds back.
    return now.addSecs(-60 * kMinutesAgo[written]);
}

SimulatorEvent TillSimulator::Failed(int tillID, const std::exception &error)
{
    // The transaction left open is ended first, so the next tick's writes start fresh.
    DropFailedTransaction();
    SimulatorEvent e;
    e.kind = SimulatorEvent::WriteFailed;
    e.tick = m_tick;
    e.tillID = tillID;
    e.error = ErrorText(error);
    return e;
}

std::vector<SimulatorEvent> TillSimulator::Tick(const QDateTime &now)
{
    std::vector<SimulatorEvent> events;
    // The counter rises before the due checks, so an entry due at tick N runs on the Nth call.
    ++m_tick;

    for (auto it = m_voids.begin(); it != m_voids.end();) {
        // Entries that are not yet due stay in the list in their original order.
        if (it->dueTick > m_tick) {
            ++it;
            continue;
        }
        try {
            if (VoidOrder(it->invoiceNum)) {
                SimulatorEvent e;
                e.kind = SimulatorEvent::OrderVoided;
                e.tick = m_tick;
                e.tillID = it->tillID;
                e.invoiceNum = it->invoiceNum;
                e.orderNum = it->orderNum;
                events.push_back(e);
            }
            // A due void is dropped whether or not it changed a row. If it throws, the tick ends
            // at once and the void stays listed, so it is retried next tick while later amendments
            // and the new order wait.
            it = m_voids.erase(it);
        } catch (const std::exception &ex) {
            events.push_back(Failed(it->tillID, ex));
            return events;
        }
    }

    for (auto it = m_amends.begin(); it != m_amends.end();) {
        if (it->dueTick > m_tick) {
            ++it;
            continue;
        }
        try {
            if (const std::optional<SimulatorEvent> amended = Amend(*it, now))
                events.push_back(*amended);
            // As with voids, an amendment that throws stays listed, and the tick ends before any
            // order is written.
            it = m_amends.erase(it);
        } catch (const std::exception &ex) {
            events.push_back(Failed(it->tillID, ex));
            return events;
        }
    }

    // A planned order survives a failed write, so the same order is retried on the next tick
    // instead of a new one being planned.
    if (!m_waiting)
        m_waiting = PlanOrder();
    SimulatorEvent e;
    e.tick = m_tick;
    e.tillID = m_waiting->tillID;
    e.order = *m_waiting;
    try {
        WriteOrder(*m_waiting, now, &e.invoiceNum, &e.orderNum);
    } catch (const std::exception &ex) {
        // DropFailedTransaction is called directly instead of Failed, so the order, till and tick
        // already stored in this event are kept.
        DropFailedTransaction();
        e.kind = SimulatorEvent::WriteFailed;
        e.error = ErrorText(ex);
        events.push_back(e);
        return events;
    }
    e.kind = SimulatorEvent::OrderWritten;
    events.push_back(e);
    m_waiting.reset();
    // The void is scheduled with the order engine, falling due between voidAfterMinTicks and
    // voidAfterMaxTicks ticks after this one.
    if (Chance(m_odds.voidOrder))
        m_voids.push_back(
            PendingVoid {e.invoiceNum, e.orderNum, e.tillID,
                         m_tick + Between(m_odds.voidAfterMinTicks, m_odds.voidAfterMaxTicks)});
    // When the amendment odds are 0 the draw is skipped, so the amendment stream advances only
    // while amendments are enabled; a scheduled amendment falls due 2 to 5 ticks later.
    if (m_odds.amendOrder > 0 && int(m_amendRandom() % 100) < m_odds.amendOrder)
        m_amends.push_back(PendingAmend {e.invoiceNum, e.orderNum, e.tillID,
                                         m_tick + 2 + int(m_amendRandom() % 4)});
    return events;
}

QString TillSimulator::Describe(const SimulatorEvent &event) const
{
    const QString till = QStringLiteral("till %1: ").arg(event.tillID);
    switch (event.kind) {
    case SimulatorEvent::OrderWritten: {
        // For example, "till 2: order 42, 3 items (1 modifier), total 18.50 (invoice 1234)"; the
        // item count is the number of product lines.
        QString text = till + QStringLiteral("order %1, ").arg(event.orderNum)
            + Plural(event.order.Products(), "item", "items");
        if (const int modifiers = event.order.Modifiers())
            text += QStringLiteral(" (") + Plural(modifiers, "modifier", "modifiers")
                + QLatin1Char(')');
        text
            += QStringLiteral(", total ") + QString::number(event.order.Total().ToDouble(), 'f', 2);
        // An order planned for a single station adds that station's name.
        if (event.order.onlyStation > 0)
            text += QStringLiteral(", ") + StationName(event.order.onlyStation)
                + QStringLiteral(" only");
        return text + QStringLiteral(" (invoice %1)").arg(event.invoiceNum);
    }
    case SimulatorEvent::OrderVoided:
        return till
            + QStringLiteral("order %1 voided (invoice %2)")
                  .arg(event.orderNum)
                  .arg(event.invoiceNum);
    case SimulatorEvent::LineAdded:
        return till
            + QStringLiteral("order %1, one more: %2 (invoice %3)")
                  .arg(event.orderNum)
                  .arg(event.line)
                  .arg(event.invoiceNum);
    case SimulatorEvent::LineRemoved:
        return till
            + QStringLiteral("order %1, a line taken off (invoice %2)")
                  .arg(event.orderNum)
                  .arg(event.invoiceNum);
    case SimulatorEvent::WriteFailed:
        return till + QStringLiteral("could not save to the database (") + event.error
            + QStringLiteral("); trying again at the next tick");
    }
    // Reached only for a kind that none of the cases above handles.
    return QString();
}

} // namespace demo
