#include "engine/Barcode.h"

namespace pel {

namespace {

// Code 39 patterns: nine elements (bar, space, bar, ...), 'w' wide and 'n' narrow.
struct Code39Char {
    char ch;
    const char *pattern;
};
constexpr Code39Char kCode39[] = {
    {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"}, {'4', "nnnwwnnnw"},
    {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"}, {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"},
    {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"}, {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"},
    {'F', "nnwnwwnnn"}, {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"}, {'O', "wnnnwnnwn"},
    {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"}, {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"},
    {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"}, {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"},
    {'Z', "nwwnwnnnn"}, {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'$', "nwnwnwnnn"},
    {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"}, {'*', "nwnnwnwnn"},
};

const char *code39Pattern(QChar c)
{
    const char u = c.toUpper().toLatin1();
    for (const auto &e : kCode39)
        if (e.ch == u && u != 0)
            return e.pattern;
    return nullptr;
}

void append(std::vector<bool> &out, bool bar, int modules)
{
    out.insert(out.end(), size_t(modules), bar);
}

// EAN-13 digit patterns, seven modules each, '1' a bar.
constexpr const char *kL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                "0110001", "0101111", "0111011", "0110111", "0001011"};
constexpr const char *kG[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                "0111001", "0000101", "0010001", "0001001", "0010111"};
constexpr const char *kR[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                "1001110", "1010000", "1000100", "1001000", "1110100"};
// Parity of the left half by the first digit: 'L' or 'G' for digits 2 to 7.
constexpr const char *kParity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                     "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

void appendBits(std::vector<bool> &out, const char *bits)
{
    for (const char *p = bits; *p; ++p)
        out.push_back(*p == '1');
}

}  // namespace

std::vector<bool> code39Modules(const QString &text)
{
    std::vector<bool> out;
    const QString full = QLatin1Char('*') + text + QLatin1Char('*');
    for (int i = 0; i < full.size(); ++i) {
        if (i > 0 && i < full.size() - 1 && full[i] == QLatin1Char('*'))
            return {};
        const char *p = code39Pattern(full[i]);
        if (!p)
            return {};
        if (i > 0)
            append(out, false, 1);
        for (int e = 0; e < 9; ++e)
            append(out, e % 2 == 0, p[e] == 'w' ? 3 : 1);
    }
    return out;
}

std::vector<bool> ean13Modules(const QString &digits)
{
    const QString d = digits.trimmed();
    if (d.size() != 12 && d.size() != 13)
        return {};
    int v[13];
    for (int i = 0; i < d.size(); ++i) {
        if (!d[i].isDigit())
            return {};
        v[i] = d[i].digitValue();
    }
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += v[i] * (i % 2 ? 3 : 1);
    const int check = (10 - sum % 10) % 10;
    if (d.size() == 13 && v[12] != check)
        return {};
    v[12] = check;
    std::vector<bool> out;
    appendBits(out, "101");
    const char *parity = kParity[v[0]];
    for (int i = 1; i <= 6; ++i)
        appendBits(out, parity[i - 1] == 'L' ? kL[v[i]] : kG[v[i]]);
    appendBits(out, "01010");
    for (int i = 7; i <= 12; ++i)
        appendBits(out, kR[v[i]]);
    appendBits(out, "101");
    return out;
}

std::vector<bool> barcodeModules(const QString &kind, const QString &text)
{
    if (kind.compare(QLatin1String("code39"), Qt::CaseInsensitive) == 0)
        return code39Modules(text);
    if (kind.compare(QLatin1String("ean13"), Qt::CaseInsensitive) == 0)
        return ean13Modules(text);
    return {};
}

}  // namespace pel
