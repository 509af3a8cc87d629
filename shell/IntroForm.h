#pragma once
// The splash at start and the about box: the program's files with their versions.

#include <QDialog>
#include <QStringList>

class QTreeWidget;
class QPushButton;

namespace shell {

class TIntroForm : public QDialog
{
    Q_OBJECT
public:
    explicit TIntroForm(QWidget *Parent = nullptr);

    // The files listed, in order: the program, pelcommon, pelreport, every snap-in package,
    // every wizard package (as the settings file names them).
    static QStringList ListedFiles();
    // Fills the list; called each time the form is shown.
    void FillFileList();

    QTreeWidget *FileList = nullptr;
    QPushButton *CloseButton = nullptr;

protected:
    void showEvent(QShowEvent *Event) override;
};

} // namespace shell
