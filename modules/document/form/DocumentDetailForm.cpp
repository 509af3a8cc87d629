/*
 * Shows one document for editing and carries it from loading through saving to registration and
 * closing. The constructor builds widgets and actions; FormCreate then reads the options, fills a
 * new header's defaults, opens the items and hooks the form onto the data module's datasets, so it
 * has to run before anything is saved or registered. From then on dataset signals lead to
 * UpdateActions and ShowHeader, which derive enabled controls and shown texts from the header row.
 * Saving goes header, items, attributes, because the later steps need the ids made by the earlier
 * ones. Closing ends in done, which settles unsaved changes, and Detach takes the form's handlers
 * off the datasets again.
 */
#include "DocumentDetailForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/BetterRoundUnit.h"
#include "core/CustomDMUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "forms/CustomViewerUnit.h"
#include "forms/DBNavigatorBar.h"
#include "forms/RunCommand.h"
#include "forms/StatusBar.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Query.h"
#include "plugin/IConsole.h"
#include "plugin/TransportIntf.h"
#include "plugin/VATIntf.h"
#include "plugin/WarehouseIntf.h"

#include "core/CurrencyUnit.h"
#include "core/DocumentFormChecks.h"
#include "core/DocumentResourceStrings.h"
#include "core/InvoiceDMUnit.h"

#include "DocumentFormStrings.h"

namespace document {

namespace {

// One section name for both stores: ReadOptions looks it up in the local settings file and in the
// database options.
const QString kDocumentSection = QStringLiteral("Document");

// The resource texts are UTF-8, so letters such as č and š come through; reading them as Latin-1
// would break them.
QString S(const char *Text)
{
    return QString::fromUtf8(Text);
}

// The name goes through QLatin1String, so it has to stay plain ASCII. The parent owns the edit;
// placing it in a layout is left to the caller.
QLineEdit *fieldEdit(QWidget *parent, const char *name, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

// The header and item rows' buttons are reached by mouse or shortcut, never by Tab.
QToolButton *rowButton(QWidget *parent, QHBoxLayout *row, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(b);
    return b;
}

// Unlike rowButton it puts the button in no layout: the header's labelled helper sets it beside
// its field.
QToolButton *ellipsis(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A read-only edit is shaded, as the suite shows fields the user cannot type into.
void setEditReadOnly(QLineEdit *Edit, bool ReadOnly)
{
    Edit->setReadOnly(ReadOnly);
    QPalette p = Edit->palette();
    // The normal colour is taken from the application's palette and not from the edit's own,
    // because after one shading the edit's palette holds the grey and could not give the old
    // colour back.
    p.setColor(QPalette::Base, ReadOnly ? QColor(0xe0, 0xe0, 0xe0) : QApplication::palette().color(QPalette::Base));
    Edit->setPalette(p);
}

QDate readDate(const QString &Text)
{
    for (const QString &format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"), QStringLiteral("dd.MM.yyyy."),
                                  QStringLiteral("d.M.yyyy."), QStringLiteral("yyyy-MM-dd")}) {
        const QDate d = QDate::fromString(Text.trimmed(), format);
        if (d.isValid())
            return d;
    }
    // An invalid date stands for both empty and unreadable text; StoreDate tells them apart by
    // looking at the text itself.
    return {};
}

// Zero counts as no id, as do null and an unset value, so a row whose id was filled with 0 is
// still stamped when the document is saved.
bool isEmptyId(const QVariant &Value)
{
    return !Value.isValid() || Value.isNull() || Value.toInt() == 0;
}

// A grid column whose values come from a fixed list (the rebate type: P per cent, I amount,
// T total).
class PickListDelegate : public QStyledItemDelegate
{
public:
    PickListDelegate(QStringList Items, QObject *parent) : QStyledItemDelegate(parent), m_items(std::move(Items)) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("PickList"));
        box->addItems(m_items);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // A value outside the list gives index -1, which qMax turns into 0, so an empty cell opens
        // on the first entry. The comparison is case-sensitive.
        box->setCurrentIndex(qMax(0, m_items.indexOf(index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The model is written only when the choice differs from the cell, so opening the list and
        // leaving it unchanged does not touch the row.
        const QString text = static_cast<QComboBox *>(editor)->currentText();
        if (text != index.data(Qt::EditRole).toString())
            model->setData(index, text, Qt::EditRole);
    }

private:
    QStringList m_items;
};

// The item columns of the base grid, in their order.
const char *const kItemColumns[] = {"sort",     "ProductCode", "productname", "quantity", "price", "rebate",
                                    "rebatetype", "itemvalue", "taxvalue",    "ItemTotal", "note"};

} // namespace

// --- creation --------------------------------------------------------------------------------

TDocumentDetailForm::TDocumentDetailForm(TInvoiceDM &dm, QWidget *parent)
    : TCustomDetailForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("DocumentDetailForm"));
    setWindowTitle(S(DOC_FORM_CAPTION));
    resize(1020, 560);
    setSizeGripEnabled(true);
    // The navigator gets the item dataset here already, but the grid's binding, the options and
    // the dataset handlers wait for FormCreate. Until that has run m_created stays false, and
    // UpdateActions, done and Detach leave the data alone.
    CreateWidgets();
}

TDocumentDetailForm::~TDocumentDetailForm()
{
    // Covers a form destroyed without passing through done. After a normal close this does
    // nothing, as Detach works once. The data module is held by reference and has to be alive
    // still.
    Detach();
}

IConsole *TDocumentDetailForm::Console() const
{
    return m_dm.Console();
}

// Gives the live field of the header's current row, so the result follows later changes. For a
// column that a query may lack, use findField and test the pointer, as ShowHeader does for
// vehiclename.
pel::Field &TDocumentDetailForm::HeaderField(const char *Name) const
{
    return m_dm.DocumentZQ->fieldByName(QLatin1String(Name));
}

// The field follows the item cursor: a loop over the items reads another row's value after each
// next(), so nothing here may be taken as a fixed copy.
pel::Field &TDocumentDetailForm::ItemField(const char *Name) const
{
    return m_dm.DocumentItemZQ->fieldByName(QLatin1String(Name));
}

// Runs once, from the constructor. The order counts: the buttons are made first, then the actions,
// and only then are the two joined and the menus filled, since each step uses the pointers set by
// the one before.
void TDocumentDetailForm::CreateWidgets()
{
    auto *page = new QVBoxLayout(GeneralTS);
    page->setContentsMargins(4, 4, 4, 4);
    auto *split = new QSplitter(Qt::Vertical, GeneralTS);
    page->addWidget(split, 1);

    HeaderPanel = new QWidget(split);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    // The grid has six columns. Row 0 uses them as 1+2+1+1+1 with the partner two wide, row 1 as
    // 1+1+1+2+1 with the comment two wide, and the button row spans six. A new field has to keep
    // these sums.
    auto *head = new QGridLayout(HeaderPanel);
    head->setContentsMargins(2, 2, 2, 2);
    // A caption above a field with its button; Row/Column place it in the header's grid.
    const auto labelled = [this, head](QLabel *&Label, const QString &Caption, QWidget *Field, QWidget *Button, int Row,
                                       int Column, int Span = 1) {
        Label = new QLabel(Caption, HeaderPanel);
        auto *box = new QWidget(HeaderPanel);
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(1);
        l->addWidget(Label);
        auto *row = new QHBoxLayout;
        row->setSpacing(1);
        row->addWidget(Field, 1);
        // The comment field has no button and passes null; its edit then takes the whole row.
        if (Button)
            row->addWidget(Button);
        l->addLayout(row);
        head->addWidget(box, Row, Column, 1, Span);
        return box;
    };
    // Takes the captions that no member needs. Each call overwrites the pointer, but the label
    // itself stays alive, owned by its box.
    QLabel *unused = nullptr;

    NumberDBE = fieldEdit(HeaderPanel, "NumberDBE", false);
    FreshNumberButton = new QToolButton(HeaderPanel);
    FreshNumberButton->setObjectName(QStringLiteral("FreshNumberButton"));
    FreshNumberButton->setFocusPolicy(Qt::NoFocus);
    labelled(NumberLabel, QStringLiteral("Broj*"), NumberDBE, FreshNumberButton, 0, 0);
    PartnerDBE = fieldEdit(HeaderPanel, "PartnerDBE", true);
    PartnerButton = ellipsis(HeaderPanel, "PartnerButton");
    labelled(PartnerLabel, QStringLiteral("Partner*"), PartnerDBE, PartnerButton, 0, 1, 2);
    DateDBE = fieldEdit(HeaderPanel, "DateDBE", false);
    DocDateB = ellipsis(HeaderPanel, "DocDateB");
    labelled(unused, QStringLiteral("Datum*"), DateDBE, DocDateB, 0, 3);
    ValuteDateDBE = fieldEdit(HeaderPanel, "ValuteDateDBE", false);
    ValDateB = ellipsis(HeaderPanel, "ValDateB");
    labelled(unused, QStringLiteral("Datum valute*"), ValuteDateDBE, ValDateB, 0, 4);
    IssueDateDBE = fieldEdit(HeaderPanel, "IssueDateDBE", false);
    IssDateB = ellipsis(HeaderPanel, "IssDateB");
    labelled(unused, QStringLiteral("Datum izdavanja*"), IssueDateDBE, IssDateB, 0, 5);

    WarehouseEdit = fieldEdit(HeaderPanel, "WarehouseEdit", true);
    ChangeWarehouseButton = new QToolButton(HeaderPanel);
    ChangeWarehouseButton->setObjectName(QStringLiteral("ChangeWarehouseButton"));
    ChangeWarehouseButton->setFocusPolicy(Qt::NoFocus);
    labelled(unused, QStringLiteral("Magacin"), WarehouseEdit, ChangeWarehouseButton, 1, 0);
    InWarehouseEdit = fieldEdit(HeaderPanel, "InWarehouseEdit", true);
    InWarehouseButton = new QToolButton(HeaderPanel);
    InWarehouseButton->setObjectName(QStringLiteral("InWarehouseButton"));
    InWarehouseButton->setFocusPolicy(Qt::NoFocus);
    // The box is kept to give it a name below. Hiding label, edit and button leaves the empty box
    // in the grid, so the neighbouring columns do not move.
    QWidget *inWarehouseBox = labelled(InWarehouseLabel, QStringLiteral("Ul. magacin"), InWarehouseEdit,
                                       InWarehouseButton, 1, 1);
    InWarehouseLabel->setObjectName(QStringLiteral("InWarehouseLabel"));
    CurrencyDBE = fieldEdit(HeaderPanel, "CurrencyDBE", true);
    ChangeCurrButton = ellipsis(HeaderPanel, "ChangeCurrButton");
    labelled(unused, QStringLiteral("Moneta*"), CurrencyDBE, ChangeCurrButton, 1, 2);
    CommentDBE = fieldEdit(HeaderPanel, "CommentDBE", false);
    labelled(unused, QStringLiteral("Komentar"), CommentDBE, nullptr, 1, 3, 2);
    VehicleDBE = fieldEdit(HeaderPanel, "VehicleDBE", true);
    VehicleButton = ellipsis(HeaderPanel, "VehicleButton");
    labelled(VehicleLabel, QStringLiteral("Vozilo"), VehicleDBE, VehicleButton, 1, 5);
    VehicleLabel->setObjectName(QStringLiteral("VehicleLabel"));
    // The in-warehouse is shown by the types that move goods between two warehouses.
    inWarehouseBox->setObjectName(QStringLiteral("InWarehouseBox"));
    for (QWidget *w : {static_cast<QWidget *>(InWarehouseLabel), static_cast<QWidget *>(InWarehouseEdit),
                       static_cast<QWidget *>(InWarehouseButton)})
        w->setVisible(false);

    auto *buttons = new QHBoxLayout;
    const auto headButton = [this, buttons](QToolButton *&b, const char *name, const QString &text) {
        b = rowButton(HeaderPanel, buttons, name, text);
    };
    headButton(DocExchListButton, "DocExchListButton", QStringLiteral("Kursna lista"));
    headButton(PaymentsButton, "PaymentsButton", QStringLiteral("Plaćanja"));
    headButton(RelatedDocumentsButton, "RelatedDocumentsButton", QStringLiteral("Povezani dok."));
    headButton(ScannedDocumentButton, "ScannedDocumentButton", QStringLiteral("Sken. dok."));
    buttons->addStretch(1);
    head->addLayout(buttons, 2, 0, 1, 6);

    ItemPanel = new QWidget(split);
    ItemPanel->setObjectName(QStringLiteral("ItemPanel"));
    auto *items = new QVBoxLayout(ItemPanel);
    items->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QHBoxLayout;
    // The data module's delete step runs, the form asks nothing more.
    DocumentItemDBN = pel::MakeDBNavigator(*m_dm.DocumentItemZQ, ItemPanel, QStringLiteral("DocumentItemDBN"),
                                           [](pel::DataSet &ds) { ds.remove(); });
    tools->addWidget(DocumentItemDBN);
    const auto toolButton = [this, tools](QToolButton *&b, const char *name, const QString &text) {
        b = rowButton(ItemPanel, tools, name, text);
    };
    // AddButton, RebateButton and DeleteAllButton get an action later, which replaces the text
    // given here. AddAllButton and ObjBtn keep theirs, because they open a menu instead of running
    // an action.
    toolButton(AddButton, "AddButton", QStringLiteral("Dodaj stavku"));
    RebateEdit = fieldEdit(ItemPanel, "RebateEdit", false);
    // Starts as 0 so that the field never begins empty.
    RebateEdit->setText(QStringLiteral("0"));
    RebateEdit->setMaximumWidth(60);
    tools->addWidget(RebateEdit);
    toolButton(RebateButton, "RebateButton", QStringLiteral("Prosledi"));
    toolButton(ObjBtn, "ObjBtn", QStringLiteral("O&bjekti"));
    toolButton(AddAllButton, "AddAllButton", QStringLiteral("Dodaj sve"));
    toolButton(DeleteAllButton, "DeleteAllButton", QStringLiteral("Izbriši sve"));
    tools->addStretch(1);
    items->addLayout(tools);

    DocumentItemDBG = new pel::DataGrid(ItemPanel);
    DocumentItemDBG->setObjectName(QStringLiteral("DocumentItemDBG"));
    DocumentItemDBG->setTabKeyNavigation(true);
    // Needed for the customContextMenuRequested signal that opens DocItemPM; with the default
    // policy the grid would not send it.
    DocumentItemDBG->setContextMenuPolicy(Qt::CustomContextMenu);
    items->addWidget(DocumentItemDBG, 1);

    // Eleven panels, 0 to 10. Captions stand at 0, 2, 4 and 6 with their value one to the right,
    // so the status text goes to 7, and 8 holds the name of the document's maker. Code that writes
    // panels relies on these numbers.
    StatusBar = new pel::StatusBar(ItemPanel, 11);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setPanelText(0, QStringLiteral("Ukupno:"));
    StatusBar->setPanelText(2, QStringLiteral("Ukupno sa PDV:"));
    StatusBar->setPanelText(4, QStringLiteral("Količina:"));
    StatusBar->setPanelText(6, QStringLiteral("Status:"));
    for (int i : {1, 3, 5})
        StatusBar->setPanelWidth(i, 110);
    items->addWidget(StatusBar);
    // Index 1 is the item panel: extra height on resizing goes to the items and the header keeps
    // its size.
    split->setStretchFactor(1, 1);

    // Actions: every one carries its name, so the type forms and the other units find it.
    const auto action = [this](QAction *&a, const char *name, const QString &caption, const QKeySequence &key = {}) {
        a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        // Adding the action to the form itself makes its shortcut work anywhere in the window,
        // even when the action sits in no visible button or menu.
        addAction(a);
        m_actions << a;
    };
    action(InvoicePartner, "InvoicePartner", QStringLiteral("Izaberi..."), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_P));
    action(InvoiceCurrency, "InvoiceCurrency", QStringLiteral("Izaberi..."));
    action(InvoiceFreshNumber, "InvoiceFreshNumber", QStringLiteral("Novi broj"));
    action(InvoiceDocDate, "InvoiceDocDate", QStringLiteral("..."));
    action(InvoiceValDate, "InvoiceValDate", QStringLiteral("..."));
    action(InvoiceIssDate, "InvoiceIssDate", QStringLiteral("..."));
    action(DocumentWarehouse, "DocumentWarehouse", QStringLiteral("Magacin"));
    action(DocumentInWarehouse, "DocumentInWarehouse", QStringLiteral("Ul. magacin"));
    // The action is switched off together with its hidden widgets above; a form that shows the
    // second warehouse has to turn on both.
    DocumentInWarehouse->setEnabled(false);
    DocumentInWarehouse->setVisible(false);
    action(DocumentRegister, "DocumentRegister", QStringLiteral("P&roknjiži"));
    DocumentRegister->setToolTip(QStringLiteral("Proknjiži dokument"));
    action(DocumentUnregister, "DocumentUnregister", QStringLiteral("Ot&knjiži"));
    action(AddItem, "AddItem", QStringLiteral("Dodaj stavku"), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    // A second action with the same caption as AddItem, so adding an item answers to Ctrl+Space as
    // well as Ctrl+Insert. SetActivity has to switch the two together.
    action(AddItemX, "AddItemX", QStringLiteral("Dodaj stavku"), QKeySequence(Qt::CTRL | Qt::Key_Space));
    action(AddItemBarcode, "AddItemBarcode", QString());
    action(AddAllItems, "AddAllItems", QStringLiteral("Dodaj sve"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Insert));
    action(AddAllItemsEvidence, "AddAllItemsEvidence", QStringLiteral("Iz evidencije"));
    action(AddAllIItemsWH, "AddAllIItemsWH", QStringLiteral("Iz magacina"));
    action(AddAllIItemsWHStock, "AddAllIItemsWHStock", QStringLiteral("Sa lagera magacina"));
    action(DeleteAllItems, "DeleteAllItems", QStringLiteral("Izbriši sve"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Delete));
    action(DocumentRebate, "DocumentRebate", QStringLiteral("Prosledi"));
    action(ItemMoveUp, "ItemMoveUp", QStringLiteral("Na gore"));
    action(ItemMoveDown, "ItemMoveDown", QStringLiteral("Na dole"));
    action(ItemSortByWarehousePlace, "ItemSortByWarehousePlace", QStringLiteral("Poređaj po mestu u magacinu"));
    action(ItemSortByCategory, "ItemSortByCategory", QStringLiteral("Poređaj po kategoriji"));
    action(SaveAsXML, "SaveAsXML", QStringLiteral("Snimi..."));
    action(XMLLoad, "XMLLoad", QStringLiteral("Učitaj..."));
    action(XLSLoad, "XLSLoad", QStringLiteral("Učitaj iz Excel datoteke"));
    action(TXTLoad, "TXTLoad", QStringLiteral("Učitaj iz tekstualne datoteke"));
    action(TXTCheck, "TXTCheck", QStringLiteral("Proveri iz tekstualne datoteke"));
    action(DocumentPrint, "DocumentPrint", QStringLiteral("Š&tampaj"), QKeySequence(Qt::CTRL | Qt::Key_P));
    DocumentPrint->setToolTip(QStringLiteral("Štampaj dokument"));
    action(ObjectMenu, "ObjectMenu", QStringLiteral("O&bjekti"));
    action(DocumentPaymentsShow, "DocumentPaymentsShow", QStringLiteral("Prikaži plaćanja"));
    action(DocumentPaymentConnect, "DocumentPaymentConnect", QStringLiteral("Spoji plaćanje"));
    action(DocumentPaymentDisconnect, "DocumentPaymentDisconnect", QStringLiteral("Razdvoji plaćanje"));
    action(DocumentRelatedAction, "DocumentRelatedAction", QStringLiteral("Povraćaj ili naknadna rabat"));
    action(DocumentVehicle, "DocumentVehicle", QStringLiteral("Izaberi..."));
    action(DocumentExchangeList, "DocumentExchangeList", QStringLiteral("Kursna lista"));
    action(DocumentProductShow, "DocumentProductShow", QStringLiteral("Show product"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    action(DocumentPriceChangeSuggestion, "DocumentPriceChangeSuggestion", QStringLiteral("Predlog &nivel."));
    action(ScannedDocument, "ScannedDocument", QStringLiteral("Sken. dok."));
    action(SendToPOS, "SendToPOS", QStringLiteral("Pošalji u Vendrel Kasu"));

    // From here a button takes its enabled state from its action. SetActivity therefore switches
    // actions and not buttons, and the menu entries made from the same actions follow as well.
    FreshNumberButton->setDefaultAction(InvoiceFreshNumber);
    PartnerButton->setDefaultAction(InvoicePartner);
    PartnerButton->setText(QStringLiteral("..."));
    DocDateB->setDefaultAction(InvoiceDocDate);
    ValDateB->setDefaultAction(InvoiceValDate);
    IssDateB->setDefaultAction(InvoiceIssDate);
    ChangeWarehouseButton->setDefaultAction(DocumentWarehouse);
    InWarehouseButton->setDefaultAction(DocumentInWarehouse);
    ChangeCurrButton->setDefaultAction(InvoiceCurrency);
    ChangeCurrButton->setText(QStringLiteral("..."));
    VehicleButton->setDefaultAction(DocumentVehicle);
    VehicleButton->setText(QStringLiteral("..."));
    DocExchListButton->setDefaultAction(DocumentExchangeList);
    ScannedDocumentButton->setDefaultAction(ScannedDocument);
    AddButton->setDefaultAction(AddItem);
    RebateButton->setDefaultAction(DocumentRebate);
    DeleteAllButton->setDefaultAction(DeleteAllItems);

    TransportPM = new QMenu(this);
    TransportPM->setObjectName(QStringLiteral("TransportPM"));
    TransportPM->addActions({XMLLoad, SaveAsXML, XLSLoad, TXTLoad, TXTCheck});
    AddAllPM = new QMenu(this);
    AddAllPM->setObjectName(QStringLiteral("AddAllPM"));
    AddAllPM->addActions({AddAllIItemsWHStock, AddAllIItemsWH, AddAllItemsEvidence});
    // Created empty: the entries have to be added before ObjBtn or its action has anything to
    // show.
    ObjectPM = new QMenu(this);
    ObjectPM->setObjectName(QStringLiteral("ObjectPM"));
    DocItemPM = new QMenu(this);
    DocItemPM->setObjectName(QStringLiteral("DocItemPM"));
    DocItemPM->addActions({ItemMoveUp, ItemMoveDown, ItemSortByCategory, ItemSortByWarehousePlace});
    PaymentsPM = new QMenu(this);
    PaymentsPM->setObjectName(QStringLiteral("PaymentsPM"));
    PaymentsPM->addActions({DocumentPaymentsShow, DocumentPaymentConnect, DocumentPaymentDisconnect});
    RelatedDocumentsPM = new QMenu(this);
    RelatedDocumentsPM->setObjectName(QStringLiteral("RelatedDocumentsPM"));
    RelatedDocumentsPM->addAction(DocumentRelatedAction);

    connect(PaymentsButton, &QToolButton::clicked, this, [this] { PopupBelow(PaymentsButton, PaymentsPM); });
    connect(RelatedDocumentsButton, &QToolButton::clicked, this,
            [this] { PopupBelow(RelatedDocumentsButton, RelatedDocumentsPM); });
    // The shortcut adds nothing by itself. It opens the same menu as the button, where the source
    // of the items is chosen.
    connect(AddAllItems, &QAction::triggered, this, [this] { PopupBelow(AddAllButton, AddAllPM); });
    connect(AddAllButton, &QToolButton::clicked, this, [this] { PopupBelow(AddAllButton, AddAllPM); });
    connect(ObjectMenu, &QAction::triggered, this, [this] { PopupBelow(ObjBtn, ObjectPM); });
    connect(ObjBtn, &QToolButton::clicked, this, [this] { PopupBelow(ObjBtn, ObjectPM); });
    // A scroll area reports this position relative to its viewport. Mapping it from the grid would
    // shift the menu by the height and width of the headers.
    connect(DocumentItemDBG, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        DocItemPM->popup(DocumentItemDBG->viewport()->mapToGlobal(pos));
    });

    // Null when the base form's bottom panel has another kind of layout; the buttons are then made
    // but not placed.
    auto *bottom = qobject_cast<QHBoxLayout *>(BottomPanel->layout());
    const auto bottomButton = [this](QToolButton *&b, const char *name, QAction *a) {
        b = new QToolButton(BottomPanel);
        b->setObjectName(QLatin1String(name));
        if (a)
            b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFocusPolicy(Qt::NoFocus);
    };
    bottomButton(RegisterButton, "RegisterButton", DocumentRegister);
    bottomButton(PrintButton, "PrintButton", DocumentPrint);
    bottomButton(TransportButton, "TransportButton", nullptr);
    TransportButton->setText(QStringLiteral("&Transport"));
    connect(TransportButton, &QToolButton::clicked, this, [this] { PopupBelow(TransportButton, TransportPM); });
    if (bottom) {
        // Each insert goes to position 0 and pushes the earlier ones right, so the order on screen
        // is the reverse of these lines: register, print, transport.
        bottom->insertWidget(0, TransportButton);
        bottom->insertWidget(0, PrintButton);
        bottom->insertWidget(0, RegisterButton);
    }

    connect(CustomOK, &QAction::triggered, this, pel::Command([this] { CustomOKExecute(); }));
    connect(CustomApply, &QAction::triggered, this, pel::Command([this] { CustomApplyExecute(); }));
    connect(CustomCancel, &QAction::triggered, this, pel::Command([this] { CustomCancelExecute(); }));
    connect(InvoicePartner, &QAction::triggered, this, pel::Command([this] { InvoicePartnerExecute(); }));
    connect(InvoiceCurrency, &QAction::triggered, this, pel::Command([this] { InvoiceCurrencyExecute(); }));
    connect(InvoiceFreshNumber, &QAction::triggered, this, pel::Command([this] { InvoiceFreshNumberExecute(); }));
    connect(InvoiceDocDate, &QAction::triggered, this, pel::Command([this] { InvoiceDocDateExecute(); }));
    connect(InvoiceValDate, &QAction::triggered, this, pel::Command([this] { InvoiceValDateExecute(); }));
    connect(InvoiceIssDate, &QAction::triggered, this, pel::Command([this] { InvoiceIssDateExecute(); }));
    connect(DocumentWarehouse, &QAction::triggered, this, pel::Command([this] { DocumentWarehouseExecute(); }));
    connect(DocumentInWarehouse, &QAction::triggered, this, pel::Command([this] { DocumentInWarehouseExecute(); }));
    connect(DocumentRegister, &QAction::triggered, this, pel::Command([this] { DocumentRegisterExecute(); }));
    connect(DocumentUnregister, &QAction::triggered, this, pel::Command([this] { DocumentUnregisterExecute(); }));
}

// Opens the menu with its top left corner at the button's lower left one. popup returns at once,
// and the chosen action fires later from the event loop. A null button or menu is ignored.
void TDocumentDetailForm::PopupBelow(QToolButton *Button, QMenu *Menu)
{
    if (Button && Menu)
        Menu->popup(Button->mapToGlobal(QPoint(0, Button->height())));
}

// Needs the header dataset open, either on the document to show or in Insert for a new one. The
// numbered steps depend on their order: options before defaults and registration, handlers on the
// header only after its fields are filled. If creation has to be given up, AbandonCreation undoes
// what was hooked here.
void TDocumentDetailForm::FormCreate()
{
    pel::HourGlass wait;
    pel::Query &header = *m_dm.DocumentZQ;
    pel::Query &items = *m_dm.DocumentItemZQ;

    // 1. One document form at a time; the item dataset's handlers are the form's while it is open.
    m_dm.DocumentOpen = true;
    // Set before the first handler is replaced, because Detach puts handlers back only when this
    // is true. A failure in a later step can then still be undone.
    m_created = true;
    // The old handler has to be saved before the next line overwrites it. BeforeDeleteDocItem
    // calls it, so the data module's own delete step still runs, and Detach puts it back.
    m_savedBeforeDelete = items.beforeDelete;
    items.beforeDelete = [this](pel::DataSet &ds) { BeforeDeleteDocItem(ds); };
    // Posting or cancelling an item walks through the items again. BulkItemChange holds that back
    // while many rows are posted in a loop; otherwise 200 items would mean 200 walks over 200
    // rows.
    const auto recalc = [this](pel::DataSet &) {
        if (!BulkItemChange)
            RecalculateTotals();
    };
    // The handlers are registered under this form, which is the key Detach uses to remove them.
    items.afterCancel.connect(this, recalc);
    items.afterPost.connect(this, recalc);
    OnlyFreeAmount = false;
    NameKeyCount = 0;

    // 2. Options, then a new document's defaults.
    ReadOptions();
    {
        // Filled once from the options read just above. A later change to Options does not pass
        // through here, so the registration would not learn of it.
        RegistrationOptions r;
        const TDocumentFormOptions &o = Options;
        r.AttributeStock = o.AttributeStock;
        r.AutoItemSortByWarehousePlaceOnRegister = o.AutoItemSortByWarehousePlaceOnRegister;
        r.ApplyDocProdName = o.ApplyDocProdName;
        r.KeepReservedAmount = o.KeepReservedAmount;
        r.InvoiceQuantityMultipleMinimalOrder = o.InvoiceQuantityMultipleMinimalOrder;
        r.AutoFullPriceChange = o.AutoFullPriceChange;
        r.FOnlyFreeAmount = o.FOnlyFreeAmount;
        r.FreeAmountOnDate = o.FreeAmountOnDate;
        r.OnlyFreeAmountWithoutReservedAmount = o.OnlyFreeAmountWithoutReservedAmount;
        r.MultipleReceiptItem = o.MultipleReceiptItem;
        r.LocalMultipleReceiptItem = o.LocalMultipleReceiptItem;
        r.RegisterInAdvance = o.RegisterInAdvance;
        r.AdvanceWithoutPayment = o.AdvanceWithoutPayment;
        r.UnregisterClosedPeriod = o.UnregisterClosedPeriod;
        // The register and unregister handlers use this pointer without testing it, so it has to
        // exist before the user can reach those actions.
        m_registration = std::make_unique<TDocumentRegistration>(m_dm, *this, r);
    }
    // Returns at once for a stored document. For a new one it sets the currency that the next step
    // reads.
    SetDefaultValues();

    // 3. The currency's display format.
    if (!HeaderField("documentcurrency").isNull())
        CurrencyFormat = GetCurrFormat(m_dm, HeaderField("documentcurrency").asString());

    // 4. The warehouse, the items and their attributes, the status.
    SetWarehouseName();
    // The order follows the data: SetWarehouseName fills price type and currency for a stored
    // document, while a new one already got them from SetDefaultWarehouse.
    DocumentItemsOpen();
    if (Options.AttributeStock)
        DocumentItemsAttributeOpen();
    WriteDocumentStatus();

    DocumentItemDBG->setDataSet(&items);
    DocumentItemDBG->dataSetModel()->setEditable(true);
    // Connected before the first call on purpose: when that call changes a column's visibility, it
    // leaves the ordering to the model reset it causes, which has to come back through this
    // connection.
    connect(DocumentItemDBG->dataSetModel(), &QAbstractItemModel::modelReset, this, [this] { ShowItemColumns(); });
    ShowItemColumns();
    GridSorter().AddGrid(DocumentItemDBG);

    // 5. The VAT module is remembered for the types; the vehicle controls need a transport module.
    HasVAT = false;
    HasTransport = false;
    if (IConsole *console = Console()) {
        pel::IntfPtr<IVAT> vat;
        // Both conditions are needed for true: the console reports the module and the pointer is
        // really filled. Without a console both flags stay false.
        HasVAT = console->FindModule(vat) && vat;
        pel::IntfPtr<ITransport> transport;
        HasTransport = console->FindModule(transport) && transport;
    }
    for (QWidget *w : {static_cast<QWidget *>(VehicleLabel), static_cast<QWidget *>(VehicleDBE),
                       static_cast<QWidget *>(VehicleButton)})
        w->setVisible(HasTransport && !w->isHidden());

    // 6. Switches.
    ApplySuppressed = false;
    BulkItemChange = false;
    AskConfirmation = true;
    HandleAutoPriceChange = true;
    FAutoPriceChangeID = -1;

    // 7. The other units' actions (item entry, transport, printing, service objects).
    SetupItemActions();
    SetupTransportActions();

    // 8. Who made the document.
    int userID = HeaderField("userid").isNull() ? -1 : HeaderField("userid").asInteger();
    QString userName;
    if (userID > 0)
        m_dm.GetPublisher(userID, userName, false);
    StatusBar->setPanelText(8, userID > 0 ? userName : QString());

    // 9. Hints of two lines, so that a long value can be read whole.
    ConnectHeaderEdits();
    ShowHeader();
    SetHint(NumberDBE, QStringLiteral("Broj"), HeaderField("number").asString());
    SetHint(WarehouseEdit, QStringLiteral("Magacin"), WarehouseEdit->text());
    SetHint(PartnerDBE, QStringLiteral("Partner"), HeaderField("Partner").asString());
    SetHint(CommentDBE, QStringLiteral("Komentar"), HeaderField("comment").asString());

    // 10. An invoice names the partner's open advances in the hint and shows the partner in red.
    if (HeaderField("documenttype").asString() == QLatin1String("R") && !HeaderField("partnerid").isNull()) {
        const QString advances = AdvancePaymentsText(HeaderField("partnerid").asInteger());
        if (!advances.isEmpty()) {
            // Appended after SetHint, which replaces the whole tooltip; in the other order the
            // advances would be lost.
            PartnerDBE->setToolTip(PartnerDBE->toolTip() + QStringLiteral("\r\n") + advances);
            QPalette p = PartnerDBE->palette();
            p.setColor(QPalette::Text, Qt::red);
            PartnerDBE->setPalette(p);
        }
    }

    // Connected last, so the opening and filling above does not run UpdateActions again and again.
    // Detach removes these connections by dataset and receiver.
    for (pel::Query *q : {&header, &items, m_dm.DocumentItemAttributeZQ}) {
        connect(q, &pel::DataSet::stateChanged, this, [this] { UpdateActions(); });
        connect(q, &pel::DataSet::dataChanged, this, [this] { UpdateActions(); });
        connect(q, &pel::DataSet::layoutChanged, this, [this] { UpdateActions(); });
    }
    connect(&header, &pel::DataSet::dataChanged, this, [this] { ShowHeader(); });
    connect(&header, &pel::DataSet::fieldChanged, this, [this] { ShowHeader(); });
    connect(&header, &pel::DataSet::stateChanged, this, [this] { ShowHeader(); });
    // Nothing that happened before the connections was signalled to the form, so the first state
    // of the controls is set by hand.
    UpdateActions();
    RepaintTotals();
}

// Fills Options from two stores: the settings file of this computer for the options whose names
// begin with Local, and the database for the others. A switch that is stored nowhere reads as
// false, with ApplyDocPrices as the exception.
void TDocumentDetailForm::ReadOptions()
{
    TDocumentFormOptions &o = Options;
    {
        pel::IniFile local(m_dm.LocalSettingsFile());
        const auto L = [&local](const char *key) { return local.readBool(kDocumentSection, QLatin1String(key), false); };
        o.LocalMultipleReceiptItem = L("LocalMultipleReceiptItem");
        o.LocalShowRecommendedPriceInReceipt = L("LocalShowRecommendedPriceInReceipt");
        o.LocalAutoPrintDefault = L("LocalAutoPrintDefault");
        o.LocalAutoDefaults = L("LocalAutoDefaults");
        o.LocalMultipleItem = L("LocalMultipleItem");
        o.LocalOnlyQuantityInReceipt = L("LocalOnlyQuantityInReceipt");
        o.LocalOnlyQuantityInOrder = L("LocalOnlyQuantityInOrder");
    }
    // Every database option in one read.
    TDBIniFile ini(m_dm.ZConnection());
    const TDBIniValues v = ini.ReadSections({kDocumentSection});
    const auto B = [&v](const char *key, bool def = false) { return v.ReadBool(kDocumentSection, QLatin1String(key), def); };
    // A row joins a stored key to the member it fills, through a pointer to member, so a new plain
    // switch needs one line in the table and one member. The key is only text: a misspelt one
    // compiles and reads as false.
    struct Flag
    {
        const char *Key;
        bool TDocumentFormOptions::*Member;
    };
    static const Flag flags[] = {
        {"DocumentNumberChange", &TDocumentFormOptions::DocumentNumberChange},
        {"DocumentNumberNotChange", &TDocumentFormOptions::DocumentNumberNotChange},
        {"DocumentValuteDateChange", &TDocumentFormOptions::DocumentValuteDateChange},
        {"DocumentCommentChange", &TDocumentFormOptions::DocumentCommentChange},
        {"AutoCalculateValuteDateOnChoosePartner", &TDocumentFormOptions::AutoCalculateValuteDateOnChoosePartner},
        {"DefaultValuteDateCalculatedFromIssueDate", &TDocumentFormOptions::DefaultValuteDateCalculatedFromIssueDate},
        {"AutoItemSortByWarehousePlaceOnRegister", &TDocumentFormOptions::AutoItemSortByWarehousePlaceOnRegister},
        {"AttributeStock", &TDocumentFormOptions::AttributeStock},
        {"PrintSerialNumbers", &TDocumentFormOptions::PrintSerialNumbers},
        {"ApplyDocProdName", &TDocumentFormOptions::ApplyDocProdName},
        {"KeepReservedAmount", &TDocumentFormOptions::KeepReservedAmount},
        {"InvoiceQuantityMultipleMinimalOrder", &TDocumentFormOptions::InvoiceQuantityMultipleMinimalOrder},
        {"AutoFullPriceChange", &TDocumentFormOptions::AutoFullPriceChange},
        {"FOnlyFreeAmount", &TDocumentFormOptions::FOnlyFreeAmount},
        {"FreeAmountOnDate", &TDocumentFormOptions::FreeAmountOnDate},
        {"OnlyFreeAmountWithoutReservedAmount", &TDocumentFormOptions::OnlyFreeAmountWithoutReservedAmount},
        {"MultipleReceiptItem", &TDocumentFormOptions::MultipleReceiptItem},
        {"AutoAskQuantity", &TDocumentFormOptions::AutoAskQuantity},
        {"ExciseInInvoice", &TDocumentFormOptions::ExciseInInvoice},
        {"FillNoteWithWarehousePlace", &TDocumentFormOptions::FillNoteWithWarehousePlace},
        {"AutoSearchProductName", &TDocumentFormOptions::AutoSearchProductName},
        {"RegisterInAdvance", &TDocumentFormOptions::RegisterInAdvance},
        {"AdvanceWithoutPayment", &TDocumentFormOptions::AdvanceWithoutPayment},
        {"LastSupplyPriceInInvoice", &TDocumentFormOptions::LastSupplyPriceInInvoice},
        {"WarehousePrice", &TDocumentFormOptions::WarehousePrice},
        {"ForceRecommendedPrice", &TDocumentFormOptions::ForceRecommendedPrice},
        {"ForceRecommendedRebate", &TDocumentFormOptions::ForceRecommendedRebate},
        {"AutoPriceChange", &TDocumentFormOptions::AutoPriceChange},
        {"OnlyFreeAmountWithoutReservation", &TDocumentFormOptions::OnlyFreeAmountWithoutReservation},
        {"AutoApplyInPrices", &TDocumentFormOptions::AutoApplyInPrices},
        {"NotChangeRecommendedPrice", &TDocumentFormOptions::NotChangeRecommendedPrice},
        {"ChangeWarehouseCopyDocument", &TDocumentFormOptions::ChangeWarehouseCopyDocument},
        {"NotCompareDocAndWarePrices", &TDocumentFormOptions::NotCompareDocAndWarePrices},
        {"NotRegisterDifferentValute", &TDocumentFormOptions::NotRegisterDifferentValute},
        {"NotRegisterCreditLimit", &TDocumentFormOptions::NotRegisterCreditLimit},
        {"AutoPrintDefault", &TDocumentFormOptions::AutoPrintDefault},
        {"DocumentIssueDateChange", &TDocumentFormOptions::DocumentIssueDateChange},
        {"AutoPLURetailWarehouse", &TDocumentFormOptions::AutoPLURetailWarehouse},
        {"ChangeExchangeListCopyReservation", &TDocumentFormOptions::ChangeExchangeListCopyReservation},
        {"DocumentQuantityMultipleMinimalOrder", &TDocumentFormOptions::DocumentQuantityMultipleMinimalOrder},
        {"AutoIntPriceRetailWarehouse", &TDocumentFormOptions::AutoIntPriceRetailWarehouse},
        {"AutoOneDecimalPriceRetailWarehouse", &TDocumentFormOptions::AutoOneDecimalPriceRetailWarehouse},
        {"FreeReservedAmountWithInternalTransfer", &TDocumentFormOptions::FreeReservedAmountWithInternalTransfer},
        {"AutoDefaults", &TDocumentFormOptions::AutoDefaults},
        {"PrintAllPackaging", &TDocumentFormOptions::PrintAllPackaging},
        {"PrintPackagingOnlyFromDoc", &TDocumentFormOptions::PrintPackagingOnlyFromDoc},
        {"PrintSumPartnerPackaging", &TDocumentFormOptions::PrintSumPartnerPackaging},
        {"NotNetPriceInInvoice", &TDocumentFormOptions::NotNetPriceInInvoice},
        {"SpecialRebateInInvoice", &TDocumentFormOptions::SpecialRebateInInvoice},
        {"CalculateInputPrice", &TDocumentFormOptions::CalculateInputPrice},
        {"PrintReceivingFromUnregisterReceipt", &TDocumentFormOptions::PrintReceivingFromUnregisterReceipt},
        {"UseChosenPartnerLastPrice", &TDocumentFormOptions::UseChosenPartnerLastPrice},
        {"MultipleItem", &TDocumentFormOptions::MultipleItem},
        {"InvoiceRoundToTwoDecimalDigits", &TDocumentFormOptions::InvoiceRoundToTwoDecimalDigits},
        {"InvoiceFourDecimalDigits", &TDocumentFormOptions::InvoiceFourDecimalDigits},
    };
    for (const Flag &f : flags)
        o.*f.Member = B(f.Key);
    // Kept out of the table because it defaults to true; the loop reads with false as default.
    o.ApplyDocPrices = B("ApplyDocPrices", true);
    // This and the next option are -1 when nothing is stored, so code that uses them has to treat
    // -1 as not set and not as a real figure.
    o.AmountLimit = v.ReadFloat(kDocumentSection, QStringLiteral("AmountLimit"), -1);
    o.NotRegisterValuteExceed = v.ReadInteger(kDocumentSection, QStringLiteral("NotRegisterValuteExceed"), -1);
    // Stored as days since 30 December 1899.
    const double days = v.ReadFloat(kDocumentSection, QStringLiteral("UnregisterClosedPeriod"), 36892); // 2001-01-01
    // The cast drops the time of day held in the fraction: 36892.75 gives the same day as 36892.
    o.UnregisterClosedPeriod = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
}

// --- defaults of a new document ---------------------------------------------------------------

void TDocumentDetailForm::SetDefaultValues()
{
    pel::Query &header = *m_dm.DocumentZQ;
    // A stored document keeps its values; the defaults are for a row that has not been written
    // yet.
    if (header.state() != pel::DataSetState::Insert)
        return;
    // Read once, so the three dates agree even when the day changes while these lines run.
    const QDate today = QDate::currentDate();
    HeaderField("documentdate").setValue(today);
    HeaderField("valutedate").setValue(today);
    HeaderField("documentissuedate").setValue(today);
    // "n" is the open state in which SetActivity allows editing; "p" is a registered document.
    HeaderField("status").setValue(QStringLiteral("n"));
    QString code;
    QString format;
    // When no currency is found, the header's field stays as it was, and FormCreate skips the
    // format for a null one.
    if (GetCurrency(m_dm, code, format, true, this)) {
        HeaderField("documentcurrency").setValue(code);
        CurrencyFormat = format;
    }
    DefaultCurrency = code;
    // Runs before InternalSetDefaultValues, so the type's own defaults can build on the warehouse
    // and can also replace it.
    SetDefaultWarehouse();
    InternalSetDefaultValues();
    // Anything but "y", null included, counts as no return, so GetDocNum gets one of two values.
    const QString docReturn = HeaderField("docreturn").asString() == QLatin1String("y") ? QStringLiteral("y")
                                                                                      : QStringLiteral("n");
    // Comes last because the number depends on type, return flag, date and warehouse, and the
    // steps above may still change them. Moved up, it could number the document for another
    // warehouse.
    HeaderField("number").setValue(m_dm.GetDocNum(HeaderField("documenttype").asString(), docReturn,
                                                   HeaderField("documentdate").asDate(),
                                                   HeaderField("warehouseid").asInteger(), 0, 0));
}

// Takes the configured warehouse by name and otherwise the one with status primary. Header fields,
// edit and the form's price type and currency are set together, so they describe one warehouse.
void TDocumentDetailForm::SetDefaultWarehouse()
{
    if (m_dm.DocumentZQ->state() != pel::DataSetState::Insert)
        return;
    // Stays -1 when no name is configured, which leads to the primary warehouse below. The price
    // type and currency returned by the lookup are not used: the row selected next supplies them.
    int id = -1;
    QChar priceType;
    QString currency;
    if (!m_dm.DefWarehouseName.isEmpty())
        m_dm.GetWarehouseByName(m_dm.DefWarehouseName, id, priceType, currency);
    const pel::SqlRows rows =
        id > 0 ? m_dm.ZConnection()->select(QStringLiteral("SELECT warehouseid, name, pricetype, warehousecurrency"
                                                         " FROM warehouse WHERE warehouseid = :id"),
                                          {{QStringLiteral("id"), id}})
               : m_dm.ZConnection()->select(QStringLiteral("SELECT warehouseid, name, pricetype, warehousecurrency"
                                                         " FROM warehouse WHERE status = 'primary' LIMIT 1"));
    // Without a usable warehouse the header gets none, and InternalChangeWarehouse is not called.
    if (rows.isEmpty())
        return;
    HeaderField("warehouseid").setValue(rows.value(0, 0).toInt());
    HeaderField("warehousename").setValue(rows.value(0, 1).toString());
    // Written directly, since ShowHeader does not fill the warehouse edit.
    WarehouseEdit->setText(rows.value(0, 1).toString());
    const QString type = rows.value(0, 2).toString();
    // An empty price type counts as v, here and in SetWarehouseName, so that WarehousePriceType
    // holds a letter whenever a warehouse was found.
    WarehousePriceType = type.isEmpty() ? QLatin1Char('v') : type.at(0);
    WarehouseCurrency = rows.value(0, 3).toString();
    InternalChangeWarehouse();
}

// The counterpart of SetDefaultWarehouse for a stored document: the header has the warehouse's id,
// and the warehouse module supplies name, price type and currency. A new document leaves at once,
// having them already.
void TDocumentDetailForm::SetWarehouseName()
{
    if (m_dm.DocumentZQ->state() == pel::DataSetState::Insert)
        return;
    pel::IntfPtr<IWarehouse> warehouse;
    if (!Console() || !Console()->FindModule(warehouse) || !warehouse) {
        pel::MessageDlg(pel::Format(S(CMN_NO_MODULE), {S(CMN_MOD_PRODUCT_NAME)}), pel::MessageKind::Error, pel::Ok);
        return;
    }
    TWarehouseDesc desc;
    desc.WarehouseID = HeaderField("warehouseid").asInteger();
    // When the warehouse is not found, edit, price type and currency keep what they had and the
    // hook is not run.
    if (!warehouse->GetWarehouse(desc, true))
        return;
    WarehouseEdit->setText(desc.Name);
    WarehousePriceType = desc.PriceType.isNull() ? QLatin1Char('v') : desc.PriceType;
    WarehouseCurrency = desc.WarehouseCurrency;
    InternalChangeWarehouse();
}

// --- items ----------------------------------------------------------------------------------

void TDocumentDetailForm::DocumentItemsOpen()
{
    pel::Query &items = *m_dm.DocumentItemZQ;
    // Closed before SetDocItemSQL changes the query, and the parameter is set after it because it
    // belongs to the new text.
    items.close();
    SetDocItemSQL();
    const bool inserting = m_dm.DocumentZQ->state() == pel::DataSetState::Insert;
    // A new document has no id yet. -1 matches no stored document, so the dataset opens empty but
    // with its columns, ready for the first item.
    items.paramByName(QStringLiteral("iddocument"))
        .setValue(inserting || HeaderField("documentid").isNull() ? -1 : HeaderField("documentid").asInteger());
    items.setSort(QStringLiteral("sort"));
    items.open();
    // InternalDocumentItemsOpen starts from the first row; RecalculateTotals sets the cursor the
    // same way before calling it.
    items.first();
    InternalDocumentItemsOpen();
}

// Called only with the AttributeStock option. As with the items, a new document asks for -1 and
// gets an empty set.
void TDocumentDetailForm::DocumentItemsAttributeOpen()
{
    pel::Query &attributes = *m_dm.DocumentItemAttributeZQ;
    attributes.close();
    const bool inserting = m_dm.DocumentZQ->state() == pel::DataSetState::Insert;
    attributes.paramByName(QStringLiteral("IDDocument"))
        .setValue(inserting || HeaderField("documentid").isNull() ? -1 : HeaderField("documentid").asInteger());
    attributes.open();
}

// Works in two passes. The first sets which fields are visible and, if that changed anything,
// stops after refreshColumns; the reset calls this again, and the second pass, finding nothing to
// change, sets the delegate and the order. Without the changed flag the reset would start the next
// one for ever.
void TDocumentDetailForm::ShowItemColumns()
{
    // The grid also resets when Detach takes its dataset away; m_detached is set by then and ends
    // the call here.
    if (m_detached || !DocumentItemDBG || !DocumentItemDBG->dataSet())
        return;
    pel::Query &items = *m_dm.DocumentItemZQ;
    if (!items.isActive() || DocumentItemDBG->dataSet() != &items)
        return;
    QStringList shown;
    for (const char *c : kItemColumns)
        shown << QLatin1String(c);
    bool changed = false;
    for (int f = 0; f < items.fieldCount(); ++f) {
        pel::Field &field = items.field(f);
        // Compared without case, because the list above mixes spellings such as sort and ItemTotal
        // and the dataset may use others.
        const bool visible = shown.contains(field.name(), Qt::CaseInsensitive);
        if (field.isVisible() != visible) {
            field.setVisible(visible);
            changed = true;
        }
    }
    pel::DataSetModel *model = DocumentItemDBG->dataSetModel();
    if (changed) {
        model->refreshColumns();
        return; // the reset comes back here
    }
    QHeaderView *title = DocumentItemDBG->horizontalHeader();
    // The pick list follows its column when the columns change.
    const int rebateType = model->columnOfField(QStringLiteral("rebatetype"));
    auto *pick = DocumentItemDBG->findChild<QStyledItemDelegate *>(QStringLiteral("RebateTypePickList"),
                                                                    Qt::FindDirectChildrenOnly);
    // Made once and found by name afterwards. The grid owns it, so it lives as long as the columns
    // that use it.
    if (!pick) {
        pick = new PickListDelegate({QStringLiteral("P"), QStringLiteral("I"), QStringLiteral("T")}, DocumentItemDBG);
        pick->setObjectName(QStringLiteral("RebateTypePickList"));
    }
    for (int c = 0; c < model->columnCount(); ++c) {
        if (c == rebateType)
            DocumentItemDBG->setItemDelegateForColumn(c, pick);
        else if (DocumentItemDBG->itemDelegateForColumn(c) == pick)
            DocumentItemDBG->setItemDelegateForColumn(c, nullptr);
    }
    // Counts only columns that exist. If productname were missing, quantity would take position 2
    // behind sort and ProductCode, with no gap.
    int visual = 0;
    for (const char *c : kItemColumns) {
        const int logical = model->columnOfField(QLatin1String(c));
        if (logical < 0)
            continue;
        const int from = title->visualIndex(logical);
        // The positions before visual are settled, so from is never smaller and the move only
        // shifts columns that are still to be placed.
        if (from != visual)
            title->moveSection(from, visual);
        ++visual;
    }
}

// Lets InternalDocumentItemsOpen go over the items again from the first row and then returns to
// the row the user was on. With the controls disabled, the grid does not follow this walk.
void TDocumentDetailForm::RecalculateTotals()
{
    pel::Query &items = *m_dm.DocumentItemZQ;
    if (!items.isActive())
        return;
    items.disableControls();
    const pel::Bookmark current = items.bookmark();
    try {
        items.first();
        InternalDocumentItemsOpen();
        // The row may be gone by now; the cursor then stays where the walk left it.
        if (items.bookmarkValid(current))
            items.gotoBookmark(current);
    } catch (...) {
        // The controls have to be enabled on the failing path too, or the grid would stay frozen
        // after the error has been reported.
        items.enableControls();
        throw;
    }
    items.enableControls();
    RepaintTotals();
}

bool TDocumentDetailForm::CheckNoDocumentItems() const
{
    return m_dm.DocumentItemZQ->isEmpty();
}

// The result is the model's column, not its place on screen, which ShowItemColumns may have moved.
// -1 means no grid, no model or no such column.
int TDocumentDetailForm::FindDBGColumn(const QString &Field) const
{
    if (!DocumentItemDBG || !DocumentItemDBG->dataSetModel())
        return -1;
    return DocumentItemDBG->dataSetModel()->columnOfField(Field);
}

// Watch the order of the arguments: digits come first here, the value comes first in the function
// called. Both are numbers, so a swapped call would compile.
double TDocumentDetailForm::RoundIfNotRetail(int Digits, double Value) const
{
    return TInvoiceDM::RoundIfNotRetail(WarehousePriceType, Value, Digits);
}

void TDocumentDetailForm::BeforeDeleteDocItem(pel::DataSet &DataSet)
{
    // A dataset without an earlier handler leaves this empty, and the deletion goes on.
    if (m_savedBeforeDelete)
        m_savedBeforeDelete(DataSet);
}

void TDocumentDetailForm::InternalPreRegisterDocument(bool) {}

// Joins an edit already under way instead of starting a second one. The post at the end also
// closes that edit, with whatever else was typed into the row, and sets off the recalculation
// unless BulkItemChange is on.
void TDocumentDetailForm::SetItemAmount(double Quantity)
{
    pel::Query &items = *m_dm.DocumentItemZQ;
    if (!items.isEditing())
        items.edit();
    ItemField("quantity").setValue(Quantity);
    items.post();
}

// Rounded to six decimals first, so a remainder such as 0.0000004 from subtracting fractions
// counts as nothing. A negative quantity does count as an amount.
bool TDocumentDetailForm::AddItemIfAmount(double Quantity)
{
    return BetterRoundTo(Quantity, -6) != 0;
}

// Called after name, price type and currency of the warehouse have been set, so code placed here
// can read them.
void TDocumentDetailForm::InternalChangeWarehouse() {}

void TDocumentDetailForm::InternalChangeInWarehouse() {}

// --- state ----------------------------------------------------------------------------------

QString TDocumentDetailForm::StatusText() const
{
    // Only "p" reads as registered; null or another letter gives the text for not registered.
    return HeaderField("status").asString() == QLatin1String("p") ? S(INV_REGISTERED) : S(INV_NOT_REGISTERED);
}

void TDocumentDetailForm::WriteDocumentStatus()
{
    StatusBar->setPanelText(7, StatusText());
}

// Sets the controls by the header's status and returns whether the document can be edited, which
// UpdateActions uses for DocumentRegister. It runs on many dataset signals, so it must not change
// the datasets: that would call it again from inside itself.
bool TDocumentDetailForm::SetActivity()
{
    const bool editable = HeaderField("status").asString() == QLatin1String("n");
    const bool registered = !editable;

    DocumentUnregister->setEnabled(registered);
    // One button serves both directions, so it offers to register an open document and to
    // unregister a registered one.
    RegisterButton->setDefaultAction(registered ? DocumentUnregister : DocumentRegister);

    DocumentItemDBG->dataSetModel()->setEditable(editable);
    // The model refuses changes and the view opens no editor; with the model alone, a cell of a
    // registered document could still be opened for typing.
    DocumentItemDBG->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    DocumentItemDBN->setEnabled(editable);

    // The ban wins when both options are set. With neither, the number follows the status; with
    // DocumentNumberChange alone, it can be typed even in a registered document.
    if (Options.DocumentNumberNotChange)
        setEditReadOnly(NumberDBE, true);
    else if (Options.DocumentNumberChange)
        setEditReadOnly(NumberDBE, false);
    else
        setEditReadOnly(NumberDBE, registered);

    InvoiceFreshNumber->setEnabled(editable);
    InvoiceDocDate->setEnabled(editable);
    InvoiceIssDate->setEnabled(editable);
    setEditReadOnly(DateDBE, registered);
    setEditReadOnly(IssueDateDBE, registered);
    // Without the option the status does not touch the value date here, so its edit and button
    // keep their present state. The comment below works the same way.
    if (Options.DocumentValuteDateChange) {
        InvoiceValDate->setEnabled(editable);
        setEditReadOnly(ValuteDateDBE, registered);
    }

    DocumentWarehouse->setEnabled(editable);
    InvoicePartner->setEnabled(editable);
    InvoiceCurrency->setEnabled(editable);
    if (Options.DocumentCommentChange)
        setEditReadOnly(CommentDBE, registered);

    for (QAction *a : {DocumentRebate, AddItem, AddItemX, AddAllItems, DeleteAllItems})
        a->setEnabled(editable);
    // The other way round from the actions above: price suggestions are for registered documents.
    DocumentPriceChangeSuggestion->setEnabled(registered);

    // Comes last, so a document type can overrule what was set above.
    InternalSetActivity(editable);
    return editable;
}

// Brings actions, status panel and Apply in line with the data. Signals may arrive when the header
// is closed or empty; there is no status to read then, and the controls stay as they are.
void TDocumentDetailForm::UpdateActions()
{
    if (m_detached || !m_created)
        return;
    pel::Query &header = *m_dm.DocumentZQ;
    if (!header.isActive() || header.isEmpty())
        return;
    DocumentRegister->setEnabled(SetActivity());
    WriteDocumentStatus();
    // Apply follows the datasets and not the texts of the edits, which is why typing into a date
    // has to put the header into edit.
    CustomApply->setEnabled(HasPendingChanges());
}

// Sets the button without looking at the status. This lasts until the next UpdateActions, where
// SetActivity binds it by status again.
void TDocumentDetailForm::BindRegisterButton(bool Unregister)
{
    RegisterButton->setDefaultAction(Unregister ? DocumentUnregister : DocumentRegister);
    DocumentUnregister->setEnabled(Unregister);
    if (!Unregister)
        DocumentRegister->setEnabled(true);
}

// Runs whichever action is bound at the moment. A disabled action ignores trigger, so this does no
// more than a click would.
void TDocumentDetailForm::ClickRegisterButton()
{
    if (QAction *a = RegisterButton->defaultAction())
        a->trigger();
}

void TDocumentDetailForm::ClickOKButton()
{
    CustomOK->trigger();
}

// --- header edits ---------------------------------------------------------------------------

void TDocumentDetailForm::EditHeader()
{
    pel::Query &header = *m_dm.DocumentZQ;
    // In Insert or Edit the row already takes values, and a closed dataset is left alone.
    if (header.state() == pel::DataSetState::Browse)
        header.edit();
}

void TDocumentDetailForm::SetHint(QWidget *Widget, const QString &Label, const QString &Text)
{
    Widget->setToolTip(Label + QStringLiteral("\r\n") + Text);
}

// Copies the header's fields into the edits, one way only. The calls come from header signals, and
// m_showing stops a signal raised on the way from starting the copy again.
void TDocumentDetailForm::ShowHeader()
{
    if (m_detached || m_showing)
        return;
    pel::Query &header = *m_dm.DocumentZQ;
    if (!header.isActive() || header.isEmpty())
        return;
    m_showing = true;
    // A date the user is typing is not the header's yet: it stays as typed until it is taken.
    const auto show = [](QLineEdit *Edit, const QString &Text) {
        // Equal text is skipped for the cursor's sake: each key typed into the number changes the
        // field and leads back here, and setText would throw the cursor to the end. The modified
        // flag is set by typing and cleared once the text has been taken.
        if (Edit->text() != Text && !Edit->isModified())
            Edit->setText(Text);
    };
    const auto date = [this](const char *Field) {
        const pel::Field &f = HeaderField(Field);
        return f.isNull() ? QString() : f.asDate().toString(QStringLiteral("dd.MM.yyyy"));
    };
    show(NumberDBE, HeaderField("number").asString());
    show(PartnerDBE, HeaderField("Partner").asString());
    show(DateDBE, date("documentdate"));
    show(ValuteDateDBE, date("valutedate"));
    show(IssueDateDBE, date("documentissuedate"));
    show(CurrencyDBE, HeaderField("documentcurrency").asString());
    show(CommentDBE, HeaderField("comment").asString());
    // Not each query has this column; without it the edit stays as it is.
    if (pel::Field *vehicle = m_dm.DocumentZQ->findField(QStringLiteral("vehiclename")))
        show(VehicleDBE, vehicle->asString());
    m_showing = false;
}

// Takes a typed date into the header. Unchanged text does nothing, empty text clears the field, a
// readable date is stored, and anything else puts the stored date back and throws. It may be
// called at any time, as leaving an edit and saving both do.
void TDocumentDetailForm::StoreDate(QLineEdit *Edit, const char *Field)
{
    if (Edit->isReadOnly())
        return;
    const QString text = Edit->text().trimmed();
    pel::Field &f = HeaderField(Field);
    const QString stored = f.isNull() ? QString() : f.asDate().toString(QStringLiteral("dd.MM.yyyy"));
    // Keeps a mere visit to the edit from putting the header into edit and enabling Apply. The
    // comparison is by text: with 05.03.2024 stored, typing 5.3.2024 goes on and is stored again.
    if (text == stored) {
        Edit->setModified(false);
        return;
    }
    const QDate d = readDate(text);
    // Cleared before the field changes, so that ShowHeader may replace the typed 7.3.2024 with
    // 07.03.2024; an edit still marked as modified would keep its text.
    Edit->setModified(false);
    if (!d.isValid() && !text.isEmpty()) {
        Edit->setText(stored);
        // The exception also stops a save: CustomApplyExecute takes the dates before it posts
        // anything.
        throw pel::Error(pel::Format(QStringLiteral("\"%s\" nije ispravan datum."), {text}));
    }
    EditHeader();
    if (d.isValid())
        f.setValue(d);
    else
        f.clear();
}

void TDocumentDetailForm::ConnectHeaderEdits()
{
    // textEdited comes from typing and not from setText, so a text written by ShowHeader is not
    // stored back into the header.
    connect(NumberDBE, &QLineEdit::textEdited, this, pel::Command([this](const QString &Text) {
        NumberDBE->setModified(false); // taken at once
        EditHeader();
        HeaderField("number").setValue(Text);
    }));
    connect(CommentDBE, &QLineEdit::textEdited, this, pel::Command([this](const QString &Text) {
        CommentDBE->setModified(false);
        EditHeader();
        HeaderField("comment").setValue(Text);
    }));
    // textChanged, unlike textEdited, also comes when ShowHeader writes the text, so the hint
    // follows changes made by code too.
    connect(NumberDBE, &QLineEdit::textChanged, this,
            [this](const QString &Text) { SetHint(NumberDBE, QStringLiteral("Broj"), Text); });
    connect(CommentDBE, &QLineEdit::textChanged, this,
            [this](const QString &Text) { SetHint(CommentDBE, QStringLiteral("Komentar"), Text); });
    // Typing into a date puts the header into edit at once, as every data-aware edit does (Apply
    // is enabled); the date itself is taken when the edit is left or the document saved.
    for (QLineEdit *date : {DateDBE, ValuteDateDBE, IssueDateDBE})
        connect(date, &QLineEdit::textEdited, this, pel::Command([this] { EditHeader(); }));
    // Sent on Enter and on leaving the edit, even when nothing was typed; StoreDate sorts that
    // case out.
    connect(DateDBE, &QLineEdit::editingFinished, this, pel::Command([this] { StoreDate(DateDBE, "documentdate"); }));
    connect(ValuteDateDBE, &QLineEdit::editingFinished, this,
            pel::Command([this] { StoreDate(ValuteDateDBE, "valutedate"); }));
    connect(IssueDateDBE, &QLineEdit::editingFinished, this,
            pel::Command([this] { StoreDate(IssueDateDBE, "documentissuedate"); }));
}

// --- saving and closing ---------------------------------------------------------------------

bool TDocumentDetailForm::HasPendingChanges() const
{
    // The header is written by its post, so an open edit is all it can hold back. Items and
    // attributes are collected until applyUpdates, which is why a posted row still counts as
    // pending.
    return m_dm.DocumentZQ->isEditing() || m_dm.DocumentItemZQ->isEditing() || m_dm.DocumentItemZQ->updatesPending()
           || m_dm.DocumentItemAttributeZQ->updatesPending();
}

// Reads the status in the database, not the one in the form, and locks the row. The lock lasts
// until the transaction ends, so the caller has to open one first and write within it. A missing
// row gives an empty text.
QString TDocumentDetailForm::LockStoredStatus()
{
    return m_dm.ZConnection()
        ->scalar(QStringLiteral("SELECT status FROM document WHERE documentid = :id FOR UPDATE"),
                 {{QStringLiteral("id"), HeaderField("documentid").asInteger()}})
        .toString();
}

// False means that the status was changed elsewhere and nothing was written; the header then stays
// in edit, so its changes still count as pending. True also covers a header with nothing to post.
bool TDocumentDetailForm::PostHeader()
{
    pel::Query &header = *m_dm.DocumentZQ;
    if (header.state() == pel::DataSetState::Edit) {
        // Another desktop may have registered (or unregistered) the document since it was read:
        // its header is then no longer this form's to change. The row stays locked from the test
        // to the write, and only the columns changed here are written, so a status written
        // elsewhere is never put back either.
        const QString readStatus = HeaderField("status").oldValue().toString();
        {
            pel::Transaction tx(*m_dm.ZConnection());
            const QString stored = LockStoredStatus();
            if (stored.isEmpty() || stored == readStatus) {
                header.post();
                tx.commit();
                return true;
            }
        }
        // Shown after the block that holds the transaction, so the row is not kept locked while
        // the user reads the message.
        pel::MessageDlg(S(DOCUMENT_REG_WRN), pel::MessageKind::Warning, pel::Ok);
        return false;
    }
    if (header.state() == pel::DataSetState::Insert) {
        header.post();
        // An inserted row may come back without its id. It is then fetched from the same
        // connection right after the insert, before another insert can replace it, because the
        // items are stamped with it.
        if (isEmptyId(HeaderField("documentid").value())) {
            header.edit();
            HeaderField("documentid").setValue(m_dm.ZConnection()->lastInsertId());
            header.post();
        }
    }
    return true;
}

// Saves what is pending and tells whether it all went through. The order is fixed: the header
// gives the items their document id, and the items give the attributes their item id. The steps
// are committed one by one, so a refusal later on does not take back the header already written.
bool TDocumentDetailForm::CustomApplyExecute()
{
    pel::HourGlass wait;
    // A date still being typed is taken first.
    StoreDate(DateDBE, "documentdate");
    StoreDate(ValuteDateDBE, "valutedate");
    StoreDate(IssueDateDBE, "documentissuedate");
    if (!PostHeader())
        return false;
    pel::Query &items = *m_dm.DocumentItemZQ;
    // A row still being edited is not among the pending updates until it is posted; without this
    // the last typed cell would be left out.
    if (items.isEditing())
        items.post();
    if (items.updatesPending() && !DocumentItemsApply())
        return false;
    if (m_dm.DocumentItemAttributeZQ->updatesPending() && !DocumentItemsAttributeApply())
        return false;
    UpdateActions();
    return true;
}

// Writes the collected item changes in one transaction. False means the document is registered in
// the database and nothing was written; the changes stay pending.
bool TDocumentDetailForm::DocumentItemsApply()
{
    pel::Query &items = *m_dm.DocumentItemZQ;
    // The test is skipped when the pack table exists, when serial numbers are printed or when
    // ApplySuppressed is set; one of the three is enough.
    const bool checkStatus = !m_dm.TableExists(QStringLiteral("additionaltable_documentitem_pack"))
                             && !Options.PrintSerialNumbers && !ApplySuppressed;
    // The document's row stays locked from the status test to the last item written, so a
    // registration on another desktop cannot come in between.
    pel::Transaction tx(*m_dm.ZConnection());
    if (checkStatus && LockStoredStatus() == QLatin1String("p")) {
        // Rolled back before the warning, so the lock is gone while the message is on screen.
        tx.rollback();
        m_dm.CheckDocumentStatus(); // its warning
        return false;
    }
    if (!BulkItemChange)
        RecalculateTotals();
    const int documentID = HeaderField("documentid").asInteger();
    {
        // Stamping the header's id is no change of the figures: no recomputation per item.
        const bool wasBulk = BulkItemChange;
        // The old value is kept because a caller may already be in a bulk change, and it must
        // still be in one afterwards.
        BulkItemChange = true;
        items.disableControls();
        // Runs on an exception too, so a failed post cannot leave the grid frozen or the
        // recalculation switched off.
        const auto restore = qScopeGuard([&] {
            BulkItemChange = wasBulk;
            items.enableControls();
        });
        for (items.first(); !items.eof(); items.next()) {
            // Rows that have their id are passed over, so an unchanged item is not edited and
            // written again without need.
            if (!isEmptyId(ItemField("documentid").value()))
                continue;
            items.edit();
            ItemField("documentid").setValue(documentID);
            items.post();
        }
    }
    items.first();
    items.applyUpdates();
    tx.commit();
    return true;
}

// Like DocumentItemsApply, but here only ApplySuppressed skips the status test. Before writing, it
// fills in the ids that a new row could not know.
bool TDocumentDetailForm::DocumentItemsAttributeApply()
{
    pel::Query &attributes = *m_dm.DocumentItemAttributeZQ;
    pel::Query &items = *m_dm.DocumentItemZQ;
    pel::Transaction tx(*m_dm.ZConnection());
    if (!ApplySuppressed && LockStoredStatus() == QLatin1String("p")) {
        tx.rollback();
        m_dm.CheckDocumentStatus(); // its warning
        return false;
    }
    const int documentID = HeaderField("documentid").asInteger();
    {
        attributes.disableControls();
        const auto restore = qScopeGuard([&] { attributes.enableControls(); });
        for (attributes.first(); !attributes.eof(); attributes.next()) {
            pel::Field &itemID = attributes.fieldByName(QStringLiteral("documentitemid"));
            // This column may be missing from the query; noDoc is then false and the pointer is
            // not used again.
            pel::Field *docID = attributes.findField(QStringLiteral("documentid"));
            const bool noItem = isEmptyId(itemID.value());
            const bool noDoc = docID && isEmptyId(docID->value());
            if (!noItem && !noDoc)
                continue;
            attributes.edit();
            if (noItem) {
                // The item is found by its product, because the attribute row was made before its
                // item had an id. The items therefore have to be saved first.
                const QVariant id = items.lookup(QStringLiteral("productid"),
                                                 {attributes.fieldByName(QStringLiteral("productid")).value()},
                                                 QStringLiteral("documentitemid"));
                // No matching item leaves the field empty; the row is still posted with its
                // document id.
                if (id.isValid())
                    itemID.setValue(id);
            }
            if (noDoc)
                docID->setValue(documentID);
            attributes.post();
        }
    }
    attributes.applyUpdates();
    tx.commit();
    return true;
}

void TDocumentDetailForm::CustomOKExecute()
{
    // The result is not tested, since done looks at the pending changes itself. A bad date throws,
    // though, and the closing below is then not reached.
    CustomApplyExecute();
    // What could not be saved is asked about on the way out.
    done(QDialog::Accepted);
}

// Drops everything without a question. Open row edits are cancelled first, then the collected
// changes of items and attributes.
void TDocumentDetailForm::CustomCancelExecute()
{
    pel::Query &items = *m_dm.DocumentItemZQ;
    if (items.isEditing())
        items.cancel();
    if (m_dm.DocumentZQ->isEditing())
        m_dm.DocumentZQ->cancel();
    items.cancelUpdates();
    m_dm.DocumentItemAttributeZQ->cancelUpdates();
    // Has to be set before done, which would otherwise be free to ask about changes.
    m_closing = true;
    done(QDialog::Rejected);
}

// QDialog brings OK, Cancel, Escape and the window's close button here, so this is the one place
// that can keep the form open. It does so by returning without calling the base class.
void TDocumentDetailForm::done(int result)
{
    if (!m_closing && !m_detached && m_created && HasPendingChanges()) {
        bool keepOpen = false;
        pel::RunCommand([&] {
            const int answer =
                pel::MessageDlg(S(CMN_SAVE_CHANGES_PROMT), pel::MessageKind::Confirmation, pel::YesNoCancel);
            if (answer == pel::mrYes) {
                // Whatever could not be saved keeps the form open, so nothing typed is lost.
                keepOpen = true;
                pel::Query &items = *m_dm.DocumentItemZQ;
                if (!PostHeader())
                    return;
                if (items.isEditing())
                    items.post();
                if (items.updatesPending() && !DocumentItemsApply())
                    return;
                if (m_dm.DocumentItemAttributeZQ->updatesPending() && !DocumentItemsAttributeApply())
                    return;
                // Reached only when each step above went through; an early return leaves keepOpen
                // true.
                keepOpen = false;
            } else if (answer == pel::mrNo) {
                pel::Query &items = *m_dm.DocumentItemZQ;
                if (items.isEditing())
                    items.cancel();
                if (m_dm.DocumentZQ->isEditing())
                    m_dm.DocumentZQ->cancel();
                items.cancelUpdates();
                m_dm.DocumentItemAttributeZQ->cancelUpdates();
            } else {
                // Cancel, or closing the question itself, leaves the form and its data as they
                // were.
                keepOpen = true;
            }
        });
        // The second test covers changes that are still pending whatever the answer was.
        if (keepOpen || HasPendingChanges())
            return;
    }
    m_closing = true;
    // Done before the base class ends the dialog, so the caller gets the datasets back without
    // this form's handlers on them.
    Detach();
    TCustomDetailForm::done(result);
}

// Gives the datasets back. They belong to the data module and not to the form, so a handler left
// behind would call into a destroyed object. done, the destructor and AbandonCreation all call it,
// and the first call does the work.
void TDocumentDetailForm::Detach()
{
    if (m_detached)
        return;
    // Set first, because the steps below send signals of their own, such as the grid's reset, and
    // the slots have to ignore them.
    m_detached = true;
    if (!m_created)
        return;
    m_dm.DocumentOpen = false;
    pel::Query &items = *m_dm.DocumentItemZQ;
    items.beforeDelete = m_savedBeforeDelete;
    for (pel::Query *q : {m_dm.DocumentZQ, m_dm.DocumentItemZQ, m_dm.DocumentItemAttributeZQ}) {
        // These events have their own list of handlers, removed by owner; the Qt signals are
        // removed by the disconnect at the end of the loop.
        q->afterPost.disconnect(this);
        q->afterCancel.disconnect(this);
        q->afterDelete.disconnect(this);
        q->afterScroll.disconnect(this);
        disconnect(q, nullptr, this, nullptr);
    }
    if (DocumentItemDBG)
        DocumentItemDBG->setDataSet(nullptr);
}

// For a form whose creation was broken off. It deletes itself, so it has to come from new, and the
// caller must not use the pointer afterwards.
void TDocumentDetailForm::AbandonCreation()
{
    Detach();
    delete this;
}

QString TDocumentDetailForm::AdvancePaymentsText(int PartnerID)
{
    return Checks().CheckAdvancePayments(PartnerID);
}

// --- registration ---------------------------------------------------------------------------

bool TDocumentDetailForm::RegisterDocument(bool Unregister, bool NoStockPosting)
{
    const bool done = m_registration->RegisterDocument(Unregister, NoStockPosting);
    // Copied whether or not the registration succeeded, so the form's value always matches the
    // last attempt.
    ReservationID = m_registration->ReservationID();
    return done;
}

void TDocumentDetailForm::DocumentRegisterExecute()
{
    // The guard refreshes the form on each way out, also when an exception such as the EAbort from
    // ApplyDocument ends the registration half way.
    const auto refresh = qScopeGuard([this] { StatusChanged(); });
    m_registration->DocumentRegisterExecute();
}

void TDocumentDetailForm::DocumentUnregisterExecute()
{
    const auto refresh = qScopeGuard([this] { StatusChanged(); });
    m_registration->DocumentUnregisterExecute();
}

void TDocumentDetailForm::ApplyDocument()
{
    // Turns the refusal into an exception, so the calling code stops without testing a result. It
    // needs no text: the steps that return false have shown their warning already.
    if (!CustomApplyExecute())
        throw EAbort();
}

void TDocumentDetailForm::SortItemsByWarehousePlace()
{
    // Goes through the action, so the sort is the same as from the menu and is skipped while the
    // action is disabled.
    ItemSortByWarehousePlace->trigger();
}

void TDocumentDetailForm::Repaint()
{
    // Paints at once instead of waiting for the event loop, so the window is up to date even when
    // a long step follows.
    repaint();
}

void TDocumentDetailForm::ShowPublisher(const QString &UserName)
{
    StatusBar->setPanelText(8, UserName);
}

void TDocumentDetailForm::StatusChanged()
{
    // The form may have been closed in the meantime; its edits and actions are then left alone.
    if (m_detached)
        return;
    ShowHeader();
    UpdateActions();
}

} // namespace document
