/*
 * Decides whether a line passes two gates in turn, the printer filter and then the report group;
 * failing either one hides it.
 */
#include "printing/clsScreenLines.h"

#include "printing/clsPricesCodeLinkPrinters.h"

bool ScreenShowsLine(const TPricesCodeLinkPrinters &links, bool printerFilterEnabled,
                     const QList<int> &printerIDs, int reportGroupID,
                     const std::map<QString, int> *codeGroups, const QString &code,
                     bool previousShown)
{
    if (printerFilterEnabled) {
        bool linked = false;
        for (const int printerID : printerIDs) {
            if (const auto *link = links.FindByCode(code, printerID, true)) {
                // Only the first printer in printerIDs that has a link decides; a child link
                // copies previousShown.
                linked = !link->IsChild() || previousShown;
                break;
            }
        }
        if (!linked)
            return false;
    }
    if (reportGroupID <= 0)
        return true;
    if (!codeGroups)
        return false;
    // codeGroups must be keyed by trimmed upper-case codes; ' ab ' looks up 'AB'.
    const auto group = codeGroups->find(code.trimmed().toUpper());
    return group != codeGroups->end() && group->second == reportGroupID;
}
