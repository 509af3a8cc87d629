// Every named report of this delivery run through TReportEngine to the preview with
// representative rows in the suite's own datasets: the right layout, real pages, the company
// header and the caller's texts, and the choices the methods make by their flags.
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "LayoutSamples.h"
#include "NamedReportTable.h"
#include "PrintPreviewUnit.h"
#include "ReportEngine.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/MemTable.h"

using namespace pel;
using torvane::test::DatabaseTest;

// Drives the report engine's Execute methods with in-memory rows and checks the document that
// reaches the preview. Tables builds the datasets from a layout's own field needs, the fixture's
// engine() points a new engine at a project folder, a settings file and the test connection, and
// Preview catches the rendered document through the preview hook. The order matters: tables are
// loaded first, then the Preview hook is installed, then the report runs, and the checks read the
// copy that Preview kept. The last test needs no database and checks the lookup table behind the
// named reports.
QStringList checkDocumentLayout(const ReportDocument &doc); // ReportLayoutsTest.cpp

namespace {

// The rows a layout reads, as in-memory tables of the suite, by data view name.
struct Tables {
    // Owns the tables, so the raw pointers handed to the engine stay valid as long as this object
    // lives. The tests declare it before the engine, which is therefore destroyed first.
    std::map<QString, std::unique_ptr<MemTable>> byView;

    // Reads the layout's XML to learn which views and fields it needs, has LayoutData produce
    // sample rows for them, and copies those into MemTables. A layout that can't be opened loads
    // nothing and raises no error; operator() then supplies empty tables, so the report's own
    // checks have to show the problem.
    void load(const QString &report)
    {
        QFile f(layoutsamples::reportFolder() + "/reports/" + report + ".xml");
        if (!f.open(QIODevice::ReadOnly))
            return;
        const auto needs = layoutsamples::scanLayout(f.readAll());
        // The project is needed just for bind(), which fills data.sources; the report under test
        // runs on the engine's own project.
        ReportProject scratch;
        layoutsamples::LayoutData data;
        data.bind(scratch, needs);
        for (auto &[view, src] : data.sources) {
            // A view that is already loaded keeps its first table, so a second load() neither
            // replaces rows nor invalidates pointers already given out.
            if (byView.count(view))
                continue;
            // Date columns are declared as text. Text fields, those included, get a size of 120,
            // and other types get 0.
            auto t = std::make_unique<MemTable>();
            for (const auto &col : src->cols)
                t->addFieldDef(col.name, col.type == QMetaType::QDate ? QMetaType::QString : col.type,
                               col.type == QMetaType::QString || col.type == QMetaType::QDate ? 120 : 0);
            // A source without columns still gets one integer field, so the table has a structure.
            // Its rows then become the single value 1, which keeps the row count: three empty rows
            // give three records.
            if (src->cols.empty())
                t->addFieldDef("id", QMetaType::Int);
            // The fields must be defined before this call and the records appended after it, as it
            // creates the dataset from the definitions.
            t->createDataSet();
            for (const auto &row : src->rows)
                t->appendRecord(src->cols.empty() ? QVariantList{1} : row);
            // Appending leaves the cursor on the last record, so it goes back to the start before
            // a report reads the table.
            t->first();
            byView[view] = std::move(t);
        }
    }
    // Returns the table of a view and never null. A view that load() didn't supply gets an empty
    // table with one id field, stored under its name so that a second request returns the same
    // dataset.
    DataSet *operator()(const char *view)
    {
        auto it = byView.find(QString::fromLatin1(view));
        if (it == byView.end()) {
            auto t = std::make_unique<MemTable>();
            t->addFieldDef("id", QMetaType::Int);
            t->createDataSet();
            it = byView.emplace(QString::fromLatin1(view), std::move(t)).first;
        }
        return it->second.get();
    }
};

// Stands in for the user's preview window: it counts how often a preview opens and keeps the last
// document. The hook captures this, so the object must stay where it was built, and since the hook
// is global, two of them must not be alive at once.
struct Preview {
    int shown = 0;
    ReportDocument doc;
    QString report; // the report the project had selected for the preview
    // Optional; while it is null, report stays empty. It points into the engine, so it may be used
    // just while that engine lives, which holds because the hook fires during the Execute call.
    ReportProject *project = nullptr;
    Preview()
    {
        // The document is copied here because the form is only at hand during the callback, while
        // the tests look at the pages after the Execute call has returned.
        setPrintPreviewHook([this](TPrintPreviewForm &f) {
            ++shown;
            doc = f.document();
            if (project && project->selectedReport())
                report = project->selectedReport()->name;
        });
    }
    // Clears the global hook, which would otherwise call into a destroyed object at the next
    // preview.
    ~Preview() { setPrintPreviewHook(nullptr); }
    // Collects the text and memo items page by page, in page order. Calling contains() on the
    // result compares whole items, while filter() also finds parts of them; the tests rely on that
    // difference.
    QStringList texts() const
    {
        QStringList out;
        for (const RenderedPage &p : doc.pages)
            for (const PageItem &i : p.items)
                if (i.type == PageItem::Text || i.type == PageItem::Memo)
                    out << i.text;
        return out;
    }
};

}  // namespace

class NamedReportsTest : public DatabaseTest {
protected:
    // Runs once for the suite. The base set-up comes first because db() needs its database; the
    // two company rows are then shared by the tests, and the name is what they look for in the
    // footer.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db().insert("ini", {{"section", "CompanyInfo"}, {"ident", "Name"}, {"value", "Torvane d.o.o."}});
        db().insert("ini", {{"section", "CompanyInfo"}, {"ident", "City"}, {"value", "Novi Sad"}});
    }
    // The connection is made anew for each test and owned by the fixture; engines get the bare
    // pointer and, being locals of the test, are gone before it.
    void SetUp() override { conn = Connection::fromDatabase(connection()); }

    // Builds an engine on the project.xml of the given folder, by default the delivered layouts. A
    // test that wants other pictures beside the project passes its own folder; one that wants
    // other settings writes torvane.ini into dir before calling this.
    std::unique_ptr<TReportEngine> engine(const QString &folder = layoutsamples::reportFolder())
    {
        auto e = std::make_unique<TReportEngine>();
        e->RvProject().setProjectFile(QDir(folder).filePath("project.xml"));
        e->setLocalSettingsFile(dir.filePath("torvane.ini"));
        e->SetConnection(conn.get());
        return e;
    }

    // GoogleTest builds a new fixture object for each test, so a torvane.ini written by one test
    // isn't seen by the next.
    QTemporaryDir dir;
    std::unique_ptr<Connection> conn;
};

TEST_F(NamedReportsTest, EveryReportOfThisDeliveryPreviewsRealPages)
{
    const QString T = QStringLiteral("Naslov izveštaja 2026");
    const QString D = QStringLiteral("17.12.2026"), D2 = QStringLiteral("31.12.2026");
    const QString x = QStringLiteral("tekst");
    const QStringList lines{"Partner: Primer d.o.o.", "Period: 2026"};
    struct Call {
        // Serves twice: as the layout file from which Tables::load() takes the fields, and as the
        // name the project must have selected when the preview opens. It has to match the layout's
        // spelling exactly.
        const char *report;
        std::function<void(TReportEngine &, Tables &)> run;
        // False where the title isn't expected as a text item of its own. Some of those methods
        // take no title, such as ExecuteKIRReport; others take one, such as
        // ExecutePartnerCompensationReport.
        bool titled = true;
    };
    // Methods that choose between layouts have a row per choice. ExecuteUnpaidReport, for example,
    // must select UnpaidReport when its last argument is false and UnpaidWarningLibelReport when
    // it is true. The lambdas capture the texts above by reference, so the list can't outlive this
    // test body.
    const std::vector<Call> calls = {
        {"VATReport", [&](TReportEngine &e, Tables &t) { e.ExecuteVATReport(t("VATDataView"), nullptr, T, D, D2); }},
        {"KIRReport", [&](TReportEngine &e, Tables &t) { e.ExecuteKIRReport(t("KIRDataView"), D, D2); }, false},
        {"KPRReport", [&](TReportEngine &e, Tables &t) { e.ExecuteKPRReport(t("KPRDataView"), D, D2); }, false},
        {"POPDVIReport", [&](TReportEngine &e, Tables &t) { e.ExecutePOPDVIReport(t("POPDVIDataView"), nullptr, D, D2); }, false},
        {"POPDVPReport", [&](TReportEngine &e, Tables &t) { e.ExecutePOPDVPReport(t("POPDVPDataView"), nullptr, D, D2); }, false},
        {"VATIntenalCalculationReport", [&](TReportEngine &e, Tables &t) { e.ExecuteVATInternalCalculationReport(t("VATItemDataView"), T, D); }},
        {"BankCashBookReport", [&](TReportEngine &e, Tables &t) { e.ExecuteBankCashBookReport(t("BankStatementDataView"), t("BankStatementItemDataView"), T, D, "1,00", "2,00", "dva"); }},
        {"BankCashErrandReport", [&](TReportEngine &e, Tables &t) { e.ExecuteBankCashErrandReport(t("BankStatementDataView"), t("BankStatementItemDataView"), T, D, "dva"); }},
        {"BankCashQuittanceReport", [&](TReportEngine &e, Tables &t) { e.ExecuteBankCashQuittanceReport(t("BankStatementDataView"), t("BankStatementItemDataView"), T, D, "2,00", "dva", "Uplatilac:"); }},
        {"BankCashQuittanceAndReportReport", [&](TReportEngine &e, Tables &t) { e.ExecuteBankCashQuittanceAndReportReport(t("BankStatementDataView"), t("BankStatementItemDataView"), T, D, "2,00", "dva"); }},
        {"CRMCustomerActivityReport", [&](TReportEngine &e, Tables &t) { e.ExecuteCRMCustomerActivityReport(t("CRMCustomerActivityDataView"), T, D); }},
        {"CRMOpportunityReport", [&](TReportEngine &e, Tables &t) { e.ExecuteCRMOpportunityReport(t("CRMCustomerActivityDataView"), t("CRMOpportunityDataView"), T, D); }},
        {"KEPUReport", [&](TReportEngine &e, Tables &t) { e.ExecuteKEPUReport(t("KEPUDataView"), nullptr, T, D, "Prodavnica 1"); }},
        {"KEPReport", [&](TReportEngine &e, Tables &t) { e.ExecuteKEPReport(t("KEPUDataView"), nullptr, T, D, "Prodavnica 1"); }},
        {"PK1LeftReport", [&](TReportEngine &e, Tables &t) { e.ExecutePK1LeftReport(t("PKDataView"), nullptr, T); }},
        {"PK1RightReport", [&](TReportEngine &e, Tables &t) { e.ExecutePK1RightReport(t("PKDataView"), nullptr, T); }},
        {"UnpaidReport", [&](TReportEngine &e, Tables &t) { e.ExecuteUnpaidReport(t("UnpaidDataView"), nullptr, T, D, "Dužnik:", "našu", x, false); }},
        {"UnpaidWarningLibelReport", [&](TReportEngine &e, Tables &t) { e.ExecuteUnpaidReport(t("UnpaidDataView"), nullptr, T, D, "Dužnik:", "našu", x, true); }, false},
        {"UnrelatedReport", [&](TReportEngine &e, Tables &t) { e.ExecuteUnrelatedReport(t("UnrelatedDataView"), nullptr, T, D, x); }},
        {"PartnerCardReport", [&](TReportEngine &e, Tables &t) { e.ExecutePartnerCardReport(t("PartnerCardDataView"), nullptr, T, D, &lines); }},
        {"InterestListReport", [&](TReportEngine &e, Tables &t) { e.ExecuteInterestListReport(t("InterestListDataView"), nullptr, T, D, x); }},
        {"PartnerCompensationReport", [&](TReportEngine &e, Tables &t) { e.ExecutePartnerCompensationReport(t("PartnerCompensationDataView"), nullptr, T, D, "P", "A", "21000", "NS", "1", "2", x); }, false},
        {"CompensationSuggestReport", [&](TReportEngine &e, Tables &t) { e.ExecuteCompensationSuggestReport(t("PartnersSummaryDataView"), nullptr, T, D, x); }},
        {"SalaryPaymentErrandsReport", [&](TReportEngine &e, Tables &t) { e.ExecuteSalaryPaymentErrands(t("SalaryDataView"), t("SalaryPaymentErrandsDataView"), D, true); }, false},
        {"SalaryPaymentErrands2Report", [&](TReportEngine &e, Tables &t) { e.ExecuteSalaryPaymentErrands(t("SalaryDataView"), t("SalaryPaymentErrandsDataView"), D, false); }, false},
        {"OutputGroupDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteOutputGroupDocumentReport(t("GroupDocumentDataView"), T, "Tip računa: Konačni račun"); }},
        {"OutputTaxNoticeDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteOutputTaxNoticeReport(t("DocumentDataView"), t("DocumentVATDataView"), T, D, D2, "P", "A", "Z", "C", "1", "2", "a@b.rs", "R-1", D, D, D2, "f"); }},
        {"OutputRetailReturnDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteOutputRetailReturnDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"), T, D, "Marko"); }},
        {"OutputContractDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteOutputContractDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"), T, D, D2, D, "Datum ugovora", "Rok", "IZNOS-DEVET", "IZNOS-DESET", "P", "A", "Z", "C", "1", "2", "a@b.rs", "ph", "fx", "cp", "ds", "RSD", "Marko", "f"); }},
        {"OutputCertificateDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteOutputCertificateDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"), T, D, "P", "A", "Z", "C", "1", "2", "a@b.rs", "ph", "fx", "cp", "ds", "Marko", "f"); }},
        {"OutputWarrantyDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteOutputWarrantyDocumentReport(t("DocumentDataView"), t("WarrantyDocumentItemDataView"), T, D, "P", "A", "Z", "C", "1", "2", "ph", "a@b.rs", x); }},
        {"OutputWarrantyOnMemDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteOutputWarrantyOnMemDocumentReport(t("DocumentDataView"), t("WarrantyDocumentItemDataView"), T, D, "P", "A", "Z", "C", "1", "2", "ph", "a@b.rs", x); }},
        {"OutputAttributeDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteOutputAttributeDocumentReport(t("DocumentDataView"), t("AttributeDocumentItemDataView"), T, D, "Marko", "f"); }},
        {"OutputTariffNumbersDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteOutputTariffNumbersReport(t("DocumentDataView"), t("TariffNumbersDocumentItemDataView"), T, D, "P", "A", "Z", "C", "1", "2", "a@b.rs"); }},
        {"OutputPackagingDocumentItemReport", [&](TReportEngine &e, Tables &t) { e.ExecuteOutputPackagingReport(t("DocumentDataView"), t("PrintPackagingDocumentItemDataView"), T, D, "P", "A", "Z", "C", "1", "2", "a@b.rs", "Jovan"); }},
        {"OutputAllPackagingDocumentItemReport", [&](TReportEngine &e, Tables &t) { e.ExecuteOutputAllPackagingReport(t("DocumentDataView"), t("PrintPackagingDocumentItemDataView"), T, D, "P", "A", "Z", "C", "1", "2", "a@b.rs", "Jovan"); }},
        {"InternalTransferCertificateDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteInternalTransferCertificateDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"), T, D, "Marko"); }},
        {"InternalTransferAsReceiptDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteInternalTransferAsReceiptDocumentReport(t("DocumentDataView"), t("PrintInternalTransferDocumentItemDataView"), t("DocumentVATDataView"), T, D, "12,5", true); }},
        {"InternalTransferAsReceiptGroupBufferDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteInternalTransferAsReceiptGroupBufferDocumentReport(t("DocumentDataView"), t("PrintInternalTransferDocumentItemDataView"), t("DocumentVATDataView"), T, D, "12,5", false); }},
        {"InventoryDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteInventoryDocumentReport(t("DocumentDataView"), t("PrintInventoryDocumentItemDataView"), T, D); }},
        {"InventoryEmptyDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteInventoryEmptyDocumentReport(t("DocumentDataView"), t("PrintInventoryDocumentItemDataView"), T, D); }},
        {"PriceChangeDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecutePriceChangeDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"), t("DocumentVATDataView"), T, D, true); }},
        {"AmountChangeDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteAmountChangeDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"), T, D, "N-1", "Pera", "Marko"); }},
        {"AmountChangeWithPricesDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteAmountChangeWithPricesDocumentReport(t("DocumentDataView"), t("PrintWithPricesDocumentItemDataView"), t("DocumentVATDataView"), T, D, "N-1", "Pera", "Marko", false); }},
        {"InputDeclarations2Report", [&](TReportEngine &e, Tables &t) { e.ExecuteInputDeclarationsReport(t("DocumentDataView"), t("DeclarationsDataView"), 1); }, false},
        {"InputDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteInputDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"), t("DocumentVATDataView"), T, D, D, D, "1,5", "P", "A", "Z", "C", "1", "2", "a@b.rs", "NS", true, false, false, false); }},
        {"InputDocumentPortraitReport", [&](TReportEngine &e, Tables &t) { e.ExecuteInputDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"), t("DocumentVATDataView"), T, D, D, D, "1,5", "P", "A", "Z", "C", "1", "2", "a@b.rs", "NS", true, true, true, false); }},
        {"InputCommissionInDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteInputCommissionInDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"), T, D, "Obrazac K", "1,5", "P", "A", "Z", "C", "1", "2", "a@b.rs", "NS"); }},
        {"InputRequestForProposalDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteInputRequestForProposalDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"), T, D, D2, "1,5", "P", "A", "Z", "C", "1", "2", "a@b.rs", "NS"); }},
        {"InternalTransferDocumentReport", [&](TReportEngine &e, Tables &t) { e.ExecuteInternalTransferDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"), t("DocumentVATDataView"), T, D, "3,0", true, false); }},
        {"InternalTransferDocumentPortraitReport", [&](TReportEngine &e, Tables &t) { e.ExecuteInternalTransferDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"), t("DocumentVATDataView"), T, D, "3,0", false, true); }},
    };
    // Tables, hook and engine are new in each round, so no report can pass on rows, texts or a
    // selection left by the one before.
    for (const Call &call : calls) {
        SCOPED_TRACE(call.report);
        Tables tables;
        tables.load(QString::fromLatin1(call.report));
        Preview preview;
        auto e = engine();
        // Has to be set before the call runs, since the hook reads the selected report at the
        // moment the preview opens.
        preview.project = &e->RvProject();
        call.run(*e, tables);
        // Exactly one preview: 0 means the method gave up, 2 that it printed twice. As an ASSERT
        // it ends the whole test, so later reports in the list don't run after such a failure,
        // whereas the EXPECTs below let the loop go on.
        ASSERT_EQ(preview.shown, 1);
        EXPECT_EQ(preview.report, QString::fromLatin1(call.report));
        // Set this variable to an existing folder to keep the pages for viewing, for example as
        // KIRReport-engine.pdf. Unset or empty, nothing is written, and the checks are the same
        // either way.
        if (const QString keep = qEnvironmentVariable("TORVANE_LAYOUT_PDF_DIR"); !keep.isEmpty())
            preview.doc.savePdf(QDir(keep).filePath(QString::fromLatin1(call.report) + "-engine.pdf"));
        EXPECT_GE(preview.doc.pageCount(), 1);
        const QStringList texts = preview.texts();
        if (!QString::fromLatin1(call.report).startsWith("InputDeclarations")) // label sheets have no footer
            EXPECT_TRUE(texts.contains("Torvane d.o.o.")) << "company name in the page footer";
        // The whole item must equal the title, so a title printed within a longer line would fail
        // here.
        if (call.titled)
            EXPECT_TRUE(texts.contains(T)) << "title";
    }
}

// Each block has its own tables, hook and engine. The hook is released at the closing brace,
// before the next block installs its own.
TEST_F(NamedReportsTest, FlagsChooseLayoutsOrientationAndColumns)
{
    // Issues the same invoice with just two choices left open. Among the seven flags at the end,
    // the third is the VAT option, the fourth keeps the columns and the fifth asks for the export
    // layout.
    auto outputDocument = [&](TReportEngine &e, Tables &t, bool keepColumns, bool exportLayout) {
        e.ExecuteOutputDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"), t("DocumentVATDataView"),
                                      t("DocumentKasaSkontoDataView"), "Račun 1", "17.12.2026", "31.12.2026",
                                      "17.12.2026", "Datum prometa", "Valuta", "Kamion", "1,0", "1,2", "0,00", "12,34",
                                      "100,00", "", "Tip računa: Konačni račun", "0.00", "1", "Kupac d.o.o.", "A",
                                      "21000", "NS", "1", "2", "kupac@primer.rs", "", "", "", "", "", "RSD", "Marko",
                                      "Novi Sad", "racun.pdf", true, false, true, keepColumns, exportLayout, false,
                                      false);
    };
    {
        SCOPED_TRACE("keep the columns");
        Tables t;
        t.load("OutputDocumentReport");
        Preview p;
        auto e = engine();
        p.project = &e->RvProject();
        outputDocument(*e, t, true, false);
        EXPECT_EQ(p.report, "OutputDocumentReport");
        // With the columns kept, the caption of the value without VAT must print. The next block
        // expects it gone with just that flag changed, so the two together show what the flag
        // does.
        EXPECT_TRUE(p.texts().contains("Vrednost bez PDV"));
        EXPECT_FALSE(p.doc.landscape);
    }
    {
        SCOPED_TRACE("column rule");
        Tables t;
        t.load("OutputDocumentReport");
        Preview p;
        auto e = engine();
        p.project = &e->RvProject();
        outputDocument(*e, t, false, false);
        EXPECT_EQ(p.report, "OutputDocumentReport");
        EXPECT_FALSE(p.texts().contains("Vrednost bez PDV"));
        // The value with VAT must survive, which shows that the rule takes away single columns and
        // not the whole price part.
        EXPECT_TRUE(p.texts().contains("Vrednost sa PDV"));
        // The prepaid amount stands once, not again under the column the rule took away.
        EXPECT_EQ(p.texts().filter("12,34").size(), 1);
        // The caption and the amount have to form one text item. The count above matches parts of
        // texts, so it holds only while the sample rows contain no 12,34 of their own.
        EXPECT_TRUE(p.texts().contains("Avansno plaćeno: 12,34"));
        if (const QString keep = qEnvironmentVariable("TORVANE_LAYOUT_PDF_DIR"); !keep.isEmpty())
            p.doc.savePdf(QDir(keep).filePath("OutputDocumentReport-rules.pdf"));
    }
    {
        SCOPED_TRACE("export layout always gets the column rule");
        Tables t;
        t.load("OutputExportDocumentReport");
        Preview p;
        auto e = engine();
        p.project = &e->RvProject();
        // Asks for the columns to be kept, as in the first block, yet expects them reduced: for
        // the export layout the flag has no say.
        outputDocument(*e, t, true, true);
        EXPECT_EQ(p.report, "OutputExportDocumentReport");
        EXPECT_FALSE(p.texts().contains("Vrednost bez PDV"));
    }
    {
        SCOPED_TRACE("KIR: no title, landscape");
        Tables t;
        t.load("KIRReport");
        Preview p;
        auto e = engine();
        e->ExecuteKIRReport(t("KIRDataView"), "01.12.2026", "31.12.2026");
        // The document's flag and the real size of the first page are checked separately, because
        // a page could be marked landscape and still be rendered upright.
        EXPECT_TRUE(p.doc.landscape);
        EXPECT_EQ(p.doc.title, "KIRReport"); // no title: the preview names the report itself
        EXPECT_GT(p.doc.pages[0].size.width(), p.doc.pages[0].size.height());
    }
    {
        SCOPED_TRACE("contract: texts 9 and 10 are not printed");
        Tables t;
        t.load("OutputContractDocumentReport");
        Preview p;
        // The engine is a temporary that is gone after this statement. The checks below still work
        // because Preview holds its own copy of the document.
        engine()->ExecuteOutputContractDocumentReport(
            t("DocumentDataView"), t("DocumentItemDataView"), "Ugovor", "1.1.2026", "2.1.2026", "3.1.2026", "Od",
            "Do", "IZNOS-DEVET", "IZNOS-DESET", "P", "A", "Z", "C", "1", "2", "m@x.rs", "ph", "fx", "cp", "ds", "RSD",
            "Marko", "f");
        // This contains() works on a single string and so finds the two amounts inside longer
        // texts too, which a whole-item comparison on the list would miss.
        for (const QString &s : p.texts()) {
            EXPECT_FALSE(s.contains("IZNOS-DEVET"));
            EXPECT_FALSE(s.contains("IZNOS-DESET"));
        }
    }
    {
        SCOPED_TRACE("declarations of an unknown kind show nothing");
        Tables t;
        Preview p;
        // Kind 3 must end without a preview, while kind 1 in the first test selects
        // InputDeclarations2Report. Nothing was loaded, so both datasets are empty tables but not
        // null, and the kind is what stops the print.
        engine()->ExecuteInputDeclarationsReport(t("DocumentDataView"), t("DeclarationsDataView"), 3);
        EXPECT_EQ(p.shown, 0);
    }
    {
        SCOPED_TRACE("received document in landscape with every price column hidden prints no prices");
        Tables t;
        t.load("InputDocumentReport");
        Preview p;
        auto e = engine();
        p.project = &e->RvProject();
        // The four closing flags are false, false, false, true here. The first test reaches the
        // same layout with true, false, false, false and expects just the layout, so the missing
        // prices are checked here alone.
        e->ExecuteInputDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"),
                                             t("DocumentVATDataView"), "Kalkulacija", "1.1.2026", "1.1.2026",
                                             "1.1.2026", "1,0", "P", "A", "Z", "C", "1", "2", "", "", false, false,
                                             false, true);
        EXPECT_EQ(p.report, "InputDocumentReport");
        EXPECT_TRUE(p.doc.landscape);
        // Captions are compared as whole items, so they must be written as in the layout. A
        // renamed caption would no longer be found and this check would pass without testing its
        // column; change both together.
        for (const char *caption : {"Nab. cena", "Fakturna vr.", "Nabavna vr.", "Prodajna vr.", "Prod. cena",
                                    "Pr. cena sa PDV"})
            EXPECT_FALSE(p.texts().contains(caption)) << caption;
        // The quantity has to stay: this guards against a page that lacks the prices because its
        // item columns are gone altogether.
        EXPECT_TRUE(p.texts().contains(QString::fromUtf8("Količina")));
        EXPECT_FALSE(p.texts().contains("Rekapitulacija PDV-a"));
        // Hiding columns moves or widens the others, so the finished page also goes through the
        // general layout check. An empty list means no problem was found; the message shows at
        // most the first eight.
        const QStringList problems = checkDocumentLayout(p.doc);
        EXPECT_TRUE(problems.isEmpty()) << problems.mid(0, 8).join('\n').toStdString();
    }
}

// The VAT block and the recapitulation of an issued document follow its "VAT shown" option on
// the page that prints, its own layout or the export layout.
TEST_F(NamedReportsTest, IssuedDocumentShowsVATOnlyWhenItsOptionSays)
{
    // Both layouts are run with and without VAT, because the option must act on the page and not
    // change which layout is chosen.
    const struct {
        const char *layout;
        bool vatShown, exportLayout;
    } cases[] = {
        {"OutputDocumentReport", true, false},
        {"OutputDocumentReport", false, false},
        {"OutputExportDocumentReport", true, true},
        {"OutputExportDocumentReport", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.layout) + (c.vatShown ? " with VAT" : " without VAT"));
        Tables t;
        t.load(c.layout);
        Preview p;
        auto e = engine();
        p.project = &e->RvProject();
        // Nearly all texts are empty, so the VAT captions looked for below can't come from the
        // caller. The columns are kept in all four cases, leaving the VAT option and the layout as
        // the differences.
        e->ExecuteOutputDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"), t("DocumentVATDataView"),
                                       t("DocumentKasaSkontoDataView"), "Račun 5", "17.12.2026", "", "", "", "", "",
                                       "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                                       "", "", "", "", "", false, false, c.vatShown, true, c.exportLayout, true, false);
        EXPECT_EQ(p.report, c.layout);
        const QStringList texts = p.texts();
        // Comparing with vatShown checks both directions at once: the two captions must both be
        // there when it is true and both be missing when it is false.
        for (const char *vat : {"Rekapitulacija PDV-a", "Obračunati PDV"})
            EXPECT_EQ(texts.contains(QString::fromUtf8(vat)), c.vatShown) << vat;
        const QStringList problems = checkDocumentLayout(p.doc);
        EXPECT_TRUE(problems.isEmpty()) << problems.mid(0, 8).join('\n').toStdString();
    }
}

// With a letterhead picture (memorandum.bmp) an issued invoice prints it in place of the logo,
// in its partner header as in the company header of the other prints.
TEST_F(NamedReportsTest, IssuedInvoicePrintsTheLetterheadPicture)
{
    // A private copy of the project, since the pictures are put beside project.xml and must not
    // end up in the delivered layouts, where other tests would print them.
    QTemporaryDir folder;
    // QFile::copy creates no folders, so reports has to exist before the layout is copied into it.
    QDir().mkpath(folder.filePath("reports"));
    for (const QString f : {"project.xml", "reports/OutputDocumentReport.xml"})
        ASSERT_TRUE(QFile::copy(QDir(layoutsamples::reportFolder()).filePath(f), folder.filePath(f)));
    // The pictures differ in width, 40 against 400 pixels, so the width alone tells which one was
    // printed.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(folder.filePath("header.bmp"), "BMP"));
    QImage letterhead(400, 60, QImage::Format_RGB32);
    letterhead.fill(Qt::blue);
    // The order is fixed: once saved, memorandum.bmp stays in the folder, so the pass without it
    // has to come first.
    for (bool withLetterhead : {false, true}) {
        SCOPED_TRACE(withLetterhead ? "letterhead" : "logo only");
        if (withLetterhead)
            ASSERT_TRUE(letterhead.save(folder.filePath("memorandum.bmp"), "BMP"));
        Tables t;
        // The field needs still come from the delivered layout, of which the folder holds a copy;
        // just the engine works on the private folder.
        t.load("OutputDocumentReport");
        Preview p;
        auto e = engine(folder.path());
        e->ExecuteOutputDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"), t("DocumentVATDataView"),
                                       t("DocumentKasaSkontoDataView"), "Račun 6", "17.12.2026", "", "", "", "", "",
                                       "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                                       "", "", "", "", "", false, false, true, true, false, true, false);
        ASSERT_GE(p.doc.pageCount(), 1);
        QList<QSize> headerImages;
        // Takes the pictures whose upper edge lies within the top 1.5 units of the first page,
        // which leaves out pictures further down. An item holds just an index into the document's
        // images, where the pixel size is found.
        for (const PageItem &i : p.doc.pages[0].items)
            if (i.type == PageItem::Image && i.rect.top() < 1.5)
                headerImages << p.doc.images.at(size_t(i.image)).size();
        // One picture, not two: the letterhead must replace the logo and not join it. The ASSERT
        // also protects the access to the first element below.
        ASSERT_EQ(headerImages.size(), 1) << "one picture heads the invoice";
        EXPECT_EQ(headerImages[0].width(), withLetterhead ? 400 : 40);
    }
}

// Turns on the setting in the local settings file and expects the invoice's title on every page.
TEST_F(NamedReportsTest, IssuedDocumentRepeatsItsHeaderOnEveryPageWhenTheSettingsAsk)
{
    QFile ini(dir.filePath("torvane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Report]\r\nPrintHeaderOnNewPageOnOutputDocuments=1\r\n");
    // Closing flushes the text to disk; the engine made below is given the same path and would
    // otherwise find an empty file.
    ini.close();
    Tables t;
    t.load("OutputDocumentReport");
    Preview p;
    auto e = engine();
    e->ExecuteOutputDocumentReport(t("DocumentDataView"), t("DocumentItemDataView"), t("DocumentVATDataView"),
                                   t("DocumentKasaSkontoDataView"), "Račun 77", "17.12.2026", "", "", "", "", "", "",
                                   "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                                   "", "", "", true, false, true, true, false, true, false);
    // With a single page the loop below would pass without showing any repetition, so the sample
    // rows must fill at least two.
    ASSERT_GE(p.doc.pageCount(), 2);
    for (int page = 0; page < p.doc.pageCount(); ++page) {
        bool title = false;
        // Looks for the title as an item of its own on this page. The number 77 keeps it apart
        // from the texts of the sample rows.
        for (const PageItem &i : p.doc.pages[page].items)
            title = title || i.text == "Račun 77";
        EXPECT_TRUE(title) << "page " << page + 1;
    }
}

TEST_F(NamedReportsTest, InvoicePrintsSerialNumbersUnderTheItemNameOnlyWhenPassed)
{
    // Two pages of items: the serial numbers make the rows taller, so pages fill sooner.
    for (const bool serials : {false, true}) {
        SCOPED_TRACE(serials ? "with serial numbers" : "without");
        Tables t;
        t.load("OutputDocumentReport");
        // The same table is changed here and passed to the engine below, so the report sees the
        // serial numbers written by the loop.
        DataSet *items = t("DocumentItemDataView");
        int row = 0;
        for (items->first(); !items->eof(); items->next(), ++row) {
            items->edit();
            // Rows alternate between one and three lines: row 0 gets SN0-A, row 1 gets SN1-A,
            // SN1-B and SN1-C. Both the short and the tall memo are thus laid out. The field is
            // filled in both passes, so in the pass without serial numbers only the switch can
            // keep them off the page.
            items->fieldByName("ProductBuffer").setAsString(row % 2 ? QString("SN%1-A\nSN%1-B\nSN%1-C").arg(row) : QString("SN%1-A").arg(row));
            items->post();
        }
        Preview p;
        auto e = engine();
        p.project = &e->RvProject();
        // Must be set before the Execute call, which has no argument for it.
        e->SetPrintSerialNumbers(serials);
        e->ExecuteOutputDocumentReport(t("DocumentDataView"), items, t("DocumentVATDataView"),
                                       t("DocumentKasaSkontoDataView"), "Račun 5", "17.12.2026", "", "", "", "", "",
                                       "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                                       "", "", "", "", "", true, false, true, false, false, true, false);
        if (const QString keep = qEnvironmentVariable("TORVANE_LAYOUT_PDF_DIR"); !keep.isEmpty())
            p.doc.savePdf(QDir(keep).filePath(QString("OutputDocumentReport-serials-%1.pdf").arg(serials)));
        const QStringList problems = checkDocumentLayout(p.doc);
        EXPECT_TRUE(problems.isEmpty()) << problems.mid(0, 12).join('\n').toStdString();
        // Every item name with the memo of its serial numbers right under it, in the name's column.
        int names = 0, memos = 0;
        for (const RenderedPage &page : p.doc.pages) {
            // Starts empty on each page. A memo that comes before any item name on its page
            // therefore fails, which catches serial numbers separated from their item by a page
            // break.
            const PageItem *name = nullptr;
            for (const PageItem &i : page.items) {
                // The item names (the document's description below the items reads alike, full width).
                if (i.text.startsWith(QString::fromUtf8("Čokoladni desert")) && i.rect.width() < 4)
                    name = &i, ++names;
                // Relies on the order of the page's items: the last name seen is the one this memo
                // belongs to.
                if (i.type == PageItem::Memo && i.text.startsWith("SN")) {
                    ++memos;
                    ASSERT_NE(name, nullptr);
                    EXPECT_NEAR(i.rect.left(), name->rect.left(), 1e-9);
                    EXPECT_NEAR(i.rect.width(), name->rect.width(), 1e-9);
                    // The memo may start at most 0.03 units above the lower edge of the name; more
                    // would mean that the two lines overlap.
                    EXPECT_GE(i.rect.top(), name->rect.bottom() - 0.03);
                    // Line breaks plus one gives the number of lines: a text with -B has two
                    // breaks and so three lines, the others have one. A memo that lost a line on
                    // the way would show here.
                    EXPECT_EQ(i.text.count('\n') + 1, i.text.contains("-B") ? 3 : 1);
                }
            }
        }
        // Without this check, a print with no items would satisfy the comparison below with 0
        // memos for 0 names.
        EXPECT_GT(names, 0);
        EXPECT_EQ(memos, serials ? names : 0);
        // Counts plain text items as well as memos, so a serial number printed a second time,
        // outside the memo, is found too.
        EXPECT_EQ(p.texts().filter(QRegularExpression("^SN[0-9]")).size(), serials ? names : 0);
    }
}

// The table behind the named-report methods: a misspelt connection or parameter would only show
// when that report is printed, and most entries serve modules whose layouts come later.
TEST(NamedReportTable, EveryEntryFeedsKnownConnectionsAndNamesItsTexts)
{
    const QStringList known = TReportEngine::dataConnectionNames();
    // Names that entries may share. Another text name must be empty or a layout parameter,
    // recognised by its ending.
    const QStringList common{NamedText::Title, NamedText::Date, NamedText::SecondDate, NamedText::ThirdDate,
                             NamedText::MailTo, NamedText::FileName};
    QSet<QString> reports;
    for (const NamedReportEntry &e : namedReportTable()) {
        SCOPED_TRACE(e.report.toStdString());
        EXPECT_FALSE(reports.contains(e.report)) << "twice in the table";
        reports.insert(e.report);
        // Compares addresses: the lookup must return this very entry, not an equal copy. That also
        // requires namedReportTable() to hand out the same stored table on each call.
        EXPECT_EQ(findNamedReport(e.report), &e);
        // The two index checks below have no valid value for an empty list, so the entry must have
        // at least one connection before they make sense.
        ASSERT_FALSE(e.dataConnections.isEmpty());
        // An empty name is allowed at later positions, but the check that follows rules it out for
        // the first.
        for (const QString &c : e.dataConnections)
            EXPECT_TRUE(c.isEmpty() || known.contains(c)) << c.toStdString();
        EXPECT_FALSE(e.dataConnections.value(0).isEmpty()) << "the first dataset feeds the report";
        // Both are positions in the list of connections, counted from 0: with two connections, 0
        // and 1 are valid and 2 isn't.
        EXPECT_TRUE(e.connectionFrom >= 0 && e.connectionFrom < e.dataConnections.size());
        EXPECT_TRUE(e.exportFrom >= 0 && e.exportFrom < e.dataConnections.size());
        // An empty name is accepted. Otherwise it must be one of the common names or end in Par
        // without a leading @: CityPar would pass, @CityPar and City would not.
        for (const QString &t : e.texts)
            EXPECT_TRUE(t.isEmpty() || common.contains(t) || (t.endsWith("Par") && !t.startsWith('@')))
                << t.toStdString();
    }
    // An unknown name gives a null pointer, so callers have to test the result before using it.
    EXPECT_EQ(findNamedReport("NoSuchReport"), nullptr);
}
