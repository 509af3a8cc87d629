// Runs one report of a project over its bound data into a ReportDocument.
//
// How a page is laid out: components placed directly on a page (outside any region) are the
// page's furniture and print on every page. A region is the area where bands flow from top to
// bottom. In a region, a band without a controller prints once where it stands (and again at the
// top of every following page when its occurrence holds "newpage"); a data band prints once per
// row of its data view, `columns` rows side by side; bands controlled by a data band print as its
// body header or footer, or as group header or footer whenever the value of their group key
// changes. A band that does not fit on the page starts a new one; a band holding a growing memo
// (`canGrow`) is measured with the memo's wrapped text first, and grows by what the text needs.
#pragma once

#include "engine/ReportDocument.h"
#include "engine/ReportProject.h"
#include "pelreport_export.h"

namespace pel {

class PELREPORT_EXPORT ReportRenderer {
public:
    explicit ReportRenderer(ReportProject &project);
    ~ReportRenderer();

    // Renders the report; landscape turns the pages as the caller's print asks. Throws
    // ReportError on layout errors; data errors of the sources pass through.
    ReportDocument run(Report &report, bool landscape);

private:
    struct Impl;
    ReportProject &m_project;
};

// Delphi-style number pattern ("#,##0.00", "0.00", sections separated by ';') with the display
// separators of the suite (',' decimal, '.' thousands).
PELREPORT_EXPORT QString reportFormatFloat(const QString &pattern, double value);

// The 95 modules of an EAN-13 symbol ('1' a bar) for 12 digits (the check digit is added) or 13
// digits with a right check digit; empty for anything else.
PELREPORT_EXPORT QString ean13Modules(const QString &digits, QString *fullNumber = nullptr);

}  // namespace pel
