#include "core/PelUtils.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

QString AddSlashes(const QString &S)
{
    QString out = S;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return out;
}

QString EncodeMemoStr(const QString &S)
{
    QString out = S;
    out.replace(QLatin1String("\r\n"), QLatin1String("\\n\\r"));
    // Our text controls break lines with a bare LF; left raw it would end the settings line and
    // lose the rest of the text, so it counts as a line break too (as does a bare CR).
    out.replace(QLatin1Char('\n'), QLatin1String("\\n\\r"));
    out.replace(QLatin1Char('\r'), QLatin1String("\\n\\r"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString DecodeMemoStr(const QString &S)
{
    // Our settings file keeps a value exactly as written, quotes included, so the pair that
    // EncodeMemoStr added comes back here; a reader that already dropped it leaves none.
    QString out = S.size() >= 2 && S.startsWith(QLatin1Char('"')) && S.endsWith(QLatin1Char('"')) ? S.mid(1, S.size() - 2) : S;
    out.replace(QLatin1String("\\n\\r"), QLatin1String("\r\n"));
    return out;
}

QString ChangeSQLCondition(const QString &SQL, const QString &Condition)
{
    const qsizetype at = SQL.indexOf(QLatin1String("WHERE"), 0, Qt::CaseSensitive);
    QString out = at < 0 ? SQL : SQL.left(at);
    if (!Condition.isEmpty()) {
        // A query without a WHERE of its own needs a blank before the one we add.
        if (!out.isEmpty() && !out.back().isSpace())
            out += QLatin1Char(' ');
        out += QLatin1String("WHERE ") + Condition;
    }
    return out;
}

namespace {

int numberOr(const QString &text, int fallback)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : fallback;
}

QDate dateOf(const QString &S)
{
    const int year = numberOr(S.mid(0, 4), 0);
    const int month = numberOr(S.mid(5, 2), 1);
    const int day = numberOr(S.mid(8, 2), 1);
    const QDate date(year, month, day);
    if (!date.isValid())
        throw pel::Error(QStringLiteral("'%1' nije ispravan datum.").arg(S));
    return date;
}

const QDate kZeroDate(1899, 12, 30);

} // namespace

QDate MyDateStrToDate(const QString &S)
{
    if (S.size() != 10)
        return kZeroDate;
    return dateOf(S);
}

QDateTime MyDateTimeStrToDateTime(const QString &S)
{
    if (S.size() != 19)
        return QDateTime(kZeroDate, QTime(0, 0));
    const QDate date = dateOf(S.left(10));
    const int hour = numberOr(S.mid(11, 2), 0);
    const int minute = numberOr(S.mid(14, 2), 1);
    const int second = numberOr(S.mid(17, 2), 1);
    const QTime time(hour, minute, second);
    if (!time.isValid())
        throw pel::Error(QStringLiteral("'%1' nije ispravno vreme.").arg(S));
    return QDateTime(date, time);
}

namespace {

// Two-byte UTF-8 sequences to one byte of a code page.
using ByteMap = QHash<quint16, char>;

QByteArray replacePairs(const QByteArray &S, const ByteMap &map)
{
    QByteArray out;
    out.reserve(S.size());
    for (qsizetype i = 0; i < S.size(); ++i) {
        if (i + 1 < S.size()) {
            const quint16 key = quint16(quint8(S.at(i)) << 8 | quint8(S.at(i + 1)));
            const auto it = map.constFind(key);
            if (it != map.constEnd()) {
                out += it.value();
                ++i;
                continue;
            }
        }
        out += S.at(i);
    }
    return out;
}

ByteMap buildMap(const QString &letters, int codePage)
{
    ByteMap map;
    for (const QChar c : letters) {
        const QByteArray utf8 = QString(c).toUtf8();
        const QByteArray target = pel::toCodePage(QString(c), codePage);
        if (utf8.size() == 2 && target.size() == 1)
            map.insert(quint16(quint8(utf8.at(0)) << 8 | quint8(utf8.at(1))), target.at(0));
    }
    return map;
}

const QString kSerbianCyrillic = QString::fromUtf8(
    "абвгдђежзијклљмнњопрстћуфхцчџш"
    "АБВГДЂЕЖЗИЈКЛЉМНЊОПРСТЋУФХЦЧЏШ");

} // namespace

QByteArray UTF8To1250(const QByteArray &S)
{
    static const ByteMap map = [] {
        ByteMap m;
        m.insert(0xC5A0, char(138)); // Š
        m.insert(0xC490, char(208)); // Đ
        m.insert(0xC48C, char(200)); // Č
        m.insert(0xC486, char(198)); // Ć
        m.insert(0xC5BD, char(142)); // Ž
        m.insert(0xC5A1, char(154)); // š
        m.insert(0xC491, char(240)); // đ
        m.insert(0xC48D, char(232)); // č
        m.insert(0xC487, char(230)); // ć
        m.insert(0xC5BE, char(158)); // ž
        return m;
    }();
    return replacePairs(S, map);
}

QByteArray UTF8To1251(const QByteArray &S)
{
    static const ByteMap map = buildMap(kSerbianCyrillic, 1251);
    return replacePairs(S, map);
}

QString Win1251ToWin1250(const QString &S)
{
    static const QHash<QChar, QString> map = [] {
        const char *const latin[] = {"a", "b", "v", "g", "d", "đ", "e", "ž", "z", "i", "j", "k", "l", "lj", "m",
                                     "n", "nj", "o", "p", "r", "s", "t", "ć", "u", "f", "h", "c", "č", "dž", "š",
                                     "A", "B", "V", "G", "D", "Dj", "E", "Ž", "Z", "I", "J", "K", "L", "Lj", "M",
                                     "N", "Nj", "O", "P", "R", "S", "T", "Ć", "U", "F", "H", "C", "Č", "Dž", "Š"};
        QHash<QChar, QString> m;
        for (qsizetype i = 0; i < kSerbianCyrillic.size(); ++i)
            m.insert(kSerbianCyrillic.at(i), QString::fromUtf8(latin[i]));
        return m;
    }();
    QString out;
    out.reserve(S.size());
    for (const QChar c : S) {
        const auto it = map.constFind(c);
        if (it != map.constEnd())
            out += it.value();
        else
            out += c;
    }
    return out;
}

QByteArray Win1251ToWin1250(const QByteArray &S)
{
    return pel::toCodePage(Win1251ToWin1250(pel::fromCodePage(S, 1251)), 1250);
}

namespace {

struct Placeholder
{
    const char *letter;
    const char *text;
};

const Placeholder kPlaceholders[] = {
    {"Š", "{1250SHC}"}, {"Č", "{1250CHHC}"}, {"Ć", "{1250CHC}"}, {"Ž", "{1250ZHC}"}, {"š", "{1250sh}"},
    {"đ", "{1250dj}"},  {"č", "{1250chh}"},  {"ć", "{1250ch}"},  {"ž", "{1250zh}"},
};

QString replaceLetters(const QString &S, const char *const (*pairs)[2], int count)
{
    QString out = S;
    for (int i = 0; i < count; ++i)
        out.replace(QString::fromUtf8(pairs[i][0]), QString::fromUtf8(pairs[i][1]));
    return out;
}

} // namespace

QString DecodeWin1250Spec(const QString &S)
{
    QString out = S;
    for (const Placeholder &p : kPlaceholders)
        out.replace(QString::fromUtf8(p.letter), QString::fromUtf8(p.text));
    return out;
}

QString EncodeWin1250Spec(const QString &S)
{
    QString out = S;
    for (const Placeholder &p : kPlaceholders)
        out.replace(QString::fromUtf8(p.text), QString::fromUtf8(p.letter));
    return out;
}

QString Win1250ToWin1252(const QString &S)
{
    static const char *const pairs[][2] = {{"Đ", "D"}, {"Č", "C"}, {"Ć", "C"}, {"đ", "d"}, {"č", "c"}, {"ć", "c"}};
    return replaceLetters(S, pairs, 6);
}

QString Win1250ToLatin(const QString &S)
{
    static const char *const pairs[][2] = {{"Š", "S"}, {"Đ", "D"}, {"Č", "C"}, {"Ć", "C"}, {"Ž", "Z"},
                                           {"š", "s"}, {"đ", "d"}, {"č", "c"}, {"ć", "c"}, {"ž", "z"}};
    return replaceLetters(S, pairs, 10);
}

void ParseProxyList(const QString &List, const QString &Protocol, QString &Host, int &Port)
{
    Host.clear();
    Port = 0;
    const QStringList entries = List.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
    if (entries.isEmpty())
        return;
    QString chosen;
    bool found = false;
    for (const QString &entry : entries) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq >= 0 && entry.left(eq).compare(Protocol, Qt::CaseInsensitive) == 0) {
            chosen = entry.mid(eq + 1);
            found = true;
            break;
        }
    }
    // A list naming other protocols only has no proxy for this one; a plain entry serves all.
    if (!found) {
        for (const QString &entry : entries) {
            if (!entry.contains(QLatin1Char('='))) {
                chosen = entry;
                found = true;
                break;
            }
        }
    }
    if (!found)
        return;
    const qsizetype colon = chosen.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return;
    Host = chosen.left(colon);
    bool ok = false;
    const int port = chosen.mid(colon + 1).toInt(&ok);
    Port = ok ? port : 0;
}

namespace {

// "http://user:secret@srv1:8080/" -> "srv1:8080"; a proxy URL without a port gets curl's 1080.
QString proxyFromUrl(const QString &value)
{
    QString text = value.trimmed();
    if (text.isEmpty())
        return {};
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url.host() + QLatin1Char(':') + QString::number(url.port(1080));
}

QString environmentProxy(const QString &protocol)
{
    const QByteArray lower = protocol.toLower().toLatin1() + "_proxy";
    const QByteArray upper = protocol.toUpper().toLatin1() + "_PROXY";
    for (const QByteArray &name : {lower, upper}) {
        const QString value = qEnvironmentVariable(name.constData());
        if (!value.trimmed().isEmpty())
            return proxyFromUrl(value);
    }
    return {};
}

} // namespace

QString SystemProxyList()
{
    return SystemProxyList(pel::localSettingsPath());
}

QString SystemProxyList(const QString &SettingsFile)
{
    const pel::IniFile ini(SettingsFile);
    const QString fromSettings = ini.readString(QStringLiteral("Internet"), QStringLiteral("ProxyServer"));
    if (!fromSettings.trimmed().isEmpty())
        return fromSettings;
    QStringList entries;
    for (const char *protocol : {"http", "https", "ftp"}) {
        const QString proxy = environmentProxy(QString::fromLatin1(protocol));
        if (!proxy.isEmpty())
            entries << QString::fromLatin1(protocol) + QLatin1Char('=') + proxy;
    }
    for (const char *name : {"all_proxy", "ALL_PROXY"}) {
        const QString all = proxyFromUrl(qEnvironmentVariable(name));
        if (!all.isEmpty()) {
            entries << all;
            break;
        }
    }
    return entries.join(QLatin1Char(';'));
}

void GetProxyServer(const QString &Protocol, QString &Host, int &Port)
{
    ParseProxyList(SystemProxyList(), Protocol, Host, Port);
}

QString Barcode12ToEan13(const QString &Code)
{
    if (Code.size() < 12)
        throw pel::Error(QStringLiteral("'%1' nije ispravan bar kod.").arg(Code));
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const QChar c = Code.at(i);
        if (c.unicode() < '0' || c.unicode() > '9')
            throw pel::Error(QStringLiteral("'%1' nije ispravna celobrojna vrednost.").arg(c));
        const int digit = c.unicode() - '0';
        sum += (i % 2 == 0) ? digit : 3 * digit;
    }
    return Code + QString::number((10 - sum % 10) % 10);
}
