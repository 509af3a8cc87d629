/*
 * Checks how amounts are written out in Serbian words, both the full phrase from WriteNumber and
 * the part below a thousand from LessThanThousand. Two tests run over tables of inputs with
 * expected texts, and one covers values too large or not finite. Results are compared as UTF-8
 * bytes, so the literals here have to be UTF-8 as well.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "core/WriteNumberUnit.h"

namespace {

// One row of the table below. The currency code is read as Latin-1, while the expected text is
// compared as UTF-8.
struct WordsCase
{
    double value;
    const char *currency;
    const char *text;
};

// The last two digits choose the ending: 21 gives "euro" but 11 gives "eura". Gender follows the
// counted noun: 21 is "jedan" before euro and million, "jedna" before marka and thousand. A single
// thousand, million or milliard has no "one" before it, the sign is dropped, and zero hundredths
// are left out. Rounding may carry into the whole part, so 9.999 becomes ten.
const WordsCase kCases[] = {
    {1234.5, "RSD", "Slovima: Hiljadudvestotinetridesetčetiridinara i 50/100"},
    {21, "EUR", "Slovima: Dvadesetjedaneuro"},
    {11, "EUR", "Slovima: Jedanaesteura"},
    {1, "EUR", "Slovima: Jedaneuro"},
    {2000, "BAM", "Slovima: Dvehiljadekonvertibilnihmaraka"},
    {22, "BAM", "Slovima: Dvadesetdvekonvertibilnemarke"},
    {21, "BAM", "Slovima: Dvadesetjednakonvertibilnamarka"},
    {12, "BAM", "Slovima: Dvanaestkonvertibilnihmaraka"},
    {0.05, "RSD", "Slovima: Nuladinara i 5/100"},
    {0, "RSD", "Slovima: Nuladinara"},
    {-7, "RSD", "Slovima: Sedamdinara"},
    {9.999, "RSD", "Slovima: Desetdinara"},
    {1, "RSD", "Slovima: Jedandinar"},
    {111, "RSD", "Slovima: Stojedanaestdinara"},
    {101, "RSD", "Slovima: Stojedandinar"},
    {1000, "RSD", "Slovima: Hiljadudinara"},
    {12000, "RSD", "Slovima: Dvanaesthiljadadinara"},
    {22000, "RSD", "Slovima: Dvadesetdvehiljadedinara"},
    {521000, "RSD", "Slovima: Petstotinadvadesetjednahiljadadinara"},
    {1000000, "RSD", "Slovima: Miliondinara"},
    {2000000, "RSD", "Slovima: Dvamilionadinara"},
    {21000000, "RSD", "Slovima: Dvadesetjedanmiliondinara"},
    {11000000, "RSD", "Slovima: Jedanaestmilionadinara"},
    {1000000000, "RSD", "Slovima: Milijardudinara"},
    {3000000000.0, "RSD", "Slovima: Trimilijardedinara"},
    {13000000000.0, "RSD", "Slovima: Trinaestmilijardidinara"},
    {1001001001.01, "RSD", "Slovima: Milijardumilionhiljadujedandinar i 1/100"},
    {1234567.89, "USD", "Slovima: Miliondvestotinetridesetčetirihiljadepetstotinašezdesetsedamdinara i 89/100"},
    {4.5, "RSD", "Slovima: četiridinara i 50/100"},
    {600, "RSD", "Slovima: šeststotinadinara"},
    {11, "RSD", "Slovima: Jedanaestdinara"},
    {100, "RSD", "Slovima: Stodinara"},
    {2000, "RSD", "Slovima: Dvehiljadedinara"},
    {1000, "EUR", "Slovima: Hiljadueura"},
    {1, "BAM", "Slovima: Jednakonvertibilnamarka"},
    {21000000, "EUR", "Slovima: Dvadesetjedanmilioneura"},
    {1000000.5, "RSD", "Slovima: Miliondinara i 50/100"},
    {0.1, "RSD", "Slovima: Nuladinara i 10/100"},
    {12.3, "EUR", "Slovima: Dvanaesteura i 30/100"},
    {2.675, "RSD", "Slovima: Dvadinara i 68/100"}, // the hundredths are rounded first
    {1.005, "RSD", "Slovima: Jedandinar"},
    {0.995, "RSD", "Slovima: Jedandinar"},
};

TEST(WriteNumber, AmountsInWords)
{
    for (const WordsCase &c : kCases) {
        // The rows share one expectation, so the trace is what tells which amount failed.
        SCOPED_TRACE(testing::Message() << c.value << " " << c.currency);
        EXPECT_EQ(WriteNumber(c.value, QString::fromLatin1(c.currency)).toStdString(), c.text);
    }
}

TEST(WriteNumber, ValuesBeyondTheWrittenRange)
{
    // The part from 10^12 up is not written; the rest of the amount still is.
    EXPECT_EQ(WriteNumber(1e12 + 21, QStringLiteral("RSD")).toStdString(), "Slovima: Dvadesetjedandinar");
    // The amount is not zero, so no "Nula" is written, but its digits below 10^12 are all zero and
    // the currency stands alone.
    EXPECT_EQ(WriteNumber(1e20, QStringLiteral("EUR")).toStdString(), "Slovima: Eura");
    // NaN and infinity have no digits to write and are worded as zero.
    EXPECT_EQ(WriteNumber(std::nan(""), QStringLiteral("RSD")).toStdString(), "Slovima: Nuladinara");
    EXPECT_EQ(WriteNumber(-HUGE_VAL, QStringLiteral("RSD")).toStdString(), "Slovima: Nuladinara");
}

// Zero gives an empty text here, and the word for zero appears only in the full phrase. The words
// stay in lower case.
TEST(WriteNumber, LessThanThousand)
{
    const struct {
        int n;
        // Gender shows in the words for one and two: 1 is "jedan" or "jedna", and 42 in the
        // feminine ends in "dve".
        bool masculine;
        const char *text;
    } cases[] = {
        {0, true, ""},
        {1, true, "jedan"},
        {1, false, "jedna"},
        {2, false, "dve"},
        {19, true, "devetnaest"},
        {20, true, "dvadeset"},
        {42, false, "četrdesetdve"},
        {100, true, "sto"},
        {200, true, "dvestotine"},
        {412, true, "četiristotinedvanaest"},
        {500, true, "petstotina"},
        {999, true, "devetstotinadevedesetdevet"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LessThanThousand(c.n, c.masculine).toStdString(), c.text) << c.n;
}

} // namespace
