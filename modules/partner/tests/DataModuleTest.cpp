// The data module's rules and the snap-in's service as other packages reach it.

#include <QComboBox>
#include <QPushButton>

#include "ModalDialogs.h"
#include "PartnerFixture.h"

#include "PartnerNavigatorUnit.h"
#include "PartnerPickersUnit.h"
#include "PartnerViewerUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "core/PelUtils.h"
#include "forms/ValueListEditor.h"
#include "platform/DataSetModel.h"
#include "platform/Errors.h"

using namespace partner;

// Works on the data module directly and on the snap-in through its interfaces, mostly without a
// card. The class adds nothing to the shared fixture and gives these tests a suite of their own.
// Rules are provoked by setting fields and calling post or remove on the module's queries, and
// refusals arrive as pel::Error. The pickers are modal, so a handler is registered before each
// service call and acts while that call waits. The queries are shared state: several tests leave
// one filtered, and the next step points it at what it needs.
class PartnerDataModuleTest : public PartnerTest
{
};

TEST_F(PartnerDataModuleTest, NewPartnerDefaults)
{
    {
        // The inner block ends the IniFile's life before the query is opened and a row is
        // appended.
        pel::IniFile ini(iniPath());
        ini.writeString(QStringLiteral("TPartnerDMCaptions"), QStringLiteral("partnertype"), QStringLiteral("Dobavljač"));
        // The description has two lines while an ini value takes one, so it is stored encoded. The
        // check further down expects the line break to be back.
        ini.writeString(QStringLiteral("TPartnerDMCaptions"), QStringLiteral("description"),
                        EncodeMemoStr(QStringLiteral("Prvi red\r\nDrugi red")));
    }
    pel::Query &p = *dm->PartnerZQ;
    p.open();
    p.append();
    EXPECT_EQ(p.fieldByName(QStringLiteral("active")).asString(), QStringLiteral("y"));
    EXPECT_EQ(p.fieldByName(QStringLiteral("userid")).asInteger(), userId(QStringLiteral("tester")));
    EXPECT_EQ(p.fieldByName(QStringLiteral("responsibleperson")).asString(), QStringLiteral("Test Korisnik"));
    EXPECT_EQ(p.fieldByName(QStringLiteral("partnertype")).asString(), QStringLiteral("Dobavljač"));
    EXPECT_EQ(p.fieldByName(QStringLiteral("description")).asString(), QStringLiteral("Prvi red\r\nDrugi red"));

    // Name and tax number are trimmed, an empty tax number stored as null; the name is required.
    p.fieldByName(QStringLiteral("name")).setValue(QStringLiteral("  Novi  "));
    p.fieldByName(QStringLiteral("code")).setValue(QStringLiteral("   "));
    p.post();
    // The id is read after the post, as the database assigns it on insert.
    const int id = p.fieldByName(QStringLiteral("partnerid")).asInteger();
    // The blanks around the name are gone, and the tax number of three blanks became null rather
    // than an empty string, which gives "Novi|1".
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT(name, '|', code IS NULL) FROM partner WHERE partnerid = %1").arg(id)).toString(),
              QStringLiteral("Novi|1"));
    p.edit();
    p.fieldByName(QStringLiteral("name")).setValue(QStringLiteral(" "));
    try {
        p.post();
        // Without this line a post that wrongly succeeded would pass unnoticed, as the check on
        // the message sits in the catch block.
        ADD_FAILURE() << "an empty name was posted";
    } catch (const pel::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Vrednost polja \"Ime\" se mora zadati!"));
    }
    // A refused post leaves the row in edit mode, so the user can correct the name and try again.
    // The cancel then restores the stored one.
    EXPECT_TRUE(p.isEditing());
    p.cancel();
}

// Setting either field looks up the other in zipcityframe: 21000 brings Novi Sad, and changing the
// city to Beograd then brings 11000. The side that was set keeps its value.
TEST_F(PartnerDataModuleTest, PostalCodeAndCityFillEachOther)
{
    db().exec(QStringLiteral("INSERT INTO zipcityframe (zip, city) VALUES ('21000', 'Novi Sad'), ('11000', 'Beograd')"));
    pel::Query &p = *dm->PartnerZQ;
    p.open();
    p.append();
    p.fieldByName(QStringLiteral("zip")).setValue(QStringLiteral("21000"));
    EXPECT_EQ(p.fieldByName(QStringLiteral("city")).asString(), QStringLiteral("Novi Sad"));
    p.fieldByName(QStringLiteral("city")).setValue(QStringLiteral("Beograd"));
    EXPECT_EQ(p.fieldByName(QStringLiteral("zip")).asString(), QStringLiteral("11000"));
    // Unknown values change nothing on the other side; the match is exact.
    p.fieldByName(QStringLiteral("city")).setValue(QStringLiteral("beograd"));
    // The lower-case spelling matches no city, so the code from the previous step stays instead of
    // being cleared.
    EXPECT_EQ(p.fieldByName(QStringLiteral("zip")).asString(), QStringLiteral("11000"));
    p.cancel();

    pel::Query &a = *dm->PartnerAddressZQ;
    // No partner has the id -1, so the address list opens empty and can take a new row. The same
    // rule is then checked there.
    TPartnerDM::ReopenFor(a, -1);
    a.append();
    a.fieldByName(QStringLiteral("zip")).setValue(QStringLiteral("21000"));
    EXPECT_EQ(a.fieldByName(QStringLiteral("city")).asString(), QStringLiteral("Novi Sad"));
    a.cancel();
}

TEST_F(PartnerDataModuleTest, LedgerPostingBlocksDeleteWithoutAQuestion)
{
    const int id = addPartner(QStringLiteral("Knjiženi"));
    db().exec(QStringLiteral("INSERT INTO accountnew (type, code) VALUES ('partner', '2040')"));
    // The posting refers to the partner through foreignid, under an account of type 'partner'.
    // LAST_INSERT_ID() is the account inserted just before.
    db().exec(QStringLiteral("INSERT INTO preceptitem (accountnewid, foreignid) VALUES (LAST_INSERT_ID(), %1)").arg(id));
    dm->RunPartnerSQL(PartnerSelectSQL() + QStringLiteral(" WHERE p.partnerid = %1").arg(id));
    try {
        dm->PartnerZQ->remove();
        ADD_FAILURE() << "deleted";
    } catch (const pel::Error &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(CMN_RELATIONAL_INTEGRITY_ERR));
    }
    // The ledger check comes before the question, so the user is not asked to confirm a delete
    // that cannot happen.
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT 1 FROM partner WHERE partnerid = %1").arg(id)).isValid());

    // Without a posting the common question comes first, then the partner goes with its rows.
    const int free = addPartner(QStringLiteral("Slobodan"));
    db().exec(QStringLiteral("INSERT INTO partnercontact (partnerid, firstname) VALUES (%1, 'Ana')").arg(free));
    dm->RunPartnerSQL(PartnerSelectSQL() + QStringLiteral(" WHERE p.partnerid = %1").arg(free));
    dialogs.answer(pel::mrYes);
    dm->PartnerZQ->remove();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8(CMN_DELETE_PROMT));
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT 1 FROM partner WHERE partnerid = %1").arg(free)).isValid());
    // The contact was added only to show that the partner's dependent rows are deleted along with
    // it.
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT 1 FROM partnercontact WHERE partnerid = %1").arg(free)).isValid());
}

// Duplicate tax numbers are allowed when either store says so: the shared ini table or the local
// file. The cases cover neither, the table alone and the file alone.
TEST_F(PartnerDataModuleTest, OptionsFromBothStores)
{
    struct Case
    {
        const char *db;
        bool local;
        bool notUnique;
    };
    for (const Case &c : {Case{"False", false, false}, Case{"True", false, true}, Case{"False", true, true}}) {
        // The old rows are removed first, so each round finds only the value it has just inserted.
        db().exec(QStringLiteral("DELETE FROM ini WHERE section = 'Partner'"));
        db().exec(QStringLiteral("INSERT INTO ini (section, ident, value) VALUES ('Partner', 'PartnerCodeNotUnique', '%1')")
                      .arg(QLatin1String(c.db)));
        pel::IniFile(iniPath()).writeBool(QStringLiteral("Partner"), QStringLiteral("PartnerCodeNotUniqueLocally"), c.local);
        dm->LoadOptions();
        EXPECT_EQ(dm->Options.CodeNotUnique(), c.notUnique) << c.db << c.local;
    }
    // No test value was stored for this flag, so it shows the default, which is on. The part below
    // therefore saves it as off, to prove that it is really read back.
    EXPECT_TRUE(dm->Options.CurrentYearTraffic);

    // The option page writes both stores and sets the flags at once.
    TPartnerOptions o;
    o.CodeRequired = true;
    o.CurrentYearTraffic = false;
    o.DefPartnerType = QStringLiteral("Kupac");
    dm->SaveOptions(o);
    EXPECT_TRUE(dm->Options.CodeRequired);
    // Clearing the flags in memory makes the next checks depend on what LoadOptions reads from the
    // stores.
    dm->Options = {};
    dm->LoadOptions();
    EXPECT_TRUE(dm->Options.CodeRequired);
    EXPECT_FALSE(dm->Options.CurrentYearTraffic);
    EXPECT_EQ(dm->Options.DefPartnerType, QStringLiteral("Kupac"));
    EXPECT_FALSE(dm->Options.CodeNotUnique());
    // Writes the defaults back, since the saved values would otherwise stay in both stores.
    dm->SaveOptions({});
}

// Covers the service calls that other modules use: opening a card by id and picking a partner into
// a description, with the refused and the cancelled choice.
TEST_F(PartnerDataModuleTest, OtherPackagesReachThePartnerService)
{
    pel::IntfPtr<IPartner> partners = partnerService();
    ASSERT_TRUE(partners);
    EXPECT_EQ(pel::query<ISnapin>(snapin)->GetSnapinType(), 201);
    EXPECT_EQ(pel::query<ISnapin>(snapin)->GetName(), QStringLiteral("Partneri"));
    EXPECT_EQ(pel::query<ISnapin>(snapin)->GetDescription(), QStringLiteral("Upravljanje partnerima"));

    // An unknown id shows nothing.
    bool shown = false;
    whenModal([&](QWidget *) { shown = true; }, 5);
    partners->OpenPartner(987654);
    // Gives queued events a chance to run, so that a window opened late would still be seen.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);

    const int id = addPartner(QStringLiteral("Birani d.o.o."), QStringLiteral("code, city, valutedays"),
                              QStringLiteral("'123456789', 'Niš', 15"));
    addPartner(QStringLiteral("Drugi d.o.o."));
    TPartnerDesc desc;
    // The handler first confirms an empty result, which must keep the picker open. It then narrows
    // the list to the one partner and confirms by a double click on the row, which works like OK.
    whenModal<TGetPartnerForm>([&](TGetPartnerForm &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Izaberite partnera"));
        f.NavigatorFrame->SearchVLE->setValue(QStringLiteral("Ime"), QStringLiteral("Nema takvog"));
        f.NavigatorFrame->FindButton->click();
        f.OKButton->click(); // an empty list confirms nothing
        EXPECT_TRUE(f.isVisible());
        f.NavigatorFrame->SearchVLE->setValue(QStringLiteral("Ime"), QStringLiteral("Bir"));
        f.NavigatorFrame->FindButton->click();
        f.ViewerFrame->DBGDblClick();
    });
    ASSERT_TRUE(partners->GetPartner(desc));
    EXPECT_EQ(desc.PartnerID, id);
    EXPECT_EQ(desc.Name, QStringLiteral("Birani d.o.o."));
    EXPECT_EQ(desc.Code, QStringLiteral("123456789"));
    EXPECT_EQ(desc.City, QStringLiteral("Niš"));
    EXPECT_EQ(desc.ValuteDays, 15);
    // The module's list shows the picker's search afterwards.
    EXPECT_EQ(dm->PartnerZQ->recordCount(), 1);

    whenModal<TGetPartnerForm>([](TGetPartnerForm &f) { f.CancelButton->click(); });
    // The name is filled beforehand to show that a cancelled pick returns false and leaves the
    // caller's description alone.
    TPartnerDesc untouched;
    untouched.Name = QStringLiteral("x");
    EXPECT_FALSE(partners->GetPartner(untouched));
    EXPECT_EQ(untouched.Name, QStringLiteral("x"));
}

TEST_F(PartnerDataModuleTest, ListPickersWriteAtOnceAndGiveTheirRow)
{
    const int id = addPartner(QStringLiteral("Adrese"));
    db().exec(QStringLiteral("INSERT INTO partneraddress (partnerid, address) VALUES (%1, 'Glavna 1')").arg(id));
    pel::IntfPtr<IPartner> partners = partnerService();
    QString text;
    int addressId = 0;
    whenModal<TDeliveryAddressForm>([](TDeliveryAddressForm &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Adrese isporuke"));
        f.OKButton->click();
    });
    ASSERT_TRUE(partners->GetPartnerDeliveryAddress(text, addressId, id));
    // The address is joined from several fields with fixed blanks between them, and the empty ones
    // still leave theirs. That explains the blank in front and the three at the end, and a trimmed
    // result would fail here.
    EXPECT_EQ(text, QStringLiteral(" Glavna 1   "));
    EXPECT_EQ(addressId, db().scalar(QStringLiteral("SELECT partneraddressid FROM partneraddress WHERE partnerid = %1").arg(id)).toInt());
    EXPECT_TRUE(dm->PartnerAddressZQ->cachedUpdates()); // put back for the card

    // A contact added in the picker is written at once, for this partner.
    pel::IniFile(iniPath()).writeString(QStringLiteral("TContactFormCaptions"), QStringLiteral("ContactForm"),
                                        QStringLiteral("Osobe"));
    whenModal<TContactForm>([](TContactForm &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Osobe"));
        // The picker's query is reached through its grid, which knows only the general data set
        // type, hence the cast.
        pel::Query &q = *static_cast<pel::Query *>(f.DBG->dataSet());
        q.append();
        q.fieldByName(QStringLiteral("firstname")).setValue(QStringLiteral("Ana"));
        q.fieldByName(QStringLiteral("lastname")).setValue(QStringLiteral("Anić"));
        // The new contact has not been posted when OK is clicked, so the confirmation has to post
        // it before the picker closes.
        f.OKButton->click();
    });
    int contactId = 0;
    ASSERT_TRUE(partners->GetPartnerContact(text, contactId, id));
    EXPECT_EQ(text, QStringLiteral("Ana Anić"));
    // The handler never set the partner id, so the picker itself must tie the contact to the
    // partner it was opened for.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT partnerid FROM partnercontact WHERE partnercontactid = %1").arg(contactId)).toInt(), id);

    // An empty account list confirms nothing.
    whenModal<TBankAccountForm>([](TBankAccountForm &f) {
        f.OKButton->click();
        EXPECT_TRUE(f.isVisible());
        // OK did nothing on the empty list, so the handler has to close the window, or
        // GetPartnerAccount would not return. The call then reports false.
        f.CloseButton->click();
    });
    QString account;
    int accountId = 0;
    EXPECT_FALSE(partners->GetPartnerAccount(account, accountId, id));
}

// Runs one search after another on the same panel. Criteria stay set between searches, so each
// step clears the one it no longer wants.
TEST_F(PartnerDataModuleTest, SearchPanelAndList)
{
    const int a = addPartner(QStringLiteral("Alfa"), QStringLiteral("active"), QStringLiteral("'n'"));
    db().exec(QStringLiteral("UPDATE partner SET partnertype = 'Dobavljač' WHERE partnerid = %1").arg(a));
    addPartner(QStringLiteral("Alfa 2"));
    // Both accounts match the later search for "160-", so a plain join would list the partner
    // twice. QString::arg fills both places of %1 with the one id.
    db().exec(QStringLiteral("INSERT INTO bankaccount (partnerid, account) VALUES (%1, '160-1'), (%1, '160-2')").arg(a));
    pel::IniFile(iniPath()).writeString(QStringLiteral("TPartnerViewerFormCaptions"), QStringLiteral("code"),
                                        QStringLiteral("Poreski broj"));
    // The caption also becomes the key of the search row, which is why the name is set further
    // down under "Naziv" and not "Ime".
    pel::IniFile(iniPath()).writeString(QStringLiteral("TPartnerNavigatorFormCaptions"), QStringLiteral("name"),
                                        QStringLiteral("Naziv"));
    // The panel and the list are given the same query, so a search in one changes what the other
    // shows.
    TPartnerNavigatorForm nav(*dm, *dm->PartnerZQ);
    TPartnerViewerForm view(*dm, *dm->PartnerZQ);
    EXPECT_EQ(nav.KeyCaption(QStringLiteral("name")), QStringLiteral("Naziv"));
    const int codeColumn = view.DBG->dataSetModel()->columnOfField(QStringLiteral("code"));
    dm->PartnerZQ->open();
    // The column is looked up by field name once the query is open, so the check does not depend
    // on the order of the columns.
    EXPECT_EQ(view.DBG->dataSetModel()->headerData(view.DBG->dataSetModel()->columnOfField(QStringLiteral("code")),
                                                   Qt::Horizontal)
                  .toString(),
              QStringLiteral("Poreski broj"));
    Q_UNUSED(codeColumn);

    nav.SearchVLE->setValue(QStringLiteral("Račun u banci"), QStringLiteral("160-"));
    nav.FindButton->click();
    EXPECT_EQ(dm->PartnerZQ->recordCount(), 1); // two accounts, one row
    nav.SearchVLE->setValue(QStringLiteral("Račun u banci"), QString());
    nav.SearchVLE->setValue(QStringLiteral("Aktivan"), QStringLiteral("Neaktivan"));
    nav.FindButton->click();
    ASSERT_EQ(dm->PartnerZQ->recordCount(), 1);
    // Only the first partner was stored with active = 'n', so it is the one left under Neaktivan.
    EXPECT_EQ(dm->PartnerZQ->fieldByName(QStringLiteral("partnerid")).asInteger(), a);
    nav.SearchVLE->setValue(QStringLiteral("Aktivan"), QString());
    nav.SearchVLE->setValue(QStringLiteral("Naziv"), QStringLiteral("Alfa"));
    dm->Options.DefPartnerType = QStringLiteral("Kup");
    nav.SearchVLE->setValue(QStringLiteral("Tip"), QStringLiteral("Dob"));
    nav.FindButton->click();
    ASSERT_EQ(dm->PartnerZQ->recordCount(), 1);
    // The typed "Dob" would match Alfa, whose type is Dobavljač. The row expected is Alfa 2, so
    // the default type from the options takes precedence over the typed one.
    EXPECT_EQ(dm->PartnerZQ->fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Alfa 2"));
    dm->Options.DefPartnerType.clear();
    nav.SearchVLE->setValue(QStringLiteral("Tip"), QString());
    nav.FindButton->click();
    EXPECT_EQ(dm->PartnerZQ->recordCount(), 2);
    // With option and type cleared both names match again, and the search leaves the list on its
    // first row, Alfa.
    EXPECT_EQ(dm->PartnerZQ->fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Alfa"));

    // Delete from the list: the question, then gone.
    dm->PartnerZQ->last();
    dialogs.answer(pel::mrYes);
    // The list was moved to its last row, so it is Alfa 2 that is deleted and Alfa that remains.
    view.PartnerDeleteExecute();
    EXPECT_EQ(dm->PartnerZQ->recordCount(), 1);

    nav.SearchVLE->setValue(QStringLiteral("Ident."), QStringLiteral("x1"));
    // The handler is called directly and not through a click, so the error reaches this check
    // without passing through Qt's signal delivery. An id of "x1" is not a number, and the search
    // refuses it.
    EXPECT_THROW(nav.FindButtonClick(), pel::Error);
}
