/*
 * Lets the user choose one or several documents in a modal dialog and returns them as
 * TDocumentDesc records. DocumentGet and DocumentsGet create the dialog with makePicker, run it
 * and then test Selected, which OKButtonClick sets. The search panel and the list both work on
 * DocumentZQ, the query shared through TDocumentShell, and the result is read from that query
 * after the dialog has closed. A search made here therefore also replaces the rows that other
 * users of the query see.
 */
#include "GetDocumentUnit.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "core/DBIniFiles.h"
#include "forms/DialogButtons.h"
#include "forms/RunCommand.h"
#include "platform/DataSetModel.h"
#include "platform/Query.h"

#include "DocumentShell.h"
#include "DocumentShellStrings.h"
#include "InvoiceNavigatorUnit.h"
#include "InvoiceViewerUnit.h"
#include "core/InvoiceDMUnit.h"

namespace document {

namespace {

// Describes the row under the query's cursor, so the caller has to place the cursor and make sure
// there is a row.
TDocumentDesc currentDesc(pel::DataSet &q)
{
    TDocumentDesc d;
    d.DocumentID = q.fieldByName(QStringLiteral("documentid")).asInteger();
    d.DocumentType = q.fieldByName(QStringLiteral("documenttype")).asString();
    d.Number = q.fieldByName(QStringLiteral("number")).asString();
    d.DocumentDate = q.fieldByName(QStringLiteral("documentdate")).value().toDate();
    const QString status = q.fieldByName(QStringLiteral("status")).asString();
    // Just the first character counts; an empty status becomes a null QChar, because at(0) is not
    // allowed on an empty string.
    d.Status = status.isEmpty() ? QChar() : status.at(0);
    // The flags are stored as text and the comparison is exact: "y" is true, while "Y", "n" and an
    // empty value are false.
    d.DocReturn = q.fieldByName(QStringLiteral("docreturn")).asString() == QLatin1String("y");
    d.CorrectGoods = q.fieldByName(QStringLiteral("correctgoods")).asString() == QLatin1String("y");
    return d;
}

} // namespace

TGetDocumentForm::TGetDocumentForm(TDocumentShell &Shell, QWidget *parent)
    : QDialog(parent)
    , m_shell(Shell)
{
    setObjectName(QStringLiteral("GetDocumentForm"));
    setWindowTitle(QString::fromUtf8(DOC_GET_CAPTION));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    resize(760, 480);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    Splitter = new QSplitter(Qt::Horizontal, this);
    NavigatorPanel = new QWidget(Splitter);
    NavigatorPanel->setObjectName(QStringLiteral("NavigatorPanel"));
    auto *nl = new QVBoxLayout(NavigatorPanel);
    nl->setContentsMargins(0, 0, 0, 0);
    FNavigator = new TInvoiceNavigatorForm(Shell, NavigatorPanel);
    nl->addWidget(FNavigator);
    ViewerPanel = new QWidget(Splitter);
    ViewerPanel->setObjectName(QStringLiteral("ViewerPanel"));
    auto *vl = new QVBoxLayout(ViewerPanel);
    vl->setContentsMargins(0, 0, 0, 0);
    FViewer = new TInvoiceViewerForm(Shell, ViewerPanel);
    vl->addWidget(FViewer);
    Splitter->addWidget(NavigatorPanel);
    Splitter->addWidget(ViewerPanel);
    // Together 760, the dialog's initial width; QSplitter scales them to the space left by margins
    // and handle.
    Splitter->setSizes({225, 535});
    layout->addWidget(Splitter, 1);
    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bl = new QVBoxLayout(BottomPanel);
    bl->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BottomPanel);
    pel::AddOkCancelRow(this, bl, OKButton, CancelButton);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] { OKButtonClick(); }));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The list's double click picks the row here instead of opening it.
    disconnect(FViewer->DBG, &QAbstractItemView::doubleClicked, nullptr, nullptr);
    // Has to follow the disconnect, which drops every receiver of this signal and would take this
    // one too.
    connect(FViewer->DBG, &QAbstractItemView::doubleClicked, this, pel::Command([this](const QModelIndex &) {
        OKButtonClick();
    }));
    Selected = false;
    FViewer->EnableCommands();
}

void TGetDocumentForm::OKButtonClick()
{
    pel::Query &q = *m_shell.dm.DocumentZQ;
    if (!q.isActive() || q.isEmpty())
        return;
    // Set before accept(), since the callers ignore the result of exec() and go by this flag
    // alone.
    Selected = true;
    accept();
}

namespace {

std::unique_ptr<TGetDocumentForm> makePicker(TDocumentShell &Shell)
{
    auto form = std::make_unique<TGetDocumentForm>(Shell);
    bool maximised = false;
    // Without a connection there are no settings to read, and the dialog opens at its normal size.
    if (Shell.dm.ZConnection())
        maximised = TDBIniFile(Shell.dm.ZConnection()).ReadBool(QStringLiteral("Appearance"), QStringLiteral("GetWindow"), false);
    if (maximised)
        form->setWindowState(Qt::WindowMaximized);
    return form;
}

} // namespace

bool DocumentGet(TDocumentShell &Shell, TDocumentDesc &Desc)
{
    auto form = makePicker(Shell);
    form->exec();
    if (!form->Selected)
        return false;
    Desc = currentDesc(*Shell.dm.DocumentZQ);
    return true;
}

bool DocumentsGet(TDocumentShell &Shell, TDocumentDescArr &Descs)
{
    auto form = makePicker(Shell);
    form->FViewer->DBG->setSelectionMode(QAbstractItemView::ExtendedSelection);
    form->exec();
    if (!form->Selected)
        return false;
    pel::Query &q = *Shell.dm.DocumentZQ;
    QList<int> rows;
    if (QItemSelectionModel *selection = form->FViewer->DBG->selectionModel())
        for (const QModelIndex &index : selection->selectedRows())
            rows << index.row();
    if (rows.size() <= 1) {
        // A single marked row is the current one: the cursor decides, as with nothing marked.
        if (!q.isEmpty())
            Descs = {currentDesc(q)};
        return true;
    }
    // selectedRows() promises no order; sorting returns the documents as listed, so rows marked as
    // 7, 2, 5 come back as 2, 5, 7.
    std::sort(rows.begin(), rows.end());
    TDocumentDescArr result;
    for (int row : rows) {
        // Model rows count from 0 and record numbers from 1. This moves the shared cursor, which
        // stays on the last marked row.
        q.setRecNo(row + 1);
        result << currentDesc(q);
    }
    // Assigned once all rows are read, so an exception in the loop leaves the caller's list as it
    // was.
    Descs = result;
    return true;
}

} // namespace document
