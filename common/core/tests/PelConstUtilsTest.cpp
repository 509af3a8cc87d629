#include <gtest/gtest.h>

#include "core/CommonResourceStringUnit.h"
#include "core/PelConstUtils.h"

namespace {

std::string s(const QString &text)
{
    return text.toStdString();
}

TEST(PelConstUtils, DocumentTypes)
{
    EXPECT_EQ(s(GetDocDescription(QStringLiteral("K"))), "Kalkulacija");
    EXPECT_EQ(s(GetDocName(QStringLiteral("Kalkulacija"))), "K");
    EXPECT_EQ(s(GetDocDescription(QStringLiteral("X"))), "");
    EXPECT_EQ(s(GetDocDescription(QStringLiteral("k"))), "");
    QStringList names;
    FillDocNames(names);
    EXPECT_EQ(s(names.join(QLatin1Char(' '))), "R K P E S H Y D M I U Z A Q N O V L F T G C W");
    QStringList captions;
    FillDocCaptions(captions);
    ASSERT_EQ(captions.size(), 23);
    // Index in the pick list is the index of the code.
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(GetDocName(captions.at(i)), names.at(i));
    EXPECT_EQ(s(captions.at(21)), "Ulaz robe u komision");
}

TEST(PelConstUtils, EveryTableTranslatesBothWays)
{
    const struct {
        const TCodeTable &table;
        int size;
    } tables[] = {
        {DocTypeTable(), 23}, {ProdTypeTable(), 8}, {MethodTable(), 5}, {PriceTable(), 2}, {BankTable(), 2},
        {ErrandTable(), 3},   {ProdCostTable(), 3}, {FATable(), 4},     {SrvTable(), 2},   {DataTable(), 3},
        {CRMTable(), 8},      {SalaryTable(), 3},   {ReceptionTable(), 2},
    };
    for (const auto &t : tables) {
        EXPECT_EQ(t.table.size(), t.size);
        for (const TCodeCaption &row : t.table) {
            EXPECT_EQ(CaptionToCode(t.table, CodeToCaption(t.table, QString::fromLatin1(row.Code))), QString::fromLatin1(row.Code));
        }
    }
}

TEST(PelConstUtils, NamedRoutines)
{
    const struct {
        QString (*toCaption)(const QString &);
        QString (*toCode)(const QString &);
        const char *code;
        const char *caption;
    } cases[] = {
        {GetProdTypeCaption, GetProdTypeName, "k", "Komisiona roba"},
        {GetMethodCaption, GetMethodName, "I", "Prosečne nabavne cene"},
        {GetPriceDescription, GetPriceName, "v", "Veleprodajna"},
        {GetBankDescription, GetBankName, "B", "Dnevnik blagajne"},
        {GetErrandDescription, GetErrandName, "P", "Izveštaj o proizvodnji"},
        {GetProdCostCaption, GetProdCostType, "o", "Opšti troškovi"},
        {GetFADescription, GetFAName, "U", "Dodatno ulaganje"},
        {GetSrvCaption, GetSrvName, "L", "Primopredajni list"},
        {GetDataCaption, GetDataName, "f", "Razlomljeni broj"},
        {GetCRMCaption, GetCRMType, "L", "Tel. razgovor"},
        {GetSalaryCaption, GetSalaryType, "P", "Prevoz"},
        {GetReceptionCaption, GetReceptionType, "A", "Smeštaj"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(s(c.toCaption(QString::fromLatin1(c.code))), c.caption);
        EXPECT_EQ(s(c.toCode(QString::fromUtf8(c.caption))), c.code);
        EXPECT_EQ(s(c.toCode(QStringLiteral("nema"))), "");
    }
    // Product type codes are small letters.
    EXPECT_EQ(s(GetProdTypeCaption(QStringLiteral("R"))), "");
    QStringList crm;
    FillCRMCaptions(crm);
    EXPECT_EQ(s(crm.join(QLatin1Char('|'))), "Šansa|Napomena|Pošta|Tel. razgovor|Sastanak|Zadatak|Dopis|Ugovor");
}

TEST(PelConstUtils, CommonTexts)
{
    EXPECT_EQ(QString::fromUtf8(CMN_NO_MODULE), QStringLiteral("Modul \"%s\" nije pronađen."));
    EXPECT_EQ(QString(CMN_RELATIONAL_INTEGRITY_ERR), QStringLiteral("Ne možete izbrisati ovaj zapis jer je u vezi sa drugim zapisima."));
    EXPECT_EQ(std::size(REPORT_PLACEHOLDERS), 14u);
}

} // namespace
