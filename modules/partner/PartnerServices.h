#pragma once
// The partner module's work without widgets: the search statement, the internal barcode, the
// balance with its year split and the reserved and on-reverse values. Each takes the connection
// it runs on; none asks the user anything.

#include <QDate>
#include <QString>

namespace pel {
class Connection;
}

namespace partner {

// What the search panel holds, by key (empty: no condition).
struct TPartnerSearch
{
    QString Name, Code, Type, Number, Zip, City, ContactPerson, Active, ResponsibleFirstName,
        ResponsibleLastName, PartnerID, ActivityDescription, BankAccount;
};

// The select of the partner list: the partner with its responsible user's and employee's names.
QString PartnerSelectSQL();
// The list's select with one condition per filled key, in the panel's order. DefaultType, when
// set, replaces the type key. Every value is an escaped literal; LIKE prefixes match literally.
// Throws pel::Error when the id key is not a whole number.
QString PartnerSearchSQL(const TPartnerSearch &Search, const QString &DefaultType);

// "deliverycode address zip city region", empty parts still separated.
QString DeliveryAddressText(const QString &DeliveryCode, const QString &Address, const QString &Zip,
                            const QString &City, const QString &Region);

// The next internal partner barcode: "2", eleven digits and the EAN-13 check digit. The number
// is one past both the count of stored barcodes and the highest internal number in use, so a
// code once given is never given again after deletes.
QString NewPartnerBarcode(pel::Connection &Connection);

// The open quantity of a reserved product: R reserved, N realised without returns, A realised.
double OpenReservedQuantity(double R, double N, double A);

struct TPartnerBalance
{
    double Debit = 0;
    double Credit = 0;
};

struct TPartnerResRev
{
    double Reserved = 0;
    double Reverse = 0;
};

// Sums over the partner's registered documents and bank-statement items, each split into
// before this year (1) and this year (2).
struct TPartnerTraffic
{
    double DocDebit[2] = {0, 0};
    double DocCredit[2] = {0, 0};
    double BankDebit[2] = {0, 0};
    double BankCredit[2] = {0, 0};
};

// Debit and credit from the year sums: with CurrentYearTraffic the earlier years become one
// opening amount on the side where it falls.
// The credit and debit of one item of a registered document: the expressions summed over
// "document d" joined with "documentitem di" wherever a partner's balance is computed.
QString DocCreditSQL();
QString DocDebitSQL();

TPartnerBalance SplitBalance(const TPartnerTraffic &Traffic, bool CurrentYearTraffic);

class TPartnerBalanceCalc
{
public:
    explicit TPartnerBalanceCalc(pel::Connection &Connection) : m_connection(Connection) {}
    // Two grouped statements; Today fixes the start of the current year.
    TPartnerTraffic Traffic(int PartnerID, const QDate &Today);
    // Reads Partner/CurrentYearTraffic (default true) each time.
    TPartnerBalance Balance(int PartnerID, const QDate &Today = QDate::currentDate());
    // Reservations ('E') and reverses ('S'): two grouped statements whatever their number.
    TPartnerResRev ResRev(int PartnerID);

private:
    pel::Connection &m_connection;
};

} // namespace partner
