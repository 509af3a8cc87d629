#pragma once
// Reading the national bank's middle rates of the euro and the dollar from its two web pages.
// The pages' layout is the bank's; only the markers below describe it. Fetching is the caller's
// (a failed fetch throws there), so the reading itself is text work over whatever came back.

#include <QByteArray>
#include <QString>

#include <functional>

namespace document {

enum class NbsPage { Indicative, Middle };

// The number in the first cell of a row fragment ("<td>117,17</td>..."); 0 when there is none or
// it is not a number.
double NbsRateFromFragment(const QString &Fragment);

// Both rates from the pages Get answers (the indicative page first; the middle-rate page when
// that one only has indicative rates or no euro at all). True when either rate is not 0.
bool NbsAverageRate(const std::function<QString(NbsPage)> &Get, double &EURRate, double &USDRate);

} // namespace document
