/*
 * Builds the document search panel and turns its entries into a DocumentSearchPlan. SetSearchProps
 * creates the rows and their editors; an editor's button leads to SearchVLEEditButtonClick, which
 * asks a date dialog or another module's picker, found through the console, and writes the choice
 * into the row. On Find, BuildPlan reads the rows by key, resolves warehouses, product code and
 * categories to IDs, applies the default warehouse restriction, and the shared list loader runs
 * the result. Picked warehouses are also kept as IDs in m_warehouseID and m_inWarehouseID, which
 * BuildPlan both reads and updates.
 */
#include "InvoiceNavigatorUnit.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <functional>

#include "core/CommonResourceStringUnit.h"
#include "core/PelConstUtils.h"
#include "forms/RunCommand.h"
#include "forms/SmallDialogs.h"
#include "forms/ValueListEditor.h"
#include "platform/Query.h"
#include "plugin/CategoryPrIntf.h"
#include "plugin/IConsole.h"
#include "plugin/PartnerIntf.h"
#include "plugin/ProductIntf.h"
#include "plugin/WarehouseIntf.h"

#include "DocumentShell.h"
#include "DocumentShellStrings.h"
#include "core/InvoiceDMUnit.h"

namespace document {

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Suggests fixed values but stores whatever text stands in the box, so an entry outside the list
// is kept, not rejected.
class PickList : public QStyledItemDelegate
{
public:
    PickList(QStringList items, QObject *parent) : QStyledItemDelegate(parent), m_items(std::move(items)) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("PickList"));
        box->setEditable(true);
        box->setMaxVisibleItems(23);
        // The empty first entry lets the user clear the criterion from the list.
        box->addItems(QStringList{QString()} + m_items);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // On an editable box this sets the text even when no item matches, so a typed value
        // survives reopening the editor.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    QStringList m_items;
};

// A value with an ellipsis button; read-only rows take their value from the button alone.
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
        // The editor lies over the cell, whose own text could otherwise show through.
        w->setAutoFillBackground(true);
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
        // The view gives focus to the outer widget; the proxy passes it on, so typing reaches the
        // line edit at once.
        w->setFocusProxy(edit);
        // The connection holds its own copy of the handler instead of the delegate's this pointer,
        // so the button does not depend on the delegate's lifetime.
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
        // A read-only row gets its value through SearchVLE->setValue; closing its editor writes
        // nothing back.
        if (!m_readOnly)
            model->setData(index, editor->findChild<QLineEdit *>()->text(), Qt::EditRole);
    }

private:
    bool m_readOnly;
    std::function<void()> m_click;
};

bool isDateKey(const QString &key)
{
    return key == S(SR_DOC_DATE_FROM) || key == S(SR_DOC_DATE_TO) || key == S(SR_DOC_VALUTE_FROM)
           || key == S(SR_DOC_VALUTE_TO);
}

} // namespace

TInvoiceNavigatorForm::TInvoiceNavigatorForm(TDocumentShell &Shell, QWidget *parent)
    : TCustomNavigatorForm(parent)
    , m_shell(Shell)
{
    setObjectName(QStringLiteral("InvoiceNavigatorForm"));
    SearchVLE->installEventFilter(this);
    SetSearchProps();
}

void TInvoiceNavigatorForm::SetSearchProps()
{
    // Lets the method run again without doubling the rows.
    SearchVLE->clearRows();
    // Adds a row with a button editor. The key is captured by value because the click comes long
    // after this method has returned, and SearchVLE is made the delegate's parent because a Qt
    // view does not take ownership of its delegates.
    const auto button = [this](const char *key, bool readOnly) {
        const QString k = S(key);
        const int row = SearchVLE->insertRow(k);
        SearchVLE->setItemDelegateForRow(
            row, new ButtonEditor(readOnly, [this, k] { pel::RunCommand([this, k] { SearchVLEEditButtonClick(k); }); },
                                  SearchVLE));
    };
    QStringList types;
    FillDocCaptions(types);
    SearchVLE->setItemDelegateForRow(SearchVLE->insertRow(S(SR_DOC_TYPE)), new PickList(types, SearchVLE));
    SearchVLE->insertRow(S(SR_DOC_NUMBER));
    button(SR_DOC_DATE_FROM, false);
    button(SR_DOC_DATE_TO, false);
    SearchVLE->setItemDelegateForRow(
        SearchVLE->insertRow(S(SR_DOC_STATUS)),
        new PickList({S(DOC_REG_STATUS_CAPTION), S(DOC_NOT_REG_STATUS_CAPTION)}, SearchVLE));
    button(SR_DOC_PARTNER, false);
    button(SR_DOC_WAREHOUSE, true);
    button(SR_DOC_VALUTE_FROM, false);
    button(SR_DOC_VALUTE_TO, false);
    button(SR_DOC_PRODUCT, false);
    button(SR_DOC_PRODUCT_CODE, false);
    button(SR_DOC_CATEGORY, true);
    button(SR_DOC_IN_WAREHOUSE, true);
    m_prepared = true;
    TCustomNavigatorForm::SetSearchProps();
}

bool TInvoiceNavigatorForm::eventFilter(QObject *watched, QEvent *event)
{
    // The category and the warehouses are chosen with their buttons; typed text names nothing.
    if (watched == SearchVLE && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int row = SearchVLE->currentRow();
        const bool locked = row == SearchVLE->rowOfKey(S(SR_DOC_CATEGORY))
                            || row == SearchVLE->rowOfKey(S(SR_DOC_WAREHOUSE))
                            || row == SearchVLE->rowOfKey(S(SR_DOC_IN_WAREHOUSE));
        // Just printable characters are swallowed. Arrow keys carry no text and Backspace carries
        // a control character, so moving about and deleting still reach the base class.
        if (locked && !key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
    }
    return TCustomNavigatorForm::eventFilter(watched, event);
}

DocumentSearchValues TInvoiceNavigatorForm::Values() const
{
    DocumentSearchValues v;
    v.Type = SearchValue(S(SR_DOC_TYPE));
    v.Number = SearchValue(S(SR_DOC_NUMBER));
    v.DateFrom = SearchValue(S(SR_DOC_DATE_FROM));
    v.DateTo = SearchValue(S(SR_DOC_DATE_TO));
    v.Status = SearchValue(S(SR_DOC_STATUS));
    v.Partner = SearchValue(S(SR_DOC_PARTNER));
    v.Warehouse = SearchValue(S(SR_DOC_WAREHOUSE));
    v.ValuteDateFrom = SearchValue(S(SR_DOC_VALUTE_FROM));
    v.ValuteDateTo = SearchValue(S(SR_DOC_VALUTE_TO));
    v.Product = SearchValue(S(SR_DOC_PRODUCT));
    v.ProductCode = SearchValue(S(SR_DOC_PRODUCT_CODE));
    v.Category = SearchValue(S(SR_DOC_CATEGORY));
    v.InWarehouse = SearchValue(S(SR_DOC_IN_WAREHOUSE));
    return v;
}

// Not a pure read: BuildPlan may look up warehouses and change the remembered IDs.
QString TInvoiceNavigatorForm::ParseSQL()
{
    return DocumentListSQL(BuildPlan());
}

// Criteria that need no lookup travel as text in plan.Values; the rest of the plan holds what had
// to be resolved. The rows themselves are not changed, so under the restriction the plan can name
// another warehouse than the panel shows.
DocumentSearchPlan TInvoiceNavigatorForm::BuildPlan()
{
    TInvoiceDM &dm = m_shell.dm;
    DocumentSearchPlan plan;
    plan.Values = Values();
    plan.SearchByNameInDocument = dm.SearchByNameInDocument;
    const DocumentSearchValues &v = plan.Values;

    const auto idByName = [&dm](const QString &name) {
        // Preset to -1 so that a lookup that sets nothing fails the callers' test for an ID above
        // 0.
        int id = -1;
        QChar priceType;
        QString currency;
        dm.GetWarehouseByName(name, id, priceType, currency);
        return id;
    };
    const QString defName = dm.DefWarehouseName;
    const bool restricted = dm.OnlyLocalDefaultWarehouseDocs && !defName.isEmpty();
    // With the restriction on and default warehouse A, a search that names no warehouse is
    // narrowed to A.
    if (restricted && v.Warehouse.isEmpty() && v.InWarehouse.isEmpty()) {
        const int id = idByName(defName);
        if (id > 0)
            plan.WarehouseID = m_warehouseID = id;
    }
    if (!v.Warehouse.isEmpty()) {
        // With default A, entering B alone searches A instead. B is kept when the incoming
        // warehouse is A, since the default then still takes part in the search.
        if (restricted && v.Warehouse != defName && v.InWarehouse != defName) {
            const int id = idByName(defName);
            if (id > 0)
                plan.WarehouseID = m_warehouseID = id;
        } else {
            plan.WarehouseID = m_warehouseID >= 1 ? m_warehouseID : idByName(v.Warehouse);
        }
    }
    if (!v.InWarehouse.isEmpty()) {
        // The mirror case, applied when no ordinary warehouse is entered: with default A, incoming
        // C alone becomes A. With A as warehouse and C as incoming, C stays.
        if (restricted && v.Warehouse.isEmpty() && v.InWarehouse != defName) {
            const int id = idByName(defName);
            if (id > 0)
                plan.InWarehouseID = m_inWarehouseID = id;
        } else {
            plan.InWarehouseID = m_inWarehouseID >= 1 ? m_inWarehouseID : idByName(v.InWarehouse);
        }
    }
    if (!v.ProductCode.isEmpty())
        plan.ProductCodeID = dm.GetProductIDByCode(v.ProductCode);
    if (!v.Category.isEmpty()) {
        // The entry for documents without a category is a fixed text and not a path, so it sets a
        // flag and skips the category module.
        if (v.Category.toLower() == S(DOC_CAT_NO_CATEGORY)) {
            plan.NoCategory = true;
        } else {
            pel::IntfPtr<ICategoryPr> categories;
            if (m_shell.Console && m_shell.Console->FindModule(categories) && categories) {
                TIntArray ids;
                // The row holds paths only, so they are resolved to IDs again at each search.
                categories->GetCatPathsToIDs(v.Category, ids);
                for (int id : ids)
                    plan.CategoryIDs << id;
            }
        }
    }
    return plan;
}

void TInvoiceNavigatorForm::FindButtonClick()
{
    TCustomNavigatorForm::FindButtonClick();
    // The plan is built anew for each click, so a changed default warehouse or search option in
    // the data module takes effect with the next search.
    m_shell.List.Open(BuildPlan());
}

// An empty row goes straight to the picker. A filled one first asks through ChangeOptions: 0 goes
// on to the picker, 1 clears the row, and any other answer leaves everything as it is. Cancelling
// the picker also keeps the old name and ID.
void TInvoiceNavigatorForm::pickWarehouse(const QString &Key, int &RememberedID)
{
    if (!SearchValue(Key).isEmpty()) {
        const int choice = ChangeOptions();
        if (choice == 1) {
            SearchVLE->setValue(Key, QString());
            // Cleared together with the name; BuildPlan accepts a remembered ID from 1 upwards, so
            // 0 means none.
            RememberedID = 0;
            return;
        }
        if (choice != 0)
            return;
    }
    pel::IntfPtr<IWarehouse> warehouses;
    if (!m_shell.Console || !m_shell.Console->FindModule(warehouses) || !warehouses)
        return;
    int id = 0;
    QString name;
    if (warehouses->GetWarehouse(id, name, false)) {
        SearchVLE->setValue(Key, name);
        RememberedID = id;
    }
}

// Handles the button of the row named by Key. In each case a cancelled dialog or an absent module
// leaves the row's value alone.
void TInvoiceNavigatorForm::SearchVLEEditButtonClick(const QString &Key)
{
    // Comes before any branch, so that an edit still open is finished before the row's value is
    // read or replaced.
    SearchVLE->commitEdit();
    IConsole *console = m_shell.Console;
    if (isDateKey(Key)) {
        // The dialog starts from today, not from the date already in the row. The choice is stored
        // as year, month, day with leading zeros, so 5 March ends in "-03-05".
        QDate date = QDate::currentDate();
        if (GetDate(date))
            SearchVLE->setValue(Key, date.toString(QStringLiteral("yyyy-MM-dd")));
        return;
    }
    if (Key == S(SR_DOC_PARTNER)) {
        pel::IntfPtr<IPartner> partners;
        TPartnerDesc desc;
        if (console && console->FindModule(partners) && partners && partners->GetPartner(desc))
            SearchVLE->setValue(Key, desc.Name);
        return;
    }
    if (Key == S(SR_DOC_PRODUCT) || Key == S(SR_DOC_PRODUCT_CODE)) {
        pel::IntfPtr<IProduct> products;
        TProductDesc desc;
        // Both product rows share one picker; the key decides whether the name or the code is
        // taken, and the other row is not filled.
        if (console && console->FindModule(products) && products && products->GetProduct(desc))
            SearchVLE->setValue(Key, Key == S(SR_DOC_PRODUCT) ? desc.Name : desc.Code);
        return;
    }
    if (Key == S(SR_DOC_CATEGORY)) {
        pel::IntfPtr<ICategoryPr> categories;
        QString paths;
        TIntArray ids;
        // The picked IDs are dropped and just the paths are kept, as BuildPlan derives the IDs
        // from them.
        if (console && console->FindModule(categories) && categories && categories->GetCategoryPr(paths, ids, false))
            SearchVLE->setValue(Key, paths);
        return;
    }
    // Each warehouse row passes its own remembered ID by reference, so a pick in one does not
    // disturb the other. A key that matches no branch is ignored.
    if (Key == S(SR_DOC_WAREHOUSE))
        pickWarehouse(Key, m_warehouseID);
    else if (Key == S(SR_DOC_IN_WAREHOUSE))
        pickWarehouse(Key, m_inWarehouseID);
}

} // namespace document
