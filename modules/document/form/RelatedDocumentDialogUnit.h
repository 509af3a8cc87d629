#pragma once
// "Povezani dokument": the document the open one is tied to, with opening it, untying it and
// tying the open document to another.

#include <QDialog>
#include <QString>

class QAction;
class QLineEdit;
class QPushButton;

namespace document {

class TInvoiceDM;

class TRelatedDocumentDialogForm : public QDialog
{
    Q_OBJECT
public:
    enum Result { ResultNone = 0, ResultOpen = 1, ResultConnect = 2, ResultDisconnect = 3 };

    TRelatedDocumentDialogForm(TInvoiceDM &DM, int RelatedDocumentID, bool LinkOnThis, int DocumentID,
                               const QString &DocumentType, QWidget *parent = nullptr);

    void DocOpenExecute();
    void DocConnectExecute();
    void DocDisconnectExecute();
    void UpdateActions();

    int ResultCode() const { return m_result; }
    int RelatedDocumentID() const { return m_related; }

    QLineEdit *DocumentNumberE = nullptr;
    QLineEdit *DocumentDateE = nullptr;
    QLineEdit *DocumentPartnerEdit = nullptr;
    QAction *DocOpen = nullptr;
    QAction *DocDisconnect = nullptr;
    QAction *DocConnect = nullptr;
    QPushButton *OpenButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *AddButton = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    void buildForm();
    void showRelated();

    TInvoiceDM &m_dm;
    int m_related;
    bool m_linkOnThis;
    int m_documentID;
    QString m_documentType;
    int m_result = ResultNone;
};

// Shows the dialog; returns its result code (0 nothing, 1 open, 2 connecting was tried,
// 3 untied). On 1 RelatedDocumentID is the document to open.
int OpenRelatedDocumentDialog(TInvoiceDM &DM, int &RelatedDocumentID, bool LinkOnThis, int DocumentID,
                              const QString &DocumentType, QWidget *parent = nullptr);

} // namespace document
