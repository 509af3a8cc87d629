/*
 * Writes payment orders for e-banking import, either as fixed-width lines in one text file
 * (WriteHalcomFile) or as one XML file per order (WriteSagaFiles). Both build and check the
 * content of every order before touching the disk, so an unpayable amount throws while no file
 * exists yet. The bytes then pass through WriteNewPaymentOrderFile, which writes a hidden
 * temporary file and moves it onto the first free name. File names carry a time stamp and a
 * sequence number, and a name already in use is skipped.
 */
#include "PaymentOrderFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Format.h"

#include "InvoiceExchange.h"

namespace document {

namespace {

// Amounts in the files use these settings, while amounts in messages use the Serbian ones from
// shownAmount.
const pel::FormatSettings &fileFormat()
{
    static const pel::FormatSettings settings = pel::FormatSettings::invariant();
    return settings;
}

// %1 is the order's position counted from 1, %2 the recipient and %3 the amount. The two texts are
// filled in by a single arg call, so a percent sign with a digit in a recipient's name is not
// taken for a placeholder.
const QString kTooLarge = QStringLiteral(
    "Nalog br. %1 (primalac \"%2\"): iznos %3 je veći od najvećeg iznosa koji nalog može da primi "
    "(99.999.999.999,99). Nalozi nisu upisani.");
const QString kNotPayable = QStringLiteral(
    "Nalog br. %1 (primalac \"%2\"): iznos %3 nije ispravan iznos za plaćanje. Nalozi nisu upisani.");

QString shownAmount(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    return pel::FormatFloat(QStringLiteral("#,##0.00"), value, pel::FormatSettings::serbian());
}

// A payment order pays a positive or zero amount; anything else would turn into a garbled field.
void checkPayable(const TPaymentOrder &order, int index)
{
    // The finite test is needed on its own, because NaN compared with 0 is false and would pass
    // the second test.
    if (!std::isfinite(order.Value) || order.Value < 0)
        throw pel::Error(kNotPayable.arg(index).arg(order.Recipient, shownAmount(order.Value)));
}

// A text of a fixed-width line: one byte per character once in windows-1250. A line break or
// tab inside a value would start a new order or shift every field after it, so control
// characters become blanks; a character the code page lacks becomes one '?'.
QString lineText(const QString &text)
{
    // Composing first turns a letter followed by a combining mark into one character where Unicode
    // has one, so it takes one byte and can be found in the code page.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(composed.size());
    for (qsizetype i = 0; i < composed.size(); ++i) {
        const QChar c = composed.at(i);
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out += QLatin1Char(' ');
        } else if (c.isHighSurrogate() && i + 1 < composed.size() && composed.at(i + 1).isLowSurrogate()) {
            out += QLatin1Char('?');
            // Skips the second half of the pair, so that one character outside the basic plane
            // gives one '?' and not two.
            ++i;
        } else if (c.isSurrogate() || (c.unicode() >= 0x80 && !pel::fitsCodePage(QString(c), 1250))) {
            out += QLatin1Char('?');
        } else {
            out += c;
        }
    }
    return out;
}

// Composed first because Convert1250To1252 looks for single letters and would miss one stored as a
// base letter plus a mark.
QString plainText(const QString &text)
{
    return Convert1250To1252(text.normalized(QString::NormalizationForm_C));
}

// Taken tells the caller to try the next name; Failed ends the attempt, and only then is the
// reason filled in.
enum class MoveResult { Moved, Taken, Failed };

// Moves a finished file onto a name that must not exist yet, in one step where the file system
// allows it, so that a file arriving at the same moment is never replaced.
MoveResult moveToNewName(const QString &from, const QString &to, QString &reason)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return MoveResult::Moved;
    if (errno == EEXIST)
        return MoveResult::Taken;
    // These three codes mean that the exclusive rename is not supported here, so the next method
    // is tried; any other code is a real failure.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return MoveResult::Failed;
    }
    // File systems without the exclusive rename: a hard link fails on an existing name as well.
    if (::link(src.constData(), dst.constData()) == 0) {
        ::unlink(src.constData());
        return MoveResult::Moved;
    }
    if (errno == EEXIST)
        return MoveResult::Taken;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return MoveResult::Failed;
    }
    // Neither (a FAT stick, some network shares): check, then rename.
    if (QFileInfo::exists(to))
        return MoveResult::Taken;
    if (::rename(src.constData(), dst.constData()) == 0)
        return MoveResult::Moved;
    reason = QString::fromLocal8Bit(std::strerror(errno));
    return MoveResult::Failed;
}

} // namespace

// Can lengthen the text, since one letter may become two: "Đorđe" grows from 5 to 7 characters as
// "Djordje". It therefore has to run before FitText, never after. Letters not in the table stay as
// they are.
QString Convert1250To1252(const QString &Text)
{
    static const std::pair<QChar, const char *> replacements[] = {
        {QChar(0x0160), "S"},  {QChar(0x0161), "s"}, {QChar(0x0110), "Dj"}, {QChar(0x0111), "dj"},
        {QChar(0x010C), "C"},  {QChar(0x010D), "c"}, {QChar(0x0106), "C"},  {QChar(0x0107), "c"},
        {QChar(0x017D), "Z"},  {QChar(0x017E), "z"},
    };
    QString out = Text;
    for (const auto &[letter, plain] : replacements)
        out.replace(letter, QLatin1String(plain));
    return out;
}

// Returns exactly Width characters. Text that is too long loses its right end even when aligned
// right, so a number must be checked for length first. "11717" at width 13, right-aligned with
// '0', gives "0000000011717".
QString FitText(const QString &Text, int Width, bool AlignLeft, QChar Fill)
{
    if (Width <= 0)
        return {};
    const QString cut = Text.left(Width);
    const QString fill(Width - cut.size(), Fill);
    return AlignLeft ? cut + fill : fill + cut;
}

QString HalcomLine(const TPaymentOrder &Order, int Index, bool NewFormat, const QDate &Today)
{
    checkPayable(Order, Index);
    // The amount goes in as whole hundredths without a decimal point: 1234.56 becomes "123456" and
    // is later padded to "0000000123456".
    const QString hundredths = pel::FormatFloat(QStringLiteral("0"), Order.Value * 100, fileFormat());
    // 13 digits hold up to 99,999,999,999.99. A longer number has to be refused here, because
    // FitText would drop its last digits and leave a different amount.
    if (hundredths.size() > 13)
        throw pel::Error(kTooLarge.arg(Index).arg(Order.Recipient, shownAmount(Order.Value)));

    QString line = lineText(Order.RecipientBankAccount);
    // Everything after the account has a fixed width: 166 characters with the line end, or 165 in
    // the new format. The account itself is neither padded nor cut, so its length decides where
    // the other fields start.
    line.reserve(line.size() + 166);
    line += FitText(lineText(plainText(Order.Recipient)), 35, true);
    line += FitText(lineText(plainText(Order.RecipientCity)), 10, true);
    line += QLatin1Char('0');
    line += QString(25, QLatin1Char(' '));
    line += FitText(lineText(plainText(Order.Description)), 36, true);
    line += QStringLiteral("00000");
    // The new format has one blank less here, which moves every later field one place to the left.
    if (!NewFormat)
        line += QLatin1Char(' ');
    line += FitText(lineText(Order.PayCode), 3, true);
    line += QStringLiteral("  ");
    line += FitText(hundredths, 13, false, QLatin1Char('0'));
    line += FitText(lineText(Order.RecipientModel), 2, true);
    line += FitText(lineText(Order.RecipientCode), 23, true);
    line += pel::FormatDateTime(QStringLiteral("ddmmyy"), Today);
    line += QStringLiteral("01\r\n");
    return line;
}

// Builds one order as a single XML text. The elements are joined in a fixed sequence: the constant
// head, those collected by add, three empty ones, then the priority.
QString SagaNalog(const TPaymentOrder &Order, int Index, const TSagaPayer &Payer, const QDate &Today)
{
    checkPayable(Order, Index);
    const QString today = pel::FormatDateTime(QStringLiteral("dd.mm.yyyy"), Today);
    QString elements;
    elements.reserve(1024);
    const auto add = [&elements](const char *name, const QString &value) {
        AppendXmlElement(elements, QLatin1String(name), value);
    };
    add("MaticniBrojNalogodavca", Payer.Number);
    add("VasBrojNaloga", QString());
    add("SifraPlacanja", Order.PayCode);
    add("SvrhaDoznake", plainText(Order.Description));
    add("SifraValute", QStringLiteral("941"));
    add("Iznos", pel::FormatFloat(QStringLiteral("0.00"), Order.Value, fileFormat()));
    add("DatumValute", today);
    add("DatumValuteDo", today);
    add("RacunNalogodavca", Payer.BankAccount);
    add("RacunKorisnika", Order.RecipientBankAccount);
    add("ModelNalogodavca", QString());
    add("PozivNaBrojNalogodavca", QString());
    add("ModelKorisnika", Order.RecipientModel);
    add("PozivNaBrojKorisnika", Order.RecipientCode);
    add("NazivNalogodavca", Payer.Name);
    add("MestoNalogodavca", Payer.City);
    add("NazivKorisnika", plainText(Order.Recipient));
    add("MestoKorisnika", plainText(Order.RecipientCity));

    QString priority;
    // Kept apart from elements because it follows the empty Status element. An amount of exactly
    // 200000 still gets Payer.Priority; only a larger one gets Payer.PriorityRTGS.
    AppendXmlElement(priority, QLatin1String("Prioritet"), Order.Value > 200000 ? Payer.PriorityRTGS : Payer.Priority);
    return QStringLiteral("<Nalog><Data><SifraProizvodaCORE>501</SifraProizvodaCORE><TransakcijaID/><PlacanjeID/>"
                          "<DatumPrijema/><RedniBrojNaloga>1</RedniBrojNaloga>")
        + elements + QStringLiteral("<BrojGrupnogNaloga/><BrojZbirnogNaloga/><Status/>") + priority
        + QStringLiteral("</Data><Potpisi></Potpisi></Nalog>");
}

// Dir is put in front as it stands, so it must end with a separator. With "/x/", 5 March 2024
// 14:07:09, sequence 1 and ".txt" the result is "/x/N05032024_140709_1.txt".
QString PaymentOrderFileName(const QString &Dir, const QDateTime &Moment, int Sequence, const QString &Extension)
{
    return Dir + QLatin1Char('N') + pel::FormatDateTime(QStringLiteral("ddmmyyyy_hhnnss"), Moment)
        + QLatin1Char('_') + QString::number(Sequence) + Extension;
}

QString WriteNewPaymentOrderFile(const QString &Dir, const QDateTime &Moment, const QString &Extension,
                                 const QByteArray &Data)
{
    // Serves to find the folder and to name the file in error messages; the name finally used may
    // have a higher sequence.
    const QString firstName = PaymentOrderFileName(Dir, Moment, 1, Extension);
    const QString folder = QFileInfo(firstName).absolutePath();

    // The bytes go to a hidden file of their own first (not named like an order file, so the
    // e-banking program never picks up half an order) and reach the disk before they get a name.
    QFile part;
    for (int attempt = 0;; ++attempt) {
        part.setFileName(folder + QStringLiteral("/.torvane-nalog-%1.part")
                                      .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
        // NewOnly makes the open fail on an existing file, so another writer's temporary file is
        // never overwritten.
        if (part.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        // Only a name clash is worth another random name; if the file does not exist, the folder
        // or the disk is the cause and retrying would not help.
        if (!part.exists() || attempt >= 16)
            throw pel::Error(pel::fileWriteErrorMessage(firstName, part.errorString()));
    }
    // Ends every failure after the temporary file is open: it closes and removes that file, then
    // throws, so control never returns to the caller.
    const auto fail = [&part, &firstName](const QString &reason) {
        part.close();
        part.remove();
        throw pel::Error(pel::fileWriteErrorMessage(firstName, reason));
    };
    if (part.write(Data) != Data.size() || !part.flush())
        fail(part.errorString());
    // EINVAL and EROFS mean that the target cannot be synced at all, which is not treated as a
    // failed write.
    if (::fsync(part.handle()) != 0 && errno != EINVAL && errno != EROFS)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    part.close();
    // Closing can still report a write error, so it is checked before the file gets its final
    // name.
    if (part.error() != QFileDevice::NoError)
        fail(part.errorString());

    for (int sequence = 1; sequence < 10000; ++sequence) {
        const QString name = PaymentOrderFileName(Dir, Moment, sequence, Extension);
        QString reason;
        switch (moveToNewName(part.fileName(), name, reason)) {
        case MoveResult::Moved:
            return name;
        case MoveResult::Taken:
            // Continues the for loop, not the switch, and so tries the next sequence number.
            continue;
        case MoveResult::Failed:
            fail(reason);
        }
    }
    fail(QStringLiteral("sva imena za taj trenutak su zauzeta"));
    // Not reached, since fail throws; the compiler still wants a return value because the lambda
    // is not marked as non-returning.
    return {};
}

QString WriteHalcomFile(const QList<TPaymentOrder> &Orders, const QString &Dir, bool NewFormat, const QDateTime &Now)
{
    if (Dir.isEmpty())
        return {};
    QString text;
    // 184 is the 166 characters of the fixed part plus 18 for an account; it only sizes the
    // buffer.
    text.reserve(Orders.size() * 184);
    for (int i = 0; i < Orders.size(); ++i)
        text += HalcomLine(Orders.at(i), i + 1, NewFormat, Now.date());
    // The name is stamped one second after Now, while the lines carry Now's own date.
    return WriteNewPaymentOrderFile(Dir, Now.addSecs(1), QStringLiteral(".txt"), pel::toCodePage(text, 1250));
}

QStringList WriteSagaFiles(const QList<TPaymentOrder> &Orders, const QString &Dir, const TSagaPayer &Payer,
                           const QDateTime &Now)
{
    if (Dir.isEmpty())
        return {};
    // All orders are converted before the first write, so an order that throws leaves nothing
    // behind.
    QList<QByteArray> files;
    files.reserve(Orders.size());
    for (int i = 0; i < Orders.size(); ++i)
        files << pel::toCodePage(SagaNalog(Orders.at(i), i + 1, Payer, Now.date()), 1250);
    const int n = int(files.size());
    QStringList written;
    try {
        // Each order gets its own second, the last one being Now: three orders at 12:00:00 are
        // stamped 11:59:58, 11:59:59 and 12:00:00, so the names sort in list order within a day.
        for (int i = 1; i <= n; ++i)
            written << WriteNewPaymentOrderFile(Dir, Now.addSecs(i - n), QStringLiteral(".xml"), files.at(i - 1));
    } catch (const pel::Error &) {
        // Takes back the files already written, so that a failed export does not leave part of the
        // orders to be imported; the error then goes on to the caller.
        for (const QString &name : std::as_const(written))
            QFile::remove(name);
        throw;
    }
    return written;
}

} // namespace document
