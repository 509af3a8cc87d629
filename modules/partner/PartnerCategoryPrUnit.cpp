/*
 * Shows one partner's category terms in a grid over the data module's shared query and changes
 * them through prompts. The constructor reopens the query for the partner, and the handlers then
 * work on its current row. Each change follows the same path: check that a row exists, ask for the
 * values, and only then put the query in edit or append state, set the fields and post. A
 * cancelled or refused prompt therefore leaves the query as it was. Typed answers go through two
 * parsers that write their output only on success.
 */
#include "PartnerCategoryPrUnit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "forms/RunCommand.h"
#include "forms/SmallDialogs.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/CategoryPrIntf.h"
#include "plugin/IConsole.h"

#include "PartnerDMUnit.h"
#include "PartnerResourceStrings.h"
#include "PartnerWidgets.h"

namespace partner {

namespace {

// Columns shown but never typed into.
class NoEditDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Returning no editor makes the view's edit triggers do nothing in a column, so its values
    // change only through the form's prompts.
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override { return nullptr; }
};

void showError(const char *text)
{
    pel::MessageDlg(QString::fromUtf8(text), pel::MessageKind::Error, pel::Ok);
}

} // namespace

bool ReadCategoryRebate(const QString &Text, double &Value)
{
    double v = 0;
    // The range test is written as a negated "inside" check so that a NaN, which fails both
    // comparisons, is refused too. So 0 and 99 pass, while 100 and -1 do not. Value is assigned
    // only after the test, so the caller's variable keeps its content on failure.
    if (!pel::TryStrToFloat(Text.trimmed(), v) || !(v >= 0 && v < 100))
        return false;
    Value = v;
    return true;
}

bool ReadCategoryValuteDays(const QString &Text, int &Value)
{
    bool ok = false;
    // The whole trimmed text must be an integer that fits an int: "15" gives 15, while an empty
    // text, "1.5" or "15 d" clears ok and is refused.
    const int v = Text.trimmed().toInt(&ok);
    if (!ok || v < 0)
        return false;
    Value = v;
    return true;
}

TPartnerCategoryPrForm::TPartnerCategoryPrForm(TPartnerDM &dm, int PartnerID, const QString &PartnerName,
                                               QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_partnerID(PartnerID)
    , m_partnerName(PartnerName)
{
    setObjectName(QStringLiteral("PartnerCategoryPrForm"));
    setWindowTitle(QString::fromUtf8(PART_CAT_FORM_CAP));
    resize(760, 400);
    pel::Query &q = *dm.PartnerCategoryPrZQ;
    // The query belongs to the data module and may still hold another partner's rows, so it is
    // reopened for this partner before the grid is attached.
    TPartnerDM::ReopenFor(q, PartnerID);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    // Builds an action and a button that shares its caption and trigger. The action is taken by
    // reference to pointer because the call also fills the form's member.
    auto action = [this](QAction *&a, const char *name, const char *caption, std::function<void()> work) {
        a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, pel::Command(std::move(work)));
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    top->addWidget(action(AddActn, "AddActn", "Dodaj", [this] { AddExecute(); }));
    top->addWidget(action(EditActn, "EditActn", "Uredi", [this] { EditExecute(); }));
    top->addWidget(action(DeleteActn, "DeleteActn", "Izbriši", [this] { DeleteExecute(); }));
    top->addStretch(1);
    layout->addLayout(top);

    PartnerCategoryPrDBG = new pel::DataGrid(this);
    PartnerCategoryPrDBG->setObjectName(QStringLiteral("PartnerCategoryPrDBG"));
    PartnerCategoryPrDBG->setDataSet(&q);
    PartnerCategoryPrDBG->dataSetModel()->setEditable(true);
    // Double click is left out of the triggers because it is connected to EditExecute below. A
    // cell's editor starts from a click on an already selected cell or from the edit key.
    PartnerCategoryPrDBG->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    PartnerCategoryPrDBG->setTitleSort(true);
    ShowColumns(PartnerCategoryPrDBG,
                {{QStringLiteral("CategoryPrName"), 200}, {QStringLiteral("rebatepercent"), 70},
                 {QStringLiteral("valutedays"), 70}, {QStringLiteral("periodfromdate"), 90},
                 {QStringLiteral("periodtodate"), 90}, {QStringLiteral("periodrebatepercent"), 90},
                 {QStringLiteral("specialrebatepercent"), 70}});
    // The default for the whole grid is no editing; the loops below override it for the four
    // period and special columns. Qt views do not take ownership of delegates, so the grid is
    // passed as parent to free them.
    PartnerCategoryPrDBG->setItemDelegate(new NoEditDelegate(PartnerCategoryPrDBG));
    auto *model = PartnerCategoryPrDBG->dataSetModel();
    for (const QString &f : {QStringLiteral("periodfromdate"), QStringLiteral("periodtodate")}) {
        // The column is looked up by field name, and a negative result means the grid has no such
        // column, so it is skipped.
        const int column = model->columnOfField(f);
        if (column >= 0)
            PartnerCategoryPrDBG->setItemDelegateForColumn(
                column, new TEllipsisDelegate([this, f] { PeriodDateExecute(f); }, PartnerCategoryPrDBG));
    }
    for (const QString &f : {QStringLiteral("periodrebatepercent"), QStringLiteral("specialrebatepercent")}) {
        const int column = model->columnOfField(f);
        if (column >= 0)
            PartnerCategoryPrDBG->setItemDelegateForColumn(
                column, new TEllipsisDelegate([this, f] { PeriodRebateExecute(f); }, PartnerCategoryPrDBG));
    }
    layout->addWidget(PartnerCategoryPrDBG, 1);
    connect(PartnerCategoryPrDBG, &QAbstractItemView::doubleClicked, this, pel::Command([this] { EditExecute(); }));

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    PrintActn = new QAction(QStringLiteral("Š&tampaj"), this);
    PrintActn->setObjectName(QStringLiteral("PrintActn"));
    connect(PrintActn, &QAction::triggered, this, pel::Command([this] { PrintExecute(); }));
    auto *print = new QPushButton(PrintActn->text(), this);
    print->setObjectName(QStringLiteral("PrintButton"));
    // The button only triggers the action, so both ways of printing run the same guarded command.
    connect(print, &QPushButton::clicked, PrintActn, &QAction::trigger);
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(print);
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);
}

bool TPartnerCategoryPrForm::AskRebate(double &Value, const QString &Initial)
{
    QString text = Initial;
    if (!pel::InputQuery(QString::fromUtf8(PART_CAT_REB_CAP), QString::fromUtf8(PART_CAT_REB_DESC), text))
        return false;
    // An invalid answer shows the error and ends the prompt with false instead of asking again, so
    // callers treat it just like a cancel.
    if (!ReadCategoryRebate(text, Value)) {
        showError(PART_CAT_REB_ERR);
        return false;
    }
    return true;
}

bool TPartnerCategoryPrForm::AskDays(int &Value, const QString &Initial)
{
    // The prompt edits a local copy, and Value is written only when the parser accepts the text.
    QString text = Initial;
    if (!pel::InputQuery(QString::fromUtf8(PART_CAT_VAL_CAP), QString::fromUtf8(PART_CAT_VAL_DESC), text))
        return false;
    if (!ReadCategoryValuteDays(text, Value)) {
        showError(PART_CAT_VAL_ERR);
        return false;
    }
    return true;
}

void TPartnerCategoryPrForm::AddExecute()
{
    pel::IntfPtr<ICategoryPr> categories;
    // The product categories come from another module, found through the console. Without a
    // console or that module nothing can be added, so the user gets a message and the query is not
    // touched.
    if (!m_dm.Console || !m_dm.Console->FindModule(categories)) {
        pel::MessageDlg(pel::Format(QString::fromUtf8(CMN_NO_MODULE), {QString::fromUtf8(CMN_MOD_PRODUCT_NAME)}),
                        pel::MessageKind::Error, pel::Ok);
        return;
    }
    QString name;
    TIntArray ids;
    // A row holds a single category, so a cancelled choice, an empty one or one with several ids
    // ends here.
    if (!categories->GetCategoryPr(name, ids, true) || ids.size() != 1)
        return;
    double rebate = 0;
    int days = 0;
    // The rebate starts at "0", but the days start empty and must be typed, since an empty text is
    // refused. The || stops at the first failed prompt, so the second question is not asked after
    // a cancel.
    if (!AskRebate(rebate, QStringLiteral("0")) || !AskDays(days, QString()))
        return;
    pel::Query &q = *m_dm.PartnerCategoryPrZQ;
    q.append();
    q.fieldByName(QStringLiteral("partnerid")).setValue(m_partnerID);
    q.fieldByName(QStringLiteral("categoryprid")).setValue(ids.first());
    q.fieldByName(QStringLiteral("rebatepercent")).setValue(rebate);
    q.fieldByName(QStringLiteral("valutedays")).setValue(days);
    // The name comes from the joined category table, not from the row's own table. It is set here
    // so that the new row shows its category without reopening the query.
    q.fieldByName(QStringLiteral("CategoryPrName")).setValue(name);
    q.post();
}

void TPartnerCategoryPrForm::EditExecute()
{
    pel::Query &q = *m_dm.PartnerCategoryPrZQ;
    if (!q.isActive() || q.isEmpty())
        return;
    double rebate = 0;
    int days = 0;
    // Both answers are collected before edit() is called, so cancelling the second prompt also
    // drops the rebate already entered and leaves the row unchanged.
    if (!AskRebate(rebate, q.fieldByName(QStringLiteral("rebatepercent")).displayText())
        || !AskDays(days, q.fieldByName(QStringLiteral("valutedays")).asString()))
        return;
    if (!q.isEditing())
        q.edit();
    q.fieldByName(QStringLiteral("rebatepercent")).setValue(rebate);
    q.fieldByName(QStringLiteral("valutedays")).setValue(days);
    q.post();
}

void TPartnerCategoryPrForm::DeleteExecute()
{
    pel::Query &q = *m_dm.PartnerCategoryPrZQ;
    if (!q.isActive() || q.isEmpty())
        return;
    q.remove();
}

void TPartnerCategoryPrForm::PeriodDateExecute(const QString &Field)
{
    pel::Query &q = *m_dm.PartnerCategoryPrZQ;
    if (!q.isActive() || q.isEmpty())
        return;
    // The picker starts at today's date, whatever the field holds, and the field is written only
    // if the picker is accepted.
    QDate date = QDate::currentDate();
    if (!GetDate(date))
        return;
    if (!q.isEditing())
        q.edit();
    q.fieldByName(Field).setAsDate(date);
    q.post();
}

void TPartnerCategoryPrForm::PeriodRebateExecute(const QString &Field)
{
    pel::Query &q = *m_dm.PartnerCategoryPrZQ;
    if (!q.isActive() || q.isEmpty())
        return;
    double rebate = 0;
    // Promotional and special rebates obey the same limits as the regular one, from 0 up to but
    // not including 100.
    if (!AskRebate(rebate, q.fieldByName(Field).displayText()))
        return;
    if (!q.isEditing())
        q.edit();
    q.fieldByName(Field).setValue(rebate);
    q.post();
}

void TPartnerCategoryPrForm::PrintExecute()
{
    IConsole *console = m_dm.Console;
    if (!console)
        return;
    // The print wizard is started with this grid as the console's active one, so the previous grid
    // is remembered and put back afterwards.
    QTableView *previous = console->GetActiveGrid();
    console->SetActiveGrid(PartnerCategoryPrDBG);
    try {
        console->RunWizard(QString::fromUtf8(CMN_OUTPUT_WIZ_NAME),
                           QStringLiteral("title:") + m_partnerName + QStringLiteral(" - ") + windowTitle()
                               + QStringLiteral(";header:"));
    } catch (...) {
        console->SetActiveGrid(previous);
        throw;
    }
    console->SetActiveGrid(previous);
}

} // namespace partner
