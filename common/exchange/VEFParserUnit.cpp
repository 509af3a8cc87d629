/*
 * Describes the errand XML as data: root, version, the header and item columns with their types
 * and widths, and which column holds a date. TVEFParser hands this description and its two dataset
 * names to ExchangeParser, and its load and save methods pass straight on to the inherited ones.
 */
#include "exchange/VEFParserUnit.h"

#include "exchange/ExchangeXml.h"
#include "platform/MemTable.h"

namespace {

pel::ExchangeColumn text(const char *name, int size)
{
    return {QString::fromLatin1(name), QMetaType::QString, size};
}

pel::ExchangeFormat makeFormat()
{
    pel::ExchangeFormat f;
    f.root = QStringLiteral("vendrelerrand");
    f.version = QStringLiteral("1.1");
    f.detail = {
        text("number", 30), text("date", 8), text("comment", 255), text("errandtype", 20),
        text("companyname", 100), text("companycode", 100), text("companyaddress", 100), text("companyzip", 100),
        text("companycity", 100), text("companyaccount", 100), text("companyphone", 100),
    };
    f.item = {
        text("productcode", 50), text("productbarcode", 50), text("productname", 255),
        {QStringLiteral("productquantity"), QMetaType::Double, 0}, text("productunit", 50),
        text("productcategory", 50), text("productdescription", 255), text("producterranditemtype", 1),
    };
    f.dateColumns = QStringList{QStringLiteral("date")};
    return f;
}

} // namespace

// Built on the first call and shared by all parsers afterwards. Being static, it can be called in
// the constructor's base initialiser, before the object itself exists.
const pel::ExchangeFormat &TVEFParser::format()
{
    static const pel::ExchangeFormat f = makeFormat();
    return f;
}

TVEFParser::TVEFParser(QObject *owner)
    : ExchangeParser(format(), QStringLiteral("VEFParser"), QStringLiteral("ErrandDetailDS"),
                     QStringLiteral("ErrandItemDS"), owner)
{
}

void TVEFParser::LoadErrand(const QString &FileName)
{
    loadFile(FileName);
}

void TVEFParser::SaveErrand(const QString &FileName)
{
    saveFile(FileName);
}
