#pragma once
// The package's factory: it holds the package's data module (kept while the package is
// loaded); the console reaches the snap-in through CreateInstance.

#include <memory>

#include "plugin/PelBaseSnapin.h"

namespace vat {

class TVATDM;

class TVATSnapinFactory : public TCustomSnapinFactory
{
public:
    // Without a data module the factory makes its own; tests lend theirs.
    explicit TVATSnapinFactory(TVATDM *dm = nullptr);
    ~TVATSnapinFactory() override;
    TVATDM &dataModule();
    // The console's goodbye also ends the package's own data module: the package stays loaded
    // until process exit, after the application and its connection are gone.
    void DestroyInstance() override;

protected:
    pel::IntfPtr<IInterface> CreateSnapin(const pel::IntfPtr<IConsole> &Console) override;

private:
    TVATDM *m_lent = nullptr;
    std::unique_ptr<TVATDM> m_own;
};

} // namespace vat
