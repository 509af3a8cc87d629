#pragma once
// Decimal rounding of amounts, prices and quantities. A value that is a decimal midpoint in intent
// (1.005 held as 1.00499999...) is treated as the midpoint, within about 2.5 units in the last
// place of a double. Digits counts by its absolute value: -2 and 2 both give two decimals.

#include "pelcommon_export.h"

// Ties go to the even neighbour.
PELCOMMON_EXPORT double BetterRoundTo(double Value, int Digits);
// Ties go toward zero.
PELCOMMON_EXPORT double BetterRoundToLower(double Value, int Digits);
// Ties go away from zero.
PELCOMMON_EXPORT double BetterRoundToHigher(double Value, int Digits);
