#pragma once
// A module's page in the console's options dialog, answered by the module's snap-in object.

#include <QString>

#include "plugin/Interface.h"

class QWidget;

class IOptionTab : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{29280858-1CC9-415D-B0E5-4668E3CCEC11}");

    // Makes sure the module is connected and its options loaded, creates the options frame
    // (without parent) filled from the options and returns it. The module keeps ownership; the
    // dialog only parents it to a new page and hands it back through DestroyFrame.
    virtual QWidget *CreateFrame() = 0;
    // Frees the frame made by CreateFrame; called when the options dialog closes, before the
    // dialog's pages go. Modules hold the frame in a QPointer, so a page deleted first does no
    // harm.
    virtual void DestroyFrame() = 0;
    // True when the frame's values may be stored; called on OK before Update.
    virtual bool CheckValues() = 0;
    // Writes the frame's values back to the module's options.
    virtual void Update() = 0;
    // The page's caption.
    virtual QString GetTabCaption() = 0;
};
