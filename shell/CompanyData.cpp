/*
 * Supplies the names and captions of the company fields, reads and writes settings through
 * TDBIniFile, and reads or replaces the header text inside a report description. Settings are
 * answered from the values that the last Load fetched, so Load has to come before Has and the Read
 * methods. The two header functions share one walk over the description, so they agree on which
 * memos count, and they report errors of the description through Ok instead of throwing.
 */
#include "CompanyData.h"

#include "core/DBIniFiles.h"
#include "platform/Connection.h"
#include "platform/Errors.h"
#include "ReportDescription.h"

namespace shell {

// Built at the first call and kept, so the returned reference stays valid. The two lists are
// matched by position alone: a key added here needs its caption at the same place in
// CompanyCaptions.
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
    // Entry i labels key i: for example, entry 10, "PIB:", belongs to Code and entry 12, "Matični
    // broj:", to Number.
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

void TCompanySettings::Load(const QStringList &Sections, const QList<QPair<QString, QString>> &Keys)
{
    // Replaces all earlier values; a second Load does not add to the first.
    m_values = TDBIniFile(m_connection).ReadSections(Sections, Keys);
}

bool TCompanySettings::Has(const QString &Section, const QString &Ident) const
{
    return m_values.Has(Section, Ident);
}

QString TCompanySettings::ReadString(const QString &Section, const QString &Ident, const QString &Default) const
{
    return m_values.ReadString(Section, Ident, Default);
}

bool TCompanySettings::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    return m_values.ReadBool(Section, Ident, Default);
}

void TCompanySettings::Write(const QList<SettingValue> &Values)
{
    // The loaded values are not touched, so Has and the Read methods give the old ones until the
    // next Load.
    TDBIniFile(m_connection).WriteValues(Values);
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
            // WriteHeaderMemo relies on this local object referring to the project's own document:
            // what SetData changes through it has to show in project.XML().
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
        // A strict parse whose result is dropped. It only decides Ok, because the repaired reading
        // below would hide the damage.
        Getreportproject(Description);
    } catch (const pel::Error &) {
        ok = false;
    }
    try {
        // Each memo visited overwrites the one before, so the last in the document remains.
        forEachHeaderMemo(pel::repairedReportDescription(Description),
                          [&memo](const TXMLComponentType &c) { memo = c.Data(); });
    } catch (const pel::Error &) {
        ok = false;
        // An error part way through the walk may have left a text already read.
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
        // The caller gets its own description back unchanged, so the result can be used even when
        // Ok is not looked at.
        return Description;
    }
}

} // namespace shell
