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
#include <map>
#include <memory>
#include <vector>

#include "DataSetSource.h"
#include "ReportDescription.h"
#include "engine/ReportProject.h"
#include "pelreport_export.h"

#include "platform/Connection.h"
#include "platform/DataSet.h"

// Called with the project just before the report runs.
using TReportBeforeExecute = std::function<void(pel::ReportProject &)>;

class PELREPORT_EXPORT TReportEngine : public QObject {
    Q_OBJECT
public:
    explicit TReportEngine(QObject *owner = nullptr);
    ~TReportEngine() override;

    // The report project of this engine (report/project.xml beside the program).
    pel::ReportProject &RvProject() { return m_project; }
    // The names of the data connections the report project addresses ("DataSetRvDSC", ...).
    static const QStringList &dataConnectionNames();
    // Lends a dataset to a named data connection for the engine's lifetime (nullptr unbinds).
    void bindDataSet(const QString &connectionName, pel::DataSet *dataSet);
    pel::DataSet *boundDataSet(const QString &connectionName) const;
    // The report folder beside the program.
    static QString reportFolder();
    // The local settings file read for the issue place and the header bands (torvane.ini).
    void setLocalSettingsFile(const QString &path) { m_localSettingsFile = path; }

    // The fallback connection of the settings store when a report's datasets give none.
    void SetConnection(pel::Connection *connection) { m_connection = connection; }
    pel::Connection *connection() const { return m_connection; }
    // The connection a dataset lends: that of a database query, else none.
    static pel::Connection *connectionOf(pel::DataSet *dataSet);

    void SetParam(const QString &name, const QString &value) { m_project.setParam(name, value); }
    // The issued-document prints show the items' ProductBuffer under their names only when the
    // caller has put the serial numbers there (the document setting "Štampaj serijske brojeve");
    // otherwise the buffer holds the model or the warehouse place and stays off the page.
    void SetPrintSerialNumbers(bool on) { m_printSerialNumbers = on; }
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
    void ExecuteFinancialDataSetReport(pel::DataSet *dataSet, pel::DataSet *connectionDataSet,
                                       const std::vector<int> &columnFields, const std::vector<double> &columnWidths,
                                       const QString &title, const QStringList *subtitleLines, int recordColumns,
                                       int rowHeight, const QFont &font, const std::vector<int> &sumFields,
                                       const TReportBeforeExecute &beforeExecute, bool debitChartShown,
                                       bool creditChartShown, const QString &debitTotal, const QString &creditTotal,
                                       bool underline, const QString &groupFieldName);
    void ExecutePriceLabelsReport(pel::DataSet *connectionDataSet, pel::DataSet *labels, int layout);

#include "NamedReportMethods.inc"

    // ---- steps of the named reports ----
    void PrepareReportParameters(const QString &title, const QString &date, const QString &secondDate,
                                 const QString &thirdDate, pel::Connection *connection, bool memorandum,
                                 bool secondHeader, const QString &issuePlace);
    void PrepareReport(pel::Connection *connection);
    QString ParseReportMemoDescription(pel::Connection *connection, const QString &text);
    void PrepareHeaderBand(const QString &pageName);
    void PrepareSignatureBitmap(const QString &pageName);
    void PrepareFooterBitmap(const QString &pageName);
    void PrepareSubtitleMemo(const QString &reportName, const QString &sectionName, const QString &memoName,
                             const QStringList *lines);
    void PrepareFooterMemo(const QString &reportName, const QString &memoName, const QStringList *lines);
    void PrepareFinancialDataSetReportParameters(bool debitShown, bool creditShown, const QString &debitTotal,
                                                 const QString &creditTotal);
    void PrepareChartBitmaps(bool debitShown, bool creditShown);

    // Opens and closes the project around one named report (the project's in-memory changes go).
    void openProject();
    void closeProject();

    // The settings of one print, read in one statement: the company data and the stored
    // description. Kept until the project closes.
    struct PrintSettings {
        bool read = false;
        bool available = false; // a connection was there
        pel::CompanyInfo company;
        bool hasDescription = false;
        QString description;
    };
    const PrintSettings &printSettings(pel::Connection *connection);

private:
    pel::Connection *settingsConnection(pel::Connection *given) const;
    void linkOrCollapse(pel::ReportComponent *picture, const QString &file, bool collapse);

    pel::ReportProject m_project;
    QPointer<pel::Connection> m_connection;
    std::map<QString, std::unique_ptr<pel::DataSetSource>> m_sources;
    PrintSettings m_settings;
    QString m_localSettingsFile;
    bool m_printSerialNumbers = false;
};
