#pragma once
// "Kursne liste": the named exchange lists as a list or a picker. Picking a list gives the
// document a private copy of it, whose rates open at once for checking.

#include <QDialog>

#include "forms/WheelToKeys.h"

class QPushButton;

namespace document {

class TInvoiceDM;
class TCurrencyGrid;

class TExchangeListForm : public QDialog
{
    Q_OBJECT
public:
    TExchangeListForm(TInvoiceDM &dm, bool Picker, QWidget *parent = nullptr);

    TCurrencyGrid *DBGrid = nullptr;
    QPushButton *AddButton = nullptr;
    QPushButton *EditButton = nullptr;
    QPushButton *DeleteButton = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

    void AddButtonClick();
    void EditButtonClick();
    void DeleteButtonClick();
    void OKButtonClick();

    bool Chosen() const { return m_chosen; }
    // The private copy made by OK.
    int PickedExchangeListID() const { return m_picked; }

    void done(int r) override;

private:
    void postPending();

    TInvoiceDM &m_dm;
    bool m_chosen = false;
    int m_picked = 0;
    pel::WheelToKeys::Holder m_wheel;
};

// The picker: on a confirmed named list, a private copy of it with all its rates, shown in the
// rate form (editable); ExchangeListID := the copy's id and true. Otherwise false.
bool GetExchangeList(TInvoiceDM &dm, int &ExchangeListID, QWidget *parent = nullptr);
// The lists to maintain (no picking).
void ExchangeListManage(TInvoiceDM &dm, QWidget *parent = nullptr);

} // namespace document
