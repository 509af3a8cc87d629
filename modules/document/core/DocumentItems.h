#pragma once
// Item entry and item order on the open document's item dataset (TInvoiceDM::DocumentItemZQ):
// merging or appending a product, filling an item from it, the add-all runs, one value on all
// items, deleting all, moving, re-numbering after a typed position and the orders by warehouse
// place and category, and the prices a document writes into a warehouse's price list. No
// widgets and no questions: the document form asks and calls these. Everything the items need
// from the database for many products is read in one statement, not per item.

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

#include "plugin/ProductIntf.h"

#include "DocumentLookups.h"

namespace pel {
class DataSet;
class Field;
}

namespace document {

class TInvoiceDM;

// The rows of the items in their shown order after the item at Moved took the position
// Position (1-based, already within 1 and the number of items): the other items keep their
// order around it. Every item is numbered afresh from the result, so no two share a position.
QList<int> ItemOrderAfterMove(const QList<int> &Order, int Moved, int Position);

// A typed position brought into 1 .. Count (a new item may stand one past the end).
int ClampedItemPosition(int Value, int Count, bool Inserting);

// What an add-all run takes from the product list.
enum class AddAllKind { Evidence, Warehouse, WarehouseStock };

class TDocumentItems
{
public:
    explicit TDocumentItems(TInvoiceDM &DM);

    // --- what the form's overridable steps do by default -------------------------------------
    // The base of AddDocumentItem: raises the quantity of the item of the same product, or
    // appends an item that Change fills (the form's ChangeDocumentItem) and posts it.
    void AddDocumentItem(const TProductDesc &Product, double Quantity,
                         const std::function<void(const TProductDesc &)> &Change);
    // ChangeDocumentItem before the document type prices the item: position and reset figures.
    void ResetItem(bool ExciseInInvoice, const QString &DocType);
    // ChangeDocumentItem after the document type priced the item: the product's own fields.
    // WarehouseID > 0 with FillNoteWithWarehousePlace puts the product's place there into the note.
    void FillFromProduct(const TProductDesc &Product, bool FillNoteWithWarehousePlace, int WarehouseID);
    void SetItemAmount(double Quantity);
    static bool AddItemIfAmount(double Quantity);
    void AddAttDocItem(int ProductID, int ProductAttributeID, int DocumentItemID, double Quantity);

    // Reads the details (and, with WarehouseID > 0, the places) of many products in one
    // statement each; FillFromProduct takes them from here instead of asking per item.
    void PrefetchProducts(const QList<int> &ProductIDs, int WarehouseID);

    // One add-all run over the product list (services skipped). Add and SetAmount are the
    // form's AddDocumentItem and SetItemAmount, AddIfAmount its AddItemIfAmount. Returns the
    // number of products added.
    struct AddAllSteps
    {
        std::function<void(const TProductDesc &, double)> Add;
        std::function<void(double)> SetAmount;
        std::function<bool(double)> AddIfAmount;
    };
    int AddAll(AddAllKind Kind, const TProductDescArr &Products, const QList<double> &Amounts,
               const AddAllSteps &Steps, int WarehouseID);

    // --- all items at once ---------------------------------------------------------------------
    void SetAllItemsValue(const QString &FieldName, double Value);
    // Deletes every item without renumbering in between (ConfirmItemDelete lowered meanwhile).
    void DeleteAllItems();

    // --- order -----------------------------------------------------------------------------------
    bool SortedOnSort() const;
    bool CanMove(bool Up, bool Registered) const;
    // Swaps the positions of the current item and its neighbour; false when there is none or
    // another item operation is running.
    bool MoveDocItem(bool Up);
    // The change handler of the item field `sort`: a typed position moves the item there and
    // every item is numbered afresh.
    void SortChanged(pel::Field &Sort);
    // Numbers the stored items by the document warehouse's place (or category) order; unsaved
    // items keep 0. Places also go into ProductBuffer.
    void SortByWarehousePlace(int DocumentID);
    void SortByCategory(int DocumentID);
    void FillProductBufferByWarehousePlace(int DocumentID);

    // --- prices into a warehouse's price list --------------------------------------------------------
    void SetWarehousePrice(int ProductID, int WarehouseID, double Price);
    // The items' FieldName prices (converted into Currency, or each product's own price
    // currency) into WarehouseID, for the items the rule lets through (all with Always).
    void ApplyWarehousePrice(int WarehouseID, const QString &Currency, const QString &FieldName, QChar PriceType,
                             bool CheckLinkedSale, bool Always, bool AutoFullPriceChange);

private:
    struct Place { int DocumentItemID; QString Place; };
    QList<Place> placeOrder(int DocumentID) const;
    QList<Place> categoryOrder(int DocumentID) const;
    void numberStoredItems(const QList<Place> &Order, bool WithPlace);
    void resortOnSort();

    TInvoiceDM &m_dm;
    QHash<int, ProductDetailsData> m_details;
    QHash<int, QString> m_places;
    int m_placesWarehouse = -1;
};

} // namespace document
