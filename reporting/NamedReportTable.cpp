/*
 * Builds the fixed list of report descriptions that runNamedReport looks up by name. Small helpers
 * fill in the shapes that recur, and buildTable writes out the rest field by field. The list is
 * made once, on the first request, and the name index then points into it, so it must stay
 * unchanged while the program runs. Connections and texts are paired with an Execute method's
 * arguments by position alone, so an entry and its method have to be changed together.
 */
#include "NamedReportTable.h"

#include <unordered_map>

namespace pel {

namespace {

// Short local names for the texts that are not report parameters. The header's constants come
// earlier in this translation unit and so are initialised before these copies are taken. Each
// begins with @, which keeps it apart from the parameter names used below, which end in Par.
const QString Title = NamedText::Title, Date = NamedText::Date, SecondDate = NamedText::SecondDate,
              ThirdDate = NamedText::ThirdDate, MailTo = NamedText::MailTo, FileName = NamedText::FileName;

// Spliced into longer lists, so adding, dropping or moving a name here shifts every text after it,
// and each Execute method whose entry uses the helper must change with it.
QStringList partner()
{
    return {QStringLiteral("PartnerNamePar"), QStringLiteral("PartnerAddressPar"), QStringLiteral("PartnerZipPar"),
            QStringLiteral("PartnerCityPar"), QStringLiteral("PartnerCodePar"), QStringLiteral("PartnerNumberPar")};
}

// Follows MailTo in the contract and certificate lists. The warranty list can't use it, because
// there the phone comes before MailTo and no fax, contact person or description is passed.
QStringList contact()
{
    return {QStringLiteral("PartnerPhonePar"), QStringLiteral("PartnerFaxPar"),
            QStringLiteral("PartnerContactPersonPar"), QStringLiteral("PartnerDescriptionPar")};
}

// A report over its rows, with a separate dataset lending the settings connection.
NamedReportEntry book(const char *report, const char *connection, unsigned flags, QStringList texts)
{
    // The second connection is empty, so runNamedReport binds argument 0 and skips argument 1. The
    // 1 and 0 that follow are connectionFrom and exportFrom: for VATReport the settings connection
    // comes from connectionDataSet, while the preview exports the rows.
    return {QString::fromLatin1(report), flags, {QString::fromLatin1(connection), QString()}, 1, 0, std::move(texts)};
}

// A print of one document: the document on DocumentRvDSC, the items (exported) on theirs.
NamedReportEntry document(const char *report, const char *items, unsigned flags, QStringList texts,
                          const char *third = nullptr)
{
    // The 0 and 1 let the document lend the settings connection and make the second dataset the
    // exported one. That second dataset need not be items: the tax notice puts DocumentVATRvDSC
    // there, so its VAT rows are exported.
    NamedReportEntry e{QString::fromLatin1(report), flags,
                       {QStringLiteral("DocumentRvDSC"), QString::fromLatin1(items)}, 0, 1, std::move(texts)};
    // A third connection makes the report expect a third dataset. It is bound like the others at
    // index 2, but neither connectionFrom nor exportFrom points to it.
    if (third)
        e.dataConnections << QString::fromLatin1(third);
    return e;
}

// The reports of modules outside this delivery: a master and, where the report has one, items.
NamedReportEntry other(const char *report, const char *master, const char *items)
{
    // An empty items name keeps the list at two connections, so callers still pass two datasets,
    // but the second is left unbound. If it isn't null it is exported all the same, because
    // exportFrom is 1 whatever the items name is.
    return {QString::fromLatin1(report), ExportOrMaster, {QString::fromLatin1(master), QString::fromLatin1(items)},
            0, 1, {Title, Date}};
}

// Report names must be unique for findNamedReport to reach every entry. They must also match the
// names in the Execute methods letter for letter, odd spellings such as
// VATIntenalCalculationReport included.
std::vector<NamedReportEntry> buildTable()
{
    // 2 + 4 + 8 + 16 = 30. Each bit switches one step in runNamedReport, and the order of the
    // steps is fixed there, not by the order of the names here.
    const unsigned MBSF = Memorandum | HeaderBand | Signature | Footer;
    // The same without Signature: 2 + 4 + 16 = 22, so PrepareSignatureBitmap isn't called for
    // these prints.
    const unsigned MBF = Memorandum | HeaderBand | Footer;
    // Index 0 takes the day and index 1 the items in every bank and cash entry; changing a name
    // here changes the connection for all of them at once.
    const QStringList bank{QStringLiteral("BankStatementRvDSC"), QStringLiteral("BankStatementItemRvDSC")};
    const QString cashValue = QStringLiteral("CashValueStrPar"), cashDebitCredit = QStringLiteral("CashDebitCreditPar");
    // The annotation isn't tied to unpaid items, despite its name: the unrelated, partner
    // compensation and compensation suggestion entries fill the same parameter.
    const QString annotation = QStringLiteral("UnpaidAnnotationPar"), userCaption = QStringLiteral("UserCaptionPar");
    // Eleven texts: title, date, six partner fields, phone, mail address, annotation. Both
    // warranty prints use this list, so their two methods must pass the same order. With
    // PartnerPhonePar and MailTo swapped, the phone number would reach the preview as its mailTo
    // value.
    const QStringList warranty = QStringList{Title, Date} + partner() +
                                 QStringList{QStringLiteral("PartnerPhonePar"), MailTo,
                                             QStringLiteral("WarrantyAnnotationPar")};
    // Ten texts for both packaging prints, the driver's name last at index 9. The two entries
    // differ in name and flags, not in data.
    const QStringList packaging = QStringList{Title, Date} + partner() + QStringList{MailTo, QStringLiteral("DriverNamePar")};
    // ExecuteUnpaidReport chooses between two report names but passes one list of texts, so both
    // entries must keep this order.
    const QStringList unpaid{Title, Date, QStringLiteral("UnpaidPartnerStatusPar"), QStringLiteral("UnpaidBenefitPar"),
                             annotation};
    // The salary is argument 0 and lends the settings connection; the errands are argument 1 and
    // are exported.
    const QStringList salaryErrands{QStringLiteral("SalaryRvDSC"), QStringLiteral("SalaryPaymentErrandsRvDSC")};
    // Used by the three declaration layouts. They have no texts, so title, dates, mail address and
    // file name all stay empty in runNamedReport.
    const QStringList declarations{QStringLiteral("DocumentRvDSC"), QStringLiteral("DeclarationsRvDSC")};
    // Entries written without a helper give their fields in struct order: report, flags,
    // connections, connectionFrom, exportFrom, texts. In KIRReport the two zeros make the single
    // dataset both lender and export, whereas 0, 1 in the bank entries splits those roles. An
    // empty text name uses up a position and goes nowhere: the contract has 22 texts, and those at
    // index 6 and 7 are the two amounts, which are parameters 9 and 10 of the method once its two
    // datasets are counted.
    return {
        // ---- VAT ----
        book("VATReport", "VATRvDSC", 0, {Title, Date, SecondDate}),
        {QStringLiteral("KIRReport"), Landscape, {QStringLiteral("KIRRvDSC")}, 0, 0, {Date, SecondDate}},
        {QStringLiteral("KPRReport"), Landscape, {QStringLiteral("KPRRvDSC")}, 0, 0, {Date, SecondDate}},
        book("POPDVIReport", "POPDVIRvDSC", 0, {Date, SecondDate}),
        book("POPDVPReport", "POPDVPRvDSC", 0, {Date, SecondDate}),
        {QStringLiteral("VATIntenalCalculationReport"), 0, {QStringLiteral("VATItemRvDSC")}, 0, 0, {Title, Date}},

        // ---- bank and cash: the day (lends the connection) and its items (exported) ----
        {QStringLiteral("BankCashBookReport"), 0, bank, 0, 1,
         {Title, Date, QStringLiteral("CashPrevTotalPar"), QStringLiteral("CashTotalPar"), cashValue}},
        {QStringLiteral("BankCashErrandReport"), 0, bank, 0, 1, {Title, Date, cashValue}},
        {QStringLiteral("BankCashQuittanceReport"), 0, bank, 0, 1,
         {Title, Date, cashDebitCredit, cashValue, QStringLiteral("CashPartnerCaptionPar")}},
        {QStringLiteral("BankCashQuittanceAndReportReport"), 0, bank, 0, 1, {Title, Date, cashDebitCredit, cashValue}},

        // ---- CRM ----
        {QStringLiteral("CRMCustomerActivityReport"), Memorandum, {QStringLiteral("CRMCustomerActivityRvDSC")}, 0, 0,
         {Title, Date}},
        {QStringLiteral("CRMOpportunityReport"), Memorandum,
         {QStringLiteral("CRMCustomerActivityRvDSC"), QStringLiteral("CRMOpportunityRvDSC")}, 0, 1, {Title, Date}},

        // ---- sales books ----
        book("KEPUReport", "KEPURvDSC", 0, {Title, Date, QStringLiteral("KEPUCaptionPar")}),
        book("KEPReport", "KEPURvDSC", 0, {Title, Date, QStringLiteral("KEPUCaptionPar")}),
        book("PK1LeftReport", "PKRvDSC", Landscape, {Title}),
        book("PK1RightReport", "PKRvDSC", Landscape, {Title}),

        // ---- open items ----
        book("UnpaidReport", "UnpaidRvDSC", 0, unpaid),
        book("UnpaidWarningLibelReport", "UnpaidRvDSC", 0, unpaid),
        book("UnrelatedReport", "UnrelatedRvDSC", 0, {Title, Date, annotation}),
        // The caller's lines go under the caption (the subtitle memo).
        book("PartnerCardReport", "PartnerCardRvDSC", Memorandum, {Title, Date}),
        book("InterestListReport", "InterestListRvDSC", 0, {Title, Date, QStringLiteral("InterestListAnnotationPar")}),
        book("PartnerCompensationReport", "PartnerCompensationRvDSC", 0,
             QStringList{Title, Date} + partner() + QStringList{annotation}),
        book("CompensationSuggestReport", "PartnersSummaryRvDSC", Landscape, {Title, Date, annotation}),
        {QStringLiteral("SalaryPaymentErrandsReport"), 0, salaryErrands, 0, 1, {Date}},
        {QStringLiteral("SalaryPaymentErrands2Report"), 0, salaryErrands, 0, 1, {Date}},

        // ---- document prints ----
        {QStringLiteral("OutputGroupDocumentReport"), MBSF, {QStringLiteral("GroupDocumentRvDSC")}, 0, 0,
         {Title, QStringLiteral("DocumentTypePar")}},
        document("OutputTaxNoticeDocumentReport", "DocumentVATRvDSC", MBF,
                 QStringList{Title, Date, ThirdDate} + partner() +
                     QStringList{MailTo, QStringLiteral("TaxNoticeDocNumPar"), QStringLiteral("TaxNoticeDocDatePar"),
                                 QStringLiteral("TaxNoticeVATFromDatePar"), QStringLiteral("TaxNoticeVATToDatePar"),
                                 FileName}),
        document("OutputRetailReturnDocumentReport", "DocumentItemRvDSC", MBSF, {Title, Date, userCaption}),
        // Texts 9 and 10 (two amounts) are accepted and not printed.
        document("OutputContractDocumentReport", "DocumentItemRvDSC", MBSF,
                 QStringList{Title, Date, SecondDate, ThirdDate, QStringLiteral("DateCaptionPar"),
                             QStringLiteral("SecondDateCaptionPar"), QString(), QString()} +
                     partner() + QStringList{MailTo} + contact() +
                     QStringList{QStringLiteral("CurrencyShortPar"), userCaption, FileName}),
        document("OutputCertificateDocumentReport", "DocumentItemRvDSC", MBSF,
                 QStringList{Title, Date} + partner() + QStringList{MailTo} + contact() +
                     QStringList{userCaption, FileName}),
        document("OutputWarrantyDocumentReport", "WarrantyDocumentItemRvDSC", Memorandum | HeaderBand | Footer,
                 warranty),
        // Printed on the company's letterhead paper: no memorandum picture and no footer.
        document("OutputWarrantyOnMemDocumentReport", "WarrantyDocumentItemRvDSC", HeaderBand, warranty),
        document("OutputAttributeDocumentReport", "AttributeDocumentItemRvDSC", MBSF,
                 {Title, Date, userCaption, FileName}),
        document("OutputTariffNumbersDocumentReport", "TariffNumbersDocumentItemRvDSC", MBF,
                 QStringList{Title, Date} + partner() + QStringList{MailTo}),
        document("OutputPackagingDocumentItemReport", "PrintPackagingDocumentItemRvDSC", MBF, packaging),
        document("OutputAllPackagingDocumentItemReport", "PrintPackagingDocumentItemRvDSC",
                 Landscape | HeaderBand | Footer, packaging),
        document("InternalTransferCertificateDocumentReport", "DocumentItemRvDSC", MBSF, {Title, Date, userCaption}),
        document("InternalTransferAsReceiptDocumentReport", "PrintInternalTransferDocumentItemRvDSC",
                 Landscape | HeaderBand | Footer | VATRule | VATCalculatedHidden,
                 {Title, Date, QStringLiteral("DocumentTotalWeightPar")}, "DocumentVATRvDSC"),
        document("InternalTransferAsReceiptGroupBufferDocumentReport", "PrintInternalTransferDocumentItemRvDSC",
                 Landscape | HeaderBand | Footer | VATRule | VATCalculatedHidden,
                 {Title, Date, QStringLiteral("DocumentTotalWeightPar")}, "DocumentVATRvDSC"),
        document("InventoryDocumentReport", "PrintInventoryDocumentItemRvDSC", Landscape | HeaderBand | Footer,
                 {Title, Date}),
        document("InventoryEmptyDocumentReport", "PrintInventoryDocumentItemRvDSC", MBF, {Title, Date}),
        document("AmountChangeWithPricesDocumentReport", "PrintWithPricesDocumentItemRvDSC", MBF | VATRule,
                 {Title, Date, QStringLiteral("ErrandNumberPar"), QStringLiteral("ErrandPublisherPar"), userCaption},
                 "DocumentVATRvDSC"),
        {QStringLiteral("InputDeclarationsReport"), 0, declarations, 0, 1, {}},
        {QStringLiteral("InputDeclarations2Report"), 0, declarations, 0, 1, {}},
        {QStringLiteral("InputDeclarations3Report"), 0, declarations, 0, 1, {}},

        // ---- modules outside this delivery; the layouts come with them ----
        other("ErrandReport", "ErrandRvDSC", "ErrandItemInRvDSC"),
        other("WorkErrandReport", "ErrandRvDSC", "ErrandItemInRvDSC"),
        other("ProductionErrandReport", "ErrandRvDSC", "ErrandItemInRvDSC"),
        other("TransportErrandReport", "TransportErrandRvDSC", "ErrandItemOutRvDSC"),
        other("WorkErrandProtocolReport", "ErrandRvDSC", "ErrandItemInRvDSC"),
        other("WorkErrandRawsReport", "ErrandRvDSC", "ErrandItemOutRvDSC"),
        other("CashReport", "CashRvDSC", "CashItemRvDSC"),
        other("CashErrandReport", "CashRvDSC", "CashItemRvDSC"),
        other("PreceptReport", "PreceptRvDSC", "PreceptItemRvDSC"),
        other("PreceptNewReport", "PreceptRvDSC", "PreceptItemRvDSC"),
        other("GroupPreceptReport", "GroupPreceptRvDSC", "PreceptItemRvDSC"),
        other("AccountReport", "AccountRvDSC", "AccountItemRvDSC"),
        other("PreceptLogReport", "LogRvDSC", ""),
        other("SubaccountsReport", "SubaccountsRvDSC", ""),
        other("GroupSyntheticReport", "SyntheticRvDSC", ""),
        other("AccountGroupReport", "AccountRvDSC", "SubaccountRvDSC"),
        other("TestBalanceReport", "TestBalanceRvDSC", ""),
        other("ClosingSheetReport", "ClosingSheetRvDSC", ""),
        other("IncomeStatementReport", "IncomeStatementRvDSC", ""),
        other("BalanceSheetReport", "BalanceSheetRvDSC", ""),
        other("StatisticalAnnexReport", "StatisticalAnnexRvDSC", ""),
        other("CashFlowReport", "CashFlowRvDSC", ""),
        other("FADocumentReport", "FADocumentRvDSC", "FADocumentItemRvDSC"),
        other("FADepreciationReport", "FADocumentRvDSC", "FADocumentItemRvDSC"),
        other("FADepreciationLocationGroupReport", "FADocumentRvDSC", "FADocumentItemRvDSC"),
        other("FADepreciationLocationReport", "FADocumentRvDSC", "FADocumentItemRvDSC"),
        other("FAInputDocumentReport", "FADocumentRvDSC", "FADocumentItemRvDSC"),
        other("FAOutputDocumentReport", "FADocumentRvDSC", "FADocumentItemRvDSC"),
        other("FAOtherDocumentReport", "FADocumentRvDSC", "FADocumentItemRvDSC"),
        other("FACardReport", "FixedAssetRvDSC", "FixedAssetEvidenceRvDSC"),
        other("SalaryPaymentListsReport", "SalaryPaymentListsRvDSC", "SalaryPaymentListsCreditItemRvDSC"),
        other("SalaryTransportPaymentListsReport", "SalaryPaymentListsRvDSC", "SalaryPaymentListsDifferenceRvDSC"),
        other("SalaryRecapitulationReport", "SalaryRvDSC", "SalaryRecapitulationRvDSC"),
        other("SalaryRecapitulationPerOrgUnitReport", "SalaryRvDSC", "SalaryRecapitulationRvDSC"),
        other("SalaryRecapitulationPerSubOrgUnitReport", "SalaryRvDSC", "SalaryRecapitulationRvDSC"),
        other("SalaryRecapitulationZipFormReport", "SalaryRvDSC", "SalaryRecapitulationZipFormRvDSC"),
        other("SalaryOPJReport", "SalaryRvDSC", "SalaryOPJRvDSC"),
        other("SalaryODReport", "SalaryRvDSC", "SalaryODRvDSC"),
        other("SalaryListReport", "SalaryRvDSC", "SalaryItemRvDSC"),
        other("SalaryListExtendedReport", "SalaryRvDSC", "SalaryItemRvDSC"),
        other("SalaryListPerOrgUnitReport", "SalaryRvDSC", "SalaryItemRvDSC"),
        other("SalaryListPerSubOrgUnitReport", "SalaryRvDSC", "SalaryItemRvDSC"),
        other("SalaryEvidenceReport", "SalaryRvDSC", "SalaryItemRvDSC"),
        other("SalaryTransportListReport", "SalaryRvDSC", "SalaryItemRvDSC"),
        other("SalaryForPaymentListReport", "SalaryRvDSC", "SalaryItemRvDSC"),
        other("SalaryTaxSpecificationReport", "SalaryRvDSC", "SalaryItemRvDSC"),
        other("SalaryChambersReport", "SalaryRvDSC", "SalaryChambersRvDSC"),
        other("SalaryChambersPerOrgUnitReport", "SalaryRvDSC", "SalaryChambersRvDSC"),
        other("SalaryChambersPerSubOrgUnitReport", "SalaryRvDSC", "SalaryChambersRvDSC"),
        other("SalaryOD1Report", "SalaryRvDSC", "SalaryODRvDSC"),
        other("SalaryINSZPReport", "SalaryRvDSC", "SalaryINSZRvDSC"),
        other("SalaryNZ1Report", "SalaryRvDSC", "SalaryNZ1RvDSC"),
        other("SalaryPPPIndividualReport", "SalaryRvDSC", "SalaryReportPPPIndividualRvDSC"),
        other("SalaryPPPIndividualReportReport", "SalaryRvDSC", "SalaryReportPPPRvDSC"),
        other("SalaryPPPPOReport", "SalaryRvDSC", "SalaryReportPPPPORvDSC"),
        other("SalaryM4KReport", "SalaryRvDSC", "SalaryReportM4KRvDSC"),
        other("SalaryM4IndividualReport", "SalaryRvDSC", "SalaryReportM4RvDSC"),
        other("SalaryAddReport", "SalaryRvDSC", "AddRvDSC"),
        other("MeasuringListReport", "MeasureErrandRvDSC", ""),
        other("ServiceAutoRecDelReport", "ServiceDocumentRvDSC", "ServiceDocumentItemRvDSC"),
        other("ServiceRecDelReport", "ServiceDocumentRvDSC", "ServiceDocumentItemRvDSC"),
        other("ServiceAutoWorkErrReport", "ServiceDocumentRvDSC", "ServiceDocumentItemRvDSC"),
        other("ServiceWorkErrReport", "ServiceDocumentRvDSC", "ServiceDocumentItemRvDSC"),
        other("TransportErrandErrandReport", "TransportErrandRvDSC", "ErrandCostRvDSC"),
        other("TransportErrandCardReport", "TransportErrandRvDSC", "ErrandCostRvDSC"),
        other("LedgerProceedingReport", "LedgerItemRvDSC", ""),
        other("ParkingInvoiceReport", "ParkingDocumentRvDSC", "ParkingDocumentItemRvDSC"),
        other("ParkingTicketReport", "ParkingDocumentRvDSC", "ParkingDocumentItemRvDSC"),
        other("SaleSheetDocumentReport", "SaleSheetDocumentRvDSC", "SaleSheetDocumentItemRvDSC"),
        other("SaleSheetWorkErrandReport", "SaleSheetWorkErrandRvDSC", "ScaleErrandItemInRvDSC"),
        other("AgriculturalCooperativeErrandReport", "AgriculturalCooperativeErrandRvDSC", "ScaleErrandItemInRequestedRvDSC"),
        other("PUIDocumentWaterSupplyReport", "PUIDocumentRvDSC", "DocumentItemRvDSC"),
        other("PUIDocumentHomeReport", "PUIDocumentRvDSC", "DocumentItemRvDSC"),
        other("PUIDocumentStoreReport", "PUIDocumentRvDSC", "DocumentItemRvDSC"),
        other("PUIDocumentCompanyReport", "PUIDocumentRvDSC", "DocumentItemRvDSC"),
        other("PUIPartnerCardReport", "PartnerCardRvDSC", ""),
        other("PUIPartnerWarningReport", "PartnerWarningRvDSC", ""),
        other("TicketingTicketReport", "TicketingTicketRvDSC", ""),
        other("TicketingTicketNumReport", "TicketingTicketRvDSC", ""),
        other("TicketingTicketTheatreReport", "TicketingTicketRvDSC", ""),
        other("CemeteryInvoiceDocumentReport", "CemeteryInvoiceDocumentRvDSC", "DocumentItemRvDSC"),
        other("LabDocumentErrandReport", "LabDocumentRvDSC", "LabDocumentItemRvDSC"),
        other("LabDocumentResultsStandardReport", "LabDocumentRvDSC", "LabDocumentItemRvDSC"),
        other("LabDocumentResultsTableReport", "LabDocumentRvDSC", "LabTableRvDSC"),
        other("LabDocumentResultsAntibiogramReport", "LabDocumentRvDSC", "LabAntibiogramRvDSC"),
        other("PRIDocumentReport", "PRIDocumentRvDSC", ""),
    };
}

} // namespace

// Hands out the one shared table by const reference. Pointers into it, such as those
// findNamedReport returns, hold because nothing is added or removed after it is built.
const std::vector<NamedReportEntry> &namedReportTable()
{
    // A function-level static is built on the first call, and threads that arrive meanwhile wait
    // for it. buildTable reads this file's string constants, so the first call must come after
    // they are initialised.
    static const std::vector<NamedReportEntry> table = buildTable();
    return table;
}

// Uses a hash index instead of scanning the table. The match is exact, including case. The entry
// returned belongs to the table, so the caller must not delete it.
const NamedReportEntry *findNamedReport(const QString &report)
{
    // The lambda runs once, at the first lookup. It calls namedReportTable, so the table is
    // complete before the first address is taken.
    static const std::unordered_map<QString, const NamedReportEntry *> byName = [] {
        std::unordered_map<QString, const NamedReportEntry *> map;
        // The loop variable has to be a reference: &e must be the address of the element in the
        // table, not of a copy that ends with the pass. emplace leaves an existing key alone, so
        // of two entries with one name the first would win.
        for (const NamedReportEntry &e : namedReportTable())
            map.emplace(e.report, &e);
        return map;
    }();
    const auto it = byName.find(report);
    // For an unknown name the caller gets nullptr, and runNamedReport then returns before it opens
    // the project.
    return it == byName.end() ? nullptr : it->second;
}

} // namespace pel
