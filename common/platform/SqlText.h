#pragma once
// Reading an SQL text the way the server does: quoted text, backquoted names and comments are
// skipped, so a ':' or a parenthesis inside them means nothing. Shared by the query dataset and
// the connection's statement helpers; not part of the library's interface.

#include <QString>

#include <algorithm>

namespace pel::sqltext {

inline bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Walks an SQL text and calls visit(pos) for every character outside quotes and comments;
// visit returns how many characters it consumed (0 to copy the character).
template<typename Visit, typename Copy>
void scanSql(const QString &sql, Visit visit, Copy copy)
{
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const int start = i++;
            while (i < n) {
                if (sql.at(i) == QLatin1Char('\\') && c != QLatin1Char('`')) {
                    i += 2;
                    continue;
                }
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            copy(start, std::min(i, n) - start);
            continue;
        }
        if ((c == QLatin1Char('-') && i + 2 < n && sql.at(i + 1) == QLatin1Char('-') && sql.at(i + 2).isSpace()) || c == QLatin1Char('#')) {
            const int start = i;
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            copy(start, i - start);
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int start = i;
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            copy(start, i - start);
            continue;
        }
        const int used = visit(i);
        if (used > 0) {
            i += used;
        } else {
            copy(i, 1);
            ++i;
        }
    }
}

// The parameter name starting at a ':' at pos, or empty.
inline QString paramAt(const QString &sql, int pos)
{
    if (sql.at(pos) != QLatin1Char(':') || pos + 1 >= sql.size())
        return {};
    if (pos > 0 && (sql.at(pos - 1) == QLatin1Char(':') || isIdentChar(sql.at(pos - 1))))
        return {};
    const QChar first = sql.at(pos + 1);
    if (!(first.isLetter() || first == QLatin1Char('_')))
        return {};
    int end = pos + 1;
    while (end < sql.size() && isIdentChar(sql.at(end)))
        ++end;
    return sql.mid(pos + 1, end - pos - 1);
}

} // namespace pel::sqltext
