#pragma once
// Default interest of one period by three methods side by side: a monthly and an annual rate
// the user gives, and the legal rate of the month from the table of legal rates, computed in
// the regime the law prescribed at the time (compound until 2012-07-26, simple monthly until
// 2012-12-24, simple annual after). Values only: no database, no widgets.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace debtwizard {

// One row of the legal rates in table order (year, month, id). Day 0: the rate holds for the
// whole month; day D: the days up to D bear this rate, the days after it the next row's.
struct TLegalRate {
    int ID = 0;
    int Year = 0;
    int Month = 0;
    int Day = 0;
    double Interest = 0; // percent
};

class TLegalRates
{
public:
    TLegalRates() = default;
    // The rows in table order; a month's row is found through a month map.
    explicit TLegalRates(QList<TLegalRate> Rows);
    // The message naming the first row whose month or day is not a date, empty when all are.
    static QString Check(const QList<TLegalRate> &Rows);
    bool IsEmpty() const { return m_rows.isEmpty(); }
    // The month's row: its first row in table order, else the table's last row; -1 when empty.
    int RowOf(int Year, int Month) const;
    // The row after Row in table order (the last row stays the last).
    int Next(int Row) const { return Row + 1 < m_rows.size() ? Row + 1 : Row; }
    const TLegalRate &Row(int Index) const { return m_rows[Index]; }

private:
    QList<TLegalRate> m_rows;
    QHash<int, int> m_months; // year * 12 + month - 1 -> first row
};

// The boundaries of the legal regimes.
inline const QDate InterestCompoundUntil{2012, 7, 26};
inline const QDate InterestSimpleMonthlyUntil{2012, 12, 24};

// Rounds to cents, halves to even.
double InterestRound2(double Value);

// The interest of the three methods for the period FromDate to ToDate, rates in percent. All
// three results are always assigned.
void CalculateInterest(const TLegalRates &Rates, const QDate &FromDate, const QDate &ToDate, double MonthlyRate,
                       double AnnualRate, double LegalCapital, double MonthlyCapital, double AnnualCapital,
                       double &MonthlyInterest, double &AnnualInterest, double &LegalInterest);

} // namespace debtwizard
