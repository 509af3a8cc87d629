/*
 * Builds a dialog that lists the rows of the data module's shared ProductProductsZQ, with a
 * navigator above the grid and a print button below. The constructor ties the widgets to that
 * query but neither opens nor filters it, so the grid shows whatever the query holds. The
 * product's name is passed in separately and serves only the printed title.
 */
#include "ProductProductsUnit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "forms/RunCommand.h"
#include "platform/DataSetModel.h"
#include "platform/Query.h"

#include "ProductDMUnit.h"
#include "ProductPackagingUnit.h"
#include "RegisterWidgets.h"

namespace product {

TProductProductsForm::TProductProductsForm(TProductDM &dm, int ProductID_, const QString &ProductName_, QWidget *parent)
    : QDialog(parent)
    , ProductID(ProductID_)
    , ProductName(ProductName_)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("ProductProductsForm"));
    setWindowTitle(QStringLiteral("Proizvodi"));
    setProperty("helpContext", 15011);
    pel::Query &q = *dm.ProductProductsZQ;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MakeListNavigator(q, this, QStringLiteral("ProductsNavigator"),
                                        {QStringLiteral("First"), QStringLiteral("Prior"), QStringLiteral("Next"),
                                         QStringLiteral("Last")}));
    ProductsDBG = new pel::DataGrid(this);
    ProductsDBG->setObjectName(QStringLiteral("ProductsDBG"));
    ProductsDBG->setDataSet(&q);
    ProductsDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ProductsDBG->setTitleSort(true);
    layout->addWidget(ProductsDBG, 1);
    // With a closed query this step is skipped and nothing here repeats it later, so the query
    // must be open before the form is built for these five columns to be chosen.
    if (q.isActive())
        ShowGridColumns(ProductsDBG, {QStringLiteral("name"), QStringLiteral("code"), QStringLiteral("barcode"),
                                      QStringLiteral("manufcode"), QStringLiteral("quantity")});
    auto *buttons = new QHBoxLayout;
    PrintButton = new QPushButton(QString::fromUtf8("Š&tampaj"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(PrintButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    // The window title becomes the caption, so for a product named Sto the printout is headed
    // "Proizvodi - Sto".
    connect(PrintButton, &QPushButton::clicked, this,
            pel::Command([this] { PrintProductGrid(m_dm, ProductsDBG, windowTitle(), ProductName); }));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 360);
}

} // namespace product
