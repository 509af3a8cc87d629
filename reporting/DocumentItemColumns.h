// The item values a document print shows that the item queries do not select: the VAT amount of
// an issued item, and the sale value and margin of a received one. They are computed per row from
// the columns that are there, and only when the dataset has no column of that name itself.
#pragma once

#include <vector>

#include "engine/ReportData.h"
#include "pelreport_export.h"

namespace pel {

class PELREPORT_EXPORT DocumentItemColumns : public ReportDataSource {
public:
    // salePriceField: the selling price per unit without VAT ("price2" on receipts, "price" on
    // internal transfers).
    DocumentItemColumns(ReportDataSource *items, const QString &salePriceField);

    int fieldCount() const override;
    QString fieldName(int field) const override;
    QString displayLabel(int field) const override;
    QMetaType::Type fieldType(int field) const override;
    QString displayFormat(int field) const override;
    void beginRead() override { m_items->beginRead(); }
    void endRead() override { m_items->endRead(); }
    void first() override { m_items->first(); }
    void next() override { m_items->next(); }
    bool eof() const override { return m_items->eof(); }
    QVariant value(int field) const override;
    QString text(int field) const override;

private:
    enum class Kind { TaxValue, SaleValue, MarginValue };
    struct Extra {
        QString name;
        Kind kind;
    };
    double number(int field) const;

    ReportDataSource *m_items;
    int m_base = 0;
    std::vector<Extra> m_extra;
    int m_itemValue = -1, m_itemTotal = -1, m_price2 = -1, m_quantity = -1, m_supplyValue = -1;
};

}  // namespace pel
