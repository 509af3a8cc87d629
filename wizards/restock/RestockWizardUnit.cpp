/*
 * Builds the wizard's pages in code and moves the user from the warehouse choice to an editable
 * restock list and on to printing. The first Next button fills the warehouse list, the second
 * passes the checked ids to the data module's CreateList, and the grid shows the resulting
 * SupplyCDS. Form and data module share that one dataset: the grid, the navigator buttons and the
 * title sorting all work directly on it, so the module has to outlive the form. Printing hands the
 * grid to the console as its active grid for the length of one wizard call.
 */
#include "RestockWizardUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "RestockWizardDMUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "platform/Command.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/MemTable.h"

namespace restockwizard {

namespace {
const char WRN_SELECT_WAR[] = "Morate izabrati bar jedan magacin.";
const char PRN_CAPTION[] = "Lista za nabavku";

// The column the user corrects stands out in the hint colour.
class THintColumnDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class fills the option first, including a background the model may supply; setting
    // the brush afterwards makes the hint colour win.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = QColor(0xFF, 0xFF, 0xE1);
    }
};

// Qt makes push buttons in a dialog auto-default, which lets whichever has the focus answer Enter.
// That is switched off here, so a button has to be made the default explicitly.
QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
} // namespace

TRestockWizardForm::TRestockWizardForm(TRestockWizardDM &DM, const pel::IntfPtr<IConsole> &Console, QWidget *parent)
    : TCustomWizardForm(parent)
    , m_dm(DM)
    , m_console(Console)
{
    // The widgets must exist before FormCreate runs, and SupplyCDS must exist already, because
    // BuildForm dereferences it.
    BuildForm();
    FormCreate();
}

TRestockWizardForm::~TRestockWizardForm()
{
    // The grid is a child widget and is deleted only later, by the base class destructor, so it
    // lets go of the dataset here while both are certain to be alive.
    SupplyDBG->setDataSet(nullptr);
}

void TRestockWizardForm::BuildForm()
{
    setObjectName(QStringLiteral("RestockWizardForm"));
    setWindowTitle(QStringLiteral("Čarobnjak nabavke"));
    HeaderLabel->setText(QStringLiteral("Čarobnjak nabavke"));
    resize(700, 500);
    WelcomeLabel->setText(QStringLiteral("Dobrodošli u čarobnjak nabavke\n\nOvaj čarobnjak će kreirati listu artikala "
                                         "koje treba nabaviti."));

    WarehouseTS = new QWidget(PageControl);
    WarehouseTS->setObjectName(QStringLiteral("WarehouseTS"));
    auto *w = new QVBoxLayout(WarehouseTS);
    auto *heading = new QLabel(QStringLiteral("Izaberite magacine"), WarehouseTS);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    w->addWidget(heading);
    WarehouseCLB = new QListWidget(WarehouseTS);
    WarehouseCLB->setObjectName(QStringLiteral("WarehouseCLB"));
    w->addWidget(WarehouseCLB, 1);
    auto *selectRow = new QHBoxLayout;
    SelectAllButton = button(QStringLiteral("SelectAllButton"), QStringLiteral("Izaberi sve"), WarehouseTS);
    DeselectAllButton = button(QStringLiteral("DeselectAllButton"), QStringLiteral("Otkaži sve"), WarehouseTS);
    selectRow->addWidget(SelectAllButton);
    selectRow->addWidget(DeselectAllButton);
    selectRow->addStretch(1);
    w->addLayout(selectRow);
    ActiveCB = new QCheckBox(QStringLiteral("Samo aktivni proizvodi"), WarehouseTS);
    ActiveCB->setObjectName(QStringLiteral("ActiveCB"));
    ActiveCB->setChecked(true);
    w->addWidget(ActiveCB);
    auto *nav2 = new QHBoxLayout;
    nav2->addStretch(1);
    NextButton2 = button(QStringLiteral("NextButton2"), QStringLiteral("Dalje >"), WarehouseTS);
    NextButton2->setDefault(true);
    auto *cancel2 = button(QStringLiteral("CancelButton2"), QStringLiteral("Otkaži"), WarehouseTS);
    nav2->addWidget(NextButton2);
    nav2->addWidget(cancel2);
    w->addLayout(nav2);
    PageControl->addTab(WarehouseTS, QString());

    ListTS = new QWidget(PageControl);
    ListTS->setObjectName(QStringLiteral("ListTS"));
    auto *l = new QVBoxLayout(ListTS);
    auto *navigator = new QHBoxLayout;
    // A reference to the data module's table, not a copy. The lambdas below capture it and run
    // long after BuildForm has returned, which works because they refer to the table itself.
    pel::MemTable &cds = *m_dm.SupplyCDS;
    // Delete does nothing on an empty table, and post and cancel act only while a row is being
    // edited, so a stray click on any of the three has no effect.
    const struct {
        const char *name, *text;
        std::function<void()> act;
    } navs[] = {
        {"FirstButton", "|<", [&cds] { cds.first(); }},
        {"PriorButton", "<", [&cds] { cds.prior(); }},
        {"NextButton", ">", [&cds] { cds.next(); }},
        {"LastButton", ">|", [&cds] { cds.last(); }},
        {"DeleteButton", "-", [&cds] { if (!cds.isEmpty()) cds.remove(); }},
        {"PostButton", "✓", [&cds] { if (cds.isEditing()) cds.post(); }},
        {"CancelEditButton", "✗", [&cds] { if (cds.isEditing()) cds.cancel(); }},
    };
    for (const auto &n : navs) {
        auto *b = new QToolButton(ListTS);
        b->setObjectName(QString::fromUtf8(n.name));
        b->setText(QString::fromUtf8(n.text));
        connect(b, &QToolButton::clicked, this, pel::Command(n.act));
        navigator->addWidget(b);
    }
    navigator->addStretch(1);
    l->addLayout(navigator);
    SupplyDBG = new pel::DataGrid(ListTS);
    SupplyDBG->setObjectName(QStringLiteral("SupplyDBG"));
    SupplyDBG->setDataSet(&cds);
    // The order of these entries matters: the width goes to the grid column at the same position,
    // while the read-only flag is found by field name. A width of 0 keeps the grid's default.
    // Besides SupplyAmount, the user may correct the foreign name and the manufacturer's code and
    // name.
    const struct {
        const char *field;
        int width;
        bool readOnly;
    } columns[] = {{"ProductName", 100, true},    {"ProductCode", 60, true},      {"ProductForeignName", 72, false},
                   {"ProductManufCode", 60, false}, {"ProductManufName", 52, false}, {"CurrentAmount", 0, true},
                   {"SupplyAmount", 0, false},    {"MinimalAmount", 0, true},     {"MaximalAmount", 0, true}};
    int column = 0;
    for (const auto &c : columns) {
        cds.fieldByName(QString::fromUtf8(c.field)).setReadOnly(c.readOnly);
        if (c.width > 0)
            SupplyDBG->setColumnWidth(column, c.width);
        ++column;
    }
    // Looks for the supply column through the model's mapping from column to field, so the tint
    // follows the field and not a position. The view does not own a column delegate; the grid as
    // its parent deletes it.
    for (int c = 0; c < SupplyDBG->model()->columnCount(); ++c) {
        const int field = SupplyDBG->dataSetModel()->fieldIndexOfColumn(c);
        if (field >= 0 && cds.field(field).fieldName() == QLatin1String("SupplyAmount"))
            SupplyDBG->setItemDelegateForColumn(c, new THintColumnDelegate(SupplyDBG));
    }
    SupplyDBG->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    l->addWidget(SupplyDBG, 1);
    auto *nav3 = new QHBoxLayout;
    nav3->addStretch(1);
    PrintButton = button(QStringLiteral("PrintButton"), QStringLiteral("Štampaj"), ListTS);
    PrintButton->setDefault(true);
    CloseButton = button(QStringLiteral("CloseButton"), QStringLiteral("Zatvori"), ListTS);
    nav3->addWidget(PrintButton);
    nav3->addWidget(CloseButton);
    l->addLayout(nav3);
    PageControl->addTab(ListTS, QString());

    connect(NextButton1, &QPushButton::clicked, this, pel::Command([this] { NextButton1Click(); }));
    connect(NextButton2, &QPushButton::clicked, this, pel::Command([this] { NextButton2Click(); }));
    connect(SelectAllButton, &QPushButton::clicked, this, pel::Command([this] { SelectAll(true); }));
    connect(DeselectAllButton, &QPushButton::clicked, this, pel::Command([this] { SelectAll(false); }));
    connect(SupplyDBG->horizontalHeader(), &QHeaderView::sectionClicked, this,
            pel::Command([this](int c) { SupplyDBGTitleClick(c); }));
    connect(PrintButton, &QPushButton::clicked, this, pel::Command([this] { PrintButtonClick(); }));
    for (QPushButton *c : {cancel2, CloseButton})
        connect(c, &QPushButton::clicked, this, pel::Command([this] { CancelButton1Click(); }));
}

void TRestockWizardForm::NextButton1Click()
{
    // Without clearing, a second pass through this page would list each warehouse twice. It also
    // drops earlier check marks, so the choice starts empty on each visit.
    WarehouseCLB->clear();
    for (const auto &[id, name] : m_dm.ActiveWarehouses()) {
        auto *item = new QListWidgetItem(name, WarehouseCLB);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // The id travels with the item, and NextButton2Click reads it back from the same role; the
        // visible name is never used to identify a warehouse.
        item->setData(Qt::UserRole, id);
    }
    MoveTo(WarehouseTS);
}

void TRestockWizardForm::SelectAll(bool Checked)
{
    for (int i = 0; i < WarehouseCLB->count(); ++i)
        WarehouseCLB->item(i)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

void TRestockWizardForm::NextButton2Click()
{
    QList<int> ids;
    for (int i = 0; i < WarehouseCLB->count(); ++i)
        if (WarehouseCLB->item(i)->checkState() == Qt::Checked)
            ids << WarehouseCLB->item(i)->data(Qt::UserRole).toInt();
    // With nothing checked the user stays on this page and the list built earlier, if there is
    // one, is left as it was.
    if (ids.isEmpty()) {
        pel::ShowWarning(QString::fromUtf8(WRN_SELECT_WAR));
        return;
    }
    {
        // The inner block ends the wait cursor before the page changes. If CreateList throws, the
        // cursor is restored as well and the warehouse page stays in front.
        pel::HourGlass wait;
        m_dm.CreateList(ids, ActiveCB->isChecked());
    }
    MoveTo(ListTS);
}

void TRestockWizardForm::SupplyDBGTitleClick(int Column)
{
    const int field = SupplyDBG->dataSetModel()->fieldIndexOfColumn(Column);
    if (field < 0)
        return;
    const QString name = m_dm.SupplyCDS->field(field).fieldName();
    // The index name is the field name plus A or D, and the current name is the only memory of the
    // direction. Clicking ProductName sets ProductNameA, clicking it again ProductNameD, a third
    // time ProductNameA; clicking another title starts with A for that field.
    const bool ascending = m_dm.SupplyCDS->indexName() == name + QLatin1Char('A');
    m_dm.SupplyCDS->setIndexName(name + (ascending ? QLatin1Char('D') : QLatin1Char('A')));
}

void TRestockWizardForm::PrintButtonClick()
{
    if (!m_console)
        return;
    QTableView *previous = m_console->GetActiveGrid();
    m_console->SetActiveGrid(SupplyDBG);
    // Gives the console its former active grid back when the function is left, also if RunWizard
    // throws. On the normal path that happens after close(), as the destructor runs last. The raw
    // console pointer is good for that long because m_console holds a reference.
    struct Restore {
        IConsole *console;
        QTableView *grid;
        ~Restore() { console->SetActiveGrid(grid); }
    } restore{m_console.get(), previous};
    m_console->RunWizard(QString::fromUtf8(CMN_OUTPUT_WIZ_NAME), QStringLiteral("title:") + QString::fromUtf8(PRN_CAPTION));
    close();
}

} // namespace restockwizard
