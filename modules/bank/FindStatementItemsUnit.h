#pragma once
// "Pretraga stavki izvoda": statement items across all statements and accounts, as a list or as
// a picker of one item, and the payment routines of the module's service built on it.

#include <QDialog>

#include "forms/WheelToKeys.h"
#include "plugin/BankIntf.h"

#include "BankServices.h"

class IConsole;
class QAction;
class QLabel;
class QPushButton;
class QWidget;

namespace pel {
class DataGrid;
class ValueListEditor;
} // namespace pel

namespace bank {

class TBankDM;

class TFindStatementItemsForm : public QDialog
{
    Q_OBJECT
public:
    // Selection: the picker of one item ("Izaberi" chooses it).
    TFindStatementItemsForm(TBankDM &dm, IConsole *Console, bool Selection, QWidget *parent = nullptr);

    void SetSearchProps();
    ItemSearch Search() const;
    QString ParseSQL();
    void SearchButtonClick();
    // Orders the list by a column's field on the server: ascending, descending on the next click.
    void SortByColumn(int Column);
    void CloseButtonClick();
    void ItemPrintExecute();
    QString GetPrintHeader() const;
    void ShowTotals(double Debit, double Credit);
    bool Chosen() const { return m_chosen; }

    QWidget *LeftPanel = nullptr;
    pel::ValueListEditor *SearchVLE = nullptr;
    QPushButton *SearchButton = nullptr;
    pel::DataGrid *BankStatementItemsDBG = nullptr;
    QLabel *TotalLabel = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *CloseButton = nullptr;
    QAction *ItemPrevious = nullptr;
    QAction *ItemNext = nullptr;
    QAction *ItemPrint = nullptr;

    // Rows read at a time from the server.
    static constexpr int ITEM_PAGE_SIZE = 200;

private:
    void OpenPaged();

    TBankDM &m_dm;
    QString m_where;
    QString m_order;
    QString m_sortField;
    bool m_sortDescending = false;
    IConsole *m_console;
    bool m_selection;
    bool m_chosen = false;
    pel::WheelToKeys::Holder m_wheel;
};

bool FindStatementItem(TBankDM &dm, IConsole *Console, TStatementItemDesc &Item);
void ShowDocumentPayments(TBankDM &dm, IConsole *Console, int DocumentID, const QString &Caption, double &Debit,
                          double &Credit, bool Show, bool Select, bool Disconnect);
bool ConnectStatementItem(TBankDM &dm, IConsole *Console, int DocumentID, const QString &PartnerName);
void ShowDocumentAdvancePayments(TBankDM &dm, IConsole *Console, int DocumentID, const QString &Caption,
                                 double &Debit, double &Credit);

} // namespace bank
