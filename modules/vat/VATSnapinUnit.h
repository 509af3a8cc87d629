#pragma once
// The VAT snap-in: the module as the console sees it, its list view and search panel, its
// options page and the IVAT service the document and bank modules use.

#include <QPointer>

#include "plugin/IOptionTab.h"
#include "plugin/PelBaseSnapin.h"
#include "plugin/VATIntf.h"

namespace vat {

class TVATDM;
class TVATViewerForm;
class TVATNavigatorForm;
class TVATOptionsTabFrame;

class TVATViewer : public TCustomViewer
{
public:
    TVATViewer(const pel::IntfPtr<IConsole> &Console, TVATDM &dm);
    void Show() override;
    void Hide() override;
    // Binds the connection of the security module, logs in and reads the options, when the
    // module has no open connection yet.
    void Load(const pel::IntfPtr<ISnapin> &Snapin) override;
    TVATViewerForm *Form() const;

protected:
    void InternalCreateFrame() override;

private:
    TVATDM &m_dm;
};

class TVATNavigator : public TCustomNavigator
{
public:
    TVATNavigator(const pel::IntfPtr<IConsole> &Console, TVATDM &dm);
    TVATNavigatorForm *Form() const;

protected:
    void InternalCreateFrame() override;

private:
    TVATDM &m_dm;
};

class TVATSnapin : public TCustomSnapin, public IVAT, public IOptionTab
{
public:
    TVATSnapin(const pel::IntfPtr<IConsole> &Console, TVATDM &dm);

    bool QueryInterface(const TGUID &IID, void **Obj) override;

    // IVAT
    void OpenVATItem(TVATDesc &Desc, bool New) override;
    void CreateVATItem(TVATDesc &Desc) override;
    void FreeVATItem(int DocumentID) override;

    // IOptionTab
    QWidget *CreateFrame() override;
    void DestroyFrame() override;
    bool CheckValues() override;
    void Update() override;
    QString GetTabCaption() override;

protected:
    ~TVATSnapin() override;

private:
    void Load();
    TVATDM &m_dm;
    QPointer<TVATOptionsTabFrame> m_optionsFrame;
};

} // namespace vat
