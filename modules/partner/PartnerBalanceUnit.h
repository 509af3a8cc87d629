#pragma once
// "Saldo partnera": the balance of every active partner (or of one type) at a date, with
// totals, sorting by a click on a column title, printing and the card on a double click.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace pel {
class DataGrid;
class MemTable;
}

namespace partner {

class TPartnerDM;

class TPartnerBalanceForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPartnerBalanceForm(TPartnerDM &DM, QWidget *Parent = nullptr);
    ~TPartnerBalanceForm() override;

    // "&Prikaži": fills the list for the chosen type, date and threshold.
    void ShowExecute();
    void SaveOffsetExecute();
    void PrintExecute();
    void OpenPartnerExecute();
    // A title click: the field's ascending index, or the descending one when ascending is active.
    void SortBy(const QString &FieldName);

    pel::MemTable *PartnerBalanceCDS = nullptr;
    QComboBox *PartnerTypeCB = nullptr;
    QLineEdit *ToDateEdit = nullptr;
    QToolButton *ToDateButton = nullptr;
    QSpinBox *OffsetSE = nullptr;
    QToolButton *SaveOffsetButton = nullptr;
    QPushButton *ShowButton = nullptr;
    QProgressBar *ProgressBar = nullptr;
    pel::DataGrid *PartnerBalanceDBG = nullptr;
    QLabel *DebitTotalLabel = nullptr;
    QLabel *CreditTotalLabel = nullptr;
    QLabel *BalanceTotalLabel = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    TPartnerDM &m_dm;
};

} // namespace partner
