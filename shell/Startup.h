#pragma once
// The program body's steps before the console window: the locale and its warning.

#include <QLocale>
#include <QString>

namespace shell {

// The Windows language identifiers of Serbian in Latin script: the preferred one (Serbia and
// Montenegro) and the accepted alternative (Serbia).
inline constexpr int PreferredLanguageId = 2074;
inline constexpr int AlternativeLanguageId = 9242;

// The Windows language identifier of a locale (0 when it has none we know).
int LanguageIdOf(const QLocale &Locale);
// The system's locale as the desktop names it: glibc's "@latin" modifier (sr_RS.UTF-8@latin), which
// QLocale does not read, makes the script Latin.
QLocale SystemLocale();
QLocale LocaleFromName(const QString &PosixName, const QLocale &Parsed);
// Makes Serbian Latin the program's locale; when the system's language is neither identifier,
// shows the warning box once. Returns whether the warning was shown.
bool SetupLocale(const QLocale &System);
// The warning's text for a system language identifier.
QString LocaleWarningText(int SystemLanguageId);

} // namespace shell
