#pragma once
// The remembered print options of one grid: one section of the local settings file per grid and
// title. Widget-free, so the reading and writing rules are tested on their own.

#include <QList>
#include <QString>
#include <QStringList>

namespace pel {
class IniFile;
}

namespace outputwizard {

struct TOutputOptions
{
    QStringList ColNames;    // captions of the chosen columns in print order
    QList<int> ColWidths;    // their header widths in screen pixels; -1 where the stored text is no whole number
    bool Landscape = false;
    bool Underline = false;
    bool Sum = false;
    int GroupIndex = 0;
    QString Caption;
    QString Footer;          // the footer memo's text, line breaks as typed
};

// The grid's name followed by the trimmed title with backslashes and apostrophes escaped. A ']'
// or a line break would make a name that does not read back from the file: they become a blank.
QString OptionsSectionName(const QString &GridName, const QString &Title);

// Reads the section; Caption defaults to DefaultCaption. A width that is not a whole number
// leaves that column's width as it is instead of stopping the whole load.
TOutputOptions LoadOutputOptions(const pel::IniFile &Ini, const QString &Section, const QString &DefaultCaption);
// Writes every key of the section in one save.
void SaveOutputOptions(pel::IniFile &Ini, const QString &Section, const TOutputOptions &Options);

} // namespace outputwizard
