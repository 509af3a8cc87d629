/*
 * Builds the pages of the open-items wizard, keeps the user's choices in their widgets and turns
 * them into options for the loaders. NextButton1Click opens the direction page and
 * NextButton2Click checks the choice and picks the date page; NextButton3Click, NextButton31Click
 * or NextButton32Click then validate, load a table and show its grid, and NextButton4Click fills
 * the caption page. The radio index from Kind() steers these steps, and Options() reads the
 * widgets afresh for a load. The grids sit directly on the tables of Lists and Interest, so those
 * must exist before BuildForm runs. InitValues resets the chosen ids, so SetPartner has to come
 * after construction.
 */
#include "DebtWizardUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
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
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "DebtWizResourceString.h"
#include "DebtWizardDMUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "platform/Command.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/MemTable.h"
#include "plugin/DocumentIntf.h"
#include "plugin/PartnerIntf.h"
#include "plugin/SecurityIntf.h"

namespace debtwizard {

namespace {
// Settings section that InitValues reads the start values from and Options reads the same-day
// joining switch from.
const QString SECTION = QStringLiteral("DebtWizard");
// Used both to write dates into the edits and to read them back. Its ten characters are also the
// length limit set in DateEdit, so a longer format would be cut off there.
const QString DATE_FMT = QStringLiteral("yyyy-MM-dd");

// Qt makes the push buttons of a dialog auto-default, which would let Enter press whichever one
// has the focus. That is switched off here, so Enter goes to the button explicitly marked as
// default.
QPushButton *Button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// A plain text field: the length limit stops extra characters but not a wrong date, so the text
// has to pass CheckDates before it is used.
QLineEdit *DateEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(10);
    return e;
}

// A row of a label and a widget, as one widget to show or hide.
QWidget *Row(const QString &label, QWidget *w, QWidget *parent)
{
    // The widget is moved under the row, so its parentWidget() is the row afterwards.
    // PrepareStartDate relies on this to hide the row of EndDateE, label included, without a
    // pointer of its own.
    auto *row = new QWidget(parent);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(label, row));
    w->setParent(row);
    l->addWidget(w, 1);
    return row;
}

// The "Dalje >" and "Otkaži" row of a page, with "< Nazad".
QPushButton *NavRow(QVBoxLayout *l, QWidget *page, const QString &nextName, TCustomWizardForm *form,
                    const QString &nextText = QStringLiteral("Dalje >"))
{
    // Back and cancel are connected here because they act alike on each page; the next button is
    // returned unconnected and the caller has to connect it. The names of the other two derive
    // from the page's object name, so a page named DirectionTS gets DirectionTSBack and
    // DirectionTSCancel.
    auto *nav = new QHBoxLayout;
    nav->addStretch(1);
    auto *back = Button(page->objectName() + QStringLiteral("Back"), QStringLiteral("< Nazad"), page);
    auto *next = Button(nextName, nextText, page);
    next->setDefault(true);
    auto *cancel = Button(page->objectName() + QStringLiteral("Cancel"), QStringLiteral("Otkaži"), page);
    nav->addWidget(back);
    nav->addWidget(next);
    nav->addWidget(cancel);
    l->addLayout(nav);
    QObject::connect(back, &QPushButton::clicked, form, pel::Command([form] { form->BackButtonClick(); }));
    QObject::connect(cancel, &QPushButton::clicked, form, pel::Command([form] { form->CancelButton1Click(); }));
    return next;
}

// The tab title stays empty; the object name is what counts, since NavRow builds its button names
// from it.
QWidget *Page(QTabWidget *pc, const char *name)
{
    auto *p = new QWidget(pc);
    p->setObjectName(QString::fromLatin1(name));
    pc->addTab(p, QString());
    return p;
}

// Binds a grid to a table and makes the column list decide both what is shown and in which order.
// The names must match the table's field names exactly: a misspelt one raises no error, the column
// is just missing.
pel::DataGrid *Grid(const char *name, pel::MemTable *table, QWidget *parent,
                    std::initializer_list<const char *> columns)
{
    auto *g = new pel::DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    // Only the listed fields, shown in the listed order.
    QStringList order;
    for (const char *c : columns)
        order << QString::fromLatin1(c);
    // Visibility is a property of the table's fields, not of this grid, so a second grid on the
    // same table would change what the first one shows.
    for (pel::Field *f : table->fields())
        f->setVisible(order.contains(f->fieldName()));
    g->setDataSet(table);
    QHeaderView *h = g->horizontalHeader();
    // Puts the wanted columns in place from left to right. With columns A, B, C and the order C,
    // A, B, the first pass moves C from place 2 to 0, giving C, A, B, and the later passes find
    // theirs in place. Moves come from the right, so columns already placed stay put.
    for (int want = 0; want < order.size(); ++want)
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            // A column's number in the model stays the same when sections move, only its visual
            // index changes; hence the search goes by model column and visualIndex is asked anew
            // for each move. A negative result means no field stands behind the column.
            const int field = g->dataSetModel()->fieldIndexOfColumn(c);
            if (field >= 0 && table->field(field).fieldName() == order[want]) {
                h->moveSection(h->visualIndex(c), want);
                break;
            }
        }
    return g;
}
} // namespace

// The list objects are made in the initializers because BuildForm binds grids to their tables.
// InitValues runs last since it writes into widgets BuildForm has made. DM is kept by reference
// and must outlive the form.
TDebtWizardForm::TDebtWizardForm(TDebtWizardDM &DM, const pel::IntfPtr<IConsole> &Console, QWidget *parent)
    : TCustomWizardForm(parent)
    , Lists(std::make_unique<TDebtLists>(DM))
    , Interest(std::make_unique<TInterestList>(DM))
    , m_dm(DM)
    , m_console(Console)
{
    BuildForm();
    BuildActions();
    FormCreate();
    InitValues();
}

// The list objects are members and go right after this body, while the grids, being child widgets,
// live until the base class destructor deletes them. Letting go of the tables here keeps these
// grids from pointing at tables already destroyed.
TDebtWizardForm::~TDebtWizardForm()
{
    for (pel::DataGrid *g : {BillDBG, PaymentDBG, PartnerCardDBG, PartnerCompensationDBG, PartnersSummaryDBG,
                             AgeStructureDBG, BalanceDBG})
        g->setDataSet(nullptr);
}

// Makes the widgets and their connections once; start values and the texts read from the database
// follow in InitValues. PageControl, HeaderLabel and NextButton1 are used but not made here, so
// the base form must have them ready.
void TDebtWizardForm::BuildForm()
{
    setObjectName(QStringLiteral("DebtWizardForm"));
    setWindowTitle(QString::fromUtf8(DEBT_WIZ_CAPTION));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    HeaderLabel->setText(QString::fromUtf8(DEBT_WIZ_CAPTION));
    resize(900, 600);

    // Direction: list kind, partners, responsible persons.
    DirectionTS = Page(PageControl, "DirectionTS");
    {
        auto *l = new QVBoxLayout(DirectionTS);
        auto *top = new QHBoxLayout;
        // Still without items here; InitValues fills them, and their order there gives Kind() its
        // meaning.
        DirectionRG = new TRadioGroup(QStringLiteral("DirectionRG"), QStringLiteral("Tip otvorenih stavki"), DirectionTS);
        top->addWidget(DirectionRG, 1);
        auto *right = new QVBoxLayout;
        PartnerRG = new TRadioGroup(QStringLiteral("PartnerRG"), QStringLiteral("Partneri"), DirectionTS);
        right->addWidget(PartnerRG);
        auto *pg = new QGridLayout;
        PartnerEdit = new QLineEdit(DirectionTS);
        PartnerEdit->setObjectName(QStringLiteral("PartnerEdit"));
        // Read-only, because the text merely shows the name belonging to SelectedPartnerID. Typing
        // here would change the name and leave the id as it was.
        PartnerEdit->setReadOnly(true);
        PartnerButton = Button(QStringLiteral("PartnerButton"), QStringLiteral("Izaberi..."), DirectionTS);
        PartnerWithoutEdit = new QLineEdit(DirectionTS);
        PartnerWithoutEdit->setObjectName(QStringLiteral("PartnerWithoutEdit"));
        PartnerWithoutEdit->setReadOnly(true);
        ExceptPartnerButton = Button(QStringLiteral("ExceptPartnerButton"), QStringLiteral("Izaberi..."), DirectionTS);
        PartnerTypeCB = new QComboBox(DirectionTS);
        PartnerTypeCB->setObjectName(QStringLiteral("PartnerTypeCB"));
        PartnerWithoutTypeCB = new QComboBox(DirectionTS);
        PartnerWithoutTypeCB->setObjectName(QStringLiteral("PartnerWithoutTypeCB"));
        pg->addWidget(PartnerEdit, 0, 0);
        pg->addWidget(PartnerButton, 0, 1);
        pg->addWidget(PartnerWithoutEdit, 1, 0);
        pg->addWidget(ExceptPartnerButton, 1, 1);
        pg->addWidget(PartnerTypeCB, 2, 0);
        pg->addWidget(PartnerWithoutTypeCB, 3, 0);
        right->addLayout(pg);
        ManagerRG = new TRadioGroup(QStringLiteral("ManagerRG"), QStringLiteral("Odgovorne osobe"), DirectionTS);
        right->addWidget(ManagerRG);
        auto *mg = new QHBoxLayout;
        ManagerEdit = new QLineEdit(DirectionTS);
        ManagerEdit->setObjectName(QStringLiteral("ManagerEdit"));
        ManagerEdit->setReadOnly(true);
        ManagerButton = Button(QStringLiteral("ManagerButton"), QStringLiteral("Izaberi..."), DirectionTS);
        mg->addWidget(ManagerEdit, 1);
        mg->addWidget(ManagerButton);
        right->addLayout(mg);
        right->addStretch(1);
        top->addLayout(right, 1);
        l->addLayout(top, 1);
        NextButton2 = NavRow(l, DirectionTS, QStringLiteral("NextButton2"), this);
    }

    // The dates of the document lists, compensation and the interest list.
    StartDateTS = Page(PageControl, "StartDateTS");
    {
        auto *l = new QVBoxLayout(StartDateTS);
        StartDateE = DateEdit(QStringLiteral("StartDateE"), StartDateTS);
        EndDateE = DateEdit(QStringLiteral("EndDateE"), StartDateTS);
        ValuteEndDateE = DateEdit(QStringLiteral("ValuteEndDateE"), StartDateTS);
        PaymentEndDateE = DateEdit(QStringLiteral("PaymentEndDateE"), StartDateTS);
        InterestStartDateE = DateEdit(QStringLiteral("InterestStartDateE"), StartDateTS);
        InterestEndDateE = DateEdit(QStringLiteral("InterestEndDateE"), StartDateTS);
        InterestRateE = new QLineEdit(StartDateTS);
        InterestRateE->setObjectName(QStringLiteral("InterestRateE"));
        InterestAnnualRateE = new QLineEdit(StartDateTS);
        InterestAnnualRateE->setObjectName(QStringLiteral("InterestAnnualRateE"));
        StartDateRow = Row(QStringLiteral("Obuhvati dokumente od datuma"), StartDateE, StartDateTS);
        // Rows that PrepareStartDate shows or hides for a kind of list are kept in members, so
        // label and edit disappear together.
        l->addWidget(StartDateRow);
        // No member holds this row; PrepareStartDate reaches it as the parent of EndDateE. Placing
        // the edit in another container would make that code hide the wrong widget.
        l->addWidget(Row(QStringLiteral("Obuhvati dokumente do datuma"), EndDateE, StartDateTS));
        ValuteEndRow = Row(QStringLiteral("Valuta do datuma"), ValuteEndDateE, StartDateTS);
        l->addWidget(ValuteEndRow);
        PaymentEndRow = Row(QStringLiteral("Obuhvati plaćanja do datuma"), PaymentEndDateE, StartDateTS);
        l->addWidget(PaymentEndRow);
        // Holds the interest dates, both rates and the legal rates button in one widget, so that a
        // single show or hide switches the whole group.
        InterestBox = new QWidget(StartDateTS);
        auto *ib = new QVBoxLayout(InterestBox);
        ib->setContentsMargins(0, 0, 0, 0);
        ib->addWidget(Row(QStringLiteral("Početni datum obračuna kamate"), InterestStartDateE, InterestBox));
        ib->addWidget(Row(QStringLiteral("Krajnji datum obračuna kamate"), InterestEndDateE, InterestBox));
        ib->addWidget(Row(QStringLiteral("Mesečna kamatna stopa (%)"), InterestRateE, InterestBox));
        ib->addWidget(Row(QStringLiteral("Godišnja kamatna stopa (%)"), InterestAnnualRateE, InterestBox));
        InterestLegalRatesButton = Button(QStringLiteral("InterestLegalRatesButton"), QString::fromUtf8(LEGAL_RATES_CAP), InterestBox);
        ib->addWidget(InterestLegalRatesButton, 0, Qt::AlignLeft);
        connect(InterestLegalRatesButton, &QPushButton::clicked, this, pel::Command([this] { InterestLegalRatesButtonClick(); }));
        l->addWidget(InterestBox);
        OffsetSE = new QSpinBox(StartDateTS);
        OffsetSE->setObjectName(QStringLiteral("OffsetSE"));
        // The range also guards the stored setting: a value outside it is pulled to the nearest
        // end when InitValues sets it, so -5 becomes 0.
        OffsetSE->setRange(0, 1000000);
        OffsetRow = Row(QStringLiteral("Prikaži samo vrednosti veće od"), OffsetSE, StartDateTS);
        l->addWidget(OffsetRow);
        OrganizationUnitCB = new QComboBox(StartDateTS);
        OrganizationUnitCB->setObjectName(QStringLiteral("OrganizationUnitCB"));
        OrganizationUnitRow = Row(QStringLiteral("Organizaciona jedinica"), OrganizationUnitCB, StartDateTS);
        l->addWidget(OrganizationUnitRow);
        ContoCB = new QComboBox(StartDateTS);
        ContoCB->setObjectName(QStringLiteral("ContoCB"));
        // Label and combo stand in a bare layout instead of a Row, so there is no common widget to
        // hide and both have to be switched separately.
        ContoLabel = new QLabel(QStringLiteral("Konto"), StartDateTS);
        auto *cr = new QHBoxLayout;
        cr->addWidget(ContoLabel);
        cr->addWidget(ContoCB, 1);
        l->addLayout(cr);
        // The object name equals the member's name; the text goes through fromUtf8 because it
        // holds letters outside Latin-1.
        const auto check = [this](const char *name, const char *text) {
            auto *c = new QCheckBox(QString::fromUtf8(text), StartDateTS);
            c->setObjectName(QString::fromLatin1(name));
            return c;
        };
        ValuteCB = check("ValuteCB", "Prikaži dokumente koji su u valuti plaćanja");
        PartnerActiveCB = check("PartnerActiveCB", "Prikaži samo aktivne partnere");
        ZeroValuesCB = check("ZeroValuesCB", "Prikaži nulte vrednosti");
        OnlyTotalsCB = check("OnlyTotalsCB", "Prikaži samo totale");
        for (QCheckBox *c : {ValuteCB, PartnerActiveCB, ZeroValuesCB, OnlyTotalsCB})
            l->addWidget(c);
        l->addStretch(1);
        NextButton3 = NavRow(l, StartDateTS, QStringLiteral("NextButton3"), this);
    }

    // The dates of the payment lists.
    StartDateTS1 = Page(PageControl, "StartDateTS1");
    {
        auto *l = new QVBoxLayout(StartDateTS1);
        StartDateE1 = DateEdit(QStringLiteral("StartDateE1"), StartDateTS1);
        EndDateE1 = DateEdit(QStringLiteral("EndDateE1"), StartDateTS1);
        l->addWidget(Row(QStringLiteral("Obuhvati plaćanja od datuma"), StartDateE1, StartDateTS1));
        l->addWidget(Row(QStringLiteral("Obuhvati plaćanja do datuma"), EndDateE1, StartDateTS1));
        PartnerActiveCB1 = new QCheckBox(QStringLiteral("Prikaži samo aktivne partnere"), StartDateTS1);
        PartnerActiveCB1->setObjectName(QStringLiteral("PartnerActiveCB1"));
        l->addWidget(PartnerActiveCB1);
        l->addStretch(1);
        NextButton31 = NavRow(l, StartDateTS1, QStringLiteral("NextButton31"), this);
    }

    // The period of a partner card.
    PeriodTS = Page(PageControl, "PeriodTS");
    {
        auto *l = new QVBoxLayout(PeriodTS);
        StartDateE32 = DateEdit(QStringLiteral("StartDateE32"), PeriodTS);
        EndDateE32 = DateEdit(QStringLiteral("EndDateE32"), PeriodTS);
        l->addWidget(Row(QStringLiteral("Od datuma"), StartDateE32, PeriodTS));
        l->addWidget(Row(QStringLiteral("Do datuma"), EndDateE32, PeriodTS));
        PartnerCardTypeRG = new TRadioGroup(QStringLiteral("PartnerCardTypeRG"), QStringLiteral("Tip kartice partnera"), PeriodTS);
        l->addWidget(PartnerCardTypeRG);
        ContoPartnerCardCB = new QComboBox(PeriodTS);
        ContoPartnerCardCB->setObjectName(QStringLiteral("ContoPartnerCardCB"));
        ContoPartnerCardLabel = new QLabel(QStringLiteral("Konto"), PeriodTS);
        auto *cr = new QHBoxLayout;
        cr->addWidget(ContoPartnerCardLabel);
        cr->addWidget(ContoPartnerCardCB, 1);
        l->addLayout(cr);
        AllWarehousesCB = new QCheckBox(PeriodTS);
        AllWarehousesCB->setObjectName(QStringLiteral("AllWarehousesCB"));
        l->addWidget(AllWarehousesCB);
        WarehouseGB = new QGroupBox(QStringLiteral("Izaberite magacine"), PeriodTS);
        auto *wl = new QVBoxLayout(WarehouseGB);
        WarehouseCLB = new QListWidget(WarehouseGB);
        WarehouseCLB->setObjectName(QStringLiteral("WarehouseCLB"));
        wl->addWidget(WarehouseCLB);
        l->addWidget(WarehouseGB, 1);
        PaymentsSumCB = new QCheckBox(QStringLiteral("Saberi plaćanja sa istog izvoda"), PeriodTS);
        PaymentsSumCB->setObjectName(QStringLiteral("PaymentsSumCB"));
        l->addWidget(PaymentsSumCB);
        NextButton32 = NavRow(l, PeriodTS, QStringLiteral("NextButton32"), this);
    }

    // The list pages.
    const auto listPage = [this](const char *name, pel::DataGrid *&grid, const char *gridName, pel::MemTable *table,
                                 std::initializer_list<const char *> columns) {
        // Makes a page with a sortable grid and stores the grid in the member passed by reference.
        // The page's layout is a QVBoxLayout, which the casts further down depend on when they add
        // buttons below the grid.
        QWidget *page = Page(PageControl, name);
        auto *l = new QVBoxLayout(page);
        grid = Grid(gridName, table, page, columns);
        grid->horizontalHeader()->setCursor(Qt::PointingHandCursor);
        // The pointer is copied for the handler: grid is a reference parameter of this lambda and
        // is gone once it returns, while the click comes much later.
        pel::DataGrid *g = grid;
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
                pel::Command([this, g, table](int c) { TitleClick(g, table, c); }));
        l->addWidget(grid, 1);
        return page;
    };
    UnpaidListTS = listPage("UnpaidListTS", BillDBG, "BillDBG", Lists->BillCDS,
                            {"DocumentDescription", "Partner", "PartnerCity", "DocumentDate", "ValuteDate",
                             "DaysOutValute", "DocumentCurrency", "DocumentValue", "Paid", "Rest", "ResponsiblePerson",
                             "PartnerPhone", "DocumentComment"});
    {
        // The extra buttons are added now, before the loop below appends the navigation rows, so
        // that navigation ends up at the bottom of the page.
        auto *l = static_cast<QVBoxLayout *>(UnpaidListTS->layout());
        auto *buttons = new QHBoxLayout;
        ShowDocumentButton = Button(QStringLiteral("ShowDocumentButton"), QStringLiteral("Prikaži dokument"), UnpaidListTS);
        ShowPaymentsButton = Button(QStringLiteral("ShowPaymentsButton"), QStringLiteral("Prikaži plaćanja"), UnpaidListTS);
        LinkPaymentButton = Button(QStringLiteral("LinkPaymentButton"), QStringLiteral("Spoji plaćanje"), UnpaidListTS);
        UnlinkPaymentButton = Button(QStringLiteral("UnlinkPaymentButton"), QStringLiteral("Razdvoji plaćanje"), UnpaidListTS);
        PaymentErrandsBitBtn = Button(QStringLiteral("PaymentErrandsBitBtn"), QStringLiteral("Nalozi za prenos"), UnpaidListTS);
        for (QPushButton *b : {ShowDocumentButton, ShowPaymentsButton, LinkPaymentButton, UnlinkPaymentButton, PaymentErrandsBitBtn})
            buttons->addWidget(b);
        buttons->addStretch(1);
        l->addLayout(buttons);
        connect(ShowDocumentButton, &QPushButton::clicked, this, pel::Command([this] { ShowDocumentClick(); }));
    }
    PaymentsListTS = listPage("PaymentsListTS", PaymentDBG, "PaymentDBG", Lists->PaymentCDS,
                              {"StatementNumber", "StatementCurrency", "Partner", "PartnerCity", "StatementDate",
                               "StatementDebit", "StatementCredit", "ResponsiblePerson", "StatementDescription",
                               "StatementModel"});
    {
        auto *l = static_cast<QVBoxLayout *>(PaymentsListTS->layout());
        LinkDocumentButton = Button(QStringLiteral("LinkDocumentButton"), QStringLiteral("Spoji dokument"), PaymentsListTS);
        l->addWidget(LinkDocumentButton, 0, Qt::AlignLeft);
    }
    PartnerCardTS = listPage("PartnerCardTS", PartnerCardDBG, "PartnerCardDBG", Lists->PartnerCardCDS,
                             {"DocDescription", "DocComment", "Partner", "PartnerCity", "DocDate", "DocValuteDate",
                              "PartDebit", "PartCredit", "PartBalance"});
    PartnerCompensationTS = listPage("PartnerCompensationTS", PartnerCompensationDBG, "PartnerCompensationDBG",
                                     Lists->PartnerCompensationCDS,
                                     {"DocumentDescription", "DocumentDate", "DocumentValue", "Paid", "Rest",
                                      "DocumentDescription2", "DocumentDate2", "DocumentValue2", "Paid2", "Rest2"});
    PartnersSummaryTS = listPage("PartnersSummaryTS", PartnersSummaryDBG, "PartnersSummaryDBG",
                                 Lists->PartnersSummaryCDS,
                                 {"Partner", "PartnerCreditDebt", "PartnerCreditPayment", "PartnerCreditBalance",
                                  "PartnerCreditBalanceDelay", "PartnerDebitDebt", "PartnerDebitPayment",
                                  "PartnerDebitBalance", "PartnerDebitBalanceDelay", "PartnerBalance",
                                  "PartnerBalanceDelay", "PartnerCompensation", "PartnerCreditNetBalance",
                                  "PartnerCreditNetBalanceDelay"});
    InterestListTS = Page(PageControl, "InterestListTS");
    {
        auto *l = new QVBoxLayout(InterestListTS);
        // Its title click sorts nothing: the rows' order is the computation's.
        InterestDBG = Grid("InterestDBG", Interest->InterestCDS, InterestListTS,
                           {"DocumentDescription", "Partner", "DocumentDate", "ValuteDate", "DocumentCurrency",
                            "DocumentValue", "InterestDays", "InterestLegalValue", "RestLegal", "InterestMonthlyRate",
                            "InterestMonthlyValue", "RestMonthly", "InterestAnnualRate", "InterestAnnualValue",
                            "RestAnnual", "ResponsiblePerson", "DocumentComment"});
        l->addWidget(InterestDBG, 1);
        // Exists to be printed, never shown.
        InterestPartnerTotalDBG = Grid("InterestPartnerTotalDBG", Interest->InterestPartnerTotalCDS, InterestListTS,
                                       {"Partner", "InterestDays", "InterestAverageDays", "InterestLegalValue",
                                        "InterestMonthlyValue", "InterestAnnualValue"});
        // It has no place in the layout either; PrintPartnerTotalButtonClick passes it on as the
        // source of the printed columns.
        InterestPartnerTotalDBG->hide();
        PrintPartnerTotalButton = Button(QStringLiteral("PrintPartnerTotalButton"), QStringLiteral("Štampaj ukupno"), InterestListTS);
        l->addWidget(PrintPartnerTotalButton, 0, Qt::AlignLeft);
        connect(PrintPartnerTotalButton, &QPushButton::clicked, this, pel::Command([this] { PrintPartnerTotalButtonClick(); }));
    }
    // The six list pages share one handler, which tells them apart by Kind() and not by the page
    // clicked. The page name is part of the button's name, as in NextButton4UnpaidListTS, to keep
    // the names distinct.
    for (QWidget *page : {UnpaidListTS, PaymentsListTS, PartnerCardTS, PartnerCompensationTS, PartnersSummaryTS,
                          InterestListTS}) {
        QPushButton *next = NavRow(static_cast<QVBoxLayout *>(page->layout()), page,
                                   QStringLiteral("NextButton4") + page->objectName(), this);
        connect(next, &QPushButton::clicked, this, pel::Command([this] { NextButton4Click(); }));
    }

    CaptionTS = Page(PageControl, "CaptionTS");
    {
        auto *l = new QVBoxLayout(CaptionTS);
        CaptionEdit = new QLineEdit(CaptionTS);
        CaptionEdit->setObjectName(QStringLiteral("CaptionEdit"));
        l->addWidget(Row(QStringLiteral("Naslov:"), CaptionEdit, CaptionTS));
        // Gets its text in NextButton4Click, because the memo below serves as a header for some
        // kinds and as a footer for others.
        HeaderFooterLabel = new QLabel(CaptionTS);
        HeaderFooterLabel->setObjectName(QStringLiteral("HeaderFooterLabel"));
        l->addWidget(HeaderFooterLabel);
        FooterMemo = new QPlainTextEdit(CaptionTS);
        FooterMemo->setObjectName(QStringLiteral("FooterMemo"));
        l->addWidget(FooterMemo, 1);
        WarningCourtCB = new QCheckBox(QStringLiteral("Opomena pred utuženje"), CaptionTS);
        WarningCourtCB->setObjectName(QStringLiteral("WarningCourtCB"));
        WarningPaymentCB = new QCheckBox(QStringLiteral("Opomena za plaćanje"), CaptionTS);
        WarningPaymentCB->setObjectName(QStringLiteral("WarningPaymentCB"));
        l->addWidget(WarningCourtCB);
        l->addWidget(WarningPaymentCB);
        PrintIndividualButton = Button(QStringLiteral("PrintIndividualButton"), QStringLiteral("Štampaj pojedinačno"), CaptionTS);
        l->addWidget(PrintIndividualButton, 0, Qt::AlignLeft);
        FinishButton = NavRow(l, CaptionTS, QStringLiteral("FinishButton"), this, QStringLiteral("Završi"));
    }

    connect(NextButton1, &QPushButton::clicked, this, pel::Command([this] { NextButton1Click(); }));
    connect(NextButton2, &QPushButton::clicked, this, pel::Command([this] { NextButton2Click(); }));
    connect(NextButton3, &QPushButton::clicked, this, pel::Command([this] { NextButton3Click(); }));
    connect(NextButton31, &QPushButton::clicked, this, pel::Command([this] { NextButton31Click(); }));
    connect(NextButton32, &QPushButton::clicked, this, pel::Command([this] { NextButton32Click(); }));
    connect(FinishButton, &QPushButton::clicked, this, pel::Command([this] { FinishButtonClick(); }));
    connect(PartnerButton, &QPushButton::clicked, this, pel::Command([this] { SelectPartnerButtonClick(); }));
    connect(ExceptPartnerButton, &QPushButton::clicked, this, pel::Command([this] { SelectPartnerWithoutButtonClick(); }));
    connect(ManagerButton, &QPushButton::clicked, this, pel::Command([this] { SelectManagerButtonClick(); }));
    // Enables just the input that belongs to the chosen partner option; with option 0, all
    // partners, the six inputs are off. Disabled inputs keep their contents, so the user finds
    // them again on switching back, and Options ignores them by testing the same index.
    const auto enablePartner = [this] {
        const int i = PartnerRG->ItemIndex();
        PartnerEdit->setEnabled(i == 1);
        PartnerButton->setEnabled(i == 1);
        PartnerWithoutEdit->setEnabled(i == 2);
        ExceptPartnerButton->setEnabled(i == 2);
        PartnerTypeCB->setEnabled(i == 3);
        PartnerWithoutTypeCB->setEnabled(i == 4);
    };
    const auto enableManager = [this] {
        ManagerEdit->setEnabled(ManagerRG->ItemIndex() == 1);
        ManagerButton->setEnabled(ManagerRG->ItemIndex() == 1);
    };
    // The order is a contract: enablePartner, NextButton2Click and the switch in Options use the
    // positions 0 to 4 as numbers. A new entry in the middle would shift their meaning in all
    // three.
    PartnerRG->SetItems({PART_ALL, PART_EXACT, PART_WITHOUT_EXACT, PART_TYPE, PART_WITHOUT_TYPE});
    ManagerRG->SetItems({MANAG_ALL, MANAG_EXACT});
    connect(PartnerRG->Group(), &QButtonGroup::idToggled, this, enablePartner);
    connect(ManagerRG->Group(), &QButtonGroup::idToggled, this, enableManager);
    // The items were set before the signals were connected, so the first state has to be applied
    // by hand.
    enablePartner();
    enableManager();
    // Ticking all warehouses only disables the list and leaves its ticks; Options skips the list
    // in that case.
    connect(AllWarehousesCB, &QCheckBox::toggled, this, [this](bool all) { WarehouseCLB->setEnabled(!all); });
}

// Fills the widgets in two layers: built-in defaults first, then the stored settings and lists
// where a connection exists. Without a connection the form still opens, with defaults and empty
// choice lists.
void TDebtWizardForm::InitValues()
{
    WelcomeLabel->setText(QStringLiteral("Dobrodošli u čarobnjak otvorenih stavki\n\n"
                                         "Ovaj čarobnjak će Vam omogućiti da dobijete listu otvorenih stavki."));
    const QDate today = QDate::currentDate();
    const QString todayText = today.toString(DATE_FMT);
    // The payment period starts one year back plus a day, so with today included it covers exactly
    // one year: on the 15th of June it begins on the 16th of June of the year before.
    QString startDoc = QStringLiteral("2005-01-01"), startInterest = startDoc, monthly = QStringLiteral("0"),
            annual = monthly, startPayment = today.addYears(-1).addDays(1).toString(DATE_FMT);
    int offset = 0;
    bool valute = false;
    if (m_dm.ZConnection()) {
        TDBIniFile ini(&m_dm.connection());
        // The section is fetched once and the single values are then taken from that result.
        const TDBIniValues v = ini.ReadSections({SECTION});
        // Reads a stored date and falls back to the default when it is missing or unreadable, so
        // the edit gets a valid date in DATE_FMT either way.
        const auto date = [&v](const char *key, const QString &def) {
            const QString s = v.ReadString(SECTION, QString::fromLatin1(key), QString());
            if (s.isEmpty())
                return def;
            // The save buttons store a date as the settings store keeps dates (a day number).
            bool number = false;
            // Both decimal signs are accepted: 45000,5 is read as 45000.5. A date text with dashes
            // does not convert to a number and takes the other path.
            const double serial = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&number);
            // The number's fraction is dropped with the time of day. For a text just the first ten
            // characters count, so a time following the date does no harm; a text in another date
            // order gives an invalid date and thus the default.
            const QDate d = number ? pel::serialToDateTime(serial).date() : QDate::fromString(s.left(10), DATE_FMT);
            return d.isValid() ? d.toString(DATE_FMT) : def;
        };
        startDoc = date("StartDocDate", startDoc);
        startInterest = date("StartInterestDate", startInterest);
        startPayment = date("StartPaymentDate", startPayment);
        offset = v.ReadInteger(SECTION, QStringLiteral("Offset"), 0);
        // The rates stay text and are taken over as stored; whether they are numbers is decided in
        // NextButton3Click.
        monthly = v.ReadString(SECTION, QStringLiteral("InterestMonthlyRate"), monthly);
        annual = v.ReadString(SECTION, QStringLiteral("InterestAnnualRate"), annual);
        valute = v.ReadBool(SECTION, QStringLiteral("Valute"), false);
    }
    StartDateE->setText(startDoc);
    for (QLineEdit *e : {EndDateE, ValuteEndDateE, PaymentEndDateE, InterestEndDateE, EndDateE1, EndDateE32})
        e->setText(todayText);
    InterestStartDateE->setText(startInterest);
    StartDateE1->setText(startPayment);
    // From the first of January to today lies within one year, so the default period meets the
    // same-year rule NextButton32Click applies to account cards.
    StartDateE32->setText(QDate(today.year(), 1, 1).toString(DATE_FMT));
    OffsetSE->setValue(offset);
    InterestRateE->setText(monthly);
    InterestAnnualRateE->setText(annual);
    ValuteCB->setChecked(valute);
    OrganizationUnitCB->clear();
    PartnerTypeCB->clear();
    PartnerWithoutTypeCB->clear();
    if (m_dm.ZConnection()) {
        OrganizationUnitCB->addItems(m_dm.connection()
                                         .select(QStringLiteral("SELECT DISTINCT organizationunit FROM warehouse "
                                                                "WHERE organizationunit IS NOT NULL AND organizationunit <> '' "
                                                                "ORDER BY organizationunit"))
                                         .stringColumn());
        // One query feeds both combo boxes, the type to include and the type to leave out. Null
        // and empty types are filtered out, since an empty text stands for nothing chosen.
        const QStringList types = m_dm.connection()
                                      .select(QStringLiteral("SELECT DISTINCT partnertype FROM partner WHERE partnertype IS NOT NULL "
                                                             "AND partnertype <> '' ORDER BY partnertype"))
                                      .stringColumn();
        PartnerTypeCB->addItems(types);
        PartnerWithoutTypeCB->addItems(types);
    }
    // Filling an empty combo box selects its first entry. Going back to -1 makes currentText()
    // empty, which means no unit here and lets NextButton2Click notice a missing partner type.
    OrganizationUnitCB->setCurrentIndex(-1);
    PartnerTypeCB->setCurrentIndex(-1);
    PartnerWithoutTypeCB->setCurrentIndex(-1);
    // The positions must agree with the dk constants, because Kind() returns the bare index. Some
    // tests also compare by size, such as kind <= dkBadDebit and kind >= dkPartnerCard, so even
    // the grouping of the entries matters.
    DirectionRG->SetItems({CREDIT_TYPE, DEBIT_TYPE, PAYMENT_TYPE, ADVANCE_PAYMENT_TYPE, BAD_CREDIT_TYPE, BAD_DEBIT_TYPE,
                           SUM_CREDIT_TYPE, SUM_DEBIT_TYPE, CONTO_TYPE, PART_CARD_TYPE, CONTO_PART_CARD_TYPE,
                           COMPENSATION_TYPE, SUM_PARTNER_TYPE, INTEREST_TYPE});
    PartnerCardTypeRG->SetItems({PART_CARD_ALL_TYPE, PART_CARD_PUR_TYPE, PART_CARD_SUP_TYPE});
    AllWarehousesCB->setText(QString::fromUtf8(ALL_WARE_CB_CAP));
    // Runs parallel to COL_TITLES: name and title are paired by position, so the two have to be
    // changed together. Fields after these ten, such as ResponsiblePerson, get no label here.
    const char *billColumns[] = {"DocumentDescription", "Partner", "PartnerCity", "DocumentDate", "ValuteDate",
                                 "DaysOutValute", "DocumentCurrency", "DocumentValue", "Paid", "Rest"};
    for (int i = 0; i < 10; ++i)
        Lists->BillCDS->fieldByName(QString::fromLatin1(billColumns[i])).setDisplayLabel(QString::fromUtf8(COL_TITLES[i]));
    const char *payColumns[] = {"StatementNumber", "StatementCurrency", "Partner", "PartnerCity", "StatementDate",
                                "StatementDebit", "StatementCredit"};
    for (int i = 0; i < 7; ++i)
        Lists->PaymentCDS->fieldByName(QString::fromLatin1(payColumns[i])).setDisplayLabel(QString::fromUtf8(PAY_COL_TITLES[i]));
    // -1 stands for not chosen. This also wipes a partner set earlier, which is why a preset
    // partner must be passed in after the constructor has finished.
    SelectedPartnerID = ExceptPartnerID = SelectedManagerID = -1;
}

// Presets the partner the wizard was called with. An id of 0 or less is stored but selects
// nothing: the option stays as it was, and should the user pick the exact-partner option,
// NextButton2Click asks for a real choice.
void TDebtWizardForm::SetPartner(int PartnerID, const QString &PartnerName)
{
    SelectedPartnerID = PartnerID;
    if (PartnerID > 0) {
        PartnerEdit->setText(PartnerName);
        PartnerRG->SetItemIndex(1);
    }
}

// The index of the chosen entry, to be compared with the dk constants. It is read live, so going
// back and choosing another kind takes effect without any reset.
int TDebtWizardForm::Kind() const
{
    return DirectionRG->ItemIndex();
}

// Snapshot of the widgets as the loaders want it. Dates are passed as trimmed text without a
// check, so the calling button handler has to run CheckDates on the ones it needs first.
TDebtListOptions TDebtWizardForm::Options() const
{
    TDebtListOptions o;
    o.Kind = Kind();
    // At most one partner field is set; the others keep their defaults of -1 or empty. An id left
    // from an earlier choice therefore does not leak into a list made with another option.
    switch (PartnerRG->ItemIndex()) {
    case 1: o.Filter.PartnerID = SelectedPartnerID; break;
    case 2: o.Filter.ExceptPartnerID = ExceptPartnerID; break;
    case 3: o.Filter.PartnerType = PartnerTypeCB->currentText(); break;
    case 4: o.Filter.ExceptPartnerType = PartnerWithoutTypeCB->currentText(); break;
    default: break;
    }
    o.Filter.UserID = ManagerRG->ItemIndex() == 1 ? SelectedManagerID : -1;
    const bool payments = o.Kind == dkPayment || o.Kind == dkAdvancePayment;
    // The payment lists have their own checkbox on their own page. For the other kinds a hidden
    // box counts as unticked, so a tick from an earlier pass has no effect. isHidden() tells
    // whether the box itself was hidden; isVisible() would also be false while another page is in
    // front.
    o.Filter.ActiveOnly = payments ? PartnerActiveCB1->isChecked() : PartnerActiveCB->isChecked() && !PartnerActiveCB->isHidden();
    o.StartDate = StartDateE->text().trimmed();
    o.EndDate = EndDateE->text().trimmed();
    o.ValuteEndDate = ValuteEndDateE->text().trimmed();
    o.PaymentEndDate = PaymentEndDateE->text().trimmed();
    o.WithinTerm = ValuteCB->isChecked();
    o.Offset = OffsetSE->value();
    o.ZeroValues = ZeroValuesCB->isChecked();
    o.OnlyTotals = OnlyTotalsCB->isChecked();
    // PrepareStartDate hides the row around the combo, not the combo itself, so its visibility is
    // asked relative to the page. With the row hidden the unit is empty and an old choice does not
    // narrow the list.
    o.OrganizationUnit = OrganizationUnitCB->isVisibleTo(StartDateTS) ? OrganizationUnitCB->currentText() : QString();
    o.PaymentStartDate = StartDateE1->text().trimmed();
    o.PaymentEndDate1 = EndDateE1->text().trimmed();
    o.CardStartDate = StartDateE32->text().trimmed();
    o.CardEndDate = EndDateE32->text().trimmed();
    o.CardType = o.Kind == dkPartnerCard ? PartnerCardTypeRG->ItemIndex() : 0;
    // Collects the ticked warehouses as a comma-separated list: ticks on 3 and 7 give "3,7". It is
    // empty both when all warehouses are wanted and when none is ticked; NextButton32Click refuses
    // the second case. Converting through toInt() leaves nothing but numbers in the text.
    if (!AllWarehousesCB->isChecked()) {
        QStringList ids;
        for (int i = 0; i < WarehouseCLB->count(); ++i)
            if (WarehouseCLB->item(i)->checkState() == Qt::Checked)
                ids << QString::number(WarehouseCLB->item(i)->data(Qt::UserRole).toInt());
        o.CardWarehouseIDs = ids.join(QLatin1Char(','));
    }
    o.SumByStatement = PaymentsSumCB->isChecked();
    // The two account combos sit on different pages and are filled separately, so the kind decides
    // which one counts.
    o.ContoCode = o.Kind == dkContoPartnerCard ? ContoPartnerCardCB->currentText() : ContoCB->currentText();
    // Read from the settings on each call, and just for the two account kinds, which spares the
    // others a query; elsewhere the option keeps its default.
    if (m_dm.ZConnection() && (o.Kind == dkConto || o.Kind == dkContoPartnerCard))
        o.JoinSameDay = TDBIniFile(&m_dm.connection()).ReadBool(SECTION, QStringLiteral("JoinSpecInvoicesOnDate"), false);
    return o;
}

void TDebtWizardForm::NextButton1Click()
{
    MoveTo(DirectionTS);
}

// Checks that the direction page is complete before any date page opens, then prepares and opens
// the page for the kind. The checks stop at the first problem, leaving the user on the page after
// one warning.
void TDebtWizardForm::NextButton2Click()
{
    const int p = PartnerRG->ItemIndex();
    // Valid ids are positive: -1 means never chosen, and 0 can come from SetPartner.
    if ((p == 1 && SelectedPartnerID <= 0) || (p == 2 && ExceptPartnerID <= 0)) {
        pel::ShowWarning(QString::fromUtf8(PART_UNDEF_WRN));
        return;
    }
    if ((p == 3 && PartnerTypeCB->currentText().isEmpty()) || (p == 4 && PartnerWithoutTypeCB->currentText().isEmpty())) {
        pel::ShowWarning(QString::fromUtf8(PART_TYPE_UNDEF_WRN));
        return;
    }
    if (ManagerRG->ItemIndex() == 1 && SelectedManagerID <= 0) {
        pel::ShowWarning(QString::fromUtf8(MANAG_UNDEF_WRN));
        return;
    }
    const int kind = Kind();
    // Cards and compensation deal with a single partner, so only the exact-partner option will do.
    // By this point that option is known to have a valid id.
    if ((kind == dkPartnerCard || kind == dkContoPartnerCard || kind == dkCompensation) && p != 1) {
        pel::ShowWarning(QString::fromUtf8(PART_EXACT_WRN));
        return;
    }
    // Shows the account code and keeps the id as the entry's data. Refilling selects the first
    // account again, so a choice made in an earlier pass is lost. An empty result leaves nothing
    // selected.
    const auto fillAccounts = [this](QComboBox *cb) {
        cb->clear();
        for (const auto &[id, code] : m_dm.PartnerAccounts())
            cb->addItem(code, id);
        cb->setCurrentIndex(cb->count() > 0 ? 0 : -1);
    };
    switch (kind) {
    case dkPartnerCard:
        // Both card kinds share this page and its widgets keep the state of the last pass, so each
        // branch has to show its own parts as well as hide the other's.
        PartnerCardTypeRG->show();
        AllWarehousesCB->show();
        AllWarehousesCB->setChecked(true);
        WarehouseGB->show();
        PaymentsSumCB->show();
        ContoPartnerCardLabel->hide();
        ContoPartnerCardCB->hide();
        WarehouseCLB->clear();
        for (const pel::SqlRow &row : m_dm.connection().select(
                 QStringLiteral("SELECT warehouseid, name FROM warehouse WHERE active = 'y' ORDER BY name"))) {
            auto *item = new QListWidgetItem(row[1].toString(), WarehouseCLB);
            // The explicit check state is what makes a box appear beside the name; the id goes
            // into the item's user data, where Options picks it up.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            item->setData(Qt::UserRole, row[0].toInt());
        }
        // toggled fires only when the tick changes. Setting the state here makes the list match
        // the ticked box even if the box was ticked already.
        WarehouseCLB->setEnabled(false);
        MoveTo(PeriodTS);
        return;
    case dkContoPartnerCard:
        PartnerCardTypeRG->hide();
        AllWarehousesCB->hide();
        WarehouseGB->hide();
        PaymentsSumCB->hide();
        ContoPartnerCardLabel->show();
        ContoPartnerCardCB->show();
        fillAccounts(ContoPartnerCardCB);
        MoveTo(PeriodTS);
        return;
    case dkPayment:
    case dkAdvancePayment:
        MoveTo(StartDateTS1);
        return;
    default:
        break;
    }
    // The remaining kinds share one date page, which has to be arranged for the kind before it is
    // shown.
    PrepareStartDate(kind);
    if (kind == dkConto)
        fillAccounts(ContoCB);
    MoveTo(StartDateTS);
}

// Arranges the shared date page for one kind. Since widgets stay as the previous kind left them,
// the normal path first restores a common state and then takes away or adds what the kind needs.
void TDebtWizardForm::PrepareStartDate(int kind)
{
    if (kind == dkInterest) {
        InterestBox->show();
        StartDateRow->show();
        // Hides the row that Row() built around the edit; hiding just the edit would leave its
        // label standing.
        EndDateE->parentWidget()->hide();
        OffsetRow->hide();
        ValuteEndRow->hide();
        ValuteCB->hide();
        OrganizationUnitRow->hide();
        ZeroValuesCB->hide();
        OnlyTotalsCB->hide();
        ContoLabel->hide();
        ContoCB->hide();
        return;
    }
    InterestBox->hide();
    EndDateE->parentWidget()->show();
    OffsetRow->show();
    ValuteEndRow->show();
    ValuteCB->show();
    PartnerActiveCB->show();
    OnlyTotalsCB->show();
    PaymentEndRow->hide();
    ContoLabel->hide();
    ContoCB->hide();
    OffsetRow->setEnabled(true);
    if (kind == dkSumCredit || kind == dkSumDebit || kind == dkConto || kind == dkCompensation ||
        kind == dkPartnersSummary) {
        // The kinds in this group begin with the end date alone, without start date or unit;
        // dkConto gets its start date back below.
        OrganizationUnitRow->hide();
        StartDateRow->hide();
        ZeroValuesCB->show();
        if (kind == dkCompensation || kind == dkPartnersSummary) {
            ZeroValuesCB->hide();
            // Unticked as well as hidden, because Options reads this box without asking whether it
            // is visible. A tick from an earlier list would otherwise still apply.
            ZeroValuesCB->setChecked(false);
            OnlyTotalsCB->hide();
        }
        if (kind == dkConto) {
            // Adjusts the group's layout for the account list. What remains is start, end and
            // payment end date, the offset, the account and the totals box; term, activity and
            // zero-value choices are gone.
            StartDateRow->show();
            ZeroValuesCB->hide();
            ZeroValuesCB->setChecked(false);
            ContoLabel->show();
            ContoCB->show();
            PaymentEndRow->show();
            ValuteEndRow->hide();
            ValuteCB->hide();
            PartnerActiveCB->hide();
        }
    } else {
        OrganizationUnitRow->show();
        StartDateRow->show();
        if (kind == dkBadCredit || kind == dkBadDebit) {
            ZeroValuesCB->hide();
            ZeroValuesCB->setChecked(false);
        } else
            ZeroValuesCB->show();
    }
}

// Checks the edits in the given order and stops at the first bad one, which gets the message and
// the focus. The order passed in should therefore follow the page from top to bottom.
bool TDebtWizardForm::CheckDates(std::initializer_list<QLineEdit *> Edits)
{
    for (QLineEdit *e : Edits) {
        // An empty result means the text is accepted; otherwise it is the message to show.
        const QString error = CheckDateText(e->text());
        if (!error.isEmpty()) {
            pel::ShowError(error);
            e->setFocus();
            return false;
        }
    }
    return true;
}

// Validates, loads and then shows, in that order, so a refused input leaves both the page and the
// previously loaded list untouched. The interest list goes its own way because it has other inputs
// and another loader.
void TDebtWizardForm::NextButton3Click()
{
    const int kind = Kind();
    if (kind == dkInterest) {
        bool monthlyOk = false, annualOk = false;
        // The values are thrown away, only success counts; InterestOptions converts again later.
        // The conversion takes a dot as decimal sign whatever the locale, so 1.5 passes, while 1,5
        // and an empty field are refused.
        InterestRateE->text().trimmed().toDouble(&monthlyOk);
        InterestAnnualRateE->text().trimmed().toDouble(&annualOk);
        if (!monthlyOk || !annualOk) {
            pel::ShowError(QString::fromUtf8(INTEREST_RATE_ERR));
            return;
        }
        if (!CheckDates({StartDateE, InterestStartDateE, InterestEndDateE}))
            return;
        LoadInterestCDS();
        MoveTo(InterestListTS);
        return;
    }
    // The payment end date is checked for dkConto alone, because its row is hidden for the other
    // kinds that get this far.
    if (!CheckDates({StartDateE, EndDateE, ValuteEndDateE}) || (kind == dkConto && !CheckDates({PaymentEndDateE})))
        return;
    const TDebtListOptions o = Options();
    // An account list has to stay within one calendar year: March to November of the same year
    // passes, December to January does not. It comes after CheckDates, so the years are taken from
    // texts already accepted.
    if (kind == dkConto && QDate::fromString(o.StartDate, DATE_FMT).year() != QDate::fromString(o.EndDate, DATE_FMT).year()) {
        pel::ShowError(QString::fromUtf8(CONTO_DATE_ERR));
        return;
    }
    QWidget *page = UnpaidListTS;
    {
        // The block limits the wait cursor to the loading; it is over before the buttons are set
        // and the page changes.
        pel::HourGlass wait;
        switch (kind) {
        case dkPartnersSummary:
            Lists->LoadPartnersSummaryCDS(o);
            page = PartnersSummaryTS;
            break;
        case dkCompensation:
            Lists->LoadPartnerCompensationCDS(o);
            page = PartnerCompensationTS;
            break;
        case dkConto:
            Lists->LoadContoBillCDS(o);
            break;
        case dkSumCredit:
        case dkSumDebit:
            Lists->LoadSummaryBillCDS(o);
            break;
        // Credit, debit and both bad kinds share this loader, which tells them apart by the Kind
        // inside the options.
        default:
            Lists->LoadBillCDS(o);
            break;
        }
    }
    if (page == UnpaidListTS) {
        // The unpaid page serves several kinds, so its buttons are set anew after each load.
        // linking compares by position: it holds for the plain and bad document lists and fails
        // from the sum lists onward. Payment orders are offered for the two debit lists only.
        const bool documents = kind != dkConto;
        const bool linking = kind <= dkBadDebit;
        ShowDocumentButton->setEnabled(documents);
        ShowPaymentsButton->setEnabled(linking);
        LinkPaymentButton->setEnabled(linking);
        UnlinkPaymentButton->setEnabled(linking);
        PaymentErrandsBitBtn->setEnabled(kind == dkDebit || kind == dkSumDebit);
    }
    MoveTo(page);
}

// Reached for two kinds only, as NextButton2Click sends nothing but payments and advance payments
// to this page; that is why a plain else is enough.
void TDebtWizardForm::NextButton31Click()
{
    if (!CheckDates({StartDateE1, EndDateE1}))
        return;
    {
        pel::HourGlass wait;
        if (Kind() == dkPayment)
            Lists->LoadPaymentCDS(Options());
        else
            Lists->LoadAdvancePaymentCDS(Options());
    }
    // Both kinds fill the same page, so the button must also be switched off again for advance
    // payments.
    LinkDocumentButton->setEnabled(Kind() == dkPayment);
    MoveTo(PaymentsListTS);
}

// Serves both card kinds with the same two date edits and the same result page; they differ in
// their extra check and in the loader.
void TDebtWizardForm::NextButton32Click()
{
    if (!CheckDates({StartDateE32, EndDateE32}))
        return;
    const TDebtListOptions o = Options();
    if (Kind() == dkPartnerCard) {
        // Without this the empty list would reach the loader looking just like the choice of all
        // warehouses.
        if (!AllWarehousesCB->isChecked() && o.CardWarehouseIDs.isEmpty()) {
            pel::ShowWarning(QString::fromUtf8(WRN_SELECT_WAR));
            return;
        }
        pel::HourGlass wait;
        Lists->LoadPartnerCardCDS(o);
    } else {
        // The same one-year rule as for the account list, tested before the wait cursor appears
        // and anything is loaded.
        if (QDate::fromString(o.CardStartDate, DATE_FMT).year() != QDate::fromString(o.CardEndDate, DATE_FMT).year()) {
            pel::ShowError(QString::fromUtf8(CONTO_DATE_ERR));
            return;
        }
        pel::HourGlass wait;
        Lists->LoadContoPartnerCardCDS(o);
    }
    MoveTo(PartnerCardTS);
}

// Suggests title and header or footer text for the print. The texts are written anew on each pass,
// so what the user typed on the caption page is replaced after going back and forward again.
void TDebtWizardForm::NextButton4Click()
{
    const int kind = Kind();
    // Both dates are filled in by one arg() call, so the text put in for the first place is not
    // searched again for the second.
    const QString headerFmt = QStringLiteral("Od datuma %1\r\nDo datuma %2");
    // The kinds from dkPartnerCard on have no warning letters. The boxes are unticked as well as
    // hidden, so a tick from an earlier list does not survive out of sight.
    if (kind >= dkPartnerCard) {
        WarningCourtCB->hide();
        WarningCourtCB->setChecked(false);
        WarningPaymentCB->hide();
        WarningPaymentCB->setChecked(false);
        switch (kind) {
        case dkPartnerCard:
        case dkContoPartnerCard: {
            QStringList title{QStringLiteral("Kartica partnera")};
            // The ordinary card names its type between the fixed words and the partner, giving
            // three parts joined by dashes; the account card has two.
            if (kind == dkPartnerCard)
                title << PartnerCardTypeRG->ItemText(PartnerCardTypeRG->ItemIndex());
            title << PartnerEdit->text();
            CaptionEdit->setText(title.join(QStringLiteral(" - ")));
            // The memo holds the period and stands as a header here, hence the label is changed
            // along with it.
            HeaderFooterLabel->setText(QStringLiteral("Zaglavlje:"));
            FooterMemo->setPlainText(headerFmt.arg(StartDateE32->text(), EndDateE32->text()));
            break;
        }
        case dkCompensation:
            CaptionEdit->setText(QString::fromUtf8(COMPENSATION_TYPE));
            HeaderFooterLabel->setText(QStringLiteral("Podnožje:"));
            FooterMemo->clear();
            break;
        case dkPartnersSummary:
            CaptionEdit->setText(QString::fromUtf8(SUM_PARTNER_TYPE));
            HeaderFooterLabel->setText(QStringLiteral("Podnožje:"));
            FooterMemo->clear();
            break;
        // The interest list is the one kind left at this point, and its header names the interest
        // period, not the document dates.
        default:
            CaptionEdit->setText(QString::fromUtf8(INTEREST_TYPE));
            HeaderFooterLabel->setText(QStringLiteral("Zaglavlje:"));
            FooterMemo->setPlainText(headerFmt.arg(InterestStartDateE->text(), InterestEndDateE->text()));
            break;
        }
    } else {
        HeaderFooterLabel->setText(QStringLiteral("Podnožje:"));
        const QString conto = ContoCB->currentText();
        // Credit lists allow warning letters outright. For the account list the first digit of the
        // code decides: an account 310 gets none, an account 430 does.
        const bool warnings = kind == dkCredit || kind == dkSumCredit ||
                              (kind == dkConto ? !conto.startsWith(QLatin1Char('3')) : conto.startsWith(QLatin1Char('4')));
        WarningCourtCB->setVisible(warnings);
        WarningPaymentCB->setVisible(warnings);
        if (!warnings) {
            WarningCourtCB->setChecked(false);
            WarningPaymentCB->setChecked(false);
        }
        // Where warnings are not offered the ticks were just removed, so the title is the plain
        // statement. If both boxes are ticked, the court warning wins because it is tested first.
        CaptionEdit->setText(WarningCourtCB->isChecked()     ? QStringLiteral("Opomena pred utuženje")
                             : WarningPaymentCB->isChecked() ? QStringLiteral("Opomena za plaćanje")
                                                             : QStringLiteral("Izvod otvorenih stavki"));
        LoadUnpaidAnnotation();
    }
    // The caption page is shared by the kinds, so the button is both enabled and disabled here,
    // depending on the list just shown.
    PrintIndividualButton->setEnabled(!(kind == dkPayment || kind == dkAdvancePayment || kind == dkPartnerCard ||
                                        kind == dkCompensation || kind == dkPartnersSummary));
    MoveTo(CaptionTS);
}

void TDebtWizardForm::FinishButtonClick()
{
    close();
}

// Opens the document of the current row through the document module. An empty list or a wizard
// without a console makes the click do nothing.
void TDebtWizardForm::ShowDocumentClick()
{
    pel::MemTable &t = *Lists->BillCDS;
    if (t.isEmpty())
        return;
    // A row without a document yields 0 here, and there is nothing to open for it.
    const int id = t.fieldByName(QStringLiteral("DocumentID")).value().toInt();
    if (id <= 0 || !m_console)
        return;
    pel::IntfPtr<IDocument> document;
    if (!m_console->FindModule(document)) {
        pel::ShowError(pel::Format(QString::fromUtf8(CMN_NO_MODULE), {QString::fromUtf8(CMN_MOD_DOCUMENT_NAME)}));
        return;
    }
    document->OpenDocument(id);
}

// One routine for the partner to include and the one to leave out; Except picks which id and which
// edit are written.
void TDebtWizardForm::ChoosePartner(bool Except)
{
    if (!m_console)
        return;
    // Without the partner module the choice simply stays as it is.
    pel::IntfPtr<IPartner> partner;
    if (!m_console->FindModule(partner))
        return;
    // Cancelling the selection returns early with both the old id and the old name in place. They
    // are set together afterwards, so the name shown belongs to the id used.
    TPartnerDesc desc;
    if (!partner->GetPartner(desc))
        return;
    (Except ? ExceptPartnerID : SelectedPartnerID) = desc.PartnerID;
    (Except ? PartnerWithoutEdit : PartnerEdit)->setText(desc.Name);
}

// Works like ChoosePartner, with users from the security module: no console, no module or a
// cancelled dialog leaves the earlier person standing.
void TDebtWizardForm::ChooseManager()
{
    if (!m_console)
        return;
    pel::IntfPtr<ISecurity> security;
    if (!m_console->FindModule(security))
        return;
    TUserDesc user;
    if (!security->ChooseUser(user))
        return;
    SelectedManagerID = user.UserID;
    ManagerEdit->setText(user.FirstName + QLatin1Char(' ') + user.LastName);
}

// Sorts by switching the table's active index and moves no rows itself. Indexes are named after
// the field with A for ascending or D for descending: clicking Partner selects PartnerA, a second
// click PartnerD, a third PartnerA again.
void TDebtWizardForm::TitleClick(pel::DataGrid *Grid, pel::MemTable *Table, int Column)
{
    // Columns may have been moved and fields hidden, so the clicked column number is translated to
    // a field number first.
    const int field = Grid->dataSetModel()->fieldIndexOfColumn(Column);
    if (field < 0)
        return;
    const QString name = Table->field(field).fieldName();
    // A field without an ascending index is not sortable and its title does nothing. Only the A
    // name is tested, so a table offering it has to define the D index too.
    if (!Table->indexNames().contains(name + QLatin1Char('A')))
        return;
    // True only if this very field is sorted ascending now; a click on another column therefore
    // starts with ascending order.
    const bool ascending = Table->indexName() == name + QLatin1Char('A');
    Table->setIndexName(name + (ascending ? QLatin1Char('D') : QLatin1Char('A')));
}

TInterestOptions TDebtWizardForm::InterestOptions() const
{
    // Only the filter is taken from the general options, so partner, person and activity are read
    // by the same rules as for the other lists.
    const TDebtListOptions list = Options();
    TInterestOptions o;
    o.Filter = list.Filter;
    o.StartDate = StartDateE->text().trimmed();
    o.InterestStartDate = InterestStartDateE->text().trimmed();
    o.InterestEndDate = InterestEndDateE->text().trimmed();
    // A rate that is not a number counts as 0 (the next button has refused it already).
    o.MonthlyRate = InterestRateE->text().trimmed().toDouble();
    o.AnnualRate = InterestAnnualRateE->text().trimmed().toDouble();
    return o;
}

void TDebtWizardForm::LoadInterestCDS()
{
    // Expects rates and dates already checked by NextButton3Click; nothing is validated here. The
    // wait cursor lasts until the function returns.
    pel::HourGlass wait;
    Interest->LoadInterestCDS(InterestOptions());
}

void TDebtWizardForm::InterestLegalRatesButtonClick()
{
    auto *form = new TLegalRatesForm(m_dm, this);
    form->exec();
}

// Prints from the hidden totals grid, so its column list decides what appears on paper. The dates
// are passed as they stand in the edits and only label the period; nothing is reloaded, so the
// totals are those of the last load.
void TDebtWizardForm::PrintPartnerTotalButtonClick()
{
    if (!m_console)
        return;
    PrintInterestPartnerTotals(*m_console, *Interest, InterestPartnerTotalDBG, QString::fromUtf8(INTEREST_TYPE),
                               InterestStartDateE->text(), InterestEndDateE->text());
}

} // namespace debtwizard
