#pragma once
// "Stanje zaliha": one line per product with its stock per retail outlet (MP1..MP9) and
// wholesale (VP), reserved and ordered quantities, sales in a period and in the last seven
// days, days on stock, last supplier and prices; exported to a spreadsheet. Which warehouses
// feed which column is the installation's configuration, kept in the database settings and
// edited with "Podešavanja".

#include <QHash>

#include "StockViewForms.h"

class QButtonGroup;
class QPlainTextEdit;
class QRadioButton;
class QTreeWidget;

namespace product {

class TStocksOverviewConfigForm : public QDialog
{
    Q_OBJECT
public:
    TStocksOverviewConfigForm(const TStocksOverviewConfig &config, QWidget *parent = nullptr);
    QLineEdit *RetailEdit = nullptr, *ReservationEdit = nullptr, *ExcludedEdit = nullptr;
    QLineEdit *GroupEdits[10] = {};
    QPushButton *OKButton = nullptr, *CancelButton = nullptr;
    // The lists as edited; refuses (pel::Error) a warehouse mapped to two columns.
    TStocksOverviewConfig Config() const;
};

class TStocksOverviewForm : public TStockViewForm
{
    Q_OBJECT
public:
    explicit TStocksOverviewForm(TProductDM &dm, QWidget *parent = nullptr);
    ~TStocksOverviewForm() override;

    QTreeWidget *CategoryTV = nullptr;
    QLineEdit *CodeEdit = nullptr, *NameEdit = nullptr;
    QComboBox *ActiveCB = nullptr;
    QLineEdit *FromDateEdit = nullptr, *ToDateEdit = nullptr;
    QRadioButton *VPorMPRB = nullptr, *MPRB = nullptr, *VPRB = nullptr, *AllRB = nullptr;
    QPushButton *ShowButton = nullptr, *ExportButton = nullptr, *ConfigButton = nullptr;
    QPlainTextEdit *DescriptionMemo = nullptr;
    pel::MemTable *StocksOverviewDS = nullptr;
    // The column layout file (StocksOverviewDS.cfg beside the program).
    QString LayoutFile;

    void ShowButtonClick();
    void ExportButtonClick();
    void ConfigButtonClick();
    TStocksOverviewFilter Filter() const;
    // Column order, widths and visibility to / from the layout file.
    void SaveLayout() const;
    void LoadLayout();

protected:
    void done(int result) override;

private:
    void loadCategories();
    QHash<int, QString> m_descriptions;
};

void OpenStocksOverview(TProductDM &dm, QWidget *parent = nullptr);

} // namespace product
