// The banded report model: a project with a shared global page and named reports, each report a
// list of pages holding regions, bands and printable components. Units are inches throughout;
// every component's position is relative to its parent.
#pragma once

#include <QColor>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

#include "pelreport_export.h"

namespace pel {

class ReportDataSource;

enum class ComponentKind {
    Page,
    Region,
    Section,
    Band,
    DataBand,
    Text,
    Memo,
    DataText,
    DataMemo,
    CalcText,
    CalcOp,
    CalcTotal,
    HLine,
    VLine,
    Rectangle,
    Bitmap,
    FontMaster,
    Barcode, // EAN-13 from its data field
};

// Where a controlled band prints relative to its data band.
enum class BandPrintLoc { None, BodyHeader, GroupHeader, GroupFooter, BodyFooter };

enum BandOccurrence : unsigned {
    OccurFirstPage = 1,
    OccurNewPage = 2,
};

enum class Justify { Left, Center, Right };

enum class CalcType { Sum, Count, Average, Min, Max };

struct PELREPORT_EXPORT ReportFont {
    QString family = QStringLiteral("Arial");
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int charset = 0; // kept for stored layouts; text is Unicode here
    bool operator==(const ReportFont &o) const
    {
        return family == o.family && size == o.size && bold == o.bold && italic == o.italic
               && underline == o.underline;
    }
};

class PELREPORT_EXPORT ReportComponent {
public:
    ReportComponent(ComponentKind kind, const QString &name);
    ~ReportComponent();
    ReportComponent(const ReportComponent &) = delete;
    ReportComponent &operator=(const ReportComponent &) = delete;

    ComponentKind kind() const { return m_kind; }
    // The layout designer's class name of this kind ("TRaveText", ...): stored report
    // descriptions address components by it.
    QString typeName() const;
    static QString typeName(ComponentKind kind);
    static bool kindFromTag(const QString &xmlTag, ComponentKind &kind);
    static QString xmlTag(ComponentKind kind);

    QString name;
    double left = 0, top = 0, width = 0, height = 0;

    // Text-like components.
    QString text;          // Text, Memo
    QString dataView;      // DataText, DataMemo, CalcText, CalcOp, DataBand
    QString dataField;     // DataText, DataMemo (an expression), CalcText, CalcOp
    QString displayFormat; // numbers of DataText, CalcText, CalcOp, CalcTotal
    Justify justify = Justify::Left;
    ReportFont font;
    QString fontMaster;    // name of a FontMaster whose font this component uses
    bool keepFontSize = false; // linked to a master for the family only; size and style are its own
    QColor color = Qt::black;
    // Memo, DataMemo: the height grows to hold the wrapped text (never shrinks below the layout's),
    // and the band holding it grows with it.
    bool canGrow = false;

    // Lines, rectangles.
    double lineWidth = 1; // points; 0 hides the line
    QColor fillColor;     // rectangles; invalid = not filled

    // Bitmaps.
    QString fileLink;

    // Bands.
    QString controller;                 // Band: the data band it belongs to; CalcText/CalcTotal: the counting band
    BandPrintLoc printLoc = BandPrintLoc::None;
    unsigned occurrence = OccurFirstPage; // for uncontrolled and header bands
    QString groupKey;                   // group bands: field of the controller's view
    int columns = 1;                    // DataBand: records side by side

    // Calculations.
    CalcType calcType = CalcType::Sum;
    QString initializer;  // CalcText: the band after whose printing the value restarts
    QString calcVar;      // CalcTotal: the CalcOp it sums
    QString destParam;    // CalcTotal: project variable that receives the total

    // Sections.
    QString mirror; // "PageName.SectionName": print another section's children here

    // Data texts: "code39" or "ean13" prints the value as bars filling the component.
    QString barcode;

    ReportComponent *parent() const { return m_parent; }
    const std::vector<std::unique_ptr<ReportComponent>> &children() const { return m_children; }
    ReportComponent *addChild(std::unique_ptr<ReportComponent> child);
    ReportComponent *createChild(ComponentKind kind, const QString &name);
    bool removeChild(ReportComponent *child);
    // Depth-first search below this component (not the component itself).
    ReportComponent *find(const QString &name) const;
    void forEach(const std::function<void(ReportComponent &)> &fn);

    // Collapsing a picture or band: the engine's way of leaving it out.
    void collapse()
    {
        height = 0;
        width = 0;
    }
    bool isBand() const { return m_kind == ComponentKind::Band || m_kind == ComponentKind::DataBand; }
    bool isTextual() const;

private:
    ComponentKind m_kind;
    ReportComponent *m_parent = nullptr;
    std::vector<std::unique_ptr<ReportComponent>> m_children;
};

// A page is a component of kind Page; its width and height give the paper size.
using ReportPage = ReportComponent;

class PELREPORT_EXPORT Report {
public:
    explicit Report(const QString &name) : name(name) {}
    QString name;
    bool landscape = false; // the layout's own orientation when the caller does not choose
    std::vector<std::unique_ptr<ReportPage>> pages;
    ReportPage *page(const QString &pageName) const; // "MainPage"
    ReportPage *mainPage() const { return page(QStringLiteral("MainPage")); }
};

// A data view of the project: named fields read through a data connection.
struct PELREPORT_EXPORT ReportDataView {
    QString name;
    QString connection; // "...RvDSC"
    QStringList fields; // recreated from the bound data when asked
};

}  // namespace pel
