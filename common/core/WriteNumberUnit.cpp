/*
 * Spells an amount in words, run together without blanks, and adds the currency word in the
 * grammatical form the number asks for. WriteNumber cuts the whole part into groups of three
 * digits, has LessThanThousand spell the groups and picks their nouns with paucal and singular.
 * 1234.5 in dinars gives "Slovima: Hiljadudvestotinetridesetčetiridinara i 50/100".
 */
#include "core/WriteNumberUnit.h"

#include <cmath>

#include "core/BetterRoundUnit.h"

namespace {

// Masculine forms; index 0 is empty so that a round hundred adds nothing after its hundreds word.
const char *const DigitArray[20] = {"",        "jedan",     "dva",       "tri",      "četiri",
                                    "pet",     "šest",      "sedam",     "osam",     "devet",
                                    "deset",   "jedanaest", "dvanaest",  "trinaest", "četrnaest",
                                    "petnaest", "šesnaest", "sedamnaest", "osamnaest", "devetnaest"};

// Differs from DigitArray only at 1 and 2, and also supplies the prefix of the hundreds, as in
// "dve" + "stotine".
const char *const DigitsHundredArray[20] = {"",        "jedna",     "dve",       "tri",      "četiri",
                                            "pet",     "šest",      "sedam",     "osam",     "devet",
                                            "deset",   "jedanaest", "dvanaest",  "trinaest", "četrnaest",
                                            "petnaest", "šesnaest", "sedamnaest", "osamnaest", "devetnaest"};

// Entries 0 and 1 stay empty because a rest below 20 is taken from the unit lists.
const char *const TensArray[10] = {"",         "",          "dvadeset",   "trideset",  "četrdeset",
                                   "pedeset",  "šezdeset",  "sedamdeset", "osamdeset", "devedeset"};

// 2, 3 and 4 take the paucal form ("dve hiljade"), except 12, 13 and 14.
bool paucal(qint64 n)
{
    const qint64 last = n % 10;
    const qint64 lastTwo = n % 100;
    // 12 gives last 2 and lastTwo 12, which equals last + 10 and is refused; 22 passes.
    return last >= 2 && last <= 4 && lastTwo != last + 10;
}

bool singular(qint64 n)
{
    return n % 10 == 1 && n % 100 != 11;
}

} // namespace

QString LessThanThousand(int N, bool Masculine)
{
    QString out;
    // Folds any int into 0 to 999 so the array indexes stay in range: 1234 becomes 234 and -1
    // becomes 999.
    if (N < 0 || N > 999)
        N = ((N % 1000) + 1000) % 1000;
    const int hundreds = N / 100;
    if (hundreds >= 5)
        out += QString::fromUtf8(DigitsHundredArray[hundreds]) + QStringLiteral("stotina");
    else if (hundreds >= 2)
        out += QString::fromUtf8(DigitsHundredArray[hundreds]) + QStringLiteral("stotine");
    else if (hundreds == 1)
        out += QStringLiteral("sto");
    const char *const *list = Masculine ? DigitArray : DigitsHundredArray;
    const int rest = N % 100;
    if (rest < 20)
        out += QString::fromUtf8(list[rest]);
    else
        out += QString::fromUtf8(TensArray[rest / 10]) + QString::fromUtf8(list[rest % 10]);
    return out;
}

// Rounding comes first so that whole part and hundredths agree: 1.999 becomes 2 and is written
// without hundredths.
QString WriteNumber(double Value, const QString &Currency)
{
    // A value that is no number (a failed calculation upstream) is written as nothing at all.
    const double amount = std::isfinite(Value) ? BetterRoundTo(std::fabs(Value), -2) : 0.0;
    // Only the part below 10^12 is written; taking it before the conversion keeps amounts beyond
    // the integer range defined.
    const bool zero = std::floor(amount) == 0;
    const qint64 n = static_cast<qint64>(std::fmod(std::floor(amount), 1e12));
    const bool bam = Currency == QLatin1String("BAM");

    QString text;
    if (zero) {
        text = QStringLiteral("nula");
    } else {
        const qint64 billions = (n % 1000000000000LL) / 1000000000LL;
        if (billions == 1)
            text += QStringLiteral("milijardu");
        else if (billions > 1)
            text += LessThanThousand(int(billions), false)
                + (paucal(billions) ? QStringLiteral("milijarde") : QStringLiteral("milijardi"));

        const qint64 millions = (n % 1000000000LL) / 1000000LL;
        if (millions == 1)
            text += QStringLiteral("milion");
        else if (millions > 1)
            text += LessThanThousand(int(millions), true)
                + (singular(millions) ? QStringLiteral("milion") : QStringLiteral("miliona"));

        const qint64 thousands = (n % 1000000LL) / 1000LL;
        if (thousands == 1)
            text += QStringLiteral("hiljadu");
        else if (thousands > 1)
            text += LessThanThousand(int(thousands), false)
                + (paucal(thousands) ? QStringLiteral("hiljade") : QStringLiteral("hiljada"));

        // BAM's noun is feminine, so its last group ends in "jedna" or "dve"; the others take
        // "jedan" or "dva".
        text += LessThanThousand(int(n % 1000), !bam);
    }

    if (Currency == QLatin1String("EUR"))
        text += singular(n) ? QStringLiteral("euro") : QStringLiteral("eura");
    else if (bam)
        text += singular(n) ? QStringLiteral("konvertibilnamarka")
                : paucal(n) ? QStringLiteral("konvertibilnemarke")
                            : QStringLiteral("konvertibilnihmaraka");
    else
        text += singular(n) ? QStringLiteral("dinar") : QStringLiteral("dinara");

    if (amount != std::floor(amount)) {
        // Rounded before the cast because the product can fall just under a whole number: 0.29 *
        // 100 is 28.999..., which truncation would turn into 28.
        const qint64 hundredths = static_cast<qint64>(BetterRoundTo(amount * 100.0, 0)) % 100;
        text += QStringLiteral(" i %1/100").arg(hundredths);
    }

    // The text can't be empty here: even 10^12, which leaves n at 0 and adds no number words, gets
    // a currency word.
    const QChar first = text.at(0);
    if (first.unicode() >= 'a' && first.unicode() <= 'z')
        text[0] = QChar(first.unicode() - 'a' + 'A');
    return QStringLiteral("Slovima: ") + text;
}
