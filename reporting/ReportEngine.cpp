/*
 * Prepares the report project for printing and hands it to the preview. The report methods follow
 * one path: open the project through ProjectScope, bind the dataset, generate columns where the
 * report is built at run time, fill parameters and header, adjust memos, then show the modal
 * preview. Company data and the stored description are read from the database on first need and
 * kept in m_settings until the project is opened or closed again. Dataset bindings live longer
 * than one opening and are handed to the project anew each time. Missing pages, components and
 * pictures are tolerated, so one set of steps serves different layouts.
 */
#include "ReportEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "PrintLogicUnit.h"
#include "PrintPreviewUnit.h"
#include "core/DBIniFiles.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Query.h"

using namespace pel;

namespace {

// The names bindDataSet accepts, matched exactly. A new connection has to be entered here before a
// dataset can be bound to it.
const char *const kConnectionNames[] = {
    "DataSetRvDSC", "DocumentRvDSC", "DocumentItemRvDSC", "ErrandRvDSC", "ErrandItemInRvDSC", "ErrandItemOutRvDSC",
    "VATRvDSC", "KEPURvDSC", "UnpaidRvDSC", "KIRRvDSC", "KPRRvDSC", "POPDVIRvDSC", "POPDVPRvDSC", "PreceptRvDSC",
    "AccountRvDSC", "SubaccountRvDSC", "AccountItemRvDSC", "LogRvDSC", "CashRvDSC", "CashItemRvDSC",
    "TestBalanceRvDSC", "IncomeStatementRvDSC", "BalanceSheetRvDSC", "FADocumentRvDSC", "FADocumentItemRvDSC",
    "DocumentVATRvDSC", "UnrelatedRvDSC", "ServiceDocumentRvDSC", "ServiceDocumentItemRvDSC", "SubaccountsRvDSC",
    "ErrandCostRvDSC", "StockCardRvDSC", "WarrantyDocumentItemRvDSC", "PrintWithPricesDocumentItemRvDSC",
    "InterestListRvDSC", "PrintInternalTransferDocumentItemRvDSC", "DeclarationsRvDSC", "DocumentKasaSkontoRvDSC",
    "PriceLabelsRvDSC", "SaleSheetWorkErrandRvDSC", "SaleSheetDocumentItemRvDSC", "SaleSheetDocumentRvDSC",
    "ScaleErrandItemInRvDSC", "ScaleErrandItemOutRvDSC", "ScaleErrandItemInRequestedRvDSC",
    "PrintInventoryDocumentItemRvDSC", "SalaryItemRvDSC", "SalaryRvDSC", "SalaryOPJRvDSC", "SalaryODRvDSC",
    "SalaryRecapitulationRvDSC", "SalaryChambersRvDSC", "SalaryPaymentListsRvDSC", "BankStatementRvDSC",
    "BankStatementItemRvDSC", "SalaryPaymentErrandsRvDSC", "MeasureErrandRvDSC", "SalaryReportPPPRvDSC",
    "SalaryReportM4RvDSC", "TariffNumbersDocumentItemRvDSC", "PartnerCompensationRvDSC", "ClosingSheetRvDSC",
    "SyntheticRvDSC", "AgriculturalCooperativeErrandRvDSC", "VATItemRvDSC", "SalaryINSZRvDSC", "GroupDocumentRvDSC",
    "LedgerItemRvDSC", "ParkingDocumentRvDSC", "ParkingDocumentItemRvDSC", "SalaryNZ1RvDSC",
    "SalaryPaymentListsCreditItemRvDSC", "SalaryPaymentListsDifferenceRvDSC", "SalaryPaymentListsCoefficientRvDSC",
    "TransportErrandRvDSC", "FixedAssetRvDSC", "FixedAssetEvidenceRvDSC", "PRIDocumentRvDSC", "PartnersSummaryRvDSC",
    "PrintPackagingDocumentItemRvDSC", "PartnerWarningRvDSC", "TicketingTicketRvDSC", "PreceptItemRvDSC",
    "CemeteryInvoiceDocumentRvDSC", "SalaryReportPPPPORvDSC", "SalaryReportM4KRvDSC", "SalaryReportPPPIndividualRvDSC",
    "SalaryRecapitulationZipFormRvDSC", "GroupPreceptRvDSC", "AddRvDSC", "PKRvDSC", "LabDocumentRvDSC",
    "LabDocumentItemRvDSC", "LabAntibiogramRvDSC", "LabTableRvDSC", "AttributeDocumentItemRvDSC", "PUIDocumentRvDSC",
    "PartnerCardRvDSC", "StatisticalAnnexRvDSC", "CashFlowRvDSC", "CRMCustomerActivityRvDSC", "CRMOpportunityRvDSC",
};

// The height one subtitle line adds: three lines make the caption 0.54 taller.
constexpr double kSubtitleLineHeight = 0.18;

// Runs parallel to kCompanyParams: the same position in both arrays links a setting to its report
// parameter, so "Code" feeds "CompanyCodePar". Add or move entries in both together.
const char *const kCompanyKeys[] = {"Name",    "Bransh",     "Zip",    "City",      "Address",        "Telephone",
                                    "BankAccount", "Code",   "BranshCode", "Number", "Community", "SocialRegNumber"};
const char *const kCompanyParams[] = {"NamePar",        "BranshPar",     "ZipPar",          "CityPar",
                                      "AddressPar",     "TelephonePar",  "BankAccountPar",  "CompanyCodePar",
                                      "BranshCodePar",  "CompanyNumberPar", "CommunityPar", "SocialRegNumberPar"};

// Restores the project's closed state when a named report ends, also by an error.
struct ProjectScope {
    TReportEngine &engine;
    // If opening throws, the scope was never completed and its destructor does not run. After a
    // successful opening the project is closed on each way out, including early returns.
    explicit ProjectScope(TReportEngine &e) : engine(e) { engine.openProject(); }
    ~ProjectScope() { engine.closeProject(); }
};

}  // namespace

TReportEngine::TReportEngine(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("ReportEngine"));
    // This just records the path; the project is opened by openProject, once per report.
    m_project.setProjectFile(QDir(reportFolder()).filePath(QStringLiteral("project.xml")));
    m_localSettingsFile = localSettingsPath();
}

TReportEngine::~TReportEngine() = default;

const QStringList &TReportEngine::dataConnectionNames()
{
    // Built on the first call and shared from then on, so the returned reference stays valid.
    static const QStringList names = [] {
        QStringList l;
        for (const char *n : kConnectionNames)
            l << QString::fromLatin1(n);
        return l;
    }();
    return names;
}

QString TReportEngine::reportFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("report"));
}

// Connects a dataset to a named connection of the project, or disconnects it when the dataset is
// null. An unknown name raises ReportError before anything changes.
void TReportEngine::bindDataSet(const QString &connectionName, DataSet *dataSet)
{
    if (!dataConnectionNames().contains(connectionName))
        throw ReportError(QStringLiteral("Nepoznata veza podataka izveštaja \"%1\".").arg(connectionName));
    // The source object is created once per name and reused, so binding another dataset later
    // swaps the data behind it. The engine owns the source, not the dataset.
    auto &src = m_sources[connectionName];
    if (!src)
        src = std::make_unique<DataSetSource>();
    src->setDataSet(dataSet);
    m_project.setConnection(connectionName, dataSet ? src.get() : nullptr);
}

// Null both for a name that was not bound yet and for one bound to null; asking does not create an
// entry.
DataSet *TReportEngine::boundDataSet(const QString &connectionName) const
{
    auto it = m_sources.find(connectionName);
    return it == m_sources.end() ? nullptr : it->second->dataSet();
}

// Only a Query carries a connection. Another kind of dataset, null, or a query whose connection is
// closed gives null, and settingsConnection then tries the engine's own connection.
Connection *TReportEngine::connectionOf(DataSet *dataSet)
{
    auto *q = qobject_cast<Query *>(dataSet);
    Connection *c = q ? q->connection() : nullptr;
    return c && c->isOpen() ? c : nullptr;
}

// The caller's connection comes first, then the engine's own; a closed one counts as absent. Null
// means that no settings can be read.
Connection *TReportEngine::settingsConnection(Connection *given) const
{
    if (given && given->isOpen())
        return given;
    if (m_connection && m_connection->isOpen())
        return m_connection;
    return nullptr;
}

void TReportEngine::openProject()
{
    // Forgets the settings of the previous report, so that changed company data is read again for
    // this one.
    m_settings = PrintSettings{};
    m_project.open();
    // Bindings outlive one opening of the project.
    for (const auto &[name, src] : m_sources)
        m_project.setConnection(name, src->dataSet() ? src.get() : nullptr);
}

// References obtained from printSettings show empty settings after this, as the member behind them
// is reset.
void TReportEngine::closeProject()
{
    m_project.close();
    m_settings = PrintSettings{};
}

// Returns the company data and the stored description, reading them on the first call after an
// opening. Later calls get the same values even if they pass another connection. The reference
// points to a member or a static, so it must not be relied on after the project is opened or
// closed.
const TReportEngine::PrintSettings &TReportEngine::printSettings(Connection *connection)
{
    static const PrintSettings none{true, false, {}, false, {}};
    Connection *c = settingsConnection(connection);
    // The empty result is not stored in m_settings, so a later call that does have an open
    // connection can still read the data.
    if (!c)
        return none;
    if (m_settings.read && m_settings.available)
        return m_settings;
    // Filled as a local and assigned at the end: if reading throws, m_settings is not left half
    // filled and marked as read.
    PrintSettings s;
    s.read = true;
    s.available = true;
    const TDBIniValues values = TDBIniFile(c).ReadSections({QStringLiteral("CompanyInfo")},
                                                          {{QStringLiteral("Report"), QStringLiteral("ReportDescription")}});
    // Keys are stored in lower case because fillCompanyPlaceholders and the parameter loop look
    // them up that way.
    for (const QString &ident : values.Idents(QStringLiteral("CompanyInfo")))
        s.company.insert(ident.toLower(), values.ReadString(QStringLiteral("CompanyInfo"), ident));
    // Being present and being empty are told apart on purpose: PrepareReport uses the built-in
    // description when none is stored, but applies nothing when the stored one is empty.
    if (values.Has(QStringLiteral("Report"), QStringLiteral("ReportDescription"))) {
        s.hasDescription = true;
        s.description = values.ReadString(QStringLiteral("Report"), QStringLiteral("ReportDescription"));
    }
    m_settings = s;
    return m_settings;
}

// ---- the report description ----

void TReportEngine::PrepareReport(Connection *connection)
{
    // Picks one description and applies it to the open project. The file in the project folder
    // wins over the stored text, and the built-in one serves when neither exists.
    const PrintSettings &s = printSettings(connection);
    if (!s.available)
        return; // without a connection even the file beside the program is not read
    DecimalSeparatorScope dot(QLatin1Char('.'));
    const QString file = QDir(m_project.folder()).filePath(QStringLiteral("ReportDescription.xml"));
    TXMLReportprojectType description;
    if (QFileInfo::exists(file)) {
        // Errors in this file are not repaired: they leave as a ReportError and stop the report.
        description = Loadreportproject(file);
    } else if (!s.hasDescription) {
        description = defaultReportDescription();
    } else {
        if (s.description.isEmpty())
            return;
        // A stored header damaged by an older version still prints; the options dialog saves it repaired.
        description = repairedReportDescription(s.description);
    }
    applyReportDescription(m_project, description, s.company);
}

// Fills the company placeholders in a free text. Without an open connection the text comes back as
// it is, with the placeholders still in it.
QString TReportEngine::ParseReportMemoDescription(Connection *connection, const QString &text)
{
    const PrintSettings &s = printSettings(connection);
    if (!s.available)
        return text;
    return fillCompanyPlaceholders(text, s.company);
}

// ---- the header ----

void TReportEngine::linkOrCollapse(ReportComponent *picture, const QString &file, bool collapse)
{
    // Accepting null lets callers pass the result of find() straight in, whether or not the layout
    // has the picture.
    if (!picture)
        return;
    if (collapse || !QFileInfo::exists(file))
        picture->collapse();
    else
        picture->fileLink = file;
}

void TReportEngine::PrepareReportParameters(const QString &title, const QString &date, const QString &secondDate,
                                            const QString &thirdDate, Connection *connection, bool memorandum,
                                            bool secondHeader, const QString &issuePlace)
{
    // Has to come first: the description sets the position of the header memos, and the logo step
    // below may then move them. In the other order the description would undo that move.
    PrepareReport(connection);
    const PrintSettings &s = printSettings(connection);
    if (!s.available)
        return;
    IniFile local(m_localSettingsFile);
    // The place of issue is the first one that is not empty: the local setting of this computer,
    // the caller's value, then the company's city.
    QString place = local.readString(QStringLiteral("Document"), QStringLiteral("LocalIssuePlace"), QString());
    if (place.isEmpty())
        place = issuePlace;
    if (place.isEmpty())
        place = s.company.value(QStringLiteral("city"));
    // A setting the company data lacks gives an empty parameter, which also clears a value set
    // before.
    for (size_t i = 0; i < std::size(kCompanyKeys); ++i)
        m_project.setParam(QString::fromLatin1(kCompanyParams[i]),
                           s.company.value(QString::fromLatin1(kCompanyKeys[i]).toLower()));
    m_project.setParam(QStringLiteral("IssuePlacePar"), place);
    m_project.setParam(QStringLiteral("TitlePar"), title);
    m_project.setParam(QStringLiteral("DatePar"), date);
    m_project.setParam(QStringLiteral("SecondDatePar"), secondDate);
    m_project.setParam(QStringLiteral("ThirdDatePar"), thirdDate);

    // The parameters are set by now, so a project without a global page loses just the header work
    // below.
    ReportPage *global = m_project.globalPage();
    if (!global)
        return;
    for (const auto &c : global->children())
        if (c->kind() == ComponentKind::FontMaster)
            c->font.charset = 238;

    const QDir folder(m_project.folder());
    // Tells whether a letterhead picture takes the place of the logos. It becomes true when
    // memorandum.bmp exists and the page has at least one component to show it.
    bool mark = false;
    // The company header and the partner header (issued documents) each carry the letterhead.
    for (const char *name : {"MemorandumBitmap", "MemorandumPartnerBitmap"}) {
        ReportComponent *memo = global->find(QString::fromLatin1(name));
        if (!memo)
            continue;
        const QString file = folder.filePath(QStringLiteral("memorandum.bmp"));
        if (QFileInfo::exists(file)) {
            memo->fileLink = file;
            mark = true;
        } else {
            memo->collapse();
        }
    }
    // Without a request for the letterhead the logos are handled as if it were absent; the links
    // made above stay.
    if (!memorandum)
        mark = false;

    const QString logo = folder.filePath(secondHeader ? QStringLiteral("header2.bmp") : QStringLiteral("header.bmp"));
    const QString iso = folder.filePath(QStringLiteral("headeriso.bmp"));
    // Three cases: with a letterhead the logo collapses and the memo stays put; without a logo
    // file the logo collapses and the memo moves to its left edge; otherwise the file is linked.
    // For a memo at 2.6 and a logo at 0.5, a missing file puts the memo at 0.5.
    auto logoWithMemo = [&](const char *bitmapName, const char *memoName) {
        ReportComponent *bmp = global->find(QString::fromLatin1(bitmapName));
        if (!bmp)
            return;
        if (mark || !QFileInfo::exists(logo)) {
            // Saved before collapse() so that the memo's new position does not depend on what
            // collapsing does to the picture.
            const double left = bmp->left;
            bmp->collapse();
            // The company text takes the place of the missing logo.
            if (!mark)
                if (ReportComponent *memo = global->find(QString::fromLatin1(memoName)))
                    memo->left = left;
        } else {
            bmp->fileLink = logo;
        }
    };
    logoWithMemo("HeaderBitmap", "HeaderMemo");
    // The ISO and small header pictures have no memo to move, so linking or collapsing is enough
    // for them.
    linkOrCollapse(global->find(QStringLiteral("HeaderISOBitmap")), iso, mark);
    logoWithMemo("HeaderPartnerBitmap", "HeaderPartnerMemo");
    linkOrCollapse(global->find(QStringLiteral("HeaderPartnerISOBitmap")), iso, mark);
    linkOrCollapse(global->find(QStringLiteral("HeaderSmallBitmap")), logo, mark);
    linkOrCollapse(global->find(QStringLiteral("HeaderSmallISOBitmap")), iso, mark);
}

// Makes the caption bands repeat on new pages when the local settings ask for it. Both settings
// default to false, which leaves the bands as designed.
void TReportEngine::PrepareHeaderBand(const QString &pageName)
{
    IniFile local(m_localSettingsFile);
    const bool always = local.readBool(QStringLiteral("Report"), QStringLiteral("PrintHeaderOnNewPage"), false);
    const bool outputs =
        local.readBool(QStringLiteral("Report"), QStringLiteral("PrintHeaderOnNewPageOnOutputDocuments"), false);
    // Full page names, report and page joined by a dot; the comparison is exact, so a new output
    // report must be added here to follow the second setting.
    static const QStringList outputPages = {
        QStringLiteral("OutputDocumentReport.MainPage"), QStringLiteral("OutputGroupBufferDocumentReport.MainPage"),
        QStringLiteral("OutputExportDocumentReport.MainPage"), QStringLiteral("OutputNoPricesDocumentReport.MainPage")};
    // The first setting covers whatever page is passed in; the second one covers the four output
    // pages above.
    if (!always && !(outputs && outputPages.contains(pageName)))
        return;
    ReportPage *page = m_project.findPage(pageName);
    if (!page)
        return;
    // The occurrence is replaced, not extended, so other flags set in the layout are lost here.
    for (const char *name : {"HeaderBand", "MainCaptionBand"})
        if (ReportComponent *band = page->find(QString::fromLatin1(name)))
            band->occurrence = OccurFirstPage | OccurNewPage;
}

void TReportEngine::PrepareSignatureBitmap(const QString &pageName)
{
    ReportPage *page = m_project.findPage(pageName);
    if (!page)
        return;
    // With false as the last argument, the presence of the file alone decides between linking and
    // collapsing.
    linkOrCollapse(page->find(QStringLiteral("SignatureBitmap")),
                   QDir(m_project.folder()).filePath(QStringLiteral("signature.bmp")), false);
}

void TReportEngine::PrepareFooterBitmap(const QString &pageName)
{
    ReportPage *page = m_project.findPage(pageName);
    if (!page)
        return;
    const QString file = QDir(m_project.folder()).filePath(QStringLiteral("footer.bmp"));
    // The names belong to different layouts; those the page lacks come back as null and are
    // skipped by linkOrCollapse.
    for (const char *name :
         {"FooterOutputDocumentBitmap", "FooterInputDocumentBitmap", "FooterDocumentBitmap", "FooterDocumentBitmap2"})
        linkOrCollapse(page->find(QString::fromLatin1(name)), file, false);
}

// Makes room for the subtitle lines and puts them into the caption memo. The heights are added to,
// so a second call within one opening would enlarge them again.
void TReportEngine::PrepareSubtitleMemo(const QString &reportName, const QString &sectionName, const QString &memoName,
                                        const QStringList *lines)
{
    ReportPage *global = m_project.globalPage();
    // A null or empty list leaves the caption as designed.
    if (!lines || !global || lines->isEmpty())
        return;
    const double grow = lines->size() * kSubtitleLineHeight;
    ReportComponent *section = global->find(sectionName);
    ReportComponent *memo = global->find(memoName);
    // Section and memo change together or not at all. The section grows by the extra height, while
    // the memo is set to exactly that height.
    if (section && memo) {
        section->height += grow;
        memo->height = grow;
        memo->text = lines->join(QLatin1String("\r\n"));
    }
    // The band on the report's own page has to grow by the same amount as the global section, or
    // the lines would not have the room made for them there.
    if (ReportComponent *band = m_project.findComponent(reportName + QStringLiteral(".MainPage"),
                                                        QStringLiteral("MainCaptionBand")))
        band->height += grow;
}

void TReportEngine::PrepareFooterMemo(const QString &reportName, const QString &memoName, const QStringList *lines)
{
    // Null keeps the memo as designed, whereas an empty list clears its text.
    if (!lines)
        return;
    if (ReportComponent *memo = m_project.findComponent(reportName + QStringLiteral(".MainPage"), memoName))
        memo->text = lines->join(QLatin1String("\r\n"));
}

// ---- the stock card ----

void TReportEngine::ExecuteStockCardReport(DataSet *rows, DataSet *productQuery, const QString &title,
                                           const QStringList *lines)
{
    auto cursor = std::make_unique<HourGlass>();
    // Stays alive until the preview has closed, so the project remains open while the window is
    // rendered and used.
    ProjectScope scope(*this);
    bindDataSet(QStringLiteral("StockCardRvDSC"), rows);
    // The connection for the company data comes from the product query; rows supplies the printed
    // lines and the export.
    PrepareReportParameters(title, QString(), QString(), QString(), connectionOf(productQuery), false, false, QString());
    PrepareSubtitleMemo(QStringLiteral("StockCardReport"), QStringLiteral("MainCaptionSection"),
                        QStringLiteral("MainCaptionMemo"), lines);
    // Dropped before the preview, which is modal and would otherwise keep the hourglass up until
    // the user closes it.
    cursor.reset();
    PrintPreviewReport(m_project, nullptr, false, QStringLiteral("StockCardReport"), rows, QString(), QString(),
                       QString(), false);
}

// ---- reports built at run time ----

void TReportEngine::ExecuteDataSetReport(DataSet *dataSet, DataSet *connectionDataSet,
                                         const std::vector<int> &columnFields, const std::vector<double> &columnWidths,
                                         const QString &title, const QStringList *subtitleLines,
                                         const QStringList *footerLines, int recordColumns, int rowHeight,
                                         const QFont &font, const std::vector<int> &sumFields, bool underline,
                                         bool landscape, const QString &groupFieldName)
{
    auto cursor = std::make_unique<HourGlass>();
    // The landscape variant has its own report, section and memo, and the three names must be
    // switched together.
    const QString report = landscape ? QStringLiteral("DataSetLandScapeReport") : QStringLiteral("DataSetReport");
    const QString section = landscape ? QStringLiteral("MainCaptionLandScapeSection") : QStringLiteral("MainCaptionSection");
    const QString memo = landscape ? QStringLiteral("MainCaptionLandScapeMemo") : QStringLiteral("MainCaptionMemo");
    ProjectScope scope(*this);
    // The generator below is given the project but no dataset, so the dataset is bound to the
    // project beforehand.
    bindDataSet(QStringLiteral("DataSetRvDSC"), dataSet);
    GenerateAndAdjustDataSetReport(m_project, report, columnFields, groupFieldName, columnWidths, recordColumns,
                                   sumFields, rowHeight, font, underline);
    PrepareReportParameters(title, QString(), QString(), QString(), connectionOf(connectionDataSet), false, false,
                            QString());
    // Runs after the columns have been generated, so the room for the subtitle is added to the
    // finished layout.
    PrepareSubtitleMemo(report, section, memo, subtitleLines);
    PrepareFooterMemo(report, QStringLiteral("DescriptionMemo"), footerLines);
    cursor.reset();
    PrintPreviewReport(m_project, nullptr, landscape, report, dataSet, QString(), QString(), QString(), false);
}

void TReportEngine::ExecuteFinancialDataSetReport(DataSet *dataSet, DataSet *connectionDataSet,
                                                  const std::vector<int> &columnFields,
                                                  const std::vector<double> &columnWidths, const QString &title,
                                                  const QStringList *subtitleLines, int recordColumns, int rowHeight,
                                                  const QFont &font, const std::vector<int> &sumFields,
                                                  const TReportBeforeExecute &beforeExecute, bool debitChartShown,
                                                  bool creditChartShown, const QString &debitTotal,
                                                  const QString &creditTotal, bool underline,
                                                  const QString &groupFieldName)
{
    Q_UNUSED(beforeExecute); // accepted for callers; the financial report needs no hook of its own
    auto cursor = std::make_unique<HourGlass>();
    const QString report = QStringLiteral("FinancialDataSetReport");
    ProjectScope scope(*this);
    bindDataSet(QStringLiteral("DataSetRvDSC"), dataSet);
    // Same generator as for the plain dataset report, but on a portrait layout that can also carry
    // a chart band.
    GenerateAndAdjustDataSetReport(m_project, report, columnFields, groupFieldName, columnWidths, recordColumns,
                                   sumFields, rowHeight, font, underline);
    PrepareReportParameters(title, QString(), QString(), QString(), connectionOf(connectionDataSet), false, false,
                            QString());
    PrepareSubtitleMemo(report, QStringLiteral("MainCaptionSection"), QStringLiteral("MainCaptionMemo"), subtitleLines);
    PrepareFinancialDataSetReportParameters(debitChartShown, creditChartShown, debitTotal, creditTotal);
    PrepareChartBitmaps(debitChartShown, creditChartShown);
    cursor.reset();
    PrintPreviewReport(m_project, nullptr, false, report, dataSet, QString(), QString(), QString(), false);
}

void TReportEngine::PrepareFinancialDataSetReportParameters(bool debitShown, bool creditShown,
                                                            const QString &debitTotal, const QString &creditTotal)
{
    ReportPage *page = m_project.findPage(QStringLiteral("FinancialDataSetReport.MainPage"));
    // Without a chart band there is nothing to show the totals, so the parameters are left
    // untouched.
    if (!page || !page->find(QStringLiteral("ChartBand")))
        return;
    // Handles one side. When it is hidden, its total is emptied and its caption gets width 0, so
    // that neither number nor label is printed.
    auto side = [&](bool shown, const char *param, const QString &total, const char *text) {
        if (shown) {
            m_project.setParam(QString::fromLatin1(param), total);
        } else {
            m_project.setParam(QString::fromLatin1(param), QString());
            if (ReportComponent *t = page->find(QString::fromLatin1(text)))
                t->width = 0;
        }
    };
    side(debitShown, "DebitTotalPar", debitTotal, "DebitText");
    side(creditShown, "CreditTotalPar", creditTotal, "CreditText");
}

void TReportEngine::PrepareChartBitmaps(bool debitShown, bool creditShown)
{
    ReportPage *page = m_project.findPage(QStringLiteral("FinancialDataSetReport.MainPage"));
    ReportComponent *band = page ? page->find(QStringLiteral("ChartBand")) : nullptr;
    if (!band)
        return;
    // The starting height is the room above the charts. It is set and not added to, so the height
    // in the layout does not matter.
    band->height = 0.7;
    // Stacks the shown charts: one is placed at the current bottom of the band and the band then
    // grows by its height. With heights 2 and 3, debit lands at 0.7 and credit at 2.7, and the
    // band ends up 5.7 high. If debit is hidden, credit moves up to 0.7.
    auto chart = [&](bool shown, const char *name, const char *file) {
        ReportComponent *bmp = page->find(QString::fromLatin1(name));
        if (!bmp)
            return;
        if (shown) {
            bmp->top = band->height;
            band->height += bmp->height;
            const QString path = QDir(m_project.folder()).filePath(QString::fromLatin1(file));
            // If the picture file is missing, the space stays reserved and the link of the layout
            // is kept.
            if (QFileInfo::exists(path))
                bmp->fileLink = path;
        } else {
            // Zero size and position keep a hidden chart from taking up room in the band.
            bmp->top = 0;
            bmp->height = 0;
            bmp->width = 0;
        }
    };
    // The order of these two calls is the order on paper: debit above credit.
    chart(debitShown, "DebitChartBitmap", "debitchart.bmp");
    chart(creditShown, "CreditChartBitmap", "creditchart.bmp");
}

void TReportEngine::ExecutePriceLabelsReport(DataSet *connectionDataSet, DataSet *labels, int layout)
{
    // The layout number is the position in this array, not the digit in the name: 3 gives
    // PriceLabels6Report and 4 gives PriceLabels4Report. Reordering the entries would change what
    // callers get.
    static const char *const kLayouts[] = {"PriceLabelsReport",  "PriceLabels2Report", "PriceLabels3Report",
                                           "PriceLabels6Report", "PriceLabels4Report", "PriceLabels5Report",
                                           "PriceLabels7Report"};
    auto cursor = std::make_unique<HourGlass>();
    ProjectScope scope(*this);
    bindDataSet(QStringLiteral("PriceLabelsRvDSC"), labels);
    PrepareReportParameters(QString(), QString(), QString(), QString(), connectionOf(connectionDataSet), false, false,
                            QString());
    // A number outside 0 to 6 ends the call without a preview or a message; the scope still closes
    // the project.
    if (layout < 0 || layout >= int(std::size(kLayouts)))
        return;
    cursor.reset();
    PrintPreviewReport(m_project, nullptr, false, QString::fromLatin1(kLayouts[layout]), labels, QString(), QString(),
                       QString(), false);
}
