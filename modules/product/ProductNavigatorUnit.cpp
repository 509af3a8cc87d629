/*
 * Builds the rows of the product search panel, turns their values into a search plan and opens the
 * data module's shared product query with it. Rows are found by their key text, so the code that
 * makes, edits and reads them uses the same key constants. The warehouse is held twice, its name
 * in the row and its id in m_warehouseID, and a search may replace the id. The rows exist only
 * after SetSearchProps has run, which the constructor leaves out when there is no connection.
 */
#include "ProductNavigatorUnit.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QToolButton>

#include "core/CommonResourceStringUnit.h"
#include "core/PelConstUtils.h"
#include "forms/RunCommand.h"
#include "forms/SmallDialogs.h"
#include "forms/ValueListEditor.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Query.h"

#include "ProductDMUnit.h"
#include "ProductResourceStrings.h"

namespace product {

namespace {

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

class PickList : public QStyledItemDelegate
{
public:
    PickList(QStringList items, QObject *parent) : QStyledItemDelegate(parent), m_items(std::move(items)) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        // The empty entry comes first so that a value can be taken back without deleting its text
        // by hand.
        box->addItems(QStringList{QString()} + m_items);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    QStringList m_items;
};

// A value with a button; the warehouse's value is set only through its button.
class ButtonEditor : public QStyledItemDelegate
{
public:
    ButtonEditor(bool readOnly, std::function<void()> click, QObject *parent)
        : QStyledItemDelegate(parent), m_readOnly(readOnly), m_click(std::move(click))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *w = new QWidget(parent);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        auto *edit = new QLineEdit(w);
        edit->setObjectName(QStringLiteral("ValueEdit"));
        edit->setReadOnly(m_readOnly);
        auto *button = new QToolButton(w);
        button->setObjectName(QStringLiteral("EditButton"));
        button->setText(QStringLiteral("..."));
        l->addWidget(edit);
        l->addWidget(button);
        w->setFocusProxy(edit);
        const auto click = m_click;
        QObject::connect(button, &QToolButton::clicked, w, [click] { click(); });
        return w;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        editor->findChild<QLineEdit *>()->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // A read-only editor writes nothing back, so closing it can't put a warehouse name in the
        // row without its id.
        if (!m_readOnly)
            model->setData(index, editor->findChild<QLineEdit *>()->text(), Qt::EditRole);
    }

private:
    bool m_readOnly;
    std::function<void()> m_click;
};

} // namespace

// Two of the lists come from the database, so without a connection the rows are left to a later
// SetSearchProps. The pickers may be assigned after construction, since the buttons look them up
// when clicked.
TProductNavigatorForm::TProductNavigatorForm(TProductDM &dm, QWidget *parent)
    : TCustomNavigatorForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("ProductNavigatorForm"));
    SearchVLE->installEventFilter(this);
    if (m_dm.Connected()) {
        SetSearchProps();
    }
}

// Starts from an empty list, so a repeated call doesn't double the rows. insertRow returns the new
// row's index, which ties each delegate to its row. The delegates are children of SearchVLE
// because a view doesn't own the delegates set on it.
void TProductNavigatorForm::SetSearchProps()
{
    SearchVLE->clearRows();
    for (const char *key : {SRC_NAME, SRC_CODE, SRC_BARCODE, SRC_FOREIGNNAME})
        SearchVLE->insertRow(text(key));
    QStringList types;
    FillProdTypeCaptions(types);
    SearchVLE->setItemDelegateForRow(SearchVLE->insertRow(text(SRC_TYPE)), new PickList(types, SearchVLE));
    SearchVLE->setItemDelegateForRow(SearchVLE->insertRow(text(SRC_ACTIVE)),
                                     new PickList({text(ACTIVE_Y_CAP), text(ACTIVE_N_CAP)}, SearchVLE));
    const QString category = text(SRC_CATEGORY), warehouse = text(SRC_WAREHOUSE);
    SearchVLE->setItemDelegateForRow(
        SearchVLE->insertRow(category),
        new ButtonEditor(false, [this, category] { pel::RunCommand([this, category] { SearchVLEEditButtonClick(category); }); },
                         SearchVLE));
    SearchVLE->setItemDelegateForRow(
        SearchVLE->insertRow(warehouse),
        new ButtonEditor(true, [this, warehouse] { pel::RunCommand([this, warehouse] { SearchVLEEditButtonClick(warehouse); }); },
                         SearchVLE));
    QStringList rates, manufacturers;
    if (m_dm.Connected()) {
        m_dm.GetFieldValues(QStringLiteral("value"), QStringLiteral("tax"), rates, true);
        m_dm.GetFieldValues(QStringLiteral("manufname"), QStringLiteral("product"), manufacturers, true,
                            QStringLiteral("WHERE manufname IS NOT NULL AND manufname <> ''"));
    }
    // The database gives "20.0000"; the list shows the rate as the user reads it.
    for (QString &r : rates)
        r = pel::FloatToStr(r.toDouble());
    SearchVLE->setItemDelegateForRow(SearchVLE->insertRow(text(SRC_VAT)), new PickList(rates, SearchVLE));
    SearchVLE->setItemDelegateForRow(SearchVLE->insertRow(text(SRC_MANUFNAME)), new PickList(manufacturers, SearchVLE));
    for (const char *key : {SRC_MANUFCODE, SRC_CHARACTERISTICS, SRC_GENERAL})
        SearchVLE->insertRow(text(key));
    TCustomNavigatorForm::SetSearchProps();
    m_propsSet = true;
}

bool TProductNavigatorForm::eventFilter(QObject *watched, QEvent *event)
{
    // The warehouse is chosen with its button; typed text would name no warehouse.
    if (watched == SearchVLE && event->type() == QEvent::KeyPress) {
        // Swallows printable characters only while the warehouse row is current. Arrow keys carry
        // no text and Backspace carries a control character, so moving and deleting still reach
        // the list.
        auto *key = static_cast<QKeyEvent *>(event);
        if (SearchVLE->currentRow() == SearchVLE->rowOfKey(text(SRC_WAREHOUSE)) && !key->text().isEmpty()
            && key->text().at(0).isPrint())
            return true;
    }
    return TCustomNavigatorForm::eventFilter(watched, event);
}

ProductSearchValues TProductNavigatorForm::Values() const
{
    ProductSearchValues v;
    v.Name = SearchValue(text(SRC_NAME));
    v.Code = SearchValue(text(SRC_CODE));
    v.Barcode = SearchValue(text(SRC_BARCODE));
    v.ForeignName = SearchValue(text(SRC_FOREIGNNAME));
    v.Type = SearchValue(text(SRC_TYPE));
    v.Active = SearchValue(text(SRC_ACTIVE));
    v.Category = SearchValue(text(SRC_CATEGORY));
    v.Warehouse = SearchValue(text(SRC_WAREHOUSE));
    v.Vat = SearchValue(text(SRC_VAT));
    v.ManufName = SearchValue(text(SRC_MANUFNAME));
    v.ManufCode = SearchValue(text(SRC_MANUFCODE));
    v.Characteristics = SearchValue(text(SRC_CHARACTERISTICS));
    v.General = SearchValue(text(SRC_GENERAL));
    return v;
}

// Sets id and name as a pair, because SearchPlan prefers a positive id and wouldn't notice a name
// that doesn't belong to it. Id 0 with an empty name means no warehouse.
void TProductNavigatorForm::SetWarehouse(int id, const QString &name)
{
    m_warehouseID = id;
    SearchVLE->setValue(text(SRC_WAREHOUSE), name);
}

QString TProductNavigatorForm::ParseSQL()
{
    return ProductSearchSQL(SearchPlan());
}

// Finds two warehouses: the one that limits the rows and the one whose stock the columns show. The
// first is settled before the second because it may set m_warehouseID, which the second reads.
ProductSearchPlan TProductNavigatorForm::SearchPlan()
{
    ProductSearchPlan plan;
    plan.Values = Values();
    const ProductOptions &o = m_dm.Options;
    plan.SearchEqualCodeBarcode = o.SearchEqualCodeBarcode;
    plan.AttributeStock = o.AttributeStock;
    const QString &wh = plan.Values.Warehouse;

    // The warehouse condition.
    if (!wh.isEmpty()) {
        if (o.OnlyLocalDefaultWarehouseProds && !o.DefWarehouseName.isEmpty() && wh != o.DefWarehouseName) {
            // Under this option another warehouse gives way to the default. With 7 chosen and 3 as
            // the default's id, m_warehouseID, the condition and the stock warehouse all become 3.
            // If the lookup gives no id above 0, no condition is added.
            const int id = m_dm.WarehouseIDByNameInList(o.DefWarehouseName);
            if (id > 0) {
                m_warehouseID = id;
                plan.ConditionWarehouseID = id;
            }
        } else if (m_warehouseID >= 1) {
            plan.ConditionWarehouseID = m_warehouseID;
        } else {
            // Only a name is known. A found id is kept, so the next search can use it without a
            // lookup.
            const int id = m_dm.WarehouseIDByNameInList(wh);
            if (id > 0) {
                m_warehouseID = id;
                plan.ConditionWarehouseID = id;
            }
        }
    }
    // The no-category entry is not looked up as a path; its text still travels in plan.Values.
    // Only the entered text is lowered, so the constant itself must be lower case to match.
    if (!plan.Values.Category.isEmpty() && plan.Values.Category.toLower() != text(CAT_NO_CATEGORY))
        plan.CategoryIDs = m_dm.CatPathsToIDs(plan.Values.Category);

    // The warehouse of the stock columns.
    int w;
    // The row's warehouse comes first, then the default one if the option limits the list to it,
    // then the data module's own choice. An id in m_warehouseID doesn't count while the row is
    // empty.
    if (!wh.isEmpty() && m_warehouseID > 0)
        w = m_warehouseID;
    else if (o.OnlyLocalDefaultWarehouseProds && !o.DefWarehouseName.isEmpty())
        w = m_dm.WarehouseIDByNameInList(o.DefWarehouseName);
    else
        w = m_dm.GetDefWarehouseID();
    m_stockWarehouseID = w;
    plan.StockWarehouseID = w;
    m_dm.SetStockCaptions(m_dm.WarehouseNameByIDInList(w));
    return plan;
}

void TProductNavigatorForm::FindButtonClick()
{
    TCustomNavigatorForm::FindButtonClick();
    pel::Query &q = *m_dm.ProductZQ;
    // Worked out once and copied into the page callback, so later changes in the panel don't alter
    // the pages of a list already open.
    const ProductSearchPlan plan = SearchPlan();
    pel::HourGlass wait;
    q.close();
    // A search over the whole register is tens of thousands of rows: the list opens on its first
    // page in name order and reads on (the names after the last row read) as the grid is
    // scrolled or a walk passes the last row read. The server orders the pages by name in the
    // alphabet's order; ordering them again on the client could put a later page's row before
    // one a walk already passed, so the list keeps the order read.
    q.setSort(QString());
    q.setSql(ProductSearchPageSQL(plan, SearchPageRows));
    // With full pages the sizes run 500, 500, 1000, 2000, 4000, 8000 and then 16000, which is the
    // bound: 32000 rows take seven statements.
    q.setPaging(SearchPageRows, [plan](const pel::Query &query) {
        ProductPageStart after;
        // Name and id together mark the last row read, as a name alone could belong to several
        // products.
        after.Valid = true;
        after.Name = query.lastFetchedValue(QStringLiteral("name"));
        after.ProductID = query.lastFetchedValue(QStringLiteral("productid")).toLongLong();
        // Each further page as large as what was read so far (up to a bound): scrolling reads a
        // few hundred rows at a time, a walk to the end of the register a handful of statements.
        return ProductSearchPageSQL(plan, std::clamp(query.recordCount(), SearchPageRows, 32 * SearchPageRows), after);
    });
    q.open();
    q.first();
}

void TProductNavigatorForm::SearchVLEEditButtonClick(const QString &key)
{
    // The picker gets the present paths and may change them; the row is written only when it
    // returns true.
    if (key == text(SRC_CATEGORY)) {
        QString paths = SearchValue(key);
        if (!PickCategories) {
            pel::MessageDlg(pel::Format(text(PRD_FORM_NOT_AVAILABLE), {QStringLiteral("Kategorije")}),
                            pel::MessageKind::Information, pel::Ok);
            return;
        }
        if (PickCategories(paths))
            SearchVLE->setValue(key, paths);
        return;
    }
    if (key != text(SRC_WAREHOUSE))
        return;
    // With a warehouse already chosen, answer 1 clears it, 0 goes on to the picker and any other
    // answer leaves it as it is.
    if (!SearchValue(key).isEmpty()) {
        const int choice = ChangeOptions();
        if (choice == 1) {
            SetWarehouse(0, QString());
            return;
        }
        if (choice != 0)
            return;
    }
    if (!PickWarehouse) {
        pel::MessageDlg(pel::Format(text(PRD_FORM_NOT_AVAILABLE), {QStringLiteral("Magacini")}),
                        pel::MessageKind::Information, pel::Ok);
        return;
    }
    // Local variables take the pick, so a picker that returns false can't leave a half-changed
    // warehouse.
    int id = 0;
    QString name;
    if (PickWarehouse(id, name))
        SetWarehouse(id, name);
}

} // namespace product
