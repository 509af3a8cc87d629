#pragma once
// The cash-register hand-off: the items of a document that the cash register can sell, as the
// file "bill-pre.cds" the cash-register program reads to prepare a sale. The byte layout is
// ours (docs/FILE_FORMATS.md, "bill-pre.cds").

#include <QByteArray>
#include <QList>
#include <QString>

namespace pel {
class Connection;
class DataSet;
class MemTable;
} // namespace pel

namespace document {

struct TPOSItem
{
    int ProductID = 0;
    double Quantity = 0;
    double NetPriceVAT = 0;
};

struct TPOSRecord
{
    int PLU = 0;
    double Quantity = 0;
    QString Name;
    double Price = 0;
    double OldPrice = 0;
    double Discount = 0;
    bool operator==(const TPOSRecord &) const = default;
};

// One record per item, in item order, whose product has a PLU above 0, is not inactive, is no
// material and has a stock row in the warehouse; one statement for all products.
QList<TPOSRecord> CollectPOSRecords(pel::Connection &Connection, int WarehouseID, const QList<TPOSItem> &Items);

// The records in the file's layout, and back (the reader throws pel::Error on a damaged file).
QByteArray EncodePOSPacket(const QList<TPOSRecord> &Records);
QList<TPOSRecord> DecodePOSPacket(const QByteArray &Bytes);

// Fills POSCDS (emptied first) with the records.
void FillPOSTable(pel::MemTable &POSCDS, const QList<TPOSRecord> &Records);
// The rows of POSCDS as records.
QList<TPOSRecord> POSTableRecords(pel::DataSet &POSCDS);

} // namespace document
