/*
 * Runs the VAT report dialog: for a chosen period and warehouse filter it loads the KIR and KPR
 * books, sums them by type of evidence, and derives the PPPDV return from those sums. Show drives
 * this chain, after an optional check that fills the two lists at the bottom. The sums and the
 * return are kept both as plain rows in m_output, m_input and m_return, which the export reads,
 * and as memory tables, which feed the grids and the prints. Printing from the menu and exporting
 * rely on what Show left behind, so m_shown guards both, and finishing an edit of a period date
 * clears it. The queries, the connection and the filter belong to m_dm, which the dialog uses by
 * reference and does not own.
 */
#include "ReportVATUnit.h"

#include <algorithm>
#include <memory>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ReportEngine.h"
#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "core/PelUtils.h"
#include "forms/RunCommand.h"
#include "forms/SmallDialogs.h"
#include "platform/AtomicFile.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/MemTable.h"
#include "platform/Query.h"
#include "plugin/IConsole.h"

#include "SelectVATUnit.h"
#include "VATDMUnit.h"
#include "VATResourceStrings.h"
#include "WarehousesVATUnit.h"

namespace vat {

namespace {

// The settings section shared by the saved period and the return's people; the constructor reads
// the keys that SavePeriodDate and the export write.
const QString kVAT = QStringLiteral("VAT");

// For texts with letters such as Š or č, which fromLatin1 would garble because they take two bytes
// in UTF-8.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// The date format of the edit fields. PeriodValid, PrintDate and the export parse the same
// pattern, so a change here must be made there too.
QString IsoText(const QDate &Date)
{
    return Date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Gives the named fields their captions. The number format reaches float fields alone, so one call
// can cover text and amounts together, and an empty format leaves earlier formats in place.
void Labels(pel::DataSet &ds, const QList<QPair<const char *, const char *>> &labels, const QString &format)
{
    for (const auto &l : labels) {
        pel::Field &f = ds.fieldByName(QString::fromLatin1(l.first));
        f.setDisplayLabel(u(l.second));
        if (!format.isEmpty() && f.isFloat())
            f.setDisplayFormat(format);
    }
}

} // namespace

TReportVATForm::TReportVATForm(TVATDM &dm, IConsole *Console, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_console(Console)
{
    setObjectName(QStringLiteral("ReportVATForm"));
    setWindowTitle(QStringLiteral("PDV obračun"));
    setProperty("helpContext", 18001);
    // The tables must exist before the controls, because BuildControls binds the grids to them.
    CreateDataSets();
    BuildControls();

    // Opening: the period and the return's people from the settings, closed books, all warehouses.
    const QDate today = QDate::currentDate();
    // Defaults for when nothing is saved: from 1 January to the first day of the current month. On
    // 2024-05-17 that gives 2024-01-01 to 2024-05-01.
    QDate start(today.year(), 1, 1);
    QDate end(today.year(), today.month(), 1);
    QString person, unit;
    // Without a connection the default dates stand and the two names stay empty.
    if (m_dm.Connected()) {
        TDBIniFile ini(m_dm.ZConnection());
        // A valid date with an empty QTime becomes midnight, so the default passes through
        // QDateTime and back without changing its day.
        start = ini.ReadDateTime(kVAT, QStringLiteral("StartDate"), QDateTime(start, QTime())).date();
        end = ini.ReadDateTime(kVAT, QStringLiteral("EndDate"), QDateTime(end, QTime())).date();
        person = ini.ReadString(kVAT, QStringLiteral("ResponsiblePerson"), QString());
        unit = ini.ReadString(kVAT, QStringLiteral("OrganizationalUnit"), QString());
    }
    StartDateE->setText(IsoText(start));
    EndDateE->setText(IsoText(end));
    ApplicationDateE->setText(IsoText(today));
    ResponsiblePersonE->setText(person);
    OrganizationalUnitE->setText(unit);
    m_dm.KIRZQ->close();
    m_dm.KPRZQ->close();
    m_shown = false;
    // The filter lives in m_dm and can outlast this dialog, so it is reset at each opening;
    // otherwise an earlier choice would carry over.
    m_dm.ResetWarehouseFilter();
}

TReportVATForm::~TReportVATForm() = default;

// Builds the memory tables behind the lists, the two summaries and the return. Rows are later
// appended by position, so the order of the addFieldDef calls here must match the value lists in
// CheckVATReport, FillPOPDV and FillPPPDV.
void TReportVATForm::CreateDataSets()
{
    // Takes the member pointer by reference, so that creating the table also sets the member.
    const auto table = [this](pel::MemTable *&t, const char *name) {
        t = new pel::MemTable(this);
        t->setObjectName(QLatin1String(name));
    };
    // Walks over the addresses of the two members because the pointers are not set yet. Comparing
    // the address tells which table is being built, and **list may be read only after table() has
    // run.
    for (pel::MemTable **list : {&WarningsCDS, &AdvancesCDS}) {
        table(*list, list == &WarningsCDS ? "WarningsCDS" : "AdvancesCDS");
        pel::MemTable &t = **list;
        t.addFieldDef(QStringLiteral("description"), QMetaType::QString, 255);
        t.addFieldDef(QStringLiteral("document"), QMetaType::QString, 60);
        t.addFieldDef(QStringLiteral("partner"), QMetaType::QString, 100);
        t.addFieldDef(QStringLiteral("documentVAT"), QMetaType::Double);
        t.addFieldDef(QStringLiteral("evidenceVAT"), QMetaType::Double);
        // Advances carry one more column. It comes last, so the first five are in the same
        // positions in both tables.
        if (list == &AdvancesCDS)
            t.addFieldDef(QStringLiteral("linked"), QMetaType::QString, 5);
        t.createDataSet();
        Labels(t, {{"description", "Opis"}, {"document", "Dokument"}, {"partner", "Partner"},
                   {"documentVAT", list == &AdvancesCDS ? "Konačno potrebno" : "Po dokumentu"}, {"evidenceVAT", "Po evidenciji"}},
               QStringLiteral("0.00"));
        // The empty format adds the caption without touching the 0.00 format set just above.
        if (list == &AdvancesCDS)
            Labels(t, {{"linked", "Povezan"}}, {});
    }

    table(POPDVICDS, "POPDVICDS");
    POPDVICDS->addFieldDef(QStringLiteral("ExtraType"), QMetaType::QString, 200);
    // The same order as the amounts appended from m_output in FillPOPDV; swapping two names would
    // put figures under the wrong heading without an error.
    for (const char *name : {"NoTaxWithPriv", "NoTaxNoPriv", "Base18", "VAT18", "Base8", "VAT8"})
        POPDVICDS->addFieldDef(QString::fromLatin1(name), QMetaType::Double);
    POPDVICDS->createDataSet();
    Labels(*POPDVICDS,
           {{"ExtraType", "Tip evidencije"}, {"NoTaxWithPriv", "Osl. promet sa pravom na odb."},
            {"NoTaxNoPriv", "Osl. promet bez prava na odb."}, {"Base18", "Osnovica po opštoj stopi"},
            {"VAT18", "Iznos PDV po opštoj stopi"}, {"Base8", "Osnovica po posebnoj stopi"},
            {"VAT8", "Iznos PDV po posebnoj stopi"}},
           QStringLiteral("0.00"));

    table(POPDVPCDS, "POPDVPCDS");
    POPDVPCDS->addFieldDef(QStringLiteral("ExtraType"), QMetaType::QString, 200);
    // These follow the amounts appended from m_input, again by position.
    for (const char *name : {"ImpBase", "ImpVAT", "FarBase", "FarVAT", "OtherBase", "OtherVAT"})
        POPDVPCDS->addFieldDef(QString::fromLatin1(name), QMetaType::Double);
    POPDVPCDS->createDataSet();
    Labels(*POPDVPCDS,
           {{"ExtraType", "Tip evidencije"}, {"ImpBase", "Vred. bez PDV (Uvoz)"}, {"ImpVAT", "PDV (Uvoz)"},
            {"FarBase", "Vred. bez PDV (Poljop.)"}, {"FarVAT", "PDV (Poljop.)"},
            {"OtherBase", "Vred. bez PDV (osim uvoza i polj.)"}, {"OtherVAT", "PDV (osim uvoza i polj.)"}},
           QStringLiteral("0.00"));

    table(ReportCDS, "ReportCDS");
    ReportCDS->addFieldDef(QStringLiteral("Index"), QMetaType::Int);
    ReportCDS->addFieldDef(QStringLiteral("Value"), QMetaType::Double);
    ReportCDS->addFieldDef(QStringLiteral("VAT"), QMetaType::Double);
    ReportCDS->addFieldDef(QStringLiteral("Description"), QMetaType::QString, 100);
    ReportCDS->addFieldDef(QStringLiteral("Group"), QMetaType::QString, 50);
    ReportCDS->createDataSet();
    // The return uses a format without decimals, unlike the 0.00 of the other tables. This affects
    // display; the stored values keep their fractions.
    Labels(*ReportCDS, {{"Index", "Rb."}, {"Description", "Opis"}, {"Value", "Vrednost (bez PDV-a)"}, {"VAT", "PDV"}},
           QStringLiteral("0"));
    // Set after Labels so that it has the last word: row 5 is shown as 05.
    ReportCDS->fieldByName(QStringLiteral("Index")).setDisplayFormat(QStringLiteral("00"));
    // Group stays in the table, which PrintPPPDV hands to the report, but is no column for the
    // user.
    ReportCDS->fieldByName(QStringLiteral("Group")).setVisible(false);
}

// Creates the widgets, lays them out and connects the signals last, when the widgets used by the
// slots exist. Object names repeat the member names, so a control can be found by name from
// outside.
void TReportVATForm::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    layout->addLayout(header);
    const auto tool = [this](QToolButton *&b, const char *name, const QString &text) {
        b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
    };
    const auto push = [this](QPushButton *&b, const char *name, const char *text) {
        b = new QPushButton(u(text), this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so Enter would press whichever has the
        // focus. Turning this off leaves Enter to ShowButton, the one default button.
        b->setAutoDefault(false);
    };
    const auto dateEdit = [this](QLineEdit *&e, const char *name) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaximumWidth(100);
    };
    dateEdit(StartDateE, "StartDateE");
    dateEdit(EndDateE, "EndDateE");
    tool(StartDateB, "StartDateB", QStringLiteral("..."));
    tool(EndDateB, "EndDateB", QStringLiteral("..."));
    tool(StartDateBitBtn, "StartDateBitBtn", QString());
    tool(EndDateBitBtn, "EndDateBitBtn", QString());
    for (QToolButton *b : {StartDateBitBtn, EndDateBitBtn}) {
        b->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
        b->setToolTip(QStringLiteral("Save"));
    }
    push(WarehouseButton, "WarehouseButton", "...");
    ValidateCB = new QCheckBox(QStringLiteral("Proveri"), this);
    ValidateCB->setObjectName(QStringLiteral("ValidateCB"));
    ValidateCB->setChecked(true);
    push(ShowButton, "ShowButton", "&Prikaži");
    ShowButton->setDefault(true);
    push(PrintButton, "PrintButton", "Š&tampaj");
    push(CloseButton, "CloseButton", "&Zatvori");
    header->addWidget(new QLabel(QStringLiteral("Od datuma"), this));
    header->addWidget(StartDateE);
    header->addWidget(StartDateB);
    header->addWidget(StartDateBitBtn);
    header->addWidget(new QLabel(QStringLiteral("Do datuma"), this));
    header->addWidget(EndDateE);
    header->addWidget(EndDateB);
    header->addWidget(EndDateBitBtn);
    header->addWidget(new QLabel(QStringLiteral("Magacini"), this));
    header->addWidget(WarehouseButton);
    header->addWidget(ValidateCB);
    header->addStretch(1);
    header->addWidget(ShowButton);
    header->addWidget(PrintButton);
    header->addWidget(CloseButton);

    PrintPM = new QMenu(this);
    PrintPM->setObjectName(QStringLiteral("PrintPM"));
    // Adds a menu entry that calls the given member function. The caption also makes the object
    // name, so "KIR" becomes PrintKIR.
    const auto printEntry = [this](const char *caption, void (TReportVATForm::*work)()) {
        QAction *a = PrintPM->addAction(QString::fromLatin1(caption));
        a->setObjectName(QStringLiteral("Print") + QString::fromLatin1(caption));
        connect(a, &QAction::triggered, this, pel::Command([this, work] { (this->*work)(); }));
    };
    printEntry("KIR", &TReportVATForm::PrintKIR);
    printEntry("KPR", &TReportVATForm::PrintKPR);
    printEntry("POPDVI", &TReportVATForm::PrintPOPDVI);
    printEntry("POPDVP", &TReportVATForm::PrintPOPDVP);
    printEntry("PPPDV", &TReportVATForm::PrintPPPDV);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter, 1);
    PageControl = new QTabWidget(splitter);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Adds a read-only tab over a data set. The two books come from m_dm and outlive the grids,
    // while the summaries are this dialog's own tables.
    const auto gridTab = [this](pel::DataGrid *&g, const char *name, const char *caption, pel::DataSet *ds) {
        g = new pel::DataGrid(PageControl);
        g->setObjectName(QLatin1String(name));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setDataSet(ds);
        PageControl->addTab(g, QString::fromLatin1(caption));
    };
    gridTab(KIRDBG, "KIRDBG", "KIR", m_dm.KIRZQ);
    gridTab(KPRDBG, "KPRDBG", "KPR", m_dm.KPRZQ);
    gridTab(POPDVIDBG, "POPDVIDBG", "POPDVI", POPDVICDS);
    gridTab(POPDVPDBG, "POPDVPDBG", "POPDVP", POPDVPCDS);

    auto *returnTab = new QWidget(PageControl);
    auto *returnLayout = new QVBoxLayout(returnTab);
    ReportDBG = new pel::DataGrid(returnTab);
    ReportDBG->setObjectName(QStringLiteral("ReportDBG"));
    ReportDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ReportDBG->setDataSet(ReportCDS);
    // Names the columns to show; Group is left out here as well.
    ShowGridColumns(*ReportDBG, {QStringLiteral("Index"), QStringLiteral("Description"), QStringLiteral("Value"),
                                 QStringLiteral("VAT")});
    returnLayout->addWidget(ReportDBG, 1);
    auto *returnForm = new QGridLayout;
    returnLayout->addLayout(returnForm);
    ApplicationDateE = new QLineEdit(returnTab);
    ApplicationDateE->setObjectName(QStringLiteral("ApplicationDateE"));
    ApplicationDateB = new QToolButton(returnTab);
    ApplicationDateB->setObjectName(QStringLiteral("ApplicationDateB"));
    ApplicationDateB->setText(QStringLiteral("..."));
    ResponsiblePersonE = new QLineEdit(returnTab);
    ResponsiblePersonE->setObjectName(QStringLiteral("ResponsiblePersonE"));
    OrganizationalUnitE = new QLineEdit(returnTab);
    OrganizationalUnitE->setObjectName(QStringLiteral("OrganizationalUnitE"));
    ExportButton = new QPushButton(QStringLiteral("Izvoz"), returnTab);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    ExportButton->setAutoDefault(false);
    ReturnGB = new QGroupBox(QStringLiteral("Povraćaj"), returnTab);
    ReturnGB->setObjectName(QStringLiteral("ReturnGB"));
    auto *returnBox = new QHBoxLayout(ReturnGB);
    YesB = new QRadioButton(QStringLiteral("Da"), ReturnGB);
    YesB->setObjectName(QStringLiteral("YesB"));
    NoB = new QRadioButton(QStringLiteral("Ne"), ReturnGB);
    NoB->setObjectName(QStringLiteral("NoB"));
    NoB->setChecked(true);
    returnBox->addWidget(YesB);
    returnBox->addWidget(NoB);
    // The refund choice starts at "Ne" and disabled. FillPPPDV enables it when the last row of the
    // return has a negative VAT amount.
    ReturnGB->setEnabled(false);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(ApplicationDateE);
    dateRow->addWidget(ApplicationDateB);
    returnForm->addWidget(new QLabel(QStringLiteral("Datum prijave"), returnTab), 0, 0);
    returnForm->addLayout(dateRow, 0, 1);
    returnForm->addWidget(new QLabel(QStringLiteral("Odgovorna osoba"), returnTab), 1, 0);
    returnForm->addWidget(ResponsiblePersonE, 1, 1);
    returnForm->addWidget(new QLabel(QStringLiteral("Organizaciona jedinica"), returnTab), 2, 0);
    returnForm->addWidget(OrganizationalUnitE, 2, 1);
    returnForm->addWidget(ReturnGB, 0, 2, 2, 1);
    returnForm->addWidget(ExportButton, 2, 2);
    PageControl->addTab(returnTab, QStringLiteral("PPPDV"));

    auto *lists = new QWidget(splitter);
    auto *listsLayout = new QHBoxLayout(lists);
    // Builds one titled list with its print button, plus an invisible grid over the matching
    // memory table. The user reads the tree, while PrintList hands the grid to the console, which
    // works with grids. The grid is in no layout, so it takes no space.
    const auto listBox = [&](QTreeWidget *&lv, const char *name, QToolButton *&print, const char *printName,
                             const char *caption, const QStringList &columns, pel::DataGrid *&hidden,
                             const char *hiddenName, pel::MemTable *data) {
        auto *box = new QVBoxLayout;
        auto *title = new QHBoxLayout;
        title->addWidget(new QLabel(u(caption), lists));
        title->addStretch(1);
        print = new QToolButton(lists);
        print->setObjectName(QLatin1String(printName));
        print->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
        title->addWidget(print);
        box->addLayout(title);
        lv = new QTreeWidget(lists);
        lv->setObjectName(QLatin1String(name));
        lv->setRootIsDecorated(false);
        lv->setHeaderLabels(columns);
        box->addWidget(lv, 1);
        hidden = new pel::DataGrid(lists);
        hidden->setObjectName(QLatin1String(hiddenName));
        hidden->setDataSet(data);
        hidden->setVisible(false);
        listsLayout->addLayout(box, 1);
    };
    // The headings must follow the order in which CheckVATReport builds its text columns.
    listBox(WarningsLV, "WarningsLV", PrintWarningsSB, "PrintWarningsSB", WARNINGS_CAP,
            {QStringLiteral("Opis"), QStringLiteral("Dokument"), QStringLiteral("Partner"), QStringLiteral("Po dokumentu"),
             QStringLiteral("Po evidenciji")},
            WarningsDBG, "WarningsDBG", WarningsCDS);
    listBox(UnclosedAdvancesLV, "UnclosedAdvancesLV", PrintAdvancesSB, "PrintAdvancesSB", ADVANCES_CAP,
            {QStringLiteral("Opis"), QStringLiteral("Dokument"), QStringLiteral("Partner"), QStringLiteral("Konačno potrebno"),
             QStringLiteral("Po evidenciji"), QStringLiteral("Povezan")},
            AdvancesDBG, "AdvancesDBG", AdvancesCDS);
    // Spare height is shared three to one between the tabs and the lists.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    resize(1000, 700);

    // Fires on Enter or when the field loses focus. Results shown before no longer count as
    // belonging to the period, so print and export ask for a new Show.
    connect(StartDateE, &QLineEdit::editingFinished, this, [this] { m_shown = false; });
    connect(EndDateE, &QLineEdit::editingFinished, this, [this] { m_shown = false; });
    connect(StartDateB, &QToolButton::clicked, this, pel::Command([this] { PickPeriodDate(StartDateE); }));
    connect(EndDateB, &QToolButton::clicked, this, pel::Command([this] { PickPeriodDate(EndDateE); }));
    connect(StartDateBitBtn, &QToolButton::clicked, this, pel::Command([this] { SavePeriodDate(true); }));
    connect(EndDateBitBtn, &QToolButton::clicked, this, pel::Command([this] { SavePeriodDate(false); }));
    connect(ApplicationDateB, &QToolButton::clicked, this, pel::Command([this] {
                QDate date = QDate::currentDate();
                if (GetDate(date))
                    ApplicationDateE->setText(IsoText(date));
            }));
    connect(WarehouseButton, &QPushButton::clicked, this, pel::Command([this] { WarehouseButtonClick(); }));
    connect(ShowButton, &QPushButton::clicked, this, pel::Command([this] { ShowButtonClick(); }));
    connect(PrintButton, &QPushButton::clicked, this, pel::Command([this] { PrintButtonClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ExportButton, &QPushButton::clicked, this, pel::Command([this] { ExportButtonClick(); }));
    connect(PrintWarningsSB, &QToolButton::clicked, this, pel::Command([this] { PrintList(false); }));
    connect(PrintAdvancesSB, &QToolButton::clicked, this, pel::Command([this] { PrintList(true); }));
}

// --- period ------------------------------------------------------------------------------------

bool TReportVATForm::PeriodValid()
{
    // Checks the start first and stops at the first bad field, which gets the message and the
    // focus. Parsing is strict: 2024-02-30 fails because there is no such day, and 2024-5-1 fails
    // because MM wants two digits.
    for (QLineEdit *e : {StartDateE, EndDateE}) {
        if (!QDate::fromString(e->text().trimmed(), QStringLiteral("yyyy-MM-dd")).isValid()) {
            pel::MessageDlg(u(BAD_PERIOD_ERR).replace(QStringLiteral("%s"), e->text()), pel::MessageKind::Error, pel::Ok);
            e->setFocus();
            return false;
        }
    }
    return true;
}

// Turns the typed date into the printed form, so 2024-03-31 becomes 31.03.2024. Text that is not a
// date gives an empty string; the menu prints come after Show, which has already checked both
// fields.
QString TReportVATForm::PrintDate(QLineEdit *Edit) const
{
    return QDate::fromString(Edit->text().trimmed(), QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("dd.MM.yyyy"));
}

void TReportVATForm::PickPeriodDate(QLineEdit *Edit)
{
    QDate date = QDate::currentDate();
    if (!GetDate(date))
        return;
    Edit->setText(IsoText(date));
    // setText does not emit editingFinished, so the flag has to be cleared here by hand.
    // Cancelling the picker returns earlier and leaves the text and the flag alone.
    m_shown = false;
}

// Checks just the date being saved, so a half-typed value in the other field does not block it.
void TReportVATForm::SavePeriodDate(bool Start)
{
    QLineEdit *edit = Start ? StartDateE : EndDateE;
    const QDate date = QDate::fromString(edit->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
        pel::MessageDlg(u(BAD_PERIOD_ERR).replace(QStringLiteral("%s"), edit->text()), pel::MessageKind::Error, pel::Ok);
        return;
    }
    // Written under the same keys that the constructor reads, so the date is offered when the
    // dialog is next opened.
    TDBIniFile(m_dm.ZConnection())
        .WriteDateTime(kVAT, Start ? QStringLiteral("StartDate") : QStringLiteral("EndDate"), QDateTime(date, QTime()));
    pel::MessageDlg(u(SAVE_DATE_INF), pel::MessageKind::Information, pel::Ok);
}

void TReportVATForm::WarehouseButtonClick()
{
    auto form = std::make_unique<TWarehousesVATForm>(m_dm, this);
    // Modal, so the form can be freed on return. Show reads m_dm.Filter on each run, and that is
    // when the filter takes effect.
    form->exec();
}

// --- show ------------------------------------------------------------------------------------

void TReportVATForm::ShowButtonClick()
{
    // Both dates must parse first, because the steps below receive them as plain text.
    if (!PeriodValid())
        return;
    if (ValidateCB->isChecked())
        CheckVATReport();
    m_dm.OpenKIRKPR(StartDateE->text().trimmed(), EndDateE->text().trimmed());
    // The order matters. FillPOPDV moves the books to their first row, so they must be open, and
    // FillPPPDV builds the return from the m_output and m_input that FillPOPDV has just set.
    FillPOPDV();
    FillPPPDV();
    // Comes last, so it is reached when none of the steps above threw.
    m_shown = true;
}

void TReportVATForm::CheckVATReport()
{
    pel::HourGlass wait;
    // The lists show their amounts with a point, as the check has always written them.
    pel::DecimalSeparatorScope dot;
    // Emptied before the check runs, so a check that fails leaves empty lists rather than findings
    // from an earlier period.
    WarningsLV->clear();
    UnclosedAdvancesLV->clear();
    WarningsCDS->emptyDataSet();
    AdvancesCDS->emptyDataSet();
    const QList<CheckEntry> entries =
        TVATCheck(*m_dm.ZConnection()).Run(StartDateE->text().trimmed(), EndDateE->text().trimmed(), m_dm.Filter);
    const auto amount = [](double v) { return pel::FormatFloat(QStringLiteral("0.00"), v); };
    // Keeps the hidden grids from following every appended row; they are brought up to date when
    // the controls are enabled again.
    WarningsCDS->disableControls();
    AdvancesCDS->disableControls();
    // Each finding is stored twice: as formatted text in the visible tree and as raw numbers in
    // the table behind the hidden grid. The Advance flag picks the pair of targets.
    for (const CheckEntry &e : entries) {
        // An entry without document VAT gets an empty cell, since 0.00 would read as a real amount
        // of zero.
        QStringList columns{e.Description, e.Document, e.Partner, e.HasDocumentVAT ? amount(e.DocumentVAT) : QString(),
                            amount(e.EvidenceVAT)};
        if (e.Advance)
            columns << e.Linked;
        auto *item = new QTreeWidgetItem(columns);
        // Image 1 gets the information icon; any other value gets the warning icon.
        item->setIcon(0, style()->standardIcon(e.Image == 1 ? QStyle::SP_MessageBoxInformation : QStyle::SP_MessageBoxWarning));
        (e.Advance ? UnclosedAdvancesLV : WarningsLV)->addTopLevelItem(item);
        // The values go in by position, as the fields were defined in CreateDataSets. A missing
        // document VAT is stored as null, to match the empty cell in the tree.
        QVariantList values{e.Description, e.Document, e.Partner,
                            e.HasDocumentVAT ? QVariant(e.DocumentVAT) : QVariant(), e.EvidenceVAT};
        if (e.Advance) {
            values << e.Linked;
            AdvancesCDS->appendRecord(values);
        } else {
            WarningsCDS->appendRecord(values);
        }
    }
    WarningsCDS->enableControls();
    AdvancesCDS->enableControls();
}

void TReportVATForm::FillPOPDV()
{
    // The sums are asked for with the same period and filter as the books, through the connection,
    // and are not added up from the rows in the grids.
    TVATSummaries sums(*m_dm.ZConnection());
    const QString from = StartDateE->text().trimmed();
    const QString to = EndDateE->text().trimmed();
    m_output = sums.Output(from, to, m_dm.Filter);
    m_input = sums.Input(from, to, m_dm.Filter);
    POPDVICDS->emptyDataSet();
    // The rows in m_output keep their original amounts for the return and the export; FromCents
    // converts them for the table alone.
    for (const POPDVIRow &r : m_output)
        POPDVICDS->appendRecord({r.ExtraType, FromCents(r.NoTaxWithPriv), FromCents(r.NoTaxNoPriv), FromCents(r.Base18),
                                 FromCents(r.VAT18), FromCents(r.Base8), FromCents(r.VAT8)});
    POPDVPCDS->emptyDataSet();
    for (const POPDVPRow &r : m_input)
        POPDVPCDS->appendRecord({r.ExtraType, FromCents(r.ImpBase), FromCents(r.ImpVAT), FromCents(r.FarBase),
                                 FromCents(r.FarVAT), FromCents(r.OtherBase), FromCents(r.OtherVAT)});
    // Appending leaves the position at the last row, so the summaries are moved back to the top,
    // and the books with them.
    POPDVICDS->first();
    POPDVPCDS->first();
    m_dm.KIRZQ->first();
    m_dm.KPRZQ->first();
}

void TReportVATForm::FillPPPDV()
{
    pel::HourGlass wait;
    // Declared outside the try so that the catch can read it too. It is set by the last statement
    // of the block, so after a failure it is still false and the refund choice ends up disabled.
    bool negative = false;
    try {
        ReportCDS->emptyDataSet();
        m_return = BuildReturn(m_output, m_input);
        // Rows without a value or without VAT store null, so their cells stay empty instead of
        // showing 0.
        for (const ReturnRow &r : m_return)
            ReportCDS->appendRecord({r.Index, r.HasValue ? QVariant(FromCents(r.Value)) : QVariant(),
                                     r.HasVAT ? QVariant(FromCents(r.VAT)) : QVariant(), r.Description, r.Group});
        ReportCDS->first();
        // The emptiness test must come first, because last() may not be called on an empty list.
        // The last row decides: a VAT of -5000 enables the refund choice, while 0 or more disables
        // it.
        negative = !m_return.isEmpty() && m_return.last().VAT < 0;
    } catch (...) {
        ReturnGB->setEnabled(negative);
        throw;
    }
    ReturnGB->setEnabled(negative);
}

// --- prints ----------------------------------------------------------------------------------

void TReportVATForm::PrintButtonClick()
{
    if (!m_shown) {
        pel::MessageDlg(u(SHOW_PRINT_WRN), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    // Opens the menu at the lower left corner of the button. popup() returns at once, and the
    // chosen entry does the printing.
    PrintPM->popup(PrintButton->mapToGlobal(QPoint(0, PrintButton->height())));
}

namespace {

// Leaves the advance rows out of a printed book while the report runs; the grid keeps them.
class AdvanceRowsHidden
{
public:
    // With Hide false neither the filter nor the position is touched, here or in the destructor.
    AdvanceRowsHidden(pel::DataSet &Book, bool Hide) : m_book(Book), m_hide(Hide)
    {
        if (!m_hide)
            return;
        const QString advance = QString::fromUtf8(EX_ADVANCE);
        // The type name is captured by value, because the filter is called long after this
        // constructor has returned. Rows for which it answers true stay in the book.
        m_book.setFilter([advance](const pel::DataSet &ds) {
            return ds.fieldByName(QStringLiteral("ExtraType")).asString() != advance;
        });
        m_book.setFiltered(true);
    }
    // Runs also when the report throws, so the grid gets its advance rows back in that case too.
    // The position moves to the first row afterwards.
    ~AdvanceRowsHidden()
    {
        if (!m_hide)
            return;
        m_book.setFiltered(false);
        m_book.setFilter({});
        m_book.first();
    }

private:
    pel::DataSet &m_book;
    bool m_hide;
};

} // namespace

void TReportVATForm::PrintKIR()
{
    // Declared before the engine, so it is destroyed after it: the filter stays on until the
    // engine is gone. The option is read at each print.
    AdvanceRowsHidden hidden(*m_dm.KIRZQ, m_dm.NotPrintAdvance);
    TReportEngine engine(this);
    engine.ExecuteKIRReport(m_dm.KIRZQ, PrintDate(StartDateE), PrintDate(EndDateE));
}

void TReportVATForm::PrintKPR()
{
    // The same order of declaration as in PrintKIR, for the same reason.
    AdvanceRowsHidden hidden(*m_dm.KPRZQ, m_dm.NotPrintAdvance);
    TReportEngine engine(this);
    engine.ExecuteKPRReport(m_dm.KPRZQ, PrintDate(StartDateE), PrintDate(EndDateE));
}

void TReportVATForm::PrintPOPDVI()
{
    TReportEngine engine(this);
    engine.SetConnection(m_dm.ZConnection());
    // Passes the summary together with the book behind it. No AdvanceRowsHidden is used here, so
    // the book goes in with its advance rows.
    engine.ExecutePOPDVIReport(POPDVICDS, m_dm.KIRZQ, PrintDate(StartDateE), PrintDate(EndDateE));
}

void TReportVATForm::PrintPOPDVP()
{
    TReportEngine engine(this);
    engine.SetConnection(m_dm.ZConnection());
    // The counterpart for input VAT, with KPR as the book; its advance rows stay in as well.
    engine.ExecutePOPDVPReport(POPDVPCDS, m_dm.KPRZQ, PrintDate(StartDateE), PrintDate(EndDateE));
}

void TReportVATForm::PrintPPPDV()
{
    TReportEngine engine(this);
    engine.SetConnection(m_dm.ZConnection());
    // Prints from the memory table, so the nulls that FillPPPDV stored for missing amounts reach
    // the report as nulls.
    engine.ExecuteVATReport(ReportCDS, m_dm.VATExtraZQ, QString(), PrintDate(StartDateE), PrintDate(EndDateE));
}

void TReportVATForm::PrintList(bool Advances)
{
    // Without a console there is no wizard to run, so the button does nothing.
    if (!m_console)
        return;
    // The wizard takes its data from the console's active grid. The hidden grid is put in for the
    // run, and the previous one is restored both on return and on an exception.
    QTableView *previous = m_console->GetActiveGrid();
    m_console->SetActiveGrid(Advances ? AdvancesDBG : WarningsDBG);
    // The header names the two period texts in order.
    QString text = u(PRINT_HEADER_FMT);
    // Each line replaces the first marker still present: once the start date is in, the next
    // search finds the second one. A plain replace of "%s" would put the start date in both
    // places. The format must hold two markers.
    text.replace(text.indexOf(QStringLiteral("%s")), 2, StartDateE->text());
    text.replace(text.indexOf(QStringLiteral("%s")), 2, EndDateE->text());
    try {
        // The wizard gets its options as one text, key:value pairs separated by a semicolon.
        m_console->RunWizard(u(CMN_OUTPUT_WIZ_NAME),
                             QStringLiteral("title:") + u(Advances ? ADVANCES_CAP : WARNINGS_CAP) + QStringLiteral(";header:") + text);
    } catch (...) {
        m_console->SetActiveGrid(previous);
        throw;
    }
    m_console->SetActiveGrid(previous);
}

// --- export ----------------------------------------------------------------------------------

void TReportVATForm::ExportButtonClick()
{
    // The export writes m_return and looks into m_output and m_input, which are filled by Show.
    if (!m_shown) {
        pel::MessageDlg(u(SHOW_EXPORT_WRN), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    // PeriodValid covers the two period dates, so the application date needs its own check here.
    const QDate application = QDate::fromString(ApplicationDateE->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!application.isValid()) {
        pel::MessageDlg(u(BAD_PERIOD_ERR).replace(QStringLiteral("%s"), ApplicationDateE->text()), pel::MessageKind::Error,
                        pel::Ok);
        ApplicationDateE->setFocus();
        return;
    }
    TDBIniFile ini(m_dm.ZConnection());
    // The three settings go in with one call, before the file dialog opens, so they are kept even
    // if the user then cancels. The date is stored as a serial number in text form, and the names
    // are reduced to a single line.
    ini.WriteValues({{kVAT, QStringLiteral("ApplicationDate"),
                      TDBIniFile::FloatToIniText(pel::dateTimeToSerial(QDateTime(application, QTime())))},
                     {kVAT, QStringLiteral("ResponsiblePerson"), pel::singleLineText(ResponsiblePersonE->text())},
                     {kVAT, QStringLiteral("OrganizationalUnit"), pel::singleLineText(OrganizationalUnitE->text())}});

    // Reads the company's details in one go; the info helper below then picks them out of the
    // result without asking the database again.
    const TDBIniValues company = ini.ReadSections({}, {{QStringLiteral("CompanyInfo"), QStringLiteral("Name")},
                                                       {QStringLiteral("CompanyInfo"), QStringLiteral("Code")},
                                                       {QStringLiteral("CompanyInfo"), QStringLiteral("Community")},
                                                       {QStringLiteral("CompanyInfo"), QStringLiteral("Address")},
                                                       {QStringLiteral("CompanyInfo"), QStringLiteral("City")}});
    const auto info = [&company](const char *key) {
        return company.ReadString(QStringLiteral("CompanyInfo"), QString::fromLatin1(key));
    };
    ReturnExport data;
    data.OrganizationalUnit = OrganizationalUnitE->text();
    data.ResponsiblePerson = ResponsiblePersonE->text();
    data.ApplicationDate = ApplicationDateE->text();
    data.DateFrom = StartDateE->text();
    data.DateTo = EndDateE->text();
    data.Name = info("Name");
    data.Code = info("Code");
    data.Community = info("Community");
    data.Address = info("Address");
    data.City = info("City");
    // Takes the rows of the last Show as they are, not the table, whose amounts have been
    // converted for display.
    data.Rows = m_return;
    data.Refund = YesB->isChecked();
    const QString kosovo = u(EXTRA_TYPE_KOSOVO_CAP);
    // The rows for Kosovo are found by their type text, which must equal the caption exactly.
    const auto outKosovo = std::find_if(m_output.cbegin(), m_output.cend(), [&](const POPDVIRow &r) { return r.ExtraType == kosovo; });
    const auto inKosovo = std::find_if(m_input.cbegin(), m_input.cend(), [&](const POPDVPRow &r) { return r.ExtraType == kosovo; });
    // One row on either side is enough for the attachment, even when its amounts are zero.
    data.Attachment = outKosovo != m_output.cend() || inKosovo != m_input.cend();
    // When a side has no such row, its KMPDV fields keep the defaults of ReturnExport.
    if (outKosovo != m_output.cend())
        data.KMPDV201 = outKosovo->Total;
    if (inKosovo != m_input.cend()) {
        data.KMPDV206 = inKosovo->BaseWithPriv;
        data.KMPDV306 = inKosovo->VATWithPriv;
    }

    // The proposed name is made from the present time, the company code and the period. The dates
    // are trimmed before parsing, as in PeriodValid.
    const QString proposed = ReturnFileName(QDateTime::currentDateTime(), data.Code,
                                            QDate::fromString(data.DateFrom.trimmed(), QStringLiteral("yyyy-MM-dd")),
                                            QDate::fromString(data.DateTo.trimmed(), QStringLiteral("yyyy-MM-dd")));
    const QString file = pel::GetSaveFileName(QStringLiteral("Izvezi XML datoteku"), proposed, QStringLiteral("XML|*.xml"));
    // An empty name means that the dialog was cancelled, and no file is written.
    if (file.isEmpty())
        return;
    // The whole XML text is built before the file is touched, so an error while building it leaves
    // an existing file as it was.
    pel::saveFileAtomically(file, BuildReturnXml(data));
    m_dm.KIRZQ->first();
    m_dm.KPRZQ->first();
}

} // namespace vat
