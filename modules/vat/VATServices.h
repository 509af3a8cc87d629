#pragma once
// The VAT module's work without widgets: the type and direction tables, the record rules, the
// statements of the books and the search panel, the grouped sums of the summaries, the
// consistency check, the ten return rows and the return's XML. Amounts that are added up are
// carried in whole cents (the books round every amount to two decimals), so no sum drifts.

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace pel {
class Connection;
}

namespace vat {

// --- types and directions ---------------------------------------------------------------------

// The ten VAT type codes, in the order of the editor's and the search panel's type lists.
const QStringList &DBTypeMap();
// Their captions at the same positions.
const QStringList &CaptionTypeMap();
// The captions of -1 and 1, in that order.
const QStringList &DirectionMap();
QString GetTypeCaption(const QString &Code); // empty for an unknown code
QString GetDBType(const QString &Caption);   // empty for an unknown caption
QString GetDirectionCaption(int Direction);  // 1 or -1, else empty
int GetDirection(const QString &Caption);    // 1 or -1, else 0

// --- record rules -----------------------------------------------------------------------------

// The first day that can be a closed period's last day: an earlier or equal setting means none.
QDate NoClosedPeriod();
// True when Date lies in the closed period that ends on Closed.
bool InClosedPeriod(const QDate &Closed, const QDate &Date);
// The direction test of the record validation: Document tells whether a document is linked,
// Caption is its caption (type letter, "-", number).
bool DirectionAllowed(int Direction, bool Document, const QString &Caption);
// The type test: one of the ten codes and admitted for the direction.
bool TypeAllowed(const QString &Code, int Direction);
// Whether a picked document may be linked to a record of that direction.
bool DocumentAllowed(int Direction, const QString &Type, const QString &Status, bool DocReturn, bool CorrectGoods);

// Whole cents of an amount that is a sum of two-decimal amounts (read back from the server).
qint64 Cents(double Amount);
double FromCents(qint64 Cents);
// Cents to whole units, an exact half going to the even number.
qint64 RoundUnitsHalfEven(qint64 Cents);

// --- books ------------------------------------------------------------------------------------

// The warehouse filter of the books and the check: ids (empty: every warehouse) and whether
// charge, input invoice and input advance documents of every warehouse stay in.
struct WarehouseFilter
{
    QList<int> Warehouses;
    bool IncludeInput = true;
    QString List() const; // the ids joined by ","
    QString SqlText() const;
};
// Reads a stored list "3,123,12" back; anything that is not a whole number is dropped.
QList<int> ParseWarehouseList(const QString &List);

// The two books' statements with the period as :datefrom and :dateto.
QString KIRSelect(const WarehouseFilter &Filter);
QString KPRSelect(const WarehouseFilter &Filter);

// A summary row of one record category, in cents.
struct POPDVIRow
{
    int ExtraID = 0;
    QString ExtraType;
    qint64 NoTaxWithPriv = 0, NoTaxNoPriv = 0, Base18 = 0, VAT18 = 0, Base8 = 0, VAT8 = 0;
    qint64 Total = 0; // the category's "Ukupno sa PDV" (the attachment's 201)
};
struct POPDVPRow
{
    int ExtraID = 0;
    QString ExtraType;
    qint64 ImpBase = 0, ImpVAT = 0, FarBase = 0, FarVAT = 0, OtherBase = 0, OtherVAT = 0;
    qint64 BaseWithPriv = 0, VATWithPriv = 0; // the attachment's 206 and 306
};

// One return row: Value and VAT in cents; a side the row does not have is absent.
struct ReturnRow
{
    int Index = 0;
    QString Description;
    QString Group;
    bool HasValue = true, HasVAT = true;
    qint64 Value = 0, VAT = 0;
};
// The ten rows from the two summaries.
QList<ReturnRow> BuildReturn(const QList<POPDVIRow> &Output, const QList<POPDVPRow> &Input);

// --- return XML -------------------------------------------------------------------------------

struct ReturnExport
{
    QString OrganizationalUnit, ResponsiblePerson, ApplicationDate; // the form's texts
    QString DateFrom, DateTo;                                     // the period edits' texts
    QString Name, Code, Community, Address, City;                 // the company
    QList<ReturnRow> Rows;
    bool Refund = false; // "Da" chosen in "Povraćaj"
    bool Attachment = false;
    qint64 KMPDV201 = 0, KMPDV206 = 0, KMPDV306 = 0; // cents
};
// "&", "<", ">" and '"' as entities; characters XML 1.0 cannot carry are left out.
QString XmlEscape(const QString &Text);
// Š š Đ đ Č č Ć ć Ž ž as S s Dj dj C c C c Z z.
QString Transliterate(const QString &Text);
// "1" for a period within one month of one year, else "3".
QString PeriodPOB(const QDate &From, const QDate &To);
// The whole document, UTF-8 (it declares no encoding).
QByteArray BuildReturnXml(const ReturnExport &Data);
// "pppdv_<now>_<code>_<from>_<to>".
QString ReturnFileName(const QDateTime &Now, const QString &Code, const QDate &From, const QDate &To);

// --- search panel ---------------------------------------------------------------------------

struct VATSearch
{
    QString Direction, VATType, DateFrom, DateTo, VATRate, Document, ExtraType;
};
QString VATListSelect();
// The list statement; ExtraID is the id of ExtraType's name (<= 0: no category condition).
QString VATSearchSQL(const VATSearch &Search, int ExtraID);

// --- services over the connection ---------------------------------------------------------------

class TVATRecords
{
public:
    explicit TVATRecords(pel::Connection &Connection) : m_c(Connection) {}
    // The first id of a category of that name, -1 when none.
    int ExtraIDByName(const QString &Name);
    // The earliest date of the document's records (null when it has none) and their count.
    void DocumentRecords(int DocumentID, QDate &Earliest, int &Count);
    // Deletes the document's records; the number deleted.
    int DeleteDocumentRecords(int DocumentID);
    // The database setting Document/SpecificCategoryPrIDVAT.
    int SpecificCategory();
    bool DocumentHasCategory(int DocumentID, int CategoryID);

private:
    pel::Connection &m_c;
};

// The summaries of the two books of a period, summed by the server per category.
class TVATSummaries
{
public:
    explicit TVATSummaries(pel::Connection &Connection) : m_c(Connection) {}
    QList<POPDVIRow> Output(const QString &From, const QString &To, const WarehouseFilter &Filter);
    QList<POPDVPRow> Input(const QString &From, const QString &To, const WarehouseFilter &Filter);

private:
    pel::Connection &m_c;
};

// One entry of the check's lists.
struct CheckEntry
{
    QString Description, Document, Partner;
    double DocumentVAT = 0, EvidenceVAT = 0;
    bool HasDocumentVAT = true; // records without a document have none
    int Image = 0;
    bool Advance = false; // an entry of "Nezatvoreni avansi"
    QString Linked;       // "Da" / "Ne" for advances
};

class TVATCheck
{
public:
    explicit TVATCheck(pel::Connection &Connection) : m_c(Connection) {}
    // The four passes over the period (texts "yyyy-mm-dd"); a few statements whatever the number
    // of documents.
    QList<CheckEntry> Run(const QString &From, const QString &To, const WarehouseFilter &Filter);

private:
    void Documents(QList<CheckEntry> &Out, const QString &From, const QString &To, const WarehouseFilter &Filter);
    void AdvancePayments(QList<CheckEntry> &Out, const QString &From, const QString &To);
    void RecordsWithoutDocument(QList<CheckEntry> &Out, const QString &From, const QString &To);
    void UnclosedAdvances(QList<CheckEntry> &Out, const QString &To, const WarehouseFilter &Filter);
    pel::Connection &m_c;
};

} // namespace vat
