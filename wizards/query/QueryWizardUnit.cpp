/*
 * Builds the wizard's pages and its dialogs on top of one TQueryWizardDM. The user picks a stored
 * query, NextButton3Click parses it and draws one editor per parameter, the editors write back
 * into Params by row number, and NextButton4Click puts the values in, runs the text and shows the
 * result. The query card works on the current row of the same ReportsZQ that the list shows, so
 * that row must be chosen or appended before the card opens. The parameter dialog touches no data;
 * it only returns the token to insert.
 */
#include "QueryWizardUnit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "QueryText.h"
#include "QueryWizResourceString.h"
#include "QueryWizardDMUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "forms/SmallDialogs.h"
#include "platform/Command.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/CategoryPrIntf.h"
#include "plugin/DocumentIntf.h"
#include "plugin/PartnerIntf.h"
#include "plugin/ProductIntf.h"
#include "plugin/SecurityIntf.h"
#include "plugin/WarehouseIntf.h"

namespace querywizard {

namespace {

// In a dialog a push button is auto-default from the start, so Enter would press whichever one has
// the focus. That is switched off here, and a button meant for Enter is marked with setDefault by
// the caller.
QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel *title(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TQueryWizardForm::TQueryWizardForm(const pel::IntfPtr<IConsole> &Console, pel::Connection *Connection,
                                   QWidget *parent)
    : TCustomWizardForm(parent)
    , m_console(Console)
{
    pel::IntfPtr<ISecurity> security;
    // True only when the module was really found, so the later uses of security need no test of
    // their own.
    const bool haveSecurity = m_console && m_console->FindModule(security);
    // A connection passed in by the caller wins; the security module's one is used only when there
    // is none.
    if (!Connection && haveSecurity)
        Connection = security->GetConnection();
    // The data module has to exist before BuildForm, which binds the grids to its two queries and
    // declares fields on them.
    m_dm = std::make_unique<TQueryWizardDM>(Connection, m_console);
    BuildForm();
    FormCreate();
    // The login is asked for after the form is built, and only when there is no open connection.
    // Without a security module nobody can log in, so the user is told which module is missing.
    if (!Connection || !Connection->isOpen()) {
        if (haveSecurity) {
            security->Login();
        } else {
            pel::ShowError(pel::Format(QString::fromUtf8(CMN_NO_MODULE), {QString::fromUtf8(CMN_MOD_SECURITY_NAME)}));
        }
    }
}

// m_dm is a member and is destroyed before the QWidget base deletes the child grids. Grids still
// bound at that point would hold pointers to queries that no longer exist.
TQueryWizardForm::~TQueryWizardForm()
{
    // The grids let go of the datasets before the data module goes.
    ReportsDBG->setDataSet(nullptr);
    ResultDBG->setDataSet(nullptr);
}

// Needs m_dm and the widgets of the base form. The pages are added without tab texts, since the
// user moves through them with the buttons and MoveTo.
void TQueryWizardForm::BuildForm()
{
    setObjectName(QStringLiteral("QueryWizardForm"));
    setWindowTitle(QStringLiteral("Čarobnjak upita"));
    HeaderLabel->setText(QStringLiteral("Čarobnjak upita"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(600, 560);
    WelcomeLabel->setText(QStringLiteral("Dobrodošli u čarobnjak upita"));
    WelcomeTextLabel = new QLabel(QStringLiteral("Ovaj čarobnjak Vam omogućava da kreirate upite."), WelcomeTS);
    WelcomeTextLabel->setObjectName(QStringLiteral("WelcomeTextLabel"));
    WelcomeTextLabel->setWordWrap(true);
    if (auto *grid = qobject_cast<QGridLayout *>(WelcomeTS->layout()))
        grid->addWidget(WelcomeTextLabel, 0, 1, 1, 2, Qt::AlignBottom);

    // The stored queries.
    ReportsTS = new QWidget(PageControl);
    ReportsTS->setObjectName(QStringLiteral("ReportsTS"));
    auto *reports = new QVBoxLayout(ReportsTS);
    reports->addWidget(title(QStringLiteral("Izaberite upit"), ReportsTS));
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Filter:"), ReportsTS));
    FilterEdit = new QLineEdit(ReportsTS);
    FilterEdit->setObjectName(QStringLiteral("FilterEdit"));
    FilterButton = button(QStringLiteral("FilterButton"), QStringLiteral("Primeni"), ReportsTS);
    filterRow->addWidget(FilterEdit, 1);
    filterRow->addWidget(FilterButton);
    reports->addLayout(filterRow);
    auto *listRow = new QHBoxLayout;
    ReportsDBG = new pel::DataGrid(ReportsTS);
    ReportsDBG->setObjectName(QStringLiteral("ReportsDBG"));
    ReportsDBG->horizontalHeader()->hide();
    ReportsDBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    ReportsDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ReportsDBG->horizontalHeader()->setStretchLastSection(true);
    listRow->addWidget(ReportsDBG, 1);
    auto *listButtons = new QVBoxLayout;
    AddButton = button(QStringLiteral("AddButton"), QStringLiteral("Dodaj"), ReportsTS);
    EditButton = button(QStringLiteral("EditButton"), QStringLiteral("Uredi"), ReportsTS);
    DeleteButton = button(QStringLiteral("DeleteButton"), QStringLiteral("Izbriši"), ReportsTS);
    listButtons->addWidget(AddButton);
    listButtons->addWidget(EditButton);
    listButtons->addWidget(DeleteButton);
    listButtons->addStretch(1);
    listRow->addLayout(listButtons);
    reports->addLayout(listRow, 1);
    auto *reportsNav = new QHBoxLayout;
    reportsNav->addStretch(1);
    NextButton3 = button(QStringLiteral("NextButton3"), QStringLiteral("Dalje >"), ReportsTS);
    NextButton3->setDefault(true);
    auto *cancel3 = button(QStringLiteral("CancelButton3"), QStringLiteral("Otkaži"), ReportsTS);
    reportsNav->addWidget(NextButton3);
    reportsNav->addWidget(cancel3);
    reports->addLayout(reportsNav);
    PageControl->addTab(ReportsTS, QString());

    // The parameters.
    ParamsTS = new QWidget(PageControl);
    ParamsTS->setObjectName(QStringLiteral("ParamsTS"));
    auto *params = new QVBoxLayout(ParamsTS);
    ParamVLE = new QTableWidget(0, 2, ParamsTS);
    ParamVLE->setObjectName(QStringLiteral("ParamVLE"));
    ParamVLE->horizontalHeader()->hide();
    ParamVLE->verticalHeader()->hide();
    ParamVLE->setColumnWidth(0, 150);
    ParamVLE->setColumnWidth(1, 200);
    ParamVLE->horizontalHeader()->setStretchLastSection(true);
    params->addWidget(ParamVLE, 2);
    QueryInfoGB = new QGroupBox(ParamsTS);
    QueryInfoGB->setObjectName(QStringLiteral("QueryInfoGB"));
    auto *info = new QVBoxLayout(QueryInfoGB);
    QueryInfoLabel = new QLabel(QueryInfoGB);
    QueryInfoLabel->setObjectName(QStringLiteral("QueryInfoLabel"));
    QueryInfoLabel->setWordWrap(true);
    info->addWidget(QueryInfoLabel);
    params->addWidget(QueryInfoGB, 1);
    auto *paramsNav = new QHBoxLayout;
    paramsNav->addStretch(1);
    NextButton4 = button(QStringLiteral("NextButton4"), QStringLiteral("Dalje >"), ParamsTS);
    NextButton4->setDefault(true);
    auto *cancel4 = button(QStringLiteral("CancelButton4"), QStringLiteral("Otkaži"), ParamsTS);
    paramsNav->addWidget(NextButton4);
    paramsNav->addWidget(cancel4);
    params->addLayout(paramsNav);
    PageControl->addTab(ParamsTS, QString());

    // The result.
    FinishTS = new QWidget(PageControl);
    FinishTS->setObjectName(QStringLiteral("FinishTS"));
    auto *finish = new QVBoxLayout(FinishTS);
    ResultDBG = new pel::DataGrid(FinishTS);
    ResultDBG->setObjectName(QStringLiteral("ResultDBG"));
    ResultDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultDBG->setTitleSort(true);
    finish->addWidget(ResultDBG, 1);
    auto *finishNav = new QHBoxLayout;
    finishNav->addStretch(1);
    PrintButton = button(QStringLiteral("PrintButton"), QStringLiteral("Štampaj"), FinishTS);
    ChartButton = button(QStringLiteral("ChartButton"), QStringLiteral("Graf"), FinishTS);
    ChartButton->setDefault(true);
    CancelButton6 = button(QStringLiteral("CancelButton6"), QStringLiteral("Zatvori"), FinishTS);
    finishNav->addWidget(PrintButton);
    finishNav->addWidget(ChartButton);
    finishNav->addWidget(CancelButton6);
    finish->addLayout(finishNav);
    PageControl->addTab(FinishTS, QString());

    ReportsDBG->setDataSet(m_dm->ReportsZQ);
    ResultDBG->setDataSet(m_dm->ResultZQ);
    // The select reads all columns of the table. These three are hidden in the list but stay
    // readable: the value column holds the query text that ParseParams and the query card take.
    m_dm->ReportsZQ->declareField(QStringLiteral("section")).setVisible(false);
    m_dm->ReportsZQ->declareField(QStringLiteral("value")).setVisible(false);
    m_dm->ReportsZQ->declareField(QStringLiteral("iniid")).setVisible(false);
    m_dm->ReportsZQ->declareField(QStringLiteral("ident")).setDisplayLabel(QStringLiteral("Ime"));

    connect(NextButton1, &QPushButton::clicked, this, pel::Command([this] { NextButton1Click(); }));
    connect(FilterButton, &QPushButton::clicked, this, pel::Command([this] { FilterButtonClick(); }));
    connect(AddButton, &QPushButton::clicked, this, pel::Command([this] { AddButtonClick(); }));
    connect(EditButton, &QPushButton::clicked, this, pel::Command([this] { EditButtonClick(); }));
    connect(DeleteButton, &QPushButton::clicked, this, pel::Command([this] { DeleteButtonClick(); }));
    // A double click goes through the button and not straight to the handler, so it does nothing
    // while the button is disabled.
    connect(ReportsDBG, &QAbstractItemView::doubleClicked, this, pel::Command([this] { NextButton3->click(); }));
    connect(NextButton3, &QPushButton::clicked, this, pel::Command([this] { NextButton3Click(); }));
    connect(NextButton4, &QPushButton::clicked, this, pel::Command([this] { NextButton4Click(); }));
    connect(PrintButton, &QPushButton::clicked, this, pel::Command([this] { PrintButtonClick(); }));
    connect(ChartButton, &QPushButton::clicked, this, pel::Command([this] { ChartButtonClick(); }));
    connect(ResultDBG->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            pel::Command([this](int column) { ResultDBGDblClick(column); }));
    for (QPushButton *c : {cancel3, cancel4, CancelButton6})
        connect(c, &QPushButton::clicked, this, pel::Command([this] { CancelButton1Click(); }));
}

void TQueryWizardForm::NextButton1Click()
{
    // Opened only when it is closed, so coming back to this page keeps the filter and the chosen
    // row.
    if (!m_dm->ReportsZQ->isActive())
        m_dm->ReportsZQ->open();
    MoveTo(ReportsTS);
}

void TQueryWizardForm::FilterButtonClick()
{
    m_dm->FilterReports(FilterEdit->text());
}

// Shows the message itself, so the callers just return on false.
bool TQueryWizardForm::CheckEditRight()
{
    if (m_dm->CanEditReports())
        return true;
    pel::ShowError(QString::fromUtf8(NO_EDIT_RIGHT));
    return false;
}

void TQueryWizardForm::AddButtonClick()
{
    // The right is checked before append, so a refused user leaves no half-made row in the
    // dataset.
    if (!CheckEditRight())
        return;
    m_dm->ReportsZQ->append();
    auto *card = new TReportDetailForm(*m_dm, this);
    card->ShowModal();
}

void TQueryWizardForm::EditButtonClick()
{
    // With no current row there is nothing to edit, and the click passes without a message. The
    // row is not put into edit mode here; the card does that at the first change.
    if (m_dm->ReportsZQ->isEmpty())
        return;
    if (!CheckEditRight())
        return;
    auto *card = new TReportDetailForm(*m_dm, this);
    card->ShowModal();
}

void TQueryWizardForm::DeleteButtonClick()
{
    if (m_dm->ReportsZQ->isEmpty())
        return;
    if (!CheckEditRight())
        return;
    // The name is read for the question, so the user sees which query is about to go. Any answer
    // but Yes keeps the row.
    const QString name = m_dm->ReportsZQ->fieldByName(QStringLiteral("ident")).asString();
    if (pel::MessageDlg(pel::Format(QString::fromUtf8(DEL_REP_CONF_FMT), {name}), pel::MessageKind::Confirmation,
                        pel::mbYes | pel::mbNo) == pel::mrYes)
        m_dm->ReportsZQ->remove();
}

void TQueryWizardForm::NextButton3Click()
{
    // The old rows must go first. InsertParamInVLE skips a name it already has, so a parameter x
    // left from the previous query would keep its old type and value.
    m_dm->FreeParamObjectsAndStrings();
    m_dm->ParseParams();
    ShowParams();
    // The description comes from the parsed segments, so it is read after ParseParams. No values
    // have been put in yet, so a parameter mentioned in it still shows as its token.
    QueryInfoLabel->setText(m_dm->GetReportDescription());
    MoveTo(ParamsTS);
}

// Redraws the table from Params, one table row per entry and in the same order. The editors
// remember only the row number, so the table must be drawn again whenever Params is rebuilt.
void TQueryWizardForm::ShowParams()
{
    ParamVLE->clearContents();
    ParamVLE->setRowCount(m_dm->Params.size());
    for (int row = 0; row < m_dm->Params.size(); ++row) {
        const TParamObject &p = m_dm->Params.at(row);
        auto *key = new QTableWidgetItem(p.Name);
        // Enabled without the editable and selectable flags: the name can be read but not changed,
        // and it has to match the token in the text.
        key->setFlags(Qt::ItemIsEnabled);
        ParamVLE->setItem(row, 0, key);
        switch (p.RowKind) {
        case TParamObject::Typed:
        case TParamObject::Filled: {
            auto *edit = new QLineEdit(p.Text, ParamVLE);
            // A filled row shows the logged-in user and is locked, so nobody can type another one
            // in its place.
            edit->setReadOnly(p.RowKind == TParamObject::Filled);
            // Text follows every change, so no separate step collects the typed values before the
            // run.
            connect(edit, &QLineEdit::textChanged, this, [this, row](const QString &t) { m_dm->Params[row].Text = t; });
            ParamVLE->setCellWidget(row, 1, edit);
            break;
        }
        case TParamObject::Button: {
            auto *cell = new QWidget(ParamVLE);
            auto *layout = new QHBoxLayout(cell);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            auto *edit = new QLineEdit(p.Text, cell);
            // Typing is blocked because it would change the shown name and leave the picked id
            // behind; only the picker sets the two together.
            edit->setReadOnly(true);
            auto *pick = new QToolButton(cell);
            pick->setText(QStringLiteral("..."));
            layout->addWidget(edit, 1);
            layout->addWidget(pick);
            connect(pick, &QToolButton::clicked, this, pel::Command([this, row] { ParamVLEEditButtonClick(row); }));
            ParamVLE->setCellWidget(row, 1, cell);
            break;
        }
        case TParamObject::List: {
            auto *list = new QComboBox(ParamVLE);
            list->setMaxVisibleItems(20);
            list->addItems(p.PickList);
            // Adding items makes the combo box select the first one. A Text that is not in the
            // list gives index -1, which clears that choice, and the signal is connected only
            // afterwards. So Text stays empty until the user picks something, and
            // PutParamValuesInSQL does not go on with an unchosen value.
            list->setCurrentIndex(p.PickList.indexOf(p.Text));
            connect(list, &QComboBox::currentTextChanged, this, [this, row](const QString &t) { m_dm->Params[row].Text = t; });
            ParamVLE->setCellWidget(row, 1, list);
            break;
        }
        }
    }
}

// Runs the picker that belongs to the parameter's type, then stores what the user sees in Text and
// what the query gets in Value. A missing module or a cancelled picker returns before either is
// touched, so the earlier choice stays.
void TQueryWizardForm::ParamVLEEditButtonClick(int Row)
{
    // The row number was fixed when the button was made, while Params may have been cleared since.
    if (Row < 0 || Row >= m_dm->Params.size())
        return;
    TParamObject &p = m_dm->Params[Row];
    // The ids 4, 7 and 12 become "4,7,12", without blanks; an empty list gives an empty text.
    auto idList = [](const QList<int> &ids) {
        QStringList s;
        for (int id : ids)
            s << QString::number(id);
        return s.join(QLatin1Char(','));
    };
    switch (p.TypeIndex) {
    case ptDate: {
        QDate d = QDate::currentDate();
        if (!GetDate(d))
            return;
        // Here the shown and the used text are the same. Month and day have two digits, so month 3
        // and day 5 are written 03 and 05, the form SafeParamValue accepts for a date.
        p.Text = p.Value = d.toString(QStringLiteral("yyyy-MM-dd"));
        break;
    }
    case ptPartnerId: {
        pel::IntfPtr<IPartner> partner;
        TPartnerDesc desc;
        if (!m_console || !m_console->FindModule(partner) || !partner->GetPartner(desc))
            return;
        p.Text = desc.Name;
        p.Value = QString::number(desc.PartnerID);
        break;
    }
    case ptProductId: {
        pel::IntfPtr<IProduct> product;
        TProductDesc desc;
        if (!m_console || !m_console->FindModule(product) || !product->GetProduct(desc))
            return;
        p.Text = desc.Name;
        p.Value = QString::number(desc.ProductID);
        break;
    }
    case ptProductIds: {
        pel::IntfPtr<IProduct> product;
        TProductDescArr descs;
        if (!m_console || !m_console->FindModule(product) || !product->GetProduct(descs))
            return;
        QStringList names;
        QList<int> ids;
        for (const TProductDesc &d : descs) {
            names << d.Name;
            ids << d.ProductID;
        }
        // Names and ids are gathered in one loop and so stand in the same order: "A, B" on screen
        // goes with "4,7" in the query.
        p.Text = names.join(QStringLiteral(", "));
        p.Value = idList(ids);
        break;
    }
    case ptCategoryPrIds: {
        pel::IntfPtr<ICategoryPr> category;
        QString paths;
        TIntArray ids{0};
        if (!m_console || !m_console->FindModule(category) || !category->GetCategoryPr(paths, ids, false))
            return;
        p.Text = paths;
        p.Value = idList(ids);
        break;
    }
    case ptDocumentId: {
        pel::IntfPtr<IDocument> document;
        TDocumentDesc desc;
        if (!m_console || !m_console->FindModule(document) || !document->GetDocument(desc))
            return;
        // A document has no name of its own here, so type and number together tell the user which
        // one was picked.
        p.Text = desc.DocumentType + QStringLiteral(" - ") + desc.Number;
        p.Value = QString::number(desc.DocumentID);
        break;
    }
    case ptWarehouseId: {
        pel::IntfPtr<IWarehouse> warehouse;
        int id = 0;
        QString name;
        if (!m_console || !m_console->FindModule(warehouse) || !warehouse->GetWarehouse(id, name, false))
            return;
        p.Text = name;
        p.Value = QString::number(id);
        break;
    }
    case ptUserId: {
        pel::IntfPtr<ISecurity> security;
        TUserDesc user;
        if (!m_console || !m_console->FindModule(security) || !security->ChooseUser(user))
            return;
        p.Text = user.Username;
        p.Value = QString::number(user.UserID);
        break;
    }
    default:
        return;
    }
    // The cell holds a small container with the edit and the button, so the edit is looked up
    // inside it. It is not connected to Params; setting its text only refreshes the display.
    if (QWidget *cell = ParamVLE->cellWidget(Row, 1))
        if (auto *edit = cell->findChild<QLineEdit *>())
            edit->setText(p.Text);
}

// Each step depends on the one before. An empty or unfit value ends it quietly at
// PutParamValuesInSQL, and a refused or failed statement throws out of ExecuteReport, so in both
// cases the user stays on the parameter page and can correct the input.
void TQueryWizardForm::NextButton4Click()
{
    if (m_dm->ReportsZQ->isEmpty()) {
        pel::ShowWarning(QString::fromUtf8(WRN_SELECT_REP));
        return;
    }
    if (!m_dm->PutParamValuesInSQL())
        return;
    m_dm->ExecuteReport();
    // The number format changes the length of the shown texts, so it is set before FixGrid
    // measures the columns.
    FixDS();
    FixGrid();
    MoveTo(FinishTS);
}

void TQueryWizardForm::FixDS()
{
    // No result is open when the last statement was not a select, and then there are no fields to
    // format.
    if (!m_dm->ResultZQ->isActive())
        return;
    for (pel::Field *f : m_dm->ResultZQ->fields())
        if (f->isFloat())
            f->setDisplayFormat(QStringLiteral("#,##0.00#"));
}

// Fits the columns to their contents and then cuts the wide ones: 350 becomes 200, while 120
// stays. A double click on a heading can widen a single column past that limit.
void TQueryWizardForm::FixGrid()
{
    ResultDBG->resizeColumnsToContents();
    for (int c = 0; c < ResultDBG->model()->columnCount(); ++c)
        if (ResultDBG->columnWidth(c) > 200)
            ResultDBG->setColumnWidth(c, 200);
}

void TQueryWizardForm::ResultDBGDblClick(int Column)
{
    if (Column < 0 || !ResultDBG->model())
        return;
    // The widest shown value of the rows in view, plus 4.
    const QFontMetrics metrics(ResultDBG->font());
    // Stays -1 when there is no row to measure, and the column then keeps its width. A column with
    // only empty values gives 0 and shrinks to 4.
    int widest = -1;
    const int first = qMax(ResultDBG->rowAt(0), 0);
    // rowAt returns -1 below the last row. With 8 rows in a view that has space for 20, last
    // becomes 7. With no rows it becomes -1 and the loop does not run.
    int last = ResultDBG->rowAt(ResultDBG->viewport()->height() - 1);
    if (last < 0)
        last = ResultDBG->model()->rowCount() - 1;
    for (int row = first; row <= last; ++row) {
        const QString text = ResultDBG->model()->index(row, Column).data(Qt::DisplayRole).toString();
        widest = qMax(widest, metrics.horizontalAdvance(text));
    }
    if (widest >= 0)
        ResultDBG->setColumnWidth(Column, widest + 4);
}

// Gives one line per parameter with the shown text, so a picked partner is printed by name and not
// by id.
QString TQueryWizardForm::GetPrintHeader() const
{
    QString header;
    for (const TParamObject &p : std::as_const(m_dm->Params))
        header += pel::Format(QStringLiteral("%s: %s\r\n"), {p.Name, p.Text});
    return header;
}

void TQueryWizardForm::PrintButtonClick()
{
    if (!m_console)
        return;
    const QString name = m_dm->ReportsZQ->isEmpty() ? QString()
                                                     : m_dm->ReportsZQ->fieldByName(QStringLiteral("ident")).asString();
    // ';' and ':' end a value of the parameter string.
    auto clean = [](QString s) { return s.replace(QLatin1Char(';'), QLatin1Char(',')); };
    // The title and the header are separated by ';', so a ';' inside either is turned into ','
    // first; otherwise it would cut the value short.
    const QString parameter = QStringLiteral("title:") + clean(name) + QStringLiteral(";header:") + clean(GetPrintHeader());
    // The parameter string carries only texts. The result grid is made the console's active grid
    // for the run, and the earlier one is remembered.
    QTableView *previous = m_console->GetActiveGrid();
    m_console->SetActiveGrid(ResultDBG);
    // Puts the earlier grid back in its destructor, so this happens even when RunWizard throws.
    struct Restore {
        IConsole *console;
        QTableView *grid;
        ~Restore() { console->SetActiveGrid(grid); }
    } restore{m_console.get(), previous};
    m_console->RunWizard(QString::fromUtf8(CMN_OUTPUT_WIZ_NAME), parameter);
}

void TQueryWizardForm::ChartButtonClick()
{
    auto *chart = new TChartForm(*m_dm, this);
    // The chart form deletes itself when closed, so the pointer must not be used after exec.
    chart->setAttribute(Qt::WA_DeleteOnClose);
    chart->exec();
}

void TQueryWizardForm::FormClose()
{
    m_dm->FreeParamObjectsAndStrings();
}

void TQueryWizardForm::closeEvent(QCloseEvent *event)
{
    pel::RunCommand([this] { FormClose(); });
    TCustomWizardForm::closeEvent(event);
}

// ---- the query card ----

TReportDetailForm::TReportDetailForm(TQueryWizardDM &DM, QWidget *parent)
    : TCustomDetailForm(parent)
    , m_dm(DM)
{
    setObjectName(QStringLiteral("ReportDetailForm"));
    setWindowTitle(QStringLiteral("Detalji upita"));
    setSizeGripEnabled(true);
    resize(500, 420);
    auto *layout = new QVBoxLayout(GeneralTS);
    layout->addWidget(new QLabel(QStringLiteral("Ime"), GeneralTS));
    IdentDBE = new QLineEdit(GeneralTS);
    IdentDBE->setObjectName(QStringLiteral("IdentDBE"));
    IdentDBE->setMaxLength(100);
    layout->addWidget(IdentDBE);
    layout->addWidget(new QLabel(QStringLiteral("SQL"), GeneralTS));
    ValueDBM = new QPlainTextEdit(GeneralTS);
    ValueDBM->setObjectName(QStringLiteral("ValueDBM"));
    ValueDBM->setFont(QFont(QStringLiteral("Courier New")));
    ValueDBM->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(ValueDBM, 1);
    InsParameterButton = new QPushButton(QStringLiteral("Ubaci parametar"), BottomPanel);
    InsParameterButton->setObjectName(QStringLiteral("InsParameterButton"));
    InsSeparatorButton = new QPushButton(QStringLiteral("Ubaci separator"), BottomPanel);
    InsSeparatorButton->setObjectName(QStringLiteral("InsSeparatorButton"));
    // Both buttons are inserted at position 0, so the second one pushes the first to the right:
    // the parameter button ends up leftmost, followed by the separator button.
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout())) {
        bottom->insertWidget(0, InsSeparatorButton);
        bottom->insertWidget(0, InsParameterButton);
    }
    // Filling the two editors is not a change by the user. While the flag is set EnsureEditing
    // does nothing, so merely opening the card does not put the row into edit mode.
    m_loading = true;
    pel::Query &q = *m_dm.ReportsZQ;
    IdentDBE->setText(q.fieldByName(QStringLiteral("ident")).asString());
    ValueDBM->setPlainText(q.fieldByName(QStringLiteral("value")).asString());
    m_loading = false;
    connect(IdentDBE, &QLineEdit::textEdited, this, pel::Command([this] { EnsureEditing(); }));
    // Unlike textEdited above, textChanged also fires for text inserted by code, so the two insert
    // buttons count as changes as well.
    connect(ValueDBM, &QPlainTextEdit::textChanged, this, pel::Command([this] { EnsureEditing(); }));
    connect(CustomApply, &QAction::triggered, this, pel::Command([this] { CustomApplyExecute(); }));
    connect(CustomOK, &QAction::triggered, this, pel::Command([this] { CustomOKExecute(); }));
    connect(CustomCancel, &QAction::triggered, this, pel::Command([this] { CustomCancelExecute(); }));
    connect(InsParameterButton, &QPushButton::clicked, this, pel::Command([this] { InsParameterButtonClick(); }));
    connect(InsSeparatorButton, &QPushButton::clicked, this, pel::Command([this] { InsSeparatorButtonClick(); }));
    UpdateApply();
}

// Puts the row into edit mode at the first change only. The typed text stays in the widgets until
// CustomApplyExecute copies it into the fields.
void TReportDetailForm::EnsureEditing()
{
    if (m_loading)
        return;
    if (!m_dm.ReportsZQ->isEditing())
        m_dm.ReportsZQ->edit();
    UpdateApply();
}

void TReportDetailForm::UpdateApply()
{
    CustomApply->setEnabled(m_dm.ReportsZQ->isEditing());
}

void TReportDetailForm::CustomApplyExecute()
{
    pel::Query &q = *m_dm.ReportsZQ;
    if (!q.isEditing())
        return;
    q.fieldByName(QStringLiteral("ident")).setAsString(IdentDBE->text());
    q.fieldByName(QStringLiteral("value")).setAsString(ValueDBM->toPlainText());
    // A blank name makes beforePost throw. The exception leaves this method, the row stays unsaved
    // and the typed text remains in the card.
    q.post();
    UpdateApply();
}

void TReportDetailForm::CustomOKExecute()
{
    // When the post throws, close is not reached and the card stays open. After a good post the
    // row is no longer being edited, so closeEvent asks nothing.
    CustomApplyExecute();
    close();
}

void TReportDetailForm::CustomCancelExecute()
{
    // The edit is dropped before closing, or closeEvent would ask whether to save what the user
    // has just given up.
    if (m_dm.ReportsZQ->isEditing())
        m_dm.ReportsZQ->cancel();
    close();
}

// Catches a close with unsaved changes, for example by the window's own button. Yes saves and
// closes, No drops the changes and closes, and any other answer keeps the card open.
void TReportDetailForm::closeEvent(QCloseEvent *event)
{
    if (!m_dm.ReportsZQ->isEditing()) {
        TCustomDetailForm::closeEvent(event);
        return;
    }
    bool keepOpen = false;
    pel::RunCommand([&] {
        const int answer = pel::MessageDlg(QString::fromUtf8(CMN_SAVE_CHANGES_PROMT), pel::MessageKind::Confirmation,
                                           pel::mbYes | pel::mbNo | pel::mbCancel);
        if (answer == pel::mrYes) {
            keepOpen = true; // stays open when the post is refused
            CustomApplyExecute();
            keepOpen = false;
        } else if (answer == pel::mrNo) {
            m_dm.ReportsZQ->cancel();
        } else {
            keepOpen = true;
        }
    });
    if (keepOpen) {
        // Ignoring the event is what keeps a Qt window open; the base class does not get to see
        // it.
        event->ignore();
        return;
    }
    TCustomDetailForm::closeEvent(event);
}

void TReportDetailForm::InsParameterButtonClick()
{
    // The token goes in at the cursor, and the change it causes puts the row into edit mode.
    ValueDBM->insertPlainText(GetParameterString(this));
}

void TReportDetailForm::InsSeparatorButtonClick()
{
    // SplitStatements ends a statement only at a line that starts with ###, so the cursor should
    // be at the start of a line. The line break then puts the next statement on a line of its own.
    ValueDBM->insertPlainText(QStringLiteral("### \n"));
}

// ---- the parameter dialog ----

TGetParameterForm::TGetParameterForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GetParameterForm"));
    setWindowTitle(QStringLiteral("Parametar"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Tip parametra:"), this));
    TypeCB = new QComboBox(this);
    TypeCB->setObjectName(QStringLiteral("TypeCB"));
    // Room for the blank entry and the fifteen types, so the open list needs no scrolling.
    TypeCB->setMaxVisibleItems(16);
    // The blank first entry means no type. It shifts the others by one: ptDate is 2 in the enum
    // but entry 3 here, so the entry number must not be used as a type index.
    TypeCB->addItem(QString());
    TypeCB->addItems(ParamTypes());
    TypeCB->setCurrentIndex(0);
    layout->addWidget(TypeCB);
    layout->addWidget(new QLabel(QStringLiteral("Ime parametra:"), this));
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    layout->addWidget(NameEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButton = new QPushButton(QStringLiteral("&U redu"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Otkaži"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Type T with the name od gives "[T:od]"; without a type it gives "[od]", which ParseParameterName
// reads as a bare name.
QString TGetParameterForm::ParameterText() const
{
    const QString type = TypeCB->currentIndex() > 0 ? TypeCB->currentText() + QLatin1Char(':') : QString();
    return QLatin1Char('[') + type + NameEdit->text() + QLatin1Char(']');
}

// Returns an empty text when the dialog is cancelled, so the caller can insert the result without
// asking how it ended.
QString GetParameterString(QWidget *parent)
{
    TGetParameterForm form(parent);
    return form.exec() == QDialog::Accepted ? form.ParameterText() : QString();
}

} // namespace querywizard
