// TReportEngine: one engine per print. A module hands it the datasets of the print and calls one
// named report method; the engine opens the report project in the report folder beside the
// program, binds the datasets to the report's data connections, sets the report's parameters
// (company header from the settings, the caller's title and dates), applies the report
// description and shows the rendered pages in the print preview, which returns when the user
// closes it. The engine owns nothing it is given: datasets, lists and fonts stay the caller's.
#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "DataSetSource.h"
#include "NamedReportTable.h"
#include "ReportDescription.h"
#include "engine/ReportProject.h"
#include "pelreport_export.h"

#include "platform/Connection.h"
#include "platform/DataSet.h"

// Called with the project just before the report runs.
using TReportBeforeExecute = std::function<void(pel::ReportProject &)>;

// Keeps the whole state of a print in one object: the report project, the wrappers around the lent
// datasets, the settings read for the print and a few switches. Data goes in through bindDataSet,
// texts through the project's parameters, and the Prepare methods then alter the open project
// before it is shown. Order matters: openProject comes before any Prepare step and closeProject
// after the preview, because closing drops the in-memory changes and ends the life of the cached
// settings. The named reports share these members, so one engine cannot serve two prints at once.
class PELREPORT_EXPORT TReportEngine : public QObject {
    Q_OBJECT
public:
    // Marked explicit because the single defaulted parameter would otherwise let a bare QObject
    // pointer convert silently into an engine. As a QObject the engine cannot be copied either,
    // which fits its sole ownership of the dataset wrappers.
    explicit TReportEngine(QObject *owner = nullptr);
    // Members are destroyed in reverse order of declaration: the wrappers in m_sources go first,
    // then m_project, and m_documentItemColumns last because it is declared above them. Moving one
    // of these declarations changes which objects are still alive while another is being
    // destroyed.
    ~TReportEngine() override;

    // The report project of this engine (report/project.xml beside the program).
    pel::ReportProject &RvProject() { return m_project; }
    // The names of the data connections the report project addresses ("DataSetRvDSC", ...).
    static const QStringList &dataConnectionNames();
    // Lends a dataset to a named data connection for the engine's lifetime (nullptr unbinds).
    void bindDataSet(const QString &connectionName, pel::DataSet *dataSet);
    // Gives back the pointer the caller lent, not the DataSetSource wrapped around it. The engine
    // does not own the dataset, so the result must not be deleted and is of use only while the
    // caller keeps the dataset alive.
    pel::DataSet *boundDataSet(const QString &connectionName) const;
    // The report folder beside the program.
    static QString reportFolder();
    // The local settings file read for the issue place and the header bands (torvane.ini).
    void setLocalSettingsFile(const QString &path) { m_localSettingsFile = path; }

    // The fallback connection of the settings store when a report's datasets give none.
    void SetConnection(pel::Connection *connection) { m_connection = connection; }
    // Converts the guarded pointer to a plain one at the moment of the call. The result is null
    // when no connection was set, and also when the one that was set has since been destroyed, so
    // test it on every use instead of storing it.
    pel::Connection *connection() const { return m_connection; }
    // The connection a dataset lends: that of a database query, else none.
    static pel::Connection *connectionOf(pel::DataSet *dataSet);

    // Writes straight into the project and keeps no copy in the engine. A value therefore lives as
    // long as the project keeps it, and a later call with the same name goes to the same project
    // parameter store, including calls made by the Prepare steps.
    void SetParam(const QString &name, const QString &value) { m_project.setParam(name, value); }
    // The issued-document prints show the items' ProductBuffer under their names only when the
    // caller has put the serial numbers there (the document setting "Štampaj serijske brojeve");
    // otherwise the buffer holds the model or the warehouse place and stays off the page.
    void SetPrintSerialNumbers(bool on) { m_printSerialNumbers = on; }
    // Reads false until SetPrintSerialNumbers(true) is called, so a caller that knows nothing of
    // the document setting gets the page without the buffer. The flag belongs to the engine, not
    // to one report method, and is therefore set before the Execute call.
    bool printSerialNumbers() const { return m_printSerialNumbers; }

    // ---- named reports ----
    void ExecuteStockCardReport(pel::DataSet *rows, pel::DataSet *productQuery, const QString &title,
                                const QStringList *lines);
    // Reports built at run time from a dataset's fields.
    void ExecuteDataSetReport(pel::DataSet *dataSet, pel::DataSet *connectionDataSet, const std::vector<int> &columnFields,
                              const std::vector<double> &columnWidths, const QString &title,
                              const QStringList *subtitleLines, const QStringList *footerLines, int recordColumns,
                              int rowHeight, const QFont &font, const std::vector<int> &sumFields, bool underline,
                              bool landscape, const QString &groupFieldName);
    // Compared with ExecuteDataSetReport this takes no footer lines and no landscape flag, but
    // adds the two chart switches, two totals already formatted as text and a callback. The
    // callback gets the project by reference, so whatever it changes is in the report that runs
    // next. A default-constructed std::function is empty, and calling an empty one throws
    // std::bad_function_call, so test it before use.
    void ExecuteFinancialDataSetReport(pel::DataSet *dataSet, pel::DataSet *connectionDataSet,
                                       const std::vector<int> &columnFields, const std::vector<double> &columnWidths,
                                       const QString &title, const QStringList *subtitleLines, int recordColumns,
                                       int rowHeight, const QFont &font, const std::vector<int> &sumFields,
                                       const TReportBeforeExecute &beforeExecute, bool debitChartShown,
                                       bool creditChartShown, const QString &debitTotal, const QString &creditTotal,
                                       bool underline, const QString &groupFieldName);
    // Mind the argument order: the connection dataset comes first and the printed rows second,
    // while the other methods that take both put the rows first. Both are pel::DataSet pointers,
    // so swapped arguments compile without a word. The layout is a plain int, not an enum, so the
    // compiler does not restrict its range either.
    void ExecutePriceLabelsReport(pel::DataSet *connectionDataSet, pel::DataSet *labels, int layout);

    // ---- VAT ----
    void ExecuteVATReport(pel::DataSet *rows, pel::DataSet *connectionDataSet, const QString &title, const QString &date,
                          const QString &secondDate);
    // Takes neither a title nor a separate connection dataset. The connection for the company data
    // can thus come only from the rows themselves or, when they give none, from the one set with
    // SetConnection.
    void ExecuteKIRReport(pel::DataSet *rows, const QString &date, const QString &secondDate);
    // Has the same parameter list as ExecuteKIRReport, so calling one in place of the other
    // compiles; the method name alone decides which book is printed. The settings connection is
    // found under the same terms, from the rows or the fallback.
    void ExecuteKPRReport(pel::DataSet *rows, const QString &date, const QString &secondDate);
    // Unlike the two book reports above, this one receives a connection dataset beside the rows.
    // That allows the rows to come from a dataset that is no database query, for which
    // connectionOf gives no connection, while the company data can still be read.
    void ExecutePOPDVIReport(pel::DataSet *rows, pel::DataSet *connectionDataSet, const QString &date,
                             const QString &secondDate);
    // Shares its parameter list with ExecutePOPDVIReport, and the two names differ in one letter.
    // Nothing in the types tells them apart, so check the name when copying a call.
    void ExecutePOPDVPReport(pel::DataSet *rows, pel::DataSet *connectionDataSet, const QString &date,
                             const QString &secondDate);
    // Takes a title and one date, where ExecuteVATReport also takes a connection dataset and a
    // second date. With the rows as its only dataset, it needs rows that lend a connection, or a
    // fallback set earlier on the engine.
    void ExecuteVATInternalCalculationReport(pel::DataSet *rows, const QString &title, const QString &date);

    // ---- bank and cash ----
    void ExecuteBankCashBookReport(pel::DataSet *day, pel::DataSet *items, const QString &title, const QString &date,
                                   const QString &cashPrevTotal, const QString &cashTotal,
                                   const QString &cashValueStr);
    // Takes the day and its items as two datasets but only one amount text, since the previous and
    // closing totals belong to the cash book report. That amount is the fifth argument here, while
    // in the quittance methods the fifth is cashDebitCredit.
    void ExecuteBankCashErrandReport(pel::DataSet *day, pel::DataSet *items, const QString &title, const QString &date,
                                     const QString &cashValueStr);
    // The three trailing texts run cashDebitCredit, cashValueStr, cashPartnerCaption. A call
    // adapted from ExecuteBankCashErrandReport has to insert the first of these before the amount;
    // adding the new texts at the end would put the amount in the wrong place and still compile.
    void ExecuteBankCashQuittanceReport(pel::DataSet *day, pel::DataSet *items, const QString &title,
                                        const QString &date, const QString &cashDebitCredit,
                                        const QString &cashValueStr, const QString &cashPartnerCaption);
    // Has the parameters of the quittance method without the closing partner caption. Code that
    // switches between the two must drop that last text, and the other six arguments keep their
    // places.
    void ExecuteBankCashQuittanceAndReportReport(pel::DataSet *day, pel::DataSet *items, const QString &title,
                                                 const QString &date, const QString &cashDebitCredit,
                                                 const QString &cashValueStr);

    // ---- CRM ----
    void ExecuteCRMCustomerActivityReport(pel::DataSet *activity, const QString &title, const QString &date);
    // Needs a second dataset, the products, beside the activity rows, so two data connections are
    // involved where the plain activity report needs one. The products pointer stands before the
    // title.
    void ExecuteCRMOpportunityReport(pel::DataSet *activity, pel::DataSet *products, const QString &title,
                                     const QString &date);

    // ---- sales books ----
    void ExecuteKEPUReport(pel::DataSet *rows, pel::DataSet *connectionDataSet, const QString &title,
                           const QString &date, const QString &kepuCaption);
    // Has exactly the parameters of ExecuteKEPUReport, including the one named kepuCaption. A
    // caller can therefore pick either method with the same arguments, and the caption is passed
    // in both cases.
    void ExecuteKEPReport(pel::DataSet *rows, pel::DataSet *connectionDataSet, const QString &title,
                          const QString &date, const QString &kepuCaption);
    // The left and right halves are separate reports with separate calls. As a preview returns
    // only when the user closes it, a caller that runs both in sequence shows the right half after
    // the left one has been closed.
    void ExecutePK1LeftReport(pel::DataSet *rows, pel::DataSet *connectionDataSet, const QString &title);
    // Takes the same rows and title as the left half. If the rows are a dataset with a cursor,
    // nothing in this interface promises that the first print left it where it was, so do not rely
    // on its position between the two calls.
    void ExecutePK1RightReport(pel::DataSet *rows, pel::DataSet *connectionDataSet, const QString &title);

    // ---- open items ----
    void ExecuteUnpaidReport(pel::DataSet *rows, pel::DataSet *connectionDataSet, const QString &title,
                             const QString &date, const QString &partnerStatus, const QString &benefit,
                             const QString &annotation, bool warningLetter);
    // Differs from ExecuteUnpaidReport by taking no partner status, no benefit text and no
    // warningLetter switch. The annotation follows the date directly here, whereas there it comes
    // after two further texts.
    void ExecuteUnrelatedReport(pel::DataSet *rows, pel::DataSet *connectionDataSet, const QString &title,
                                const QString &date, const QString &annotation);
    // The lines come as a pointer, not a reference, so the signature lets a caller pass no list at
    // all; code that reads them has to test the pointer first. The list stays the caller's and has
    // to live until the call returns.
    void ExecutePartnerCardReport(pel::DataSet *rows, pel::DataSet *connectionDataSet, const QString &title,
                                  const QString &date, const QStringList *lines);
    // Has the same parameter list as ExecuteUnrelatedReport and ExecuteCompensationSuggestReport.
    // The three can be exchanged without a compile error, so the choice of report rests wholly on
    // the method name.
    void ExecuteInterestListReport(pel::DataSet *rows, pel::DataSet *connectionDataSet, const QString &title,
                                   const QString &date, const QString &annotation);
    // Partner data arrives as six separate texts in the order name, address, zip, city, code,
    // number, the same order as in the document prints. All six are QString, so a swapped pair
    // such as zip and city compiles and shows up only on the page.
    void ExecutePartnerCompensationReport(pel::DataSet *rows, pel::DataSet *connectionDataSet, const QString &title,
                                          const QString &date, const QString &partnerName,
                                          const QString &partnerAddress, const QString &partnerZip,
                                          const QString &partnerCity, const QString &partnerCode,
                                          const QString &partnerNumber, const QString &annotation);
    // Takes no partner texts, in contrast to ExecutePartnerCompensationReport, so its annotation
    // is the third text and not the ninth. Anything about single partners has to come from the
    // rows.
    void ExecuteCompensationSuggestReport(pel::DataSet *rows, pel::DataSet *connectionDataSet, const QString &title,
                                          const QString &date, const QString &annotation);
    // The only text is the date: there is no title parameter. The two datasets are the salary and
    // its payment errands, in that order, and a4Layout picks between two page layouts, so true and
    // false are both ordinary choices.
    void ExecuteSalaryPaymentErrands(pel::DataSet *salary, pel::DataSet *paymentErrands, const QString &date,
                                     bool a4Layout);

    // ---- document prints ----
    void ExecuteOutputGroupDocumentReport(pel::DataSet *documents, const QString &title, const QString &documentType);
    // Takes a date and a third date but no second one, so a call adapted from the output document
    // methods has to leave that one out. The four tax notice texts go number, document date,
    // period start, period end, all as text that the caller has already formatted.
    void ExecuteOutputTaxNoticeReport(pel::DataSet *document, pel::DataSet *vat, const QString &title,
                                      const QString &date, const QString &thirdDate, const QString &partnerName,
                                      const QString &partnerAddress, const QString &partnerZip,
                                      const QString &partnerCity, const QString &partnerCode,
                                      const QString &partnerNumber, const QString &mailTo,
                                      const QString &taxNoticeDocNum, const QString &taxNoticeDocDate,
                                      const QString &taxNoticeVATFromDate, const QString &taxNoticeVATToDate,
                                      const QString &fileName);
    // Carries no partner texts at all; the last text is the user caption. Being a QString like the
    // title and date, it is told apart from them by position only.
    void ExecuteOutputRetailReturnDocumentReport(pel::DataSet *document, pel::DataSet *items, const QString &title,
                                                 const QString &date, const QString &userCaption);
    // Texts 9 and 10 (two amounts) are accepted and not printed.
    void ExecuteOutputContractDocumentReport(
        pel::DataSet *document, pel::DataSet *items, const QString &title, const QString &date,
        const QString &secondDate, const QString &thirdDate, const QString &dateCaption,
        const QString &secondDateCaption, const QString &ignoredAmount1, const QString &ignoredAmount2,
        const QString &partnerName, const QString &partnerAddress, const QString &partnerZip,
        const QString &partnerCity, const QString &partnerCode, const QString &partnerNumber, const QString &mailTo,
        const QString &partnerPhone, const QString &partnerFax, const QString &partnerContactPerson,
        const QString &partnerDescription, const QString &currencyShort, const QString &userCaption,
        const QString &fileName);
    // Follows the contract print but without the second and third date, the two date captions, the
    // two ignored amounts and the short currency name. In this method mailTo comes before
    // partnerPhone, an order the warranty prints below reverse.
    void ExecuteOutputCertificateDocumentReport(
        pel::DataSet *document, pel::DataSet *items, const QString &title, const QString &date,
        const QString &partnerName, const QString &partnerAddress, const QString &partnerZip,
        const QString &partnerCity, const QString &partnerCode, const QString &partnerNumber, const QString &mailTo,
        const QString &partnerPhone, const QString &partnerFax, const QString &partnerContactPerson,
        const QString &partnerDescription, const QString &userCaption, const QString &fileName);
    // Here partnerPhone stands before mailTo, the opposite of the contract and certificate prints.
    // For example, arguments copied from a certificate call would put the mail address in the
    // phone field and the phone number in the mail address, with no compile error.
    void ExecuteOutputWarrantyDocumentReport(pel::DataSet *document, pel::DataSet *items, const QString &title,
                                             const QString &date, const QString &partnerName,
                                             const QString &partnerAddress, const QString &partnerZip,
                                             const QString &partnerCity, const QString &partnerCode,
                                             const QString &partnerNumber, const QString &partnerPhone,
                                             const QString &mailTo, const QString &warrantyAnnotation);
    // Has the same parameters in the same order as ExecuteOutputWarrantyDocumentReport, so one set
    // of arguments serves both and the method name decides the form. The order of phone and mail
    // address noted there applies here too.
    void ExecuteOutputWarrantyOnMemDocumentReport(pel::DataSet *document, pel::DataSet *items, const QString &title,
                                                  const QString &date, const QString &partnerName,
                                                  const QString &partnerAddress, const QString &partnerZip,
                                                  const QString &partnerCity, const QString &partnerCode,
                                                  const QString &partnerNumber, const QString &partnerPhone,
                                                  const QString &mailTo, const QString &warrantyAnnotation);
    // The two closing texts are the user caption and the file name. There is no mail address
    // parameter, although the shared tail of the document methods takes both a mail address and a
    // file name.
    void ExecuteOutputAttributeDocumentReport(pel::DataSet *document, pel::DataSet *items, const QString &title,
                                              const QString &date, const QString &userCaption,
                                              const QString &fileName);
    // Takes the six partner texts and the mail address, but no file name and no user caption. The
    // packaging prints that follow have the same list with a driver name added at the end.
    void ExecuteOutputTariffNumbersReport(pel::DataSet *document, pel::DataSet *items, const QString &title,
                                          const QString &date, const QString &partnerName,
                                          const QString &partnerAddress, const QString &partnerZip,
                                          const QString &partnerCity, const QString &partnerCode,
                                          const QString &partnerNumber, const QString &mailTo);
    // Adds the driver name after the mail address; the arguments before it match
    // ExecuteOutputTariffNumbersReport one for one. A call to that method becomes a call to this
    // one by adding a single text.
    void ExecuteOutputPackagingReport(pel::DataSet *document, pel::DataSet *items, const QString &title,
                                      const QString &date, const QString &partnerName, const QString &partnerAddress,
                                      const QString &partnerZip, const QString &partnerCity,
                                      const QString &partnerCode, const QString &partnerNumber,
                                      const QString &mailTo, const QString &driverName);
    // Identical in parameters to ExecuteOutputPackagingReport. What separates the two prints is
    // the report they run, so a change made to the argument list of one should normally be made to
    // the other, or callers that choose between them no longer fit.
    void ExecuteOutputAllPackagingReport(pel::DataSet *document, pel::DataSet *items, const QString &title,
                                         const QString &date, const QString &partnerName,
                                         const QString &partnerAddress, const QString &partnerZip,
                                         const QString &partnerCity, const QString &partnerCode,
                                         const QString &partnerNumber, const QString &mailTo,
                                         const QString &driverName);
    // The plainest of the internal transfer prints: no VAT dataset, no weight and no vatShown
    // flag. Its third text is the user caption, whereas in the transfer prints that follow the
    // third text is the total weight.
    void ExecuteInternalTransferCertificateDocumentReport(pel::DataSet *document, pel::DataSet *items,
                                                          const QString &title, const QString &date,
                                                          const QString &userCaption);
    // The flag vatShown is passed apart from the VAT dataset, so a caller can hand over the rows
    // and still ask for the VAT part to stay off the page. The total weight comes as finished
    // text; the caller does the adding and formatting.
    void ExecuteInternalTransferAsReceiptDocumentReport(pel::DataSet *document, pel::DataSet *items,
                                                        pel::DataSet *vat, const QString &title, const QString &date,
                                                        const QString &totalWeight, bool vatShown);
    // Has the parameters of ExecuteInternalTransferAsReceiptDocumentReport in the same order, so a
    // caller can decide on grouping at run time and pass the same arguments either way.
    void ExecuteInternalTransferAsReceiptGroupBufferDocumentReport(pel::DataSet *document, pel::DataSet *items,
                                                                   pel::DataSet *vat, const QString &title,
                                                                   const QString &date, const QString &totalWeight,
                                                                   bool vatShown);
    // Takes only the two datasets and two texts, with no user caption, weight or VAT. These are
    // the same types in the same order as ExecuteInventoryEmptyDocumentReport, and that equality
    // lets a caller switch forms freely.
    void ExecuteInventoryDocumentReport(pel::DataSet *document, pel::DataSet *items, const QString &title,
                                        const QString &date);
    // A form of its own, not a flag on ExecuteInventoryDocumentReport. It still receives the items
    // dataset, so an empty form does not mean a call without items.
    void ExecuteInventoryEmptyDocumentReport(pel::DataSet *document, pel::DataSet *items, const QString &title,
                                             const QString &date);
    // Takes three datasets, with the VAT rows third. The flag vatShown is the last argument and
    // decides about the VAT part separately from whether the rows were given.
    void ExecutePriceChangeDocumentReport(pel::DataSet *document, pel::DataSet *items, pel::DataSet *vat,
                                          const QString &title, const QString &date, bool vatShown);
    // Puts the errand number and its publisher between the date and the user caption. No VAT
    // dataset is taken, which is the main difference from the variant with prices.
    void ExecuteAmountChangeDocumentReport(pel::DataSet *document, pel::DataSet *items, const QString &title,
                                           const QString &date, const QString &errandNumber,
                                           const QString &errandPublisher, const QString &userCaption);
    // Same texts as ExecuteAmountChangeDocumentReport, with the VAT dataset inserted as the third
    // argument and vatShown added at the end. Turning a call of one into the other therefore needs
    // two changes, not one, and the compiler catches a forgotten dataset because the counts
    // differ.
    void ExecuteAmountChangeWithPricesDocumentReport(pel::DataSet *document, pel::DataSet *items, pel::DataSet *vat,
                                                     const QString &title, const QString &date,
                                                     const QString &errandNumber, const QString &errandPublisher,
                                                     const QString &userCaption, bool vatShown);
    // Kind 0, 1 or 2 picks the label layout; any other kind shows nothing.
    void ExecuteInputDeclarationsReport(pel::DataSet *document, pel::DataSet *declarations, int kind);

    // ---- the seven document methods and their shared tail ----
    void ExecuteOutputDocumentReport(
        pel::DataSet *document, pel::DataSet *items, pel::DataSet *vat, pel::DataSet *kasaSkonto, const QString &title,
        const QString &date, const QString &secondDate, const QString &thirdDate, const QString &dateCaption,
        const QString &secondDateCaption, const QString &deliveryType, const QString &totalWeight,
        const QString &totalGrossWeight, const QString &totalExcise, const QString &prepaid, const QString &postpaid,
        const QString &otherCurrencyValue, const QString &documentType, const QString &kasaSkontoPercent,
        const QString &kasaSkontoDays, const QString &partnerName, const QString &partnerAddress,
        const QString &partnerZip, const QString &partnerCity, const QString &partnerCode,
        const QString &partnerNumber, const QString &mailTo, const QString &partnerPhone, const QString &partnerFax,
        const QString &partnerContactPerson, const QString &partnerDescription, const QString &driverName,
        const QString &currencyShort, const QString &userCaption, const QString &issuePlace,
        const QString &fileName, bool taxInCurrShown, bool itemValuesHidden, bool vatShown, bool keepColumns,
        bool exportLayout, bool calculatedVatShown, bool secondHeader);
    // Matches ExecuteOutputDocumentReport except that otherCurrencyValue, which stands there
    // between postpaid and documentType, is absent. That leaves 31 texts in a row followed by
    // seven flags, and within each run only position gives an argument its meaning. Note that
    // itemValuesHidden is the flag that hides when true, while the neighbours ending in Shown do
    // the reverse.
    void ExecuteOutputGroupBufferDocumentReport(
        pel::DataSet *document, pel::DataSet *items, pel::DataSet *vat, pel::DataSet *kasaSkonto, const QString &title,
        const QString &date, const QString &secondDate, const QString &thirdDate, const QString &dateCaption,
        const QString &secondDateCaption, const QString &deliveryType, const QString &totalWeight,
        const QString &totalGrossWeight, const QString &totalExcise, const QString &prepaid, const QString &postpaid,
        const QString &documentType, const QString &kasaSkontoPercent, const QString &kasaSkontoDays,
        const QString &partnerName, const QString &partnerAddress, const QString &partnerZip,
        const QString &partnerCity, const QString &partnerCode, const QString &partnerNumber, const QString &mailTo,
        const QString &partnerPhone, const QString &partnerFax, const QString &partnerContactPerson,
        const QString &partnerDescription, const QString &driverName, const QString &currencyShort,
        const QString &userCaption, const QString &issuePlace, const QString &fileName, bool taxInCurrShown,
        bool itemValuesHidden, bool vatShown, bool keepColumns, bool exportLayout, bool calculatedVatShown,
        bool secondHeader);
    // Has the same 42 parameters as ExecuteOutputGroupBufferDocumentReport: four datasets, 31
    // texts and seven flags. The prepaid, postpaid and discount texts and itemValuesHidden are
    // accepted here as well, so callers can build one argument list for both.
    void ExecuteOutputNoPricesDocumentReport(
        pel::DataSet *document, pel::DataSet *items, pel::DataSet *vat, pel::DataSet *kasaSkonto, const QString &title,
        const QString &date, const QString &secondDate, const QString &thirdDate, const QString &dateCaption,
        const QString &secondDateCaption, const QString &deliveryType, const QString &totalWeight,
        const QString &totalGrossWeight, const QString &totalExcise, const QString &prepaid, const QString &postpaid,
        const QString &documentType, const QString &kasaSkontoPercent, const QString &kasaSkontoDays,
        const QString &partnerName, const QString &partnerAddress, const QString &partnerZip,
        const QString &partnerCity, const QString &partnerCode, const QString &partnerNumber, const QString &mailTo,
        const QString &partnerPhone, const QString &partnerFax, const QString &partnerContactPerson,
        const QString &partnerDescription, const QString &driverName, const QString &currencyShort,
        const QString &userCaption, const QString &issuePlace, const QString &fileName, bool taxInCurrShown,
        bool itemValuesHidden, bool vatShown, bool keepColumns, bool exportLayout, bool calculatedVatShown,
        bool secondHeader);
    // The flag portrait has the opposite sense to the landscape flag of ExecuteDocumentReport, so
    // it must be inverted when it is passed on: true here corresponds to false there. The two
    // flags after it hide columns when true, while vatShown shows when true, so the four flags do
    // not share one meaning of true.
    void ExecuteInputDocumentReport(pel::DataSet *document, pel::DataSet *items, pel::DataSet *vat,
                                    const QString &title, const QString &date, const QString &secondDate,
                                    const QString &thirdDate, const QString &totalWeight, const QString &partnerName,
                                    const QString &partnerAddress, const QString &partnerZip,
                                    const QString &partnerCity, const QString &partnerCode,
                                    const QString &partnerNumber, const QString &mailTo, const QString &issuePlace,
                                    bool vatShown, bool portrait, bool hideSaleColumns, bool hideAllPriceColumns);
    // The text form stands between the date and the total weight, exactly where
    // ExecuteInputRequestForProposalDocumentReport has its second date. The two lists are
    // otherwise the same, so a call to the wrong one compiles and puts a date where the form
    // belongs.
    void ExecuteInputCommissionInDocumentReport(pel::DataSet *document, pel::DataSet *items, const QString &title,
                                                const QString &date, const QString &form,
                                                const QString &totalWeight, const QString &partnerName,
                                                const QString &partnerAddress, const QString &partnerZip,
                                                const QString &partnerCity, const QString &partnerCode,
                                                const QString &partnerNumber, const QString &mailTo,
                                                const QString &issuePlace);
    // Takes a second date but no VAT dataset and no flags, so neither page orientation nor hidden
    // columns can be chosen by the caller, as they can in ExecuteInputDocumentReport.
    void ExecuteInputRequestForProposalDocumentReport(pel::DataSet *document, pel::DataSet *items,
                                                      const QString &title, const QString &date,
                                                      const QString &secondDate, const QString &totalWeight,
                                                      const QString &partnerName, const QString &partnerAddress,
                                                      const QString &partnerZip, const QString &partnerCity,
                                                      const QString &partnerCode, const QString &partnerNumber,
                                                      const QString &mailTo, const QString &issuePlace);
    // Takes no partner texts and no mail address, although the shared tail has a parameter for
    // one. As with the input document, portrait is the reverse of the tail's landscape flag.
    void ExecuteInternalTransferDocumentReport(pel::DataSet *document, pel::DataSet *items, pel::DataSet *vat,
                                               const QString &title, const QString &date, const QString &totalWeight,
                                               bool vatShown, bool portrait);
    // The shared tail: binds the document and its items, repeats the header bands when asked and
    // previews the report with the items as export data. Opens and closes nothing.
    void ExecuteDocumentReport(pel::DataSet *document, pel::DataSet *items, const QString &reportName,
                               const QString &mailAddress, bool landscape, const QString &fileName);

    // ---- rules of the document prints (see DocumentReportRules.h) ----
    void PrepareReportColumns(const QString &reportName, const QStringList &hidden, const QStringList &moved,
                              const QStringList &widened, double offset);
    // The third argument hides the calculated VAT when true, whereas calculatedVatShown of the
    // document methods and of PrepareTotalSumsAndVAT shows it. A value taken from them has to be
    // negated: calculatedVatShown true becomes calculatedHidden false.
    void PrepareVAT(const QString &pageName, bool vatShown, bool calculatedHidden);
    // Works on one page, chosen by name, and gets the amounts and the discount terms as text. The
    // flags mix two senses: itemValuesHidden removes something when true, while the Shown flags
    // and vatBandsKept leave something in place. Check each of the five by name when adding a
    // call.
    void PrepareTotalSumsAndVAT(const QString &pageName, const QString &prepaid, const QString &postpaid,
                                const QString &documentType, const QString &kasaSkontoPercent,
                                const QString &kasaSkontoDays, bool taxInCurrShown, bool itemValuesHidden,
                                bool vatShown, bool calculatedVatShown, bool vatBandsKept);

    // Runs the named report `entry` of the named-report table (NamedReportTable.h) over the
    // datasets and texts of one method, in the order its entry gives their meaning.
    void runNamedReport(const QString &entry, std::initializer_list<pel::DataSet *> dataSets,
                        const QStringList &texts, const pel::NamedReportCall &call = {});

private:
    // The document items with the values the prints compute (see DocumentItemColumns.h).
    std::unique_ptr<pel::ReportDataSource> m_documentItemColumns;

public:
    // ---- reports of modules outside this delivery: the common sequence over the main data
    // connection (conn and export) and a second one for the items, when the report has one ----
    void ExecuteErrandReport(pel::DataSet *master, pel::DataSet *items, const QString &reportName, const QString &title, const QString &date);
    // From here on most methods share one list: master, items, title, date. The master dataset
    // feeds the main connection and also supplies the settings connection, so a master that is no
    // database query depends on SetConnection. The same types throughout mean that only the method
    // name selects the report.
    void ExecuteWorkErrandReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    // The items pointer is part of the signature for every report in this group, including those
    // without a second connection, so callers can treat all of them alike, for instance through
    // one member function pointer type.
    void ExecuteProductionErrandReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteTransportErrandReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteWorkErrandProtocolReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteWorkErrandRawsReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteCashReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    // Not the same as ExecuteBankCashErrandReport, which takes a day, its items and an amount
    // text. This one has no amount parameter, so any amount on the page has to come from the
    // datasets.
    void ExecuteCashErrandReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecutePreceptReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecutePreceptNewReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteGroupPreceptReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteAccountReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteLogReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSubaccountsReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteGroupSyntheticReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    // Close in name to ExecuteGroupSyntheticReport and ExecuteAccountReport and equal to both in
    // parameters, so only reading the name guards against printing the wrong one.
    void ExecuteAccountGroupReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteTestBalanceReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteClosingSheetReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteIncomeStatementReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteBalanceSheetReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteStatisticalAnnexReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteCashFlowReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    // One of the two methods in this group that also take a report name, the other being
    // ExecuteErrandReport. It stands before the title, giving three texts in a row; if title and
    // report name are swapped, the call compiles but looks for a report named after the title.
    void ExecuteFADocumentReport(pel::DataSet *master, pel::DataSet *items, const QString &reportName, const QString &title, const QString &date);
    void ExecuteFADepreciationReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    // The three depreciation reports take the same arguments and differ only in grouping words in
    // their names, so a caller can offer them as a choice over one pair of datasets.
    void ExecuteFADepreciationLocationGroupReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteFADepreciationLocationReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteFAInputDocumentReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteFAOutputDocumentReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteFAOtherDocumentReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteFACardReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryPaymentListsReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryTransportPaymentListsReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryRecapitulationReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryRecapitulationPerOrgUnitReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    // Differs from the method above by Sub in its name and in nothing the compiler can see. The
    // list and chambers reports below come in the same pairs, so a change to one of a pair is
    // worth checking against the other.
    void ExecuteSalaryRecapitulationPerSubOrgUnitReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryRecapitulationZipFormReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryOPJReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryODReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryListReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryListExtendedReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryListPerOrgUnitReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryListPerSubOrgUnitReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryEvidenceReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryTransportListReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryForPaymentListReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryTaxSpecificationReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryChambersReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryChambersPerOrgUnitReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryChambersPerSubOrgUnitReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryOD1Report(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryINSZReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryNZ1Report(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryPPPIndividualReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    // The doubled ending is intended to be read with care: this is a different method from
    // ExecuteSalaryPPPIndividualReport, with the same parameters. Dropping or adding one Report in
    // a call still compiles and prints the other form.
    void ExecuteSalaryPPPIndividualReportReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryPPPPOReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryM4KReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryM4IndividualReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSalaryAddReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteMeasuringListReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    // The extra flag automatic comes last and has no default, so each caller must state it.
    // Because of it these service reports do not fit the function pointer type that the plain
    // four-argument methods share.
    void ExecuteServiceRecDelReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date, bool automatic);
    // Takes the same arguments as ExecuteServiceRecDelReport, flag included, so both service forms
    // can be driven by the same calling code.
    void ExecuteServiceWorkErrReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date, bool automatic);
    // Stands beside ExecuteTransportErrandReport, declared earlier with the same parameters. The
    // doubled Errand in the name is the sole difference in the interface.
    void ExecuteTransportErrandErrandReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteTransportErrandCardReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteLedgerProceedingReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteParkingInvoiceReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteParkingTicketReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSaleSheetDocumentReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteSaleSheetWorkErrandReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteAgriculturalCooperativeErrandReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecutePUIDocumentWaterSupplyReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecutePUIDocumentHomeReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecutePUIDocumentStoreReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecutePUIDocumentCompanyReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecutePUIPartnerCardReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecutePUIPartnerWarningReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteTicketingTicketReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteTicketingTicketNumReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    // The three ticket reports have one signature, so the kind of ticket is chosen by calling
    // another method and not by an argument such as the layout number of ExecutePriceLabelsReport.
    void ExecuteTicketingTicketTheatreReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteCemeteryInvoiceDocumentReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteLabDocumentErrandReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteLabDocumentResultsStandardReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecuteLabDocumentResultsTableReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    // The three result forms share their parameters, so the caller chooses the form that suits the
    // rows; the signature offers no way to mix two forms in one call.
    void ExecuteLabDocumentResultsAntibiogramReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);
    void ExecutePRIDocumentReport(pel::DataSet *master, pel::DataSet *items, const QString &title, const QString &date);

    // ---- steps of the named reports ----
    void PrepareReportParameters(const QString &title, const QString &date, const QString &secondDate,
                                 const QString &thirdDate, pel::Connection *connection, bool memorandum,
                                 bool secondHeader, const QString &issuePlace);
    // Takes no page or report name, unlike the band and memo steps, so it acts on the project as a
    // whole. Use the same connection as for PrepareReportParameters, since both draw on settings
    // that are read once per print.
    void PrepareReport(pel::Connection *connection);
    // Returns the resulting text and leaves its input alone, as that is a const reference. A call
    // whose result is dropped therefore changes no description. The connection is a parameter
    // because the text alone does not hold the values that come from the settings.
    QString ParseReportMemoDescription(pel::Connection *connection, const QString &text);
    // Addresses a page by name, as do the two bitmap steps that follow, so a report with several
    // pages needs one call for each page that is to be prepared.
    void PrepareHeaderBand(const QString &pageName);
    void PrepareSignatureBitmap(const QString &pageName);
    void PrepareFooterBitmap(const QString &pageName);
    // Finds its memo by three names, from report to section to memo, all plain texts whose order
    // matters. The lines are a pointer and may be absent, so a caller without subtitle lines need
    // not build an empty list.
    void PrepareSubtitleMemo(const QString &reportName, const QString &sectionName, const QString &memoName,
                             const QStringList *lines);
    // Takes one name fewer than PrepareSubtitleMemo, as no section is given. With two texts before
    // the list instead of three, a call copied from the other step fails to compile until the
    // section name is removed.
    void PrepareFooterMemo(const QString &reportName, const QString &memoName, const QStringList *lines);
    // The totals come as text, already formatted by the caller, and each has its own switch. The
    // debit value precedes the credit value in both pairs, the same order as in
    // ExecuteFinancialDataSetReport.
    void PrepareFinancialDataSetReportParameters(bool debitShown, bool creditShown, const QString &debitTotal,
                                                 const QString &creditTotal);
    // Takes the same two switches as PrepareFinancialDataSetReportParameters. Give both steps
    // equal values, or the charts and the parameters that go with them would disagree about which
    // side is shown.
    void PrepareChartBitmaps(bool debitShown, bool creditShown);

    // Opens and closes the project around one named report (the project's in-memory changes go).
    void openProject();
    // Also marks the end of the cached print settings, so the next print reads company data and
    // description afresh and sees changes made in between. Take what is needed from the project
    // and the settings before this call.
    void closeProject();

    // The settings of one print, read in one statement: the company data and the stored
    // description. Kept until the project closes.
    struct PrintSettings {
        // Tells a print whose settings have not been read from one that was read without success.
        // With read true and available false there was no connection, and the attempt need not be
        // repeated for every step of the print.
        bool read = false;
        bool available = false; // a connection was there
        // Holds default values when available is false, so test that flag before treating these
        // fields as the company's data.
        pel::CompanyInfo company;
        // Kept apart from the text because a stored description may itself be empty. False means
        // there is none, and true with an empty description means one is stored without content.
        bool hasDescription = false;
        // Has meaning only while hasDescription is true; otherwise it is merely the default empty
        // string.
        QString description;
    };
    // Returns a reference, so nothing is copied, and the content is valid only until the project
    // closes; copy whatever must outlast the print. The structure does not record which connection
    // it was read through, so all steps of one print should pass the same one.
    const PrintSettings &printSettings(pel::Connection *connection);

private:
    // Chooses between the connection a report was given and the fallback in m_connection. The
    // result can still be null when neither exists, the case that PrintSettings::available
    // records.
    pel::Connection *settingsConnection(pel::Connection *given) const;
    void linkOrCollapse(pel::ReportComponent *picture, const QString &file, bool collapse);

    // Held by value, so there is one project for the engine's whole life, and the reference from
    // RvProject stays valid between prints. What it contains does not stay, since closing drops
    // the in-memory changes.
    pel::ReportProject m_project;
    // A QPointer turns null by itself when the connection object is destroyed, so an engine that
    // outlives its connection meets null and not a dangling address. This relies on
    // pel::Connection being a QObject.
    QPointer<pel::Connection> m_connection;
    // The engine owns the wrappers but not the datasets behind them. Each wrapper sits on the
    // heap, so its address stays the same while the map grows; replacing or erasing an entry
    // destroys the wrapper, and any holder of its address must let go first. QString keys compare
    // with case, so names must match letter for letter.
    std::map<QString, std::unique_ptr<pel::DataSetSource>> m_sources;
    // The cache behind printSettings. It starts with read false, so the first step of a print that
    // asks for settings triggers the reading and later steps share the result.
    PrintSettings m_settings;
    // Stored as given, with no check that the file exists, so a wrong path has no effect until a
    // print reads from it.
    QString m_localSettingsFile;
    // Off by default, which keeps a model or warehouse place from appearing under item names as if
    // it were a serial number.
    bool m_printSerialNumbers = false;
};
