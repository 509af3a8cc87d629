/*
 * Edits one VAT record, the one the data module's VATItemZQ stands on; the form does not open that
 * query itself. User input goes through Store or StoreText into the query's fields, and the
 * query's change signals come back to RefreshControls, which repaints the controls while
 * m_refreshing blocks writes in the other direction. The link actions fetch a document, statement
 * item or partner from another module through the console, check it against the record and write
 * its id together with a caption. Posting from the buttons, printing and copying passes through
 * ApplyChanges, which applies the closed-period rule first. m_closing tells done() that unsaved
 * edits need no question.
 */
#include "VATDetailUnit.h"

#include <cmath>

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "ReportEngine.h"
#include "core/CommonResourceStringUnit.h"
#include "core/CustomDMUnit.h"
#include "forms/RunCommand.h"
#include "forms/SmallDialogs.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/BankIntf.h"
#include "plugin/DocumentIntf.h"
#include "plugin/IConsole.h"
#include "plugin/PartnerIntf.h"
#include "plugin/VATIntf.h"

#include "VATDMUnit.h"
#include "VATResourceStrings.h"
#include "VATServices.h"

namespace vat {

namespace {

// Meant for plain ASCII literals such as field names and codes. Captions with letters outside
// Latin-1 have to go through fromUtf8, or they come out garbled.
QString f(const char *name)
{
    return QString::fromLatin1(name);
}

// The placeholder is filled by a text replace rather than by arg(), so the message has to carry a
// literal %s.
void NoModule(const char *Module)
{
    pel::MessageDlg(QString::fromUtf8(CMN_NO_MODULE).replace(QStringLiteral("%s"), QString::fromUtf8(Module)),
                    pel::MessageKind::Error, pel::Ok);
}

} // namespace

// The order matters: BuildControls creates the widgets that the handlers and RefreshControls
// dereference, and the category list must be filled before the first refresh can find the record's
// category in it. The data module is held by reference and has to outlive the form.
TVATDetailForm::TVATDetailForm(TVATDM &dm, IConsole *Console, QWidget *parent)
    : TCustomDetailForm(parent)
    , m_dm(dm)
    , m_console(Console)
{
    setObjectName(QStringLiteral("VATDetailForm"));
    setWindowTitle(QStringLiteral("Detalji PDV-a"));
    setProperty("helpContext", 18002);
    BuildControls();

    connect(CustomApply, &QAction::triggered, this, pel::Command([this] { ApplyChanges(); }));
    // m_closing is set only after a successful apply, so a record refused by the closed period, or
    // a post that raises, leaves the form open and the save question still armed.
    connect(CustomOK, &QAction::triggered, this, pel::Command([this] {
                if (ApplyChanges()) {
                    m_closing = true;
                    done(QDialog::Accepted);
                }
            }));
    // Cancel drops the pending edit without asking. With m_closing set, done() goes straight to
    // the base class.
    connect(CustomCancel, &QAction::triggered, this, pel::Command([this] {
                if (m_dm.VATItemZQ->isEditing())
                    m_dm.VATItemZQ->cancel();
                m_closing = true;
                done(QDialog::Rejected);
            }));

    pel::Query &q = *m_dm.VATItemZQ;
    // The query belongs to the data module and can outlive the form. Passing this as the context
    // object makes Qt drop the connections when the form is destroyed. Listening to stateChanged
    // as well keeps the Apply action in step with the edit state.
    for (auto signal : {&pel::DataSet::dataChanged, &pel::DataSet::currentChanged, &pel::DataSet::stateChanged})
        connect(&q, signal, this, [this] { RefreshControls(); });

    // Opening: the lists, the category names, then the closed period's lock.
    if (!m_dm.VATExtraZQ->isActive())
        m_dm.VATExtraZQ->open();
    ExtraDBLCB->clear();
    // The blank first row carries a null value, so choosing it stores null in vatextraid.
    // RefreshControls also falls back to row 0 when a category is not found.
    ExtraDBLCB->addItem(QString(), QVariant());
    for (m_dm.VATExtraZQ->first(); !m_dm.VATExtraZQ->eof(); m_dm.VATExtraZQ->next())
        ExtraDBLCB->addItem(m_dm.VATExtraZQ->fieldByName(f("name")).asString(),
                            m_dm.VATExtraZQ->fieldByName(f("vatextraid")).asInteger());
    RefreshControls();
    // RefreshControls sets only the combo's edit text, which does not move the list's current row.
    // This selects the row too: a rate of 20.0 gives "20" and finds row 0, while 5 is not in the
    // list and changes nothing.
    if (!q.fieldByName(f("vatrate")).isNull()) {
        const QString whole = QString::number(std::trunc(q.fieldByName(f("vatrate")).asFloat()), 'f', 0);
        const int i = RateDBCB->findText(whole);
        if (i >= 0) {
            m_refreshing = true;
            RateDBCB->setCurrentIndex(i);
            m_refreshing = false;
        }
    }
    // The lock is decided once, from the date the record has at opening. A date entered later is
    // checked by ApplyChanges.
    SetEditing(!InClosedPeriod(m_dm.ChangeClosedPeriod, q.fieldByName(f("vatdate")).asDate()));
}

// Creates the widgets and actions first, then lays them out in rows, then connects them. The input
// widgets are children of the tab page and the actions are children of the form, so Qt's parent
// ownership frees them.
void TVATDetailForm::BuildControls()
{
    auto *grid = new QGridLayout(GeneralTS);
    int row = 0;
    // The row counter is captured by reference, so the order of the addRow calls is the order on
    // screen. Its final value is the first free row, which later takes the stretch and pushes the
    // fields to the top.
    const auto addRow = [&](const char *caption, QWidget *editor, QList<QWidget *> buttons = {}) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), GeneralTS), row, 0);
        auto *line = new QHBoxLayout;
        line->addWidget(editor, 1);
        for (QWidget *b : buttons)
            line->addWidget(b);
        grid->addLayout(line, row, 1);
        ++row;
    };
    // The box is taken as a reference to a pointer, so the call assigns the form's member itself.
    const auto combo = [this](QComboBox *&box, const char *name, bool editable) {
        box = new QComboBox(GeneralTS);
        box->setObjectName(QLatin1String(name));
        box->setEditable(editable);
        box->setMaxVisibleItems(10);
    };
    const auto edit = [this](QLineEdit *&e, const char *name, bool readOnly = false) {
        e = new QLineEdit(GeneralTS);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
    };
    const auto action = [this](QAction *&a, const char *name, const char *caption) {
        a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QLatin1String(name));
        m_actions << a;
    };
    // A tool button with a default action takes over its text and enabled state and triggers it
    // when clicked, so no separate clicked connection is needed.
    const auto button = [this](QAction *a, const char *name) {
        auto *b = new QToolButton(GeneralTS);
        b->setObjectName(QLatin1String(name));
        b->setDefaultAction(a);
        return b;
    };

    combo(TypeDBCB, "TypeDBCB", false);
    // These captions also serve as keys: RefreshControls finds the row by the direction field's
    // display text, and GetDirection turns the chosen caption back into a value. Changing the
    // wording in one place only would break the match.
    TypeDBCB->addItems({QString(), QString::fromUtf8(VAT_DIRECTION_OUT), QString::fromUtf8(VAT_DIRECTION_IN)});
    combo(SpecificDBCB, "SpecificDBCB", false);
    SpecificDBCB->addItem(QString());
    // The rows show captions while the field stores codes. GetDBType reverses GetTypeCaption when
    // a row is chosen, so a code added here must be known to both.
    for (const char *code : {"PS", "PB", "PO", "IB", "IS", "UB", "US", "OB", "OS", "NP"})
        SpecificDBCB->addItem(GetTypeCaption(QString::fromLatin1(code)));
    edit(VatDateDBE, "VatDateDBE");
    action(DateAction, "DateAction", "...");
    // Editable, so that a rate outside the list can be typed. It is therefore connected twice
    // below, for a pick and for typed text.
    combo(RateDBCB, "RateDBCB", true);
    RateDBCB->addItems({f("20"), f("18"), f("10"), f("8"), f("0")});
    edit(VatValueDBE, "VatValueDBE");
    edit(VatVATDBE, "VatVATDBE");
    edit(VatDescriptionDBE, "VatDescriptionDBE");
    VatDescriptionDBE->setMaxLength(200);
    // Read-only because the text is just the caption of a linked id. Typing here would let the
    // caption and documentid drift apart; the same holds for the statement and partner edits.
    edit(DocumentDBE, "DocumentDBE", true);
    action(DocumentAction, "DocumentAction", "...");
    action(OpenDocumentAction, "OpenDocumentAction", "Otvori dokument");
    edit(StatementDBE, "StatementDBE", true);
    action(StatementAction, "StatementAction", "...");
    edit(PartnerDBE, "PartnerDBE", true);
    action(PartnerAction, "PartnerAction", "...");
    combo(ExtraDBLCB, "ExtraDBLCB", false);

    QToolButton *dateButton = button(DateAction, "DateButton");
    QToolButton *documentButton = button(DocumentAction, "DocumentButton");
    QToolButton *openButton = button(OpenDocumentAction, "OpenDocumentButton");
    QToolButton *statementButton = button(StatementAction, "StatementButton");
    QToolButton *partnerButton = button(PartnerAction, "PartnerButton");
    addRow("Tip*", TypeDBCB);
    addRow("Posebno*", SpecificDBCB);
    addRow("Datum*", VatDateDBE, {dateButton});
    addRow("Stopa*", RateDBCB);
    addRow("Vrednost (bez PDV-a)", VatValueDBE);
    addRow("PDV", VatVATDBE);
    addRow("Opis", VatDescriptionDBE);
    addRow("Dokument", DocumentDBE, {documentButton, openButton});
    addRow("Izvod", StatementDBE, {statementButton});
    addRow("Partner", PartnerDBE, {partnerButton});
    addRow("Tip evidencije*", ExtraDBLCB);
    grid->setRowStretch(row, 1);
    // The widgets locked for a closed period. The button that opens the document is left out, so a
    // locked record can still be used to look up its document.
    m_editors = {TypeDBCB, SpecificDBCB, VatDateDBE, dateButton, RateDBCB, VatValueDBE, VatVATDBE,
                 documentButton, statementButton, partnerButton, VatDescriptionDBE, ExtraDBLCB};

    action(PrintInternalAction, "PrintInternalAction", "Š&tampaj interni obr.");
    action(CopyAnotherTypeWithZeroValueAction, "CopyAnotherTypeWithZeroValueAction", "U drugi tip sa vrednošću nula");
    PrintInternalButton = new QPushButton(PrintInternalAction->text(), BottomPanel);
    PrintInternalButton->setObjectName(QStringLiteral("PrintInternalButton"));
    // Push buttons in a QDialog are auto-default, so Enter in an edit could press one. Turning
    // this off keeps Enter from starting a print, and the copy button gets the same treatment.
    PrintInternalButton->setAutoDefault(false);
    CopyButton = new QPushButton(QStringLiteral("Kop&iraj"), BottomPanel);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    CopyButton->setAutoDefault(false);
    CopyPM = new QMenu(this);
    CopyPM->setObjectName(QStringLiteral("CopyPM"));
    CopyPM->addAction(CopyAnotherTypeWithZeroValueAction);
    if (auto *bottom = qobject_cast<QHBoxLayout *>(BottomPanel->layout())) {
        bottom->insertWidget(0, PrintInternalButton);
        bottom->insertWidget(1, CopyButton);
    }
    connect(PrintInternalButton, &QPushButton::clicked, this, [this] { PrintInternalAction->trigger(); });
    // QPushButton has no default action as QToolButton has, so the enabled state is carried over
    // by hand whenever the action changes.
    connect(PrintInternalAction, &QAction::changed, PrintInternalButton,
            [this] { PrintInternalButton->setEnabled(PrintInternalAction->isEnabled()); });
    connect(CopyButton, &QPushButton::clicked, this,
            [this] { CopyPM->popup(CopyButton->mapToGlobal(QPoint(0, CopyButton->height()))); });

    // Edits go into the record as the user makes them; numbers and dates when the edit is left.
    connect(TypeDBCB, &QComboBox::activated, this, pel::Command([this](int) {
                Store(f("direction"), GetDirection(TypeDBCB->currentText()));
            }));
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so a
    // repaint by RefreshControls does not write back into the record.
    connect(SpecificDBCB, &QComboBox::activated, this, pel::Command([this](int) {
                const QString code = GetDBType(SpecificDBCB->currentText());
                // The blank row is stored as null, not as an empty string, so the field counts as
                // not filled in.
                Store(f("vattype"), code.isEmpty() ? QVariant() : QVariant(code));
            }));
    connect(ExtraDBLCB, &QComboBox::activated, this, pel::Command([this](int) {
                Store(f("vatextraid"), ExtraDBLCB->currentData());
            }));
    connect(RateDBCB, &QComboBox::activated, this, pel::Command([this](int) { StoreText(f("vatrate"), RateDBCB->currentText()); }));
    // After a pick from the list this fires again when the combo is left. StoreText then finds the
    // text equal to the stored rate and does nothing.
    connect(RateDBCB->lineEdit(), &QLineEdit::editingFinished, this,
            pel::Command([this] { StoreText(f("vatrate"), RateDBCB->currentText()); }));
    connect(VatDateDBE, &QLineEdit::editingFinished, this, pel::Command([this] { StoreText(f("vatdate"), VatDateDBE->text()); }));
    connect(VatValueDBE, &QLineEdit::editingFinished, this, pel::Command([this] { StoreText(f("value"), VatValueDBE->text()); }));
    connect(VatVATDBE, &QLineEdit::editingFinished, this, pel::Command([this] { StoreText(f("vat"), VatVATDBE->text()); }));
    // Written on each keystroke, unlike the numbers and dates, because a partly typed description
    // is already a valid value. textEdited is not emitted by setText, so a refresh does not
    // trigger it.
    connect(VatDescriptionDBE, &QLineEdit::textEdited, this, pel::Command([this](const QString &text) {
                Store(f("description"), text.isEmpty() ? QVariant() : QVariant(text));
            }));

    connect(DateAction, &QAction::triggered, this, pel::Command([this] { DateActionExecute(); }));
    connect(DocumentAction, &QAction::triggered, this, pel::Command([this] { DocumentActionExecute(); }));
    connect(OpenDocumentAction, &QAction::triggered, this, pel::Command([this] { OpenDocumentActionExecute(); }));
    connect(StatementAction, &QAction::triggered, this, pel::Command([this] { StatementActionExecute(); }));
    connect(PartnerAction, &QAction::triggered, this, pel::Command([this] { PartnerActionExecute(); }));
    connect(PrintInternalAction, &QAction::triggered, this, pel::Command([this] { PrintInternalActionExecute(); }));
    connect(CopyAnotherTypeWithZeroValueAction, &QAction::triggered, this,
            pel::Command([this] { CopyAnotherTypeWithZeroValueActionExecute(); }));
}

// The actions are switched along with the widgets because a tool button copies its action's
// enabled state whenever the action changes. Opening the document, printing and copying are not
// touched here; RefreshControls governs them.
void TVATDetailForm::SetEditing(bool Enabled)
{
    for (QWidget *w : m_editors)
        w->setEnabled(Enabled);
    for (QAction *a : {DateAction, DocumentAction, StatementAction, PartnerAction})
        a->setEnabled(Enabled);
}

// Copies the record into the controls and sets the actions that depend on it. An empty query is
// skipped unless a new record is being entered, since there would be no record to read.
void TVATDetailForm::RefreshControls()
{
    pel::Query &q = *m_dm.VATItemZQ;
    if (!q.isActive() || (q.isEmpty() && !q.isEditing()))
        return;
    // While this is set, Store and StoreText return at once, so signals caused by filling the
    // controls cannot start an edit.
    m_refreshing = true;
    const auto text = [&q](const char *name) { return q.fieldByName(f(name)).displayText(); };
    // An edit with the focus is left alone, or a refresh caused by another field would overwrite
    // half-typed text. Read-only edits are filled regardless, because their text comes from the
    // pickers and not from the keyboard.
    const auto setEdit = [](QLineEdit *e, const QString &t) {
        if (!e->hasFocus() || e->isReadOnly())
            e->setText(t);
    };
    // findText gives -1 for an unknown or empty text, and qMax turns that into 0, the blank row.
    TypeDBCB->setCurrentIndex(qMax(0, TypeDBCB->findText(text("direction"))));
    SpecificDBCB->setCurrentIndex(qMax(0, SpecificDBCB->findText(text("vattype"))));
    const QVariant extra = q.fieldByName(f("vatextraid")).value();
    // The id is converted to int because the rows were added with integer data.
    ExtraDBLCB->setCurrentIndex(qMax(0, ExtraDBLCB->findData(extra.isNull() ? QVariant() : QVariant(extra.toInt()))));
    setEdit(VatDateDBE, text("vatdate"));
    // The rate has its own format here, 20.0 as "20" and 8.5 as "8.5". StoreText compares against
    // the same format, so both must change together.
    if (!RateDBCB->lineEdit()->hasFocus()) {
        const pel::Field &rate = q.fieldByName(f("vatrate"));
        RateDBCB->setEditText(rate.isNull() ? QString() : pel::FormatFloat(QStringLiteral("0.##"), rate.asFloat()));
    }
    setEdit(VatValueDBE, text("value"));
    setEdit(VatVATDBE, text("vat"));
    setEdit(VatDescriptionDBE, q.fieldByName(f("description")).asString());
    setEdit(DocumentDBE, q.fieldByName(f("document")).asString());
    setEdit(StatementDBE, q.fieldByName(f("statement")).asString());
    setEdit(PartnerDBE, q.fieldByName(f("Partner")).asString());
    m_refreshing = false;

    // Printing needs a linked document and direction 1, while copying needs just the document.
    // Both are judged again at each refresh, so linking or clearing a document takes effect at
    // once.
    const bool document = !q.fieldByName(f("documentid")).isNull();
    CustomApply->setEnabled(q.isEditing());
    OpenDocumentAction->setEnabled(document);
    PrintInternalAction->setEnabled(document && q.fieldByName(f("direction")).asInteger() == 1);
    CopyAnotherTypeWithZeroValueAction->setEnabled(document);
    CopyButton->setEnabled(document);
}

// Comes before each field write in this form and does nothing when an edit is already running.
// With no record in the query it starts a new one instead of editing.
void TVATDetailForm::BeginEdit()
{
    pel::Query &q = *m_dm.VATItemZQ;
    if (q.isEditing())
        return;
    if (q.isEmpty())
        q.append();
    else
        q.edit();
}

void TVATDetailForm::Store(const QString &Field, const QVariant &Value)
{
    if (m_refreshing)
        return;
    BeginEdit();
    m_dm.VATItemZQ->fieldByName(Field).setValue(Value);
}

// Writes typed text into a field, leaving the conversion to the field. Empty text becomes null.
// Surrounding spaces are trimmed first, so they do not count as a change.
void TVATDetailForm::StoreText(const QString &Field, const QString &Text)
{
    if (m_refreshing)
        return;
    pel::Query &q = *m_dm.VATItemZQ;
    pel::Field &field = q.fieldByName(Field);
    // Leaving an edit that shows the stored value changes nothing (and starts no edit).
    const QString shown = Field == f("vatrate")
                              ? (field.isNull() ? QString() : pel::FormatFloat(QStringLiteral("0.##"), field.asFloat()))
                              : field.displayText();
    if (Text.trimmed() == shown)
        return;
    try {
        BeginEdit();
        if (Text.trimmed().isEmpty())
            field.clear();
        else
            field.setAsString(Text.trimmed());
    } catch (...) {
        // Text the field refuses is replaced by the stored value in an edit that has lost the
        // focus. The exception then goes on to the pel::Command wrapper around the handler.
        RefreshControls();
        throw;
    }
    RefreshControls();
}

// The query's edit state is the measure, not a comparison of values: a field changed and then
// changed back still counts as a change.
bool TVATDetailForm::HasChanges() const
{
    return m_dm.VATItemZQ->isEditing();
}

// True means nothing is left to save, which includes the case where no edit was running. False
// comes only from the closed period, whose error box CheckClosedPeriod has already shown, so
// callers just stop. The edit stays open and the user can correct the date.
bool TVATDetailForm::ApplyChanges()
{
    pel::Query &q = *m_dm.VATItemZQ;
    if (!q.isEditing())
        return true;
    if (!m_dm.CheckClosedPeriod(q.fieldByName(f("vatdate")).asDate()))
        return false;
    q.post();
    return true;
}

// QDialog also sends Esc and the window's close button here through reject(), so this is where
// edits are caught that neither OK nor Cancel has settled.
void TVATDetailForm::done(int result)
{
    if (!m_closing && HasChanges()) {
        bool keepOpen = false;
        pel::RunCommand([&] {
            const int answer = pel::MessageDlg(QString::fromUtf8(CMN_SAVE_CHANGES_PROMT), pel::MessageKind::Confirmation,
                                               pel::YesNoCancel);
            if (answer == pel::mrYes) {
                // A record the closed period refuses is left unsaved and the form closes.
                if (m_dm.CheckClosedPeriod(m_dm.VATItemZQ->fieldByName(f("vatdate")).asDate()))
                    m_dm.VATItemZQ->post();
                else
                    m_dm.VATItemZQ->cancel();
            } else if (answer == pel::mrNo) {
                m_dm.VATItemZQ->cancel();
            } else {
                keepOpen = true;
            }
        });
        // If post raises inside RunCommand, keepOpen is still false but the record is still being
        // edited. Testing HasChanges as well keeps the form open so that the input is not lost.
        if (keepOpen || HasChanges())
            return;
    }
    m_closing = true;
    TCustomDetailForm::done(result);
}

// Asks what to do with a link that is already set. True lets the caller go on to pick a new one,
// and an empty link gives true without a question. False means stop, and Cleared tells whether the
// link was removed or the user backed out.
bool TVATDetailForm::LinkChangeAllowed(const QString &IdField, const QString &CaptionField, bool &Cleared)
{
    Cleared = false;
    pel::Query &q = *m_dm.VATItemZQ;
    if (q.fieldByName(IdField).isNull())
        return true;
    switch (ChangeOptions()) {
    case 1:
        // The id and its caption are cleared together, so the form cannot show the name of a link
        // that is gone.
        BeginEdit();
        q.fieldByName(IdField).clear();
        q.fieldByName(CaptionField).clear();
        Cleared = true;
        return false;
    case 0:
        return true;
    default:
        return false;
    }
}

// The direction has to be known first because DocumentAllowed judges the chosen document by it.
// The record is not put into edit mode until the checks have passed, so a cancelled or refused
// choice changes nothing.
void TVATDetailForm::DocumentActionExecute()
{
    pel::Query &q = *m_dm.VATItemZQ;
    const int direction = q.fieldByName(f("direction")).asInteger();
    if (direction == 0) {
        pel::MessageDlg(QString::fromUtf8(VAT_TYPE_FIRST_WRN), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    bool cleared = false;
    if (!LinkChangeAllowed(f("documentid"), f("document"), cleared))
        return;
    // A partner set directly on the record excludes a document or statement link, and
    // PartnerActionExecute enforces the same rule from the other side. The user has to clear one
    // before setting the other.
    if (!q.fieldByName(f("partnerid")).isNull()) {
        pel::MessageDlg(QString::fromUtf8(VAT_ADD_PARTNER_ERR), pel::MessageKind::Error, pel::Ok);
        return;
    }
    pel::IntfPtr<IDocument> document;
    if (!m_console || !m_console->FindModule(document)) {
        NoModule(CMN_MOD_DOCUMENT_NAME);
        return;
    }
    TDocumentDesc desc;
    if (!document->GetDocument(desc))
        return;
    if (!DocumentAllowed(direction, desc.DocumentType, QString(desc.Status), desc.DocReturn, desc.CorrectGoods)) {
        pel::MessageDlg(QString::fromUtf8(VAT_BAD_DOC_ERR), pel::MessageKind::Error, pel::Ok);
        return;
    }
    BeginEdit();
    q.fieldByName(f("documentid")).setValue(desc.DocumentID);
    // The caption joins type and number with a dash, so type "A" and number "15" show as "A-15".
    q.fieldByName(f("document")).setValue(desc.DocumentType + QLatin1Char('-') + desc.Number);
}

// Follows the same steps as the document link, but the chosen item must match the record in
// amount: value plus VAT has to equal the item's debit for direction -1, or its credit otherwise.
void TVATDetailForm::StatementActionExecute()
{
    pel::Query &q = *m_dm.VATItemZQ;
    const int direction = q.fieldByName(f("direction")).asInteger();
    if (direction == 0) {
        pel::MessageDlg(QString::fromUtf8(VAT_TYPE_FIRST_WRN), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    bool cleared = false;
    if (!LinkChangeAllowed(f("bankstatementitemid"), f("statement"), cleared))
        return;
    if (!q.fieldByName(f("partnerid")).isNull()) {
        pel::MessageDlg(QString::fromUtf8(VAT_ADD_PARTNER_ERR), pel::MessageKind::Error, pel::Ok);
        return;
    }
    pel::IntfPtr<IBank> bank;
    if (!m_console || !m_console->FindModule(bank)) {
        NoModule(CMN_MOD_BANK_NAME);
        return;
    }
    TStatementItemDesc item;
    if (!bank->GetStatementItem(item))
        return;
    // Compared in ten-thousandths, the stored precision: 100.10 + 20.02 is 120.12, as a double
    // sum need not be.
    const auto units = [](double v) { return std::llround(v * 10000.0); };
    // Each part is rounded before adding, so the comparison is between whole numbers. A value of
    // 100 and VAT of 20 give 1000000 + 200000 = 1200000, which matches an amount of 120.00
    // exactly.
    const qint64 total = units(q.fieldByName(f("value")).asFloat()) + units(q.fieldByName(f("vat")).asFloat());
    const qint64 amount = units(direction == -1 ? item.Debit : item.Credit);
    if (total != amount) {
        pel::MessageDlg(QString::fromUtf8(VAT_BAD_ST_ERR), pel::MessageKind::Error, pel::Ok);
        return;
    }
    BeginEdit();
    q.fieldByName(f("bankstatementitemid")).setValue(item.BankStatementItemID);
    q.fieldByName(f("statement")).setValue(item.Number + QLatin1Char('-') + item.Description);
}

// A partner can be set only while the record has neither a document nor a statement item. The test
// comes after LinkChangeAllowed, so an existing partner can still be cleared.
void TVATDetailForm::PartnerActionExecute()
{
    pel::Query &q = *m_dm.VATItemZQ;
    if (q.fieldByName(f("direction")).asInteger() == 0) {
        pel::MessageDlg(QString::fromUtf8(VAT_TYPE_FIRST_WRN), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    bool cleared = false;
    if (!LinkChangeAllowed(f("partnerid"), f("Partner"), cleared))
        return;
    if (!q.fieldByName(f("documentid")).isNull() || !q.fieldByName(f("bankstatementitemid")).isNull()) {
        pel::MessageDlg(QString::fromUtf8(VAT_NO_ADD_PARTNER_ERR), pel::MessageKind::Error, pel::Ok);
        return;
    }
    pel::IntfPtr<IPartner> partner;
    if (!m_console || !m_console->FindModule(partner)) {
        NoModule(CMN_MOD_PARTNER_NAME);
        return;
    }
    TPartnerDesc desc;
    if (!partner->GetPartner(desc))
        return;
    BeginEdit();
    q.fieldByName(f("partnerid")).setValue(desc.PartnerID);
    q.fieldByName(f("Partner")).setValue(desc.Name);
}

// The picker starts from the record's date and hands the choice back in the same variable. The
// closed period is not checked here but in ApplyChanges, before the record is posted.
void TVATDetailForm::DateActionExecute()
{
    QDate date = m_dm.VATItemZQ->fieldByName(f("vatdate")).asDate();
    if (!GetDate(date))
        return;
    BeginEdit();
    m_dm.VATItemZQ->fieldByName(f("vatdate")).setAsDate(date);
}

// Works on a locked record too, as it changes nothing in it. A record without a linked document
// ends here quietly.
void TVATDetailForm::OpenDocumentActionExecute()
{
    const int id = m_dm.VATItemZQ->fieldByName(f("documentid")).asInteger();
    if (id <= 0)
        return;
    pel::IntfPtr<IDocument> document;
    if (!m_console || !m_console->FindModule(document)) {
        NoModule(CMN_MOD_DOCUMENT_NAME);
        return;
    }
    document->OpenDocument(id);
}

// Pending edits are posted first, so the report shows what is stored. If the closed period refuses
// them, nothing is printed.
void TVATDetailForm::PrintInternalActionExecute()
{
    if (!ApplyChanges())
        return;
    pel::Query &q = *m_dm.VATItemZQ;
    TReportEngine engine(this);
    engine.ExecuteVATInternalCalculationReport(
        &q, QString::fromUtf8(INTERNAL_CALC_CAP) + QLatin1Char(' ') + q.fieldByName(f("document")).asString(),
        q.fieldByName(f("vatdate")).asDate().toString(QStringLiteral("dd.MM.yyyy")));
}

// The copy is made by record id from the stored record, so pending edits must be posted first or
// they would be missing from it.
void TVATDetailForm::CopyAnotherTypeWithZeroValueActionExecute()
{
    if (!ApplyChanges())
        return;
    pel::Query &q = *m_dm.VATItemZQ;
    const int direction = q.fieldByName(f("direction")).asInteger();
    // Direction 1 becomes -1 and any other direction becomes 1. A record with direction 1 and
    // value 500 is thus copied with direction -1 and value 0; the vat field is not among the
    // overrides.
    const int id = m_dm.CopyVATItem(q.fieldByName(f("vatitemid")).asInteger(),
                                    {direction == 1 ? f("direction=-1") : f("direction=1"), f("value=0")});
    if (id <= 0)
        return;
    pel::MessageDlg(QString::fromUtf8(VAT_COPIED), pel::MessageKind::Information, pel::Ok);
    // The pointer is copied before close() because the code after it uses only locals and so does
    // not depend on the form still existing.
    IConsole *console = m_console;
    m_closing = true;
    close();
    pel::IntfPtr<IVAT> vat;
    if (!console || !console->FindModule(vat)) {
        NoModule(CMN_MOD_VAT_NAME);
        return;
    }
    TVATDesc desc;
    // Only the record id is filled in, because a statement item or document in the descriptor
    // would take precedence over it and could bring up other records.
    desc.VATItemID = id;
    vat->OpenVATItem(desc, false);
}

} // namespace vat
