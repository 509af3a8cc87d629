// The load wizard over the test database: product and partner imports from CSV and from a
// workbook LibreOffice saved, the summaries, and exports read back.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QButtonGroup>
#include <QAbstractButton>
#include <QLineEdit>

#include "LoadSheet.h"
#include "LoadWizardDMUnit.h"
#include "LoadWizardUnit.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"

using namespace loadwizard;

// Gives each test a data module on the test database, freshly filled currency and tax tables, a
// temporary directory and scripted dialogs that collect messages so a test can compare them.
class LoadWizardTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        connection = pel::Connection::fromDatabase(db().connection());
        dm = std::make_unique<TLoadWizardDM>(connection.get());
        // The provider is global to the program, so the earlier one is kept here and TearDown puts
        // it back before the dialogs member is destroyed.
        previous = pel::setDialogProvider(&dialogs);
        // The tests count rows in whole tables, so product and partner must start empty. Tax
        // positions 0, 1 and 2 stand for the ids 1, 3 and 4.
        for (const char *sql : {"DELETE FROM product", "DELETE FROM partner", "DELETE FROM tax", "DELETE FROM currency",
                                "INSERT INTO currency (code, status) VALUES ('EUR', 'standard'), ('RSD', 'primary')",
                                // The ids have a gap: positions and ids differ from the second tax on.
                                "INSERT INTO tax (taxid, name, value) VALUES (1, 'Bez', 0), (3, 'Niža', 10), (4, 'Opšta', 20)"})
            connection->exec(QString::fromLatin1(sql));
    }
    void TearDown() override
    {
        // The module was built on the connection's raw pointer, so it goes first while the
        // connection still exists.
        dm.reset();
        pel::setDialogProvider(previous);
    }
    // Writes the bytes under the temporary directory and returns the path. The local QFile closes
    // on return, so the content is on disk before a caller opens it.
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QVariant value(const QString &sql) { return connection->scalar(sql); }

    // Converts with LibreOffice; empty when it is not installed.
    QString convert(const QString &source, const char *format)
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            return {};
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME and the profile directory both point into the temporary directory, which keeps the
        // conversion apart from the user's own LibreOffice settings and from an instance already
        // running.
        env.insert(QStringLiteral("HOME"), dir.path());
        p.setProcessEnvironment(env);
        const QString out = dir.filePath(QStringLiteral("out"));
        p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                          QStringLiteral("--headless"), QStringLiteral("--convert-to"), QString::fromLatin1(format),
                          QStringLiteral("--outdir"), out, source});
        EXPECT_TRUE(p.waitForFinished(180000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // The format may carry a filter name after a colon: "xls:MS Excel 97" gives the extension
        // xls, and fixture.csv becomes out/fixture.xls.
        const QString ext = QString::fromLatin1(format).section(QLatin1Char(':'), 0, 0);
        return QDir(out).filePath(QFileInfo(source).completeBaseName() + QLatin1Char('.') + ext);
    }

    QTemporaryDir dir;
    // Declared before dm, so even without TearDown the module would be destroyed ahead of its
    // connection.
    std::unique_ptr<pel::Connection> connection;
    std::unique_ptr<TLoadWizardDM> dm;
    pel::ScriptedDialogs dialogs;
    pel::DialogProvider *previous = nullptr;
};

// Four product rows, each for its own case: Hleb has both code and barcode, Mleko has neither,
// Jaja names tax position 9, which does not exist, and the apostrophe in O'Neil keks gets that row
// refused. The stopa column holds a position counted from zero, not a percentage.
const QByteArray Products =
    "sifra,barkod,ime,stranoime,cena,stopa,jm,tip,proizvodjac,sifraproizvodjaca,moneta,ulaznamoneta\n"
    "100,8600001,Hleb,Bread,120,2,kom,,Pekara,P1,,EUR\n"
    ",,\"Mleko, 1 l\",Milk,110,1,l,m,Mlekara,,,\n"
    "200,,Jaja,Eggs,120,9,kom,r,,,,\n"
    "300,,O'Neil keks,,50,0,kom,r,,,,\n";

TEST_F(LoadWizardTest, ProductsFromCsvWithPricesWithVat)
{
    const QString csv = file("proizvodi.csv", Products);
    QStringList imported, refused;
    ASSERT_TRUE(dm->ImportProductsData(csv, imported, refused, 2));
    EXPECT_EQ(imported, (QStringList{"Hleb", "Mleko, 1 l", "Jaja"}));
    EXPECT_EQ(refused, QStringList{"O'Neil keks"});
    // Position 2 is the third tax, id 4 with 20 %, so the price without tax is 120 / 1.20 = 100.
    EXPECT_DOUBLE_EQ(value("SELECT price FROM product WHERE code = '100'").toDouble(), 100.0); // 120 at 20 %
    EXPECT_EQ(value("SELECT taxid FROM product WHERE code = '100'").toInt(), 4);
    // This row leaves tip and moneta empty. The type then becomes r and the price currency the one
    // whose status is primary, while the input currency is taken from the file.
    EXPECT_EQ(value("SELECT type FROM product WHERE code = '100'").toString(), "r");
    EXPECT_EQ(value("SELECT pricecurrency FROM product WHERE code = '100'").toString(), "RSD");
    EXPECT_EQ(value("SELECT inputpricecurrency FROM product WHERE code = '100'").toString(), "EUR");
    // With no tax at position 9 there is nothing to take out of the price: it stays 120, the tax
    // id becomes 0, and the row still counts as imported.
    EXPECT_DOUBLE_EQ(value("SELECT price FROM product WHERE code = '200'").toDouble(), 120.0); // no such tax
    EXPECT_EQ(value("SELECT taxid FROM product WHERE code = '200'").toInt(), 0);
    // An empty barcode is stored as null, not as empty text.
    EXPECT_TRUE(value("SELECT barcode FROM product WHERE name = 'Mleko, 1 l'").isNull());

    // Again: rows with a barcode or code update, the row with neither is added once more; a code
    // match writes the row's barcode into the product.
    QByteArray again = Products;
    again.replace("200,,Jaja", "200,8600002,Jaja");
    imported.clear();
    refused.clear();
    ASSERT_TRUE(dm->ImportProductsData(file("opet.csv", again), imported, refused, 0));
    // The first import left three products. Hleb and Jaja are matched and updated, Mleko is
    // inserted again and O'Neil keks is refused again, which makes four.
    EXPECT_EQ(value("SELECT COUNT(*) FROM product").toInt(), 4);
    EXPECT_EQ(value("SELECT COUNT(*) FROM product WHERE name = 'Mleko, 1 l'").toInt(), 2);
    EXPECT_EQ(value("SELECT barcode FROM product WHERE code = '200'").toString(), "8600002");
    // The file says 120, so an unchanged 100 shows that price choice 0 leaves the stored price
    // alone.
    EXPECT_DOUBLE_EQ(value("SELECT price FROM product WHERE code = '100'").toDouble(), 100.0); // no price chosen
    EXPECT_DOUBLE_EQ(value("SELECT MIN(inputprice) FROM product WHERE name = 'Mleko, 1 l'").toDouble(), 1.0);
}

TEST_F(LoadWizardTest, FormatErrorsStopAndTheSummarySaysSo)
{
    TLoadWizardForm form(*dm);
    // The cases share one product table, so the expected row counts build on each other: 0 after
    // the first, 1 after the second and 2 after the third. The first lacks the stopa column and
    // stops before any row. In the second, row 1 goes in, row 2 is refused for its apostrophe, and
    // "deset" in row 3 is no number and ends the import, so row 4 is not reached.
    const struct {
        const char *name;
        QByteArray bytes;
        QStringList messages;
        int rows;
    } cases[] = {
        {"bez_stope.csv", "sifra,barkod,ime,stranoime,cena,jm,tip,proizvodjac,sifraproizvodjaca,moneta,ulaznamoneta\n1,,A,,1,kom,r,,,,\n",
         {"Pogrešan format datoteke!", "Uvoz je prekinut. Pre prekida je uveženo 0 proizvoda, 0 nije uveženo."}, 0},
        {"los_broj.csv",
         "sifra,barkod,ime,stranoime,cena,stopa,jm,tip,proizvodjac,sifraproizvodjaca,moneta,ulaznamoneta\n"
         "1,,A,,10,0,kom,r,,,,\n2,,B':,,10,0,kom,r,,,,\n3,,C,,deset,0,kom,r,,,,\n4,,D,,10,0,kom,r,,,,\n",
         {"Pogrešan format datoteke!", "Uvoz je prekinut. Pre prekida je uveženo 1 proizvoda, 1 nije uveženo.\n\rB':\n"}, 1},
        {"dobro.csv",
         "sifra,barkod,ime,stranoime,cena,stopa,jm,tip,proizvodjac,sifraproizvodjaca,moneta,ulaznamoneta\n5,,E,,1,0,kom,r,,,,\n",
         {"Svi (1) proizvodi su uspešno uveženi."}, 2},
    };
    for (const auto &c : cases) {
        dialogs.clear();
        TLoadWizardForm f(*dm);
        f.SourceFileE->setText(file(c.name, c.bytes));
        // Chooses a price option other than 0, so the price column is read and a bad number in it
        // can stop the import.
        f.Price->button(1)->setChecked(true);
        f.FinishButton->click();
        EXPECT_EQ(dialogs.messages(), c.messages) << c.name;
        EXPECT_EQ(value("SELECT COUNT(*) FROM product").toInt(), c.rows) << c.name;
    }
    // A wrong header for partners.
    dialogs.clear();
    TLoadWizardForm f(*dm);
    f.DataType->button(1)->setChecked(true);
    f.SourceFileE->setText(file("partneri.csv", "pib,ime,adresa\n1,A,B\n"));
    f.FinishButton->click();
    // The partner header lacks postanskibroj, mesto and telefon. Only the first message is
    // compared here, not the summary.
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("Pogrešan format datoteke!"));
}

TEST_F(LoadWizardTest, PartnersInsertAndUpdateByTaxNumber)
{
    // This partner has a type and a contact person that the file does not mention, to show what an
    // update keeps and what it clears.
    connection->exec(QStringLiteral("INSERT INTO partner (code, name, partnertype, contactperson) VALUES ('101', 'Staro', 'kupac', 'X')"));
    QStringList imported, refused;
    // The header has neither kontaktosoba nor email, and the import still succeeds: those two
    // columns may be left out.
    ASSERT_TRUE(dm->ImportPartnersData(
        file("p.csv", "pib,ime,adresa,postanskibroj,mesto,telefon\n101,Novo ime,Ulica 1,11000,Beograd,011\n"
                      ",Bez PIB-a,Put 2,21000,Novi Sad,021\n"),
        imported, refused));
    EXPECT_EQ(imported.size(), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM partner").toInt(), 2);
    EXPECT_EQ(value("SELECT name FROM partner WHERE code = '101'").toString(), "Novo ime");
    EXPECT_EQ(value("SELECT partnertype FROM partner WHERE code = '101'").toString(), "kupac");
    // A column missing from the file clears the stored value, so contact person X is gone. The
    // partner type is not part of the sheet at all and survives the update; a new partner gets
    // "partner".
    EXPECT_TRUE(value("SELECT contactperson FROM partner WHERE code = '101'").isNull());
    EXPECT_EQ(value("SELECT partnertype FROM partner WHERE name = 'Bez PIB-a'").toString(), "partner");

    // Out and back in through a workbook.
    const QString xls = dir.filePath(QStringLiteral("partneri.xls"));
    dm->ExportPartnersData(xls);
    const TSheet sheet = ReadXlsSheet(xls);
    EXPECT_EQ(sheet.Columns, (QStringList{"pib", "ime", "adresa", "postanskibroj", "mesto", "telefon", "kontaktosoba", "email"}));
    EXPECT_EQ(sheet.Rows.size(), 2);
}

TEST_F(LoadWizardTest, ProductsRoundTripThroughWorkbooks)
{
    QStringList imported, refused;
    ASSERT_TRUE(dm->ImportProductsData(file("p.csv", Products), imported, refused, 1));
    // A price that differs from the file's shows later that the value came back from the workbook
    // and not from the CSV.
    connection->exec(QStringLiteral("UPDATE product SET price = 99.99 WHERE code = '100'"));
    const QString xls = dir.filePath(QStringLiteral("izvoz.xls"));
    dm->ExportProductsData(xls, 1);
    TSheet sheet = ReadXlsSheet(xls);
    // Twelve columns plus the price. The export with price choice 0 below has only the twelve.
    ASSERT_EQ(sheet.Columns.size(), 13);
    ASSERT_EQ(sheet.Rows.size(), 3);
    // The tax goes out as its position: Opšta (id 4) is the third tax.
    EXPECT_EQ(CellText(sheet.Rows[0][sheet.Column("stopa")]), "2");
    dm->ExportProductsData(dir.filePath(QStringLiteral("bez_cene.xls")), 0);
    EXPECT_EQ(ReadXlsSheet(dir.filePath(QStringLiteral("bez_cene.xls"))).Columns.size(), 12);

    // Spoils every price and tax, so the checks after the import pass only if the workbook really
    // restores them.
    connection->exec(QStringLiteral("UPDATE product SET price = 1, taxid = 1"));
    imported.clear();
    ASSERT_TRUE(dm->ImportProductsData(xls, imported, refused, 1));
    EXPECT_DOUBLE_EQ(value("SELECT price FROM product WHERE code = '100'").toDouble(), 99.99);
    EXPECT_EQ(value("SELECT taxid FROM product WHERE code = '100'").toInt(), 4);
    // Jaja had no tax before the export. It must come back as 0 and not as id 1, which the update
    // above wrote.
    EXPECT_EQ(value("SELECT taxid FROM product WHERE code = '200'").toInt(), 0);

    // LibreOffice opens the export, and a workbook it saves imports.
    const QString csv = convert(xls, "csv");
    // Skipping here costs only the LibreOffice part: the round trip above has been checked by now.
    if (csv.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QFile back(csv);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(back.readAll());
    // The export writes a kolicina column that the Products text does not have, so an import has
    // to manage with and without it.
    EXPECT_TRUE(text.startsWith("sifra,barkod,ime,stranoime,cena,stopa,jm,kolicina,tip")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"Mleko, 1 l\"")) << text.toStdString();

    QByteArray saved = Products;
    // The new name makes the update visible: the product found by barcode 8600001 must carry it
    // after the import.
    saved.replace("Hleb", "Hleb beli");
    const QString fixture = convert(file("fixture.csv", saved), "xls:MS Excel 97");
    ASSERT_TRUE(QFile::exists(fixture));
    imported.clear();
    refused.clear();
    ASSERT_TRUE(dm->ImportProductsData(fixture, imported, refused, 1));
    // Hleb beli, Mleko and Jaja; the row with the apostrophe is refused from a workbook just as
    // from CSV.
    EXPECT_EQ(imported.size(), 3);
    EXPECT_EQ(value("SELECT name FROM product WHERE barcode = '8600001'").toString(), "Hleb beli");
}

TEST_F(LoadWizardTest, ExportBeyondTheSheetsRowsIsRefused)
{
    // seq_1_to_65536 is a virtual table of MariaDB's Sequence engine with one row per number. An
    // .xls sheet has 65536 rows and the header takes one, so this is exactly one product too many.
    connection->exec(QStringLiteral("INSERT INTO product (name) SELECT CONCAT('p', seq) FROM seq_1_to_65536"));
    const QString xls = dir.filePath(QStringLiteral("veliki.xls"));
    try {
        dm->ExportProductsData(xls, 0);
        // Reached only when the export did not throw, which would mean rows were lost or the limit
        // moved.
        FAIL();
    } catch (const pel::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Datoteka može da primi najviše 65535 redova podataka, a za izvoz ih ima 65536."));
    }
    // A refused export must not leave a file behind, not even an empty or partial one.
    EXPECT_FALSE(QFile::exists(xls));
}
