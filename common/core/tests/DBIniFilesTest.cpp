#include <memory>

#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "core/DBIniFiles.h"
#include "platform/Connection.h"
#include "platform/Format.h"

namespace {

using torvane::test::DatabaseTest;
using torvane::test::StatementCounter;

class DBIniFileTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        conn = pel::Connection::fromDatabase(connection());
        ini = std::make_unique<TDBIniFile>(conn.get());
    }

    void store(const QString &ident, const QString &value)
    {
        db().exec(QStringLiteral("REPLACE INTO ini (section, ident, value) VALUES ('Test', '%1', '%2')").arg(ident, value));
    }

    std::unique_ptr<pel::Connection> conn;
    std::unique_ptr<TDBIniFile> ini;
};

TEST_F(DBIniFileTest, TextSurvivesQuotesAndBackslashes)
{
    const QString value = QStringLiteral("O'Brien \\ \"x\" %1 \n druga linija; Đurđevdan");
    ini->WriteString(QStringLiteral("Sekcija's"), QStringLiteral("Ključ\\"), value);
    EXPECT_EQ(ini->ReadString(QStringLiteral("Sekcija's"), QStringLiteral("Ključ\\"), QString()), value);
    // A later write replaces the row.
    ini->WriteString(QStringLiteral("Sekcija's"), QStringLiteral("Ključ\\"), QStringLiteral("novo"));
    EXPECT_EQ(ini->ReadString(QStringLiteral("Sekcija's"), QStringLiteral("Ključ\\"), QString()), QStringLiteral("novo"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ini WHERE ident = 'Ključ\\\\'")).toInt(), 1);
}

TEST_F(DBIniFileTest, MissingKeyGivesDefaultAndWritesNothing)
{
    const int before = db().scalar(QStringLiteral("SELECT COUNT(*) FROM ini")).toInt();
    EXPECT_EQ(ini->ReadString(QStringLiteral("Nema"), QStringLiteral("x"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("Nema"), QStringLiteral("x"), 42), 42);
    EXPECT_TRUE(ini->ReadBool(QStringLiteral("Nema"), QStringLiteral("x"), true));
    EXPECT_EQ(ini->ReadFloat(QStringLiteral("Nema"), QStringLiteral("x"), 2.5), 2.5);
    const QDateTime when(QDate(2020, 5, 6), QTime(7, 8, 9));
    EXPECT_EQ(ini->ReadDateTime(QStringLiteral("Nema"), QStringLiteral("x"), when), when);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ini")).toInt(), before);
}

TEST_F(DBIniFileTest, ValueForms)
{
    const struct {
        const char *stored;
        bool asBool; // with default false
        int asInt;   // with default -1
        double asFloat; // with default -1
    } cases[] = {
        {"True", true, -1, -1},
        {"true", true, -1, -1},
        {"FALSE", false, -1, -1},
        {"1", true, 1, 1},
        {"0", false, 0, 0},
        {"-7", true, -7, -7},
        {"yes", false, -1, -1},
        {"1.5", true, -1, 1.5},
        {"1,5", false, -1, -1},
        {"", false, -1, -1},
        {"12abc", false, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        store(QStringLiteral("v"), QString::fromUtf8(c.stored));
        EXPECT_EQ(ini->ReadBool(QStringLiteral("Test"), QStringLiteral("v"), false), c.asBool);
        EXPECT_EQ(ini->ReadInteger(QStringLiteral("Test"), QStringLiteral("v"), -1), c.asInt);
        EXPECT_EQ(ini->ReadFloat(QStringLiteral("Test"), QStringLiteral("v"), -1), c.asFloat);
    }
}

TEST_F(DBIniFileTest, NumbersUseAPointWhateverTheDisplaySeparator)
{
    pel::DecimalSeparatorScope comma(QLatin1Char(','));
    ini->WriteFloat(QStringLiteral("Test"), QStringLiteral("f"), 1.5);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT value FROM ini WHERE section = 'Test' AND ident = 'f'")).toString(),
              QStringLiteral("1.5"));
    EXPECT_EQ(ini->ReadFloat(QStringLiteral("Test"), QStringLiteral("f"), 0), 1.5);
    ini->WriteFloat(QStringLiteral("Test"), QStringLiteral("f"), 0.1 + 0.2);
    EXPECT_EQ(ini->ReadString(QStringLiteral("Test"), QStringLiteral("f"), QString()), QStringLiteral("0.3"));

    ini->WriteBool(QStringLiteral("Test"), QStringLiteral("b"), true);
    EXPECT_EQ(ini->ReadString(QStringLiteral("Test"), QStringLiteral("b"), QString()), QStringLiteral("True"));
    ini->WriteInteger(QStringLiteral("Test"), QStringLiteral("i"), -12);
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("Test"), QStringLiteral("i"), 0), -12);

    const QDateTime when(QDate(2021, 3, 4), QTime(12, 0));
    ini->WriteDateTime(QStringLiteral("Test"), QStringLiteral("d"), when);
    EXPECT_EQ(ini->ReadString(QStringLiteral("Test"), QStringLiteral("d"), QString()), QStringLiteral("44259.5"));
    EXPECT_EQ(ini->ReadDateTime(QStringLiteral("Test"), QStringLiteral("d"), QDateTime()), when);
}

TEST_F(DBIniFileTest, OneStatementPerOperation)
{
    StatementCounter counter(connection());
    ini->ReadBool(QStringLiteral("Test"), QStringLiteral("b"), false);
    ini->WriteString(QStringLiteral("Test"), QStringLiteral("s"), QStringLiteral("x"));
    EXPECT_EQ(counter.count(), 2);
}

// Whole sections and single keys come back in one statement; many values go in one transaction.
TEST_F(DBIniFileTest, SectionsReadAtOnceAndValuesWrittenTogether)
{
    db().exec(QStringLiteral("DELETE FROM ini"));
    ini->WriteValues({{QStringLiteral("CompanyInfo"), QStringLiteral("Name"), QStringLiteral("Firma \"Jug\" d.o.o.")},
                      {QStringLiteral("CompanyInfo"), QStringLiteral("City"), QStringLiteral("Niš")},
                      {QStringLiteral("Report"), QStringLiteral("ReportDescription"), QStringLiteral("<x/>")},
                      {QStringLiteral("Report"), QStringLiteral("Other"), QStringLiteral("no")},
                      {QStringLiteral("Appearance"), QStringLiteral("GetWindow"), QStringLiteral("True")}});

    StatementCounter counter(connection());
    const TDBIniValues values = ini->ReadSections({QStringLiteral("companyinfo"), QStringLiteral("Appearance")},
                                                  {{QStringLiteral("Report"), QStringLiteral("ReportDescription")}});
    EXPECT_EQ(counter.count(), 1);
    EXPECT_EQ(values.ReadString(QStringLiteral("CompanyInfo"), QStringLiteral("name")), QStringLiteral("Firma \"Jug\" d.o.o."));
    EXPECT_EQ(values.Idents(QStringLiteral("CompanyInfo")), (QStringList{QStringLiteral("Name"), QStringLiteral("City")}));
    EXPECT_TRUE(values.ReadBool(QStringLiteral("Appearance"), QStringLiteral("GetWindow"), false));
    EXPECT_TRUE(values.Has(QStringLiteral("Report"), QStringLiteral("ReportDescription")));
    EXPECT_FALSE(values.Has(QStringLiteral("Report"), QStringLiteral("Other"))) << "only the key asked for";
    EXPECT_EQ(values.ReadInteger(QStringLiteral("CompanyInfo"), QStringLiteral("Missing"), 7), 7);

    // Writing again replaces the values in place.
    ini->WriteValues({{QStringLiteral("CompanyInfo"), QStringLiteral("City"), QStringLiteral("Beograd")}});
    EXPECT_EQ(ini->ReadString(QStringLiteral("CompanyInfo"), QStringLiteral("City"), QString()), QStringLiteral("Beograd"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ini WHERE section = 'CompanyInfo'")).toInt(), 2);
}

} // namespace
