// The prints of single documents: issued and received invoices, receipts, internal transfers,
// price and amount changes. Besides the common sequence they hide, move and widen item columns,
// collapse or keep the VAT recapitulation, switch the total lines and choose the layout variant.
#include <memory>

#include "DocumentItemColumns.h"
#include "DocumentReportRules.h"
#include "PrintPreviewUnit.h"
#include "ReportEngine.h"
#include "ReportProjectScope.h"
#include "platform/Dialogs.h"

using pel::DataSet;
using pelreport_detail::OpenProject;
using pelreport_detail::mainPage;

namespace {


// Sets the listed parameters one by one on the engine. The pairs hold references to the texts, not
// copies, so a list is only good for the call it is written in; don't store it. The names are read
// as Latin-1, so keep them to plain literals.
void setParams(TReportEngine &e, std::initializer_list<std::pair<const char *, const QString &>> params)
{
    for (const auto &[name, value] : params)
        e.SetParam(QString::fromLatin1(name), value);
}

// Shared by the issued and the received documents, so a parameter renamed here must be renamed in
// the layouts of both. All six texts have the same type: a swapped pair compiles and prints, for
// example, the zip in place of the city.
void setPartner(TReportEngine &e, const QString &name, const QString &address, const QString &zip,
                const QString &city, const QString &code, const QString &number)
{
    setParams(e, {{"PartnerNamePar", name},
                  {"PartnerAddressPar", address},
                  {"PartnerZipPar", zip},
                  {"PartnerCityPar", city},
                  {"PartnerCodePar", code},
                  {"PartnerNumberPar", number}});
}

// Each call adds the offset to the current position, so rules accumulate: with an offset of 10, a
// moved component at left 50 stands at 60 after one call and at 70 after a second. Apply a rule
// once per opened project.
void applyRule(TReportEngine &e, const QString &report, const pel::ColumnRule &rule)
{
    e.PrepareReportColumns(report, rule.hidden, rule.moved, rule.widened, rule.offset);
}

}  // namespace

// ---- the rules ----

void TReportEngine::PrepareReportColumns(const QString &reportName, const QStringList &hidden,
                                         const QStringList &moved, const QStringList &widened, double offset)
{
    // Takes the bare report name, since the rule itself works on "<reportName>.MainPage".
    // PrepareVAT and PrepareTotalSumsAndVAT take the finished page name instead, so the two kinds
    // of argument must not be mixed.
    pel::applyReportColumns(m_project, reportName, hidden, moved, widened, offset);
}

// calculatedHidden matters only when vatShown is false. Shown VAT leaves the page as it is,
// whatever the second flag says; otherwise the recapitulation goes, and the calculated block goes
// with it only if the flag is set.
void TReportEngine::PrepareVAT(const QString &pageName, bool vatShown, bool calculatedHidden)
{
    pel::applyVATRule(m_project, pageName, vatShown, calculatedHidden);
}

void TReportEngine::PrepareTotalSumsAndVAT(const QString &pageName, const QString &prepaid, const QString &postpaid,
                                           const QString &documentType, const QString &kasaSkontoPercent,
                                           const QString &kasaSkontoDays, bool taxInCurrShown, bool itemValuesHidden,
                                           bool vatShown, bool calculatedVatShown, bool vatBandsKept)
{
    // The five texts fill TotalSumsTexts by position, so their order here must match the struct:
    // prepaid, postpaid, document type, then the skonto percent and days. The compiler can't catch
    // a swap because all of them are QString.
    pel::applyTotalSumsAndVAT(m_project, pageName,
                              pel::TotalSumsTexts{prepaid, postpaid, documentType, kasaSkontoPercent, kasaSkontoDays},
                              taxInCurrShown, itemValuesHidden, vatShown, calculatedVatShown, vatBandsKept);
}

// ---- the shared tail ----

void TReportEngine::ExecuteDocumentReport(DataSet *document, DataSet *items, const QString &reportName,
                                          const QString &mailAddress, bool landscape, const QString &fileName)
{
    // Callers come here last, with the project open, the parameters set and the layout rules
    // applied. This tail adds what all documents share: the two main data sets, the header band
    // and the preview.
    bindDataSet(QStringLiteral("DocumentRvDSC"), document);
    bindDataSet(QStringLiteral("DocumentItemRvDSC"), items);
    // The lookup has to follow the bind above, because the wrapper is built around the source
    // found under this name. Without such a connection the wrapper is skipped and the print goes
    // on.
    if (pel::ReportDataSource *bound = m_project.connection(QStringLiteral("DocumentItemRvDSC"))) {
        // Internal transfers sell at price (price2 is the purchase side); receipts at price2.
        const bool transfer = reportName.startsWith(QLatin1String("InternalTransfer"));
        // The choice rests on the name prefix, so both transfer layouts, landscape and portrait,
        // get price, while InputDocumentReport or PriceChangeDocumentReport gets price2. A new
        // transfer layout has to keep the prefix to be priced the same way.
        m_documentItemColumns = std::make_unique<pel::DocumentItemColumns>(
            bound, transfer ? QStringLiteral("price") : QStringLiteral("price2"));
        // The project receives a plain pointer and the engine's member keeps the ownership. The
        // wrapper must therefore live as long as the project may read this connection, which
        // includes the whole preview below.
        m_project.setConnection(QStringLiteral("DocumentItemRvDSC"), m_documentItemColumns.get());
    }
    PrepareHeaderBand(mainPage(reportName));
    // The preview comes last because the steps before it change the project it shows. reportName
    // must be the same name the callers used for their rules, or the prepared page and the shown
    // page would differ.
    PrintPreviewReport(m_project, nullptr, landscape, reportName, items, mailAddress, fileName, QString(), false);
}

// ---- price and amount changes (document tail, portrait, no mail) ----

void TReportEngine::ExecutePriceChangeDocumentReport(DataSet *document, DataSet *items, DataSet *vat,
                                                     const QString &title, const QString &date, bool vatShown)
{
    const QString report = QStringLiteral("PriceChangeDocumentReport");
    // Held by pointer so that it can be ended before the preview starts, not at the end of the
    // method. If a preparation step throws, the unique_ptr still destroys it.
    auto cursor = std::make_unique<pel::HourGlass>();
    // The guard lives to the end of the method and so covers the preview too. Steps that touch the
    // project belong below it.
    OpenProject open(*this);
    bindDataSet(QStringLiteral("DocumentVATRvDSC"), vat);
    // With VAT not shown, false leaves the calculated VAT block on the page and only the
    // recapitulation goes. The received documents pass true here and lose both.
    PrepareVAT(mainPage(report), vatShown, false);
    // The empty texts fill the places of the second date, the third date and the issue place,
    // which this document doesn't have. The document's data set only supplies the connection here;
    // it is bound later, in the shared tail.
    PrepareReportParameters(title, date, QString(), QString(), connectionOf(document), true, false, QString());
    PrepareFooterBitmap(mainPage(report));
    // Ended before the call below, which runs the preview; otherwise it would last until the
    // preview returns.
    cursor.reset();
    ExecuteDocumentReport(document, items, report, QString(), false, QString());
}

void TReportEngine::ExecuteAmountChangeDocumentReport(DataSet *document, DataSet *items, const QString &title,
                                                      const QString &date, const QString &errandNumber,
                                                      const QString &errandPublisher, const QString &userCaption)
{
    // The same sequence as the price change print, but without VAT: no VAT data set is bound and
    // no VAT rule runs. In their place come the three parameters of its own.
    const QString report = QStringLiteral("AmountChangeDocumentReport");
    auto cursor = std::make_unique<pel::HourGlass>();
    OpenProject open(*this);
    setParams(*this, {{"ErrandNumberPar", errandNumber},
                      {"ErrandPublisherPar", errandPublisher},
                      {"UserCaptionPar", userCaption}});
    PrepareReportParameters(title, date, QString(), QString(), connectionOf(document), true, false, QString());
    PrepareFooterBitmap(mainPage(report));
    cursor.reset();
    ExecuteDocumentReport(document, items, report, QString(), false, QString());
}

// ---- issued documents ----

namespace {

// The 43 positions of an issued document; the two 42-position methods leave out text 17.
struct OutputDocumentArgs {
    // Borrowed from the caller: the struct only passes these pointers on and never frees them.
    DataSet *document, *items, *vat, *kasaSkonto;
    // The callers fill the struct by position from long argument lists. A text added or moved here
    // has to be added or moved in all three initialisers as well, since neighbouring texts would
    // otherwise shift without a compile error.
    QString title, date, secondDate, thirdDate, dateCaption, secondDateCaption, deliveryType, totalWeight,
        totalGrossWeight, totalExcise, prepaid, postpaid;
    // Points at the caller's own argument, so the struct must not outlive that call. Null and
    // empty differ: null leaves the parameter unset, while an empty text is still written to it.
    const QString *otherCurrencyValue; // null for the 42-position methods
    QString documentType, kasaSkontoPercent, kasaSkontoDays, partnerName, partnerAddress, partnerZip, partnerCity,
        partnerCode, partnerNumber, mailTo, partnerPhone, partnerFax, partnerContactPerson, partnerDescription,
        driverName, currencyShort, userCaption, issuePlace, fileName;
    // Also filled by position, and a swap of two flags compiles. keepColumns and exportLayout are
    // used only inside runOutputDocument; the others are passed on to the preparation calls.
    bool taxInCurrShown, itemValuesHidden, vatShown, keepColumns, exportLayout, calculatedVatShown, secondHeader;
};

// The common path of the three issued prints: parameters and data sets first, then the total and
// VAT rules, the columns, the serial numbers and the bitmaps, and at the end the shared tail. The
// prints differ only in the report name, the other currency value and vatBandsKept.
void runOutputDocument(TReportEngine &e, const QString &report, const OutputDocumentArgs &a, bool vatBandsKept)
{
    const QString exportReport = QStringLiteral("OutputExportDocumentReport");
    auto cursor = std::make_unique<pel::HourGlass>();
    OpenProject open(e);
    setParams(e, {{"DateCaptionPar", a.dateCaption},
                  {"SecondDateCaptionPar", a.secondDateCaption},
                  {"DeliveryTypePar", a.deliveryType},
                  {"DocumentTotalWeightPar", a.totalWeight},
                  {"DocumentTotalGrossWeightPar", a.totalGrossWeight},
                  {"DocumentTotalExcisePar", a.totalExcise}});
    // Only the plain issued document supplies this value; for the other two the parameter isn't
    // touched.
    if (a.otherCurrencyValue)
        e.SetParam(QStringLiteral("DocumentTotalOtherCurrencyValuePar"), *a.otherCurrencyValue);
    setPartner(e, a.partnerName, a.partnerAddress, a.partnerZip, a.partnerCity, a.partnerCode, a.partnerNumber);
    setParams(e, {{"PartnerPhonePar", a.partnerPhone},
                  {"PartnerFaxPar", a.partnerFax},
                  {"PartnerContactPersonPar", a.partnerContactPerson},
                  {"PartnerDescriptionPar", a.partnerDescription},
                  {"DriverNamePar", a.driverName},
                  {"CurrencyShortPar", a.currencyShort},
                  {"UserCaptionPar", a.userCaption}});
    // Only the two side data sets are bound here. The document and its items are bound by
    // ExecuteDocumentReport, where the items also get their wrapper.
    e.bindDataSet(QStringLiteral("DocumentVATRvDSC"), a.vat);
    e.bindDataSet(QStringLiteral("DocumentKasaSkontoRvDSC"), a.kasaSkonto);
    // The rules act on the page that prints: with the export layout that is the export page.
    const QString shown = a.exportLayout ? exportReport : report;
    // vatBandsKept is fixed by the calling method, not by the user of the print, and so it is
    // passed beside the argument struct. It stays in force when the export page replaces the
    // method's own page.
    e.PrepareTotalSumsAndVAT(mainPage(shown), a.prepaid, a.postpaid, a.documentType, a.kasaSkontoPercent,
                             a.kasaSkontoDays, a.taxInCurrShown, a.itemValuesHidden, a.vatShown,
                             a.calculatedVatShown, vatBandsKept);
    e.PrepareReportParameters(a.title, a.date, a.secondDate, a.thirdDate, TReportEngine::connectionOf(a.document),
                              true, a.secondHeader, a.issuePlace);
    // Columns stay untouched in one case only: keepColumns set and exportLayout not set. The
    // export page gets the column rules even when keepColumns is set.
    if (!(a.keepColumns && !a.exportLayout)) {
        // Both steps are needed, and they act on the same page: the first frees the space of the
        // hidden columns, the second spreads the remaining ones over it. The offsets add up for a
        // component named in both.
        applyRule(e, shown, pel::outputColumnsFirstStep());
        applyRule(e, shown, pel::outputColumnsSecondStep());
    }
    // This has to stay below the column rules, because it copies the final position of the name
    // column. Run earlier, it would copy the old left edge and width, and the serial numbers would
    // no longer line up with the name. A layout without the memo skips the block.
    if (pel::ReportComponent *serials = e.RvProject().findComponent(mainPage(shown), QStringLiteral("ProductBufferDataMemo"))) {
        // May be null in a layout without the name memo. The serial numbers then keep the position
        // the layout gave them, but they are still collapsed when they aren't to be printed.
        const pel::ReportComponent *name = e.RvProject().findComponent(mainPage(shown), QStringLiteral("ProductNameDataMemo"));
        if (!e.printSerialNumbers())
            serials->collapse();
        else if (name) {
            // The column rule widens or moves the name; the serial numbers follow it.
            serials->left = name->left;
            serials->width = name->width;
        }
    }
    // Both bitmaps go to the page chosen above, not to the one named by the caller, so that the
    // export layout gets them too.
    e.PrepareSignatureBitmap(mainPage(shown));
    e.PrepareFooterBitmap(mainPage(shown));
    cursor.reset();
    // Passing shown, not report, is what makes the export layout print. The false means that
    // issued documents always print in portrait.
    e.ExecuteDocumentReport(a.document, a.items, shown, a.mailTo, false, a.fileName);
}

}  // namespace

// The only issued print that fills DocumentTotalOtherCurrencyValuePar. Its name is used as long as
// exportLayout is off; with it on, runOutputDocument takes the export page instead.
void TReportEngine::ExecuteOutputDocumentReport(
    DataSet *document, DataSet *items, DataSet *vat, DataSet *kasaSkonto, const QString &title, const QString &date,
    const QString &secondDate, const QString &thirdDate, const QString &dateCaption, const QString &secondDateCaption,
    const QString &deliveryType, const QString &totalWeight, const QString &totalGrossWeight,
    const QString &totalExcise, const QString &prepaid, const QString &postpaid, const QString &otherCurrencyValue,
    const QString &documentType, const QString &kasaSkontoPercent, const QString &kasaSkontoDays,
    const QString &partnerName, const QString &partnerAddress, const QString &partnerZip, const QString &partnerCity,
    const QString &partnerCode, const QString &partnerNumber, const QString &mailTo, const QString &partnerPhone,
    const QString &partnerFax, const QString &partnerContactPerson, const QString &partnerDescription,
    const QString &driverName, const QString &currencyShort, const QString &userCaption, const QString &issuePlace,
    const QString &fileName, bool taxInCurrShown, bool itemValuesHidden, bool vatShown, bool keepColumns,
    bool exportLayout, bool calculatedVatShown, bool secondHeader)
{
    // The braces list the struct members in declaration order. The temporary struct lives until
    // the call returns, which is long enough for the pointer to otherCurrencyValue.
    runOutputDocument(*this, QStringLiteral("OutputDocumentReport"),
                      {document, items, vat, kasaSkonto, title, date, secondDate, thirdDate, dateCaption,
                       secondDateCaption, deliveryType, totalWeight, totalGrossWeight, totalExcise, prepaid, postpaid,
                       &otherCurrencyValue, documentType, kasaSkontoPercent, kasaSkontoDays, partnerName,
                       partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber, mailTo, partnerPhone,
                       partnerFax, partnerContactPerson, partnerDescription, driverName, currencyShort, userCaption,
                       issuePlace, fileName, taxInCurrShown, itemValuesHidden, vatShown, keepColumns, exportLayout,
                       calculatedVatShown, secondHeader},
                      false);
}

void TReportEngine::ExecuteOutputGroupBufferDocumentReport(
    DataSet *document, DataSet *items, DataSet *vat, DataSet *kasaSkonto, const QString &title, const QString &date,
    const QString &secondDate, const QString &thirdDate, const QString &dateCaption, const QString &secondDateCaption,
    const QString &deliveryType, const QString &totalWeight, const QString &totalGrossWeight,
    const QString &totalExcise, const QString &prepaid, const QString &postpaid, const QString &documentType,
    const QString &kasaSkontoPercent, const QString &kasaSkontoDays, const QString &partnerName,
    const QString &partnerAddress, const QString &partnerZip, const QString &partnerCity, const QString &partnerCode,
    const QString &partnerNumber, const QString &mailTo, const QString &partnerPhone, const QString &partnerFax,
    const QString &partnerContactPerson, const QString &partnerDescription, const QString &driverName,
    const QString &currencyShort, const QString &userCaption, const QString &issuePlace, const QString &fileName,
    bool taxInCurrShown, bool itemValuesHidden, bool vatShown, bool keepColumns, bool exportLayout,
    bool calculatedVatShown, bool secondHeader)
{
    // The nullptr stands in the place of the other currency value. Leaving it out would shift the
    // later members by one.
    runOutputDocument(*this, QStringLiteral("OutputGroupBufferDocumentReport"),
                      {document, items, vat, kasaSkonto, title, date, secondDate, thirdDate, dateCaption,
                       secondDateCaption, deliveryType, totalWeight, totalGrossWeight, totalExcise, prepaid, postpaid,
                       nullptr, documentType, kasaSkontoPercent, kasaSkontoDays, partnerName, partnerAddress,
                       partnerZip, partnerCity, partnerCode, partnerNumber, mailTo, partnerPhone, partnerFax,
                       partnerContactPerson, partnerDescription, driverName, currencyShort, userCaption, issuePlace,
                       fileName, taxInCurrShown, itemValuesHidden, vatShown, keepColumns, exportLayout,
                       calculatedVatShown, secondHeader},
                      false);
}

// Takes the same arguments as the group buffer print and differs from it in the layout name and in
// keeping the VAT bands. With exportLayout on, the layout name drops out and only the bands make a
// difference.
void TReportEngine::ExecuteOutputNoPricesDocumentReport(
    DataSet *document, DataSet *items, DataSet *vat, DataSet *kasaSkonto, const QString &title, const QString &date,
    const QString &secondDate, const QString &thirdDate, const QString &dateCaption, const QString &secondDateCaption,
    const QString &deliveryType, const QString &totalWeight, const QString &totalGrossWeight,
    const QString &totalExcise, const QString &prepaid, const QString &postpaid, const QString &documentType,
    const QString &kasaSkontoPercent, const QString &kasaSkontoDays, const QString &partnerName,
    const QString &partnerAddress, const QString &partnerZip, const QString &partnerCity, const QString &partnerCode,
    const QString &partnerNumber, const QString &mailTo, const QString &partnerPhone, const QString &partnerFax,
    const QString &partnerContactPerson, const QString &partnerDescription, const QString &driverName,
    const QString &currencyShort, const QString &userCaption, const QString &issuePlace, const QString &fileName,
    bool taxInCurrShown, bool itemValuesHidden, bool vatShown, bool keepColumns, bool exportLayout,
    bool calculatedVatShown, bool secondHeader)
{
    // The price-less print keeps the heights of the VAT bands when VAT is not shown.
    runOutputDocument(*this, QStringLiteral("OutputNoPricesDocumentReport"),
                      {document, items, vat, kasaSkonto, title, date, secondDate, thirdDate, dateCaption,
                       secondDateCaption, deliveryType, totalWeight, totalGrossWeight, totalExcise, prepaid, postpaid,
                       nullptr, documentType, kasaSkontoPercent, kasaSkontoDays, partnerName, partnerAddress,
                       partnerZip, partnerCity, partnerCode, partnerNumber, mailTo, partnerPhone, partnerFax,
                       partnerContactPerson, partnerDescription, driverName, currencyShort, userCaption, issuePlace,
                       fileName, taxInCurrShown, itemValuesHidden, vatShown, keepColumns, exportLayout,
                       calculatedVatShown, secondHeader},
                      true);
}

// ---- received documents ----

void TReportEngine::ExecuteInputDocumentReport(DataSet *document, DataSet *items, DataSet *vat, const QString &title,
                                               const QString &date, const QString &secondDate,
                                               const QString &thirdDate, const QString &totalWeight,
                                               const QString &partnerName, const QString &partnerAddress,
                                               const QString &partnerZip, const QString &partnerCity,
                                               const QString &partnerCode, const QString &partnerNumber,
                                               const QString &mailTo, const QString &issuePlace, bool vatShown,
                                               bool portrait, bool hideSaleColumns, bool hideAllPriceColumns)
{
    const QString portraitReport = QStringLiteral("InputDocumentPortraitReport");
    // Chosen once and used for all the steps below, so that the rules, the bitmaps and the preview
    // act on the same layout. Of the two hide flags hideAllPriceColumns wins: when both are set,
    // only its rule is applied.
    const QString report = portrait ? portraitReport : QStringLiteral("InputDocumentReport");
    auto cursor = std::make_unique<pel::HourGlass>();
    OpenProject open(*this);
    SetParam(QStringLiteral("DocumentTotalWeightPar"), totalWeight);
    setPartner(*this, partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber);
    bindDataSet(QStringLiteral("DocumentVATRvDSC"), vat);
    PrepareVAT(mainPage(report), vatShown, true);
    // The argument after the connection follows the orientation: it is true for portrait and false
    // for landscape. It is the one runInputVariant calls memorandum.
    PrepareReportParameters(title, date, secondDate, thirdDate, connectionOf(document), portrait, false, issuePlace);
    // The column rule works on the layout that prints, portrait or landscape.
    if (hideAllPriceColumns)
        applyRule(*this, report, pel::inputAllPriceColumnsHidden());
    else if (hideSaleColumns)
        applyRule(*this, report, pel::inputSaleColumnsHidden());
    PrepareSignatureBitmap(mainPage(report));
    PrepareFooterBitmap(mainPage(report));
    cursor.reset();
    // The tail expects landscape, so the flag is turned round: portrait true gives landscape
    // false. The empty last text means that no file name is given.
    ExecuteDocumentReport(document, items, report, mailTo, !portrait, QString());
}

namespace {

// The shorter path for received documents without VAT: it binds no VAT data set and applies no VAT
// or column rule, so the layout prints with its columns as designed. memorandum and landscape are
// separate flags here, and the callers must pick a pair that suits their layout.
void runInputVariant(TReportEngine &e, const QString &report, DataSet *document, DataSet *items,
                     const QString &title, const QString &date, const QString &secondDate, const QString *form,
                     const QString &totalWeight, const QString &partnerName, const QString &partnerAddress,
                     const QString &partnerZip, const QString &partnerCity, const QString &partnerCode,
                     const QString &partnerNumber, const QString &mailTo, const QString &issuePlace, bool memorandum,
                     bool landscape)
{
    auto cursor = std::make_unique<pel::HourGlass>();
    OpenProject open(e);
    // Null means that the layout gets no form text at all; an empty text would still be set.
    if (form)
        e.SetParam(QStringLiteral("FormPar"), *form);
    e.SetParam(QStringLiteral("DocumentTotalWeightPar"), totalWeight);
    setPartner(e, partnerName, partnerAddress, partnerZip, partnerCity, partnerCode, partnerNumber);
    e.PrepareReportParameters(title, date, secondDate, QString(), TReportEngine::connectionOf(document), memorandum,
                              false, issuePlace);
    e.PrepareSignatureBitmap(mainPage(report));
    e.PrepareFooterBitmap(mainPage(report));
    cursor.reset();
    // Binds the document and the items and opens the preview, so whatever changes the page must be
    // done by now.
    e.ExecuteDocumentReport(document, items, report, mailTo, landscape, QString());
}

}  // namespace

void TReportEngine::ExecuteInputCommissionInDocumentReport(DataSet *document, DataSet *items, const QString &title,
                                                           const QString &date, const QString &form,
                                                           const QString &totalWeight, const QString &partnerName,
                                                           const QString &partnerAddress, const QString &partnerZip,
                                                           const QString &partnerCity, const QString &partnerCode,
                                                           const QString &partnerNumber, const QString &mailTo,
                                                           const QString &issuePlace)
{
    // The form text is passed by address and read during this call only. The empty text is the
    // second date, and the two flags give a landscape page without the memorandum.
    runInputVariant(*this, QStringLiteral("InputCommissionInDocumentReport"), document, items, title, date, QString(),
                    &form, totalWeight, partnerName, partnerAddress, partnerZip, partnerCity, partnerCode,
                    partnerNumber, mailTo, issuePlace, false, true);
}

void TReportEngine::ExecuteInputRequestForProposalDocumentReport(
    DataSet *document, DataSet *items, const QString &title, const QString &date, const QString &secondDate,
    const QString &totalWeight, const QString &partnerName, const QString &partnerAddress, const QString &partnerZip,
    const QString &partnerCity, const QString &partnerCode, const QString &partnerNumber, const QString &mailTo,
    const QString &issuePlace)
{
    // The counterpart of the commission print: it has a second date but no form, hence the
    // nullptr, and it prints in portrait with the memorandum.
    runInputVariant(*this, QStringLiteral("InputRequestForProposalDocumentReport"), document, items, title, date,
                    secondDate, nullptr, totalWeight, partnerName, partnerAddress, partnerZip, partnerCity,
                    partnerCode, partnerNumber, mailTo, issuePlace, true, false);
}

// ---- internal transfer ----

void TReportEngine::ExecuteInternalTransferDocumentReport(DataSet *document, DataSet *items, DataSet *vat,
                                                          const QString &title, const QString &date,
                                                          const QString &totalWeight, bool vatShown, bool portrait)
{
    // Both names must begin with "InternalTransfer", since ExecuteDocumentReport picks the price
    // field by that prefix.
    const QString report = portrait ? QStringLiteral("InternalTransferDocumentPortraitReport")
                                    : QStringLiteral("InternalTransferDocumentReport");
    auto cursor = std::make_unique<pel::HourGlass>();
    OpenProject open(*this);
    SetParam(QStringLiteral("DocumentTotalWeightPar"), totalWeight);
    bindDataSet(QStringLiteral("DocumentVATRvDSC"), vat);
    // The two layouts are reduced in different ways: landscape gets the VAT rule, portrait loses
    // its price columns further down. In portrait vatShown therefore has no effect, though the VAT
    // data set is bound in both.
    if (!portrait)
        PrepareVAT(mainPage(report), vatShown, true);
    PrepareReportParameters(title, date, QString(), QString(), connectionOf(document), portrait, false, QString());
    if (portrait)
        applyRule(*this, report, pel::inputAllPriceColumnsHidden());
    PrepareFooterBitmap(mainPage(report));
    cursor.reset();
    // Transfers have no mail address and no file name, so both texts are empty. The orientation is
    // turned round as for the received documents.
    ExecuteDocumentReport(document, items, report, QString(), !portrait, QString());
}
