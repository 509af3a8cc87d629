#include "DocumentReportRules.h"

#include "engine/ReportProject.h"

namespace pel {

namespace {

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromLatin1(n);
    return out;
}

void forEachFound(ReportComponent *page, const QStringList &componentNames,
                  const std::function<void(ReportComponent &)> &fn)
{
    if (!page)
        return;
    for (const QString &n : componentNames)
        if (ReportComponent *c = page->find(n))
            fn(*c);
}

}  // namespace

void hideReportComponent(ReportComponent &c, HideStyle style)
{
    switch (c.kind()) {
    case ComponentKind::Band:
    case ComponentKind::DataBand:
    case ComponentKind::Section:
    case ComponentKind::Region:
        c.height = 0;
        break;
    case ComponentKind::HLine:
    case ComponentKind::VLine:
    case ComponentKind::Rectangle:
        c.lineWidth = 0;
        break;
    case ComponentKind::DataText:
    case ComponentKind::DataMemo:
        c.dataField.clear();
        break;
    case ComponentKind::Text:
    case ComponentKind::Memo:
        if (style == HideStyle::Column)
            c.text.clear();
        else
            c.width = 0;
        break;
    case ComponentKind::Bitmap:
        c.collapse();
        break;
    default:
        // Calculations have no face of their own; a calculated text shows nothing without width.
        c.width = 0;
        break;
    }
}

QStringList reportColumnComponentNames(const QString &n)
{
    const QString sum = QStringLiteral("Sum") + n;
    return {n + QStringLiteral("Text"),          n + QStringLiteral("Text1"),
            n + QStringLiteral("Text2"),         n + QStringLiteral("Text3"),
            n + QStringLiteral("DataText"),      n + QStringLiteral("DataMemo"),
            sum + QStringLiteral("DataText"),    sum + QStringLiteral("DataText1"),
            sum + QStringLiteral("DataText2"),   sum + QStringLiteral("DataText3"),
            sum + QStringLiteral("Rectangle")};
}

QStringList vatRecapitulationBands()
{
    return names({"VATCaptionDetailBand", "VATDetailDataBand", "VATSumDetailBand"});
}

QStringList vatRecapitulationComponents()
{
    QStringList out;
    for (int i = 1; i <= 5; ++i)
        out << QStringLiteral("VATHLine%1").arg(i);
    for (int i = 1; i <= 6; ++i)
        out << QStringLiteral("VATVLine%1").arg(i);
    out << QStringLiteral("VATCaptionText");
    for (int i = 1; i <= 8; ++i)
        out << QStringLiteral("VATText%1").arg(i);
    out << names({"VATSumText", "VATRateDataText", "VATBaseDataText", "VATValueDataText", "VATTotalDataText",
                  "SumVATBaseDataText", "SumVATValueDataText", "SumVATTotalDataText"});
    return out;
}

QStringList calculatedVatComponents()
{
    QStringList out = names({"VATHLine6", "VATHLine7", "VATHLine8"});
    for (int i = 9; i <= 14; ++i)
        out << QStringLiteral("VATText%1").arg(i);
    out << names({"VATCalculatedBaseDataText", "VATCalculatedValueDataText", "VATCalculatedTotalDataText",
                  "SumVATCalculatedBaseDataText", "SumVATCalculatedValueDataText", "SumVATCalculatedTotalDataText"});
    return out;
}

void applyReportColumns(ReportProject &project, const QString &reportName, const QStringList &hidden,
                        const QStringList &moved, const QStringList &widened, double offset)
{
    ReportComponent *page = project.findPage(reportName + QStringLiteral(".MainPage"));
    if (!page)
        return;
    for (const QString &col : hidden)
        forEachFound(page, reportColumnComponentNames(col),
                     [](ReportComponent &c) { hideReportComponent(c, HideStyle::Column); });
    for (const QString &col : moved)
        forEachFound(page, reportColumnComponentNames(col), [offset](ReportComponent &c) { c.left += offset; });
    for (const QString &col : widened)
        forEachFound(page, reportColumnComponentNames(col), [offset](ReportComponent &c) { c.width += offset; });
}

namespace {

void hideVatBlock(ReportComponent *page, bool bands, bool documentType)
{
    auto hide = [](ReportComponent &c) { hideReportComponent(c, HideStyle::Block); };
    if (bands)
        forEachFound(page, vatRecapitulationBands(), hide);
    forEachFound(page, vatRecapitulationComponents(), hide);
    if (documentType)
        forEachFound(page, {QStringLiteral("VATDocumentTypeDataText")}, hide);
}

void hideCalculatedVat(ReportComponent *page)
{
    forEachFound(page, calculatedVatComponents(),
                 [](ReportComponent &c) { hideReportComponent(c, HideStyle::Block); });
}

}  // namespace

void applyVATRule(ReportProject &project, const QString &pageName, bool vatShown, bool calculatedHidden)
{
    ReportComponent *page = project.findPage(pageName);
    if (!page || vatShown)
        return;
    hideVatBlock(page, true, false);
    if (calculatedHidden)
        hideCalculatedVat(page);
}

void applyTotalSumsAndVAT(ReportProject &project, const QString &pageName, const TotalSumsTexts &texts,
                          bool taxInCurrShown, bool itemValuesHidden, bool vatShown, bool calculatedVatShown,
                          bool vatBandsKept)
{
    project.setParam(QStringLiteral("DocumentPrepaidPar"), texts.prepaid);
    project.setParam(QStringLiteral("DocumentPostpaidPar"), texts.postpaid);
    project.setParam(QStringLiteral("DocumentKasaSkontoPercentPar"), texts.kasaSkontoPercent);
    project.setParam(QStringLiteral("DocumentKasaSkontoDaysNumberPar"), texts.kasaSkontoDays);
    if (vatShown)
        project.setParam(QStringLiteral("DocumentTypePar"), texts.documentType);
    ReportComponent *page = project.findPage(pageName);
    if (!page)
        return;
    auto hide = [](ReportComponent &c) { hideReportComponent(c, HideStyle::Block); };
    if (!taxInCurrShown)
        forEachFound(page, {QStringLiteral("SumTaxInCurrDataText")}, hide);
    if (itemValuesHidden)
        forEachFound(page, names({"SumItemValueDataText2", "SumItemValueDataText3", "SumItemValueRectangle"}), hide);
    else
        forEachFound(page, names({"SumItemTotalDataText2", "SumItemTotalDataText3", "SumItemTotalRectangle"}), hide);
    if (!vatShown)
        hideVatBlock(page, !vatBandsKept, true);
    if (!vatShown || !calculatedVatShown)
        hideCalculatedVat(page);
}

ColumnRule outputColumnsFirstStep()
{
    return {names({"ItemValue", "TaxValue", "TaxInCurr"}), names({"ItemTotal"}), {}, -0.65};
}

ColumnRule outputColumnsSecondStep()
{
    return {{},
            names({"ProductUnit", "Quantity", "Price", "PriceWithVAT", "NetPrice", "NetPriceWithVAT", "Value",
                   "ValueWithVAT", "Rebate", "RebateType", "RebateValue", "Margin", "MargineType", "Excise", "Sum"}),
            names({"ProductName"}),
            1.25};
}

ColumnRule inputAllPriceColumnsHidden()
{
    return {names({"InputPrice", "Rebate", "RebateType", "RebateValue", "ItemValue", "Costs", "SupplyValue",
                   "MarginValue", "SaleValue", "Price", "Sum"}),
            names({"ProductUnit", "Quantity"}),
            names({"ProductName"}),
            1.4};
}

ColumnRule inputSaleColumnsHidden()
{
    return {names({"MarginValue", "SaleValue", "Price"}),
            names({"ProductUnit", "Quantity", "InputPrice", "Rebate", "RebateType", "RebateValue", "ItemValue",
                   "Costs", "SupplyValue", "Sum"}),
            names({"ProductName"}),
            1.4};
}

}  // namespace pel
