/*
 * Holds the VAT rules and the SQL and XML built on them: which types, directions and documents a
 * record may have, the two books, the tax return, the list search and the consistency check. For
 * the return, TVATSummaries reads sums per category, BuildReturn folds them into ten rows and
 * BuildReturnXml writes those rows out. TVATCheck compares documents and payments with their
 * records. Two conventions run through the code: direction is 1 for output and -1 for input, and
 * sums are added and compared as whole cents in qint64.
 */
#include "VATServices.h"

#include <cmath>
#include <cstdlib>

#include <QHash>

#include "core/DBIniFiles.h"
#include "core/PelConstUtils.h"
#include "core/PelUtils.h"
#include "platform/Connection.h"

#include "VATResourceStrings.h"

namespace vat {

namespace {

// The texts hold letters such as Š and ž in UTF-8; a Latin-1 conversion would garble them.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// --- types and directions ---------------------------------------------------------------------

const QStringList &DBTypeMap()
{
    // Position is the only link to CaptionTypeMap: entry i here and entry i there are the same
    // type. "US" at index 4 pairs with VAT_IMPORT_WITH_VAT at index 4, so a code added or moved
    // here needs the same change there.
    static const QStringList map{QStringLiteral("PO"), QStringLiteral("IB"), QStringLiteral("IS"), QStringLiteral("UB"),
                                 QStringLiteral("US"), QStringLiteral("PB"), QStringLiteral("PS"), QStringLiteral("OB"),
                                 QStringLiteral("OS"), QStringLiteral("NP")};
    return map;
}

const QStringList &CaptionTypeMap()
{
    // The static list is built on the first call and kept, so the returned reference stays valid
    // for callers.
    static const QStringList map{u(VAT_FARMER_TYPE),     u(VAT_EXPORT_NO_PRIV),  u(VAT_EXPORT_WITH_PRIV),
                                 u(VAT_IMPORT_NO_VAT),   u(VAT_IMPORT_WITH_VAT), u(VAT_NO_PRIV_TYPE),
                                 u(VAT_WITH_PRIV_TYPE),  u(VAT_FREE_NO_PRIV),    u(VAT_FREE_WITH_PRIV),
                                 u(VAT_NO_VAT)};
    return map;
}

const QStringList &DirectionMap()
{
    static const QStringList map{u(VAT_DIRECTION_IN), u(VAT_DIRECTION_OUT)};
    return map;
}

QString GetTypeCaption(const QString &Code)
{
    // indexOf gives -1 for an unknown code, which becomes an empty caption instead of an index out
    // of range.
    const qsizetype i = DBTypeMap().indexOf(Code);
    return i < 0 ? QString() : CaptionTypeMap().at(i);
}

QString GetDBType(const QString &Caption)
{
    // The whole caption must match, with case and diacritics; otherwise the code comes back empty.
    const qsizetype i = CaptionTypeMap().indexOf(Caption);
    return i < 0 ? QString() : DBTypeMap().at(i);
}

QString GetDirectionCaption(int Direction)
{
    // The list index is not the direction: -1 sits at index 0 and 1 at index 1.
    if (Direction == -1)
        return DirectionMap().at(0);
    if (Direction == 1)
        return DirectionMap().at(1);
    return {};
}

int GetDirection(const QString &Caption)
{
    if (Caption == DirectionMap().at(0))
        return -1;
    if (Caption == DirectionMap().at(1))
        return 1;
    // 0 means no direction. DirectionAllowed and DocumentAllowed refuse it, while TypeAllowed
    // accepts a known code with it.
    return 0;
}

// --- record rules -----------------------------------------------------------------------------

QDate NoClosedPeriod()
{
    // Marker date for "no closed period". The options page stores it when the box is clear, and
    // InClosedPeriod ignores it and everything earlier.
    return QDate(2001, 1, 1);
}

bool InClosedPeriod(const QDate &Closed, const QDate &Date)
{
    // The closing day belongs to the closed period: with Closed at 2024-03-31, a record of
    // 2024-03-31 is locked and one of 2024-04-01 is not. An invalid date on either side counts as
    // not closed.
    return Closed.isValid() && Closed > NoClosedPeriod() && Date.isValid() && Date <= Closed;
}

namespace {

bool StartsWithOneOf(const QString &Text, const char *Letters)
{
    // The emptiness test comes first because at(0) needs a character. The comparison is
    // case-sensitive.
    return !Text.isEmpty() && QString::fromLatin1(Letters).contains(Text.at(0));
}

} // namespace

// Tells whether a record may take this direction, judged by the first letter of its document's
// caption. Without a document both directions are open. With one, input needs K, U, Q or Z, or
// else a return whose caption starts with R, M, A, L or F; output accepts all nine letters.
bool DirectionAllowed(int Direction, bool Document, const QString &Caption)
{
    if (Direction != 1 && Direction != -1)
        return false;
    if (!Document)
        return true;
    if (Direction == -1)
        return StartsWithOneOf(Caption, "KUQZ")
               || (Caption.contains(u(DOC_RETURN_CAP)) && StartsWithOneOf(Caption, "RMALF"));
    return StartsWithOneOf(Caption, "RMALFKUQZ");
}

bool TypeAllowed(const QString &Code, int Direction)
{
    // Input has no export types (IB, IS); the output list below has no farmer, import, PB or NP
    // types. PS, OB and OS are in both.
    static const QStringList input{QStringLiteral("PO"), QStringLiteral("PB"), QStringLiteral("PS"), QStringLiteral("UB"),
                                   QStringLiteral("US"), QStringLiteral("OB"), QStringLiteral("OS"), QStringLiteral("NP")};
    static const QStringList output{QStringLiteral("PS"), QStringLiteral("IB"), QStringLiteral("IS"), QStringLiteral("OB"),
                                    QStringLiteral("OS")};
    if (!DBTypeMap().contains(Code))
        return false;
    if (Direction == -1)
        return input.contains(Code);
    if (Direction == 1)
        return output.contains(Code);
    // With no direction chosen yet, a known code passes; it is narrowed once the direction is 1 or
    // -1.
    return true;
}

// Applies the letters of DirectionAllowed to a document that is about to be linked, but works from
// its fields instead of its caption. For input, an R, M, A, L or F document must be a return and
// also have CorrectGoods set.
bool DocumentAllowed(int Direction, const QString &Type, const QString &Status, bool DocReturn, bool CorrectGoods)
{
    // Type must be exactly one letter, so the StartsWithOneOf calls below test the whole type and
    // not just a prefix.
    if (Status != QLatin1String("p") || Type.size() != 1)
        return false;
    if (Direction == -1)
        return StartsWithOneOf(Type, "KUQZ") || (DocReturn && CorrectGoods && StartsWithOneOf(Type, "RMALF"));
    if (Direction == 1)
        return StartsWithOneOf(Type, "RMALFKUQZ");
    return false;
}

qint64 Cents(double Amount)
{
    // Rounding is needed because binary doubles miss decimal amounts: 19.99 * 100 comes out just
    // below 1999, and plain truncation would lose a cent.
    return std::llround(Amount * 100.0);
}

double FromCents(qint64 Cents)
{
    return static_cast<double>(Cents) / 100.0;
}

// Rounds cents to whole units, with an exact half going to the even unit, so halves do not all
// push a total the same way. 250 gives 2, 350 gives 4 and 251 gives 3.
qint64 RoundUnitsHalfEven(qint64 Cents)
{
    qint64 units = Cents / 100;
    // Because the remainder carries the sign, negative amounts mirror positive ones: -350 splits
    // into -3 and -50, and since -3 is odd it becomes -4.
    qint64 rest = Cents % 100; // same sign as Cents
    if (rest > 50 || (rest == 50 && (units % 2 != 0)))
        ++units;
    else if (rest < -50 || (rest == -50 && (units % 2 != 0)))
        --units;
    return units;
}

namespace {

// Whole units for the return's texts: an exact half away from zero, as the "0" format shows it.
qint64 RoundUnitsForText(qint64 Cents)
{
    // Working on the absolute value makes both signs round alike: 250 gives 3 and -250 gives -3,
    // where RoundUnitsHalfEven would give 2 and -2. The totals from BuildReturn are already whole
    // units and pass through unchanged.
    const qint64 a = std::llabs(Cents);
    const qint64 units = (a + 50) / 100;
    return Cents < 0 ? -units : units;
}

} // namespace

// --- books ------------------------------------------------------------------------------------

QString WarehouseFilter::List() const
{
    QStringList ids;
    for (int id : Warehouses)
        ids << QString::number(id);
    return ids.join(QLatin1Char(','));
}

// Produces a condition to append to an existing WHERE, so it begins with AND and relies on the
// alias d for document. Where document is LEFT JOINed, a filter also drops the records without a
// document, since their d columns are NULL and the condition is then not true.
QString WarehouseFilter::SqlText() const
{
    // An empty list means no restriction, not an empty result.
    if (Warehouses.isEmpty())
        return {};
    // With IncludeInput, documents of type Z, U and Q pass whatever their warehouse is.
    if (IncludeInput)
        return QStringLiteral("AND (d.warehouseid IN (%1) OR (d.documenttype IN ('Z','U','Q')))").arg(List());
    return QStringLiteral("AND (d.warehouseid IN (%1))").arg(List());
}

// Reads the comma-separated form that List writes. Blank and non-numeric parts are dropped
// silently and duplicates stay: "3, 7,x,,12" gives 3, 7, 12. Text without a single number gives an
// empty list, which SqlText treats as no restriction.
QList<int> ParseWarehouseList(const QString &List)
{
    QList<int> ids;
    for (const QString &part : List.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

namespace {

// Two partners are joined: p belongs to the document, pv to the record itself. The LEFT JOINs keep
// records that have no document, partner or category.
const char kBookSources[] =
    "FROM vatitem AS vi LEFT JOIN document AS d ON d.documentid = vi.documentid LEFT JOIN partner AS p ON p.partnerid = "
    "d.partnerid LEFT JOIN vatextra AS ve ON vi.vatextraid = ve.vatextraid LEFT JOIN partner AS pv ON pv.partnerid = "
    "vi.partnerid ";

// A record without a document shows its own description in the document column.
const char kBookHead[] =
    "SELECT ve.name AS ExtraType,vi.vatdate AS regdate,IF(d.documenttype IS NULL,vi.description,CONCAT(d.documenttype,'-',"
    "d.number)) AS document,";

// The document's partner wins over the record's own. The inner IF on city is needed because CONCAT
// returns NULL when one argument is NULL, which would blank the name as well. Total is 0 for a
// record whose value rounds to 0, even if it carries VAT.
const char kBookPartner[] =
    "IF(p.name IS NULL,CONCAT(pv.name,' - ',IF(pv.city IS NULL,'',pv.city)),CONCAT(p.name,' - ',IF(p.city IS NULL,'',"
    "p.city))) AS partnername,IF(p.code IS NULL,pv.code,p.code) AS code,IF(ROUND(vi.value,2) <> 0,ROUND(vi.value + "
    "vi.vat,2),0) AS Total,";

QString BookCondition(int Direction, const WarehouseFilter &Filter)
{
    // Both ends of the period are included. The statement leaves :datefrom and :dateto open, so
    // whoever runs it has to bind both.
    return QStringLiteral("WHERE vi.vatdate >=:datefrom AND vi.vatdate <=:dateto AND vi.direction = %1 %2 ")
        .arg(Direction)
        .arg(Filter.SqlText());
}

} // namespace

// Builds the book of output records (direction 1). Each comparison yields 1 or 0 in SQL, so
// multiplying by it puts a record's amount in the matching columns and 0 in the others: a PS
// record of 100.00 at rate 20 gives Base18 100.00 and Base8 0. Rates 18 and 20 share one pair of
// columns, 8 and 10 the other.
QString KIRSelect(const WarehouseFilter &Filter)
{
    return u(kBookHead)
           + QStringLiteral("IF(d.documentdate IS NULL,vi.vatdate,d.documentdate) AS documentdate,")
           + u(kBookPartner)
           + QStringLiteral(
               "ROUND(vi.value,2) * (vi.vattype = 'OS') AS NoTaxWithPriv,"
               "ROUND(vi.value,2) * (vi.vattype = 'OB') AS NoTaxNoPriv,"
               "ROUND(vi.value,2) * (vi.vattype = 'IS') AS InoWithPriv,"
               "ROUND(vi.value,2) * (vi.vattype = 'IB') AS InoNoPriv,"
               "ROUND(vi.value,2) * ((vi.vatrate = 18) OR (vi.vatrate = 20)) * (vi.vattype = 'PS') AS Base18,"
               "ROUND(vi.vat,2) * ((vi.vatrate = 18) OR (vi.vatrate = 20)) * (vi.vattype = 'PS') AS VAT18,"
               "ROUND(vi.value,2) * ((vi.vatrate = 8) OR (vi.vatrate = 10)) * (vi.vattype = 'PS') AS Base8,"
               "ROUND(vi.vat,2) * ((vi.vatrate = 8) OR (vi.vatrate = 10)) * (vi.vattype = 'PS') AS VAT8 ")
           + u(kBookSources) + BookCondition(1, Filter)
           + QStringLiteral("ORDER BY ve.vatextraid,vi.vatdate,d.documentdate,document");
}

// Builds the book of input records (direction -1), dated by the document's issue date where
// KIRSelect uses the document date. Some columns overlap: US and PO amounts are in BaseWithPriv
// and again in ImpWithTax or FarTotal, so adding all columns would count them twice.
QString KPRSelect(const WarehouseFilter &Filter)
{
    return u(kBookHead)
           + QStringLiteral("IF(d.documentissuedate IS NULL,vi.vatdate,d.documentissuedate) AS documentissuedate,")
           + u(kBookPartner)
           + QStringLiteral(
               "ROUND(vi.value,2) * (vi.vattype = 'OS' OR vi.vattype = 'OB' OR vi.vattype = 'NP') AS NoTax,"
               "ROUND(vi.value,2) * (vi.vattype = 'UB') AS ImpWithoutTax,"
               "ROUND(vi.value,2) * (vi.vattype = 'PS' OR vi.vattype = 'US' OR vi.vattype = 'PO') AS BaseWithPriv,"
               "ROUND(vi.value,2) * (vi.vattype = 'PB') AS BaseWithoutPriv,"
               "ROUND(vi.vat,2) AS TotalVAT,"
               "ROUND(vi.vat,2) * (vi.vattype = 'PS' OR vi.vattype = 'US' OR vi.vattype = 'PO') AS VATWithPriv,"
               "ROUND(vi.vat,2) * (vi.vattype = 'PB') AS VATWithoutPriv,"
               "ROUND(vi.value,2) * (vi.vattype = 'US') AS ImpWithTax,"
               "ROUND(vi.vat,2) * (vi.vattype = 'US') AS ImpWithTaxVAT,"
               "ROUND(vi.value,2) * (vi.vattype = 'PO') AS FarTotal,"
               "ROUND(vi.vat,2) * (vi.vattype = 'PO') AS FarVAT ")
           + u(kBookSources) + BookCondition(-1, Filter)
           + QStringLiteral("ORDER BY ve.vatextraid,vi.vatdate,d.documentissuedate,document");
}

// Adds the per-category summaries into one output and one input total and lays them out as the ten
// rows of the return. Empty lists still give all ten rows, with zeros.
QList<ReturnRow> BuildReturn(const QList<POPDVIRow> &Output, const QList<POPDVPRow> &Input)
{
    POPDVIRow o;
    for (const POPDVIRow &r : Output) {
        o.NoTaxWithPriv += r.NoTaxWithPriv;
        o.NoTaxNoPriv += r.NoTaxNoPriv;
        o.Base18 += r.Base18;
        o.VAT18 += r.VAT18;
        o.Base8 += r.Base8;
        o.VAT8 += r.VAT8;
    }
    POPDVPRow p;
    for (const POPDVPRow &r : Input) {
        p.ImpBase += r.ImpBase;
        p.ImpVAT += r.ImpVAT;
        p.FarBase += r.FarBase;
        p.FarVAT += r.FarVAT;
        p.OtherBase += r.OtherBase;
        p.OtherVAT += r.OtherVAT;
    }
    const auto R = RoundUnitsHalfEven;
    QList<ReturnRow> rows;
    const auto add = [&rows](const char *desc, const char *group, bool hasValue, qint64 value, bool hasVAT, qint64 vat) {
        ReturnRow row;
        // The number comes from the position, so the order of the add calls below is the numbering
        // BuildReturnXml relies on.
        row.Index = static_cast<int>(rows.size()) + 1;
        row.Description = u(desc);
        row.Group = u(group);
        row.HasValue = hasValue;
        // An amount the row does not have is forced to 0; HasValue and HasVAT tell it apart from a
        // real zero.
        row.Value = hasValue ? value : 0;
        row.HasVAT = hasVAT;
        row.VAT = hasVAT ? vat : 0;
        rows << row;
    };
    add(DESC_1, GRP_1, true, o.NoTaxWithPriv, false, 0);
    add(DESC_2, GRP_1, true, o.NoTaxNoPriv, false, 0);
    add(DESC_3, GRP_1, true, o.Base18, true, o.VAT18);
    add(DESC_4, GRP_1, true, o.Base8, true, o.VAT8);
    // Each part is rounded to whole units before adding, then turned back into cents. With VAT18
    // and VAT8 both at 1050 cents, each rounds to 10 and the total is 2000, not 2100.
    const qint64 vat5 = (R(o.VAT18) + R(o.VAT8)) * 100;
    add(DESC_5, GRP_1, true, (R(o.NoTaxWithPriv) + R(o.NoTaxNoPriv) + R(o.Base18) + R(o.Base8)) * 100, true, vat5);
    add(DESC_6, GRP_2, true, p.ImpBase, true, p.ImpVAT);
    add(DESC_7, GRP_2, true, p.FarBase, true, p.FarVAT);
    add(DESC_8, GRP_2, true, p.OtherBase, true, p.OtherVAT);
    const qint64 vat9 = (R(p.ImpVAT) + R(p.FarVAT) + R(p.OtherVAT)) * 100;
    add(DESC_9, GRP_2, true, (R(p.ImpBase) + R(p.FarBase) + R(p.OtherBase)) * 100, true, vat9);
    // Row 10 is output VAT minus input VAT. A negative result means more input than output: 2000 -
    // 5000 gives -3000, and that sign makes BuildReturnXml write the refund elements.
    add(DESC_10, GRP_3, false, 0, true, vat5 - vat9);
    return rows;
}

// --- return XML -------------------------------------------------------------------------------

QString XmlEscape(const QString &Text)
{
    QString out;
    out.reserve(Text.size());
    // One pass over the source characters means the & of an inserted reference is not escaped
    // again. Characters outside the basic plane arrive as two surrogate halves, and both pass
    // through the default branch.
    for (const QChar c : Text) {
        const char16_t code = c.unicode();
        switch (code) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        default:
            // XML 1.0 has no way to carry other control characters, not even as references.
            if (code < 0x20 && code != u'\t' && code != u'\n' && code != u'\r')
                break;
            // U+FFFE and U+FFFF are not allowed in XML 1.0 either, so they are dropped.
            if (code == 0xFFFE || code == 0xFFFF)
                break;
            out += c;
        }
    }
    return out;
}

// Replaces the Serbian Latin letters that carry diacritics with plain ones and leaves everything
// else, Cyrillic included, as it is. Đ and đ become two letters, so the result can be longer than
// the input: "Đurđevo" gives "Djurdjevo".
QString Transliterate(const QString &Text)
{
    QString out;
    out.reserve(Text.size() + 4);
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case u'Š': out += QLatin1Char('S'); break;
        case u'š': out += QLatin1Char('s'); break;
        case u'Đ': out += QLatin1String("Dj"); break;
        case u'đ': out += QLatin1String("dj"); break;
        case u'Č': case u'Ć': out += QLatin1Char('C'); break;
        case u'č': case u'ć': out += QLatin1Char('c'); break;
        case u'Ž': out += QLatin1Char('Z'); break;
        case u'ž': out += QLatin1Char('z'); break;
        default: out += c;
        }
    }
    return out;
}

// Only month and year are compared, not days: 2024-03-01 to 2024-03-15 gives "1", while 2024-01-01
// to 2024-03-31 gives "3".
QString PeriodPOB(const QDate &From, const QDate &To)
{
    // A month of one year is a monthly return; a January to January of the next year is not.
    return From.month() == To.month() && From.year() == To.year() ? QStringLiteral("1") : QStringLiteral("3");
}

namespace {

// Collects XML text strictly in the order of the calls. Values are escaped, but element names and
// anything given to raw are written as they stand, so those must already be valid markup. text()
// transliterates before escaping; amount() takes cents and writes whole units.
class ElementWriter
{
public:
    void element(const char *name, const QString &value)
    {
        m_text += QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>') + XmlEscape(value) + QLatin1String("</")
                  + QLatin1String(name) + QLatin1Char('>');
    }
    void text(const char *name, const QString &value) { element(name, Transliterate(value)); }
    void amount(const char *name, qint64 cents) { element(name, QString::number(RoundUnitsForText(cents))); }
    void raw(const QString &text) { m_text += text; }
    QString result() const { return m_text; }

private:
    QString m_text;
};

} // namespace

QByteArray BuildReturnXml(const ReturnExport &Data)
{
    // The declaration names no encoding, for which XML assumes UTF-8; the toUtf8 at the end has to
    // stay in step with that.
    ElementWriter w;
    w.raw(QStringLiteral("<?xml version=\"1.0\"?><EPPPDV xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><envelopa timestamp=\"0001-01-01T00:00:00\" "
                         "nacinPodnosenja=\"elektronski\"><sadrzaj>"));
    w.text("OJ", Data.OrganizationalUnit);
    w.element("PIB", Data.Code);
    w.text("Firma", Data.Name);
    w.text("Opstina", Data.Community);
    w.text("Adresa", Data.Address);
    w.element("Od_Datum", Data.DateFrom);
    w.element("Do_Datum", Data.DateTo);
    w.text("Mesto", Data.City);
    w.element("Datum_Prijave", Data.ApplicationDate);
    w.text("OdgovornoLice", Data.ResponsiblePerson);
    // Indexed by row number minus one, so row 3 writes its value as Iznos_003 and its VAT as
    // Iznos_103.
    static const char *const values[] = {"Iznos_001", "Iznos_002", "Iznos_003", "Iznos_004", "Iznos_005",
                                         "Iznos_006", "Iznos_007", "Iznos_008", "Iznos_009"};
    // The first two entries are null because rows 1 and 2 carry no VAT amount; the loop skips
    // them.
    static const char *const vats[] = {nullptr,     nullptr,     "Iznos_103", "Iznos_104", "Iznos_105",
                                       "Iznos_106", "Iznos_107", "Iznos_108", "Iznos_109"};
    for (const ReturnRow &row : Data.Rows) {
        if (row.Index >= 1 && row.Index <= 9) {
            w.amount(values[row.Index - 1], row.Value);
            if (vats[row.Index - 1])
                w.amount(vats[row.Index - 1], row.VAT);
        } else if (row.Index == 10) {
            w.amount("Iznos_110", row.VAT);
            // The refund choice is written only when row 10 is negative. The two elements are
            // always opposite, so exactly one of them is "true".
            if (row.VAT < 0) {
                w.element("PovracajDA", Data.Refund ? QStringLiteral("true") : QStringLiteral("false"));
                w.element("PovracajNE", Data.Refund ? QStringLiteral("false") : QStringLiteral("true"));
            }
        }
    }
    // The period dates go into the XML as the given text and are parsed only here, so they are
    // expected in the form yyyy-MM-dd.
    w.element("PeriodPOB", PeriodPOB(QDate::fromString(Data.DateFrom, Qt::ISODate), QDate::fromString(Data.DateTo, Qt::ISODate)));
    w.raw(QStringLiteral("</sadrzaj> "));
    // The attachment repeats the header data under its own element names, and the envelope is
    // closed only after it.
    if (Data.Attachment) {
        w.raw(QStringLiteral("<prilozi><prilogKMPDV>"));
        w.text("OrgJed_PU", Data.OrganizationalUnit);
        w.element("Od_Datum", Data.DateFrom);
        w.element("Do_Datum", Data.DateTo);
        w.element("PIB", Data.Code);
        w.text("Firma", Data.Name);
        w.text("Adresa", Data.Address);
        w.amount("Iznos_KMPDV_201", Data.KMPDV201);
        w.amount("Iznos_KMPDV_206", Data.KMPDV206);
        w.amount("Iznos_KMPDV_306", Data.KMPDV306);
        w.text("Mesto", Data.City);
        w.element("Datum", Data.ApplicationDate);
        w.text("OdgovornoLice", Data.ResponsiblePerson);
        w.raw(QStringLiteral("</prilogKMPDV></prilozi>"));
    }
    w.raw(QStringLiteral("</envelopa></EPPPDV>"));
    return w.result().toUtf8();
}

// Returns a name without an extension. An export made on 2024-04-05 at 09:07:03 for March starts
// with "pppdv_20240405090703_" and ends with "_20240301_20240331". The time down to the second
// keeps later exports of the same period apart.
QString ReturnFileName(const QDateTime &Now, const QString &Code, const QDate &From, const QDate &To)
{
    return QStringLiteral("pppdv_") + Now.toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('_') + Code
           + QLatin1Char('_') + From.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_')
           + To.toString(QStringLiteral("yyyyMMdd"));
}

// --- search panel ---------------------------------------------------------------------------

QString VATListSelect()
{
    // Selects every column of the record plus captions for its links; the statement number is
    // reached through the statement item. The LEFT JOINs keep unlinked records, whose captions are
    // then NULL. The text ends in a space because VATSearchSQL appends WHERE directly.
    return QStringLiteral(
        "SELECT vi.*,CONCAT(d.documenttype,'-',d.number) AS document,CONCAT(bs.number,'') AS statement,CONCAT(p.name,'') AS "
        "Partner FROM vatitem AS vi LEFT JOIN document AS d ON vi.documentid = d.documentid LEFT JOIN bankstatementitem AS "
        "bsi ON vi.bankstatementitemid = bsi.bankstatementitemid LEFT JOIN bankstatement AS bs ON bsi.bankstatementid = "
        "bs.bankstatementid LEFT JOIN partner AS p ON p.partnerid = vi.partnerid ");
}

// Turns the filled search fields into conditions joined with AND; an empty field adds none, and an
// entirely empty search lists all records. Direction "Nabavka" with rate "10" gives WHERE
// vi.direction = -1 AND vi.vatrate = '10'. No ORDER BY is added, so the caller can append its own.
QString VATSearchSQL(const VATSearch &Search, int ExtraID)
{
    // These values become part of the statement text instead of being bound, so each one goes
    // through AddSlashes before it is put between quotes.
    const auto quoted = [](const QString &v) { return QLatin1Char('\'') + AddSlashes(v) + QLatin1Char('\''); };
    QStringList where;
    if (!Search.Direction.isEmpty())
        where << QStringLiteral("vi.direction = %1").arg(GetDirection(Search.Direction));
    if (!Search.VATType.isEmpty())
        where << QStringLiteral("vi.vattype = ") + quoted(GetDBType(Search.VATType));
    if (!Search.DateFrom.isEmpty())
        where << QStringLiteral("vi.vatdate >= ") + quoted(Search.DateFrom);
    if (!Search.DateTo.isEmpty())
        where << QStringLiteral("vi.vatdate <= ") + quoted(Search.DateTo);
    if (!Search.VATRate.isEmpty())
        where << QStringLiteral("vi.vatrate = ") + quoted(Search.VATRate);
    // The expression from the select list is repeated because a column alias such as document
    // cannot be used in WHERE.
    if (!Search.Document.isEmpty())
        where << QStringLiteral("CONCAT(d.documenttype,'-',d.number) = ") + quoted(Search.Document);
    // A category name that has no ID leaves the search unrestricted by category.
    if (!Search.ExtraType.isEmpty() && ExtraID > 0)
        where << QStringLiteral("vi.vatextraid = %1").arg(ExtraID);
    QString sql = VATListSelect();
    if (!where.isEmpty())
        sql += QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "));
    return sql;
}

// --- records ----------------------------------------------------------------------------------

int TVATRecords::ExtraIDByName(const QString &Name)
{
    // If several categories share a name, the lowest ID is taken, so the answer stays the same
    // from call to call.
    const QVariant id = m_c.scalar(QStringLiteral("SELECT vatextraid FROM vatextra WHERE name = :name ORDER BY vatextraid LIMIT 1"),
                                   {{QStringLiteral("name"), Name}});
    // -1 stands for "not found"; VATSearchSQL takes that as no category condition.
    return id.isValid() && !id.isNull() ? id.toInt() : -1;
}

void TVATRecords::DocumentRecords(int DocumentID, QDate &Earliest, int &Count)
{
    // An aggregate without GROUP BY returns one row even when the document has no records: the
    // count is then 0 and MIN is NULL, which toDate turns into an invalid date.
    const pel::SqlRows rows = m_c.select(
        QStringLiteral("SELECT MIN(vatdate) AS earliest, COUNT(vatitemid) AS itemcount FROM vatitem WHERE documentid = :id"),
        {{QStringLiteral("id"), DocumentID}});
    Earliest = rows.isEmpty() ? QDate() : rows.value(0, 0).toDate();
    Count = rows.isEmpty() ? 0 : rows.value(0, 1).toInt();
}

// Deletes all records of the document, however many there are, and returns the result of exec. The
// closed period is not looked at here; DocumentRecords gives the earliest date a caller can test
// with InClosedPeriod first.
int TVATRecords::DeleteDocumentRecords(int DocumentID)
{
    return m_c.exec(QStringLiteral("DELETE FROM vatitem WHERE documentid = :id"), {{QStringLiteral("id"), DocumentID}});
}

int TVATRecords::SpecificCategory()
{
    // 0, also the default, means no category is set; TVATCheck::Documents leaves documents out
    // only for a value above 0.
    return TDBIniFile(&m_c).ReadInteger(QStringLiteral("Document"), QStringLiteral("SpecificCategoryPrIDVAT"), 0);
}

bool TVATRecords::DocumentHasCategory(int DocumentID, int CategoryID)
{
    // One matching item is enough, hence LIMIT 1: the question is only whether a row exists.
    return !m_c.select(QStringLiteral("SELECT pc.categoryprid FROM documentitem AS di LEFT JOIN productcategorypr AS pc ON "
                                      "di.productid = pc.productid WHERE di.documentid = :doc AND pc.categoryprid = :cat LIMIT 1"),
                       {{QStringLiteral("doc"), DocumentID}, {QStringLiteral("cat"), CategoryID}})
                .isEmpty();
}

// --- summaries --------------------------------------------------------------------------------

namespace {

pel::SqlParams Period(const QString &From, const QString &To)
{
    // The names must equal the :datefrom and :dateto placeholders in the statements of this unit.
    return {{QStringLiteral("datefrom"), From}, {QStringLiteral("dateto"), To}};
}

qint64 CentsOf(const pel::SqlRow &r, const char *column)
{
    // A NULL column converts to 0.0 and so counts as no amount.
    return Cents(r[QString::fromLatin1(column)].toDouble());
}

} // namespace

// Sums the output records of the period per category. Amounts are rounded to two decimals per
// record before summing, as in KIRSelect, so the sums agree with the book's rows. Domestic and
// export amounts are merged here: OS with IS, and OB with IB.
QList<POPDVIRow> TVATSummaries::Output(const QString &From, const QString &To, const WarehouseFilter &Filter)
{
    const QString sql = QStringLiteral(
        "SELECT ve.vatextraid AS extraid, MIN(ve.name) AS ExtraType,"
        "SUM(ROUND(vi.value,2) * (vi.vattype = 'OS' OR vi.vattype = 'IS')) AS NoTaxWithPriv,"
        "SUM(ROUND(vi.value,2) * (vi.vattype = 'OB' OR vi.vattype = 'IB')) AS NoTaxNoPriv,"
        "SUM(ROUND(vi.value,2) * ((vi.vatrate = 18) OR (vi.vatrate = 20)) * (vi.vattype = 'PS')) AS Base18,"
        "SUM(ROUND(vi.vat,2) * ((vi.vatrate = 18) OR (vi.vatrate = 20)) * (vi.vattype = 'PS')) AS VAT18,"
        "SUM(ROUND(vi.value,2) * ((vi.vatrate = 8) OR (vi.vatrate = 10)) * (vi.vattype = 'PS')) AS Base8,"
        "SUM(ROUND(vi.vat,2) * ((vi.vatrate = 8) OR (vi.vatrate = 10)) * (vi.vattype = 'PS')) AS VAT8,"
        "SUM(IF(ROUND(vi.value,2) <> 0,ROUND(vi.value + vi.vat,2),0)) AS Total ")
                        + u(kBookSources) + BookCondition(1, Filter) + QStringLiteral("GROUP BY ve.vatextraid ORDER BY ve.vatextraid");
    QList<POPDVIRow> rows;
    for (const pel::SqlRow &r : m_c.select(sql, Period(From, To))) {
        POPDVIRow row;
        // Records without a category form a group of their own, whose NULL ID becomes 0.
        row.ExtraID = r[QStringLiteral("extraid")].toInt();
        row.ExtraType = r[QStringLiteral("ExtraType")].toString();
        row.NoTaxWithPriv = CentsOf(r, "NoTaxWithPriv");
        row.NoTaxNoPriv = CentsOf(r, "NoTaxNoPriv");
        row.Base18 = CentsOf(r, "Base18");
        row.VAT18 = CentsOf(r, "VAT18");
        row.Base8 = CentsOf(r, "Base8");
        row.VAT8 = CentsOf(r, "VAT8");
        row.Total = CentsOf(r, "Total");
        rows << row;
    }
    return rows;
}

// Sums the input records per category and splits them the way the return needs: import (US),
// farmers (PO) and everything else. The rest is derived after reading instead of being selected.
QList<POPDVPRow> TVATSummaries::Input(const QString &From, const QString &To, const WarehouseFilter &Filter)
{
    const QString sql = QStringLiteral(
        "SELECT ve.vatextraid AS extraid, MIN(ve.name) AS ExtraType,"
        "SUM(ROUND(vi.value,2) * (vi.vattype = 'US')) AS ImpBase,"
        "SUM(ROUND(vi.vat,2) * (vi.vattype = 'US')) AS ImpVAT,"
        "SUM(ROUND(vi.value,2) * (vi.vattype = 'PO')) AS FarBase,"
        "SUM(ROUND(vi.vat,2) * (vi.vattype = 'PO')) AS FarVAT,"
        "SUM(ROUND(vi.value,2) * (vi.vattype = 'PS' OR vi.vattype = 'US' OR vi.vattype = 'PO')) AS BaseWithPriv,"
        "SUM(ROUND(vi.value,2) * (vi.vattype = 'PB')) AS BaseWithoutPriv,"
        "SUM(ROUND(vi.value,2) * (vi.vattype = 'UB')) AS ImpWithoutTax,"
        "SUM(ROUND(vi.value,2) * (vi.vattype = 'OS' OR vi.vattype = 'OB' OR vi.vattype = 'NP')) AS NoTax,"
        "SUM(ROUND(vi.vat,2) * (vi.vattype = 'PS' OR vi.vattype = 'US' OR vi.vattype = 'PO')) AS VATWithPriv ")
                        + u(kBookSources) + BookCondition(-1, Filter) + QStringLiteral("GROUP BY ve.vatextraid ORDER BY ve.vatextraid");
    QList<POPDVPRow> rows;
    for (const pel::SqlRow &r : m_c.select(sql, Period(From, To))) {
        POPDVPRow row;
        row.ExtraID = r[QStringLiteral("extraid")].toInt();
        row.ExtraType = r[QStringLiteral("ExtraType")].toString();
        row.ImpBase = CentsOf(r, "ImpBase");
        row.ImpVAT = CentsOf(r, "ImpVAT");
        row.FarBase = CentsOf(r, "FarBase");
        row.FarVAT = CentsOf(r, "FarVAT");
        row.BaseWithPriv = CentsOf(r, "BaseWithPriv");
        row.VATWithPriv = CentsOf(r, "VATWithPriv");
        // BaseWithPriv already contains US and PO, so they are subtracted to leave the rest. With
        // PS 1000, US 200, PO 50 and PB 30, that is 1250 + 30 - 200 - 50 = 1030, which is PS plus
        // PB.
        row.OtherBase = row.BaseWithPriv + CentsOf(r, "BaseWithoutPriv") + CentsOf(r, "ImpWithoutTax") + CentsOf(r, "NoTax")
                        - row.ImpBase - row.FarBase;
        // Only VAT from VATWithPriv enters, so after the subtraction this is the VAT of the PS
        // records; VAT on PB records is not part of it.
        row.OtherVAT = row.VATWithPriv - row.ImpVAT - row.FarVAT;
        rows << row;
    }
    return rows;
}

// --- consistency check ------------------------------------------------------------------------

namespace {

// Registered R, M and A documents by their date, K and U by their issue date, in the period.
QString CheckedDocuments(const WarehouseFilter &Filter)
{
    // Documents uses this same condition in its three statements, so documents, records and
    // skipped categories cover one set. It expects the alias d, and the period placeholders occur
    // several times but are bound once by name.
    return QStringLiteral(
               "d.status = 'p' AND (d.documenttype = 'R' OR d.documenttype = 'M' OR d.documenttype = 'A' OR d.documenttype = "
               "'K' OR d.documenttype = 'U') AND (((d.documenttype = 'R') AND (d.documentdate >=:datefrom AND "
               "d.documentdate <=:dateto)) OR ((d.documenttype = 'M') AND (d.documentdate >=:datefrom AND d.documentdate "
               "<=:dateto)) OR ((d.documenttype = 'A') AND (d.documentdate >=:datefrom AND d.documentdate <=:dateto)) OR "
               "((d.documenttype = 'K') AND (d.documentissuedate >=:datefrom AND d.documentissuedate <=:dateto)) OR "
               "((d.documenttype = 'U') AND (d.documentissuedate >=:datefrom AND d.documentissuedate <=:dateto))) ")
           + Filter.SqlText();
}

QString DocCaption(const QString &Type, const QString &Number)
{
    return GetDocDescription(Type) + QLatin1Char('-') + Number;
}

} // namespace

QList<CheckEntry> TVATCheck::Run(const QString &From, const QString &To, const WarehouseFilter &Filter)
{
    // The entries appear in the order of these calls. The warehouse filter applies only to the
    // first and last check, and the last one takes no start date.
    QList<CheckEntry> out;
    Documents(out, From, To, Filter);
    AdvancePayments(out, From, To);
    RecordsWithoutDocument(out, From, To);
    UnclosedAdvances(out, To, Filter);
    return out;
}

// Compares the VAT worked out from each document's items with the VAT of its records, and lists
// the documents where they differ. Three grouped statements gather the data and the comparison is
// then made in memory by document ID.
void TVATCheck::Documents(QList<CheckEntry> &Out, const QString &From, const QString &To, const WarehouseFilter &Filter)
{
    const pel::SqlParams period = Period(From, To);
    const pel::SqlRows docs = m_c.select(
        QStringLiteral(
            "SELECT d.documentid,d.documenttype,d.number,(SUM(ROUND((CASE di.rebatetype WHEN 'P' THEN "
            "ROUND(ROUND(di.quantity * di.price,2) - ROUND(ROUND(di.quantity * di.price,2) * di.rebate / 100,2),2) WHEN 'I' "
            "THEN ROUND(ROUND(di.quantity * di.price,2) - ROUND(di.quantity * di.rebate,2),2) WHEN 'T' THEN "
            "ROUND(ROUND(di.quantity * di.price,2) - di.rebate,2) END * di.intax / 100 + 0.000001) * (d.documenttype = "
            "'K'),2)) + SUM(ROUND((di.price * di.intax / 100 + 0.000001) * (d.documenttype = 'U'),2))) - "
            "SUM(ROUND((di.itemvalue * di.taxvalue / 100 + 0.000001) * (d.documenttype = 'R' OR d.documenttype = 'M' OR "
            "d.documenttype = 'A'),2)) AS vat, p.name AS partnername FROM document AS d INNER JOIN documentitem AS di ON "
            "di.documentid = d.documentid INNER JOIN currency AS c ON c.code = d.documentcurrency AND c.status = 'primary' "
            "LEFT JOIN partner AS p ON p.partnerid = d.partnerid WHERE ")
            + CheckedDocuments(Filter) + QStringLiteral(" GROUP BY d.documentid"),
        period);
    if (docs.isEmpty())
        return;

    // The records' VAT of every such document in one grouped statement, not one per document.
    QHash<int, qint64> records;
    for (const pel::SqlRow &r :
         m_c.select(QStringLiteral("SELECT vi.documentid, SUM(ROUND(vi.direction * vi.vat,2)) AS vat FROM vatitem AS vi "
                                   "INNER JOIN document AS d ON d.documentid = vi.documentid WHERE ")
                        + CheckedDocuments(Filter) + QStringLiteral(" GROUP BY vi.documentid"),
                    period))
        records.insert(r[0].toInt(), Cents(r[1].toDouble()));

    // Documents holding a product of the category the setting names are left out; the setting
    // is read once, the documents found in one statement.
    QSet<int> skipped;
    const int category = TVATRecords(m_c).SpecificCategory();
    if (category > 0) {
        // A copy of the period gets the extra value, so the shared parameters stay as the other
        // statements need them.
        pel::SqlParams params = period;
        params.insert(QStringLiteral("cat"), category);
        for (const pel::SqlRow &r : m_c.select(
                 QStringLiteral("SELECT DISTINCT di.documentid FROM documentitem AS di INNER JOIN productcategorypr AS pc ON "
                                "di.productid = pc.productid INNER JOIN document AS d ON d.documentid = di.documentid "
                                "WHERE pc.categoryprid = :cat AND ")
                     + CheckedDocuments(Filter),
                 params))
            skipped.insert(r[0].toInt());
    }

    for (const pel::SqlRow &r : docs) {
        const int id = r[0].toInt();
        if (skipped.contains(id))
            continue;
        const QString type = r[1].toString();
        const qint64 document = Cents(r[3].toDouble());
        // A document without any records counts as 0, so its whole VAT shows up as the difference.
        const qint64 record = records.value(id, 0);
        // In cents: M documents may differ by up to 0.49, the others by up to 0.09.
        const qint64 tolerance = type == QLatin1String("M") ? 50 : 10;
        // The signs are opposite, so a match adds up to zero: a K document with 20.00 VAT gives
        // 2000 and its input record -2000.
        if (record == -document || std::llabs(document + record) < tolerance)
            continue;
        // An advance invoice whose records sum to zero VAT, or that has none, is not reported.
        if (type == QLatin1String("A") && record == 0)
            continue;
        CheckEntry e;
        e.Description = u(WRN_DESC);
        e.Document = DocCaption(type, r[2].toString());
        e.Partner = r[4].toString();
        // The opposite signs served only the comparison; the list shows both amounts as positive.
        e.DocumentVAT = FromCents(std::llabs(document));
        e.EvidenceVAT = FromCents(std::llabs(record));
        Out << e;
    }
}

// Compares bank statement items tied to a document of status "n" with the VAT records linked to
// the same item. Because vatitem is inner-joined, an item without any record is not listed here.
void TVATCheck::AdvancePayments(QList<CheckEntry> &Out, const QString &From, const QString &To)
{
    const pel::SqlRows rows = m_c.select(
        QStringLiteral(
            "SELECT bs.number,bs.statementdate,bsi.credit,bsi.debit,bsi.description,SUM(ROUND(vi.direction * (vi.value + "
            "vi.vat),2)) AS vat,p.name AS partnername FROM bankstatementitem AS bsi INNER JOIN bankstatement AS bs ON "
            "bs.bankstatementid = bsi.bankstatementid INNER JOIN document AS d ON bsi.documentid = d.documentid INNER JOIN "
            "vatitem AS vi ON vi.bankstatementitemid = bsi.bankstatementitemid INNER JOIN currency AS c ON c.code = "
            "bs.currency AND c.status = 'primary' LEFT JOIN partner AS p ON p.partnerid = bsi.partnerid WHERE d.status = "
            "'n' AND bs.statementdate >=:datefrom AND bs.statementdate <=:dateto GROUP BY bsi.bankstatementitemid"),
        Period(From, To));
    for (const pel::SqlRow &r : rows) {
        const qint64 debit = Cents(r[QStringLiteral("debit")].toDouble());
        // Money paid out counts as minus and money received as plus, which follows the record
        // direction. So no sign is turned here: a credit of 120.00 matches an output record of
        // 100.00 plus 20.00 VAT, both giving 12000.
        const qint64 amount = debit != 0 ? -debit : Cents(r[QStringLiteral("credit")].toDouble());
        const qint64 sum = Cents(r[QStringLiteral("vat")].toDouble());
        if (sum == amount || std::llabs(sum - amount) < 10)
            continue;
        CheckEntry e;
        e.Description = u(WRN_DESC_ACC);
        e.Document = r[0].toString() + QLatin1Char('-') + r[1].toDate().toString(QStringLiteral("dd.MM.yyyy"));
        e.Partner = r[QStringLiteral("partnername")].toString();
        // In these entries both amounts are gross, the payment and the records' value plus VAT,
        // although the fields are named for VAT.
        e.DocumentVAT = FromCents(std::llabs(amount));
        e.EvidenceVAT = FromCents(std::llabs(sum));
        Out << e;
    }
}

// Lists records that nothing supports: no document or one of status "n", and neither a statement
// item nor a partner of their own. A link to either of the last two is enough to keep a record off
// the list.
void TVATCheck::RecordsWithoutDocument(QList<CheckEntry> &Out, const QString &From, const QString &To)
{
    const pel::SqlRows rows = m_c.select(
        QStringLiteral("SELECT vi.vatdate,ROUND(vi.vat,2) AS vatvalue,d.documenttype,d.number FROM vatitem AS vi LEFT JOIN "
                       "document AS d ON vi.documentid = d.documentid LEFT JOIN bankstatementitem AS bsi ON "
                       "vi.bankstatementitemid = bsi.bankstatementitemid LEFT JOIN partner AS pv ON vi.partnerid = "
                       "pv.partnerid WHERE (d.documentid IS NULL OR d.status = 'n') AND bsi.bankstatementitemid IS NULL AND "
                       "pv.partnerid IS NULL AND vi.vatdate >=:datefrom AND vi.vatdate <=:dateto ORDER BY vi.vatdate, "
                       "vi.vatitemid"),
        Period(From, To));
    for (const pel::SqlRow &r : rows) {
        CheckEntry e;
        e.Description = u(WRN_UNREG_DOC_FMT).replace(QStringLiteral("%s"), r[0].toDate().toString(QStringLiteral("dd.MM.yyyy")));
        e.Image = 1;
        e.Document = DocCaption(r[2].toString(), r[3].toString());
        // There is no document amount to compare with, so it is marked as absent instead of being
        // shown as 0. The record's VAT keeps its sign, unlike in the other checks.
        e.HasDocumentVAT = false;
        e.EvidenceVAT = r[1].toDouble();
        Out << e;
    }
}

// Finds advance invoices whose recorded VAT has not been cancelled by records in the opposite
// direction. There is no lower date limit, so advances from earlier periods stay on the list until
// they are closed.
void TVATCheck::UnclosedAdvances(QList<CheckEntry> &Out, const QString &To, const WarehouseFilter &Filter)
{
    // The link to a later document is read apart from the sum: joined in, a second link would
    // count the records twice.
    const pel::SqlRows rows = m_c.select(
        QStringLiteral("SELECT d.documentid,d.number,d.documenttype,SUM(ROUND(vi.direction * vi.vat,2)) AS vat,p.name AS "
                       "partnername,(SELECT MAX(dd.relateddocumentid) FROM documentdoc AS dd WHERE dd.documentid = "
                       "d.documentid) AS reldoc FROM document AS d INNER JOIN vatitem AS vi ON d.documentid = vi.documentid "
                       "INNER JOIN currency AS c ON c.code = d.documentcurrency AND c.status = 'primary' LEFT JOIN partner "
                       "AS p ON p.partnerid = d.partnerid WHERE d.status = 'p' AND (d.documenttype = 'A') AND "
                       "d.documentdate <=:dateto ")
            + Filter.SqlText() + QStringLiteral(" GROUP BY d.documentid"),
        {{QStringLiteral("dateto"), To}});
    for (const pel::SqlRow &r : rows) {
        const qint64 sum = Cents(r[QStringLiteral("vat")].toDouble());
        // An advance of +20.00 with a later -20.00 sums to 0 and counts as closed; so does a
        // remainder under 0.10 or a negative one.
        if (sum < 10)
            continue;
        const QVariant rel = r[QStringLiteral("reldoc")];
        CheckEntry e;
        e.Description = u(WRN_DESC_ADV);
        e.Document = DocCaption(r[2].toString(), r[1].toString());
        e.Partner = r[QStringLiteral("partnername")].toString();
        e.DocumentVAT = 0;
        e.EvidenceVAT = FromCents(std::llabs(sum));
        e.Advance = true;
        // MAX over no links gives NULL, shown as "Ne", just like an ID of 0; another related
        // document gives "Da". The link is only shown and does not decide whether the advance is
        // listed.
        e.Linked = u(!rel.isNull() && rel.toInt() != 0 ? "Da" : "Ne");
        Out << e;
    }
}

} // namespace vat
