/*
 * Shows and edits the packaging list of one product and sends it to the console's output wizard.
 * The dialog works on the data module's shared packaging query, so its grid, navigator and add
 * button all act on the same current row. The dialog doesn't open that query itself; if it is
 * closed, no choice of columns is made.
 */
#include "ProductPackagingUnit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "forms/RunCommand.h"
#include "platform/DataSetModel.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "plugin/IConsole.h"
#include "plugin/ProductIntf.h"

#include "GetProductUnit.h"
#include "ProductDMUnit.h"
#include "RegisterWidgets.h"

namespace product {

// The wizard call names no grid, so the one to print is made the console's active grid for the
// call and the former one is put back after it. For the caption Ambalaža and a product named Mleko
// the argument is "title:Ambalaža - Mleko;header:". Without a console nothing happens.
void PrintProductGrid(TProductDM &dm, QTableView *Grid, const QString &Caption, const QString &ProductName)
{
    if (!dm.Console)
        return;
    QTableView *previous = dm.Console->GetActiveGrid();
    dm.Console->SetActiveGrid(Grid);
    // The header of these lists is empty.
    dm.Console->RunWizard(QString::fromUtf8(CMN_OUTPUT_WIZ_NAME),
                          QStringLiteral("title:") + Caption + QStringLiteral(" - ") + ProductName + QStringLiteral(";header:"));
    dm.Console->SetActiveGrid(previous);
}

TProductPackagingForm::TProductPackagingForm(TProductDM &dm, int ProductID_, const QString &ProductName_, QWidget *parent)
    : QDialog(parent)
    , ProductID(ProductID_)
    , ProductName(ProductName_)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("ProductPackagingForm"));
    setWindowTitle(QString::fromUtf8("Ambalaža"));
    setProperty("helpContext", 15011);
    pel::Query &q = *dm.ProductPackagingZQ;
    auto *layout = new QVBoxLayout(this);
    // The navigator is given no insert button: a new row needs the id of a picked product, which
    // AddPackagingExecute supplies.
    layout->addWidget(MakeListNavigator(q, this, QStringLiteral("PackagingNavigator"),
                                        {QStringLiteral("First"), QStringLiteral("Prior"), QStringLiteral("Next"),
                                         QStringLiteral("Last"), QStringLiteral("Delete"), QStringLiteral("Post"),
                                         QStringLiteral("Cancel")}));
    PackagingDBG = new pel::DataGrid(this);
    PackagingDBG->setObjectName(QStringLiteral("PackagingDBG"));
    PackagingDBG->setDataSet(&q);
    PackagingDBG->dataSetModel()->setEditable(true);
    PackagingDBG->setTitleSort(true);
    q.declareField(QStringLiteral("name")).setReadOnly(true);
    layout->addWidget(PackagingDBG, 1);
    if (q.isActive())
        ShowGridColumns(PackagingDBG, {QStringLiteral("productamount"), QStringLiteral("name"), QStringLiteral("packagingamount")});
    auto *buttons = new QHBoxLayout;
    AddPackagingButton = new QPushButton(QStringLiteral("Dodaj ambalažu"), this);
    AddPackagingButton->setObjectName(QStringLiteral("AddPackagingButton"));
    PrintButton = new QPushButton(QString::fromUtf8("Š&tampaj"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(AddPackagingButton);
    buttons->addWidget(PrintButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    connect(AddPackagingButton, &QPushButton::clicked, this, pel::Command([this] { AddPackagingExecute(); }));
    connect(PrintButton, &QPushButton::clicked, this, pel::Command([this] { PrintExecute(); }));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 360);
}

// Adds the picked product as packaging of ProductID. For product 12 and pick 90 the new row has
// productid 12, packagingid 90 and both amounts 1, as a start for the user to change in the grid.
void TProductPackagingForm::AddPackagingExecute()
{
    TProductDesc desc;
    if (!ProductGet(m_dm, desc, this))
        return;
    pel::Query &q = *m_dm.ProductPackagingZQ;
    // A new row still being entered is dropped first, so that the search and the append don't
    // start in the middle of an insert.
    if (q.state() == pel::DataSetState::Insert)
        q.cancel();
    // A packaging already in the list is not added twice.
    if (q.locate(QStringLiteral("packagingid"), desc.ProductID))
        return;
    q.append();
    q.fieldByName(QStringLiteral("productid")).setValue(ProductID);
    q.fieldByName(QStringLiteral("packagingid")).setValue(desc.ProductID);
    q.fieldByName(QStringLiteral("productamount")).setValue(1);
    q.fieldByName(QStringLiteral("packagingamount")).setValue(1);
    // The name is shown read-only in the grid; only the program fills it in.
    pel::Field &name = q.fieldByName(QStringLiteral("name"));
    // The field's lock is remembered and put back as it was, so the name can be written here and
    // still can't be typed over in the grid.
    const bool locked = name.isReadOnly();
    name.setReadOnly(false);
    name.setValue(desc.Name);
    name.setReadOnly(locked);
    q.post();
}

void TProductPackagingForm::PrintExecute()
{
    PrintProductGrid(m_dm, PackagingDBG, windowTitle(), ProductName);
}

} // namespace product
