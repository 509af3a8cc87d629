#pragma once
// The row rules of the two books, from query rows to book rows: values in, values out, no
// database and no widgets. The data module reads the queries into these rows, the form shows
// what comes out.

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

#include <array>
#include <functional>
#include <optional>

namespace salesbookwizard {

// What the rules ask of the outside world.
struct TBookLookups
{
    // The print name of a document type letter (GetDocPrintName).
    std::function<QString(const QString &)> PrintName;
    // The coefficient from a document's currency to the default one in an exchange list; empty
    // when the list has no such ratio.
    std::function<std::optional<double>(const QString &Currency, int ExchangeListID)> Coefficient;
    // A warning for the user (the missing ratio).
    std::function<void(const QString &)> Warning;
};

// ---- KEPU ----

struct TKepuDocRow
{
    int DocumentID = 0;
    QDate DocumentDate;
    QString DocumentType;
    QString Number;
    bool DocReturn = false;
    QString Partner, PartnerCity;
    QString DocumentCurrency;
    int ExchangeListID = 0;
    double Debit = 0, Credit = 0, CashValue = 0, ChequeValue = 0, CardValue = 0;
};

struct TKepuPayRow
{
    QDate StatementDate;
    double Credit = 0;
    QString Partner, PartnerCity, StatementNumber, Description, DocumentType, DocumentNumber;
};

struct TKepuBookRow
{
    QDate RegisterDate;
    QString Description;
    std::optional<double> Debit, Credit, Balance, PayValue;
};

struct TKepuOptions
{
    int Year = 0;
    double StartDebit = 0, StartCredit = 0;
    QString DefaultCurrency;
    bool PaymentTypes = false;     // "Vrednosti iz načina plaćanja"
    bool LastColumnRebate = false; // "Rabat u poslednjoj koloni"
};

QString GetDescription(const QString &Partner, const QString &City, const QString &Number, const QString &DocType,
                       bool DocReturn, const QDate &Date, const TBookLookups &Lookups);
QString GetPayDescription(const QString &Partner, const QString &City, const QString &StatementNumber,
                          const QString &Description, const QString &DocType, const QString &DocNumber,
                          const QDate &Date);

// The book of one year: the opening row, then documents and payments merged by date (documents
// first on equal dates). Amounts are held to the cent, the balance is summed in cents.
QVector<TKepuBookRow> BuildKepuBook(const QVector<TKepuDocRow> &Docs, const QVector<TKepuPayRow> &Pays,
                                    const TKepuOptions &Options, const TBookLookups &Lookups);
// "&Prikaži": the rows before From become one "Početno stanje" row dated From.
void FoldKepuBook(QVector<TKepuBookRow> &Rows, const QDate &From);
// Every row's balance: the sum so far of (debit - credit) rounded to the cent per row.
void CalculateBalance(QVector<TKepuBookRow> &Rows);
// The debit and credit totals of a book, in cents as its rows carry them.
void KepuTotals(const QVector<TKepuBookRow> &Rows, double &Debit, double &Credit);
// The KEP form lists no payments: their rows go, and an opening row that sums the payments of
// the folded period keeps its place without that sum.
void DropKepuPayments(QVector<TKepuBookRow> &Rows);

// ---- PK-1 ----

enum TPkColumn {
    pk4a, pk4b, pk5, pk6a, pk6b, pk7, pk8, pk9, pk10, pk11, pk12, pk13, pk14, pk15, pk16, pk17, pk18, pk19, pk20,
    pk21a, pk21b, PkColumnCount
};
// Field names ("pk4a") and labels ("4a") of the columns.
QString PkFieldName(int Column);
QString PkColumnLabel(int Column);

struct TPkDocRow
{
    int DocumentID = 0;
    QDate DocumentDate;
    QString DocumentType;
    QString Number;
    bool DocReturn = false;
    QString DocumentCurrency;
    int ExchangeListID = 0;
    double TaxValue = 0;
    QString Note;
    QString ProductType;
    double DebitIn = 0, DebitInTax = 0, DebitInFin = 0, DebitInFinTax = 0, Debit = 0, DebitTax = 0,
           DebitAmountIn = 0, DebitAmountInTax = 0, DebitAmountOut = 0, Credit = 0, CreditTax = 0;
};

struct TPkPayRow
{
    QDate StatementDate;
    double Debit = 0, Credit = 0;
    QString StatementNumber, Description, Account;
};

struct TPkBookRow
{
    QDate RegisterDate;
    QString Description;
    std::array<double, PkColumnCount> Values{};
};

struct TPkOptions
{
    QString DefaultCurrency;
    bool ExcludeProductionOut = false; // "Isključi Ulaz gotovih proizvoda" (G)
    bool ExcludeProductionIn = false;  // "Isključi Trebovanje" (T)
    bool ProductColumn6 = true;        // "Proizvodi u koloni 6"
};

QString GetPKDescription(const QString &Number, const QString &DocType, bool DocReturn, const QDate &Date,
                         const TBookLookups &Lookups);
QString GetPayPKDescription(const QString &StatementNumber, const QString &Description, const QDate &Date);

// The PK-1 book: one row per document (its query rows summed), one per bank row. PbVat holds
// the 'PB' VAT of the receipts and input invoices by document id.
QVector<TPkBookRow> BuildPkBook(const QVector<TPkDocRow> &Docs, const QVector<TPkPayRow> &Pays,
                                const QHash<int, double> &PbVat, const TPkOptions &Options,
                                const TBookLookups &Lookups);
void FoldPkBook(QVector<TPkBookRow> &Rows, const QDate &From);

// Amounts to the cent.
double Cents(double Value);

} // namespace salesbookwizard
