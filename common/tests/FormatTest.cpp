// Delphi formatting: the patterns and format strings the suite uses, with the Serbian display
// settings and with '.' as the decimal separator.

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/Format.h"

using namespace pel;

namespace {

// Runs tables of patterns and values through the formatting functions and compares the resulting
// text exactly, so one changed digit, sign or separator fails a row. Most checks read the shared
// format settings, which have ',' for decimals and '.' for thousands unless a
// DecimalSeparatorScope is alive. Each loop adds the pattern or format string to the failure
// message, which shows the broken row. The last test covers the way back, from text and day
// numbers to values.
struct FloatCase
{
    // Patterns are written with '.' for the decimal point and ',' for grouping, whatever
    // separators the output gets.
    const char *pattern;
    double value;
    const char *serbian;
};

TEST(FormatFloatTest, PatternsWithSerbianSeparators)
{
    // Rounding goes by decimal digits, halves away from zero: 1.005 is stored slightly below that
    // value yet gives "1,01", and -2.5 gives "-3". A result that rounds to zero loses its sign,
    // and with three sections 0.001 takes the zero section, because "0.00" would show it as zero.
    // A ',' without a '.' only turns grouping on, so "0,00" makes 1234.5 into "1.235".
    const FloatCase cases[] = {
        {"0.00", 1.5, "1,50"},
        {"0.00", 1.005, "1,01"},
        {"0.00", -0.001, "0,00"},
        {"0.00", -2.345, "-2,35"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", 0.0, "0,00"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00", 999.999, "1.000,00"},
        {"0.######", 1.5, "1,5"},
        {"0.######", 2.0, "2"},
        {"0.######", 0.1234567, "0,123457"},
        {"#,##0.###", 1234.5, "1.234,5"},
        {"#,##0.00#", 1.2345, "1,235"},
        {"#,##0.00#", 1.2, "1,20"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.4, "0"},
        {"0.000", 12.5, "12,500"},
        {"0.0 %", 12.34, "12,3 %"},
        {"0,00", 1234.5, "1.235"},
        {"##0,## %", 1234.5, "1.235 %"},
        {"#,##0\" kom.\"", 5.0, "5 kom."},
        {"#", 0.0, ""},
        {"#.##", 0.5, ",5"},
        {"000", 7.0, "007"},
        {"0.00;(0.00);\"nula\"", -5.0, "(5,00)"},
        {"0.00;(0.00);\"nula\"", 0.0, "nula"},
        {"0.00;(0.00);\"nula\"", 0.001, "nula"},
        {"\"Iznos: \"#,##0.00\" din\"", 1500.0, "Iznos: 1.500,00 din"},
        {"0.00E+00", 12345.0, "1,23E+04"},
        {"", 0.1, "0,1"},
    };
    for (const FloatCase &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.serbian)) << c.pattern << " " << c.value;
}

TEST(FormatFloatTest, DecimalSeparatorScopeGivesAPointAndRestores)
{
    {
        DecimalSeparatorScope dot;
        EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 1234.5), QStringLiteral("1234.50"));
        EXPECT_EQ(FloatToStr(0.1), QStringLiteral("0.1"));
        // A plain %f has two decimals and also follows the scope's separator.
        EXPECT_EQ(Format(QStringLiteral("vatrate = %f AND vat = %f"), {20.0, 12.345}), QStringLiteral("vatrate = 20.00 AND vat = 12.35"));
        try {
            // The throw leaves the inner scope by unwinding, so its destructor must put back the
            // '.' of the outer scope and not the ',' default.
            DecimalSeparatorScope inner(QLatin1Char(','));
            throw Error(QStringLiteral("x"));
        } catch (const Error &) {
        }
        EXPECT_EQ(formatSettings().decimalSeparator, QLatin1Char('.'));
    }
    EXPECT_EQ(formatSettings().decimalSeparator, QLatin1Char(','));
    // Settings passed as an argument win for that one call, and the shared ones stay as they are.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 1.5, FormatSettings::invariant()), QStringLiteral("1.50"));
    // No scope is alive here, yet SQL text still gets a '.', since a ',' would split the number in
    // two.
    EXPECT_EQ(sqlFloat(1234.5678, 2), QStringLiteral("1234.57"));
    EXPECT_EQ(sqlFloat(0.1), QStringLiteral("0.1"));
}

TEST(FormatTest, DelphiFormatStrings)
{
    struct Case
    {
        const char *format;
        QVariantList args;
        const char *expected;
    };
    // A precision pads numbers with zeros ("%.3d" of 7 is "007") but cuts strings ("%.2s" leaves
    // "ab"). "%*d" takes its width from the arguments, so {4, 7} prints 7 in four places, and
    // "%1:s" picks an argument by its index from zero.
    const Case cases[] = {
        {"%d", {42}, "42"},
        {"%5d|", {42}, "   42|"},
        {"%-5d|", {42}, "42   |"},
        {"%.3d", {7}, "007"},
        {"%d", {-12}, "-12"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%s-%s", {QStringLiteral("a"), QStringLiteral("b")}, "a-b"},
        {"%.2s", {QStringLiteral("abcdef")}, "ab"},
        {"%8s|", {QStringLiteral("ab")}, "      ab|"},
        {"%f", {1.5}, "1,50"},
        {"%.0f", {2.5}, "3"},
        {"%.6f", {1.25}, "1,250000"},
        {"%n", {1234567.891}, "1.234.567,89"},
        {"%1:s %0:s", {QStringLiteral("a"), QStringLiteral("b")}, "b a"},
        {"%*d", {4, 7}, "   7"},
        {"100%%", {}, "100%"},
        {"%g", {0.5}, "0,5"},
        {"%e", {1234.5}, "1,23450000000000E+003"},
        {"%m", {1234.5}, "1.234,50 din."},
        {"Datoteka \"%s\" ne postoji.", {QStringLiteral("x.so")}, "Datoteka \"x.so\" ne postoji."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected)) << c.format;
    // A fraction for %d, a missing argument and an unknown letter each throw instead of giving
    // partial text.
    EXPECT_THROW(Format(QStringLiteral("%d"), {1.5}), Error);
    EXPECT_THROW(Format(QStringLiteral("%d %d"), {1}), Error);
    EXPECT_THROW(Format(QStringLiteral("%q"), {1}), Error);
}

TEST(FormatDateTimeTest, Letters)
{
    // Single-digit parts show whether a letter pads, and hour 14 tells the 24-hour clock from
    // am/pm.
    const QDateTime t(QDate(2026, 3, 5), QTime(14, 7, 9, 45));
    // The letter m means minutes right after an hour and the month elsewhere: "hh:mm" gives 14:07,
    // "yyyy-mm" gives 2026-03. The '/' stands for the date separator, here '.', and quoted text is
    // copied unchanged.
    const struct
    {
        const char *pattern;
        const char *expected;
    } cases[] = {
        {"yyyy-mm-dd", "2026-03-05"},
        {"dd.mm.yyyy", "05.03.2026"},
        {"dd.mm.yyyy.", "05.03.2026."},
        {"ddmmyyyy_hhnnss", "05032026_140709"},
        {"yyyymmddhhnnss", "20260305140709"},
        {"dd-mm-yyyy hh-nn-ss", "05-03-2026 14-07-09"},
        {"ddmmyy", "050326"},
        {"yyyy-mm", "2026-03"},
        {"yyyy", "2026"},
        {"d.m.yy", "5.3.26"},
        {"hh:mm", "14:07"},
        {"h:n:s.zzz", "14:7:9.045"},
        {"d. mmmm yyyy", "5. mart 2026"},
        {"mmm", "mar"},
        {"dddd, dd/mm/yyyy", "četvrtak, 05.03.2026"},
        {"ddd", "čet"},
        {"\"Datum:\" dd.mm.yyyy 'u' hh:nn", "Datum: 05.03.2026 u 14:07"},
        {"hh:nn am/pm", "02:07 pm"},
        {"ddddd", "05.03.2026"},
        {"c", "05.03.2026 14:07:09"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), t), QString::fromUtf8(c.expected)) << c.pattern;
}

TEST(FormatTest, SerialsConversionsAndParsing)
{
    // Day zero is 30 December 1899, so 1 January 1900 is 2. The fraction is the time of day: .75
    // of 24 hours is 18:00.
    EXPECT_EQ(dateToSerial(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(dateToSerial(QDate(1900, 1, 1)), 2.0);
    EXPECT_EQ(dateToSerial(QDate(2026, 12, 17)), 46373.0);
    EXPECT_EQ(serialToDate(46373.75), QDate(2026, 12, 17));
    EXPECT_EQ(serialToDateTime(46373.75), QDateTime(QDate(2026, 12, 17), QTime(18, 0)));
    EXPECT_DOUBLE_EQ(dateTimeToSerial(QDateTime(QDate(2026, 12, 17), QTime(6, 0))), 46373.25);
    EXPECT_EQ(sqlDate(QDate(2026, 1, 2)), QStringLiteral("2026-01-02"));
    EXPECT_EQ(FloatToStr(1e20), QStringLiteral("1E20"));
    EXPECT_EQ(FloatToStr(0.00001), QStringLiteral("1E-5"));
    EXPECT_EQ(FloatToStr(123456.789), QStringLiteral("123456,789"));
    EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("1,5"), -1), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("1.5"), -1), -1); // the separator is ','
    EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("abc"), -1), -1);
    EXPECT_THROW(StrToFloat(QStringLiteral("1,2,3")), Error);
    EXPECT_EQ(StrToIntDef(QStringLiteral("$FF"), 0), 255);
    EXPECT_EQ(StrToIntDef(QStringLiteral("x"), 7), 7);
    QDate d;
    EXPECT_TRUE(TryStrToDate(QStringLiteral("17.12.2026"), d));
    EXPECT_EQ(d, QDate(2026, 12, 17));
    // A two-digit year lands in this century, and the order is day, month, year.
    EXPECT_TRUE(TryStrToDate(QStringLiteral("1.2.26"), d));
    EXPECT_EQ(d, QDate(2026, 2, 1));
    EXPECT_FALSE(TryStrToDate(QStringLiteral("31.02.2026"), d));
    EXPECT_EQ(DateToStr(QDate(2026, 12, 17)), QStringLiteral("17.12.2026"));
}

} // namespace
