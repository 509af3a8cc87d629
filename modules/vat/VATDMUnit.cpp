/*
 * Keeps the VAT records and the rules under which they may be created, changed and deleted, and
 * opens the KIR and KPR books of a period. Editing goes through VATItemZQ, whose field rules keep
 * base, rate and VAT in step while AutoCalculateTax is set, with m_busy stopping them from calling
 * each other endlessly. Creating and deleting are held to the closed period, which LoadOptions
 * reads and StoreOptions replaces. VATItemZQ is shared: opening it for one description replaces
 * the rows of the one before.
 */
#include "VATDMUnit.h"

#include "core/BetterRoundUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include "VATResourceStrings.h"

namespace vat {

namespace {

const QString kVAT = QStringLiteral("VAT");

// A width of 0 leaves the field's display width alone. Settings for one field are made in several
// calls, so declareField with a name already declared has to reach the same field.
void label(pel::DataSet &ds, const char *field, const char *text, int width = 0)
{
    pel::Field &f = ds.declareField(QString::fromUtf8(field));
    f.setDisplayLabel(QString::fromUtf8(text));
    if (width)
        f.setDisplayWidth(width);
}

void money(pel::DataSet &ds, const char *field, const char *text)
{
    label(ds, field, text);
    ds.declareField(QString::fromUtf8(field)).setDisplayFormat(QStringLiteral("0.00"));
}

double round2(double v)
{
    return BetterRoundTo(v, -2);
}

// Holds the field rules' busy flag for a scope, also when a rule fails.
class BusyScope
{
public:
    // The destructor clears the flag instead of restoring its former value, so a nested scope
    // would release the outer one early. The rules therefore test the flag before they open a
    // scope.
    explicit BusyScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~BusyScope() { m_flag = false; }

private:
    bool &m_flag;
};

} // namespace

// The text ends in WHERE, so a caller must append a condition. The LEFT JOINs keep records that
// have no document, statement item or partner.
QString VATItemSelect()
{
    return QStringLiteral(
        "SELECT vi.*,CONCAT(d.documenttype,'-',d.number) AS document,CONCAT(bs.number,'-',bsi.description) AS "
        "statement,CONCAT(p.name,'') AS Partner FROM vatitem AS vi LEFT JOIN document AS d ON d.documentid = vi.documentid "
        "LEFT JOIN bankstatementitem AS bsi ON bsi.bankstatementitemid = vi.bankstatementitemid LEFT JOIN bankstatement AS "
        "bs ON bs.bankstatementid = bsi.bankstatementid LEFT JOIN partner AS p ON p.partnerid = vi.partnerid WHERE ");
}

TVATDM::TVATDM(QObject *parent)
    : TCustomDM(parent)
{
    VATItemZQ = new pel::Query(this);
    VATItemZQ->setObjectName(QStringLiteral("VATItemZQ"));
    // This condition lets the query open with its columns but without loading records, which is
    // enough for AppendFromDesc to add a row.
    VATItemZQ->setSql(VATItemSelect() + QStringLiteral("vi.vatitemid = -1"));
    // The select joins several tables; changes are to be written to vatitem alone, found by its
    // key.
    VATItemZQ->setUpdateTable(QStringLiteral("vatitem"), QStringLiteral("vatitemid"));
    VATItemZQ->addCalculatedField(QStringLiteral("Extra"), QMetaType::QString, 200);

    KIRZQ = new pel::Query(this);
    KIRZQ->setObjectName(QStringLiteral("KIRZQ"));
    KIRZQ->setReadOnly(true);
    KIRZQ->addCalculatedField(QStringLiteral("TotalVATWithPriv"), QMetaType::Double);
    KIRZQ->addCalculatedField(QStringLiteral("TotalVAT"), QMetaType::Double);
    KPRZQ = new pel::Query(this);
    KPRZQ->setObjectName(QStringLiteral("KPRZQ"));
    KPRZQ->setReadOnly(true);
    VATExtraZQ = new pel::Query(this);
    VATExtraZQ->setObjectName(QStringLiteral("VATExtraZQ"));
    VATExtraZQ->setSql(QStringLiteral("SELECT * FROM vatextra"));

    SetupFields();

    VATItemZQ->onNewRecord = [](pel::DataSet &ds) {
        ds.fieldByName(QStringLiteral("vatdate")).setAsDate(QDate::currentDate());
    };
    VATItemZQ->beforePost = [this](pel::DataSet &ds) { CommonBeforePost(ds); };
    VATItemZQ->beforeDelete = [this](pel::DataSet &ds) { VATItemZQBeforeDelete(ds); };
    // Each opening drops the cached names, so changes made to vatextra show up after the records
    // are reopened.
    VATItemZQ->beforeOpen = [this](pel::DataSet &) { m_extraNamesRead = false; };
    VATItemZQ->onCalcFields = [this](pel::DataSet &ds) {
        ds.fieldByName(QStringLiteral("Extra")).setValue(ExtraName(ds.fieldByName(QStringLiteral("vatextraid")).value()));
    };
    // The sums are made in whole cents to avoid binary rounding errors: 0.10 and 0.20 add up as 10
    // + 20 = 30 cents, giving exactly 0.30. TotalVAT is the first total plus the two columns
    // without the right to deduct.
    KIRZQ->onCalcFields = [](pel::DataSet &ds) {
        const auto c = [&ds](const char *f) { return Cents(ds.fieldByName(QString::fromLatin1(f)).asFloat()); };
        const qint64 withPriv = c("NoTaxWithPriv") + c("InoWithPriv") + c("Base18") + c("Base8");
        ds.fieldByName(QStringLiteral("TotalVATWithPriv")).setValue(FromCents(withPriv));
        ds.fieldByName(QStringLiteral("TotalVAT")).setValue(FromCents(withPriv + c("NoTaxNoPriv") + c("InoNoPriv")));
    };

    DataModuleCreate();
}

TVATDM::~TVATDM() = default;

void TVATDM::SetupFields()
{
    pel::Query &v = *VATItemZQ;
    label(v, "direction", "Tip");
    label(v, "vattype", "Posebno");
    label(v, "vatdate", "Datum");
    label(v, "vatrate", "Stopa");
    v.declareField(QStringLiteral("vatrate")).setDisplayFormat(QStringLiteral("0.00%"));
    money(v, "value", "Vrednost (bez PDV-a)");
    money(v, "vat", "PDV");
    label(v, "description", "Opis");
    label(v, "vatextraid", "Tip evidencije");
    label(v, "Extra", "Tip evidencije");
    label(v, "document", "Dokument", 35);
    label(v, "statement", "Izvod", 83);
    label(v, "Partner", "Partner", 100);
    // The key columns are hidden; the reader sees vatextraid through the calculated Extra, which
    // bears the same label.
    for (const char *hidden : {"vatitemid", "bankstatementitemid", "documentid", "vatextraid", "partnerid"})
        v.declareField(QString::fromUtf8(hidden)).setVisible(false);
    v.declareField(QStringLiteral("direction")).onGetText = [](const pel::Field &f) {
        return f.isNull() ? QString() : GetDirectionCaption(f.asInteger());
    };
    v.declareField(QStringLiteral("vattype")).onGetText = [](const pel::Field &f) { return GetTypeCaption(f.asString()); };
    // Rate and base share one rule, so a new rate recomputes the VAT from the present base and not
    // the base from the VAT.
    v.declareField(QStringLiteral("vatrate")).onChange = [this](pel::Field &) { ValueChange(); };
    v.declareField(QStringLiteral("value")).onChange = [this](pel::Field &) { ValueChange(); };
    v.declareField(QStringLiteral("vat")).onChange = [this](pel::Field &) { VATChange(); };
    v.declareField(QStringLiteral("vatextraid")).onChange = [this](pel::Field &) { ExtraChange(); };

    pel::Query &k = *KIRZQ;
    label(k, "ExtraType", "Tip evidencije");
    label(k, "regdate", "Datum knjiž.");
    label(k, "document", "Dokument");
    label(k, "documentdate", "Datum dok.");
    label(k, "partnername", "Partner");
    label(k, "code", "PIB");
    money(k, "Total", "Ukupno sa PDV");
    money(k, "NoTaxWithPriv", "Osl. promet sa pravom na odb.");
    money(k, "NoTaxNoPriv", "Osl. promet bez prava na odb.");
    money(k, "InoWithPriv", "Izvoz sa pravom na odb.");
    money(k, "InoNoPriv", "Izvoz bez prava na odb.");
    money(k, "Base18", "Osnovica po opštoj stopi");
    money(k, "VAT18", "Iznos PDV po opštoj stopi");
    money(k, "Base8", "Osnovica po posebnoj stopi");
    money(k, "VAT8", "Iznos PDV po posebnoj stopi");
    money(k, "TotalVATWithPriv", "Ukup. promet sa pravom na odb.");
    money(k, "TotalVAT", "Ukupan promet");

    pel::Query &p = *KPRZQ;
    label(p, "ExtraType", "Tip evidencije");
    label(p, "regdate", "Datum knjiž.");
    label(p, "document", "Dokument");
    label(p, "documentissuedate", "Datum dok.");
    label(p, "partnername", "Partner");
    label(p, "code", "PIB");
    money(p, "Total", "Ukupno sa PDV");
    money(p, "NoTax", "Osl. nab. i nab. od lica koje nije PDV obv.");
    money(p, "ImpWithoutTax", "Uvoz osl. PDV");
    money(p, "BaseWithPriv", "Naknada bez PDV (sa pravom na odb.)");
    money(p, "BaseWithoutPriv", "Naknada bez PDV (bez prava na odb.)");
    money(p, "TotalVAT", "Ukupan PDV");
    money(p, "VATWithPriv", "PDV sa pravom na odb.");
    money(p, "VATWithoutPriv", "PDV bez prava na odb.");
    money(p, "ImpWithTax", "Vred. bez PDV (Uvoz)");
    money(p, "ImpWithTaxVAT", "PDV (Uvoz)");
    money(p, "FarTotal", "Vred. bez PDV (Poljop.)");
    money(p, "FarVAT", "PDV (Poljop.)");
}

// Two checks depend on other fields of the record: the direction is judged with the document, and
// the type with the direction. A change to either of those can make a value valid or invalid that
// was not touched itself.
void TVATDM::CreateFieldValidations()
{
    const QString req = QString::fromUtf8(CMN_FIELD_REQUIRED_ERR);
    const QString inv = QString::fromUtf8(CMN_FIELD_INVALIDE_ERR);
    pel::Query &v = *VATItemZQ;
    FieldValidations
        << FieldValidation(v, QStringLiteral("direction"), true,
                           [&v](pel::Field &f) {
                               return DirectionAllowed(f.asInteger(), !v.fieldByName(QStringLiteral("documentid")).isNull(),
                                                       v.fieldByName(QStringLiteral("document")).asString());
                           },
                           req, inv)
        << FieldValidation(v, QStringLiteral("vattype"), true,
                           [&v](pel::Field &f) {
                               return TypeAllowed(f.asString(), v.fieldByName(QStringLiteral("direction")).asInteger());
                           },
                           req, inv)
        << FieldValidation(v, QStringLiteral("vatrate"), true, TestTaxRate, req, inv)
        << FieldValidation(v, QStringLiteral("value"), true, {}, req, inv)
        << FieldValidation(v, QStringLiteral("vatdate"), true, TestDate, req, inv)
        << FieldValidation(v, QStringLiteral("vatextraid"), true, {}, req, inv)
        << FieldValidation(v, QStringLiteral("vat"), true, {}, req, inv);
}

bool TVATDM::Connected() const
{
    return ZConnection() && ZConnection()->isOpen();
}

// --- options ---------------------------------------------------------------------------------

void TVATDM::LoadOptions()
{
    // Without an open connection the options keep the values they already have.
    if (!Connected())
        return;
    TDBIniFile ini(ZConnection());
    AutoCalculateTax = ini.ReadBool(kVAT, QStringLiteral("AutoCalculateTax"), true);
    NotPrintAdvance = ini.ReadBool(kVAT, QStringLiteral("NotPrintAdvance"), false);
    ChangeClosedPeriod =
        ini.ReadDateTime(kVAT, QStringLiteral("ChangeClosedPeriod"), QDateTime(NoClosedPeriod(), QTime())).date();
}

// A date that is invalid or not later than NoClosedPeriod() is stored as NoClosedPeriod(), the
// same value LoadOptions falls back to when the entry is absent.
void TVATDM::StoreOptions(bool AutoCalculate, bool NotPrint, const QDate &ClosedPeriod)
{
    const QDate closed = ClosedPeriod.isValid() && ClosedPeriod > NoClosedPeriod() ? ClosedPeriod : NoClosedPeriod();
    TDBIniFile ini(ZConnection());
    ini.WriteBool(kVAT, QStringLiteral("AutoCalculateTax"), AutoCalculate);
    ini.WriteBool(kVAT, QStringLiteral("NotPrintAdvance"), NotPrint);
    ini.WriteDateTime(kVAT, QStringLiteral("ChangeClosedPeriod"), QDateTime(closed, QTime()));
    // The members change after the three writes, so an exception from a write leaves the running
    // options as they were. On success the new values apply at once, without another LoadOptions.
    AutoCalculateTax = AutoCalculate;
    NotPrintAdvance = NotPrint;
    ChangeClosedPeriod = closed;
}

// Shows the error box itself, so callers only have to stop when it returns false.
bool TVATDM::CheckClosedPeriod(const QDate &Date)
{
    if (!InClosedPeriod(ChangeClosedPeriod, Date))
        return true;
    pel::MessageDlg(QString::fromUtf8(VAT_CLOSED_PERIOD_ERR), pel::MessageKind::Error, pel::Ok);
    return false;
}

// --- look-ups --------------------------------------------------------------------------------

int TVATDM::GetVatExtraIDByName(const QString &Name)
{
    return TVATRecords(connection()).ExtraIDByName(Name);
}

int TVATDM::CopyVATItem(int VATItemID, const QStringList &Overrides)
{
    pel::Transaction t(connection());
    // Anything but exactly one copied row ends in 0 with the transaction not committed.
    if (CopyDataSet(QStringLiteral("vatitem"), QStringLiteral("vatitemid=%1").arg(VATItemID), Overrides) != 1)
        return 0;
    // The new id is read before the commit, while the insert is still the latest one on this
    // connection.
    const int id = GetLastInsertID();
    t.commit();
    return id;
}

bool TVATDM::SpecificCategoryInDocumentVAT(int DocumentID)
{
    TVATRecords records(connection());
    const int category = records.SpecificCategory();
    // Without a positive category id the document is not searched at all.
    return category > 0 && records.DocumentHasCategory(DocumentID, category);
}

QString TVATDM::ExtraName(const QVariant &ID)
{
    // Calculated fields ask for a name row by row, so the whole table is read once and later calls
    // are answered from memory. A null or unknown id gives an empty text.
    if (!m_extraNamesRead) {
        m_extraNames.clear();
        if (Connected())
            for (const pel::SqlRow &r : connection().select(QStringLiteral("SELECT vatextraid, name FROM vatextra")))
                m_extraNames.insert(r[0].toInt(), r[1].toString());
        m_extraNamesRead = true;
    }
    return ID.isNull() ? QString() : m_extraNames.value(ID.toInt());
}

// --- field rules -------------------------------------------------------------------------------

bool TVATDM::KeepsGivenVAT() const
{
    pel::Query &v = *VATItemZQ;
    // The VAT is taken as entered, not derived from the base, for records with vatextraid 2 and
    // for those of direction 1 whose document text starts with "U". That text begins with the
    // document type, as VATItemSelect builds it.
    return v.fieldByName(QStringLiteral("vatextraid")).asInteger() == 2
           || (v.fieldByName(QStringLiteral("direction")).asInteger() == 1
               && v.fieldByName(QStringLiteral("document")).asString().startsWith(QLatin1Char('U')));
}

// Rounds the base and derives the VAT from it: 1000.00 at a rate of 20 gives 200.00. When
// KeepsGivenVAT holds, the VAT stays as it is.
void TVATDM::ValueChange()
{
    if (!AutoCalculateTax || m_busy)
        return;
    // Setting value and vat below fires their own change rules; the flag makes those return at
    // once. Without it the base's rule would call itself again.
    BusyScope busy(m_busy);
    pel::Query &v = *VATItemZQ;
    pel::Field &value = v.fieldByName(QStringLiteral("value"));
    value.setValue(round2(value.asFloat()));
    if (!KeepsGivenVAT())
        v.fieldByName(QStringLiteral("vat"))
            .setValue(round2(value.asFloat() * v.fieldByName(QStringLiteral("vatrate")).asFloat() / 100.0));
    // Records with vatextraid 2 carry VAT without a base, so whatever was entered as the base
    // becomes 0.
    if (v.fieldByName(QStringLiteral("vatextraid")).asInteger() == 2)
        value.setValue(0.0);
}

// Works in the opposite direction to ValueChange, from an entered VAT back to the base, unless the
// VAT is to be kept as given.
void TVATDM::VATChange()
{
    if (!AutoCalculateTax || m_busy)
        return;
    pel::Query &v = *VATItemZQ;
    pel::Field &vat = v.fieldByName(QStringLiteral("vat"));
    // Here the VAT is only rounded, and the base is left alone except for vatextraid 2, where it
    // is zeroed. The flag keeps ValueChange from running on that.
    if (KeepsGivenVAT()) {
        BusyScope busy(m_busy);
        vat.setValue(round2(vat.asFloat()));
        if (v.fieldByName(QStringLiteral("vatextraid")).asInteger() == 2)
            v.fieldByName(QStringLiteral("value")).setValue(0.0);
        return;
    }
    // The base follows the VAT; its own rule then recomputes the VAT from the rounded base.
    const double rate = v.fieldByName(QStringLiteral("vatrate")).asFloat();
    // The busy flag is deliberately not held, since ValueChange has to run. A VAT of 10.004 at 18
    // gives a base of 55.58, from which ValueChange sets the VAT to 10.00. A rate of 0 has no base
    // to derive, and the division is avoided by taking 0.
    v.fieldByName(QStringLiteral("value")).setValue(rate != 0 ? round2(vat.asFloat() / rate * 100.0) : 0.0);
}

// Only a change to vatextraid 2 has an effect: the base is cleared and the VAT stays. Changing
// away from 2 does not bring the old base back.
void TVATDM::ExtraChange()
{
    if (!AutoCalculateTax || m_busy)
        return;
    if (VATItemZQ->fieldByName(QStringLiteral("vatextraid")).asInteger() != 2)
        return;
    BusyScope busy(m_busy);
    VATItemZQ->fieldByName(QStringLiteral("value")).setValue(0.0);
}

void TVATDM::VATItemZQBeforeDelete(pel::DataSet &ds)
{
    // A record of the closed period stays, whichever way its delete was asked for.
    if (!CheckClosedPeriod(ds.fieldByName(QStringLiteral("vatdate")).asDate()))
        throw EAbort();
    // The question comes after the closed period check, so the user is not asked to confirm a
    // deletion that would be refused. Throwing is what stops the deletion in both cases.
    if (pel::MessageDlg(QString::fromUtf8(CMN_DELETE_PROMT), pel::MessageKind::Confirmation, pel::YesNo) != pel::mrYes)
        throw EAbort();
}

// --- IVAT's work -----------------------------------------------------------------------------

int TVATDM::OpenDescRecords(const TVATDesc &Desc)
{
    QString condition;
    // The first positive id decides, in the order statement item, document, record. With
    // BankStatementItemID 7 and DocumentID 3 the condition is "vi.bankstatementitemid = 7" and the
    // document plays no part.
    if (Desc.BankStatementItemID > 0)
        condition = QStringLiteral("vi.bankstatementitemid = %1").arg(Desc.BankStatementItemID);
    else if (Desc.DocumentID > 0)
        condition = QStringLiteral("vi.documentid = %1").arg(Desc.DocumentID);
    else
        condition = QStringLiteral("vi.vatitemid = %1").arg(Desc.VATItemID);
    pel::Query &v = *VATItemZQ;
    v.close();
    v.setSql(VATItemSelect() + condition);
    v.open();
    v.first();
    // The count tells the caller whether there is no record, one, or several to choose from; the
    // first one is current.
    return v.recordCount();
}

// Leaves the new row unposted, so the caller has to post or cancel it.
void TVATDM::AppendFromDesc(const TVATDesc &Desc)
{
    pel::Query &v = *VATItemZQ;
    if (!v.isActive())
        v.open();
    v.append();
    if (Desc.BankStatementItemID > 0) {
        v.fieldByName(QStringLiteral("bankstatementitemid")).setValue(Desc.BankStatementItemID);
        // The statement and document texts come from joined tables, which a new row has not been
        // read from, so they are filled in by hand. The document text is also needed by
        // KeepsGivenVAT and the direction check.
        v.fieldByName(QStringLiteral("statement")).setValue(Desc.Statement);
    }
    if (Desc.DocumentID > 0) {
        v.fieldByName(QStringLiteral("documentid")).setValue(Desc.DocumentID);
        v.fieldByName(QStringLiteral("document")).setValue(Desc.Document);
    }
    if (Desc.Direction != 0)
        v.fieldByName(QStringLiteral("direction")).setValue(Desc.Direction);
    v.fieldByName(QStringLiteral("vatdate")).setAsDate(Desc.VATDate);
    // The order from here on matters, because each assignment may fire a field rule. Document,
    // direction and vatextraid must be set before the amounts, since KeepsGivenVAT decides by
    // them. An id of 0 is taken as 1.
    v.fieldByName(QStringLiteral("vatextraid")).setValue(Desc.VATExtraID == 0 ? 1 : Desc.VATExtraID);
    v.fieldByName(QStringLiteral("vatrate")).setValue(Desc.VATRate);
    v.fieldByName(QStringLiteral("vat")).setValue(Desc.VAT);
    // With the base set last, it has the final word when VAT is calculated: a base of 1000.00 at
    // 20 with a given VAT of 199.99 ends as 200.00. Where KeepsGivenVAT holds, the 199.99
    // survives.
    v.fieldByName(QStringLiteral("value")).setValue(Desc.Value);
}

// Returns false only when the date lies in the closed period, after the user has been told and
// before a row is appended. Other failures leave as exceptions.
bool TVATDM::CreateVATItem(const TVATDesc &Desc)
{
    if (!CheckClosedPeriod(Desc.VATDate))
        return false;
    AppendFromDesc(Desc);
    pel::Query &v = *VATItemZQ;
    try {
        // The type follows the direction set by AppendFromDesc, on which its check depends. An
        // empty type is left unset for the field checks to judge.
        if (!Desc.VATType.isEmpty())
            v.fieldByName(QStringLiteral("vattype")).setValue(Desc.VATType);
        v.post();
    } catch (...) {
        // A failed post would leave the appended row in edit state in the shared query, so it is
        // cancelled before the exception goes on to the caller.
        if (v.isEditing())
            v.cancel();
        throw;
    }
    return true;
}

bool TVATDM::FreeVATItem(int DocumentID)
{
    TVATRecords records(connection());
    QDate earliest;
    int count = 0;
    records.DocumentRecords(DocumentID, earliest, count);
    // A document without VAT records counts as success, so true means that nothing is left to
    // remove.
    if (count == 0)
        return true;
    // Every record is held to the closed period, not only the latest one: the earliest decides.
    if (!CheckClosedPeriod(earliest))
        return false;
    // This only informs; the records are deleted whatever button closes the box.
    if (count > 1)
        pel::MessageDlg(QString::fromUtf8(AUTO_DEL_MULTI_VAT_WRN), pel::MessageKind::Warning, pel::Ok);
    // The deletion bypasses VATItemZQ, so its beforeDelete question is not asked, and the closed
    // period had to be checked above.
    records.DeleteDocumentRecords(DocumentID);
    return true;
}

void TVATDM::OpenKIRKPR(const QString &From, const QString &To)
{
    // Both books are opened with the same period and Filter, so they stay comparable. A changed
    // Filter takes effect at the next call.
    for (pel::Query *q : {KIRZQ, KPRZQ}) {
        q->close();
        q->setSql(q == KIRZQ ? KIRSelect(Filter) : KPRSelect(Filter));
        // The parameters belong to the SQL text, so they are set after it and before the opening.
        q->paramByName(QStringLiteral("datefrom")).setAsString(From);
        q->paramByName(QStringLiteral("dateto")).setAsString(To);
        q->open();
        q->first();
    }
}

} // namespace vat
