#pragma once
// The restock list: for the chosen warehouses, every product at or below its minimum with the
// quantity that brings it up to its maximum, in the client dataset SupplyCDS. Writes nothing.

#include <QList>
#include <QPair>
#include <QString>

#include "core/CustomDMUnit.h"
#include "platform/Connection.h"

namespace pel {
class MemTable;
}

namespace restockwizard {

class TRestockWizardDM : public TCustomDM
{
    Q_OBJECT
public:
    explicit TRestockWizardDM(pel::Connection *Connection = nullptr, QObject *parent = nullptr);
    ~TRestockWizardDM() override;
    void CreateFieldValidations() override {}
    void CreateRelations() override {}

    // The active warehouses by name: id and name.
    QList<QPair<int, QString>> ActiveWarehouses();
    // Fills SupplyCDS from one grouped statement over the warehouses' stock rows.
    void CreateList(const QList<int> &WarehouseIDs, bool OnlyActive);

    pel::MemTable *SupplyCDS = nullptr;
    // Set while the list is built; new rows are refused silently otherwise.
    bool Creating = false;
};

} // namespace restockwizard
