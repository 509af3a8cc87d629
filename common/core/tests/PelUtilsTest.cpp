#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/PelUtils.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

namespace {

std::string s(const QString &text)
{
    return text.toStdString();
}

TEST(PelUtils, AddSlashes)
{
    EXPECT_EQ(s(AddSlashes(QStringLiteral("O'Brien\\"))), "O\\'Brien\\\\");
    EXPECT_EQ(s(AddSlashes(QStringLiteral("plain text"))), "plain text");
    // The backslash added before a quote must not itself be doubled.
    EXPECT_EQ(s(AddSlashes(QStringLiteral("\\'"))), "\\\\\\'");
    EXPECT_EQ(s(AddSlashes(QStringLiteral("a\"b\nc"))), "a\"b\nc");
}

TEST(PelUtils, MemoStrings)
{
    const QString twoLines = QStringLiteral("a\r\nb");
    EXPECT_EQ(s(EncodeMemoStr(twoLines)), "\"a\\n\\rb\"");
    EXPECT_EQ(s(DecodeMemoStr(EncodeMemoStr(twoLines))), "a\r\nb");
    EXPECT_EQ(s(EncodeMemoStr(QString())), "\"\"");
    EXPECT_EQ(s(DecodeMemoStr(QStringLiteral("x\\n\\ry\\n\\rz"))), "x\r\ny\r\nz");
    // Bare line feeds (our text controls' line breaks) are line breaks too.
    EXPECT_EQ(s(EncodeMemoStr(QStringLiteral("a\nb\rc"))), "\"a\\n\\rb\\n\\rc\"");
    // A text that itself is quoted keeps its own quotes.
    EXPECT_EQ(s(DecodeMemoStr(EncodeMemoStr(QStringLiteral("\"x\"\r\ny")))), "\"x\"\r\ny");
}

// The way the callers keep multi-line settings: encoded into the local settings file and read
// back, whether the file's reader drops the enclosing quotes or not.
TEST(PelUtils, MemoStringsRoundTripThroughTheSettingsFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("torvane.ini"));
    const QString text = QStringLiteral("Interni prenos\r\niz magacina \"Centrala\"\r\n");
    const QString typed = QStringLiteral("Interni prenos\niz magacina \"Centrala\"\n");
    {
        pel::IniFile ini(file);
        ini.writeString(QStringLiteral("Document"), QStringLiteral("InternalTransferDesc"), EncodeMemoStr(text));
        ini.updateFile();
    }
    const pel::IniFile ini(file);
    EXPECT_EQ(s(DecodeMemoStr(ini.readString(QStringLiteral("Document"), QStringLiteral("InternalTransferDesc")))), s(text));
    {
        pel::IniFile typedIni(file);
        typedIni.writeString(QStringLiteral("Document"), QStringLiteral("Typed"), EncodeMemoStr(typed));
        typedIni.writeString(QStringLiteral("Document"), QStringLiteral("After"), QStringLiteral("1"));
        typedIni.updateFile();
    }
    const pel::IniFile typedIni(file);
    EXPECT_EQ(s(DecodeMemoStr(typedIni.readString(QStringLiteral("Document"), QStringLiteral("Typed")))), s(text));
    EXPECT_EQ(s(typedIni.readString(QStringLiteral("Document"), QStringLiteral("After"))), "1");

    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    written.write("[Document]\r\nInternalTransferDesc=\"a\\n\\rb\"\r\n");
    written.close();
    const pel::IniFile other(file);
    EXPECT_EQ(s(DecodeMemoStr(other.readString(QStringLiteral("Document"), QStringLiteral("InternalTransferDesc")))), "a\r\nb");
}

TEST(PelUtils, ChangeSQLCondition)
{
    const struct {
        const char *sql;
        const char *condition;
        const char *result;
    } cases[] = {
        {"SELECT * FROM p WHERE x = 1 ORDER BY y", "z = 2", "SELECT * FROM p WHERE z = 2"},
        {"SELECT * FROM p WHERE x = 1 ORDER BY y", "", "SELECT * FROM p "},
        // Without a WHERE of its own the query needs a separating blank.
        {"SELECT * FROM p LEFT JOIN pd ON p.productid = pd.productid", "z = 2",
         "SELECT * FROM p LEFT JOIN pd ON p.productid = pd.productid WHERE z = 2"},
        {"SELECT * FROM p\n", "z = 2", "SELECT * FROM p\nWHERE z = 2"},
        {"SELECT * FROM p", "", "SELECT * FROM p"},
        // The search is case-sensitive.
        {"select * from p where x = 1", "z = 2", "select * from p where x = 1 WHERE z = 2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(ChangeSQLCondition(QString::fromUtf8(c.sql), QString::fromUtf8(c.condition))), c.result) << c.sql;
}

TEST(PelUtils, DateTexts)
{
    EXPECT_EQ(MyDateStrToDate(QStringLiteral("2009-02-28")), QDate(2009, 2, 28));
    EXPECT_EQ(MyDateStrToDate(QStringLiteral("2009-2-3")), QDate(1899, 12, 30));
    EXPECT_EQ(MyDateStrToDate(QString()), QDate(1899, 12, 30));
    EXPECT_THROW(MyDateStrToDate(QStringLiteral("2009-02-30")), pel::Error);
    EXPECT_EQ(MyDateTimeStrToDateTime(QStringLiteral("2010-11-05 13:45:07")), QDateTime(QDate(2010, 11, 5), QTime(13, 45, 7)));
    EXPECT_EQ(MyDateTimeStrToDateTime(QStringLiteral("2010-11-05")), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    // Minutes and seconds that are no number read as 1, hours as 0.
    EXPECT_EQ(MyDateTimeStrToDateTime(QStringLiteral("2010-11-05 xx:yy:zz")), QDateTime(QDate(2010, 11, 5), QTime(0, 1, 1)));
}

TEST(PelUtils, Utf8ToWindowsCodePages)
{
    const QString latin = QStringLiteral("Šđčćž ŠĐČĆŽ ok");
    EXPECT_EQ(UTF8To1250(latin.toUtf8()), pel::toCodePage(latin, 1250));
    // Letters outside the ten stay as UTF-8 bytes.
    EXPECT_EQ(UTF8To1250(QStringLiteral("Ä").toUtf8()), QStringLiteral("Ä").toUtf8());

    const QString cyrillic = QStringLiteral("Љубљана, Ђорђе Џаковић ШЋЧ");
    EXPECT_EQ(UTF8To1251(cyrillic.toUtf8()), pel::toCodePage(cyrillic, 1251));
    EXPECT_EQ(UTF8To1251(QStringLiteral("ы").toUtf8()), QStringLiteral("ы").toUtf8());
}

TEST(PelUtils, Transliteration)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"Ђорђе", "Djorđe"},
        {"Љубљана", "Ljubljana"},
        {"ЉУБЉАНА", "LjUBLjANA"},
        {"Његош", "Njegoš"},
        {"Џеп џем", "Džep džem"},
        {"Ћуприја, Чачак, Жабаљ", "Ćuprija, Čačak, Žabalj"},
        {"абвгдђежзијклљмнњопрстћуфхцчџш", "abvgdđežzijklljmnnjoprstćufhcčdžš"},
        {"Text 123 ä", "Text 123 ä"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(Win1251ToWin1250(QString::fromUtf8(c.in))), c.out) << c.in;

    EXPECT_EQ(Win1251ToWin1250(pel::toCodePage(QStringLiteral("Ђорђе"), 1251)), pel::toCodePage(QStringLiteral("Djorđe"), 1250));

    const QString all = QStringLiteral("ŠĐČĆŽšđčćž");
    EXPECT_EQ(s(Win1250ToLatin(all)), "SDCCZsdccz");
    EXPECT_EQ(s(Win1250ToWin1252(all)), "ŠDCCŽšdccž");
    EXPECT_EQ(s(DecodeWin1250Spec(all)), "{1250SHC}Đ{1250CHHC}{1250CHC}{1250ZHC}{1250sh}{1250dj}{1250chh}{1250ch}{1250zh}");
    EXPECT_EQ(EncodeWin1250Spec(DecodeWin1250Spec(all)), all);
}

TEST(PelUtils, ProxyList)
{
    const struct {
        const char *list;
        const char *protocol;
        const char *host;
        int port;
    } cases[] = {
        {"http=srv1:8080;https=srv2:8443", "http", "srv1", 8080},
        {"http=srv1:8080;https=srv2:8443", "https", "srv2", 8443},
        {"srv1:3128", "http", "srv1", 3128},
        {"srv1", "http", "", 0},
        {"", "http", "", 0},
        {"http=srv1:abc", "http", "srv1", 0},
        // Other protocols only: no proxy for this one (not "https=srv2").
        {"https=srv2:8443", "http", "", 0},
        {"ftp=f:21;https=srv2:8443", "http", "", 0},
        // A plain entry serves the protocols the list does not name.
        {"https=srv2:8443;srv3:3128", "http", "srv3", 3128},
        {"HTTP=srv1:80", "http", "srv1", 80},
    };
    for (const auto &c : cases) {
        QString host = QStringLiteral("stale");
        int port = -1;
        ParseProxyList(QString::fromUtf8(c.list), QString::fromUtf8(c.protocol), host, port);
        EXPECT_EQ(s(host), c.host) << c.list << " / " << c.protocol;
        EXPECT_EQ(port, c.port) << c.list << " / " << c.protocol;
    }
}

TEST(PelUtils, ProxyFromEnvironment)
{
    const QByteArray oldHttp = qgetenv("http_proxy");
    const QByteArray oldAll = qgetenv("all_proxy");
    qputenv("http_proxy", "http://user:secret@proxy.local:3128/");
    qunsetenv("all_proxy");
    QString host;
    int port = 0;
    GetProxyServer(QStringLiteral("http"), host, port);
    EXPECT_EQ(s(host), "proxy.local");
    EXPECT_EQ(port, 3128);
    GetProxyServer(QStringLiteral("ftp"), host, port);
    if (qEnvironmentVariableIsEmpty("ftp_proxy") && qEnvironmentVariableIsEmpty("FTP_PROXY")) {
        EXPECT_TRUE(host.isEmpty());
        EXPECT_EQ(port, 0);
    }
    if (oldHttp.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", oldHttp);
    if (!oldAll.isNull())
        qputenv("all_proxy", oldAll);
}

TEST(PelUtils, ProxyFromTheSettingsComesFirst)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("torvane.ini"));
    const QByteArray oldHttp = qgetenv("http_proxy");
    qputenv("http_proxy", "http://env.local:1111");
    EXPECT_EQ(s(SystemProxyList(file)).find("http=env.local:1111"), 0u);
    {
        pel::IniFile ini(file);
        ini.writeString(QStringLiteral("Internet"), QStringLiteral("ProxyServer"), QStringLiteral("http=srv1:8080;https=srv2:8443"));
    }
    EXPECT_EQ(s(SystemProxyList(file)), "http=srv1:8080;https=srv2:8443");
    if (oldHttp.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", oldHttp);
}

TEST(PelUtils, Ean13CheckDigit)
{
    const struct {
        const char *code;
        const char *ean;
    } cases[] = {
        {"400638133393", "4006381333931"},
        {"860000000000", "8600000000004"},
        {"000000000000", "0000000000000"},
        {"590123412345", "5901234123457"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(Barcode12ToEan13(QString::fromLatin1(c.code))), c.ean);
    EXPECT_THROW(Barcode12ToEan13(QStringLiteral("40063813339x")), pel::Error);
    EXPECT_THROW(Barcode12ToEan13(QStringLiteral("4006")), pel::Error);
}

} // namespace

namespace {

TEST(PelUtils, MessageDlgStringsGoesThroughTheDialogSeam)
{
    pel::ScriptedDialogs dialogs;
    pel::DialogProviderScope scope(&dialogs);
    dialogs.answer(pel::mrYes);
    const int result = MessageDlgStrings(QStringLiteral("Sledeći artikli nemaju cenu:"), pel::MessageKind::Warning,
                                         pel::YesNo, 0, {QStringLiteral("Artikal 1"), QStringLiteral("Artikal 2")});
    EXPECT_EQ(result, pel::mrYes);
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Warning);
    EXPECT_EQ(dialogs.last().buttons, pel::YesNo);
    EXPECT_EQ(s(dialogs.last().text), "Sledeći artikli nemaju cenu:\n\nArtikal 1\nArtikal 2");
}

} // namespace
