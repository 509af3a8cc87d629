#pragma once
// Document numbers from the company's template: a counter of the documents of the same type,
// return flag and period, a date, the warehouse's name or code and ISO 7064 MOD 97-10 check
// digits. The text work is pure (DocNumberBuilder); TDocNumbering adds the database count and
// the test whether a number is taken.
//
// Template tokens: {g} / {m} / {d} a counter digit place (the counter runs per year, month or
// day; the first of them present decides), {mag} the warehouse's name, {magkod} its code, {mod}
// the check digits over every digit before; everything else is a Delphi date-time pattern
// ("yy", "mm" month, "nn" minute, text in double quotes literal).

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "platform/Connection.h"

namespace pel {
class Query;
}

namespace document {

enum class CounterPeriod { None, Year, Month, Day };

// The counter's period: {g} year, else {m} month, else {d} day, else none (no number).
CounterPeriod CounterPeriodOf(const QString &Template);
// The first day of the period and the first day after it.
void PeriodBounds(CounterPeriod Period, const QDate &Date, QDate &From, QDate &To);
bool TemplateUsesWarehouse(const QString &Template);

// 98 - (digits * 100 mod 97) as two digits, worked out digit by digit so that any length of
// digit string gives the right remainder; empty when Digits holds no digit.
QString Mod97CheckDigits(const QString &Text);

struct DocNumberParts
{
    qlonglong Counter = 1;
    QDate Date;
    QString WarehouseName;
    QString WarehouseCode;
};

// The number the template gives for the parts; empty when the template has no counter token.
QString BuildDocNumber(const QString &Template, const DocNumberParts &Parts);

// What GetDocNum needs to know about the document being numbered.
struct DocNumberRequest
{
    QString DocType;
    QString DocReturn = QStringLiteral("n"); // "y" or "n"
    QDate Date;
    int WarehouseID = 0;
    int InWarehouseID = 0;
    int DocumentID = 0; // the document being numbered; 0 for a new one
};

class TDocNumbering
{
public:
    explicit TDocNumbering(pel::Connection &Connection);

    // The next number for the request: 1 + the documents of its type, return flag and period
    // (per warehouse when the template names one), moved on to the next counter whose number
    // no other document of the type and return flag holds.
    QString GetDocNum(const QString &Template, bool InternalTransferNumbering, DocNumberRequest Request);

    // The documents counted for the request's period (its warehouse filters already applied),
    // summed from the kept counts (documentnumbercount).
    qlonglong CountInPeriod(CounterPeriod Period, const DocNumberRequest &Request);

    // The kept counts: every write of document rows takes the rows' part out before it
    // (Uncount, with the ids of the rows about to change or go) and puts it back after
    // (Count, with the ids written), inside the write's transaction. Both read the stored rows,
    // so a row counted once is taken out once whatever changed in between, and a row already
    // gone counts nothing.
    void Uncount(const QVariantList &DocumentIDs);
    void Count(const QVariantList &DocumentIDs);
    // For documents deleted by statements of their own (the common delete): their part, read
    // before (locking those documents only, so a question asked meanwhile blocks no one's
    // numbering), is taken out after with UncountParts.
    pel::SqlRows CountedParts(const QVariantList &DocumentIDs);
    void UncountParts(const pel::SqlRows &Parts);
    // Every count again from the documents (one grouped statement, in a transaction), and the
    // mark that the counts are kept. Runs by itself when the mark is missing: a new database,
    // one restored from a copy made before the counts were kept.
    void RebuildCounts();
    // Keeps the counts in step with a dataset that writes table document.
    static void TrackWrites(pel::Query &Query);
    // True when a document other than DocumentID of that type and return flag has the number
    // (the test of the number's uniqueness on post).
    bool NumberTaken(const QString &DocType, const QString &DocReturn, const QString &Number, int DocumentID);

    // The SQL of both questions (for plan checks). CountSql is the count over the documents
    // themselves, which the kept counts stand for (checks and benchmarks compare the two).
    static QString CountSql(bool ByWarehouse, bool ByInWarehouse);
    static QString KeptCountSql(bool ByWarehouse, bool ByInWarehouse);
    static QString TakenSql();

private:
    void adjustCounts(const QVariantList &DocumentIDs, int Sign);
    void ensureCounts();

    pel::Connection &m_connection;
};

} // namespace document
