#pragma once
// A module as the console sees it: name, description, glyph, main dataset and type number.

#include <QPixmap>
#include <QString>

#include "plugin/Interface.h"

namespace pel {
class DataSet;
}

class ISnapin : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{EDF5E676-FBFC-4406-9BF6-116B0B478066}");

    // The module's main dataset (lent, owned by the module's data module); the console shows
    // its record count.
    virtual pel::DataSet *GetDataSet() = 0;
    // The module's description: the navigation button's hint and the header after the name.
    virtual QString GetDescription() = 0;
    // The navigation button's glyph (a shared copy; the snap-in keeps its own).
    virtual QPixmap GetImage() = 0;
    // The module's name: the navigation button's caption and the header.
    virtual QString GetName() = 0;
    // The module's type number, matched against IViewer::GetSnapinType.
    virtual int GetSnapinType() = 0;
};
