// The row rules of the two books as tables: documents and payments in, book rows out.

#include <gtest/gtest.h>

#include "SalesBookRows.h"

using namespace salesbookwizard;

namespace {

// Fixed answers for the row builders, with the warnings raised during a build collected in the
// list. The functions returned by get() capture this, so the object has to outlive every use of
// the TBookLookups and must not be moved in between.
struct Lookups
{
    QStringList warnings;
    QHash<QString, QString> names{{"R", "Račun"}, {"M", "Maloprodaja"}, {"K", "Kalkulacija"}, {"U", "Ulazni račun"}};
    // List 7 alone has a ratio. A document on list 8 gets nullopt, which leads to the unconverted
    // amount and the warning.
    QHash<int, double> ratios{{7, 117.5}};
    TBookLookups get()
    {
        TBookLookups l;
        // An unlisted letter comes back unchanged. The descriptions test leans on this: had the
        // book asked for the name of type A, the text would read A-X1 and not Račun-X1.
        l.PrintName = [this](const QString &letter) { return names.value(letter, letter); };
        // The currency argument is ignored; the answer depends on the list id alone.
        l.Coefficient = [this](const QString &, int list) -> std::optional<double> {
            if (ratios.contains(list))
                return ratios.value(list);
            return std::nullopt;
        };
        l.Warning = [this](const QString &w) { warnings << w; };
        return l;
    }
};

// The defaults describe a document in the default currency, which needs no ratio. A date that Qt
// cannot read as ISO gives an invalid QDate without an error, so a typing slip shows up only in
// the compared rows.
TKepuDocRow doc(const char *date, const char *type, const char *number, double debit, double credit,
                const char *currency = "RSD", int list = 0)
{
    TKepuDocRow d;
    d.DocumentDate = QDate::fromString(QString::fromLatin1(date), Qt::ISODate);
    d.DocumentType = QString::fromLatin1(type);
    d.Number = QString::fromLatin1(number);
    d.Partner = QStringLiteral("Kupac");
    d.PartnerCity = QStringLiteral("Niš");
    d.Debit = debit;
    d.Credit = credit;
    d.DocumentCurrency = QString::fromLatin1(currency);
    d.ExchangeListID = list;
    return d;
}

// Payments differ by date and amount alone. Statement number, text and linked document are fixed,
// which is why the expected payment lines all begin with "Izvod: 5-uplata".
TKepuPayRow pay(const char *date, double credit)
{
    TKepuPayRow p;
    p.StatementDate = QDate::fromString(QString::fromLatin1(date), Qt::ISODate);
    p.Credit = credit;
    p.Partner = QStringLiteral("Kupac");
    p.PartnerCity = QStringLiteral("Niš");
    p.StatementNumber = QStringLiteral("5");
    p.Description = QStringLiteral("uplata");
    p.DocumentType = QStringLiteral("R");
    p.DocumentNumber = QStringLiteral("R1");
    return p;
}

// One line per book row: date, description head, debit, credit, balance, payment ("-" when empty).
QStringList lines(const QVector<TKepuBookRow> &rows)
{
    // Unset and zero must stay apart: a payment row has no debit, credit or balance and prints
    // dashes, while a document without a debit prints 0.00.
    auto v = [](const std::optional<double> &x) { return x ? QString::number(*x, 'f', 2) : QStringLiteral("-"); };
    QStringList out;
    for (const TKepuBookRow &r : rows)
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(r.RegisterDate.toString(Qt::ISODate), r.Description.section(QLatin1Char(';'), 0, 0),
                        v(r.Debit), v(r.Credit), v(r.Balance), v(r.PayValue));
    return out;
}

} // namespace

// The balance runs on from the opening row: 100 - 40 = 60, K1 adds 1200 to reach 1260, R1 takes 24
// + 216 and leaves 1020. R2 is 12 EUR at 117.5, so 1410, giving -390, and the unconverted R3 takes
// 12 more. Payments fill only the last column and leave the balance alone.
TEST(SalesBookRows, KepuMergesDocumentsAndPaymentsByDateAndDropsRowsThatDoNotMoveTheBalance)
{
    Lookups l;
    TKepuOptions o;
    o.Year = 2025;
    o.StartDebit = 100;
    o.StartCredit = 40;
    o.DefaultCurrency = QStringLiteral("RSD");
    const QVector<TKepuDocRow> docs = {
        doc("2025-01-10", "K", "K1", 1200, 0),
        doc("2025-02-01", "R", "R1", -24, 216),
        doc("2025-02-03", "R", "R9", 50.004, 50),  // equal to the cent: no row
        doc("2025-03-01", "R", "R2", 0, 12, "EUR", 7),
        doc("2025-03-02", "R", "R3", 0, 12, "EUR", 8), // no ratio: unconverted, one warning
    };
    // One payment precedes the first document and one shares its date with R1. On the shared date
    // the document row has to come first.
    const QVector<TKepuPayRow> pays = {pay("2025-01-05", 10), pay("2025-02-01", 216)};
    EXPECT_EQ(lines(BuildKepuBook(docs, pays, o, l.get())),
              (QStringList{"2025-01-01 Početno stanje 100.00 40.00 60.00 -",
                           "2025-01-05 Izvod: 5-uplata - - - 10.00",
                           "2025-01-10 Dokument: Kalkulacija-K1 1200.00 0.00 1260.00 -",
                           "2025-02-01 Dokument: Račun-R1 -24.00 216.00 1020.00 -",
                           "2025-02-01 Izvod: 5-uplata - - - 216.00",
                           "2025-03-01 Dokument: Račun-R2 0.00 1410.00 -390.00 -",
                           "2025-03-02 Dokument: Račun-R3 0.00 12.00 -402.00 -"}));
    EXPECT_EQ(l.warnings, QStringList{QStringLiteral(
                              "Ne postoji potreban odnos između moneta u kursnoj listi za dokument R - R3.\n\rZa validan "
                              "KEPU/TK, morate definisati kursnu listu sa potrebnim odnosom između monete dokumenta i "
                              "podrazumevane monete.")});

    // The rebate in the last column: no payments; sales carry their rebate as a positive amount.
    o.LastColumnRebate = true;
    l.warnings.clear();
    // R1's debit of -24 turns into a rebate of 24.00. K1 has a debit too, but it is a receipt and
    // no sale, so its last column stays empty, as it does for sales whose debit is zero.
    EXPECT_EQ(lines(BuildKepuBook(docs, pays, o, l.get())),
              (QStringList{"2025-01-01 Početno stanje 100.00 40.00 60.00 -",
                           "2025-01-10 Dokument: Kalkulacija-K1 1200.00 0.00 1260.00 -",
                           "2025-02-01 Dokument: Račun-R1 -24.00 216.00 1020.00 24.00",
                           "2025-03-01 Dokument: Račun-R2 0.00 1410.00 -390.00 -",
                           "2025-03-02 Dokument: Račun-R3 0.00 12.00 -402.00 -"}));
}

// The first row of a split carries the whole debit, and the last one takes credit - cheque - card.
// For the first case that is 540 - 120 - 60 = 360, with balances -60 - 120 = -180, then -240, then
// -600. A part that comes to nothing gets no row: a card payment of 100 on a bill of 100 leaves no
// "Ostalo".
TEST(SalesBookRows, RetailSplitBooksTheDebitOnceAndTheCreditsByPaymentKind)
{
    Lookups l;
    TKepuOptions o;
    o.Year = 2025;
    o.DefaultCurrency = QStringLiteral("RSD");
    o.PaymentTypes = true;
    struct Case {
        const char *name;
        double debit, credit, cheque, card;
        QStringList rows;
    } cases[] = {
        {"cheque, card and the rest", -60, 540, 120, 60,
         {"Ček -60.00 120.00 -180.00", "Kartica 0.00 60.00 -240.00", "Ostalo 0.00 360.00 -600.00"}},
        {"card alone pays all", -10, 100, 0, 100, {"Kartica -10.00 100.00 -110.00"}},
        // The first row nets to zero and is left out with the debit it carried.
        {"cheque equal to the debit", 50, 80, 50, 0, {"Ostalo 0.00 30.00 -30.00"}},
        {"no cheque and no card: one row", 5, 100, 0, 0, {"Dokument: Maloprodaja-M1 5.00 100.00 -95.00"}},
    };
    for (const Case &c : cases) {
        TKepuDocRow d = doc("2025-04-01", "M", "M1", c.debit, c.credit);
        d.ChequeValue = c.cheque;
        d.CardValue = c.card;
        // No payments are passed, so each row after the opening one is a document row with debit,
        // credit and balance set. The dereferences below depend on that.
        const QVector<TKepuBookRow> rows = BuildKepuBook({d}, {}, o, l.get());
        QStringList got;
        // Row 0 is the opening row, present even with zero opening values, so the loop starts at
        // 1. A split row is recognised by its first word, the payment kind; an unsplit one needs
        // two words, "Dokument:" and the name with the number.
        for (qsizetype i = 1; i < rows.size(); ++i)
            got << QStringLiteral("%1 %2 %3 %4")
                       .arg(rows[i].Description.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(' '), 0,
                                                                                        c.cheque || c.card ? 0 : 1),
                            QString::number(*rows[i].Debit, 'f', 2), QString::number(*rows[i].Credit, 'f', 2),
                            QString::number(*rows[i].Balance, 'f', 2));
        EXPECT_EQ(got, c.rows) << c.name;
        // The balance ends where the single row would have put it.
        EXPECT_DOUBLE_EQ(*rows.last().Balance, Cents(c.debit - c.credit)) << c.name;
    }
}

TEST(SalesBookRows, Descriptions)
{
    Lookups l;
    const QDate d(2025, 4, 2);
    // For a return the type's name gives way to "Nalog za ispravku", and the leading word of the
    // number is dropped while the space after it stays, hence "- M2".
    EXPECT_EQ(GetDescription("Kupac", "Niš", "Povraćaj M2", "M", true, d, l.get()),
              QStringLiteral("Dokument: Nalog za ispravku- M2; Datum: 02.04.2025; Partner: Kupac Niš"));
    EXPECT_EQ(GetDescription("Kupac", "Niš", "M3", "M", false, d, l.get()),
              QStringLiteral("Dokument: Maloprodaja-M3; Datum: 02.04.2025; Partner: Kupac Niš"));
    // A type outside the book's list is written as an invoice.
    EXPECT_EQ(GetDescription("A", "B", "X1", "A", false, d, l.get()),
              QStringLiteral("Dokument: Račun-X1; Datum: 02.04.2025; Partner: A B"));
    // No lookups are passed here, so the linked document shows its bare type letter: R-R1.
    EXPECT_EQ(GetPayDescription("Kupac", "Niš", "5", "uplata", "R", "R1", d),
              QStringLiteral("Izvod: 5-uplata; Datum: 02.04.2025; Partner: Kupac Niš; Dokument: R-R1"));
    EXPECT_EQ(GetPKDescription("U1", "U", false, d, l.get()), QStringLiteral("Dokument: Ulazni račun-U1; Datum: 02.04.2025"));
    EXPECT_EQ(GetPKDescription("I1", "I", false, d, l.get()), QStringLiteral("Dokument: Račun-I1; Datum: 02.04.2025"));
    EXPECT_EQ(GetPayPKDescription("7", "PK12 nabavka", d), QStringLiteral("Izvod: 7-PK12 nabavka; Datum: 02.04.2025"));
}

// Folding on 15 February gathers the opening row, K1, R1 and the payment: debit 10 + 100 = 110,
// credit 30, payments 30. Balances are worked out by a separate call afterwards, 110 - 30 = 80 and
// then 80 - 5 = 75, so CalculateBalance has to follow FoldKepuBook.
TEST(SalesBookRows, KepuFoldingKeepsOneOpeningRowAndRecalculatesBalancesPerRow)
{
    Lookups l;
    TKepuOptions o;
    o.Year = 2025;
    o.StartDebit = 10;
    o.DefaultCurrency = QStringLiteral("RSD");
    QVector<TKepuBookRow> rows = BuildKepuBook(
        {doc("2025-01-10", "K", "K1", 100.004, 0), doc("2025-02-01", "R", "R1", 0, 30), doc("2025-03-01", "R", "R2", 0, 5)},
        {pay("2025-02-02", 30)}, o, l.get());
    QVector<TKepuBookRow> unfolded = rows;
    // The opening row is itself dated 1 January and must survive as it is, without a second one
    // being put before it.
    FoldKepuBook(unfolded, QDate(2025, 1, 1));
    CalculateBalance(unfolded);
    // From 1 January nothing is folded.
    ASSERT_EQ(unfolded.size(), rows.size());
    EXPECT_EQ(unfolded[0].Description, QStringLiteral("Početno stanje"));
    EXPECT_EQ(unfolded[1].Description.left(9), QStringLiteral("Dokument:"));

    FoldKepuBook(rows, QDate(2025, 2, 15));
    CalculateBalance(rows);
    EXPECT_EQ(lines(rows), (QStringList{"2025-02-15 Početno stanje 110.00 30.00 80.00 30.00",
                                        "2025-03-01 Dokument: Račun-R2 0.00 5.00 75.00 -"}));
    // A from-date that is no date folds nothing.
    QVector<TKepuBookRow> same = unfolded;
    FoldKepuBook(same, QDate());
    EXPECT_EQ(lines(same), lines(unfolded));
}

namespace {

// Rows with the same id belong to one document, and the book adds them up. The date is the same
// for all, so a test about periods has to set its own.
TPkDocRow pkDoc(int id, const char *type, const char *productType, double rate, double credit, double creditTax)
{
    TPkDocRow d;
    d.DocumentID = id;
    d.DocumentDate = QDate(2025, 5, 1);
    d.DocumentType = QString::fromLatin1(type);
    d.Number = QStringLiteral("D%1").arg(id);
    d.DocumentCurrency = QStringLiteral("RSD");
    d.ProductType = QString::fromLatin1(productType);
    d.TaxValue = rate;
    d.Credit = credit;
    d.CreditTax = creditTax;
    return d;
}

// Lists the filled columns in column order, whatever order the book filled them in; expected
// strings must follow that order.
QString nonZero(const TPkBookRow &row)
{
    QStringList out;
    for (int c = 0; c < PkColumnCount; ++c)
        if (row.Values[c] != 0)
            out << QStringLiteral("%1=%2").arg(PkFieldName(c), QString::number(row.Values[c], 'f', 2));
    return out.join(QLatin1Char(' '));
}

} // namespace

// Goods, and items without a type, go by rate: 20 and 18 to pk4a, 10 and 8 to pk4b, 0 to pk5.
// Services use pk6a or, at rate 0, pk6b. Type p follows the services when ProductColumn6 is set
// and the goods otherwise. A rate of 5 lands in pk6b, beside rate 0. The column and pk8 take the
// gross 120; the tax of 20 goes to pk9.
TEST(SalesBookRows, PkIncomeColumnByProductTypeAndRate)
{
    struct Case {
        const char *type;
        double rate;
        bool column6;
        const char *column;
    } cases[] = {
        {"r", 20, true, "pk4a"}, {"r", 18, true, "pk4a"}, {"r", 10, false, "pk4b"}, {"r", 8, true, "pk4b"},
        {"r", 0, true, "pk5"},   {"", 20, true, "pk4a"},  {"u", 20, false, "pk6a"}, {"u", 8, false, "pk6a"},
        {"u", 0, false, "pk6b"}, {"p", 20, true, "pk6a"}, {"p", 20, false, "pk4a"}, {"p", 5, true, "pk6b"},
    };
    Lookups l;
    for (const Case &c : cases) {
        TPkOptions o;
        o.DefaultCurrency = QStringLiteral("RSD");
        o.ProductColumn6 = c.column6;
        const QVector<TPkBookRow> rows = BuildPkBook({pkDoc(1, "R", c.type, c.rate, 120, 20)}, {}, {}, o, l.get());
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(nonZero(rows[0]), QStringLiteral("%1=120.00 pk8=120.00 pk9=20.00").arg(QString::fromLatin1(c.column)))
            << c.type << " " << c.rate;
    }
}

TEST(SalesBookRows, PkDocumentRowsSumIntoOneBookRowAndThePbVatIsSubtractedOnce)
{
    Lookups l;
    TPkOptions o;
    o.DefaultCurrency = QStringLiteral("RSD");
    // An invoice with goods at 20 % and services at 10 %.
    TPkDocRow goods = pkDoc(1, "R", "r", 20, 216, 36), services = pkDoc(1, "R", "u", 10, 110, 10);
    // A receipt with items at two rates and 165 of 'PB' VAT.
    TPkDocRow k20 = pkDoc(2, "K", "r", 20, 0, 0), k10 = pkDoc(2, "K", "r", 10, 0, 0);
    // Purchase value of both rows is 960 + 55 = 1015, less the VAT of 165 gives pk12 = 850. Taking
    // the VAT off per row would give 685. Retail value is 1266 with 206 tax, so the margin in pk14
    // is 1266 - 206 - 850 = 210.
    k20.DebitIn = 960, k20.DebitInTax = 160, k20.Debit = 1200, k20.DebitTax = 200;
    k10.DebitIn = 55, k10.DebitInTax = 5, k10.Debit = 66, k10.DebitTax = 6;
    // An input invoice whose item note sends the expense to column 19.
    TPkDocRow u = pkDoc(3, "U", "u", 20, 0, 0);
    u.DebitInFin = 1200, u.DebitInFinTax = 200, u.Note = QStringLiteral("PK19 zakup");
    // Charges: type 4 lowers the expenses, any other counts as income (its credit).
    TPkDocRow z4 = pkDoc(4, "Z", "r", 20, 0, 0);
    // The net -100 lowers pk18 and the total in pk20, and the tax of -20 goes to pk10.
    z4.DebitInFin = -120, z4.DebitInFinTax = -20;
    TPkDocRow g = pkDoc(5, "G", "r", 20, 0, 0), t = pkDoc(6, "T", "r", 20, 0, 0);
    g.DebitAmountIn = 360, g.DebitAmountInTax = 60;
    // The amount moves from pk12 to pk18 with opposite signs, so pk20 comes to zero and is not
    // listed.
    t.DebitAmountOut = -80;
    const QVector<TPkDocRow> docs = {goods, services, k20, k10, u, z4, g, t};
    // Keyed by document id: 165 for the receipt and 200 for the input invoice, whose 1200 becomes
    // 1000 in pk19.
    const QHash<int, double> vat{{2, 165}, {3, 200}};
    QVector<TPkBookRow> rows = BuildPkBook(docs, {}, vat, o, l.get());
    QStringList got;
    for (const TPkBookRow &r : rows)
        got << nonZero(r);
    EXPECT_EQ(got, (QStringList{"pk4a=216.00 pk6a=110.00 pk8=326.00 pk9=46.00",
                                "pk12=850.00 pk14=210.00 pk15=206.00 pk16=1266.00 pk20=850.00",
                                "pk19=1000.00 pk20=1000.00",
                                "pk10=-20.00 pk18=-100.00 pk20=-100.00",
                                "pk13=300.00 pk15=60.00 pk16=360.00",
                                "pk12=-80.00 pk18=80.00"}));
    // Together the two options drop documents 5 and 6, leaving four of the six book rows.
    o.ExcludeProductionOut = true;
    o.ExcludeProductionIn = true;
    EXPECT_EQ(BuildPkBook(docs, {}, vat, o, l.get()).size(), 4);
}

// On an ordinary account credit goes to pk21a and debit to pk21b, with or without a code, and an
// expense counts as debit less credit: PK19 gives 30 - 5 = 25. On the "PK-1" account the signs
// turn round, so PK17 gives 11 - 1 = 10, and pk21a and pk21b stay empty. The code must open the
// text in capitals; a small-letter code or a leading space is not recognised.
TEST(SalesBookRows, PkBankRowsByDescriptionPrefix)
{
    struct Case {
        const char *account, *description;
        double debit, credit;
        const char *columns;
    } cases[] = {
        {"160-1", "PK07 prihod", 0, 100, "pk7=100.00 pk8=100.00 pk21a=100.00"},
        {"160-1", "PK11 kamata", 12, 0, "pk11=12.00 pk21b=12.00"},
        {"160-1", "PK18 troškovi", 40, 0, "pk18=40.00 pk20=40.00 pk21b=40.00"},
        {"160-1", "PK19 zakup", 30, 5, "pk19=25.00 pk20=25.00 pk21a=5.00 pk21b=30.00"},
        {"160-1", "uplata", 0, 216, "pk21a=216.00"},
        {"160-1", "pk07 malim slovima", 0, 3, "pk21a=3.00"},
        {"PK-1", "PK12 nabavka", 0, 50, "pk12=50.00 pk16=50.00 pk20=50.00"},
        {"PK-1", "PK04A promet", 30, 0, "pk4a=30.00 pk8=30.00"},
        {"PK-1", "PK06B usluge", 7, 0, "pk6b=7.00 pk8=7.00"},
        {"PK-1", "PK10 porez", 0, 4, "pk10=4.00"},
        {"PK-1", "PK17 rashod", 1, 11, "pk17=10.00 pk20=10.00"},
        {"PK-1", "nepoznato", 9, 0, ""},
        {"PK-1", " PK12 razmak", 0, 9, ""},
    };
    Lookups l;
    TPkOptions o;
    o.DefaultCurrency = QStringLiteral("RSD");
    for (const Case &c : cases) {
        TPkPayRow p;
        p.StatementDate = QDate(2025, 3, 20);
        p.Debit = c.debit;
        p.Credit = c.credit;
        p.StatementNumber = QStringLiteral("7");
        p.Description = QString::fromUtf8(c.description);
        p.Account = QString::fromLatin1(c.account);
        const QVector<TPkBookRow> rows = BuildPkBook({}, {p}, {}, o, l.get());
        // An entry without a known code still gives a row, even one with no amounts at all. The
        // assert also guards rows[0].
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(nonZero(rows[0]), QString::fromLatin1(c.columns)) << c.description;
    }
}

TEST(SalesBookRows, PkFoldingSumsEveryColumnIntoTheOpeningRow)
{
    Lookups l;
    TPkOptions o;
    o.DefaultCurrency = QStringLiteral("RSD");
    TPkDocRow a = pkDoc(1, "R", "r", 20, 120, 20), b = pkDoc(2, "R", "r", 10, 110, 10), c = pkDoc(3, "R", "r", 0, 7, 0);
    // Two dates before 1 March and one after it replace the common date from pkDoc.
    a.DocumentDate = QDate(2025, 1, 5);
    b.DocumentDate = QDate(2025, 2, 5);
    c.DocumentDate = QDate(2025, 3, 5);
    QVector<TPkBookRow> rows = BuildPkBook({a, b, c}, {}, {}, o, l.get());
    FoldPkBook(rows, QDate(2025, 3, 1));
    // This book starts without an opening row; folding creates it. Three rows become two: the sum
    // of January and February, and the March row as it was.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Description, QStringLiteral("Početno stanje"));
    EXPECT_EQ(rows[0].RegisterDate, QDate(2025, 3, 1));
    EXPECT_EQ(nonZero(rows[0]), QStringLiteral("pk4a=120.00 pk4b=110.00 pk8=230.00 pk9=30.00"));
    EXPECT_EQ(nonZero(rows[1]), QStringLiteral("pk5=7.00 pk8=7.00"));
}
