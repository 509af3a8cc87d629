#pragma once
// The bank list: statements and cash-book days of the own accounts, with the commands that add,
// open and delete them and open the module's other dialogs.

#include "forms/CustomViewerUnit.h"

class IConsole;
class QToolButton;

namespace bank {

class TBankDM;

class TBankViewerForm : public TCustomViewerForm
{
    Q_OBJECT
public:
    // Console: lent by the viewer (or the picker) that shows the frame; may be nullptr.
    TBankViewerForm(TBankDM &dm, IConsole *Console, QWidget *parent = nullptr);

    // The editor for a statement type is opened here (and by IBank.OpenBankStatement).
    static void OpenEditor(TBankDM &dm, QWidget *Parent);
    void BankAdd(const QString &StatementType);
    void BankEditExecute();
    void BankDeleteExecute();
    void DBGDblClick() override;
    // The designed order of the list's columns (field names).
    static const QStringList &ColumnOrder();
    void ApplyDesignedOrder();

    QAction *CustomAdd = nullptr;
    QAction *BankStatementAdd = nullptr;
    QAction *CashBookAdd = nullptr;
    QAction *BankEdit = nullptr;
    QAction *BankDelete = nullptr;
    QAction *BankAccounts = nullptr;
    QAction *BankTransaction = nullptr;
    QAction *PrintMore = nullptr;
    QAction *BankOptions = nullptr;
    QMenu *AddPopupMenu = nullptr;
    QToolButton *AddTB = nullptr;

private:
    TBankDM &m_dm;
    IConsole *m_console;
    bool m_keepUserOrder = false;
    bool m_ordering = false;
};

} // namespace bank
