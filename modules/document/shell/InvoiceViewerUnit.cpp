/*
 * Shows the document list as a grid with toolbar and context menu, and starts the adding, editing
 * and deleting of documents. Grid, actions and icon painting share one query, DocumentZQ, and its
 * current row decides what an action applies to. Adding appends a row there and then takes the
 * same path as editing, which asks the shell for the form maker of the row's type. The constructor
 * declares the field settings first, attaches the grid, and has the icon delegate and column order
 * applied again after each model reset. Lists read in pages are completed before sorting or
 * filtering.
 */
#include "InvoiceViewerUnit.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "forms/RunCommand.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Query.h"

#include "DocumentForms.h"
#include "DocumentOptionsUnit.h"
#include "DocumentShell.h"
#include "DocumentShellStrings.h"
#include "core/DocumentResourceStrings.h"
#include "core/InvoiceDMUnit.h"

namespace document {

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Declared on the query in the constructor so that the grid has a column to paint in; the width,
// the order and the delegate all find that column by this name.
const QString kIconField = QStringLiteral("TypeIcon");

// Everything scales with size: at 16 the box is 15 wide with corners of 3.2 and a letter 12 pixels
// high. The half-pixel offset puts the one-pixel outline on pixel centres, so it stays sharp.
QPixmap typePicture(int size, QChar letter, const QColor &color)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(color.darker(140));
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(size * 3 / 4);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(letter));
    return pm;
}

// Draws the type icon of a row into the column without a field; invoices and offers of the
// warehouses of the special print list stand on silver.
class TypeIconDelegate : public QStyledItemDelegate
{
public:
    TypeIconDelegate(TInvoiceDM &dm, QObject *parent) : QStyledItemDelegate(parent), m_dm(dm) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        pel::DataSet &ds = *m_dm.DocumentZQ;
        // The grid row is used directly as the record number. The grid may paint while the query
        // is closed or being refilled, so the row is checked against the record count first.
        const int row = index.row();
        if (!ds.isActive() || row < 0 || row >= ds.recordCount()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Reads a value by row number, not from the current record, so painting leaves the cursor
        // where it is. A field the query lacks gives an empty QVariant, which reads as an empty
        // string or 0.
        const auto value = [&](const char *name) {
            const pel::Field *f = ds.findField(QLatin1String(name));
            return f ? ds.valueAt(row, f->index()) : QVariant();
        };
        const QString type = value("documenttype").toString();
        // The type decides both background and icon, so a row without one is painted plainly; it
        // also makes at(0) below valid.
        if (type.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QString list = m_dm.SpecificWarehouseIDPrint;
        // The list has to start and end with a comma, as in ",3,12,": warehouse 12 is found as
        // ",12,", while warehouse 2 looks for ",2," and does not match inside 12. A list of just
        // "0" switches the marking off.
        if ((type.at(0) == QLatin1Char('R') || type.at(0) == QLatin1Char('P')) && list != QLatin1String("0")
            && list.contains(QLatin1Char(',') + QString::number(value("warehouseid").toInt()) + QLatin1Char(','))) {
            // Filled before the base class paints, so that the selection and focus still appear on
            // top of the silver.
            painter->fillRect(option.rect, QColor(0xC0, 0xC0, 0xC0));
            QStyleOptionViewItem plain(option);
            plain.backgroundBrush = QBrush(QColor(0xC0, 0xC0, 0xC0));
            QStyledItemDelegate::paint(painter, plain, index);
        } else {
            QStyledItemDelegate::paint(painter, option, index);
        }
        // An index outside the image list means the row has no picture; the cell keeps its
        // background.
        const int icon = DocumentTypeIcon(type, value("reservationid").toInt());
        if (icon < 0 || icon >= TInvoiceViewerForm::ImageList().size())
            return;
        // Centred across but not down: in the designed width of 30 the 16 pixel picture starts 7
        // pixels from the left, at the top of the row.
        painter->drawPixmap(option.rect.left() + (option.rect.width() - 16) / 2, option.rect.top(),
                            TInvoiceViewerForm::ImageList().at(icon));
    }

private:
    TInvoiceDM &m_dm;
};

// The columns of the document table the list does not show.
const char *const kHiddenColumns[] = {
    "documentid",       "direction",         "docreturn",   "correctgoods",       "documentadmissiondate",
    "documentcurrency", "inputcurrency",     "exchangelistid", "partnerid",       "partnername",
    "partneraddressid", "warehouseid",       "inwarehouseid",  "reservationid",   "relateddocumentid",
    "vehicleid",        "transporterrandid", "documentchargetypeid", "userid",    "statement",
    "description",      "PartnerCode",       "PartnerAddress", "PartnerDeliveryAddress", "vehiclename"};

} // namespace

const QStringList &TInvoiceViewerForm::ColumnOrder()
{
    // The names must match the query's field names, since columns are found by name. Fields hidden
    // in the constructor are not listed here.
    static const QStringList order = {
        kIconField,         QStringLiteral("documenttype"),  QStringLiteral("number"),
        QStringLiteral("documentdate"),  QStringLiteral("status"),        QStringLiteral("Partner"),
        QStringLiteral("PartnerCity"),   QStringLiteral("PartnerType"),   QStringLiteral("warehousename"),
        QStringLiteral("inwarehousename"), QStringLiteral("valutedate"),  QStringLiteral("documentissuedate"),
        QStringLiteral("comment")};
    return order;
}

const QList<QPixmap> &TInvoiceViewerForm::ImageList()
{
    // Built on the first call and kept: a QPixmap needs a running QGuiApplication, so it cannot be
    // made during static initialisation.
    static const QList<QPixmap> images = [] {
        // The index is the icon number of a document type, so those numbers must stay within 0 to
        // 32; a larger one needs a longer list.
        QList<QPixmap> list(33);
        // Slot 0 is the picture of the whole module, which the snap-in hands to the console; it is
        // 32 pixels, the others 16.
        list[0] = typePicture(32, QLatin1Char('D'), QColor(0x2e, 0x6d, 0xa4));
        for (const TDocumentTypeEntry &e : DocumentTypeEntries()) {
            // Multiplying by 37 spreads neighbouring numbers over the colour circle: icon 4 gets
            // hue 148, icon 5 hue 185, and icon 10 wraps from 370 to 10.
            const int hue = (e.Icon * 37) % 360;
            list[e.Icon] = typePicture(16, QLatin1Char(e.Letter), QColor::fromHsv(hue, 170, 170));
        }
        // Set after the loop, so it holds even if a document type used the same slot.
        list[23] = typePicture(16, QLatin1Char('N'), QColor(0x80, 0x80, 0x80));
        for (QPixmap &p : list)
            if (p.isNull()) {
                // Unused slots get a transparent picture, so a valid index gives something that
                // can be drawn.
                p = QPixmap(16, 16);
                p.fill(Qt::transparent);
            }
        return list;
    }();
    return images;
}

TInvoiceViewerForm::TInvoiceViewerForm(TDocumentShell &Shell, QWidget *parent)
    : TCustomViewerForm(parent)
    , m_shell(Shell)
{
    setObjectName(QStringLiteral("InvoiceViewerForm"));
    // Fills the member given by reference and makes the form its parent. Without a hint, the tool
    // tip and status tip are left at Qt's defaults.
    const auto action = [this](QAction *&a, const char *name, const char *caption, const char *hint,
                               const QKeySequence &shortcut, QStyle::StandardPixmap icon) {
        a = new QAction(S(caption), this);
        a->setObjectName(QLatin1String(name));
        if (hint) {
            a->setToolTip(S(hint));
            a->setStatusTip(S(hint));
        }
        a->setShortcut(shortcut);
        // The shortcut works wherever the focus is in the window, not only inside the grid.
        a->setShortcutContext(Qt::WindowShortcut);
        a->setIcon(style()->standardIcon(icon));
    };
    action(CustomAdd, "CustomAdd", "Dodaj", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Insert), QStyle::SP_FileIcon);
    action(InvoiceEdit, "InvoiceEdit", "Uredi", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Return),
           QStyle::SP_FileDialogDetailedView);
    action(InvoiceDelete, "InvoiceDelete", "Izbriši", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Delete),
           QStyle::SP_TrashIcon);
    action(CurrencyAdmin, "CurrencyAdmin", "Monete", "Uredi monete", QKeySequence(Qt::CTRL | Qt::Key_M),
           QStyle::SP_FileDialogListView);
    action(ExchangeListAdmin, "ExchangeListAdmin", "Kursne liste", "Uredi kursne liste",
           QKeySequence(Qt::CTRL | Qt::Key_K), QStyle::SP_FileDialogContentsView);
    action(ExpensesAdmin, "ExpensesAdmin", "Troškovi", nullptr, QKeySequence(Qt::CTRL | Qt::Key_R), QStyle::SP_DirIcon);
    action(IncomesAdmin, "IncomesAdmin", "Prihodi", nullptr, QKeySequence(Qt::CTRL | Qt::Key_H), QStyle::SP_DirOpenIcon);
    action(WaybillAdmin, "WaybillAdmin", "Tovarni list", nullptr, QKeySequence(Qt::CTRL | Qt::Key_T),
           QStyle::SP_DriveHDIcon);
    action(CRFAdmin, "CRFAdmin", "CRF", nullptr, {}, QStyle::SP_DriveNetIcon);
    action(InvoiceOptions, "InvoiceOptions", "Opcije", nullptr, QKeySequence(Qt::CTRL | Qt::Key_O),
           QStyle::SP_FileDialogInfoView);

    AddPopupMenu = new QMenu(this);
    AddPopupMenu->setObjectName(QStringLiteral("AddPopupMenu"));
    auto *addSub = new QMenu(QStringLiteral("Dodaj"), this);
    // One action per document type goes into both menus, so its state and handler are shared. The
    // table of types sets the order and the separators.
    for (const TDocumentTypeEntry &e : DocumentTypeEntries()) {
        auto *a = new QAction(S(e.Caption), this);
        a->setObjectName(QLatin1String(e.ActionName));
        a->setIcon(ImageList().at(e.Icon));
        // The letter is copied into the handler, which runs long after the loop variable is gone.
        const QString letter = QString(QLatin1Char(e.Letter));
        AddAction(a, [this, letter] { DocumentAdd(letter); });
        if (e.SeparatorBefore) {
            AddPopupMenu->addSeparator();
            addSub->addSeparator();
        }
        AddPopupMenu->addAction(a);
        addSub->addAction(a);
        AddActions << a;
    }

    // The handler reads AddTB when it is triggered, not now, so the button can be made after it.
    // The menu opens at the button's lower left corner.
    AddAction(CustomAdd, [this] { AddPopupMenu->popup(AddTB->mapToGlobal(QPoint(0, AddTB->height()))); });
    AddTB = new QToolButton(ActionTB);
    AddTB->setObjectName(QStringLiteral("AddTB"));
    AddTB->setDefaultAction(CustomAdd);
    AddTB->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    AddTB->setMinimumSize(75, 36);
    ActionTB->addWidget(AddTB);
    AddAction(InvoiceEdit, [this] { InvoiceEditExecute(); }, true);
    AddAction(InvoiceDelete, [this] { InvoiceDeleteExecute(); }, true);
    ActionTB->addSeparator();
    // The register callbacks are looked up in the shell at the moment of the click, so one that is
    // set after this form was built is still found.
    AddAction(CurrencyAdmin, [this] { OpenRegister(m_shell.Forms.CurrencyManage, "Monete"); }, true);
    AddAction(ExchangeListAdmin, [this] { OpenRegister(m_shell.Forms.ExchangeListManage, "Kursne liste"); }, true);
    ActionTB->addSeparator();
    AddAction(ExpensesAdmin, [this] { OpenRegister(m_shell.Forms.ExpenseManage, "Troškovi"); }, true);
    AddAction(IncomesAdmin, [this] { OpenRegister(m_shell.Forms.IncomeManage, "Prihodi"); }, true);
    ActionTB->addSeparator();
    AddAction(WaybillAdmin, [this] { OpenRegister(m_shell.Forms.WaybillManage, "Tovarni list"); }, true);
    ActionTB->addSeparator();
    AddAction(CRFAdmin, [this] { OpenRegister(m_shell.Forms.CRFManage, "CRF"); }, true);
    ActionTB->addSeparator();
    AddAction(InvoiceOptions, [this] {
        auto form = std::make_unique<TOptionsForm>(m_shell, this);
        form->exec();
    }, true);

    // Buttons 75 pixels wide, wider where the caption needs it.
    for (QToolButton *button : ActionTB->findChildren<QToolButton *>())
        button->setMinimumWidth(75);

    PopupMenu->addMenu(addSub);
    PopupMenu->addAction(InvoiceEdit);
    PopupMenu->addAction(InvoiceDelete);
    PopupMenu->addSeparator();
    PopupMenu->addAction(CurrencyAdmin);
    PopupMenu->addAction(ExchangeListAdmin);
    PopupMenu->addSeparator();
    PopupMenu->addAction(ExpensesAdmin);
    PopupMenu->addAction(IncomesAdmin);
    PopupMenu->addSeparator();
    PopupMenu->addAction(InvoiceOptions);
    PopupMenu->addSeparator();
    PopupMenu->addAction(ColumnsVisibility);

    pel::Query &q = *m_shell.dm.DocumentZQ;
    // The hidden fields stay readable in the query: the icon delegate, for one, needs warehouseid
    // and reservationid.
    for (const char *name : kHiddenColumns)
        q.declareField(QLatin1String(name)).setVisible(false);
    const auto label = [&q](const char *name, const char *text) {
        q.declareField(QLatin1String(name)).setDisplayLabel(S(text));
    };
    label("status", "Status");
    label("Partner", "Partner");
    label("PartnerCity", "Grad");
    label("PartnerType", "Tip partnera");
    label("warehousename", "Magacin");
    label("inwarehousename", "Ulazni magacin");
    label("comment", "Komentar");
    // The icon column has no title.
    q.declareField(kIconField).setDisplayLabel(QStringLiteral(" "));
    SetDataSet(&q, QStringLiteral("DocumentDS"));
    FormCreate();

    const int iconColumn = DBG->dataSetModel()->columnOfField(kIconField);
    auto *iconDelegate = new TypeIconDelegate(m_shell.dm, DBG);
    // A reset also comes when the query opens with other columns. Delegates are bound to column
    // numbers, so all are removed before the icon's is set at its present place; otherwise an old
    // column would go on drawing icons.
    connect(DBG->dataSetModel(), &QAbstractItemModel::modelReset, this, [this, iconDelegate] {
        // The icon column may move with the columns the query brings; the delegate follows it.
        for (int c = 0; c < DBG->model()->columnCount(); ++c)
            DBG->setItemDelegateForColumn(c, nullptr);
        const int column = DBG->dataSetModel()->columnOfField(kIconField);
        if (column >= 0)
            DBG->setItemDelegateForColumn(column, iconDelegate);
        ApplyDesignedOrder();
    });
    if (iconColumn >= 0)
        DBG->setItemDelegateForColumn(iconColumn, iconDelegate);

    // A saved layout file means the user has arranged the columns before, so the designed order
    // and widths are not imposed on it.
    m_keepUserOrder = QFileInfo::exists(LayoutFileName());
    // The header reports moves made by code as well as by the mouse; m_ordering tells them apart,
    // so that only a user's move ends the designed order.
    connect(DBG->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        if (!m_ordering)
            m_keepUserOrder = true;
    });
    ApplyDesignedOrder();

    // The grid reads the list's further pages as it scrolls (the pelcommon model).
    // Sorting by a title and filtering work on every document of the search, not the first page.
    connect(DBG->horizontalHeader(), &QHeaderView::sectionPressed, this, [this] {
        // The press comes before the click that ends it, so the remaining pages are requested
        // before that click is handled. A complete list skips this.
        if (m_shell.List.Cut())
            pel::RunCommand([this] { m_shell.List.LoadAll(); });
    });
    connect(&q, &pel::DataSet::layoutChanged, this, [this] {
        // The reading is put off to the next turn of the event loop, because adding rows here
        // would change the data set while it is still sending this signal.
        if (m_shell.List.Cut() && m_shell.dm.DocumentZQ->isFiltered())
            QTimer::singleShot(0, this, [this] {
                // Asked again because the rest of the list may have been read between the signal
                // and this call.
                if (m_shell.List.Cut())
                    pel::RunCommand([this] { m_shell.List.LoadAll(); });
            });
    });
}

void TInvoiceViewerForm::ApplyDesignedOrder()
{
    // Once the user has moved a column, later resets leave order and widths alone.
    if (m_keepUserOrder)
        return;
    // The designed widths in pixels (the other columns keep the grid's default).
    static const QList<QPair<QString, int>> widths = {
        {kIconField, 30},           {QStringLiteral("documenttype"), 72},  {QStringLiteral("number"), 60},
        {QStringLiteral("status"), 72}, {QStringLiteral("Partner"), 120},  {QStringLiteral("PartnerCity"), 72},
        {QStringLiteral("PartnerType"), 72}, {QStringLiteral("warehousename"), 80},
        {QStringLiteral("inwarehousename"), 80}, {QStringLiteral("comment"), 100}};
    // Widths are set once, so a width the user drags later survives the next search, while the
    // order is applied at each reset.
    if (!m_widthsApplied) {
        for (const auto &w : widths) {
            const int column = DBG->dataSetModel()->columnOfField(w.first);
            if (column >= 0)
                DBG->setColumnWidth(column, w.second);
        }
        // Counts as done only when the icon column was there; a call made before the model has its
        // columns is thus repeated at the next reset.
        m_widthsApplied = DBG->dataSetModel()->columnOfField(kIconField) >= 0;
    }
    // Marks the moves that follow as the form's own; without it the sectionMoved handler would
    // take them for the user's and freeze the order.
    m_ordering = true;
    MoveColumnsToOrder(ColumnOrder());
    m_ordering = false;
}

void TInvoiceViewerForm::OpenRegister(const std::function<void(QWidget *)> &Manage, const char *Name)
{
    // An empty callback means that nothing has been registered for this button; the user gets a
    // message with its name.
    if (!Manage) {
        FormNotAvailable(S(Name));
        return;
    }
    Manage(this);
}

// Appends a row of the given type and hands it to the edit path. The row must end up either owned
// by a form or cancelled, or the shared query would stay in insert state.
void TInvoiceViewerForm::DocumentAdd(const QString &DocType)
{
    TInvoiceDM &dm = m_shell.dm;
    // A document form that is open holds the document query in its own edit: a new row here
    // would post that edit from under it.
    if (!dm.CanOpenDocument())
        return;
    if (!dm.Can(DocType, QStringLiteral("add")))
        return;
    pel::Query &q = *dm.DocumentZQ;
    // A row can be appended only to an open query, and the user may add a document before the
    // first search.
    if (!q.isActive())
        q.open();
    q.append();
    // Set before the edit path starts, since that path reads the type from the current row to
    // check rights and choose the form.
    q.fieldByName(QStringLiteral("documenttype")).setValue(DocType);
    try {
        // The edit path asks for the edit right too, so a user who may add but not edit gets no
        // form, and the row is cancelled below.
        InvoiceEditExecute();
    } catch (...) {
        // Still inserting with no document open means that no form took the row over. It is
        // cancelled before the exception goes on to the caller.
        if (q.state() == pel::DataSetState::Insert && !dm.DocumentOpen)
            q.cancel();
        throw;
    }
    // The row stays only when a form took it over (and saved it or cancelled it itself).
    if (q.state() == pel::DataSetState::Insert && !dm.DocumentOpen)
        q.cancel();
}

void TInvoiceViewerForm::InvoiceEditExecute()
{
    TInvoiceDM &dm = m_shell.dm;
    if (!dm.CanOpenDocument())
        return;
    pel::Query &q = *dm.DocumentZQ;
    // An empty list has nothing to edit, except when DocumentAdd has just appended the first row:
    // the query is then in insert state and passes.
    if (!q.isActive() || (q.isEmpty() && q.state() != pel::DataSetState::Insert))
        return;
    const QString type = q.fieldByName(QStringLiteral("documenttype")).asString();
    if (!dm.Can(type, QStringLiteral("edit")))
        return;
    // The same lookup as when another module opens a document by id; here the form gets this list
    // as its parent.
    const TDocumentFormMaker make = m_shell.Forms.FormMaker(type);
    if (!make) {
        FormNotAvailable(DocumentFormName(type));
        return;
    }
    IDocumentDetailForm *form = make(this);
    if (form && form->Dialog())
        form->Dialog()->exec();
}

void TInvoiceViewerForm::DBGDblClick()
{
    InvoiceEditExecute();
}

void TInvoiceViewerForm::InvoiceDeleteExecute()
{
    // The tests run from the row's own status to its links with other documents, and the delete
    // right comes last. So a user without that right may first see one of the warnings.
    TInvoiceDM &dm = m_shell.dm;
    pel::Query &q = *dm.DocumentZQ;
    if (!q.isActive() || q.isEmpty())
        return;
    // Status "p" is refused before the calls to the data module below, from the value already in
    // the list.
    if (q.fieldByName(QStringLiteral("status")).asString() == QLatin1String("p")) {
        pel::MessageDlg(S(DOC_DELETE_REGISTERED_WRN), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    // The second check runs only if the first passes. No message is shown here when either of them
    // fails.
    if (!dm.CheckDocumentStatus() || !dm.CheckFinancialPrecept())
        return;
    int id = 0;
    QString text;
    bool registered = false;
    // The two directions differ: a parent blocks deletion only if it is registered, a child blocks
    // it in any state. Each call fills text with what its warning shows.
    if (dm.HasAutoNivParent(id, text, registered) && registered) {
        pel::MessageDlg(pel::Format(S(DOC_DELETE_AUTONIV_PARENT_WRN), {text}), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    if (dm.HasAutoNivChild(id, text, registered)) {
        pel::MessageDlg(pel::Format(S(DOC_DELETE_AUTONIV_CHILD_WRN), {text}), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    // Removes the current row of the shared query, so the cursor must not move between the checks
    // above and this point.
    if (dm.Can(q.fieldByName(QStringLiteral("documenttype")).asString(), QStringLiteral("delete")))
        q.remove();
}

} // namespace document
