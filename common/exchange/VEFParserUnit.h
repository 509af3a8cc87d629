#pragma once
// Reader and writer of the work-errand exchange XML (root "vendrelerrand"): one errand header row
// in ErrandDetailDS and its lines in ErrandItemDS.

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

class PELCOMMON_EXPORT TVEFParser : public QObject
{
    Q_OBJECT

public:
    explicit TVEFParser(QObject *owner = nullptr);
    ~TVEFParser() override;

    // As TVIFParser, for work errands.
    void SetXMLData(const QString &XML);
    void LoadErrand(const QString &FileName);
    QString GetXMLData();
    void SaveErrand(const QString &FileName);

    static QDateTime DecodeDateString(const QString &Text);
    static QString EncodedateString(const QDateTime &Date);

    static const pel::ExchangeFormat &format();

    pel::MemTable *ErrandDetailDS = nullptr;
    pel::MemTable *ErrandItemDS = nullptr;

private:
    std::unique_ptr<pel::ExchangeTables> m_tables;
};
