// The online register checks against fixture pages served on loopback: the business register
// through the relay and the agency's site, the national bank's account register, and the
// client's guards (configured hosts only, time-outs, cancel, proxy).

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FixtureHttpServer.h"

#include "CheckNBSStatusUnit.h"
#include "CheckVATEvidenceUnit.h"
#include "PartnerResourceStrings.h"
#include "RegisterHttp.h"
#include "platform/Connection.h"
#include "core/CustomDMUnit.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

using namespace partner;

namespace {

// Taken from the same resource header the program includes, so the tests compare whole messages
// without repeating the text.
const QString kConnectErr = QString::fromUtf8(REGISTER_CONNECT_ERR);
const QByteArray kUserAgent = "Mozilla/3.0 (compatible; Vendrel Torvane a)";

// The "Naziv" in the menu stands before the Begin marker as a decoy: a search over the whole page
// instead of the wrapped part would meet it first.
QByteArray aprWrapper(const QByteArray &inner)
{
    return "<html><body><div>menu Naziv</div>\n"
           "<!-- Begin Wrapper ============================================== -->\n" +
           inner + "\n<!-- End Wrapper -->\n</body></html>";
}

// The blanks around the value are deliberate input: the tests expect values without them.
QByteArray aprRow(const QByteArray &label, const QByteArray &value)
{
    return "<tr><td class=\"apr-label\">" + label + "</td><td class=\"apr-general-data\"> " + value + " </td></tr>\n";
}

// The message a pel::Error carried, or "<none>".
template <typename Work>
QString errorOf(Work work)
{
    // A cancelled wait gets a marker of its own, so it can't pass for a reported error. Exceptions
    // of other types leave the helper and fail the test.
    try {
        work();
    } catch (const EAbort &) {
        return QStringLiteral("<abort>");
    } catch (const pel::Error &e) {
        return e.message();
    }
    return QStringLiteral("<none>");
}

} // namespace

TEST(OnlineCheckText, AmountsAccountsAndNumbers)
{
    // The register writes "1.234,56"; a lone point with one or two digits after it is a decimal point.
    const struct
    {
        const char *text;
        // Three digits after a lone point make a thousands group, so "1.234" is 1234 while
        // "100.50" is 100.5. Text that isn't wholly a number counts as 0, even when it starts with
        // digits as "12a,5" does.
        double value;
    } amounts[] = {{"1.234,56", 1234.56}, {"100", 100},         {"100,5", 100.5},       {"1.234,5", 1234.5},
                   {"1.234.567,89", 1234567.89}, {"100.50", 100.5}, {"1.234", 1234}, {" 12,00 ", 12},
                   {"", 0},             {"abc", 0},          {"12a,5", 0}};
    for (const auto &c : amounts)
        EXPECT_DOUBLE_EQ(NbsAmount(QString::fromUtf8(c.text)), c.value) << c.text;

    // Leading zeros go from the middle part only, and a part made of zeros keeps one. The third
    // account has a longer middle part and gives an empty string, although its value is just 1.
    EXPECT_EQ(NbsAccountForCard(QStringLiteral("160-0000000123456-78")), QStringLiteral("160-123456-78"));
    EXPECT_EQ(NbsAccountForCard(QStringLiteral("160-00000")), QStringLiteral("160-0"));
    EXPECT_EQ(NbsAccountForCard(QStringLiteral("908-0000000000000000001-11")), QString());
    // Seven digits are padded with one zero in front to make eight.
    EXPECT_EQ(NbsNumberForCard(QStringLiteral("1234567")), QStringLiteral("01234567"));
    EXPECT_EQ(NbsNumberForCard(QStringLiteral("12345678")), QStringLiteral("12345678"));
    // A longer number (a personal number) is kept as it is.
    EXPECT_EQ(NbsNumberForCard(QStringLiteral("0101990710123")), QStringLiteral("0101990710123"));
}

// The two-letter results keep a small second letter even inside capitals: КОЊ gives KONj and ЂУРА
// gives DjURA. Blanks at both ends are dropped.
TEST(OnlineCheckText, PagesAreReadByTheirLabels)
{
    // Cyrillic becomes Latin; Latin text passes untouched (VRŠAC stays VRŠAC).
    EXPECT_EQ(CleanRegisterPage(QStringLiteral("  ПРЕДУЗЕЋЕ КОЊ Љиљана ЂУРА VRŠAC Ržanj Sša ")),
              QStringLiteral("PREDUZEĆE KONj Ljiljana DjURA VRŠAC Ržanj Sša"));
    // AprValue trims the cell but leaves entities as they are, so "&amp;" survives. A label with
    // no value cell after it ("Mesto") and a label that isn't there ("PIB") both give an empty
    // string.
    const QString block = QStringLiteral("<td>Naziv</td><td class=\"apr-general-data\"> A &amp; B </td><td>Mesto</td>");
    EXPECT_EQ(AprValue(block, QStringLiteral("Naziv")), QStringLiteral("A &amp; B"));
    EXPECT_EQ(AprValue(block, QStringLiteral("Mesto")), QString());
    EXPECT_EQ(AprValue(block, QStringLiteral("PIB")), QString());

    // Unlike AprValue, NbsRowAfter decodes entities, so "&#269;" comes back as "č". HasRow is
    // false both for a label that is absent and for one whose row is cut off before its end.
    const QString rows = QStringLiteral("<tr><td>Status:</td><td> Ra&#269;un je blokiran </td></tr>"
                                        "<tr><td>Dva:</td><td>a</td></tr><tr><td>b</td></tr>"
                                        "<tr><td>Kraj:");
    EXPECT_EQ(NbsRowAfter(rows, QStringLiteral("<td>Status:")).Value, QStringLiteral("Račun je blokiran"));
    EXPECT_FALSE(NbsRowAfter(rows, QStringLiteral("<td>Nema:")).HasRow);
    EXPECT_FALSE(NbsRowAfter(rows, QStringLiteral("<td>Kraj:")).HasRow);
    // The label's own row lacks its end tag, so the text up to the next one runs into a second
    // row. HasRow and Value are checked apart because a row can be found without yielding a usable
    // value.
    const TNbsRow cut = NbsRowAfter(QStringLiteral("<td>Dva:</td><td>a</td><tr><td>b</td></tr>"), QStringLiteral("<td>Dva:"));
    EXPECT_TRUE(cut.HasRow);
    EXPECT_EQ(cut.Value, QString()); // two rows: no value
}

TEST(OnlineCheckText, OnlyConfiguredHostsAreFollowed)
{
    // The three settings cover the accepted forms: a bare name, a URL with a trailing slash, and a
    // plain-http URL with a port.
    TRegisterSettings s;
    s.RelayHost = QStringLiteral("relay.example");
    s.AgencyHost = QStringLiteral("https://pretraga2.apr.gov.rs/");
    s.NationalBankHost = QStringLiteral("http://127.0.0.1:8080");
    TRegisterHttp http(s);
    // The page on which the link stood; relative links such as "/Subjekt/5" are resolved against
    // it.
    const QString from = QStringLiteral("https://relay.example/torvaneapr.php?mbr=1");
    const struct
    {
        const char *link;
        // The expected result, where empty means refused. For an accepted link the configured
        // scheme wins (http to the agency becomes https), and user name and fragment are dropped.
        // The host must match as a whole, ignoring case, so neither a longer name that starts with
        // the agency's nor one that mentions it in the query gets through. The port counts too:
        // 9999 fails where 8080 is configured, and "localhost" is not taken for 127.0.0.1.
        const char *address;
    } cases[] = {
        {"http://pretraga2.apr.gov.rs/Subjekt?id=5&tip=1", "https://pretraga2.apr.gov.rs/Subjekt?id=5&tip=1"},
        {"https://PRETRAGA2.apr.gov.rs/x#top", "https://pretraga2.apr.gov.rs/x"},
        {"https://someone@pretraga2.apr.gov.rs/x", "https://pretraga2.apr.gov.rs/x"},
        {"/Subjekt/5", "https://relay.example/Subjekt/5"},
        {"http://127.0.0.1:8080/rir_pn/a", "http://127.0.0.1:8080/rir_pn/a"},
        {"https://evil.example/Subjekt", ""},
        {"https://pretraga2.apr.gov.rs.evil.example/", ""},
        {"https://evil.example/?x=pretraga2.apr.gov.rs", ""},
        {"https://pretraga2.apr.gov.rs:8443/x", ""},
        {"http://127.0.0.1:9999/x", ""},
        {"http://localhost:8080/x", ""},
        {"ftp://pretraga2.apr.gov.rs/x", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(http.AllowedAddress(QString::fromUtf8(c.link), from), QString::fromUtf8(c.address)) << c.link;

    // A name without a scheme gets https. A base may carry nothing beyond scheme, host and port:
    // another scheme, a path, a user name or a missing host makes the result invalid.
    EXPECT_EQ(RegisterBase(QStringLiteral("www.nbs.rs")).toString(), QStringLiteral("https://www.nbs.rs"));
    for (const char *bad : {"ftp://www.nbs.rs", "https://www.nbs.rs/rir_pn", "https://a@www.nbs.rs", "", "http://"})
        EXPECT_FALSE(RegisterBase(QString::fromUtf8(bad)).isValid()) << bad;
}

// gtest builds a new fixture for each test, so routes and logged requests never carry over from
// one test to the next.
class OnlineChecksTest : public ::testing::Test
{
protected:
    TRegisterSettings settings() const
    {
        TRegisterSettings s;
        s.RelayHost = relay.base();
        s.AgencyHost = agency.base();
        s.NationalBankHost = bank.base();
        // Kept short so that a failing test ends soon. The values are in seconds, as the time-out
        // test shows by setting 1 and allowing 4000 ms.
        s.ConnectTimeout = 2;
        s.Timeout = 5;
        s.BlockadeDelay = 0;
        return s;
    }
    // Passes without checking anything when the server saw no request, so callers need other
    // checks to prove that requests were made.
    void expectOurAgent(const FixtureHttpServer &server)
    {
        for (const FixtureHttpServer::Request &r : server.requests())
            EXPECT_EQ(r.userAgent, kUserAgent) << r.target.constData();
    }

    FixtureHttpServer relay;
    FixtureHttpServer agency;
    FixtureHttpServer bank;
    // Not part of settings(), so in the host tests an empty log here proves that no request went
    // astray. The proxy test uses it as the proxy instead.
    FixtureHttpServer foreign;
};

TEST_F(OnlineChecksTest, BusinessRegisterOfACompany)
{
    // The link is written with "&amp;" while the agency's route below has a plain "&". If the
    // client did not decode it, the target would match no route and the 404 page would come back.
    relay.page("/torvaneapr.php?mbr=08765432",
               "<html>Preusmeravanje: <a href=\"" + agency.base().toUtf8() + "/Subjekt?id=5&amp;tip=1\">dalje</a></html>");
    // The Cyrillic label holds the wanted name, and the "Naziv" row after it is a decoy whose
    // value must not win. The two numbered comments mark which link leads to the address and which
    // to the business data.
    agency.page("/Subjekt?id=5&tip=1",
                aprWrapper("<table>" + aprRow("Пословно име", "ПРЕДУЗЕЋЕ КОЊ ДОО") + aprRow("Naziv", "pogrešno") +
                           aprRow("Status", "Aktivno") + "</table>\n<!-- 3. AddressData --><a href=\"/Adrese?id=5&amp;s=3\">A</a>\n"
                           "<!-- 4. BusinessData --><a href=\"/Poslovni?id=5\">P</a>"));
    agency.page("/Adrese?id=5&s=3", "<table>" + aprRow("Mesto", "VRŠAC") + aprRow("Ulica, broj i slovo", "Žarka Zrenjanina 12") +
                                        "</table>");
    agency.page("/Poslovni?id=5", "<table>" + aprRow("PIB", "100200300") + "</table>");

    TRegisterHttp http(settings());
    QString name, city, address, code, status;
    ASSERT_TRUE(GetPartnerVATEvidence(http, QStringLiteral("08765432"), name, city, address, code, status));
    EXPECT_EQ(name, QStringLiteral("PREDUZEĆE KONj DOO"));
    EXPECT_EQ(city, QStringLiteral("VRŠAC"));
    EXPECT_EQ(address, QStringLiteral("Žarka Zrenjanina 12"));
    EXPECT_EQ(code, QStringLiteral("100200300"));
    EXPECT_EQ(status, QStringLiteral("Aktivno"));
    EXPECT_EQ(relay.targets(), QList<QByteArray>({"/torvaneapr.php?mbr=08765432"}));
    // The exact list fixes the order as well: the entity's page first, then the address, then the
    // business data, each fetched once.
    EXPECT_EQ(agency.targets(), QList<QByteArray>({"/Subjekt?id=5&tip=1", "/Adrese?id=5&s=3", "/Poslovni?id=5"}));
    expectOurAgent(relay);
    expectOurAgent(agency);
}

TEST_F(OnlineChecksTest, BusinessRegisterOfAnEntrepreneurThroughTheRelay)
{
    // The slash of "60000001/2" must reach the relay as %2F, because the route is keyed by the
    // target exactly as sent.
    relay.page("/torvaneapr.php?mbr=60000001%2F2",
               "<a href=\"" + agency.base().toUtf8() + "/Preduzetnik?id=9\">x</a>");
    // The markers differ from a company's page, and the links carry beid and rnd values that have
    // to be picked out of them.
    agency.page("/Preduzetnik?id=9",
                aprWrapper(aprRow("Naziv", "Петар Петровић ПР Ђорђе") + aprRow("Status", "Aktivan") +
                           "<!--  Podaci o adresama --><a href=\"/x?beid=4411&amp;rnd=a%2Fb\">A</a>\n"
                           "<!--  Poslovni podaci --><a href=\"/y?beid=4411&amp;rnd=zz9\">P</a>"));
    // For an entrepreneur the detail pages are asked from the relay, not from the agency: addin
    // names the part wanted, and beid and rnd come from the matching link. The rnd value must stay
    // encoded as "a%2Fb"; decoding it or encoding it twice would miss this route.
    relay.page("/torvaneaprenterpreneur.php?addin=PodaciOAdresama&beid=4411&rnd=a%2Fb",
               aprRow("Mesto", "Нови Сад") + aprRow("Ulica", "Bulevar oslobođenja") + aprRow("Broj i slovo", "7a"));
    relay.page("/torvaneaprenterpreneur.php?addin=PoslovniPodaci&beid=4411&rnd=zz9", aprRow("PIB", "109876543"));

    TRegisterHttp http(settings());
    QString name, city, address, code, status;
    // The number is placed into the address encoded.
    ASSERT_TRUE(GetPartnerVATEvidence(http, QStringLiteral("60000001/2"), name, city, address, code, status));
    EXPECT_EQ(name, QStringLiteral("Petar Petrović PR Djorđe"));
    EXPECT_EQ(city, QStringLiteral("Novi Sad"));
    // Joined from two rows, "Ulica" and "Broj i slovo", whereas a company's page has both in a
    // single row.
    EXPECT_EQ(address, QStringLiteral("Bulevar oslobođenja 7a"));
    EXPECT_EQ(code, QStringLiteral("109876543"));
    EXPECT_EQ(status, QStringLiteral("Aktivan"));
    // The search and the two detail pages; the agency is asked only for the entity's own page.
    EXPECT_EQ(relay.targets().size(), 3);
    EXPECT_EQ(agency.targets(), QList<QByteArray>({"/Preduzetnik?id=9"}));
}

TEST_F(OnlineChecksTest, RelayAndRedirectsLeadOnlyToConfiguredHosts)
{
    // An empty register block: the register has no such entity.
    relay.page("/torvaneapr.php?mbr=1", "<a href=\"" + agency.base().toUtf8() + "/Prazno\">x</a>");
    agency.page("/Prazno", aprWrapper("   "));
    TRegisterHttp http(settings());
    QString name, city, address, code, status;
    // An entity that isn't there is an ordinary false result, not an exception.
    EXPECT_FALSE(GetPartnerVATEvidence(http, QStringLiteral("1"), name, city, address, code, status));

    // The relay's answer points elsewhere: refused before any connection is made.
    const QByteArray elsewhere = foreign.base().toUtf8() + "/Subjekt?id=1";
    relay.page("/torvaneapr.php?mbr=2", "<a href=\"" + elsewhere + "\">x</a>");
    // The whole message is compared once: the general connection text, then a line break and the
    // reason with the refused address. The cases below only look for the address inside it.
    EXPECT_EQ(errorOf([&] { GetPartnerVATEvidence(http, QStringLiteral("2"), name, city, address, code, status); }),
              kConnectErr + QStringLiteral("\n\rAdresa \"%1\" nije među podešenim adresama javnih registara.")
                                .arg(QString::fromUtf8(elsewhere)));
    relay.page("/torvaneapr.php?mbr=3", "<a href=\"file:///etc/passwd\">x</a>");
    EXPECT_NE(errorOf([&] { GetPartnerVATEvidence(http, QStringLiteral("3"), name, city, address, code, status); })
                  .indexOf(QLatin1String("file:///etc/passwd")),
              -1);
    // A redirect is checked like a link: within the host it is followed, elsewhere refused.
    relay.page("/torvaneapr.php?mbr=4", "<a href=\"" + agency.base().toUtf8() + "/Seli\">x</a>");
    // The link itself is allowed, so the agency is contacted; the refusal comes from the Location
    // it answers with.
    agency.redirect("/Seli", foreign.base().toUtf8() + "/ukradi");
    EXPECT_NE(errorOf([&] { GetPartnerVATEvidence(http, QStringLiteral("4"), name, city, address, code, status); })
                  .indexOf(QLatin1String("/ukradi")),
              -1);
    // The relative Location is resolved against the agency, so the request ends on the empty
    // wrapper and gives false like the first case.
    agency.redirect("/Premesti", "/Prazno");
    relay.page("/torvaneapr.php?mbr=5", "<a href=\"" + agency.base().toUtf8() + "/Premesti\">x</a>");
    EXPECT_FALSE(GetPartnerVATEvidence(http, QStringLiteral("5"), name, city, address, code, status));
    // Checked after all the cases above, so it covers the refused link and the refused redirect
    // together.
    EXPECT_TRUE(foreign.requests().isEmpty());

    // A relay that is not set up is named.
    TRegisterSettings noRelay = settings();
    noRelay.RelayHost.clear();
    TRegisterHttp unset(noRelay);
    EXPECT_EQ(errorOf([&] { GetPartnerVATEvidence(unset, QStringLiteral("1"), name, city, address, code, status); }),
              QStringLiteral("Adresa servera za preuzimanje podataka nije podešena (odeljak OnlineRegisters, ključ "
                             "RelayHost u datoteci torvane.ini)."));
}

namespace {

// Holds two accounts, each with its Status row after it: the first is active, the second blocked.
// The registration number is link text with blanks around it, and its label is written with an
// entity. The last row leads to the second page, again with "&amp;" in the address, so one fixture
// serves the status, account and number tests.
const QByteArray kAccountsPage =
    "<table>"
    "<tr><td>Naziv:</td><td>ACME</td></tr>"
    "<tr><td>Mati&#269;ni broj:</td><td><a href=\"x?mb=0876543\"> 0876543 </a></td></tr>"
    "<tr><td>Ra&#269;un:</td><td>160-0000000123456-78</td></tr>"
    "<tr><td>Status:</td><td>Aktivan</td></tr>"
    "<tr><td>Redni broj:</td><td>1</td></tr>"
    "<tr><td>Ra&#269;un:</td><td>205-0000000000111-22</td></tr>"
    "<tr><td>Status:</td><td>Ra&#269;un u blokadi - blokiran</td></tr>"
    "<tr><td>Redni broj:</td><td>2</td></tr>"
    "<tr><td>Prethodna</td><td><a href=\"pn_rir.html.jsp?type=rir_results&amp;pib=100200300&amp;strana=2\">2</a></td></tr>"
    "</table>";
// These accounts have no Status row, and the account test expects both in its list: only a row
// that says blocked removes an account.
const QByteArray kSecondPage = "<table><tr><td>Ra&#269;un:</td><td>340-0000000000999-01</td></tr>"
                               "<tr><td>Ra&#269;un:</td><td>908-0000000000000000001-11</td></tr></table>";

} // namespace

TEST_F(OnlineChecksTest, AccountRegisterOfTheNationalBank)
{
    bank.page("/rir_pn/pn_rir.html.jsp?type=rir_results&pib=100200300", kAccountsPage);
    bank.page("/rir_pn/pn_rir.html.jsp?type=rir_results&pib=100200300&strana=2", kSecondPage);
    // The amount label stands twice on purpose. The 9,99 before the tax-number row must be passed
    // over in favour of the 1.234,5 after it.
    bank.page("/rir_pn/pn_rir.html.jsp?type=pn_results&pib=100200300",
              "<tr><td>Ukupan iznos blokade:</td><td>9,99</td></tr>"
              "<tr><td>Poreski broj:</td><td>100200300</td></tr>"
              "<tr><td>Ukupan iznos blokade:</td><td> 1.234,5 </td></tr>"
              "<tr><td>Dani u blokadi, Ukupno:</td><td>15</td></tr>");
    TRegisterHttp http(settings());

    // Blocked: the amount and the days from the details page, read after the tax number.
    QString blocked, days = QStringLiteral("?");
    ASSERT_TRUE(GetPartnerNBSStatus(http, QStringLiteral("100200300"), blocked, days));
    // The page's "1.234,5" comes back with two decimals, so the amount is formatted anew and not
    // copied from the page.
    EXPECT_EQ(blocked, QStringLiteral("1.234,50"));
    EXPECT_EQ(days, QStringLiteral("15"));

    // Accounts of both pages in page order after the caller's, the blocked one left out.
    QString accounts = QStringLiteral("111-1-11");
    ASSERT_TRUE(GetPartnerNBSBankAccounts(http, QStringLiteral("100200300"), accounts));
    // 205-0000000000111-22 is missing because of its status. The numbers keep their leading zeros
    // here; shortening them is left to NbsAccountForCard.
    EXPECT_EQ(accounts, QStringLiteral("111-1-11,160-0000000123456-78,340-0000000000999-01,908-0000000000000000001-11"));

    QString number;
    ASSERT_TRUE(GetPartnerNBSNumber(http, QStringLiteral("100200300"), number));
    // Seven digits, just as on the page; padding to eight is the separate step done by
    // NbsNumberForCard.
    EXPECT_EQ(number, QStringLiteral("0876543"));
    expectOurAgent(bank);

    // Without a status row the entity is not blocked; blocked without an amount gives 0 and "0".
    bank.page("/rir_pn/pn_rir.html.jsp?type=rir_results&pib=111", "<table><tr><td>Naziv:</td><td>B</td></tr></table>");
    // A marker value: the check after the call shows that a false result leaves the caller's
    // string alone.
    blocked = QStringLiteral("x");
    EXPECT_FALSE(GetPartnerNBSStatus(http, QStringLiteral("111"), blocked, days));
    EXPECT_EQ(blocked, QStringLiteral("x"));
    accounts.clear();
    EXPECT_FALSE(GetPartnerNBSBankAccounts(http, QStringLiteral("111"), accounts));
    EXPECT_FALSE(GetPartnerNBSNumber(http, QStringLiteral("111"), number));
    bank.page("/rir_pn/pn_rir.html.jsp?type=rir_results&pib=222", "<tr><td>Status:</td><td>blokiran</td></tr>");
    bank.page("/rir_pn/pn_rir.html.jsp?type=pn_results&pib=222", "<tr><td>Poreski broj:</td><td>222</td></tr>");
    // Reset to a marker so that the "0" expected below can only have been written by this call.
    days = QStringLiteral("?");
    ASSERT_TRUE(GetPartnerNBSStatus(http, QStringLiteral("222"), blocked, days));
    EXPECT_EQ(blocked, QStringLiteral("0,00"));
    EXPECT_EQ(days, QStringLiteral("0"));

    // A second-page link that leaves the register's host is refused.
    bank.page("/rir_pn/pn_rir.html.jsp?type=rir_results&pib=333",
              "<td>Prethodna</td><td><a href=\"" + foreign.base().toUtf8() + "/strana2\">2</a>");
    // The first page is read without trouble; the exception comes from following its link, which
    // is held to the same host rule as the links of the business register.
    EXPECT_NE(errorOf([&] { GetPartnerNBSBankAccounts(http, QStringLiteral("333"), accounts); }).indexOf(QLatin1String("/strana2")), -1);
    EXPECT_TRUE(foreign.requests().isEmpty());
}

TEST_F(OnlineChecksTest, FailuresTimeOutsAndCancel)
{
    TRegisterSettings s = settings();
    bank.stall("/rir_pn/pn_rir.html.jsp?type=rir_results&pib=444");
    // Filled by position: status, body, location, contentType, stall. Reordering the fields of
    // Response would change what this route answers.
    bank.route("/rir_pn/pn_rir.html.jsp?type=rir_results&pib=555", {500, "greška", {}, "text/html", false});
    QString number;

    // A server that never answers ends with the connection message once the time-out passes.
    s.Timeout = 1;
    TRegisterHttp timed(s);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(errorOf([&] { GetPartnerNBSNumber(timed, QStringLiteral("444"), number); }), kConnectErr);
    // The bound leaves slack for a slow machine but stays under the 5 seconds that settings()
    // gives, so it also proves that the changed Timeout is the one in force.
    EXPECT_LT(clock.elapsed(), 4000);
    // An error status ends in the same message as silence; the body sent with it doesn't appear.
    EXPECT_EQ(errorOf([&] { GetPartnerNBSNumber(timed, QStringLiteral("555"), number); }), kConnectErr);

    // Cancel ends the wait at once, long before the time-out.
    s.Timeout = 60;
    int calls = 0;
    // The callback answers false six times and true from the seventh call on, so the cancel falls
    // into a wait already begun and the client must keep asking while it waits.
    TRegisterHttp cancelled(s, [&] { return ++calls > 6; });
    clock.restart();
    // Cancelling surfaces as EAbort, not as the connection message, so callers can tell the two
    // apart.
    EXPECT_EQ(errorOf([&] { GetPartnerNBSNumber(cancelled, QStringLiteral("444"), number); }), QStringLiteral("<abort>"));
    EXPECT_LT(clock.elapsed(), 3000);

    // Nobody listening.
    s.NationalBankHost = QStringLiteral("http://127.0.0.1:1");
    TRegisterHttp closed(s);
    EXPECT_EQ(errorOf([&] { GetPartnerNBSNumber(closed, QStringLiteral("1"), number); }), kConnectErr);
}

TEST_F(OnlineChecksTest, SettingsAndProxyFromTheSettingsFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("torvane.ini"));
    {
        // The inner block ends the writer's life before Read() opens the same file.
        pel::IniFile f(ini);
        // A list with one proxy per scheme. Read() is expected to take the http entry with
        // foreign's port; picking the https entry would give port 1 and fail the check below.
        f.writeString(QStringLiteral("Internet"), QStringLiteral("ProxyServer"),
                      QStringLiteral("http=127.0.0.1:%1;https=127.0.0.1:1").arg(foreign.port()));
        f.writeString(QStringLiteral("OnlineRegisters"), QStringLiteral("NationalBankHost"), QStringLiteral("http://nbs.test"));
        f.writeInteger(QStringLiteral("OnlineRegisters"), QStringLiteral("Timeout"), 7);
    }
    const TRegisterSettings s = TRegisterSettings::Read(ini);
    EXPECT_EQ(s.ProxyHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.ProxyPort, foreign.port());
    EXPECT_EQ(s.Timeout, 7);
    // Neither host is in the file: the agency falls back to a built-in address, while the relay
    // has none and stays empty, the state that leads to the message about a relay not set up.
    EXPECT_EQ(s.AgencyHost, QStringLiteral("https://pretraga2.apr.gov.rs"));
    EXPECT_TRUE(s.RelayHost.isEmpty());

    // Every request goes through the proxy with the register's own address.
    foreign.page("http://nbs.test/rir_pn/pn_rir.html.jsp?type=rir_results&pib=100200300", kAccountsPage);
    // Names under .test are reserved and have no public address, so the number can only arrive
    // through foreign. Its route is keyed by the full URL because a plain-http request to a proxy
    // carries the absolute form.
    TRegisterHttp http(s);
    QString number;
    ASSERT_TRUE(GetPartnerNBSNumber(http, QStringLiteral("100200300"), number));
    EXPECT_EQ(number, QStringLiteral("0876543"));
    // ASSERT rather than EXPECT, because first() on the next line needs a non-empty list.
    ASSERT_EQ(foreign.requests().size(), 1);
    EXPECT_EQ(foreign.requests().first().userAgent, kUserAgent);
}

namespace {

// python3's HTTPS server on loopback with a certificate made for the test; it answers every
// address with Body.
class TlsServer
{
public:
    // Every failure on the way leaves port at 0, which the test takes as the sign to skip; no
    // exception or assertion is raised here.
    TlsServer(const QString &folder, const QByteArray &body)
    {
        cert = folder + QStringLiteral("/cert.pem");
        const QString key = folder + QStringLiteral("/key.pem");
        QProcess openssl;
        // The certificate signs itself, so the same file can later serve as the CA file. The
        // address goes into subjectAltName because the client connects by IP and checks it there,
        // and -nodes leaves the key without a passphrase so that python3 can load it unattended.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                       QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return;
        // Takes the certificate, the key and the body as arguments. The socket is already
        // listening when the port is printed, so a client may connect as soon as the number is
        // read; without the flush the line would sit in the pipe's buffer and the constructor
        // would wait in vain.
        const QString script = QStringLiteral(
            "import http.server, ssl, sys\n"
            "body = sys.argv[3].encode()\n"
            "class H(http.server.BaseHTTPRequestHandler):\n"
            "    def do_GET(self):\n"
            "        self.send_response(200)\n"
            "        self.send_header('Content-Type', 'text/html; charset=UTF-8')\n"
            "        self.send_header('Content-Length', str(len(body)))\n"
            "        self.end_headers()\n"
            "        self.wfile.write(body)\n"
            "    def log_message(self, *a):\n"
            "        pass\n"
            "ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
            "ctx.load_cert_chain(sys.argv[1], sys.argv[2])\n"
            "srv = http.server.HTTPServer(('127.0.0.1', 0), H)\n"
            "srv.socket = ctx.wrap_socket(srv.socket, server_side=True)\n"
            "print(srv.server_address[1], flush=True)\n"
            "srv.serve_forever()\n");
        m_process.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, cert, key, QString::fromUtf8(body)});
        // The first output is the port line. If none comes in time, or it isn't a number, port
        // remains 0.
        if (m_process.waitForStarted(10000) && m_process.waitForReadyRead(10000))
            port = m_process.readLine().trimmed().toInt();
    }
    ~TlsServer()
    {
        // serve_forever() doesn't return by itself, so the process is killed, then waited for so
        // that QProcess isn't destroyed while its child still runs.
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    QString cert;
    int port = 0;

private:
    QProcess m_process;
};

} // namespace

TEST_F(OnlineChecksTest, HttpsWithTheCertificateChecked)
{
    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first: the server has ended before its certificate
    // folder is removed.
    const TlsServer tls(dir.path(), kAccountsPage);
    if (tls.port == 0)
        GTEST_SKIP() << "openssl or python3 missing";
    TRegisterSettings s = settings();
    s.RelayHost = QStringLiteral("https://relay.invalid");
    s.AgencyHost = QStringLiteral("https://agency.invalid");
    s.NationalBankHost = QStringLiteral("https://127.0.0.1:%1").arg(tls.port);
    QString number;

    // A certificate nobody vouches for is refused.
    TRegisterHttp untrusted(s);
    EXPECT_EQ(errorOf([&] { GetPartnerNBSNumber(untrusted, QStringLiteral("1"), number); }), kConnectErr);

    // Trusted, the page is read; a plain-http link to that host goes over https as set up.
    s.CAFile = tls.cert;
    // A new client is built once CAFile is set; the self-signed certificate then acts as its own
    // authority.
    TRegisterHttp trusted(s);
    ASSERT_TRUE(GetPartnerNBSNumber(trusted, QStringLiteral("1"), number));
    EXPECT_EQ(number, QStringLiteral("0876543"));
    const QString link = QStringLiteral("http://127.0.0.1/rir_pn/x");
    // The link has neither https nor a port, yet the result has both, taken from the configured
    // address; only the path comes from the link.
    EXPECT_EQ(trusted.AllowedAddress(link), QStringLiteral("https://127.0.0.1:%1/rir_pn/x").arg(tls.port));
    // Get() accepts the link as it stands and returns the page with its entities still encoded,
    // which is why the search text contains "&#269;".
    EXPECT_NE(trusted.Get(link).indexOf(QLatin1String("Mati&#269;ni broj:")), -1);
}
