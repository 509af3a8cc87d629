/*
 * Edits one user account and saves it in up to three parts: the row, the table grants and the
 * extra privileges. Typing goes straight into the current record of UserZQ, while ticks stay in
 * the widgets, marked by GrantsChanged and ExtrasChanged, until a save reads them back. Entities,
 * the rows of PrivilegesLV, the pages of PrivilegesPC and PrivilegeLists share one index. The row
 * is posted first, because the other parts are stored under values read from it. m_loading marks
 * filling by code, and done() lets CloseQuery settle what is pending before the window goes.
 */
#include "SecurityDetailUnit.h"

#include <algorithm>

#include <QAction>
#include <QScrollBar>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "core/CustomDMUnit.h"
#include "platform/Command.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include "SecurityDMUnit.h"
#include "SecurityResourceStrings.h"

namespace security {

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Row order of each rights list. WriteSecurityEntities pairs row i with ManagedPrivileges()[i],
// and ReadSecurityEntities hands rows 0 to 3 to JoinTicked as select, insert, update, delete, so
// these orders must change together.
const char *const PrivilegeCaptions[] = {USR_PRIV_SELECT, USR_PRIV_INSERT, USR_PRIV_UPDATE, USR_PRIV_DELETE};

} // namespace

// UserZQ must already stand on its row or be in Insert, since its state decides here between an
// existing and a new account. dm is kept as a reference and must outlive the form. The pages are
// built before loading, because ticking AdminCB can run UpdateState, which touches them.
TSecurityDetailForm::TSecurityDetailForm(TSecurityDM &dm, QWidget *parent)
    : TCustomDetailForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("SecurityDetailForm"));
    setWindowTitle(QStringLiteral("Detalji o sigurnosti"));

    // Page one: the user's fields.
    auto *general = new QVBoxLayout(GeneralTS);
    auto *form = new QFormLayout;
    general->addLayout(form);
    const auto edit = [this, form](QLineEdit *&e, const char *name, const char *caption, const char *field, int maxLength) {
        e = new QLineEdit(GeneralTS);
        e->setObjectName(QLatin1String(name));
        form->addRow(QString::fromUtf8(caption), e);
        bindEdit(e, field, maxLength);
    };
    edit(UsernameDBE, "UsernameDBE", "Korisničko ime*", "username", 16);
    edit(HostDBE, "HostDBE", "Host*", "host", 50);
    edit(FirstnameDBE, "FirstnameDBE", "Ime*", "firstname", 50);
    edit(LastnameDBE, "LastnameDBE", "Prezime*", "lastname", 50);
    edit(AddressDBE, "AddressDBE", "Adresa", "address", 200);
    edit(PhoneDBE, "PhoneDBE", "Telefon", "phone", 100);
    edit(EmailDBE, "EmailDBE", "E-mail", "email", 100);
    ActiveDBCB = new QCheckBox(QStringLiteral("Aktivan"), GeneralTS);
    ActiveDBCB->setObjectName(QStringLiteral("ActiveDBCB"));
    form->addRow(QString(), ActiveDBCB);
    AdminCB = new QCheckBox(QStringLiteral("Administrator"), GeneralTS);
    AdminCB->setObjectName(QStringLiteral("AdminCB"));
    form->addRow(QString(), AdminCB);
    PasswordButton = new QPushButton(QStringLiteral("Lozinka..."), GeneralTS);
    PasswordButton->setObjectName(QStringLiteral("PasswordButton"));
    // A push button in a dialog is auto-default, so Enter in an editor could otherwise press it.
    PasswordButton->setAutoDefault(false);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(PasswordButton);
    passwordRow->addStretch();
    general->addLayout(passwordRow);
    general->addStretch();

    // setChecked does not send clicked, so LoadFields can tick the box without putting the row
    // into edit.
    connect(ActiveDBCB, &QCheckBox::clicked, this, pel::Command([this](bool checked) {
        if (m_loading)
            return;
        ensureEditing();
        m_dm.UserZQ->fieldByName(QStringLiteral("active")).setAsString(checked ? QStringLiteral("y") : QStringLiteral("n"));
        UpdateState();
    }));
    // toggled is sent by setChecked too, hence the m_loading test. The flag lives in the data
    // module and not in the row, so no edit is started.
    connect(AdminCB, &QCheckBox::toggled, this, [this](bool checked) {
        if (!m_loading)
            m_dm.UserIsAdmin = checked;
        UpdateState();
    });
    connect(PasswordButton, &QPushButton::clicked, this, pel::Command([this] { PasswordButtonClick(); }));

    // Page "Privilegije": the entities and, per entity, its four rights.
    PrivilegesTS = new QWidget(PageControl);
    PrivilegesTS->setObjectName(QStringLiteral("PrivilegesTS"));
    auto *privileges = new QHBoxLayout(PrivilegesTS);
    PrivilegesLV = new QTreeWidget(PrivilegesTS);
    PrivilegesLV->setObjectName(QStringLiteral("PrivilegesLV"));
    PrivilegesLV->setHeaderLabels({QStringLiteral("Ime"), QStringLiteral("Opis")});
    PrivilegesLV->setRootIsDecorated(false);
    PrivilegesLV->setColumnWidth(0, 120);
    PrivilegesLV->setColumnWidth(1, 250);
    PrivilegesPC = new QStackedWidget(PrivilegesTS);
    PrivilegesPC->setObjectName(QStringLiteral("PrivilegesPC"));
    privileges->addWidget(PrivilegesLV, 3);
    privileges->addWidget(PrivilegesPC, 1);
    PageControl->addTab(PrivilegesTS, QStringLiteral("Privilegije"));
    // Row n of the tree shows page n of the stack. The item is null when the tree is cleared, and
    // the page then stays.
    connect(PrivilegesLV, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            PrivilegesPC->setCurrentIndex(PrivilegesLV->indexOfTopLevelItem(item));
    });

    // Page "Dodatno": the named privileges.
    ExtraTS = new QWidget(PageControl);
    ExtraTS->setObjectName(QStringLiteral("ExtraTS"));
    auto *extra = new QVBoxLayout(ExtraTS);
    ExtraLV = new QTreeWidget(ExtraTS);
    ExtraLV->setObjectName(QStringLiteral("ExtraLV"));
    ExtraLV->setHeaderLabels({QStringLiteral("Dodatne privilegije")});
    ExtraLV->setRootIsDecorated(false);
    ExtraLV->setColumnWidth(0, 200);
    extra->addWidget(ExtraLV);
    PageControl->addTab(ExtraTS, QStringLiteral("Dodatno"));
    // Check states set from code send itemChanged too; m_loading keeps them from counting as the
    // user's changes.
    connect(ExtraLV, &QTreeWidget::itemChanged, this, [this] {
        if (!m_loading) {
            ExtrasChanged = true;
            UpdateState();
        }
    });

    // A refused save is reported here, inside the slot: nothing is thrown through the action.
    connect(CustomApply, &QAction::triggered, this, pel::Command([this] { Apply(); }));
    connect(CustomOK, &QAction::triggered, this, pel::Command([this] {
        if (Apply())
            done(QDialog::Accepted);
    }));
    // Only the row is rolled back here. Changed ticks keep their flags, so done() still asks about
    // them.
    connect(CustomCancel, &QAction::triggered, this, pel::Command([this] {
        if (editing())
            m_dm.UserZQ->cancel();
        LoadFields();
        done(QDialog::Rejected);
    }));

    // The card's opening state.
    m_loading = true;
    // A row being inserted has no account to look up yet, so its flag starts as false.
    const bool inserting = m_dm.UserZQ->state() == pel::DataSetState::Insert;
    if (inserting) {
        m_dm.UserIsAdmin = false;
    } else {
        m_dm.UserIsAdmin = m_dm.GetUserIsAdmin(m_dm.UserZQ->fieldByName(QStringLiteral("username")).asString(),
                                               m_dm.UserZQ->fieldByName(QStringLiteral("host")).asString());
    }
    AdminCB->setChecked(m_dm.UserIsAdmin);
    m_loading = false;
    // These loaders handle m_loading themselves. LoadSecurityEntities must come before
    // WriteSecurityEntities, which draws what is in Entities.
    LoadFields();
    LoadExtraPrivileges();
    LoadSecurityEntities();
    WriteSecurityEntities();
    PageControl->setCurrentIndex(0);
    // The name is typed first for a new user; it cannot change afterwards.
    (inserting ? UsernameDBE : FirstnameDBE)->setFocus();
    GrantsChanged = false;
    ExtrasChanged = false;

    connect(m_dm.UserZQ, &pel::DataSet::stateChanged, this, &TSecurityDetailForm::UpdateState);
    // Repeats UpdateState five times a second, to pick up changes that send none of the connected
    // signals, such as a new value of m_dm.UserIsAdmin.
    m_idle = new QTimer(this);
    m_idle->setInterval(200);
    connect(m_idle, &QTimer::timeout, this, &TSecurityDetailForm::UpdateState);
    m_idle->start();
    UpdateState();
    resize(620, 460);
}

// The dataset belongs to the data module, so an edit left open here would outlast the form.
TSecurityDetailForm::~TSecurityDetailForm()
{
    if (editing())
        m_dm.UserZQ->cancel();
}

bool TSecurityDetailForm::editing() const
{
    const pel::DataSetState s = m_dm.UserZQ->state();
    return s == pel::DataSetState::Edit || s == pel::DataSetState::Insert;
}

// Called before a field is written. In Insert or Edit it does nothing, so later keystrokes go on
// with the record already started.
void TSecurityDetailForm::ensureEditing()
{
    if (m_dm.UserZQ->state() == pel::DataSetState::Browse)
        m_dm.UserZQ->edit();
}

// Writes each edit into the field at once, so saving needs no collecting step. textEdited comes
// from the user and not from setText, which lets LoadFields fill the editor without starting an
// edit.
void TSecurityDetailForm::bindEdit(QLineEdit *edit, const char *field, int maxLength)
{
    edit->setMaxLength(maxLength);
    const QString name = QLatin1String(field);
    connect(edit, &QLineEdit::textEdited, this, pel::Command([this, name](const QString &value) {
        ensureEditing();
        pel::Field &f = m_dm.UserZQ->fieldByName(name);
        if (value.isEmpty())
            f.clear();
        else
            f.setAsString(value);
        UpdateState();
    }));
}

// Ends with m_loading false whatever it was before, so a caller cannot wrap this in a loading
// section of its own.
void TSecurityDetailForm::LoadFields()
{
    if (!m_dm.UserZQ->isActive())
        return;
    m_loading = true;
    const std::pair<QLineEdit *, const char *> edits[] = {
        {UsernameDBE, "username"}, {HostDBE, "host"},   {FirstnameDBE, "firstname"}, {LastnameDBE, "lastname"},
        {AddressDBE, "address"},   {PhoneDBE, "phone"}, {EmailDBE, "email"}};
    // A new row in an otherwise empty dataset still has fields to show, so editing() counts as
    // having a row. Without one the editors go blank and no field is read.
    const bool hasRow = !m_dm.UserZQ->isEmpty() || editing();
    for (const auto &[e, field] : edits)
        e->setText(hasRow ? m_dm.UserZQ->fieldByName(QLatin1String(field)).asString() : QString());
    ActiveDBCB->setChecked(hasRow && m_dm.UserZQ->fieldByName(QStringLiteral("active")).asString() == QLatin1String("y"));
    m_loading = false;
}

// Works from the dataset state, UserIsAdmin and the two flags and changes none of them, so it may
// run at any time. Username, host and the administrator box are open just for a new user. For an
// administrator both tick pages are closed, matching Apply, which then saves neither.
void TSecurityDetailForm::UpdateState()
{
    const bool inserting = m_dm.UserZQ->state() == pel::DataSetState::Insert;
    CustomApply->setEnabled(editing() || GrantsChanged || ExtrasChanged);
    UsernameDBE->setReadOnly(!inserting);
    HostDBE->setReadOnly(!inserting);
    AdminCB->setEnabled(inserting);
    PasswordButton->setVisible(!inserting);
    PageControl->setTabEnabled(PageControl->indexOf(PrivilegesTS), !m_dm.UserIsAdmin);
    PageControl->setTabEnabled(PageControl->indexOf(ExtraTS), !m_dm.UserIsAdmin);
}

// For a new user, or when either call fails, existing stays empty. EntitiesFromModel then counts
// no table as present and returns entities without rights.
void TSecurityDetailForm::LoadSecurityEntities()
{
    m_model.Clear();
    QSet<QString> existing;
    if (m_dm.UserZQ->state() != pel::DataSetState::Insert) {
        try {
            m_model = m_dm.LoadGrants(m_dm.UserZQ->fieldByName(QStringLiteral("username")).asString(),
                                      m_dm.UserZQ->fieldByName(QStringLiteral("host")).asString());
            existing = m_dm.ExistingTables();
        } catch (const pel::Error &) {
            // Whoever may not read the server's grant tables sees no ticks.
        }
    }
    Entities = EntitiesFromModel(m_model, existing);
}

void TSecurityDetailForm::WriteSecurityEntities()
{
    m_loading = true;
    PrivilegesLV->clear();
    // removeWidget takes a page out of the stack without deleting it. PrivilegeLists is emptied
    // right afterwards, because its pointers lead to the deleted pages.
    while (PrivilegesPC->count() > 0) {
        QWidget *w = PrivilegesPC->widget(0);
        PrivilegesPC->removeWidget(w);
        delete w;
    }
    PrivilegeLists.clear();
    for (const TSecurityEntity &e : Entities) {
        new QTreeWidgetItem(PrivilegesLV, {e.Name, e.Description});
        auto *list = new QListWidget(PrivilegesPC);
        list->setObjectName(QStringLiteral("PrivilegesCLB"));
        const QStringList held = SplitList(e.Privileges);
        for (int i = 0; i < 4; ++i) {
            auto *item = new QListWidgetItem(text(PrivilegeCaptions[i]), list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(held.contains(ManagedPrivileges()[i], Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
        }
        connect(list, &QListWidget::itemChanged, this, [this] {
            if (!m_loading) {
                GrantsChanged = true;
                UpdateState();
            }
        });
        PrivilegesPC->addWidget(list);
        PrivilegeLists << list;
    }
    // The longer module names would be cut at the designed width.
    PrivilegesLV->resizeColumnToContents(0);
    // Adds 8 pixels of slack but keeps the designed width as the minimum: a fitted width of 100
    // becomes 120, and 150 becomes 158.
    PrivilegesLV->setColumnWidth(0, std::max(PrivilegesLV->columnWidth(0) + 8, 120));
    PrivilegesLV->resizeColumnToContents(1);
    PrivilegesLV->setColumnWidth(1, std::max(PrivilegesLV->columnWidth(1) + 8, 250));
    // Leaves room for both columns, a vertical scroll bar and the frame on either side; columns of
    // 158 and 250 need 408 plus those.
    PrivilegesLV->setMinimumWidth(PrivilegesLV->columnWidth(0) + PrivilegesLV->columnWidth(1)
                                  + PrivilegesLV->verticalScrollBar()->sizeHint().width() + 2 * PrivilegesLV->frameWidth());
    if (PrivilegesLV->topLevelItemCount() > 0)
        PrivilegesLV->setCurrentItem(PrivilegesLV->topLevelItem(0));
    m_loading = false;
}

void TSecurityDetailForm::ReadSecurityEntities()
{
    for (int i = 0; i < static_cast<int>(Entities.size()) && i < PrivilegeLists.size(); ++i) {
        QListWidget *list = PrivilegeLists[i];
        const auto ticked = [list](int row) { return list->item(row)->checkState() == Qt::Checked; };
        // Rows 0 and 2 ticked give "Select,Update". No tick gives an empty string, which
        // EntitiesToModel takes as an entity not granted.
        Entities[static_cast<size_t>(i)].Privileges = JoinTicked(ticked(0), ticked(1), ticked(2), ticked(3));
    }
}

// Hands over the complete wanted model, not a list of changes. m_model and GrantsChanged are
// updated after the call, so an exception leaves the change pending for the next try.
void TSecurityDetailForm::SaveSecurityEntities()
{
    ReadSecurityEntities();
    TSecurityModel desired;
    EntitiesToModel(Entities, desired);
    m_dm.SaveGrants(m_dm.UserZQ->fieldByName(QStringLiteral("username")).asString(),
                    m_dm.UserZQ->fieldByName(QStringLiteral("host")).asString(), desired);
    m_model = desired;
    GrantsChanged = false;
}

// A row in Insert is loaded with -1 in place of its userid. On failure the list stays empty,
// because it is cleared first and the call returns before the first item is made.
void TSecurityDetailForm::LoadExtraPrivileges()
{
    m_loading = true;
    ExtraLV->clear();
    const bool inserting = m_dm.UserZQ->state() == pel::DataSetState::Insert;
    const int userId = inserting ? -1 : m_dm.UserZQ->fieldByName(QStringLiteral("userid")).asInteger();
    try {
        for (const ExtraPrivilege &p : m_dm.LoadExtraPrivileges(userId)) {
            auto *item = new QTreeWidgetItem(ExtraLV, {p.Description});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(0, p.Granted ? Qt::Checked : Qt::Unchecked);
            item->setData(0, Qt::UserRole, p.PrivilegeID);
        }
    } catch (const pel::Error &) {
    }
    m_loading = false;
}

// Passes the complete set of ticked ids. A new user must be posted before this, since userid is
// read from the row.
void TSecurityDetailForm::SaveExtraPrivileges()
{
    QList<int> ids;
    for (int i = 0; i < ExtraLV->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ExtraLV->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            ids << item->data(0, Qt::UserRole).toInt();
    }
    m_dm.SaveExtraPrivileges(m_dm.UserZQ->fieldByName(QStringLiteral("userid")).asInteger(), ids);
    ExtrasChanged = false;
}

// PostUser comes first because the later saves read username, host and userid from the row. Each
// of them clears its own flag on success, so if the second fails, the next call skips the grants
// already saved. EAbort ends the attempt without a message.
bool TSecurityDetailForm::Apply()
{
    try {
        if (editing())
            m_dm.PostUser();
        if (!m_dm.UserIsAdmin) {
            if (GrantsChanged)
                SaveSecurityEntities();
            if (ExtrasChanged)
                SaveExtraPrivileges();
        }
        LoadFields();
        UpdateState();
        return true;
    } catch (const EAbort &) {
    } catch (const pel::Error &e) {
        pel::MessageDlg(e.message(), pel::MessageKind::Error, pel::Ok);
    }
    UpdateState();
    return false;
}

// True lets the window close. Yes saves and closes if nothing was thrown, No drops what is
// pending, and any other answer keeps the window open.
bool TSecurityDetailForm::CloseQuery()
{
    if (!editing() && !GrantsChanged && !ExtrasChanged)
        return true;
    const int answer = pel::MessageDlg(text(CMN_SAVE_CHANGES_PROMT), pel::MessageKind::Confirmation, pel::YesNoCancel);
    if (answer == pel::mrYes) {
        try {
            if (editing())
                m_dm.PostUser();
            if (GrantsChanged)
                SaveSecurityEntities();
            if (ExtrasChanged)
                SaveExtraPrivileges();
            return true;
        } catch (const EAbort &) {
        } catch (const pel::Error &e) {
            pel::MessageDlg(e.message(), pel::MessageKind::Error, pel::Ok);
        }
        return false;
    }
    if (answer == pel::mrNo) {
        if (editing())
            m_dm.UserZQ->cancel();
        GrantsChanged = false;
        ExtrasChanged = false;
        return true;
    }
    return false;
}

// m_closing is set before the base call, because closing the window can lead back here and would
// ask again. It is not reset, so a closed card cannot be reused.
void TSecurityDetailForm::done(int r)
{
    if (m_closing)
        return;
    // Also reached from the window's close button, through Qt's own frames.
    bool close = false;
    // close stays false unless CloseQuery finishes and agrees, so an error on the way keeps the
    // card open.
    pel::RunCommand([&] { close = CloseQuery(); });
    if (!close)
        return;
    m_closing = true;
    m_idle->stop();
    TCustomDetailForm::done(r);
}

// UpdateState hides the button while the row is in Insert, so this works on a user that was stored
// before.
void TSecurityDetailForm::PasswordButtonClick()
{
    try {
        m_dm.UserChangePassword(m_dm.UserZQ->fieldByName(QStringLiteral("username")).asString(),
                                m_dm.UserZQ->fieldByName(QStringLiteral("host")).asString());
    } catch (const pel::Error &e) {
        pel::MessageDlg(e.message(), pel::MessageKind::Error, pel::Ok);
    }
}

} // namespace security
