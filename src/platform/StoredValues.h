#pragma once

// Numbers and colours as the suite's settings store them (the registry store, SysData).

#include "platform/Colors.h"

#include <QString>

#include <optional>

// A number as the run-time's StrToInt reads it: optional blanks around it, an optional
// sign, then decimal digits, or hexadecimal digits after "$" or "0x". nullopt for anything
// else (empty text included). The result is not range-checked beyond 64 bits.
std::optional<qint64> ParseStoredInteger(const QString &text);

// A colour as stored: the TColor's 32 bits written as a signed decimal number (system
// colours are negative: clBtnFace is "-2147483633"), the form existing installations hold.
QString ColourToStored(TColor colour);
// Reads that form back; also takes the unsigned decimal and "$" hexadecimal forms. nullopt
// for text that is not a number in the 32-bit range.
std::optional<TColor> ColourFromStored(const QString &text);
