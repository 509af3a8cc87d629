#pragma once
// The product module's category service.

#include <QList>
#include <QString>

#include "plugin/Interface.h"

using TIntArray = QList<int>;

class ICategoryPr : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{B5D10788-CBBB-49B0-A5C9-501B4FAF7E43}");

    // Category tree picker: one category (Single) or several; true with the ";"-joined paths
    // and their ids filled.
    virtual bool GetCategoryPr(QString &Paths, TIntArray &IDs, bool Single) = 0;
    // Turns ";"-joined category paths into ids without a dialog.
    virtual void GetCatPathsToIDs(const QString &Paths, TIntArray &IDs) = 0;
};
