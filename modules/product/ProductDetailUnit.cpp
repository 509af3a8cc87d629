/*
 * Runs the product card, a modal form laid over the data module's shared datasets. The caller
 * first puts ProductZQ on a product or into insert state; the constructor then builds the tabs and
 * FormCreate fills them for that product. Typed values go through field binders into the datasets,
 * while the category list is kept in a list widget with the flag CategoriesChanged. Saving runs
 * TakeTypedValue, Checks and then SaveSequence, which posts the product first so that dependent
 * rows can take its id, all in one transaction. Closing goes through done(), which asks about
 * pending changes.
 */
#include "ProductDetailUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/BetterRoundUnit.h"
#include "core/PelConstUtils.h"
#include "core/PelUtils.h"
#include "core/CommonResourceStringUnit.h"
#include "forms/FieldBinder.h"
#include "forms/RunCommand.h"
#include "forms/SmallDialogs.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/AccountingDepreciationIntf.h"
#include "plugin/CurrencyIntf.h"
#include "plugin/DepreciationIntf.h"
#include "plugin/IConsole.h"
#include "plugin/ProductIntf.h"
#include "plugin/ProductionIntf.h"
#include "plugin/ServiceIntf.h"
#include "plugin/WarehouseIntf.h"

#include "AlterProductUnit.h"
#include "AttributeUnit.h"
#include "CategoryTree.h"
#include "CategoryUnit.h"
#include "PWODescEditorUnit.h"
#include "ProductCardServices.h"
#include "ProductDMUnit.h"
#include "ProductPackagingUnit.h"
#include "ProductResourceStrings.h"
#include "ProductProductsUnit.h"
#include "RegisterWidgets.h"
#include "StockViewForms.h"
#include "TaxUnit.h"
#include "WarehouseUnit.h"

namespace product {

namespace {

const char NAME_CHARS_ERR[] = "Znakovi \" ' \", \" \\ \" i \" : \" nisu dozvoljeni u nazivu proizvoda! Morate ove znakove iz "
                              "naziva proizvoda.";
const char NAME_LOCK_ERR[] =
    "Ime proizvoda je nepromenljivo jer je definisan PLU! Ne možete snimiti ovu promenu imena proizvoda.";
const char CODE_REQUIRED_ERR[] = "Kod proizvoda je obavezan! Molimo definišite vrednost za polje Kod.";
const char FOREIGN_REQUIRED_ERR[] = "Strano ime je obavezno! Molimo definišite vrednost za polje Strano ime.";
const char MANUF_REQUIRED_ERR[] = "Ime proizvođača je obavezno! Molimo definišite vrednost za polje Ime proizvođača.";
const char INACTIVE_STOCK_ERR[] = "Ne možete deaktivirati ovaj proizvod, jer su količine u magacinima različite od nule.";
const char CATEGORY_REQUIRED_ERR[] =
    "Kategorija proizvoda je obavezna! Molimo definišite najmanje jednu kategoriju proizvoda.";
const char LOWEST_CATEGORY_ERR[] = "Samo najniži nivo kategorije je dozvoljen.";
const char TAX_LOCK_ERR[] = "Poreska stopa proizvoda je nepromenljiva jer je definisan PLU!";
const char NO_PLU_WARN[] = "Nema raspoloživog PLU-a. Morate osloboditi najmanje jedan PLU.";
const char PLU_ON_TABLES_ERR[] = "Ne možete promeniti PLU proizvoda jer je ovaj proizvod trenutno zadužen na stolovima!";
const char WAREHOUSE_EXISTS_WARN[] = "Proizvod već postoji u podrazumevanom magacinu.";
const char NO_DEF_WAREHOUSE_ERR[] = "Podrazumevani magacin nije određen.";
const char WAREHOUSE_ADDED_INFO[] = "Proizvod je dodat u podrazumevani magacin.";
const char PICTURE_DELETE_PROMPT[] = "Da li ste sigurni da želite da izbrišete sliku?";
const char DOCUMENT_DELETE_PROMPT[] = "Da li ste sigurni da želite da izbrišete dokument?";
const char PICTURE_FILTER[] =
    "JPG Image (*.jpg;*.jpeg)|*.jpg;*.jpeg|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg";
const char MAX_ATTRIBUTES_ERR[] = "Ne možete dodati atribut jer je već dostignut maksimalni broj atributa.";
const char MORE_ATTRIBUTES_PROMPT[] = "Da li želite da dodate još atributa?";
const char NEW_PRODUCT_INFO[] = "Novi proizvod je kreiran.";
const char PROD_PRICE_LAB_CAP[] = "Proizvod";
// ShowPicture does not use this text; LoadPicture asks it when the folder is missing. Yes creates
// the folder, No leads to a folder chooser, so the wording and the branches there have to stay in
// step.
const char IMAGE_DIR_MISSING[] = "Direktorijum slika ne postoji.\r\nDa li želite da ga program kreira?\r\nAko kliknete Ne "
                                  "otvoriće se dijalog za izbor postojećeg direktorijuma.";
// The %s takes the message of the error that made SaveSequence give up.
const char SAVE_FAILED_ERR[] = "Izmene nisu snimljene: %s";

// The literals hold Serbian letters in UTF-8, so captions and messages go through here.
// QLatin1String, used for object and field names, would turn a letter such as "č" into two wrong
// characters.
QString text(const char *s)
{
    return QString::fromUtf8(s);
}

void showError(const QString &message)
{
    pel::MessageDlg(message, pel::MessageKind::Error, pel::Ok);
}

// Fills the module's name into the shared "no module" message, for the places where a console
// look-up of another module fails.
QString noModule(const char *name)
{
    return pel::Format(text(CMN_NO_MODULE), {text(name)});
}

// A read-only edit still shows its bound field and lets the text be copied; it is used for values
// that are chosen with a button instead of typed.
QLineEdit *lineEdit(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

// Typed text stays in the edit line and reaches the bound field; NoInsert keeps it from being
// added to the list of offered values.
QComboBox *comboBox(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// With a default action the tool button takes over the action's text and enabled state by itself,
// so UpdateActions needs to touch the action alone.
QToolButton *ellipsis(QWidget *parent, QAction *action)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(action->objectName() + QStringLiteral("Button"));
    b->setDefaultAction(action);
    return b;
}

// A push button has no default action, so the click is passed on to the action and the enabled
// state is copied back whenever the action changes. The caption is taken once, here; a later
// change of the action's text would not reach the button.
QPushButton *button(QWidget *parent, QAction *action)
{
    auto *b = new QPushButton(action->text(), parent);
    b->setObjectName(action->objectName() + QStringLiteral("Button"));
    QObject::connect(b, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
    return b;
}

// Puts widgets side by side in one form row. Line edits and combo boxes get stretch 1 and share
// the spare width, while labels and buttons get 0 and keep their own size.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget *x : widgets)
        l->addWidget(x, qobject_cast<QLineEdit *>(x) || qobject_cast<QComboBox *>(x) ? 1 : 0);
    return w;
}

// Stock rows at or below their minimum are painted light red.
class TLowStockDelegate : public QStyledItemDelegate
{
public:
    // Keeps a reference to the dataset, which therefore has to outlive the delegate. The datasets
    // belong to the data module that is handed to the form.
    explicit TLowStockDelegate(pel::DataSet &ds, QObject *parent) : QStyledItemDelegate(parent), m_ds(ds) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The fields are looked up on each paint because LoadWarehouses closes and reopens the
        // dataset with new SQL. If either column is missing, the row is painted plain.
        const pel::Field *amount = m_ds.findField(QStringLiteral("amount"));
        const pel::Field *minimum = m_ds.findField(QStringLiteral("minstock"));
        // The grid row is used directly as the record number, so this relies on the view showing
        // records in dataset order. A row beyond the record count has no values to compare and
        // stays plain.
        if (amount && minimum && index.row() < m_ds.recordCount()) {
            const double a = m_ds.valueAt(index.row(), amount->index()).toDouble();
            const double m = m_ds.valueAt(index.row(), minimum->index()).toDouble();
            // Equality counts as low: amount 5 with minimum 5 is coloured, 6 with 5 is not. An
            // amount of 0 with a minimum of 0 is coloured as well.
            if (a <= m)
                painter->fillRect(option.rect, QColor(255, 128, 128));
        }
        // The base class paints after the fill, so the text lies on top of the red.
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    pel::DataSet &m_ds;
};

// A text column that offers the values already stored, while any other text can be typed.
class TComboPickDelegate : public QStyledItemDelegate
{
public:
    // For lists that can be read once. With this constructor m_read stays empty and createEditor
    // falls back to the stored items.
    TComboPickDelegate(QStringList items, QObject *parent) : QStyledItemDelegate(parent), m_items(std::move(items)) {}
    // The offered values read when the cell is edited.
    TComboPickDelegate(std::function<QStringList()> items, QObject *parent)
        : QStyledItemDelegate(parent), m_read(std::move(items))
    {
    }
    // A list reader, when there is one, is called at this moment, so the values can depend on the
    // row being edited. The fixed list is used otherwise.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *c = new QComboBox(parent);
        c->setEditable(true);
        c->addItems(m_read ? m_read() : m_items);
        return c;
    }
    // The cell's text is set as edit text, which also works for a value that is not among the
    // offered ones. The cast holds because createEditor makes a QComboBox.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    // The text is written back, not the index, so a value typed by hand is stored just like a
    // picked one.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    QStringList m_items;
    std::function<QStringList()> m_read;
};

// Copies a file over another through a temporary ".part" file, so that a copy that breaks off
// halfway leaves the existing target as it was. For "p42.pdf" the temporary file is
// "p42.pdf.part". Returns false when copying or renaming fails.
bool copyReplacing(const QString &from, const QString &to)
{
    // Picking the target itself counts as done. canonicalFilePath() is empty for a missing file,
    // so two missing files would compare equal; the exists() test excludes that case.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath() && QFileInfo::exists(to))
        return true;
    const QString temp = to + QStringLiteral(".part");
    // QFile::copy refuses to overwrite, so a ".part" file left from an earlier run would block
    // every later copy.
    QFile::remove(temp);
    if (!QFile::copy(from, temp))
        return false;
    // QFile::rename does not replace an existing file either, so the old target has to go first.
    // This happens after the copy has succeeded.
    QFile::remove(to);
    if (!QFile::rename(temp, to)) {
        QFile::remove(temp);
        return false;
    }
    // Gives the target the present time as its modification time. If the file cannot be opened for
    // this, the copy still counts as successful.
    QFile f(to);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    return true;
}

} // namespace

TProductDetailForm::TProductDetailForm(TProductDM &dm, QWidget *parent)
    : TCustomDetailForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("ProductDetailForm"));
    setWindowTitle(QStringLiteral("Proizvod"));
    setProperty("helpContext", 15006);
    // Opening a file goes through a replaceable function, so ScannedDocument can be run without
    // starting a desktop program.
    OpenFileWithDesktop = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    // The widgets have to exist before FormCreate, which fills them from the datasets and hides
    // some of them according to the options.
    CreateWidgets();
    pel::RunCommand([this] { FormCreate(); });
}

TProductDetailForm::~TProductDetailForm() = default;

// Gives the id the card works for, or -1 while the product is not stored. The insert state is
// tested first, then the remembered id, and the dataset's current row is asked only when nothing
// is remembered. SaveSequence resets m_productID to -1 to force that last step.
int TProductDetailForm::ProductID() const
{
    if (IsNew())
        return -1;
    // The pickers some actions open move the shared product list; the card stays on its product.
    if (m_productID > 0)
        return m_productID;
    const pel::Field *id = m_dm.ProductZQ->findField(QStringLiteral("productid"));
    return !id || id->isNull() ? -1 : id->asInteger();
}

// The state of the shared product dataset is the sole sign of a new product. It changes as soon as
// the row is posted, so SaveSequence notes the answer before it posts.
bool TProductDetailForm::IsNew() const
{
    return m_dm.ProductZQ->state() == pel::DataSetState::Insert;
}

QString TProductDetailForm::ProductName() const
{
    return m_dm.ProductZQ->fieldByName(QStringLiteral("name")).asString();
}

// A product with a cash-register number. Together with the option ProductNameUnchangeable this
// locks the name in Checks and the tax in ChooseTax.
bool TProductDetailForm::HasPLU() const
{
    return !m_dm.ProductZQ->fieldByName(QStringLiteral("kasaplu")).asString().isEmpty();
}

// --- construction ----------------------------------------------------------------------------

void TProductDetailForm::CreateWidgets()
{
    // Makes one action, stores it in the member passed by reference and routes its work through
    // pel::Command. The caption goes through text() because many hold letters outside Latin-1.
    const auto action = [this](QAction *&a, const char *name, const char *caption, std::function<void()> work) {
        a = new QAction(text(caption), this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, pel::Command(std::move(work)));
        m_actions.append(a);
    };
    action(ChooseCurrencyAction, "ChooseCurrencyAction", "...", [this] { ChooseCurrency(false); });
    action(ChooseInputCurrencyAction, "ChooseInputCurrencyAction", "...", [this] { ChooseCurrency(true); });
    action(ChooseTaxAction, "ChooseTaxAction", "...", [this] { ChooseTax(); });
    action(AlternativesAction, "AlternativesAction", "Zamene...", [this] { Alternatives(); });
    action(ScanDocAction, "ScanDocAction", "Sken. dok.", [this] { ScannedDocument(); });
    action(ScanDocDeleteAction, "ScanDocDeleteAction", "X", [this] { DeleteScannedDocument(); });
    action(CategoryAddAction, "CategoryAddAction", "Dodaj", [this] { AddCategories(); });
    action(CategoryRemoveAction, "CategoryRemoveAction", "Izbaci", [this] { RemoveCategories(); });
    action(AutoPLUAction, "AutoPLUAction", "Auto PLU", [this] { AutoPLU(false); });
    action(AutoPLUColibriAction, "AutoPLUColibriAction", "Auto PLU (Colibri)", [this] { AutoPLU(true); });
    action(DeletePLUAction, "DeletePLUAction", "Izbriši PLU", [this] { DeletePLU(); });
    action(AddDefWarehouseAction, "AddDefWarehouseAction", "Dodaj u podrazumevani magacin", [this] { AddToWarehouse(true); });
    action(AddOtherWarehouseAction, "AddOtherWarehouseAction", "Dodaj u drugi magacin", [this] { AddToWarehouse(false); });
    action(PictureLoadAction, "PictureLoadAction", "Učitaj...", [this] { LoadPicture(); });
    action(PictureClearAction, "PictureClearAction", "Očisti", [this] { ClearPicture(); });
    action(AttributeAddAction, "AttributeAddAction", "Dodaj", [this] { AddAttributes(); });
    action(AttributeRemoveAction, "AttributeRemoveAction", "Izbaci", [this] { RemoveAttribute(); });
    action(OperationUpAction, "OperationUpAction", "Na gore", [this] { MoveOperation(-1); });
    action(OperationDownAction, "OperationDownAction", "Na dole", [this] { MoveOperation(1); });
    action(RawMaterialsAction, "RawMaterialsAction", "Sirovine...", [this] { RawMaterials(); });
    action(ProductsAction, "ProductsAction", "Proizvodi...", [this] { ProductsOfComponent(); });
    action(PackagingAction, "PackagingAction", "Ambalaža ...", [this] { Packaging(); });
    action(LoadFromCategoriesAction, "LoadFromCategoriesAction", "Učitaj iz kat.", [this] { LoadFromCategories(); });
    action(CopyAction, "CopyAction", "Kop&iraj", [this] { CopyExecute(); });
    action(WarehouseCardAction, "WarehouseCardAction", "&Magacinska kartica", [this] { WarehouseCardExecute(false); });
    action(StockCardAction, "StockCardAction", "&Robna kartica", [this] { WarehouseCardExecute(true); });
    action(WarehousePrintAction, "WarehousePrintAction", "Š&tampaj", [this] { PrintWarehouses(); });
    action(PriceLabelsAction, "PriceLabelsAction", "Nalepnice za cene", [this] { PriceLabels(); });
    action(CalculateAction, "CalculateAction", "Kalkuliši", [this] { CalculateDepreciation(); });

    // The general page has to come first: it creates m_productBinder, to which CreateListPages
    // binds the cash-register fields. The order of the other calls is also the order of the tabs.
    CreateGeneralPage();
    CreateDetailPage();
    CreateListPages();
    CreateFixedAssetPage();

    CopyButton = button(BottomPanel, CopyAction);
    ObjectsButton = new QPushButton(QStringLiteral("O&bjekti"), BottomPanel);
    ObjectsButton->setObjectName(QStringLiteral("ObjectsButton"));
    connect(ObjectsButton, &QPushButton::clicked, this, pel::Command([this] { ObjectsExecute(); }));
    // Both buttons are inserted at position 0, so the one inserted last stands first: Copy, then
    // Objects, then the buttons that were already there.
    auto *bottom = static_cast<QHBoxLayout *>(BottomPanel->layout());
    bottom->insertWidget(0, ObjectsButton);
    bottom->insertWidget(0, CopyButton);

    connect(CustomApply, &QAction::triggered, this, pel::Command([this] { ApplyChanges(); }));
    // OK closes the card only after a save that went through; a failed check or save leaves it
    // open with the edits in place.
    connect(CustomOK, &QAction::triggered, this, pel::Command([this] {
                if (ApplyChanges())
                    CloseCard();
            }));
    // m_cancelling tells done() not to take over the text of the focused edit, which would put the
    // row just cancelled back into editing. done() may still ask about changes that
    // CancelChanges(false) leaves alone, and the flag is reset afterwards in case the card stays
    // open.
    connect(CustomCancel, &QAction::triggered, this, pel::Command([this] {
                CancelChanges(false);
                m_cancelling = true;
                done(QDialog::Rejected);
                m_cancelling = false;
            }));
    // These are the eight datasets HasChanges looks at. A change of state, layout, data or current
    // row in one of them re-evaluates the actions. The form is the context object of the
    // connections, so they end with the form although the datasets live on.
    for (pel::Query *q : {m_dm.ProductZQ, m_dm.ProductDetailZQ, m_dm.ProductWarehouseZQ, m_dm.ProductWorkingOperationZQ,
                          m_dm.ProductAttributeZQ, m_dm.FixedAssetZQ, m_dm.ProductPackagingZQ, m_dm.ProductRebateZQ}) {
        connect(q, &pel::DataSet::stateChanged, this, [this] { UpdateActions(); });
        connect(q, &pel::DataSet::layoutChanged, this, [this] { UpdateActions(); });
        connect(q, &pel::DataSet::dataChanged, this, [this] { UpdateActions(); });
        connect(q, &pel::DataSet::currentChanged, this, [this] { UpdateActions(); });
    }
}

// Builds the first tab: names, prices, categories and stock rows. The base class supplies the
// empty page GeneralTS.
void TProductDetailForm::CreateGeneralPage()
{
    QWidget *page = GeneralTS;
    page->setProperty("helpContext", 15006);
    // One binder serves the product row on this page and the cash-register page. Handlers that
    // write product fields by themselves call its BeginEdit first and mostly Refresh after.
    m_productBinder = new pel::TFieldBinder(*m_dm.ProductZQ, this);
    auto *outer = new QGridLayout(page);

    auto *names = new QGroupBox(QStringLiteral("Imena i kodovi"), page);
    names->setObjectName(QStringLiteral("NamesGB"));
    auto *nf = new QFormLayout(names);
    NameEdit = lineEdit(names, "NameEdit");
    nf->addRow(QStringLiteral("Ime*"), NameEdit);
    CodeEdit = lineEdit(names, "CodeEdit");
    nf->addRow(QStringLiteral("Kod"), CodeEdit);
    BarcodeEdit = lineEdit(names, "BarcodeEdit");
    nf->addRow(QStringLiteral("Barkod"), BarcodeEdit);
    ForeignNameEdit = lineEdit(names, "ForeignNameEdit");
    nf->addRow(QStringLiteral("Strano ime"), ForeignNameEdit);
    TypeCB = new QComboBox(names);
    TypeCB->setObjectName(QStringLiteral("TypeCB"));
    nf->addRow(QStringLiteral("Tip"), TypeCB);
    ActiveCB = new QCheckBox(QStringLiteral("Aktivan"), names);
    ActiveCB->setObjectName(QStringLiteral("ActiveCB"));
    SerialNumbersCB = new QCheckBox(QStringLiteral("Serijski brojevi"), names);
    SerialNumbersCB->setObjectName(QStringLiteral("SerialNumbersCB"));
    nf->addRow(QString(), row(names, {ActiveCB, SerialNumbersCB}));
    ManufNameCB = comboBox(names, "ManufNameCB");
    nf->addRow(QStringLiteral("Ime proizvođača"), ManufNameCB);
    ManufSeriesCB = comboBox(names, "ManufSeriesCB");
    nf->addRow(QStringLiteral("Serija proizvođača"), ManufSeriesCB);
    ManufCodeEdit = lineEdit(names, "ManufCodeEdit");
    nf->addRow(QStringLiteral("Kod proizvođača"), ManufCodeEdit);
    nf->addRow(QString(), row(names, {button(names, AlternativesAction), button(names, ScanDocAction),
                                     button(names, ScanDocDeleteAction)}));
    outer->addWidget(names, 0, 0);

    auto *prices = new QGroupBox(QStringLiteral("Cene"), page);
    prices->setObjectName(QStringLiteral("PricesGB"));
    auto *pf = new QFormLayout(prices);
    auto label = [prices](const char *caption) { return new QLabel(text(caption), prices); };
    InputPriceEdit = lineEdit(prices, "InputPriceEdit");
    InputPriceCurrencyEdit = lineEdit(prices, "InputPriceCurrencyEdit", true);
    QLabel *inputLabel = label("Ul. cena*");
    QLabel *inputCurrencyLabel = label("Moneta ul. cene*");
    QToolButton *inputCurrencyButton = ellipsis(prices, ChooseInputCurrencyAction);
    pf->addRow(inputLabel, row(prices, {InputPriceEdit, inputCurrencyLabel, InputPriceCurrencyEdit, inputCurrencyButton}));
    // The labels, the edits and the button are collected so that SetPriceLocks can hide the whole
    // group and leave no caption behind.
    InputPriceWidgets = {inputLabel, InputPriceEdit, inputCurrencyLabel, InputPriceCurrencyEdit, inputCurrencyButton};
    SupplyPriceEdit = lineEdit(prices, "SupplyPriceEdit");
    auto *supplyCurrency = lineEdit(prices, "SupplyPriceCurrencyEdit", true);
    QLabel *supplyLabel = label("Nabavna cena*");
    QLabel *supplyCurrencyLabel = label("Moneta");
    pf->addRow(supplyLabel, row(prices, {SupplyPriceEdit, supplyCurrencyLabel, supplyCurrency}));
    SupplyPriceWidgets = {supplyLabel, SupplyPriceEdit, supplyCurrencyLabel, supplyCurrency};
    PlanPriceEdit = lineEdit(prices, "PlanPriceEdit");
    auto *planCurrency = lineEdit(prices, "PlanPriceCurrencyEdit", true);
    pf->addRow(label("Planska cena*"), row(prices, {PlanPriceEdit, label("Moneta"), planCurrency}));
    RebateEdit = lineEdit(prices, "RebateEdit");
    QLabel *rebateLabel = label("Rabat");
    pf->addRow(rebateLabel, RebateEdit);
    RebateWidgets = {rebateLabel, RebateEdit};
    PriceEdit = lineEdit(prices, "PriceEdit");
    PriceCurrencyEdit = lineEdit(prices, "PriceCurrencyEdit", true);
    pf->addRow(label("Cena*"), row(prices, {PriceEdit, label("Moneta cene*"), PriceCurrencyEdit,
                                            ellipsis(prices, ChooseCurrencyAction)}));
    PriceWithVatEdit = lineEdit(prices, "PriceWithVatEdit");
    pf->addRow(label("Cena + PDV"), PriceWithVatEdit);
    TaxNameEdit = lineEdit(prices, "TaxNameEdit", true);
    pf->addRow(label("Oznaka poreza*"), row(prices, {TaxNameEdit, ellipsis(prices, ChooseTaxAction)}));
    UnitNameEdit = lineEdit(prices, "UnitNameEdit");
    pf->addRow(label("JM"), UnitNameEdit);
    RecommendedPriceWithVatEdit = lineEdit(prices, "RecommendedPriceWithVatEdit");
    auto *recommendedCurrency = lineEdit(prices, "RecommendedPriceCurrencyEdit", true);
    pf->addRow(label("Prep. cena + PDV"), row(prices, {RecommendedPriceWithVatEdit, label("Moneta"), recommendedCurrency}));
    ExciseEdit = lineEdit(prices, "ExciseEdit");
    pf->addRow(label("Akciza"), ExciseEdit);
    RecommendedRebateEdit = lineEdit(prices, "RecommendedRebateEdit");
    pf->addRow(label("Prep. rabat"), RecommendedRebateEdit);
    // Not bound to a field: ShowRatePrice calculates the text, and FormCreate hides both label and
    // edit when the option is off.
    RatePriceEdit = lineEdit(prices, "RatePriceEdit", true);
    RatePriceLabel = label("Cena po kursu");
    pf->addRow(RatePriceLabel, RatePriceEdit);
    outer->addWidget(prices, 0, 1);

    auto *categories = new QGroupBox(QStringLiteral("Kategorije"), page);
    categories->setObjectName(QStringLiteral("CategoriesGB"));
    auto *cl = new QVBoxLayout(categories);
    CategoryLB = new QListWidget(categories);
    CategoryLB->setObjectName(QStringLiteral("CategoryLB"));
    CategoryLB->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cl->addWidget(CategoryLB, 1);
    cl->addWidget(row(categories, {button(categories, CategoryAddAction), button(categories, CategoryRemoveAction)}));
    outer->addWidget(categories, 1, 0);

    auto *warehouses = new QGroupBox(QStringLiteral("Magacini"), page);
    warehouses->setObjectName(QStringLiteral("WarehousesGB"));
    auto *wl = new QVBoxLayout(warehouses);
    // The navigator offers no insert and no delete. Stock rows are added with the two warehouse
    // buttons on the cash-register page, which go through AddToWarehouse.
    wl->addWidget(MakeListNavigator(*m_dm.ProductWarehouseZQ, warehouses, QStringLiteral("WarehouseNavigator"),
                                    {QStringLiteral("First"), QStringLiteral("Prior"), QStringLiteral("Next"),
                                     QStringLiteral("Last"), QStringLiteral("Post"), QStringLiteral("Cancel")}));
    WarehouseDBG = new pel::DataGrid(warehouses);
    WarehouseDBG->setObjectName(QStringLiteral("WarehouseDBG"));
    WarehouseDBG->setDataSet(m_dm.ProductWarehouseZQ);
    WarehouseDBG->dataSetModel()->setEditable(true);
    // The delegate covers the whole grid, so a low row is coloured across its full width.
    WarehouseDBG->setItemDelegate(new TLowStockDelegate(*m_dm.ProductWarehouseZQ, WarehouseDBG));
    wl->addWidget(WarehouseDBG, 1);
    FreeAmountLabel = new QLabel(warehouses);
    FreeAmountLabel->setObjectName(QStringLiteral("FreeAmountLabel"));
    wl->addWidget(FreeAmountLabel);
    wl->addWidget(row(warehouses, {button(warehouses, WarehouseCardAction), button(warehouses, StockCardAction),
                                   button(warehouses, WarehousePrintAction), button(warehouses, PriceLabelsAction)}));
    outer->addWidget(warehouses, 1, 1);

    // Pairs each edit with its field; numeric marks those that hold a number. Supply, plan, sales
    // and recommended price all show the one field pricecurrency, so choosing a currency changes
    // it for the four together, while the input price has inputpricecurrency of its own.
    const struct
    {
        QLineEdit *edit;
        const char *field;
        bool numeric;
    } bindings[] = {{NameEdit, "name", false},
                    {CodeEdit, "code", false},
                    {BarcodeEdit, "barcode", false},
                    {ForeignNameEdit, "foreignname", false},
                    {ManufCodeEdit, "manufcode", false},
                    {InputPriceEdit, "inputprice", true},
                    {InputPriceCurrencyEdit, "inputpricecurrency", false},
                    {SupplyPriceEdit, "supplyprice", true},
                    {supplyCurrency, "pricecurrency", false},
                    {PlanPriceEdit, "planprice", true},
                    {planCurrency, "pricecurrency", false},
                    {RebateEdit, "rebate", true},
                    {PriceEdit, "price", true},
                    {PriceCurrencyEdit, "pricecurrency", false},
                    {PriceWithVatEdit, "pricewithvat", true},
                    {UnitNameEdit, "unitname", false},
                    {RecommendedPriceWithVatEdit, "recommendedpricewithvat", true},
                    {recommendedCurrency, "pricecurrency", false},
                    {ExciseEdit, "excise", true},
                    {RecommendedRebateEdit, "recommendedrebate", true}};
    for (const auto &b : bindings)
        m_productBinder->Bind(b.edit, QLatin1String(b.field), b.numeric);
    m_productBinder->Bind(ManufNameCB, QStringLiteral("manufname"));
    m_productBinder->Bind(ManufSeriesCB, QStringLiteral("manufseries"));
    m_productBinder->Bind(ActiveCB, QStringLiteral("active"));
    m_productBinder->Bind(SerialNumbersCB, QStringLiteral("serialnumbers"));
    // The type box shows a caption but the field holds a code, so it is written by hand from the
    // item's data instead of being bound. activated comes from the user's choice and not from
    // setCurrentIndex, so filling the box in FormCreate does not start an edit.
    connect(TypeCB, &QComboBox::activated, this, pel::Command([this](int index) {
                m_productBinder->BeginEdit();
                m_dm.ProductZQ->fieldByName(QStringLiteral("type")).setAsString(TypeCB->itemData(index).toString());
            }));
    // Connected after the binding above: Qt calls slots in the order of connection, so whatever
    // the binder does on this signal is done before ShowRatePrice reads the price field.
    for (QLineEdit *e : {PriceEdit, PriceWithVatEdit})
        connect(e, &QLineEdit::editingFinished, this, pel::Command([this] { ShowRatePrice(); }));
}

// Builds the detail tab from a table, one row per field of ProductDetailZQ. A new field needs one
// more line in the table, with its kind and the column it belongs to.
void TProductDetailForm::CreateDetailPage()
{
    DetailTS = new QWidget(PageControl);
    DetailTS->setObjectName(QStringLiteral("DetailTS"));
    PageControl->addTab(DetailTS, QStringLiteral("Detalji"));
    DetailTS->setProperty("helpContext", 15008);
    m_detailBinder = new pel::TFieldBinder(*m_dm.ProductDetailZQ, this);
    auto *outer = new QHBoxLayout(DetailTS);
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    outer->addLayout(left, 1);
    outer->addLayout(right, 1);
    const struct
    {
        const char *caption;
        const char *field;
        int kind; // 0 text, 1 number, 2 memo, 3 check box
        bool left;
    } fields[] = {{"Model", "model", 0, true},
                  {"Opis", "description", 2, true},
                  {"Karakteristike", "characteristics", 2, true},
                  {"Specifikacije", "technicaldata", 2, true},
                  {"Garancija", "warranty", 0, true},
                  {"Zemlja porekla", "originalcountry", 0, true},
                  {"Zemlja izvoza", "exportcountry", 0, true},
                  {"Zemlja uvoza", "importcountry", 0, true},
                  {"Masa", "mass", 1, true},
                  {"JM mase", "massunitname", 0, true},
                  {"Bruto masa", "massgross", 1, true},
                  {"Komercijalno pakovanje", "commercialpackage", 1, false},
                  {"Barkod komercijalnog pakovanja", "commercialpackagebarcode", 0, false},
                  {"Transportno pakovanje", "transportpackage", 1, false},
                  {"Barkod transportnog pakovanja", "transportpackagebarcode", 0, false},
                  {"Minimalna količina za poručivanje", "minimalorderquantity", 1, false},
                  {"Tarifni broj", "tariffnumber", 0, false},
                  {"Akcijski rabat", "additionalrebate", 1, false},
                  {"Maksimalni rabat", "maxrebate", 1, false},
                  {"Maks. rabat u maloprodaji", "maxretailrebate", 1, false},
                  {"Druga JM", "secondunitname", 0, false},
                  {"Koef. druge JM", "secondunitnamecoefficient", 1, false},
                  {"Cena druge JM", "secondunitnameprice", 1, false},
                  {"B2B", "b2b", 3, false},
                  {"Web", "web", 3, false},
                  {"Akcijska cena", "specialprice", 3, false},
                  {"Web cena + PDV", "webpricewithvat", 1, false},
                  {"B2B cena", "b2bprice", 1, false},
                  {"Bonus", "bonus", 1, false},
                  {"Broj dana valute", "valutedays", 1, false}};
    for (const auto &f : fields) {
        QFormLayout *form = f.left ? left : right;
        // The object name is the field name with "Detail" behind it, for example "modelDetail".
        const QString name = QLatin1String(f.field) + QStringLiteral("Detail");
        // Kind 2 becomes a several-line edit of limited height and kind 3 a check box that carries
        // its own caption. The rest are single-line edits, where kind 1 tells the binder that the
        // text is a number.
        if (f.kind == 2) {
            auto *m = new QPlainTextEdit(DetailTS);
            m->setObjectName(name);
            m->setMaximumHeight(56);
            form->addRow(text(f.caption), m);
            m_detailBinder->Bind(m, QLatin1String(f.field));
        } else if (f.kind == 3) {
            auto *c = new QCheckBox(text(f.caption), DetailTS);
            c->setObjectName(name);
            form->addRow(QString(), c);
            m_detailBinder->Bind(c, QLatin1String(f.field));
        } else {
            auto *e = new QLineEdit(DetailTS);
            e->setObjectName(name);
            form->addRow(text(f.caption), e);
            m_detailBinder->Bind(e, QLatin1String(f.field), f.kind == 1);
        }
    }
    right->addRow(row(DetailTS, {button(DetailTS, RawMaterialsAction), button(DetailTS, PackagingAction),
                                 button(DetailTS, ProductsAction), button(DetailTS, LoadFromCategoriesAction)}));
}

// Builds the tabs for rebates, picture, cash register, attributes and working operations. Needs
// m_productBinder, so it has to run after CreateGeneralPage.
void TProductDetailForm::CreateListPages()
{
    auto page = [this](QWidget *&w, const char *name, const char *caption) {
        w = new QWidget(PageControl);
        w->setObjectName(QLatin1String(name));
        PageControl->addTab(w, text(caption));
        return new QVBoxLayout(w);
    };
    // A read-only grid is locked twice: its model refuses edits and the view does not open an
    // editor on a click or key.
    auto grid = [](QWidget *parent, const char *name, pel::Query &q, bool editable) {
        auto *g = new pel::DataGrid(parent);
        g->setObjectName(QLatin1String(name));
        g->setDataSet(&q);
        g->dataSetModel()->setEditable(editable);
        if (!editable)
            g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        return g;
    };
    const QStringList editButtons{QStringLiteral("Insert"), QStringLiteral("Delete"), QStringLiteral("Post"),
                                  QStringLiteral("Cancel")};

    QVBoxLayout *rebate = page(RebateTS, "RebateTS", "Rabat");
    rebate->addWidget(MakeListNavigator(*m_dm.ProductRebateZQ, RebateTS, QStringLiteral("RebateNavigator"), editButtons));
    RebateDBG = grid(RebateTS, "RebateDBG", *m_dm.ProductRebateZQ, true);
    rebate->addWidget(RebateDBG, 1);

    QVBoxLayout *image = page(ImageTS, "ImageTS", "Slika");
    PictureScroll = new QScrollArea(ImageTS);
    PictureScroll->setObjectName(QStringLiteral("PictureScroll"));
    PictureLabel = new QLabel(PictureScroll);
    PictureLabel->setObjectName(QStringLiteral("PictureLabel"));
    PictureScroll->setWidget(PictureLabel);
    // The label keeps the size of its picture instead of being stretched to the view, so a large
    // picture gets scroll bars. ShowPicture sets that size with adjustSize.
    PictureScroll->setWidgetResizable(false);
    image->addWidget(PictureScroll, 1);
    image->addWidget(row(ImageTS, {button(ImageTS, PictureLoadAction), button(ImageTS, PictureClearAction)}));

    QVBoxLayout *kasa = page(KasaTS, "KasaTS", "Kasa");
    KasaTS->setProperty("helpContext", 15013);
    auto *kf = new QFormLayout;
    // The number cannot be typed: AutoPLU assigns a free one and DeletePLU takes it away after
    // checking the open table bills.
    KasaPLUEdit = lineEdit(KasaTS, "KasaPLUEdit", true);
    kf->addRow(QStringLiteral("PLU"), KasaPLUEdit);
    KasaGroupCB = new QComboBox(KasaTS);
    KasaGroupCB->setObjectName(QStringLiteral("KasaGroupCB"));
    kf->addRow(QStringLiteral("Grupa"), KasaGroupCB);
    KasaSortEdit = lineEdit(KasaTS, "KasaSortEdit");
    kf->addRow(QStringLiteral("R.b."), KasaSortEdit);
    kasa->addLayout(kf);
    kasa->addWidget(row(KasaTS, {button(KasaTS, AutoPLUAction), button(KasaTS, AutoPLUColibriAction),
                                 button(KasaTS, DeletePLUAction)}));
    kasa->addWidget(row(KasaTS, {button(KasaTS, AddDefWarehouseAction), button(KasaTS, AddOtherWarehouseAction)}));
    kasa->addStretch(1);
    m_productBinder->Bind(KasaPLUEdit, QStringLiteral("kasaplu"));
    m_productBinder->Bind(KasaSortEdit, QStringLiteral("kasasort"), true);
    connect(KasaGroupCB, &QComboBox::activated, this, pel::Command([this](int index) { KasaGroupChosen(index); }));

    // This tab and the next show the same dataset in two ways and carry the same caption.
    // LoadLists leaves one of them visible, depending on the option AttributeDesc.
    QVBoxLayout *attributes = page(AttributesTS, "AttributesTS", "Atributi");
    attributes->addWidget(MakeListNavigator(*m_dm.ProductAttributeZQ, AttributesTS, QStringLiteral("AttributeNavigator"),
                                            {QStringLiteral("First"), QStringLiteral("Prior"), QStringLiteral("Next"),
                                             QStringLiteral("Last")}));
    AttributeDBG = grid(AttributesTS, "AttributeDBG", *m_dm.ProductAttributeZQ, false);
    attributes->addWidget(AttributeDBG, 1);
    attributes->addWidget(row(AttributesTS, {button(AttributesTS, AttributeAddAction), button(AttributesTS, AttributeRemoveAction)}));

    QVBoxLayout *attributesDesc = page(AttributesDescTS, "AttributesDescTS", "Atributi");
    attributesDesc->addWidget(
        MakeListNavigator(*m_dm.ProductAttributeZQ, AttributesDescTS, QStringLiteral("AttributeDescNavigator"), editButtons));
    AttributeDescDBG = grid(AttributesDescTS, "AttributeDescDBG", *m_dm.ProductAttributeZQ, true);
    attributesDesc->addWidget(AttributeDescDBG, 1);

    QVBoxLayout *operations = page(WorkOperationsTS, "WorkOperationsTS", "Radne operacije");
    operations->addWidget(MakeListNavigator(*m_dm.ProductWorkingOperationZQ, WorkOperationsTS,
                                            QStringLiteral("WorkOperationNavigator"), editButtons));
    WorkOperationDBG = grid(WorkOperationsTS, "WorkOperationDBG", *m_dm.ProductWorkingOperationZQ, true);
    WorkOperationDBG->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(WorkOperationDBG);
    menu->setObjectName(QStringLiteral("WorkOperationPM"));
    menu->addAction(OperationUpAction);
    menu->addAction(OperationDownAction);
    // The point a scroll area reports is relative to its viewport, so it is mapped from there;
    // mapping from the grid itself would shift the menu by the header.
    connect(WorkOperationDBG, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &p) { menu->popup(WorkOperationDBG->viewport()->mapToGlobal(p)); });
    operations->addWidget(WorkOperationDBG, 1);
    // The description is long text: it is edited in its own editor, opened from its cell.
    connect(WorkOperationDBG, &QAbstractItemView::doubleClicked, this, pel::Command([this](const QModelIndex &index) {
                if (index.column() == WorkOperationDBG->dataSetModel()->columnOfField(QStringLiteral("description")))
                    EditOperationDescription();
            }));
}

// Builds the fixed asset tab in three groups. Its fields have a binder of their own on
// FixedAssetZQ, so editing here leaves the product row out of edit state.
void TProductDetailForm::CreateFixedAssetPage()
{
    FixedAssetTS = new QWidget(PageControl);
    FixedAssetTS->setObjectName(QStringLiteral("FixedAssetTS"));
    PageControl->addTab(FixedAssetTS, QStringLiteral("Osnovno sredstvo"));
    m_assetBinder = new pel::TFieldBinder(*m_dm.FixedAssetZQ, this);
    auto *outer = new QHBoxLayout(FixedAssetTS);
    auto group = [this, outer](const char *caption) {
        auto *g = new QGroupBox(text(caption), FixedAssetTS);
        outer->addWidget(g);
        return new QFormLayout(g);
    };
    // Creates and binds one edit and leaves placing it to the caller, because some share their row
    // with a button. The object name set by lineEdit is replaced with the field name plus "Edit",
    // for example "serialnumberEdit".
    auto edit = [this](QFormLayout *form, const char *caption, const char *field, bool numeric, bool readOnly = false) {
        auto *e = lineEdit(FixedAssetTS, field, readOnly);
        e->setObjectName(QLatin1String(field) + QStringLiteral("Edit"));
        m_assetBinder->Bind(e, QLatin1String(field), numeric);
        return e;
    };
    // Date edits are read-only and change through the button, so a date passes through
    // PickAssetDate and its rules for the depreciation period. The lambda may keep the field
    // pointer because the callers pass string literals.
    auto dateRow = [this, edit](QFormLayout *form, const char *caption, const char *field) {
        QLineEdit *e = edit(form, caption, field, false, true);
        auto *b = new QToolButton(FixedAssetTS);
        b->setObjectName(QLatin1String(field) + QStringLiteral("Button"));
        b->setText(QStringLiteral("..."));
        connect(b, &QToolButton::clicked, this, pel::Command([this, field] { PickAssetDate(QLatin1String(field)); }));
        form->addRow(text(caption), row(FixedAssetTS, {e, b}));
    };
    QFormLayout *general = group("Opšte");
    general->addRow(QStringLiteral("Kataloški br."), edit(general, "", "cataloguenumber", false));
    general->addRow(QStringLiteral("Inventarski br."), edit(general, "", "inventorynumber", false));
    general->addRow(QStringLiteral("Serijski br."), edit(general, "", "serialnumber", false));
    LocationGroupCB = comboBox(FixedAssetTS, "LocationGroupCB");
    general->addRow(QStringLiteral("Lokacijska grupa"), LocationGroupCB);
    LocationCB = comboBox(FixedAssetTS, "LocationCB");
    general->addRow(QStringLiteral("Lokacija"), LocationCB);
    m_assetBinder->Bind(LocationGroupCB, QStringLiteral("locationgroup"));
    m_assetBinder->Bind(LocationCB, QStringLiteral("location"));

    QFormLayout *dep = group("Amortizacija");
    dateRow(dep, "Početni datum", "depreciationstartdate");
    dateRow(dep, "Krajnji datum", "depreciationenddate");
    dep->addRow(QStringLiteral("Procenat"), row(FixedAssetTS, {edit(dep, "", "depreciationpercent", true),
                                                               new QLabel(QStringLiteral("%"), FixedAssetTS),
                                                               button(FixedAssetTS, CalculateAction)}));
    dep->addRow(QStringLiteral("Preostala vrednost"), edit(dep, "", "permanentvalue", true));
    // One maker for both group buttons; the flag decides in DepreciationGroup which module is
    // asked and which fields are written.
    auto groupButton = [this](const char *name, bool accounting) {
        auto *b = new QToolButton(FixedAssetTS);
        b->setObjectName(QLatin1String(name));
        b->setText(QStringLiteral("..."));
        connect(b, &QToolButton::clicked, this, pel::Command([this, accounting] { DepreciationGroup(accounting); }));
        return b;
    };
    // The percentages of the two groups are read-only: they come with the chosen group. The
    // product's own percentage above them can be typed or calculated.
    dep->addRow(QStringLiteral("Poreska amort. grupa - procenat"),
                row(FixedAssetTS, {edit(dep, "", "DepreciationGroupPercent", true, true),
                                   new QLabel(QStringLiteral("%"), FixedAssetTS),
                                   groupButton("DepreciationGroupButton", false)}));
    dep->addRow(QStringLiteral("Poreska osnovica"), edit(dep, "", "depreciationtaxbasevalue", true));
    dep->addRow(QStringLiteral("Knjig. amort. grupa - proc."),
                row(FixedAssetTS, {edit(dep, "", "DepreciationAccountingGroupPercent", true, true),
                                   new QLabel(QStringLiteral("%"), FixedAssetTS),
                                   groupButton("DepreciationAccountingGroupButton", true)}));
    QFormLayout *purchase = group("Nabavka");
    dateRow(purchase, "Datum garancije", "warrantydate");
    dateRow(purchase, "Datum nabavke", "purchasedate");
    dateRow(purchase, "Datum aktivacije", "activationdate");
}

// --- opening ---------------------------------------------------------------------------------

void TProductDetailForm::FormCreate()
{
    // Fills the finished widgets, once per card. The steps depend on one another: the lists need
    // the id, and the name has to be noted before the user can change it.
    pel::HourGlass wait;
    pel::Connection &c = *m_dm.ZConnection();
    TProductCardService service(c);
    pel::Query &p = *m_dm.ProductZQ;
    // Remembers the id of the row the card was opened on. For a product in insert state this is -1
    // and ProductID() keeps asking the dataset until the first save.
    m_productID = ProductID();
    // 1. pick lists
    QStringList values;
    m_dm.GetFieldValues(QStringLiteral("manufname"), QStringLiteral("product"), values, true);
    ManufNameCB->addItems(values);
    values.clear();
    m_dm.GetFieldValues(QStringLiteral("manufseries"), QStringLiteral("product"), values, true);
    ManufSeriesCB->addItems(values);
    // The item shows the caption and carries the one-letter code as data, which is what the type
    // field stores. AdjustTypeTabs and Checks compare these codes.
    for (const char *code : {"r", "u", "m", "p", "l", "o", "s", "k"})
        TypeCB->addItem(GetProdTypeCaption(QLatin1String(code)), QLatin1String(code));
    values.clear();
    m_dm.GetFieldValues(QStringLiteral("locationgroup"), QStringLiteral("fixedasset"), values, true);
    LocationGroupCB->addItems(values);
    values.clear();
    m_dm.GetFieldValues(QStringLiteral("location"), QStringLiteral("fixedasset"), values, true);
    LocationCB->addItems(values);
    // 2. categories
    CategoriesChanged = false;
    LoadCategories();
    // 3. a new product takes the primary currency
    if (IsNew()) {
        const QString currency = service.PrimaryCurrency();
        if (!currency.isEmpty()) {
            // The row is already in insert state here, so the fields can be set without BeginEdit.
            // Without a primary currency both fields keep what they have.
            p.fieldByName(QStringLiteral("inputpricecurrency")).setAsString(currency);
            p.fieldByName(QStringLiteral("pricecurrency")).setAsString(currency);
        }
    }
    // An unknown code makes findData return -1, which leaves the box without a selection and the
    // field untouched.
    TypeCB->setCurrentIndex(TypeCB->findData(p.fieldByName(QStringLiteral("type")).asString()));
    // 4. the tax name
    ShowTaxName();
    // 5. details, stock rows and the lists
    LoadLists();
    // 6.
    NameAtLoading = ProductName();
    // 7. - 9.
    SetPriceLocks();
    // Label and edit are hidden together. ShowRatePrice reads an exchange rate through the card
    // service, so it is called only when the result can be seen.
    RatePriceLabel->setVisible(m_dm.Options.ShowRatePrice);
    RatePriceEdit->setVisible(m_dm.Options.ShowRatePrice);
    if (m_dm.Options.ShowRatePrice)
        ShowRatePrice();
    // 10.
    pel::IntfPtr<IService> serviceModule;
    // The button is shown only when the console can supply the service module, which
    // ObjectsExecute needs.
    ObjectsButton->setVisible(m_dm.Console && m_dm.Console->FindModule(serviceModule));
    // Done near the end, so that the edits also show the currencies set above.
    m_productBinder->Refresh();
    NameEdit->setFocus();
    UpdateActions();
}

// Reopens the dependent datasets for the card's product and sets up their grids. Columns and
// delegates are set after opening, because they are found through the fields of the open dataset.
void TProductDetailForm::LoadLists()
{
    // A new product uses -1, so the queries are opened without a product's rows but with their
    // fields, and rows can be added before the first save.
    const int id = IsNew() ? -1 : ProductID();
    pel::Query &d = *m_dm.ProductDetailZQ;
    d.close();
    d.paramByName(QStringLiteral("productid")).setValue(id);
    d.open();
    m_detailBinder->Refresh();
    LoadWarehouses();
    ShowPicture();
    // cash-register groups
    m_loadingGroups = true;
    KasaGroupCB->clear();
    m_kasaGroupIDs.clear();
    // The empty first entry stands for "no group" and is paired with id 0, so a position in the
    // box is also a position in m_kasaGroupIDs. With groups 7 and 9 the ids are 0, 7, 9, and a
    // product in group 9 selects entry 2.
    KasaGroupCB->addItem(QString());
    m_kasaGroupIDs << 0;
    for (const auto &g : TProductCardService(*m_dm.ZConnection()).KasaGroups()) {
        KasaGroupCB->addItem(g.second);
        m_kasaGroupIDs << g.first;
    }
    const int group = m_dm.ProductZQ->fieldByName(QStringLiteral("kasagroupid")).asInteger();
    // A stored group that is no longer in the list gives -1 and thus an empty selection; the
    // product's field is not changed by that.
    KasaGroupCB->setCurrentIndex(group > 0 ? static_cast<int>(m_kasaGroupIDs.indexOf(group)) : 0);
    m_loadingGroups = false;
    // working operations with their pick lists
    pel::Query &wo = *m_dm.ProductWorkingOperationZQ;
    wo.close();
    wo.paramByName(QStringLiteral("idproduct")).setValue(id);
    wo.open();
    // The up and down actions swap the numbers in this column, and UpdateActions enables them only
    // while the list is sorted by it.
    wo.setSort(QStringLiteral("sort"));
    ShowGridColumns(WorkOperationDBG, {QStringLiteral("sort"), QStringLiteral("machinetype"), QStringLiteral("machinenumber"),
                                       QStringLiteral("description"), QStringLiteral("preparationtime"),
                                       QStringLiteral("productiontime")});
    // Offers the machine types and numbers already stored for other operations. The lists are read
    // now and stay as they are while the card is open, unless LoadLists runs again.
    for (const char *field : {"machinetype", "machinenumber"}) {
        QStringList items;
        m_dm.GetFieldValues(QLatin1String(field), QStringLiteral("productworkingoperation"), items, true);
        const int column = WorkOperationDBG->dataSetModel()->columnOfField(QLatin1String(field));
        if (column >= 0)
            WorkOperationDBG->setItemDelegateForColumn(column, new TComboPickDelegate(items, WorkOperationDBG));
    }
    // attributes: one of the two tabs
    pel::Query &a = *m_dm.ProductAttributeZQ;
    a.close();
    a.paramByName(QStringLiteral("idproduct")).setValue(id);
    a.open();
    QStringList attributeColumns;
    // Gives attname1, attvalue1 to attname5, attvalue5: the five slots of one attribute row, the
    // same limit at which AddAttributes stops.
    for (int i = 1; i <= 5; ++i)
        attributeColumns << QStringLiteral("attname%1").arg(i) << QStringLiteral("attvalue%1").arg(i);
    attributeColumns << QStringLiteral("prodattbarcode");
    ShowGridColumns(AttributeDBG, attributeColumns);
    ShowGridColumns(AttributeDescDBG, {QStringLiteral("prodattribute"), QStringLiteral("prodattributevalue")});
    {
        // The values offered are those stored for the row's attribute text.
        const int column = AttributeDescDBG->dataSetModel()->columnOfField(QStringLiteral("prodattributevalue"));
        // One delegate is enough for the grid's life, since it reads its values when a cell is
        // opened; a reload keeps the one already set.
        if (column >= 0 && !AttributeDescDBG->itemDelegateForColumn(column))
            AttributeDescDBG->setItemDelegateForColumn(column, new TComboPickDelegate(
                                                                   [this] {
                                                                       QStringList items;
                                                                       const QString attribute =
                                                                           m_dm.ProductAttributeZQ
                                                                               ->fieldByName(QStringLiteral("prodattribute"))
                                                                               .asString();
                                                                       // Limits the values to those stored for the same
                                                                       // attribute. The attribute text becomes part of the
                                                                       // SQL, so it goes through AddSlashes; without that
                                                                       // an apostrophe in it would end the quoted string.
                                                                       m_dm.GetFieldValues(
                                                                           QStringLiteral("prodattributevalue"),
                                                                           QStringLiteral("productattribute"), items, true,
                                                                           QStringLiteral("WHERE prodattribute = '%1'")
                                                                               .arg(AddSlashes(attribute)));
                                                                       return items;
                                                                   },
                                                                   AttributeDescDBG));
    }
    PageControl->setTabVisible(PageControl->indexOf(AttributesTS), !m_dm.Options.AttributeDesc);
    PageControl->setTabVisible(PageControl->indexOf(AttributesDescTS), m_dm.Options.AttributeDesc);
    // fixed asset, packaging, rebates
    pel::Query &fa = *m_dm.FixedAssetZQ;
    fa.close();
    fa.paramByName(QStringLiteral("IDProduct")).setValue(id);
    fa.open();
    m_assetBinder->Refresh();
    // The two datasets concerned were opened just above, so the tabs are only shown or hidden and
    // nothing is loaded again.
    AdjustTypeTabs(false);
    pel::Query &pp = *m_dm.ProductPackagingZQ;
    pp.close();
    pp.paramByName(QStringLiteral("idproduct")).setValue(id);
    pp.open();
    pel::Query &r = *m_dm.ProductRebateZQ;
    r.close();
    r.paramByName(QStringLiteral("idproduct")).setValue(id);
    r.open();
    r.setSort(QStringLiteral("quantity"));
    ShowGridColumns(RebateDBG, {QStringLiteral("quantity"), QStringLiteral("rebate"), QStringLiteral("rebatetype")});
    {
        // The column takes one of the three letters, shown and stored as they are; both
        // conversions pass the value through unchanged.
        const int column = RebateDBG->dataSetModel()->columnOfField(QStringLiteral("rebatetype"));
        if (column >= 0)
            RebateDBG->setItemDelegateForColumn(
                column, new TPickListDelegate(
                             r, {QStringLiteral("P"), QStringLiteral("I"), QStringLiteral("T")},
                             [](const QVariant &v) { return v.toString(); },
                             [](const QString &c) { return QVariant(c); }, RebateDBG));
    }
}

// Shows the working operations for the types "p" and "l" and the fixed asset tab for "o". Load is
// set after a save, when the type may have changed and a tab is about to appear with data read
// earlier.
void TProductDetailForm::AdjustTypeTabs(bool Load)
{
    const QString type = m_dm.ProductZQ->fieldByName(QStringLiteral("type")).asString();
    const bool operations = type == QLatin1String("p") || type == QLatin1String("l");
    const bool asset = type == QLatin1String("o");
    const int woTab = PageControl->indexOf(WorkOperationsTS);
    const int faTab = PageControl->indexOf(FixedAssetTS);
    // Tests the visibility before it is set at the end of the method: a hidden tab that is now
    // needed gets its rows read afresh. Changing the type from "r" to "p" reloads the operations,
    // while staying on "p" leaves the open list and its position alone.
    if (Load && operations && !PageControl->isTabVisible(woTab)) {
        pel::Query &wo = *m_dm.ProductWorkingOperationZQ;
        wo.close();
        wo.paramByName(QStringLiteral("idproduct")).setValue(ProductID());
        wo.open();
        wo.setSort(QStringLiteral("sort"));
    }
    if (Load && asset && !PageControl->isTabVisible(faTab)) {
        pel::Query &fa = *m_dm.FixedAssetZQ;
        fa.close();
        fa.paramByName(QStringLiteral("IDProduct")).setValue(ProductID());
        fa.open();
        m_assetBinder->Refresh();
    }
    PageControl->setTabVisible(woTab, operations);
    PageControl->setTabVisible(faTab, asset);
}

void TProductDetailForm::SetPriceLocks()
{
    // Hiding covers the input price, the supply price and the rebate with their captions. The
    // edits remain bound, so their fields keep their values.
    if (m_dm.Options.ProductHideInPrices)
        for (QWidget *w : InputPriceWidgets + SupplyPriceWidgets + RebateWidgets)
            w->setVisible(false);
    // Locks an edit without disabling it, so the value can still be selected and copied. The
    // window colour as background shows that it cannot be typed in.
    auto lock = [this](QLineEdit *e) {
        e->setReadOnly(true);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
        e->setPalette(p);
    };
    // The plan price and the excise are not in this list and remain editable under this option.
    if (m_dm.Options.OnlyDocumentChangePrices)
        for (QLineEdit *e : {InputPriceEdit, SupplyPriceEdit, RebateEdit, PriceEdit, PriceWithVatEdit,
                             RecommendedPriceWithVatEdit, RecommendedRebateEdit})
            lock(e);
    // Works by itself or on top of the option above; locking the same edit twice gives the same
    // result.
    if (m_dm.Options.LockRecommendedPriceRebate)
        for (QLineEdit *e : {RecommendedPriceWithVatEdit, RecommendedRebateEdit})
            lock(e);
}

// The product row stores the tax id, not the name, so the edit is unbound and filled here. Without
// a positive id, or when GetTax finds no tax, it is emptied so that no earlier name remains.
void TProductDetailForm::ShowTaxName()
{
    int taxId = m_dm.ProductZQ->fieldByName(QStringLiteral("taxid")).asInteger();
    QString name;
    double value = 0;
    if (taxId > 0 && GetTax(m_dm, taxId, name, value, true, this))
        TaxNameEdit->setText(name);
    else
        TaxNameEdit->clear();
}

// --- categories ------------------------------------------------------------------------------

void TProductDetailForm::LoadCategories()
{
    // The paths are for reading and the ids behind them are what is saved. A new product has
    // nothing stored yet, so its list stays empty.
    CategoryLB->clear();
    if (IsNew())
        return;
    const QList<int> ids = TProductCardService(*m_dm.ZConnection()).CategoryIDs(ProductID());
    // The tree is read once and used for all paths, instead of one read per category.
    const TCategoryTree tree = TCategoryService(*m_dm.ZConnection()).ReadTree();
    for (int id : ids) {
        auto *item = new QListWidgetItem(tree.PathOf(id), CategoryLB);
        item->setData(Qt::UserRole, id);
    }
}

// Gives the ids in the order shown, which is also the order in which SaveSequence hands them to
// the service.
QList<int> TProductDetailForm::CategoryListIDs() const
{
    QList<int> ids;
    for (int i = 0; i < CategoryLB->count(); ++i)
        ids << CategoryLB->item(i)->data(Qt::UserRole).toInt();
    return ids;
}

// Adds the chosen categories to the list on the card; the database changes with the next save.
void TProductDetailForm::AddCategories()
{
    QString paths;
    TIntArray ids;
    if (!CatGet(*m_dm.ZConnection(), paths, ids, false, this))
        return;
    // The choice is judged as a whole: one id that is not at the lowest level rejects all of them
    // and leaves the list as it was.
    if (m_dm.Options.OnlyLowestProductCategoryAllowed && !m_dm.CheckOnlyLowestCategory(ids)) {
        showError(text(LOWEST_CATEGORY_ERR));
        return;
    }
    // The chosen ids are kept: a path cannot tell apart namesakes or names holding '>'.
    const TCategoryTree tree = TCategoryService(*m_dm.ZConnection()).ReadTree();
    const QList<int> present = CategoryListIDs();
    // A category already listed is passed over and does not count as a change, so choosing the
    // same ones again leaves the save button as it was.
    for (int id : ids) {
        if (present.contains(id))
            continue;
        auto *item = new QListWidgetItem(tree.PathOf(id), CategoryLB);
        item->setData(Qt::UserRole, id);
        CategoriesChanged = true;
    }
    UpdateActions();
}

// Takes the selected categories off the list; with nothing selected the card does not become
// changed.
void TProductDetailForm::RemoveCategories()
{
    const QList<QListWidgetItem *> selected = CategoryLB->selectedItems();
    if (selected.isEmpty())
        return;
    // Deleting a list widget item also removes it from its widget. selectedItems() returned a
    // separate list, so the loop does not run over what it is changing.
    qDeleteAll(selected);
    CategoriesChanged = true;
    UpdateActions();
}

// --- state -----------------------------------------------------------------------------------

bool TProductDetailForm::HasChanges() const
{
    // Changes can wait in three places. The first loop finds rows still being edited in the eight
    // datasets, the second finds posted rows that the four list datasets hold back until
    // applyUpdates, and the flag covers the categories, which have no dataset.
    for (pel::Query *q : {m_dm.ProductZQ, m_dm.ProductDetailZQ, m_dm.ProductWarehouseZQ, m_dm.ProductWorkingOperationZQ,
                          m_dm.ProductAttributeZQ, m_dm.FixedAssetZQ, m_dm.ProductPackagingZQ, m_dm.ProductRebateZQ})
        if (q->isEditing())
            return true;
    for (pel::Query *q : {m_dm.ProductWorkingOperationZQ, m_dm.ProductAttributeZQ, m_dm.ProductPackagingZQ,
                          m_dm.ProductRebateZQ})
        if (q->isActive() && q->updatesPending())
            return true;
    return CategoriesChanged;
}

// Sets the actions from the state of the datasets. It is called on dataset signals and directly
// after changes that give no such signal, such as those to the category list.
void TProductDetailForm::UpdateActions()
{
    const bool isNew = IsNew();
    const bool browse = m_dm.ProductZQ->state() == pel::DataSetState::Browse;
    CustomApply->setEnabled(HasChanges());
    // These work with rows or files under the product's id, which a product in insert state does
    // not have yet.
    for (QAction *a : {RawMaterialsAction, ProductsAction, PackagingAction, LoadFromCategoriesAction, AutoPLUAction,
                       AutoPLUColibriAction, DeletePLUAction, AddDefWarehouseAction, AddOtherWarehouseAction,
                       AttributeAddAction, AttributeRemoveAction, ScanDocAction, ScanDocDeleteAction})
        a->setEnabled(!isNew);
    // Copying and alternatives start from the stored row, so they wait until the product is no
    // longer being edited.
    CopyAction->setEnabled(browse);
    AlternativesAction->setEnabled(browse);
    pel::Query &wo = *m_dm.ProductWorkingOperationZQ;
    // Swapping neighbours makes sense only while the grid is in the order of the sort numbers, and
    // no row may be in edit, as MoveOperation edits two rows itself.
    const bool woBrowse = wo.isActive() && wo.state() == pel::DataSetState::Browse && wo.sort() == QLatin1String("sort");
    // Record numbers start at 1. With three operations, row 1 can only go down, row 3 only up and
    // row 2 both ways.
    OperationUpAction->setEnabled(woBrowse && !wo.isEmpty() && wo.recNo() > 1);
    OperationDownAction->setEnabled(woBrowse && !wo.isEmpty() && wo.recNo() < wo.recordCount());
    const bool hasRow = m_dm.ProductWarehouseZQ->isActive() && !m_dm.ProductWarehouseZQ->isEmpty();
    WarehouseCardAction->setEnabled(hasRow);
    StockCardAction->setEnabled(hasRow);
}

// --- checks and save -------------------------------------------------------------------------

bool TProductDetailForm::Checks(bool Closing)
{
    // Works out all conditions first and then reports the first failure in a set order, so the
    // user sees one message at a time. Closing is true when the close question was answered with
    // Yes and false for "Primeni" and OK.
    pel::Query &p = *m_dm.ProductZQ;
    const ProductOptions &o = m_dm.Options;
    auto empty = [&p](const char *name) { return p.fieldByName(QLatin1String(name)).asString().trimmed().isEmpty(); };
    const QString name = ProductName();
    // On "Primeni" a name still in the edit control counts as well.
    const bool nameLocked = o.ProductNameUnchangeable && HasPLU()
                            && (name != NameAtLoading || (!Closing && NameEdit->text() != NameAtLoading));
    // Tells whether a product with stock is being made inactive. New products, active ones and
    // those of type "u" are left out, so ProductGetAmounts is asked only when the answer matters.
    const bool deactivating = [&] {
        if (IsNew() || ActiveCB->isChecked() || p.fieldByName(QStringLiteral("type")).asString() == QLatin1String("u"))
            return false;
        return m_dm.ProductGetAmounts(ProductID());
    }();
    // For a new product an untouched category list counts as no category. For a stored one the
    // list has to be empty and the database without categories too. If the user has just removed
    // stored ones, this passes, and SaveSequence deals with the empty list.
    const bool noCategory = o.ProductCategoryRequired
                            && (IsNew() ? !CategoriesChanged
                                        : CategoryLB->count() == 0
                                              && !TProductCardService(*m_dm.ZConnection()).HasCategories(ProductID()));
    struct Check
    {
        bool failed;
        const char *message;
    };
    // Looks at the field and at the text in the edit, since the typed name may not have reached
    // the field yet.
    const Check nameChars{ProductNameHasForbiddenChars(name) || ProductNameHasForbiddenChars(NameEdit->text()), NAME_CHARS_ERR};
    const Check lock{nameLocked, NAME_LOCK_ERR};
    const Check code{o.ProductCodeRequired && empty("code"), CODE_REQUIRED_ERR};
    const Check foreign{o.ForeignNameRequired && empty("foreignname"), FOREIGN_REQUIRED_ERR};
    const Check manuf{o.ManufacturerNameRequired && empty("manufname"), MANUF_REQUIRED_ERR};
    const Check stock{deactivating, INACTIVE_STOCK_ERR};
    const Check category{noCategory, CATEGORY_REQUIRED_ERR};
    // The two orders hold the same checks. They differ in the place of the name lock, second when
    // applying and after the required fields when closing, which decides the message shown when
    // several fail.
    const QList<Check> order = Closing ? QList<Check>{nameChars, code, foreign, manuf, lock, stock, category}
                                       : QList<Check>{nameChars, lock, code, foreign, manuf, stock, category};
    for (const Check &c : order) {
        if (c.failed) {
            showError(text(c.message));
            return false;
        }
    }
    return true;
}

// Writes the product's id into the rows of a list entered before the product had one. It works
// only on lists with pending changes, so an untouched list is not walked through.
void TProductDetailForm::AssignProductID(pel::Query &q, int ID)
{
    if (!q.isActive() || !q.updatesPending())
        return;
    // The walk moves the dataset's cursor. Controls are switched off so that the grid does not
    // follow, and the bookmark brings the user back to the same row afterwards.
    q.disableControls();
    const pel::Bookmark mark = q.bookmark();
    for (q.first(); !q.eof(); q.next()) {
        pel::Field &owner = q.fieldByName(QStringLiteral("productid"));
        // Rows that already carry the id are skipped, so that they are not marked as changed and
        // written for nothing.
        if (owner.isNull() || owner.asInteger() != ID) {
            q.edit();
            owner.setValue(ID);
            q.post();
        }
    }
    if (q.bookmarkValid(mark))
        q.gotoBookmark(mark);
    q.enableControls();
}

// Writes everything the card holds and returns false when it was refused or failed. The product
// goes first, since its id is needed by the other rows. With Closing the steps that only refresh
// an open card are left out.
bool TProductDetailForm::SaveSequence(bool Closing)
{
    pel::Query &p = *m_dm.ProductZQ;
    pel::Connection &c = *m_dm.ZConnection();
    const bool productWasEditing = p.isEditing();
    // Noted before posting, because IsNew() is false from then on. The save and its error path
    // both need the state the product had at the start.
    const bool productWasNew = IsNew();
    // A copy of the values as typed. Posting and a later refresh would leave nothing of them if
    // the transaction fails.
    const QVector<QVariant> productValues = p.currentValues();
    bool saveCategories = CategoriesChanged;
    // An emptied category list is refused here when a category is required. On closing this stops
    // the save; on applying the rest is saved and CategoriesChanged stays set, so the close
    // question comes up again.
    if (saveCategories && m_dm.Options.ProductCategoryRequired && CategoryLB->count() == 0) {
        showError(text(CATEGORY_REQUIRED_ERR));
        if (Closing)
            return false;
        saveCategories = false;
    }
    bool productPosted = false;
    try {
        // Everything is written in one transaction: a failure leaves the database as it was.
        pel::Transaction tx(c);
        if (p.isEditing()) {
            p.post();
            productPosted = true;
            // Cleared first because ProductID() would otherwise return the remembered number; now
            // it reads the id from the row just posted.
            m_productID = -1;
            m_productID = ProductID();
        }
        const int id = ProductID();
        if (m_dm.ProductDetailZQ->isEditing())
            m_dm.ProductDetailZQ->post();
        if (m_dm.ProductWarehouseZQ->isEditing())
            m_dm.ProductWarehouseZQ->post();
        // A row still in edit has to be posted before AssignProductID, which walks through the
        // list and edits rows itself.
        for (pel::Query *q : {m_dm.ProductWorkingOperationZQ, m_dm.ProductAttributeZQ}) {
            if (q->isEditing())
                q->post();
            AssignProductID(*q, id);
        }
        pel::Query &fa = *m_dm.FixedAssetZQ;
        if (fa.isEditing()) {
            // PickAssetDate writes ProductID(), which is -1 while the product is new, so the owner
            // is corrected here. It is done before post(), while the row can still take values.
            if (fa.fieldByName(QStringLiteral("productid")).asInteger() != id)
                fa.fieldByName(QStringLiteral("productid")).setValue(id);
            fa.post();
        }
        for (pel::Query *q : {m_dm.ProductPackagingZQ, m_dm.ProductRebateZQ}) {
            if (q->isEditing())
                q->post();
            AssignProductID(*q, id);
        }
        if (saveCategories)
            TProductCardService(c).SaveCategories(id, CategoryListIDs());
        // The held-back rows are sent to the database last, when each has its product id. This is
        // still inside the transaction, so an error here also takes back the product row.
        for (pel::Query *q : {m_dm.ProductWorkingOperationZQ, m_dm.ProductAttributeZQ, m_dm.ProductPackagingZQ,
                              m_dm.ProductRebateZQ})
            if (q->isActive() && q->updatesPending())
                q->applyUpdates();
        tx.commit();
    } catch (const pel::Error &e) {
        // The database is back as it was; the product row is put back into the state it had,
        // with the values typed, and the lists are read as stored.
        if (productPosted) {
            // The id came from the row that has been rolled back, so it must not be kept; the card
            // counts as new again after append().
            if (productWasNew)
                m_productID = -1;
            p.refresh();
            if (productWasNew)
                p.append();
            else
                p.edit();
            // Puts the typed values into the reopened row field by field. The id is left out
            // because a new row will get another one, and read-only fields cannot be set. The two
            // limits cover a field count that differs from the saved values.
            for (int i = 0; i < productValues.size() && i < p.fieldCount(); ++i) {
                pel::Field &f = p.field(i);
                if (f.fieldName() == QLatin1String("productid") || f.isReadOnly())
                    continue;
                f.setValue(productValues.at(i));
            }
        }
        Q_UNUSED(productWasEditing);
        // Rows of these datasets still in edit are dropped, as they have no list of pending
        // changes to wait in.
        for (pel::Query *q : {m_dm.ProductDetailZQ, m_dm.ProductWarehouseZQ, m_dm.FixedAssetZQ})
            if (q->isEditing())
                q->cancel();
        // A list that still has pending rows is left alone, so those entries survive for the next
        // attempt; the others are read again from the database.
        for (pel::Query *q : {m_dm.ProductWorkingOperationZQ, m_dm.ProductAttributeZQ, m_dm.ProductPackagingZQ,
                              m_dm.ProductRebateZQ})
            if (!q->updatesPending() && q->isActive())
                q->refresh();
        m_productBinder->Refresh();
        showError(pel::Format(text(SAVE_FAILED_ERR), {e.message()}));
        return false;
    }
    // Comes after the commit, when the id is certain to stay.
    if (productWasNew)
        FollowNewProduct(ProductID());
    // Cleared only if the categories were written. When they were held back above, the flag keeps
    // the card marked as changed.
    if (saveCategories)
        CategoriesChanged = false;
    // The saved name becomes the one the name lock compares with, and the tabs follow a type that
    // may have changed. A card that is closing needs neither.
    if (!Closing) {
        NameAtLoading = ProductName();
        AdjustTypeTabs(true);
    }
    m_productBinder->Refresh();
    m_detailBinder->Refresh();
    UpdateActions();
    // Applying reports success even when the categories were held back; CategoriesChanged then
    // makes the close ask about them.
    return !(Closing && CategoriesChanged);
}

// Sets the new id as parameter without reopening, so the rows on screen stay. The stock list is
// not included, because LoadWarehouses writes the id into its SQL itself.
void TProductDetailForm::FollowNewProduct(int ID)
{
    // The lists were opened for no product while it was new; a later reload must find the rows
    // just stored under its id, not an empty list that would take a second detail row.
    m_dm.ProductDetailZQ->paramByName(QStringLiteral("productid")).setValue(ID);
    m_dm.FixedAssetZQ->paramByName(QStringLiteral("IDProduct")).setValue(ID);
    for (pel::Query *q : {m_dm.ProductWorkingOperationZQ, m_dm.ProductAttributeZQ, m_dm.ProductPackagingZQ,
                          m_dm.ProductRebateZQ})
        q->paramByName(QStringLiteral("idproduct")).setValue(ID);
}

// A shortcut, or a button that does not take the focus, runs its action while the cursor is still
// in the edit. Emitting editingFinished by hand makes the binder treat the text as if the edit had
// been left.
void TProductDetailForm::TakeTypedValue()
{
    // A number is taken into its field when its edit is left: what the focused edit still holds
    // counts before the checks and before the pending-changes test.
    if (auto *e = qobject_cast<QLineEdit *>(focusWidget()))
        Q_EMIT e->editingFinished();
}

// Takes the typed value, checks and saves, in this order: the checks read the fields, which have
// to hold what was typed last. False means that nothing was saved, either refused by a check or
// undone after an error.
bool TProductDetailForm::ApplyChanges()
{
    TakeTypedValue();
    if (!Checks(false))
        return false;
    return SaveSequence(false);
}

// Drops the edits of product and details and the pending rows of the four lists. CategoriesChanged
// is not reset here, so a changed category list still brings up the question in done(), which
// clears the flag itself.
void TProductDetailForm::CancelChanges(bool FixedAsset)
{
    // "Otkaži" leaves an edited fixed asset, like an edited stock row, to the close question.
    for (pel::Query *q : {m_dm.ProductZQ, m_dm.ProductDetailZQ})
        if (q->isEditing())
            q->cancel();
    if (FixedAsset && m_dm.FixedAssetZQ->isEditing())
        m_dm.FixedAssetZQ->cancel();
    for (pel::Query *q : {m_dm.ProductWorkingOperationZQ, m_dm.ProductAttributeZQ, m_dm.ProductPackagingZQ,
                          m_dm.ProductRebateZQ})
        if (q->isActive())
            q->cancelUpdates();
}

// Returns whether the card really closed: m_closing is set only when done() was not stopped by its
// question. CopyExecute relies on this before it opens another card.
bool TProductDetailForm::CloseCard()
{
    // The close asks about what is still pending: a save that left the categories unsaved, or an
    // action that went on after a refused check, must not lose the edits without a word.
    done(QDialog::Accepted);
    return m_closing;
}

// The one way out of the card, for OK, Cancel and the actions that close it. A return without
// calling the base class keeps the card open.
void TProductDetailForm::done(int result)
{
    // Done before HasChanges, so that a value typed last counts as a change. On Cancel it is
    // skipped, as the text is to be thrown away.
    if (!m_closing && !m_cancelling)
        pel::RunCommand([this] { TakeTypedValue(); });
    if (!m_closing && HasChanges()) {
        bool keepOpen = false;
        pel::RunCommand([&] {
            // Yes closes only if checks and save both succeed. No drops everything, including the
            // edited stock row and the category list that CancelChanges leaves out. Another
            // answer, such as Cancel, keeps the card open with its edits.
            const int answer =
                pel::MessageDlg(text(CMN_SAVE_CHANGES_PROMT), pel::MessageKind::Confirmation, pel::YesNoCancel);
            if (answer == pel::mrYes) {
                // The same checks as "Primeni", the PLU name lock among them.
                keepOpen = !(Checks(true) && SaveSequence(true));
            } else if (answer == pel::mrNo) {
                CancelChanges(true);
                if (m_dm.ProductWarehouseZQ->isEditing())
                    m_dm.ProductWarehouseZQ->cancel();
                CategoriesChanged = false;
            } else {
                keepOpen = true;
            }
        });
        if (keepOpen)
            return;
    }
    // From here on a further call of done() goes straight through without asking again.
    m_closing = true;
    TCustomDetailForm::done(result);
}

// --- choices ---------------------------------------------------------------------------------

void TProductDetailForm::ChooseCurrency(bool Input)
{
    // The currency list belongs to another module, reached through the console. Input selects
    // which of the two currency fields the choice goes into.
    pel::IntfPtr<ICurrency> currency;
    if (!m_dm.Console || !m_dm.Console->FindModule(currency)) {
        showError(noModule("Dokumenti"));
        return;
    }
    QString code;
    if (!currency->GetCurrency(code))
        return;
    // Editing starts after the choice, so leaving the picker does not mark the product as changed.
    m_productBinder->BeginEdit();
    m_dm.ProductZQ->fieldByName(Input ? QStringLiteral("inputpricecurrency") : QStringLiteral("pricecurrency")).setAsString(code);
    m_productBinder->Refresh();
}

// A product with a cash-register number keeps its tax under the same option that locks its name.
void TProductDetailForm::ChooseTax()
{
    if (m_dm.Options.ProductNameUnchangeable && HasPLU()) {
        showError(text(TAX_LOCK_ERR));
        return;
    }
    int taxId = 0;
    QString name;
    double value = 0;
    if (!GetTax(m_dm, taxId, name, value, false, this))
        return;
    m_productBinder->BeginEdit();
    // The row takes both the id and the rate of the tax. The name has no bound edit, so it is
    // written into the edit directly.
    m_dm.ProductZQ->fieldByName(QStringLiteral("taxid")).setValue(taxId);
    TaxNameEdit->setText(name);
    m_dm.ProductZQ->fieldByName(QStringLiteral("taxvalue")).setAsFloat(value);
    m_productBinder->Refresh();
}

// Shows the price multiplied by the rate of its currency: a price of 12.5 at a rate of 4 gives 50,
// shown with two decimals. It is for display and changes no field.
void TProductDetailForm::ShowRatePrice()
{
    if (!m_dm.Options.ShowRatePrice)
        return;
    // Without a list name in the options the rate is taken from the list called "Podraz. lista".
    const QString list = m_dm.Options.DefaultExchangeList.isEmpty() ? QStringLiteral("Podraz. lista")
                                                                    : m_dm.Options.DefaultExchangeList;
    const double rate = TProductCardService(*m_dm.ZConnection())
                            .RatePrice(m_dm.ProductZQ->fieldByName(QStringLiteral("pricecurrency")).asString(), list);
    RatePriceEdit->setText(
        pel::FormatFloat(QStringLiteral("0.00"), m_dm.ProductZQ->fieldByName(QStringLiteral("price")).asFloat() * rate));
}

// --- warehouse tab ---------------------------------------------------------------------------

void TProductDetailForm::LoadWarehouses()
{
    // Builds the statement anew on each call, because the product id and the optional limit to one
    // warehouse are part of its text. Called on loading and again after AddToWarehouse.
    pel::Query &w = *m_dm.ProductWarehouseZQ;
    const int id = IsNew() ? -1 : ProductID();
    // 0 means all warehouses. A default warehouse name from the options that gives no id of at
    // least 1 leaves it at 0, so the user sees the full list and not an empty one.
    int restrictTo = 0;
    if (m_dm.Options.OnlyLocalDefaultWarehouseProds && !m_dm.Options.DefWarehouseName.isEmpty()) {
        const int local = m_dm.GetWarehouseIDByName(m_dm.Options.DefWarehouseName);
        if (local >= 1)
            restrictTo = local;
    }
    // Free stock is the amount less the reserved and the reversed quantity: 10 - 3 - 1 gives 6.
    // The price with tax is price * (1 + rate/100), so 200 at 20 gives 240. The left joins keep a
    // stock row whose warehouse or tax is missing.
    const QString sql = QStringLiteral(
        "SELECT pw.*, CONCAT(w.name,'') AS name, pw.amount - pw.reservedamount - pw.reversedamount AS freeamount, "
        "pw.price * (1 + t.value/100) AS pricevat FROM productwarehouse AS pw LEFT JOIN warehouse AS w ON pw.warehouseid = "
        "w.warehouseid LEFT JOIN product AS p ON p.productid = pw.productid LEFT JOIN tax AS t ON t.taxid = p.taxid "
        "WHERE pw.productid = %1 %2 ORDER BY w.name")
                            .arg(id)
                            .arg(restrictTo > 0 ? QStringLiteral("AND pw.warehouseid = %1").arg(restrictTo) : QString());
    w.close();
    w.setSql(sql);
    // The statement joins four tables, so the dataset is told which one to write edits to and by
    // which key.
    w.setUpdateTable(QStringLiteral("productwarehouse"), QStringLiteral("productwarehouseid"));
    w.open();
    // With the option on, the amounts shown are passed to the service by warehouse id, and the
    // list is read again only if RecomputeStock reports a row. A product without an id or without
    // stock rows is skipped.
    if (m_dm.Options.CheckProductAmounts && id > 0 && !w.isEmpty()) {
        QHash<int, double> stored;
        const int wid = w.fieldByName(QStringLiteral("warehouseid")).index();
        const int amount = w.fieldByName(QStringLiteral("amount")).index();
        for (int r = 0; r < w.recordCount(); ++r)
            stored.insert(w.valueAt(r, wid).toInt(), w.valueAt(r, amount).toDouble());
        if (TProductCardService(*m_dm.ZConnection()).RecomputeStock(id, stored) > 0)
            w.refresh();
    }
    // Adds up the free stock of the rows shown. When the list is limited to one warehouse, the
    // total covers that one alone.
    double free = 0;
    const int freeIndex = w.fieldByName(QStringLiteral("freeamount")).index();
    for (int r = 0; r < w.recordCount(); ++r)
        free += w.valueAt(r, freeIndex).toDouble();
    FreeAmountLabel->setText(
        pel::Format(QStringLiteral("Ukupna slobodna količina: %s"), {pel::FormatFloat(QStringLiteral("0.######"), free, pel::FormatSettings::invariant())}));
    ShowGridColumns(WarehouseDBG, {QStringLiteral("amount"), QStringLiteral("name"), QStringLiteral("price"),
                                   QStringLiteral("pricevat"), QStringLiteral("reservedamount"),
                                   QStringLiteral("reversedamount"), QStringLiteral("freeamount"),
                                   QStringLiteral("orderedamount"), QStringLiteral("place"), QStringLiteral("minstock"),
                                   QStringLiteral("maxstock")});
    // The card and print buttons depend on whether there is a stock row, which may just have
    // changed.
    UpdateActions();
}

// Both histories start from the stock list, so without a row there is nothing to open. Stock
// selects the goods card, otherwise the warehouse card opens.
void TProductDetailForm::WarehouseCardExecute(bool Stock)
{
    if (!m_dm.ProductWarehouseZQ->isActive() || m_dm.ProductWarehouseZQ->isEmpty())
        return;
    Stock ? OpenStockHistory(m_dm, this) : OpenWareHistory(m_dm, this);
}

// The output wizard is given no grid of its own in the call, so the stock grid is made the
// console's active grid for the run and the earlier one is put back after it.
void TProductDetailForm::PrintWarehouses()
{
    if (!m_dm.Console)
        return;
    QTableView *previous = m_dm.Console->GetActiveGrid();
    m_dm.Console->SetActiveGrid(WarehouseDBG);
    m_dm.Console->RunWizard(text(CMN_OUTPUT_WIZ_NAME), QStringLiteral("title:") + PageControl->tabText(PageControl->currentIndex())
                                                           + QStringLiteral(" - ") + ProductName());
    m_dm.Console->SetActiveGrid(previous);
}

// Saves first, so that the labels are made from the stored price.
void TProductDetailForm::PriceLabels()
{
    ApplyChanges();
    if (!m_dm.Console)
        return;
    const pel::Query &w = *m_dm.ProductWarehouseZQ;
    // The warehouse of the current stock row, or an empty string when the product has none.
    const QString warehouse = w.isEmpty() ? QString() : w.fieldByName(QStringLiteral("warehouseid")).asString();
    // Builds the wizard's parameters as name:value pairs with semicolons between them. Product 12
    // in warehouse 3 gives
    // "productids:12;productquantities:1;documentnumber:Proizvod;warehouseid:3".
    m_dm.Console->RunWizard(text(CMN_PROD_INVENTORY_WIZ_NAME),
                            QStringLiteral("productids:%1;productquantities:1;documentnumber:%2;warehouseid:%3")
                                .arg(ProductID())
                                .arg(text(PROD_PRICE_LAB_CAP), warehouse));
}

// --- cash register ---------------------------------------------------------------------------

void TProductDetailForm::KasaGroupChosen(int Index)
{
    // The position in the box is translated through m_kasaGroupIDs. The empty entry has id 0 and
    // clears the field. A real group also brings the next free sort number in that group; clearing
    // the group leaves the sort number as it was.
    if (m_loadingGroups || Index < 0 || Index >= m_kasaGroupIDs.size())
        return;
    m_productBinder->BeginEdit();
    pel::Query &p = *m_dm.ProductZQ;
    const int group = m_kasaGroupIDs.at(Index);
    if (group > 0)
        p.fieldByName(QStringLiteral("kasagroupid")).setValue(group);
    else
        p.fieldByName(QStringLiteral("kasagroupid")).clear();
    if (group > 0)
        p.fieldByName(QStringLiteral("kasasort")).setValue(TProductCardService(*m_dm.ZConnection()).NextKasaSort(group));
    m_productBinder->Refresh();
}

// Asks for one free number and takes it only if exactly one came back. A product that has a number
// keeps it, so pressing the button again changes nothing. The number is stored with the next save.
void TProductDetailForm::AutoPLU(bool Colibri)
{
    if (HasPLU())
        return;
    QStringList plus;
    m_dm.GetPLUs(plus, 1, Colibri);
    if (plus.size() == 1) {
        m_productBinder->BeginEdit();
        m_dm.ProductZQ->fieldByName(QStringLiteral("kasaplu")).setAsString(plus.first());
        m_productBinder->Refresh();
    } else if (Colibri) {
        pel::MessageDlg(text(NO_PLU_WARN), pel::MessageKind::Warning, pel::Ok);
    }
}

// The number stays while the product is on a table's open bill. Otherwise the field is cleared in
// the edited row, and the change reaches the database with the next save.
void TProductDetailForm::DeletePLU()
{
    if (!HasPLU() || ProductID() <= 0)
        return;
    if (TProductCardService(*m_dm.ZConnection()).OnTableBills(ProductID())) {
        showError(text(PLU_ON_TABLES_ERR));
        return;
    }
    m_productBinder->BeginEdit();
    m_dm.ProductZQ->fieldByName(QStringLiteral("kasaplu")).clear();
    m_productBinder->Refresh();
}

// Adds a stock row for the default warehouse or for one the user picks. The row goes through the
// card service and not through the open dataset, which is why the list is loaded again at the end.
void TProductDetailForm::AddToWarehouse(bool Default)
{
    int warehouse = 0;
    if (Default) {
        warehouse = m_dm.GetDefWarehouseID();
    } else {
        TWarehouseDesc desc;
        if (!GetWarehouse(m_dm, desc, false, this))
            return;
        warehouse = desc.WarehouseID;
    }
    // Without a default warehouse there is nothing to add to: a stock row of no warehouse
    // would be counted nowhere.
    if (warehouse <= 0) {
        showError(text(NO_DEF_WAREHOUSE_ERR));
        return;
    }
    // The new stock row starts with the price the product row holds at this moment.
    const double price = m_dm.ProductZQ->fieldByName(QStringLiteral("price")).asFloat();
    if (TProductCardService(*m_dm.ZConnection()).AddToWarehouse(ProductID(), warehouse, price))
        pel::MessageDlg(text(WAREHOUSE_ADDED_INFO), pel::MessageKind::Information, pel::Ok);
    else
        pel::MessageDlg(text(WAREHOUSE_EXISTS_WARN), pel::MessageKind::Warning, pel::Ok);
    LoadWarehouses();
}

// --- picture and scanned document ------------------------------------------------------------

bool TProductDetailForm::FileError(bool ok, const QString &message)
{
    // Passes the result through, so that a caller can report a failure and leave in a single
    // condition.
    if (!ok)
        showError(message);
    return ok;
}

// Loads the product's picture from its file. The label is emptied and shrunk first, so that each
// early return leaves an empty tab and not an earlier picture.
void TProductDetailForm::ShowPicture()
{
    PictureLabel->clear();
    PictureLabel->resize(0, 0);
    if (IsNew() || ProductID() <= 0)
        return;
    const QString dir = m_dm.GetProductImageDir();
    if (dir.isEmpty())
        return;
    // A picture can lie under one of two file names; the second is tried when the first does not
    // exist. ClearPicture looks in the same order.
    QString path = m_dm.GetProductImageFilePath(ProductID());
    if (!QFileInfo::exists(path))
        path = m_dm.GetProductImageFilePathNew(ProductID());
    if (!QFileInfo::exists(path))
        return;
    QImageReader reader(path);
    // Applies the orientation stored in the file, so that a photo taken sideways is shown upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // A file that exists but cannot be decoded is named in the label, which tells it apart from a
    // product without a picture.
    if (image.isNull()) {
        PictureLabel->setText(pel::Format(QStringLiteral("Slika \"%s\" ne može da se pročita."), {path}));
        PictureLabel->adjustSize();
        return;
    }
    PictureLabel->setPixmap(QPixmap::fromImage(image));
    PictureLabel->adjustSize();
}

void TProductDetailForm::LoadPicture()
{
    // A refused save leaves a stored product's picture to be loaded all the same: the file does
    // not depend on the row's edits. A product never stored has no number to name it by.
    if (HasChanges())
        ApplyChanges();
    if (IsNew())
        return;
    // Handles a missing folder before a file is asked for. Yes creates the folder from the
    // settings; No lets the user choose an existing one, which is then kept as the picture folder
    // for later as well.
    QString dir = m_dm.GetProductImageDir();
    if (!QDir(dir).exists()) {
        if (pel::MessageDlg(text(IMAGE_DIR_MISSING), pel::MessageKind::Warning, pel::YesNo) == pel::mrYes) {
            if (!FileError(QDir().mkpath(dir), pel::Format(QStringLiteral("Direktorijum \"%s\" ne može da se napravi."), {dir})))
                return;
        } else {
            const QString chosen = BrowseDialog(text(PRD_IMAGE_DIR_TITLE));
            if (chosen.isEmpty() || !QDir(chosen).exists())
                return;
            m_dm.SetProductImageDir(chosen);
            dir = chosen;
        }
    }
    const QString file = pel::dialogs().getOpenFileName(QString(), dir, text(PICTURE_FILTER));
    if (file.isEmpty())
        return;
    // The copy takes the first of the two names, so ShowPicture finds it even when a file under
    // the second name is still there.
    const QString target = m_dm.GetProductImageFilePath(ProductID());
    if (!FileError(copyReplacing(file, target),
                   pel::Format(QStringLiteral("Slika nije kopirana u \"%s\"."), {target})))
        return;
    ShowPicture();
}

// Removes the file at once, so Cancel on the card does not bring it back. It deletes the file
// ShowPicture shows; if one exists under the other name, that one appears afterwards.
void TProductDetailForm::ClearPicture()
{
    if (pel::MessageDlg(text(PICTURE_DELETE_PROMPT), pel::MessageKind::Confirmation, pel::YesNo) != pel::mrYes)
        return;
    if (ProductID() <= 0)
        return;
    const QString dir = m_dm.GetProductImageDir();
    if (dir.isEmpty())
        return;
    QString path = m_dm.GetProductImageFilePath(ProductID());
    if (!QFileInfo::exists(path))
        path = m_dm.GetProductImageFilePathNew(ProductID());
    if (!QFileInfo::exists(path))
        return;
    if (!FileError(QFile::remove(path), pel::Format(QStringLiteral("Slika \"%s\" nije izbrisana."), {path})))
        return;
    ShowPicture();
}

// Opens the product's PDF, and asks for one to copy if there is none yet. The name comes from the
// id, "p42.pdf" for product 42, and DeleteScannedDocument builds it the same way.
void TProductDetailForm::ScannedDocument()
{
    const QString dir = m_dm.GetScannedDocumentFilePath();
    if (dir.isEmpty() || !QDir(dir).exists())
        return;
    const QString target = QDir(dir).filePath(QStringLiteral("p%1.pdf").arg(ProductID()));
    if (!QFileInfo::exists(target)) {
        const QString file = pel::dialogs().getOpenFileName(QStringLiteral("Učitaj PDF"), dir, QStringLiteral("PDF|*.pdf"));
        if (file.isEmpty())
            return;
        if (!FileError(copyReplacing(file, target),
                       pel::Format(QStringLiteral("Dokument nije kopiran u \"%s\"."), {target})))
            return;
    }
    // Reached with an existing document as well as with one just copied, so a newly chosen file is
    // opened right away.
    FileError(OpenFileWithDesktop(target), pel::Format(QStringLiteral("Dokument \"%s\" ne može da se otvori."), {target}));
}

// Deletes the file after a confirmation, independently of saving the card. A missing file gives no
// message.
void TProductDetailForm::DeleteScannedDocument()
{
    if (pel::MessageDlg(text(DOCUMENT_DELETE_PROMPT), pel::MessageKind::Confirmation, pel::YesNo) != pel::mrYes)
        return;
    const QString dir = m_dm.GetScannedDocumentFilePath();
    if (dir.isEmpty())
        return;
    const QString target = QDir(dir).filePath(QStringLiteral("p%1.pdf").arg(ProductID()));
    if (QFileInfo::exists(target))
        FileError(QFile::remove(target), pel::Format(QStringLiteral("Dokument \"%s\" nije izbrisan."), {target}));
}

// --- fixed asset -----------------------------------------------------------------------------

void TProductDetailForm::PickAssetDate(const QString &Field)
{
    // Lets the user pick one date of the fixed asset, starting from the stored one. If there is no
    // row yet or no valid date in it, the picker starts at today.
    pel::Query &fa = *m_dm.FixedAssetZQ;
    QDate date = fa.isEmpty() && !fa.isEditing() ? QDate() : fa.fieldByName(Field).asDate();
    if (!date.isValid())
        date = QDate::currentDate();
    if (!GetDate(date))
        return;
    m_assetBinder->BeginEdit();
    // BeginEdit may have started a new row, which needs its owner. For a product not yet stored
    // this is -1, and SaveSequence replaces it with the real id.
    fa.fieldByName(QStringLiteral("productid")).setValue(ProductID());
    // The depreciation period is kept in whole months, so both of its dates go through
    // FirstOfMonth. A new start date also sets the end date to the same day, so the end has to be
    // picked after the start. The other dates are stored as picked.
    if (Field == QLatin1String("depreciationstartdate") && date.isValid()) {
        fa.fieldByName(Field).setAsDate(FirstOfMonth(date));
        fa.fieldByName(QStringLiteral("depreciationenddate")).setAsDate(FirstOfMonth(date));
    } else if (Field == QLatin1String("depreciationenddate") && date.isValid()) {
        fa.fieldByName(Field).setAsDate(FirstOfMonth(date));
    } else {
        fa.fieldByName(Field).setAsDate(date);
    }
    m_assetBinder->Refresh();
}

// Writes the percentage worked out from the two depreciation dates over the one in the field. The
// user can still change it before saving.
void TProductDetailForm::CalculateDepreciation()
{
    m_assetBinder->BeginEdit();
    pel::Query &fa = *m_dm.FixedAssetZQ;
    fa.fieldByName(QStringLiteral("depreciationpercent"))
        .setAsFloat(DepreciationPercent(fa.fieldByName(QStringLiteral("depreciationstartdate")).asDate(),
                                        fa.fieldByName(QStringLiteral("depreciationenddate")).asDate()));
    m_assetBinder->Refresh();
}

// Asks the module for accounting or for tax depreciation for a group. Editing starts only after a
// group was chosen, so a missing module or a closed picker leaves the row alone.
void TProductDetailForm::DepreciationGroup(bool Accounting)
{
    if (!m_dm.Console)
        return;
    int group = 0;
    double percent = 0;
    if (Accounting) {
        pel::IntfPtr<IAccountingDepreciation> d;
        if (!m_dm.Console->FindModule(d) || !d->GetAccountingDepreciationGroup(group, percent))
            return;
    } else {
        pel::IntfPtr<IDepreciation> d;
        if (!m_dm.Console->FindModule(d) || !d->GetDepreciationGroup(group, percent))
            return;
    }
    m_assetBinder->BeginEdit();
    pel::Query &fa = *m_dm.FixedAssetZQ;
    fa.fieldByName(Accounting ? QStringLiteral("depreciationaccountinggroupid") : QStringLiteral("depreciationgroupid"))
        .setValue(group);
    fa.fieldByName(Accounting ? QStringLiteral("DepreciationAccountingGroupPercent") : QStringLiteral("DepreciationGroupPercent"))
        .setAsFloat(percent);
    // The accounting group sets the asset's own percentage each time. The tax group fills it only
    // when it is zero after rounding, so an own percentage of 12.5 stays.
    pel::Field &own = fa.fieldByName(QStringLiteral("depreciationpercent"));
    if (Accounting || BetterRoundTo(own.asFloat(), 2) == 0)
        own.setAsFloat(percent);
    m_assetBinder->Refresh();
}

// --- attributes and working operations -------------------------------------------------------

void TProductDetailForm::AddAttributes()
{
    // Fills one attribute row, slot by slot; n is the number of the next free slot. Leaving the
    // picker does not use up a slot, and the question whether to add more is still asked.
    pel::Query &a = *m_dm.ProductAttributeZQ;
    int n = 1;
    for (;;) {
        int attributeId = 0;
        int valueId = 0;
        QString name, value;
        bool required = false;
        if (GetAttribute(m_dm, attributeId, name, required, false, value, valueId, this)) {
            const QString suffix = QString::number(n);
            // The first attribute creates the row and gives it the general texts and a barcode
            // made from today's date and this attribute's id. Later ones edit the same row, which
            // has to remain the current one after post().
            if (n == 1) {
                a.append();
                a.fieldByName(QStringLiteral("productid")).setValue(ProductID());
                a.fieldByName(QStringLiteral("prodattribute")).setAsString(name);
                a.fieldByName(QStringLiteral("prodattributevalue")).setAsString(value);
                pel::HourGlass wait;
                a.fieldByName(QStringLiteral("prodattbarcode"))
                    .setAsString(m_dm.GenerateAttributeBarcode(QDate::currentDate(), attributeId));
            } else {
                a.edit();
            }
            // The slot number is part of the field names: the second attribute goes into
            // attributeprid2, attname2, attvalue2 and so on.
            a.fieldByName(QStringLiteral("attributeprid") + suffix).setValue(attributeId);
            a.fieldByName(QStringLiteral("prodattrequired") + suffix).setAsString(required ? QStringLiteral("y") : QStringLiteral("n"));
            a.fieldByName(QStringLiteral("attributeprvalueid") + suffix).setValue(valueId);
            a.fieldByName(QStringLiteral("attname") + suffix).setAsString(name);
            a.fieldByName(QStringLiteral("attvalue") + suffix).setAsString(value);
            a.post();
            ++n;
        }
        // After the fifth attribute n is 6 and there is no slot left, so the loop ends with a
        // message instead of the question.
        if (n > 5) {
            showError(text(MAX_ATTRIBUTES_ERR));
            break;
        }
        if (pel::MessageDlg(text(MORE_ATTRIBUTES_PROMPT), pel::MessageKind::Confirmation, pel::YesNo) != pel::mrYes)
            break;
    }
    UpdateActions();
}

// The row leaves the list at once but the database only with the next save, when applyUpdates
// sends it.
void TProductDetailForm::RemoveAttribute()
{
    pel::Query &a = *m_dm.ProductAttributeZQ;
    if (a.isActive() && !a.isEmpty())
        a.remove();
}

// Moves the current operation by one place: Direction is -1 for up and 1 for down. The rows stay
// what they are and exchange their sort numbers.
void TProductDetailForm::MoveOperation(int Direction)
{
    pel::Query &wo = *m_dm.ProductWorkingOperationZQ;
    if (wo.isEmpty() || wo.isEditing())
        return;
    const int from = wo.recNo();
    const int to = from + Direction;
    if (to < 1 || to > wo.recordCount())
        return;
    pel::Field &sort = wo.fieldByName(QStringLiteral("sort"));
    // With sort numbers 1, 2, 3 and the second row moved up, mine is 2 and theirs is 1. Row 1 gets
    // 2, row 2 gets 1, and sorting again puts the moved row first.
    const QVariant mine = sort.value();
    wo.setRecNo(to);
    const QVariant theirs = sort.value();
    wo.edit();
    sort.setValue(mine);
    wo.post();
    wo.setRecNo(from);
    wo.edit();
    sort.setValue(theirs);
    wo.post();
    // Sorting by the exchanged numbers changes the order shown. The cursor is then set to the new
    // place, so that pressing the button again moves the same operation further.
    wo.setSort(QStringLiteral("sort"));
    wo.setRecNo(to);
    UpdateActions();
}

// The row goes into edit only after the editor was accepted, so opening it just to read changes
// nothing. Without an operation there is no text to edit.
void TProductDetailForm::EditOperationDescription()
{
    pel::Query &wo = *m_dm.ProductWorkingOperationZQ;
    if (!wo.isActive() || (wo.isEmpty() && !wo.isEditing()))
        return;
    QString description = wo.fieldByName(QStringLiteral("description")).asString();
    if (!EditPWODesc(description, this))
        return;
    if (!wo.isEditing())
        wo.edit();
    wo.fieldByName(QStringLiteral("description")).setAsString(description);
}

// --- buttons ---------------------------------------------------------------------------------

void TProductDetailForm::RawMaterials()
{
    // The module is looked for before the card closes, so a missing one leaves the card open with
    // a message. The id is taken while the card is still open, then the components are shown.
    ApplyChanges();
    pel::IntfPtr<IProduction> production;
    if (!m_dm.Console || !m_dm.Console->FindModule(production)) {
        showError(noModule("Proizvodnja"));
        return;
    }
    const int id = ProductID();
    CloseCard();
    production->ShowProductComponents(id);
}

// Lists the products that use this one. The query is opened for the card's product before its
// window is made, and the card stays open behind it.
void TProductDetailForm::ProductsOfComponent()
{
    ApplyChanges();
    pel::IntfPtr<IProduction> production;
    if (!m_dm.Console || !m_dm.Console->FindModule(production)) {
        showError(noModule("Proizvodnja"));
        return;
    }
    pel::Query &q = *m_dm.ProductProductsZQ;
    q.close();
    q.paramByName(QStringLiteral("productid")).setValue(ProductID());
    q.open();
    auto *form = new TProductProductsForm(m_dm, ProductID(), ProductName(), this);
    form->exec();
}

// Packaging rows changed in the window are held back in ProductPackagingZQ until a save, so the
// card is saved again afterwards and closes only if that succeeds.
void TProductDetailForm::Packaging()
{
    ApplyChanges();
    auto *form = new TProductPackagingForm(m_dm, ProductID(), ProductName(), this);
    form->exec();
    if (ApplyChanges())
        CloseCard();
}

// The details are filled by the service directly in the database, so the open dataset has to be
// read again before the edits can show them. Saving first keeps typed details from being in edit
// at that moment.
void TProductDetailForm::LoadFromCategories()
{
    ApplyChanges();
    TProductCardService(*m_dm.ZConnection())
        .LoadDetailsFromCategories(ProductID(), m_dm.ProductZQ->fieldByName(QStringLiteral("price")).asFloat());
    m_dm.ProductDetailZQ->refresh();
    m_detailBinder->Refresh();
}

// Saves, opens the alternatives for the product's id and then closes the card, which asks if
// something is still pending.
void TProductDetailForm::Alternatives()
{
    ApplyChanges();
    AlternativesManage(m_dm, ProductID(), this);
    CloseCard();
}

// The copy is made in the database from the stored row, so the card is saved first.
void TProductDetailForm::CopyExecute()
{
    ApplyChanges();
    // The copy is made without code and barcode at once, so a unique code never stands in its way.
    TStringArr overrides{QStringLiteral("name=Kopija od ") + ProductName(), QStringLiteral("kasaplu=NULL"),
                         QStringLiteral("code=NULL"), QStringLiteral("barcode=NULL")};
    // The overrides are "field=value" texts, where NULL empties the field. The cash-register
    // number is emptied too, so that the copy does not share the original's.
    const int newId = m_dm.CopyProduct(ProductID(), overrides);
    if (newId > 0) {
        pel::MessageDlg(text(NEW_PRODUCT_INFO), pel::MessageKind::Information, pel::Ok);
    }
    // Comes after the copy is made: without the product module the copy exists but cannot be
    // opened from here.
    pel::IntfPtr<IProduct> product;
    if (!m_dm.Console || !m_dm.Console->FindModule(product)) {
        showError(noModule("Proizvodi"));
        return;
    }
    // The copy's card works on the same datasets: it opens only once this card is gone.
    if (newId <= 0 || !CloseCard())
        return;
    product->OpenProduct(newId, m_dm.GetDefWarehouseID());
}

// Shows the service objects linked to this product. The filter puts the id in both places, so
// product 42 gives "di.productid = 42 OR so.productid = 42".
void TProductDetailForm::ObjectsExecute()
{
    pel::IntfPtr<IService> service;
    if (!m_dm.Console || !m_dm.Console->FindModule(service))
        return;
    const int id = ProductID();
    service->ShowSObjects(QStringLiteral("di.productid = %1 OR so.productid = %1").arg(id),
                          windowTitle() + QLatin1Char(' ') + ProductName());
}

// Expects ProductZQ to stand on the product or to be in insert state, since the constructor reads
// the id and the values from it. Returns the result of the modal run.
int OpenProductCard(TProductDM &dm, QWidget *parent)
{
    auto *form = new TProductDetailForm(dm, parent);
    return form->ShowModal();
}

} // namespace product
