/*
 * Reads product lines from a text file, then checks them against a document's items or matches
 * them to products. ReadItemFileLines gives the non-empty lines, and ParseImportLine or
 * ParseCheckLine splits each into code and quantity; both try the semicolon and comma forms first
 * and differ only in what they do with other lines. A number that cannot be read throws
 * TItemFileFormatError, which CheckItemFile turns into a failed result. TProductMatcher has to be
 * filled through Load or Add before its lookups can find anything, and it sorts its prefix lists
 * only when a prefix search needs them.
 */
#include "ItemFileLines.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

#include "core/BetterRoundUnit.h"
#include "platform/CodePage.h"
#include "platform/Connection.h"

namespace document {

namespace {

double number(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw TItemFileFormatError();
    return value;
}

// The semicolon and the comma forms, shared by the import and the check.
bool separatedForm(const QString &line, TItemFileLine &out)
{
    // The semicolon is looked for first and wins: "12;3,4" is read as code 12 with quantity "3,4",
    // which throws. A separator in the first column leaves no code, so it does not count as this
    // form.
    const qsizetype semicolon = line.indexOf(QLatin1Char(';'));
    if (semicolon > 0) {
        out.Form = TLineForm::Semicolon;
        out.Code = line.left(semicolon);
        out.Quantity = number(line.mid(semicolon + 1));
        return true;
    }
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma > 0) {
        const qsizetype second = line.indexOf(QLatin1Char(','), comma + 1);
        if (second < 0)
            throw TItemFileFormatError();
        out.Form = TLineForm::Comma;
        out.Code = line.left(comma);
        // Only the text between the first two commas is the quantity: in "A,3,x" the commas are at
        // 1 and 3, so one character from position 2 is read. What follows the second comma is
        // ignored.
        out.Quantity = number(line.mid(comma + 1, second - comma - 1));
        return true;
    }
    return false;
}

// Product codes and barcodes compare as the database compares them, so that a file line finds
// the same product here as the lookup by code does: case does not count, and for equality
// neither do trailing blanks (a LIKE prefix keeps its blanks).
QString exactKey(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end).toCaseFolded();
}

QString prefixKey(const QString &text)
{
    return text.toCaseFolded();
}

} // namespace

TItemFileLine ParseImportLine(const QString &Line)
{
    TItemFileLine out;
    if (separatedForm(Line, out))
        return out;
    // The label has fixed columns, counted from 0: barcode 3 to 14, weight 20 to 25, serial 28 to
    // 32. A line of up to three characters has no barcode and stays None; one of 4 to 20
    // characters has a barcode but no weight, so number throws.
    const QString barcode = Line.mid(3, 12);
    if (!barcode.isEmpty()) {
        out.Form = TLineForm::ScaleLabel;
        out.Code = barcode;
        out.Quantity = number(Line.mid(20, 6));
        out.Serial = Line.mid(28, 5);
    }
    return out;
}

TItemFileLine ParseCheckLine(const QString &Line)
{
    TItemFileLine out;
    if (separatedForm(Line, out))
        return out;
    out.Form = TLineForm::WholeLine;
    out.Code = Line;
    out.Quantity = 1;
    return out;
}

QString UnusedLineText(const QString &Line)
{
    for (QChar separator : {QLatin1Char(';'), QLatin1Char(',')}) {
        const qsizetype at = Line.indexOf(separator);
        if (at >= 0)
            return Line.left(at);
    }
    return Line;
}

QStringList ReadItemFileLines(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TItemFileFormatError();
    const QByteArray bytes = file.readAll();
    // Stateless makes a sequence cut off at the end of the file count as an error too, so such a
    // file is also read as windows-1250.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = pel::fromCodePage(bytes, 1250);
    // A byte order mark left in place would become part of the first line's code, and that code
    // would then match nothing.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

double LabelPieces(double Grams, std::optional<double> Mass)
{
    const double kilograms = Grams / 1000;
    // The mass is rounded to six decimals before the test, so a tiny remainder counts as 0 and is
    // never divided by.
    if (!Mass || BetterRoundTo(*Mass, -6) == 0)
        return kilograms;
    // 0.7 / 0.2 is 3.4999999999999996 in binary: the quotient is cut to 9 decimals first, so that
    // a weight of exactly three and a half pieces rounds as a half. The default rounding mode
    // takes a half to the even number.
    return std::nearbyint(BetterRoundTo(kilograms / *Mass, -9));
}

// Lines are added up per product, so several lines, even under different barcodes of one product,
// count together. NotPassed is filled in three passes: unknown codes in file order, products whose
// total differs in order of first appearance, then items no line mentioned. Barcodes are compared
// exactly here, case included, without the folding TProductMatcher does.
TCheckResult CheckItemFile(const QStringList &Lines, const QList<TCheckedItem> &Items)
{
    TCheckResult result;
    QHash<QString, int> itemByBarcode;
    QHash<int, int> itemByProduct;
    for (int i = 0; i < Items.size(); ++i) {
        // The first item of a barcode or a product answers, as a search from the top would.
        if (!itemByBarcode.contains(Items[i].Barcode))
            itemByBarcode.insert(Items[i].Barcode, i);
        if (!itemByProduct.contains(Items[i].ProductID))
            itemByProduct.insert(Items[i].ProductID, i);
    }
    struct Counted
    {
        double Total = 0;
        QString Code;
    };
    QHash<int, Counted> counted;
    QList<int> order;
    for (const QString &line : Lines) {
        TItemFileLine entry;
        try {
            entry = ParseCheckLine(line);
        } catch (const TItemFileFormatError &) {
            // Stopping here skips the comparison of totals, so the list holds only the unknown
            // codes met so far.
            result.Failed = true;
            return result;
        }
        const auto item = itemByBarcode.constFind(entry.Code);
        if (item == itemByBarcode.cend()) {
            result.NotPassed << entry.Code;
            continue;
        }
        const int product = Items[*item].ProductID;
        auto it = counted.find(product);
        if (it == counted.end()) {
            // The code of the product's first line is kept, as that is the text reported if the
            // total is wrong.
            it = counted.insert(product, Counted{0, entry.Code});
            order << product;
        }
        it->Total += entry.Form == TLineForm::WholeLine ? 1 : BetterRoundTo(entry.Quantity, -6);
    }
    for (int product : std::as_const(order)) {
        const Counted &c = counted[product];
        const auto item = itemByProduct.constFind(product);
        // Both sides are rounded to six decimals because sums of doubles drift: 0.1 + 0.2 is not
        // exactly 0.3 and would fail a plain comparison.
        if (item == itemByProduct.cend()
            || BetterRoundTo(Items[*item].Quantity, -6) != BetterRoundTo(c.Total, -6))
            result.NotPassed << c.Code;
    }
    for (const TCheckedItem &item : Items)
        if (!counted.contains(item.ProductID))
            result.NotPassed << item.Barcode;
    return result;
}

// ---------------------------------------------------------------------------------------------

void TProductMatcher::Load(pel::Connection &Connection)
{
    // The order by productid decides which product wins a shared barcode or code: the one with the
    // lowest id, since Add keeps the first. The left join keeps products without a detail row,
    // with a null mass.
    const pel::SqlRows rows = Connection.select(QStringLiteral(
        "SELECT p.productid, p.code, p.barcode, pd.mass FROM product AS p"
        " LEFT JOIN productdetail AS pd ON pd.productid = p.productid ORDER BY p.productid"));
    m_byBarcode.reserve(rows.size());
    m_byCode.reserve(rows.size());
    m_mass.reserve(rows.size());
    for (const pel::SqlRow &r : rows)
        Add(r[0].toInt(), r[1].toString(), r[2].toString(),
            r[3].isNull() ? std::nullopt : std::optional<double>(r[3].toDouble()));
}

void TProductMatcher::Add(int ProductID, const QString &Code, const QString &Barcode, std::optional<double> Mass)
{
    if (m_mass.contains(ProductID))
        return; // a second detail row of the same product
    // The mass goes in even when it is null, because this hash also serves as the record of
    // products already added.
    m_mass.insert(ProductID, Mass);
    // The first product of a barcode or a code answers, as the index would give it.
    if (!Barcode.isEmpty()) {
        if (const QString key = exactKey(Barcode); !m_byBarcode.contains(key))
            m_byBarcode.insert(key, ProductID);
        m_barcodes.emplace_back(prefixKey(Barcode), ProductID);
    }
    if (!Code.isEmpty()) {
        if (const QString key = exactKey(Code); !m_byCode.contains(key))
            m_byCode.insert(key, ProductID);
        m_codes.emplace_back(prefixKey(Code), ProductID);
    }
    m_dirty = true;
}

// The barcode takes precedence: the code is tried only when the barcode is empty or unknown.
int TProductMatcher::ByBarcodeCode(const QString &Code, const QString &Barcode) const
{
    if (!Barcode.isEmpty())
        if (const auto it = m_byBarcode.constFind(exactKey(Barcode)); it != m_byBarcode.cend())
            return *it;
    if (!Code.isEmpty())
        if (const auto it = m_byCode.constFind(exactKey(Code)); it != m_byCode.cend())
            return *it;
    return -1;
}

// Needs a sorted list and a prefix folded by prefixKey. Texts that start with the prefix stand
// together from the first entry not below it, so one test is enough: for "12" among "119", "123"
// and "13" the search stops at "123".
int TProductMatcher::byPrefix(const std::vector<std::pair<QString, int>> &sorted, const QString &prefix)
{
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), prefix,
                                     [](const std::pair<QString, int> &e, const QString &p) { return e.first < p; });
    if (it != sorted.end() && it->first.startsWith(prefix))
        return it->second;
    return -1;
}

int TProductMatcher::ByBarcodePattern(const QString &Code, const QString &Barcode) const
{
    // Sorting waits for the first search after an Add, so a load of many products costs one sort.
    // Equal texts are ordered by product id, and the lowest answers.
    if (m_dirty) {
        std::sort(m_barcodes.begin(), m_barcodes.end());
        std::sort(m_codes.begin(), m_codes.end());
        m_dirty = false;
    }
    if (!Barcode.isEmpty())
        if (const int id = byPrefix(m_barcodes, prefixKey(Barcode)); id != -1)
            return id;
    if (!Code.isEmpty())
        return byPrefix(m_codes, prefixKey(Code));
    return -1;
}

std::optional<double> TProductMatcher::Mass(int ProductID) const
{
    // An unknown product gives the same empty value as one without a mass, and LabelPieces then
    // returns kilograms.
    return m_mass.value(ProductID);
}

} // namespace document
