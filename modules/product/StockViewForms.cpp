/*
 * Shows stock figures in modal dialogs: the cards of one product, the stock lists and the
 * turnover. The base form supplies the grid, buttons, date fields, memory table setup and
 * printing; each derived form adds its filters and reloads its grid when Show is pressed. The
 * lists built on warehouse rows show a live query, while the cards and stock-card lists get
 * computed rows and copy them into a memory table. Forms delete themselves when closed, so they
 * are created with new and not touched after exec().
 */
#include "StockViewForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ReportEngine.h"
#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "core/PelUtils.h"
#include "forms/SmallDialogs.h"
#include "platform/AtomicFile.h"
#include "platform/Command.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/MemTable.h"
#include "platform/Query.h"
#include "plugin/DocumentIntf.h"
#include "plugin/IConsole.h"
#include "plugin/ProductIntf.h"

#include "CategoryUnit.h"
#include "ProductDMUnit.h"

namespace product {

namespace {

// Date fields are both filled and read back with this one format, so a change here must suit the
// code that receives their text as well.
const QString kIsoDate = QStringLiteral("yyyy-MM-dd");
const char *const kQuantity = "0.######";
const char *const kMoney = "#,##0.00";

QString today()
{
    return QDate::currentDate().toString(kIsoDate);
}

// A typed end date: a real "yyyy-mm-dd" date, or a clear refusal.
QDate typedEndDate(QLineEdit *edit)
{
    const QDate d = QDate::fromString(edit->text().trimmed(), kIsoDate);
    if (!d.isValid()) {
        // The focus moves before the throw, so the user is back in the wrong field once the
        // message is closed.
        edit->setFocus();
        throw pel::Error(QStringLiteral("Datum \"%1\" nije ispravan. Unesite datum u obliku gggg-mm-dd.")
                             .arg(edit->text()));
    }
    return d;
}

} // namespace

// ---- the shared frame ----

TStockViewForm::Busy::Busy()
{
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to an object's lifetime keeps them matched when a query throws, and lets two Busy objects
    // nest.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TStockViewForm::Busy::~Busy()
{
    QApplication::restoreOverrideCursor();
}

TStockViewForm::TStockViewForm(TProductDM &dm, const char *objectName, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QLatin1String(objectName));
    // The dialog is deleted when it closes, so it must come from new, and a pointer to it is dead
    // after exec() returns. A form on the stack would be destroyed twice.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(820, 560);
    m_layout = new QVBoxLayout(this);
    // The grid is created here but not placed: each derived constructor adds DBGrid and m_buttons
    // to m_layout after its own filter row, since the order of adding is the order on screen.
    DBGrid = new pel::DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setAutoColumnWidths(true);
    DBGrid->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    m_buttons = new QHBoxLayout;
    // The stretch comes first, so Print and Close sit at the right edge. A widget inserted at
    // index 0 lands to its left.
    m_buttons->addStretch();
    PrintButton = new QPushButton(QStringLiteral("Š&tampaj"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    m_buttons->addWidget(PrintButton);
    m_buttons->addWidget(CloseButton);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Adds a caption, a text field and a "..." button to the row and returns the field. The text can
// be typed freely and isn't checked here; whoever reads the field has to deal with a wrong date.
QLineEdit *TStockViewForm::addDateEdit(QLayout *row, const char *caption, const char *name, const QDate &value)
{
    row->addWidget(new QLabel(QString::fromUtf8(caption), this));
    auto *edit = new QLineEdit(value.toString(kIsoDate), this);
    edit->setObjectName(QLatin1String(name));
    edit->setMaximumWidth(110);
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
    button->setText(QStringLiteral("..."));
    row->addWidget(edit);
    row->addWidget(button);
    connect(button, &QToolButton::clicked, this, pel::Command([edit] {
        // The picker starts at today, not at the date already typed. When it returns false the
        // field keeps its text.
        QDate date = QDate::currentDate();
        if (GetDate(date))
            edit->setText(date.toString(kIsoDate));
    }));
    return edit;
}

// Builds a memory table from one list of (name, type, size, caption, format). The order of steps
// matters: field and index definitions come before createDataSet, and the labels and formats are
// set on the fields it creates. A null caption marks a helper field, such as an id, that stays
// hidden and can't be sorted by.
void TStockViewForm::defineTable(
    pel::MemTable &table, const QList<std::tuple<const char *, QMetaType::Type, int, const char *, const char *>> &defs)
{
    for (const auto &[name, type, size, caption, format] : defs)
        table.addFieldDef(QLatin1String(name), type, size);
    for (const auto &[name, type, size, caption, format] : defs) {
        if (!caption)
            continue;
        const QString n = QLatin1String(name);
        // Each visible field gets two indexes named after it: "price" gives "priceA" for ascending
        // and "priceD" for descending. The title click in setGridDataSet builds the same names, so
        // the suffixes must agree.
        table.addIndex(n + QLatin1Char('A'), n, {}, true);
        table.addIndex(n + QLatin1Char('D'), n, n, true);
    }
    table.createDataSet();
    for (const auto &[name, type, size, caption, format] : defs) {
        pel::Field &f = table.fieldByName(QLatin1String(name));
        if (caption)
            f.setDisplayLabel(QString::fromUtf8(caption));
        else
            f.setVisible(false);
        if (format)
            f.setDisplayFormat(QLatin1String(format));
    }
}

// Binds the dataset and chooses how titles sort: not at all, through the grid's own sorting for a
// query, or by switching indexes for a memory table. Call it once per form, since a second call
// would connect a second click handler and each click would switch the order twice.
void TStockViewForm::setGridDataSet(pel::DataSet *ds, bool sortable)
{
    DBGrid->setDataSet(ds);
    auto *table = qobject_cast<pel::MemTable *>(ds);
    if (!sortable)
        return;
    if (!table) {
        DBGrid->setTitleSort(true);
        return;
    }
    // The memory tables switch between the "A" and "D" index of the clicked field.
    DBGrid->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, pel::Command([this, table](int column) {
        // A grid column is not a field number, because hidden fields may take no column; the model
        // translates one to the other, and a negative result means there is no field.
        const int f = DBGrid->dataSetModel()->fieldIndexOfColumn(column);
        if (f < 0)
            return;
        const QString ascending = table->field(f).name() + QLatin1Char('A');
        // Fields without a caption got no index in defineTable, and asking for a missing one is
        // avoided here.
        if (!table->indexNames().contains(ascending))
            return;
        // The first click on "amount" selects "amountA", the second "amountD", the third "amountA"
        // again. Coming from another field's index, the order always starts ascending.
        table->setIndexName(table->indexName() == ascending ? table->field(f).name() + QLatin1Char('D') : ascending);
    }));
}

// Hands the grid to the output wizard as the console's active grid, with the window title and the
// given header in one parameter string. Without a console it does nothing.
void TStockViewForm::PrintGrid(const QString &header)
{
    IConsole *console = m_dm.Console;
    if (!console)
        return;
    QTableView *previous = console->GetActiveGrid();
    console->SetActiveGrid(DBGrid);
    try {
        console->RunWizard(QString::fromUtf8(CMN_OUTPUT_WIZ_NAME),
                           QStringLiteral("title:") + windowTitle() + QStringLiteral(";header:") + header);
    } catch (...) {
        // The previous grid is put back on failure too; otherwise the console would keep pointing
        // at a grid that is deleted with this dialog.
        console->SetActiveGrid(previous);
        throw;
    }
    console->SetActiveGrid(previous);
}

void TStockViewForm::OpenProduct(int productID)
{
    pel::IntfPtr<IProduct> product;
    if (!m_dm.Console || !m_dm.Console->FindModule(product)) {
        pel::ShowError(pel::Format(QString::fromUtf8(CMN_NO_MODULE), {QStringLiteral("Proizvodi")}));
        return;
    }
    // The product is opened with the default warehouse from the data module, not with the one this
    // form lists.
    product->OpenProduct(productID, m_dm.GetDefWarehouseID());
}

// ---- cards ----

TCardForm::TCardForm(TProductDM &dm, bool stockCard, QWidget *parent)
    : TStockViewForm(dm, stockCard ? "StockHistoryForm" : "WareHistoryForm", parent), m_stockCard(stockCard)
{
    setWindowTitle(stockCard ? QStringLiteral("Robna kartica") : QStringLiteral("Magacinska kartica"));
    setProperty("helpContext", stockCard ? 15012 : 15011);
    // Product and warehouse are copied once from the current rows of the shared queries, so the
    // card stays on them even if those rows change later. Both queries must stand on a row when
    // the form is created.
    ProductID = dm.ProductZQ->fieldByName(QStringLiteral("productid")).asInteger();
    ProductName = dm.ProductZQ->fieldByName(QStringLiteral("name")).asString();
    ProductCode = dm.ProductZQ->fieldByName(QStringLiteral("code")).asString();
    WarehouseID = dm.ProductWarehouseZQ->fieldByName(QStringLiteral("warehouseid")).asInteger();
    WarehouseName = dm.ProductWarehouseZQ->fieldByName(QStringLiteral("name")).asString();

    auto *top = new QHBoxLayout;
    const QDate now = QDate::currentDate();
    // The period starts on 1 January of the current year and ends today.
    FromDateEdit = addDateEdit(top, "Od datuma", "FromDateEdit", QDate(now.year(), 1, 1));
    ToDateEdit = addDateEdit(top, "Do datuma", "ToDateEdit", now);
    ShowButton = new QPushButton(QStringLiteral("&Prikaži"), this);
    ShowButton->setObjectName(QStringLiteral("ShowButton"));
    // As the default button it also answers Enter typed in a date field.
    ShowButton->setDefault(true);
    top->addWidget(ShowButton);
    top->addStretch();
    m_layout->addLayout(top);

    CardCDS = new pel::MemTable(this);
    CardCDS->setObjectName(QStringLiteral("CardCDS"));
    // The rows are appended by position, so the order of these fields must match the values in the
    // fill() of the derived form. A column added here needs a value at the same place there.
    if (stockCard)
        defineTable(*CardCDS, {{"date", QMetaType::QDate, 0, "Datum", nullptr},
                               {"document", QMetaType::QString, 50, "Dokument", nullptr},
                               {"partner", QMetaType::QString, 100, "Partner", nullptr},
                               {"amountin", QMetaType::Double, 0, "Kol. ulaz", kQuantity},
                               {"amountout", QMetaType::Double, 0, "Kol. izlaz", kQuantity},
                               {"amountbalance", QMetaType::Double, 0, "Kol. stanje", kQuantity},
                               {"price", QMetaType::Double, 0, "Cena", "#,##0.00##"},
                               {"debit", QMetaType::Double, 0, "Duguje", kMoney},
                               {"credit", QMetaType::Double, 0, "Potražuje", kMoney},
                               {"balance", QMetaType::Double, 0, "Saldo", kMoney},
                               {"documentid", QMetaType::Int, 0, nullptr, nullptr}});
    else
        defineTable(*CardCDS, {{"documentdate", QMetaType::QDate, 0, "Datum", nullptr},
                               {"document", QMetaType::QString, 50, "Dokument", nullptr},
                               {"partner", QMetaType::QString, 100, "Partner", nullptr},
                               {"amountin", QMetaType::Double, 0, "Kol. ulaz", kQuantity},
                               {"amountout", QMetaType::Double, 0, "Kol. izlaz", kQuantity},
                               {"amountbalance", QMetaType::Double, 0, "Kol. stanje", kQuantity},
                               {"documentid", QMetaType::Int, 0, nullptr, nullptr}});
    // The card keeps the order of its movements: no sorting by title.
    setGridDataSet(CardCDS, false);
    // The card opens empty and loads on the first click. ShowButtonClick ends in the derived
    // form's fill(), which can't run from this constructor because the derived part, with its
    // labels, doesn't exist yet.
    connect(ShowButton, &QPushButton::clicked, this, pel::Command([this] { ShowButtonClick(); }));
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, pel::Command([this] { GridDblClick(); }));
}

QString TCardForm::Header() const
{
    // Gives the two dates as typed, one per line. TStockHistoryForm splits this text at "\r\n" for
    // its report, so the separator must stay the same in both places.
    return QStringLiteral("Od datuma %1\r\nDo datuma %2").arg(FromDateEdit->text(), ToDateEdit->text());
}

QString TCardForm::Title() const
{
    // For product "Brašno" with code "B1" in warehouse "Centrala" the stock card gives "Robna
    // kartica: Brašno - B1 - Centrala".
    return windowTitle() + QStringLiteral(": ") + ProductName + QStringLiteral(" - ") + ProductCode +
           QStringLiteral(" - ") + WarehouseName;
}

// Checks the dates, computes the whole card and only then replaces the rows. A refused date or a
// failed query therefore leaves the previous card on screen.
void TCardForm::ShowButtonClick()
{
    // Any length but ten characters counts as the earliest date; ten characters must be a date.
    const QDate start = MyDateStrToDate(FromDateEdit->text());
    const QDate end = typedEndDate(ToDateEdit);
    Busy busy;
    TStockCards cards(*m_dm.ZConnection());
    // Both kinds of card return the same list type; fill() of the derived form picks the columns
    // it shows.
    const TCardList list = m_stockCard ? cards.StockCard(ProductID, WarehouseID, start, end)
                                       : cards.WarehouseCard(ProductID, WarehouseID, start, end);
    // The grid isn't updated while the rows are replaced. The catch block turns updates on again
    // before passing the error on, or the grid would stay frozen.
    CardCDS->disableControls();
    try {
        CardCDS->emptyDataSet();
        fill(list);
    } catch (...) {
        CardCDS->enableControls();
        throw;
    }
    CardCDS->enableControls();
    CardCDS->first();
}

void TCardForm::GridDblClick()
{
    if (!CardCDS->isActive() || CardCDS->isEmpty())
        return;
    const int id = CardCDS->fieldByName(QStringLiteral("documentid")).asInteger();
    // On the stock card a row with a document id of 0 or less opens nothing. The warehouse card
    // passes its id on as it is.
    if (m_stockCard && id <= 0)
        return;
    pel::IntfPtr<IDocument> document;
    // Unlike OpenProduct, a missing console or document module is passed over without a message.
    if (!m_dm.Console || !m_dm.Console->FindModule(document))
        return;
    document->OpenDocument(id);
}

TWareHistoryForm::TWareHistoryForm(TProductDM &dm, QWidget *parent) : TCardForm(dm, false, parent)
{
    // The base constructor has already added the date row, so the grid, the totals and the buttons
    // follow below it. Factor 1 gives the grid all the spare height.
    m_layout->addWidget(DBGrid, 1);
    auto *totals = new QHBoxLayout;
    totals->addStretch();
    // Each pair holds the address of a label member, so the loop creates the label and stores it
    // in the form through that pointer.
    for (auto [label, name] : {std::pair{&TotalInLabel, "TotalInLabel"}, std::pair{&TotalOutLabel, "TotalOutLabel"},
                               std::pair{&BalanceLabel, "BalanceLabel"}}) {
        *label = new QLabel(pel::FormatFloat(QStringLiteral("#,##0.000"), 0), this);
        (*label)->setObjectName(QLatin1String(name));
        (*label)->setMinimumWidth(110);
        (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(*label);
    }
    m_layout->addLayout(totals);
    m_layout->addLayout(m_buttons);
    connect(PrintButton, &QPushButton::clicked, this, pel::Command([this] { PrintButtonClick(); }));
}

void TWareHistoryForm::fill(const TCardList &list)
{
    // The values follow the field order of the warehouse card's table in TCardForm, which has no
    // price or money columns.
    for (const TCardRow &r : list.Rows)
        CardCDS->appendRecord({r.Date, r.Document, r.Partner, r.In, r.Out, r.Balance, r.DocumentID});
    const QString f = QStringLiteral("#,##0.000");
    // The totals arrive with the list and aren't summed from the grid, so they must be set in the
    // same call as the rows to stay in step with them.
    TotalInLabel->setText(pel::FormatFloat(f, list.TotalIn));
    TotalOutLabel->setText(pel::FormatFloat(f, list.TotalOut));
    BalanceLabel->setText(pel::FormatFloat(f, list.Balance));
}

void TWareHistoryForm::PrintButtonClick()
{
    IConsole *console = m_dm.Console;
    if (!console)
        return;
    // Works as PrintGrid does, including putting the previous grid back after an error, but prints
    // Title(), which names the product and the warehouse, where PrintGrid gives just the window
    // title.
    QTableView *previous = console->GetActiveGrid();
    console->SetActiveGrid(DBGrid);
    try {
        console->RunWizard(QString::fromUtf8(CMN_OUTPUT_WIZ_NAME),
                           QStringLiteral("title:") + Title() + QStringLiteral(";header:") + Header());
    } catch (...) {
        console->SetActiveGrid(previous);
        throw;
    }
    console->SetActiveGrid(previous);
}

TStockHistoryForm::TStockHistoryForm(TProductDM &dm, QWidget *parent) : TCardForm(dm, true, parent)
{
    auto *price = new QHBoxLayout;
    price->addWidget(new QLabel(QStringLiteral("Trenutna cena po robnim karticama:"), this));
    // Reads back the text that addDateEdit has just written in the same format, so the date is
    // today. The price is computed once for the opened form, and pressing Show doesn't recompute
    // it.
    const QDate end = QDate::fromString(ToDateEdit->text(), kIsoDate);
    AveragePriceLabel = new QLabel(
        pel::FormatFloat(QString::fromLatin1(kMoney), TStockCards(*dm.ZConnection()).AveragePrice(ProductID, WarehouseID, end)),
        this);
    AveragePriceLabel->setObjectName(QStringLiteral("AveragePriceLabel"));
    price->addWidget(AveragePriceLabel);
    price->addStretch();
    m_layout->addLayout(price);
    m_layout->addWidget(DBGrid, 1);
    m_layout->addLayout(m_buttons);
    connect(PrintButton, &QPushButton::clicked, this, pel::Command([this] { PrintButtonClick(); }));
}

void TStockHistoryForm::fill(const TCardList &list)
{
    // Two balances are stored: r.Balance is the quantity and goes to amountbalance, r.Value is the
    // money and goes to balance. Swapping them would compile without a warning, since both are
    // numbers.
    for (const TCardRow &r : list.Rows)
        CardCDS->appendRecord({r.Date, r.Document, r.Partner, r.In, r.Out, r.Balance, r.Price, r.Debit, r.Credit, r.Value,
                               r.DocumentID});
}

void TStockHistoryForm::PrintButtonClick()
{
    TReportEngine engine;
    engine.SetConnection(m_dm.ZConnection());
    // The header's two lines become two list entries. The list is passed by address, so it has to
    // live until the report call returns.
    const QStringList lines = Header().split(QStringLiteral("\r\n"));
    // The report works on the table the grid shows and may move its current row. The bookmark
    // brings the user back to the row selected before printing, if it is still valid.
    const pel::Bookmark mark = CardCDS->bookmark();
    engine.ExecuteStockCardReport(CardCDS, m_dm.ProductZQ, Title(), &lines);
    if (CardCDS->bookmarkValid(mark))
        CardCDS->gotoBookmark(mark);
}

void OpenWareHistory(TProductDM &dm, QWidget *parent)
{
    // exec() blocks until the card is closed, and the form then deletes itself, so there is no
    // delete here and the pointer must not be used afterwards.
    auto *form = new TWareHistoryForm(dm, parent);
    form->exec();
}

void OpenStockHistory(TProductDM &dm, QWidget *parent)
{
    auto *form = new TStockHistoryForm(dm, parent);
    form->exec();
}

// ---- stock lists from the warehouse rows ----

TInventoryListForm::TInventoryListForm(TProductDM &dm, Kind kind, int warehouseID, const QString &warehouseName,
                                       QWidget *parent)
    : TStockViewForm(dm,
                     kind == Warehouse       ? "InventoryForm"
                     : kind == AllWarehouses ? "InventoryAllWarehousesForm"
                                             : "InventoryAttributeForm",
                     parent),
      m_kind(kind), m_warehouseID(warehouseID)
{
    // Only the two kinds tied to one warehouse show its name. For all warehouses the name isn't
    // used, and ShowButtonClick leaves the warehouse id out of the query too.
    switch (kind) {
    case Warehouse:
        setWindowTitle(QStringLiteral("Zalihe magacina (magacinske cene) - ") + warehouseName);
        break;
    case AllWarehouses:
        setWindowTitle(QStringLiteral("Zalihe (količine iz svih magacina)"));
        break;
    case Attribute:
        setWindowTitle(QStringLiteral("Zalihe magacina (atributi) - ") + warehouseName);
        break;
    }
    auto *top = new QHBoxLayout;
    ExcludeServicesCB = new QCheckBox(QStringLiteral("Isključi usluge iz zaliha magacina"), this);
    ExcludeServicesCB->setObjectName(QStringLiteral("ExcludeServicesCB"));
    ExcludeServicesCB->setChecked(true);
    ExcludeZeroCB = new QCheckBox(QStringLiteral("Isključi proizvode sa nultom količinom"), this);
    ExcludeZeroCB->setObjectName(QStringLiteral("ExcludeZeroCB"));
    ExcludeZeroCB->setChecked(true);
    ShowButton = new QPushButton(QStringLiteral("&Prikaži"), this);
    ShowButton->setObjectName(QStringLiteral("ShowButton"));
    ShowButton->setDefault(true);
    top->addWidget(ExcludeServicesCB);
    top->addWidget(ExcludeZeroCB);
    top->addWidget(ShowButton);
    top->addStretch();
    m_layout->addLayout(top);
    m_layout->addWidget(DBGrid, 1);
    if (kind == Warehouse) {
        // The total exists only for the warehouse kind. ShowButtonClick tests the same kind before
        // writing to it, so the two conditions must change together.
        TotalLabel = new QLabel(this);
        TotalLabel->setObjectName(QStringLiteral("TotalLabel"));
        m_layout->addWidget(TotalLabel);
    }
    m_layout->addLayout(m_buttons);

    InventoryZQ = new pel::Query(dm.ZConnection(), this);
    InventoryZQ->setObjectName(QStringLiteral("InventoryZQ"));
    setGridDataSet(InventoryZQ, true);
    connect(ShowButton, &QPushButton::clicked, this, pel::Command([this] { ShowButtonClick(); }));
    connect(PrintButton, &QPushButton::clicked, this,
            pel::Command([this] { PrintGrid(QStringLiteral("Datum ") + today()); }));
    // The list by attributes has no double click. In the other two the product id is read from a
    // column that ShowButtonClick hides but that stays in the query.
    if (kind != Attribute)
        connect(DBGrid, &QAbstractItemView::doubleClicked, this, pel::Command([this] {
                    if (InventoryZQ->isActive() && !InventoryZQ->isEmpty())
                        OpenProduct(InventoryZQ->fieldByName(QStringLiteral("productid")).asInteger());
                }));
    // This list loads as soon as it opens. The call has to stay last, because it reads both check
    // boxes and uses the query and, for the warehouse kind, the total label created above.
    ShowButtonClick();
}

void TInventoryListForm::ShowButtonClick()
{
    // Both flags mean "leave out": a ticked box passes true, and services or products with zero
    // quantity are excluded.
    const bool services = ExcludeServicesCB->isChecked(), zero = ExcludeZeroCB->isChecked();
    const QString sql = m_kind == Warehouse       ? InventorySQL(services, zero)
                        : m_kind == AllWarehouses ? InventoryAllWarehousesSQL(services, zero)
                                                  : InventoryAttributeSQL(services, zero);
    Busy busy;
    // A failed statement leaves the list as it was.
    pel::Query fresh(m_dm.ZConnection());
    fresh.setSql(sql);
    // The statement for all warehouses is run without the IDWarehouse parameter. The other two
    // need it set before open().
    if (m_kind != AllWarehouses)
        fresh.paramByName(QStringLiteral("IDWarehouse")).setValue(m_warehouseID);
    // A trial run: if the statement throws here, InventoryZQ still holds the old rows. Only after
    // it succeeds is the shown query closed and given the new text, at the cost of running the
    // statement twice.
    fresh.open();
    fresh.close();
    InventoryZQ->close();
    InventoryZQ->setSql(sql);
    if (m_kind != AllWarehouses)
        InventoryZQ->paramByName(QStringLiteral("IDWarehouse")).setValue(m_warehouseID);
    InventoryZQ->open();
    struct Col
    {
        const char *name, *caption, *format;
    };
    // Lists the visible columns of this kind with caption and number format. A query field missing
    // here is hidden, so a new SQL column needs an entry to be seen.
    QList<Col> cols;
    if (m_kind == Warehouse)
        cols = {{"name", "Proizvod", nullptr},     {"code", "Kod", nullptr},          {"unitname", "JM", nullptr},
                {"amount", "Količina", kQuantity}, {"price", "Cena", kMoney},         {"pricevat", "Cena+PDV", kMoney},
                {"ProductValue", "Vrednost", kMoney}, {"productvaluevat", "Vred.+PDV", kMoney}};
    else if (m_kind == AllWarehouses)
        cols = {{"name", "Proizvod", nullptr}, {"code", "Kod", nullptr}, {"unitname", "JM", nullptr},
                {"sumamount", "Količina", kQuantity}};
    else
        cols = {{"name", "Proizvod", nullptr},       {"code", "Kod", nullptr},
                {"unitname", "JM", nullptr},         {"attname1", "Atribut 1", nullptr},
                {"attvalue1", "Vrednost atr. 1", nullptr}, {"attname2", "Atribut 2", nullptr},
                {"attvalue2", "Vrednost atr. 2", nullptr}, {"prodattbarcode", "Barkod", nullptr},
                {"amount", "Količina", kQuantity}};
    QStringList shown;
    for (const Col &c : cols)
        shown << QLatin1String(c.name);
    // Runs after open(), when the fields of the new result can be walked, and on each load,
    // because setSql has replaced the statement.
    for (int i = 0; i < InventoryZQ->fieldCount(); ++i) {
        pel::Field &f = InventoryZQ->field(i);
        // The comparison is case-sensitive: "ProductValue" and "productvaluevat" must be spelled
        // exactly as the query names its fields, or the column is hidden.
        const int at = shown.indexOf(f.name());
        f.setVisible(at >= 0);
        if (at < 0)
            continue;
        f.setDisplayLabel(QString::fromUtf8(cols[at].caption));
        if (cols[at].format)
            f.setDisplayFormat(QLatin1String(cols[at].format));
    }
    if (m_kind == Warehouse) {
        // Summed in long double, which on platforms where it is wider than double keeps rounding
        // errors of long lists out of the shown total.
        long double value = 0, valueVat = 0;
        // One walk over the rows shown.
        for (int row = 0; row < InventoryZQ->recordCount(); ++row) {
            // Values are read by row number, without stepping the current row through the list.
            // Rows worth 100.00 and 250.50 give a total of 350.50.
            value += InventoryZQ->valueAt(row, InventoryZQ->fieldByName(QStringLiteral("ProductValue")).index()).toDouble();
            valueVat += InventoryZQ->valueAt(row, InventoryZQ->fieldByName(QStringLiteral("productvaluevat")).index()).toDouble();
        }
        TotalLabel->setText(QStringLiteral("Ukupna vrednost: %1  Ukupna vrednost sa PDV-om: %2")
                                .arg(pel::FormatFloat(QLatin1String(kMoney), static_cast<double>(value)),
                                     pel::FormatFloat(QLatin1String(kMoney), static_cast<double>(valueVat))));
    }
    InventoryZQ->first();
}

// Returns when the user closes the list. The data module must outlive the dialog, which keeps a
// reference to it.
void OpenWarehouseInventory(TProductDM &dm, int WarehouseID, const QString &WarehouseName, QWidget *parent)
{
    (new TInventoryForm(dm, WarehouseID, WarehouseName, parent))->exec();
}

void OpenInventoryAllWarehouses(TProductDM &dm, QWidget *parent)
{
    (new TInventoryAllWarehousesForm(dm, parent))->exec();
}

void OpenWarehouseInventoryAttribute(TProductDM &dm, int WarehouseID, const QString &WarehouseName, QWidget *parent)
{
    (new TInventoryAttributeForm(dm, WarehouseID, WarehouseName, parent))->exec();
}

// ---- stock-card lists ----

TInventoryStockPriceForm::TInventoryStockPriceForm(TProductDM &dm, int warehouseID, const QString &warehouseName,
                                                   QWidget *parent)
    : TStockViewForm(dm, "InventoryStockPriceForm", parent), m_warehouseID(warehouseID)
{
    setWindowTitle(QStringLiteral("Zalihe magacina (cene sa robnih kartica) - ") + warehouseName);
    setProperty("helpContext", 15004);
    auto *top = new QHBoxLayout;
    ToDateEdit = addDateEdit(top, "Do datuma", "ToDateEdit", QDate::currentDate());
    ShowButton = new QPushButton(QStringLiteral("&Prikaži"), this);
    ShowButton->setObjectName(QStringLiteral("ShowButton"));
    ShowButton->setDefault(true);
    top->addWidget(ShowButton);
    top->addStretch();
    m_layout->addLayout(top);
    m_layout->addWidget(DBGrid, 1);
    // Nothing is computed until Show is pressed, so the total starts as a fixed zero that matches
    // the empty grid.
    TotalLabel = new QLabel(QStringLiteral("Ukupna vrednost: 0.00"), this);
    TotalLabel->setObjectName(QStringLiteral("TotalLabel"));
    m_layout->addWidget(TotalLabel);
    m_layout->addLayout(m_buttons);
    InventoryCDS = new pel::MemTable(this);
    InventoryCDS->setObjectName(QStringLiteral("InventoryCDS"));
    // ShowButtonClick appends its records in this order. The product id comes last and has no
    // caption, so it is hidden and gets no sort indexes.
    defineTable(*InventoryCDS, {{"name", QMetaType::QString, 100, "Proizvod", nullptr},
                                {"code", QMetaType::QString, 50, "Kod", nullptr},
                                {"unitname", QMetaType::QString, 15, "JM", nullptr},
                                {"amount", QMetaType::Double, 0, "Količina", kQuantity},
                                {"price", QMetaType::Double, 0, "Cena", kMoney},
                                {"productvalue", QMetaType::Double, 0, "Vrednost", kMoney},
                                {"productid", QMetaType::Int, 0, nullptr, nullptr}});
    setGridDataSet(InventoryCDS, true);
    connect(ShowButton, &QPushButton::clicked, this, pel::Command([this] { ShowButtonClick(); }));
    connect(PrintButton, &QPushButton::clicked, this,
            pel::Command([this] { PrintGrid(QStringLiteral("Datum ") + ToDateEdit->text()); }));
}

void TInventoryStockPriceForm::ShowButtonClick()
{
    Busy busy;
    // The list is computed before the table is emptied, so an error here keeps the old rows and
    // total. The date goes on as typed, without a check in this form.
    const TStockPriceList list = TStockCardLists(*m_dm.ZConnection()).StockPrices(m_warehouseID, ToDateEdit->text());
    InventoryCDS->disableControls();
    InventoryCDS->emptyDataSet();
    for (const TStockPriceRow &r : list.Rows)
        InventoryCDS->appendRecord({r.Name, r.Code, r.UnitName, r.Amount, r.Price, r.Value, r.ProductID});
    InventoryCDS->enableControls();
    // The total belongs to the computed list, so it covers the same rows and date as the grid,
    // whatever order the user sorts them in.
    TotalLabel->setText(QStringLiteral("Ukupna vrednost: ") + pel::FormatFloat(QLatin1String(kMoney), list.Total));
    InventoryCDS->first();
}

TInventoryQuantityForm::TInventoryQuantityForm(TProductDM &dm, int scope, const QString &warehouseName, QWidget *parent)
    : TStockViewForm(dm, "InventoryQuantityForm", parent), m_scope(scope)
{
    // A scope of 1 or more adds the warehouse name to the title; with 0 or less the name is
    // ignored. The same number later selects the quantities and the organization unit of the
    // export.
    setWindowTitle(QStringLiteral("Zalihe (količine sa robnih kartica)") +
                   (scope >= 1 ? QStringLiteral(" - ") + warehouseName : QString()));
    auto *top = new QHBoxLayout;
    ToDateEdit = addDateEdit(top, "Do datuma", "ToDateEdit", QDate::currentDate());
    ShowButton = new QPushButton(QStringLiteral("&Prikaži"), this);
    ShowButton->setObjectName(QStringLiteral("ShowButton"));
    ShowButton->setDefault(true);
    top->addWidget(ShowButton);
    top->addStretch();
    m_layout->addLayout(top);
    m_layout->addWidget(DBGrid, 1);
    ExportButton = new QPushButton(QStringLiteral("Izvezi za RFZO"), this);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    // Index 0 is before the stretch added by the base form, so Export stands at the left edge,
    // apart from Print and Close.
    m_buttons->insertWidget(0, ExportButton);
    m_layout->addLayout(m_buttons);
    InventoryCDS = new pel::MemTable(this);
    InventoryCDS->setObjectName(QStringLiteral("InventoryCDS"));
    defineTable(*InventoryCDS, {{"name", QMetaType::QString, 100, "Proizvod", nullptr},
                                {"code", QMetaType::QString, 50, "Kod", nullptr},
                                {"unitname", QMetaType::QString, 15, "JM", nullptr},
                                {"amountin", QMetaType::Double, 0, "Kol. ulaz", kQuantity},
                                {"amountout", QMetaType::Double, 0, "Kol. izlaz", kQuantity},
                                {"amountbalance", QMetaType::Double, 0, "Kol. stanje", kQuantity},
                                {"productid", QMetaType::Int, 0, nullptr, nullptr}});
    setGridDataSet(InventoryCDS, true);
    connect(ShowButton, &QPushButton::clicked, this, pel::Command([this] { ShowButtonClick(); }));
    connect(ExportButton, &QPushButton::clicked, this, pel::Command([this] { ExportButtonClick(); }));
    connect(PrintButton, &QPushButton::clicked, this,
            pel::Command([this] { PrintGrid(QStringLiteral("Datum ") + ToDateEdit->text()); }));
}

void TInventoryQuantityForm::ShowButtonClick()
{
    Busy busy;
    // The text is copied once, so the date used for the computation and the one remembered below
    // are the same.
    const QString date = ToDateEdit->text();
    const std::vector<TQuantityRow> rows = TStockCardLists(*m_dm.ZConnection()).Quantities(m_scope, date);
    InventoryCDS->disableControls();
    InventoryCDS->emptyDataSet();
    for (const TQuantityRow &r : rows)
        InventoryCDS->appendRecord({r.Name, r.Code, r.UnitName, r.In, r.Out, r.Balance, r.ProductID});
    InventoryCDS->enableControls();
    InventoryCDS->first();
    // Set last, when the rows are in the table. If the computation fails, the old date stays with
    // the old rows, and ExportButtonClick can rely on the pair.
    m_shownDate = date;
}

QByteArray TInventoryQuantityForm::GetRFZO(const QString &CompanyNumber, const QList<int> &CategoryIDs)
{
    // The export takes its quantities from the rows in the table and doesn't compute them again,
    // so the file agrees with the list on screen.
    std::vector<TRFZORow> rows;
    rows.reserve(InventoryCDS->recordCount());
    for (int row = 0; row < InventoryCDS->recordCount(); ++row)
        rows.push_back({InventoryCDS->valueAt(row, InventoryCDS->fieldByName(QStringLiteral("productid")).index()).toInt(),
                        InventoryCDS->valueAt(row, InventoryCDS->fieldByName(QStringLiteral("code")).index()).toString(),
                        InventoryCDS->valueAt(row, InventoryCDS->fieldByName(QStringLiteral("amountbalance")).index()).toDouble()});
    pel::Connection &c = *m_dm.ZConnection();
    // The namespace is needed because the member function of the same name hides the free function
    // that builds the document. The date passed is the one the rows were computed for, not the
    // current text of the field.
    return product::GetRFZO(c, CompanyNumber, RFZOOrganizationUnit(c, m_scope), m_shownDate, rows, CategoryIDs);
}

void TInventoryQuantityForm::ExportButtonClick()
{
    // The file states the stock on the date the rows were computed for.
    if (!m_shownDate.isNull() && ToDateEdit->text() != m_shownDate) {
        pel::ShowError(QStringLiteral("Datum je promenjen posle prikaza liste. Pritisnite \"Prikaži\" pa ponovo "
                                      "izvezite datoteku."));
        return;
    }
    const QString number = TDBIniFile(m_dm.ZConnection()).ReadString(QStringLiteral("CompanyInfo"), QStringLiteral("Number"), {});
    QString paths;
    TIntArray ids;
    // Cancelling the category choice, or confirming it with nothing chosen, ends the export before
    // a file name is asked for.
    if (!CatGet(*m_dm.ZConnection(), paths, ids, false, this) || ids.isEmpty())
        return;
    QString file = pel::dialogs().getSaveFileName(QStringLiteral("Izvezi XML datoteku"),
                                                  RFZOFileName(QDateTime::currentDateTime(), number),
                                                  QStringLiteral("XML (*.xml)"));
    if (file.isEmpty())
        return;
    // The ending is added only when missing, in any letter case: "zalihe" becomes "zalihe.xml",
    // while "zalihe.XML" stays as it is.
    if (!file.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
        file += QStringLiteral(".xml");
    QList<int> categories(ids.begin(), ids.end());
    // The lambda runs at once and limits the wait cursor to building the text; it is restored
    // before the file is written.
    const QByteArray text = [&] {
        Busy busy;
        return GetRFZO(number, categories);
    }();
    // The whole text exists before the file is touched, so an error while building it leaves an
    // existing file as it was.
    pel::saveFileAtomically(file, text);
}

TTurnoverAllWarehousesForm::TTurnoverAllWarehousesForm(TProductDM &dm, QWidget *parent)
    : TStockViewForm(dm, "TurnoverAllWarehousesForm", parent)
{
    setWindowTitle(QStringLiteral("Promet (količine iz svih magacina)"));
    setProperty("helpContext", 15005);
    auto *top = new QHBoxLayout;
    const QDate now = QDate::currentDate();
    FromDateEdit = addDateEdit(top, "Od datuma", "FromDateEdit", QDate(now.year(), 1, 1));
    ToDateEdit = addDateEdit(top, "Do datuma", "ToDateEdit", now);
    top->addWidget(new QLabel(QStringLiteral("Magacin"), this));
    WarehouseCB = new QComboBox(this);
    WarehouseCB->setObjectName(QStringLiteral("WarehouseCB"));
    WarehouseCB->addItems(TStockCardLists(*dm.ZConnection()).WarehouseNames());
    // Filling a combo box selects its first entry, so the selection is cleared here. Until the
    // user picks a warehouse, currentText() is empty and ShowButtonClick passes that empty name
    // on.
    WarehouseCB->setCurrentIndex(-1);
    top->addWidget(WarehouseCB);
    ExcludeServicesCB = new QCheckBox(QStringLiteral("Isključi usluge iz zaliha magacina"), this);
    ExcludeServicesCB->setObjectName(QStringLiteral("ExcludeServicesCB"));
    ExcludeServicesCB->setChecked(true);
    top->addWidget(ExcludeServicesCB);
    ShowButton = new QPushButton(QStringLiteral("&Prikaži"), this);
    ShowButton->setObjectName(QStringLiteral("ShowButton"));
    ShowButton->setDefault(true);
    top->addWidget(ShowButton);
    top->addStretch();
    m_layout->addLayout(top);
    m_layout->addWidget(DBGrid, 1);
    m_layout->addLayout(m_buttons);
    TurnoverCDS = new pel::MemTable(this);
    TurnoverCDS->setObjectName(QStringLiteral("TurnoverCDS"));
    // Mind the names: here amountbalance is shown as the difference ("Kol. razlika") and
    // amountnewbalance as the stock ("Kol. stanje"), while in the card and quantity tables
    // amountbalance is the stock.
    defineTable(*TurnoverCDS, {{"name", QMetaType::QString, 100, "Proizvod", nullptr},
                               {"code", QMetaType::QString, 50, "Kod", nullptr},
                               {"unitname", QMetaType::QString, 15, "JM", nullptr},
                               {"amountprevbalance", QMetaType::Double, 0, "Kol. pret. stanje", kQuantity},
                               {"amountin", QMetaType::Double, 0, "Kol. ulaz", kQuantity},
                               {"amountout", QMetaType::Double, 0, "Kol. izlaz", kQuantity},
                               {"amountbalance", QMetaType::Double, 0, "Kol. razlika", kQuantity},
                               {"amountnewbalance", QMetaType::Double, 0, "Kol. stanje", kQuantity},
                               {"warehousename", QMetaType::QString, 50, "Magacin", nullptr},
                               {"productid", QMetaType::Int, 0, nullptr, nullptr},
                               {"warehouseid", QMetaType::Int, 0, nullptr, nullptr}});
    setGridDataSet(TurnoverCDS, true);
    connect(ShowButton, &QPushButton::clicked, this, pel::Command([this] { ShowButtonClick(); }));
    connect(PrintButton, &QPushButton::clicked, this, pel::Command([this] { PrintGrid(QStringLiteral("Datum ") + today()); }));
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, pel::Command([this] {
                // An empty table has no current row to read an id from, so the click is ignored.
                // The product id is hidden but is stored with each row for this purpose.
                if (TurnoverCDS->isActive() && !TurnoverCDS->isEmpty())
                    OpenProduct(TurnoverCDS->fieldByName(QStringLiteral("productid")).asInteger());
            }));
}

void TTurnoverAllWarehousesForm::ShowButtonClick()
{
    Busy busy;
    // All filters are read at this moment, and the rows are complete before the table is emptied.
    // Changing a filter alone doesn't touch the list; the user has to press Show.
    const std::vector<TTurnoverRow> rows = TStockCardLists(*m_dm.ZConnection())
                                               .Turnover(FromDateEdit->text(), ToDateEdit->text(),
                                                         WarehouseCB->currentText(), ExcludeServicesCB->isChecked());
    TurnoverCDS->disableControls();
    TurnoverCDS->emptyDataSet();
    // The five quantities are all doubles, so the compiler can't catch a wrong order: previous
    // balance, in, out, difference, new balance, as the table defines them.
    for (const TTurnoverRow &r : rows)
        TurnoverCDS->appendRecord({r.Name, r.Code, r.UnitName, r.PrevBalance, r.In, r.Out, r.Balance, r.NewBalance,
                                   r.WarehouseName, r.ProductID, r.WarehouseID});
    TurnoverCDS->enableControls();
    TurnoverCDS->first();
}

// Each call creates a new form, so the date starts at today again and nothing is kept from an
// earlier dialog.
void OpenInventoryStockPrice(TProductDM &dm, int WarehouseID, const QString &WarehouseName, QWidget *parent)
{
    (new TInventoryStockPriceForm(dm, WarehouseID, WarehouseName, parent))->exec();
}

void OpenInventoryQuantity(TProductDM &dm, int Scope, const QString &WarehouseName, QWidget *parent)
{
    (new TInventoryQuantityForm(dm, Scope, WarehouseName, parent))->exec();
}

// Takes no warehouse, because the form offers the choice itself in its combo box.
void OpenTurnoverAllWarehouses(TProductDM &dm, QWidget *parent)
{
    (new TTurnoverAllWarehousesForm(dm, parent))->exec();
}

} // namespace product
