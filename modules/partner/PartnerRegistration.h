#pragma once
// The package's factory. It holds the package's one data module (made with the first snap-in,
// kept while the package is loaded); the console reaches the snap-in through CreateInstance.

#include <memory>

#include "plugin/PelBaseSnapin.h"

namespace partner {

class TPartnerDM;

class TPartnerSnapinFactory : public TCustomSnapinFactory
{
public:
    // Without a data module the factory makes its own (settings beside the program); tests lend
    // theirs (a private settings file).
    explicit TPartnerSnapinFactory(TPartnerDM *dm = nullptr);
    ~TPartnerSnapinFactory() override;

protected:
    pel::IntfPtr<IInterface> CreateSnapin(const pel::IntfPtr<IConsole> &Console) override;

private:
    TPartnerDM &dataModule();
    TPartnerDM *m_lent = nullptr;
    std::unique_ptr<TPartnerDM> m_own;
};

} // namespace partner
