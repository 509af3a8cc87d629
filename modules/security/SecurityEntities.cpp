/*
 * Translates between rights ticked per entity and grants held per table. DefaultSecurityEntities
 * describes each entity by its own tables and by positions in ImplicitEntities(), which name
 * further rights it needs. EntitiesFromModel works out from a TSecurityModel which rights an
 * entity holds, EntitiesToModel goes the other way, and PlanGrantChanges compares two models and
 * lists what to give and take. Table names are compared in the form made by normal(), so the sets
 * of existing tables passed in must hold trimmed, lower-case names. Nothing here talks to a
 * database.
 */
#include "SecurityEntities.h"

#include "SecurityResourceStrings.h"

namespace security {

namespace {

// ImplicitEntities() copies these strings on its first call, so it must not be called from the
// static initialisers of another source file, which may run before these are set.
const QString S = QStringLiteral("Select");
const QString SIU = QStringLiteral("Select,Insert,Update");
const QString SIUD = QStringLiteral("Select,Insert,Update,Delete");

// The one form in which table names serve as keys: " User " and "user" meet in the same entry. A
// lookup that skips this can miss a table that is there.
QString normal(const QString &table)
{
    return table.trimmed().toLower();
}

} // namespace

// Gives the trimmed words in their order and keeps duplicates: "a, ,b," becomes a and b.
// SkipEmptyParts drops the empty end, but the blank between the commas is a part of its own and
// falls to the test after trimming.
QStringList SplitList(const QString &list)
{
    QStringList out;
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString w = part.trimmed();
        if (!w.isEmpty())
            out << w;
    }
    return out;
}

// The position of an entry is its identity: the Implicit strings in DefaultSecurityEntities refer
// to it by number. Inserting, removing or reordering entries in the middle would silently point
// those strings at other tables, so new entries go at the end. The table is built once, and the
// returned reference stays valid until the program ends.
const std::vector<TImplicitEntity> &ImplicitEntities()
{
    static const std::vector<TImplicitEntity> table = {
        {QStringLiteral("user"), S},                    // 0
        {QStringLiteral("userprivilege"), S},           // 1
        {QStringLiteral("privilege"), S},               // 2
        {QStringLiteral("partner"), S},                 // 3
        {QStringLiteral("document"), S},                // 4
        {QStringLiteral("documentcost"), S},            // 5
        {QStringLiteral("documentitem"), S},            // 6
        {QStringLiteral("product"), S},                 // 7
        {QStringLiteral("warehouse"), S},               // 8
        {QStringLiteral("productwarehouse"), SIU},      // 9
        {QStringLiteral("productdetail"), S},           // 10
        {QStringLiteral("productcategorypr"), SIUD},    // 11
        {QStringLiteral("categorypr"), S},              // 12
        {QStringLiteral("bankstatement"), S},           // 13
        {QStringLiteral("bankstatementitem"), S},       // 14
        {QStringLiteral("tax"), S},                     // 15
        {QStringLiteral("workingstate"), S},            // 16
        {QStringLiteral("employee"), S},                // 17
        {QStringLiteral("ini"), S},                     // 18
        {QStringLiteral("docfinitem"), S},              // 19
        {QStringLiteral("erranddocument"), SIUD},       // 20
        {QStringLiteral("errand"), S},                  // 21
        {QStringLiteral("currency"), S},                // 22
        {QStringLiteral("kasagroup"), S},               // 23
        {QStringLiteral("vatitem"), S},                 // 24
        {QStringLiteral("partnercontact"), S},          // 25
        {QStringLiteral("fadocument"), S},              // 26
        {QStringLiteral("fadocumentitem"), S},          // 27
        {QStringLiteral("expense"), S},                 // 28
        {QStringLiteral("bankaccount"), S},             // 29
        {QStringLiteral("serviceobjectdocument"), SIUD},// 30
        {QStringLiteral("serviceobject"), S},           // 31
        {QStringLiteral("precept"), S},                 // 32
        {QStringLiteral("partneraddress"), S},          // 33
        {QStringLiteral("partnercategorypr"), S},       // 34
        {QStringLiteral("transporterrand"), S},         // 35
        {QStringLiteral("vehicle"), S},                 // 36
        {QStringLiteral("productalter"), S},            // 37
        {QStringLiteral("kasadocument"), SIUD},         // 38
        {QStringLiteral("kasaemployeewarehouse"), SIUD},// 39
        {QStringLiteral("kasaoption"), SIUD},           // 40
        {QStringLiteral("partnerdetail"), S},           // 41
        {QStringLiteral("employeecard"), S},            // 42
    };
    return table;
}

TSecurityEntities DefaultSecurityEntities()
{
    // Privileges starts empty; EntitiesFromModel fills it for the rights found to be held.
    auto e = [](const char *name, const char *desc, const char *tables, const char *implicit) {
        return TSecurityEntity{QString::fromUtf8(name), QString::fromUtf8(desc), QString(), QString::fromUtf8(tables),
                               QString::fromUtf8(implicit)};
    };
    // The last argument holds positions in ImplicitEntities(): "0,1,2,18" asks for Select on user,
    // userprivilege, privilege and ini. A table may belong to several entities, as bankaccount
    // does, and then gets the rights of each one granted. The order here is also the order of the
    // rows on the user card.
    return {
        e(USR_PRIV_OPT_NAME, USR_PRIV_OPT_DESC, "ini", ""),
        e(USR_PRIV_SEC_NAME, USR_PRIV_SEC_DESC, "user,privilege,userprivilege", "0,1,2,18"),
        e(USR_PRIV_PAR_NAME, USR_PRIV_PAR_DESC,
          "partner,partnerdetail,partneraddress,partnercassasconto,partnercategorypr,partnercontact,partnerlogin,"
          "zipcityframe,bankaccount,legalinterestrate",
          "0,1,2,4,6,8,13,14,17,18"),
        e(USR_PRIV_PROD_NAME, USR_PRIV_PROD_DESC,
          "product,productcategorypr,categorypr,categoryprattribute,productdetail,productalter,productpackaging,"
          "productworkingoperation,productrebate,productattribute,productattributewarehouse,productwarehouse,warehouse,"
          "tax,productaddon,productvariant,fixedasset,depreciationgroup,depreciationaccountinggroup,attributepr,"
          "attributeprvalue",
          "0,1,2,4,6,11,18,19,22,23,39,40"),
        e(USR_PRIV_DOC_NAME, USR_PRIV_DOC_DESC,
          "document,documentitem,docfinitem,documentchargetype,documentcost,documentdoc,documentretailpayment,"
          "documentitemattribute,currency,currencyexchange,currencyexchangex,exchangelist,expense,deliverytype,"
          "documentnumbercount,docfinbalance",
          "0,1,2,3,7,8,9,10,15,16,17,18,20,21,24,30,31,32,33,34,35,36,38,41"),
        e(USR_PRIV_BANK_NAME, USR_PRIV_BANK_DESC, "bankstatement,bankstatementitem,bankaccount", "0,1,2,3,4,18,22,24,41"),
        e(USR_PRIV_VAT_NAME, USR_PRIV_VAT_DESC, "vatitem,vatextra", "0,1,2,3,4,6,13,14,18,22,41"),
        e(USR_PRIV_CRM_NAME, USR_PRIV_CRM_DESC,
          "customeractivity,opportunity,opportunitydocument,opportunityerrand,opportunityproduct,opportunitystatus",
          "0,1,2,3,4,7,18,25,41"),
        e(USR_PRIV_PRODUCTION_NAME, USR_PRIV_PRODUCTION_DESC,
          "errand,erranditem,erranddocument,errandcost,errandworkingoperation,component",
          "0,1,2,3,4,6,7,8,18,19,22,35,36,41"),
        e(USR_PRIV_FIN_NAME, USR_PRIV_FIN_DESC,
          "account,accountframe,accountnew,accountframenew,financialini,precept,preceptitem,precepttype",
          "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,41"),
        e(USR_PRIV_HRESOURCES_NAME, USR_PRIV_HRESOURCES_DESC,
          "employee,employeelogin,employeepreviousworking,employeepreviousaveragevalue,employeetransportzone,binarydata,"
          "workingstate",
          "0,1,2,18,42"),
        e(USR_PRIV_SALARY_NAME, USR_PRIV_SALARY_DESC,
          "salary,salaryitem,salarytax,salarytaxitem,salarycredit,salarycredititem,salarycredititemframe,"
          "salaryitemcoefficient,salaryitemdifference,salaryreportm4,salaryreportppp,salaryreportppppo,"
          "salaryreportregisteremployee,salaryreportregisterincome,salaryreportunifiedcollection,workingstate",
          "0,1,2,16,17,18"),
        e(USR_PRIV_FA_NAME, USR_PRIV_FA_DESC,
          "fadocument,fadocumentitem,fixedasset,depreciationgroup,depreciationaccountinggroup,product,productdetail",
          "0,1,2,18,22"),
        e(USR_PRIV_POS_NAME, USR_PRIV_POS_DESC,
          "kasaclient,kasadocument,kasaemployee,kasaemployeewarehouse,kasaerrand,kasaerranditem,kasagroup,"
          "kasaloggeditem,kasadeleteditem,kasaoption,kasaorder,kasaorderitem,kasaorderitemaddon,kasatable,"
          "kasatableitem,kasatableitemaddon,kasatableoutcomeitem,kasapump",
          "0,1,2,18,22"),
        e(USR_PRIV_TIMER_NAME, USR_PRIV_TIMER_DESC,
          "employeeevent,employeeeventraw,employeeeventtype,employeecard,timeraccesspoint,timeraccessticket,"
          "timerworkcalendar,timerattendance,timerguest",
          "0,1,2,18"),
        e(USR_PRIV_RECEPTION_NAME, USR_PRIV_RECEPTION_DESC,
          "receptiondocument,receptiondocumentitem,receptionroom,receptionroomattribute,receptionroomprice,"
          "receptionvisitor",
          "0,1,2,15,18"),
        e(USR_PRIV_LEDGER_NAME, USR_PRIV_LEDGER_DESC, "ledgeritem", "0,1,2,3,4,8,18,33,35,36,41"),
        e(USR_PRIV_PARKING_NAME, USR_PRIV_PARKING_DESC, "parkingdocument,parkingdocumentitem,parkingzoneframe",
          "0,1,2,7,9,15,18,37"),
        e(USR_PRIV_SPA_NAME, USR_PRIV_SPA_DESC, "spadocument,spadocumentitem,spaemplyeecategorypr,spaemployeeproduct",
          "0,1,2,3,7,9,12,15,17,18,37,41"),
        e(USR_PRIV_TRANSPORT_NAME, USR_PRIV_TRANSPORT_DESC,
          "transporterrand,transporterranditem,transporterrandproduct,vehicle,vehiclelogin", "0,1,2,16,17,18"),
        e(USR_PRIV_MEASURING_NAME, USR_PRIV_MEASURING_DESC, "measureerrand", "0,1,2,4,18,35,36"),
        e(USR_PRIV_SERVICE_NAME, USR_PRIV_SERVICE_DESC,
          "servicedocument,servicedocumentitem,serviceman,serviceobject,serviceobjectdimension,serviceobjectdocument",
          "0,1,2,3,7,18,41"),
        e(USR_PRIV_SALESHEET_NAME, USR_PRIV_SALESHEET_DESC,
          "salesheet,salesheetitem,salesheetsubitem,salesheetitemconstraint,salesheetitemmaterial", "0,1,2,3,7,18,41"),
        e(USR_PRIV_CASH_NAME, USR_PRIV_CASH_DESC, "cash,casherrand", "0,1,2,18,22"),
    };
}

// Drops words that are not numbers and positions outside the table, so callers can index
// ImplicitEntities() without a check. With 43 entries, 42 is kept and 43 is dropped.
QList<int> ImplicitPositions(const TSecurityEntity &entity)
{
    QList<int> out;
    const int count = static_cast<int>(ImplicitEntities().size());
    for (const QString &w : SplitList(entity.Implicit)) {
        bool ok = false;
        const int i = w.toInt(&ok);
        if (ok && i >= 0 && i < count)
            out << i;
    }
    return out;
}

// The union of the entities' own tables and the implicit ones, collected once and normalised. It
// bounds PlanGrantChanges: a grant on a table outside this set is neither given nor taken there.
QSet<QString> ManagedTables()
{
    static const QSet<QString> tables = [] {
        QSet<QString> t;
        for (const TSecurityEntity &e : DefaultSecurityEntities())
            for (const QString &name : SplitList(e.Tables))
                t.insert(normal(name));
        for (const TImplicitEntity &i : ImplicitEntities())
            t.insert(normal(i.TableName));
        return t;
    }();
    return tables;
}

// Merges into what the table already has, which is how entities sharing a table add up. "Select"
// followed by "select,Insert" leaves Select and Insert, in the spelling that came first. An empty
// list of privileges still creates the entry, so Tables() will name it.
void TSecurityModel::Add(const QString &table, const QString &privileges)
{
    QStringList &words = m_tables[normal(table)];
    for (const QString &w : SplitList(privileges)) {
        bool found = false;
        for (const QString &have : words)
            if (have.compare(w, Qt::CaseInsensitive) == 0)
                found = true;
        if (!found)
            words << w;
    }
}

// True when the table holds each of the listed words, whatever their case. An empty list is true
// for a table with an entry and false for one without.
bool TSecurityModel::Has(const QString &table, const QString &privileges) const
{
    const auto it = m_tables.constFind(normal(table));
    if (it == m_tables.constEnd())
        return false;
    for (const QString &w : SplitList(privileges))
        if (!it->contains(w, Qt::CaseInsensitive))
            return false;
    return true;
}

// A table without an entry gives an empty list, so callers cannot tell it from one whose entry has
// no words.
QStringList TSecurityModel::Privileges(const QString &table) const
{
    return m_tables.value(normal(table));
}

QStringList TSecurityModel::Tables() const
{
    return m_tables.keys();
}

// An entity shows a right when each of its existing tables has it; tables missing from the
// database are left out of the test. For the entity with cash and casherrand, Select on both but
// Insert on cash alone gives "Select", provided its implicit rights are held too. The names in
// existing must be normalised, because just the other side of the comparison is converted here.
TSecurityEntities EntitiesFromModel(const TSecurityModel &model, const QSet<QString> &existing)
{
    TSecurityEntities entities = DefaultSecurityEntities();
    const auto &implicit = ImplicitEntities();
    const auto exists = [&existing](const QString &table) { return existing.contains(normal(table)); };
    for (TSecurityEntity &e : entities) {
        bool implicitHeld = true;
        // One implicit right missing on an existing table leaves the whole entity without rights,
        // even when its own tables are fully granted.
        for (int i : ImplicitPositions(e)) {
            const TImplicitEntity &grant = implicit[static_cast<size_t>(i)];
            if (exists(grant.TableName) && !model.Has(grant.TableName, grant.Privileges))
                implicitHeld = false;
        }
        if (!implicitHeld)
            continue;
        QStringList tables;
        for (const QString &t : SplitList(e.Tables))
            if (exists(t))
                tables << t;
        QStringList held;
        for (const QString &word : ManagedPrivileges()) {
            // Without this start value an entity with none of its tables in the database would
            // pass the loop untested and appear to hold each right.
            bool all = !tables.isEmpty();
            for (const QString &t : tables)
                if (!model.Has(t, word))
                    all = false;
            if (all)
                held << word;
        }
        e.Privileges = held.join(QLatin1Char(','));
    }
    return entities;
}

// Builds the complete set of wanted grants, replacing what model held. Whether a table exists is
// not looked at here; PlanGrantChanges filters that. The way back is not exact, because a grant
// does not record which entity asked for it: ini, added as position 18 for one entity, also gives
// Select to the entity whose single table is ini when the grants are read again.
void EntitiesToModel(const TSecurityEntities &entities, TSecurityModel &model)
{
    model.Clear();
    const auto &implicit = ImplicitEntities();
    for (const TSecurityEntity &e : entities) {
        // An entity without ticks adds nothing, not even its implicit rights. These stay granted
        // if another ticked entity needs them.
        if (SplitList(e.Privileges).isEmpty())
            continue;
        for (const QString &t : SplitList(e.Tables))
            model.Add(t, e.Privileges);
        for (int i : ImplicitPositions(e))
            model.Add(implicit[static_cast<size_t>(i)].TableName, implicit[static_cast<size_t>(i)].Privileges);
    }
}

// Update comes before Insert in the result, so ticking all four gives
// "Select,Update,Insert,Delete". That is harmless to readers in this code, which split the list
// and compare words, but the string should not be compared as a whole.
QString JoinTicked(bool select, bool insert, bool update, bool del)
{
    QStringList words;
    if (select)
        words << QStringLiteral("Select");
    if (update)
        words << QStringLiteral("Update");
    if (insert)
        words << QStringLiteral("Insert");
    if (del)
        words << QStringLiteral("Delete");
    return words.join(QLatin1Char(','));
}

// Gives at most two changes per table, the taking before the giving, and none where both models
// agree. With Select and Delete held and Select and Insert wanted, Delete is taken, Insert is
// given and Select is left alone. Words outside ManagedPrivileges() are not compared, so such
// rights never appear in the plan.
QList<GrantChange> PlanGrantChanges(const TSecurityModel &current, const TSecurityModel &desired,
                                    const QSet<QString> &existing)
{
    QList<GrantChange> changes;
    QStringList tables = ManagedTables().values();
    // A QSet has no fixed order; sorting makes the same input give the same plan.
    tables.sort();
    for (const QString &table : tables) {
        // Tables the database lacks are skipped, although EntitiesToModel may have put them into
        // desired. Names are compared as they stand here, so existing must be in normalised form.
        if (!existing.contains(table))
            continue;
        GrantChange give{table, {}, true};
        GrantChange take{table, {}, false};
        for (const QString &word : ManagedPrivileges()) {
            // Asking for one word at a time turns the all-or-nothing answer of Has into a test of
            // that single right. A table missing from either model simply counts as having none.
            const bool has = current.Has(table, word);
            const bool want = desired.Has(table, word);
            if (want && !has)
                give.privileges << word;
            else if (has && !want)
                take.privileges << word;
        }
        if (!take.privileges.isEmpty())
            changes << take;
        if (!give.privileges.isEmpty())
            changes << give;
    }
    return changes;
}

} // namespace security
