/*
 * Lays a report out into a document of pages holding positioned text, lines, rectangles and
 * images, with coordinates in inches. Impl::run collects the calculations and font masters, puts
 * the data sources on their first row and then flows each layout's regions. Within a region, data
 * bands walk their source record by record, and headers, footers and records share one Flow that
 * tracks the page and the height used. Each band goes through the same order: its calculations are
 * updated, it is measured, moved to a new page if it does not fit, drawn, and finally the totals
 * it restarts are cleared. The total page count is known only at the end, so texts that need it
 * carry a mark that is replaced last.
 */
#include "engine/ReportRenderer.h"

#include "engine/Barcode.h"

#include "platform/Format.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace pel {

namespace {

// A code point from Unicode's private use area, so ordinary report text does not contain it by
// accident.
constexpr QChar kTotalPagesMark(0xE000); // stands for the page count until the last page is known

}  // namespace

QString reportFormatFloat(const QString &pattern, double value)
{
    return pattern.isEmpty() ? FloatToStr(value) : FormatFloat(pattern, value);
}

// Returns the symbol as a string of 95 characters, '1' for a dark module: 3 guard, 42 left, 5
// middle, 42 right and 3 guard. Twelve digits get their check digit computed, thirteen must
// already carry the right one, and anything else returns an empty string with fullNumber
// untouched.
QString ean13Modules(const QString &input, QString *fullNumber)
{
    static const char *const L[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                    "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char *const G[] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                    "0111001", "0000101", "0010001", "0001001", "0010111"};
    static const char *const R[] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                    "1001110", "1010000", "1000100", "1001000", "1110100"};
    // The first digit has no bars of its own. It selects which of the two left-hand code sets each
    // of the next six digits uses: a number starting with 4 uses LGLLGG.
    static const char *const parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                         "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    const QString digits = input.trimmed();
    if (digits.size() != 12 && digits.size() != 13)
        return {};
    int d[13];
    for (int i = 0; i < digits.size(); ++i) {
        // isDigit() also accepts digits of other scripts; the upper bound leaves only 0 to 9,
        // which the subtraction below relies on.
        if (!digits[i].isDigit() || digits[i].unicode() > '9')
            return {};
        d[i] = digits[i].unicode() - '0';
    }
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += d[i] * (i % 2 ? 3 : 1);
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten. For 400638133393 the
    // weighted sum is 20 + 3 * 23 = 89, so the check digit is 1.
    const int check = (10 - sum % 10) % 10;
    if (digits.size() == 13 && d[12] != check)
        return {};
    d[12] = check;
    if (fullNumber)
        *fullNumber = digits.left(12) + QString::number(check);
    QString m = QStringLiteral("101");
    // Digits 1 to 6 line up with parity letters 0 to 5, hence the i - 1.
    for (int i = 1; i <= 6; ++i)
        m += QLatin1String(parity[d[0]][i - 1] == 'L' ? L[d[i]] : G[d[i]]);
    m += QLatin1String("01010");
    for (int i = 7; i <= 12; ++i)
        m += QLatin1String(R[d[i]]);
    m += QLatin1String("101");
    return m;
}

// ---- the run -------------------------------------------------------------------------------

struct ReportRenderer::Impl {
    // One Impl serves one run, so its caches and totals start empty each time. The project is held
    // by reference, and totals kept in its variables remain there after the run.
    ReportProject &project;
    Report &report;
    ReportDocument doc;
    QSizeF pageSize;

    // Parsed data-field expressions, one per component.
    struct Token {
        // TotalPages cannot be resolved while pages are still being added; the other kinds get
        // their text at the moment a component is drawn.
        enum Kind { Literal, Field, Param, Var, CurrentPage, TotalPages } kind = Literal;
        QString text;
        // Source and column are looked up once, when the expression is parsed, so connections must
        // be registered before the run and stay alive through it.
        ReportDataSource *source = nullptr;
        int field = -1;
    };
    // Keyed by address, so components must not be destroyed or have their data field changed while
    // a run is going on.
    QHash<const ReportComponent *, std::vector<Token>> expressions;

    struct Accumulator {
        // The minimum and maximum mean something only once count is above zero; bandPrinted seeds
        // them from the first value.
        double sum = 0, min = 0, max = 0;
        long long count = 0;
    };
    QHash<const ReportComponent *, Accumulator> accumulators;
    // Per counting band: the calculations it drives, and the ones it restarts.
    QHash<QString, std::vector<ReportComponent *>> calcsByController;
    QHash<QString, std::vector<ReportComponent *>> calcsByInitializer;
    // Operators by name, through which a CalcTotal finds the value it adds up.
    QHash<QString, ReportComponent *> calcOps;
    QHash<QString, ReportComponent *> fontMasters;

    // Indexes rather than pointers, because both the page list and the item lists move in memory
    // as they grow.
    std::vector<std::pair<int, int>> totalPageItems; // (page index, item index)
    int firstPageOfGroup = 0;

    // The flow of one region.
    struct Flow {
        ReportComponent *region = nullptr;
        QPointF origin; // region's top left on the page
        double height = 0, width = 0;
        int page = 0;   // page index
        // Measured from the top of the region, not of the page; the next band goes here.
        double y = 0;
        bool content = false; // something other than repeated bands on this page
        // Headers to print again at the top of each new page, in this order.
        std::vector<ReportComponent *> repeats;
    };

    Impl(ReportProject &p, Report &r) : project(p), report(r) {}

    // -- pages --
    void ensurePage(int index, ReportPage &layout)
    {
        // Adds pages up to the index and draws the layout's fixed parts on each new one straight
        // away, so their data fields show the record current at that moment. Existing pages are
        // left alone, which lets a second region of the same layout flow over the pages the first
        // one made.
        while (int(doc.pages.size()) <= index) {
            doc.pages.push_back(RenderedPage{pageSize, {}});
            const int pageIndex = int(doc.pages.size()) - 1;
            for (const auto &c : layout.children())
                if (c->kind() != ComponentKind::Region)
                    drawComponent(*c, QPointF(0, 0), pageIndex);
        }
    }

    // -- values --
    std::vector<Token> &expression(const ReportComponent &c)
    {
        // Splits a data field at '&' into tokens and caches them. For example 'Page ' &
        // Report.CurrentPage & '/' & Report.TotalPages gives four tokens and prints "Page 2/5" on
        // the second of five pages. The returned reference lasts only until another component is
        // parsed, since the hash may then move its entries.
        auto it = expressions.find(&c);
        if (it != expressions.end())
            return *it;
        std::vector<Token> tokens;
        QStringList parts;
        QString cur;
        QChar quote;
        for (QChar ch : c.dataField) {
            // Between quotes an '&' is ordinary text. A quote closes only with the character that
            // opened it, so "it's" within double quotes stays whole.
            if (!quote.isNull()) {
                cur += ch;
                if (ch == quote)
                    quote = QChar();
            } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
                quote = ch;
                cur += ch;
            } else if (ch == QLatin1Char('&')) {
                parts << cur;
                cur.clear();
            } else {
                cur += ch;
            }
        }
        parts << cur;
        for (QString part : parts) {
            part = part.trimmed();
            if (part.isEmpty())
                continue;
            Token t;
            // The size check stops a lone quote character from passing as both its own opening and
            // closing quote.
            if (part.size() >= 2 && (part.front() == QLatin1Char('\'') || part.front() == QLatin1Char('"'))
                && part.back() == part.front()) {
                t.text = part.mid(1, part.size() - 2);
            } else if (part.startsWith(QLatin1String("Param."))) {
                t.kind = Token::Param;
                t.text = part.mid(6);
            } else if (part.startsWith(QLatin1String("PIVar."))) {
                t.kind = Token::Var;
                t.text = part.mid(6);
            } else if (part == QLatin1String("Report.CurrentPage") || part == QLatin1String("Report.RelativePage")) {
                t.kind = Token::CurrentPage;
            } else if (part == QLatin1String("Report.TotalPages")) {
                t.kind = Token::TotalPages;
            } else {
                // The part before the dot counts as a view only if the project declares one of
                // that name. Otherwise the whole text, dot included, is looked up as a column in
                // the component's own view.
                QString view = c.dataView, field = part;
                const int dot = part.indexOf(QLatin1Char('.'));
                if (dot > 0 && project.dataView(part.left(dot))) {
                    view = part.left(dot);
                    field = part.mid(dot + 1);
                }
                t.kind = Token::Field;
                t.text = field;
                t.source = project.sourceOfView(view);
                if (t.source)
                    t.field = t.source->indexOf(field);
            }
            tokens.push_back(t);
        }
        return *expressions.insert(&c, std::move(tokens));
    }

    QString fieldText(const ReportComponent &c, ReportDataSource *src, int field)
    {
        // Covers an unconnected view, an unknown column and a source that has run past its last
        // record; all three print as empty.
        if (!src || field < 0 || src->eof())
            return {};
        const QMetaType::Type type = src->fieldType(field);
        if (ReportDataSource::isNumericType(type)) {
            // The component's own pattern takes precedence over the one the column brings along.
            QString pattern = c.displayFormat.isEmpty() ? src->displayFormat(field) : c.displayFormat;
            if (!pattern.isEmpty() || ReportDataSource::isFloatType(type)) {
                const QVariant v = src->value(field);
                // Without this check a null amount would be converted and print as a formatted
                // zero.
                if (v.isNull())
                    return {};
                return reportFormatFloat(pattern, v.toDouble());
            }
        }
        return src->text(field);
    }

    // Joins the tokens into the text to print. needsTotal is only ever set to true, so the caller
    // must start it at false and pass it on to addItem for the page count to be filled in later.
    QString evaluate(const ReportComponent &c, int pageIndex, bool &needsTotal)
    {
        QString out;
        for (const Token &t : expression(c)) {
            switch (t.kind) {
            case Token::Literal:
                out += t.text;
                break;
            case Token::Param:
                out += project.param(t.text);
                break;
            case Token::Var: {
                const QVariant v = project.variable(t.text);
                // Running totals are stored as doubles and follow the component's format; other
                // types print in their default form, and a variable not yet given a value prints
                // nothing.
                if (v.isValid() && !v.isNull())
                    out += (v.typeId() == QMetaType::Double)
                               ? reportFormatFloat(c.displayFormat, v.toDouble())
                               : v.toString();
                break;
            }
            case Token::CurrentPage:
                // Numbering is relative to the first page of the current layout: with
                // firstPageOfGroup 5, page index 7 prints as 3.
                out += QString::number(pageIndex - firstPageOfGroup + 1);
                break;
            case Token::TotalPages:
                out += kTotalPagesMark;
                needsTotal = true;
                break;
            case Token::Field:
                out += fieldText(c, t.source, t.field);
                break;
            }
        }
        return out;
    }

    QString calcText(const ReportComponent &c)
    {
        // A component with no entry, because nothing was counted yet or it was just reset, gets a
        // zeroed accumulator. Sums then print as a formatted 0, and the average avoids dividing by
        // zero.
        const Accumulator a = accumulators.value(&c);
        double v = 0;
        switch (c.calcType) {
        case CalcType::Sum: v = a.sum; break;
        // A count is a whole number and ignores the display format.
        case CalcType::Count: return QString::number(a.count);
        case CalcType::Average: v = a.count ? a.sum / double(a.count) : 0; break;
        case CalcType::Min: v = a.min; break;
        case CalcType::Max: v = a.max; break;
        }
        return reportFormatFloat(c.displayFormat, v);
    }

    // The value the current record adds to a calculation. Without a source, record or matching
    // field it is 0, and such a 0 still counts as one value in the accumulator.
    double numericValue(const ReportComponent &c)
    {
        ReportDataSource *src = project.sourceOfView(c.dataView);
        if (!src || src->eof())
            return 0;
        const int f = expressionField(c, src);
        if (f < 0)
            return 0;
        return src->value(f).toDouble();
    }

    int expressionField(const ReportComponent &c, ReportDataSource *src)
    {
        const auto &e = expression(c);
        // Takes the first field that belongs to the component's own source; literals, parameters
        // and fields of other sources are skipped.
        for (const Token &t : e)
            if (t.kind == Token::Field && t.source == src)
                return t.field;
        return -1;
    }

    void collectCalcs(ReportComponent &root)
    {
        // Has to run over the whole tree before any band is printed, because bandPrinted and
        // bandFinished work only from these tables.
        root.forEach([this](ReportComponent &c) {
            switch (c.kind()) {
            case ComponentKind::CalcText:
            case ComponentKind::CalcTotal:
                if (!c.controller.isEmpty())
                    calcsByController[c.controller].push_back(&c);
                if (!c.initializer.isEmpty())
                    calcsByInitializer[c.initializer].push_back(&c);
                if (c.kind() == ComponentKind::CalcTotal && !c.destParam.isEmpty())
                    project.setVariable(c.destParam, 0.0);
                break;
            case ComponentKind::CalcOp:
                calcOps.insert(c.name, &c);
                break;
            case ComponentKind::FontMaster:
                // The first master of a name wins, and run() collects the global page first, so a
                // report cannot redefine a master found there.
                if (!fontMasters.contains(c.name))
                    fontMasters.insert(c.name, &c);
                break;
            default:
                break;
            }
        });
    }

    // Adds the current record to the calculations this band drives. It runs before the band is
    // drawn, so a running total inside the band already includes the record being printed.
    void bandPrinted(const ReportComponent &band)
    {
        auto it = calcsByController.constFind(band.name);
        if (it != calcsByController.constEnd()) {
            for (ReportComponent *c : *it) {
                if (c->kind() == ComponentKind::CalcTotal) {
                    // The total reads its number through the operator named in calcVar; with no
                    // such operator it stays as it is.
                    ReportComponent *op = calcOps.value(c->calcVar);
                    if (!op)
                        continue;
                    const double v = numericValue(*op);
                    project.setVariable(c->destParam, project.variable(c->destParam).toDouble() + v);
                } else {
                    const double v = numericValue(*c);
                    Accumulator &a = accumulators[c];
                    // The first value replaces the initial 0. With 5 and then 3 the minimum goes
                    // 5, 3; starting from 0 it would stay 0.
                    a.min = a.count ? std::min(a.min, v) : v;
                    a.max = a.count ? std::max(a.max, v) : v;
                    a.sum += v;
                    ++a.count;
                }
            }
        }
    }

    // Restarts the calculations that name this band as initializer. It has to follow the drawing:
    // a group footer first prints its total, then clears it for the next group.
    void bandFinished(const ReportComponent &band)
    {
        auto it = calcsByInitializer.constFind(band.name);
        if (it == calcsByInitializer.constEnd())
            return;
        for (ReportComponent *c : *it) {
            if (c->kind() == ComponentKind::CalcTotal)
                project.setVariable(c->destParam, 0.0);
            else
                accumulators.remove(c);
        }
    }

    // -- drawing --
    ReportFont fontOf(const ReportComponent &c)
    {
        // A missing or unknown master leaves the component's own font. With keepFontSize only the
        // family is taken from the master, so size and styles stay the component's; otherwise the
        // master's font replaces all of it.
        if (c.fontMaster.isEmpty())
            return c.font;
        const ReportComponent *m = fontMasters.value(c.fontMaster);
        if (!m)
            return c.font;
        if (!c.keepFontSize)
            return m->font;
        ReportFont f = c.font;
        f.family = m->font.family;
        return f;
    }

    // Points to inches with a quarter added for spacing: 12 pt gives 12 / 72 * 1.25, about 0.21.
    static double lineHeight(const ReportFont &f) { return f.size / 72.0 * 1.25; }

    void addItem(int pageIndex, PageItem item, bool needsTotal)
    {
        auto &items = doc.pages[pageIndex].items;
        items.push_back(std::move(item));
        // Recorded right after the push, so the last index is this item's. Items are only appended
        // during a run, which keeps the index valid until the marks are replaced.
        if (needsTotal)
            totalPageItems.emplace_back(pageIndex, int(items.size()) - 1);
    }

    void drawText(const ReportComponent &c, const QPointF &origin, int pageIndex, const QString &text,
                  bool memo, bool needsTotal)
    {
        if (c.width <= 0 || text.isEmpty())
            return;
        const ReportFont f = fontOf(c);
        // A single line without a height takes one line of its font, while a memo has to state its
        // height or it is not drawn.
        const double h = memo ? c.height : (c.height > 0 ? c.height : lineHeight(f));
        if (h <= 0)
            return;
        PageItem item;
        item.type = memo ? PageItem::Memo : PageItem::Text;
        item.rect = QRectF(origin.x() + c.left, origin.y() + c.top, c.width, h);
        item.text = text;
        item.font = doc.fontIndex(f);
        item.justify = c.justify;
        item.color = c.color.rgba();
        addItem(pageIndex, std::move(item), needsTotal);
    }

    // Bars of equal module width across the component, centred; nothing for a value the
    // symbology cannot carry.
    void drawBarcode(const ReportComponent &c, const QPointF &origin, int pageIndex, const QString &value)
    {
        const std::vector<bool> modules = barcodeModules(c.barcode, value);
        if (modules.empty() || c.width <= 0 || c.height <= 0)
            return;
        const double module = c.width / double(modules.size());
        size_t i = 0;
        // Neighbouring dark modules are joined into one rectangle, so no seam can show inside a
        // bar. Modules 1101 across a width of 4 give a bar 2 wide at 0 and one 1 wide at 3.
        while (i < modules.size()) {
            if (!modules[i]) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < modules.size() && modules[j])
                ++j;
            PageItem item;
            item.type = PageItem::Rect;
            item.rect = QRectF(origin.x() + c.left + i * module, origin.y() + c.top, (j - i) * module, c.height);
            item.lineWidth = 0;
            item.fill = c.color.rgba();
            addItem(pageIndex, std::move(item), false);
            i = j;
        }
    }

    void drawChildren(const ReportComponent &parent, const QPointF &origin, int pageIndex)
    {
        for (const auto &c : parent.children())
            drawComponent(*c, origin, pageIndex);
    }

    void drawComponent(const ReportComponent &c, const QPointF &origin, int pageIndex)
    {
        // The component's own corner on the page. drawText and drawBarcode add left and top
        // themselves, so they are passed origin; handing them this point would shift them twice.
        const QPointF at(origin.x() + c.left, origin.y() + c.top);
        switch (c.kind()) {
        case ComponentKind::Section: {
            // A section without any size hides its children too, unless it mirrors another one.
            if (c.height <= 0 && c.width <= 0 && c.mirror.isEmpty())
                return;
            const ReportComponent *src = &c;
            if (!c.mirror.isEmpty()) {
                // Split at the last dot because a page name may contain one:
                // "StockCardReport.MainPage.Head" is component Head on page
                // "StockCardReport.MainPage". The lookup may load that report, and the children
                // found are drawn at this section's position.
                const int dot = c.mirror.lastIndexOf(QLatin1Char('.'));
                src = dot > 0 ? project.findComponent(c.mirror.left(dot), c.mirror.mid(dot + 1)) : nullptr;
                if (!src)
                    return;
            }
            drawChildren(*src, at, pageIndex);
            return;
        }
        case ComponentKind::Text:
            drawText(c, origin, pageIndex, c.text, false, false);
            return;
        case ComponentKind::Memo:
            drawText(c, origin, pageIndex, c.text, true, false);
            return;
        case ComponentKind::DataText:
        case ComponentKind::DataMemo: {
            if (c.dataField.isEmpty())
                return;
            bool needsTotal = false;
            const QString t = evaluate(c, pageIndex, needsTotal);
            // With a symbology set, the evaluated text becomes bars and is not printed as text.
            if (!c.barcode.isEmpty()) {
                drawBarcode(c, origin, pageIndex, t);
                return;
            }
            drawText(c, origin, pageIndex, t, c.kind() == ComponentKind::DataMemo, needsTotal);
            return;
        }
        case ComponentKind::CalcText:
            drawText(c, origin, pageIndex, calcText(c), false, false);
            return;
        case ComponentKind::HLine:
        case ComponentKind::VLine: {
            const bool h = c.kind() == ComponentKind::HLine;
            const double len = h ? c.width : c.height;
            if (c.lineWidth <= 0 || len <= 0)
                return;
            PageItem item;
            item.type = PageItem::Line;
            // The rectangle has no extent across the line; the thickness travels in lineWidth
            // alone.
            item.rect = h ? QRectF(at.x(), at.y(), len, 0) : QRectF(at.x(), at.y(), 0, len);
            item.lineWidth = c.lineWidth;
            item.color = c.color.rgba();
            addItem(pageIndex, std::move(item), false);
            return;
        }
        case ComponentKind::Rectangle: {
            // A rectangle needs a frame or a fill to be visible, so one with neither adds no item.
            if (c.width <= 0 || c.height <= 0 || (c.lineWidth <= 0 && !c.fillColor.isValid()))
                return;
            PageItem item;
            item.type = PageItem::Rect;
            item.rect = QRectF(at.x(), at.y(), c.width, c.height);
            item.lineWidth = c.lineWidth;
            item.color = c.color.rgba();
            // Fully transparent black stands for no fill.
            item.fill = c.fillColor.isValid() ? c.fillColor.rgba() : 0;
            addItem(pageIndex, std::move(item), false);
            return;
        }
        case ComponentKind::Bitmap: {
            if (c.width <= 0 || c.height <= 0 || c.fileLink.isEmpty())
                return;
            const int img = doc.imageIndex(c.fileLink);
            // A negative index means there is no picture to place, so the item is left out and the
            // report goes on.
            if (img < 0)
                return;
            PageItem item;
            item.type = PageItem::Image;
            item.rect = QRectF(at.x(), at.y(), c.width, c.height);
            item.image = img;
            addItem(pageIndex, std::move(item), false);
            return;
        }
        case ComponentKind::Barcode: {
            if (c.width <= 0 || c.height <= 0 || c.dataField.isEmpty())
                return;
            bool needsTotal = false;
            const QString value = evaluate(c, pageIndex, needsTotal);
            QString number;
            const QString modules = ean13Modules(value, &number);
            if (modules.isEmpty()) {
                // Not a valid EAN-13: the number is printed as it is, never a wrong symbol.
                drawText(c, origin, pageIndex, value, false, false);
                return;
            }
            const double module = c.width / modules.size();
            const double textHeight = lineHeight(fontOf(c));
            // The bars take what the digits leave over, but at least 40% of the height. With 12 pt
            // text and a height of 0.5 the bars get about 0.29 and the digits their full line of
            // 0.21.
            const double barHeight = std::max(c.height * 0.4, c.height - textHeight);
            for (int i = 0; i < modules.size();) {
                if (modules[i] != QLatin1Char('1')) {
                    ++i;
                    continue;
                }
                int j = i;
                while (j < modules.size() && modules[j] == QLatin1Char('1'))
                    ++j;
                PageItem bar;
                bar.type = PageItem::Rect;
                bar.rect = QRectF(at.x() + i * module, at.y(), (j - i) * module, barHeight);
                bar.lineWidth = 0;
                bar.fill = 0xff000000;
                addItem(pageIndex, std::move(bar), false);
                i = j;
            }
            // The digits are left out when less than 90% of a text line remains. At a height of
            // 0.3 and 12 pt the bars take 0.12, and the remaining 0.18 is just under the 0.1875
            // needed.
            if (c.height - barHeight >= textHeight * 0.9) {
                PageItem digits;
                digits.type = PageItem::Text;
                digits.rect = QRectF(at.x(), at.y() + barHeight, c.width, textHeight);
                digits.text = number;
                digits.font = doc.fontIndex(fontOf(c));
                digits.justify = Justify::Center;
                addItem(pageIndex, std::move(digits), false);
            }
            return;
        }
        default:
            return; // bands are placed by the flow; font masters and operators do not print
        }
    }

    // -- flow of a region --
    // Height of wrapped text in inches, measured in points as the page painter lays it out.
    static double wrappedHeight(const ReportFont &f, double width, const QString &text)
    {
        // At 72 dots per inch one pixel equals one point, so the measured height needs only a
        // division by 72 to become inches. The image is made once and shared by later calls.
        static const QImage probe = [] {
            QImage i(1, 1, QImage::Format_ARGB32);
            i.setDotsPerMeterX(qRound(72 / 0.0254));
            i.setDotsPerMeterY(qRound(72 / 0.0254));
            return i;
        }();
        QFont q(f.family);
        // Qt accepts only point sizes above zero, so a missing or negative size is measured as 1.
        q.setPointSizeF(std::max(1.0, f.size));
        q.setBold(f.bold);
        q.setItalic(f.italic);
        q.setUnderline(f.underline);
        // Hinting would round glyph widths to this coarse pixel grid and could wrap lines at other
        // places.
        q.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF fm(q, &probe);
        // The rectangle is practically endless downwards, so only the width decides where the text
        // wraps.
        const QRectF need = fm.boundingRect(QRectF(0, 0, width * 72.0, 1e6),
                                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        return need.height() / 72.0;
    }

    // How a band grows for its growing memos: each memo takes the height its text needs, what
    // stands below a memo moves down by that memo's growth, lines and frames reaching the band's
    // foot stretch with it. An empty growing memo adds nothing.
    struct Growth {
        // Inches added to the band's height, taken from the memo that grows most.
        double extra = 0;
        std::vector<std::pair<ReportComponent *, std::pair<double, double>>> changes; // (top, height) to use
    };

    // Works out the grown layout without touching the components; drawBand applies it. The texts
    // are evaluated for the current record, so the result is good for that record only.
    Growth growthOf(const ReportComponent &band, int pageIndex)
    {
        Growth g;
        std::vector<std::pair<const ReportComponent *, double>> grown; // memo, its growth
        for (const auto &c : band.children()) {
            // A memo that prints as a barcode keeps its height, since its text is not wrapped.
            if (!c->canGrow || c->width <= 0 || !c->barcode.isEmpty()
                || (c->kind() != ComponentKind::Memo && c->kind() != ComponentKind::DataMemo))
                continue;
            QString t = c->text;
            if (c->kind() == ComponentKind::DataMemo) {
                if (c->dataField.isEmpty())
                    continue;
                bool needsTotal = false;
                t = evaluate(*c, pageIndex, needsTotal);
            }
            if (t.isEmpty())
                continue;
            // A little air under the last line keeps the painter from clipping its descenders.
            const double need = wrappedHeight(fontOf(*c), c->width, t) + 0.02;
            // Memos grow but do not shrink, and the small tolerance keeps rounding noise from
            // counting as growth.
            if (need > c->height + 1e-6)
                grown.emplace_back(c.get(), need - c->height);
        }
        if (grown.empty())
            return g;
        // The largest growth counts, not the sum: two memos side by side growing by 0.3 and 0.1
        // make the band 0.3 taller.
        for (const auto &[m, d] : grown)
            g.extra = std::max(g.extra, d);
        // Say a memo at 0.1, 0.2 high, grows by 0.3 in a band 0.5 high. A text at 0.3 stands below
        // it and moves to 0.6, while a frame from 0 to 0.5 reaches the foot and becomes 0.8 high.
        for (const auto &c : band.children()) {
            double shift = 0, grow = 0;
            for (const auto &[m, d] : grown) {
                if (c.get() == m)
                    grow = d;
                else if (c->top >= m->top + m->height - 1e-6)
                    shift = std::max(shift, d);
            }
            const bool reachesFoot = c->height > 0 && c->top + c->height >= band.height - 1e-6
                                     && (c->kind() == ComponentKind::VLine || c->kind() == ComponentKind::Rectangle);
            // A line or frame that already moves down with the content above it is not stretched
            // as well.
            if (reachesFoot && shift == 0 && grow == 0)
                grow = g.extra;
            if (shift > 0 || grow > 0)
                g.changes.push_back({c.get(), {c->top + shift, c->height + grow}});
        }
        return g;
    }

    // Draws a band at its grown size; the layout's positions are put back afterwards, since the
    // next record measures again from them.
    void drawBand(const ReportComponent &band, const QPointF &origin, int pageIndex, Growth &g)
    {
        // The swap leaves the original top and height in the change list, so the second loop
        // restores them exactly by swapping again.
        for (auto &[c, th] : g.changes) {
            std::swap(c->top, th.first);
            std::swap(c->height, th.second);
        }
        drawChildren(band, origin, pageIndex);
        for (auto &[c, th] : g.changes) {
            std::swap(c->top, th.first);
            std::swap(c->height, th.second);
        }
    }

    void emitBand(Flow &fl, ReportPage &layout, ReportComponent &band, bool repeat = false)
    {
        // Called even for a band without height, so an invisible band can still drive or restart
        // calculations.
        bandPrinted(band);
        if (band.height > 0) {
            Growth g = growthOf(band, fl.page);
            const double h = band.height + g.extra;
            // The break happens only if the page already holds something besides repeated headers.
            // A band taller than the region is therefore drawn on a fresh page and overflows,
            // instead of asking for new pages without end.
            if (fl.y + h > fl.height + 1e-9 && fl.content)
                newPage(fl, layout);
            drawBand(band, QPointF(fl.origin.x(), fl.origin.y() + fl.y), fl.page, g);
            fl.y += h;
            if (!repeat)
                fl.content = true;
        }
        bandFinished(band);
    }

    void newPage(Flow &fl, ReportPage &layout)
    {
        ++fl.page;
        ensurePage(fl.page, layout);
        fl.y = 0;
        fl.content = false;
        // Repeated headers are drawn without bandPrinted and bandFinished, so a page break changes
        // no totals. They also leave content false, which emitBand needs to see that the page is
        // still free.
        for (ReportComponent *b : fl.repeats)
            if (b->height > 0) {
                Growth g = growthOf(*b, fl.page);
                drawBand(*b, QPointF(fl.origin.x(), fl.origin.y() + fl.y), fl.page, g);
                fl.y += b->height + g.extra;
            }
    }

    void printHeaderBand(Flow &fl, ReportPage &layout, ReportComponent &band)
    {
        // The band is printed before it joins the repeats. If printing it causes a page break,
        // newPage does not know it yet and it appears once, not twice.
        if (band.occurrence & OccurFirstPage)
            emitBand(fl, layout, band);
        if (band.occurrence & OccurNewPage)
            fl.repeats.push_back(&band);
    }

    void dropRepeat(Flow &fl, ReportComponent *band)
    {
        // Does nothing if the band is not in the list, so it may be called for headers that were
        // not set to repeat.
        std::erase(fl.repeats, band);
    }

    void processDataBand(Flow &fl, ReportPage &layout, ReportComponent &db, const std::vector<ReportComponent *> &bands)
    {
        std::vector<ReportComponent *> bodyHeaders, groupHeaders, groupFooters, bodyFooters;
        // Gathers the bands that name this data band as controller. Layout order is kept within
        // each kind, and a band without a print location is not printed.
        for (ReportComponent *b : bands) {
            if (b->controller != db.name || b == &db)
                continue;
            switch (b->printLoc) {
            case BandPrintLoc::BodyHeader: bodyHeaders.push_back(b); break;
            case BandPrintLoc::GroupHeader: groupHeaders.push_back(b); break;
            case BandPrintLoc::GroupFooter: groupFooters.push_back(b); break;
            case BandPrintLoc::BodyFooter: bodyFooters.push_back(b); break;
            case BandPrintLoc::None: break;
            }
        }
        ReportDataSource *src = project.sourceOfView(db.dataView);

        // Group levels in the order their headers stand; footers join by key.
        struct Group {
            QString key;
            // Stays -1 for a column the source does not have. Its value then compares equal for
            // every record, so by itself such a group opens once, at the first record.
            int field = -1;
            std::vector<ReportComponent *> headers, footers;
            QVariant value;
        };
        std::vector<Group> groups;
        auto groupOf = [&](const QString &key) -> Group & {
            for (Group &g : groups)
                if (g.key.compare(key, Qt::CaseInsensitive) == 0)
                    return g;
            // The reference returned below is used at once by the callers, since the next new
            // group may move the vector.
            groups.push_back(Group{key, src ? src->indexOf(key) : -1, {}, {}, {}});
            return groups.back();
        };
        // Headers are registered before footers, so they set the nesting from outer to inner. A
        // footer whose key has no header adds a further inner level, and bands without a key are
        // passed over.
        for (ReportComponent *b : groupHeaders)
            if (!b->groupKey.isEmpty())
                groupOf(b->groupKey).headers.push_back(b);
        for (ReportComponent *b : groupFooters)
            if (!b->groupKey.isEmpty())
                groupOf(b->groupKey).footers.push_back(b);

        for (ReportComponent *b : bodyHeaders)
            printHeaderBand(fl, layout, *b);

        const int cols = std::max(1, db.columns);
        const double slotWidth = fl.width / cols;
        // The column the next record goes into; above 0 it means a started row whose height is not
        // yet in fl.y.
        int slot = 0;
        // Has to run before any other band is placed, or that band would be drawn over the
        // unfinished row.
        auto closeRow = [&] {
            if (slot > 0) {
                fl.y += db.height;
                slot = 0;
            }
        };
        // False until the first record, which makes every group open then without printing footers
        // for groups that never began.
        bool any = false;
        if (src) {
            src->first();
            while (!src->eof()) {
                // The outermost group whose value changed restarts itself and all inner groups.
                int changed = -1;
                for (int i = 0; i < int(groups.size()); ++i) {
                    const QVariant v = groups[i].field >= 0 ? src->value(groups[i].field) : QVariant();
                    if (!any || v != groups[i].value) {
                        changed = i;
                        break;
                    }
                }
                if (changed >= 0) {
                    closeRow();
                    // Footers close from the innermost level outwards, then headers open from the
                    // outside in. With groups Region and Customer, a new region prints the
                    // Customer footer, Region footer, Region header and Customer header, even if
                    // the customer is the same.
                    if (any)
                        for (int i = int(groups.size()) - 1; i >= changed; --i)
                            for (ReportComponent *f : groups[i].footers)
                                emitBand(fl, layout, *f);
                    for (int i = changed; i < int(groups.size()); ++i) {
                        groups[i].value = groups[i].field >= 0 ? src->value(groups[i].field) : QVariant();
                        for (ReportComponent *h : groups[i].headers) {
                            // The header may still be repeating from the previous group; without
                            // this it would be listed once more for every group and print several
                            // times on each new page.
                            dropRepeat(fl, h);
                            printHeaderBand(fl, layout, *h);
                        }
                    }
                }
                any = true;
                // One record: a band of its own, or one slot of a row of record columns.
                bandPrinted(db);
                if (db.height > 0) {
                    // Records side by side share one row height, so only single-column bands grow.
                    Growth g = cols == 1 ? growthOf(db, fl.page) : Growth{};
                    // Only the first slot may start a new page, so the records of one row stay
                    // together.
                    if (slot == 0 && fl.y + db.height + g.extra > fl.height + 1e-9 && fl.content)
                        newPage(fl, layout);
                    drawBand(db, QPointF(fl.origin.x() + slot * slotWidth, fl.origin.y() + fl.y), fl.page, g);
                    fl.content = true;
                    // The position moves down only after a full row. Seven records in three
                    // columns make rows of 3, 3 and 1, and closeRow finishes the last one.
                    if (++slot >= cols) {
                        fl.y += db.height + g.extra;
                        slot = 0;
                    }
                }
                bandFinished(db);
                src->next();
            }
        }
        closeRow();
        // The last groups have no following record to close them, so their footers are printed
        // here; a source without records prints none.
        if (any)
            for (int i = int(groups.size()) - 1; i >= 0; --i)
                for (ReportComponent *f : groups[i].footers)
                    emitBand(fl, layout, *f);
        // The headers stop repeating before the body footers are printed, so a page started by a
        // footer does not open with headers of finished data.
        for (Group &g : groups)
            for (ReportComponent *h : g.headers)
                dropRepeat(fl, h);
        for (ReportComponent *b : bodyHeaders)
            dropRepeat(fl, b);
        for (ReportComponent *b : bodyFooters)
            emitBand(fl, layout, *b);
    }

    void flowRegion(ReportComponent &region, ReportPage &layout)
    {
        Flow fl;
        fl.region = &region;
        fl.origin = QPointF(region.left, region.top);
        // Without a size of its own the region reaches to the right and bottom edges of the page.
        fl.width = region.width > 0 ? region.width : pageSize.width() - region.left;
        fl.height = region.height > 0 ? region.height : pageSize.height() - region.top;
        // The page turned by the caller keeps the region's margins.
        if (region.left + fl.width > pageSize.width())
            fl.width = std::max(0.1, pageSize.width() - 2 * region.left);
        // The top margin is repeated at the bottom: a region at 0.5 with height 10.69 on a page
        // turned to 8.27 high gets 7.27. The lower limit of 0.1 keeps the height positive.
        if (region.top + fl.height > pageSize.height())
            fl.height = std::max(0.1, pageSize.height() - 2 * region.top);
        // Each region of a layout begins on the layout's first page, so regions run side by side
        // over the same pages rather than one after another.
        fl.page = firstPageOfGroup;
        ensurePage(fl.page, layout);

        std::vector<ReportComponent *> bands;
        for (const auto &c : region.children())
            if (c->isBand())
                bands.push_back(c.get());
        // Bands that name a controller are skipped here, because processDataBand prints them at
        // the place they ask for.
        for (ReportComponent *b : bands) {
            if (b->kind() == ComponentKind::DataBand && b->controller.isEmpty())
                processDataBand(fl, layout, *b, bands);
            else if (b->kind() == ComponentKind::Band && b->controller.isEmpty())
                printHeaderBand(fl, layout, *b);
        }
    }

    void run(bool landscape)
    {
        doc.landscape = landscape;
        doc.title = report.name;
        // The global page goes first, which gives its font masters precedence over those of the
        // report.
        if (ReportPage *g = project.globalPage())
            collectCalcs(*g);
        for (const auto &p : report.pages)
            collectCalcs(*p);
        // Every source starts on its first row, so page furniture shows the master record.
        std::vector<ReportDataSource *> sources;
        // Several views may share one connection; listing each source once keeps beginRead and
        // endRead paired.
        for (const auto &v : project.dataViews())
            if (ReportDataSource *s = project.connection(v.connection))
                if (std::find(sources.begin(), sources.end(), s) == sources.end())
                    sources.push_back(s);
        for (ReportDataSource *s : sources) {
            s->beginRead();
            s->first();
        }
        // The destructor ends reading on every way out of run(), including an exception thrown
        // while drawing.
        struct EndRead {
            std::vector<ReportDataSource *> &s;
            ~EndRead()
            {
                for (ReportDataSource *x : s)
                    x->endRead();
            }
        } endRead{sources};

        for (const auto &page : report.pages) {
            double w = page->width > 0 ? page->width : 8.27;
            double h = page->height > 0 ? page->height : 11.69;
            // Sides are swapped only if the layout's shape differs from the orientation asked for:
            // 8.27 x 11.69 with landscape set becomes 11.69 x 8.27.
            if (landscape != (w > h))
                std::swap(w, h);
            pageSize = QSizeF(w, h);
            // Each layout continues after the pages already made, and its own page numbers start
            // again from 1.
            firstPageOfGroup = int(doc.pages.size());
            bool hasRegion = false;
            for (const auto &c : page->children())
                if (c->kind() == ComponentKind::Region) {
                    hasRegion = true;
                    flowRegion(*c, *page);
                }
            // A layout made only of fixed parts still yields one page.
            if (!hasRegion)
                ensurePage(firstPageOfGroup, *page);
        }
        // Safe to count only here, after the last layout has been flowed; the number covers the
        // pages of all layouts in the report.
        const QString total = QString::number(doc.pages.size());
        for (auto [p, i] : totalPageItems)
            doc.pages[p].items[i].text.replace(kTotalPagesMark, total);
    }
};

ReportRenderer::ReportRenderer(ReportProject &project) : m_project(project) {}
ReportRenderer::~ReportRenderer() = default;

// The orientation comes from the argument; the report's own landscape setting is not consulted
// here.
ReportDocument ReportRenderer::run(Report &report, bool landscape)
{
    Impl impl(m_project, report);
    impl.run(landscape);
    // The document is a member of a local object, so it would be copied on return without the
    // explicit move.
    return std::move(impl.doc);
}

}  // namespace pel
