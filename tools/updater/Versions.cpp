#include "Versions.h"

#include <QStringList>

namespace {

qint64 partValue(const QString &part)
{
    bool ok = false;
    const qint64 value = part.trimmed().toLongLong(&ok);
    return ok ? value : -1;
}

} // namespace

int CompareVersions(const QString &First, const QString &Second)
{
    // Splitting an empty text would give one empty part, worth -1; an empty list makes it read as
    // zeros, so "" equals "0.0".
    const QStringList a = First.isEmpty() ? QStringList() : First.split(QLatin1Char('.'));
    const QStringList b = Second.isEmpty() ? QStringList() : Second.split(QLatin1Char('.'));
    const qsizetype n = qMax(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = i < a.size() ? partValue(a[i]) : 0;
        const qint64 y = i < b.size() ? partValue(b[i]) : 0;
        if (x > y)
            return 1;
        if (x < y)
            return -1;
    }
    return 0;
}
