// Reports built at run time: on a skeleton page with empty bands and a few reference texts, one
// caption, one data field and, where asked, one running sum per chosen column are created with
// the caller's widths, font, row height, grouping and underline.
#pragma once

#include <QFont>
#include <QString>

#include <vector>

#include "engine/ReportProject.h"
#include "pelreport_export.h"

inline const char REP_DATA_CREATE_FAILURE[] = "Nemogućnost da se kreira kolona podataka!";
inline const char REP_CAP_CREATE_FAILURE[] = "Nemogućnost da se kreira kolona natpisa!";
inline const char REP_CALC_CREATE_FAILURE[] = "Nemogućnost da se kreira calc operator!";
inline const char REP_SUM_CREATE_FAILURE[] = "Nemogućnost da se kreira sum operator!";

// Each builder returns the created component, or nullptr after telling the user (information box)
// when it cannot be created; the report then runs without it. Widths of texts are the given
// width less 0.05 inch. A text linked to a font master takes the master's typeface and the given
// font's size and style; the character set is Central European.
PELREPORT_EXPORT pel::ReportComponent *CreateRaveText(pel::ReportComponent *parent, const QString &name,
                                                      const QString &text, double left, double width, double top,
                                                      const QString &fontMaster, const QFont &font,
                                                      pel::Justify justify);
PELREPORT_EXPORT pel::ReportComponent *CreateRaveDataText(pel::ReportComponent *parent, const QString &name,
                                                          const QString &dataView, const QString &dataField,
                                                          double left, double width, double top,
                                                          const QString &fontMaster, const QFont &font,
                                                          pel::Justify justify);
// A data text showing a project variable; dataField is the variable's address ("PIVar.X").
PELREPORT_EXPORT pel::ReportComponent *CreateRaveDataTextPIV(pel::ReportComponent *parent, const QString &name,
                                                             const QString &dataField, double left, double width,
                                                             double top, const QString &fontMaster, const QFont &font,
                                                             pel::Justify justify);
PELREPORT_EXPORT pel::ReportComponent *CreateRaveCalcOp(pel::ReportComponent *parent, const QString &name,
                                                        const QString &dataView, const QString &dataField);
PELREPORT_EXPORT pel::ReportComponent *CreateRaveCalcTotal(pel::ReportComponent *parent,
                                                           pel::ReportComponent *controller, const QString &name,
                                                           const QString &destination, pel::ReportComponent *calcVar);

// Builds the columns of a skeleton report over the data bound to DataSetDataView. rowHeight is in
// hundredths of an inch; the field indexes count the bound dataset's fields.
PELREPORT_EXPORT void GenerateAndAdjustDataSetReport(pel::ReportProject &project, const QString &reportName,
                                                     const std::vector<int> &columnFields,
                                                     const QString &groupFieldName,
                                                     const std::vector<double> &columnWidths, int recordColumns,
                                                     const std::vector<int> &sumFields, int rowHeight,
                                                     const QFont &font, bool underline);
