#pragma once

// Whether a screen (a monitor, a station, the guest board) shows a line item: its printer
// filter (the item is linked to one of the screen's printers; a modifier follows the line it
// belongs to) and its report group. One rule for every screen, so a station, the stations an
// order needs and the board agree on what is whose.

#include <QList>
#include <QString>

#include <map>

class TPricesCodeLinkPrinters;

// printerFilterEnabled: only items linked to one of printerIDs; previousShown: whether the
// line before this one (in till order) was shown, which a modifier follows. reportGroupID 0:
// every group; otherwise the code's group from codeGroups (null: none known, nothing shown).
bool ScreenShowsLine(const TPricesCodeLinkPrinters &links, bool printerFilterEnabled,
                     const QList<int> &printerIDs, int reportGroupID,
                     const std::map<QString, int> *codeGroups, const QString &code,
                     bool previousShown);
