#pragma once
// Currencies and exchange lists without widgets: the default currency and its display format,
// the rate between two currencies of a list, the private copy of a list a document gets, and
// replacing a list's rates with the national bank's middle rates. Every change of several rows
// runs in one transaction, and rates are checked before the old ones go, so a refused load
// leaves the list exactly as it was.

#include <QList>
#include <QString>

namespace pel {
class Connection;
}

namespace document {

// "#,##0.00" with the symbol before it ("b") or after it (anything else), one blank between.
QString CurrencyDisplayFormat(const QString &ShortName, const QString &Position);

// The bank's number text with "," as decimal separator; 0 when it is not a number.
double NbsStrToFloat(const QString &Text);

// Whether the bank publishes a middle rate for a row of these two codes (EUR or USD against RSD).
bool HasNbsMiddleRate(const QString &Code1, const QString &Code2);

// One currency of the bank's list, as the bank wrote it.
struct NbsRate
{
    QString Alfa3;   // ISO letter code
    QString Parity;  // units the rates refer to
    QString Middle;  // middle rate
};

class TCurrencyService
{
public:
    explicit TCurrencyService(pel::Connection &Connection) : m_connection(Connection) {}

    // The default ("primary") currency and its display format; false when there is none.
    bool DefaultCurrency(QString &Code, QString &Format);
    // The display format of that currency, "#,##0.00" when it is unknown.
    QString CurrFormat(const QString &Code);
    // The symbol of that currency, empty when it is unknown.
    QString CurrencyShort(const QString &Code);
    // Makes Code the only default currency.
    void SetDefaultCurrency(const QString &Code);

    // Units of Code2 worth one unit of Code1 in that list; false (Rate 0) when the list has no
    // row between the two.
    bool ExchangeRate(int ExchangeListID, const QString &Code1, const QString &Code2, double &Rate);

    // A new private list (no name) holding the rates of that list; its id.
    int CloneExchangeList(int ExchangeListID);

    // Replaces the list's rates with one row per known currency (other than the default) that
    // the bank's list carries with a middle rate: Parity units of it worth Middle units of the
    // default currency. Throws, changing nothing, when there is no default currency or it is not
    // the dinar (the bank's rates are dinar rates), when a carried rate is not a positive number
    // (naming the currencies) or when no rate remains.
    // Answers the number of rows written.
    int ReplaceWithNbsRates(int ExchangeListID, const QList<NbsRate> &Rates);

    // Writes the bank's middle rates of the euro and the dollar into the list's EUR/RSD and
    // USD/RSD rows (either order of the codes), leaving the other amount of each row as it is.
    // A rate of 0 (not read) is never written. Answers the number of rows changed.
    int ApplyMiddleRates(int ExchangeListID, double EURRate, double USDRate);

private:
    pel::Connection &m_connection;
};

} // namespace document
