/*
 * Replaces a file's content through QSaveFile so that a failed write leaves the old file in place.
 * The path is open, write, then commitSaveFile, which flushes, syncs and renames in that order; a
 * caller that streams its own data joins at that last step. Failures travel as false plus an
 * optional reason text, which saveFileAtomically turns into an exception.
 */
#include "platform/AtomicFile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "platform/Errors.h"

namespace pel {

namespace {

void setReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

} // namespace

bool commitSaveFile(QSaveFile &file, QString *reason)
{
    if (!file.isOpen()) {
        setReason(reason, file.errorString());
        return false;
    }
    // The buffered tail is written here, where its failure is still seen; the sync makes a disk
    // that accepted the bytes only into its cache say so now rather than after the rename.
    if (file.error() != QFileDevice::NoError || !file.flush()) {
        setReason(reason, file.errorString());
        file.cancelWriting();
        return false;
    }
    const int fd = file.handle();
    // fsync covers only bytes already handed to the kernel, so it must follow flush(). EINVAL and
    // EROFS mean the descriptor does not support syncing, not that data was lost, so the commit
    // goes on.
    if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        setReason(reason, QString::fromLocal8Bit(std::strerror(errno)));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setReason(reason, file.errorString());
        return false;
    }
    return true;
}

bool writeFileAtomically(const QString &fileName, const QByteArray &data, QString *reason)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        setReason(reason, file.errorString());
        return false;
    }
    if (file.write(data) != data.size()) {
        setReason(reason, file.errorString());
        file.cancelWriting();
        return false;
    }
    return commitSaveFile(file, reason);
}

QString fileWriteErrorMessage(const QString &fileName, const QString &reason)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside a file name stays as
    // it is.
    return reason.isEmpty() ? QStringLiteral("Datoteka \"%1\" ne može da se upiše.").arg(fileName)
                            : QStringLiteral("Datoteka \"%1\" ne može da se upiše: %2").arg(fileName, reason);
}

void saveFileAtomically(const QString &fileName, const QByteArray &data)
{
    QString reason;
    if (!writeFileAtomically(fileName, data, &reason))
        throw Error(fileWriteErrorMessage(fileName, reason));
}

} // namespace pel
