#pragma once
// The user card "Detalji o sigurnosti": the user's row, the account's administrator flag and
// password, the table grants by module and the named privileges.

#include <QList>

#include "forms/CustomDetailUnit.h"

#include "SecurityEntities.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QTimer;
class QTreeWidget;

namespace security {

class TSecurityDM;

class TSecurityDetailForm : public TCustomDetailForm
{
    Q_OBJECT
public:
    // Opens over UserZQ's current row, or the row being inserted.
    explicit TSecurityDetailForm(TSecurityDM &dm, QWidget *parent = nullptr);
    ~TSecurityDetailForm() override;

    // Posts the row when edited; then, for a user who is no administrator, the changed grants
    // and named privileges. False (after showing why) when something was refused.
    bool Apply();
    // The "idle" update of what may be used.
    void UpdateState();
    // The row's values into the editors.
    void LoadFields();

    void done(int r) override;

    QLineEdit *UsernameDBE = nullptr;
    QLineEdit *HostDBE = nullptr;
    QLineEdit *FirstnameDBE = nullptr;
    QLineEdit *LastnameDBE = nullptr;
    QLineEdit *AddressDBE = nullptr;
    QLineEdit *PhoneDBE = nullptr;
    QLineEdit *EmailDBE = nullptr;
    QCheckBox *ActiveDBCB = nullptr;
    QCheckBox *AdminCB = nullptr;
    QPushButton *PasswordButton = nullptr;
    QWidget *PrivilegesTS = nullptr;
    QWidget *ExtraTS = nullptr;
    QTreeWidget *PrivilegesLV = nullptr;
    QStackedWidget *PrivilegesPC = nullptr;
    QList<QListWidget *> PrivilegeLists; // one per entity: Čitanje, Dodavanje, Menjanje, Brisanje
    QTreeWidget *ExtraLV = nullptr;

    bool GrantsChanged = false;
    bool ExtrasChanged = false;
    TSecurityEntities Entities;

private:
    bool editing() const;
    void ensureEditing();
    void bindEdit(QLineEdit *edit, const char *field, int maxLength);
    void LoadSecurityEntities();
    void WriteSecurityEntities();
    void ReadSecurityEntities();
    void SaveSecurityEntities();
    void LoadExtraPrivileges();
    void SaveExtraPrivileges();
    bool CloseQuery();
    void PasswordButtonClick();

    TSecurityDM &m_dm;
    TSecurityModel m_model;
    QTimer *m_idle = nullptr;
    bool m_loading = false;
    bool m_closing = false;
};

} // namespace security
