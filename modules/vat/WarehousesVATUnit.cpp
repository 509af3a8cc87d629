/*
 * Lets the user choose which warehouses the VAT books cover and whether the input documents named
 * on the radio buttons are included. The constructor copies the data module's Filter into the
 * controls; from then on the dialog works on the controls alone. OK builds a new filter from them
 * and stores it, while Cancel rejects the dialog and leaves the old filter as it was. The books
 * are not reopened here.
 */
#include "WarehousesVATUnit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/DialogButtons.h"
#include "forms/RunCommand.h"
#include "platform/Connection.h"

#include "VATDMUnit.h"

namespace vat {

TWarehousesVATForm::TWarehousesVATForm(TVATDM &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("WarehousesVATForm"));
    setWindowTitle(QStringLiteral("Magacini"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(this);
    auto *radios = new QVBoxLayout(group);
    // Both buttons have the group box as parent, which makes them exclusive, so checking one of
    // them below clears the other.
    IncludeRB = new QRadioButton(QStringLiteral("Uključi Zaduženje, Ulazni račun i Ulazni avansni račun"), group);
    IncludeRB->setObjectName(QStringLiteral("IncludeRB"));
    ExcludeRB = new QRadioButton(QStringLiteral("Isključi Zaduženje, Ulazni račun i Ulazni avansni račun"), group);
    ExcludeRB->setObjectName(QStringLiteral("ExcludeRB"));
    radios->addWidget(IncludeRB);
    radios->addWidget(ExcludeRB);
    layout->addWidget(group);
    WarehouseCLB = new QListWidget(this);
    WarehouseCLB->setObjectName(QStringLiteral("WarehouseCLB"));
    layout->addWidget(WarehouseCLB, 1);
    auto *row = new QHBoxLayout;
    SelectAllButton = new QPushButton(QStringLiteral("Izaberi sve"), this);
    SelectAllButton->setObjectName(QStringLiteral("SelectAllButton"));
    UnselectAllButton = new QPushButton(QStringLiteral("Otkaži sve"), this);
    UnselectAllButton->setObjectName(QStringLiteral("UnselectAllButton"));
    for (QPushButton *b : {SelectAllButton, UnselectAllButton}) {
        // In a dialog push buttons are auto-default, and Enter could then press one of these two
        // and change the whole selection.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    layout->addLayout(row);
    pel::AddOkCancelRow(this, layout, OKButton, CancelButton);
    connect(SelectAllButton, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(UnselectAllButton, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] { OKButtonClick(); }));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    (m_dm.Filter.IncludeInput ? IncludeRB : ExcludeRB)->setChecked(true);
    // Without a connection the dialog still opens, with an empty list. The query returns active
    // warehouses by name, and the id travels with its row in Qt::UserRole, so the row's position
    // carries no meaning.
    if (m_dm.Connected())
        for (const pel::SqlRow &r : m_dm.ZConnection()->select(
                 QStringLiteral("SELECT warehouseid, name FROM warehouse WHERE active = 'y' ORDER BY name"))) {
            auto *item = new QListWidgetItem(r[1].toString(), WarehouseCLB);
            const int id = r[0].toInt();
            item->setData(Qt::UserRole, id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // An id is checked when it is an element of the list, never because its digits
            // occur inside another id.
            item->setCheckState(m_dm.Filter.Warehouses.contains(id) ? Qt::Checked : Qt::Unchecked);
        }
    resize(420, 400);
}

void TWarehousesVATForm::CheckAll(bool Checked)
{
    for (int i = 0; i < WarehouseCLB->count(); ++i)
        WarehouseCLB->item(i)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

// Collects the checked ids in list order: with rows 3, 7 and 9, of which 3 and 9 are checked,
// Warehouses becomes {3, 9}. The old list is not merged in, so an unchecked warehouse drops out.
void TWarehousesVATForm::OKButtonClick()
{
    WarehouseFilter filter;
    filter.IncludeInput = IncludeRB->isChecked();
    for (int i = 0; i < WarehouseCLB->count(); ++i)
        if (WarehouseCLB->item(i)->checkState() == Qt::Checked)
            filter.Warehouses << WarehouseCLB->item(i)->data(Qt::UserRole).toInt();
    // The filter is replaced whole and before accept, so a caller that sees the dialog accepted
    // already finds the new choice in the data module.
    m_dm.Filter = filter;
    accept();
}

} // namespace vat
