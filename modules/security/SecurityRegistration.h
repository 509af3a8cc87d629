#pragma once
// The package's factory. It holds the package's one data module (made with the first snap-in,
// kept while the package is loaded, so a logged-in session survives the snap-in's re-creation);
// the console reaches the snap-in through CreateInstance, never through a package global.

#include <memory>

#include "plugin/IConsole.h"
#include "plugin/PelBaseSnapin.h"

namespace security {

class TSecurityDM;

class TSecuritySnapinFactory : public TCustomSnapinFactory
{
public:
    // Without a data module the factory makes its own (settings beside the program); tests lend
    // theirs (a private settings file and server socket).
    explicit TSecuritySnapinFactory(TSecurityDM *dm = nullptr);
    ~TSecuritySnapinFactory() override;

protected:
    pel::IntfPtr<IInterface> CreateSnapin(const pel::IntfPtr<IConsole> &Console) override;

private:
    TSecurityDM &dataModule();
    TSecurityDM *m_lent = nullptr;
    std::unique_ptr<TSecurityDM> m_own;
};

} // namespace security
