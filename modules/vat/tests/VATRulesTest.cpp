// The module's rules as functions of values: type and direction tables, the record tests, the
// closed period, the warehouse filter, the search statement, the return rows and the XML text.

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include "VATServices.h"

using namespace vat;

TEST(VATRulesTest, TypeAndDirectionTablesRoundTrip)
{
    ASSERT_EQ(DBTypeMap().size(), 10);
    for (const QString &code : DBTypeMap())
        EXPECT_EQ(GetDBType(GetTypeCaption(code)), code);
    EXPECT_EQ(GetTypeCaption(QStringLiteral("US")), QStringLiteral("Uvoz"));
    EXPECT_EQ(GetTypeCaption(QStringLiteral("XX")), QString());
    EXPECT_EQ(GetDBType(QStringLiteral("nešto")), QString());
    EXPECT_EQ(GetDirectionCaption(1), QStringLiteral("Isporuka"));
    EXPECT_EQ(GetDirectionCaption(-1), QStringLiteral("Nabavka"));
    EXPECT_EQ(GetDirectionCaption(0), QString());
    EXPECT_EQ(GetDirection(QStringLiteral("Nabavka")), -1);
    EXPECT_EQ(GetDirection(QStringLiteral("Isporuka")), 1);
    EXPECT_EQ(GetDirection(QStringLiteral("isporuka")), 0);
}

TEST(VATRulesTest, DirectionAndTypeTests)
{
    const struct { int direction; bool document; const char *caption; bool allowed; } directions[] = {
        {-1, false, "", true},          {1, false, "", true},          {0, false, "", false},
        {2, false, "", false},          {-1, true, "K-1", true},       {-1, true, "R-5", false},
        {-1, true, "R-5 Povraćaj", true}, {-1, true, "Z-1 Povraćaj", true}, {-1, true, "I-1 Povraćaj", false},
        {1, true, "R-5", true},         {1, true, "U-3", true},        {1, true, "I-3", false},
    };
    for (const auto &c : directions)
        EXPECT_EQ(DirectionAllowed(c.direction, c.document, QString::fromUtf8(c.caption)), c.allowed)
            << c.direction << " " << c.caption;

    const struct { const char *code; int direction; bool allowed; } types[] = {
        {"PB", 1, false}, {"IS", -1, false}, {"PS", 1, true}, {"PS", -1, true}, {"NP", -1, true},
        {"NP", 1, false}, {"OS", 1, true},   {"UB", -1, true}, {"XX", -1, false}, {"", 1, false},
    };
    for (const auto &c : types)
        EXPECT_EQ(TypeAllowed(QString::fromLatin1(c.code), c.direction), c.allowed) << c.code << " " << c.direction;

    EXPECT_TRUE(DocumentAllowed(-1, QStringLiteral("K"), QStringLiteral("p"), false, false));
    EXPECT_FALSE(DocumentAllowed(-1, QStringLiteral("R"), QStringLiteral("p"), true, false));
    EXPECT_TRUE(DocumentAllowed(-1, QStringLiteral("R"), QStringLiteral("p"), true, true));
    EXPECT_FALSE(DocumentAllowed(1, QStringLiteral("R"), QStringLiteral("n"), false, false));
    EXPECT_FALSE(DocumentAllowed(1, QStringLiteral("I"), QStringLiteral("p"), false, false));
}

TEST(VATRulesTest, ClosedPeriodStartsAfterTheFirstOfJanuary2001)
{
    EXPECT_FALSE(InClosedPeriod(QDate(2001, 1, 1), QDate(2000, 5, 5)));
    EXPECT_FALSE(InClosedPeriod(QDate(1999, 1, 1), QDate(1998, 5, 5)));
    EXPECT_TRUE(InClosedPeriod(QDate(2001, 1, 2), QDate(2001, 1, 2)));
    EXPECT_FALSE(InClosedPeriod(QDate(2001, 1, 2), QDate(2001, 1, 3)));
    EXPECT_FALSE(InClosedPeriod(QDate(2024, 3, 31), QDate()));
}

TEST(VATRulesTest, WarehouseFilterIsAListOfWholeNumbers)
{
    WarehouseFilter f;
    EXPECT_EQ(f.SqlText(), QString());
    f.Warehouses = {3, 123, 12};
    EXPECT_EQ(f.SqlText(), QStringLiteral("AND (d.warehouseid IN (3,123,12) OR (d.documenttype IN ('Z','U','Q')))"));
    f.IncludeInput = false;
    EXPECT_EQ(f.SqlText(), QStringLiteral("AND (d.warehouseid IN (3,123,12))"));
    EXPECT_EQ(ParseWarehouseList(QStringLiteral("3,123,12")), (QList<int>{3, 123, 12}));
    EXPECT_EQ(ParseWarehouseList(QStringLiteral("12) OR (1=1,4")), (QList<int>{4}));
    EXPECT_TRUE(ParseWarehouseList(QString()).isEmpty());
}

TEST(VATRulesTest, SearchStatementConditions)
{
    const QString base = VATListSelect();
    EXPECT_EQ(VATSearchSQL({}, -1), base);
    VATSearch s;
    s.Direction = QStringLiteral("bilo šta");
    EXPECT_EQ(VATSearchSQL(s, -1), base + QStringLiteral("WHERE vi.direction = 0"));
    s = {};
    s.Direction = QStringLiteral("Nabavka");
    s.VATType = QStringLiteral("Uvoz");
    s.DateFrom = QStringLiteral("2024-01-01");
    s.DateTo = QStringLiteral("2024-03-31");
    s.VATRate = QStringLiteral("20");
    s.Document = QStringLiteral("K-O'Brien\\1");
    s.ExtraType = QStringLiteral("Avans");
    EXPECT_EQ(VATSearchSQL(s, 2),
              base + QStringLiteral("WHERE vi.direction = -1 AND vi.vattype = 'US' AND vi.vatdate >= '2024-01-01' AND "
                                    "vi.vatdate <= '2024-03-31' AND vi.vatrate = '20' AND CONCAT(d.documenttype,'-',d.number) "
                                    "= 'K-O\\'Brien\\\\1' AND vi.vatextraid = 2"));
    s = {};
    s.ExtraType = QStringLiteral("Nepostojeća");
    EXPECT_EQ(VATSearchSQL(s, -1), base); // an unknown category adds no condition
}

TEST(VATRulesTest, ReturnRowsRoundHalvesToEvenInTheSums)
{
    POPDVIRow o;
    o.NoTaxWithPriv = 1050; // 10.50
    POPDVIRow o2;
    o2.Base18 = 1000000;
    o2.VAT18 = 200000;
    o2.Base8 = 25050; // 250.50
    o2.VAT8 = 2505;   // 25.05
    POPDVPRow p;
    p.ImpBase = 50000;
    p.ImpVAT = 10000;
    p.OtherBase = 350;
    p.OtherVAT = 1150; // 11.50
    const QList<ReturnRow> rows = BuildReturn({o, o2}, {p});
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows[0].Value, 1050);
    EXPECT_FALSE(rows[0].HasVAT);
    EXPECT_EQ(rows[4].Value, (10 + 0 + 10000 + 250) * 100); // R(10.50) = 10, R(250.50) = 250
    EXPECT_EQ(rows[4].VAT, (2000 + 25) * 100);
    EXPECT_EQ(rows[8].Value, (500 + 0 + 4) * 100);           // R(3.50) = 4
    EXPECT_EQ(rows[8].VAT, (100 + 0 + 12) * 100);            // R(11.50) = 12
    EXPECT_FALSE(rows[9].HasValue);
    EXPECT_EQ(rows[9].VAT, (2025 - 112) * 100);
    EXPECT_EQ(rows[9].Description, QStringLiteral("Iznos PDV-a u poreskom periodu (5-9)"));
    EXPECT_EQ(rows[9].Group, QStringLiteral("III  PORESKA OBAVEZA"));

    const struct { qint64 cents, units; } halves[] = {{1050, 10}, {1150, 12}, {-1050, -10}, {-1150, -12}, {49, 0}, {151, 2}};
    for (const auto &h : halves)
        EXPECT_EQ(RoundUnitsHalfEven(h.cents), h.units) << h.cents;
}

TEST(VATRulesTest, PeriodTypeComparesMonthAndYear)
{
    // A January to January of the next year is no monthly return.
    EXPECT_EQ(PeriodPOB(QDate(2024, 1, 1), QDate(2024, 3, 31)), QStringLiteral("3"));
    EXPECT_EQ(PeriodPOB(QDate(2024, 1, 1), QDate(2025, 1, 31)), QStringLiteral("3"));
    EXPECT_EQ(PeriodPOB(QDate(2024, 2, 1), QDate(2024, 2, 29)), QStringLiteral("1"));
}

TEST(VATRulesTest, XmlValuesAreEscapedAndTransliterated)
{
    EXPECT_EQ(XmlEscape(QStringLiteral("A & B <x> \"q\" 'a'")),
              QStringLiteral("A &amp; B &lt;x&gt; &quot;q&quot; 'a'"));
    EXPECT_EQ(XmlEscape(QString::fromUtf8("a\x01" "b\tc")), QStringLiteral("ab\tc"));
    EXPECT_EQ(Transliterate(QStringLiteral("Đorđević Šćepan Čačak Žižak")), QStringLiteral("Djordjevic Scepan Cacak Zizak"));

    ReturnExport data;
    data.Name = QStringLiteral("Đorđević & Sinovi <d.o.o.>");
    data.Code = QStringLiteral("100200300");
    data.DateFrom = QStringLiteral("2024-01-01");
    data.DateTo = QStringLiteral("2024-03-31");
    data.Rows = BuildReturn({}, {});
    const QByteArray xml = BuildReturnXml(data);
    EXPECT_TRUE(xml.contains("<Firma>Djordjevic &amp; Sinovi &lt;d.o.o.&gt;</Firma>"));
    EXPECT_TRUE(xml.contains("</sadrzaj> </envelopa>"));
    EXPECT_FALSE(xml.contains("Povracaj"));
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
}

TEST(VATRulesTest, RefundElementsOnlyForANegativeReturn)
{
    POPDVPRow input;
    input.OtherVAT = 50000;
    ReturnExport data;
    data.DateFrom = QStringLiteral("2024-02-01");
    data.DateTo = QStringLiteral("2024-02-29");
    data.Rows = BuildReturn({}, {input});
    EXPECT_TRUE(BuildReturnXml(data).contains(
        "<Iznos_110>-500</Iznos_110><PovracajDA>false</PovracajDA><PovracajNE>true</PovracajNE><PeriodPOB>1</PeriodPOB>"));
    data.Refund = true;
    EXPECT_TRUE(BuildReturnXml(data).contains("<PovracajDA>true</PovracajDA><PovracajNE>false</PovracajNE>"));
    EXPECT_EQ(ReturnFileName(QDateTime(QDate(2024, 4, 10), QTime(9, 5, 7)), QStringLiteral("100200300"), QDate(2024, 1, 1),
                             QDate(2024, 3, 31)),
              QStringLiteral("pppdv_20240410090507_100200300_20240101_20240331"));
}
