#pragma once
// How old the listed open documents are, per partner: the remainder not yet due and the overdue
// remainder in day bands ("Starosna struktura"), and each partner's balance with its longest
// delay and its latest payment ("Saldo"). Both are made from the document list as it is shown;
// the day limits of the bands are kept in the database settings and edited in
// "Kolone starosne strukture".

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

#include "forms/WheelToKeys.h"

class QCheckBox;
class QLabel;
class QSpinBox;

namespace pel {
class Connection;
class MemTable;
}

namespace debtwizard {

inline constexpr const char *AGE_STRUCTURE_COLUMNS_DEFAULT = "30,60,90,180,365";
inline constexpr int AGE_STRUCTURE_BANDS = 9;

// The stored limits in their order. More than nine items or an item that is not a whole number
// throws pel::Error naming the stored text.
QList<int> ParseAgeStructureColumns(const QString &Text);
QList<int> ReadAgeStructureColumns(pel::Connection &Connection);

// The band of a document due on Valute, seen on Reference: 0 not yet due, k (1..limits) the
// first band whose limit reaches back past the due date, limits + 1 beyond the last limit.
int AgeBand(const QDate &Valute, const QDate &Reference, const QList<int> &Limits);

class TDebtSummaries
{
public:
    TDebtSummaries();
    ~TDebtSummaries();
    TDebtSummaries(const TDebtSummaries &) = delete;
    TDebtSummaries &operator=(const TDebtSummaries &) = delete;

    // Captions of the bands that have a limit; bands 6 to 9 that got one are shown from then on
    // (returned). Bands without a limit keep their captions and visibility.
    QStringList SetAgeStructureCaptions(const QList<int> &Limits);
    // Both walk Bill in its current order; partners come in the order of their first document.
    void LoadAgeStructure(pel::MemTable &Bill, const QDate &Reference, const QList<int> &Limits);
    void LoadBalance(pel::MemTable &Bill);

    // Fields in the order of their grid columns.
    pel::MemTable *AgeStructureCDS = nullptr;
    pel::MemTable *BalanceCDS = nullptr;
};

// "Kolone starosne strukture": the day limits of the bands; written when it closes with
// increasing values.
class TAgeStructureColumnsForm : public QDialog
{
    Q_OBJECT
public:
    TAgeStructureColumnsForm(pel::Connection &Connection, QWidget *parent = nullptr);

    void FormCreate();
    void ReachedCBClick(int Row);
    void ReachedSEExit(int Row);
    // The values of rows 1 to 5 and of every enabled row after them; empty when they do not
    // strictly increase.
    QString ColumnsText() const;

    QSpinBox *ReachedSE[AGE_STRUCTURE_BANDS + 1] = {};
    QCheckBox *ReachedCB[AGE_STRUCTURE_BANDS + 1] = {};
    QLabel *ReachedFromLabel[AGE_STRUCTURE_BANDS + 1] = {};
    QLabel *ReachedToLabel[AGE_STRUCTURE_BANDS + 1] = {};
    class QPushButton *CloseButton = nullptr;

    // Every way of closing ends here: refused while the values do not increase.
    void done(int r) override;

private:
    void EnableRow(int Row, bool On);
    bool Increasing() const;
    pel::Connection &m_connection;
    pel::WheelToKeys::Holder m_wheel;
};

} // namespace debtwizard
