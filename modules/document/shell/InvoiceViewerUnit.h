#pragma once
// The document module's list view: documents of every type in one grid over the shared document
// query, the 23 add actions, opening and deleting by the module's rules, and the module's
// registers and options.

#include <QList>
#include <QPixmap>

#include "forms/CustomViewerUnit.h"

class QAction;
class QToolButton;

namespace document {

struct TDocumentShell;

class TInvoiceViewerForm : public TCustomViewerForm
{
    Q_OBJECT
public:
    explicit TInvoiceViewerForm(TDocumentShell &Shell, QWidget *parent = nullptr);

    // The common body of the add actions: the right to add, a new row of that type, then the
    // edit action (which opens the type's form on it).
    void DocumentAdd(const QString &DocType);
    void InvoiceEditExecute();
    void InvoiceDeleteExecute();
    void DBGDblClick() override;

    // The designed column order: field names as the grid shows them.
    static const QStringList &ColumnOrder();
    // The type icons by index (9 to 32 are used; 0 is the module's picture).
    static const QList<QPixmap> &ImageList();

    QAction *CustomAdd = nullptr;
    QAction *InvoiceEdit = nullptr;
    QAction *InvoiceDelete = nullptr;
    QAction *CurrencyAdmin = nullptr;
    QAction *ExchangeListAdmin = nullptr;
    QAction *ExpensesAdmin = nullptr;
    QAction *IncomesAdmin = nullptr;
    QAction *WaybillAdmin = nullptr;
    QAction *CRFAdmin = nullptr;
    QAction *InvoiceOptions = nullptr;
    QList<QAction *> AddActions; // in the order of AddPopupMenu
    QMenu *AddPopupMenu = nullptr;
    QToolButton *AddTB = nullptr;

private:
    void ApplyDesignedOrder();
    void OpenRegister(const std::function<void(QWidget *)> &Manage, const char *Name);
    TDocumentShell &m_shell;
    bool m_keepUserOrder = false;
    bool m_widthsApplied = false;
    bool m_ordering = false;
};

} // namespace document
