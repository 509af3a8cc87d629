/*
 * Registers and unregisters a document. The two Execute actions test permission, dates and status,
 * let the host apply the form and then ask it for RegisterDocument. That method first runs the
 * checks that may refuse with a message, then one transaction that locks the document's row, moves
 * stock, settles a linked reservation and changes the status. A refusal returns false, whereas a
 * failure inside the transaction throws after the header dataset has been put back. Two pieces of
 * state link the steps: the data module's RegistrationRunning flag and m_reservationID, which
 * GetReservationID must have set before ProcessReservation is called with it.
 */
#include "DocumentRegistration.h"

#include <QHash>
#include <QSet>

#include <cmath>

#include "core/BetterRoundUnit.h"
#include "core/DBIniFiles.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Query.h"

#include "DocumentChecks.h"
#include "DocumentFormChecks.h"
#include "DocumentResourceStrings.h"
#include "InvoiceDMUnit.h"
#include "ItemWalk.h"
#include "RegistrationResourceStrings.h"
#include "StockPosting.h"

namespace document {

namespace {

const QString kDocument = QStringLiteral("Document");

QString S(const char *Text)
{
    return QString::fromUtf8(Text);
}

// A null letter, which typeLetter gives for an empty type, belongs to no set. The sets are in
// capitals, matching the upper-cased letter.
bool oneOf(QChar Letter, const char *Letters)
{
    return !Letter.isNull() && QByteArray(Letters).contains(static_cast<char>(Letter.toLatin1()));
}

// Six decimals is the precision at which quantities are compared and posted here; it removes
// binary noise such as 0.1 + 0.2 - 0.3, which is not exactly 0.
double r6(double Value)
{
    return BetterRoundTo(Value, -6);
}

pel::Connection &connectionOf(TInvoiceDM &DM)
{
    if (!DM.ZConnection())
        throw pel::Error(QStringLiteral("Veza sa bazom podataka nije otvorena."));
    return *DM.ZConnection();
}

const pel::Field &header(TInvoiceDM &DM, const char *Field)
{
    return DM.DocumentZQ->fieldByName(QLatin1String(Field));
}

QChar typeLetter(TInvoiceDM &DM)
{
    const QString type = header(DM, "documenttype").asString();
    return type.isEmpty() ? QChar() : type.at(0).toUpper();
}

// The header row as stored before the registration began: a registration that fails puts these
// values back into the dataset, since the database went back to them with the rollback.
class HeaderSnapshot
{
public:
    explicit HeaderSnapshot(pel::DataSet &Header) : m_header(Header), m_values(Header.currentValues()) {}
    // A pending edit is cancelled first so that the comparison sees the row's settled values. Only
    // fields that differ are written back, and calculated fields are left out because they are not
    // stored. Snapshot and current values are matched by field index.
    void restore()
    {
        if (m_header.isEditing())
            m_header.cancel();
        if (m_header.isEmpty())
            return;
        const QVector<QVariant> now = m_header.currentValues();
        for (pel::Field *f : m_header.fields()) {
            const int i = f->index();
            if (f->isCalculated() || i >= m_values.size() || i >= now.size())
                continue;
            if (pel::compareValues(now.at(i), m_values.at(i)) != 0)
                m_header.setStoredValue(f->fieldName(), m_values.at(i));
        }
    }

private:
    pel::DataSet &m_header;
    QVector<QVariant> m_values;
};

} // namespace

RegistrationOptions RegistrationOptions::Load(TInvoiceDM &DM)
{
    // Without a connection the struct's own defaults apply. With one, each flag missing from the
    // settings reads as false.
    RegistrationOptions o;
    if (!DM.ZConnection())
        return o;
    const TDBIniValues v = TDBIniFile(DM.ZConnection()).ReadSections({kDocument});
    const auto flag = [&v](const char *Key) { return v.ReadBool(kDocument, QLatin1String(Key), false); };
    o.AttributeStock = flag("AttributeStock");
    o.AutoItemSortByWarehousePlaceOnRegister = flag("AutoItemSortByWarehousePlaceOnRegister");
    o.ApplyDocProdName = flag("ApplyDocProdName");
    o.KeepReservedAmount = flag("KeepReservedAmount");
    o.InvoiceQuantityMultipleMinimalOrder = flag("InvoiceQuantityMultipleMinimalOrder");
    o.AutoFullPriceChange = flag("AutoFullPriceChange");
    o.FOnlyFreeAmount = flag("FOnlyFreeAmount");
    o.FreeAmountOnDate = flag("FreeAmountOnDate");
    o.OnlyFreeAmountWithoutReservedAmount = flag("OnlyFreeAmountWithoutReservedAmount");
    o.MultipleReceiptItem = flag("MultipleReceiptItem");
    o.RegisterInAdvance = flag("RegisterInAdvance");
    o.AdvanceWithoutPayment = flag("AdvanceWithoutPayment");
    // The date is kept as a serial number. A missing entry falls back to 1 January 2001, and the
    // next line does the same for a number that is no valid date.
    const QDate closed = pel::serialToDate(
        v.ReadFloat(kDocument, QStringLiteral("UnregisterClosedPeriod"), pel::dateToSerial(QDate(2001, 1, 1))));
    o.UnregisterClosedPeriod = closed.isValid() ? closed : QDate(2001, 1, 1);
    // Read from the local settings file and not from the database, so it can differ between
    // desktops. RegisterDocument runs the receipt price check when either this or
    // MultipleReceiptItem is on.
    o.LocalMultipleReceiptItem = pel::IniFile(DM.LocalSettingsFile()).readBool(kDocument, QStringLiteral("LocalMultipleReceiptItem"), false);
    return o;
}

TDocumentRegistration::TDocumentRegistration(TInvoiceDM &DM, IRegistrationHost &Host, const RegistrationOptions &Options)
    : m_dm(DM), m_host(Host), m_options(Options), m_checks(new TDocumentFormChecks(DM, Options))
{
}

TDocumentRegistration::~TDocumentRegistration()
{
    delete m_checks;
}

TDocumentFormChecks &TDocumentRegistration::Checks()
{
    return *m_checks;
}

// ---------------------------------------------------------------------------------------------
// The register and unregister actions

bool TDocumentRegistration::DocumentRegisterExecute()
{
    // The flag lives in the data module and is shared by both actions, so a running registration
    // also blocks an unregistration, and the other way round.
    if (m_dm.RegistrationRunning) {
        pel::MessageDlg(S(DOCUMENT_REG_ERR), pel::MessageKind::Error, pel::Ok);
        return false;
    }
    // Lowered however the registration ends: a failed one leaves nothing half-posted, so the
    // next attempt may run.
    TInvoiceDM::FlagScope running(m_dm.RegistrationRunning);
    const QString type = header(m_dm, "documenttype").asString();
    // The tests run from left to right and the first refusal ends the action, before ApplyDocument
    // has been called.
    if (!m_dm.Can(type, QStringLiteral("register")) || !m_dm.ValidateDocumentNumber() || !m_checks->CheckClosedPeriod()
        || !m_checks->CheckFutureDate() || !m_checks->CheckSign() || !m_dm.CheckDocumentStatus())
        return false;
    // The form's Apply runs the item checks that a running registration would refuse.
    m_dm.RegistrationRunning = false;
    m_host.ApplyDocument();
    // Raised again before anything else can start a second registration. If ApplyDocument throws,
    // this line is skipped and the flag simply stays down.
    m_dm.RegistrationRunning = true;
    m_host.Repaint();
    const QChar letter = typeLetter(m_dm);
    // Items are renumbered by place only while they are shown in `sort` order, for a document with
    // a warehouse and a type other than K, C or D. The sort text is compared trimmed and in any
    // case, so " Sort " counts as well.
    if (m_options.AutoItemSortByWarehousePlaceOnRegister && header(m_dm, "warehouseid").asInteger() > 0
        && m_dm.DocumentItemZQ->sort().trimmed().compare(QLatin1String("sort"), Qt::CaseInsensitive) == 0
        && !oneOf(letter, "KCD"))
        m_host.SortItemsByWarehousePlace();
    return m_host.RegisterDocument(false, false);
}

bool TDocumentRegistration::DocumentUnregisterExecute()
{
    if (m_dm.RegistrationRunning) {
        pel::MessageDlg(S(DOCUMENT_REG_ERR), pel::MessageKind::Error, pel::Ok);
        return false;
    }
    // Here the flag stays up while ApplyDocument runs, in contrast to the register action, which
    // lowers it for that call.
    TInvoiceDM::FlagScope running(m_dm.RegistrationRunning);
    const QString type = header(m_dm, "documenttype").asString();
    if (!m_dm.Can(type, QStringLiteral("unregister")) || !m_checks->CheckRetailStatus() || !m_checks->CheckClosedPeriod()
        || !m_checks->CheckFutureDate() || !m_dm.CheckFinancialPrecept() || !m_checks->CheckDocumentUnregisteredStatus())
        return false;
    m_host.ApplyDocument();
    m_host.Repaint();
    return m_host.RegisterDocument(true, false);
}

// ---------------------------------------------------------------------------------------------
// The registration

void TDocumentRegistration::lockStatus(int DocumentID, const QString &Expected, bool Unregister)
{
    // The document's row stays locked until the registration ends: a second desktop registering
    // the same document waits here and then finds the status changed.
    const QVariant status = connectionOf(m_dm).scalar(
        QStringLiteral("SELECT status FROM document WHERE documentid = :id FOR UPDATE"), {{QStringLiteral("id"), DocumentID}});
    // No row means the document was deleted, which gets its own message; a status other than the
    // expected one means another desktop was faster.
    if (!status.isValid())
        throw pel::Error(QStringLiteral("Dokument više ne postoji u bazi; obrisao ga je drugi korisnik."));
    if (status.toString() != Expected)
        throw pel::Error(S(Unregister ? DOCUMENT_UNREG_WRN : DOCUMENT_REG_WRN));
}

// Returns false when a check or the user refuses, and throws when the transaction fails, so
// callers must handle both. All questions come before the transaction, so no row stays locked
// while a dialog waits for an answer in this method.
bool TDocumentRegistration::RegisterDocument(bool Unregister, bool NoStockPosting)
{
    pel::DataSet &d = *m_dm.DocumentZQ;
    const QChar type = typeLetter(m_dm);
    const bool registering = !Unregister;

    if (registering && m_options.AttributeStock && !m_checks->CheckAttributeQuantity())
        return false;
    if (type == QLatin1Char('R') && m_options.InvoiceQuantityMultipleMinimalOrder
        && !m_checks->CheckInvoiceQuantityMultipleMinimalOrder())
        return false;
    // CheckReservation does more than check: it sets m_reservationID, which the stock step below
    // uses. With KeepReservedAmount both the check and the settlement are left out.
    if (!oneOf(type, "NUAQ") && !m_options.KeepReservedAmount && !CheckReservation())
        return false;
    if (oneOf(type, "AR") && !CheckAdvance())
        return false;
    if (oneOf(type, "KQU") && !CheckInAdvance())
        return false;
    if (m_host.FreeStockRule() && m_options.FOnlyFreeAmount) {
        // The warehouse that goods leave. A transfer from warehouse 1 to 2 takes from 1 when
        // registered, but from 2 when unregistered, because the goods go back.
        const int outOf = type == QLatin1Char('I') && Unregister ? header(m_dm, "inwarehouseid").asInteger()
                                                                 : header(m_dm, "warehouseid").asInteger();
        if (!m_checks->AvoidOnlyFreeAmount(outOf) && !CheckFreeAmounts(Unregister, m_options.OnlyFreeAmountWithoutReservedAmount))
            return false;
    }
    // Types C, G, I, K and N are always checked for consistent prices, M and R only when
    // AutoFullPriceChange is on. Unregistering skips this check.
    if (registering && (oneOf(type, "CGIKN") || (oneOf(type, "MR") && m_options.AutoFullPriceChange))
        && !m_checks->CheckPricesConsistency())
        return false;
    if (registering && (m_options.MultipleReceiptItem || m_options.LocalMultipleReceiptItem) && oneOf(type, "CIK")
        && !m_checks->CheckReceiptItemSellPriceConsistency())
        return false;

    const int sign = Unregister ? -1 : 1;
    if (m_host.AskApproval()
        && pel::MessageDlg(S(Unregister ? DOC_UNREG_CONFIRM : DOC_REG_CONFIRM), pel::MessageKind::Confirmation, pel::YesNo)
               != pel::mrYes)
        return false;

    // What the user typed into the header is saved first, as a save of its own: it stays saved
    // whether or not the registration goes through.
    if (d.isEditing())
        d.post();
    // Read after the post above, so that the id is taken from the saved header.
    const int documentID = header(m_dm, "documentid").asInteger();
    const QString expected = Unregister ? QStringLiteral("p") : QStringLiteral("n");
    const QString status = Unregister ? QStringLiteral("n") : QStringLiteral("p");
    // The snapshot has to be taken after that save and before the transaction: earlier it would
    // miss what the user typed, later it would hold values that a rollback removes.
    HeaderSnapshot before(d);
    pel::Connection &connection = connectionOf(m_dm);
    QString publisher;
    try {
        pel::HourGlass wait;
        pel::Transaction tx(connection);
        // Comes first inside the transaction: the row lock lasts only as long as the transaction,
        // and everything after it relies on the status not changing.
        lockStatus(documentID, expected, Unregister);
        m_host.InternalPreRegisterDocument(Unregister);
        // The host's step may leave the header in edit mode; posting it here makes its changes
        // part of the same transaction.
        if (d.isEditing())
            d.post();
        // NoStockPosting leaves out the stock and the reservation only; status, financial items
        // and publisher are still handled.
        if (!NoStockPosting) {
            PostStock(sign);
            if (m_reservationID > 0 && !m_options.KeepReservedAmount)
                ProcessReservation(m_reservationID, documentID, Unregister);
        }
        // The expected status is passed along with the new one, so the change itself is
        // conditional too. A false answer throws, and the stock moves already made are rolled
        // back.
        if (!TStockPosting(connection).SetDocumentStatus(documentID, status, expected))
            throw pel::Error(S(Unregister ? DOCUMENT_UNREG_WRN : DOCUMENT_REG_WRN));
        // The status was written by a separate statement, so the dataset's copy is brought in line
        // by hand before the following steps read the header.
        d.setStoredValue(QStringLiteral("status"), status);
        if (Unregister)
            m_dm.FreeDocFinItems();
        else
            m_dm.CreateDocFinItems();
        m_host.Repaint();
        // Runs for every registration, but for an unregistration only without stock posting. An
        // ordinary unregistration, RegisterDocument(true, false), does not reach it.
        if (registering || NoStockPosting)
            m_host.InternalRegisterDocument(Unregister);
        int userID = 0;
        m_dm.SetDocumentPublisher(userID, publisher);
        if (d.isEditing())
            d.post();
        tx.commit();
    } catch (...) {
        // By now the transaction object, a local of the try block, has been destroyed and the
        // database is back at its old state, so the dataset can follow. The exception goes on to
        // the caller after the host has been told.
        before.restore();
        m_host.StatusChanged();
        throw;
    }
    // The publisher's name was collected inside the transaction but is shown only after the
    // commit, so a failed registration never displays it.
    m_host.ShowPublisher(publisher);
    m_host.StatusChanged();
    m_host.Repaint();
    // Runs after the commit, so a failure here no longer undoes the registration.
    if (m_options.ApplyDocProdName && type != QLatin1Char('U') && type != QLatin1Char('Z'))
        m_checks->ApplyDocProdName();
    return true;
}

// The change is direction * quantity * Sign. With direction -1 and a quantity of 5, registering
// moves -5 in the warehouse, and a transfer adds +5 in the receiving one; unregistering with Sign
// -1 reverses both. It relies on RegisterDocument's transaction to undo the moves when a later
// step fails.
void TDocumentRegistration::PostStock(int Sign)
{
    const int direction = header(m_dm, "direction").asInteger();
    // A document with direction 0 moves no goods, neither products nor attributes.
    if (direction == 0)
        return;
    const int warehouse = header(m_dm, "warehouseid").asInteger();
    const int inWarehouse = header(m_dm, "inwarehouseid").asInteger();
    const bool transfer = typeLetter(m_dm) == QLatin1Char('I') && inWarehouse > 0;

    // The moves are only collected during the walk and posted together afterwards; the inner block
    // ends the walk before the database is written.
    QList<StockMove> moves;
    {
        pel::DataSet &items = *m_dm.DocumentItemZQ;
        ItemWalk walk(items);
        moves.reserve(items.recordCount() * (transfer ? 2 : 1));
        const pel::Field &product = items.fieldByName(QStringLiteral("productid"));
        const pel::Field &quantity = items.fieldByName(QStringLiteral("quantity"));
        for (items.first(); !items.eof(); items.next()) {
            if (product.asInteger() < 1)
                continue;
            // Rounded before the zero test, so a quantity that is only noise produces no move.
            const double change = r6(direction * quantity.asFloat() * Sign);
            if (change == 0)
                continue;
            moves.append({product.asInteger(), warehouse, change});
            if (transfer)
                moves.append({product.asInteger(), inWarehouse, -change});
        }
    }
    TStockPosting posting(connectionOf(m_dm));
    posting.MoveStock(moves);

    // Attribute stock is kept beside the product stock and follows the same rule, sign and
    // transfer handling, but from the items' attribute rows.
    if (!m_options.AttributeStock)
        return;
    QList<AttributeStockMove> attributeMoves;
    {
        pel::DataSet &rows = *m_dm.DocumentItemAttributeZQ;
        ItemWalk walk(rows);
        const pel::Field &attribute = rows.fieldByName(QStringLiteral("productattributeid"));
        const pel::Field &quantity = rows.fieldByName(QStringLiteral("quantity"));
        for (rows.first(); !rows.eof(); rows.next()) {
            if (attribute.asInteger() < 1)
                continue;
            const double change = r6(direction * quantity.asFloat() * Sign);
            if (change == 0)
                continue;
            attributeMoves.append({attribute.asInteger(), warehouse, change});
            if (transfer)
                attributeMoves.append({attribute.asInteger(), inWarehouse, -change});
        }
    }
    posting.MoveAttributeStock(attributeMoves);
}

// ---------------------------------------------------------------------------------------------
// Reservations

int TDocumentRegistration::GetReservationID()
{
    // The link is read from the database, joined to the linked document for its type. The join
    // keeps the row when that document no longer exists; the id is then still returned, and the
    // callers stop when they find no row for it. A NULL link converts to 0, which callers treat
    // like -1 by testing for less than 1.
    const pel::SqlRows rows = connectionOf(m_dm).select(
        QStringLiteral("SELECT d.reservationid, r.documenttype FROM document AS d"
                       " LEFT JOIN document AS r ON r.documentid = d.reservationid WHERE d.documentid = :id"),
        {{QStringLiteral("id"), header(m_dm, "documentid").asInteger()}});
    if (rows.isEmpty()) {
        m_reservationID = -1;
        return m_reservationID;
    }
    const QString linkedType = rows.value(0, 1).toString();
    // A pro-forma, a cash invoice or a request for proposal holds no goods.
    if (linkedType == QLatin1String("P") || linkedType == QLatin1String("H") || linkedType == QLatin1String("Y"))
        m_reservationID = -1;
    else
        m_reservationID = rows.value(0, 0).toInt();
    return m_reservationID;
}

// Reports the first mismatch only, in the order status, partner, warehouse. A transfer need not
// share the partner, and a linked document of type D need not share the warehouse. No link, or a
// link to a missing document, passes.
bool TDocumentRegistration::CheckReservation()
{
    const int reservation = GetReservationID();
    if (reservation < 1)
        return true;
    const pel::SqlRows rows = connectionOf(m_dm).select(
        QStringLiteral("SELECT documenttype, status, partnerid, warehouseid FROM document WHERE documentid = :id"),
        {{QStringLiteral("id"), reservation}});
    if (rows.isEmpty())
        return true;
    const QString linkedType = rows.value(0, 0).toString();
    const char *refusal = nullptr;
    if (rows.value(0, 1).toString() != QLatin1String("p") && linkedType != QLatin1String("P")
        && linkedType != QLatin1String("H") && linkedType != QLatin1String("Y"))
        refusal = RESERV_DOC_REG_WRN;
    else if (typeLetter(m_dm) != QLatin1Char('I') && rows.value(0, 2).toInt() != header(m_dm, "partnerid").asInteger())
        refusal = RESERV_DOC_PAR_WRN;
    else if (linkedType != QLatin1String("D") && rows.value(0, 3).toInt() != header(m_dm, "warehouseid").asInteger())
        refusal = RESERV_DOC_WH_WRN;
    if (!refusal)
        return true;
    pel::MessageDlg(S(refusal), pel::MessageKind::Warning, pel::Ok);
    return false;
}

// Asks once for each document of type R already linked to the reservation; the first answer other
// than yes ends it with false. Without such a document it passes silently.
bool TDocumentRegistration::CheckReservationInvoice(int ReservationID)
{
    const pel::SqlRows rows = connectionOf(m_dm).select(
        QStringLiteral("SELECT documentid, documenttype FROM document WHERE reservationid = :id ORDER BY documentid"),
        {{QStringLiteral("id"), ReservationID}});
    for (const pel::SqlRow row : rows) {
        if (row[1].toString() != QLatin1String("R"))
            continue;
        if (pel::MessageDlg(S(RESERV_COPY_WRN), pel::MessageKind::Warning, pel::YesNo) != pel::mrYes)
            return false;
    }
    return true;
}

namespace {

// Every linked document carries the open document's partner (else the warning, false).
bool samePartners(pel::Connection &Connection, const QString &Sql, int DocumentID, int PartnerID)
{
    // Sql must take the document as :id and give the partner as its first column. With no linked
    // documents the loop does not run and the check passes.
    const pel::SqlRows rows = Connection.select(Sql, {{QStringLiteral("id"), DocumentID}});
    for (const pel::SqlRow row : rows) {
        if (row[0].toInt() != PartnerID) {
            pel::MessageDlg(S(ADVANCE_DOC_PARTNER_WRN), pel::MessageKind::Warning, pel::Ok);
            return false;
        }
    }
    return true;
}

} // namespace

bool TDocumentRegistration::CheckAdvance()
{
    const QChar type = typeLetter(m_dm);
    // In documentdoc the type A document stands in documentid and the type R document in
    // relateddocumentid. The open document may be either side, so each query enters by its own
    // column and reads the partner from the other end.
    const QString sql =
        type == QLatin1Char('A')
            ? QStringLiteral("SELECT d.partnerid FROM document AS d LEFT JOIN documentdoc AS dd ON d.documentid = dd.relateddocumentid"
                             " WHERE d.documenttype = 'R' AND dd.documentid = :id")
            : QStringLiteral("SELECT d.partnerid FROM document AS d LEFT JOIN documentdoc AS dd ON d.documentid = dd.documentid"
                             " WHERE d.documenttype = 'A' AND dd.relateddocumentid = :id");
    return samePartners(connectionOf(m_dm), sql, header(m_dm, "documentid").asInteger(), header(m_dm, "partnerid").asInteger());
}

bool TDocumentRegistration::CheckInAdvance()
{
    const QChar type = typeLetter(m_dm);
    // The same pairing as in CheckAdvance: Q stands in documentid, K or U in relateddocumentid.
    const QString sql =
        type == QLatin1Char('Q')
            ? QStringLiteral("SELECT d.partnerid FROM document AS d LEFT JOIN documentdoc AS dd ON d.documentid = dd.relateddocumentid"
                             " WHERE ((d.documenttype = 'K') OR (d.documenttype = 'U')) AND dd.documentid = :id")
            : QStringLiteral("SELECT d.partnerid FROM document AS d LEFT JOIN documentdoc AS dd ON d.documentid = dd.documentid"
                             " WHERE d.documenttype = 'Q' AND dd.relateddocumentid = :id");
    return samePartners(connectionOf(m_dm), sql, header(m_dm, "documentid").asInteger(), header(m_dm, "partnerid").asInteger());
}

bool TDocumentRegistration::CheckFreeAmounts(bool Unregister, bool WithoutReservedAmount)
{
    pel::HourGlass wait;
    // Fetched here again because RegisterDocument may have skipped CheckReservation, by type or by
    // option.
    const int reservation = GetReservationID();
    const QChar type = typeLetter(m_dm);
    if (type == QLatin1Char('D'))
        return true;
    const int documentID = header(m_dm, "documentid").asInteger();
    const int warehouse = type == QLatin1Char('I') && Unregister ? header(m_dm, "inwarehouseid").asInteger()
                                                                 : header(m_dm, "warehouseid").asInteger();
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    ItemWalk walk(items);
    const pel::Field &product = items.fieldByName(QStringLiteral("productid"));
    const pel::Field &name = items.fieldByName(QStringLiteral("productname"));

    // Everything the walk compares is read first, one grouped statement per question.
    QList<int> products;
    // The items are walked twice: this pass gathers the product ids for the grouped statements,
    // the second one compares.
    for (items.first(); !items.eof(); items.next())
        if (product.asInteger() > 0)
            products << product.asInteger();
    const QString ids = IdList(products);
    if (ids.isEmpty())
        return true;
    pel::Connection &connection = connectionOf(m_dm);
    TDocumentChecks checks(connection);
    // Quantities come from the stored items, summed per product: two items of 3 and 4 need 7 free,
    // although each alone might fit into a stock of 5.
    QHash<int, double> stored;
    for (const pel::SqlRow row : connection.select(
             QStringLiteral("SELECT productid, SUM(quantity) FROM documentitem WHERE documentid = :id AND productid IN (%1)"
                            " GROUP BY productid")
                 .arg(ids),
             {{QStringLiteral("id"), documentID}}))
        stored.insert(row[0].toInt(), row[1].toDouble());
    // Products of type u are services, which have no stock to run out of.
    QSet<int> services;
    for (const pel::SqlRow row :
         connection.select(QStringLiteral("SELECT productid FROM product WHERE type = 'u' AND productid IN (%1)").arg(ids)))
        services.insert(row[0].toInt());
    const QHash<int, double> free = checks.FreeStock(products, warehouse, WithoutReservedAmount);
    QHash<int, double> onDate;
    if (m_options.FreeAmountOnDate)
        onDate = checks.StockOnDate(products, warehouse, header(m_dm, "documentdate").value().toDate());
    const bool secondChance = reservation > 0 && oneOf(type, "IR");
    QHash<int, double> stockNow, reserved;
    if (secondChance) {
        stockNow = checks.StockNow(products, warehouse);
        for (const pel::SqlRow row : connection.select(
                 QStringLiteral("SELECT productid, quantity FROM documentitem WHERE documentid = :id AND productid IN (%1)"
                                " ORDER BY documentitemid")
                     .arg(ids),
                 {{QStringLiteral("id"), reservation}}))
            if (!reserved.contains(row[0].toInt()))
                reserved.insert(row[0].toInt(), row[1].toDouble());
    }

    const bool incoming = oneOf(type, "CGKV"), outgoing = oneOf(type, "EFLMRSTW");
    for (items.first(); !items.eof(); items.next()) {
        const int id = product.asInteger();
        if (id < 1 || services.contains(id))
            continue;
        double q = r6(stored.value(id, 0));
        // Registering a receipt of 5 adds stock and needs no check, while unregistering it takes
        // the 5 out again. A negative quantity turns this round, and the outgoing types below
        // mirror it. Types in neither list, such as I, are always compared.
        if (incoming && ((!Unregister && q >= 0) || (Unregister && q < 0)))
            continue;
        if (outgoing && ((Unregister && q >= 0) || (!Unregister && q < 0)))
            continue;
        // What is left at this point leaves the warehouse whichever sign it has, so only its size
        // matters.
        q = std::fabs(q);
        double available = free.value(id, 0);
        // The smaller amount counts: 8 free now but 5 on the document's date allows 5. A product
        // without an entry counts as 0.
        if (m_options.FreeAmountOnDate)
            available = std::min(available, onDate.value(id, 0));
        if (r6(available) >= q)
            continue;
        // Both conditions are needed. For 10 wanted, 4 free and 6 reserved, 4 + 6 covers it, but
        // the goods must also be there, so the present stock has to reach 10 too.
        if (secondChance && r6(stockNow.value(id, 0)) >= q && r6(available + reserved.value(id, 0)) >= q)
            continue;
        walk.stopHere();
        // Only the first product that falls short is reported, with the amount after any cap by
        // date.
        pel::MessageDlg(pel::Format(S(RESERV_DOC_FREE_FMT), {name.asString(), pel::FormatFloat(QStringLiteral("0.######"), available)}),
                        pel::MessageKind::Error, pel::Ok);
        return false;
    }
    return true;
}

// Works out how much of the linked reservation this document settles and moves that amount out of
// the matching stock column, or back into it when unregistering. It must run inside the caller's
// transaction, since the lock on the linked document lasts no longer than that.
void TDocumentRegistration::ProcessReservation(int ReservationID, int DocumentID, bool Unregister)
{
    if (ReservationID < 1 || ReservationID == DocumentID)
        return;
    QList<int> products;
    {
        pel::DataSet &items = *m_dm.DocumentItemZQ;
        ItemWalk walk(items);
        const pel::Field &product = items.fieldByName(QStringLiteral("productid"));
        for (items.first(); !items.eof(); items.next())
            if (product.asInteger() > 0)
                products << product.asInteger();
    }
    const QString ids = IdList(products);
    if (ids.isEmpty())
        return;
    pel::Connection &connection = connectionOf(m_dm);
    pel::HourGlass wait;
    // The linked document is locked while its open quantities are worked out, so that two
    // documents realising the same reservation at once settle one after the other, each
    // seeing what the other realised.
    const pel::SqlRows linked = connection.select(
        QStringLiteral("SELECT documenttype, warehouseid FROM document WHERE documentid = :id FOR UPDATE"),
        {{QStringLiteral("id"), ReservationID}});
    if (linked.isEmpty())
        return;
    const QString linkedType = linked.value(0, 0).toString();

    struct Sums
    {
        double Reserved = 0, Current = 0;
        bool InReservation = false, InDocument = false;
    };
    QHash<int, Sums> sums;
    // One grouped read covers both documents: the IF sums split the quantities, and the MAX
    // columns tell whether the product occurs in each one. That separates a product that is absent
    // from one whose quantity is 0.
    for (const pel::SqlRow row : connection.select(
             QStringLiteral("SELECT productid, SUM(IF(documentid = :res1, quantity, 0)), SUM(IF(documentid = :doc1, quantity, 0)),"
                            " MAX(documentid = :res2), MAX(documentid = :doc2) FROM documentitem"
                            " WHERE documentid IN (:res3, :doc3) AND productid IN (%1) GROUP BY productid")
                 .arg(ids),
             {{QStringLiteral("res1"), ReservationID},
              {QStringLiteral("res2"), ReservationID},
              {QStringLiteral("res3"), ReservationID},
              {QStringLiteral("doc1"), DocumentID},
              {QStringLiteral("doc2"), DocumentID},
              {QStringLiteral("doc3"), DocumentID}})) {
        Sums s;
        s.Reserved = row[1].toDouble();
        s.Current = row[2].toDouble();
        s.InReservation = row[3].toInt() != 0;
        s.InDocument = row[4].toInt() != 0;
        sums.insert(row[0].toInt(), s);
    }
    QHash<int, double> realised;
    // Sums what other registered documents took from the same reservation. This document is left
    // out because it still has status p while being unregistered; so both directions work from the
    // same figures. As a locking read it sees the latest committed rows, where a plain read in a
    // running MySQL transaction could return an older snapshot.
    for (const pel::SqlRow row : connection.select(
             QStringLiteral("SELECT di.productid, SUM(di.quantity) FROM documentitem AS di"
                            " INNER JOIN document AS d ON di.documentid = d.documentid"
                            " WHERE d.reservationid = :res AND d.status = 'p' AND d.documentid <> :doc AND di.productid IN (%1)"
                            " GROUP BY di.productid LOCK IN SHARE MODE")
                 .arg(ids),
             {{QStringLiteral("res"), ReservationID}, {QStringLiteral("doc"), DocumentID}}))
        realised.insert(row[0].toInt(), row[1].toDouble());

    // Ordered is the default. Only an outgoing document, with a negative direction, uses Reserved
    // for a linked E or Reversed for a linked S.
    TStockPosting::Column column = TStockPosting::Column::Ordered;
    if (header(m_dm, "direction").asInteger() < 0) {
        if (linkedType == QLatin1String("E"))
            column = TStockPosting::Column::Reserved;
        else if (linkedType == QLatin1String("S"))
            column = TStockPosting::Column::Reversed;
    }
    // What the linked document holds sits in its own warehouse: an order placed for another
    // warehouse is settled there, not in the warehouse of the document that realises it.
    const int linkedWarehouse = linked.value(0, 1).toInt();
    const int warehouse = linkedWarehouse > 0 ? linkedWarehouse : header(m_dm, "warehouseid").asInteger();

    QList<StockMove> moves;
    QSet<int> handled;
    for (int id : products) {
        // The list holds a product once per item, but the sums already cover all its items;
        // handling it twice would settle it twice.
        if (handled.contains(id))
            continue;
        handled.insert(id);
        const auto it = sums.constFind(id);
        // A product that occurs in just one of the two documents settles nothing.
        if (it == sums.cend() || !it->InReservation || !it->InDocument)
            continue;
        double q = SettledQuantity(it->Reserved, it->Current, realised.value(id, 0));
        if (Unregister)
            q = -q;
        // Settling lowers the column, hence the minus sign: a settled quantity of 4 is moved as -4
        // when registering and as +4 when unregistering.
        if (r6(q) != 0)
            moves.append({id, warehouse, -r6(q)});
    }
    TStockPosting(connection).MoveExistingStock(moves, column);
}

} // namespace document
