#pragma once
// The document list's statement, built from the search panel's values without widgets or a
// database: the panel resolves the names to ids first (warehouses, the product code, category
// paths) and hands the plan here.

#include <QDate>
#include <QList>
#include <QString>

namespace document {

// The texts entered in the search panel.
struct DocumentSearchValues
{
    QString Type; // a caption of the type list ("Račun")
    QString Number;
    QString DateFrom, DateTo;
    QString Status; // "Proknjižen" or anything else
    QString Partner;
    QString Warehouse;
    QString ValuteDateFrom, ValuteDateTo;
    QString Product;
    QString ProductCode;
    QString Category;
    QString InWarehouse;
};

struct DocumentSearchPlan
{
    DocumentSearchValues Values;
    bool SearchByNameInDocument = false;
    int WarehouseID = 0;    // above 0: d.warehouseid
    int InWarehouseID = 0;  // above 0: d.inwarehouseid
    int ProductCodeID = -1; // above 0: di.productid (the code row is filled)
    bool NoCategory = false;
    QList<int> CategoryIDs;
    // A further page of the list: the documents after this one in the list order.
    bool After = false;
    QDate AfterDate; // null: the last row had no date
    int AfterID = 0;
};

// The list statement without its order: the fixed select, the item joins the filled keys need
// and the WHERE clause. Every text value is escaped and quoted; a LIKE matches the text
// literally at the start ('%', '_' and '\' are no wildcards).
QString DocumentListSQL(const DocumentSearchPlan &Plan);
// The order of the list: newest first, the later of one day first (documents without a date
// last).
QString DocumentListOrder();
// The condition of the rows after (Date, ID) in that order.
QString DocumentsAfter(const QDate &Date, int ID);
// A date typed as the user's short date ("15.03.2024") becomes "2024-03-15"; other text stays.
QString SearchDateText(const QString &Text);
// The literal LIKE prefix pattern, quoted.
QString LikePrefix(const QString &Text);

} // namespace document
