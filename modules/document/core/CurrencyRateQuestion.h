#pragma once
// The question a document asks while its exchange list has no rate between two currencies.

#include <QString>

#include <functional>

namespace document {

class TCurrencyService;

// The rate of Code1 in Code2 units from the list. While there is none: warns "Morate definisati
// odnos za %s i %s monete." and runs ShowRates (the list's rates, editable), then looks again.
// Cancel on the warning ends the operation with EAbort, so a missing rate is never a dead end.
double RequireExchangeRate(TCurrencyService &Service, int ExchangeListID, const QString &Code1, const QString &Code2,
                           const std::function<void()> &ShowRates);

} // namespace document
