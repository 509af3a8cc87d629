#include "Startup.h"

#include "ConsoleTexts.h"
#include "platform/Dialogs.h"

namespace shell {

int LanguageIdOf(const QLocale &Locale)
{
    struct Entry
    {
        QLocale::Language language;
        QLocale::Script script;
        QLocale::Territory territory;
        int id;
    };
    static const Entry table[] = {
        {QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia, AlternativeLanguageId},
        {QLocale::Serbian, QLocale::LatinScript, QLocale::AnyTerritory, PreferredLanguageId},
        {QLocale::Serbian, QLocale::CyrillicScript, QLocale::Serbia, 10266},
        {QLocale::Serbian, QLocale::CyrillicScript, QLocale::AnyTerritory, 3098},
        {QLocale::Serbian, QLocale::LatinScript, QLocale::Montenegro, 11290},
        {QLocale::Serbian, QLocale::LatinScript, QLocale::BosniaAndHerzegowina, 6170},
        {QLocale::Croatian, QLocale::AnyScript, QLocale::AnyTerritory, 1050},
        {QLocale::Bosnian, QLocale::AnyScript, QLocale::AnyTerritory, 5146},
        {QLocale::Slovenian, QLocale::AnyScript, QLocale::AnyTerritory, 1060},
        {QLocale::Macedonian, QLocale::AnyScript, QLocale::AnyTerritory, 1071},
        {QLocale::English, QLocale::AnyScript, QLocale::UnitedKingdom, 2057},
        {QLocale::English, QLocale::AnyScript, QLocale::AnyTerritory, 1033},
        {QLocale::German, QLocale::AnyScript, QLocale::AnyTerritory, 1031},
        {QLocale::French, QLocale::AnyScript, QLocale::AnyTerritory, 1036},
        {QLocale::Italian, QLocale::AnyScript, QLocale::AnyTerritory, 1040},
        {QLocale::Russian, QLocale::AnyScript, QLocale::AnyTerritory, 1049},
        {QLocale::Hungarian, QLocale::AnyScript, QLocale::AnyTerritory, 1038},
    };
    // Serbian without a script named is written in Cyrillic unless the locale says Latin.
    QLocale::Script script = Locale.script();
    for (const Entry &e : table) {
        if (e.language != Locale.language())
            continue;
        if (e.script != QLocale::AnyScript && e.script != script)
            continue;
        if (e.territory != QLocale::AnyTerritory && e.territory != Locale.territory())
            continue;
        return e.id;
    }
    return 0;
}

QLocale LocaleFromName(const QString &PosixName, const QLocale &Parsed)
{
    if (PosixName.contains(QStringLiteral("@latin"), Qt::CaseInsensitive))
        return QLocale(Parsed.language(), QLocale::LatinScript, Parsed.territory());
    if (PosixName.contains(QStringLiteral("@cyrillic"), Qt::CaseInsensitive))
        return QLocale(Parsed.language(), QLocale::CyrillicScript, Parsed.territory());
    return Parsed;
}

QLocale SystemLocale()
{
    QString name;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            break;
    }
    return LocaleFromName(name, QLocale::system());
}

QString LocaleWarningText(int SystemLanguageId)
{
    return LOCALE_WARNING + QLatin1Char('\n')
        + LOCALE_ERROR_CODE.arg(SystemLanguageId).arg(PreferredLanguageId).arg(AlternativeLanguageId);
}

bool SetupLocale(const QLocale &System)
{
    const QLocale preferred(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia);
    if (QLocale() != preferred)
        QLocale::setDefault(preferred);
    const int id = LanguageIdOf(System);
    if (id == PreferredLanguageId || id == AlternativeLanguageId)
        return false;
    pel::MessageDlg(LOCALE_WARNING_CAPTION, LocaleWarningText(id), pel::MessageKind::Warning, pel::Ok);
    return true;
}

} // namespace shell
