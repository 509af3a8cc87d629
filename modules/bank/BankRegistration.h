#pragma once
// The package's factory: it holds the package's data module and the statement readers (both
// kept while the package is loaded); the console reaches the snap-in through CreateInstance.

#include <memory>

#include "plugin/PelBaseSnapin.h"

namespace bank {

class TBankDM;
class TStatementReaders;

class TBankSnapinFactory : public TCustomSnapinFactory
{
public:
    // Without a data module the factory makes its own; tests lend theirs.
    explicit TBankSnapinFactory(TBankDM *dm = nullptr);
    ~TBankSnapinFactory() override;
    TBankDM &dataModule();
    // The statement readers, registered in their fixed order when the package is loaded.
    TStatementReaders &Readers() { return *m_readers; }

protected:
    pel::IntfPtr<IInterface> CreateSnapin(const pel::IntfPtr<IConsole> &Console) override;

private:
    TBankDM *m_lent = nullptr;
    std::unique_ptr<TBankDM> m_own;
    std::unique_ptr<TStatementReaders> m_readers;
};

} // namespace bank
