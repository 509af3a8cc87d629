#pragma once
// Reader and writer of the single-invoice exchange XML (root "vendrelinvoice"): one document
// header row in InvoiceDetailDS and its lines in InvoiceItemDS.

#include "exchange/ExchangeParser.h"

class PELCOMMON_EXPORT TVIFParser : public pel::ExchangeParser
{
    Q_OBJECT

public:
    explicit TVIFParser(QObject *owner = nullptr);

    // LoadInvoice reads a file as SetXMLData reads a text; SaveInvoice writes GetXMLData in
    // windows-1250 and throws pel::Error when the file cannot be written.
    void LoadInvoice(const QString &FileName);
    void SaveInvoice(const QString &FileName);

    static const pel::ExchangeFormat &format();

    pel::MemTable *InvoiceDetailDS = m_detail;
    pel::MemTable *InvoiceItemDS = m_items;
};
