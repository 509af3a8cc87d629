#pragma once
// The document module's currency service for other modules (ICurrency): the pickers, the default
// currency, the rate look-up and the rate form, over the document data module.

#include <functional>

#include "plugin/CurrencyIntf.h"

class QWidget;

namespace document {

class TInvoiceDM;

class TInvoiceCurrency : public TInterfacedObject, public ICurrency
{
public:
    // BeforeCall runs first in every operation (the snap-in loads its viewer there, which binds the
    // connection and logs in); Parent gives the window the forms belong to (may answer null).
    explicit TInvoiceCurrency(TInvoiceDM &dm, std::function<void()> BeforeCall = {},
                              std::function<QWidget *()> Parent = {});

    bool QueryInterface(const TGUID &IID, void **Obj) override;
    int AddRef() override { return TInterfacedObject::AddRef(); }
    int Release() override { return TInterfacedObject::Release(); }

    bool GetCurrency(QString &Code) override;
    bool GetDefaultCurrency(QString &Code) override;
    bool GetExchangeList(int &ExchangeListID) override;
    bool GetCurrencyExchangeRate(int ExchangeListID, const QString &Code1, const QString &Code2, double &Rate) override;
    void ShowCurrencyExchangeRates(int ExchangeListID) override;

private:
    QWidget *parent() const;
    void before() const;

    TInvoiceDM &m_dm;
    std::function<void()> m_beforeCall;
    std::function<QWidget *()> m_parent;
};

} // namespace document
