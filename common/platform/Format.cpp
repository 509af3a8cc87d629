/*
 * Turns numbers, dates and argument lists into text by Delphi-style patterns, and reads numbers
 * and dates back from text. Most public functions have a short overload that passes the shared
 * formatSettings() to a full one taking explicit settings, so a change to the shared object
 * affects the next call of the short form. Fixed-point output goes through decimalParts, which
 * yields bare digit strings; the callers add sign, grouping and separator. FormatFloat first
 * splits its pattern into sections and parses one into a FloatSection before rendering, while
 * Format and FormatDateTime scan their pattern once from left to right. The sql helpers do not
 * read the shared settings, and the serial functions convert dates to day counts and back.
 */
#include "platform/Format.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>

#include "platform/Errors.h"

namespace pel {

namespace {

// Day 0 of the date serials, so 1900-01-01 has serial 2 and 1899-12-29 has serial -1.
const QDate kSerialEpoch(1899, 12, 30);

// Digits of |value| rounded to `decimals` places. The value is first taken to 15 significant
// digits, then rounded half away from zero, so 1.005 with two decimals gives 1.01 as users
// expect from the decimal text they typed.
void decimalParts(double value, int decimals, QString &intPart, QString &fracPart)
{
    // The sign is dropped here; callers look at the original value and the resulting digits to
    // decide on a minus.
    value = std::fabs(value);
    if (decimals < 0)
        decimals = 0;
    // Zero and non-finite values have no usable exponent text for the steps below, so they give
    // "0" and the requested number of zeros.
    if (value == 0.0 || !std::isfinite(value)) {
        intPart = QStringLiteral("0");
        fracPart = QString(decimals, QLatin1Char('0'));
        return;
    }
    char buf[64];
    // One digit before the point and 14 after it make the 15 significant digits. 1.005 becomes
    // 1.00500000000000e+00, which hides the binary error that would otherwise round it down.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const QString text = QString::fromLatin1(buf);
    const int ePos = text.indexOf(QLatin1Char('e'));
    QString digits = text.left(ePos);
    digits.remove(QLatin1Char('.'));
    // The exponent plus one is the number of digits before the decimal point: 123.4 is written
    // with e+02, so pointPos is 3.
    int pointPos = text.mid(ePos + 1).toInt() + 1;
    // Values below 1 need leading zeros so that one digit stands before the point. 0.05 has
    // exponent -2 and pointPos -1, gets two zeros in front, and splits into "0" and "05...".
    if (pointPos <= 0) {
        digits.prepend(QString(1 - pointPos, QLatin1Char('0')));
        pointPos = 1;
    }
    // Large values have more integer digits than the 15 kept, so zeros fill the gap: 1e20 has
    // pointPos 21 and gets six of them.
    if (pointPos > digits.size())
        digits.append(QString(pointPos - digits.size(), QLatin1Char('0')));
    QString ip = digits.left(pointPos);
    QString fp = digits.mid(pointPos);
    // The rounding digit sits at index decimals, so the fraction must hold at least decimals + 1
    // digits before it is read.
    if (fp.size() < decimals + 1)
        fp.append(QString(decimals + 1 - fp.size(), QLatin1Char('0')));
    const bool roundUp = fp.at(decimals) >= QLatin1Char('5');
    QString all = ip + fp.left(decimals);
    // The carry runs over integer and fraction digits as one string. 9.995 with two decimals
    // starts as "999", turns to "000", and gets a 1 in front: "1000", that is 10 and 00.
    if (roundUp) {
        int i = all.size() - 1;
        while (i >= 0) {
            if (all.at(i) == QLatin1Char('9')) {
                all[i] = QLatin1Char('0');
                --i;
            } else {
                all[i] = QChar(all.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            all.prepend(QLatin1Char('1'));
    }
    // The split counts from the right because a carry may have made the integer part one digit
    // longer.
    intPart = all.left(all.size() - decimals);
    fracPart = all.right(decimals);
    // Strips leading zeros but leaves the last digit, so a value below 1 keeps its "0".
    int lead = 0;
    while (lead < intPart.size() - 1 && intPart.at(lead) == QLatin1Char('0'))
        ++lead;
    intPart = intPart.mid(lead);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
}

// Tells whether the rounded digits show as zero, which is what decides on the minus sign rather
// than the value itself.
bool allZero(const QString &a, const QString &b)
{
    for (const QChar c : a + b)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// Puts sep before each group of three digits counted from the right: "1234567" becomes "1.234.567"
// with a point. Expects bare digits without a sign. A null sep turns grouping off.
QString groupThousands(const QString &digits, QChar sep)
{
    if (sep.isNull())
        return digits;
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // The test i > 0 keeps a separator from leading the text when the length is a multiple of
        // three, as in "123".
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits.at(i);
    }
    return out;
}

// Joins the digits from decimalParts with the settings' separators. The minus is added last, and
// only if a nonzero digit is left, so -0.004 with two decimals shows as 0,00 and not -0,00.
QString fixed(double value, int decimals, const FormatSettings &fs, bool thousands)
{
    QString ip, fp;
    decimalParts(value, decimals, ip, fp);
    QString out = thousands ? groupThousands(ip, fs.thousandSeparator) : ip;
    if (decimals > 0)
        out += fs.decimalSeparator + fp;
    if (value < 0 && !allZero(ip, fp))
        out.prepend(QLatin1Char('-'));
    return out;
}

// Rewrites the exponent at the end of the text; text without one comes back unchanged. The last
// group needs at least one digit, so even an all-zero exponent keeps a 0.
QString delphiExponent(QString text)
{
    // Qt writes 1e+20 / 1.5e-05; Delphi writes 1E20 / 1.5E-5.
    static const QRegularExpression re(QStringLiteral("e([+-])0*(\\d+)$"));
    const QRegularExpressionMatch m = re.match(text);
    if (m.hasMatch())
        text = text.left(m.capturedStart()) + QLatin1Char('E') + (m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString()) + m.captured(2);
    return text;
}

// Shortest form with up to precision significant digits, plain or with an exponent as Qt's 'g'
// chooses. NaN and infinities are answered first with fixed words, so they skip the exponent and
// separator steps.
QString general(double value, int precision, const FormatSettings &fs)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString s = delphiExponent(QString::number(value, 'g', precision));
    s.replace(QLatin1Char('.'), fs.decimalSeparator);
    return s;
}

// Here precision counts all significant digits, so one less goes after the point, and the exponent
// has a sign and at least three digits. 1234.5 with precision 3 gives 1,23E+003 under a comma
// separator.
QString scientific(double value, int precision, const FormatSettings &fs)
{
    if (precision < 1)
        precision = 15;
    QString s = QString::number(value, 'e', precision - 1); // d.ddde+XX
    const int e = s.indexOf(QLatin1Char('e'));
    QString mant = s.left(e);
    const int exp = s.mid(e + 1).toInt();
    mant.replace(QLatin1Char('.'), fs.decimalSeparator);
    return mant + QLatin1Char('E') + (exp < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1").arg(std::abs(exp), 3, 10, QLatin1Char('0'));
}

// Shared failure exit for Format and its converters. It always throws, so code after a call to it
// can rely on the checked condition.
[[noreturn]] void badFormat(const QString &format)
{
    throw Error(QStringLiteral("Format '%1' nije ispravan ili ne odgovara argumentu.").arg(format));
}

// Bool and the character types count as numbers too, so true can be formatted by a numeric
// specifier as 1.
bool isNumberVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

double toDouble(const QVariant &v, const QString &format)
{
    if (isNumberVariant(v))
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        badFormat(format);
    return d;
}

qlonglong toInteger(const QVariant &v, const QString &format)
{
    // This must come before the isNumberVariant test, which accepts floating types and would let
    // toLongLong convert them. A double is refused for integer specifiers even when it is whole.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        badFormat(format);
    if (isNumberVariant(v))
        return v.toLongLong();
    bool ok = false;
    const qlonglong i = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        badFormat(format);
    return i;
}

} // namespace

// Sets just the name lists; separators, patterns and currency come from the member initializers in
// the struct.
FormatSettings FormatSettings::serbian()
{
    FormatSettings fs;
    fs.shortMonthNames = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
                          QStringLiteral("maj"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("avg"),
                          QStringLiteral("sep"), QStringLiteral("okt"), QStringLiteral("nov"), QStringLiteral("dec")};
    fs.longMonthNames = {QStringLiteral("januar"), QStringLiteral("februar"), QStringLiteral("mart"), QStringLiteral("april"),
                         QStringLiteral("maj"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("avgust"),
                         QStringLiteral("septembar"), QStringLiteral("oktobar"), QStringLiteral("novembar"), QStringLiteral("decembar")};
    // Sunday has to come first: Qt numbers Monday 1 to Sunday 7, and FormatDateTime takes
    // dayOfWeek() % 7 as the index, which maps Sunday to 0.
    fs.shortDayNames = {QStringLiteral("ned"), QStringLiteral("pon"), QStringLiteral("uto"), QStringLiteral("sre"),
                        QStringLiteral("čet"), QStringLiteral("pet"), QStringLiteral("sub")};
    fs.longDayNames = {QStringLiteral("nedelja"), QStringLiteral("ponedeljak"), QStringLiteral("utorak"), QStringLiteral("sreda"),
                       QStringLiteral("četvrtak"), QStringLiteral("petak"), QStringLiteral("subota")};
    return fs;
}

// Starts from the Serbian settings, so the month and day names and the currency text stay Serbian;
// separators and patterns are replaced.
FormatSettings FormatSettings::invariant()
{
    FormatSettings fs = serbian();
    fs.decimalSeparator = QLatin1Char('.');
    // A null character makes groupThousands return the digits ungrouped.
    fs.thousandSeparator = QChar();
    fs.dateSeparator = QLatin1Char('-');
    fs.shortDateFormat = QStringLiteral("yyyy-mm-dd");
    fs.longDateFormat = QStringLiteral("yyyy-mm-dd");
    fs.shortTimeFormat = QStringLiteral("hh:nn");
    fs.longTimeFormat = QStringLiteral("hh:nn:ss");
    return fs;
}

// Created on the first call and returned by reference, so a caller that writes to it changes what
// later calls without explicit settings produce.
FormatSettings &formatSettings()
{
    static FormatSettings settings = FormatSettings::serbian();
    return settings;
}

// Remembers the current separator before replacing it. Nested scopes must end in reverse order of
// creation, as local objects do, or an outer separator would be restored too early.
DecimalSeparatorScope::DecimalSeparatorScope(QChar separator)
    : m_previous(formatSettings().decimalSeparator)
{
    formatSettings().decimalSeparator = separator;
}

DecimalSeparatorScope::~DecimalSeparatorScope()
{
    formatSettings().decimalSeparator = m_previous;
}

QString Format(const QString &format, const QVariantList &args)
{
    return Format(format, args, formatSettings());
}

// Each pass of the loop copies a literal character, turns %% into %, or handles one specifier:
// index, minus, width, precision, type letter, in that order. argIndex moves on with each argument
// taken, including those taken by '*'. Surplus arguments are ignored.
QString Format(const QString &format, const QVariantList &args, const FormatSettings &fs)
{
    QString out;
    int argIndex = 0;
    const int n = format.size();
    int i = 0;
    while (i < n) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i >= n)
            badFormat(format);
        if (format.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // Reads digits, or takes the value from the next argument on '*'. Returns false and leaves
        // value alone when neither is there, so callers can preset a default.
        auto readNumber = [&](int &value) -> bool {
            if (i < n && format.at(i) == QLatin1Char('*')) {
                if (argIndex >= args.size())
                    badFormat(format);
                value = args.at(argIndex++).toInt();
                ++i;
                return true;
            }
            const int start = i;
            while (i < n && format.at(i).isDigit())
                ++i;
            if (i == start)
                return false;
            value = format.mid(start, i - start).toInt();
            return true;
        };
        // The first number may be an argument index or a width, and only a following ':' tells
        // which: "%1:d" picks argument 1, "%10d" is ten wide.
        int number = -1;
        bool haveNumber = readNumber(number);
        if (haveNumber && i < n && format.at(i) == QLatin1Char(':')) {
            // The index moves the running position, so later specifiers without an index continue
            // from there: after %0:s a plain %s takes argument 1.
            argIndex = number;
            ++i;
            haveNumber = false;
            number = -1;
        }
        bool left = false;
        // When haveNumber is still true, the number read was the width, and a minus can no longer
        // stand before it.
        if (!haveNumber && i < n && format.at(i) == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        int width = -1;
        if (haveNumber)
            width = number;
        else
            readNumber(width);
        int precision = -1;
        // A point without digits after it means precision 0, which differs from no point at all
        // (-1, the type's default).
        if (i < n && format.at(i) == QLatin1Char('.')) {
            ++i;
            if (!readNumber(precision))
                precision = 0;
        }
        if (i >= n)
            badFormat(format);
        const QChar type = format.at(i).toLower();
        ++i;
        if (argIndex >= args.size())
            badFormat(format);
        const QVariant arg = args.at(argIndex++);
        QString piece;
        switch (type.unicode()) {
        case 'd':
        case 'u': {
            qlonglong v = toInteger(arg, format);
            // A negative value is cut to its low 32 bits, so -1 prints as 4294967295.
            if (type == QLatin1Char('u') && v < 0)
                v = static_cast<qlonglong>(static_cast<quint32>(v));
            QString digits = QString::number(v < 0 ? -v : v);
            // For integers the precision is a minimum digit count, and the minus comes on top of
            // it: %.5d of -42 gives -00042.
            if (precision > digits.size())
                digits.prepend(QString(precision - digits.size(), QLatin1Char('0')));
            piece = (v < 0 ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        case 'x': {
            const qlonglong v = toInteger(arg, format);
            // Negative values that fit in 32 bits print as 32-bit patterns, so -1 gives FFFFFFFF;
            // smaller ones print as 64-bit patterns with 16 digits.
            QString digits = v < 0 && v >= INT_MIN ? QString::number(static_cast<quint32>(v), 16) : QString::number(static_cast<qulonglong>(v), 16);
            digits = digits.toUpper();
            if (precision > digits.size())
                digits.prepend(QString(precision - digits.size(), QLatin1Char('0')));
            piece = digits;
            break;
        }
        case 'f':
            piece = fixed(toDouble(arg, format), precision < 0 ? 2 : precision, fs, false);
            break;
        case 'n':
            piece = fixed(toDouble(arg, format), precision < 0 ? 2 : precision, fs, true);
            break;
        // The amount is grouped and the currency follows after a space: 1234.5 gives "1.234,50
        // din." with the Serbian settings.
        case 'm':
            piece = fixed(toDouble(arg, format), precision < 0 ? 2 : precision, fs, true) + QLatin1Char(' ') + fs.currencyString;
            break;
        case 'e':
            piece = scientific(toDouble(arg, format), precision < 0 ? 15 : precision, fs);
            break;
        case 'g':
            piece = general(toDouble(arg, format), precision < 0 ? 15 : precision, fs);
            break;
        case 's':
            piece = arg.toString();
            // For strings the precision is a maximum length, and longer text is cut.
            if (precision >= 0 && piece.size() > precision)
                piece.truncate(precision);
            break;
        default:
            badFormat(format);
        }
        // Width pads with spaces and does not cut longer text; without the minus the text is
        // aligned to the right.
        if (width > piece.size())
            piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
        out += piece;
    }
    return out;
}

namespace {

// One parsed section of a FormatFloat pattern, filled by parseSection and read by renderSection.
// In intPattern each literal is wrapped in \x01 and \x02 to tell it from the placeholders 0 and #.
struct FloatSection
{
    QString prefix;
    QString intPattern;  // placeholders and literals before the decimal point
    QString fracPattern; // after it
    QString suffix;
    bool hasPoint = false;
    bool thousands = false;
    QString expSign;  // "E+", "E-", "e+", "e-" when scientific
    // Number of zeros after the exponent sign, used as the minimum exponent width.
    int expDigits = 0;
};

// Splits one section into literal prefix, number part and literal suffix; quoted texts are
// literals and lose their quotes.
FloatSection parseSection(const QString &pattern)
{
    FloatSection s;
    int state = 0; // 0 prefix, 1 int, 2 frac, 3 exponent/suffix
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        QString literal;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = pattern.indexOf(c, i + 1);
            literal = pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            // An unclosed quote takes the rest of the pattern as literal, and setting i to the
            // size ends the loop.
            i = end < 0 ? pattern.size() : end;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            // The first placeholder ends the prefix. After the number part has ended, further
            // placeholders are plain suffix text, except zeros that follow an exponent sign.
            if (state == 0)
                state = 1;
            if (state == 1)
                s.intPattern += c;
            else if (state == 2)
                s.fracPattern += c;
            else if (!s.expSign.isEmpty() && c == QLatin1Char('0'))
                ++s.expDigits;
            else
                s.suffix += c;
            continue;
        } else if (c == QLatin1Char('.') && state <= 1) {
            // Moves to the fraction even when no integer placeholder came before, so ".00" has an
            // empty integer pattern.
            s.hasPoint = true;
            state = 2;
            continue;
        } else if (c == QLatin1Char(',') && state <= 2) {
            // A comma anywhere before the suffix just turns grouping on; it is not output and its
            // position does not matter.
            s.thousands = true;
            continue;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && state >= 1 && state <= 2 && i + 1 < pattern.size()
                   && (pattern.at(i + 1) == QLatin1Char('+') || pattern.at(i + 1) == QLatin1Char('-'))) {
            // Keeps the letter and the sign together, as both shape the output. An E without a
            // sign after it, as in "0 EUR", does not get here and stays a literal.
            s.expSign = pattern.mid(i, 2);
            ++i;
            state = 3;
            continue;
        } else {
            literal = c;
        }
        // A literal goes to the prefix before the first placeholder and is kept in place among
        // integer digits, as in "000-000". After the point it ends the number part and starts the
        // suffix.
        if (state == 0)
            s.prefix += literal;
        else if (state == 1 && !s.hasPoint)
            s.intPattern += QLatin1Char('\x01') + literal + QLatin1Char('\x02');
        else
            s.suffix += literal, state = 3;
    }
    // Literals after the last digit placeholder belong to the suffix, not between digits.
    while (s.intPattern.endsWith(QLatin1Char('\x02'))) {
        // Works back from the last literal and prepends each to the suffix, so their order is
        // kept: for "0 kom" the suffix becomes " kom" and intPattern is left with "0".
        const int start = s.intPattern.lastIndexOf(QLatin1Char('\x01'));
        s.suffix.prepend(s.intPattern.mid(start + 1, s.intPattern.size() - start - 2));
        s.intPattern.truncate(start);
    }
    return s;
}

// Renders a value by a parsed section. withSign is false for the negative and zero sections, whose
// own text is expected to carry any sign.
QString renderSection(const FloatSection &s, double value, const FormatSettings &fs, bool withSign)
{
    // All fraction placeholders count toward maxDec, while minDec reaches to the last 0: "0.0#"
    // gives at most two decimals and at least one.
    int maxDec = 0, minDec = 0;
    for (int i = 0; i < s.fracPattern.size(); ++i) {
        ++maxDec;
        if (s.fracPattern.at(i) == QLatin1Char('0'))
            minDec = maxDec;
    }
    // Placeholders of the integer part, literals marked off by \x01..\x02.
    struct Tok { bool digit; QChar ph; QString lit; };
    QList<Tok> toks;
    for (int i = 0; i < s.intPattern.size(); ++i) {
        if (s.intPattern.at(i) == QLatin1Char('\x01')) {
            const int end = s.intPattern.indexOf(QLatin1Char('\x02'), i);
            toks.append({false, QChar(), s.intPattern.mid(i + 1, end - i - 1)});
            i = end;
        } else {
            toks.append({true, s.intPattern.at(i), QString()});
        }
    }
    // The minimum integer width counts placeholders from the first 0 to the right: "#,##0" gives
    // 1, "0000" gives 4 and "0##" gives 3.
    int minInt = 0;
    bool seenZero = false;
    int digitCount = 0;
    bool innerLiterals = false;
    for (const Tok &t : toks) {
        if (!t.digit) {
            innerLiterals = true;
            continue;
        }
        ++digitCount;
        if (t.ph == QLatin1Char('0'))
            seenZero = true;
        if (seenZero)
            ++minInt;
    }

    double v = std::fabs(value);
    QString exponentText;
    if (!s.expSign.isEmpty()) {
        int exp = 0;
        if (v != 0.0) {
            // Picks the exponent that leaves as many integer digits as there are integer
            // placeholders. 12345 under "0.00E+00" gets exponent 4 and mantissa 1.2345; under
            // "00.0E+00" it gets exponent 3 and 12.345.
            exp = static_cast<int>(std::floor(std::log10(v))) - (std::max(digitCount, 1) - 1);
            v = v / std::pow(10.0, exp);
            QString ip0, fp0;
            decimalParts(v, maxDec, ip0, fp0);
            // Rounding can carry into an extra digit: 9.999 with two decimals would show as 10.00.
            // Raising the exponent and dividing by ten gives 1.00 instead.
            if (ip0.size() > std::max(digitCount, 1)) {
                ++exp;
                v /= 10.0;
            }
        }
        QString e = QString::number(std::abs(exp));
        if (e.size() < s.expDigits)
            e.prepend(QString(s.expDigits - e.size(), QLatin1Char('0')));
        // A minus is written for any negative exponent, a plus only when the pattern has E+ or e+.
        // The letter keeps the pattern's case.
        exponentText = QString(s.expSign.at(0)) + (exp < 0 ? QStringLiteral("-") : (s.expSign.at(1) == QLatin1Char('+') ? QStringLiteral("+") : QString())) + e;
    }
    QString ip, fp;
    decimalParts(v, maxDec, ip, fp);
    // Judged on the rounded digits, so -0.001 under "0.00" gets no minus.
    const bool zero = allZero(ip, fp);
    // Drops the zeros that # placeholders do not ask for: 1.5 under "0.##" ends as 1,5, and 1
    // loses its fraction and with it the separator.
    while (fp.size() > minDec && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    // A lone integer zero is cleared and comes back just below if a 0 placeholder asks for it, so
    // 0.5 shows as ,5 under "#.##" and as 0,5 under "0.##".
    if (ip == QLatin1String("0"))
        ip.clear();
    if (ip.size() < minInt)
        ip.prepend(QString(minInt - ip.size(), QLatin1Char('0')));

    // With literals among the digits the thousands flag has no effect. Under "000-000" the value
    // 123456 gives 123-456, and 1234567 gives 1234-567.
    QString intText;
    if (!innerLiterals) {
        intText = s.thousands ? groupThousands(ip, fs.thousandSeparator) : ip;
    } else {
        // Digits fill the placeholders from the right; the leftmost takes any extra digits.
        int pos = ip.size();
        QStringList parts;
        int firstDigitTok = -1;
        for (int k = 0; k < toks.size(); ++k)
            if (toks[k].digit) {
                firstDigitTok = k;
                break;
            }
        for (int k = toks.size() - 1; k >= 0; --k) {
            if (!toks[k].digit) {
                parts.prepend(toks[k].lit);
            } else if (k == firstDigitTok) {
                parts.prepend(ip.left(pos));
                pos = 0;
            } else if (pos > 0) {
                parts.prepend(ip.mid(pos - 1, 1));
                --pos;
            }
        }
        intText = parts.join(QString());
    }
    QString out = s.prefix;
    if (withSign && value < 0 && !zero)
        out += QLatin1Char('-');
    out += intText;
    if (!fp.isEmpty())
        out += fs.decimalSeparator + fp;
    out += exponentText + s.suffix;
    return out;
}

// Splits at semicolons outside quotes and leaves the quotes in, because parseSection still needs
// them to recognise literals. The result has at least one element, so the caller can read the
// first without a check.
QStringList splitSections(const QString &pattern)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

} // namespace

QString FormatFloat(const QString &pattern, double value)
{
    return FormatFloat(pattern, value, formatSettings());
}

QString FormatFloat(const QString &pattern, double value, const FormatSettings &fs)
{
    if (pattern.isEmpty() || !std::isfinite(value))
        return general(value, 15, fs);
    const QStringList sections = splitSections(pattern);
    const FloatSection first = parseSection(sections.at(0));
    // An empty second section, as in "0.00;;", falls through to the first section, which then
    // writes the minus itself.
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return renderSection(parseSection(sections.at(1)), value, fs, false);
    if (sections.size() >= 3 && !sections.at(2).isEmpty()) {
        // The zero section applies when the value shows as zero in the first section.
        int maxDec = 0;
        for (const QChar c : first.fracPattern)
            if (c == QLatin1Char('0') || c == QLatin1Char('#'))
                ++maxDec;
        QString ip, fp;
        // Rounds as the first section would. With "0.00;;'-'" the value 0.004 rounds to 0.00 and
        // is shown as a dash.
        decimalParts(value, maxDec, ip, fp);
        if (allZero(ip, fp))
            return renderSection(parseSection(sections.at(2)), 0.0, fs, false);
    }
    return renderSection(first, value, fs, true);
}

QString FormatDateTime(const QString &pattern, const QDateTime &value)
{
    return FormatDateTime(pattern, value, formatSettings());
}

// Adds midnight as the time, which makes the "c" format show the date alone.
QString FormatDateTime(const QString &pattern, const QDate &value)
{
    return FormatDateTime(pattern, QDateTime(value, QTime(0, 0)), formatSettings());
}

// Handles the pattern one run of equal letters at a time. The letters c, t and long runs of d call
// this function again with a pattern from fs, so those patterns must not refer back to themselves:
// a shortDateFormat that is empty or contains c or ddddd would recurse without end.
QString FormatDateTime(const QString &pattern, const QDateTime &value, const FormatSettings &fs)
{
    const QString fmt = pattern.isEmpty() ? QStringLiteral("c") : pattern;
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    // Set by an hour and cleared by the next date or time field. Separators and quoted texts leave
    // it set, which is how the mm in "hh:mm" becomes minutes.
    bool afterHour = false;
    // The whole pattern is searched beforehand, since the hour usually comes before the marker
    // that switches it to the 12-hour clock.
    bool hasAmPm = fmt.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) || fmt.contains(QLatin1String("a/p"), Qt::CaseInsensitive)
        || fmt.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    const int n = fmt.size();
    // Counts equal letters from i regardless of case, so "DD" and "dd" mean the same.
    auto runLength = [&](int i, QChar c) {
        int k = i;
        while (k < n && fmt.at(k).toLower() == c)
            ++k;
        return k - i;
    };
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    for (int i = 0; i < n;) {
        const QChar raw = fmt.at(i);
        const QChar c = raw.toLower();
        if (raw == QLatin1Char('"') || raw == QLatin1Char('\'')) {
            const int end = fmt.indexOf(raw, i + 1);
            out += fmt.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == QLatin1Char('d')) {
            const int len = runLength(i, c);
            i += len;
            switch (len) {
            case 1: out += QString::number(d.day()); break;
            case 2: out += two(d.day()); break;
            case 3: out += fs.shortDayNames.value(d.dayOfWeek() % 7); break;
            case 4: out += fs.longDayNames.value(d.dayOfWeek() % 7); break;
            case 5: out += FormatDateTime(fs.shortDateFormat, value, fs); break;
            default: out += FormatDateTime(fs.longDateFormat, value, fs); break;
            }
            afterHour = false;
        } else if (c == QLatin1Char('m')) {
            if (fmt.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
                out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
                i += 4;
                continue;
            }
            const int len = runLength(i, c);
            i += len;
            // Three or more letters name a month even right after an hour; just m and mm can mean
            // minutes.
            if (afterHour && len <= 2) {
                out += len == 1 ? QString::number(t.minute()) : two(t.minute());
            } else {
                switch (len) {
                case 1: out += QString::number(d.month()); break;
                case 2: out += two(d.month()); break;
                case 3: out += fs.shortMonthNames.value(d.month() - 1); break;
                default: out += fs.longMonthNames.value(d.month() - 1); break;
                }
            }
            afterHour = false;
        } else if (c == QLatin1Char('y')) {
            const int len = runLength(i, c);
            i += len;
            // One or two letters give the last two digits of the year, longer runs the full year
            // with at least four digits.
            out += len <= 2 ? two(d.year() % 100) : QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            afterHour = false;
        } else if (c == QLatin1Char('h')) {
            const int len = runLength(i, c);
            i += len;
            int h = t.hour();
            if (hasAmPm) {
                // On the 12-hour clock hour 0 shows as 12, 12 stays 12 and 13 becomes 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += len == 1 ? QString::number(h) : two(h);
            afterHour = true;
        } else if (c == QLatin1Char('n')) {
            const int len = runLength(i, c);
            i += len;
            out += len == 1 ? QString::number(t.minute()) : two(t.minute());
            afterHour = false;
        } else if (c == QLatin1Char('s')) {
            const int len = runLength(i, c);
            i += len;
            out += len == 1 ? QString::number(t.second()) : two(t.second());
            afterHour = false;
        } else if (c == QLatin1Char('z')) {
            const int len = runLength(i, c);
            i += len;
            out += len == 1 ? QString::number(t.msec()) : QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
            afterHour = false;
        } else if (c == QLatin1Char('t')) {
            const int len = runLength(i, c);
            i += len;
            out += FormatDateTime(len == 1 ? fs.shortTimeFormat : fs.longTimeFormat, value, fs);
            afterHour = false;
        } else if (c == QLatin1Char('c')) {
            ++i;
            out += FormatDateTime(fs.shortDateFormat, value, fs);
            // A time of exactly midnight is taken as no time and left out.
            if (t != QTime(0, 0))
                out += QLatin1Char(' ') + FormatDateTime(fs.longTimeFormat, value, fs);
            afterHour = false;
        } else if (c == QLatin1Char('a') && fmt.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            const QString src = fmt.mid(i, 5);
            // The marker is copied from the pattern itself, so its case is kept: "am/pm" gives pm
            // and "AM/PM" gives PM in the afternoon.
            out += t.hour() < 12 ? src.left(2) : src.mid(3, 2);
            i += 5;
        } else if (c == QLatin1Char('a') && fmt.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            const QString src = fmt.mid(i, 3);
            out += t.hour() < 12 ? src.left(1) : src.mid(2, 1);
            i += 3;
        } else if (raw == QLatin1Char('/')) {
            // Only a slash is replaced by the date separator. A point written in the pattern, as
            // in "dd.mm.yyyy", is copied as it stands and does not follow dateSeparator.
            out += fs.dateSeparator;
            ++i;
        } else if (raw == QLatin1Char(':')) {
            out += fs.timeSeparator;
            ++i;
        } else {
            out += raw;
            ++i;
        }
    }
    return out;
}

QString FloatToStr(double value)
{
    return general(value, 15, formatSettings());
}

QString FloatToStr(double value, const FormatSettings &settings)
{
    return general(value, 15, settings);
}

bool TryStrToFloat(const QString &text, double &value)
{
    return TryStrToFloat(text, value, formatSettings());
}

// Checks the form before converting and writes value only on success, so a caller's default
// survives a failure.
bool TryStrToFloat(const QString &text, double &value, const FormatSettings &fs)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    // With another decimal separator a point is refused outright. Otherwise "1.234", meant as a
    // grouped thousand in Serbian text, would be read as a little over one.
    if (fs.decimalSeparator != QLatin1Char('.')) {
        if (s.contains(QLatin1Char('.')))
            return false;
        s.replace(fs.decimalSeparator, QLatin1Char('.'));
    }
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(s).hasMatch())
        return false;
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok)
        value = d;
    return ok;
}

double StrToFloat(const QString &text)
{
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw Error(QStringLiteral("'%1' nije ispravan broj.").arg(text));
    return v;
}

double StrToFloatDef(const QString &text, double defaultValue)
{
    double v = 0;
    return TryStrToFloat(text, v) ? v : defaultValue;
}

// Text starting with $ or 0x is read as hexadecimal, so "$1F" gives 31. Empty, malformed or
// out-of-range text gives the default.
int StrToIntDef(const QString &text, int defaultValue)
{
    const QString s = text.trimmed();
    bool ok = false;
    int v = 0;
    if (s.startsWith(QLatin1Char('$')))
        v = s.mid(1).toInt(&ok, 16);
    else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = s.mid(2).toInt(&ok, 16);
    else
        v = s.toInt(&ok);
    return ok ? v : defaultValue;
}

QString DateToStr(const QDate &date)
{
    return FormatDateTime(formatSettings().shortDateFormat, QDateTime(date, QTime(0, 0)));
}

QString DateTimeToStr(const QDateTime &value)
{
    return FormatDateTime(QStringLiteral("c"), value);
}

// Takes the runs of digits from the text and ignores whatever separates them. With "dd.mm.yyyy"
// the text "5.3.24" gives 5 March 2024. date is written only on success.
bool TryStrToDate(const QString &text, QDate &date)
{
    const FormatSettings &fs = formatSettings();
    static const QRegularExpression parts(QStringLiteral("\\d+"));
    QList<int> nums;
    auto it = parts.globalMatch(text);
    while (it.hasNext())
        nums << it.next().captured(0).toInt();
    if (nums.size() < 2 || nums.size() > 3)
        return false;
    // The order of day, month and year follows the short date format.
    const QString f = fs.shortDateFormat.toLower();
    // The first position of each letter in the pattern, once sorted, tells which number is day,
    // month or year.
    const int dPos = f.indexOf(QLatin1Char('d')), mPos = f.indexOf(QLatin1Char('m')), yPos = f.indexOf(QLatin1Char('y'));
    QList<QPair<int, QChar>> order = {{dPos, QLatin1Char('d')}, {mPos, QLatin1Char('m')}, {yPos, QLatin1Char('y')}};
    std::sort(order.begin(), order.end(), [](auto a, auto b) { return a.first < b.first; });
    int day = 0, month = 0, year = QDate::currentDate().year();
    int k = 0;
    for (const auto &o : order) {
        // With two numbers the year is skipped without using one up, so the current year set above
        // remains.
        if (o.second == QLatin1Char('y') && nums.size() == 2)
            continue;
        if (k >= nums.size())
            return false;
        // Years below 100 are completed with 50 as the turning point: 49 becomes 2049 and 50
        // becomes 1950. Longer years are taken as written.
        const int v = nums.at(k++);
        if (o.second == QLatin1Char('d'))
            day = v;
        else if (o.second == QLatin1Char('m'))
            month = v;
        else
            year = v < 100 ? (v < 50 ? 2000 + v : 1900 + v) : v;
    }
    // QDate checks the calendar, so 31 February is refused here.
    const QDate d(year, month, day);
    if (!d.isValid())
        return false;
    date = d;
    return true;
}

// This pattern uses Qt's letters, where MM is the month and mm the minutes, unlike the patterns of
// FormatDateTime. An invalid date gives an empty string.
QString sqlDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString sqlDateTime(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A negative decimals asks Qt for the shortest text that reads back as the same double, possibly
// with an exponent. Otherwise the value is rounded as in display texts, so 2.5 with two decimals
// gives 2.50.
QString sqlFloat(double value, int decimals)
{
    if (decimals < 0)
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    FormatSettings fs = FormatSettings::invariant();
    return fixed(value, decimals, fs, false);
}

double dateToSerial(const QDate &date)
{
    return static_cast<double>(kSerialEpoch.daysTo(date));
}

// 1900-01-01 at noon gives 2.5. Before the epoch the fraction is subtracted: 1899-12-29 at 06:00
// is day -1 and gives -1.25.
double dateTimeToSerial(const QDateTime &value)
{
    const double days = dateToSerial(value.date());
    const double frac = value.time().msecsSinceStartOfDay() / 86400000.0;
    // Delphi keeps the time as a positive fraction also before the epoch.
    return days >= 0 ? days + frac : days - frac;
}

// Truncation toward zero matches dateTimeToSerial before the epoch: -1.25 belongs to day -1, while
// rounding down would give day -2.
QDate serialToDate(double serial)
{
    return kSerialEpoch.addDays(static_cast<qint64>(std::trunc(serial)));
}

QDateTime serialToDateTime(double serial)
{
    const QDate d = serialToDate(serial);
    // The absolute value undoes the subtraction made for days before the epoch, so -1.25 gives
    // 06:00 again.
    const double frac = std::fabs(serial - std::trunc(serial));
    const int msecs = static_cast<int>(std::llround(frac * 86400000.0));
    // Rounding to whole milliseconds can reach 86400000, a full day. The cap keeps such a value at
    // the last millisecond of its own date.
    return QDateTime(d, QTime(0, 0)).addMSecs(std::min(msecs, 86399999));
}

} // namespace pel
