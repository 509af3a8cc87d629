#pragma once
// The program body's steps before the console window: the program's own language and what it
// needs from the system to show and order Serbian Latin text.

#include <QFont>
#include <QLocale>
#include <QString>

namespace shell {

// What the system lends the program for Serbian Latin: the program sets its language, formats
// and texts itself, but ordering text needs the collation data of the ICU library and showing it
// needs a font with the letters č, ć, đ, š and ž.
struct SerbianSupport
{
    bool collation = true;
    bool letters = true;
    bool complete() const { return collation && letters; }
};

// Whether text is ordered by the Serbian Latin alphabet under this locale (c, č, ć, d, dž, đ...).
bool OrdersSerbianLatin(const QLocale &Locale);
// Whether the font, or the fonts the system falls back on, draw every character of Text.
bool DrawsAllOf(const QFont &Font, const QString &Text);
SerbianSupport CheckSerbianSupport();

// Makes Serbian Latin the program's language (formats, ordering, Qt's own dialogs) whatever the
// desktop's language is, and warns once when the system lacks what that needs. Returns whether
// the warning was shown.
bool SetupLocale();
bool SetupLocale(const SerbianSupport &Support);
// The warning's text: what is missing and how to install it; empty when nothing is.
QString LocaleWarningText(const SerbianSupport &Support);

} // namespace shell
