/*
 * Exercises the currency, exchange list and rate forms against a real database, together with the
 * import of the National Bank of Serbia rate list. Two plain tests feed XML straight to the
 * parser; the others share a fixture that fills the tables, scripts the message and file dialogs,
 * and points downloads at a loopback HTTP server. Forms opened modally are driven by a
 * ModalDialogWatcher, which has to exist before the call that opens them. Forms and tests share
 * the datasets of one TInvoiceDM, so moving a dataset in a test moves the form's current row.
 * Results are mostly read back with SQL, which shows what was really stored.
 */
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "ModalDialogs.h"
#include "NbsFixtures.h"
#include "TestDatabase.h"
#include "core/CurrExchangeUnit.h"
#include "core/CurrencyGrid.h"
#include "core/CurrencyUnit.h"
#include "core/CustomDMUnit.h"
#include "core/DBIniFiles.h"
#include "core/ExchListParser.h"
#include "core/ExchangeListUnit.h"
#include "core/InvoiceCurrency.h"
#include "core/InvoiceDMUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

using namespace document;

namespace {

// Expected when the server answers with an error status or stalls. MiddleRatesButton compares
// against this constant, while the download cases repeat the text as narrow literals, so a change
// of wording has to be made in both places.
const QString kConnectError = QStringLiteral("Greška povezivanja na server. Proverite internet konekciju.");

TEST(NbsExchListXml, MapsListsAndRates)
{
    // Numbers stay strings with their decimal comma at this stage; turning them into doubles is a
    // later step of the import, so a bad rate is not a parse error.
    const QList<NbsExchListRow> lists = ParseNbsExchList(nbsListXml());
    ASSERT_EQ(lists.size(), 1);
    const NbsExchListRow &l = lists.first();
    EXPECT_EQ(l.Broj, QStringLiteral("245"));
    EXPECT_EQ(l.DatumPrimene, QDate(2026, 12, 18));
    EXPECT_EQ(l.Vrsta, QStringLiteral("srednji kurs"));
    EXPECT_EQ(l.Napomena, QStringLiteral("Kursna lista NBS"));
    ASSERT_EQ(l.Valuta.size(), 4);
    const NbsCurrencyRow &eur = l.Valuta.first();
    EXPECT_EQ(eur.SifraNum, QStringLiteral("978"));
    EXPECT_EQ(eur.NazivZemlje, QStringLiteral("EMU"));
    EXPECT_EQ(eur.SifraAlfa3, QStringLiteral("EUR"));
    EXPECT_EQ(eur.Paritet, QStringLiteral("1"));
    EXPECT_EQ(eur.Kupovni, QStringLiteral("116,8009"));
    EXPECT_EQ(eur.Srednji, QStringLiteral("117,1523"));
    EXPECT_EQ(eur.Prodajni, QStringLiteral("117,5037"));
    // The third currency comes without a middle rate. The parser keeps such a row with an empty
    // string instead of dropping it, which is why four rows are counted above.
    EXPECT_TRUE(l.Valuta[2].Srednji.isEmpty());

    // Names without regard to case or namespace, windows-1250 as declared, an ISO date.
    const QByteArray other = QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n"
                                        "<n:Export xmlns:n=\"urn:x\"><n:Lista><n:BROJ>7</n:BROJ><n:Datum_Primene>2026-01-05"
                                        "</n:Datum_Primene><n:Valuta><n:Sifra_Alfa3>CHF</n:Sifra_Alfa3><n:Naziv_Zemlje>")
                             + QByteArray("\x8E" "a" "\x9A" "arska") // "Žašarska" in windows-1250
                             + "</n:Naziv_Zemlje><n:Paritet>1</n:Paritet><n:Srednji>125,5</n:Srednji></n:Valuta>"
                               "</n:Lista></n:Export>";
    // The literals in the input are split around the letter "a" because a hex escape swallows each
    // hex digit after it: "\x8Ea" would be read as one escape. The two bytes are invalid as UTF-8,
    // so the name comes out right only if the declared encoding is honoured.
    const QList<NbsExchListRow> l2 = ParseNbsExchList(other);
    ASSERT_EQ(l2.size(), 1);
    EXPECT_EQ(l2[0].Broj, QStringLiteral("7"));
    EXPECT_EQ(l2[0].DatumPrimene, QDate(2026, 1, 5));
    ASSERT_EQ(l2[0].Valuta.size(), 1);
    EXPECT_EQ(l2[0].Valuta[0].SifraAlfa3, QStringLiteral("CHF"));
    EXPECT_EQ(l2[0].Valuta[0].NazivZemlje, QStringLiteral("Žašarska"));
    EXPECT_EQ(l2[0].Valuta[0].Srednji, QStringLiteral("125,5"));
}

TEST(NbsExchListXml, RefusesWhatIsNoList)
{
    // Each case pairs an input with a fragment that its message must contain, so a refusal for the
    // wrong reason fails too. The fragments are UTF-8 and are converted with fromUtf8 before the
    // comparison.
    struct Case { const char *name; QByteArray xml; const char *says; };
    // Well-formed XML without a "valuta" element counts as an error, not as an empty list. The
    // document type case is otherwise well-formed and has a currency, so what gets it refused is
    // the DOCTYPE, before the entity naming a local file could matter.
    const QList<Case> cases = {
        {"empty", "  ", "prazan"},
        {"an HTML error page", "<html><body><h1>Greška</h1><p>Servis nije dostupan</body>", "nije ispravan XML"},
        {"cut short", nbsListXml().left(300), "nije ispravan XML"},
        {"no rates", "<kursna_lista><broj>1</broj></kursna_lista>", "nema nijednog elementa \"valuta\""},
        {"a document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                            "<x><valuta><sifra_alfa3>&e;</sifra_alfa3></valuta></x>",
         "DOCTYPE"},
    };
    for (const Case &c : cases) {
        try {
            ParseNbsExchList(c.xml);
            // Reached only if the parser returned normally; ADD_FAILURE does not leave the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const pel::Error &e) {
            // The fixed start and end frame each reason. The end matters to the user: it promises
            // that the stored rates are as they were.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Kursna lista NBS nije učitana: "))) << c.name;
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("Kursna lista nije promenjena."))) << c.name;
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << c.name << ": " << e.message().toStdString();
        }
    }
}

// Common ground for the form tests: known rows in four tables, scripted dialogs and a data module
// on the test connection. The members are declared so that the reverse order of destruction drops
// what is built on others first: the data module before the connection, the dialog scope before
// the dialogs it refers to.
class CurrencyFormsTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with a
        // half-built fixture.
        ASSERT_TRUE(dir.isValid());
        conn = pel::Connection::fromDatabase(connection());
        // Emptied before the inserts because the tests rely on exact counts and fixed ids, and
        // rows left by someone else would break both.
        for (const char *t : {"currency", "exchangelist", "currencyexchange", "ini"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // RSD is the one primary currency, which makes it the default. The position decides where
        // the short name goes in a format: 'b' puts it before the number, as in "€ #,##0.00", and
        // 'e' after it, as in "#,##0.00 din.".
        db().exec(QStringLiteral("INSERT INTO currency (code, name, shortname, status, position) VALUES"
                                 " ('RSD', 'Dinar', 'din.', 'primary', 'e'), ('EUR', 'Evro', '€', 'standard', 'b'),"
                                 " ('USD', 'Dolar', '$', 'standard', 'e'), ('GBP', 'Funta', '£', 'standard', 'e'),"
                                 " ('CHF', 'Franak', 'CHF', 'standard', 'e')"));
        // List 9 has no type. It stands for a list that belongs to a document, and the list form
        // must not show it.
        db().exec(QStringLiteral("INSERT INTO exchangelist (exchangelistid, listtype) VALUES (7, 'Avansna'), (8, 'Prodajna'),"
                                 " (9, NULL)"));
        // A row says that code1amount of code1 equals code2amount of code2, so row 1 reads 1 EUR =
        // 117 RSD. Row 2 has RSD on the left on purpose, so code that looks for a pair meets both
        // directions.
        db().exec(QStringLiteral("INSERT INTO currencyexchange (currencyexchangeid, exchangelistid, code1, code1amount, code2,"
                                 " code2amount) VALUES (1, 7, 'EUR', 1, 'RSD', 117), (2, 7, 'RSD', 1, 'USD', 0.009),"
                                 " (3, 7, 'CHF', 1, 'RSD', 125), (4, 8, 'EUR', 1, 'RSD', 116.5)"));
        // From here on, questions and messages go to the scripted dialogs. It is set up before the
        // data module so that anything the module shows is caught as well.
        scope = std::make_unique<pel::DialogProviderScope>(&dialogs);
        dm = std::make_unique<TInvoiceDM>(*conn, dir.filePath(QStringLiteral("torvane.ini")));
    }

    void TearDown() override
    {
        // The data module goes first, while the scripted dialogs are still in place and the
        // connection it was built on is still alive.
        dm.reset();
        scope.reset();
    }

    // Returns the stored rates of a list as text, for example "EUR 1 RSD 117". It queries the
    // table, not the form's dataset, so an edit that was never posted does not show up. Sorting by
    // the codes makes the result independent of insertion order, and 12 significant digits hide
    // rounding noise in the doubles.
    QStringList rates(int list)
    {
        QStringList out;
        for (const pel::SqlRow &r : conn->select(
                 QStringLiteral("SELECT code1, code1amount, code2, code2amount FROM currencyexchange WHERE exchangelistid = :l"
                                " ORDER BY code1, code2"),
                 {{QStringLiteral("l"), list}}))
            out << QStringLiteral("%1 %2 %3 %4").arg(r[0].toString(), QString::number(r[1].toDouble(), 'g', 12), r[2].toString(),
                                                      QString::number(r[3].toDouble(), 'g', 12));
        return out;
    }

    // Sends both the service address and the site address to the loopback server, so one server
    // can play either role. Call it before the command that downloads, or the command will not
    // find the server.
    void pointAt(const LoopbackHttpServer &server, int timeout = 5)
    {
        TDBIniFile ini(conn.get());
        ini.WriteString(QStringLiteral("Document"), QStringLiteral("NBSServiceAddress"), server.base());
        ini.WriteString(QStringLiteral("Document"), QStringLiteral("NBSSiteAddress"), server.base());
        ini.WriteInteger(QStringLiteral("Document"), QStringLiteral("NBSTimeout"), timeout);
    }

    // The rate form of a list, as ShowExchangeRates opens it, without its modal loop.
    std::unique_ptr<TCurrExchangeForm> ratesForm(int list, bool readOnly = false)
    {
        pel::Query &q = *dm->CurrencyExchangeZQ;
        // The query is closed before its parameter changes and then reopened, so the dataset holds
        // the rates of the requested list when the form is built. As the dataset is shared, a
        // second call also changes the rows behind a form that is still open.
        q.close();
        q.paramByName(QStringLiteral("idexchangelist")).setValue(list);
        q.open();
        // Must name the same list as the query parameter: this is the list that rows entered or
        // imported in the form are meant for.
        dm->CurrentExchangeListID = list;
        return std::make_unique<TCurrExchangeForm>(*dm, readOnly);
    }

    // An empty string when nothing was shown, so a comparison fails cleanly instead of reading
    // from an empty list.
    QString lastMessage() const { return dialogs.messages().isEmpty() ? QString() : dialogs.messages().last(); }

    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> conn;
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<pel::DialogProviderScope> scope;
    std::unique_ptr<TInvoiceDM> dm;
};


// The message a command throws, "" when it ran through.
template<class F>
std::string thrown(F &&work)
{
    // EAbort, the silent cancel, is caught ahead of the general error and reported as a fixed
    // word, so tests can tell a cancel from a failure. Exceptions of other types pass through and
    // fail the test.
    try {
        work();
    } catch (const EAbort &) {
        return "EAbort";
    } catch (const pel::Error &e) {
        return e.message().toStdString();
    }
    return "";
}

TEST_F(CurrencyFormsTest, CurrencyPickerDefaultAndFormats)
{
    // Starts with a value that is no currency, so the check below proves that the call wrote the
    // code. With true as the last argument the default is taken without a dialog; no watcher
    // exists yet to answer one.
    QString code = QStringLiteral("x"), format;
    ASSERT_TRUE(GetCurrency(*dm, code, format, true));
    EXPECT_EQ(code, QStringLiteral("RSD"));
    EXPECT_EQ(format, QStringLiteral("#,##0.00 din."));
    EXPECT_EQ(GetCurrFormat(*dm, QStringLiteral("EUR")), QStringLiteral("€ #,##0.00"));
    // An unknown code is not an error: it gets the plain number format without a symbol.
    EXPECT_EQ(GetCurrFormat(*dm, QStringLiteral("XYZ")), QStringLiteral("#,##0.00"));
    EXPECT_EQ(GetCurrencyShort(*dm, QStringLiteral("USD")), QStringLiteral("$"));

    {
        // Closed without a choice: false, nothing changed.
        bool seen = false;
        // An ASSERT inside the handler leaves just the handler, and a handler that never ran would
        // check nothing. The flag set after the cast guards against both.
        ModalDialogWatcher watcher([&seen](QDialog &d) {
            auto *f = qobject_cast<TCurrencyForm *>(&d);
            ASSERT_TRUE(f);
            seen = true;
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Monete"));
            EXPECT_FALSE(f->OKButton->isHidden());
            EXPECT_EQ(f->CloseButton->text(), QStringLiteral("&Otkaži"));
            QAbstractItemModel *m = f->DBGrid->model();
            ASSERT_EQ(m->rowCount(), 5);
            // Sorted by code: RSD, the default, is the fourth row and the only silver one.
            for (int row = 0; row < 5; ++row)
                EXPECT_EQ(m->data(m->index(row, 0), Qt::BackgroundRole).isValid(), row == 3) << row;
            EXPECT_EQ(m->data(m->index(3, 0), Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));
        });
        EXPECT_FALSE(GetCurrency(*dm, code, format, false));
        EXPECT_TRUE(seen);
        EXPECT_EQ(code, QStringLiteral("RSD"));
    }
    {
        // The choice is the current record of the shared dataset, so it is enough to move that and
        // press OK.
        ModalDialogWatcher watcher([this](QDialog &d) {
            dm->CurrencyZQ->locate(QStringLiteral("code"), QStringLiteral("EUR"));
            static_cast<TCurrencyForm &>(d).OKButtonClick();
        });
        ASSERT_TRUE(GetCurrency(*dm, code, format, false));
        EXPECT_EQ(code, QStringLiteral("EUR"));
        EXPECT_EQ(format, QStringLiteral("€ #,##0.00"));
    }
    // With false the form is for maintaining currencies, not for choosing one, so there is no OK
    // and the other button reads "close" instead of "cancel".
    TCurrencyForm manage(*dm, false);
    EXPECT_TRUE(manage.OKButton->isHidden());
    EXPECT_EQ(manage.CloseButton->text(), QStringLiteral("&Zatvori"));
}

TEST_F(CurrencyFormsTest, DefaultButtonAsksAndKeepsExactlyOneDefault)
{
    TCurrencyForm form(*dm, false);
    pel::Query &q = *dm->CurrencyZQ;
    // Collects each primary row, so comparing with a one-element list checks both which currency
    // is the default and that there is no second one.
    const auto primary = [this] {
        return conn->select(QStringLiteral("SELECT code FROM currency WHERE status = 'primary'")).stringColumn();
    };
    ASSERT_TRUE(q.locate(QStringLiteral("code"), QStringLiteral("EUR")));
    dialogs.answer(pel::mrYes); // "Yes" cancels the change
    form.DefaultButtonClick();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(lastMessage(), QStringLiteral("Želite da promenite podrazumevanu monetu. To nije akcija koju preporučujemo ako "
                                            "već imate definisane neke dokumente ili izvode iz banke.\n\rDa li želite da "
                                            "otkažete ovu akciju?"));
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Confirmation);
    EXPECT_EQ(primary(), QStringList{QStringLiteral("RSD")});

    dialogs.answer(pel::mrNo);
    form.DefaultButtonClick();
    EXPECT_EQ(primary(), QStringList{QStringLiteral("EUR")});
    // Changing the default must not lose the user's place: the dataset still stands on EUR.
    EXPECT_EQ(q.fieldByName(QStringLiteral("code")).asString(), QStringLiteral("EUR"));
    // Record numbers start at 1 and model rows at 0, hence the subtraction.
    EXPECT_TRUE(form.DBGrid->GridModel()->IsPrimaryRow(q.recNo() - 1));

    // On the default row already: no question.
    form.DefaultButtonClick();
    // The count is still two, one question for each of the earlier clicks.
    EXPECT_EQ(dialogs.messages().size(), 2);
}

TEST_F(CurrencyFormsTest, GridEditsWaitForTheWholeRow)
{
    TCurrencyForm form(*dm, false);
    pel::Query &q = *dm->CurrencyZQ;
    TCurrencyGridModel *m = form.DBGrid->GridModel();
    // The new record is opened on the dataset itself; the grid model then addresses it by the row
    // derived from its record number.
    q.append();
    const int row = q.recNo() - 1;
    // The first cell of a new row does not post it (the other required columns are still empty).
    ASSERT_TRUE(m->setData(m->index(row, m->columnOfField(QStringLiteral("code"))), QStringLiteral("JPY")));
    // Had the first cell posted the row, the record would no longer be in edit mode, and the
    // missing columns could have raised a message.
    EXPECT_TRUE(q.isEditing());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    ASSERT_TRUE(m->setData(m->index(row, m->columnOfField(QStringLiteral("name"))), QStringLiteral("Jen")));
    ASSERT_TRUE(m->setData(m->index(row, m->columnOfField(QStringLiteral("shortname"))), QStringLiteral("¥")));
    // The cell takes the word the user sees, while the table stores the code for it: "Početak"
    // becomes 'b' in the check below.
    ASSERT_TRUE(m->setData(m->index(row, m->columnOfField(QStringLiteral("position"))), QStringLiteral("Početak")));
    // Closing the form keeps the row.
    form.accept();
    EXPECT_FALSE(q.isEditing());
    // The status was never typed, yet the row is stored as 'standard', so a new currency does not
    // compete with the default.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT CONCAT(shortname, '/', position, '/', status) FROM currency WHERE code = 'JPY'"))
                  .toString(),
              QStringLiteral("¥/b/standard"));
}

TEST_F(CurrencyFormsTest, ExchangeListsOrderAddAndDelete)
{
    // Walks the form's own dataset, so it gives both the order and the selection of the lists.
    // List 9, which has no type, is missing from the expected names.
    const auto names = [this] {
        QStringList out;
        pel::Query &q = *dm->ExchangeListZQ;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("listtype")).asString();
        return out;
    };
    {
        TExchangeListForm form(*dm, false);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Kursne liste"));
        EXPECT_TRUE(form.OKButton->isHidden());
        EXPECT_EQ(form.CancelButton->text(), QStringLiteral("&Zatvori"));
        EXPECT_EQ(names(), (QStringList{QStringLiteral("Avansna"), QStringLiteral("Prodajna")}));
    }
    // Written between the two forms, after the first has gone, because the order is checked on a
    // newly built form. Without sorting by name, list 8 comes ahead of list 7.
    TDBIniFile(conn.get()).WriteBool(QStringLiteral("Document"), QStringLiteral("SortExchangeListsByName"), false);
    TExchangeListForm form(*dm, false);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Prodajna"), QStringLiteral("Avansna")}));

    form.AddButtonClick();
    // The new list is in the table as soon as the button was pressed, under a placeholder name.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM exchangelist WHERE listtype = 'Nova kursna lista'")).toInt(), 1);
    // Lets anything the button left in the event queue run before the test moves the dataset to
    // another row.
    QApplication::processEvents();

    // Deleting asks first; the list goes with its rates.
    ASSERT_TRUE(dm->ExchangeListZQ->locate(QStringLiteral("exchangelistid"), 7));
    dialogs.answer(pel::mrYes);
    form.DeleteButtonClick();
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM exchangelist WHERE exchangelistid = 7")).toInt(), 0);
    EXPECT_TRUE(rates(7).isEmpty());
    // The delete is limited to the chosen list; the single rate of list 8 survives.
    EXPECT_EQ(rates(8).size(), 1);
}

TEST_F(CurrencyFormsTest, PickingAListGivesEachDocumentItsOwnCopy)
{
    int opened = 0;
    int first = 0, second = 0;
    {
    // One handler serves both dialogs of a call: the picker comes first and the rate form for the
    // chosen list follows. The enclosing block ends this watcher before another one is created
    // further down.
    ModalDialogWatcher watcher([&](QDialog &d) {
        if (auto *lists = qobject_cast<TExchangeListForm *>(&d)) {
            EXPECT_FALSE(lists->OKButton->isHidden());
            EXPECT_EQ(lists->CancelButton->text(), QStringLiteral("&Otkaži"));
            dm->ExchangeListZQ->locate(QStringLiteral("exchangelistid"), 7);
            lists->OKButtonClick();
        } else if (auto *rates = qobject_cast<TCurrExchangeForm *>(&d)) {
            ++opened;
            EXPECT_FALSE(rates->NBSButton->isHidden());
            EXPECT_TRUE(rates->CurrExchangeDBN->isEnabled());
            // The copy is already filled when the rate form opens: it shows the three rates of
            // list 7.
            EXPECT_EQ(rates->CurrExchangeDBG->model()->rowCount(), 3);
            rates->accept();
        }
    });
    ASSERT_TRUE(GetExchangeList(*dm, first));
    ASSERT_TRUE(GetExchangeList(*dm, second));
    }
    EXPECT_EQ(opened, 2);
    // Both calls chose list 7, yet each got a new id, and neither is 7 itself.
    EXPECT_NE(first, second);
    EXPECT_NE(first, 7);
    EXPECT_EQ(dm->CurrentExchangeListID, second);
    EXPECT_EQ(rates(first), rates(7));
    EXPECT_EQ(rates(second), rates(7));
    // A copy is stored without a type, like list 9 in the fixture, which keeps it out of the list
    // form.
    EXPECT_TRUE(conn->scalar(QStringLiteral("SELECT listtype FROM exchangelist WHERE exchangelistid = :id"), {{QStringLiteral("id"), first}})
                    .isNull());
    // Changing EUR from 117 to 118 in the first copy shows that no rows are shared: the second
    // copy and list 7 keep 117.
    conn->exec(QStringLiteral("UPDATE currencyexchange SET code2amount = 118 WHERE exchangelistid = :id AND code1 = 'EUR'"),
               {{QStringLiteral("id"), first}});
    EXPECT_NE(rates(first), rates(second));
    EXPECT_EQ(rates(second), rates(7));

    // The picker closed without a choice.
    ModalDialogWatcher none([](QDialog &) {});
    // The handler does nothing, so the picker ends without OK. The arbitrary 42 shows that the
    // caller's id is left alone in that case.
    int id = 42;
    EXPECT_FALSE(GetExchangeList(*dm, id));
    EXPECT_EQ(id, 42);
}

TEST_F(CurrencyFormsTest, RateFormFlagsAndNewRows)
{
    {
        auto ro = ratesForm(7, true);
        EXPECT_EQ(ro->windowTitle(), QStringLiteral("Kursna lista"));
        EXPECT_TRUE(ro->NBSButton->isHidden());
        EXPECT_FALSE(ro->CurrExchangeDBN->isEnabled());
        EXPECT_FALSE(ro->LoadButton->isEnabled());
        EXPECT_TRUE(ro->NBSLastLoadDateLabel->isHidden());
        QAbstractItemModel *m = ro->CurrExchangeDBG->model();
        EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
        // The missing flag merely keeps a view from opening an editor. The model has to refuse a
        // direct write as well.
        EXPECT_FALSE(m->setData(m->index(0, 1), QStringLiteral("5")));
    }
    {
        auto form = ratesForm(7);
        EXPECT_TRUE(form->NBSLastLoadDateLabel->isHidden()); // never loaded: January 1, 2001
        EXPECT_EQ(form->FromNBSsite1->text(), QStringLiteral("Sa sajta NBS"));
        EXPECT_EQ(form->Fromfile1->text(), QStringLiteral("Iz datoteke"));
    }
    // The date is now stored, so the next check shows that a read-only form hides the label even
    // when there is something to show.
    TDBIniFile(conn.get()).WriteDateTime(QStringLiteral("Document"), QStringLiteral("NBSLastLoadDate"),
                                         QDateTime(QDate(2026, 3, 4), QTime(9, 30)));
    EXPECT_TRUE(ratesForm(7, true)->NBSLastLoadDateLabel->isHidden());
    // Built after the date was written and after the read-only form was destroyed; this call
    // reopens the shared query for the same list.
    auto form = ratesForm(7);
    EXPECT_FALSE(form->NBSLastLoadDateLabel->isHidden());
    EXPECT_EQ(form->NBSLastLoadDateLabel->text(), QStringLiteral("Datum poslednjeg preuzimanja sa sajta NBS: 04.03.2026"));

    // A new rate typed into the grid: the currency columns set the codes, the row goes to the list.
    TCurrencyGridModel *m = form->CurrExchangeDBG->GridModel();
    pel::Query &q = *dm->CurrencyExchangeZQ;
    q.append();
    const int row = q.recNo() - 1;
    // The ASSERT leaves only the lambda, so the field name is added to the message to tell which
    // cell was refused.
    const auto set = [&](const char *field, const QString &value) {
        ASSERT_TRUE(m->setData(m->index(row, m->columnOfField(QLatin1String(field))), value)) << field;
    };
    set("code1list", QStringLiteral("gbp"));
    // Lower-case input is matched to the known currency and shown as its proper code.
    EXPECT_EQ(m->data(m->index(row, m->columnOfField(QStringLiteral("code1list")))).toString(), QStringLiteral("GBP"));
    set("code1amount", QStringLiteral("1"));
    set("code2list", QStringLiteral("RSD"));
    set("code2amount", QStringLiteral("137,5"));
    // Accepting the form posts the pending row. The amount typed as "137,5" must come back as
    // 137.5, which checks the decimal comma.
    form->accept();
    EXPECT_TRUE(rates(7).contains(QStringLiteral("GBP 1 RSD 137.5")));
}

TEST_F(CurrencyFormsTest, BankListFromTheSiteReplacesTheRates)
{
    LoopbackHttpServer server;
    // The route is given without a query string; the full target with its parameters is checked
    // separately below.
    server.route("/kl/export/", {200, nbsListXml(), "text/xml", false});
    pointAt(server);
    auto form = ratesForm(7);
    EXPECT_EQ(thrown([&] { form->FromNBSsite1Click(); }), "");
    // The import replaces the list instead of merging into it: the old CHF and RSD/USD rows are
    // gone. Of the four currencies in the file, two end up as rates.
    EXPECT_EQ(rates(7), (QStringList{QStringLiteral("EUR 1 RSD 117.1523"), QStringLiteral("USD 1 RSD 108.4321")}));
    // The open dataset has to follow the table, or the form would go on showing the three old
    // rows.
    EXPECT_EQ(dm->CurrencyExchangeZQ->recordCount(), 2);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].target,
              QByteArray("/kl/export/?datum=") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy.")).toLatin1()
                  + "&vrsta=1&format=XML");
    EXPECT_EQ(rates(8), QStringList{QStringLiteral("EUR 1 RSD 116.5")});
}

TEST_F(CurrencyFormsTest, FailedOrGarbledDownloadChangesNothing)
{
    LoopbackHttpServer server;
    // A short timeout, since the stalled server case runs until it expires.
    pointAt(server, 1);
    const QStringList before = rates(7);
    auto form = ratesForm(7);
    // Here the expected text is the start of the message, as parser errors go on with a reason of
    // their own.
    struct Case { const char *name; LoopbackHttpServer::Response answer; const char *says; };
    LoopbackHttpServer::Response stalled;
    stalled.stall = true;
    // The cases fail at different stages: transfer, parsing, and conversion of a rate. The last
    // one is well-formed XML, but "117.15" has a point where the bank's numbers have a comma, so
    // the message names the currency.
    const QList<Case> cases = {
        {"error status", {503, "busy", "text/plain", false}, "Greška povezivanja na server. Proverite internet konekciju."},
        {"stalled server", stalled, "Greška povezivanja na server. Proverite internet konekciju."},
        {"an HTML page", {200, "<html><body>Održavanje<br></body>", "text/html", false}, "Kursna lista NBS nije učitana: "},
        {"a list cut short", {200, nbsListXml().left(400), "text/xml", false}, "Kursna lista NBS nije učitana: "},
        {"a rate that is no number", {200, nbsListXml("117.15"), "text/xml", false},
         "Kurs nije ispravno pročitan za monete: EUR. Kursna lista nije promenjena."},
    };
    for (const Case &c : cases) {
        server.route("/kl/export/", c.answer);
        const std::string error = thrown([&] { form->FromNBSsite1Click(); });
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test.
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << c.name << ": " << error;
        // Checked after each case and on the same form, so a failed import must leave both the
        // table and the form fit for the next attempt.
        EXPECT_EQ(rates(7), before) << c.name;
        EXPECT_EQ(dm->CurrencyExchangeZQ->recordCount(), 3) << c.name;
    }
}

TEST_F(CurrencyFormsTest, CancelInTheWaitWindowStopsTheDownload)
{
    LoopbackHttpServer server;
    LoopbackHttpServer::Response stalled;
    stalled.stall = true;
    server.route("/kl/export/", stalled);
    // A long timeout, so that the cancel is what ends the wait. Running into the timeout would
    // give the connection error, not EAbort.
    pointAt(server, 60);
    const QStringList before = rates(7);
    auto form = ratesForm(7);
    bool waited = false;
    ModalDialogWatcher watcher([&waited](QDialog &d) {
        if (auto *wait = qobject_cast<QProgressDialog *>(&d)) {
            waited = true;
            EXPECT_EQ(wait->labelText(), QStringLiteral("Preuzimanje sa sajta NBS..."));
            wait->cancel();
        }
    });
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(thrown([&] { form->FromNBSsite1Click(); }), "EAbort");
    EXPECT_TRUE(waited);
    // Shows that the cancel interrupts the stalled transfer instead of waiting for it to finish.
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_EQ(rates(7), before);
}

TEST_F(CurrencyFormsTest, BankListFromAFile)
{
    const QString file = dir.filePath(QStringLiteral("kl.xml"));
    {
        // The inner block destroys the QFile, which flushes and closes it before the form reads
        // the same path.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nbsListXml("116,9"));
    }
    auto form = ratesForm(8);
    // The answer for the file dialog must be queued before the command, which asks for the path
    // while it runs.
    dialogs.answerFile(file);
    EXPECT_EQ(thrown([&] { form->Fromfile1Click(); }), "");
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Učitaj XML"));
    EXPECT_EQ(dialogs.last().filter, QStringLiteral("XML|*.xml"));
    // List 8 had a single EUR rate of 116.5; it now holds both rates of the file, the EUR one
    // being the value passed to the fixture.
    EXPECT_EQ(rates(8), (QStringList{QStringLiteral("EUR 1 RSD 116.9"), QStringLiteral("USD 1 RSD 108.4321")}));

    dialogs.answerFile(dir.filePath(QStringLiteral("nema.xml")));
    // A file that does not exist must raise some error; its wording is left open.
    EXPECT_NE(thrown([&] { form->Fromfile1Click(); }), "");
    dialogs.answerFile(QString()); // cancelled
    // Cancelling the file dialog simply returns; unlike the cancelled download, no EAbort is
    // thrown.
    EXPECT_EQ(thrown([&] { form->Fromfile1Click(); }), "");
    EXPECT_EQ(rates(8).size(), 2);

    // The parser's tables hold what the file says.
    TExchListParserDM parser(*dm);
    parser.LoadExchListFile(file);
    // One row for the list itself and four for its currencies, including those that do not become
    // rates.
    EXPECT_EQ(parser.NbsExchListCDS->recordCount(), 1);
    EXPECT_EQ(parser.NbsExchListCDS->fieldByName(QStringLiteral("broj")).asString(), QStringLiteral("245"));
    EXPECT_EQ(parser.NbsCurrExchCDS->recordCount(), 4);
    // The table keeps the text as written in the file, comma included; NbsStrToFloat does the
    // conversion, here from "116,9" to 116.9.
    EXPECT_EQ(parser.NbsCurrExchCDS->fieldByName(QStringLiteral("srednji")).asString(), QStringLiteral("116,9"));
    EXPECT_DOUBLE_EQ(TExchListParserDM::NbsStrToFloat(QStringLiteral("116,9")), 116.9);
}

TEST_F(CurrencyFormsTest, MiddleRatesButton)
{
    LoopbackHttpServer server;
    server.route("/static/nbs_site/gen/latinica/30/kurs/IndikativniKurs.htm", {200, indicativePage(), "text/html", false});
    server.route("/kursnaListaModul/srednjiKurs.faces", {200, middlePage(), "text/html", false});
    pointAt(server);
    auto form = ratesForm(7);
    pel::Query &q = *dm->CurrencyExchangeZQ;

    ASSERT_TRUE(q.locate(QStringLiteral("code1"), QStringLiteral("CHF")));
    EXPECT_EQ(thrown([&] { form->NBSButtonClick(); }), "");
    EXPECT_EQ(lastMessage(), QStringLiteral("NBS srednji kurs je dostupan samo za EUR/RSD i USD/RSD monete."));
    // The currency pair is checked before any download, so the refused CHF row costs no request.
    EXPECT_TRUE(server.requests().isEmpty());

    ASSERT_TRUE(q.locate(QStringLiteral("code1"), QStringLiteral("EUR")));
    EXPECT_EQ(thrown([&] { form->NBSButtonClick(); }), "");
    EXPECT_EQ(lastMessage(), QStringLiteral("NBS srednji kurs uspešno učitan."));
    EXPECT_EQ(rates(7), (QStringList{QStringLiteral("CHF 1 RSD 125"), QStringLiteral("EUR 1 RSD 117.175"),
                                     QStringLiteral("RSD 100.25 USD 0.009")}));
    // The current row is still EUR although the rates were rewritten, so the user does not lose
    // the place in the grid.
    EXPECT_EQ(q.fieldByName(QStringLiteral("code1")).asString(), QStringLiteral("EUR"));
    // The refused click sent nothing, so these three requests all come from the one successful
    // click.
    EXPECT_EQ(server.requests().size(), 3);
    // The default is an invalid date, so a missing setting fails the comparison with today.
    const QDateTime stored = TDBIniFile(conn.get()).ReadDateTime(QStringLiteral("Document"), QStringLiteral("NBSLastLoadDate"), {});
    EXPECT_EQ(stored.date(), QDate::currentDate());
    EXPECT_FALSE(form->NBSLastLoadDateLabel->isHidden());
    EXPECT_TRUE(form->NBSLastLoadDateLabel->text().endsWith(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));

    // Pages without the rates: a warning and nothing written.
    server.route("/kursnaListaModul/srednjiKurs.faces", {200, "<html>Stranica je premeštena</html>", "text/html", false});
    // Taken after the successful load, so the comparisons below protect the new rates, not those
    // of the fixture.
    const QStringList before = rates(7);
    // The page arrives but holds no rates. That ends in a message and a normal return, unlike the
    // failed request below, which throws.
    EXPECT_EQ(thrown([&] { form->NBSButtonClick(); }), "");
    EXPECT_EQ(lastMessage(), QStringLiteral("NBS srednji kurs nije učitan."));
    EXPECT_EQ(rates(7), before);

    // No connection: the error, nothing written.
    server.route("/static/nbs_site/gen/latinica/30/kurs/IndikativniKurs.htm", {500, "", "text/plain", false});
    EXPECT_EQ(thrown([&] { form->NBSButtonClick(); }), kConnectError.toStdString());
    EXPECT_EQ(rates(7), before);
}

// A document without a list or a rate is given them through the real picker and rate form.
TEST_F(CurrencyFormsTest, DocumentAsksForItsListAndRateThroughTheForms)
{
    // What the module's ICurrency answers with (TInvoiceCurrency).
    dm->PickExchangeList = [this](int &id) { return GetExchangeList(*dm, id); };
    dm->EditExchangeRates = [this](int id) { ShowExchangeRates(*dm, id, false); };
    // Appending a record gives a document that has no exchange list yet, which is what sets off
    // the questions below.
    dm->OpenDocumentData(-1);
    dm->DocumentZQ->append();
    // Tells the two visits to the rate form apart: the first follows the choice of a list, the
    // second is for the missing rate.
    int ratesShown = 0;
    ModalDialogWatcher watcher([&](QDialog &d) {
        if (auto *lists = qobject_cast<TExchangeListForm *>(&d)) {
            dm->ExchangeListZQ->locate(QStringLiteral("exchangelistid"), 7);
            lists->OKButtonClick();
        } else if (auto *rates = qobject_cast<TCurrExchangeForm *>(&d)) {
            if (++ratesShown == 2) {
                // The second time the GBP rate is missing: the user enters it.
                pel::Query &q = *dm->CurrencyExchangeZQ;
                // The handler sets no list id; that the row lands in the document's copy is
                // checked at the end.
                q.append();
                q.fieldByName(QStringLiteral("code1")).setValue(QStringLiteral("GBP"));
                q.fieldByName(QStringLiteral("code1amount")).setValue(1);
                q.fieldByName(QStringLiteral("code2")).setValue(QStringLiteral("RSD"));
                q.fieldByName(QStringLiteral("code2amount")).setValue(140);
            }
            rates->accept();
        }
    });
    // Answers the notice that the document needs a list. It is queued first because the price call
    // blocks on that notice, then on the picker and the rate form. The result is 10 × 117 = 1170.
    dialogs.answer(pel::mrOk);
    EXPECT_DOUBLE_EQ(dm->GetDocumentCurrPrice(10, QStringLiteral("EUR"), QStringLiteral("RSD"), true), 1170);
    // The document now refers to a copy of list 7, so the rate added next cannot touch the
    // original.
    const int copy = dm->DocumentZQ->fieldByName(QStringLiteral("exchangelistid")).asInteger();
    EXPECT_NE(copy, 7);
    EXPECT_EQ(rates(copy), rates(7));
    dialogs.answer(pel::mrOk);
    // The list has no GBP rate, so the call shows a notice, opens the rate form, and computes
    // again with the 140 entered there: 2 × 140 = 280.
    EXPECT_DOUBLE_EQ(dm->GetDocumentCurrPrice(2, QStringLiteral("GBP"), QStringLiteral("RSD"), true), 280);
    EXPECT_EQ(ratesShown, 2);
    EXPECT_TRUE(rates(copy).contains(QStringLiteral("GBP 1 RSD 140")));
    EXPECT_FALSE(rates(7).contains(QStringLiteral("GBP 1 RSD 140")));
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("Morate definisati kursnu listu za ovaj dokument."),
                                               QStringLiteral("Morate definisati odnos za GBP i RSD monete.")}));
}

TEST_F(CurrencyFormsTest, CurrencyServiceForOtherModules)
{
    // Counts runs of the callback handed to the service; the total is checked once the calls are
    // done.
    int before = 0;
    pel::IntfPtr<ICurrency> currency(new TInvoiceCurrency(*dm, [&before] { ++before; }));
    QString code;
    ASSERT_TRUE(currency->GetDefaultCurrency(code));
    EXPECT_EQ(code, QStringLiteral("RSD"));
    double rate = 0;
    ASSERT_TRUE(currency->GetCurrencyExchangeRate(7, QStringLiteral("RSD"), QStringLiteral("EUR"), rate));
    // The list stores the pair the other way round, 1 EUR = 117 RSD, so the service has to invert
    // it: 1 RSD is 1/117 EUR.
    EXPECT_DOUBLE_EQ(rate, 1.0 / 117);
    EXPECT_FALSE(currency->GetCurrencyExchangeRate(7, QStringLiteral("GBP"), QStringLiteral("EUR"), rate));
    // A missing rate also resets the output to 0, so the 1/117 of the previous call cannot be
    // mistaken for an answer.
    EXPECT_EQ(rate, 0);
    {
        ModalDialogWatcher watcher([this](QDialog &d) {
            if (auto *f = qobject_cast<TCurrencyForm *>(&d)) {
                dm->CurrencyZQ->locate(QStringLiteral("code"), QStringLiteral("USD"));
                f->OKButtonClick();
            }
        });
        ASSERT_TRUE(currency->GetCurrency(code));
        EXPECT_EQ(code, QStringLiteral("USD"));
    }
    {
        bool shown = false;
        ModalDialogWatcher watcher([&shown](QDialog &d) {
            // The visible NBS button shows that the service opens the rates for editing, since a
            // read-only form hides it.
            if (auto *f = qobject_cast<TCurrExchangeForm *>(&d))
                shown = !f->NBSButton->isHidden();
        });
        currency->ShowCurrencyExchangeRates(8);
        EXPECT_TRUE(shown);
        EXPECT_EQ(dm->CurrentExchangeListID, 8);
    }
    // One run for each call: the default currency, two rate lookups, the picker and the rate form.
    // The lookup that found nothing counts too.
    EXPECT_EQ(before, 5);
    pel::IntfPtr<ICurrency> again = pel::query<ICurrency>(currency.get());
    EXPECT_TRUE(again);
}

} // namespace
