/*
 * Builds the bank snap-in for the console over a data module that is either lent by the caller or
 * made on first use. CreateSnapin gives that module the statement registry before the snap-in
 * receives it, and the destructor withdraws it.
 */
#include "BankRegistration.h"

#include "readers/StatementProvider.h"

#include "BankDMUnit.h"
#include "BankSnapinUnit.h"

namespace bank {

TBankSnapinFactory::TBankSnapinFactory(TBankDM *dm)
    : m_lent(dm)
    , m_readers(std::make_unique<TStatementReaders>())
{
}

TBankSnapinFactory::~TBankSnapinFactory()
{
    // The snap-in (with its forms over the data module) goes before the data module does.
    FSnapin.reset();
    FConsole.reset();
    // Without this test dataModule() would create a module here only to clear its registry.
    if (m_lent || m_own)
        dataModule().SetStatementRegistry(nullptr);
}

TBankDM &TBankSnapinFactory::dataModule()
{
    if (m_lent)
        return *m_lent;
    if (!m_own)
        m_own = std::make_unique<TBankDM>();
    return *m_own;
}

pel::IntfPtr<IInterface> TBankSnapinFactory::CreateSnapin(const pel::IntfPtr<IConsole> &Console)
{
    dataModule().SetStatementRegistry(&m_readers->StatementRegistry());
    pel::IntfPtr<ISnapin> snapin(new TBankSnapin(Console, dataModule()));
    return pel::query<IInterface>(snapin);
}

} // namespace bank
