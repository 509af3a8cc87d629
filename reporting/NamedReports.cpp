// The named reports: each method hands its datasets and texts to its entry of the named-report
// table (NamedReportTable.cpp), which says what they mean; runNamedReport runs the common sequence.
#include <memory>

#include "NamedReportTable.h"
#include "PrintPreviewUnit.h"
#include "ReportEngine.h"
#include "ReportProjectScope.h"
#include "platform/Dialogs.h"

using pel::DataSet;
using pelreport_detail::OpenProject;
using pelreport_detail::mainPage;

// Runs one report from its table entry through to the preview. Datasets and texts are paired with
// the entry by position, and call adds the few things that vary from one call to the next. The
// Execute methods below do little more than choose a name and order their arguments, so a change
// here reaches all of them.
void TReportEngine::runNamedReport(const QString &entryName, std::initializer_list<DataSet *> dataSets,
                                   const QStringList &texts, const pel::NamedReportCall &call)
{
    // Points into the static table, so it stays valid for the whole run. The lookup uses entryName
    // even if the caller names another report in call.report: the entry describes the family, the
    // other name picks the member.
    const pel::NamedReportEntry *entry = pel::findNamedReport(entryName);
    // A method and its entry are written together; a mismatch is a fault of this library.
    Q_ASSERT(entry && texts.size() == entry->texts.size() && qsizetype(dataSets.size()) == entry->dataConnections.size());
    // Q_ASSERT checks nothing in release builds, so an unknown name has to be caught here, before
    // the entry is read. Nothing has been opened yet, so the call just shows no report.
    if (!entry)
        return;
    // An initializer_list has no operator[], hence the vector. Only pointers are copied, and this
    // method deletes none of the datasets.
    const std::vector<DataSet *> sets(dataSets);
    // Gives nullptr for an index outside the list, so an entry that names a dataset the caller
    // didn't pass leads to a null argument and not to a read past the end. With two datasets,
    // index 1 gives the second and index 2 gives nullptr.
    auto dataSetAt = [&sets](int i) { return i >= 0 && size_t(i) < sets.size() ? sets[size_t(i)] : nullptr; };
    // From here on the entry supplies connections, texts and flags, while this name picks the page
    // and the report that is run. ErrandReport called with an empty reportName runs ErrandReport
    // itself; with a name given, that report runs on the ErrandReport entry's connections.
    const QString report = call.report.isEmpty() ? entry->report : call.report;
    const unsigned flags = entry->flags;

    // Held by a pointer so that it can be ended before the preview opens, earlier than the end of
    // the scope. If a step in between throws, the pointer still releases it.
    auto cursor = std::make_unique<pel::HourGlass>();
    // Lives to the end of the method, so it spans the setting of parameters, connections and
    // layout as well as the preview. Being declared after cursor, it is destroyed first when an
    // exception unwinds the method.
    OpenProject open(*this);
    // A name the entry doesn't list leaves its variable empty, and that empty value is what later
    // steps receive. KIRReport has no title text, for one, so title goes on empty.
    QString title, date, secondDate, thirdDate, mailTo, fileName;
    // The second bound matters when the assertion is compiled out: with too few texts the entry's
    // remaining names are skipped, and surplus texts are ignored. For BankCashErrandReport, texts
    // 0 and 1 set title and date, and text 2 goes to SetParam as CashValueStrPar. A text whose
    // name is empty is dropped.
    for (qsizetype i = 0; i < entry->texts.size() && i < texts.size(); ++i) {
        const QString &name = entry->texts[i];
        const QString &value = texts[i];
        if (name == pel::NamedText::Title)
            title = value;
        else if (name == pel::NamedText::Date)
            date = value;
        else if (name == pel::NamedText::SecondDate)
            secondDate = value;
        else if (name == pel::NamedText::ThirdDate)
            thirdDate = value;
        else if (name == pel::NamedText::MailTo)
            mailTo = value;
        else if (name == pel::NamedText::FileName)
            fileName = value;
        else if (!name.isEmpty())
            SetParam(name, value);
    }
    // Walks the connections, not the datasets. An empty name skips its dataset, as with the
    // settings lender of VATReport at index 1; a null dataset is still handed to bindDataSet under
    // its connection name.
    for (qsizetype i = 0; i < entry->dataConnections.size(); ++i)
        if (!entry->dataConnections[i].isEmpty())
            bindDataSet(entry->dataConnections[i], dataSetAt(int(i)));
    // Taken from the report actually run, so for a family the VAT, header, signature and footer
    // steps work on the page of the member the caller named.
    const QString page = mainPage(report);
    // The VAT rule comes before the description, so that a description naming one of its
    // components has the last word on it.
    if (flags & pel::VATRule)
        PrepareVAT(page, call.vatShown, flags & pel::VATCalculatedHidden);
    // connectionFrom picks the lender: for VATReport it is 1, connectionDataSet; for a document
    // print it is 0, the document itself. Memorandum is handed over as an argument here, while the
    // header band, signature and footer have calls of their own below.
    PrepareReportParameters(title, date, secondDate, thirdDate, connectionOf(dataSetAt(entry->connectionFrom)),
                            flags & pel::Memorandum, false, QString());
    // This step and the next two depend on their own bits alone. InventoryDocumentReport has
    // HeaderBand and Footer but not Signature, so two of the three calls are made.
    if (flags & pel::HeaderBand)
        PrepareHeaderBand(page);
    if (flags & pel::Signature)
        PrepareSignatureBitmap(page);
    if (flags & pel::Footer)
        PrepareFooterBitmap(page);
    // The memo is addressed by section and name, so a report run with subtitle lines relies on
    // those two names in its layout. A null pointer skips the step; the partner card is the one
    // method here that passes lines.
    if (call.subtitle)
        PrepareSubtitleMemo(report, QStringLiteral("MainCaptionSection"), QStringLiteral("MainCaptionMemo"),
                            call.subtitle);
    // exportFrom is 1 where items follow a master or document, and 0 where the rows come first or
    // stand alone.
    DataSet *exported = dataSetAt(entry->exportFrom);
    // The test is on the pointer, so an items dataset without rows is still the one exported.
    // TestBalanceReport called with a master and nullptr: index 1 gives nullptr, the flag is set,
    // and the master is exported. Document prints lack the flag, so without items the preview gets
    // a null dataset.
    if (!exported && (flags & pel::ExportOrMaster))
        exported = dataSetAt(0);
    // Left to the end of the scope, the HourGlass would last through the whole preview call below.
    cursor.reset();
    // Must run while open is alive, since the preview is handed m_project. mailTo and fileName are
    // empty unless the entry lists them: the tax notice lists both, the tariff numbers print only
    // mailTo.
    PrintPreviewReport(m_project, nullptr, flags & pel::Landscape, report, exported, mailTo, fileName, QString(),
                       false);
}

// ---- VAT ----

void TReportEngine::ExecuteVATReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                     const QString &date, const QString &secondDate)
{
    // The rows feed VATRvDSC and are exported; connectionDataSet feeds nothing and lends the
    // settings connection. Both are DataSet pointers, so the compiler would accept them in the
    // wrong order and their roles would swap.
    runNamedReport(QStringLiteral("VATReport"), {rows, connectionDataSet}, {title, date, secondDate});
}

// With no separate lender, rows both feeds KIRRvDSC and supplies the settings connection. The
// entry has no title text, so a title added here alone would be taken for the date.
void TReportEngine::ExecuteKIRReport(DataSet *rows, const QString &date, const QString &secondDate)
{
    runNamedReport(QStringLiteral("KIRReport"), {rows}, {date, secondDate});
}

// Same shape as the KIR method, landscape included, with KPRRvDSC as the connection.
void TReportEngine::ExecuteKPRReport(DataSet *rows, const QString &date, const QString &secondDate)
{
    runNamedReport(QStringLiteral("KPRReport"), {rows}, {date, secondDate});
}

// Unlike KIR and KPR this takes a lender for the settings connection, and it must be the second
// dataset, as the entry's connectionFrom is 1.
void TReportEngine::ExecutePOPDVIReport(DataSet *rows, DataSet *connectionDataSet, const QString &date,
                                        const QString &secondDate)
{
    runNamedReport(QStringLiteral("POPDVIReport"), {rows, connectionDataSet}, {date, secondDate});
}

// The arguments mean the same as in ExecutePOPDVIReport, but the rows go to POPDVPRvDSC.
void TReportEngine::ExecutePOPDVPReport(DataSet *rows, DataSet *connectionDataSet, const QString &date,
                                        const QString &secondDate)
{
    runNamedReport(QStringLiteral("POPDVPReport"), {rows, connectionDataSet}, {date, secondDate});
}

// The report's name is spelt differently from the method's, and the table holds the same spelling.
// Changed in one place alone, it would make findNamedReport return nullptr and no report would be
// shown.
void TReportEngine::ExecuteVATInternalCalculationReport(DataSet *rows, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("VATIntenalCalculationReport"), {rows}, {title, date});
}

// ---- bank and cash ----

void TReportEngine::ExecuteBankCashBookReport(DataSet *day, DataSet *items, const QString &title, const QString &date,
                                              const QString &cashPrevTotal, const QString &cashTotal,
                                              const QString &cashValueStr)
{
    // day lends the settings connection and items are exported. The texts after date fill
    // CashPrevTotalPar, CashTotalPar and CashValueStrPar in that order; they arrive as finished
    // text and nothing is added up here.
    runNamedReport(QStringLiteral("BankCashBookReport"), {day, items},
                   {title, date, cashPrevTotal, cashTotal, cashValueStr});
}

// Runs on the same two connections as the cash book, with cashValueStr as the one text that
// reaches SetParam.
void TReportEngine::ExecuteBankCashErrandReport(DataSet *day, DataSet *items, const QString &title,
                                                const QString &date, const QString &cashValueStr)
{
    runNamedReport(QStringLiteral("BankCashErrandReport"), {day, items}, {title, date, cashValueStr});
}

// Five texts: cashPartnerCaption at index 4 is what sets this list apart from that of the combined
// quittance below.
void TReportEngine::ExecuteBankCashQuittanceReport(DataSet *day, DataSet *items, const QString &title,
                                                   const QString &date, const QString &cashDebitCredit,
                                                   const QString &cashValueStr, const QString &cashPartnerCaption)
{
    runNamedReport(QStringLiteral("BankCashQuittanceReport"), {day, items},
                   {title, date, cashDebitCredit, cashValueStr, cashPartnerCaption});
}

// Passes four texts. CashPartnerCaptionPar isn't in this entry, so this call leaves that parameter
// unset.
void TReportEngine::ExecuteBankCashQuittanceAndReportReport(DataSet *day, DataSet *items, const QString &title,
                                                            const QString &date, const QString &cashDebitCredit,
                                                            const QString &cashValueStr)
{
    runNamedReport(QStringLiteral("BankCashQuittanceAndReportReport"), {day, items},
                   {title, date, cashDebitCredit, cashValueStr});
}

// ---- CRM ----

void TReportEngine::ExecuteCRMCustomerActivityReport(DataSet *activity, const QString &title, const QString &date)
{
    // A single dataset does everything: it feeds CRMCustomerActivityRvDSC, lends the settings
    // connection and is exported.
    runNamedReport(QStringLiteral("CRMCustomerActivityReport"), {activity}, {title, date});
}

// The activity feeds the same connection as in the activity report, and the products feed
// CRMOpportunityRvDSC. Standing second makes the products the dataset the preview exports.
void TReportEngine::ExecuteCRMOpportunityReport(DataSet *activity, DataSet *products, const QString &title,
                                                const QString &date)
{
    runNamedReport(QStringLiteral("CRMOpportunityReport"), {activity, products}, {title, date});
}

// ---- sales books ----

void TReportEngine::ExecuteKEPUReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                      const QString &date, const QString &kepuCaption)
{
    // This report and the KEP report below both feed KEPURvDSC and fill KEPUCaptionPar; their
    // entries differ in the report name alone.
    runNamedReport(QStringLiteral("KEPUReport"), {rows, connectionDataSet}, {title, date, kepuCaption});
}

void TReportEngine::ExecuteKEPReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                     const QString &date, const QString &kepuCaption)
{
    runNamedReport(QStringLiteral("KEPReport"), {rows, connectionDataSet}, {title, date, kepuCaption});
}

// Left and right are two reports over one connection, PKRvDSC, so printing both takes two calls,
// each with its own preview. Neither entry has a date text.
void TReportEngine::ExecutePK1LeftReport(DataSet *rows, DataSet *connectionDataSet, const QString &title)
{
    runNamedReport(QStringLiteral("PK1LeftReport"), {rows, connectionDataSet}, {title});
}

void TReportEngine::ExecutePK1RightReport(DataSet *rows, DataSet *connectionDataSet, const QString &title)
{
    runNamedReport(QStringLiteral("PK1RightReport"), {rows, connectionDataSet}, {title});
}

// ---- open items ----

void TReportEngine::ExecuteUnpaidReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                        const QString &date, const QString &partnerStatus, const QString &benefit,
                                        const QString &annotation, bool warningLetter)
{
    // warningLetter changes the report name and nothing else. Both entries share one list of five
    // texts, so the argument list can stand outside the choice.
    runNamedReport(warningLetter ? QStringLiteral("UnpaidWarningLibelReport") : QStringLiteral("UnpaidReport"),
                   {rows, connectionDataSet}, {title, date, partnerStatus, benefit, annotation});
}

// The annotation goes to UnpaidAnnotationPar, which the unpaid and compensation layouts use too,
// so a new name for it would have to reach all of those layouts.
void TReportEngine::ExecuteUnrelatedReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                           const QString &date, const QString &annotation)
{
    runNamedReport(QStringLiteral("UnrelatedReport"), {rows, connectionDataSet}, {title, date, annotation});
}

// lines goes in by pointer and the list isn't copied here, so it must live until this call
// returns. The other members of the call keep their defaults: an empty report name and vatShown
// true.
void TReportEngine::ExecutePartnerCardReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                             const QString &date, const QStringList *lines)
{
    runNamedReport(QStringLiteral("PartnerCardReport"), {rows, connectionDataSet}, {title, date}, {.subtitle = lines});
}

// Has a parameter of its own for the annotation, InterestListAnnotationPar, unlike the neighbours
// that fill UnpaidAnnotationPar.
void TReportEngine::ExecuteInterestListReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                              const QString &date, const QString &annotation)
{
    runNamedReport(QStringLiteral("InterestListReport"), {rows, connectionDataSet}, {title, date, annotation});
}

// Nine texts: title, date, the six of partner() and the annotation. All are strings, so a swapped
// pair would compile and also pass the size check in runNamedReport; the order has to be compared
// with partner() by eye.
void TReportEngine::ExecutePartnerCompensationReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                                     const QString &date, const QString &partnerName,
                                                     const QString &partnerAddress, const QString &partnerZip,
                                                     const QString &partnerCity, const QString &partnerCode,
                                                     const QString &partnerNumber, const QString &annotation)
{
    runNamedReport(QStringLiteral("PartnerCompensationReport"), {rows, connectionDataSet},
                   {title, date, partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber,
                    annotation});
}

// Feeds PartnersSummaryRvDSC. The annotation is at index 2 here and at 8 in the compensation
// report, yet both reach the same parameter, because a position is read against the entry's own
// list.
void TReportEngine::ExecuteCompensationSuggestReport(DataSet *rows, DataSet *connectionDataSet, const QString &title,
                                                     const QString &date, const QString &annotation)
{
    runNamedReport(QStringLiteral("CompensationSuggestReport"), {rows, connectionDataSet}, {title, date, annotation});
}

// a4Layout picks the report only; datasets and date are used alike in both. False gives
// SalaryPaymentErrands2Report.
void TReportEngine::ExecuteSalaryPaymentErrands(DataSet *salary, DataSet *paymentErrands, const QString &date,
                                                bool a4Layout)
{
    runNamedReport(a4Layout ? QStringLiteral("SalaryPaymentErrandsReport") : QStringLiteral("SalaryPaymentErrands2Report"),
                   {salary, paymentErrands}, {date});
}

// ---- document prints ----

void TReportEngine::ExecuteOutputGroupDocumentReport(DataSet *documents, const QString &title,
                                                     const QString &documentType)
{
    // One dataset feeds GroupDocumentRvDSC, lends the settings connection and is exported. There
    // is no date text: documentType is the second value and goes to DocumentTypePar.
    runNamedReport(QStringLiteral("OutputGroupDocumentReport"), {documents}, {title, documentType});
}

// The second dataset is vat, not document items, and it is what the preview exports. The date
// passed third sets the third date, not the second, so secondDate stays empty in
// PrepareReportParameters. fileName closes the list of fifteen texts and, like mailTo, goes to the
// preview rather than to SetParam.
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
    runNamedReport(QStringLiteral("OutputTaxNoticeDocumentReport"), {document, vat},
                   {title, date, thirdDate, partnerName, partnerAddress, partnerZip, partnerCity, partnerCode,
                    partnerNumber, mailTo, taxNoticeDocNum, taxNoticeDocDate, taxNoticeVATFromDate,
                    taxNoticeVATToDate, fileName});
}

// The document feeds DocumentRvDSC and the items DocumentItemRvDSC, a pairing several prints below
// repeat. No mail address or file name is passed, so the preview gets empty ones.
void TReportEngine::ExecuteOutputRetailReturnDocumentReport(DataSet *document, DataSet *items, const QString &title,
                                                            const QString &date, const QString &userCaption)
{
    runNamedReport(QStringLiteral("OutputRetailReturnDocumentReport"), {document, items}, {title, date, userCaption});
}

// The two ignored amounts must still be passed, as the entry holds two empty names in their
// places. Left out here, they would move partnerName from index 8 to index 6, where it would be
// dropped, and shift the later texts by two as well.
void TReportEngine::ExecuteOutputContractDocumentReport(
    DataSet *document, DataSet *items, const QString &title, const QString &date, const QString &secondDate,
    const QString &thirdDate, const QString &dateCaption, const QString &secondDateCaption,
    const QString &ignoredAmount1, const QString &ignoredAmount2, const QString &partnerName,
    const QString &partnerAddress, const QString &partnerZip, const QString &partnerCity, const QString &partnerCode,
    const QString &partnerNumber, const QString &mailTo, const QString &partnerPhone, const QString &partnerFax,
    const QString &partnerContactPerson, const QString &partnerDescription, const QString &currencyShort,
    const QString &userCaption, const QString &fileName)
{
    // Eight texts come before the partner run, then mailTo, the four of contact(), and currency,
    // caption and file name: 8 + 6 + 1 + 4 + 3 = 22.
    runNamedReport(QStringLiteral("OutputContractDocumentReport"), {document, items},
                   {title, date, secondDate, thirdDate, dateCaption, secondDateCaption, ignoredAmount1,
                    ignoredAmount2, partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber,
                    mailTo, partnerPhone, partnerFax, partnerContactPerson, partnerDescription, currencyShort,
                    userCaption, fileName});
}

// Like the contract without its extra dates, date captions, amounts and currency: 2 + 6 + 1 + 4 +
// 2 = 15 texts. mailTo sits between the partner number and the phone, where contact() begins.
void TReportEngine::ExecuteOutputCertificateDocumentReport(
    DataSet *document, DataSet *items, const QString &title, const QString &date, const QString &partnerName,
    const QString &partnerAddress, const QString &partnerZip, const QString &partnerCity, const QString &partnerCode,
    const QString &partnerNumber, const QString &mailTo, const QString &partnerPhone, const QString &partnerFax,
    const QString &partnerContactPerson, const QString &partnerDescription, const QString &userCaption,
    const QString &fileName)
{
    runNamedReport(QStringLiteral("OutputCertificateDocumentReport"), {document, items},
                   {title, date, partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber,
                    mailTo, partnerPhone, partnerFax, partnerContactPerson, partnerDescription, userCaption,
                    fileName});
}

// partnerPhone comes before mailTo here, the reverse of the certificate and contract order. Both
// are strings, so the entry's list is the only guide to which comes first.
void TReportEngine::ExecuteOutputWarrantyDocumentReport(DataSet *document, DataSet *items, const QString &title,
                                                        const QString &date, const QString &partnerName,
                                                        const QString &partnerAddress, const QString &partnerZip,
                                                        const QString &partnerCity, const QString &partnerCode,
                                                        const QString &partnerNumber, const QString &partnerPhone,
                                                        const QString &mailTo, const QString &warrantyAnnotation)
{
    runNamedReport(QStringLiteral("OutputWarrantyDocumentReport"), {document, items},
                   {title, date, partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber,
                    partnerPhone, mailTo, warrantyAnnotation});
}

// Takes the same arguments as the plain warranty print. Its entry drops the Memorandum and Footer
// bits, so no memorandum is asked for and PrepareFooterBitmap isn't called, while the header band
// step still runs.
void TReportEngine::ExecuteOutputWarrantyOnMemDocumentReport(DataSet *document, DataSet *items, const QString &title,
                                                             const QString &date, const QString &partnerName,
                                                             const QString &partnerAddress, const QString &partnerZip,
                                                             const QString &partnerCity, const QString &partnerCode,
                                                             const QString &partnerNumber,
                                                             const QString &partnerPhone, const QString &mailTo,
                                                             const QString &warrantyAnnotation)
{
    runNamedReport(QStringLiteral("OutputWarrantyOnMemDocumentReport"), {document, items},
                   {title, date, partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber,
                    partnerPhone, mailTo, warrantyAnnotation});
}

// Items go to AttributeDocumentItemRvDSC. A file name is passed but no mail address, so the
// preview gets fileName with an empty mailTo.
void TReportEngine::ExecuteOutputAttributeDocumentReport(DataSet *document, DataSet *items, const QString &title,
                                                         const QString &date, const QString &userCaption,
                                                         const QString &fileName)
{
    runNamedReport(QStringLiteral("OutputAttributeDocumentReport"), {document, items},
                   {title, date, userCaption, fileName});
}

// Nine texts, the partner run followed by mailTo. The method's name is shorter than the report's,
// which has Document in it; the string is what the table is searched for.
void TReportEngine::ExecuteOutputTariffNumbersReport(DataSet *document, DataSet *items, const QString &title,
                                                     const QString &date, const QString &partnerName,
                                                     const QString &partnerAddress, const QString &partnerZip,
                                                     const QString &partnerCity, const QString &partnerCode,
                                                     const QString &partnerNumber, const QString &mailTo)
{
    runNamedReport(QStringLiteral("OutputTariffNumbersDocumentReport"), {document, items},
                   {title, date, partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber,
                    mailTo});
}

// The items feed PrintPackagingDocumentItemRvDSC, as in ExecuteOutputAllPackagingReport, and both
// entries use one shared list of texts, so the two methods must keep the same order.
void TReportEngine::ExecuteOutputPackagingReport(DataSet *document, DataSet *items, const QString &title,
                                                 const QString &date, const QString &partnerName,
                                                 const QString &partnerAddress, const QString &partnerZip,
                                                 const QString &partnerCity, const QString &partnerCode,
                                                 const QString &partnerNumber, const QString &mailTo,
                                                 const QString &driverName)
{
    runNamedReport(QStringLiteral("OutputPackagingDocumentItemReport"), {document, items},
                   {title, date, partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber,
                    mailTo, driverName});
}

// Differs from the method above through its entry's flags: landscape is set and the memorandum
// left out.
void TReportEngine::ExecuteOutputAllPackagingReport(DataSet *document, DataSet *items, const QString &title,
                                                    const QString &date, const QString &partnerName,
                                                    const QString &partnerAddress, const QString &partnerZip,
                                                    const QString &partnerCity, const QString &partnerCode,
                                                    const QString &partnerNumber, const QString &mailTo,
                                                    const QString &driverName)
{
    runNamedReport(QStringLiteral("OutputAllPackagingDocumentItemReport"), {document, items},
                   {title, date, partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber,
                    mailTo, driverName});
}

// Its entry has the same connections, flags and texts as the retail return print, signature
// included.
void TReportEngine::ExecuteInternalTransferCertificateDocumentReport(DataSet *document, DataSet *items,
                                                                     const QString &title, const QString &date,
                                                                     const QString &userCaption)
{
    runNamedReport(QStringLiteral("InternalTransferCertificateDocumentReport"), {document, items},
                   {title, date, userCaption});
}

// vat is the third dataset, on DocumentVATRvDSC; the items at index 1 remain the exported ones.
// vatShown is read because the entry has VATRule, and the flag for hiding the calculated columns
// goes to PrepareVAT with either value of vatShown.
void TReportEngine::ExecuteInternalTransferAsReceiptDocumentReport(DataSet *document, DataSet *items, DataSet *vat,
                                                                   const QString &title, const QString &date,
                                                                   const QString &totalWeight, bool vatShown)
{
    runNamedReport(QStringLiteral("InternalTransferAsReceiptDocumentReport"), {document, items, vat},
                   {title, date, totalWeight}, {.vatShown = vatShown});
}

// The entry equals that of the method above in all but the report name, so the same datasets and
// texts suit both.
void TReportEngine::ExecuteInternalTransferAsReceiptGroupBufferDocumentReport(DataSet *document, DataSet *items,
                                                                              DataSet *vat, const QString &title,
                                                                              const QString &date,
                                                                              const QString &totalWeight,
                                                                              bool vatShown)
{
    runNamedReport(QStringLiteral("InternalTransferAsReceiptGroupBufferDocumentReport"), {document, items, vat},
                   {title, date, totalWeight}, {.vatShown = vatShown});
}

// The entry asks for landscape, header band and footer, without the memorandum.
void TReportEngine::ExecuteInventoryDocumentReport(DataSet *document, DataSet *items, const QString &title,
                                                   const QString &date)
{
    runNamedReport(QStringLiteral("InventoryDocumentReport"), {document, items}, {title, date});
}

// Feeds the same items connection as the inventory print, and nothing in this method blanks out
// rows or amounts. The entry's flags differ: no landscape, and the memorandum added.
void TReportEngine::ExecuteInventoryEmptyDocumentReport(DataSet *document, DataSet *items, const QString &title,
                                                        const QString &date)
{
    runNamedReport(QStringLiteral("InventoryEmptyDocumentReport"), {document, items}, {title, date});
}

// VATRule makes vatShown count here too, but unlike the transfer receipts the entry lacks
// VATCalculatedHidden, so PrepareVAT gets 0 for that argument. Of the five texts the last three go
// to SetParam.
void TReportEngine::ExecuteAmountChangeWithPricesDocumentReport(DataSet *document, DataSet *items, DataSet *vat,
                                                                const QString &title, const QString &date,
                                                                const QString &errandNumber,
                                                                const QString &errandPublisher,
                                                                const QString &userCaption, bool vatShown)
{
    runNamedReport(QStringLiteral("AmountChangeWithPricesDocumentReport"), {document, items, vat},
                   {title, date, errandNumber, errandPublisher, userCaption}, {.vatShown = vatShown});
}

// Turns a number into a report name. kind counts from 0 while the names count from 1, so kind 1
// means InputDeclarations2Report and kind 2 means InputDeclarations3Report.
void TReportEngine::ExecuteInputDeclarationsReport(DataSet *document, DataSet *declarations, int kind)
{
    static const char *const reports[] = {"InputDeclarationsReport", "InputDeclarations2Report",
                                          "InputDeclarations3Report"};
    // Checked before the array is indexed. The OpenProject is local to this branch, because for a
    // valid kind runNamedReport opens the project itself.
    if (kind < 0 || kind > 2) {
        // An unknown layout opens and closes the project and shows nothing.
        OpenProject open(*this);
        return;
    }
    // The empty list matches the entry's, so the loop over texts does nothing and
    // PrepareReportParameters gets an empty title and empty dates.
    runNamedReport(QString::fromLatin1(reports[kind]), {document, declarations}, {});
}

// ---- reports of modules outside this delivery: a master and its items ----

void TReportEngine::ExecuteErrandReport(DataSet *master, DataSet *items, const QString &reportName, const QString &title, const QString &date)
{
    // ErrandReport finds the entry, with ErrandRvDSC for the master and ErrandItemInRvDSC for the
    // items, while reportName picks the report that is run. For this report and those that follow,
    // null items make the master the exported dataset.
    runNamedReport(QStringLiteral("ErrandReport"), {master, items}, {title, date}, {.report = reportName});
}

// Has an entry of its own and takes no reportName, though it binds the same connections as
// ErrandReport.
void TReportEngine::ExecuteWorkErrandReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("WorkErrandReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteProductionErrandReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("ProductionErrandReport"), {master, items}, {title, date});
}

// The master goes to TransportErrandRvDSC and the items to ErrandItemOutRvDSC, so neither
// connection is the one the work errand report uses.
void TReportEngine::ExecuteTransportErrandReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("TransportErrandReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteWorkErrandProtocolReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("WorkErrandProtocolReport"), {master, items}, {title, date});
}

// The items feed ErrandItemOutRvDSC here, not ErrandItemInRvDSC as in the work errand and protocol
// reports, so the caller has to supply other rows.
void TReportEngine::ExecuteWorkErrandRawsReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("WorkErrandRawsReport"), {master, items}, {title, date});
}

// Separate from ExecuteBankCashBookReport: this one feeds CashRvDSC and CashItemRvDSC, and takes
// no totals, only title and date.
void TReportEngine::ExecuteCashReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("CashReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteCashErrandReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("CashErrandReport"), {master, items}, {title, date});
}

// The master feeds PreceptRvDSC and the items PreceptItemRvDSC; ExecutePreceptNewReport takes the
// same pair.
void TReportEngine::ExecutePreceptReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("PreceptReport"), {master, items}, {title, date});
}

void TReportEngine::ExecutePreceptNewReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("PreceptNewReport"), {master, items}, {title, date});
}

// Only the master's connection changes, to GroupPreceptRvDSC; the items stay on PreceptItemRvDSC
// as for a single precept.
void TReportEngine::ExecuteGroupPreceptReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("GroupPreceptReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteAccountReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("AccountReport"), {master, items}, {title, date});
}

// Runs PreceptLogReport, a name that can't be told from the method's. The entry has no items
// connection, so items isn't bound, yet a non-null items would still take the master's place as
// the dataset exported.
void TReportEngine::ExecuteLogReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("PreceptLogReport"), {master, items}, {title, date});
}

// No items connection here either: pass nullptr for items to have the preview export the master.
void TReportEngine::ExecuteSubaccountsReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SubaccountsReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteGroupSyntheticReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("GroupSyntheticReport"), {master, items}, {title, date});
}

// Unlike its neighbours this one binds items, to SubaccountRvDSC. The name is singular, not the
// SubaccountsRvDSC that the subaccounts report gives its master.
void TReportEngine::ExecuteAccountGroupReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("AccountGroupReport"), {master, items}, {title, date});
}

// From here to the cash flow report the entries bind the master alone, each to a connection of its
// own, and items matters only as a choice of what to export.
void TReportEngine::ExecuteTestBalanceReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("TestBalanceReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteClosingSheetReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("ClosingSheetReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteIncomeStatementReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("IncomeStatementReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteBalanceSheetReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("BalanceSheetReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteStatisticalAnnexReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("StatisticalAnnexReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteCashFlowReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("CashFlowReport"), {master, items}, {title, date});
}

// The second method that takes a reportName. The flags come from the FADocumentReport entry
// whichever report is named, so a member run this way can't have its own landscape or signature
// setting.
void TReportEngine::ExecuteFADocumentReport(DataSet *master, DataSet *items, const QString &reportName, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("FADocumentReport"), {master, items}, {title, date}, {.report = reportName});
}

// Uses the connections of the FA document family but has an entry of its own, so its flags could
// be changed without touching the family's.
void TReportEngine::ExecuteFADepreciationReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("FADepreciationReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteFADepreciationLocationGroupReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("FADepreciationLocationGroupReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteFADepreciationLocationReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("FADepreciationLocationReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteFAInputDocumentReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("FAInputDocumentReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteFAOutputDocumentReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("FAOutputDocumentReport"), {master, items}, {title, date});
}

// Same result as ExecuteFADocumentReport with FAOtherDocumentReport as reportName, since both
// entries hold the same connections, flags and texts.
void TReportEngine::ExecuteFAOtherDocumentReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("FAOtherDocumentReport"), {master, items}, {title, date});
}

// Leaves the FA document connections: the master feeds FixedAssetRvDSC and the items
// FixedAssetEvidenceRvDSC.
void TReportEngine::ExecuteFACardReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("FACardReport"), {master, items}, {title, date});
}

// The items feed SalaryPaymentListsCreditItemRvDSC. The transport variant below keeps the master's
// connection but takes its items on SalaryPaymentListsDifferenceRvDSC.
void TReportEngine::ExecuteSalaryPaymentListsReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryPaymentListsReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryTransportPaymentListsReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryTransportPaymentListsReport"), {master, items}, {title, date});
}

// This method and its two variants per unit and sub-unit bind SalaryRvDSC and
// SalaryRecapitulationRvDSC. None of them groups or filters rows, so that has to come from the
// datasets or the layout.
void TReportEngine::ExecuteSalaryRecapitulationReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryRecapitulationReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryRecapitulationPerOrgUnitReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryRecapitulationPerOrgUnitReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryRecapitulationPerSubOrgUnitReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryRecapitulationPerSubOrgUnitReport"), {master, items}, {title, date});
}

// Unlike the other recapitulations this takes its items on SalaryRecapitulationZipFormRvDSC.
void TReportEngine::ExecuteSalaryRecapitulationZipFormReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryRecapitulationZipFormReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryOPJReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryOPJReport"), {master, items}, {title, date});
}

// SalaryODRvDSC also serves ExecuteSalaryOD1Report, so one pair of datasets fits both.
void TReportEngine::ExecuteSalaryODReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryODReport"), {master, items}, {title, date});
}

// From here to the tax specification the items feed SalaryItemRvDSC and the master SalaryRvDSC, so
// one pair of datasets fits each of these reports.
void TReportEngine::ExecuteSalaryListReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryListReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryListExtendedReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryListExtendedReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryListPerOrgUnitReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryListPerOrgUnitReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryListPerSubOrgUnitReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryListPerSubOrgUnitReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryEvidenceReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryEvidenceReport"), {master, items}, {title, date});
}

// Feeds SalaryItemRvDSC, whereas ExecuteSalaryTransportPaymentListsReport, close in name, has
// other connections for both datasets.
void TReportEngine::ExecuteSalaryTransportListReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryTransportListReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryForPaymentListReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryForPaymentListReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryTaxSpecificationReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryTaxSpecificationReport"), {master, items}, {title, date});
}

// The chambers report and its variants per unit and sub-unit take their items on
// SalaryChambersRvDSC; as with the recapitulations, the method called decides the layout.
void TReportEngine::ExecuteSalaryChambersReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryChambersReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryChambersPerOrgUnitReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryChambersPerOrgUnitReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryChambersPerSubOrgUnitReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryChambersPerSubOrgUnitReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryOD1Report(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryOD1Report"), {master, items}, {title, date});
}

// The report string must keep its P, which the method's name lacks: the table is searched for
// exactly SalaryINSZPReport, while the items connection is SalaryINSZRvDSC.
void TReportEngine::ExecuteSalaryINSZReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryINSZPReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryNZ1Report(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryNZ1Report"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryPPPIndividualReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryPPPIndividualReport"), {master, items}, {title, date});
}

// The doubled Report is part of the name. Without it the lookup would find the entry of the method
// above, and the items would be bound to SalaryReportPPPIndividualRvDSC instead of
// SalaryReportPPPRvDSC.
void TReportEngine::ExecuteSalaryPPPIndividualReportReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryPPPIndividualReportReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryPPPPOReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryPPPPOReport"), {master, items}, {title, date});
}

// Close in name to the M4 individual report, but with items of its own: SalaryReportM4KRvDSC here,
// SalaryReportM4RvDSC there.
void TReportEngine::ExecuteSalaryM4KReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryM4KReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSalaryM4IndividualReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryM4IndividualReport"), {master, items}, {title, date});
}

// The items connection is plain AddRvDSC, without the Salary prefix of its neighbours.
void TReportEngine::ExecuteSalaryAddReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SalaryAddReport"), {master, items}, {title, date});
}

// MeasureErrandRvDSC takes the master, and items stays unbound.
void TReportEngine::ExecuteMeasuringListReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("MeasuringListReport"), {master, items}, {title, date});
}

// automatic selects between two entries with the same connections, so it changes the layout and
// leaves the handling of the data as it is.
void TReportEngine::ExecuteServiceRecDelReport(DataSet *master, DataSet *items, const QString &title, const QString &date, bool automatic)
{
    runNamedReport(automatic ? QStringLiteral("ServiceAutoRecDelReport") : QStringLiteral("ServiceRecDelReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteServiceWorkErrReport(DataSet *master, DataSet *items, const QString &title, const QString &date, bool automatic)
{
    runNamedReport(automatic ? QStringLiteral("ServiceAutoWorkErrReport") : QStringLiteral("ServiceWorkErrReport"), {master, items}, {title, date});
}

// The items feed ErrandCostRvDSC here; ExecuteTransportErrandReport has the same master connection
// but other items. The doubled Errand is all that tells the two entry names apart.
void TReportEngine::ExecuteTransportErrandErrandReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("TransportErrandErrandReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteTransportErrandCardReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("TransportErrandCardReport"), {master, items}, {title, date});
}

// The ledger items are passed as master, because LedgerItemRvDSC is the entry's first connection
// and the second is empty. Passed as items, they would be exported but not bound.
void TReportEngine::ExecuteLedgerProceedingReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("LedgerProceedingReport"), {master, items}, {title, date});
}

// Shares both parking connections with the ticket report below, so the same datasets can be
// printed either way.
void TReportEngine::ExecuteParkingInvoiceReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("ParkingInvoiceReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteParkingTicketReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("ParkingTicketReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteSaleSheetDocumentReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SaleSheetDocumentReport"), {master, items}, {title, date});
}

// The items connection begins with Scale, not Sale: ScaleErrandItemInRvDSC. The sale sheet
// document report above binds SaleSheetDocumentItemRvDSC.
void TReportEngine::ExecuteSaleSheetWorkErrandReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("SaleSheetWorkErrandReport"), {master, items}, {title, date});
}

// Takes its items on ScaleErrandItemInRequestedRvDSC, a different connection from that of the sale
// sheet work errand.
void TReportEngine::ExecuteAgriculturalCooperativeErrandReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("AgriculturalCooperativeErrandReport"), {master, items}, {title, date});
}

// The water supply, home, store and company prints share PUIDocumentRvDSC and the general
// DocumentItemRvDSC. The caller picks the variant by choosing the method, as there is no kind
// argument.
void TReportEngine::ExecutePUIDocumentWaterSupplyReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("PUIDocumentWaterSupplyReport"), {master, items}, {title, date});
}

void TReportEngine::ExecutePUIDocumentHomeReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("PUIDocumentHomeReport"), {master, items}, {title, date});
}

void TReportEngine::ExecutePUIDocumentStoreReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("PUIDocumentStoreReport"), {master, items}, {title, date});
}

void TReportEngine::ExecutePUIDocumentCompanyReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("PUIDocumentCompanyReport"), {master, items}, {title, date});
}

// Feeds PartnerCardRvDSC like ExecutePartnerCardReport, but here the master lends the settings
// connection as well, and no subtitle lines can be passed. A lender given in second place would be
// exported, not used for the settings.
void TReportEngine::ExecutePUIPartnerCardReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("PUIPartnerCardReport"), {master, items}, {title, date});
}

void TReportEngine::ExecutePUIPartnerWarningReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("PUIPartnerWarningReport"), {master, items}, {title, date});
}

// The three ticket reports bind their master to TicketingTicketRvDSC and leave items unbound;
// their entries differ in name alone.
void TReportEngine::ExecuteTicketingTicketReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("TicketingTicketReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteTicketingTicketNumReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("TicketingTicketNumReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteTicketingTicketTheatreReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("TicketingTicketTheatreReport"), {master, items}, {title, date});
}

// Pairs a master connection of its own with DocumentItemRvDSC, the items connection of many
// document prints above.
void TReportEngine::ExecuteCemeteryInvoiceDocumentReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("CemeteryInvoiceDocumentReport"), {master, items}, {title, date});
}

// Binds the same two connections as the standard results report, LabDocumentRvDSC and
// LabDocumentItemRvDSC.
void TReportEngine::ExecuteLabDocumentErrandReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("LabDocumentErrandReport"), {master, items}, {title, date});
}

void TReportEngine::ExecuteLabDocumentResultsStandardReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("LabDocumentResultsStandardReport"), {master, items}, {title, date});
}

// The master is bound as in the standard results, but the items must be rows for LabTableRvDSC.
void TReportEngine::ExecuteLabDocumentResultsTableReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("LabDocumentResultsTableReport"), {master, items}, {title, date});
}

// Here the items go to LabAntibiogramRvDSC, so each of the three results reports has its own items
// connection.
void TReportEngine::ExecuteLabDocumentResultsAntibiogramReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("LabDocumentResultsAntibiogramReport"), {master, items}, {title, date});
}

// Binds the master alone, to PRIDocumentRvDSC. With null items the master is also exported; with
// items given, the preview exports rows that this method never binds to the layout.
void TReportEngine::ExecutePRIDocumentReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runNamedReport(QStringLiteral("PRIDocumentReport"), {master, items}, {title, date});
}
