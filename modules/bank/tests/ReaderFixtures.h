#pragma once
// Writing statement files for the reader tests: fixed-width lines built field by field, and
// files in the code page the banks' programs use.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <ostream>
#include <utility>

#include "platform/CodePage.h"
#include "platform/DataSet.h"
#include "platform/Field.h"
#include "readers/StatementProvider.h"

// Texts in failure messages as text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace bank::test {

// A line of `width` blanks with each text put at its 1-based position.
inline QString fixedLine(int width, std::initializer_list<std::pair<int, QString>> fields)
{
    QString line(width, QLatin1Char(' '));
    for (const auto &[position, text] : fields)
        line.replace(position - 1, text.size(), text);
    return line.left(width);
}

class Folder
{
public:
    // Writes bytes as they are; returns the file's full name.
    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(bytes);
        return path;
    }
    // Writes text in windows-1250.
    QString write(const QString &name, const QString &text) { return writeBytes(name, pel::toCodePage(text, 1250)); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// The item values a caller reads, in the order the import asks for them.
struct ItemSeen
{
    double credit;
    double debit;
    QString description;
    QString model;
    QString account;
    QString partner;
    QString address;
};

inline QString itemField(IStatementProvider &reader, const char *logical)
{
    return reader.GetItems()->fieldByName(reader.InternalFieldName(QString::fromLatin1(logical))).asString();
}

inline QList<ItemSeen> readItems(IStatementProvider &reader)
{
    QList<ItemSeen> out;
    pel::DataSet *items = reader.GetItems();
    for (items->first(); !items->eof(); items->next())
        out.append({reader.ReadItemCredit(), reader.ReadItemDebit(), itemField(reader, "description"),
                    itemField(reader, "model"), reader.ReadItemAccount(), itemField(reader, "partner"),
                    itemField(reader, "address")});
    return out;
}

inline bool operator==(const ItemSeen &a, const ItemSeen &b)
{
    return a.credit == b.credit && a.debit == b.debit && a.description == b.description && a.model == b.model
        && a.account == b.account && a.partner == b.partner && a.address == b.address;
}

inline void PrintTo(const ItemSeen &i, std::ostream *os)
{
    *os << "{credit " << i.credit << ", debit " << i.debit << ", \"" << i.description.toStdString() << "\", \""
        << i.model.toStdString() << "\", \"" << i.account.toStdString() << "\", \"" << i.partner.toStdString()
        << "\", \"" << i.address.toStdString() << "\"}";
}

} // namespace bank::test
