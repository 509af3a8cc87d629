#pragma once
// The package's factory: it holds the data module (made when the package loads, without a
// connection until the module is first used) and what the module's frames share; the console
// reaches the snap-in through CreateInstance.

#include <memory>

#include "plugin/PelBaseSnapin.h"

namespace document {

class TInvoiceDM;
struct TDocumentShell;

class TInvoiceSnapinFactory : public TCustomSnapinFactory
{
public:
    // Without a data module the factory makes its own; tests lend theirs.
    explicit TInvoiceSnapinFactory(TInvoiceDM *dm = nullptr);
    ~TInvoiceSnapinFactory() override;
    TInvoiceDM &dataModule();
    TDocumentShell &Shell();

protected:
    pel::IntfPtr<IInterface> CreateSnapin(const pel::IntfPtr<IConsole> &Console) override;

private:
    TInvoiceDM *m_lent = nullptr;
    std::unique_ptr<TInvoiceDM> m_own;
    std::unique_ptr<TDocumentShell> m_shell;
};

} // namespace document
