#pragma once
// The help module's browser service.

#include <QString>

#include "plugin/Interface.h"

class IWebBrowser : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{B2BF36C5-89C5-4802-A1FE-1239AFEE9241}");

    // Shows the page at URL in the help module's browser view.
    virtual void Navigate(const QString &URL) = 0;
};
