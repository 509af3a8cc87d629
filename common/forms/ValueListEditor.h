#pragma once
// A two-column list of named values (key | value) with the keys read-only, as the search panels
// use it. Enter in the value column (while typing or not) commits the text and emits
// returnPressed.

#include <QPointer>
#include <QStringList>
#include <QTableWidget>

#include "pelcommon_export.h"

namespace pel {

class PELCOMMON_EXPORT ValueListEditor : public QTableWidget
{
    Q_OBJECT
public:
    explicit ValueListEditor(QWidget *parent = nullptr);

    // Appends a row; answers its index.
    int insertRow(const QString &key, const QString &value = {});
    void clearRows();
    QStringList keys() const;
    int rowOfKey(const QString &key) const;
    // The value of a key; empty for an unknown key.
    QString value(const QString &key) const;
    // Sets the value of a key; an unknown key is ignored.
    void setValue(const QString &key, const QString &value);
    QString valueAt(int row) const;
    void setValueAt(int row, const QString &value);
    // Focuses the value column of the current (or first) row.
    void focusValue();
    // Ends a running edit and keeps its text.
    void commitEdit();

Q_SIGNALS:
    void returnPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    QPointer<QWidget> m_editor;

    friend class ValueListDelegate;
};

} // namespace pel
