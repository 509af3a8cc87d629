#pragma once
// The bank module's work without widgets: the texts of its list and search queries, account
// numbers in their normal form, statement and cash-order numbering, balances, inverting a
// statement and the links between statement items and documents. Every class takes the
// connection it works on; none of them asks the user anything.

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QList>
#include <QString>

namespace pel {
class Connection;
}

namespace bank {

// The select lists of the module's queries; a condition is appended to each.
extern const char STATEMENT_SELECT[];
extern const char STATEMENT_ITEM_SELECT[];
extern const char ITEM_SEARCH_SELECT[];
extern const char OWN_ACCOUNT_BALANCE_SELECT[];
extern const char OWN_ACCOUNT_PLAIN_SELECT[];

// Account numbers are stored as typed: only the digits count, and an account of 18 digits or
// more is the bank code followed by the rest without its leading zeros (the last digit kept).
QString AccountNormalForm(const QString &Account);

// A VAT rate typed by the user: a number (',' or '.' as the decimal mark) from 0 to 100.
bool ParseVATRate(const QString &Text, double &Rate);
// The VAT held in a gross amount at Rate percent, to the cent.
double VATFromGross(double Gross, double Rate);
// Money compared to the cent, never by exact floating-point equality.
bool SameToTheCent(double A, double B);

// The values of the bank list's search panel.
struct StatementSearch
{
    QString TypeCaption; // "Izvod iz banke" / "Dnevnik blagajne"
    QString DateFrom;
    QString DateTo;
    QString Number;
    QString Currency;
    QString BankAccount;
};

// The values of the statement-item search, in the order of its rows.
struct ItemSearch
{
    QString DateFrom;
    QString DateTo;
    QString BankAccount;
    QString Partner;
    QString PartnerBankAccount;
    QString Document; // type letter, '-', number
    QString Description;
    QString Model;
};

// The bank list's query; the workstation's default account, when set, overrides the account row.
QString StatementListSQL(pel::Connection &Connection, const StatementSearch &Search, const QString &DefAccount);
// The statement-item search's query.
QString ItemSearchSQL(pel::Connection &Connection, const ItemSearch &Search, const QString &DefAccount);
// Its condition alone (" WHERE ...", or empty when the search has no value).
QString ItemSearchWhere(pel::Connection &Connection, const ItemSearch &Search, const QString &DefAccount);
// The list's default order: newest statement first, items in entry order within a date.
extern const char ITEM_SEARCH_ORDER[];
// The server's order for a column of the list (a column it cannot order by gives the default),
// ending with the item id so that every order is total.
QString ItemSearchOrder(const QString &Field, bool Descending);
// One page of the item search: Limit rows from row Offset of the order.
QString ItemSearchPageSQL(const QString &Where, const QString &OrderBy, int Limit, qint64 Offset);

// Numbers and balances of an account's statements.
class TStatementNumbers
{
public:
    explicit TStatementNumbers(pel::Connection &Connection) : m_connection(Connection) {}
    // The count of the account's statements dated in Year, plus one.
    int StatementNumber(int BankAccountID, int Year);
    // The next cash order of the account's cash-book days in Year, income and payout apart.
    int CashErrandNumber(int BankAccountID, int Year, bool Income);
    // Gives the items of a cash-book day that carry an amount but no cash order the next income
    // or payout numbers of the day's account and year, in entry order. Other statements: nothing.
    void NumberCashErrands(int BankStatementID);
    // Credit minus debit of every item of the account's statements dated before Date.
    double PrevBalance(int BankAccountID, const QDate &Date);

private:
    pel::Connection &m_connection;
};

// Questions about statements and items other parts of the suite refer to, and the inversion.
class TStatementChecks
{
public:
    explicit TStatementChecks(pel::Connection &Connection) : m_connection(Connection) {}
    // True when no bookkeeping order refers to the statement.
    bool NoFinancialPrecept(int BankStatementID);
    // True when a bookkeeping order item refers to the account.
    bool PreceptExist(int BankAccountID);
    // True when the document is an advance invoice and an item is already linked to it.
    bool AdvancePaymentExists(int DocumentID);
    bool VATItemExists(int BankStatementItemID);
    // Money in becomes money out and the other way round on every item, in one transaction.
    void InverseBankStatement(int BankStatementID);

private:
    pel::Connection &m_connection;
};

struct AccountMatch
{
    int AccountID = 0;
    int PartnerID = 0;
    QString Partner;
    QString PartnerCode;
    QString Account;
};

// Bank accounts found by their number.
class TAccountDirectory
{
public:
    explicit TAccountDirectory(pel::Connection &Connection) : m_connection(Connection) {}
    // Every account (own and partners') whose number has the same normal form; an account
    // without digits matches nothing.
    QList<AccountMatch> Matches(const QString &Account);
    // The same for many numbers in one statement, by normal form (numbers without digits left out).
    QHash<QString, QList<AccountMatch>> MatchesMany(const QStringList &Accounts);
    // The account stored with exactly this text; -1 when none.
    int ByName(const QString &Account);
    // The partner with this tax number; false (id -1, empty name) when none.
    bool PartnerByCode(const QString &Code, int &PartnerID, QString &Name);

private:
    pel::Connection &m_connection;
};

// Links between statement items and the documents they pay.
class TPaymentLinks
{
public:
    explicit TPaymentLinks(pel::Connection &Connection) : m_connection(Connection) {}
    void Link(int DocumentID, int BankStatementItemID);
    void Unlink(int BankStatementItemID);
    // The conditions the payment routines put after the item search's select list.
    static QString DocumentPaymentsCondition(int DocumentID);
    static QString AdvancePaymentsJoinAndCondition(int DocumentID);

private:
    pel::Connection &m_connection;
};

} // namespace bank
