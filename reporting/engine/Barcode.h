// Bar codes printed by data texts that ask for one (barcode="code39" or "ean13"): the text is
// turned into a row of modules, true for a bar, which the renderer draws as filled rectangles.
#pragma once

#include <QString>

#include <vector>

#include "pelreport_export.h"

namespace pel {

// Code 39 with start and stop characters; narrow elements one module, wide ones three, a narrow
// gap between characters. Lower-case letters are taken as capitals; empty when the text holds a
// character the symbology lacks.
PELREPORT_EXPORT std::vector<bool> code39Modules(const QString &text);

// EAN-13 from 12 or 13 digits (the check digit is computed for 12 and verified for 13); empty
// for anything else, so a wrong number prints no bars rather than wrong ones.
PELREPORT_EXPORT std::vector<bool> ean13Modules(const QString &digits);

PELREPORT_EXPORT std::vector<bool> barcodeModules(const QString &kind, const QString &text);

}  // namespace pel
