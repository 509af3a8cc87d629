/*
 * Builds the search rows of the bank list and turns their contents into the list's query. The
 * constructor fills the rows only when the data module is already connected; otherwise
 * SetSearchProps has to be called later, and m_prepared tells whether it has run. Search reads the
 * rows back by caption, ParseSQL makes a select of them, and FindButtonClick runs it in the data
 * module's own BankStatementZQ, so a search replaces whatever that query held.
 */
#include "BankNavigatorUnit.h"

#include "core/PelConstUtils.h"
#include "forms/ValueListEditor.h"
#include "platform/Query.h"

#include "BankDMUnit.h"
#include "BankResourceStrings.h"
#include "forms/SearchRowEditors.h"

namespace bank {

TBankNavigatorForm::TBankNavigatorForm(TBankDM &dm, QWidget *parent)
    : TCustomNavigatorForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("BankNavigatorForm"));
    if (m_dm.Connected())
        SetSearchProps();
}

void TBankNavigatorForm::SetSearchProps()
{
    // Clearing first lets the method run again, for example after a connection is made, without
    // doubling the rows.
    SearchVLE->clearRows();
    QStringList types;
    FillBankCaptions(types);
    QStringList currencies;
    QStringList accounts;
    if (m_dm.Connected()) {
        m_dm.GetFieldValues(QStringLiteral("code"), QStringLiteral("currency"), currencies, true);
        m_dm.GetFieldValues(QStringLiteral("account"), QStringLiteral("bankaccount"), accounts, true,
                            QStringLiteral("WHERE partnerid IS NULL"));
    }
    // The delegate is tied to the row number insertRow returns. The caption is also the key by
    // which Search finds the value, so the two methods must use the same constants.
    const int type = SearchVLE->insertRow(QString::fromUtf8(SR_TYPE));
    SearchVLE->setItemDelegateForRow(type, new pel::PickListDelegate(types, SearchVLE));
    for (const char *date : {SR_DATE_FROM, SR_DATE_TO}) {
        const int row = SearchVLE->insertRow(QString::fromUtf8(date));
        SearchVLE->setItemDelegateForRow(row, new pel::EllipsisDelegate(pel::PickDate, SearchVLE));
    }
    SearchVLE->insertRow(QString::fromUtf8(SR_NUMBER));
    const int currency = SearchVLE->insertRow(QString::fromUtf8(SR_CURRENCY));
    SearchVLE->setItemDelegateForRow(currency, new pel::PickListDelegate(currencies, SearchVLE));
    const int account = SearchVLE->insertRow(QString::fromUtf8(SR_BANK_ACCOUNT));
    SearchVLE->setItemDelegateForRow(account, new pel::PickListDelegate(accounts, SearchVLE));
    m_prepared = true;
    TCustomNavigatorForm::SetSearchProps();
}

StatementSearch TBankNavigatorForm::Search() const
{
    StatementSearch s;
    s.TypeCaption = SearchValue(QString::fromUtf8(SR_TYPE));
    s.DateFrom = SearchValue(QString::fromUtf8(SR_DATE_FROM));
    s.DateTo = SearchValue(QString::fromUtf8(SR_DATE_TO));
    s.Number = SearchValue(QString::fromUtf8(SR_NUMBER));
    s.Currency = SearchValue(QString::fromUtf8(SR_CURRENCY));
    s.BankAccount = SearchValue(QString::fromUtf8(SR_BANK_ACCOUNT));
    return s;
}

QString TBankNavigatorForm::ParseSQL()
{
    return StatementListSQL(*m_dm.ZConnection(), Search(), m_dm.DefAccount);
}

void TBankNavigatorForm::FindButtonClick()
{
    TCustomNavigatorForm::FindButtonClick();
    pel::Query &q = *m_dm.BankStatementZQ;
    q.close();
    // The server orders the rows as it reads them: newest first, the later of one day first.
    q.setSort(QString());
    // The order clause is appended as text, so ParseSQL must return a select that has none yet and
    // that names the statement table bs.
    q.setSql(ParseSQL() + QStringLiteral(" ORDER BY bs.statementdate DESC, bs.bankstatementid DESC"));
    q.open();
    q.first();
}

} // namespace bank
