#include "CompanyData.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "platform/Connection.h"
#include "platform/Errors.h"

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
    const QString text = QStringLiteral("{Delatnost} {Ime}\r\n"
                                        "{PostanskiBroj} {Grad}, {Adresa}   {Telefoni}\r\n"
                                        "{BankovniRacuni}\r\n"
                                        "PIB: {PIB}   Matični broj: {MaticniBroj}   Šifra delatnosti: {SifraDelatnosti}");
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n");
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    const QString ns = QStringLiteral("urn:torvane:reportdescription");
    w.writeNamespace(ns, QStringLiteral("rd"));
    w.writeStartElement(ns, QStringLiteral("reportproject"));
    w.writeAttribute(QStringLiteral("reportprojectname"), QStringLiteral("reportPellora.rav"));
    w.writeAttribute(QStringLiteral("reportprojectversion"), QStringLiteral("1.0.0.0"));
    w.writeStartElement(ns, QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("pagename"), QStringLiteral("GlobalPage"));
    for (const QString &name : {QStringLiteral("HeaderMemo"), QStringLiteral("HeaderPartnerMemo")}) {
        w.writeStartElement(ns, QStringLiteral("component"));
        w.writeAttribute(QStringLiteral("componentname"), name);
        w.writeAttribute(QStringLiteral("componenttype"), QStringLiteral("TRaveMemo"));
        w.writeTextElement(ns, QStringLiteral("left"), QStringLiteral("2.6"));
        w.writeTextElement(ns, QStringLiteral("top"), QStringLiteral("0.25"));
        w.writeTextElement(ns, QStringLiteral("height"), QStringLiteral("0.9"));
        w.writeTextElement(ns, QStringLiteral("width"), QStringLiteral("5.3"));
        w.writeStartElement(ns, QStringLiteral("data"));
        w.writeCDATA(text);
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

namespace {

bool isHeaderComponent(const QXmlStreamReader &r)
{
    const QStringView name = r.attributes().value(QStringLiteral("componentname"));
    return name == QLatin1String("HeaderMemo") || name == QLatin1String("HeaderPartnerMemo");
}

} // namespace

QString ReadHeaderMemo(const QString &Description, bool *Ok)
{
    QXmlStreamReader r(Description);
    QString memo;
    bool inGlobalPage = false;
    bool inHeader = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QStringView name = r.name();
            if (name == QLatin1String("page"))
                inGlobalPage = r.attributes().value(QStringLiteral("pagename")) == QLatin1String("GlobalPage");
            else if (name == QLatin1String("component"))
                inHeader = inGlobalPage && isHeaderComponent(r);
            else if (name == QLatin1String("data") && inHeader)
                memo = r.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("page"))
                inGlobalPage = false;
            else if (r.name() == QLatin1String("component"))
                inHeader = false;
        }
    }
    const bool ok = !r.hasError();
    if (Ok)
        *Ok = ok;
    return ok ? memo : QString();
}

QString WriteHeaderMemo(const QString &Description, const QString &Text, bool *Ok)
{
    // Copied token by token, so whatever the description holds besides the two memo texts
    // is stored back as it was.
    QXmlStreamReader r(Description);
    QString out;
    QXmlStreamWriter w(&out);
    bool inGlobalPage = false;
    bool inHeader = false;
    bool skipping = false;
    int skipDepth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.hasError())
            break;
        if (skipping) {
            if (r.isStartElement())
                ++skipDepth;
            else if (r.isEndElement() && skipDepth-- == 0) {
                skipping = false;
                w.writeCDATA(Text);
                w.writeCurrentToken(r);
            }
            continue;
        }
        switch (r.tokenType()) {
        case QXmlStreamReader::StartDocument: {
            QString declaration = QStringLiteral("<?xml version=\"%1\"").arg(r.documentVersion().isEmpty()
                                                                                  ? QStringLiteral("1.0")
                                                                                  : r.documentVersion().toString());
            if (!r.documentEncoding().isEmpty())
                declaration += QStringLiteral(" encoding=\"%1\"").arg(r.documentEncoding().toString());
            if (r.isStandaloneDocument())
                declaration += QStringLiteral(" standalone=\"yes\"");
            out += declaration + QStringLiteral("?>\n");
            break;
        }
        case QXmlStreamReader::StartElement: {
            const QStringView name = r.name();
            if (name == QLatin1String("page"))
                inGlobalPage = r.attributes().value(QStringLiteral("pagename")) == QLatin1String("GlobalPage");
            else if (name == QLatin1String("component"))
                inHeader = inGlobalPage && isHeaderComponent(r);
            w.writeCurrentToken(r);
            if (name == QLatin1String("data") && inHeader) {
                skipping = true;
                skipDepth = 0;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (r.name() == QLatin1String("page"))
                inGlobalPage = false;
            else if (r.name() == QLatin1String("component"))
                inHeader = false;
            w.writeCurrentToken(r);
            break;
        default:
            w.writeCurrentToken(r);
            break;
        }
    }
    const bool ok = !r.hasError();
    if (Ok)
        *Ok = ok;
    return ok ? out : Description;
}

} // namespace shell
