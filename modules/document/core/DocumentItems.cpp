/*
 * Keeps the items of the open document: adds and fills rows, sets or deletes them all, holds their
 * order numbers together and writes their prices to the warehouse price list. The work runs on
 * DocumentItemZQ, which has one current row, so each step acts on the row the previous one left
 * current. AddAll loads product details and places ahead, runs the caller's steps, and drops them
 * at the end; FillFromProduct reads them in between. Code here that writes order numbers first
 * sets ItemRecalculating, because SortChanged renumbers the whole list unless that flag is set.
 * The place and category orders are read from the stored document by SQL, then applied to the
 * dataset.
 */
#include "DocumentItems.h"

#include <QSet>

#include "core/BetterRoundUnit.h"
#include "platform/Connection.h"
#include "platform/DataSet.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include "DocumentChecks.h"
#include "InvoiceDMUnit.h"

namespace document {

namespace {

const QString kSort = QStringLiteral("sort");

// The field stands for the column, not for one row: loops below take it once and read or write it
// on whichever row is current.
pel::Field &F(pel::DataSet &ds, const char *name)
{
    return ds.fieldByName(QLatin1String(name));
}

// Brings quantities to six decimals so they can be compared with == and with zero. A sum such as
// 0.1 + 0.2, which a double holds as slightly more than 0.3, then equals 0.3.
double round6(double v)
{
    return BetterRoundTo(v, -6);
}

// The rows of a dataset in their shown order, as bookmarks that survive re-ordering.
QList<pel::Bookmark> shownRows(pel::DataSet &ds)
{
    // The walk ends past the last row, so a caller must go to a row itself before it reads or
    // edits one. The list is a snapshot: later edits or sorting do not change which rows it names.
    QList<pel::Bookmark> rows;
    rows.reserve(ds.recordCount());
    for (ds.first(); !ds.eof(); ds.next())
        rows << ds.bookmark();
    return rows;
}

// Holds the guard that keeps the position handler out while code rewrites positions.
class Recalculating
{
public:
    // The former value is kept, not assumed false, so a guard taken inside another one puts back
    // true and the outer one stays in force.
    explicit Recalculating(bool &Flag) : m_flag(Flag), m_was(Flag) { m_flag = true; }
    ~Recalculating() { m_flag = m_was; }
    Recalculating(const Recalculating &) = delete;
    Recalculating &operator=(const Recalculating &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

// Pairs disableControls with enableControls, so an early return or an exception also switches the
// controls back on.
class ControlsOff
{
public:
    explicit ControlsOff(pel::DataSet &ds) : m_ds(ds) { m_ds.disableControls(); }
    ~ControlsOff() { m_ds.enableControls(); }
    ControlsOff(const ControlsOff &) = delete;
    ControlsOff &operator=(const ControlsOff &) = delete;

private:
    pel::DataSet &m_ds;
};

} // namespace

// Position counts from 1 in the finished list. The moved entry is taken out first, so the index
// applies to the list without it: order 0,1,2,3 with 0 moved to position 3 leaves 1,2,3, inserts
// at index 2 and gives 1,2,0,3. A position outside the list ends at the nearest end.
QList<int> ItemOrderAfterMove(const QList<int> &Order, int Moved, int Position)
{
    QList<int> result = Order;
    result.removeAll(Moved);
    const int at = std::clamp(Position - 1, 0, static_cast<int>(result.size()));
    result.insert(at, Moved);
    return result;
}

// Zero and negative values become 1, values past the end become Count: with 4 items, 9 gives 4. An
// empty list still gives 1, so the result can be used as a position in any case.
int ClampedItemPosition(int Value, int Count, bool Inserting)
{
    if (Value < 1)
        return 1;
    // A row being inserted is counted already, so one past the end is the last position too.
    const int last = std::max(1, Count);
    Q_UNUSED(Inserting);
    return std::min(Value, last);
}

TDocumentItems::TDocumentItems(TInvoiceDM &DM) : m_dm(DM) {}

// ---------------------------------------------------------------------------------------------
// Adding and filling

void TDocumentItems::AddDocumentItem(const TProductDesc &Product, double Quantity,
                                     const std::function<void(const TProductDesc &)> &Change)
{
    // A row still being inserted is dropped, not posted. This also clears the blank row that an
    // earlier call with a quantity other than 1 left open at the end.
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    if (items.state() == pel::DataSetState::Insert)
        items.cancel();
    else
        items.checkBrowseMode();
    // A product already in the document gets no second row: 2 pieces plus 3 makes 5 on the row
    // that is there. Change is not called then, so its price and other fields stay. Products
    // without an ID (0 or less) skip this and get a row each.
    if (Product.ProductID > 0 && items.locate(QStringLiteral("productid"), Product.ProductID)) {
        items.edit();
        pel::Field &quantity = F(items, "quantity");
        quantity.setValue(quantity.asFloat() + Quantity);
        items.post();
        return;
    }
    // Change fills the new row and has to leave it in editing, since the quantity and the post
    // follow here.
    items.append();
    Change(Product);
    // A quantity of 1 is not written here; the row keeps what it got on append or from Change, and
    // stays current after the post. With another quantity a new blank row is opened after the
    // post, so the added item is no longer the current one.
    if (Quantity != 1) {
        F(items, "quantity").setValue(Quantity);
        items.post();
        items.append();
    } else {
        items.post();
    }
}

void TDocumentItems::ResetItem(bool ExciseInInvoice, const QString &DocType)
{
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    if (!items.isEditing())
        items.edit();
    // A new item goes to the end; an item whose product is replaced keeps its place.
    pel::Field &sort = F(items, "sort");
    // SortChanged must not react to this number: for a row that has a product it would post the
    // row before the fields below are reset, and renumber the others.
    if (items.state() == pel::DataSetState::Insert || sort.asInteger() <= 0) {
        Recalculating guard(m_dm.ItemRecalculating);
        sort.setValue(items.recordCount());
    }
    F(items, "rebate").setValue(0);
    F(items, "rebatetype").setValue(QStringLiteral("P"));
    F(items, "cost").setValue(0);
    static const QString exciseTypes = QStringLiteral("AEHIMPRSW");
    // The length check matters because contains() looks for a substring: an empty type or one such
    // as "AE" would otherwise count as excise.
    const bool excise = ExciseInInvoice && DocType.size() == 1 && exciseTypes.contains(DocType);
    F(items, "costtype").setValue(excise ? QStringLiteral("I") : QStringLiteral("T"));
    F(items, "margin").setValue(0);
    F(items, "marginetype").setValue(QStringLiteral("P"));
    F(items, "specialrebate").setValue(0);
    F(items, "specialrebatetype").setValue(QStringLiteral("P"));
}

void TDocumentItems::FillFromProduct(const TProductDesc &Product, bool FillNoteWithWarehousePlace, int WarehouseID)
{
    // Copies the product into the current item, opening it for editing if needed, and leaves it
    // unposted, so the caller can set more fields before the post.
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    if (!items.isEditing())
        items.edit();
    F(items, "productid").setValue(Product.ProductID);
    F(items, "productname").setValue(Product.Name);
    F(items, "taxid").setValue(Product.TaxID);
    F(items, "taxvalue").setValue(Product.TaxValue);
    F(items, "ProductTaxName").setValue(Product.TaxName);
    F(items, "ProductCode").setValue(Product.Code);
    F(items, "ProductBarcode").setValue(Product.Barcode);
    F(items, "ProductUnitName").setValue(Product.UnitName);
    F(items, "ProductManufCode").setValue(Product.ManufCode);

    ProductDetailsData d;
    // Three cases: a prefetched row is used as it is; after a prefetch a missing row means empty
    // details without another query; with no prefetch the details are loaded for this product
    // alone. Both conditions are needed, because a prefetch that found no detail rows leaves
    // m_details empty and only m_placesWarehouse, then 0 or more, shows that it ran.
    const auto cached = m_details.constFind(Product.ProductID);
    if (cached != m_details.constEnd())
        d = *cached;
    else if (!m_details.isEmpty() || m_placesWarehouse >= 0)
        d = ProductDetailsData{}; // prefetched: the product has no detail row
    else
        d = TDocumentLookups(*m_dm.ZConnection()).LoadDetailsData(Product.ProductID);
    F(items, "ProductMass").setValue(d.Mass);
    F(items, "ProductCommercialPackage").setValue(d.CommercialPackage);
    F(items, "ProductValuteDays").setValue(d.ValuteDays);
    F(items, "ProductSpecialPrice").setValue(d.SpecialPrice ? QStringLiteral("y") : QStringLiteral("n"));
    F(items, "ProductBuffer").setValue(d.Model);
    F(items, "ProductMemoBuffer").setValue(d.Description);

    if (FillNoteWithWarehousePlace && WarehouseID > 0) {
        // Prefetched places count only for the warehouse they were read for; another warehouse is
        // asked for directly. A product with no prefetched place sets the note to empty, replacing
        // what was there.
        const QString place = m_placesWarehouse == WarehouseID
            ? m_places.value(Product.ProductID)
            : m_dm.GetProductWarehousePlace(Product.ProductID, WarehouseID);
        F(items, "note").setValue(place);
    }
}

// Replaces the quantity of the current row, where AddDocumentItem adds to it. The caller must have
// made the right item current.
void TDocumentItems::SetItemAmount(double Quantity)
{
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    items.edit();
    F(items, "quantity").setValue(Quantity);
    items.post();
}

// Only a quantity that is zero at six decimals is refused: 0.0000004 gives false, while 0.001 and
// -2 give true.
bool TDocumentItems::AddItemIfAmount(double Quantity)
{
    return round6(Quantity) != 0;
}

void TDocumentItems::AddAttDocItem(int ProductID, int ProductAttributeID, int DocumentItemID, double Quantity)
{
    pel::DataSet &rows = *m_dm.DocumentItemAttributeZQ;
    if (rows.state() == pel::DataSetState::Insert)
        rows.cancel();
    else
        rows.checkBrowseMode();
    // The attribute ID alone decides whether a row is reused. A reused row only has its quantity
    // raised; its item and product IDs stay as they were.
    if (rows.locate(QStringLiteral("productattributeid"), ProductAttributeID)) {
        rows.edit();
        pel::Field &quantity = F(rows, "quantity");
        quantity.setValue(quantity.asFloat() + Quantity);
        rows.post();
        return;
    }
    rows.append();
    // An item without a positive ID gets NULL here, not 0.
    F(rows, "documentitemid").setValue(DocumentItemID > 0 ? QVariant(DocumentItemID) : QVariant());
    F(rows, "productid").setValue(ProductID);
    F(rows, "productattributeid").setValue(ProductAttributeID);
    F(rows, "quantity").setValue(Quantity);
    rows.post();
}

void TDocumentItems::PrefetchProducts(const QList<int> &ProductIDs, int WarehouseID)
{
    // The old data goes first, so an empty product list leaves the state "not prefetched" (-1) and
    // FillFromProduct goes back to single queries.
    m_details.clear();
    m_places.clear();
    m_placesWarehouse = -1;
    const QString ids = IdList(ProductIDs);
    if (ids.isEmpty())
        return;
    pel::Connection &c = *m_dm.ZConnection();
    const pel::SqlRows details = c.select(QStringLiteral(
        "SELECT pd.productid, pd.mass, pd.commercialpackage, pd.valutedays, pd.specialprice, pd.model,"
        " LEFT(pd.description, 600) FROM productdetail AS pd WHERE pd.productid IN (%1)").arg(ids));
    m_details.reserve(details.size());
    for (const pel::SqlRow &r : details) {
        ProductDetailsData d;
        d.Mass = r[1].toDouble();
        d.CommercialPackage = r[2].toDouble();
        d.ValuteDays = r[3].toInt();
        // The flag is accepted as y or 1, in either case and with spaces around it; anything else,
        // NULL included, means no special price.
        const QString special = r[4].toString().trimmed().toLower();
        d.SpecialPrice = special == QLatin1String("y") || special == QLatin1String("1");
        d.Model = r[5].toString();
        d.Description = r[6].toString();
        m_details.insert(r[0].toInt(), d);
    }
    if (WarehouseID > 0) {
        const pel::SqlRows places = c.select(
            QStringLiteral("SELECT productid, place FROM productwarehouse WHERE warehouseid = :w AND productid IN (%1)").arg(ids),
            {{QStringLiteral("w"), WarehouseID}});
        for (const pel::SqlRow &r : places)
            m_places.insert(r[0].toInt(), r[1].toString());
        m_placesWarehouse = WarehouseID;
    } else {
        // 0 says that details were prefetched but no places, which differs from -1, no prefetch at
        // all.
        m_placesWarehouse = 0;
    }
}

int TDocumentItems::AddAll(AddAllKind Kind, const TProductDescArr &Products, const QList<double> &Amounts,
                           const AddAllSteps &Steps, int WarehouseID)
{
    // Products of type 'u' are left out here and again in the loop below; the two tests have to
    // stay the same, or an added product would be missing from the prefetch and get empty details.
    QList<int> ids;
    ids.reserve(Products.size());
    for (const TProductDesc &p : Products)
        if (p.ProductType != QLatin1Char('u'))
            ids << p.ProductID;
    PrefetchProducts(ids, WarehouseID);
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    int added = 0;
    {
        ControlsOff off(items);
        for (qsizetype i = 0; i < Products.size(); ++i) {
            const TProductDesc &p = Products.at(i);
            if (p.ProductType == QLatin1Char('u'))
                continue;
            // Amounts are matched to Products by index, skipped products included. A list that is
            // too short gives 0 for the rest, which WarehouseStock passes to AddIfAmount and the
            // other kinds add without asking.
            const double amount = i < Amounts.size() ? Amounts.at(i) : 0.0;
            if (Kind == AddAllKind::WarehouseStock && !Steps.AddIfAmount(amount))
                continue;
            // The item is added with 1 and gets its real amount in the next step. Given 1,
            // AddDocumentItem keeps the added row current and opens no blank row after it, which
            // is what SetItemAmount relies on. For Evidence the quantity stays as Add left it.
            Steps.Add(p, 1);
            if (Kind != AddAllKind::Evidence)
                Steps.SetAmount(amount);
            ++added;
        }
        items.checkBrowseMode();
        items.first();
    }
    // The prefetch lives only for this call, so a later FillFromProduct reads current details from
    // the database.
    m_details.clear();
    m_places.clear();
    m_placesWarehouse = -1;
    return added;
}

// ---------------------------------------------------------------------------------------------
// All items at once

void TDocumentItems::SetAllItemsValue(const QString &FieldName, double Value)
{
    // Sets one field to the same value on every row, one edit and post each, and ends on the first
    // row, not on the one that was current before.
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    items.checkBrowseMode();
    ControlsOff off(items);
    pel::Field &field = items.fieldByName(FieldName);
    // Visited by bookmark: a field the items are ordered on may move them while they change.
    for (pel::Bookmark b : shownRows(items)) {
        items.gotoBookmark(b);
        items.edit();
        field.setValue(Value);
        items.post();
    }
    items.first();
}

void TDocumentItems::DeleteAllItems()
{
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    items.checkBrowseMode();
    ControlsOff off(items);
    // The flag is off only while the rows are removed and gets its former value back, not simply
    // true, both at the normal end and when a removal throws.
    const bool confirm = m_dm.ConfirmItemDelete;
    m_dm.ConfirmItemDelete = false;
    try {
        while (!items.isEmpty()) {
            items.first();
            items.remove();
        }
    } catch (...) {
        m_dm.ConfirmItemDelete = confirm;
        throw;
    }
    m_dm.ConfirmItemDelete = confirm;
}

// ---------------------------------------------------------------------------------------------
// Order

bool TDocumentItems::SortedOnSort() const
{
    // No explicit order counts as the sort order too. Any other expression, such as another field
    // or sort with a direction added, does not.
    const QString sort = m_dm.DocumentItemZQ->sort().trimmed();
    return sort.isEmpty() || sort.compare(kSort, Qt::CaseInsensitive) == 0;
}

bool TDocumentItems::CanMove(bool Up, bool Registered) const
{
    const pel::Query &items = *m_dm.DocumentItemZQ;
    // Moving swaps the numbers of neighbouring rows, so it makes sense only while the rows are
    // shown in number order. A registered document and an item still being edited are refused too.
    if (Registered || !items.isActive() || items.state() != pel::DataSetState::Browse || !SortedOnSort()
        || items.isEmpty())
        return false;
    // Row numbers start at 1: of three items the first cannot go up and the third cannot go down.
    return Up ? items.recNo() > 1 : items.recNo() < items.recordCount();
}

void TDocumentItems::resortOnSort()
{
    pel::Query &items = *m_dm.DocumentItemZQ;
    // Clearing the order first makes the next call a real change even when the items were already
    // ordered on sort.
    items.setSort(QString());
    items.setSort(kSort);
}

bool TDocumentItems::MoveDocItem(bool Up)
{
    // A move started while another one is running is refused rather than nested.
    if (m_dm.ItemsBusy)
        return false;
    TInvoiceDM::FlagScope busy(m_dm.ItemsBusy);
    Recalculating guard(m_dm.ItemRecalculating);
    pel::Query &items = *m_dm.DocumentItemZQ;
    items.checkBrowseMode();
    if (items.isEmpty())
        return false;
    ControlsOff off(items);
    const pel::Bookmark current = items.bookmark();
    const int from = items.recNo();
    const int to = Up ? from - 1 : from + 1;
    if (to < 1 || to > items.recordCount())
        return false;
    pel::Field &sort = F(items, "sort");
    // The two neighbours swap numbers: an item with 2 moved down past one with 3 gets 3, and the
    // neighbour gets 2. Both values are read before the first write, or one of them would be lost.
    const QVariant mine = sort.value();
    items.setRecNo(to);
    const QVariant theirs = sort.value();
    items.edit();
    sort.setValue(mine);
    items.post();
    // Goes back by bookmark, not by row number, because posting the neighbour's new number may
    // already have re-ordered the rows.
    items.gotoBookmark(current);
    items.edit();
    sort.setValue(theirs);
    items.post();
    resortOnSort();
    items.gotoBookmark(current);
    return true;
}

void TDocumentItems::SortChanged(pel::Field &Sort)
{
    // Number writes made under the guard end here; without this each of them would start another
    // renumbering.
    if (m_dm.ItemRecalculating)
        return;
    pel::DataSet &items = Sort.dataSet();
    // A row without a product is not placed yet, so the others keep their numbers.
    if (F(items, "productid").isNull())
        return;
    Recalculating guard(m_dm.ItemRecalculating);
    const bool inserting = items.state() == pel::DataSetState::Insert;
    const int count = items.recordCount();
    const int position = ClampedItemPosition(Sort.asInteger(), count, inserting);
    // The guard is already held, so correcting the value does not call this method's work again.
    if (position != Sort.asInteger())
        Sort.setValue(position);

    // Every item is numbered from its place in the new order: leaving the others as they were
    // when the item went to the last place gave two items the same number.
    ControlsOff off(items);
    // The row has to be posted before it is bookmarked and the items are sorted again, so that it
    // takes part in the new order as a stored row.
    items.post();
    const pel::Bookmark moved = items.bookmark();
    QList<pel::Bookmark> order;
    QHash<pel::Bookmark, int> numbers;
    {
        // The order the items were in before the change: the moved one is taken out by key.
        pel::Query &q = *m_dm.DocumentItemZQ;
        resortOnSort();
        order = shownRows(q);
        for (pel::Bookmark b : std::as_const(order)) {
            q.gotoBookmark(b);
            numbers.insert(b, F(q, "sort").asInteger());
        }
    }
    // ItemOrderAfterMove works on plain integers, so each row is represented by its index in
    // order; newOrder is turned back into bookmarks through the same list.
    QList<int> keys;
    keys.reserve(order.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        keys << static_cast<int>(i);
    const int movedKey = static_cast<int>(order.indexOf(moved));
    const QList<int> newOrder = ItemOrderAfterMove(keys, movedKey, position);
    // The order is off while numbers are written, so rows do not shift under the loop. Example: A,
    // B, C, D hold 1 to 4 and A is set to 3. The new order is B, C, A, D; B gets 1 and C gets 2,
    // while A and D already have the right number and are not touched.
    m_dm.DocumentItemZQ->setSort(QString());
    pel::Field &sort = F(items, "sort");
    for (qsizetype i = 0; i < newOrder.size(); ++i) {
        const pel::Bookmark b = order.at(newOrder.at(i));
        const int number = static_cast<int>(i) + 1;
        if (numbers.value(b) == number)
            continue;
        items.gotoBookmark(b);
        items.edit();
        sort.setValue(number);
        items.post();
    }
    resortOnSort();
    items.gotoBookmark(moved);
}

QList<TDocumentItems::Place> TDocumentItems::placeOrder(int DocumentID) const
{
    // Reads the stored document, so an item not saved yet is not in the list. Items without a
    // place have a NULL place, which MySQL sorts first. Product and item ID settle equal places,
    // so the order is the same each time.
    const pel::SqlRows rows = m_dm.ZConnection()->select(
        QStringLiteral("SELECT DISTINCT di.documentitemid, di.productid, pw.place FROM documentitem AS di"
                       " LEFT JOIN document AS d ON di.documentid = d.documentid"
                       " LEFT JOIN productwarehouse AS pw ON (di.productid = pw.productid) AND (d.warehouseid = pw.warehouseid)"
                       " WHERE di.documentid = :id ORDER BY pw.place, di.productid, di.documentitemid"),
        {{QStringLiteral("id"), DocumentID}});
    QList<Place> order;
    order.reserve(rows.size());
    for (const pel::SqlRow &r : rows)
        order.append({r[0].toInt(), r[2].toString()});
    return order;
}

QList<TDocumentItems::Place> TDocumentItems::categoryOrder(int DocumentID) const
{
    // The join gives one row per category, so an item whose product is in two categories can
    // appear twice in the list. The place is left empty, as numberStoredItems does not use it for
    // this order.
    const pel::SqlRows rows = m_dm.ZConnection()->select(
        QStringLiteral("SELECT DISTINCT di.documentitemid, di.productid, c.name, di.productname, c.parentid"
                       " FROM documentitem AS di LEFT JOIN document AS d ON di.documentid = d.documentid"
                       " LEFT JOIN productcategorypr AS pc ON (di.productid = pc.productid)"
                       " LEFT JOIN categorypr AS c ON pc.categoryprid = c.categoryprid"
                       " WHERE di.documentid = :id ORDER BY c.parentid, c.name, di.productname, di.productid, di.documentitemid"),
        {{QStringLiteral("id"), DocumentID}});
    QList<Place> order;
    order.reserve(rows.size());
    for (const pel::SqlRow &r : rows)
        order.append({r[0].toInt(), QString()});
    return order;
}

void TDocumentItems::numberStoredItems(const QList<Place> &Order, bool WithPlace)
{
    Recalculating guard(m_dm.ItemRecalculating);
    pel::Query &items = *m_dm.DocumentItemZQ;
    items.checkBrowseMode();
    ControlsOff off(items);
    items.setSort(QString());
    pel::Field &sort = F(items, "sort");
    // All numbers go to 0 first, NULL included, so an item missing from Order cannot keep an old
    // number that clashes with a new one; it ends up before the numbered items.
    for (pel::Bookmark b : shownRows(items)) {
        items.gotoBookmark(b);
        if (sort.asInteger() == 0 && !sort.isNull())
            continue;
        items.edit();
        sort.setValue(0);
        items.post();
    }
    int number = 0;
    for (const Place &p : Order) {
        // Counts list entries, not items found, so an entry with no row in the dataset leaves a
        // gap. An item listed twice keeps its last number: for the list 10, 11, 10, item 11 gets 2
        // and item 10 gets 3.
        ++number;
        if (!items.locate(QStringLiteral("documentitemid"), p.DocumentItemID))
            continue;
        items.edit();
        sort.setValue(number);
        if (WithPlace)
            F(items, "ProductBuffer").setValue(p.Place);
        items.post();
    }
    items.setSort(kSort);
    items.first();
}

void TDocumentItems::SortByWarehousePlace(int DocumentID)
{
    // Besides the order, the place itself goes into ProductBuffer of each item found.
    numberStoredItems(placeOrder(DocumentID), true);
}

void TDocumentItems::SortByCategory(int DocumentID)
{
    numberStoredItems(categoryOrder(DocumentID), false);
}

void TDocumentItems::FillProductBufferByWarehousePlace(int DocumentID)
{
    // Uses the same list as SortByWarehousePlace but leaves the order numbers alone and returns to
    // the row that was current, if there was one and it still exists.
    pel::Query &items = *m_dm.DocumentItemZQ;
    items.checkBrowseMode();
    Recalculating guard(m_dm.ItemRecalculating);
    ControlsOff off(items);
    const pel::Bookmark current = items.isEmpty() ? -1 : items.bookmark();
    for (const Place &p : placeOrder(DocumentID)) {
        if (!items.locate(QStringLiteral("documentitemid"), p.DocumentItemID))
            continue;
        items.edit();
        F(items, "ProductBuffer").setValue(p.Place);
        items.post();
    }
    if (current >= 0 && items.bookmarkValid(current))
        items.gotoBookmark(current);
}

// ---------------------------------------------------------------------------------------------
// Warehouse price list

void TDocumentItems::SetWarehousePrice(int ProductID, int WarehouseID, double Price)
{
    // One statement covers both cases: a missing row is inserted, an existing one has only its
    // price changed, so its amount and place stay. This needs a unique key on product and
    // warehouse.
    m_dm.ZConnection()->exec(
        QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, price) VALUES (:p, :w, :price)"
                       " ON DUPLICATE KEY UPDATE price = VALUES(price)"),
        {{QStringLiteral("p"), ProductID}, {QStringLiteral("w"), WarehouseID}, {QStringLiteral("price"), Price}});
}

void TDocumentItems::ApplyWarehousePrice(int WarehouseID, const QString &Currency, const QString &FieldName,
                                         QChar PriceType, bool CheckLinkedSale, bool Always, bool AutoFullPriceChange)
{
    pel::Query &items = *m_dm.DocumentItemZQ;
    pel::DataSet &header = *m_dm.DocumentZQ;
    pel::Connection &c = *m_dm.ZConnection();
    items.checkBrowseMode();
    const QString documentCurrency = F(header, "documentcurrency").asString();

    // The rule on a document linked to a reservation does not depend on the item.
    bool linkAllows = true;
    const int reservation = F(header, "reservationid").asInteger();
    if (reservation > 0) {
        const QString linked = c.scalar(QStringLiteral("SELECT documenttype FROM document WHERE documentid = :id"),
                                        {{QStringLiteral("id"), reservation}}).toString();
        const bool sale = linked == QLatin1String("M") || linked == QLatin1String("R");
        // With a linked document, prices are written only if CheckLinkedSale is set; for a linked
        // M or R, AutoFullPriceChange must be set as well. Without a link linkAllows stays true,
        // and Always skips the rule.
        linkAllows = CheckLinkedSale && (!sale || AutoFullPriceChange);
    }

    struct Row { int ProductID; double Quantity; double Price; };
    QList<Row> rows;
    QList<int> ids;
    ControlsOff off(items);
    const pel::Bookmark current = items.isEmpty() ? -1 : items.bookmark();
    const pel::Field &product = F(items, "productid");
    const pel::Field &quantity = F(items, "quantity");
    const pel::Field &price = items.fieldByName(FieldName);
    for (items.first(); !items.eof(); items.next()) {
        // Rows with a negative quantity never set a price, not even with Always.
        const double q = round6(quantity.asFloat());
        if (q < 0)
            continue;
        rows.append({product.asInteger(), q, price.asFloat()});
        ids << product.asInteger();
    }
    if (current >= 0)
        items.gotoBookmark(current);
    if (rows.isEmpty())
        return;

    QHash<int, double> stock;
    // Stock is read in one query for all items, and only when the comparison below needs it.
    if (!Always) {
        const QString list = IdList(ids);
        if (!list.isEmpty())
            for (const pel::SqlRow &r : c.select(
                     QStringLiteral("SELECT productid, amount FROM productwarehouse WHERE warehouseid = :w AND productid IN (%1)")
                         .arg(list),
                     {{QStringLiteral("w"), WarehouseID}}))
                stock.insert(r[0].toInt(), r[1].toDouble());
    }

    // Conversions (which may ask for a missing rate) are done before anything is written.
    QHash<int, QString> currencies;
    QList<QPair<int, double>> writes;
    for (const Row &r : std::as_const(rows)) {
        if (!Always) {
            // The price is written when the item covers the whole stock: quantity 5 with 5 in
            // stock passes, with 8 in stock it does not. A quantity of 0 passes whatever the
            // stock, and a product with no warehouse row counts as 0 in stock. Both sides are
            // rounded to six decimals, so == is reliable.
            const bool quantityMatches = r.Quantity == 0 || r.Quantity == round6(stock.value(r.ProductID));
            if (!quantityMatches || !linkAllows)
                continue;
        }
        QString target = Currency;
        // Without a given currency each price goes into the product's own one, looked up once per
        // product even if the product is on several rows.
        if (target.isEmpty()) {
            auto it = currencies.constFind(r.ProductID);
            if (it == currencies.constEnd())
                it = currencies.insert(r.ProductID, m_dm.GetProductCurrency(r.ProductID));
            target = *it;
        }
        writes.append({r.ProductID, m_dm.GetDocumentCurrPrice(r.Price, documentCurrency, target,
                                                              PriceType != QLatin1Char('m'))});
    }
    if (writes.isEmpty())
        return;
    // Reached only when every conversion has succeeded, so one that throws leaves the price list
    // as it was.
    QList<pel::SqlParams> params;
    params.reserve(writes.size());
    for (const auto &w : std::as_const(writes))
        params.append({{QStringLiteral("p"), w.first}, {QStringLiteral("w"), WarehouseID}, {QStringLiteral("price"), w.second}});
    c.execMany(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, price) VALUES (:p, :w, :price)"
                              " ON DUPLICATE KEY UPDATE price = VALUES(price)"),
               params);
}

} // namespace document
