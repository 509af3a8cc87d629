#include "StockValuation.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

#include "core/BetterRoundUnit.h"
#include "core/DBIniFiles.h"
#include "platform/Connection.h"
#include "platform/Errors.h"

namespace document {

namespace {

const QChar I = QLatin1Char('I');
const QChar O = QLatin1Char('O');
const QChar P = QLatin1Char('P');

bool isOneOf(const QString &Type, const char *Types)
{
    return Type.size() == 1 && QLatin1String(Types).contains(Type.at(0));
}

// The groups of the valuation table whose rules read the average stock price.
bool readsAverage(const QString &Type)
{
    return isOneOf(Type, "FLRTWMVI");
}

bool movesStockValue(const QString &Type)
{
    return isOneOf(Type, "CKFLRTWMVGNI");
}

// The columns keep 6 decimals of a quantity and 13 of a value; the running sums of a document
// being valued keep what the rows will hold.
double asStoredQuantity(double Value)
{
    return BetterRoundTo(Value, -6);
}

double asStoredValue(double Value)
{
    return std::round(Value * 1e13) / 1e13;
}

// Ids are whole numbers of the program's own, written straight into the text: a parameter map
// of a thousand names cost more to fill and look up than the statement's whole run.
QString idList(const QList<int> &Ids)
{
    QString list;
    list.reserve(Ids.size() * 7);
    for (int i = 0; i < Ids.size(); ++i) {
        if (i)
            list += QStringLiteral(", ");
        list += QString::number(Ids.at(i));
    }
    return list;
}

// A stored decimal as a whole number of units of its last place (Scale decimals), exactly:
// the kept sums must stay the exact sums of the rows, which no double can promise.
using Units = __int128;

Units unitsOf(const QString &Text, int Scale)
{
    Units value = 0;
    int decimals = -1;
    bool negative = false;
    for (const QChar c : Text) {
        if (c == QLatin1Char('-') && value == 0 && decimals < 0) {
            negative = true;
        } else if (c == QLatin1Char('.') && decimals < 0) {
            decimals = 0;
        } else if (c.isDigit() && decimals < Scale) {
            value = value * 10 + c.digitValue();
            if (decimals >= 0)
                ++decimals;
        } else {
            throw pel::Error(QStringLiteral("Neočekivan iznos stavke knjiženja: %1.").arg(Text));
        }
    }
    for (int i = std::max(decimals, 0); i < Scale; ++i)
        value *= 10;
    return negative ? -value : value;
}

QString decimalText(Units Value, int Scale)
{
    // Digits from the last one back: a DECIMAL(40,13) sum needs at most 41 of them, the point and
    // the sign.
    char buffer[64];
    char *p = buffer + sizeof buffer;
    const bool negative = Value < 0;
    if (negative)
        Value = -Value;
    for (int i = 0; i < Scale || Value != 0 || i == Scale; ++i) {
        if (i == Scale && Scale > 0)
            *--p = '.';
        *--p = char('0' + int(Value % 10));
        Value /= 10;
        if (i >= Scale && Value == 0)
            break;
    }
    if (negative)
        *--p = '-';
    return QString::fromLatin1(p, buffer + sizeof buffer - p);
}

const QString kBalancesSection = QStringLiteral("Document");
const QString kBalancesKept = QStringLiteral("StockBalancesKept");

} // namespace

QChar DefaultPriceMethod(QChar ProductType)
{
    const QChar t = ProductType.toLower();
    return (t == QLatin1Char('k') || t == QLatin1Char('m') || t == QLatin1Char('r')) ? I : O;
}

QChar PriceMethodOf(const QString &Setting, QChar ProductType)
{
    return Setting.isEmpty() ? DefaultPriceMethod(ProductType) : Setting.at(0);
}

bool MethodIsSet(QChar Method)
{
    return !Method.isNull() && Method != QLatin1Char(' ');
}

double RoundIfNotRetail(QChar PriceType, double Value, int Digits)
{
    return PriceType == QLatin1Char('m') ? Value : BetterRoundTo(Value, Digits);
}

double AveragePrice(double Amount, double Balance)
{
    if (BetterRoundTo(Amount, -6) == 0)
        return 0;
    return Balance / Amount;
}

QList<DocFinRow> ValueDocumentItem(const ValuationItem &Item, const ItemValuationContext &C)
{
    const QString &type = C.DocumentType;
    const double q = Item.Quantity, p = Item.Price, p2 = Item.Price2, v = Item.ItemValue, c = Item.Cost;
    const auto R2 = [&C](double x) { return RoundIfNotRetail(C.PriceType, x, -2); };
    const auto R2in = [&C](double x) { return RoundIfNotRetail(C.InPriceType, x, -2); };
    const double avg = BetterRoundTo(C.Average, -4) == 0 ? 0 : C.Average;
    const auto conv = [&C](double x) { return C.Convert ? C.Convert(x) : RoundIfNotRetail(C.PriceType, x, -4); };

    const auto in = [&](double u, double debit, int warehouse) {
        DocFinRow r;
        r.InQuantity = q;
        r.Price = u;
        r.Debit = debit;
        r.ProductID = Item.ProductID;
        r.WarehouseID = warehouse;
        return r;
    };
    const auto out = [&](double u, double credit, int warehouse) {
        DocFinRow r;
        r.OutQuantity = q;
        r.Price = u;
        r.Credit = credit;
        r.ProductID = Item.ProductID;
        r.WarehouseID = warehouse;
        return r;
    };

    const QChar m = C.MethodOut;
    if (isOneOf(type, "CK")) {
        if (m == I) {
            const double u = BetterRoundTo(q, -6) == 0 ? 0 : BetterRoundTo((v + c) / q, -2);
            return {in(u, R2(v + c), C.WarehouseID)};
        }
        if (m == O)
            return {in(R2(p2), R2(p2 * q), C.WarehouseID)};
        return {in(C.Plan, R2(q * C.Plan), C.WarehouseID)};
    }
    if (isOneOf(type, "FLRTW")) {
        const double u = m == I ? (avg != 0 ? avg : conv(p)) : m == O ? conv(p) : C.Plan;
        return {out(u, R2(q * u), C.WarehouseID)};
    }
    if (type == QLatin1String("M")) {
        const double u = m == I ? (avg != 0 ? avg : p) : m == O ? p : C.Plan;
        return {out(u, R2(q * u), C.WarehouseID)};
    }
    if (type == QLatin1String("V")) {
        const double u = m == O ? R2(p) : m == P ? C.Plan : (avg != 0 ? avg : R2(p));
        return {in(u, R2(q * u), C.WarehouseID)};
    }
    if (type == QLatin1String("G")) {
        const double u = m == P ? C.Plan : R2(p);
        return {in(u, R2(q * u), C.WarehouseID)};
    }
    if (type == QLatin1String("N")) {
        if (m != O)
            return {};
        DocFinRow r;
        r.Debit = R2(q * (p2 - p));
        r.ProductID = Item.ProductID;
        r.WarehouseID = C.WarehouseID;
        return {r};
    }
    if (type == QLatin1String("I")) {
        const double uOut = m == I ? (avg != 0 ? avg : R2(p)) : m == P ? C.Plan : R2(p);
        double uIn = 0;
        if (C.MethodIn == I) {
            uIn = m == I ? uOut : 0;
            if (uIn == 0)
                uIn = R2in(p2);
        } else if (C.MethodIn == P) {
            uIn = C.Plan;
        } else {
            uIn = R2in(p2);
            if (uIn == 0)
                uIn = C.Sell;
        }
        QList<DocFinRow> rows;
        if (C.StockCardsForRetail || C.PriceType != QLatin1Char('m'))
            rows.append(out(uOut, R2(q * uOut), C.WarehouseID));
        // A transfer without a receiving warehouse has nowhere to put the value it moves.
        if (C.InWarehouseID >= 1 && (C.StockCardsForRetail || C.InPriceType != QLatin1Char('m')))
            rows.append(in(uIn, R2in(q * uIn), C.InWarehouseID));
        return rows;
    }
    return {};
}

double TStockValuation::CalculatePrice(int ProductID, int WarehouseID, const QDate &Date)
{
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT SUM(dfi.inquantity) - SUM(dfi.outquantity) AS SumAmount,"
                       " SUM(dfi.debit) - SUM(dfi.credit) AS SumBalance"
                       " FROM docfinitem AS dfi INNER JOIN document AS d ON dfi.documentid = d.documentid"
                       " WHERE dfi.productid = :product AND dfi.warehouseid = :warehouse AND d.documentdate <= :date"),
        {{QStringLiteral("product"), ProductID}, {QStringLiteral("warehouse"), WarehouseID}, {QStringLiteral("date"), Date}});
    if (rows.isEmpty())
        return 0;
    return AveragePrice(rows.value(0, 0).toDouble(), rows.value(0, 1).toDouble());
}

int TStockValuation::FreeDocFinItems(int DocumentID)
{
    pel::Transaction tx(m_connection);
    ensureBalances();
    adjustBalances(DocumentID, -1);
    const int rows = m_connection.exec(QStringLiteral("DELETE FROM docfinitem WHERE documentid = :id"), {{QStringLiteral("id"), DocumentID}});
    tx.commit();
    return rows;
}

void TStockValuation::ensureBalances()
{
    if (m_balancesKept)
        return;
    m_balancesKept = TDBIniFile(&m_connection).ReadBool(kBalancesSection, kBalancesKept, false);
    if (!m_balancesKept)
        RebuildBalances();
}

void TStockValuation::adjustBalances(int DocumentID, int Sign)
{
    // Rows of a document that is gone were never counted (the sums cover existing documents,
    // as every reader of the rows joins them to their document).
    m_connection.exec(QStringLiteral("INSERT INTO docfinbalance (productid, warehouseid, quantity, balance)"
                                     " SELECT dfi.productid, dfi.warehouseid, %1 * (SUM(dfi.inquantity) - SUM(dfi.outquantity)),"
                                     " %1 * (SUM(dfi.debit) - SUM(dfi.credit)) FROM docfinitem AS dfi"
                                     " INNER JOIN document AS d ON d.documentid = dfi.documentid WHERE dfi.documentid = :id"
                                     " GROUP BY dfi.productid, dfi.warehouseid ORDER BY dfi.productid, dfi.warehouseid"
                                     " ON DUPLICATE KEY UPDATE quantity = quantity + VALUES(quantity), balance = balance + VALUES(balance)")
                          .arg(Sign < 0 ? -1 : 1),
                      {{QStringLiteral("id"), DocumentID}});
}

void TStockValuation::RebuildBalances()
{
    pel::Transaction tx(m_connection);
    m_connection.exec(QStringLiteral("DELETE FROM docfinbalance"));
    m_connection.exec(QStringLiteral("INSERT INTO docfinbalance (productid, warehouseid, quantity, balance)"
                                     " SELECT dfi.productid, dfi.warehouseid, SUM(dfi.inquantity) - SUM(dfi.outquantity),"
                                     " SUM(dfi.debit) - SUM(dfi.credit) FROM docfinitem AS dfi"
                                     " INNER JOIN document AS d ON d.documentid = dfi.documentid GROUP BY dfi.productid, dfi.warehouseid"));
    TDBIniFile(&m_connection).WriteBool(kBalancesSection, kBalancesKept, true);
    tx.commit();
    m_balancesKept = true;
}

QList<DocFinRow> TStockValuation::BuildDocFinItems(const ValuationHeader &Header, const QList<ValuationItem> &Items,
                                                   const Settings &Settings)
{
    const QString &type = Header.DocumentType;
    if (!movesStockValue(type) || Items.isEmpty())
        return {};

    // The price types and method overrides of both warehouses, in one statement.
    QChar pt = QLatin1Char('v'), ptIn = QLatin1Char('v'), wm, wmIn;
    {
        const pel::SqlRows rows = m_connection.select(
            QStringLiteral("SELECT warehouseid, pricetype, warehousemethodtype FROM warehouse"
                           " WHERE warehouseid IN (:warehouse, :inwarehouse)"),
            {{QStringLiteral("warehouse"), Header.WarehouseID},
             {QStringLiteral("inwarehouse"), Header.InWarehouseID >= 1 ? Header.InWarehouseID : Header.WarehouseID}});
        for (const pel::SqlRow &r : rows) {
            const QString priceType = r[1].toString();
            const QString method = r[2].toString();
            const QChar ptOf = priceType.isEmpty() ? QLatin1Char('v') : priceType.at(0);
            const QChar wmOf = method.isEmpty() ? QChar() : method.at(0);
            if (r[0].toInt() == Header.WarehouseID) {
                pt = ptOf;
                wm = wmOf;
            }
            if (Header.InWarehouseID >= 1 && r[0].toInt() == Header.InWarehouseID) {
                ptIn = ptOf;
                wmIn = wmOf;
            }
        }
    }
    const bool hasIn = Header.InWarehouseID >= 1;
    // A retail warehouse keeps no stock cards unless the option asks for them.
    if (!Settings.StockCardsForRetail && pt == QLatin1Char('m') && (!hasIn || ptIn == QLatin1Char('m')))
        return {};

    // Every product of the document: its type and prices, once.
    QList<int> products;
    {
        QSet<int> seen;
        for (const ValuationItem &item : Items)
            if (!seen.contains(item.ProductID)) {
                seen.insert(item.ProductID);
                products.append(item.ProductID);
            }
    }
    struct ProductFacts
    {
        QChar Type = QLatin1Char(' ');
        double Sell = 0;
        double Plan = 0;
    };
    QHash<int, ProductFacts> facts;
    {
        const pel::SqlRows rows = m_connection.select(
            QStringLiteral("SELECT productid, type, price, planprice FROM product WHERE productid IN (%1)").arg(idList(products)));
        for (const pel::SqlRow &r : rows) {
            const QString t = r[1].toString();
            facts.insert(r[0].toInt(), {t.isEmpty() ? QLatin1Char(' ') : t.at(0), r[2].toDouble(), r[3].toDouble()});
        }
    }

    // The valuation methods of the types, from one read of the settings section.
    const QString financial = QStringLiteral("Financial");
    const TDBIniValues methodSettings =
        TDBIniFile(&m_connection).ReadSections({financial}, {{kBalancesSection, kBalancesKept}});
    m_balancesKept = methodSettings.ReadBool(kBalancesSection, kBalancesKept, false);
    const auto methodOf = [&](QChar t) { return PriceMethodOf(methodSettings.ReadString(financial, QString(t)), t); };

    // The stock positions of the products in the document's warehouse up to its date, grouped
    // in one statement; this document's own rows are left out (they are being replaced) and
    // added as they are valued.
    struct Position
    {
        double Amount = 0;
        double Balance = 0;
    };
    QHash<int, Position> positions;
    if (readsAverage(type) && Header.DocumentDate.isValid()) {
        if (!m_balancesKept)
            RebuildBalances();
        // The kept sums less the rows of documents dated later or undated and of this document,
        // subtracted by the server so the positions stay exact decimals.
        pel::SqlParams params;
        const QString list = idList(products);
        params.insert(QStringLiteral("warehouse"), Header.WarehouseID);
        params.insert(QStringLiteral("w2"), Header.WarehouseID);
        params.insert(QStringLiteral("date"), Header.DocumentDate);
        params.insert(QStringLiteral("document"), Header.DocumentID);
        const pel::SqlRows rows = m_connection.select(
            QStringLiteral("SELECT b.productid, b.quantity - COALESCE(x.q, 0), b.balance - COALESCE(x.v, 0)"
                           " FROM docfinbalance AS b LEFT JOIN"
                           " (SELECT dfi.productid, SUM(dfi.inquantity) - SUM(dfi.outquantity) AS q,"
                           " SUM(dfi.debit) - SUM(dfi.credit) AS v"
                           " FROM (SELECT documentid FROM document WHERE documentdate > :date"
                           " UNION SELECT documentid FROM document WHERE documentdate IS NULL"
                           " UNION SELECT documentid FROM document WHERE documentid = :document) AS later"
                           " INNER JOIN docfinitem AS dfi ON dfi.documentid = later.documentid"
                           " WHERE dfi.productid IN (%1) AND dfi.warehouseid = :w2 GROUP BY dfi.productid) AS x"
                           " ON x.productid = b.productid"
                           " WHERE b.productid IN (%1) AND b.warehouseid = :warehouse")
                .arg(list),
            params);
        for (const pel::SqlRow &r : rows)
            positions.insert(r[0].toInt(), {r[1].toDouble(), r[2].toDouble()});
    }

    // The converted item price: the rate is asked for once, when the first row needs it.
    const bool convert = !Settings.DefaultCurrency.isEmpty() && !Header.DocumentCurrency.isEmpty()
                         && Header.DocumentCurrency != Settings.DefaultCurrency;
    bool rateKnown = false;
    double rate = 0;
    const bool roundConverted = pt != QLatin1Char('m');
    const std::function<double(double)> conv = [&](double x) {
        if (!convert)
            return RoundIfNotRetail(pt, x, -4);
        if (!rateKnown) {
            rate = Settings.Rate ? Settings.Rate() : 0;
            rateKnown = true;
        }
        const double value = x * rate;
        return roundConverted ? BetterRoundTo(value, -2) : value;
    };

    ItemValuationContext context;
    context.DocumentType = type;
    context.WarehouseID = Header.WarehouseID;
    context.InWarehouseID = Header.InWarehouseID;
    context.PriceType = pt;
    context.InPriceType = ptIn;
    context.StockCardsForRetail = Settings.StockCardsForRetail;
    context.Convert = conv;

    QList<DocFinRow> result;
    result.reserve(Items.size());
    for (const ValuationItem &item : Items) {
        const ProductFacts f = facts.value(item.ProductID);
        if (f.Type == QLatin1Char('u'))
            continue;
        const QChar mt = methodOf(f.Type);
        context.MethodOut = MethodIsSet(wm) ? wm : mt;
        context.MethodIn = MethodIsSet(wmIn) ? wmIn : mt;
        context.Plan = f.Plan;
        context.Sell = f.Sell;
        Position &pos = positions[item.ProductID];
        context.Average = AveragePrice(pos.Amount, pos.Balance);
        const QList<DocFinRow> rows = ValueDocumentItem(item, context);
        for (const DocFinRow &r : rows) {
            if (r.WarehouseID == Header.WarehouseID) {
                pos.Amount += asStoredQuantity(r.InQuantity) - asStoredQuantity(r.OutQuantity);
                pos.Balance += asStoredValue(r.Debit) - asStoredValue(r.Credit);
            }
            result.append(r);
        }
    }
    return result;
}

void TStockValuation::WriteRows(int DocumentID, const QList<DocFinRow> &Rows)
{
    if (Rows.isEmpty())
        return;
    pel::Transaction tx(m_connection);
    ensureBalances();
    // The document's part of the kept sums is taken out and put back whole, so rows added to
    // a document that has some already are counted once.
    adjustBalances(DocumentID, -1);
    writeRows(DocumentID, Rows, false);
    adjustBalances(DocumentID, 1);
    tx.commit();
}

void TStockValuation::writeRows(int DocumentID, const QList<DocFinRow> &Rows, bool AddToBalances)
{
    // One statement per block keeps a large document to a few statements without one text of
    // unbounded size.
    constexpr int block = 1000;
    // The kept sums take the rows as the columns stored them, handed back by the INSERT itself
    // as exact decimal text and summed here in whole units: no second read of the rows.
    QMap<QPair<int, int>, QPair<Units, Units>> sums;
    for (int start = 0; start < Rows.size(); start += block) {
        const int end = std::min(static_cast<int>(Rows.size()), start + block);
        // Only numbers go into the text, each written as the connection writes a parameter:
        // named parameters would cost a map of thousands of names per block.
        const QString document = QString::number(DocumentID);
        const auto number = [this](double Value) { return m_connection.sqlLiteral(Value); };
        QString values;
        values.reserve((end - start) * 96);
        for (int i = start; i < end; ++i) {
            const DocFinRow &r = Rows.at(i);
            if (i > start)
                values += QStringLiteral(", ");
            values += QLatin1String("(NULL, ");
            values += number(BetterRoundTo(r.InQuantity, -6));
            values += QLatin1String(", ");
            values += number(BetterRoundTo(r.OutQuantity, -6));
            values += QLatin1String(", ");
            values += number(r.Price);
            values += QLatin1String(", ");
            values += number(r.Debit);
            values += QLatin1String(", ");
            values += number(r.Credit);
            values += QLatin1String(", ");
            values += document;
            values += QLatin1String(", ");
            values += QString::number(r.ProductID);
            values += QLatin1String(", ");
            values += QString::number(r.WarehouseID);
            values += QLatin1Char(')');
        }
        const QString insert = QStringLiteral("INSERT INTO docfinitem (docfinitemid, inquantity, outquantity, price, debit, credit,"
                                              " documentid, productid, warehouseid) VALUES ")
                               + values;
        if (!AddToBalances) {
            m_connection.exec(insert);
            continue;
        }
        const pel::SqlRows written = m_connection.select(
            insert
            + QStringLiteral(" RETURNING productid, warehouseid, CAST(inquantity - outquantity AS CHAR), CAST(debit - credit AS CHAR)"));
        for (const pel::SqlRow &w : written) {
            QPair<Units, Units> &sum = sums[{w[0].toInt(), w[1].toInt()}];
            sum.first += unitsOf(w[2].toString(), 6);
            sum.second += unitsOf(w[3].toString(), 13);
        }
    }
    if (sums.isEmpty())
        return;
    // In key order, as every writer of the sums takes its row locks.
    QStringList pending;
    const auto flush = [&] {
        m_connection.exec(QStringLiteral("INSERT INTO docfinbalance (productid, warehouseid, quantity, balance) VALUES ")
                          + pending.join(QStringLiteral(", "))
                          + QStringLiteral(" ON DUPLICATE KEY UPDATE quantity = quantity + VALUES(quantity),"
                                           " balance = balance + VALUES(balance)"));
        pending.clear();
    };
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        pending << QLatin1Char('(') + QString::number(it.key().first) + QStringLiteral(", ") + QString::number(it.key().second)
                            + QStringLiteral(", ") + decimalText(it.value().first, 6) + QStringLiteral(", ")
                            + decimalText(it.value().second, 13) + QLatin1Char(')');
        if (pending.size() == block)
            flush();
    }
    if (!pending.isEmpty())
        flush();
}

int TStockValuation::CreateDocFinItems(const ValuationHeader &Header, const QList<ValuationItem> &Items,
                                       const Settings &Settings)
{
    // The rows are computed first: a question that ends the work (a missing rate) leaves the
    // document's old rows as they were.
    const QList<DocFinRow> rows = BuildDocFinItems(Header, Items, Settings);
    pel::Transaction tx(m_connection);
    // A document being registered has no rows yet as a rule: one look by the index spares
    // taking nothing out of the kept sums and deleting nothing.
    if (m_connection
            .scalar(QStringLiteral("SELECT 1 FROM docfinitem WHERE documentid = :id LIMIT 1"), {{QStringLiteral("id"), Header.DocumentID}})
            .isValid())
        FreeDocFinItems(Header.DocumentID);
    else
        ensureBalances();
    // The caller holds the document's row (the registration locks it), so the document exists
    // and its rows count in the kept sums.
    if (!rows.isEmpty())
        writeRows(Header.DocumentID, rows, true);
    tx.commit();
    return static_cast<int>(rows.size());
}

} // namespace document
