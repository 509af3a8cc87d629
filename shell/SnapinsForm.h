#pragma once
// The package manager "Moduli": which snap-in packages the console loads at the next start, in
// which order, which have a navigation button, which opens first, and which wizard packages
// exist under which display names.

#include <QDialog>

#include "plugin/SecurityIntf.h"

class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace pel {
class Connection;
}

namespace shell {

class TConsole;

// Whether the connection's user holds the global select, insert, update, delete and reload
// rights with the grant option (the suite's administrator). Errors answer false.
bool CurrentUserIsAdministrator(pel::Connection &Connection);

class TSnapinsForm : public QDialog
{
    Q_OBJECT
public:
    TSnapinsForm(TConsole *Console, QWidget *Parent = nullptr);
    ~TSnapinsForm() override;

    // The buttons' work, callable without the buttons (they run the security step first).
    void AddPackage();
    void RemoveSelected();
    void MakeStartup();
    void MoveUp();
    void MoveDown();
    bool Changed() const { return m_changed; }

    QTabWidget *SnapinPC = nullptr;
    QTreeWidget *ModulesLV = nullptr;
    QTreeWidget *WizardsLV = nullptr;
    QPushButton *AddButton = nullptr;
    QPushButton *RemoveButton = nullptr;
    QPushButton *StartupButton = nullptr;
    QPushButton *UpButton = nullptr;
    QPushButton *DownButton = nullptr;
    QPushButton *CloseButton = nullptr;

public Q_SLOTS:
    void done(int Result) override;

private:
    void CreateWidgets();
    void ReadLists();
    bool OnModulesPage() const;
    QTreeWidget *CurrentList() const;
    // Finds the security module and logs in; with MarkSetting, records in the database that the
    // package list was worked on. Answers the security module (empty when missing).
    pel::IntfPtr<ISecurity> SecurityStep(bool MarkSetting);
    void StoreModuleList();
    void StoreVisibleList();
    void StoreWizardList();
    void StoreCurrentList();
    void MoveBy(int Delta);
    void AddModulePackage(const QString &FileName);
    void AddWizardPackage(const QString &FileName);
    QString StoredPath(const QString &FileName) const;

    TConsole *m_console;
    bool m_changed = false;
    bool m_closing = false;
};

} // namespace shell
