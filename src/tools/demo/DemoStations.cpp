/*
 * Sets up the demo kitchen's stations inside one transaction: two production printers, product
 * links to them, three till rows, and the station settings of each till in SysData. Printers,
 * links and tills are inserted only where they are missing. StationRow, by contrast, deletes and
 * rewrites each setting on every run. The printer IDs found first feed both the links and the
 * printer-filter values, so the printers must be made before anything else.
 */
#include "DemoStations.h"

#include "platform/SqlConnection.h"
#include "platform/SqlQuery.h"

namespace demo {

namespace {

// Inserts the printer only when no row has that name, then reads back its ID; if several rows
// share the name, the lowest PrintersID is returned. The fixed values make it Category 1, the
// category the till simulator loads as production printers.
int PrinterNamed(platform::SqlConnection &connection, const QString &name, QStringList *log)
{
    platform::SqlCommand add(&connection);
    add.SetCommandText(QStringLiteral(
        "INSERT INTO Printers (Name, Category, [Type], Model, PageLength, PageWidth, "
        "FooterHeight, PrintLateVoucher, ExtendedProductionSlip) "
        "SELECT :Name, 1, 1, 0, 0, 42, 0, 0, 0 "
        "WHERE NOT EXISTS (SELECT 1 FROM Printers WHERE Name = :Name)"));
    add.SetParam(QStringLiteral("Name"), name);
    // Execute returns the number of rows inserted, so the log line appears only when the printer
    // was actually added.
    if (add.Execute() > 0)
        *log << QStringLiteral("Added the production printer ") + name;
    platform::SqlQuery q(&connection);
    q.SetSQL(QStringLiteral("SELECT MIN(PrintersID) AS ID FROM Printers WHERE Name = :Name"));
    q.SetParam(QStringLiteral("Name"), name);
    q.Open();
    return q.FieldByName(u"ID").AsInteger();
}

// Links every product the condition picks to the printer, where it is not linked yet.
int Link(platform::SqlConnection &connection, int printerID, const QString &condition)
{
    platform::SqlCommand link(&connection);
    // The condition is pasted into the statement as text rather than bound, so it must be a valid
    // SQL condition on Prices. The NOT EXISTS test keeps a second run from duplicating links. The
    // result is the number of links inserted.
    link.SetCommandText(
        QStringLiteral("INSERT INTO PricesLinkPrinters (fkPricesID, fkPrintersID) "
                       "SELECT Recipe, :Printer FROM Prices WHERE ")
        + condition
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM PricesLinkPrinters WHERE "
                         "fkPricesID = Recipe AND fkPrintersID = :Printer) ORDER BY Recipe"));
    link.SetParam(QStringLiteral("Printer"), printerID);
    return link.Execute();
}

void StationRow(platform::SqlConnection &connection, int till, const QString &item,
                const QString &value)
{
    platform::SqlCommand cmd(&connection);
    // Existing rows for this till and item are removed first, so each call leaves at most one row.
    cmd.SetCommandText(
        QStringLiteral("DELETE FROM SysData WHERE [Class] = :Class AND Item = :Item"));
    cmd.SetParam(QStringLiteral("Class"), QString::number(till));
    cmd.SetParam(QStringLiteral("Item"), item);
    cmd.Execute();
    // A null value stops after the delete, which removes the setting; an empty but non-null string
    // is still written.
    if (value.isNull())
        return;
    cmd.SetCommandText(QStringLiteral("INSERT INTO SysData ([Class], Item, [Value], Value2) "
                                      "VALUES (:Class, :Item, :Value, '')"));
    cmd.SetParam(QStringLiteral("Value"), value);
    cmd.Execute();
}

} // namespace

DemoStationPrinters WriteDemoStations(platform::SqlConnection &connection, QStringList *log)
{
    // Every write below goes through this transaction, and only the Commit at the end keeps them;
    // a thrown error skips that Commit.
    platform::Transaction transaction(connection);
    DemoStationPrinters printers;
    printers.Grill = PrinterNamed(connection, QStringLiteral("Grill"), log);
    printers.Fryer = PrinterNamed(connection, QStringLiteral("Fryer"), log);

    // Burgers (menu category 1) and the modifiers (EXTRA, NONE), which follow the line they
    // belong to on a station's screen only when linked to its printer too.
    const int grilled
        = Link(connection, printers.Grill, QStringLiteral("CatMenuCode IN (1, 6, 7)"));
    const int fried = Link(connection, printers.Fryer, QStringLiteral("Code = 'FRIES'"));
    // Each Link returns the rows it inserted; on a rerun both sums are 0 and no line is logged.
    if (grilled + fried > 0)
        *log << QStringLiteral("Linked the burgers and their modifiers to the Grill, the fries "
                               "to the Fryer");

    struct TillRow
    {
        int till;
        const char *computer;
    };
    for (const TillRow &row : {TillRow {kGrillTill, "GRILL"}, TillRow {kFryerTill, "FRYER"},
                               TillRow {kExpoTill, "EXPO"}}) {
        platform::SqlCommand till(&connection);
        // A till number already in Tills is left as it is, whatever computer name it holds; new
        // rows get HD serial '0' and login name 'till'.
        till.SetCommandText(
            QStringLiteral("INSERT INTO Tills (TillID, [Computer Name], [HD Serial], [Login Name]) "
                           "SELECT :TillID, :Computer, '0', 'till' "
                           "WHERE NOT EXISTS (SELECT 1 FROM Tills WHERE TillID = :TillID)"));
        till.SetParam(QStringLiteral("TillID"), row.till);
        till.SetParam(QStringLiteral("Computer"), QLatin1String(row.computer));
        if (till.Execute() > 0)
            *log << QStringLiteral("Added till %1 (%2)")
                        .arg(row.till)
                        .arg(QLatin1String(row.computer));
    }

    struct Station
    {
        int till;
        const char *name;
        int printer;
    };
    for (const Station &s : {Station {kGrillTill, "GRILL", printers.Grill},
                             Station {kFryerTill, "FRYER", printers.Fryer}}) {
        // Each station's filter lists only its own printer: with a Grill ID of 4, till 2's filter
        // value is "4".
        StationRow(connection, s.till, QStringLiteral("GY STATION NAME"), QLatin1String(s.name));
        StationRow(connection, s.till, QStringLiteral("GY STATION REPORTGROUP"),
                   QStringLiteral("0"));
        StationRow(connection, s.till, QStringLiteral("GY PRINTERFILTER"), QStringLiteral("1"));
        StationRow(connection, s.till, QStringLiteral("GY PRINTERFILTER IDS"),
                   QString::number(s.printer));
        *log << QStringLiteral("Till %1 is the %2 station, showing printer %3's items")
                    .arg(s.till)
                    .arg(QLatin1String(s.name))
                    .arg(s.printer);
    }
    // The expo sees the whole kitchen: the kitchen printer and both stations.
    StationRow(connection, kExpoTill, QStringLiteral("GY STATION NAME"), QString());
    // Passing null values deletes the expo's name and report-group rows instead of writing them.
    StationRow(connection, kExpoTill, QStringLiteral("GY STATION REPORTGROUP"), QString());
    StationRow(connection, kExpoTill, QStringLiteral("GY PRINTERFILTER"), QStringLiteral("1"));
    // With Grill 4 and Fryer 5 the list reads "1,4,5": printer 1 followed by both station
    // printers.
    StationRow(connection, kExpoTill, QStringLiteral("GY PRINTERFILTER IDS"),
               QStringLiteral("1,%1,%2").arg(printers.Grill).arg(printers.Fryer));
    *log << QStringLiteral("Till %1 is the expo").arg(kExpoTill);
    transaction.Commit();
    // The printer IDs go back to the caller, so the station printers can be referred to later.
    return printers;
}

} // namespace demo
