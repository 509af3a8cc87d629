// The console's small pieces: the protected password, the licence text, the locale step and
// the report description's header memos.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "CompanyData.h"
#include "LicenceForm.h"
#include "ShellTestSupport.h"
#include "Startup.h"
#include "platform/ProtectedText.h"

// Follows one secret through protection, damage, a foreign key and a key file with loose
// permissions. Quotes, the equals sign and the semicolon are in the secret because they could
// upset a settings line.
TEST(ProtectedText, RoundTripsAndNeverHoldsTheSecretInClear)
{
    QTemporaryDir dir;
    pel::setProtectionKeyPath(dir.filePath("cfg/torvane/secret.key"));
    const QString secret = QStringLiteral("lozinka-ščćžđ \"'=;");
    const QString stored = pel::protectText(secret);
    EXPECT_TRUE(pel::isProtectedText(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("lozinka")));
    // Protecting the same secret twice gives different texts, so stored values can't be compared
    // to tell whether two passwords match.
    EXPECT_NE(pel::protectText(secret), stored) << "a fresh nonce every time";
    EXPECT_EQ(pel::unprotectText(stored), secret);
    struct stat st {};
    // Neither cfg nor cfg/torvane existed in the fresh directory, so protecting the first text has
    // to create the folders as well as the key, with access for the owner alone.
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("cfg/torvane/secret.key")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(pel::protectText(QString()), QString());
    // A value written by hand in clear still works until it is saved again.
    EXPECT_EQ(pel::unprotectText(QStringLiteral("rucno")), QStringLiteral("rucno"));
    // Damaged or another user's value: no password rather than garbage.
    QString damaged = stored;
    // An A becomes B and anything else becomes A, so the character is certain to change while the
    // length stays the same.
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_EQ(pel::unprotectText(damaged), QString());
    QTemporaryDir other;
    // Only the key path changes here; the stored text is intact, so the empty result comes from
    // the key and not from damage.
    pel::setProtectionKeyPath(other.filePath("secret.key"));
    EXPECT_EQ(pel::unprotectText(stored), QString());
    // A key that others can read is refused.
    pel::setProtectionKeyPath(dir.filePath("cfg/torvane/secret.key"));
    ::chmod(QFile::encodeName(dir.filePath("cfg/torvane/secret.key")).constData(), 0644);
    // Reading and writing fail differently: unprotectText gives an empty string, while protectText
    // throws, so a caller that saves a password must be ready for an exception.
    EXPECT_EQ(pel::unprotectText(stored), QString());
    EXPECT_ANY_THROW(pel::protectText(secret));
    // The key path is shared by the whole process and no ShellEnvironment resets it in this test.
    pel::setProtectionKeyPath({});
}

// Covers the constructs that must vanish as well as those that turn into text.
TEST(LicenceText, RtfBecomesPlainText)
{
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                           "\\pard\\b Ugovor o kori\\'9a\\'e6enju\\b0\\par\n"
                           "Prvi red\\tab kolona\\line drugi \\{red\\}\\par"
                           "{\\*\\generator Nesto;}\\u268?ovek}";
    EXPECT_EQ(shell::RtfToPlainText(rtf), QStringLiteral("Ugovor o korišćenju\nPrvi red\tkolona\ndrugi {red}\nČovek"));
}

// Runs SetupLocale first with the machine's real state, then with made-up states, so the warnings
// can be checked on a machine that lacks nothing.
TEST(Startup, SerbianLatinWhateverTheDesktopsLanguageAndAWarningOnlyForWhatIsMissing)
{
    shelltest::ShellEnvironment env;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A machine with the ICU data and the fonts says nothing.
    EXPECT_TRUE(shell::CheckSerbianSupport().complete());
    // The return value tells whether a warning was shown: false here, true for each of the
    // incomplete cases below.
    EXPECT_FALSE(shell::SetupLocale());
    EXPECT_TRUE(env.dialogs.calls().isEmpty());
    EXPECT_EQ(QLocale().language(), QLocale::Serbian);
    EXPECT_EQ(QLocale().script(), QLocale::LatinScript);
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
    // Qt's own dialogs speak Serbian too.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Potraži u:"));

    // The checks tell a Serbian order and missing letters from the real thing.
    EXPECT_TRUE(shell::OrdersSerbianLatin(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia)));
    EXPECT_FALSE(shell::OrdersSerbianLatin(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_TRUE(shell::DrawsAllOf(QApplication::font(), QStringLiteral("čćđšžČĆĐŠŽ")));
    // U+0378 is an unassigned code point, so a font is not expected to have a glyph for it.
    EXPECT_FALSE(shell::DrawsAllOf(QApplication::font(), QString(QChar(0x0378))));

    // One made-up state of the machine and the pieces of text its warning has to contain.
    struct Case
    {
        bool collation;
        bool letters;
        QStringList mentions;
    };
    // The state with both values true is absent because it gives no warning, as the first part of
    // the test shows.
    const Case cases[] = {
        {false, true, {QStringLiteral("ICU"), QStringLiteral("sudo apt-get install --reinstall libicu72")}},
        {true, false, {QStringLiteral("č, ć, đ, š i ž"), QStringLiteral("sudo apt-get install fonts-dejavu-core")}},
        {false, false, {QStringLiteral("libicu72"), QStringLiteral("fonts-dejavu-core")}},
    };
    for (const Case &c : cases) {
        // Recorded calls pile up otherwise, and the check for exactly one dialog would fail from
        // the second case on.
        env.dialogs.clear();
        shell::SerbianSupport support;
        support.collation = c.collation;
        support.letters = c.letters;
        EXPECT_TRUE(shell::SetupLocale(support));
        ASSERT_EQ(env.dialogs.calls().size(), 1);
        EXPECT_EQ(env.dialogs.calls()[0].caption, QStringLiteral("Upozorenje"));
        EXPECT_EQ(env.dialogs.calls()[0].kind, pel::MessageKind::Warning);
        const QString text = env.dialogs.calls()[0].text;
        EXPECT_FALSE(text.contains(QStringLiteral("windows"), Qt::CaseInsensitive));
        for (const QString &m : c.mentions)
            EXPECT_TRUE(text.contains(m)) << text.toStdString();
    }
    // The default locale belongs to the process, so later tests would otherwise run with the
    // Serbian one.
    QLocale::setDefault(QLocale::c());
}

// Checks that only the header memos change when a description is rewritten, and that the text read
// back equals the text written.
TEST(ReportDescription, HeaderMemosAreReadAndWrittenInPlace)
{
    const QString builtIn = shell::BuiltInReportDescription();
    EXPECT_TRUE(builtIn.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>")));
    EXPECT_EQ(shell::ReadHeaderMemo(builtIn),
              QStringLiteral("{Delatnost} {Ime}\n{PostanskiBroj} {Grad}, {Adresa}   {Telefoni}\n{BankovniRacuni}\n"
                             "PIB: {PIB}   Matični broj: {MaticniBroj}   Šifra delatnosti: {SifraDelatnosti}"));
    bool ok = false;
    // The sequence ]]> would end a CDATA section early, so getting it back unchanged shows that
    // the writer handles it. The letters and the line break must survive too.
    const QString changed = shell::WriteHeaderMemo(builtIn, QStringLiteral("Nov ]]> tekst\nšđ"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(changed.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>")));
    EXPECT_EQ(shell::ReadHeaderMemo(changed), QStringLiteral("Nov ]]> tekst\nšđ"));
    // These two values lie outside the memo and show that the rest of the description is carried
    // over.
    EXPECT_TRUE(changed.contains(QStringLiteral("reportPellora.rav")));
    EXPECT_TRUE(changed.contains(QStringLiteral("<rd:width>5.3</rd:width>")));

    // Later component wins on reading; both are written.
    const QString two = QStringLiteral(
        "<rd:reportproject xmlns:rd=\"urn:x\"><rd:page pagename=\"GlobalPage\">"
        "<rd:component componentname=\"HeaderMemo\"><rd:data>prvi</rd:data></rd:component>"
        "<rd:component componentname=\"Other\"><rd:data>ostaje</rd:data></rd:component>"
        "<rd:component componentname=\"HeaderPartnerMemo\"><rd:data>drugi</rd:data></rd:component></rd:page>"
        "</rd:reportproject>");
    // HeaderMemo holds prvi and HeaderPartnerMemo, which comes later, holds drugi, so drugi is
    // read. Writing isto replaces both, hence the count of 2, while the component named Other
    // keeps ostaje.
    EXPECT_EQ(shell::ReadHeaderMemo(two), QStringLiteral("drugi"));
    const QString both = shell::WriteHeaderMemo(two, QStringLiteral("isto"));
    EXPECT_EQ(both.count(QStringLiteral("isto")), 2);
    EXPECT_TRUE(both.contains(QStringLiteral("ostaje")));

    // A damaged stored description no longer blocks the save: the header is saved repaired.
    const QString repaired = shell::WriteHeaderMemo(QStringLiteral("<nije"), QStringLiteral("x\x01"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(shell::ReadHeaderMemo(repaired, &ok), QStringLiteral("x"));
    EXPECT_TRUE(ok);
    // Reading doesn't repair: the same damaged text that could be written over still reports
    // failure here.
    shell::ReadHeaderMemo(QStringLiteral("<nije"), &ok);
    EXPECT_FALSE(ok);
}
