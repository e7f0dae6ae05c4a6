/*
 * Removes a printer and every reference to it from the database, and counts the tills still linked
 * to one. DeletePrinterEverywhere reads each SysData printer filter and strips the printer's ID
 * with PrinterFilterWithout. It writes back only the filters that changed, then deletes the link
 * rows and the Printers row, all inside one Transaction committed at the end.
 */
#include "clsPrinterRemoval.h"

#include "platform/SqlConnection.h"
#include "platform/SqlQuery.h"

#include <QStringList>

#include <utility>
#include <vector>

int TillsLinkedToPrinter(platform::SqlConnection &connection, int printersID)
{
    platform::SqlQuery query(&connection);
    query.SetSQL(QStringLiteral("SELECT COUNT(DISTINCT fkTillsID) AS Tills FROM TillsLinkPrinters "
                                "WHERE fkPrintersID = :PrintersID"));
    query.SetParams({{QStringLiteral("PrintersID"), printersID}});
    query.Open();
    // An aggregate normally gives one row; the Eof check still yields 0 when none comes back.
    return query.Eof() ? 0 : query.FieldByName(u"Tills").AsInteger();
}

QString PrinterFilterWithout(const QString &ids, int printersID)
{
    QStringList kept;
    for (const QString &entry : ids.split(QLatin1Char(','))) {
        bool isNumber = false;
        const int id = entry.trimmed().toInt(&isNumber);
        // Only an entry that parses as this very ID is dropped; e.g. "3, 7,x,7" with 7 gives
        // "3,x". Text that is not a number is kept, so an empty list stays empty.
        if (!(isNumber && id == printersID))
            kept << entry;
    }
    return kept.join(QLatin1Char(','));
}

void DeletePrinterEverywhere(platform::SqlConnection &connection, int printersID)
{
    const QString item = QString::fromLatin1(kPrinterFilterIDsItem);

    platform::Transaction transaction(connection);

    // The filters are read inside the transaction, so the rewrite sees what it replaces.
    platform::SqlQuery filters(&connection);
    filters.SetSQL(QStringLiteral("SELECT [Class], [Value] FROM SysData WHERE Item = :Item"));
    filters.SetParams({{QStringLiteral("Item"), item}});
    filters.Open();
    // Rewrites are gathered and the query is closed before any UPDATE runs, and only filters whose
    // text changed are written.
    std::vector<std::pair<QString, QString>> rewrites; // Class, new Value
    for (; !filters.Eof(); filters.Next()) {
        const QString value = filters.FieldByName(u"Value").AsString();
        const QString without = PrinterFilterWithout(value, printersID);
        if (without != value)
            rewrites.emplace_back(filters.FieldByName(u"Class").AsString(), without);
    }
    filters.Close();

    platform::SqlCommand command(&connection);
    for (const auto &[cls, value] : rewrites) {
        command.SetCommandText(QStringLiteral(
            "UPDATE SysData SET [Value] = :Value WHERE [Class] = :Class AND Item = :Item"));
        command.SetParam(QStringLiteral("Value"), value);
        command.SetParam(QStringLiteral("Class"), cls);
        command.SetParam(QStringLiteral("Item"), item);
        command.Execute();
    }

    // The link rows go before the Printers row they name; the parameter is set again after each
    // SetCommandText.
    for (const QString &sql :
         {QStringLiteral("DELETE FROM TillsLinkPrinters WHERE fkPrintersID = :PrintersID"),
          QStringLiteral("DELETE FROM PricesLinkPrinters WHERE fkPrintersID = :PrintersID"),
          QStringLiteral("DELETE FROM Printers WHERE PrintersID = :PrintersID")}) {
        command.SetCommandText(sql);
        command.SetParam(QStringLiteral("PrintersID"), printersID);
        command.Execute();
    }

    transaction.Commit();
}
