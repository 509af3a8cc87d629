/*
 * Shows the records of a dataset handed in by the caller in a modal dialog and reports whether one
 * was confirmed. The choice comes back as the dataset's current row, so the caller must keep the
 * dataset alive and read it before moving on.
 */
#include "SelectVATUnit.h"

#include <memory>

#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/DialogButtons.h"
#include "platform/DataSet.h"

namespace vat {

TSelectVATForm::TSelectVATForm(pel::DataSet &Records, QWidget *parent)
    : QDialog(parent)
    , m_records(Records)
{
    setObjectName(QStringLiteral("SelectVATForm"));
    setWindowTitle(QStringLiteral("Izaberite PDV zaduženje"));
    setProperty("helpContext", 18003);
    auto *layout = new QVBoxLayout(this);
    DBG = new pel::DataGrid(this);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG->setDataSet(&Records);
    ShowGridColumns(*DBG, {QStringLiteral("direction"), QStringLiteral("vattype"), QStringLiteral("vatrate"),
                           QStringLiteral("vatdate"), QStringLiteral("value"), QStringLiteral("vat")});
    layout->addWidget(DBG);
    pel::AddOkCancelRow(this, layout, OKButton, CancelButton);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBG, &QAbstractItemView::doubleClicked, this, [this] { OKButtonClick(); });
    resize(560, 300);
}

// An inactive or empty dataset keeps the dialog open, leaving Cancel as the way out.
void TSelectVATForm::OKButtonClick()
{
    if (m_records.isActive() && !m_records.isEmpty())
        accept();
}

bool SelectVATItem(pel::DataSet &Records, QWidget *Parent)
{
    auto form = std::make_unique<TSelectVATForm>(Records, Parent);
    return form->exec() == QDialog::Accepted && !Records.isEmpty();
}

// Hides all columns first, so fields of the dataset that are not named stay out of sight.
void ShowGridColumns(pel::DataGrid &Grid, const QStringList &Fields)
{
    pel::DataSetModel *model = Grid.dataSetModel();
    QHeaderView *header = Grid.horizontalHeader();
    for (int c = 0; c < model->columnCount(); ++c)
        Grid.setColumnHidden(c, true);
    int visual = 0;
    for (const QString &name : Fields) {
        const int column = model->columnOfField(name);
        // A name unknown to the model is skipped without using up a position, so the next field
        // takes its place.
        if (column < 0)
            continue;
        Grid.setColumnHidden(column, false);
        // moveSection works in visual positions, which earlier moves may have shifted, so the
        // column's current one is looked up again each time.
        header->moveSection(header->visualIndex(column), visual++);
    }
}

} // namespace vat
