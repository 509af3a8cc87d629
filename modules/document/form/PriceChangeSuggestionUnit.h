#pragma once
// "Predlog nivelacije": the products of a registered receipt or price change with their old and
// new prices, and "Kreiraj", which makes a registered price change in every other warehouse of
// the chosen kind.

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QToolBar;

namespace pel {
class DataGrid;
class MemTable;
}

namespace document {

class TInvoiceDM;

class TPriceChangeSuggestionForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPriceChangeSuggestionForm(TInvoiceDM &DM, QWidget *parent = nullptr);

    void CreateButtonClick();

    pel::MemTable *PriceChangeSuggestionCDS = nullptr;
    pel::DataGrid *PriceChangeSuggestionDBG = nullptr;
    QToolBar *PriceChangeSuggestionDBN = nullptr;
    QGroupBox *WarehouseRG = nullptr;
    QRadioButton *AllRB = nullptr;
    QRadioButton *WholesalesRB = nullptr;
    QRadioButton *RetailsRB = nullptr;
    QPushButton *CreateButton = nullptr;
    QPushButton *CloseButton = nullptr;
    // The documents the last "Kreiraj" made.
    QList<int> Created;

private:
    void buildForm();
    void fillList();

    TInvoiceDM &m_dm;
};

// Shows the dialog over the open document (nothing for other types than K and N).
void PriceChangeSuggestionShow(TInvoiceDM &DM, QWidget *parent = nullptr);

} // namespace document
