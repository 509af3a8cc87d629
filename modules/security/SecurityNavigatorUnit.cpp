/*
 * Fills the search grid with the user criteria and turns the entered values into the query behind
 * the user list. The captions act as row keys: SetSearchProps inserts them and Search reads the
 * values back by the same constants. FindButtonClick passes those values through ParseSQL to the
 * data module's UserZQ, so the result lives there and not in this form.
 */
#include "SecurityNavigatorUnit.h"

#include <QComboBox>
#include <QStyledItemDelegate>

#include "forms/ValueListEditor.h"
#include "platform/Query.h"

#include "SecurityResourceStrings.h"

namespace security {

namespace {

// The pick list of the "Aktivan" criterion.
class ActivePickList : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("ActivePickList"));
        // The empty first entry lets the user leave the criterion unset.
        box->addItems({QString(), QString::fromUtf8(ACTIVE_Y_CAP), QString::fromUtf8(ACTIVE_N_CAP)});
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // findText gives -1 for a text that is not in the list; qMax turns that into 0, the empty
        // entry.
        box->setCurrentIndex(qMax(0, box->findText(index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }
};

} // namespace

TSecurityNavigatorForm::TSecurityNavigatorForm(TSecurityDM &dm, QWidget *parent)
    : TCustomNavigatorForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("SecurityNavigatorForm"));
    // A virtual call made while the base class is being constructed would not reach this override,
    // so the rows are set up here.
    SetSearchProps();
}

void TSecurityNavigatorForm::SetSearchProps()
{
    // Clearing first keeps a repeated call from adding the rows twice.
    SearchVLE->clearRows();
    for (const char *caption : {USR_USERNAME, USR_FIRSTNAME, USR_LASTNAME, USR_HOST})
        SearchVLE->insertRow(QString::fromUtf8(caption));
    const int active = SearchVLE->insertRow(QString::fromUtf8(USR_ACTIVE));
    // The view does not take ownership of a row delegate; the SearchVLE parent is what deletes it.
    SearchVLE->setItemDelegateForRow(active, new ActivePickList(SearchVLE));
    TCustomNavigatorForm::SetSearchProps();
}

UserSearch TSecurityNavigatorForm::Search() const
{
    UserSearch s;
    s.Username = SearchValue(QString::fromUtf8(USR_USERNAME));
    s.FirstName = SearchValue(QString::fromUtf8(USR_FIRSTNAME));
    s.LastName = SearchValue(QString::fromUtf8(USR_LASTNAME));
    s.Host = SearchValue(QString::fromUtf8(USR_HOST));
    s.Active = SearchValue(QString::fromUtf8(USR_ACTIVE));
    return s;
}

QString TSecurityNavigatorForm::ParseSQL()
{
    return TSecurityDM::SearchSQL(Search());
}

void TSecurityNavigatorForm::FindButtonClick()
{
    TCustomNavigatorForm::FindButtonClick();
    pel::Query &q = *m_dm.UserZQ;
    // The old result is closed before the statement is replaced; sorting and moving to the first
    // row need the newly opened one.
    q.close();
    q.setSql(ParseSQL());
    q.open();
    q.setSort(QStringLiteral("username asc"));
    q.first();
}

} // namespace security
