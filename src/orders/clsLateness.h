#pragma once

// When a waiting order is late: the kitchen's thresholds and the header colours they give.
// The monitor draws its headers by these, and the board's kitchen overview by the same rule.

#include "platform/Colors.h"

#include <QtGlobal>

// How long a waiting order has waited against the kitchen's thresholds.
enum TLateness { lnOnTime, lnLate, lnVeryLate };

// The thresholds in minutes (0 = off) and the header colours of late orders.
struct TLateSettings
{
    int LateMinutes = 0;
    int VeryLateMinutes = 0;
    TColor LateColour = RGBColor(255, 165, 0);
    TColor VeryLateColour = clRed;

    // Lateness of an order of that age in seconds; the later threshold passed wins (either
    // may be off). An age at the threshold has passed it.
    TLateness LatenessAt(qint64 ageSeconds) const;
    bool operator==(const TLateSettings &) const = default;
};
