#pragma once
// The modal document pickers: the module's search panel and list view side by side over the
// shared document query; IDocument.GetDocument and GetDocuments open them.

#include <QDialog>

#include "plugin/DocumentIntf.h"

class QPushButton;
class QSplitter;

namespace document {

struct TDocumentShell;
class TInvoiceNavigatorForm;
class TInvoiceViewerForm;

class TGetDocumentForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGetDocumentForm(TDocumentShell &Shell, QWidget *parent = nullptr);

    // OK and a double click on the list: nothing while the list holds no row.
    void OKButtonClick();

    QWidget *NavigatorPanel = nullptr;
    QWidget *ViewerPanel = nullptr;
    QWidget *BottomPanel = nullptr;
    QSplitter *Splitter = nullptr;
    TInvoiceNavigatorForm *FNavigator = nullptr;
    TInvoiceViewerForm *FViewer = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    bool Selected = false;

private:
    TDocumentShell &m_shell;
};

// One document; true with Desc filled when the user confirmed a row (Desc untouched otherwise).
bool DocumentGet(TDocumentShell &Shell, TDocumentDesc &Desc);
// Several documents; true with Descs replaced when the user confirmed.
bool DocumentsGet(TDocumentShell &Shell, TDocumentDescArr &Descs);

} // namespace document
