// The layout rules of the document prints: hiding, moving and widening item columns, collapsing
// the VAT recapitulation and switching the total lines. They act on the opened project by
// component name; a component that a layout lacks is skipped.
#pragma once

#include <QString>
#include <QStringList>

#include "pelreport_export.h"

namespace pel {

class ReportComponent;
class ReportProject;

// How a rule hides a component: the column rule empties texts, the VAT and total rules give them
// no width; either way bands get height 0, lines and frames line width 0, data fields go.
enum class HideStyle { Column, Block };
PELREPORT_EXPORT void hideReportComponent(ReportComponent &component, HideStyle style);

// The up to eleven components of an item column N: captions N+"Text", N+"Text1".."Text3", data
// N+"DataText" and N+"DataMemo", sums "Sum"+N+"DataText", ..."DataText1".."DataText3" and the
// sum frame "Sum"+N+"Rectangle".
PELREPORT_EXPORT QStringList reportColumnComponentNames(const QString &column);

// The components of the VAT recapitulation block (bands first) and of the calculated VAT block.
PELREPORT_EXPORT QStringList vatRecapitulationBands();
PELREPORT_EXPORT QStringList vatRecapitulationComponents(); // without the bands and the document type
PELREPORT_EXPORT QStringList calculatedVatComponents();

// On "<reportName>.MainPage": hides the hidden columns, adds offset to the left edge of every
// component of the moved ones and to the width of every component of the widened ones.
PELREPORT_EXPORT void applyReportColumns(ReportProject &project, const QString &reportName,
                                         const QStringList &hidden, const QStringList &moved,
                                         const QStringList &widened, double offset);

// With VAT not shown: hides the recapitulation (bands included, not the document type text) and,
// when calculatedHidden, the calculated block. With VAT shown nothing changes.
PELREPORT_EXPORT void applyVATRule(ReportProject &project, const QString &pageName, bool vatShown,
                                   bool calculatedHidden);

struct TotalSumsTexts {
    QString prepaid, postpaid, documentType, kasaSkontoPercent, kasaSkontoDays;
};
// The parameters and total lines of an issued document.
PELREPORT_EXPORT void applyTotalSumsAndVAT(ReportProject &project, const QString &pageName,
                                           const TotalSumsTexts &texts, bool taxInCurrShown,
                                           bool itemValuesHidden, bool vatShown, bool calculatedVatShown,
                                           bool vatBandsKept);

// The column lists of the document prints.
struct ColumnRule {
    QStringList hidden, moved, widened;
    double offset = 0;
};
// Issued documents: first the value and tax columns go and the total moves left, then every
// other column moves right and the name widens.
PELREPORT_EXPORT ColumnRule outputColumnsFirstStep();
PELREPORT_EXPORT ColumnRule outputColumnsSecondStep();
// Received documents and the portrait internal transfer.
PELREPORT_EXPORT ColumnRule inputAllPriceColumnsHidden();
PELREPORT_EXPORT ColumnRule inputSaleColumnsHidden();

}  // namespace pel
