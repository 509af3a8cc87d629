#pragma once
// The readers of fixed-width text statements: "Halcom" (a header file *_cov.txt and an items
// file of the same name without "_cov") and "Trezor" (the state treasury's file: an optional
// title line, a header line and item lines). Amounts are written in para, without a separator.

#include <QDate>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "readers/ReaderSupport.h"
#include "readers/StatementProvider.h"

namespace bank {

// The items dataset both fixed-width readers fill: partnerracun (counterparty account, canonical
// form), dobro (credited to the account), datumobrade, storno, datumuplate, iznos, oblikplacanja,
// sifraplacanja, modelduguje, pozivduguje, modelpotrazuje, pozivpotrazuje, svrhaplacanja,
// mestopartnera, nazivpartnera.
class TFixedWidthDM : public QObject
{
public:
    explicit TFixedWidthDM(const QString &name);
    ReaderTable *ItemCDS;
};

class THalcomDM : public TFixedWidthDM
{
public:
    THalcomDM() : TFixedWidthDM(QStringLiteral("THalcomDM")) {}
};

class TTreasuryDM : public TFixedWidthDM
{
public:
    TTreasuryDM() : TFixedWidthDM(QStringLiteral("TTreasuryDM")) {}
};

// What the two share: the header kept as members, the answers of the contract, the items.
class TFixedWidthProvider : public TStatementProvider
{
public:
    QString GetAccount() override { return StripAccount(m_account); }
    QString GetAccountType() override { return QString(); }
    double GetAvailableBalance() override { return m_newBalance; }
    QString GetCurrency() override { return QStringLiteral("RSD"); }
    pel::DataSet *GetItems() override;
    double GetNewBalance() override { return m_newBalance; }
    QString GetNote() override { return QString(); }
    double GetPreviousBalance() override { return m_previousBalance; }
    QDate GetPreviousDate() override { return m_previousDate; }
    QDate GetStatementDate() override { return m_statementDate; }
    QString GetStatementNumber() override { return m_statementNumber; }
    QString ReadItemAccount() override;
    double ReadItemDebit() override;
    double ReadItemCredit() override;

    // One header line: true when parsed (the header members are then set).
    virtual bool ParseHeaderLine(const QString &Line) = 0;
    // One item line: true when parsed; the item waits until the whole file has been read.
    virtual bool ParseItemLine(const QString &Line) = 0;
    // Why the last ParseHeaderLine or ParseItemLine answered false.
    QString ParseError() const { return m_reason; }

protected:
    TFixedWidthProvider(std::unique_ptr<TFixedWidthDM> dm);
    ~TFixedWidthProvider() override;

    // Forgets the statement held: header members, items, the reason of a failure.
    void reset();
    // The item lines from index `from`: blank lines are passed over; every other line must be an
    // item of `width` characters. Throws pel::Error naming the file and the line.
    void readItemLines(const QString &fileName, const QStringList &lines, int from, int width);
    // Shows the items read, all at once.
    void commitItems();
    bool fail(const QString &reason);
    // Amount in para -> value; blanks are 0; anything else that is not a number fails.
    std::optional<double> itemAmount(const QString &text);

    std::unique_ptr<TFixedWidthDM> m_dm;
    std::vector<QVector<QVariant>> m_pending;
    QString m_reason;

    QString m_account;
    QDate m_statementDate;
    QDate m_previousDate;
    QString m_statementNumber;
    double m_previousBalance = 0;
    double m_newBalance = 0;
    double m_amount1 = 0; // two header totals no operation offers
    double m_amount2 = 0;
};

class THalcomProvider : public TFixedWidthProvider
{
public:
    THalcomProvider();

    QString GetName() override { return QStringLiteral("Halcom"); }
    QString GetStatementExt() override { return QStringLiteral("*_cov.txt"); }
    bool Load(const QString &FileName) override;

    bool ParseHeaderLine(const QString &Line) override;
    bool ParseItemLine(const QString &Line) override;

    // ddmmyyyy; another length gives zeroDate(); nothing when the parts form no date.
    static std::optional<QDate> DateStrToDate(const QString &Text);
    // dd?mm?yy (year + 2000); another length gives zeroDate(); nothing when no date.
    static std::optional<QDate> DateStrToDateItem(const QString &Text);
    // The items file of a header file: its name without "_cov" (any case); the folder stays.
    // Empty when the name holds no "_cov".
    static QString ItemsFileName(const QString &HeaderFileName);
};

class TTreasuryProvider : public TFixedWidthProvider
{
public:
    TTreasuryProvider();

    QString GetName() override { return QStringLiteral("Trezor"); }
    QString GetStatementExt() override { return QStringLiteral("*.txt"); }
    bool Load(const QString &FileName) override;

    bool ParseHeaderLine(const QString &Line) override;
    bool ParseItemLine(const QString &Line) override;

    // yyyymmdd; another length gives zeroDate(); nothing when the parts form no date.
    static std::optional<QDate> DateStrToDate(const QString &Text);
    static std::optional<QDate> DateStrToDateItem(const QString &Text) { return DateStrToDate(Text); }
};

} // namespace bank
