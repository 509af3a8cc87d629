// File transport, imports, printing and the service objects of the document form.

#include "DocumentDetailForm.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <cmath>

#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "exchange/ExchangeXml.h"
#include "exchange/FTPDMUnit.h"
#include "platform/AtomicFile.h"
#include "platform/Command.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/MemTable.h"
#include "platform/ProtectedText.h"
#include "platform/Query.h"
#include "plugin/IConsole.h"
#include "plugin/ServiceIntf.h"

#include "core/DocumentItemImport.h"
#include "core/ImportResourceStrings.h"
#include "core/InvoiceDMUnit.h"
#include "core/POSHandOff.h"
#include "core/TextModePrint.h"

namespace document {

namespace {

// Literals with Serbian letters such as "Dodaj više" are decoded as UTF-8 here, so a caption
// passed another way, for example through QLatin1String, would come out garbled.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

const QString kXmlFilter = QStringLiteral("XML|*.xml");

// The workstation's FTP account (section "FTP" of the settings file; the password protected).
struct FTPSettings
{
    QString Host, Username, Password;
    // Active is the switch for using FTP at all: FTPExport and FTPImport give up at once when it
    // is false. It is not handed to the transfer module; of the two flags only Passive is.
    bool Passive = false, Active = false;

    // The settings are read anew for each object, and each export or import builds its own, so a
    // change in the settings file counts from the next transfer on. Both flags are false when
    // their keys are missing, which leaves FTP off.
    explicit FTPSettings(const QString &SettingsFile)
    {
        const pel::IniFile ini(SettingsFile);
        const QString section = QStringLiteral("FTP");
        Host = ini.readString(section, QStringLiteral("Host"));
        Username = ini.readString(section, QStringLiteral("Username"));
        Password = pel::unprotectText(ini.readString(section, QStringLiteral("Password")));
        Passive = ini.readBool(section, QStringLiteral("Passive"), false);
        Active = ini.readBool(section, QStringLiteral("Active"), false);
    }

    void Configure(TFTPDM &ftp) const
    {
        ftp.FTPConfiguration(Host, Username, Password, Passive, ttASCII, nullptr, QString());
    }
};

// What the form keeps of its warehouses and does when an import changes one.
class FormImportHost : public TItemImportHost
{
public:
    // Keeps a bare reference to the form, so a host must not outlive it. The Load and Check
    // methods below create one on the stack for a single import.
    FormImportHost(TInvoiceDM &DM, TDocumentDetailForm &Form) : TItemImportHost(DM), m_form(Form) {}

    QChar PriceType() const override { return m_form.WarehousePriceType; }
    QString WarehouseCurrency() const override { return m_form.WarehouseCurrency; }
    QChar InPriceType() const override { return m_form.InWarehousePriceType; }
    QString InWarehouseCurrency() const override { return m_form.InWarehouseCurrency; }
    QAction *PartnerAddAction() const override { return m_form.InvoicePartner; }

    // The base class handles the change first, then the form's copies and the edit box follow. The
    // number refresh and InternalChangeWarehouse come last, so that whatever they read from the
    // form already belongs to the new warehouse.
    void ChangeWarehouse(int ID, const QString &Name, QChar PriceType, const QString &Currency) override
    {
        TItemImportHost::ChangeWarehouse(ID, Name, PriceType, Currency);
        m_form.WarehousePriceType = PriceType;
        m_form.WarehouseCurrency = Currency;
        m_form.WarehouseEdit->setText(Name);
        m_form.InvoiceFreshNumberExecute();
        m_form.InternalChangeWarehouse();
    }
    // Same order as ChangeWarehouse, for the receiving warehouse. The document number is refreshed
    // here too, so a change of either warehouse goes through InvoiceFreshNumberExecute.
    void ChangeInWarehouse(int ID, const QString &Name, QChar PriceType, const QString &Currency) override
    {
        TItemImportHost::ChangeInWarehouse(ID, Name, PriceType, Currency);
        m_form.InWarehousePriceType = PriceType;
        m_form.InWarehouseCurrency = Currency;
        m_form.InWarehouseEdit->setText(Name);
        m_form.InvoiceFreshNumberExecute();
        m_form.InternalChangeInWarehouse();
    }

private:
    TDocumentDetailForm &m_form;
};

// Looks the service module up on each call instead of keeping it. Without a console, or when
// FindModule fills nothing in, the result is an empty pointer, so callers must test it before use.
pel::IntfPtr<IService> serviceModule(IConsole *Console)
{
    pel::IntfPtr<IService> service;
    if (Console)
        Console->FindModule(service);
    return service;
}

} // namespace

void TDocumentDetailForm::PrintDocument() {}

void TDocumentDetailForm::SetupTransportActions()
{
    connect(SaveAsXML, &QAction::triggered, this, pel::Command([this] { SaveAsXMLExecute(); }));
    connect(XMLLoad, &QAction::triggered, this, pel::Command([this] { XMLLoadExecute(); }));
    connect(XLSLoad, &QAction::triggered, this, pel::Command([this] { XLSLoadExecute(); }));
    connect(TXTLoad, &QAction::triggered, this, pel::Command([this] { TXTLoadExecute(); }));
    connect(TXTCheck, &QAction::triggered, this, pel::Command([this] { TXTCheckExecute(); }));
    connect(SendToPOS, &QAction::triggered, this, pel::Command([this] { SendToPOSExecute(); }));
    // The enabled states depend on the dataset states, which change while the user edits, so they
    // are worked out each time the menu is about to open.
    connect(TransportPM, &QMenu::aboutToShow, this, [this] { TransportUpdate(); });
    connect(DocumentPrint, &QAction::triggered, this, pel::Command([this] { DocumentPrintExecute(); }));

    // Creates one object action, stores it in the form's member passed by reference and wires it
    // to its handler. The inner lambda copies run because the connection lives on after this
    // method has returned. The form is the action's parent and so owns it.
    const auto action = [this](QAction *&a, const char *name, const char *caption, void (TDocumentDetailForm::*run)()) {
        a = new QAction(S(caption), this);
        a->setObjectName(QLatin1String(name));
        addAction(a);
        connect(a, &QAction::triggered, this, pel::Command([this, run] { (this->*run)(); }));
    };
    action(ObjectAddMore, "ObjectAddMore", "Dodaj više", &TDocumentDetailForm::ObjectAddMoreExecute);
    action(ObjectAdd, "ObjectAdd", "Dodaj novi", &TDocumentDetailForm::ObjectAddExecute);
    action(ObjectAddAll, "ObjectAddAll", "Dodaj novi svim stavkama", &TDocumentDetailForm::ObjectAddAllExecute);
    action(ObjectAddOne, "ObjectAddOne", "Dodaj jedan novi", &TDocumentDetailForm::ObjectAddOneExecute);
    action(ObjectAttachMore, "ObjectAttachMore", "Prikači više", &TDocumentDetailForm::ObjectAttachMoreExecute);
    action(ObjectAttach, "ObjectAttach", "Prikači postojeći", &TDocumentDetailForm::ObjectAttachExecute);
    action(ObjectAttachAll, "ObjectAttachAll", "Prikači postojeći svim stavkama",
           &TDocumentDetailForm::ObjectAttachAllExecute);
    action(ObjectAttachOne, "ObjectAttachOne", "Prikači jedan postojeći", &TDocumentDetailForm::ObjectAttachOneExecute);
    action(ObjectListProduct, "ObjectListProduct", "Lista za proizvod", &TDocumentDetailForm::ObjectListProductExecute);
    action(ObjectList, "ObjectList", "Lista", &TDocumentDetailForm::ObjectListExecute);
    // The menu can be filled only now, since the calls above are what give these pointers their
    // value.
    ObjectPM->addActions({ObjectAddMore, ObjectAdd, ObjectAddAll, ObjectAddOne});
    ObjectPM->addSeparator();
    ObjectPM->addActions({ObjectAttachMore, ObjectAttach, ObjectAttachAll, ObjectAttachOne});
    ObjectPM->addSeparator();
    ObjectPM->addActions({ObjectListProduct, ObjectList});
    // Both calls set the starting state: the object menu is shown or hidden by whether the service
    // module is there, and the transport actions are matched to the open document.
    SetSrvObjVisibility();
    TransportUpdate();
}

// --- transport ----------------------------------------------------------------------------------

void TDocumentDetailForm::TransportUpdate()
{
    const pel::Query &header = *m_dm.DocumentZQ;
    const pel::Query &items = *m_dm.DocumentItemZQ;
    // Without an open document there is no status to read, so the actions keep the enabled state
    // they had.
    if (!header.isActive() || header.isEmpty())
        return;
    const bool notRegistered = HeaderField("status").asString() == QLatin1String("n");
    const bool browsing = header.state() == pel::DataSetState::Browse && items.state() == pel::DataSetState::Browse;
    const bool noItems = !items.isActive() || items.isEmpty();
    // The XML and XLS loads want a document with no items and status "n". The text load below also
    // accepts a document that already has items, but neither the header nor the items may be in
    // the middle of an edit.
    XMLLoad->setEnabled(noItems && notRegistered);
    XLSLoad->setEnabled(noItems && notRegistered);
    TXTLoad->setEnabled(browsing && notRegistered);
    // The check saves the document first, so open edits do not stand in its way.
    TXTCheck->setEnabled(!noItems);
    // Saving needs at least one item and no open edit. The status plays no part, so a document
    // past "n" can still be saved as XML.
    SaveAsXML->setEnabled(browsing && !noItems);
}

// The result tells whether FTP is in charge, not whether the file arrived. False comes back only
// when FTP is switched off, and then the caller writes the file itself; a failed write or upload
// returns true as well.
bool TDocumentDetailForm::FTPExport(const QString &FileName, const QString &Text)
{
    const FTPSettings settings(m_dm.LocalSettingsFile());
    if (!settings.Active)
        return false;
    // The file has to exist locally before it can be uploaded, so the folder is made and the text
    // written first. A write error is reported here and ends the export before any connection is
    // configured.
    try {
        QDir().mkpath(QFileInfo(FileName).absolutePath());
        pel::saveExchangeFile(FileName, Text);
    } catch (const pel::Error &) {
        pel::MessageDlg(S(FILE_CREAT_ERR), pel::MessageKind::Error, pel::Ok);
        return true;
    }
    TFTPDM ftp(this);
    settings.Configure(ftp);
    if (ftp.FTPUpload(FileName))
        pel::MessageDlg(S(FILE_UPLOAD_SUCC), pel::MessageKind::Information, pel::Ok);
    return true;
}

// FileName is set only when true is returned. FTP switched off, a cancelled browse and a failed
// download all give false, and importFile then opens the local file dialog.
bool TDocumentDetailForm::FTPImport(QString &FileName)
{
    const FTPSettings settings(m_dm.LocalSettingsFile());
    if (!settings.Active)
        return false;
    TFTPDM ftp(this);
    settings.Configure(ftp);
    QString remote;
    if (!ftp.FTPBrowse(remote, QStringLiteral("*.*")))
        return false;
    // The server's name is reduced to a plain file name in the per-user data folder.
    if (!ftp.FTPDownload(QString(), remote))
        return false;
    // The path comes from the transfer module after the download, because the local name may
    // differ from the one picked on the server.
    FileName = ftp.LocalFileName();
    return true;
}

void TDocumentDetailForm::SaveAsXMLExecute()
{
    QString file = pel::GetSaveFileName(QStringLiteral("Snimi XML Datoteku"), QStringLiteral("Torvane.xml"), kXmlFilter);
    if (file.isEmpty())
        return;
    // The extension is added only when the name has none: "invoice" becomes "invoice.xml", while
    // "invoice.txt" and even "invoice.2" stay as typed, since "2" already counts as a suffix.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".xml");
    TDBIniFile ini(m_dm.ZConnection());
    const QString company = QStringLiteral("CompanyInfo");
    // The CompanyInfo section is fetched once and the key lambda picks the seven values from that
    // copy. GetXMLInvoice takes them by position, so their order must match its parameters.
    const TDBIniValues c = ini.ReadSections({company});
    auto key = [&](const char *name) { return c.ReadString(company, QLatin1String(name)); };
    const QString xml = m_dm.GetXMLInvoice(key("Name"), key("Code"), key("Address"), key("Zip"), key("City"),
                                           key("Telephone"), key("BankAccount"));
    // With FTP the file is made in the per-user data folder under the chosen name and sent from
    // there; the chosen path itself is not written.
    const QString local = QDir(TFTPDM::DefaultDownloadFolder()).filePath(QFileInfo(file).fileName());
    // True means the export was dealt with over FTP, whether it succeeded or not, so the chosen
    // path is written only when FTP is off.
    if (FTPExport(local, xml))
        return;
    pel::saveExchangeFile(file, xml);
}

// The file offered by the FTP server when one is set up, otherwise the one the user picks here.
static QString importFile(TDocumentDetailForm &Form, const QString &Caption, const QString &Filter)
{
    QString file;
    if (!Form.FTPImport(file))
        file = pel::GetOpenFileName(Caption, QString(), Filter);
    return file;
}

void TDocumentDetailForm::XMLLoadExecute()
{
    // A document of type "I" must have its receiving warehouse (an id of at least 1) before items
    // are loaded. The check comes before the file is chosen, so the user does not pick or download
    // one in vain. The error names the field by its display label.
    if (HeaderField("documenttype").asString() == QLatin1String("I") && HeaderField("inwarehouseid").asInteger() < 1)
        throw pel::Error(pel::Format(S(CMN_FIELD_REQUIRED_ERR), {HeaderField("inwarehouseid").displayLabel()}));
    const QString file = importFile(*this, QStringLiteral("Učitaj XML"), kXmlFilter);
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw pel::Error(QStringLiteral("Datoteka \"%1\" ne može da se pročita.").arg(file));
    // The file is opened without the text flag, so exchangeXmlText gets the bytes exactly as
    // stored and is the one place where they become a string.
    LoadXMLInvoice(pel::exchangeXmlText(f.readAll()));
}

void TDocumentDetailForm::XLSLoadExecute()
{
    // Pending edits are saved before the file is asked for. When the save does not go through,
    // nothing is picked, downloaded or imported.
    if (!CustomApplyExecute())
        return;
    const QString file = importFile(*this, QStringLiteral("Učitaj XLS"), QStringLiteral("Excel|*.xls"));
    if (!file.isEmpty())
        LoadXLSInvoice(file);
}

void TDocumentDetailForm::TXTLoadExecute()
{
    if (!CustomApplyExecute())
        return;
    const QString file = importFile(*this, QStringLiteral("Učitaj TXT"), QStringLiteral("Text file|*.txt"));
    if (!file.isEmpty())
        LoadTXTInvoice(file);
}

void TDocumentDetailForm::TXTCheckExecute()
{
    // The file is compared with what is stored, not with an item still being typed.
    if (!CustomApplyExecute())
        return;
    const QString file = importFile(*this, QStringLiteral("Učitaj TXT"), QStringLiteral("Text file|*.txt"));
    if (!file.isEmpty())
        CheckTXTInvoice(file);
}

// The host is a named local because the importer, a temporary of the next statement, works through
// it. This is the one loader that also redraws the header; the XLS and text loaders only
// recalculate the totals.
void TDocumentDetailForm::LoadXMLInvoice(const QString &XML)
{
    FormImportHost host(m_dm, *this);
    TDocumentItemImport(m_dm, host).LoadXMLInvoice(XML);
    ShowHeader();
    RecalculateTotals();
}

void TDocumentDetailForm::LoadXLSInvoice(const QString &FileName)
{
    FormImportHost host(m_dm, *this);
    TDocumentItemImport(m_dm, host).LoadXLSInvoice(FileName);
    RecalculateTotals();
}

void TDocumentDetailForm::LoadTXTInvoice(const QString &FileName)
{
    FormImportHost host(m_dm, *this);
    TDocumentItemImport(m_dm, host).LoadTXTInvoice(FileName);
    RecalculateTotals();
}

// Only compares, so unlike the loaders it neither refreshes the header nor recalculates the
// totals.
void TDocumentDetailForm::CheckTXTInvoice(const QString &FileName)
{
    FormImportHost host(m_dm, *this);
    TDocumentItemImport(m_dm, host).CheckTXTInvoice(FileName);
}

// --- printing ---------------------------------------------------------------------------------

void TDocumentDetailForm::DocumentPrintExecute()
{
    // The stored document is what gets printed, so a save that fails or is refused also stops the
    // printing.
    if (!CustomApplyExecute())
        return;
    PrintDocument();
}

// Builds "name number" for the print title. Empty arguments mean the current document. Number
// counts only together with DocType: with DocType "R" and an empty Number, or with Number "15" and
// no DocType, the document's own number is used.
QString TDocumentDetailForm::GetDefDocPrintCaption(const QString &DocType, const QString &Number)
{
    const QString current = HeaderField("documenttype").asString();
    const QString type = DocType.isEmpty() ? current : DocType;
    const QString number = !DocType.isEmpty() && !Number.isEmpty() ? Number : HeaderField("number").asString();
    QString name;
    const int charge = HeaderField("documentchargetypeid").asInteger();
    // The cases are tried in order. Type "R" from a warehouse with its own print caption takes the
    // text from the local settings. Type "Z" with a charge type above 1 takes the charge
    // description, but only if DocType or Number is empty. For example, "Z" with charge type 3 and
    // no arguments gets the description; the same with both arguments given falls through to
    // GetDocPrintName.
    if (type == QLatin1String("R") && m_dm.SpecificWarehouseInDocumentPrint(HeaderField("warehouseid").asInteger()))
        name = pel::IniFile(m_dm.LocalSettingsFile()).readString(QStringLiteral("Document"), QStringLiteral("InvoiceCap2"));
    else if (type == QLatin1String("Z") && charge > 1 && (DocType.isEmpty() || Number.isEmpty()))
        m_dm.GetDocChargeDescription(charge, name);
    else
        name = m_dm.GetDocPrintName(type);
    return name + QLatin1Char(' ') + number;
}

// Settings come from both the database and the workstation's file. The lines are first split into
// pages, then turned with the local fonts into the bytes of one job, and only then is the printer
// chosen by document type and warehouse. The window title names the job.
void TDocumentDetailForm::PrintTextMode(const QStringList &Lines, const QString &DocType, int WarehouseID)
{
    TDBIniFile db(m_dm.ZConnection());
    const pel::IniFile local(m_dm.LocalSettingsFile());
    const TTextModeSettings settings = TTextModeSettings::Read(db, local);
    const QByteArray job = TextModeJob(PageTextModeLines(settings, Lines), TextModeFonts(local));
    SendTextModeJob(ChooseTextModePrinter(settings, DocType, WarehouseID), windowTitle(), job, local);
}

QString TDocumentDetailForm::Convert1250To1252(const QString &Text)
{
    TDBIniFile db(m_dm.ZConnection());
    // Only the conversion flag is read from the database; the other settings keep their defaults.
    // With the flag missing it is false, so the decision to convert rests with
    // ConvertTextModeText.
    TTextModeSettings settings;
    settings.ConvertTo1252 = db.ReadBool(QStringLiteral("Document"), QStringLiteral("TextModeConvertTo1252"), false);
    return ConvertTextModeText(settings, Text);
}

void TDocumentDetailForm::SendToPOSExecute()
{
    QString folder;
    m_dm.GetPOSFilePath(folder);
    pel::Query &items = *m_dm.DocumentItemZQ;
    QList<TPOSItem> list;
    if (items.isActive()) {
        items.checkBrowseMode();
        // The column positions are looked up once, and the rows are then read by number instead of
        // by moving the cursor, so the item selected in the form stays current.
        const int product = items.fieldByName(QStringLiteral("productid")).index(),
                  quantity = items.fieldByName(QStringLiteral("quantity")).index(),
                  price = items.fieldByName(QStringLiteral("NetPriceVAT")).index();
        for (int row = 0; row < items.recordCount(); ++row)
            list.append({items.valueAt(row, product).toInt(), items.valueAt(row, quantity).toDouble(),
                         items.valueAt(row, price).toDouble()});
    }
    // POSCDS always shows this document's records, also when no file can be written.
    FillPOSTable(*m_dm.POSCDS,
                 CollectPOSRecords(*m_dm.ZConnection(), HeaderField("warehouseid").asInteger(), list));
    // The missing folder is reported only after POSCDS has been filled, so the user still sees the
    // records that would have been sent.
    if (folder.isEmpty()) {
        pel::MessageDlg(S(POS_DIR_MISSING_WRN), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    // The records are taken back from POSCDS, so the file holds what the table shows. With none,
    // nothing is written and an earlier file in the folder stays as it is. The atomic save keeps a
    // program reading the folder from meeting a half-written file.
    const QList<TPOSRecord> records = POSTableRecords(*m_dm.POSCDS);
    if (!records.isEmpty())
        pel::saveFileAtomically(QDir(folder).filePath(QStringLiteral("bill-pre.cds")), EncodePOSPacket(records));
}

// --- service objects ----------------------------------------------------------------------------

void TDocumentDetailForm::AddObjDocItem(int ServiceObjectID, int DocumentID)
{
    // The link is made by the importer's own static function, so objects attached by hand and
    // those attached by an import follow the same rule.
    TDocumentItemImport::AddObjDocItem(m_dm, ServiceObjectID, DocumentID);
}

void TDocumentDetailForm::SetSrvObjVisibility()
{
    // The menu's present visibility is part of the test, so a menu already hidden stays hidden
    // even when the service module is found. This call can take the object functions away but not
    // bring them back.
    const bool present = ObjectMenu->isVisible() && serviceModule(Console());
    ObjectMenu->setVisible(present);
    ObjectMenu->setEnabled(present);
    ObjBtn->setVisible(present);
}

namespace {

// The current item as the object actions need it.
struct ObjectItem
{
    int DocumentID = 0, DocumentItemID = 0, ProductID = 0;
    double Quantity = 0;
    QString ProductName;
};

} // namespace

// The frame of the object actions: save, then the current item with its product (the warning and
// false otherwise); Missing, when asked for, the objects the document still lacks for it.
static bool objectItem(TDocumentDetailForm &Form, TInvoiceDM &DM, ObjectItem &Item, int *Missing)
{
    if (!Form.CustomApplyExecute())
        return false;
    pel::Query &items = *DM.DocumentItemZQ;
    // The field is read last because an inactive or empty item list has no current row. A product
    // id below 1 means the row has no product, and a service object cannot be made or linked
    // without one.
    if (!items.isActive() || items.isEmpty() || items.fieldByName(QStringLiteral("productid")).asInteger() < 1) {
        pel::MessageDlg(S(OBJ_NEED_PRODUCT_WRN), pel::MessageKind::Warning, pel::Ok);
        return false;
    }
    Item.DocumentID = DM.DocumentZQ->fieldByName(QStringLiteral("documentid")).asInteger();
    Item.DocumentItemID = items.fieldByName(QStringLiteral("documentitemid")).asInteger();
    Item.ProductID = items.fieldByName(QStringLiteral("productid")).asInteger();
    Item.Quantity = items.fieldByName(QStringLiteral("quantity")).asFloat();
    Item.ProductName = items.fieldByName(QStringLiteral("productname")).asString();
    // Callers that handle one object, or go through all items, pass no Missing. They skip the
    // quantity checks below, so a fractional quantity or an already complete item does not stop
    // them.
    if (!Missing)
        return true;
    // Objects are counted in whole pieces, so a quantity such as 2.5 is refused here, before the
    // rounding below could turn it into a whole number.
    if (Item.Quantity != std::trunc(Item.Quantity)) {
        pel::MessageDlg(S(OBJ_NEED_PROPER_QUAN_WRN), pel::MessageKind::Warning, pel::Ok);
        return false;
    }
    *Missing = int(std::abs(std::lround(Item.Quantity)))
               + std::abs(DM.GetProdDocItemCount(Item.ProductID, Item.DocumentItemID))
               - DM.GetObjDocItemCount(Item.DocumentID, Item.ProductID);
    // Missing is the item's quantity without its sign, plus the product's count from
    // GetProdDocItemCount, minus the objects the document already has for it. With a quantity of
    // -3, counts of 2 and 4 give 3 + 2 - 4 = 1 to go. Zero or less means there is nothing to add,
    // so callers that get true can rely on at least 1.
    if (*Missing <= 0) {
        pel::MessageDlg(S(OBJ_EXISTED_WRN), pel::MessageKind::Warning, pel::Ok);
        return false;
    }
    return true;
}

// The service module receives its values as "name=value" strings. The partner is read from the
// header at the time of the call; the product comes from Item, which lets ObjectAddAllExecute
// reuse this for other rows.
static QStringList objectParams(TInvoiceDM &DM, const ObjectItem &Item)
{
    return {QStringLiteral("partnerid=%1").arg(DM.DocumentZQ->fieldByName(QStringLiteral("partnerid")).asInteger()),
            QStringLiteral("productid=%1").arg(Item.ProductID),
            QStringLiteral("partnername=") + DM.DocumentZQ->fieldByName(QStringLiteral("Partner")).asString(),
            QStringLiteral("productname=") + Item.ProductName};
}

// The serial number the all-items actions apply; false when the user gives none.
static bool askObjectSerial(QString &Serial)
{
    return pel::InputQuery(QStringLiteral("Dodaj serijski broj objekta"), QStringLiteral("Serijski broj objekta:"), Serial)
           && !Serial.isEmpty();
}

// The service module makes or links the missing objects itself when told their count under Key.
static void objectBatch(IService &Service, TInvoiceDM &DM, const ObjectItem &Item, const char *Key, int Missing)
{
    // The document id goes along because the module does the linking in this case; the callers do
    // not run AddObjDocItem afterwards. Key chooses the work: "count" makes new objects, "attach"
    // links existing ones.
    QStringList params = objectParams(DM, Item);
    params << QStringLiteral("%1=%2").arg(QLatin1String(Key)).arg(Missing)
           << QStringLiteral("documentid=%1").arg(Item.DocumentID);
    Service.CreateSObject(params);
}

void TDocumentDetailForm::ObjectListExecute()
{
    if (auto service = serviceModule(Console()))
        service->ShowSObjects(QStringLiteral("sod.documentid = %1").arg(HeaderField("documentid").asInteger()),
                              windowTitle() + QLatin1Char(' ') + HeaderField("number").asString());
}

void TDocumentDetailForm::ObjectListProductExecute()
{
    auto service = serviceModule(Console());
    if (!service)
        return;
    // Narrows the list of ObjectListExecute to the current item's product. Both values are put
    // into the condition as integers, so no quoting is needed.
    service->ShowSObjects(QStringLiteral("sod.documentid = %1 AND so.productid = %2")
                              .arg(HeaderField("documentid").asInteger())
                              .arg(ItemField("productid").asInteger()),
                          windowTitle() + QLatin1Char(' ') + HeaderField("number").asString());
}

void TDocumentDetailForm::ObjectAddMoreExecute()
{
    auto service = serviceModule(Console());
    ObjectItem item;
    int missing = 0;
    // The service is tested first: without it objectItem does not run, so the document is not
    // saved and no warning appears.
    if (!service || !objectItem(*this, m_dm, item, &missing))
        return;
    objectBatch(*service, m_dm, item, "count", missing);
}

void TDocumentDetailForm::ObjectAddExecute()
{
    auto service = serviceModule(Console());
    ObjectItem item;
    int missing = 0;
    if (!service || !objectItem(*this, m_dm, item, &missing))
        return;
    // Unlike ObjectAddMoreExecute, this asks the module for one object at a time and links each
    // here. The count was fixed before the loop. An id below 1 means no object was made; that turn
    // is skipped and the next one still runs.
    for (int i = 0; i < missing; ++i) {
        const int id = service->CreateSObject(objectParams(m_dm, item));
        if (id >= 1)
            AddObjDocItem(id, item.DocumentID);
    }
}

void TDocumentDetailForm::ObjectAddOneExecute()
{
    auto service = serviceModule(Console());
    ObjectItem item;
    // With nullptr for the count, one more object can be added even when the document already has
    // as many as the quantity calls for.
    if (!service || !objectItem(*this, m_dm, item, nullptr))
        return;
    const int id = service->CreateSObject(objectParams(m_dm, item));
    if (id >= 1)
        AddObjDocItem(id, item.DocumentID);
}

void TDocumentDetailForm::ObjectAddAllExecute()
{
    auto service = serviceModule(Console());
    ObjectItem first;
    // The row that is current at the start must have a product, although the loop below skips rows
    // without one.
    if (!service || !objectItem(*this, m_dm, first, nullptr))
        return;
    QString serial;
    if (!askObjectSerial(serial))
        return;
    pel::Query &items = *m_dm.DocumentItemZQ;
    // The loop moves the cursor of the item list that the form shows, so the place is remembered
    // here and restored at the end.
    const pel::Bookmark at = items.bookmark();
    for (items.first(); !items.eof(); items.next()) {
        // The copy carries over the document id. Only the product id and name are replaced for
        // each row; the quantity and item id still belong to the starting row, which does no harm
        // as objectParams does not use them.
        ObjectItem item = first;
        item.ProductID = ItemField("productid").asInteger();
        item.ProductName = ItemField("productname").asString();
        if (item.ProductID < 1)
            continue;
        QStringList params = objectParams(m_dm, item);
        // The same serial number goes to the object of each row, so objects of one run differ by
        // product and not by serial. One object is made per row, whatever its quantity.
        params << QStringLiteral("serialnumber=") + serial;
        const int id = service->CreateSObject(params);
        if (id >= 1)
            AddObjDocItem(id, item.DocumentID);
    }
    items.gotoBookmark(at);
}

// One picked object of the item's product linked; false when the user picked none.
static bool attachPicked(TDocumentDetailForm &Form, IService &Service, const ObjectItem &Item)
{
    TSObjectDesc object;
    if (!Service.GetSObject(object))
        return false;
    // An object of another product is reported and not linked, yet the result is true, because the
    // user did pick something. ObjectAttachExecute therefore goes on with its next turn, and only
    // a cancelled pick ends its loop.
    if (object.ProductID != Item.ProductID) {
        pel::MessageDlg(pel::Format(S(OBJ_DIFF_PROD_WRN), {Item.ProductName}), pel::MessageKind::Warning, pel::Ok);
        return true;
    }
    Form.AddObjDocItem(object.SObjectID, Item.DocumentID);
    return true;
}

void TDocumentDetailForm::ObjectAttachOneExecute()
{
    auto service = serviceModule(Console());
    ObjectItem item;
    if (service && objectItem(*this, m_dm, item, nullptr))
        attachPicked(*this, *service, item);
}

void TDocumentDetailForm::ObjectAttachExecute()
{
    auto service = serviceModule(Console());
    ObjectItem item;
    int missing = 0;
    if (!service || !objectItem(*this, m_dm, item, &missing))
        return;
    // At most missing picks are offered, and a pick of the wrong product uses up one of them. With
    // 3 missing and one wrong pick, 2 objects are linked.
    for (int i = 0; i < missing; ++i)
        if (!attachPicked(*this, *service, item))
            break;
}

void TDocumentDetailForm::ObjectAttachMoreExecute()
{
    auto service = serviceModule(Console());
    ObjectItem item;
    int missing = 0;
    if (!service || !objectItem(*this, m_dm, item, &missing))
        return;
    // The module is told how many objects to link and handles the picking itself, while
    // ObjectAttachExecute asks for them one by one.
    objectBatch(*service, m_dm, item, "attach", missing);
}

void TDocumentDetailForm::ObjectAttachAllExecute()
{
    auto service = serviceModule(Console());
    ObjectItem first;
    if (!service || !objectItem(*this, m_dm, first, nullptr))
        return;
    QString serial;
    if (!askObjectSerial(serial))
        return;
    pel::Query &items = *m_dm.DocumentItemZQ;
    const pel::Bookmark at = items.bookmark();
    for (items.first(); !items.eof(); items.next()) {
        const int product = ItemField("productid").asInteger();
        const QString name = ItemField("productname").asString();
        if (product < 1)
            continue;
        TSObjectDesc object;
        // The object is searched for by product name and the one serial number given for the whole
        // run. A row without a match is reported by name and the loop goes on, so one gap does not
        // hold up the other items.
        if (!service->FindSObject(name, serial, object)) {
            pel::MessageDlg(pel::Format(S(OBJ_CANT_FIND_PROD_SN_WRN), {name}), pel::MessageKind::Warning, pel::Ok);
            continue;
        }
        // The search went by name, so the product id is compared as well before linking; an object
        // found under the same name but belonging to another product is left alone.
        if (object.ProductID != product) {
            pel::MessageDlg(pel::Format(S(OBJ_DIFF_PROD_WRN), {name}), pel::MessageKind::Warning, pel::Ok);
            continue;
        }
        // The document id is the same for all rows, so the one taken from the starting row serves
        // throughout.
        AddObjDocItem(object.SObjectID, first.DocumentID);
    }
    items.gotoBookmark(at);
}

} // namespace document
