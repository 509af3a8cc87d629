#pragma once
// The pickers behind IPartner: partners (search panel and list), and the partner's bank
// accounts, delivery addresses and contacts (editable lists).

#include <QDialog>
#include <QList>
#include <QPair>

#include <functional>

#include "forms/WheelToKeys.h"
#include "platform/DataSet.h"

class QPushButton;

namespace pel {
class DataGrid;
class Query;
}

namespace partner {

class TPartnerDM;
class TPartnerNavigatorForm;
class TPartnerViewerForm;

class TGetPartnerForm : public QDialog
{
    Q_OBJECT
public:
    // Query: the dataset searched and chosen from (the module's PartnerZQ, or the card's own for
    // the related partner, so that the card's row stays where it is).
    TGetPartnerForm(TPartnerDM &dm, pel::Query &Query, QWidget *parent = nullptr);
    // Confirms only when the list holds a row.
    void OKExecute();

    TPartnerNavigatorForm *NavigatorFrame = nullptr;
    TPartnerViewerForm *ViewerFrame = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    pel::Query &m_query;
    pel::WheelToKeys::Holder m_wheel;
};

// The editable list of one of the partner's detail tables. While open the list writes each row
// at once and gives a new row the partner's id; both are put back when it closes.
class TPartnerListPickerForm : public QDialog
{
    Q_OBJECT
public:
    TPartnerListPickerForm(TPartnerDM &dm, pel::Query &Query, int PartnerID, const QString &Caption,
                           const QList<QPair<QString, int>> &Columns, QWidget *parent = nullptr);
    ~TPartnerListPickerForm() override;
    // Posts a row being edited, then confirms only when the list holds a row.
    void OKExecute();
    void done(int result) override;

    pel::DataGrid *DBG = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CloseButton = nullptr;

protected:
    TPartnerDM &m_dm;
    pel::Query &m_query;

private:
    void Restore();
    int m_partnerID;
    bool m_wasCached = false;
    pel::DataSet::Hook m_oldNewRecord;
    bool m_restored = false;
    pel::WheelToKeys::Holder m_wheel;
};

class TBankAccountForm : public TPartnerListPickerForm
{
    Q_OBJECT
public:
    TBankAccountForm(TPartnerDM &dm, int PartnerID, QWidget *parent = nullptr);
};

class TDeliveryAddressForm : public TPartnerListPickerForm
{
    Q_OBJECT
public:
    TDeliveryAddressForm(TPartnerDM &dm, int PartnerID, QWidget *parent = nullptr);
};

class TContactForm : public TPartnerListPickerForm
{
    Q_OBJECT
public:
    TContactForm(TPartnerDM &dm, int PartnerID, QWidget *parent = nullptr);
};

} // namespace partner
