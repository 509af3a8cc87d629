#include "core/RelationalIntegrityUnit.h"

#include <QSqlError>

#include <algorithm>

#include "core/PelUtils.h"
#include "platform/Connection.h"
#include "platform/Errors.h"

namespace {

struct RelationRow
{
    const char *master;
    const char *detail;
    const char *masterKey;
    const char *detailColumn;
    bool cascade;
};

// Long IN lists are split so that one statement stays of a sane size.
constexpr int kChunk = 500;

QString quoted(const QVariant &value)
{
    return QLatin1Char('\'') + AddSlashes(value.toString()) + QLatin1Char('\'');
}

} // namespace

const TRelations &BuiltInRelations()
{
    static const TRelations relations = [] {
        static const RelationRow rows[] = {
        {"document", "documentitem", "documentid", "documentid", true}, // 1
        {"document", "documentcost", "documentid", "documentid", true}, // 2
        {"document", "bankstatementitem", "documentid", "documentid", false}, // 3
        {"document", "erranddocument", "documentid", "documentid", false}, // 4
        {"document", "document", "documentid", "reservationid", false}, // 5
        {"document", "vatitem", "documentid", "documentid", true}, // 6
        {"document", "documentdoc", "documentid", "documentid", false}, // 7
        {"document", "documentdoc", "documentid", "relateddocumentid", false}, // 8
        {"document", "documentretailpayment", "documentid", "documentid", true}, // 9
        {"document", "documentitemattribute", "documentid", "documentid", true}, // 10
        {"documentitem", "documentitemattribute", "documentitemid", "documentitemid", true}, // 11
        {"currency", "document", "code", "documentcurrency", false}, // 12
        {"currency", "document", "code", "inputcurrency", false}, // 13
        {"currency", "product", "code", "pricecurrency", false}, // 14
        {"currency", "product", "code", "inputpricecurrency", false}, // 15
        {"currency", "currencyexchange", "code", "code1", false}, // 16
        {"currency", "currencyexchange", "code", "code2", false}, // 17
        {"currency", "bankstatement", "code", "currency", false}, // 18
        {"currency", "warehouse", "code", "warehousecurrency", false}, // 19
        {"exchangelist", "currencyexchange", "exchangelistid", "exchangelistid", true}, // 20
        {"partner", "partnerdetail", "partnerid", "partnerid", true}, // 21
        {"partner", "bankaccount", "partnerid", "partnerid", false}, // 22
        {"partner", "partnercontact", "partnerid", "partnerid", true}, // 23
        {"partner", "partneraddress", "partnerid", "partnerid", true}, // 24
        {"partner", "document", "partnerid", "partnerid", false}, // 25
        {"partner", "bankstatementitem", "partnerid", "partnerid", false}, // 26
        {"partner", "partnercategorypr", "partnerid", "partnerid", true}, // 27
        {"partner", "partnercassasconto", "partnerid", "partnerid", true}, // 28
        {"partneraddress", "document", "partneraddressid", "partneraddressid", false}, // 29
        {"bankaccount", "bankstatement", "bankaccountid", "bankaccountid", false}, // 30
        {"bankstatement", "bankstatementitem", "bankstatementid", "bankstatementid", true}, // 31
        {"bankaccount", "bankstatementitem", "bankaccountid", "bankaccountid", false}, // 32
        {"bankstatementitem", "vatitem", "bankstatementitemid", "bankstatementitemid", true}, // 33
        {"product", "productcategorypr", "productid", "productid", true}, // 34
        {"product", "productdetail", "productid", "productid", true}, // 35
        {"product", "fixedasset", "productid", "productid", true}, // 36
        {"product", "documentitem", "productid", "productid", false}, // 37
        {"product", "productwarehouse", "productid", "productid", true}, // 38
        {"product", "erranditem", "productid", "productid", false}, // 39
        {"product", "component", "productid", "productid", true}, // 40
        {"product", "component", "productid", "rawid", false}, // 41
        {"product", "fadocumentitem", "productid", "productid", false}, // 42
        {"product", "productalter", "productid", "productid", true}, // 43
        {"product", "productpackaging", "productid", "productid", true}, // 44
        {"product", "productpackaging", "productid", "packagingid", false}, // 45
        {"product", "productworkingoperation", "productid", "productid", true}, // 46
        {"product", "productattribute", "productid", "productid", true}, // 47
        {"categorypr", "productcategorypr", "categoryprid", "categoryprid", true}, // 48
        {"categorypr", "categoryprattribute", "categoryprid", "categoryprid", true}, // 49
        {"tax", "product", "taxid", "taxid", false}, // 50
        {"tax", "documentitem", "taxid", "taxid", false}, // 51
        {"warehouse", "document", "warehouseid", "warehouseid", false}, // 52
        {"warehouse", "productwarehouse", "warehouseid", "warehouseid", true}, // 53
        {"errand", "erranditem", "errandid", "errandid", true}, // 54
        {"errand", "erranddocument", "errandid", "errandid", false}, // 55
        {"errand", "errandcost", "errandid", "errandid", true}, // 56
        {"errand", "errandworkingoperation", "errandid", "errandid", true}, // 57
        {"user", "document", "userid", "userid", false}, // 58
        {"user", "bankstatement", "userid", "userid", false}, // 59
        {"user", "errand", "userid", "userid", false}, // 60
        {"user", "mysql.user", "username", "user", true}, // 61
        {"user", "mysql.tables_priv", "username", "user", true}, // 62
        {"precept", "preceptitem", "preceptid", "preceptid", true}, // 63
        {"precept", "precept", "preceptid", "parentid", true}, // 64
        {"precepttype", "precept", "precepttypeid", "precepttypeid", false}, // 65
        {"account", "preceptitem", "accountid", "accountid", false}, // 66
        {"accountnew", "preceptitem", "accountnewid", "accountnewid", false}, // 67
        {"cash", "casherrand", "cashid", "cashid", true}, // 68
        {"fadocument", "fadocumentitem", "fadocumentid", "fadocumentid", true}, // 69
        {"depreciationgroup", "fixedasset", "depreciationgroupid", "depreciationgroupid", false}, // 70
        {"depreciationaccountinggroup", "fixedasset", "depreciationaccountinggroupid", "depreciationaccountinggroupid", false}, // 71
        {"employee", "employeelogin", "employeeid", "employeeid", true}, // 72
        {"employee", "employeeevent", "employeeid", "employeeid", false}, // 73
        {"employeeeventtype", "employeeevent", "employeeeventtypeid", "employeeeventtypeid", false}, // 74
        {"employee", "employeepreviousworking", "employeeid", "employeeid", true}, // 75
        {"employeetransportzone", "employee", "employeeid", "employeeid", false}, // 76
        {"employee", "salaryitem", "employeeid", "employeeid", false}, // 77
        {"salary", "salaryitem", "salaryid", "salaryid", true}, // 78
        {"salarytax", "salary", "salarytaxid", "salarytaxid", false}, // 79
        {"salarycredit", "salaryitem", "salarycreditid", "salarycreditid", false}, // 80
        {"salaryitem", "salaryitemcoefficient", "salaryitemid", "salaryitemid", true}, // 81
        {"salaryitem", "salaryitemdifference", "salaryitemid", "salaryitemid", true}, // 82
        {"user", "customeractivity", "userid", "userid", false}, // 83
        {"partnercontact", "customeractivity", "partnercontactid", "partnercontactid", false}, // 84
        {"partner", "customeractivity", "partnerid", "partnerid", false}, // 85
        {"customeractivity", "opportunity", "customeractivityid", "customeractivityid", true}, // 86
        {"customeractivity", "customeractivity", "customeractivityid", "parentid", false}, // 87
        {"product", "opportunityproduct", "productid", "productid", false}, // 88
        {"document", "opportunitydocument", "documentid", "documentid", false}, // 89
        {"user", "partner", "userid", "userid", false}, // 90
        {"servicedocument", "servicedocumentitem", "servicedocumentid", "servicedocumentid", true}, // 91
        {"partner", "servicedocument", "partnerid", "partnerid", false}, // 92
        {"user", "servicedocument", "userid", "userid", false}, // 93
        {"serviceman", "servicedocument", "servicemanid", "servicemanid", false}, // 94
        {"serviceobject", "servicedocument", "serviceobjectid", "serviceobjectid", false}, // 95
        {"product", "servicedocumentitem", "productid", "productid", false}, // 96
        {"product", "serviceobject", "productid", "productid", false}, // 97
        {"partner", "serviceobject", "partnerid", "partnerid", false}, // 98
        {"serviceobject", "serviceobjectdocument", "serviceobjectid", "serviceobjectid", true}, // 99
        {"document", "serviceobjectdocument", "documentid", "documentid", true}, // 100
        {"transporterrand", "transporterranditem", "transporterrandid", "transporterrandid", true}, // 101
        {"employee", "transporterrand", "employeeid", "employeeid", false}, // 102
        {"vehicle", "transporterrand", "vehicleid", "vehicleid", false}, // 103
        {"user", "transporterrand", "userid", "userid", false}, // 104
        {"vehicle", "transporterrand", "vehicleid", "additionalvehicleid", false}, // 105
        {"employee", "vehicle", "employeeid", "employeeid", false}, // 106
        {"vehicle", "document", "vehicleid", "vehicleid", false}, // 107
        {"transporterrand", "document", "transporterrandid", "transporterrandid", false}, // 108
        {"vehicle", "errand", "vehicleid", "vehicleid", false}, // 109
        {"transporterrand", "errand", "transporterrandid", "transporterrandid", false}, // 110
        {"transporterrand", "transporterrandproduct", "transporterrandid", "transporterrandid", true}, // 111
        {"product", "transporterrandproduct", "productid", "productid", false}, // 112
        {"document", "measureerrand", "documentid", "documentid", false}, // 113
        {"vehicle", "measureerrand", "vehicleid", "vehicleid", false}, // 114
        {"transporterrand", "measureerrand", "transporterrandid", "transporterrandid", false}, // 115
        {"warehouse", "kasaemployeewarehouse", "warehouseid", "warehouseid", true}, // 116
        {"warehouse", "kasaoption", "warehouseid", "warehouseid", true}, // 117
        {"document", "kasadocument", "documentid", "documentid", true}, // 118
        {"partner", "kasaclient", "partnerid", "partnerid", false}, // 119
        {"user", "kasaclient", "userid", "userid", false}, // 120
        {"kasaclient", "kasaerrand", "kasaclientid", "kasaclientid", false}, // 121
        {"warehouse", "kasaerrand", "warehouseid", "warehouseid", false}, // 122
        {"user", "kasaerrand", "userid", "userid", false}, // 123
        {"kasaerrand", "kasaerranditem", "kasaerrandid", "kasaerrandid", true}, // 124
        {"kasagroup", "product", "kasagroupid", "kasagroupid", false}, // 125
        {"kasatable", "kasatableitem", "kasatableid", "kasatableid", false}, // 126
        {"product", "kasatableitem", "productid", "productid", false}, // 127
        {"clinicpatient", "clinicexamination", "clinicpatientid", "clinicpatientid", false}, // 128
        {"clinicdiagnosis", "clinicexamination", "clinicdiagnosisid", "clinicdiagnosisid", false}, // 129
        {"receptiondocument", "receptiondocumentitem", "receptiondocumentid", "receptiondocumentid", true}, // 130
        {"user", "receptiondocument", "userid", "userid", false}, // 131
        {"receptionvisitor", "receptiondocument", "receptionvisitorid", "receptionvisitorid", false}, // 132
        {"receptionroom", "receptiondocumentitem", "receptionroomid", "receptionroomid", false}, // 133
        {"receptionroom", "receptionroomattribute", "receptionroomid", "receptionroomid", true}, // 134
        {"receptionroom", "receptionroomprice", "receptionroomid", "receptionroomid", true}, // 135
        {"tax", "receptionroomprice", "taxid", "taxid", false}, // 136
        {"partner", "ledgeritem", "partnerid", "partnerid", false}, // 137
        {"document", "ledgeritem", "documentid", "documentid", false}, // 138
        {"user", "ledgeritem", "userid", "userid", false}, // 139
        {"user", "ledgeritem", "userid", "inuserid", false}, // 140
        {"user", "ledgeritem", "userid", "outuserid", false}, // 141
        {"parkingdocument", "parkingdocumentitem", "parkingdocumentid", "parkingdocumentid", true}, // 142
        {"user", "parkingdocument", "userid", "userid", false}, // 143
        {"product", "parkingdocumentitem", "productid", "productid", false}, // 144
        {"tax", "parkingdocumentitem", "taxid", "taxid", false}, // 145
        {"partner", "cemeteryitem", "partnerid", "partnerid", false}, // 146
        {"spadocument", "spadocumentitem", "spadocumentid", "spadocumentid", true}, // 147
        {"partner", "spadocument", "partnerid", "partnerid", false}, // 148
        {"user", "spadocument", "userid", "userid", false}, // 149
        {"employee", "spadocumentitem", "employeeid", "employeeid", false}, // 150
        {"categorypr", "spaemplyeecategorypr", "categoryprid", "categoryprid", true}, // 151
        {"employee", "spaemplyeecategorypr", "employeeid", "employeeid", true}, // 152
        {"product", "spaemployeeproduct", "productid", "productid", true}, // 153
        {"employee", "spaemployeeproduct", "employeeid", "employeeid", true}, // 154
        };
        TRelations list;
        list.reserve(int(std::size(rows)));
        for (const RelationRow &r : rows)
            list.append({QString::fromLatin1(r.master), QString::fromLatin1(r.detail), QString::fromLatin1(r.masterKey),
                         QString::fromLatin1(r.detailColumn), r.cascade});
        return list;
    }();
    return relations;
}

TRelationalIntegrity::TRelationalIntegrity(pel::Connection *Connection, const TRelations &Relations)
    : m_connection(Connection), m_relations(Relations)
{
}

void TRelationalIntegrity::setConnection(pel::Connection *Connection)
{
    m_connection = Connection;
}

pel::Connection &TRelationalIntegrity::conn()
{
    if (!m_connection)
        throw pel::DbError(QStringLiteral("Nema veze sa bazom podataka."));
    return *m_connection;
}

void TRelationalIntegrity::RefreshTables()
{
    m_tablesLoaded = false;
    m_tables.clear();
}

bool TRelationalIntegrity::TableExists(const QString &Name)
{
    pel::Connection &c = conn();
    const QString database = c.database().databaseName();
    if (!m_tablesLoaded || m_tablesFor != m_connection || m_tablesDatabase != database) {
        m_tables.clear();
        for (const QString &table : selectColumn(QStringLiteral("SHOW TABLES")))
            m_tables.insert(table.toLower());
        m_tablesFor = m_connection;
        m_tablesDatabase = database;
        m_tablesLoaded = true;
    }
    return m_tables.contains(Name.toLower());
}

QStringList TRelationalIntegrity::selectColumn(const QString &sql)
{
    return conn().select(sql).stringColumn();
}

bool TRelationalIntegrity::CanDeleteMaster(const TRelation &Relation, const QStringList &values)
{
    for (int i = 0; i < values.size(); i += kChunk) {
        const QStringList chunk = values.mid(i, kChunk);
        const QString condition = chunk.size() == 1
            ? QStringLiteral("%1 = %2").arg(Relation.DetailColumn, chunk.first())
            : QStringLiteral("%1 IN (%2)").arg(Relation.DetailColumn, chunk.join(QLatin1Char(',')));
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 0, 1")
                                .arg(Relation.DetailColumn, Relation.DetailTable, condition);
        if (!selectColumn(sql).isEmpty())
            return false;
    }
    return true;
}

void TRelationalIntegrity::CascadeDelete(const PlannedDelete &step)
{
    for (int i = 0; i < step.values.size(); i += kChunk) {
        const QStringList chunk = step.values.mid(i, kChunk);
        const QString condition = chunk.size() == 1
            ? QStringLiteral("%1 = %2").arg(step.column, chunk.first())
            : QStringLiteral("%1 IN (%2)").arg(step.column, chunk.join(QLatin1Char(',')));
        conn().exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(step.table, condition));
    }
}

// Checks the refusing references of the `table` rows that go (their values per master key) and
// collects the cascading deletes below them, deepest first. Nothing is deleted here, so that a
// refusal found anywhere in the tree leaves the database untouched.
bool TRelationalIntegrity::plan(const QString &table, const QHash<QString, QStringList> &valuesByKey, int depth,
                                QSet<QString> &visited, QList<PlannedDelete> &steps)
{
    // Rows met before (self references, cycles) are not walked again.
    QHash<QString, QStringList> fresh;
    for (auto it = valuesByKey.cbegin(); it != valuesByKey.cend(); ++it) {
        for (const QString &v : it.value()) {
            const QString mark = table + QLatin1Char('\x1f') + it.key() + QLatin1Char('\x1f') + v;
            if (!visited.contains(mark)) {
                visited.insert(mark);
                fresh[it.key()] << v;
            }
        }
    }

    for (const TRelation &r : std::as_const(m_relations)) {
        if (r.MasterTable != table || r.Cascade || !fresh.contains(r.MasterKey) || !TableExists(r.DetailTable))
            continue;
        if (!CanDeleteMaster(r, fresh.value(r.MasterKey)))
            return false;
    }

    for (const TRelation &r : std::as_const(m_relations)) {
        if (r.MasterTable != table || !r.Cascade || !fresh.contains(r.MasterKey) || !TableExists(r.DetailTable))
            continue;
        const QStringList &values = fresh[r.MasterKey];
        // The keys of the detail rows that further references hold, read once per key.
        QHash<QString, QStringList> childValues;
        for (const TRelation &c : std::as_const(m_relations)) {
            if (c.MasterTable != r.DetailTable || childValues.contains(c.MasterKey) || !TableExists(c.DetailTable))
                continue;
            QStringList &list = childValues[c.MasterKey];
            for (int i = 0; i < values.size(); i += kChunk) {
                const QStringList chunk = values.mid(i, kChunk);
                const QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3 IN (%4) AND %1 IS NOT NULL")
                                        .arg(c.MasterKey, r.DetailTable, r.DetailColumn, chunk.join(QLatin1Char(',')));
                for (const QString &v : selectColumn(sql))
                    list << quoted(v);
            }
        }
        for (auto it = childValues.begin(); it != childValues.end();) {
            if (it.value().isEmpty())
                it = childValues.erase(it);
            else
                ++it;
        }
        if (!childValues.isEmpty() && !plan(r.DetailTable, childValues, depth + 1, visited, steps))
            return false;
        steps.append({r.DetailTable, r.DetailColumn, values, depth});
    }
    return true;
}

bool TRelationalIntegrity::CanDelete(const QString &Table, const QVariant &ID, pel::Connection *Connection)
{
    if (Connection)
        m_connection = Connection;
    return checkAndCascade(Table, ID, true);
}

bool TRelationalIntegrity::CheckDelete(const QString &Table, const QVariant &ID)
{
    if (ID.isNull() || !ID.isValid())
        return true;
    return CanDeleteFinancial(Table, ID) && checkAndCascade(Table, ID, false);
}

bool TRelationalIntegrity::checkAndCascade(const QString &Table, const QVariant &ID, bool cascade)
{
    if (ID.isNull() || !ID.isValid())
        return true;
    QHash<QString, QStringList> valuesByKey;
    for (const TRelation &r : std::as_const(m_relations))
        if (r.MasterTable == Table)
            valuesByKey[r.MasterKey] = QStringList{quoted(ID)};
    if (valuesByKey.isEmpty())
        return true;

    pel::Transaction transaction(conn());
    QSet<QString> visited;
    QList<PlannedDelete> steps;
    const bool allowed = plan(Table, valuesByKey, 0, visited, steps);
    if (!allowed || !cascade) {
        // Only reads ran; closing the scope cleanly keeps a caller's wider transaction usable.
        transaction.commit();
        return allowed;
    }
    // Deepest rows first, so that nothing is left pointing at a deleted row.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const PlannedDelete &a, const PlannedDelete &b) { return a.depth > b.depth; });
    for (const PlannedDelete &step : std::as_const(steps))
        CascadeDelete(step);
    transaction.commit();
    return true;
}

bool TRelationalIntegrity::CanDeleteFinancial(const QString &Table, const QVariant &ID)
{
    if (!TableExists(QStringLiteral("preceptitem")) || !TableExists(QStringLiteral("account")))
        return true;
    const QString sql = QStringLiteral(
                            "SELECT COUNT(*) FROM preceptitem JOIN account ON preceptitem.accountid = account.accountid "
                            "WHERE account.type = %1 AND preceptitem.foreignid = %2")
                            .arg(quoted(Table), quoted(ID));
    return conn().scalar(sql).toLongLong() == 0;
}

bool TRelationalIntegrity::DeleteWithRelations(const QString &Table, const QString &KeyField, const QVariant &ID)
{
    pel::Transaction transaction(conn());
    if (!CanDeleteFinancial(Table, ID) || !CanDelete(Table, ID)) {
        transaction.commit(); // nothing was changed
        return false;
    }
    if (!ID.isNull() && ID.isValid())
        conn().exec(QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(Table, KeyField, quoted(ID)));
    transaction.commit();
    return true;
}
