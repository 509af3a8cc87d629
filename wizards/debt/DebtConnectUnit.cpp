/*
 * Links payment items to a partner's open documents and writes the result to bankstatementitem.
 * TPaymentLinker reads a partner's documents into a cache, filters them to what is still open, and
 * after each committed link raises the paid amount in that cache, so a following payment sees the
 * new rest. The dialog shows this list and hands back a chosen row; ConnectUnpaidDocument decides
 * about splitting and calls Link. AutoConnectPayments skips the dialog and runs one linker over
 * the whole payment list, feeding each split's remainder back in as the next payment.
 */
#include "DebtConnectUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "DebtRows.h"
#include "DebtWizResourceString.h"
#include "platform/Command.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"

namespace debtwizard {

using namespace detail;

namespace {
// Amounts go to the server as exact two-decimal text, so a comparison with the stored DECIMAL
// is not thrown off by binary fractions.
QString Money(double v)
{
    // QString::number writes a dot and no group separators whatever the user's locale, which the
    // DECIMAL casts in Link rely on: 1234.5 becomes "1234.50".
    return QString::number(R2(v), 'f', 2);
}
} // namespace

EPaymentChanged::EPaymentChanged() : pel::Error(QString::fromUtf8(PAYMENT_CHANGED_ERR)) {}

bool TShownPayment::IsCredit() const
{
    // The credit side alone decides: a payment with both sides zero counts as a debit with amount
    // 0.
    return R2(Credit) != 0;
}

double TShownPayment::Amount() const
{
    return IsCredit() ? Credit : Debit;
}

TPaymentLinker::TPaymentLinker(TDebtWizardDM &DM) : m_dm(DM) {}

// Returns a reference into m_partners. It holds only until the next insert into that hash, so
// callers use it at once and do not keep it across another Read.
TPaymentLinker::TPartnerDocs &TPaymentLinker::Read(int PartnerID, const QDate &UpToDate)
{
    // A list ending on 31 March still offers documents up to today when today is 10 April. An
    // invalid UpToDate compares below every valid date in Qt, so today is used then too.
    const QDate through = std::max(QDate::currentDate(), UpToDate);
    auto it = m_partners.find(PartnerID);
    // The cached documents answer only for the date they were read through; another date reads the
    // partner again and replaces the entry.
    if (it != m_partners.end() && it->Through == through)
        return *it;
    // Charge descriptions and advances are not limited to one partner, so one read serves the
    // linker's whole life. The flag is set last, so a read that throws is tried again on the next
    // call.
    if (!m_lookupsRead) {
        m_charges = m_dm.ChargeDescriptions();
        m_advances = m_dm.AdvancePaymentsByDocument();
        m_lookupsRead = true;
    }
    TPartnerFilter filter;
    filter.PartnerID = PartnerID;
    // The result lands in the data module's shared UnpaidZQ, which the next partner's read
    // overwrites; the loop below therefore copies what is needed into docs.
    m_dm.OpenUnpaid(QStringLiteral("1900-01-01"), through.toString(QStringLiteral("yyyy-MM-dd")), QString(), true,
                    filter, QString());
    ++m_reads;
    TPartnerDocs docs;
    docs.Through = through;
    TDocReader doc(m_dm.UnpaidZQ, m_charges);
    for (int i = 0; i < m_dm.UnpaidZQ.size(); ++i) {
        TOpenDoc o;
        double unusedDebit = 0, unusedCredit = 0;
        // The linked-document rule for the values; the bank sides are the document's own.
        doc.Amounts(i, false, o.Debit, o.Credit, unusedDebit, unusedCredit);
        o.BankDebit = doc.num(i, "bankdebit");
        o.BankCredit = doc.num(i, "bankcredit");
        // Advances count as already paid on the same side: bankcredit 30 with an advance of 20
        // gives 50 paid.
        const auto a = m_advances.constFind(doc.id(i));
        if (a != m_advances.constEnd()) {
            o.BankDebit = R2(o.BankDebit + a->BankDebit);
            o.BankCredit = R2(o.BankCredit + a->BankCredit);
        }
        const TBillRow r = doc.Row(i, QDate());
        o.Doc.DocumentID = doc.id(i);
        // Cut to the 70 characters that the dialog's DocumentDescription field holds.
        o.Doc.DocumentDescription = doc.Description(i).left(70);
        o.Doc.DocumentComment = r.DocumentComment;
        o.Doc.Partner = r.Partner;
        o.Doc.DocumentDate = r.DocumentDate;
        o.Doc.ValuteDate = r.ValuteDate;
        o.Doc.DocumentCurrency = r.DocumentCurrency;
        o.Doc.PartnerID = r.PartnerID.toInt();
        docs.Docs.append(o);
    }
    // Due first; the statement's order (partner, date, id) among documents due the same day.
    std::stable_sort(docs.Docs.begin(), docs.Docs.end(), [](const TOpenDoc &a, const TOpenDoc &b) {
        // An invalid due date compares lowest in Qt, so a document without one would come before
        // all dated documents and be the first automatic choice.
        return a.Doc.ValuteDate < b.Doc.ValuteDate;
    });
    return *m_partners.insert(PartnerID, docs);
}

// Filters the cached documents to one side and returns copies, so a later Link can change the
// cache without disturbing a list already handed out.
QList<TUnpaidDocument> TPaymentLinker::UnpaidDocuments(int PartnerID, const QDate &UpToDate, bool IsCredit)
{
    QList<TUnpaidDocument> out;
    for (const TOpenDoc &o : Read(PartnerID, UpToDate).Docs) {
        double value = IsCredit ? o.Credit : o.Debit;
        double paid = IsCredit ? o.BankCredit : o.BankDebit;
        // A document paid in full or beyond gets value 0 and falls out at the next test, as does
        // one with nothing on the side asked for. With value 100 and paid 40 it stays, with a rest
        // of 60.
        if (!(paid < value))
            value = paid = 0;
        if (!(R2(value) > 0))
            continue;
        TUnpaidDocument d = o.Doc;
        d.DocumentValue = value;
        d.Paid = paid;
        d.Rest = R2(value - paid);
        out.append(d);
    }
    return out;
}

// A payment equal to the rest does not exceed it, so it is linked whole and no remainder item of
// zero is created.
bool TPaymentLinker::Exceeds(const TShownPayment &Payment, const TUnpaidDocument &Document)
{
    return R2(Payment.Amount()) > R2(Document.Rest);
}

// Writes one link in a single transaction and then updates the cache. The order matters: a throw
// before the commit leaves the cached documents as they were.
TLinkDone TPaymentLinker::Link(const TShownPayment &Payment, const TUnpaidDocument &Document, bool Split)
{
    pel::Connection &c = m_dm.connection();
    TLinkDone done;
    done.DocumentID = Document.DocumentID;
    const double rest = R2(Document.Rest);
    // Asking for a split is not enough: a payment of 80 against a rest of 100 is still linked
    // whole.
    const bool split = Split && Exceeds(Payment, Document);
    const bool credit = Payment.IsCredit();
    // Without a split these stay the payment's own amounts, so the UPDATE changes only the link.
    // With credit 150 and a rest of 100, the item is cut to 100 and the remainder gets 50.
    double cutCredit = Payment.Credit, cutDebit = Payment.Debit;
    if (split) {
        if (credit) {
            cutCredit = rest;
            done.RemainderCredit = R2(Payment.Credit - rest);
            done.RemainderDebit = R2(Payment.Debit);
        } else {
            cutDebit = rest;
            done.RemainderCredit = R2(Payment.Credit);
            done.RemainderDebit = R2(Payment.Debit - rest);
        }
    }
    // The cut and the remainder's insert must commit together; the cut alone would lose the
    // difference from the statement.
    pel::Transaction t(c);
    // The list was read earlier: the item must still be linked as shown and hold the amounts
    // shown, or another desktop has been at it and nothing is written.
    const int matched =
        c.exec(QStringLiteral("UPDATE bankstatementitem SET documentid = :doc, credit = :cutcredit, debit = :cutdebit "
                              "WHERE bankstatementitemid = :item AND IFNULL(documentid, 0) = :shown "
                              "AND credit = CAST(:credit AS DECIMAL(18,2)) AND debit = CAST(:debit AS DECIMAL(18,2))"),
               {{QStringLiteral("doc"), Document.DocumentID},
                {QStringLiteral("cutcredit"), Money(cutCredit)},
                {QStringLiteral("cutdebit"), Money(cutDebit)},
                {QStringLiteral("item"), Payment.ItemID},
                {QStringLiteral("shown"), std::max(0, Payment.DocumentID)},
                {QStringLiteral("credit"), Money(Payment.Credit)},
                {QStringLiteral("debit"), Money(Payment.Debit)}});
    // The comparison with the shown state sits in the UPDATE's own WHERE, so there is no gap
    // between check and write. An unlinked item holds NULL, which IFNULL turns into the 0 that
    // stands for no link in TShownPayment.
    if (matched != 1)
        throw EPaymentChanged();
    if (split) {
        // The remainder stays on the same bank statement and copies description and model from the
        // original row, but takes its amounts and partner from the parameters. Its documentid is
        // NULL so that it can be linked in turn, the check fields stay empty, and account or cash
        // numbers below 1 become NULL.
        c.exec(QStringLiteral("INSERT INTO bankstatementitem (credit, debit, description, model, partnerid, bankaccountid, "
                              "documentid, bankstatementid, casherrandnumber, checknumber, checkdate, checkbankaccount, "
                              "checktype, partnername) "
                              "SELECT :credit, :debit, description, model, :partner, IF(bankaccountid >= 1, bankaccountid, NULL), "
                              "NULL, bankstatementid, IF(casherrandnumber >= 1, casherrandnumber, NULL), NULL, NULL, NULL, "
                              "NULL, NULL FROM bankstatementitem WHERE bankstatementitemid = :item"),
               {{QStringLiteral("credit"), Money(done.RemainderCredit)},
                {QStringLiteral("debit"), Money(done.RemainderDebit)},
                {QStringLiteral("partner"), Payment.PartnerID},
                {QStringLiteral("item"), Payment.ItemID}});
        // Must be read before any other insert on this connection, which would replace the id.
        done.RemainderItemID = int(c.lastInsertId());
    }
    t.commit();
    // What this link paid, so the partner's next payment sees the document as it now stands.
    auto p = m_partners.find(Payment.PartnerID);
    // A partner not cached needs nothing here, since a later Read loads the committed state. For a
    // cached one, a split adds exactly the rest, so value 100 with 40 paid becomes 100 paid and
    // UnpaidDocuments drops the document.
    if (p != m_partners.end())
        for (TOpenDoc &o : p->Docs)
            if (o.Doc.DocumentID == Document.DocumentID) {
                if (credit)
                    o.BankCredit = R2(o.BankCredit + (split ? rest : Payment.Credit));
                else
                    o.BankDebit = R2(o.BankDebit + (split ? rest : Payment.Debit));
            }
    return done;
}

// Builds the table and grid and loads the rows before returning, so AutoConnect can be called
// without ever showing the dialog.
TUnpaidConnectDocumentForm::TUnpaidConnectDocumentForm(QWidget *Owner, TPaymentLinker &Linker, int PartnerID,
                                                       const QDate &UpToDate, bool IsCredit, bool AutoChoice)
    : QDialog(Owner), Auto(AutoChoice), m_linker(Linker)
{
    setObjectName(QStringLiteral("UnpaidConnectDocumentForm"));
    setWindowTitle(QString::fromUtf8(CONNECT_DOC_CAP));
    resize(820, 360);
    UnpaidDocumentsCDS = new pel::MemTable(this);
    MakeTable(UnpaidDocumentsCDS, "UnpaidDocumentsCDS",
              {{"DocumentID", I, 0, "", false},
               {"DocumentDescription", S, 70, "Dokument", false},
               {"Partner", S, 100, "Partner", false},
               {"DocumentDate", D, 0, "Datum", false},
               {"ValuteDate", D, 0, "Valuta", false},
               {"DocumentValue", F, 0, "Vrednost", true},
               {"Paid", F, 0, "Plaćeno", true},
               {"Rest", F, 0, "Ostatak", true},
               {"PartnerID", I, 0, "", false},
               {"DocumentComment", S, 255, "Komentar", false},
               {"DocumentCurrency", S, 3, "Moneta", false}},
              {"DocumentDescription", "Partner", "DocumentDate", "ValuteDate", "DocumentValue", "Paid", "Rest",
               "DocumentCurrency", "DocumentComment"});
    // Ascending due date is the starting order; AutoConnect depends on it, because it takes
    // whatever row is first.
    UnpaidDocumentsCDS->setIndexName(QStringLiteral("ValuteDateA"));
    // Only the listed columns, in this order.
    const QStringList shown{QStringLiteral("DocumentDescription"), QStringLiteral("DocumentComment"),
                            QStringLiteral("Partner"),             QStringLiteral("DocumentDate"),
                            QStringLiteral("ValuteDate"),          QStringLiteral("DocumentCurrency"),
                            QStringLiteral("DocumentValue"),       QStringLiteral("Paid"),
                            QStringLiteral("Rest")};
    // Hidden fields such as DocumentID and PartnerID remain in the table, where Chosen reads them.
    for (pel::Field *f : UnpaidDocumentsCDS->fields())
        f->setVisible(shown.contains(f->fieldName()));
    UnpaidDocumentsDBG = new pel::DataGrid(this);
    UnpaidDocumentsDBG->setObjectName(QStringLiteral("UnpaidDocumentsDBG"));
    UnpaidDocumentsDBG->setDataSet(UnpaidDocumentsCDS);
    UnpaidDocumentsDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UnpaidDocumentsDBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    QHeaderView *h = UnpaidDocumentsDBG->horizontalHeader();
    // Only the header sections move; the model's column numbers stay, so the logical index that
    // sectionClicked passes still leads to the right field. Positions are filled from left to
    // right, and each section comes from further right, so those already placed are not disturbed.
    for (int want = 0; want < shown.size(); ++want)
        for (int c = 0; c < UnpaidDocumentsDBG->model()->columnCount(); ++c) {
            const int field = UnpaidDocumentsDBG->dataSetModel()->fieldIndexOfColumn(c);
            if (field >= 0 && UnpaidDocumentsCDS->field(field).fieldName() == shown[want]) {
                h->moveSection(h->visualIndex(c), want);
                break;
            }
        }
    UnpaidDocumentsDBG->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    connect(UnpaidDocumentsDBG->horizontalHeader(), &QHeaderView::sectionClicked, this,
            pel::Command([this](int c) { UnpaidDocumentsDBGTitleClick(c); }));
    connect(UnpaidDocumentsDBG, &QAbstractItemView::doubleClicked, this, pel::Command([this] { SelectButtonClick(); }));
    SelectButton = new QPushButton(QStringLiteral("&Izaberi"), this);
    SelectButton->setObjectName(QStringLiteral("SelectButton"));
    connect(SelectButton, &QPushButton::clicked, this, pel::Command([this] { SelectButtonClick(); }));
    auto *l = new QVBoxLayout(this);
    l->addWidget(UnpaidDocumentsDBG, 1);
    auto *b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(SelectButton);
    l->addLayout(b);
    LoadUnpaidDocumentsCDS(PartnerID, UpToDate, IsCredit);
}

TUnpaidConnectDocumentForm::~TUnpaidConnectDocumentForm() = default;

void TUnpaidConnectDocumentForm::LoadUnpaidDocumentsCDS(int PartnerID, const QDate &UpToDate, bool IsCredit)
{
    pel::HourGlass wait;
    pel::MemTable &t = *UnpaidDocumentsCDS;
    t.disableControls();
    t.emptyDataSet();
    // Runs on every way out, also when reading the documents throws: the cursor goes to the first
    // row before the controls are switched on again.
    struct Enable {
        pel::MemTable &t;
        ~Enable()
        {
            t.first();
            t.enableControls();
        }
    } enable{t};
    // Values are matched to fields by position, so this order has to follow the field list given
    // to MakeTable in the constructor.
    for (const TUnpaidDocument &d : m_linker.UnpaidDocuments(PartnerID, UpToDate, IsCredit))
        t.appendRecord({d.DocumentID, d.DocumentDescription, d.Partner, d.DocumentDate, d.ValuteDate, d.DocumentValue,
                        d.Paid, d.Rest, d.PartnerID, d.DocumentComment, d.DocumentCurrency});
}

void TUnpaidConnectDocumentForm::AutoConnect()
{
    UnpaidDocumentsCDS->first();
    // Selected, not the dialog's result code, tells the caller whether there is a choice; with no
    // open documents it stays false.
    Selected = !UnpaidDocumentsCDS->isEmpty();
    close();
}

void TUnpaidConnectDocumentForm::SelectButtonClick()
{
    // With nothing to choose the dialog stays open; the user leaves it by Escape or by closing the
    // window.
    if (UnpaidDocumentsCDS->isEmpty())
        return;
    Selected = true;
    accept();
}

// Sorts by the clicked column through the table's named indexes, the field name plus A or D.
// Clicking Rest repeatedly gives RestA, RestD, RestA; a column without such an index is ignored.
void TUnpaidConnectDocumentForm::UnpaidDocumentsDBGTitleClick(int Column)
{
    const int field = UnpaidDocumentsDBG->dataSetModel()->fieldIndexOfColumn(Column);
    if (field < 0)
        return;
    const QString name = UnpaidDocumentsCDS->field(field).fieldName();
    if (!UnpaidDocumentsCDS->indexNames().contains(name + QLatin1Char('A')))
        return;
    const bool ascending = UnpaidDocumentsCDS->indexName() == name + QLatin1Char('A');
    UnpaidDocumentsCDS->setIndexName(name + (ascending ? QLatin1Char('D') : QLatin1Char('A')));
}

// Reads the table's current row, so the sort order does not matter, but the form must still exist
// and the table must not be empty.
TUnpaidDocument TUnpaidConnectDocumentForm::Chosen() const
{
    const pel::MemTable &t = *UnpaidDocumentsCDS;
    TUnpaidDocument d;
    d.DocumentID = t.fieldByName(QStringLiteral("DocumentID")).asInteger();
    d.DocumentDescription = t.fieldByName(QStringLiteral("DocumentDescription")).asString();
    d.Partner = t.fieldByName(QStringLiteral("Partner")).asString();
    d.DocumentDate = t.fieldByName(QStringLiteral("DocumentDate")).asDate();
    d.ValuteDate = t.fieldByName(QStringLiteral("ValuteDate")).asDate();
    d.DocumentValue = t.fieldByName(QStringLiteral("DocumentValue")).asFloat();
    d.Paid = t.fieldByName(QStringLiteral("Paid")).asFloat();
    d.Rest = t.fieldByName(QStringLiteral("Rest")).asFloat();
    d.PartnerID = t.fieldByName(QStringLiteral("PartnerID")).asInteger();
    d.DocumentComment = t.fieldByName(QStringLiteral("DocumentComment")).asString();
    d.DocumentCurrency = t.fieldByName(QStringLiteral("DocumentCurrency")).asString();
    return d;
}

void TUnpaidConnectDocumentForm::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape) {
        Selected = false;
        reject();
        return;
    }
    QDialog::keyPressEvent(Event);
}

// Lets EPaymentChanged pass to the caller, which decides whether to warn or carry on. Done is
// filled only after a successful link and is left untouched when -1 is returned.
int ConnectUnpaidDocument(TPaymentLinker &Linker, const TShownPayment &Payment, const QDate &UpToDate, bool Auto,
                          QWidget *Owner, TLinkDone *Done)
{
    TUnpaidDocument chosen;
    {
        // The form lives only in this block: the chosen row is copied out and the dialog is gone
        // before the split question and the write.
        TUnpaidConnectDocumentForm form(Owner, Linker, Payment.PartnerID, UpToDate, Payment.IsCredit(), Auto);
        if (Auto)
            form.AutoConnect();
        else
            form.exec();
        if (!form.Selected)
            return -1;
        chosen = form.Chosen();
    }
    bool split = false;
    // Answering no does not cancel: the payment is then linked whole, with its full amount,
    // although it is larger than the rest.
    if (TPaymentLinker::Exceeds(Payment, chosen))
        split = Auto || pel::MessageDlg(QString::fromUtf8(DIVIDE_PAYMENT_CNF), pel::MessageKind::Confirmation, pel::YesNo) == pel::mrYes;
    const TLinkDone done = Linker.Link(Payment, chosen, split);
    if (Done)
        *Done = done;
    return done.DocumentID;
}

// Uses a fresh linker for this one payment, so the documents are read anew each time. Only
// EPaymentChanged becomes a warning and -1; other errors go on to the caller.
int ConnectUnpaidDocument(TDebtWizardDM &DM, int ItemID, int PartnerID, const QDate &UpToDate, double Debit,
                          double Credit, bool Auto, int ShownDocumentID, QWidget *Owner)
{
    TPaymentLinker linker(DM);
    TShownPayment p;
    p.ItemID = ItemID;
    p.PartnerID = PartnerID;
    p.Debit = Debit;
    p.Credit = Credit;
    p.DocumentID = ShownDocumentID;
    try {
        return ConnectUnpaidDocument(linker, p, UpToDate, Auto, Owner);
    } catch (const EPaymentChanged &e) {
        pel::ShowWarning(e.message());
        return -1;
    }
}

// Each link commits on its own, so if another error ends the run, the links written before it
// remain.
TAutoConnectResult AutoConnectPayments(TDebtWizardDM &DM, pel::DataSet &Payments, const QDate &UpToDate)
{
    TAutoConnectResult result;
    TPaymentLinker linker(DM);
    Payments.disableControls();
    // Restores the list's cursor and controls even when an error leaves the loop.
    struct Enable {
        pel::DataSet &t;
        ~Enable()
        {
            t.first();
            t.enableControls();
        }
    } enable{Payments};
    // A linked payment only ever closes documents, so a payment that found none found none
    // later either: one pass from the first row, a split's remainder taken next.
    for (Payments.first(); !Payments.eof(); Payments.next()) {
        if (Payments.fieldByName(QStringLiteral("DocumentID")).asInteger() >= 1)
            continue;
        TShownPayment p;
        p.ItemID = Payments.fieldByName(QStringLiteral("BankStatementItemID")).asInteger();
        p.PartnerID = Payments.fieldByName(QStringLiteral("PartnerID")).asInteger();
        p.Debit = Payments.fieldByName(QStringLiteral("StatementDebit")).asFloat();
        p.Credit = Payments.fieldByName(QStringLiteral("StatementCredit")).asFloat();
        bool first = true;
        // Follows one payment until nothing is left or no document is open. A credit of 250
        // against rests of 100 and 120 is linked twice, leaving 30 unlinked: Linked grows by 2 and
        // NotLinked by 1. It ends because each split pays off a document, which the next call no
        // longer lists.
        while (true) {
            TLinkDone done;
            int id = -1;
            try {
                // The dialog's automatic choice without making a dialog per payment: its first row.
                const QList<TUnpaidDocument> open = linker.UnpaidDocuments(p.PartnerID, UpToDate, p.IsCredit());
                if (!open.isEmpty()) {
                    done = linker.Link(p, open.first(), true);
                    id = done.DocumentID;
                }
            } catch (const EPaymentChanged &) {
                id = -1; // changed by someone else meanwhile: left as it is
            }
            if (id < 1) {
                ++result.NotLinked;
                break;
            }
            ++result.Linked;
            // Only the first link belongs to the row in the list; remainders are new items that
            // have no row here until the caller reloads.
            if (first) {
                Payments.edit();
                Payments.fieldByName(QStringLiteral("DocumentID")).setValue(id);
                Payments.post();
                first = false;
            }
            if (done.RemainderItemID < 1)
                break;
            // The remainder takes the payment's place with the amounts just written, since Link
            // compares them with the stored row. Its link is 0 because it was inserted without a
            // document.
            p.ItemID = done.RemainderItemID;
            p.Debit = done.RemainderDebit;
            p.Credit = done.RemainderCredit;
            p.DocumentID = 0;
        }
    }
    return result;
}

QString AutoConnectMessage(const TAutoConnectResult &Result)
{
    // A list with no unlinked payments gets this message too, even though nothing was linked.
    if (Result.NotLinked == 0)
        return QString::fromUtf8(AUTO_CONNECT_INF);
    return pel::Format(QString::fromUtf8(AUTO_CONNECT_PART_INF), {Result.Linked, Result.NotLinked});
}

} // namespace debtwizard
