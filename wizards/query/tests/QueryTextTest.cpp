// The query text on its own: segments, parameter names, statements, descriptions, the refused
// commands and the values that may go into the text.
#include <gtest/gtest.h>

#include "QueryText.h"

using namespace querywizard;

// Splitting, name parsing and type lookup are checked apart from each other, since each one takes
// plain strings and needs no database.
TEST(QueryTextTest, SegmentsGiveTheTextBack)
{
    // Besides ordinary queries the list has adjacent brackets, a stray closing bracket, an opening
    // one that is never closed, and a null string.
    const QString texts[] = {
        QStringLiteral("SELECT * FROM partner WHERE partnerid = [partner.id:Kupac] AND d >= '[date:Od]'"),
        QStringLiteral("### *Opis [Od]\nSELECT 1"), QStringLiteral("[a][b]x]y[c"), QString()};
    // Joining with an empty separator must restore the text exactly, so the split may not trim or
    // drop a character even where brackets do not pair up.
    for (const QString &t : texts)
        EXPECT_EQ(SplitSegments(t).join(QString()), t);
    // A parameter segment keeps its brackets, which is what tells it from the plain text around
    // it.
    EXPECT_EQ(SplitSegments(QStringLiteral("a[x:y]b")), (QStringList{"a", "[x:y]", "b"}));
    QString name, type;
    ParseParameterName(QStringLiteral("date:Od"), name, type);
    EXPECT_EQ(name, QStringLiteral("Od"));
    EXPECT_EQ(type, QStringLiteral("date"));
    // Both variables still hold "Od" and "date" from the first call, so a name without a colon
    // must actively clear the type.
    ParseParameterName(QStringLiteral("Od"), name, type);
    EXPECT_EQ(name, QStringLiteral("Od"));
    EXPECT_TRUE(type.isEmpty());
    // Lookup ignores case; an empty or unknown word gives -1 instead of an error.
    const struct {
        const char *word;
        int index;
    } types[] = {{"string", 0}, {"FLOAT", 1}, {"Partner.Id", 3}, {"partner.partnertype", 14}, {"", -1}, {"int", -1}};
    for (const auto &c : types)
        EXPECT_EQ(GetParameterTypeIndex(QString::fromUtf8(c.word)), c.index) << c.word;
}

TEST(QueryTextTest, StatementsAndDescription)
{
    // Lines of a statement are joined with a blank after each, hence the trailing blank in the
    // results. A line starting with ### ends a statement, whatever follows it, and runs of such
    // lines yield no empty statement.
    const struct {
        const char *text;
        QStringList statements;
    } cases[] = {
        {"SELECT 1", {"SELECT 1 "}},
        {"SELECT a\nFROM b\n###", {"SELECT a FROM b "}},
        {"CREATE TABLE t (a INT)\r\n### \r\n###\r\n\r\n###x\r\nSELECT * FROM t", {"CREATE TABLE t (a INT) ", "SELECT * FROM t "}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitStatements(QString::fromUtf8(c.text)), c.statements) << c.text;
    // Each description line is trimmed and gets one blank; the empty "### *" adds no line to the
    // result.
    EXPECT_EQ(ReportDescription(QStringLiteral("### *Prva\n### *\n### * Druga \nSELECT 1")),
              QStringLiteral("Prva \r\nDruga "));
    EXPECT_EQ(GetTableNameFromAlterSQL(QStringLiteral("ALTER TABLE novi ADD b INT")), QStringLiteral("novi"));
    EXPECT_EQ(GetTableNameFromDropSQL(QStringLiteral("DROP TABLE IF EXISTS stari")), QStringLiteral("stari"));
}

TEST(QueryTextTest, RefusedCommandsWhateverBlankFollows)
{
    // DROP TABLE is refused outright without IF EXISTS; with it the answer depends on the tables,
    // so the whole list "a, b" comes back for the caller to look up.
    const struct {
        const char *statement;
        TStatementCheck check;
        const char *command, *table;
    } cases[] = {
        {"DELETE FROM partner", TStatementCheck::Refused, "DELETE", ""},
        {"delete\tFROM partner", TStatementCheck::Refused, "DELETE", ""},
        {"  Delete\nFROM partner", TStatementCheck::Refused, "DELETE", ""},
        {"ALTER\tTABLE  novi ADD b INT", TStatementCheck::RefusedIfTableExists, "ALTER", "novi"},
        {"DROP TABLE partner", TStatementCheck::Refused, "DROP", ""},
        {"DROP\tTABLE IF  EXISTS a, b", TStatementCheck::RefusedIfTableExists, "DROP", "a, b"},
        {"TRUNCATE tmp", TStatementCheck::Runs, "", ""},
        {"UPDATE product SET active = 'y'", TStatementCheck::Runs, "", ""},
        {"SELECT deleted FROM x", TStatementCheck::Runs, "", ""},
    };
    for (const auto &c : cases) {
        QString command, table;
        EXPECT_EQ(CheckStatement(QString::fromUtf8(c.statement), command, table), c.check) << c.statement;
        EXPECT_EQ(command, QString::fromUtf8(c.command)) << c.statement;
        EXPECT_EQ(table, QString::fromUtf8(c.table)) << c.statement;
    }
}

TEST(QueryTextTest, ValuesGoInByTheirType)
{
    // Text, including the unknown type -1, is escaped with backslashes, while numbers, dates and
    // id lists must match as a whole. A decimal comma becomes a point, and 2023-02-29 fails
    // because 2023 is not a leap year.
    const struct {
        int type;
        const char *value;
        bool ok;
        const char *out;
    } cases[] = {
        {ptString, "O'Brien\\", true, "O\\'Brien\\\\"},
        {-1, "x' OR '1'='1", true, "x\\' OR \\'1\\'=\\'1"},
        {ptPartnerType, "kupac'", true, "kupac\\'"},
        {ptFloat, "12.5", true, "12.5"},
        {ptFloat, "12,5", true, "12.5"},
        {ptFloat, "1 OR 1=1", false, ""},
        {ptDate, "2024-02-29", true, "2024-02-29"},
        {ptDate, "2023-02-29", false, ""},
        {ptDate, "2024-01-01' OR '1", false, ""},
        {ptPartnerId, "42", true, "42"},
        {ptPartnerId, "42 OR 1=1", false, ""},
        {ptProductIds, "1,2,3", true, "1,2,3"},
        {ptProductIds, "1,2);DROP TABLE x", false, ""},
        {ptLoggedUserId, "7", true, "7"},
    };
    for (const auto &c : cases) {
        QString out;
        EXPECT_EQ(SafeParamValue(c.type, QString::fromUtf8(c.value), out), c.ok) << c.value;
        // The output is compared only for accepted values; what it holds after a refusal is left
        // open.
        if (c.ok)
            EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.value;
    }
}
