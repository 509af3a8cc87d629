/*
 * Turns a filter text into a tree once and then tests rows against that tree. The constructor runs
 * Parser, a recursive descent parser whose levels follow operator strength: or, and, not, then a
 * single comparison. Field names are resolved to indexes through the lookup while parsing, so
 * evaluate works with indexes alone and asks a row accessor for the values. A malformed filter or
 * unknown field throws Error from the constructor, and a blank filter leaves no tree and matches
 * every row.
 */
#include "platform/FilterExpression.h"

#include <QRegularExpression>

#include "platform/DataSet.h"
#include "platform/Errors.h"

namespace pel {

// One struct serves all kinds. And and Or use both children, Not uses only left, and the other
// tests use the operand members and have no children.
struct FilterExpression::Node
{
    enum Kind { And, Or, Not, Compare, IsNull, Like, Constant } kind = Constant;
    std::unique_ptr<Node> left, right;
    // operands: a field (index >= 0) or a literal
    int leftField = -1;
    // Counts only while leftField is negative. The literal null is an index of -1 with an invalid
    // variant here; the right side works the same way.
    QVariant leftValue;
    int rightField = -1;
    QVariant rightValue;
    QString op;          // = <> < <= > >=
    bool negate = false; // NOT LIKE, IS NOT NULL
    bool prefix = false; // '=' against 'text*'
    QRegularExpression like;
};

namespace {

// For strings and quoted names, text holds the content without its quotes, so the type alone tells
// 'abc' from the field abc.
struct Token
{
    enum Type { End, Ident, String, Number, Op, LParen, RParen } type = End;
    QString text;
};

// Looks one token ahead. Each parse method expects m_tok to be the first token of its part and
// leaves it on the first token after it. m_lookup is a reference, so the caller's lookup must
// outlive the parser.
class Parser
{
public:
    Parser(const QString &text, const FilterExpression::FieldLookup &lookup, bool ci)
        : m_text(text), m_lookup(lookup), m_ci(ci)
    {
        advance();
    }

    // parseOr stops at the first token it cannot use, so anything left over is an error: in "a = 1
    // b" it stops at b.
    std::unique_ptr<FilterExpression::Node> parse()
    {
        auto node = parseOr();
        if (m_tok.type != Token::End)
            fail(QStringLiteral("višak teksta kod '%1'").arg(m_tok.text));
        return node;
    }

private:
    using Node = FilterExpression::Node;

    // Marked noreturn so that parseOperand, which must return an index, can end in a call to it.
    [[noreturn]] void fail(const QString &why) const
    {
        throw Error(QStringLiteral("Neispravan filter \"%1\": %2.").arg(m_text, why));
    }

    // Reads the next token into m_tok. The token is reset first, so running out of text leaves the
    // type at End.
    void advance()
    {
        const int n = m_text.size();
        while (m_pos < n && m_text.at(m_pos).isSpace())
            ++m_pos;
        m_tok = Token();
        if (m_pos >= n)
            return;
        const QChar c = m_text.at(m_pos);
        if (c == QLatin1Char('(')) {
            m_tok = {Token::LParen, QStringLiteral("(")};
            ++m_pos;
        } else if (c == QLatin1Char(')')) {
            m_tok = {Token::RParen, QStringLiteral(")")};
            ++m_pos;
        } else if (c == QLatin1Char('\'')) {
            QString s;
            ++m_pos;
            while (true) {
                if (m_pos >= n)
                    fail(QStringLiteral("tekst nije zatvoren navodnikom"));
                if (m_text.at(m_pos) == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote inside the text: 'it''s' gives it's. A
                    // single one ends the string.
                    if (m_pos + 1 < n && m_text.at(m_pos + 1) == QLatin1Char('\'')) {
                        s += QLatin1Char('\'');
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                s += m_text.at(m_pos++);
            }
            m_tok = {Token::String, s};
        } else if (c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int end = m_text.indexOf(close, m_pos + 1);
            if (end < 0)
                fail(QStringLiteral("ime polja nije zatvoreno"));
            m_tok = {Token::Ident, m_text.mid(m_pos + 1, end - m_pos - 1)};
            // A quoted name is never taken for a keyword, so [or] can name a field. The return
            // below skips the end of the method, which would clear the flag again.
            m_quotedIdent = true;
            m_pos = end + 1;
            // There is no arithmetic in a filter, so a minus directly before a digit is always a
            // sign. The scan is loose: "1.2.3" is taken as one token, and parseOperand refuses it.
            return;
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && m_pos + 1 < n && (m_text.at(m_pos + 1).isDigit()))) {
            const int start = m_pos++;
            while (m_pos < n && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == QLatin1Char('.')
                                 || m_text.at(m_pos) == QLatin1Char('e') || m_text.at(m_pos) == QLatin1Char('E')))
                ++m_pos;
            m_tok = {Token::Number, m_text.mid(start, m_pos - start)};
        } else if (QStringLiteral("=<>!").contains(c)) {
            QString op = c;
            ++m_pos;
            if (m_pos < n && (m_text.at(m_pos) == QLatin1Char('=') || (c == QLatin1Char('<') && m_text.at(m_pos) == QLatin1Char('>')))) {
                op += m_text.at(m_pos);
                ++m_pos;
            }
            // Both spellings of "not equal" become "<>", the only one evaluate knows.
            if (op == QLatin1String("!="))
                op = QStringLiteral("<>");
            if (op == QLatin1String("!"))
                fail(QStringLiteral("nepoznat operator '!'"));
            m_tok = {Token::Op, op};
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = m_pos;
            // Dots belong to the name, so t.name reaches the lookup as a single name.
            while (m_pos < n && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('_') || m_text.at(m_pos) == QLatin1Char('.')))
                ++m_pos;
            m_tok = {Token::Ident, m_text.mid(start, m_pos - start)};
        } else {
            fail(QStringLiteral("neočekivan znak '%1'").arg(c));
        }
        m_quotedIdent = false;
    }

    // Keywords are ordinary identifiers compared without regard to letter case; a quoted one never
    // matches.
    bool isWord(const char *word) const
    {
        return m_tok.type == Token::Ident && !m_quotedIdent && m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // Calls parseAnd for each side, so or binds weaker than and: "a=1 or b=2 and c=3" becomes
    // Or(a=1, And(b=2, c=3)).
    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (isWord("or")) {
            advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Or;
            n->left = std::move(left);
            n->right = parseAnd();
            // The tree built so far becomes the left child of the next round, so a chain groups
            // from the left.
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (isWord("and")) {
            advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::And;
            n->left = std::move(left);
            n->right = parseNot();
            left = std::move(n);
        }
        return left;
    }

    // Takes only the next test or bracket, so "not a=1 and b=2" is And(Not(a=1), b=2). Brackets
    // group whole conditions, not operands: "(a) = 1" is refused.
    std::unique_ptr<Node> parseNot()
    {
        if (isWord("not")) {
            advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            n->left = parseNot();
            return n;
        }
        if (m_tok.type == Token::LParen) {
            advance();
            auto n = parseOr();
            if (m_tok.type != Token::RParen)
                fail(QStringLiteral("nedostaje ')'"));
            advance();
            return n;
        }
        return parseComparison();
    }

    // Reads one operand: a field (returns its index) or a literal (into value).
    int parseOperand(QVariant &value)
    {
        if (m_tok.type == Token::String) {
            value = m_tok.text;
            advance();
            return -1;
        }
        if (m_tok.type == Token::Number) {
            bool ok = false;
            const double d = m_tok.text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("neispravan broj '%1'").arg(m_tok.text));
            // Whole numbers are kept as 64-bit integers and the rest as doubles: "5" becomes the
            // integer 5, "5.0" a double.
            const qlonglong i = m_tok.text.toLongLong(&ok);
            value = ok ? QVariant(i) : QVariant(d);
            advance();
            return -1;
        }
        if (m_tok.type == Token::Ident) {
            // The words true, false and null are literals only when unquoted; [true] is looked up
            // as a field.
            if (!m_quotedIdent) {
                if (isWord("true") || isWord("false")) {
                    value = isWord("true");
                    advance();
                    return -1;
                }
                if (isWord("null")) {
                    value = QVariant();
                    advance();
                    return -1;
                }
            }
            const int f = m_lookup(m_tok.text);
            if (f < 0)
                fail(QStringLiteral("polje '%1' ne postoji").arg(m_tok.text));
            advance();
            return f;
        }
        fail(QStringLiteral("očekuje se polje ili vrednost"));
    }

    std::unique_ptr<Node> parseComparison()
    {
        auto n = std::make_unique<Node>();
        // Returns -1 and fills leftValue for a literal, or returns the field's index and leaves
        // leftValue unset.
        n->leftField = parseOperand(n->leftValue);
        if (isWord("is")) {
            advance();
            n->kind = Node::IsNull;
            if (isWord("not")) {
                n->negate = true;
                advance();
            }
            if (!isWord("null"))
                fail(QStringLiteral("posle IS se očekuje NULL"));
            advance();
            return n;
        }
        // After an operand, not can only begin NOT LIKE. A not before a whole condition has
        // already been taken by parseNot.
        bool notLike = false;
        if (isWord("not")) {
            advance();
            notLike = true;
            if (!isWord("like"))
                fail(QStringLiteral("posle NOT se očekuje LIKE"));
        }
        if (isWord("like")) {
            advance();
            n->kind = Node::Like;
            n->negate = notLike;
            n->rightField = parseOperand(n->rightValue);
            // The pattern must be a literal because it is compiled here, once, and not again for
            // each row.
            if (n->rightField >= 0)
                fail(QStringLiteral("LIKE traži tekst"));
            n->like = likePattern(n->rightValue.toString());
            return n;
        }
        if (m_tok.type != Token::Op)
            fail(QStringLiteral("očekuje se operator poređenja"));
        n->kind = Node::Compare;
        n->op = m_tok.text;
        advance();
        n->rightField = parseOperand(n->rightValue);
        // A trailing star makes = and <> test the beginning of the text: name = 'Be*' stores "Be"
        // with prefix set. With other operators, or a star elsewhere, the character is compared as
        // it stands.
        if (n->rightField < 0 && n->rightValue.typeId() == QMetaType::QString && n->rightValue.toString().endsWith(QLatin1Char('*'))
            && (n->op == QLatin1String("=") || n->op == QLatin1String("<>"))) {
            n->prefix = true;
            n->rightValue = n->rightValue.toString().chopped(1);
        }
        return n;
    }

    // Builds an expression that must cover the whole value: 'a.b%' becomes ^a\.b.*$, with the dot
    // escaped so that it matches only a dot. The dot option lets a wildcard run across line
    // breaks.
    QRegularExpression likePattern(const QString &pattern) const
    {
        QString re = QStringLiteral("^");
        for (const QChar c : pattern) {
            if (c == QLatin1Char('*') || c == QLatin1Char('%'))
                re += QStringLiteral(".*");
            else if (c == QLatin1Char('?') || c == QLatin1Char('_'))
                re += QLatin1Char('.');
            else
                re += QRegularExpression::escape(QString(c));
        }
        re += QLatin1Char('$');
        QRegularExpression::PatternOptions opts = QRegularExpression::DotMatchesEverythingOption;
        if (m_ci)
            opts |= QRegularExpression::CaseInsensitiveOption;
        return QRegularExpression(re, opts);
    }

    QString m_text;
    const FilterExpression::FieldLookup &m_lookup;
    bool m_ci;
    int m_pos = 0;
    Token m_tok;
    bool m_quotedIdent = false;
};

// Row is anything callable with a field index that returns a QVariant, which lets both matches
// overloads share this code. ci affects comparisons and prefix tests; a LIKE pattern already
// carries the setting from parsing.
template<typename Row>
bool evaluate(const FilterExpression::Node &n, const Row &row, bool ci)
{
    using Node = FilterExpression::Node;
    auto operand = [&](int field, const QVariant &value) { return field >= 0 ? row(field) : value; };
    switch (n.kind) {
    case Node::And:
        return evaluate(*n.left, row, ci) && evaluate(*n.right, row, ci);
    case Node::Or:
        return evaluate(*n.left, row, ci) || evaluate(*n.right, row, ci);
    case Node::Not:
        return !evaluate(*n.left, row, ci);
    case Node::IsNull: {
        const QVariant v = operand(n.leftField, n.leftValue);
        // The comparison with negate flips the result for IS NOT NULL.
        return (isNullValue(v)) != n.negate;
    }
    case Node::Like: {
        const QVariant v = operand(n.leftField, n.leftValue);
        // Null matches neither LIKE nor NOT LIKE. A not in front of the condition behaves
        // differently: it inverts this false, so the row passes.
        if (isNullValue(v))
            return false;
        return n.like.match(v.toString()).hasMatch() != n.negate;
    }
    case Node::Compare: {
        const QVariant a = operand(n.leftField, n.leftValue);
        const QVariant b = operand(n.rightField, n.rightValue);
        if (n.prefix) {
            // A null does not start with anything, so = 'Be*' drops it and <> 'Be*' keeps it, in
            // line with the rule for plain comparisons below.
            const bool starts = !isNullValue(a) && a.toString().startsWith(b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return n.op == QLatin1String("=") ? starts : !starts;
        }
        const bool aNull = isNullValue(a), bNull = isNullValue(b);
        if (aNull || bNull) {
            // NULL equals only NULL and differs from every value; it is neither smaller nor greater.
            if (n.op == QLatin1String("="))
                return aNull && bNull;
            if (n.op == QLatin1String("<>"))
                return aNull != bNull;
            return false;
        }
        // Both sides hold real values by now; only the sign of the result is used.
        const int c = compareValues(a, b, ci);
        if (n.op == QLatin1String("="))
            return c == 0;
        if (n.op == QLatin1String("<>"))
            return c != 0;
        if (n.op == QLatin1String("<"))
            return c < 0;
        if (n.op == QLatin1String("<="))
            return c <= 0;
        if (n.op == QLatin1String(">"))
            return c > 0;
        if (n.op == QLatin1String(">="))
            return c >= 0;
        return false;
    }
    // The kind a new Node starts with. The parser sets another kind on each node it returns; a
    // node left like this would match every row.
    case Node::Constant:
        break;
    }
    return true;
}

} // namespace

// The parser lives only during this call, so the lookup is not needed once the tree is built.
FilterExpression::FilterExpression(const QString &text, const FieldLookup &lookup, bool caseInsensitive)
    : m_caseInsensitive(caseInsensitive)
{
    if (text.trimmed().isEmpty())
        return;
    Parser parser(text, lookup, caseInsensitive);
    m_root = parser.parse();
}

// These are defined here because Node is complete at this point, and destroying the tree needs its
// full definition.
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression &&) noexcept = default;
FilterExpression &FilterExpression::operator=(FilterExpression &&) noexcept = default;

// QVector::value gives an invalid variant for an index outside the row, so a row that is too short
// reads as null in the missing columns.
bool FilterExpression::matches(const QVector<QVariant> &row) const
{
    return !m_root || evaluate(*m_root, [&row](int field) { return row.value(field); }, m_caseInsensitive);
}

// Fetches values on demand: valueOf is called once for each use of a field in the filter, and not
// at all for a side that and or or has no need to test.
bool FilterExpression::matches(const std::function<QVariant(int)> &valueOf) const
{
    return !m_root || evaluate(*m_root, valueOf, m_caseInsensitive);
}

} // namespace pel
