/*
 * Holds the queries behind the partner screens, together with their field labels, validations,
 * options and event handlers. The constructor builds the queries, declares their fields and then
 * attaches the handlers, in that order. RunPartnerSQL fills the main list, and OpenPartnerLists
 * reopens four detail queries for one partner. Posting and deleting pass through this module's own
 * checks first and then through the common ones. Options are split between the database and a
 * local settings file, which also supplies defaults for new partners.
 */
#include "PartnerDMUnit.h"

#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "core/PelUtils.h"
#include "platform/Connection.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "plugin/IConsole.h"
#include "plugin/SecurityIntf.h"

#include "PartnerServices.h"

namespace partner {

namespace {

// Serves as the section name both in the database settings and in the local file.
const QString kPartner = QStringLiteral("Partner");

struct FieldSpec
{
    const char *name;
    // A null label hides the field, which is how ids and other internal columns stay out of the
    // grids.
    const char *label;
    const char *format = nullptr;
};

void declare(pel::Query &q, std::initializer_list<FieldSpec> specs)
{
    for (const FieldSpec &s : specs) {
        // Declaring a field creates it before the query is opened, so labels, formats and change
        // handlers can be attached in the constructor.
        pel::Field &f = q.declareField(QString::fromUtf8(s.name));
        if (s.label)
            f.setDisplayLabel(QString::fromUtf8(s.label));
        else
            f.setVisible(false);
        if (s.format)
            f.setDisplayFormat(QString::fromUtf8(s.format));
    }
}

} // namespace

TPartnerDM::TPartnerDM(const QString &settingsFile, QObject *parent)
    : TCustomDM(parent)
    , m_settingsFile(settingsFile.isEmpty() ? pel::localSettingsPath() : settingsFile)
{
    auto make = [this](const char *name, const QString &sql) {
        auto *q = new pel::Query(this);
        q->setObjectName(QString::fromLatin1(name));
        q->setSql(sql);
        return q;
    };
    // No partner is meant to match id -1, so opening this initial query gives the columns without
    // loading the list. RunPartnerSQL replaces the text later.
    PartnerZQ = make("PartnerZQ", PartnerSelectSQL() + QStringLiteral(" WHERE p.partnerid = -1"));
    PartnerZQ->setUpdateTable(QStringLiteral("partner"), QStringLiteral("partnerid"));
    BankAccountZQ = make("BankAccountZQ", QStringLiteral("SELECT * FROM bankaccount WHERE partnerid = :idpartner"));
    PartnerContactZQ =
        make("PartnerContactZQ", QStringLiteral("SELECT * FROM partnercontact WHERE partnerid = :idpartner"));
    PartnerAddressZQ = make("PartnerAddressZQ",
                            QStringLiteral("SELECT pa.*, CONCAT_WS(' ', u.firstname, u.lastname) AS responsibleperson "
                                           "FROM partneraddress pa LEFT JOIN user u ON u.userid = pa.userid "
                                           "WHERE pa.partnerid = :idpartner"));
    // The select joins the user table for a display name, so the table and key that edits are
    // written to must be named explicitly. The category query below needs the same for its joined
    // name.
    PartnerAddressZQ->setUpdateTable(QStringLiteral("partneraddress"), QStringLiteral("partneraddressid"));
    PartnerCategoryPrZQ = make("PartnerCategoryPrZQ",
                               QStringLiteral("SELECT pc.*, c.name AS CategoryPrName FROM partnercategorypr pc "
                                              "LEFT JOIN categorypr c ON c.categoryprid = pc.categoryprid "
                                              "WHERE pc.partnerid = :idpartner"));
    PartnerCategoryPrZQ->setUpdateTable(QStringLiteral("partnercategorypr"), QStringLiteral("partnercategoryprid"));
    PartnerDetailZQ = make("PartnerDetailZQ", QStringLiteral("SELECT * FROM partnerdetail WHERE partnerid = :partnerid"));
    ZipCityFrameZQ = make("ZipCityFrameZQ", QStringLiteral("SELECT * FROM zipcityframe"));
    ZipCityFrameZQ->setReadOnly(true);
    // Edits in these three lists are held back until they are applied. The category terms are not
    // in this group, so each post there is written directly.
    for (pel::Query *q : {BankAccountZQ, PartnerContactZQ, PartnerAddressZQ})
        q->setCachedUpdates(true);
    DeclareFields();

    DataModuleCreate();
    HookDataSet(*PartnerZQ);
    HookDataSet(*BankAccountZQ);
    HookDataSet(*PartnerContactZQ);
    HookDataSet(*PartnerAddressZQ);
    HookDataSet(*PartnerDetailZQ);
    // These handlers are set after HookDataSet and each before-handler ends by calling the common
    // one itself. Keep that call when changing a handler, or the shared checks are lost for its
    // query.
    PartnerZQ->onNewRecord = [this](pel::DataSet &ds) { PartnerZQNewRecord(ds); };
    PartnerZQ->beforePost = [this](pel::DataSet &ds) { PartnerZQBeforePost(ds); };
    PartnerZQ->beforeDelete = [this](pel::DataSet &ds) { PartnerZQBeforeDelete(ds); };
    PartnerDetailZQ->beforePost = [this](pel::DataSet &ds) { PartnerDetailZQBeforePost(ds); };
}

TPartnerDM::~TPartnerDM() = default;

void TPartnerDM::DeclareFields()
{
    declare(*PartnerZQ, {{"partnerid", "Ident."}, {"active", "Aktivan"}, {"name", "Ime"}, {"partnertype", "Tip"},
                         {"address", "Adresa"}, {"zip", "Poštanski br."}, {"city", "Grad"},
                         {"contactperson", "Kontakt osoba"}, {"description", "Opis"}, {"phone", "Telefon"},
                         {"fax", "Faks"}, {"email", "E-mail"}, {"code", "PIB"}, {"number", "Matični broj"},
                         {"activitydescription", "Opis delatnosti"}, {"valutedays", "Broj dana valute"},
                         {"rebatepercent", "Rabat (%)", "0.00"},
                         {"categoryrebatepercent", "Procenat rabata po kategoriji", "0.00"},
                         {"creditlimit", "Kreditni limit"}, {"userid", nullptr}, {"relatedpartnerid", nullptr},
                         {"employeeid", nullptr}, {"findetailchangedate", "Datum promene"},
                         {"findetailchangeuserid", nullptr}, {"debtorcompanynumber", "JBKJS"},
                         {"responsibleperson", "Odgovorna osoba"}, {"responsibleemployee", "Odgovorni zaposleni"}});
    declare(*BankAccountZQ, {{"bankaccountid", nullptr}, {"account", "Račun u banci"}, {"bank", "Banka"},
                             {"comment", "Komentar"}, {"partnerid", nullptr}, {"status", nullptr}});
    declare(*PartnerContactZQ, {{"partnercontactid", nullptr}, {"firstname", "Ime"}, {"lastname", "Prezime"},
                                {"position", "Pozicija"}, {"phone", "Telefon"}, {"email", "Email"},
                                {"note", "Napomena"}, {"partnerid", nullptr}});
    declare(*PartnerAddressZQ, {{"partneraddressid", nullptr}, {"address", "Adresa"}, {"city", "Grad"},
                                {"zip", "Poštanski br."}, {"deliverycode", "Kod isporuke"}, {"partnerid", nullptr},
                                {"userid", nullptr}, {"region", "Region"}, {"objecttype", "Tip objekta"},
                                {"salessource", "Izvor prodaje"}, {"responsibleperson", "Odgovorna osoba"}});
    declare(*PartnerCategoryPrZQ, {{"partnercategoryprid", nullptr}, {"partnerid", nullptr},
                                   {"categoryprid", nullptr}, {"rebatepercent", "Rabat (%)"},
                                   {"valutedays", "Broj dana valute"}, {"periodfromdate", "Period od"},
                                   {"periodtodate", "Period do"}, {"periodrebatepercent", "Akcijski rabat"},
                                   {"specialrebatepercent", "Sp. rab."}, {"CategoryPrName", "Kategorija proizvoda"}});
    declare(*PartnerDetailZQ, {{"partnerdetailid", nullptr}, {"partnerid", nullptr}, {"note", "Napomena"},
                               {"barcode", "Barkod"}, {"documentdescription", "Opis dokumenta"},
                               {"contractdate", "Datum ugovora"}});
    // Changing the zip fills in the city, and the next line does the reverse. In the address list
    // only the zip is connected, so changing a city there leaves the zip alone.
    PartnerZQ->fieldByName(QStringLiteral("zip")).onChange = [this](pel::Field &f) { LookupZipCity(f.dataSet(), true); };
    PartnerZQ->fieldByName(QStringLiteral("city")).onChange = [this](pel::Field &f) { LookupZipCity(f.dataSet(), false); };
    PartnerAddressZQ->fieldByName(QStringLiteral("zip")).onChange = [this](pel::Field &f) {
        LookupZipCity(f.dataSet(), true);
    };
}

void TPartnerDM::CreateFieldValidations()
{
    const QString req = QString::fromUtf8(CMN_FIELD_REQUIRED_ERR);
    const QString inv = QString::fromUtf8(CMN_FIELD_INVALIDE_ERR);
    // A partner needs a name, an active flag and a type before it can be posted.
    for (const char *name : {"name", "active", "partnertype"})
        FieldValidations << FieldValidation(*PartnerZQ, QString::fromLatin1(name), true, TestZeroLength, req, inv);
    FieldValidations << FieldValidation(
        *PartnerDetailZQ, QStringLiteral("barcode"), false,
        [](pel::Field &f) {
            // An empty barcode passes before the uniqueness test, so any number of partners can be
            // without one. The partner id is given to the test as the key of the row.
            return f.asString().isEmpty()
                || TestUnique(f, QStringLiteral("partnerdetail"), QStringLiteral("barcode"), QStringLiteral("partnerid"));
        },
        req, inv);
    FieldValidations << FieldValidation(*BankAccountZQ, QStringLiteral("account"), true, TestZeroLength, req, inv);
}

bool TPartnerDM::Connected() const
{
    // The pointer is tested first, so a module without a connection reports false instead of
    // dereferencing null.
    return ZConnection() && ZConnection()->isOpen();
}

QString TPartnerDM::LocalCaption(const QString &ClassName, const QString &Key, const QString &Default) const
{
    // The section is the class name with "Captions" appended, so "TPartnerDM" reads from
    // "TPartnerDMCaptions". A missing or empty entry gives Default.
    const QString value = pel::IniFile(m_settingsFile).readString(ClassName + QStringLiteral("Captions"), Key);
    return value.isEmpty() ? Default : value;
}

void TPartnerDM::LoadOptions()
{
    TDBIniFile db(&connection());
    // The database section is read once and the values below are picked from that result, so
    // loading does not need a query per option.
    const TDBIniValues v = db.ReadSections({kPartner});
    pel::IniFile local(m_settingsFile);
    Options.CodeRequired = v.ReadBool(kPartner, QStringLiteral("PartnerCodeRequired"), false);
    // The setting for codes that need not be unique exists twice, one for the whole database and
    // one for this workstation, and the two are kept in separate options.
    Options.CodeNotUniqueDB = v.ReadBool(kPartner, QStringLiteral("PartnerCodeNotUnique"), false);
    Options.CodeNotUniqueLocal = local.readBool(kPartner, QStringLiteral("PartnerCodeNotUniqueLocally"), false);
    Options.AddressRequired = v.ReadBool(kPartner, QStringLiteral("PartnerAddressRequired"), false);
    Options.ZipRequired = v.ReadBool(kPartner, QStringLiteral("PartnerZipRequired"), false);
    Options.CityRequired = v.ReadBool(kPartner, QStringLiteral("PartnerCityRequired"), false);
    Options.EmailRequired = v.ReadBool(kPartner, QStringLiteral("PartnerEmailRequired"), false);
    Options.ResponsiblePersonRequired = v.ReadBool(kPartner, QStringLiteral("PartnerResponsiblePerson"), false);
    // This is the one switch that is on when the database has no value for it; the others default
    // to off.
    Options.CurrentYearTraffic = v.ReadBool(kPartner, QStringLiteral("CurrentYearTraffic"), true);
    Options.DefPartnerType = local.readString(kPartner, QStringLiteral("DefPartnerType"));
}

void TPartnerDM::SaveOptions(const TPartnerOptions &o)
{
    // Database options are stored as the texts "True" and "False", which LoadOptions reads back as
    // booleans.
    auto b = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
    TDBIniFile db(&connection());
    db.WriteValues({{kPartner, QStringLiteral("PartnerCodeRequired"), b(o.CodeRequired)},
                    {kPartner, QStringLiteral("PartnerCodeNotUnique"), b(o.CodeNotUniqueDB)},
                    {kPartner, QStringLiteral("PartnerAddressRequired"), b(o.AddressRequired)},
                    {kPartner, QStringLiteral("PartnerZipRequired"), b(o.ZipRequired)},
                    {kPartner, QStringLiteral("PartnerCityRequired"), b(o.CityRequired)},
                    {kPartner, QStringLiteral("PartnerEmailRequired"), b(o.EmailRequired)},
                    {kPartner, QStringLiteral("PartnerResponsiblePerson"), b(o.ResponsiblePersonRequired)},
                    {kPartner, QStringLiteral("CurrentYearTraffic"), b(o.CurrentYearTraffic)}});
    pel::IniFile local(m_settingsFile);
    // Automatic flushing is turned off so that both local values reach the file in one write, made
    // by updateFile. Without that call they would not be saved at this point.
    local.setAutoFlush(false);
    local.writeBool(kPartner, QStringLiteral("PartnerCodeNotUniqueLocally"), o.CodeNotUniqueLocal);
    local.writeString(kPartner, QStringLiteral("DefPartnerType"), pel::singleLineText(o.DefPartnerType));
    local.updateFile();
    // The options in memory are replaced last. If a write above throws, the module keeps working
    // with the old set.
    Options = o;
}

void TPartnerDM::GetResponsiblePerson(int &UserID, QString &Name, bool Current)
{
    pel::IntfPtr<ISecurity> security;
    // Without a console or a security module both arguments keep the caller's values, so callers
    // should initialise them first.
    if (!Console || !Console->FindModule(security))
        return;
    TUserDesc user;
    // With Current set, the user is found by the logged-in name and the incoming UserID is
    // ignored. Otherwise the incoming UserID is the search key.
    if (Current)
        user.Username = security->GetUsername();
    else
        user.UserID = UserID;
    if (security->GetUser(user, !Current)) {
        UserID = user.UserID;
        Name = user.FirstName + QLatin1Char(' ') + user.LastName;
    } else {
        // A user that cannot be found gives -1 and an empty name, so callers can test for an id
        // above 0.
        UserID = -1;
        Name.clear();
    }
}

QString TPartnerDM::GetNewPartnerBarcode()
{
    return NewPartnerBarcode(connection());
}

bool TPartnerDM::PreceptExist(int PartnerID)
{
    // Tells whether an accounting entry on an account of type 'partner' refers to this id. The
    // account type matters because foreignid alone does not say what kind of record it points to.
    // LIMIT 1 stops at the first match, as only existence counts, and a valid result means a row
    // was found.
    return connection()
        .scalar(QStringLiteral("SELECT 1 FROM preceptitem pi INNER JOIN accountnew a ON a.accountnewid = pi.accountnewid "
                               "WHERE a.type = 'partner' AND pi.foreignid = :partnerid LIMIT 1"),
                {{QStringLiteral("partnerid"), PartnerID}})
        .isValid();
}

bool TPartnerDM::TestPartnerCode()
{
    pel::Field &code = PartnerZQ->fieldByName(QStringLiteral("code"));
    // A blank code counts as unique, so several partners may be without one. Whether a code is
    // required at all is a separate option.
    if (code.asString().trimmed().isEmpty())
        return true;
    return TestUnique(code, QStringLiteral("partner"), QStringLiteral("code"), QStringLiteral("partnerid"));
}

void TPartnerDM::RunPartnerSQL(const QString &Sql)
{
    // The query is closed before its text is replaced, then opened and sorted by name. The cursor
    // moves to the first row after sorting, so the current partner is the first by name.
    PartnerZQ->close();
    PartnerZQ->setSql(Sql);
    PartnerZQ->open();
    PartnerZQ->setSort(QStringLiteral("name ASC"));
    PartnerZQ->first();
}

int TPartnerDM::CurrentPartnerID() const
{
    // Returns -1 for a closed query, an empty list or a row whose id is still null, such as a new
    // partner that has not been saved. Callers can therefore treat any value above 0 as a stored
    // partner.
    if (!PartnerZQ->isActive() || PartnerZQ->isEmpty())
        return -1;
    pel::Field &id = PartnerZQ->fieldByName(QStringLiteral("partnerid"));
    return id.isNull() ? -1 : id.asInteger();
}

void TPartnerDM::ReopenFor(pel::Query &Query, int PartnerID)
{
    Query.close();
    // Most detail queries name their parameter idpartner, but PartnerDetailZQ uses partnerid, so
    // the name is looked up first. The value is set between close and open so that the new rows
    // belong to the requested partner.
    Query.paramByName(Query.findParam(QStringLiteral("idpartner")) ? QStringLiteral("idpartner")
                                                                    : QStringLiteral("partnerid"))
        .setValue(PartnerID);
    Query.open();
}

void TPartnerDM::OpenPartnerLists(int PartnerID)
{
    // The category terms are not reopened here; their own form does that when it is created.
    ReopenFor(*PartnerDetailZQ, PartnerID);
    ReopenFor(*PartnerContactZQ, PartnerID);
    ReopenFor(*BankAccountZQ, PartnerID);
    ReopenFor(*PartnerAddressZQ, PartnerID);
}

void TPartnerDM::PartnerZQNewRecord(pel::DataSet &ds)
{
    ds.fieldByName(QStringLiteral("active")).setValue(QStringLiteral("y"));
    int userId = -1;
    QString name;
    GetResponsiblePerson(userId, name, true);
    // The id stays at -1 when there is no security module or no matching user. The userid field is
    // then left unset instead of storing -1, and the responsible person is an empty text.
    if (userId > 0)
        ds.fieldByName(QStringLiteral("userid")).setValue(userId);
    ds.fieldByName(QStringLiteral("responsibleperson")).setValue(name);
    pel::IniFile local(m_settingsFile);
    // The section that holds this module's local captions also holds the defaults for new
    // partners. An empty entry leaves the field as it is.
    const QString section = QStringLiteral("TPartnerDMCaptions");
    const QString type = local.readString(section, QStringLiteral("partnertype"));
    if (!type.isEmpty())
        ds.fieldByName(QStringLiteral("partnertype")).setValue(type);
    // The description is stored in encoded form in the settings file, so it is decoded before the
    // empty test and before it goes into the field.
    const QString description = DecodeMemoStr(local.readString(section, QStringLiteral("description")));
    if (!description.isEmpty())
        ds.fieldByName(QStringLiteral("description")).setValue(description);
}

void TPartnerDM::PartnerZQBeforePost(pel::DataSet &ds)
{
    for (const char *name : {"name", "code"}) {
        pel::Field &f = ds.fieldByName(QString::fromLatin1(name));
        const QString text = f.asString().trimmed();
        // Surrounding spaces are removed, and a text with nothing left becomes NULL. For example,
        // " 123 " is stored as "123" and "   " as NULL. The field is set only when something
        // changes, so a clean value or an existing NULL is not touched.
        if (text != f.asString() || (text.isEmpty() && !f.isNull()))
            f.setValue(text.isEmpty() ? QVariant() : QVariant(text));
    }
    // The common checks run after the trimming, so they see the values that will be stored.
    CommonBeforePost(ds);
}

void TPartnerDM::PartnerZQBeforeDelete(pel::DataSet &ds)
{
    const pel::Field &id = ds.fieldByName(QStringLiteral("partnerid"));
    // A partner used in accounting entries must not disappear, so the exception stops the delete
    // before the common handler runs. A row with a null id has nothing to look up and goes
    // straight to that handler.
    if (!id.isNull() && PreceptExist(id.asInteger()))
        throw pel::Error(QString::fromUtf8(CMN_RELATIONAL_INTEGRITY_ERR));
    CommonBeforeDelete(ds);
}

void TPartnerDM::PartnerDetailZQBeforePost(pel::DataSet &ds)
{
    // The detail row is tied to the partner current in the main list at the moment of posting. If
    // that partner has no id yet, partnerid is left as it stands.
    const int id = CurrentPartnerID();
    if (id > 0)
        ds.fieldByName(QStringLiteral("partnerid")).setValue(id);
    CommonBeforePost(ds);
}

void TPartnerDM::LookupZipCity(pel::DataSet &ds, bool fromZip)
{
    // Setting the city fires the city's own change handler, which would look up a zip and could
    // overwrite the one just typed. The guard makes that inner call return at once. It is one flag
    // for both the partner and the address query.
    if (m_zipCityGuard)
        return;
    m_zipCityGuard = true;
    try {
        // The zip table is opened at the first lookup and stays open, so later changes reuse the
        // loaded rows.
        if (!ZipCityFrameZQ->isActive())
            ZipCityFrameZQ->open();
        const QString from = fromZip ? QStringLiteral("zip") : QStringLiteral("city");
        const QString to = fromZip ? QStringLiteral("city") : QStringLiteral("zip");
        const QVariant found = ZipCityFrameZQ->lookup(from, {ds.fieldByName(from).value()}, to);
        // When no match exists the other field keeps its value, so places not in the table can
        // still be typed by hand.
        if (found.isValid() && !found.isNull())
            ds.fieldByName(to).setValue(found);
    } catch (...) {
        // The guard must be released on an error too, or every later zip or city change would be
        // ignored.
        m_zipCityGuard = false;
        throw;
    }
    m_zipCityGuard = false;
}

} // namespace partner
