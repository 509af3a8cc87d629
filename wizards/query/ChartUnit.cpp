/*
 * Draws the query wizard's open result dataset as a pie chart that can be saved as a bitmap or
 * printed. PieSlices scans the dataset and folds small shares into one closing slice, and the form
 * turns the list into chart slices. The field combos are filled once, in the constructor, while
 * the series is rebuilt on each press of the show button. Saving and printing take the chart view
 * as last drawn, so a combo changed since then has no effect on them.
 */
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "QueryWizResourceString.h"
#include "QueryWizardDMUnit.h"
#include "QueryWizardUnit.h"
#include "platform/Command.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/Query.h"

namespace querywizard {

// Returns the slices in dataset order with the folded rest last, or an empty list when the dataset
// is closed or no value field is given. Census is a percentage of the total.
QList<TPieSlice> PieSlices(pel::DataSet &Data, const QString &ValueField, const QString &LegendField, int Census)
{
    QList<TPieSlice> all;
    if (!Data.isActive() || ValueField.isEmpty())
        return all;
    // The field objects are looked up once and read again for each row, as they follow the
    // dataset's cursor.
    pel::Field &value = Data.fieldByName(ValueField);
    pel::Field *legend = LegendField.isEmpty() ? nullptr : &Data.fieldByName(LegendField);
    double total = 0;
    // The scan moves the cursor of a dataset that others may be showing, so the position is noted
    // here and the controls are held still meanwhile.
    const auto mark = Data.recNo();
    Data.disableControls();
    for (Data.first(); !Data.eof(); Data.next()) {
        const double v = value.asFloat();
        // Zero and negative values can't be a share of a pie; they are left out of the total as
        // well.
        if (v <= 0)
            continue;
        all.append({legend ? legend->displayText() : QString(), v});
        total += v;
    }
    // Restored before the controls are enabled again, so they don't see the cursor at the end of
    // the data.
    if (mark > 0)
        Data.setRecNo(mark);
    Data.enableControls();
    QList<TPieSlice> slices;
    double rest = 0;
    // A second pass is needed because a share is known only once the total is complete. With
    // values 50, 46, 3 and 1 and a census of 5, the total is 100, so 3 and 1 fold into a rest of
    // 4. A share exactly equal to the census keeps its slice, and a census of 0 folds nothing.
    for (const TPieSlice &s : std::as_const(all)) {
        if (total > 0 && s.Value / total * 100.0 < Census)
            rest += s.Value;
        else
            slices.append(s);
    }
    if (rest > 0)
        slices.append({QString::fromUtf8(CHART_REST_CAPT), rest});
    return slices;
}

TChartForm::TChartForm(TQueryWizardDM &DM, QWidget *parent) : QDialog(parent), m_dm(DM)
{
    setObjectName(QStringLiteral("ChartForm"));
    setWindowTitle(QStringLiteral("Graf izveštaja"));
    resize(622, 508);
    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Polje vrednosti:"), this));
    ValueCB = new QComboBox(this);
    ValueCB->setObjectName(QStringLiteral("ValueCB"));
    header->addWidget(ValueCB, 1);
    header->addWidget(new QLabel(QStringLiteral("Polje legendi:"), this));
    LegendCB = new QComboBox(this);
    LegendCB->setObjectName(QStringLiteral("LegendCB"));
    header->addWidget(LegendCB, 1);
    header->addWidget(new QLabel(QStringLiteral("Cenzus (%):"), this));
    CensusSE = new QSpinBox(this);
    CensusSE->setObjectName(QStringLiteral("CensusSE"));
    CensusSE->setRange(0, 100);
    CensusSE->setValue(5);
    header->addWidget(CensusSE);
    ShowButton = new QPushButton(QStringLiteral("Prikaži"), this);
    ShowButton->setObjectName(QStringLiteral("ShowButton"));
    ShowButton->setDefault(true);
    header->addWidget(ShowButton);
    layout->addLayout(header);

    auto *chart = new QChart;
    chart->setTitle(QString());
    chart->legend()->setAlignment(Qt::AlignRight);
    Series1 = new QPieSeries(chart);
    Series1->setName(QStringLiteral("Serija"));
    chart->addSeries(Series1);
    // The view takes over the chart, which in turn owns the series, so Series1 lives as long as
    // the view.
    DBChart = new QChartView(chart, this);
    DBChart->setObjectName(QStringLiteral("DBChart"));
    DBChart->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(DBChart, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    SaveButton = new QPushButton(QStringLiteral("&Snimi"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    PrintButton = new QPushButton(QStringLiteral("Š&tampaj"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    for (QPushButton *b : {SaveButton, PrintButton, CloseButton}) {
        // Keeps Enter on the show button even when one of these buttons has the focus.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);

    // With a closed dataset both combos stay empty, and the empty value field then gives an empty
    // chart. Only numeric fields can be values, but any field can be a legend.
    if (m_dm.ResultZQ->isActive())
        for (pel::Field *f : m_dm.ResultZQ->fields()) {
            if (f->isNumeric())
                ValueCB->addItem(f->fieldName());
            LegendCB->addItem(f->fieldName());
        }
    connect(ShowButton, &QPushButton::clicked, this, pel::Command([this] { ShowButtonClick(); }));
    connect(SaveButton, &QPushButton::clicked, this, pel::Command([this] { SaveButtonClick(); }));
    connect(PrintButton, &QPushButton::clicked, this, pel::Command([this] { PrintButtonClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come after the combos are filled: the first drawing uses their first entries and the
    // 5% census.
    ShowButtonClick();
}

void TChartForm::ShowButtonClick()
{
    Series1->clear();
    for (const TPieSlice &s : PieSlices(*m_dm.ResultZQ, ValueCB->currentText(), LegendCB->currentText(),
                                        CensusSE->value())) {
        QPieSlice *slice = Series1->append(s.Label, s.Value);
        // Both texts go into one arg call, so a "%2" inside a legend text is not taken for a
        // placeholder.
        slice->setLabel(QStringLiteral("%1 %2").arg(s.Label, pel::FormatFloat(QStringLiteral("0.00"), s.Value)));
        slice->setLabelVisible(true);
    }
}

void TChartForm::SaveButtonClick()
{
    const QString file = pel::dialogs().getSaveFileName(QStringLiteral("Snimi"), QString(), QStringLiteral("Bitmap (*.bmp)"));
    if (file.isEmpty())
        return;
    // The picture has the view's current on-screen size. The format is fixed to BMP, whatever
    // extension the user typed.
    if (!DBChart->grab().save(file, "BMP"))
        throw pel::Error(QStringLiteral("Datoteka \"%1\" ne može biti snimljena.").arg(file));
}

void TChartForm::PrintButtonClick()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The painter starts only after the dialog is accepted, since the dialog sets up this printer.
    // render then scales the view to the page and keeps its proportions.
    QPainter painter(&printer);
    DBChart->render(&painter);
}

} // namespace querywizard
