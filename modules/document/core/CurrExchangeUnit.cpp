/*
 * Builds and runs the modal window over the rates of one exchange list, all read and edited
 * through the data module's shared CurrencyExchangeZQ. ShowExchangeRates first points that query
 * at a list and records its id, then creates the form, which relies on both. Rates change by
 * typing in the grid, by applying a bank list through TExchListParserDM, or by writing middle
 * rates through TCurrencyService and reopening the query. Downloads run inside withClient, which
 * keeps a cancellable wait window alive. Closing goes through done, which first posts a pending
 * edit.
 */
#include "CurrExchangeUnit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/DBIniFiles.h"
#include "forms/DBNavigatorBar.h"
#include "platform/Command.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include "CurrencyGrid.h"
#include "CurrencyResourceStrings.h"
#include "CurrencyService.h"
#include "ExchListParser.h"
#include "InvoiceDMUnit.h"
#include "NbsDownload.h"

namespace document {

namespace {

// The constants are narrow strings with Serbian letters, so they are decoded explicitly as UTF-8,
// whatever the system's locale is.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Section and key of the stored time of the last middle-rate update. The constructor reads the
// pair and NBSButtonClick writes it, so both must keep using the same names.
const QString kDocument = QStringLiteral("Document");
const QString kLastLoad = QStringLiteral("NBSLastLoadDate");

// Converter for the two currency columns: " eur " is stored as "EUR", so stray spaces or lower
// case do not produce a different code.
QVariant currencyCode(const QString &text)
{
    return text.trimmed().toUpper();
}

} // namespace

TCurrExchangeForm::TCurrExchangeForm(TInvoiceDM &dm, bool ReadOnly, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_readOnly(ReadOnly)
{
    setObjectName(QStringLiteral("CurrExchangeForm"));
    setWindowTitle(S(CURR_EXCH_FORM_CAP));
    pel::Query &q = *m_dm.CurrencyExchangeZQ;

    CurrExchangeDBG = new TCurrencyGrid(q, this);
    CurrExchangeDBG->setObjectName(QStringLiteral("CurrExchangeDBG"));
    TCurrencyGridModel *model = CurrExchangeDBG->GridModel();
    // The visible code1list and code2list columns write into code1 and code2, each through
    // currencyCode.
    model->SetEditTarget(QStringLiteral("code1list"), QStringLiteral("code1"), currencyCode);
    model->SetEditTarget(QStringLiteral("code2list"), QStringLiteral("code2"), currencyCode);
    CurrExchangeDBG->ShowColumns({QStringLiteral("code1list"), QStringLiteral("code1amount"), QStringLiteral("code2list"),
                                  QStringLiteral("code2amount")});
    // The codes are read once, while the form is built, and both drop-downs share that list.
    const QStringList codes = m_dm.ZConnection()->select(QStringLiteral("SELECT code FROM currency ORDER BY code")).stringColumn();
    CurrExchangeDBG->SetPickList(QStringLiteral("code1list"), codes);
    CurrExchangeDBG->SetPickList(QStringLiteral("code2list"), codes);
    CurrExchangeDBG->SetReadOnly(ReadOnly);

    CurrExchangeDBN = pel::MakeDBNavigator(q, this, QStringLiteral("CurrExchangeDBN"));
    CurrExchangeDBN->setEnabled(!ReadOnly);

    NBSButton = new QPushButton(S(NBS_BUTTON_CAP), this);
    NBSButton->setObjectName(QStringLiteral("NBSButton"));
    NBSButton->setVisible(!ReadOnly);
    LoadButton = new QPushButton(S(NBS_LOAD_CAP), this);
    LoadButton->setObjectName(QStringLiteral("LoadButton"));
    // A read-only list (a registered document's) is never replaced.
    LoadButton->setEnabled(!ReadOnly);
    LoadPM = new QMenu(this);
    LoadPM->setObjectName(QStringLiteral("LoadPM"));
    FromNBSsite1 = LoadPM->addAction(S(NBS_FROM_SITE_CAP));
    FromNBSsite1->setObjectName(QStringLiteral("FromNBSsite1"));
    Fromfile1 = LoadPM->addAction(S(NBS_FROM_FILE_CAP));
    Fromfile1->setObjectName(QStringLiteral("Fromfile1"));
    NBSLastLoadDateLabel = new QLabel(this);
    NBSLastLoadDateLabel->setObjectName(QStringLiteral("NBSLastLoadDateLabel"));
    NBSLastLoadDateLabel->hide();
    CloseButton = new QPushButton(S("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));

    // The four action handlers run through pel::Command, while Close goes straight to accept and
    // so ends in done. The handlers are public and check m_readOnly themselves where they change
    // rates, not relying on the button state alone.
    connect(LoadButton, &QPushButton::clicked, this, pel::Command([this] { LoadButtonClick(); }));
    connect(FromNBSsite1, &QAction::triggered, this, pel::Command([this] { FromNBSsite1Click(); }));
    connect(Fromfile1, &QAction::triggered, this, pel::Command([this] { Fromfile1Click(); }));
    connect(NBSButton, &QPushButton::clicked, this, pel::Command([this] { NBSButtonClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(NBSButton);
    buttons->addWidget(LoadButton);
    buttons->addWidget(NBSLastLoadDateLabel, 1);
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CurrExchangeDBN);
    layout->addWidget(CurrExchangeDBG);
    layout->addLayout(buttons);
    resize(560, 360);

    if (!ReadOnly) {
        // The default of 1 January 2001 stands for no stored date. The test below starts at 2
        // January 2001, so the default never reaches the label, which then stays hidden.
        const QDateTime last = TDBIniFile(m_dm.ZConnection())
                                   .ReadDateTime(kDocument, kLastLoad, QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        if (last.isValid() && last.date() >= QDate(2001, 1, 2)) {
            NBSLastLoadDateLabel->setText(S(NBS_LAST_LOAD_DATE_CAP).replace(QStringLiteral("%s"), last.date().toString(QStringLiteral("dd.MM.yyyy"))));
            NBSLastLoadDateLabel->show();
        }
    }
}

// True only when the query is open and no record is being edited. The two load commands need this
// state before they replace rates.
bool TCurrExchangeForm::browsing() const
{
    const pel::Query &q = *m_dm.CurrencyExchangeZQ;
    return q.isActive() && !q.isEditing();
}

void TCurrExchangeForm::LoadButtonClick()
{
    LoadPM->popup(LoadButton->mapToGlobal(QPoint(0, LoadButton->height())));
}

// Work runs synchronously and must finish with the client before returning, because the client
// dies here. The client is declared after the wait window, so it is destroyed first and its
// callback never refers to a window that is gone.
void TCurrExchangeForm::withClient(const std::function<void(TNbsClient &)> &Work)
{
    // Minimum and maximum both 0 make the bar a busy indicator, as no total is known.
    QProgressDialog wait(S(NBS_DOWNLOAD_WAIT), pel::buttonText(pel::mbCancel), 0, 0, this);
    wait.setObjectName(QStringLiteral("NbsWait"));
    wait.setWindowTitle(S(CURR_EXCH_FORM_CAP));
    wait.setWindowModality(Qt::ApplicationModal);
    wait.setMinimumDuration(0);
    wait.setAutoClose(false);
    wait.setAutoReset(false);
    wait.show();
    // Processing events here lets the click on Cancel arrive while a request is running; the
    // callback then answers false. Without it the window would neither repaint nor notice the
    // click.
    TNbsClient client(ReadNbsSettings(*m_dm.ZConnection(), m_dm.LocalSettingsFile()), [&wait] {
        QCoreApplication::processEvents();
        return !wait.wasCanceled();
    });
    Work(client);
}

void TCurrExchangeForm::FromNBSsite1Click()
{
    // With a rate still being edited the command does nothing, so the list is not replaced under
    // an unposted record.
    if (m_readOnly || !browsing())
        return;
    TExchListParserDM parser(m_dm);
    // Only download and parsing happen under the wait window; it is gone before the rates are
    // applied. An exception in this step skips the apply step.
    withClient([&](TNbsClient &client) { parser.LoadExchListXML(client.GetNbsExchList(QDate::currentDate())); });
    parser.ApplyNbsToCurrentExchList();
}

void TCurrExchangeForm::Fromfile1Click()
{
    if (m_readOnly || !browsing())
        return;
    const QString file = pel::GetOpenFileName(S(NBS_OPEN_FILE_CAP), QString(), S(NBS_OPEN_FILE_FILTER));
    if (file.isEmpty())
        return;
    // Rejects a name that does not exist and also a folder, before the parser gets it.
    if (!QFileInfo(file).isFile())
        throw pel::Error(QStringLiteral("Datoteka \"%1\" ne postoji.").arg(file));
    TExchListParserDM parser(m_dm);
    parser.LoadExchListFile(file);
    parser.ApplyNbsToCurrentExchList();
}

void TCurrExchangeForm::NBSButtonClick()
{
    if (m_readOnly)
        return;
    pel::Query &q = *m_dm.CurrencyExchangeZQ;
    // Posts the typed rate first, so that the check below sees the stored record and the later
    // close does not meet an open edit.
    if (q.isActive() && q.isEditing())
        q.post();
    // The current record decides whether the command is allowed, but ApplyMiddleRates below
    // receives the id of the whole list and both rates, not just this row.
    if (!q.isActive() || q.isEmpty()
        || !HasNbsMiddleRate(q.fieldByName(QStringLiteral("code1")).asString(), q.fieldByName(QStringLiteral("code2")).asString())) {
        pel::MessageDlg(S(NBS_AVRG_RATE_ERR), pel::MessageKind::Warning, pel::mbOK);
        return;
    }
    double eur = 0, usd = 0;
    bool read = false;
    // The result leaves the lambda through the captured variables. When read stays false, neither
    // the rates nor the stored date are touched.
    withClient([&](TNbsClient &client) { read = client.NBSAverageRate(eur, usd); });
    if (!read) {
        pel::MessageDlg(S(NBS_AVRG_RATE_WRN), pel::MessageKind::Warning, pel::mbOK);
        return;
    }
    // The id is remembered because closing and reopening the query, needed to show the updated
    // rates, loses the current record. The locate call afterwards puts the user back on it.
    const int current = q.fieldByName(QStringLiteral("currencyexchangeid")).asInteger();
    const int changed = TCurrencyService(*m_dm.ZConnection()).ApplyMiddleRates(m_dm.CurrentExchangeListID, eur, usd);
    const QDateTime now = QDateTime::currentDateTime();
    TDBIniFile(m_dm.ZConnection()).WriteDateTime(kDocument, kLastLoad, now);
    NBSLastLoadDateLabel->setText(S(NBS_LAST_LOAD_DATE_CAP).replace(QStringLiteral("%s"), now.date().toString(QStringLiteral("dd.MM.yyyy"))));
    NBSLastLoadDateLabel->show();
    q.close();
    q.open();
    q.locate(QStringLiteral("currencyexchangeid"), current);
    // With no changed row the success message is left out, although the date has been stored by
    // then.
    if (changed > 0)
        pel::MessageDlg(S(NBS_AVRG_RATE_INF), pel::MessageKind::Information, pel::mbOK);
}

// QDialog sends both accept and reject through done, so the Close button, Escape and the window's
// own close button all pass the pending-edit check here.
void TCurrExchangeForm::done(int r)
{
    // A rate being typed in is kept, or the form stays open with the reason.
    pel::Query &q = *m_dm.CurrencyExchangeZQ;
    if (q.isActive() && q.isEditing() && !pel::RunCommand([&] { q.post(); }))
        return;
    QDialog::done(r);
}

// The query is closed before its parameter changes, so that opening it fetches the new list. Both
// the open query and CurrentExchangeListID keep their state after the window closes.
int ShowExchangeRates(TInvoiceDM &dm, int ExchangeListID, bool ReadOnly, QWidget *parent)
{
    pel::Query &q = *dm.CurrencyExchangeZQ;
    q.close();
    q.paramByName(QStringLiteral("idexchangelist")).setValue(ExchangeListID);
    q.open();
    dm.CurrentExchangeListID = ExchangeListID;
    TCurrExchangeForm form(dm, ReadOnly, parent);
    return form.exec();
}

// Asks the service directly and leaves CurrencyExchangeZQ alone, so the lookup does not disturb a
// list opened there.
bool GetCurrExchangeRate(TInvoiceDM &dm, int ExchangeListID, const QString &Code1, const QString &Code2, double &Rate)
{
    return TCurrencyService(*dm.ZConnection()).ExchangeRate(ExchangeListID, Code1, Code2, Rate);
}

} // namespace document
