/*
 * Lets the user maintain the tax rates or pick one, and looks a rate up by its id. The dialog
 * edits the data module's own tax query instead of a copy, so the row that is current when it
 * closes remains current for the caller. GetTax() builds on this: after either a lookup or a pick
 * it reads the name and value from that row. The same dialog serves both uses, with the visibility
 * of its OK button telling them apart.
 */
#include "TaxUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "forms/CustomViewerUnit.h"
#include "platform/Command.h"
#include "platform/DataSetModel.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include "ProductDMUnit.h"
#include "RegisterDefaults.h"
#include "RegisterWidgets.h"

namespace product {

// Both entry points below show the dialog through this replaceable function. They ignore its
// return value; a pick is reported by Chosen.
std::function<int(QDialog &)> TTaxForm::ShowModal = [](QDialog &d) { return d.exec(); };

TTaxForm::TTaxForm(TProductDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TaxForm"));
    setWindowTitle(QStringLiteral("Porezi"));
    setProperty("helpContext", 15002);
    pel::Query &q = *m_dm.TaxZQ;
    // Reopening reads the rates again and discards the position left by earlier use of the shared
    // query.
    q.close();
    q.open();

    DBGrid = new QTableView(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    auto *model = new pel::DataSetModel(&q, DBGrid);
    model->setEditable(true);
    DBGrid->setModel(model);
    DBGrid->setItemDelegate(new TPrimaryRowDelegate(q, DBGrid));
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < model->columnCount(); ++c) {
        // Shows just the name, description and value. A column without a field gets an empty name
        // here and is therefore hidden too.
        const pel::Field *f = pel::gridField(DBGrid, c);
        const QString name = f ? f->name() : QString();
        DBGrid->setColumnHidden(c, name != QLatin1String("name") && name != QLatin1String("description") &&
                                       name != QLatin1String("value"));
    }
    GridSorter().AddGrid(DBGrid);
    connect(DBGrid, &QTableView::doubleClicked, this, pel::Command([this] {
                // When TaxManage() has hidden the OK button, a double click must not count as a
                // choice and close the dialog.
                if (OKButton->isVisible())
                    OKButtonClick();
            }));

    DefaultButton = new QPushButton(QStringLiteral("Podrazumevani"), this);
    DefaultButton->setObjectName(QStringLiteral("DefaultButton"));
    OKButton = new QPushButton(QStringLiteral("&U redu"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(DefaultButton, &QPushButton::clicked, this, pel::Command([this] { DefaultButtonClick(); }));
    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] { OKButtonClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DefaultButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MakeListNavigator(q, this, QStringLiteral("Navigator")));
    layout->addWidget(DBGrid);
    layout->addLayout(buttons);
    resize(460, 340);
}

void TTaxForm::DefaultButtonClick()
{
    TRegisterDefault defaults(*m_dm.ZConnection(), QStringLiteral("tax"), QStringLiteral("taxid"));
    const std::optional<int> id = defaults.MakeCurrentDefault(*m_dm.TaxZQ);
    // No id means that no default was set, so the data module keeps its present one.
    if (!id)
        return;
    m_dm.SetDefaultTaxID(*id);
    // The default row has changed without the grid's data necessarily changing, so the repaint is
    // asked for explicitly.
    DBGrid->viewport()->update();
}

void TTaxForm::OKButtonClick()
{
    pel::Query &q = *m_dm.TaxZQ;
    // Without a current row there is nothing to choose; the dialog stays open.
    if (!q.isActive() || q.isEmpty())
        return;
    // A pending edit is posted before the choice is confirmed. If posting throws, Chosen stays
    // false and the dialog is not accepted.
    if (q.isEditing())
        q.post();
    Chosen = true;
    accept();
}

void TaxManage(TProductDM &dm, QWidget *parent)
{
    TTaxForm form(dm, parent);
    form.OKButton->hide();
    form.CloseButton->setText(QStringLiteral("&Zatvori"));
    TTaxForm::ShowModal(form);
}

// With ByID, TaxID is the input and no dialog appears; otherwise it receives the id of the picked
// row. Returns false for an unknown id or a cancelled dialog, leaving TaxID, Name and Value as
// they were. On success the query stays open on the row found.
bool GetTax(TProductDM &dm, int &TaxID, QString &Name, double &Value, bool ByID, QWidget *parent)
{
    pel::Query &q = *dm.TaxZQ;
    if (ByID) {
        q.close();
        q.open();
        if (!q.locate(QStringLiteral("taxid"), TaxID))
            return false;
    } else {
        TTaxForm form(dm, parent);
        form.OKButton->show();
        form.CloseButton->setText(QStringLiteral("&Otkaži"));
        TTaxForm::ShowModal(form);
        if (!form.Chosen)
            return false;
        // The form is destroyed at the end of this block, but the query belongs to the data module
        // and keeps its row, so the reads below serve both branches.
        TaxID = q.fieldByName(QStringLiteral("taxid")).asInteger();
    }
    Name = q.fieldByName(QStringLiteral("name")).asString();
    Value = q.fieldByName(QStringLiteral("value")).asFloat();
    return true;
}

} // namespace product
