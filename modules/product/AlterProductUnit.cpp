/*
 * Shows the products of one replacement group in a grid and lets the user join the current product
 * to another or take it out. AlternativesManage finds the group, has OpenGroup read it, then runs
 * the dialog. Both commands write through TProductCardService at once, store the resulting group
 * in GroupID and call OpenGroup again, which reloads the rows and sets which command is enabled.
 * Closing the dialog therefore undoes nothing.
 */
#include "AlterProductUnit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/RunCommand.h"
#include "platform/DataSetModel.h"
#include "platform/Query.h"
#include "plugin/IConsole.h"
#include "plugin/ProductIntf.h"

#include "GetProductUnit.h"
#include "ProductCardServices.h"
#include "ProductDMUnit.h"
#include "RegisterWidgets.h"

namespace product {

TAlterProductForm::TAlterProductForm(TProductDM &dm, int ProductID_, QWidget *parent)
    : QDialog(parent)
    , ProductID(ProductID_)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("AlterProductForm"));
    setWindowTitle(QStringLiteral("Zamene"));
    setProperty("helpContext", 15007);
    AlterZQ = new pel::Query(dm.ZConnection(), this);
    AlterZQ->setObjectName(QStringLiteral("AlterZQ"));
    AlterZQ->setReadOnly(true);
    // Filters on the group alone, so the current product is listed among its own alternatives.
    AlterZQ->setSql(QStringLiteral("SELECT p.productid, p.code, p.name, p.price FROM productalter AS pa JOIN product AS p ON "
                                   "p.productid = pa.productid WHERE pa.groupid = :IDGroup ORDER BY p.name"));
    AlterZQ->declareField(QStringLiteral("code")).setDisplayLabel(QStringLiteral("Kod"));
    AlterZQ->declareField(QStringLiteral("name")).setDisplayLabel(QStringLiteral("Ime"));
    AlterZQ->declareField(QStringLiteral("price")).setDisplayLabel(QStringLiteral("Cena"));
    AlterZQ->declareField(QStringLiteral("price")).setDisplayFormat(QStringLiteral("0.00##"));

    auto *layout = new QVBoxLayout(this);
    AlterDBG = new pel::DataGrid(this);
    AlterDBG->setObjectName(QStringLiteral("AlterDBG"));
    AlterDBG->setDataSet(AlterZQ);
    AlterDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AlterDBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    AlterDBG->setTitleSort(true);
    layout->addWidget(AlterDBG, 1);
    auto *buttons = new QHBoxLayout;
    // Makes an action and a button that triggers it. A QPushButton doesn't follow a QAction by
    // itself, so the changed signal carries the enabled state over; without it UpdateActions would
    // leave the buttons as they were.
    auto action = [this, buttons](QAction *&a, const char *name, const char *caption, std::function<void()> work) {
        a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, pel::Command(std::move(work)));
        auto *b = new QPushButton(a->text(), this);
        b->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        buttons->addWidget(b);
    };
    action(AddGroup, "AddGroup", "Dodaj u grupu", [this] { AddGroupExecute(); });
    action(RemoveGroup, "RemoveGroup", "Izbaci iz grupe", [this] { RemoveGroupExecute(); });
    buttons->addStretch(1);
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    resize(520, 360);
}

void TAlterProductForm::OpenGroup()
{
    // The query is closed first so that open() reads the rows for the new parameter value.
    AlterZQ->close();
    AlterZQ->paramByName(QStringLiteral("IDGroup")).setValue(GroupID);
    AlterZQ->open();
    ShowGridColumns(AlterDBG, {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("price")});
    UpdateActions();
}

void TAlterProductForm::UpdateActions()
{
    // With the query open exactly one command is enabled: adding while the list is empty, removing
    // while it has rows. A closed query disables both.
    AddGroup->setEnabled(AlterZQ->isActive() && AlterZQ->isEmpty());
    RemoveGroup->setEnabled(AlterZQ->isActive() && !AlterZQ->isEmpty());
}

// With a console the product comes from its product module, and a console without that module ends
// the command; the module's own picker serves only when there is no console. A cancelled choice
// changes nothing.
void TAlterProductForm::AddGroupExecute()
{
    TProductDesc desc;
    pel::IntfPtr<IProduct> product;
    if (m_dm.Console) {
        if (!m_dm.Console->FindModule(product) || !product->GetProduct(desc))
            return;
    } else if (!ProductGet(m_dm, desc, this)) {
        return;
    }
    // A product cannot be its own alternative.
    if (desc.ProductID == ProductID)
        return;
    // The returned id must be kept, since OpenGroup reads whatever group GroupID names.
    GroupID = TProductCardService(*m_dm.ZConnection()).AddToGroup(ProductID, desc.ProductID);
    OpenGroup();
}

void TAlterProductForm::RemoveGroupExecute()
{
    TProductCardService(*m_dm.ZConnection()).RemoveFromGroup(ProductID, GroupID);
    // -1 stands for no group, so the reload no longer shows the group just left.
    GroupID = -1;
    OpenGroup();
}

int AlternativesManage(TProductDM &dm, int ProductID, QWidget *parent)
{
    TAlterProductForm form(dm, ProductID, parent);
    // GroupID has to be set before OpenGroup, which passes it to the query.
    form.GroupID = TProductCardService(*dm.ZConnection()).GroupID(ProductID);
    form.OpenGroup();
    return form.exec();
}

} // namespace product
