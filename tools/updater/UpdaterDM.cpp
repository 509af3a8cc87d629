/*
 * Converts update manifests between XML text and lists of items, and decodes character references
 * in prompts. Reading goes through libxml2: parse settles the encoding, LoadFromXML walks the tree
 * and copies the values into Qt strings, and the document is freed before it returns. Writing
 * joins strings by hand, with itemStart and frame shared by the local and the published form. The
 * element and attribute names written there must stay in step with those LoadFromXML looks for.
 */
#include "UpdaterDM.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "platform/CodePage.h"

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" standalone=\"yes\"?>";

// A missing value becomes a null string, so callers cannot tell it from an empty one with isEmpty.
QString text(const xmlChar *value)
{
    return value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
}

// xmlGetProp returns a copy that the caller owns, hence the xmlFree once the text is converted.
QString attribute(xmlNode *node, const char *name)
{
    xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    const QString result = text(value);
    xmlFree(value);
    return result;
}

bool isElement(xmlNode *node, const char *name)
{
    return node && node->type == XML_ELEMENT_NODE
        && xmlStrcmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

// Looks at direct children and returns the first match. A null parent gives null.
xmlNode *child(xmlNode *parent, const char *name)
{
    for (xmlNode *n = parent ? parent->children : nullptr; n; n = n->next)
        if (isElement(n, name))
            return n;
    return nullptr;
}

QString childText(xmlNode *parent, const char *name)
{
    xmlNode *n = child(parent, name);
    if (!n)
        return {};
    // Also a copy to be freed. It holds the text of the whole element with the standard escapes
    // already resolved, so a written &amp; comes back as a plain ampersand.
    xmlChar *content = xmlNodeGetContent(n);
    const QString result = text(content);
    xmlFree(content);
    return result;
}

// The manifest names no encoding: ours are UTF-8, one written on Windows is single-byte.
xmlDoc *parse(const QByteArray &bytes)
{
    // Forbids network access while parsing and keeps libxml2 from printing its messages; failure
    // shows as a null document.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDoc *doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, options);
    if (doc)
        return doc;
    // Decoded just for its error flag. If the bytes are valid UTF-8, the XML itself is at fault
    // and a second attempt would fail as well. Otherwise they are read as code page 1250: there
    // the byte E8 is č, which becomes C4 8D in UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes);
    Q_UNUSED(decoded);
    if (!utf8.hasError())
        return nullptr;
    const QByteArray converted = pel::fromCodePage(bytes, 1250).toUtf8();
    // The encoding is passed explicitly because the bytes have just been converted, whatever the
    // text declares.
    return xmlReadMemory(converted.constData(), int(converted.size()), nullptr, "UTF-8", options);
}

// Covers the ampersand, both angle brackets and the double quote, but not the apostrophe, so
// attribute values built with it must stand in double quotes.
QByteArray escaped(const QString &value)
{
    return value.toHtmlEscaped().toUtf8();
}

// Writes just the opening tag; the caller adds the content and the closing one.
QByteArray itemStart(const TUpdateItem &item, bool withHash)
{
    QByteArray out = "<item itemtype=\"" + escaped(item.itemtype) + "\" name=\"" + escaped(item.name)
        + "\" version=\"" + escaped(item.version) + '"';
    // No publisher here writes an item's prompt; one that a manifest carries is kept.
    if (!item.prompt.isEmpty())
        out += " prompt=\"" + escaped(item.prompt) + '"';
    if (withHash)
        out += " sha256=\"" + escaped(item.sha256) + '"';
    return out + '>';
}

QByteArray frame(const QByteArray &items)
{
    return QByteArray(kDeclaration) + "\r<vnrtorvaneupdate version=\"1.0\">\r<items>" + items
        + "\r</items>\r</vnrtorvaneupdate>";
}

} // namespace

// Empties the module first and collects into local variables, which are assigned at the very end.
// A failure at any point therefore leaves no half-read manifest and nothing from an earlier load.
bool TUpdaterDM::LoadFromXML(const QByteArray &Text)
{
    version.clear();
    item.clear();
    xmlDoc *doc = parse(Text);
    if (!doc)
        return false;
    // Frees the document on each of the returns below.
    struct Free
    {
        xmlDoc *d;
        ~Free() { xmlFreeDoc(d); }
    } guard{doc};
    // Entities are never expanded; a manifest has no business declaring any.
    if (doc->intSubset || doc->extSubset)
        return false;
    xmlNode *root = xmlDocGetRootElement(doc);
    if (!isElement(root, "vnrtorvaneupdate"))
        return false;
    xmlNode *items = child(root, "items");
    if (!items)
        return false;
    QString ver = attribute(root, "version");
    QList<TUpdateItem> loaded;
    // The carriage returns between elements appear as text nodes, so whatever is not an item
    // element is passed over.
    for (xmlNode *n = items->children; n; n = n->next) {
        if (!isElement(n, "item"))
            continue;
        TUpdateItem it;
        it.prompt = attribute(n, "prompt");
        it.itemtype = attribute(n, "itemtype");
        // Names that agree in their first 20 characters become equal here, and FindItem then
        // returns the first of them.
        it.name = attribute(n, "name").left(NameWidth);
        it.version = attribute(n, "version").left(VersionWidth);
        // Brought to the form Sha256Hex produces, so that hashes can be compared as plain strings.
        // A missing attribute gives an empty hash and does not fail the load.
        it.sha256 = attribute(n, "sha256").trimmed().toLower();
        it.installpath = childText(n, "installpath");
        it.downloadpath = childText(n, "downloadpath");
        if (xmlNode *addfiles = child(n, "addfiles")) {
            for (xmlNode *f = addfiles->children; f; f = f->next) {
                if (!isElement(f, "file"))
                    continue;
                TUpdateFile file;
                file.prompt = attribute(f, "prompt");
                file.sha256 = attribute(f, "sha256").trimmed().toLower();
                file.downloadpath = childText(f, "downloadpath");
                file.installpath = childText(f, "installpath");
                it.file << file;
            }
        }
        loaded << it;
    }
    version = ver;
    item = loaded;
    return true;
}

// The pointer leads into the item list and is valid until that list is changed or loaded again.
// With duplicate names the first wins.
const TUpdateItem *TUpdaterDM::FindItem(const QString &Name) const
{
    for (const TUpdateItem &it : item)
        if (it.name == Name)
            return &it;
    return nullptr;
}

// Leaves out hashes, download paths and add-files, since the local list is used for names,
// versions and install paths.
QByteArray LocalManifestText(const QList<TUpdateItem> &Items)
{
    QByteArray items;
    for (const TUpdateItem &it : Items)
        items += "\r  " + itemStart(it, false) + "<installpath>" + escaped(it.installpath) + "</installpath></item>";
    return frame(items);
}

// The sha256 attribute is written even when the hash is empty, whereas the addfiles element
// appears only for an item that has such files.
QByteArray PublishedManifestText(const QList<TUpdateItem> &Items)
{
    QByteArray items;
    for (const TUpdateItem &it : Items) {
        items += "\r  " + itemStart(it, true) + "<installpath>" + escaped(it.installpath) + "</installpath>"
            + "<downloadpath>" + escaped(it.downloadpath) + "</downloadpath>\r";
        if (!it.file.isEmpty()) {
            items += "    <addfiles>";
            for (const TUpdateFile &f : it.file) {
                items += "\r      <file";
                if (!f.prompt.isEmpty())
                    items += " prompt=\"" + escaped(f.prompt) + '"';
                items += " sha256=\"" + escaped(f.sha256) + "\">";
                items += "<downloadpath>" + escaped(f.downloadpath) + "</downloadpath>";
                items += "<installpath>" + escaped(f.installpath) + "</installpath></file>";
            }
            items += "\r    </addfiles>";
        }
        items += "</item>";
    }
    return frame(items);
}

// Works in one pass from left to right and does not look at its own output again, so &amp;lt;
// gives &lt; and not an angle bracket.
QString DecodeHtmlCharacters(const QString &Text)
{
    // Names consist of letters alone, so a reference such as &frac12; is not matched and stays in
    // the text.
    static const QRegularExpression reference(QStringLiteral("&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z]+);"));
    QString out;
    qsizetype last = 0;
    auto it = reference.globalMatch(Text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += Text.mid(last, m.capturedStart() - last);
        const QString ref = m.captured(1);
        // Starts as the reference itself, so an unknown name or an invalid number is kept as
        // written. Names are compared with case, which leaves &AMP; alone.
        QString replacement = m.captured(0);
        if (ref.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // Skips the two characters #x or the single #, so &#x10D; and &#269; both give 269,
            // the letter č. A number too large for uint clears ok.
            const uint code = ref.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? ref.mid(2).toUInt(&ok, 16)
                                                                                          : ref.mid(1).toUInt(&ok, 10);
            // Admits Unicode code points other than zero and the surrogates, which are no
            // characters by themselves: &#55296; is D800 and stays as text.
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t c = code;
                replacement = QString::fromUcs4(&c, 1);
            }
        } else if (ref == QLatin1String("amp")) {
            replacement = QStringLiteral("&");
        } else if (ref == QLatin1String("lt")) {
            replacement = QStringLiteral("<");
        } else if (ref == QLatin1String("gt")) {
            replacement = QStringLiteral(">");
        } else if (ref == QLatin1String("quot")) {
            replacement = QStringLiteral("\"");
        } else if (ref == QLatin1String("apos")) {
            replacement = QStringLiteral("'");
        } else if (ref == QLatin1String("nbsp")) {
            replacement = QString(QChar(0xA0));
        }
        out += replacement;
        last = m.capturedEnd();
    }
    // Adds what follows the last reference, or the whole text when there was none.
    out += Text.mid(last);
    return out;
}
