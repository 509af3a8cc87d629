#pragma once
// Windows code pages at the boundaries (exchange files, fixed-width formats, web pages).
// Text is QString inside the program; these turn it into and out of windows-1250/1251/1252
// byte for byte.

#include <QByteArray>
#include <QString>

#include "pelcommon_export.h"

namespace pel {

// codePage: 1250, 1251 or 1252 (anything else throws pel::Error). Characters the code page
// lacks become '?'. Bytes the code page leaves undefined map to the control character with
// the same number, so any byte string survives a round trip.
PELCOMMON_EXPORT QByteArray toCodePage(const QString &text, int codePage = 1250);
PELCOMMON_EXPORT QString fromCodePage(const QByteArray &bytes, int codePage = 1250);
// True when every character of text exists in the code page.
PELCOMMON_EXPORT bool fitsCodePage(const QString &text, int codePage = 1250);

} // namespace pel
