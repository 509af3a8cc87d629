// The books, the summaries, the return and its XML for a quarter worked out by hand, and the
// consistency check with its warnings and unclosed advances.

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "VATFixture.h"
#include "TestDatabase.h"
#include "VATResourceStrings.h"
#include "core/PelConstUtils.h"
#include "platform/Field.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

#include "ModalDialogs.h"
#include "PrintPreviewUnit.h"
#include "ReportVATUnit.h"

using namespace vat;

// Shared ground for the tests of the books: quarter() fills the database, form() makes a report
// form for a period without showing any result, and at() reads one cell. The expected numbers in
// several tests follow from the rows of quarter(), so a changed amount there has to be worked
// through the sums below.
class VATBooksTest : public VATTest
{
protected:
    // The first quarter of 2024: six output and six input records (categories 1, 2, 3 and 5),
    // one record after the quarter. Hand-worked totals are in the tests below.
    void quarter()
    {
        // The company's own data goes into the settings. The code 100200300 comes back in the
        // suggested name of the exported file.
        for (const auto &s : {std::pair{"Name", "Đorđević & Sinovi"}, std::pair{"Code", "100200300"},
                              std::pair{"Community", "Čukarica"}, std::pair{"Address", "Žarka Zrenjanina 5"},
                              std::pair{"City", "Beograd"}})
            setting(QStringLiteral("CompanyInfo"), QString::fromUtf8(s.first), QString::fromUtf8(s.second));
        const int buyer = partner(QStringLiteral("Kupac"), QStringLiteral("111"), QStringLiteral("Novi Sad"));
        const int seller = partner(QStringLiteral("Dobavljač"), QStringLiteral("222"), QStringLiteral("Niš"));
        // Makes a posted sale: a document for the buyer and a record of direction 1 linked to it.
        // The books show type and number joined, so type R and number 1 read as R-1.
        const auto out = [&](const char *number, const char *date, const char *type, double rate, double value,
                             double vat, int extra = 1, const char *docType = "R") {
            const int d = document(QString::fromLatin1(docType), QString::fromLatin1(number), QString::fromLatin1(date), buyer);
            record(1, QString::fromLatin1(type), QString::fromLatin1(date), rate, value, vat, d, extra);
        };
        // The same for purchases, with direction -1 and the seller. The document type comes first
        // because the purchases use both K and U.
        const auto in = [&](const char *docType, const char *number, const char *date, const char *type, double rate,
                            double value, double vat, int extra = 1) {
            const int d = document(QString::fromLatin1(docType), QString::fromLatin1(number), QString::fromLatin1(date), seller);
            record(-1, QString::fromLatin1(type), QString::fromLatin1(date), rate, value, vat, d, extra);
        };
        out("1", "2024-01-15", "PS", 20, 1000, 200);
        out("2", "2024-02-10", "PS", 10, 500.50, 50.05);
        out("3", "2024-03-05", "OS", 0, 300.25, 0);
        // No document is given, so the book has to take its text from the description and the
        // partner from the record itself. The purchase "Otkup" below does the same on the input
        // side.
        record(1, QStringLiteral("IS"), QStringLiteral("2024-02-20"), 0, 250, 0, {}, 3, buyer, QStringLiteral("Izvoz 1"));
        // An advance of category 2: tax of 40 with no base, which tests that the book's total
        // stays 0 while the tax still counts in the return.
        out("1", "2024-01-30", "PS", 20, 0, 40, 2, "A");
        out("4", "2024-03-10", "PS", 20, 100, 20, 5);
        in("K", "1", "2024-01-20", "PS", 20, 800, 160);
        in("K", "2", "2024-02-15", "PO", 8, 200, 16);
        in("U", "1", "2024-03-01", "US", 20, 400, 80);
        in("K", "3", "2024-03-12", "PB", 20, 100, 20);
        in("K", "4", "2024-03-20", "PS", 20, 50, 10, 5);
        record(-1, QStringLiteral("NP"), QStringLiteral("2024-03-25"), 0, 70, 0, {}, 1, seller, QStringLiteral("Otkup"));
        // One day past the quarter. If the end date were not respected, the output book would have
        // seven rows and the sums would grow by 999 and 199.80.
        out("9", "2024-04-01", "PS", 20, 999, 199.8);
    }
    std::unique_ptr<TReportVATForm> form(const char *from = "2024-01-01", const char *to = "2024-03-31")
    {
        auto f = std::make_unique<TReportVATForm>(*dm, nullptr);
        f->StartDateE->setText(QString::fromLatin1(from));
        f->EndDateE->setText(QString::fromLatin1(to));
        return f;
    }
    // Rows count from 0 here and record numbers from 1. The call moves the dataset's cursor, so a
    // test must not rely on the current record after it.
    static QVariant at(pel::DataSet &ds, int row, const char *field)
    {
        ds.setRecNo(row + 1);
        return ds.fieldByName(QString::fromLatin1(field)).value();
    }
};

TEST_F(VATBooksTest, QuarterBooksSummariesReturnAndXml)
{
    quarter();
    auto f = form();
    // The consistency check is switched off, as this test looks at the books and the return and
    // not at the warning lists.
    f->ValidateCB->setChecked(false);
    f->ShowButtonClick();
    ASSERT_TRUE(f->Shown());

    pel::Query &kir = *dm->KIRZQ;
    ASSERT_EQ(kir.recordCount(), 6);
    // The expected order is by category and then by date, not by date alone: three rows of
    // category 1, then A-1 of 30 January, the export of 20 February and R-4 in category 5.
    const char *kirDocs[] = {"R-1", "R-2", "R-3", "A-1", "Izvoz 1", "R-4"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(at(kir, i, "document").toString(), QString::fromLatin1(kirDocs[i]));
    EXPECT_EQ(at(kir, 0, "partnername").toString(), QStringLiteral("Kupac - Novi Sad"));
    EXPECT_EQ(at(kir, 4, "code").toString(), QStringLiteral("111")); // the record's own partner
    // The column names keep 8 and 18, but the rows here are taxed at 10 and 20 percent: the base
    // of R-2, at 10 percent, stands in Base8, and the advance's tax, at 20 percent, in VAT18
    // further down.
    EXPECT_DOUBLE_EQ(at(kir, 1, "Base8").toDouble(), 500.50);
    EXPECT_DOUBLE_EQ(at(kir, 0, "Total").toDouble(), 1200);
    EXPECT_DOUBLE_EQ(at(kir, 3, "Total").toDouble(), 0); // no base, no total
    EXPECT_DOUBLE_EQ(at(kir, 2, "TotalVATWithPriv").toDouble(), 300.25);
    EXPECT_DOUBLE_EQ(at(kir, 4, "TotalVAT").toDouble(), 250);

    pel::Query &kpr = *dm->KPRZQ;
    ASSERT_EQ(kpr.recordCount(), 6);
    // K-4 is dated 20 March and "Otkup" 25 March, yet K-4 comes last because its category is 5.
    EXPECT_EQ(at(kpr, 5, "document").toString(), QStringLiteral("K-4"));
    EXPECT_DOUBLE_EQ(at(kpr, 1, "FarVAT").toDouble(), 16);
    EXPECT_DOUBLE_EQ(at(kpr, 2, "ImpWithTax").toDouble(), 400);
    EXPECT_DOUBLE_EQ(at(kpr, 4, "NoTax").toDouble(), 70);

    pel::MemTable &popdvi = *f->POPDVICDS;
    // One summary row for each category found among the sales: 1, 2, 3 and 5. The purchases have
    // just categories 1 and 5, hence two rows in the other summary.
    ASSERT_EQ(popdvi.recordCount(), 4);
    EXPECT_EQ(at(popdvi, 0, "ExtraType").toString(), QStringLiteral("Roba/usluga"));
    EXPECT_DOUBLE_EQ(at(popdvi, 0, "NoTaxWithPriv").toDouble(), 300.25);
    EXPECT_DOUBLE_EQ(at(popdvi, 0, "VAT8").toDouble(), 50.05);
    EXPECT_DOUBLE_EQ(at(popdvi, 1, "VAT18").toDouble(), 40);
    EXPECT_DOUBLE_EQ(at(popdvi, 2, "NoTaxWithPriv").toDouble(), 250);
    pel::MemTable &popdvp = *f->POPDVPCDS;
    ASSERT_EQ(popdvp.recordCount(), 2);
    // 970 is 800 from K-1, 100 from K-3 and 70 from "Otkup". The tax is the 160 of K-1 alone: the
    // 20 of K-3, whose type is PB, is not counted.
    EXPECT_DOUBLE_EQ(at(popdvp, 0, "OtherBase").toDouble(), 970);
    EXPECT_DOUBLE_EQ(at(popdvp, 0, "OtherVAT").toDouble(), 160);
    EXPECT_DOUBLE_EQ(at(popdvp, 1, "OtherBase").toDouble(), 50);

    pel::MemTable &ret = *f->ReportCDS;
    ASSERT_EQ(ret.recordCount(), 10);
    // Row 1 is 300.25 + 250, and row 3 is 1000 + 100 with tax 200 + 40 + 20. Row 5 sums the sales
    // to 2150.75 and 310.05 and holds them as the whole amounts 2150 and 310. Row 9 sums the
    // purchases: 400 + 200 + 1020 = 1620, with tax 80 + 16 + 170 = 266. Row 10 is the difference
    // of the taxes, 310 - 266 = 44.
    const struct { double value, vat; bool hasValue, hasVAT; } rows[] = {
        {550.25, 0, true, false}, {0, 0, true, false}, {1100, 260, true, true}, {500.50, 50.05, true, true},
        {2150, 310, true, true},  {400, 80, true, true}, {200, 16, true, true},  {1020, 170, true, true},
        {1620, 266, true, true},  {0, 44, false, true},
    };
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(at(ret, i, "Index").toInt(), i + 1);
        // Null is tested apart from the amount, since a null cell also reads as 0. Row 2 has a
        // real 0 as its value, while row 10 has no value at all.
        EXPECT_EQ(!at(ret, i, "Value").isNull(), rows[i].hasValue) << i;
        EXPECT_EQ(!at(ret, i, "VAT").isNull(), rows[i].hasVAT) << i;
        if (rows[i].hasValue) {
            EXPECT_DOUBLE_EQ(at(ret, i, "Value").toDouble(), rows[i].value) << i;
        }
        if (rows[i].hasVAT) {
            EXPECT_DOUBLE_EQ(at(ret, i, "VAT").toDouble(), rows[i].vat) << i;
        }
    }
    // The result is 44 to pay, so there is no refund to choose.
    EXPECT_FALSE(f->ReturnGB->isEnabled());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pppdv.xml"));
    f->ApplicationDateE->setText(QStringLiteral("2024-04-10"));
    f->ResponsiblePersonE->setText(QStringLiteral("Petar Petrović"));
    f->OrganizationalUnitE->setText(QStringLiteral("Centrala"));
    // The answer must be queued before the export, which asks for a file name while it runs.
    dialogs.answerFile(file);
    f->ExportButtonClick();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].caption, QStringLiteral("Izvezi XML datoteku"));
    // Just the start and the end of the suggested name are compared; the part between them is left
    // open.
    EXPECT_TRUE(dialogs.calls()[0].value.startsWith(QStringLiteral("pppdv_")));
    EXPECT_TRUE(dialogs.calls()[0].value.endsWith(QStringLiteral("_100200300_20240101_20240331")));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QFile expected(torvane::test::sourceDir() + QStringLiteral("/modules/vat/tests/data/pppdv_2024q1.xml"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // The whole file is compared with the stored one, so any change in spacing, order or number
    // format of the XML fails here.
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QString::fromUtf8(expected.readAll()));
    // The export also saves the responsible person in the settings.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT value FROM ini WHERE section = 'VAT' AND ident = 'ResponsiblePerson'")).toString(),
              QStringLiteral("Petar Petrović"));

    // A changed period needs "Prikaži" again before a print or an export.
    dialogs.clear();
    f->StartDateE->setText(QStringLiteral("2024-02-01"));
    // setText changes the text without emitting editingFinished, so the signal a user's edit would
    // cause is sent by hand.
    Q_EMIT f->StartDateE->editingFinished();
    f->ExportButtonClick();
    f->PrintButtonClick();
    // Export and print are both refused, each with its own warning, in the order of the calls.
    EXPECT_EQ(dialogs.messages(), (QStringList{QString::fromUtf8(SHOW_EXPORT_WRN), QString::fromUtf8(SHOW_PRINT_WRN)}));
}

// A single purchase with tax 200 and no sales gives a result of -200. That enables the refund
// group, with "no" chosen beforehand, and both the amount and the choice have to reach the XML.
TEST_F(VATBooksTest, NegativeReturnEnablesTheRefundChoice)
{
    const int d = document(QStringLiteral("K"), QStringLiteral("1"), QStringLiteral("2024-02-05"));
    record(-1, QStringLiteral("PS"), QStringLiteral("2024-02-05"), 20, 1000, 200, d);
    auto f = form("2024-02-01", "2024-02-29");
    f->ValidateCB->setChecked(false);
    f->ShowButtonClick();
    EXPECT_TRUE(f->ReturnGB->isEnabled());
    EXPECT_TRUE(f->NoB->isChecked());
    QTemporaryDir dir;
    dialogs.answerFile(dir.filePath(QStringLiteral("r.xml")));
    f->ExportButtonClick();
    QFile written(dir.filePath(QStringLiteral("r.xml")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray xml = written.readAll();
    EXPECT_TRUE(xml.contains("<Iznos_110>-200</Iznos_110><PovracajDA>false</PovracajDA><PovracajNE>true</PovracajNE>"
                             "<PeriodPOB>1</PeriodPOB></sadrzaj> </envelopa>"));
}

// Month 13 makes the start date invalid while the end date is good. One message names the bad
// text, and no result is shown.
TEST_F(VATBooksTest, BadPeriodTextIsRefused)
{
    auto f = form("2024-13-01", "2024-03-31");
    f->ShowButtonClick();
    EXPECT_FALSE(f->Shown());
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("Datum \"2024-13-01\" nije ispravan. Unesite datum u obliku gggg-mm-dd.")});
}

// Five records, three sales and two purchases, spread over two warehouses. One sale has no
// document and so no warehouse, which makes it drop out as soon as a warehouse is chosen.
TEST_F(VATBooksTest, WarehouseFilterOfTheBooks)
{
    const int other = static_cast<int>(db().insert(QStringLiteral("warehouse"), {{QStringLiteral("name"), QStringLiteral("Drugi")}}));
    const int main = conn().scalar(QStringLiteral("SELECT MIN(warehouseid) FROM warehouse")).toInt();
    const int k = document(QStringLiteral("U"), QStringLiteral("1"), QStringLiteral("2024-02-05"), {}, QStringLiteral("p"), other);
    const int receipt = document(QStringLiteral("K"), QStringLiteral("2"), QStringLiteral("2024-02-05"), {}, QStringLiteral("p"), other);
    record(-1, QStringLiteral("PS"), QStringLiteral("2024-02-05"), 20, 100, 20, receipt);
    const int r = document(QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("2024-02-05"), {}, QStringLiteral("p"), main);
    const int r2 = document(QStringLiteral("R"), QStringLiteral("2"), QStringLiteral("2024-02-05"), {}, QStringLiteral("p"), other);
    record(-1, QStringLiteral("PS"), QStringLiteral("2024-02-05"), 20, 100, 20, k);
    record(1, QStringLiteral("PS"), QStringLiteral("2024-02-05"), 20, 100, 20, r);
    record(1, QStringLiteral("PS"), QStringLiteral("2024-02-05"), 20, 100, 20, r2);
    record(1, QStringLiteral("PS"), QStringLiteral("2024-02-05"), 20, 100, 20);

    dm->Filter.Warehouses = {main};
    dm->OpenKIRKPR(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    // Of the three sales just R-1 belongs to the chosen warehouse; R-2 is in the other one and the
    // last has no document.
    EXPECT_EQ(dm->KIRZQ->recordCount(), 1);
    EXPECT_EQ(dm->KPRZQ->recordCount(), 1); // the input invoice of the other warehouse stays, its receipt not
    // With the input documents left out, the invoice U-1 loses its exception and the purchase book
    // is empty. The sales book does not change.
    dm->Filter.IncludeInput = false;
    dm->OpenKIRKPR(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    EXPECT_EQ(dm->KIRZQ->recordCount(), 1);
    EXPECT_EQ(dm->KPRZQ->recordCount(), 0);
    dm->ResetWarehouseFilter();
    dm->OpenKIRKPR(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    // After the reset the sales of both warehouses and the one without a document are back.
    EXPECT_EQ(dm->KIRZQ->recordCount(), 3);
}

// Builds one case for each outcome of the check, all in February 2024: a difference that is
// listed, one within the tolerance, documents that are passed over, a payment, a loose record and
// an unclosed advance. The comparison is between the tax of the documents' items and the tax of
// the records.
TEST_F(VATBooksTest, CheckListsDifferencesAndUnclosedAdvances)
{
    const auto doc = [&](const char *type, const char *number, double itemValue, const QString &status = QStringLiteral("p")) {
        const int d = document(QString::fromLatin1(type), QString::fromLatin1(number), QStringLiteral("2024-02-10"), {}, status);
        outputItem(d, itemValue, 20);
        return d;
    };
    const int r = doc("R", "10", 100);
    record(1, QStringLiteral("PS"), QStringLiteral("2024-02-10"), 20, 99.5, 19.9, r); // 0.10 off: listed
    const int m = doc("M", "11", 100);
    record(1, QStringLiteral("PS"), QStringLiteral("2024-02-10"), 20, 98, 19.6, m); // 0.40 off a retail bill: not listed
    doc("A", "12", 100);                                                             // no records: listed nowhere
    const int a = doc("A", "13", 100);
    record(1, QStringLiteral("PS"), QStringLiteral("2024-02-10"), 20, 100, 20, a, 2);
    // arg replaces each occurrence of the lowest marker, so the advance's id lands in both rows.
    // It is linked to two documents on purpose, to show that a join does not double its tax.
    db().exec(QStringLiteral("INSERT INTO documentdoc (documentid, relateddocumentid) VALUES (%1, %2), (%1, %3)").arg(a).arg(r).arg(m));
    // The document has an item but no record; its product 5 is put in category 3, which the
    // setting below names as the one to leave out.
    const int skipped = doc("R", "14", 100); // holds a product of the left-out category
    db().exec(QStringLiteral("UPDATE documentitem SET productid = 5 WHERE documentid = %1").arg(skipped));
    db().exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) VALUES (5, 3)"));
    setting(QStringLiteral("Document"), QStringLiteral("SpecificCategoryPrIDVAT"), QStringLiteral("3"));
    record(1, QStringLiteral("PS"), QStringLiteral("2024-02-05"), 20, 10, 2); // no document, statement or partner

    // An advance payment on an open document whose records do not add up to the payment.
    const int open = doc("R", "15", 0, QStringLiteral("n"));
    const int statement = static_cast<int>(db().insert(QStringLiteral("bankstatement"),
                                                       {{QStringLiteral("number"), QStringLiteral("7")},
                                                        {QStringLiteral("statementdate"), QStringLiteral("2024-02-12")},
                                                        {QStringLiteral("currency"), QStringLiteral("RSD")}}));
    const int item = static_cast<int>(db().insert(QStringLiteral("bankstatementitem"),
                                                  {{QStringLiteral("bankstatementid"), statement},
                                                   {QStringLiteral("credit"), 120},
                                                   {QStringLiteral("documentid"), open}}));
    db().exec(QStringLiteral("INSERT INTO vatitem (direction, vattype, vatdate, vatrate, value, vat, vatextraid, "
                             "bankstatementitemid) VALUES (1, 'PS', '2024-02-12', 20, 100, 19, 2, %1)").arg(item));

    auto f = form("2024-02-01", "2024-02-29");
    f->ShowButtonClick();
    QTreeWidget &w = *f->WarningsLV;
    // Three warnings in a fixed order: the document, the bank payment, then the record without
    // links. R-14, A-12 and the retail bill must not appear.
    ASSERT_EQ(w.topLevelItemCount(), 3);
    EXPECT_EQ(w.topLevelItem(0)->text(0), QString::fromUtf8(WRN_DESC));
    EXPECT_EQ(w.topLevelItem(0)->text(1), GetDocDescription(QStringLiteral("R")) + QStringLiteral("-10"));
    EXPECT_EQ(w.topLevelItem(0)->text(3), QStringLiteral("20.00"));
    EXPECT_EQ(w.topLevelItem(0)->text(4), QStringLiteral("19.90"));
    EXPECT_EQ(w.topLevelItem(1)->text(0), QString::fromUtf8(WRN_DESC_ACC));
    EXPECT_EQ(w.topLevelItem(1)->text(1), QStringLiteral("7-12.02.2024"));
    EXPECT_EQ(w.topLevelItem(1)->text(3), QStringLiteral("120.00"));
    EXPECT_EQ(w.topLevelItem(1)->text(4), QStringLiteral("119.00"));
    EXPECT_EQ(w.topLevelItem(2)->text(0), QStringLiteral("Stavka sa datumom 05.02.2024 nema povezan proknjiženi dokument!"));
    // There is no document to compare with, so the cell is empty and not "0.00". The memory table
    // below has a null in the same place and 2 as the recorded tax.
    EXPECT_EQ(w.topLevelItem(2)->text(3), QString());
    QTreeWidget &adv = *f->UnclosedAdvancesLV;
    ASSERT_EQ(adv.topLevelItemCount(), 1);
    EXPECT_EQ(adv.topLevelItem(0)->text(1), GetDocDescription(QStringLiteral("A")) + QStringLiteral("-13"));
    // Nothing has been closed against the advance yet, so 0.00 stands beside its full tax of
    // 20.00.
    EXPECT_EQ(adv.topLevelItem(0)->text(3), QStringLiteral("0.00"));
    EXPECT_EQ(adv.topLevelItem(0)->text(4), QStringLiteral("20.00")); // two links do not count it twice
    EXPECT_EQ(adv.topLevelItem(0)->text(5), QStringLiteral("Da"));
    EXPECT_EQ(f->WarningsCDS->recordCount(), 3);
    EXPECT_EQ(f->AdvancesCDS->recordCount(), 1);
    EXPECT_DOUBLE_EQ(at(*f->WarningsCDS, 2, "evidenceVAT").toDouble(), 2);
    EXPECT_TRUE(at(*f->WarningsCDS, 2, "documentVAT").isNull());

    // Without "Proveri" the lists keep what the last check found.
    f->ValidateCB->setChecked(false);
    f->ShowButtonClick();
    EXPECT_EQ(w.topLevelItemCount(), 3);
}

// Guards the speed of the check: the number of SQL statements must be the same for 3 documents and
// for 33. A query run once per document would make the second count larger.
TEST_F(VATBooksTest, CheckStatementsDoNotGrowWithTheDocuments)
{
    setting(QStringLiteral("Document"), QStringLiteral("SpecificCategoryPrIDVAT"), QStringLiteral("3"));
    const auto fill = [&](int from, int count) {
        for (int i = from; i < from + count; ++i) {
            const int d = document(QStringLiteral("R"), QString::number(i), QStringLiteral("2024-02-10"));
            outputItem(d, 100, 20);
            // The items give a tax of 20, so an odd number matches and an even one is off by 1 and
            // gets listed.
            record(1, QStringLiteral("PS"), QStringLiteral("2024-02-10"), 20, 100, i % 2 ? 20 : 19, d);
        }
    };
    const auto statements = [&] {
        // The counter is made just before the check and read before it goes out of scope, so the
        // inserts of fill are not counted.
        torvane::test::StatementCounter counter(connection());
        const QList<CheckEntry> entries =
            TVATCheck(conn()).Run(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"), WarehouseFilter());
        return std::pair{counter.count(), entries.size()};
    };
    fill(1, 3);
    const auto few = statements();
    fill(100, 30);
    const auto many = statements();
    EXPECT_EQ(few.first, many.first);
    EXPECT_EQ(few.second, 1);
    // Numbers 1 to 3 have one even number and 100 to 129 have fifteen, which gives 1 + 15 = 16
    // entries.
    EXPECT_EQ(many.second, 16);
}

TEST_F(VATBooksTest, PrintsRenderAndLeaveOutAdvancesWhenAsked)
{
    quarter();
    dm->NotPrintAdvance = true;
    auto f = form();
    f->ValidateCB->setChecked(false);
    f->ShowButtonClick();
    int printedRows = -1;
    QList<int> pages;
    const auto preview = [&](bool countRows) {
        // countRows is captured by value because the handler runs later, when the preview opens
        // and this parameter is gone. The other captures live until the test ends.
        whenModal<TPrintPreviewForm>([&, countRows](TPrintPreviewForm &p) {
            // The rows are counted while the preview is open, as the print narrows the book only
            // for its own duration.
            if (countRows)
                printedRows = dm->KIRZQ->recordCount();
            pages << p.pageCount();
            p.reject();
        });
    };
    preview(true);
    f->PrintKIR();
    EXPECT_EQ(printedRows, 5); // the advance row stays off the printed book
    // After the print the advance is back in the book on the screen.
    EXPECT_EQ(dm->KIRZQ->recordCount(), 6);
    for (void (TReportVATForm::*print)() : {&TReportVATForm::PrintKPR, &TReportVATForm::PrintPOPDVI,
                                            &TReportVATForm::PrintPOPDVP, &TReportVATForm::PrintPPPDV}) {
        // A handler is set again before each print, since each one opens its own preview.
        preview(false);
        (f.get()->*print)();
    }
    // Five entries show that a preview opened for the first book and for the four prints of the
    // loop. Without this the test could pass with no preview at all.
    ASSERT_EQ(pages.size(), 5);
    for (int n : pages)
        EXPECT_GE(n, 1);
}
