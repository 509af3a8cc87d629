/*
 * Reads the project and report XML into component trees, data views, parameters and variables, and
 * resolves names to them for a run. open() clears the old state and hands the file to
 * loadProjectXml, while report() fetches a report file on first request and keeps the result in
 * m_reports. Both parsers build their pages through the recursive readComponent, which leaves the
 * reader on the end tag of the element it was given, as the callers' loops need. Malformed input
 * surfaces as ReportError with the line number, whereas an unknown name yields nullptr.
 * Connections are set from outside and outlive close(), but parameters do not, so they have to be
 * set after open().
 */
#include "engine/ReportProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace pel {

ReportDataSource::~ReportDataSource() = default;

// A null value prints as an empty string whatever type the column has.
QString ReportDataSource::text(int field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return {};
    return v.toString();
}

// Column names match without regard to case, and the first of several equal names wins. The -1 for
// an unknown name is stored by the renderer as is and read there as "print nothing".
int ReportDataSource::indexOf(const QString &name) const
{
    const int n = fieldCount();
    for (int i = 0; i < n; ++i)
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The renderer sends floating-point columns through number formatting even when no pattern is set;
// integers without a pattern keep their plain text.
bool ReportDataSource::isFloatType(QMetaType::Type t)
{
    return t == QMetaType::Double || t == QMetaType::Float;
}

// Booleans, dates and strings fall to the default and count as non-numeric, so a display format is
// not applied to them.
bool ReportDataSource::isNumericType(QMetaType::Type t)
{
    switch (t) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

namespace {

// Both a missing attribute and text that is not a number give the default. Parsing uses the C
// locale, so "1.5" is read as 1.5 while "1,5" falls back to def.
double num(const QXmlStreamAttributes &a, const char *name, double def = 0)
{
    const auto s = a.value(QLatin1String(name));
    if (s.isEmpty())
        return def;
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : def;
}

// The comparison is exact: "True" or "on" counts as not set, just like a missing attribute.
bool flag(const QXmlStreamAttributes &a, const char *name)
{
    const auto s = a.value(QLatin1String(name));
    return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("yes");
}

QString str(const QXmlStreamAttributes &a, const char *name)
{
    return a.value(QLatin1String(name)).toString();
}

// Memo text written as element content: indentation of the file is not part of the text.
QString memoText(const QString &raw)
{
    // Blank lines at either end go, blank lines between text stay. For example "\n  First\n\n
    // Second\n" becomes "First\r\n\r\nSecond".
    QStringList lines = raw.split(QLatin1Char('\n'));
    for (QString &l : lines)
        l = l.trimmed();
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1String("\r\n"));
}

// Fills a component from its attributes. Those guarded by hasAttribute, and the numbers given a
// fallback, keep the component's own default when absent; the rest are overwritten, so a missing
// one ends up empty, zero or false.
void readAttributes(ReportComponent &c, const QXmlStreamAttributes &a, const QString &folder)
{
    c.left = num(a, "left");
    c.top = num(a, "top");
    c.width = num(a, "width");
    c.height = num(a, "height");
    if (a.hasAttribute(QLatin1String("text")))
        c.text = str(a, "text");
    c.dataView = str(a, "dataview");
    c.dataField = str(a, "datafield");
    c.displayFormat = str(a, "format");
    const QString j = str(a, "justify");
    // An absent or unknown word means left; the chains for print and calc below end in a default
    // in the same way.
    c.justify = j == QLatin1String("right")    ? Justify::Right
                : j == QLatin1String("center") ? Justify::Center
                                               : Justify::Left;
    if (a.hasAttribute(QLatin1String("font")))
        c.font.family = str(a, "font");
    c.font.size = num(a, "size", c.font.size);
    c.font.bold = flag(a, "bold");
    c.font.italic = flag(a, "italic");
    c.font.underline = flag(a, "underline");
    c.fontMaster = str(a, "fontmaster");
    if (a.hasAttribute(QLatin1String("color")))
        c.color = QColor(str(a, "color"));
    // A rectangle is framed unless the file says otherwise: without the attribute its width is 1,
    // and linewidth="0" removes the frame. This has to come before the next read, which uses the
    // value as its fallback.
    if (c.kind() == ComponentKind::Rectangle && !a.hasAttribute(QLatin1String("linewidth")))
        c.lineWidth = 1;
    c.lineWidth = num(a, "linewidth", c.lineWidth);
    if (a.hasAttribute(QLatin1String("fill")))
        c.fillColor = QColor(str(a, "fill"));
    if (a.hasAttribute(QLatin1String("file"))) {
        const QString f = str(a, "file");
        // Relative picture paths are resolved against the folder handed down by the caller. For
        // report files that is the project's folder, not the reports folder below it.
        c.fileLink = QFileInfo(f).isAbsolute() ? f : QDir(folder).filePath(f);
    }
    c.controller = str(a, "controller");
    const QString p = str(a, "print");
    c.printLoc = p == QLatin1String("bodyheader")    ? BandPrintLoc::BodyHeader
                 : p == QLatin1String("groupheader") ? BandPrintLoc::GroupHeader
                 : p == QLatin1String("groupfooter") ? BandPrintLoc::GroupFooter
                 : p == QLatin1String("bodyfooter")  ? BandPrintLoc::BodyFooter
                                                     : BandPrintLoc::None;
    if (a.hasAttribute(QLatin1String("occurrence"))) {
        // Once the attribute is present it replaces the default completely, so occurrence=""
        // prints the band neither at its place nor on new pages. Unknown words are ignored.
        c.occurrence = 0;
        const QStringList occ = str(a, "occurrence").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &o : occ) {
            if (o == QLatin1String("first"))
                c.occurrence |= OccurFirstPage;
            else if (o == QLatin1String("newpage"))
                c.occurrence |= OccurNewPage;
        }
    }
    c.groupKey = str(a, "groupkey");
    // The fraction is cut off and the result kept at 1 or more, because the renderer divides the
    // region's width by it: "2.9" gives 2, "0" gives 1.
    c.columns = qMax(1, int(num(a, "columns", 1)));
    const QString calc = str(a, "calc");
    c.calcType = calc == QLatin1String("count") ? CalcType::Count
                 : calc == QLatin1String("avg") ? CalcType::Average
                 : calc == QLatin1String("min") ? CalcType::Min
                 : calc == QLatin1String("max") ? CalcType::Max
                                                : CalcType::Sum;
    c.initializer = str(a, "initializer");
    c.calcVar = str(a, "calcvar");
    c.destParam = str(a, "dest");
    c.mirror = str(a, "mirror");
    c.barcode = str(a, "barcode");
    c.canGrow = flag(a, "cangrow");
}

// The line number comes from where the reader stands now, so call this before reading on from the
// offending element.
[[noreturn]] void fail(const QXmlStreamReader &xml, const QString &origin, const QString &what)
{
    throw ReportError(QStringLiteral("Greška u opisu izveštaja %1 (red %2): %3")
                          .arg(origin)
                          .arg(xml.lineNumber())
                          .arg(what));
}

// Layouts nest a handful of levels (page, region, band, component); a file nested thousands deep
// is refused rather than read by recursion until the stack runs out.
constexpr int kMaxNesting = 64;

// Reads the element the reader stands on (a component) with everything below it.
std::unique_ptr<ReportComponent> readComponent(QXmlStreamReader &xml, const QString &origin,
                                               const QString &folder, int depth = 1)
{
    // The element handed in by a loader counts as level 1, so level 64 is still read and level 65
    // throws.
    if (depth > kMaxNesting)
        fail(xml, origin, QStringLiteral("elementi su ugnežđeni dublje od %1 nivoa").arg(kMaxNesting));
    ComponentKind kind;
    if (!ReportComponent::kindFromTag(xml.name().toString(), kind))
        fail(xml, origin, QStringLiteral("nepoznat element <%1>").arg(xml.name().toString()));
    // Taken as a copy now, because the reader's attributes change as soon as the loop below moves
    // to the next element, and they are needed again after it.
    const QXmlStreamAttributes attrs = xml.attributes();
    auto c = std::make_unique<ReportComponent>(kind, attrs.value(QLatin1String("name")).toString());
    if (kind == ComponentKind::Page) {
        c->width = 8.27; // A4 unless the page says otherwise
        c->height = 11.69;
    }
    // readAttributes writes 0 for a missing width or height, so the A4 defaults are saved here and
    // put back below for whichever of the two the page left out.
    const double pw = c->width, ph = c->height;
    readAttributes(*c, attrs, folder);
    if (kind == ComponentKind::Page) {
        if (!attrs.hasAttribute(QLatin1String("width")))
            c->width = pw;
        if (!attrs.hasAttribute(QLatin1String("height")))
            c->height = ph;
    }
    QString content;
    // Runs to this element's own end tag, since each child consumes its own in the recursive call.
    // On broken XML atEnd() turns true and a partial tree is returned; the loaders then throw from
    // checkReader, which discards it.
    while (!xml.atEnd()) {
        const auto t = xml.readNext();
        if (t == QXmlStreamReader::StartElement)
            c->addChild(readComponent(xml, origin, folder, depth + 1));
        else if (t == QXmlStreamReader::Characters)
            content += xml.text();
        else if (t == QXmlStreamReader::EndElement)
            break;
    }
    // An explicit text attribute wins over element content, even when it is empty.
    if ((kind == ComponentKind::Memo || kind == ComponentKind::Text) && !attrs.hasAttribute(QLatin1String("text")))
        c->text = memoText(content);
    return c;
}

// readNextStartElement() returns false both at a normal end and on a syntax error, so every loader
// calls this after its loop to tell the two apart.
void checkReader(const QXmlStreamReader &xml, const QString &origin)
{
    if (xml.hasError())
        fail(xml, origin, xml.errorString());
}

}  // namespace

ReportProject::ReportProject() = default;
ReportProject::~ReportProject() = default;

QString ReportProject::folder() const
{
    return QFileInfo(m_projectFile).absolutePath();
}

// Closing first means a failed load leaves the project not open, though whatever was parsed before
// the error stays in memory until the next close().
void ReportProject::open()
{
    close();
    QFile f(m_projectFile);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Ne mogu da otvorim projekat izveštaja \"%1\": %2")
                              .arg(QDir::toNativeSeparators(m_projectFile), f.errorString()));
    loadProjectXml(f.readAll(), QFileInfo(m_projectFile).fileName());
    m_open = true;
}

// Pointers to pages, reports and views obtained earlier become invalid here, which is why the
// selection is reset as well. Connections are kept, so sources registered before open() remain
// usable.
void ReportProject::close()
{
    m_open = false;
    m_globalPage.reset();
    m_reports.clear();
    m_selected = nullptr;
    m_params.clear();
    m_vars.clear();
    m_views.clear();
}

void ReportProject::loadProjectXml(const QByteArray &data, const QString &origin)
{
    QXmlStreamReader xml(data);
    const QString dir = folder();
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("reportproject"))
        fail(xml, origin, QStringLiteral("očekivan element <reportproject>"));
    // Elements are taken in file order. For a repeated parameter or global page the later one
    // replaces the earlier, and a repeated view gets the later connection and fields.
    while (xml.readNextStartElement()) {
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("dataview")) {
            ReportDataView *v = addDataView(str(a, "name"), str(a, "connection"));
            v->fields = str(a, "fields").split(QLatin1Char(','), Qt::SkipEmptyParts);
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("param")) {
            m_params.insert(str(a, "name"), str(a, "value"));
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("variable")) {
            // The variable exists from here on but holds an empty value, which prints as nothing
            // until something is stored in it.
            addVariable(str(a, "name"));
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("page")) {
            auto page = readComponent(xml, origin, dir);
            if (page->name != QLatin1String("GlobalPage"))
                fail(xml, origin, QStringLiteral("projekat sme da sadrži samo stranu GlobalPage"));
            m_globalPage = std::move(page);
        } else if (xml.name() == QLatin1String("report")) {
            auto r = std::make_unique<Report>(str(a, "name"));
            r->landscape = str(a, "orientation") == QLatin1String("landscape");
            while (xml.readNextStartElement())
                r->pages.push_back(readComponent(xml, origin, dir));
            addReport(std::move(r));
        } else {
            fail(xml, origin, QStringLiteral("nepoznat element <%1>").arg(xml.name().toString()));
        }
    }
    checkReader(xml, origin);
}

std::unique_ptr<Report> ReportProject::loadReportXml(const QByteArray &data, const QString &origin)
{
    QXmlStreamReader xml(data);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("report"))
        fail(xml, origin, QStringLiteral("očekivan element <report>"));
    const auto a = xml.attributes();
    auto r = std::make_unique<Report>(str(a, "name"));
    r->landscape = str(a, "orientation") == QLatin1String("landscape");
    const QString dir = folder();
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("dataview")) {
            const auto va = xml.attributes();
            // A view already known to the project keeps its connection and fields; the report's
            // declaration only fills a gap. Views added here stay in the project after the report
            // is loaded, until close().
            if (!dataView(str(va, "name"))) {
                ReportDataView *v = addDataView(str(va, "name"), str(va, "connection"));
                v->fields = str(va, "fields").split(QLatin1Char(','), Qt::SkipEmptyParts);
            }
            xml.skipCurrentElement();
            continue;
        }
        if (xml.name() != QLatin1String("page"))
            fail(xml, origin, QStringLiteral("očekivan element <page>"));
        r->pages.push_back(readComponent(xml, origin, dir));
    }
    checkReader(xml, origin);
    return r;
}

std::unique_ptr<ReportPage> ReportProject::parsePage(const QString &text)
{
    QXmlStreamReader xml(text);
    if (!xml.readNextStartElement())
        fail(xml, QStringLiteral("page"), QStringLiteral("prazan opis"));
    // There is no file behind this text, so no folder is passed and relative picture paths are not
    // tied to the project.
    auto p = readComponent(xml, QStringLiteral("page"), QString());
    checkReader(xml, QStringLiteral("page"));
    return p;
}

QString ReportProject::reportFile(const QString &name) const
{
    return QDir(folder()).filePath(QStringLiteral("reports/") + name + QStringLiteral(".xml"));
}

// Reports already in memory are found before the name is checked, so one added in code may have
// any non-empty name. A missing file gives nullptr, while a file that exists but cannot be opened
// or parsed throws.
Report *ReportProject::report(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    auto it = m_reports.find(name);
    if (it != m_reports.end())
        return it->second.get();
    // Only plain names reach the file system: a report name is never a path.
    for (QChar ch : name)
        if (!(ch.isLetterOrNumber() || ch == QLatin1Char('_')))
            return nullptr;
    QFile f(reportFile(name));
    if (!f.exists())
        return nullptr;
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Ne mogu da otvorim izveštaj \"%1\": %2")
                              .arg(QDir::toNativeSeparators(f.fileName()), f.errorString()));
    auto r = loadReportXml(f.readAll(), QFileInfo(f).fileName());
    // The requested name wins over the one in the file. addReport uses report->name as the key, so
    // otherwise the next lookup would miss and read the file again.
    if (r->name != name)
        r->name = name;
    return addReport(std::move(r));
}

// The project takes ownership, and a report already stored under that name is destroyed, which
// invalidates pointers to it. The returned pointer lasts until such a replacement or close().
Report *ReportProject::addReport(std::unique_ptr<Report> report)
{
    const QString name = report->name;
    Report *raw = report.get();
    m_reports[name] = std::move(report);
    return raw;
}

// May load the report file. An unknown name clears the previous selection instead of keeping it.
bool ReportProject::selectReport(const QString &name)
{
    m_selected = report(name);
    return m_selected != nullptr;
}

ReportPage *ReportProject::findPage(const QString &fullName)
{
    if (fullName == QLatin1String("GlobalPage"))
        return m_globalPage.get();
    // Both a missing dot (-1) and a leading one (0) are refused. In "StockCardReport.MainPage" the
    // dot is at 15, so the report is the first 15 characters and the page is everything after the
    // dot.
    const int dot = fullName.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        return nullptr;
    Report *r = report(fullName.left(dot));
    return r ? r->page(fullName.mid(dot + 1)) : nullptr;
}

ReportComponent *ReportProject::findComponent(const QString &pageFullName, const QString &componentName)
{
    ReportPage *p = findPage(pageFullName);
    return p ? p->find(componentName) : nullptr;
}

// The pointer refers into a vector, so it holds only until another view is added or the project is
// closed. Names are compared with case.
ReportDataView *ReportProject::dataView(const QString &name)
{
    for (auto &v : m_views)
        if (v.name == name)
            return &v;
    return nullptr;
}

// Adding a known name changes its connection and leaves its fields alone, so names stay unique in
// m_views.
ReportDataView *ReportProject::addDataView(const QString &name, const QString &connection)
{
    if (ReportDataView *v = dataView(name)) {
        v->connection = connection;
        return v;
    }
    m_views.push_back(ReportDataView{name, connection, {}});
    return &m_views.back();
}

void ReportProject::setConnection(const QString &connectionName, ReportDataSource *source)
{
    m_connections[connectionName] = source;
}

// An unregistered name gives nullptr, which the renderer treats as a view without data.
ReportDataSource *ReportProject::connection(const QString &connectionName) const
{
    return m_connections.value(connectionName);
}

ReportDataSource *ReportProject::sourceOfView(const QString &viewName)
{
    if (ReportDataView *v = dataView(viewName))
        return connection(v->connection);
    // A view the project does not declare reads the connection of its own name: "XDataView"
    // is fed by "XRvDSC".
    if (viewName.endsWith(QLatin1String("DataView")))
        return connection(viewName.chopped(8) + QStringLiteral("RvDSC"));
    return nullptr;
}

}  // namespace pel
