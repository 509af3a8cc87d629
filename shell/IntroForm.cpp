/*
 * Shows a frameless window with two painted pictures and a table of program files with their
 * versions and paths. The constructor builds only the widgets; the table is filled in showEvent,
 * so it reflects the settings file and the disk at that moment. ListedFiles decides which paths
 * appear and in what order, and FillFileList turns each path into a row.
 */
#include "IntroForm.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>

#include "ConsoleSettings.h"
#include "ConsoleTexts.h"
#include "FileVersion.h"
#include "platform/IniFile.h"

namespace shell {

namespace {

// The two pictures: the product's mark and its name, drawn so the program needs no image files.
QPixmap markPicture()
{
    QPixmap p(96, 96);
    // A new pixmap has undefined content, so it is cleared before painting.
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x30, 0x50, 0x90));
    painter.setPen(Qt::NoPen);
    // An 88 pixel circle at offset 4 leaves an equal margin on all sides of the 96 pixel square.
    painter.drawEllipse(4, 4, 88, 88);
    painter.setPen(Qt::white);
    QFont f = painter.font();
    // A size in pixels keeps the letter in proportion to the circle whatever the screen's DPI.
    f.setPixelSize(56);
    f.setBold(true);
    painter.setFont(f);
    painter.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("T"));
    return p;
}

QPixmap namePicture()
{
    QPixmap p(400, 60);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(0x30, 0x50, 0x90));
    QFont f = painter.font();
    f.setPixelSize(34);
    f.setBold(true);
    painter.setFont(f);
    painter.drawText(p.rect(), Qt::AlignLeft | Qt::AlignVCenter, APP_TITLE);
    return p;
}

} // namespace

TIntroForm::TIntroForm(QWidget *Parent) : QDialog(Parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("IntroForm"));
    setWindowTitle(APP_TITLE);
    setFixedSize(560, 315);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *mark = new QLabel(this);
    mark->setObjectName(QStringLiteral("Image1"));
    mark->setPixmap(markPicture());
    auto *name = new QLabel(this);
    name->setObjectName(QStringLiteral("Image2"));
    name->setPixmap(namePicture());
    top->addWidget(mark);
    top->addWidget(name, 1);
    layout->addLayout(top);

    FileList = new QTreeWidget(this);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setHeaderLabels({QStringLiteral("Datoteka"), QStringLiteral("Verzija"), QStringLiteral("Putanja")});
    // The tree is used as a flat table, so no room is kept for expand arrows.
    FileList->setRootIsDecorated(false);
    FileList->setSelectionMode(QAbstractItemView::SingleSelection);
    FileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileList->setColumnWidth(0, 120);
    FileList->setColumnWidth(1, 60);
    FileList->setColumnWidth(2, 200);
    layout->addWidget(FileList, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);

    // Moves the top left corner so that the centres coincide. With 1920x1080 available from the
    // origin, (959, 539) minus (279, 157) gives (680, 382). This relies on the fixed size set
    // above.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QStringList TIntroForm::ListedFiles()
{
    const QDir folder(programFolder());
    QStringList files;
    const QString program = QCoreApplication::applicationFilePath();
    // The running executable is listed only if it lies in the program folder. When
    // setProgramFolder points elsewhere, the name "torvane" in that folder is listed instead.
    files << (QFileInfo(program).absolutePath() == folder.absolutePath() ? program
                                                                          : folder.absoluteFilePath(QStringLiteral("torvane")));
    files << folder.absoluteFilePath(QStringLiteral("libpelcommon.so"))
          << folder.absoluteFilePath(QStringLiteral("libpelreport.so"));
    pel::IniFile ini(settingsFilePath());
    // Snap-ins come before wizards. The key is only the entry's name; its value is the package
    // file, resolved against the program folder when relative.
    for (const QString &section : {QStringLiteral("Snapin"), QStringLiteral("Wizard")})
        for (const QString &key : ini.readSection(section))
            files << resolvePackagePath(ini.readString(section, key, QString()));
    return files;
}

void TIntroForm::FillFileList()
{
    // The form can be shown repeatedly, and without clearing the rows would pile up.
    FileList->clear();
    for (const QString &path : ListedFiles()) {
        const QFileInfo info(path);
        const QString version = info.isFile() ? GetFileVersionString(path) : QStringLiteral("<not found>");
        // Passing the tree as parent appends the row and gives the tree ownership, so clear()
        // frees it.
        auto *item = new QTreeWidgetItem(FileList, {info.fileName(), version, info.absoluteFilePath()});
        item->setToolTip(2, info.absoluteFilePath());
    }
}

void TIntroForm::showEvent(QShowEvent *Event)
{
    FillFileList();
    QDialog::showEvent(Event);
}

} // namespace shell
