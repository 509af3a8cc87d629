#pragma once
// Linking a payment (a statement item linked to no document) to one of its partner's open
// documents: chosen by hand in "Spoji dokument", or the one due first, automatically. A payment
// larger than what is still open may be split into a linked part equal to that rest and a new
// unlinked item for the difference. The only place the wizard writes rows.
//
// The list page calls:
//   "Spoji dokument":   int id = ConnectUnpaidDocument(dm, item, partner, upTo, debit, credit, false, shownDocument, this);
//                       (id >= 1: linked; reload the payments list)
//   "Automatski spoji": TAutoConnectResult r = AutoConnectPayments(dm, *Lists->PaymentCDS, upTo);
//                       reload the payments list, then pel::ShowInformation(AutoConnectMessage(r)).

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

#include "DebtWizardDMUnit.h"
#include "platform/Errors.h"

class QPushButton;

namespace pel {
class DataGrid;
class DataSet;
class MemTable;
}

namespace debtwizard {

// One open document of a partner as the choice lists it.
struct TUnpaidDocument {
    int DocumentID = 0;
    QString DocumentDescription, Partner, DocumentComment, DocumentCurrency;
    QDate DocumentDate, ValuteDate;
    double DocumentValue = 0, Paid = 0, Rest = 0;
    int PartnerID = 0;
};

// A payment as the payment list showed it; DocumentID is the link shown (0 when none).
struct TShownPayment {
    int ItemID = 0;
    int PartnerID = 0;
    double Debit = 0, Credit = 0;
    int DocumentID = 0;
    // A payment of money received (its credit is not 0) is linked to what the partner owes.
    bool IsCredit() const;
    double Amount() const;
};

// The payment is no longer as the list showed it (linked meanwhile, other amounts, deleted).
class EPaymentChanged : public pel::Error
{
public:
    EPaymentChanged();
};

// What a link wrote.
struct TLinkDone {
    int DocumentID = 0;
    // The new unlinked item holding the difference of a split, 0 when the payment was not split.
    int RemainderItemID = 0;
    double RemainderDebit = 0, RemainderCredit = 0;
};

// The work without questions. Each partner's open documents are read once per linker and kept
// up to date with the links it writes, so linking many payments of one partner reads them once.
class TPaymentLinker
{
public:
    explicit TPaymentLinker(TDebtWizardDM &DM);
    // The partner's open documents up to UpToDate (today when that is later), earliest due date
    // first; IsCredit: what the partner owes, else what is owed to the partner.
    QList<TUnpaidDocument> UnpaidDocuments(int PartnerID, const QDate &UpToDate, bool IsCredit);
    // Links the payment to the document and, with Split and a payment above the document's rest,
    // cuts it to that rest and adds an unlinked item for the difference; all or nothing. A payment
    // that no longer is as shown is refused with EPaymentChanged and nothing is written.
    TLinkDone Link(const TShownPayment &Payment, const TUnpaidDocument &Document, bool Split);
    // Whether linking the payment to the document would leave a difference to split.
    static bool Exceeds(const TShownPayment &Payment, const TUnpaidDocument &Document);
    // Statements sent to read open documents (one per partner).
    int DocumentReads() const { return m_reads; }

private:
    struct TOpenDoc {
        TUnpaidDocument Doc;
        double Credit = 0, BankCredit = 0, Debit = 0, BankDebit = 0;
    };
    struct TPartnerDocs {
        QDate Through;
        QList<TOpenDoc> Docs;
    };
    TPartnerDocs &Read(int PartnerID, const QDate &Through);
    TDebtWizardDM &m_dm;
    QHash<int, TPartnerDocs> m_partners;
    QHash<int, QString> m_charges;
    QHash<int, TAdvancePayments> m_advances;
    bool m_lookupsRead = false;
    int m_reads = 0;
};

// "Spoji dokument": the partner's open documents to choose from.
class TUnpaidConnectDocumentForm : public QDialog
{
    Q_OBJECT
public:
    TUnpaidConnectDocumentForm(QWidget *Owner, TPaymentLinker &Linker, int PartnerID, const QDate &UpToDate,
                               bool IsCredit, bool Auto);
    ~TUnpaidConnectDocumentForm() override;
    void LoadUnpaidDocumentsCDS(int PartnerID, const QDate &UpToDate, bool IsCredit);
    // The first row (due first) without showing the form.
    void AutoConnect();
    void SelectButtonClick();
    void UnpaidDocumentsDBGTitleClick(int Column);
    // The chosen row; valid when Selected.
    TUnpaidDocument Chosen() const;

    bool Selected = false;
    bool Auto = false;
    pel::MemTable *UnpaidDocumentsCDS = nullptr;
    pel::DataGrid *UnpaidDocumentsDBG = nullptr;
    QPushButton *SelectButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent *Event) override;

private:
    TPaymentLinker &m_linker;
};

// Links one payment: the dialog (or with Auto its first row), the split question unless Auto,
// the link. Returns the linked document's id, -1 when none was chosen or the payment had
// changed meanwhile (said to the user; nothing written).
int ConnectUnpaidDocument(TDebtWizardDM &DM, int ItemID, int PartnerID, const QDate &UpToDate, double Debit,
                          double Credit, bool Auto, int ShownDocumentID = 0, QWidget *Owner = nullptr);
// The same over a linker the caller keeps (automatic linking of many payments).
int ConnectUnpaidDocument(TPaymentLinker &Linker, const TShownPayment &Payment, const QDate &UpToDate, bool Auto,
                          QWidget *Owner = nullptr, TLinkDone *Done = nullptr);

struct TAutoConnectResult {
    int Linked = 0;    // links written (a split's remainder linked in turn counts again)
    int NotLinked = 0; // payments left without a document, remainders of splits included
};

// "Automatski spoji" over the payment list (fields BankStatementItemID, PartnerID,
// StatementDebit, StatementCredit, DocumentID): every payment without a document is linked to
// its partner's document due first, a split's remainder next. Linked rows get their DocumentID;
// the caller reloads the list afterwards.
TAutoConnectResult AutoConnectPayments(TDebtWizardDM &DM, pel::DataSet &Payments, const QDate &UpToDate);
QString AutoConnectMessage(const TAutoConnectResult &Result);

} // namespace debtwizard
