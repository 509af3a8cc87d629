/*
 * Chooses validation sets for a document's header and items from the first letter of its type, and
 * checks item types by their first letter too. Header and items are decided separately, so type
 * "A" gets Full for the header but A for the items. Matching is case-sensitive.
 */
#include "DocumentValidations.h"

namespace document {

namespace {

QChar firstOf(const QString &DocType)
{
    return DocType.isEmpty() ? QChar() : DocType.at(0);
}

} // namespace

ValidationSet HeaderValidationSet(const QString &DocType)
{
    const QChar t = firstOf(DocType);
    if (QStringLiteral("AEHPRSW").contains(t) && !t.isNull())
        return ValidationSet::Full;
    if (QStringLiteral("CDKY").contains(t) && !t.isNull())
        return ValidationSet::B;
    if (t == QLatin1Char('I'))
        return ValidationSet::E;
    if (t == QLatin1Char('M') || t == QLatin1Char('N'))
        return ValidationSet::A;
    if (QStringLiteral("QUZ").contains(t) && !t.isNull())
        return ValidationSet::D;
    return ValidationSet::C;
}

ValidationSet ItemValidationSet(const QString &DocType)
{
    const QChar t = firstOf(DocType);
    if (t == QLatin1Char('I'))
        return ValidationSet::E;
    if (QStringLiteral("QUZ").contains(t) && !t.isNull())
        return ValidationSet::D;
    // Stops empty types, digits and lower-case letters from falling through to the final A: "a"
    // gives C.
    if (t.isNull() || t < QLatin1Char('A') || t > QLatin1Char('Z'))
        return ValidationSet::C;
    if (QStringLiteral("BFGJLOTVX").contains(t))
        return ValidationSet::C;
    return ValidationSet::A;
}

bool ValidItemTypeLetter(const QString &Value)
{
    if (Value.isEmpty())
        return false;
    // Later characters are ignored, so "Px" passes while "p" fails.
    const QChar c = Value.at(0);
    return c == QLatin1Char('I') || c == QLatin1Char('P') || c == QLatin1Char('T');
}

} // namespace document
