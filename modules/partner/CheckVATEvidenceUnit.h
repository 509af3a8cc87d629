#pragma once
// The business register (APR) by registration number: the relay's page leads to the agency's
// page of the entity, whose address and business data come from the agency's site (companies) or
// through the relay (entrepreneurs). Values are read by the labels the pages carry.

#include <QString>

namespace partner {

class TRegisterHttp;

// A business-register page in the suite's Latin text: Cyrillic written in Latin letters, trimmed.
QString CleanRegisterPage(const QString &Page);
// The value by Label: what lies between the next <td class="apr-general-data"> after the label
// and the following </td>, trimmed; empty when the page lacks either.
QString AprValue(const QString &Text, const QString &Label);

// True when the register has the entity; the values are empty where its pages lack them.
bool GetPartnerVATEvidence(TRegisterHttp &Http, const QString &Number, QString &Name, QString &City, QString &Address,
                           QString &Code, QString &Status);

} // namespace partner
