#pragma once
// The editor of a working operation's description.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace product {

class TPWODescEditorForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPWODescEditorForm(QWidget *parent = nullptr);

    QPlainTextEdit *Memo = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    bool Accepted = false;
};

// Shows Text in the editor; "&U redu" takes the memo's text (true), anything else leaves Text.
bool EditPWODesc(QString &Text, QWidget *parent = nullptr);

} // namespace product
