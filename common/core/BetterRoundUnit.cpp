#include "core/BetterRoundUnit.h"

#include <cmath>
#include <cstdlib>

namespace {

enum class TieRule { Even, TowardZero, AwayFromZero };

// Exact powers of ten as doubles up to 1e22; beyond that a double carries no decimals anyway.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double decimalRound(double value, int digits, TieRule rule)
{
    if (!std::isfinite(value))
        return value;
    const int n = std::abs(digits);
    if (n > 22)
        return value;
    const double scale = kPow10[n];
    const double scaled = std::fabs(value) * scale;
    // From 2^52 on a double has no fraction left at this scale: nothing to round, and the tie
    // window would otherwise move a whole number by one unit.
    if (scaled >= 4503599627370496.0)
        return value;
    const double tolerance = std::fabs(value * 5.481726184209375e-16) * scale;
    const double whole = std::floor(scaled);
    const double offset = scaled - whole - 0.5;
    double result;
    if (std::fabs(offset) <= tolerance) {
        switch (rule) {
        case TieRule::Even:
            result = std::fmod(whole, 2.0) == 0.0 ? whole : whole + 1.0;
            break;
        case TieRule::TowardZero:
            result = whole;
            break;
        case TieRule::AwayFromZero:
        default:
            result = whole + 1.0;
            break;
        }
    } else {
        result = offset < 0 ? whole : whole + 1.0;
    }
    result /= scale;
    return std::signbit(value) ? -result : result;
}

} // namespace

double BetterRoundTo(double Value, int Digits)
{
    return decimalRound(Value, Digits, TieRule::Even);
}

double BetterRoundToLower(double Value, int Digits)
{
    return decimalRound(Value, Digits, TieRule::TowardZero);
}

double BetterRoundToHigher(double Value, int Digits)
{
    return decimalRound(Value, Digits, TieRule::AwayFromZero);
}
