#pragma once
// The label printer: a ZPL printer on a serial port (COM1 to COM4, 9600 baud, 8 data bits, no
// parity, one stop bit; the device paths come from the settings file's section "SerialPorts"),
// or, for port 0, a printer that takes the labels as plain text lines (a raw print job).
// Nothing here asks or shows anything: a failure is answered false with its reason.

#include <QString>
#include <QStringList>

namespace itemwizard {

class TLabelPrinter
{
public:
    // SettingsFile: the program's settings file (serial ports and raw printers).
    explicit TLabelPrinter(const QString &SettingsFile);
    ~TLabelPrinter();
    TLabelPrinter(const TLabelPrinter &) = delete;
    TLabelPrinter &operator=(const TLabelPrinter &) = delete;

    // The printers offered for port 0.
    QStringList Printers() const;

    // One label block of Count copies of Text.
    bool PrintEAN8(int Port, int Count, const QString &Text, const QString &Printer, int Format,
                   QString *Error = nullptr);
    // Every label of Barcodes in order (one block per run of equal barcodes), one port opening.
    bool PrintLabels(int Port, const QStringList &Barcodes, const QString &Printer, int Format,
                     QString *Error = nullptr);

    // Set while no port is open: a second opening waits for the first to close.
    bool FirstCommInitPort = true;

private:
    QString m_settingsFile;
    quint32 hCommFile;
};

} // namespace itemwizard
