/*
 * Reads an entity's blockade status, accounts and registration number out of the account
 * register's HTML pages by tax number. The three Get functions fetch a page through TRegisterHttp
 * and search its raw source for a label. For the status and the accounts NbsRowAt then cuts out
 * the row behind the label, and firstCellOfSingleRow lets libxml2 turn such a fragment into plain
 * text. The loops over repeated labels pass the position NbsRowAt returns back in as the next
 * start. The two ForCard functions at the end reshape values already read and touch no page.
 */
#include "CheckNBSStatusUnit.h"

#include <QLocale>
#include <QRegularExpression>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <memory>

#include "platform/Format.h"

#include "RegisterHttp.h"

namespace partner {

namespace {

// The labels are compared with the page source before any parsing, so tags and character entities
// must be spelled as the source has them.
const QString kStatusLabel = QStringLiteral("<td>Status:");
const QString kAccountLabel = QStringLiteral("<td>Ra&#269;un:");
const QString kNumberLabel = QStringLiteral("Mati&#269;ni broj:");

struct DocDeleter
{
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
struct ContextDeleter
{
    void operator()(xmlXPathContext *c) const { xmlXPathFreeContext(c); }
};
struct ObjectDeleter
{
    void operator()(xmlXPathObject *o) const { xmlXPathFreeObject(o); }
};

int nodeCount(xmlXPathObject *o)
{
    return (o && o->nodesetval) ? o->nodesetval->nodeNr : 0;
}

// The text of the first cell of Html when it holds exactly one table row; empty otherwise.
QString firstCellOfSingleRow(const QString &html)
{
    const QByteArray bytes = html.toUtf8();
    // The unique_ptrs are declared in order of dependence: on return the XPath results go first,
    // then the context, then the document whose nodes they point into.
    std::unique_ptr<xmlDoc, DocDeleter> doc(htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                                           HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
    if (!doc)
        return {};
    std::unique_ptr<xmlXPathContext, ContextDeleter> context(xmlXPathNewContext(doc.get()));
    if (!context)
        return {};
    std::unique_ptr<xmlXPathObject, ObjectDeleter> rows(xmlXPathEvalExpression(BAD_CAST "//tr", context.get()));
    if (nodeCount(rows.get()) != 1)
        return {};
    // The parentheses pick the first cell of the whole document; without them [1] would apply
    // within each parent.
    std::unique_ptr<xmlXPathObject, ObjectDeleter> cell(xmlXPathEvalExpression(BAD_CAST "(//tr//td)[1]", context.get()));
    if (nodeCount(cell.get()) < 1)
        return {};
    // libxml2 returns an allocated copy with entities decoded; it belongs to the caller, hence the
    // xmlFree once the text is copied.
    xmlChar *content = xmlNodeGetContent(cell->nodesetval->nodeTab[0]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(content)).trimmed();
    xmlFree(content);
    return text;
}

// A missing marker gives an empty string, so calls can be nested: a failed inner search leaves the
// outer one empty too.
QString after(const QString &text, const QString &marker)
{
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? QString() : text.mid(at + marker.size());
}

QString rirPage(TRegisterHttp &http, const QString &type, const QString &code)
{
    return http.Get(http.BankUrl(QStringLiteral("/rir_pn/pn_rir.html.jsp?type=%1&pib=%2").arg(type, UrlValue(code.trimmed()))));
}

// The accounts of one page of the register, appended to Accounts.
bool walkAccounts(const QString &page, QString &accounts)
{
    bool found = false;
    qsizetype from = 0;
    for (;;) {
        qsizetype next = -1;
        const TNbsRow row = NbsRowAt(page, kAccountLabel, from, next);
        if (next < 0)
            break;
        // Moved on before the checks below, because their continue would otherwise find the same
        // label again without end.
        from = next;
        // An account under blockade says so before the next "broj:".
        const QString rest = page.mid(next);
        // The search for a blockade stops at the next "broj:", so that a later account's blockade
        // does not drop this one. With no further "broj:" the whole remainder is looked at.
        const qsizetype number = rest.indexOf(QLatin1String("broj:"));
        if ((number < 0 ? rest : rest.left(number)).contains(QLatin1String("blokadi")))
            continue;
        if (row.Value.isEmpty())
            continue;
        if (!accounts.isEmpty())
            accounts += QLatin1Char(',');
        accounts += row.Value;
        found = true;
    }
    return found;
}

} // namespace

TNbsRow NbsRowAt(const QString &Text, const QString &Label, qsizetype From, qsizetype &Next)
{
    TNbsRow row;
    const qsizetype at = Text.indexOf(Label, From);
    if (at < 0) {
        Next = -1;
        return row;
    }
    // Set as soon as the label is found, even if the cell's end is missing, so a caller's loop
    // still advances.
    Next = at + Label.size();
    const qsizetype cellEnd = Text.indexOf(QLatin1String("</td>"), Next);
    if (cellEnd < 0)
        return row;
    row.HasRow = true;
    // Skips the five characters of "</td>". From "<td>Status:</td><td>X</td></tr>" the fragment is
    // "<td>X</td>", which is wrapped in a table row again for the parser.
    const qsizetype from = cellEnd + 5;
    const qsizetype rowEnd = Text.indexOf(QLatin1String("</tr>"), from);
    const QString fragment = (rowEnd < 0 ? Text.mid(from) : Text.mid(from, rowEnd - from)).trimmed();
    row.Value = firstCellOfSingleRow(QStringLiteral("<table><tr>") + fragment + QStringLiteral("</tr></table>"));
    return row;
}

TNbsRow NbsRowAfter(const QString &Text, const QString &Label)
{
    qsizetype next = -1;
    return NbsRowAt(Text, Label, 0, next);
}

double NbsAmount(const QString &Text)
{
    QString t = Text.trimmed();
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    // Anything but digits, points, commas and a leading minus gives 0, once plain and non-breaking
    // spaces are removed.
    static const QRegularExpression shape(QStringLiteral("^-?[0-9.,]+$"));
    if (!shape.match(t).hasMatch())
        return 0;
    const qsizetype comma = t.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        // "1.234,56": the comma is the decimal separator, the points group thousands.
        t = t.left(comma).remove(QLatin1Char('.')).remove(QLatin1Char(',')) + QLatin1Char('.') + t.mid(comma + 1);
    } else if (t.count(QLatin1Char('.')) == 1 && t.size() - t.indexOf(QLatin1Char('.')) - 1 <= 2) {
        // "100.5" or "100.50": a decimal point.
    } else {
        // Several points, or one followed by three or more digits, are grouping: "1.234" becomes
        // 1234.
        t.remove(QLatin1Char('.'));
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok ? v : 0;
}

// Asks for a second page only when a status row reports a blockade; otherwise Blocked and Days
// stay as passed.
bool GetPartnerNBSStatus(TRegisterHttp &Http, const QString &Code, QString &Blocked, QString &Days)
{
    const QString page = rirPage(Http, QStringLiteral("rir_results"), Code);
    bool blocked = false;
    qsizetype from = 0;
    for (;;) {
        qsizetype next = -1;
        const TNbsRow row = NbsRowAt(page, kStatusLabel, from, next);
        if (next < 0)
            break;
        from = next;
        if (row.Value.contains(QLatin1String("blokiran"))) {
            blocked = true;
            break;
        }
    }
    if (!blocked)
        return false;

    Http.Pause(Http.Settings().BlockadeDelay);
    // If this label is missing, details is empty and the entity still counts as blocked, with
    // amount 0 and Days "0".
    const QString details = after(rirPage(Http, QStringLiteral("pn_results"), Code), QStringLiteral("<td>Poreski broj:"));
    double amount = 0;
    if (!details.contains(QLatin1String("<td>Ukupan iznos blokade:"))) {
        Days = QStringLiteral("0");
    } else {
        amount = NbsAmount(NbsRowAfter(details, QStringLiteral("<td>Ukupan iznos blokade:")).Value);
        const TNbsRow days = NbsRowAfter(details, QStringLiteral("Ukupno:"));
        if (days.HasRow)
            Days = days.Value.isEmpty() ? QStringLiteral("0") : days.Value;
    }
    Blocked = pel::FormatFloat(QStringLiteral("#,##0.00"), amount);
    return true;
}

bool GetPartnerNBSBankAccounts(TRegisterHttp &Http, const QString &Code, QString &Accounts)
{
    const QString firstUrl = Http.BankUrl(QStringLiteral("/rir_pn/pn_rir.html.jsp?type=rir_results&pib=") + UrlValue(Code.trimmed()));
    const QString page = Http.Get(firstUrl);
    QString second;
    if (page.contains(QLatin1String("Prethodna"))) {
        QString link = after(after(page, QStringLiteral("Prethodna")), QStringLiteral("href=\""));
        // Without a closing quote the link becomes empty and no second page is requested.
        link.truncate(qMax<qsizetype>(0, link.indexOf(QLatin1Char('"'))));
        link.replace(QLatin1String("&amp;"), QLatin1String("&"));
        // The link is relative to the register's folder; it may not lead anywhere else.
        if (!link.trimmed().isEmpty())
            second = Http.Follow(link, Http.BankUrl(QStringLiteral("/rir_pn/")));
    }
    bool found = walkAccounts(page, Accounts);
    // walkAccounts stands left of the || so that it runs even when the first page already gave
    // accounts.
    if (!second.isEmpty())
        found = walkAccounts(Http.Get(second), Accounts) || found;
    return found;
}

bool GetPartnerNBSNumber(TRegisterHttp &Http, const QString &Code, QString &Number)
{
    const QString page = rirPage(Http, QStringLiteral("rir_results"), Code);
    QString text = after(page, kNumberLabel);
    const qsizetype end = text.indexOf(QLatin1String("</a>"));
    if (end >= 0)
        text.truncate(end);
    if (text.trimmed().isEmpty())
        return false;
    // Keeps what follows the end of the link's opening tag: <a href="x">123 leaves 123. Number is
    // assigned only if the parser then finds text.
    text = after(after(text, QStringLiteral("<a")), QStringLiteral("\">")).trimmed();
    const QString value = firstCellOfSingleRow(QStringLiteral("<table><tr><td>") + text + QStringLiteral("</td></tr></table>"));
    if (value.isEmpty())
        return false;
    Number = value;
    return true;
}

QString NbsAccountForCard(const QString &Account)
{
    const QString a = Account.trimmed();
    if (a.size() > 20)
        return {};
    if (a.size() <= 4)
        return a;
    qsizetype i = 4;
    // "160-0000000123456-78" becomes "160-123456-78". Stopping before the last character turns
    // "160-000" into "160-0".
    while (i < a.size() - 1 && a.at(i) == QLatin1Char('0'))
        ++i;
    return a.left(4) + a.mid(i);
}

QString NbsNumberForCard(const QString &Number)
{
    const QString n = Number.trimmed();
    // "1234567" becomes "01234567"; eight characters or more are kept whole.
    return n.size() < 8 ? n.rightJustified(8, QLatin1Char('0')) : n;
}

} // namespace partner
