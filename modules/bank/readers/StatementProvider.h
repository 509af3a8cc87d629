#pragma once
// The statement reader contract: one reader per e-banking file format, each with a display name,
// a file mask, a Load of one file into its datasets and the same questions about the statement
// and its items. The bank module keeps the readers in one registry keyed by display name; the
// statement import of the statement editor picks a reader by name and drives it.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

#include "plugin/Interface.h"

namespace pel {
class DataSet;
}

namespace bank {

// The date a reader answers where the format has none, or where a date text has the wrong shape.
QDate zeroDate();

// The logical item fields, in this order: "Debit", "Credit", "Partner", "Account", "Address",
// "Description", "Model". Callers ask InternalFieldName with any case.
const QStringList &ItemFields();

// Canonical form of a domestic account of 18 digits (bank 3, account 13, control 2): the bank
// code, then the rest without its leading zeros, the last character always kept. Any text that
// is not 18 characters long gives "". 160000000001234567 -> 1601234567.
QString StripAccount(const QString &Account);
// The same for the dashed form of 20 characters (160-0000000012345-67), dashes removed.
QString StripDashedAccount(const QString &Account);

class IStatementProvider : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{B5A01D90-1EA1-43A4-BC05-F22D7E53EBA1}");

    // The statement's own account (canonical form, or as the file gives it where the reader says so).
    virtual QString GetAccount() = 0;
    // The account type text of the file; "" where the format has none.
    virtual QString GetAccountType() = 0;
    virtual double GetAvailableBalance() = 0;
    // The currency code, such as "RSD".
    virtual QString GetCurrency() = 0;
    // One record per item; owned by the reader, valid until its next Load.
    virtual pel::DataSet *GetItems() = 0;
    // The display name, unique among the readers.
    virtual QString GetName() = 0;
    virtual double GetNewBalance() = 0;
    virtual QString GetNote() = 0;
    virtual double GetPreviousBalance() = 0;
    // The previous statement's date; zeroDate() where the format has none.
    virtual QDate GetPreviousDate() = 0;
    virtual QDate GetStatementDate() = 0;
    // The tail of the file dialog's mask; the caller puts "*" before it.
    virtual QString GetStatementExt() = 0;
    virtual QString GetStatementNumber() = 0;
    // The items dataset's field holding a logical item field (any case); "" for another name.
    virtual QString InternalFieldName(const QString &Name) = 0;
    // Reads the file; true when the whole statement was read. On false the reader holds no
    // statement and GetLoadError says why; it shows nothing itself.
    virtual bool Load(const QString &FileName) = 0;
    // The counterparty's account of the items dataset's current record.
    virtual QString ReadItemAccount() = 0;
    // The current item's amount leaving the account; 0 for an incoming item.
    virtual double ReadItemDebit() = 0;
    // The current item's amount entering the account; 0 for an outgoing item.
    virtual double ReadItemCredit() = 0;

    // Why the last Load answered false, in Serbian, naming the file and the line or element.
    virtual QString GetLoadError() = 0;
};

// Optional: the counterparty's name of the current item, for formats that keep it apart from
// the item fields.
class IStatementItemReadPartner : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{F662D1F7-6A9F-45D8-8F09-C48E90E210B0}");

    virtual QString ReadPartner() = 0;
};

// What every reader shares: the reference count, the answer to QueryInterface, the table of the
// logical item fields and the reason of the last failed Load.
class TStatementProvider : public TInterfacedObject, public IStatementProvider
{
public:
    bool QueryInterface(const TGUID &IID, void **Obj) override;
    int AddRef() override { return TInterfacedObject::AddRef(); }
    int Release() override { return TInterfacedObject::Release(); }

    QString InternalFieldName(const QString &Name) override;
    QString GetLoadError() override { return m_loadError; }

protected:
    // fieldNames: the items dataset's fields for the seven logical names, in their order.
    explicit TStatementProvider(const QStringList &fieldNames);

    QString m_loadError;

private:
    QList<QPair<QString, QString>> m_itemFields;
};

// The readers of the bank module, in the order the import menu offers them. The registry does
// not own them: TStatementReaders holds the one owning reference of each.
class TStatementRegistry
{
public:
    void RegisterProvider(IStatementProvider *Provider);
    // Removes the reader's entry; nothing happens when it is not registered.
    void UnregisterProvider(IStatementProvider *Provider);
    // The first reader whose GetName equals Name exactly; empty when none does.
    pel::IntfPtr<IStatementProvider> GetProvider(const QString &Name) const;
    // Replaces the list's lines with the display names in registration order.
    void GetProviderNames(QStringList &Names) const;

private:
    QList<IStatementProvider *> m_providers;
};

// Made once when the bank module is loaded: the registry first, then the seven readers, each
// constructed and registered: "Pexim FX", "Halcom", "Halcom - novi", "SAGA - Societe Generale",
// "SAGA - Raiffeisen,AIK,NLB-LHB", "Sito", "Trezor". Destroying it unregisters and releases them
// in reverse order, the registry last.
class TStatementReaders
{
public:
    TStatementReaders();
    ~TStatementReaders();
    TStatementReaders(const TStatementReaders &) = delete;
    TStatementReaders &operator=(const TStatementReaders &) = delete;

    TStatementRegistry &StatementRegistry() { return *m_registry; }

private:
    std::unique_ptr<TStatementRegistry> m_registry;
    QList<pel::IntfPtr<IStatementProvider>> m_readers;
};

} // namespace bank
