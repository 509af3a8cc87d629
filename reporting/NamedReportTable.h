// The named reports as data: per report the data connections its datasets feed, the parameters
// its texts fill and the layout steps it needs. TReportEngine's named-report methods each forward
// their arguments to one entry; the entry gives them their meaning.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "pelreport_export.h"

namespace pel {

enum NamedReportFlag : unsigned {
    Landscape = 1u << 0,
    Memorandum = 1u << 1,          // the memorandum header of the settings
    HeaderBand = 1u << 2,          // the header band repeated on every page when the settings ask
    Signature = 1u << 3,           // the signature picture of the settings
    Footer = 1u << 4,              // the footer picture of the settings
    VATRule = 1u << 5,             // the VAT recapitulation follows the caller's "VAT shown" flag
    VATCalculatedHidden = 1u << 6, // ... and the calculated VAT columns stay hidden
    ExportOrMaster = 1u << 7,      // the master is exported when no items dataset is given
};

// Names a text argument fills when it is not a report parameter.
namespace NamedText {
inline const QString Title = QStringLiteral("@Title");
inline const QString Date = QStringLiteral("@Date");
inline const QString SecondDate = QStringLiteral("@SecondDate");
inline const QString ThirdDate = QStringLiteral("@ThirdDate");
inline const QString MailTo = QStringLiteral("@MailTo");
inline const QString FileName = QStringLiteral("@FileName");
} // namespace NamedText

struct NamedReportEntry {
    QString report;              // the report run; the family name where the caller names the report
    unsigned flags = 0;
    QStringList dataConnections; // per dataset argument, in order: the connection it feeds ("" none)
    int connectionFrom = 0;      // the dataset argument that lends the settings connection
    int exportFrom = 0;          // the dataset argument the preview exports
    QStringList texts;           // per text argument, in order: a parameter, a NamedText, or "" (unused)
};

// What one method call adds to its entry.
struct NamedReportCall {
    QString report;                        // where the caller names the report of a family
    bool vatShown = true;                  // for the entries with the VAT rule
    const QStringList *subtitle = nullptr; // lines under the caption
};

// Every named report, once.
PELREPORT_EXPORT const std::vector<NamedReportEntry> &namedReportTable();
// The entry of a report (or family) name; nullptr when there is none.
PELREPORT_EXPORT const NamedReportEntry *findNamedReport(const QString &report);

} // namespace pel
