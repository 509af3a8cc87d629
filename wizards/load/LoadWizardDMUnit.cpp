/*
 * Moves products and partners between the database and spreadsheet files in both directions. An
 * import reads the whole sheet, checks the required columns, loads the existing keys into hashes,
 * then updates or inserts row by row inside one transaction and sorts the names into a written and
 * a refused list. An export selects the records, pairs captions with fields and hands both to
 * writeSheet(), which builds the workbook in memory. The hashes are filled by ReadProductKeys()
 * and ReadPartnerKeys(), so these must run before the look-ups. TFormatError stops an import,
 * while pel::DbError costs only the row at hand.
 */
#include "LoadWizardDMUnit.h"

#include <QBuffer>

#include <cfenv>
#include <cmath>

#include "ExcelExportUnit.h"
#include "LoadSheet.h"
#include "LoadWizResourceString.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"

namespace loadwizard {

namespace {

// How the server compares these keys: without regard to case or trailing blanks.
QString key(const QString &text)
{
    // "AB12 " and "ab12" both become "ab12". Leading blanks stay significant.
    QString k = text.toLower();
    while (k.endsWith(QLatin1Char(' ')))
        k.chop(1);
    return k;
}

// The value of a column of the row; a column the sheet lacks is a format error.
QVariant cell(const TSheet &sheet, const QVector<QVariant> &row, const QString &column)
{
    // The column index is looked up by caption for each cell, so the order of the columns in the
    // sheet does not matter.
    const int c = sheet.Column(column);
    if (c < 0)
        throw TFormatError();
    return row.at(c);
}

QString text(const TSheet &sheet, const QVector<QVariant> &row, const char *column)
{
    return CellText(cell(sheet, row, QString::fromLatin1(column)));
}

// NULL for an empty value.
QVariant textOrNull(const QString &value)
{
    // Used for barcodes, codes and the optional partner fields, so that an empty cell is stored as
    // NULL and not as an empty string.
    return value.isEmpty() ? QVariant() : QVariant(value);
}

// Called before the first database write, so a sheet that lacks one of these columns is turned
// down with nothing imported and both name lists untouched.
void requireColumns(const TSheet &sheet, const QStringList &columns)
{
    for (const QString &c : columns)
        if (sheet.Column(c) < 0)
            throw TFormatError();
}

} // namespace

double RoundHalfEven(double Value, int Digits)
{
    // With Digits = 2 the scale is 100, so 1.005 becomes 100.5 and goes to the even 100, giving
    // 1.00, while 1.015 becomes 101.5 and goes to 102, giving 1.02.
    const double scale = std::pow(10.0, Digits);
    // nearbyint() follows the current rounding mode of the thread. The mode is set to nearest,
    // which sends halves to the even neighbour, and the caller's mode is put back before
    // returning.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // The scaled value is rounded first to a few more digits, so 1.005 (stored a hair below)
    // counts as the half it was typed as.
    const double scaled = std::round(Value * scale * 1e6) / 1e6;
    const double result = std::nearbyint(scaled) / scale;
    std::fesetround(mode);
    return result;
}

TLoadWizardDM::TLoadWizardDM(pel::Connection *Connection, QObject *parent) : TCustomDM(parent)
{
    DataModuleCreate();
    if (Connection)
        SetZConnection(Connection);
}

TLoadWizardDM::~TLoadWizardDM() = default;

QString TLoadWizardDM::GetDefCurrency()
{
    // Without a primary currency, or when its code is NULL, the import falls back to RSD.
    const QVariant code = connection().scalar(QStringLiteral("SELECT code FROM currency WHERE status = 'primary'"));
    return code.isValid() && !code.isNull() ? code.toString() : QStringLiteral("RSD");
}

// The order by taxid is part of the sheet format: "stopa" holds an index into this list, so the
// export and the import must both build it the same way.
QList<TTax> TLoadWizardDM::ReadTaxes()
{
    QList<TTax> taxes;
    for (const pel::SqlRow &row : connection().select(QStringLiteral("SELECT taxid, value FROM tax ORDER BY taxid")))
        taxes.append({row[0].toInt(), row[1].toDouble()});
    return taxes;
}

// Position counts from 0. Outside the list the outputs are set to 0 and the result is false. With
// tax ids 3, 7 and 9, position 1 gives TaxID 7, while -1 or 3 finds nothing.
bool TLoadWizardDM::GetTax(const QList<TTax> &Taxes, int Position, int &TaxID, double &Rate)
{
    if (Position < 0 || Position >= Taxes.size()) {
        TaxID = 0;
        Rate = 0;
        return false;
    }
    TaxID = Taxes.at(Position).TaxID;
    Rate = Taxes.at(Position).Value;
    return true;
}

// Keeps the three product hashes in step after a product is read or written. m_productKeys
// remembers which barcode and code each product was filed under, so that its old entries can be
// found when they change.
void TLoadWizardDM::RememberProduct(int ProductID, const QString &Barcode, const QString &Code)
{
    // Keys the product no longer carries stop finding it, as a fresh look-up would.
    if (const auto old = m_productKeys.constFind(ProductID); old != m_productKeys.constEnd()) {
        // An old key is removed only if it still points to this product, because with duplicate
        // keys the entry may belong to another one.
        if (m_byBarcode.value(key(old->first)) == ProductID)
            m_byBarcode.remove(key(old->first));
        if (m_byCode.value(key(old->second)) == ProductID)
            m_byCode.remove(key(old->second));
    }
    // The new keys are stored even if they lose to an earlier holder below. A key already taken
    // keeps its first product, so a duplicate does not redirect later rows.
    m_productKeys.insert(ProductID, {Barcode, Code});
    if (!Barcode.isEmpty() && !m_byBarcode.contains(key(Barcode)))
        m_byBarcode.insert(key(Barcode), ProductID);
    if (!Code.isEmpty() && !m_byCode.contains(key(Code)))
        m_byCode.insert(key(Code), ProductID);
}

// Reading in productid order makes the lowest id win when several products share a barcode or
// code, since RememberProduct() does not replace an existing entry.
void TLoadWizardDM::ReadProductKeys()
{
    m_byBarcode.clear();
    m_byCode.clear();
    m_productKeys.clear();
    for (const pel::SqlRow &row :
         connection().select(QStringLiteral("SELECT productid, barcode, code FROM product ORDER BY productid")))
        RememberProduct(row[0].toInt(), row[1].toString(), row[2].toString());
}

// As with products, the partner with the lowest id keeps a code that occurs more than once.
void TLoadWizardDM::ReadPartnerKeys()
{
    m_partnerByCode.clear();
    for (const pel::SqlRow &row :
         connection().select(QStringLiteral("SELECT partnerid, code FROM partner WHERE code IS NOT NULL ORDER BY partnerid")))
        if (!m_partnerByCode.contains(key(row[1].toString())))
            m_partnerByCode.insert(key(row[1].toString()), row[0].toInt());
}

// The barcode has priority over the code. If the barcode is empty or unknown the code is tried, so
// a row with a new barcode but a known code still updates the existing product. ProductID is left
// unchanged when the result is false.
bool TLoadWizardDM::GetProduct(const QString &Barcode, const QString &Code, int &ProductID) const
{
    if (!Barcode.isEmpty())
        if (const auto it = m_byBarcode.constFind(key(Barcode)); it != m_byBarcode.constEnd()) {
            ProductID = *it;
            return true;
        }
    if (Code.isEmpty())
        return false;
    if (const auto it = m_byCode.constFind(key(Code)); it != m_byCode.constEnd()) {
        ProductID = *it;
        return true;
    }
    return false;
}

bool TLoadWizardDM::GetPartner(const QString &TaxNumber, int &PartnerID) const
{
    const auto it = m_partnerByCode.constFind(key(TaxNumber));
    if (it == m_partnerByCode.constEnd())
        return false;
    PartnerID = *it;
    return true;
}

bool TLoadWizardDM::ImportProductsData(const QString &FileName, QStringList &Imported, QStringList &NotImported,
                                       int PriceChoice)
{
    pel::HourGlass wait;
    TSheet sheet;
    try {
        sheet = ReadSheet(FileName);
        // "cena" is needed only when the user wants prices imported, so a sheet exported without
        // prices can be read back with PriceChoice 0.
        requireColumns(sheet, {QStringLiteral("ime"), QStringLiteral("stopa"), QStringLiteral("moneta"),
                               QStringLiteral("ulaznamoneta"), QStringLiteral("tip")});
        if (PriceChoice > 0)
            requireColumns(sheet, {QStringLiteral("cena")});
    } catch (const TFormatError &) {
        return false;
    }
    return ImportProducts(sheet, Imported, NotImported, PriceChoice);
}

// Writes the rows of a sheet already read. PriceChoice is 0 for no price, 1 for prices without VAT
// and 2 for prices with VAT.
bool TLoadWizardDM::ImportProducts(const TSheet &Sheet, QStringList &Imported, QStringList &NotImported, int PriceChoice)
{
    // The default currency, the taxes and the keys are read once here, which spares a query per
    // row.
    const QString currency = GetDefCurrency();
    const QList<TTax> taxes = ReadTaxes();
    ReadProductKeys();
    // One transaction for speed; a refused row is undone on its own and the rows before a
    // format error stay written.
    pel::Transaction transaction(connection());
    bool complete = true;
    try {
        for (const QVector<QVariant> &row : Sheet.Rows) {
            const QString name = text(Sheet, row, "ime");
            // Names with a backslash, an apostrophe, a colon or an en dash are refused before the
            // row's other cells are read. The import goes on with the next row.
            if (name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('\'')) || name.contains(QLatin1Char(':'))
                || name.contains(QChar(0x2013))) {
                NotImported << name;
                continue;
            }
            int taxId = 0;
            double rate = 0;
            // The cell holds a position in the tax list and not a percentage. Fractions are cut
            // off, so 1.9 selects position 1. When no tax is found, taxid is written as 0.
            const double position = CellNumber(cell(Sheet, row, QStringLiteral("stopa")));
            const bool taxFound = GetTax(taxes, static_cast<int>(std::trunc(position)), taxId, rate);
            double price = 0;
            if (PriceChoice > 0) {
                // The sheet price is rounded to two decimals first and the VAT is taken out
                // afterwards. With PriceChoice 2, a price of 120 and a rate of 20 the result is
                // 120 / 1.2 = 100. Without a known tax the price is kept as it stands.
                price = RoundHalfEven(CellNumber(cell(Sheet, row, QStringLiteral("cena"))), 2);
                if (PriceChoice == 2 && taxFound)
                    price = price / (1 + rate / 100);
            }
            const QString barcode = text(Sheet, row, "barkod");
            const QString code = text(Sheet, row, "sifra");
            QString priceCurrency = text(Sheet, row, "moneta");
            QString inputCurrency = text(Sheet, row, "ulaznamoneta");
            QString type = text(Sheet, row, "tip");
            // These parameters serve both the UPDATE and the INSERT. Empty currencies fall back to
            // the default currency and an empty type to "r", whereas the other descriptive texts
            // are written even when empty.
            pel::SqlParams p{{QStringLiteral("barcode"), textOrNull(barcode)},
                             {QStringLiteral("code"), textOrNull(code)},
                             {QStringLiteral("name"), name},
                             {QStringLiteral("foreignname"), text(Sheet, row, "stranoime")},
                             {QStringLiteral("taxid"), taxId},
                             {QStringLiteral("unitname"), text(Sheet, row, "jm")},
                             {QStringLiteral("manufname"), text(Sheet, row, "proizvodjac")},
                             {QStringLiteral("manufcode"), text(Sheet, row, "sifraproizvodjaca")},
                             {QStringLiteral("pricecurrency"), priceCurrency.isEmpty() ? currency : priceCurrency},
                             {QStringLiteral("inputpricecurrency"), inputCurrency.isEmpty() ? currency : inputCurrency},
                             {QStringLiteral("type"), type.isEmpty() ? QStringLiteral("r") : type}};
            int productId = 0;
            // A row with neither barcode nor code cannot be matched, so it is inserted as a new
            // product, again on each import of the same sheet.
            const bool found = (!barcode.isEmpty() || !code.isEmpty()) && GetProduct(barcode, code, productId);
            try {
                if (found) {
                    p.insert(QStringLiteral("id"), productId);
                    // The parameter is added under the same condition that puts "price = :price"
                    // into the statement below, so the two must change together. With PriceChoice
                    // 0 the stored price is left alone.
                    if (PriceChoice > 0)
                        p.insert(QStringLiteral("price"), price);
                    connection().exec(
                        QStringLiteral("UPDATE product SET barcode = :barcode, code = :code, name = :name, "
                                       "foreignname = :foreignname, %1taxid = :taxid, unitname = :unitname, "
                                       "manufname = :manufname, manufcode = :manufcode, pricecurrency = :pricecurrency, "
                                       "inputpricecurrency = :inputpricecurrency, type = :type WHERE productid = :id")
                            .arg(PriceChoice > 0 ? QStringLiteral("price = :price, ") : QString()),
                        p);
                    // Runs only after the statement succeeded, so a refused row does not change
                    // the hashes. Later rows of the same sheet are matched against the new keys.
                    RememberProduct(productId, barcode, code);
                } else {
                    // A new product needs some price even if none was chosen, so 1.0 is used. The
                    // same value fills price, inputprice, supplyprice and planprice.
                    p.insert(QStringLiteral("price"), PriceChoice > 0 ? price : 1.0);
                    connection().exec(
                        QStringLiteral("INSERT INTO product (barcode,code,name,foreignname,price,inputprice,supplyprice,"
                                       "planprice,pricecurrency,inputpricecurrency,taxid,type,unitname,manufname,manufcode) "
                                       "VALUES (:barcode,:code,:name,:foreignname,:price,:price,:price,:price,"
                                       ":pricecurrency,:inputpricecurrency,:taxid,:type,:unitname,:manufname,:manufcode)"),
                        p);
                    // The new product goes into the hashes at once, so a second row with the same
                    // barcode or code updates it and does not insert another. The id has to be
                    // fetched before the connection runs a further INSERT.
                    RememberProduct(static_cast<int>(connection().lastInsertId()), barcode, code);
                }
                Imported << name;
            } catch (const pel::DbError &) {
                NotImported << name;
            }
        }
    } catch (const TFormatError &) {
        // Reached when a row asks for a column the sheet lacks. The loop ends, but control still
        // comes to the commit below, which keeps the rows written so far.
        complete = false;
    }
    transaction.commit();
    return complete;
}

bool TLoadWizardDM::ImportPartnersData(const QString &FileName, QStringList &Imported, QStringList &NotImported)
{
    pel::HourGlass wait;
    TSheet sheet;
    try {
        sheet = ReadSheet(FileName);
        requireColumns(sheet, {QStringLiteral("ime"), QStringLiteral("adresa"), QStringLiteral("postanskibroj"),
                               QStringLiteral("mesto"), QStringLiteral("telefon")});
    } catch (const TFormatError &) {
        return false;
    }
    return ImportPartners(sheet, Imported, NotImported);
}

// Works like ImportProducts(), except that a partner is matched by "pib" alone, which is compared
// with the code column.
bool TLoadWizardDM::ImportPartners(const TSheet &Sheet, QStringList &Imported, QStringList &NotImported)
{
    ReadPartnerKeys();
    pel::Transaction transaction(connection());
    bool complete = true;
    // These two columns are optional, so they are tested once here. Asking text() for an absent
    // one would throw TFormatError. Without the column, NULL is written.
    const bool hasContact = Sheet.Column(QStringLiteral("kontaktosoba")) >= 0;
    const bool hasEmail = Sheet.Column(QStringLiteral("email")) >= 0;
    try {
        for (const QVector<QVariant> &row : Sheet.Rows) {
            const QString name = text(Sheet, row, "ime");
            const QString pib = text(Sheet, row, "pib");
            pel::SqlParams p{{QStringLiteral("name"), name},
                             {QStringLiteral("address"), text(Sheet, row, "adresa")},
                             {QStringLiteral("zip"), text(Sheet, row, "postanskibroj")},
                             {QStringLiteral("city"), text(Sheet, row, "mesto")},
                             {QStringLiteral("phone"), text(Sheet, row, "telefon")},
                             {QStringLiteral("contact"), hasContact ? textOrNull(text(Sheet, row, "kontaktosoba")) : QVariant()},
                             {QStringLiteral("email"), hasEmail ? textOrNull(text(Sheet, row, "email")) : QVariant()}};
            int partnerId = 0;
            try {
                // A partner without a "pib" is inserted each time. The UPDATE leaves the code as
                // stored, since the partner was found by it and the two can differ only in case or
                // trailing blanks.
                if (!pib.isEmpty() && GetPartner(pib, partnerId)) {
                    p.insert(QStringLiteral("id"), partnerId);
                    connection().exec(QStringLiteral("UPDATE partner SET name = :name, address = :address, zip = :zip, "
                                                     "city = :city, phone = :phone, contactperson = :contact, "
                                                     "email = :email WHERE partnerid = :id"),
                                      p);
                } else {
                    p.insert(QStringLiteral("code"), textOrNull(pib));
                    connection().exec(QStringLiteral("INSERT INTO partner (code,name,partnertype,address,zip,city,phone,"
                                                     "contactperson,email) VALUES (:code,:name,'partner',:address,:zip,"
                                                     ":city,:phone,:contact,:email)"),
                                      p);
                    // Lets a later row with the same "pib" update this partner instead of adding
                    // it twice.
                    if (!pib.isEmpty() && !m_partnerByCode.contains(key(pib)))
                        m_partnerByCode.insert(key(pib), static_cast<int>(connection().lastInsertId()));
                }
                Imported << name;
            } catch (const pel::DbError &) {
                NotImported << name;
            }
        }
    } catch (const TFormatError &) {
        complete = false;
    }
    transaction.commit();
    return complete;
}

namespace {

enum class Kind { Text, Integer, Number };
struct ExportColumn {
    // The caption is the heading in row 0, by which the import finds the column again. The field
    // is the column name in the query result.
    const char *caption;
    const char *field;
    Kind kind;
};

// TaxPosition: the tax list positions by tax id, for the column "taxident" (a product without a
// tax writes 0 as it always did; a tax id missing from the list writes -1, read back as no tax).
void writeSheet(const QString &FileName, const QList<ExportColumn> &Columns, const pel::SqlRows &Rows,
                const QHash<int, int> *TaxPosition = nullptr)
{
    // Checked before anything is built, so an oversized export throws and leaves the target file
    // as it was.
    if (Rows.size() > int(XlsMaxRow))
        throw pel::Error(pel::Format(QString::fromUtf8(ERR_TOO_MANY_ROWS), {int(XlsMaxRow), Rows.size()}));
    // Field positions are resolved once and reused for each record. A field that the result lacks
    // is treated as an empty value, and "taxident" is such a field, because it is computed below.
    QList<int> at;
    for (const ExportColumn &c : Columns)
        at << Rows.columnIndex(QString::fromLatin1(c.field));
    const int taxColumn = Rows.columnIndex(QStringLiteral("taxid"));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The records must come in this order: begin, cells, end. Everything goes to memory, and the
    // file is touched only by the save at the end.
    XlsBeginStream(out, 0);
    for (int c = 0; c < Columns.size(); ++c)
        XlsWriteCellLabel(out, quint16(c), 0, QString::fromLatin1(Columns.at(c).caption));
    for (int r = 0; r < Rows.size(); ++r) {
        // Row 0 holds the captions, so record 0 goes to row 1.
        const quint16 row = quint16(r + 1);
        for (int c = 0; c < Columns.size(); ++c) {
            QVariant v = at.at(c) >= 0 ? Rows.value(r, at.at(c)) : QVariant();
            if (TaxPosition && qstrcmp(Columns.at(c).field, "taxident") == 0) {
                const QVariant tax = Rows.value(r, taxColumn);
                // With tax ids 3, 7 and 9, a product with taxid 7 writes 1, which GetTax() turns
                // back into 7 on import as long as the tax list is unchanged.
                v = tax.isNull() ? 0 : TaxPosition->value(tax.toInt(), -1);
            }
            switch (Columns.at(c).kind) {
            case Kind::Text: XlsWriteCellLabel(out, quint16(c), row, v.toString()); break;
            case Kind::Integer: XlsWriteCellRk(out, quint16(c), row, v.toInt()); break;
            case Kind::Number: XlsWriteCellNumber(out, quint16(c), row, v.toDouble()); break;
            }
        }
    }
    XlsEndStream(out);
    pel::saveFileAtomically(FileName, out.data());
}

} // namespace

void TLoadWizardDM::ExportProductsData(const QString &FileName, int PriceChoice)
{
    pel::HourGlass wait;
    // The stock is summed per product before the join, so a product in several warehouses still
    // gives one row. The left joins keep products without stock or tax. A price of 100 at a rate
    // of 20 gives pricewithvat 120, which an import with PriceChoice 2 turns back into 100.
    pel::SqlRows rows = connection().select(QStringLiteral(
        "SELECT p.productid, p.code, p.barcode, p.name, p.foreignname, p.price, ROUND(p.price*(1+t.value/100),2) AS pricewithvat, "
        "p.taxid, p.unitname, COALESCE(pw.amount, 0) AS amount, p.type, p.manufname, p.manufcode, p.pricecurrency, "
        "p.inputpricecurrency FROM product AS p "
        "LEFT JOIN (SELECT productid, SUM(amount) AS amount FROM productwarehouse GROUP BY productid) AS pw ON pw.productid = p.productid "
        "LEFT JOIN tax AS t ON p.taxid = t.taxid ORDER BY p.productid"));
    // The tax goes out as its position in the tax list, which is what the import reads.
    QHash<int, int> position;
    const QList<TTax> taxes = ReadTaxes();
    for (int i = 0; i < taxes.size(); ++i)
        position.insert(taxes.at(i).TaxID, i);
    // The captions must match the names used in ImportProducts(). "kolicina" is written for
    // information only, as the import does not read it.
    QList<ExportColumn> columns = {{"sifra", "code", Kind::Text}, {"barkod", "barcode", Kind::Text},
                                   {"ime", "name", Kind::Text}, {"stranoime", "foreignname", Kind::Text}};
    // Both price variants go out under the same caption "cena", so the sheet does not tell whether
    // VAT is included. The user has to make the same choice when importing it.
    if (PriceChoice == 1)
        columns.append({"cena", "price", Kind::Number});
    else if (PriceChoice == 2)
        columns.append({"cena", "pricewithvat", Kind::Number});
    columns.append({{"stopa", "taxident", Kind::Integer}, {"jm", "unitname", Kind::Text},
                    {"kolicina", "amount", Kind::Number}, {"tip", "type", Kind::Text},
                    {"proizvodjac", "manufname", Kind::Text}, {"sifraproizvodjaca", "manufcode", Kind::Text},
                    {"moneta", "pricecurrency", Kind::Text}, {"ulaznamoneta", "inputpricecurrency", Kind::Text}});
    writeSheet(FileName, columns, rows, &position);
}

void TLoadWizardDM::ExportPartnersData(const QString &FileName)
{
    pel::HourGlass wait;
    const pel::SqlRows rows = connection().select(QStringLiteral("SELECT * FROM partner ORDER BY partnerid"));
    // The captions are those that ImportPartners() looks up, so an exported sheet can be imported
    // again.
    writeSheet(FileName,
               {{"pib", "code", Kind::Text}, {"ime", "name", Kind::Text}, {"adresa", "address", Kind::Text},
                {"postanskibroj", "zip", Kind::Text}, {"mesto", "city", Kind::Text}, {"telefon", "phone", Kind::Text},
                {"kontaktosoba", "contactperson", Kind::Text}, {"email", "email", Kind::Text}},
               rows);
}

} // namespace loadwizard
