/*
 * Turns a list the wizard has loaded into a designed report, either whole or cut into one report
 * per partner. Print and PrintIndividual start the same way: the typed footer goes to the settings
 * file, the party texts are chosen and a sorted list may be switched to partner order. The list
 * kind then decides which report engine call is made. PrintIndividual sends the rows through
 * PerPartner, which refills one reused table for each partner and prints it. The list tables are
 * borrowed, while the two per-partner copies belong to TDebtPrints.
 */
#include "DebtPrints.h"

#include <QStringList>

#include "DebtLists.h"
#include "DebtWizardDMUnit.h"
#include "ReportEngine.h"
#include "core/PelUtils.h"
#include "platform/Field.h"
#include "platform/IniFile.h"
#include "platform/MemTable.h"

namespace debtwizard {

namespace {
const QString SECTION = QStringLiteral("DebtWizard");
const char *PRINT_FROM_CAP = "od:";
const char *PRINT_TO_CAP = "do:";

QString FromTo(const QString &From, const QString &To)
{
    // The four-argument arg() fills all markers in one pass, so a "%1" typed into a date field
    // stays plain text.
    return QStringLiteral(" (%1 %2  %3 %4)").arg(QString::fromUtf8(PRINT_FROM_CAP), From, QString::fromUtf8(PRINT_TO_CAP), To);
}

QString To(const QString &To)
{
    return QStringLiteral(" (%1 %2)").arg(QString::fromUtf8(PRINT_TO_CAP), To);
}

bool StatementKind(int Kind)
{
    // These are the kinds printed from BillCDS. The test leans on the numeric order of the dk
    // constants, so a new kind placed between dkCredit and dkConto counts as a statement unless it
    // is excluded here.
    return Kind >= dkCredit && Kind <= dkConto && Kind != dkPayment && Kind != dkAdvancePayment;
}

// The caption page shows the kept footer for every list up to the conto list, the payment lists
// included, so each of their prints keeps what was typed there.
bool KeepsFooter(int Kind)
{
    return Kind >= dkCredit && Kind <= dkConto;
}

// A table of the same columns as Source, made when first needed.
pel::MemTable *SameColumns(pel::MemTable *&Copy, pel::MemTable &Source, const char *Name)
{
    // Copy is the caller's own pointer, filled on the first call and returned unchanged
    // afterwards, so columns added to Source later do not reach it. The caller must delete the
    // table; only columns, labels and formats are taken over, no rows.
    if (!Copy) {
        Copy = new pel::MemTable;
        Copy->setObjectName(QString::fromLatin1(Name));
        for (const pel::MemTable::FieldDef &d : Source.fieldDefs())
            Copy->addFieldDef(d.name, d.type, d.size);
        Copy->createDataSet();
        for (pel::Field *f : Source.fields())
            if (pel::Field *c = Copy->findField(f->fieldName())) {
                c->setDisplayLabel(f->displayLabel());
                c->setDisplayFormat(f->displayFormat());
            }
    }
    return Copy;
}
} // namespace

QString ChangeDateFormat(const QString &Date)
{
    // "2024-03-05" becomes "2024.03.05" with dots at 4 and 7, so the parts "05", "03" and "2024"
    // are joined as "05.03.2024". A text with fewer than two dots comes back with its dashes
    // replaced and its order kept.
    const QString dotted = QString(Date).replace(QLatin1Char('-'), QLatin1Char('.'));
    const int first = dotted.indexOf(QLatin1Char('.'));
    const int second = first < 0 ? -1 : dotted.indexOf(QLatin1Char('.'), first + 1);
    if (second < 0)
        return dotted;
    return dotted.mid(second + 1) + QLatin1Char('.') + dotted.mid(first + 1, second - first - 1) + QLatin1Char('.') +
           dotted.left(first);
}

QString PrintListTitle(const TPrintTexts &T)
{
    // The dates go in as typed, without ChangeDateFormat. For dkConto with caption "Konto",
    // account "2040" and end date "2024-12-31" the result is "title:Konto 2040 (do: 2024-12-31)".
    QString dates;
    switch (T.Kind) {
    case dkCredit: case dkDebit: case dkBadCredit: case dkBadDebit:
        dates = FromTo(T.StartDate, T.EndDate);
        break;
    case dkSumCredit: case dkSumDebit: case dkCompensation: case dkPartnersSummary:
        dates = To(T.EndDate);
        break;
    case dkConto:
        dates = QLatin1Char(' ') + T.ContoText + To(T.EndDate);
        break;
    case dkPayment: case dkAdvancePayment:
        dates = FromTo(T.PaymentStartDate, T.PaymentEndDate);
        break;
    case dkPartnerCard: case dkContoPartnerCard:
        dates = FromTo(T.CardStartDate, T.CardEndDate);
        break;
    // dkInterest lands here, and so does a kind that has no case of its own.
    default:
        dates = FromTo(T.InterestStartDate, T.InterestEndDate);
        break;
    }
    return QStringLiteral("title:") + T.KindCaption + dates;
}

QString LoadUnpaidAnnotation(const QString &SettingsFile, bool Warning)
{
    // The warning text is one encoded value, while the statement footer is a line count followed
    // by numbered lines. With no count stored, n is 0 and the footer is empty.
    pel::IniFile ini(SettingsFile);
    if (Warning)
        return DecodeMemoStr(ini.readString(SECTION, QStringLiteral("WarningLibelText")));
    QStringList lines;
    const int n = ini.readInteger(SECTION, QStringLiteral("AnnotationLinesNumber"), 0);
    for (int i = 0; i < n; ++i)
        lines << ini.readString(SECTION, QStringLiteral("AnnotationText%1").arg(i));
    return lines.join(QLatin1Char('\n'));
}

void SaveUnpaidAnnotation(const QString &SettingsFile, bool Warning, const QString &Text)
{
    pel::IniFile ini(SettingsFile);
    if (Warning) {
        ini.writeString(SECTION, QStringLiteral("WarningLibelText"), EncodeMemoStr(Text));
        return;
    }
    QStringList lines = QString(Text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    // Splitting an empty text still gives one empty line; clearing it stores a count of 0 instead
    // of 1.
    if (Text.isEmpty())
        lines.clear();
    // The count and its lines belong together, so they are gathered and written by the one
    // updateFile() at the end.
    ini.setAutoFlush(false);
    // Loading reads exactly this many lines, so higher-numbered lines left from a longer footer
    // are not read back.
    ini.writeInteger(SECTION, QStringLiteral("AnnotationLinesNumber"), int(lines.size()));
    // The settings file puts a line with outer blanks between double quotes itself.
    for (int i = 0; i < lines.size(); ++i)
        ini.writeString(SECTION, QStringLiteral("AnnotationText%1").arg(i), QString(lines[i]).remove(QLatin1Char('\r')));
    ini.updateFile();
}

void PartyTexts(int Kind, const QString &ContoText, QString &Status, QString &Benefit)
{
    // The debit kinds address the partner as creditor. For dkConto the first digit of the account
    // decides: "4350" gives "Poverilac:" and "vašu", "2040" gives "Dužnik:" and "našu".
    bool creditor = Kind == dkDebit || Kind == dkBadDebit || Kind == dkSumDebit;
    if (Kind == dkConto)
        creditor = ContoText.startsWith(QLatin1Char('3')) || ContoText.startsWith(QLatin1Char('4'));
    Status = creditor ? QStringLiteral("Poverilac:") : QStringLiteral("Dužnik:");
    Benefit = creditor ? QStringLiteral("vašu") : QStringLiteral("našu");
}

TDebtPrints::TDebtPrints(TDebtWizardDM &DM, TDebtLists &Lists)
    : SettingsFile(pel::localSettingsPath())
    , m_dm(DM)
    , m_lists(Lists)
{
    // Lists must already have made BillCDS with its columns, because they are copied here. The
    // interest copy has to wait until PrintIndividual, since InterestCDS is assigned only after
    // construction.
    SameColumns(BillIndividualCDS, *Lists.BillCDS, "BillIndividualCDS");
}

TDebtPrints::~TDebtPrints()
{
    // Only the two copies are owned. InterestCDS and the tables of m_lists are left to their
    // owners.
    delete BillIndividualCDS;
    delete InterestIndividualCDS;
}

void TDebtPrints::SortByPartner(int Kind)
{
    pel::MemTable *t = StatementKind(Kind)                                  ? m_lists.BillCDS
                       : Kind == dkPayment || Kind == dkAdvancePayment      ? m_lists.PaymentCDS
                       : Kind == dkPartnersSummary                          ? m_lists.PartnersSummaryCDS
                                                                            : nullptr;
    // A list without an active index keeps its loaded order. The index is changed on the list's
    // own table and is not put back after the print. "PartnerA" follows the naming of MakeTable:
    // column name plus "A" for ascending.
    if (t && !t->indexName().isEmpty())
        t->setIndexName(QStringLiteral("PartnerA"));
}

namespace {
// The engine lends the reports the wizard's connection: the statements' companion queries are
// only there for it.
struct Engine {
    TReportEngine engine;
    explicit Engine(TDebtWizardDM &dm) { engine.SetConnection(&dm.connection()); }
};
} // namespace

void TDebtPrints::ReportUnpaid(pel::DataSet *Rows, const TPrintTexts &T, const QString &Status, const QString &Benefit)
{
    Engine e(m_dm);
    e.engine.ExecuteUnpaidReport(Rows, nullptr, T.Title, ChangeDateFormat(T.EndDate), Status, Benefit, T.Footer,
                                 T.Warning);
}

void TDebtPrints::ReportInterest(pel::DataSet *Rows, const TPrintTexts &T)
{
    Engine e(m_dm);
    e.engine.ExecuteInterestListReport(Rows, nullptr, T.Title, ChangeDateFormat(T.InterestEndDate), T.Footer);
}

void TDebtPrints::Print(const TPrintTexts &T)
{
    // The footer is saved before the report runs, so it is kept even if the report fails.
    // T.Warning selects which of the two stored texts is replaced.
    if (KeepsFooter(T.Kind))
        SaveUnpaidAnnotation(SettingsFile, T.Warning, T.Footer);
    QString status, benefit;
    PartyTexts(T.Kind, T.ContoText, status, benefit);
    SortByPartner(T.Kind);
    Engine e(m_dm);
    TReportEngine &r = e.engine;
    switch (T.Kind) {
    case dkPayment:
    case dkAdvancePayment:
        r.ExecuteUnrelatedReport(m_lists.PaymentCDS, nullptr, T.Title, ChangeDateFormat(T.PaymentEndDate), T.Footer);
        break;
    case dkPartnerCard:
    case dkContoPartnerCard: {
        // This report takes the footer as separate lines. The list lives in this block, so it
        // outlasts the call that receives its address.
        const QStringList lines = QString(T.Footer).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
        r.ExecutePartnerCardReport(m_lists.PartnerCardCDS, nullptr, T.Title, ChangeDateFormat(T.CardEndDate), &lines);
        break;
    }
    case dkCompensation: {
        pel::MemTable &c = *m_lists.PartnerCompensationCDS;
        // The partner's data comes from the current record of the compensation table; an empty
        // table gives empty texts instead of a field read without a record.
        const auto v = [&c](const char *f) { return c.isEmpty() ? QString() : c.fieldByName(QString::fromLatin1(f)).asString(); };
        r.ExecutePartnerCompensationReport(&c, nullptr, T.Title, ChangeDateFormat(T.EndDate), v("Partner"),
                                           v("PartnerAddress"), v("PartnerZip"), v("PartnerCity"), v("PartnerCode"),
                                           v("PartnerNumber"), T.Footer);
        break;
    }
    case dkPartnersSummary:
        r.ExecuteCompensationSuggestReport(m_lists.PartnersSummaryCDS, nullptr, T.Title, ChangeDateFormat(T.EndDate),
                                           T.Footer);
        break;
    case dkInterest:
        // InterestCDS stays null until the form assigns it, and then nothing is printed.
        if (InterestCDS)
            r.ExecuteInterestListReport(InterestCDS, nullptr, T.Title, ChangeDateFormat(T.InterestEndDate), T.Footer);
        break;
    default:
        r.ExecuteUnpaidReport(m_lists.BillCDS, nullptr, T.Title, ChangeDateFormat(T.EndDate), status, benefit, T.Footer,
                              T.Warning);
        break;
    }
}

template <typename PrintPart>
void TDebtPrints::PerPartner(pel::MemTable &Source, pel::MemTable &Part, PrintPart print)
{
    // A new report starts wherever PartnerID changes from one row to the next, so a partner's rows
    // must be adjacent: IDs 7, 7, 9 give two reports, but 7, 9, 7 would give three.
    if (Source.isEmpty())
        return;
    // Columns matched by name once; the copy may lack some of the source's.
    QList<QPair<int, int>> columns;
    for (pel::Field *f : Source.fields())
        if (pel::Field *c = Part.findField(f->fieldName()))
            columns.append({f->index(), c->index()});
    const int partnerColumn = Source.fieldByName(QStringLiteral("PartnerID")).index();
    Source.disableControls();
    Part.disableControls();
    // The destructor brings both tables back on every way out, including an exception thrown by
    // print.
    struct Restore {
        pel::MemTable &s, &p;
        ~Restore()
        {
            s.first();
            s.enableControls();
            p.enableControls();
        }
    } restore{Source, Part};
    Part.emptyDataSet();
    const auto flush = [&] {
        if (Part.isEmpty())
            return;
        Part.first();
        print(Part);
        Part.emptyDataSet();
    };
    QVariant partner;
    const int n = Source.recordCount();
    QVariantList values(Part.fieldCount());
    for (int row = 0; row < n; ++row) {
        const QVariant id = Source.valueAt(row, partnerColumn);
        // Row 0 has no predecessor, and partner is still unset there, so the comparison starts
        // with the second row.
        if (row > 0 && id != partner)
            flush();
        partner = id;
        for (auto &v : values)
            v = QVariant();
        for (const auto &[from, to] : columns)
            values[to] = Source.valueAt(row, from);
        Part.appendRecord(values);
    }
    // The last partner has no following row to trigger the flush, so its rows are printed here.
    flush();
}

void TDebtPrints::PrintIndividual(const TPrintTexts &T)
{
    if (KeepsFooter(T.Kind))
        SaveUnpaidAnnotation(SettingsFile, T.Warning, T.Footer);
    QString status, benefit;
    PartyTexts(T.Kind, T.ContoText, status, benefit);
    SortByPartner(T.Kind);
    // A kind that matches neither branch prints nothing, though its footer may already have been
    // saved above.
    if (StatementKind(T.Kind))
        PerPartner(*m_lists.BillCDS, *BillIndividualCDS,
                   [&](pel::MemTable &part) { ReportUnpaid(&part, T, status, benefit); });
    else if (T.Kind == dkInterest && InterestCDS)
        PerPartner(*InterestCDS, *SameColumns(InterestIndividualCDS, *InterestCDS, "InterestIndividualCDS"),
                   [&](pel::MemTable &part) { ReportInterest(&part, T); });
}

} // namespace debtwizard
