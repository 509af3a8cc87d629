/*
 * Runs a keypad whose buttons and keyboard input both end in PressKey(), which builds the new text
 * and keeps it only if it still reads as a number. The text in ValueEdit is the only store of the
 * entry; Value() parses it on demand. SetValue() sets m_fresh, which makes the next key start over
 * instead of appending. OK refuses a text that does not parse, and GetFloat() changes the caller's
 * number only after a successful OK.
 */
#include "forms/GetFloatUnit.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "forms/DialogButtons.h"
#include "forms/SmallDialogs.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"

namespace {

QChar separator()
{
    return pel::formatSettings().decimalSeparator;
}

bool isNumber(const QString &text)
{
    double v = 0;
    return !text.isEmpty() && pel::TryStrToFloat(text, v);
}

} // namespace

TGetFloatForm::TGetFloatForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GetFloatForm"));
    setWindowTitle(QStringLiteral("Unesite vrednost"));
    auto *layout = new QVBoxLayout(this);

    CaptionEdit = new QLineEdit(this);
    CaptionEdit->setObjectName(QStringLiteral("CaptionEdit"));
    CaptionEdit->setReadOnly(true);
    CaptionEdit->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(CaptionEdit);

    ValueEdit = new QLineEdit(this);
    ValueEdit->setObjectName(QStringLiteral("ValueEdit"));
    ValueEdit->setReadOnly(true);
    // Neither edit nor keys take the focus, so typed characters reach keyPressEvent() of the form.
    ValueEdit->setFocusPolicy(Qt::NoFocus);
    ValueEdit->setAlignment(Qt::AlignRight);
    QFont big = ValueEdit->font();
    big.setPointSize(big.pointSize() * 2);
    ValueEdit->setFont(big);
    layout->addWidget(ValueEdit);

    auto *pad = new QGridLayout;
    const auto makeKey = [this](const QString &text, const QString &name, QChar key) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(56, 48);
        connect(b, &QPushButton::clicked, this, [this, key] { PressKey(key); });
        return b;
    };
    for (int i = 0; i <= 9; ++i)
        DigitButtons.append(makeKey(QString::number(i), QStringLiteral("Key%1Button").arg(i), QChar(u'0' + i)));
    DecimalButton = makeKey(QString(separator()), QStringLiteral("DecimalButton"), separator());
    MinusButton = makeKey(QStringLiteral("-"), QStringLiteral("MinusButton"), QLatin1Char('-'));
    ClearButton = makeKey(QStringLiteral("C"), QStringLiteral("ClearButton"), QLatin1Char('C'));
    // Telephone-style keypad: 7 8 9 / 4 5 6 / 1 2 3 / - 0 , / C
    const int order[9] = {7, 8, 9, 4, 5, 6, 1, 2, 3};
    // Row and column follow from the position: i = 5 is the digit 6, at row 1, column 2.
    for (int i = 0; i < 9; ++i)
        pad->addWidget(DigitButtons[order[i]], i / 3, i % 3);
    pad->addWidget(MinusButton, 3, 0);
    pad->addWidget(DigitButtons[0], 3, 1);
    pad->addWidget(DecimalButton, 3, 2);
    pad->addWidget(ClearButton, 4, 0, 1, 3);
    layout->addLayout(pad);

    pel::AddOkCancelRow(this, layout, OKButton, CancelButton,
                        {.ok = QStringLiteral("U redu"), .cancel = QStringLiteral("Otkazi"), .stretch = false});

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TGetFloatForm::SetValue(double Value, const QString &Caption)
{
    CaptionEdit->setText(Caption);
    SetText(pel::FormatFloat(QStringLiteral("0.00"), Value));
    m_fresh = true;
}

void TGetFloatForm::SetText(const QString &text)
{
    ValueEdit->setText(text);
}

QString TGetFloatForm::Text() const
{
    return ValueEdit->text();
}

// Result is left alone when the text is empty, as isNumber() already fails.
bool TGetFloatForm::Value(double &Result) const
{
    return isNumber(Text()) && pel::TryStrToFloat(Text(), Result);
}

void TGetFloatForm::PressKey(QChar Key)
{
    // Both characters become the locale's separator, so the numeric block works whichever one it
    // sends.
    if (Key == QLatin1Char('.') || Key == QLatin1Char(','))
        Key = separator();
    // Takes the flag and clears it in one step; a refused digit or separator sets it again below.
    const bool fresh = std::exchange(m_fresh, false);
    if (Key == QLatin1Char('C') || Key == QLatin1Char('c')) {
        SetText(QString());
        return;
    }
    // With "12,50" just opened, 7 gives "7"; after that, 5 gives "75".
    const QString text = fresh ? QString() : Text();
    if (Key == QLatin1Char('-')) {
        // On an empty text the sign comes first and the digits follow.
        if (text.isEmpty()) {
            SetText(QStringLiteral("-"));
            return;
        }
        // "12" becomes "-12"; a second minus would make "--12", which is no number, so it is
        // ignored.
        const QString signed_ = QLatin1Char('-') + text;
        if (isNumber(signed_))
            SetText(signed_);
        return;
    }
    if (!Key.isDigit() && Key != separator())
        return;
    QString next = text + Key;
    // A separator typed first starts "0,", so that ",5" can be keyed in as users do.
    if (Key == separator() && (text.isEmpty() || text == QLatin1String("-")))
        next = text + QLatin1Char('0') + Key;
    // A trailing separator is tested with a zero behind it: "12," passes because "12,0" is a
    // number, while "1,2," fails on "1,2,0".
    if (isNumber(next) || (Key == separator() && isNumber(next + QLatin1Char('0'))))
        SetText(next);
    else if (fresh)
        m_fresh = true;
}

// Clearing the flag lets the shown number be edited: "12,50" becomes "12,5", and the next digit is
// appended. On an empty text nothing is removed.
void TGetFloatForm::Backspace()
{
    m_fresh = false;
    QString t = Text();
    t.chop(1);
    SetText(t);
}

void TGetFloatForm::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (event->key() == Qt::Key_Backspace) {
        Backspace();
        return;
    }
    // Left to QDialog, which rejects on Escape and presses the default button on Enter.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (text.size() == 1) {
        const QChar c = text.at(0);
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('-')
            || c == QLatin1Char('c') || c == QLatin1Char('C')) {
            PressKey(c);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TGetFloatForm::OKButtonClick()
{
    double v = 0;
    // Catches an empty text and a lone "-", both of which can stand in the edit; the dialog stays
    // open after the message.
    if (!Value(v)) {
        pel::MessageDlg(QString::fromUtf8(STR_TO_FLOAT_ERR), pel::MessageKind::Error, pel::Ok);
        return;
    }
    accept();
}

bool GetFloat(double &Value, const QString &Caption)
{
    TGetFloatForm form(QApplication::activeWindow());
    form.SetValue(Value, Caption);
    if (form.exec() != QDialog::Accepted)
        return false;
    // Parsed into a local first, so Value keeps its old number if parsing fails.
    double v = 0;
    if (!form.Value(v))
        return false;
    Value = v;
    return true;
}
