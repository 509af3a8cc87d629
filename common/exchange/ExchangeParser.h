#pragma once
// What the single-document exchange parsers (invoices, work errands) share: a header table and an
// item table filled from and written to one exchange XML format. Each parser names its tables and
// its file methods after its document.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

#include "pelcommon_export.h"

namespace pel {

class ExchangeTables;
class MemTable;
struct ExchangeFormat;

class PELCOMMON_EXPORT ExchangeParser : public QObject
{
    Q_OBJECT

public:
    ~ExchangeParser() override;

    // Reads the exchange XML into the tables, replacing their rows. Throws pel::Error when the
    // text is not the format or a date in it is garbled or impossible; the tables then keep
    // what they held.
    void SetXMLData(const QString &XML);
    // The current document of the tables as exchange XML (pending edits posted first).
    QString GetXMLData();

    // "ddmmyyyy" -> that date; any other text, or an impossible date, throws pel::Error.
    static QDateTime DecodeDateString(const QString &Text);
    static QString EncodedateString(const QDateTime &Date);

protected:
    // Creates the two tables, owned by the parser, under the names given.
    ExchangeParser(const ExchangeFormat &Format, const QString &Name, const QString &DetailName,
                   const QString &ItemName, QObject *owner);

    void loadFile(const QString &FileName);
    // Writes GetXMLData in windows-1250; throws pel::Error when the file cannot be written.
    void saveFile(const QString &FileName);

    MemTable *m_detail = nullptr;
    MemTable *m_items = nullptr;

private:
    const ExchangeFormat &m_format;
    std::unique_ptr<ExchangeTables> m_tables;
};

} // namespace pel
