/*
 * Answers ICurrency calls by passing each one to the free functions of the currency and
 * exchange-list units, over a TInvoiceDM held by reference that has to outlive this object. An
 * operation runs the BeforeCall hook first and asks for the parent window after it, so a window
 * made by the hook can already own the form.
 */
#include "InvoiceCurrency.h"

#include "CurrExchangeUnit.h"
#include "CurrencyUnit.h"
#include "ExchangeListUnit.h"
#include "InvoiceDMUnit.h"

namespace document {

TInvoiceCurrency::TInvoiceCurrency(TInvoiceDM &dm, std::function<void()> BeforeCall, std::function<QWidget *()> Parent)
    : m_dm(dm), m_beforeCall(std::move(BeforeCall)), m_parent(std::move(Parent))
{
}

bool TInvoiceCurrency::QueryInterface(const TGUID &IID, void **Obj)
{
    if (IID == ICurrency::IID)
        return pel::provide<ICurrency>(this, Obj);
    return TInterfacedObject::QueryInterface(IID, Obj);
}

QWidget *TInvoiceCurrency::parent() const
{
    return m_parent ? m_parent() : nullptr;
}

void TInvoiceCurrency::before() const
{
    if (m_beforeCall)
        m_beforeCall();
}

bool TInvoiceCurrency::GetCurrency(QString &Code)
{
    before();
    QString code, format;
    // The qualified name reaches the free function, which the member of the same name hides. The
    // local copy leaves the caller's Code untouched on failure.
    if (!document::GetCurrency(m_dm, code, format, false, parent()))
        return false;
    Code = code;
    return true;
}

bool TInvoiceCurrency::GetDefaultCurrency(QString &Code)
{
    before();
    QString format;
    return document::GetCurrency(m_dm, Code, format, true, parent());
}

bool TInvoiceCurrency::GetExchangeList(int &ExchangeListID)
{
    before();
    return document::GetExchangeList(m_dm, ExchangeListID, parent());
}

bool TInvoiceCurrency::GetCurrencyExchangeRate(int ExchangeListID, const QString &Code1, const QString &Code2, double &Rate)
{
    before();
    return GetCurrExchangeRate(m_dm, ExchangeListID, Code1, Code2, Rate);
}

void TInvoiceCurrency::ShowCurrencyExchangeRates(int ExchangeListID)
{
    before();
    ShowExchangeRates(m_dm, ExchangeListID, false, parent());
}

} // namespace document
