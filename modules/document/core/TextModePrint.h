#pragma once
// Text-mode printing: document lines paged with blank top margins and a left margin and sent to
// a line printer as one raw job in windows-1250, the printer picked from the database's and this
// workstation's settings. A line "{FONT:<name>}" switches the printer's font and takes no place
// on the page; the bytes it sends are the ones the workstation's settings give that font name
// (section "TextModeFonts": name=hex bytes, e.g. "Condensed=0F"), none when it names no font.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class TDBIniFile;

namespace pel {
class IniFile;
}

namespace document {

struct TTextModeSettings
{
    int PrinterIndex = -1;
    int LeftMargin = 0;
    int FirstTopMargin = 0;
    int TopMargin = 0;
    int Length = 0; // lines per page; 0: one endless page
    bool ConvertTo1252 = false;
    int LocalPrinterIndex = -1;
    QString LocalSpecDocumenType;
    int LocalSpecWarehouseID = -1;
    int LocalSpecPrinterIndex = -1;

    // The database's section "Document" in one statement, and the workstation's.
    static TTextModeSettings Read(TDBIniFile &Database, const pel::IniFile &Local);
};

// The index of the printer in the system's list (-1: the default printer).
int ChooseTextModePrinter(const TTextModeSettings &Settings, const QString &DocType, int WarehouseID);
// The printed lines: top margins as blank lines, the left margin before every counted line,
// font lines as they came.
QStringList PageTextModeLines(const TTextModeSettings &Settings, const QStringList &Lines);
bool IsFontLine(const QString &Line);
QString FontLineName(const QString &Line);
// Text with the Serbian letters replaced by plain Latin ones when the settings ask for it.
QString ConvertTextModeText(const TTextModeSettings &Settings, const QString &Text);
// The font switches a workstation knows (section "TextModeFonts" of its settings).
QHash<QString, QByteArray> TextModeFonts(const pel::IniFile &Local);
// The job: every line in windows-1250 followed by CR LF, a font line as its control bytes.
QByteArray TextModeJob(const QStringList &Printed, const QHash<QString, QByteArray> &Fonts);
// Sends the job to the printer of that index among pel::RawPrinterNames (-1: the print system's
// default); throws pel::Error with the reason when there is no such printer or the job fails.
void SendTextModeJob(int PrinterIndex, const QString &Title, const QByteArray &Job, const pel::IniFile &Local);

} // namespace document
