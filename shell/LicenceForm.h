#pragma once
// The licence agreement viewer: licence.rtf from the program's folder, read-only.

#include <QDialog>

class QPushButton;
class QTextEdit;

namespace shell {

// The plain text of an RTF document (paragraphs, tabs, escaped characters in the document's
// code page and Unicode escapes); formatting is dropped.
QString RtfToPlainText(const QByteArray &Rtf);

class TLicenceForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLicenceForm(QWidget *Parent = nullptr);

    QTextEdit *LicenceText = nullptr;
    QPushButton *CloseButton = nullptr;
};

} // namespace shell
