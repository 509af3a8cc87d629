#pragma once
// The partner snap-in: the module as the console sees it, its list view and search panel, the
// IPartner service other modules use and its option page.

#include <QPointer>

#include "plugin/IOptionTab.h"
#include "plugin/PartnerIntf.h"
#include "plugin/PelBaseSnapin.h"

namespace partner {

class TPartnerDM;
class TPartnerViewerForm;
class TPartnerNavigatorForm;
class TPartnerOptionsTabFrame;

inline constexpr int PartnerSnapinType = 201;

class TPartnerViewer : public TCustomViewer
{
public:
    TPartnerViewer(const pel::IntfPtr<IConsole> &Console, TPartnerDM &dm);
    void Show() override;
    void Hide() override;
    // Binds the connection of the security module, logs in and reads the options when the
    // connection is not open yet.
    void Load(const pel::IntfPtr<ISnapin> &Snapin) override;
    TPartnerViewerForm *Form() const;

protected:
    void InternalCreateFrame() override;

private:
    TPartnerDM &m_dm;
};

class TPartnerNavigator : public TCustomNavigator
{
public:
    TPartnerNavigator(const pel::IntfPtr<IConsole> &Console, TPartnerDM &dm);
    // Builds the search keys first when they are not built and the connection is open.
    void ShowNavigator() override;
    TPartnerNavigatorForm *Form() const;

protected:
    void InternalCreateFrame() override;

private:
    TPartnerDM &m_dm;
};

class TPartnerSnapin : public TCustomSnapin, public IPartner, public IOptionTab
{
public:
    TPartnerSnapin(const pel::IntfPtr<IConsole> &Console, TPartnerDM &dm);

    bool QueryInterface(const TGUID &IID, void **Obj) override;

    // IPartner
    bool GetPartner(TPartnerDesc &Desc) override;
    bool GetPartnerAccount(QString &Account, int &BankAccountID, int PartnerID) override;
    void OpenPartner(int PartnerID) override;
    bool GetPartnerDeliveryAddress(QString &Text, int &PartnerAddressID, int PartnerID) override;
    bool GetPartnerContact(QString &Text, int &PartnerContactID, int PartnerID) override;

    // IOptionTab
    QWidget *CreateFrame() override;
    void DestroyFrame() override;
    bool CheckValues() override;
    void Update() override;
    QString GetTabCaption() override;

protected:
    ~TPartnerSnapin() override;

private:
    // The viewer's Load; false when the connection is still not open.
    bool LoadModule();
    QWidget *DialogParent() const;
    TPartnerDM &m_dm;
    QPointer<TPartnerOptionsTabFrame> m_optionsFrame;
};

} // namespace partner
