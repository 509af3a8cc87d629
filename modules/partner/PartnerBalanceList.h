#pragma once
// The balances of the active partners at a date, from registered documents and bank-statement
// items, in two grouped statements whatever the number of partners.

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace pel {
class Connection;
}

namespace partner {

struct TPartnerBalanceRow
{
    int PartnerID = 0;
    QString Partner, Address, Zip, City, Code, ContactPerson, Currency;
    double Debit = 0;
    double Credit = 0;
    double Balance = 0;
};

struct TPartnerBalanceList
{
    QList<TPartnerBalanceRow> Rows;
    double Debit = 0;
    double Credit = 0;
    double Balance = 0;
};

// Type empty: every active partner. A balance is listed when it is not 0 and its absolute value
// is greater than Threshold. Partners with documents come first, by name, then those with
// bank-statement items only (on or before Date), by name. Progress(done, total) is called for
// each partner of the documents pass.
TPartnerBalanceList PartnerBalancesAt(pel::Connection &Connection, const QString &Type, const QDate &Date,
                                      double Threshold, const std::function<void(int, int)> &Progress = {});

} // namespace partner
