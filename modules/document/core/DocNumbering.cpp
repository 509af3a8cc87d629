/*
 * Builds document numbers from a template and finds the next free one for a document. GetDocNum
 * derives the counting period from the template, asks CountInPeriod how many documents that period
 * holds, then formats candidates with BuildDocNumber until one is not taken. Counting reads
 * documentnumbercount, a table of kept totals per type, return flag, date and warehouses, so it
 * need not scan the documents. Those totals stay right only if each write to document is
 * bracketed: the old rows are uncounted before the change and the new ones counted after it, which
 * TrackWrites arranges for a query. The first count rebuilds the totals if they were never set up.
 */
#include "DocNumbering.h"

#include <QDateTime>
#include <QSet>

#include "core/DBIniFiles.h"
#include "platform/Connection.h"
#include "platform/Format.h"
#include "platform/Query.h"

namespace document {

namespace {

const QString kYear = QStringLiteral("{g}");
const QString kMonth = QStringLiteral("{m}");
const QString kDay = QStringLiteral("{d}");
const QString kMod = QStringLiteral("{mod}");
const QString kMag = QStringLiteral("{mag}");
const QString kMagKod = QStringLiteral("{magkod}");

// Stand-ins that neither the number pattern nor the date pattern reads as a letter of its own
// (no 0 # . , E d m y h n s z t c a / :), put back after both steps.
const QString kCheckMark = QStringLiteral("{q}");
const QString kNameMark = QStringLiteral("{_}");
const QString kCodeMark = QStringLiteral("{w}");
const QString kSlashMark = QStringLiteral("{x}");
const QString kPointMark = QStringLiteral("{p}");

// Quoted text of the template stays as written: it is lifted out before the number and date
// steps (the number step would drop the quotes and the date step would then read the letters).
QString literalMark(int index)
{
    // The index is written in base 14 with these letters as digits, so each literal gets its own
    // mark: 0 gives "{kb}", 13 gives "{kx}" and 14 gives "{kfb}". The letters must stay clear of
    // those the number and date patterns read.
    static const QString letters = QStringLiteral("bfgijklopruvwx");
    QString code;
    do {
        code.prepend(letters.at(index % letters.size()));
        index /= letters.size();
    } while (index > 0);
    return QStringLiteral("{k") + code + QLatin1Char('}');
}

// Replaces each quoted stretch by a mark and appends its inner text to literals, where the mark's
// index finds it again. For example, {g} "dan" becomes {g} {kb} with "dan" stored at 0.
QString liftLiterals(const QString &text, QStringList &literals)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Only the same kind of quote closes the text, so an apostrophe inside double quotes
            // is plain text. An unclosed quote takes everything to the end of the template.
            const int end = text.indexOf(c, i + 1);
            const QString inner = text.mid(i + 1, end < 0 ? -1 : end - i - 1);
            out += literalMark(static_cast<int>(literals.size()));
            literals << inner;
            i = end < 0 ? static_cast<int>(text.size()) : end;
        } else {
            out += c;
        }
    }
    return out;
}

// Brings two numbers to the form in which the database holds them equal: "AB-7 " and "ab-7" both
// become "ab-7". Leading blanks still count.
QString comparable(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text.toCaseFolded();
}

} // namespace

CounterPeriod CounterPeriodOf(const QString &Template)
{
    // The order matters when a template holds several of these tokens: the year wins over the
    // month and the month over the day. BuildDocNumber fills in the counter only for the winner.
    if (Template.contains(kYear))
        return CounterPeriod::Year;
    if (Template.contains(kMonth))
        return CounterPeriod::Month;
    if (Template.contains(kDay))
        return CounterPeriod::Day;
    return CounterPeriod::None;
}

// To is the first day after the period, so queries must test "date >= From AND date < To". A date
// in December 2024 gives, by month, 2024-12-01 and 2025-01-01. Without a period both dates are
// null.
void PeriodBounds(CounterPeriod Period, const QDate &Date, QDate &From, QDate &To)
{
    switch (Period) {
    case CounterPeriod::Year:
        From = QDate(Date.year(), 1, 1);
        To = From.addYears(1);
        break;
    case CounterPeriod::Month:
        From = QDate(Date.year(), Date.month(), 1);
        To = From.addMonths(1);
        break;
    case CounterPeriod::Day:
        From = Date;
        To = Date.addDays(1);
        break;
    case CounterPeriod::None:
        From = To = QDate();
        break;
    }
}

bool TemplateUsesWarehouse(const QString &Template)
{
    return Template.contains(kMag) || Template.contains(kMagKod);
}

QString Mod97CheckDigits(const QString &Text)
{
    int remainder = 0;
    bool anyDigit = false;
    for (const QChar c : Text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            anyDigit = true;
            // Reducing after each digit keeps the value below 970, so text of any length cannot
            // overflow. Everything but the digits 0 to 9 is skipped.
            remainder = (remainder * 10 + (c.unicode() - '0')) % 97;
        }
    }
    if (!anyDigit)
        return {};
    // Multiplying by 100 makes room for the two check digits, chosen so that the whole number
    // leaves 1 when divided by 97. For "7/2024" the digits 72024 leave 50, then 5000 leaves 53,
    // and 98 - 53 gives "45". The result runs from 02 to 98, hence the padding.
    remainder = (remainder * 100) % 97;
    return QStringLiteral("%1").arg(98 - remainder, 2, 10, QLatin1Char('0'));
}

QString BuildDocNumber(const QString &Template, const DocNumberParts &Parts)
{
    const CounterPeriod period = CounterPeriodOf(Template);
    if (period == CounterPeriod::None)
        return {};
    const QString &counterToken = period == CounterPeriod::Year ? kYear : period == CounterPeriod::Month ? kMonth : kDay;

    // The order of the steps is what keeps text intact: quoted text is lifted first, then tokens
    // and separators become marks, then the number and date patterns are applied, and only then do
    // the marks turn back. With counter 7 in 2024, "{g}/yyyy" goes through "0{x}yyyy", "7{x}yyyy"
    // and "7{x}2024" to "7/2024".
    QStringList literals;
    QString w = liftLiterals(Template, literals);
    w.replace(kMod, kCheckMark);
    w.replace(kMagKod, kCodeMark);
    w.replace(kMag, kNameMark);
    w.replace(QLatin1Char('/'), kSlashMark);
    w.replace(QLatin1Char('.'), kPointMark);
    w.replace(counterToken, QStringLiteral("0"));

    QString text = pel::FormatFloat(w, static_cast<double>(Parts.Counter), pel::FormatSettings::invariant());
    text = pel::FormatDateTime(text, QDateTime(Parts.Date, QTime(0, 0)), pel::FormatSettings::serbian());

    text.replace(kSlashMark, QStringLiteral("/"));
    text.replace(kPointMark, QStringLiteral("."));
    for (int i = static_cast<int>(literals.size()) - 1; i >= 0; --i)
        text.replace(literalMark(i), literals.at(i));
    // Warehouse texts go in after the date step, since letters such as d or m in a name would
    // otherwise be read as parts of a date.
    text.replace(kCodeMark, Parts.WarehouseCode);
    text.replace(kNameMark, Parts.WarehouseName);
    // The check digits come last because they cover every digit of the finished number, including
    // those from the date, the literals and the warehouse. The mark itself holds no digit, so it
    // does not disturb the sum.
    if (text.contains(kCheckMark))
        text.replace(kCheckMark, Mod97CheckDigits(text));
    return text;
}

// ---------------------------------------------------------------------------------------------

TDocNumbering::TDocNumbering(pel::Connection &Connection) : m_connection(Connection)
{
}

QString TDocNumbering::CountSql(bool ByWarehouse, bool ByInWarehouse)
{
    QString sql = QStringLiteral(
        "SELECT COUNT(*) FROM document WHERE documenttype = :type AND docreturn = :docreturn"
        " AND documentdate >= :fromdate AND documentdate < :todate AND number <> 'kasa'"
        " AND documentid <> :documentid");
    if (ByWarehouse) {
        sql += QStringLiteral(" AND warehouseid = :warehouseid");
        if (ByInWarehouse)
            sql += QStringLiteral(" AND inwarehouseid = :inwarehouseid");
    }
    return sql;
}

QString TDocNumbering::TakenSql()
{
    return QStringLiteral("SELECT number FROM document WHERE documenttype = :type AND docreturn = :docreturn"
                          " AND number IN (:n0) AND documentid <> :documentid");
}

// Gives the kept total of the period less the document itself, so numbering a stored document
// again does not count it as its own predecessor. With 5 documents in the period, this one among
// them, the answer is 4 and the next counter is 5. SUM over no rows is NULL, which IFNULL turns
// into 0.
QString TDocNumbering::KeptCountSql(bool ByWarehouse, bool ByInWarehouse)
{
    // The same filter goes into both halves through %1; if they differed, the document could be
    // taken off a total it was never part of.
    QString filter;
    if (ByWarehouse) {
        filter += QStringLiteral(" AND warehouseid = :warehouseid");
        if (ByInWarehouse)
            filter += QStringLiteral(" AND inwarehouseid = :inwarehouseid");
    }
    // The document being numbered is counted already when it is stored in the period: it is
    // taken off again (a look-up by its key).
    return QStringLiteral(
               "SELECT IFNULL((SELECT SUM(documents) FROM documentnumbercount WHERE documenttype = :type"
               " AND docreturn = :docreturn AND documentdate >= :fromdate AND documentdate < :todate%1), 0)"
               " - (SELECT COUNT(*) FROM document WHERE documentid = :documentid AND documenttype = :type"
               " AND docreturn = :docreturn AND documentdate >= :fromdate AND documentdate < :todate"
               " AND number <> 'kasa'%1)")
        .arg(filter);
}

namespace {

const QString kCountsSection = QStringLiteral("Document");
const QString kCountsKept = QStringLiteral("NumberCountsKept");

// The documents numbering counts, grouped by the kept count's key (%1 the figure, %2 a further
// condition).
QString countedRows(const QString &Figure, const QString &Condition)
{
    // Missing warehouses are stored as -1 because MySQL does not treat NULLs in a unique key as
    // equal, so ON DUPLICATE KEY would add a second row instead of updating the first. Documents
    // numbered 'kasa' or without a date are left out here, and the other counting queries must
    // leave out the same ones.
    return QStringLiteral(
               "SELECT documenttype, docreturn, documentdate, IFNULL(warehouseid, -1), IFNULL(inwarehouseid, -1), %1"
               " FROM document WHERE number <> 'kasa' AND documentdate IS NOT NULL%2"
               " GROUP BY documenttype, docreturn, documentdate, IFNULL(warehouseid, -1), IFNULL(inwarehouseid, -1)")
        .arg(Figure, Condition);
}

// The ids as number literals, a block of them per entry: each statement stays small whatever
// the number of rows written at once.
QStringList idBlocks(const QVariantList &DocumentIDs)
{
    QStringList ids;
    for (const QVariant &id : DocumentIDs) {
        // Null ids and values that are no integer are dropped. What remains is rebuilt from the
        // parsed number, so only digits and a sign reach the SQL text.
        bool ok = false;
        const qlonglong n = id.toLongLong(&ok);
        if (ok && !id.isNull())
            ids << QString::number(n);
    }
    QStringList blocks;
    constexpr int block = 500;
    // 1201 ids give blocks of 500, 500 and 201; no ids give no block, and so no statement. The ids
    // should be distinct, because one repeated in two blocks would be counted in both.
    for (qsizetype from = 0; from < ids.size(); from += block)
        blocks << ids.mid(from, block).join(QLatin1Char(','));
    return blocks;
}

} // namespace

// Adds the documents to their totals (Sign 1) or takes them off (Sign -1), reading type, date and
// warehouses from the document rows as they stand at the time of the call. A key without a total
// yet gets a row of its own.
void TDocNumbering::adjustCounts(const QVariantList &DocumentIDs, int Sign)
{
    for (const QString &in : idBlocks(DocumentIDs)) {
        m_connection.exec(
            QStringLiteral("INSERT INTO documentnumbercount (documenttype, docreturn, documentdate, warehouseid, inwarehouseid,"
                           " documents) ")
            + countedRows(QStringLiteral("%1 * COUNT(*)").arg(Sign), QStringLiteral(" AND documentid IN (%1)").arg(in))
            + QStringLiteral(" ON DUPLICATE KEY UPDATE documents = documents + VALUES(documents)"));
    }
}

// Must run while the rows still hold their old values; after the change it would take them off the
// wrong totals.
void TDocNumbering::Uncount(const QVariantList &DocumentIDs)
{
    adjustCounts(DocumentIDs, -1);
}

// The counterpart of Uncount, to be run once the new values are written. A document moved from
// January 31 to February 1 thus leaves the first day's total and joins the second's.
void TDocNumbering::Count(const QVariantList &DocumentIDs)
{
    adjustCounts(DocumentIDs, 1);
}

// Captures what the documents contribute to the totals, so that UncountParts can take it off
// later, even when the rows are gone by then. The row locks of FOR UPDATE last only as long as the
// surrounding transaction, so the caller should have one open.
pel::SqlRows TDocNumbering::CountedParts(const QVariantList &DocumentIDs)
{
    pel::SqlRows parts;
    const QStringList blocks = idBlocks(DocumentIDs);
    // All blocks are joined into one statement, so each key comes back once with its full count.
    if (!blocks.isEmpty())
        parts = m_connection.select(countedRows(QStringLiteral("COUNT(*)"), QStringLiteral(" AND documentid IN (%1)").arg(blocks.join(QLatin1Char(','))))
                                    + QStringLiteral(" FOR UPDATE"));
    return parts;
}

// Expects the column order of countedRows: type, return flag, date, warehouse, receiving
// warehouse, count. Unlike adjustCounts it only updates totals that exist and never adds a row.
void TDocNumbering::UncountParts(const pel::SqlRows &Parts)
{
    for (const pel::SqlRow &part : Parts)
        m_connection.exec(QStringLiteral("UPDATE documentnumbercount SET documents = documents - :documents WHERE documenttype = :type"
                                         " AND docreturn = :docreturn AND documentdate = :date AND warehouseid = :warehouseid"
                                         " AND inwarehouseid = :inwarehouseid"),
                          {{QStringLiteral("type"), part[0]}, {QStringLiteral("docreturn"), part[1]},
                           {QStringLiteral("date"), pel::sqlDate(part[2].toDate())}, {QStringLiteral("warehouseid"), part[3]},
                           {QStringLiteral("inwarehouseid"), part[4]}, {QStringLiteral("documents"), part[5]}});
}

void TDocNumbering::RebuildCounts()
{
    pel::Transaction tx(m_connection);
    m_connection.exec(QStringLiteral("DELETE FROM documentnumbercount"));
    m_connection.exec(
        QStringLiteral("INSERT INTO documentnumbercount (documenttype, docreturn, documentdate, warehouseid, inwarehouseid, documents) ")
        + countedRows(QStringLiteral("COUNT(*)"), {}));
    // The flag is written before the commit and through the same connection, so that it goes with
    // the totals it vouches for.
    TDBIniFile(&m_connection).WriteBool(kCountsSection, kCountsKept, true);
    tx.commit();
}

void TDocNumbering::ensureCounts()
{
    // The flag, not an empty table, tells whether the totals were set up, since a database without
    // documents has none either. Whatever was adjusted before the first rebuild is discarded by
    // it.
    if (!TDBIniFile(&m_connection).ReadBool(kCountsSection, kCountsKept, false))
        RebuildCounts();
}

void TDocNumbering::TrackWrites(pel::Query &Query)
{
    // Each hook makes a short-lived object on the query's own connection, so the totals change in
    // the same transaction as the rows. Assigning here replaces hooks set on the query earlier.
    Query.beforeWriteRows = [](pel::Query &q, const QVariantList &keys) { TDocNumbering(*q.connection()).Uncount(keys); };
    Query.afterWriteRows = [](pel::Query &q, const QVariantList &keys) { TDocNumbering(*q.connection()).Count(keys); };
}

qlonglong TDocNumbering::CountInPeriod(CounterPeriod Period, const DocNumberRequest &Request)
{
    ensureCounts();
    QDate from, to;
    PeriodBounds(Period, Request.Date, from, to);
    // Ids of 0 or less mean no restriction, so all warehouses are counted together. The receiving
    // warehouse narrows the count only in addition to the first one, matching how KeptCountSql
    // nests the two.
    const bool byWarehouse = Request.WarehouseID > 0;
    const bool byInWarehouse = byWarehouse && Request.InWarehouseID > 0;
    pel::SqlParams params{{QStringLiteral("type"), Request.DocType},
                          {QStringLiteral("docreturn"), Request.DocReturn},
                          {QStringLiteral("fromdate"), pel::sqlDate(from)},
                          {QStringLiteral("todate"), pel::sqlDate(to)},
                          {QStringLiteral("documentid"), Request.DocumentID}};
    if (byWarehouse)
        params.insert(QStringLiteral("warehouseid"), Request.WarehouseID);
    if (byInWarehouse)
        params.insert(QStringLiteral("inwarehouseid"), Request.InWarehouseID);
    return m_connection.scalar(KeptCountSql(byWarehouse, byInWarehouse), params).toLongLong();
}

bool TDocNumbering::NumberTaken(const QString &DocType, const QString &DocReturn, const QString &Number, int DocumentID)
{
    return m_connection
        .scalar(QStringLiteral("SELECT COUNT(*) FROM document WHERE documenttype = :type AND docreturn = :docreturn"
                               " AND number = :number AND documentid <> :documentid"),
                {{QStringLiteral("type"), DocType},
                 {QStringLiteral("docreturn"), DocReturn},
                 {QStringLiteral("number"), Number},
                 {QStringLiteral("documentid"), DocumentID}})
        .toLongLong()
        > 0;
}

QString TDocNumbering::GetDocNum(const QString &Template, bool InternalTransferNumbering, DocNumberRequest Request)
{
    const CounterPeriod period = CounterPeriodOf(Template);
    if (period == CounterPeriod::None)
        return {};
    // Clearing the ids widens the count: a template that does not show the warehouse needs one
    // sequence across all of them, or two warehouses would arrive at the same number. The
    // receiving warehouse stays only for internal transfer numbering. Request is a copy, so the
    // caller's values are untouched.
    if (!TemplateUsesWarehouse(Template)) {
        Request.WarehouseID = 0;
        Request.InWarehouseID = 0;
    } else if (!InternalTransferNumbering) {
        Request.InWarehouseID = 0;
    }

    DocNumberParts parts;
    parts.Date = Request.Date;
    if (TemplateUsesWarehouse(Template)) {
        // A receiving warehouse that is still set here gives its name and code to the number;
        // otherwise the first warehouse does. If the id is not found, both texts stay empty.
        const int warehouse = Request.InWarehouseID >= 1 ? Request.InWarehouseID : Request.WarehouseID;
        const pel::SqlRows rows = m_connection.select(
            QStringLiteral("SELECT name, code FROM warehouse WHERE warehouseid = :id"), {{QStringLiteral("id"), warehouse}});
        if (!rows.isEmpty()) {
            parts.WarehouseName = rows.value(0, 0).toString();
            parts.WarehouseCode = rows.value(0, 1).toString();
        }
    }

    // The count alone repeats a number once a document of the period was deleted (or numbered by
    // hand), and the uniqueness test would then refuse every save: the next free counter is
    // taken instead, asking for a batch of candidates at a time.
    qlonglong counter = 1 + CountInPeriod(period, Request);
    constexpr int batch = 16;
    for (;;) {
        QStringList candidates;
        QString in;
        pel::SqlParams params{{QStringLiteral("type"), Request.DocType},
                              {QStringLiteral("docreturn"), Request.DocReturn},
                              {QStringLiteral("documentid"), Request.DocumentID}};
        // Builds 16 consecutive candidates with a named parameter each, n0 to n15. If 3 documents
        // are left after one of 4 was deleted, the batch starts at 4, finds that taken and settles
        // on 5.
        for (int i = 0; i < batch; ++i) {
            parts.Counter = counter + i;
            candidates << BuildDocNumber(Template, parts);
            const QString name = QStringLiteral("n%1").arg(i);
            in += (i ? QStringLiteral(", :") : QStringLiteral(":")) + name;
            params.insert(name, candidates.last());
        }
        QString sql = TakenSql();
        // Widens the single placeholder of TakenSql to the whole batch. The closing bracket is
        // part of the search text, so the edit depends on how TakenSql ends its IN list.
        sql.replace(QStringLiteral(":n0)"), in + QLatin1Char(')'));
        const QStringList taken = m_connection.select(sql, params).stringColumn(0);
        // The column's collation ignores case and trailing blanks: so does the comparison here.
        QSet<QString> takenSet;
        for (const QString &t : taken)
            takenSet.insert(comparable(t));
        // Candidates are tried in ascending order, so the lowest free counter from the starting
        // point wins. Gaps below the start are not filled.
        for (const QString &candidate : std::as_const(candidates))
            if (!takenSet.contains(comparable(candidate)))
                return candidate;
        counter += batch;
    }
}

} // namespace document
