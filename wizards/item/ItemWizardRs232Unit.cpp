/*
 * Sends label barcodes either to a raw text printer or, as ZPL, to a serial port. PrintEAN8 only
 * builds a list of equal barcodes and hands it to PrintLabels, which for a serial port opens, sets
 * up, writes and closes it within one call. hCommFile and FirstCommInitPort both tell whether a
 * port is open and have to change together.
 */
#include "ItemWizardRs232Unit.h"

#include "ItemWizResourceString.h"
#include "ItemWizardDMUnit.h"
#include "exchange/RawPrint.h"
#include "exchange/rs232.h"
#include "platform/IniFile.h"

namespace itemwizard {

TLabelPrinter::TLabelPrinter(const QString &SettingsFile) : m_settingsFile(SettingsFile), hCommFile(INVALID_HANDLE_VALUE)
{
}

TLabelPrinter::~TLabelPrinter()
{
    if (hCommFile != INVALID_HANDLE_VALUE)
        PortClose(hCommFile);
}

QStringList TLabelPrinter::Printers() const
{
    const pel::IniFile ini(m_settingsFile);
    return pel::RawPrinterNames(ini);
}

bool TLabelPrinter::PrintEAN8(int Port, int Count, const QString &Text, const QString &Printer, int Format,
                              QString *Error)
{
    // A Count of 0 or less still prints one label; a Count of 3 gives three equal texts, hence one
    // block with count 3.
    QStringList barcodes;
    for (int i = 0; i < qMax(Count, 1); ++i)
        barcodes << Text;
    return PrintLabels(Port, barcodes, Printer, Format, Error);
}

bool TLabelPrinter::PrintLabels(int Port, const QStringList &Barcodes, const QString &Printer, int Format,
                                QString *Error)
{
    const pel::IniFile ini(m_settingsFile);
    if (Port <= 0)
        return pel::RawPrintJob(Printer, QStringLiteral("Nalepnice za cene"), PrinterTextJob(Barcodes), ini, Error);
    // A call made while a port is open gets the error at once.
    if (Port > 4 || !FirstCommInitPort) {
        if (Error)
            *Error = QString::fromUtf8(ERR_COM_PORT);
        return false;
    }
    const QString device = PortDevicePath(QStringLiteral("COM%1").arg(Port), ini);
    hCommFile = PortGetHandle(device);
    if (hCommFile == INVALID_HANDLE_VALUE) {
        if (Error)
            *Error = QString::fromUtf8(ERR_COM_PORT);
        return false;
    }
    FirstCommInitPort = false;
    PortSetTimeOut(hCommFile, 10, 0, 500);
    PortSetProperties(hCommFile, 9600, 0, 0);
    bool written = true;
    // PortWrite stands first so that the remaining writes still go out after a failed one; the
    // failure is reported once the port is closed.
    for (const QByteArray &w : ZplWrites(Format, Barcodes))
        written = PortWrite(hCommFile, w) && written;
    const bool closed = PortClose(hCommFile);
    hCommFile = INVALID_HANDLE_VALUE;
    FirstCommInitPort = true;
    if (!closed || !written) {
        if (Error)
            *Error = QString::fromUtf8(ERR_COM_PORT);
        return false;
    }
    return true;
}

} // namespace itemwizard
