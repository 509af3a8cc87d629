#pragma once
// Reading item files line by line: the three line forms of the text import (code;quantity,
// code,quantity,..., the scale label), the whole-line form of the check, the count of pieces a
// label's weight stands for, the check of a file against the document's items, and the product
// table the imports match against (one statement, then hashes and a sorted list for prefixes).

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pel {
class Connection;
}

namespace document {

// A line the file's format does not allow (a quantity that is no number, a comma line without
// its second comma, a label without a weight).
struct TItemFileFormatError
{
};

enum class TLineForm { Semicolon, Comma, ScaleLabel, WholeLine, None };

struct TItemFileLine
{
    TLineForm Form = TLineForm::None;
    QString Code;     // code or barcode; the label's barcode field
    double Quantity = 0; // the label: its weight in grams
    QString Serial;   // the label's serial number field
};

// The import's reading of a line (semicolon, comma, scale label, else None); throws
// TItemFileFormatError for a number that does not read.
TItemFileLine ParseImportLine(const QString &Line);
// The check's reading (semicolon, comma, else the whole line with quantity 1).
TItemFileLine ParseCheckLine(const QString &Line);
// What a line that added nothing puts on the list of entries not used.
QString UnusedLineText(const QString &Line);
// The lines of a text file: UTF-8 when it reads as such, else windows-1250; line ends of any
// kind; empty lines dropped. Throws TItemFileFormatError when the file cannot be read.
QStringList ReadItemFileLines(const QString &FileName);

// Pieces on a label of Grams for a product whose unit mass is Mass (in kilograms, null without a
// detail row): the weight in kilograms when the mass is unknown or 0, else the whole number of
// pieces of that mass (a half to the even number).
double LabelPieces(double Grams, std::optional<double> Mass);

// The document's items as the check sees them.
struct TCheckedItem
{
    int ProductID = 0;
    QString Barcode; // the item's shown barcode
    double Quantity = 0;
};

// The entries of the check that did not pass, in the order found; Failed when a line stopped the
// check (the list then holds what was found before it).
struct TCheckResult
{
    QStringList NotPassed;
    bool Failed = false;
};
TCheckResult CheckItemFile(const QStringList &Lines, const QList<TCheckedItem> &Items);

// The products as the file imports match them: by exact barcode, then exact code; by prefix of
// the barcode, then of the code (the smallest matching text, as the index returns it).
class TProductMatcher
{
public:
    void Load(pel::Connection &Connection);
    void Add(int ProductID, const QString &Code, const QString &Barcode, std::optional<double> Mass);
    // -1 when none.
    int ByBarcodeCode(const QString &Code, const QString &Barcode) const;
    int ByBarcodePattern(const QString &Code, const QString &Barcode) const;
    std::optional<double> Mass(int ProductID) const;

private:
    static int byPrefix(const std::vector<std::pair<QString, int>> &sorted, const QString &prefix);
    QHash<QString, int> m_byBarcode, m_byCode;
    QHash<int, std::optional<double>> m_mass;
    mutable std::vector<std::pair<QString, int>> m_barcodes, m_codes;
    mutable bool m_dirty = false;
};

} // namespace document
