#pragma once
// The VAT list: the records found by the search panel, with the commands that add, edit and
// delete them and open the books-and-return form and the options.

#include "forms/CustomViewerUnit.h"

class IConsole;

namespace vat {

class TVATDM;

class TVATViewerForm : public TCustomViewerForm
{
    Q_OBJECT
public:
    // Console: lent by the viewer that shows the frame; may be nullptr.
    TVATViewerForm(TVATDM &dm, IConsole *Console, QWidget *parent = nullptr);

    void VATAddExecute();
    void VATEditExecute();
    void VATDeleteExecute();
    void VATReportExecute();
    void VATOptionsExecute();
    void DBGDblClick() override;

    QAction *VATAdd = nullptr;
    QAction *VATEdit = nullptr;
    QAction *VATDelete = nullptr;
    QAction *VATReport = nullptr;
    QAction *VATOptions = nullptr;

    // The list's designed column order.
    static const QStringList &ColumnOrder();

private:
    void ApplyDesignedOrder();
    TVATDM &m_dm;
    IConsole *m_console;
    bool m_keepUserOrder = false;
    bool m_ordering = false;
};

// Shows the record editor modally on VATItemZQ's current (or new) record.
void ShowVATDetail(TVATDM &dm, IConsole *Console, QWidget *Parent);

} // namespace vat
