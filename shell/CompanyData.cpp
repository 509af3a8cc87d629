#include "CompanyData.h"

#include <QSqlError>
#include <QSqlQuery>

#include "platform/Connection.h"
#include "platform/Errors.h"
#include "ReportDescription.h"

namespace shell {

const QStringList &CompanyKeys()
{
    static const QStringList keys = {
        QStringLiteral("Name"),        QStringLiteral("Bransh"),          QStringLiteral("Zip"),
        QStringLiteral("City"),        QStringLiteral("Address"),         QStringLiteral("Telephone"),
        QStringLiteral("BankAccount"), QStringLiteral("Fax"),             QStringLiteral("EMail"),
        QStringLiteral("WebPage"),     QStringLiteral("Code"),            QStringLiteral("BranshCode"),
        QStringLiteral("Number"),      QStringLiteral("SocialRegNumber"), QStringLiteral("Community"),
        QStringLiteral("CommunityCode"), QStringLiteral("FunctionalClass"), QStringLiteral("UniqueNumber"),
    };
    return keys;
}

const QStringList &CompanyCaptions()
{
    static const QStringList captions = {
        QStringLiteral("Ime:"),        QStringLiteral("Delatnost:"),          QStringLiteral("Pošt. br.:"),
        QStringLiteral("Grad:"),       QStringLiteral("Adresa:"),             QStringLiteral("Telefoni:"),
        QStringLiteral("Računi u banci:"), QStringLiteral("Faks:"),          QStringLiteral("E-mail:"),
        QStringLiteral("Web strana:"), QStringLiteral("PIB:"),                QStringLiteral("Šifra delatnosti:"),
        QStringLiteral("Matični broj:"), QStringLiteral("Socijalni reg. broj:"), QStringLiteral("Opština:"),
        QStringLiteral("Šifra opštine:"), QStringLiteral("Funkcionalna klasa:"), QStringLiteral("Jedinstveni broj:"),
    };
    return captions;
}

QString TCompanySettings::key(const QString &Section, const QString &Ident)
{
    return Section + QLatin1Char('\x1f') + Ident;
}

void TCompanySettings::Load(const QStringList &Sections, const QList<QPair<QString, QString>> &Keys)
{
    m_values.clear();
    QStringList conditions;
    QVariantList binds;
    for (const QString &section : Sections) {
        conditions << QStringLiteral("section = ?");
        binds << section;
    }
    for (const auto &k : Keys) {
        conditions << QStringLiteral("(section = ? AND ident = ?)");
        binds << k.first << k.second;
    }
    if (conditions.isEmpty())
        return;
    const QString sql = QStringLiteral("SELECT section, ident, value FROM ini WHERE ") + conditions.join(QStringLiteral(" OR "));
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw pel::DbError::fromSqlError(query.lastError(), sql);
    for (const QVariant &v : binds)
        query.addBindValue(v);
    if (!query.exec())
        throw pel::DbError::fromSqlError(query.lastError(), sql);
    while (query.next()) {
        const QString k = key(query.value(0).toString(), query.value(1).toString());
        // The first row of a key wins, as a single-key read would see it.
        if (!m_values.contains(k))
            m_values.insert(k, query.value(2).toString());
    }
}

bool TCompanySettings::Has(const QString &Section, const QString &Ident) const
{
    return m_values.contains(key(Section, Ident));
}

QString TCompanySettings::ReadString(const QString &Section, const QString &Ident, const QString &Default) const
{
    return m_values.value(key(Section, Ident), Default);
}

bool TCompanySettings::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    if (!Has(Section, Ident))
        return Default;
    const QString text = ReadString(Section, Ident).trimmed();
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    return ok ? n != 0 : Default;
}

void TCompanySettings::Write(const QList<SettingValue> &Values)
{
    if (Values.isEmpty())
        return;
    QStringList rows;
    for (int i = 0; i < Values.size(); ++i)
        rows << QStringLiteral("(?, ?, ?)");
    const QString sql = QStringLiteral("REPLACE INTO ini (section, ident, value) VALUES ") + rows.join(QStringLiteral(", "));
    pel::Transaction transaction(*m_connection);
    QSqlQuery query(m_connection->database());
    if (!query.prepare(sql))
        throw pel::DbError::fromSqlError(query.lastError(), sql);
    for (const SettingValue &v : Values) {
        query.addBindValue(v.Section);
        query.addBindValue(v.Ident);
        query.addBindValue(v.Value);
    }
    if (!query.exec())
        throw pel::DbError::fromSqlError(query.lastError(), sql);
    transaction.commit();
}

QString BuiltInReportDescription()
{
    return pel::defaultReportDescription().XML();
}

namespace {

bool isHeaderComponent(const TXMLComponentType &c)
{
    const QString name = c.Componentname();
    return name == QLatin1String("HeaderMemo") || name == QLatin1String("HeaderPartnerMemo");
}

// Calls Visit for every header memo of every global page, in document order.
template <typename Visit>
void forEachHeaderMemo(const TXMLReportprojectType &project, Visit visit)
{
    for (int p = 0; p < project.Count(); ++p) {
        const TXMLPageType page = project.Page(p);
        if (page.Pagename() != QLatin1String("GlobalPage"))
            continue;
        for (int c = 0; c < page.Count(); ++c) {
            TXMLComponentType component = page.Component(c);
            if (isHeaderComponent(component))
                visit(component);
        }
    }
}

} // namespace

QString ReadHeaderMemo(const QString &Description, bool *Ok)
{
    QString memo;
    bool ok = true;
    try {
        Getreportproject(Description);
    } catch (const pel::Error &) {
        ok = false;
    }
    try {
        forEachHeaderMemo(pel::repairedReportDescription(Description),
                          [&memo](const TXMLComponentType &c) { memo = c.Data(); });
    } catch (const pel::Error &) {
        ok = false;
        memo.clear();
    }
    if (Ok)
        *Ok = ok;
    return memo;
}

QString WriteHeaderMemo(const QString &Description, const QString &Text, bool *Ok)
{
    try {
        // A description damaged by an older version is saved repaired, so the user can mend it.
        const TXMLReportprojectType project = pel::repairedReportDescription(Description);
        forEachHeaderMemo(project, [&Text](TXMLComponentType &c) { c.SetData(Text); });
        if (Ok)
            *Ok = true;
        return project.XML();
    } catch (const pel::Error &) {
        if (Ok)
            *Ok = false;
        return Description;
    }
}

} // namespace shell
