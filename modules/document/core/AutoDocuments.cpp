// The documents the module writes by itself: the follow-up documents of a chain (invoice from a
// receipt, order from a reservation, ...), the automatic price change and its copy, the internal
// transfer, and the copy of a whole document. Everything a builder needs from the product module
// and the exchange list (which may ask the user) is gathered first; the rows are then written in
// one transaction, so a failure or a declined question leaves nothing behind.

#include "core/BetterRoundUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "plugin/IConsole.h"
#include "plugin/ProductIntf.h"

#include "CurrencyService.h"
#include "DocNumbering.h"
#include "DocumentResourceStrings.h"
#include "InvoiceDMUnit.h"
#include "StockValuation.h"

namespace document {

namespace {

// Message texts arrive as UTF-8 bytes, so they are decoded as such before they go into a format
// call.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Returns an empty pointer when there is no console or the console cannot supply the module.
// Callers test the result before use: the builders then return -1, while the stock warning and the
// price analysis end without a message.
pel::IntfPtr<IProduct> productModule(IConsole *Console)
{
    pel::IntfPtr<IProduct> product;
    if (!Console || !Console->FindModule(product))
        return {};
    return product;
}

// A substring test, so Type must be a one-letter code. The letters found here are priced from the
// warehouse selling price in buildFollowUp; the rest are priced from the product's input price.
bool isOutputType(const QString &Type)
{
    return QStringLiteral("REPHTG").contains(Type);
}

// The header column set when the id is a real one (0 or less is never written).
void addRef(QList<QPair<QString, QVariant>> &Columns, const char *Name, int ID)
{
    // Leaving the column out of the INSERT lets the database apply its own default instead of
    // storing 0 or a negative id.
    if (ID >= 1)
        Columns.append({QString::fromLatin1(Name), ID});
}

} // namespace

// Writes number, exchange list copy, header, items and service objects in that order within one
// transaction, because the later rows need the id of the header. An empty item list still gives a
// document, with a header and no rows. Returns the new document id; a failure leaves through an
// exception, never through a return value.
int TInvoiceDM::WriteAutoDocument(const AutoDocument &Document, QString &Number)
{
    pel::Connection &c = connection();
    QString number;
    int id = 0;
    try {
        pel::Transaction tx(c);
        // The number is taken inside the transaction, so an exception raised while it is
        // determined ends the whole write before a header exists.
        number = GetDocNum(Document.Type, Document.DocReturn, Document.Date, Document.WarehouseID,
                           Document.InWarehouseID, 0);
        QStringList names{QStringLiteral("documenttype"), QStringLiteral("number")};
        // An empty number is stored as NULL and not as an empty text.
        pel::SqlParams params{{QStringLiteral("documenttype"), Document.Type},
                              {QStringLiteral("number"), number.isEmpty() ? QVariant() : QVariant(number)}};
        if (Document.ExchangeListID >= 1) {
            // A private copy: later edits of the source's rates do not change this document.
            CopyDataSet(QStringLiteral("exchangelist"),
                        QStringLiteral("exchangelistid=%1").arg(Document.ExchangeListID), {});
            // The id has to be read before the currencyexchange copy below, whose inserts would
            // replace it as the last one.
            const int list = GetLastInsertID();
            // The copied rates have their exchangelistid overwritten with the new list, so they
            // hang on the private copy and not on the source list.
            CopyDataSet(QStringLiteral("currencyexchange"),
                        QStringLiteral("exchangelistid=%1").arg(Document.ExchangeListID),
                        {QStringLiteral("exchangelistid=%1").arg(list)});
            names << QStringLiteral("exchangelistid");
            params.insert(QStringLiteral("exchangelistid"), list);
        }
        // Column names become part of the SQL text and also name the placeholders, while the
        // values are bound. They must therefore be fixed names from code, and none may repeat
        // documenttype, number or exchangelistid, or the INSERT would name a column twice.
        for (const auto &column : Document.Columns) {
            names << column.first;
            params.insert(column.first, column.second);
        }
        QStringList placeholders;
        for (const QString &n : names)
            placeholders << QLatin1Char(':') + n;
        c.exec(QStringLiteral("INSERT INTO document (%1) VALUES (%2)")
                   .arg(names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
               params);
        // Read directly after the header INSERT: the item rows and copies that follow create ids
        // of their own.
        id = static_cast<int>(c.lastInsertId());
        // The new document is reported to the numbering while the transaction is still open and
        // over the same connection.
        TDocNumbering(c).Count({id});

        // Blocks of rows keep a long document to a few statements.
        constexpr int block = 400;
        const QList<AutoItem> &items = Document.Items;
        // With 900 items the blocks cover the indexes 0 to 399, 400 to 799 and 800 to 899, so
        // three statements are sent.
        for (int start = 0; start < items.size(); start += block) {
            const int end = std::min(static_cast<int>(items.size()), start + block);
            QString values;
            pel::SqlParams p;
            p.insert(QStringLiteral("document"), id);
            for (int i = start; i < end; ++i) {
                const AutoItem &it = items.at(i);
                const QString n = QString::number(i);
                // The index i runs through the whole document and not per block, so sort goes on
                // with 401 at the start of the second block. The order of the placeholders must
                // match the column list in the INSERT below; the literals 'P' and 'T' fill
                // specialrebatetype and costtype. All rows of a block share the one :document
                // parameter.
                values += QStringLiteral("%1(:document, %2, :pr%3, :pn%3, :q%3, :p%3, :p2_%3, :r%3, :rt%3, :sr%3, 'P',"
                                         " :m%3, :mt%3, 'T', :t%3, :tv%3, :it%3, :iv%3)")
                              .arg(i > start ? QStringLiteral(", ") : QString())
                              .arg(i + 1)
                              .arg(n);
                p.insert(QStringLiteral("pr") + n, it.ProductID);
                p.insert(QStringLiteral("pn") + n, it.ProductName);
                p.insert(QStringLiteral("q") + n, it.Quantity);
                p.insert(QStringLiteral("p") + n, it.Price);
                // The underscore keeps the names apart. Without it the second price of item 1
                // would be called p21, which is already the price of item 21.
                p.insert(QStringLiteral("p2_") + n, it.Price2);
                p.insert(QStringLiteral("r") + n, it.Rebate);
                p.insert(QStringLiteral("rt") + n, it.RebateType);
                p.insert(QStringLiteral("sr") + n, it.SpecialRebate);
                p.insert(QStringLiteral("m") + n, it.Margin);
                p.insert(QStringLiteral("mt") + n, it.MargineType);
                p.insert(QStringLiteral("t") + n, it.TaxID);
                p.insert(QStringLiteral("tv") + n, it.TaxValue);
                p.insert(QStringLiteral("it") + n, it.InTax);
                p.insert(QStringLiteral("iv") + n, it.ItemValue);
            }
            c.exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, productname, quantity, price,"
                                  " price2, rebate, rebatetype, specialrebate, specialrebatetype, margin, marginetype,"
                                  " costtype, taxid, taxvalue, intax, itemvalue) VALUES ")
                       + values,
                   p);
        }
        // Copies the links of the source document to the new one by replacing documentid. With a
        // source of 0 or less nothing is copied.
        if (Document.ServiceObjectsFrom >= 1)
            CopyDataSet(QStringLiteral("serviceobjectdocument"),
                        QStringLiteral("documentid=%1").arg(Document.ServiceObjectsFrom),
                        {QStringLiteral("documentid=%1").arg(id)});
        // Anything thrown before this point skips the commit, so header, items and exchange list
        // copy stand or fall together.
        tx.commit();
    } catch (const EAbort &) {
        // This handler comes before the general one so that an abort reaches the caller unchanged
        // and is not turned into an error message.
        throw;
    } catch (const std::exception &e) {
        // Other failures get a message naming the document type, with the original text kept
        // inside it.
        throw pel::Error(pel::Format(S(AUTO_DOC_NOT_WRITTEN), {Document.Type, QString::fromUtf8(e.what())}));
    }
    // Set after the commit, so the caller never receives the number of a document that was not
    // written.
    Number = number;
    return id;
}

// Shows a warning when the stock of the product in the warehouse is at or below the limit: with a
// limit of 5, a stock of 5 warns and a stock of 6 does not. It has no result and stops nothing.
// The builders call it after the document has been written.
void TInvoiceDM::CheckAmount(double AmountLimit, int ProductID, int WarehouseID, const QString &ProductName,
                             const QString &WarehouseName)
{
    pel::IntfPtr<IProduct> product = productModule(m_console);
    if (!product)
        return;
    // Both sides are rounded to six decimals, so that floating point remainders do not decide the
    // comparison.
    const double stock = BetterRoundTo(product->GetProductAmount(ProductID, WarehouseID), -6);
    if (BetterRoundTo(AmountLimit, -6) < stock)
        return;
    TProductDesc desc;
    // Products of type 'u', and those the product module cannot describe, give no warning. The
    // description is fetched after the limit test, which spares the lookup when stock is
    // sufficient.
    if (!product->GetProduct(ProductID, WarehouseID, desc) || desc.ProductType == QLatin1Char('u'))
        return;
    pel::MessageDlg(pel::Format(S(LIMIT_AMN_WRN), {ProductName, WarehouseName, pel::FormatFloat(QStringLiteral("0.######"), stock)}),
                    pel::MessageKind::Warning, pel::Ok);
}

namespace {

// The input of buildFollowUp. Several builders fill it with a positional brace list, so the order
// of the fields is part of the contract: a field moved or inserted in the middle would shift ids
// into the wrong columns without a compile error, since most of them are plain int.
struct FollowUp
{
    QString Type;
    int SourceDocumentID = 0;
    QDate DocumentDate, ValuteDate;
    QString Currency, DocReturn, Comment;
    int WarehouseID = 0, ExchangeListID = 0, ReservationID = 0, PartnerID = 0, PartnerAddressID = 0, VehicleID = 0,
        TransporterErrandID = 0;
    // A negative limit switches the stock warning off. 0 is a real limit, which warns once the
    // stock is used up.
    double AmountLimit = -1;
};

} // namespace

// The shared frame of the ten follow-up builders; the table of their differences is here.
static int buildFollowUp(TInvoiceDM &dm, IConsole *console, const FollowUp &f, const QList<int> &ProductIDs,
                         const QList<double> &Quantities, const QStringList &ProductNames, QString &Number)
{
    // Cleared first, so that a refused call does not leave an old number with the caller. The
    // result is -1 without a product module, 0 when the user may not add this type, and otherwise
    // the id of the new document. Prices are worked out completely before WriteAutoDocument opens
    // its transaction.
    Number.clear();
    pel::IntfPtr<IProduct> product = productModule(console);
    if (!product)
        return -1;
    if (!dm.Can(f.Type, QStringLiteral("add")))
        return 0;
    const QString t = f.Type;
    const bool output = isOutputType(t);
    // The types R, E, P and H carry a partner with address, vehicle and transporter errand, and a
    // value date of their own.
    const bool party = QStringLiteral("REPH").contains(t);
    // R, E and T are the types that can warn about low stock once they are written.
    const bool warns = QStringLiteral("RET").contains(t);

    TInvoiceDM::AutoDocument d;
    d.Type = t;
    // Types without a return mark of their own (T, D, Y and G) get the fixed value "n", whatever
    // the caller supplied.
    d.DocReturn = QStringLiteral("REPHKC").contains(t) ? f.DocReturn : QStringLiteral("n");
    d.Date = f.DocumentDate;
    d.WarehouseID = f.WarehouseID;
    d.ExchangeListID = f.ExchangeListID;
    d.ServiceObjectsFrom = QStringLiteral("REPHT").contains(t) ? f.SourceDocumentID : 0;
    // R, E, P, H and T get -1, K, C and G get 1, and what remains, D and Y, gets 0. Direction and
    // pricing are separate choices: G has direction 1 but takes the selling price like the output
    // types.
    const int direction = QStringLiteral("REPHT").contains(t) ? -1 : QStringLiteral("KCG").contains(t) ? 1 : 0;
    // Without a partner the value date is simply the document date; FollowUp.ValuteDate may then
    // be left invalid, as it is not read.
    d.Columns = {{QStringLiteral("warehouseid"), f.WarehouseID},
                 {QStringLiteral("direction"), direction},
                 {QStringLiteral("documentdate"), f.DocumentDate},
                 {QStringLiteral("valutedate"), party ? f.ValuteDate : f.DocumentDate},
                 {QStringLiteral("documentissuedate"), f.DocumentDate},
                 {QStringLiteral("documentcurrency"), f.Currency}};
    // These types also store the currency of the input prices, which here equals the document
    // currency because the item prices are converted to it below.
    if (QStringLiteral("KCDY").contains(t))
        d.Columns.append({QStringLiteral("inputcurrency"), f.Currency});
    if (QStringLiteral("TDYG").contains(t))
        d.Columns.append({QStringLiteral("comment"), f.Comment});
    // The link to a reservation is written for R alone, and addRef drops it when the id is 0.
    if (t == QLatin1String("R"))
        addRef(d.Columns, "reservationid", f.ReservationID);
    if (party) {
        addRef(d.Columns, "partnerid", f.PartnerID);
        addRef(d.Columns, "partneraddressid", f.PartnerAddressID);
        addRef(d.Columns, "vehicleid", f.VehicleID);
        addRef(d.Columns, "transporterrandid", f.TransporterErrandID);
    }
    int user = 0;
    QString userName;
    dm.GetPublisher(user, userName, true);
    // A publisher id below 1 means that no user is known, and is stored as NULL.
    d.Columns.append({QStringLiteral("userid"), user >= 1 ? QVariant(user) : QVariant()});

    QChar priceType;
    QString warehouseCurrency;
    dm.GetWarehousePriceTypeAndCurrency(f.WarehouseID, priceType, warehouseCurrency);
    // Price type 'm' turns off rounding in the price conversions. The same type is handed to
    // RoundIfNotRetail for the item value, so both follow the warehouse.
    const bool round = priceType != QLatin1Char('m');
    QString warehouseName;
    // The name is used in the warning text only, so other types skip the lookup.
    if (warns)
        dm.GetWarehouseById(f.WarehouseID, warehouseName);

    // Holds indexes into the input lists, not product ids. Skipped products are missing from it,
    // so they are not checked against the stock limit later.
    QList<int> warned;
    for (int i = 0; i < ProductIDs.size(); ++i) {
        TProductDesc desc;
        if (!product->GetProduct(ProductIDs.at(i), f.WarehouseID, desc))
            continue; // unknown to the product module: left out, the positions stay consecutive
        TInvoiceDM::AutoItem it;
        it.ProductID = ProductIDs.at(i);
        // The three lists run parallel by index. If one is shorter, value() returns 0 or an empty
        // text instead of reading past the end.
        it.Quantity = Quantities.value(i);
        it.ProductName = ProductNames.value(i);
        it.TaxValue = desc.TaxValue;
        it.TaxID = desc.TaxID;
        // The selling price is in the currency of the warehouse if it has one, otherwise in that
        // of the product. Conversion must start from this currency, not from the document's.
        const QString from = warehouseCurrency.isEmpty() ? product->GetProductCurrency(it.ProductID) : warehouseCurrency;
        const double sellingPrice =
            dm.GetDocumentCurrPrice(product->GetProductPrice(it.ProductID, f.WarehouseID), from, f.Currency, round);
        if (output) {
            it.Price = sellingPrice;
            // R and E also keep the supply price in the document currency. It starts from the
            // product's own currency even if the warehouse has another one.
            if (t == QLatin1String("R") || t == QLatin1String("E"))
                it.Price2 = dm.GetDocumentCurrPrice(desc.SupplyPrice, product->GetProductCurrency(it.ProductID),
                                                    f.Currency, round);
            it.ItemValue = TInvoiceDM::RoundIfNotRetail(priceType, it.Quantity * it.Price, -2);
        } else {
            // The input price comes first; the general product price, with its own currency, steps
            // in when the converted input price is exactly 0.
            it.Price = dm.GetDocumentCurrPrice(desc.InputPrice, desc.InputPriceCurrency, f.Currency, round);
            if (it.Price == 0)
                it.Price = dm.GetDocumentCurrPrice(desc.Price, desc.PriceCurrency, f.Currency, round);
            it.Rebate = desc.Rebate;
            // The value after rebate: 10 pieces at 50 with a rebate of 20 per cent give 10 * 50 *
            // 0.8 = 400.
            it.ItemValue = TInvoiceDM::RoundIfNotRetail(priceType, it.Quantity * it.Price * (1 - it.Rebate / 100), -2);
            it.Price2 = sellingPrice;
            it.InTax = desc.TaxValue;
            // Nothing to compare against when the purchase value is 0: the margin stays 0.
            it.Margin = it.ItemValue != 0 ? (it.Price2 * it.Quantity / it.ItemValue - 1) * 100 : 0;
        }
        d.Items.append(it);
        if (warns)
            warned.append(i);
    }
    // If this throws, no warnings follow.
    const int id = dm.WriteAutoDocument(d, Number);
    // The warnings wait until the transaction is over, so no dialog holds it open while the user
    // reads.
    if (warns && f.AmountLimit >= 0)
        for (int i : warned)
            dm.CheckAmount(f.AmountLimit, ProductIDs.at(i), f.WarehouseID, ProductNames.value(i), warehouseName);
    return id;
}

// The one builder that passes a reservation id on. The empty braces in the list stand for Comment,
// which type R does not write.
int TInvoiceDM::AutoInvoice(int SourceDocumentID, const QDate &DocumentDate, const QDate &ValuteDate,
                            const QString &Currency, const QString &DocReturn, int WarehouseID, int ExchangeListID,
                            int ReservationID, int PartnerID, int PartnerAddressID, int VehicleID,
                            int TransporterErrandID, double AmountLimit, const QList<int> &ProductIDs,
                            const QList<double> &Quantities, const QStringList &ProductNames, QString &Number)
{
    return buildFollowUp(*this, m_console,
                         {QStringLiteral("R"), SourceDocumentID, DocumentDate, ValuteDate, Currency, DocReturn, {},
                          WarehouseID, ExchangeListID, ReservationID, PartnerID, PartnerAddressID, VehicleID,
                          TransporterErrandID, AmountLimit},
                         ProductIDs, Quantities, ProductNames, Number);
}

// Takes the same path as AutoInvoice with type E. The 0 in the list stands in the place of the
// reservation id, so the header gets no such link.
int TInvoiceDM::AutoReservation(int SourceDocumentID, const QDate &DocumentDate, const QDate &ValuteDate,
                                const QString &Currency, const QString &DocReturn, int WarehouseID,
                                int ExchangeListID, int PartnerID, int PartnerAddressID, int VehicleID,
                                int TransporterErrandID, double AmountLimit, const QList<int> &ProductIDs,
                                const QList<double> &Quantities, const QStringList &ProductNames, QString &Number)
{
    return buildFollowUp(*this, m_console,
                         {QStringLiteral("E"), SourceDocumentID, DocumentDate, ValuteDate, Currency, DocReturn, {},
                          WarehouseID, ExchangeListID, 0, PartnerID, PartnerAddressID, VehicleID, TransporterErrandID,
                          AmountLimit},
                         ProductIDs, Quantities, ProductNames, Number);
}

// Type P has partner data and a value date but no stock warning, hence the fixed limit of -1.
int TInvoiceDM::AutoOffer(int SourceDocumentID, const QDate &DocumentDate, const QDate &ValuteDate,
                          const QString &Currency, const QString &DocReturn, int WarehouseID, int ExchangeListID,
                          int PartnerID, int PartnerAddressID, int VehicleID, int TransporterErrandID,
                          const QList<int> &ProductIDs, const QList<double> &Quantities,
                          const QStringList &ProductNames, QString &Number)
{
    return buildFollowUp(*this, m_console,
                         {QStringLiteral("P"), SourceDocumentID, DocumentDate, ValuteDate, Currency, DocReturn, {},
                          WarehouseID, ExchangeListID, 0, PartnerID, PartnerAddressID, VehicleID, TransporterErrandID,
                          -1},
                         ProductIDs, Quantities, ProductNames, Number);
}

// Handled like type P in the shared builder: selling prices, direction -1, partner columns, no
// second price and no stock warning.
int TInvoiceDM::AutoCashInvoice(int SourceDocumentID, const QDate &DocumentDate, const QDate &ValuteDate,
                                const QString &Currency, const QString &DocReturn, int WarehouseID,
                                int ExchangeListID, int PartnerID, int PartnerAddressID, int VehicleID,
                                int TransporterErrandID, const QList<int> &ProductIDs,
                                const QList<double> &Quantities, const QStringList &ProductNames, QString &Number)
{
    return buildFollowUp(*this, m_console,
                         {QStringLiteral("H"), SourceDocumentID, DocumentDate, ValuteDate, Currency, DocReturn, {},
                          WarehouseID, ExchangeListID, 0, PartnerID, PartnerAddressID, VehicleID, TransporterErrandID,
                          -1},
                         ProductIDs, Quantities, ProductNames, Number);
}

// Type T has no partner, so the struct is filled by name and the unused ids stay 0. The value date
// falls back to the document date, the return mark becomes "n", and the service objects of the
// source document are copied.
int TInvoiceDM::AutoProductionIn(int SourceDocumentID, const QDate &DocumentDate, const QString &Currency,
                                 const QString &Comment, int WarehouseID, int ExchangeListID, double AmountLimit,
                                 const QList<int> &ProductIDs, const QList<double> &Quantities,
                                 const QStringList &ProductNames, QString &Number)
{
    FollowUp f;
    f.Type = QStringLiteral("T");
    f.SourceDocumentID = SourceDocumentID;
    f.DocumentDate = DocumentDate;
    f.Currency = Currency;
    f.Comment = Comment;
    f.WarehouseID = WarehouseID;
    f.ExchangeListID = ExchangeListID;
    f.AmountLimit = AmountLimit;
    return buildFollowUp(*this, m_console, f, ProductIDs, Quantities, ProductNames, Number);
}

namespace {

// For the types without source document and partner. The ids not set here stay 0 and AmountLimit
// stays -1, so no references are written and no stock is checked.
FollowUp plain(const char *Type, const QDate &Date, const QString &Currency, const QString &DocReturn,
               const QString &Comment, int WarehouseID, int ExchangeListID)
{
    FollowUp f;
    f.Type = QString::fromLatin1(Type);
    f.DocumentDate = Date;
    f.Currency = Currency;
    f.DocReturn = DocReturn;
    f.Comment = Comment;
    f.WarehouseID = WarehouseID;
    f.ExchangeListID = ExchangeListID;
    return f;
}

} // namespace

// Type K takes its item prices from the input price with the product's rebate, and places the
// selling price beside them as the second price.
int TInvoiceDM::AutoReceipt(const QDate &DocumentDate, const QString &Currency, const QString &DocReturn,
                            int WarehouseID, int ExchangeListID, const QList<int> &ProductIDs,
                            const QList<double> &Quantities, const QStringList &ProductNames, QString &Number)
{
    return buildFollowUp(*this, m_console, plain("K", DocumentDate, Currency, DocReturn, {}, WarehouseID, ExchangeListID),
                         ProductIDs, Quantities, ProductNames, Number);
}

// Type C takes the same branches as K in the shared builder; the two documents differ in their
// type letter and in whatever numbering follows from it.
int TInvoiceDM::AutoCommisionIn(const QDate &DocumentDate, const QString &Currency, const QString &DocReturn,
                                int WarehouseID, int ExchangeListID, const QList<int> &ProductIDs,
                                const QList<double> &Quantities, const QStringList &ProductNames, QString &Number)
{
    return buildFollowUp(*this, m_console, plain("C", DocumentDate, Currency, DocReturn, {}, WarehouseID, ExchangeListID),
                         ProductIDs, Quantities, ProductNames, Number);
}

// Type D is priced like a receipt but has direction 0. It takes a comment in place of a return
// mark.
int TInvoiceDM::AutoOrder(const QDate &DocumentDate, const QString &Currency, const QString &Comment, int WarehouseID,
                          int ExchangeListID, const QList<int> &ProductIDs, const QList<double> &Quantities,
                          const QStringList &ProductNames, QString &Number)
{
    return buildFollowUp(*this, m_console, plain("D", DocumentDate, Currency, {}, Comment, WarehouseID, ExchangeListID),
                         ProductIDs, Quantities, ProductNames, Number);
}

// Treated by the shared builder exactly as type D, apart from the letter.
int TInvoiceDM::AutoRequestForProposal(const QDate &DocumentDate, const QString &Currency, const QString &Comment,
                                       int WarehouseID, int ExchangeListID, const QList<int> &ProductIDs,
                                       const QList<double> &Quantities, const QStringList &ProductNames,
                                       QString &Number)
{
    return buildFollowUp(*this, m_console, plain("Y", DocumentDate, Currency, {}, Comment, WarehouseID, ExchangeListID),
                         ProductIDs, Quantities, ProductNames, Number);
}

// Type G uses the selling price for its items, although its direction is 1.
int TInvoiceDM::AutoProductionOut(const QDate &DocumentDate, const QString &Currency, const QString &Comment,
                                  int WarehouseID, int ExchangeListID, double /*AmountLimit: no warning for G*/,
                                  const QList<int> &ProductIDs, const QList<double> &Quantities,
                                  const QStringList &ProductNames, QString &Number)
{
    return buildFollowUp(*this, m_console, plain("G", DocumentDate, Currency, {}, Comment, WarehouseID, ExchangeListID),
                         ProductIDs, Quantities, ProductNames, Number);
}

// --- copying --------------------------------------------------------------------------------------

int TInvoiceDM::CopyDocument(int DocumentID, int ExchangeListID, QStringList &Values)
{
    pel::Connection &c = connection();
    // Values holds "column=value" texts that replace columns of the copied header. The source type
    // is read first because it decides whether a right must be checked and which type an error
    // message names.
    const QString sourceType =
        c.scalar(QStringLiteral("SELECT documenttype FROM document WHERE documentid = :id"), {{QStringLiteral("id"), DocumentID}})
            .toString();
    QString type = sourceType;
    // Looks for a new type among the overrides, ignoring case and spaces around the name. If there
    // are several, the last one counts here.
    for (const QString &v : Values)
        if (v.section(QLatin1Char('='), 0, 0).trimmed().compare(QLatin1String("documenttype"), Qt::CaseInsensitive) == 0)
            type = v.section(QLatin1Char('='), 1);
    // A copy of the same type is not checked here; only a change of type needs the right to add
    // the new one. Without it the result is 0 and nothing is written.
    if (type != sourceType && !Can(type, QStringLiteral("add")))
        return 0;
    int id = 0;
    try {
        pel::Transaction tx(c);
        if (ExchangeListID > 0) {
            CopyDataSet(QStringLiteral("exchangelist"), QStringLiteral("exchangelistid=%1").arg(ExchangeListID), {});
            const int list = GetLastInsertID();
            CopyDataSet(QStringLiteral("currencyexchange"), QStringLiteral("exchangelistid=%1").arg(ExchangeListID),
                        {QStringLiteral("exchangelistid=%1").arg(list)});
            // Values belongs to the caller and still holds this entry after the call. It must be
            // added before the header is copied, or the copy would not point to its own exchange
            // list.
            Values.append(QStringLiteral("exchangelistid=%1").arg(list));
        }
        // Exactly one header must be copied. An unknown DocumentID ends here with an exception,
        // which also undoes the exchange list copied above.
        if (CopyDataSet(QStringLiteral("document"), QStringLiteral("documentid=%1").arg(DocumentID), Values) != 1)
            throw pel::Error(QStringLiteral("Dokument %1 ne postoji.").arg(DocumentID));
        // Must be read before the detail tables are copied, as their inserts change the last id.
        id = GetLastInsertID();
        TDocNumbering(c).Count({id});
        // Items, costs and service object links follow the header; each copied row is moved to the
        // new document by its documentid.
        for (const char *table : {"documentitem", "documentcost", "serviceobjectdocument"})
            CopyDataSet(QString::fromLatin1(table), QStringLiteral("documentid=%1").arg(DocumentID),
                        {QStringLiteral("documentid=%1").arg(id)});
        tx.commit();
    } catch (const EAbort &) {
        throw;
    } catch (const std::exception &e) {
        throw pel::Error(pel::Format(S(AUTO_DOC_NOT_WRITTEN), {type, QString::fromUtf8(e.what())}));
    }
    return id;
}

// --- price changes --------------------------------------------------------------------------------

void TInvoiceDM::AnalysePriceChanges(const QString &PriceField, const QString &WarehouseField, const QString &Currency,
                                     QList<int> &ProductIDs, QList<double> &Prices, QList<double> &Quantities,
                                     bool UseItemQuantity)
{
    // Compares the items of the open document with the warehouse prices and appends those that
    // differ to ProductIDs, Prices and Quantities. The three lists stay parallel and are not
    // cleared, so existing entries remain and also count in the duplicate test below.
    pel::IntfPtr<IProduct> product = productModule(m_console);
    if (!product)
        return;
    // The caller names the warehouse column and, with PriceField, the price column, so either side
    // of a document with two warehouses can be examined.
    const int warehouse = DocumentZQ->fieldByName(WarehouseField).asInteger();
    const QString docType = DocumentZQ->fieldByName(QStringLiteral("documenttype")).asString();
    QChar priceType;
    QString warehouseCurrency;
    GetWarehousePriceTypeAndCurrency(warehouse, priceType, warehouseCurrency);
    QChar methodOverride;
    bool autoChange = false, onlyFree = false;
    GetWarehouseMethodTypeAndAutoPriceChange(warehouse, methodOverride, autoChange, onlyFree);
    // A method set on the warehouse applies to all items; without one it is looked up by product
    // type.
    const bool overridden = MethodIsSet(methodOverride);

    pel::DataSet &items = *DocumentItemZQ;
    items.disableControls();
    // Puts the item cursor back on the first row and enables the controls on any way out of the
    // function, including an exception from a price lookup in the loop.
    struct Restore
    {
        pel::DataSet &ds;
        ~Restore()
        {
            ds.first();
            ds.enableControls();
        }
    } restore{items};
    for (items.first(); !items.eof(); items.next()) {
        const int productID = items.fieldByName(QStringLiteral("productid")).asInteger();
        const QChar type = GetProductType(productID);
        const QChar method = overridden ? methodOverride : GetPriceMethod(type);
        // Left out are products of type 'u', and those of type 'p' when their price method is 'P'.
        if (type == QLatin1Char('u') || (type == QLatin1Char('p') && method == QLatin1Char('P')))
            continue;
        const double warehousePrice = product->GetProductPrice(productID, warehouse);
        const QString from = warehouseCurrency.isEmpty() ? product->GetProductCurrency(productID) : warehouseCurrency;
        const double itemPrice = items.fieldByName(PriceField).asFloat();
        // The item price is converted to the currency of the warehouse price and both are compared
        // at two decimals, so a difference below a hundredth does not cause a price change.
        if (BetterRoundTo(warehousePrice, -2) == GetDocumentCurrPrice(itemPrice, Currency, from, true))
            continue;
        const double quantity = items.fieldByName(QStringLiteral("quantity")).asFloat();
        const bool isReturn = BetterRoundTo(quantity, -6) < 0;
        double q;
        // An ordinary item takes its own quantity or the whole stock of the warehouse, as
        // UseItemQuantity says. A return keeps its negative sign on M and R and is turned round on
        // other types: -3 stays -3 on R and becomes 3 elsewhere.
        if (!isReturn)
            q = UseItemQuantity ? quantity : product->GetProductAmount(productID, warehouse);
        else
            q = (docType == QLatin1String("M") || docType == QLatin1String("R")) ? quantity : -quantity;
        const double rq = BetterRoundTo(q, -6);
        // The stock figure already covers the whole product, so a second row of it would count the
        // same stock twice. Returns and item quantities belong to their own row and may repeat a
        // product.
        if (!isReturn && !UseItemQuantity && ProductIDs.contains(productID))
            continue;
        // A stock figure has to be above 0, since without stock there is nothing to revalue.
        // Returns and item quantities may be negative but not 0.
        if (((isReturn || UseItemQuantity) && rq != 0) || (!isReturn && !UseItemQuantity && rq > 0)) {
            ProductIDs.append(productID);
            // Stored in the currency of the document, not in that of the warehouse; whoever writes
            // the price change must pass that currency along.
            Prices.append(itemPrice);
            Quantities.append(q);
        }
    }
}

namespace {

// What AutoPriceChange and CopyPriceChange hand to writePriceChange. The two currencies are
// separate because the new prices may come in another currency than the one the price change is
// kept in.
struct PriceChangeArgs
{
    int ParentID = 0;
    QDate Date;
    QString PriceCurrency;   // the currency of NewPrices
    QString HeaderCurrency;  // the price change's own currency
    QString Comment;
    // Tells an empty comment, which is written, from none at all, where the column is left out.
    bool WithComment = false;
    int WarehouseID = 0, ExchangeListID = 0;
};

} // namespace

// Builds a document of type N with the present warehouse price in Price and the new one in Price2,
// both in the header currency. Products unknown to the product module are left out. The callers
// have already checked the right and the module, so the result is the id from WriteAutoDocument.
static int writePriceChange(TInvoiceDM &dm, IProduct &product, const PriceChangeArgs &a, const QList<int> &ProductIDs,
                            const QList<double> &NewPrices, const QList<double> &Quantities, QString &Number)
{
    QChar priceType;
    QString warehouseCurrency;
    dm.GetWarehousePriceTypeAndCurrency(a.WarehouseID, priceType, warehouseCurrency);
    const bool round = priceType != QLatin1Char('m');

    TInvoiceDM::AutoDocument d;
    d.Type = QStringLiteral("N");
    d.Date = a.Date;
    d.WarehouseID = a.WarehouseID;
    d.ExchangeListID = a.ExchangeListID;
    d.Columns = {{QStringLiteral("warehouseid"), a.WarehouseID},
                 {QStringLiteral("direction"), 0},
                 {QStringLiteral("documentdate"), a.Date},
                 {QStringLiteral("valutedate"), a.Date},
                 {QStringLiteral("documentissuedate"), a.Date},
                 {QStringLiteral("documentcurrency"), a.HeaderCurrency}};
    // The document that caused the price change is linked through the reservationid column.
    if (a.ParentID >= 1)
        d.Columns.append({QStringLiteral("reservationid"), a.ParentID});
    if (a.WithComment)
        d.Columns.append({QStringLiteral("comment"), a.Comment});
    int user = 0;
    QString userName;
    dm.GetPublisher(user, userName, true);
    d.Columns.append({QStringLiteral("userid"), user >= 1 ? QVariant(user) : QVariant()});

    for (int i = 0; i < ProductIDs.size(); ++i) {
        TInvoiceDM::AutoItem it;
        it.ProductID = ProductIDs.at(i);
        it.Quantity = Quantities.value(i);
        it.Price2 = dm.GetDocumentCurrPrice(NewPrices.value(i), a.PriceCurrency, a.HeaderCurrency, round);
        TProductDesc desc;
        if (!product.GetProduct(it.ProductID, a.WarehouseID, desc))
            continue;
        const QString from = warehouseCurrency.isEmpty() ? product.GetProductCurrency(it.ProductID) : warehouseCurrency;
        it.Price = dm.GetDocumentCurrPrice(product.GetProductPrice(it.ProductID, a.WarehouseID), from, a.HeaderCurrency, round);
        // The change is normally a percentage: from 80 to 100 gives 25. If the old price rounds to
        // 0 that would divide by zero, so the difference itself is stored with type "I": from 0 to
        // 50 gives 50.
        if (BetterRoundTo(it.Price, -2) != 0) {
            it.Margin = (it.Price2 / it.Price - 1) * 100;
        } else {
            it.MargineType = QStringLiteral("I");
            it.Margin = it.Price2 - it.Price;
        }
        // The item value rests on the old price; the new value follows from Price2 or the margin.
        it.ItemValue = TInvoiceDM::RoundIfNotRetail(priceType, it.Quantity * it.Price, -2);
        it.ProductName = desc.Name;
        it.TaxValue = desc.TaxValue;
        it.InTax = desc.TaxValue;
        it.TaxID = desc.TaxID;
        d.Items.append(it);
    }
    return dm.WriteAutoDocument(d, Number);
}

// Returns -1 without a product module, 0 without the right to add type N, and otherwise the new
// id. Its comment is always written, even when empty.
int TInvoiceDM::AutoPriceChange(int ParentID, const QDate &Date, const QString &PriceCurrency, const QString &Comment,
                                int WarehouseID, int ExchangeListID, const QList<int> &ProductIDs,
                                const QList<double> &NewPrices, const QList<double> &Quantities, QString &Number)
{
    Number.clear();
    pel::IntfPtr<IProduct> product = productModule(m_console);
    if (!product)
        return -1;
    if (!Can(QStringLiteral("N"), QStringLiteral("add")))
        return 0;
    PriceChangeArgs a;
    a.ParentID = ParentID;
    a.Date = Date;
    a.PriceCurrency = PriceCurrency;
    QString format;
    // The price change is kept in the default currency. If none can be found or it is empty, the
    // currency of the new prices is used, and no conversion between two currencies is needed for
    // them.
    if (!TCurrencyService(connection()).DefaultCurrency(a.HeaderCurrency, format) || a.HeaderCurrency.isEmpty())
        a.HeaderCurrency = PriceCurrency;
    a.Comment = Comment;
    a.WithComment = true;
    a.WarehouseID = WarehouseID;
    a.ExchangeListID = ExchangeListID;
    return writePriceChange(*this, *product, a, ProductIDs, NewPrices, Quantities, Number);
}

// Differs from AutoPriceChange in keeping the given currency for the header too, and in having no
// parent link and no comment. The number is not passed back to the caller.
int TInvoiceDM::CopyPriceChange(const QDate &Date, const QString &Currency, int WarehouseID, int ExchangeListID,
                                const QList<int> &ProductIDs, const QList<double> &NewPrices,
                                const QList<double> &Quantities)
{
    pel::IntfPtr<IProduct> product = productModule(m_console);
    if (!product)
        return -1;
    if (!Can(QStringLiteral("N"), QStringLiteral("add")))
        return 0;
    PriceChangeArgs a;
    a.Date = Date;
    a.PriceCurrency = Currency;
    a.HeaderCurrency = Currency;
    a.WarehouseID = WarehouseID;
    a.ExchangeListID = ExchangeListID;
    QString number;
    return writePriceChange(*this, *product, a, ProductIDs, NewPrices, Quantities, number);
}

// --- internal transfer ------------------------------------------------------------------------------

int TInvoiceDM::AutoInternalTransfer(int SourceID, const QDate &Date, const QString &Currency, int WarehouseID,
                                     int InWarehouseID, int ExchangeListID, double StockLimit,
                                     const QList<int> &ProductIDs, const QList<double> &Quantities,
                                     const QList<double> &InPrices, const QStringList &ProductNames, QString &Number)
{
    // Moves products from WarehouseID to InWarehouseID in a document of type I: Price is the price
    // in the sending warehouse, Price2 the one in the receiving warehouse. The results -1 and 0
    // mean the same as in the other builders.
    Number.clear();
    pel::IntfPtr<IProduct> product = productModule(m_console);
    if (!product)
        return -1;
    if (!Can(QStringLiteral("I"), QStringLiteral("add")))
        return 0;
    const bool havePrices = !InPrices.isEmpty();
    // Built from prices the caller already knows it belongs to Date; otherwise it is made now.
    const QDate date = havePrices ? Date : QDate::currentDate();

    QChar pt, ptIn;
    QString wc, wcIn, warehouseName;
    GetWarehousePriceTypeAndCurrency(WarehouseID, pt, wc);
    GetWarehousePriceTypeAndCurrency(InWarehouseID, ptIn, wcIn);
    GetWarehouseById(WarehouseID, warehouseName);
    // The receiving warehouse decides whether goods enter it at supply price.
    const bool supplyPrices = GetWarehouseInternalSupplyPrice(InWarehouseID);

    AutoDocument d;
    d.Type = QStringLiteral("I");
    d.Date = date;
    d.WarehouseID = WarehouseID;
    // Both warehouses go to the numbering, and both are written to the header below.
    d.InWarehouseID = InWarehouseID;
    d.ExchangeListID = ExchangeListID;
    d.ServiceObjectsFrom = SourceID;
    d.Columns = {{QStringLiteral("warehouseid"), WarehouseID},
                 {QStringLiteral("inwarehouseid"), InWarehouseID},
                 {QStringLiteral("direction"), -1},
                 {QStringLiteral("documentdate"), date},
                 {QStringLiteral("valutedate"), date},
                 {QStringLiteral("documentissuedate"), date},
                 {QStringLiteral("documentcurrency"), Currency}};
    int user = 0;
    QString userName;
    GetPublisher(user, userName, true);
    d.Columns.append({QStringLiteral("userid"), user >= 1 ? QVariant(user) : QVariant()});

    // Indexes of the items really written; the stock check at the end runs over these.
    QList<int> posted;
    for (int i = 0; i < ProductIDs.size(); ++i) {
        TProductDesc desc;
        const int productID = ProductIDs.at(i);
        if (!product->GetProduct(productID, WarehouseID, desc))
            continue;
        AutoItem it;
        it.ProductID = productID;
        it.Quantity = Quantities.value(i);
        it.ProductName = ProductNames.value(i);
        it.TaxValue = desc.TaxValue;
        it.InTax = desc.TaxValue;
        it.TaxID = desc.TaxID;
        // The supply price travels in the special rebate field, without conversion to the document
        // currency.
        it.SpecialRebate = desc.SupplyPrice;
        // Conversion and rounding follow the sending warehouse here. If it has no currency, the
        // price currency of the product is taken.
        it.Price = GetDocumentCurrPrice(product->GetProductPrice(productID, WarehouseID),
                                        wc.isEmpty() ? desc.PriceCurrency : wc, Currency, pt != QLatin1Char('m'));
        const bool roundIn = ptIn != QLatin1Char('m');
        // The incoming price is taken from the caller's list, else from the supply price, else
        // from the receiving warehouse. A list shorter than ProductIDs yields 0 for the missing
        // entries, which leads to the recommended price below.
        if (havePrices)
            it.Price2 = InPrices.value(i);
        else if (supplyPrices)
            it.Price2 = GetDocumentCurrPrice(desc.SupplyPrice, desc.PriceCurrency, Currency, roundIn);
        else
            it.Price2 = GetDocumentCurrPrice(product->GetProductPrice(productID, InWarehouseID),
                                             wcIn.isEmpty() ? desc.PriceCurrency : wcIn, Currency, roundIn);
        // A product without a price in the receiving warehouse would enter it at 0, so the
        // recommended price is tried for each of the three sources.
        if (it.Price2 == 0)
            it.Price2 = GetDocumentCurrPrice(desc.RecommendedPrice, desc.PriceCurrency, Currency, roundIn);
        it.Margin = BetterRoundTo(it.Price, -2) != 0 ? (it.Price2 / it.Price - 1) * 100 : 0;
        // A lower incoming price is also recorded as a rebate in amount: from 100 to 80 the margin
        // is -20 per cent, and the rebate is 20 with type "I".
        if (it.Margin < 0) {
            it.RebateType = QStringLiteral("I");
            it.Rebate = it.Price - it.Price2;
        }
        d.Items.append(it);
        posted.append(i);
    }
    const int id = WriteAutoDocument(d, Number);
    // Checks the sending warehouse, whose stock the transfer reduces, after the document has been
    // committed. A negative limit turns the check off.
    if (StockLimit >= 0)
        for (int i : posted)
            CheckAmount(StockLimit, ProductIDs.at(i), WarehouseID, ProductNames.value(i), warehouseName);
    return id;
}

} // namespace document
