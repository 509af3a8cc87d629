/*
 * Runs SQL through a Connection, keeps the rows in the DataSet base and writes edits back as
 * generated statements. Parameters are put into the text as literals before it runs; opening reads
 * the whole result, and with paging set further pages are appended on request. Edits go to one
 * table, worked out when first needed from the FROM clause and the server's column information,
 * then cached. In direct mode a post or delete reaches the server at once; in cached mode it
 * becomes a change record, which applyUpdates() writes in one transaction and cancelUpdates()
 * undoes.
 */
#include "platform/Query.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>


#include <algorithm>
#include <optional>
#include <charconv>

#include "platform/Connection.h"
#include "platform/Errors.h"
#include "platform/RowReader.h"
#include "platform/SqlText.h"

namespace pel {

namespace {

using sqltext::isIdentChar;
using sqltext::paramAt;
using sqltext::scanSql;
using detail::RowReader;

// Wraps a name in backquotes and doubles any backquote inside it, so a`b becomes `a``b` and cannot
// end the quoting early.
QString quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

// "db.table" -> `db`.`table`
QString quoteTable(const QString &name)
{
    // Splits at the first dot only. Quoting the whole name at once would make the server look for
    // a table with a dot in its name.
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? quoteIdent(name) : quoteIdent(name.left(dot)) + QLatin1Char('.') + quoteIdent(name.mid(dot + 1));
}

// Reduces the driver's number types to a few: small integers become int, floats become double, and
// the wider or unsigned ones become a 64-bit integer, since an unsigned 4294967295 does not fit an
// int.
QMetaType normalType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Short: case QMetaType::UShort:
        return QMetaType(QMetaType::Int);
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
        return QMetaType(QMetaType::LongLong);
    case QMetaType::Float:
        return QMetaType(QMetaType::Double);
    default:
        return type;
    }
}

// The tables of the FROM clause and its JOINs at the top level, with their aliases.
QList<QPair<QString, QString>> fromTables(const QString &sql)
{
    // Blank out quoted text, comments and parenthesised parts so sub-queries do not count.
    QString flat;
    flat.reserve(sql.size());
    // How many parentheses are open at the current position; text counts as top level only while
    // this is 0.
    int depth = 0;
    scanSql(
        sql,
        [&](int pos) {
            const QChar c = sql.at(pos);
            // The depth rises before the character is written and falls after it, so both
            // parentheses are blanked along with what they enclose. A closing one without a
            // partner leaves the depth at 0 instead of making it negative.
            if (c == QLatin1Char('('))
                ++depth;
            flat += depth > 0 ? QLatin1Char(' ') : c;
            if (c == QLatin1Char(')') && depth > 0)
                --depth;
            return 1;
        },
        [&](int start, int len) {
            // keep backquoted identifiers at the top level, blank everything else
            const QString part = sql.mid(start, len);
            // Blanks take the same length as the text they replace, so the words on either side of
            // a comment or string stay apart.
            flat += depth == 0 && part.startsWith(QLatin1Char('`')) ? part : QString(len, QLatin1Char(' '));
        });
    static const QRegularExpression re(
        QStringLiteral("\\b(FROM|JOIN)\\s+((?:`[^`]+`|[\\w$]+)(?:\\s*\\.\\s*(?:`[^`]+`|[\\w$]+))?)(?:\\s+(?:AS\\s+)?(`[^`]+`|[\\w$]+))?"),
        QRegularExpression::CaseInsensitiveOption);
    // The pattern takes the word after a table name as its alias, but that word may begin the next
    // clause: in "FROM orders WHERE" it captures WHERE. Words listed here, compared in lower case,
    // are not accepted as aliases.
    static const QStringList keywords = {
        QStringLiteral("where"), QStringLiteral("join"), QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("inner"),
        QStringLiteral("outer"), QStringLiteral("cross"), QStringLiteral("natural"), QStringLiteral("straight_join"),
        QStringLiteral("on"), QStringLiteral("using"), QStringLiteral("group"), QStringLiteral("order"), QStringLiteral("limit"),
        QStringLiteral("having"), QStringLiteral("union"), QStringLiteral("for"), QStringLiteral("lock"), QStringLiteral("procedure"),
        QStringLiteral("into"), QStringLiteral("window"), QStringLiteral("force"), QStringLiteral("use"), QStringLiteral("ignore"),
        QStringLiteral("set")};
    QList<QPair<QString, QString>> out;
    auto it = re.globalMatch(flat);
    // Brings a table name to one plain form: "`db` . `table`" becomes "db.table". quoteTable()
    // puts the quotes back when a statement is written.
    auto strip = [](QString s) {
        s.remove(QLatin1Char('`'));
        s = s.simplified();
        s.remove(QLatin1Char(' '));
        return s;
    };
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // A table of another database keeps its qualifier; its columns carry the bare name.
        const QString table = strip(m.captured(2));
        QString alias = m.captured(3);
        if (!alias.isEmpty() && keywords.contains(alias.toLower()))
            alias.clear();
        alias.remove(QLatin1Char('`'));
        // A table without an alias is paired with its bare name, so "db.orders" gives the pair
        // db.orders and orders.
        out.append({table, alias.isEmpty() ? table.section(QLatin1Char('.'), -1) : alias});
    }
    return out;
}

} // namespace

// The first pair found in the FROM clause, or a pair of empty strings when the text has no table
// at the top level, as in "SELECT 1".
QPair<QString, QString> firstFromTable(const QString &sql)
{
    const auto tables = fromTables(sql);
    return tables.isEmpty() ? QPair<QString, QString>() : tables.first();
}

Query::Query(QObject *parent)
    : DataSet(parent)
{
}

Query::Query(Connection *connection, QObject *parent)
    : DataSet(parent)
    , m_connection(connection)
{
}

Query::~Query() = default;

Connection *Query::connection() const
{
    return m_connection;
}

// The one check before the server is used: callers get a reference to an open connection or an
// exception, so they need no null test of their own.
Connection &Query::requireConnection() const
{
    Connection *c = connection();
    if (!c || !c->isOpen())
        throw DbError(QStringLiteral("Veza sa bazom podataka nije otvorena."), 2006);
    return *c;
}

// Closes an open result first, then drops what was derived from the old text: the update target
// and the paging. setPaging() therefore has to be called after this. Parameter values survive for
// names that occur in the new text too.
void Query::setSql(const QString &sql)
{
    if (isActive())
        close();
    m_sql = sql;
    m_targetReady = false;
    m_pageSize = 0;
    m_nextPage = nullptr;
    m_lastPageFull = false;
    parseParams();
}

// Paging needs both a positive size and a callback; otherwise the size is stored as 0, which
// switches it off. A size above 0 therefore means that m_nextPage can be called.
void Query::setPaging(int pageSize, PageText nextPage)
{
    // The callback is tested here, before the next line moves it away.
    m_pageSize = nextPage && pageSize > 0 ? pageSize : 0;
    m_nextPage = std::move(nextPage);
    // When the set is already open, its row count decides whether another page may exist: 100 rows
    // with a page size of 100 say yes, 99 say no.
    m_lastPageFull = isActive() && m_pageSize > 0 && recordCount() >= m_pageSize;
}

// Gives a column of the last row as the server sent it, untouched by local sorting, edits or
// deletes, so the callback can build the next page's condition from it. An unknown field or an
// empty result gives an invalid QVariant.
QVariant Query::lastFetchedValue(const QString &fieldName) const
{
    const Field *f = findField(fieldName);
    if (!f || f->index() < 0 || f->index() >= m_lastFetched.size())
        return QVariant();
    return m_lastFetched.at(f->index());
}

// More rows may be read only when the last page was full, nobody is editing and no cached change
// is waiting.
bool Query::canFetchMore() const
{
    return m_pageSize > 0 && m_lastPageFull && state() == DataSetState::Browse && !updatesPending();
}

// Appends the next page and returns the number of rows added, 0 when there is nothing to fetch.
// The rows are collected aside first, so an error while reading leaves the open set as it was.
int Query::fetchMore()
{
    if (!canFetchMore())
        return 0;
    Connection &c = requireConnection();
    const QString sql = m_nextPage(*this);
    // An empty text from the callback means there is no next page; clearing the flag stops further
    // attempts.
    if (sql.isEmpty()) {
        m_lastPageFull = false;
        return 0;
    }
    c.ensureLink();
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    // Makes the driver deliver decimal values as doubles. The setting has to match the one in
    // doOpen(), or rows of later pages would hold values of another type.
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.exec(sql))
        throw c.statementError(q.lastError(), sql);
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    // Values are placed by position, so a page with another number of columns would end up in the
    // wrong fields.
    if (n != dataFieldCount())
        throw Error(QStringLiteral("Sledeća strana upita ima drugačije kolone (%1).").arg(objectName()));
    std::vector<QVector<QVariant>> page;
    page.reserve(static_cast<size_t>(m_pageSize));
    const int total = fieldCount();
    RowReader reader(q, rec);
    QVector<QVariant> values(total);
    while (reader.next(values))
        page.push_back(values);
    // The loop ends the same way at the last row and on a read error; only lastError() tells them
    // apart.
    if (q.lastError().isValid())
        throw c.statementError(q.lastError(), sql);
    // Taken before the page is moved into the dataset below. An empty page leaves the previous
    // last row in place.
    if (!page.empty())
        m_lastFetched = page.back();
    const int added = static_cast<int>(page.size());
    // A short page ends the paging. If the rows run out exactly at a page's end, one more fetch
    // returns 0 rows and clears the flag then.
    m_lastPageFull = added >= m_pageSize;
    appendFetchedRows(std::move(page));
    return added;
}

// Collects the parameters of the SQL text in order of first appearance, one for each name without
// regard to case. The new list is built aside because the old one is still needed for its values.
void Query::parseParams()
{
    QList<Param> params;
    scanSql(
        m_sql,
        [&](int pos) {
            const QString name = paramAt(m_sql, pos);
            if (name.isEmpty())
                return 0;
            // A name used twice in the text becomes a single parameter, and expandedSql() writes
            // its value in both places.
            const bool known = std::any_of(params.begin(), params.end(), [&](const Param &p) { return p.name().compare(name, Qt::CaseInsensitive) == 0; });
            if (!known) {
                Param p(name);
                // findParam() still searches the previous list here, since m_params is replaced
                // only after the scan; this is how a value outlives a change of the text.
                if (Param *old = findParam(name))
                    p.setValue(old->value());
                params.append(p);
            }
            // The number of characters used up: the name and the one-character mark before it.
            return static_cast<int>(name.size()) + 1;
        },
        [](int, int) {});
    m_params = params;
}

// The pointer leads into m_params, so it must not be kept across setSql(), which replaces the
// list. Null means the text has no such parameter.
Param *Query::findParam(const QString &name)
{
    for (Param &p : m_params)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// For callers that expect the parameter to exist: a misspelled name throws instead of being
// ignored.
Param &Query::paramByName(const QString &name)
{
    Param *p = findParam(name);
    if (!p)
        throw Error(QStringLiteral("Parametar '%1' nije pronađen.").arg(name));
    return *p;
}

// Returns the text with each parameter replaced by its value as an SQL literal. Quoted text and
// comments are copied by the second callback, so something that looks like a parameter inside a
// string stays as written.
QString Query::expandedSql() const
{
    if (m_params.isEmpty())
        return m_sql;
    Connection *c = connection();
    QString out;
    out.reserve(m_sql.size() + 32);
    scanSql(
        m_sql,
        [&](int pos) {
            const QString name = paramAt(m_sql, pos);
            if (name.isEmpty())
                return 0;
            QVariant value;
            for (const Param &p : m_params)
                if (p.name().compare(name, Qt::CaseInsensitive) == 0)
                    value = p.value();
            if (c) {
                out += c->sqlLiteral(value);
            } else {
                // Without a connection assigned, a temporary one writes the literal, so the text
                // can be produced before the query is connected.
                Connection plain;
                out += plain.sqlLiteral(value);
            }
            return static_cast<int>(name.size()) + 1;
        },
        [&](int start, int len) { out += QStringView(m_sql).mid(start, len); });
    return out;
}

// For statements that return no rows. The affected-row count is returned and also kept in
// m_rowsAffected; the open result, if there is one, is not touched.
int Query::execSql()
{
    Connection &c = requireConnection();
    m_rowsAffected = c.exec(expandedSql());
    return m_rowsAffected;
}

// Runs the statement, rebuilds the fields from the result's columns and then loads the rows. The
// fields must come first, because each row is stored by field position.
void Query::doOpen()
{
    Connection &c = requireConnection();
    const QString sql = expandedSql();
    c.ensureLink();
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.exec(sql))
        throw c.statementError(q.lastError(), sql);
    // A statement without a result set belongs in execSql().
    if (!q.isSelect())
        throw Error(QStringLiteral("Upit ne vraća redove (%1).").arg(objectName()));
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    clearFields();
    for (int i = 0; i < n; ++i) {
        const QSqlField f = rec.field(i);
        // The client reports text lengths in bytes; the connection is utf8mb4 (4 bytes a character).
        int size = f.length() > 0 ? static_cast<int>(f.length()) : 0;
        // The length counts bytes, so a text column of 50 characters is reported as 200 and stored
        // as 50.
        if (f.metaType().id() == QMetaType::QString)
            size /= 4;
        Field &fd = defineField(f.name(), normalType(f.metaType()), size);
        // The table reported for the column is kept because target() uses it to tell the update
        // table's columns from joined ones.
        fd.setTableName(f.tableName());
    }
    finishFieldDefs();
    // The cached target holds field positions of the previous result, and the change and written
    // records refer to its rows, so all three are dropped before new rows arrive.
    m_targetReady = false;
    m_changes.clear();
    m_written.clear();
    const int total = fieldCount();
    // The driver reports a negative size when it does not know the row count; the rows then simply
    // grow as they are read.
    if (q.size() > 0)
        reserveRows(q.size());
    // One buffer for every row: each is packed from it.
    QVector<QVariant> values(total);
    RowReader reader(q, rec);
    m_lastFetched.clear();
    while (reader.next(values))
        appendRow(values.constData(), total);
    if (q.lastError().isValid())
        throw c.statementError(q.lastError(), sql);
    // The buffer still holds the last row read. With no rows it holds nothing from the server, so
    // m_lastFetched stays empty.
    if (!rows().empty())
        m_lastFetched = values;
    // The local sort chosen with setSort() is applied again after each opening.
    setSortKeys(m_sort.isEmpty() ? QList<SortKey>() : parseSortFields(m_sort));
    m_lastPageFull = m_pageSize > 0 && rows().size() >= static_cast<size_t>(m_pageSize);
}

void Query::doClose()
{
    resetChanges();
    m_written.clear();
    m_targetReady = false;
}

// Reads the rows again and tries to return to the same record by its key value, since its position
// may have changed. Unwritten cached changes stop it, because reloading would lose them.
void Query::refresh()
{
    if (updatesPending())
        throw Error(QStringLiteral("Skup podataka ima neupisane izmene; upišite ih ili ih poništite pre osvežavanja."));
    QVariant key;
    int keyIndex = -1;
    if (isActive() && !isEmpty()) {
        // A query without an update table has no target and target() throws. That is no obstacle
        // to a refresh; only the return to the record is given up.
        try {
            keyIndex = target().keyField;
        } catch (const Error &) {
            keyIndex = -1;
        }
        if (keyIndex >= 0)
            key = field(keyIndex).value();
    }
    DataSet::refresh();
    // The field count is checked again because the reopened result may have fewer columns than
    // before.
    if (keyIndex >= 0 && !key.isNull() && keyIndex < fieldCount())
        locate(field(keyIndex).name(), key);
}

// Overrides what would be worked out from the SQL; an empty name goes back to working it out. The
// cached target is dropped, so the next write uses the new names.
void Query::setUpdateTable(const QString &table, const QString &keyField)
{
    m_updateTable = table;
    m_keyField = keyField;
    m_targetReady = false;
}

QString Query::updateTable() const
{
    return m_updateTable.isEmpty() ? firstFromTable(m_sql).first : m_updateTable;
}

// Takes the key set by hand first, then the one target() has confirmed. Before that it only
// composes the usual name, so table "orders" gives "ordersid", without asking the server.
QString Query::keyField() const
{
    if (!m_keyField.isEmpty())
        return m_keyField;
    if (m_targetReady)
        return m_target.key;
    const QString t = updateTable();
    return t.isEmpty() ? QString() : t + QStringLiteral("id");
}

// Names of the fields whose edits reach the table. It may query the server through target() and
// throws under the same conditions.
QStringList Query::updatableFields()
{
    QStringList out;
    for (int i : target().columns)
        out << field(i).name();
    return out;
}

// Works out where edits are written: the table, its key, and the fields that are columns of it.
// The result is cached until the SQL, the update table or the fields change. It is stored only at
// the end, so a call that throws leaves nothing half made and the next one starts again.
const Query::UpdateTarget &Query::target()
{
    if (m_targetReady)
        return m_target;
    UpdateTarget t;
    const auto tables = fromTables(m_sql);
    t.table = m_updateTable.isEmpty() ? (tables.isEmpty() ? QString() : tables.first().first) : m_updateTable;
    if (t.table.isEmpty())
        throw Error(QStringLiteral("Upit nema tabelu u koju se upisuju izmene (%1).").arg(objectName()));
    // A column may be reported under the table's name or under its alias, so both are accepted:
    // "FROM orders o" gives orders and o.
    QStringList names{t.table, t.table.section(QLatin1Char('.'), -1)};
    for (const auto &tb : tables)
        if (tb.first.compare(t.table, Qt::CaseInsensitive) == 0 && !names.contains(tb.second, Qt::CaseInsensitive))
            names << tb.second;
    Connection &c = requireConnection();
    const TableInfo &info = c.tableInfo(t.table);
    if (info.columns.isEmpty())
        throw Error(QStringLiteral("Tabela '%1' nije pronađena.").arg(t.table));
    // The key is the one set by hand, else a column named after the table with "id" added, else
    // the primary key the server reports.
    if (!m_keyField.isEmpty())
        t.key = m_keyField;
    else if (info.column(t.table.section(QLatin1Char('.'), -1) + QStringLiteral("id")))
        t.key = info.column(t.table.section(QLatin1Char('.'), -1) + QStringLiteral("id"))->name;
    else
        t.key = info.primaryKey();
    if (const ColumnInfo *kc = info.column(t.key))
        t.keyAutoIncrement = kc->autoIncrement;
    for (int i = 0; i < dataFieldCount(); ++i) {
        const Field &f = field(i);
        // Calculated fields, expressions without a table and columns of joined tables are left
        // out, so editing them writes nothing to the server.
        if (f.isCalculated() || f.tableName().isEmpty() || !names.contains(f.tableName(), Qt::CaseInsensitive))
            continue;
        if (!info.column(f.name()))
            continue; // a column renamed in the select list is not one of the table's
        t.columns << i;
        // The first selected column with the key's name is used. If the select list lacks the key,
        // keyField stays negative and updates and deletes are refused later.
        if (f.name().compare(t.key, Qt::CaseInsensitive) == 0 && t.keyField < 0)
            t.keyField = i;
    }
    m_target = t;
    m_targetReady = true;
    return m_target;
}

// Fills a new record with the column defaults the server declares, so the user sees them before
// saving. Auto-increment columns are left empty, because the server gives the number when the row
// is inserted.
void Query::doInitRecord(QVector<QVariant> &buffer)
{
    if (updateTable().isEmpty())
        return;
    const UpdateTarget &t = target();
    const TableInfo &info = requireConnection().tableInfo(t.table);
    for (int i : t.columns) {
        const ColumnInfo *c = info.column(field(i).name());
        if (!c || c->autoIncrement || !c->defaultValue.isValid() || c->defaultValue.isNull())
            continue;
        try {
            buffer[i] = field(i).coerce(c->defaultValue);
        } catch (const Error &) {
            // a default the field cannot hold stays for the server to fill
        }
    }
}

// Columns without a value are left out, so the server applies its own default or generates the
// key. A row with no values at all gives "() VALUES ()", which inserts a row of defaults.
QString Query::insertStatement(const UpdateTarget &t, const QVector<QVariant> &values) const
{
    Connection &c = requireConnection();
    QStringList cols, vals;
    for (int i : t.columns) {
        const QVariant &v = values.at(i);
        if (isNullValue(v))
            continue;
        cols << quoteIdent(field(i).name());
        vals << c.sqlLiteral(v);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteTable(t.table), cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
}

// Builds an UPDATE of the changed columns only, or an empty string when none of them belongs to
// the table. With the original values given, the checked columns join the condition: key 7, old
// price 10 and new price 12 set price to 12 where the key is 7 and price <=> 10. A row changed by
// someone else then does not match.
QString Query::updateStatement(const UpdateTarget &t, const QVector<QVariant> &values, const QVector<bool> &changed, const QVariant &key,
                               const QVector<QVariant> *original, const QVector<int> &checked) const
{
    Connection &c = requireConnection();
    QStringList sets;
    for (int i : t.columns)
        if (i < changed.size() && changed.at(i))
            sets << quoteIdent(field(i).name()) + QStringLiteral(" = ") + c.sqlLiteral(values.at(i));
    // Comes before the key test, so a row with nothing to write is no error even if it has no key.
    if (sets.isEmpty())
        return {};
    if (t.keyField < 0 || isNullValue(key))
        throw Error(QStringLiteral("Upit nema ključ '%1' tabele '%2'; izmena se ne može upisati.").arg(t.key, t.table));
    QString where = quoteIdent(t.key) + QStringLiteral(" = ") + c.sqlLiteral(key);
    // <=> is MySQL's equality that also holds between two NULLs; with a plain = a column that was
    // NULL would not match its own old value.
    if (original)
        for (int i : checked)
            where += QStringLiteral(" AND ") + quoteIdent(field(i).name()) + QStringLiteral(" <=> ") + c.sqlLiteral(original->value(i));
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoteTable(t.table), sets.join(QStringLiteral(", ")), where);
}

// Chooses the columns whose old values must still be in the table: those being changed, without
// the key, which the condition already has, and without those this client has written since the
// set was opened.
QVector<int> Query::checkedColumns(const UpdateTarget &t, qint64 rowId, const QVector<bool> &changed) const
{
    QVector<int> out;
    const auto written = m_written.constFind(rowId);
    for (int i : t.columns) {
        if (i >= changed.size() || !changed.at(i) || i == t.keyField)
            continue;
        // An empty list in m_written stands for every column of a row this client inserted, so
        // nothing of such a row is checked.
        if (written != m_written.constEnd() && (written->isEmpty() || (i < written->size() && written->at(i))))
            continue;
        out << i;
    }
    return out;
}

// Remembers which columns of a row this client has written, for checkedColumns(). Marks add up:
// columns {1} and later {3} leave both marked.
void Query::markWritten(const UpdateTarget &t, qint64 rowId, const QVector<bool> *changed)
{
    Q_UNUSED(t);
    if (!changed) {
        m_written.insert(rowId, {}); // a row this client inserted: every column is its own
        return;
    }
    auto it = m_written.find(rowId);
    if (it == m_written.end()) {
        m_written.insert(rowId, *changed);
        return;
    }
    // An empty list already covers every column and must stay empty; filling it would narrow it.
    if (it->isEmpty())
        return;
    for (int i = 0; i < changed->size() && i < it->size(); ++i)
        (*it)[i] = (*it)[i] || changed->at(i);
}

// Writes one row and finds out why when no row matched: deleted, changed by another user, or
// merely stored in another form. A real conflict throws, and nothing of the edit is written.
void Query::writeRowUpdate(const UpdateTarget &t, qint64 rowId, const QVector<QVariant> &values, const QVector<bool> &changed,
                           const QVector<QVariant> &original)
{
    // The key comes from the original values, so the row is found even when the edit changes the
    // key itself.
    const QVariant key = t.keyField >= 0 ? original.value(t.keyField) : QVariant();
    const QVector<int> checked = checkedColumns(t, rowId, changed);
    const QString sql = updateStatement(t, values, changed, key, &original, checked);
    if (sql.isEmpty())
        return;
    Connection &c = requireConnection();
    if (c.exec(sql) > 0)
        return;
    // No row matched: the row is gone, or another user changed a value this edit started from
    // (or, on a connection that counts only changed rows, nothing changed). The stored values
    // read the same way the dataset read them tell which.
    QStringList columns;
    for (int i : checked)
        columns << quoteIdent(field(i).name());
    // With no column to check, the constant 1 is selected, which still shows whether the row
    // exists.
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                               .arg(columns.isEmpty() ? QStringLiteral("1") : columns.join(QStringLiteral(", ")), quoteTable(t.table),
                                    quoteIdent(t.key), c.sqlLiteral(key));
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.exec(select))
        throw DbError::fromSqlError(q.lastError(), select);
    if (!q.next()) {
        // Without the matched-row count a 0 may just mean "nothing changed", so only a connection
        // that reports matched rows can tell that another user deleted the record meanwhile; the
        // edit would otherwise vanish while reported as saved.
        if (c.reportsMatchedRows())
            throw Error(QStringLiteral("Zapis više ne postoji u bazi; obrisao ga je ili mu promenio ključ drugi korisnik."));
        return;
    }
    QStringList differing;
    for (int k = 0; k < checked.size(); ++k) {
        const Field &f = field(checked.at(k));
        // Converted by the field, so both sides of the comparison have the form the dataset itself
        // holds.
        const QVariant stored = f.coerce(q.value(k));
        // Changed by someone else, and not to the value this edit writes either.
        if (compareValues(stored, f.coerce(original.value(checked.at(k)))) != 0
            && compareValues(stored, f.coerce(values.value(checked.at(k)))) != 0)
            differing << f.displayLabel();
    }
    // Nobody else's value was found, so the update is written again by key alone, without the
    // comparison that failed.
    if (differing.isEmpty()) {
        // The stored values are the ones read, only written differently (a rounded decimal):
        // no one else changed them.
        if (!checked.isEmpty())
            execKeyed(updateStatement(t, values, changed, key));
        return;
    }
    throw Error(QStringLiteral("Zapis (%1 = %2) je u međuvremenu izmenio drugi korisnik (%3). Vaša izmena nije upisana; "
                               "osvežite podatke da vidite tu izmenu, pa unesite svoju ponovo.")
                    .arg(field(t.keyField).displayLabel(), field(t.keyField).displayTextOf(key), differing.join(QStringLiteral(", "))));
}

// Also serves as the test for a usable key: it throws when the key is not selected or the row has
// no value for it, so no DELETE goes out without a condition.
QString Query::deleteStatement(const UpdateTarget &t, const QVariant &key) const
{
    if (t.keyField < 0 || isNullValue(key))
        throw Error(QStringLiteral("Upit nema ključ '%1' tabele '%2'; zapis se ne može obrisati.").arg(t.key, t.table));
    return QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(quoteTable(t.table), quoteIdent(t.key), requireConnection().sqlLiteral(key));
}

// Runs a statement that addresses one row by its key and treats a missing row as an error where
// the connection can tell.
void Query::execKeyed(const QString &sql)
{
    Connection &c = requireConnection();
    const int n = c.exec(sql);
    // Without the matched-row count a 0 may just mean "nothing changed", so only a connection
    // that reports matched rows can tell that another user deleted the record meanwhile; the
    // edit would otherwise vanish while reported as saved.
    if (n == 0 && c.reportsMatchedRows())
        throw Error(QStringLiteral("Zapis više ne postoji u bazi; obrisao ga je ili mu promenio ključ drugi korisnik."));
}

void Query::doPost(Row &row, bool inserting, QVector<QVariant> &values, const QVector<bool> &changed)
{
    // Values kept only in memory (a query without a table, e.g. "SELECT 0.0 AS total").
    if (!inserting && updateTable().isEmpty())
        return;
    const UpdateTarget &t = target();
    // An insert is written even without values; an edit only if it touches a column of the table.
    // Changes to joined or calculated fields alone end here.
    bool anyWritable = inserting;
    for (int i : t.columns)
        if (i < changed.size() && changed.at(i))
            anyWritable = true;
    if (!anyWritable)
        return;
    if (m_cachedUpdates) {
        if (inserting) {
            Change ch;
            ch.kind = ChangeKind::Insert;
            ch.seq = ++m_changeSeq;
            ch.rowId = row.id;
            m_changes.push_back(ch);
            // The row keeps the position of its record in m_changes, or -1 for none, so records
            // must not be erased from the middle of that list.
            row.change = static_cast<int>(m_changes.size()) - 1;
        } else if (row.change >= 0) {
            Change &ch = m_changes[static_cast<size_t>(row.change)];
            // Further edits of a row add to its changed columns, while the original stays as first
            // read. A row still waiting to be inserted needs no update, since applyUpdates() takes
            // its values from the row itself.
            if (ch.kind == ChangeKind::Update)
                for (int i = 0; i < changed.size() && i < ch.changed.size(); ++i)
                    ch.changed[i] = ch.changed[i] || changed[i];
        } else {
            Change ch;
            ch.kind = ChangeKind::Update;
            ch.original = row.values.toVector();
            ch.changed = changed;
            ch.seq = ++m_changeSeq;
            ch.rowId = row.id;
            m_changes.push_back(ch);
            row.change = static_cast<int>(m_changes.size()) - 1;
        }
        return;
    }
    Connection &c = requireConnection();
    // The hooks receive key values, so they run only when the key is among the fields. With a hook
    // set, the hooks and the write share one transaction.
    const bool tracked = t.keyField >= 0 && (beforeWriteRows || afterWriteRows);
    std::optional<Transaction> tx;
    if (tracked)
        tx.emplace(c);
    if (inserting) {
        c.exec(insertStatement(t, values));
        // The generated key is put into the values being posted, so the row can be edited or
        // deleted later without reading it again, and the hook below receives it.
        if (t.keyField >= 0 && t.keyAutoIncrement && isNullValue(values.at(t.keyField)))
            values[t.keyField] = field(t.keyField).coerce(c.lastInsertId());
    } else {
        const QVector<QVariant> original = row.values.toVector();
        if (tracked && beforeWriteRows)
            beforeWriteRows(*this, {original.value(t.keyField)});
        writeRowUpdate(t, row.id, values, changed, original);
    }
    // Takes the key from the new values, so the hook sees a generated or edited key;
    // beforeWriteRows got the old one.
    if (tracked && afterWriteRows)
        afterWriteRows(*this, {values.value(t.keyField)});
    if (tx)
        tx->commit();
    // Marked only after the commit, so a failed write does not lift the check for other users'
    // changes.
    markWritten(t, row.id, inserting ? nullptr : &changed);
}

// In cached mode the deletion is recorded, or merged with the change the row already has; in
// direct mode the row is deleted on the server at once.
void Query::doDelete(Row &row)
{
    const UpdateTarget &t = target();
    if (m_cachedUpdates) {
        if (row.change >= 0) {
            Change &ch = m_changes[static_cast<size_t>(row.change)];
            if (ch.kind == ChangeKind::Insert) {
                // The row was never sent to the server, so there is nothing to delete there. The
                // record is switched off rather than erased, because the positions kept in other
                // rows must stay right.
                ch.alive = false;
            } else {
                // An edited row that is then deleted needs only the delete. The original is kept
                // as first read, for the key and for cancelUpdates(); the values at deletion are
                // stored separately.
                ch.kind = ChangeKind::Delete;
                ch.deleted = row.values.toVector();
            }
        } else {
            Change ch;
            ch.kind = ChangeKind::Delete;
            ch.original = row.values.toVector();
            ch.deleted = ch.original;
            ch.seq = ++m_changeSeq;
            ch.rowId = row.id;
            m_changes.push_back(ch);
        }
        row.change = -1;
        return;
    }
    const QVariant key = t.keyField >= 0 ? row.values.at(t.keyField) : QVariant();
    Connection &c = requireConnection();
    std::optional<Transaction> tx;
    // The hook and the delete succeed or fail together. A delete has no call after the write, so
    // only beforeWriteRows opens a transaction here.
    if (t.keyField >= 0 && beforeWriteRows) {
        tx.emplace(c);
        beforeWriteRows(*this, {key});
    }
    // A row already gone is what a delete wants (the data module's hook may have deleted it
    // with its cascades), so no count check here.
    c.exec(deleteStatement(t, key));
    if (tx)
        tx->commit();
}

// Drops the list of written columns along with the row it belongs to.
void Query::rowRemoved(const Row &row)
{
    m_written.remove(row.id);
}

void Query::setCachedUpdates(bool cached)
{
    // Leaving cached mode writes what is pending (as ZeosLib queries do) rather than
    // dropping it; a failure keeps the query cached with its changes.
    if (!cached && updatesPending())
        applyUpdates();
    m_cachedUpdates = cached;
}

// Records switched off by deleting a new row do not count, so adding a row and deleting it again
// leaves nothing to write.
bool Query::updatesPending() const
{
    return std::any_of(m_changes.begin(), m_changes.end(), [](const Change &c) { return c.alive; });
}

int Query::pendingChangeCount() const
{
    return static_cast<int>(std::count_if(m_changes.begin(), m_changes.end(), [](const Change &c) { return c.alive; }));
}

// Clears the records and the rows' positions together; a position left behind would point into an
// empty list.
void Query::resetChanges()
{
    m_changes.clear();
    for (Row &r : rows())
        r.change = -1;
}

// Reads once per connection what the batch statements need to know of the server, and again when
// the query is given another connection.
const Query::ServerFacts &Query::serverFacts()
{
    Connection &c = requireConnection();
    if (m_facts.read && m_factsFor == &c)
        return m_facts;
    m_facts = ServerFacts();
    m_factsFor = &c;
    // Set before the query runs, so a server that refuses it is asked only once and the initial
    // values of ServerFacts stay in force.
    m_facts.read = true;
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    // Lock mode 0 or 1 hands a multi-row INSERT one consecutive run of keys (in steps of
    // auto_increment_increment); mode 2 may interleave another session's rows.
    if (q.exec(QStringLiteral("SELECT @@innodb_autoinc_lock_mode, @@auto_increment_increment, @@max_allowed_packet")) && q.next()) {
        m_facts.consecutiveKeys = q.value(0).toInt() != 2;
        m_facts.keyStep = std::max<qlonglong>(1, q.value(1).toLongLong());
        // A statement's text in characters: up to 4 bytes each on the wire, and room to spare.
        m_facts.maxStatementChars = static_cast<qsizetype>(std::clamp<qlonglong>(q.value(2).toLongLong() / 8, 16 * 1024, 4 * 1024 * 1024));
    }
    return m_facts;
}

// Writes a run of new rows with as few statements as possible. Generated keys are returned in
// newKeys as pairs of row position and key and are not set in the rows yet, because the
// transaction may still fail.
void Query::applyInserts(const UpdateTarget &t, const std::vector<PendingRow> &run, QList<QPair<int, qlonglong>> &newKeys)
{
    Connection &c = requireConnection();
    std::vector<QVector<QVariant>> unpacked;
    unpacked.reserve(run.size());
    for (const PendingRow &p : run)
        unpacked.push_back(rows()[static_cast<size_t>(p.row)].values.toVector());
    // Whether the server will make this row's key: it is auto-increment, among the fields, and
    // empty.
    auto generated = [&](const QVector<QVariant> &values) {
        return t.keyField >= 0 && t.keyAutoIncrement && isNullValue(values.at(t.keyField));
    };
    size_t i = 0;
    while (i < run.size()) {
        const QVector<QVariant> &first = unpacked[i];
        const bool gen = generated(first);
        // One row at a time for the last one left, and for generated keys when the server may not
        // number a batch without gaps, since the keys could then not be worked out from the first.
        if (i + 1 == run.size() || (gen && !serverFacts().consecutiveKeys)) {
            c.exec(insertStatement(t, first));
            if (gen)
                newKeys.append({run[i].row, c.lastInsertId()});
            ++i;
            continue;
        }
        // A batch: rows of the same kind of key, the columns any of them fills (the others
        // write DEFAULT, as leaving a column out does), within the server's packet size.
        const qsizetype limit = serverFacts().maxStatementChars;
        size_t end = i;
        QVector<bool> used(fieldCount(), false);
        qsizetype estimate = 0;
        // The size is tested before a row is added, so the first row always gets in and the last
        // may take the text somewhat over the limit.
        while (end < run.size() && end - i < 5000 && estimate < limit) {
            const QVector<QVariant> &values = unpacked[end];
            // Rows with their own key and rows with a generated one are not mixed, because the key
            // calculation below counts every row of the batch.
            if (generated(values) != gen)
                break;
            for (int col : t.columns)
                if (!isNullValue(values.at(col))) {
                    used[col] = true;
                    // Text is counted twice its length plus 4, leaving room for escaping, quotes
                    // and separator: "Ana" counts 10. Other values count 24.
                    estimate += values.at(col).typeId() == QMetaType::QString ? values.at(col).toString().size() * 2 + 4 : 24;
                }
            ++end;
        }
        QVector<int> cols;
        QStringList names;
        for (int col : t.columns)
            if (used[col]) {
                cols << col;
                names << quoteIdent(field(col).name());
            }
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quoteTable(t.table), names.join(QStringLiteral(", ")));
        sql.reserve(sql.size() + estimate + static_cast<qsizetype>(end - i) * (cols.size() * 3 + 4));
        for (size_t k = i; k < end; ++k) {
            const QVector<QVariant> &values = unpacked[k];
            sql += k == i ? QStringLiteral("(") : QStringLiteral(", (");
            for (int n = 0; n < cols.size(); ++n) {
                if (n > 0)
                    sql += QStringLiteral(", ");
                const QVariant &v = values.at(cols.at(n));
                sql += isNullValue(v) ? QStringLiteral("DEFAULT") : c.sqlLiteral(v);
            }
            sql += QLatin1Char(')');
        }
        // None of the rows has a value, so the statement is built again with an empty column list
        // and one "()" for each row.
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 () VALUES ").arg(quoteTable(t.table));
            for (size_t k = i; k < end; ++k)
                sql += k == i ? QStringLiteral("()") : QStringLiteral(", ()");
        }
        c.exec(sql);
        if (gen) {
            // After a multi-row insert the server reports the key of the first row. With 101 and a
            // step of 2, the third row has 101 + 2 * 2 = 105.
            const qlonglong firstKey = c.lastInsertId();
            for (size_t k = i; k < end; ++k)
                newKeys.append({run[k].row, firstKey + static_cast<qlonglong>(k - i) * serverFacts().keyStep});
        }
        i = end;
    }
}

// Writes a run of edited rows, several in one statement where it can. It uses a savepoint, so it
// must run inside the transaction that applyUpdates() opens.
void Query::applyUpdateRun(const UpdateTarget &t, const std::vector<PendingRow> &run)
{
    Connection &c = requireConnection();
    std::vector<Row> &rs = rows();
    // Rows that change the same columns (and check the same ones) go together.
    struct Group
    {
        QVector<int> set, checked;
        std::vector<PendingRow> rows;
    };
    std::vector<Group> groups;
    for (const PendingRow &p : run) {
        QVector<int> set;
        for (int i : t.columns)
            if (i < p.change->changed.size() && p.change->changed.at(i))
                set << i;
        // No changed column belongs to the table, so there is nothing to send for this row.
        if (set.isEmpty())
            continue;
        const QVector<int> checked = checkedColumns(t, p.change->rowId, p.change->changed);
        // One statement has one SET list and one condition for all its rows, so only rows with the
        // same columns in both can share it.
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group &x) { return x.set == set && x.checked == checked; });
        if (g == groups.end()) {
            groups.push_back(Group{set, checked, {}});
            g = groups.end() - 1;
        }
        g->rows.push_back(p);
    }
    for (const Group &g : groups) {
        size_t i = 0;
        while (i < g.rows.size()) {
            // A single row goes the plain way. So does a query without its key, where
            // writeRowUpdate() reports the error.
            if (g.rows.size() - i == 1 || t.keyField < 0) {
                const PendingRow &p = g.rows[i];
                writeRowUpdate(t, p.change->rowId, rs[static_cast<size_t>(p.row)].values.toVector(), p.change->changed, p.change->original);
                ++i;
                continue;
            }
            // One statement for the batch: the new values (and the values read, for the check)
            // joined to the table by key. Every row must match; when one does not (another user
            // changed or deleted it), the batch is undone and written row by row, which names it.
            const qsizetype limit = serverFacts().maxStatementChars;
            QString values;
            size_t end = i;
            while (end < g.rows.size() && end - i < 5000 && values.size() < limit) {
                const PendingRow &p = g.rows[end];
                // New values are taken from the row as it is now, old ones and the key from the
                // change record.
                const detail::PackedValues &now = rs[static_cast<size_t>(p.row)].values;
                const QVariant key = p.change->original.value(t.keyField);
                if (isNullValue(key))
                    throw Error(QStringLiteral("Upit nema ključ '%1' tabele '%2'; izmena se ne može upisati.").arg(t.key, t.table));
                values += end == i ? QStringLiteral("(") : QStringLiteral(", (");
                values += c.sqlLiteral(key);
                for (int col : g.set)
                    values += QStringLiteral(", ") + c.sqlLiteral(now.at(col));
                for (int col : g.checked)
                    values += QStringLiteral(", ") + c.sqlLiteral(p.change->original.value(col));
                values += QLatin1Char(')');
                ++end;
            }
            // The joined table has the key as k, new values as n0, n1 and so on, and old values as
            // o0, o1. Their order must match the order in which the values were written above.
            QStringList names{QStringLiteral("k")}, sets, on{QStringLiteral("`pel_t`.%1 = `pel_v`.`k`").arg(quoteIdent(t.key))};
            for (int n = 0; n < g.set.size(); ++n) {
                names << QStringLiteral("n%1").arg(n);
                sets << QStringLiteral("`pel_t`.%1 = `pel_v`.`n%2`").arg(quoteIdent(field(g.set.at(n)).name())).arg(n);
            }
            for (int n = 0; n < g.checked.size(); ++n) {
                names << QStringLiteral("o%1").arg(n);
                on << QStringLiteral("`pel_t`.%1 <=> `pel_v`.`o%2`").arg(quoteIdent(field(g.checked.at(n)).name())).arg(n);
            }
            // The inner WITH is there to give the columns of the VALUES list their names, which
            // the join condition and the SET list refer to.
            const QString sql = QStringLiteral("UPDATE %1 AS `pel_t` JOIN (WITH `pel_v` (%2) AS (VALUES %3) SELECT * FROM `pel_v`) AS `pel_v` ON %4 SET %5")
                                    .arg(quoteTable(t.table), QLatin1Char('`') + names.join(QStringLiteral("`, `")) + QLatin1Char('`'), values,
                                         on.join(QStringLiteral(" AND ")), sets.join(QStringLiteral(", ")));
            c.exec(QStringLiteral("SAVEPOINT pel_batch"));
            const int matched = c.exec(sql);
            // With 50 rows sent and 49 matched, the whole batch is taken back to the savepoint,
            // while earlier writes of the transaction stay. Going row by row then raises the error
            // for the row in conflict, or finds that there is none.
            if (matched != static_cast<int>(end - i)) {
                c.exec(QStringLiteral("ROLLBACK TO SAVEPOINT pel_batch"));
                for (size_t k = i; k < end; ++k) {
                    const PendingRow &p = g.rows[k];
                    writeRowUpdate(t, p.change->rowId, rs[static_cast<size_t>(p.row)].values.toVector(), p.change->changed, p.change->original);
                }
            }
            i = end;
        }
    }
}

// Deletes a run of rows by their keys as first read, in batches unless a hook has to be called for
// each row.
void Query::applyDeletes(const UpdateTarget &t, const std::vector<PendingRow> &run)
{
    Connection &c = requireConnection();
    size_t i = 0;
    while (i < run.size()) {
        const QVariant key = t.keyField >= 0 ? run[i].change->original.value(t.keyField) : QVariant();
        // The hook must run just before its own row is deleted, so with a hook set there is one
        // statement per row.
        if (beforeApplyDelete || run.size() - i == 1) {
            if (beforeApplyDelete)
                beforeApplyDelete(*this, run[i].change->original);
            // A row already gone is what a delete wants (the hook may have deleted it with
            // its cascades), so no count check here.
            c.exec(deleteStatement(t, key));
            ++i;
            continue;
        }
        deleteStatement(t, key); // refuses a query without its key
        QStringList keys;
        qsizetype length = 0;
        const qsizetype limit = serverFacts().maxStatementChars;
        // The batch stops at a row without a key value. If rows came before it they are deleted
        // first, and the next round meets the keyless row at the start and throws.
        while (i < run.size() && keys.size() < 5000 && length < limit) {
            const QVariant k = run[i].change->original.value(t.keyField);
            if (isNullValue(k))
                break;
            keys << c.sqlLiteral(k);
            // The 2 is for the comma and space between keys.
            length += keys.last().size() + 2;
            ++i;
        }
        if (keys.isEmpty()) {
            deleteStatement(t, QVariant()); // throws: a row without its key
            return;
        }
        c.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(quoteTable(t.table), quoteIdent(t.key), keys.join(QStringLiteral(", "))));
    }
}

// Sends all the cached changes in one transaction. Until the commit neither the rows nor the
// change records are altered, so after a failure the changes are still pending and the call can be
// repeated.
void Query::applyUpdates()
{
    checkActive();
    checkBrowseMode();
    if (!updatesPending())
        return;
    const UpdateTarget &t = target();
    Connection &c = requireConnection();
    // Finds a row's present position by its id, because sorting and deleting move rows after a
    // change is recorded. Deleted rows are no longer among them.
    QHash<qint64, int> rowOf;
    std::vector<Row> &rs = rows();
    for (int i = 0; i < static_cast<int>(rs.size()); ++i)
        if (rs[static_cast<size_t>(i)].change >= 0)
            rowOf.insert(rs[static_cast<size_t>(i)].id, i);
    // Points into m_changes, so that list must not change until resetChanges() at the end.
    std::vector<const Change *> order;
    for (const Change &ch : m_changes)
        if (ch.alive)
            order.push_back(&ch);
    std::sort(order.begin(), order.end(), [](const Change *a, const Change *b) { return a->seq < b->seq; });
    QList<QPair<int, qlonglong>> newKeys;
    const bool tracked = t.keyField >= 0 && (beforeWriteRows || afterWriteRows);
    {
        Transaction tx(c);
        // The hook gets the keys of the rows that exist on the server already; new rows have none
        // to give yet.
        if (tracked && beforeWriteRows) {
            QVariantList keys;
            for (const Change *ch : order)
                if (ch->kind != ChangeKind::Insert)
                    keys << ch->original.value(t.keyField);
            if (!keys.isEmpty())
                beforeWriteRows(*this, keys);
        }
        // Changes are written in the order made, a run of the same kind at a time, so a row
        // deleted before another takes its code is gone when the other is written.
        size_t i = 0;
        while (i < order.size()) {
            const ChangeKind kind = order[i]->kind;
            std::vector<PendingRow> run;
            for (; i < order.size() && order[i]->kind == kind; ++i) {
                const int r = kind == ChangeKind::Delete ? -1 : rowOf.value(order[i]->rowId, -1);
                if (kind != ChangeKind::Delete && r < 0)
                    continue;
                run.push_back(PendingRow{r, order[i]});
            }
            // The inner loop has already moved past these changes, so going on does not repeat
            // them.
            if (run.empty())
                continue;
            switch (kind) {
            case ChangeKind::Insert: applyInserts(t, run, newKeys); break;
            case ChangeKind::Update: applyUpdateRun(t, run); break;
            case ChangeKind::Delete: applyDeletes(t, run); break;
            }
        }
        if (tracked && afterWriteRows) {
            // Generated keys are not in the rows before the commit, so they are looked up in
            // newKeys; the other rows give the key they hold.
            QHash<int, qlonglong> generated;
            for (const auto &nk : std::as_const(newKeys))
                generated.insert(nk.first, nk.second);
            QVariantList keys;
            for (const Change *ch : order) {
                const int r = ch->kind == ChangeKind::Delete ? -1 : rowOf.value(ch->rowId, -1);
                if (r >= 0)
                    keys << (generated.contains(r) ? QVariant(generated.value(r)) : rs[static_cast<size_t>(r)].values.value(t.keyField));
            }
            if (!keys.isEmpty())
                afterWriteRows(*this, keys);
        }
        tx.commit();
    }
    // Only now, with the commit done, do the rows receive their generated keys; had the
    // transaction failed, they would still count as new.
    for (const auto &nk : newKeys)
        rs[static_cast<size_t>(nk.first)].values.set(t.keyField, field(t.keyField).coerce(nk.second));
    // Has to come before resetChanges(), which destroys the records that order points to.
    for (const Change *ch : order)
        if (ch->kind != ChangeKind::Delete)
            markWritten(t, ch->rowId, ch->kind == ChangeKind::Insert ? nullptr : &ch->changed);
    invalidateLocateIndexes();
    resetChanges();
    notifyData();
}

// Takes the rows back to what the server last gave: edited rows get their old values, new ones are
// removed and deleted ones return. The edit in progress is abandoned first, so it cannot be posted
// later over the restored values.
void Query::cancelUpdates()
{
    if (isEditing())
        cancel();
    if (m_changes.empty())
        return;
    std::vector<Row> &rs = rows();
    QList<int> insertedRows;
    for (int i = 0; i < static_cast<int>(rs.size()); ++i) {
        Row &r = rs[static_cast<size_t>(i)];
        if (r.change < 0)
            continue;
        const Change &ch = m_changes[static_cast<size_t>(r.change)];
        if (ch.kind == ChangeKind::Insert)
            insertedRows << i;
        else if (ch.kind == ChangeKind::Update)
            r.values = ch.original;
        r.change = -1;
    }
    std::vector<Change> changes;
    // Empties m_changes before rows are removed and restored, so nothing counts as pending
    // meanwhile; the local copy still serves the loop below.
    changes.swap(m_changes);
    // From the back, because removing row 2 first would move row 5 to 4 and the stored position
    // would point to another row.
    for (int k = static_cast<int>(insertedRows.size()) - 1; k >= 0; --k)
        removeRowAt(insertedRows.at(k));
    for (const Change &ch : changes)
        if (ch.alive && ch.kind == ChangeKind::Delete) {
            // The row returns with its first-read values and its old id. If it was edited before
            // being deleted, the edit is undone as well.
            Row r;
            r.values = ch.original;
            r.id = ch.rowId;
            restoreRow(std::move(r));
        }
    invalidateLocateIndexes();
    calculateAll();
    rebuildView();
    notifyLayout();
}

// Sorts the loaded rows without querying the server. On a closed set the text is only kept, and
// doOpen() applies it; an empty text removes the sort.
void Query::setSort(const QString &fields)
{
    m_sort = fields;
    if (isActive())
        setSortKeys(fields.isEmpty() ? QList<SortKey>() : parseSortFields(fields));
}

} // namespace pel
