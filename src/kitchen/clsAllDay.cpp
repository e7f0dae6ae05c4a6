#include "kitchen/clsAllDay.h"

#include "kitchen/clsDisplayInvoices.h"

#include <QHash>

#include <algorithm>

std::vector<TAllDayLine> CountAllDay(const TDisplayInvoices &orders)
{
    std::vector<TAllDayLine> lines;
    QHash<QString, size_t> index; // size + U+0001 + description -> position in lines
    for (int i = 0; i < orders.Count(); ++i) {
        const TDisplayInvoice *order = orders.Items(i);
        if (order->Prepared() || order->Overrung())
            continue;
        const TLineitem *items = order->Lineitems();
        for (int j = 0; j < items->Count(); ++j) {
            const TLineitemItem *item = items->Items(j);
            // Taken away at the till (struck through on the ticket): nobody will eat it.
            if (!item->QuantityText().isEmpty() || item->Removed())
                continue;
            const QString desc = item->ItemDesc().trimmed();
            const QString size = item->Size().trimmed();
            const QString key = size + QChar(1) + desc;
            auto found = index.constFind(key);
            if (found == index.constEnd()) {
                found = index.insert(key, lines.size());
                lines.push_back({desc, size, 0});
            }
            lines[*found].Quantity += item->Quantity();
        }
    }
    // Lines that sum to nothing (a voided line entered as a negative) tell the cook nothing.
    std::erase_if(lines, [](const TAllDayLine &line) { return line.Quantity <= 0; });
    std::sort(lines.begin(), lines.end(), [](const TAllDayLine &a, const TAllDayLine &b) {
        if (a.Quantity != b.Quantity)
            return a.Quantity > b.Quantity;
        if (a.ItemDesc != b.ItemDesc)
            return a.ItemDesc < b.ItemDesc;
        return a.Size < b.Size;
    });
    return lines;
}

QString AllDayText(const TAllDayLine &line)
{
    QString text = QString::number(line.Quantity, 'g', 15) + QStringLiteral("  ");
    if (!line.Size.isEmpty())
        text += line.Size + QLatin1Char(' ');
    return text + line.ItemDesc;
}
