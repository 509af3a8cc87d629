/*
 * Builds the document options page and moves its values between the widgets and two stores: the
 * company's settings in the database and a local settings file. The tables kChecks and
 * kDescriptions drive the creation, loading and saving of most controls, so a new row there is
 * handled in all three places. The controls are found by their settings key, which is why build
 * has to run before OptionsToControls or ControlsToOptions. TOptionsForm loads the page when it is
 * constructed and saves it on OK. Saving writes the local file, then the database, and finally
 * copies some values into the data module for the running program.
 */
#include "DocumentOptionsUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/DBIniFiles.h"
#include "core/PelConstUtils.h"
#include "core/PelUtils.h"
#include "forms/DialogButtons.h"
#include "forms/RunCommand.h"
#include "forms/SmallDialogs.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/IniFile.h"

#include "DocumentForms.h"
#include "DocumentShell.h"
#include "core/InvoiceDMUnit.h"

namespace document {

namespace {

// Captions contain letters such as 'č' that Latin-1 lacks, so they are decoded as UTF-8. Keys and
// object names are plain ASCII and use QLatin1String instead.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Section name in both stores: database options and local options use it alike, and
// CheckDef::Local tells which store a check box belongs to.
const QString kDocument = QStringLiteral("Document");
// Database section of the printed captions, with the document-type letter as the key.
const QString kPrintName = QStringLiteral("DocumentPrintName");
// Stored in place of a date when no period is closed. The option has no separate on/off value, so
// this date must stay below kFirstClosedPeriod.
const QDate kNoClosedPeriod(2001, 1, 1);
// The earliest date that counts as a closed period; loading and saving both compare with it.
const QDate kFirstClosedPeriod(2001, 1, 2);

// One plain on/off option. Key serves as the settings key, the lookup key in m_checks and, with
// "CB" appended, the object name, so renaming it also loses the value stored under the old name.
struct CheckDef
{
    const char *Key;
    const char *Caption;
    int Tab; // 1, 2: "Opcije dokumenata 1/2"; 3: fiscal
    // The state shown when the store has no value for the key.
    bool Default;
    // True keeps the option in the local settings file, false in the database.
    bool Local;
};

// Every check box of the page, in the order shown.
const CheckDef kChecks[] = {
    {"VATInvoice", "PDV račun", 1, true, false},
    {"WarehousePrice", "Cene se vode po magacinima", 1, false, false},
    {"AutoPriceChange", "Automatski kreiraj Nivelaciju", 1, false, false},
    {"FOnlyFreeAmount", "Samo slobodna količina", 1, false, false},
    {"MultipleItem", "Dozvoli više stavki za isti proizvod u izlaznim dokumentima", 1, false, false},
    {"AutoFullPriceChange", "Kreiraj Nivelaciju za ceo lager (za izlazne dokumente)", 1, false, false},
    {"AutoPrintDefault", "Automatski štampaj sa podrazumevanim podešavanjima", 1, false, false},
    {"ApplyDocPrices", "Pitaj za promenu cena na kartici proizvoda", 1, true, false},
    {"ChangeWarehouseCopyDocument", "Promeni magacin pri kopiranju dokumenta", 1, false, false},
    {"AutoInvoiceVAT", "Automatski kreiraj PDV stavku za izlazne dokumente", 1, false, false},
    {"VATDocument", "Prikaži obračun PDV-a u ostalim dokumentima", 1, false, false},
    {"DocumentValuteDateChange", "Ne dozvoli menjanje datuma valute kada je dokument proknjižen", 1, false, false},
    {"NotCompareDocAndWarePrices", "Ne poredi cene u dokumentu i magacinu pri proknjiženju", 1, false, false},
    {"VATDocumentIssueDate", "Koristi datum izdavanja kao PDV datum za ulazne dokumente", 1, true, false},
    {"ApplyDocProdName", "Pitaj za promenu imena proizvoda ako se razlikuje u dokumentu", 1, false, false},
    {"AskToCreateReceiptVAT", "Pitaj za kreiranje PDV stavke za ulazne dokumente", 1, true, false},
    {"MultipleReceiptItem", "Dozvoli više stavki za isti proizvod u ulaznim dokumentima", 1, false, false},
    {"AutoReceiptVAT", "Automatski kreiraj PDV stavku za Kalkulaciju", 1, false, false},
    {"AutoApplyInPrices", "Automatski promeni cene na kartici proizvoda", 1, false, false},
    {"StockCardsForRetail", "Kreiraj robne kartice za maloprodajne magacine", 1, false, false},
    {"DocumentCommentChange", "Ne dozvoli menjanje komentara kada je dokument proknjižen", 1, false, false},
    {"AutoDefaults", "Automatski primeni Predef.", 1, false, false},
    {"AdvanceWithoutPayment", "Dozvoli proknjiženje Avansnog računa bez uplate", 1, false, false},
    {"DocumentNumberChange", "Dozvoli menjanje broja kada je dok. prok.", 1, false, false},
    {"DocumentNumberNotChange", "Ne dozvoli menjanje broja", 1, false, false},
    {"RegisterInAdvance", "Dozvoli proknjiženje/otknjiženje unapred", 1, false, false},
    {"NotNetPriceInInvoice", "Ne prikazuj neto cenu u izlaznim dokumentima", 1, false, false},
    {"LastSupplyPriceInInvoice", "Prikaži poslednju nabavnu cenu u izlaznim dokumentima", 1, false, false},
    {"NotRegisterCreditLimit", "Ne dozvoli proknjiženje dokumenta ako je kreditni limit partnera prekoračen", 1, false,
     false},
    {"FreeAmountOnDate", "Slobodna količina na datum", 1, false, false},
    {"ForceRecommendedPrice", "Forsiraj prepor. cenu sa PDV", 1, false, false},
    {"ForceRecommendedRebate", "Forsiraj prepor. rabat", 1, false, false},
    {"NotChangeRecommendedPrice", "Ne menjaj prepor. cenu sa PDV", 1, false, false},
    {"SpecialRebateInInvoice", "Prikaži spec. rab.", 1, false, false},
    {"InvoiceRoundToTwoDecimalDigits", "Zaokruži na 2 decimale u izlaznim dok.", 1, false, false},
    {"SearchByNameInDocument", "Pretraži po nazivu u dokumentu", 1, false, false},
    {"UseChosenPartnerLastPrice", "Koristi poslednju cenu za izabranog partnera", 1, false, false},
    {"LocalAutoPrintDefault", "Lokalno automatski štampaj", 1, false, true},
    {"LocalAutoDefaults", "Lokalno primeni Predef.", 1, false, true},
    {"LocalMultipleItem", "Lokalno dozvoli više stavki u izlaznim dokumentima", 1, false, true},
    {"LocalMultipleReceiptItem", "Lokalno dozvoli više stavki u ulaznim dokumentima", 1, false, true},
    {"LocalShowRecommendedPriceInReceipt", "Lokalno prikaži prepor. cenu u Kalkulaciji", 1, false, true},
    {"RetailPriceChange", "Ne dozvoli menjanje cene u dokumentu Maloprodaja", 2, false, false},
    {"OnlyQuantityPriceInInventory", "Samo količina i cena u dokumentu Popis", 2, false, false},
    {"InternalTransferOutputPrice", "Dozvoli promenu prve cene u dokumentima Int. prenos i Nivel.", 2, false, false},
    {"KasaSkonto", "Omogući kasa skonto", 2, false, false},
    {"FiscalOptions", "Opcije fiskalizacije", 2, false, false},
    {"KasaSkontoWithoutRebate", "Primeni kasa skonto na vrednost dokumenta bez rabata", 2, false, false},
    {"NotRegisterDifferentValute", "Ne dozvoli proknjiženje dokumenta ako je datum valute veći od podrazumevanog", 2,
     false, false},
    {"OnlyFreeAmountWithoutReservation", "Dozvoli proknjiženje Rezervacije bez obzira na slobodnu količinu", 2, false,
     false},
    {"OnlyFreeAmountWithoutReservedAmount", "Ne koristi rezervisanu količinu kod računanja slobodne količine", 2, false,
     false},
    {"DocumentIssueDateChange", "Ne menjaj datum izdavanja Rezervacije pri promeni datuma", 2, false, false},
    {"AutoPLURetailWarehouse", "Auto PLU za maloprodajni magacin", 2, false, false},
    {"DefaultValuteDateCalculatedFromIssueDate",
     "Odredi predefinisani datum valute partnera u odnosu na datum izdavanja", 2, false, false},
    {"ChangeExchangeListCopyReservation", "Promeni kursnu listu pri kopiranju Rezervacije", 2, false, false},
    {"DocumentQuantityMultipleMinimalOrder",
     "Količina u Rezervaciji ili Porudžbini mora biti umnožak min. kol. za poručivanje", 2, false, false},
    {"AutoIntPriceRetailWarehouse", "Auto celobrojna vrednost za prodajnu cenu sa porezom u maloprodajnom magacinu", 2,
     false, false},
    {"FreeReservedAmountWithInternalTransfer", "Oslobodi rezervisanu količinu Internim prenosom", 2, false, false},
    {"SortExchangeListsByName", "Sortiraj kursne liste po nazivu", 2, true, false},
    {"ProductionInPriceChange", "Dozvoli promenu cene u dokumentu Trebovanje", 2, false, false},
    {"InvoiceQuantityMultipleMinimalOrder", "Količina u Računu mora biti umnožak min. kol. za poručivanje", 2, false,
     false},
    {"OnlyLocalDefaultWarehouseDocs", "Prikaži samo dokumente iz lokalnog podrazumevanog magacina", 2, false, false},
    {"AutoSearchProductName", "Automatski pretraži naziv proizvoda nakon 2 slova", 2, false, false},
    {"AutoOneDecimalPriceRetailWarehouse", "Auto prodajna cena sa porezom sa jednom decimalom u mal.", 2, false, false},
    {"KeepReservedAmount", "Ne oslobađaj rezervisanu količinu", 2, false, false},
    {"NoChangeQuantityInInventory", "Ne menjaj količinu postojeće stavke u Popisu", 2, false, false},
    {"LackCreateProduction", "Kreiraj dokumente proizvodnje kod Manjka", 2, false, false},
    {"PrintSerialNumbers", "Štampaj serijske brojeve", 2, false, false},
    {"AutoItemSortByWarehousePlaceOnRegister", "Automatski poređaj po mestu u magacinu pri proknjiženju", 2, false,
     false},
    {"MaxCategoryRebateInReceipt", "Prikaži maksimalni rabat po kategoriji u ulaznim dokumentima", 2, false, false},
    {"AutoCalculateValuteDateOnChoosePartner", "Automatski kalkuliši datum valute pri biranju partnera", 2, false,
     false},
    {"InternalTransferNumbering", "Brojanje dokumenta Interni prenos na osnovu ulaznog magacina", 2, false, false},
    {"PrintAllPackaging", "Štampaj svu ambalažu", 2, false, false},
    {"AutoAskQuantity", "Automatski pitaj za količinu", 2, false, false},
    {"ExciseInInvoice", "Prikaži akcizu u izlaznim dokumentima", 2, false, false},
    {"PrintPackagingOnlyFromDoc", "Štampaj ambalažu samo iz dok.", 2, false, false},
    {"PrintSumPartnerPackaging", "Suma za partnera", 2, false, false},
    {"CreateOnlyLackFromInventory", "Kreiraj samo Manjak iz Popisa", 2, false, false},
    {"AttributeStock", "Vodi evidenciju o zalihama atributa", 2, false, false},
    {"CalculateInputPrice", "Kalkuliši ulaznu cenu", 2, false, false},
    {"FillNoteWithWarehousePlace", "Popuni napomenu mestom iz mag.", 2, false, false},
    {"PrintReceivingFromUnregisterReceipt", "Štampaj prijemnicu iz neprok. Kalkulacije", 2, false, false},
    {"RetailCreateProduction", "Kreiraj dokumente proizvodnje kod dokumenta Maloprodaja", 2, false, false},
    {"LocalOnlyQuantityInReceipt", "Lokalno prikaži samo količinu u Kalkulaciji", 2, false, true},
    {"LocalOnlyQuantityInOrder", "Lokalno prikaži samo količinu u Porudžbini", 2, false, true},
    {"FLinkSendPLU", "Šalji PLU", 3, false, false},
    {"FLinkNewReclamationFormat", "Novi format reklamacije", 3, false, false},
};

// One default description. Tab is used directly as an index into the page array in build, so it
// must be 1 or 2. How the text is stored depends on the key, not on a field here.
struct DescDef
{
    const char *Key;
    const char *Caption;
    int Tab;
};

// "DocumentDesc" is the invoice's description, kept line by line; "WarrantyAnnot" lives in the
// database.
const DescDef kDescriptions[] = {
    {"DocumentDesc", "Podrazumevani opis računa:", 1},
    {"OfferDesc", "Podrazumevani opis predračuna:", 1},
    {"ReceiptDesc", "Podrazumevani opis kalkulacije:", 1},
    {"InternalTransferDesc", "Podrazumevani opis internog prenosa:", 1},
    {"ReservationDesc", "Podrazumevani opis rezervacije:", 1},
    {"ChargeDesc", "Podrazumevani opis zaduženja:", 1},
    {"RetailDesc", "Podrazumevani opis maloprodaje:", 1},
    {"OrderDesc", "Podrazumevani opis porudžbine:", 1},
    {"ReverseDesc", "Podrazumevani opis reversa:", 1},
    {"CommissionInDesc", "Podrazumevani opis ulaza robe u komision:", 1},
    {"CashInvoiceDesc", "Podrazumevani opis gotovinskog računa:", 1},
    {"RequestForProposalDesc", "Podrazumevani opis zahteva za ponudom:", 1},
    {"AdvanceDesc", "Podrazumevani opis avansnog računa:", 1},
    {"PriceChangeDesc", "Podrazumevani opis nivelacije:", 1},
    {"WithdrawDesc", "Podrazumevani opis odjave robe:", 1},
    {"WarrantyAnnot", "Tekst garancije:", 2},
    {"ProductionInDesc", "Podrazumevani opis trebovanja:", 2},
    {"ProductionOutDesc", "Podrazumevani opis ulaza gotovih proizvoda:", 2},
    {"ExcessDesc", "Podrazumevani opis viška:", 2},
    {"LackDesc", "Podrazumevani opis manjka:", 2},
    {"InventoryDesc", "Podrazumevani opis popisa:", 2},
    {"ExportInvoiceDesc", "Podrazumevani opis izvoznog računa:", 2},
    {"WriteOffDesc", "Podrazumevani opis otpisa:", 2},
};

// Type letters in the row order of the caption table. The load walks the string up to its
// terminating zero, and a letter missing here would be neither shown nor saved.
const char kPrintOrder[] = "RKPESHYDMIUZAQNOVLFTGCW";

QString programFolder()
{
    // With its separator: the defaults append a folder name.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString()) + QLatin1Char('/');
}

// A page of a scroll area in two columns.
QGridLayout *scrolledGrid(QTabWidget *tabs, const QString &caption, const char *name, QWidget **page = nullptr)
{
    auto *scroll = new QScrollArea(tabs);
    scroll->setObjectName(QLatin1String(name));
    // Lets the inner widget follow the width of the page; without it the content would keep its
    // own size.
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    // The layout is installed on inner, so build can get the right parent for new controls from
    // grid->parentWidget().
    auto *grid = new QGridLayout(inner);
    // QScrollArea wants the layout in place before the widget is handed over, hence this order.
    scroll->setWidget(inner);
    tabs->addTab(scroll, caption);
    if (page)
        *page = scroll;
    return grid;
}

} // namespace

// Only creates the controls; the stored values arrive with OptionsToControls, which the owner of
// the page calls.
TDocumentOptionsTabFrame::TDocumentOptionsTabFrame(TDocumentShell &Shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(Shell)
{
    setObjectName(QStringLiteral("DocumentOptionsTabFrame"));
    build();
}

// Creates the pages in the order the tabs are shown and fills m_checks and m_descriptions on the
// way. The signal connections come last because they look the check boxes up by key.
void TDocumentOptionsTabFrame::build()
{
    auto *outer = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    outer->addWidget(PageControl);

    // 1. Captions, folders and the local defaults.
    auto *first = new QWidget(PageControl);
    first->setObjectName(QStringLiteral("CaptionsTab"));
    auto *form = new QFormLayout(first);
    DocNumFmtEdit = new QLineEdit(first);
    DocNumFmtEdit->setObjectName(QStringLiteral("DocNumFmtEdit"));
    form->addRow(S("Format broja dokumenta:"), DocNumFmtEdit);
    // Starts without rows; OptionsToControls adds one for each letter of kPrintOrder.
    PrintNameVLE = new QTableWidget(0, 2, first);
    PrintNameVLE->setObjectName(QStringLiteral("PrintNameVLE"));
    PrintNameVLE->setHorizontalHeaderLabels({S("Dokument"), S("Natpis za štampanje")});
    PrintNameVLE->horizontalHeader()->setStretchLastSection(true);
    PrintNameVLE->verticalHeader()->hide();
    form->addRow(S("Natpisi za štampanje dokumenata:"), PrintNameVLE);
    DefWarehouseCB = new QComboBox(first);
    DefWarehouseCB->setObjectName(QStringLiteral("DefWarehouseCB"));
    form->addRow(S("Lokalni podrazumevani magacin:"), DefWarehouseCB);
    DefaultExchangeListCB = new QComboBox(first);
    DefaultExchangeListCB->setObjectName(QStringLiteral("DefaultExchangeListCB"));
    // Being editable lets the box show and save a name that is not among the exchange lists;
    // setEditText in the load depends on it.
    DefaultExchangeListCB->setEditable(true);
    form->addRow(S("Podrazumevana kursna lista:"), DefaultExchangeListCB);
    LocalIssuePlaceEdit = new QLineEdit(first);
    LocalIssuePlaceEdit->setObjectName(QStringLiteral("LocalIssuePlaceEdit"));
    form->addRow(S("Lokalno mesto izdavanja:"), LocalIssuePlaceEdit);
    PrintHeaderCB = new QCheckBox(S("Štampaj zaglavlje na svakoj novoj strani izlaznog dokumenta"), first);
    PrintHeaderCB->setObjectName(QStringLiteral("PrintHeaderCB"));
    form->addRow(PrintHeaderCB);
    // Takes the edit and button members as references to pointers, so each call both builds a
    // group and sets the two members that the browse connections use later.
    const auto folderGroup = [&](const char *title, const char *label, QLineEdit *&edit, QPushButton *&button,
                                 const char *editName, const char *buttonName) {
        auto *group = new QGroupBox(S(title), first);
        auto *row = new QHBoxLayout(group);
        row->addWidget(new QLabel(S(label), group));
        edit = new QLineEdit(group);
        edit->setObjectName(QLatin1String(editName));
        row->addWidget(edit, 1);
        button = new QPushButton(S("Pronađi..."), group);
        button->setObjectName(QLatin1String(buttonName));
        row->addWidget(button);
        form->addRow(group);
    };
    folderGroup("Skenirani dokumenti", "Direktorijum skeniranih dokumenata:", ScanDocDirEdit, ScanDocDirButton,
                "ScanDocDirEdit", "ScanDocDirButton");
    folderGroup("POS", "POS direktorijum:", POSDirEdit, POSDirButton, "POSDirEdit", "POSDirButton");
    PageControl->addTab(first, S("Natpisi dokumenata"));

    // 2., 3. Default descriptions.
    QGridLayout *desc[3] = {nullptr, scrolledGrid(PageControl, S("Opisi dokumenata 1"), "Descriptions1Tab"),
                            scrolledGrid(PageControl, S("Opisi dokumenata 2"), "Descriptions2Tab")};
    // Counts the descriptions placed on each page. Index 0 is unused, which lets the Tab values 1
    // and 2 serve as subscripts without conversion.
    int descCount[3] = {0, 0, 0};
    for (const DescDef &d : kDescriptions) {
        QGridLayout *grid = desc[d.Tab];
        QWidget *host = grid->parentWidget();
        const int n = descCount[d.Tab]++;
        auto *box = new QWidget(host);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(new QLabel(S(d.Caption), box));
        auto *edit = new QPlainTextEdit(box);
        edit->setObjectName(QLatin1String(d.Key) + QStringLiteral("Memo"));
        edit->setMinimumHeight(60);
        v->addWidget(edit);
        // Fills the grid row by row in two columns: the third description of a page has n = 2 and
        // lands in row 1, column 0.
        grid->addWidget(box, n / 2, n % 2);
        m_descriptions.insert(QLatin1String(d.Key), edit);
    }

    // 4., 5. Check boxes; 6. the fiscal link.
    QGridLayout *checks[3] = {nullptr, scrolledGrid(PageControl, S("Opcije dokumenata 1"), "Options1Tab"),
                              scrolledGrid(PageControl, S("Opcije dokumenata 2"), "Options2Tab")};
    // Next free grid row of each options page. The numbered options added after the loop carry on
    // from it, so they appear below the plain check boxes.
    int rows[3] = {0, 0, 0};
    // Created before the loop because fiscal check boxes need it as their parent, but added to
    // PageControl only after the other pages so that it is the last tab.
    FiscalTab = new QWidget(PageControl);
    FiscalTab->setObjectName(QStringLiteral("FiscalTab"));
    auto *fiscal = new QVBoxLayout(FiscalTab);
    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(new QLabel(S("Direktorijum razmene podataka"), FiscalTab));
    FLinkDirEdit = new QLineEdit(FiscalTab);
    FLinkDirEdit->setObjectName(QStringLiteral("FLinkDirEdit"));
    dirRow->addWidget(FLinkDirEdit, 1);
    FLinkDirButton = new QPushButton(QStringLiteral("..."), FiscalTab);
    FLinkDirButton->setObjectName(QStringLiteral("FLinkDirButton"));
    dirRow->addWidget(FLinkDirButton);
    fiscal->addLayout(dirRow);
    FiscalCommandsButton = new QPushButton(S("Fiskalne komande"), FiscalTab);
    FiscalCommandsButton->setObjectName(QStringLiteral("FiscalCommandsButton"));
    fiscal->addWidget(FiscalCommandsButton, 0, Qt::AlignLeft);
    for (const CheckDef &c : kChecks) {
        // Tab 3 has to be tested before checks is indexed, as the array ends at 2. The same
        // applies to the placement below.
        QWidget *host = c.Tab == 3 ? FiscalTab : checks[c.Tab]->parentWidget();
        auto *cb = new QCheckBox(S(c.Caption), host);
        cb->setObjectName(QLatin1String(c.Key) + QStringLiteral("CB"));
        m_checks.insert(QLatin1String(c.Key), cb);
        // On the grid pages a plain check box spans both columns, leaving the second column free
        // for the value fields of the numbered options.
        if (c.Tab == 3)
            fiscal->addWidget(cb);
        else
            checks[c.Tab]->addWidget(cb, rows[c.Tab]++, 0, 1, 2);
    }
    // Takes up the spare height so the fiscal controls stay together at the top.
    fiscal->addStretch(1);
    // Adds an option made of a check box and a number. The box goes into m_checks but has no row
    // in kChecks, so the general loops skip it, and OptionsToControls and ControlsToOptions each
    // handle it by name.
    const auto numbered = [&](int tab, const char *caption, const char *key, QSpinBox *&spin, int max) {
        auto *cb = new QCheckBox(S(caption), checks[tab]->parentWidget());
        cb->setObjectName(QLatin1String(key) + QStringLiteral("CB"));
        spin = new QSpinBox(checks[tab]->parentWidget());
        spin->setObjectName(QLatin1String(key) + QStringLiteral("Edit"));
        // The range starts at 0 because -1 is the stored value for a switched-off option.
        spin->setRange(0, max);
        checks[tab]->addWidget(cb, rows[tab], 0);
        // The row counter advances only here, after the check box took the same row in the first
        // column.
        checks[tab]->addWidget(spin, rows[tab]++, 1);
        m_checks.insert(QLatin1String(key), cb);
        // Reacts to toggled, so the field follows changes made by code as well as by the user. No
        // signal comes when the state stays the same, so the load sets the enabled state itself.
        connect(cb, &QCheckBox::toggled, spin, &QWidget::setEnabled);
    };
    numbered(1, "Upozori kada je količina proizvoda manja ili jednaka", "AmountLimit", AmountLimitEdit, 1000000000);
    {
        auto *cb = new QCheckBox(S("Ne dozvoli proknjiženje/otknjiženje dokumenta pre"), checks[1]->parentWidget());
        cb->setObjectName(QStringLiteral("UnregisterClosedPeriodCB"));
        UnregisterClosedPeriodEdit = new QDateEdit(checks[1]->parentWidget());
        UnregisterClosedPeriodEdit->setObjectName(QStringLiteral("UnregisterClosedPeriodEdit"));
        UnregisterClosedPeriodEdit->setCalendarPopup(true);
        UnregisterClosedPeriodEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        checks[1]->addWidget(cb, rows[1], 0);
        checks[1]->addWidget(UnregisterClosedPeriodEdit, rows[1]++, 1);
        // Like the numbered options, this box is only in m_checks and is loaded and saved by name;
        // its value is a date, not a count.
        m_checks.insert(QStringLiteral("UnregisterClosedPeriod"), cb);
        connect(cb, &QCheckBox::toggled, UnregisterClosedPeriodEdit, &QWidget::setEnabled);
    }
    numbered(2, "Ne dozvoli proknjiženje dokumenta ako je valuta partnera prekoračena", "NotRegisterValuteExceed",
             NotRegisterValuteExceedEdit, 10000);
    PageControl->addTab(FiscalTab, S("Opcije fiskalizacije"));

    // Page behaviour.
    connect(CheckBox(QStringLiteral("FiscalOptions")), &QCheckBox::toggled, this, [this](bool on) { showFiscalTab(on); });
    // Uses clicked, which setChecked does not emit. Loading stored values or clearing a box in the
    // handler therefore brings up no message.
    connect(CheckBox(QStringLiteral("AutoFullPriceChange")), &QCheckBox::clicked, this,
            [this](bool on) { autoFullPriceChangeClicked(on); });
    // All four boxes share one handler, which looks at the states of the two outgoing-document
    // boxes and not at which box was clicked.
    for (const char *key : {"MultipleItem", "LocalMultipleItem", "MultipleReceiptItem", "LocalMultipleReceiptItem"})
        connect(CheckBox(QLatin1String(key)), &QCheckBox::clicked, this, [this] { multipleItemClicked(); });
    connect(CheckBox(QStringLiteral("FreeAmountOnDate")), &QCheckBox::toggled, this, [this](bool on) {
        // The Loading test keeps stored values as they are. FOnlyFreeAmount is loaded before
        // FreeAmountOnDate, so without it a stored False for the first would be turned into True
        // by a stored True for the second. Clearing FreeAmountOnDate leaves the other box alone.
        if (on && !Loading)
            CheckBox(QStringLiteral("FOnlyFreeAmount"))->setChecked(true);
    });
    connect(FLinkDirButton, &QPushButton::clicked, this,
            pel::Command([this] { browse(FLinkDirEdit, "Direktorijum razmene podataka"); }));
    connect(ScanDocDirButton, &QPushButton::clicked, this,
            pel::Command([this] { browse(ScanDocDirEdit, "Direktorijum skeniranih dokumenata"); }));
    connect(POSDirButton, &QPushButton::clicked, this, pel::Command([this] { browse(POSDirEdit, "POS direktorijum"); }));
    connect(FiscalCommandsButton, &QPushButton::clicked, this, pel::Command([this] {
        // Calling an empty std::function throws, so the hook is tested first and a missing form
        // gives the information box instead.
        if (m_shell.Forms.FiscalCommands)
            m_shell.Forms.FiscalCommands(this);
        else
            FormNotAvailable(S("Fiskalne komande"));
    }));
    // A newly added tab is visible, while the FiscalOptions box starts unticked and has sent no
    // signal, so the two are brought into line here.
    showFiscalTab(false);
}

// Hides only the tab. The page and its controls stay in place, so its values are loaded even when
// fiscal options are off. The index is looked up each time, so adding or moving pages does not
// break it.
void TDocumentOptionsTabFrame::showFiscalTab(bool Show)
{
    PageControl->setTabVisible(PageControl->indexOf(FiscalTab), Show);
}

// The option just ticked gives way: if either outgoing multiple-item box, company or local, is
// ticked, the user gets the message and this box is cleared again. Unticking needs no test.
void TDocumentOptionsTabFrame::autoFullPriceChangeClicked(bool Checked)
{
    if (!Checked)
        return;
    if (CheckBox(QStringLiteral("MultipleItem"))->isChecked() || CheckBox(QStringLiteral("LocalMultipleItem"))->isChecked()) {
        pel::MessageDlg(S("Opcije \"Kreiraj Nivelaciju za ceo lager (za izlazne dokumente)\" i \"Dozvoli više stavki za "
                          "isti proizvod u izlaznim dokumentima\" ne mogu biti odabrane u isto vreme!"),
                        pel::MessageKind::Warning, pel::Ok);
        CheckBox(QStringLiteral("AutoFullPriceChange"))->setChecked(false);
    }
}

// The opposite direction of autoFullPriceChangeClicked: here the multiple-item options give way.
// With AutoFullPriceChange ticked, a click on LocalMultipleItem shows the message and leaves
// AutoFullPriceChange as it was.
void TDocumentOptionsTabFrame::multipleItemClicked()
{
    if (!CheckBox(QStringLiteral("AutoFullPriceChange"))->isChecked())
        return;
    if (!CheckBox(QStringLiteral("MultipleItem"))->isChecked() && !CheckBox(QStringLiteral("LocalMultipleItem"))->isChecked())
        return;
    pel::MessageDlg(S("Opcije \"Kreiraj Nivelaciju za ceo lager (za izlazne dokumente)\" i \"Dozvoli više stavki za isti "
                      "proizvod u izlaznim dokumentima\" ne mogu biti odabrane u isto vreme!"),
                    pel::MessageKind::Warning, pel::Ok);
    // Both are cleared because either one alone conflicts. setChecked emits no clicked signal, so
    // the handler does not run again.
    CheckBox(QStringLiteral("MultipleItem"))->setChecked(false);
    CheckBox(QStringLiteral("LocalMultipleItem"))->setChecked(false);
}

// The dialog gets the present text as its folder, and the field changes only when BrowseDialog
// returns true.
void TDocumentOptionsTabFrame::browse(QLineEdit *Edit, const char *Title)
{
    QString folder = Edit->text();
    if (BrowseDialog(S(Title), folder))
        Edit->setText(folder);
}

// Fills every control from the two stores. Without a database connection the warehouse and
// exchange lists get no rows and the company's options show their defaults, while the local file
// is still read. It can be called again, since the lists and the caption table are emptied before
// they are filled.
void TDocumentOptionsTabFrame::OptionsToControls()
{
    TInvoiceDM &dm = m_shell.dm;
    // Stays true while the check boxes are set, so that the FreeAmountOnDate handler does not
    // change FOnlyFreeAmount.
    Loading = true;
    pel::Connection *c = dm.ZConnection();
    DefWarehouseCB->clear();
    DefaultExchangeListCB->clear();
    // The empty first entry means no default warehouse; it is also what index 0 selects further
    // down.
    DefWarehouseCB->addItem(QString());
    if (c) {
        for (const pel::SqlRow &r : c->select(QStringLiteral("SELECT name FROM warehouse WHERE active != 'n' ORDER BY name")))
            DefWarehouseCB->addItem(r[0].toString());
        for (const pel::SqlRow &r : c->select(QStringLiteral(
                 "SELECT listtype FROM exchangelist WHERE listtype IS NOT NULL ORDER BY listtype")))
            DefaultExchangeListCB->addItem(r[0].toString());
    }
    // Both sections are fetched in one call, and the reads below take their values from this
    // result instead of querying per key.
    const TDBIniValues v = c ? TDBIniFile(c).ReadSections({kDocument, kPrintName}) : TDBIniValues();
    pel::IniFile local(dm.LocalSettingsFile());

    DocNumFmtEdit->setText(v.ReadString(kDocument, QStringLiteral("DocNumFmt"), QStringLiteral("{g}{g}{g}/yy")));
    DefaultExchangeListCB->setEditText(v.ReadString(kDocument, QStringLiteral("DefaultExchangeList"), S("Podraz. lista")));
    const QString defWarehouse = local.readString(kDocument, QStringLiteral("DefWarehouseName"));
    const int wh = DefWarehouseCB->findText(defWarehouse);
    // A stored warehouse may be missing from the list, for example because it is now inactive.
    // Adding its name keeps it selected, so pressing OK does not silently replace it with another
    // choice.
    if (wh < 0 && !defWarehouse.isEmpty())
        DefWarehouseCB->addItem(defWarehouse);
    // Searches again because the name may just have been added. qMax turns a result of -1 into 0,
    // the empty entry.
    DefWarehouseCB->setCurrentIndex(qMax(0, DefWarehouseCB->findText(defWarehouse)));
    LocalIssuePlaceEdit->setText(local.readString(kDocument, QStringLiteral("LocalIssuePlace")));
    PrintHeaderCB->setChecked(local.readBool(QStringLiteral("Report"), QStringLiteral("PrintHeaderOnNewPageOnOutputDocuments"), false));
    ScanDocDirEdit->setText(local.readString(kDocument, QStringLiteral("ScanDocDir"), programFolder() + QStringLiteral("scanned")));
    POSDirEdit->setText(local.readString(kDocument, QStringLiteral("POSDir"), programFolder() + QStringLiteral("pos")));

    for (const CheckDef &d : kChecks) {
        const QString key = QLatin1String(d.Key);
        // Setting a box can emit toggled, so the handlers for FiscalOptions and FreeAmountOnDate
        // may run in the middle of this loop.
        CheckBox(key)->setChecked(d.Local ? local.readBool(kDocument, key, d.Default) : v.ReadBool(kDocument, key, d.Default));
    }
    // A value below 0, or a missing one, means the option is off. A stored 5 gives a ticked box
    // with 5, a stored 0 a ticked box with 0, and -1 an unticked box with a disabled field showing
    // 0.
    const auto numbered = [&](const char *key, QSpinBox *spin) {
        const int value = v.ReadInteger(kDocument, QLatin1String(key), -1);
        QCheckBox *cb = CheckBox(QLatin1String(key));
        cb->setChecked(value >= 0);
        // Needed besides the toggled connection, which stays silent when the box already has this
        // state, as with an unticked box and a stored -1.
        spin->setEnabled(value >= 0);
        spin->setValue(value >= 0 ? value : 0);
    };
    numbered("AmountLimit", AmountLimitEdit);
    numbered("NotRegisterValuteExceed", NotRegisterValuteExceedEdit);
    const QDate closed =
        pel::serialToDate(v.ReadFloat(kDocument, QStringLiteral("UnregisterClosedPeriod"), pel::dateToSerial(kNoClosedPeriod)));
    // The stored marker 1.1.2001 falls below the first valid date and leaves the box unticked;
    // 2.1.2001 or later ticks it.
    const bool closedOn = closed.isValid() && closed >= kFirstClosedPeriod;
    CheckBox(QStringLiteral("UnregisterClosedPeriod"))->setChecked(closedOn);
    UnregisterClosedPeriodEdit->setEnabled(closedOn);
    // With the option off the field offers today's date instead of the marker.
    UnregisterClosedPeriodEdit->setDate(closedOn ? closed : QDate::currentDate());
    FLinkDirEdit->setText(v.ReadString(kDocument, QStringLiteral("FLinkDir"), programFolder() + QStringLiteral("flink")));
    // Repeats the handler's work on purpose: if the stored value equals the box's present state,
    // toggled is not emitted.
    showFiscalTab(CheckBox(QStringLiteral("FiscalOptions"))->isChecked());

    QStringList invoiceLines;
    // The count decides how many numbered keys are read, starting with DocumentDesc0; with a count
    // of 0 the description is empty.
    const int lines = local.readInteger(kDocument, QStringLiteral("DocumentDescLinesNumber"), 0);
    for (int i = 0; i < lines; ++i) {
        QString line = local.readString(kDocument, QStringLiteral("DocumentDesc%1").arg(i));
        // Removes the one pair of quotes that saving puts around each line, so quotes typed by the
        // user remain. The length test keeps a line holding a single quote character from counting
        // as both its start and its end.
        if (line.size() >= 2 && line.startsWith(QLatin1Char('"')) && line.endsWith(QLatin1Char('"')))
            line = line.mid(1, line.size() - 2);
        invoiceLines << line;
    }
    for (const DescDef &d : kDescriptions) {
        const QString key = QLatin1String(d.Key);
        QString text;
        // The texts come from three places: the invoice's from the lines joined above, the
        // warranty's from the database as plain text, and the others from the local file in
        // encoded form.
        if (key == QLatin1String("DocumentDesc"))
            text = invoiceLines.join(QLatin1Char('\n'));
        else if (key == QLatin1String("WarrantyAnnot"))
            text = v.ReadString(kDocument, key);
        else
            text = DecodeMemoStr(local.readString(kDocument, key));
        // The editor gets plain line feeds whichever line ends the stored text has.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        Description(key)->setPlainText(text);
    }
    Loading = false;

    // Empties the table first, otherwise a second load would add all rows again.
    PrintNameVLE->setRowCount(0);
    for (const char *p = kPrintOrder; *p; ++p) {
        const QString letter = QString(QLatin1Char(*p));
        const int row = PrintNameVLE->rowCount();
        PrintNameVLE->insertRow(row);
        auto *key = new QTableWidgetItem(GetDocDescription(letter));
        // Keeps the type letter with the row, so saving does not have to work it out from the
        // displayed name.
        key->setData(Qt::UserRole, letter);
        // Only the printed caption may be edited; the first column just names the document type.
        key->setFlags(key->flags() & ~Qt::ItemIsEditable);
        PrintNameVLE->setItem(row, 0, key);
        // Without a stored caption the type's ordinary description is shown, and the next save
        // stores it as the caption. The table takes ownership of the items.
        PrintNameVLE->setItem(row, 1, new QTableWidgetItem(v.ReadString(kPrintName, letter, GetDocDescription(letter))));
    }
}

// Collects the company's values first without writing them, then writes the local file, then the
// database, and last updates the data module. An exception on the way skips the steps after it, so
// the data module is not changed by a save that broke off.
void TDocumentOptionsTabFrame::ControlsToOptions()
{
    TInvoiceDM &dm = m_shell.dm;
    // With fiscal options off, the fiscal keys are left out of the save. Their stored values stay
    // as they were and are there again when the option is turned back on.
    const bool fiscal = CheckBox(QStringLiteral("FiscalOptions"))->isChecked();
    QList<TDBIniValue> values;
    const auto put = [&values](const QString &section, const QString &key, const QString &value) {
        values.append({section, key, value});
    };
    const auto boolText = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
    put(kDocument, QStringLiteral("DocNumFmt"), pel::singleLineText(DocNumFmtEdit->text()));
    put(kDocument, QStringLiteral("DefaultExchangeList"), DefaultExchangeListCB->currentText());
    for (const CheckDef &d : kChecks) {
        // Local options are written to the file further down, and those of the fiscal tab count
        // only while fiscal options are on.
        if (d.Local || (d.Tab == 3 && !fiscal))
            continue;
        put(kDocument, QLatin1String(d.Key), boolText(CheckBox(QLatin1String(d.Key))->isChecked()));
    }
    // An unticked box is saved as -1 whatever the field shows, which the load reads as off.
    put(kDocument, QStringLiteral("AmountLimit"),
        QString::number(CheckBox(QStringLiteral("AmountLimit"))->isChecked() ? AmountLimitEdit->value() : -1));
    put(kDocument, QStringLiteral("NotRegisterValuteExceed"),
        QString::number(CheckBox(QStringLiteral("NotRegisterValuteExceed"))->isChecked() ? NotRegisterValuteExceedEdit->value()
                                                                                       : -1));
    const QDate picked = UnregisterClosedPeriodEdit->date();
    // Both conditions must hold for the picked date to be kept: ticked with 31.12.2023 stores that
    // day, while an unticked box or a date before 2.1.2001 stores the marker. The date is written
    // as a serial number, the form the load converts back.
    const QDate closed =
        CheckBox(QStringLiteral("UnregisterClosedPeriod"))->isChecked() && picked >= kFirstClosedPeriod ? picked : kNoClosedPeriod;
    put(kDocument, QStringLiteral("UnregisterClosedPeriod"), TDBIniFile::FloatToIniText(pel::dateToSerial(closed)));
    // Saved with its line breaks, unlike the single-line fields, which pass through
    // singleLineText.
    put(kDocument, QStringLiteral("WarrantyAnnot"), Description(QStringLiteral("WarrantyAnnot"))->toPlainText());
    if (fiscal)
        put(kDocument, QStringLiteral("FLinkDir"), pel::singleLineText(FLinkDirEdit->text()));
    // The key is the letter stored in the row's user data. A caption cell without an item is saved
    // as empty text.
    for (int row = 0; row < PrintNameVLE->rowCount(); ++row)
        put(kPrintName, PrintNameVLE->item(row, 0)->data(Qt::UserRole).toString(),
            pel::singleLineText(PrintNameVLE->item(row, 1) ? PrintNameVLE->item(row, 1)->text() : QString()));

    // The local settings first: a file that cannot be written leaves the company's untouched.
    pel::IniFile local(dm.LocalSettingsFile());
    // Holds the changes back until updateFile, so the file is written in one step before the
    // database is touched.
    local.setAutoFlush(false);
    local.writeString(kDocument, QStringLiteral("DefWarehouseName"), DefWarehouseCB->currentText());
    local.writeString(kDocument, QStringLiteral("LocalIssuePlace"), pel::singleLineText(LocalIssuePlaceEdit->text()));
    local.writeBool(QStringLiteral("Report"), QStringLiteral("PrintHeaderOnNewPageOnOutputDocuments"), PrintHeaderCB->isChecked());
    local.writeString(kDocument, QStringLiteral("ScanDocDir"), pel::singleLineText(ScanDocDirEdit->text()));
    local.writeString(kDocument, QStringLiteral("POSDir"), pel::singleLineText(POSDirEdit->text()));
    for (const CheckDef &d : kChecks)
        if (d.Local)
            local.writeBool(kDocument, QLatin1String(d.Key), CheckBox(QLatin1String(d.Key))->isChecked());
    const QString invoice = Description(QStringLiteral("DocumentDesc"))->toPlainText();
    // Splitting an empty string would give one empty line, so an empty description is turned into
    // a list of no lines.
    const QStringList lines = invoice.isEmpty() ? QStringList() : invoice.split(QLatin1Char('\n'));
    // Has to be read before the next statement overwrites it, as it tells which old line keys are
    // left over.
    const int oldLines = local.readInteger(kDocument, QStringLiteral("DocumentDescLinesNumber"), 0);
    local.writeInteger(kDocument, QStringLiteral("DocumentDescLinesNumber"), lines.size());
    // The added quotes are the pair that the load takes off again.
    for (int i = 0; i < lines.size(); ++i)
        local.writeString(kDocument, QStringLiteral("DocumentDesc%1").arg(i), QLatin1Char('"') + lines.at(i) + QLatin1Char('"'));
    // Deletes the keys of lines that no longer exist: going from five lines to three removes
    // DocumentDesc3 and DocumentDesc4.
    for (int i = lines.size(); i < oldLines; ++i)
        local.deleteKey(kDocument, QStringLiteral("DocumentDesc%1").arg(i));
    // The remaining descriptions are packed into one value each by EncodeMemoStr, the counterpart
    // of DecodeMemoStr in the load. The invoice text is already written line by line and the
    // warranty text goes to the database.
    for (const DescDef &d : kDescriptions) {
        const QString key = QLatin1String(d.Key);
        if (key != QLatin1String("DocumentDesc") && key != QLatin1String("WarrantyAnnot"))
            local.writeString(kDocument, key, EncodeMemoStr(Description(key)->toPlainText()));
    }
    // Must stay ahead of WriteValues to keep the order described above.
    local.updateFile();
    // Without a connection the company's values are not stored, but the data module below still
    // takes them over.
    if (dm.ZConnection())
        TDBIniFile(dm.ZConnection()).WriteValues(values);

    // Copies the values the data module holds as fields, so the running program uses them without
    // reading the settings again. An option that gets such a field needs a line here too.
    dm.DocNumFmt = DocNumFmtEdit->text();
    dm.FiscalOptions = fiscal;
    // Follows the same rule as the save: with fiscal options off, the other fiscal fields keep
    // their earlier values.
    if (fiscal) {
        dm.FLinkDir = FLinkDirEdit->text();
        dm.FLinkSendPLU = CheckBox(QStringLiteral("FLinkSendPLU"))->isChecked();
        dm.FLinkNewReclamationFormat = CheckBox(QStringLiteral("FLinkNewReclamationFormat"))->isChecked();
    }
    dm.StockCardsForRetail = CheckBox(QStringLiteral("StockCardsForRetail"))->isChecked();
    dm.DefWarehouseName = DefWarehouseCB->currentText();
    dm.OnlyLocalDefaultWarehouseDocs = CheckBox(QStringLiteral("OnlyLocalDefaultWarehouseDocs"))->isChecked();
    dm.MaxCategoryRebateInReceipt = CheckBox(QStringLiteral("MaxCategoryRebateInReceipt"))->isChecked();
}

// Nothing is written while the dialog is open, since edits live only in the controls; Cancel
// therefore just closes it.
TOptionsForm::TOptionsForm(TDocumentShell &Shell, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(S("Opcije"));
    resize(768, 593);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *pages = new QTabWidget(this);
    FOptionsTab = new TDocumentOptionsTabFrame(Shell, pages);
    pages->addTab(FOptionsTab, S("Opšte"));
    layout->addWidget(pages);
    // Supplies OKButton and CancelButton, so it has to come before the connections that use them.
    pel::AddOkCancelRow(this, layout, OKButton, CancelButton);
    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] {
        // Saves before accept, so if saving throws, accept is not reached and the dialog does not
        // close as accepted.
        FOptionsTab->ControlsToOptions();
        accept();
    }));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after the page is built and connected, so the handlers already follow the loaded
    // values.
    FOptionsTab->OptionsToControls();
}

} // namespace document
