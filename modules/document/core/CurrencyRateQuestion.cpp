/*
 * Repeats a rate lookup in one exchange list until it succeeds, letting the user edit the rates
 * between tries or give up.
 */
#include "CurrencyRateQuestion.h"

#include "CurrencyService.h"
#include "platform/Connection.h"

#include "core/CustomDMUnit.h"
#include "platform/Dialogs.h"

namespace document {

double RequireExchangeRate(TCurrencyService &Service, int ExchangeListID, const QString &Code1, const QString &Code2,
                           const std::function<void()> &ShowRates)
{
    double rate = 0;
    while (!Service.ExchangeRate(ExchangeListID, Code1, Code2, rate)) {
        if (pel::MessageDlg(QStringLiteral("Morate definisati odnos za %1 i %2 monete.").arg(Code1, Code2),
                            pel::MessageKind::Warning, pel::OkCancel)
            != pel::mrOk)
            throw EAbort();
        // Returning without entering the rate only brings the warning back, as the loop looks
        // again.
        ShowRates();
    }
    return rate;
}

} // namespace document
