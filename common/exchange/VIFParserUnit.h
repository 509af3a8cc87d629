#pragma once
// Reader and writer of the single-invoice exchange XML (root "vendrelinvoice"): one document
// header row in InvoiceDetailDS and its lines in InvoiceItemDS.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

#include "pelcommon_export.h"

namespace pel {
class ExchangeTables;
class MemTable;
struct ExchangeFormat;
} // namespace pel

class PELCOMMON_EXPORT TVIFParser : public QObject
{
    Q_OBJECT

public:
    explicit TVIFParser(QObject *owner = nullptr);
    ~TVIFParser() override;

    // Reads the exchange XML into the tables, replacing their rows. Throws pel::Error when the
    // text is not the format or a date in it is garbled or impossible; the tables then keep
    // what they held.
    void SetXMLData(const QString &XML);
    void LoadInvoice(const QString &FileName);
    // The current document of the tables as exchange XML (pending edits posted first).
    QString GetXMLData();
    // Writes GetXMLData in windows-1250; throws pel::Error when the file cannot be written.
    void SaveInvoice(const QString &FileName);

    // "ddmmyyyy" -> that date; any other text, or an impossible date, throws pel::Error.
    static QDateTime DecodeDateString(const QString &Text);
    static QString EncodedateString(const QDateTime &Date);

    static const pel::ExchangeFormat &format();

    pel::MemTable *InvoiceDetailDS = nullptr;
    pel::MemTable *InvoiceItemDS = nullptr;

private:
    std::unique_ptr<pel::ExchangeTables> m_tables;
};
