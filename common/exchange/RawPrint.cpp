/*
 * Lists raw printers and sends them data unchanged, either to a path from the settings or to a
 * CUPS queue. Keys in the settings section are printer names and their values are paths.
 * RawPrintJob looks there first, so an entry named like a queue takes over that queue's jobs.
 * Failures come back as false with a text in the optional Error.
 */
#include "RawPrint.h"

#include <QFile>
#include <QFileInfo>

#include <cups/cups.h>

#include "platform/IniFile.h"

namespace pel {

namespace {
const QString RawPrintersSection = QStringLiteral("RawPrinters");

void setError(QString *Error, const QString &Text)
{
    if (Error)
        *Error = Text;
}
} // namespace

QStringList RawPrinterNames(const IniFile &Settings)
{
    QStringList names;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance)
            names << QString::fromUtf8(dests[i].name);
    cupsFreeDests(count, dests);
    names.sort(Qt::CaseInsensitive);
    // Settings names follow the sorted queues in their own order, without duplicates in any case:
    // queues zebra and Brother with entries ZEBRA and lpt give Brother, zebra, lpt.
    for (const QString &name : Settings.readSection(RawPrintersSection))
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    return names;
}

QString DefaultRawPrinter()
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QString name;
    if (cups_dest_t *dest = cupsGetDest(nullptr, nullptr, count, dests))
        name = QString::fromUtf8(dest->name);
    // dest points into this array, so its name is copied before the array is freed. Without a
    // default the result stays empty, which RawPrintJob refuses.
    cupsFreeDests(count, dests);
    return name;
}

bool RawPrintJob(const QString &Printer, const QString &Title, const QByteArray &Data, const IniFile &Settings,
                 QString *Error)
{
    if (Printer.isEmpty()) {
        setError(Error, QStringLiteral("Štampač nije izabran."));
        return false;
    }
    if (Settings.valueExists(RawPrintersSection, Printer)) {
        const QString path = Settings.readString(RawPrintersSection, Printer).trimmed();
        QFile file(path);
        // A device is written as it is; a file collects the jobs one after another.
        const bool device = path.startsWith(QLatin1String("/dev/"));
        if (path.isEmpty() || !file.open(device ? QIODevice::WriteOnly : QIODevice::WriteOnly | QIODevice::Append)) {
            setError(Error, QStringLiteral("Štampač \"%1\" (%2) nije moguće otvoriti: %3")
                                .arg(Printer, path, path.isEmpty() ? QStringLiteral("putanja nije zadata") : file.errorString()));
            return false;
        }
        // Flushing here brings out errors that buffered writing would hide until close. After a
        // failure, part of the data may already have been written.
        if (file.write(Data) != Data.size() || !file.flush()) {
            setError(Error, QStringLiteral("Slanje na štampač \"%1\" (%2) nije uspelo: %3").arg(Printer, path, file.errorString()));
            return false;
        }
        file.close();
        return true;
    }
    const QByteArray queue = Printer.toUtf8();
    const QByteArray title = Title.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), title.constData(), 0, nullptr);
    if (job <= 0) {
        setError(Error, QStringLiteral("Štampač \"%1\" ne prima posao: %2").arg(Printer, QString::fromUtf8(cupsLastErrorString())));
        return false;
    }
    bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1)
              == HTTP_STATUS_CONTINUE;
    if (ok)
        ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, Data.constData(), size_t(Data.size())) == HTTP_STATUS_CONTINUE;
    // Called even when starting or writing failed, to end the request before the job is cancelled.
    const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
    if (!ok || finished > IPP_STATUS_OK_EVENTS_COMPLETE) {
        // Taken before cancelling, because the cancel request replaces the last CUPS error.
        const QString reason = QString::fromUtf8(cupsLastErrorString());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        setError(Error, QStringLiteral("Slanje na štampač \"%1\" nije uspelo: %2").arg(Printer, reason));
        return false;
    }
    return true;
}

} // namespace pel
