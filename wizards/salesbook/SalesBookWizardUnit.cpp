/*
 * Leads the user through the two sales books, KEPU and PK-1, as pages of one wizard form. The
 * choice on the welcome page picks the branch: KEPU goes through options and opening values to the
 * book, PK-1 from options straight to the book. A book page is filled by opening the data module's
 * queries, passing their rows to the shared book rules and copying the result into an in-memory
 * table that the grid and the reports read. The queries must be opened before a book is loaded,
 * and the opening values must be set before the KEPU book is built.
 */
#include "SalesBookWizardUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ReportEngine.h"
#include "SalesBookWizResourceString.h"
#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "core/PelUtils.h"
#include "forms/SmallDialogs.h"
#include "platform/Command.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/MemTable.h"
#include "platform/Query.h"
#include "plugin/CurrencyIntf.h"
#include "plugin/IConsole.h"

namespace salesbookwizard {

namespace {

const QString kSection = QStringLiteral("KEPU");

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// Gives the form in which dates stand in the date edits and go to the queries, so isoDate(2024, 1,
// 1) is "2024-01-01". validToDate accepts exactly this pattern.
QString isoDate(int Year, int Month, int Day)
{
    return QDate(Year, Month, Day).toString(QStringLiteral("yyyy-MM-dd"));
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default, so without this Enter in an edit field would
    // press one of them.
    b->setAutoDefault(false);
    return b;
}

// A button's id is its position in items. These ids are saved in the settings file and tested as
// numbers in Flags and the click handlers, so inserting or reordering items changes what a saved
// value selects. The list must not be empty, because button 0 is checked without a test.
QGroupBox *radioGroup(const char *name, const QString &title, const QStringList &items, QButtonGroup *&group,
                      QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name) + QStringLiteral("Box"));
    auto *layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    group->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), box);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return box;
}

// An index with no button is ignored. A settings value of 7 for a group of two leaves the current
// choice in place, so the group does not end up without a checked button.
void check(QButtonGroup *Group, int Index)
{
    if (QAbstractButton *b = Group->button(Index))
        b->setChecked(true);
}

// Makes a page whose title is a bold label inside it; the tab itself gets no text. The page's
// layout comes back through content, and the caller adds its widgets there, below the heading.
QWidget *page(QTabWidget *control, const char *name, const QString &heading, QVBoxLayout *&content)
{
    auto *p = new QWidget(control);
    p->setObjectName(QString::fromLatin1(name));
    content = new QVBoxLayout(p);
    auto *h = new QLabel(heading, p);
    QFont bold = h->font();
    bold.setBold(true);
    h->setFont(bold);
    content->addWidget(h);
    control->addTab(p, QString());
    return p;
}

QHBoxLayout *navigation(QVBoxLayout *content, std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    // The stretch before the buttons takes the free width and pushes them to the right edge.
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    content->addLayout(row);
    return row;
}

// No value becomes a null variant, so the table keeps "no amount" apart from an amount of 0.
QVariant optional(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant();
}

// A period group: from- and to-date with their date buttons and "&Prikaži".
QGroupBox *periodGroup(QWidget *parent, QLineEdit *&from, QPushButton *&fromButton, QLineEdit *&to,
                       QPushButton *&toButton, QPushButton *&find, const char *fromName, const char *fromButtonName,
                       const char *toName, const char *toButtonName, const char *findName)
{
    auto *box = new QGroupBox(QStringLiteral("Period"), parent);
    auto *row = new QHBoxLayout(box);
    from = new QLineEdit(box);
    from->setObjectName(QString::fromLatin1(fromName));
    fromButton = button(fromButtonName, QStringLiteral("..."), box);
    to = new QLineEdit(box);
    to->setObjectName(QString::fromLatin1(toName));
    toButton = button(toButtonName, QStringLiteral("..."), box);
    find = button(findName, QStringLiteral("&Prikaži"), box);
    auto *fromLabel = new QLabel(QStringLiteral("Od datuma:"), box);
    fromLabel->setBuddy(from);
    auto *toLabel = new QLabel(QStringLiteral("Do datuma:"), box);
    toLabel->setBuddy(to);
    // The order in this list is the order on screen, and for the input widgets it matches the
    // order in which they were created.
    for (QWidget *w : std::initializer_list<QWidget *>{fromLabel, from, fromButton, toLabel, to, toButton, find})
        row->addWidget(w);
    row->addStretch(1);
    return box;
}

// The to-date goes to the server as it is typed; one the server cannot read as a date would give
// an empty or a wrong book without a word, so it is refused here.
bool validToDate(const QLineEdit *Edit)
{
    // Spaces around the date are tolerated here, so callers must trim the text too before sending
    // it. Empty text and impossible dates such as 2024-02-30 are refused.
    if (QDate::fromString(Edit->text().trimmed(), QStringLiteral("yyyy-MM-dd")).isValid())
        return true;
    pel::ShowError(pel::Format(text(SBW_BAD_TO_DATE), {Edit->text()}));
    return false;
}

} // namespace

// The tables come first because BuildForm attaches the grids to them, and the widgets must exist
// before warehouses and options can be put into them. DM is kept by reference and has to outlive
// the form. An empty settings path selects the program's own settings file.
TSalesBookWizardForm::TSalesBookWizardForm(TSalesBookWizardDM &DM, QWidget *parent, const QString &LocalSettingsPath)
    : TCustomWizardForm(parent)
    , m_dm(DM)
    , m_localSettingsPath(LocalSettingsPath.isEmpty() ? pel::localSettingsPath() : LocalSettingsPath)
{
    KepuCDS = new pel::MemTable(this);
    KepuCDS->setObjectName(QStringLiteral("KepuCDS"));
    KepuCDS->addFieldDef(QStringLiteral("RegisterDate"), QMetaType::QDate);
    KepuCDS->addFieldDef(QStringLiteral("Description"), QMetaType::QString, 255);
    for (const char *f : {"Debit", "Credit", "Balance", "PayValue"})
        KepuCDS->addFieldDef(QString::fromLatin1(f), QMetaType::Double);
    KepuCDS->addFieldDef(QStringLiteral("PayDate"), QMetaType::QDate);
    KepuCDS->createDataSet();
    for (const char *f : {"Debit", "Credit", "Balance", "PayValue"})
        KepuCDS->fieldByName(QString::fromLatin1(f)).setDisplayFormat(QStringLiteral("#,##0.00"));
    KepuCDS->fieldByName(QStringLiteral("RegisterDate")).setDisplayLabel(QStringLiteral("Datum knjiženja"));
    KepuCDS->fieldByName(QStringLiteral("PayValue")).setDisplayLabel(QStringLiteral("Iznos uplate"));
    KepuCDS->fieldByName(QStringLiteral("PayDate")).setDisplayLabel(QStringLiteral("Datum uplate"));
    // PayDate is part of the record but hidden; FillKepu stores null in it.
    KepuCDS->fieldByName(QStringLiteral("PayDate")).setVisible(false);

    PKCDS = new pel::MemTable(this);
    PKCDS->setObjectName(QStringLiteral("PKCDS"));
    PKCDS->addFieldDef(QStringLiteral("RegisterDate"), QMetaType::QDate);
    PKCDS->addFieldDef(QStringLiteral("Description"), QMetaType::QString, 255);
    // The column fields follow the date and the description in index order. FillPK appends its
    // values by position, so both loops must keep this order.
    for (int c = 0; c < PkColumnCount; ++c)
        PKCDS->addFieldDef(PkFieldName(c), QMetaType::Double);
    PKCDS->createDataSet();
    PKCDS->fieldByName(QStringLiteral("RegisterDate")).setDisplayLabel(QStringLiteral("Datum knjiženja"));
    for (int c = 0; c < PkColumnCount; ++c) {
        pel::Field &f = PKCDS->fieldByName(PkFieldName(c));
        f.setDisplayLabel(PkColumnLabel(c));
        f.setDisplayFormat(QStringLiteral("#,##0.00"));
    }

    BuildForm();
    FormCreate();
    // Without a connection the warehouse list stays empty and the options keep the states
    // BuildForm gave them.
    if (m_dm.ZConnection()) {
        WriteWarehouses();
        LoadOptions();
    }
}

TSalesBookWizardForm::~TSalesBookWizardForm()
{
    // Tables and grids are both destroyed later, with the form's children. Detaching the grids
    // here means that neither depends on which goes first.
    KepuDBG->setDataSet(nullptr);
    PKDBG->setDataSet(nullptr);
}

void TSalesBookWizardForm::BuildForm()
{
    setObjectName(QStringLiteral("SalesBookWizardForm"));
    setWindowTitle(text(SBW_CAPTION));
    setProperty("helpContext", 12007);
    HeaderLabel->setText(text(SBW_CAPTION));
    resize(760, 560);

    // Welcome page: the title, the text and the choice of the book.
    WelcomeLabel->setText(text(SBW_WELCOME_TITLE) + QStringLiteral("\n\n") + text(SBW_WELCOME_TEXT));
    // The label is taken out of the base form's grid and put back in a column above the choice of
    // the book. KepuTypeRG is created in this branch and used without a test elsewhere, so the
    // welcome page has to keep a grid layout.
    if (auto *grid = qobject_cast<QGridLayout *>(WelcomeTS->layout())) {
        grid->removeWidget(WelcomeLabel);
        auto *column = new QVBoxLayout;
        column->addWidget(WelcomeLabel);
        column->addWidget(radioGroup("KepuTypeRG", QStringLiteral("Izaberite tip izveštaja"),
                                     {QStringLiteral("KEP/KEPU/TK"), QStringLiteral("PK-1")}, KepuTypeRG, WelcomeTS));
        column->addStretch(1);
        grid->addLayout(column, 0, 1, 1, 2);
    }

    // KEPU options.
    QVBoxLayout *c = nullptr;
    OptionsTS = page(PageControl, "OptionsTS", QStringLiteral("Opcije"), c);
    auto *top = new QHBoxLayout;
    auto *left = new QFormLayout;
    YearSE = new QSpinBox(OptionsTS);
    YearSE->setObjectName(QStringLiteral("YearSE"));
    YearSE->setRange(2000, 3000);
    left->addRow(QStringLiteral("Godina:"), YearSE);
    WarehouseLB = new QListWidget(OptionsTS);
    WarehouseLB->setObjectName(QStringLiteral("WarehouseLB"));
    left->addRow(QStringLiteral("Magacin:"), WarehouseLB);
    CurrencyEdit = new QLineEdit(OptionsTS);
    CurrencyEdit->setObjectName(QStringLiteral("CurrencyEdit"));
    // The code can't be typed; it comes from the default currency or from the currency picker.
    CurrencyEdit->setReadOnly(true);
    CurrencyButton = button("CurrencyButton", QStringLiteral("..."), OptionsTS);
    auto *currencyRow = new QHBoxLayout;
    currencyRow->addWidget(CurrencyEdit);
    currencyRow->addWidget(CurrencyButton);
    auto *currencyLabel = new QLabel(QStringLiteral("Moneta:"), OptionsTS);
    left->addRow(currencyLabel, currencyRow);
    // The row is hidden, yet CurrencyEdit still holds the code that goes to the KEPU query and to
    // the reading and writing of the opening values. The widgets must therefore stay, even though
    // the user doesn't see them.
    for (QWidget *w : std::initializer_list<QWidget *>{currencyLabel, CurrencyEdit, CurrencyButton})
        w->setVisible(false);
    top->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(radioGroup("PriceRG", QStringLiteral("Cene"),
                                {QStringLiteral("Prodajne iz dokumenta"), QStringLiteral("Sa robnih kartica")}, PriceRG,
                                OptionsTS));
    TaxGB = radioGroup("TaxRG", QStringLiteral("Porez"),
                       {QStringLiteral("Uključi porez u vrednost dokumenta"),
                        QStringLiteral("Isključi porez iz vrednosti dokumenta")},
                       TaxRG, OptionsTS);
    right->addWidget(TaxGB);
    // Ids 0 to 5 follow this list from top to bottom; Flags turns them into the query flags.
    right->addWidget(radioGroup("DocumentValueRG", QStringLiteral("Vrednosti"),
                                {QStringLiteral("Sve vrednosti"), QStringLiteral("Isključi usluge iz vrednosti dokumenta"),
                                 QStringLiteral("Isključi komisionu robu iz vrednosti dokumenta"),
                                 QStringLiteral("Isključi usluge i komisionu robu iz vrednosti dokumenta"),
                                 QStringLiteral("Prikaži samo vrednost usluga"),
                                 QStringLiteral("Prikaži samo vrednost komisione robe")},
                                DocumentValueRG, OptionsTS));
    right->addWidget(radioGroup("RetailPaymentTypeRG", QStringLiteral("Načini plaćanja u maloprodaji"),
                                {QStringLiteral("Jedna vrednost dokumenta Maloprodaja"),
                                 QStringLiteral("Vrednosti iz načina plaćanja")},
                                RetailPaymentTypeRG, OptionsTS));
    LastColumnRebateCB = new QCheckBox(QStringLiteral("Rabat u poslednjoj koloni"), OptionsTS);
    LastColumnRebateCB->setObjectName(QStringLiteral("LastColumnRebateCB"));
    right->addWidget(LastColumnRebateCB);
    top->addLayout(right, 1);
    c->addLayout(top, 1);
    NextButton2 = button("NextButton2", QStringLiteral("Dalje >"), OptionsTS);
    auto *cancel2 = button("CancelButton2", QStringLiteral("Otkaži"), OptionsTS);
    navigation(c, {NextButton2, cancel2});

    // Opening values.
    StartValuesTS = page(PageControl, "StartValuesTS", QStringLiteral("Početne vrednosti"), c);
    auto *values = new QFormLayout;
    StartDebitE = new QLineEdit(StartValuesTS);
    StartDebitE->setObjectName(QStringLiteral("StartDebitE"));
    StartCreditE = new QLineEdit(StartValuesTS);
    StartCreditE->setObjectName(QStringLiteral("StartCreditE"));
    values->addRow(QStringLiteral("Početno zaduženje:"), StartDebitE);
    values->addRow(QStringLiteral("Početno razduženje:"), StartCreditE);
    AutoButton = button("AutoButton", QStringLiteral("Automatski postavi"), StartValuesTS);
    values->addRow(QString(), AutoButton);
    c->addLayout(values);
    c->addStretch(1);
    NextButton3 = button("NextButton3", QStringLiteral("Dalje >"), StartValuesTS);
    auto *cancel3 = button("CancelButton3", QStringLiteral("Otkaži"), StartValuesTS);
    navigation(c, {NextButton3, cancel3});

    // The KEPU book.
    FinishTS = page(PageControl, "FinishTS", QStringLiteral("KEP/KEPU/TK"), c);
    auto *header = new QHBoxLayout;
    header->addWidget(periodGroup(FinishTS, FromDateEdit, FromDateButton, ToDateEdit, ToDateButton, FindButton,
                                  "FromDateEdit", "FromDateButton", "ToDateEdit", "ToDateButton", "FindButton"),
                      1);
    auto *titleBox = new QGroupBox(QStringLiteral("Naslov"), FinishTS);
    auto *titleRow = new QHBoxLayout(titleBox);
    KepuTKCB = new QComboBox(titleBox);
    KepuTKCB->setObjectName(QStringLiteral("KepuTKCB"));
    // Another title can be typed in. PrintButtonClick treats the exact text "KEP" as one report
    // and anything else as the other.
    KepuTKCB->setEditable(true);
    KepuTKCB->addItems({QStringLiteral("KEP"), QStringLiteral("KEPU"), QStringLiteral("TK")});
    KepuTKCB->setCurrentIndex(0);
    auto *titleLabel = new QLabel(QStringLiteral("Naslov:"), titleBox);
    titleLabel->setBuddy(KepuTKCB);
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(KepuTKCB);
    header->addWidget(titleBox);
    c->addLayout(header);
    KepuDBG = new pel::DataGrid(FinishTS);
    KepuDBG->setObjectName(QStringLiteral("KepuDBG"));
    KepuDBG->setDataSet(KepuCDS);
    // Column 1 is Description, the second field defined in the constructor, and needs more room
    // than the amounts.
    KepuDBG->setColumnWidth(1, 220);
    c->addWidget(KepuDBG, 1);
    PrintButton = button("PrintButton", QStringLiteral("Štampaj"), FinishTS);
    FinishButton = button("FinishButton", QStringLiteral("Završi"), FinishTS);
    auto *cancel4 = button("CancelButton4", QStringLiteral("Otkaži"), FinishTS);
    navigation(c, {PrintButton, FinishButton, cancel4});

    // PK-1 options.
    OptionsPKTS = page(PageControl, "OptionsPKTS", QStringLiteral("Opcije"), c);
    auto *pkOptions = new QFormLayout;
    YearPKSE = new QSpinBox(OptionsPKTS);
    YearPKSE->setObjectName(QStringLiteral("YearPKSE"));
    YearPKSE->setRange(2000, 3000);
    pkOptions->addRow(QStringLiteral("Godina:"), YearPKSE);
    c->addLayout(pkOptions);
    ExcludeProductionOutCB = new QCheckBox(QStringLiteral("Isključi Ulaz gotovih proizvoda"), OptionsPKTS);
    ExcludeProductionOutCB->setObjectName(QStringLiteral("ExcludeProductionOutCB"));
    ExcludeProductionInCB = new QCheckBox(QStringLiteral("Isključi Trebovanje"), OptionsPKTS);
    ExcludeProductionInCB->setObjectName(QStringLiteral("ExcludeProductionInCB"));
    ProductColumn6CB = new QCheckBox(QStringLiteral("Proizvodi u koloni 6"), OptionsPKTS);
    ProductColumn6CB->setObjectName(QStringLiteral("ProductColumn6CB"));
    // Checked from the start, in line with the default LoadOptions uses when the setting is
    // missing.
    ProductColumn6CB->setChecked(true);
    for (QCheckBox *b : {ExcludeProductionOutCB, ExcludeProductionInCB, ProductColumn6CB})
        c->addWidget(b);
    c->addStretch(1);
    NextButton21 = button("NextButton21", QStringLiteral("Dalje >"), OptionsPKTS);
    auto *cancel5 = button("CancelButton5", QStringLiteral("Otkaži"), OptionsPKTS);
    navigation(c, {NextButton21, cancel5});

    // The PK-1 book.
    FinishPKTS = page(PageControl, "FinishPKTS", QStringLiteral("PK-1"), c);
    c->addWidget(periodGroup(FinishPKTS, FromDatePKEdit, FromDatePKButton, ToDatePKEdit, ToDatePKButton, FindPKButton,
                             "FromDatePKEdit", "FromDatePKButton", "ToDatePKEdit", "ToDatePKButton", "FindPKButton"));
    PKDBG = new pel::DataGrid(FinishPKTS);
    PKDBG->setObjectName(QStringLiteral("PKDBG"));
    PKDBG->setDataSet(PKCDS);
    PKDBG->setColumnWidth(1, 260);
    c->addWidget(PKDBG, 1);
    PrintPKButton = button("PrintPKButton", QStringLiteral("Štampaj"), FinishPKTS);
    FinishPKButton = button("FinishPKButton", QStringLiteral("Završi"), FinishPKTS);
    auto *cancel6 = button("CancelButton6", QStringLiteral("Otkaži"), FinishPKTS);
    navigation(c, {PrintPKButton, FinishPKButton, cancel6});

    // Joins a button's click to a piece of work wrapped in pel::Command. With the form as context
    // object, Qt drops the connection when the form goes.
    auto on = [this](QAbstractButton *b, std::function<void()> work) {
        connect(b, &QAbstractButton::clicked, this, pel::Command(std::move(work)));
    };
    on(NextButton1, [this] { NextButton1Click(); });
    on(NextButton2, [this] { NextButton2Click(); });
    on(NextButton3, [this] { NextButton3Click(); });
    on(NextButton21, [this] { NextButton21Click(); });
    on(AutoButton, [this] { AutoButtonClick(); });
    on(CurrencyButton, [this] { CurrencyButtonClick(); });
    // Each date button passes the year box of its own book, because ChangeDate accepts a date only
    // from the year set there.
    on(FromDateButton, [this] { ChangeDate(FromDateEdit, YearSE); });
    on(ToDateButton, [this] { ChangeDate(ToDateEdit, YearSE); });
    on(FromDatePKButton, [this] { ChangeDate(FromDatePKEdit, YearPKSE); });
    on(ToDatePKButton, [this] { ChangeDate(ToDatePKEdit, YearPKSE); });
    on(FindButton, [this] { FindButtonClick(); });
    on(FindPKButton, [this] { FindPKButtonClick(); });
    on(PrintButton, [this] { PrintButtonClick(); });
    on(PrintPKButton, [this] { PrintPKButtonClick(); });
    on(FinishButton, [this] { FinishButtonClick(); });
    on(FinishPKButton, [this] { FinishButtonClick(); });
    for (QPushButton *b : {cancel2, cancel3, cancel4, cancel5, cancel6})
        on(b, [this] { CancelButton1Click(); });
    // idClicked comes from user clicks and not from setChecked. Code that checks a price button
    // itself, as LoadOptions does, has to call PriceRGClick afterwards.
    connect(PriceRG, &QButtonGroup::idClicked, this, pel::Command([this] { PriceRGClick(); }));
}

// ---- warehouses ----

void TSalesBookWizardForm::WriteWarehouses()
{
    // Emptying both the widget and the vector first keeps a second call from listing the
    // warehouses twice.
    DestroyWarehouses();
    const QVector<TWarehousePar> list = m_dm.Warehouses();
    m_warehouses.assign(list.begin(), list.end());
    for (std::size_t i = 0; i < m_warehouses.size(); ++i) {
        auto *item = new QListWidgetItem(m_warehouses[i].Name, WarehouseLB);
        // The item carries its index in m_warehouses, which is how SelectedWarehouse finds the
        // record even when two warehouses share a name.
        item->setData(Qt::UserRole, int(i));
    }
}

void TSalesBookWizardForm::DestroyWarehouses()
{
    WarehouseLB->clear();
    m_warehouses.clear();
}

// Compares the whole name, case included. An unknown name leaves the selection as it was, and of
// several equal names the last one ends up selected.
void TSalesBookWizardForm::SetWarehouseByName(const QString &Name)
{
    for (int i = 0; i < WarehouseLB->count(); ++i)
        if (WarehouseLB->item(i)->text() == Name)
            WarehouseLB->setCurrentRow(i);
}

// The pointer leads into m_warehouses, so it must not be kept beyond the next WriteWarehouses or
// DestroyWarehouses. Null means that no warehouse is selected.
const TWarehousePar *TSalesBookWizardForm::SelectedWarehouse() const
{
    const QListWidgetItem *item = WarehouseLB->currentItem();
    // A list can have a current item that isn't selected, for instance after the selection was
    // cleared, so both are tested.
    if (!item || !item->isSelected())
        return nullptr;
    const int index = item->data(Qt::UserRole).toInt();
    return index >= 0 && index < int(m_warehouses.size()) ? &m_warehouses[index] : nullptr;
}

// Returns 0 when nothing is selected. NextButton2Click refuses to go on without a warehouse, so
// the later KEPU steps normally get a real ID.
int TSalesBookWizardForm::GetWarehouseID() const
{
    const TWarehousePar *w = SelectedWarehouse();
    return w ? w->WarehouseID : 0;
}

void TSalesBookWizardForm::closeEvent(QCloseEvent *event)
{
    TCustomWizardForm::closeEvent(event);
    // The base class may refuse to close. The list is dropped only after acceptance, because a
    // form that stays open still needs it.
    if (event->isAccepted())
        DestroyWarehouses();
}

// ---- options ----

void TSalesBookWizardForm::LoadOptions()
{
    const pel::IniFile ini(m_localSettingsPath);
    check(KepuTypeRG, ini.readInteger(kSection, QStringLiteral("KepuType"), 0));
    // Index 3 leaves out both services and commission goods, so this is the state for a user with
    // no saved options.
    check(DocumentValueRG, ini.readInteger(kSection, QStringLiteral("DocumentValueIndex"), 3));
    check(TaxRG, ini.readInteger(kSection, QStringLiteral("TaxIndex"), 0));
    check(PriceRG, ini.readInteger(kSection, QStringLiteral("PriceIndex"), 0));
    check(RetailPaymentTypeRG, ini.readInteger(kSection, QStringLiteral("RetailPaymentTypeIndex"), 0));
    LastColumnRebateCB->setChecked(ini.readBool(kSection, QStringLiteral("LastColumnRebate"), false));
    ExcludeProductionOutCB->setChecked(ini.readBool(kSection, QStringLiteral("ExcludeProductionOut"), false));
    ExcludeProductionInCB->setChecked(ini.readBool(kSection, QStringLiteral("ExcludeProductionIn"), false));
    ProductColumn6CB->setChecked(ini.readBool(kSection, QStringLiteral("ProductColumn6"), true));
    // Brings the tax group in line with the price just loaded. If PriceIndex 1 was saved together
    // with TaxIndex 0, the tax choice becomes 1 and its box is disabled.
    PriceRGClick();
}

void TSalesBookWizardForm::SetOptions()
{
    pel::IniFile ini(m_localSettingsPath);
    // Auto flush is off while the values are set, and updateFile then writes them together. The
    // PK-1 options share the KEPU section, so leaving either options page saves the choices of
    // both books.
    ini.setAutoFlush(false);
    ini.writeInteger(kSection, QStringLiteral("KepuType"), KepuTypeRG->checkedId());
    ini.writeInteger(kSection, QStringLiteral("DocumentValueIndex"), DocumentValueRG->checkedId());
    ini.writeInteger(kSection, QStringLiteral("TaxIndex"), TaxRG->checkedId());
    ini.writeInteger(kSection, QStringLiteral("PriceIndex"), PriceRG->checkedId());
    ini.writeInteger(kSection, QStringLiteral("RetailPaymentTypeIndex"), RetailPaymentTypeRG->checkedId());
    ini.writeBool(kSection, QStringLiteral("LastColumnRebate"), LastColumnRebateCB->isChecked());
    ini.writeBool(kSection, QStringLiteral("ExcludeProductionOut"), ExcludeProductionOutCB->isChecked());
    ini.writeBool(kSection, QStringLiteral("ExcludeProductionIn"), ExcludeProductionInCB->isChecked());
    ini.writeBool(kSection, QStringLiteral("ProductColumn6"), ProductColumn6CB->isChecked());
    ini.updateFile();
}

// Splits the single choice of values into separate flags. Choice 3 sets both exclusions, 4 sets
// OnlyServices alone, and 0 sets none, which gives all values. An exclusion and an "only" flag are
// therefore not set together.
TKepuFlags TSalesBookWizardForm::Flags() const
{
    const int v = DocumentValueRG->checkedId();
    TKepuFlags f;
    f.ExcludeServices = v == 1 || v == 3;
    f.ExcludeCommission = v == 2 || v == 3;
    f.OnlyServices = v == 4;
    f.OnlyCommission = v == 5;
    // Testing for "not 1" makes a group with no checked button (id -1) count as tax included, the
    // default of the struct; the price flag works the same way.
    f.TaxIncluded = TaxRG->checkedId() != 1;
    f.PricesFromDocuments = PriceRG->checkedId() != 1;
    return f;
}

// Prices from the stock cards (choice 1) force the tax choice to "excluded" and lock it. Going
// back to document prices unlocks the box but doesn't restore the earlier tax choice.
void TSalesBookWizardForm::PriceRGClick()
{
    if (PriceRG->checkedId() == 1) {
        check(TaxRG, 1);
        TaxGB->setEnabled(false);
    } else {
        TaxGB->setEnabled(true);
    }
}

// ---- page flow ----

void TSalesBookWizardForm::InitValues()
{
    // Runs each time the welcome page is left forwards, so a year chosen earlier goes back to the
    // current one in both books.
    const int year = QDate::currentDate().year();
    YearSE->setValue(year);
    YearPKSE->setValue(year);
    m_balance = 0;
    QString code;
    // When there is no default currency, the text already in the edit stays.
    if (m_dm.GetDefaultCurr(code))
        CurrencyEdit->setText(code);
}

void TSalesBookWizardForm::NextButton1Click()
{
    InitValues();
    MoveTo(KepuTypeRG->checkedId() == 0 ? OptionsTS : OptionsPKTS);
}

void TSalesBookWizardForm::NextButton2Click()
{
    // The checks come before SetOptions and ReadIni, so a refused step saves no options and leaves
    // the opening values alone.
    const TWarehousePar *w = SelectedWarehouse();
    if (!w) {
        pel::ShowWarning(text(SBW_SELECT_WAREHOUSE));
        return;
    }
    TDBIniFile db(m_dm.ZConnection());
    if (db.ReadBool(QStringLiteral("Product"), QStringLiteral("OnlyLocalDefaultWarehouseProds"), false)) {
        const QString local =
            pel::IniFile(m_localSettingsPath).readString(QStringLiteral("Document"), QStringLiteral("DefWarehouseName"));
        // The restriction applies only when the local settings name a default warehouse. With no
        // name there, every warehouse is allowed even though the database setting is on.
        if (!local.isEmpty() && w->Name != local) {
            pel::ShowError(text(SBW_OTHER_WAREHOUSE));
            return;
        }
    }
    SetOptions();
    ReadIni(YearSE->value(), CurrencyEdit->text());
    // Remembers what the database holds, so that NextButton3Click can tell whether the user
    // changed anything.
    m_readDebit = m_startDebit;
    m_readCredit = m_startCredit;
    StartDebitE->setText(pel::FormatFloat(QStringLiteral("0.00"), m_startDebit));
    StartCreditE->setText(pel::FormatFloat(QStringLiteral("0.00"), m_startCredit));
    PriceTypeCorrection();
    MoveTo(StartValuesTS);
}

// Both texts must be numbers. On false, Debit may already have been overwritten while Credit was
// not read, so the caller must use neither.
bool TSalesBookWizardForm::GetStartValues(double &Debit, double &Credit) const
{
    return pel::TryStrToFloat(StartDebitE->text().trimmed(), Debit) &&
           pel::TryStrToFloat(StartCreditE->text().trimmed(), Credit);
}

void TSalesBookWizardForm::NextButton3Click()
{
    double debit = 0, credit = 0;
    if (!GetStartValues(debit, credit)) {
        pel::ShowError(text(SBW_BAD_VALUES));
        return;
    }
    {
        // The braces around this part end the wait cursor once the book is loaded, before the page
        // changes.
        pel::HourGlass wait;
        const int year = YearSE->value();
        FromDateEdit->setText(isoDate(year, 1, 1));
        ToDateEdit->setText(isoDate(year, 12, 31));
        // LoadKEPU reads the opening values from these members, so they must be set before it
        // runs.
        m_startDebit = debit;
        m_startCredit = credit;
        // The database is written only when a value differs from the one read. With 1000.00 read
        // and 1200.00 typed, the new pair is saved and becomes the new reference, so coming back
        // and pressing the button again doesn't write it twice.
        if (debit != m_readDebit || credit != m_readCredit) {
            WriteIni();
            m_readDebit = debit;
            m_readCredit = credit;
        }
        m_dm.OpenKEPU(CurrencyEdit->text(), year, isoDate(year, 12, 31), GetWarehouseID(), Flags());
        LoadKEPU();
    }
    // The last column holds either the rebate or the payment, by the same check box that LoadKEPU
    // passes to the book rules. The title has to follow it, and the grid picks it up with
    // refreshColumns.
    KepuCDS->fieldByName(QStringLiteral("PayValue"))
        .setDisplayLabel(LastColumnRebateCB->isChecked() ? QStringLiteral("Rabat") : QStringLiteral("Iznos uplate"));
    KepuDBG->dataSetModel()->refreshColumns();
    MoveTo(FinishTS);
}

void TSalesBookWizardForm::NextButton21Click()
{
    // PK-1 has no opening values step, so the options are saved and the book of the whole year is
    // loaded in one go.
    SetOptions();
    const int year = YearPKSE->value();
    FromDatePKEdit->setText(isoDate(year, 1, 1));
    ToDatePKEdit->setText(isoDate(year, 12, 31));
    {
        pel::HourGlass wait;
        m_dm.OpenPK(year, isoDate(year, 12, 31));
        LoadPK();
    }
    MoveTo(FinishPKTS);
}

void TSalesBookWizardForm::AutoButtonClick()
{
    // The question comes first because the result replaces whatever stands in the two opening
    // value edits.
    if (pel::MessageDlg(text(SBW_AUTO_CONFIRM), pel::MessageKind::Warning, pel::YesNo) != pel::mrYes)
        return;
    SetStartValues();
}

void TSalesBookWizardForm::ChangeDate(QLineEdit *Edit, QSpinBox *YearBox)
{
    // The date dialog starts from today, whatever the edit holds. A picked 2024-03-05 with 2023 in
    // the year box gives a warning and leaves the edit unchanged, since a book covers a single
    // year.
    QDate date = QDate::currentDate();
    if (!GetDate(date))
        return;
    if (date.year() == YearBox->value())
        Edit->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
    else
        pel::ShowWarning(text(SBW_DATE_OUT_OF_YEAR));
}

void TSalesBookWizardForm::CurrencyButtonClick()
{
    pel::IntfPtr<ICurrency> currency;
    if (m_dm.Console() && m_dm.Console()->FindModule(currency)) {
        QString code;
        if (currency->GetCurrency(code))
            CurrencyEdit->setText(code);
        // Leaves even when no currency was picked, so that the error below is shown only when the
        // module can't be found.
        return;
    }
    pel::ShowError(pel::Format(text(CMN_NO_MODULE), {text(CMN_MOD_DOCUMENT_NAME)}));
}

void TSalesBookWizardForm::FinishButtonClick()
{
    close();
}

// ---- opening values ----

void TSalesBookWizardForm::ReadIni(int Year, const QString &Currency)
{
    // The values come from the database settings, not from the local file, and are kept per year,
    // warehouse and currency. They replace m_startDebit and m_startCredit, while the edits stay as
    // they are until the caller sets them.
    m_dm.ReadOpening(Year, GetWarehouseID(), Currency, m_startDebit, m_startCredit);
}

void TSalesBookWizardForm::WriteIni()
{
    m_dm.WriteOpening(YearSE->value(), GetWarehouseID(), CurrencyEdit->text(), m_startDebit, m_startCredit);
}

void TSalesBookWizardForm::PriceTypeCorrection()
{
    const struct {
        const char *field, *title;
    } titles[] = {{"RegisterDate", "Datum knjiženja"},
                  {"Description", "Opis"},
                  {"Debit", "Zaduženje"},
                  {"Credit", "Razduženje"},
                  {"Balance", "Saldo"}};
    // Puts the standard titles on the first five columns. The last visible column is left out
    // because NextButton3Click titles it by the rebate option.
    for (const auto &t : titles)
        KepuCDS->fieldByName(QString::fromLatin1(t.field)).setDisplayLabel(text(t.title));
    KepuDBG->dataSetModel()->refreshColumns();
    // Also sets the report title back to KEP each time the user passes the options page.
    KepuTKCB->setCurrentIndex(0);
}

int TSalesBookWizardForm::FindDBGColumn(const QString &FieldName) const
{
    return KepuDBG->dataSetModel()->columnOfField(FieldName);
}

// ---- the KEPU book ----

void TSalesBookWizardForm::FillKepu(const QVector<TKepuBookRow> &Rows)
{
    KepuCDS->disableControls();
    // The destructor goes to the first record and switches the controls back on however the
    // function is left, even by an exception. Without it, a failed fill would leave the grid
    // disconnected from the table.
    struct Resume {
        pel::MemTable *t;
        ~Resume()
        {
            t->first();
            t->enableControls();
        }
    } resume{KepuCDS};
    KepuCDS->emptyDataSet();
    std::vector<QVector<QVariant>> records;
    records.reserve(Rows.size());
    for (const TKepuBookRow &r : Rows)
        records.push_back({r.RegisterDate, r.Description, optional(r.Debit), optional(r.Credit), optional(r.Balance),
                           optional(r.PayValue), QVariant()});
    KepuCDS->appendRecords(std::move(records));
}

// Builds the book from the queries that OpenKEPU opened last, so that call has to come first.
// Rows, balance and table are cleared at the start, so without a default currency the page shows
// an empty book and not the previous one.
void TSalesBookWizardForm::LoadKEPU()
{
    m_balance = 0;
    m_kepuRows.clear();
    KepuCDS->emptyDataSet();
    QString currency;
    if (!m_dm.GetDefaultCurr(currency)) {
        pel::ShowWarning(text(SBW_NO_DEFAULT_CURRENCY));
        return;
    }
    TKepuOptions o;
    o.Year = YearSE->value();
    o.StartDebit = m_startDebit;
    o.StartCredit = m_startCredit;
    o.DefaultCurrency = currency;
    o.PaymentTypes = RetailPaymentTypeRG->checkedId() == 1;
    o.LastColumnRebate = LastColumnRebateCB->isChecked();
    m_kepuRows = BuildKepuBook(m_dm.KepuDocRows(), m_dm.KepuPayRows(), o, m_dm.Lookups(currency));
    // The balance of the book is that of its last row; an empty book or a last row without a
    // balance gives 0.
    if (!m_kepuRows.isEmpty())
        m_balance = m_kepuRows.last().Balance.value_or(0);
    FillKepu(m_kepuRows);
}

// Works out opening values from the book of the year before: with 2024 in the year box it opens
// 2023 up to 2023-12-31. The result goes to the members and the edits but not to the database;
// NextButton3Click saves it if it differs from what was read.
void TSalesBookWizardForm::SetStartValues()
{
    QString currency;
    if (!m_dm.GetDefaultCurr(currency)) {
        pel::ShowWarning(text(SBW_NO_DEFAULT_CURRENCY));
        return;
    }
    const int year = YearSE->value() - 1;
    m_dm.OpenKEPU(CurrencyEdit->text(), year, isoDate(year, 12, 31), GetWarehouseID(), Flags());
    // Loads the previous year's own opening values, which the book below starts from. KepuTotals
    // then overwrites the same two members with that year's totals.
    ReadIni(year, CurrencyEdit->text());
    // The totals of the previous year's book as it is booked (foreign documents converted, amounts
    // to the cent), so that this year opens where that one closed.
    TKepuOptions o;
    o.Year = year;
    o.StartDebit = m_startDebit;
    o.StartCredit = m_startCredit;
    o.DefaultCurrency = currency;
    o.PaymentTypes = RetailPaymentTypeRG->checkedId() == 1;
    // The payment rows are left empty because only the debit and credit totals are taken from this
    // book.
    KepuTotals(BuildKepuBook(m_dm.KepuDocRows(), {}, o, m_dm.Lookups(currency)), m_startDebit, m_startCredit);
    StartDebitE->setText(pel::FormatFloat(QStringLiteral("0.00"), m_startDebit));
    StartCreditE->setText(pel::FormatFloat(QStringLiteral("0.00"), m_startCredit));
}

// The query takes just the to-date. The book is therefore built from the start of the year, with
// the opening values, and the from-date is applied to the finished rows by FoldKepuBook.
void TSalesBookWizardForm::FindButtonClick()
{
    if (!validToDate(ToDateEdit))
        return;
    pel::HourGlass wait;
    m_dm.OpenKEPU(CurrencyEdit->text(), YearSE->value(), ToDateEdit->text().trimmed(), GetWarehouseID(), Flags());
    const QDate from = MyDateStrToDate(FromDateEdit->text());
    // This outer pair spans both fills, the one inside LoadKEPU and the last one, so that the grid
    // need not show the unfolded book in between.
    KepuCDS->disableControls();
    struct Resume {
        pel::MemTable *t;
        ~Resume() { t->enableControls(); }
    } resume{KepuCDS};
    LoadKEPU();
    // Folding changes the rows, so the balances are worked out again before the table is refilled.
    // If LoadKEPU stopped for lack of a default currency, these calls work on an empty list.
    FoldKepuBook(m_kepuRows, from);
    salesbookwizard::CalculateBalance(m_kepuRows);
    FillKepu(m_kepuRows);
}

void TSalesBookWizardForm::CalculateBalance()
{
    // The qualified name picks the free function of the book rules; inside the class the plain
    // name would find this method.
    salesbookwizard::CalculateBalance(m_kepuRows);
    FillKepu(m_kepuRows);
}

void TSalesBookWizardForm::PrintButtonClick()
{
    const TWarehousePar *w = SelectedWarehouse();
    // With no warehouse selected the caption stays empty.
    const QString caption =
        w ? w->Name + QStringLiteral(", ") + w->Address + QStringLiteral("  ") + w->City : QString();
    const QString year = QString::number(YearSE->value());
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    TReportEngine engine(this);
    const QString form = KepuTKCB->currentText();
    if (form != QLatin1String("KEP")) {
        engine.ExecuteKEPUReport(KepuCDS, m_dm.KepuZQ, pel::Format(text(SBW_KEPU_TITLE), {year, form}), today, caption);
        return;
    }
    // For KEP the payments are dropped unless the last column shows rebates. This changes
    // m_kepuRows and the table, so the grid also stays without them until the book is loaded
    // again.
    if (!LastColumnRebateCB->isChecked()) {
        pel::HourGlass wait;
        DropKepuPayments(m_kepuRows);
        FillKepu(m_kepuRows);
    }
    engine.ExecuteKEPReport(KepuCDS, m_dm.KepuZQ, pel::Format(text(SBW_KEP_TITLE), {year}), today, caption);
}

// ---- the PK-1 book ----

void TSalesBookWizardForm::FillPK(const QVector<TPkBookRow> &Rows)
{
    PKCDS->disableControls();
    // As in FillKepu, the destructor returns to the first record and switches the grid back on,
    // whichever way the function ends.
    struct Resume {
        pel::MemTable *t;
        ~Resume()
        {
            t->first();
            t->enableControls();
        }
    } resume{PKCDS};
    PKCDS->emptyDataSet();
    std::vector<QVector<QVariant>> records;
    records.reserve(Rows.size());
    for (const TPkBookRow &r : Rows) {
        QVector<QVariant> values;
        values.reserve(2 + PkColumnCount);
        // Date and description come first, then the amounts in column order, as the constructor
        // defined the fields.
        values << r.RegisterDate << r.Description;
        for (double v : r.Values)
            values << v;
        records.push_back(std::move(values));
    }
    PKCDS->appendRecords(std::move(records));
}

// Shows the book for the whole period opened by the last OpenPK. It keeps no rows of its own, so
// FindPKButtonClick can't fold its result and builds the rows itself.
void TSalesBookWizardForm::LoadPK()
{
    PKCDS->emptyDataSet();
    QString currency;
    if (!m_dm.GetDefaultCurr(currency)) {
        pel::ShowWarning(text(SBW_NO_DEFAULT_CURRENCY));
        return;
    }
    TPkOptions o;
    o.DefaultCurrency = currency;
    o.ExcludeProductionOut = ExcludeProductionOutCB->isChecked();
    o.ExcludeProductionIn = ExcludeProductionInCB->isChecked();
    o.ProductColumn6 = ProductColumn6CB->isChecked();
    // The document, payment and VAT rows must belong to the same year and to-date, so OpenPK has
    // to run before this and not in between.
    FillPK(BuildPkBook(m_dm.PkDocRows(), m_dm.PkPayRows(), m_dm.PbVat(), o, m_dm.Lookups(currency)));
}

void TSalesBookWizardForm::FindPKButtonClick()
{
    if (!validToDate(ToDatePKEdit))
        return;
    pel::HourGlass wait;
    m_dm.OpenPK(YearPKSE->value(), ToDatePKEdit->text().trimmed());
    const QDate from = MyDateStrToDate(FromDatePKEdit->text());
    // Emptied before the currency is looked up, so that a failed lookup doesn't leave rows of the
    // earlier period under the new dates.
    PKCDS->emptyDataSet();
    QString currency;
    if (!m_dm.GetDefaultCurr(currency)) {
        pel::ShowWarning(text(SBW_NO_DEFAULT_CURRENCY));
        return;
    }
    // These options repeat those in LoadPK; a new one has to be added in both places, or the book
    // would change when the period is shown again.
    TPkOptions o;
    o.DefaultCurrency = currency;
    o.ExcludeProductionOut = ExcludeProductionOutCB->isChecked();
    o.ExcludeProductionIn = ExcludeProductionInCB->isChecked();
    o.ProductColumn6 = ProductColumn6CB->isChecked();
    QVector<TPkBookRow> rows = BuildPkBook(m_dm.PkDocRows(), m_dm.PkPayRows(), m_dm.PbVat(), o, m_dm.Lookups(currency));
    // As with KEPU, the from-date is applied after the book has been built from the start of the
    // year, and only the folded rows reach the table.
    FoldPkBook(rows, from);
    FillPK(rows);
}

void TSalesBookWizardForm::PrintPKButtonClick()
{
    const QString title = pel::Format(text(SBW_PK1_TITLE), {QString::number(YearPKSE->value())});
    TReportEngine engine(this);
    // The book is printed as two reports, left and right, one after the other from the same table
    // and with the same title. Both show the period that is on screen.
    engine.ExecutePK1LeftReport(PKCDS, m_dm.DocPKZQ, title);
    engine.ExecutePK1RightReport(PKCDS, m_dm.DocPKZQ, title);
}

} // namespace salesbookwizard
