#pragma once
// Readable Qt values in GoogleTest failure messages, for every test program.

#include <QString>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
