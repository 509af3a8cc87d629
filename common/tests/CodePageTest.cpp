// Code pages: every byte of windows-1250, 1251 and 1252 survives a round trip through QString,
// and the letters the suite's files carry land on the right bytes.

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/Errors.h"

using namespace pel;

namespace {

TEST(CodePageTest, EveryByteRoundTrips)
{
    for (int cp : {1250, 1251, 1252}) {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(static_cast<char>(b));
        const QString text = fromCodePage(all, cp);
        ASSERT_EQ(text.size(), 256) << cp;
        EXPECT_EQ(toCodePage(text, cp), all) << cp;
        // Each printable character maps to its own byte and back.
        for (int b = 0x20; b < 256; ++b) {
            const QChar c = text.at(b);
            if (!c.isPrint())
                continue;
            EXPECT_EQ(toCodePage(QString(c), cp), QByteArray(1, static_cast<char>(b))) << cp << " byte " << b;
        }
    }
}

TEST(CodePageTest, KnownLetters)
{
    EXPECT_EQ(toCodePage(QStringLiteral("čćžšđČĆŽŠĐ"), 1250), QByteArray("\xE8\xE6\x9E\x9A\xF0\xC8\xC6\x8E\x8A\xD0"));
    EXPECT_EQ(fromCodePage(QByteArray("\x80"), 1250), QStringLiteral("€"));
    EXPECT_EQ(toCodePage(QStringLiteral("Жива"), 1251), QByteArray("\xC6\xE8\xE2\xE0"));
    EXPECT_EQ(toCodePage(QStringLiteral("é€"), 1252), QByteArray("\xE9\x80"));
    EXPECT_EQ(fromCodePage(QByteArray("\x8A"), 1252), QStringLiteral("Š"));
}

TEST(CodePageTest, MissingCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(toCodePage(QStringLiteral("aЖb"), 1250), QByteArray("a?b"));
    EXPECT_EQ(toCodePage(QStringLiteral("x😀y"), 1250), QByteArray("x?y"));
    EXPECT_FALSE(fitsCodePage(QStringLiteral("Ж"), 1250));
    EXPECT_TRUE(fitsCodePage(QStringLiteral("Đorđe"), 1250));
    EXPECT_THROW(toCodePage(QStringLiteral("a"), 437), Error);
}

} // namespace
