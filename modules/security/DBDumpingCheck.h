#pragma once
// Reads the SQL text of a backup before any of it reaches the server and accepts only what the
// dump tool writes for this suite's database: session settings, and per table DROP TABLE,
// CREATE TABLE, LOCK/UNLOCK TABLES, ALTER TABLE ... KEYS and INSERT, each on a table of the
// database being restored. Anything else (another database, accounts, client commands such as
// "\!" or "source", views, routines, file access) makes the whole file refused.
//
// The text is fed in pieces as it is inflated, so a file of any size is checked in one pass
// without keeping it in memory.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace security {

inline constexpr char BKP_NOT_SUITE_DUMP[] = "Izabrana datoteka nije backup baze podataka ovog programa.";
inline constexpr char BKP_FORBIDDEN_STMT[] = "Backup datoteka sadrži naredbu koja ne pripada backup-u baze podataka (red %d): %s";

class DumpChecker
{
public:
    DumpChecker();

    // False once the text was refused (error() says why); later pieces are ignored.
    bool feed(const char *data, qint64 size);
    bool feed(const QByteArray &data) { return feed(data.constData(), data.size()); }
    // The end of the text: an unfinished string, comment or statement is refused too.
    bool finish();

    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    // Names of the tables the text creates, lower case, in order.
    QStringList createdTables() const { return m_created; }

private:
    enum class Tok { Word, Ident, String, Number, Var, SysVar, Punct };
    struct Token
    {
        Tok kind;
        QByteArray text; // words upper case; strings unescaped, capped
        bool truncated = false;
    };
    enum class Lex {
        Start,       // collecting the first lines (the header)
        Normal,
        Word,
        Number,
        Var,
        String,      // inside '...' or "..."
        StringQuote, // a closing quote seen: doubled or the end?
        Ident,       // inside `...`
        IdentQuote,
        Dash,        // one '-' seen
        Dash2,       // "--" seen: a comment when a blank follows
        Slash,       // '/' seen
        SlashStar,   // "/*" seen
        SlashStarM,  // "/*M" seen
        Version,     // digits of "/*!NNNNN"
        Comment,     // ordinary /* ... */
        CommentStar,
        LineComment,
        Star,        // '*' in code inside an executable comment: "*/" closes it?
    };

    void fail(const QString &reason);
    void failStatement(const QString &what);
    void consume(char c);
    void normal(char c);
    void push(Tok kind, const QByteArray &text, bool truncated = false);
    void endStatement();
    void checkHeader();

    // The statement being read.
    enum class Kind { None, Set, Drop, Create, Lock, Unlock, Alter, Insert };
    void token(const Token &t);
    void setToken(const Token &t);
    void createToken(const Token &t);
    void insertToken(const Token &t);
    bool tableName(const Token &t, QByteArray *name = nullptr) const;
    QString statementHead() const;

    Lex m_lex = Lex::Start;
    QByteArray m_start;  // the first lines until the header is known
    QByteArray m_buf;    // the token being read
    bool m_bufTruncated = false;
    char m_quote = 0;
    bool m_escape = false;
    bool m_inExecComment = false;
    int m_versionDigits = 0;
    qint64 m_line = 1;
    qint64 m_stmtLine = 0;
    QString m_error;

    Kind m_kind = Kind::None;
    int m_n = 0;                 // tokens of the statement so far
    std::vector<Token> m_head;   // its first tokens, for the message and the fixed patterns
    int m_depth = 0;             // parentheses
    int m_step = 0;              // position in the statement's pattern
    QByteArray m_target;         // SET: the variable being assigned
    bool m_afterValues = false;  // INSERT: past VALUES
    bool m_expectEngine = false; // CREATE: ENGINE seen, its value next
    QHash<QByteArray, Token> m_vars; // SET: what each user variable was given
    QStringList m_created;
};

} // namespace security
