#pragma once
// The arithmetic of the input-price calculator: a price per second unit of measure, water and
// dry-matter deductions and a quantity stimulation, with the note that records how the price
// was reached; and the two product facts it reads.

#include <QList>
#include <QString>

namespace pel {
class Connection;
}

namespace document {

struct InputPriceInput
{
    double BasePrice = 0;          // the item's input price
    double InTax = 0;              // input VAT rate in percent
    bool SecondUnit = false;
    QString SecondUnitName;
    double Coefficient = 0;
    double SecondUnitPrice = 0;
    QString WaterText;             // as typed; used when it is a number above 0
    QString DryMatterText;
    bool Stimulation = false;
    double StimulationValue = 0;
};

struct InputPriceResult
{
    double NewPrice = 0;
    double NewPriceVAT = 0;
    QString Note;
};

// Built anew each time, so a deduction applied twice by the user shows once in the note.
InputPriceResult CalculateNewInputPrice(const InputPriceInput &In);
// Value × (1 + rate/100) to the cent.
double WithVAT(double Value, double Rate);

struct StimulationStep
{
    double Quantity = 0;
    double Rebate = 0;
    QString RebateType;
};
// The stimulation reached by Quantity over the steps (smallest quantity first): on only when the
// first step is of type 'I' and reached; the largest reached step gives the amount.
bool StimulationFor(const QList<StimulationStep> &Steps, double Quantity, double &Value);

struct SecondUnitData
{
    bool Usable = false;   // coefficient and price both present and above 0
    QString Name;
    double Coefficient = 0;
    double Price = 0;
};

class TInputPriceFacts
{
public:
    explicit TInputPriceFacts(pel::Connection &Connection) : m_connection(Connection) {}
    SecondUnitData SecondUnit(int ProductID);
    QList<StimulationStep> StimulationSteps(int ProductID);

private:
    pel::Connection &m_connection;
};

} // namespace document
