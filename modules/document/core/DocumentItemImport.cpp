/*
 * Fills the items of the open document from an Excel sheet, a text file or an invoice XML, or
 * compares a text file with the items already there. The sheet and text loaders find products with
 * a TProductMatcher and price new items through one pricing context; the XML loader writes the
 * document header first and then chooses prices by document type. TItemImportHost keeps the price
 * type and currency of both warehouses, which pricing reads, so they must be set before the items.
 * Each loader builds m_fields before it writes items. Rows without a product are collected and
 * listed at the end; items already posted stay after an error.
 */
#include "DocumentItemImport.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <optional>

#include "core/BetterRoundUnit.h"
#include "core/CustomDMUnit.h"
#include "core/DBIniFiles.h"
#include "core/PelUtils.h"
#include "exchange/ExchangeParser.h"
#include "exchange/SheetReader.h"
#include "exchange/VIFParserUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/MemTable.h"
#include "platform/Query.h"
#include "plugin/IConsole.h"
#include "plugin/ProductIntf.h"
#include "plugin/ServiceIntf.h"

#include "ImportPricing.h"
#include "ImportResourceStrings.h"
#include "InvoiceDMUnit.h"
#include "ItemFileLines.h"

namespace document {

namespace {

// The message constants are char texts in UTF-8; reading them in another encoding would break
// letters outside ASCII.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

const QString kDocument = QStringLiteral("Document");

// A LIKE pattern that matches the text literally at the start of a value.
QString prefixPattern(const QString &Text)
{
    QString v = Text;
    // The backslash goes first: done last, it would double the backslashes just placed before %
    // and _. The text 5%_a becomes 5\%\_a%, which finds only names that begin with exactly 5%_a.
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('%'), QLatin1String("\\%"));
    v.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return v + QLatin1Char('%');
}

// Holds the item dataset's controls and the hour glass for the length of an import and puts the
// dataset on its first row afterwards, also when the import stops early.
class ItemsBusyScope
{
public:
    explicit ItemsBusyScope(pel::DataSet &Items) : m_items(Items) { m_items.disableControls(); }
    // Runs after the catch blocks that sit inside the scope, so an unfinished row has been
    // cancelled by then. A closed or still editing dataset is not moved. The hour glass is a
    // member and therefore goes only after this body.
    ~ItemsBusyScope()
    {
        m_items.enableControls();
        if (m_items.isActive() && !m_items.isEditing())
            m_items.first();
    }
    // A copy would enable the controls a second time for a single disableControls().
    ItemsBusyScope(const ItemsBusyScope &) = delete;
    ItemsBusyScope &operator=(const ItemsBusyScope &) = delete;

private:
    pel::HourGlass m_hourGlass;
    pel::DataSet &m_items;
};

// The pack rows of scale labels, kept only where the installation has its pack table, written in
// one transaction at the end of the file (also when a line stops it). A raise applies to the rows made before it, so raises are written before a
// later new row of the same product.
class PackRows
{
public:
    void Add(int ProductID)
    {
        // The raises counted so far belong to the older rows, so they take their place in the list
        // ahead of the new row. Without this the later UPDATE, which matches by document and
        // product, would raise the new row too.
        flushRaise(ProductID);
        m_ops.append({ProductID, 0});
    }
    // Only counts. The raise gets its place in m_ops when Add meets the same product again or when
    // Write runs.
    void Raise(int ProductID) { ++m_raises[ProductID]; }
    void Write(pel::Connection &Connection, int DocumentID)
    {
        // What is still counted came after the last new row of its product, so it goes to the end.
        // Raise, Raise, Add, Raise for product 7 becomes +2, new row, +1: the new row gets one
        // raise and not three. The order between different products does not matter, as an UPDATE
        // touches only the products it names.
        for (auto it = m_raises.cbegin(); it != m_raises.cend(); ++it)
            m_ops.append({it.key(), it.value()});
        m_raises.clear();
        if (m_ops.isEmpty())
            return;
        // Runs of new rows go in as multi-row INSERTs, runs of raises as one UPDATE per size of
        // raise; only whole numbers go into the text.
        pel::Transaction transaction(Connection);
        qsizetype at = 0;
        while (at < m_ops.size()) {
            // A second value of 0 marks a new row. A raise cannot be mistaken for one, because its
            // count starts at 1.
            const bool inserts = m_ops[at].second == 0;
            qsizetype end = at;
            while (end < m_ops.size() && (m_ops[end].second == 0) == inserts)
                ++end;
            if (inserts) {
                // Keeps a single statement from growing with the file: 2500 new rows go in as
                // INSERTs of 1000, 1000 and 500 rows.
                for (qsizetype from = at; from < end; from += 1000) {
                    QStringList rows;
                    for (qsizetype i = from; i < std::min(end, from + 1000); ++i)
                        rows << QStringLiteral("(%1, %2, 1, 'n', NULL)").arg(DocumentID).arg(m_ops[i].first);
                    // The installation's own table: its columns by position, the last one left empty.
                    Connection.exec(QStringLiteral("INSERT INTO additionaltable_documentitem_pack VALUES ")
                                    + rows.join(QLatin1Char(',')));
                }
            } else {
                // Products raised by the same number share one UPDATE: 3 and 8 raised by 2 and 5
                // raised by 1 give one statement for +1 and one for +2. A product stands at most
                // once in a run, since two raises of it always have its new row between them, so
                // grouping loses nothing.
                QMap<int, QStringList> bySize;
                for (qsizetype i = at; i < end; ++i)
                    bySize[m_ops[i].second] << QString::number(m_ops[i].first);
                for (auto it = bySize.cbegin(); it != bySize.cend(); ++it)
                    Connection.exec(QStringLiteral("UPDATE additionaltable_documentitem_pack SET pack = pack + %1"
                                                   " WHERE documentid = %2 AND productid IN (%3)")
                                        .arg(it.key())
                                        .arg(DocumentID)
                                        .arg(it.value().join(QLatin1Char(','))));
            }
            at = end;
        }
        // The list is emptied only after the commit. A further call with nothing new then stops at
        // the isEmpty() test, while after an exception the operations are still held.
        transaction.commit();
        m_ops.clear();
    }

private:
    void flushRaise(int ProductID)
    {
        const auto it = m_raises.find(ProductID);
        if (it == m_raises.end())
            return;
        m_ops.append({ProductID, it.value()});
        m_raises.erase(it);
    }
    QList<std::pair<int, int>> m_ops; // product, raise (0: a new row)
    QHash<int, int> m_raises;
};

} // namespace

// ---------------------------------------------------------------------------------------------

TItemImportHost::TItemImportHost(TInvoiceDM &DM) : m_dm(DM)
{
}

// Reads the price type and currency of both warehouses from the ids in the document. It has to run
// again whenever those ids change by another way than the two methods below, because the import
// takes these values from here and not from the database.
void TItemImportHost::Refresh()
{
    pel::DataSet &d = *m_dm.DocumentZQ;
    m_dm.GetWarehousePriceTypeAndCurrency(d.fieldByName(QStringLiteral("warehouseid")).asInteger(), m_priceType,
                                          m_currency);
    m_dm.GetWarehousePriceTypeAndCurrency(d.fieldByName(QStringLiteral("inwarehouseid")).asInteger(), m_inPriceType,
                                          m_inCurrency);
}

// Changes the document's warehouse and the held price type and currency together, so that the two
// cannot drift apart. Nothing is looked up: the caller must pass values that belong to ID.
// LoadXMLInvoice puts the document into edit mode before it comes here.
void TItemImportHost::ChangeWarehouse(int ID, const QString &Name, QChar PriceType, const QString &Currency)
{
    pel::DataSet &d = *m_dm.DocumentZQ;
    d.fieldByName(QStringLiteral("warehouseid")).setValue(ID);
    d.fieldByName(QStringLiteral("warehousename")).setValue(Name);
    m_priceType = PriceType;
    m_currency = Currency;
}

// The same for the document's second warehouse, which LoadXMLInvoice changes only for type I.
void TItemImportHost::ChangeInWarehouse(int ID, const QString &Name, QChar PriceType, const QString &Currency)
{
    pel::DataSet &d = *m_dm.DocumentZQ;
    d.fieldByName(QStringLiteral("inwarehouseid")).setValue(ID);
    d.fieldByName(QStringLiteral("inwarehousename")).setValue(Name);
    m_inPriceType = PriceType;
    m_inCurrency = Currency;
}

// ---------------------------------------------------------------------------------------------

// The item fields an import writes, found once.
struct TDocumentItemImport::Fields
{
    // The pointers lead to the dataset's own field objects and follow its current row: after
    // append() or gotoBookmark() they read and write that row. They are only good while those
    // objects exist, so each loader builds a new set.
    explicit Fields(pel::DataSet &ds)
    {
        auto f = [&](const char *name) { return &ds.fieldByName(QString::fromLatin1(name)); };
        productid = f("productid");
        productname = f("productname");
        quantity = f("quantity");
        price = f("price");
        price2 = f("price2");
        intax = f("intax");
        rebate = f("rebate");
        rebatetype = f("rebatetype");
        margin = f("margin");
        marginetype = f("marginetype");
        specialrebate = f("specialrebate");
        specialrebatetype = f("specialrebatetype");
        cost = f("cost");
        costtype = f("costtype");
        taxid = f("taxid");
        taxvalue = f("taxvalue");
        itemvalue = f("itemvalue");
        note = f("note");
        sort = f("sort");
        code = f("ProductCode");
        barcode = f("ProductBarcode");
        unit = f("ProductUnitName");
        taxName = f("ProductTaxName");
        manufCode = f("ProductManufCode");
        kasaPLU = f("ProductKasaPLU");
    }
    pel::Field *productid, *productname, *quantity, *price, *price2, *intax, *rebate, *rebatetype, *margin,
        *marginetype, *specialrebate, *specialrebatetype, *cost, *costtype, *taxid, *taxvalue, *itemvalue, *note,
        *sort, *code, *barcode, *unit, *taxName, *manufCode, *kasaPLU;
};

TDocumentItemImport::TDocumentItemImport(TInvoiceDM &DM, TItemImportHost &Host) : m_dm(DM), m_host(Host)
{
}

// Defined here and not in the header because Fields is complete only in this file, and the
// unique_ptr that holds it cannot delete an incomplete type.
TDocumentItemImport::~TDocumentItemImport() = default;

// FindModule alone is not enough: it may be asked only when there is a console, and the pointer it
// fills must be set as well.
bool TDocumentItemImport::productModule() const
{
    pel::IntfPtr<IProduct> product;
    return m_dm.Console() && m_dm.Console()->FindModule(product) && product;
}

// Taken before append(), so that the count covers only the items already there: a document with 4
// items gives the new one 5.
int TDocumentItemImport::nextSort() const
{
    return m_dm.DocumentItemZQ->recordCount() + 1;
}

// A database error ends here without a message, so the caller cannot tell whether the link was
// made and an import goes on with its next line.
void TDocumentItemImport::AddObjDocItem(TInvoiceDM &DM, int ServiceObjectID, int DocumentID)
{
    try {
        DM.ZConnection()->exec(QStringLiteral("INSERT INTO serviceobjectdocument (serviceobjectid, documentid)"
                                            " VALUES (:object, :document)"),
                             {{QStringLiteral("object"), ServiceObjectID}, {QStringLiteral("document"), DocumentID}});
    } catch (const pel::Error &) {
        // The link is there already (or the object is gone): the document stays as it is.
    }
}

// Takes a snapshot for pricing: settings, currencies and types are copied, and the lookups below
// capture the warehouse ids and the date by value. A later change of the document's warehouse or
// date does not reach a context already built, so it is built for one import and not kept.
TImportPricingContext TDocumentItemImport::pricingContext()
{
    pel::DataSet &d = *m_dm.DocumentZQ;
    TDBIniFile ini(m_dm.ZConnection());
    // The whole section is read at once, and the flags are then picked from memory instead of by
    // one query each.
    const TDBIniValues settings = ini.ReadSections({kDocument});
    TImportPricingContext c;
    c.DocType = d.fieldByName(QStringLiteral("documenttype")).asString();
    c.DocumentCurrency = d.fieldByName(QStringLiteral("documentcurrency")).asString();
    c.InputCurrency = d.fieldByName(QStringLiteral("inputcurrency")).asString();
    c.PriceType = m_host.PriceType();
    c.InPriceType = m_host.InPriceType();
    c.WarehouseCurrency = m_host.WarehouseCurrency();
    c.InWarehouseCurrency = m_host.InWarehouseCurrency();
    c.WarehousePrice = settings.ReadBool(kDocument, QStringLiteral("WarehousePrice"), false);
    c.ForceRecommendedPrice = settings.ReadBool(kDocument, QStringLiteral("ForceRecommendedPrice"), false);
    c.ForceRecommendedRebate = settings.ReadBool(kDocument, QStringLiteral("ForceRecommendedRebate"), false);
    c.ExciseInInvoice = settings.ReadBool(kDocument, QStringLiteral("ExciseInInvoice"), false);
    const int warehouse = d.fieldByName(QStringLiteral("warehouseid")).asInteger();
    const int inWarehouse = d.fieldByName(QStringLiteral("inwarehouseid")).asInteger();
    const QString date = d.fieldByName(QStringLiteral("documentdate")).asDate().toString(QStringLiteral("yyyy-MM-dd"));
    TInvoiceDM *dm = &m_dm;
    c.Convert = [dm](double v, const QString &from, const QString &to, bool round) {
        return dm->GetDocumentCurrPrice(v, from, to, round);
    };
    c.WarehousePriceOf = [dm, warehouse](int id) { return dm->GetProductPrice(id, warehouse); };
    c.InWarehousePriceOf = [dm, inWarehouse](int id) { return dm->GetProductPrice(id, inWarehouse); };
    // The answer is fetched at the first question and then remembered. It sits behind a shared
    // pointer so that copies of the function share it. The test looks at whether the optional is
    // filled and not at its value, so a remembered false is not asked for again.
    auto supply = std::make_shared<std::optional<bool>>();
    c.InWarehouseSupplyPrice = [dm, inWarehouse, supply] {
        if (!*supply)
            *supply = dm->GetWarehouseInternalSupplyPrice(inWarehouse);
        return **supply;
    };
    c.ExciseOf = [dm](int id) { return dm->GetProductExcise(id); };
    c.AmountOnDate = [dm, warehouse, date](int id) { return dm->GetProductAmountOnDate(id, warehouse, date); };
    c.LastIncomingPrice = [dm, warehouse, date](int id, double &price, std::optional<double> &rate) {
        double tax = 0;
        dm->GetProductPriceOnDate(id, warehouse, date, price, tax);
        // The sign of the tax is turned, and 0 means that there is no rate: a tax of -20 gives a
        // rate of 20, a tax of 0 gives an empty one.
        rate = tax != 0 ? std::optional<double>(-tax) : std::nullopt;
    };
    return c;
}

// Fills name, tax and prices of the item being appended. The caller must have built m_fields and
// called append(), and it posts the row itself. CodeFromCard is false for sheets, whose own code
// is already in the row, and true for text files, whose code goes into the barcode field.
void TDocumentItemImport::priceNewItem(const TImportPricingContext &Context, int ProductID, bool CodeFromCard)
{
    Fields &f = *m_fields;
    TProductDesc card;
    // When the card cannot be read, the row keeps its name and tax as they are, and the pricing
    // gets no card instead of an empty one.
    const bool read = m_dm.GetProductDesc(
        ProductID, m_dm.DocumentZQ->fieldByName(QStringLiteral("warehouseid")).asInteger(), card);
    if (read) {
        f.productname->setValue(card.Name);
        f.taxid->setValue(card.TaxID);
        f.taxvalue->setValue(card.TaxValue);
        f.taxName->setValue(card.TaxName);
        f.manufCode->setValue(card.ManufCode);
        if (CodeFromCard)
            f.code->setValue(card.Code);
    }
    // The tax goes in from the field and not from the card, so the card's tax has to be written
    // above before this call; without a card the row's own value counts.
    const TImportedItemPrices prices = PriceImportedItem(Context, ProductID, read ? &card : nullptr,
                                                         f.taxvalue->asFloat());
    // An empty result leaves the field untouched, which is not the same as a price of 0: that one
    // is written.
    auto put = [](pel::Field *field, const std::optional<double> &value) {
        if (value)
            field->setValue(*value);
    };
    put(f.intax, prices.InTax);
    put(f.taxvalue, prices.TaxValue);
    put(f.price, prices.Price);
    put(f.price2, prices.Price2);
    put(f.rebate, prices.Rebate);
    put(f.cost, prices.Cost);
}

// The comparison is made in lower case and on the part after the last dot, so PRICES.V2.TXT gives
// txt. Extension is filled also when the answer is false, and the user has then already seen the
// message.
bool TDocumentItemImport::checkExtension(const QString &FileName, QString &Extension)
{
    Extension = QFileInfo(FileName).suffix().toLower();
    if (Extension == QLatin1String("xls") || Extension == QLatin1String("txt"))
        return true;
    pel::MessageDlg(S(IMPORT_WRONG_FORMAT_ERR), pel::MessageKind::Error, pel::Ok);
    return false;
}

// An empty list shows nothing, so the callers need no test of their own. The number of lines goes
// into the message as text, #3 for three.
void TDocumentItemImport::showNotAdded(const char *Message, const QStringList &Lines)
{
    if (Lines.isEmpty())
        return;
    MessageDlgStrings(pel::Format(S(Message), {QStringLiteral("#%1").arg(Lines.size())}), pel::MessageKind::Warning,
                      pel::Ok, 0, Lines);
}

// ---------------------------------------------------------------------------------------------
// Sheets and text files

void TDocumentItemImport::LoadXLSInvoice(const QString &FileName)
{
    QString extension;
    if (!checkExtension(FileName, extension))
        return;
    // Each of the two loaders passes the other's format on. This cannot go round in a circle,
    // because checkExtension lets only xls and txt through and each loader handles one of them
    // itself.
    if (extension != QLatin1String("xls")) {
        LoadTXTInvoice(FileName);
        return;
    }
    pel::DecimalSeparatorScope dot;
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    m_fields = std::make_unique<Fields>(items);
    Fields &f = *m_fields;
    QStringList notAdded;
    bool failed = false;
    {
        ItemsBusyScope busy(items);
        try {
            const pel::TSheet sheet = pel::ReadXlsSheet(FileName);
            const int kod = sheet.Column(QStringLiteral("kod")), barkod = sheet.Column(QStringLiteral("barkod")),
                      kolicina = sheet.Column(QStringLiteral("kolicina"));
            // All three columns must be there before the first row is read, so a sheet without one
            // of them is refused with no item added.
            if (kod < 0 || barkod < 0 || kolicina < 0)
                throw pel::TFormatError();
            TProductMatcher matcher;
            matcher.Load(*m_dm.ZConnection());
            const TImportPricingContext context = pricingContext();
            for (const auto &row : sheet.Rows) {
                const QString code = pel::CellText(row.at(kod)), barcode = pel::CellText(row.at(barkod));
                // A row with neither code nor barcode is not searched at all and lands in the list
                // of rows not added. A matcher result below 1 is treated in the same way.
                const int product = code.isEmpty() && barcode.isEmpty() ? -1 : matcher.ByBarcodeCode(code, barcode);
                if (product < 1) {
                    notAdded << code + QStringLiteral(" - ") + barcode;
                    continue;
                }
                const double quantity = pel::CellNumber(row.at(kolicina));
                const int sort = nextSort();
                items.append();
                f.productid->setValue(product);
                if (!code.isEmpty())
                    f.code->setValue(code);
                if (!barcode.isEmpty())
                    f.barcode->setValue(barcode);
                f.quantity->setValue(quantity);
                // Comes after the sheet's code and barcode are in the row; with false the code
                // from the sheet stays, while name, tax and prices come from the card and the
                // pricing.
                priceNewItem(context, product, false);
                f.sort->setValue(sort);
                items.post();
            }
        } catch (const EAbort &) {
            if (items.isEditing())
                items.cancel();
            showNotAdded(IMPORT_NOT_ADDED_WRN, notAdded);
            throw;
        } catch (const pel::TFormatError &) {
            failed = true;
        } catch (const pel::Error &) {
            failed = true;
        }
        // Has to happen inside the scope: its destructor goes to the first row only when the
        // dataset is no longer editing.
        if (failed && items.isEditing())
            items.cancel();
    }
    if (failed)
        pel::MessageDlg(S(IMPORT_WRONG_FORMAT_ERR), pel::MessageKind::Error, pel::Ok);
    showNotAdded(IMPORT_NOT_ADDED_WRN, notAdded);
}

void TDocumentItemImport::LoadTXTInvoice(const QString &FileName)
{
    QString extension;
    if (!checkExtension(FileName, extension))
        return;
    if (extension != QLatin1String("txt")) {
        LoadXLSInvoice(FileName);
        return;
    }
    pel::DecimalSeparatorScope dot;
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    m_fields = std::make_unique<Fields>(items);
    Fields &f = *m_fields;
    const int documentID = m_dm.DocumentZQ->fieldByName(QStringLiteral("documentid")).asInteger();
    QStringList notAdded;
    PackRows packs;
    // Asked once per file, since the answer decides for each scale label whether a pack row is
    // kept.
    const bool packTable = m_dm.TableExists(QStringLiteral("additionaltable_documentitem_pack"));
    bool failed = false;
    {
        ItemsBusyScope busy(items);
        try {
            const QStringList lines = ReadItemFileLines(FileName);
            TProductMatcher matcher;
            matcher.Load(*m_dm.ZConnection());
            // The items by their shown barcode and by product, the first of each.
            QHash<QString, pel::Bookmark> byBarcode;
            QHash<int, pel::Bookmark> byProduct;
            byBarcode.reserve(items.recordCount() + lines.size());
            byProduct.reserve(items.recordCount() + lines.size());
            const int barcodeColumn = f.barcode->index(), productColumn = f.productid->index();
            // Reads the values without moving the dataset and goes to a row only when it brings a
            // new barcode or product, as a bookmark can be taken only of the current row. valueAt
            // counts rows from 0 and setRecNo from 1. Of several rows with the same key the first
            // wins, and later quantities are added to that one.
            for (int row = 0; row < items.recordCount(); ++row) {
                const QString barcode = items.valueAt(row, barcodeColumn).toString();
                const int product = items.valueAt(row, productColumn).toInt();
                if (byBarcode.contains(barcode) && byProduct.contains(product))
                    continue;
                items.setRecNo(row + 1);
                if (!byBarcode.contains(barcode))
                    byBarcode.insert(barcode, items.bookmark());
                if (!byProduct.contains(product))
                    byProduct.insert(product, items.bookmark());
            }
            // Built with the first new item and then reused. A file that only raises quantities of
            // existing items never reads the settings.
            std::optional<TImportPricingContext> context;
            // Leaves the row in edit mode on purpose: the caller posts it, and the label branch
            // changes one more field before that.
            auto grow = [&](pel::Bookmark at, double by) {
                items.gotoBookmark(at);
                items.edit();
                f.quantity->setValue(f.quantity->asFloat() + by);
            };
            for (const QString &line : lines) {
                const TItemFileLine entry = ParseImportLine(line);
                bool used = false;
                int product = -1;
                double quantity = entry.Quantity;
                if (entry.Form == TLineForm::Semicolon || entry.Form == TLineForm::Comma) {
                    // First the barcode shown in the items, then the product behind the code. An
                    // item may show another barcode than the line, so the second search keeps the
                    // same product from getting a second item. If the product is known but not yet
                    // in the document, used stays false and the new item is made below.
                    if (const auto it = byBarcode.constFind(entry.Code); it != byBarcode.cend()) {
                        grow(*it, quantity);
                        items.post();
                        used = true;
                    } else if ((product = matcher.ByBarcodeCode(entry.Code, entry.Code)) > 0) {
                        if (const auto p = byProduct.constFind(product); p != byProduct.cend()) {
                            grow(*p, quantity);
                            items.post();
                            used = true;
                        }
                    }
                } else if (entry.Form == TLineForm::ScaleLabel) {
                    // Labels are matched to items by barcode only. A label whose code no item
                    // shows makes a new item even when its product is already in the document
                    // under another barcode, and this is why a product can have several pack rows.
                    if (const auto it = byBarcode.constFind(entry.Code); it != byBarcode.cend()) {
                        // The product is needed for the mass before the quantity can be worked
                        // out, so the row is visited once before grow goes there again.
                        items.gotoBookmark(*it);
                        const int itemProduct = f.productid->asInteger();
                        grow(*it, LabelPieces(entry.Quantity, matcher.Mass(itemProduct)));
                        // This field serves as the count of labels in the item. A first label with
                        // a serial number sets it to 1 further down, and two more with the same
                        // code make it 3.
                        f.kasaPLU->setValue(f.kasaPLU->asInteger() + 1);
                        items.post();
                        if (packTable)
                            packs.Raise(itemProduct);
                        used = true;
                    } else if ((product = matcher.ByBarcodePattern(entry.Code, entry.Code)) > 0) {
                        quantity = LabelPieces(entry.Quantity, matcher.Mass(product));
                    }
                }
                // Reached by lines of every form whose product was found but had no item to add
                // to. The line's code becomes the item's barcode, so a later line with the same
                // code raises this item: quantities 2 and 3 end as one item with 5.
                if (!used && product > 0) {
                    if (!context)
                        context = pricingContext();
                    const int sort = nextSort();
                    items.append();
                    f.productid->setValue(product);
                    f.barcode->setValue(entry.Code);
                    f.quantity->setValue(quantity);
                    priceNewItem(*context, product, true);
                    f.sort->setValue(sort);
                    items.post();
                    // The new row enters both lookups, so that later lines find it like the items
                    // that were there before the import. An existing entry is not replaced, which
                    // keeps the first item of a product as the one that grows.
                    const pel::Bookmark at = items.bookmark();
                    if (!byBarcode.contains(entry.Code))
                        byBarcode.insert(entry.Code, at);
                    if (!byProduct.contains(product))
                        byProduct.insert(product, at);
                    // Only labels with a serial number are linked to a service object and get a
                    // pack row. The item is posted before, so nothing is left in edit mode while
                    // the service module works and may show messages.
                    if (entry.Form == TLineForm::ScaleLabel && !entry.Serial.isEmpty()) {
                        linkServiceObject(product, f.productname->asString(), entry.Serial);
                        if (packTable)
                            packs.Add(product);
                        // Goes back to the new item explicitly instead of relying on the position
                        // after the call into another module.
                        items.gotoBookmark(at);
                        items.edit();
                        f.kasaPLU->setValue(1);
                        items.post();
                    }
                    used = true;
                }
                if (!used)
                    notAdded << UnusedLineText(line);
            }
        } catch (const EAbort &) {
            if (items.isEditing())
                items.cancel();
            packs.Write(*m_dm.ZConnection(), documentID);
            showNotAdded(IMPORT_NOT_ADDED_WRN, notAdded);
            throw;
        } catch (const TItemFileFormatError &) {
            failed = true;
        } catch (const pel::Error &) {
            failed = true;
        }
        if (failed && items.isEditing())
            items.cancel();
        // Written also after a failure, for the items posted before it. The try block of its own
        // turns a database error at this point into the same message as an error in a line, and
        // the list of lines not added is still shown.
        try {
            packs.Write(*m_dm.ZConnection(), documentID);
        } catch (const pel::Error &) {
            failed = true;
        }
    }
    if (failed)
        pel::MessageDlg(S(IMPORT_WRONG_FORMAT_ERR), pel::MessageKind::Error, pel::Ok);
    showNotAdded(IMPORT_NOT_ADDED_WRN, notAdded);
}

// Links the document to the service object with this serial number, or creates that object first.
// Without a service module nothing happens and the item simply stays without a link.
void TDocumentItemImport::linkServiceObject(int ProductID, const QString &ProductName, const QString &Serial)
{
    pel::IntfPtr<IService> service;
    if (!m_dm.Console() || !m_dm.Console()->FindModule(service) || !service)
        return;
    const int documentID = m_dm.DocumentZQ->fieldByName(QStringLiteral("documentid")).asInteger();
    TSObjectDesc object;
    if (service->FindSObject(ProductName, Serial, object)) {
        // A serial number found under the same product name but on another product is only
        // reported. It is neither linked nor created a second time.
        if (object.ProductID == ProductID)
            AddObjDocItem(m_dm, object.SObjectID, documentID);
        else
            pel::MessageDlg(pel::Format(S(OBJ_DIFF_PROD_WRN), {ProductName}), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    const int created = service->CreateSObject({QStringLiteral("productid=%1").arg(ProductID),
                                                QStringLiteral("productname=") + ProductName,
                                                QStringLiteral("serialnumber=") + Serial});
    // Only a positive id counts as created; otherwise there is nothing to link and no message is
    // shown here.
    if (created > 0)
        AddObjDocItem(m_dm, created, documentID);
}

// Compares a file with the items and changes none of them. An error while the file is read leaves
// the list of lines empty, so the user then sees only the format message.
void TDocumentItemImport::CheckTXTInvoice(const QString &FileName)
{
    QString extension;
    if (!checkExtension(FileName, extension))
        return;
    pel::DecimalSeparatorScope dot;
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    TCheckResult result;
    {
        ItemsBusyScope busy(items);
        try {
            const QStringList lines = ReadItemFileLines(FileName);
            const int product = items.fieldByName(QStringLiteral("productid")).index(),
                      barcode = items.fieldByName(QStringLiteral("ProductBarcode")).index(),
                      quantity = items.fieldByName(QStringLiteral("quantity")).index();
            // The comparison gets a plain copy of product, barcode and quantity in row order, so
            // it needs no dataset and does not move the current row.
            QList<TCheckedItem> checked;
            checked.reserve(items.recordCount());
            for (int row = 0; row < items.recordCount(); ++row)
                checked.append({items.valueAt(row, product).toInt(), items.valueAt(row, barcode).toString(),
                                items.valueAt(row, quantity).toDouble()});
            result = CheckItemFile(lines, checked);
        } catch (const TItemFileFormatError &) {
            result.Failed = true;
        }
    }
    if (result.Failed)
        pel::MessageDlg(S(IMPORT_WRONG_FORMAT_ERR), pel::MessageKind::Error, pel::Ok);
    showNotAdded(IMPORT_NOT_CHECKED_WRN, result.NotPassed);
}

// ---------------------------------------------------------------------------------------------
// The single-invoice XML

int TDocumentItemImport::createProduct(const QString &Code, const QString &Barcode, const QString &Name,
                                       const QString &Unit, double Price, double TaxPercent,
                                       const QString &InputCurrency, const QString &Currency)
{
    // An unknown percentage does not stop the import: the product is created with tax id 0.
    int taxID = 0;
    if (!m_dm.GetTaxID(TaxPercent, taxID))
        taxID = 0;
    pel::Connection &c = *m_dm.ZConnection();
    c.exec(QStringLiteral("INSERT INTO product (active, barcode, code, name, unitname, price, inputpricecurrency,"
                          " pricecurrency, taxid, type) VALUES ('y', :barcode, :code, :name, :unit, :price,"
                          " :inputcurrency, :currency, :tax, 'r')"),
           {{QStringLiteral("barcode"), Barcode},
            {QStringLiteral("code"), Code},
            {QStringLiteral("name"), Name},
            {QStringLiteral("unit"), Unit},
            {QStringLiteral("price"), BetterRoundTo(Price, -13)},
            {QStringLiteral("inputcurrency"), InputCurrency},
            {QStringLiteral("currency"), Currency},
            {QStringLiteral("tax"), taxID}});
    // Must be read right after the INSERT, before another statement on this connection can change
    // it.
    const int id = int(c.lastInsertId());
    // Without a product module the product is still created and its id returned, but there is no
    // message, no check of the name and no product form.
    pel::IntfPtr<IProduct> product;
    if (!m_dm.Console() || !m_dm.Console()->FindModule(product) || !product)
        return id;
    pel::MessageDlg(pel::Format(S(XML_PRODUCT_ADDED_INF), {Code, Barcode, Name}), pel::MessageKind::Information,
                    pel::Ok);
    const int chars = pel::IniFile(m_dm.LocalSettingsFile()).readInteger(QStringLiteral("Product"),
                                                                         QStringLiteral("UniqueProductNameCharsNum"), 0);
    // A setting of 0 turns the check off. With 5, the name Milk 1L is compared by its first five
    // characters, while Tea, being shorter, is compared as a whole. A name of exactly five
    // characters takes the prefix way too, so longer names that begin with it also count.
    if (chars > 0) {
        const QString prefix = Name.left(chars);
        const QVariant count =
            Name.size() < chars
                ? c.scalar(QStringLiteral("SELECT COUNT(*) FROM product WHERE name = :name"),
                           {{QStringLiteral("name"), Name}})
                : c.scalar(QStringLiteral("SELECT COUNT(*) FROM product WHERE name LIKE :prefix"),
                           {{QStringLiteral("prefix"), prefixPattern(prefix)}});
        // The new product is already in the table and counts itself, so only a number above 1
        // means that another one has such a name.
        if (count.toInt() > 1)
            pel::MessageDlg(S(XML_PRODUCT_NAME_NOT_UNIQUE_WRN), pel::MessageKind::Warning, pel::Ok);
    }
    // Comes last, so that the messages about the new product have been answered before its form
    // opens.
    product->OpenProduct(id, 0);
    return id;
}

void TDocumentItemImport::LoadXMLInvoice(const QString &XML)
{
    pel::DecimalSeparatorScope dot;
    TVIFParser parser;
    // The text is parsed completely before the document is touched, so XML that cannot be read
    // leaves the document as it was.
    try {
        parser.SetXMLData(XML);
    } catch (const pel::Error &e) {
        pel::MessageDlg(pel::Format(S(XML_LOAD_ERR), {e.message()}), pel::MessageKind::Error, pel::Ok);
        return;
    }
    pel::DataSet &head = *parser.InvoiceDetailDS;
    pel::DataSet &lines = *parser.InvoiceItemDS;
    pel::DataSet &d = *m_dm.DocumentZQ;
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    if (head.isEmpty()) {
        pel::MessageDlg(pel::Format(S(XML_LOAD_ERR), {S(IMPORT_WRONG_FORMAT_ERR)}), pel::MessageKind::Error, pel::Ok);
        return;
    }
    head.first();
    auto text = [&](const char *name) { return head.fieldByName(QString::fromLatin1(name)).asString(); };
    auto df = [&](const char *name) -> pel::Field & { return d.fieldByName(QString::fromLatin1(name)); };
    // The header fields are written straight into the document, which this method does not post:
    // saving it is left to the caller.
    if (!d.isEditing())
        d.edit();
    const QString docType = df("documenttype").asString();

    // Partner: only for a document that has none yet.
    if (const QString code = text("partnercode"); !code.isEmpty()) {
        // Asked even when the document already has a partner. The host's action goes along for a
        // code that is not known.
        const int partner = m_dm.GetPartnerID(code, m_host.PartnerAddAction());
        if (partner > 0 && df("partnerid").asInteger() < 1) {
            df("partnerid").setValue(partner);
            df("Partner").setValue(text("partnername"));
            df("PartnerCode").setValue(code);
            df("PartnerAddress").setValue(text("partneraddress"));
            df("PartnerCity").setValue(text("partnercity"));
            int address = 0;
            const QString street = text("partneraddressaddress"), zip = text("partneraddresszip"),
                          city = text("partneraddresscity");
            // The delivery address is filled only when it is found for this partner, and id and
            // shown text are set together so that they describe the same address.
            if (m_dm.GetPartnerAddressID(partner, street, zip, city, address)) {
                df("partneraddressid").setValue(address);
                df("PartnerDeliveryAddress").setValue(street + QLatin1Char(' ') + zip + QLatin1Char(' ') + city);
            }
        }
    }

    // Warehouses, each only when its own name is found.
    auto warehouse = [&](const QString &name, bool in) {
        if (name.isEmpty())
            return;
        int id = 0;
        QChar priceType;
        QString currency;
        m_dm.GetWarehouseByName(name, id, priceType, currency);
        // An unknown name is passed over silently, and the document keeps its warehouse with the
        // price type and currency held for it.
        if (id < 1)
            return;
        if (in)
            m_host.ChangeInWarehouse(id, name, priceType, currency);
        else
            m_host.ChangeWarehouse(id, name, priceType, currency);
    };
    // Must stand before the items: their tax card, warehouse price and rounding all depend on the
    // warehouse chosen here.
    warehouse(text("warehousename"), false);
    if (docType == QLatin1String("I"))
        warehouse(text("inwarehousename"), true);

    if (const QString v = text("currency"); !v.isEmpty())
        df("documentcurrency").setValue(v);
    if (const QString v = text("inputcurrency"); !v.isEmpty())
        df("inputcurrency").setValue(v);
    // The dates were checked by the parser: a date that is not "ddmmyyyy" refused the file.
    if (const QString v = text("date"); !v.isEmpty())
        df("documentdate").setAsDate(pel::ExchangeParser::DecodeDateString(v).date());
    // Read back from the field after the file's date has been written, because the two dates below
    // fall back to it. When the file has no date, this is the date the document already had.
    // Unlike it, those two are overwritten in either case.
    const QDate documentDate = df("documentdate").asDate();
    const QString valute = text("valutedate"), issue = text("issuedate");
    df("valutedate").setAsDate(valute.isEmpty() ? documentDate : pel::ExchangeParser::DecodeDateString(valute).date());
    df("documentissuedate")
        .setAsDate(issue.isEmpty() ? documentDate : pel::ExchangeParser::DecodeDateString(issue).date());
    if (const QString v = text("comment"); !v.isEmpty())
        df("comment").setValue(v);
    // Anything other than y, a missing value included, becomes n, so the flag of the open document
    // does not survive the import.
    df("docreturn").setValue(text("docreturn") == QLatin1String("y") ? QStringLiteral("y") : QStringLiteral("n"));

    // Items.
    m_fields = std::make_unique<Fields>(items);
    Fields &f = *m_fields;
    const bool module = productModule();
    QStringList notAdded;
    // These are the file's currencies and may be empty. They are used for the products created on
    // the way, while the items are priced in the currency of the document.
    const QString inputCurrency = text("inputcurrency"), currency = text("currency");
    const bool warehousePrice = TDBIniFile(m_dm.ZConnection()).ReadBool(kDocument, QStringLiteral("WarehousePrice"), false);
    {
        ItemsBusyScope busy(items);
        try {
            auto lf = [&](const char *name) -> pel::Field & { return lines.fieldByName(QString::fromLatin1(name)); };
            // Tells a value missing in the file from a 0 in it: a second price of 0 is taken as it
            // is, and only a missing one is worked out.
            auto present = [&](const char *name) { return !lf(name).isNull(); };
            // The fallback letter stands in for an empty type only; a type given in the file is
            // written unchecked.
            auto typeOr = [&](const char *name, const char *fallback) {
                const QString v = lf(name).asString();
                return v.isEmpty() ? QString::fromLatin1(fallback) : v;
            };
            for (lines.first(); !lines.eof(); lines.next()) {
                const QString code = lf("productcode").asString(), barcode = lf("productbarcode").asString(),
                              name = lf("productname").asString(), unit = lf("productunit").asString();
                int product = m_dm.GetProductIDByBarcodeCode(code, barcode);
                // A code or a barcode is enough to create a product that was not found. With
                // neither of them there is nothing to create it by, so the user is asked to pick
                // one if the product module is present.
                if (product < 1 && (!code.isEmpty() || !barcode.isEmpty())) {
                    product = createProduct(code, barcode, name, unit, lf("productprice").asFloat(),
                                            lf("producttaxpercent").asFloat(), inputCurrency, currency);
                } else if (product < 1) {
                    pel::MessageDlg(pel::Format(S(XML_PRODUCT_MISSING_WRN), {code, barcode, name}),
                                    pel::MessageKind::Warning, pel::Ok);
                    pel::IntfPtr<IProduct> picker;
                    if (module && m_dm.Console()->FindModule(picker) && picker) {
                        TProductDesc chosen;
                        if (picker->GetProduct(chosen) && chosen.ProductID > 0)
                            product = chosen.ProductID;
                        else
                            pel::MessageDlg(pel::Format(S(XML_PRODUCT_SKIPPED_WRN), {name}),
                                            pel::MessageKind::Warning, pel::Ok);
                    }
                }
                // Reached when no product was created or picked. The line goes into the list, and
                // the import goes on with the next one.
                if (product < 1) {
                    notAdded << barcode + QStringLiteral(" : ") + code + QStringLiteral(" - ") + name;
                    continue;
                }
                const int sort = nextSort();
                items.append();
                // The item keeps the file's code, barcode, unit and name, even if the user picked
                // a product that has others.
                f.productid->setValue(product);
                f.code->setValue(code);
                f.barcode->setValue(barcode);
                f.unit->setValue(unit);
                f.productname->setValue(name);
                f.rebate->setValue(lf("productrebatevalue").asFloat());
                f.rebatetype->setValue(typeOr("productrebatetype", "P"));
                f.margin->setValue(lf("productmarginevalue").asFloat());
                f.marginetype->setValue(typeOr("productmarginetype", "P"));
                f.specialrebate->setValue(lf("productspecialrebatevalue").asFloat());
                f.specialrebatetype->setValue(typeOr("productspecialrebatetype", "P"));
                f.cost->setValue(lf("productcostvalue").asFloat());
                f.costtype->setValue(typeOr("productcosttype", "T"));
                TProductDesc card;
                // Read before the prices because the tax it brings is used below, both as the last
                // choice for the tax on the price and for taking the tax out of a price. The
                // card's name is used only when the file has none.
                const bool read = m_dm.GetProductDesc(product, df("warehouseid").asInteger(), card);
                if (read) {
                    f.taxid->setValue(card.TaxID);
                    f.taxvalue->setValue(card.TaxValue);
                    f.taxName->setValue(card.TaxName);
                    f.manufCode->setValue(card.ManufCode);
                    if (name.isEmpty())
                        f.productname->setValue(card.Name);
                }
                if (const QString note = lf("productnote").asString(); !note.isEmpty())
                    f.note->setValue(note);
                f.quantity->setValue(lf("productquantity").asFloat());

                // Prices by the document's type.
                const double price = lf("productprice").asFloat(), price2 = lf("productprice2").asFloat(),
                             itemValue = lf("productitemvalue").asFloat();
                // The order of choice is the line's own tax on the price, then its product tax,
                // then the tax from the card. If the file gives 0 for the first and 20 for the
                // second, the result is 0, since a present value wins whatever it is.
                auto inTax = [&] {
                    if (present("productintaxpercent"))
                        f.intax->setValue(lf("productintaxpercent").asFloat());
                    else if (present("producttaxpercent"))
                        f.intax->setValue(lf("producttaxpercent").asFloat());
                    else
                        f.intax->setValue(f.taxvalue->asFloat());
                };
                // Only the first letter of the document type decides about the prices.
                const QChar t = docType.isEmpty() ? QChar() : docType.at(0);
                const QString type(t);
                if (QStringLiteral("CDKY").contains(type) && !type.isEmpty()) {
                    inTax();
                    f.price->setValue(price);
                    if (present("productprice2")) {
                        f.price2->setValue(price2);
                    } else {
                        const QString docCurrency = df("documentcurrency").asString();
                        // In a warehouse of price type m the converted price is asked for
                        // unrounded.
                        const bool round = m_host.PriceType() != QLatin1Char('m');
                        double value;
                        QString from;
                        // The value and its currency must come from the same source, or the
                        // conversion would apply the wrong rate. The warehouse price goes with the
                        // warehouse currency, then the card's, then the document's. Without the
                        // setting it is the card's price in the card's currency, and without a
                        // card the line's price, which already counts as being in the document
                        // currency.
                        if (warehousePrice) {
                            value = m_dm.GetProductPrice(product, df("warehouseid").asInteger());
                            from = !m_host.WarehouseCurrency().isEmpty() ? m_host.WarehouseCurrency()
                                   : read                                 ? card.PriceCurrency
                                                                          : docCurrency;
                        } else {
                            value = read ? card.Price : price;
                            from = read ? card.PriceCurrency : docCurrency;
                        }
                        // Nothing to convert needs no rate: a product without a price must not stop
                        // the import with a question about exchange rates.
                        f.price2->setValue(value == 0 ? 0.0 : m_dm.GetDocumentCurrPrice(value, from, docCurrency, round));
                    }
                    f.itemvalue->setValue(itemValue);
                } else if (type == QLatin1String("N") || type == QLatin1String("I") || type == QLatin1String("O")) {
                    // Type O takes the three amounts as they are and gets no tax on the price
                    // here.
                    if (type != QLatin1String("O"))
                        inTax();
                    f.price->setValue(price);
                    f.price2->setValue(price2);
                    f.itemvalue->setValue(itemValue);
                    if (type == QLatin1String("I") && f.margin->asFloat() < 0) {
                        f.rebatetype->setValue(QStringLiteral("I"));
                        f.rebate->setValue(price - price2);
                    }
                } else if (type == QLatin1String("M")) {
                    // The price is worked out from the second one by taking the tax out: 120 at 20
                    // percent gives 120 / 1.2 = 100. The line's first price is not used.
                    f.price->setValue(price2 / (1 + f.taxvalue->asFloat() / 100));
                    f.itemvalue->setValue(itemValue);
                } else if (!type.isEmpty() && QStringLiteral("EFGHLPRSTVW").contains(type)) {
                    // These types take only the price and the value of the line. A type named in
                    // none of the branches leaves the price fields as append() and the steps above
                    // made them.
                    f.price->setValue(price);
                    f.itemvalue->setValue(itemValue);
                }
                f.sort->setValue(sort);
                items.post();
            }
        } catch (const EAbort &) {
            // Drops only the item being entered. Items already posted and products created for
            // earlier lines stay, and the list is shown before the abort goes on to the caller.
            if (items.isEditing())
                items.cancel();
            showNotAdded(XML_NOT_ADDED_WRN, notAdded);
            throw;
        } catch (const pel::Error &e) {
            // An error ends the loop, so the remaining lines are neither imported nor put into the
            // list; the message gives the error's own text.
            if (items.isEditing())
                items.cancel();
            pel::MessageDlg(e.message(), pel::MessageKind::Error, pel::Ok);
        }
    }
    showNotAdded(XML_NOT_ADDED_WRN, notAdded);
}

} // namespace document
