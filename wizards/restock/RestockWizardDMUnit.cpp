/*
 * Builds an in-memory list of products whose stock has fallen to the minimum or below, with the
 * amount needed to reach the maximum. The constructor lays out the table, its sort indexes and a
 * guard against inserts. CreateList then refills it from one grouped query over warehouse ids such
 * as those ActiveWarehouses returns. The Creating flag links the two: rows can be inserted only
 * while CreateList has it set.
 */
#include "RestockWizardDMUnit.h"

#include <QStringList>

#include "core/BetterRoundUnit.h"
#include "platform/Connection.h"
#include "platform/Field.h"
#include "platform/MemTable.h"

namespace restockwizard {

namespace {
struct FieldDef {
    const char *name;
    QMetaType::Type type;
    int size;
    const char *label;
};
// The order matters: CreateList appends values by position, and productid must stay first because
// the index loop skips entry 0.
const FieldDef Fields[] = {
    {"productid", QMetaType::Int, 0, ""},
    {"ProductName", QMetaType::QString, 100, "Proizvod"},
    {"ProductCode", QMetaType::QString, 100, "Kod"},
    {"ProductForeignName", QMetaType::QString, 100, "Strano ime"},
    {"ProductManufCode", QMetaType::QString, 50, "Kod proizvođača"},
    {"ProductManufName", QMetaType::QString, 100, "Ime proizvođača"},
    {"CurrentAmount", QMetaType::Double, 0, "Trenutno"},
    {"SupplyAmount", QMetaType::Double, 0, "Nabavka"},
    {"MinimalAmount", QMetaType::Double, 0, "Minimalno"},
    {"MaximalAmount", QMetaType::Double, 0, "Maksimalno"},
};
} // namespace

TRestockWizardDM::TRestockWizardDM(pel::Connection *Connection, QObject *parent) : TCustomDM(parent)
{
    SupplyCDS = new pel::MemTable(this);
    SupplyCDS->setObjectName(QStringLiteral("SupplyCDS"));
    for (const FieldDef &f : Fields)
        SupplyCDS->addFieldDef(QString::fromUtf8(f.name), f.type, f.size);
    // Each visible column gets an ascending and a descending index, for example ProductNameA and
    // ProductNameD.
    for (int i = 1; i < int(std::size(Fields)); ++i) {
        const QString name = QString::fromUtf8(Fields[i].name);
        SupplyCDS->addIndex(name + QLatin1Char('A'), name);
        SupplyCDS->addIndex(name + QLatin1Char('D'), name, name);
    }
    SupplyCDS->createDataSet();
    for (const FieldDef &f : Fields) {
        pel::Field &field = SupplyCDS->fieldByName(QString::fromUtf8(f.name));
        field.setDisplayLabel(QString::fromUtf8(f.label));
        if (f.type == QMetaType::Double)
            field.setDisplayFormat(QStringLiteral("0.00#"));
    }
    SupplyCDS->fieldByName(QStringLiteral("productid")).setVisible(false);
    // Stops inserts from outside CreateList, such as a new row started in a grid; EAbort ends the
    // attempt.
    SupplyCDS->beforeInsert = [this](pel::DataSet &) {
        if (!Creating)
            throw EAbort();
    };
    DataModuleCreate();
    if (Connection)
        SetZConnection(Connection);
}

TRestockWizardDM::~TRestockWizardDM() = default;

QList<QPair<int, QString>> TRestockWizardDM::ActiveWarehouses()
{
    QList<QPair<int, QString>> list;
    for (const pel::SqlRow &row :
         connection().select(QStringLiteral("SELECT * FROM warehouse WHERE active = 'y' ORDER BY name")))
        list.append({row[QStringLiteral("warehouseid")].toInt(), row[QStringLiteral("name")].toString()});
    return list;
}

// Replaces the whole list; an empty WarehouseIDs leaves it empty.
void TRestockWizardDM::CreateList(const QList<int> &WarehouseIDs, bool OnlyActive)
{
    // The grid's read-only columns are read-only for the grid alone.
    QList<pel::Field *> readOnly;
    for (pel::Field *f : SupplyCDS->fields())
        if (f->isReadOnly()) {
            readOnly << f;
            f->setReadOnly(false);
        }
    // The destructor restores the state on every way out, including the early return and a failing
    // query. It moves to the first row before controls are enabled again.
    struct Flag {
        bool &flag;
        pel::DataSet &ds;
        QList<pel::Field *> &readOnly;
        ~Flag()
        {
            flag = false;
            for (pel::Field *f : readOnly)
                f->setReadOnly(true);
            ds.first();
            ds.enableControls();
        }
    } guard{Creating, *SupplyCDS, readOnly};
    Creating = true;
    SupplyCDS->disableControls();
    SupplyCDS->emptyDataSet();
    QStringList ids;
    for (int id : WarehouseIDs)
        ids << QString::number(id);
    // The table is already emptied here, and IN () with no ids would not be valid SQL.
    if (ids.isEmpty())
        return;
    // The stock condition works per warehouse before the sums. With amount 2, minimum 5 and
    // maximum 10 in one and amount 8 with the same limits in another, only the first counts:
    // current 2, supply 8.
    const pel::SqlRows rows = connection().select(
        QStringLiteral("SELECT p.productid,p.name,p.code,p.foreignname,p.manufcode,p.manufname,SUM(pw.amount) AS totamount,"
                       "SUM(pw.minstock) AS totminstock,SUM(pw.maxstock) AS totmaxstock,SUM(pw.maxstock - pw.amount) AS supplyamount "
                       "FROM product AS p INNER JOIN productwarehouse AS pw ON pw.productid = p.productid "
                       "WHERE pw.amount <= pw.minstock AND pw.warehouseid IN (%1) AND p.type IN ('r','m','p') %2 "
                       "GROUP BY p.productid ")
            .arg(ids.join(QLatin1Char(',')), OnlyActive ? QStringLiteral("AND p.active = 'y'") : QString()));
    for (const pel::SqlRow &row : rows) {
        const double supply = row[9].toDouble();
        // A supply that rounds to zero at three decimals, such as 0.0004, is skipped; the stored
        // value stays unrounded.
        if (BetterRoundTo(supply, -3) <= 0)
            continue;
        // Supply is the query's last column but comes second among the amounts in Fields, so
        // row[9] goes before row[7] and row[8].
        SupplyCDS->appendRecord({row[0], row[1], row[2], row[3], row[4], row[5], row[6].toDouble(), supply,
                                 row[7].toDouble(), row[8].toDouble()});
    }
}

} // namespace restockwizard
