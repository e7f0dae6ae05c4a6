/*
 * Maps an order's age in seconds to its lateness, checking the very-late threshold first.
 */
#include "orders/clsLateness.h"

TLateness TLateSettings::LatenessAt(qint64 ageSeconds) const
{
    if (VeryLateMinutes > 0 && ageSeconds >= qint64(VeryLateMinutes) * 60)
        return lnVeryLate;
    if (LateMinutes > 0 && ageSeconds >= qint64(LateMinutes) * 60)
        return lnLate;
    return lnOnTime;
}
