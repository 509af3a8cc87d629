// The manifest's text forms, its loading and the version comparison.
#include <gtest/gtest.h>

#include "UpdateFixtures.h"
#include "UpdaterDM.h"
#include "Versions.h"

using namespace updtest;

// Each row gives the exact sign expected. The first two swap the same pair to check both
// directions, and they fail under a plain text comparison, where "9" sorts after "10".
TEST(Versions, CompareEveryPart)
{
    struct Case
    {
        const char *a;
        const char *b;
        int result;
    };
    const Case cases[] = {
        {"2.1.0.9", "2.1.0.10", -1},
        {"2.1.0.10", "2.1.0.9", 1},
        {"2.1.0.5", "2.1", 1}, // a published 2.1 updates nothing over 2.1.0.5
        {"2.1", "2.1.0.0", 0},
        // A text that runs out first still counts: its missing parts are zeros.
        {"1.0.0", "1.0.0.1", -1},
        {"1.0.0.1", "1.0.0", 1},
        {"0.0.0.0", "0.0.0.1", -1},
        {"", "1.0", -1},
        {"1.x.0", "1.0.0", -1}, // a part that is not a number counts as -1
        {"3.0.0.0", "3.0.0.0", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.result) << c.a << " vs " << c.b;
}

// Fixes the local manifest byte for byte and then loads it back. Lines are separated by a lone
// carriage return, and an item carries only its type, name, version and install path.
TEST(Manifest, LocalFormIsByteExact)
{
    // The initialisers are positional and the empty braces leave a member at its default, so
    // reordering the members of TUpdateItem would shift these values.
    QList<TUpdateItem> items(2);
    items[0] = {{}, QStringLiteral("common"), QStringLiteral("libpelcommon.so"), QStringLiteral("1.0.0.0"), {},
                QStringLiteral("/opt/torvane/libpelcommon.so"), {}, {}};
    items[1] = {{}, QStringLiteral("snapin"), QStringLiteral("bank.so"), QStringLiteral("0.0.0.0"), {},
                QStringLiteral("bank.so"), {}, {}};
    EXPECT_EQ(LocalManifestText(items),
              QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>\r<vnrtorvaneupdate version=\"1.0\">\r<items>"
                         "\r  <item itemtype=\"common\" name=\"libpelcommon.so\" version=\"1.0.0.0\">"
                         "<installpath>/opt/torvane/libpelcommon.so</installpath></item>"
                         "\r  <item itemtype=\"snapin\" name=\"bank.so\" version=\"0.0.0.0\">"
                         "<installpath>bank.so</installpath></item>"
                         "\r</items>\r</vnrtorvaneupdate>"));

    // The loader must accept the writer's own output, including line ends without a line feed.
    TUpdaterDM dm;
    ASSERT_TRUE(dm.LoadFromXML(LocalManifestText(items)));
    EXPECT_EQ(dm.version, QStringLiteral("1.0"));
    ASSERT_EQ(dm.item.size(), 2);
    EXPECT_EQ(dm.item[1].installpath, QStringLiteral("bank.so"));
    // The local form writes no additional files, so the list stays empty after loading.
    EXPECT_TRUE(dm.item[0].file.isEmpty());
}

// Covers both shapes of a published item: one with additional files, with and without a prompt,
// and one with none. The text is compared in full first, then loaded to see that the values
// survive.
TEST(Manifest, PublishedFormIsByteExactAndReadsBack)
{
    QList<TUpdateItem> items(2);
    items[0].itemtype = QStringLiteral("common");
    items[0].name = QStringLiteral("torvane");
    items[0].version = QStringLiteral("1.2.0.0");
    items[0].installpath = QStringLiteral("{app}\\torvane");
    items[0].downloadpath = QStringLiteral("http://h/torvane/common/torvane.zlib");
    items[0].sha256 = QStringLiteral("aa");
    TUpdateFile licence;
    licence.downloadpath = QStringLiteral("http://h/torvane/addfiles/licence.rtf.zlib");
    licence.installpath = QStringLiteral("{app}\\licence.rtf");
    licence.sha256 = QStringLiteral("bb");
    // Differs from the first file only by its prompt, whose quotes and ampersand have to be
    // escaped inside an attribute.
    TUpdateFile note = licence;
    note.prompt = QStringLiteral("Zameniti \"uslove\" & napomene?");
    items[0].file = {licence, note};
    // This item has no files and no hash: the writer leaves out the whole addfiles block but still
    // writes sha256 as an empty attribute.
    items[1].itemtype = QStringLiteral("updater");
    items[1].name = QStringLiteral("updater.so");
    items[1].version = QStringLiteral("0.0.0.0");
    items[1].installpath = QStringLiteral("{app}\\updater.so");
    items[1].downloadpath = QStringLiteral("http://h/torvane/updater/updater.so.zlib");

    const QByteArray text = PublishedManifestText(items);
    EXPECT_EQ(text,
              QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>\r<vnrtorvaneupdate version=\"1.0\">\r<items>"
                         "\r  <item itemtype=\"common\" name=\"torvane\" version=\"1.2.0.0\" sha256=\"aa\">"
                         "<installpath>{app}\\torvane</installpath>"
                         "<downloadpath>http://h/torvane/common/torvane.zlib</downloadpath>\r"
                         "    <addfiles>"
                         "\r      <file sha256=\"bb\"><downloadpath>http://h/torvane/addfiles/licence.rtf.zlib"
                         "</downloadpath><installpath>{app}\\licence.rtf</installpath></file>"
                         "\r      <file prompt=\"Zameniti &quot;uslove&quot; &amp; napomene?\" sha256=\"bb\">"
                         "<downloadpath>http://h/torvane/addfiles/licence.rtf.zlib"
                         "</downloadpath><installpath>{app}\\licence.rtf</installpath></file>"
                         "\r    </addfiles></item>"
                         "\r  <item itemtype=\"updater\" name=\"updater.so\" version=\"0.0.0.0\" sha256=\"\">"
                         "<installpath>{app}\\updater.so</installpath>"
                         "<downloadpath>http://h/torvane/updater/updater.so.zlib</downloadpath>\r</item>"
                         "\r</items>\r</vnrtorvaneupdate>"));

    TUpdaterDM dm;
    ASSERT_TRUE(dm.LoadFromXML(text));
    ASSERT_EQ(dm.item.size(), 2);
    ASSERT_EQ(dm.item[0].file.size(), 2);
    EXPECT_EQ(dm.item[0].file[0].prompt, QString()) << "a file without a prompt attribute has an empty prompt";
    // The escaped &quot; and &amp; must come back as the plain characters.
    EXPECT_EQ(dm.item[0].file[1].prompt, note.prompt);
    EXPECT_EQ(dm.item[0].file[1].installpath, QStringLiteral("{app}\\licence.rtf"));
    EXPECT_EQ(dm.item[1].downloadpath, items[1].downloadpath);
    // Comparing addresses shows that FindItem returns a pointer to the element in the list, not to
    // a copy, so it must not be kept over a new load.
    EXPECT_EQ(dm.FindItem(QStringLiteral("updater.so")), &dm.item[1]);
    EXPECT_EQ(dm.FindItem(QStringLiteral("Updater.so")), nullptr) << "names match in exact case";
}

// Goes through loading limits, refusals and the single-byte fallback on one TUpdaterDM, so each
// load also has to replace the state left by the one before.
TEST(Manifest, LoadingCutsNamesAndRefusesWhatIsNotAManifest)
{
    TUpdaterDM dm;
    ASSERT_TRUE(dm.LoadFromXML("<vnrtorvaneupdate version=\"1.0\"><items><item itemtype=\"snapin\" "
                               "name=\"averyveryverylongpackagename.so\" version=\"1.2.3.4.5.6.7.8.9\">"
                               "<installpath>x</installpath></item></items></vnrtorvaneupdate>"));
    ASSERT_EQ(dm.item.size(), 1);
    // Names are cut to 20 characters, which here also takes away the ".so" ending.
    EXPECT_EQ(dm.item[0].name, QStringLiteral("averyveryverylongpac"));
    // Of the 17 characters given, 15 are kept, so the ninth part is lost together with its dot.
    EXPECT_EQ(dm.item[0].version, QStringLiteral("1.2.3.4.5.6.7.8"));

    // In order: no text at all, badly nested tags, a wrong root element, a root without an items
    // element, and a document type.
    const QByteArray refused[] = {
        "",
        "<vnrtorvaneupdate><items><item></items></vnrtorvaneupdate>",
        "<other version=\"1.0\"><items/></other>",
        "<vnrtorvaneupdate version=\"1.0\"/>",
        // Entities are never expanded: a manifest with a document type is refused.
        "<?xml version=\"1.0\"?><!DOCTYPE v [<!ENTITY e \"x\">]><vnrtorvaneupdate version=\"1.0\"><items>"
        "<item itemtype=\"common\" name=\"&e;\" version=\"1\"/></items></vnrtorvaneupdate>",
    };
    for (const QByteArray &text : refused) {
        EXPECT_FALSE(dm.LoadFromXML(text)) << text.constData();
        // The first refusal follows a load that left one item, so this proves that a failed load
        // empties the list instead of keeping old items.
        EXPECT_TRUE(dm.item.isEmpty());
    }
    // A manifest written on Windows in its single-byte code page.
    ASSERT_TRUE(dm.LoadFromXML("<vnrtorvaneupdate version=\"1.0\"><items><item itemtype=\"common\" name=\"a\" "
                               "version=\"1\" prompt=\"\x8a\x9e\"><installpath>x</installpath></item></items>"
                               "</vnrtorvaneupdate>"));
    // The bytes 8A and 9E cannot stand alone in UTF-8 and the text declares no encoding, so the
    // loader has to read them in the Windows code page, where they are Š and ž.
    EXPECT_EQ(dm.item[0].prompt, QStringLiteral("Šž"));
}

// Named, decimal and hexadecimal forms are decoded: 269 is č and hexadecimal 107 is ć. An unknown
// name and a bare ampersand stay as written instead of being dropped.
TEST(Manifest, PromptsAreDecoded)
{
    EXPECT_EQ(DecodeHtmlCharacters(QStringLiteral("A&amp;B &lt;x&gt; &quot;q&quot; &#269;&#x107; &unknown; &")),
              QStringLiteral("A&B <x> \"q\" čć &unknown; &"));
}
