/*
 * Shows partner balances up to a chosen date in a dialog, with totals, sorting, printing and a way
 * to open a partner. The constructor builds an in-memory table, binds the grid to it and connects
 * the buttons. ShowExecute checks the date, has PartnerBalancesAt compute the rows and refills the
 * table. Sorting and opening a partner then work on that table without querying the balances
 * again, and printing hands over the grid bound to it. The threshold can be stored in the database
 * settings and is read back when the dialog is next built.
 */
#include "PartnerBalanceUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "forms/RunCommand.h"
#include "forms/SmallDialogs.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/MemTable.h"
#include "plugin/IConsole.h"
#include "plugin/PartnerIntf.h"

#include "PartnerBalanceList.h"
#include "PartnerDMUnit.h"
#include "PartnerResourceStrings.h"
#include "PartnerWidgets.h"

namespace partner {

namespace {

// Used both to write the date field and to parse it, so the text the dialog puts there is accepted
// by ShowExecute.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kMoney = QStringLiteral("#,##0.00");

} // namespace

// Keeps a reference to DM, not a copy, so DM must outlive the dialog.
TPartnerBalanceForm::TPartnerBalanceForm(TPartnerDM &DM, QWidget *Parent) : QDialog(Parent), m_dm(DM)
{
    setObjectName(QStringLiteral("PartnerBalanceForm"));
    setWindowTitle(QString::fromUtf8(PART_BAL_FORM_CAP));
    // Qt deletes the dialog when it closes, so it has to be created with new and pointers to it
    // are invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 520);

    PartnerBalanceCDS = new pel::MemTable(this);
    PartnerBalanceCDS->setObjectName(QStringLiteral("PartnerBalanceCDS"));
    struct Def
    {
        const char *name;
        QMetaType::Type type;
        int size;
        const char *label;
    };
    // The order of these fields is a contract with ShowExecute, which appends its values by
    // position. A field added or moved here must be added or moved there too. PartnerID has no
    // label, so its display label is left alone.
    const Def defs[] = {
        {"PartnerID", QMetaType::Int, 0, nullptr},
        {"Partner", QMetaType::QString, 100, "Partner"},
        {"PartnerAddress", QMetaType::QString, 200, "Adresa"},
        {"PartnerZip", QMetaType::QString, 20, "Poštanski br."},
        {"PartnerCity", QMetaType::QString, 50, "Grad"},
        {"PartnerCode", QMetaType::QString, 30, "PIB"},
        {"PartnerContactPerson", QMetaType::QString, 50, "Kontakt osoba"},
        {"PartnerDebit", QMetaType::Double, 0, "Duguje"},
        {"PartnerCredit", QMetaType::Double, 0, "Potražuje"},
        {"PartnerBalance", QMetaType::Double, 0, "Saldo"},
        {"PartnerCurrency", QMetaType::QString, 3, "Moneta"},
    };
    for (const Def &d : defs)
        PartnerBalanceCDS->addFieldDef(QLatin1String(d.name), d.type, d.size);
    // Two indexes for each sortable field, named after the field with A or D at the end. SortBy
    // builds these names itself, so the suffixes must stay in step with it. A field left out here
    // cannot be sorted by its header.
    for (const char *f : {"Partner", "PartnerCity", "PartnerDebit", "PartnerCredit", "PartnerBalance", "PartnerCurrency"}) {
        const QString name = QLatin1String(f);
        PartnerBalanceCDS->addIndex(name + QLatin1Char('A'), name);
        PartnerBalanceCDS->addIndex(name + QLatin1Char('D'), name, name);
    }
    PartnerBalanceCDS->createDataSet();
    for (const Def &d : defs) {
        pel::Field &f = PartnerBalanceCDS->fieldByName(QLatin1String(d.name));
        if (d.label)
            f.setDisplayLabel(QString::fromUtf8(d.label));
        if (d.type == QMetaType::Double)
            f.setDisplayFormat(kMoney);
    }
    // The list opens sorted by partner name, so the first click on that header already switches to
    // PartnerD.
    PartnerBalanceCDS->setIndexName(QStringLiteral("PartnerA"));

    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    layout->addLayout(top);
    top->addWidget(new QLabel(QStringLiteral("Tip partnera"), this), 0, 0);
    PartnerTypeCB = new QComboBox(this);
    PartnerTypeCB->setObjectName(QStringLiteral("PartnerTypeCB"));
    // The blank first entry means no type filter: its empty text reaches PartnerBalancesAt as an
    // empty Type. The query below leaves out null and empty types, so it adds no second blank
    // entry.
    PartnerTypeCB->addItem(QString());
    const pel::SqlRows types = m_dm.ZConnection()->select(QStringLiteral(
        "SELECT DISTINCT partnertype FROM partner WHERE partnertype IS NOT NULL AND partnertype <> '' ORDER BY partnertype"));
    PartnerTypeCB->addItems(types.stringColumn());
    PartnerTypeCB->setCurrentIndex(0);
    top->addWidget(PartnerTypeCB, 0, 1);

    top->addWidget(new QLabel(QStringLiteral("Do datuma"), this), 1, 0);
    auto *dateRow = new QHBoxLayout;
    ToDateEdit = new QLineEdit(QDate::currentDate().toString(kDateFormat), this);
    ToDateEdit->setObjectName(QStringLiteral("ToDateEdit"));
    ToDateButton = new QToolButton(this);
    ToDateButton->setObjectName(QStringLiteral("ToDateButton"));
    ToDateButton->setText(QStringLiteral("..."));
    dateRow->addWidget(ToDateEdit);
    dateRow->addWidget(ToDateButton);
    top->addLayout(dateRow, 1, 1);

    top->addWidget(new QLabel(QStringLiteral("Prikaži samo vrednosti veće od"), this), 2, 0);
    auto *offsetRow = new QHBoxLayout;
    OffsetSE = new QSpinBox(this);
    OffsetSE->setObjectName(QStringLiteral("OffsetSE"));
    OffsetSE->setRange(0, 1000000);
    // QSpinBox limits the stored value to the range set above, which is why the range comes first.
    // At 0 every balance other than zero is listed.
    OffsetSE->setValue(TDBIniFile(m_dm.ZConnection()).ReadInteger(QStringLiteral("Partner"), QStringLiteral("BalanceOffset"), 0));
    SaveOffsetButton = new QToolButton(this);
    SaveOffsetButton->setObjectName(QStringLiteral("SaveOffsetButton"));
    SaveOffsetButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    SaveOffsetButton->setToolTip(QStringLiteral("Snimi"));
    offsetRow->addWidget(OffsetSE);
    offsetRow->addWidget(SaveOffsetButton);
    top->addLayout(offsetRow, 2, 1);
    ShowButton = new QPushButton(QStringLiteral("&Prikaži"), this);
    ShowButton->setObjectName(QStringLiteral("ShowButton"));
    ShowButton->setDefault(true);
    top->addWidget(ShowButton, 2, 2);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setValue(0);
    layout->addWidget(ProgressBar);

    PartnerBalanceDBG = new pel::DataGrid(this);
    PartnerBalanceDBG->setObjectName(QStringLiteral("PartnerBalanceDBG"));
    PartnerBalanceDBG->setDataSet(PartnerBalanceCDS);
    PartnerBalanceDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PartnerBalanceDBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    // PartnerID is not among these columns, but OpenPartnerExecute needs it and takes it from the
    // table.
    ShowColumns(PartnerBalanceDBG, {{QStringLiteral("Partner"), 136}, {QStringLiteral("PartnerCity"), 76},
                                    {QStringLiteral("PartnerDebit"), 100}, {QStringLiteral("PartnerCredit"), 100},
                                    {QStringLiteral("PartnerBalance"), 100}, {QStringLiteral("PartnerCurrency"), 50}});
    QHeaderView *header = PartnerBalanceDBG->horizontalHeader();
    header->setSectionsClickable(true);
    header->setCursor(Qt::PointingHandCursor);
    connect(header, &QHeaderView::sectionClicked, this, pel::Command([this](int column) {
        // The model translates the clicked column into a field index, since the column's position
        // need not be the field's position in the table. A negative index means no field, and the
        // click is ignored.
        const int f = PartnerBalanceDBG->dataSetModel()->fieldIndexOfColumn(column);
        if (f >= 0)
            SortBy(PartnerBalanceCDS->field(f).name());
    }));
    layout->addWidget(PartnerBalanceDBG, 1);

    auto *totals = new QHBoxLayout;
    // Takes the label pointer by reference so that it fills the form's member, which ShowExecute
    // later updates.
    auto total = [&](QLabel *&label, const char *name, const char *caption) {
        totals->addWidget(new QLabel(QString::fromUtf8(caption), this));
        label = new QLabel(pel::FormatFloat(kMoney, 0), this);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(label);
    };
    total(DebitTotalLabel, "DebitTotalLabel", "Duguje");
    total(CreditTotalLabel, "CreditTotalLabel", "Potražuje");
    total(BalanceTotalLabel, "BalanceTotalLabel", "Saldo");
    layout->addLayout(totals);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    PrintButton = new QPushButton(QStringLiteral("Š&tampaj"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(PrintButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);

    connect(ShowButton, &QPushButton::clicked, this, pel::Command([this] { ShowExecute(); }));
    connect(SaveOffsetButton, &QToolButton::clicked, this, pel::Command([this] { SaveOffsetExecute(); }));
    connect(ToDateButton, &QToolButton::clicked, this, pel::Command([this] {
        // The picker starts from the date typed so far, which is an invalid QDate if the text does
        // not parse. The field changes only when GetDate returns true.
        QDate date = QDate::fromString(ToDateEdit->text().trimmed(), kDateFormat);
        if (GetDate(date))
            ToDateEdit->setText(date.toString(kDateFormat));
    }));
    connect(PrintButton, &QPushButton::clicked, this, pel::Command([this] { PrintExecute(); }));
    // Because of WA_DeleteOnClose, reject also deletes the dialog.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(PartnerBalanceDBG, &QAbstractItemView::doubleClicked, this, pel::Command([this] { OpenPartnerExecute(); }));
}

TPartnerBalanceForm::~TPartnerBalanceForm() = default;

// Replaces the shown list with one for the current type, date and threshold. The threshold is
// taken from the spin box, whether or not it was saved.
void TPartnerBalanceForm::ShowExecute()
{
    const QDate date = QDate::fromString(ToDateEdit->text().trimmed(), kDateFormat);
    // Checked before anything is cleared, so a mistyped date leaves the previous list and totals
    // in place.
    if (!date.isValid()) {
        pel::ShowError(QString::fromUtf8(PART_BAL_DATE_ERR));
        ToDateEdit->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on leaving the function by any path, including an exception from the
    // query or the table.
    struct Restore
    {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Table and totals are cleared before the query, so if it throws, no figures from an earlier
    // date remain beside the new criteria.
    PartnerBalanceCDS->emptyDataSet();
    const double zero = 0;
    for (QLabel *l : {DebitTotalLabel, CreditTotalLabel, BalanceTotalLabel})
        l->setText(pel::FormatFloat(kMoney, zero));
    ProgressBar->setValue(0);
    const TPartnerBalanceList list =
        PartnerBalancesAt(*m_dm.ZConnection(), PartnerTypeCB->currentText(), date, OffsetSE->value(), [this](int done, int total) {
            // The total is known only from the first callback, so the range is set there: with 250
            // partners it becomes 0 to 250. The callback covers the documents pass alone, so the
            // bar can be full while partners with bank items only are still being read. A maximum
            // of 0 would make Qt show a busy indicator, hence the lower limit of 1.
            if (ProgressBar->maximum() != total)
                ProgressBar->setRange(0, std::max(total, 1));
            ProgressBar->setValue(done);
        });
    // Controls are switched off while the rows are added and must be switched on again on both
    // paths, so the catch block does it before passing the exception on.
    PartnerBalanceCDS->disableControls();
    try {
        for (const TPartnerBalanceRow &r : list.Rows)
            PartnerBalanceCDS->appendRecord({r.PartnerID, r.Partner, r.Address, r.Zip, r.City, r.Code, r.ContactPerson,
                                             r.Debit, r.Credit, r.Balance, r.Currency});
    } catch (...) {
        PartnerBalanceCDS->enableControls();
        throw;
    }
    PartnerBalanceCDS->enableControls();
    // These sums cover the listed rows only; partners at or below the threshold are not in them.
    DebitTotalLabel->setText(pel::FormatFloat(kMoney, list.Debit));
    CreditTotalLabel->setText(pel::FormatFloat(kMoney, list.Credit));
    BalanceTotalLabel->setText(pel::FormatFloat(kMoney, list.Balance));
    PartnerBalanceCDS->first();
}

// Writes the section and key the constructor reads, so the two must change together.
void TPartnerBalanceForm::SaveOffsetExecute()
{
    TDBIniFile(m_dm.ZConnection()).WriteInteger(QStringLiteral("Partner"), QStringLiteral("BalanceOffset"), OffsetSE->value());
    pel::ShowInformation(QString::fromUtf8(SAVE_VALUE_INF));
}

// A first click on a column sorts ascending, a second descending, a third ascending again:
// PartnerCityA, PartnerCityD, PartnerCityA. Coming from another column always starts with
// ascending.
void TPartnerBalanceForm::SortBy(const QString &FieldName)
{
    const QString ascending = FieldName + QLatin1Char('A');
    if (!PartnerBalanceCDS->indexNames().contains(ascending))
        return;
    PartnerBalanceCDS->setIndexName(PartnerBalanceCDS->indexName() == ascending ? FieldName + QLatin1Char('D') : ascending);
}

void TPartnerBalanceForm::PrintExecute()
{
    IConsole *console = m_dm.Console;
    if (!console)
        return;
    // The console has one active grid, so the previous one is remembered and put back after the
    // wizard, also when it throws. Otherwise the console would keep pointing at the grid of a
    // dialog that is deleted on closing.
    QTableView *previous = console->GetActiveGrid();
    console->SetActiveGrid(PartnerBalanceDBG);
    try {
        // The header part carries the type chosen in the box now and is empty when no type is
        // selected. It follows the box, not the last ShowExecute.
        console->RunWizard(QString::fromUtf8(CMN_OUTPUT_WIZ_NAME),
                           QStringLiteral("title:") + windowTitle() + QStringLiteral(";header:") + PartnerTypeCB->currentText());
    } catch (...) {
        console->SetActiveGrid(previous);
        throw;
    }
    console->SetActiveGrid(previous);
}

void TPartnerBalanceForm::OpenPartnerExecute()
{
    // Does nothing without an open table, a row or a console; a missing partner module, by
    // contrast, is reported to the user.
    if (!PartnerBalanceCDS->isActive() || PartnerBalanceCDS->isEmpty() || !m_dm.Console)
        return;
    pel::IntfPtr<IPartner> partner;
    if (!m_dm.Console->FindModule(partner)) {
        pel::ShowError(pel::Format(QString::fromUtf8(CMN_NO_MODULE), {QString::fromUtf8(CMN_MOD_PARTNER_NAME)}));
        return;
    }
    // Takes the id from the table's current record, not from the index the double click delivers.
    partner->OpenPartner(PartnerBalanceCDS->fieldByName(QStringLiteral("PartnerID")).asInteger());
}

} // namespace partner
