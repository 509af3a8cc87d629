/*
 * Reduces account numbers to their canonical form, maps logical item field names to each reader's
 * dataset fields, and lets callers find a reader by its display name. TStatementReaders creates
 * the readers, keeps the owning pointers and enters each raw pointer in the registry. GetProvider
 * compares names through GetName and wraps the match in a counted pointer. Because the registry
 * owns nothing, a reader has to leave it before its owning pointer goes away.
 */
#include "readers/StatementProvider.h"

#include "readers/FixedWidthStatementReaders.h"
#include "readers/SitoStatementReader.h"
#include "readers/XmlStatementReaders.h"

namespace bank {

QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

const QStringList &ItemFields()
{
    static const QStringList fields{QStringLiteral("Debit"),   QStringLiteral("Credit"),      QStringLiteral("Partner"),
                                    QStringLiteral("Account"), QStringLiteral("Address"),     QStringLiteral("Description"),
                                    QStringLiteral("Model")};
    return fields;
}

namespace {

// The bank code, then the rest from a 1-based position without its leading zeros; the last
// character always stays.
QString dropLeadingZeros(const QString &account, int from)
{
    // A 1-based position becomes an index: position 4 starts at index 3.
    qsizetype i = from - 1;
    while (i < account.size() - 1 && account.at(i) == QLatin1Char('0'))
        ++i;
    return account.left(3) + account.mid(i);
}

} // namespace

QString StripAccount(const QString &Account)
{
    if (Account.size() != 18)
        return QString();
    return dropLeadingZeros(Account, 4);
}

QString StripDashedAccount(const QString &Account)
{
    if (Account.size() != 20)
        return QString();
    // Position 5 lies past the first dash. 160-0000000012345-67 gives 160 and 12345-67, and
    // removing the dash leaves 1601234567.
    return dropLeadingZeros(Account, 5).remove(QLatin1Char('-'));
}

TStatementProvider::TStatementProvider(const QStringList &fieldNames)
{
    const QStringList &logical = ItemFields();
    // value(i) gives an empty name when fieldNames is shorter than the logical list, so
    // InternalFieldName then answers "".
    for (int i = 0; i < logical.size(); ++i)
        m_itemFields.append({logical.at(i), fieldNames.value(i)});
}

bool TStatementProvider::QueryInterface(const TGUID &IID, void **Obj)
{
    if (IID == IStatementProvider::IID)
        return pel::provide<IStatementProvider>(this, Obj);
    return TInterfacedObject::QueryInterface(IID, Obj);
}

QString TStatementProvider::InternalFieldName(const QString &Name)
{
    const QString wanted = Name.toLower();
    for (const auto &pair : m_itemFields)
        if (pair.first.toLower() == wanted)
            return pair.second;
    return QString();
}

void TStatementRegistry::RegisterProvider(IStatementProvider *Provider)
{
    // Null pointers are kept out here, since the lookups call GetName on each entry without
    // testing it.
    if (Provider)
        m_providers.append(Provider);
}

void TStatementRegistry::UnregisterProvider(IStatementProvider *Provider)
{
    m_providers.removeOne(Provider);
}

pel::IntfPtr<IStatementProvider> TStatementRegistry::GetProvider(const QString &Name) const
{
    for (IStatementProvider *p : m_providers)
        if (p->GetName() == Name)
            return pel::IntfPtr<IStatementProvider>(p);
    return {};
}

void TStatementRegistry::GetProviderNames(QStringList &Names) const
{
    Names.clear();
    for (IStatementProvider *p : m_providers)
        Names.append(p->GetName());
}

TStatementReaders::TStatementReaders()
    : m_registry(std::make_unique<TStatementRegistry>())
{
    m_readers.append(pel::IntfPtr<IStatementProvider>(new TFXProvider));
    m_readers.append(pel::IntfPtr<IStatementProvider>(new THalcomProvider));
    m_readers.append(pel::IntfPtr<IStatementProvider>(new THalcomNewProvider));
    m_readers.append(pel::IntfPtr<IStatementProvider>(new TSocgeProvider));
    m_readers.append(pel::IntfPtr<IStatementProvider>(new TSagaProvider));
    m_readers.append(pel::IntfPtr<IStatementProvider>(new TNovaProvider));
    m_readers.append(pel::IntfPtr<IStatementProvider>(new TTreasuryProvider));
    for (const auto &reader : m_readers)
        m_registry->RegisterProvider(reader.get());
}

TStatementReaders::~TStatementReaders()
{
    // Takes the readers from the back. The local pointer still holds the reader while its raw
    // pointer is removed from the registry, and lets go at the end of the pass.
    while (!m_readers.isEmpty()) {
        pel::IntfPtr<IStatementProvider> reader = m_readers.takeLast();
        m_registry->UnregisterProvider(reader.get());
    }
    m_registry.reset();
}

} // namespace bank
