// The data module's writers for other systems: the single-invoice XML, the central register's
// invoice list and the payment-order files, with the partner look-ups their callers use.

#include "InvoiceDMUnit.h"

#include "platform/Connection.h"
#include "platform/Errors.h"
#include "platform/Field.h"

#include "InvoiceExchange.h"
#include "PaymentOrderFiles.h"

namespace document {

namespace {

const QString kNoDocument = QStringLiteral("Nijedan dokument nije otvoren.");

QString S(const char *text)
{
    return QString::fromLatin1(text);
}

// Holds a dataset's controls for a scope and gives them back also when an error leaves it.
class ControlsHeld
{
public:
    // Disabling in the constructor and enabling in the destructor keeps the two calls paired on an
    // early return as well as on an exception.
    explicit ControlsHeld(pel::DataSet &DataSet) : m_dataSet(DataSet) { m_dataSet.disableControls(); }
    ~ControlsHeld() { m_dataSet.enableControls(); }
    // A copy would enable the controls a second time for one disable, so copying is ruled out.
    ControlsHeld(const ControlsHeld &) = delete;
    ControlsHeld &operator=(const ControlsHeld &) = delete;

private:
    pel::DataSet &m_dataSet;
};

// Turns a column name into its position, so that a row loop can use valueAt with a number and
// searches by name just once per column.
int columnOf(const pel::DataSet &DataSet, const char *Name)
{
    return DataSet.fieldByName(QLatin1String(Name)).index();
}

} // namespace

// Defines the two working tables the exporters read. The names here must agree with those looked
// up in paymentOrders and GetJSONInvoices, so a renamed column has to change in both places.
void TInvoiceDM::createExportTables()
{
    struct Column
    {
        const char *name;
        QMetaType::Type type;
        int size;
    };
    // Sizes are the text lengths in characters; the number and date columns pass 0. paymentOrders
    // reads eight of these twelve columns and leaves company, recipientaddress, currency and
    // companybankaccount alone.
    const Column errands[] = {
        {"company", QMetaType::QString, 255},     {"description", QMetaType::QString, 255},
        {"recipient", QMetaType::QString, 255},   {"recipientaddress", QMetaType::QString, 200},
        {"recipientcity", QMetaType::QString, 50}, {"paycode", QMetaType::QString, 5},
        {"currency", QMetaType::QString, 3},      {"value", QMetaType::Double, 0},
        {"companybankaccount", QMetaType::QString, 50}, {"recipientbankaccount", QMetaType::QString, 50},
        {"recipientmodel", QMetaType::QString, 5}, {"recipientcode", QMetaType::QString, 30},
    };
    // The definitions have to be complete before createDataSet builds the table from them.
    for (const Column &c : errands)
        PaymentErrandsCDS->addFieldDef(S(c.name), c.type, c.size);
    PaymentErrandsCDS->createDataSet();
    // The display format belongs to a finished field, so it is set after createDataSet. The
    // exporters read the number itself and are not affected by it.
    PaymentErrandsCDS->fieldByName(QStringLiteral("value")).setDisplayFormat(QStringLiteral("0.00"));

    // GetJSONInvoices reads five of these columns; PartnerName and Lifetime do not go into its
    // list.
    const Column crf[] = {
        {"PartnerName", QMetaType::QString, 100}, {"DebtorCompanyNumber", QMetaType::QString, 30},
        {"InvoiceNumber", QMetaType::QString, 22}, {"Amount", QMetaType::Double, 0},
        {"IssueDate", QMetaType::QDate, 0},       {"Lifetime", QMetaType::Int, 0},
        {"Comments", QMetaType::QString, 150},
    };
    for (const Column &c : crf)
        CRFCDS->addFieldDef(S(c.name), c.type, c.size);
    CRFCDS->createDataSet();
}

// ---------------------------------------------------------------------------------------------
// Single-invoice XML

QString TInvoiceDM::GetXMLInvoice(const QString &CompanyName, const QString &CompanyCode, const QString &CompanyAddress,
                                  const QString &CompanyZip, const QString &CompanyCity, const QString &CompanyPhone,
                                  const QString &CompanyAccount)
{
    pel::DataSet &d = *DocumentZQ;
    // An empty dataset is refused unless it is being edited: a first document that is still being
    // entered has no stored row yet but can already be exported.
    if (!d.isActive() || (d.isEmpty() && !d.isEditing()))
        throw pel::Error(kNoDocument);
    // These helpers read the current document through the captured reference, so the dataset must
    // stay on the same row until the header is done.
    const auto field = [&d](const char *name) -> pel::Field & { return d.fieldByName(QLatin1String(name)); };
    const auto text = [&field](const char *name) { return field(name).asString(); };
    const QString type = text("documenttype");

    QString details;
    details.reserve(2048);
    // Each call appends to details, so the order of the calls is the order of the elements in the
    // file.
    const auto add = [&details](const char *name, const QString &value) {
        AppendXmlElement(details, QLatin1String(name), value);
    };
    add("number", text("number"));
    add("date", ExchangeDate(field("documentdate").asDate()));
    add("valutedate", ExchangeDate(field("valutedate").asDate()));
    add("issuedate", ExchangeDate(field("documentissuedate").asDate()));
    add("currency", text("documentcurrency"));
    add("inputcurrency", text("inputcurrency"));
    add("invoicetype", InvoiceTypeWord(type));
    add("comment", text("comment"));
    add("companyname", CompanyName);
    add("companycode", CompanyCode);
    add("companyaddress", CompanyAddress);
    add("companyzip", CompanyZip);
    add("companycity", CompanyCity);
    add("companyphone", CompanyPhone);
    add("companyaccount", CompanyAccount);
    // Written as a plain y or n: "Y" and "y" give y, while an empty or different value gives n.
    add("docreturn", text("docreturn").compare(QLatin1String("y"), Qt::CaseInsensitive) == 0 ? S("y") : S("n"));

    pel::Connection &db = connection();
    const auto warehouseName = [&db](int id) {
        return db.scalar(QStringLiteral("SELECT name FROM warehouse WHERE warehouseid = :id"),
                         {{QStringLiteral("id"), id}}).toString();
    };
    // An id below 1 means that no warehouse is set, and the element is then left out altogether
    // instead of being written empty.
    if (const int id = field("warehouseid").asInteger(); id >= 1)
        add("warehousename", warehouseName(id));
    if (const int id = field("inwarehouseid").asInteger(); id >= 1)
        add("inwarehousename", warehouseName(id));
    // Two cases differ here: without a partner id the five elements are missing, but with an id
    // whose row is not found they are present and empty.
    if (const int id = field("partnerid").asInteger(); id >= 1) {
        const pel::SqlRows rows = db.select(
            QStringLiteral("SELECT name, code, address, zip, city FROM partner WHERE partnerid = :id"),
            {{QStringLiteral("id"), id}});
        // The names pair with the selected columns by position, so the SELECT list and this array
        // must change together, along with the 5 in the loop.
        const char *names[] = {"partnername", "partnercode", "partneraddress", "partnerzip", "partnercity"};
        for (int i = 0; i < 5; ++i)
            add(names[i], rows.isEmpty() ? QString() : rows.value(0, i).toString());
    }
    // The separate partner address follows the same pattern as the partner: no id, no elements; an
    // id without a row, three empty elements.
    if (const int id = field("partneraddressid").asInteger(); id >= 1) {
        const pel::SqlRows rows = db.select(
            QStringLiteral("SELECT address, zip, city FROM partneraddress WHERE partneraddressid = :id"),
            {{QStringLiteral("id"), id}});
        const char *names[] = {"partneraddressaddress", "partneraddresszip", "partneraddresscity"};
        for (int i = 0; i < 3; ++i)
            add(names[i], rows.isEmpty() ? QString() : rows.value(0, i).toString());
    }
    // Payment amounts are added for types M and R alone. One payment row is used, the one with the
    // lowest id, and without a row the six elements are left out, unlike the partner's, which
    // would be written empty.
    if (type == QLatin1String("M") || type == QLatin1String("R")) {
        const pel::SqlRows rows = db.select(
            QStringLiteral("SELECT cashincome, cashincometaxvalue, chequeincome, chequeincometaxvalue, cardincome,"
                           " cardincometaxvalue FROM documentretailpayment WHERE documentid = :id"
                           " ORDER BY documentretailpaymentid LIMIT 1"),
            {{QStringLiteral("id"), field("documentid").asInteger()}});
        if (!rows.isEmpty()) {
            // Value and tax alternate for cash, cheque and card, in step with the order of the
            // SELECT list.
            const char *names[] = {"retailpaymentcashvalue",   "retailpaymentcashtax", "retailpaymentchequevalue",
                                   "retailpaymentchequetax",   "retailpaymentcardvalue", "retailpaymentcardtax"};
            for (int i = 0; i < 6; ++i)
                add(names[i], ExchangeAmount(rows.value(0, i).toDouble()));
        }
    }

    QString items;
    pel::DataSet &it = *DocumentItemZQ;
    // A closed item dataset is no error: items stays empty and the envelope is still built from
    // the header.
    if (it.isActive()) {
        // An item being edited counts as it stands, as moving through the items would post it.
        it.checkBrowseMode();
        // Taken after checkBrowseMode and held to the end of this block, so the controls come back
        // before the envelope is put together.
        ControlsHeld held(it);
        // Positions are fetched before the loop, because a name search for each of these columns
        // on each row would add up on a long document.
        const int code = columnOf(it, "ProductCode"), barcode = columnOf(it, "ProductBarcode"),
                  name = columnOf(it, "productname"), unit = columnOf(it, "ProductUnitName"),
                  quantity = columnOf(it, "quantity"), tax = columnOf(it, "taxvalue"),
                  costType = columnOf(it, "costtype"), rebate = columnOf(it, "rebate"),
                  rebateType = columnOf(it, "rebatetype"), special = columnOf(it, "specialrebate"),
                  specialType = columnOf(it, "specialrebatetype"), margineType = columnOf(it, "marginetype");
        const int price = columnOf(it, "price"), price2 = columnOf(it, "price2"), itemValue = columnOf(it, "itemvalue"),
                  cost = columnOf(it, "cost"), margin = columnOf(it, "margin"), inTax = columnOf(it, "intax");
        // Which price elements an item carries, and from which column each is filled, depends on
        // the document type alone, so the list is fetched once for all rows.
        const QList<PriceElement> prices = PriceElementsOf(type);
        const int count = it.recordCount();
        // An estimate that saves repeated growth of the string, not a limit. With 100 items and 5
        // price elements it reserves 100 × (700 + 300) = 100,000 characters. The cast makes the
        // multiplication run in qsizetype instead of int.
        items.reserve(qsizetype(count) * (700 + 60 * prices.size()));
        for (int row = 0; row < count; ++row) {
            // Reads by row number without moving the dataset's cursor, so no scrolling and no
            // record-change events are needed for the export.
            const auto value = [&it, row](int column) { return it.valueAt(row, column); };
            const auto put = [&items](const char *element, const QString &v) {
                AppendXmlElement(items, QLatin1String(element), v);
            };
            items += QLatin1String("<item>");
            put("productcode", value(code).toString());
            put("productbarcode", value(barcode).toString());
            put("productname", value(name).toString());
            put("productunit", value(unit).toString());
            put("productquantity", ExchangeQuantity(value(quantity).toDouble()));
            put("producttaxpercent", ExchangePercent(value(tax).toDouble()));
            put("productcosttype", value(costType).toString());
            put("productrebatevalue", ExchangeAmount(value(rebate).toDouble()));
            put("productrebatetype", value(rebateType).toString());
            put("productspecialrebatevalue", ExchangeAmount(value(special).toDouble()));
            put("productspecialrebatetype", value(specialType).toString());
            put("productmarginetype", value(margineType).toString());
            // The price elements come last in the item, in the order of the list from
            // PriceElementsOf. A source matched by no case would be written as 0.
            for (const PriceElement &p : prices) {
                double v = 0;
                switch (p.Source) {
                case ItemPrice::Price: v = value(price).toDouble(); break;
                case ItemPrice::Price2: v = value(price2).toDouble(); break;
                case ItemPrice::ItemValue: v = value(itemValue).toDouble(); break;
                case ItemPrice::Cost: v = value(cost).toDouble(); break;
                case ItemPrice::Margin: v = value(margin).toDouble(); break;
                case ItemPrice::InTax: v = value(inTax).toDouble(); break;
                // The one source that is calculated instead of read: the price with the item's tax
                // added. A price of 100 with 20 percent tax gives 100 × 1.2 = 120.
                case ItemPrice::RetailPrice2:
                    v = value(price).toDouble() * (1 + value(tax).toDouble() / 100);
                    break;
                }
                put(p.Name, ExchangeAmount(v));
            }
            items += QLatin1String("</item>");
        }
        // Puts the cursor on the first item while the controls are still held, so they show that
        // position once when held ends.
        it.first();
    }
    return InvoiceXmlEnvelope(details, items);
}

// ---------------------------------------------------------------------------------------------
// Central register's invoice list

QString TInvoiceDM::GetJSONInvoices()
{
    // Follows the same pattern as the items above: settle a pending edit, hold the controls, then
    // read by row number. A closed table is passed on as an empty list, and it is InvoiceListJson
    // that decides how that looks.
    pel::DataSet &t = *CRFCDS;
    QList<TCrfInvoice> invoices;
    if (t.isActive()) {
        t.checkBrowseMode();
        ControlsHeld held(t);
        const int debtor = columnOf(t, "DebtorCompanyNumber"), number = columnOf(t, "InvoiceNumber"),
                  amount = columnOf(t, "Amount"), date = columnOf(t, "IssueDate"), comments = columnOf(t, "Comments");
        const int count = t.recordCount();
        invoices.reserve(count);
        // The values fill TCrfInvoice by position: debtor, number, date, amount, comments. The
        // table defines Amount before IssueDate, so the column order must not be copied here.
        for (int row = 0; row < count; ++row)
            invoices.append({t.valueAt(row, debtor).toString(), t.valueAt(row, number).toString(),
                             t.valueAt(row, date).toDate(), t.valueAt(row, amount).toDouble(),
                             t.valueAt(row, comments).toString()});
        t.first();
    }
    return InvoiceListJson(invoices);
}

// ---------------------------------------------------------------------------------------------
// Partner look-ups

void TInvoiceDM::GetPartnerData(QString &Name, QString &Address, QString &Zip, QString &City, QString &Code,
                                QString &Number, QString &EMail, QString &Phone, QString &Fax, QString &ContactPerson,
                                QString &Description, QString &DebtorCompanyNumber)
{
    // A closed dataset or a document without a partner returns early and leaves the twelve
    // arguments as the caller passed them. A partner id whose row is missing clears them instead.
    if (!DocumentZQ->isActive())
        return;
    const int id = DocumentZQ->fieldByName(QStringLiteral("partnerid")).asInteger();
    if (id < 1)
        return;
    const pel::SqlRows rows = connection().select(
        QStringLiteral("SELECT name,address,zip,city,code,number,email,phone,fax,contactperson,description,"
                       "debtorcompanynumber FROM partner WHERE partnerid = :id"),
        {{QStringLiteral("id"), id}});
    // The pointers stand in the order of the SELECT list, which lets one loop fill the separate
    // arguments. A new column needs a place in the query, in this array and in the loop's count.
    QString *out[] = {&Name, &Address, &Zip, &City, &Code, &Number, &EMail, &Phone, &Fax, &ContactPerson,
                      &Description, &DebtorCompanyNumber};
    for (int i = 0; i < 12; ++i)
        *out[i] = rows.isEmpty() ? QString() : rows.value(0, i).toString();
}

void TInvoiceDM::GetPartnerAddressData(QString &Address, QString &Zip, QString &City)
{
    if (!DocumentZQ->isActive())
        return;
    // Uses the document's partneraddressid, not the partner's main address. As in GetPartnerData,
    // no id keeps the arguments and a missing row empties them.
    const int id = DocumentZQ->fieldByName(QStringLiteral("partneraddressid")).asInteger();
    if (id < 1)
        return;
    const pel::SqlRows rows = connection().select(
        QStringLiteral("SELECT address,zip,city FROM partneraddress WHERE partneraddressid = :id"),
        {{QStringLiteral("id"), id}});
    QString *out[] = {&Address, &Zip, &City};
    for (int i = 0; i < 3; ++i)
        *out[i] = rows.isEmpty() ? QString() : rows.value(0, i).toString();
}

// Picks an account at the wanted bank, with the partner's first account as the fallback. For
// accounts 111-1, 222-2 and 222-3 the prefix 222 gives 222-3, since a later match replaces an
// earlier one, while the prefix 333 gives 111-1. A partner without accounts gives an empty string.
QString TInvoiceDM::GetPartnerBankAccount(int PartnerID, const QString &BankPrefix)
{
    const pel::SqlRows rows = connection().select(
        QStringLiteral("SELECT account FROM bankaccount WHERE partnerid = :id ORDER BY bankaccountid"),
        {{QStringLiteral("id"), PartnerID}});
    QString result;
    bool first = true;
    for (const pel::SqlRow &row : rows) {
        const QString account = row[0].toString();
        // Exactly three characters are compared with the whole of BankPrefix, so a longer prefix
        // matches nothing and yields the first account.
        if (first || account.left(3) == BankPrefix)
            result = account;
        first = false;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Payment orders

QString TInvoiceDM::Convert1250To1252(const QString &Text)
{
    // The namespace is required: the bare name would find this member and call it without end.
    return document::Convert1250To1252(Text);
}

namespace {

// Copies the payment table into plain records, so the file writers do not depend on a dataset.
// Both exporters call it with the controls already held. A closed table gives an empty list.
QList<TPaymentOrder> paymentOrders(pel::DataSet &t)
{
    QList<TPaymentOrder> orders;
    if (!t.isActive())
        return orders;
    // Settles a row still being typed, so that it is among the counted rows below.
    t.checkBrowseMode();
    const int description = columnOf(t, "description"), recipient = columnOf(t, "recipient"),
              city = columnOf(t, "recipientcity"), payCode = columnOf(t, "paycode"), value = columnOf(t, "value"),
              account = columnOf(t, "recipientbankaccount"), model = columnOf(t, "recipientmodel"),
              code = columnOf(t, "recipientcode");
    const int count = t.recordCount();
    orders.reserve(count);
    // Fills TPaymentOrder by position, so the order of these values has to follow the order of its
    // members.
    for (int row = 0; row < count; ++row)
        orders.append({t.valueAt(row, description).toString(), t.valueAt(row, recipient).toString(),
                       t.valueAt(row, city).toString(), t.valueAt(row, payCode).toString(),
                       t.valueAt(row, value).toDouble(), t.valueAt(row, account).toString(),
                       t.valueAt(row, model).toString(), t.valueAt(row, code).toString()});
    return orders;
}

} // namespace

QString TInvoiceDM::EBankHalcomExport(const QString &Dir, const QString &CompanyName, const QString &CompanyAddress,
                                      const QString &CompanyCity, const QString &CompanyBankAccount,
                                      const QString &Unused, bool NewFormat)
{
    Q_UNUSED(CompanyName);
    Q_UNUSED(CompanyAddress);
    Q_UNUSED(CompanyCity);
    Q_UNUSED(CompanyBankAccount);
    Q_UNUSED(Unused);
    // Without a directory nothing is written and the empty name tells the caller so. The test
    // stands before the table is touched.
    if (Dir.isEmpty())
        return {};
    pel::DataSet &t = *PaymentErrandsCDS;
    ControlsHeld held(t);
    const QList<TPaymentOrder> orders = paymentOrders(t);
    // The CurrentTime hook replaces the system clock when it is set. The time is taken once and
    // handed to the writer, so one export works with a single moment.
    const QDateTime now = CurrentTime ? CurrentTime() : QDateTime::currentDateTime();
    const QString name = WriteHalcomFile(orders, Dir, NewFormat, now);
    // A closed table has no first row to go to, and paymentOrders lets a closed one through, so
    // the state is tested again. If the writer throws, this is skipped but held still gives the
    // controls back.
    if (t.isActive())
        t.first();
    return name;
}

QStringList TInvoiceDM::EBankSAGAExport(const QString &Dir, const QString &CompanyNumber, const QString &CompanyName,
                                        const QString &CompanyAddress, const QString &CompanyCity,
                                        const QString &CompanyBankAccount, const QString &Priority,
                                        const QString &PriorityRTGS, const QString &Unused)
{
    Q_UNUSED(CompanyAddress);
    Q_UNUSED(Unused);
    // The same sequence as the Halcom export, but the result is a list of names, as the orders may
    // be spread over several files. An empty directory gives an empty list.
    if (Dir.isEmpty())
        return {};
    pel::DataSet &t = *PaymentErrandsCDS;
    ControlsHeld held(t);
    const QList<TPaymentOrder> orders = paymentOrders(t);
    const QDateTime now = CurrentTime ? CurrentTime() : QDateTime::currentDateTime();
    // Filled by position with six strings, so the compiler would not notice two of them swapped.
    // Here the payer's data goes to the writer, which the Halcom export does not pass on.
    const TSagaPayer payer{CompanyNumber, CompanyName, CompanyCity, CompanyBankAccount, Priority, PriorityRTGS};
    const QStringList names = WriteSagaFiles(orders, Dir, payer, now);
    if (t.isActive())
        t.first();
    return names;
}

} // namespace document
