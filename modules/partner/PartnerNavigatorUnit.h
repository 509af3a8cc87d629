#pragma once
// The partner search panel: the search keys with their pick lists; "Pronađi" runs the search on
// the dataset it was given.

#include <QHash>

#include "forms/CustomNavigatorUnit.h"

#include "PartnerServices.h"

namespace pel {
class Query;
}

namespace partner {

class TPartnerDM;

class TPartnerNavigatorForm : public TCustomNavigatorForm
{
    Q_OBJECT
public:
    TPartnerNavigatorForm(TPartnerDM &dm, pel::Query &Query, QWidget *parent = nullptr);

    // Builds the keys with their pick lists (once, with an open connection).
    void SetSearchProps() override;
    bool SearchPropsBuilt() const { return m_built; }
    QString ParseSQL() override;
    void FindButtonClick() override;
    TPartnerSearch Search() const;
    // The caption shown for a key ("name", "code", ...).
    QString KeyCaption(const QString &Key) const { return m_captions.value(Key); }

private:
    TPartnerDM &m_dm;
    pel::Query &m_query;
    QHash<QString, QString> m_captions;
    bool m_built = false;
};

} // namespace partner
