/*
 * Runs the stock overview window and the dialog that maps warehouses to its columns. A click on
 * Show gathers the widgets into a filter, loads the saved column mapping, computes the rows and
 * refills an in-memory table behind the grid; export writes that table out. Descriptions are kept
 * outside the table, in a hash by product id, and shown in the memo for the current row. The
 * constructor has to define the table and attach it to the grid before the saved column layout is
 * applied, and closing the window writes that layout back. A changed mapping shows up at the next
 * Show, because the mapping is read again for each computation.
 */
#include "StocksOverviewUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ExcelExportUnit.h"
#include "forms/FormSettings.h"
#include "platform/AtomicFile.h"
#include "platform/Command.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/MemTable.h"
#include "plugin/IConsole.h"
#include "plugin/ProductIntf.h"

#include "ProductDMUnit.h"

namespace product {

namespace {

// Indexed like TStocksOverviewConfig::Groups, so 0 is the wholesale column and 1 to 9 the outlets.
// The captions also form the object names of the edits (GroupMP1Edit) and name the columns in the
// duplicate-warehouse message.
const char *const kGroupCaptions[10] = {"VP", "MP1", "MP2", "MP3", "MP4", "MP5", "MP6", "MP7", "MP8", "MP9"};

} // namespace

// ---- configuration ----

TStocksOverviewConfigForm::TStocksOverviewConfigForm(const TStocksOverviewConfig &config, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StocksOverviewConfigForm"));
    setWindowTitle(QStringLiteral("Podešavanja stanja zaliha"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addWidget(new QLabel(QStringLiteral("Šifre magacina odvojene zarezom"), this));
    // Takes the pointer by reference so that the new edit is stored straight in the form's member,
    // which Config() reads later. The list is shown as text made by JoinIDs, the counterpart of
    // the ParseIDs call in Config().
    const auto edit = [&](QLineEdit *&e, const char *name, const QString &caption, const QList<int> &ids) {
        e = new QLineEdit(TStocksOverviewConfig::JoinIDs(ids), this);
        e->setObjectName(QLatin1String(name));
        form->addRow(caption, e);
    };
    edit(RetailEdit, "RetailEdit", QStringLiteral("Maloprodajni magacini"), config.RetailWarehouses);
    for (int g = 0; g < 10; ++g) {
        // The byte array has to stay alive during the call below, which receives a bare pointer
        // into it.
        const QByteArray name = QByteArray("Group") + kGroupCaptions[g] + "Edit";
        edit(GroupEdits[g], name.constData(), QStringLiteral("Kolona %1").arg(QLatin1String(kGroupCaptions[g])), config.Groups[g]);
    }
    edit(ReservationEdit, "ReservationEdit", QStringLiteral("Magacini rezervacija"), config.ReservationWarehouses);
    edit(ExcludedEdit, "ExcludedEdit", QStringLiteral("Izuzeti dokumenti"), config.ExcludedDocuments);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton(QStringLiteral("&U redu"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Otkaži"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    // Config() is called here just for its check: if it throws, accept() is not reached and the
    // dialog stays open with the text as typed. The caller calls Config() again after acceptance
    // to get the values.
    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] {
                (void)Config();
                accept();
            }));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Builds a new configuration from the edits on each call and leaves the widgets untouched. Only
// the ten column lists are checked against each other; the retail, reservation and
// excluded-document lists may repeat ids used there.
TStocksOverviewConfig TStocksOverviewConfigForm::Config() const
{
    TStocksOverviewConfig c;
    c.RetailWarehouses = TStocksOverviewConfig::ParseIDs(RetailEdit->text());
    // Maps a warehouse id to the column that claimed it first. With 5 typed under MP1 and MP3, g =
    // 1 stores 5 -> 1, and at g = 3 the stored 1 differs from 3, so the error names MP1 and MP3.
    QHash<int, int> seen;
    for (int g = 0; g < 10; ++g) {
        c.Groups[g] = TStocksOverviewConfig::ParseIDs(GroupEdits[g]->text());
        for (int id : c.Groups[g]) {
            // The same id twice within one column passes, since the stored column then equals g.
            if (seen.contains(id) && seen.value(id) != g)
                throw pel::Error(QStringLiteral("Magacin %1 je dodeljen kolonama %2 i %3; magacin može da pripada samo jednoj koloni.")
                                     .arg(id)
                                     .arg(QLatin1String(kGroupCaptions[seen.value(id)]), QLatin1String(kGroupCaptions[g])));
            seen.insert(id, g);
        }
    }
    c.ReservationWarehouses = TStocksOverviewConfig::ParseIDs(ReservationEdit->text());
    c.ExcludedDocuments = TStocksOverviewConfig::ParseIDs(ExcludedEdit->text());
    return c;
}

// ---- the overview ----

TStocksOverviewForm::TStocksOverviewForm(TProductDM &dm, QWidget *parent) : TStockViewForm(dm, "StocksOverviewForm", parent)
{
    setWindowTitle(QStringLiteral("Stanje zaliha"));
    setProperty("helpContext", 15012);
    resize(1100, 640);
    // The layout is kept in the directory of the form settings file, under a fixed name, and is
    // shared by all openings of this window that use the same settings path.
    LayoutFile = QDir(QFileInfo(pel::formSettingsPath()).absolutePath()).filePath(QStringLiteral("StocksOverviewDS.cfg"));
    PrintButton->hide();

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    CategoryTV = new QTreeWidget(this);
    CategoryTV->setObjectName(QStringLiteral("CategoryTV"));
    CategoryTV->setHeaderHidden(true);
    CategoryTV->setSelectionMode(QAbstractItemView::ExtendedSelection);
    CategoryTV->setMaximumWidth(260);
    left->addWidget(CategoryTV, 1);
    auto *filters = new QFormLayout;
    CodeEdit = new QLineEdit(this);
    CodeEdit->setObjectName(QStringLiteral("CodeEdit"));
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    ActiveCB = new QComboBox(this);
    ActiveCB->setObjectName(QStringLiteral("ActiveCB"));
    ActiveCB->addItems({QString(), QStringLiteral("Aktivan"), QStringLiteral("Neaktivan")});
    // Index 1 is "Aktivan", the same default as in TStocksOverviewFilter. The texts matter beyond
    // display: Filter() passes the current one on as the condition, and the empty entry means no
    // condition.
    ActiveCB->setCurrentIndex(1);
    filters->addRow(QStringLiteral("Kod"), CodeEdit);
    filters->addRow(QStringLiteral("Ime"), NameEdit);
    filters->addRow(QStringLiteral("Aktivan"), ActiveCB);
    left->addLayout(filters);
    ShowButton = new QPushButton(QStringLiteral("&Prikaži"), this);
    ShowButton->setObjectName(QStringLiteral("ShowButton"));
    ShowButton->setDefault(true);
    left->addWidget(ShowButton);
    ConfigButton = new QPushButton(QStringLiteral("Podešavanja"), this);
    ConfigButton->setObjectName(QStringLiteral("ConfigButton"));
    left->addWidget(ConfigButton);
    body->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    const QDate now = QDate::currentDate();
    // The period starts out as the last month up to today.
    FromDateEdit = addDateEdit(top, "Od datuma", "FromDateEdit", now.addMonths(-1));
    ToDateEdit = addDateEdit(top, "Do datuma", "ToDateEdit", now);
    auto *group = new QButtonGroup(this);
    // Each tuple holds the address of a member pointer, so the assignment through rb fills
    // VPorMPRB, MPRB, VPRB and AllRB themselves.
    for (auto [rb, name, caption] : {std::tuple{&VPorMPRB, "VPorMPRB", "VP ili MP"}, std::tuple{&MPRB, "MPRB", "MP"},
                                     std::tuple{&VPRB, "VPRB", "VP"}, std::tuple{&AllRB, "AllRB", "Svi"}}) {
        *rb = new QRadioButton(QString::fromUtf8(caption), this);
        (*rb)->setObjectName(QLatin1String(name));
        // The button group is exclusive, so checking one choice clears the previous one and
        // Filter() can test them one after another.
        group->addButton(*rb);
        top->addWidget(*rb);
    }
    VPorMPRB->setChecked(true);
    top->addStretch();
    right->addLayout(top);
    right->addWidget(DBGrid, 1);
    DescriptionMemo = new QPlainTextEdit(this);
    DescriptionMemo->setObjectName(QStringLiteral("DescriptionMemo"));
    DescriptionMemo->setReadOnly(true);
    DescriptionMemo->setMaximumHeight(80);
    right->addWidget(DescriptionMemo);
    body->addLayout(right, 1);
    m_layout->addLayout(body, 1);
    ExportButton = new QPushButton(QStringLiteral("Izvezi u Excel"), this);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    m_buttons->insertWidget(0, ExportButton);
    m_layout->addLayout(m_buttons);

    StocksOverviewDS = new pel::MemTable(this);
    StocksOverviewDS->setObjectName(QStringLiteral("StocksOverviewDS"));
    const char *q = "#,##0.######";
    const char *money = "0.00";
    // The order of these definitions is a contract with ShowButtonClick(), which appends records
    // by position. A field added, removed or moved here needs the same change there, or values
    // land under the wrong captions. The names also identify columns in the layout file, so a
    // renamed field loses its saved position and width.
    QList<std::tuple<const char *, QMetaType::Type, int, const char *, const char *>> defs{
        {"ProductID", QMetaType::Int, 0, nullptr, nullptr},
        {"ProductCode", QMetaType::QString, 50, "Kod", nullptr},
        {"ProductName", QMetaType::QString, 255, "Proizvod", nullptr},
        {"orderedamount", QMetaType::Double, 0, "Poruč.", q}};
    static const char *const amounts[] = {"mp1amount", "mp2amount", "mp3amount", "mp4amount", "mp5amount",
                                          "mp6amount", "mp7amount", "mp8amount", "mp9amount"};
    static const char *const amountCaptions[] = {"MP1", "MP2", "MP3", "MP4", "MP5", "MP6", "MP7", "MP8", "MP9"};
    static const char *const sales[] = {"mp1sale", "mp2sale", "mp3sale", "mp4sale", "mp5sale",
                                        "mp6sale", "mp7sale", "mp8sale", "mp9sale"};
    static const char *const saleCaptions[] = {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"};
    for (int i = 0; i < 9; ++i)
        defs.append({amounts[i], QMetaType::Double, 0, amountCaptions[i], q});
    // Wholesale follows the nine outlets here although it is element 0 of Amount and Sale; the row
    // filling follows the same order.
    defs.append({"vp1amount", QMetaType::Double, 0, "VP", q});
    defs.append({"reservedamount", QMetaType::Double, 0, "Rezer.", q});
    for (int i = 0; i < 9; ++i)
        defs.append({sales[i], QMetaType::Double, 0, saleCaptions[i], q});
    defs.append({"vp1sale", QMetaType::Double, 0, "PVP", q});
    defs.append({"totalsale", QMetaType::Double, 0, "Prodato", q});
    defs.append({"totalsale7", QMetaType::Double, 0, "Prodato 7", q});
    defs.append({"daysonstock", QMetaType::Int, 0, "Dana", nullptr});
    defs.append({"lastsupplier", QMetaType::QString, 100, "Dobavljač", nullptr});
    defs.append({"recommendedpricewithvat", QMetaType::Double, 0, "Prep. cena + PDV", money});
    defs.append({"webpricewithvat", QMetaType::Double, 0, "Web cena + PDV", money});
    defs.append({"b2bprice", QMetaType::Double, 0, "B2B cena", money});
    defs.append({"supplyprice", QMetaType::Double, 0, "Nab. cena", money});
    defineTable(*StocksOverviewDS, defs);
    setGridDataSet(StocksOverviewDS, true);
    DBGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid->setAutoColumnWidths(false);
    // Keeps the memo in step with the current row. An empty table has no product id to look up, so
    // the memo is cleared instead.
    StocksOverviewDS->afterScroll.connect(this, [this](pel::DataSet &ds) {
        DescriptionMemo->setPlainText(
            ds.isEmpty() ? QString() : m_descriptions.value(ds.fieldByName(QStringLiteral("ProductID")).asInteger()));
    });

    connect(ShowButton, &QPushButton::clicked, this, pel::Command([this] { ShowButtonClick(); }));
    connect(ExportButton, &QPushButton::clicked, this, pel::Command([this] { ExportButtonClick(); }));
    connect(ConfigButton, &QPushButton::clicked, this, pel::Command([this] { ConfigButtonClick(); }));
    // Opens the product of the current row through the console's product module. Without a console
    // or such a module the double click does nothing.
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, pel::Command([this] {
                if (StocksOverviewDS->isEmpty())
                    return;
                pel::IntfPtr<IProduct> product;
                if (m_dm.Console && m_dm.Console->FindModule(product))
                    product->OpenProduct(StocksOverviewDS->fieldByName(QStringLiteral("ProductID")).asInteger(),
                                         m_dm.GetDefWarehouseID());
            }));
    // The layout comes after the table definition and the grid setup, because LoadLayout() looks
    // up both the fields and the header sections they occupy.
    loadCategories();
    LoadLayout();
    CodeEdit->setFocus();
}

TStocksOverviewForm::~TStocksOverviewForm() = default;

// Builds the tree in one pass over the categories. Each item carries its category id in UserRole,
// which Filter() collects; the added root carries 0.
void TStocksOverviewForm::loadCategories()
{
    auto *root = new QTreeWidgetItem(CategoryTV, {QStringLiteral("Glavna kategorija")});
    root->setData(0, Qt::UserRole, 0);
    // Seeded with the root so that categories with parentid 0 hang under it without a special
    // case.
    QHash<int, QTreeWidgetItem *> nodes{{0, root}};
    const pel::SqlRows rows =
        m_dm.ZConnection()->select(QStringLiteral("SELECT categoryprid, parentid, name FROM categorypr ORDER BY parentid,name"));
    for (const pel::SqlRow r : rows) {
        // A parent id that has not been read so far gives a null pointer, and the category then
        // becomes a top-level item beside the root rather than being dropped. Ordering by parentid
        // groups siblings together, sorted by name.
        QTreeWidgetItem *parent = nodes.value(r[1].toInt());
        auto *item = parent ? new QTreeWidgetItem(parent, {r[2].toString()}) : new QTreeWidgetItem(CategoryTV, {r[2].toString()});
        item->setData(0, Qt::UserRole, r[0].toInt());
        nodes.insert(r[0].toInt(), item);
    }
    CategoryTV->collapseAll();
}

// Takes a snapshot of the widgets; Today is not set here and keeps its default, the current date.
// With nothing selected in the tree, CategoryIDs stays empty, which differs from selecting the
// root, where it holds a single 0.
TStocksOverviewFilter TStocksOverviewForm::Filter() const
{
    TStocksOverviewFilter f;
    f.Code = CodeEdit->text();
    f.Name = NameEdit->text();
    f.Active = ActiveCB->currentText();
    for (QTreeWidgetItem *item : CategoryTV->selectedItems())
        f.CategoryIDs << item->data(0, Qt::UserRole).toInt();
    // The combined choice needs no test of its own: it is what remains when none of the other
    // three buttons is checked.
    f.Stock = MPRB->isChecked()    ? TStockFilter::MP
              : VPRB->isChecked()  ? TStockFilter::VP
              : AllRB->isChecked() ? TStockFilter::All
                                   : TStockFilter::VPorMP;
    f.From = FromDateEdit->text();
    f.To = ToDateEdit->text();
    return f;
}

// Recomputes the whole overview and replaces the table's content.
void TStocksOverviewForm::ShowButtonClick()
{
    Busy busy;
    pel::Connection &c = *m_dm.ZConnection();
    // Runs before the table is emptied, so a failing statement leaves the previous rows and
    // descriptions in place.
    const std::vector<TStocksOverviewRow> rows = TStocksOverview(c).Compute(Filter(), TStocksOverviewConfig::Load(c));
    // The controls are detached while the rows are replaced, so that the grid does not follow each
    // single append. Must be paired with enableControls() below.
    StocksOverviewDS->disableControls();
    StocksOverviewDS->emptyDataSet();
    m_descriptions.clear();
    // Turns a zero quantity into null, so a product with stock in two outlets has values in those
    // two columns and nulls in the other seven. The prices further down are passed as they are, so
    // a price of 0 stays 0.
    const auto orNull = [](double v) { return v == 0 ? QVariant() : QVariant(v); };
    for (const TStocksOverviewRow &r : rows) {
        // The values follow the field definitions in the constructor one for one: the outlets 1 to
        // 9 first, then wholesale from element 0, for amounts and again for sales.
        QVariantList v{r.ProductID, r.Code, r.Name, orNull(r.Ordered)};
        for (int g = 1; g <= 9; ++g)
            v << orNull(r.Amount[g]);
        v << orNull(r.Amount[0]) << orNull(r.Reserved);
        for (int g = 1; g <= 9; ++g)
            v << orNull(r.Sale[g]);
        v << orNull(r.Sale[0]) << orNull(r.TotalSale) << orNull(r.TotalSale7) << r.DaysOnStock << r.LastSupplier
          << r.RecommendedPriceWithVAT << r.WebPriceWithVAT << r.B2BPrice << r.SupplyPrice;
        StocksOverviewDS->appendRecord(v);
        // Keyed by product id, which relies on one row per product; a second row with the same id
        // would replace the first one's description.
        m_descriptions.insert(r.ProductID, r.Description);
    }
    StocksOverviewDS->enableControls();
    StocksOverviewDS->first();
    // Sets the memo for the first row explicitly, so its text does not depend on a scroll event
    // being raised after the refill. No rows clears the text of the previous result.
    DescriptionMemo->setPlainText(rows.empty() ? QString() : m_descriptions.value(rows.front().ProductID));
}

// Exports the table as last filled by ShowButtonClick(); filters changed since then have no effect
// until Show is pressed again.
void TStocksOverviewForm::ExportButtonClick()
{
    QString file = pel::dialogs().getSaveFileName(QStringLiteral("Stanje zaliha"), QStringLiteral("Stanje zaliha"),
                                                  QStringLiteral("Excel (*.xls)"));
    if (file.isEmpty())
        return;
    // The test ignores case, so "stanje.XLS" is kept and "stanje" becomes "stanje.xls". Another
    // extension is not replaced: "stanje.xlsx" becomes "stanje.xlsx.xls".
    if (!file.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        file += QStringLiteral(".xls");
    Busy busy;
    ExportDataSet(*StocksOverviewDS, file);
}

void TStocksOverviewForm::ConfigButtonClick()
{
    pel::Connection &c = *m_dm.ZConnection();
    TStocksOverviewConfigForm form(TStocksOverviewConfig::Load(c), this);
    // The dialog is accepted only after its own check has passed, so a warehouse claimed by two
    // columns does not get as far as Save(). The grid is not refreshed here.
    if (form.exec() == QDialog::Accepted)
        form.Config().Save(c);
}

void TStocksOverviewForm::SaveLayout() const
{
    QHeaderView *header = DBGrid->horizontalHeader();
    QJsonArray columns;
    // Walks the columns as they appear on screen, so the position in the array is itself the saved
    // order and no index is stored.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const int f = DBGrid->dataSetModel()->fieldIndexOfColumn(logical);
        // A header section without a field behind it has no name to be found by later, so it is
        // left out.
        if (f < 0)
            continue;
        QJsonObject o;
        o.insert(QStringLiteral("field"), StocksOverviewDS->field(f).name());
        o.insert(QStringLiteral("width"), header->sectionSize(logical));
        o.insert(QStringLiteral("visible"), !header->isSectionHidden(logical));
        columns.append(o);
    }
    QString reason;
    // A layout that cannot be written keeps the last one; closing the form goes on.
    pel::writeFileAtomically(LayoutFile, QJsonDocument(columns).toJson(QJsonDocument::Compact), &reason);
}

// Applies a saved layout to the grid. A missing or unreadable file, or content that is not a JSON
// array, leaves the columns as the constructor set them up.
void TStocksOverviewForm::LoadLayout()
{
    QFile file(LayoutFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isArray())
        return;
    QHeaderView *header = DBGrid->horizontalHeader();
    // Counts only the entries that are matched to a column. If the file lists ProductName, an
    // unknown field and ProductCode, the name goes to position 0, the unknown one is skipped and
    // the code goes to position 1. Columns the file does not mention end up after the placed ones.
    int visual = 0;
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        const pel::Field *f = StocksOverviewDS->findField(o.value(QStringLiteral("field")).toString());
        if (!f)
            continue;
        // The file stores field names, while the header works with logical sections, so the
        // section is searched by field index.
        int logical = -1;
        for (int c = 0; c < header->count(); ++c)
            if (DBGrid->dataSetModel()->fieldIndexOfColumn(c) == f->index())
                logical = c;
        if (logical < 0)
            continue;
        // The current visual index has to be asked for at each step, since the earlier moves have
        // shifted the remaining sections; the logical index stays the same throughout.
        header->moveSection(header->visualIndex(logical), visual++);
        // An entry without a usable width gets 80 pixels, and one without a visibility flag is
        // shown.
        header->resizeSection(logical, o.value(QStringLiteral("width")).toInt(80));
        header->setSectionHidden(logical, !o.value(QStringLiteral("visible")).toBool(true));
    }
}

// Accepting, rejecting and closing the visible window all lead here, so this one place saves the
// layout. It is written while the grid and table still exist.
void TStocksOverviewForm::done(int result)
{
    SaveLayout();
    QDialog::done(result);
}

void OpenStocksOverview(TProductDM &dm, QWidget *parent)
{
    (new TStocksOverviewForm(dm, parent))->exec();
}

} // namespace product
