#pragma once
// Raw print jobs: bytes that go to a printer exactly as given (label printer commands, plain text
// for a line printer), not through a page layout.
//
// The printers are the print system's queues (CUPS), followed by the entries of the section
// "RawPrinters" of the program's settings file: name=path, a file the jobs are appended to or a
// printer device under /dev (a label printer on a USB or parallel port without a queue).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "pelcommon_export.h"

namespace pel {

class IniFile;

// The queues of the print system, then the "RawPrinters" names of Settings.
PELCOMMON_EXPORT QStringList RawPrinterNames(const IniFile &Settings);

// The print system's default queue; empty when it has none.
PELCOMMON_EXPORT QString DefaultRawPrinter();

// Sends Data as one raw job named Title. A "RawPrinters" name of Settings appends to its file or
// writes to its device; any other name is a print-system queue. Returns false with the reason in
// Error (Serbian) when the job could not be handed over whole.
PELCOMMON_EXPORT bool RawPrintJob(const QString &Printer, const QString &Title, const QByteArray &Data,
                                  const IniFile &Settings, QString *Error = nullptr);

} // namespace pel
