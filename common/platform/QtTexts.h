#pragma once
// Serbian (Latin) for the texts Qt's own widgets show: the file dialog, standard buttons, the
// edit fields' context menu, the print dialog. Debian ships no Serbian catalogue of Qt's texts, so
// the suite carries its own.

#include <QString>
#include <QTranslator>

#include "pelcommon_export.h"

class QFileDialog;

namespace pel {

class PELCOMMON_EXPORT SerbianQtTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Installs the translator into the application once; later calls do nothing.
PELCOMMON_EXPORT void installSerbianQtTexts();

// Serbian Cyrillic written in the Latin alphabet (one-to-one; other text passes unchanged). The
// desktop's file type names come in Serbian Cyrillic only.
PELCOMMON_EXPORT QString latinFromCyrillic(const QString &text);

// Makes a file dialog the suite's own: Qt's widgets rather than the desktop's (so that it speaks
// Serbian), file sizes, types and dates in Serbian, and columns as wide as their text.
PELCOMMON_EXPORT void prepareFileDialog(QFileDialog &dialog);

} // namespace pel
