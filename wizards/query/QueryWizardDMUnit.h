#pragma once
// The query wizard's data: the stored queries (rows of the settings table under "CustomReport"),
// the parameter rows of the chosen query, and the running of its statements.

#include <QList>
#include <QString>
#include <QStringList>

#include "core/CustomDMUnit.h"
#include "platform/Connection.h"
#include "plugin/PelInterfaces.h"

namespace pel {
class Query;
}

namespace querywizard {

// One row of the parameter editor and its value.
struct TParamObject
{
    enum Kind { Typed, Button, Filled, List };
    QString Name;
    int TypeIndex = -1;
    Kind RowKind = Typed;
    QString Text;        // what the row shows
    QString Value;       // what a picker set (button rows)
    QStringList PickList;
};

class TQueryWizardDM : public TCustomDM
{
    Q_OBJECT
public:
    // Console: for the logged-in user, the rights and the lists (lent for the wizard's run).
    explicit TQueryWizardDM(pel::Connection *Connection, const pel::IntfPtr<IConsole> &Console,
                            QObject *parent = nullptr);
    ~TQueryWizardDM() override;

    void CreateFieldValidations() override {}
    void CreateRelations() override {}

    pel::Query *ReportsZQ = nullptr;
    pel::Query *ResultZQ = nullptr;

    // Reads the stored queries whose name contains Filter (all for an empty one).
    void FilterReports(const QString &Filter);
    // Whether the user may add, change and delete stored queries.
    bool CanEditReports();

    // The current stored query's text cut into segments, and one parameter row per name.
    void ParseParams();
    void ParseParamsOf(const QString &Text);
    void InsertParamInVLE(const QString &Inner);
    // False (nothing changed, nothing shown) when a row is empty or a value does not fit its
    // type (then with a message naming the parameter).
    bool PutParamValuesInSQL();
    // Runs the statements; EAbort after a refusal (the refusals are shown), pel::Error with the
    // server's message when a statement fails.
    void ExecuteReport();
    QString GetReportDescription() const;
    bool CheckIfTableExists(const QString &Name);
    void FreeParamObjectsAndStrings();

    QList<TParamObject> Params;
    const QStringList &SourceSegments() const { return m_source; }
    const QStringList &WorkingSegments() const { return m_working; }
    // The statements of the last run, in order.
    QStringList LastStatements;

private:
    pel::IntfPtr<IConsole> m_console;
    QStringList m_source;
    QStringList m_working;
};

} // namespace querywizard
