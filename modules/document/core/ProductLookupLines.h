#pragma once
// The lines of the product look-up popup (fixed-width columns for a monospaced list) and the
// stock figures they show, read for every listed product in one statement.

#include <QHash>
#include <QList>
#include <QString>

#include "plugin/ProductIntf.h"

namespace pel {
class Connection;
}

namespace document {

enum class LookupLayout { PatternOrCode, Barcode };

struct LookupStock
{
    double Amount = 0;
    double FreeAmount = 0;
};

// One line. WarehouseID >= 1 adds stock and free stock (PatternOrCode only); NotAvailable
// marks a product without free stock that an invoice may not take.
QString ProductLookupLine(const TProductDesc &Product, LookupLayout Layout, int WarehouseID, const LookupStock &Stock,
                          bool NotAvailable);

// The lines of a whole list; a product is not available when DocType is "R", OnlyAvailable is
// set and its free stock is 0 or less.
QStringList ProductLookupLines(const TProductDescArr &Products, LookupLayout Layout, int WarehouseID,
                               const QHash<int, LookupStock> &Stock, const QString &DocType, bool OnlyAvailable);

// Stock and free stock (without reservations and reversals) of the products in one warehouse.
QHash<int, LookupStock> ReadLookupStock(pel::Connection &Connection, const TProductDescArr &Products, int WarehouseID);

} // namespace document
