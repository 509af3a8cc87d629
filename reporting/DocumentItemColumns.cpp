#include "DocumentItemColumns.h"

namespace pel {

DocumentItemColumns::DocumentItemColumns(ReportDataSource *items, const QString &salePriceField) : m_items(items)
{
    m_base = items->fieldCount();
    m_itemValue = items->indexOf(QStringLiteral("itemvalue"));
    m_itemTotal = items->indexOf(QStringLiteral("ItemTotal"));
    m_price2 = items->indexOf(salePriceField);
    m_quantity = items->indexOf(QStringLiteral("quantity"));
    m_supplyValue = items->indexOf(QStringLiteral("SupplyValue"));
    auto add = [&](const char *name, Kind kind, bool possible) {
        if (possible && items->indexOf(QString::fromLatin1(name)) < 0)
            m_extra.push_back({QString::fromLatin1(name), kind});
    };
    // Issued items: ItemTotal is the value with VAT, itemvalue the value without it.
    add("ItemTaxValue", Kind::TaxValue, m_itemValue >= 0 && m_itemTotal >= 0);
    // Received and transferred items: the selling price per unit, SupplyValue the supply value.
    add("SaleValue", Kind::SaleValue, m_price2 >= 0 && m_quantity >= 0);
    add("MarginValue", Kind::MarginValue, m_price2 >= 0 && m_quantity >= 0 && m_supplyValue >= 0);
}

int DocumentItemColumns::fieldCount() const
{
    return m_base + int(m_extra.size());
}

QString DocumentItemColumns::fieldName(int field) const
{
    return field < m_base ? m_items->fieldName(field) : m_extra[size_t(field - m_base)].name;
}

QString DocumentItemColumns::displayLabel(int field) const
{
    return field < m_base ? m_items->displayLabel(field) : fieldName(field);
}

QMetaType::Type DocumentItemColumns::fieldType(int field) const
{
    return field < m_base ? m_items->fieldType(field) : QMetaType::Double;
}

QString DocumentItemColumns::displayFormat(int field) const
{
    return field < m_base ? m_items->displayFormat(field) : QStringLiteral("#,##0.00");
}

double DocumentItemColumns::number(int field) const
{
    return field < 0 ? 0.0 : m_items->value(field).toDouble();
}

QVariant DocumentItemColumns::value(int field) const
{
    if (field < m_base)
        return m_items->value(field);
    if (m_items->eof())
        return {};
    switch (m_extra[size_t(field - m_base)].kind) {
    case Kind::TaxValue:
        return number(m_itemTotal) - number(m_itemValue);
    case Kind::SaleValue:
        return number(m_price2) * number(m_quantity);
    case Kind::MarginValue:
        return number(m_price2) * number(m_quantity) - number(m_supplyValue);
    }
    return {};
}

QString DocumentItemColumns::text(int field) const
{
    return field < m_base ? m_items->text(field) : ReportDataSource::text(field);
}

}  // namespace pel
