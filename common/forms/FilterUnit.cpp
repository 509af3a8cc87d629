/*
 * Turns a field, an operator and a value into a filter: as text in Expression(), as a test of one
 * record in Predicate(). The dialog only gathers the parts; a change of field reloads the
 * operators and the value, and Choice() reads the widgets into a TFilterChoice. Operators are
 * recognised by caption, because two of them share LIKE, so the captions offered and those
 * compared in the helpers must stay identical.
 */
#include "forms/FilterUnit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "platform/DataSet.h"
#include "platform/Errors.h"
#include "platform/Format.h"

QList<TFilterOperator> FilterOperators(bool TextField)
{
    if (TextField)
        return {{QStringLiteral("Počinje sa"), QStringLiteral("LIKE")},
                {QStringLiteral("Je(jednako)"), QStringLiteral("=")},
                {QStringLiteral("Različito od"), QStringLiteral("<>")},
                {QStringLiteral("Sadrži reč"), QStringLiteral("LIKE")}};
    return {{QStringLiteral("Je(jednako)"), QStringLiteral("=")},
            {QStringLiteral("Različito od"), QStringLiteral("<>")},
            {QStringLiteral("Manje od"), QStringLiteral("<")},
            {QStringLiteral("Manje ili jednako"), QStringLiteral("<=")},
            {QStringLiteral("Veće od"), QStringLiteral(">")},
            {QStringLiteral("Veće ili jednako"), QStringLiteral(">=")}};
}

namespace {

// Searches only the list for the field's kind, so "Manje od" on a text field throws, as does the
// empty caption of a dialog without columns.
QString operatorOf(const TFilterChoice &choice)
{
    for (const TFilterOperator &op : FilterOperators(choice.TextField))
        if (op.Caption == choice.OperatorCaption)
            return op.Operator;
    throw pel::Error(QStringLiteral("Nepoznat operator filtera."));
}

// Adds the wildcards that tell the two LIKE operators apart: "ab" becomes "ab*" for "Počinje sa"
// and "*ab*" for "Sadrži reč".
QString comparingText(const TFilterChoice &choice)
{
    if (choice.OperatorCaption == QStringLiteral("Počinje sa"))
        return choice.Value + QLatin1Char('*');
    if (choice.OperatorCaption == QStringLiteral("Sadrži reč"))
        return QLatin1Char('*') + choice.Value + QLatin1Char('*');
    return choice.Value;
}

// Tries the current format settings first and the invariant ones only if that fails.
bool parseNumber(const QString &text, double &value)
{
    const QString t = text.trimmed();
    if (pel::TryStrToFloat(t, value))
        return true;
    return pel::TryStrToFloat(t, value, pel::FormatSettings::invariant());
}

} // namespace

QString TFilterChoice::Expression() const
{
    const QString op = operatorOf(*this);
    QString value;
    if (TextField) {
        // Wildcards go in first, then quotes are doubled: d'or with "Počinje sa" gives 'd''or*'.
        QString quoted = comparingText(*this);
        quoted.replace(QLatin1Char('\''), QLatin1String("''"));
        value = QLatin1Char('\'') + quoted + QLatin1Char('\'');
    } else {
        value = Value;
    }
    return FieldName + QLatin1Char(' ') + op + QLatin1Char(' ') + value;
}

// Resolves the operator, field index and value once, so errors surface here and not in the middle
// of filtering. The returned function holds copies and does not need this choice any more, but it
// relies on the field keeping its index.
std::function<bool(const pel::DataSet &)> TFilterChoice::Predicate(const pel::DataSet &DataSet) const
{
    const QString op = operatorOf(*this);
    const int field = DataSet.fieldByName(FieldName).index();
    if (TextField) {
        const QString text = comparingText(*this);
        if (op == QLatin1String("LIKE")) {
            // Escaping makes the typed characters literal, then each escaped star becomes ".*":
            // "a.b*" turns into "a\.b.*". Stars typed by the user therefore work as wildcards too.
            // The pattern is anchored to cover the whole value, and the dot also matches line
            // breaks, as in memo texts.
            const QRegularExpression re(
                QRegularExpression::anchoredPattern(
                    QRegularExpression::escape(text).replace(QLatin1String("\\*"), QLatin1String(".*"))),
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
            return [field, re](const pel::DataSet &ds) {
                const pel::Field &f = ds.field(field);
                return !f.isNull() && re.match(f.asString()).hasMatch();
            };
        }
        // Unlike LIKE, these two comparisons are case-sensitive.
        const bool equal = op == QLatin1String("=");
        return [field, text, equal](const pel::DataSet &ds) {
            const pel::Field &f = ds.field(field);
            // A null field fails "<>" as well as "=".
            if (f.isNull())
                return false;
            // For "<>" equal is false, so the record passes when the texts differ.
            return (f.asString() == text) == equal;
        };
    }
    double number = 0;
    if (!parseNumber(Value, number))
        throw pel::Error(QStringLiteral("Ovo nije ispravan broj!"));
    return [field, number, op](const pel::DataSet &ds) {
        const pel::Field &f = ds.field(field);
        if (f.isNull())
            return false;
        const double v = f.asFloat();
        if (op == QLatin1String("="))
            return v == number;
        if (op == QLatin1String("<>"))
            return v != number;
        if (op == QLatin1String("<"))
            return v < number;
        if (op == QLatin1String("<="))
            return v <= number;
        if (op == QLatin1String(">"))
            return v > number;
        // Only ">=" is left here, since operatorOf() returns nothing outside the six number
        // operators.
        return v >= number;
    };
}

TFilterForm::TFilterForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FilterForm"));
    setWindowTitle(QStringLiteral("Filter"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    FieldCB = new QComboBox(this);
    FieldCB->setObjectName(QStringLiteral("FieldCB"));
    OperatorCB = new QComboBox(this);
    OperatorCB->setObjectName(QStringLiteral("OperatorCB"));
    ValueEdit = new QLineEdit(this);
    ValueEdit->setObjectName(QStringLiteral("ValueEdit"));
    form->addRow(QStringLiteral("polje:"), FieldCB);
    form->addRow(QStringLiteral("filter operator:"), OperatorCB);
    form->addRow(QStringLiteral("vrednost poređenja:"), ValueEdit);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ApplyButton = new QPushButton(QStringLiteral("&Primeni"), this);
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    ApplyButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Otkaži"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Keeps Enter on the apply button even while this one has the focus.
    CancelButton->setAutoDefault(false);
    buttons->addWidget(ApplyButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    connect(FieldCB, &QComboBox::currentIndexChanged, this, [this] { FieldCBChange(); });
    connect(ApplyButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TFilterForm::SetColumns(const QList<Column> &Columns, std::function<QString(const QString &)> CurrentValue)
{
    m_columns = Columns;
    m_currentValue = std::move(CurrentValue);
    // Clearing and filling the box would otherwise call FieldCBChange() along the way; it is
    // called once below, when the list is complete.
    const QSignalBlocker block(FieldCB);
    FieldCB->clear();
    for (const Column &c : Columns)
        FieldCB->addItem(c.Caption);
    FieldCB->setCurrentIndex(Columns.isEmpty() ? -1 : 0);
    FieldCBChange();
}

// Combo box indexes are used directly as indexes into m_columns, so both must keep the same order.
// The old operators go first, which leaves the box empty when no field is chosen.
void TFilterForm::FieldCBChange()
{
    OperatorCB->clear();
    const int i = FieldCB->currentIndex();
    if (i < 0 || i >= m_columns.size())
        return;
    for (const TFilterOperator &op : FilterOperators(m_columns.at(i).TextField))
        OperatorCB->addItem(op.Caption);
    OperatorCB->setCurrentIndex(0);
    // Replaces whatever was typed for the previous field.
    if (m_currentValue)
        ValueEdit->setText(m_currentValue(m_columns.at(i).FieldName));
}

TFilterChoice TFilterForm::Choice() const
{
    TFilterChoice choice;
    const int i = FieldCB->currentIndex();
    // Without a chosen column the field name stays empty and the choice counts as a text field.
    if (i >= 0 && i < m_columns.size()) {
        choice.FieldName = m_columns.at(i).FieldName;
        choice.TextField = m_columns.at(i).TextField;
    }
    choice.OperatorCaption = OperatorCB->currentText();
    choice.Value = ValueEdit->text();
    return choice;
}
