/*
 * Edits product attributes and their values side by side, and also serves as a picker for one
 * attribute and value. Both lists are queries owned by the data module, so the form,
 * AttributeManage and GetAttribute share their rows and current positions. A move in the attribute
 * list makes the data module reload the values, and the form then only resets its filter state.
 * AttributeManage runs the form for editing, while GetAttribute either finds a pair by id without
 * a form or reads the rows the user left current.
 */
#include "AttributeUnit.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "forms/CustomViewerUnit.h"
#include "platform/Command.h"
#include "platform/DataSetModel.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include "ProductDMUnit.h"
#include "RegisterWidgets.h"

namespace product {

namespace {

// The model is a child of the grid and goes with it; the query is only referred to and must
// outlive both.
QTableView *makeGrid(pel::Query &q, const char *name, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    auto *model = new pel::DataSetModel(&q, grid);
    model->setEditable(true);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    GridSorter().AddGrid(grid);
    return grid;
}

} // namespace

TAttributeForm::TAttributeForm(TProductDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("AttributeForm"));
    setWindowTitle(QStringLiteral("Atributi"));
    pel::Query &attributes = *m_dm.AttributePrZQ;
    pel::Query &values = *m_dm.AttributePrValueZQ;
    // Reopened so the form starts from what the database holds now, not from rows read earlier.
    attributes.close();
    attributes.open();
    // An empty list moves nowhere, so its (empty) value list is loaded here.
    if (attributes.isEmpty() || !values.isActive())
        m_dm.LoadAttributeValues();
    // Every move to another attribute reloads all its values (the data module does it).
    attributes.afterScroll.connect(this, [this](pel::DataSet &ds) {
        if (ds.state() == pel::DataSetState::Browse)
            setFiltered(false);
    });

    AttributeGrid = makeGrid(attributes, "AttributeGrid", this);
    ShowGridColumns(AttributeGrid, {QStringLiteral("sort"), QStringLiteral("attribute"), QStringLiteral("required")});
    const int required = static_cast<pel::DataSetModel *>(AttributeGrid->model())->columnOfField(QStringLiteral("required"));
    // The column stores y or n but shows captions. Reading ignores case and outer spaces, so " Y "
    // shows as yes, and other content, empty included, shows as no. Writing gives y for the yes
    // caption and n for the rest. The check skips the delegate when the grid has no such column.
    if (required >= 0)
        AttributeGrid->setItemDelegateForColumn(
            required, new TPickListDelegate(
                          attributes, {QString::fromUtf8(YES_CAP), QString::fromUtf8(NO_CAP)},
                          [](const QVariant &v) {
                              const QString s = v.toString().trimmed();
                              return s.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0 ? QString::fromUtf8(YES_CAP)
                                                                                                : QString::fromUtf8(NO_CAP);
                          },
                          [](const QString &caption) {
                              return QVariant(caption == QString::fromUtf8(YES_CAP) ? QStringLiteral("y") : QStringLiteral("n"));
                          },
                          AttributeGrid));
    AttributeNavigator = MakeListNavigator(attributes, this, QStringLiteral("AttributeNavigator"));

    ValueGrid = makeGrid(values, "ValueGrid", this);
    ShowGridColumns(ValueGrid, {QStringLiteral("sort"), QStringLiteral("attributevalue")});
    ValueNavigator = MakeListNavigator(values, this, QStringLiteral("ValueNavigator"));
    FilterEdit = new QLineEdit(this);
    FilterEdit->setObjectName(QStringLiteral("FilterEdit"));
    AttributeValueFilter = new QAction(QStringLiteral("Filter"), this);
    AttributeValueFilter->setObjectName(QStringLiteral("AttributeValueFilter"));
    AttributeValueClear = new QAction(QStringLiteral("Očisti"), this);
    AttributeValueClear->setObjectName(QStringLiteral("AttributeValueClear"));
    connect(AttributeValueFilter, &QAction::triggered, this, pel::Command([this] { AttributeValueFilterExecute(); }));
    connect(AttributeValueClear, &QAction::triggered, this, pel::Command([this] { AttributeValueClearExecute(); }));
    connect(FilterEdit, &QLineEdit::returnPressed, AttributeValueFilter, &QAction::trigger);
    auto *filterButton = new QToolButton(this);
    filterButton->setDefaultAction(AttributeValueFilter);
    auto *clearButton = new QToolButton(this);
    clearButton->setDefaultAction(AttributeValueClear);
    // Must come after AttributeValueClear is created, as it sets that action's enabled state.
    setFiltered(false);

    OKButton = new QPushButton(QStringLiteral("&U redu"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // Buttons in a QDialog are auto-default, so Enter in the filter field would also press one of
    // them. With this off on both, Enter only runs the filter.
    OKButton->setAutoDefault(false);
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] { OKButtonClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // A double click chooses like OK, but only when the form runs as a picker; in plain editing
    // the OK button is hidden and the click does nothing more.
    for (QTableView *grid : {AttributeGrid, ValueGrid})
        connect(grid, &QTableView::doubleClicked, this, pel::Command([this] {
                    if (OKButton->isVisible())
                        OKButtonClick();
                }));

    auto *left = new QVBoxLayout;
    left->addWidget(AttributeNavigator);
    left->addWidget(AttributeGrid);
    auto *filter = new QHBoxLayout;
    auto *filterLabel = new QLabel(QStringLiteral("Vrednost:"), this);
    filterLabel->setBuddy(FilterEdit);
    filter->addWidget(filterLabel);
    filter->addWidget(FilterEdit, 1);
    filter->addWidget(filterButton);
    filter->addWidget(clearButton);
    auto *centre = new QVBoxLayout;
    centre->addWidget(ValueNavigator);
    centre->addLayout(filter);
    centre->addWidget(ValueGrid);
    auto *lists = new QHBoxLayout;
    lists->addLayout(left, 1);
    lists->addLayout(centre, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(760, 420);
}

// The flag and the Clear action change only here, so they cannot disagree.
void TAttributeForm::setFiltered(bool filtered)
{
    m_filtered = filtered;
    AttributeValueClear->setEnabled(filtered);
}

void TAttributeForm::AttributeValueFilterExecute()
{
    if (!m_dm.AttributePrValueZQ->isActive())
        return;
    // An empty text would match every value: the list is then simply unfiltered.
    if (FilterEdit->text().isEmpty()) {
        m_dm.LoadAttributeValues();
        setFiltered(false);
        return;
    }
    // The flag is set after the load, so a load that throws leaves the earlier filter state in
    // place.
    m_dm.LoadAttributeValues(FilterEdit->text());
    setFiltered(true);
}

void TAttributeForm::AttributeValueClearExecute()
{
    // With no filter on, the text is left in the field and the list is not read again.
    if (!m_filtered)
        return;
    m_dm.LoadAttributeValues();
    FilterEdit->clear();
    setFiltered(false);
}

void TAttributeForm::OKButtonClick()
{
    pel::Query &attributes = *m_dm.AttributePrZQ;
    pel::Query &values = *m_dm.AttributePrValueZQ;
    // Pending edits are saved before the choice is taken, the attribute ahead of its values. If a
    // post throws, accept() is not reached and the form stays open.
    for (pel::Query *q : {&attributes, &values})
        if (q->isActive() && q->isEditing())
            q->post();
    // A choice needs a row in both lists; without one the form stays open and Chosen stays false.
    if (!attributes.isActive() || attributes.isEmpty() || !values.isActive() || values.isEmpty())
        return;
    Chosen = true;
    accept();
}

void AttributeManage(TProductDM &dm, QWidget *parent)
{
    TAttributeForm form(dm, parent);
    // Hiding OK also turns off choosing by double click, which checks the button's visibility.
    form.OKButton->hide();
    form.CloseButton->setText(QStringLiteral("&Zatvori"));
    form.exec();
}

// With ByID, AttributeID and ValueID are inputs and no form appears; otherwise they receive the
// user's choice. On false none of the output arguments has been written, though the shared queries
// may stand on other rows than before.
bool GetAttribute(TProductDM &dm, int &AttributeID, QString &Name, bool &Required, bool ByID, QString &Value,
                  int &ValueID, QWidget *parent)
{
    pel::Query &attributes = *dm.AttributePrZQ;
    pel::Query &values = *dm.AttributePrValueZQ;
    if (ByID) {
        attributes.close();
        attributes.open();
        if (!attributes.locate(QStringLiteral("attributeprid"), AttributeID))
            return false;
        // The whole value list of this attribute, whatever filter or row the list had before.
        dm.LoadAttributeValues();
        // Has to follow the move to the attribute and the reload, because the list holds the
        // values of the current attribute only. A value id of another attribute is therefore not
        // found.
        if (!values.locate(QStringLiteral("attributeprvalueid"), ValueID))
            return false;
    } else {
        TAttributeForm form(dm, parent);
        form.OKButton->show();
        form.CloseButton->setText(QStringLiteral("&Otkaži"));
        form.exec();
        // Tells OK from every other way of closing the form.
        if (!form.Chosen)
            return false;
        AttributeID = attributes.fieldByName(QStringLiteral("attributeprid")).asInteger();
        ValueID = values.fieldByName(QStringLiteral("attributeprvalueid")).asInteger();
    }
    // Both branches end with the two queries on the wanted rows. They can still be read after the
    // form is gone because the data module owns them.
    Name = attributes.fieldByName(QStringLiteral("attribute")).asString();
    Required = attributes.fieldByName(QStringLiteral("required")).asBoolean();
    Value = values.fieldByName(QStringLiteral("attributevalue")).asString();
    return true;
}

} // namespace product
