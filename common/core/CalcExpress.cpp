/*
 * Turns a formula typed as text into a tree of nodes and computes it in long double for a given
 * set of variable values. Setting a formula or the variable list parses at once; calc then walks
 * the finished tree and can be repeated with other values without parsing again. The parser looks
 * one token ahead and has one method per precedence level: sums call products, products call
 * factors, and factors return to sums for parentheses. Variables are stored as positions in the
 * list, so the values must come in the list's order. Every failure is thrown as pel::Error.
 */
#include "core/CalcExpress.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/Errors.h"

namespace {

// The first two texts concern the written formula, the other three the arithmetic. They are UTF-8
// (note the č), which is why fail decodes them with fromUtf8.
const char kFormulaError[] = "Error in formula.";
const char kNumberError[] = "Wrong number.";
const char kDivisionByZero[] = "Deljenje nulom.";
const char kInvalidOperation[] = "Neispravna operacija sa brojevima.";
const char kOverflow[] = "Prekoračenje opsega broja.";

// Neg and Function use the first child alone, Add to Div and Power use both, and Number and
// Variable are leaves.
enum class Kind { Number, Variable, Add, Sub, Mul, Div, Neg, Power, Function };

enum class Func {
    Cos, Sin, Tg, Ctg, Abs, Sgn, Sqrt, Ln, Exp, ArcSin, ArcCos, ArcTg, ArcCtg, Sh, Ch, Th, Cth, Heaviside
};

// The comparison is case-sensitive and relies on init having lowered the formula. f is left
// untouched when nothing matches. These names win over variables: one called h or ch cannot be
// reached, since the parser then demands a parenthesis.
bool functionByName(const QString &name, Func &f)
{
    static const struct {
        const char *name;
        Func func;
    } table[] = {
        {"cos", Func::Cos},       {"sin", Func::Sin},       {"tg", Func::Tg},       {"ctg", Func::Ctg},
        {"abs", Func::Abs},       {"sgn", Func::Sgn},       {"sign", Func::Sgn},    {"sqrt", Func::Sqrt},
        {"ln", Func::Ln},         {"exp", Func::Exp},       {"arcsin", Func::ArcSin}, {"arccos", Func::ArcCos},
        {"arctg", Func::ArcTg},   {"arcctg", Func::ArcCtg}, {"sh", Func::Sh},       {"ch", Func::Ch},
        {"th", Func::Th},         {"cth", Func::Cth},       {"heaviside", Func::Heaviside}, {"h", Func::Heaviside},
    };
    for (const auto &row : table) {
        if (name == QLatin1String(row.name)) {
            f = row.func;
            return true;
        }
    }
    return false;
}

// Being noreturn, it may end a branch or a whole function that has to give a value, as in factor
// and evaluate.
[[noreturn]] void fail(const char *text)
{
    throw pel::Error(QString::fromUtf8(text));
}

} // namespace

// Each node owns its children, so releasing the root frees the tree. Which fields count depends on
// kind; a position of -1 marks a name not found in the variable list.
struct TCalcExpress::Node
{
    Kind kind = Kind::Number;
    long double number = 0; // a number's value
    int position = -1;      // a variable's position in Variables
    Func func = Func::Abs;
    std::unique_ptr<Node> first;
    std::unique_ptr<Node> second;
};

namespace {

using Node = TCalcExpress::Node;
using NodePtr = std::unique_ptr<Node>;

enum class Tok { End, LParen, RParen, Plus, Minus, Star, Slash, Caret, Number, Name };

struct Token
{
    Tok type = Tok::End;
    long double number = 0;
    QString name;
};

// Meant for one parse call. Between methods m_tok holds the first token not yet used, and each
// method leaves it just behind what it has read. The variable list is held by reference and must
// outlive the parser.
class Parser
{
public:
    Parser(const QString &text, const QStringList &variables) : m_text(text), m_variables(variables) {}

    NodePtr parse()
    {
        next();
        NodePtr tree = expression(true);
        // An expression also stops at a closing parenthesis, so a surplus one as in "1)" is caught
        // here.
        if (m_tok.type != Tok::End)
            fail(kFormulaError);
        return tree;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // isDigit also accepts digits of other scripts, which from_chars cannot read, hence the limit
    // to ASCII. The bounds test lets callers ask about a position past the end.
    bool atDigit(qsizetype at) const { return at < m_text.size() && m_text.at(at).isDigit() && m_text.at(at).unicode() < 128; }

    // A number starting at m_pos (an optional leading '-' already consumed into `negative`).
    long double readNumber(bool negative)
    {
        const qsizetype start = m_pos;
        while (atDigit(m_pos))
            ++m_pos;
        QString digits = m_text.mid(start, m_pos - start);
        // The decimal separator: '.' or the Serbian ','.
        if (m_pos < m_text.size() && (m_text.at(m_pos) == QLatin1Char('.') || m_text.at(m_pos) == QLatin1Char(','))) {
            ++m_pos;
            // Either separator is stored as a point, so "1,5e-3" is converted as "1.5e-3". A comma
            // can therefore not separate arguments.
            digits += QLatin1Char('.');
            const qsizetype fracStart = m_pos;
            while (atDigit(m_pos))
                ++m_pos;
            digits += m_text.mid(fracStart, m_pos - fracStart);
        }
        // A lower-case e suffices because the formula was lowered. Once it is seen an exponent
        // must follow: "2e" ends in the number error, "2ex" in the formula error.
        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('e')) {
            ++m_pos;
            if (m_pos >= m_text.size())
                fail(kNumberError);
            QString exponent = QStringLiteral("e");
            if (m_text.at(m_pos) == QLatin1Char('+') || m_text.at(m_pos) == QLatin1Char('-')) {
                exponent += m_text.at(m_pos);
                ++m_pos;
                if (m_pos >= m_text.size())
                    fail(kNumberError);
            }
            const qsizetype expStart = m_pos;
            while (atDigit(m_pos))
                ++m_pos;
            if (m_pos == expStart)
                fail(kFormulaError);
            digits += exponent + m_text.mid(expStart, m_pos - expStart);
        }
        // Read with '.' whatever the process's C locale says (Qt adopts the system's, and a
        // Serbian one writes a comma).
        const QByteArray latin = digits.toLatin1();
        long double value = 0;
        const auto [end, error] = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
        // A well-formed number that does not fit, such as 1e99999, is told apart from one that is
        // badly written.
        if (error == std::errc::result_out_of_range)
            fail(kNumberError);
        if (error != std::errc() || end != latin.constData() + latin.size())
            fail(kFormulaError);
        return negative ? -value : value;
    }

    // A minus directly before a digit becomes part of the number, but only at the start or after
    // an opening parenthesis; elsewhere it is an operator. The sign then binds tighter than the
    // power: "-2^2" is 4, while "-x^2" with x = 2 is -4.
    void next()
    {
        const bool signAllowed = m_prev == Tok::End || m_prev == Tok::LParen;
        skipBlanks();
        Token t;
        if (m_pos >= m_text.size()) {
            t.type = Tok::End;
        } else {
            const QChar c = m_text.at(m_pos);
            if (c == QLatin1Char('-') && signAllowed && atDigit(m_pos + 1)) {
                ++m_pos;
                t.type = Tok::Number;
                t.number = readNumber(true);
            } else if (atDigit(m_pos)) {
                t.type = Tok::Number;
                t.number = readNumber(false);
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                const qsizetype start = m_pos;
                while (m_pos < m_text.size()
                       && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('_')))
                    ++m_pos;
                t.type = Tok::Name;
                t.name = m_text.mid(start, m_pos - start);
            } else {
                ++m_pos;
                switch (c.unicode()) {
                case '(': t.type = Tok::LParen; break;
                case ')': t.type = Tok::RParen; break;
                case '+': t.type = Tok::Plus; break;
                case '-': t.type = Tok::Minus; break;
                case '*': t.type = Tok::Star; break;
                case '/': t.type = Tok::Slash; break;
                case '^': t.type = Tok::Caret; break;
                default: fail(kFormulaError);
                }
            }
        }
        // Remembered for the sign rule of the next call. The initial End is what makes the start
        // of the formula count as a sign position.
        m_prev = t.type;
        m_tok = t;
    }

    static NodePtr binary(Kind kind, NodePtr a, NodePtr b)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->first = std::move(a);
        n->second = std::move(b);
        return n;
    }

    // expression := term { (+|-) term }; `signAllowed` when it starts the formula or follows "(".
    NodePtr expression(bool signAllowed)
    {
        NodePtr left = term(signAllowed);
        while (m_tok.type == Tok::Plus || m_tok.type == Tok::Minus) {
            const Kind kind = m_tok.type == Tok::Plus ? Kind::Add : Kind::Sub;
            next();
            // Wrapping the tree so far as the left child makes the operators group from the left:
            // 8-3-2 is (8-3)-2 = 3. Passing false rejects "2+-3"; it has to be written "2+(-3)".
            left = binary(kind, std::move(left), term(false));
        }
        // Two operands side by side, such as "2x" or "2 3", end here: multiplication is not
        // implied.
        if (m_tok.type != Tok::End && m_tok.type != Tok::RParen)
            fail(kFormulaError);
        return left;
    }

    // term := [sign] factor { (*|/) factor }; a leading '-' negates the whole term.
    NodePtr term(bool signAllowed)
    {
        bool negate = false;
        if (m_tok.type == Tok::Plus || m_tok.type == Tok::Minus) {
            if (!signAllowed)
                fail(kFormulaError);
            negate = m_tok.type == Tok::Minus;
            next();
        }
        NodePtr left = factor();
        while (m_tok.type == Tok::Star || m_tok.type == Tok::Slash) {
            const Kind kind = m_tok.type == Tok::Star ? Kind::Mul : Kind::Div;
            next();
            // Groups from the left too, so 12/3/2 is 2. factor takes no sign, so "2*-3" is an
            // error.
            left = binary(kind, std::move(left), factor());
        }
        if (negate) {
            auto n = std::make_unique<Node>();
            n->kind = Kind::Neg;
            n->first = std::move(left);
            return n;
        }
        return left;
    }

    // Serves plain groups and function arguments alike, which is why "sin x" without parentheses
    // is refused.
    NodePtr parenthesised()
    {
        if (m_tok.type != Tok::LParen)
            fail(kFormulaError);
        next();
        NodePtr inner = expression(true);
        if (m_tok.type != Tok::RParen)
            fail(kFormulaError);
        next();
        return inner;
    }

    NodePtr factor()
    {
        NodePtr base;
        switch (m_tok.type) {
        case Tok::LParen:
            base = parenthesised();
            break;
        case Tok::Number:
            base = std::make_unique<Node>();
            base->kind = Kind::Number;
            base->number = m_tok.number;
            next();
            break;
        case Tok::Name: {
            Func f;
            const QString name = m_tok.name;
            next();
            if (functionByName(name, f)) {
                base = std::make_unique<Node>();
                base->kind = Kind::Function;
                base->func = f;
                base->first = parenthesised();
            } else {
                base = std::make_unique<Node>();
                base->kind = Kind::Variable;
                // An unknown name is not a parse error; it stays at -1 and fails when evaluated.
                // This allows a formula to be set before its variables.
                base->position = -1;
                for (int i = 0; i < m_variables.size(); ++i) {
                    // The formula is in lower case but the list is as the caller gave it, so case
                    // is ignored. With duplicates the first one counts.
                    if (m_variables.at(i).compare(name, Qt::CaseInsensitive) == 0) {
                        base->position = i;
                        break;
                    }
                }
            }
            break;
        }
        default:
            fail(kFormulaError);
        }
        // An exponent is a literal number, bare or alone in parentheses: "x^(-2)" is accepted,
        // "x^-2" and "x^(1+1)" are not. Chains group from the left, so 2^3^2 is 8^2 = 64.
        while (m_tok.type == Tok::Caret) {
            next();
            auto exponent = std::make_unique<Node>();
            exponent->kind = Kind::Number;
            if (m_tok.type == Tok::Number) {
                exponent->number = m_tok.number;
                next();
            } else if (m_tok.type == Tok::LParen) {
                next();
                if (m_tok.type != Tok::Number)
                    fail(kFormulaError);
                exponent->number = m_tok.number;
                next();
                if (m_tok.type != Tok::RParen)
                    fail(kFormulaError);
                next();
            } else {
                fail(kFormulaError);
            }
            base = binary(Kind::Power, std::move(base), std::move(exponent));
        }
        return base;
    }

    const QString m_text;
    const QStringList &m_variables;
    qsizetype m_pos = 0;
    Tok m_prev = Tok::End;
    Token m_tok;
};

// Turns the silent NaN and infinity of floating point into errors at the operation where they
// arise, so they do not spread through the rest of the tree.
long double checked(long double v)
{
    if (std::isnan(v))
        fail(kInvalidOperation);
    if (std::isinf(v))
        fail(kOverflow);
    return v;
}

// Whole exponents of zero or negative bases have exact answers; only a fractional power of a
// negative number is undefined.
long double power(long double a, long double b)
{
    // Settled before std::pow is called: 0^0 is 1, zero to a positive power is 0, and a negative
    // power would divide by zero.
    if (a == 0) {
        if (b < 0)
            fail(kDivisionByZero);
        return b == 0 ? 1.0L : 0.0L;
    }
    // (-2)^3 passes and gives -8; (-4)^0.5 has no real result and is refused.
    if (a < 0 && b != std::floor(b))
        fail(kInvalidOperation);
    return checked(std::pow(a, b));
}

// Computes the children first, then the node itself, by recursion; neither the tree nor the values
// are changed.
long double evaluate(const Node &n, const std::vector<long double> &values)
{
    switch (n.kind) {
    case Kind::Number:
        return n.number;
    case Kind::Variable:
        // Covers both a name missing from the list and a values vector shorter than the list.
        if (n.position < 0 || std::size_t(n.position) >= values.size())
            throw pel::Error(QString());
        return values[std::size_t(n.position)];
    case Kind::Add:
        return checked(evaluate(*n.first, values) + evaluate(*n.second, values));
    case Kind::Sub:
        return checked(evaluate(*n.first, values) - evaluate(*n.second, values));
    case Kind::Mul:
        return checked(evaluate(*n.first, values) * evaluate(*n.second, values));
    case Kind::Div: {
        const long double a = evaluate(*n.first, values);
        const long double b = evaluate(*n.second, values);
        // 0/0 is reported as an invalid operation, 5/0 as division by zero.
        if (b == 0)
            fail(a == 0 ? kInvalidOperation : kDivisionByZero);
        return checked(a / b);
    }
    case Kind::Neg:
        return -evaluate(*n.first, values);
    case Kind::Power:
        return power(evaluate(*n.first, values), evaluate(*n.second, values));
    case Kind::Function: {
        const long double x = evaluate(*n.first, values);
        switch (n.func) {
        case Func::Cos: return checked(std::cos(x));
        case Func::Sin: return checked(std::sin(x));
        case Func::Tg: return checked(std::tan(x));
        case Func::Ctg: {
            const long double t = std::tan(x);
            if (t == 0)
                fail(kDivisionByZero);
            return checked(1.0L / t);
        }
        case Func::Abs: return std::fabs(x);
        case Func::Sgn: return x < 0 ? -1.0L : (x > 0 ? 1.0L : 0.0L);
        case Func::Sqrt:
            if (x < 0)
                fail(kInvalidOperation);
            return std::sqrt(x);
        case Func::Ln:
            // Zero and negative arguments are both refused but with different messages: ln 0
            // counts as a division by zero.
            if (x <= 0)
                fail(x == 0 ? kDivisionByZero : kInvalidOperation);
            return std::log(x);
        case Func::Exp: return checked(std::exp(x));
        case Func::ArcSin:
            if (x < -1 || x > 1)
                fail(kInvalidOperation);
            return std::asin(x);
        case Func::ArcCos:
            if (x < -1 || x > 1)
                fail(kInvalidOperation);
            return std::acos(x);
        case Func::ArcTg: return std::atan(x);
        // acos(-1) is pi, so this is pi/2 - arctg x: the result lies between 0 and pi, and arcctg
        // 0 is pi/2.
        case Func::ArcCtg: return std::acos(-1.0L) / 2 - std::atan(x);
        case Func::Sh: return checked((std::exp(x) - std::exp(-x)) / 2);
        case Func::Ch: return checked((std::exp(x) + std::exp(-x)) / 2);
        case Func::Th: return checked(std::tanh(x));
        case Func::Cth: {
            const long double d = std::exp(x) - std::exp(-x);
            if (d == 0)
                fail(kDivisionByZero);
            return checked((std::exp(x) + std::exp(-x)) / d);
        }
        // The step includes zero: heaviside(0) is 1.
        case Func::Heaviside: return x >= 0 ? 1.0L : 0.0L;
        }
        break;
    }
    }
    fail(kFormulaError);
}

} // namespace

// Starts with the formula "0", so a tree exists from the beginning and calc returns 0 until
// another formula is set.
TCalcExpress::TCalcExpress(QObject *parent) : QObject(parent)
{
    init(QStringLiteral("0"));
}

// Defined here because Node is complete only in this file, and destroying the tree needs the
// complete type.
TCalcExpress::~TCalcExpress() = default;

void TCalcExpress::init(const QString &formula)
{
    m_formula = formula.toLower();
    parse();
}

// The nodes hold positions in the old list, so the current formula has to be parsed again. That
// makes this call throw as well if the formula is faulty.
void TCalcExpress::SetVariables(const QStringList &variables)
{
    m_variables = variables;
    parse();
}

void TCalcExpress::parse()
{
    // Dropped before parsing: if the parser throws, no tree is left and calc reports a formula
    // error, where it would otherwise go on computing the previous formula.
    m_tree.reset();
    Parser parser(m_formula, m_variables);
    m_tree = parser.parse();
}

// Values are matched by position to the list given to SetVariables. Surplus values are ignored; a
// missing one is an error only if evaluation reaches its variable.
long double TCalcExpress::calc(const std::vector<long double> &Values) const
{
    if (!m_tree)
        fail(kFormulaError);
    return evaluate(*m_tree, Values);
}
