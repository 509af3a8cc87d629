/*
 * Reads SQL text one byte at a time and accepts it only when it opens like a dump tool's output
 * and consists of a short list of statement kinds in fixed shapes. feed() passes bytes to
 * consume(), a lexer whose state is m_lex; finished tokens go through push() to token(), which
 * picks the statement kind from the first word and follows its grammar with m_step. endStatement()
 * then checks that the grammar had reached a permitted end. The first refusal is kept in m_error
 * and stops all further reading. Call feed() with the chunks in file order, then finish() once,
 * because an open string, a last unfinished statement or the absence of tables shows only at the
 * end.
 */
#include "DBDumpingCheck.h"

#include "platform/Format.h"

namespace security {

namespace {

// Bytes of a token kept in m_buf. The rest are read but dropped, so a huge row value costs no
// memory; for words, names and strings m_bufTruncated records the cut, and rules that depend on
// the full text refuse such a token.
constexpr int MaxTokenText = 256;
// Tokens kept for the error message. An INSERT may have millions, so the head is capped while m_n
// goes on counting.
constexpr int HeadTokens = 8;
// Bounds m_start while no line feed has come, so a file that is not text is refused after 513
// bytes instead of being collected whole.
constexpr int MaxHeaderLine = 512;

const char *const NotADumpText = BKP_NOT_SUITE_DUMP;
const char *const ForbiddenText = BKP_FORBIDDEN_STMT;

// The first line newer dump tools write: it switches their client into sandbox mode.
const QByteArray SandboxLine = QByteArrayLiteral("/*M!999999\\- enable the sandbox mode */");

// Bytes from 0x80 up count as letters, which keeps the multibyte characters of an unquoted UTF-8
// name inside one word.
bool wordChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || u >= 0x80;
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Character sets in which a backslash or a quote byte is always that character: the client and
// this reader then split the text the same way.
bool safeCharset(const QByteArray &name)
{
    // A set such as GBK or SJIS is left out because the second byte of a character there may be
    // 0x5C, the backslash, and the end of a string would then depend on the character set.
    static const QSet<QByteArray> names = {"UTF8", "UTF8MB3", "UTF8MB4", "LATIN1", "LATIN2", "CP1250", "CP1251", "ASCII", "BINARY"};
    return names.contains(name.toUpper());
}

bool safeCollation(const QByteArray &name)
{
    // The character set is the part before the first underscore: utf8mb4_general_ci is judged as
    // utf8mb4, while binary has no underscore and is judged whole.
    const int underscore = name.indexOf('_');
    return safeCharset(underscore < 0 ? name : name.left(underscore));
}

// A mode in which backslashes stop escaping, or double quotes name things, would make the server
// read the text differently from the way it was checked here.
bool safeMode(const QByteArray &mode)
{
    // Each item is compared whole, in upper case and without surrounding blanks, so
    // "STRICT_TRANS_TABLES, ansi" is refused for its second item.
    for (const QByteArray &item : mode.toUpper().split(',')) {
        const QByteArray m = item.trimmed();
        if (m == "NO_BACKSLASH_ESCAPES" || m == "ANSI_QUOTES" || m == "ANSI")
            return false;
    }
    return true;
}

// Words that have no place in a dump of tables and rows, wherever they stand.
bool refusedWord(const QByteArray &w)
{
    // Only unquoted words are compared with this set. A column written as `user` or a row value
    // 'select' arrives as an Ident or String token and is not affected.
    static const QSet<QByteArray> words = {"SELECT", "UNION", "DIRECTORY", "CONNECTION", "LOAD_FILE", "OUTFILE", "DUMPFILE",
                                           "SLEEP", "BENCHMARK", "GRANT", "USER", "DATABASE", "SCHEMA"};
    return words.contains(w);
}

} // namespace

DumpChecker::DumpChecker()
{
    m_head.reserve(HeadTokens);
}

// Keeps the first reason only. Later calls made while the lexer unwinds from a refusal cannot
// replace it with a less useful one.
void DumpChecker::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason;
}

// Rebuilds the start of the current statement from m_head for the message, putting back the quotes
// the lexer removed. Words appear in upper case, strings are cut to 20 characters, and " ..."
// follows when m_n exceeds the tokens kept, as with 12 tokens of which 8 are stored.
QString DumpChecker::statementHead() const
{
    QStringList parts;
    for (const Token &t : m_head) {
        QString s = QString::fromUtf8(t.text);
        switch (t.kind) {
        case Tok::Ident: s = QLatin1Char('`') + s + QLatin1Char('`'); break;
        case Tok::String: s = QLatin1Char('\'') + s.left(20) + (t.truncated || s.size() > 20 ? QStringLiteral("...'") : QStringLiteral("'")); break;
        default: break;
        }
        parts << s;
    }
    QString head = parts.join(QLatin1Char(' '));
    if (m_n > static_cast<int>(m_head.size()))
        head += QStringLiteral(" ...");
    return head;
}

// Refuses the text with a line number and either what, a fragment named by the lexer, or the
// statement's head when what is empty.
void DumpChecker::failStatement(const QString &what)
{
    // Between statements m_stmtLine still belongs to the previous one, so the current line is
    // reported instead.
    if (m_n == 0)
        m_stmtLine = m_line;
    fail(pel::Format(QString::fromUtf8(ForbiddenText), {m_stmtLine, what.isEmpty() ? statementHead() : what}));
}

// A chunk may end anywhere, even inside an escape or a comment opener, because the whole lexer
// state lives in members. False means the text is already refused and the caller can stop reading.
bool DumpChecker::feed(const char *data, qint64 size)
{
    for (qint64 i = 0; i < size && m_error.isEmpty(); ++i)
        consume(data[i]);
    return m_error.isEmpty();
}

// Judges an opening line collected in the Start state. The sandbox line is skipped and the state
// stays Start, so the next line must still be the dump header; any other line is refused.
void DumpChecker::checkHeader()
{
    // m_start holds one whole line (without its line feed).
    QByteArray line = m_start;
    while (!line.isEmpty() && blank(line.back()))
        line.chop(1);
    if (line == SandboxLine) {
        m_start.clear();
        // The line feed was taken in the Start state, before consume() counts lines, so this line
        // is counted here.
        ++m_line;
        return;
    }
    if (!line.startsWith("-- MySQL dump") && !line.startsWith("-- MariaDB dump")) {
        fail(QString::fromUtf8(NotADumpText));
        return;
    }
    // The header is replayed through the lexer as an ordinary "-- " comment. That also counts its
    // line, since the replayed line feed passes through consume() in the Normal state.
    const QByteArray header = m_start + '\n';
    m_start.clear();
    m_lex = Lex::Normal;
    for (const char c : header) {
        if (!m_error.isEmpty())
            break;
        consume(c);
    }
}

// Advances the lexer by one byte. A token without a closing mark ends at the first byte that does
// not belong to it; that byte is then given to normal(), as it may start the next token.
void DumpChecker::consume(char c)
{
    if (m_lex == Lex::Start) {
        if (c == '\n') {
            checkHeader();
            return;
        }
        m_start += c;
        if (m_start.size() > MaxHeaderLine)
            fail(QString::fromUtf8(NotADumpText));
        return;
    }
    if (c == '\n')
        ++m_line;
    switch (m_lex) {
    case Lex::Start:
        break;
    case Lex::Normal:
        normal(c);
        break;
    case Lex::Word:
        if (wordChar(c)) {
            if (m_buf.size() < MaxTokenText)
                m_buf += c;
            else
                m_bufTruncated = true;
        } else {
            // The state returns to Normal before push() and normal(), since normal() may choose a
            // new state for c; setting it afterwards would lose that. The other token ends keep
            // the same order.
            m_lex = Lex::Normal;
            push(Tok::Word, m_buf.toUpper(), m_bufTruncated);
            normal(c);
        }
        break;
    case Lex::Number:
        // A sign continues a number only after an exponent mark: 1e+5 is one token. In 0x1e+5 the
        // e is a hex digit, so the token ends before the plus.
        if (wordChar(c) || c == '.'
            || ((c == '+' || c == '-') && (m_buf.endsWith('e') || m_buf.endsWith('E')) && !m_buf.startsWith("0x"))) {
            if (m_buf.size() < MaxTokenText)
                m_buf += c;
        } else {
            m_lex = Lex::Normal;
            push(Tok::Number, m_buf);
            normal(c);
        }
        break;
    case Lex::Var:
        // A second @ is taken only straight after the first, which tells a system variable such as
        // @@SQL_MODE from a user variable such as @OLD.
        if (wordChar(c) || (c == '@' && m_buf == "@")) {
            if (m_buf.size() < MaxTokenText)
                m_buf += c;
        } else {
            m_lex = Lex::Normal;
            push(m_buf.startsWith("@@") ? Tok::SysVar : Tok::Var, m_buf.toUpper());
            normal(c);
        }
        break;
    case Lex::String:
        // The byte after a backslash is stored as it stands and cannot close the string: \' adds a
        // quote and \n adds the letter n, not a line feed.
        if (m_escape) {
            m_escape = false;
        } else if (c == '\\') {
            m_escape = true;
            break;
        } else if (c == m_quote) {
            m_lex = Lex::StringQuote;
            break;
        }
        if (m_buf.size() < MaxTokenText)
            m_buf += c;
        else
            m_bufTruncated = true;
        break;
    // A quote inside a string may be its end or the first half of a doubled quote, and the next
    // byte decides: 'it''s' gives the single token it's.
    case Lex::StringQuote:
        if (c == m_quote) {
            if (m_buf.size() < MaxTokenText)
                m_buf += c;
            m_lex = Lex::String;
        } else {
            m_lex = Lex::Normal;
            push(Tok::String, m_buf, m_bufTruncated);
            normal(c);
        }
        break;
    case Lex::Ident:
        if (c == '`')
            m_lex = Lex::IdentQuote;
        else if (m_buf.size() < MaxTokenText)
            m_buf += c;
        else
            m_bufTruncated = true;
        break;
    // Doubled backticks stand for one backtick in the name, as doubled quotes do in strings.
    case Lex::IdentQuote:
        if (c == '`') {
            m_buf += c;
            m_lex = Lex::Ident;
        } else {
            m_lex = Lex::Normal;
            push(Tok::Ident, m_buf, m_bufTruncated);
            normal(c);
        }
        break;
    case Lex::Dash:
        if (c == '-') {
            m_lex = Lex::Dash2;
        } else {
            m_lex = Lex::Normal;
            push(Tok::Punct, "-");
            normal(c);
        }
        break;
    case Lex::Dash2:
        // "-- " opens a comment only with a blank (or a control character) after it.
        if (static_cast<unsigned char>(c) <= ' ') {
            if (m_inExecComment) {
                failStatement(QStringLiteral("--"));
                break;
            }
            m_lex = c == '\n' ? Lex::Normal : Lex::LineComment;
        } else {
            // Without a blank, two dashes are two minus signs, so --5 is read as minus, minus, 5.
            m_lex = Lex::Normal;
            push(Tok::Punct, "-");
            push(Tok::Punct, "-");
            normal(c);
        }
        break;
    case Lex::LineComment:
        if (c == '\n')
            m_lex = Lex::Normal;
        break;
    case Lex::Slash:
        if (c == '*') {
            m_lex = Lex::SlashStar;
        } else {
            m_lex = Lex::Normal;
            push(Tok::Punct, "/");
            normal(c);
        }
        break;
    case Lex::SlashStar:
        if (m_inExecComment) {
            // A comment inside an executable comment: the client and the server disagree on it.
            failStatement(QStringLiteral("/*"));
        } else if (c == '!') {
            m_lex = Lex::Version;
            m_versionDigits = 0;
        } else if (c == 'M') {
            m_lex = Lex::SlashStarM;
        } else {
            m_lex = c == '*' ? Lex::CommentStar : Lex::Comment;
        }
        break;
    case Lex::SlashStarM:
        if (c == '!') {
            m_lex = Lex::Version;
            m_versionDigits = 0;
        } else {
            m_lex = c == '*' ? Lex::CommentStar : Lex::Comment;
        }
        break;
    case Lex::Version:
        // The server reads at most six digits of a version; more are code.
        if (digit(c) && ++m_versionDigits <= 6)
            break;
        // The text of /*!NNNNN ... */ is code for the server: it is checked as such.
        m_inExecComment = true;
        m_lex = Lex::Normal;
        normal(c);
        break;
    case Lex::Comment:
        if (c == '*')
            m_lex = Lex::CommentStar;
        break;
    case Lex::CommentStar:
        if (c == '/')
            m_lex = Lex::Normal;
        else if (c != '*')
            m_lex = Lex::Comment;
        break;
    case Lex::Star:
        m_lex = Lex::Normal;
        if (c == '/') {
            m_inExecComment = false;
        } else {
            push(Tok::Punct, "*");
            normal(c);
        }
        break;
    }
}

// Starts the next token from c, or handles c at once when it is a token by itself.
void DumpChecker::normal(char c)
{
    // Callers push a token and then pass on the byte that ended it; if the token was refused, that
    // byte must not be looked at.
    if (!m_error.isEmpty())
        return;
    m_buf.clear();
    m_bufTruncated = false;
    if (blank(c))
        return;
    if (digit(c)) {
        m_buf += c;
        m_lex = Lex::Number;
    } else if (wordChar(c)) {
        m_buf += c;
        m_lex = Lex::Word;
    } else {
        switch (c) {
        case '@':
            m_buf += c;
            m_lex = Lex::Var;
            break;
        case '\'':
        case '"':
            m_quote = c;
            m_escape = false;
            m_lex = Lex::String;
            break;
        case '`':
            m_lex = Lex::Ident;
            break;
        case '-':
            m_lex = Lex::Dash;
            break;
        case '#':
            if (m_inExecComment)
                failStatement(QStringLiteral("#"));
            else
                m_lex = Lex::LineComment;
            break;
        case '/':
            m_lex = Lex::Slash;
            break;
        case '*':
            if (m_inExecComment)
                m_lex = Lex::Star;
            else
                push(Tok::Punct, "*");
            break;
        // Within an executable comment a semicolon is refused, so one such comment cannot reach
        // over several statements.
        case ';':
            if (m_inExecComment)
                failStatement(QStringLiteral(";"));
            else
                endStatement();
            break;
        case '\\':
            // The client's own commands (\! runs a shell, \. reads a file, ...).
            failStatement(QStringLiteral("\\"));
            break;
        default:
            if (static_cast<unsigned char>(c) < ' ')
                failStatement(QStringLiteral("0x%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')));
            else
                push(Tok::Punct, QByteArray(1, c));
        }
    }
}

void DumpChecker::push(Tok kind, const QByteArray &text, bool truncated)
{
    if (!m_error.isEmpty())
        return;
    token(Token{kind, text, truncated});
}

// Accepts a quoted or bare name that was kept whole; a cut name is refused because it could not be
// told from another with the same first 256 bytes. *name receives it in lower case.
bool DumpChecker::tableName(const Token &t, QByteArray *name) const
{
    if ((t.kind != Tok::Ident && t.kind != Tok::Word) || t.text.isEmpty() || t.truncated)
        return false;
    if (name)
        *name = t.text.toLower();
    return true;
}

// Applies the rules common to all statements, then hands the token to the grammar of its kind.
// m_step is that grammar's position, and the opening word itself is step 0.
void DumpChecker::token(const Token &t)
{
    if (m_n == 0) {
        m_stmtLine = m_line;
        m_head.clear();
        if (t.kind != Tok::Word) {
            // The token is stored and counted before the refusal so that the message can show it.
            m_head.push_back(t);
            ++m_n;
            failStatement({});
            return;
        }
        // Everything the text may do begins with one of these words; any other first word leaves
        // Kind::None and is refused below.
        static const QHash<QByteArray, Kind> kinds = {{"SET", Kind::Set},       {"DROP", Kind::Drop},     {"CREATE", Kind::Create},
                                                      {"LOCK", Kind::Lock},     {"UNLOCK", Kind::Unlock}, {"ALTER", Kind::Alter},
                                                      {"INSERT", Kind::Insert}};
        // The per-statement state is reset here, while m_vars and m_created live on, as a later
        // SET may read a variable saved at the top of the dump.
        m_kind = kinds.value(t.text, Kind::None);
        m_step = 0;
        m_depth = 0;
        m_afterValues = false;
        m_expectEngine = false;
        m_target.clear();
    }
    if (static_cast<int>(m_head.size()) < HeadTokens)
        m_head.push_back(t);
    ++m_n;
    if (m_kind == Kind::None) {
        failStatement({});
        return;
    }
    // A dot joins a database to a name: the text may only name the tables being restored.
    if (t.kind == Tok::Punct && t.text == ".") {
        failStatement({});
        return;
    }
    if (t.kind == Tok::Word && refusedWord(t.text)) {
        failStatement({});
        return;
    }
    // What a user variable holds is followed only for SET, so other statements may not use one.
    if ((t.kind == Tok::Var || t.kind == Tok::SysVar) && m_kind != Kind::Set) {
        failStatement({});
        return;
    }
    const auto word = [&t](const char *w) { return t.kind == Tok::Word && t.text == w; };
    const auto punct = [&t](const char *p) { return t.kind == Tok::Punct && t.text == p; };
    bool ok = true;
    switch (m_kind) {
    case Kind::None:
        break;
    case Kind::Set:
        setToken(t);
        return;
    case Kind::Create:
        createToken(t);
        return;
    case Kind::Insert:
        insertToken(t);
        return;
    case Kind::Drop:
        // DROP TABLE IF EXISTS name [, name ...]
        switch (m_step) {
        case 0: ok = true; break;
        case 1: ok = word("TABLE"); break;
        case 2: ok = word("IF"); break;
        case 3: ok = word("EXISTS"); break;
        case 4: ok = tableName(t); break;
        case 5: ok = punct(","); break;
        }
        // Steps 4 and 5 alternate for the list: DROP TABLE IF EXISTS a, b goes 4, 5, 4, 5. Ending
        // at 5 means a name came last, so a trailing comma is found incomplete.
        m_step = m_step == 5 ? 4 : m_step + 1;
        break;
    case Kind::Lock:
        // LOCK TABLES name WRITE|READ [LOCAL] [, ...]
        switch (m_step) {
        case 0: ok = true; m_step = 1; break;
        case 1: ok = word("TABLES"); m_step = 2; break;
        case 2: ok = tableName(t); m_step = 3; break;
        case 3: ok = word("WRITE") || word("READ"); m_step = 4; break;
        case 4:
            ok = word("LOCAL") || punct(",");
            // A comma returns to step 2 for the next table, while LOCAL leads to step 5, where
            // another comma may follow.
            m_step = punct(",") ? 2 : 5;
            break;
        case 5: ok = punct(","); m_step = 2; break;
        }
        break;
    case Kind::Unlock:
        ok = (m_step == 0) || (m_step == 1 && word("TABLES"));
        ++m_step;
        break;
    case Kind::Alter:
        // ALTER TABLE name DISABLE|ENABLE KEYS
        switch (m_step) {
        case 0: ok = true; break;
        case 1: ok = word("TABLE"); break;
        case 2: ok = tableName(t); break;
        case 3: ok = word("DISABLE") || word("ENABLE"); break;
        case 4: ok = word("KEYS"); break;
        default: ok = false;
        }
        ++m_step;
        break;
    }
    if (!ok)
        failStatement({});
}

// Follows SET item by item, each being one listed setting or user variable with one plain value.
// Step 4 demands a comma after the value, so a call such as CONCAT(...) fails at its parenthesis,
// and words like GLOBAL fail as targets.
void DumpChecker::setToken(const Token &t)
{
    static const QSet<QByteArray> targets = {"CHARACTER_SET_CLIENT", "CHARACTER_SET_RESULTS", "CHARACTER_SET_CONNECTION",
                                             "COLLATION_CONNECTION", "TIME_ZONE",             "UNIQUE_CHECKS",
                                             "FOREIGN_KEY_CHECKS",   "SQL_MODE",              "SQL_NOTES",
                                             "AUTOCOMMIT",           "SQL_QUOTE_SHOW_CREATE", "CHECK_CONSTRAINT_CHECKS",
                                             "NOTE_VERBOSITY"};
    const bool comma = t.kind == Tok::Punct && t.text == ",";
    bool ok = true;
    // Where a value read from a user variable came from, for the mode and character set rules.
    const auto resolved = [this](const Token &v) {
        // A variable is replaced by what an earlier SET stored in it; one the text never set
        // counts as a server value.
        if (v.kind == Tok::Var)
            return m_vars.value(v.text, Token{Tok::SysVar, QByteArray()});
        return v;
    };
    switch (m_step) {
    case 0: // SET
        m_step = 1;
        return;
    case 1: // target
        if (t.kind == Tok::Var && t.text.size() > 1) {
            m_target = t.text;
            m_step = 2;
        } else if (t.kind == Tok::Word && t.text == "NAMES") {
            m_step = 10;
        } else if (t.kind == Tok::Word && t.text == "CHARACTER") {
            m_step = 12;
        } else if (t.kind == Tok::Word && targets.contains(t.text)) {
            m_target = t.text;
            m_step = 2;
        } else {
            ok = false;
        }
        break;
    case 2: // = or :=
        // The lexer gives := as two tokens, so the colon is passed over without leaving this step.
        if (t.kind == Tok::Punct && t.text == ":")
            return;
        ok = t.kind == Tok::Punct && t.text == "=";
        m_step = 3;
        break;
    case 3: { // one value
        if (t.kind == Tok::Punct) {
            ok = false;
            break;
        }
        const Token v = resolved(t);
        // The resolved value is stored, so a chain keeps its origin: after @A='ANSI_QUOTES' and
        // @B=@A, SQL_MODE=@B is refused. With @OLD=@@SQL_MODE the stored value is a SysVar, and
        // SQL_MODE=@OLD restores the server's mode.
        if (m_target.startsWith('@')) {
            m_vars.insert(m_target, v);
        } else if (m_target == "SQL_MODE") {
            // A mode given as a number is refused, since safeMode() can judge names only.
            ok = v.kind == Tok::SysVar || (v.kind == Tok::String && !v.truncated && safeMode(v.text));
        } else if (m_target.startsWith("CHARACTER_SET") || m_target == "COLLATION_CONNECTION") {
            if (v.kind == Tok::Word || v.kind == Tok::String)
                ok = !v.truncated && (m_target == "COLLATION_CONNECTION" ? safeCollation(v.text) : safeCharset(v.text));
            else
                ok = v.kind == Tok::SysVar;
        }
        m_step = 4;
        break;
    }
    case 4: // , next
        ok = comma;
        m_step = 1;
        break;
    case 10: // NAMES charset
    case 13: // CHARACTER SET charset
        ok = (t.kind == Tok::Word || t.kind == Tok::String) && !t.truncated && safeCharset(t.text);
        m_step = 11;
        break;
    case 11: // [COLLATE x] or ,
        if (t.kind == Tok::Word && t.text == "COLLATE") {
            m_step = 14;
        } else {
            ok = comma;
            m_step = 1;
        }
        break;
    case 12:
        ok = t.kind == Tok::Word && t.text == "SET";
        m_step = 13;
        break;
    case 14:
        ok = (t.kind == Tok::Word || t.kind == Tok::String) && !t.truncated && safeCollation(t.text);
        m_step = 4;
        break;
    default:
        ok = false;
    }
    if (!ok)
        failStatement({});
}

// Checks CREATE TABLE with a plain column list. Other objects fail at step 1, and a form without
// the list, such as CREATE TABLE a LIKE b, fails at step 3.
void DumpChecker::createToken(const Token &t)
{
    // Engines that store rows in the server itself. Others, such as FEDERATED, can lead to data
    // elsewhere.
    static const QSet<QByteArray> engines = {"INNODB", "MYISAM", "ARIA", "MEMORY", "HEAP"};
    bool ok = true;
    if (t.kind == Tok::Var || t.kind == Tok::SysVar)
        ok = false;
    switch (m_step) {
    case 0: // CREATE
        m_step = 1;
        return;
    case 1: // TABLE
        ok = t.kind == Tok::Word && t.text == "TABLE";
        m_step = 2;
        break;
    case 2: // [IF NOT EXISTS] name
        // These words do not advance the step, so the name is still awaited after them.
        if (t.kind == Tok::Word && (t.text == "IF" || t.text == "NOT" || t.text == "EXISTS"))
            return;
        ok = tableName(t, &m_target);
        m_step = 3;
        break;
    case 3: // the column list opens
        ok = t.kind == Tok::Punct && t.text == "(";
        m_depth = 1;
        m_step = 4;
        break;
    case 4: // columns and keys
        // m_depth finds the parenthesis that closes the list: in (a DECIMAL(10,2)) it goes 1, 2,
        // 1, 0, and only at 0 do the table options begin.
        if (t.kind == Tok::Punct && t.text == "(")
            ++m_depth;
        else if (t.kind == Tok::Punct && t.text == ")" && --m_depth == 0)
            m_step = 5;
        break;
    case 5: // table options
        if (m_expectEngine) {
            // The equals sign is optional, and m_expectEngine stays set until the engine's name
            // comes.
            if (t.kind == Tok::Punct && t.text == "=")
                return;
            ok = t.kind == Tok::Word && engines.contains(t.text);
            m_expectEngine = false;
        } else if (t.kind == Tok::Word && (t.text == "ENGINE" || t.text == "TYPE")) {
            m_expectEngine = true;
        } else if (t.kind == Tok::Punct && (t.text == "(" || t.text == ")")) {
            // No partitions or other nested clauses: a dump of this suite has none.
            ok = false;
        }
        break;
    }
    if (!ok)
        failStatement({});
}

// Checks INSERT INTO name [(columns)] VALUES rows. With a column list the steps go 3, 4, 5, 7, 6;
// without one they go from 3 straight to 6.
void DumpChecker::insertToken(const Token &t)
{
    bool ok = true;
    const bool punct = t.kind == Tok::Punct;
    switch (m_step) {
    case 0: // INSERT
        m_step = 1;
        return;
    case 1:
        ok = t.kind == Tok::Word && t.text == "INTO";
        m_step = 2;
        break;
    case 2:
        ok = tableName(t);
        m_step = 3;
        break;
    case 3: // (columns) or VALUES
        if (punct && t.text == "(") {
            m_step = 4;
        } else {
            ok = t.kind == Tok::Word && t.text == "VALUES";
            m_step = 6;
        }
        break;
    case 4: // a column name
        ok = tableName(t);
        m_step = 5;
        break;
    case 5: // , or )
        if (punct && t.text == ",")
            m_step = 4;
        else if (punct && t.text == ")")
            m_step = 7;
        else
            ok = false;
        break;
    case 7:
        ok = t.kind == Tok::Word && t.text == "VALUES";
        m_step = 6;
        break;
    case 6: // rows: literals only
        // Set by the first token after VALUES, so an INSERT that stops at that word is incomplete.
        m_afterValues = true;
        switch (t.kind) {
        case Tok::String:
        case Tok::Number:
            break;
        case Tok::Punct:
            ok = t.text == "(" || t.text == ")" || t.text == "," || t.text == "-" || t.text == "+";
            if (t.text == "(")
                ++m_depth;
            else if (t.text == ")")
                ok = --m_depth >= 0;
            break;
        case Tok::Word:
            // NULL, TRUE/FALSE, b'0101', x'ff' and character set introducers (_binary '...').
            ok = t.text == "NULL" || t.text == "TRUE" || t.text == "FALSE" || t.text == "B" || t.text == "X"
                || (t.text.startsWith('_') && t.text.size() > 1);
            break;
        default:
            ok = false;
        }
        break;
    default:
        ok = false;
    }
    if (!ok)
        failStatement({});
}

// Called at a semicolon and at the end of the text. A stray semicolon or one after a mere comment
// has m_n at 0 and is ignored; otherwise m_step must stand where the grammar may stop.
void DumpChecker::endStatement()
{
    if (m_n == 0 || !m_error.isEmpty())
        return;
    bool complete = true;
    switch (m_kind) {
    case Kind::None: complete = false; break;
    // Step 4 follows a finished value; step 11 follows a character set name, after which COLLATE
    // is optional.
    case Kind::Set: complete = m_step == 4 || m_step == 11; break;
    case Kind::Drop: complete = m_step == 5; break;
    case Kind::Lock: complete = m_step == 4 || m_step == 5; break;
    case Kind::Unlock: complete = m_step == 2; break;
    case Kind::Alter: complete = m_step == 5; break;
    case Kind::Create: complete = m_step == 5 && !m_expectEngine; break;
    case Kind::Insert: complete = m_step == 6 && m_afterValues && m_depth == 0; break;
    }
    if (!complete) {
        failStatement({});
        return;
    }
    // A table is listed only after its whole statement was accepted, and under its lower case
    // name.
    if (m_kind == Kind::Create)
        m_created << QString::fromUtf8(m_target);
    m_n = 0;
    m_kind = Kind::None;
    m_head.clear();
}

// Closes the reading and gives the verdict; true requires at least one accepted CREATE TABLE.
bool DumpChecker::finish()
{
    if (!m_error.isEmpty())
        return false;
    // Still in Start means no dump header has been accepted yet. A first line without a line feed
    // is judged now, but even a good header alone is refused in the end, having no table.
    if (m_lex == Lex::Start) {
        if (m_start.isEmpty() && m_created.isEmpty()) {
            fail(QString::fromUtf8(NotADumpText));
            return false;
        }
        checkHeader();
        if (!m_error.isEmpty())
            return false;
    }
    // Whatever token was being read ends with the text.
    consume('\n');
    if (!m_error.isEmpty())
        return false;
    // The added line feed ends words, numbers and line comments. An open string, quoted name or
    // block comment swallows it and is still open here, so the text was cut off.
    if (m_lex != Lex::Normal && m_lex != Lex::LineComment) {
        failStatement(QStringLiteral("..."));
        return false;
    }
    if (m_inExecComment) {
        failStatement(QStringLiteral("/*!"));
        return false;
    }
    // The client runs a last statement even without its semicolon.
    if (m_n > 0)
        endStatement();
    if (m_n > 0 && m_error.isEmpty())
        failStatement({});
    if (m_error.isEmpty() && m_created.isEmpty())
        fail(QString::fromUtf8(NotADumpText));
    return m_error.isEmpty();
}

} // namespace security
