/*
 * Builds the wizard's pages in code and leads the user from the direction through the file and
 * data type to the price and the final step. The choices live in the radio groups, whose button
 * ids are read by Export(), Partners() and PriceChoice() whenever a step needs them. The price
 * page is passed over for partners. Nothing is read or written until the finish button calls the
 * data module, after which the outcome is reported and the form closes.
 */
#include "LoadWizardUnit.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "LoadWizResourceString.h"
#include "LoadWizardDMUnit.h"
#include "platform/Command.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"

namespace loadwizard {

namespace {

// Button ids equal the positions in items, and the code reading the choice relies on that, so
// reordering the texts changes their meaning. The first button starts checked, which means items
// must not be empty. The group belongs to the box and is deleted with it.
QGroupBox *radioGroup(const QString &name, const QString &title, const QStringList &items, QButtonGroup *&group,
                      QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), box);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return box;
}

// Creates one wizard page with a bold heading, an empty content layout and a button row, and
// returns the buttons and the layout through the reference parameters. The caller fills content
// and connects the buttons.
QWidget *page(QTabWidget *control, const QString &name, const QString &heading, QPushButton *&next,
              const QString &nextName, const QString &nextText, QVBoxLayout *&content, QPushButton *&cancel)
{
    auto *p = new QWidget(control);
    p->setObjectName(name);
    auto *layout = new QVBoxLayout(p);
    auto *h = new QLabel(heading, p);
    QFont bold = h->font();
    bold.setBold(true);
    h->setFont(bold);
    layout->addWidget(h);
    content = new QVBoxLayout;
    // The stretch factor gives the content the spare height, which keeps the buttons at the bottom
    // of the page.
    layout->addLayout(content, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    next = new QPushButton(nextText, p);
    next->setObjectName(nextName);
    next->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Otkaži"), p);
    // Without this, Cancel would take over as the default button when it has the focus, and Enter
    // belongs to the next button.
    cancel->setAutoDefault(false);
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The tab gets no title, since the user moves between pages with the buttons.
    control->addTab(p, QString());
    return p;
}

QString fmt(const char *format, const QVariantList &args)
{
    return pel::Format(QString::fromUtf8(format), args);
}

} // namespace

// The data module is held by reference and must outlive the form. The widgets are built before
// FormCreate() is called.
TLoadWizardForm::TLoadWizardForm(TLoadWizardDM &DM, QWidget *parent) : TCustomWizardForm(parent), m_dm(DM)
{
    BuildForm();
    FormCreate();
}

void TLoadWizardForm::BuildForm()
{
    setObjectName(QStringLiteral("LoadWizardForm"));
    setWindowTitle(QStringLiteral("Import čarobnjak"));
    HeaderLabel->setText(QStringLiteral("Import čarobnjak"));
    resize(520, 400);
    WelcomeLabel->setText(QStringLiteral("Dobrodošli u Import čarobnjak"));
    WelcomeTextLabel = new QLabel(QStringLiteral("Ovaj čarobnjak će Vam pomoći da uvezete (izvezete) podatke o "
                                                 "proizvodima ili partnerima iz excel ili csv datoteke."),
                                  WelcomeTS);
    WelcomeTextLabel->setObjectName(QStringLiteral("WelcomeTextLabel"));
    WelcomeTextLabel->setWordWrap(true);
    DirectionRG = radioGroup(QStringLiteral("DirectionRG"), QStringLiteral("Izaberite smer"),
                             {QString::fromUtf8(DIRECTION_IMP), QString::fromUtf8(DIRECTION_EXP)}, Direction, WelcomeTS);
    // The welcome page comes from the base form, so the new widgets are placed only if its layout
    // really is a grid.
    if (auto *grid = qobject_cast<QGridLayout *>(WelcomeTS->layout())) {
        auto *box = new QVBoxLayout;
        box->addWidget(WelcomeTextLabel);
        box->addWidget(DirectionRG);
        box->addStretch(1);
        grid->addLayout(box, 0, 1, 1, 2, Qt::AlignBottom);
    }

    // One pointer serves the three pages in turn. Each call of page() overwrites it, so a page has
    // to be filled before the next one is created.
    QVBoxLayout *content = nullptr;
    QPushButton *cancel2 = nullptr, *cancel3 = nullptr, *cancel4 = nullptr;
    SourceTS = page(PageControl, QStringLiteral("SourceTS"), QStringLiteral("Izvorišna (odredišna) datoteka"),
                    NextButton2, QStringLiteral("NextButton2"), QStringLiteral("Dalje >"), content, cancel2);
    auto *fileRow = new QHBoxLayout;
    SourceFileE = new QLineEdit(SourceTS);
    SourceFileE->setObjectName(QStringLiteral("SourceFileE"));
    SourceFileE->setReadOnly(true);
    BrowseButton = new QPushButton(QStringLiteral("Pronađi..."), SourceTS);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    BrowseButton->setAutoDefault(false);
    fileRow->addWidget(SourceFileE, 1);
    fileRow->addWidget(BrowseButton);
    content->addLayout(fileRow);
    DataTypeRG = radioGroup(QStringLiteral("DataTypeRG"), QStringLiteral("Izaberite tip podataka"),
                            {QString::fromUtf8(DATA_TYPE_PROD), QString::fromUtf8(DATA_TYPE_PART)}, DataType, SourceTS);
    content->addWidget(DataTypeRG);
    content->addStretch(1);

    PriceTS = page(PageControl, QStringLiteral("PriceTS"), QStringLiteral("Izaberite cenu"), NextButton3,
                   QStringLiteral("NextButton3"), QStringLiteral("Dalje >"), content, cancel3);
    // The order of these items fixes the PriceChoice values passed to the data module: 0 no price,
    // 1 without VAT, 2 with VAT.
    PriceRG = radioGroup(QStringLiteral("PriceRG"), QStringLiteral("Izaberite cenu"),
                         {QString::fromUtf8(NO_PRICE), QString::fromUtf8(PRICE_NO_VAT), QString::fromUtf8(PRICE_WITH_VAT)},
                         Price, PriceTS);
    content->addWidget(PriceRG);
    content->addStretch(1);

    FinishTS = page(PageControl, QStringLiteral("FinishTS"), QStringLiteral("Spreman za uvoz (izvoz) podataka"),
                    FinishButton, QStringLiteral("FinishButton"), QStringLiteral("Završi"), content, cancel4);
    content->addWidget(new QLabel(QStringLiteral("Kliknite ZAVRŠI da biste uvezli (izvezli) podatke."), FinishTS));
    content->addStretch(1);

    connect(NextButton1, &QPushButton::clicked, this, pel::Command([this] { NextButton1Click(); }));
    connect(BrowseButton, &QPushButton::clicked, this, pel::Command([this] { BrowseButtonClick(); }));
    connect(NextButton2, &QPushButton::clicked, this, pel::Command([this] { NextButton2Click(); }));
    // The price page has nothing to check, as one of its buttons is checked from the start.
    connect(NextButton3, &QPushButton::clicked, this, pel::Command([this] { MoveTo(FinishTS); }));
    connect(FinishButton, &QPushButton::clicked, this, pel::Command([this] { FinishButtonClick(); }));
    for (QPushButton *c : {cancel2, cancel3, cancel4})
        connect(c, &QPushButton::clicked, this, pel::Command([this] { CancelButton1Click(); }));
}

bool TLoadWizardForm::Export() const
{
    // Id 1 is the second item of DirectionRG, DIRECTION_EXP.
    return Direction->checkedId() == 1;
}

bool TLoadWizardForm::Partners() const
{
    return DataType->checkedId() == 1;
}

int TLoadWizardForm::PriceChoice() const
{
    // checkedId() gives -1 when no button is checked, and this is turned into 0, no price.
    return qMax(Price->checkedId(), 0);
}

void TLoadWizardForm::NextButton1Click()
{
    MoveTo(SourceTS);
}

void TLoadWizardForm::BrowseButtonClick()
{
    QString file;
    // The direction decides between a save dialog, which may name a new file, and an open dialog,
    // which also offers CSV.
    if (Export()) {
        file = pel::dialogs().getSaveFileName(QStringLiteral("Snimi kao"), QStringLiteral("Torvane podaci.xls"),
                                              QStringLiteral("EXCEL (*.xls)"));
        // The extension is added only if the name has none: "podaci" becomes "podaci.xls", while
        // "podaci.csv" stays as typed.
        if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".xls");
    } else {
        file = pel::dialogs().getOpenFileName(QStringLiteral("Pronađi datoteku"), QString(),
                                              QStringLiteral("EXCEL (*.xls);;CSV (*.csv)"));
    }
    // A cancelled dialog returns an empty name, and the path chosen earlier is then kept.
    if (!file.isEmpty())
        SourceFileE->setText(file);
}

// Checks the path against the direction before leaving the page. An export needs an existing
// directory but not an existing file, whereas an import needs the file itself.
void TLoadWizardForm::NextButton2Click()
{
    const QString file = SourceFileE->text();
    if (Export()) {
        if (file.isEmpty() || !QFileInfo(file).absoluteDir().exists()) {
            pel::ShowWarning(QString::fromUtf8(WRN_BAD_DESTINATION));
            return;
        }
    } else if (file.isEmpty() || !QFileInfo(file).isFile()) {
        pel::ShowWarning(QString::fromUtf8(WRN_BAD_SOURCE));
        return;
    }
    // Partners have no price, so their path goes straight to the last page.
    MoveTo(Partners() ? FinishTS : PriceTS);
}

void TLoadWizardForm::FinishButtonClick()
{
    const QString file = SourceFileE->text();
    if (Export()) {
        // The exports report failure by throwing, so the success message and close() are reached
        // only when the file was written.
        if (Partners())
            m_dm.ExportPartnersData(file);
        else
            m_dm.ExportProductsData(file, PriceChoice());
        pel::ShowMessage(QString::fromUtf8(INF_EXPORTED));
        close();
        return;
    }
    // The import fills both lists even when it returns false, which is how the counts below can
    // tell what was done before the stop.
    QStringList imported, refused;
    const bool complete = Partners() ? m_dm.ImportPartnersData(file, imported, refused)
                                     : m_dm.ImportProductsData(file, imported, refused, PriceChoice());
    repaint();
    QString names;
    // One name per line, for the %s of the warning or for the end of the text after a stopped
    // import.
    for (const QString &n : std::as_const(refused))
        names += n + QLatin1Char('\n');
    if (!complete) {
        // Say how far it got, not that everything went in.
        pel::ShowError(QString::fromUtf8(BAD_FILE_FORMAT));
        // Two names written and one refused before the stop give the counts 2 and 1. The names are
        // appended by hand because these two texts have no %s.
        QString text = fmt(Partners() ? WRN_PART_STOPPED : WRN_PROD_STOPPED, {imported.size(), refused.size()});
        if (!refused.isEmpty())
            text += QStringLiteral("\n\r") + names;
        pel::ShowWarning(text);
    } else if (refused.isEmpty()) {
        pel::ShowMessage(fmt(Partners() ? INF_PART_IMPORTED : INF_PROD_IMPORTED, {imported.size()}));
    } else {
        pel::ShowWarning(fmt(Partners() ? WRN_PART_NON_IMPORTED : WRN_PROD_NON_IMPORTED,
                             {imported.size(), refused.size(), names}));
    }
    // The form closes after an import whatever its outcome, so another attempt means starting the
    // wizard again.
    close();
}

} // namespace loadwizard
