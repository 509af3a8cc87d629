#pragma once
// The browse dialog of the FTP service: the remote names to choose from, with delete. It sits
// above the transfer code (FTPDMUnit), which never includes it; TFTPDM::FTPBrowse is defined here.

#include <QDialog>
#include <QString>
#include <QStringList>

#include "forms/WheelToKeys.h"
#include "pelcommon_export.h"

class QListWidget;
class QPushButton;
class TFTPDM;

class PELCOMMON_EXPORT TFTPDialogForm : public QDialog
{
    Q_OBJECT

public:
    TFTPDialogForm(const QStringList &items, TFTPDM *ftpdm, QWidget *parent = nullptr);

    QString selectedName() const;

    QListWidget *FileListBox = nullptr;
    QPushButton *DeleteButton = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

public slots:
    void OKButtonClick();
    void DeleteButtonClick();

private:
    void buildForm(const QStringList &items);

    TFTPDM *m_ftpdm = nullptr;
    // The wheel walks the list like the arrow keys, as in every form of the suite.
    pel::WheelToKeys::Holder m_wheel;
};

// Shows the browse dialog over Items; true with FileName set to the chosen name when the user
// accepts, else false with FileName unchanged.
PELCOMMON_EXPORT bool FTPBrowseDialog(QString &FileName, const QStringList &Items, TFTPDM *FTPDM);
