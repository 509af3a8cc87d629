/*
 * Builds the wizard's pages in code, leads the user along a path that depends on the report kind,
 * and turns the answers into a printed list or price labels. The Next handlers check answers, fill
 * later pages and move on: the price list goes through categories, warehouses, partner and
 * columns, old stock starts with a date and skips the partner, labels start with the format and
 * skip the columns. m_sectionName must name the kind's settings section before options are loaded
 * or saved. The data module fills ResultCDS or the labels, which the report engine or the label
 * printer puts out.
 */
#include "ItemWizardUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ItemWizResourceString.h"
#include "ItemWizardRs232Unit.h"
#include "ReportEngine.h"
#include "core/CommonResourceStringUnit.h"
#include "forms/ColumnsUnit.h"
#include "forms/RowsUnit.h"
#include "forms/SmallDialogs.h"
#include "platform/Command.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/MemTable.h"
#include "plugin/PartnerIntf.h"
#include "plugin/SecurityIntf.h"

namespace itemwizard {

namespace {
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// The position in this array is the format number: it is the radio button's id, the saved
// PriceLabelsFormatIndex and the value PrintLabels acts on. Positions 7 and 8 have to stay the two
// single-label formats, because they equal LabelFormatEAN13 and LabelFormatEAN8; positions 0 to 6
// go to the report engine.
const char *const LabelFormats[] = {"A4 - 8 x 4",           "A4 - 13 x 5",          "A4 - 17 x 6",
                                    "A4 - 16 x 4",          "A4 - 8 x 4 (EAN 13)",  "A4 - 13 x 5 (EAN 13)",
                                    "A4 - 8 x 3 (EAN 13)",  "56 x 25 mm - 1 (EAN 13)", "56 x 13 mm - 1 (EAN 8)"};

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton *dateButton(QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("..."), parent);
    // An auto-default button would take over the Enter key when focused; with this off, Enter
    // stays with the page's Next button.
    b->setAutoDefault(false);
    b->setMaximumWidth(30);
    return b;
}

// The pattern tries CR LF before the single characters, so a Windows line end counts as one break
// and not two. An empty memo still gives one empty line, which is why PrintList tests the text
// itself before passing header or footer.
QStringList memoLines(const QPlainTextEdit *Memo)
{
    return Memo->toPlainText().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}
} // namespace

// ---- TRadioGroup ----

TRadioGroup::TRadioGroup(const QString &Name, const QString &Title, QWidget *parent) : QWidget(parent)
{
    setObjectName(Name);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_box = new QGroupBox(Title, this);
    outer->addWidget(m_box);
    m_layout = new QVBoxLayout(m_box);
    m_buttons = new QButtonGroup(this);
    // idClicked comes only from a click, not from setChecked. SetItemIndex therefore does not emit
    // Clicked, and code that selects an item itself must also set the enabled state of the fields
    // that depend on it.
    connect(m_buttons, &QButtonGroup::idClicked, this, &TRadioGroup::Clicked);
}

// Replaces all buttons and numbers the new ones from 0 in list order, so an id is also the index
// into Items. No button is checked afterwards: until the caller sets an index, ItemIndex answers
// -1.
void TRadioGroup::SetItems(const QStringList &Items)
{
    // buttons() returns a list of its own, so taking buttons out of the group inside the loop does
    // not disturb the iteration. Deleting a button also takes it out of the layout.
    for (QAbstractButton *b : m_buttons->buttons()) {
        m_buttons->removeButton(b);
        delete b;
    }
    m_items = Items;
    int id = 0;
    for (const QString &item : Items) {
        auto *b = new QRadioButton(item, m_box);
        m_buttons->addButton(b, id++);
        m_layout->addWidget(b);
    }
}

// Answers -1 when nothing is checked; callers that need a usable index raise it to 0 with qMax.
int TRadioGroup::ItemIndex() const
{
    return m_buttons->checkedId();
}

// An index without a button is ignored and the present choice stays, so callers check saved values
// against Count first where they want a fallback.
void TRadioGroup::SetItemIndex(int Index)
{
    if (QAbstractButton *b = m_buttons->button(Index))
        b->setChecked(true);
}

// ---- TItemWizardForm ----

TItemWizardForm::TItemWizardForm(TItemWizardDM &DM, const pel::IntfPtr<IConsole> &Console,
                                 const QString &SettingsFile, QWidget *parent)
    : TCustomWizardForm(parent)
    , m_dm(DM)
    , m_console(Console)
    , m_settingsFile(SettingsFile)
    , m_labelPrinter(std::make_unique<TLabelPrinter>(SettingsFile))
{
    // Both tables are children of the form and live as long as it does. The label table gets its
    // structure once here, while ResultCDS gets its fields from the chosen columns at the end.
    PriceLabelsCDS = new pel::MemTable(this);
    CreatePriceLabelsDataSet(*PriceLabelsCDS);
    ResultCDS = new pel::MemTable(this);
    ResultCDS->setObjectName(QStringLiteral("ResultCDS"));
    // The pages must be built before the radio groups can be filled below, since BuildForm creates
    // them.
    BuildForm();
    FormCreate();
    InventoryTypeRG->SetItems({u(IW_KIND_LIST), u(IW_KIND_OLD), u(IW_KIND_LABELS)});
    InventoryTypeRG->SetItemIndex(0);
    GroupingRG->SetItems({u(IW_NO_GROUPING)});
    GroupingRG->SetItemIndex(0);
    PartnerRG->SetItems({u(IW_ALL_PARTNERS), u(IW_ONE_PARTNER)});
    PartnerRG->SetItemIndex(0);
    ManufacturerRG->SetItems({u(IW_ALL_MANUFACTURERS), u(IW_ONE_MANUFACTURER)});
    ManufacturerRG->SetItemIndex(0);
    ManufacturerCB->addItems(m_dm.Manufacturers());
    // WriteWarehouses, WriteColumns and PrintList use these settings later, so they are read once
    // before the first page is left.
    m_settings = m_dm.ReadSettings(m_settingsFile);
    m_sectionName = SectionName(0);
}

// A unique_ptr can destroy TLabelPrinter only where that type is complete, which it is here
// through the included header.
TItemWizardForm::~TItemWizardForm() = default;

// Each report kind keeps its own options: kind 0 uses section "ItemWizard0", kind 2 "ItemWizard2".
QString TItemWizardForm::SectionName(int Kind) const
{
    return QStringLiteral("ItemWizard") + QString::number(Kind);
}

// No selection (-1) counts as 0, the price list.
int TItemWizardForm::InventoryKind() const
{
    return qMax(InventoryTypeRG->ItemIndex(), 0);
}

// Puts Content under a bold heading with a Next and a cancel button, and adds the page to
// PageControl with an empty tab title. Content may be created without a parent, as it is moved to
// the page here. Next is the page's default button, and the cancel button has auto-default off so
// that it does not take Enter from it.
QWidget *TItemWizardForm::AddPage(const QString &Name, const QString &Heading, QWidget *Content,
                                  const QString &NextName, const QString &NextCaption, std::function<void()> Next)
{
    auto *page = new QWidget(PageControl);
    page->setObjectName(Name);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(boldLabel(Heading, page));
    Content->setParent(page);
    layout->addWidget(Content, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *next = new QPushButton(NextCaption, page);
    next->setObjectName(NextName);
    next->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Otkaži"), page);
    cancel->setObjectName(Name + QStringLiteral("CancelButton"));
    cancel->setAutoDefault(false);
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(next, &QPushButton::clicked, this, pel::Command(std::move(Next)));
    connect(cancel, &QPushButton::clicked, this, pel::Command([this] { CancelButton1Click(); }));
    PageControl->addTab(page, QString());
    // The last page's button is recognised by its object name, so that name and this text must
    // stay equal.
    if (NextName == QLatin1String("FinishButton"))
        FinishButton = next;
    return page;
}

void TItemWizardForm::BuildForm()
{
    setObjectName(QStringLiteral("ItemWizardForm"));
    setWindowTitle(u(IW_CAPTION));
    HeaderLabel->setText(u(IW_CAPTION));
    resize(720, 540);
    WelcomeLabel->setText(u(IW_WELCOME_TITLE) + QStringLiteral("\n\n") + u(IW_WELCOME_TEXT));
    InventoryTypeRG = new TRadioGroup(QStringLiteral("InventoryTypeRG"), QStringLiteral("Izaberite tip izveštaja"), WelcomeTS);
    // The text has to leave the grid before it joins the new column, as a widget belongs to one
    // layout at a time. If the welcome page has no grid layout, the kind choice is still created
    // but placed in no layout.
    if (auto *grid = qobject_cast<QGridLayout *>(WelcomeTS->layout())) {
        // The kind choice goes under the welcome text, in the text's cell.
        grid->removeWidget(WelcomeLabel);
        auto *cell = new QVBoxLayout;
        cell->addWidget(WelcomeLabel);
        cell->addWidget(InventoryTypeRG);
        cell->addStretch(1);
        grid->addLayout(cell, 0, 1, 1, 2);
    }
    connect(NextButton1, &QPushButton::clicked, this, pel::Command([this] { NextButton1Click(); }));

    // Old stock date.
    {
        auto *w = new QWidget;
        auto *l = new QHBoxLayout(w);
        l->addWidget(new QLabel(QStringLiteral("Nabavljeno pre (bez nabavki posle ovog datuma):"), w));
        OldBeforeE = new QLineEdit(w);
        OldBeforeE->setObjectName(QStringLiteral("OldBeforeE"));
        l->addWidget(OldBeforeE);
        QPushButton *b = dateButton(w);
        l->addWidget(b);
        l->addStretch(1);
        connect(b, &QPushButton::clicked, this, pel::Command([this] { ChangeDate(OldBeforeE); }));
        OldBeforeTS = AddPage(QStringLiteral("OldBeforeTS"), QStringLiteral("Izaberite datum"), w,
                              QStringLiteral("NextButtonOldBefore"), QStringLiteral("Dalje >"),
                              [this] { NextButtonOldBefore(); });
    }
    // Label format.
    {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        PriceLabelsFormatRG = new TRadioGroup(QStringLiteral("PriceLabelsFormatRG"), QStringLiteral("Format nalepnica za cene"), w);
        QStringList formats;
        for (const char *f : LabelFormats)
            formats << u(f);
        PriceLabelsFormatRG->SetItems(formats);
        PriceLabelsFormatRG->SetItemIndex(0);
        l->addWidget(PriceLabelsFormatRG);
        // spin is a reference to the member pointer, so the row both creates the box and stores it
        // in the form. Widget and layout are captured by value because they are local to this
        // block.
        const auto spinRow = [w, l](const QString &before, QSpinBox *&spin, const QString &name, int min, int max,
                                    const QString &after) {
            auto *row = new QHBoxLayout;
            row->addWidget(new QLabel(before, w));
            spin = new QSpinBox(w);
            spin->setObjectName(name);
            spin->setRange(min, max);
            row->addWidget(spin);
            row->addWidget(new QLabel(after, w));
            row->addStretch(1);
            l->addLayout(row);
        };
        spinRow(QStringLiteral("Preskoči prvih"), PriceLabelsSkipSE, QStringLiteral("PriceLabelsSkipSE"), 0, 102,
                QStringLiteral("nalepnica"));
        spinRow(QStringLiteral("Štampaj"), PriceLabelsCountSE, QStringLiteral("PriceLabelsCountSE"), 1, 102,
                QStringLiteral("nalepnica"));
        // The count applies only to a document's single product with quantity 1; SetInventoryType
        // enables the box in that case, and PrintLabels uses its value under the same condition.
        PriceLabelsCountSE->setEnabled(false);
        // Port 0 stands for the raw text printer chosen in PrintersCB, 1 to 4 for COM1 to COM4.
        // The range also bounds a saved value, because a spin box clamps what it is given.
        spinRow(QStringLiteral("Com port:"), ComPortSE, QStringLiteral("ComPortSE"), 0, 4,
                QStringLiteral("za štampanje EAN barkodova"));
        ComPortSE->setValue(1);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Printer:"), w));
        PrintersCB = new QComboBox(w);
        PrintersCB->setObjectName(QStringLiteral("PrintersCB"));
        row->addWidget(PrintersCB, 1);
        l->addLayout(row);
        l->addStretch(1);
        PriceLabelsFormatTS = AddPage(QStringLiteral("PriceLabelsFormatTS"), QStringLiteral("Izaberite format"), w,
                                      QStringLiteral("NextButton13"), QStringLiteral("Dalje >"),
                                      [this] { NextButton13Click(); });
    }
    // Manufacturer.
    {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        ManufacturerRG = new TRadioGroup(QStringLiteral("ManufacturerRG"), QStringLiteral("Proizvođač"), w);
        l->addWidget(ManufacturerRG);
        ManufacturerCB = new QComboBox(w);
        ManufacturerCB->setObjectName(QStringLiteral("ManufacturerCB"));
        ManufacturerCB->setEnabled(false);
        l->addWidget(ManufacturerCB);
        l->addStretch(1);
        // Index 1 is the single manufacturer. This runs on clicks only, so LoadPriceLabelsOptions
        // and NextButton13Click set the box's state themselves.
        connect(ManufacturerRG, &TRadioGroup::Clicked, this, [this](int i) { ManufacturerCB->setEnabled(i == 1); });
        ManufacturerTS = AddPage(QStringLiteral("ManufacturerTS"), QStringLiteral("Izaberite proizvođača"), w,
                                 QStringLiteral("NextButtonManufacturer"), QStringLiteral("Dalje >"),
                                 [this] { NextButtonManufacturer(); });
    }
    // Categories.
    {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        CategoryTV = new QTreeWidget(w);
        CategoryTV->setObjectName(QStringLiteral("CategoryTV"));
        CategoryTV->setHeaderHidden(true);
        // Each category is selected on its own: selecting a parent does not select its children,
        // and only selected nodes give ids.
        CategoryTV->setSelectionMode(QAbstractItemView::MultiSelection);
        l->addWidget(CategoryTV, 1);
        auto *row = new QHBoxLayout;
        auto *all = new QPushButton(QStringLiteral("Izaberi sve"), w);
        all->setObjectName(QStringLiteral("SelectAllCategoriesButton"));
        auto *none = new QPushButton(QStringLiteral("Otkaži sve"), w);
        none->setObjectName(QStringLiteral("DeselectAllCategoriesButton"));
        for (QPushButton *b : {all, none}) {
            b->setAutoDefault(false);
            row->addWidget(b);
        }
        row->addStretch(1);
        l->addLayout(row);
        connect(all, &QPushButton::clicked, this, pel::Command([this] { SelectAllCategories(true); }));
        connect(none, &QPushButton::clicked, this, pel::Command([this] { SelectAllCategories(false); }));
        CategoryTS = AddPage(QStringLiteral("CategoryTS"), QStringLiteral("Izaberite kategorije"), w,
                             QStringLiteral("NextButton2"), QStringLiteral("Dalje >"), [this] { NextButton2Click(); });
    }
    // Warehouses.
    {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        ActiveProductsCB = new QCheckBox(QStringLiteral("Samo aktivni proizvodi"), w);
        ActiveProductsCB->setObjectName(QStringLiteral("ActiveProductsCB"));
        ActiveProductsCB->setChecked(true);
        l->addWidget(ActiveProductsCB);
        AllWarehousesCB = new QCheckBox(u(IW_ALL_WAREHOUSES), w);
        AllWarehousesCB->setObjectName(QStringLiteral("AllWarehousesCB"));
        AllWarehousesCB->setChecked(true);
        l->addWidget(AllWarehousesCB);
        WarehousesGB = new QGroupBox(w);
        WarehousesGB->setObjectName(QStringLiteral("WarehousesGB"));
        auto *g = new QVBoxLayout(WarehousesGB);
        WarehouseCLB = new QListWidget(WarehousesGB);
        WarehouseCLB->setObjectName(QStringLiteral("WarehouseCLB"));
        g->addWidget(WarehouseCLB, 1);
        auto *row = new QHBoxLayout;
        auto *all = new QPushButton(QStringLiteral("Izaberi sve"), WarehousesGB);
        all->setObjectName(QStringLiteral("CheckAllWarehousesButton"));
        auto *none = new QPushButton(QStringLiteral("Otkaži sve"), WarehousesGB);
        none->setObjectName(QStringLiteral("UncheckAllWarehousesButton"));
        for (QPushButton *b : {all, none}) {
            b->setAutoDefault(false);
            row->addWidget(b);
        }
        row->addStretch(1);
        g->addLayout(row);
        GreaterZeroCB = new QCheckBox(QStringLiteral("Samo proizvodi sa količinom različitom od nule"), WarehousesGB);
        GreaterZeroCB->setObjectName(QStringLiteral("GreaterZeroCB"));
        g->addWidget(GreaterZeroCB);
        l->addWidget(WarehousesGB, 1);
        // The group starts disabled to match the checked AllWarehousesCB. toggled, unlike a click
        // signal, also fires when code changes the check box, but only if its state really
        // changes, so NextButton2Click sets the group again explicitly.
        WarehousesGB->setEnabled(false);
        connect(AllWarehousesCB, &QCheckBox::toggled, this, [this](bool on) { WarehousesGB->setEnabled(!on); });
        connect(all, &QPushButton::clicked, this, pel::Command([this] { CheckAllWarehouses(true); }));
        connect(none, &QPushButton::clicked, this, pel::Command([this] { CheckAllWarehouses(false); }));
        WarehouseTS = AddPage(QStringLiteral("WarehouseTS"), QStringLiteral("Izaberite magacine"), w,
                              QStringLiteral("NextButton3"), QStringLiteral("Dalje >"), [this] { NextButton3Click(); });
    }
    // Partner.
    {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        auto *hint = new QLabel(u(IW_PARTNER_HINT), w);
        hint->setWordWrap(true);
        l->addWidget(hint);
        PartnerRG = new TRadioGroup(QStringLiteral("PartnerRG"), QStringLiteral("Partneri"), w);
        l->addWidget(PartnerRG);
        auto *row = new QHBoxLayout;
        PartnerEdit = new QLineEdit(w);
        PartnerEdit->setObjectName(QStringLiteral("PartnerEdit"));
        PartnerEdit->setReadOnly(true);
        PartnerEdit->setEnabled(false);
        SelectPartnerButton = new QPushButton(QStringLiteral("Izaberi..."), w);
        SelectPartnerButton->setObjectName(QStringLiteral("SelectPartnerButton"));
        SelectPartnerButton->setAutoDefault(false);
        SelectPartnerButton->setEnabled(false);
        row->addWidget(PartnerEdit, 1);
        row->addWidget(SelectPartnerButton);
        l->addLayout(row);
        l->addStretch(1);
        // The edit is read-only, so its text comes from the partner dialog; a click on index 1
        // only opens the way to that button. The id chosen earlier stays in m_partnerID when the
        // user switches back.
        connect(PartnerRG, &TRadioGroup::Clicked, this, [this](int i) {
            PartnerEdit->setEnabled(i == 1);
            SelectPartnerButton->setEnabled(i == 1);
        });
        connect(SelectPartnerButton, &QPushButton::clicked, this, pel::Command([this] { SelectPartnerButtonClick(); }));
        PartnerTS = AddPage(QStringLiteral("PartnerTS"), QStringLiteral("Izaberite partnera"), w,
                            QStringLiteral("NextButton34"), QStringLiteral("Dalje >"), [this] { NextButton34Click(); });
    }
    // The frame is created without a parent, and AddPage gives it one. It stays empty until
    // WriteColumns fills it for the chosen kind and rules.
    ColumnsFrame = new TColumnsFrame;
    ColumnsFrame->setObjectName(QStringLiteral("ColumnsFrame"));
    ColumnTS = AddPage(QStringLiteral("ColumnTS"), QStringLiteral("Izaberite kolone"), ColumnsFrame,
                       QStringLiteral("NextButton4"), QStringLiteral("Dalje >"), [this] { NextButton4Click(); });
    // Period.
    {
        auto *w = new QWidget;
        auto *f = new QFormLayout(w);
        // edit refers to the member pointer, so the new line edit is stored in the form and can be
        // read by the later pages.
        const auto dateRow = [this, w, f](const QString &caption, QLineEdit *&edit, const QString &name) {
            auto *row = new QHBoxLayout;
            edit = new QLineEdit(w);
            edit->setObjectName(name);
            row->addWidget(edit);
            QPushButton *b = dateButton(w);
            row->addWidget(b);
            row->addStretch(1);
            f->addRow(caption, row);
            // The button's handler outlives this call, so it captures a copy of the pointer
            // instead of the reference parameter edit.
            QLineEdit *target = edit;
            connect(b, &QPushButton::clicked, this, pel::Command([this, target] { ChangeDate(target); }));
        };
        dateRow(QStringLiteral("Od:"), FromDateE, QStringLiteral("FromDateE"));
        dateRow(QStringLiteral("Do:"), ToDateE, QStringLiteral("ToDateE"));
        PeriodTS = AddPage(QStringLiteral("PeriodTS"), QStringLiteral("Izaberite period"), w,
                           QStringLiteral("NextButtonPeriod"), QStringLiteral("Dalje >"), [this] { NextButtonPeriod(); });
    }
    RowsFrame = new TRowsFrame;
    RowsFrame->setObjectName(QStringLiteral("RowsFrame"));
    RowTS = AddPage(QStringLiteral("RowTS"), QStringLiteral("Podesite vrste"), RowsFrame, QStringLiteral("NextButtonRows"),
                    QStringLiteral("Dalje >"), [this] { NextButtonRows(); });
    {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        GroupingRG = new TRadioGroup(QStringLiteral("GroupingRG"), QStringLiteral("Grupiši po"), w);
        l->addWidget(GroupingRG, 1);
        SumCB = new QCheckBox(QStringLiteral("Sumiraj"), w);
        SumCB->setObjectName(QStringLiteral("SumCB"));
        l->addWidget(SumCB);
        GroupingTS = AddPage(QStringLiteral("GroupingTS"), QStringLiteral("Odredite grupisanje"), w,
                             QStringLiteral("NextButtonGrouping"), QStringLiteral("Dalje >"),
                             [this] { NextButtonGrouping(); });
    }
    {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        SortingRG = new TRadioGroup(QStringLiteral("SortingRG"), QStringLiteral("Sortiraj po"), w);
        l->addWidget(SortingRG, 1);
        SortingTS = AddPage(QStringLiteral("SortingTS"), QStringLiteral("Odredite sortiranje"), w,
                            QStringLiteral("NextButton560"), QStringLiteral("Dalje >"), [this] { NextButton560Click(); });
    }
    {
        auto *w = new QWidget;
        auto *f = new QFormLayout(w);
        // This text remains the caption when the settings hold none, because LoadOptions passes
        // the present text as the default.
        CaptionEdit = new QLineEdit(QStringLiteral("Izveštaj"), w);
        CaptionEdit->setObjectName(QStringLiteral("CaptionEdit"));
        HeaderMemo = new QPlainTextEdit(w);
        HeaderMemo->setObjectName(QStringLiteral("HeaderMemo"));
        FooterMemo = new QPlainTextEdit(w);
        FooterMemo->setObjectName(QStringLiteral("FooterMemo"));
        f->addRow(QStringLiteral("Naslov:"), CaptionEdit);
        f->addRow(QStringLiteral("Zaglavlje:"), HeaderMemo);
        f->addRow(QStringLiteral("Podnožje:"), FooterMemo);
        CaptionTS = AddPage(QStringLiteral("CaptionTS"), QStringLiteral("Postavite tekst izveštaja"), w,
                            QStringLiteral("FinishButton"), QStringLiteral("Završi"), [this] { FinishButtonClick(); });
    }
    // Connected last, when CaptionTS and the fields the header is made from exist. The header is
    // built anew on each arrival at the caption page, so it follows the latest columns and dates
    // and replaces what the memo held before.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl->currentWidget() == CaptionTS)
            pel::RunCommand([this] { GenerateMemoLines(); });
    });
}

// Puts the wizard in the service of a document: the kind is fixed to price labels and the choice
// is locked. It has to be called before the form is shown, since NextButton13Click and PrintLabels
// later go by m_params.
void TItemWizardForm::SetInventoryType(const TLabelParams &Params)
{
    InventoryTypeRG->SetItemIndex(ikPriceLabels);
    InventoryTypeRG->setEnabled(false);
    m_params = Params;
    // With one product in quantity 1 the user may ask for more copies; with several products or
    // another quantity the document's own numbers stand.
    if (m_params.Quantities.size() == 1 && m_params.Quantities.at(0) == 1)
        PriceLabelsCountSE->setEnabled(true);
}

// ---- choices ----

void TItemWizardForm::WriteCategories()
{
    CategoryTV->clear();
    auto *root = new QTreeWidgetItem(CategoryTV, {u(IW_ROOT_CATEGORY)});
    // The root carries id 0, which stands for no category: SelectAllCategories and CategoryIDList
    // pass over it. It is also entered as node 0, so that rows with parent 0 hang under it.
    root->setData(0, Qt::UserRole, 0);
    QHash<int, QTreeWidgetItem *> nodes;
    nodes.insert(0, root);
    const QList<TCategoryRow> rows = m_dm.Categories();
    // Parents first, so every row finds its parent's node when the tree is well formed; a
    // category whose parent is missing goes to the top level.
    QList<TCategoryRow> pending = rows;
    // Each pass places the rows whose parent node exists and puts off those whose parent is still
    // waiting. Take 8 (parent 0), 3 (parent 7) and 7 (parent 8) in that order: the first pass
    // places 8, puts off 3 and places 7 under 8; the second places 3 under 7.
    while (!pending.isEmpty()) {
        QList<TCategoryRow> later;
        for (const TCategoryRow &r : pending) {
            QTreeWidgetItem *parent = nodes.value(r.ParentID);
            if (!parent && r.ParentID != 0) {
                bool parentExists = false;
                // Only waiting rows need searching, because a placed parent would have been found
                // in nodes. A row that names itself as parent does not count, so it goes to the
                // top level at once instead of waiting for itself.
                for (const TCategoryRow &o : pending)
                    if (o.ID == r.ParentID && o.ID != r.ID)
                        parentExists = true;
                if (parentExists) {
                    later << r;
                    continue;
                }
            }
            auto *node = parent ? new QTreeWidgetItem(parent, {r.Name}) : new QTreeWidgetItem(CategoryTV, {r.Name});
            node->setData(0, Qt::UserRole, r.ID);
            // With a repeated id the first node stays the parent for the children; the second row
            // is still shown.
            if (!nodes.contains(r.ID))
                nodes.insert(r.ID, node);
        }
        // A pass that placed nothing means the remaining rows wait for each other in a circle,
        // such as 4 under 5 and 5 under 4. They all go to the top level, and without this exit the
        // loop would not end.
        if (later.size() == pending.size()) {
            for (const TCategoryRow &r : later) {
                auto *node = new QTreeWidgetItem(CategoryTV, {r.Name});
                node->setData(0, Qt::UserRole, r.ID);
            }
            break;
        }
        pending = later;
    }
    root->setExpanded(true);
}

// Goes through the whole tree, collapsed branches included, and leaves out the root.
void TItemWizardForm::SelectAllCategories(bool Select)
{
    for (QTreeWidgetItemIterator it(CategoryTV); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() != 0)
            (*it)->setSelected(Select);
}

// Selected categories in tree order. The root is left out even when selected, so selecting it
// alone counts as no choice on the category page.
QList<int> TItemWizardForm::CategoryIDList() const
{
    QList<int> ids;
    for (QTreeWidgetItemIterator it(CategoryTV); *it; ++it) {
        const int id = (*it)->data(0, Qt::UserRole).toInt();
        if (id != 0 && (*it)->isSelected())
            ids << id;
    }
    return ids;
}

QString TItemWizardForm::GetCategoryIDs() const
{
    return IdList(CategoryIDList());
}

// Fills the list anew with nothing checked, so coming through the category page again drops
// earlier checks. The id travels with the item, as the shown name alone would not lead back to it.
void TItemWizardForm::WriteWarehouses()
{
    WarehouseCLB->clear();
    for (const auto &[id, name] : m_dm.Warehouses(m_settings)) {
        auto *item = new QListWidgetItem(name, WarehouseCLB);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, id);
    }
}

void TItemWizardForm::CheckAllWarehouses(bool Check)
{
    for (int i = 0; i < WarehouseCLB->count(); ++i)
        WarehouseCLB->item(i)->setCheckState(Check ? Qt::Checked : Qt::Unchecked);
}

QList<int> TItemWizardForm::WarehouseIDList() const
{
    QList<int> ids;
    for (int i = 0; i < WarehouseCLB->count(); ++i)
        if (WarehouseCLB->item(i)->checkState() == Qt::Checked)
            ids << WarehouseCLB->item(i)->data(Qt::UserRole).toInt();
    return ids;
}

QString TItemWizardForm::GetWarehouseIDs() const
{
    return IdList(WarehouseIDList());
}

void TItemWizardForm::ChangeDate(QLineEdit *Edit)
{
    // The dialog starts from today, not from the date in the field. When GetDate answers false the
    // field keeps its text.
    QDate date = QDate::currentDate();
    if (GetDate(date))
        Edit->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
}

// Proposes the last 30 days in the yyyy-mm-dd form that IsSqlDate asks for; on 31 March the period
// runs from 1 March to 31 March.
void TItemWizardForm::WritePeriod()
{
    const QDate today = QDate::currentDate();
    FromDateE->setText(today.addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
    ToDateE->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
}

void TItemWizardForm::SelectPartnerButtonClick()
{
    // Without a console or a partner module nothing happens. Name and id are set together and only
    // when GetPartner answers true, so otherwise the earlier choice stays; an id of 0 means that
    // none was made.
    pel::IntfPtr<IPartner> partner;
    if (!m_console || !m_console->FindModule(partner))
        return;
    TPartnerDesc desc;
    if (partner->GetPartner(desc)) {
        PartnerEdit->setText(desc.Name);
        m_partnerID = desc.PartnerID;
    }
}

// Offers the columns allowed by the kind and the answers given so far. It must run after the
// warehouse and partner choices and before LoadOptions, which looks the saved captions up in this
// list.
void TItemWizardForm::WriteColumns()
{
    TOfferRules rules;
    rules.Kind = InventoryKind();
    rules.AllWarehouses = AllWarehousesCB->isChecked();
    rules.PartnerChosen = PartnerRG->ItemIndex() == 1;
    rules.HideInPrices = m_settings.ProductHideInPrices;
    rules.ShowRatePrice = m_settings.ShowRatePrice;
    TPrintColumns columns;
    int index = 0;
    // The namespace is needed: the member of the same name would otherwise hide the free function.
    // FieldIndex counts the offered columns from 0 and is not the place in the catalogue.
    for (const QString &caption : itemwizard::WriteColumns(rules)) {
        TPrintColumn c;
        c.FieldIndex = index++;
        c.Caption = caption;
        c.Width = 0.8;
        columns << c;
    }
    ColumnsFrame->SetPrintColumns(columns);
}

// Gives three lists in print order where one index means the same column throughout; PrintList
// relies on this to match result fields to captions and widths. Answers false when no column is
// chosen.
bool TItemWizardForm::GetColumns(QStringList &Captions, QStringList &Expressions, std::vector<double> &Widths) const
{
    Captions.clear();
    Expressions.clear();
    Widths.clear();
    for (const TPrintColumn &c : ColumnsFrame->GetPrintColumns()) {
        Captions << c.Caption;
        Expressions << ColumnExpression(c.Caption);
        Widths.push_back(c.Width);
    }
    return !Captions.isEmpty();
}

// Item 0 of the group is "no grouping", so item 3 means column index 2. On false Index is left
// untouched.
bool TItemWizardForm::GetGrouping(int &Index) const
{
    const int item = GroupingRG->ItemIndex();
    if (item <= 0)
        return false;
    Index = item - 1;
    return true;
}

// ---- settings ----

void TItemWizardForm::SaveOptions()
{
    // Writes to the section of the kind in m_sectionName, which the page before the columns has
    // set.
    pel::IniFile ini(m_settingsFile);
    QStringList names, widths;
    QHeaderView *sections = ColumnsFrame->HeaderControl;
    // Captions are saved as one text separated by commas, so a column caption must not contain a
    // comma, or LoadOptions would split it.
    for (const TPrintColumn &c : ColumnsFrame->GetPrintColumns())
        names << c.Caption;
    // i is a position on screen and sectionSize wants the logical index. Saving by position keeps
    // the widths in the order the user sees, and LoadOptions maps them back the same way.
    for (int i = 0; i < sections->count(); ++i)
        widths << QString::number(sections->sectionSize(sections->logicalIndex(i)));
    // With auto flush off the keys below go out together through updateFile, which therefore has
    // to stay at the end.
    ini.setAutoFlush(false);
    ini.writeString(m_sectionName, QStringLiteral("ColNames"), names.join(QLatin1Char(',')));
    ini.writeString(m_sectionName, QStringLiteral("ColWidths"), widths.join(QLatin1Char(',')));
    ini.writeBool(m_sectionName, QStringLiteral("Landscape"), ColumnsFrame->LandScapeCB->isChecked());
    ini.writeBool(m_sectionName, QStringLiteral("Underline"), RowsFrame->UnderlineCB->isChecked());
    ini.writeBool(m_sectionName, QStringLiteral("Sum"), SumCB->isChecked());
    ini.writeInteger(m_sectionName, QStringLiteral("GroupIndex"), qMax(GroupingRG->ItemIndex(), 0));
    ini.writeString(m_sectionName, QStringLiteral("Caption"), pel::singleLineText(CaptionEdit->text()));
    ini.updateFile();
}

void TItemWizardForm::LoadOptions()
{
    const pel::IniFile ini(m_settingsFile);
    const QString names = ini.readString(m_sectionName, QStringLiteral("ColNames"));
    // Ticks the saved columns in their saved order. A caption that is not offered this time, for
    // instance after another partner choice, is passed over.
    for (const QString &name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QList<QListWidgetItem *> items = ColumnsFrame->ColumnCLB->findItems(name, Qt::MatchExactly);
        if (items.isEmpty())
            continue;
        ColumnsFrame->ColumnCLB->setCurrentItem(items.first());
        if (items.first()->checkState() != Qt::Checked)
            items.first()->setCheckState(Qt::Checked);
    }
    QHeaderView *sections = ColumnsFrame->HeaderControl;
    const QStringList widths = ini.readString(m_sectionName, QStringLiteral("ColWidths")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Stops at the shorter of the two lists. Text that is no number, or a width of 0 or less,
    // leaves that section as it is: "80,x,0,120" over four sections sets only the first and the
    // last.
    for (int i = 0; i < widths.size() && i < sections->count(); ++i) {
        bool ok = false;
        const int w = widths.at(i).trimmed().toInt(&ok);
        if (ok && w > 0)
            sections->resizeSection(sections->logicalIndex(i), w);
    }
    ColumnsFrame->LandScapeCB->setChecked(ini.readBool(m_sectionName, QStringLiteral("Landscape"), false));
    RowsFrame->UnderlineCB->setChecked(ini.readBool(m_sectionName, QStringLiteral("Underline"), false));
    SumCB->setChecked(ini.readBool(m_sectionName, QStringLiteral("Sum"), false));
    // Kept in a member for now, because the grouping choices exist only after the columns are
    // confirmed; NextButton4Click checks and applies it.
    m_groupIndex = ini.readInteger(m_sectionName, QStringLiteral("GroupIndex"), 0);
    CaptionEdit->setText(ini.readString(m_sectionName, QStringLiteral("Caption"), CaptionEdit->text()));
}

// Stores only whether one manufacturer was wanted, not which one. The printer is stored as its
// place in the list, so the number depends on the order in which Printers answers.
void TItemWizardForm::SavePriceLabelsOptions()
{
    pel::IniFile ini(m_settingsFile);
    ini.setAutoFlush(false);
    ini.writeInteger(m_sectionName, QStringLiteral("PriceLabelsFormatIndex"), qMax(PriceLabelsFormatRG->ItemIndex(), 0));
    ini.writeInteger(m_sectionName, QStringLiteral("ComPort"), ComPortSE->value());
    ini.writeInteger(m_sectionName, QStringLiteral("PrinterIndex"), qMax(PrintersCB->currentIndex(), 0));
    ini.writeInteger(m_sectionName, QStringLiteral("ManufacturerGroupIndex"), qMax(ManufacturerRG->ItemIndex(), 0));
    ini.updateFile();
}

// Needs m_sectionName to be set to the label section first. It also fills the printer list, which
// has to happen before the saved printer index can be tested.
void TItemWizardForm::LoadPriceLabelsOptions()
{
    const pel::IniFile ini(m_settingsFile);
    const int format = ini.readInteger(m_sectionName, QStringLiteral("PriceLabelsFormatIndex"), 0);
    // A saved format outside the list falls back to 0. With nine formats 8 is accepted and 9
    // becomes 0.
    PriceLabelsFormatRG->SetItemIndex(format >= 0 && format < PriceLabelsFormatRG->Count() ? format : 0);
    ComPortSE->setValue(ini.readInteger(m_sectionName, QStringLiteral("ComPort"), 1));
    PrintersCB->clear();
    PrintersCB->addItems(m_labelPrinter->Printers());
    const int printer = ini.readInteger(m_sectionName, QStringLiteral("PrinterIndex"), 0);
    // An index past the end leaves the box at the choice it got when filled.
    if (printer >= 0 && printer < PrintersCB->count())
        PrintersCB->setCurrentIndex(printer);
    const int manufacturer = ini.readInteger(m_sectionName, QStringLiteral("ManufacturerGroupIndex"), 0);
    ManufacturerRG->SetItemIndex(manufacturer == 1 ? 1 : 0);
    // Set by hand, since SetItemIndex does not emit Clicked.
    ManufacturerCB->setEnabled(manufacturer == 1);
    if (manufacturer == 1 && ManufacturerCB->count() > 0)
        ManufacturerCB->setCurrentIndex(0);
}

void TItemWizardForm::GenerateMemoLines()
{
    QStringList captions, expressions;
    std::vector<double> widths;
    GetColumns(captions, expressions, widths);
    // Movement columns count for the price list alone. Only then has the user passed the period
    // page, so for other reports the two date fields may be empty.
    const bool movement = InventoryKind() == ikPriceList && HasMovementColumn(captions);
    HeaderMemo->setPlainText(
        itemwizard::GenerateMemoLines(movement, FromDateE->text(), ToDateE->text(), QDate::currentDate()).join(QLatin1Char('\n')));
}

// Labels have no caption, header or footer, so the last page is shown with these fields off for
// them and on for the lists.
void TItemWizardForm::SetCaptionFieldsEnabled(bool Enabled)
{
    CaptionEdit->setEnabled(Enabled);
    HeaderMemo->setEnabled(Enabled);
    FooterMemo->setEnabled(Enabled);
}

// ---- page flow ----

void TItemWizardForm::NextButton1Click()
{
    WriteCategories();
    switch (InventoryKind()) {
    case ikOldStock:
        // Proposes 30 days ago; NextButtonOldBefore checks whatever the user makes of it.
        OldBeforeE->setText(QDate::currentDate().addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
        MoveTo(OldBeforeTS);
        break;
    case ikPriceLabels:
        // The section must change before the options are loaded, as the constructor left it at
        // kind 0.
        m_sectionName = SectionName(ikPriceLabels);
        LoadPriceLabelsOptions();
        MoveTo(PriceLabelsFormatTS);
        break;
    default:
        MoveTo(CategoryTS);
    }
}

void TItemWizardForm::NextButtonOldBefore()
{
    // The text goes on as typed to the old-stock query, so only a date of the right form gets past
    // this page.
    if (!IsSqlDate(OldBeforeE->text())) {
        pel::ShowWarning(QString::fromUtf8(ERR_BAD_DATE).arg(OldBeforeE->text()));
        return;
    }
    MoveTo(CategoryTS);
}

void TItemWizardForm::NextButton13Click()
{
    // The mode depends on a document number or a warehouse id, not on the product ids. The
    // products are then already known, so manufacturer, categories and warehouses are left out.
    if (m_params.isParameterMode()) {
        SetCaptionFieldsEnabled(false);
        MoveTo(CaptionTS);
        return;
    }
    ManufacturerCB->setEnabled(ManufacturerRG->ItemIndex() == 1);
    MoveTo(ManufacturerTS);
}

void TItemWizardForm::NextButtonManufacturer()
{
    MoveTo(CategoryTS);
}

void TItemWizardForm::NextButton2Click()
{
    // From here on the category list is never empty for the reports that pass this page.
    if (CategoryIDList().isEmpty()) {
        pel::ShowWarning(u(WRN_SELECT_CATEGORY));
        return;
    }
    WriteWarehouses();
    // The kind decides which warehouse choices are open. The price list starts with all warehouses
    // and lets the user change that; old stock and labels need warehouses picked by hand, so the
    // box is cleared and locked.
    switch (InventoryKind()) {
    case ikPriceList:
        AllWarehousesCB->setChecked(true);
        AllWarehousesCB->setEnabled(true);
        GreaterZeroCB->setChecked(false);
        GreaterZeroCB->setEnabled(true);
        break;
    case ikOldStock:
        AllWarehousesCB->setChecked(false);
        AllWarehousesCB->setEnabled(false);
        GreaterZeroCB->setChecked(true);
        // Old stock is about products still in stock, so this condition is fixed. A box disabled
        // by itself stays disabled when the group around it is enabled below.
        GreaterZeroCB->setEnabled(false);
        break;
    default:
        AllWarehousesCB->setChecked(false);
        AllWarehousesCB->setEnabled(false);
        GreaterZeroCB->setChecked(true);
    }
    // Repeated here because toggled stays silent when the check box already had the wanted state.
    WarehousesGB->setEnabled(!AllWarehousesCB->isChecked());
    MoveTo(WarehouseTS);
}

void TItemWizardForm::NextButton3Click()
{
    const QList<int> warehouses = WarehouseIDList();
    // For labels AllWarehousesCB is always cleared, so this test and the one below together let
    // exactly one warehouse through.
    if (!AllWarehousesCB->isChecked() && warehouses.isEmpty()) {
        pel::ShowWarning(u(WRN_SELECT_WAREHOUSE));
        return;
    }
    const int kind = InventoryKind();
    if (kind == ikPriceLabels) {
        if (warehouses.size() > 1) {
            pel::ShowWarning(u(WRN_ONE_WAREHOUSE));
            return;
        }
        SetCaptionFieldsEnabled(false);
        MoveTo(CaptionTS);
        return;
    }
    SetCaptionFieldsEnabled(true);
    if (kind == ikOldStock) {
        // Old stock has no partner page and goes to the columns directly. The order matters: the
        // columns must be listed and the section switched before LoadOptions can tick the saved
        // ones.
        WriteColumns();
        m_sectionName = SectionName(ikOldStock);
        LoadOptions();
        MoveTo(ColumnTS);
        return;
    }
    MoveTo(PartnerTS);
}

void TItemWizardForm::NextButton34Click()
{
    // Guards the computed partner prices, which need an id. A partner picked earlier and then
    // given up for "all partners" does no harm to this test, as index 0 passes it.
    if (PartnerRG->ItemIndex() == 1 && m_partnerID == 0) {
        pel::ShowWarning(u(WRN_SELECT_PARTNER));
        return;
    }
    WriteColumns();
    m_sectionName = SectionName(ikPriceList);
    LoadOptions();
    MoveTo(ColumnTS);
}

void TItemWizardForm::NextButton4Click()
{
    QStringList captions, expressions;
    std::vector<double> widths;
    if (!GetColumns(captions, expressions, widths)) {
        pel::ShowWarning(u(WRN_SELECT_COLUMN));
        return;
    }
    // Item 0 is "no grouping" and item i + 1 is column i; GetGrouping and the test on the sorting
    // page count on this shift.
    GroupingRG->SetItems(QStringList{u(IW_NO_GROUPING)} + captions);
    // The saved index may come from a run with more columns. With two columns the items are 0 to
    // 2, so a saved 4 becomes 0.
    GroupingRG->SetItemIndex(m_groupIndex >= 0 && m_groupIndex < GroupingRG->Count() ? m_groupIndex : 0);
    // Only movement columns depend on dates, so other lists skip the period page and leave its
    // fields unset.
    if (InventoryKind() == ikPriceList && HasMovementColumn(captions)) {
        WritePeriod();
        MoveTo(PeriodTS);
    } else {
        MoveTo(RowTS);
    }
}

void TItemWizardForm::NextButtonPeriod()
{
    // Stops at the first bad date, so one warning appears at a time. The order of the two dates is
    // not compared here.
    for (QLineEdit *e : {FromDateE, ToDateE})
        if (!IsSqlDate(e->text())) {
            pel::ShowWarning(QString::fromUtf8(ERR_BAD_DATE).arg(e->text()));
            return;
        }
    MoveTo(RowTS);
}

void TItemWizardForm::NextButtonRows()
{
    MoveTo(GroupingTS);
}

void TItemWizardForm::NextButtonGrouping()
{
    // The result needs no test, as the column page lets nobody on without a column. Sorting items
    // carry no extra entry, so item i is column i.
    QStringList captions, expressions;
    std::vector<double> widths;
    GetColumns(captions, expressions, widths);
    SortingRG->SetItems(captions);
    SortingRG->SetItemIndex(0);
    MoveTo(SortingTS);
}

void TItemWizardForm::NextButton560Click()
{
    // Grouping items are one ahead of sorting items: grouping 3 and sorting 2 both mean column 2,
    // and sorting inside a group by the group's own column would order nothing. No grouping is 0
    // and never equals a sorting index plus 1.
    if (GroupingRG->ItemIndex() == SortingRG->ItemIndex() + 1) {
        pel::ShowWarning(u(WRN_SAME_GROUP_SORT));
        return;
    }
    MoveTo(CaptionTS);
}

// ---- finish ----

void TItemWizardForm::FinishButtonClick()
{
    const int kind = InventoryKind();
    if (kind == ikPriceLabels) {
        // Options are saved before printing, so they are kept even when the printer reports an
        // error. The form closes either way.
        SavePriceLabelsOptions();
        PrintLabels();
        close();
        return;
    }
    SaveOptions();
    QStringList captions, expressions;
    std::vector<double> widths;
    // Asked again because the captions, expressions and widths are collected fresh for printing;
    // the form stays open if nothing is chosen.
    if (!GetColumns(captions, expressions, widths)) {
        pel::ShowWarning(u(WRN_SELECT_COLUMN));
        return;
    }
    PrintList(captions, expressions, widths);
    close();
}

void TItemWizardForm::PrintLabels()
{
    QList<TLabel> labels;
    {
        pel::HourGlass wait;
        // Works on a copy, so m_params keeps the document's own quantities.
        TLabelParams params = m_params;
        // Same condition as in SetInventoryType: one product with quantity 1 and 12 in the box
        // gives 12 labels. Other quantities stay as handed over.
        if (params.Quantities.size() == 1 && params.Quantities.at(0) == 1)
            params.Quantities[0] = PriceLabelsCountSE->value();
        const QList<int> warehouses = WarehouseIDList();
        const QString manufacturer = ManufacturerRG->ItemIndex() == 1 ? ManufacturerCB->currentText() : QString();
        // A null name asks for all manufacturers, so a single manufacturer is passed as non-null
        // text even if the box has nothing to show. With a document's products no warehouse was
        // picked and value(0, 0) gives 0.
        labels = m_dm.GeneratePriceLabels(PriceLabelsSkipSE->value(), params, warehouses.value(0, 0), CategoryIDList(),
                                          ManufacturerRG->ItemIndex() == 1 ? (manufacturer.isNull() ? QStringLiteral("") : manufacturer)
                                                                           : QString(),
                                          ActiveProductsCB->isChecked(), GreaterZeroCB->isChecked());
        FillPriceLabels(*PriceLabelsCDS, labels);
    }
    const int format = qMax(PriceLabelsFormatRG->ItemIndex(), 0);
    // Formats 0 to 6 are sheets for the report engine; 7 and 8 go on to the label printer as
    // barcodes.
    if (format < LabelFormatEAN13) {
        TReportEngine engine(this);
        engine.SetConnection(&m_dm.Connection());
        engine.ExecutePriceLabelsReport(nullptr, PriceLabelsCDS, format);
        return;
    }
    QStringList barcodes;
    // The blank labels that skip places on a sheet have no product name and mean nothing to a
    // label printer, so they are dropped. Equal barcodes stay next to each other and can form one
    // block.
    for (const TLabel &l : labels)
        if (!l.ProductName.isEmpty())
            barcodes << l.ProductBarcode;
    if (barcodes.isEmpty()) {
        pel::ShowMessage(u(INF_NO_LABELS));
        return;
    }
    QString error;
    if (!m_labelPrinter->PrintLabels(ComPortSE->value(), barcodes, PrintersCB->currentText(), format, &error))
        pel::ShowError(error);
}

// Runs the query of the kind, dresses the result's fields for print, orders the rows and starts
// the report. Captions, Expressions and Widths must be the three matching lists from GetColumns,
// since fields are matched to them by position.
void TItemWizardForm::PrintList(const QStringList &Captions, const QStringList &Expressions,
                                const std::vector<double> &Widths)
{
    const int kind = InventoryKind();
    TStockQuery q;
    q.Expressions = Expressions;
    q.WarehouseIDs = WarehouseIDList();
    q.CategoryIDs = CategoryIDList();
    q.FromDate = FromDateE->text();
    q.ToDate = ToDateE->text();
    q.AllWarehouses = AllWarehousesCB->isChecked();
    q.OnlyActive = ActiveProductsCB->isChecked();
    q.GreaterZero = GreaterZeroCB->isChecked();
    std::vector<int> fields, sums;
    QString groupField;
    {
        pel::HourGlass wait;
        if (kind == ikOldStock) {
            m_dm.GenerateOldBeforeMaterialQuery(*ResultCDS, q, OldBeforeE->text());
        } else {
            TPriceColumns prices;
            // The computed price columns come out of the query as placeholders; these flags tell
            // the data module which of them to replace.
            prices.Rate = Captions.contains(u(COL_RATE_PRICE));
            prices.Partner = Captions.contains(u(COL_PARTNER_PRICE));
            prices.PartnerRate = Captions.contains(u(COL_PARTNER_RATE_PRICE));
            m_dm.GenerateMaterialQuery(*ResultCDS, q, HasMovementColumn(Captions), prices, m_partnerID,
                                       m_settings.DefaultExchangeList);
        }
        // Old stock ends with two id fields that are not printed. With 5 chosen columns the result
        // has 7 fields: 0 to 4 are printed, 5 and 6 are hidden below.
        const int printed = ResultCDS->fieldCount() - (kind == ikOldStock ? OldStockHiddenFields : 0);
        for (int i = 0; i < printed; ++i) {
            pel::Field &f = ResultCDS->field(i);
            fields.push_back(i);
            if (i < Captions.size())
                f.setDisplayLabel(Captions.at(i));
            // Only floating-point fields get two decimals and, if asked for, a sum; whole-number
            // and text fields are left alone.
            if (f.isFloat()) {
                f.setDisplayFormat(QStringLiteral("0.00"));
                if (SumCB->isChecked())
                    sums.push_back(i);
            }
        }
        for (int i = printed; i < ResultCDS->fieldCount(); ++i)
            ResultCDS->field(i).setVisible(false);
        const int sortIndex = qMax(SortingRG->ItemIndex(), 0);
        const QString sortField = sortIndex < printed ? ResultCDS->field(sortIndex).fieldName() : QString();
        int groupIndex = 0;
        // The group field leads the index so that the rows of one group stand together, with the
        // chosen sorting inside it. Without grouping groupField stays empty and the sort field
        // alone orders the rows.
        if (GetGrouping(groupIndex) && groupIndex < printed) {
            groupField = ResultCDS->field(groupIndex).fieldName();
            ResultCDS->setIndexFieldNames(groupField + QLatin1Char(';') + sortField);
        } else {
            ResultCDS->setIndexFieldNames(sortField);
        }
        // Changing the order can leave the cursor anywhere, so the report is given the table at
        // its first row.
        ResultCDS->first();
    }
    TReportEngine engine(this);
    engine.SetConnection(&m_dm.Connection());
    const QStringList header = memoLines(HeaderMemo), footer = memoLines(FooterMemo);
    // An empty memo is passed as null instead of a list with one blank line. header and footer are
    // locals whose addresses are handed over, so they must outlive this call.
    engine.ExecuteDataSetReport(ResultCDS, ResultCDS, fields, Widths, CaptionEdit->text(),
                                HeaderMemo->toPlainText().isEmpty() ? nullptr : &header,
                                FooterMemo->toPlainText().isEmpty() ? nullptr : &footer,
                                ColumnsFrame->GetSectionsCount(), RowsFrame->RowHeight(), RowsFrame->BasicDataFont(),
                                sums, RowsFrame->UnderlineCB->isChecked(), ColumnsFrame->LandScapeCB->isChecked(),
                                groupField);
}

} // namespace itemwizard
