/*
 * Shows the partner dataset in a grid and offers commands to add, edit and delete partners, view
 * balances and change options. The constructor makes the actions, prepares the field captions and
 * visibility, and only then attaches the dataset to the grid. Adding and editing both end in the
 * same card, which is told apart by the dataset's state rather than by an argument. A picker can
 * reuse the form by calling SetBrowseOnly and setting OnRowDblClick.
 */
#include "PartnerViewerUnit.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Query.h"

#include "PartnerBalanceUnit.h"
#include "PartnerDMUnit.h"
#include "PartnerDetailUnit.h"
#include "PartnerOptionsUnit.h"
#include "PartnerWidgets.h"

namespace partner {

namespace {

// Column i takes width i from kWidths, so the two arrays must keep the same order and length. The
// loop that applies the widths counts to 12 and has to change with them.
const char *const kColumns[] = {"name", "code", "partnertype", "number", "city", "phone", "address", "email",
                                "contactperson", "description", "responsibleperson", "partnerid"};
const int kWidths[] = {120, 60, 52, 60, 72, 72, 72, 72, 72, 72, 92, 40};

} // namespace

TPartnerViewerForm::TPartnerViewerForm(TPartnerDM &dm, pel::Query &Query, QWidget *parent)
    : TCustomViewerForm(parent)
    , m_dm(dm)
    , m_query(Query)
{
    setObjectName(QStringLiteral("PartnerViewerForm"));
    // The action is taken by reference to its pointer so that the member itself is set; the popup
    // menu and SetBrowseOnly use those members later. The shortcut context limits the keys to
    // focus inside this form, so other open forms can use the same ones.
    const auto action = [this](QAction *&a, const char *name, const char *caption, const QKeySequence &shortcut,
                               QStyle::StandardPixmap icon, std::function<void()> work) {
        a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setIcon(style()->standardIcon(icon));
        AddAction(a, std::move(work), true);
    };
    action(PartnerAdd, "PartnerAdd", "Dodaj", QKeySequence(Qt::CTRL | Qt::Key_Insert), QStyle::SP_FileIcon,
           [this] { PartnerAddExecute(); });
    action(PartnerEdit, "PartnerEdit", "Uredi", QKeySequence(Qt::CTRL | Qt::Key_Return),
           QStyle::SP_FileDialogDetailedView, [this] { PartnerEditExecute(); });
    action(PartnerDelete, "PartnerDelete", "Izbriši", QKeySequence(Qt::CTRL | Qt::Key_Delete), QStyle::SP_TrashIcon,
           [this] { PartnerDeleteExecute(); });
    ActionTB->addSeparator();
    action(PartnerBalance, "PartnerBalance", "Saldo", QKeySequence(), QStyle::SP_FileDialogListView,
           [this] { PartnerBalanceExecute(); });
    action(PartnerOptions, "PartnerOptions", "Opcije", QKeySequence(Qt::CTRL | Qt::Key_O),
           QStyle::SP_FileDialogInfoView, [this] { PartnerOptionsExecute(); });

    PopupMenu->addAction(PartnerAdd);
    PopupMenu->addAction(PartnerEdit);
    PopupMenu->addAction(PartnerDelete);
    PopupMenu->addSeparator();
    PopupMenu->addAction(PartnerBalance);
    PopupMenu->addSeparator();
    PopupMenu->addAction(PartnerOptions);
    PopupMenu->addSeparator();
    PopupMenu->addAction(ColumnsVisibility);

    // Only the list's columns show; the card reads the other fields.
    QStringList shown;
    for (const char *c : kColumns)
        shown << QLatin1String(c);
    for (const QString &name : {QStringLiteral("active"), QStringLiteral("zip"), QStringLiteral("fax"),
                                QStringLiteral("activitydescription"), QStringLiteral("valutedays"),
                                QStringLiteral("rebatepercent"), QStringLiteral("categoryrebatepercent"),
                                QStringLiteral("creditlimit"), QStringLiteral("findetailchangedate"),
                                QStringLiteral("debtorcompanynumber"), QStringLiteral("responsibleemployee")})
        Query.declareField(name).setVisible(false);
    ApplyCaptions();
    SetDataSet(&Query, QStringLiteral("PartnerDS"));
    // Applied after every model reset rather than once, because a reset makes the grid set up its
    // columns anew and fixed widths would be lost.
    connect(DBG->dataSetModel(), &QAbstractItemModel::modelReset, this, [this] {
        QList<QPair<QString, int>> widths;
        for (int i = 0; i < 12; ++i)
            widths << qMakePair(QString::fromLatin1(kColumns[i]), kWidths[i]);
        SetColumnWidths(DBG, widths);
    });
    FormCreate();
}

void TPartnerViewerForm::ApplyCaptions()
{
    // The lookup is given an empty default, so a column without a stored caption keeps the label
    // its field already has.
    for (const char *c : kColumns) {
        const QString name = QLatin1String(c);
        pel::Field &f = m_query.declareField(name);
        const QString caption = m_dm.LocalCaption(QStringLiteral("TPartnerViewerForm"), name, QString());
        if (!caption.isEmpty())
            f.setDisplayLabel(caption);
    }
}

void TPartnerViewerForm::SetBrowseOnly()
{
    // The popup menu holds the same action objects, so the commands disappear there too, while the
    // column chooser stays. DBGDblClick checks the visibility of PartnerEdit, which keeps a double
    // click from opening the card.
    for (QAction *a : {PartnerAdd, PartnerEdit, PartnerDelete, PartnerBalance, PartnerOptions}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
}

void TPartnerViewerForm::DBGDblClick()
{
    // A handler set from outside takes over completely; the card does not open as well.
    if (OnRowDblClick) {
        OnRowDblClick();
        return;
    }
    if (PartnerEdit->isVisible())
        PartnerEditExecute();
}

void TPartnerViewerForm::PartnerAddExecute()
{
    // A row can be appended only to an open dataset, and the list may not have been searched yet.
    // The append puts the dataset into Insert state, which PartnerEditExecute needs to see.
    if (!m_query.isActive())
        m_query.open();
    m_query.append();
    PartnerEditExecute();
}

void TPartnerViewerForm::PartnerEditExecute()
{
    if (!m_query.isActive())
        return;
    // An empty list has nothing to edit, except just after PartnerAddExecute, when the new row is
    // not stored yet. Without the state test, the first partner could not be added to an empty
    // list.
    if (m_query.isEmpty() && m_query.state() != pel::DataSetState::Insert)
        return;
    auto *card = new TPartnerDetailForm(m_dm, window());
    card->ShowModal();
}

void TPartnerViewerForm::PartnerDeleteExecute()
{
    // Deletion acts on the current row, so a closed or empty dataset is left alone.
    if (!m_query.isActive() || m_query.isEmpty())
        return;
    m_query.remove();
}

void TPartnerViewerForm::PartnerBalanceExecute()
{
    // The form frees itself when closed.
    auto *form = new TPartnerBalanceForm(m_dm, window());
    // Opened with show, not exec, so the list stays usable beside it. It has to live on the heap,
    // since this method returns at once.
    form->show();
}

void TPartnerViewerForm::PartnerOptionsExecute()
{
    // This form is modal and can live on the stack, because exec returns only after it is closed.
    TOptionsForm form(m_dm, window());
    form.exec();
}

} // namespace partner
