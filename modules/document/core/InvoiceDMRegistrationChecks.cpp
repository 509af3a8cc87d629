// The VAT records of the open document (through the VAT module), the checks the document forms
// run before registering it and their corrections, and the advances settled by it. The item
// loops read their stock, prices and serial-number facts for all products in one grouped
// statement each and compare in memory.

#include <cmath>

#include "core/BetterRoundUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "plugin/BankIntf.h"
#include "plugin/IConsole.h"
#include "plugin/VATIntf.h"

#include "Advances.h"
#include "CheckResourceStrings.h"
#include "CurrencyService.h"
#include "DocNumbering.h"
#include "DocumentChecks.h"
#include "InvoiceDMUnit.h"

namespace document {

namespace {

// Decodes the text as UTF-8 explicitly, so letters outside ASCII in a resource string survive the
// conversion.
QString S(const char *Text)
{
    return QString::fromUtf8(Text);
}

// Only tells the user which module is missing. It neither throws nor stops anything, so the caller
// has to return or supply a fallback value itself.
void noModule(const char *Name)
{
    pel::MessageDlg(pel::Format(S(CMN_NO_MODULE), {S(Name)}), pel::MessageKind::Error, pel::Ok);
}

// Compares the rounded values, not the size of the difference. At two digits 1.001 and 1.004 both
// become 1.00 and match, while 1.004 and 1.006 become 1.00 and 1.01 and do not. Rounding both
// sides the same way makes the exact comparison usable on floating-point figures.
bool same(double A, double B, int Digits)
{
    return BetterRoundTo(A, Digits) == BetterRoundTo(B, Digits);
}

// Holds the item grid still while a loop walks the items, and leaves them on the first row.
struct ItemWalk
{
    explicit ItemWalk(pel::DataSet &Items) : ds(Items) { ds.disableControls(); }
    // Runs on early returns and on exceptions too, so the loops below can leave at the first bad
    // item. The cursor moves before the controls are enabled again, so the grid shows just the
    // final position.
    ~ItemWalk()
    {
        ds.first();
        ds.enableControls();
    }
    // A copy would enable the controls a second time for a single disable.
    ItemWalk(const ItemWalk &) = delete;
    ItemWalk &operator=(const ItemWalk &) = delete;
    pel::DataSet &ds;
};

// Returns one id per row, repeats included, in row order. The cursor ends past the last row, so a
// caller that walks the items afterwards has to start with first() again.
QList<int> itemProducts(pel::DataSet &Items)
{
    QList<int> ids;
    ids.reserve(Items.recordCount());
    // The field is looked up once. The reference reads whichever row the cursor stands on, so it
    // stays right as the loop moves.
    const pel::Field &product = Items.fieldByName(QStringLiteral("productid"));
    for (Items.first(); !Items.eof(); Items.next())
        ids << product.asInteger();
    return ids;
}

// An item quantity counted in whole units, halves to the even unit.
int wholeUnits(double Quantity)
{
    // With the default floating-point rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(Quantity));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// VAT records

void TInvoiceDM::GetVATDesc(TVATDesc &Desc)
{
    // Fills the part of the description that comes from the document header. The base, rate and
    // amount are left for OpenVATItem or CreateVATItem to set.
    const pel::DataSet &d = *DocumentZQ;
    const bool issueDate = TDBIniFile(&connection()).ReadBool(QStringLiteral("Document"), QStringLiteral("VATDocumentIssueDate"), true);
    Desc.BankStatementItemID = 0;
    Desc.DocumentID = d.fieldByName(QStringLiteral("documentid")).asInteger();
    const QString type = d.fieldByName(QStringLiteral("documenttype")).asString();
    // Both flags must be set before the sign turns round. A return that does not correct goods
    // keeps the direction of an ordinary document.
    const bool goodsReturn = d.fieldByName(QStringLiteral("docreturn")).asString() == QLatin1String("y")
                             && d.fieldByName(QStringLiteral("correctgoods")).asString() == QLatin1String("y");
    const QDate date = d.fieldByName(QStringLiteral("documentdate")).value().toDate();
    // For these types the VAT date is the document date, and an ordinary document counts as +1 and
    // a goods return as -1. The next group of types has the opposite signs.
    if (type == QLatin1String("A") || type == QLatin1String("L") || type == QLatin1String("M") || type == QLatin1String("R")) {
        Desc.VATDate = date;
        Desc.Direction = goodsReturn ? -1 : 1;
    } else if (type == QLatin1String("K") || type == QLatin1String("Q") || type == QLatin1String("U")) {
        // The setting, on by default, chooses the issue date over the document date. It affects
        // this group of types only.
        Desc.VATDate = issueDate ? d.fieldByName(QStringLiteral("documentissuedate")).value().toDate() : date;
        Desc.Direction = goodsReturn ? 1 : -1;
    } else if (type == QLatin1String("Z")) {
        Desc.VATDate = date;
        // For type Z the charge type alone gives the sign, and the return flags play no part.
        // Charge type 3 gives 1, charge type 4 gives -1, and an unlisted one gives 0.
        switch (d.fieldByName(QStringLiteral("documentchargetypeid")).asInteger()) {
        case 2: case 3: case 6: case 7: case 9:
            Desc.Direction = 1;
            break;
        case 4: case 5: case 8: case 10:
            Desc.Direction = -1;
            break;
        default:
            Desc.Direction = 0;
        }
    }
    // Type R with number 12 becomes "R-12".
    Desc.Document = type + QLatin1Char('-') + d.fieldByName(QStringLiteral("number")).asString();
    if (type == QLatin1String("A") || type == QLatin1String("Q")) {
        Desc.VATExtraID = 2;
    } else {
        QString code, format;
        const bool hasDefault = TCurrencyService(connection()).DefaultCurrency(code, format);
        // The whole condition is tested before the choice: 3 needs both a known default currency
        // and a document currency that differs from it. Without a default currency the result is
        // 1.
        Desc.VATExtraID = hasDefault && d.fieldByName(QStringLiteral("documentcurrency")).asString() != code ? 3 : 1;
    }
}

// Overwrites only the three amounts in Desc; its other fields reach the module as the caller
// filled them, for instance through GetVATDesc. When the module is missing, Desc stays unchanged.
void TInvoiceDM::OpenVATItem(TVATDesc &Desc, double Base, double Rate, double VAT, bool New)
{
    pel::IntfPtr<IVAT> vat;
    if (!m_console || !m_console->FindModule(vat) || !vat) {
        noModule(CMN_MOD_VAT_NAME);
        return;
    }
    Desc.Value = Base;
    Desc.VATRate = Rate;
    Desc.VAT = VAT;
    vat->OpenVATItem(Desc, New);
}

// Looks for an existing record by DocumentID, while the new record is made from Desc, so both must
// speak of the same document. The rate and the VAT amount decide whether a record exists; the base
// is not compared.
void TInvoiceDM::CreateVATItem(int DocumentID, TVATDesc &Desc, double Base, double Rate, double VAT)
{
    pel::IntfPtr<IVAT> vat;
    if (!m_console || !m_console->FindModule(vat) || !vat) {
        noModule(CMN_MOD_VAT_NAME);
        return;
    }
    // The stored rate and amount carry four decimals: both sides are compared at two, so a
    // record of 20.004 is the record of 20.00 and is not written a second time.
    const bool exists = connection()
                            .scalar(QStringLiteral("SELECT vatitemid FROM vatitem WHERE documentid = :d"
                                                   " AND ROUND(vatrate, 2) = ROUND(:rate, 2) AND ROUND(vat, 2) = ROUND(:vat, 2) LIMIT 1"),
                                    {{QStringLiteral("d"), DocumentID},
                                     {QStringLiteral("rate"), QString::number(BetterRoundTo(Rate, 2), 'f', 2)},
                                     {QStringLiteral("vat"), QString::number(BetterRoundTo(VAT, 2), 'f', 2)}})
                            .isValid();
    // A record already there makes a repeated call do nothing, and Desc keeps the amounts it came
    // with.
    if (exists)
        return;
    Desc.Value = Base;
    Desc.VATRate = Rate;
    Desc.VAT = VAT;
    vat->CreateVATItem(Desc);
}

bool TInvoiceDM::HasVATItem(int DocumentID)
{
    return connection()
               .scalar(QStringLiteral("SELECT COUNT(vatitemid) AS itemcount FROM vatitem WHERE documentid = :d"),
                       {{QStringLiteral("d"), DocumentID}})
               .toInt()
           > 0;
}

void TInvoiceDM::FreeVATItem()
{
    pel::IntfPtr<IVAT> vat;
    if (!m_console || !m_console->FindModule(vat) || !vat) {
        noModule(CMN_MOD_VAT_NAME);
        return;
    }
    // The id is 0 when no document is open, and it is passed on as it is.
    vat->FreeVATItem(openDocumentID());
}

// ---------------------------------------------------------------------------------------------
// Checks before registering

namespace {

// The stock each item is compared with: on the date, or now. The date text must be a date.
QHash<int, double> stockFor(pel::Connection &Connection, const QList<int> &Products, int WarehouseID, const QString &Date)
{
    TDocumentChecks checks(Connection);
    // An empty text is the request for the current stock. A text that is present but unreadable is
    // an error, so a mistyped date cannot silently turn into a comparison with today's stock.
    if (Date.isEmpty())
        return checks.StockNow(Products, WarehouseID);
    // Only the first ten characters are parsed, so a time following the ISO date is ignored.
    const QDate date = QDate::fromString(Date.left(10), Qt::ISODate);
    if (!date.isValid())
        throw pel::Error(pel::Format(S(DOC_CHECK_DATE_ERR), {Date}));
    return checks.StockOnDate(Products, WarehouseID, date);
}

} // namespace

// The date also chooses which item field is compared. Without one, quantity is held against the
// present stock and items with zero quantity are passed over; with one, price2 is held against the
// stock on that day, zeros included. The walk stops at the first difference.
bool TInvoiceDM::CompareDocAndWareAmounts(const QString &Date)
{
    pel::DataSet &items = *DocumentItemZQ;
    // Must stand before the stock is read, because itemProducts already moves the cursor. Its
    // destructor then tidies up even when the date text throws.
    ItemWalk walk(items);
    const QHash<int, double> stock = stockFor(connection(), itemProducts(items),
                                              DocumentZQ->fieldByName(QStringLiteral("warehouseid")).asInteger(), Date);
    const pel::Field &product = items.fieldByName(QStringLiteral("productid"));
    const pel::Field &compared = items.fieldByName(Date.isEmpty() ? QStringLiteral("quantity") : QStringLiteral("price2"));
    for (items.first(); !items.eof(); items.next()) {
        const double value = compared.asFloat();
        if (Date.isEmpty() && BetterRoundTo(value, 6) == 0)
            continue;
        // A product without a stock entry counts as 0, so such an item matches only if its own
        // figure rounds to 0 at six decimals.
        if (!same(value, stock.value(product.asInteger()), 6))
            return false;
    }
    return true;
}

// Uses the same field, skip rule and tolerance as CompareDocAndWareAmounts, so it changes just the
// rows that check would refuse.
void TInvoiceDM::CorrectDocToWareAmounts(const QString &Date)
{
    pel::DataSet &items = *DocumentItemZQ;
    ItemWalk walk(items);
    const QHash<int, double> stock = stockFor(connection(), itemProducts(items),
                                              DocumentZQ->fieldByName(QStringLiteral("warehouseid")).asInteger(), Date);
    const QString name = Date.isEmpty() ? QStringLiteral("quantity") : QStringLiteral("price2");
    for (items.first(); !items.eof(); items.next()) {
        const double value = items.fieldByName(name).asFloat();
        if (Date.isEmpty() && BetterRoundTo(value, 6) == 0)
            continue;
        const double figure = stock.value(items.fieldByName(QStringLiteral("productid")).asInteger());
        if (same(value, figure, 6))
            continue;
        // Posting runs itemBeforePost, so a row that fails validation stops the walk there with
        // the earlier rows already changed. The item query caches its updates, so posted rows wait
        // in memory until they are applied.
        items.edit();
        items.fieldByName(name).setValue(figure);
        items.post();
    }
}

// Compares at two decimals and reports the first item that differs. ProductName is written only on
// failure, so the caller should read it only after a false result. A product without a warehouse
// price is compared with 0.
bool TInvoiceDM::CompareDocAndWarePrices(QString &ProductName)
{
    pel::DataSet &items = *DocumentItemZQ;
    ItemWalk walk(items);
    const QHash<int, double> prices = TDocumentChecks(connection()).WarehousePrices(
        itemProducts(items), DocumentZQ->fieldByName(QStringLiteral("warehouseid")).asInteger());
    for (items.first(); !items.eof(); items.next()) {
        if (!same(items.fieldByName(QStringLiteral("price")).asFloat(),
                  prices.value(items.fieldByName(QStringLiteral("productid")).asInteger()), 2)) {
            ProductName = items.fieldByName(QStringLiteral("productname")).asString();
            return false;
        }
    }
    return true;
}

bool TInvoiceDM::CheckDocZeroPrices(QString &ProductName)
{
    pel::DataSet &items = *DocumentItemZQ;
    ItemWalk walk(items);
    for (items.first(); !items.eof(); items.next()) {
        // The prices are tested after rounding, so 0.004 counts as zero. One of the two being zero
        // is enough to refuse the item.
        if (BetterRoundTo(items.fieldByName(QStringLiteral("price")).asFloat(), 2) == 0
            || BetterRoundTo(items.fieldByName(QStringLiteral("price2")).asFloat(), 2) == 0) {
            ProductName = items.fieldByName(QStringLiteral("productname")).asString();
            return false;
        }
    }
    return true;
}

// Checks that the serial-numbered products have as many service objects linked to the document as
// their items require. Products without serial numbers are passed over, and an empty ProductName
// goes with a true result.
bool TInvoiceDM::CompareDocQuanAndSerNum(QString &ProductName)
{
    ProductName.clear();
    pel::DataSet &items = *DocumentItemZQ;
    ItemWalk walk(items);
    const QList<int> products = itemProducts(items);
    const QSet<int> serial = TDocumentChecks(connection()).SerialProducts(products);
    if (serial.isEmpty())
        return true;
    const QHash<int, int> objects = TDocumentChecks(connection()).ServiceObjectCounts(openDocumentID());
    // Whole units of each product over all items; an item's others are that less its own.
    QHash<int, int> units;
    const pel::Field &product = items.fieldByName(QStringLiteral("productid"));
    const pel::Field &quantity = items.fieldByName(QStringLiteral("quantity"));
    // The totals need a complete walk of their own, because the check of the first item already
    // depends on items further down.
    for (items.first(); !items.eof(); items.next())
        units[product.asInteger()] += wholeUnits(quantity.asFloat());
    for (items.first(); !items.eof(); items.next()) {
        const int id = product.asInteger();
        if (!serial.contains(id))
            continue;
        const double q = quantity.asFloat();
        // With items of 2 and 3 of one product the total is 5. The first item needs |5 - 2| + 2 =
        // 5 objects and the second |5 - 3| + 3 = 5. The item's own quantity enters unrounded: a
        // single item of 1.5 needs |2 - 2| + 1.5 = 1.5, which no whole count of objects can meet.
        const double needed = std::abs(units.value(id) - wholeUnits(q)) + std::abs(q);
        if (BetterRoundTo(needed - objects.value(id), 6) != 0) {
            ProductName = items.fieldByName(QStringLiteral("productname")).asString();
            return false;
        }
    }
    return true;
}

bool TInvoiceDM::ProductHasSerialNumbers(int ProductID)
{
    return TDocumentChecks(connection()).SerialProducts({ProductID}).contains(ProductID);
}

// Adds up the whole units of the product on the other items, leaving out DocumentItemID. Each row
// is rounded by itself, so two rows of 2.5 count as 4, not 5.
int TInvoiceDM::GetProdDocItemCount(int ProductID, int DocumentItemID)
{
    pel::DataSet &items = *DocumentItemZQ;
    // The current row is remembered instead of using ItemWalk, which would leave the caller on the
    // first row.
    const int row = items.recNo();
    items.disableControls();
    int count = 0;
    for (items.first(); !items.eof(); items.next()) {
        if (items.fieldByName(QStringLiteral("productid")).asInteger() == ProductID
            && items.fieldByName(QStringLiteral("documentitemid")).asInteger() != DocumentItemID)
            count += wholeUnits(items.fieldByName(QStringLiteral("quantity")).asFloat());
    }
    // With no current row there is no position to go back to.
    if (row > 0)
        items.setRecNo(row);
    items.enableControls();
    return count;
}

// The condition on so.productid also drops links whose service object is missing, since their
// product reads as NULL.
int TInvoiceDM::GetObjDocItemCount(int DocumentID, int ProductID)
{
    return connection()
        .scalar(QStringLiteral("SELECT COUNT(sod.serviceobjectid) AS ExistedObjCount FROM serviceobjectdocument AS sod"
                               " LEFT JOIN serviceobject AS so ON sod.serviceobjectid = so.serviceobjectid"
                               " WHERE sod.documentid = :d AND so.productid = :p"),
                {{QStringLiteral("d"), DocumentID}, {QStringLiteral("p"), ProductID}})
        .toInt();
}

// The number is trimmed before it is tested, and an empty one gets the same message as a taken
// one. Return flags other than "y" are treated as "n", so ordinary documents and returns are
// looked up apart.
bool TInvoiceDM::ValidateDocumentNumber()
{
    const pel::DataSet &d = *DocumentZQ;
    const QString number = d.fieldByName(QStringLiteral("number")).asString().trimmed();
    const bool unique = !number.isEmpty()
                        && !TDocNumbering(connection())
                                .NumberTaken(d.fieldByName(QStringLiteral("documenttype")).asString(),
                                             d.fieldByName(QStringLiteral("docreturn")).asString() == QLatin1String("y")
                                                 ? QStringLiteral("y")
                                                 : QStringLiteral("n"),
                                             number, d.fieldByName(QStringLiteral("documentid")).asInteger());
    if (unique)
        return true;
    pel::MessageDlg(S(DOC_REG_SAME_NUM_ERR), pel::MessageKind::Error, pel::Ok);
    return false;
}

void TInvoiceDM::SetProductActive()
{
    TDocumentChecks(connection()).SetProductActive(openDocumentID());
}

// ---------------------------------------------------------------------------------------------
// Advances

bool TInvoiceDM::AdvanceExist(int DocumentID, double &AdvanceTotal, double &GeneralTotal, double &GeneralVAT,
                              double &OtherTotal, double &OtherVAT)
{
    // The setting goes to TAdvances together with a callback, so the bank module is asked only if
    // TAdvances calls for a payment.
    const bool withoutPayment = TDBIniFile(&connection()).ReadBool(QStringLiteral("Document"), QStringLiteral("AdvanceWithoutPayment"), false);
    // Gives the credit side of the payments of one advance. Without the bank module it shows the
    // message and answers 0, so the totals are still worked out, with nothing paid for that
    // advance.
    auto paid = [this](int Advance) -> double {
        pel::IntfPtr<IBank> bank;
        if (!m_console || !m_console->FindModule(bank) || !bank) {
            noModule(CMN_MOD_BANK_NAME);
            return 0;
        }
        double debit = 0, credit = 0;
        bank->DocumentPayments(Advance, QString(), debit, credit, false, false, false);
        return credit;
    };
    AdvanceAmounts amounts;
    const bool linked = TAdvances(connection()).AdvanceExist(DocumentID, withoutPayment, paid, amounts);
    // The totals are copied out whatever the result, so the caller's earlier values are
    // overwritten even when no advance is linked.
    AdvanceTotal = amounts.AdvanceTotal;
    GeneralTotal = amounts.GeneralTotal;
    GeneralVAT = amounts.GeneralVAT;
    OtherTotal = amounts.OtherTotal;
    OtherVAT = amounts.OtherVAT;
    return linked;
}

QDate TInvoiceDM::AdvancePayment(int DocumentID, const QDate &Default)
{
    return TAdvances(connection()).AdvancePayment(DocumentID, Default);
}

} // namespace document
