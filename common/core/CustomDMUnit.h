#pragma once
// The base of every module's data module: binds its queries to the connection it was given,
// validates fields before a post, checks a delete against the table of references between
// tables (deleting the cascading rows with it) and offers a few query helpers.
//
// A module derives from TCustomDM, creates its queries as children, fills FieldValidations in
// CreateFieldValidations and calls DataModuleCreate() at the end of its own constructor. Its
// datasets take CommonBeforePost and CommonBeforeDelete as hooks (HookDataSet does both).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

#include "core/RelationalIntegrityUnit.h"
#include "platform/Errors.h"
#include "core/Validator.h"
#include "pelcommon_export.h"

namespace pel {
class Connection;
class DataSet;
class Field;
class Query;
}

// A silent abort: the operation ends without a message (the user declined). Handlers that show
// pel::Error messages let this one pass quietly.
class PELCOMMON_EXPORT EAbort : public pel::Error
{
public:
    EAbort();
};

class PELCOMMON_EXPORT TCustomDM : public QObject
{
    Q_OBJECT

public:
    // The connection comes with the module (from ISecurity.GetConnection, lent); a data module
    // that opens its own connection (the security module's) binds it with SetZConnection.
    explicit TCustomDM(QObject *parent = nullptr);
    explicit TCustomDM(pel::Connection &Connection, QObject *parent = nullptr);
    ~TCustomDM() override;

    // CreateRelations, CreateFieldValidations, then the relational-integrity object and the
    // validator over the validations; binds the module's queries to its connection.
    void DataModuleCreate();

    pel::Connection *ZConnection() const { return m_connection; }
    // Keeps the connection (lent) and binds every query the data module owns to it.
    void SetZConnection(pel::Connection *Connection);

    // The module's own rules.
    virtual void CreateFieldValidations() = 0;
    // Fills Relations with the built-in table.
    virtual void CreateRelations();

    // The before-post hook: runs the validator over the dataset.
    void CommonBeforePost(pel::DataSet &DataSet);
    // The before-delete hook: asks for approval (anything but Yes ends the delete silently with
    // EAbort), then checks the relation table. The checks, the cascades and the master row's
    // own delete run in one transaction; a refusal raises CMN_RELATIONAL_INTEGRITY_ERR with
    // nothing changed.
    // A query that keeps its changes in memory gets only the checks here (a refusal is told at
    // once); its cascades and the master's delete wait for applyUpdates, through
    // CommonBeforeApplyDelete, so that cancelling the pending delete loses no detail rows.
    void CommonBeforeDelete(pel::DataSet &DataSet);
    // The apply-time half of a cached delete: the checks again (the data may have changed since)
    // and the cascades, inside the apply's transaction; a refusal raises
    // CMN_RELATIONAL_INTEGRITY_ERR, which rolls the whole apply back.
    void CommonBeforeApplyDelete(pel::Query &Query, const QVector<QVariant> &Values);
    // Installs both hooks on a dataset (and the apply-time delete hook on a query).
    void HookDataSet(pel::DataSet &DataSet);

    // "DocumentZQ" -> "document".
    static QString DSNameToTableName(const QString &Name);

    // The id the connection inserted last (SELECT LAST_INSERT_ID()); 0 when none.
    int GetLastInsertID();
    // Appends FieldName of every row of "SELECT [DISTINCT] FieldName FROM Table Condition ORDER
    // BY OrderBy" (OrderBy defaults to FieldName; Condition is a whole clause or empty).
    void GetFieldValues(const QString &FieldName, const QString &Table, QStringList &List, bool Distinct = false,
                        const QString &Condition = {}, const QString &OrderBy = {});
    // A field's value as an SQL literal: NULL, or the escaped text in single quotes.
    static QString GetFieldValue(const pel::Field &Field);
    // NULL, or the date as 'yyyy-mm-dd'.
    static QString GetDateFieldValue(const pel::Field &Field);
    // Copies the rows of Table that satisfy Condition as new rows, leaving out Table+"id" and
    // Table+"ts"; each "column=value" entry of Values sets that column in the copies ("NULL"
    // sets NULL). One statement; returns the number of rows copied.
    int CopyDataSet(const QString &Table, const QString &Condition, const QStringList &Values,
                    const QString &KeyField = {});
    // Appends up to Count free cash-register article numbers (product.kasaplu) in increasing
    // order. With Colibri, 704 to 706 are skipped and nothing above 4000 is given.
    void GetPLUs(QStringList &List, int Count, bool Colibri);

    TFieldValidations FieldValidations;
    TRelations Relations;
    std::unique_ptr<TRelationalIntegrity> RelationalIntegrity;
    std::unique_ptr<TValidator> Validator;

protected:
    pel::Connection &connection() const;

private:
    // Takes the query's apply-time delete hook; throws when other code already holds it.
    void installApplyDeleteHook(pel::Query &Query);
    QList<QPointer<pel::Query>> m_applyDeleteHooked;
    QPointer<pel::Connection> m_connection;
};

// The free-number step of GetPLUs over the numbers in use (sorted ascending).
PELCOMMON_EXPORT QStringList FreePLUs(const QList<qlonglong> &Used, int Count, bool Colibri);

// True when no other row of Table holds the field's value in FieldName (with Length >= 1: no
// other row's FieldName starts with the value's first Length characters), under the extra
// Condition joined with " AND ". A single matching row that is the record itself (same KeyField)
// passes. The comparison is exact: '%' and '_' in the value are no wildcards.
PELCOMMON_EXPORT bool TestUnique(pel::Field &Field, const QString &Table, const QString &FieldName,
                                 const QString &KeyField, const QString &Condition = {}, int Length = 0);
