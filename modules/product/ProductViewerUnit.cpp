/*
 * Builds the product list window: its commands with toolbar and popup menu, and a grid over the
 * product query owned by the data module. A command either works on the current row of that shared
 * query or calls a std::function hook set from outside, and an empty hook ends in a message to the
 * user. Since the query is shared, replacing its SQL here changes the list for its other users
 * too. The designed column order returns after each model reset until a saved layout or a column
 * moved by hand takes over.
 */
#include "ProductViewerUnit.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

#include "core/PelUtils.h"
#include "forms/RunCommand.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Query.h"

#include "ProductDMUnit.h"
#include "ProductOptionsTabUnit.h"
#include "ProductResourceStrings.h"

namespace product {

// One function serves all instances, so replacing it changes how every viewer form shows its
// dialogs. The default blocks until the dialog is closed.
std::function<int(QDialog &)> TProductViewerForm::ShowModal = [](QDialog &d) { return d.exec(); };

namespace {

void notAvailable(const char *form)
{
    pel::MessageDlg(pel::Format(QString::fromUtf8(PRD_FORM_NOT_AVAILABLE), {QString::fromUtf8(form)}),
                    pel::MessageKind::Information, pel::Ok);
}

} // namespace

const QStringList &TProductViewerForm::ColumnOrder()
{
    static const QStringList order = {
        QStringLiteral("name"),           QStringLiteral("code"),           QStringLiteral("barcode"),
        QStringLiteral("unitname"),       QStringLiteral("wh_price"),       QStringLiteral("wh_pricewithvat"),
        QStringLiteral("price"),          QStringLiteral("taxvalue"),       QStringLiteral("pricewithvat"),
        QStringLiteral("pricecurrency"),  QStringLiteral("supplyprice"),    QStringLiteral("planprice"),
        QStringLiteral("primaryamount"),  QStringLiteral("reservedamount"), QStringLiteral("reversedamount"),
        QStringLiteral("freeamount"),     QStringLiteral("orderedamount"),  QStringLiteral("type"),
        QStringLiteral("manufname"),      QStringLiteral("manufcode")};
    return order;
}

TProductViewerForm::TProductViewerForm(TProductDM &dm, QWidget *parent)
    : TCustomViewerForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("ProductViewerForm"));
    // Takes the member pointer by reference, so the action is stored in the form before AddAction
    // registers it. A null hint leaves Qt's default tool tip, which is derived from the caption.
    const auto action = [this](QAction *&a, const char *name, const char *caption, const char *hint,
                               const QKeySequence &shortcut, QStyle::StandardPixmap icon, std::function<void()> work,
                               bool toolButton = true) {
        a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QLatin1String(name));
        if (hint) {
            a->setToolTip(QString::fromUtf8(hint));
            a->setStatusTip(QString::fromUtf8(hint));
        }
        a->setShortcut(shortcut);
        // The shortcut works wherever the focus is in the window, not just in the grid, so each
        // key combination must stay unique there.
        a->setShortcutContext(Qt::WindowShortcut);
        a->setIcon(style()->standardIcon(icon));
        AddAction(a, std::move(work), toolButton);
    };
    action(ProductAdd, "ProductAdd", "Dodaj", "Dodaj novi proizvod", QKeySequence(Qt::CTRL | Qt::Key_Insert),
           QStyle::SP_FileIcon, [this] { ProductAddExecute(); });
    action(ProductEdit, "ProductEdit", "Uredi", "Uredi izabrani proizvod", QKeySequence(Qt::CTRL | Qt::Key_Return),
           QStyle::SP_FileDialogDetailedView, [this] { ProductEditExecute(); });
    action(ProductDelete, "ProductDelete", "Izbriši", "Izbriši izabrani proizvod", QKeySequence(Qt::CTRL | Qt::Key_Delete),
           QStyle::SP_TrashIcon, [this] { ProductDeleteExecute(); });
    ActionTB->addSeparator();
    action(CategoryAction, "CategoryAction", "Kategorije", "Upravljanje kategorijama", QKeySequence(Qt::CTRL | Qt::Key_K),
           QStyle::SP_DirIcon, [this] { CategoryActionExecute(); });
    action(TaxAction, "TaxAction", "Porezi", "Upravljanje porezima", QKeySequence(Qt::CTRL | Qt::Key_T),
           QStyle::SP_FileDialogListView, [this] { TaxActionExecute(); });
    action(WarehouseAction, "WarehouseAction", "Magacini", "Upravljanje magacinima", QKeySequence(Qt::CTRL | Qt::Key_M),
           QStyle::SP_DriveHDIcon, [this] { WarehouseActionExecute(); });
    action(AlternativesAction, "AlternativesAction", "Zamene", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Z),
           QStyle::SP_BrowserReload, [this] { AlternativesActionExecute(); });
    action(AttributeAction, "AttributeAction", "Atributi", nullptr, QKeySequence(Qt::CTRL | Qt::Key_A),
           QStyle::SP_FileDialogContentsView, [this] { AttributeActionExecute(); });
    ActionTB->addSeparator();
    action(ProductOptions, "ProductOptions", "Opcije", nullptr, QKeySequence(Qt::CTRL | Qt::Key_O),
           QStyle::SP_FileDialogInfoView, [this] { ProductOptionsExecute(); });

    for (QAction *a : {ProductAdd, ProductEdit, ProductDelete})
        PopupMenu->addAction(a);
    PopupMenu->addSeparator();
    for (QAction *a : {CategoryAction, TaxAction, WarehouseAction, AlternativesAction})
        PopupMenu->addAction(a);
    PopupMenu->addSeparator();
    PopupMenu->addAction(ProductOptions);
    PopupMenu->addSeparator();
    PopupMenu->addAction(ColumnsVisibility);

    // Only the designed columns show; the others stay in the dataset for the forms.
    pel::Query &q = *dm.ProductZQ;
    for (const char *hidden :
         {"productid", "active", "inputprice", "inputpricecurrency", "manufseries", "taxid", "foreignname", "priceformula",
          "kasaplu", "kasagroupid", "kasasort", "rebate", "recommendedprice", "recommendedpricewithvat", "recommendedrebate",
          "serialnumbers", "excise"})
        q.declareField(QLatin1String(hidden)).setVisible(false);
    q.declareField(QStringLiteral("unitname")).setDisplayLabel(QStringLiteral("JM"));

    SetDataSet(dm.ProductZQ, QStringLiteral("ProductDS"));
    // A layout the user kept wins over the designed order; so does a column moved by hand.
    m_keepUserOrder = QFileInfo::exists(LayoutFileName());
    connect(DBG->dataSetModel(), &QAbstractItemModel::modelReset, this, [this] { ApplyDesignedOrder(); });
    // sectionMoved is emitted for moves made by code as well as by the mouse; m_ordering tells the
    // two apart.
    connect(DBG->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        if (!m_ordering)
            m_keepUserOrder = true;
    });
    FormCreate();
}

void TProductViewerForm::ApplyDesignedOrder()
{
    if (m_keepUserOrder)
        return;
    // Raised only around the move. Without it the handler of sectionMoved would take the designed
    // order for the user's own and block it from then on.
    m_ordering = true;
    MoveColumnsToOrder(ColumnOrder());
    QHeaderView *header = DBG->horizontalHeader();
    m_ordering = false;
    // The list opens on its first columns (the name), whatever column was current before.
    const QModelIndex current = DBG->currentIndex();
    // logicalIndex(0) turns the leftmost position into a model column: if model column 3 was moved
    // to the front, it returns 3. The row stays the same.
    if (current.isValid() && header->count() > 0)
        DBG->setCurrentIndex(DBG->model()->index(current.row(), header->logicalIndex(0)));
    DBG->horizontalScrollBar()->setValue(0);
}

void TProductViewerForm::ProductAddExecute()
{
    pel::Query &q = *m_dm.ProductZQ;
    if (!q.isActive())
        q.open();
    // The appended row puts the query in insert state. ProductEditExecute then opens the card on
    // it, or cancels it when there is no card.
    q.append();
    ProductEditExecute();
}

void TProductViewerForm::ProductEditExecute()
{
    pel::Query &q = *m_dm.ProductZQ;
    // An empty list has nothing to edit, but insert state passes, so the first product of an empty
    // list can still be added.
    if (!q.isActive() || (q.isEmpty() && q.state() != pel::DataSetState::Insert))
        return;
    if (OpenProductCard) {
        OpenProductCard();
        return;
    }
    // Without the card a new row would stay half made.
    if (q.state() == pel::DataSetState::Insert)
        q.cancel();
    notAvailable("Proizvod");
}

void TProductViewerForm::ProductDeleteExecute()
{
    pel::Query &q = *m_dm.ProductZQ;
    if (!q.isActive() || q.isEmpty())
        return;
    q.remove();
}

void TProductViewerForm::CategoryActionExecute()
{
    // Calling an empty std::function would throw std::bad_function_call, so the hook is tested
    // first. The other register commands follow the same pattern.
    CatManage ? CatManage() : notAvailable("Kategorije");
}

void TProductViewerForm::TaxActionExecute()
{
    TaxManage ? TaxManage() : notAvailable("Porezi");
}

void TProductViewerForm::WarehouseActionExecute()
{
    WarehouseManage ? WarehouseManage() : notAvailable("Magacini");
}

void TProductViewerForm::AttributeActionExecute()
{
    AttributeManage ? AttributeManage() : notAvailable("Atributi");
}

void TProductViewerForm::AlternativesActionExecute()
{
    pel::Query &q = *m_dm.ProductZQ;
    if (!q.isActive() || q.isEmpty())
        return;
    // Both ids are taken while the query is still open, because the close below gives up the
    // current row.
    const int id = q.fieldByName(QStringLiteral("productid")).asInteger();
    const int group = m_dm.GetGroupID(id);
    pel::HourGlass wait;
    QString sql = q.sql();
    // The search panel's list is read a page at a time: the replacement lists all of the group.
    const qsizetype order = sql.lastIndexOf(QLatin1String(" ORDER BY "));
    // The cut is made at the last ORDER BY, and whatever follows it goes too. With no ORDER BY the
    // index is -1 and the text stays whole.
    if (order >= 0)
        sql.truncate(order);
    if (!sql.contains(QLatin1String("WHERE")))
        sql += QLatin1Char(' ');
    q.close();
    // For product 42 in group 7 the condition reads "pa.groupid = 7 AND p.productid <> 42": the
    // rest of the group without the product itself. The list's SQL must therefore define the
    // aliases pa and p.
    q.setSql(ChangeSQLCondition(sql, QStringLiteral("pa.groupid = %1 AND p.productid <> %2").arg(group).arg(id)));
    q.open();
}

void TProductViewerForm::ProductOptionsExecute()
{
    // The dialog lives on the stack, so ShowModal must not return while the dialog is still in
    // use.
    TOptionsForm form(m_dm, this);
    ShowModal(form);
}

void TProductViewerForm::DBGDblClick()
{
    TCustomViewerForm::DBGDblClick();
    // The title row lies above the viewport, so a cursor 10 pixels over the first row's top edge
    // gives y = -10 and opens nothing.
    const QPoint pos = DBG->viewport()->mapFromGlobal(QCursor::pos());
    if (pos.y() < 0)
        return; // over the title row
    if (OnRowDblClick) {
        OnRowDblClick();
        return;
    }
    ProductEditExecute();
}

} // namespace product
