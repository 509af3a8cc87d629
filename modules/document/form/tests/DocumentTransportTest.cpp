// The document form's file transport, print caption, cash-register hand-off and service-object
// menu: a document saved as XML (to a file and through the FTP server) comes back into another
// document with its items; the load entries follow the document's state.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>

#include "core/DBIniFiles.h"
#include "core/POSHandOff.h"
#include "exchange/FTPDMUnit.h"
#include "exchange/FTPDialogUnit.h"
#include "platform/IniFile.h"
#include "platform/ProtectedText.h"

#include "FormFixture.h"

using namespace document;

namespace {

// A file that cannot be opened yields a marker text instead of empty bytes, so a failed content
// check shows at once that the file is absent.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The items of the open document as "productid:quantity:price".
QStringList itemRows(pel::DataSet &d)
{
    // Rows are read by index in dataset order, so comparing the list checks the order as well as
    // the values. Numbers print without trailing zeros: quantity 1.5 at price 4.25 for product 2
    // gives "2:1.5:4.25", and quantity 3 prints as 3.
    QStringList out;
    for (int row = 0; row < d.recordCount(); ++row)
        out << QStringLiteral("%1:%2:%3")
                   .arg(d.valueAt(row, d.fieldByName(QStringLiteral("productid")).index()).toInt())
                   .arg(d.valueAt(row, d.fieldByName(QStringLiteral("quantity")).index()).toDouble())
                   .arg(d.valueAt(row, d.fieldByName(QStringLiteral("price")).index()).toDouble());
    return out;
}

// Picks Name in the FTP browse dialog once it shows.
void pickRemote(const QString &Name)
{
    // Call this before the action that opens the dialog. It only starts a polling timer and
    // returns; the pick itself happens on a later tick, once an event loop runs.
    auto *timer = new QTimer;
    timer->setInterval(5);
    // Name is captured by value because pickRemote has returned by the time the timer fires. The
    // timer is also the context object, so the connection ends with it.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, Name] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<TFTPDialogForm *>(w);
            if (!form || !form->isVisible())
                continue;
            // The timer stops before the click, so no later tick can act on the dialog a second
            // time. It is deleted later because this code still runs inside its own signal.
            timer->stop();
            timer->deleteLater();
            // value(0) is null when no entry matches exactly. Cancel is clicked then, so the
            // dialog still gets an answer and the test goes on to fail on its checks.
            if (QListWidgetItem *item = form->FileListBox->findItems(Name, Qt::MatchExactly).value(0)) {
                form->FileListBox->setCurrentItem(item);
                form->OKButton->click();
            } else {
                form->CancelButton->click();
            }
            return;
        }
    });
    timer->start();
    // Limits the wait to 30 seconds if the dialog never shows. The timer is the context here too,
    // so nothing happens if it was already deleted after a pick.
    QTimer::singleShot(30000, timer, &QObject::deleteLater);
}

} // namespace

class DocumentTransportTest : public DocumentFormTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it empties the product table and inserts product 1, and it would
        // delete product 2 if it ran afterwards.
        DocumentFormTest::SetUp();
        db().exec(QStringLiteral("INSERT INTO product (productid, name, code, barcode, type) VALUES"
                                 " (2, 'Matica', 'M2', '8600002', 'r')"));
    }

    // A stored invoice with two items, opened in the form.
    TTestDocumentForm *storedWithItems()
    {
        // Both items must be in the database before openForm loads them. The second has itemvalue
        // 1.5 * 4.25 = 6.375, and the sort values 1 and 2 give the order the tests expect.
        const int id = storedDocument();
        storedItem(id, 3, 10);
        db().exec(QStringLiteral("INSERT INTO documentitem (documentid, productid, productname, quantity, price,"
                                 " itemvalue, taxvalue, intax, sort) VALUES (%1, 2, 'Matica', 1.5, 4.25, 6.375, 20, 20, 2)")
                      .arg(id));
        return openForm(id);
    }

    void setFtp(const QString &Host, bool Active)
    {
        // Writes to the settings file the data module itself names, so dm must exist. The password
        // is stored in the form protectText gives, not as plain text.
        pel::IniFile ini(dm->LocalSettingsFile());
        ini.writeString(QStringLiteral("FTP"), QStringLiteral("Host"), Host);
        ini.writeString(QStringLiteral("FTP"), QStringLiteral("Username"), qEnvironmentVariable("TORVANE_TEST_FTP_USER"));
        ini.writeString(QStringLiteral("FTP"), QStringLiteral("Password"),
                        pel::protectText(qEnvironmentVariable("TORVANE_TEST_FTP_PASSWORD")));
        ini.writeBool(QStringLiteral("FTP"), QStringLiteral("Passive"), true);
        ini.writeBool(QStringLiteral("FTP"), QStringLiteral("Active"), Active);
    }
};

TEST_F(DocumentTransportTest, SavedXmlComesBackIntoANewDocument)
{
    // The company name is stored before the save because the XML is checked for it further down.
    TDBIniFile(conn.get()).WriteString(QStringLiteral("CompanyInfo"), QStringLiteral("Name"), QStringLiteral("Firma"));
    TTestDocumentForm *form = storedWithItems();
    form->TransportUpdate();
    EXPECT_TRUE(form->SaveAsXML->isEnabled());
    EXPECT_FALSE(form->XMLLoad->isEnabled()); // the document has items
    const QString chosen = dir.filePath(QStringLiteral("racun"));
    // The answer is queued before the trigger, since the file dialog is answered while the action
    // runs. The path has no extension; the file is then looked for with .xml added.
    dialogs.answerFile(chosen);
    form->SaveAsXML->trigger();
    const QByteArray xml = readAll(chosen + QStringLiteral(".xml"));
    ASSERT_TRUE(xml.startsWith("<?xml")) << xml.constData();
    EXPECT_TRUE(xml.contains("<companyname>Firma</companyname>"));
    // Both forms work on the same data module, so the first is cancelled and deleted before the
    // second opens. TearDown copes with this because its list entry turns null.
    form->CustomCancelExecute();
    delete form;

    TTestDocumentForm *fresh = openForm(storedDocument());
    fresh->TransportUpdate();
    ASSERT_TRUE(fresh->XMLLoad->isEnabled());
    dialogs.answerFile(chosen + QStringLiteral(".xml"));
    fresh->XMLLoad->trigger();
    EXPECT_EQ(itemRows(*dm->DocumentItemZQ), (QStringList{QStringLiteral("1:3:10"), QStringLiteral("2:1.5:4.25")}));
    // Loaded items count as unsaved changes of the new document.
    EXPECT_TRUE(fresh->HasPendingChanges());
}

TEST_F(DocumentTransportTest, LoadEntriesFollowTheDocumentsState)
{
    // Status p on a document without items: loading is refused although the item list is empty, so
    // here it is the status that decides.
    TTestDocumentForm *registered = openForm(storedDocument(QStringLiteral("p")));
    registered->TransportUpdate();
    EXPECT_FALSE(registered->XMLLoad->isEnabled());
    EXPECT_FALSE(registered->XLSLoad->isEnabled());
    EXPECT_FALSE(registered->TXTLoad->isEnabled());
    EXPECT_FALSE(registered->SaveAsXML->isEnabled()); // nothing to save without items
    // Without a service module the objects menu is hidden.
    EXPECT_FALSE(registered->ObjectMenu->isVisible());
    // The form is never shown, so isVisible would be false in any case. isVisibleTo tells whether
    // the button would appear if the form did.
    EXPECT_FALSE(registered->ObjBtn->isVisibleTo(registered));
}

TEST_F(DocumentTransportTest, TextCheckSavesTheOpenItemFirstAndComparesWithIt)
{
    // The fixture inserts product 1 without a barcode, and the first line of the text file refers
    // to it by this one.
    db().exec(QStringLiteral("UPDATE product SET barcode = '8600001' WHERE productid = 1"));
    TTestDocumentForm *form = storedWithItems();
    pel::Query &items = *dm->DocumentItemZQ;
    items.first();
    items.edit();
    // The stored quantity is 3 and the edit is left open at 4. The file also says 4, so a check
    // against the stored row would find a difference.
    items.fieldByName(QStringLiteral("quantity")).setValue(4.0);
    form->TransportUpdate();
    EXPECT_TRUE(form->TXTCheck->isEnabled()); // an item being typed does not block the check

    const QString file = dir.filePath(QStringLiteral("popis.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("8600001;4\n8600002;1.5\n");
    // Closing flushes the text to disk before the form reads it.
    f.close();
    // Forgets the dialogs recorded so far, so the loop below sees only the messages of the check.
    dialogs.clear();
    dialogs.answerFile(file);
    form->TXTCheck->trigger();
    for (const QString &message : dialogs.messages())
        EXPECT_FALSE(message.contains(QStringLiteral("nisu prošli proveru"))) << message.toStdString();
    // Read with SQL, so it proves that the typed 4 reached the database and not just the open
    // dataset.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT quantity FROM documentitem WHERE productid = 1")).toDouble(), 4);
    EXPECT_EQ(items.state(), pel::DataSetState::Browse);
}

TEST_F(DocumentTransportTest, PrintCaptionByTypeNumberAndWarehouse)
{
    TTestDocumentForm *form = openForm(storedDocument());
    // The number is changed only in the open edit; the stored one is 7/25. The caption therefore
    // has to come from the current field value.
    dm->DocumentZQ->edit();
    dm->DocumentZQ->fieldByName(QStringLiteral("number")).setValue(QStringLiteral("12/24"));
    const QString invoice = dm->GetDocPrintName(QStringLiteral("R"));
    EXPECT_EQ(form->GetDefDocPrintCaption(), invoice + QStringLiteral(" 12/24"));
    EXPECT_EQ(form->GetDefDocPrintCaption(QStringLiteral("P"), QStringLiteral("5/24")),
              dm->GetDocPrintName(QStringLiteral("P")) + QStringLiteral(" 5/24"));
    // With no number given, the document's own 12/24 is used, even for another type's name.
    EXPECT_EQ(form->GetDefDocPrintCaption(QStringLiteral("P")), dm->GetDocPrintName(QStringLiteral("P")) + QStringLiteral(" 12/24"));
    dm->DocumentZQ->cancel();
}

TEST_F(DocumentTransportTest, CashRegisterFileOnlyWithSellableItems)
{
    // Only product 1 gets a PLU, so of the two items just the first can go to the cash register.
    db().exec(QStringLiteral("UPDATE product SET kasaplu = 7, taxid = 1 WHERE productid = 1"));
    db().exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, price) VALUES (1, 1, 10), (2, 1, 4)"));
    const QString pos = dir.filePath(QStringLiteral("pos"));
    QDir().mkpath(pos);
    pel::IniFile(dm->LocalSettingsFile()).writeString(QStringLiteral("Document"), QStringLiteral("POSDir"), pos);
    TTestDocumentForm *form = storedWithItems();
    form->SendToPOS->trigger();
    const QList<TPOSRecord> records = DecodePOSPacket(readAll(QDir(pos).filePath(QStringLiteral("bill-pre.cds"))));
    ASSERT_EQ(records.size(), 1); // product 2 has no PLU
    EXPECT_EQ(records[0].PLU, 7);
    EXPECT_EQ(records[0].Quantity, 3);
    // The price of 10 plus the 20 percent of tax 1 gives 12.
    EXPECT_EQ(records[0].OldPrice, 12);

    // The folder gone and the folder dialog cancelled: the warning and no file.
    QDir(pos).removeRecursively();
    // Cleared so that the last recorded call belongs to the second attempt. No folder is queued as
    // an answer.
    dialogs.clear();
    form->SendToPOS->trigger();
    ASSERT_FALSE(dialogs.calls().isEmpty());
    EXPECT_EQ(dialogs.calls().last().text.toStdString(), "POS direktorijum ne postoji.");
}

TEST_F(DocumentTransportTest, ThroughTheFtpServerTheChosenPathIsNotWritten)
{
    const QString host = qEnvironmentVariable("TORVANE_TEST_FTP_PLAIN_HOST");
    const QString root = qEnvironmentVariable("TORVANE_TEST_FTP_ROOT");
    // A server that failed to start is a failure, while one that was never configured only skips
    // the test. The order matters, because the skip would otherwise hide the error.
    if (!qEnvironmentVariable("TORVANE_TEST_FTP_ERROR").isEmpty())
        FAIL() << "the FTP test server did not start";
    if (host.isEmpty() || root.isEmpty())
        GTEST_SKIP() << "no FTP server (run through ./test)";
    // Moves the standard per-user folders to Qt's test locations, so the download stays out of the
    // real data folder. The setting is process-wide and is switched off again at the end.
    QStandardPaths::setTestModeEnabled(true);
    // Read, write and execute for everyone, so the server can store files there whatever account
    // it runs under.
    QFile::setPermissions(root, QFileDevice::Permissions(0x7777));
    // The process id keeps runs side by side from using the same remote file. Ids can recur, so a
    // leftover of that name is removed next.
    const QString name = QStringLiteral("dokument_%1.xml").arg(QCoreApplication::applicationPid());
    QFile::remove(QDir(root).filePath(name));
    setFtp(host, true);

    TTestDocumentForm *form = storedWithItems();
    const QString chosen = dir.filePath(name);
    dialogs.answerFile(chosen);
    form->SaveAsXML->trigger();
    // With FTP active, only the file name of the chosen path is used: the document lands under it
    // on the server, and nothing appears locally.
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_TRUE(readAll(QDir(root).filePath(name)).contains("<productname>Matica</productname>"));
    EXPECT_EQ(dialogs.calls().last().text.toStdString(), "Datoteka je uspešno preneta na server.");
    form->CustomCancelExecute();
    delete form;

    TTestDocumentForm *fresh = openForm(storedDocument());
    pickRemote(name);
    fresh->XMLLoad->trigger();
    EXPECT_EQ(itemRows(*dm->DocumentItemZQ), (QStringList{QStringLiteral("1:3:10"), QStringLiteral("2:1.5:4.25")}));
    // The download went to the per-user data folder.
    EXPECT_TRUE(QFile::exists(QDir(TFTPDM::DefaultDownloadFolder()).filePath(name)));
    QFile::remove(QDir(TFTPDM::DefaultDownloadFolder()).filePath(name));
    QFile::remove(QDir(root).filePath(name));
    QStandardPaths::setTestModeEnabled(false);
}
