/*
 * Takes report texts apart and prepares their parts for execution. A text is cut into statements
 * at lines beginning with "###", and into plain pieces and bracketed "[type:name]" tokens. A token
 * passes through IsParamToken, TokenInner and ParseParameterName, after which its type word
 * becomes an index into ParamTypes. SafeParamValue checks or escapes a value by its type index,
 * while CheckStatement classifies a statement and hands back the table name for its caller to look
 * up. The functions work on strings alone and keep no state between calls.
 */
#include "QueryText.h"

#include <QDate>
#include <QRegularExpression>

#include "core/PelUtils.h"
#include "platform/Format.h"

namespace querywizard {

// The position in this list is the type's index, so an entry added in the middle would shift those
// after it. Entries are in lower case because the lookup lowers the word first.
const QStringList &ParamTypes()
{
    static const QStringList types = {
        QStringLiteral("string"),        QStringLiteral("float"),
        QStringLiteral("date"),          QStringLiteral("partner.id"),
        QStringLiteral("product.id"),    QStringLiteral("product.ids"),
        QStringLiteral("categorypr.ids"), QStringLiteral("document.id"),
        QStringLiteral("warehouse.id"),  QStringLiteral("user.id"),
        QStringLiteral("loggeduser.id"), QStringLiteral("loggeduser.username"),
        QStringLiteral("document.documenttype"), QStringLiteral("bankstatement.statementtype"),
        QStringLiteral("partner.partnertype")};
    return types;
}

// No character is lost: the segments joined together give the text again. "x = [float:Cena] y"
// yields "x = ", "[float:Cena]" and " y". A '[' starts a new segment even inside an open token, so
// "[a[b]" yields "[a" and "[b]".
QStringList SplitSegments(const QString &Text)
{
    QStringList segments;
    QString current;
    for (const QChar c : Text) {
        if (c == QLatin1Char('[')) {
            if (!current.isEmpty())
                segments << current;
            current = c;
        } else if (c == QLatin1Char(']')) {
            current += c;
            segments << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        segments << current;
    return segments;
}

// Looks at the opening bracket alone, so an unclosed token at the end of the text still counts as
// one.
bool IsParamToken(const QString &Segment)
{
    return Segment.startsWith(QLatin1Char('['));
}

QString TokenInner(const QString &Segment)
{
    // An unclosed token at the end of the text has no ']' to drop.
    return Segment.endsWith(QLatin1Char(']')) ? Segment.mid(1, Segment.size() - 2) : Segment.mid(1);
}

// Splits at the first colon only: "date:Od:do" has the type word "date" and the name "Od:do".
// Without a colon the whole text is the name and the type word is empty.
void ParseParameterName(const QString &Inner, QString &Name, QString &TypeWord)
{
    const qsizetype colon = Inner.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        Name = Inner;
        TypeWord.clear();
    } else {
        Name = Inner.mid(colon + 1);
        TypeWord = Inner.left(colon);
    }
}

// Ignores case and returns -1 for an empty word as well as for an unknown one.
int GetParameterTypeIndex(const QString &TypeWord)
{
    const QString word = TypeWord.toLower();
    if (word.isEmpty())
        return -1;
    return static_cast<int>(ParamTypes().indexOf(word));
}

static QStringList Lines(const QString &Text)
{
    // CR LF stands first among the alternatives so that it counts as one break and not as two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return Text.split(breaks);
}

QStringList SplitStatements(const QString &Text)
{
    QStringList statements;
    QString current;
    QStringList lines = Lines(Text);
    // An added closing marker makes the loop flush the last statement too, with no extra code
    // after it.
    lines << QStringLiteral("###");
    for (const QString &line : lines) {
        // The marker counts only at the very start of a line. The rest of that line is dropped,
        // and a stretch with nothing but blanks makes no statement: "SELECT 1\nFROM t\n### x\n"
        // gives the single entry "SELECT 1 FROM t ".
        if (line.startsWith(QLatin1String("###"), Qt::CaseInsensitive)) {
            if (!current.trimmed().isEmpty())
                statements << current;
            current.clear();
        } else {
            current += line + QLatin1Char(' ');
        }
    }
    return statements;
}

// Collects the "### *" lines, which SplitStatements drops as markers. They run together into one
// paragraph, and a bare "### *" puts in a line break.
QString ReportDescription(const QString &Text)
{
    QString result;
    for (const QString &line : Lines(Text)) {
        if (!line.startsWith(QLatin1String("### *")))
            continue;
        // The prefix "### *" is 5 characters long.
        const QString piece = line.mid(5);
        if (piece.isEmpty())
            result += QStringLiteral("\r\n");
        else
            result += piece.trimmed() + QLatin1Char(' ');
    }
    return result;
}

// Returns the word after the first blank at or beyond From, or the whole statement when there is
// no such blank.
static QString TableNameFrom(const QString &Statement, int From)
{
    const QString s = Statement.trimmed();
    const qsizetype first = s.indexOf(QLatin1Char(' '), From);
    if (first < 0)
        return s;
    const qsizetype second = s.indexOf(QLatin1Char(' '), first + 1);
    return (second < 0 ? s.mid(first + 1) : s.mid(first + 1, second - first - 1)).trimmed();
}

QString GetTableNameFromAlterSQL(const QString &Statement)
{
    // Index 10 is the last letter of "ALTER TABLE", so the blank found is the one before the name:
    // "ALTER TABLE kupci ADD x" gives "kupci". This holds only with single blanks between the
    // words.
    return TableNameFrom(Statement, 10);
}

QString GetTableNameFromDropSQL(const QString &Statement)
{
    // Index 19 is the last letter of "DROP TABLE IF EXISTS".
    return TableNameFrom(Statement, 19);
}

TStatementCheck CheckStatement(const QString &Statement, QString &Command, QString &TableToCheck)
{
    // Any run of blanks, tabs or line breaks separates the words the same way.
    const QString s = Statement.simplified();
    const QStringList words = s.split(QLatin1Char(' '));
    const QString first = words.value(0).toUpper();
    // Both results are cleared first, so the caller doesn't see leftovers from the statement
    // before.
    TableToCheck.clear();
    Command.clear();
    if (first == QLatin1String("DELETE")) {
        Command = QStringLiteral("DELETE");
        return TStatementCheck::Refused;
    }
    if (first == QLatin1String("ALTER") && words.size() > 1) {
        Command = QStringLiteral("ALTER");
        TableToCheck = GetTableNameFromAlterSQL(s);
        return TStatementCheck::RefusedIfTableExists;
    }
    if (first == QLatin1String("DROP") && words.size() > 1) {
        Command = QStringLiteral("DROP");
        // The match includes the final blank, 21 characters in all, and relies on the blanks
        // having been reduced to one above. "DROP TABLE IF EXISTS a, b" hands back "a, b"; other
        // forms of DROP are refused outright.
        if (s.startsWith(QLatin1String("DROP TABLE IF EXISTS "), Qt::CaseInsensitive)) {
            // Every table of the list counts, not only the first.
            TableToCheck = s.mid(21).trimmed();
            return TStatementCheck::RefusedIfTableExists;
        }
        return TStatementCheck::Refused;
    }
    return TStatementCheck::Runs;
}

bool IsSelect(const QString &Statement)
{
    return Statement.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

static bool IsInteger(const QString &Text)
{
    // At most 18 digits, which fit a signed 64-bit number.
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]{1,18}$"));
    return integer.match(Text).hasMatch();
}

// Out is written only on success; after false it still holds what the caller put there.
bool SafeParamValue(int TypeIndex, const QString &Value, QString &Out)
{
    switch (TypeIndex) {
    case ptFloat: {
        QString t = Value.trimmed();
        static const QRegularExpression number(QStringLiteral("^-?[0-9]+([.,][0-9]+)?$"));
        if (!number.match(t).hasMatch())
            return false;
        // A decimal comma becomes a point, as SQL expects: "12,50" turns into "12.50".
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        Out = t;
        return true;
    }
    case ptDate: {
        // An impossible day such as 2023-02-30 gives an invalid date and is refused.
        const QDate d = QDate::fromString(Value.trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            return false;
        Out = d.toString(QStringLiteral("yyyy-MM-dd"));
        return true;
    }
    case ptPartnerId:
    case ptProductId:
    case ptDocumentId:
    case ptWarehouseId:
    case ptUserId:
    case ptLoggedUserId:
        if (!IsInteger(Value.trimmed()))
            return false;
        Out = Value.trimmed();
        return true;
    case ptProductIds:
    case ptCategoryPrIds: {
        // One bad entry refuses the whole list, and so does an empty one: "1, 2" becomes "1,2",
        // but "1,,2" and an empty value fail.
        const QStringList ids = Value.split(QLatin1Char(','));
        for (const QString &id : ids)
            if (!IsInteger(id.trimmed()))
                return false;
        QStringList clean;
        for (const QString &id : ids)
            clean << id.trimmed();
        Out = clean.join(QLatin1Char(','));
        return true;
    }
    default:
        // Types without a rule of their own, including the index -1, are escaped as text and are
        // not refused.
        Out = AddSlashes(Value);
        return true;
    }
}

} // namespace querywizard
