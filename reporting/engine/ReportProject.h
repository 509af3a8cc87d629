// A report project: the shared global page, the data views and the named reports, with the
// parameters and variables of one run. Loaded from our own XML files in the report folder:
//
//   report/project.xml            the project: <reportproject> with <dataview> and the global page
//   report/reports/<Name>.xml     one file per report: <report name=... > with its pages
//
// A report file is read only when a run selects that report. Everything changed after loading
// (parameters, geometry, links, components built at run time) lives in memory; files are never
// written back.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

#include "engine/ReportData.h"
#include "engine/ReportModel.h"
#include "pelreport_export.h"

namespace pel {

class PELREPORT_EXPORT ReportProject {
public:
    ReportProject();
    ~ReportProject();

    QString projectFile() const { return m_projectFile; }
    void setProjectFile(const QString &path) { m_projectFile = path; }
    QString folder() const; // the project file's folder

    // Loads the project file; throws ReportError when it cannot be read or parsed.
    void open();
    void close();
    bool isOpen() const { return m_open; }

    ReportPage *globalPage() const { return m_globalPage.get(); }
    // "GlobalPage" or a report's page as "<Report>.<Page>" ("StockCardReport.MainPage").
    ReportPage *findPage(const QString &fullName);
    ReportComponent *findComponent(const QString &pageFullName, const QString &componentName);

    // A report by name, loaded on first use; nullptr when the project has no such report.
    Report *report(const QString &name);
    bool selectReport(const QString &name);
    Report *selectedReport() const { return m_selected; }
    // Adds a report built in code (tests, reports that exist only at run time).
    Report *addReport(std::unique_ptr<Report> report);

    void setParam(const QString &name, const QString &value) { m_params[name] = value; }
    QString param(const QString &name) const { return m_params.value(name); }
    const QHash<QString, QString> &params() const { return m_params; }

    // Project variables ("PIVar." in data fields); the engine keeps running totals in them.
    void addVariable(const QString &name) { m_vars.insert(name, QVariant()); }
    void setVariable(const QString &name, const QVariant &value) { m_vars[name] = value; }
    QVariant variable(const QString &name) const { return m_vars.value(name); }
    QHash<QString, QVariant> &variables() { return m_vars; }

    ReportDataView *dataView(const QString &name);
    ReportDataView *addDataView(const QString &name, const QString &connection);
    const std::vector<ReportDataView> &dataViews() const { return m_views; }

    // Data connections by name ("StockCardRvDSC"); the sources stay their owners'.
    void setConnection(const QString &connectionName, ReportDataSource *source);
    ReportDataSource *connection(const QString &connectionName) const;
    ReportDataSource *sourceOfView(const QString &viewName);

    // Parsing, shared with the tests and with loading of single report files.
    static std::unique_ptr<ReportPage> parsePage(const QString &xml);
    void loadProjectXml(const QByteArray &xml, const QString &origin);
    std::unique_ptr<Report> loadReportXml(const QByteArray &xml, const QString &origin);

private:
    QString reportFile(const QString &name) const;

    QString m_projectFile;
    bool m_open = false;
    std::unique_ptr<ReportPage> m_globalPage;
    std::map<QString, std::unique_ptr<Report>> m_reports;
    Report *m_selected = nullptr;
    QHash<QString, QString> m_params;
    QHash<QString, QVariant> m_vars;
    std::vector<ReportDataView> m_views;
    QHash<QString, ReportDataSource *> m_connections;
};

}  // namespace pel
