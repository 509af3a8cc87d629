#pragma once
// "Kalkuliši ulaznu cenu": a new input price for the current item from a second unit's price,
// water and dry-matter deductions and a quantity stimulation. Only OK writes into the item.

#include <QDialog>

#include "core/InputPriceCalculation.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace document {

class TInvoiceDM;

class TCalculateInputPriceForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCalculateInputPriceForm(TInvoiceDM &DM, QWidget *parent = nullptr);

    void CalculateNewPrice();
    void SecondUnitNameCBClick();
    void StimulationCBClick();
    void SecondUnitNameCoefficientEditExit();
    void InputPriceVATEditExit();
    void OKButtonClick();

    QLineEdit *InputPriceDBE = nullptr;
    QLineEdit *InputPriceVATEdit = nullptr;
    QLineEdit *QuantityDBE = nullptr;
    QCheckBox *SecondUnitNameCB = nullptr;
    QLineEdit *SecondUnitNameCoefficientEdit = nullptr;
    QLineEdit *SecondUnitNamePriceEdit = nullptr;
    QLineEdit *SecondUnitNamePriceVATEdit = nullptr;
    QLineEdit *WaterEdit = nullptr;
    QLineEdit *DryMatterEdit = nullptr;
    QCheckBox *StimulationCB = nullptr;
    QLineEdit *StimulationEdit = nullptr;
    QLineEdit *StimulationVATEdit = nullptr;
    QLineEdit *NewPriceEdit = nullptr;
    QLineEdit *NewPriceVATEdit = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

    const InputPriceResult &Result() const { return m_result; }

private:
    void buildForm();
    void showValues();
    double itemPrice() const;

    TInvoiceDM &m_dm;
    InputPriceInput m_in;
    InputPriceResult m_result;
    bool m_calculating = false;
};

// Shows the calculator for the current item of the open document.
void CalculateInputPriceShow(TInvoiceDM &DM, QWidget *parent = nullptr);

} // namespace document
