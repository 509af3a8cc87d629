// Bar codes printed by data texts that ask for one (barcode="code39"; "ean13" as the bar-code component draws it): the text is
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

PELREPORT_EXPORT std::vector<bool> barcodeModules(const QString &kind, const QString &text);

}  // namespace pel
