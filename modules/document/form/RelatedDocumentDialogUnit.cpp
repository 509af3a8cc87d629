/*
 * Builds and runs the modal dialog that shows the document tied to the open one. The stored link
 * id decides what is offered: above zero the document can be opened or untied, otherwise a new one
 * can be tied. Each action leaves a result code in m_result, and those that complete close the
 * dialog with accept(). Link changes are written at once through TRelatedDocuments, whereas
 * opening is left to the caller, who receives the code and the id from OpenRelatedDocumentDialog.
 */
#include "RelatedDocumentDialogUnit.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/RunCommand.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "plugin/DocumentIntf.h"
#include "plugin/IConsole.h"

#include "core/InvoiceDMUnit.h"
#include "core/RelatedDocuments.h"
#include "ItemEntryStrings.h"

namespace document {

TRelatedDocumentDialogForm::TRelatedDocumentDialogForm(TInvoiceDM &DM, int RelatedDocumentID, bool LinkOnThis,
                                                       int DocumentID, const QString &DocumentType, QWidget *parent)
    : QDialog(parent), m_dm(DM), m_related(RelatedDocumentID), m_linkOnThis(LinkOnThis), m_documentID(DocumentID),
      m_documentType(DocumentType)
{
    // The order matters: showRelated and UpdateActions use the edits, actions and buttons that
    // buildForm creates, and these are null until then.
    buildForm();
    showRelated();
    UpdateActions();
}

void TRelatedDocumentDialogForm::buildForm()
{
    setObjectName(QStringLiteral("RelatedDocumentDialogForm"));
    setWindowTitle(QStringLiteral("Povezani dokument"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    DocumentNumberE = edit("DocumentNumberE");
    DocumentDateE = edit("DocumentDateE");
    DocumentPartnerEdit = edit("DocumentPartnerEdit");
    fields->addRow(QStringLiteral("Dokument"), DocumentNumberE);
    fields->addRow(QStringLiteral("Datum"), DocumentDateE);
    fields->addRow(QStringLiteral("Partner"), DocumentPartnerEdit);
    layout->addLayout(fields);

    auto action = [this](const char *name, const char *caption, std::function<void()> work) {
        auto *a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, pel::Command(std::move(work)));
        return a;
    };
    DocOpen = action("DocOpen", "Otvori dokument", [this] { DocOpenExecute(); });
    DocDisconnect = action("DocDisconnect", "Razdvoji dokument", [this] { DocDisconnectExecute(); });
    DocConnect = action("DocConnect", "Spoji dokument", [this] { DocConnectExecute(); });
    auto button = [this](const char *name, QAction *a, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, so a focused one would
        // take Enter. With this off, Enter goes to the close button, the one made default below.
        b->setAutoDefault(false);
        if (a) {
            connect(b, &QPushButton::clicked, a, &QAction::trigger);
            // A QPushButton does not follow a QAction by itself, so the enabled state is copied
            // whenever the action reports a change.
            connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        }
        return b;
    };
    OpenButton = button("OpenButton", DocOpen, DocOpen->text());
    CancelButton = button("CancelButton", DocDisconnect, DocDisconnect->text());
    AddButton = button("AddButton", DocConnect, DocConnect->text());
    CloseButton = button("CloseButton", nullptr, QStringLiteral("&Zatvori"));
    CloseButton->setDefault(true);
    // Closing leaves m_result as it is. It is usually ResultNone, but stays ResultConnect after a
    // connection attempt that did not go through.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {OpenButton, CancelButton, AddButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
}

void TRelatedDocumentDialogForm::showRelated()
{
    // Zero or below means that no document is tied, so the fields are emptied and nothing is read
    // from the database.
    if (m_related <= 0) {
        DocumentNumberE->clear();
        DocumentDateE->clear();
        DocumentPartnerEdit->clear();
        return;
    }
    const TRelatedDocumentInfo info = TRelatedDocuments(*m_dm.ZConnection()).Read(m_related);
    DocumentNumberE->setText(info.DocumentType + QStringLiteral(" - ") + info.Number);
    DocumentDateE->setText(info.DocumentDate.isValid()
                               ? pel::FormatDateTime(QStringLiteral("dd.mm.yyyy"), info.DocumentDate)
                               : QString());
    DocumentPartnerEdit->setText(info.PartnerName);
}

// Connecting and the other two actions exclude each other: with m_related 7 open and untie are
// enabled, with 0 only connect is. The buttons are also set directly, because an action whose
// state stays the same emits no change for them to copy.
void TRelatedDocumentDialogForm::UpdateActions()
{
    DocOpen->setEnabled(m_related > 0);
    DocDisconnect->setEnabled(m_related > 0);
    DocConnect->setEnabled(m_related <= 0);
    OpenButton->setEnabled(DocOpen->isEnabled());
    CancelButton->setEnabled(DocDisconnect->isEnabled());
    AddButton->setEnabled(DocConnect->isEnabled());
}

// Only records the choice. m_related is left untouched, because the caller reads it to learn which
// document to open.
void TRelatedDocumentDialogForm::DocOpenExecute()
{
    m_result = ResultOpen;
    accept();
}

void TRelatedDocumentDialogForm::DocConnectExecute()
{
    pel::IntfPtr<IDocument> documents;
    IConsole *console = m_dm.Console();
    // Without a console or a document module the attempt ends silently, and m_result keeps its
    // earlier value, so the caller sees no connection attempt.
    if (!console || !console->FindModule(documents) || !documents)
        return;
    // Tried is enough for the form to close and read the document again, even when cancelled.
    m_result = ResultConnect;
    TDocumentDesc picked;
    if (!documents->GetDocument(picked))
        return;
    // Both checks come before the write. A refused pick shows a warning and leaves the dialog open
    // with m_related unchanged, so another document can be picked.
    if (!CanConnect(m_documentType, picked.DocumentType, m_documentID, picked.DocumentID)) {
        pel::MessageDlg(QString::fromUtf8(REL_DOC_CANT_CONNECT_WRN), pel::MessageKind::Warning, pel::mbOK);
        return;
    }
    TRelatedDocuments related(*m_dm.ZConnection());
    if (related.AlreadyRelated(picked.DocumentID)) {
        pel::MessageDlg(QString::fromUtf8(REL_DOC_ALREADY_REL_WRN), pel::MessageKind::Warning, pel::mbOK);
        return;
    }
    // The picked document is passed first and the open one second, so a link made here is set on
    // the picked document and points back to the open one.
    related.SetRelatedDocument(picked.DocumentID, m_documentID, m_documentType, picked.DocumentType);
    m_related = picked.DocumentID;
    accept();
}

// Clears the link on whichever side holds it. With the open document 10 tied to 7, m_linkOnThis
// true passes 10 and false passes 7, each with 0 as the new related id.
void TRelatedDocumentDialogForm::DocDisconnectExecute()
{
    TRelatedDocuments related(*m_dm.ZConnection());
    related.SetRelatedDocument(m_linkOnThis ? m_documentID : m_related, 0, m_documentType, QString());
    m_related = 0;
    m_result = ResultDisconnect;
    accept();
}

int OpenRelatedDocumentDialog(TInvoiceDM &DM, int &RelatedDocumentID, bool LinkOnThis, int DocumentID,
                              const QString &DocumentType, QWidget *parent)
{
    TRelatedDocumentDialogForm form(DM, RelatedDocumentID, LinkOnThis, DocumentID, DocumentType, parent);
    form.exec();
    // The caller's id is written for the open result only. After connecting or untying it keeps
    // its old value although m_related has changed, so the caller has to read the link again.
    if (form.ResultCode() == TRelatedDocumentDialogForm::ResultOpen)
        RelatedDocumentID = form.RelatedDocumentID();
    return form.ResultCode();
}

} // namespace document
