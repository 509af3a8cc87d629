#pragma once
// Advance invoices (type A) settled by a later document through documentdoc: how much of them
// is still there for the document, split into the general VAT band (18 and 20 per cent) and
// the other band, and the date a document was paid. The linked advances, their items by rate
// and what earlier registered documents drew from them are read in three grouped statements,
// whatever the number of advances.

#include <QDate>
#include <functional>

#include "platform/Connection.h"

namespace document {

struct AdvanceAmounts
{
    double AdvanceTotal = 0;
    double GeneralTotal = 0;
    double GeneralVAT = 0;
    double OtherTotal = 0;
    double OtherVAT = 0;
};

class TAdvances
{
public:
    explicit TAdvances(pel::Connection &Connection) : m_connection(Connection) {}

    // True when at least one advance invoice is linked to the document; Amounts as the
    // invoice print shows them (all 0 when none). WithoutPayment: an advance counts with its
    // whole total; otherwise Paid(advance id) says what was paid on it (called once per advance).
    bool AdvanceExist(int DocumentID, bool WithoutPayment, const std::function<double(int)> &Paid,
                      AdvanceAmounts &Amounts);
    // The date of the bank statement that pays the document (the earliest one), else Default.
    QDate AdvancePayment(int DocumentID, const QDate &Default);

    // A rate in the general band: 18 or 20 per cent at two decimals.
    static bool GeneralBand(double Rate);

private:
    pel::Connection &m_connection;
};

} // namespace document
