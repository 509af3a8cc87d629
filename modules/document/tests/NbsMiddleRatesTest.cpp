/*
 * Runs the rate parser and the two-page lookup on markup held in the tests themselves, so no
 * network is needed. One test feeds single table fragments to NbsRateFromFragment; the other gives
 * NbsAverageRate a callback that serves a page for each NbsPage value asked for. The callback
 * counts reads of the middle page, so the cases pin down when the lookup turns to that page as
 * well as the rates it hands back.
 */
#include <QStringList>

#include <gtest/gtest.h>

#include "core/NbsMiddleRates.h"

using namespace document;

namespace {

TEST(NbsMiddleRates, RateOfAFragment)
{
    // The first cell decides: "1,5" followed by a cell holding 2 gives 1.5. Tags around the number
    // are skipped and the comma is the decimal sign. Text that is no number, an empty cell and a
    // fragment without a cell give 0.
    struct Case { const char *fragment; double rate; };
    for (const Case &c : {Case{"<td>117,1723</td><td>x</td>", 117.1723}, Case{"  <td class=\"r\"> 108,5 </td>", 108.5},
                          Case{"<td><b>99,25</b></td>", 99.25}, Case{"<td>n/a</td>", 0}, Case{"<td></td>", 0},
                          Case{"nothing here", 0}, Case{"<td>1,5</td></tr><tr><td>2</td>", 1.5}})
        EXPECT_DOUBLE_EQ(NbsRateFromFragment(QLatin1String(c.fragment)), c.rate) << c.fragment;
}

TEST(NbsMiddleRates, PagesAndMarkers)
{
    const QString middle = QStringLiteral("<table><tr><td>978</td><td>EMU</td><td>>EUR</td><td>1</td><td>117,20</td></tr>"
                                          "<tr><td>840</td><td>SAD</td><td>>USD</td><td>1</td><td>108,40</td></tr></table>");
    struct Case
    {
        const char *name;
        QString indicative;
        double eur, usd;
        bool result;
        int middleReads;
    };
    const QList<Case> cases = {
        {"official rates on the indicative page",
         QStringLiteral("<p>>EUR >zvani</p><tr><td>x</td><tr><td>117,10</td></tr>"
                        "<p>>USD >zvani</p><tr><td>x</td><tr><td>108,30</td></tr>"),
         117.10, 108.30, true, 0},
        {"only indicative rates: the middle page, once per currency",
         QStringLiteral("<td>>EUR</td><td>>indikativni</td><td>>USD</td><td>>indikativni</td>"), 117.20, 108.40, true, 2},
        {"no euro on the indicative page", QStringLiteral("<p>nema</p>"), 117.20, 108.40, true, 1},
        {"no known marker", QStringLiteral("<td>>EUR</td><td>>USD</td>"), 0, 0, false, 0},
    };
    for (const Case &c : cases) {
        int reads = 0;
        // Starting at -1 shows that the zeros of a failed lookup are written by the call and not
        // left over.
        double eur = -1, usd = -1;
        const bool ok = NbsAverageRate(
            [&](NbsPage p) {
                if (p == NbsPage::Indicative)
                    return c.indicative;
                ++reads;
                return middle;
            },
            eur, usd);
        EXPECT_EQ(ok, c.result) << c.name;
        EXPECT_DOUBLE_EQ(eur, c.eur) << c.name;
        EXPECT_DOUBLE_EQ(usd, c.usd) << c.name;
        EXPECT_EQ(reads, c.middleReads) << c.name;
    }
    double eur = -1, usd = -1;
    EXPECT_FALSE(NbsAverageRate([](NbsPage) { return QString(); }, eur, usd));
    EXPECT_EQ(eur, 0);
    EXPECT_EQ(usd, 0);
}

} // namespace
