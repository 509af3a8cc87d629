/*
 * Turns document items into cash-register records and moves those records between three forms: a
 * list, a binary packet and an in-memory table. CollectPOSRecords builds the list from the
 * database, EncodePOSPacket and DecodePOSPacket convert it to and from bytes, and FillPOSTable and
 * POSTableRecords to and from table rows. All of them rely on the same order of six values, the
 * one in kFields. The packet describes its own fields in a header, and the decoder accepts only a
 * header equal to the one the encoder writes.
 */
#include "POSHandOff.h"

#include <QDataStream>
#include <QIODevice>
#include <QSet>
#include <QStringList>

#include "core/BetterRoundUnit.h"
#include "platform/CodePage.h"
#include "platform/Connection.h"
#include "platform/DataSet.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/MemTable.h"

namespace document {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'P', 'O', 'S', 'C', 'D', 'S'};
constexpr quint16 kVersion = 1;
// Counted in characters; it cuts the name, is stored as the field's size in the header and sets
// the decoder's length limit.
constexpr int kNameLength = 100;
// These numbers are written into the packet header, so changing one makes existing packets
// unreadable.
enum FieldType : quint8 { Int32 = 1, Float64 = 2, Text = 3 };

struct FieldDef
{
    const char *Name;
    FieldType Type;
    quint16 Size;
};
// Drives the header only. The record values are written and read by hand in the same order, so a
// change here needs the matching change in the encoder, the decoder and both table functions.
constexpr FieldDef kFields[] = {
    {"posid", Int32, 0},      {"posquantity", Float64, 0}, {"posname", Text, kNameLength},
    {"posprice", Float64, 0}, {"posoldprice", Float64, 0}, {"posdiscount", Float64, 0},
};

[[noreturn]] void damaged()
{
    throw pel::Error(QStringLiteral("Datoteka \"bill-pre.cds\" je oštećena."));
}

} // namespace

QList<TPOSRecord> CollectPOSRecords(pel::Connection &Connection, int WarehouseID, const QList<TPOSItem> &Items)
{
    QList<TPOSRecord> records;
    QSet<int> products;
    // The set keeps each product once in the statement, however many items name it; ids of 0 or
    // below are never looked up.
    for (const TPOSItem &item : Items)
        if (item.ProductID > 0)
            products.insert(item.ProductID);
    // Without this, the statement would end up with an empty IN list, which is not valid SQL.
    if (products.isEmpty())
        return records;
    QStringList ids;
    ids.reserve(products.size());
    // The ids are integers turned into digits, so joining them into the statement text needs no
    // quoting.
    for (int id : products)
        ids << QString::number(id);
    struct Row
    {
        int PLU;
        QString Name;
        double Price, TaxRate, Discount;
    };
    QHash<int, Row> rows;
    // The inner join drops products without a row for this warehouse, while the left joins keep
    // those that have no tax or detail row.
    const pel::SqlRows found = Connection.select(
        QStringLiteral("SELECT p.productid, p.kasaplu, p.name, pw.price, t.value, pd.maxretailrebate"
                       " FROM product AS p"
                       " JOIN productwarehouse AS pw ON pw.productid = p.productid AND pw.warehouseid = :warehouse"
                       " LEFT JOIN tax AS t ON t.taxid = p.taxid"
                       " LEFT JOIN productdetail AS pd ON pd.productid = p.productid"
                       " WHERE p.productid IN (%1) AND p.kasaplu > 0 AND p.active <> 'n' AND p.type <> 'm'")
            .arg(ids.join(QLatin1Char(','))),
        {{QStringLiteral("warehouse"), WarehouseID}});
    // When the joins return several rows for one product, the first one counts.
    for (const pel::SqlRow &r : found)
        if (!rows.contains(r[0].toInt()))
            rows.insert(r[0].toInt(), Row{r[1].toInt(), r[2].isNull() ? QStringLiteral("(nema)") : r[2].toString(),
                                          r[3].toDouble(), r[4].toDouble(), r[5].toDouble()});
    // Goes through the items again rather than the rows, which keeps item order and gives two
    // records when two items share a product.
    for (const TPOSItem &item : Items) {
        const auto it = rows.constFind(item.ProductID);
        if (it == rows.cend())
            continue;
        // Price is the item's own, while OldPrice comes from the warehouse price plus tax: 100
        // with a tax of 20 gives 120.
        records.append({it->PLU, item.Quantity, it->Name.left(kNameLength), item.NetPriceVAT,
                        BetterRoundTo(it->Price * (1 + it->TaxRate / 100), -2), it->Discount});
    }
    return records;
}

QByteArray EncodePOSPacket(const QList<TPOSRecord> &Records)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    out.writeRawData(kMagic, sizeof kMagic);
    out << kVersion << quint16(std::size(kFields));
    for (const FieldDef &f : kFields) {
        const QByteArray name(f.Name);
        out << quint8(name.size());
        // Raw bytes after a one-byte length; streaming the QByteArray itself would add Qt's own
        // length prefix and change the layout.
        out.writeRawData(name.constData(), int(name.size()));
        out << quint8(f.Type) << f.Size;
    }
    out << quint32(Records.size());
    for (const TPOSRecord &r : Records) {
        // The length written is that of the converted bytes. A record takes 38 bytes plus its
        // name: 4 for the PLU, 8 for the quantity, 2 for the length and 24 for the last three
        // numbers.
        const QByteArray name = pel::toCodePage(r.Name.left(kNameLength), 1250);
        out << qint32(r.PLU) << r.Quantity << quint16(name.size());
        out.writeRawData(name.constData(), int(name.size()));
        out << r.Price << r.OldPrice << r.Discount;
    }
    return bytes;
}

QList<TPOSRecord> DecodePOSPacket(const QByteArray &Bytes)
{
    QDataStream in(Bytes);
    // Byte order and precision must match the encoder's, or every number after the magic is
    // misread.
    in.setByteOrder(QDataStream::LittleEndian);
    in.setFloatingPointPrecision(QDataStream::DoublePrecision);
    char magic[sizeof kMagic];
    if (in.readRawData(magic, sizeof magic) != int(sizeof magic) || memcmp(magic, kMagic, sizeof magic) != 0)
        damaged();
    quint16 version = 0, fields = 0;
    in >> version >> fields;
    if (version != kVersion || fields != std::size(kFields))
        damaged();
    for (const FieldDef &f : kFields) {
        quint8 length = 0, type = 0;
        quint16 size = 0;
        in >> length;
        QByteArray name(length, '\0');
        in.readRawData(name.data(), length);
        in >> type >> size;
        // A header cut short also ends here, since the unread part of the name stays zero bytes
        // and cannot match.
        if (name != f.Name || type != f.Type || size != f.Size)
            damaged();
    }
    quint32 count = 0;
    in >> count;
    QList<TPOSRecord> records;
    // The status check ends the loop at the first short read, so a wrong count in a truncated
    // packet does not run on.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        TPOSRecord r;
        qint32 plu = 0;
        quint16 length = 0;
        in >> plu >> r.Quantity >> length;
        if (length > 4 * kNameLength)
            damaged();
        QByteArray name(length, '\0');
        in.readRawData(name.data(), length);
        in >> r.Price >> r.OldPrice >> r.Discount;
        r.PLU = plu;
        r.Name = pel::fromCodePage(name, 1250);
        records.append(r);
    }
    // A half-read last record may already be in the list, but throwing here discards it; bytes
    // left over after the last record are refused too.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        damaged();
    return records;
}

void FillPOSTable(pel::MemTable &POSCDS, const QList<TPOSRecord> &Records)
{
    if (!POSCDS.isActive())
        POSCDS.createDataSet();
    POSCDS.emptyDataSet();
    for (const TPOSRecord &r : Records)
        POSCDS.appendRecord({r.PLU, r.Quantity, r.Name, r.Price, r.OldPrice, r.Discount});
}

// Reads columns by position, in the order FillPOSTable appends them; an inactive table gives an
// empty list.
QList<TPOSRecord> POSTableRecords(pel::DataSet &POSCDS)
{
    QList<TPOSRecord> records;
    if (!POSCDS.isActive())
        return records;
    for (int row = 0; row < POSCDS.recordCount(); ++row)
        records.append({POSCDS.valueAt(row, 0).toInt(), POSCDS.valueAt(row, 1).toDouble(),
                        POSCDS.valueAt(row, 2).toString(), POSCDS.valueAt(row, 3).toDouble(),
                        POSCDS.valueAt(row, 4).toDouble(), POSCDS.valueAt(row, 5).toDouble()});
    return records;
}

} // namespace document
