#pragma once

// The all-day count: how much of each item the kitchen still has to cook, summed over the
// waiting orders the monitor holds. Computed from the orders in memory, no statement.
//
// Main thread only.

#include <QString>

#include <vector>

class TDisplayInvoices;

// One item (and size) with its total quantity over the waiting orders.
struct TAllDayLine
{
    QString ItemDesc;
    QString Size; // empty when the lines have none
    double Quantity = 0;

    bool operator==(const TAllDayLine &) const = default;
};

// Totals of every line of the waiting orders, keyed by description and size (a modifier is
// a line of its own and counts under its own text). Prepared orders are not counted, nor
// overrung ones: the till voided them and nobody will eat what they ask for, although the
// board shows them in red until a cook clears them. A line whose quantity could not be read
// adds nothing: there is no number to add. Largest total first; equal totals by
// description, then size.
std::vector<TAllDayLine> CountAllDay(const TDisplayInvoices &orders);

// "12  LARGE PIZZA": the quantity as the order lines show it, the size, the description.
QString AllDayText(const TAllDayLine &line);
