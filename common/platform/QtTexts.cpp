/*
 * Gives Qt's stock widgets Serbian wording from a table compiled into the program, and adapts Qt's
 * file dialog to match. The rows become a hash on the first lookup, and the installed translator
 * answers Qt's requests from it by context and source text. Sizes, types and dates, which the file
 * system model writes itself, pass through a proxy model set on the dialog, with Cyrillic type
 * names respelled in Latin letters. Preparing a dialog installs the translator, then turns the
 * native dialog off, because the proxy and the column settings act on Qt's own widgets.
 */
#include "platform/QtTexts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace pel {

namespace {

// One row of the table. The strings are literals in UTF-8, so the rows need no allocation until
// textTable() turns them into hash entries.
struct Text
{
    // The class name under which Qt asks for the text. The same English word can have a row in
    // several contexts, and each is a separate key.
    const char *context;
    // Must match Qt's source text byte for byte, with its ampersands, line breaks and trailing
    // spaces; "Show " and "Show" are different keys.
    const char *source;
    // Keeps the place markers of the source (%1), since Qt fills them in after the lookup. The
    // ampersand marks the shortcut letter and may stand before another letter than in English, as
    // in "Cu&t" and "&Iseci".
    const char *serbian;
};

// Keyed by context and source text as Qt 6 writes them; a text Qt shows in several contexts is
// listed in each.
const Text kTexts[] = {
    // File dialog
    {"QFileDialog", "Look in:", "Potraži u:"},
    {"QFileDialog", "File &name:", "&Ime datoteke:"},
    {"QFileDialog", "File name:", "Ime datoteke:"},
    {"QFileDialog", "Files of type:", "Vrsta datoteka:"},
    {"QFileDialog", "&Open", "&Otvori"},
    {"QFileDialog", "&Save", "&Sačuvaj"},
    {"QFileDialog", "&Choose", "&Izaberi"},
    {"QFileDialog", "Open", "Otvori"},
    {"QFileDialog", "Save As", "Sačuvaj kao"},
    {"QFileDialog", "Find Directory", "Izaberi fasciklu"},
    {"QFileDialog", "Directory:", "Fascikla:"},
    {"QFileDialog", "Directories", "Fascikle"},
    {"QFileDialog", "All Files (*)", "Sve datoteke (*)"},
    {"QFileDialog", "All files (*)", "Sve datoteke (*)"},
    {"QFileDialog", "Back", "Nazad"},
    {"QFileDialog", "Forward", "Napred"},
    {"QFileDialog", "Parent Directory", "Nadređena fascikla"},
    {"QFileDialog", "Create New Folder", "Napravi novu fasciklu"},
    {"QFileDialog", "Create a New Folder", "Napravi novu fasciklu"},
    {"QFileDialog", "List View", "Lista"},
    {"QFileDialog", "Detail View", "Detalji"},
    {"QFileDialog", "Change to list view mode", "Prikaži kao listu"},
    {"QFileDialog", "Change to detail view mode", "Prikaži sa detaljima"},
    {"QFileDialog", "Go back", "Idi nazad"},
    {"QFileDialog", "Go forward", "Idi napred"},
    {"QFileDialog", "Go to the parent directory", "Idi u nadređenu fasciklu"},
    {"QFileDialog", "List of places and bookmarks", "Mesta i obeleživači"},
    {"QFileDialog", "Sidebar", "Bočna traka"},
    {"QFileDialog", "Files", "Datoteke"},
    {"QFileDialog", "&Rename", "&Preimenuj"},
    {"QFileDialog", "&Delete", "&Obriši"},
    {"QFileDialog", "Delete", "Obriši"},
    {"QFileDialog", "Show &hidden files", "Prikaži &skrivene datoteke"},
    {"QFileDialog", "&New Folder", "&Nova fascikla"},
    {"QFileDialog", "New Folder", "Nova fascikla"},
    {"QFileDialog", "Recent Places", "Nedavna mesta"},
    {"QFileDialog", "Remove", "Ukloni"},
    {"QFileDialog", "My Computer", "Moj računar"},
    {"QFileDialog", "Show ", "Prikaži "},
    {"QFileDialog", "%1 File", "%1 datoteka"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Da li ste sigurni da želite da obrišete '%1'?"},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     "'%1' je zaštićena od upisa.\nDa li ipak želite da je obrišete?"},
    {"QFileDialog", "Could not delete directory.", "Fascikla ne može da se obriše."},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 već postoji.\nDa li želite da je zamenite?"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nDatoteka nije pronađena.\nProverite da li je ime datoteke ispravno."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nFascikla nije pronađena.\nProverite da li je ime fascikle ispravno."},
    // File system model and the file type names of the icon provider
    {"QFileSystemModel", "Name", "Ime"},
    {"QFileSystemModel", "Size", "Veličina"},
    {"QFileSystemModel", "Type", "Vrsta"},
    {"QFileSystemModel", "Kind", "Vrsta"},
    {"QFileSystemModel", "Date Modified", "Datum izmene"},
    {"QFileSystemModel", "My Computer", "Moj računar"},
    {"QFileSystemModel", "Computer", "Računar"},
    {"QFileSystemModel", "Invalid filename", "Neispravno ime datoteke"},
    {"QFileSystemModel",
     "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters or no punctuation marks.",
     "<b>Ime \"%1\" ne može da se koristi.</b><p>Pokušajte sa drugim imenom, kraćim ili bez znakova interpunkcije."},
    {"QAbstractFileIconProvider", "Drive", "Disk"},
    {"QAbstractFileIconProvider", "File", "Datoteka"},
    {"QAbstractFileIconProvider", "Folder", "Fascikla"},
    {"QAbstractFileIconProvider", "File Folder", "Fascikla"},
    {"QAbstractFileIconProvider", "Shortcut", "Prečica"},
    {"QAbstractFileIconProvider", "Alias", "Prečica"},
    {"QAbstractFileIconProvider", "Unknown", "Nepoznato"},
    {"QFileDialog", "Drive", "Disk"},
    {"QFileDialog", "File", "Datoteka"},
    {"QFileDialog", "Folder", "Fascikla"},
    {"QFileDialog", "File Folder", "Fascikla"},
    {"QFileDialog", "Shortcut", "Prečica"},
    {"QFileDialog", "Alias", "Prečica"},
    {"QFileDialog", "Unknown", "Nepoznato"},
    // Standard buttons
    {"QPlatformTheme", "OK", "U redu"},
    {"QPlatformTheme", "Save", "Sačuvaj"},
    {"QPlatformTheme", "Save All", "Sačuvaj sve"},
    {"QPlatformTheme", "Open", "Otvori"},
    {"QPlatformTheme", "&Yes", "&Da"},
    {"QPlatformTheme", "Yes to &All", "Da za &sve"},
    {"QPlatformTheme", "&No", "&Ne"},
    {"QPlatformTheme", "N&o to All", "N&e za sve"},
    {"QPlatformTheme", "Abort", "Prekini"},
    {"QPlatformTheme", "Retry", "Pokušaj ponovo"},
    {"QPlatformTheme", "Ignore", "Zanemari"},
    {"QPlatformTheme", "Close", "Zatvori"},
    {"QPlatformTheme", "Cancel", "Otkaži"},
    {"QPlatformTheme", "Discard", "Odbaci"},
    {"QPlatformTheme", "Don't Save", "Nemoj sačuvati"},
    {"QPlatformTheme", "Help", "Pomoć"},
    {"QPlatformTheme", "Apply", "Primeni"},
    {"QPlatformTheme", "Reset", "Poništi"},
    {"QPlatformTheme", "Restore Defaults", "Vrati podrazumevano"},
    {"QDialogButtonBox", "OK", "U redu"},
    {"QMessageBox", "Show Details...", "Prikaži detalje..."},
    {"QMessageBox", "Hide Details...", "Sakrij detalje..."},
    {"QInputDialog", "Enter a value:", "Unesite vrednost:"},
    // The edit fields' context menu
    {"QLineEdit", "&Undo", "&Opozovi"},
    {"QLineEdit", "&Redo", "&Ponovi"},
    {"QLineEdit", "Cu&t", "&Iseci"},
    {"QLineEdit", "&Copy", "&Kopiraj"},
    {"QLineEdit", "&Paste", "&Nalepi"},
    {"QLineEdit", "Delete", "Obriši"},
    {"QLineEdit", "Select All", "Izaberi sve"},
    {"QWidgetTextControl", "&Undo", "&Opozovi"},
    {"QWidgetTextControl", "&Redo", "&Ponovi"},
    {"QWidgetTextControl", "Cu&t", "&Iseci"},
    {"QWidgetTextControl", "&Copy", "&Kopiraj"},
    {"QWidgetTextControl", "&Paste", "&Nalepi"},
    {"QWidgetTextControl", "Delete", "Obriši"},
    {"QWidgetTextControl", "Select All", "Izaberi sve"},
    {"QWidgetTextControl", "Copy &Link Location", "Kopiraj adresu &veze"},
    {"QUnicodeControlCharacterMenu", "Insert Unicode control character", "Umetni Unicode kontrolni znak"},
    // Scroll bars' context menu
    {"QScrollBar", "Scroll here", "Pomeri ovde"},
    {"QScrollBar", "Left edge", "Levi kraj"},
    {"QScrollBar", "Top", "Vrh"},
    {"QScrollBar", "Right edge", "Desni kraj"},
    {"QScrollBar", "Bottom", "Dno"},
    {"QScrollBar", "Page left", "Strana levo"},
    {"QScrollBar", "Page up", "Strana gore"},
    {"QScrollBar", "Page right", "Strana desno"},
    {"QScrollBar", "Page down", "Strana dole"},
    {"QScrollBar", "Scroll left", "Pomeri levo"},
    {"QScrollBar", "Scroll up", "Pomeri gore"},
    {"QScrollBar", "Scroll right", "Pomeri desno"},
    {"QScrollBar", "Scroll down", "Pomeri dole"},
    // Wizards
    {"QWizard", "< &Back", "< &Nazad"},
    {"QWizard", "&Next >", "&Dalje >"},
    {"QWizard", "&Next", "&Dalje"},
    {"QWizard", "&Finish", "&Završi"},
    {"QWizard", "Cancel", "Otkaži"},
    {"QWizard", "Help", "Pomoć"},
    {"QWizard", "&Help", "&Pomoć"},
    {"QWizard", "Go Back", "Idi nazad"},
    {"QWizard", "Continue", "Nastavi"},
    {"QWizard", "Commit", "Potvrdi"},
    {"QWizard", "Done", "Gotovo"},
    // Colour dialog
    {"QColorDialog", "Select Color", "Izaberite boju"},
    {"QColorDialog", "&Basic colors", "&Osnovne boje"},
    {"QColorDialog", "&Custom colors", "&Prilagođene boje"},
    {"QColorDialog", "&Add to Custom Colors", "&Dodaj u prilagođene boje"},
    {"QColorDialog", "&Pick Screen Color", "&Uzmi boju sa ekrana"},
    {"QColorDialog", "Hu&e:", "&Nijansa:"},
    {"QColorDialog", "&Sat:", "&Zasićenost:"},
    {"QColorDialog", "&Val:", "&Vrednost:"},
    {"QColorDialog", "&Red:", "&Crvena:"},
    {"QColorDialog", "&Green:", "&Zelena:"},
    {"QColorDialog", "Bl&ue:", "&Plava:"},
    {"QColorDialog", "A&lpha channel:", "&Alfa kanal:"},
    // Print dialog
    {"QPrintDialog", "Print", "Štampa"},
    {"QPrintDialog", "&Print", "Šta&mpaj"},
    {"QPrintDialog", "OK", "U redu"},
    {"QPrintDialog", "&Options >>", "&Opcije >>"},
    {"QPrintDialog", "&Options <<", "&Opcije <<"},
    {"QPrintDialog", "Print to File (PDF)", "Štampaj u datoteku (PDF)"},
    {"QPrintDialog", "Local file", "Lokalna datoteka"},
    {"QPrintDialog", "Write PDF file", "Upiši PDF datoteku"},
    {"QPrintDialog", "Print To File ...", "Štampaj u datoteku..."},
    {"QPrintDialog", "All Pages", "Sve strane"},
    {"QPrintDialog", "Odd Pages", "Neparne strane"},
    {"QPrintDialog", "Even Pages", "Parne strane"},
    {"QPrintDialog", "%1 already exists.\nDo you want to overwrite it?", "%1 već postoji.\nDa li želite da je zamenite?"},
    {"QPrintDialog", "%1 is a directory.\nPlease choose a different file name.",
     "%1 je fascikla.\nIzaberite drugo ime datoteke."},
    {"QPrintDialog", "File %1 is not writable.\nPlease choose a different file name.",
     "U datoteku %1 ne može da se upisuje.\nIzaberite drugo ime datoteke."},
    {"QPrintDialog", "The 'From' value cannot be greater than the 'To' value.",
     "Vrednost 'Od' ne može da bude veća od vrednosti 'Do'."},
    {"QPrintDialog", "Invalid Pages Definition", "Neispravno zadate strane"},
    {"QPrintWidget", "Printer", "Štampač"},
    {"QPrintWidget", "&Name:", "&Ime:"},
    {"QPrintWidget", "P&roperties", "&Svojstva"},
    {"QPrintWidget", "Location:", "Lokacija:"},
    {"QPrintWidget", "Preview", "Pregled"},
    {"QPrintWidget", "Type:", "Vrsta:"},
    {"QPrintWidget", "Output &file:", "&Izlazna datoteka:"},
    {"QPrintSettingsOutput", "Copies", "Primerci"},
    {"QPrintSettingsOutput", "Copies:", "Broj primeraka:"},
    {"QPrintSettingsOutput", "Print range", "Opseg štampe"},
    {"QPrintSettingsOutput", "Print all", "Štampaj sve"},
    {"QPrintSettingsOutput", "Pages from", "Strane od"},
    {"QPrintSettingsOutput", "to", "do"},
    {"QPrintSettingsOutput", "Pages", "Strane"},
    {"QPrintSettingsOutput", "Current Page", "Tekuća strana"},
    {"QPrintSettingsOutput", "Selection", "Izbor"},
    {"QPrintSettingsOutput", "Collate", "Složi po primercima"},
    {"QPrintSettingsOutput", "Reverse", "Obrnutim redom"},
    {"QPrintSettingsOutput", "Options", "Opcije"},
    {"QPrintSettingsOutput", "Output Settings", "Podešavanja izlaza"},
    {"QPrintSettingsOutput", "Color Mode", "Boje"},
    {"QPrintSettingsOutput", "Color", "U boji"},
    {"QPrintSettingsOutput", "Grayscale", "Nijanse sive"},
    {"QPrintSettingsOutput", "Duplex Printing", "Obostrana štampa"},
    {"QPrintSettingsOutput", "None", "Bez"},
    {"QPrintSettingsOutput", "Long side", "Po dužoj ivici"},
    {"QPrintSettingsOutput", "Short side", "Po kraćoj ivici"},
    {"QPrintSettingsOutput", "Page Set:", "Skup strana:"},
    {"QPrintPropertiesDialog", "Printer Properties", "Svojstva štampača"},
    {"QPrintPropertiesDialog", "Job Options", "Opcije posla"},
    {"QPageSetupWidget", "Paper", "Papir"},
    {"QPageSetupWidget", "Page size:", "Veličina strane:"},
    {"QPageSetupWidget", "Width:", "Širina:"},
    {"QPageSetupWidget", "Height:", "Visina:"},
    {"QPageSetupWidget", "Paper source:", "Izvor papira:"},
    {"QPageSetupWidget", "Orientation", "Položaj"},
    {"QPageSetupWidget", "Portrait", "Uspravno"},
    {"QPageSetupWidget", "Landscape", "Položeno"},
    {"QPageSetupWidget", "Reverse landscape", "Obrnuto položeno"},
    {"QPageSetupWidget", "Reverse portrait", "Obrnuto uspravno"},
    {"QPageSetupWidget", "Margins", "Margine"},
    {"QPageSetupWidget", "top margin", "gornja margina"},
    {"QPageSetupWidget", "bottom margin", "donja margina"},
    {"QPageSetupWidget", "left margin", "leva margina"},
    {"QPageSetupWidget", "right margin", "desna margina"},
    {"QPageSetupWidget", "Page Layout", "Raspored strana"},
    {"QPageSetupWidget", "Page order:", "Redosled strana:"},
    {"QPageSetupWidget", "Pages per sheet:", "Strana po listu:"},
    {"QPageSetupWidget", "Custom", "Prilagođeno"},
    {"QPageSetupWidget", "Millimeters (mm)", "Milimetri (mm)"},
    {"QPageSetupWidget", "Inches (in)", "Inči (in)"},
    {"QPageSetupWidget", "Points (pt)", "Tačke (pt)"},
};

// Builds the hash on the first call and hands out the same one afterwards, so a lookup costs one
// hash probe instead of a walk through the rows. The returned reference stays valid because the
// table is a function static.
const QHash<QByteArray, QString> &textTable()
{
    static const QHash<QByteArray, QString> table = [] {
        QHash<QByteArray, QString> t;
        // The byte \x04 separates context from source, so the two parts cannot run together:
        // without it "AB" + "C" and "A" + "BC" would give one key. translate() must build its key
        // in exactly the same way. If a key is listed twice, the later row replaces the earlier
        // one.
        for (const Text &x : kTexts)
            t.insert(QByteArray(x.context) + '\x04' + x.source, QString::fromUtf8(x.serbian));
        return t;
    }();
    return table;
}

// "512 B", "1,8 KB", "23,4 MB": the locale's own word for bytes does not agree with the number.
QString fileSizeText(qint64 bytes)
{
    // Below 1024 the number is shown whole, so 1023 gives "1023 B"; from 1024 on the locale
    // formats it.
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    // The traditional format divides by 1024, not 1000, and keeps one decimal: 1536 bytes come out
    // as 1.5 of the next unit, with the decimal sign of the default locale.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// Sizes, types and dates in Serbian, whatever the desktop's language: the file system model
// writes them in the system's.
class SerbianFileModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Replaces only the displayed text of columns 1 to 3. Other roles (icons, alignment, the
    // model's own roles) and the name column go through unchanged, so the dialog still reads real
    // file names and paths from the model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The cast gives null while no source model is set or when it is of another class; the
        // plain proxy behaviour then applies.
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files || role != Qt::DisplayRole || index.column() == 0)
            return QIdentityProxyModel::data(index, role);
        // The file system model accepts only indexes of its own, so the proxy's index is
        // translated before isDir(), size(), type() and lastModified() are asked.
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1:
            // A folder gets an empty cell rather than a size.
            return files->isDir(source) ? QString() : fileSizeText(files->size(source));
        case 2:
            // Letters that are not Serbian Cyrillic come through as they are, so a type name
            // already in Latin script is not altered.
            return latinFromCyrillic(files->type(source));
        case 3:
            // The pattern is fixed, so the order of day, month and year does not follow the
            // desktop: 5 March 2024 at 9:07 shows as "05.03.2024 09:07".
            return QLocale().toString(files->lastModified(source), QStringLiteral("dd.MM.yyyy HH:mm"));
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

} // namespace

// Called by Qt for the texts it looks up while the translator is installed. The disambiguation and
// the plural number are ignored: a context and source text have one translation here, whatever the
// count.
QString SerbianQtTranslator::translate(const char *context, const char *sourceText, const char *, int) const
{
    // A QByteArray made from a null pointer is merely empty, and adding a null source to it would
    // look up a meaningless key, so both are refused first.
    if (!context || !sourceText)
        return {};
    // A key that is not in the table gives a null QString. Qt reads that as "no translation here",
    // asks the other translators and finally shows the English source, so a missing row costs only
    // an untranslated text.
    return textTable().value(QByteArray(context) + '\x04' + sourceText);
}

// Can be called from several places, such as once for each dialog prepared. A call made before the
// application object exists does nothing and leaves the way open for a later one to succeed.
void installSerbianQtTexts()
{
    // Doubles as the "already done" mark; it is set only once a translator has really been
    // created.
    static SerbianQtTranslator *installed = nullptr;
    if (installed || !QCoreApplication::instance())
        return;
    // The application object is the parent, so it owns the translator and deletes it.
    // installTranslator() itself does not take ownership.
    installed = new SerbianQtTranslator(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
}

// Looks up each character in a map built on the first call. Three letters become two, so the
// result can be longer than the input: "Фасцикла" gives "Fascikla", while "Њ" gives "Nj".
QString latinFromCyrillic(const QString &text)
{
    static const QHash<QChar, QString> letters = [] {
        // The two lists run in parallel: position i here is spelled by position i of the Latin
        // list, 30 small letters and then the 30 capitals in the same order. A letter added to one
        // must be added to the other at the same place.
        const char16_t cyrillic[] = u"абвгдђежзијклљмнњопрстћуфхцчџшАБВГДЂЕЖЗИЈКЛЉМНЊОПРСТЋУФХЦЧЏШ";
        const char *latin[] = {"a", "b", "v", "g", "d", "đ", "e", "ž", "z", "i", "j", "k", "l", "lj", "m",
                               "n", "nj", "o", "p", "r", "s", "t", "ć", "u", "f", "h", "c", "č", "dž", "š",
                               "A", "B", "V", "G", "D", "Đ", "E", "Ž", "Z", "I", "J", "K", "L", "Lj", "M",
                               "N", "Nj", "O", "P", "R", "S", "T", "Ć", "U", "F", "H", "C", "Č", "Dž", "Š"};
        QHash<QChar, QString> map;
        // 60 is the number of letters. The literal has one more element, its closing zero, which
        // must not get into the map; change the count together with the lists.
        for (int i = 0; i < 60; ++i)
            map.insert(QChar(cyrillic[i]), QString::fromUtf8(latin[i]));
        return map;
    }();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const auto it = letters.constFind(c);
        // A character without an entry (Latin letter, digit, space, punctuation) is copied as it
        // is, so text already in Latin script comes back equal.
        out += it == letters.constEnd() ? QString(c) : it.value();
    }
    return out;
}

// Call it after the accept mode and file mode are set and before the dialog is shown: the wording
// of the accept button is chosen here from the modes in force at this moment and is not revised if
// they change later.
void prepareFileDialog(QFileDialog &dialog)
{
    installSerbianQtTexts();
    // Comes before the other settings, because Qt wants this option set before other properties
    // are changed. A native dialog would ignore the proxy model and has no tree view to find
    // below.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog is the proxy's parent and deletes it. Qt connects the dialog's file system model
    // as the proxy's source, which is what the cast in data() expects.
    dialog.setProxyModel(new SerbianFileModel(&dialog));
    // Labels set explicitly take the place of the ones the dialog would choose, so these five do
    // not depend on the translation table.
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Potraži u:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Ime datoteke:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Vrsta datoteka:"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Otkaži"));
    // The save mode is tested first, so it decides even when a folder is being chosen. Otherwise a
    // folder dialog says "Izaberi" and the remaining modes say "Otvori".
    dialog.setLabelText(QFileDialog::Accept, dialog.acceptMode() == QFileDialog::AcceptSave
                                                 ? QStringLiteral("&Sačuvaj")
                                                 : (dialog.fileMode() == QFileDialog::Directory ? QStringLiteral("&Izaberi")
                                                                                                : QStringLiteral("&Otvori")));
    // The detail view is the one with the size, type and date columns that the proxy rewrites.
    dialog.setViewMode(QFileDialog::Detail);
    // "treeView" is the object name Qt gives the detail view inside the dialog. If it is not
    // found, the dialog still works, only without the column widths set here.
    if (auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = tree->header();
        // The spare width must go to the name in column 0. With the last section stretching as
        // well, the date column would take part of it.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        // Columns 1 to 3 are size, type and date, the ones data() rewrites; they follow the width
        // of the text it returns.
        for (int column = 1; column < 4; ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    dialog.resize(820, 500);
}

} // namespace pel
