#pragma once

// Removing a printer from the shop without leaving anything pointing at it: the tills'
// links (TillsLinkPrinters), the products' links (PricesLinkPrinters, which the price-code
// routing reads too), every kitchen monitor's printer filter (SysData items
// "GY PRINTERFILTER IDS" of any Class) and the Printers row. Database errors
// (platform::DbError) reach the caller. Main thread only.

#include <QString>

namespace platform {
class SqlConnection;
}

// The SysData item that holds a kitchen monitor's printer filter: PrintersIDs separated by
// commas.
inline constexpr const char *kPrinterFilterIDsItem = "GY PRINTERFILTER IDS";

// How many tills link to the printer (each till counted once).
int TillsLinkedToPrinter(platform::SqlConnection &connection, int printersID);

// A comma-separated list of PrintersIDs without the entries that name printersID (blanks
// around an entry ignored); the other entries keep their text and order.
QString PrinterFilterWithout(const QString &ids, int printersID);

// Deletes the printer and everything that refers to it, as one transaction: all of it or,
// when a statement fails, none of it (the error passes on).
void DeletePrinterEverywhere(platform::SqlConnection &connection, int printersID);
