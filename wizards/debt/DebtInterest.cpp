/*
 * Computes the interest of one period by an annual, a monthly and a legal method, each on its own
 * capital. CalculateInterest clears the results and runs the three in turn; the annual and monthly
 * ones walk calendar years and months at one fixed rate. For the legal one, LegalPieces cuts the
 * period by month and by the day of a rate row, and LegalInterestOf folds the pieces in date
 * order, compounding or adding by each piece's test date. The rate rows must stay in table order,
 * because a cut month takes its second rate from the following row.
 */
#include "DebtInterest.h"

#include <cfenv>
#include <cmath>

#include "DebtWizResourceString.h"
#include "platform/Format.h"

namespace debtwizard {

namespace {

// Counts without sign, so swapped dates give the same positive number; 10 to 15 July is 5 days.
double Days(const QDate &a, const QDate &b)
{
    return double(std::llabs(a.daysTo(b)));
}

QDate LastDay(int Year, int Month)
{
    const QDate first(Year, Month, 1);
    return QDate(Year, Month, first.daysInMonth());
}

// The cut of a month by a row's day. A month without a row of its own takes the table's last
// row, whose day may not exist in this month: it then cuts at the month's end.
QDate CutDate(int Year, int Month, int Day)
{
    const QDate first(Year, Month, 1);
    return QDate(Year, Month, std::min(Day, first.daysInMonth()));
}

struct TPiece {
    QDate Start, End;
    int Row;
    // The date that picks the regime. It can lie past End: in a first month that is left behind,
    // the piece ending on 31 July is tested as 1 August.
    QDate Test;
    int Year, Month; // the month the piece counts its days in
};

} // namespace

// 0.125 becomes 12.5, then 12, and gives 0.12, while 0.375 gives 0.38. nearbyint follows the
// current rounding mode, so this holds under the default one.
double InterestRound2(double Value)
{
    // Halves to even, as the stored statements were computed.
    return std::nearbyint(Value / 0.01) * 0.01;
}

TLegalRates::TLegalRates(QList<TLegalRate> Rows) : m_rows(std::move(Rows))
{
    // Runs backwards because insert replaces the entry of an equal key: the month's first row goes
    // in last and stays. July 2012 has the key 24150.
    for (int i = m_rows.size() - 1; i >= 0; --i)
        m_months.insert(m_rows[i].Year * 12 + m_rows[i].Month - 1, i);
}

QString TLegalRates::Check(const QList<TLegalRate> &Rows)
{
    for (const TLegalRate &r : Rows) {
        const QDate first(r.Year, r.Month, 1);
        if (!first.isValid() || r.Day < 0 || (r.Day > 0 && !QDate(r.Year, r.Month, r.Day).isValid()))
            return pel::Format(QString::fromUtf8(LEGAL_RATE_DAY_ERR), {r.Month, r.Year, r.ID, r.Day});
    }
    return {};
}

int TLegalRates::RowOf(int Year, int Month) const
{
    if (m_rows.isEmpty())
        return -1;
    // A gap inside the table, or a month before its start, also gets the last row and not the
    // nearest one.
    return m_months.value(Year * 12 + Month - 1, int(m_rows.size()) - 1);
}

namespace {

// CA stays the same through the pieces, so interest bears no interest, but the running sum is
// rounded after each piece. 1000 at 10 percent from 2011-01-01 to 2011-03-15 is 73 of 365 days,
// 20.00.
void AnnualInterestOf(const QDate &From, const QDate &To, double RatePercent, double CA, double &Result)
{
    const double RA = RatePercent / 100;
    const int Y1 = From.year();
    const double diy1 = QDate(Y1, 1, 1).daysInYear();
    if (!(To > QDate(Y1, 12, 31))) {
        Result = InterestRound2(CA * (Days(From, To) / diy1) * RA);
        return;
    }
    // Pieces by calendar year: the first counts to the next year's first day, the others from
    // the previous year's last day, as the statements users hold were computed.
    Result = InterestRound2(CA * (RA * Days(From, QDate(Y1 + 1, 1, 1)) / diy1 + 1) - CA);
    int y = Y1 + 1;
    for (; To > QDate(y, 12, 31); ++y)
        Result = InterestRound2(Result + CA * (RA * Days(QDate(y - 1, 12, 31), QDate(y, 12, 31)) /
                                                   QDate(y, 1, 1).daysInYear() + 1) - CA);
    const int Yn = To.year();
    Result = InterestRound2(Result + CA * (RA * Days(QDate(Yn - 1, 12, 31), To) / QDate(Yn, 1, 1).daysInYear() + 1) - CA);
}

// The same scheme by months: 1000 at 2 percent from 2012-01-22 to 2012-03-10 gives 10/31 of 20,
// 6.45, then 20 for February, then 10/31 again, 32.90 in all.
void MonthlyInterestOf(const QDate &From, const QDate &To, double RatePercent, double CM, double &Result)
{
    const double RM = RatePercent / 100;
    const QDate last1 = LastDay(From.year(), From.month());
    const double dim1 = From.daysInMonth();
    if (!(To > last1)) {
        Result = InterestRound2(CM * (Days(From, To) / dim1) * RM);
        return;
    }
    Result = InterestRound2(CM * (RM * Days(From, last1.addDays(1)) / dim1 + 1) - CM);
    QDate prevLast = last1;
    QDate last = LastDay(last1.addDays(1).year(), last1.addDays(1).month());
    // prevLast must take the old last before last moves on; after the loop it is the day from
    // which the final piece counts.
    for (; To > last; prevLast = last, last = LastDay(last.addDays(1).year(), last.addDays(1).month())) {
        const double dim = last.day();
        Result = InterestRound2(Result + CM * (RM * dim / dim + 1) - CM);
    }
    Result = InterestRound2(Result + CM * (RM * Days(prevLast, To) / To.daysInMonth() + 1) - CM);
}

// Each piece starts on the day the one before ended, so no day counts twice. With a row of day 15,
// 5 to 20 July gives 10 days at that row and 5 at the next. A cut on the edge gives a piece of
// zero days, which adds no interest. Rates must not be empty, since RowOf would return -1 as an
// index.
QList<TPiece> LegalPieces(const TLegalRates &Rates, const QDate &From, const QDate &To)
{
    QList<TPiece> out;
    const auto add = [&](const QDate &s, const QDate &e, int row, const QDate &t, const QDate &month) {
        out.append({s, e, row, t, month.year(), month.month()});
    };
    const QDate last1 = LastDay(From.year(), From.month());
    const int row1 = Rates.RowOf(From.year(), From.month());
    const int d1 = Rates.Row(row1).Day;
    if (!(To > last1)) {
        if (d1 == 0) {
            add(From, To, row1, To, From);
        } else {
            const QDate cut = CutDate(From.year(), From.month(), d1);
            if (cut < From)
                add(From, To, Rates.Next(row1), To, From);
            else if (!(To > cut))
                add(From, To, row1, To, From);
            else {
                add(From, cut, row1, cut, From);
                add(cut, To, Rates.Next(row1), To, From);
            }
        }
        return out;
    }
    // The first month, to its last day.
    {
        const QDate test = last1.addDays(1);
        if (d1 == 0) {
            add(From, last1, row1, test, From);
        } else {
            const QDate cut = CutDate(From.year(), From.month(), d1);
            if (cut < From)
                add(From, last1, Rates.Next(row1), test, From);
            else {
                add(From, cut, row1, cut, From);
                add(cut, last1, Rates.Next(row1), test, From);
            }
        }
    }
    // The full months between, each from the previous month's last day.
    QDate prevLast = last1;
    QDate last = LastDay(last1.addDays(1).year(), last1.addDays(1).month());
    for (; To > last; prevLast = last, last = LastDay(last.addDays(1).year(), last.addDays(1).month())) {
        const int row = Rates.RowOf(last.year(), last.month());
        const int d = Rates.Row(row).Day;
        const QDate test = last.addDays(1);
        if (d == 0) {
            add(prevLast, last, row, test, last);
        } else {
            const QDate cut = CutDate(last.year(), last.month(), d);
            add(prevLast, cut, row, test, last);
            add(cut, last, Rates.Next(row), test, last);
        }
    }
    // The last month, to ToDate.
    const int row = Rates.RowOf(To.year(), To.month());
    const int d = Rates.Row(row).Day;
    const QDate cut = d == 0 ? QDate() : CutDate(To.year(), To.month(), d);
    if (d == 0 || !(To > cut)) {
        add(prevLast, To, row, To, To);
    } else {
        add(prevLast, cut, row, To, To);
        add(cut, To, Rates.Next(row), To, To);
    }
    return out;
}

double LegalInterestOf(const TLegalRates &Rates, const QDate &From, const QDate &To, double C)
{
    if (Rates.IsEmpty())
        return 0;
    double G = C;
    double result = 0;
    bool first = true;
    for (const TPiece &p : LegalPieces(Rates, From, To)) {
        const double r = Rates.Row(p.Row).Interest / 100;
        const double days = Days(p.Start, p.End);
        const double dim = QDate(p.Year, p.Month, 1).daysInMonth();
        if (!(p.Test > InterestCompoundUntil)) {
            // G carries the compounded capital on unrounded, so the result is replaced and not
            // added to: 1000 over two full months at 1 percent gives 1010, then 1020.10, and the
            // interest 20.10.
            G = G * std::pow(1 + r, days / dim);
            result = InterestRound2(G - C);
        } else {
            // The simple regimes bear interest on the capital itself, never on earlier interest.
            const double span = p.Test > InterestSimpleMonthlyUntil ? double(QDate(p.Year, 1, 1).daysInYear()) : dim;
            G = C * (days / span * r + 1);
            result = first ? InterestRound2(G - C) : result + InterestRound2(G - C);
        }
        first = false;
    }
    return result;
}

} // namespace

void CalculateInterest(const TLegalRates &Rates, const QDate &FromDate, const QDate &ToDate, double MonthlyRate,
                       double AnnualRate, double LegalCapital, double MonthlyCapital, double AnnualCapital,
                       double &MonthlyInterest, double &AnnualInterest, double &LegalInterest)
{
    // Cleared first, so an invalid date leaves three zeros and no old sums with the caller.
    MonthlyInterest = AnnualInterest = LegalInterest = 0;
    if (!FromDate.isValid() || !ToDate.isValid())
        return;
    AnnualInterestOf(FromDate, ToDate, AnnualRate, AnnualCapital, AnnualInterest);
    MonthlyInterestOf(FromDate, ToDate, MonthlyRate, MonthlyCapital, MonthlyInterest);
    LegalInterest = LegalInterestOf(Rates, FromDate, ToDate, LegalCapital);
}

} // namespace debtwizard
