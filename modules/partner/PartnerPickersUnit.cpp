/*
 * Dialogs that let the user choose a partner, or one of a partner's bank accounts, delivery
 * addresses or contacts. None of them returns a row: the choice is the row on which the shared
 * query stands when the dialog is accepted, so callers read it from that query. The partner picker
 * puts a search panel and a list over one query. The three detail pickers share a base that
 * narrows the query to the partner, changes its write mode and new-row hook, and undoes both
 * changes in its destructor. The queries must outlive the dialogs.
 */
#include "PartnerPickersUnit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "forms/RunCommand.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Query.h"

#include "PartnerDMUnit.h"
#include "PartnerNavigatorUnit.h"
#include "PartnerViewerUnit.h"
#include "PartnerWidgets.h"

namespace partner {

TGetPartnerForm::TGetPartnerForm(TPartnerDM &dm, pel::Query &Query, QWidget *parent)
    : QDialog(parent)
    , m_query(Query)
{
    setObjectName(QStringLiteral("GetPartnerForm"));
    setWindowTitle(QStringLiteral("Izaberite partnera"));
    resize(900, 560);
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(this);
    // Both halves work on the same query, so a search on the left replaces the rows listed on the
    // right.
    NavigatorFrame = new TPartnerNavigatorForm(dm, Query, split);
    ViewerFrame = new TPartnerViewerForm(dm, Query, split);
    split->addWidget(NavigatorFrame);
    split->addWidget(ViewerFrame);
    // Index 1 is the list; it takes the extra width when the dialog grows.
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    // Only the module's own partner query keeps the full list commands; with another query, such
    // as the card's for a related partner, the list is for browsing.
    if (&Query != dm.PartnerZQ)
        ViewerFrame->SetBrowseOnly();
    ViewerFrame->EnableCommands();
    ViewerFrame->OnRowDblClick = [this] { OKExecute(); };
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButton = new QPushButton(QStringLiteral("&U redu"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(QString::fromUtf8(CMN_CAPTION_CANCEL), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] { OKExecute(); }));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The connection is tested first because the setting is read through it. Without a connection,
    // or without a stored value, the window keeps its normal size.
    if (dm.Connected()
        && TDBIniFile(dm.ZConnection()).ReadBool(QStringLiteral("Appearance"), QStringLiteral("GetWindow"), false))
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Reached from the button and from a double click on a row. With a closed or empty result it does
// nothing and the dialog stays open.
void TGetPartnerForm::OKExecute()
{
    if (m_query.isActive() && !m_query.isEmpty())
        accept();
}

TPartnerListPickerForm::TPartnerListPickerForm(TPartnerDM &dm, pel::Query &Query, int PartnerID,
                                               const QString &Caption, const QList<QPair<QString, int>> &Columns,
                                               QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_query(Query)
    , m_partnerID(PartnerID)
{
    setWindowTitle(Caption);
    resize(560, 360);
    // Both old values are saved before they are overwritten below; Restore depends on them.
    m_wasCached = Query.cachedUpdates();
    m_oldNewRecord = Query.onNewRecord;
    Query.setCachedUpdates(false);
    // The id is captured by value, so the hook does not depend on this dialog. With PartnerID 42,
    // each row added while the hook is set starts with partnerid 42.
    Query.onNewRecord = [PartnerID](pel::DataSet &ds) { ds.fieldByName(QStringLiteral("partnerid")).setValue(PartnerID); };
    // Done before the grid is attached, so the grid and its columns start from this partner's
    // rows.
    TPartnerDM::ReopenFor(Query, PartnerID);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MakeDBNavigator(Query, this, QStringLiteral("DBNavigator")));
    DBG = new pel::DataGrid(this);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setDataSet(&Query);
    DBG->dataSetModel()->setEditable(true);
    ShowColumns(DBG, Columns);
    layout->addWidget(DBG, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButton = new QPushButton(QStringLiteral("&U redu"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setVisible(true);
    OKButton->setEnabled(true);
    CloseButton = new QPushButton(QString::fromUtf8(CMN_CAPTION_CANCEL), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(OKButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] { OKExecute(); }));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBG, &QAbstractItemView::doubleClicked, this, pel::Command([this] { OKExecute(); }));
}

// The settings go back when the object is destroyed, not when the window closes. A dialog kept
// alive after closing still holds the query's hook and write mode.
TPartnerListPickerForm::~TPartnerListPickerForm()
{
    Restore();
}

void TPartnerListPickerForm::OKExecute()
{
    // Posting comes first so that a newly typed row counts in the test below. If the post throws,
    // accept is not reached and the row can be corrected.
    if (m_query.isEditing())
        m_query.post();
    if (m_query.isActive() && !m_query.isEmpty())
        accept();
}

// Accept, reject, the Escape key and the window's close box all end up here, which makes it the
// one place to deal with an unfinished row.
void TPartnerListPickerForm::done(int result)
{
    // Closing without confirming drops a row still being edited, as its cancel button would.
    if (result != QDialog::Accepted && m_query.isEditing())
        m_query.cancel();
    QDialog::done(result);
}

void TPartnerListPickerForm::Restore()
{
    // A second call must not act, since it could overwrite a hook set by someone else in the
    // meantime.
    if (m_restored)
        return;
    m_restored = true;
    m_query.onNewRecord = m_oldNewRecord;
    m_query.setCachedUpdates(m_wasCached);
}

// The base constructor has already opened the query and made the grid. The bank list needs a
// connection and is gathered from the accounts of all partners, not just this one.
TBankAccountForm::TBankAccountForm(TPartnerDM &dm, int PartnerID, QWidget *parent)
    : TPartnerListPickerForm(dm, *dm.BankAccountZQ, PartnerID, QStringLiteral("Računi u banci"),
                             {{QStringLiteral("account"), 150}, {QStringLiteral("bank"), 100},
                              {QStringLiteral("comment"), 120}},
                             parent)
{
    setObjectName(QStringLiteral("BankAccountForm"));
    const QStringList banks =
        dm.ZConnection()->select(QStringLiteral("SELECT DISTINCT bank FROM bankaccount WHERE bank IS NOT NULL ORDER BY bank"))
            .stringColumn();
    const int column = DBG->dataSetModel()->columnOfField(QStringLiteral("bank"));
    // A negative column means the grid has no such field; the pick list is then left out.
    if (column >= 0)
        DBG->setItemDelegateForColumn(column, new TPickListDelegate(banks, true, DBG));
}

TDeliveryAddressForm::TDeliveryAddressForm(TPartnerDM &dm, int PartnerID, QWidget *parent)
    : TPartnerListPickerForm(dm, *dm.PartnerAddressZQ, PartnerID,
                             dm.LocalCaption(QStringLiteral("TDeliveryAddressForm"), QStringLiteral("DeliveryAddressForm"),
                                             QStringLiteral("Adrese isporuke")),
                             {{QStringLiteral("address"), 140}, {QStringLiteral("zip"), 68},
                              {QStringLiteral("city"), 80}, {QStringLiteral("region"), 80}},
                             parent)
{
    setObjectName(QStringLiteral("DeliveryAddressForm"));
    pel::Connection &c = *dm.ZConnection();
    // Pairs a grid field with the query for its pick list. Zip codes come from zipcityframe, while
    // cities are those already used by partners; region gets no list. Another list needs only
    // another entry here.
    const struct
    {
        const char *field;
        const char *sql;
    } lists[] = {{"zip", "SELECT DISTINCT zip FROM zipcityframe WHERE zip IS NOT NULL ORDER BY zip"},
                 {"city", "SELECT DISTINCT city FROM partner WHERE city IS NOT NULL ORDER BY city"}};
    for (const auto &l : lists) {
        // Looked up first, so the query for a list runs only when its column is present.
        const int column = DBG->dataSetModel()->columnOfField(QLatin1String(l.field));
        if (column >= 0)
            DBG->setItemDelegateForColumn(column,
                                          new TPickListDelegate(c.select(QLatin1String(l.sql)).stringColumn(), true, DBG));
    }
}

// Adds nothing to the base but its title, columns and object name; no column gets a pick list
// here.
TContactForm::TContactForm(TPartnerDM &dm, int PartnerID, QWidget *parent)
    : TPartnerListPickerForm(dm, *dm.PartnerContactZQ, PartnerID,
                             dm.LocalCaption(QStringLiteral("TContactForm"), QStringLiteral("ContactForm"),
                                             QStringLiteral("Kontakti")),
                             {{QStringLiteral("position"), 100}, {QStringLiteral("firstname"), 100},
                              {QStringLiteral("lastname"), 100}, {QStringLiteral("phone"), 100},
                              {QStringLiteral("email"), 100}, {QStringLiteral("note"), 100}},
                             parent)
{
    setObjectName(QStringLiteral("ContactForm"));
}

} // namespace partner
