/*
 * Builds the components of a tabular dataset report inside a page layout that supplies the bands
 * and the reference texts. GenerateAndAdjustDataSetReport first refreshes the field list of the
 * data view, then fills the group, caption, detail and sum bands in that order through the
 * CreateRave functions. Those return the new component, or show a message and return null when a
 * component they depend on is missing. The group, caption and sum bands name the detail band as
 * their controller, and the totals need the calculation components created in it.
 */
#include "PrintLogicUnit.h"

#include "platform/Dialogs.h"

using namespace pel;

namespace {

constexpr double kTextInset = 0.05;
constexpr double kUnderlineRoom = 0.03;
constexpr double kGroupTextWidth = 5.0;
const char kSumFormat[] = "#,##0.00";
const char kView[] = "DataSetDataView";

// Returns null so that a factory can report the failure and leave in a single return statement.
ReportComponent *failed(const char *message)
{
    MessageDlg(QString::fromUtf8(message), MessageKind::Information, Ok);
    return nullptr;
}

void applyFont(ReportComponent &c, const QString &fontMaster, const QFont &font)
{
    c.fontMaster = fontMaster;
    c.keepFontSize = true;
    c.font.family = font.family();
    // pointSizeF is -1 for a QFont whose size was set in pixels; such a font gets size 9 here.
    c.font.size = font.pointSizeF() > 0 ? font.pointSizeF() : 9;
    c.font.bold = font.bold();
    c.font.italic = font.italic();
    c.font.underline = font.underline();
    c.font.charset = 238;
}

ReportComponent *textLike(ComponentKind kind, ReportComponent *parent, const QString &name, double left,
                          double width, double top, const QString &fontMaster, const QFont &font, Justify justify)
{
    ReportComponent *c = parent->createChild(kind, name);
    c->left = left;
    c->top = top;
    // Leaves 0.05 of the column free, so right-aligned text does not touch the next column: a
    // width of 1.00 gives a box of 0.95.
    c->width = width - kTextInset;
    c->justify = justify;
    applyFont(*c, fontMaster, font);
    return c;
}

}  // namespace

ReportComponent *CreateRaveText(ReportComponent *parent, const QString &name, const QString &text, double left,
                                double width, double top, const QString &fontMaster, const QFont &font, Justify justify)
{
    if (!parent)
        return failed(REP_CAP_CREATE_FAILURE);
    ReportComponent *c = textLike(ComponentKind::Text, parent, name, left, width, top, fontMaster, font, justify);
    c->text = text;
    return c;
}

ReportComponent *CreateRaveDataText(ReportComponent *parent, const QString &name, const QString &dataView,
                                    const QString &dataField, double left, double width, double top,
                                    const QString &fontMaster, const QFont &font, Justify justify)
{
    if (!parent)
        return failed(REP_DATA_CREATE_FAILURE);
    ReportComponent *c = textLike(ComponentKind::DataText, parent, name, left, width, top, fontMaster, font, justify);
    c->dataView = dataView;
    c->dataField = dataField;
    return c;
}

ReportComponent *CreateRaveDataTextPIV(ReportComponent *parent, const QString &name, const QString &dataField,
                                       double left, double width, double top, const QString &fontMaster,
                                       const QFont &font, Justify justify)
{
    if (!parent)
        return failed(REP_DATA_CREATE_FAILURE);
    ReportComponent *c = textLike(ComponentKind::DataText, parent, name, left, width, top, fontMaster, font, justify);
    c->dataField = dataField;
    c->displayFormat = QString::fromLatin1(kSumFormat);
    return c;
}

ReportComponent *CreateRaveCalcOp(ReportComponent *parent, const QString &name, const QString &dataView,
                                  const QString &dataField)
{
    if (!parent)
        return failed(REP_CALC_CREATE_FAILURE);
    ReportComponent *c = parent->createChild(ComponentKind::CalcOp, name);
    c->dataView = dataView;
    c->dataField = dataField;
    c->displayFormat = QString::fromLatin1(kSumFormat);
    return c;
}

// Links by name, not by pointer: controller and calcVar are stored as names, so both components
// must keep the names they have at this moment.
ReportComponent *CreateRaveCalcTotal(ReportComponent *parent, ReportComponent *controller, const QString &name,
                                     const QString &destination, ReportComponent *calcVar)
{
    if (!parent || !controller || !calcVar)
        return failed(REP_SUM_CREATE_FAILURE);
    ReportComponent *c = parent->createChild(ComponentKind::CalcTotal, name);
    c->controller = controller->name;
    c->calcVar = calcVar->name;
    c->destParam = destination;
    c->displayFormat = QString::fromLatin1(kSumFormat);
    return c;
}

void GenerateAndAdjustDataSetReport(ReportProject &project, const QString &reportName,
                                    const std::vector<int> &columnFields, const QString &groupFieldName,
                                    const std::vector<double> &columnWidths, int recordColumns,
                                    const std::vector<int> &sumFields, int rowHeight, const QFont &font, bool underline)
{
    ReportDataView *view = project.dataView(QString::fromLatin1(kView));
    if (!view)
        return;
    ReportDataSource *src = project.connection(view->connection);
    // Runs before the page lookup, so the field list is refreshed even if the report has no
    // MainPage; without a connection it stays empty.
    view->fields.clear();
    if (src)
        for (int i = 0; i < src->fieldCount(); ++i)
            view->fields << src->fieldName(i);
    ReportPage *page = project.findPage(reportName + QStringLiteral(".MainPage"));
    if (!page)
        return;
    // Guards the divisions by recordColumns below: 0 or a negative value becomes 1.
    recordColumns = std::max(1, recordColumns);
    // The shorter list wins, so 5 fields with 4 widths give 4 columns and neither vector is read
    // past its end.
    const int n = int(std::min(columnFields.size(), columnWidths.size()));
    // A field number outside the source is kept as a blank, left-aligned column, so the columns
    // after it hold their positions.
    auto validField = [&](int f) { return src && f >= 0 && f < src->fieldCount(); };
    auto isFloat = [&](int f) { return validField(f) && ReportDataSource::isFloatType(src->fieldType(f)); };
    auto just = [&](int f) { return isFloat(f) ? Justify::Right : Justify::Left; };
    auto ref = [&](const char *name) { return page->find(QString::fromLatin1(name)); };

    ReportComponent *dataBand = ref("DetailDataBand");
    const QString dataBandName = dataBand ? dataBand->name : QStringLiteral("DetailDataBand");

    // Group header.
    if (ReportComponent *group = ref("GroupBand")) {
        if (!groupFieldName.isEmpty()) {
            group->groupKey = groupFieldName;
            group->controller = dataBandName;
            group->printLoc = BandPrintLoc::GroupHeader;
            const ReportComponent *r = ref("ReferGroupText");
            // The inset is added here because textLike subtracts it again, which leaves a box 5.0
            // wide.
            CreateRaveDataText(group, QStringLiteral("GroupDataText"), QString::fromLatin1(kView), groupFieldName,
                               r ? r->left : 0, kGroupTextWidth + kTextInset, r ? r->top : 0,
                               r ? r->fontMaster : QString(), font, Justify::Left);
        } else {
            group->height = 0;
        }
    }

    // Column captions, repeated for every record column.
    if (ReportComponent *captions = ref("CaptionDetailBand")) {
        captions->controller = dataBandName;
        if (!groupFieldName.isEmpty()) {
            captions->groupKey = groupFieldName;
            captions->printLoc = BandPrintLoc::GroupHeader;
        } else {
            captions->printLoc = BandPrintLoc::BodyHeader;
        }
        const ReportComponent *region = ref("Region");
        const double recordWidth = region ? region->width / recordColumns : 0;
        const ReportComponent *r = ref("ReferCaptionText");
        for (int k = 0; k < recordColumns; ++k) {
            double left = r ? r->left : 0;
            for (int i = 0; i < n; ++i) {
                const int f = columnFields[i];
                const QString label = validField(f) ? src->displayLabel(f) : QString();
                // With a region 7.5 wide and 3 record columns, recordWidth is 2.5, so the captions
                // of the third repeat (k = 2) start 5.0 further right.
                CreateRaveText(captions, QStringLiteral("CaptionText%1").arg(i + 1), label, k * recordWidth + left,
                               columnWidths[i], r ? r->top : 0, r ? r->fontMaster : QString(), font, just(f));
                left += columnWidths[i];
            }
        }
    }

    if (!dataBand)
        return;
    dataBand->columns = recordColumns;
    // Read before the height is overwritten; the vertical shift of the detail texts is worked out
    // from it below.
    const double oldHeight = dataBand->height;
    const double rowInches = rowHeight / 100.0;
    if (underline) {
        dataBand->height = rowInches + kUnderlineRoom;
        if (ReportComponent *line = ref("UnderlineHLine")) {
            line->lineWidth = 1;
            line->width /= recordColumns;
            // With rowHeight 30 the band is 0.33 high and the line sits at 0.315.
            line->top = dataBand->height - kUnderlineRoom / 2; // under the row, whatever its height
        }
    } else {
        dataBand->height = rowInches;
    }
    {
        const ReportComponent *r = ref("ReferDetailText");
        // Moves the text by half the height change, so it keeps its place relative to the middle
        // of the row: rowHeight 30 against an old height of 0.20 shifts it down by 0.05. The
        // underline room is left out of the sum.
        const double top = (r ? r->top : 0) + (rowInches - oldHeight) / 2;
        double left = r ? r->left : 0;
        for (int i = 0; i < n; ++i) {
            const int f = columnFields[i];
            CreateRaveDataText(dataBand, QStringLiteral("DataText%1").arg(i + 1), QString::fromLatin1(kView),
                               validField(f) ? src->fieldName(f) : QString(), left, columnWidths[i], top,
                               r ? r->fontMaster : QString(), font, just(f));
            left += columnWidths[i];
        }
    }

    ReportComponent *sums = ref("SumDetailBand");
    if (!sums)
        return;
    if (sumFields.empty()) {
        sums->height = 0;
        return;
    }
    if (underline)
        if (ReportComponent *line = ref("SumHLine"))
            line->lineWidth = 0;
    sums->controller = dataBandName;
    if (!groupFieldName.isEmpty()) {
        sums->groupKey = groupFieldName;
        sums->printLoc = BandPrintLoc::GroupFooter;
    } else {
        sums->printLoc = BandPrintLoc::BodyFooter;
    }
    const ReportComponent *r = ref("ReferSumText");
    double left = r ? r->left : 0;
    for (int i = 0; i < n; ++i) {
        const int f = columnFields[i];
        // A column is summed only if its field is requested and also of a float type; a requested
        // field of another type gets no total.
        if (std::find(sumFields.begin(), sumFields.end(), f) != sumFields.end() && isFloat(f)) {
            // Names are numbered by column position. For the third column the calculation in the
            // detail band is SumCalcOp3, the total has the variable SumPIV3 as its destination,
            // and the text SumDataText3 shows PIVar.SumPIV3.
            const QString var = QStringLiteral("SumPIV%1").arg(i + 1);
            project.addVariable(var);
            ReportComponent *op = CreateRaveCalcOp(dataBand, QStringLiteral("SumCalcOp%1").arg(i + 1),
                                                   QString::fromLatin1(kView), src->fieldName(f));
            CreateRaveDataTextPIV(sums, QStringLiteral("SumDataText%1").arg(i + 1), QStringLiteral("PIVar.") + var, left,
                                  columnWidths[i], r ? r->top : 0, r ? r->fontMaster : QString(), font, Justify::Right);
            CreateRaveCalcTotal(sums, dataBand, QStringLiteral("SumCalcTotal%1").arg(i + 1), var, op);
        }
        // Advances for unsummed columns too, which keeps each total under its own column.
        left += columnWidths[i];
    }
}
