/*
 * Supplies product descriptors by three routes: a modal picker, searches run without a dialog, and
 * SQL reads of its own. The picker and the searches share one product query, ProductZQ: they leave
 * their rows there, and TDescReader turns rows of it into descriptors, completed from the tax list
 * TaxZQ. A search therefore replaces whatever that list held and moves its current row. The read
 * by product id and the list of active products leave both shared queries alone and fetch the tax
 * by a join.
 */
#include "GetProductUnit.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "platform/Command.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include "ProductDMUnit.h"
#include "ProductFormLinks.h"
#include "ProductNavigatorUnit.h"
#include "ProductServices.h"
#include "ProductViewerUnit.h"

namespace product {

namespace {

// The descriptor columns of a product row, read by column position once per list.
class TDescReader
{
public:
    // Holds a reference to the data set and the column positions found now, so a reader is made
    // after the query is open and is of no use once its SQL changes or the data set is gone.
    explicit TDescReader(const pel::DataSet &ds) : m_ds(ds)
    {
        const QStringList names = ds.fieldNames();
        // The match is case-sensitive, so names are given in lower case. A column the statement
        // does not return gets -1, which Read turns into an empty value instead of a failed
        // access.
        const auto at = [&names](const char *name) { return static_cast<int>(names.indexOf(QLatin1String(name))); };
        m_name = at("name");
        m_inputPriceCurrency = at("inputpricecurrency");
        m_priceCurrency = at("pricecurrency");
        m_unitName = at("unitname");
        m_code = at("code");
        m_barcode = at("barcode");
        m_manufCode = at("manufcode");
        m_inputPrice = at("inputprice");
        m_price = at("price");
        m_taxID = at("taxid");
        m_taxValue = at("taxvalue");
        m_productID = at("productid");
        m_type = at("type");
        m_supplyPrice = at("supplyprice");
        m_planPrice = at("planprice");
        m_rebate = at("rebate");
        m_recommendedPrice = at("recommendedprice");
        m_recommendedRebate = at("recommendedrebate");
    }

    // Row: the row's place in the shown order (from 0).
    TProductDesc Read(int row, const pel::DataSet *taxes) const
    {
        // Values are fetched by row and column without moving the current record. For a column at
        // -1 the invalid QVariant converts to 0 or an empty string, so a list with fewer columns
        // still gives a usable descriptor.
        const auto v = [this, row](int column) { return column < 0 ? QVariant() : m_ds.valueAt(row, column); };
        TProductDesc d;
        d.ProductID = v(m_productID).toInt();
        d.Code = v(m_code).toString();
        d.Barcode = v(m_barcode).toString();
        d.Name = v(m_name).toString();
        d.InputPriceCurrency = v(m_inputPriceCurrency).toString();
        d.PriceCurrency = v(m_priceCurrency).toString();
        d.UnitName = v(m_unitName).toString();
        d.ManufCode = v(m_manufCode).toString();
        d.InputPrice = v(m_inputPrice).toDouble();
        d.Price = v(m_price).toDouble();
        d.TaxID = v(m_taxID).toInt();
        d.TaxValue = v(m_taxValue).toDouble();
        const QString type = v(m_type).toString();
        // at(0) on an empty string is out of range, so a missing type becomes a null QChar.
        d.ProductType = type.isEmpty() ? QChar() : type.at(0);
        d.SupplyPrice = v(m_supplyPrice).toDouble();
        d.PlanPrice = v(m_planPrice).toDouble();
        d.Rebate = v(m_rebate).toDouble();
        d.RecommendedPrice = v(m_recommendedPrice).toDouble();
        d.RecommendedRebate = v(m_recommendedRebate).toDouble();
        // The tax list takes precedence over the row. When it is closed, or has no record for this
        // TaxID, TaxValue keeps the row's own taxvalue and TaxName stays empty.
        if (taxes && taxes->isActive()) {
            const QVariant name = taxes->lookup(QStringLiteral("taxid"), {d.TaxID}, QStringLiteral("name"));
            if (name.isValid()) {
                d.TaxName = name.toString();
                // The rate comes from the same tax record as the name, so the two agree even if
                // the product list was read before the rate was changed.
                d.TaxValue = taxes->lookup(QStringLiteral("taxid"), {d.TaxID}, QStringLiteral("value")).toDouble();
            }
        }
        return d;
    }

private:
    const pel::DataSet &m_ds;
    int m_name, m_inputPriceCurrency, m_priceCurrency, m_unitName, m_code, m_barcode, m_manufCode, m_inputPrice,
        m_price, m_taxID, m_taxValue, m_productID, m_type, m_supplyPrice, m_planPrice, m_rebate, m_recommendedPrice,
        m_recommendedRebate;
};

// The tax list as stored now (one statement), unless a form is editing it.
pel::DataSet *FreshTaxes(TProductDM &dm)
{
    // Reopening during an edit would pull the record from under the form that is changing it, so
    // in that case the list is used as it stands. The result is the shared TaxZQ itself, not a
    // copy; nothing here restores the row that was current before the reopen.
    pel::Query &taxes = *dm.TaxZQ;
    if (!taxes.isEditing()) {
        taxes.close();
        taxes.open();
    }
    return &taxes;
}

// Record numbers count from 1 and rows from 0: recNo 1 is row 0.
int CurrentRow(const pel::DataSet &ds)
{
    return ds.recNo() - 1;
}

} // namespace

// --- the picker ------------------------------------------------------------------------------

TGetProductForm::TGetProductForm(TProductDM &dm, bool MultiSelect, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("GetProductForm"));
    setWindowTitle(QStringLiteral("Izaberite proizvod"));
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    resize(1000, 600);

    auto *split = new QSplitter(this);
    split->setObjectName(QStringLiteral("Splitter"));
    // Both panels are built on the same data module, so what the navigator and the viewer do meets
    // in its shared queries. The splitter is their parent and deletes them with the form.
    FNavigator = new TProductNavigatorForm(dm, split);
    FViewer = new TProductViewerForm(dm, split);
    split->addWidget(FNavigator);
    split->addWidget(FViewer);
    split->setStretchFactor(1, 1);
    LinkNavigatorForm(*FNavigator, dm);
    LinkViewerForm(*FViewer, dm);
    FViewer->EnableCommands();
    // A double click takes the same path as the button, including its check for an empty list.
    FViewer->OnRowDblClick = [this] { OKButtonClick(); };
    // MarkedRecNos later reads this selection mode to tell whether rows could be marked at all.
    if (MultiSelect)
        FViewer->DBG->setSelectionMode(QAbstractItemView::ExtendedSelection);

    OKButton = new QPushButton(QStringLiteral("&U redu"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QString::fromUtf8(CMN_CAPTION_CANCEL), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] { OKButtonClick(); }));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    // Connected() is tested first so that the stored setting is read only when there is a
    // connection; without one the window keeps its normal size.
    if (dm.Connected() && TDBIniFile(dm.ZConnection()).ReadBool(QStringLiteral("Appearance"), QStringLiteral("GetWindow"), false))
        setWindowState(windowState() | Qt::WindowMaximized);
}

// On a closed or empty list the dialog simply stays open. Chosen is set before accept() because
// the pickers test this flag, not the result of exec(); set, it also tells them that the list had
// a row to read.
void TGetProductForm::OKButtonClick()
{
    const pel::Query &q = *m_dm.ProductZQ;
    if (!q.isActive() || q.isEmpty())
        return;
    Chosen = true;
    accept();
}

// Returns an empty list in single selection, which makes the caller fall back to the current row.
// selectedRows() counts a row only when all its columns are selected.
QList<int> TGetProductForm::MarkedRecNos() const
{
    QList<int> recNos;
    if (FViewer->DBG->selectionMode() == QAbstractItemView::SingleSelection || !FViewer->DBG->selectionModel())
        return recNos;
    for (const QModelIndex &index : FViewer->DBG->selectionModel()->selectedRows())
        recNos << index.row() + 1;
    // The selection model gives no promise of list order. Rows 4 and 1 give 5 and 2, sorted to 2
    // and 5.
    std::sort(recNos.begin(), recNos.end());
    return recNos;
}

TProductDesc ProductDescOfCurrent(TProductDM &dm)
{
    // Needs an open product list with a current row, since the row is not checked here. The tax
    // list is opened only when closed, so repeated calls do not query it again.
    pel::Query &q = *dm.ProductZQ;
    if (!dm.TaxZQ->isActive())
        dm.TaxZQ->open();
    return TDescReader(q).Read(CurrentRow(q), dm.TaxZQ);
}

bool ProductGet(TProductDM &dm, TProductDesc &Desc, QWidget *parent)
{
    TGetProductForm form(dm, false, parent);
    form.exec();
    if (!form.Chosen)
        return false;
    // The rows belong to the data module's query, not to the dialog, so the row the user stopped
    // on is still current after exec() returns.
    pel::Query &q = *dm.ProductZQ;
    Desc = TDescReader(q).Read(CurrentRow(q), FreshTaxes(dm));
    return true;
}

bool ProductGet(TProductDM &dm, TProductDescArr &Descs, QWidget *parent)
{
    TGetProductForm form(dm, true, parent);
    form.exec();
    if (!form.Chosen)
        return false;
    pel::Query &q = *dm.ProductZQ;
    // Read while the form still exists, as the marks live in its grid's selection model and not in
    // the query.
    const QList<int> marked = form.MarkedRecNos();
    const TDescReader reader(q);
    const pel::DataSet *taxes = FreshTaxes(dm);
    TProductDescArr descs;
    if (marked.isEmpty()) {
        descs << reader.Read(CurrentRow(q), taxes);
    } else {
        // With records 2 and 5 marked, rows 1 and 4 are read without moving the query, and record
        // 5 is made current afterwards.
        for (int recNo : marked)
            descs << reader.Read(recNo - 1, taxes);
        // The list is left where the walk over the marked rows ends.
        q.setRecNo(marked.last());
    }
    Descs = descs;
    return true;
}

// --- look-ups without a dialog ---------------------------------------------------------------

void SearchProductList(TProductDM &dm, const ProductSearchValues &Values)
{
    // Shared by the look-ups by text and by barcode. The caller's values are completed with the
    // user's search options before the statement is built.
    const ProductOptions &o = dm.Options;
    ProductSearchPlan plan;
    plan.Values = Values;
    plan.SearchEqualCodeBarcode = o.SearchEqualCodeBarcode;
    plan.AttributeStock = o.AttributeStock;
    // The stock columns show what the panel's find shows with no warehouse entered.
    plan.StockWarehouseID = o.OnlyLocalDefaultWarehouseProds && !o.DefWarehouseName.isEmpty()
        ? dm.WarehouseIDByNameInList(o.DefWarehouseName)
        : dm.GetDefWarehouseID();
    // The captions name the same warehouse whose stock the statement reads, so both must come from
    // plan.StockWarehouseID.
    dm.SetStockCaptions(dm.WarehouseNameByIDInList(plan.StockWarehouseID));
    pel::Query &q = *dm.ProductZQ;
    // The order matters: the old result is closed before its SQL is replaced, and first() follows
    // the sort so that the current record is the first by name.
    q.close();
    q.setSql(ProductSearchSQL(plan));
    q.open();
    q.setSort(QStringLiteral("name"));
    q.first();
}

// ByBarcode wins when both flags are set. The matches stay in the shared product list after the
// call, and the descriptors are copies in the same order.
TProductDescArr ProductGet(TProductDM &dm, const QString &Text, bool ByCode, bool ByBarcode)
{
    ProductSearchValues v;
    if (ByBarcode)
        v.Barcode = Text;
    else if (ByCode)
        v.Code = Text;
    else
        v.Name = Text;
    // Limits the search to active products; the look-up by a single barcode leaves this value
    // unset and so finds inactive ones too.
    v.Active = QString::fromUtf8(ACTIVE_Y_CAP);
    SearchProductList(dm, v);
    const pel::Query &q = *dm.ProductZQ;
    const TDescReader reader(q);
    const pel::DataSet *taxes = FreshTaxes(dm);
    TProductDescArr result;
    result.reserve(q.recordCount());
    for (int row = 0; row < q.recordCount(); ++row)
        result << reader.Read(row, taxes);
    return result;
}

bool ProductGet(TProductDM &dm, const QString &Barcode, TProductDesc &Desc)
{
    ProductSearchValues v;
    v.Barcode = Barcode;
    SearchProductList(dm, v);
    const pel::Query &q = *dm.ProductZQ;
    // Several matches are refused like none, as there is no ground for picking one. The shared
    // list has been replaced by the search even when the result is false.
    if (q.recordCount() != 1)
        return false;
    Desc = TDescReader(q).Read(0, FreshTaxes(dm));
    return true;
}

bool ProductGetAttribute(TProductDM &dm, const QString &Barcode, TProductDesc &Desc, int &ProductAttributeID)
{
    TProductDesc desc;
    if (!ProductGet(dm, Barcode, desc))
        return false;
    // Only a variant of the product found: another product's variant with the same barcode
    // would pair the product with an attribute it does not have.
    const QVariant id = dm.ZConnection()->scalar(
        QStringLiteral("SELECT productattributeid FROM productattribute WHERE prodattbarcode = :b AND productid = :p "
                       "ORDER BY productattributeid LIMIT 1"),
        {{QStringLiteral("b"), Barcode}, {QStringLiteral("p"), desc.ProductID}});
    // Both outputs are written only after the product and its variant have been looked up, so a
    // failed product search leaves them as passed.
    Desc = desc;
    // True means only that the product was found. A caller that passes in 0 and gets 0 back knows
    // that no variant carries the barcode.
    if (id.isValid() && !id.isNull())
        ProductAttributeID = id.toInt();
    return true;
}

// Reads the database directly, so the shared product list and its current row stay as they are.
// The left join keeps a product whose tax record is missing, and the alias taxname keeps the tax's
// name apart from the product's own name column.
bool ProductGet(TProductDM &dm, int ProductID, int, TProductDesc &Desc)
{
    // The warehouse does not change the descriptor: callers take its price from GetProductPrice.
    const pel::SqlRows rows = dm.ZConnection()->select(
        QStringLiteral("SELECT p.*, t.name AS taxname, (t.value + 0.0) AS taxvalue FROM product AS p LEFT JOIN tax AS t ON "
                       "t.taxid = p.taxid WHERE p.productid = :id"),
        {{QStringLiteral("id"), ProductID}});
    if (rows.isEmpty())
        return false;
    const pel::SqlRow r = rows.at(0);
    const auto s = [&r](const char *f) { return r[QLatin1String(f)].toString(); };
    const auto d = [&r](const char *f) { return r[QLatin1String(f)].toDouble(); };
    TProductDesc desc;
    desc.Name = s("name");
    desc.InputPriceCurrency = s("inputpricecurrency");
    desc.PriceCurrency = s("pricecurrency");
    desc.UnitName = s("unitname");
    desc.Code = s("code");
    desc.Barcode = s("barcode");
    desc.ManufCode = s("manufcode");
    desc.TaxName = s("taxname");
    desc.InputPrice = d("inputprice");
    desc.Rebate = d("rebate");
    desc.SupplyPrice = d("supplyprice");
    desc.Price = d("price");
    desc.PlanPrice = d("planprice");
    desc.RecommendedPrice = d("recommendedprice");
    desc.RecommendedRebate = d("recommendedrebate");
    desc.TaxValue = d("taxvalue");
    desc.TaxID = r[QStringLiteral("taxid")].toInt();
    desc.ProductID = ProductID;
    const QString type = s("type");
    desc.ProductType = type.isEmpty() ? QChar() : type.at(0);
    Desc = desc;
    return true;
}

// A warehouse id of 0 or below means no warehouse. Otherwise the inner join drops products that
// have no row there, while a row with quantity 0 still counts. Price stays the product's own price
// in both cases.
TProductDescArr ProductGetAll(TProductDM &dm, int WarehouseID, QList<double> &Amounts)
{
    // Each product has at most one row per warehouse, so no row repeats and no DISTINCT is
    // needed to fold them.
    const bool stocked = WarehouseID > 0;
    QString sql = QStringLiteral("SELECT p.*, (t.value + 0.0) AS taxvalue, t.name AS taxname");
    if (stocked)
        sql += QStringLiteral(", (pw.price + 0.0) AS wh_price, pw.price * (1 + t.value / 100) AS wh_pricewithvat, "
                              "(pw.amount + 0.0) AS whamount");
    sql += QStringLiteral(" FROM product AS p LEFT JOIN tax AS t ON p.taxid = t.taxid");
    if (stocked)
        sql += QStringLiteral(" JOIN productwarehouse AS pw ON pw.productid = p.productid AND pw.warehouseid = :w");
    // The id settles the order of products with the same name, so repeated calls list them alike.
    sql += QStringLiteral(" WHERE p.active = 'y' ORDER BY p.name, p.productid");
    // The parameter is bound only when the statement contains :w.
    const pel::SqlRows rows = stocked ? dm.ZConnection()->select(sql, {{QStringLiteral("w"), WarehouseID}})
                                      : dm.ZConnection()->select(sql);
    TProductDescArr result;
    // Leaves before Amounts is assigned at the end, which is why an empty result does not clear
    // it.
    if (rows.isEmpty())
        return result;
    QList<double> amounts;
    result.reserve(rows.size());
    for (const pel::SqlRow &r : rows) {
        TProductDesc desc;
        desc.Name = r[QStringLiteral("name")].toString();
        desc.InputPriceCurrency = r[QStringLiteral("inputpricecurrency")].toString();
        desc.PriceCurrency = r[QStringLiteral("pricecurrency")].toString();
        desc.UnitName = r[QStringLiteral("unitname")].toString();
        desc.Code = r[QStringLiteral("code")].toString();
        desc.Barcode = r[QStringLiteral("barcode")].toString();
        desc.ManufCode = r[QStringLiteral("manufcode")].toString();
        desc.InputPrice = r[QStringLiteral("inputprice")].toDouble();
        desc.Price = r[QStringLiteral("price")].toDouble();
        desc.TaxValue = r[QStringLiteral("taxvalue")].toDouble();
        desc.TaxID = r[QStringLiteral("taxid")].toInt();
        desc.TaxName = r[QStringLiteral("taxname")].toString();
        desc.ProductID = r[QStringLiteral("productid")].toInt();
        const QString type = r[QStringLiteral("type")].toString();
        desc.ProductType = type.isEmpty() ? QChar() : type.at(0);
        desc.SupplyPrice = r[QStringLiteral("supplyprice")].toDouble();
        desc.PlanPrice = r[QStringLiteral("planprice")].toDouble();
        desc.Rebate = r[QStringLiteral("rebate")].toDouble();
        // The recommended price and rebate are not part of this list (they stay 0).
        result << desc;
        // Added in step with the descriptor, so Amounts[i] belongs to the product at index i.
        if (stocked)
            amounts << r[QStringLiteral("whamount")].toDouble();
    }
    Amounts = amounts;
    return result;
}

} // namespace product
