/*
 * Reads and writes currencies and exchange rates through one borrowed connection, with free
 * helpers that build display formats and parse the bank's number text. An exchange row says that
 * code1amount units of code1 are worth code2amount units of code2; ExchangeRate accepts the pair
 * in either order, and the writers keep each amount beside its own code. Lookups answer a missing
 * row with false or a fallback value instead of throwing. The methods that write open their own
 * transaction and commit it last, and the full bank load asks DefaultCurrency first because its
 * rows are all written against that currency.
 */
#include "CurrencyService.h"

#include <QHash>
#include <QLocale>

#include "platform/Connection.h"
#include "platform/Errors.h"

namespace document {

namespace {
const QString DefaultFormat = QStringLiteral("#,##0.00");
}

QString CurrencyDisplayFormat(const QString &ShortName, const QString &Position)
{
    if (Position == QLatin1String("b"))
        return ShortName + QLatin1Char(' ') + DefaultFormat;
    return DefaultFormat + QLatin1Char(' ') + ShortName;
}

double NbsStrToFloat(const QString &Text)
{
    // Zero doubles as the answer for text that is no number, which works because
    // ReplaceWithNbsRates accepts only amounts above zero. "117,25" gives 117.25; "1,234,56" gives
    // 0, because it turns into "1.234.56", which does not parse.
    const QString t = Text.trimmed();
    // A point is no separator in the bank's numbers: "1.234" is not a number there.
    if (t.isEmpty() || t.contains(QLatin1Char('.')))
        return 0;
    bool ok = false;
    const double v = QLocale::c().toDouble(QString(t).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    return ok ? v : 0;
}

bool HasNbsMiddleRate(const QString &Code1, const QString &Code2)
{
    const QString rsd = QStringLiteral("RSD");
    // Picks the code opposite the dinar whichever side that is on: EUR/RSD and RSD/EUR both give
    // EUR. Without a dinar side it stays empty, and RSD/RSD gives RSD, so both of those answer
    // false.
    const QString other = Code1 == rsd ? Code2 : Code2 == rsd ? Code1 : QString();
    return other == QLatin1String("EUR") || other == QLatin1String("USD");
}

bool TCurrencyService::DefaultCurrency(QString &Code, QString &Format)
{
    // The ordering makes the answer repeatable should several rows be primary. When there is no
    // row, Code and Format keep what the caller had in them.
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT code, shortname, position FROM currency WHERE status = 'primary' ORDER BY code LIMIT 1"));
    if (rows.isEmpty())
        return false;
    Code = rows.value(0, 0).toString();
    Format = CurrencyDisplayFormat(rows.value(0, 1).toString(), rows.value(0, 2).toString());
    return true;
}

QString TCurrencyService::CurrFormat(const QString &Code)
{
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT shortname, position FROM currency WHERE code = :code LIMIT 1"), {{QStringLiteral("code"), Code}});
    if (rows.isEmpty())
        return DefaultFormat;
    return CurrencyDisplayFormat(rows.value(0, 0).toString(), rows.value(0, 1).toString());
}

QString TCurrencyService::CurrencyShort(const QString &Code)
{
    return m_connection
        .scalar(QStringLiteral("SELECT shortname FROM currency WHERE code = :code LIMIT 1"), {{QStringLiteral("code"), Code}})
        .toString();
}

void TCurrencyService::SetDefaultCurrency(const QString &Code)
{
    pel::Transaction tx(m_connection);
    // Every currency row is written, not just the old and the new default. Code must exist in the
    // table: an unknown one matches no row and would leave all of them 'standard', after which
    // DefaultCurrency answers false.
    m_connection.exec(QStringLiteral("UPDATE currency SET status = IF(code = :code, 'primary', 'standard')"),
                      {{QStringLiteral("code"), Code}});
    tx.commit();
}

bool TCurrencyService::ExchangeRate(int ExchangeListID, const QString &Code1, const QString &Code2, double &Rate)
{
    Rate = 0;
    // The pair may be stored in either direction, so both are asked for; when several rows fit,
    // the one with the lowest id decides.
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT code1, code1amount, code2amount FROM currencyexchange WHERE exchangelistid = :list"
                       " AND ((code1 = :c1 AND code2 = :c2) OR (code1 = :c2 AND code2 = :c1))"
                       " ORDER BY currencyexchangeid LIMIT 1"),
        {{QStringLiteral("list"), ExchangeListID}, {QStringLiteral("c1"), Code1}, {QStringLiteral("c2"), Code2}});
    if (rows.isEmpty())
        return false;
    const double a1 = rows.value(0, 1).toDouble();
    const double a2 = rows.value(0, 2).toDouble();
    // A zero amount would make an infinite rate; the row is as good as missing.
    if (a1 <= 0 || a2 <= 0)
        return false;
    // The stored direction decides which way to divide. With a row of 100 JPY worth 75 RSD, JPY to
    // RSD gives 75 / 100 = 0.75 and RSD to JPY gives 100 / 75 = 1.333.
    Rate = rows.value(0, 0).toString() == Code1 ? a2 / a1 : a1 / a2;
    return true;
}

int TCurrencyService::CloneExchangeList(int ExchangeListID)
{
    pel::Transaction tx(m_connection);
    m_connection.exec(QStringLiteral("INSERT INTO exchangelist (listtype) VALUES (NULL)"));
    // The id has to be read before the rates are inserted, since those inserts would change what
    // the connection reports as the last one.
    const int copy = static_cast<int>(m_connection.lastInsertId());
    // Copying in id order keeps the rows in sequence, so where a pair occurs twice ExchangeRate
    // picks the matching row in the copy and in the source.
    m_connection.exec(
        QStringLiteral("INSERT INTO currencyexchange (code1, code2, code1amount, code2amount, exchangelistid)"
                       " SELECT code1, code2, ROUND(code1amount, 6), ROUND(code2amount, 6), :copy FROM currencyexchange"
                       " WHERE exchangelistid = :list ORDER BY currencyexchangeid"),
        {{QStringLiteral("copy"), copy}, {QStringLiteral("list"), ExchangeListID}});
    tx.commit();
    return copy;
}

int TCurrencyService::ReplaceWithNbsRates(int ExchangeListID, const QList<NbsRate> &Rates)
{
    QString def, format;
    if (!DefaultCurrency(def, format))
        throw pel::Error(QStringLiteral("Morate najpre definisati podrazumevanu monetu."));
    // The bank's middle rates are in dinars: against any other default currency they would be
    // written as rates they are not.
    if (def != QLatin1String("RSD"))
        throw pel::Error(QStringLiteral("Kursna lista NBS sadrži kurseve prema dinaru (RSD), a podrazumevana moneta je %1. "
                                        "Kursna lista nije promenjena.")
                             .arg(def));

    // The map points into Rates instead of copying, so it must not outlive that list. Where the
    // bank's list repeats a code, the first entry is kept.
    QHash<QString, const NbsRate *> byCode;
    for (const NbsRate &r : Rates)
        if (!byCode.contains(r.Alfa3.trimmed()))
            byCode.insert(r.Alfa3.trimmed(), &r);

    const QStringList codes = m_connection
                                  .select(QStringLiteral("SELECT code FROM currency WHERE code <> :def ORDER BY code"),
                                          {{QStringLiteral("def"), def}})
                                  .stringColumn();
    QList<pel::SqlParams> rows;
    QStringList failed;
    for (const QString &code : codes) {
        const NbsRate *r = byCode.value(code);
        // A currency the bank does not list, or lists with a blank middle rate, is passed over
        // without an error, and its old row still goes with the DELETE below.
        if (!r || r->Middle.trimmed().isEmpty())
            continue;
        const double parity = NbsStrToFloat(r->Parity);
        const double middle = NbsStrToFloat(r->Middle);
        // Unreadable codes are gathered instead of thrown one by one, so the message can name all
        // of them.
        if (parity <= 0 || middle <= 0) {
            failed << code;
            continue;
        }
        // For JPY, parity "100" and middle "75,5" become a row of 100 JPY worth 75.5 RSD.
        rows << pel::SqlParams{{QStringLiteral("c1"), code},
                               {QStringLiteral("a1"), parity},
                               {QStringLiteral("c2"), def},
                               {QStringLiteral("a2"), middle},
                               {QStringLiteral("list"), ExchangeListID}};
    }
    if (!failed.isEmpty())
        throw pel::Error(QStringLiteral("Kurs nije ispravno pročitan za monete: %1. Kursna lista nije promenjena.")
                             .arg(failed.join(QStringLiteral(", "))));
    if (rows.isEmpty())
        throw pel::Error(QStringLiteral("Učitana kursna lista nema nijedan kurs za definisane monete. Kursna lista nije promenjena."));

    // From here on only the database can fail. Deleting and inserting share the transaction, so an
    // emptied list is never committed by itself.
    pel::Transaction tx(m_connection);
    m_connection.exec(QStringLiteral("DELETE FROM currencyexchange WHERE exchangelistid = :list"),
                      {{QStringLiteral("list"), ExchangeListID}});
    m_connection.execMany(QStringLiteral("INSERT INTO currencyexchange (code1, code1amount, code2, code2amount, exchangelistid)"
                                         " VALUES (:c1, :a1, :c2, :a2, :list)"),
                          rows);
    tx.commit();
    return static_cast<int>(rows.size());
}

int TCurrencyService::ApplyMiddleRates(int ExchangeListID, double EURRate, double USDRate)
{
    int changed = 0;
    pel::Transaction tx(m_connection);
    for (const auto &[code, rate] : {std::pair{QStringLiteral("EUR"), EURRate}, std::pair{QStringLiteral("USD"), USDRate}}) {
        // The negated comparison also skips NaN, which a test for "rate <= 0" would let through.
        if (!(rate > 0))
            continue;
        const pel::SqlParams p{{QStringLiteral("list"), ExchangeListID}, {QStringLiteral("code"), code}, {QStringLiteral("rate"), rate}};
        // The rate belongs on the dinar side of the row: code2amount for EUR/RSD here, code1amount
        // for RSD/EUR in the next statement. A row matches at most one of the two, so the sum
        // counts no row twice.
        changed += m_connection.exec(QStringLiteral("UPDATE currencyexchange SET code2amount = :rate WHERE exchangelistid = :list"
                                                    " AND code1 = :code AND code2 = 'RSD'"),
                                     p);
        changed += m_connection.exec(QStringLiteral("UPDATE currencyexchange SET code1amount = :rate WHERE exchangelistid = :list"
                                                    " AND code1 = 'RSD' AND code2 = :code"),
                                     p);
    }
    tx.commit();
    return changed;
}

} // namespace document
