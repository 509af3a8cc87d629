/*
 * Turns text into a row of equally wide modules, true for bar and false for space. barcodeModules
 * picks the symbology by name, ignoring case; Code 39 is built here from a pattern table, while
 * EAN-13 is converted from the string ean13Modules returns. An empty vector means an unknown kind
 * or text that Code 39 cannot encode.
 */
#include "engine/Barcode.h"

#include "engine/ReportRenderer.h"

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

// Lower case is matched as upper case. toLatin1 yields 0 for characters outside Latin-1, which
// never match, and the result is then null.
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

}  // namespace

std::vector<bool> code39Modules(const QString &text)
{
    std::vector<bool> out;
    const QString full = QLatin1Char('*') + text + QLatin1Char('*');
    for (int i = 0; i < full.size(); ++i) {
        // The asterisk is the start and stop character, so one inside the text would end the
        // symbol early.
        if (i > 0 && i < full.size() - 1 && full[i] == QLatin1Char('*'))
            return {};
        const char *p = code39Pattern(full[i]);
        if (!p)
            return {};
        // One narrow space separates neighbouring characters, since each pattern both starts and
        // ends with a bar.
        if (i > 0)
            append(out, false, 1);
        // Even elements are bars. Three wide and six narrow elements make 15 modules, so "A",
        // framed as *A*, takes 3 * 15 + 2 = 47.
        for (int e = 0; e < 9; ++e)
            append(out, e % 2 == 0, p[e] == 'w' ? 3 : 1);
    }
    return out;
}

std::vector<bool> barcodeModules(const QString &kind, const QString &text)
{
    if (kind.compare(QLatin1String("code39"), Qt::CaseInsensitive) == 0)
        return code39Modules(text);
    if (kind.compare(QLatin1String("ean13"), Qt::CaseInsensitive) == 0) {
        std::vector<bool> out;
        for (QChar m : ean13Modules(text))
            out.push_back(m == QLatin1Char('1'));
        return out;
    }
    return {};
}

}  // namespace pel
