#pragma once
// The partner list view: the partners the search panel found, with add, edit, delete, balances
// and options. It also makes up the right half of the partner picker.

#include <functional>

#include "forms/CustomViewerUnit.h"

class QAction;

namespace pel {
class Query;
}

namespace partner {

class TPartnerDM;

class TPartnerViewerForm : public TCustomViewerForm
{
    Q_OBJECT
public:
    // Query: the dataset shown (the module's PartnerZQ, or a picker's own).
    TPartnerViewerForm(TPartnerDM &dm, pel::Query &Query, QWidget *parent = nullptr);

    void DBGDblClick() override;
    void PartnerAddExecute();
    void PartnerEditExecute();
    void PartnerDeleteExecute();
    void PartnerBalanceExecute();
    void PartnerOptionsExecute();
    // Shows only browsing commands (a picker over its own dataset).
    void SetBrowseOnly();

    QAction *PartnerAdd = nullptr;
    QAction *PartnerEdit = nullptr;
    QAction *PartnerDelete = nullptr;
    QAction *PartnerBalance = nullptr;
    QAction *PartnerOptions = nullptr;

    // A double click on a data row when set (the picker confirms), instead of the card.
    std::function<void()> OnRowDblClick;

private:
    void ApplyCaptions();
    TPartnerDM &m_dm;
    pel::Query &m_query;
};

} // namespace partner
