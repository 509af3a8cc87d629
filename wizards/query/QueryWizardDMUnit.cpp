/*
 * Holds the stored queries, turns the chosen one's text into parameter rows and runs the finished
 * text. Parsing cuts the text into m_source and its copy m_working and adds rows to Params, which
 * the form fills with values. PutParamValuesInSQL then writes the checked values into m_working,
 * and ExecuteReport runs what m_working holds. m_source keeps the tokens, so values can be put in
 * again for another run. Parsing only adds to Params, so FreeParamObjectsAndStrings has to come
 * before the parsing of another query.
 */
#include "QueryWizardDMUnit.h"

#include "QueryText.h"
#include "QueryWizResourceString.h"
#include "core/PelConstUtils.h"
#include "core/PelUtils.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/SecurityIntf.h"

namespace querywizard {

namespace {
// %1 takes a further condition, or nothing for the full list.
const QString ReportsSQL = QStringLiteral("SELECT * FROM ini WHERE section = 'CustomReport'%1 ORDER BY ident");

QString fmt(const char *format, const QVariantList &args)
{
    return pel::Format(QString::fromUtf8(format), args);
}
} // namespace

TQueryWizardDM::TQueryWizardDM(pel::Connection *Connection, const pel::IntfPtr<IConsole> &Console, QObject *parent)
    : TCustomDM(parent)
    , m_console(Console)
{
    ReportsZQ = new pel::Query(this);
    ReportsZQ->setObjectName(QStringLiteral("ReportsZQ"));
    ReportsZQ->setSql(ReportsSQL.arg(QString()));
    ReportsZQ->setUpdateTable(QStringLiteral("ini"));
    // A new row gets the section that ReportsSQL selects on; without it the row would be missing
    // from the list at the next read.
    ReportsZQ->onNewRecord = [](pel::DataSet &ds) {
        ds.fieldByName(QStringLiteral("section")).setAsString(QStringLiteral("CustomReport"));
    };
    // A name made only of blanks counts as empty, because it is trimmed before the test.
    ReportsZQ->beforePost = [](pel::DataSet &ds) {
        if (ds.fieldByName(QStringLiteral("ident")).asString().trimmed().isEmpty())
            throw pel::Error(QStringLiteral("Polje 'Ime' mora imati vrednost."));
    };
    ResultZQ = new pel::Query(this);
    ResultZQ->setObjectName(QStringLiteral("ResultZQ"));
    DataModuleCreate();
    if (Connection)
        SetZConnection(Connection);
}

TQueryWizardDM::~TQueryWizardDM() = default;

void TQueryWizardDM::FilterReports(const QString &Filter)
{
    ReportsZQ->disableControls();
    ReportsZQ->close();
    if (Filter.isEmpty()) {
        ReportsZQ->setSql(ReportsSQL.arg(QString()));
    } else {
        ReportsZQ->setSql(ReportsSQL.arg(QStringLiteral(" AND ident LIKE :filter")));
        // The backslash is doubled first, or the ones added for % and _ would be doubled too.
        // Typing a_b% gives the pattern %a\_b\%%, which finds the typed characters themselves and
        // not wildcards.
        QString pattern = Filter;
        pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('%'), QLatin1String("\\%"))
            .replace(QLatin1Char('_'), QLatin1String("\\_"));
        ReportsZQ->paramByName(QStringLiteral("filter")).setAsString(QLatin1Char('%') + pattern + QLatin1Char('%'));
    }
    ReportsZQ->open();
    ReportsZQ->enableControls();
}

bool TQueryWizardDM::CanEditReports()
{
    pel::IntfPtr<ISecurity> security;
    if (!m_console || !m_console->FindModule(security))
        return false;
    return security->Can(QString::fromUtf8(QUERY_PRIVILEGE_GROUP), QString::fromUtf8(QUERY_PRIVILEGE_EDIT));
}

void TQueryWizardDM::ParseParams()
{
    const QString text = ReportsZQ->isActive() && !ReportsZQ->isEmpty()
                             ? ReportsZQ->fieldByName(QStringLiteral("value")).asString()
                             : QString();
    ParseParamsOf(text);
}

void TQueryWizardDM::ParseParamsOf(const QString &Text)
{
    pel::HourGlass wait;
    // "a = [x] OR b = [x]" gives the segments "a = ", "[x]", " OR b = " and "[x]", but only one
    // row, for x. Both lists have the same length, so a token and its value share an index.
    m_source = SplitSegments(Text);
    m_working = m_source;
    for (const QString &segment : std::as_const(m_working))
        if (IsParamToken(segment))
            InsertParamInVLE(TokenInner(segment));
}

void TQueryWizardDM::InsertParamInVLE(const QString &Inner)
{
    TParamObject p;
    QString typeWord;
    ParseParameterName(Inner, p.Name, typeWord);
    // The first token with a name decides the type; later ones with that name add no row, whatever
    // type they give. Names differ by case, so "Od" and "od" make two rows.
    for (const TParamObject &existing : std::as_const(Params))
        if (existing.Name == p.Name)
            return;
    p.TypeIndex = GetParameterTypeIndex(typeWord);
    switch (p.TypeIndex) {
    case ptDate: case ptPartnerId: case ptProductId: case ptProductIds: case ptCategoryPrIds:
    case ptDocumentId: case ptWarehouseId: case ptUserId:
        p.RowKind = TParamObject::Button;
        break;
    case ptLoggedUserId:
    case ptLoggedUserName: {
        pel::IntfPtr<ISecurity> security;
        TUserDesc user;
        // Without a console, a security module or a user there is nothing to fill in, and no row
        // is added.
        if (!m_console || !m_console->FindModule(security) || !security->GetUser(user, false))
            return;
        p.RowKind = TParamObject::Filled;
        p.Text = p.TypeIndex == ptLoggedUserId ? QString::number(user.UserID) : user.Username;
        break;
    }
    case ptDocumentType:
        p.RowKind = TParamObject::List;
        FillDocCaptions(p.PickList);
        break;
    case ptStatementType:
        p.RowKind = TParamObject::List;
        FillBankCaptions(p.PickList);
        break;
    case ptPartnerType:
        p.RowKind = TParamObject::List;
        GetFieldValues(QStringLiteral("partnertype"), QStringLiteral("partner"), p.PickList, true);
        break;
    // Texts and floats are typed by hand, and so is a parameter whose type word is missing or
    // unknown (index -1).
    default:
        p.RowKind = TParamObject::Typed;
        break;
    }
    Params.append(p);
}

bool TQueryWizardDM::PutParamValuesInSQL()
{
    for (const TParamObject &p : std::as_const(Params))
        if (p.Text.isEmpty())
            return false;
    // The values are collected first and m_working is written only when all of them fit, so a bad
    // value leaves it as it was.
    QHash<QString, QString> values;
    for (TParamObject &p : Params) {
        QString raw;
        switch (p.TypeIndex) {
        case ptDocumentType: raw = GetDocName(p.Text); break;
        case ptStatementType: raw = GetBankName(p.Text); break;
        case ptDate: raw = p.Value.isEmpty() ? p.Text : p.Value; break;
        // These rows show a name in Text while the query needs the id, which the picker left in
        // Value.
        case ptPartnerId: case ptProductId: case ptProductIds: case ptCategoryPrIds:
        case ptDocumentId: case ptWarehouseId: case ptUserId:
            raw = p.Value;
            break;
        default: raw = p.Text; break;
        }
        QString safe;
        if (!SafeParamValue(p.TypeIndex, raw, safe)) {
            pel::ShowError(fmt(BAD_PARAM_VALUE, {p.Name}));
            return false;
        }
        values.insert(p.Name, safe);
    }
    // Tokens are looked for in m_source, never in m_working. After a run with x = 5, m_working
    // holds 5 but m_source still has "[x]", so a second run can put in 7.
    for (int i = 0; i < m_source.size(); ++i) {
        const QString &segment = m_source.at(i);
        if (!IsParamToken(segment))
            continue;
        QString name, typeWord;
        ParseParameterName(TokenInner(segment), name, typeWord);
        const auto found = values.constFind(name);
        if (found == values.constEnd()) {
            pel::ShowError(fmt(BAD_SQL_PARAM, {TokenInner(segment)}));
            m_working[i] = segment;
        } else {
            m_working[i] = *found;
        }
    }
    return true;
}

bool TQueryWizardDM::CheckIfTableExists(const QString &Name)
{
    const QString name = Name.trimmed();
    // A statement whose table name could not be read counts as touching an existing table, so
    // ExecuteReport refuses it.
    if (name.isEmpty())
        return true;
    // A list of tables counts when any of them exists; quotes and a database prefix do not
    // hide a table.
    for (QString table : name.split(QLatin1Char(','))) {
        // "`a`.`b`" loses its quotes, then everything up to the last dot, and "b" is looked up.
        table = table.trimmed();
        table.remove(QLatin1Char('`'));
        if (const qsizetype dot = table.lastIndexOf(QLatin1Char('.')); dot >= 0)
            table = table.mid(dot + 1);
        if (table.isEmpty())
            continue;
        if (!connection().select(QStringLiteral("SHOW TABLES LIKE :name"), {{QStringLiteral("name"), table}}).isEmpty())
            return true;
    }
    return false;
}

void TQueryWizardDM::ExecuteReport()
{
    pel::HourGlass wait;
    ResultZQ->setSort(QString());
    LastStatements = SplitStatements(m_working.join(QString()));
    bool refused = false;
    // All statements are checked before the first one runs: if the third of three is refused, the
    // first two have not changed anything. Every refusal is shown before the abort.
    for (const QString &statement : std::as_const(LastStatements)) {
        QString command, table;
        const TStatementCheck check = CheckStatement(statement, command, table);
        const bool refuse = check == TStatementCheck::Refused
                            || (check == TStatementCheck::RefusedIfTableExists && CheckIfTableExists(table));
        if (refuse) {
            refused = true;
            pel::ShowError(fmt(BAD_SQL_COMMAND, {command, statement.trimmed()}));
        }
    }
    if (refused)
        throw EAbort();
    for (const QString &statement : std::as_const(LastStatements)) {
        try {
            // Each statement closes the result before it, so rows remain only when the last
            // statement is a select.
            if (ResultZQ->isActive())
                ResultZQ->close();
            if (IsSelect(statement)) {
                ResultZQ->setSql(statement);
                ResultZQ->open();
            } else {
                ResultZQ->setSql(QString());
                connection().exec(statement);
            }
        } catch (const pel::Error &e) {
            // A failure ends the loop; statements that ran before it are not undone here.
            throw pel::Error(fmt(EXEC_ERR_FMT, {e.message()}));
        }
    }
}

QString TQueryWizardDM::GetReportDescription() const
{
    return ReportDescription(m_working.join(QString()));
}

void TQueryWizardDM::FreeParamObjectsAndStrings()
{
    Params.clear();
}

} // namespace querywizard
