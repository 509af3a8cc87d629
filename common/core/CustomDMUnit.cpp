/*
 * Base behaviour shared by data modules: it attaches checks to datasets and offers SQL helpers on
 * one database connection. DataModuleCreate has to run first, as it builds the validator and the
 * relation checker; until then the save and delete handlers skip those checks. HookDataSet then
 * routes each post through validation and each delete through a user prompt and the relation
 * checks. An immediate delete runs its cascades at once, while a query with cached updates is only
 * checked and its cascades wait for the apply hook. Table and id names come from dataset object
 * names.
 */
#include "core/CustomDMUnit.h"

#include <algorithm>

#include "core/CommonResourceStringUnit.h"
#include "core/PelUtils.h"
#include "platform/Connection.h"
#include "platform/DataSet.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/Query.h"

EAbort::EAbort() : pel::Error(QString())
{
}

TCustomDM::TCustomDM(QObject *parent) : QObject(parent)
{
}

// Keeps only the address, so the connection must outlive the module; the destructor clears the
// pointer and closes nothing.
TCustomDM::TCustomDM(pel::Connection &Connection, QObject *parent) : QObject(parent), m_connection(&Connection)
{
}

TCustomDM::~TCustomDM()
{
    m_connection = nullptr;
}

void TCustomDM::DataModuleCreate()
{
    CreateRelations();
    CreateFieldValidations();
    // The lists have to be filled before this point, because both checkers are built from them.
    RelationalIntegrity = std::make_unique<TRelationalIntegrity>(m_connection, Relations);
    Validator = std::make_unique<TValidator>(FieldValidations);
    // Queries made before this point get the connection the data module was given.
    if (m_connection)
        SetZConnection(m_connection);
}

void TCustomDM::CreateRelations()
{
    Relations = BuiltInRelations();
}

// Repoints every query below this object in the QObject tree, at any depth. A query with another
// parent, or one created afterwards, is not reached and has to be set separately.
void TCustomDM::SetZConnection(pel::Connection *Connection)
{
    m_connection = Connection;
    for (pel::Query *query : findChildren<pel::Query *>())
        query->setConnection(Connection);
    if (RelationalIntegrity)
        RelationalIntegrity->setConnection(Connection);
}

pel::Connection &TCustomDM::connection() const
{
    if (!m_connection)
        throw pel::DbError(QStringLiteral("Nema veze sa bazom podataka."));
    return *m_connection;
}

void TCustomDM::CommonBeforePost(pel::DataSet &DataSet)
{
    if (Validator)
        Validator->Validate(DataSet);
}

// Stops a delete by throwing: EAbort when the user says no, pel::Error when related rows forbid
// it. A normal return lets the delete go on.
void TCustomDM::CommonBeforeDelete(pel::DataSet &DataSet)
{
    if (pel::MessageDlg(QString::fromUtf8(CMN_DELETE_PROMT), pel::MessageKind::Confirmation, pel::YesNo) != pel::mrYes)
        throw EAbort();
    const QString table = DSNameToTableName(DataSet.objectName());
    if (!RelationalIntegrity)
        return;
    const QVariant id = DataSet.fieldByName(table + QStringLiteral("id")).value();

    auto *query = qobject_cast<pel::Query *>(&DataSet);
    if (query && query->cachedUpdates()) {
        // Nothing may leave the database before the master does: the user can still cancel.
        installApplyDeleteHook(*query);
        if (!RelationalIntegrity->CheckDelete(table, id))
            throw pel::Error(QString::fromUtf8(CMN_RELATIONAL_INTEGRITY_ERR));
        return;
    }

    // The master's row goes in the same transaction as its checks and cascades, so that a
    // failure anywhere leaves every row in place.
    bool allowed;
    // The checker is given the row itself to delete only if the query writes to the table its name
    // stands for, keyed by that table's id. Otherwise it runs just the checks and cascades.
    if (query && query->updateTable().compare(table, Qt::CaseInsensitive) == 0
        && query->keyField().compare(table + QStringLiteral("id"), Qt::CaseInsensitive) == 0)
        allowed = RelationalIntegrity->DeleteWithRelations(table, query->keyField(), id);
    else
        allowed = RelationalIntegrity->CanDeleteFinancial(table, id) && RelationalIntegrity->CanDelete(table, id);
    if (!allowed)
        throw pel::Error(QString::fromUtf8(CMN_RELATIONAL_INTEGRITY_ERR));
}

void TCustomDM::CommonBeforeApplyDelete(pel::Query &Query, const QVector<QVariant> &Values)
{
    if (!RelationalIntegrity)
        return;
    const QString table = DSNameToTableName(Query.objectName());
    const pel::Field &key = Query.fieldByName(table + QStringLiteral("id"));
    // The row being applied need not be the current one, so its id is taken from Values by field
    // position. A position outside the list gives an invalid value, which ends the work below just
    // as a null id does.
    const QVariant id = Values.value(key.index());
    if (id.isNull() || !id.isValid())
        return;
    // The cascades must share the apply's transaction, so they run on the query's connection
    // even when the relation check was pointed elsewhere.
    pel::Connection *previous = RelationalIntegrity->connection();
    RelationalIntegrity->setConnection(Query.connection());
    bool allowed = false;
    try {
        allowed = RelationalIntegrity->CanDeleteFinancial(table, id) && RelationalIntegrity->CanDelete(table, id);
    } catch (...) {
        // The checker is shared, so its former connection has to come back on failure as well as
        // on success.
        RelationalIntegrity->setConnection(previous);
        throw;
    }
    RelationalIntegrity->setConnection(previous);
    if (!allowed)
        throw pel::Error(QString::fromUtf8(CMN_RELATIONAL_INTEGRITY_ERR));
}

void TCustomDM::installApplyDeleteHook(pel::Query &Query)
{
    m_applyDeleteHooked.removeAll(nullptr);
    // A second call must return here: the hook set by the first one would otherwise look like
    // foreign code and raise the error below.
    if (m_applyDeleteHooked.contains(&Query))
        return;
    // The cascades of a cached delete run from this hook: a query whose hook already belongs to
    // other code would apply its deletes without them, so that is refused at once.
    if (Query.beforeApplyDelete)
        throw pel::Error(QStringLiteral("Upit '%1' već ima svoju obradu brisanja pri upisu izmena.").arg(Query.objectName()));
    // The query can outlive this module; the guarded pointer then makes the hook do nothing
    // instead of calling a destroyed object.
    QPointer<TCustomDM> self(this);
    Query.beforeApplyDelete = [self](pel::Query &q, const QVector<QVariant> &values) {
        if (self)
            self->CommonBeforeApplyDelete(q, values);
    };
    m_applyDeleteHooked << QPointer<pel::Query>(&Query);
}

void TCustomDM::HookDataSet(pel::DataSet &DataSet)
{
    // Replaces handlers already set. These two capture this directly, so the dataset must not post
    // or delete once the module is gone.
    DataSet.beforePost = [this](pel::DataSet &ds) { CommonBeforePost(ds); };
    DataSet.beforeDelete = [this](pel::DataSet &ds) { CommonBeforeDelete(ds); };
    if (auto *query = qobject_cast<pel::Query *>(&DataSet))
        installApplyDeleteHook(*query);
}

QString TCustomDM::DSNameToTableName(const QString &Name)
{
    // Drops a two-character suffix: ProductDS gives product, whose key is then productid. A name
    // of two characters or fewer gives an empty table name.
    return Name.left(std::max<qsizetype>(0, Name.size() - 2)).toLower();
}

int TCustomDM::GetLastInsertID()
{
    // MySQL keeps this value per connection, so the insert must have gone through this same
    // connection.
    return connection().scalar(QStringLiteral("SELECT LAST_INSERT_ID() AS lastid")).toInt();
}

// Adds to List without clearing it. Condition follows the table name directly and has to bring its
// own WHERE: "WHERE active = 1" on name and city gives SELECT name FROM city WHERE active = 1
// ORDER BY name.
void TCustomDM::GetFieldValues(const QString &FieldName, const QString &Table, QStringList &List, bool Distinct,
                               const QString &Condition, const QString &OrderBy)
{
    const QString sql = QStringLiteral("SELECT %1 %2 FROM %3 %4 ORDER BY %5")
                            .arg(Distinct ? QStringLiteral("DISTINCT") : QString(), FieldName, Table, Condition,
                                 OrderBy.isEmpty() ? FieldName : OrderBy);
    List << connection().select(sql).stringColumn();
}

QString TCustomDM::GetFieldValue(const pel::Field &Field)
{
    if (Field.isNull())
        return QStringLiteral("NULL");
    QString text;
    if (Field.isFloat())
        text = pel::sqlFloat(Field.asFloat());
    else if (Field.dataType().id() == QMetaType::QDate)
        text = pel::sqlDate(Field.asDate());
    else if (Field.dataType().id() == QMetaType::QDateTime)
        text = pel::sqlDateTime(Field.asDateTime());
    else
        text = Field.asString();
    return QLatin1Char('\'') + AddSlashes(text) + QLatin1Char('\'');
}

QString TCustomDM::GetDateFieldValue(const pel::Field &Field)
{
    if (Field.isNull())
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + pel::FormatDateTime(QStringLiteral("yyyy-mm-dd"), Field.asDate()) + QLatin1Char('\'');
}

// Copies rows inside the database with INSERT ... SELECT. The table's id and ts columns are left
// out so that the server fills them; Values replaces chosen columns.
int TCustomDM::CopyDataSet(const QString &Table, const QString &Condition, const QStringList &Values,
                           const QString &KeyField)
{
    pel::Connection &c = connection();
    const pel::TableInfo &info = c.tableInfo(Table);
    if (info.columns.isEmpty())
        throw pel::Error(QStringLiteral("Tabela '%1' nije pronađena.").arg(Table));
    const QString idColumn = Table + QStringLiteral("id");
    const QString tsColumn = Table + QStringLiteral("ts");

    QHash<QString, QString> overrides; // lower-case column -> SQL literal
    for (const QString &entry : Values) {
        // Only the first = splits, so note=a=b stores a=b. An entry without = stores an empty
        // string, and a column given twice keeps the last value.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString name = (eq < 0 ? entry : entry.left(eq)).trimmed();
        const QString value = eq < 0 ? QString() : entry.mid(eq + 1);
        if (!info.column(name))
            throw pel::Error(QStringLiteral("Polje '%1' nije pronađeno.").arg(name));
        overrides.insert(name.toLower(), value == QLatin1String("NULL")
                                             ? QStringLiteral("NULL")
                                             : QLatin1Char('\'') + AddSlashes(value) + QLatin1Char('\''));
    }

    static const QStringList integerTypes = {QStringLiteral("tinyint"), QStringLiteral("smallint"),
                                             QStringLiteral("mediumint"), QStringLiteral("int"),
                                             QStringLiteral("bigint")};
    QStringList targets;
    QStringList sources;
    for (const pel::ColumnInfo &column : info.columns) {
        if (column.name.compare(idColumn, Qt::CaseInsensitive) == 0 || column.name.compare(tsColumn, Qt::CaseInsensitive) == 0)
            continue;
        targets << QLatin1Char('`') + column.name + QLatin1Char('`');
        const auto o = overrides.constFind(column.name.toLower());
        if (o != overrides.constEnd()) {
            sources << o.value();
        } else if (integerTypes.contains(column.dataType) && !column.defaultValue.isNull() && column.defaultValue.isValid()) {
            // A null integer is not copied: the new row keeps the column's default.
            sources << QStringLiteral("IFNULL(`%1`, %2)").arg(column.name, c.sqlLiteral(column.defaultValue));
        } else {
            sources << QLatin1Char('`') + column.name + QLatin1Char('`');
        }
    }
    Q_UNUSED(KeyField);
    QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1")
                      .arg(Table, targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")));
    // Condition comes without WHERE here, and an empty one copies the whole table.
    if (!Condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + Condition;
    if (info.column(idColumn))
        sql += QStringLiteral(" ORDER BY ") + idColumn;
    return c.exec(sql);
}

// Walks the candidates and Used side by side, so Used must be ascending; repeats do no harm. With
// Used 1, 2, 4 and Count 3, candidate 1 moves on to 3, 4 moves on to 5, and 6 is free, giving 3,
// 5, 6.
QStringList FreePLUs(const QList<qlonglong> &Used, int Count, bool Colibri)
{
    QStringList out;
    qsizetype u = 0;
    qlonglong n = 0;
    const auto skipUsed = [&] {
        while (u < Used.size() && Used.at(u) < n)
            ++u;
        while (u < Used.size() && Used.at(u) == n) {
            ++n;
            while (u < Used.size() && Used.at(u) < n)
                ++u;
        }
    };
    for (int i = 0; i < Count; ++i) {
        ++n;
        skipUsed();
        if (Colibri) {
            // 704 to 706 are never given in this mode. The jump needs a second skipUsed, as 707
            // may be taken; 708 is tried then.
            if (n >= 704 && n <= 706) {
                n = 707;
                skipUsed();
            }
            // Nothing above 4000 is given, so no later candidate can be either.
            if (n > 4000)
                break;
        }
        out << QString::number(n);
    }
    return out;
}

void TCustomDM::GetPLUs(QStringList &List, int Count, bool Colibri)
{
    QList<qlonglong> used;
    // The filter and ORDER BY supply the ascending input FreePLUs needs. Nothing is reserved, so a
    // second call before the numbers are saved returns the same ones.
    for (const QVariant &v : connection().select(QStringLiteral("SELECT kasaplu FROM product WHERE kasaplu > 0 ORDER BY kasaplu")).column())
        used << v.toLongLong();
    List << FreePLUs(used, Count, Colibri);
}

// True if no stored row matches, or if the only match is the record being edited.
bool TestUnique(pel::Field &Field, const QString &Table, const QString &FieldName, const QString &KeyField,
                const QString &Condition, int Length)
{
    pel::DataSet &dataSet = Field.dataSet();
    pel::Connection *c = nullptr;
    if (auto *query = qobject_cast<pel::Query *>(&dataSet))
        c = query->connection();
    if (!c)
        throw pel::DbError(QStringLiteral("Nema veze sa bazom podataka."));

    const QString value = Field.asString();
    QString where;
    pel::SqlParams params;
    // Length picks the comparison: with 3, the value 12345 is tested as starting with 123, while
    // 12 is too short and must match in full.
    if (Length < 1 || value.size() < Length) {
        where = QStringLiteral("%1 = :value").arg(FieldName);
        params.insert(QStringLiteral("value"), value);
    } else {
        // The prefix is matched literally; only the appended '%' is a wildcard.
        QString prefix = value.left(Length);
        // Backslashes go first; done later, this step would double the ones added before % and _.
        prefix.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        prefix.replace(QLatin1Char('%'), QLatin1String("\\%"));
        prefix.replace(QLatin1Char('_'), QLatin1String("\\_"));
        where = QStringLiteral("%1 LIKE :prefix").arg(FieldName);
        params.insert(QStringLiteral("prefix"), prefix + QLatin1Char('%'));
    }
    // The caller's condition goes last, after the parameters are written in.
    QString sql = c->bind(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4").arg(KeyField, FieldName, Table, where), params);
    if (!Condition.isEmpty())
        sql += QStringLiteral(" AND ") + Condition;
    // Two rows are enough to know the answer.
    sql += QStringLiteral(" LIMIT 2");

    const QVariantList keys = c->select(sql).column();
    if (keys.isEmpty())
        return true;
    if (keys.size() > 1)
        return false;
    const pel::Field *key = dataSet.findField(KeyField);
    // A new record has no key yet, so a match belongs to another row. Keys are compared as text,
    // so their types need not agree.
    return key && !key->isNull() && key->value().toString() == keys.first().toString();
}
