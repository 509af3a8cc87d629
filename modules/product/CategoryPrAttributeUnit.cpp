/*
 * Lists the attribute rows of one category in a read-only grid and adds rows picked from the
 * attribute register. CategoryPrAttributeManage first points the data module at the category and
 * then runs the dialog. Grid, navigator and AddButtonClick share the query CategoryPrAttributeZQ,
 * so a new row shows up in the rows the grid displays.
 */
#include "CategoryPrAttributeUnit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/Command.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include "AttributeUnit.h"
#include "ProductDMUnit.h"
#include "RegisterWidgets.h"

namespace product {

TCategoryPrAttributeForm::TCategoryPrAttributeForm(TProductDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("CategoryPrAttributeForm"));
    setWindowTitle(QStringLiteral("Atributi"));
    pel::Query &q = *m_dm.CategoryPrAttributeZQ;
    // A query that is already open is kept as it stands; the constructor does not choose a
    // category itself.
    if (!q.isActive())
        q.open();

    DBGrid = new QTableView(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setModel(new pel::DataSetModel(&q, DBGrid));
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ShowGridColumns(DBGrid, {QStringLiteral("catattribute")});

    // No insert or post button here, because a new row needs an attribute id that comes from the
    // picker behind "Dodaj".
    Navigator = MakeListNavigator(q, this, QStringLiteral("Navigator"),
                                  {QStringLiteral("First"), QStringLiteral("Prior"), QStringLiteral("Next"),
                                   QStringLiteral("Last"), QStringLiteral("Delete")});
    AddButton = new QPushButton(QStringLiteral("Dodaj"), this);
    AddButton->setObjectName(QStringLiteral("AddButton"));
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(AddButton, &QPushButton::clicked, this, pel::Command([this] { AddButtonClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AddButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Navigator);
    layout->addWidget(DBGrid);
    layout->addLayout(buttons);
    resize(360, 300);
}

void TCategoryPrAttributeForm::AddButtonClick()
{
    pel::Query &q = *m_dm.CategoryPrAttributeZQ;
    // Checked before the picker opens: with four rows the fifth can still be added, with five the
    // user is told at once.
    if (q.recordCount() >= MaxCategoryAttributes) {
        pel::MessageDlg(QStringLiteral("Ne možete dodati atribut jer je već dostignut maksimalni broj atributa."),
                        pel::MessageKind::Error, pel::Ok);
        return;
    }
    int attribute = 0, valueID = 0;
    QString name, value;
    bool required = false;
    // ByID is false, so the zero ids are not looked up. Cancelling returns before append, which
    // leaves no half-made row in the query.
    if (!GetAttribute(m_dm, attribute, name, required, false, value, valueID, this))
        return;
    q.append();
    try {
        // The category id is taken from the query's own parameter, so the row joins the category
        // being listed.
        q.fieldByName(QStringLiteral("categoryprid")).setValue(q.paramByName(QStringLiteral("idcategorypr")).value());
        q.fieldByName(QStringLiteral("attributeprid")).setAsInteger(attribute);
        q.fieldByName(QStringLiteral("catattribute")).setAsString(name);
        // The category names the attribute only; its value is chosen per product.
        q.fieldByName(QStringLiteral("catattributevalue")).setAsString(QString());
        q.post();
    } catch (...) {
        // Leaves the shared query out of edit mode after a failed post, then passes the error on.
        if (q.isEditing())
            q.cancel();
        throw;
    }
}

int CategoryPrAttributeManage(TProductDM &dm, int CategoryID, QWidget *parent)
{
    // Must come before the form is built, since the constructor accepts whatever the open query
    // holds.
    dm.OpenCategoryPr(CategoryID, true);
    TCategoryPrAttributeForm form(dm, parent);
    return form.exec();
}

} // namespace product
