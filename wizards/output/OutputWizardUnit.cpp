/*
 * A wizard that prints the rows of a grid: the user picks columns, row look, grouping and texts,
 * and the last page hands everything to the report engine. Leaving the first page reads the grid's
 * columns and the remembered options, leaving the second builds the grouping choices from the
 * ticked columns, and finishing saves the options before printing. The order of the columns
 * frame's header ties it together, since captions, widths and group numbers all refer to positions
 * in it.
 */
#include "OutputWizardUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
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
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

#include "OutputWizardOptions.h"
#include "ReportEngine.h"
#include "core/CommonResourceStringUnit.h"
#include "forms/ColumnsUnit.h"
#include "forms/RowsUnit.h"
#include "platform/Command.h"
#include "platform/DataSet.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "plugin/SecurityIntf.h"

namespace outputwizard {

namespace {
const char WRN_SELECT_COL[] = "Morate izabrati bar jednu kolonu.";
}

TOutputWizardForm::TOutputWizardForm(QTableView *Grid, const QString &Title, const pel::IntfPtr<IConsole> &Console,
                                     const QString &SettingsFile, QWidget *parent)
    : TCustomWizardForm(parent)
    , m_grid(Grid)
    , m_console(Console)
    , m_settingsFile(SettingsFile)
{
    // The widgets must exist before the title can be set. The title is also needed later, as
    // NextButton1Click builds the name of the options section from it.
    BuildForm();
    CaptionEdit->setText(Title);
    FormCreate();
}

TOutputWizardForm::~TOutputWizardForm() = default;

// Tells whether a grid can be printed at all: it needs a DataSetModel with an open dataset. It
// needs no form, so the caller can ask before making one.
bool TOutputWizardForm::CanPrint(QTableView *Grid)
{
    if (!Grid)
        return false;
    auto *model = qobject_cast<pel::DataSetModel *>(Grid->model());
    return model && model->dataSet() && model->dataSet()->isActive();
}

// Looked up anew on each call and null when the grid has no model of this kind, so callers have to
// check the result.
pel::DataSetModel *TOutputWizardForm::Model() const
{
    return m_grid ? qobject_cast<pel::DataSetModel *>(m_grid->model()) : nullptr;
}

pel::DataSet *TOutputWizardForm::DataSet() const
{
    pel::DataSetModel *model = Model();
    return model ? model->dataSet() : nullptr;
}

// Builds one page with a heading, the given content and its two buttons. Next is an output
// parameter that fills the form's own button pointer, and the page becomes the owner of Content.
QWidget *TOutputWizardForm::AddPage(const QString &Name, const QString &Heading, QWidget *Content,
                                    QPushButton *&Next, const QString &NextCaption)
{
    auto *page = new QWidget(PageControl);
    page->setObjectName(Name);
    auto *layout = new QVBoxLayout(page);
    auto *heading = new QLabel(Heading, page);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    Content->setParent(page);
    layout->addWidget(Content, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Next = new QPushButton(NextCaption, page);
    // The number is taken before the page is added: with one page already there, the button is
    // named NextButton2.
    Next->setObjectName(Name == QLatin1String("TextsTS") ? QStringLiteral("FinishButton")
                                                         : QStringLiteral("NextButton%1").arg(PageControl->count() + 1));
    Next->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Otkaži"), page);
    cancel->setObjectName(QStringLiteral("CancelButton%1").arg(PageControl->count() + 1));
    // Keeps the cancel button from becoming the default button when it has the focus, so Enter
    // stays with Next.
    cancel->setAutoDefault(false);
    buttons->addWidget(Next);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, pel::Command([this] { CancelButton1Click(); }));
    PageControl->addTab(page, QString());
    return page;
}

void TOutputWizardForm::BuildForm()
{
    setObjectName(QStringLiteral("OutputWizardForm"));
    setWindowTitle(QStringLiteral("Čarobnjak za štampu"));
    HeaderLabel->setText(QStringLiteral("Čarobnjak za štampu"));
    resize(640, 480);
    WelcomeLabel->setText(QStringLiteral("Dobrodošli u čarobnjak za štampu\n\nOvaj čarobnjak će Vam pomoći da "
                                         "odštampate aktivnu tabelu i definišete grupisanje pri štampi."));

    ColumnsFrame = new TColumnsFrame;
    ColumnsTS = AddPage(QStringLiteral("ColumnsTS"), QStringLiteral("Izaberite kolone"), ColumnsFrame, NextButton2,
                        QStringLiteral("Dalje >"));
    RowsFrame = new TRowsFrame;
    RowsTS = AddPage(QStringLiteral("RowsTS"), QStringLiteral("Podesite vrste"), RowsFrame, NextButton3,
                     QStringLiteral("Dalje >"));

    auto *grouping = new QWidget;
    auto *groupingLayout = new QVBoxLayout(grouping);
    auto *box = new QGroupBox(QStringLiteral("Grupiši po"), grouping);
    box->setObjectName(QStringLiteral("GroupingRG"));
    GroupingRG = box;
    m_groupLayout = new QVBoxLayout(box);
    m_groupButtons = new QButtonGroup(this);
    auto *none = new QRadioButton(QStringLiteral("Bez grupisanja"), box);
    // Id 0 means no grouping and stays for good. Column buttons get ids from 1 up in
    // RebuildGrouping.
    m_groupButtons->addButton(none, 0);
    m_groupLayout->addWidget(none);
    none->setChecked(true);
    groupingLayout->addWidget(box, 1);
    SumCB = new QCheckBox(QStringLiteral("Sumiraj"), grouping);
    SumCB->setObjectName(QStringLiteral("SumCB"));
    groupingLayout->addWidget(SumCB);
    GroupingTS = AddPage(QStringLiteral("GroupingTS"), QStringLiteral("Odredite grupisanje"), grouping, NextButton4,
                         QStringLiteral("Dalje >"));

    auto *texts = new QWidget;
    auto *form = new QFormLayout(texts);
    CaptionEdit = new QLineEdit(texts);
    CaptionEdit->setObjectName(QStringLiteral("CaptionEdit"));
    HeaderMemo = new QPlainTextEdit(texts);
    HeaderMemo->setObjectName(QStringLiteral("HeaderMemo"));
    HeaderMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FooterMemo = new QPlainTextEdit(texts);
    FooterMemo->setObjectName(QStringLiteral("FooterMemo"));
    FooterMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    form->addRow(QStringLiteral("Naslov:"), CaptionEdit);
    form->addRow(QStringLiteral("Zaglavlje:"), HeaderMemo);
    form->addRow(QStringLiteral("Podnožje:"), FooterMemo);
    TextsTS = AddPage(QStringLiteral("TextsTS"), QStringLiteral("Postavite tekst izveštaja"), texts, FinishButton,
                      QStringLiteral("Završi"));

    // Connected only now because NextButton2 to NextButton4 and FinishButton are filled in by the
    // AddPage calls above.
    connect(NextButton1, &QPushButton::clicked, this, pel::Command([this] { NextButton1Click(); }));
    connect(NextButton2, &QPushButton::clicked, this, pel::Command([this] { NextButton2Click(); }));
    connect(NextButton3, &QPushButton::clicked, this, pel::Command([this] { MoveTo(GroupingTS); }));
    connect(NextButton4, &QPushButton::clicked, this, pel::Command([this] { MoveTo(TextsTS); }));
    connect(FinishButton, &QPushButton::clicked, this, pel::Command([this] { FinishButtonClick(); }));
}

// Captions of the chosen columns in header order, used both for the grouping buttons and for the
// stored column names.
QStringList TOutputWizardForm::HeaderCaptions() const
{
    QStringList captions;
    for (const TPrintColumn &c : ColumnsFrame->GetPrintColumns())
        captions << c.Caption;
    return captions;
}

int TOutputWizardForm::GroupingCount() const
{
    return m_groupButtons->buttons().size();
}

// Returns the id of the checked button, or -1 when none is checked; users of the value treat that
// as no grouping.
int TOutputWizardForm::GroupingIndex() const
{
    return m_groupButtons->checkedId();
}

// An id without a button changes nothing, so the present choice stays.
void TOutputWizardForm::SetGroupingIndex(int Index)
{
    if (QAbstractButton *b = m_groupButtons->button(Index))
        b->setChecked(true);
}

// Fills the columns page from the grid and then lays the remembered options over it. The columns
// have to be in the list before stored names can be ticked, and the ticks set before stored widths
// can be applied.
void TOutputWizardForm::NextButton1Click()
{
    pel::DataSet *dataSet = DataSet();
    pel::DataSetModel *model = Model();
    if (!dataSet || !model)
        return;
    // Every shown grid column with a field, in the order the grid shows them.
    TPrintColumns columns;
    QHeaderView *header = m_grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // The user may have moved columns, so each place on screen is translated to the model's
        // column.
        const int column = header->logicalIndex(visual);
        if (m_grid->isColumnHidden(column))
            continue;
        const int field = model->fieldIndexOfColumn(column);
        if (field < 0)
            continue;
        TPrintColumn p;
        p.FieldIndex = field;
        p.Caption = model->headerData(column, Qt::Horizontal).toString();
        // Widths are kept in inches: 120 pixels at 96 per inch give 1.25. The conversion to double
        // prevents an integer division that would give 1.
        p.Width = m_grid->columnWidth(column) / double(ColumnsFrame->PixelsPerInch());
        columns.append(p);
    }
    ColumnsFrame->SetPrintColumns(columns);

    // The name is fixed before the stored caption replaces the title below. SaveOptions writes to
    // this same section, so a caption edited later does not move the options elsewhere.
    m_section = OptionsSectionName(m_grid->objectName(), CaptionEdit->text());
    const pel::IniFile ini(m_settingsFile);
    const TOutputOptions o = LoadOutputOptions(ini, m_section, CaptionEdit->text());
    for (const QString &name : o.ColNames) {
        const QList<QListWidgetItem *> items = ColumnsFrame->ColumnCLB->findItems(name, Qt::MatchExactly);
        // A remembered column that the grid no longer shows is passed over.
        if (items.isEmpty())
            continue;
        QListWidgetItem *item = items.first();
        ColumnsFrame->ColumnCLB->setCurrentItem(item);
        // Ticking adds the header at the end, so the stored order becomes the header order.
        item->setCheckState(Qt::Checked);
    }
    QHeaderView *sections = ColumnsFrame->HeaderControl;
    // Widths go by position in the header, not by name. The loop ends at the shorter of the two
    // lists, and a negative width leaves the section as it is.
    for (int i = 0; i < o.ColWidths.size() && i < sections->count(); ++i)
        if (o.ColWidths.at(i) >= 0)
            sections->resizeSection(sections->logicalIndex(i), o.ColWidths.at(i));
    ColumnsFrame->LandScapeCB->setChecked(o.Landscape);
    RowsFrame->UnderlineCB->setChecked(o.Underline);
    SumCB->setChecked(o.Sum);
    // Only noted for now: the column buttons it refers to are made when the columns page is left.
    m_groupIndex = o.GroupIndex;
    CaptionEdit->setText(o.Caption);
    FooterMemo->setPlainText(o.Footer);
    MoveTo(ColumnsTS);
}

void TOutputWizardForm::RebuildGrouping()
{
    // This is a copy of the group's list, so buttons can be removed and deleted while looping over
    // it.
    const QList<QAbstractButton *> buttons = m_groupButtons->buttons();
    for (QAbstractButton *b : buttons) {
        if (m_groupButtons->id(b) == 0)
            continue;
        m_groupButtons->removeButton(b);
        delete b;
    }
    // The id is the column's place in the header plus one; GroupFieldName relies on that to find
    // the field again.
    int id = 1;
    for (const QString &caption : HeaderCaptions()) {
        auto *b = new QRadioButton(caption, GroupingRG);
        m_groupButtons->addButton(b, id++);
        m_groupLayout->addWidget(b);
    }
    // The count includes the "Bez grupisanja" button. With two columns it is 3, so a stored 2
    // selects the second column and a stored 3 is ignored.
    if (m_groupIndex < GroupingCount())
        SetGroupingIndex(m_groupIndex);
}

void TOutputWizardForm::NextButton2Click()
{
    // A report needs at least one column, so the wizard stays on this page.
    if (ColumnsFrame->HeaderControl->count() == 0) {
        pel::ShowWarning(QString::fromUtf8(WRN_SELECT_COL));
        return;
    }
    RebuildGrouping();
    MoveTo(RowsTS);
}

QString TOutputWizardForm::GroupFieldName() const
{
    const int index = GroupingIndex();
    pel::DataSet *dataSet = DataSet();
    const TPrintColumns columns = ColumnsFrame->GetPrintColumns();
    // Empty means no grouping. It covers the "Bez grupisanja" button, no checked button, a missing
    // dataset and a number beyond the chosen columns.
    if (index <= 0 || !dataSet || index > columns.size())
        return {};
    // Button ids start at 1 and the column list at 0: id 2 is the column at index 1.
    return dataSet->field(columns.at(index - 1).FieldIndex).fieldName();
}

// Collects the state of the pages and writes it to the section chosen in NextButton1Click, so that
// step has to come first.
void TOutputWizardForm::SaveOptions()
{
    TOutputOptions o;
    QHeaderView *sections = ColumnsFrame->HeaderControl;
    o.ColNames = HeaderCaptions();
    // Read in visual order, the same order as the captions and the one in which NextButton1Click
    // applies the widths.
    for (int i = 0; i < sections->count(); ++i)
        o.ColWidths << sections->sectionSize(sections->logicalIndex(i));
    o.Landscape = ColumnsFrame->LandScapeCB->isChecked();
    o.Underline = RowsFrame->UnderlineCB->isChecked();
    o.Sum = SumCB->isChecked();
    // Turns the -1 of an unchecked group into 0, which is stored as no grouping.
    o.GroupIndex = qMax(GroupingIndex(), 0);
    o.Caption = CaptionEdit->text();
    o.Footer = FooterMemo->toPlainText();
    pel::IniFile ini(m_settingsFile);
    SaveOutputOptions(ini, m_section, o);
}

void TOutputWizardForm::FinishButtonClick()
{
    // A second click while a report is still under way does nothing.
    if (m_printing)
        return;
    pel::DataSet *dataSet = DataSet();
    if (!dataSet || !dataSet->isActive())
        return;
    m_printing = true;
    // Resets the flag on every way out, also when saving or printing throws; otherwise the button
    // would stay dead.
    struct Clear {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{m_printing};
    std::vector<int> fields;
    std::vector<double> widths;
    std::vector<int> sums;
    {
        // The wait cursor lasts only for this block and is gone before a warning or the report
        // appears.
        pel::HourGlass wait;
        // Saved ahead of printing, so the choices are remembered even if the report fails.
        SaveOptions();
        for (const TPrintColumn &c : ColumnsFrame->GetPrintColumns()) {
            fields.push_back(c.FieldIndex);
            widths.push_back(c.Width);
        }
        if (SumCB->isChecked())
            for (int f : fields)
                if (dataSet->field(f).isFloat())
                    sums.push_back(f);
    }
    TReportEngine engine(this);
    // A dataset without a connection of its own borrows the one of the security module. If that
    // module is not found the user is warned, and the report still runs without SetConnection.
    if (!TReportEngine::connectionOf(dataSet)) {
        pel::IntfPtr<ISecurity> security;
        if (m_console && m_console->FindModule(security))
            engine.SetConnection(security->GetConnection());
        else
            pel::ShowWarning(pel::Format(QString::fromUtf8(CMN_NO_MODULE), {QString::fromUtf8(CMN_MOD_SECURITY_NAME)}));
    }
    // The two-character break comes first in the pattern; otherwise \r\n would count as two breaks
    // and add an empty line.
    const QStringList header = HeaderMemo->toPlainText().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    const QStringList footer = FooterMemo->toPlainText().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Splitting empty text still gives one empty line, so a null pointer is what tells the engine
    // that there is no header or footer.
    const QStringList *headerLines = HeaderMemo->toPlainText().isEmpty() ? nullptr : &header;
    const QStringList *footerLines = FooterMemo->toPlainText().isEmpty() ? nullptr : &footer;
    // Fields and widths run in parallel, one entry per chosen column in header order. The line
    // pointers refer to the local lists above, which live until this method returns.
    engine.ExecuteDataSetReport(dataSet, dataSet, fields, widths, CaptionEdit->text(), headerLines, footerLines,
                                ColumnsFrame->GetSectionsCount(), RowsFrame->RowHeight(), RowsFrame->BasicDataFont(),
                                sums, RowsFrame->UnderlineCB->isChecked(), ColumnsFrame->LandScapeCB->isChecked(),
                                GroupFieldName());
    close();
}

} // namespace outputwizard
