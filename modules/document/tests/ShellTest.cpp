// The document package's shell: the list statement, the search panel over real documents, the
// snap-in's IDocument and ICurrency, the list's add, open and delete rules, the pickers and the
// options page.

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QSet>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include "ModalDialogs.h"
#include "core/PelConstUtils.h"
#include "ShellFixture.h"
#include "forms/ValueListEditor.h"
#include "platform/IniFile.h"
#include "platform/Query.h"
#include "plugin/CurrencyIntf.h"
#include "plugin/DocumentIntf.h"
#include "plugin/IOptionTab.h"
#include "plugin/PackageLibrary.h"

#include "core/CurrencyUnit.h"
#include "shell/DocumentListSQL.h"
#include "shell/DocumentOptionsUnit.h"
#include "shell/GetDocumentUnit.h"
#include "shell/InvoiceNavigatorUnit.h"
#include "shell/InvoiceSnapinUnit.h"
#include "shell/InvoiceViewerUnit.h"

using namespace document;

namespace {

// Decodes the text as UTF-8, which the Serbian letters in captions and messages need. It also
// takes a `const char *` held in a variable, such as the key passed to `find` below, where
// QStringLiteral accepts only a literal.
QString S(const char *t)
{
    return QString::fromUtf8(t);
}

// Reads through valueAt by row index instead of stepping the query, because a caller checks the
// current record right after calling this. The sort is by characters, not by number: "12/24" comes
// before "120/24" because '/' sorts before '0', and "3/12" comes last. Expected lists have to be
// written in that order.
QStringList numbers(pel::DataSet &q)
{
    QStringList out;
    for (int row = 0; row < q.recordCount(); ++row)
        out << q.valueAt(row, q.fieldByName(QStringLiteral("number")).index()).toString();
    out.sort();
    return out;
}

} // namespace

// --- the statement without a database --------------------------------------------------------

TEST(DocumentListSQLTest, ConditionsJoinsAndEscaping)
{
    // One row of the table: `fill` sets only the fields that matter to the case, and the two lists
    // hold fragments that must or must not occur in the statement. Fragments are compared as plain
    // substrings, so spacing and letter case count.
    struct Case
    {
        const char *name;
        std::function<void(DocumentSearchPlan &)> fill;
        QStringList contains;
        QStringList absent;
    };
    // In the wildcard case the input is 5%_\' and the SQL text must read '5\\%\\_\\\\\'%'. Each
    // special character is escaped twice: LIKE needs \% for a literal percent sign, and the string
    // literal then doubles that backslash. A typed backslash therefore becomes four, the quote
    // gets one, and only the last % still works as a wildcard.
    const QList<Case> cases = {
        {"nothing filled: no item join, no DISTINCT, no WHERE", [](DocumentSearchPlan &) {},
         {QStringLiteral("SELECT d.*")}, {QStringLiteral("DISTINCT"), QStringLiteral("WHERE"), QStringLiteral("documentitem")}},
        {"number prefix", [](DocumentSearchPlan &p) { p.Values.Number = QStringLiteral("12"); },
         {QStringLiteral("WHERE d.number LIKE '12%'")}, {}},
        {"wildcards and quotes are literal", [](DocumentSearchPlan &p) { p.Values.Number = QStringLiteral("5%_\\'"); },
         {QStringLiteral("d.number LIKE '5\\\\%\\\\_\\\\\\\\\\'%'")}, {}},
        {"type caption to letter", [](DocumentSearchPlan &p) { p.Values.Type = QStringLiteral("Kalkulacija"); },
         {QStringLiteral("d.documenttype = 'K'")}, {}},
        {"registered", [](DocumentSearchPlan &p) { p.Values.Status = S("Proknjižen"); }, {QStringLiteral("d.status = 'p'")}, {}},
        {"any other status is not registered", [](DocumentSearchPlan &p) { p.Values.Status = QStringLiteral("x"); },
         {QStringLiteral("d.status = 'n'")}, {}},
        {"partner also by the document's own name",
         [](DocumentSearchPlan &p) {
             // With the flag set, the one typed value is tested against two columns. The expected
             // parentheses keep the OR together as a single condition, since conditions are
             // chained with AND.
             p.Values.Partner = QStringLiteral("Be");
             p.SearchByNameInDocument = true;
         },
         {QStringLiteral("(p.name LIKE 'Be%' OR d.partnername LIKE 'Be%')")}, {}},
        {"dates typed the user's way", [](DocumentSearchPlan &p) {
             // Both spellings must end up as ISO dates in the SQL: the dotted form is read day
             // first, so 1.3.2024 becomes 2024-03-01 and not January 3rd, and text that is already
             // ISO passes too. Both bounds are inclusive.
             p.Values.DateFrom = QStringLiteral("1.3.2024");
             p.Values.ValuteDateTo = QStringLiteral("2024-04-30");
         },
         {QStringLiteral("d.documentdate >= '2024-03-01'"), QStringLiteral("d.valutedate <= '2024-04-30'")}, {}},
        {"product joins the items", [](DocumentSearchPlan &p) { p.Values.Product = QStringLiteral("Mle"); },
         {QStringLiteral("SELECT DISTINCT d.*"), QStringLiteral("INNER JOIN documentitem AS di"),
          QStringLiteral("pr.name LIKE 'Mle%'")},
         {QStringLiteral("productcategorypr")}},
        {"unknown product code: the join without a condition",
         [](DocumentSearchPlan &p) {
             // The typed code alone brings in the item join, while the condition depends on the
             // resolved id. With -1 there is no id to compare, so the statement has a join but no
             // WHERE.
             p.Values.ProductCode = QStringLiteral("X");
             p.ProductCodeID = -1;
         },
         {QStringLiteral("INNER JOIN documentitem AS di")}, {QStringLiteral("WHERE")}},
        {"no category", [](DocumentSearchPlan &p) {
             // The LEFT JOIN is essential here: a product without a category link survives the
             // join with NULL in pc.categoryprid, and that is what the condition looks for. An
             // inner join would drop exactly those rows.
             p.Values.Category = QStringLiteral("Bez kategorije");
             p.NoCategory = true;
         },
         {QStringLiteral("LEFT JOIN productcategorypr AS pc"), QStringLiteral("pc.categoryprid IS NULL")}, {}},
        {"category ids", [](DocumentSearchPlan &p) {
             // The statement is built from the ids in the plan, not from the caption: the ids 3
             // and 7 give IN (3,7), and the text "A>B" is not expected to be parsed here.
             p.Values.Category = QStringLiteral("A>B");
             p.CategoryIDs = {3, 7};
         },
         {QStringLiteral("pc.categoryprid IN (3,7)")}, {}},
        {"warehouses by id", [](DocumentSearchPlan &p) {
             // The two warehouse ids are independent and go to different columns. The in-warehouse
             // condition appears although only the Warehouse text is filled in.
             p.Values.Warehouse = QStringLiteral("M1");
             p.WarehouseID = 4;
             p.InWarehouseID = 9;
         },
         {QStringLiteral("d.warehouseid = 4"), QStringLiteral("d.inwarehouseid = 9")}, {}},
    };
    for (const Case &c : cases) {
        // A fresh plan for each case keeps the fields set by one `fill` from leaking into the
        // next.
        DocumentSearchPlan plan;
        c.fill(plan);
        const QString sql = DocumentListSQL(plan);
        // On a failure the case name and the whole statement are printed, since the loop would
        // otherwise give no hint of which row broke.
        for (const QString &part : c.contains)
            EXPECT_TRUE(sql.contains(part)) << c.name << "\n" << sql.toStdString();
        for (const QString &part : c.absent)
            EXPECT_FALSE(sql.contains(part)) << c.name << "\n" << sql.toStdString();
    }
}

// Paging works from the last row read, not from an offset: the next page is whatever sorts after
// that row's date and id. The order behind it is date descending, then id descending, with missing
// dates at the end.
TEST(DocumentListSQLTest, PagesContinueAfterTheLastRow)
{
    // After document 17 of March 1st come older days, then lower ids of the same day, and all
    // documents without a date. Those need their own IS NULL branch because comparing NULL with a
    // date is never true in SQL.
    EXPECT_EQ(DocumentsAfter(QDate(2024, 3, 1), 17),
              QStringLiteral("(d.documentdate < '2024-03-01' OR (d.documentdate = '2024-03-01' AND d.documentid < 17) OR "
                             "d.documentdate IS NULL)"));
    // Documents without a date come last; after one of them only such documents follow.
    EXPECT_EQ(DocumentsAfter(QDate(), 9), QStringLiteral("(d.documentdate IS NULL AND d.documentid < 9)"));
    DocumentSearchPlan plan;
    plan.Values.Number = QStringLiteral("1");
    plan.After = true;
    plan.AfterDate = QDate(2024, 3, 1);
    plan.AfterID = 5;
    // The page condition is added to the search's own with AND, so the outer parentheses in
    // DocumentsAfter are needed: without them its ORs would let in rows that do not match number
    // 1%. endsWith also fixes that nothing follows this condition in the returned text.
    EXPECT_TRUE(DocumentListSQL(plan).endsWith(QStringLiteral("d.number LIKE '1%' AND ") + DocumentsAfter(plan.AfterDate, 5)));
}

// Form classes are compared as names, so a renamed form class has to be changed here as well.
TEST(DocumentFormsTest, FormClassesAndIcons)
{
    EXPECT_EQ(TDocumentForms::GetDocumentFormClass(QStringLiteral("N")), QStringLiteral("TPriceChangeDetailForm"));
    for (const char *t : {"V", "L", "F"})
        EXPECT_EQ(TDocumentForms::GetDocumentFormClass(QLatin1String(t)), QStringLiteral("TAmountChangeDetailForm"));
    for (const char *t : {"T", "G"})
        EXPECT_EQ(TDocumentForms::GetDocumentFormClass(QLatin1String(t)), QStringLiteral("TProductionInOutDetailForm"));
    // An unknown letter falls back to the invoice form instead of giving an empty name.
    EXPECT_EQ(TDocumentForms::GetDocumentFormClass(QStringLiteral("X")), QStringLiteral("TInvoiceDetailForm"));
    // Text longer than one letter does not take that fallback: "Kx" still gets the receipt form.
    EXPECT_EQ(TDocumentForms::GetDocumentFormClass(QStringLiteral("Kx")), QStringLiteral("TReceiptDetailForm"));
    // For type N the second argument changes the icon: 0 gives 16 and 12 gives 23. An unknown type
    // gives -1, not a default picture, as the check on "X" shows.
    EXPECT_EQ(DocumentTypeIcon(QStringLiteral("N"), 0), 16);
    EXPECT_EQ(DocumentTypeIcon(QStringLiteral("N"), 12), 23);
    EXPECT_EQ(DocumentTypeIcon(QStringLiteral("Y"), 0), 32);
    EXPECT_EQ(DocumentTypeIcon(QStringLiteral("X"), 0), -1);
    // The options page test expects the same 23 rows in its table of print names, so adding a
    // document type means changing both numbers.
    EXPECT_EQ(DocumentTypeEntries().size(), 23);
}

// --- search panel over the database --------------------------------------------------------------

TEST_F(ShellTest, SearchPanelFindsByItsKeys)
{
    const int w1 = static_cast<int>(db().insert(QStringLiteral("warehouse"), {{QStringLiteral("name"), QStringLiteral("Centrala")}}));
    const int w2 = static_cast<int>(db().insert(QStringLiteral("warehouse"), {{QStringLiteral("name"), QStringLiteral("Filijala")}}));
    // The name holds a quote, a backslash and a percent sign on purpose, so that the partner
    // searches below fail if any of them reaches the SQL unescaped.
    const int p1 = static_cast<int>(db().insert(QStringLiteral("partner"), {{QStringLiteral("name"), QStringLiteral("O'Neil \\ 100%")}}));
    db().exec(QStringLiteral("INSERT INTO product (productid, name, code) VALUES (1, 'Mleko', 'M1'), (2, 'Hleb', 'H1')"));
    db().exec(QStringLiteral("INSERT INTO categorypr (categoryprid, name) VALUES (5, 'Hrana')"));
    // Only product 1 gets a category. Product 2 stays without one and serves the "Bez kategorije"
    // search.
    db().exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) VALUES (1, 5)"));
    const int d12 = document(QStringLiteral("R"), QStringLiteral("12/24"), {{QStringLiteral("warehouseid"), w1}, {QStringLiteral("partnerid"), p1}});
    const int d120 = document(QStringLiteral("R"), QStringLiteral("120/24"), {{QStringLiteral("warehouseid"), w2}, {QStringLiteral("status"), QStringLiteral("p")}});
    document(QStringLiteral("K"), QStringLiteral("3/12"), {{QStringLiteral("warehouseid"), w2}});
    // The first document gets product 1 and the second product 2, while "3/12" has no items at
    // all. Every search that joins the items must therefore leave "3/12" out.
    db().exec(QStringLiteral("INSERT INTO documentitem (documentid, productid, productname) VALUES (%1, 1, 'Mleko'), (%2, 2, 'Hleb')")
                  .arg(d12).arg(d120));

    TInvoiceNavigatorForm nav(shell());
    // The navigator has no result set of its own: it fills the data module's shared document
    // query, and the assertions read the rows there.
    pel::Query &q = *dm->DocumentZQ;
    // Runs one search on a single key. All rows of the panel are emptied first, because values
    // left from the previous call would be combined with the new one. A null key therefore means a
    // search without conditions.
    const auto find = [&](const char *key, const QString &value) {
        for (const QString &k : nav.SearchVLE->keys())
            nav.SearchVLE->setValue(k, QString());
        if (key)
            nav.SearchVLE->setValue(S(key), value);
        nav.FindButtonClick();
        return numbers(q);
    };
    EXPECT_EQ(find(nullptr, {}), (QStringList{QStringLiteral("12/24"), QStringLiteral("120/24"), QStringLiteral("3/12")}));
    // The newest first, the later of one day first.
    EXPECT_EQ(q.fieldByName(QStringLiteral("number")).asString(), QStringLiteral("3/12"));
    // "3/12" contains 12 but does not begin with it, so this result proves that the match is on
    // the prefix.
    EXPECT_EQ(find("Broj", QStringLiteral("12")), (QStringList{QStringLiteral("12/24"), QStringLiteral("120/24")}));
    EXPECT_EQ(find("Status", S("Neproknjižen")), (QStringList{QStringLiteral("12/24"), QStringLiteral("3/12")}));
    EXPECT_EQ(find("Partner", QStringLiteral("O'Neil \\ 100%")), QStringList{QStringLiteral("12/24")});
    // If the underscore acted as a wildcard, "1_0" would match the stored "100" and the document
    // would be found. The empty result shows that it is taken literally.
    EXPECT_EQ(find("Partner", QStringLiteral("O'Neil \\ 1_0")), QStringList{});
    EXPECT_EQ(find("Proizvod", QStringLiteral("Hle")), QStringList{QStringLiteral("120/24")});
    EXPECT_EQ(find("Kod proizvoda", QStringLiteral("M1")), QStringList{QStringLiteral("12/24")});
    // A code that names no product: every document with an item.
    EXPECT_EQ(find("Kod proizvoda", QStringLiteral("nema")), (QStringList{QStringLiteral("12/24"), QStringLiteral("120/24")}));
    // "3/12" is missing here too: it has no items, so there is no product whose category could be
    // absent.
    EXPECT_EQ(find("Kategorija", QStringLiteral("Bez kategorije")), QStringList{QStringLiteral("120/24")});
    EXPECT_EQ(find("Tip", QStringLiteral("Kalkulacija")), QStringList{QStringLiteral("3/12")});
    EXPECT_EQ(find("Magacin", QStringLiteral("Filijala")), (QStringList{QStringLiteral("120/24"), QStringLiteral("3/12")}));

    // The local default warehouse overrides another one typed or picked, unless the in-warehouse
    // row holds it.
    dm->OnlyLocalDefaultWarehouseDocs = true;
    // Both the flag and the warehouse name are set before searching. The search for "Filijala"
    // below then returns the document of "Centrala", the opposite of the same search a few lines
    // earlier.
    dm->DefWarehouseName = QStringLiteral("Centrala");
    EXPECT_EQ(find(nullptr, {}), QStringList{QStringLiteral("12/24")});
    EXPECT_EQ(find("Magacin", QStringLiteral("Filijala")), QStringList{QStringLiteral("12/24")});
    Q_UNUSED(d12);
}

// Checks the list's paging from end to end: the first page, the next one read on scrolling, the
// whole search read before a sort, and the end of paging when a document is opened.
TEST_F(ShellTest, LongListOpensAPageAndReadsOnAsItScrolls)
{
    // Many documents share a day, and some have no date: the pages must still meet exactly.
    db().exec(QStringLiteral("INSERT INTO document (documenttype, number, documentdate) SELECT 'R', seq, '2024-01-01' + "
                             "INTERVAL (seq % 7) DAY FROM seq_1_to_1250"));
    // The seq_1_to_N tables come from MariaDB's sequence engine, so the test needs a server that
    // has it. The 1250 dated rows cover seven days, and the five newest days hold 893 of them. Row
    // 1000 therefore falls inside January 2nd, and the page boundary splits a day, where only the
    // id can tell which rows were already read.
    db().exec(QStringLiteral("INSERT INTO document (documenttype, number) SELECT 'K', seq FROM seq_1_to_30"));
    // The snap-in writes what waits and the count into the console's status line.
    const auto info = [this] { return console->statusBar->panelText(console->GetInfoPanelIndex()); };
    // The panel index is asked for at each call, and the text is read at that moment, so the same
    // lambda serves before and after the second page.
    const auto count = [this] { return console->statusBar->panelText(console->GetRecordCountPanelIndex()); };
    TInvoiceNavigatorForm nav(shell());
    nav.FindButtonClick();
    pel::Query &q = *dm->DocumentZQ;
    EXPECT_EQ(q.recordCount(), TDocumentListLoader::PageSize);
    // Cut tells that the list holds only part of the search result. It must be true after the
    // first page and false once the last row has been read.
    EXPECT_TRUE(shell().List.Cut());
    EXPECT_EQ(info(), S("Prikazano je najnovijih 1000 dokumenata; ostali se učitavaju dok se pomerate niz listu."));
    EXPECT_EQ(count(), QStringLiteral("Broj stavki: 1000"));
    // Moving past the last row read reads the next page.
    q.setRecNo(q.recordCount());
    // Stepping past the last row is what triggers reading. The 280 remaining rows fit in one
    // further page, giving 1250 + 30 = 1280.
    q.next();
    EXPECT_EQ(q.recordCount(), 1280);
    EXPECT_FALSE(shell().List.Cut());
    EXPECT_TRUE(info().isEmpty());
    EXPECT_EQ(count(), QStringLiteral("Broj stavki: 1280"));
    // The set finds rows read twice: 1280 records with 1280 different ids mean that no document
    // was repeated where the pages meet, and so none was skipped.
    QSet<int> ids;
    // Starts later than any date in the data, so that the first row always passes the order check.
    QDate previous(9999, 1, 1);
    bool nullsBegun = false, ordered = true;
    for (int row = 0; row < q.recordCount(); ++row) {
        ids.insert(q.valueAt(row, q.fieldByName(QStringLiteral("documentid")).index()).toInt());
        const QDate d = q.valueAt(row, q.fieldByName(QStringLiteral("documentdate")).index()).toDate();
        // Once a row without a date has been seen, a dated one after it breaks the order, and so
        // does a date later than the one before. Equal dates are allowed; the order of ids within
        // a day is not checked here.
        if (d.isNull())
            nullsBegun = true;
        else if (nullsBegun || d > previous)
            ordered = false;
        if (!d.isNull())
            previous = d;
    }
    EXPECT_EQ(ids.size(), 1280);
    EXPECT_TRUE(ordered);

    // A title click reads the whole search first, in one statement, and stays on the row.
    nav.FindButtonClick();
    // The search was run again to return to a cut list of 1000 rows. The id is remembered rather
    // than the row number, because sorting moves the document to another row.
    q.setRecNo(10);
    const int current = q.fieldByName(QStringLiteral("documentid")).asInteger();
    TInvoiceViewerForm viewer(shell());
    // The header's signal is emitted directly, so the viewer's handler runs without a visible
    // window or a mouse event.
    emit viewer.DBG->horizontalHeader()->sectionPressed(2);
    EXPECT_EQ(q.recordCount(), 1280);
    EXPECT_EQ(q.fieldByName(QStringLiteral("documentid")).asInteger(), current);
    // An opened document ends the search's paging.
    nav.FindButtonClick();
    // No detail form is registered in this test, but the query is narrowed to the one document
    // even so, as OpenDocumentRules also checks. If Cut stayed true, scrolling would append rows
    // of the old search to that single document.
    pel::query<IDocument>(object)->OpenDocument(current);
    EXPECT_FALSE(shell().List.Cut());
}

// --- the snap-in --------------------------------------------------------------------------------

TEST_F(ShellTest, SnapinFaceAndServices)
{
    auto snapin = pel::query<ISnapin>(object);
    ASSERT_TRUE(snapin);
    EXPECT_EQ(snapin->GetName(), QStringLiteral("Dokumenti"));
    EXPECT_EQ(snapin->GetDescription(), QStringLiteral("Upravljanje dokumentima"));
    EXPECT_EQ(snapin->GetSnapinType(), 1005);
    EXPECT_EQ(pel::query<IOptionTab>(object)->GetTabCaption(), QStringLiteral("Dokumenti"));
    pel::IntfPtr<IDocument> documents;
    pel::IntfPtr<ICurrency> currencies;
    // FindModule looks a module up by the interface type of the pointer passed in, so both
    // pointers can be served by the one snap-in.
    ASSERT_TRUE(console->FindModule(documents));
    ASSERT_TRUE(console->FindModule(currencies));

    // The old text makes a change visible: when no primary currency exists, the call returns false
    // and must leave the caller's string alone.
    QString code = QStringLiteral("old");
    EXPECT_FALSE(currencies->GetDefaultCurrency(code));
    EXPECT_EQ(code, QStringLiteral("old"));
    db().exec(QStringLiteral("INSERT INTO currency (code, shortname, status, position) VALUES ('RSD', 'din', 'primary', 'e'), "
                             "('EUR', 'EUR', 'standard', 'e')"));
    EXPECT_TRUE(currencies->GetDefaultCurrency(code));
    EXPECT_EQ(code, QStringLiteral("RSD"));
    const int list = static_cast<int>(db().insert(QStringLiteral("exchangelist"), {{QStringLiteral("listtype"), QStringLiteral("Lista")}}));
    // One EUR against 117.2 RSD, so the rate asked for in the direction EUR to RSD is 117.2 / 1.
    db().exec(QStringLiteral("INSERT INTO currencyexchange (exchangelistid, code1, code2, code1amount, code2amount) VALUES (%1, "
                             "'EUR', 'RSD', 1, 117.2)").arg(list));
    double rate = 0;
    EXPECT_TRUE(currencies->GetCurrencyExchangeRate(list, QStringLiteral("EUR"), QStringLiteral("RSD"), rate));
    EXPECT_DOUBLE_EQ(rate, 117.2);
    // The picker is the currency register's.
    whenModal<TCurrencyForm>([](TCurrencyForm &f) { f.reject(); });
    // The handler for the picker has to be queued before this call, because a modal dialog blocks
    // until it is closed. Rejecting it makes the service return false.
    EXPECT_FALSE(currencies->GetCurrency(code));

    document(QStringLiteral("R"), QStringLiteral("001/24"), {{QStringLiteral("documentdate"), QStringLiteral("2024-05-05")}});
    // The highest number of the year is 001/24, so the next is 002/24. Padding to three digits and
    // the two-digit year follow the default format "{g}{g}{g}/yy".
    EXPECT_EQ(documents->GetDocumentNumber(QStringLiteral("R"), QStringLiteral("n"), QDate(2024, 6, 1), 0),
              QStringLiteral("002/24"));
}

// Covers the lazy start of the package: creating a snap-in touches neither the connection nor the
// login, and the first service call does both. Three factories are used because each has its own
// data module that starts out unbound.
TEST_F(ShellTest, ViewerLoadGoesOnOnlyAfterALogin)
{
    // The package's own data module: no connection until the module is first used.
    pel::Connection closed;
    auto login = pel::IntfPtr<ShellSecurity>(new ShellSecurity(&closed));
    login->loginResult = false;
    auto own = pel::IntfPtr<FakeConsole>(new FakeConsole);
    // The console's module list is where the snap-in finds the security module, so it has to be
    // there before the first service call.
    own->modules.append(pel::query<IInterface>(login));
    auto f = pel::IntfPtr<TInvoiceSnapinFactory>(new TInvoiceSnapinFactory);
    auto snap = f->CreateInstance(pel::IntfPtr<IConsole>(own.get()));
    own->modules.append(snap);
    EXPECT_EQ(f->dataModule().ZConnection(), nullptr);
    QString code;
    // A refused login surfaces as an exception, not as a false result, so the caller can tell it
    // from "no default currency". The connection is bound all the same, as the checks below show.
    EXPECT_THROW(pel::query<ICurrency>(snap)->GetDefaultCurrency(code), pel::Error);
    EXPECT_EQ(login->logins, 1);
    EXPECT_EQ(f->dataModule().ZConnection(), &closed);
    EXPECT_TRUE(f->dataModule().DocNumFmt.isEmpty()); // the options were not read without a session

    // With a session the first service call binds, logs in once and reads the options.
    login->connection = &conn();
    login->loginResult = true;
    auto f2 = pel::IntfPtr<TInvoiceSnapinFactory>(new TInvoiceSnapinFactory);
    auto snap2 = f2->CreateInstance(pel::IntfPtr<IConsole>(own.get()));
    // False here means only that the database has no primary currency; the login succeeded,
    // otherwise the call would have thrown.
    EXPECT_FALSE(pel::query<ICurrency>(snap2)->GetDefaultCurrency(code));
    EXPECT_EQ(login->logins, 2);
    EXPECT_EQ(f2->dataModule().DocNumFmt, QStringLiteral("{g}{g}{g}/yy"));
    pel::query<ICurrency>(snap2)->GetDefaultCurrency(code);
    // The counter runs over both factories: one refused login and one accepted. It stays at 2
    // after another service call, so a session is not opened twice.
    EXPECT_EQ(login->logins, 2);

    // Without the security module: the missing-module box.
    auto bare = pel::IntfPtr<FakeConsole>(new FakeConsole);
    // This console has an empty module list, so the call fails while looking for the security
    // module, before any login could be tried.
    auto f3 = pel::IntfPtr<TInvoiceSnapinFactory>(new TInvoiceSnapinFactory);
    auto snap3 = f3->CreateInstance(pel::IntfPtr<IConsole>(bare.get()));
    dialogs.clear();
    EXPECT_THROW(pel::query<ICurrency>(snap3)->GetDefaultCurrency(code), pel::Error);
    EXPECT_EQ(dialogs.messages(), QStringList{S("Modul \"Sigurnost\" nije pronađen.")});

    // The list holds references to the security module and the first snap-in. They are dropped
    // before the factories are destroyed.
    own->modules.clear();
    for (auto *fac : {f.get(), f2.get(), f3.get()})
        fac->DestroyInstance();
}

// The checks are passed one after another: does the document exist, does its form exist, is
// editing allowed, is another document open. Each step removes the obstacle of the step before, so
// their order in the test matters.
TEST_F(ShellTest, OpenDocumentRules)
{
    pel::IntfPtr<IDocument> documents;
    ASSERT_TRUE(console->FindModule(documents));
    const int id = document(QStringLiteral("K"), QStringLiteral("7/24"));
    // Unknown id: nothing, no message.
    documents->OpenDocument(999999);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The type's form is not built yet: said so.
    documents->OpenDocument(id);
    EXPECT_EQ(dialogs.messages(), QStringList{S("Obrazac \"Kalkulacija\" još nije dostupan u ovoj verziji programa.")});
    // Even though no form could be shown, the shared list now holds just the requested document.
    EXPECT_EQ(dm->DocumentZQ->recordCount(), 1);
    // No right to edit: the rights message, nothing opens.
    registerForms();
    // Rights are named by type letter and action. The forms are registered first, because without
    // one the missing-form message would appear instead of the refusal.
    security->refused = {QStringLiteral("K/edit")};
    dialogs.clear();
    documents->OpenDocument(id);
    EXPECT_EQ(dialogs.messages(), QStringList{S("Nemate privilegije da izvršite ovu komandu.")});
    EXPECT_TRUE(forms.isEmpty());
    security->refused.clear();
    documents->OpenDocument(id);
    ASSERT_EQ(forms.size(), 1);
    EXPECT_TRUE(forms[0].shown);
    EXPECT_EQ(forms[0].documentID, id);
    // A second document while one is open.
    dm->DocumentOpen = true;
    // The flag is set by hand to stand for an open form. The count of forms must stay at 1, the
    // one from the previous step.
    dialogs.clear();
    documents->OpenDocument(id);
    EXPECT_EQ(dialogs.messages(), QStringList{S("Ne možete otvoriti dokument jer već postoji otvoren dokument.")});
    EXPECT_EQ(forms.size(), 1);
    dm->DocumentOpen = false;
}

// Follows the status change of an invoice together with the price change made for it, and then the
// silent way of saving. The entries in `forms` record what each fake form was told and which
// buttons were clicked.
TEST_F(ShellTest, RegisterAndOpenDocument)
{
    pel::IntfPtr<IDocument> documents;
    ASSERT_TRUE(console->FindModule(documents));
    const int invoice = document(QStringLiteral("R"), QStringLiteral("1"), {{QStringLiteral("status"), QStringLiteral("p")}});
    // The price change points at its invoice through reservationid. That link is how the second
    // form is reached from the first.
    const int priceChange = document(QStringLiteral("N"), QStringLiteral("2"), {{QStringLiteral("reservationid"), invoice}});
    const int offer = document(QStringLiteral("P"), QStringLiteral("3"));
    registerForms(invoice, priceChange);

    // A registered invoice is unregistered without questions, then its price change in turn.
    documents->RegisterAndOpenDocument(invoice, true, false);
    ASSERT_EQ(forms.size(), 2);
    EXPECT_EQ(forms[0].boundUnregister, 1);
    EXPECT_EQ(forms[0].registerClicks, 1);
    // Questions and automatic price changes are switched off only while the register button is
    // clicked. Both must be on again afterwards, because the form stays open for the user and
    // would otherwise skip its confirmations.
    EXPECT_FALSE(forms[0].askDuringClick);
    EXPECT_FALSE(forms[0].handleDuringClick);
    EXPECT_TRUE(forms[0].askConfirmation);
    EXPECT_TRUE(forms[0].handleAutoPriceChange);
    EXPECT_TRUE(forms[0].shown);
    EXPECT_EQ(forms[1].documentID, priceChange);
    // The price change itself is not registered, so its form gets no unregister request, unlike
    // the invoice's.
    EXPECT_EQ(forms[1].boundUnregister, 0);
    EXPECT_TRUE(forms[1].handleDuringClick); // the price change goes with automatic price changes on
    EXPECT_TRUE(forms[1].shown);

    // An offer only opens; Silent saves and closes instead of showing.
    forms.clear();
    // The third argument is Silent: the form is saved through its OK button and never shown, and
    // DocumentOpen has to be false at the end, or the next document could not be opened.
    documents->RegisterAndOpenDocument(offer, false, true);
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms[0].registerClicks, 0);
    EXPECT_EQ(forms[0].okClicks, 1);
    EXPECT_FALSE(forms[0].shown);
    EXPECT_FALSE(dm->DocumentOpen);
}

// --- the list view --------------------------------------------------------------------------------

TEST_F(ShellTest, AddWithoutItsFormChangesNothing)
{
    auto *viewer = dynamic_cast<TInvoiceSnapin *>(pel::query<ISnapin>(object).get())->Viewer()->Form();
    ASSERT_TRUE(viewer);
    // Needed before triggering: a disabled QAction ignores trigger(), and the test would then see
    // no message at all.
    viewer->EnableCommands();
    QAction *add = viewer->findChild<QAction *>(QStringLiteral("PriceChangeAdd"));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->text(), QStringLiteral("Nivelacija"));
    add->trigger();
    EXPECT_EQ(dialogs.messages(), QStringList{S("Obrazac \"Nivelacija\" još nije dostupan u ovoj verziji programa.")});
    // Browse state together with the empty table shows that no half-made row is left behind,
    // neither pending in the query nor stored.
    EXPECT_EQ(dm->DocumentZQ->state(), pel::DataSetState::Browse);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM document")), 0);
    // Adding needs two rights, asked in this order: the right to add, and the right to edit, since
    // the new document opens for editing.
    EXPECT_EQ(security->asked, (QStringList{QStringLiteral("N/add"), QStringLiteral("N/edit")}));

    // With the form: a new row of type N reaches it.
    registerForms();
    add->trigger();
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms[0].type, QStringLiteral("N"));
    EXPECT_EQ(dm->DocumentZQ->state(), pel::DataSetState::Browse);

    // No right to add: nothing opens.
    security->refused = {QStringLiteral("V/add")};
    viewer->findChild<QAction *>(QStringLiteral("AmountChangeInAdd"))->trigger();
    EXPECT_EQ(forms.size(), 1);

    // While a document form is open (a picker inside it), adding would post that form's own
    // edit: refused before the query is touched.
    dm->DocumentOpen = true;
    // Emptied so that the check below can show that the refusal comes even before any right is
    // asked for.
    security->asked.clear();
    dialogs.clear();
    add->trigger();
    EXPECT_EQ(dialogs.messages(), QStringList{S("Ne možete otvoriti dokument jer već postoji otvoren dokument.")});
    EXPECT_TRUE(security->asked.isEmpty());
    EXPECT_EQ(forms.size(), 1);
    dm->DocumentOpen = false;
}

// Each document below is prepared to meet one particular refusal, and the last deletion is the one
// that succeeds.
TEST_F(ShellTest, DeleteRules)
{
    const int registered = document(QStringLiteral("R"), QStringLiteral("1"), {{QStringLiteral("status"), QStringLiteral("p")}});
    const int source = document(QStringLiteral("R"), QStringLiteral("2"));
    // The two price changes differ only in their source: this one belongs to an unregistered
    // document and may be deleted, the next one to a registered document and may not.
    const int niv = document(QStringLiteral("N"), QStringLiteral("3"), {{QStringLiteral("reservationid"), source}});
    const int niv2 = document(QStringLiteral("N"), QStringLiteral("4"), {{QStringLiteral("reservationid"), registered}});
    const int plain = document(QStringLiteral("R"), QStringLiteral("5"));
    const int precept = document(QStringLiteral("R"), QStringLiteral("6"));
    // A linked financial order is found by table name and id, so the row needs both to block the
    // deletion.
    db().exec(QStringLiteral("INSERT INTO precept (foreigntable, foreignid) VALUES ('document', %1)").arg(precept));
    TInvoiceViewerForm viewer(shell());
    viewer.EnableCommands();
    TInvoiceNavigatorForm nav(shell());
    // The empty search loads all the documents, so that locate can find each of them in the list.
    nav.FindButtonClick();
    pel::Query &q = *dm->DocumentZQ;
    // Tells from the database, not from the list, whether the document is gone. The answer Yes is
    // queued only where a question is expected, so the refusals must come without any question.
    const auto tryDelete = [&](int id, bool confirm = false) {
        dialogs.clear();
        if (confirm)
            dialogs.answer(pel::mrYes);
        EXPECT_TRUE(q.locate(QStringLiteral("documentid"), id));
        viewer.InvoiceDelete->trigger();
        return count(QStringLiteral("SELECT COUNT(*) FROM document WHERE documentid = %1").arg(id)) == 0;
    };
    // This document also has a price change attached, yet the message is about its status: the
    // check for registration comes first.
    EXPECT_FALSE(tryDelete(registered));
    EXPECT_EQ(dialogs.messages(), QStringList{S("Ne možete izbrisati proknjiženi dokument.")});
    // The price change is named by type and number, N-3, so the user can find it and delete it
    // first.
    EXPECT_FALSE(tryDelete(source));
    EXPECT_EQ(dialogs.messages(), QStringList{S("Ne možete izbrisati ovaj dokument dok ne izbrišete nivelaciju \"N-3\".")});
    EXPECT_FALSE(tryDelete(niv2));
    EXPECT_EQ(dialogs.messages(), QStringList{S("Ne možete izbrisati nivelaciju dok ne otknjižite dokument \"R-1\".")});
    EXPECT_FALSE(tryDelete(precept));
    EXPECT_EQ(dialogs.messages(),
              QStringList{S("Ne možete otknjižiti/izbrisati ovaj dokument jer postoji povezani finansijski nalog.")});
    // Registered elsewhere since the list was read.
    db().exec(QStringLiteral("UPDATE document SET status = 'p' WHERE documentid = %1").arg(plain));
    // The row in the list still says unregistered, so the refusal can come only from reading the
    // stored status again at the moment of deletion.
    EXPECT_FALSE(tryDelete(plain));
    EXPECT_EQ(dialogs.messages().size(), 1);
    // Only the beginning is compared, as more text may follow.
    EXPECT_TRUE(dialogs.messages().at(0).startsWith(S("Ne možete menjati dokument jer je status dokumenta već promenjen!")));
    // An automatic price change of an unregistered source: asked, then deleted.
    EXPECT_TRUE(tryDelete(niv, true));
    EXPECT_EQ(dialogs.messages(), QStringList{S("Da li ste sigurni da želite da izbrišete izabrani zapis?")});
}

// --- the pickers ------------------------------------------------------------------------------------

TEST_F(ShellTest, PickersReturnTheConfirmedRows)
{
    const int a = document(QStringLiteral("R"), QStringLiteral("A1"), {{QStringLiteral("docreturn"), QStringLiteral("y")}});
    document(QStringLiteral("K"), QStringLiteral("B2"));
    pel::IntfPtr<IDocument> documents;
    ASSERT_TRUE(console->FindModule(documents));

    // OK on an empty list keeps the form open; a search in the picker fills the shared list.
    TDocumentDesc desc;
    desc.Number = QStringLiteral("untouched");
    // OK is clicked twice in one dialog: first with nothing in the list, where Selected stays
    // false and the form goes on, then after the search for "A", which matches only "A1".
    whenModal<TGetDocumentForm>([](TGetDocumentForm &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Izaberite dokument"));
        f.OKButton->click();
        EXPECT_FALSE(f.Selected);
        f.FNavigator->SearchVLE->setValue(QStringLiteral("Broj"), QStringLiteral("A"));
        f.FNavigator->FindButtonClick();
        f.OKButton->click();
    });
    ASSERT_TRUE(documents->GetDocument(desc));
    EXPECT_EQ(desc.DocumentID, a);
    EXPECT_EQ(desc.DocumentType, QStringLiteral("R"));
    // The stored letter 'y' arrives as true. The status was not given when the document was
    // created, and 'n' is what comes back.
    EXPECT_TRUE(desc.DocReturn);
    EXPECT_EQ(desc.Status, QLatin1Char('n'));

    // Nothing marked: the current row alone.
    TDocumentDescArr all;
    // The empty number brings both documents into the list, yet only one is returned: without a
    // marked row, OK takes the current row and not the whole list.
    whenModal<TGetDocumentForm>([](TGetDocumentForm &f) {
        f.FNavigator->SearchVLE->setValue(QStringLiteral("Broj"), QString());
        f.FNavigator->FindButtonClick();
        f.OKButton->click();
    });
    ASSERT_TRUE(documents->GetDocuments(all));
    EXPECT_EQ(all.size(), 1);
    // Two marked rows, in list order.
    whenModal<TGetDocumentForm>([](TGetDocumentForm &f) { 
        // No search is run this time: the shared query still holds both rows from the previous
        // dialog.
        f.FViewer->DBG->selectAll();
        f.OKButton->click();
    });
    ASSERT_TRUE(documents->GetDocuments(all));
    ASSERT_EQ(all.size(), 2);
    // "B2" comes first although "A1" was created first, because the list puts the later document
    // on top.
    EXPECT_EQ(all[0].Number, QStringLiteral("B2"));
    EXPECT_EQ(all[1].Number, QStringLiteral("A1"));
    // Cancel leaves the array as it was.
    whenModal<TGetDocumentForm>([](TGetDocumentForm &f) { f.CancelButton->click(); });
    EXPECT_FALSE(documents->GetDocuments(all));
    // The two rows are those of the previous call, so the caller must look at the result and not
    // at the size of the array.
    EXPECT_EQ(all.size(), 2);
}

// --- options --------------------------------------------------------------------------------------

TEST_F(ShellTest, OptionsRoundTrip)
{
    auto tab = pel::query<IOptionTab>(object);
    auto *frame = qobject_cast<TDocumentOptionsTabFrame *>(tab->CreateFrame());
    ASSERT_TRUE(frame);
    // A fresh database.
    EXPECT_EQ(frame->DocNumFmtEdit->text(), QStringLiteral("{g}{g}{g}/yy"));
    EXPECT_TRUE(frame->CheckBox(QStringLiteral("VATInvoice"))->isChecked());
    // A limit that is switched off also disables its field, and the same holds for the closed
    // period.
    EXPECT_FALSE(frame->CheckBox(QStringLiteral("AmountLimit"))->isChecked());
    EXPECT_FALSE(frame->AmountLimitEdit->isEnabled());
    EXPECT_FALSE(frame->CheckBox(QStringLiteral("UnregisterClosedPeriod"))->isChecked());
    EXPECT_FALSE(frame->UnregisterClosedPeriodEdit->isEnabled());
    EXPECT_FALSE(frame->PageControl->isTabVisible(frame->PageControl->indexOf(frame->FiscalTab)));
    // The folders beside the program, each a folder of its own there.
    const QString program = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    EXPECT_EQ(frame->ScanDocDirEdit->text(), program + QStringLiteral("scanned"));
    EXPECT_EQ(frame->POSDirEdit->text(), program + QStringLiteral("pos"));
    EXPECT_EQ(frame->FLinkDirEdit->text(), program + QStringLiteral("flink"));
    // The data module and the page must agree on the default folder, otherwise merely opening and
    // saving the page would change it.
    EXPECT_EQ(dm->FLinkDir, program + QStringLiteral("flink"));
    ASSERT_EQ(frame->PrintNameVLE->rowCount(), 23);
    // Until the user types another one, a type's print name is its ordinary description. Row 0
    // belongs to type R, which the later check on ident 'R' relies on.
    EXPECT_EQ(frame->PrintNameVLE->item(0, 1)->text(), GetDocDescription(QStringLiteral("R")));

    frame->CheckBox(QStringLiteral("FiscalOptions"))->setChecked(true);
    EXPECT_TRUE(frame->PageControl->isTabVisible(frame->PageControl->indexOf(frame->FiscalTab)));
    frame->FLinkDirEdit->setText(QStringLiteral("/tmp/flink"));
    frame->CheckBox(QStringLiteral("FLinkSendPLU"))->setChecked(true);
    frame->CheckBox(QStringLiteral("AmountLimit"))->setChecked(true);
    frame->AmountLimitEdit->setValue(5);
    frame->CheckBox(QStringLiteral("UnregisterClosedPeriod"))->setChecked(true);
    frame->UnregisterClosedPeriodEdit->setDate(QDate(2000, 6, 30));
    frame->CheckBox(QStringLiteral("SortExchangeListsByName"))->setChecked(false);
    frame->CheckBox(QStringLiteral("LocalOnlyQuantityInOrder"))->setChecked(true);
    // Leading and trailing spaces and the line break are the point of this text: they must come
    // back unchanged after being stored as a settings value.
    frame->Description(QStringLiteral("DocumentDesc"))->setPlainText(QStringLiteral("  uvučen red\ndrugi red  "));
    frame->Description(QStringLiteral("OfferDesc"))->setPlainText(QStringLiteral("prvi\ndrugi"));
    frame->Description(QStringLiteral("WarrantyAnnot"))->setPlainText(QStringLiteral("Garancija\n12 meseci"));
    frame->PrintNameVLE->item(0, 1)->setText(QStringLiteral("FAKTURA"));
    frame->DocNumFmtEdit->setText(QStringLiteral("{g}{g}/yyyy"));
    // Update reads the controls and stores them, so it has to run while the frame exists. After
    // DestroyFrame the pointer may not be used, which is why CreateFrame assigns it again below.
    tab->Update();
    tab->DestroyFrame();
    EXPECT_EQ(dm->DocNumFmt, QStringLiteral("{g}{g}/yyyy"));
    EXPECT_TRUE(dm->FiscalOptions);
    // Reads the ini table directly to fix the storage form: one section for the print names, with
    // the type letter as ident.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT value FROM ini WHERE section = 'DocumentPrintName' AND ident = 'R'")).toString(),
              QStringLiteral("FAKTURA"));

    // Fiscal options off: the stored fiscal folder and flags stay.
    frame = qobject_cast<TDocumentOptionsTabFrame *>(tab->CreateFrame());
    EXPECT_EQ(frame->AmountLimitEdit->value(), 5);
    // The box was ticked together with this date and still comes back clear: the date decides, and
    // this one stands for "no closed period".
    EXPECT_FALSE(frame->CheckBox(QStringLiteral("UnregisterClosedPeriod"))->isChecked()); // 2000-06-30 is off
    EXPECT_FALSE(frame->CheckBox(QStringLiteral("SortExchangeListsByName"))->isChecked());
    EXPECT_TRUE(frame->CheckBox(QStringLiteral("LocalOnlyQuantityInOrder"))->isChecked());
    EXPECT_EQ(frame->Description(QStringLiteral("DocumentDesc"))->toPlainText(), QStringLiteral("  uvučen red\ndrugi red  "));
    EXPECT_EQ(frame->Description(QStringLiteral("OfferDesc"))->toPlainText(), QStringLiteral("prvi\ndrugi"));
    EXPECT_EQ(frame->Description(QStringLiteral("WarrantyAnnot"))->toPlainText(), QStringLiteral("Garancija\n12 meseci"));
    EXPECT_EQ(frame->PrintNameVLE->item(0, 1)->text(), QStringLiteral("FAKTURA"));
    frame->CheckBox(QStringLiteral("FiscalOptions"))->setChecked(false);
    // Saved with the fiscal options off. Ticking the box again in the next frame must bring back
    // /tmp/flink and the PLU flag, so Update may not overwrite them with blanks or defaults.
    tab->Update();
    tab->DestroyFrame();
    frame = qobject_cast<TDocumentOptionsTabFrame *>(tab->CreateFrame());
    frame->CheckBox(QStringLiteral("FiscalOptions"))->setChecked(true);
    EXPECT_EQ(frame->FLinkDirEdit->text(), QStringLiteral("/tmp/flink"));
    EXPECT_TRUE(frame->CheckBox(QStringLiteral("FLinkSendPLU"))->isChecked());
    tab->DestroyFrame();

    // Another desktop's settings file shows its own workstation settings.
    auto other = std::make_unique<TInvoiceDM>(conn(), settings + QStringLiteral(".other"));
    TDocumentShell otherShell(*other);
    TDocumentOptionsTabFrame otherFrame(otherShell);
    otherFrame.OptionsToControls();
    EXPECT_FALSE(otherFrame.CheckBox(QStringLiteral("LocalOnlyQuantityInOrder"))->isChecked());
    EXPECT_TRUE(otherFrame.Description(QStringLiteral("OfferDesc"))->toPlainText().isEmpty());
    EXPECT_EQ(otherFrame.AmountLimitEdit->value(), 5);
}

// Checks options that exclude or imply one another. Conflicts are tried with click(), since
// setChecked() does not emit the clicked signal that a user's action would.
TEST_F(ShellTest, OptionPageRules)
{
    TDocumentOptionsTabFrame frame(shell());
    frame.OptionsToControls();
    frame.CheckBox(QStringLiteral("MultipleItem"))->setChecked(true);
    // The conflicting choice is undone and one message is shown; the option ticked earlier wins.
    frame.CheckBox(QStringLiteral("AutoFullPriceChange"))->click();
    EXPECT_FALSE(frame.CheckBox(QStringLiteral("AutoFullPriceChange"))->isChecked());
    EXPECT_EQ(dialogs.messages().size(), 1);
    frame.CheckBox(QStringLiteral("MultipleItem"))->setChecked(false);
    frame.CheckBox(QStringLiteral("AutoFullPriceChange"))->click();
    EXPECT_TRUE(frame.CheckBox(QStringLiteral("AutoFullPriceChange"))->isChecked());
    // The same conflict from the other side: now the price change option is on, and the
    // workstation's own variant of the multiple item option is the one turned back.
    frame.CheckBox(QStringLiteral("LocalMultipleItem"))->click();
    EXPECT_FALSE(frame.CheckBox(QStringLiteral("LocalMultipleItem"))->isChecked());
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages().at(1),
              S("Opcije \"Kreiraj Nivelaciju za ceo lager (za izlazne dokumente)\" i \"Dozvoli više stavki za isti proizvod "
                "u izlaznim dokumentima\" ne mogu biti odabrane u isto vreme!"));
    // Set from code, without a click, so the dependent option has to follow the change of state
    // itself.
    frame.CheckBox(QStringLiteral("FreeAmountOnDate"))->setChecked(true);
    EXPECT_TRUE(frame.CheckBox(QStringLiteral("FOnlyFreeAmount"))->isChecked());
}

// Loads the built library and goes through the path a console takes: load, factory, snap-in,
// interfaces. It catches faults in exporting or linking that the tests against the compiled-in
// classes cannot show.
TEST_F(ShellTest, BuiltPackageHandsOutTheSnapin)
{
    // Declared first so that it is destroyed last: the factory and snap-in pointers below refer to
    // code inside the library.
    pel::PackageLibrary package(QStringLiteral("document.so"));
    if (!QFileInfo::exists(package.filePath()))
        GTEST_SKIP() << "document.so is not built beside the tests";
    ASSERT_TRUE(package.load()) << package.errorString().toStdString();
    bool entry = false;
    // `entry` reports separately whether the library's entry point was found, so a missing export
    // can be told from an entry that returned no factory.
    pel::IntfPtr<ISnapinFactory> packaged = package.snapinFactory(&entry);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(packaged);
    pel::IntfPtr<FakeConsole> own(new FakeConsole);
    pel::IntfPtr<IInterface> snap = packaged->CreateInstance(pel::IntfPtr<IConsole>(own.get()));
    EXPECT_TRUE(pel::query<IDocument>(snap));
    EXPECT_TRUE(pel::query<ICurrency>(snap));
    EXPECT_TRUE(pel::query<IOptionTab>(snap));
    EXPECT_EQ(pel::query<ISnapin>(snap)->GetSnapinType(), 1005);
    // The snap-in is released before its factory is destroyed, because the reset still runs code
    // belonging to the package.
    snap.reset();
    packaged->DestroyInstance();
}

