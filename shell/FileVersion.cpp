#include "FileVersion.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>

namespace {

// A version text is short and made of digits and dots; anything else after the marker is a
// stray copy of the marker (for example in a string table) and is skipped.
QString versionAt(QByteArrayView data, qsizetype from)
{
    qsizetype end = from;
    while (end < data.size() && end - from < 64) {
        const char c = data[end];
        if (c == '\0')
            break;
        if (!((c >= '0' && c <= '9') || c == '.'))
            return {};
        ++end;
    }
    if (end == from || end >= data.size() || data[end] != '\0')
        return {};
    return QString::fromLatin1(data.sliced(from, end - from));
}

} // namespace

QString GetFileVersionString(const QString &FileName)
{
    const QFileInfo info(FileName);
    if (FileName.isEmpty() || !info.exists() || !info.isFile())
        return QStringLiteral("0.0.0.0");
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    if (size <= 0)
        return {};
    // Mapping keeps a large package out of the heap; a file that cannot be mapped is read.
    QByteArray buffer;
    QByteArrayView data;
    if (uchar *mapped = file.map(0, size)) {
        data = QByteArrayView(reinterpret_cast<const char *>(mapped), size);
    } else {
        buffer = file.readAll();
        data = buffer;
    }
    const QByteArrayView marker(shell::FileVersionMarker);
    qsizetype pos = 0;
    while ((pos = data.indexOf(marker, pos)) >= 0) {
        const QString version = versionAt(data, pos + marker.size());
        if (!version.isEmpty())
            return version;
        pos += marker.size();
    }
    return {};
}
