/*
 * Lets the user pick or delete one remote file name from a list fetched beforehand. FTPBrowse gets
 * the matching names from FTPList and passes them to FTPBrowseDialog, which runs the form modally
 * and copies the selection out after OK. The form itself talks to the TFTPDM just for deletion and
 * does not fetch the list again, so a deleted name is taken out of the list box by hand.
 */
#include "exchange/FTPDialogUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "exchange/FTPDMUnit.h"
#include "platform/Command.h"
#include "platform/Dialogs.h"

TFTPDialogForm::TFTPDialogForm(const QStringList &items, TFTPDM *ftpdm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_ftpdm(ftpdm)
{
    buildForm(items);
}

void TFTPDialogForm::buildForm(const QStringList &items)
{
    setObjectName(QStringLiteral("FTPDialogForm"));
    setWindowTitle(QStringLiteral("FTP Dijalog"));
    setFixedSize(418, 330);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);

    FileListBox = new QListWidget(this);
    FileListBox->setObjectName(QStringLiteral("FileListBox"));
    FileListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    FileListBox->addItems(items);
    layout->addWidget(FileListBox, 1);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("BottomPanel"));
    panel->setFixedHeight(41);
    auto *buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 8, 0, 8);

    DeleteButton = new QPushButton(QStringLiteral("&Izbriši"), panel);
    DeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    OKButton = new QPushButton(QStringLiteral("&U redu"), panel);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Otkaži"), panel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton *b : {DeleteButton, OKButton, CancelButton})
        b->setFixedSize(75, 25);
    buttons->addWidget(DeleteButton);
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addWidget(panel);

    connect(OKButton, &QPushButton::clicked, this, &TFTPDialogForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(DeleteButton, &QPushButton::clicked, this, pel::Command([this] { DeleteButtonClick(); }));
    // The signal carries the clicked item, which the lambda drops; the double click then passes
    // the same selection check as OK.
    connect(FileListBox, &QListWidget::itemDoubleClicked, this, [this] { OKButtonClick(); });

    FileListBox->setFocus();
    // Relies on the fixed size set above. On a 1920 x 1080 screen at 0,0 the 418 x 330 form lands
    // at 751,375.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

QString TFTPDialogForm::selectedName() const
{
    const QList<QListWidgetItem *> selected = FileListBox->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TFTPDialogForm::OKButtonClick()
{
    // OK without a selected row leaves the dialog open instead of accepting an empty choice.
    if (FileListBox->selectedItems().isEmpty())
        return;
    accept();
}

void TFTPDialogForm::DeleteButtonClick()
{
    const QList<QListWidgetItem *> selected = FileListBox->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem *item = selected.first();
    const QString name = item->text();
    const int answer = pel::MessageDlg(
        QStringLiteral("Da li ste sigurni da želite da izbrišete \"%1\" sa servera?").arg(name),
        pel::MessageKind::Confirmation, pel::YesNo);
    if (answer != pel::mrYes)
        return;
    // The row goes only after FTPDelete reports success, so a failed deletion leaves the name in
    // the list. takeItem hands the item's ownership to the caller, hence the delete.
    if (m_ftpdm && m_ftpdm->FTPDelete(name))
        delete FileListBox->takeItem(FileListBox->row(item));
}

bool FTPBrowseDialog(QString &FileName, const QStringList &Items, TFTPDM *FTPDM)
{
    TFTPDialogForm form(Items, FTPDM, QApplication::activeWindow());
    if (form.exec() != QDialog::Accepted)
        return false;
    // The form is still alive after exec, so its selection can be read here. FileName is written
    // last, which keeps the caller's value on every false return.
    const QString chosen = form.selectedName();
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}

bool TFTPDM::FTPBrowse(QString &FileName, const QString &Mask)
{
    QStringList names;
    if (!FTPList(Mask, names))
        return false;
    // False from FTPList has returned already, so this message covers only exceptions from the
    // dialog. A successful but empty listing still opens the dialog.
    try {
        return FTPBrowseDialog(FileName, names, this);
    } catch (...) {
        pel::MessageDlg(QStringLiteral("Greška pri preuzimanju datoteke."), pel::MessageKind::Error, pel::Ok);
        return false;
    }
}
