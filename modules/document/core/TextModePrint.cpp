/*
 * Lays document text out in pages for a line printer, encodes it as one byte stream and picks the
 * printer that gets it. The settings steer the printer choice, the paging and the text conversion;
 * the paged lines then go through TextModeJob with the workstation's font table, and
 * SendTextModeJob hands the bytes over. Paging has to come before the job is built, because a page
 * top is nothing more than blank lines counted into the list.
 */
#include "TextModePrint.h"

#include "ImportResourceStrings.h"
#include "PaymentOrderFiles.h"
#include "core/DBIniFiles.h"
#include "exchange/RawPrint.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/IniFile.h"

namespace document {

namespace {
const QString kDocument = QStringLiteral("Document");
const QString kFonts = QStringLiteral("TextModeFonts");
} // namespace

TTextModeSettings TTextModeSettings::Read(TDBIniFile &Database, const pel::IniFile &Local)
{
    const TDBIniValues db = Database.ReadSections({kDocument});
    TTextModeSettings s;
    s.PrinterIndex = db.ReadInteger(kDocument, QStringLiteral("TextModePrinterIndex"), -1);
    s.LeftMargin = db.ReadInteger(kDocument, QStringLiteral("TextModeLeftMargin"), 0);
    s.FirstTopMargin = db.ReadInteger(kDocument, QStringLiteral("TextModeFirstTopMargin"), 0);
    s.TopMargin = db.ReadInteger(kDocument, QStringLiteral("TextModeTopMargin"), 0);
    s.Length = db.ReadInteger(kDocument, QStringLiteral("TextModeLength"), 0);
    s.ConvertTo1252 = db.ReadBool(kDocument, QStringLiteral("TextModeConvertTo1252"), false);
    s.LocalPrinterIndex = Local.readInteger(kDocument, QStringLiteral("TextModeLocalPrinterIndex"), -1);
    s.LocalSpecDocumenType = Local.readString(kDocument, QStringLiteral("TextModeLocalSpecDocumenType"));
    s.LocalSpecWarehouseID = Local.readInteger(kDocument, QStringLiteral("TextModeLocalSpecWarehouseID"), -1);
    s.LocalSpecPrinterIndex = Local.readInteger(kDocument, QStringLiteral("TextModeLocalSpecPrinterIndex"), -1);
    return s;
}

int ChooseTextModePrinter(const TTextModeSettings &s, const QString &DocType, int WarehouseID)
{
    // The most specific setting wins: this workstation's printer for the document type and
    // warehouse, then its general one, then the database's. Index 0 counts as set, so database 2
    // with workstation 0 gives 0.
    int index = s.PrinterIndex;
    if (!s.LocalSpecDocumenType.isEmpty() && s.LocalSpecDocumenType == DocType
        && s.LocalSpecWarehouseID == WarehouseID && s.LocalSpecPrinterIndex >= 0)
        index = s.LocalSpecPrinterIndex;
    else if (s.LocalPrinterIndex >= 0)
        index = s.LocalPrinterIndex;
    return index;
}

bool IsFontLine(const QString &Line)
{
    return Line.startsWith(QLatin1String("{FONT:"));
}

QString FontLineName(const QString &Line)
{
    // Cuts the 6 characters of the prefix and the closing brace: "{FONT:Bold}" has 11 characters,
    // so 4 are taken. The floor of 0 matters because mid() reads a negative length as "to the
    // end".
    return Line.mid(6, std::max<qsizetype>(0, Line.size() - 7));
}

QStringList PageTextModeLines(const TTextModeSettings &s, const QStringList &Lines)
{
    const QString margin(std::max(0, s.LeftMargin), QLatin1Char(' '));
    QStringList printed;
    printed.reserve(Lines.size() + Lines.size() / 8 + s.FirstTopMargin);
    // Starting at a full page makes the first line open one. Blank and text lines count alike:
    // with Length 5, FirstTopMargin 2 and TopMargin 1, the first page holds 3 text lines and the
    // following ones 4.
    int counter = s.Length;
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const int top = i == 0 ? s.FirstTopMargin : s.TopMargin;
        if (counter == s.Length) {
            counter = 0;
            for (int k = 0; k < top; ++k) {
                printed << QStringLiteral(" ");
                ++counter;
            }
        }
        if (IsFontLine(Lines[i])) {
            // Leaves the counter alone; counting a font switch would bring the next page top one
            // line too early.
            printed << Lines[i];
            continue;
        }
        printed << margin + Lines[i];
        ++counter;
    }
    return printed;
}

QString ConvertTextModeText(const TTextModeSettings &s, const QString &Text)
{
    return s.ConvertTo1252 ? Convert1250To1252(Text) : Text;
}

QHash<QString, QByteArray> TextModeFonts(const pel::IniFile &Local)
{
    QHash<QString, QByteArray> fonts;
    for (const QString &name : Local.readSection(kFonts)) {
        QByteArray hex = Local.readString(kFonts, name).toLatin1();
        hex.replace(' ', QByteArray());
        fonts.insert(name, QByteArray::fromHex(hex));
    }
    return fonts;
}

QByteArray TextModeJob(const QStringList &Printed, const QHash<QString, QByteArray> &Fonts)
{
    QByteArray job;
    for (const QString &line : Printed) {
        if (IsFontLine(line)) {
            // An unknown font name yields an empty array, and no CR LF follows in either case, so
            // the paper does not advance.
            job += Fonts.value(FontLineName(line));
            continue;
        }
        job += pel::toCodePage(line, 1250);
        job += "\r\n";
    }
    return job;
}

void SendTextModeJob(int PrinterIndex, const QString &Title, const QByteArray &Job, const pel::IniFile &Local)
{
    QString printer;
    if (PrinterIndex < 0) {
        printer = pel::DefaultRawPrinter();
    } else {
        const QStringList names = pel::RawPrinterNames(Local);
        // Settings may name an index the present list no longer reaches; this stops before
        // anything is sent.
        if (PrinterIndex >= names.size())
            throw pel::Error(pel::Format(QString::fromUtf8(TEXT_PRINTER_MISSING_ERR), {PrinterIndex}));
        printer = names.at(PrinterIndex);
    }
    QString error;
    if (!pel::RawPrintJob(printer, Title, Job, Local, &error))
        throw pel::Error(error);
}

} // namespace document
