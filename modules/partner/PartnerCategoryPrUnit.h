#pragma once
// The partner's terms per product category: rebate and payment days per category, with an
// optional promotional period and rebates. Every change is written at once.

#include <QDialog>

#include "forms/WheelToKeys.h"

class QAction;
class QPushButton;

namespace pel {
class DataGrid;
}

namespace partner {

class TPartnerDM;

// Reads a rebate answer: a number with 0 <= value < 100.
bool ReadCategoryRebate(const QString &Text, double &Value);
// Reads a payment-days answer: a whole number >= 0.
bool ReadCategoryValuteDays(const QString &Text, int &Value);

class TPartnerCategoryPrForm : public QDialog
{
    Q_OBJECT
public:
    TPartnerCategoryPrForm(TPartnerDM &dm, int PartnerID, const QString &PartnerName, QWidget *parent = nullptr);

    void AddExecute();
    void EditExecute();
    void DeleteExecute();
    void PrintExecute();
    // The ellipsis of a period date or a period/special rebate column.
    void PeriodDateExecute(const QString &Field);
    void PeriodRebateExecute(const QString &Field);

    pel::DataGrid *PartnerCategoryPrDBG = nullptr;
    QAction *AddActn = nullptr;
    QAction *EditActn = nullptr;
    QAction *DeleteActn = nullptr;
    QAction *PrintActn = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    // The prompts; false when cancelled or refused (after the error).
    bool AskRebate(double &Value, const QString &Initial);
    bool AskDays(int &Value, const QString &Initial);
    TPartnerDM &m_dm;
    int m_partnerID;
    QString m_partnerName;
    pel::WheelToKeys::Holder m_wheel;
};

} // namespace partner
