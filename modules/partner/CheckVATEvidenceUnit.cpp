#include "CheckVATEvidenceUnit.h"

#include <QUrl>

#include "core/PelUtils.h"
#include "RegisterHttp.h"

namespace partner {

namespace {

const QString kWrapperBegin = QStringLiteral("<!-- Begin Wrapper ============================================== -->");
const QString kWrapperEnd = QStringLiteral("<!-- End Wrapper -->");
const QString kValueCell = QStringLiteral("<td class=\"apr-general-data\">");

// The text after the first Marker; empty when there is none.
QString after(const QString &text, const QString &marker)
{
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? QString() : text.mid(at + marker.size());
}

// The text between the first Begin and the next End; empty when either is missing.
QString between(const QString &text, const QString &begin, const QString &end)
{
    const qsizetype at = text.indexOf(begin);
    if (at < 0)
        return {};
    const qsizetype from = at + begin.size();
    const qsizetype to = text.indexOf(end, from);
    return to < 0 ? QString() : text.mid(from, to - from);
}

QString unescapeAmp(QString link)
{
    return link.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// The link of the sub-page after Marker: the href that follows it, up to "\">".
QString linkAfter(const QString &block, const QString &marker)
{
    return unescapeAmp(between(after(block, marker), QStringLiteral("href=\""), QStringLiteral("\">")).trimmed());
}

// The cleaned address or business-data page: the agency's own link for a company, the relay's
// page for an entrepreneur; empty when the block links to neither.
QString subPage(TRegisterHttp &http, const QString &block, const QString &agencyMarker, const QString &relayMarker,
                const QString &addin)
{
    if (block.contains(agencyMarker)) {
        const QString link = linkAfter(block, agencyMarker);
        if (link.isEmpty())
            return {};
        return CleanRegisterPage(http.Get(http.Follow(link, http.AgencyUrl(QStringLiteral("/")))));
    }
    if (!block.contains(relayMarker))
        return {};
    const QString link = linkAfter(block, relayMarker);
    const QString rnd = after(link, QStringLiteral("rnd="));
    QString beid = after(link, QStringLiteral("beid="));
    const qsizetype end = beid.indexOf(QLatin1String("rnd="));
    if (end >= 0)
        beid.truncate(qMax<qsizetype>(0, end - 1));
    auto value = [](const QString &v) { return UrlValue(QUrl::fromPercentEncoding(v.toUtf8())); };
    return CleanRegisterPage(http.Get(http.RelayUrl(QStringLiteral("/torvaneaprenterpreneur.php?addin=%1&beid=%2&rnd=%3")
                                                        .arg(addin, value(beid), value(rnd)))));
}

} // namespace

QString CleanRegisterPage(const QString &Page)
{
    // The pages mix Latin and Cyrillic; the suite keeps Latin. Decoded as Unicode text, only the
    // Cyrillic letters change; Latin text (VRŠAC, Kovač) passes untouched.
    return Win1251ToWin1250(Page.trimmed()).trimmed();
}

QString AprValue(const QString &Text, const QString &Label)
{
    const qsizetype at = Text.indexOf(Label);
    if (at < 0)
        return {};
    const qsizetype cell = Text.indexOf(kValueCell, at + Label.size());
    if (cell < 0)
        return {};
    const qsizetype from = cell + kValueCell.size();
    const qsizetype to = Text.indexOf(QLatin1String("</td>"), from);
    return to < 0 ? QString() : Text.mid(from, to - from).trimmed();
}

bool GetPartnerVATEvidence(TRegisterHttp &Http, const QString &Number, QString &Name, QString &City, QString &Address,
                           QString &Code, QString &Status)
{
    Name.clear();
    City.clear();
    Address.clear();
    Code.clear();
    Status.clear();
    const QString relayUrl = Http.RelayUrl(QStringLiteral("/torvaneapr.php?mbr=") + UrlValue(Number.trimmed()));
    const QString relay = Http.Get(relayUrl);
    // The relay's answer names the register page; it may only lead to the configured hosts.
    const QString link = unescapeAmp(between(relay, QStringLiteral("href=\""), QStringLiteral("\"")).trimmed());
    const QString block = CleanRegisterPage(between(Http.Get(Http.Follow(link, relayUrl)), kWrapperBegin, kWrapperEnd));
    if (block.isEmpty())
        return false;

    Name = AprValue(block, QStringLiteral("Poslovno ime"));
    if (Name.isEmpty() && block.contains(QLatin1String("Naziv")))
        Name = AprValue(block, QStringLiteral("Naziv"));

    const QString addresses = subPage(Http, block, QStringLiteral("<!-- 3. AddressData -->"),
                                      QStringLiteral("<!--  Podaci o adresama -->"), QStringLiteral("PodaciOAdresama"));
    City = AprValue(addresses, QStringLiteral("Mesto"));
    if (addresses.contains(QLatin1String("Ulica, broj i slovo")))
        Address = AprValue(addresses, QStringLiteral("Ulica, broj i slovo"));
    else
        Address = (AprValue(addresses, QStringLiteral("Ulica")) + QLatin1Char(' ') +
                   AprValue(addresses, QStringLiteral("Broj i slovo")))
                      .trimmed();

    const QString business = subPage(Http, block, QStringLiteral("<!-- 4. BusinessData -->"),
                                     QStringLiteral("<!--  Poslovni podaci -->"), QStringLiteral("PoslovniPodaci"));
    Code = AprValue(business, QStringLiteral("PIB"));
    Status = AprValue(block, QStringLiteral("Status"));
    return true;
}

} // namespace partner
