/*
 * Reads, edits and writes the XML that describes report components, using libxml2, and applies it
 * to an opened report project. A binding is a light handle made of a shared document and a raw
 * node pointer, so copies see the same tree and the last handle to go frees it. Text is parsed
 * from a decoded QString as UTF-8, edited in the tree and written back as windows-1250. Applying
 * walks the described pages and components, finds their namesakes in the project and copies
 * position, size and content by component type. Bad XML, unreadable files and bad strict numbers
 * surface as ReportError, while the repairing reader falls back to the built-in description.
 */
#include "ReportDescription.h"

#include <QFile>
#include <QStringDecoder>

#include <cmath>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include "engine/ReportData.h"
#include "engine/ReportProject.h"
#include "platform/AtomicFile.h"

// Owns the libxml2 tree. Hold it through shared_ptr, not by value: a copied struct would free the
// same tree a second time.
struct ReportDescriptionDoc {
    xmlDocPtr doc = nullptr;
    ~ReportDescriptionDoc()
    {
        if (doc)
            xmlFreeDoc(doc);
    }
};

namespace {

const xmlChar *X(const char *s)
{
    return reinterpret_cast<const xmlChar *>(s);
}

constexpr const char *kNamespace = "urn:torvane:report-description";

QString fromXml(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

// For strings libxml2 allocates for its caller, as xmlGetProp and xmlNodeGetContent do: copies the
// text, then releases the original. Pointers into the tree itself must go through fromXml instead.
QString takeXml(xmlChar *s)
{
    const QString r = fromXml(s);
    if (s)
        xmlFree(s);
    return r;
}

xmlNodePtr node(void *p)
{
    return static_cast<xmlNodePtr>(p);
}

// Compares the local name and ignores the namespace, so "rd:page" and an unprefixed "page" both
// match.
bool isElement(xmlNodePtr n, const char *localName)
{
    return n && n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, X(localName)) == 0;
}

// Finds the index-th child element of the given name; text nodes and elements of other names are
// not counted. A null parent, a negative index or one past the end gives null.
xmlNodePtr nthChild(xmlNodePtr parent, const char *localName, int index)
{
    if (!parent || index < 0)
        return nullptr;
    int i = 0;
    // The && keeps i from advancing on nodes that do not match. With component, comment, component
    // as children, index 1 gives the second component.
    for (xmlNodePtr c = parent->children; c; c = c->next)
        if (isElement(c, localName) && i++ == index)
            return c;
    return nullptr;
}

int countChildren(xmlNodePtr parent, const char *localName)
{
    int n = 0;
    if (parent)
        for (xmlNodePtr c = parent->children; c; c = c->next)
            if (isElement(c, localName))
                ++n;
    return n;
}

// Searches from the node up through its ancestors, by namespace URI first, so a document that
// binds another prefix to it still works. The "rd" prefix is the second try; if both fail the
// result is null and new elements get no namespace.
xmlNsPtr rdNamespace(xmlNodePtr n)
{
    xmlNsPtr ns = xmlSearchNsByHref(n->doc, n, X(kNamespace));
    if (!ns)
        ns = xmlSearchNs(n->doc, n, X("rd"));
    return ns;
}

// Creates an empty element in the parent's namespace and links it in. The position counts children
// of the same name; -1, or a position past the last one, appends. The parent must be a real node,
// since its document is read at once.
xmlNodePtr newChild(xmlNodePtr parent, const char *localName, int insertAt)
{
    xmlNodePtr c = xmlNewDocNode(parent->doc, rdNamespace(parent), X(localName), nullptr);
    xmlNodePtr before = nthChild(parent, localName, insertAt);
    if (insertAt >= 0 && before)
        xmlAddPrevSibling(before, c);
    else
        xmlAddChild(parent, c);
    return c;
}

void setAttr(xmlNodePtr n, const char *name, const QString &v)
{
    // The UTF-8 buffer is a temporary that lives until the call returns, which is enough because
    // libxml2 stores its own copy of the value.
    xmlSetProp(n, X(name), X(pel::xmlAllowedText(v).toUtf8().constData()));
}

QString attr(xmlNodePtr n, const char *name)
{
    return n ? takeXml(xmlGetProp(n, X(name))) : QString();
}

// Swallows what libxml2 would otherwise print to stderr. The message remains available through
// xmlGetLastError.
void quietXml(void *, const char *, ...) {}

QString lastXmlError()
{
    // The message of libxml2 ends in a line break, hence the trimming; the fixed text stands in
    // when no error was recorded.
    const xmlError *e = xmlGetLastError();
    return e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("neispravan XML");
}

// NONET keeps the parser from fetching external entities over the network. NOBLANKS drops
// whitespace-only nodes between elements, so that XML() can indent the document afresh.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS;

}  // namespace

// ---- component ----

QString TXMLComponentType::child(const char *name) const
{
    // A missing element gives a null string, which readNumber turns into 0; this also covers a
    // handle without a node.
    xmlNodePtr c = nthChild(node(m_node), name, 0);
    return c ? takeXml(xmlNodeGetContent(c)) : QString();
}

// Replaces the whole content of the named child, creating the child at the end when it is missing.
// A null handle ignores the call.
void TXMLComponentType::setChild(const char *name, const QString &value, bool cdata)
{
    if (!m_node)
        return;
    xmlNodePtr c = nthChild(node(m_node), name, 0);
    if (!c)
        c = newChild(node(m_node), name, -1);
    // The old content has to go first, because both ways of adding below append to what is there.
    // Unlinking moves c->children on to the next node, which ends the loop.
    while (c->children) {
        xmlNodePtr x = c->children;
        xmlUnlinkNode(x);
        xmlFreeNode(x);
    }
    // A "]]>" in the data is split over two sections by libxml2 when it writes the document.
    const QByteArray utf8 = pel::xmlAllowedText(value).toUtf8();
    // Both branches take raw text: inside CDATA markup characters stand as they are, and text
    // added by xmlNodeAddContent is escaped when the document is written.
    if (cdata)
        xmlAddChild(c, xmlNewCDataBlock(c->doc, X(utf8.constData()), int(utf8.size())));
    else
        xmlNodeAddContent(c, X(utf8.constData()));
}

// The lenient reader for positions and sizes: " 2.6 " gives 2.6, while "2,6" or an empty string
// gives 0. Compare strictFloat, which throws.
static double readNumber(const QString &s)
{
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok); // QString::toDouble reads '.' in every locale
    return ok ? v : 0;
}

QString TXMLComponentType::Componentname() const { return attr(node(m_node), "componentname"); }
void TXMLComponentType::SetComponentname(const QString &v) { setAttr(node(m_node), "componentname", v); }
QString TXMLComponentType::Componenttype() const { return attr(node(m_node), "componenttype"); }
void TXMLComponentType::SetComponenttype(const QString &v) { setAttr(node(m_node), "componenttype", v); }
double TXMLComponentType::Left() const { return readNumber(child("left")); }
double TXMLComponentType::Top() const { return readNumber(child("top")); }
double TXMLComponentType::Height() const { return readNumber(child("height")); }
double TXMLComponentType::Width() const { return readNumber(child("width")); }
// Fifteen significant digits keep decimal input readable: 2.6 is written as "2.6" and not with the
// trailing digits of its binary value.
void TXMLComponentType::SetLeft(double v) { setChild("left", QString::number(v, 'g', 15), false); }
void TXMLComponentType::SetTop(double v) { setChild("top", QString::number(v, 'g', 15), false); }
void TXMLComponentType::SetHeight(double v) { setChild("height", QString::number(v, 'g', 15), false); }
void TXMLComponentType::SetWidth(double v) { setChild("width", QString::number(v, 'g', 15), false); }
QString TXMLComponentType::Data() const { return child("data"); }
// Once the document is written and parsed again, a CR LF in this text comes back as a single LF,
// because XML parsers normalise line ends.
void TXMLComponentType::SetData(const QString &v) { setChild("data", v, true); }

// ---- page ----

QString TXMLPageType::Pagename() const { return attr(node(m_node), "pagename"); }
void TXMLPageType::SetPagename(const QString &v) { setAttr(node(m_node), "pagename", v); }
int TXMLPageType::Count() const { return countChildren(node(m_node), "component"); }
// An index out of range gives a handle whose isNull() is true; its getters return empty strings
// and zeros.
TXMLComponentType TXMLPageType::Component(int index) const
{
    return TXMLComponentType(m_doc, nthChild(node(m_node), "component", index));
}
TXMLComponentType TXMLPageType::Add() { return TXMLComponentType(m_doc, newChild(node(m_node), "component", -1)); }
TXMLComponentType TXMLPageType::Insert(int index)
{
    // Counts components, so Insert(0) goes before the first one, and an index past the last one
    // appends.
    return TXMLComponentType(m_doc, newChild(node(m_node), "component", index));
}

// ---- root ----

TXMLReportprojectType::TXMLReportprojectType(std::shared_ptr<ReportDescriptionDoc> doc) : m_doc(std::move(doc)) {}

// Null for a default-constructed binding, which is why names read as empty and counts as 0 there.
static xmlNodePtr rootOf(const std::shared_ptr<ReportDescriptionDoc> &d)
{
    return d && d->doc ? xmlDocGetRootElement(d->doc) : nullptr;
}

QString TXMLReportprojectType::Reportprojectname() const { return attr(rootOf(m_doc), "reportprojectname"); }
void TXMLReportprojectType::SetReportprojectname(const QString &v) { setAttr(rootOf(m_doc), "reportprojectname", v); }
QString TXMLReportprojectType::Reportprojectversion() const { return attr(rootOf(m_doc), "reportprojectversion"); }
void TXMLReportprojectType::SetReportprojectversion(const QString &v)
{
    setAttr(rootOf(m_doc), "reportprojectversion", v);
}
int TXMLReportprojectType::Count() const { return countChildren(rootOf(m_doc), "page"); }
TXMLPageType TXMLReportprojectType::Page(int index) const
{
    return TXMLPageType(m_doc, nthChild(rootOf(m_doc), "page", index));
}
TXMLPageType TXMLReportprojectType::Add() { return TXMLPageType(m_doc, newChild(rootOf(m_doc), "page", -1)); }
TXMLPageType TXMLReportprojectType::Insert(int index)
{
    return TXMLPageType(m_doc, newChild(rootOf(m_doc), "page", index));
}

// Encodes the text of XML(), whose declaration already names windows-1250. The two must change
// together, or readers would decode the bytes with the wrong code page.
QByteArray TXMLReportprojectType::SaveToBytes() const
{
    QStringEncoder enc("windows-1250");
    return enc.encode(XML());
}

QString TXMLReportprojectType::XML() const
{
    if (!m_doc || !m_doc->doc)
        return {};
    // Serialised as UTF-8 and re-encoded here: the one conversion path the suite trusts.
    xmlChar *mem = nullptr;
    int size = 0;
    // The last argument asks for indented output. The buffer is allocated by libxml2 and is
    // released below, after its text has been copied.
    xmlDocDumpFormatMemoryEnc(m_doc->doc, &mem, &size, "UTF-8", 1);
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(mem), size);
    xmlFree(mem);
    // Swaps the declaration libxml2 wrote for one naming windows-1250. For <?xml version="1.0"
    // encoding="UTF-8"?> the "?>" is found at 36, so the first 38 characters are replaced and the
    // rest stays.
    const qsizetype end = text.startsWith(QLatin1String("<?xml")) ? text.indexOf(QLatin1String("?>")) : -1;
    if (end > 0)
        text.replace(0, end + 2, QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"));
    return text;
}

void TXMLReportprojectType::SaveToFile(const QString &fileName) const
{
    // The bytes are complete before the file is touched, so a failure while building them leaves
    // an existing file alone.
    const QByteArray data = SaveToBytes();
    QString reason;
    if (!pel::writeFileAtomically(fileName, data, &reason))
        throw pel::ReportError(QStringLiteral("Ne mogu da upišem datoteku \"%1\": %2").arg(fileName, reason));
}

static TXMLReportprojectType bind(xmlDocPtr doc)
{
    // Ownership passes to the shared struct before the root is checked, so the tree is also freed
    // when the check throws.
    auto d = std::make_shared<ReportDescriptionDoc>();
    d->doc = doc;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (!isElement(root, "reportproject"))
        throw pel::ReportError(QStringLiteral("Opis izveštaja nema element reportproject."));
    return TXMLReportprojectType(d);
}

// The strict reader: text that is not well formed, or whose root is not reportproject, raises
// ReportError.
TXMLReportprojectType Getreportproject(const QString &xmlText)
{
    const QByteArray utf8 = xmlText.toUtf8();
    xmlSetGenericErrorFunc(nullptr, quietXml);
    // Clears what an earlier parse left behind, so that the message in the exception belongs to
    // this text.
    xmlResetLastError();
    // The text is already decoded: whatever its declaration says, its bytes here are UTF-8.
    xmlDocPtr doc = xmlReadMemory(utf8.constData(), int(utf8.size()), "description.xml", "UTF-8", kParseOptions);
    if (!doc)
        throw pel::ReportError(QStringLiteral("Opis izveštaja nije ispravan XML: %1").arg(lastXmlError()));
    return bind(doc);
}

namespace pel {

TXMLReportprojectType repairedReportDescription(const QString &xmlText)
{
    // Dropping the forbidden characters first is often enough: a description spoilt by a stray
    // U+0001 then parses strictly and loses nothing else.
    const QString text = xmlAllowedText(xmlText);
    try {
        return Getreportproject(text);
    } catch (const ReportError &) {
    }
    const QByteArray utf8 = text.toUtf8();
    xmlSetGenericErrorFunc(nullptr, quietXml);
    // In recovery mode libxml2 returns as much of the tree as it could build, which may be nothing
    // or may have another root.
    xmlDocPtr doc = xmlReadMemory(utf8.constData(), int(utf8.size()), "description.xml", "UTF-8",
                                  kParseOptions | XML_PARSE_RECOVER);
    // The root is tested here because bind would throw on a wrong one, and this function is to
    // fall back instead.
    if (doc && isElement(xmlDocGetRootElement(doc), "reportproject"))
        return bind(doc);
    // A rejected tree has no owner yet, so it is freed by hand.
    if (doc)
        xmlFreeDoc(doc);
    return defaultReportDescription();
}

QString xmlAllowedText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        // A high surrogate is kept together with the low one after it, and ++i steps over the
        // second half. Without a partner it is dropped, and the next character is judged on its
        // own.
        if (QChar::isHighSurrogate(ch)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                out += text.at(i);
                out += text.at(++i);
            }
            continue;
        }
        // A low surrogate that gets this far had no high one before it, so it is refused.
        const bool allowed = ch == 0x9 || ch == 0xA || ch == 0xD
                             || (ch >= 0x20 && !QChar::isLowSurrogate(ch) && ch != 0xFFFE && ch != 0xFFFF);
        if (allowed)
            out += text.at(i);
    }
    return out;
}

}  // namespace pel

TXMLReportprojectType Loadreportproject(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw pel::ReportError(QStringLiteral("Ne mogu da otvorim datoteku \"%1\": %2").arg(fileName, f.errorString()));
    const QByteArray data = f.readAll();
    // The declaration names the code page; without one the file is UTF-8.
    QByteArray encoding = "UTF-8";
    if (data.startsWith("<?xml")) {
        const QByteArray prolog = data.left(data.indexOf("?>"));
        // "encoding=" has 9 characters, so the quote, single or double, is at + 9 and the name
        // starts at at + 10. With encoding="windows-1250" at 20, the closing quote is at 42 and
        // the name is 42 - 20 - 10 = 12 characters long.
        const int at = prolog.indexOf("encoding=");
        if (at >= 0 && at + 10 < prolog.size()) {
            const char quote = prolog.at(at + 9);
            const int close = prolog.indexOf(quote, at + 10);
            if (close > at)
                encoding = prolog.mid(at + 10, close - at - 10);
        }
    }
    QStringDecoder dec(encoding.constData());
    if (!dec.isValid())
        throw pel::ReportError(QStringLiteral("Opis izveštaja \"%1\" ima nepoznat kodni raspored %2.")
                                   .arg(fileName, QString::fromLatin1(encoding)));
    const QString text = dec.decode(data);
    try {
        // The same error is raised again with the file name added, which the parser does not know.
        return Getreportproject(text);
    } catch (const pel::ReportError &e) {
        throw pel::ReportError(QStringLiteral("%1 (%2)").arg(e.message(), fileName));
    }
}

TXMLReportprojectType Newreportproject()
{
    xmlDocPtr doc = xmlNewDoc(X("1.0"));
    xmlNodePtr root = xmlNewDocNode(doc, nullptr, X("reportproject"), nullptr);
    xmlDocSetRootElement(doc, root);
    // The namespace has to be declared on the root before children are added, since newChild looks
    // it up through the ancestors.
    xmlNsPtr ns = xmlNewNs(root, X(kNamespace), X("rd"));
    xmlSetNs(root, ns);
    return bind(doc);
}

namespace pel {

TXMLReportprojectType defaultReportDescription()
{
    TXMLReportprojectType d = Newreportproject();
    d.SetReportprojectname(QStringLiteral("reportPellora.rav"));
    d.SetReportprojectversion(QStringLiteral("1.0.0.0"));
    TXMLPageType page = d.Add();
    page.SetPagename(QStringLiteral("GlobalPage"));
    // The placeholders are stored unfilled and are replaced when the description is applied, so
    // later changes to the company data still reach the header.
    const QString text = QStringLiteral("{Delatnost} {Ime}\r\n"
                                        "{PostanskiBroj} {Grad}, {Adresa}   {Telefoni}\r\n"
                                        "{BankovniRacuni}\r\n"
                                        "PIB: {PIB}   Matični broj: {MaticniBroj}   Šifra delatnosti: {SifraDelatnosti}");
    for (const char *name : {"HeaderMemo", "HeaderPartnerMemo"}) {
        TXMLComponentType c = page.Add();
        c.SetComponentname(QString::fromLatin1(name));
        // The type decides how the data is used later: TRaveMemo is the one type whose
        // placeholders are filled.
        c.SetComponenttype(QStringLiteral("TRaveMemo"));
        c.SetLeft(2.6);
        c.SetTop(0.25);
        c.SetHeight(0.9);
        c.SetWidth(5.3);
        c.SetData(text);
    }
    return d;
}

QString fillCompanyPlaceholders(const QString &text, const CompanyInfo &company)
{
    static const char *const kPlaceholders[][2] = {
        {"{Ime}", "Name"},
        {"{Delatnost}", "Bransh"},
        {"{PostanskiBroj}", "Zip"},
        {"{Grad}", "City"},
        {"{Adresa}", "Address"},
        {"{Telefoni}", "Telephone"},
        {"{BankovniRacuni}", "BankAccount"},
        {"{Faks}", "Fax"},
        {"{EMail}", "EMail"},
        {"{WebStrana}", "WebPage"},
        {"{PIB}", "Code"},
        {"{SifraDelatnosti}", "BranshCode"},
        {"{MaticniBroj}", "Number"},
        {"{Community}", "Community"},
    };
    QString out = text;
    // Keys are looked up in lower case, so the company table must hold them that way, as
    // "bankaccount". A key it lacks gives an empty string and the placeholder disappears from the
    // text.
    for (const auto &p : kPlaceholders)
        out.replace(QString::fromLatin1(p[0]), company.value(QString::fromLatin1(p[1]).toLower()), Qt::CaseInsensitive);
    return out;
}

namespace {

// For values where a silent 0 would distort the layout: text that is no number raises ReportError.
double strictFloat(const QString &s)
{
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    if (!ok)
        throw ReportError(QStringLiteral("\"%1\" nije ispravna decimalna vrednost.").arg(s));
    return v;
}

// Whole numbers only: "3" passes, "2.5" and an empty string raise ReportError.
int strictInt(const QString &s)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    if (!ok)
        throw ReportError(QStringLiteral("\"%1\" nije ispravna celobrojna vrednost.").arg(s));
    return v;
}

}  // namespace

// Changes the project in memory, component by component. A bad number throws part way, with the
// components before it already changed.
void applyReportDescription(ReportProject &project, const TXMLReportprojectType &description, const CompanyInfo &company)
{
    for (int p = 0; p < description.Count(); ++p) {
        const TXMLPageType page = description.Page(p);
        ReportPage *target = project.findPage(page.Pagename());
        if (!target)
            continue;
        for (int i = 0; i < page.Count(); ++i) {
            const TXMLComponentType d = page.Component(i);
            ReportComponent *c = target->find(d.Componentname());
            if (!c)
                continue;
            const QString type = d.Componenttype();
            // These types keep the height of the layout. For a font master the described height is
            // the font size instead.
            const bool noHeight = type == QLatin1String("TRaveText") || type == QLatin1String("TRaveDataText")
                                  || type == QLatin1String("TRaveCalcText") || type == QLatin1String("TRaveFontMaster");
            const bool noPosition = type == QLatin1String("TRaveDataBand") || type == QLatin1String("TRaveBand")
                                    || type == QLatin1String("TRaveFontMaster");
            if (!noHeight)
                c->height = d.Height();
            if (!noPosition) {
                // A number missing from the description reads as 0 and is copied like any other.
                c->left = d.Left();
                c->top = d.Top();
                c->width = d.Width();
            }
            // The type says what the data means: text, a field name, a line width, a column count
            // or a font family. A column count below 1, such as 0, becomes 1; an unlisted type
            // takes position and size alone.
            if (type == QLatin1String("TRaveMemo"))
                c->text = fillCompanyPlaceholders(d.Data(), company);
            else if (type == QLatin1String("TRaveText"))
                c->text = d.Data();
            else if (type == QLatin1String("TRaveDataText") || type == QLatin1String("TRaveDataMemo"))
                c->dataField = d.Data();
            else if (type == QLatin1String("TRaveHLine") || type == QLatin1String("TRaveVLine")
                     || type == QLatin1String("TRaveRectangle"))
                c->lineWidth = strictFloat(d.Data());
            else if (type == QLatin1String("TRaveDataBand"))
                c->columns = std::max(1, strictInt(d.Data()));
            else if (type == QLatin1String("TRaveFontMaster")) {
                c->font.family = d.Data();
                // The fraction is cut off, not rounded: 10.75 gives size 10.
                c->font.size = std::trunc(d.Height());
            }
        }
    }
}

}  // namespace pel
