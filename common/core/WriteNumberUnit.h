#pragma once
// Amounts in Serbian words for invoices, orders and payment slips.

#include <QString>

#include "pelcommon_export.h"

// "Slovima: " and the amount's words with the currency word, all written together; the
// hundredths follow as " i NN/100". The sign is dropped; 10^12 and more lose their higher part.
PELCOMMON_EXPORT QString WriteNumber(double Value, const QString &Currency);
// The words for 0 to 999, without blanks; Masculine picks "jedan"/"dva" over "jedna"/"dve".
PELCOMMON_EXPORT QString LessThanThousand(int N, bool Masculine);
