#pragma once
// The document module's currency and exchange-list service.

#include <QString>

#include "plugin/Interface.h"

class ICurrency : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{D8BF9324-78F4-4730-B506-A74DE8E004EC}");

    // Currency picker; true with Code filled on a choice.
    virtual bool GetCurrency(QString &Code) = 0;
    // The default currency's code; false when none is set.
    virtual bool GetDefaultCurrency(QString &Code) = 0;
    // Exchange-list picker; true with the list's id filled on a choice.
    virtual bool GetExchangeList(int &ExchangeListID) = 0;
    // The rate between Code1 and Code2 in that exchange list; false when it has none.
    virtual bool GetCurrencyExchangeRate(int ExchangeListID, const QString &Code1, const QString &Code2,
                                         double &Rate) = 0;
    // Shows the rates of that exchange list.
    virtual void ShowCurrencyExchangeRates(int ExchangeListID) = 0;
};
