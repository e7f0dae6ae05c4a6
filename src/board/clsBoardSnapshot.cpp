/*
 * Reads the orders a board shows and writes them as JSON. TBoardReader::Read selects the numbered
 * invoices since the database manager's window bound, loads their lines for a report group and,
 * with the printer filter on, keeps only the lines this screen shows. Orders with no kept line are
 * dropped; the rest are split into Preparing and recently cooked Ready. ReadTillFilters fills the
 * till and printer filters of TBoardOptions from one till's SysData rows. BoardJson turns a
 * snapshot into the guest view (bare order numbers) or the kitchen view (whole orders with age,
 * lateness and items), writing "taken" first.
 */
#include "board/clsBoardSnapshot.h"

#include "orders/clsDbManager.h"

#include "printing/clsPricesCodeLinkPrinters.h"
#include "printing/clsScreenLines.h"

#include "platform/DbError.h"
#include "platform/SqlConnection.h"
#include "platform/SqlQuery.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

// A numeric quantity is rewritten through a double, so "2.000" becomes "2" and "1.50" becomes
// "1.5"; other text is kept trimmed. A blank size adds nothing: "2.000", "Large", "Cola " gives "2
// Large Cola".
QString ItemText(const platform::SqlField &quantity, const platform::SqlField &size,
                 const platform::SqlField &desc)
{
    QString text = quantity.AsString().trimmed();
    bool number = false;
    const double value = text.toDouble(&number);
    if (number)
        text = QString::number(value);
    const QString sizeText = size.AsString().trimmed();
    if (!sizeText.isEmpty())
        text += QLatin1Char(' ') + sizeText;
    return text + QLatin1Char(' ') + desc.AsString().trimmed();
}

} // namespace

TBoardReader::TBoardReader(platform::SqlConnection *connection)
    : m_connection(connection)
    , m_clock([] { return QDateTime::currentDateTime(); })
{ }

TBoardSnapshot TBoardReader::Read(const TBoardOptions &options) const
{
    TDbManager db(m_connection);
    db.SetClock(m_clock);
    TBoardSnapshot snapshot;
    snapshot.Taken = m_clock();
    snapshot.Late = options.Late;

    platform::SqlQuery q(m_connection);
    QStringList sql {
        QStringLiteral("SELECT Invoices.InvoiceNum, Invoices.OrderNum, Invoices.Prepared,"),
        QStringLiteral("    Invoices.[Date], Invoices.TimeStampCooked, Invoices.Status,"),
        QStringLiteral("    IsNull(Tillpost.TillID, 0) AS TillID"),
        QStringLiteral("FROM Invoices"),
        QStringLiteral("LEFT OUTER JOIN Tillpost ON Invoices.ShiftNum = Tillpost.ShiftNum"),
        QStringLiteral("WHERE Invoices.[Date] >= :Bound AND Invoices.OrderNum > 0"),
    };
    // Numbers only reach the statement: the filter drops entries that are not.
    if (options.TillFilterEnabled)
        sql << db.TillFilter(options.TillFilterIDs);
    sql << QStringLiteral("ORDER BY Invoices.InvoiceNum");
    q.SetSQL(sql);
    q.SetParam(QStringLiteral("Bound"), db.WindowBound());
    q.Open();
    std::vector<TBoardOrder> orders;
    orders.reserve(size_t(q.RecordCount()));
    for (; !q.Eof(); q.Next()) {
        TBoardOrder order;
        // Field indexes follow the SELECT's column order.
        order.InvoiceNum = q.Field(0).AsInteger();
        order.OrderNum = q.Field(1).AsInteger();
        order.Prepared = q.Field(2).AsInteger() != 0;
        // A time that does not read leaves the order on the board without it.
        order.Placed = q.Field(3).AsDateTimeIfReadable();
        // A cooked time is only read for prepared orders, so an unprepared order's Cooked stays
        // invalid.
        order.Cooked = order.Prepared ? q.Field(4).AsDateTimeIfReadable() : QDateTime();
        order.Overrung = q.Field(5).AsInteger() != 0;
        order.TillID = q.Field(6).AsInteger();
        orders.push_back(std::move(order));
    }
    // With no orders, the snapshot still carries Taken and Late, and both lists stay empty.
    if (orders.empty())
        return snapshot;

    std::vector<int> numbers;
    numbers.reserve(orders.size());
    for (const TBoardOrder &order : orders)
        numbers.push_back(order.InvoiceNum);
    // A negative count becomes a DbError carrying the manager's last error, so the caller sees the
    // whole reading fail.
    if (db.GetLinesOf(numbers, options.ReportGroupID) < 0)
        throw platform::DbError(db.LastError());
    std::optional<TPricesCodeLinkPrinters> links;
    if (options.PrinterFilterEnabled) {
        links.emplace();
        links->SetAdoConnection(m_connection);
        // The printer links are loaded once per reading, and only when the filter is on.
        links->LoadAllWithCodes();
    }
    // An order none of whose lines this screen shows has nothing here, as on the monitor.
    std::map<int, QStringList> items;
    platform::SqlQuery &lines = db.LineitemQuery();
    int previousOrder = 0;
    bool previousShown = false;
    // previousShown starts false at each run of equal order numbers. It carries the previous
    // line's outcome into ScreenShowsLine, so this relies on the lines of one order coming
    // together.
    for (lines.First(); !lines.Eof(); lines.Next()) {
        const int order = lines.Field(1).AsInteger();
        if (order != previousOrder)
            previousShown = false;
        previousOrder = order;
        if (links) {
            previousShown = ScreenShowsLine(*links, true, options.PrinterIDs, 0, nullptr,
                                            lines.Field(3).AsString(), previousShown);
            if (!previousShown)
                continue;
        }
        // Keyed by the line's field 1, which is looked up below by InvoiceNum.
        items[order] << ItemText(lines.Field(4), lines.Field(5), lines.Field(6));
    }

    // With ReadyMinutes 5 and Taken 12:00, orders cooked at 11:55 or later are ready. Earlier
    // ones, and prepared orders without a readable cooked time, leave the board.
    const QDateTime readySince = snapshot.Taken.addSecs(-60LL * options.ReadyMinutes);
    for (TBoardOrder &order : orders) {
        const auto found = items.find(order.InvoiceNum);
        if (found == items.end())
            continue; // nothing for the kitchen: nobody bumps it
        order.Items = found->second;
        if (!order.Prepared)
            snapshot.Preparing.push_back(std::move(order));
        else if (order.Cooked.isValid() && order.Cooked >= readySince)
            snapshot.Ready.push_back(std::move(order));
    }
    // Newest cooked first, so the guest page's first ready number is the latest. The stable sort
    // keeps invoice order for equal times.
    std::stable_sort(
        snapshot.Ready.begin(), snapshot.Ready.end(),
        [](const TBoardOrder &a, const TBoardOrder &b) { return a.Cooked > b.Cooked; });
    return snapshot;
}

void ReadTillFilters(platform::SqlConnection *connection, int till, TBoardOptions &options)
{
    platform::SqlQuery q(connection);
    q.SetSQL(QStringLiteral("SELECT Item, [Value] FROM SysData WHERE [Class] = :Till AND Item IN "
                            "('GY FILTER', 'GY FILTER IDS', 'GY PRINTERFILTER', "
                            "'GY PRINTERFILTER IDS')"));
    q.SetParam(QStringLiteral("Till"), QString::number(till));
    q.Open();
    // Cleared first, so a setting with no row means off or empty.
    options.TillFilterEnabled = false;
    options.TillFilterIDs.clear();
    options.PrinterFilterEnabled = false;
    options.PrinterIDs.clear();
    for (; !q.Eof(); q.Next()) {
        // Item names are compared trimmed and upper-cased. The last branch takes every remaining
        // row, which is the printer ID list.
        const QString item = q.Field(0).AsString().trimmed().toUpper();
        const QString value = q.Field(1).AsString().trimmed();
        if (item == QLatin1String("GY FILTER")) {
            options.TillFilterEnabled = value.toInt() != 0;
        } else if (item == QLatin1String("GY FILTER IDS")) {
            // Kept as text; a later row of the same item replaces the earlier list.
            options.TillFilterIDs = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (item == QLatin1String("GY PRINTERFILTER")) {
            options.PrinterFilterEnabled = value.toInt() != 0;
        } else {
            // Non-numbers are dropped: "3, x, 5" gives 3 and 5. Printer IDs from repeated rows are
            // appended, not replaced.
            for (const QString &id : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const int printer = id.trimmed().toInt(&ok);
                if (ok)
                    options.PrinterIDs << printer;
            }
        }
    }
}

namespace {

// The JSON is written straight into one buffer: the document classes take several times as
// long for the 600 orders a busy kitchen holds, at every change pushed to every page.
void AppendString(QByteArray &out, const QString &text)
{
    out += '"';
    // Escapes per UTF-8 byte. Bytes of 0x80 and above are copied unchanged, so multi-byte
    // characters pass through whole.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// A colour as a page writes it ("#rrggbb"). Worked out from the stored value itself: the
// board runs without a display, where the desktop's palette (system colours) is not there;
// a system colour gives the fallback.
QString ToHtmlColour(TColor colour, TColor fallback)
{
    // A value with any bit set in its top byte takes the fallback. Otherwise the low byte is red,
    // the next green, the next blue: 0x00336699 becomes "#996633".
    const TColor c = (colour & 0xFF000000u) != 0 ? fallback : colour;
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xFFu, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFFu, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFFu, 2, 16, QLatin1Char('0'));
}

void AppendTime(QByteArray &out, const QDateTime &when)
{
    // An invalid time is written as null, not as an empty string.
    if (when.isValid())
        AppendString(out, when.toString(Qt::ISODate));
    else
        out += "null";
}

} // namespace

QByteArray BoardJson(const TBoardSnapshot &snapshot, TBoardView view)
{
    QByteArray out;
    // The reserve is an estimate: 256 bytes per kitchen order, a flat 4 KB for the guest's bare
    // numbers.
    out.reserve(view == TBoardView::Guest
                    ? 4096
                    : 256 * qsizetype(snapshot.Preparing.size() + snapshot.Ready.size() + 1));
    const auto list = [&](const std::vector<TBoardOrder> &orders, bool ready) {
        out += '[';
        bool first = true;
        for (const TBoardOrder &order : orders) {
            // Overrung orders never reach the guest board, and the commas skip them too.
            if (view == TBoardView::Guest && order.Overrung)
                continue;
            if (!first)
                out += ',';
            first = false;
            if (view == TBoardView::Guest) {
                out += QByteArray::number(order.OrderNum);
                continue;
            }
            // A ready order's age runs until it was cooked, a preparing one's until the reading.
            // Placed at 11:50 with Taken at 12:02 gives 720. A placed time later than the end
            // gives 0.
            const QDateTime until = ready ? order.Cooked : snapshot.Taken;
            out += "{\"order\":" + QByteArray::number(order.OrderNum);
            out += ",\"invoice\":" + QByteArray::number(order.InvoiceNum);
            out += ",\"till\":" + QByteArray::number(order.TillID);
            out += ",\"placed\":";
            AppendTime(out, order.Placed);
            out += ",\"age\":";
            if (order.Placed.isValid() && until.isValid())
                out += QByteArray::number(std::max<qint64>(0, order.Placed.secsTo(until)));
            else
                out += "null";
            if (ready) {
                out += ",\"done\":";
                AppendTime(out, order.Cooked);
            } else {
                // Lateness is only worked out for preparing orders, from the seconds since
                // placing. Without both times an order counts as on time.
                const int late = order.Placed.isValid() && snapshot.Taken.isValid()
                    ? int(snapshot.Late.LatenessAt(order.Placed.secsTo(snapshot.Taken)))
                    : int(lnOnTime);
                out += ",\"late\":" + QByteArray::number(late);
            }
            out += order.Overrung ? ",\"overrung\":true" : ",\"overrung\":false";
            out += ",\"items\":[";
            for (qsizetype i = 0; i < order.Items.size(); ++i) {
                if (i > 0)
                    out += ',';
                AppendString(out, order.Items.at(i));
            }
            out += "]}";
        }
        out += ']';
    };
    out += "{\"taken\":";
    AppendTime(out, snapshot.Taken);
    out += ",\"preparing\":";
    list(snapshot.Preparing, false);
    out += ",\"ready\":";
    list(snapshot.Ready, true);
    if (view == TBoardView::Kitchen) {
        out += ",\"lateColour\":";
        // A default TLateSettings supplies the fallback colours for system colours.
        const TLateSettings defaults;
        AppendString(out, ToHtmlColour(snapshot.Late.LateColour, defaults.LateColour));
        out += ",\"veryLateColour\":";
        AppendString(out, ToHtmlColour(snapshot.Late.VeryLateColour, defaults.VeryLateColour));
    }
    out += '}';
    return out;
}
