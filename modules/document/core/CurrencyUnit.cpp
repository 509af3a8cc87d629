/*
 * Shows the currency table in a dialog that serves both as a register to maintain and as a picker,
 * and offers free functions through which other code asks for a currency or its format. The dialog
 * works directly on the data module's shared currency query, so edits, the current row and the
 * picked row all live there and not in the form. Picking sets a flag and closes the form, after
 * which GetCurrency reads the row the query still stands on. Changing the default goes round the
 * query through TCurrencyService, which is why the query is reopened afterwards.
 */
#include "CurrencyUnit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "forms/CustomViewerUnit.h"
#include "forms/DBNavigatorBar.h"
#include "platform/Command.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include "CurrencyGrid.h"
#include "CurrencyResourceStrings.h"
#include "CurrencyService.h"
#include "DocumentResourceStrings.h"
#include "InvoiceDMUnit.h"

namespace document {

namespace {
QString S(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

TCurrencyForm::TCurrencyForm(TInvoiceDM &dm, bool Picker, QWidget *parent) : QDialog(parent), m_dm(dm), m_picker(Picker)
{
    setObjectName(QStringLiteral("CurrencyForm"));
    setWindowTitle(S(CURR_FORM_CAP));
    pel::Query &q = *m_dm.CurrencyZQ;
    // The query belongs to the data module and may still be open from earlier use. It is closed so
    // that the field labels are declared before opening, and the opening reads the rows afresh.
    q.close();
    q.declareField(QStringLiteral("name")).setDisplayLabel(QStringLiteral("Naziv"));
    q.declareField(QStringLiteral("position")).setDisplayLabel(QStringLiteral("Pozicija oznake"));
    q.open();

    DBGrid = new TCurrencyGrid(q, this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->GridModel()->SetPrimaryRowSilver(true);
    // The position column is edited as one of the two captions in the pick list below, while the
    // table stores a code; this function turns the chosen caption back into the stored value.
    DBGrid->GridModel()->SetEditTarget(QStringLiteral("position"), QStringLiteral("position"),
                                       [](const QString &text) { return QVariant(TInvoiceDM::CurrencyPositionValue(text)); });
    DBGrid->ShowColumns({QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("shortname"), QStringLiteral("position")});
    DBGrid->SetPickList(QStringLiteral("position"), {S(CURR_POS_BEGIN), S(CURR_POS_END)});
    GridSorter().AddGrid(DBGrid);
    // OKButton is created further down, which is fine because the lambda runs only on a double
    // click. Its visibility tells a picker from the register, where a double click does nothing
    // here.
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, pel::Command([this](const QModelIndex &) {
                if (OKButton->isVisible())
                    OKButtonClick();
            }));
    Navigator = pel::MakeDBNavigator(q, this, QStringLiteral("Navigator"));

    DefaultButton = new QPushButton(S(CURR_DEFAULT_CAP), this);
    DefaultButton->setObjectName(QStringLiteral("DefaultButton"));
    OKButton = new QPushButton(S(CURR_OK_CAP), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setVisible(Picker);
    OKButton->setDefault(Picker);
    CloseButton = new QPushButton(S(Picker ? CMN_CAPTION_CANCEL : CMN_CAPTION_CLOSE), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(DefaultButton, &QPushButton::clicked, this, pel::Command([this] { DefaultButtonClick(); }));
    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] { OKButtonClick(); }));
    // QDialog::reject ends in done(), so closing with this button also posts a row still being
    // edited.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DefaultButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Navigator);
    layout->addWidget(DBGrid);
    layout->addLayout(buttons);
    resize(520, 360);
}

void TCurrencyForm::DefaultButtonClick()
{
    pel::Query &q = *m_dm.CurrencyZQ;
    // The pending row is posted first, so that the status and code read below are stored values
    // and the reopening further down has no edit to lose.
    if (q.isEditing())
        q.post();
    if (q.isEmpty() || q.fieldByName(QStringLiteral("status")).asString() == QLatin1String("primary"))
        return;
    if (pel::MessageDlg(S(CURR_DEFAULT_CHANGE_CNF), pel::MessageKind::Confirmation, pel::YesNo) == pel::mrYes)
        return;
    const QString code = q.fieldByName(QStringLiteral("code")).asString();
    // One statement makes it the only default, so a failure never leaves two or none.
    TCurrencyService(*m_dm.ZConnection()).SetDefaultCurrency(code);
    // The service wrote straight to the table, so the query still holds the old statuses.
    // Reopening fetches the new ones but loses the current row, which is found again by the code
    // saved above.
    q.close();
    q.open();
    q.locate(QStringLiteral("code"), code);
    DBGrid->viewport()->update();
}

void TCurrencyForm::OKButtonClick()
{
    pel::Query &q = *m_dm.CurrencyZQ;
    // Without a row there is nothing to pick, so the form stays open and unchosen.
    if (!q.isActive() || q.isEmpty())
        return;
    if (q.isEditing())
        q.post();
    // Set only after the post, so a post that throws leaves the form unchosen. GetCurrency relies
    // on this flag and ignores the dialog's result code.
    m_chosen = true;
    accept();
}

void TCurrencyForm::done(int r)
{
    // A row being typed in is kept, or the form stays open with the reason.
    pel::Query &q = *m_dm.CurrencyZQ;
    // Accepting and rejecting both pass through here. When the post fails, returning without
    // calling QDialog::done is what keeps the dialog open.
    if (q.isActive() && q.isEditing() && !pel::RunCommand([&] { q.post(); }))
        return;
    QDialog::done(r);
}

bool GetCurrency(TInvoiceDM &dm, QString &Code, QString &Format, bool Default, QWidget *parent)
{
    if (Default)
        return TCurrencyService(*dm.ZConnection()).DefaultCurrency(Code, Format);
    TCurrencyForm form(dm, true, parent);
    form.exec();
    if (!form.Chosen())
        return false;
    // The form has closed, but the shared query is still open on the confirmed row, so the values
    // must be read before anything moves or reopens it.
    const pel::Query &q = *dm.CurrencyZQ;
    Code = q.fieldByName(QStringLiteral("code")).asString();
    Format = CurrencyDisplayFormat(q.fieldByName(QStringLiteral("shortname")).asString(),
                                   q.fieldByName(QStringLiteral("position")).asString());
    return true;
}

QString GetCurrFormat(TInvoiceDM &dm, const QString &Code)
{
    return TCurrencyService(*dm.ZConnection()).CurrFormat(Code);
}

QString GetCurrencyShort(TInvoiceDM &dm, const QString &Code)
{
    return TCurrencyService(*dm.ZConnection()).CurrencyShort(Code);
}

void CurrencyManage(TInvoiceDM &dm, QWidget *parent)
{
    TCurrencyForm form(dm, false, parent);
    form.exec();
}

} // namespace document
