/*
 * Turns document and payment rows into the lines of two books, merging both inputs by date with
 * documents ahead of payments on the same day. Sums are kept as whole cents in 64-bit integers and
 * become doubles only when stored, so long books do not drift. After building, a book can be
 * folded: everything before a date becomes one opening row, recognised by its SBW_START_ROW text.
 * Folding the first book leaves Balance alone, so CalculateBalance has to run after it. Print
 * names and currency ratios come from the caller through TBookLookups.
 */
#include "SalesBookRows.h"

#include <QSet>

#include "SalesBookWizResourceString.h"
#include "core/BetterRoundUnit.h"
#include "platform/Format.h"

namespace salesbookwizard {

namespace {

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

QString dateText(const QDate &Date)
{
    return Date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Rounds to two decimals first, then to the nearest integer, because the product can fall just
// short: 0.29 * 100 gives 28.999999999999996, which plain truncation would turn into 28.
qint64 toCents(double Value)
{
    return qRound64(BetterRoundTo(Value, -2) * 100);
}

// The document part of a description: the type's print name and the number; a retail return is
// the correction order, and its number loses the word its numbering adds.
QString documentPart(const QString &Letters, const QString &Number, const QString &DocType, bool DocReturn,
                     const TBookLookups &Lookups)
{
    const QString letter = DocType.left(1);
    if (letter == QLatin1String("M")) {
        if (DocReturn) {
            QString number = Number;
            number.remove(QStringLiteral("Povraćaj"));
            return text(SBW_RETAIL_CORRECTION) + QLatin1Char('-') + number;
        }
        return Lookups.PrintName(letter) + QLatin1Char('-') + Number;
    }
    // The test for an empty letter is needed because contains() is true for an empty string. A
    // letter outside the caller's set is printed under the name of R: U has its own name in
    // GetPKDescription but not in GetDescription, whose set lacks it.
    const bool own = !letter.isEmpty() && Letters.contains(letter);
    return Lookups.PrintName(own ? letter : QStringLiteral("R")) + QLatin1Char('-') + Number;
}

QString missingRatio(const QString &DocType, const QString &Number)
{
    return pel::Format(text(SBW_NO_EXCHANGE_RATE), {DocType.left(1) + QStringLiteral(" - ") + Number});
}

// The document's coefficient to the default currency: 1 in the default currency, the list's
// ratio otherwise, or 1 after a warning when the list has none.
double coefficient(const QString &Currency, int ExchangeListID, const QString &DocType, const QString &Number,
                   const QString &DefaultCurrency, const TBookLookups &Lookups, bool &Found)
{
    Found = true;
    // Comes before the lookup, so a document in the default currency needs no exchange list and
    // cannot cause a warning.
    if (Currency == DefaultCurrency)
        return 1;
    if (const std::optional<double> c = Lookups.Coefficient(Currency, ExchangeListID))
        return *c;
    Found = false;
    // The callback is optional; without one the ratio of 1 is used silently.
    if (Lookups.Warning)
        Lookups.Warning(missingRatio(DocType, Number));
    return 1;
}

} // namespace

// Rounds through the integer form, so a stored amount converts back to exactly the same number of
// cents.
double Cents(double Value)
{
    return double(toCents(Value)) / 100.0;
}

QString GetDescription(const QString &Partner, const QString &City, const QString &Number, const QString &DocType,
                       bool DocReturn, const QDate &Date, const TBookLookups &Lookups)
{
    return pel::Format(text(SBW_DOC_DESCRIPTION),
                       {documentPart(QStringLiteral("CFGIKLNRTVW"), Number, DocType, DocReturn, Lookups),
                        dateText(Date), Partner + QLatin1Char(' ') + City});
}

QString GetPayDescription(const QString &Partner, const QString &City, const QString &StatementNumber,
                          const QString &Description, const QString &DocType, const QString &DocNumber,
                          const QDate &Date)
{
    return pel::Format(text(SBW_PAY_DESCRIPTION),
                       {StatementNumber + QLatin1Char('-') + Description, dateText(Date),
                        Partner + QLatin1Char(' ') + City, DocType + QLatin1Char('-') + DocNumber});
}

// Both inputs must be in ascending date order: the merge compares only the two front rows and does
// not sort. The result always begins with the opening row, even when both lists are empty.
QVector<TKepuBookRow> BuildKepuBook(const QVector<TKepuDocRow> &Docs, const QVector<TKepuPayRow> &Pays,
                                    const TKepuOptions &Options, const TBookLookups &Lookups)
{
    QVector<TKepuBookRow> rows;
    rows.reserve(Docs.size() + Pays.size() + 1);
    qint64 balance = 0;
    // Books one document row and moves the balance along. A row whose debit and credit cancel to
    // the cent is not added at all. The row's amounts are filled in here, so callers set just the
    // date, the text and possibly PayValue.
    auto post = [&](TKepuBookRow row, double debit, double credit) {
        const qint64 change = toCents(debit - credit);
        if (change == 0)
            return;
        balance += change;
        row.Debit = debit;
        row.Credit = credit;
        row.Balance = double(balance) / 100.0;
        rows.append(std::move(row));
    };

    {
        // Appended directly and not through post, which would drop an opening row with a zero
        // balance.
        const double debit = Cents(Options.StartDebit), credit = Cents(Options.StartCredit);
        balance = toCents(debit - credit);
        rows.append({QDate(Options.Year, 1, 1), text(SBW_START_ROW), debit, credit, double(balance) / 100.0, {}});
    }

    qsizetype i = 0, j = 0;
    // With the rebate in the last column the payments have no place in the book.
    const qsizetype payCount = Options.LastColumnRebate ? 0 : Pays.size();
    while (i < Docs.size() || j < payCount) {
        // A payment is taken only when its date is strictly earlier than the next document's, or
        // when the documents have run out.
        const bool takeDoc = i < Docs.size() && (j >= payCount || Pays[j].StatementDate >= Docs[i].DocumentDate);
        if (!takeDoc) {
            const TKepuPayRow &p = Pays[j++];
            TKepuBookRow row;
            row.RegisterDate = p.StatementDate;
            row.Description = GetPayDescription(p.Partner, p.PartnerCity, p.StatementNumber, p.Description,
                                                p.DocumentType, p.DocumentNumber, p.StatementDate);
            // A payment fills only the last column. It bypasses post, so it neither changes the
            // balance nor is dropped for having no debit or credit.
            row.PayValue = Cents(p.Credit);
            rows.append(std::move(row));
            continue;
        }
        const TKepuDocRow &d = Docs[i++];
        const QString description =
            GetDescription(d.Partner, d.PartnerCity, d.Number, d.DocumentType, d.DocReturn, d.DocumentDate, Lookups);
        // Splits a retail document by means of payment. The parts are tested in cents, so an
        // amount that rounds to zero does not get a row.
        if (d.DocumentType.startsWith(QLatin1Char('M')) && Options.PaymentTypes &&
            (toCents(d.ChequeValue) != 0 || toCents(d.CardValue) != 0)) {
            struct Part {
                const char *name;
                double credit;
            };
            QVector<Part> parts;
            double other = d.Credit;
            if (toCents(d.ChequeValue) != 0) {
                parts.append({"Ček", d.ChequeValue});
                other -= d.ChequeValue;
            }
            if (toCents(d.CardValue) != 0) {
                parts.append({"Kartica", d.CardValue});
                other -= d.CardValue;
            }
            // Whatever cheque and card leave of the credit. With a credit of 100, a cheque of 30
            // and a card of 20, the rows are Ček 30, Kartica 20 and Ostalo 50; when the two cover
            // the credit exactly there is no third row.
            if (toCents(other) != 0)
                parts.append({"Ostalo", other});
            // The document's debit is booked once, on its first row; the other rows carry only
            // their credits, so the split leaves the balance where one row would.
            bool debitBooked = false;
            for (const Part &part : parts) {
                // For a debit of 100 and parts of 60 and 40, the rows are 100 against 60 and 0
                // against 40. The balance rises by 40 and falls back by 40, so the document's net
                // effect stays 0.
                const double debit = debitBooked ? 0.0 : Cents(d.Debit);
                debitBooked = true;
                TKepuBookRow row;
                row.RegisterDate = d.DocumentDate;
                row.Description = QString::fromUtf8(part.name) + QLatin1Char(' ') + description;
                post(std::move(row), debit, Cents(part.credit));
            }
            continue;
        }
        bool found = true;
        const double c = coefficient(d.DocumentCurrency, d.ExchangeListID, d.DocumentType, d.Number,
                                     Options.DefaultCurrency, Lookups, found);
        const double debit = Cents(d.Debit * c), credit = Cents(d.Credit * c);
        TKepuBookRow row;
        row.RegisterDate = d.DocumentDate;
        row.Description = description;
        // An empty type yields a null character, since at(0) on an empty string is out of range.
        const QChar letter = d.DocumentType.isEmpty() ? QChar() : d.DocumentType.at(0);
        // In rebate mode the last column shows the converted debit with its sign turned, for types
        // R and M only. A zero debit leaves the column empty instead of showing 0.
        if (Options.LastColumnRebate && (letter == QLatin1Char('R') || letter == QLatin1Char('M')) &&
            toCents(debit) != 0)
            row.PayValue = -debit;
        post(std::move(row), debit, credit);
    }
    return rows;
}

// Each row before From is overwritten with the running totals so far, so the last of them holds
// the sum of all. Debits of 100 and 50 with a credit of 30 between them become 100/0, 100/30 and
// 150/30, and only the last survives. A row dated From itself is not folded.
void FoldKepuBook(QVector<TKepuBookRow> &Rows, const QDate &From)
{
    qint64 debit = 0, credit = 0, pay = 0;
    for (TKepuBookRow &row : Rows) {
        if (!(row.RegisterDate < From))
            continue;
        debit += toCents(row.Debit.value_or(0));
        credit += toCents(row.Credit.value_or(0));
        pay += toCents(row.PayValue.value_or(0));
        row.RegisterDate = From;
        row.Description = text(SBW_START_ROW);
        row.Debit = double(debit) / 100.0;
        row.Credit = double(credit) / 100.0;
        row.PayValue = double(pay) / 100.0;
    }
    // Finds the last opening row from the end. If no row was folded, this is the one BuildKepuBook
    // put first, and it is kept; with no opening row at all, last stays -1 and nothing is removed.
    qsizetype last = -1;
    for (qsizetype k = Rows.size() - 1; k >= 0 && last < 0; --k)
        if (Rows[k].Description == text(SBW_START_ROW))
            last = k;
    QVector<TKepuBookRow> kept;
    kept.reserve(Rows.size());
    for (qsizetype k = 0; k < Rows.size(); ++k)
        if (k == last || Rows[k].Description != text(SBW_START_ROW))
            kept.append(std::move(Rows[k]));
    Rows = std::move(kept);
}

// Recomputes the balance from the rows alone, starting at zero, so the opening row has to be among
// them and the order has to be final. A payment row adds nothing and repeats the balance before
// it.
void CalculateBalance(QVector<TKepuBookRow> &Rows)
{
    qint64 sum = 0;
    for (TKepuBookRow &row : Rows) {
        sum += toCents(row.Debit.value_or(0) - row.Credit.value_or(0));
        row.Balance = double(sum) / 100.0;
    }
}

// Includes the opening row, so after a fold the totals still cover the amounts from before the
// fold date.
void KepuTotals(const QVector<TKepuBookRow> &Rows, double &Debit, double &Credit)
{
    qint64 debit = 0, credit = 0;
    for (const TKepuBookRow &row : Rows) {
        debit += toCents(row.Debit.value_or(0));
        credit += toCents(row.Credit.value_or(0));
    }
    Debit = double(debit) / 100.0;
    Credit = double(credit) / 100.0;
}

void DropKepuPayments(QVector<TKepuBookRow> &Rows)
{
    const QString opening = text(SBW_START_ROW);
    QVector<TKepuBookRow> kept;
    kept.reserve(Rows.size());
    for (TKepuBookRow &row : Rows) {
        // A pay value that is not zero in cents is what marks a row for removal, whatever its
        // description, so a rebate stored in that column by BuildKepuBook matches too.
        if (toCents(row.PayValue.value_or(0)) == 0) {
            kept.append(std::move(row));
        } else if (row.Description == opening) {
            // The opening row carries the debit and credit brought forward, so it loses only its
            // pay value.
            row.PayValue.reset();
            kept.append(std::move(row));
        }
    }
    Rows = std::move(kept);
}

// ---- PK-1 ----

QString PkFieldName(int Column)
{
    return QStringLiteral("pk") + PkColumnLabel(Column);
}

// Column is used as an index without a check, so it must be from 0 up to but not including
// PkColumnCount. The labels have to stand in the same order as the pk column constants, because
// PkFieldName builds the field names from them: the label 21a gives pk21a.
QString PkColumnLabel(int Column)
{
    static const char *const labels[PkColumnCount] = {"4a", "4b", "5",  "6a", "6b", "7",  "8",  "9",  "10", "11", "12",
                                                      "13", "14", "15", "16", "17", "18", "19", "20", "21a", "21b"};
    return QString::fromLatin1(labels[Column]);
}

QString GetPKDescription(const QString &Number, const QString &DocType, bool DocReturn, const QDate &Date,
                         const TBookLookups &Lookups)
{
    return pel::Format(text(SBW_PK_DOC_DESCRIPTION),
                       {documentPart(QStringLiteral("CFGKLNRTUVWZ"), Number, DocType, DocReturn, Lookups),
                        dateText(Date)});
}

QString GetPayPKDescription(const QString &StatementNumber, const QString &Description, const QDate &Date)
{
    return pel::Format(text(SBW_PK_PAY_DESCRIPTION),
                       {StatementNumber + QLatin1Char('-') + Description, dateText(Date)});
}

namespace {

// Rounded to four decimals before the exact comparison, so a rate of 19.99999 counts as 20 while
// 20.5 matches nothing.
bool rateIs(double Rate, std::initializer_list<int> Rates)
{
    const double r = BetterRoundTo(Rate, -4);
    for (int x : Rates)
        if (r == double(x))
            return true;
    return false;
}

// Product type p counts as a service only when ProductColumn6 is set, type u in either case.
// Services with one of the four listed rates go to pk6a and the rest to pk6b. Goods are divided
// further: 20 or 18 to pk4a, 10 or 8 to pk4b, and any other rate, zero included, to pk5.
int incomeColumn(const TPkDocRow &Row, bool ProductColumn6)
{
    const bool service = Row.ProductType == QLatin1String("u") || (Row.ProductType == QLatin1String("p") && ProductColumn6);
    if (service)
        return rateIs(Row.TaxValue, {20, 18, 10, 8}) ? pk6a : pk6b;
    if (rateIs(Row.TaxValue, {20, 18}))
        return pk4a;
    if (rateIs(Row.TaxValue, {10, 8}))
        return pk4b;
    return pk5;
}

// One prefix per column; the sign says whether the column takes debit - credit (+1) or
// credit - debit (-1).
struct TPrefixRule
{
    const char *prefix;
    int column;
    int sign;
};

// The signs are the reverse of those for the same prefixes on the PK-1 account. A PK07 credit of
// 500 gives -1 * (0 - 500) = 500 here, while on PK-1 it is a debit of 500 that gives 500.
const TPrefixRule OrdinaryAccountRules[] = {
    {"PK07", pk7, -1}, {"PK11", pk11, 1}, {"PK17", pk17, 1}, {"PK18", pk18, 1}, {"PK19", pk19, 1},
};

const TPrefixRule PkAccountRules[] = {
    {"PK04A", pk4a, 1}, {"PK04B", pk4b, 1}, {"PK05", pk5, 1},  {"PK06A", pk6a, 1}, {"PK06B", pk6b, 1},
    {"PK07", pk7, 1},   {"PK09", pk9, 1},   {"PK10", pk10, -1}, {"PK11", pk11, -1}, {"PK12", pk12, -1},
    {"PK13", pk13, -1}, {"PK14", pk14, -1}, {"PK15", pk15, -1}, {"PK17", pk17, -1}, {"PK18", pk18, -1},
    {"PK19", pk19, -1},
};

// The first matching prefix wins and fills one column. A description without a known prefix leaves
// the row's columns as they were. The array is taken by reference, so its length comes from the
// type and a rule can be added to a table without changing this code.
template <std::size_t N>
void applyPrefix(const TPrefixRule (&Rules)[N], const TPkPayRow &Pay, TPkBookRow &Row)
{
    for (const TPrefixRule &rule : Rules)
        if (Pay.Description.startsWith(QLatin1String(rule.prefix))) {
            Row.Values[rule.column] = Cents(rule.sign * (Pay.Debit - Pay.Credit));
            return;
        }
}

double sum(const TPkBookRow &Row, std::initializer_list<int> Columns)
{
    qint64 cents = 0;
    for (int c : Columns)
        cents += toCents(Row.Values[c]);
    return double(cents) / 100.0;
}

} // namespace

// Both lists must be in date order, and the rows of one document must be adjacent and share a
// date. They are gathered into the last book row, and a payment merged between them would become
// that row.
QVector<TPkBookRow> BuildPkBook(const QVector<TPkDocRow> &Docs, const QVector<TPkPayRow> &Pays,
                                const QHash<int, double> &PbVat, const TPkOptions &Options,
                                const TBookLookups &Lookups)
{
    QVector<TPkBookRow> rows;
    rows.reserve(Docs.size() + Pays.size());
    QSet<int> vatTaken;
    int previousDocument = 0;
    qsizetype i = 0, j = 0;
    while (i < Docs.size() || j < Pays.size()) {
        const bool takeDoc =
            i < Docs.size() && (j >= Pays.size() || Pays[j].StatementDate >= Docs[i].DocumentDate);
        if (takeDoc) {
            const TPkDocRow &d = Docs[i++];
            // Skipped before anything is recorded, so an excluded document leaves no empty row and
            // does not count as the previous one.
            if ((Options.ExcludeProductionOut && d.DocumentType == QLatin1String("G")) ||
                (Options.ExcludeProductionIn && d.DocumentType == QLatin1String("T")))
                continue;
            // The receipt's or input invoice's 'PB' VAT belongs to the document, not to each of
            // its rate and product-type rows: it is subtracted once.
            double vat = 0;
            // The id goes into vatTaken at the document's first row, and later rows get 0. With
            // tax of 20 and 10 on two rows and a VAT of 5, pk10 becomes 15 and then 25, not 20.
            if ((d.DocumentType == QLatin1String("K") || d.DocumentType == QLatin1String("U")) &&
                !vatTaken.contains(d.DocumentID)) {
                vatTaken.insert(d.DocumentID);
                vat = PbVat.value(d.DocumentID, 0);
            }
            // A new id opens a new book row. The check for an empty book covers a first document
            // whose id equals the starting value 0.
            if (d.DocumentID != previousDocument || rows.isEmpty()) {
                TPkBookRow row;
                row.RegisterDate = d.DocumentDate;
                row.Description = GetPKDescription(d.Number, d.DocumentType, d.DocReturn, d.DocumentDate, Lookups);
                rows.append(std::move(row));
            }
            TPkBookRow &row = rows.last();
            bool found = true;
            const double c = coefficient(d.DocumentCurrency, d.ExchangeListID, d.DocumentType, d.Number,
                                         Options.DefaultCurrency, Lookups, found);
            auto r = [](double x) { return BetterRoundTo(x, -2); };
            // Adds instead of assigning, because one document can bring several rows with
            // different rates or product types.
            auto add = [&row](int column, double amount) {
                row.Values[column] = double(toCents(row.Values[column]) + toCents(amount)) / 100.0;
            };
            // The same amount goes to the income column and to pk8, so pk8 remains the total of
            // the income columns over all rows of the document.
            add(incomeColumn(d, Options.ProductColumn6), r(d.Credit) * c);
            add(pk8, r(d.Credit) * c);
            add(pk9, r(d.CreditTax) * c);
            // The VAT is subtracted after the conversion, so it is not multiplied by the
            // document's coefficient.
            add(pk10, (r(d.DebitInTax) + r(d.DebitInFinTax)) * c - r(vat));
            // DebitAmountOut is added here and taken off again in pk18 or pk19 below, so it moves
            // between columns without changing pk20.
            add(pk12, (r(d.DebitIn) - r(d.DebitInTax) + r(d.DebitAmountOut)) * c);
            add(pk13, (r(d.DebitAmountIn) - r(d.DebitAmountInTax)) * c);
            // What remains of the net debit after the net DebitIn. A debit of 120 with tax 20 and
            // a DebitIn of 96 with tax 16 give 100 - 80 = 20 here, 80 in pk12 and 20 in pk15,
            // which together make the 120 of pk16 if the other amounts are zero.
            add(pk14, ((r(d.Debit) - r(d.DebitTax)) - (r(d.DebitIn) - r(d.DebitInTax))) * c);
            add(pk15, (r(d.DebitTax) + r(d.DebitAmountInTax)) * c);
            add(pk16, (r(d.Debit) + r(d.DebitAmountIn)) * c);
            add(d.Note.startsWith(QLatin1String("PK19")) ? pk19 : pk18,
                (r(d.DebitInFin) - r(d.DebitInFinTax) - r(d.DebitAmountOut)) * c);
            // Assigned, not added: it is worked out afresh from columns that already hold the sums
            // of the document's earlier rows.
            row.Values[pk20] = sum(row, {pk12, pk18, pk19});
            previousDocument = d.DocumentID;
            continue;
        }
        const TPkPayRow &p = Pays[j++];
        TPkBookRow row;
        row.RegisterDate = p.StatementDate;
        row.Description = GetPayPKDescription(p.StatementNumber, p.Description, p.StatementDate);
        // The prefix has to be applied first, because the totals below are read from the column it
        // filled. pk16 is set only for this account.
        if (p.Account == QLatin1String("PK-1")) {
            applyPrefix(PkAccountRules, p, row);
            row.Values[pk8] = sum(row, {pk4a, pk4b, pk5, pk6a, pk6b, pk7});
            row.Values[pk16] = sum(row, {pk12, pk13, pk14, pk15});
            row.Values[pk20] = sum(row, {pk12, pk17, pk18, pk19});
        } else {
            applyPrefix(OrdinaryAccountRules, p, row);
            // On an ordinary account PK07 is the only prefix that reaches an income column, so it
            // is the whole of pk8.
            row.Values[pk8] = row.Values[pk7];
            row.Values[pk20] = sum(row, {pk17, pk18, pk19});
            // The payment's two sides are recorded here whether or not its description had a known
            // prefix.
            row.Values[pk21a] = Cents(p.Credit);
            row.Values[pk21b] = Cents(p.Debit);
        }
        rows.append(std::move(row));
    }
    return rows;
}

// Works as FoldKepuBook does, with a running sum for each column. Total columns such as pk8 and
// pk20 can be summed like the others, since the total of sums equals the sum of totals.
void FoldPkBook(QVector<TPkBookRow> &Rows, const QDate &From)
{
    std::array<qint64, PkColumnCount> sums{};
    for (TPkBookRow &row : Rows) {
        if (!(row.RegisterDate < From))
            continue;
        for (int c = 0; c < PkColumnCount; ++c) {
            sums[c] += toCents(row.Values[c]);
            row.Values[c] = double(sums[c]) / 100.0;
        }
        row.RegisterDate = From;
        row.Description = text(SBW_START_ROW);
    }
    // BuildPkBook adds no opening row, so when no date lies before From and none was there
    // already, last stays -1 and every row is kept.
    qsizetype last = -1;
    for (qsizetype k = Rows.size() - 1; k >= 0 && last < 0; --k)
        if (Rows[k].Description == text(SBW_START_ROW))
            last = k;
    QVector<TPkBookRow> kept;
    kept.reserve(Rows.size());
    for (qsizetype k = 0; k < Rows.size(); ++k)
        if (k == last || Rows[k].Description != text(SBW_START_ROW))
            kept.append(std::move(Rows[k]));
    Rows = std::move(kept);
}

} // namespace salesbookwizard
