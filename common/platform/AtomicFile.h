#pragma once
// Every file the suite replaces as a whole (settings, exchange files, exports, backups, downloads)
// is written through here: the bytes go to a temporary file beside the target, are flushed to
// the disk and checked, and only then take the old file's place. QSaveFile::commit() alone is not
// enough: it drops the error of its last flush when all the data still sat in its buffer, so on a
// full disk it would put an empty file in place of the old one and report success.

#include <QByteArray>
#include <QString>

#include "pelcommon_export.h"

class QSaveFile;

namespace pel {

// Writes data as the new content of fileName. False (with the system's reason in *reason) when
// any byte did not reach the disk; the old file is then left as it was.
PELCOMMON_EXPORT bool writeFileAtomically(const QString &fileName, const QByteArray &data, QString *reason = nullptr);

// As writeFileAtomically, but throws pel::Error with the Serbian message
// "Datoteka "<name>" ne može da se upiše: <reason>".
PELCOMMON_EXPORT void saveFileAtomically(const QString &fileName, const QByteArray &data);

// Finishes a QSaveFile written piece by piece (a stream of unknown length): flushes, syncs and
// checks before it replaces the target; on failure discards the new bytes and keeps the old file.
PELCOMMON_EXPORT bool commitSaveFile(QSaveFile &file, QString *reason = nullptr);

// The Serbian message for a file that could not be written.
PELCOMMON_EXPORT QString fileWriteErrorMessage(const QString &fileName, const QString &reason);

} // namespace pel
