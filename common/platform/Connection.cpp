/*
 * Runs SQL over a Qt MySQL connection, binding parameters into the text as literals, and keeps the
 * session usable across lost links. Statements pass through ensureLink, which probes an idle
 * session and reconnects a lost one unless a transaction or a hold forbids it; failures pass
 * through statementError, which marks the link lost when the session is gone. Transaction objects
 * share the connection's depth counter and rollback-only flag, so nested ones act as a single
 * server transaction. Table descriptions are read from information_schema on demand and cached
 * until the connection closes.
 */
#include "platform/Connection.h"
#include "platform/RowReader.h"

#include <QCoreApplication>

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/SqlText.h"

namespace pel {

namespace {

// Numbers the Qt connection names, which must be unique in the process; atomic because connections
// may be opened from several threads.
QAtomicInt g_connectionSerial;

// Keeps letters, digits, '_' and '$', so the result can stand between quotes in tableInfo's query
// without ending the literal.
QString cleanIdentifier(const QString &name)
{
    QString out;
    for (const QChar c : name)
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'))
            out += c;
    return out;
}

// Turns COLUMN_DEFAULT text into a value of the column's type. The word NULL is tested while
// quotes are still on, so a default of 'NULL' in quotes remains text. Example: '0' in quotes for
// an int column loses its quotes and becomes the number 0.
QVariant parseColumnDefault(const QString &raw, const QString &dataType)
{
    // MariaDB 10.2+ shows literals quoted, NULL as the word, expressions as written.
    if (raw.isNull() || raw.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return {};
    QString text = raw;
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\''))) {
        text = text.mid(1, text.size() - 2);
        text.replace(QLatin1String("''"), QLatin1String("'"));
        text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    } else {
        const QString lower = text.toLower();
        if (lower.startsWith(QLatin1String("current_timestamp")) || lower.startsWith(QLatin1String("now(")))
            return dataType == QLatin1String("date") ? QVariant(QDate::currentDate()) : QVariant(QDateTime::currentDateTime());
        if (lower.startsWith(QLatin1String("curdate(")) || lower.startsWith(QLatin1String("current_date")))
            return QDate::currentDate();
    }
    static const QStringList ints = {QStringLiteral("tinyint"), QStringLiteral("smallint"), QStringLiteral("mediumint"),
                                     QStringLiteral("int"), QStringLiteral("bigint"), QStringLiteral("year")};
    static const QStringList reals = {QStringLiteral("decimal"), QStringLiteral("double"), QStringLiteral("float")};
    bool ok = false;
    if (ints.contains(dataType)) {
        const qlonglong v = text.toLongLong(&ok);
        if (ok)
            return v;
    } else if (reals.contains(dataType)) {
        const double v = text.toDouble(&ok);
        if (ok)
            return v;
    } else if (dataType == QLatin1String("date")) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QVariant(d) : QVariant();
    } else if (dataType == QLatin1String("datetime") || dataType == QLatin1String("timestamp")) {
        // Nineteen characters cover "yyyy-MM-dd HH:mm:ss", so fractional seconds are cut off
        // before parsing. A zero date such as 0000-00-00 is not valid for Qt and gives a null
        // default.
        const QDateTime d = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    // Text columns end here, and so do numeric ones whose default did not parse as a number.
    return text;
}

} // namespace

// The pointer leads into columns and holds only while that list is unchanged; nullptr means there
// is no such column.
const ColumnInfo *TableInfo::column(const QString &name) const
{
    for (const ColumnInfo &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// With a key of several columns this gives the first one in table order; without a key, an empty
// string.
QString TableInfo::primaryKey() const
{
    for (const ColumnInfo &c : columns)
        if (c.primaryKey)
            return c.name;
    return {};
}

// An index out of range gives an invalid QVariant, whereas an unknown name in the overload below
// throws.
QVariant SqlRow::operator[](int column) const
{
    return values().value(column);
}

QVariant SqlRow::operator[](const QString &column) const
{
    const int i = m_rows->columnIndex(column);
    if (i < 0)
        throw Error(QStringLiteral("Polje '%1' nije pronađeno.").arg(column));
    return values().value(i);
}

// The row holds no data of its own but looks into its SqlRows, which must therefore outlive it.
const QVector<QVariant> &SqlRow::values() const
{
    return m_rows->m_rows.at(m_index);
}

// Ignores case; when a select returns the same name twice, the first column wins.
int SqlRows::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariantList SqlRows::column(int index) const
{
    QVariantList out;
    out.reserve(m_rows.size());
    for (const QVector<QVariant> &row : m_rows)
        out << row.value(index);
    return out;
}

QStringList SqlRows::stringColumn(int index) const
{
    QStringList out;
    out.reserve(m_rows.size());
    for (const QVector<QVariant> &row : m_rows)
        out << row.value(index).toString();
    return out;
}

Connection::Connection(QObject *parent)
    : QObject(parent)
{
}

// Wraps a connection opened elsewhere. Ownership is taken only in connectSession, so closing this
// object releases its handle without closing the caller's database. A session already open gets
// the same checks as one opened here, and the constructor throws if they fail.
Connection::Connection(const QSqlDatabase &db, QObject *parent)
    : QObject(parent)
    , m_db(db)
{
    m_params.database = db.databaseName();
    m_params.user = db.userName();
    m_params.host = db.hostName();
    m_params.port = db.port();
    if (m_db.isOpen())
        checkSession();
}

Connection::~Connection()
{
    if (m_ownsConnection)
        close();
}

std::unique_ptr<Connection> Connection::fromDatabase(const QSqlDatabase &db)
{
    return std::make_unique<Connection>(db);
}

// Any earlier session is closed first. The password is masked and reconnecting allowed only after
// connectSession succeeds; if it throws, the object stays closed and connected() is not emitted.
void Connection::open(const ConnectionParams &params)
{
    close();
    m_params = params;
    connectSession(params);
    // Neither the parameters nor the driver keep the password; it stays only, masked, for
    // restoring a lost link.
    forgetPassword();
    keepSecret(params.password);
    m_canReconnect = true;
    // Holds because connectSession asked for CLIENT_FOUND_ROWS; close() and a failed reconnect
    // clear it.
    m_matchedRows = true;
    m_linkLost = false;
    m_lastUse.start();
    Q_EMIT connected();
}

// Opens and checks a session under a fresh connection name, for both open() and reconnect(). On
// failure it drops the handle itself, so its callers find the connection closed when the exception
// reaches them.
void Connection::connectSession(const ConnectionParams &params)
{
    m_connectionName = QStringLiteral("pel_connection_%1").arg(g_connectionSerial.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connectionName);
    m_ownsConnection = true;
    QStringList options;
    if (!params.socket.isEmpty())
        options << QStringLiteral("UNIX_SOCKET=%1").arg(params.socket);
    options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=15");
    // Matched rather than changed rows: an UPDATE that writes the values already stored still
    // counts its row, so "no row touched" reliably means the row does not exist.
    options << QStringLiteral("CLIENT_FOUND_ROWS");
    m_db.setConnectOptions(options.join(QLatin1Char(';')));
    m_db.setHostName(params.host.isEmpty() ? QStringLiteral("localhost") : params.host);
    if (params.port > 0)
        m_db.setPort(params.port);
    m_db.setDatabaseName(params.database);
    m_db.setUserName(params.user);
    m_db.setPassword(params.password);
    if (!m_db.open()) {
        // The error must be read before dropHandle(), which discards the handle that holds it.
        const DbError error = DbError::fromSqlError(m_db.lastError());
        m_db.setPassword(QString());
        m_params.password.clear();
        dropHandle();
        throw error;
    }
    m_db.setPassword(QString());
    try {
        checkSession();
    } catch (...) {
        m_params.password.clear();
        dropHandle();
        throw;
    }
}

void Connection::dropHandle()
{
    if (m_ownsConnection) {
        m_db.close();
        // The handle must let go before removeDatabase(), which otherwise finds the connection
        // still in use.
        m_db = QSqlDatabase();
        // A connection a package keeps until the process ends is closed by the exit handlers,
        // after Qt's own list of connections is gone: only a live application still has one.
        if (QCoreApplication::instance())
            QSqlDatabase::removeDatabase(m_connectionName);
        m_ownsConnection = false;
    } else {
        m_db = QSqlDatabase();
    }
}

// Stores the password XORed with a random mask of the same length. Example: 0x41 with mask byte
// 0x5C is kept as 0x1D, and secret() gets 0x41 back from 0x1D and 0x5C.
void Connection::keepSecret(const QString &password)
{
    const QByteArray plain = password.toUtf8();
    m_mask.resize(plain.size());
    QRandomGenerator::system()->generate(m_mask.begin(), m_mask.end());
    m_secret.resize(plain.size());
    for (int i = 0; i < plain.size(); ++i)
        m_secret[i] = char(plain.at(i) ^ m_mask.at(i));
}

QString Connection::secret() const
{
    QByteArray plain(m_secret.size(), Qt::Uninitialized);
    for (int i = 0; i < m_secret.size(); ++i)
        plain[i] = char(m_secret.at(i) ^ m_mask.at(i));
    const QString text = QString::fromUtf8(plain);
    // Overwrites the UTF-8 copy before its memory is released; the returned string is the caller's
    // to drop.
    plain.fill('\0');
    return text;
}

// Only records the loss; the reconnect waits for the next ensureLink(). The early return makes
// linkLost() fire once per loss, however many statements fail.
void Connection::markLinkLost()
{
    if (m_linkLost || !isOpen())
        return;
    m_linkLost = true;
    // The open transaction cannot commit any more: its work went with the session.
    if (m_depth > 0)
        m_rollbackOnly = true;
    Q_EMIT linkLost();
}

// Called before a statement is sent. On a closed connection it returns silently, so exec, scalar
// and select test isOpen() themselves first.
void Connection::ensureLink()
{
    if (!isOpen())
        return;
    if (m_statementHook)
        m_statementHook();
    // Probes only outside a transaction and after a long enough pause: with a limit of 60000, a
    // statement 70 seconds after the last one sends DO 0 first. A negative limit turns the probe
    // off.
    if (!m_linkLost && m_depth == 0 && m_idleCheckMs >= 0 && m_lastUse.isValid() && m_lastUse.hasExpired(m_idleCheckMs)) {
        QSqlQuery q(m_db);
        // The returned error is not thrown: the call matters for marking the link lost, which the
        // next test then acts on.
        if (!q.exec(QStringLiteral("DO 0")))
            statementError(q.lastError(), QStringLiteral("DO 0"));
    }
    if (m_linkLost) {
        // A new session would lack the transaction's earlier statements, so going on could commit
        // half of the work. The error repeats until the outermost Transaction ends and brings the
        // depth to 0; the next statement may then reconnect.
        if (m_depth > 0)
            throw DbError(linkLostMessage(true), 2006);
        if (m_holds > 0)
            throw DbError(linkLostMessage(false), 2006);
        reconnect();
    }
    m_lastUse.start();
}

// Replaces the lost session with a new one under the same parameters. Cached table descriptions
// survive a success; a failure ends in giveUp, which forgets the password and leaves the
// connection closed until open() is called again.
void Connection::reconnect()
{
    const auto giveUp = [this] {
        m_linkLost = false;
        m_canReconnect = false;
        m_secret.fill('\0');
        m_secret.clear();
        m_mask.clear();
        m_depth = 0;
        m_rollbackOnly = false;
        m_matchedRows = false;
        m_tables.clear();
        Q_EMIT disconnected();
    };
    if (!m_canReconnect) {
        dropHandle();
        giveUp();
        throw DbError(serverErrorText(2006) + QStringLiteral(" Prijavite se ponovo."), 2006);
    }
    // The password goes into a local copy, so m_params stays without it.
    ConnectionParams p = m_params;
    p.password = secret();
    // The old session is gone on the server's side; its handle goes without a word.
    dropHandle();
    // Must be cleared before connectSession(): its checkSession() runs exec(), whose ensureLink()
    // would otherwise start another reconnect inside this one.
    m_linkLost = false;
    try {
        connectSession(p);
    } catch (const DbError &e) {
        // connectSession() has already dropped the handle, so giveUp only resets the state. A
        // server that cannot be reached gets its own message; other errors, such as a refused
        // login, pass unchanged.
        giveUp();
        if (e.isConnectionLost())
            throw e.retold(serverUnreachableMessage(e.serverText()));
        throw;
    }
    m_depth = 0;
    m_rollbackOnly = false;
    Q_EMIT reconnected();
}

void Connection::checkSession()
{
    exec(QStringLiteral("SET NAMES utf8mb4"));
    // Every text value is escaped with backslashes; with NO_BACKSLASH_ESCAPES that escaping
    // would let a quote through, so such a server is refused.
    const QString mode = scalar(QStringLiteral("SELECT @@SESSION.sql_mode")).toString();
    if (mode.contains(QLatin1String("NO_BACKSLASH_ESCAPES"), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("Server radi u režimu NO_BACKSLASH_ESCAPES; veza nije dozvoljena."), 0);
}

void Connection::forgetPassword()
{
    m_params.password.clear();
    if (m_db.isValid())
        m_db.setPassword(QString());
}

// Can be called on a closed connection; disconnected() is emitted only if a session was open.
// Setting the depth to 0 is what tells Transaction objects still alive that their work is gone.
void Connection::close()
{
    const bool wasOpen = m_db.isOpen();
    forgetPassword();
    dropHandle();
    m_secret.fill('\0');
    m_secret.clear();
    m_mask.clear();
    m_canReconnect = false;
    m_linkLost = false;
    m_holds = 0;
    m_depth = 0;
    m_rollbackOnly = false;
    m_matchedRows = false;
    m_tables.clear();
    if (wasOpen)
        Q_EMIT disconnected();
}

bool Connection::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

// Returns the affected row count. SQL without parameters is sent unscanned, so text that bind()
// has already filled may contain a colon inside a value.
int Connection::exec(const QString &sql, const SqlParams &params)
{
    const QString text = params.isEmpty() ? sql : bind(sql, params);
    if (!isOpen())
        throw DbError(QStringLiteral("Veza sa bazom podataka nije otvorena."), 2006, text);
    ensureLink();
    QSqlQuery q(m_db);
    if (!q.exec(text))
        throw statementError(q.lastError(), text);
    // Statements that generate no id leave the last one standing, so an UPDATE after an INSERT
    // does not wipe it.
    const QVariant id = q.lastInsertId();
    if (id.isValid() && id.toLongLong() != 0)
        m_lastInsertId = id.toLongLong();
    return q.numRowsAffected();
}

// Gives the first column of the first row, or an invalid QVariant when there are no rows.
QVariant Connection::scalar(const QString &sql, const SqlParams &params)
{
    const QString text = params.isEmpty() ? sql : bind(sql, params);
    if (!isOpen())
        throw DbError(QStringLiteral("Veza sa bazom podataka nije otvorena."), 2006, text);
    ensureLink();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.exec(text))
        throw statementError(q.lastError(), text);
    return q.next() ? q.value(0) : QVariant();
}

SqlRows Connection::select(const QString &sql, const SqlParams &params)
{
    const QString text = params.isEmpty() ? sql : bind(sql, params);
    if (!isOpen())
        throw DbError(QStringLiteral("Veza sa bazom podataka nije otvorena."), 2006, text);
    ensureLink();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.exec(text))
        throw statementError(q.lastError(), text);
    SqlRows rows;
    const QSqlRecord record = q.record();
    const int n = record.count();
    for (int i = 0; i < n; ++i)
        rows.m_columns << record.fieldName(i);
    // size() is -1 when the driver cannot tell the count, and then nothing is reserved.
    if (q.size() > 0)
        rows.m_rows.reserve(q.size());
    // Straight from the client library's rows: the driver's own conversion of DECIMAL columns
    // through the locale was most of a large select's time on the client.
    detail::RowReader reader(q, record);
    // One buffer serves all rows; append() takes a copy of its current values.
    QVector<QVariant> values(n);
    while (reader.next(values))
        rows.m_rows.append(values);
    // The loop ends the same way at the last row and on a broken fetch; this check keeps a partial
    // result from passing as a complete one.
    if (q.lastError().isValid())
        throw statementError(q.lastError(), text);
    return rows;
}

// Runs the statement once per parameter set and returns the summed row counts. If one set fails,
// the Transaction's destructor rolls back the earlier ones, or dooms the enclosing transaction
// when there is one.
int Connection::execMany(const QString &sql, const QList<SqlParams> &paramSets)
{
    if (paramSets.isEmpty())
        return 0;
    Transaction transaction(*this);
    int affected = 0;
    for (const SqlParams &params : paramSets)
        affected += exec(bind(sql, params));
    transaction.commit();
    return affected;
}

// Replaces each named parameter with its literal and copies the other text through. Returning 0
// from the first callback means no parameter starts there; otherwise the return is the length to
// skip, so a parameter named id skips 3 characters, its marker included.
QString Connection::bind(const QString &sql, const SqlParams &params) const
{
    QString out;
    out.reserve(sql.size() + 16 * params.size());
    sqltext::scanSql(
        sql,
        [&](int pos) {
            const QString name = sqltext::paramAt(sql, pos);
            if (name.isEmpty())
                return 0;
            auto it = params.constFind(name);
            if (it == params.constEnd()) {
                // An exact match is tried first; the slower search ignoring case runs only when
                // that fails.
                for (auto p = params.constBegin(); p != params.constEnd(); ++p)
                    if (p.key().compare(name, Qt::CaseInsensitive) == 0) {
                        it = p;
                        break;
                    }
            }
            if (it == params.constEnd())
                throw Error(QStringLiteral("Parametar '%1' nije zadat.").arg(name));
            out += sqlLiteral(it.value());
            return static_cast<int>(name.size()) + 1;
        },
        [&](int start, int len) { out += QStringView(sql).mid(start, len); });
    return out;
}

QString Connection::sqlLiteral(const QVariant &value) const
{
    if (isNullValue(value))
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // Writes the fewest digits that read back as the same double, with a point in every
        // locale: 0.1 stays 0.1.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return QLatin1Char('\'') + value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    case QMetaType::QDateTime:
        // Milliseconds are not written.
        return QLatin1Char('\'') + value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'');
    case QMetaType::QTime:
        return QLatin1Char('\'') + value.toTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('\'');
    default:
        break;
    }
    // Text goes through the client library's escaping (it knows the connection's character set).
    if (m_db.isValid() && m_db.driver()) {
        QSqlField f(QStringLiteral("v"), value.typeId() == QMetaType::QByteArray ? QMetaType(QMetaType::QByteArray) : QMetaType(QMetaType::QString));
        f.setValue(value.typeId() == QMetaType::QByteArray ? value : QVariant(value.toString()));
        return m_db.driver()->formatValue(f);
    }
    QString s = value.toString();
    // Backslashes go first. In the other order the backslash added before a quote would itself be
    // doubled, and the quote would end the literal.
    s.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    s.replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// The returned reference points into the cache, which close() empties, so it must not be kept
// beyond that. A table that is not found yields no columns rather than an error.
const TableInfo &Connection::tableInfo(const QString &table)
{
    const QString key = table.toLower();
    auto it = m_tables.find(key);
    if (it != m_tables.end())
        return it.value();
    TableInfo info;
    info.name = table;
    ensureLink();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const int dot = table.indexOf(QLatin1Char('.'));
    // Example: "shop.items" looks for table items in schema 'shop', while plain "items" uses the
    // session's current database.
    const QString schema = dot < 0 ? QStringLiteral("DATABASE()") : QStringLiteral("'%1'").arg(cleanIdentifier(table.left(dot)));
    const QString sql = QStringLiteral(
        "SELECT COLUMN_NAME, DATA_TYPE, COLUMN_DEFAULT, IS_NULLABLE, EXTRA, COLUMN_KEY FROM information_schema.COLUMNS "
        "WHERE TABLE_SCHEMA = %1 AND TABLE_NAME = '%2' ORDER BY ORDINAL_POSITION").arg(schema, cleanIdentifier(dot < 0 ? table : table.mid(dot + 1)));
    if (!q.exec(sql))
        throw statementError(q.lastError(), sql);
    while (q.next()) {
        ColumnInfo c;
        c.name = q.value(0).toString();
        // Lower case, because parseColumnDefault compares type names exactly.
        c.dataType = q.value(1).toString().toLower();
        c.defaultValue = parseColumnDefault(q.value(2).isNull() ? QString() : q.value(2).toString(), c.dataType);
        c.nullable = q.value(3).toString() == QLatin1String("YES");
        c.autoIncrement = q.value(4).toString().contains(QLatin1String("auto_increment"), Qt::CaseInsensitive);
        c.primaryKey = q.value(5).toString() == QLatin1String("PRI");
        info.columns << c;
    }
    return m_tables.insert(key, info).value();
}

// Only the outermost call starts a server transaction. The depth rises last, after everything that
// can throw: a Transaction whose constructor fails never runs its destructor, so a count taken
// earlier would never be given back.
void Connection::begin()
{
    if (m_depth == 0) {
        if (!isOpen())
            throw DbError(QStringLiteral("Veza sa bazom podataka nije otvorena."), 2006);
        ensureLink();
        if (!m_db.transaction())
            throw statementError(m_db.lastError(), QStringLiteral("START TRANSACTION"));
        m_rollbackOnly = false;
    }
    ++m_depth;
}

void Connection::commitOuter()
{
    if (!m_db.commit()) {
        DbError error = statementError(m_db.lastError(), QStringLiteral("COMMIT"));
        // The link may have broken before or after the server carried out the COMMIT, so the
        // message claims neither outcome.
        if (m_linkLost)
            throw error.retold(QStringLiteral("Veza sa serverom baze podataka je prekinuta tokom potvrde transakcije; nije "
                                              "poznato da li su izmene sačuvane. Proverite podatke pre nego što ponovite "
                                              "radnju."));
        throw error;
    }
}

void Connection::rollbackOuter()
{
    // Over a lost link the server already dropped the work; nothing to send.
    if (!m_linkLost)
        m_db.rollback();
}

// Builds the error for the caller to throw and records a lost session on the way. Ordinary errors,
// such as a duplicate key, return unchanged and leave the transaction open.
DbError Connection::statementError(const QSqlError &error, const QString &sql)
{
    DbError e = DbError::fromSqlError(error, sql);
    // After a packet over its limit the server closes the session as well.
    const bool tooBig = e.code() == 1153;
    if (!e.isConnectionLost() && !tooBig)
        return e;
    // Read before markLinkLost(), because a slot on linkLost() may close the connection and reset
    // the depth.
    const bool inTransaction = m_depth > 0;
    markLinkLost();
    if (tooBig)
        return e.retold(QStringLiteral("Podaci su veći nego što server baze podataka prima u jednoj naredbi; radnja nije "
                                       "izvršena."));
    return e.retold(linkLostMessage(inTransaction));
}

Transaction::Transaction(Connection &connection)
    : m_connection(connection)
{
    m_connection.begin();
}

// Leaving the scope without commit(), as an exception does, undoes the work.
Transaction::~Transaction()
{
    if (!m_done)
        rollback();
}

// An inner commit only lowers the depth; the outermost one sends COMMIT. Example: two nested
// begins give depth 2; if the inner one rolls back, the depth is 1 and the flag is set, so the
// outer commit reaches 0, rolls everything back and throws.
void Transaction::commit()
{
    if (m_done)
        return;
    // Set before anything can throw, so the destructor does not roll back again and lower the
    // depth a second time.
    m_done = true;
    if (m_connection.m_depth <= 0)
        throw Error(QStringLiteral("Veza sa bazom podataka je zatvorena pre kraja transakcije."));
    const int depth = --m_connection.m_depth;
    if (depth > 0)
        return;
    if (m_connection.m_rollbackOnly) {
        m_connection.m_rollbackOnly = false;
        m_connection.rollbackOuter();
        throw Error(QStringLiteral("Transakcija je poništena jer deo posla nije uspeo."));
    }
    try {
        m_connection.commitOuter();
    } catch (...) {
        m_connection.rollbackOuter();
        throw;
    }
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    if (m_connection.m_depth <= 0)
        return; // the connection was closed meanwhile; the server already dropped the work
    const int depth = --m_connection.m_depth;
    if (depth > 0) {
        // The server has one transaction for all levels, so an inner rollback cannot undo its part
        // alone; it condemns the whole instead.
        m_connection.m_rollbackOnly = true;
        return;
    }
    m_connection.m_rollbackOnly = false;
    m_connection.rollbackOuter();
}

} // namespace pel
