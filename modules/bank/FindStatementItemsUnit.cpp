/*
 * Shows statement items in a dialog, as a searchable list or as a picker of one item, and carries
 * out the payment routines built on it. Everything goes through one query of the data module,
 * SearchItemZQ: a search makes a WHERE text and an order that OpenPaged reads page by page, while
 * the routines fill the query through reopen. The grid displays that same query, so the chosen
 * item is simply its current row, which the routines read once the dialog has closed with Chosen()
 * true. Moving or reopening the query before that read would change the choice.
 */
#include "FindStatementItemsUnit.h"

#include <cmath>
#include <memory>

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "forms/CustomViewerUnit.h"
#include "forms/RunCommand.h"
#include "forms/ValueListEditor.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/DocumentIntf.h"
#include "plugin/IConsole.h"
#include "plugin/PartnerIntf.h"

#include "BankDMUnit.h"
#include "BankResourceStrings.h"
#include "forms/SearchRowEditors.h"

namespace bank {

// Opens no item list itself: the grid shows what the shared query already holds.
// ShowDocumentPayments depends on this, since it fills the query before it creates the form.
TFindStatementItemsForm::TFindStatementItemsForm(TBankDM &dm, IConsole *Console, bool Selection, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_console(Console)
    , m_selection(Selection)
{
    setObjectName(QStringLiteral("FindStatementItemsForm"));
    setWindowTitle(QStringLiteral("Pretraga stavki izvoda"));
    setProperty("helpContext", 17002);
    resize(1020, 411);
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(this);
    layout->addWidget(split, 1);
    LeftPanel = new QWidget(split);
    LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    auto *left = new QVBoxLayout(LeftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    SearchVLE = new pel::ValueListEditor(LeftPanel);
    SearchVLE->setObjectName(QStringLiteral("SearchVLE"));
    left->addWidget(SearchVLE, 1);
    SearchButton = new QPushButton(QStringLiteral("Pretraga"), LeftPanel);
    SearchButton->setObjectName(QStringLiteral("SearchButton"));
    left->addWidget(SearchButton);
    LeftPanel->resize(200, LeftPanel->height());
    BankStatementItemsDBG = new pel::DataGrid(split);
    BankStatementItemsDBG->setObjectName(QStringLiteral("BankStatementItemsDBG"));
    BankStatementItemsDBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    BankStatementItemsDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 820});

    auto *bottom = new QHBoxLayout;
    TotalLabel = new QLabel(this);
    TotalLabel->setObjectName(QStringLiteral("TotalLabel"));
    QFont bold = TotalLabel->font();
    bold.setBold(true);
    TotalLabel->setFont(bold);
    TotalLabel->hide();
    bottom->addWidget(TotalLabel);
    bottom->addStretch(1);
    PrintButton = new QPushButton(QStringLiteral("Š&tampaj"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    bottom->addWidget(PrintButton);
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);

    const auto action = [this](QAction *&a, const char *name, const QString &caption, const QKeySequence &key) {
        a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        addAction(a);
    };
    action(ItemPrevious, "ItemPrevious", QStringLiteral("Prethodni"), QKeySequence(Qt::CTRL | Qt::Key_Up));
    action(ItemNext, "ItemNext", QStringLiteral("Sledeći"), QKeySequence(Qt::CTRL | Qt::Key_Down));
    action(ItemPrint, "ItemPrint", QStringLiteral("Š&tampaj"), QKeySequence(Qt::CTRL | Qt::Key_P));
    // Row numbers start at 1, so on the first row there is nothing before it and the shortcut does
    // nothing.
    connect(ItemPrevious, &QAction::triggered, this, pel::Command([this] {
        pel::Query &q = *m_dm.SearchItemZQ;
        if (q.isActive() && q.recNo() > 1)
            q.prior();
    }));
    // On the last loaded row the step is still allowed while the server has more: with 200 rows
    // loaded and row 200 current, recNo equals recordCount and only canFetchMore lets it go on.
    connect(ItemNext, &QAction::triggered, this, pel::Command([this] {
        pel::Query &q = *m_dm.SearchItemZQ;
        if (q.isActive() && (q.recNo() < q.recordCount() || q.canFetchMore()))
            q.next();
    }));
    connect(ItemPrint, &QAction::triggered, this, pel::Command([this] { ItemPrintExecute(); }));
    // The button triggers the action instead of printing itself, so disabling ItemPrint for the
    // picker stops the shortcut and the button together.
    connect(PrintButton, &QPushButton::clicked, ItemPrint, &QAction::trigger);
    connect(SearchButton, &QPushButton::clicked, this, pel::Command([this] { SearchButtonClick(); }));
    connect(SearchVLE, &pel::ValueListEditor::returnPressed, this, pel::Command([this] { SearchButtonClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, pel::Command([this] { CloseButtonClick(); }));
    // A double click chooses only in the picker. In the plain list CloseButtonClick would reject
    // the dialog, so the test keeps a double click from closing it.
    connect(BankStatementItemsDBG, &QAbstractItemView::doubleClicked, this, pel::Command([this](const QModelIndex &) {
        if (m_selection)
            CloseButtonClick();
    }));

    if (m_selection) {
        CloseButton->setText(QString::fromUtf8(SELECT_CAPT));
        ItemPrint->setEnabled(false);
        PrintButton->hide();
    }

    pel::Query &q = *m_dm.SearchItemZQ;
    // Hidden fields stay in the query because code needs them: bankstatementitemid is what
    // FindStatementItem returns and what the payment links are made and removed by.
    for (const char *hidden : {"bankstatementitemid", "partnerid", "bankaccountid", "documentid", "bankstatementid",
                               "casherrandnumber", "checknumber", "checkdate", "checkbankaccount", "checktype"})
        q.declareField(QString::fromUtf8(hidden)).setVisible(false);
    q.declareField(QStringLiteral("BankAccount")).setDisplayWidth(120);
    q.declareField(QStringLiteral("number")).setDisplayWidth(48);
    q.declareField(QStringLiteral("partnername")).setDisplayWidth(120);
    q.declareField(QStringLiteral("documentname")).setDisplayWidth(80);
    q.declareField(QStringLiteral("description")).setDisplayWidth(120);
    q.declareField(QStringLiteral("model")).setDisplayWidth(60);
    BankStatementItemsDBG->setDataSet(&q);
    // The list comes a page at a time, so a click on a title orders it on the server.
    QHeaderView *header = BankStatementItemsDBG->horizontalHeader();
    header->setSectionsClickable(true);
    header->setCursor(Qt::PointingHandCursor);
    connect(header, &QHeaderView::sectionClicked, this, pel::Command([this](int column) { SortByColumn(column); }));
    // The search rows must exist before focusValue can put the cursor into one of them.
    SetSearchProps();
    SearchVLE->focusValue();
}

// Builds the search rows from scratch, clearing old ones first so that a second call doesn't
// double them. Search() finds each value by the same SR_ label used here, so a label has to be
// changed in both places.
void TFindStatementItemsForm::SetSearchProps()
{
    SearchVLE->clearRows();
    for (const char *date : {SR_DATE_FROM, SR_DATE_TO})
        SearchVLE->setItemDelegateForRow(SearchVLE->insertRow(QString::fromUtf8(date)),
                                         new pel::EllipsisDelegate(pel::PickDate, SearchVLE));
    // Offers the accounts that belong to no partner. Without a connection the pick list is empty,
    // but the row is still inserted, so the set of rows doesn't depend on the connection.
    QStringList accounts;
    if (m_dm.Connected())
        m_dm.GetFieldValues(QStringLiteral("account"), QStringLiteral("bankaccount"), accounts, true,
                            QStringLiteral("WHERE partnerid IS NULL"));
    SearchVLE->setItemDelegateForRow(SearchVLE->insertRow(QString::fromUtf8(SR_BANK_ACCOUNT)),
                                     new pel::PickListDelegate(accounts, SearchVLE));
    // The pick functions capture this local pointer by value, so they hold the console and not the
    // form.
    IConsole *console = m_console;
    // Puts only the partner's name into the cell, as the search takes text and no id. With no
    // console, no partner module or no partner picked it returns false before touching the text.
    SearchVLE->setItemDelegateForRow(SearchVLE->insertRow(QString::fromUtf8(SR_PARTNER)),
                                     new pel::EllipsisDelegate(
                                         [console](QString &text) {
                                             pel::IntfPtr<IPartner> partner;
                                             if (!console || !console->FindModule(partner))
                                                 return false;
                                             TPartnerDesc desc;
                                             if (!partner->GetPartner(desc))
                                                 return false;
                                             text = desc.Name;
                                             return true;
                                         },
                                         SearchVLE));
    SearchVLE->insertRow(QString::fromUtf8(SR_PARTNER_ACCOUNT));
    // Works like the partner row, but joins two values into one text: type "R" and number "15"
    // give "R-15". The search gets the document in this form, so the separator matters.
    SearchVLE->setItemDelegateForRow(SearchVLE->insertRow(QString::fromUtf8(SR_DOCUMENT)),
                                     new pel::EllipsisDelegate(
                                         [console](QString &text) {
                                             pel::IntfPtr<IDocument> document;
                                             if (!console || !console->FindModule(document))
                                                 return false;
                                             TDocumentDesc desc;
                                             if (!document->GetDocument(desc))
                                                 return false;
                                             text = desc.DocumentType + QLatin1Char('-') + desc.Number;
                                             return true;
                                         },
                                         SearchVLE));
    SearchVLE->insertRow(QString::fromUtf8(SR_DESCRIPTION));
    SearchVLE->insertRow(QString::fromUtf8(SR_MODEL));
}

// Copies the cell values as they stand, with no check of dates or accounts. It doesn't close an
// open cell editor, which is why ParseSQL and SearchButtonClick call commitEdit before it.
ItemSearch TFindStatementItemsForm::Search() const
{
    ItemSearch s;
    s.DateFrom = SearchVLE->value(QString::fromUtf8(SR_DATE_FROM));
    s.DateTo = SearchVLE->value(QString::fromUtf8(SR_DATE_TO));
    s.BankAccount = SearchVLE->value(QString::fromUtf8(SR_BANK_ACCOUNT));
    s.Partner = SearchVLE->value(QString::fromUtf8(SR_PARTNER));
    s.PartnerBankAccount = SearchVLE->value(QString::fromUtf8(SR_PARTNER_ACCOUNT));
    s.Document = SearchVLE->value(QString::fromUtf8(SR_DOCUMENT));
    s.Description = SearchVLE->value(QString::fromUtf8(SR_DESCRIPTION));
    s.Model = SearchVLE->value(QString::fromUtf8(SR_MODEL));
    return s;
}

// Returns the statement for the current search rows without running it; the open list and the
// stored m_where and m_order stay as they were.
QString TFindStatementItemsForm::ParseSQL()
{
    SearchVLE->commitEdit();
    return ItemSearchSQL(*m_dm.ZConnection(), Search(), m_dm.DefAccount);
}

// Starts a new search, also on Enter in the search rows. The condition is kept in m_where so that
// later sorting and paging repeat this search even if the cells have been edited since.
void TFindStatementItemsForm::SearchButtonClick()
{
    SearchVLE->commitEdit();
    m_where = ItemSearchWhere(*m_dm.ZConnection(), Search(), m_dm.DefAccount);
    m_order = QString::fromUtf8(ITEM_SEARCH_ORDER);
    // Forgetting the sorted field makes the next click on any title start with ascending order,
    // whatever the last direction was.
    m_sortField.clear();
    BankStatementItemsDBG->horizontalHeader()->setSortIndicatorShown(false);
    OpenPaged();
}

// Reads the list for the stored m_where and m_order from its first page; a new search and a new
// order both end here, so both put the cursor back on the first row.
void TFindStatementItemsForm::OpenPaged()
{
    pel::Query &q = *m_dm.SearchItemZQ;
    q.close();
    // Drops an in-memory sort left on the shared query, which would otherwise compete with the
    // order given in the SQL.
    q.setSort(QString());
    // Over every item of the company the list would be hundreds of thousands of rows: it opens
    // on its first page and reads on as the grid is scrolled.
    q.setSql(ItemSearchPageSQL(m_where, m_order, ITEM_PAGE_SIZE, 0));
    // The paging function stays with the data module's query, which doesn't belong to this form,
    // so it captures copies of the texts and not the form's members.
    const QString where = m_where;
    const QString order = m_order;
    // The number of rows already loaded is the offset of the next page: after the first 200 rows
    // the next page starts at 200, then at 400.
    q.setPaging(ITEM_PAGE_SIZE, [where, order](const pel::Query &query) {
        return ItemSearchPageSQL(where, order, ITEM_PAGE_SIZE, query.recordCount());
    });
    q.open();
    q.first();
}

void TFindStatementItemsForm::SortByColumn(int Column)
{
    pel::Query &q = *m_dm.SearchItemZQ;
    // A grid column need not match the field of the same index, so the model translates it; a
    // negative index means that no field stands behind the column and the click is ignored.
    const pel::Field *field = BankStatementItemsDBG->dataSetModel()->fieldIndexOfColumn(Column) >= 0
                                  ? &q.field(BankStatementItemsDBG->dataSetModel()->fieldIndexOfColumn(Column))
                                  : nullptr;
    if (!field || !q.isActive())
        return;
    if (!q.isPaged()) {
        // A routine's list (the payments of a document) is read whole: it sorts in memory.
        GridSorter().SortByColumn(BankStatementItemsDBG, Column);
        return;
    }
    // Descending only when the same field was last sorted ascending. Clicking "debit" three times
    // gives ascending, descending, ascending; clicking another field in between starts it at
    // ascending again.
    const bool descending = m_sortField.compare(field->name(), Qt::CaseInsensitive) == 0 && !m_sortDescending;
    // The name is stored before OpenPaged closes the query that the field pointer comes from.
    m_sortField = field->name();
    m_sortDescending = descending;
    m_order = ItemSearchOrder(m_sortField, descending);
    OpenPaged();
    QHeaderView *header = BankStatementItemsDBG->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(Column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Serves both modes: the list just closes, the picker accepts the current row. It copies nothing
// out of the row, so the caller has to read it from the query.
void TFindStatementItemsForm::CloseButtonClick()
{
    if (!m_selection) {
        reject();
        return;
    }
    pel::Query &q = *m_dm.SearchItemZQ;
    // With nothing to choose the picker stays open, so Chosen() is true only when there is a row
    // to read. Esc still leaves it without a choice.
    if (!q.isActive() || q.isEmpty())
        return;
    m_chosen = true;
    accept();
}

// Gives one "label value" line for each filled search row, so the printout tells what was searched
// for. Empty rows are left out, and with none filled the header is empty.
QString TFindStatementItemsForm::GetPrintHeader() const
{
    QStringList lines;
    for (const QString &key : SearchVLE->keys()) {
        const QString value = SearchVLE->value(key);
        if (!value.isEmpty())
            lines << key + QLatin1Char(' ') + value;
    }
    return lines.join(QStringLiteral("\r\n"));
}

void TFindStatementItemsForm::ItemPrintExecute()
{
    if (!m_console)
        return;
    const QString parameter = QStringLiteral("title:") + QString::fromUtf8(PRINT_TRANS_TITLE) + QStringLiteral(";header:")
                              + GetPrintHeader();
    // The wizard is given no grid in its parameter, so this one is made the console's active grid
    // for the run and the former one is put back afterwards.
    QTableView *saved = m_console->GetActiveGrid();
    m_console->SetActiveGrid(BankStatementItemsDBG);
    m_console->RunWizard(QString::fromUtf8(CMN_OUTPUT_WIZ_NAME), parameter);
    m_console->SetActiveGrid(saved);
}

// The label is created hidden and appears only through this call, which the payment routines make;
// a plain search shows no totals.
void TFindStatementItemsForm::ShowTotals(double Debit, double Credit)
{
    TotalLabel->setText(pel::Format(QString::fromUtf8(TOTAL_FMT), {Debit, Credit}));
    TotalLabel->show();
}

// --- routines --------------------------------------------------------------------------------

namespace {

// Loads a routine's list with the same columns as a search. The tail is appended directly to the
// SELECT, so it must bring its own leading space, and it may hold joins, a condition and an order.
void reopen(TBankDM &dm, const QString &tail)
{
    pel::Query &q = *dm.SearchItemZQ;
    q.close();
    q.setSort(QString());
    q.setSql(QString::fromUtf8(ITEM_SEARCH_SELECT) + tail);
    q.open();
}

// Adds up the loaded rows by row number without moving the cursor through them, then leaves the
// first row current. An empty list gives 0 for both.
void sums(TBankDM &dm, double &Debit, double &Credit)
{
    pel::Query &q = *dm.SearchItemZQ;
    const int debit = q.fieldByName(QStringLiteral("debit")).index();
    const int credit = q.fieldByName(QStringLiteral("credit")).index();
    Debit = 0;
    Credit = 0;
    for (int row = 0; row < q.recordCount(); ++row) {
        Debit += q.valueAt(row, debit).toDouble();
        Credit += q.valueAt(row, credit).toDouble();
    }
    // Sums of cents stay cents.
    Debit = std::round(Debit * 100) / 100;
    // Binary fractions drift: 0.1 + 0.2 gives 0.30000000000000004, which times 100 rounds to 30
    // and comes back as 0.3.
    Credit = std::round(Credit * 100) / 100;
    q.first();
}

} // namespace

// Lets the user pick one item and copies it into Item. When the dialog is left without a choice it
// returns false and Item keeps its old content.
bool FindStatementItem(TBankDM &dm, IConsole *Console, TStatementItemDesc &Item)
{
    auto form = std::make_unique<TFindStatementItemsForm>(dm, Console, true, Console ? Console->GetApplicationHandle() : nullptr);
    form->exec();
    if (!form->Chosen())
        return false;
    pel::Query &q = *dm.SearchItemZQ;
    Item.BankStatementItemID = q.fieldByName(QStringLiteral("bankstatementitemid")).asInteger();
    Item.Number = q.fieldByName(QStringLiteral("number")).asString();
    Item.Description = q.fieldByName(QStringLiteral("description")).asString();
    Item.StatementDate = q.fieldByName(QStringLiteral("statementdate")).asDate();
    Item.Debit = q.fieldByName(QStringLiteral("debit")).asFloat();
    Item.Credit = q.fieldByName(QStringLiteral("credit")).asFloat();
    return true;
}

// Debit and Credit first get the totals of all the document's payments, and without Show that is
// the result. With Select they are replaced by the chosen item's amounts: payments of 100 and 50
// on the credit side give 150, and choosing the second leaves 50. Disconnect has an effect only
// together with Show and Select.
void ShowDocumentPayments(TBankDM &dm, IConsole *Console, int DocumentID, const QString &Caption, double &Debit,
                          double &Credit, bool Show, bool Select, bool Disconnect)
{
    reopen(dm, TPaymentLinks::DocumentPaymentsCondition(DocumentID));
    sums(dm, Debit, Credit);
    if (!Show)
        return;
    auto form = std::make_unique<TFindStatementItemsForm>(dm, Console, Select,
                                                          Console ? Console->GetApplicationHandle() : nullptr);
    form->setWindowTitle(Caption);
    form->ShowTotals(Debit, Credit);
    // The search panel is hidden because a search from it would replace the document's payments
    // with other items.
    form->LeftPanel->hide();
    form->exec();
    if (!Select)
        return;
    // The totals are already in both variables, so -1 in each marks that nothing was chosen and
    // keeps them from being taken for an item's amounts.
    if (!form->Chosen()) {
        Debit = -1;
        Credit = -1;
        return;
    }
    pel::Query &q = *dm.SearchItemZQ;
    Debit = q.fieldByName(QStringLiteral("debit")).asFloat();
    Credit = q.fieldByName(QStringLiteral("credit")).asFloat();
    // Comes after the amounts are read, so the caller learns what was unlinked.
    if (Disconnect)
        TPaymentLinks(*dm.ZConnection()).Unlink(q.fieldByName(QStringLiteral("bankstatementitemid")).asInteger());
}

// Lets the user pick an item and links it to the document; true means that the link was requested.
bool ConnectStatementItem(TBankDM &dm, IConsole *Console, int DocumentID, const QString &PartnerName)
{
    auto form = std::make_unique<TFindStatementItemsForm>(dm, Console, true,
                                                          Console ? Console->GetApplicationHandle() : nullptr);
    form->setWindowTitle(QString::fromUtf8(BANK_CONN_PAYMENT_CAP));
    if (!PartnerName.isEmpty()) {
        form->SearchVLE->setValue(QString::fromUtf8(SR_PARTNER), PartnerName);
        // Lists the partner's items, newest first, before the dialog opens. The percent sign is
        // added before quoting, so "Sloga" gives LIKE 'Sloga%' and finds names that begin with it.
        // With no name given, no list is loaded here.
        reopen(dm, QStringLiteral(" WHERE p.name LIKE ") + dm.ZConnection()->sqlLiteral(PartnerName + QLatin1Char('%'))
                       + QStringLiteral(" ORDER BY bs.statementdate DESC"));
        dm.SearchItemZQ->first();
    }
    form->exec();
    if (!form->Chosen())
        return false;
    // Checked once an item is chosen and before anything is linked: a document with an advance
    // payment gets the message and no link.
    if (dm.AdvancePaymentExists(DocumentID)) {
        pel::MessageDlg(QString::fromUtf8(BANK_ADVANCE_PAID), pel::MessageKind::Error, pel::Ok);
        return false;
    }
    TPaymentLinks(*dm.ZConnection())
        .Link(DocumentID, dm.SearchItemZQ->fieldByName(QStringLiteral("bankstatementitemid")).asInteger());
    return true;
}

// Always shows the dialog, and only for viewing, so Debit and Credit keep the totals of the list.
// The tail passed to reopen brings a join as well as the condition.
void ShowDocumentAdvancePayments(TBankDM &dm, IConsole *Console, int DocumentID, const QString &Caption,
                                 double &Debit, double &Credit)
{
    reopen(dm, TPaymentLinks::AdvancePaymentsJoinAndCondition(DocumentID));
    sums(dm, Debit, Credit);
    auto form = std::make_unique<TFindStatementItemsForm>(dm, Console, false,
                                                          Console ? Console->GetApplicationHandle() : nullptr);
    form->setWindowTitle(Caption);
    form->ShowTotals(Debit, Credit);
    form->LeftPanel->hide();
    form->exec();
}

} // namespace bank
