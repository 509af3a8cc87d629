#include "SalesBookSums.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <charconv>

namespace salesbookwizard {

namespace {

using Exact = __int128;

// Thrown by mul, add and sub and caught in SumPkItems, so it does not reach the caller.
struct Overflow
{
};

Exact mul(Exact a, Exact b)
{
    Exact r;
    if (__builtin_mul_overflow(a, b, &r))
        throw Overflow{};
    return r;
}

Exact add(Exact a, Exact b)
{
    Exact r;
    if (__builtin_add_overflow(a, b, &r))
        throw Overflow{};
    return r;
}

Exact sub(Exact a, Exact b)
{
    Exact r;
    if (__builtin_sub_overflow(a, b, &r))
        throw Overflow{};
    return r;
}

Exact mul3(Exact a, Exact b, Exact c)
{
    return mul(mul(a, b), c);
}

// Unchecked, unlike the helpers above: an Exact has room for n up to 38. An n of zero or less
// gives 1.
constexpr Exact pow10(int n)
{
    Exact p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// ROUND(x, 2) of the server on a value held to Scale decimals: half away from zero.
Exact roundToCents(Exact x, int Scale)
{
    // The division cuts toward zero and the remainder takes the sign of x, so the remainder is
    // made positive before the half is tested. For -1.2350 at Scale 4, x is -12350 and d is 100: q
    // is -123, r becomes 50, 2 * 50 >= 100, and q moves away from zero to -124. Scale must be at
    // least 2.
    const Exact d = pow10(Scale - 2);
    Exact q = x / d, r = x % d;
    if (r < 0)
        r = -r;
    if (2 * r >= d)
        q += x < 0 ? -1 : 1;
    return q;
}

// The nearest double, as the fetch of the server's DECIMAL text gives it.
double toDouble(Exact v, int Scale)
{
    static constexpr double exactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr Exact twoTo53 = Exact(1) << 53;
    if (v == 0)
        return 0;
    // Both operands exact, so the one rounding of the division is the nearest double.
    if (v > -twoTo53 && v < twoTo53 && Scale <= 22)
        return double(static_cast<qint64>(v)) / exactPowers[Scale];
    // Larger values are written out as decimal text and parsed. The digits are collected last
    // first and padded with zeros until one stands before the point: 9007199254740992 at Scale 20
    // has 16 digits, is padded to 21 and reads 0.00009007199254740992.
    char digits[48];
    int n = 0;
    const bool negative = v < 0;
    for (Exact u = negative ? -v : v; u > 0; u /= 10)
        digits[n++] = char('0' + int(u % 10));
    while (n <= Scale)
        digits[n++] = '0';
    char text[64];
    int t = 0;
    if (negative)
        text[t++] = '-';
    for (int k = n - 1; k >= 0; --k) {
        text[t++] = digits[k];
        if (k == Scale && k > 0)
            text[t++] = '.';
    }
    double d = 0;
    std::from_chars(text, text + t, d);
    return d;
}

// The sums of the book, each with the number of decimals the server's expression carries exactly.
enum TSum { sDebitIn, sDebitInTax, sDebitInFin, sDebitInFinTax, sDebit, sDebitTax, sDebitAmountIn,
            sDebitAmountInTax, sDebitAmountOut, sCredit, sCreditTax, SumCount };
// Stored amounts have six decimals and a percentage factor has eight, so quantity * price * factor
// needs 20, item value * factor 14, and a bare item value 6. Sums of amounts already rounded to
// cents need 2. The order is that of TSum.
constexpr int SumScale[SumCount] = {2, 2, 2, 2, 20, 20, 14, 14, 6, 14, 14};

// What a document's items add to: one kind per document type (a charge by its charge type).
enum class TKind { Receipt, TaxChange, InputInvoice, ProductionIn, Output, OutputBack, Income, FinancialCharge, None };

TKind kindOf(const TPkDocument &d)
{
    // The server compares the letters without regard to case.
    const QString t = d.DocumentType.toUpper();
    if (t == QLatin1String("K") || t == QLatin1String("C"))
        return TKind::Receipt;
    if (t == QLatin1String("N"))
        return TKind::TaxChange;
    if (t == QLatin1String("U"))
        return TKind::InputInvoice;
    if (t == QLatin1String("G"))
        return TKind::ProductionIn;
    if (t == QLatin1String("V"))
        return TKind::Output;
    if (t == QLatin1String("L") || t == QLatin1String("F") || t == QLatin1String("T"))
        return TKind::OutputBack;
    if (t == QLatin1String("Z")) {
        // A Z document without a charge type counts as Income, as it does in the server's
        // PK_CREDIT_TYPES condition.
        const int c = d.ChargeTypeID.value_or(0);
        const bool financial = d.ChargeTypeID && (c == 4 || c == 5 || c == 8 || c == 10);
        return financial ? TKind::FinancialCharge : TKind::Income;
    }
    if (t == QLatin1String("R") || t == QLatin1String("M") || t == QLatin1String("W"))
        return TKind::Income;
    // Items of any other letter still form groups, so such a document gives rows whose sums are
    // all zero.
    return TKind::None;
}

// The receipt's item value after the item rebate, each step rounded to the cent; none for an
// unknown kind of rebate (the server's CASE gives NULL, which its SUM passes over).
std::optional<Exact> rebatedCents(const TPkItem &i)
{
    // Two pieces at 10.005 give a gross of 2001 cents. With kind P and a rebate of 10, 2001 *
    // 10000000 at ten decimals is 200.1 cents, rounded to 200, which leaves 1801.
    const Exact gross = roundToCents(mul(i.Quantity, i.Price), 12);
    const QString kind = i.RebateType.toUpper();
    if (kind == QLatin1String("P"))
        return sub(gross, roundToCents(mul(gross, i.Rebate), 10));
    if (kind == QLatin1String("I"))
        return sub(gross, roundToCents(mul(i.Quantity, i.Rebate), 12));
    // Here the rebate is an amount for the whole item. The gross is raised from two to six
    // decimals to line up with it before subtracting.
    if (kind == QLatin1String("T"))
        return roundToCents(sub(mul(gross, 10000), i.Rebate), 6);
    return std::nullopt;
}

// A rate stored in millionths of a percent, read with eight decimals, is already the rate divided
// by 100: 20 percent is 20000000, and one + 20000000 stands for 1.20. That is why no division
// appears below.
void addItem(TKind Kind, const TPkItem &i, std::array<Exact, SumCount> &s)
{
    // (1 + rate / 100) and (rate / 100) with eight decimals.
    constexpr Exact one = 100000000;
    auto put = [&s](TSum k, Exact x) { s[k] = add(s[k], x); };
    switch (Kind) {
    case TKind::Receipt:
        // An unknown rebate kind skips only these two sums; the sums valued at Price2 still take
        // the item.
        if (const std::optional<Exact> net = rebatedCents(i)) {
            put(sDebitIn, roundToCents(mul(*net, one + i.InTax), 10));
            put(sDebitInTax, roundToCents(mul(*net, i.InTax), 10));
        }
        put(sDebit, mul3(i.Quantity, i.Price2, one + i.TaxValue));
        put(sDebitTax, mul3(i.Quantity, i.Price2, i.TaxValue));
        break;
    case TKind::TaxChange: {
        // The rate difference applies to the full value at Price2 and enters both sums. Ten pieces
        // going from 100 to 110, with TaxValue 20 and InTax 10, give -110 here, so sDebit gets 120
        // - 110 = 10 and sDebitTax gets 20 - 110 = -90.
        const Exact changed = mul3(i.Quantity, i.Price2, sub(i.InTax, i.TaxValue));
        const Exact difference = sub(i.Price2, i.Price);
        put(sDebit, add(mul3(i.Quantity, difference, one + i.TaxValue), changed));
        put(sDebitTax, add(mul3(i.Quantity, difference, i.TaxValue), changed));
        break;
    }
    case TKind::InputInvoice:
        put(sDebitInFin, roundToCents(mul(i.Price, one + i.InTax), 14));
        put(sDebitInFinTax, roundToCents(mul(i.Price, i.InTax), 14));
        break;
    case TKind::FinancialCharge:
        // Charges share the two sums of the input invoices with the opposite sign. Rounding is
        // symmetric around zero, so negating afterwards gives the same cents.
        put(sDebitInFin, -roundToCents(mul(i.ItemValue, one + i.TaxValue), 14));
        put(sDebitInFinTax, -roundToCents(mul(i.ItemValue, i.TaxValue), 14));
        break;
    case TKind::ProductionIn:
        put(sDebitAmountIn, mul(i.ItemValue, one + i.TaxValue));
        put(sDebitAmountInTax, mul(i.ItemValue, i.TaxValue));
        break;
    case TKind::Output:
        put(sDebitAmountOut, i.ItemValue);
        break;
    case TKind::OutputBack:
        put(sDebitAmountOut, -Exact(i.ItemValue));
        break;
    case TKind::Income:
        put(sCredit, mul(i.ItemValue, one + i.TaxValue));
        put(sCreditTax, mul(i.ItemValue, i.TaxValue));
        break;
    case TKind::None:
        break;
    }
}

// One output row in the making. First points into the caller's Items, which must stay unchanged
// while the groups are in use.
struct TGroup
{
    qint64 TaxValue = 0;
    std::optional<QString> TypeKey; // the product type as the server compares it
    const TPkItem *First = nullptr;
    std::array<Exact, SumCount> Sums{};
};

bool groupBefore(const TGroup &a, const TGroup &b)
{
    if (a.TaxValue != b.TaxValue)
        return a.TaxValue < b.TaxValue;
    // A missing type sorts before every present one. Two missing types compare as equal, which
    // std::sort needs for a valid ordering.
    if (!a.TypeKey || !b.TypeKey)
        return !a.TypeKey && b.TypeKey;
    return *a.TypeKey < *b.TypeKey;
}

} // namespace

std::optional<QVector<TPkDocRow>> SumPkItems(const QVector<TPkDocument> &Documents, const QVector<TPkItem> &Items)
{
    // Each document's items in their order in the document.
    QVector<const TPkItem *> order;
    order.reserve(Items.size());
    for (const TPkItem &i : Items)
        order.append(&i);
    // ItemID settles equal Sort values, so which item comes first in a group does not depend on
    // the fetch order.
    std::sort(order.begin(), order.end(), [](const TPkItem *a, const TPkItem *b) {
        return std::tie(a->DocumentID, a->Sort, a->ItemID) < std::tie(b->DocumentID, b->Sort, b->ItemID);
    });
    QHash<int, qsizetype> start;
    start.reserve(Documents.size());
    // Walking backwards makes the last insert for a document the lowest index, which is the start
    // of its run.
    for (qsizetype k = order.size() - 1; k >= 0; --k)
        start.insert(order[k]->DocumentID, k);

    QVector<TPkDocRow> rows;
    rows.reserve(Items.size());
    QVector<TGroup> groups;
    try {
        for (const TPkDocument &d : Documents) {
            const auto first = start.constFind(d.DocumentID);
            if (first == start.constEnd())
                continue;
            const TKind kind = kindOf(d);
            groups.clear();
            for (qsizetype k = *first; k < order.size() && order[k]->DocumentID == d.DocumentID; ++k) {
                const TPkItem &i = *order[k];
                std::optional<QString> key;
                if (i.ProductType)
                    key = i.ProductType->toUpper();
                auto g = std::find_if(groups.begin(), groups.end(),
                                      [&](const TGroup &x) { return x.TaxValue == i.TaxValue && x.TypeKey == key; });
                if (g == groups.end()) {
                    groups.append(TGroup{i.TaxValue, key, &i, {}});
                    g = groups.end() - 1;
                }
                addItem(kind, i, g->Sums);
            }
            std::sort(groups.begin(), groups.end(), groupBefore);
            for (const TGroup &g : groups) {
                TPkDocRow r;
                r.DocumentID = d.DocumentID;
                r.DocumentDate = d.DocumentDate;
                r.DocumentType = d.DocumentType;
                r.Number = d.Number;
                r.DocReturn = d.DocReturn;
                r.DocumentCurrency = d.DocumentCurrency;
                r.ExchangeListID = d.ExchangeListID;
                r.TaxValue = toDouble(g.TaxValue, 6);
                r.Note = g.First->Note;
                r.ProductType = g.First->ProductType.value_or(QString());
                // Must list the members in the order of TSum, because the loop below pairs each
                // with the sum and scale of the same index.
                double *out[SumCount] = {&r.DebitIn, &r.DebitInTax, &r.DebitInFin, &r.DebitInFinTax,
                                         &r.Debit,   &r.DebitTax,   &r.DebitAmountIn, &r.DebitAmountInTax,
                                         &r.DebitAmountOut, &r.Credit, &r.CreditTax};
                for (int k = 0; k < SumCount; ++k)
                    *out[k] = toDouble(g.Sums[k], SumScale[k]);
                rows.append(std::move(r));
            }
        }
    } catch (const Overflow &) {
        // One overflow discards the rows already built as well, so the caller gets the whole book
        // or nothing.
        return std::nullopt;
    }
    return rows;
}

} // namespace salesbookwizard
