/*
 * Builds the interest rows of each document, the totals per partner and a view of the legal rates.
 * LoadInterestCDS reads the rates, opens the query and lets TInterestWalk turn its rows into
 * advance, payment, document and closing rows, with running principals carried from row to row.
 * LoadPartnerTotals reads that finished table, so it must run after the load, and it tells the
 * kinds of row apart by the captions the walk wrote. PrintInterestPartnerTotals rebuilds the
 * totals and starts the output wizard on their grid. TLegalRatesForm shows the same rate query the
 * calculation reads.
 */
#include "DebtInterestUnit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

#include "DebtRows.h"
#include "DebtWizResourceString.h"
#include "core/CommonResourceStringUnit.h"
#include "platform/Command.h"
#include "platform/DataSetModel.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "plugin/IConsole.h"

namespace debtwizard {

using namespace detail;

namespace {

// Text in another form gives an invalid date and no error. With an invalid end date daysTo returns
// 0, so closing rows carry no interest.
QDate IsoDate(const QString &Text)
{
    return QDate::fromString(Text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

// One row of InterestCDS, in its field order.
struct TInterestRow {
    // The QVariant fields for days, rates and interest stay null where nothing was calculated, as
    // in document rows; the double fields are always written.
    QVariant DocumentID;
    QString DocumentDescription, Partner;
    QDate DocumentDate, ValuteDate;
    double DocumentValue = 0;
    QVariant InterestDays;
    double RestLegal = 0;
    QVariant InterestLegalValue;
    double RestMonthly = 0;
    QVariant InterestMonthlyRate, InterestMonthlyValue;
    double RestAnnual = 0;
    QVariant InterestAnnualRate, InterestAnnualValue;
    QString PartnerAddress, PartnerZip, PartnerCity, PartnerCode, PartnerNumber;
    QVariant PartnerID;
    QString ResponsiblePerson, DocumentComment, DocumentCurrency;

    QVariantList Values() const
    {
        const auto date = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
        // The values are matched to the columns of MakeInterestTable by position alone, so a field
        // added or moved there must be added or moved here too.
        return {DocumentID,          DocumentDescription, Partner,        date(DocumentDate),  date(ValuteDate),
                DocumentValue,       InterestDays,        RestLegal,      InterestLegalValue,  RestMonthly,
                InterestMonthlyRate, InterestMonthlyValue, RestAnnual,    InterestAnnualRate,  InterestAnnualValue,
                PartnerAddress,      PartnerZip,          PartnerCity,    PartnerCode,         PartnerNumber,
                PartnerID,           ResponsiblePerson,   DocumentComment, DocumentCurrency};
    }
    // What every row but the closing row takes from its query row.
    void TakeIdentity(const TInterestRow &o)
    {
        DocumentID = o.DocumentID;
        Partner = o.Partner;
        PartnerAddress = o.PartnerAddress;
        PartnerZip = o.PartnerZip;
        PartnerCity = o.PartnerCity;
        PartnerCode = o.PartnerCode;
        PartnerNumber = o.PartnerNumber;
        PartnerID = o.PartnerID;
        ResponsiblePerson = o.ResponsiblePerson;
        DocumentComment = o.DocumentComment;
        DocumentCurrency = o.DocumentCurrency;
    }
};

void MakeInterestTable(pel::MemTable *t, const char *name)
{
    // The width 43 of DocumentDescription is the length DocumentRow cuts its text to; change both
    // together.
    MakeTable(t, name,
              {{"DocumentID", I, 0, "", false},
               {"DocumentDescription", S, 43, "Dokument", false},
               {"Partner", S, 100, "Partner", false},
               {"DocumentDate", D, 0, "Datum", false},
               {"ValuteDate", D, 0, "Valuta", false},
               {"DocumentValue", F, 0, "Vrednost/Plaćeno", true},
               {"InterestDays", I, 0, "Dana", false},
               {"RestLegal", F, 0, "Ostatak zakonski", true},
               {"InterestLegalValue", F, 0, "Zakonska kamata", true},
               {"RestMonthly", F, 0, "Ostatak mesečni", true},
               {"InterestMonthlyRate", F, 0, "Mesečna stopa", false},
               {"InterestMonthlyValue", F, 0, "Mesečna kamata", true},
               {"RestAnnual", F, 0, "Ostatak godišnji", true},
               {"InterestAnnualRate", F, 0, "Godišnja stopa", false},
               {"InterestAnnualValue", F, 0, "Godišnja kamata", true},
               {"PartnerAddress", S, 200, "", false},
               {"PartnerZip", S, 20, "", false},
               {"PartnerCity", S, 50, "", false},
               {"PartnerCode", S, 30, "", false},
               {"PartnerNumber", S, 30, "", false},
               {"PartnerID", I, 0, "", false},
               {"ResponsiblePerson", S, 101, "Odg. osoba", false},
               {"DocumentComment", S, 255, "Komentar", false},
               {"DocumentCurrency", S, 3, "Moneta", false}},
              {});
    for (const char *rate : {"InterestMonthlyRate", "InterestAnnualRate"})
        t->fieldByName(QString::fromLatin1(rate)).setDisplayFormat(QStringLiteral("0.00"));
    for (const char *hidden : {"DocumentID", "PartnerID"})
        t->fieldByName(QString::fromLatin1(hidden)).setVisible(false);
}

// The walk over the interest query: the running principals of the current document and the
// rows written so far.
class TInterestWalk
{
public:
    // The options, rates, reader and advances are kept by reference, so all four must outlive the
    // walk.
    TInterestWalk(const TInterestOptions &O, const TLegalRates &Rates, TDocReader &Doc,
                  const QHash<int, TAdvancePayments> &Advances)
        : m_o(O), m_rates(Rates), m_doc(Doc), m_advances(Advances), m_start(IsoDate(O.InterestStartDate)),
          m_end(IsoDate(O.InterestEndDate))
    {
    }

    // A change of id starts a new document, so the query must deliver the rows of one document
    // together; an id that came back later would be treated as another document.
    QList<TInterestRow> Run()
    {
        const pel::SqlRows &q = m_doc.rows;
        int previous = -1;
        for (int i = 0; i < q.size(); ++i) {
            const int id = m_doc.id(i);
            if (i == 0 || id != previous) {
                // This must come before NewDocument, which clears the principals, and before Step
                // moves m_row off the old document. A closing row is written only while legal
                // principal is left and Step has not written one already.
                if (i > 0 && m_closingDue && m_L > 0)
                    ClosingRow();
                NewDocument(i);
                previous = id;
            }
            Step(i);
        }
        if (q.size() > 0 && m_closingDue && m_L > 0)
            ClosingRow();
        return m_out;
    }

private:
    void NewDocument(int i)
    {
        m_L = m_M = m_A = m_Ls = m_Ms = m_As = m_U = 0;
        m_prevDays = 0;
        m_MI = m_AI = m_LI = 0;
        m_H = QDate();
        m_docWritten = false;
        m_append = true;
        m_closingDue = true;
        m_advWritten = false;
        m_V = m_doc.num(i, "credit");
        // A document that names a related one gets the value 0, so with no negative advance Step
        // leaves at its first test and writes no row. Its amount can only enter through the
        // document it names.
        if (m_doc.related(i) > 0) {
            m_V = 0;
            return;
        }
        // A document another one names as related takes that one in (found in this result).
        const auto o = m_doc.firstRelated.constFind(m_doc.id(i));
        // Only the row that firstRelated gives is taken in, and only if it has the same partner.
        if (o == m_doc.firstRelated.constEnd() || m_doc.partner(*o) != m_doc.partner(i))
            return;
        const QString a = m_doc.type(i), b = m_doc.type(*o);
        const auto supply = [](const QString &t) { return t == QLatin1String("K") || t == QLatin1String("U"); };
        // Opposite kinds are set off by the other's debit, every other pairing adds its credit: a
        // K of 1000 with a Z of 200 is left with 800, with another K of 200 it becomes 1200.
        if ((supply(a) && b == QLatin1String("Z")) || (a == QLatin1String("Z") && supply(b)))
            m_V = R2(m_V - m_doc.num(*o, "debit"));
        else
            m_V = R2(m_V + m_doc.num(*o, "credit"));
    }

    // Chooses the rows to write for one query row. The tests run in a fixed order: covered by the
    // advance, no payment, paid in full, part paid before the due date, part paid on or after it.
    // m_row, m_P, m_AV and m_advDate are set ahead of them because the row writers read these
    // fields and get no parameters for them.
    void Step(int i)
    {
        m_row = i;
        const double P = m_doc.num(i, "bankcredit");
        const auto adv = m_advances.constFind(m_doc.id(i));
        m_AV = adv == m_advances.constEnd() ? 0 : R2(adv->BankCredit);
        m_advDate = adv == m_advances.constEnd() ? QDate() : adv->AdvanceDate;
        m_P = P;
        const QDate S = StatementDate(i);
        const QDate valute = m_doc.c.v(i, "valutedate").toDate();
        // An advance that covers the value leaves nothing to bear interest, so neither the
        // document nor its payments are listed.
        if (m_AV >= m_V)
            return;
        if (P == 0) {
            if (m_V > 0) {
                EnsureDocumentRow();
                ClosingRow();
                // The closing row is already written, and this keeps Run from adding a second one.
                m_closingDue = false;
            }
            return;
        }
        if (P >= m_V) {
            // Paid in full by the due date, the document is not listed. Paid later, it still owes
            // interest, which PaymentRow adds to m_L up to 2012-07-26: 1000 owed, 1000 paid and 15
            // of interest leave m_L at 15, and Run then adds a closing row.
            if (!(valute < S))
                return;
            EnsureDocumentRow();
            PaymentRow(!(m_docWritten || m_append));
            return;
        }
        if (valute > S) {
            // Paid before it was due: listed before the document, whose row follows with what
            // is left, every early payment counted.
            PaymentRow(!(m_docWritten || m_append));
            if (!m_docWritten) {
                AdvanceRowIfDue();
                // m_append false while m_docWritten is still false marks the last row as a
                // provisional document row. The next early payment overwrites it and the document
                // is appended again: 1000 owed with 200 and then 300 paid early ends as two
                // payments and a document row with 500 left.
                m_append = false;
                DocumentRow(false);
            }
            return;
        }
        EnsureDocumentRow();
        PaymentRow(!(m_docWritten || m_append));
    }

    QDate StatementDate(int i) { return m_doc.c.v(i, "bsdate").toDate(); }

    void AdvanceRowIfDue()
    {
        // Early payments and EnsureDocumentRow both come here, so the flag keeps the advance from
        // lowering the principals twice.
        if (!m_advWritten && m_AV > 0) {
            AdvanceRow();
            m_advWritten = true;
        }
    }

    // Makes the document row final. A provisional one is overwritten in place, which takes its
    // value back out of the principals before booking it again, so the value counts once. The
    // payment that follows is then appended.
    void EnsureDocumentRow()
    {
        if (m_docWritten)
            return;
        AdvanceRowIfDue();
        DocumentRow(!m_append);
        m_docWritten = true;
    }

    TInterestRow Identity(int i)
    {
        TInterestRow r;
        const TBillRow b = m_doc.Row(i, QDate());
        r.DocumentID = b.DocumentID;
        r.Partner = b.Partner;
        r.PartnerAddress = b.PartnerAddress;
        r.PartnerZip = b.PartnerZip;
        r.PartnerCity = b.PartnerCity;
        r.PartnerCode = b.PartnerCode;
        r.PartnerNumber = b.PartnerNumber;
        r.PartnerID = b.PartnerID;
        r.ResponsiblePerson = b.ResponsiblePerson;
        r.DocumentComment = b.DocumentComment;
        r.DocumentCurrency = b.DocumentCurrency;
        return r;
    }

    // A row written over the current one first takes back what that row did to the principals.
    void Begin(bool Over)
    {
        if (Over) {
            m_L = m_Ls;
            m_M = m_Ms;
            m_A = m_As;
        }
        // The state before this row, needed both to undo the row and as the base of a payment's
        // interest. After 200 paid early, a document of 1000 saves -200 and goes to 800;
        // overwriting it starts from -200 again.
        m_Ls = m_L;
        m_Ms = m_M;
        m_As = m_A;
    }

    void Put(const TInterestRow &r, bool Over)
    {
        // Only the last row can be replaced, so nothing may be appended between a provisional
        // document row and the row that overwrites it.
        if (Over && !m_out.isEmpty())
            m_out.last() = r;
        else
            m_out.append(r);
    }

    // The advance is booked ahead of the document, so its rests are below zero: an advance of 200
    // shows -200, and a document of 1000 after it shows 800. It bears no interest.
    void AdvanceRow()
    {
        Begin(false);
        TInterestRow r = Identity(m_row);
        r.DocumentDescription = QString::fromUtf8(INTEREST_ADV_CAP);
        r.ValuteDate = m_advDate;
        r.DocumentValue = m_AV;
        m_L -= m_AV;
        m_M -= m_AV;
        m_A -= m_AV;
        r.RestLegal = m_L;
        r.RestMonthly = m_M;
        r.RestAnnual = m_A;
        Put(r, false);
    }

    void DocumentRow(bool Over)
    {
        Begin(Over);
        TInterestRow r = Identity(m_row);
        r.DocumentDescription = m_doc.Description(m_row).left(43);
        r.DocumentDate = m_doc.c.v(m_row, "documentdate").toDate();
        r.ValuteDate = m_doc.c.v(m_row, "valutedate").toDate();
        r.DocumentValue = m_V;
        m_L += m_V;
        m_M += m_V;
        m_A += m_V;
        r.RestLegal = m_L;
        r.RestMonthly = m_M;
        r.RestAnnual = m_A;
        // Interest runs from the due date, or from the start of the interest period if that is
        // later.
        m_H = r.ValuteDate > m_start ? r.ValuteDate : m_start;
        Put(r, Over);
    }

    // Writes what is owed after the row. Up to 2012-07-26 the caller has already added the legal
    // interest to m_L; after that date it gathers in m_U and is shown on top, so it bears no
    // interest itself. The monthly and annual rests add this row's interest alone, and m_M and m_A
    // stay without it. Call it once per row, since a call can add to m_U.
    void Rests(TInterestRow &r, const QDate &StatementDate)
    {
        if (StatementDate > InterestCompoundUntil) {
            m_U += m_LI;
            r.RestLegal = m_L + m_U;
        } else
            r.RestLegal = m_L;
        r.RestMonthly = m_M + m_MI;
        r.RestAnnual = m_A + m_AI;
    }

    // Days is only shown in the row; the sums are calculated from the two dates. They also stay in
    // m_MI, m_AI and m_LI, where Rests and the callers take them up.
    void Interest(TInterestRow &r, int Days, const QDate &From, const QDate &To, double L, double M, double A)
    {
        r.InterestDays = Days;
        r.InterestMonthlyRate = m_o.MonthlyRate;
        r.InterestAnnualRate = m_o.AnnualRate;
        CalculateInterest(m_rates, From, To, m_o.MonthlyRate, m_o.AnnualRate, L, M, A, m_MI, m_AI, m_LI);
        r.InterestMonthlyValue = m_MI;
        r.InterestAnnualValue = m_AI;
        r.InterestLegalValue = m_LI;
    }

    // The payment lowers the principals at once, but the interest up to its date bears on the
    // saved ones, the balance before it. With 1000 owed and 400 paid, this row's interest is on
    // 1000 and the next one's on 600, plus any legal interest that has been compounded.
    void PaymentRow(bool Over)
    {
        Begin(Over);
        TInterestRow r = Identity(m_row);
        const QDate S = StatementDate(m_row);
        r.DocumentDescription = QString::fromUtf8(INTEREST_PAY_CAP);
        r.ValuteDate = S;
        r.DocumentValue = m_P;
        m_L -= m_P;
        m_M -= m_P;
        m_A -= m_P;
        const int daysdiff = m_doc.c.v(m_row, "daysdiff").toInt();
        if (daysdiff > 0) {
            // daysdiff is taken as a count running on through the document's payments, so each row
            // shows the difference: 30 and then 45 give 30 and 15 days.
            const int days = daysdiff - m_prevDays;
            m_prevDays = daysdiff;
            Interest(r, days, m_H, S, m_Ls, m_Ms, m_As);
            if (!(S > InterestCompoundUntil))
                m_L += m_LI;
            // The next interest starts where this one ended, so no day is charged twice.
            m_H = S;
        } else
            m_MI = m_AI = m_LI = 0;
        // Rests adds the three interest sums, which is why they are set to 0 when no days are due;
        // those of an earlier row would otherwise be owed again.
        Rests(r, S);
        Put(r, Over);
    }

    // Charges the open balance from the last day already charged to the end of the interest
    // period. Unlike a payment row it uses the current principals, since it books no payment of
    // its own.
    void ClosingRow()
    {
        Begin(false);
        TInterestRow r;
        // The last row belongs to this document, because only its own document row can have raised
        // the principal above zero.
        if (!m_out.isEmpty())
            r.TakeIdentity(m_out.last());
        r.DocumentDescription = QString::fromUtf8(INTEREST_INT_CAP);
        r.ValuteDate = m_end;
        r.DocumentValue = 0;
        // This date only decides whether the interest reaches the legal rest through m_L or
        // through m_U; CalculateInterest picks its regimes from the period it is given.
        const QDate last = StatementDate(m_row);
        const int days = m_H.isValid() ? int(std::llabs(m_H.daysTo(m_end))) : 0;
        if (days > 0) {
            Interest(r, days, m_H, m_end, m_L, m_M, m_A);
            if (!(last > InterestCompoundUntil))
                m_L += m_LI;
        } else
            m_MI = m_AI = m_LI = 0;
        Rests(r, last);
        m_out.append(r);
    }

    const TInterestOptions &m_o;
    const TLegalRates &m_rates;
    TDocReader &m_doc;
    const QHash<int, TAdvancePayments> &m_advances;
    const QDate m_start, m_end;
    QList<TInterestRow> m_out;
    int m_row = 0;
    // m_L, m_M and m_A are the running legal, monthly and annual principals, m_Ls, m_Ms and m_As
    // their values before the row in hand, and m_U the legal interest kept out of m_L.
    double m_L = 0, m_M = 0, m_A = 0, m_Ls = 0, m_Ms = 0, m_As = 0, m_U = 0;
    double m_MI = 0, m_AI = 0, m_LI = 0;
    // m_V holds for all rows of a document, while m_P and m_AV are set anew by each Step.
    double m_V = 0, m_P = 0, m_AV = 0;
    // m_H is the day from which the next interest counts; it is invalid until a document row has
    // been written.
    QDate m_H, m_advDate;
    int m_prevDays = 0;
    bool m_docWritten = false, m_append = true, m_closingDue = true, m_advWritten = false;
};

} // namespace

// The three tables belong to this object and the destructor deletes them.
TInterestList::TInterestList(TDebtWizardDM &DM) : m_dm(DM)
{
    InterestCDS = new pel::MemTable;
    MakeInterestTable(InterestCDS, "InterestCDS");
    InterestIndividualCDS = new pel::MemTable;
    MakeInterestTable(InterestIndividualCDS, "InterestIndividualCDS");
    InterestPartnerTotalCDS = new pel::MemTable;
    MakeTable(InterestPartnerTotalCDS, "InterestPartnerTotalCDS",
              {{"Partner", S, 100, "Partner", false},
               {"InterestDays", I, 0, "Dana", false},
               {"InterestAverageDays", I, 0, "Prosečno dana", false},
               {"InterestLegalValue", F, 0, "Zakonska kamata", true},
               {"InterestMonthlyValue", F, 0, "Mesečna kamata", true},
               {"InterestAnnualValue", F, 0, "Godišnja kamata", true}},
              {});
}

TInterestList::~TInterestList()
{
    delete InterestCDS;
    delete InterestIndividualCDS;
    delete InterestPartnerTotalCDS;
}

// The rows keep the query's order, and RowOf and Next rely on that being year, month and id. A
// query that is already open is read as it stands.
TLegalRates TInterestList::LegalRates()
{
    pel::Query &q = *m_dm.LegalInterestRateZQ;
    if (!q.isActive())
        q.open();
    QList<TLegalRate> rows;
    rows.reserve(q.recordCount());
    const pel::Field &id = q.fieldByName(QStringLiteral("legalinterestrateid")), &year = q.fieldByName(QStringLiteral("year")),
                     &month = q.fieldByName(QStringLiteral("month")), &day = q.fieldByName(QStringLiteral("day")),
                     &interest = q.fieldByName(QStringLiteral("interest"));
    for (q.first(); !q.eof(); q.next())
        rows.append({id.asInteger(), year.asInteger(), month.asInteger(), day.asInteger(), interest.asFloat()});
    q.first();
    const QString error = TLegalRates::Check(rows);
    if (!error.isEmpty())
        throw pel::Error(error);
    return TLegalRates(std::move(rows));
}

void TInterestList::LoadInterestCDS(const TInterestOptions &O)
{
    // Read before the guard is taken, so a rate row with an impossible date throws while
    // InterestCDS is still untouched.
    const TLegalRates rates = LegalRates();
    TLoadGuard guard(*InterestCDS);
    m_dm.OpenInterest(O.StartDate, O.InterestEndDate, O.InterestStartDate, O.Filter);
    const QHash<int, QString> charges = m_dm.ChargeDescriptions();
    const QHash<int, TAdvancePayments> advances = m_dm.AdvancePaymentsByDocument();
    TDocReader doc(m_dm.InterestZQ, charges);
    TInterestWalk walk(O, rates, doc, advances);
    // The rows reach the table only when the walk has ended, because a later payment may still
    // replace the last one.
    for (const TInterestRow &r : walk.Run())
        InterestCDS->appendRecord(r.Values());
}

// Sums consecutive rows of one partner, so a partner whose rows lie apart gets more than one
// total. Interest is taken from every row, closing rows included, but days from payment rows
// alone.
void TInterestList::LoadPartnerTotals()
{
    pel::MemTable &t = *InterestCDS;
    TLoadGuard guard(*InterestPartnerTotalCDS);
    const QString pay = QString::fromUtf8(INTEREST_PAY_CAP), closing = QString::fromUtf8(INTEREST_INT_CAP),
                  advance = QString::fromUtf8(INTEREST_ADV_CAP);
    const pel::Field &partnerID = t.fieldByName(QStringLiteral("PartnerID")), &partner = t.fieldByName(QStringLiteral("Partner")),
                     &description = t.fieldByName(QStringLiteral("DocumentDescription")),
                     &days = t.fieldByName(QStringLiteral("InterestDays")),
                     &legal = t.fieldByName(QStringLiteral("InterestLegalValue")),
                     &monthly = t.fieldByName(QStringLiteral("InterestMonthlyValue")),
                     &annual = t.fieldByName(QStringLiteral("InterestAnnualValue"));
    struct Group {
        QVariant id;
        QString name;
        int days = 0, paidDocuments = 0;
        bool inDocument = false, documentPaid = false;
        double legal = 0, monthly = 0, annual = 0;
    } g;
    bool open = false;
    const auto flush = [&] {
        if (!open)
            return;
        // No further document row follows the partner's last document, so it is counted here.
        if (g.inDocument && g.documentPaid)
            ++g.paidDocuments;
        // The average is per document with a payment, halves to even: payments of 10 and 20 days
        // on one document and 15 on another give 45 over 2, 22.5, shown as 22.
        const int average = g.paidDocuments == 0 ? 0 : int(std::nearbyint(double(g.days) / g.paidDocuments));
        InterestPartnerTotalCDS->appendRecord({g.name, g.days, average, g.legal, g.monthly, g.annual});
    };
    t.disableControls();
    for (t.first(); !t.eof(); t.next()) {
        if (!open || partnerID.value() != g.id) {
            // Must run before g is cleared. On the first row open is still false, so nothing is
            // written.
            flush();
            g = Group();
            g.id = partnerID.value();
            g.name = partner.asString();
            open = true;
        }
        const QString d = description.asString();
        if (d == pay) {
            g.days += days.asInteger();
            if (g.inDocument)
                g.documentPaid = true;
        } else if (d != closing && d != advance) {
            // A document row has free text and is known by being none of the three captions. It
            // settles the document before it, which counts once however many payments it had.
            if (g.inDocument && g.documentPaid)
                ++g.paidDocuments;
            g.inDocument = true;
            g.documentPaid = false;
        }
        g.legal += legal.asFloat();
        g.monthly += monthly.asFloat();
        g.annual += annual.asFloat();
    }
    flush();
    t.first();
    t.enableControls();
}

void PrintInterestPartnerTotals(IConsole &Console, TInterestList &List, QTableView *TotalGrid,
                                const QString &KindCaption, const QString &InterestStart, const QString &InterestEnd)
{
    QTableView *previous = Console.GetActiveGrid();
    // The destructor acts on each way out, the early return and an exception included: the list
    // goes back to its first row and the earlier grid becomes active again. It therefore needs the
    // grid read before SetActiveGrid below.
    struct Restore {
        IConsole &console;
        QTableView *grid;
        pel::MemTable &list;
        ~Restore()
        {
            list.first();
            console.SetActiveGrid(grid);
        }
    } restore{Console, previous, *List.InterestCDS};
    List.LoadPartnerTotals();
    if (List.InterestCDS->isEmpty())
        return;
    Console.SetActiveGrid(TotalGrid);
    // The argument reads like title:Caption (od: 2012-01-01  do: 2012-12-31), with the dates as
    // the texts passed in.
    Console.RunWizard(QString::fromUtf8(CMN_OUTPUT_WIZ_NAME),
                      QStringLiteral("title:") + KindCaption + QStringLiteral(" (") + QStringLiteral("od:") +
                          QLatin1Char(' ') + InterestStart + QStringLiteral("  ") + QStringLiteral("do:") +
                          QLatin1Char(' ') + InterestEnd + QLatin1Char(')'));
}

TLegalRatesForm::TLegalRatesForm(TDebtWizardDM &DM, QWidget *Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("LegalRatesForm"));
    setWindowTitle(QString::fromUtf8(LEGAL_RATES_CAP));
    // Closing deletes the dialog, through the button too, so it must be created with new and its
    // pointer not used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(420, 420);
    pel::Query &q = *DM.LegalInterestRateZQ;
    const struct {
        const char *name, *label;
    } columns[] = {{"year", "Godina"}, {"month", "Mesec"}, {"day", "Dan"}, {"interest", "Kamatna stopa"}};
    // Labels and formats are set on the query shared with LegalRates, not on the grid, so they
    // outlast this dialog.
    for (const auto &c : columns)
        q.declareField(QString::fromLatin1(c.name)).setDisplayLabel(QString::fromUtf8(c.label));
    q.declareField(QStringLiteral("interest")).setDisplayFormat(QStringLiteral("0.######"));
    q.declareField(QStringLiteral("legalinterestrateid")).setVisible(false);
    if (!q.isActive())
        q.open();
    DBGrid = new pel::DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setDataSet(&q);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *l = new QVBoxLayout(this);
    l->addWidget(DBGrid, 1);
    auto *b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(CloseButton);
    l->addLayout(b);
}

} // namespace debtwizard
