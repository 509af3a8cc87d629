#pragma once
// The dataset filter dialog ("Filter"): a field of the grid, an operator and a comparing value.
// The filter text follows the classic form "field OP value" ('text*' for "Počinje sa",
// '*text*' for "Sadrži reč"); the dataset gets a predicate built from the same parts.

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

#include "pelcommon_export.h"

class QComboBox;
class QLineEdit;
class QPushButton;
namespace pel {
class DataSet;
}

struct PELCOMMON_EXPORT TFilterOperator
{
    QString Caption;   // "Počinje sa"
    QString Operator;  // "LIKE"
};

// The operators offered for a number field and for a text or memo field.
PELCOMMON_EXPORT QList<TFilterOperator> FilterOperators(bool TextField);

struct PELCOMMON_EXPORT TFilterChoice
{
    QString FieldName;
    bool TextField = true;
    QString OperatorCaption;
    QString Value;

    // "name LIKE '*ab*'"; for numbers the value as entered.
    QString Expression() const;
    // The test of one record; throws pel::Error when the value does not suit the field.
    std::function<bool(const pel::DataSet &)> Predicate(const pel::DataSet &DataSet) const;
};

class PELCOMMON_EXPORT TFilterForm : public QDialog
{
    Q_OBJECT
public:
    struct Column
    {
        QString Caption;
        QString FieldName;
        bool TextField = true;
    };

    explicit TFilterForm(QWidget *parent = nullptr);

    // Offers the columns; the first is chosen. CurrentValue gives a field's value on the current
    // record (empty when the dataset has no rows).
    void SetColumns(const QList<Column> &Columns, std::function<QString(const QString &)> CurrentValue);
    TFilterChoice Choice() const;

    QComboBox *FieldCB = nullptr;
    QComboBox *OperatorCB = nullptr;
    QLineEdit *ValueEdit = nullptr;
    QPushButton *ApplyButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    void FieldCBChange();
    QList<Column> m_columns;
    std::function<QString(const QString &)> m_currentValue;
};
