#pragma once
// The "Sito" reader: the statement text the Sito e-banking program exports, a header line and
// item lines whose fields are separated by '|'.

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "readers/ReaderSupport.h"
#include "readers/StatementProvider.h"

namespace bank {

// Items: brnaloga, nalagodavac, datum, partija (as written), sifra, osnplac1, osnplac2, duguje,
// potrazuje, model, poziv, model_vez, poziv_vez, mesto.
class TNovaDM : public QObject
{
public:
    TNovaDM();
    ReaderTable *ItemCDS;
};

class TNovaProvider : public TStatementProvider
{
public:
    TNovaProvider();
    ~TNovaProvider() override;

    QString GetAccount() override { return StripDashedAccount(m_account); }
    QString GetAccountType() override { return QString(); }
    double GetAvailableBalance() override { return m_newBalance; }
    QString GetCurrency() override { return QStringLiteral("RSD"); }
    pel::DataSet *GetItems() override;
    QString GetName() override { return QStringLiteral("Sito"); }
    double GetNewBalance() override { return m_newBalance; }
    QString GetNote() override { return QString(); }
    double GetPreviousBalance() override { return m_previousBalance; }
    QDate GetPreviousDate() override { return zeroDate(); }
    QDate GetStatementDate() override { return m_statementDate; }
    QString GetStatementExt() override { return QStringLiteral("*.*"); }
    QString GetStatementNumber() override { return m_statementNumber; }
    bool Load(const QString &FileName) override;
    QString ReadItemAccount() override;
    double ReadItemDebit() override;
    double ReadItemCredit() override;

    bool ParseHeaderLine(const QString &Line);
    bool ParseItemLine(const QString &Line);
    QString ParseError() const { return m_reason; }

    // The fields of a line, trimmed: the text before each '|', and the text after the last '|'
    // unless it is blank.
    static QStringList SplitLine(const QString &Line);
    // d.m.yyyy (a blank also ends a part); another count of parts gives zeroDate(); a part that
    // is not a number is 1 (day, month) or 2000 (year); nothing when the parts form no date.
    static std::optional<QDate> DateStrToDate(const QString &Text);
    // An amount with ',' as thousands separator and '.' as decimal separator.
    static std::optional<double> StrToAmount(const QString &Text);

private:
    void reset();
    bool fail(const QString &reason);

    std::unique_ptr<TNovaDM> m_dm;
    std::vector<QVector<QVariant>> m_pending;
    QString m_reason;

    QString m_account;
    QDate m_statementDate;
    QString m_statementNumber;
    double m_previousBalance = 0;
    double m_newBalance = 0;
    double m_amount1 = 0; // two header totals no operation offers
    double m_amount2 = 0;
};

} // namespace bank
