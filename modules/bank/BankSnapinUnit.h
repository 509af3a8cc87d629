#pragma once
// The bank snap-in: the module as the console sees it, its list view and search panel, its
// options page and the IBank service the other modules use.

#include <QPointer>

#include "plugin/BankIntf.h"
#include "plugin/IOptionTab.h"
#include "plugin/PelBaseSnapin.h"

namespace bank {

class TBankDM;
class TBankViewerForm;
class TBankNavigatorForm;
class TBankOptionsTabFrame;

class TBankViewer : public TCustomViewer
{
public:
    TBankViewer(const pel::IntfPtr<IConsole> &Console, TBankDM &dm);
    void Show() override;
    void Hide() override;
    // Binds the connection of the security module, logs in and reads the options, when the
    // module has no open connection yet.
    void Load(const pel::IntfPtr<ISnapin> &Snapin) override;
    TBankViewerForm *Form() const;

protected:
    void InternalCreateFrame() override;

private:
    TBankDM &m_dm;
};

class TBankNavigator : public TCustomNavigator
{
public:
    TBankNavigator(const pel::IntfPtr<IConsole> &Console, TBankDM &dm);
    void ShowNavigator() override;
    TBankNavigatorForm *Form() const;

protected:
    void InternalCreateFrame() override;

private:
    TBankDM &m_dm;
};

class TBankSnapin : public TCustomSnapin, public IBank, public IOptionTab
{
public:
    TBankSnapin(const pel::IntfPtr<IConsole> &Console, TBankDM &dm);

    bool QueryInterface(const TGUID &IID, void **Obj) override;

    // IBank
    bool GetStatementItem(TStatementItemDesc &Desc) override;
    void DocumentPayments(int DocumentID, const QString &Caption, double &Debit, double &Credit, bool Show,
                          bool Select, bool Disconnect) override;
    void OpenBankStatement(int BankStatementID) override;
    bool GetStatement(TStatementDesc &Desc) override;
    bool ConnectDocumentPayment(int DocumentID, const QString &PartnerName) override;
    void DocumentAdvancePayments(int DocumentID, const QString &Caption, double &Debit, double &Credit) override;

    // IOptionTab
    QWidget *CreateFrame() override;
    void DestroyFrame() override;
    bool CheckValues() override;
    void Update() override;
    QString GetTabCaption() override;

protected:
    ~TBankSnapin() override;

private:
    void Load();
    TBankDM &m_dm;
    QPointer<TBankOptionsTabFrame> m_optionsFrame;
};

} // namespace bank
