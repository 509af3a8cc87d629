// The named reports of this delivery: which report each method runs, which data connections its
// datasets feed, which parameters its texts fill and which layout steps it needs. Every method
// runs the common sequence of runNamedReport.
#include <memory>

#include "DocumentReportRules.h"
#include "PrintPreviewUnit.h"
#include "ReportEngine.h"
#include "ReportProjectScope.h"
#include "platform/Dialogs.h"

using pel::DataSet;
using pelreport_detail::OpenProject;
using pelreport_detail::mainPage;

namespace {


using Params = std::vector<std::pair<QString, QString>>;

Params partnerParams(const QString &name, const QString &address, const QString &zip, const QString &city,
                     const QString &code, const QString &number)
{
    return {{QStringLiteral("PartnerNamePar"), name},     {QStringLiteral("PartnerAddressPar"), address},
            {QStringLiteral("PartnerZipPar"), zip},       {QStringLiteral("PartnerCityPar"), city},
            {QStringLiteral("PartnerCodePar"), code},     {QStringLiteral("PartnerNumberPar"), number}};
}

}  // namespace

void TReportEngine::runNamedReport(const NamedRun &run)
{
    auto cursor = std::make_unique<pel::HourGlass>();
    OpenProject open(*this);
    for (const auto &[name, value] : run.params)
        SetParam(name, value);
    for (const auto &[connection, dataSet] : run.bindings)
        bindDataSet(connection, dataSet);
    // The VAT and total rules come before the description, so that a description naming one of
    // their components has the last word on it.
    if (run.beforeParameters)
        run.beforeParameters();
    PrepareReportParameters(run.title, run.date, run.secondDate, run.thirdDate, connectionOf(run.connectionDataSet),
                            run.memorandum, run.secondHeader, run.issuePlace);
    const QString page = mainPage(run.report);
    if (run.band)
        PrepareHeaderBand(page);
    if (run.signature)
        PrepareSignatureBitmap(page);
    if (run.footer)
        PrepareFooterBitmap(page);
    if (run.subtitle)
        PrepareSubtitleMemo(run.report, QStringLiteral("MainCaptionSection"), QStringLiteral("MainCaptionMemo"),
                            run.subtitle);
    cursor.reset();
    PrintPreviewReport(m_project, nullptr, run.landscape, run.report, run.exportDataSet, run.mailTo, run.fileName,
                       QString(), false);
}

void TReportEngine::runOtherReport(const QString &report, const QString &masterConnection, DataSet *master,
                                   const QString &itemsConnection, DataSet *items, const QString &title,
                                   const QString &date)
{
    NamedRun r;
    r.report = report;
    r.bindings.emplace_back(masterConnection, master);
    if (!itemsConnection.isEmpty())
        r.bindings.emplace_back(itemsConnection, items);
    r.connectionDataSet = master;
    r.title = title;
    r.date = date;
    r.exportDataSet = items ? items : master;
    runNamedReport(r);
}

// ---- VAT ----

void TReportEngine::ExecuteVATReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                     const QString &date, const QString &secondDate)
{
    NamedRun r;
    r.report = QStringLiteral("VATReport");
    r.bindings = {{QStringLiteral("VATRvDSC"), rows}};
    r.connectionDataSet = connectionDataSet;
    r.title = title;
    r.date = date;
    r.secondDate = secondDate;
    r.exportDataSet = rows;
    runNamedReport(r);
}

void TReportEngine::ExecuteKIRReport(DataSet *rows, const QString &date, const QString &secondDate)
{
    NamedRun r;
    r.report = QStringLiteral("KIRReport");
    r.landscape = true;
    r.bindings = {{QStringLiteral("KIRRvDSC"), rows}};
    r.connectionDataSet = rows;
    r.date = date;
    r.secondDate = secondDate;
    r.exportDataSet = rows;
    runNamedReport(r);
}

void TReportEngine::ExecuteKPRReport(DataSet *rows, const QString &date, const QString &secondDate)
{
    NamedRun r;
    r.report = QStringLiteral("KPRReport");
    r.landscape = true;
    r.bindings = {{QStringLiteral("KPRRvDSC"), rows}};
    r.connectionDataSet = rows;
    r.date = date;
    r.secondDate = secondDate;
    r.exportDataSet = rows;
    runNamedReport(r);
}

void TReportEngine::ExecutePOPDVIReport(DataSet *rows, DataSet *connectionDataSet, const QString &date,
                                        const QString &secondDate)
{
    NamedRun r;
    r.report = QStringLiteral("POPDVIReport");
    r.bindings = {{QStringLiteral("POPDVIRvDSC"), rows}};
    r.connectionDataSet = connectionDataSet;
    r.date = date;
    r.secondDate = secondDate;
    r.exportDataSet = rows;
    runNamedReport(r);
}

void TReportEngine::ExecutePOPDVPReport(DataSet *rows, DataSet *connectionDataSet, const QString &date,
                                        const QString &secondDate)
{
    NamedRun r;
    r.report = QStringLiteral("POPDVPReport");
    r.bindings = {{QStringLiteral("POPDVPRvDSC"), rows}};
    r.connectionDataSet = connectionDataSet;
    r.date = date;
    r.secondDate = secondDate;
    r.exportDataSet = rows;
    runNamedReport(r);
}

void TReportEngine::ExecuteVATInternalCalculationReport(DataSet *rows, const QString &title, const QString &date)
{
    NamedRun r;
    r.report = QStringLiteral("VATIntenalCalculationReport");
    r.bindings = {{QStringLiteral("VATItemRvDSC"), rows}};
    r.connectionDataSet = rows;
    r.title = title;
    r.date = date;
    r.exportDataSet = rows;
    runNamedReport(r);
}

// ---- bank and cash ----

namespace {

TReportEngine::NamedRun bankRun(const char *report, DataSet *day, DataSet *items, const QString &title,
                                const QString &date)
{
    TReportEngine::NamedRun r;
    r.report = QString::fromLatin1(report);
    r.bindings = {{QStringLiteral("BankStatementRvDSC"), day}, {QStringLiteral("BankStatementItemRvDSC"), items}};
    r.connectionDataSet = day;
    r.title = title;
    r.date = date;
    r.exportDataSet = items;
    return r;
}

}  // namespace

void TReportEngine::ExecuteBankCashBookReport(DataSet *day, DataSet *items, const QString &title, const QString &date,
                                              const QString &cashPrevTotal, const QString &cashTotal,
                                              const QString &cashValueStr)
{
    NamedRun r = bankRun("BankCashBookReport", day, items, title, date);
    r.params = {{QStringLiteral("CashPrevTotalPar"), cashPrevTotal},
                {QStringLiteral("CashTotalPar"), cashTotal},
                {QStringLiteral("CashValueStrPar"), cashValueStr}};
    runNamedReport(r);
}

void TReportEngine::ExecuteBankCashErrandReport(DataSet *day, DataSet *items, const QString &title,
                                                const QString &date, const QString &cashValueStr)
{
    NamedRun r = bankRun("BankCashErrandReport", day, items, title, date);
    r.params = {{QStringLiteral("CashValueStrPar"), cashValueStr}};
    runNamedReport(r);
}

void TReportEngine::ExecuteBankCashQuittanceReport(DataSet *day, DataSet *items, const QString &title,
                                                   const QString &date, const QString &cashDebitCredit,
                                                   const QString &cashValueStr, const QString &cashPartnerCaption)
{
    NamedRun r = bankRun("BankCashQuittanceReport", day, items, title, date);
    r.params = {{QStringLiteral("CashDebitCreditPar"), cashDebitCredit},
                {QStringLiteral("CashValueStrPar"), cashValueStr},
                {QStringLiteral("CashPartnerCaptionPar"), cashPartnerCaption}};
    runNamedReport(r);
}

void TReportEngine::ExecuteBankCashQuittanceAndReportReport(DataSet *day, DataSet *items, const QString &title,
                                                            const QString &date, const QString &cashDebitCredit,
                                                            const QString &cashValueStr)
{
    NamedRun r = bankRun("BankCashQuittanceAndReportReport", day, items, title, date);
    r.params = {{QStringLiteral("CashDebitCreditPar"), cashDebitCredit},
                {QStringLiteral("CashValueStrPar"), cashValueStr}};
    runNamedReport(r);
}

// ---- CRM ----

void TReportEngine::ExecuteCRMCustomerActivityReport(DataSet *activity, const QString &title, const QString &date)
{
    NamedRun r;
    r.report = QStringLiteral("CRMCustomerActivityReport");
    r.bindings = {{QStringLiteral("CRMCustomerActivityRvDSC"), activity}};
    r.connectionDataSet = activity;
    r.title = title;
    r.date = date;
    r.memorandum = true;
    r.exportDataSet = activity;
    runNamedReport(r);
}

void TReportEngine::ExecuteCRMOpportunityReport(DataSet *activity, DataSet *products, const QString &title,
                                                const QString &date)
{
    NamedRun r;
    r.report = QStringLiteral("CRMOpportunityReport");
    r.bindings = {{QStringLiteral("CRMCustomerActivityRvDSC"), activity},
                  {QStringLiteral("CRMOpportunityRvDSC"), products}};
    r.connectionDataSet = activity;
    r.title = title;
    r.date = date;
    r.memorandum = true;
    r.exportDataSet = products;
    runNamedReport(r);
}

// ---- sales books ----

namespace {

TReportEngine::NamedRun bookRun(const char *report, const char *connection, DataSet *rows, DataSet *connectionDataSet,
                                const QString &title)
{
    TReportEngine::NamedRun r;
    r.report = QString::fromLatin1(report);
    r.bindings = {{QString::fromLatin1(connection), rows}};
    r.connectionDataSet = connectionDataSet;
    r.title = title;
    r.exportDataSet = rows;
    return r;
}

}  // namespace

void TReportEngine::ExecuteKEPUReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                      const QString &date, const QString &kepuCaption)
{
    NamedRun r = bookRun("KEPUReport", "KEPURvDSC", rows, connectionDataSet, title);
    r.date = date;
    r.params = {{QStringLiteral("KEPUCaptionPar"), kepuCaption}};
    runNamedReport(r);
}

void TReportEngine::ExecuteKEPReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                     const QString &date, const QString &kepuCaption)
{
    NamedRun r = bookRun("KEPReport", "KEPURvDSC", rows, connectionDataSet, title);
    r.date = date;
    r.params = {{QStringLiteral("KEPUCaptionPar"), kepuCaption}};
    runNamedReport(r);
}

void TReportEngine::ExecutePK1LeftReport(DataSet *rows, DataSet *connectionDataSet, const QString &title)
{
    NamedRun r = bookRun("PK1LeftReport", "PKRvDSC", rows, connectionDataSet, title);
    r.landscape = true;
    runNamedReport(r);
}

void TReportEngine::ExecutePK1RightReport(DataSet *rows, DataSet *connectionDataSet, const QString &title)
{
    NamedRun r = bookRun("PK1RightReport", "PKRvDSC", rows, connectionDataSet, title);
    r.landscape = true;
    runNamedReport(r);
}

// ---- open items ----

void TReportEngine::ExecuteUnpaidReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                        const QString &date, const QString &partnerStatus, const QString &benefit,
                                        const QString &annotation, bool warningLetter)
{
    NamedRun r = bookRun(warningLetter ? "UnpaidWarningLibelReport" : "UnpaidReport", "UnpaidRvDSC", rows,
                         connectionDataSet, title);
    r.date = date;
    r.params = {{QStringLiteral("UnpaidPartnerStatusPar"), partnerStatus},
                {QStringLiteral("UnpaidBenefitPar"), benefit},
                {QStringLiteral("UnpaidAnnotationPar"), annotation}};
    runNamedReport(r);
}

void TReportEngine::ExecuteUnrelatedReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                           const QString &date, const QString &annotation)
{
    NamedRun r = bookRun("UnrelatedReport", "UnrelatedRvDSC", rows, connectionDataSet, title);
    r.date = date;
    r.params = {{QStringLiteral("UnpaidAnnotationPar"), annotation}};
    runNamedReport(r);
}

void TReportEngine::ExecutePartnerCardReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                             const QString &date, const QStringList *lines)
{
    NamedRun r = bookRun("PartnerCardReport", "PartnerCardRvDSC", rows, connectionDataSet, title);
    r.date = date;
    r.memorandum = true;
    r.subtitle = lines;
    runNamedReport(r);
}

void TReportEngine::ExecuteInterestListReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                              const QString &date, const QString &annotation)
{
    NamedRun r = bookRun("InterestListReport", "InterestListRvDSC", rows, connectionDataSet, title);
    r.date = date;
    r.params = {{QStringLiteral("InterestListAnnotationPar"), annotation}};
    runNamedReport(r);
}

void TReportEngine::ExecutePartnerCompensationReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                                     const QString &date, const QString &partnerName,
                                                     const QString &partnerAddress, const QString &partnerZip,
                                                     const QString &partnerCity, const QString &partnerCode,
                                                     const QString &partnerNumber, const QString &annotation)
{
    NamedRun r = bookRun("PartnerCompensationReport", "PartnerCompensationRvDSC", rows, connectionDataSet, title);
    r.date = date;
    r.params = partnerParams(partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber);
    r.params.emplace_back(QStringLiteral("UnpaidAnnotationPar"), annotation);
    runNamedReport(r);
}

void TReportEngine::ExecuteCompensationSuggestReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                                     const QString &date, const QString &annotation)
{
    NamedRun r = bookRun("CompensationSuggestReport", "PartnersSummaryRvDSC", rows, connectionDataSet, title);
    r.date = date;
    r.landscape = true;
    r.params = {{QStringLiteral("UnpaidAnnotationPar"), annotation}};
    runNamedReport(r);
}

void TReportEngine::ExecuteSalaryPaymentErrands(DataSet *salary, DataSet *paymentErrands, const QString &date,
                                                bool a4Layout)
{
    NamedRun r;
    r.report = a4Layout ? QStringLiteral("SalaryPaymentErrandsReport") : QStringLiteral("SalaryPaymentErrands2Report");
    r.bindings = {{QStringLiteral("SalaryRvDSC"), salary},
                  {QStringLiteral("SalaryPaymentErrandsRvDSC"), paymentErrands}};
    r.connectionDataSet = salary;
    r.date = date;
    r.exportDataSet = paymentErrands;
    runNamedReport(r);
}

// ---- document prints ----

namespace {

// A print of one document: the document on DocumentRvDSC (conn), the items on their connection.
TReportEngine::NamedRun documentRun(const char *report, DataSet *document, const char *itemsConnection,
                                    DataSet *items, const QString &title, const QString &date)
{
    TReportEngine::NamedRun r;
    r.report = QString::fromLatin1(report);
    r.bindings = {{QStringLiteral("DocumentRvDSC"), document}, {QString::fromLatin1(itemsConnection), items}};
    r.connectionDataSet = document;
    r.title = title;
    r.date = date;
    r.exportDataSet = items;
    return r;
}

}  // namespace

void TReportEngine::ExecuteOutputGroupDocumentReport(DataSet *documents, const QString &title,
                                                     const QString &documentType)
{
    NamedRun r;
    r.report = QStringLiteral("OutputGroupDocumentReport");
    r.bindings = {{QStringLiteral("GroupDocumentRvDSC"), documents}};
    r.params = {{QStringLiteral("DocumentTypePar"), documentType}};
    r.connectionDataSet = documents;
    r.title = title;
    r.memorandum = true;
    r.band = r.signature = r.footer = true;
    r.exportDataSet = documents;
    runNamedReport(r);
}

void TReportEngine::ExecuteOutputTaxNoticeReport(DataSet *document, DataSet *vat, const QString &title,
                                                 const QString &date, const QString &thirdDate,
                                                 const QString &partnerName, const QString &partnerAddress,
                                                 const QString &partnerZip, const QString &partnerCity,
                                                 const QString &partnerCode, const QString &partnerNumber,
                                                 const QString &mailTo, const QString &taxNoticeDocNum,
                                                 const QString &taxNoticeDocDate,
                                                 const QString &taxNoticeVATFromDate,
                                                 const QString &taxNoticeVATToDate, const QString &fileName)
{
    NamedRun r = documentRun("OutputTaxNoticeDocumentReport", document, "DocumentVATRvDSC", vat, title, date);
    r.thirdDate = thirdDate;
    r.params = partnerParams(partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber);
    r.params.insert(r.params.end(), {{QStringLiteral("TaxNoticeDocNumPar"), taxNoticeDocNum},
                                     {QStringLiteral("TaxNoticeDocDatePar"), taxNoticeDocDate},
                                     {QStringLiteral("TaxNoticeVATFromDatePar"), taxNoticeVATFromDate},
                                     {QStringLiteral("TaxNoticeVATToDatePar"), taxNoticeVATToDate}});
    r.memorandum = true;
    r.band = r.footer = true;
    r.mailTo = mailTo;
    r.fileName = fileName;
    runNamedReport(r);
}

void TReportEngine::ExecuteOutputRetailReturnDocumentReport(DataSet *document, DataSet *items, const QString &title,
                                                            const QString &date, const QString &userCaption)
{
    NamedRun r = documentRun("OutputRetailReturnDocumentReport", document, "DocumentItemRvDSC", items, title, date);
    r.params = {{QStringLiteral("UserCaptionPar"), userCaption}};
    r.memorandum = true;
    r.band = r.signature = r.footer = true;
    runNamedReport(r);
}

void TReportEngine::ExecuteOutputContractDocumentReport(
    DataSet *document, DataSet *items, const QString &title, const QString &date, const QString &secondDate,
    const QString &thirdDate, const QString &dateCaption, const QString &secondDateCaption,
    const QString & /*ignoredAmount1*/, const QString & /*ignoredAmount2*/, const QString &partnerName,
    const QString &partnerAddress, const QString &partnerZip, const QString &partnerCity, const QString &partnerCode,
    const QString &partnerNumber, const QString &mailTo, const QString &partnerPhone, const QString &partnerFax,
    const QString &partnerContactPerson, const QString &partnerDescription, const QString &currencyShort,
    const QString &userCaption, const QString &fileName)
{
    NamedRun r = documentRun("OutputContractDocumentReport", document, "DocumentItemRvDSC", items, title, date);
    r.secondDate = secondDate;
    r.thirdDate = thirdDate;
    r.params = {{QStringLiteral("DateCaptionPar"), dateCaption},
                {QStringLiteral("SecondDateCaptionPar"), secondDateCaption}};
    const Params partner = partnerParams(partnerName, partnerAddress, partnerZip, partnerCity, partnerCode,
                                         partnerNumber);
    r.params.insert(r.params.end(), partner.begin(), partner.end());
    r.params.insert(r.params.end(), {{QStringLiteral("PartnerPhonePar"), partnerPhone},
                                     {QStringLiteral("PartnerFaxPar"), partnerFax},
                                     {QStringLiteral("PartnerContactPersonPar"), partnerContactPerson},
                                     {QStringLiteral("PartnerDescriptionPar"), partnerDescription},
                                     {QStringLiteral("CurrencyShortPar"), currencyShort},
                                     {QStringLiteral("UserCaptionPar"), userCaption}});
    r.memorandum = true;
    r.band = r.signature = r.footer = true;
    r.mailTo = mailTo;
    r.fileName = fileName;
    runNamedReport(r);
}

void TReportEngine::ExecuteOutputCertificateDocumentReport(
    DataSet *document, DataSet *items, const QString &title, const QString &date, const QString &partnerName,
    const QString &partnerAddress, const QString &partnerZip, const QString &partnerCity, const QString &partnerCode,
    const QString &partnerNumber, const QString &mailTo, const QString &partnerPhone, const QString &partnerFax,
    const QString &partnerContactPerson, const QString &partnerDescription, const QString &userCaption,
    const QString &fileName)
{
    NamedRun r = documentRun("OutputCertificateDocumentReport", document, "DocumentItemRvDSC", items, title, date);
    r.params = partnerParams(partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber);
    r.params.insert(r.params.end(), {{QStringLiteral("PartnerPhonePar"), partnerPhone},
                                     {QStringLiteral("PartnerFaxPar"), partnerFax},
                                     {QStringLiteral("PartnerContactPersonPar"), partnerContactPerson},
                                     {QStringLiteral("PartnerDescriptionPar"), partnerDescription},
                                     {QStringLiteral("UserCaptionPar"), userCaption}});
    r.memorandum = true;
    r.band = r.signature = r.footer = true;
    r.mailTo = mailTo;
    r.fileName = fileName;
    runNamedReport(r);
}

namespace {

TReportEngine::NamedRun warrantyRun(const char *report, DataSet *document, DataSet *items, const QString &title,
                                    const QString &date, const QString &partnerName, const QString &partnerAddress,
                                    const QString &partnerZip, const QString &partnerCity, const QString &partnerCode,
                                    const QString &partnerNumber, const QString &partnerPhone,
                                    const QString &mailTo, const QString &warrantyAnnotation)
{
    TReportEngine::NamedRun r = documentRun(report, document, "WarrantyDocumentItemRvDSC", items, title, date);
    r.params = partnerParams(partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber);
    r.params.insert(r.params.end(), {{QStringLiteral("PartnerPhonePar"), partnerPhone},
                                     {QStringLiteral("WarrantyAnnotationPar"), warrantyAnnotation}});
    r.mailTo = mailTo;
    r.band = true;
    return r;
}

}  // namespace

void TReportEngine::ExecuteOutputWarrantyDocumentReport(DataSet *document, DataSet *items, const QString &title,
                                                        const QString &date, const QString &partnerName,
                                                        const QString &partnerAddress, const QString &partnerZip,
                                                        const QString &partnerCity, const QString &partnerCode,
                                                        const QString &partnerNumber, const QString &partnerPhone,
                                                        const QString &mailTo, const QString &warrantyAnnotation)
{
    NamedRun r = warrantyRun("OutputWarrantyDocumentReport", document, items, title, date, partnerName,
                             partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber, partnerPhone, mailTo,
                             warrantyAnnotation);
    r.memorandum = true;
    r.footer = true;
    runNamedReport(r);
}

void TReportEngine::ExecuteOutputWarrantyOnMemDocumentReport(DataSet *document, DataSet *items, const QString &title,
                                                             const QString &date, const QString &partnerName,
                                                             const QString &partnerAddress, const QString &partnerZip,
                                                             const QString &partnerCity, const QString &partnerCode,
                                                             const QString &partnerNumber,
                                                             const QString &partnerPhone, const QString &mailTo,
                                                             const QString &warrantyAnnotation)
{
    // Printed on the company's letterhead paper: no memorandum picture and no footer.
    runNamedReport(warrantyRun("OutputWarrantyOnMemDocumentReport", document, items, title, date, partnerName,
                               partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber, partnerPhone,
                               mailTo, warrantyAnnotation));
}

void TReportEngine::ExecuteOutputAttributeDocumentReport(DataSet *document, DataSet *items, const QString &title,
                                                         const QString &date, const QString &userCaption,
                                                         const QString &fileName)
{
    NamedRun r = documentRun("OutputAttributeDocumentReport", document, "AttributeDocumentItemRvDSC", items, title,
                             date);
    r.params = {{QStringLiteral("UserCaptionPar"), userCaption}};
    r.memorandum = true;
    r.band = r.signature = r.footer = true;
    r.fileName = fileName;
    runNamedReport(r);
}

void TReportEngine::ExecuteOutputTariffNumbersReport(DataSet *document, DataSet *items, const QString &title,
                                                     const QString &date, const QString &partnerName,
                                                     const QString &partnerAddress, const QString &partnerZip,
                                                     const QString &partnerCity, const QString &partnerCode,
                                                     const QString &partnerNumber, const QString &mailTo)
{
    NamedRun r = documentRun("OutputTariffNumbersDocumentReport", document, "TariffNumbersDocumentItemRvDSC", items,
                             title, date);
    r.params = partnerParams(partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber);
    r.memorandum = true;
    r.band = r.footer = true;
    r.mailTo = mailTo;
    runNamedReport(r);
}

void TReportEngine::ExecuteOutputPackagingReport(DataSet *document, DataSet *items, const QString &title,
                                                 const QString &date, const QString &partnerName,
                                                 const QString &partnerAddress, const QString &partnerZip,
                                                 const QString &partnerCity, const QString &partnerCode,
                                                 const QString &partnerNumber, const QString &mailTo,
                                                 const QString &driverName)
{
    NamedRun r = documentRun("OutputPackagingDocumentItemReport", document, "PrintPackagingDocumentItemRvDSC", items,
                             title, date);
    r.params = partnerParams(partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber);
    r.params.emplace_back(QStringLiteral("DriverNamePar"), driverName);
    r.memorandum = true;
    r.band = r.footer = true;
    r.mailTo = mailTo;
    runNamedReport(r);
}

void TReportEngine::ExecuteOutputAllPackagingReport(DataSet *document, DataSet *items, const QString &title,
                                                    const QString &date, const QString &partnerName,
                                                    const QString &partnerAddress, const QString &partnerZip,
                                                    const QString &partnerCity, const QString &partnerCode,
                                                    const QString &partnerNumber, const QString &mailTo,
                                                    const QString &driverName)
{
    NamedRun r = documentRun("OutputAllPackagingDocumentItemReport", document, "PrintPackagingDocumentItemRvDSC",
                             items, title, date);
    r.params = partnerParams(partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber);
    r.params.emplace_back(QStringLiteral("DriverNamePar"), driverName);
    r.landscape = true;
    r.band = r.footer = true;
    r.mailTo = mailTo;
    runNamedReport(r);
}

void TReportEngine::ExecuteInternalTransferCertificateDocumentReport(DataSet *document, DataSet *items,
                                                                     const QString &title, const QString &date,
                                                                     const QString &userCaption)
{
    NamedRun r = documentRun("InternalTransferCertificateDocumentReport", document, "DocumentItemRvDSC", items, title,
                             date);
    r.params = {{QStringLiteral("UserCaptionPar"), userCaption}};
    r.memorandum = true;
    r.band = r.signature = r.footer = true;
    runNamedReport(r);
}

namespace {

TReportEngine::NamedRun asReceiptRun(TReportEngine &engine, const char *report, DataSet *document, DataSet *items,
                                     DataSet *vat, const QString &title, const QString &date,
                                     const QString &totalWeight, bool vatShown)
{
    TReportEngine::NamedRun r = documentRun(report, document, "PrintInternalTransferDocumentItemRvDSC", items, title,
                                            date);
    r.bindings.emplace_back(QStringLiteral("DocumentVATRvDSC"), vat);
    r.params = {{QStringLiteral("DocumentTotalWeightPar"), totalWeight}};
    r.landscape = true;
    r.band = r.footer = true;
    const QString page = r.report + QStringLiteral(".MainPage");
    r.beforeParameters = [&engine, page, vatShown] { engine.PrepareVAT(page, vatShown, true); };
    return r;
}

}  // namespace

void TReportEngine::ExecuteInternalTransferAsReceiptDocumentReport(DataSet *document, DataSet *items, DataSet *vat,
                                                                   const QString &title, const QString &date,
                                                                   const QString &totalWeight, bool vatShown)
{
    runNamedReport(asReceiptRun(*this, "InternalTransferAsReceiptDocumentReport", document, items, vat, title, date,
                                totalWeight, vatShown));
}

void TReportEngine::ExecuteInternalTransferAsReceiptGroupBufferDocumentReport(DataSet *document, DataSet *items,
                                                                              DataSet *vat, const QString &title,
                                                                              const QString &date,
                                                                              const QString &totalWeight,
                                                                              bool vatShown)
{
    runNamedReport(asReceiptRun(*this, "InternalTransferAsReceiptGroupBufferDocumentReport", document, items, vat,
                                title, date, totalWeight, vatShown));
}

void TReportEngine::ExecuteInventoryDocumentReport(DataSet *document, DataSet *items, const QString &title,
                                                   const QString &date)
{
    NamedRun r = documentRun("InventoryDocumentReport", document, "PrintInventoryDocumentItemRvDSC", items, title,
                             date);
    r.landscape = true;
    r.band = r.footer = true;
    runNamedReport(r);
}

void TReportEngine::ExecuteInventoryEmptyDocumentReport(DataSet *document, DataSet *items, const QString &title,
                                                        const QString &date)
{
    NamedRun r = documentRun("InventoryEmptyDocumentReport", document, "PrintInventoryDocumentItemRvDSC", items,
                             title, date);
    r.memorandum = true;
    r.band = r.footer = true;
    runNamedReport(r);
}

void TReportEngine::ExecuteAmountChangeWithPricesDocumentReport(DataSet *document, DataSet *items, DataSet *vat,
                                                                const QString &title, const QString &date,
                                                                const QString &errandNumber,
                                                                const QString &errandPublisher,
                                                                const QString &userCaption, bool vatShown)
{
    NamedRun r = documentRun("AmountChangeWithPricesDocumentReport", document, "PrintWithPricesDocumentItemRvDSC",
                             items, title, date);
    r.bindings.emplace_back(QStringLiteral("DocumentVATRvDSC"), vat);
    r.params = {{QStringLiteral("ErrandNumberPar"), errandNumber},
                {QStringLiteral("ErrandPublisherPar"), errandPublisher},
                {QStringLiteral("UserCaptionPar"), userCaption}};
    r.memorandum = true;
    r.band = r.footer = true;
    const QString page = r.report + QStringLiteral(".MainPage");
    r.beforeParameters = [this, page, vatShown] { PrepareVAT(page, vatShown, false); };
    runNamedReport(r);
}

void TReportEngine::ExecuteInputDeclarationsReport(DataSet *document, DataSet *declarations, int kind)
{
    static const char *const reports[] = {"InputDeclarationsReport", "InputDeclarations2Report",
                                          "InputDeclarations3Report"};
    if (kind < 0 || kind > 2) {
        // An unknown layout opens and closes the project and shows nothing.
        OpenProject open(*this);
        return;
    }
    NamedRun r = documentRun(reports[kind], document, "DeclarationsRvDSC", declarations, QString(), QString());
    runNamedReport(r);
}
