/*
 * Turns raw query rows into the fields and amounts of the open-items lists. A loader makes its
 * table with MakeTable, holds a TLoadGuard while filling it and puts a TDocReader over the query
 * result. The reader's constructor maps each document to the first row that points to it, and
 * Amounts relies on that map through Linked to merge a document with its related one. Row fills
 * the descriptive part only, so debit and credit must be fetched separately through Amounts.
 */
#pragma once
// What the open-items loaders share: reading one document row of the data module's results
// (its title, amounts with the linked-document rule, partner data) and making the list tables.

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <initializer_list>

#include "DebtLists.h"
#include "core/BetterRoundUnit.h"
#include "core/PelConstUtils.h"
#include "platform/Connection.h"
#include "platform/Field.h"
#include "platform/MemTable.h"

namespace debtwizard::detail {

inline double R2(double v)
{
    return BetterRoundTo(v, -2);
}

inline bool IsReducingCharge(int type)
{
    // ChargeReducesSupply uses this negated: a charge of one of these types is added to the
    // purchase, a charge of another type is subtracted.
    return type == 4 || type == 5 || type == 8 || type == 10;
}

inline QString DotDate(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Column positions of one result, found once per load instead of once per row.
class TCols
{
public:
    // Only a reference is kept, so the result must outlive this object.
    explicit TCols(const pel::SqlRows &rows) : m_rows(rows) {}
    int operator()(const char *name)
    {
        const QString n = QString::fromLatin1(name);
        auto it = m_cache.find(n);
        if (it != m_cache.end())
            return *it;
        const int c = m_rows.columnIndex(n);
        m_cache.insert(n, c);
        return c;
    }
    // A column missing from the result gives an empty QVariant here, which lets queries without
    // some optional columns share the reader.
    QVariant v(int row, const char *name) { const int c = (*this)(name); return c < 0 ? QVariant() : m_rows.value(row, c); }

private:
    const pel::SqlRows &m_rows;
    QHash<QString, int> m_cache;
};

struct FieldDef {
    const char *name;
    QMetaType::Type type;
    int size;
    const char *label;
    bool money;
};

inline void MakeTable(pel::MemTable *t, const char *name, std::initializer_list<FieldDef> fields,
               std::initializer_list<const char *> sorted)
{
    t->setObjectName(QString::fromLatin1(name));
    for (const FieldDef &f : fields)
        t->addFieldDef(QString::fromUtf8(f.name), f.type, f.size);
    for (const char *s : sorted) {
        const QString n = QString::fromLatin1(s);
        // Each sortable column gets two indexes, such as "PartnerA" ascending and "PartnerD"
        // descending. Code that selects an index builds on these exact names.
        t->addIndex(n + QLatin1Char('A'), n);
        t->addIndex(n + QLatin1Char('D'), n, n);
    }
    t->createDataSet();
    // Labels and formats are set on the field objects, which are looked up only after
    // createDataSet().
    for (const FieldDef &f : fields) {
        pel::Field &field = t->fieldByName(QString::fromUtf8(f.name));
        field.setDisplayLabel(QString::fromUtf8(f.label));
        if (f.money)
            field.setDisplayFormat(QStringLiteral("#,##0.00"));
    }
}

// The grid updates come back on every path, a database error included.
struct TLoadGuard {
    pel::MemTable &t;
    explicit TLoadGuard(pel::MemTable &table) : t(table)
    {
        // Creating the guard already empties the table, so it must stand before the first row is
        // appended. At the end the cursor returns to the first row before the grid wakes up.
        t.disableControls();
        t.emptyDataSet();
    }
    ~TLoadGuard()
    {
        t.first();
        t.enableControls();
    }
};

inline constexpr QMetaType::Type I = QMetaType::Int, S = QMetaType::QString, D = QMetaType::QDate, F = QMetaType::Double;

// The document part shared by the document lists: one result row of UnpaidZQ.
struct TDocReader {
    // The result and the charge names are held by reference and must stay alive as long as the
    // reader.
    const pel::SqlRows &rows;
    TCols c;
    const QHash<int, QString> &charges;
    QHash<int, int> firstRelated; // document id -> first row whose relateddocumentid is it
    explicit TDocReader(const pel::SqlRows &r, const QHash<int, QString> &ch) : rows(r), c(r), charges(ch)
    {
        const int rel = c("relateddocumentid");
        // The walk goes backwards so that the earliest row wins: if rows 2 and 5 both point to
        // document 40, row 5 is inserted first and then replaced by row 2.
        for (int i = rows.size() - 1; i >= 0; --i) {
            const int id = rows.value(i, rel).toInt();
            if (id >= 1)
                firstRelated.insert(id, i);
        }
    }
    int id(int i) { return rows.value(i, c("documentid")).toInt(); }
    QString type(int i) { return rows.value(i, c("documenttype")).toString(); }
    int chargeType(int i) { return rows.value(i, c("documentchargetypeid")).toInt(); }
    int related(int i) { return rows.value(i, c("relateddocumentid")).toInt(); }
    QVariant partner(int i) { return rows.value(i, c("partnerid")); }
    double num(int i, const char *n) { return R2(c.v(i, n).toDouble()); }
    QString Description(int i)
    {
        const QString t = type(i);
        // A "Z" document with a charge type above 1 is named after that charge; the others take
        // the general name of their type. A charge type missing from the map leaves just a space
        // and the number.
        const QString d = t == QLatin1String("Z") && chargeType(i) > 1 ? charges.value(chargeType(i)) : GetDocDescription(t);
        return d + QLatin1Char(' ') + c.v(i, "number").toString();
    }
    // The row of another document this one takes in, or -1.
    int Linked(int i)
    {
        // A row that points to another document takes none in itself, so links go one level deep.
        // The other row must also belong to the same partner.
        if (related(i) >= 1)
            return -1;
        auto it = firstRelated.find(id(i));
        if (it == firstRelated.end() || partner(*it) != partner(i))
            return -1;
        return *it;
    }
    // A goods receipt or input invoice paired with a charge that reduces the purchase.
    bool ChargeReducesSupply(int a, int b)
    {
        // The two rows may come in either order. Pairs other than one supply document and one "Z"
        // leave charge at -1 and give false.
        const QString ta = type(a), tb = type(b);
        const auto supply = [](const QString &t) { return t == QLatin1String("K") || t == QLatin1String("U"); };
        int charge = -1;
        if (supply(ta) && tb == QLatin1String("Z"))
            charge = b;
        else if (ta == QLatin1String("Z") && supply(tb))
            charge = a;
        return charge >= 0 && !IsReducingCharge(chargeType(charge));
    }
    // The document's debit and credit (and bank sides) with the linked-document rule applied.
    void Amounts(int i, bool bank, double &debit, double &credit, double &bankdebit, double &bankcredit)
    {
        debit = num(i, "debit");
        credit = num(i, "credit");
        bankdebit = bank ? num(i, "bankdebit") : 0;
        bankcredit = bank ? num(i, "bankcredit") : 0;
        // A related document shows zero debit and credit on its own row, because the document it
        // points to can take them in below.
        if (related(i) >= 1) {
            debit = 0;
            credit = 0;
            return;
        }
        const int o = Linked(i);
        if (o < 0)
            return;
        if (ChargeReducesSupply(i, o)) {
            // The sides are crossed when subtracting: a receipt with credit 1000 and a charge with
            // debit 200 give credit 1000 - 200 = 800. A charge with credit 200 that is not
            // subtracted gives 1000 + 200 = 1200 in the branch below.
            debit = R2(debit - num(o, "credit"));
            credit = R2(credit - num(o, "debit"));
        } else {
            debit = R2(debit + num(o, "debit"));
            credit = R2(credit + num(o, "credit"));
        }
        if (bank) {
            bankdebit = R2(bankdebit + num(o, "bankdebit"));
            bankcredit = R2(bankcredit + num(o, "bankcredit"));
        }
    }
    void PartnerData(int i, TBillRow &r)
    {
        r.Partner = c.v(i, "Partner").toString();
        r.PartnerAddress = c.v(i, "partneraddress").toString();
        r.PartnerZip = c.v(i, "partnerzip").toString();
        r.PartnerCity = c.v(i, "partnercity").toString();
        r.PartnerCode = c.v(i, "partnercode").toString();
        r.PartnerNumber = c.v(i, "partnernumber").toString();
        r.PartnerPhone = c.v(i, "partnerphone").toString();
        r.PartnerID = c.v(i, "partnerid");
        r.PartnerLimit = c.v(i, "partnerlimit").toDouble();
        r.ResponsiblePerson = c.v(i, "responsibleperson").toString();
    }
    TBillRow Row(int i, const QDate &valuteEnd)
    {
        TBillRow r;
        r.DocumentID = id(i);
        r.DocumentDescription = Description(i).left(43);
        r.DocumentDate = c.v(i, "documentdate").toDate();
        r.ValuteDate = c.v(i, "valutedate").toDate();
        // Positive once the due date has passed: due on 1 March and counted to 11 March gives 10.
        // A due date still ahead gives a negative number, and a missing date on either side gives
        // 0.
        r.DaysOutValute = r.ValuteDate.isValid() && valuteEnd.isValid() ? int(r.ValuteDate.daysTo(valuteEnd)) : 0;
        const QString t = type(i);
        r.DocumentCurrency = (t == QLatin1String("K") || t == QLatin1String("U")) ? c.v(i, "inputcurrency").toString()
                                                                                  : c.v(i, "documentcurrency").toString();
        PartnerData(i, r);
        r.DocumentComment = c.v(i, "comment").toString();
        r.PartnerPaymentCode = c.v(i, "number").toString();
        return r;
    }
};

} // namespace debtwizard::detail
