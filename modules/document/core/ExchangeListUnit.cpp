/*
 * Runs the dialog over the data module's shared ExchangeListZQ query, whose current row is the
 * list that the buttons act on. Each button except Cancel first posts a name still being typed,
 * then works on that row. In picker mode OK clones the list, remembers the copy's id and opens its
 * rates, and GetExchangeList reads that id after the dialog has closed. In maintenance mode the OK
 * button is hidden and no result is read.
 */
#include "ExchangeListUnit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "platform/Command.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include "CurrExchangeUnit.h"
#include "CurrencyGrid.h"
#include "CurrencyResourceStrings.h"
#include "CurrencyService.h"
#include "InvoiceDMUnit.h"

namespace document {

namespace {
QString S(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

TExchangeListForm::TExchangeListForm(TInvoiceDM &dm, bool Picker, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("ExchangeListForm"));
    setWindowTitle(S(EXCH_LIST_FORM_CAP));
    // The query belongs to the data module and outlives the dialog, so it is closed before its SQL
    // is replaced. Lists without a name are filtered out; the rest are sorted by name unless the
    // setting is off, and then the highest id comes first.
    pel::Query &q = *m_dm.ExchangeListZQ;
    const bool byName = TDBIniFile(m_dm.ZConnection()).ReadBool(QStringLiteral("Document"), QStringLiteral("SortExchangeListsByName"), true);
    q.close();
    q.declareField(QStringLiteral("listtype")).setDisplayLabel(QStringLiteral("Naziv"));
    q.setSql(byName ? QStringLiteral("SELECT * FROM exchangelist WHERE listtype IS NOT NULL ORDER BY listtype")
                    : QStringLiteral("SELECT * FROM exchangelist WHERE listtype IS NOT NULL ORDER BY exchangelistid DESC"));
    q.open();

    DBGrid = new TCurrencyGrid(q, this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->ShowColumns({QStringLiteral("listtype")});
    // OKButton is still null when this is connected, but the lambda reads it only on a double
    // click. The visibility test keeps a double click from cloning a list in maintenance mode.
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, pel::Command([this](const QModelIndex &) {
                if (OKButton->isVisible())
                    OKButtonClick();
            }));

    AddButton = new QPushButton(S(EXCH_ADD_CAP), this);
    AddButton->setObjectName(QStringLiteral("AddButton"));
    EditButton = new QPushButton(S(EXCH_EDIT_CAP), this);
    EditButton->setObjectName(QStringLiteral("EditButton"));
    DeleteButton = new QPushButton(S(EXCH_DELETE_CAP), this);
    DeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    OKButton = new QPushButton(S(CURR_OK_CAP), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setVisible(Picker);
    OKButton->setDefault(Picker);
    CancelButton = new QPushButton(S(Picker ? CMN_CAPTION_CANCEL : CMN_CAPTION_CLOSE), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(AddButton, &QPushButton::clicked, this, pel::Command([this] { AddButtonClick(); }));
    connect(EditButton, &QPushButton::clicked, this, pel::Command([this] { EditButtonClick(); }));
    connect(DeleteButton, &QPushButton::clicked, this, pel::Command([this] { DeleteButtonClick(); }));
    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] { OKButtonClick(); }));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *side = new QVBoxLayout;
    side->addWidget(AddButton);
    side->addWidget(EditButton);
    side->addWidget(DeleteButton);
    side->addStretch();
    side->addWidget(OKButton);
    side->addWidget(CancelButton);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(DBGrid, 1);
    layout->addLayout(side);
    resize(420, 320);
}

// Posts a name left in edit state, so the handlers read and change a row that is already stored.
// Does nothing when the query is closed or not editing.
void TExchangeListForm::postPending()
{
    pel::Query &q = *m_dm.ExchangeListZQ;
    if (q.isActive() && q.isEditing())
        q.post();
}

void TExchangeListForm::AddButtonClick()
{
    postPending();
    pel::Query &q = *m_dm.ExchangeListZQ;
    q.append();
    // The row gets a placeholder name and is posted at once, before the cell editor opens; a null
    // name would drop the list from the SELECT at the next opening.
    q.fieldByName(QStringLiteral("listtype")).setValue(S(CURR_NEW_EXCH_LIST));
    q.post();
    // The user types the name over the one given.
    const int column = DBGrid->GridModel()->columnOfField(QStringLiteral("listtype"));
    // recNo counts from 1 and model rows from 0, so record 3 is edited in row 2. The test skips
    // editing when the column is not shown or there is no current record.
    if (column >= 0 && q.recNo() > 0)
        DBGrid->edit(DBGrid->model()->index(q.recNo() - 1, column));
}

void TExchangeListForm::EditButtonClick()
{
    postPending();
    pel::Query &q = *m_dm.ExchangeListZQ;
    if (q.isEmpty())
        return;
    ShowExchangeRates(m_dm, q.fieldByName(QStringLiteral("exchangelistid")).asInteger(), false, this);
}

void TExchangeListForm::DeleteButtonClick()
{
    postPending();
    pel::Query &q = *m_dm.ExchangeListZQ;
    if (q.isEmpty())
        return;
    q.remove();
}

void TExchangeListForm::OKButtonClick()
{
    postPending();
    pel::Query &q = *m_dm.ExchangeListZQ;
    if (q.isEmpty())
        return;
    const int copy = TCurrencyService(*m_dm.ZConnection()).CloneExchangeList(q.fieldByName(QStringLiteral("exchangelistid")).asInteger());
    // Set before the rate form opens, and that form's outcome is not read, so the copy stays
    // picked however the user leaves it. If cloning throws, neither member is set and the dialog
    // stays open.
    m_picked = copy;
    m_chosen = true;
    ShowExchangeRates(m_dm, copy, false, this);
    accept();
}

// QDialog's accept and reject both end here, so closing by Cancel or Esc also posts a pending
// name. When RunCommand answers false the dialog stays open and the user can correct the row.
void TExchangeListForm::done(int r)
{
    pel::Query &q = *m_dm.ExchangeListZQ;
    if (q.isActive() && q.isEditing() && !pel::RunCommand([&] { q.post(); }))
        return;
    QDialog::done(r);
}

// ExchangeListID is written only after a list was chosen; otherwise the caller's value is
// untouched.
bool GetExchangeList(TInvoiceDM &dm, int &ExchangeListID, QWidget *parent)
{
    TExchangeListForm form(dm, true, parent);
    form.exec();
    if (!form.Chosen())
        return false;
    ExchangeListID = form.PickedExchangeListID();
    return true;
}

void ExchangeListManage(TInvoiceDM &dm, QWidget *parent)
{
    TExchangeListForm form(dm, false, parent);
    form.exec();
}

} // namespace document
