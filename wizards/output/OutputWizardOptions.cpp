/*
 * Turns the print options of a grid into one section of an ini file and back. Loading and saving
 * go through the same key table and must stay mirror images: lists are joined with commas, and the
 * footer is encoded so that its line breaks fit on one line. The section name comes from the
 * grid's name and title, and callers pass the same name to both.
 */
#include "OutputWizardOptions.h"

#include "core/PelUtils.h"
#include "platform/IniFile.h"

namespace outputwizard {

namespace {
// Both functions pick keys by position here. Changing the order or the spelling makes options
// already stored in a settings file unreadable.
const QString Keys[] = {QStringLiteral("ColNames"), QStringLiteral("ColWidths"), QStringLiteral("Landscape"),
                        QStringLiteral("Underline"), QStringLiteral("Sum"), QStringLiteral("GroupIndex"),
                        QStringLiteral("Caption"), QStringLiteral("Footer")};
}

QString OptionsSectionName(const QString &GridName, const QString &Title)
{
    QString name = GridName + AddSlashes(Title.trimmed());
    for (QChar &c : name)
        if (c == QLatin1Char(']') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    // Trimmed once more because a replaced character at the end leaves a blank: "Cene [1]" ends as
    // "Cene [1".
    return name.trimmed();
}

TOutputOptions LoadOutputOptions(const pel::IniFile &Ini, const QString &Section, const QString &DefaultCaption)
{
    TOutputOptions o;
    const QString names = Ini.readString(Section, Keys[0]);
    // Splitting an empty text would give a list with one empty name, not an empty list.
    if (!names.isEmpty())
        o.ColNames = names.split(QLatin1Char(','));
    for (const QString &w : Ini.readString(Section, Keys[1]).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int width = w.trimmed().toInt(&ok);
        // The -1 holds the place: "120,x,80" gives 120, -1, 80, so 80 still belongs to the third
        // column.
        o.ColWidths.append(ok ? width : -1);
    }
    o.Landscape = Ini.readBool(Section, Keys[2], false);
    o.Underline = Ini.readBool(Section, Keys[3], false);
    o.Sum = Ini.readBool(Section, Keys[4], false);
    o.GroupIndex = Ini.readInteger(Section, Keys[5], 0);
    o.Caption = Ini.readString(Section, Keys[6], DefaultCaption);
    o.Footer = DecodeMemoStr(Ini.readString(Section, Keys[7]));
    return o;
}

void SaveOutputOptions(pel::IniFile &Ini, const QString &Section, const TOutputOptions &Options)
{
    QStringList widths;
    for (int w : Options.ColWidths)
        widths << QString::number(w);
    // With automatic saving off, the eight writes below reach the disk in one save. It must be
    // switched on again on both ways out, also when the save throws.
    Ini.setAutoFlush(false);
    Ini.writeString(Section, Keys[0], Options.ColNames.join(QLatin1Char(',')));
    Ini.writeString(Section, Keys[1], widths.join(QLatin1Char(',')));
    Ini.writeBool(Section, Keys[2], Options.Landscape);
    Ini.writeBool(Section, Keys[3], Options.Underline);
    Ini.writeBool(Section, Keys[4], Options.Sum);
    Ini.writeInteger(Section, Keys[5], Options.GroupIndex);
    Ini.writeString(Section, Keys[6], pel::singleLineText(Options.Caption));
    Ini.writeString(Section, Keys[7], EncodeMemoStr(Options.Footer));
    try {
        Ini.updateFile();
    } catch (...) {
        Ini.setAutoFlush(true);
        throw;
    }
    Ini.setAutoFlush(true);
}

} // namespace outputwizard
