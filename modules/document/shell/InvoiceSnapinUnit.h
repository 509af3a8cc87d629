#pragma once
// The document snap-in: the module as the console sees it (list view, search panel, options
// page) and the services other modules find through the console: IDocument and ICurrency.

#include <QPointer>

#include "plugin/CurrencyIntf.h"
#include "plugin/DocumentIntf.h"
#include "plugin/IOptionTab.h"
#include "plugin/PelBaseSnapin.h"

namespace document {

struct TDocumentShell;
class TInvoiceViewerForm;
class TInvoiceNavigatorForm;
class TDocumentOptionsTabFrame;
class TInvoiceCurrency;

class TInvoiceViewer : public TCustomViewer
{
public:
    TInvoiceViewer(const pel::IntfPtr<IConsole> &Console, TDocumentShell &Shell);
    void Show() override;
    void Hide() override;
    // Binds the security module's connection, logs in and reads the options, once.
    void Load(const pel::IntfPtr<ISnapin> &Snapin) override;
    TInvoiceViewerForm *Form() const;

protected:
    void InternalCreateFrame() override;

private:
    TDocumentShell &m_shell;
};

class TInvoiceNavigator : public TCustomNavigator
{
public:
    TInvoiceNavigator(const pel::IntfPtr<IConsole> &Console, TDocumentShell &Shell);
    TInvoiceNavigatorForm *Form() const;

protected:
    void InternalCreateFrame() override;

private:
    TDocumentShell &m_shell;
};

class TInvoiceSnapin : public TCustomSnapin, public IOptionTab, public IDocument, public ICurrency
{
public:
    TInvoiceSnapin(const pel::IntfPtr<IConsole> &Console, TDocumentShell &Shell);

    bool QueryInterface(const TGUID &IID, void **Obj) override;

    // IOptionTab
    QWidget *CreateFrame() override;
    void DestroyFrame() override;
    bool CheckValues() override;
    void Update() override;
    QString GetTabCaption() override;

    // IDocument
    bool GetDocument(TDocumentDesc &Desc) override;
    void OpenDocument(int DocumentID) override;
    QString GetDocumentNumber(const QString &DocumentType, const QString &DocReturn, const QDate &Date,
                              int WarehouseID) override;
    void RegisterAndOpenDocument(int DocumentID, bool NoAutoPriceChange, bool Silent) override;
    bool GetDocuments(TDocumentDescArr &Descs) override;

    // ICurrency
    bool GetCurrency(QString &Code) override;
    bool GetDefaultCurrency(QString &Code) override;
    bool GetExchangeList(int &ExchangeListID) override;
    bool GetCurrencyExchangeRate(int ExchangeListID, const QString &Code1, const QString &Code2, double &Rate) override;
    void ShowCurrencyExchangeRates(int ExchangeListID) override;

    TInvoiceViewer *Viewer() const;
    TInvoiceNavigator *Navigator() const;

protected:
    ~TInvoiceSnapin() override;

private:
    void Load();
    // Steps 1-5 of opening a document: the one-document select and the rights check; the type
    // letter, or empty when nothing may open.
    QString SelectDocument(int DocumentID);
    TDocumentShell &m_shell;
    QPointer<TDocumentOptionsTabFrame> m_optionsFrame;
    // The module's currency service; ICurrency's calls are handed on to it after the load.
    pel::IntfPtr<TInvoiceCurrency> m_currency;
};

} // namespace document
