/*
 * Pulls the euro and dollar middle rates out of the bank's HTML by cutting the text at known
 * markers and handing only one small piece to the HTML parser. NbsAverageRate asks the Get
 * callback for the indicative page, lets Fragment choose where each currency's rate lies, and
 * passes each piece to NbsRateFromFragment. A missing marker gives an empty string, which ends as
 * a rate of 0 rather than an error.
 */
#include "NbsMiddleRates.h"

#include <QLocale>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <memory>

namespace document {

namespace {

// The text after the first occurrence of Marker; empty when Text has none.
QString After(const QString &Text, const QString &Marker)
{
    // Calls can be nested without checks: no marker is found in an empty text, so one miss makes
    // the whole chain empty.
    const qsizetype at = Text.indexOf(Marker);
    return at < 0 ? QString() : Text.mid(at + Marker.size());
}

// Walks node, its following siblings and all their descendants, so a search inside one element
// must start from its children.
void Collect(xmlNode *node, const char *name, QList<xmlNode *> &out)
{
    for (xmlNode *n = node; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && xmlStrcasecmp(n->name, reinterpret_cast<const xmlChar *>(name)) == 0)
            out << n;
        Collect(n->children, name, out);
    }
}

// The fragment for Code read from Page (S), following the row markers of the indicative page.
QString Fragment(const QString &S, const QString &Code, const std::function<QString(NbsPage)> &Get)
{
    const QString marker = QStringLiteral(">") + Code;
    QString e = After(S, marker);
    if (e.contains(QLatin1String(">zvani")))
        return After(After(After(e, QStringLiteral(">zvani")), QStringLiteral("<tr>")), QStringLiteral("<tr>"));
    // Skips the cell with the code and the one after it: ">EUR</td><td>1</td><td>117,17</td>"
    // leaves "<td>117,17</td>".
    if (e.contains(QLatin1String(">indikativni")))
        return After(After(After(Get(NbsPage::Middle), marker), QStringLiteral("</td>")), QStringLiteral("</td>"));
    return {};
}

} // namespace

double NbsRateFromFragment(const QString &Fragment)
{
    QString f = Fragment;
    const qsizetype end = f.indexOf(QLatin1String("</td>"));
    if (end >= 0)
        f.truncate(end + 5);
    // The cell is wrapped in a table row because a lone td has no valid parent for the parser.
    const QByteArray html = (QStringLiteral("<table><tr>") + f.trimmed() + QStringLiteral("</tr></table>")).toUtf8();
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        htmlReadMemory(html.constData(), static_cast<int>(html.size()), nullptr, "UTF-8",
                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        xmlFreeDoc);
    if (!doc)
        return 0;
    QList<xmlNode *> rows, cells;
    Collect(xmlDocGetRootElement(doc.get()), "tr", rows);
    if (rows.size() != 1)
        return 0;
    Collect(rows.first()->children, "td", cells);
    if (cells.isEmpty())
        return 0;
    // libxml allocates this copy, so it must go back through xmlFree once QString has taken the
    // text.
    xmlChar *content = xmlNodeGetContent(cells.first());
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(content)).replace(QLatin1Char(','), QLatin1Char('.')).trimmed();
    xmlFree(content);
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    return ok ? v : 0;
}

bool NbsAverageRate(const std::function<QString(NbsPage)> &Get, double &EURRate, double &USDRate)
{
    // Cleared before the first Get, so neither output keeps an old value when a fetch throws.
    EURRate = 0;
    USDRate = 0;
    QString e, u;
    const QString s = Get(NbsPage::Indicative);
    if (s.contains(QLatin1String(">EUR"))) {
        e = Fragment(s, QStringLiteral("EUR"), Get);
        u = Fragment(s, QStringLiteral("USD"), Get);
    } else {
        const QString m = Get(NbsPage::Middle);
        e = After(After(After(m, QStringLiteral(">EUR")), QStringLiteral("</td>")), QStringLiteral("</td>"));
        u = After(After(After(m, QStringLiteral(">USD")), QStringLiteral("</td>")), QStringLiteral("</td>"));
    }
    if (!e.isEmpty())
        EURRate = NbsRateFromFragment(e);
    if (!u.isEmpty())
        USDRate = NbsRateFromFragment(u);
    return EURRate != 0 || USDRate != 0;
}

} // namespace document
