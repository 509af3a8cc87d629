/*
 * Shows the suggested price changes of the open document in a read-only grid and creates
 * price-change documents from them. The rows travel from TPriceChangeSuggestion into an in-memory
 * table, and from there back to the same class together with the chosen kind of warehouse. The
 * table's column order is shared by the code that defines, fills and reads it. Creation can start
 * from the button or straight from the constructor, and after a successful run the button stays
 * disabled, which blocks a second one.
 */
#include "PriceChangeSuggestionUnit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "forms/DBNavigatorBar.h"
#include "forms/RunCommand.h"
#include "forms/WheelToKeys.h"
#include "platform/DataSetModel.h"
#include "platform/Field.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

#include "core/InvoiceDMUnit.h"
#include "core/PriceChangeSuggestion.h"

namespace document {

// The table must exist before it is filled, and be filled before creation can read it. With
// MaxCategoryRebateInReceipt set, creation is started without a click, and the choice it finds by
// default is all warehouses.
TPriceChangeSuggestionForm::TPriceChangeSuggestionForm(TInvoiceDM &DM, QWidget *parent) : QDialog(parent), m_dm(DM)
{
    buildForm();
    fillList();
    if (m_dm.MaxCategoryRebateInReceipt)
        pel::RunCommand([this] { CreateButtonClick(); });
}

void TPriceChangeSuggestionForm::buildForm()
{
    setObjectName(QStringLiteral("PriceChangeSuggestionForm"));
    setWindowTitle(QStringLiteral("Predlog nivelacije"));
    resize(760, 420);
    PriceChangeSuggestionCDS = new pel::MemTable(this);
    PriceChangeSuggestionCDS->setObjectName(QStringLiteral("PriceChangeSuggestionCDS"));
    // The order of these definitions is a contract: fillList appends values by position and
    // CreateButtonClick reads columns 0 to 5. A field added in between means changing both.
    PriceChangeSuggestionCDS->addFieldDef(QStringLiteral("ProductID"), QMetaType::Int);
    PriceChangeSuggestionCDS->addFieldDef(QStringLiteral("ProductName"), QMetaType::QString, 100);
    for (const char *name : {"ProductPrice", "ProductPriceVAT", "ProductRecommendedPrice", "ProductRecommendedPriceVAT"})
        PriceChangeSuggestionCDS->addFieldDef(QLatin1String(name), QMetaType::Double);
    PriceChangeSuggestionCDS->createDataSet();
    // Sets caption and visibility of one column. Float columns show two decimals, so 12.5 reads
    // 12.50; the stored value is not rounded by this.
    auto label = [this](const char *field, const char *caption, bool visible) {
        pel::Field &f = PriceChangeSuggestionCDS->fieldByName(QLatin1String(field));
        f.setDisplayLabel(QString::fromUtf8(caption));
        f.setVisible(visible);
        if (f.isFloat())
            f.setDisplayFormat(QStringLiteral("0.00"));
    };
    label("ProductID", "ProductID", false);
    label("ProductName", "Proizvod", true);
    label("ProductPrice", "Cena", true);
    label("ProductPriceVAT", "Cena+PDV", true);
    label("ProductRecommendedPrice", "ProductRecommendedPrice", false);
    label("ProductRecommendedPriceVAT", "Nova prep. cena+PDV", true);
    // Guards the rows against edits in the grid; fillList lifts it for as long as it loads.
    PriceChangeSuggestionCDS->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    PriceChangeSuggestionDBN = pel::MakeDBNavigator(*PriceChangeSuggestionCDS, this,
                                                    QStringLiteral("PriceChangeSuggestionDBN"));
    // The navigator names its actions by its own name plus the command, as in
    // PriceChangeSuggestionDBNInsert. Hiding the four editing commands leaves the rest for moving
    // through the list.
    for (const char *a : {"Insert", "Delete", "Post", "Cancel"})
        for (QAction *action : PriceChangeSuggestionDBN->actions())
            if (action->objectName() == QStringLiteral("PriceChangeSuggestionDBN") + QLatin1String(a))
                action->setVisible(false);
    layout->addWidget(PriceChangeSuggestionDBN);
    PriceChangeSuggestionDBG = new pel::DataGrid(this);
    PriceChangeSuggestionDBG->setObjectName(QStringLiteral("PriceChangeSuggestionDBG"));
    PriceChangeSuggestionDBG->setDataSet(PriceChangeSuggestionCDS);
    PriceChangeSuggestionDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PriceChangeSuggestionDBG->setAutoColumnWidths(true);
    layout->addWidget(PriceChangeSuggestionDBG, 1);

    auto *bottom = new QHBoxLayout;
    WarehouseRG = new QGroupBox(QStringLiteral("Magacini"), this);
    WarehouseRG->setObjectName(QStringLiteral("WarehouseRG"));
    auto *group = new QVBoxLayout(WarehouseRG);
    group->addWidget(new QLabel(QStringLiteral("Kreiraj automatske Nivelacije u svim magacinima osim ovog."), WarehouseRG));
    // The buttons share WarehouseRG as parent, and Qt makes radio buttons of one parent exclusive,
    // so checking one clears the others.
    auto radio = [this, group](const char *name, const char *caption) {
        auto *r = new QRadioButton(QString::fromUtf8(caption), WarehouseRG);
        r->setObjectName(QLatin1String(name));
        group->addWidget(r);
        return r;
    };
    AllRB = radio("AllRB", "Svi");
    WholesalesRB = radio("WholesalesRB", "Svi veleprodajni");
    RetailsRB = radio("RetailsRB", "Svi maloprodajni");
    AllRB->setChecked(true);
    bottom->addWidget(WarehouseRG);
    bottom->addStretch();
    auto *buttons = new QVBoxLayout;
    CreateButton = new QPushButton(QStringLiteral("Kreiraj"), this);
    CreateButton->setObjectName(QStringLiteral("CreateButton"));
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(CreateButton);
    buttons->addWidget(CloseButton);
    buttons->addStretch();
    bottom->addLayout(buttons);
    layout->addLayout(bottom);
    connect(CreateButton, &QPushButton::clicked, this, pel::Command([this] { CreateButtonClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TPriceChangeSuggestionForm::fillList()
{
    pel::MemTable &cds = *PriceChangeSuggestionCDS;
    // Read-only is lifted only while loading, and the attached controls are paused so the grid
    // doesn't follow each appended row. The cursor ends on the first row.
    cds.setReadOnly(false);
    cds.disableControls();
    for (const SuggestionRow &r : TPriceChangeSuggestion(m_dm).ReadItems())
        cds.appendRecord({r.ProductID, r.ProductName, r.ProductPrice, r.ProductPriceVAT, r.ProductRecommendedPrice,
                          r.ProductRecommendedPriceVAT});
    cds.first();
    cds.enableControls();
    cds.setReadOnly(true);
}

void TPriceChangeSuggestionForm::CreateButtonClick()
{
    // The disabled button doubles as the "already done" mark. It is tested here because the
    // constructor also calls this method directly, without a click.
    if (!CreateButton->isEnabled())
        return;
    pel::MemTable &cds = *PriceChangeSuggestionCDS;
    QList<SuggestionRow> rows;
    rows.reserve(cds.recordCount());
    // Rows are read by index, so the user's current row in the grid does not move. Hidden columns
    // are read as well: the product id and the recommended price without VAT are needed for
    // creation.
    for (int row = 0; row < cds.recordCount(); ++row) {
        SuggestionRow r;
        r.ProductID = cds.valueAt(row, 0).toInt();
        r.ProductName = cds.valueAt(row, 1).toString();
        r.ProductPrice = cds.valueAt(row, 2).toDouble();
        r.ProductPriceVAT = cds.valueAt(row, 3).toDouble();
        r.ProductRecommendedPrice = cds.valueAt(row, 4).toDouble();
        r.ProductRecommendedPriceVAT = cds.valueAt(row, 5).toDouble();
        rows.append(r);
    }
    // Whatever is neither wholesale nor retail counts as all warehouses.
    const SuggestionWarehouses kind = WholesalesRB->isChecked() ? SuggestionWarehouses::Wholesale
        : RetailsRB->isChecked()                                 ? SuggestionWarehouses::Retail
                                                                 : SuggestionWarehouses::All;
    // The controls are switched back on both after success and before an exception is passed on.
    // After an exception Created keeps its former value and the button stays enabled, so the
    // command can be started again.
    cds.disableControls();
    try {
        Created = TPriceChangeSuggestion(m_dm).Create(rows, kind);
    } catch (...) {
        cds.enableControls();
        throw;
    }
    cds.enableControls();
    // One run per opening: a second would make the same price changes again.
    CreateButton->setEnabled(false);
}

void PriceChangeSuggestionShow(TInvoiceDM &DM, QWidget *parent)
{
    // The type is checked before the form is built, so for other documents neither the list is
    // read nor can the constructor start a creation.
    const QString type = DM.DocumentZQ->fieldByName(QStringLiteral("documenttype")).asString();
    if (type != QLatin1String("K") && type != QLatin1String("N"))
        return;
    TPriceChangeSuggestionForm form(DM, parent);
    // Lives exactly as long as the modal dialog runs and is destroyed before the form.
    pel::WheelToKeys::Holder wheel;
    form.exec();
}

} // namespace document
