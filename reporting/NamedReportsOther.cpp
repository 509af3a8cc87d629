// The named reports that serve modules outside this delivery: each runs the common sequence over
// its data connections; the report project carries no layouts for them yet, so their preview is
// empty until one is added to the report folder.
#include "ReportEngine.h"

using pel::DataSet;

// Serves several errand layouts that share one pair of connections, because the caller chooses the
// layout through reportName. The three QString parameters sit side by side, so a call with title
// and reportName swapped still compiles and would ask for a layout named after the title. Neither
// dataset pointer is tested here; both go on as received.
void TReportEngine::ExecuteErrandReport(DataSet *master, DataSet *items, const QString &reportName, const QString &title, const QString &date)
{
    // The argument order is layout name, master connection name, master set, item connection name,
    // item set, title, date. Each connection name stands directly before the set it belongs to,
    // and because both sets have the same type, exchanging them would compile and put the item
    // rows under the master name.
    runOtherReport(reportName, QStringLiteral("ErrandRvDSC"), master, QStringLiteral("ErrandItemInRvDSC"), items, title, date);
}

// Fixes the layout name and otherwise matches ExecuteErrandReport: that method called with
// reportName "WorkErrandReport" makes exactly the same runOtherReport call. A change to the
// connection pair therefore has to be made in both places.
void TReportEngine::ExecuteWorkErrandReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("WorkErrandReport"), QStringLiteral("ErrandRvDSC"), master, QStringLiteral("ErrandItemInRvDSC"), items, title, date);
}

void TReportEngine::ExecuteProductionErrandReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("ProductionErrandReport"), QStringLiteral("ErrandRvDSC"), master, QStringLiteral("ErrandItemInRvDSC"), items, title, date);
}

// Differs from ExecuteWorkErrandReport on both sides: the master travels as TransportErrandRvDSC
// and the rows as ErrandItemOutRvDSC, so a layout written for the work errand names cannot be
// reused here as it stands.
void TReportEngine::ExecuteTransportErrandReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("TransportErrandReport"), QStringLiteral("TransportErrandRvDSC"), master, QStringLiteral("ErrandItemOutRvDSC"), items, title, date);
}

void TReportEngine::ExecuteWorkErrandProtocolReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("WorkErrandProtocolReport"), QStringLiteral("ErrandRvDSC"), master, QStringLiteral("ErrandItemInRvDSC"), items, title, date);
}

// Keeps the master name of the work errand form but presents the rows as ErrandItemOutRvDSC
// instead of ErrandItemInRvDSC. The signature is the same as that of ExecuteWorkErrandReport, so
// the compiler cannot tell whether the caller passed the row set meant for this connection.
void TReportEngine::ExecuteWorkErrandRawsReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("WorkErrandRawsReport"), QStringLiteral("ErrandRvDSC"), master, QStringLiteral("ErrandItemOutRvDSC"), items, title, date);
}

// CashRvDSC and CashItemRvDSC are shared with ExecuteCashErrandReport, so field changes in either
// set have to suit both layouts.
void TReportEngine::ExecuteCashReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("CashReport"), QStringLiteral("CashRvDSC"), master, QStringLiteral("CashItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteCashErrandReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("CashErrandReport"), QStringLiteral("CashRvDSC"), master, QStringLiteral("CashItemRvDSC"), items, title, date);
}

// Uses the same connection pair as ExecutePreceptNewReport. The caller picks between the two forms
// by choosing the method, not through a flag as in the service reports below.
void TReportEngine::ExecutePreceptReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("PreceptReport"), QStringLiteral("PreceptRvDSC"), master, QStringLiteral("PreceptItemRvDSC"), items, title, date);
}

void TReportEngine::ExecutePreceptNewReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("PreceptNewReport"), QStringLiteral("PreceptRvDSC"), master, QStringLiteral("PreceptItemRvDSC"), items, title, date);
}

// Only the master side changes against ExecutePreceptReport: the header set goes under
// GroupPreceptRvDSC while the rows keep the name PreceptItemRvDSC. Item parts of a layout can thus
// use one connection name in both forms, header parts cannot.
void TReportEngine::ExecuteGroupPreceptReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("GroupPreceptReport"), QStringLiteral("GroupPreceptRvDSC"), master, QStringLiteral("PreceptItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteAccountReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("AccountReport"), QStringLiteral("AccountRvDSC"), master, QStringLiteral("AccountItemRvDSC"), items, title, date);
}

// The layout name is PreceptLogReport, not the LogReport that the method name suggests, so a
// layout has to be stored under the longer name. The item connection name is an empty QString, yet
// items is still forwarded in its position.
void TReportEngine::ExecuteLogReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("PreceptLogReport"), QStringLiteral("LogRvDSC"), master, QString(), items, title, date);
}

// SubaccountsRvDSC, with the plural s, is a master name here; ExecuteAccountGroupReport uses
// SubaccountRvDSC without it for its rows. Mixing up the two still compiles, because connection
// names are plain strings.
void TReportEngine::ExecuteSubaccountsReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SubaccountsReport"), QStringLiteral("SubaccountsRvDSC"), master, QString(), items, title, date);
}

void TReportEngine::ExecuteGroupSyntheticReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("GroupSyntheticReport"), QStringLiteral("SyntheticRvDSC"), master, QString(), items, title, date);
}

// Takes the header under the same name as ExecuteAccountReport and replaces the detail rows with
// SubaccountRvDSC, so one account set can head either form.
void TReportEngine::ExecuteAccountGroupReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("AccountGroupReport"), QStringLiteral("AccountRvDSC"), master, QStringLiteral("SubaccountRvDSC"), items, title, date);
}

// Only the master gets a connection name; the item name is a default-constructed QString. The
// parameter list still includes items, which keeps the signature equal to that of the
// two-connection reports, and the pointer is passed on unchanged.
void TReportEngine::ExecuteTestBalanceReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("TestBalanceReport"), QStringLiteral("TestBalanceRvDSC"), master, QString(), items, title, date);
}

void TReportEngine::ExecuteClosingSheetReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("ClosingSheetReport"), QStringLiteral("ClosingSheetRvDSC"), master, QString(), items, title, date);
}

void TReportEngine::ExecuteIncomeStatementReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("IncomeStatementReport"), QStringLiteral("IncomeStatementRvDSC"), master, QString(), items, title, date);
}

void TReportEngine::ExecuteBalanceSheetReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("BalanceSheetReport"), QStringLiteral("BalanceSheetRvDSC"), master, QString(), items, title, date);
}

void TReportEngine::ExecuteStatisticalAnnexReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("StatisticalAnnexReport"), QStringLiteral("StatisticalAnnexRvDSC"), master, QString(), items, title, date);
}

void TReportEngine::ExecuteCashFlowReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("CashFlowReport"), QStringLiteral("CashFlowRvDSC"), master, QString(), items, title, date);
}

// The open form of the FA document group: the caller gives the layout name, and the pair
// FADocumentRvDSC and FADocumentItemRvDSC stays fixed. For example, reportName
// "FAInputDocumentReport" leads to the same call as ExecuteFAInputDocumentReport with the same
// sets, title and date.
void TReportEngine::ExecuteFADocumentReport(DataSet *master, DataSet *items, const QString &reportName, const QString &title, const QString &date)
{
    runOtherReport(reportName, QStringLiteral("FADocumentRvDSC"), master, QStringLiteral("FADocumentItemRvDSC"), items, title, date);
}

// There are no separate depreciation connections: this form, its two location variants and the
// three document forms below all depend on the same two literals as ExecuteFADocumentReport.
void TReportEngine::ExecuteFADepreciationReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("FADepreciationReport"), QStringLiteral("FADocumentRvDSC"), master, QStringLiteral("FADocumentItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteFADepreciationLocationGroupReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("FADepreciationLocationGroupReport"), QStringLiteral("FADocumentRvDSC"), master, QStringLiteral("FADocumentItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteFADepreciationLocationReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("FADepreciationLocationReport"), QStringLiteral("FADocumentRvDSC"), master, QStringLiteral("FADocumentItemRvDSC"), items, title, date);
}

// Input, output and other documents are told apart by the layout name alone; nothing here checks
// that the rows in master are of the matching kind, so choosing the right method is up to the
// caller.
void TReportEngine::ExecuteFAInputDocumentReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("FAInputDocumentReport"), QStringLiteral("FADocumentRvDSC"), master, QStringLiteral("FADocumentItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteFAOutputDocumentReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("FAOutputDocumentReport"), QStringLiteral("FADocumentRvDSC"), master, QStringLiteral("FADocumentItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteFAOtherDocumentReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("FAOtherDocumentReport"), QStringLiteral("FADocumentRvDSC"), master, QStringLiteral("FADocumentItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteFACardReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("FACardReport"), QStringLiteral("FixedAssetRvDSC"), master, QStringLiteral("FixedAssetEvidenceRvDSC"), items, title, date);
}

void TReportEngine::ExecuteSalaryPaymentListsReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryPaymentListsReport"), QStringLiteral("SalaryPaymentListsRvDSC"), master, QStringLiteral("SalaryPaymentListsCreditItemRvDSC"), items, title, date);
}

// Same header as ExecuteSalaryPaymentListsReport, but the rows go under
// SalaryPaymentListsDifferenceRvDSC. Passing the credit item set by mistake would still compile
// and would present it as the difference rows.
void TReportEngine::ExecuteSalaryTransportPaymentListsReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryTransportPaymentListsReport"), QStringLiteral("SalaryPaymentListsRvDSC"), master, QStringLiteral("SalaryPaymentListsDifferenceRvDSC"), items, title, date);
}

// From here to ExecuteSalaryAddReport the master is SalaryRvDSC throughout, so a rename there
// touches every one of these methods, while the item connection varies with the kind of rows.
void TReportEngine::ExecuteSalaryRecapitulationReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryRecapitulationReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryRecapitulationRvDSC"), items, title, date);
}

// The split by unit is not done in this method: it passes the same SalaryRecapitulationRvDSC as
// the plain recapitulation, and only the layout name carries the distinction.
void TReportEngine::ExecuteSalaryRecapitulationPerOrgUnitReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryRecapitulationPerOrgUnitReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryRecapitulationRvDSC"), items, title, date);
}

void TReportEngine::ExecuteSalaryRecapitulationPerSubOrgUnitReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryRecapitulationPerSubOrgUnitReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryRecapitulationRvDSC"), items, title, date);
}

// Does not share SalaryRecapitulationRvDSC with the three recapitulation forms above: its rows
// have their own connection, SalaryRecapitulationZipFormRvDSC, so fields added for one side do not
// appear on the other by themselves.
void TReportEngine::ExecuteSalaryRecapitulationZipFormReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryRecapitulationZipFormReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryRecapitulationZipFormRvDSC"), items, title, date);
}

void TReportEngine::ExecuteSalaryOPJReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryOPJReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryOPJRvDSC"), items, title, date);
}

// SalaryODRvDSC also feeds ExecuteSalaryOD1Report further down, so a change in its columns
// concerns two layouts, SalaryODReport and SalaryOD1Report.
void TReportEngine::ExecuteSalaryODReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryODReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryODRvDSC"), items, title, date);
}

// SalaryItemRvDSC is the most widely shared row connection in the salary group: the eight methods
// from this one to ExecuteSalaryTaxSpecificationReport use it. A column dropped from that set has
// to be checked against all eight layouts.
void TReportEngine::ExecuteSalaryListReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryListReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteSalaryListExtendedReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryListExtendedReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryItemRvDSC"), items, title, date);
}

// As with the recapitulation, the unit level is expressed by the layout name,
// SalaryListPerOrgUnitReport here and SalaryListPerSubOrgUnitReport in the next method, while both
// connections stay the same.
void TReportEngine::ExecuteSalaryListPerOrgUnitReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryListPerOrgUnitReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteSalaryListPerSubOrgUnitReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryListPerSubOrgUnitReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteSalaryEvidenceReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryEvidenceReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteSalaryTransportListReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryTransportListReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteSalaryForPaymentListReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryForPaymentListReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteSalaryTaxSpecificationReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryTaxSpecificationReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryItemRvDSC"), items, title, date);
}

// SalaryChambersRvDSC serves this form and its two unit variants, in the same arrangement of one
// row connection and three layouts as the recapitulation.
void TReportEngine::ExecuteSalaryChambersReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryChambersReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryChambersRvDSC"), items, title, date);
}

void TReportEngine::ExecuteSalaryChambersPerOrgUnitReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryChambersPerOrgUnitReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryChambersRvDSC"), items, title, date);
}

void TReportEngine::ExecuteSalaryChambersPerSubOrgUnitReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryChambersPerSubOrgUnitReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryChambersRvDSC"), items, title, date);
}

// Shares its rows with ExecuteSalaryODReport; the digit appears only in the layout name, and a
// connection called SalaryOD1RvDSC is not used by this method.
void TReportEngine::ExecuteSalaryOD1Report(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryOD1Report"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryODRvDSC"), items, title, date);
}

void TReportEngine::ExecuteSalaryINSZReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryINSZPReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryINSZRvDSC"), items, title, date);
}

void TReportEngine::ExecuteSalaryNZ1Report(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryNZ1Report"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryNZ1RvDSC"), items, title, date);
}

// The item name carries Report in the middle: SalaryReportPPPIndividualRvDSC, not
// SalaryPPPIndividualRvDSC. Deriving the connection name from the layout name by swapping the
// suffix would give the wrong literal.
void TReportEngine::ExecuteSalaryPPPIndividualReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryPPPIndividualReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryReportPPPIndividualRvDSC"), items, title, date);
}

// The doubled ending is part of the layout name, SalaryPPPIndividualReportReport, and keeps it
// distinct from SalaryPPPIndividualReport. The row connection is also different:
// SalaryReportPPPRvDSC, without Individual.
void TReportEngine::ExecuteSalaryPPPIndividualReportReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryPPPIndividualReportReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryReportPPPRvDSC"), items, title, date);
}

void TReportEngine::ExecuteSalaryPPPPOReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryPPPPOReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryReportPPPPORvDSC"), items, title, date);
}

void TReportEngine::ExecuteSalaryM4KReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryM4KReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryReportM4KRvDSC"), items, title, date);
}

// Individual appears in the layout name only; the rows go under SalaryReportM4RvDSC, which is not
// the SalaryReportM4KRvDSC of the method above.
void TReportEngine::ExecuteSalaryM4IndividualReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryM4IndividualReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("SalaryReportM4RvDSC"), items, title, date);
}

// The one salary form whose item connection lacks the Salary prefix: the literal is AddRvDSC, so a
// search for Salary names will miss it.
void TReportEngine::ExecuteSalaryAddReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SalaryAddReport"), QStringLiteral("SalaryRvDSC"), master, QStringLiteral("AddRvDSC"), items, title, date);
}

// The master is MeasureErrandRvDSC, a name that cannot be derived from the layout name
// MeasuringListReport, and the item connection name stays empty.
void TReportEngine::ExecuteMeasuringListReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("MeasuringListReport"), QStringLiteral("MeasureErrandRvDSC"), master, QString(), items, title, date);
}

// The automatic flag selects the layout and nothing else: both variants receive the same
// connections, sets, title and date. With true the layout is ServiceAutoRecDelReport, with false
// ServiceRecDelReport.
void TReportEngine::ExecuteServiceRecDelReport(DataSet *master, DataSet *items, const QString &title, const QString &date, bool automatic)
{
    runOtherReport(automatic ? QStringLiteral("ServiceAutoRecDelReport") : QStringLiteral("ServiceRecDelReport"), QStringLiteral("ServiceDocumentRvDSC"), master, QStringLiteral("ServiceDocumentItemRvDSC"), items, title, date);
}

// Works like ExecuteServiceRecDelReport, with true giving ServiceAutoWorkErrReport and false
// ServiceWorkErrReport. The four service layouts share one connection pair, so a changed field in
// ServiceDocumentItemRvDSC concerns all of them.
void TReportEngine::ExecuteServiceWorkErrReport(DataSet *master, DataSet *items, const QString &title, const QString &date, bool automatic)
{
    runOtherReport(automatic ? QStringLiteral("ServiceAutoWorkErrReport") : QStringLiteral("ServiceWorkErrReport"), QStringLiteral("ServiceDocumentRvDSC"), master, QStringLiteral("ServiceDocumentItemRvDSC"), items, title, date);
}

// Combines the TransportErrandRvDSC header of ExecuteTransportErrandReport with cost rows,
// ErrandCostRvDSC, instead of ErrandItemOutRvDSC. The repeated Errand in the layout name is part
// of the key that tells it from TransportErrandReport.
void TReportEngine::ExecuteTransportErrandErrandReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("TransportErrandErrandReport"), QStringLiteral("TransportErrandRvDSC"), master, QStringLiteral("ErrandCostRvDSC"), items, title, date);
}

void TReportEngine::ExecuteTransportErrandCardReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("TransportErrandCardReport"), QStringLiteral("TransportErrandRvDSC"), master, QStringLiteral("ErrandCostRvDSC"), items, title, date);
}

// The master goes under LedgerItemRvDSC: Item in the name does not mean the item side here, since
// the connection takes the master position and the item name stays empty.
void TReportEngine::ExecuteLedgerProceedingReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("LedgerProceedingReport"), QStringLiteral("LedgerItemRvDSC"), master, QString(), items, title, date);
}

void TReportEngine::ExecuteParkingInvoiceReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("ParkingInvoiceReport"), QStringLiteral("ParkingDocumentRvDSC"), master, QStringLiteral("ParkingDocumentItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteParkingTicketReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("ParkingTicketReport"), QStringLiteral("ParkingDocumentRvDSC"), master, QStringLiteral("ParkingDocumentItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteSaleSheetDocumentReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SaleSheetDocumentReport"), QStringLiteral("SaleSheetDocumentRvDSC"), master, QStringLiteral("SaleSheetDocumentItemRvDSC"), items, title, date);
}

// The rows come under ScaleErrandItemInRvDSC rather than a SaleSheet name, unlike
// ExecuteSaleSheetDocumentReport, where header and rows have the same stem.
void TReportEngine::ExecuteSaleSheetWorkErrandReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("SaleSheetWorkErrandReport"), QStringLiteral("SaleSheetWorkErrandRvDSC"), master, QStringLiteral("ScaleErrandItemInRvDSC"), items, title, date);
}

// ScaleErrandItemInRequestedRvDSC differs from the row name of the method above only by Requested;
// the two forms therefore keep separate row connections.
void TReportEngine::ExecuteAgriculturalCooperativeErrandReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("AgriculturalCooperativeErrandReport"), QStringLiteral("AgriculturalCooperativeErrandRvDSC"), master, QStringLiteral("ScaleErrandItemInRequestedRvDSC"), items, title, date);
}

// Water supply, home, store and company forms use one pair, PUIDocumentRvDSC and
// DocumentItemRvDSC. The row name has no PUI prefix and is also used by
// ExecuteCemeteryInvoiceDocumentReport, so a change to it reaches beyond this group.
void TReportEngine::ExecutePUIDocumentWaterSupplyReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("PUIDocumentWaterSupplyReport"), QStringLiteral("PUIDocumentRvDSC"), master, QStringLiteral("DocumentItemRvDSC"), items, title, date);
}

void TReportEngine::ExecutePUIDocumentHomeReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("PUIDocumentHomeReport"), QStringLiteral("PUIDocumentRvDSC"), master, QStringLiteral("DocumentItemRvDSC"), items, title, date);
}

void TReportEngine::ExecutePUIDocumentStoreReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("PUIDocumentStoreReport"), QStringLiteral("PUIDocumentRvDSC"), master, QStringLiteral("DocumentItemRvDSC"), items, title, date);
}

void TReportEngine::ExecutePUIDocumentCompanyReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("PUIDocumentCompanyReport"), QStringLiteral("PUIDocumentRvDSC"), master, QStringLiteral("DocumentItemRvDSC"), items, title, date);
}

// Card and warning name a master connection only, each its own: PartnerCardRvDSC and
// PartnerWarningRvDSC. Both names drop the PUI prefix that the layout names keep.
void TReportEngine::ExecutePUIPartnerCardReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("PUIPartnerCardReport"), QStringLiteral("PartnerCardRvDSC"), master, QString(), items, title, date);
}

void TReportEngine::ExecutePUIPartnerWarningReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("PUIPartnerWarningReport"), QStringLiteral("PartnerWarningRvDSC"), master, QString(), items, title, date);
}

// The three ticket layouts share TicketingTicketRvDSC as their only named connection, so whatever
// the numbered and theatre forms need has to be in the columns of that master set.
void TReportEngine::ExecuteTicketingTicketReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("TicketingTicketReport"), QStringLiteral("TicketingTicketRvDSC"), master, QString(), items, title, date);
}

void TReportEngine::ExecuteTicketingTicketNumReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("TicketingTicketNumReport"), QStringLiteral("TicketingTicketRvDSC"), master, QString(), items, title, date);
}

void TReportEngine::ExecuteTicketingTicketTheatreReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("TicketingTicketTheatreReport"), QStringLiteral("TicketingTicketRvDSC"), master, QString(), items, title, date);
}

void TReportEngine::ExecuteCemeteryInvoiceDocumentReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("CemeteryInvoiceDocumentReport"), QStringLiteral("CemeteryInvoiceDocumentRvDSC"), master, QStringLiteral("DocumentItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteLabDocumentErrandReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("LabDocumentErrandReport"), QStringLiteral("LabDocumentRvDSC"), master, QStringLiteral("LabDocumentItemRvDSC"), items, title, date);
}

void TReportEngine::ExecuteLabDocumentResultsStandardReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("LabDocumentResultsStandardReport"), QStringLiteral("LabDocumentRvDSC"), master, QStringLiteral("LabDocumentItemRvDSC"), items, title, date);
}

// The rows are LabTableRvDSC instead of LabDocumentItemRvDSC, so the set for the standard results
// does not belong here even though the signature would accept it.
void TReportEngine::ExecuteLabDocumentResultsTableReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("LabDocumentResultsTableReport"), QStringLiteral("LabDocumentRvDSC"), master, QStringLiteral("LabTableRvDSC"), items, title, date);
}

void TReportEngine::ExecuteLabDocumentResultsAntibiogramReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("LabDocumentResultsAntibiogramReport"), QStringLiteral("LabDocumentRvDSC"), master, QStringLiteral("LabAntibiogramRvDSC"), items, title, date);
}

// Unlike the PUI, parking and lab documents, this one names no item connection: the
// PRIDocumentRvDSC master is the only named source, although items is still passed along.
void TReportEngine::ExecutePRIDocumentReport(DataSet *master, DataSet *items, const QString &title, const QString &date)
{
    runOtherReport(QStringLiteral("PRIDocumentReport"), QStringLiteral("PRIDocumentRvDSC"), master, QString(), items, title, date);
}

