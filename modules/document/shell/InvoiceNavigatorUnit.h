#pragma once
// The document list's search panel: thirteen keys; "Pronađi" rebuilds the shared document list
// from the filled ones.

#include "forms/CustomNavigatorUnit.h"

#include "DocumentListSQL.h"

namespace document {

struct TDocumentShell;

class TInvoiceNavigatorForm : public TCustomNavigatorForm
{
    Q_OBJECT
public:
    explicit TInvoiceNavigatorForm(TDocumentShell &Shell, QWidget *parent = nullptr);

    void SetSearchProps() override;
    QString ParseSQL() override;
    // The search the filled keys describe, names resolved to ids.
    DocumentSearchPlan BuildPlan();
    void FindButtonClick() override;
    // The ellipsis button of a row (the key's caption).
    void SearchVLEEditButtonClick(const QString &Key);

    DocumentSearchValues Values() const;
    bool Prepared() const { return m_prepared; }
    // The warehouses chosen with the picker (0 when none).
    int WarehouseID() const { return m_warehouseID; }
    int InWarehouseID() const { return m_inWarehouseID; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pickWarehouse(const QString &Key, int &RememberedID);
    TDocumentShell &m_shell;
    int m_warehouseID = 0;
    int m_inWarehouseID = 0;
    bool m_prepared = false;
};

} // namespace document
