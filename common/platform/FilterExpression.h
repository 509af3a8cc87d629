#pragma once
// Filter texts in the manner of Delphi datasets: comparisons of fields with literals
// joined by AND, OR, NOT and parentheses ("active=True", "ProductQuantity <> 0",
// "name LIKE 'Be*'", "status = 'p' AND (value > 100 OR value IS NULL)"). LIKE takes * or % for
// any run of characters and ? or _ for one; '=' with a text ending in '*' compares the start.

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

#include "pelcommon_export.h"

namespace pel {

class PELCOMMON_EXPORT FilterExpression
{
public:
    // Resolves a field name to its column, -1 when unknown.
    using FieldLookup = std::function<int(const QString &)>;

    // Parses text; throws pel::Error naming the problem when it is not a valid filter.
    FilterExpression(const QString &text, const FieldLookup &lookup, bool caseInsensitive = false);
    ~FilterExpression();
    FilterExpression(FilterExpression &&) noexcept;
    FilterExpression &operator=(FilterExpression &&) noexcept;

    bool matches(const QVector<QVariant> &row) const;
    // The same over a row read value by value (valueOf(field) gives the field's value).
    bool matches(const std::function<QVariant(int)> &valueOf) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
    bool m_caseInsensitive = false;
};

} // namespace pel
