/*
 * Describes the invoice XML as data: the header and item columns with types and widths, a separate
 * writing order for each, and the columns that hold dates. The description is built once, on the
 * first call of format(), and each TVIFParser passes it to ExchangeParser with its two dataset
 * names. Loading and saving are left to the inherited methods, so a change to the columns is made
 * in makeFormat alone.
 */
#include "exchange/VIFParserUnit.h"

#include "exchange/ExchangeXml.h"
#include "platform/MemTable.h"

namespace {

pel::ExchangeColumn text(const char *name, int size)
{
    return {QString::fromLatin1(name), QMetaType::QString, size};
}

// Size 0 stands where text columns give their width.
pel::ExchangeColumn number(const char *name)
{
    return {QString::fromLatin1(name), QMetaType::Double, 0};
}

pel::ExchangeFormat makeFormat()
{
    pel::ExchangeFormat f;
    f.root = QStringLiteral("vendrelinvoice");
    f.version = QStringLiteral("1.1");
    // These 28 names are the same set as in detailOrder but in another sequence: "docreturn" is
    // last here and sixteenth there. A column added, renamed or removed here needs the same change
    // there, with the same spelling.
    f.detail = {
        text("number", 50), text("date", 8), text("valutedate", 8), text("issuedate", 8),
        text("currency", 3), text("inputcurrency", 3), text("comment", 255), text("invoicetype", 30),
        text("partnername", 100), text("partnercode", 30), text("partneraddress", 255), text("partnerzip", 20),
        text("partnercity", 50), text("partneraddressaddress", 180), text("partneraddresszip", 20),
        text("partneraddresscity", 50), text("warehousename", 50), text("inwarehousename", 50),
        text("companyname", 100), text("companycode", 30), text("companyaddress", 255), text("companyzip", 20),
        text("companycity", 50), text("companyaccount", 50), text("companyphone", 100),
        text("relateddocumentnumber", 50), text("relateddocumentnumber2", 50), text("docreturn", 1),
    };
    // Rebate, special rebate, margin and cost each take two columns, a number and a one-character
    // type that belongs with it.
    f.item = {
        text("productcode", 50), text("productbarcode", 50), text("productname", 255), number("productquantity"),
        number("producttaxpercent"), number("productprice"), text("productunit", 15), number("productintaxpercent"),
        number("productrebatevalue"), text("productrebatetype", 1), number("productmarginevalue"),
        text("productmarginetype", 1), number("productspecialrebatevalue"), text("productspecialrebatetype", 1),
        number("productcostvalue"), text("productcosttype", 1), number("productprice2"), number("productitemvalue"),
        text("productnote", 50), text("productcategory", 50), text("productdescription", 255),
    };
    // Written in the order of the document module's writer, the extra columns last.
    f.detailOrder = QStringList{
        QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("valutedate"), QStringLiteral("issuedate"),
        QStringLiteral("currency"), QStringLiteral("inputcurrency"), QStringLiteral("invoicetype"),
        QStringLiteral("comment"), QStringLiteral("companyname"), QStringLiteral("companycode"),
        QStringLiteral("companyaddress"), QStringLiteral("companyzip"), QStringLiteral("companycity"),
        QStringLiteral("companyphone"), QStringLiteral("companyaccount"), QStringLiteral("docreturn"),
        QStringLiteral("warehousename"), QStringLiteral("inwarehousename"), QStringLiteral("partnername"),
        QStringLiteral("partnercode"), QStringLiteral("partneraddress"), QStringLiteral("partnerzip"),
        QStringLiteral("partnercity"), QStringLiteral("partneraddressaddress"), QStringLiteral("partneraddresszip"),
        QStringLiteral("partneraddresscity"), QStringLiteral("relateddocumentnumber"),
        QStringLiteral("relateddocumentnumber2"),
    };
    // Holds the same 21 names as the item columns, rearranged: "productunit" is seventh there and
    // fourth here. A value and its type need not be neighbours, since "productcosttype" comes
    // seventh and "productcostvalue" sixteenth, so pair them by name and not by position.
    f.itemOrder = QStringList{
        QStringLiteral("productcode"), QStringLiteral("productbarcode"), QStringLiteral("productname"),
        QStringLiteral("productunit"), QStringLiteral("productquantity"), QStringLiteral("producttaxpercent"),
        QStringLiteral("productcosttype"), QStringLiteral("productrebatevalue"), QStringLiteral("productrebatetype"),
        QStringLiteral("productspecialrebatevalue"), QStringLiteral("productspecialrebatetype"),
        QStringLiteral("productmarginetype"), QStringLiteral("productprice"), QStringLiteral("productprice2"),
        QStringLiteral("productitemvalue"), QStringLiteral("productcostvalue"), QStringLiteral("productmarginevalue"),
        QStringLiteral("productintaxpercent"), QStringLiteral("productnote"), QStringLiteral("productcategory"),
        QStringLiteral("productdescription"),
    };
    // The three columns are declared above as plain text of width 8; this list is what marks them
    // as dates, so a new date column has to be entered in it too.
    f.dateColumns = QStringList{QStringLiteral("date"), QStringLiteral("valutedate"), QStringLiteral("issuedate")};
    return f;
}

} // namespace

const pel::ExchangeFormat &TVIFParser::format()
{
    static const pel::ExchangeFormat f = makeFormat();
    return f;
}

// format() is static, so it can be called here before the base object is built. The two dataset
// names match the public members InvoiceDetailDS and InvoiceItemDS.
TVIFParser::TVIFParser(QObject *owner)
    : ExchangeParser(format(), QStringLiteral("VIFParser"), QStringLiteral("InvoiceDetailDS"),
                     QStringLiteral("InvoiceItemDS"), owner)
{
}

void TVIFParser::LoadInvoice(const QString &FileName)
{
    loadFile(FileName);
}

void TVIFParser::SaveInvoice(const QString &FileName)
{
    saveFile(FileName);
}
