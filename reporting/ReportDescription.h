// The report description: an XML document (namespace prefix "rd", windows-1250) that moves,
// resizes and refills chosen components of the report project without touching the layouts. The
// binding below reads and writes it; the console's options dialog edits header memos through it.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

#include "pelreport_export.h"

namespace pel {
class ReportProject;
}

struct ReportDescriptionDoc; // the parsed XML document, shared by the bindings over it

class PELREPORT_EXPORT TXMLComponentType {
public:
    TXMLComponentType() = default;
    TXMLComponentType(std::shared_ptr<ReportDescriptionDoc> doc, void *node) : m_doc(std::move(doc)), m_node(node) {}
    bool isNull() const { return !m_node; }
    QString Componentname() const;
    void SetComponentname(const QString &v);
    QString Componenttype() const;
    void SetComponenttype(const QString &v);
    // Numbers read with '.' whatever the locale; a missing element or text that is no number is 0.
    double Left() const;
    double Top() const;
    double Height() const;
    double Width() const;
    void SetLeft(double v);
    void SetTop(double v);
    void SetHeight(double v);
    void SetWidth(double v);
    QString Data() const;
    void SetData(const QString &v); // written as a CDATA section

private:
    QString child(const char *name) const;
    void setChild(const char *name, const QString &value, bool cdata);
    std::shared_ptr<ReportDescriptionDoc> m_doc;
    void *m_node = nullptr;
};

class PELREPORT_EXPORT TXMLPageType {
public:
    TXMLPageType() = default;
    TXMLPageType(std::shared_ptr<ReportDescriptionDoc> doc, void *node) : m_doc(std::move(doc)), m_node(node) {}
    bool isNull() const { return !m_node; }
    QString Pagename() const;
    void SetPagename(const QString &v);
    int Count() const;
    TXMLComponentType Component(int index) const;
    TXMLComponentType Add();
    TXMLComponentType Insert(int index);

private:
    std::shared_ptr<ReportDescriptionDoc> m_doc;
    void *m_node = nullptr;
};

class PELREPORT_EXPORT TXMLReportprojectType {
public:
    TXMLReportprojectType() = default;
    explicit TXMLReportprojectType(std::shared_ptr<ReportDescriptionDoc> doc);
    bool isNull() const { return !m_doc; }
    QString Reportprojectname() const;
    void SetReportprojectname(const QString &v);
    QString Reportprojectversion() const;
    void SetReportprojectversion(const QString &v);
    int Count() const;
    TXMLPageType Page(int index) const;
    TXMLPageType Add();
    TXMLPageType Insert(int index);
    // The whole document: bytes in windows-1250 with their declaration, or the same as text.
    QByteArray SaveToBytes() const;
    QString XML() const;
    void SaveToFile(const QString &fileName) const; // throws pel::ReportError

private:
    std::shared_ptr<ReportDescriptionDoc> m_doc;
};

using IXMLReportprojectType = TXMLReportprojectType;
using IXMLPageType = TXMLPageType;
using IXMLComponentType = TXMLComponentType;

// The binding over a document given as text (as the settings store holds it).
PELREPORT_EXPORT TXMLReportprojectType Getreportproject(const QString &xmlText);
// The binding over a file (its declared encoding is honoured).
PELREPORT_EXPORT TXMLReportprojectType Loadreportproject(const QString &fileName);
// A new document: declaration of version "1.0", encoding windows-1250, and the root element.
PELREPORT_EXPORT TXMLReportprojectType Newreportproject();

namespace pel {

// The company's data by CompanyInfo key (letter case of keys ignored).
using CompanyInfo = QHash<QString, QString>;

// The text without the characters XML does not allow (control characters but tab and line breaks,
// lone surrogates, U+FFFE and U+FFFF): what a description may hold of what a user pasted.
PELREPORT_EXPORT QString xmlAllowedText(const QString &text);
// The binding over a stored description that may be damaged (a control character or a "]]>"
// written by an older version): the characters XML does not allow are dropped and whatever can
// be read is kept; a text that holds no description gives the built-in one.
PELREPORT_EXPORT TXMLReportprojectType repairedReportDescription(const QString &xmlText);
// The description built in: the two header memos of the global page.
PELREPORT_EXPORT TXMLReportprojectType defaultReportDescription();
// Fills the fourteen company placeholders ("{Ime}", ...), letter case ignored.
PELREPORT_EXPORT QString fillCompanyPlaceholders(const QString &text, const CompanyInfo &company);
// Applies a description to an opened project; a bad number for a line width or a column count
// raises ReportError, missing pages and components are skipped.
PELREPORT_EXPORT void applyReportDescription(ReportProject &project, const TXMLReportprojectType &description,
                                             const CompanyInfo &company);

}  // namespace pel
