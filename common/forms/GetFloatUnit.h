#pragma once
// The on-screen keypad behind GetFloat, for touch screens at the till: digits, the decimal
// separator of the locale, "-" and "C", also typed on the keyboard (Backspace removes the last
// character). The first key after opening replaces the number shown; after that a key is taken
// only when the text stays a number.

#include <QDialog>
#include <QList>

#include "pelcommon_export.h"

class QLineEdit;
class QPushButton;

class PELCOMMON_EXPORT TGetFloatForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGetFloatForm(QWidget *parent = nullptr);

    // Shows Caption above Value formatted "0.00".
    void SetValue(double Value, const QString &Caption);
    // One keypad key: '0'..'9', the decimal separator ('.' and ',' both mean it), '-', 'C'.
    void PressKey(QChar Key);
    void Backspace();
    QString Text() const;
    // The number entered; false when the text is no number.
    bool Value(double &Result) const;

    QLineEdit *CaptionEdit = nullptr;
    QLineEdit *ValueEdit = nullptr;
    QList<QPushButton *> DigitButtons; // 0..9
    QPushButton *DecimalButton = nullptr;
    QPushButton *MinusButton = nullptr;
    QPushButton *ClearButton = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void OKButtonClick();
    void SetText(const QString &text);
    bool m_fresh = true;
};
