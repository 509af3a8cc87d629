/*
 * Builds the bank module's data sets, gives their fields captions, formats and hooks, and answers
 * questions about accounts, numbers, balances and VAT through short-lived helper objects over the
 * connection. Field changes drive derived values: a new account numbers the statement, a new
 * amount may number the cash order, a new overdraft recomputes what is available. The hooks before
 * a post tidy the values first and then hand over to the common step of the base class. The
 * options live partly in the database and partly in a settings file, and are read and written
 * together.
 */
#include "BankDMUnit.h"

#include "core/BetterRoundUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "core/PelConstUtils.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/MemTable.h"
#include "platform/Query.h"
#include "plugin/IConsole.h"
#include "plugin/SecurityIntf.h"

#include "BankAccountUnit.h"
#include "BankResourceStrings.h"
#include "BankServices.h"

namespace bank {

namespace {

const QString kBank = QStringLiteral("Bank");

// Works before a query is opened, because the field is declared by name. SetupFields names some
// fields several times (credit gets a caption, a format and a change handler), which relies on
// declareField giving back the same field for a repeated name. A width of 0 leaves the display
// width alone.
void label(pel::DataSet &ds, const char *field, const char *text, int width = 0)
{
    pel::Field &f = ds.declareField(QString::fromUtf8(field));
    f.setDisplayLabel(QString::fromUtf8(text));
    if (width)
        f.setDisplayWidth(width);
}

void money(pel::DataSet &ds, const char *field)
{
    ds.declareField(QString::fromUtf8(field)).setDisplayFormat(QStringLiteral("0.00"));
}

// Changes only what is displayed. The field keeps its short code, so comparisons such as the one
// with "B" in CashErrandChange go on working.
QString typeText(const pel::Field &f)
{
    return GetBankDescription(f.asString());
}

} // namespace

// An empty SettingsFile falls back to pel::localSettingsPath(). The order in the body matters: the
// data sets must exist before SetupFields dereferences them, and DataModuleCreate comes last, when
// fields and hooks are in place. The data sets are children of this object, so Qt deletes them
// with it.
TBankDM::TBankDM(const QString &SettingsFile, QObject *parent)
    : TCustomDM(parent)
    , m_settingsFile(SettingsFile.isEmpty() ? pel::localSettingsPath() : SettingsFile)
{
    BankStatementZQ = new pel::Query(this);
    BankStatementZQ->setObjectName(QStringLiteral("BankStatementZQ"));
    BankStatementZQ->setSql(QString::fromUtf8(STATEMENT_SELECT) + QStringLiteral("WHERE bs.bankstatementid = -1"));
    BankStatementItemZQ = new pel::Query(this);
    BankStatementItemZQ->setObjectName(QStringLiteral("BankStatementItemZQ"));
    // The item select ends where a bare condition can follow, so no WHERE is added, unlike for the
    // statement. The ending "= -1" also serves as a mark: LoadEBank in the detail form looks for
    // it to learn that the items have not yet been opened for a stored statement.
    BankStatementItemZQ->setSql(QString::fromUtf8(STATEMENT_ITEM_SELECT) + QStringLiteral("bankstatementid = -1"));
    BankAccountZQ = new pel::Query(this);
    BankAccountZQ->setObjectName(QStringLiteral("BankAccountZQ"));
    BankAccountZQ->setSql(QString::fromUtf8(OWN_ACCOUNT_BALANCE_SELECT));
    BankAccountZQ->setUpdateTable(QStringLiteral("bankaccount"), QStringLiteral("bankaccountid"));
    SearchItemZQ = new pel::Query(this);
    SearchItemZQ->setObjectName(QStringLiteral("SearchItemZQ"));
    SearchItemZQ->setSql(QString::fromUtf8(ITEM_SEARCH_SELECT) + QStringLiteral(" WHERE bsi.bankstatementitemid = -1"));
    SearchItemZQ->setReadOnly(true);

    // Feeds the picker of partner accounts. ChooseAccount appends its records by position, so the
    // order of these fields must stay the same as the order of the values there.
    PartnerBankAccountCDS = new pel::MemTable(this);
    PartnerBankAccountCDS->setObjectName(QStringLiteral("PartnerBankAccountCDS"));
    PartnerBankAccountCDS->addFieldDef(QStringLiteral("AccountID"), QMetaType::Int);
    PartnerBankAccountCDS->addFieldDef(QStringLiteral("PartnerID"), QMetaType::Int);
    PartnerBankAccountCDS->addFieldDef(QStringLiteral("Partner"), QMetaType::QString, 100);
    PartnerBankAccountCDS->addFieldDef(QStringLiteral("PartnerCode"), QMetaType::QString, 30);
    PartnerBankAccountCDS->addFieldDef(QStringLiteral("Account"), QMetaType::QString, 50);
    PartnerBankAccountCDS->createDataSet();

    CashBookPrintCDS = new pel::MemTable(this);
    CashBookPrintCDS->setObjectName(QStringLiteral("CashBookPrintCDS"));
    CashBookPrintCDS->addFieldDef(QStringLiteral("BankStatementID"), QMetaType::Int);
    CashBookPrintCDS->addFieldDef(QStringLiteral("BankAccountID"), QMetaType::Int);
    CashBookPrintCDS->addFieldDef(QStringLiteral("BankAccount"), QMetaType::QString, 50);
    CashBookPrintCDS->addFieldDef(QStringLiteral("BankStatementType"), QMetaType::QString, 30);
    CashBookPrintCDS->addFieldDef(QStringLiteral("BankStatementNumber"), QMetaType::QString, 30);
    CashBookPrintCDS->addFieldDef(QStringLiteral("BankStatementDate"), QMetaType::QDate);
    CashBookPrintCDS->addFieldDef(QStringLiteral("CashBookPrint"), QMetaType::Bool);
    // Must come before SetupFields, which reaches two fields of this table with fieldByName; that
    // call looks a field up, while the queries get theirs through declareField.
    CashBookPrintCDS->createDataSet();

    SetupFields();

    // The hooks forward to methods so that the rules stay in one place. Deleting a statement or an
    // item goes straight to the common step, while an account first has to pass a check of its
    // own.
    BankStatementZQ->onNewRecord = [this](pel::DataSet &ds) { BankStatementZQNewRecord(ds); };
    BankStatementZQ->beforePost = [this](pel::DataSet &ds) { BankStatementZQBeforePost(ds); };
    BankStatementZQ->beforeDelete = [this](pel::DataSet &ds) { CommonBeforeDelete(ds); };
    BankStatementItemZQ->onNewRecord = [this](pel::DataSet &ds) { BankStatementItemZQNewRecord(ds); };
    BankStatementItemZQ->beforePost = [this](pel::DataSet &ds) { BankStatementItemZQBeforePost(ds); };
    BankStatementItemZQ->beforeDelete = [this](pel::DataSet &ds) { CommonBeforeDelete(ds); };
    BankAccountZQ->beforePost = [this](pel::DataSet &ds) { CommonBeforePost(ds); };
    BankAccountZQ->beforeDelete = [this](pel::DataSet &ds) { BankAccountZQBeforeDelete(ds); };

    DataModuleCreate();
}

TBankDM::~TBankDM() = default;

void TBankDM::SetupFields()
{
    pel::Query &s = *BankStatementZQ;
    label(s, "currency", "Moneta");
    label(s, "number", "Broj", 30);
    label(s, "statementdate", "Datum");
    label(s, "statementtype", "Tip");
    label(s, "BankAccount", "Račun u banci", 51);
    s.declareField(QStringLiteral("statementtype")).onGetText = typeText;
    // A changed account brings a new statement number with it. Code that wants a number of its own
    // must therefore set it after the account, as the e-bank import does.
    s.declareField(QStringLiteral("bankaccountid")).onChange = [this](pel::Field &) {
        BankStatementZQbankaccountidChange();
    };
    for (const char *hidden : {"bankstatementid", "bankaccountid", "userid", "exchangelistid"})
        s.declareField(QString::fromUtf8(hidden)).setVisible(false);

    pel::Query &i = *BankStatementItemZQ;
    label(i, "credit", "Potražuje");
    label(i, "debit", "Duguje");
    label(i, "description", "Opis");
    label(i, "model", "Model");
    label(i, "partnerid", "Ident.");
    label(i, "casherrandnumber", "Broj naloga");
    label(i, "checknumber", "Broj čeka");
    label(i, "checkdate", "Datum čeka");
    label(i, "checkbankaccount", "Račun u banci čeka");
    label(i, "checktype", "Tip čeka");
    label(i, "partnername", "Partner", 100);
    label(i, "partnercode", "PIB", 30);
    label(i, "account", "Račun u banci", 50);
    label(i, "documentname", "Dokument", 35);
    money(i, "credit");
    money(i, "debit");
    // The handler passes the amount of the field that changed. CashErrandChange then reads credit
    // itself to tell income from outlay, so both sides can share it.
    i.declareField(QStringLiteral("credit")).onChange = [this](pel::Field &f) { CashErrandChange(f.asFloat()); };
    i.declareField(QStringLiteral("debit")).onChange = [this](pel::Field &f) { CashErrandChange(f.asFloat()); };

    pel::Query &a = *BankAccountZQ;
    label(a, "account", "Račun u banci");
    label(a, "bank", "Banka");
    label(a, "comment", "Komentar");
    label(a, "balance", "Saldo");
    label(a, "organizationunit", "Organizaciona jedinica");
    label(a, "overdraft", "Prekoračenje");
    label(a, "available", "Raspoloživo");
    money(a, "balance");
    money(a, "overdraft");
    money(a, "available");
    a.declareField(QStringLiteral("overdraft")).onChange = [this](pel::Field &) { BankAccountZQoverdraftChange(); };

    pel::Query &q = *SearchItemZQ;
    label(q, "credit", "Potražuje");
    label(q, "debit", "Duguje");
    label(q, "description", "Opis");
    label(q, "model", "Model");
    label(q, "partnername", "Partner");
    label(q, "documentname", "Dokument");
    label(q, "statementdate", "Datum");
    label(q, "number", "Broj");
    label(q, "BankAccount", "Konto");
    money(q, "credit");
    money(q, "debit");

    pel::MemTable &c = *CashBookPrintCDS;
    label(c, "BankAccount", "Račun u banci", 50);
    label(c, "BankStatementType", "Tip", 30);
    label(c, "BankStatementNumber", "Broj", 30);
    label(c, "BankStatementDate", "Datum");
    label(c, "CashBookPrint", "Štampaj");
    c.fieldByName(QStringLiteral("BankStatementType")).onGetText = typeText;
    // A null mark gives an empty text rather than "no", so a row without a decision can be told
    // from a refused one.
    c.fieldByName(QStringLiteral("CashBookPrint")).onGetText = [](const pel::Field &f) {
        if (f.isNull())
            return QString();
        return QString::fromUtf8(f.asBoolean() ? YES_CAP : NO_CAP);
    };
}

// The check date is the one rule here passed with false, and its test lets null through, so an
// item without a check is accepted while a date that is present must still be valid. Credit and
// debit come with no test function of their own.
void TBankDM::CreateFieldValidations()
{
    const QString req = QString::fromUtf8(CMN_FIELD_REQUIRED_ERR);
    const QString inv = QString::fromUtf8(CMN_FIELD_INVALIDE_ERR);
    FieldValidations << FieldValidation(*BankStatementZQ, QStringLiteral("bankaccountid"), true, TestID, req, inv)
                     << FieldValidation(*BankStatementZQ, QStringLiteral("currency"), true, TestZeroLength, req, inv)
                     << FieldValidation(*BankStatementZQ, QStringLiteral("statementdate"), true, TestDate, req, inv)
                     << FieldValidation(
                            *BankStatementZQ, QStringLiteral("number"), true,
                            [this](pel::Field &f) {
                                // Emptiness is tested first, so a blank number costs no query. The
                                // condition then narrows the comparison to the same account and to
                                // dates from 1 January of the current year: run in 2024 it reads
                                // statementdate >= '2024-01-01', so a number 15 used in 2023 does
                                // not count as a duplicate.
                                if (!TestZeroLength(f))
                                    return false;
                                const QString cond = QStringLiteral("bankaccountid = %1 AND statementdate >= '%2-01-01'")
                                                         .arg(BankStatementZQ->fieldByName(QStringLiteral("bankaccountid")).asInteger())
                                                         .arg(QDate::currentDate().year());
                                return TestUnique(f, QStringLiteral("bankstatement"), QStringLiteral("number"),
                                                  QStringLiteral("bankstatementid"), cond);
                            },
                            req, inv)
                     << FieldValidation(*BankStatementItemZQ, QStringLiteral("credit"), true, {}, req, inv)
                     << FieldValidation(*BankStatementItemZQ, QStringLiteral("debit"), true, {}, req, inv)
                     << FieldValidation(
                            *BankStatementItemZQ, QStringLiteral("checkdate"), false,
                            [](pel::Field &f) { return f.isNull() || TestDate(f); }, req, inv);
}

bool TBankDM::Connected() const
{
    return ZConnection() && ZConnection()->isOpen();
}

// --- options ---------------------------------------------------------------------------------

void TBankDM::LoadOptions()
{
    // Without an open connection the options keep the values they have, DefAccount included,
    // although that one is read from the settings file.
    if (!Connected())
        return;
    TDBIniFile ini(ZConnection());
    StatementChange = ini.ReadBool(kBank, QStringLiteral("StatementChange"), false);
    OnlyOwnStatementChange = ini.ReadBool(kBank, QStringLiteral("OnlyOwnStatementChange"), false);
    OnlyOwnCashBookChange = ini.ReadBool(kBank, QStringLiteral("OnlyOwnCashBookChange"), false);
    LocalNotCopy = ini.ReadBool(kBank, QStringLiteral("LocalNotCopy"), false);
    ShowPartnerIdentifier = ini.ReadBool(kBank, QStringLiteral("ShowPartnerIdentifier"), false);
    HideAccountBalance = ini.ReadBool(kBank, QStringLiteral("HideAccountBalance"), false);
    DefAccount = pel::IniFile(m_settingsFile).readString(kBank, QStringLiteral("DefAccount"));
}

void TBankDM::SaveOptions()
{
    TDBIniFile ini(ZConnection());
    ini.WriteBool(kBank, QStringLiteral("StatementChange"), StatementChange);
    ini.WriteBool(kBank, QStringLiteral("OnlyOwnStatementChange"), OnlyOwnStatementChange);
    ini.WriteBool(kBank, QStringLiteral("OnlyOwnCashBookChange"), OnlyOwnCashBookChange);
    ini.WriteBool(kBank, QStringLiteral("LocalNotCopy"), LocalNotCopy);
    ini.WriteBool(kBank, QStringLiteral("ShowPartnerIdentifier"), ShowPartnerIdentifier);
    ini.WriteBool(kBank, QStringLiteral("HideAccountBalance"), HideAccountBalance);
    // The cleaned text is stored back in the member as well, so the running program and the file
    // hold the same value. An ini entry takes one line, and a line break inside the account would
    // cut it.
    DefAccount = pel::singleLineText(DefAccount);
    pel::IniFile(m_settingsFile).writeString(kBank, QStringLiteral("DefAccount"), DefAccount);
}

// --- accounts --------------------------------------------------------------------------------

QString TBankDM::StripAccount(const QString &Account)
{
    return AccountNormalForm(Account);
}

// Looks the number up and leaves the decision to ChooseAccount: one match is taken without asking,
// several open the picker. False means that nothing matched or that the picker gave no account.
bool TBankDM::GetAccountDetails(const QString &Account, int &AccountID, QString &PartnerName, QString &PartnerCode,
                                int &PartnerID, QString &StoredAccount)
{
    return ChooseAccount(TAccountDirectory(connection()).Matches(Account), AccountID, PartnerName, PartnerCode,
                         PartnerID, StoredAccount);
}

// The result is keyed by normal form, so a caller has to pass its number through AccountNormalForm
// before looking it up, as LoadEBank does.
QHash<QString, QList<AccountMatch>> TBankDM::FindAccounts(const QStringList &Accounts)
{
    return TAccountDirectory(connection()).MatchesMany(Accounts);
}

// Turns a list of matches into one account. No match returns false and leaves the outputs as they
// were; one match fills them from the list; with two or more, the picker over
// PartnerBankAccountCDS fills them and its answer is returned. The table is refilled in each case,
// so it does not keep rows from an earlier lookup.
bool TBankDM::ChooseAccount(const QList<AccountMatch> &matches, int &AccountID, QString &PartnerName,
                            QString &PartnerCode, int &PartnerID, QString &StoredAccount)
{
    PartnerBankAccountCDS->emptyDataSet();
    // An account without a partner has PartnerID 0, which is stored as null for the picker. A
    // single match hands the 0 on as it is, so callers test for PartnerID > 0.
    for (const AccountMatch &m : matches)
        PartnerBankAccountCDS->appendRecord({m.AccountID, m.PartnerID ? QVariant(m.PartnerID) : QVariant(), m.Partner,
                                             m.PartnerCode, m.Account});
    if (matches.isEmpty())
        return false;
    if (matches.size() == 1) {
        AccountID = matches[0].AccountID;
        PartnerName = matches[0].Partner;
        PartnerCode = matches[0].PartnerCode;
        PartnerID = matches[0].PartnerID;
        StoredAccount = matches[0].Account;
        return true;
    }
    // Puts the table on its first match before the picker opens over it.
    PartnerBankAccountCDS->first();
    return GetPartnerBank(*PartnerBankAccountCDS, AccountID, PartnerID, StoredAccount, PartnerName, PartnerCode);
}

bool TBankDM::GetAccountByName(const QString &Account, int &AccountID)
{
    // AccountID is overwritten with -1 when the name is unknown, so a caller must not count on its
    // former value after a false result.
    AccountID = TAccountDirectory(connection()).ByName(Account);
    return AccountID != -1;
}

int TBankDM::GetStatementNumber(int AccountID, int Year)
{
    return TStatementNumbers(connection()).StatementNumber(AccountID, Year);
}

int TBankDM::GetCashErrandNumber(int AccountID, int Year, bool Income)
{
    return TStatementNumbers(connection()).CashErrandNumber(AccountID, Year, Income);
}

double TBankDM::GetPrevBalance(int AccountID, const QDate &Date)
{
    return TStatementNumbers(connection()).PrevBalance(AccountID, Date);
}

// Values holds "field=value" texts that replace the copied header's own values. The result is the
// id of the new statement, and the caller opens it.
int TBankDM::CopyBankStatement(int StatementID, const QStringList &Values, bool Inverse)
{
    pel::Transaction t(connection());
    CopyDataSet(QStringLiteral("bankstatement"), QStringLiteral("bankstatementid=%1").arg(StatementID), Values);
    // Has to be read right after the header is copied: copying the items inserts rows too, and the
    // last id would then no longer be the statement's.
    const int id = GetLastInsertID();
    // A copy starts without links: the document a payment was linked to is paid once, and a
    // cash order belongs to its own day (a copied cash-book day gets orders of its own).
    CopyDataSet(QStringLiteral("bankstatementitem"), QStringLiteral("bankstatementid=%1").arg(StatementID),
                {QStringLiteral("bankstatementid=%1").arg(id), QStringLiteral("documentid=NULL"),
                 QStringLiteral("casherrandnumber=NULL")});
    // The sides are swapped before the orders are numbered, because a cash order's number depends
    // on whether money comes in or goes out.
    if (Inverse)
        TStatementChecks(connection()).InverseBankStatement(id);
    TStatementNumbers(connection()).NumberCashErrands(id);
    // An exception on the way here leaves the transaction uncommitted, so a header is not kept
    // without its items.
    t.commit();
    return id;
}

void TBankDM::InverseBankStatement(int StatementID)
{
    TStatementChecks(connection()).InverseBankStatement(StatementID);
}

// True means that no precept stands in the way, so the result reads as "free to change". It looks
// at the current record of BankStatementZQ. SetActivity calls it with false, because there the
// answer just locks the editor and needs no message.
bool TBankDM::CheckFinancialPrecept(bool ShowMessage)
{
    const int id = BankStatementZQ->fieldByName(QStringLiteral("bankstatementid")).asInteger();
    if (TStatementChecks(connection()).NoFinancialPrecept(id))
        return true;
    if (ShowMessage)
        pel::MessageDlg(QString::fromUtf8(BANK_PRECEPT_EXISTS), pel::MessageKind::Warning, pel::Ok);
    return false;
}

bool TBankDM::PreceptExist(int AccountID)
{
    return TStatementChecks(connection()).PreceptExist(AccountID);
}

bool TBankDM::AdvancePaymentExists(int DocumentID)
{
    return TStatementChecks(connection()).AdvancePaymentExists(DocumentID);
}

bool TBankDM::VATItemExists(int ItemID)
{
    return TStatementChecks(connection()).VATItemExists(ItemID);
}

// --- VAT -------------------------------------------------------------------------------------

void TBankDM::GetVATDesc(TVATDesc &Desc)
{
    pel::Query &i = *BankStatementItemZQ;
    Desc.BankStatementItemID = i.fieldByName(QStringLiteral("bankstatementitemid")).asInteger();
    // With a VAT item already present, only the item's id is filled in and no rate is asked. The
    // caller still passes the descriptor on to OpenVATItem.
    if (VATItemExists(Desc.BankStatementItemID))
        return;
    Desc.DocumentID = i.fieldByName(QStringLiteral("documentid")).asInteger();
    Desc.Document = i.fieldByName(QStringLiteral("documentname")).asString();
    Desc.VATDate = BankStatementZQ->fieldByName(QStringLiteral("statementdate")).asDate();
    const double credit = i.fieldByName(QStringLiteral("credit")).asFloat();
    const double debit = i.fieldByName(QStringLiteral("debit")).asFloat();
    // Money in gives 1, money out gives -1. Looking at credit alone is enough, because the hook
    // before a post refuses an item with amounts on both sides.
    Desc.Direction = credit != 0 ? 1 : -1;
    Desc.Statement = BankStatementZQ->fieldByName(QStringLiteral("number")).asString() + QStringLiteral(" - ")
                     + i.fieldByName(QStringLiteral("description")).asString();
    double rate = 0;
    for (;;) {
        QString text = QStringLiteral("0");
        // The prompt repeats until a valid rate is given; Cancel ends the operation instead of
        // trapping the user.
        if (!pel::InputQuery(QString::fromUtf8(VAT_RATE_CAPTION), QString::fromUtf8(VAT_RATE_PROMPT), text))
            throw EAbort();
        if (ParseVATRate(text, rate))
            break;
        pel::MessageDlg(QString::fromUtf8(VAT_RATE_ERR), pel::MessageKind::Error, pel::Ok);
    }
    Desc.VATRate = rate;
    // The side that carries the amount is the gross. With credit 0 and debit 120 the VAT is worked
    // out from 120.
    const double gross = credit != 0 ? credit : debit;
    Desc.VAT = VATFromGross(gross, rate);
    Desc.Value = 0;
    Desc.VATExtraID = 2;
}

void TBankDM::OpenVATItem(TVATDesc &Desc)
{
    pel::IntfPtr<IVAT> vat;
    if (!m_console || !m_console->FindModule(vat)) {
        pel::MessageDlg(QString::fromUtf8(CMN_NO_MODULE).replace(QStringLiteral("%s"), QString::fromUtf8(CMN_MOD_VAT_NAME)),
                        pel::MessageKind::Error, pel::Ok);
        return;
    }
    vat->OpenVATItem(Desc, false);
}

// --- partners and users ----------------------------------------------------------------------

void TBankDM::GetPartnerData(QString &Name, QString &Address)
{
    const int id = BankStatementItemZQ->fieldByName(QStringLiteral("partnerid")).asInteger();
    // Without a partner both texts stay as the caller passed them. A partner id that finds no row
    // empties them instead.
    if (id <= 0)
        return;
    const pel::SqlRows rows = connection().select(QStringLiteral("SELECT name,address FROM partner WHERE partnerid = :id"),
                                                  {{QStringLiteral("id"), id}});
    Name = rows.isEmpty() ? QString() : rows.value(0, 0).toString();
    Address = rows.isEmpty() ? QString() : rows.value(0, 1).toString();
}

bool TBankDM::PartnerByCode(const QString &Code, int &PartnerID, QString &Name)
{
    return TAccountDirectory(connection()).PartnerByCode(Code, PartnerID, Name);
}

// With CurrentUser set, the user is sought by login name; otherwise by the id passed in. UserID
// and UserName are then replaced by what was found, or by -1 and an empty name. Without a console
// or the security module neither is touched, so callers set a starting value that is fit to be
// used as it is.
void TBankDM::GetPublisher(int &UserID, QString &UserName, bool CurrentUser)
{
    pel::IntfPtr<ISecurity> security;
    if (!m_console || !m_console->FindModule(security))
        return;
    TUserDesc user;
    user.UserID = UserID;
    if (CurrentUser)
        user.Username = security->GetUsername();
    if (security->GetUser(user, !CurrentUser)) {
        UserID = user.UserID;
        UserName = user.FirstName + QLatin1Char(' ') + user.LastName;
    } else {
        UserID = -1;
        UserName.clear();
    }
}

void TBankDM::SetStatementPublisher(int &UserID, QString &UserName)
{
    GetPublisher(UserID, UserName, true);
    // The statement is left in edit state with the new publisher; storing it is up to the caller.
    if (!BankStatementZQ->isEditing())
        BankStatementZQ->edit();
    BankStatementZQ->fieldByName(QStringLiteral("userid")).setValue(UserID);
}

bool TBankDM::OpenStatementByID(int StatementID)
{
    // The query is closed before its SQL is replaced. The items are not reopened here, so an
    // editor showing them has to do that itself, as the currency change does after a failure.
    BankStatementZQ->close();
    BankStatementZQ->setSql(QString::fromUtf8(STATEMENT_SELECT)
                            + QStringLiteral(" WHERE bs.bankstatementid = %1").arg(StatementID));
    BankStatementZQ->open();
    return !BankStatementZQ->isEmpty();
}

// --- hooks -----------------------------------------------------------------------------------

void TBankDM::BankStatementZQNewRecord(pel::DataSet &ds)
{
    // The date must be in place before the account is set: BankStatementZQbankaccountidChange
    // gives no number while the date is null, and it takes the year from this date.
    ds.fieldByName(QStringLiteral("statementdate")).setAsDate(QDate::currentDate());
    int id = -1;
    QString name;
    GetPublisher(id, name, true);
    ds.fieldByName(QStringLiteral("userid")).setValue(id);
}

// " 12 " is stored as "12", and a number made of blanks becomes null. The value is written back
// only if trimming changed it. The common step comes last so that it sees the tidied number.
void TBankDM::BankStatementZQBeforePost(pel::DataSet &ds)
{
    pel::Field &number = ds.fieldByName(QStringLiteral("number"));
    const QString trimmed = number.asString().trimmed();
    if (trimmed.isEmpty())
        number.clear();
    else if (trimmed != number.asString())
        number.setValue(trimmed);
    CommonBeforePost(ds);
}

// Renumbers the statement for its account within the year of the statement's own date, not of
// today. A missing account, an id of 0 or less, or a missing date leaves the number alone.
void TBankDM::BankStatementZQbankaccountidChange()
{
    pel::Query &s = *BankStatementZQ;
    const pel::Field &account = s.fieldByName(QStringLiteral("bankaccountid"));
    const pel::Field &date = s.fieldByName(QStringLiteral("statementdate"));
    if (account.isNull() || account.asInteger() <= 0 || date.isNull())
        return;
    s.fieldByName(QStringLiteral("number"))
        .setValue(QString::number(GetStatementNumber(account.asInteger(), date.asDate().year())));
}

void TBankDM::BankStatementItemZQNewRecord(pel::DataSet &ds)
{
    // A new statement has no id until it is posted, and the item needs that id to refer to. The
    // header is therefore stored before the item takes it over; if that post fails, the exception
    // also ends the new item.
    if (BankStatementZQ->isEditing())
        BankStatementZQ->post();
    ds.fieldByName(QStringLiteral("bankstatementid")).setValue(BankStatementZQ->fieldByName(QStringLiteral("bankstatementid")).value());
    // Both sides start at zero instead of null. Should these assignments reach CashErrandChange,
    // it returns at once for an amount of 0, so a new item takes no cash-order number yet.
    ds.fieldByName(QStringLiteral("credit")).setValue(0.0);
    ds.fieldByName(QStringLiteral("debit")).setValue(0.0);
}

// Gives a cash-book item its order number the first time a positive amount is entered. Statements
// of a type other than "B" are left out, and a number once given stays when the amount is changed
// later. A debit of 500 with credit 0 makes income false, so the number is asked for an outlay.
void TBankDM::CashErrandChange(double Amount)
{
    pel::Query &s = *BankStatementZQ;
    pel::Query &i = *BankStatementItemZQ;
    if (!s.isActive() || s.fieldByName(QStringLiteral("statementtype")).asString() != QLatin1String("B"))
        return;
    if (!i.fieldByName(QStringLiteral("casherrandnumber")).isNull() || Amount <= 0)
        return;
    const bool income = i.fieldByName(QStringLiteral("credit")).asFloat() != 0;
    i.fieldByName(QStringLiteral("casherrandnumber"))
        .setValue(GetCashErrandNumber(s.fieldByName(QStringLiteral("bankaccountid")).asInteger(),
                                      s.fieldByName(QStringLiteral("statementdate")).asDate().year(), income));
}

// Brings both amounts to two decimals and refuses an item that has both. The comparison uses the
// rounded values: debit 50 with credit 0.004 passes, because the credit has become 0 by then. Null
// amounts are not turned into zeros.
void TBankDM::BankStatementItemZQBeforePost(pel::DataSet &ds)
{
    pel::Field &debit = ds.fieldByName(QStringLiteral("debit"));
    pel::Field &credit = ds.fieldByName(QStringLiteral("credit"));
    const double d = BetterRoundTo(debit.asFloat(), -2);
    const double c = BetterRoundTo(credit.asFloat(), -2);
    if (!debit.isNull())
        debit.setValue(d);
    if (!credit.isNull())
        credit.setValue(c);
    if (d != 0 && c != 0)
        throw pel::Error(QString::fromUtf8(BANK_DEBIT_CREDIT_ERR));
    CommonBeforePost(ds);
}

// The exception is thrown before the common step, so an account still used by a precept is not
// deleted.
void TBankDM::BankAccountZQBeforeDelete(pel::DataSet &ds)
{
    if (PreceptExist(ds.fieldByName(QStringLiteral("bankaccountid")).asInteger()))
        throw pel::Error(QString::fromUtf8(CMN_RELATIONAL_INTEGRITY_ERR));
    CommonBeforeDelete(ds);
}

// Available is balance plus overdraft: a balance of -200 with an overdraft of 500 gives 300. The
// field's read-only mark is lifted for the assignment and then put back to what it was, so a field
// that was open before stays open. Nothing happens when the query has no such field.
void TBankDM::BankAccountZQoverdraftChange()
{
    pel::Query &a = *BankAccountZQ;
    // A screen value the user cannot type into; the program sets it.
    if (pel::Field *available = a.findField(QStringLiteral("available"))) {
        const bool locked = available->isReadOnly();
        available->setReadOnly(false);
        available->setValue(a.fieldByName(QStringLiteral("balance")).asFloat()
                            + a.fieldByName(QStringLiteral("overdraft")).asFloat());
        available->setReadOnly(locked);
    }
}

} // namespace bank
