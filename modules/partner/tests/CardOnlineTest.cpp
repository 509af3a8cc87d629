// The partner card's online checks against fixture pages on loopback: what each button writes
// into the card and says, a failed connection, and the wait window's cancel.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "FixtureHttpServer.h"
#include "PartnerFixture.h"

#include "PartnerDetailUnit.h"
#include "PartnerResourceStrings.h"
#include "PartnerServices.h"
#include "RegisterWaitUnit.h"
#include "platform/Format.h"

using namespace partner;

namespace {

// Builds one register row with the label in a plain cell and the value in the cell of class
// apr-general-data. Both go in without HTML escaping, so a label or value holding "<" or "&" would
// turn into markup.
QByteArray aprRow(const QByteArray &label, const QByteArray &value)
{
    return "<tr><td>" + label + "</td><td class=\"apr-general-data\">" + value + "</td></tr>";
}

// One reply that carries a registration number of seven digits and three accounts. The first
// account is expected on the card as 160-123456-78, its middle zeros dropped. The second becomes
// 340-999-01, which the test has already stored. The third has a middle part longer than the other
// two and must be left out, although dropping its zeros would make it short.
const QByteArray kRegisterPage =
    "<table><tr><td>Mati&#269;ni broj:</td><td><a href=\"x?mb=8765432\">8765432</a></td></tr>"
    "<tr><td>Ra&#269;un:</td><td>160-0000000123456-78</td></tr>"
    "<tr><td>Status:</td><td>Ra&#269;un je blokiran</td></tr><tr><td>Redni broj:</td><td>1</td></tr>"
    "<tr><td>Ra&#269;un:</td><td>340-0000000000999-01</td></tr><tr><td>Redni broj:</td><td>2</td></tr>"
    "<tr><td>Ra&#269;un:</td><td>908-0000000000000000001-11</td></tr></table>";

} // namespace

// Runs the card's register buttons against three local servers that take the place of the relay,
// the agency and the bank. SetUp writes their addresses to the ini file before a test opens a
// card. A test then registers pages by their exact path and query, clicks a button, and reads the
// outcome from the recorded dialogs and the card's edits. Edits reach the partner table only
// through ApplyChanges. Each test builds on the card's state from its previous clicks, so the
// order of the steps matters.
class PartnerOnlineCardTest : public PartnerTest
{
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        pel::IniFile ini(iniPath());
        const QString section = QStringLiteral("OnlineRegisters");
        ini.writeString(section, QStringLiteral("RelayHost"), relay.base());
        ini.writeString(section, QStringLiteral("AgencyHost"), agency.base());
        ini.writeString(section, QStringLiteral("NationalBankHost"), bank.base());
        ini.writeInteger(section, QStringLiteral("ConnectTimeout"), 2);
        ini.writeInteger(section, QStringLiteral("Timeout"), 5);
        ini.writeString(QStringLiteral("Internet"), QStringLiteral("ProxyServer"), QStringLiteral("none"));
    }
    // Narrows the module's list to the one partner first, because the card works on that list's
    // current row. The tests hold a plain pointer and end by closing the card, not by deleting it.
    TPartnerDetailForm *openCard(int id)
    {
        dm->RunPartnerSQL(PartnerSelectSQL() + QStringLiteral(" WHERE p.partnerid = %1").arg(id));
        auto *card = new TPartnerDetailForm(*dm);
        card->show();
        return card;
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        // QLineEdit::setText emits textChanged but not textEdited, which Qt keeps for user input.
        // Emitting it by hand lets the card treat the text as typed.
        Q_EMIT edit->textEdited(text);
    }

    // The relay answers a registration number with a link, and the link leads to the agency's
    // pages. The bank serves both the account register and the blockade figures, keyed by tax
    // number.
    FixtureHttpServer relay;
    FixtureHttpServer agency;
    FixtureHttpServer bank;
};

TEST_F(PartnerOnlineCardTest, ChecksFillTheCard)
{
    // The partner has a tax number but no registration number, so the bank can be asked at once
    // while the business register cannot.
    const int id = addPartner(QStringLiteral("Stari naziv"), QStringLiteral("code"), QStringLiteral("'100200300'"));
    // This is the second account of kRegisterPage in its normalised form, so the import has one
    // duplicate to skip.
    db().exec(QStringLiteral("INSERT INTO bankaccount (partnerid, account) VALUES (%1, '340-999-01')").arg(id));
    bank.page("/rir_pn/pn_rir.html.jsp?type=rir_results&pib=100200300", kRegisterPage);
    // The amount and the days stand only on this second bank page; that the account is blocked is
    // said by the first one. The amount uses a dot for thousands and a comma for decimals.
    bank.page("/rir_pn/pn_rir.html.jsp?type=pn_results&pib=100200300",
              "<tr><td>Poreski broj:</td><td>100200300</td></tr>"
              "<tr><td>Ukupan iznos blokade:</td><td>1.234,5</td></tr><tr><td>Ukupno:</td><td>15</td></tr>");
    // The page is registered under the number with its leading zero, so a request with the bare
    // 8765432 would not find it.
    relay.page("/torvaneapr.php?mbr=08765432", "<a href=\"" + agency.base().toUtf8() + "/Subjekt?id=5\">x</a>");
    // The subject page holds only the name and the status. The address and the tax number are
    // behind the links that follow the AddressData and BusinessData markers. The name is in
    // Cyrillic and is expected in Latin script on the card.
    agency.page("/Subjekt?id=5", "<!-- Begin Wrapper ============================================== -->" +
                                     aprRow("Poslovno ime", "КОВАЧ ДОО") + aprRow("Status", "Aktivno") +
                                     "<!-- 3. AddressData --><a href=\"/A\">a</a><!-- 4. BusinessData --><a href=\"/B\">b</a>"
                                     "<!-- End Wrapper -->");
    agency.page("/A", aprRow("Mesto", "VRŠAC") + aprRow("Ulica", "Trg pobede") + aprRow("Broj i slovo", "1"));
    // It differs from the card's 100200300 in the last digit, so the checks below can tell whether
    // the register's number was applied.
    agency.page("/B", aprRow("PIB", "100200301"));

    TPartnerDetailForm *card = openCard(id);
    // The business register needs the registration number.
    card->AprButton->click();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8(ENTER_NUMBER_WRN));
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Warning);
    // The click is refused on the empty registration number before the agency is contacted.
    EXPECT_TRUE(agency.requests().isEmpty());

    // The registration number from the account register, brought to 8 digits.
    card->NbsNumberButton->click();
    // The register's 8765432 has seven digits and gets one zero in front. The next click needs
    // this value, because it forms the relay request.
    EXPECT_EQ(card->NumberEdit->text(), QStringLiteral("08765432"));

    // The business register: shown, and applied on Yes (the status is not stored).
    dialogs.answer(pel::mrYes);
    // The answer is set before the click, since the question is asked and answered inside this
    // call.
    card->AprButton->click();
    // The text joins all three agency pages: name and status from the subject page, the address
    // from /A with street and house number put together, and the tax number from /B.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Detalji o partneru:\n\rNaziv: KOVAČ DOO\n\rAdresa: Trg pobede 1\n\rGrad: VRŠAC"
                                                  "\n\rPIB: 100200301\n\rStatus: Aktivno\n\r\n\rDa li želite da primenite "
                                                  "podatke o partneru?"));
    EXPECT_EQ(dialogs.last().buttons, pel::YesNo);
    EXPECT_EQ(card->NameEdit->text(), QStringLiteral("KOVAČ DOO"));
    EXPECT_EQ(card->AddressEdit->text(), QStringLiteral("Trg pobede 1"));
    EXPECT_EQ(card->CityCB->currentText(), QStringLiteral("VRŠAC"));
    EXPECT_EQ(card->CodeEdit->text(), QStringLiteral("100200301"));
    // No keeps the card as it was.
    type(card->CodeEdit, QStringLiteral("100200300"));
    dialogs.answer(pel::mrNo);
    card->AprButton->click();
    // Had the answer been ignored, the edit would show 100200301 again.
    EXPECT_EQ(card->CodeEdit->text(), QStringLiteral("100200300"));

    // Blockade status with the amount read as the register writes it.
    card->NbsStatusButton->click();
    // The page's 1.234,5 is read as 1234.5 and written with two decimals as 1.234,50.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Partner je blokiran!\n\rBlokirana vrednost je: 1.234,50\n\r"
                                                  "Dani u blokadi u poslednje 3 godine: 15"));
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Warning);

    // Accounts: normalised, the listed one and the overlong one left out.
    card->PageControl->setCurrentWidget(card->BankAccountTS);
    card->NbsAccountsButton->click();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8(NBS_BANK_ACC_INF));
    // One account was stored beforehand and one of the three on the page is new, which makes two.
    EXPECT_EQ(dm->BankAccountZQ->recordCount(), 2);

    ASSERT_TRUE(card->ApplyChanges());
    const pel::SqlRows rows = connection->select(
        QStringLiteral("SELECT name, address, city, code, number FROM partner WHERE partnerid = :id"), {{QStringLiteral("id"), id}});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.value(0, 0).toString(), QStringLiteral("KOVAČ DOO"));
    EXPECT_EQ(rows.value(0, 1).toString(), QStringLiteral("Trg pobede 1"));
    EXPECT_EQ(rows.value(0, 2).toString(), QStringLiteral("VRŠAC"));
    EXPECT_EQ(rows.value(0, 3).toString(), QStringLiteral("100200300"));
    EXPECT_EQ(rows.value(0, 4).toString(), QStringLiteral("08765432"));
    // Ordering by bankaccountid puts the account that was there first ahead of the imported one
    // and shows that the old row was kept.
    EXPECT_EQ(connection->scalar(QStringLiteral("SELECT GROUP_CONCAT(account ORDER BY bankaccountid) FROM bankaccount "
                                                "WHERE partnerid = :id"),
                                 {{QStringLiteral("id"), id}})
                  .toString(),
              QStringLiteral("340-999-01,160-123456-78"));
    card->close();
}

// One card goes through the outcomes that bring no data. The tax number typed into it selects the
// bank's reply: 999 stalls, 998 fails with 503, and 111 gives a page without status, number or
// accounts.
TEST_F(PartnerOnlineCardTest, NotFoundFailuresAndCancel)
{
    const int id = addPartner(QStringLiteral("Partner"), QStringLiteral("code, number"), QStringLiteral("'999', '11111111'"));
    relay.page("/torvaneapr.php?mbr=11111111", "<a href=\"" + agency.base().toUtf8() + "/Prazno\">x</a>");
    // The wrapper is present but empty, so the page loads properly and still describes no partner.
    agency.page("/Prazno", "<!-- Begin Wrapper ============================================== --> <!-- End Wrapper -->");
    bank.page("/rir_pn/pn_rir.html.jsp?type=rir_results&pib=111", "<tr><td>Naziv:</td><td>B</td></tr>");
    bank.route("/rir_pn/pn_rir.html.jsp?type=rir_results&pib=998", {503, "zauzeto", {}, "text/html", false});
    bank.stall("/rir_pn/pn_rir.html.jsp?type=rir_results&pib=999");
    TPartnerDetailForm *card = openCard(id);

    card->AprButton->click();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8(NO_APR_PART_WRN));
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Warning);
    // An override cursor left on the application's stack would stay after the check, so it must be
    // gone on the failure path too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Cancel in the wait window ends the check at once and quietly; the card stays as it was.
    const qsizetype before = dialogs.calls().size();
    // The timer has to be started before the click, because the click does not return until the
    // check ends. The callback runs while the check is waiting and looks for the window among the
    // top-level widgets, as the test holds no pointer to it.
    QTimer::singleShot(700, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *wait = qobject_cast<TRegisterWaitForm *>(w); wait && wait->isVisible())
                wait->CancelButton->click();
        }
    });
    QElapsedTimer clock;
    clock.start();
    card->NbsStatusButton->click();
    // Cancel comes at about 700 ms, which leaves some 2.3 seconds for the check to stop.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(dialogs.calls().size(), before);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TRegisterWaitForm *>(w) && w->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    type(card->CodeEdit, QStringLiteral("998"));
    card->NbsStatusButton->click();
    // The server did answer, but a 503 status is reported with the same text as a lost connection.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Greška povezivanja na server. Proverite internet konekciju."));
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Error);

    type(card->CodeEdit, QStringLiteral("111"));
    card->NbsStatusButton->click();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8(NO_NBS_BLCK_INF));
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Information);
    // No number and no accounts in the register: nothing changes and nothing is said.
    const qsizetype said = dialogs.calls().size();
    card->NbsNumberButton->click();
    card->NbsAccountsButton->click();
    EXPECT_EQ(dialogs.calls().size(), said);
    EXPECT_EQ(card->NumberEdit->text(), QStringLiteral("11111111"));
    // The typed tax number 111 has not been saved, so No is set as the answer for the closing
    // card.
    dialogs.answer(pel::mrNo);
    card->close();
}
