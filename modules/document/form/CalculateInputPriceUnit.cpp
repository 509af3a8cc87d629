/*
 * Lets the user work out a new input price for the current document item from water and dry matter
 * percentages, a second unit and a stimulation. Every handler changes the inputs in m_in and then
 * calls CalculateNewPrice, which fills m_result and rewrites the edits from both, so the edits
 * show state rather than hold it. The item is only read until OK, which puts the resulting price
 * and note into it.
 */
#include "CalculateInputPriceUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/BetterRoundUnit.h"
#include "forms/RunCommand.h"
#include "forms/WheelToKeys.h"
#include "platform/DataSet.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/Query.h"

#include "core/InvoiceDMUnit.h"

namespace document {

namespace {

// A 0 in the pattern is a digit that is shown even when zero, a # one shown only when needed:
// "0.00##" gives 12.50 for 12.5 and 83.3333 for 83.33333.
QString shown(const char *Pattern, double Value)
{
    return pel::FormatFloat(QLatin1String(Pattern), Value);
}

} // namespace

TCalculateInputPriceForm::TCalculateInputPriceForm(TInvoiceDM &DM, QWidget *parent) : QDialog(parent), m_dm(DM)
{
    // The edits must exist before they are filled. The signals are connected by then, but setText
    // does not emit editingFinished, so no handler runs on half-loaded inputs.
    buildForm();
    pel::DataSet &item = *m_dm.DocumentItemZQ;
    // The dialog works on its own copy of the price: Cancel leaves the item as it was.
    m_in.BasePrice = itemPrice();
    // A percentage, 20 and not 0.2; InputPriceVATEditExit divides it by 100.
    m_in.InTax = item.fieldByName(QStringLiteral("intax")).asFloat();
    QuantityDBE->setText(shown("0.######", item.fieldByName(QStringLiteral("quantity")).asFloat()));
    WaterEdit->setText(QStringLiteral("0"));
    DryMatterEdit->setText(QStringLiteral("0"));
    CalculateNewPrice();
}

double TCalculateInputPriceForm::itemPrice() const
{
    return m_dm.DocumentItemZQ->fieldByName(QStringLiteral("price")).asFloat();
}

void TCalculateInputPriceForm::buildForm()
{
    setObjectName(QStringLiteral("CalculateInputPriceForm"));
    setWindowTitle(QStringLiteral("Kalkuliši ulaznu cenu"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    int row = 0;
    auto edit = [this](const char *name, bool readOnly = false) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    // Adds one grid row with one or two caption and edit pairs. It advances the captured row
    // itself, while the check boxes, added directly, have to do row++ on their own.
    auto line = [&](const char *caption, QWidget *w, const char *caption2 = nullptr, QWidget *w2 = nullptr) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(w, row, 1);
        if (w2) {
            grid->addWidget(new QLabel(QString::fromUtf8(caption2), this), row, 2);
            grid->addWidget(w2, row, 3);
        }
        ++row;
    };
    InputPriceDBE = edit("InputPriceDBE");
    InputPriceVATEdit = edit("InputPriceVATEdit");
    QuantityDBE = edit("QuantityDBE", true);
    line("Ul. cena", InputPriceDBE, "Ul. cena + PDV", InputPriceVATEdit);
    line("Količina", QuantityDBE);
    SecondUnitNameCB = new QCheckBox(QStringLiteral("Druga JM"), this);
    SecondUnitNameCB->setObjectName(QStringLiteral("SecondUnitNameCB"));
    grid->addWidget(SecondUnitNameCB, row++, 0, 1, 2);
    // Stays read-only until SecondUnitNameCBClick finds a usable second unit for the product.
    SecondUnitNameCoefficientEdit = edit("SecondUnitNameCoefficientEdit", true);
    line("Koef. druge JM", SecondUnitNameCoefficientEdit);
    SecondUnitNamePriceEdit = edit("SecondUnitNamePriceEdit", true);
    SecondUnitNamePriceVATEdit = edit("SecondUnitNamePriceVATEdit", true);
    line("Cena druge JM", SecondUnitNamePriceEdit, "Cena + PDV druge JM", SecondUnitNamePriceVATEdit);
    WaterEdit = edit("WaterEdit");
    DryMatterEdit = edit("DryMatterEdit");
    line("Voda (%)", WaterEdit, "Suva materija (%)", DryMatterEdit);
    StimulationCB = new QCheckBox(QStringLiteral("Stimulacija"), this);
    StimulationCB->setObjectName(QStringLiteral("StimulationCB"));
    grid->addWidget(StimulationCB, row++, 0, 1, 2);
    StimulationEdit = edit("StimulationEdit", true);
    StimulationVATEdit = edit("StimulationVATEdit", true);
    line("Stimulacija", StimulationEdit, "Stimulacija + PDV", StimulationVATEdit);
    NewPriceEdit = edit("NewPriceEdit", true);
    NewPriceVATEdit = edit("NewPriceVATEdit", true);
    line("Nova cena", NewPriceEdit, "Ul. cena + PDV", NewPriceVATEdit);
    layout->addLayout(grid);

    OKButton = new QPushButton(QStringLiteral("&U redu"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Otkaži"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] { OKButtonClick(); }));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(SecondUnitNameCB, &QCheckBox::toggled, this, pel::Command([this] { SecondUnitNameCBClick(); }));
    connect(StimulationCB, &QCheckBox::toggled, this, pel::Command([this] { StimulationCBClick(); }));
    // These four share one handler, which takes over whatever was typed and recalculates, so it
    // does not need to know which edit was left.
    for (QLineEdit *e : {SecondUnitNameCoefficientEdit, WaterEdit, DryMatterEdit, InputPriceDBE})
        connect(e, &QLineEdit::editingFinished, this, pel::Command([this] { SecondUnitNameCoefficientEditExit(); }));
    connect(InputPriceVATEdit, &QLineEdit::editingFinished, this, pel::Command([this] { InputPriceVATEditExit(); }));
}

// Prices with tax are derived here for display and rounded to 2 decimals, whereas m_in keeps the
// full value. Reading a shown text back into m_in can therefore lose digits.
void TCalculateInputPriceForm::showValues()
{
    InputPriceDBE->setText(shown("0.00##", m_in.BasePrice));
    InputPriceVATEdit->setText(shown("0.00", WithVAT(m_in.BasePrice, m_in.InTax)));
    SecondUnitNameCoefficientEdit->setText(shown("0.0#####", m_in.Coefficient));
    SecondUnitNamePriceEdit->setText(shown("0.00##", m_in.SecondUnitPrice));
    SecondUnitNamePriceVATEdit->setText(shown("0.00", WithVAT(m_in.SecondUnitPrice, m_in.InTax)));
    StimulationEdit->setText(shown("0.00##", m_in.StimulationValue));
    StimulationVATEdit->setText(shown("0.00", WithVAT(m_in.StimulationValue, m_in.InTax)));
    NewPriceEdit->setText(shown("0.00", m_result.NewPrice));
    NewPriceVATEdit->setText(shown("0.00", m_result.NewPriceVAT));
}

void TCalculateInputPriceForm::CalculateNewPrice()
{
    // Keeps a recalculation from starting inside another one, should filling the edits lead back
    // here.
    if (m_calculating)
        return;
    m_calculating = true;
    // Passed on as typed, without being parsed here; the other inputs are already numbers in m_in.
    m_in.WaterText = WaterEdit->text();
    m_in.DryMatterText = DryMatterEdit->text();
    m_result = CalculateNewInputPrice(m_in);
    showValues();
    m_calculating = false;
}

void TCalculateInputPriceForm::SecondUnitNameCBClick()
{
    if (SecondUnitNameCB->isChecked()) {
        const int product = m_dm.DocumentItemZQ->fieldByName(QStringLiteral("productid")).asInteger();
        const SecondUnitData d = TInputPriceFacts(*m_dm.ZConnection()).SecondUnit(product);
        // Without usable data the box stays checked but the calculation goes on without a second
        // unit, and the earlier coefficient and price are not overwritten.
        m_in.SecondUnit = d.Usable;
        if (d.Usable) {
            m_in.SecondUnitName = d.Name;
            m_in.Coefficient = d.Coefficient;
            m_in.SecondUnitPrice = d.Price;
        }
        SecondUnitNameCoefficientEdit->setReadOnly(!m_in.SecondUnit);
    } else {
        m_in.SecondUnit = false;
    }
    CalculateNewPrice();
    // Stimulation follows this box. If its state changes, toggled runs StimulationCBClick, which
    // recalculates again; if it already matches, no signal comes, which is why the calculation
    // above cannot be left to it. The user can still switch stimulation separately afterwards.
    StimulationCB->setChecked(SecondUnitNameCB->isChecked());
}

void TCalculateInputPriceForm::StimulationCBClick()
{
    // Cleared first, so unchecking the box or finding no step for the quantity both end with no
    // stimulation and a value of 0.
    m_in.Stimulation = false;
    m_in.StimulationValue = 0;
    if (StimulationCB->isChecked()) {
        pel::DataSet &item = *m_dm.DocumentItemZQ;
        const int product = item.fieldByName(QStringLiteral("productid")).asInteger();
        double value = 0;
        // The step is chosen by the item's own quantity, which the dialog shows but does not let
        // the user change.
        m_in.Stimulation = StimulationFor(TInputPriceFacts(*m_dm.ZConnection()).StimulationSteps(product),
                                          item.fieldByName(QStringLiteral("quantity")).asFloat(), value);
        m_in.StimulationValue = m_in.Stimulation ? value : 0;
    }
    CalculateNewPrice();
}

// The base price is taken only from an edit the user has changed, because the edit shows at most 4
// decimals. After 100 with 20% tax is typed, the base is 83.33333...; rereading the untouched text
// on leaving WaterEdit would cut it to 83.3333. Text that is not a number keeps the old value, and
// showValues puts that back on screen.
void TCalculateInputPriceForm::SecondUnitNameCoefficientEditExit()
{
    double typed = 0;
    // A price typed into the input-price edit is the dialog's new base (the item stays as it is).
    if (InputPriceDBE->isModified()) {
        if (pel::TryStrToFloat(InputPriceDBE->text().trimmed(), typed))
            m_in.BasePrice = typed;
        // Marks the typed price as taken, so that leaving another edit does not read it again.
        InputPriceDBE->setModified(false);
    }
    if (pel::TryStrToFloat(SecondUnitNameCoefficientEdit->text().trimmed(), typed))
        m_in.Coefficient = typed;
    CalculateNewPrice();
}

void TCalculateInputPriceForm::InputPriceVATEditExit()
{
    double withVAT = 0;
    if (!pel::TryStrToFloat(InputPriceVATEdit->text().trimmed(), withVAT))
        return;
    // Rounded to the 2 decimals the edit shows, so the base is derived from the same amount the
    // user sees afterwards.
    withVAT = BetterRoundTo(withVAT, -2);
    // Takes the tax out: 120 at 20% gives 120 / 1.2 = 100. The base is left unrounded so that
    // adding the tax again leads back to the typed price.
    m_in.BasePrice = withVAT / (1 + m_in.InTax / 100);
    CalculateNewPrice();
}

void TCalculateInputPriceForm::OKButtonClick()
{
    pel::DataSet &item = *m_dm.DocumentItemZQ;
    pel::Field &price = item.fieldByName(QStringLiteral("price"));
    // Compares with the unrounded result, not with the text shown in NewPriceEdit.
    const bool priceDiffers = price.asFloat() != m_result.NewPrice;
    // When neither price nor note has anything new, the item is not put into edit mode and OK
    // merely closes the dialog.
    if (priceDiffers || !m_result.Note.isEmpty()) {
        // An item already being edited or inserted takes the values as it is; only a browsed one
        // has to be switched first.
        if (item.state() == pel::DataSetState::Browse)
            item.edit();
        if (priceDiffers)
            price.setValue(m_result.NewPrice);
        // An empty note is not written, so a note the item already has survives.
        if (!m_result.Note.isEmpty())
            item.fieldByName(QStringLiteral("note")).setValue(m_result.Note);
    }
    // The document form posts the item with its other changes.
    accept();
}

void CalculateInputPriceShow(TInvoiceDM &DM, QWidget *parent)
{
    TCalculateInputPriceForm form(DM, parent);
    // A named variable, so that it lasts through the modal loop of exec(); a temporary would be
    // gone before the dialog opened.
    pel::WheelToKeys::Holder wheel;
    // The answer is not needed: OKButtonClick has changed the item by the time this returns, and
    // Cancel has left it alone.
    form.exec();
}

} // namespace document
