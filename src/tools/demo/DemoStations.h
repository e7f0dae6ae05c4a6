#pragma once

// The demo shop's kitchen as several screens: a grill and a fryer station and the expo.
// Kept apart from the single-screen demo (WriteDemoSettings), whose orders and board must not
// change: linking the fries to a printer of their own makes them a station the till
// simulator sends orders to.

#include <QString>
#include <QStringList>

namespace platform {
class SqlConnection;
}

namespace demo {

// The tills the three screens run as (vela-kitchen --till N).
constexpr int kGrillTill = 2;
constexpr int kFryerTill = 3;
constexpr int kExpoTill = 9;

// The PrintersIDs of the stations' printers, as WriteDemoStations left them.
struct DemoStationPrinters
{
    int Grill = 0;
    int Fryer = 0;
};

// Writes, in one transaction, each part only when missing (a rerun changes nothing):
// - production printers "Grill" and "Fryer" (Printers, Category 1);
// - links: the burgers and the extras and "no ..." modifiers to the grill, the fries to the
//   fryer, so an order with a burger and fries needs both stations;
// - tills 2, 3 and 9 (EXPO) in Tills;
// and, always, the station rows of tills 2 (GRILL) and 3 (FRYER) in SysData: name, report
// group 0 (every group), printer filter on with its own printer. Till 9's station rows are
// deleted: the expo is no station. Appends one line per thing done to `log`. Database errors
// throw DbError and leave nothing written.
DemoStationPrinters WriteDemoStations(platform::SqlConnection &connection, QStringList *log);

} // namespace demo
