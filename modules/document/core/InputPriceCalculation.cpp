/*
 * Works out a new input price together with a note that records each step of the sum.
 * CalculateNewInputPrice is pure arithmetic on its input, while TInputPriceFacts reads the second
 * unit and the stimulation steps from the database. StimulationFor depends on the ascending
 * quantity order in which StimulationSteps delivers its rows.
 */
#include "InputPriceCalculation.h"

#include "core/BetterRoundUnit.h"
#include "platform/Connection.h"
#include "platform/Format.h"

namespace document {

namespace {

// The note is a record of the arithmetic, written with '.' whatever the desktop uses.
QString noteNumber(const char *Pattern, double Value)
{
    return pel::FormatFloat(QLatin1String(Pattern), Value, pel::FormatSettings::invariant());
}

// Empty, unreadable, zero and negative text all answer false, which makes the caller skip that
// deduction.
bool positiveNumber(const QString &Text, double &Value)
{
    return pel::TryStrToFloat(Text.trimmed(), Value) && Value > 0;
}

} // namespace

double WithVAT(double Value, double Rate)
{
    return BetterRoundTo(Value * (1 + Rate / 100), -2);
}

// The steps compound in this order, so moving one changes the price. Base 100 with water 10 and
// dry matter 5 gives 90, then 85.5; a stimulation of 2 makes 87.5, and with a tax of 20
// NewPriceVAT is 105. The note reads "-10%voda-5%suva materija+2.40stimulacija": amounts in it
// include tax, while NewPrice does not and is left unrounded.
InputPriceResult CalculateNewInputPrice(const InputPriceInput &In)
{
    InputPriceResult r;
    if (In.SecondUnit) {
        // Coefficient 2.5, unit "kg" and price 40 with tax 20 give 100 and the note "2.5kgX48.00".
        r.NewPrice = In.Coefficient * In.SecondUnitPrice;
        r.Note = noteNumber("0.######", In.Coefficient) + In.SecondUnitName + QLatin1Char('X')
            + noteNumber("0.00", WithVAT(In.SecondUnitPrice, In.InTax));
    } else {
        r.NewPrice = In.BasePrice;
    }
    double water = 0;
    if (positiveNumber(In.WaterText, water)) {
        r.NewPrice = (1 - water / 100) * r.NewPrice;
        r.Note += QLatin1Char('-') + noteNumber("0.##", water) + QStringLiteral("%voda");
    }
    double dry = 0;
    if (positiveNumber(In.DryMatterText, dry)) {
        r.NewPrice = (1 - dry / 100) * r.NewPrice;
        r.Note += QLatin1Char('-') + noteNumber("0.##", dry) + QStringLiteral("%suva materija");
    }
    if (In.Stimulation) {
        r.NewPrice += In.StimulationValue;
        r.Note += QLatin1Char('+') + noteNumber("0.00", WithVAT(In.StimulationValue, In.InTax))
            + QStringLiteral("stimulacija");
    }
    r.NewPriceVAT = WithVAT(r.NewPrice, In.InTax);
    return r;
}

// The first step decides whether any stimulation applies: its type must be "I" and its quantity
// must be reached. After that the last step reached wins, so steps 10, 50 and 100 with quantity 60
// give the rebate of step 50. Value is 0 when the answer is false.
bool StimulationFor(const QList<StimulationStep> &Steps, double Quantity, double &Value)
{
    Value = 0;
    if (Steps.isEmpty() || Steps.first().RebateType.trimmed().compare(QLatin1String("I"), Qt::CaseInsensitive) != 0
        || Quantity < Steps.first().Quantity)
        return false;
    for (const StimulationStep &s : Steps)
        if (Quantity >= s.Quantity)
            Value = s.Rebate;
    return true;
}

SecondUnitData TInputPriceFacts::SecondUnit(int ProductID)
{
    SecondUnitData d;
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT secondunitname, secondunitnamecoefficient, secondunitnameprice FROM productdetail"
                       " WHERE productid = :id"),
        {{QStringLiteral("id"), ProductID}});
    if (rows.isEmpty())
        return d;
    const QVariant coefficient = rows.value(0, 1);
    const QVariant price = rows.value(0, 2);
    // Both numbers must be present and above zero; otherwise the other fields keep their defaults
    // and callers should look at Usable first.
    d.Usable = !coefficient.isNull() && !price.isNull() && coefficient.toDouble() > 0 && price.toDouble() > 0;
    if (d.Usable) {
        d.Name = rows.value(0, 0).toString();
        d.Coefficient = coefficient.toDouble();
        d.Price = price.toDouble();
    }
    return d;
}

QList<StimulationStep> TInputPriceFacts::StimulationSteps(int ProductID)
{
    QList<StimulationStep> steps;
    // The id settles equal quantities: of two such steps the one with the higher id comes later
    // and so wins in StimulationFor.
    for (const pel::SqlRow &r : m_connection.select(
             QStringLiteral("SELECT quantity, rebate, rebatetype FROM productrebate WHERE productid = :id"
                            " ORDER BY quantity, productrebateid"),
             {{QStringLiteral("id"), ProductID}}))
        steps.append({r[0].toDouble(), r[1].toDouble(), r[2].toString()});
    return steps;
}

} // namespace document
