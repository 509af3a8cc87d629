/*
 * Carries values both ways between widgets and dataset fields. Dataset signals lead to Refresh(),
 * which writes field texts into the widgets; widget signals lead to Store(), which starts an edit,
 * sets the field and refreshes. Two flags keep this from looping: m_storing mutes the dataset
 * signals during a store, m_refreshing mutes the widget signals that a refresh sets off.
 */
#include "forms/FieldBinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "forms/RunCommand.h"
#include "platform/DataSet.h"

namespace pel {

TFieldBinder::TFieldBinder(DataSet &dataSet, QObject *parent)
    : QObject(parent)
    , m_dataSet(dataSet)
{
    for (auto signal : {&DataSet::dataChanged, &DataSet::currentChanged, &DataSet::layoutChanged,
                        &DataSet::stateChanged})
        connect(&dataSet, signal, this, [this] {
            if (!m_storing)
                Refresh();
        });
}

// Gives an empty text for a closed dataset, a missing row or an unknown field, so Refresh() blanks
// such widgets instead of throwing.
QString TFieldBinder::FieldText(const QString &Field) const
{
    if (!m_dataSet.isActive() || (m_dataSet.isEmpty() && !m_dataSet.isEditing()))
        return {};
    pel::Field *f = m_dataSet.findField(Field);
    if (!f)
        return {};
    return f->isNumeric() || f->isDateTimeType() ? f->displayText() : f->asString();
}

void TFieldBinder::BeginEdit()
{
    if (m_dataSet.isEditing())
        return;
    if (m_dataSet.isEmpty())
        m_dataSet.append();
    else
        m_dataSet.edit();
}

void TFieldBinder::Store(const QString &Field, const QString &Text)
{
    m_storing = true;
    try {
        BeginEdit();
        pel::Field &f = m_dataSet.fieldByName(Field);
        // An emptied text field is stored as null, not as an empty string.
        if (f.isText())
            f.setValue(Text.isEmpty() ? QVariant() : QVariant(Text));
        else
            f.setAsString(Text);
    } catch (...) {
        // The flag is cleared first, then the widgets go back to what the field really holds
        // before the error travels on.
        m_storing = false;
        Refresh();
        throw;
    }
    m_storing = false;
    // A change handler may have set other fields (the city of a postal code).
    Refresh();
}

void TFieldBinder::Bind(QLineEdit *Edit, const QString &Field, bool Numeric)
{
    m_bindings.append({Edit, Field});
    // editingFinished also fires when nothing was changed; the comparison keeps merely leaving the
    // edit from starting an edit of the row.
    if (Numeric)
        connect(Edit, &QLineEdit::editingFinished, this, pel::Command([this, Edit, Field] {
                    if (!Edit->isReadOnly() && Edit->text() != FieldText(Field))
                        Store(Field, Edit->text());
                }));
    else
        connect(Edit, &QLineEdit::textEdited, this,
                pel::Command([this, Field](const QString &text) { Store(Field, text); }));
}

void TFieldBinder::Bind(QPlainTextEdit *Edit, const QString &Field)
{
    m_bindings.append({Edit, Field});
    // Unlike textEdited of a line edit, textChanged also fires for setPlainText(), so the refresh
    // flag has to be checked.
    connect(Edit, &QPlainTextEdit::textChanged, this, pel::Command([this, Edit, Field] {
                if (!m_refreshing && Edit->toPlainText() != FieldText(Field))
                    Store(Field, Edit->toPlainText());
            }));
}

void TFieldBinder::Bind(QComboBox *Box, const QString &Field)
{
    m_bindings.append({Box, Field});
    connect(Box, &QComboBox::currentTextChanged, this, pel::Command([this, Field](const QString &text) {
                if (!m_refreshing && text != FieldText(Field))
                    Store(Field, text);
            }));
}

void TFieldBinder::Bind(QCheckBox *Box, const QString &Field)
{
    m_bindings.append({Box, Field});
    connect(Box, &QCheckBox::toggled, this, pel::Command([this, Field](bool on) {
                if (!m_refreshing)
                    Store(Field, on ? QStringLiteral("y") : QStringLiteral("n"));
            }));
}

void TFieldBinder::Refresh()
{
    m_refreshing = true;
    for (const Binding &b : m_bindings) {
        // The QPointer turns null once its widget is destroyed.
        if (!b.widget)
            continue;
        const QString text = FieldText(b.field);
        if (auto *e = qobject_cast<QLineEdit *>(b.widget)) {
            // Setting an equal text would still move the cursor to the end while the user types.
            if (e->text() != text)
                e->setText(text);
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(b.widget)) {
            if (m->toPlainText() != text)
                m->setPlainText(text);
        } else if (auto *c = qobject_cast<QComboBox *>(b.widget)) {
            if (c->currentText() != text)
                c->setCurrentText(text);
        } else if (auto *x = qobject_cast<QCheckBox *>(b.widget)) {
            // Only "y" or "Y" ticks the box; "n", an empty text and other values clear it.
            x->setChecked(text.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0);
        }
    }
    m_refreshing = false;
}

} // namespace pel
