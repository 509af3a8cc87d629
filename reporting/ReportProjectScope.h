#pragma once
// Helpers shared by the named-report and document-report methods of TReportEngine.

#include <QString>

#include "ReportEngine.h"

namespace pelreport_detail {

// Opens the project for one report and closes it however the report ends.
struct OpenProject {
    TReportEngine &engine;
    explicit OpenProject(TReportEngine &e) : engine(e) { engine.openProject(); }
    ~OpenProject() { engine.closeProject(); }
};

inline QString mainPage(const QString &report)
{
    return report + QStringLiteral(".MainPage");
}

} // namespace pelreport_detail
