#include "PartnerBalanceList.h"

#include <cmath>

#include "core/BetterRoundUnit.h"
#include "platform/Connection.h"

#include "PartnerServices.h"

namespace partner {

namespace {

// The partners taken into account: active ones, of the chosen type when there is one.
QString PartnerCondition(bool WithType)
{
    return WithType ? QStringLiteral("p.active <> 'n' AND p.partnertype = :partnertype") : QStringLiteral("p.active <> 'n'");
}

bool Listed(double Balance, double Threshold)
{
    return Balance != 0 && std::abs(Balance) > Threshold;
}

} // namespace

TPartnerBalanceList PartnerBalancesAt(pel::Connection &Connection, const QString &Type, const QDate &Date,
                                      double Threshold, const std::function<void(int, int)> &Progress)
{
    TPartnerBalanceList list;
    const bool withType = !Type.isEmpty();
    pel::SqlParams params{{QStringLiteral("todate"), Date}};
    if (withType)
        params.insert(QStringLiteral("partnertype"), Type);

    auto add = [&](TPartnerBalanceRow row) {
        row.Balance = BetterRoundTo(row.Debit - row.Credit, 2);
        if (!Listed(row.Balance, Threshold))
            return;
        list.Debit += row.Debit;
        list.Credit += row.Credit;
        list.Balance += row.Balance;
        list.Rows.append(row);
    };
    auto partnerOf = [](const pel::SqlRow &r) {
        TPartnerBalanceRow row;
        row.PartnerID = r[0].toInt();
        row.Partner = r[1].toString();
        row.Address = r[2].toString();
        row.Zip = r[3].toString();
        row.City = r[4].toString();
        row.Code = r[5].toString();
        row.ContactPerson = r[6].toString();
        row.Currency = r[7].toString();
        return row;
    };

    // Documents pass: the registered documents on or before the date, with the partner's bank
    // items of the same period summed beside them.
    // The document sums are grouped by partner id alone before the partner's columns join them.
    const QString docs = QStringLiteral(
        "SELECT p.partnerid, p.name, p.address, p.zip, p.city, p.code, p.contactperson, t.currency, "
        "t.doccredit, t.docdebit, b.bankdebit, b.bankcredit "
        "FROM (SELECT d.partnerid, MAX(IF(d.documenttype IN ('K', 'U'), d.inputcurrency, d.documentcurrency)) AS currency, "
        " SUM(%1) AS doccredit, SUM(%2) AS docdebit "
        " FROM document d INNER JOIN documentitem di ON di.documentid = d.documentid "
        " WHERE d.status = 'p' AND d.documenttype IN ('K', 'U', 'Z', 'R') AND d.documentdate <= :todate "
        " GROUP BY d.partnerid) t "
        "INNER JOIN partner p ON p.partnerid = t.partnerid "
        "LEFT JOIN (SELECT bsi.partnerid, SUM(bsi.debit) AS bankdebit, SUM(bsi.credit) AS bankcredit "
        " FROM bankstatementitem bsi INNER JOIN bankstatement bs ON bs.bankstatementid = bsi.bankstatementid "
        " WHERE bs.statementdate <= :todate GROUP BY bsi.partnerid) b ON b.partnerid = p.partnerid "
        "WHERE %3 "
        "ORDER BY p.name, p.partnerid")
                             .arg(DocCreditSQL(), DocDebitSQL(), PartnerCondition(withType));
    const pel::SqlRows docRows = Connection.select(docs, params);
    const int total = int(docRows.size());
    int done = 0;
    for (const pel::SqlRow &r : docRows) {
        TPartnerBalanceRow row = partnerOf(r);
        row.Credit = r[8].toDouble() + r[11].toDouble();
        row.Debit = r[9].toDouble() + r[10].toDouble();
        add(row);
        if (Progress)
            Progress(++done, total);
    }

    // Bank-only pass: every partner with bank items on or before the date that the documents pass
    // did not take. A partner whose documents all come after the date belongs here too, so its
    // payments are not lost from the list.
    const QString bank = QStringLiteral(
        "SELECT p.partnerid, p.name, p.address, p.zip, p.city, p.code, p.contactperson, MAX(bs.currency) AS currency, "
        "SUM(bsi.debit) AS bankdebit, SUM(bsi.credit) AS bankcredit "
        "FROM bankstatementitem bsi INNER JOIN bankstatement bs ON bs.bankstatementid = bsi.bankstatementid "
        "INNER JOIN partner p ON p.partnerid = bsi.partnerid "
        "WHERE %1 AND bs.statementdate <= :todate AND NOT EXISTS (SELECT 1 FROM document d "
        " INNER JOIN documentitem di ON di.documentid = d.documentid WHERE d.partnerid = p.partnerid "
        " AND d.status = 'p' AND d.documenttype IN ('K', 'U', 'Z', 'R') AND d.documentdate <= :todate) "
        "GROUP BY p.partnerid, p.name, p.address, p.zip, p.city, p.code, p.contactperson "
        "ORDER BY p.name, p.partnerid")
                             .arg(PartnerCondition(withType));
    for (const pel::SqlRow &r : Connection.select(bank, params)) {
        TPartnerBalanceRow row = partnerOf(r);
        row.Debit = r[8].toDouble();
        row.Credit = r[9].toDouble();
        add(row);
    }
    return list;
}

} // namespace partner
