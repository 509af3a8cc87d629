#pragma once
// Keeps edit widgets and the fields of one dataset together: a widget shows its field's value
// after every change of the dataset, and what the user types goes into the field (putting the
// dataset into edit first, or appending a row when it has none).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "pelcommon_export.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace pel {
class DataSet;
}

namespace pel {

class PELCOMMON_EXPORT TFieldBinder : public QObject
{
    Q_OBJECT
public:
    TFieldBinder(DataSet &dataSet, QObject *parent);

    // Text fields take each keystroke; numbers are read when the edit is left.
    void Bind(QLineEdit *Edit, const QString &Field, bool Numeric = false);
    void Bind(QPlainTextEdit *Edit, const QString &Field);
    void Bind(QComboBox *Box, const QString &Field);
    void Bind(QCheckBox *Box, const QString &Field); // 'y' / 'n'
    // Shows the widgets' fields again.
    void Refresh();
    // Puts the dataset into edit (or appends a row when it is empty).
    void BeginEdit();

private:
    struct Binding
    {
        QPointer<QWidget> widget;
        QString field;
    };
    QString FieldText(const QString &Field) const;
    void Store(const QString &Field, const QString &Text);
    DataSet &m_dataSet;
    QList<Binding> m_bindings;
    bool m_refreshing = false;
    bool m_storing = false;
};

} // namespace pel
