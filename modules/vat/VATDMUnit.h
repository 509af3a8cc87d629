#pragma once
// The VAT module's data module: the records' query with its field rules and validations, the
// two books, the categories, the three VAT options with the closed-period rule, the books'
// warehouse filter, and the operations behind IVAT. The work sits in VATServices.h.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include "core/CustomDMUnit.h"
#include "platform/Connection.h"
#include "plugin/VATIntf.h"

#include "VATServices.h"

class IConsole;

namespace pel {
class DataSet;
class Query;
} // namespace pel

namespace vat {

class TVATDM : public TCustomDM
{
    Q_OBJECT
public:
    explicit TVATDM(QObject *parent = nullptr);
    ~TVATDM() override;

    void CreateFieldValidations() override;

    // The console the snap-in was given (lent; cleared when the snap-in goes).
    void SetConsole(IConsole *Console) { m_console = Console; }
    IConsole *Console() const { return m_console; }
    bool Connected() const;

    // Reads AutoCalculateTax, NotPrintAdvance and ChangeClosedPeriod (nothing without a connection).
    void LoadOptions();
    // Writes the three options and takes exactly what was written.
    void StoreOptions(bool AutoCalculate, bool NotPrint, const QDate &ClosedPeriod);
    // False, after the error box, when Date lies in the closed period.
    bool CheckClosedPeriod(const QDate &Date);
    bool ClosedPeriodSet() const { return ChangeClosedPeriod > NoClosedPeriod(); }

    int GetVatExtraIDByName(const QString &Name);
    // Copies one record with "field=value" overrides; the new record's id.
    int CopyVATItem(int VATItemID, const QStringList &Overrides);
    bool SpecificCategoryInDocumentVAT(int DocumentID);

    // IVAT's work without dialogs.
    // Opens VATItemZQ on the records the descriptor names (statement item, else document, else
    // record id); the number of rows.
    int OpenDescRecords(const TVATDesc &Desc);
    // Appends a record filled from the descriptor (opening the query when it is closed).
    void AppendFromDesc(const TVATDesc &Desc);
    // Appends and posts a record; false when the closed period refused it. A failed validation
    // raises its message with the new record dropped.
    bool CreateVATItem(const TVATDesc &Desc);
    // Removes a document's records; false when one of them lies in the closed period (after
    // the error box). Warns first when there are several.
    bool FreeVATItem(int DocumentID);

    // The books of a period ("yyyy-mm-dd" texts) under the warehouse filter.
    void OpenKIRKPR(const QString &From, const QString &To);
    void ResetWarehouseFilter() { Filter = WarehouseFilter(); }

    // Options.
    bool AutoCalculateTax = true;
    bool NotPrintAdvance = false;
    QDate ChangeClosedPeriod = NoClosedPeriod();

    WarehouseFilter Filter;

    pel::Query *VATItemZQ = nullptr;
    pel::Query *KIRZQ = nullptr;
    pel::Query *KPRZQ = nullptr;
    pel::Query *VATExtraZQ = nullptr;

private:
    void SetupFields();
    void ValueChange();
    void VATChange();
    void ExtraChange();
    bool KeepsGivenVAT() const;
    void VATItemZQBeforeDelete(pel::DataSet &ds);
    QString ExtraName(const QVariant &ID);

    IConsole *m_console = nullptr;
    bool m_busy = false;
    QHash<int, QString> m_extraNames;
    bool m_extraNamesRead = false;
};

// The statement of the record editor's query, without its condition.
QString VATItemSelect();

} // namespace vat
