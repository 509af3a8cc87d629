/*
 * Converts an RTF licence to plain text and shows it in a read-only dialog. RtfToPlainText makes
 * one pass over the bytes, tracking group depth and leaving out groups that hold no document text.
 * Ordinary bytes collect in a buffer that is decoded with the document's code page, while Unicode
 * escapes go straight to the output. The buffer therefore has to be flushed before anything is
 * appended to the output directly, or the text would change order.
 */
#include "LicenceForm.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTextEdit>

#include "ConsoleSettings.h"
#include "platform/CodePage.h"

namespace shell {

QString RtfToPlainText(const QByteArray &Rtf)
{
    QString out;
    // Used until an \ansicpg word names another page; flushBytes accepts 1251 and 1252 and treats
    // any other value as 1250.
    int codePage = 1250;
    int depth = 0;
    // Groups whose text is not part of the document (font and colour tables, pictures, ...).
    int skipDepth = -1;
    int unicodeSkip = 1;
    int pendingSkip = 0;
    QByteArray pendingBytes;
    auto flushBytes = [&] {
        if (!pendingBytes.isEmpty()) {
            out += pel::fromCodePage(pendingBytes, codePage == 1251 || codePage == 1252 ? codePage : 1250);
            pendingBytes.clear();
        }
    };
    const qsizetype n = Rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = Rtf.at(i);
        if (c == '{') {
            flushBytes();
            ++depth;
            // "{\*" opens a group that readers may ignore if they don't know it. The skipDepth
            // test keeps the outermost skipped group, so a nested one cannot end the skipping
            // early.
            if (i + 2 < n && Rtf.at(i + 1) == '\\' && Rtf.at(i + 2) == '*' && skipDepth < 0)
                skipDepth = depth;
            continue;
        }
        if (c == '}') {
            flushBytes();
            // Compared before depth goes down, so only the brace closing the group that started
            // the skipping ends it.
            if (skipDepth == depth)
                skipDepth = -1;
            --depth;
            continue;
        }
        // Raw line ends in RTF are only formatting of the source; real breaks come from \par and
        // \line.
        if (c == '\r' || c == '\n')
            continue;
        if (c == '\\') {
            if (i + 1 >= n)
                break;
            const char next = Rtf.at(i + 1);
            if (next == '\\' || next == '{' || next == '}') {
                ++i;
                if (skipDepth < 0) {
                    if (pendingSkip > 0)
                        --pendingSkip;
                    else
                        pendingBytes.append(next);
                }
                continue;
            }
            if (next == '\'') {
                bool ok = false;
                const int value = Rtf.mid(i + 2, 2).toInt(&ok, 16);
                // Stops on the second hex digit and the loop steps past it. For \'e8 the byte 0xE8
                // is stored, which code page 1250 decodes as "č".
                i += 3;
                if (ok && skipDepth < 0) {
                    if (pendingSkip > 0)
                        --pendingSkip;
                    else
                        pendingBytes.append(static_cast<char>(value));
                }
                continue;
            }
            // A control word with an optional number and one optional space.
            qsizetype j = i + 1;
            while (j < n && QChar::isLetter(static_cast<uchar>(Rtf.at(j))))
                ++j;
            const QByteArray word = Rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < n && (Rtf.at(k) == '-' || QChar::isDigit(static_cast<uchar>(Rtf.at(k))))) {
                ++k;
                while (k < n && QChar::isDigit(static_cast<uchar>(Rtf.at(k))))
                    ++k;
            }
            const QByteArray number = Rtf.mid(j, k - j);
            if (k < n && Rtf.at(k) == ' ')
                ++k;
            // Leaves i on the last character consumed. In "\fs24 Text" the word is "fs", the
            // number "24", the space is swallowed as delimiter, and the loop continues at "T".
            i = k - 1;
            if (word.isEmpty()) {
                // A control symbol such as "\~" (non-breaking space).
                if (j < n && Rtf.at(j) == '~' && skipDepth < 0)
                    pendingBytes.append(' ');
                i = j;
                continue;
            }
            static const QList<QByteArray> destinations = {"fonttbl", "colortbl", "stylesheet", "info", "pict",
                                                           "header", "footer", "object", "themedata",
                                                           "listtable", "listoverridetable", "rsidtbl",
                                                           "generator", "xmlnstbl", "latentstyles"};
            if (destinations.contains(word) && skipDepth < 0) {
                // The word stands inside its group, so the current depth is the one whose closing
                // brace ends the skipping.
                skipDepth = depth;
                continue;
            }
            if (skipDepth >= 0)
                continue;
            if (word == "ansicpg" && !number.isEmpty()) {
                codePage = number.toInt();
            } else if (word == "par" || word == "line") {
                flushBytes();
                out += QLatin1Char('\n');
            } else if (word == "tab") {
                flushBytes();
                out += QLatin1Char('\t');
            } else if (word == "uc") {
                unicodeSkip = number.toInt();
            } else if (word == "u" && !number.isEmpty()) {
                flushBytes();
                int code = number.toInt();
                if (code < 0)
                    code += 65536;
                out += QChar(static_cast<char16_t>(code));
                pendingSkip = unicodeSkip;
            }
            continue;
        }
        if (skipDepth >= 0)
            continue;
        if (pendingSkip > 0) {
            --pendingSkip;
            continue;
        }
        pendingBytes.append(c);
    }
    // Text after the last control word or brace is still in the buffer here.
    flushBytes();
    return out;
}

TLicenceForm::TLicenceForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("LicenceForm"));
    setWindowTitle(QStringLiteral("Licenca"));
    resize(600, 450);
    auto *layout = new QVBoxLayout(this);
    LicenceText = new QTextEdit(this);
    LicenceText->setObjectName(QStringLiteral("LicenceText"));
    LicenceText->setReadOnly(true);
    layout->addWidget(LicenceText, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    CloseButton = new QPushButton(QStringLiteral("Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);

    QFile file(QDir(programFolder()).absoluteFilePath(QStringLiteral("licence.rtf")));
    // If the file cannot be opened, the dialog still appears, with an empty text box.
    if (file.open(QIODevice::ReadOnly))
        LicenceText->setPlainText(RtfToPlainText(file.readAll()));
}

} // namespace shell
