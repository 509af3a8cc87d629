/*
 * Tests the formula calculator from parsing through evaluation. evalFormula sets the variable
 * names, parses the text and computes with values matched to the names by position, while errorOf
 * turns a failure into its message so that it can be compared. The cases pin down grammar,
 * functions, powers, error texts, independence from the locale and the state left by a failed
 * parse.
 */
#include <clocale>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/CalcExpress.h"
#include "platform/Errors.h"

namespace {

long double evalFormula(const char *formula, const QStringList &names = {}, const std::vector<long double> &values = {})
{
    TCalcExpress calc;
    calc.SetVariables(names);
    calc.init(QString::fromUtf8(formula));
    return calc.calc(values);
}

std::string errorOf(const char *formula, const QStringList &names = {}, const std::vector<long double> &values = {})
{
    try {
        evalFormula(formula, names, values);
    } catch (const pel::Error &e) {
        return e.message().toStdString();
    }
    // A marker rather than an empty string, because an unknown name fails with an empty message.
    return "<no error>";
}

TEST(CalcExpress, Grammar)
{
    const QStringList names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("Cena"), QStringLiteral("rabat")};
    const std::vector<long double> values = {3, 4, 200, 10};
    // Pins some less obvious rules: powers group from the left, so 2^3^2 is 8^2 = 64 and not 512;
    // names ignore case; a comma serves as decimal separator just like a point.
    const struct {
        const char *formula;
        long double result;
    } cases[] = {
        {"2+3*4", 14},
        {"(2+3)*4", 20},
        {"-a*b", -12},
        {"-a+b", 1},
        {"+a", 3},
        {"a-b-1", -2},
        {"12/4/3", 1},
        {"2^(3)", 8},
        {"2^3^2", 64},
        {"cena*(1-rabat/100)", 180},
        {"CENA * ( 1 - RABAT / 100 )", 180},
        {"1.5*2", 3},
        {"1,5*2", 3},
        {"1e2+1", 101},
        {"1.5e-1*10", 1.5},
        {"(-3)*2", -6},
        {"-3*2", -6},
        {"2^(-1)", 0.5},
        {"((a))", 3},
        {"sqrt(b)+abs(-a)", 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_NEAR(double(evalFormula(c.formula, names, values)), double(c.result), 1e-12);
    }
}

TEST(CalcExpress, Functions)
{
    // ctg and cth are checked as reciprocals of the library's tan and tanh; h(0) fixes the step
    // function's value at 0 as 1.
    const struct {
        const char *formula;
        double result;
    } cases[] = {
        {"cos(0)", 1},
        {"sin(0)", 0},
        {"tg(0)", 0},
        {"ctg(1)", 1 / std::tan(1.0)},
        {"abs(-2)", 2},
        {"sgn(-5)", -1},
        {"sgn(0)", 0},
        {"sign(7)", 1},
        {"sqrt(16)", 4},
        {"ln(exp(2))", 2},
        {"exp(0)", 1},
        {"arcsin(1)", M_PI / 2},
        {"arccos(1)", 0},
        {"arctg(1)", M_PI / 4},
        {"arcctg(1)", M_PI / 4},
        {"sh(1)", std::sinh(1.0)},
        {"ch(1)", std::cosh(1.0)},
        {"th(1)", std::tanh(1.0)},
        {"cth(1)", 1 / std::tanh(1.0)},
        {"heaviside(-1)", 0},
        {"h(0)", 1},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(double(evalFormula(c.formula)), c.result, 1e-12) << c.formula;
}

TEST(CalcExpress, PowersOfZeroAndNegativeBases)
{
    EXPECT_EQ(double(evalFormula("0^2")), 0.0);
    EXPECT_EQ(double(evalFormula("(0)^0")), 1.0);
    EXPECT_EQ(double(evalFormula("(-2)^2")), 4.0);
    EXPECT_EQ(double(evalFormula("(-2)^3")), -8.0);
    // The leading minus belongs to the number -2.
    EXPECT_EQ(double(evalFormula("-2^2")), 4.0);
    EXPECT_EQ(double(evalFormula("a^2", {QStringLiteral("a")}, {-3})), 9.0);
    // A fractional power of a negative base and a negative power of zero have no real result here,
    // so both must raise an error.
    EXPECT_NE(errorOf("(-8)^(0.5)"), "<no error>");
    EXPECT_NE(errorOf("0^(-1)"), "<no error>");
}

TEST(CalcExpress, Errors)
{
    // An exponent is a plain number, in parentheses when it has a sign: "2^(-1)" parses, but
    // "2^-1", "2^x" and "2^(3+1)" don't.
    const char *syntax[] = {"2*-3", "2^x", "(2+3", "2+3)", "", "2+", "sin 2", "2 3", "a b", "2+*3", "#", "2^(3+1)", "1e+x", "2^-1"};
    for (const char *f : syntax)
        EXPECT_EQ(errorOf(f), "Error in formula.") << f;
    // The text ends where the exponent's digits should be, which has its own message; "1e+x"
    // above, with a letter there, is a syntax error.
    EXPECT_EQ(errorOf("1e"), "Wrong number.");
    EXPECT_EQ(errorOf("2*1e-"), "Wrong number.");
    // A name missing from the variables fails only at evaluation, with an empty text.
    EXPECT_EQ(errorOf("x+1"), "");
    EXPECT_NE(errorOf("1/0"), "<no error>");
    EXPECT_NE(errorOf("ln(0)"), "<no error>");
    EXPECT_NE(errorOf("ln(-1)"), "<no error>");
    EXPECT_NE(errorOf("sqrt(-1)"), "<no error>");
}

// Qt takes the system's C locale; one that writes a decimal comma must not change how the
// formula's numbers read. Runs where such a locale is installed.
TEST(CalcExpress, NumbersReadTheSameUnderACommaLocale)
{
    // Copied into a string because a later setlocale may overwrite the buffer the returned pointer
    // refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    bool switched = false;
    for (const char *name : {"sr_RS.UTF-8", "sr_RS@latin.UTF-8", "de_DE.UTF-8", "de_DE.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    }
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const std::string decimalPoint = std::localeconv()->decimal_point;
    EXPECT_NEAR(double(evalFormula("1.5*2+0,25")), 3.25, 1e-15);
    EXPECT_NEAR(double(evalFormula("2.5e1")), 25, 1e-15);
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(decimalPoint, ",");
}

TEST(CalcExpress, FailedParseLeavesNoTree)
{
    TCalcExpress calc;
    EXPECT_EQ(double(calc.calc({})), 0.0); // initial formula "0"
    calc.init(QStringLiteral("2+2"));
    EXPECT_EQ(double(calc.calc({})), 4.0);
    // The tree of 2+2 must go with the failed parse, otherwise calc would quietly return the old
    // 4.
    EXPECT_THROW(calc.init(QStringLiteral("2+")), pel::Error);
    EXPECT_THROW(calc.calc({}), pel::Error);
    // Setting the variables parses the formula again, resolving names anew.
    calc.init(QStringLiteral("q*2"));
    EXPECT_THROW(calc.calc({5}), pel::Error);
    calc.SetVariables({QStringLiteral("Q")});
    // No init in between: SetVariables alone makes q resolve to Q, giving 5 * 2.
    EXPECT_EQ(double(calc.calc({5})), 10.0);
}

} // namespace
