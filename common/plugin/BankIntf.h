#pragma once
// The bank module's service: statements, statement items and document payments.

#include <QDate>
#include <QString>

#include "plugin/Interface.h"

struct TStatementDesc
{
    int BankStatementID = 0;
    int BankAccountID = 0;
    int UserID = 0;
    QString Number;
    QString Currency;
    QDate StatementDate;
};

struct TStatementItemDesc
{
    int BankStatementItemID = 0;
    QString Number;            // the statement's number
    QString Description;
    QDate StatementDate;
    double Debit = 0;
    double Credit = 0;
};

class IBank : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{718CCFEE-9445-41EB-9C59-EC8404F7E220}");

    // Statement-item picker; true with Desc filled on a choice.
    virtual bool GetStatementItem(TStatementItemDesc &Desc) = 0;
    // Sums debit and credit of the statement items paying the document; Show lists them under
    // Caption, Select returns one picked item's amounts (-1/-1 on cancel), Disconnect unlinks it.
    virtual void DocumentPayments(int DocumentID, const QString &Caption, double &Debit, double &Credit, bool Show,
                                  bool Select, bool Disconnect) = 0;
    // Loads the bank list view, selects the statement and opens it modally when it exists.
    virtual void OpenBankStatement(int BankStatementID) = 0;
    // Statement picker; true with Desc filled on a choice.
    virtual bool GetStatement(TStatementDesc &Desc) = 0;
    // The user links a statement item (pre-filtered by the partner's name) to the document;
    // true when linked.
    virtual bool ConnectDocumentPayment(int DocumentID, const QString &PartnerName) = 0;
    // Shows the advance payments of a document; Debit and Credit receive their sums.
    virtual void DocumentAdvancePayments(int DocumentID, const QString &Caption, double &Debit, double &Credit) = 0;
};
