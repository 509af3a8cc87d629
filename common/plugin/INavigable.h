#pragma once
// A module's search panel, handed out by its snap-in object through QueryInterface.

#include "plugin/Interface.h"

class INavigable : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{AAFF7BDF-545F-48E3-9486-9655678906C3}");

    // Hides the navigator frame; called when another snap-in becomes current.
    virtual void HideNavigator() = 0;
    // Sets the frame's size (width first, then height).
    virtual void SetClientSize(int Width, int Height) = 0;
    // Shows the navigator frame in front and focuses its search list; called after IViewer::Show.
    virtual void ShowNavigator() = 0;
};
