/*
 * Makes Serbian Latin the process's default locale and finds out by trial whether the system can
 * order and draw it. The SetupLocale without arguments sets the locale, runs both checks and hands
 * their result to its overload, which sets the locale if it still differs, installs the Qt texts
 * and shows a single warning box when a check failed. The letters are judged only when a
 * QApplication exists, so that has to be created first.
 */
#include "Startup.h"

#include <QApplication>
#include <QCollator>
#include <QGlyphRun>
#include <QTextLayout>

#include "ConsoleTexts.h"
#include "platform/Dialogs.h"
#include "platform/QtTexts.h"

namespace shell {

namespace {

const QLocale &serbianLatin()
{
    static const QLocale locale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia);
    return locale;
}

} // namespace

bool OrdersSerbianLatin(const QLocale &Locale)
{
    QCollator collator(Locale);
    // Č is a letter of its own after C, and DŽ one after D: a generic order would put "čaj"
    // before "cvet" and "džak" before "dvor".
    return collator.compare(QStringLiteral("cvet"), QStringLiteral("čaj")) < 0
        && collator.compare(QStringLiteral("čaj"), QStringLiteral("ćup")) < 0
        && collator.compare(QStringLiteral("dvor"), QStringLiteral("džak")) < 0
        && collator.compare(QStringLiteral("džak"), QStringLiteral("đak")) < 0;
}

bool DrawsAllOf(const QFont &Font, const QString &Text)
{
    // Glyph runs exist only once the text has been laid out, so one line is made here, without any
    // painting.
    QTextLayout layout(Text, Font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        for (const quint32 index : run.glyphIndexes()) {
            // Glyph 0 is the empty box a font draws for a character it lacks.
            if (index == 0)
                return false;
            ++glyphs;
        }
    }
    // A layout that yields no glyphs, as for an empty Text, counts as not drawn.
    return glyphs > 0;
}

SerbianSupport CheckSerbianSupport()
{
    SerbianSupport support;
    support.collation = OrdersSerbianLatin(serbianLatin());
    // Without a QApplication, letters keeps its default of true and no missing font is reported.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        support.letters = DrawsAllOf(QApplication::font(), SERBIAN_LETTERS);
    return support;
}

QString LocaleWarningText(const SerbianSupport &Support)
{
    if (Support.complete())
        return {};
    QString text = LOCALE_WARNING;
    if (!Support.collation)
        text += QLatin1Char('\n') + LOCALE_NO_COLLATION;
    if (!Support.letters)
        text += QLatin1Char('\n') + LOCALE_NO_LETTERS;
    return text;
}

bool SetupLocale()
{
    if (QLocale() != serbianLatin())
        QLocale::setDefault(serbianLatin());
    return SetupLocale(CheckSerbianSupport());
}

bool SetupLocale(const SerbianSupport &Support)
{
    if (QLocale() != serbianLatin())
        QLocale::setDefault(serbianLatin());
    // Done before the early return, so the texts are installed whether or not a warning follows.
    pel::installSerbianQtTexts();
    if (Support.complete())
        return false;
    pel::MessageDlg(LOCALE_WARNING_CAPTION, LocaleWarningText(Support), pel::MessageKind::Warning, pel::Ok);
    return true;
}

} // namespace shell
