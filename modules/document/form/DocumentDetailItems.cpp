// Item entry and the form's other actions (payments, related document, vehicle, exchange list,
// scanned copy, product card, price-change suggestion, the item grid's keys and order).

#include "DocumentDetailForm.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "core/CommonResourceStringUnit.h"
#include "core/CustomDMUnit.h"
#include "forms/RunCommand.h"
#include "forms/SmallDialogs.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/BankIntf.h"
#include "plugin/DocumentIntf.h"
#include "plugin/IConsole.h"
#include "plugin/ProductIntf.h"
#include "plugin/VehicleIntf.h"

#include "core/CurrExchangeUnit.h"
#include "core/DocumentItems.h"
#include "core/ExchangeListUnit.h"
#include "core/InvoiceDMUnit.h"
#include "core/RelatedDocuments.h"
#include "CalculateInputPriceUnit.h"
#include "ItemEntryStrings.h"
#include "PriceChangeSuggestionUnit.h"
#include "RelatedDocumentDialogUnit.h"
#include "SelectProductUnit.h"

namespace document {

namespace {

// Message texts and captions are held as UTF-8 byte strings, so they are decoded here. The pel
// dialogs and pel::Format are given a QString.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// The spellings differ in case between these names, so code that compares them with the grid's
// selected field uses Qt::CaseInsensitive. The cell delegate gets the same constants handed in,
// which is why it and ItemCellKey can compare them exactly.
const QString kCode = QStringLiteral("ProductCode");
const QString kName = QStringLiteral("productname");
const QString kPrice = QStringLiteral("price");

void noModule(const char *Name)
{
    pel::MessageDlg(pel::Format(S(CMN_NO_MODULE), {S(Name)}), pel::MessageKind::Error, pel::Ok);
}

// The code, name and price cells: a text editor with an ellipsis button. Code and name keep what
// was typed in the item's edit buffer (it is a search key until a product is found); the price
// goes in like any other cell.
class ItemCellDelegate : public QStyledItemDelegate
{
public:
    // The delegate is parented to the grid rather than the form, so the form is kept in a QPointer
    // and checked before use. The field name decides how the cell behaves: price is written like a
    // plain cell, while code and name lead to a product look-up.
    ItemCellDelegate(TDocumentDetailForm &Form, QString FieldName, QObject *parent)
        : QStyledItemDelegate(parent), m_form(&Form), m_field(std::move(FieldName))
    {
    }

    // The editor the view knows is the box, not the line edit inside it. So setEditorData and
    // setModelData search the box for its QLineEdit, and every commitData or closeEditor signal
    // must carry the box. Passing the inner line edit would name a widget the view never
    // registered as an editor.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QWidget(parent);
        box->setAutoFillBackground(true);
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *edit = new QLineEdit(box);
        edit->setObjectName(QStringLiteral("ItemCellEdit"));
        edit->setFrame(false);
        auto *button = new QToolButton(box);
        button->setObjectName(QStringLiteral("ItemCellButton"));
        button->setText(QStringLiteral("..."));
        // Without a focus policy of its own the button leaves the focus in the line edit when it
        // is clicked. If the edit lost the focus, the view could close the editor before the click
        // was handled.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(edit, 1);
        layout->addWidget(button);
        // The view gives the focus to the box, and the proxy passes it on to the line edit so
        // typing works at once. The filter sits on the line edit because that is where the key
        // events arrive.
        box->setFocusProxy(edit);
        edit->installEventFilter(const_cast<ItemCellDelegate *>(this));
        // The box belongs to the view and may be deleted before a click is delivered, so the
        // lambda holds it weakly.
        QPointer<QWidget> boxPointer(box);
        connect(button, &QToolButton::clicked, this, [this, boxPointer] {
            if (!boxPointer || !m_form)
                return;
            QWidget *editor = boxPointer;
            // The typed text reaches the item before the button's action reads it.
            Q_EMIT const_cast<ItemCellDelegate *>(this)->commitData(editor);
            Q_EMIT const_cast<ItemCellDelegate *>(this)->closeEditor(editor, QAbstractItemDelegate::NoHint);
            // The work waits for the next turn of the event loop. By then the editor's own click
            // handler has returned, and whatever dialog opens does not run inside a widget that is
            // being closed. The form is also the timer's context object, so the call is dropped if
            // the form is destroyed first.
            QPointer<TDocumentDetailForm> form = m_form;
            QTimer::singleShot(0, form, [form] {
                if (form)
                    pel::RunCommand([form] { form->DocumentItemDBGEditButtonClick(); });
            });
        });
        return box;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *edit = editor->findChild<QLineEdit *>())
            edit->setText(index.data(Qt::EditRole).toString());
    }

    // Price goes through the model. Code and name are written straight to the data set's field,
    // from which AddItemXExecute and AddItemBarcodeExecute later read them back with
    // takeTypedText.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *edit = editor->findChild<QLineEdit *>();
        if (!edit || !m_form)
            return;
        if (m_field == kPrice) {
            model->setData(index, edit->text(), Qt::EditRole);
            return;
        }
        pel::RunCommand([&] {
            pel::DataSet &items = *m_form->DM().DocumentItemZQ;
            // Record numbers start at 1 and model rows at 0, so row 4 is record 5. The data set is
            // moved only when it stands elsewhere, which spares a row being inserted or edited
            // from needless navigation.
            if (items.recNo() != index.row() + 1)
                items.setRecNo(index.row() + 1);
            pel::Field &field = items.fieldByName(m_field);
            // Unchanged text must not start an edit. Otherwise merely opening and closing a cell
            // would leave the item in edit state.
            if (field.asString() == edit->text())
                return;
            if (!items.isEditing())
                items.edit();
            field.setAsString(edit->text());
        });
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
    }

protected:
    // Sorts the line edit's keys into three outcomes. Enter in code or name commits the text and
    // triggers AddItemBarcode. A key press that ItemCellKey answers with true is swallowed. A key
    // release answered with true commits the text and triggers AddItemX. Whatever is left goes to
    // the base delegate, including Enter in the price cell.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        auto *edit = qobject_cast<QLineEdit *>(Watched);
        if (!edit || !m_form || (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease))
            return QStyledItemDelegate::eventFilter(Watched, Event);
        auto *key = static_cast<QKeyEvent *>(Event);
        const bool release = Event->type() == QEvent::KeyRelease;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The order matters: commitData puts the text into the field, closeEditor ends the
        // editing, and the queued trigger then reads the field. Returning true keeps the base
        // delegate from handling the same Enter a second time.
        if (enter && !release && m_field != kPrice) {
            QWidget *editor = edit->parentWidget();
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
            QPointer<TDocumentDetailForm> form = m_form;
            QTimer::singleShot(0, form, [form] {
                if (form)
                    form->AddItemBarcode->trigger();
            });
            return true;
        }
        // The same answer means different things by event type: on a press, true blocks the key
        // before it changes the text; on a release, the character is already in the edit, so true
        // can start a search with it.
        const bool answer = m_form->ItemCellKey(m_field, key->key(), key->modifiers(), key->text(), release);
        if (!release && answer)
            return true;
        // An edit emptied before the release starts no search, as there would be no key to look
        // up.
        if (release && answer && !edit->text().isEmpty()) {
            QWidget *editor = edit->parentWidget();
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
            QPointer<TDocumentDetailForm> form = m_form;
            QTimer::singleShot(0, form, [form] {
                if (form)
                    form->AddItemX->trigger();
            });
            return true;
        }
        return QStyledItemDelegate::eventFilter(Watched, Event);
    }

private:
    QPointer<TDocumentDetailForm> m_form;
    QString m_field;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The base steps of the overridable operations

void TDocumentDetailForm::AddDocumentItem(const TProductDesc &Product, double Quantity)
{
    // The items object decides how the product is added and calls back for filling the item. The
    // callback leads to this form's ChangeDocumentItem, so adding a product and changing the
    // product of an item go through the same steps.
    m_dm.Items().AddDocumentItem(Product, Quantity, [this](const TProductDesc &p) { ChangeDocumentItem(p); });
}

// Runs three steps in a fixed order on the current item: the reset, which depends on the excise
// option and the document type, then InternalChangeDocumentItem, then FillFromProduct, which also
// gets the header's warehouse for the note option.
void TDocumentDetailForm::ChangeDocumentItem(const TProductDesc &Product)
{
    TDocumentItems &items = m_dm.Items();
    items.ResetItem(Options.ExciseInInvoice, HeaderField("documenttype").asString());
    InternalChangeDocumentItem(Product);
    items.FillFromProduct(Product, Options.FillNoteWithWarehousePlace, HeaderField("warehouseid").asInteger());
}

void TDocumentDetailForm::AddAttDocItem(int ProductID, int ProductAttributeID, int DocumentItemID, double Quantity)
{
    m_dm.Items().AddAttDocItem(ProductID, ProductAttributeID, DocumentItemID, Quantity);
}

// Writes one value into the named field of the items with the bulk flag raised, then recomputes
// the totals once. DocumentRebateExecute uses it with the field "rebate".
void TDocumentDetailForm::SetAllItemsValue(const QString &FieldName, double Value)
{
    // The old value is saved instead of assuming false, so a call made inside another bulk
    // operation does not end that operation's flag early. The guard covers an exception. On the
    // normal path the flag is put back by hand, because the guard would fire only after
    // RecalculateTotals.
    const bool bulk = BulkItemChange;
    BulkItemChange = true;
    const auto restore = qScopeGuard([this, bulk] { BulkItemChange = bulk; });
    m_dm.Items().SetAllItemsValue(FieldName, Value);
    BulkItemChange = bulk;
    RecalculateTotals();
}

void TDocumentDetailForm::SetWarehousePrice(int ProductID, int WarehouseID, double Price)
{
    m_dm.Items().SetWarehousePrice(ProductID, WarehouseID, Price);
}

void TDocumentDetailForm::ApplyWarehousePrice(int WarehouseID, const QString &Currency, const QString &FieldName,
                                              QChar PriceType, bool CheckLinkedSale, bool Always)
{
    m_dm.Items().ApplyWarehousePrice(WarehouseID, Currency, FieldName, PriceType, CheckLinkedSale, Always,
                                     Options.AutoFullPriceChange);
}

// ---------------------------------------------------------------------------------------------
// Wiring

void TDocumentDetailForm::SetupItemActions()
{
    // Connects an action to a member function through pel::Command, so the Execute methods need no
    // wrapper of their own at each connection.
    const auto on = [this](QAction *Action, void (TDocumentDetailForm::*Work)()) {
        connect(Action, &QAction::triggered, this, pel::Command([this, Work] { (this->*Work)(); }));
    };
    on(AddItem, &TDocumentDetailForm::AddItemExecute);
    on(AddItemX, &TDocumentDetailForm::AddItemXExecute);
    on(AddItemBarcode, &TDocumentDetailForm::AddItemBarcodeExecute);
    on(AddAllItemsEvidence, &TDocumentDetailForm::AddAllItemsEvidenceExecute);
    on(AddAllIItemsWH, &TDocumentDetailForm::AddAllIItemsWHExecute);
    on(AddAllIItemsWHStock, &TDocumentDetailForm::AddAllIItemsWHStockExecute);
    on(DeleteAllItems, &TDocumentDetailForm::DeleteAllItemsExecute);
    on(DocumentRebate, &TDocumentDetailForm::DocumentRebateExecute);
    on(ItemMoveUp, &TDocumentDetailForm::ItemMoveUpExecute);
    on(ItemMoveDown, &TDocumentDetailForm::ItemMoveDownExecute);
    on(ItemSortByWarehousePlace, &TDocumentDetailForm::ItemSortByWarehousePlaceExecute);
    on(ItemSortByCategory, &TDocumentDetailForm::ItemSortByCategoryExecute);
    on(DocumentPaymentsShow, &TDocumentDetailForm::DocumentPaymentsShowExecute);
    on(DocumentPaymentConnect, &TDocumentDetailForm::DocumentPaymentConnectExecute);
    on(DocumentPaymentDisconnect, &TDocumentDetailForm::DocumentPaymentDisconnectExecute);
    on(DocumentRelatedAction, &TDocumentDetailForm::DocumentRelatedActionExecute);
    on(DocumentVehicle, &TDocumentDetailForm::DocumentVehicleExecute);
    on(DocumentExchangeList, &TDocumentDetailForm::DocumentExchangeListExecute);
    on(ScannedDocument, &TDocumentDetailForm::ScannedDocumentExecute);
    on(DocumentProductShow, &TDocumentDetailForm::DocumentProductShowExecute);
    on(DocumentPriceChangeSuggestion, &TDocumentDetailForm::DocumentPriceChangeSuggestionExecute);
    connect(DocumentItemDBG, &QAbstractItemView::doubleClicked, this,
            pel::Command([this] { DocumentProductShowExecute(); }));
    // The grid's shortcuts work while the grid has the focus, not in every field of the header.
    for (QAction *a : {AddItemX, DeleteAllItems, DocumentProductShow})
        if (!DocumentItemDBG->actions().contains(a))
            DocumentItemDBG->addAction(a);
    // The opener is a replaceable function: one set before this point is kept, and the desktop's
    // default application is used otherwise. ScannedDocumentExecute calls it without checking for
    // an empty function, so it must be filled here.
    if (!OpenFileWithDesktop)
        OpenFileWithDesktop = [](const QString &Path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(Path)); };

    // The cell editors of the code, name and price columns.
    const auto delegates = [this] {
        // Finds the columns by field name because their positions are the model's affair, and
        // skips a field the grid does not show. It runs again after a model reset, and a column
        // that already has an ItemCellDelegate is left alone so that repeated resets do not pile
        // up new delegates.
        pel::DataSetModel *model = DocumentItemDBG->dataSetModel();
        for (const QString &field : {kCode, kName, kPrice}) {
            const int column = model->columnOfField(field);
            if (column < 0)
                continue;
            auto *current = dynamic_cast<ItemCellDelegate *>(DocumentItemDBG->itemDelegateForColumn(column));
            if (!current)
                DocumentItemDBG->setItemDelegateForColumn(column, new ItemCellDelegate(*this, field, DocumentItemDBG));
        }
    };
    delegates();
    connect(DocumentItemDBG->dataSetModel(), &QAbstractItemModel::modelReset, this, delegates);

    // A typed position moves the item; the handler goes with the form.
    QPointer<TDocumentDetailForm> self(this);
    // The handler is stored on the data set's field, not in a Qt connection, so it is not removed
    // when the form is destroyed. The weak pointer is the check for that, and dm is used only
    // after it has passed.
    TInvoiceDM *dm = &m_dm;
    m_dm.DocumentItemZQ->fieldByName(QStringLiteral("sort")).onChange = [self, dm](pel::Field &Sort) {
        if (self)
            dm->Items().SortChanged(Sort);
    };

    pel::Query &items = *m_dm.DocumentItemZQ;
    // The enabled state of the move and sort actions depends on the data set's state, position and
    // layout, so each of these signals refreshes it. The menu refreshes it once more before it
    // opens, for changes in the header that these signals do not report.
    for (auto signal : {&pel::DataSet::stateChanged, &pel::DataSet::currentChanged, &pel::DataSet::layoutChanged})
        connect(&items, signal, this, [this] { UpdateItemActions(); });
    connect(DocItemPM, &QMenu::aboutToShow, this, [this] { UpdateItemActions(); });
    UpdateItemActions();

    // Creation's last step: the places of the stored items, for a document printed by place.
    const QString type = HeaderField("documenttype").asString();
    // Runs only for a stored document with a warehouse whose items are in "sort" order. A header
    // still in insert state is skipped, as are the document types K, C and D.
    if (Options.AutoItemSortByWarehousePlaceOnRegister && m_dm.DocumentZQ->state() != pel::DataSetState::Insert
        && HeaderField("warehouseid").asInteger() > 0 && m_dm.Items().SortedOnSort() && type != QLatin1String("K")
        && type != QLatin1String("C") && type != QLatin1String("D"))
        FillProductBufferByWarehousePlace();
}

// Recomputes which order actions are enabled. It can be called before the actions exist, hence the
// null check. The header is tested for being active and non-empty before its status is read.
void TDocumentDetailForm::UpdateItemActions()
{
    if (!ItemMoveUp)
        return;
    const pel::Query &items = *m_dm.DocumentItemZQ;
    const bool registered = m_dm.DocumentZQ->isActive() && !m_dm.DocumentZQ->isEmpty()
        && HeaderField("status").asString() == QLatin1String("p");
    ItemMoveUp->setEnabled(m_dm.Items().CanMove(true, registered));
    ItemMoveDown->setEnabled(m_dm.Items().CanMove(false, registered));
    // Both sorts need an idle item list shown in "sort" order. Sorting by category is refused once
    // the header's status is "p", while sorting by warehouse place stays available then but needs
    // a warehouse in the header.
    const bool browsing = items.isActive() && items.state() == pel::DataSetState::Browse && m_dm.Items().SortedOnSort();
    ItemSortByCategory->setEnabled(browsing && !registered);
    ItemSortByWarehousePlace->setEnabled(browsing && m_dm.DocumentZQ->isActive() && !m_dm.DocumentZQ->isEmpty()
                                         && HeaderField("warehouseid").asInteger() > 0);
}

// ---------------------------------------------------------------------------------------------
// Adding items

namespace {

// The rules every add action checks first: the receiving warehouse of an internal transfer and
// the product module. Null when the action may not go on (the reason shown).
pel::IntfPtr<IProduct> addPrecondition(TDocumentDetailForm &Form)
{
    // There are two ways to fail, and callers must allow for both. A missing receiving warehouse
    // on a type "I" document throws, with the field's display label in the message. A missing
    // product module shows a message and returns null, so the caller just returns.
    TInvoiceDM &dm = Form.DM();
    pel::DataSet &header = *dm.DocumentZQ;
    if (header.fieldByName(QStringLiteral("documenttype")).asString() == QLatin1String("I")
        && header.fieldByName(QStringLiteral("inwarehouseid")).asInteger() <= 0)
        throw pel::Error(pel::Format(S(CMN_FIELD_REQUIRED_ERR),
                                     {header.fieldByName(QStringLiteral("inwarehouseid")).displayLabel()}));
    pel::IntfPtr<IProduct> product;
    IConsole *console = Form.Console();
    if (!console || !console->FindModule(product) || !product) {
        noModule(CMN_MOD_PRODUCT_NAME);
        return {};
    }
    return product;
}

// The typed look-up text of a cell is a search key, not the item's value: an item being edited
// gets back what it held.
QString takeTypedText(pel::DataSet &Items, const QString &FieldName)
{
    // The text has to be read before cancel(), which throws the edited values away. For example,
    // an item named "Bolt M8" where "nut" was typed yields "nut" and shows "Bolt M8" again. A row
    // in insert state is not cancelled, so it stays there for the product about to be found.
    const QString text = Items.fieldByName(FieldName).asString().trimmed();
    if (Items.state() == pel::DataSetState::Edit)
        Items.cancel();
    return text;
}

} // namespace

// Lets the user choose in the product module, which may return several products. Each is added
// with quantity 1, without the quantity question asked by the grid's look-ups.
void TDocumentDetailForm::AddItemExecute()
{
    const pel::IntfPtr<IProduct> product = addPrecondition(*this);
    if (!product)
        return;
    TProductDescArr chosen;
    if (!product->GetProduct(chosen))
        return;
    for (const TProductDesc &p : std::as_const(chosen))
        AddDocumentItem(p, 1);
}

namespace {

struct LookupPlace
{
    int Left = 0;
    int Bottom = 0;
};

LookupPlace lookupPlace(pel::DataGrid *Grid)
{
    QRect cell = Grid->visualRect(Grid->currentIndex());
    // With no current cell, or one scrolled out of existence in the layout, the look-up list is
    // placed from the viewport's corner instead of an invalid rectangle.
    if (!cell.isValid())
        cell = QRect(0, 0, 0, 0);
    const QPoint p = Grid->viewport()->mapToGlobal(cell.topLeft());
    return {p.x(), p.y()};
}

} // namespace

// Shared by the grid's look-ups: the quantity (asked with AutoAskQuantity except on a price
// change) and the item; false when the user cancelled the quantity.
static bool addFoundProduct(TDocumentDetailForm &Form, const TProductDesc &Product, double &Quantity, bool AppendOnOne)
{
    TInvoiceDM &dm = Form.DM();
    pel::DataSet &items = *dm.DocumentItemZQ;
    // Quantity is handed back to the caller as well as used here. AddItemBarcodeExecute needs the
    // number actually entered to record the attribute with the same quantity.
    Quantity = 1;
    const QString type = dm.DocumentZQ->fieldByName(QStringLiteral("documenttype")).asString();
    if (Form.Options.AutoAskQuantity && type != QLatin1String("N")) {
        const int warehouse = std::max(0, dm.DocumentZQ->fieldByName(QStringLiteral("warehouseid")).asInteger());
        // Cancelling the question also drops a row still being inserted, so no empty item is left
        // behind. An existing item is untouched.
        if (!GetFloat(Quantity, dm.GetProductNameAndAmounts(Product.ProductID, warehouse))) {
            if (items.state() == pel::DataSetState::Insert)
                items.cancel();
            return false;
        }
        Form.AddDocumentItem(Product, Quantity);
        // After an entered quantity of 1 a fresh row is opened for the next product, if the caller
        // asked for it and none is open yet. An entry of 2.5 leaves the cursor on the item just
        // added.
        if (AppendOnOne && Quantity == 1 && items.state() != pel::DataSetState::Insert)
            items.append();
        return true;
    }
    Form.AddDocumentItem(Product, 1);
    return true;
}

// Looks a product up by what was typed in the selected column: an entry in the code column goes to
// ProductByCode, one in the name column to ProductByPattern. Any other column or an empty text
// does nothing. The module returned by addPrecondition is not needed here, but the check must pass
// before the typed text is taken.
void TDocumentDetailForm::AddItemXExecute()
{
    if (!addPrecondition(*this))
        return;
    const pel::Field *selected = DocumentItemDBG->selectedField();
    if (!selected)
        return;
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    const int warehouse = std::max(0, HeaderField("warehouseid").asInteger());
    const QString type = HeaderField("documenttype").asString();
    // The limit to free stock applies when both the form's own switch and the option are on.
    const bool onlyFree = OnlyFreeAmount && Options.FOnlyFreeAmount;
    const LookupPlace at = lookupPlace(DocumentItemDBG);
    TProductDesc found;
    bool ok = false;
    if (selected->name().compare(kCode, Qt::CaseInsensitive) == 0) {
        const QString code = takeTypedText(items, kCode);
        if (code.isEmpty())
            return;
        ok = ProductByCode(m_dm, code, warehouse, found, at.Left, at.Bottom, type, onlyFree);
    } else if (selected->name().compare(kName, Qt::CaseInsensitive) == 0) {
        const QString name = takeTypedText(items, kName);
        if (name.isEmpty())
            return;
        ok = ProductByPattern(m_dm, name, warehouse, found, at.Left, at.Bottom, type, onlyFree);
    } else {
        return;
    }
    if (!ok)
        return;
    double quantity = 1;
    addFoundProduct(*this, found, quantity, true);
}

// This is where Enter in a cell ends up. In the code column it is the same as AddItemX. In the
// name column the text is taken as a bar code, whereas the automatic search while typing treats
// the same cell as part of a name.
void TDocumentDetailForm::AddItemBarcodeExecute()
{
    const pel::Field *selected = DocumentItemDBG->selectedField();
    if (!selected)
        return;
    if (selected->name().compare(kCode, Qt::CaseInsensitive) == 0) {
        AddItemXExecute();
        return;
    }
    if (selected->name().compare(kName, Qt::CaseInsensitive) != 0)
        return;
    if (!addPrecondition(*this))
        return;
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    const QString code = takeTypedText(items, kName);
    const LookupPlace at = lookupPlace(DocumentItemDBG);
    if (!code.isEmpty()) {
        TProductDesc found;
        int attribute = 0;
        // With attribute stock a bar code identifies a product together with an attribute, so the
        // attribute has to be recorded against the item. Otherwise the product alone is enough.
        if (Options.AttributeStock) {
            if (ProductAttributeByBarCode(m_dm, code, found, attribute, at.Left, at.Bottom)) {
                double quantity = 1;
                if (addFoundProduct(*this, found, quantity, false)) {
                    // The attribute goes with the item the product landed on, not the empty row.
                    if (items.state() == pel::DataSetState::Insert)
                        items.cancel();
                    // The product may have been added to an item that is not the current one, so
                    // the item is located by product before its documentitemid is read.
                    if (items.locate(QStringLiteral("productid"), found.ProductID))
                        AddAttDocItem(found.ProductID, attribute,
                                      items.fieldByName(QStringLiteral("documentitemid")).asInteger(), quantity);
                }
            }
        } else if (ProductByBarCode(m_dm, code, found, at.Left, at.Bottom)) {
            double quantity = 1;
            addFoundProduct(*this, found, quantity, false);
        }
    }
    // Ready for the next code.
    items.checkBrowseMode();
    // This runs whether or not the code was found, so scanning can go on without touching the
    // mouse. A row already open for insert is reused instead of adding another.
    if (items.state() != pel::DataSetState::Insert)
        items.append();
    const int column = DocumentItemDBG->dataSetModel()->columnOfField(kName);
    if (column >= 0)
        DocumentItemDBG->setCurrentIndex(DocumentItemDBG->model()->index(items.recNo() - 1, column));
}

// The ellipsis button opens the price calculation in the price column and the product look-up
// elsewhere. The look-up goes through the action, so a disabled AddItemX also disables the
// button's effect.
void TDocumentDetailForm::DocumentItemDBGEditButtonClick()
{
    const pel::Field *selected = DocumentItemDBG->selectedField();
    if (selected && selected->name().compare(kPrice, Qt::CaseInsensitive) == 0) {
        CalculateInputPriceShow(m_dm, this);
        return;
    }
    AddItemX->trigger();
}

namespace {

// Shared by the three "add all" actions. It fetches the products and their amounts first, then
// lets the items object walk through them and call back into the form for the single steps.
void addAll(TDocumentDetailForm &Form, AddAllKind Kind)
{
    const pel::IntfPtr<IProduct> product = addPrecondition(Form);
    if (!product)
        return;
    TInvoiceDM &dm = Form.DM();
    // For Evidence the products are asked for with warehouse 0, whatever the header says. The
    // header's warehouse is still passed on to Items().AddAll below, with a negative value turned
    // into 0.
    const int warehouse = Kind == AddAllKind::Evidence
        ? 0
        : dm.DocumentZQ->fieldByName(QStringLiteral("warehouseid")).asInteger();
    pel::HourGlass wait;
    QList<double> amounts;
    const TProductDescArr products = product->GetProductAll(warehouse, amounts);
    TDocumentItems::AddAllSteps steps;
    steps.Add = [&Form](const TProductDesc &p, double q) { Form.AddDocumentItem(p, q); };
    steps.SetAmount = [&Form](double q) { Form.SetItemAmount(q); };
    steps.AddIfAmount = [&Form](double q) { return Form.AddItemIfAmount(q); };
    // One recomputation of the totals at the end, not one per item added.
    const bool bulk = Form.BulkItemChange;
    Form.BulkItemChange = true;
    {
        // The inner block ends the guard, so the flag is back at its old value before
        // RecalculateTotals. If adding throws, the flag is restored too, but the totals are not
        // recomputed.
        const auto restore = qScopeGuard([&Form, bulk] { Form.BulkItemChange = bulk; });
        dm.Items().AddAll(Kind, products, amounts, steps,
                          std::max(0, dm.DocumentZQ->fieldByName(QStringLiteral("warehouseid")).asInteger()));
    }
    Form.RecalculateTotals();
    QApplication::processEvents();
}

} // namespace

void TDocumentDetailForm::AddAllItemsEvidenceExecute()
{
    addAll(*this, AddAllKind::Evidence);
}

void TDocumentDetailForm::AddAllIItemsWHExecute()
{
    addAll(*this, AddAllKind::Warehouse);
}

void TDocumentDetailForm::AddAllIItemsWHStockExecute()
{
    addAll(*this, AddAllKind::WarehouseStock);
}

void TDocumentDetailForm::DeleteAllItemsExecute()
{
    if (pel::MessageDlg(S(DEL_ALL_ITEMS), pel::MessageKind::Confirmation, pel::YesNo) != pel::mrYes)
        return;
    // Same pattern as addAll: the flag is raised for the deletion, restored when the block ends
    // even on an exception, and then the totals are computed once.
    const bool bulk = BulkItemChange;
    BulkItemChange = true;
    {
        const auto restore = qScopeGuard([this, bulk] { BulkItemChange = bulk; });
        m_dm.Items().DeleteAllItems();
    }
    RecalculateTotals();
}

void TDocumentDetailForm::DocumentRebateExecute()
{
    double rebate = 0;
    // The text is parsed before any item is touched, so an entry that is not a number leaves the
    // items as they were.
    if (!pel::TryStrToFloat(RebateEdit->text().trimmed(), rebate)) {
        pel::MessageDlg(S(CMN_FLOATING_POINT_ERR), pel::MessageKind::Error, pel::Ok);
        return;
    }
    SetAllItemsValue(QStringLiteral("rebate"), rebate);
}

// ---------------------------------------------------------------------------------------------
// Order

void TDocumentDetailForm::MoveDocItem(bool Up)
{
    m_dm.Items().MoveDocItem(Up);
    UpdateItemActions();
}

void TDocumentDetailForm::ItemMoveUpExecute()
{
    MoveDocItem(true);
}

void TDocumentDetailForm::ItemMoveDownExecute()
{
    MoveDocItem(false);
}

void TDocumentDetailForm::ItemSortByWarehousePlaceExecute()
{
    // ItemsBusy keeps this from starting while another operation on the items is under way,
    // including one that led here through a signal.
    if (m_dm.ItemsBusy)
        return;
    TInvoiceDM::FlagScope busy(m_dm.ItemsBusy);
    const bool apply = ApplySuppressed, bulk = BulkItemChange;
    ApplySuppressed = BulkItemChange = true;
    // The guard lives to the end of the method, so CustomApplyExecute below runs with both flags
    // and ItemsBusy still raised. In ItemSortByCategoryExecute the busy scope closes before that
    // call.
    const auto restore = qScopeGuard([this, apply, bulk] {
        ApplySuppressed = apply;
        BulkItemChange = bulk;
    });
    m_dm.Items().SortByWarehousePlace(HeaderField("documentid").asInteger());
    CustomApplyExecute();
}

void TDocumentDetailForm::ItemSortByCategoryExecute()
{
    {
        TInvoiceDM::FlagScope busy(m_dm.ItemsBusy);
        m_dm.Items().SortByCategory(HeaderField("documentid").asInteger());
    }
    CustomApplyExecute();
}

// Built like ItemSortByWarehousePlaceExecute, with the same busy check and the same flags around
// the work, but it fills the product buffer by warehouse place. SetupItemActions calls it as its
// last step.
void TDocumentDetailForm::FillProductBufferByWarehousePlace()
{
    if (m_dm.ItemsBusy)
        return;
    TInvoiceDM::FlagScope busy(m_dm.ItemsBusy);
    const bool apply = ApplySuppressed, bulk = BulkItemChange;
    ApplySuppressed = BulkItemChange = true;
    const auto restore = qScopeGuard([this, apply, bulk] {
        ApplySuppressed = apply;
        BulkItemChange = bulk;
    });
    m_dm.Items().FillProductBufferByWarehousePlace(HeaderField("documentid").asInteger());
    CustomApplyExecute();
}

// ---------------------------------------------------------------------------------------------
// The item grid's keys

bool TDocumentDetailForm::ItemCellKey(const QString &FieldName, int Key, Qt::KeyboardModifiers Modifiers,
                                      const QString &Text, bool Release)
{
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    // A key counts as typed when it yields a printable character. Arrows and function keys have an
    // empty text, and Ctrl+C gives a control character, so neither counts.
    const bool typed = !Text.isEmpty() && Text.at(0).isPrint();
    if (FieldName == kCode && !Release) {
        // An item that has its product keeps its code: the code is the product's.
        if (items.isActive() && !items.isEmpty() && items.fieldByName(QStringLiteral("productid")).asInteger() > 0) {
            // In the code cell of an item with a product, Delete is blocked unless Ctrl alone is
            // held with it. Ctrl+Delete therefore passes, while plain Delete and Ctrl+Shift+Delete
            // do not. The mask leaves out other modifiers such as the keypad flag.
            if (Key == Qt::Key_Delete)
                return (Modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) != Qt::ControlModifier;
            if (typed || Key == Qt::Key_Backspace)
                return true;
        }
        return false;
    }
    if (FieldName != kName)
        return false;
    // Presses are counted and releases decide, because the edit holds the new character only after
    // the press has been handled. Typing "bo" counts 1 and then 2, and the release of "o" asks for
    // the search.
    if (!Release) {
        if (typed)
            ++NameKeyCount;
        return false;
    }
    static const QList<int> quiet{Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Tab,  Qt::Key_Backtab,
                                  Qt::Key_Return, Qt::Key_Enter,     Qt::Key_Delete, Qt::Key_Left,
                                  Qt::Key_Right,  Qt::Key_Up,        Qt::Key_Down,  Qt::Key_Control};
    const QString type = HeaderField("documenttype").asString();
    // A single character is too little to search by, so the count must be above 1. The quiet keys
    // edit or leave the cell, and their release must not start a search. The count goes back to 0
    // when a search starts, so two more characters are needed for the next one.
    if (Options.AutoSearchProductName && NameKeyCount > 1 && type != QLatin1String("U") && type != QLatin1String("Z")
        && !quiet.contains(Key)) {
        NameKeyCount = 0;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Payments, related document, vehicle, exchange list, scanned copy, product card, suggestion

namespace {

pel::IntfPtr<IBank> bankModule(TDocumentDetailForm &Form)
{
    pel::IntfPtr<IBank> bank;
    IConsole *console = Form.Console();
    if (!console || !console->FindModule(bank) || !bank) {
        noModule(CMN_MOD_BANK_NAME);
        return {};
    }
    return bank;
}

// Payments belong to a stored document: none is asked for while it is still being inserted.
pel::IntfPtr<IBank> storedDocumentBank(TDocumentDetailForm &Form)
{
    // Returns quietly for a document not yet stored, whereas a missing bank module shows a message
    // in bankModule. Both come back as null, so callers need one check.
    if (Form.DM().DocumentZQ->state() == pel::DataSetState::Insert)
        return {};
    return bankModule(Form);
}

void documentPayments(TDocumentDetailForm &Form, bool Disconnect)
{
    const pel::IntfPtr<IBank> bank = storedDocumentBank(Form);
    if (!bank)
        return;
    const pel::Query &header = *Form.DM().DocumentZQ;
    double debit = 0, credit = 0;
    // The document is named to the bank module by type and number, so type "K" with number 12
    // becomes "K-12". The debit and credit arguments are needed for the call, but their values are
    // not used here afterwards.
    bank->DocumentPayments(header.fieldByName(QStringLiteral("documentid")).asInteger(),
                           header.fieldByName(QStringLiteral("documenttype")).asString() + QLatin1Char('-')
                               + header.fieldByName(QStringLiteral("number")).asString(),
                           debit, credit, true, Disconnect, Disconnect);
}

} // namespace

void TDocumentDetailForm::DocumentPaymentsShowExecute()
{
    documentPayments(*this, false);
}

void TDocumentDetailForm::DocumentPaymentDisconnectExecute()
{
    documentPayments(*this, true);
}

void TDocumentDetailForm::DocumentPaymentConnectExecute()
{
    const pel::IntfPtr<IBank> bank = storedDocumentBank(*this);
    if (!bank)
        return;
    bank->ConnectDocumentPayment(HeaderField("documentid").asInteger(), HeaderField("Partner").asString());
}

void TDocumentDetailForm::DocumentRelatedActionExecute()
{
    // Applies the document first and stops if that fails, so the link is made or looked up for a
    // document in its stored state.
    if (!CustomApplyExecute())
        return;
    const int documentID = HeaderField("documentid").asInteger();
    const QString type = HeaderField("documenttype").asString();
    bool linkOnThis = false;
    int related = TRelatedDocuments(*m_dm.ZConnection()).GetRelatedDocument(documentID, linkOnThis);
    const int result = OpenRelatedDocumentDialog(m_dm, related, linkOnThis, documentID, type, this);
    if (result == TRelatedDocumentDialogForm::ResultOpen) {
        pel::IntfPtr<IDocument> documents;
        IConsole *console = Console();
        // The module is looked up before the form closes. If it is not there, the current document
        // stays open.
        if (!console || !console->FindModule(documents) || !documents)
            return;
        close();
        m_dm.DocumentOpen = false;
        documents->OpenDocument(related);
    } else if (result == TRelatedDocumentDialogForm::ResultConnect || result == TRelatedDocumentDialogForm::ResultDisconnect) {
        close();
    }
}

void TDocumentDetailForm::DocumentVehicleExecute()
{
    const QString current = HeaderField("vehiclename").asString();
    // A single space counts as no vehicle, just like an empty name, and goes straight to the
    // choice of one.
    if (!current.isEmpty() && current != QLatin1String(" ")) {
        const int choice = ChangeOptions();
        // Answer 1 clears the vehicle: both identifiers become null and the name empty. Answer 0
        // goes on to choose another vehicle, and any other answer leaves the header alone.
        if (choice == 1) {
            EditHeader();
            HeaderField("vehicleid").setValue(QVariant());
            HeaderField("transporterrandid").setValue(QVariant());
            HeaderField("vehiclename").setValue(QString());
            ShowHeader();
            return;
        }
        if (choice != 0)
            return;
    }
    pel::IntfPtr<IVehicle> vehicles;
    IConsole *console = Console();
    if (!console || !console->FindModule(vehicles) || !vehicles) {
        noModule(CMN_MOD_TRANSPORT);
        return;
    }
    TVehicleDesc vehicle;
    if (!vehicles->GetVehicle(vehicle, false, false))
        return;
    EditHeader();
    HeaderField("vehicleid").setValue(vehicle.VehicleID);
    HeaderField("vehiclename").setValue(vehicle.Name);
    // A transport errand number below 1 means there is none and is stored as null, not as 0.
    HeaderField("transporterrandid").setValue(vehicle.TransportErrandID >= 1 ? QVariant(vehicle.TransportErrandID)
                                                                             : QVariant());
    ShowHeader();
}

void TDocumentDetailForm::DocumentExchangeListExecute()
{
    const int list = HeaderField("exchangelistid").asInteger();
    // A list can be assigned only while the status is "n". In other states an existing list is
    // merely shown, and nothing happens without one.
    if (HeaderField("status").asString() != QLatin1String("n")) {
        if (list > 0)
            ShowExchangeRates(m_dm, list, true, this);
        return;
    }
    if (list > 0) {
        ShowExchangeRates(m_dm, list, false, this);
        return;
    }
    int picked = 0;
    if (!GetExchangeList(m_dm, picked, this) || picked <= 0)
        return;
    EditHeader();
    HeaderField("exchangelistid").setValue(picked);
}

// Opens the first scan it finds, in this order: the document's own file, the file of its ledger
// item, and last a PDF the user picks, which is then copied in as the document's own. Document 57
// with ledger item 903 tries d57.pdf, then l903.pdf. A document still being inserted or an empty
// folder path ends it at once.
void TDocumentDetailForm::ScannedDocumentExecute()
{
    if (m_dm.DocumentZQ->state() == pel::DataSetState::Insert)
        return;
    QString folder;
    m_dm.GetScannedDocumentFilePath(folder);
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const int documentID = HeaderField("documentid").asInteger();
    const QString own = dir.filePath(QStringLiteral("d%1.pdf").arg(documentID));
    const auto open = [this](const QString &Path) {
        if (!OpenFileWithDesktop(Path))
            throw pel::Error(pel::Format(QStringLiteral("Dokument \"%s\" ne može da se otvori."), {Path}));
    };
    if (QFileInfo::exists(own)) {
        open(own);
        return;
    }
    const int ledger = m_dm.ZConnection()
                           ->scalar(QStringLiteral("SELECT ledgeritemid FROM ledgeritem WHERE documentid = :id LIMIT 1"),
                                    {{QStringLiteral("id"), documentID}})
                           .toInt();
    if (ledger > 0) {
        const QString ledgerScan = dir.filePath(QStringLiteral("l%1.pdf").arg(ledger));
        if (QFileInfo::exists(ledgerScan)) {
            open(ledgerScan);
            return;
        }
    }
    const QString chosen = pel::GetOpenFileName(QStringLiteral("Učitaj PDF"), folder, QStringLiteral("PDF (*.pdf)"));
    if (chosen.isEmpty())
        return;
    // canonicalFilePath() is empty for a file that does not exist, so a missing own scan never
    // equals the chosen file. If both are the same file, the copy must be skipped, because the
    // steps below would remove it.
    if (QFileInfo(chosen).canonicalFilePath() != QFileInfo(own).canonicalFilePath()) {
        // Copied under a temporary name first, so a failed copy leaves no half file as the scan.
        const QString part = own + QStringLiteral(".part");
        // QFile::copy refuses to overwrite, so a ".part" file left by an earlier attempt would
        // make this one fail. QFile::rename refuses as well, which is why the old scan is removed
        // before the rename.
        QFile::remove(part);
        if (!QFile::copy(chosen, part))
            throw pel::Error(pel::Format(QStringLiteral("Datoteka \"%s\" ne može da se kopira u \"%s\"."), {chosen, folder}));
        QFile::remove(own);
        if (!QFile::rename(part, own)) {
            QFile::remove(part);
            throw pel::Error(pel::Format(QStringLiteral("Datoteka \"%s\" ne može da se kopira u \"%s\"."), {chosen, folder}));
        }
    }
    // Gives the scan the current time as its modification date instead of one carried over from
    // the chosen file. Setting it needs an open file; if it cannot be opened for writing, the date
    // is left and the scan is still shown.
    QFile copy(own);
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    open(own);
}

// Reached from the action and from a double click in the grid, so it returns quietly when there is
// no document or item to show, and for types Z and U.
void TDocumentDetailForm::DocumentProductShowExecute()
{
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    pel::DataSet &header = *m_dm.DocumentZQ;
    if (!header.isActive() || header.isEmpty() || !items.isActive() || items.isEmpty())
        return;
    const QString type = HeaderField("documenttype").asString();
    if (type == QLatin1String("Z") || type == QLatin1String("U"))
        return;
    pel::IntfPtr<IProduct> product;
    IConsole *console = Console();
    if (!console || !console->FindModule(product) || !product)
        return;
    product->OpenProduct(items.fieldByName(QStringLiteral("productid")).asInteger(),
                         HeaderField("warehouseid").asInteger());
}

void TDocumentDetailForm::DocumentPriceChangeSuggestionExecute()
{
    const QString type = HeaderField("documenttype").asString();
    if (type != QLatin1String("K") && type != QLatin1String("N"))
        return;
    TInvoiceDM &dm = m_dm;
    // The parent widget is fetched before close(), and nothing after that call uses the form. The
    // suggestion window is owned by the form's parent, so it does not depend on the form being
    // closed.
    QWidget *owner = parentWidget();
    close();
    PriceChangeSuggestionShow(dm, owner);
}

} // namespace document
