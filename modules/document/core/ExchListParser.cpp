/*
 * Turns the bank's XML into rows and puts its middle rates into the rate list that the data module
 * currently shows. ParseNbsExchList does the refusing and the reading without touching any table;
 * LoadExchListXML copies its result into the two in-memory tables. ApplyNbsToCurrentExchList works
 * only from what those tables hold, so a load has to come before it. Numbers travel through the
 * tables as the bank's own text and are handed on in that form to TCurrencyService.
 */
#include "ExchListParser.h"

#include <QFile>
#include <QStringDecoder>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

#include "platform/Errors.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

#include "CurrencyService.h"
#include "InvoiceDMUnit.h"

namespace document {

namespace {

// 16,777,216 bytes; a content of exactly this size still passes. The limit also keeps the size
// within an int, which the libxml2 call in ParseNbsExchList takes.
constexpr qint64 kMaxListFileSize = qint64(16) * 1024 * 1024;

// Wraps a reason in the sentence shown to the user, whose ending promises that the exchange list
// is unchanged. That holds because this is used only while reading and parsing, before
// ApplyNbsToCurrentExchList writes anything; do not use it for a failure during the write.
QString refused(const QString &reason)
{
    return QStringLiteral("Kursna lista NBS nije učitana: %1 Kursna lista nije promenjena.").arg(reason);
}

// The node type is tested first because text and comment nodes sit among the children too. libxml2
// keeps the namespace prefix apart from `name`, so a prefixed element matches by its local name.
bool named(const xmlNode *n, const char *name)
{
    return n->type == XML_ELEMENT_NODE && xmlStrcasecmp(n->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

// xmlNodeGetContent joins the text of all descendants into a buffer that the caller owns, hence
// the xmlFree once the QString has its own copy. A null buffer gives an empty string.
QString textOf(const xmlNode *n)
{
    xmlChar *content = xmlNodeGetContent(n);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(content)).trimmed();
    xmlFree(content);
    return text;
}

// The text of the first child element of that name, empty when there is none.
QString childText(const xmlNode *parent, const char *name)
{
    for (const xmlNode *c = parent->children; c; c = c->next)
        if (named(c, name))
            return textOf(c);
    return {};
}

// Needed beside childText, which answers an empty string both for a missing element and for one
// without text; here an empty `valuta` still counts as present.
bool hasChild(const xmlNode *parent, const char *name)
{
    for (const xmlNode *c = parent->children; c; c = c->next)
        if (named(c, name))
            return true;
    return false;
}

// Takes the text by value so it can cut one trailing point, then tries the formats in order.
// "5.3.2024." becomes "5.3.2024", fails the two-digit pattern and matches the second, giving 5
// March 2024. Text that fits no format gives an invalid date, not an error.
QDate listDate(QString text)
{
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

// Walks the node and its following siblings, going down into each element that is not itself a
// list, so lists may sit at any depth and come out in document order. A null node, as for an
// element without children, ends the walk at once. The recursion is as deep as the nesting of the
// elements, which libxml2 limits as long as XML_PARSE_HUGE is not set.
void collectLists(const xmlNode *node, QList<NbsExchListRow> &out)
{
    for (const xmlNode *n = node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (hasChild(n, "valuta")) {
            NbsExchListRow list;
            list.Broj = childText(n, "broj");
            list.DatumPrimene = listDate(childText(n, "datum_primene"));
            list.Vrsta = childText(n, "vrsta");
            list.Napomena = childText(n, "napomena");
            for (const xmlNode *c = n->children; c; c = c->next)
                if (named(c, "valuta"))
                    list.Valuta << NbsCurrencyRow{childText(c, "sifra_num"), childText(c, "naziv_zemlje"),
                                                  childText(c, "sifra_alfa3"), childText(c, "paritet"),
                                                  childText(c, "kupovni"), childText(c, "srednji"),
                                                  childText(c, "prodajni")};
            out << list;
            continue; // a list's rates are not lists of their own
        }
        collectLists(n->children, out);
    }
}

// True when the prolog declares a document type (looked for before parsing, so no entity of a
// refused file is ever read).
bool declaresDocumentType(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i].isSpace() || text[i] == QChar(0xFEFF)) {
            ++i;
            continue;
        }
        const QStringView rest = QStringView(text).sliced(i);
        if (rest.startsWith(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive))
            return true;
        qsizetype end = -1;
        if (rest.startsWith(QLatin1String("<?")))
            end = rest.indexOf(QLatin1String("?>"));
        else if (rest.startsWith(QLatin1String("<!--")))
            end = rest.indexOf(QLatin1String("-->"));
        if (end < 0)
            return false;
        i += end + 2;
    }
    return false;
}

// Decodes just the first 4096 bytes for the text scan. UTF-16 is recognised by its byte order
// mark, since its zero bytes would otherwise split the letters of "<!DOCTYPE". Other input is read
// as Latin-1: each byte becomes one character, so a multi-byte letter cut at the end cannot fail,
// and the ASCII markup being looked for reads the same.
QString prolog(const QByteArray &Xml)
{
    const QByteArray head = Xml.left(4096);
    if (head.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(QByteArrayView(head).sliced(2));
    if (head.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(QByteArrayView(head).sliced(2));
    return QString::fromLatin1(head);
}

// These two deleters let the unique_ptrs below release the libxml2 objects on every path,
// including the throws.
struct DocFree
{
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
struct CtxtFree
{
    void operator()(xmlParserCtxt *c) const { xmlFreeParserCtxt(c); }
};

} // namespace

// The checks run from cheapest to dearest: blank, too large, document type in the raw text, then
// the parse itself. A returned list is never empty, which LoadExchListXML relies on when it takes
// the first one.
QList<NbsExchListRow> ParseNbsExchList(const QByteArray &Xml)
{
    if (Xml.trimmed().isEmpty())
        throw pel::Error(refused(QStringLiteral("preuzeti sadržaj je prazan.")));
    if (Xml.size() > kMaxListFileSize)
        throw pel::Error(refused(QStringLiteral("sadržaj je prevelik za kursnu listu.")));
    if (declaresDocumentType(prolog(Xml)))
        throw pel::Error(refused(QStringLiteral("XML ne sme imati deklaraciju tipa dokumenta (DOCTYPE).")));
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        throw pel::Error(refused(QStringLiteral("XML nije moguće obraditi.")));
    // NONET forbids fetching over the network, NOERROR and NOWARNING keep libxml2 from printing
    // messages by itself (the last error can still be read from the context), and NOCDATA turns
    // CDATA sections into plain text nodes.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA | XML_PARSE_BIG_LINES;
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlCtxtReadMemory(ctxt.get(), Xml.constData(), static_cast<int>(Xml.size()), "kursna-lista.xml", nullptr, options));
    if (!doc || !ctxt->wellFormed) {
        const xmlError *e = xmlCtxtGetLastError(ctxt.get());
        const QString why = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("neispravan XML");
        throw pel::Error(refused(QStringLiteral("sadržaj nije ispravan XML (red %1: %2).").arg(e ? e->line : 0).arg(why)));
    }
    // Asks the parsed tree as well, because the text scan sees only the first 4096 bytes.
    if (xmlGetIntSubset(doc.get()) || doc->extSubset)
        throw pel::Error(refused(QStringLiteral("XML ne sme imati deklaraciju tipa dokumenta (DOCTYPE).")));
    QList<NbsExchListRow> lists;
    collectLists(xmlDocGetRootElement(doc.get()), lists);
    if (lists.isEmpty())
        throw pel::Error(refused(QStringLiteral("sadržaj nije kursna lista NBS (nema nijednog elementa \"valuta\").")));
    return lists;
}

TExchListParserDM::TExchListParserDM(TInvoiceDM &dm, QObject *parent) : QObject(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("ExchListParserDM"));
    NbsExchListCDS = new pel::MemTable(this);
    NbsExchListCDS->setObjectName(QStringLiteral("NbsExchListCDS"));
    NbsExchListCDS->addFieldDef(QStringLiteral("broj"), QMetaType::QString, 5);
    NbsExchListCDS->addFieldDef(QStringLiteral("datum_primene"), QMetaType::QDate);
    NbsExchListCDS->addFieldDef(QStringLiteral("vrsta"), QMetaType::QString, 15);
    NbsExchListCDS->addFieldDef(QStringLiteral("valuta"), QMetaType::Int);
    NbsExchListCDS->addFieldDef(QStringLiteral("napomena"), QMetaType::QString, 840);
    NbsExchListCDS->createDataSet();

    NbsCurrExchCDS = new pel::MemTable(this);
    NbsCurrExchCDS->setObjectName(QStringLiteral("NbsCurrExchCDS"));
    NbsCurrExchCDS->addFieldDef(QStringLiteral("sifra_num"), QMetaType::QString, 3);
    NbsCurrExchCDS->addFieldDef(QStringLiteral("naziv_zemlje"), QMetaType::QString, 40);
    NbsCurrExchCDS->addFieldDef(QStringLiteral("sifra_alfa3"), QMetaType::QString, 3);
    for (const char *number : {"paritet", "kupovni", "srednji", "prodajni"})
        NbsCurrExchCDS->addFieldDef(QLatin1String(number), QMetaType::QString, 15);
    NbsCurrExchCDS->createDataSet();
}

// Both refusals here come before LoadExchListXML empties the tables, so a file that cannot be
// opened or is too large leaves an earlier load in place. The size is checked before reading to
// avoid pulling a huge file into memory.
void TExchListParserDM::LoadExchListFile(const QString &FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw pel::Error(refused(QStringLiteral("datoteku \"%1\" nije moguće otvoriti (%2).").arg(FileName, f.errorString())));
    if (f.size() > kMaxListFileSize)
        throw pel::Error(refused(QStringLiteral("datoteka \"%1\" je prevelika za kursnu listu.").arg(FileName)));
    LoadExchListXML(f.readAll());
}

void TExchListParserDM::LoadExchListXML(const QByteArray &Xml)
{
    // Emptied before parsing, so that when ParseNbsExchList throws no rates of an earlier list
    // remain to be applied by mistake.
    NbsExchListCDS->emptyDataSet();
    NbsCurrExchCDS->emptyDataSet();
    const QList<NbsExchListRow> lists = ParseNbsExchList(Xml);
    for (const NbsExchListRow &l : lists) {
        NbsExchListCDS->append();
        NbsExchListCDS->fieldByName(QStringLiteral("broj")).setValue(l.Broj);
        // An unreadable date is stored as null, and the list is still loaded.
        NbsExchListCDS->fieldByName(QStringLiteral("datum_primene")).setValue(l.DatumPrimene.isValid() ? QVariant(l.DatumPrimene) : QVariant());
        NbsExchListCDS->fieldByName(QStringLiteral("vrsta")).setValue(l.Vrsta);
        NbsExchListCDS->fieldByName(QStringLiteral("valuta")).setValue(static_cast<int>(l.Valuta.size()));
        NbsExchListCDS->fieldByName(QStringLiteral("napomena")).setValue(l.Napomena);
        NbsExchListCDS->post();
    }
    NbsExchListCDS->first();
    // Only the first list in document order supplies rates; later lists appear in NbsExchListCDS
    // with just their rate count.
    for (const NbsCurrencyRow &r : lists.first().Valuta) {
        NbsCurrExchCDS->append();
        const auto set = [this](const char *name, const QString &v) {
            NbsCurrExchCDS->fieldByName(QLatin1String(name)).setValue(v);
        };
        set("sifra_num", r.SifraNum);
        set("naziv_zemlje", r.NazivZemlje);
        set("sifra_alfa3", r.SifraAlfa3);
        set("paritet", r.Paritet);
        set("kupovni", r.Kupovni);
        set("srednji", r.Srednji);
        set("prodajni", r.Prodajni);
        NbsCurrExchCDS->post();
    }
    NbsCurrExchCDS->first();
}

double TExchListParserDM::NbsStrToFloat(const QString &Text)
{
    // The namespace qualifier is needed: without it the name would find this member and call
    // itself forever.
    return document::NbsStrToFloat(Text);
}

int TExchListParserDM::ApplyNbsToCurrentExchList()
{
    // Of the seven columns only the letter code, the parity and the middle rate are passed on.
    // Columns are found by name, so their order in the constructor may change but their names may
    // not.
    QList<NbsRate> rates;
    pel::MemTable &r = *NbsCurrExchCDS;
    for (int i = 0; i < r.recordCount(); ++i) {
        const QStringList names = r.fieldNames();
        rates << NbsRate{r.valueAt(i, static_cast<int>(names.indexOf(QStringLiteral("sifra_alfa3")))).toString(),
                         r.valueAt(i, static_cast<int>(names.indexOf(QStringLiteral("paritet")))).toString(),
                         r.valueAt(i, static_cast<int>(names.indexOf(QStringLiteral("srednji")))).toString()};
    }
    const int written = TCurrencyService(*m_dm.ZConnection()).ReplaceWithNbsRates(m_dm.CurrentExchangeListID, rates);
    pel::Query &q = *m_dm.CurrencyExchangeZQ;
    // Closing and opening runs the SELECT again so the new rates show; a dataset that was closed
    // stays closed.
    if (q.isActive()) {
        q.close();
        q.open();
    }
    return written;
}

} // namespace document
