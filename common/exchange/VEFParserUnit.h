#pragma once
// Reader and writer of the work-errand exchange XML (root "vendrelerrand"): one errand header row
// in ErrandDetailDS and its lines in ErrandItemDS.

#include "exchange/ExchangeParser.h"

class PELCOMMON_EXPORT TVEFParser : public pel::ExchangeParser
{
    Q_OBJECT

public:
    explicit TVEFParser(QObject *owner = nullptr);

    // LoadErrand reads a file as SetXMLData reads a text; SaveErrand writes GetXMLData in
    // windows-1250 and throws pel::Error when the file cannot be written.
    void LoadErrand(const QString &FileName);
    void SaveErrand(const QString &FileName);

    static const pel::ExchangeFormat &format();

    pel::MemTable *ErrandDetailDS = m_detail;
    pel::MemTable *ErrandItemDS = m_items;
};
