/*
 * Edits one cash-book day on top of the general statement form, adding cash orders, receipts, a
 * partner lookup by code and an inverse copy. The order and receipt commands share PrintFiltered,
 * which applies pending changes, narrows the item query to the rows wanted, runs the report on
 * that same query and then puts filter and position back. Grid, form and reports thus read one
 * dataset, and its state has to be restored whatever happens. The credit of an item decides its
 * direction: not zero is money taken in, zero is a payout.
 */
#include "CashBookDetailUnit.h"

#include <cmath>

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>

#include "core/BetterRoundUnit.h"
#include "core/WriteNumberUnit.h"
#include "forms/RunCommand.h"
#include "forms/SmallDialogs.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "ReportEngine.h"

#include "BankDMUnit.h"
#include "BankResourceStrings.h"

namespace bank {

namespace {

// Report amounts always carry two decimals: 0 becomes 0.00, and 1234.5 gets a thousands separator
// and a final zero.
QString money(double value)
{
    return pel::FormatFloat(QStringLiteral("#,##0.00"), value);
}

// The cheque-type column: earlier types to pick from, or a new one typed in.
class ChequeTypeDelegate : public QStyledItemDelegate
{
public:
    // The list is fixed when the form is built. A type typed for the first time is stored in its
    // item but offered for picking only when the form is opened again.
    ChequeTypeDelegate(const QStringList &Items, QObject *parent) : QStyledItemDelegate(parent), m_items(Items) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("PickList"));
        box->setEditable(true);
        // Typed text is not added to the list, yet it remains the box's current text, which
        // setModelData reads.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(m_items);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // In an editable box this sets the text even when it is not among the items, so a stored
        // type missing from the list still shows.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString text = static_cast<QComboBox *>(editor)->currentText();
        // Unchanged text is not written back, so opening and leaving a cell does not by itself
        // change the item.
        if (text != index.data(Qt::EditRole).toString())
            model->setData(index, text, Qt::EditRole);
    }

private:
    QStringList m_items;
};

} // namespace

TCashBookDetailForm::TCashBookDetailForm(TBankDM &dm, QWidget *parent)
    : TBankDetailForm(dm, parent)
{
    setObjectName(QStringLiteral("CashBookDetailForm"));
    setWindowTitle(QString::fromUtf8(BANK_CASH_CAPTION));
    pel::Query &i = *dm.BankStatementItemZQ;
    // The cash box pays out (debit) and takes in (credit).
    i.declareField(QStringLiteral("debit")).setDisplayLabel(QStringLiteral("Isplata"));
    i.declareField(QStringLiteral("credit")).setDisplayLabel(QStringLiteral("Naplata"));
    FormCreate({{"casherrandnumber", 76, false},
                {"description", 200, false},
                {"debit", 0, false},
                {"credit", 0, false},
                {"partnername", 100, true},
                {"partnerid", 0, false},
                {"documentname", 80, true},
                {"checknumber", 76, false},
                {"checkdate", 0, true},
                {"checkbankaccount", 96, false},
                {"checktype", 80, false}});

    QStringList types;
    // Items without a cheque type, null or empty, are left out, so the pick list has no blank
    // entry.
    dm.GetFieldValues(QStringLiteral("checktype"), QStringLiteral("bankstatementitem"), types, true,
                      QStringLiteral("WHERE checktype IS NOT NULL AND checktype <> ''"));
    // Registered before ShowItemColumns, so that the delegate is already in place when the columns
    // are shown.
    m_delegates.insert(QStringLiteral("checktype"), new ChequeTypeDelegate(types, this));
    ShowItemColumns();

    auto *tools = qobject_cast<QHBoxLayout *>(Panel->layout());
    const auto toolButton = [this, tools](QPushButton *&b, const char *name, const char *caption, int width, int at) {
        b = new QPushButton(QString::fromUtf8(caption), Panel);
        b->setObjectName(QLatin1String(name));
        b->setFixedWidth(width);
        // A push button in a dialog would otherwise become the default button on focus and be
        // pressed by Enter.
        b->setAutoDefault(false);
        tools->insertWidget(at, b);
    };
    toolButton(PrintErrandButton, "PrintErrandButton", "Štampaj &nalog", 95, 1);
    toolButton(PrintQuittanceButton, "PrintQuittanceButton", "Štampaj &priznanicu", 115, 2);
    toolButton(PrintQuittanceAndReportButton, "PrintQuittanceAndReportButton", "Štampaj priznanicu na &mem.", 155, 3);

    CashBookCopyInverse = new QAction(QStringLiteral("Kopiraj inv."), this);
    CashBookCopyInverse->setObjectName(QStringLiteral("CashBookCopyInverse"));
    addAction(CashBookCopyInverse);
    m_actions << CashBookCopyInverse;
    SearchPartnerByCode = new QAction(this);
    SearchPartnerByCode->setObjectName(QStringLiteral("SearchPartnerByCode"));
    // Enter anywhere on the form: it neither reaches the grid nor presses the default button.
    SearchPartnerByCode->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    SearchPartnerByCode->setShortcutContext(Qt::WindowShortcut);
    addAction(SearchPartnerByCode);
    m_actions << SearchPartnerByCode;

    auto *bottom = qobject_cast<QHBoxLayout *>(BottomPanel->layout());
    // Hidden rather than deleted, so that the base form's pointers to the two buttons stay valid.
    VATButton->hide();
    EBankButton->hide();
    CopyInverseButton = new QToolButton(BottomPanel);
    CopyInverseButton->setObjectName(QStringLiteral("CopyInverseButton"));
    CopyInverseButton->setDefaultAction(CashBookCopyInverse);
    // The places are looked up from the neighbouring buttons, so they hold when the base form adds
    // others: the inverse copy stands right after the plain copy, and the print button right
    // before Cancel.
    bottom->insertWidget(bottom->indexOf(CopyButton) + 1, CopyInverseButton);
    PrintButton = new QPushButton(QStringLiteral("Š&tampaj"), BottomPanel);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setAutoDefault(false);
    bottom->insertWidget(bottom->indexOf(CancelButton), PrintButton);

    connect(PrintButton, &QPushButton::clicked, this, pel::Command([this] { PrintButtonClick(); }));
    connect(PrintErrandButton, &QPushButton::clicked, this, pel::Command([this] { PrintErrandButtonClick(); }));
    connect(PrintQuittanceButton, &QPushButton::clicked, this, pel::Command([this] { PrintQuittanceButtonClick(); }));
    connect(PrintQuittanceAndReportButton, &QPushButton::clicked, this,
            pel::Command([this] { PrintQuittanceAndReportButtonClick(); }));
    connect(CashBookCopyInverse, &QAction::triggered, this, pel::Command([this] { CashBookCopyInverseExecute(); }));
    connect(SearchPartnerByCode, &QAction::triggered, this, pel::Command([this] { SearchPartnerByCodeExecute(); }));
    // The inverse copy is allowed exactly when the plain copy is. The signal reports only later
    // changes, so the present state is also taken over once, below.
    connect(BankStatementCopy, &QAction::changed, this, [this] {
        CashBookCopyInverse->setEnabled(BankStatementCopy->isEnabled());
    });
    CashBookCopyInverse->setEnabled(BankStatementCopy->isEnabled());
}

bool TCashBookDetailForm::OnlyOwnChange() const
{
    // Cash books follow an option of their own here.
    return m_dm.OnlyOwnCashBookChange;
}

void TCashBookDetailForm::BankStatementItemDBGEditButtonClick()
{
    // The base form handles its own columns first; what follows concerns the cheque date alone.
    // Nothing is written when the user may not change the day or cancels the date dialog.
    TBankDetailForm::BankStatementItemDBGEditButtonClick();
    pel::Field *field = BankStatementItemDBG->selectedField();
    pel::Query &i = *m_dm.BankStatementItemZQ;
    if (!field || field->name() != QLatin1String("checkdate") || !m_mayChange || !i.isActive())
        return;
    QDate date;
    if (!GetDate(date))
        return;
    // An item already being edited keeps its other unsaved values, and the post below stores them
    // together with the date.
    if (!i.isEditing())
        i.edit();
    ItemField("checkdate").setAsDate(date);
    i.post();
}

void TCashBookDetailForm::SearchPartnerByCodeExecute()
{
    pel::Field *field = BankStatementItemDBG->selectedField();
    pel::Query &i = *m_dm.BankStatementItemZQ;
    // The lookup works only in the partner name column, where the user types the code in place of
    // a name. In other columns Enter does nothing.
    if (!field || field->name() != QLatin1String("partnername") || !i.isActive())
        return;
    // Moving off the cell and back stores what is being typed in it.
    pel::DataSetModel *model = BankStatementItemDBG->dataSetModel();
    const QModelIndex here = BankStatementItemDBG->currentIndex();
    const int away = model->columnOfField(QStringLiteral("documentname"));
    if (here.isValid() && away >= 0) {
        BankStatementItemDBG->setCurrentIndex(model->index(here.row(), away));
        // The way back uses the query's record, not the old row, since storing the cell may have
        // moved the item. Records count from 1 and rows from 0, so record 3 is row 2.
        BankStatementItemDBG->setCurrentIndex(model->index(i.recNo() - 1, here.column()));
    }
    // The typed code was stored as if it were the name, so it is read from there. An empty or
    // unknown code ends the lookup and leaves the item's partner fields alone.
    const QString code = ItemField("partnername").asString().trimmed();
    if (code.isEmpty())
        return;
    int partnerID = -1;
    QString name;
    if (!m_dm.PartnerByCode(code, partnerID, name))
        return;
    // The three fields change together: the name found replaces the code typed in its cell, and
    // the code moves to partnercode. Setting only some of them would leave the item pointing at
    // one partner and naming another.
    SetItemField(QStringLiteral("partnerid"), partnerID);
    SetItemField(QStringLiteral("partnername"), name);
    SetItemField(QStringLiteral("partnercode"), code);
}

QString TCashBookDetailForm::DateText() const
{
    return HeaderField("statementdate").asDate().toString(QStringLiteral("dd.MM.yyyy"));
}

void TCashBookDetailForm::PrintButtonClick()
{
    // Changes are applied before anything is read, so that the title, items and balances printed
    // are those of the applied day.
    CustomApplyExecute();
    const QString title = HeaderField("BankAccount").asString() + QStringLiteral(" - ") + QString::fromUtf8(BANK_CASH_CAPTION)
                          + QLatin1Char(' ') + HeaderField("number").asString();
    TReportEngine engine(this);
    engine.ExecuteBankCashBookReport(m_dm.BankStatementZQ, m_dm.BankStatementItemZQ, title, DateText(), money(PrevBalance),
                                     money(NewBalance), WriteNumber(NewBalance, HeaderField("currency").asString()));
}

// Runs Print with the item query limited to Filter and standing on the first match. Print may move
// through the query freely, since position and filter are put back afterwards, also when it
// throws.
void TCashBookDetailForm::PrintFiltered(const QString &Filter, const std::function<void()> &Print)
{
    CustomApplyExecute();
    pel::Query &i = *m_dm.BankStatementItemZQ;
    if (!i.isActive() || i.isEmpty())
        return;
    // Taken before the filter is set, because filtering moves the query off the user's item.
    const pel::Bookmark mark = i.bookmark();
    i.disableControls();
    // The filter goes first, as the marked item can only be found again among all the items. The
    // controls come back last, so the grid does not follow the steps in between.
    const auto restore = [&] {
        i.setFiltered(false);
        i.setFilterText(QString());
        if (i.bookmarkValid(mark))
            i.gotoBookmark(mark);
        i.enableControls();
    };
    try {
        i.setFilterText(Filter);
        i.setFiltered(true);
        i.first();
        Print();
    } catch (...) {
        // Without this a failed report would leave the grid frozen and showing only the filtered
        // items.
        restore();
        throw;
    }
    restore();
}

void TCashBookDetailForm::PrintErrandButtonClick()
{
    pel::Query &i = *m_dm.BankStatementItemZQ;
    if (!i.isActive() || i.isEmpty())
        return;
    // Rounded to the cent, so a leftover such as 0.001 in credit does not turn a payout into
    // income.
    const bool income = BetterRoundTo(ItemField("credit").asFloat(), -2) != 0;
    const pel::Field &order = ItemField("casherrandnumber");
    // An item without a cash order prints alone.
    const QString filter = order.isNull()
                               ? QStringLiteral("bankstatementitemid = %1").arg(ItemField("bankstatementitemid").asInteger())
                               : (income ? QStringLiteral("credit <> 0 and casherrandnumber = %1")
                                         : QStringLiteral("credit = 0 and casherrandnumber = %1"))
                                     .arg(order.asInteger());
    PrintFiltered(filter, [&] {
        // Items are added as whole cents so that rounding errors cannot build up: 10.10 and 20.20
        // give 1010 + 2020 = 3030, printed as 30.30. In a numbered payout order the filter keeps
        // credit at zero, so the sum is that of the debits.
        qint64 cents = 0;
        for (i.first(); !i.eof(); i.next())
            cents += std::llround((ItemField("debit").asFloat() + ItemField("credit").asFloat()) * 100);
        // The loop ends behind the last item; the title below needs a current one to read the
        // order number from.
        i.first();
        const double total = cents / 100.0;
        const QString title = HeaderField("BankAccount").asString() + QStringLiteral(" - ")
                              + (income ? QStringLiteral("Nalog za naplatu") : QStringLiteral("Nalog za isplatu"))
                              + QLatin1Char(' ') + ItemField("casherrandnumber").asString();
        TReportEngine engine(this);
        engine.ExecuteBankCashErrandReport(m_dm.BankStatementZQ, m_dm.BankStatementItemZQ, title, DateText(),
                                           WriteNumber(total, HeaderField("currency").asString()));
    });
}

void TCashBookDetailForm::PrintQuittanceButtonClick()
{
    pel::Query &i = *m_dm.BankStatementItemZQ;
    if (!i.isActive() || i.isEmpty())
        return;
    // A receipt covers the current item alone, even when its cash order holds several.
    PrintFiltered(QStringLiteral("bankstatementitemid = %1").arg(ItemField("bankstatementitemid").asInteger()), [&] {
        const double credit = BetterRoundTo(ItemField("credit").asFloat(), -2);
        const bool income = credit != 0;
        // The direction picks both the amount and the wording: credit 0 and debit 12.50 print
        // 12.50 with "Dato je", while credit 12.50 prints it with "Primljeno je od".
        const double amount = income ? credit : BetterRoundTo(ItemField("debit").asFloat(), -2);
        TReportEngine engine(this);
        engine.ExecuteBankCashQuittanceReport(m_dm.BankStatementZQ, m_dm.BankStatementItemZQ,
                                              ItemField("casherrandnumber").asString(), DateText(), money(amount),
                                              WriteNumber(amount, HeaderField("currency").asString()),
                                              income ? QStringLiteral("Primljeno je od") : QStringLiteral("Dato je"));
    });
}

void TCashBookDetailForm::PrintQuittanceAndReportButtonClick()
{
    pel::Query &i = *m_dm.BankStatementItemZQ;
    if (!i.isActive() || i.isEmpty())
        return;
    // The credit is tested inside the callback, after the changes were applied. Returning early
    // prints nothing, and PrintFiltered still restores the list.
    PrintFiltered(QStringLiteral("bankstatementitemid = %1").arg(ItemField("bankstatementitemid").asInteger()), [&] {
        const double credit = BetterRoundTo(ItemField("credit").asFloat(), -2);
        // Only money taken in is acknowledged on the letterhead.
        if (credit <= 0)
            return;
        TReportEngine engine(this);
        engine.ExecuteBankCashQuittanceAndReportReport(m_dm.BankStatementZQ, m_dm.BankStatementItemZQ,
                                                       ItemField("casherrandnumber").asString(), DateText(), money(credit),
                                                       WriteNumber(credit, HeaderField("currency").asString()));
    });
}

void TCashBookDetailForm::CashBookCopyInverseExecute()
{
    // The enabled state may be out of date when the command arrives, so it is refreshed before it
    // is trusted.
    UpdateActions();
    if (!BankStatementCopy->isEnabled())
        return;
    // The new day is dated today and numbered in today's year, not in that of the day copied: a
    // December day copied in January gets a number of the new year. The date is written year
    // first, as in 2024-01-05.
    const QStringList values{
        QStringLiteral("statementdate=") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
        QStringLiteral("number=%1").arg(m_dm.GetStatementNumber(HeaderField("bankaccountid").asInteger(),
                                                                QDate::currentDate().year()))};
    CopyAndOpen(values, true, CASH_COPY_INVERSE_CREATED);
}

} // namespace bank
