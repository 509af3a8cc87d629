#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "core/DocNumbering.h"
#include "platform/Connection.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Query.h"

using namespace document;

namespace {

struct BuildCase
{
    const char *templ;
    qlonglong counter;
    QDate date;
    const char *name;
    const char *code;
    const char *expected;
};

TEST(DocNumberBuild, TemplateTable)
{
    const QDate d(2025, 4, 9);
    const BuildCase cases[] = {
        {"{g}{g}{g}/yy", 7, d, "", "", "007/25"},
        {"{g}{g}{g}/yy", 1235, d, "", "", "1235/25"},        // more digits than places: nothing cut
        {"{magkod}-{m}{m}{m}", 12, d, "Centrala", "M1", "M1-012"},
        {"{g}{g}{g}/yy-{mod}", 7, d, "", "", "007/25-57"}, // digits 725 -> 98 - 72500 mod 97
        {"{d}{d}.mm.yyyy", 3, d, "", "", "03.04.2025"},    // points stay, mm is the month
        {"{g}{g}-mm-nn", 5, d, "", "", "05-04-00"},        // nn is the minute
        {"\"RN\"{g}{g}{g}/yy", 7, d, "", "", "RN007/25"},  // quoted text stays as written
        {"{mag}/{g}{g}", 4, d, "Centrala", "C", "Centrala/04"}, // the name is not read as date letters
        {"yy/{mag}", 4, d, "Centrala", "C", ""},           // no counter token: no number
        {"{m}{m}/{d}", 2, d, "", "", "02/{9}"},            // {m} counts; {d} is then date text (the day)
        {"{g}{g}{g}/yy", 1, QDate(2030, 1, 1), "", "", "001/30"},
    };
    for (const BuildCase &c : cases) {
        DocNumberParts parts;
        parts.Counter = c.counter;
        parts.Date = c.date;
        parts.WarehouseName = QString::fromUtf8(c.name);
        parts.WarehouseCode = QString::fromUtf8(c.code);
        EXPECT_EQ(BuildDocNumber(QString::fromUtf8(c.templ), parts).toStdString(), c.expected) << c.templ << " " << c.counter;
    }
}

TEST(DocNumberBuild, CheckDigitsOfLongDigitStrings)
{
    // Digit strings beyond a 64-bit integer still get the true remainder.
    const std::pair<const char *, const char *> cases[] = {
        {"007/25", "57"},
        {"123456789012345678901234567890", "39"},
        {"99999999999999999999", "76"},
        {"0", "98"},
        {"A-B", ""},
    };
    for (const auto &[text, digits] : cases)
        EXPECT_EQ(Mod97CheckDigits(QString::fromLatin1(text)).toStdString(), digits) << text;

    DocNumberParts parts;
    parts.Counter = 1;
    parts.Date = QDate(2025, 1, 1);
    parts.WarehouseCode = QStringLiteral("12345678901234567890");
    EXPECT_EQ(BuildDocNumber(QStringLiteral("{magkod}{g}{mod}"), parts),
              QStringLiteral("123456789012345678901") + Mod97CheckDigits(QStringLiteral("123456789012345678901")));
}

TEST(DocNumberBuild, Periods)
{
    QDate from, to;
    PeriodBounds(CounterPeriod::Year, QDate(2024, 2, 29), from, to);
    EXPECT_EQ(from, QDate(2024, 1, 1));
    EXPECT_EQ(to, QDate(2025, 1, 1));
    PeriodBounds(CounterPeriod::Month, QDate(2024, 12, 31), from, to);
    EXPECT_EQ(from, QDate(2024, 12, 1));
    EXPECT_EQ(to, QDate(2025, 1, 1));
    PeriodBounds(CounterPeriod::Day, QDate(2024, 12, 31), from, to);
    EXPECT_EQ(to, QDate(2025, 1, 1));
    EXPECT_EQ(CounterPeriodOf(QStringLiteral("{d}{m}")), CounterPeriod::Month);
    EXPECT_EQ(CounterPeriodOf(QStringLiteral("{mag}")), CounterPeriod::None);
}

class DocNumberingDbTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        conn = pel::Connection::fromDatabase(connection());
        db().exec(QStringLiteral("DELETE FROM document"));
        db().exec(QStringLiteral("DELETE FROM warehouse"));
        TDocNumbering(*conn).RebuildCounts();
    }

    // Documents are written the way the application writes them: through a dataset whose
    // writes keep the numbering counts.
    std::unique_ptr<pel::Query> documents(const QString &where = QStringLiteral("documentid = -1"))
    {
        auto q = std::make_unique<pel::Query>(conn.get());
        q->setSql(QStringLiteral("SELECT * FROM document WHERE ") + where);
        TDocNumbering::TrackWrites(*q);
        q->open();
        return q;
    }

    int doc(const char *type, const char *number, const QDate &date, int warehouse = 1, int inWarehouse = 0,
            const char *docReturn = "n")
    {
        auto q = documents();
        q->append();
        q->fieldByName(QStringLiteral("documenttype")).setValue(QString::fromLatin1(type));
        q->fieldByName(QStringLiteral("number")).setValue(number ? QVariant(QString::fromUtf8(number)) : QVariant());
        q->fieldByName(QStringLiteral("documentdate")).setValue(date);
        q->fieldByName(QStringLiteral("warehouseid")).setValue(warehouse);
        q->fieldByName(QStringLiteral("inwarehouseid")).setValue(inWarehouse);
        q->fieldByName(QStringLiteral("docreturn")).setValue(QString::fromLatin1(docReturn));
        q->post();
        return q->fieldByName(QStringLiteral("documentid")).asInteger();
    }

    // The kept count against the count over the documents themselves, for every question the
    // numbering can ask about the given types, periods and warehouses.
    void expectCountsAgree(const char *step)
    {
        TDocNumbering numbering(*conn);
        for (const char *type : {"R", "K"})
            for (const char *ret : {"n", "y"})
                for (const auto &[period, date] : std::initializer_list<std::pair<CounterPeriod, QDate>>{
                         {CounterPeriod::Year, QDate(2025, 6, 1)}, {CounterPeriod::Month, QDate(2025, 3, 1)},
                         {CounterPeriod::Day, QDate(2025, 3, 3)}, {CounterPeriod::Year, QDate(2024, 6, 1)}})
                    for (const auto &[warehouse, inWarehouse] : std::initializer_list<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 2}, {2, 0}})
                        for (int documentId : {0, m_probe}) {
                            DocNumberRequest r;
                            r.DocType = QString::fromLatin1(type);
                            r.DocReturn = QString::fromLatin1(ret);
                            r.Date = date;
                            r.WarehouseID = warehouse;
                            r.InWarehouseID = inWarehouse;
                            r.DocumentID = documentId;
                            QDate from, to;
                            PeriodBounds(period, date, from, to);
                            pel::SqlParams params{{QStringLiteral("type"), r.DocType},
                                                  {QStringLiteral("docreturn"), r.DocReturn},
                                                  {QStringLiteral("fromdate"), pel::sqlDate(from)},
                                                  {QStringLiteral("todate"), pel::sqlDate(to)},
                                                  {QStringLiteral("documentid"), documentId}};
                            if (warehouse > 0)
                                params.insert(QStringLiteral("warehouseid"), warehouse);
                            if (warehouse > 0 && inWarehouse > 0)
                                params.insert(QStringLiteral("inwarehouseid"), inWarehouse);
                            const qlonglong direct =
                                conn->scalar(TDocNumbering::CountSql(warehouse > 0, warehouse > 0 && inWarehouse > 0), params).toLongLong();
                            EXPECT_EQ(numbering.CountInPeriod(period, r), direct)
                                << step << ": " << type << ret << " " << qPrintable(pel::sqlDate(from)) << " warehouse " << warehouse
                                << "/" << inWarehouse << " document " << documentId;
                        }
    }

    int m_probe = 0;

    QString next(const QString &templ, const char *type, const QDate &date, int warehouse = 1, int inWarehouse = 0,
                 int documentId = 0, bool internalTransfer = false, const char *docReturn = "n")
    {
        DocNumberRequest r;
        r.DocType = QString::fromLatin1(type);
        r.DocReturn = QString::fromLatin1(docReturn);
        r.Date = date;
        r.WarehouseID = warehouse;
        r.InWarehouseID = inWarehouse;
        r.DocumentID = documentId;
        TDocNumbering numbering(*conn);
        return numbering.GetDocNum(templ, internalTransfer, r);
    }

    std::unique_ptr<pel::Connection> conn;
    const QString defaultTemplate = QStringLiteral("{g}{g}{g}/yy");
};

TEST_F(DocNumberingDbTest, CountsTypeReturnAndPeriodSkippingCashRegisterAndItself)
{
    const QDate d(2025, 6, 1);
    for (int i = 1; i <= 6; ++i)
        doc("R", QStringLiteral("%1/25").arg(i, 3, 10, QLatin1Char('0')).toUtf8().constData(), d.addDays(i));
    doc("R", "kasa", d);                         // the cash register's documents never count
    doc("R", "900/24", QDate(2024, 12, 31));     // last year
    doc("K", "001/25", d);                       // another type
    doc("R", "001/25", d, 1, 0, "y");            // a return counts apart
    EXPECT_EQ(next(defaultTemplate, "R", d), QStringLiteral("007/25"));
    EXPECT_EQ(next(defaultTemplate, "R", d, 1, 0, 0, false, "y"), QStringLiteral("002/25"));
    EXPECT_EQ(next(defaultTemplate, "R", QDate(2026, 1, 1)), QStringLiteral("001/26"));
    // Re-numbering a document of the period does not count it twice.
    const int own = doc("R", "007/25", d);
    EXPECT_EQ(next(defaultTemplate, "R", d, 1, 0, own), QStringLiteral("007/25"));
    EXPECT_EQ(next(QStringLiteral("{m}{m}-mm"), "R", QDate(2025, 6, 20)), QStringLiteral("08-06"));
}

TEST_F(DocNumberingDbTest, DeletedDocumentDoesNotRepeatATakenNumber)
{
    const QDate d(2025, 3, 3);
    doc("R", "001/25", d);
    const int second = doc("R", "002/25", d);
    doc("R", "003/25", d);
    documents(QStringLiteral("documentid = %1").arg(second))->remove();
    // Two documents are left, but 003/25 is taken: the next free counter is used.
    EXPECT_EQ(next(defaultTemplate, "R", d), QStringLiteral("004/25"));
    // A long run of taken numbers (numbered by hand) is skipped in batches.
    for (int i = 4; i <= 40; ++i)
        doc("R", QStringLiteral("%1/25").arg(i, 3, 10, QLatin1Char('0')).toUtf8().constData(), QDate(2024, 1, 1));
    EXPECT_EQ(next(defaultTemplate, "R", d), QStringLiteral("041/25"));
    TDocNumbering numbering(*conn);
    EXPECT_TRUE(numbering.NumberTaken(QStringLiteral("R"), QStringLiteral("n"), QStringLiteral("003/25"), 0));
    EXPECT_FALSE(numbering.NumberTaken(QStringLiteral("R"), QStringLiteral("y"), QStringLiteral("003/25"), 0));
}

TEST_F(DocNumberingDbTest, WarehouseTemplatesCountPerWarehouse)
{
    db().exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name, code) VALUES (1, 'Centrala', 'C1'), (2, 'Prodavnica', 'P2')"));
    const QDate d(2025, 5, 5);
    doc("I", "a", d, 1, 2);
    doc("I", "b", d, 1, 2);
    doc("I", "c", d, 1, 1);
    doc("I", "d", d, 2, 1);
    const QString templ = QStringLiteral("{mag}/{g}{g}{g}");
    // Per sending warehouse while the internal-transfer numbering is off.
    EXPECT_EQ(next(templ, "I", d, 1, 2, 0, false), QStringLiteral("Centrala/004"));
    // Per sending and receiving warehouse when on; the receiving warehouse's name is printed.
    EXPECT_EQ(next(templ, "I", d, 1, 2, 0, true), QStringLiteral("Prodavnica/003"));
    // Without a warehouse token every warehouse counts together.
    EXPECT_EQ(next(defaultTemplate, "I", d, 1, 2, 0, true), QStringLiteral("005/25"));
    EXPECT_EQ(next(QStringLiteral("{magkod}-{g}{g}"), "I", d, 9, 0), QStringLiteral("-01"));
}

TEST_F(DocNumberingDbTest, QuestionsUseTheirIndexes)
{
    const auto keys = [&](const QString &sql, const pel::SqlParams &params) {
        const pel::SqlRows rows = conn->select(QStringLiteral("EXPLAIN ") + sql, params);
        return rows.value(0, QStringLiteral("possible_keys")).toString();
    };
    const pel::SqlParams count{{QStringLiteral("type"), QStringLiteral("R")}, {QStringLiteral("docreturn"), QStringLiteral("n")},
                               {QStringLiteral("fromdate"), QStringLiteral("2025-01-01")},
                               {QStringLiteral("todate"), QStringLiteral("2026-01-01")},
                               {QStringLiteral("documentid"), 0}, {QStringLiteral("warehouseid"), 1}};
    EXPECT_TRUE(keys(TDocNumbering::CountSql(true, false), count).contains(QStringLiteral("document_numbering")));
    // The kept count: a range of the counts' key and one document by its key.
    for (const pel::SqlRow &r : conn->select(QStringLiteral("EXPLAIN ") + TDocNumbering::KeptCountSql(true, false), count)) {
        const QString table = r[QStringLiteral("table")].toString();
        if (table == QStringLiteral("documentnumbercount") || table == QStringLiteral("document"))
            EXPECT_EQ(r[QStringLiteral("key")].toString(), QStringLiteral("PRIMARY")) << qPrintable(table);
    }
    const pel::SqlParams taken{{QStringLiteral("type"), QStringLiteral("R")}, {QStringLiteral("docreturn"), QStringLiteral("n")},
                               {QStringLiteral("n0"), QStringLiteral("001/25")}, {QStringLiteral("documentid"), 0}};
    EXPECT_TRUE(keys(TDocNumbering::TakenSql(), taken).contains(QStringLiteral("document_type_number")));
}

// The counts numbering sums are kept by the application as it writes documents: after any mix
// of writes they must equal the count over the documents themselves.
TEST_F(DocNumberingDbTest, KeptCountsFollowEveryWrite)
{
    const QDate d(2025, 3, 3);
    const int a = doc("R", "001/25", d, 1, 2);
    doc("R", "002/25", d.addDays(1), 1, 0);
    doc("r", "003/25", d, 1, 2);          // the type compares without regard to case
    doc("R", "kasa", d);                  // never counted
    doc("R", "KASA", d);                  // nor in capitals
    doc("R", nullptr, d);                 // a document without a number is not counted either
    doc("R", "004/25", d, 1, 2, "y");
    doc("K", "001/25", QDate(2024, 12, 31), 2);
    m_probe = a;
    expectCountsAgree("inserts");

    {   // moving a document to another day, type, warehouse, return flag and to "kasa" and back
        auto q = documents(QStringLiteral("documentid = %1").arg(a));
        const QList<std::pair<const char *, QVariant>> edits{
            {"documentdate", QDate(2025, 7, 1)}, {"documenttype", QStringLiteral("K")}, {"warehouseid", 2},
            {"docreturn", QStringLiteral("y")},   {"number", QStringLiteral("kasa")},   {"number", QStringLiteral("9/25")},
            {"documentdate", QVariant()},         {"documentdate", QDate(2025, 3, 3)},  {"warehouseid", QVariant()}};
        for (const auto &[f, v] : edits) {
            q->edit();
            q->fieldByName(QLatin1String(f)).setValue(v);
            q->post();
            expectCountsAgree(f);
        }
    }

    {   // a refused write puts the counts back with everything else
        auto q = documents(QStringLiteral("documentid = %1").arg(a));
        q->edit();
        q->fieldByName(QStringLiteral("documentdate")).setValue(QDate(2025, 3, 4));
        q->fieldByName(QStringLiteral("number")).setValue(QString(60, QLatin1Char('x'))); // longer than the column
        EXPECT_THROW(q->post(), pel::Error);
        q->cancel();
        expectCountsAgree("refused update");
    }

    {   // cached updates: inserts, changes and deletes applied together
        auto q = documents(QStringLiteral("documenttype = 'R'"));
        q->setCachedUpdates(true);
        for (int i = 0; i < 3; ++i) {
            q->append();
            q->fieldByName(QStringLiteral("documenttype")).setValue(QStringLiteral("R"));
            q->fieldByName(QStringLiteral("number")).setValue(QStringLiteral("c%1").arg(i));
            q->fieldByName(QStringLiteral("documentdate")).setValue(d.addDays(i));
            q->fieldByName(QStringLiteral("warehouseid")).setValue(1);
            q->post();
        }
        ASSERT_TRUE(q->locate(QStringLiteral("number"), QStringLiteral("002/25")));
        q->edit();
        q->fieldByName(QStringLiteral("documentdate")).setValue(QDate(2025, 3, 1));
        q->post();
        ASSERT_TRUE(q->locate(QStringLiteral("number"), QStringLiteral("003/25")));
        q->remove();
        q->applyUpdates();
        expectCountsAgree("cached apply");
    }

    documents(QStringLiteral("documentid = %1").arg(a))->remove();
    expectCountsAgree("delete");
}

// A database whose counts were never built (a new one, or one restored from a copy made before
// they were kept) builds them on the first number it gives.
TEST_F(DocNumberingDbTest, CountsAreBuiltWhenTheirMarkIsMissing)
{
    const QDate d(2025, 3, 3);
    for (int i = 0; i < 5; ++i)
        db().insert(QStringLiteral("document"), {{QStringLiteral("documenttype"), QStringLiteral("R")},
                                                 {QStringLiteral("number"), QStringLiteral("h%1").arg(i)},
                                                 {QStringLiteral("documentdate"), d},
                                                 {QStringLiteral("warehouseid"), 1 + i % 2}});
    db().exec(QStringLiteral("DELETE FROM ini WHERE section = 'Document' AND ident = 'NumberCountsKept'"));
    expectCountsAgree("built");
    EXPECT_EQ(next(defaultTemplate, "R", d), QStringLiteral("006/25"));
}

} // namespace
