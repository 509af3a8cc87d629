// The report description: the binding over its XML, the built-in description, placeholders and
// the rules by component type.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ReportDescription.h"
#include "engine/ReportProject.h"

using namespace pel;

namespace {

// Builds a small project in memory, so the description tests need no report folder. Its starting
// values differ from those the descriptions set: both header memos stand at 1, 1 with size 1 by 1,
// and the band at left 0.3. A value that was written and a value that was left alone can therefore
// be told apart in the checks.
std::unique_ptr<ReportProject> project()
{
    auto p = std::make_unique<ReportProject>();
    p->loadProjectXml(R"(<reportproject>
  <page name="GlobalPage">
    <fontmaster name="MainFont" font="DejaVu Sans" size="8"/>
    <section name="HeaderSection" left="0" top="0" width="7" height="1.2">
      <memo name="HeaderMemo" left="1" top="1" width="1" height="1"/>
      <memo name="HeaderPartnerMemo" left="1" top="1" width="1" height="1"/>
      <text name="TitleText" left="1" top="1" width="1" height="0.3" text="x"/>
      <hline name="Line" left="0" top="0.5" width="7" linewidth="1"/>
    </section>
  </page>
  <report name="R">
    <page name="MainPage">
      <region name="Region" left="0.5" top="0.5" width="7" height="10">
        <band name="Band" left="0.3" top="0.3" width="2" height="0.5"/>
        <databand name="Data" height="0.2"/>
      </region>
    </page>
  </report>
</reportproject>)",
                      "test");
    return p;
}

// The keys are the internal names, while the descriptions ask for the same values through Serbian
// placeholders: {ime} takes "name", {GRAD} takes "city" and {PIB} takes "code".
CompanyInfo company()
{
    return {{"name", "Torvane d.o.o."}, {"bransh", "Trgovina"}, {"zip", "21000"}, {"city", "Novi Sad"},
            {"address", "Bulevar 1"},  {"telephone", "021/123"}, {"bankaccount", "160-1-11"},
            {"code", "100200300"},      {"number", "0800"},       {"branshcode", "4690"}};
}

}  // namespace

TEST(ReportDescriptionTest, BuiltInDescriptionFillsTheHeaderMemos)
{
    auto p = project();
    applyReportDescription(*p, defaultReportDescription(), company());
    // Both memos must come out the same, so the built-in description has to carry one component
    // for each of them.
    for (const char *name : {"HeaderMemo", "HeaderPartnerMemo"}) {
        ReportComponent *m = p->findComponent("GlobalPage", name);
        ASSERT_NE(m, nullptr);
        EXPECT_DOUBLE_EQ(m->left, 2.6);
        EXPECT_DOUBLE_EQ(m->top, 0.25);
        EXPECT_DOUBLE_EQ(m->height, 0.9);
        EXPECT_DOUBLE_EQ(m->width, 5.3);
        // Lines are parted by CR LF here. Data that went through XML comes back with bare LF, so
        // the two kinds of text must not be compared directly.
        EXPECT_EQ(m->text, QString::fromUtf8("Trgovina Torvane d.o.o.\r\n21000 Novi Sad, Bulevar 1   021/123\r\n"
                                             "160-1-11\r\nPIB: 100200300   Matični broj: 0800   Šifra delatnosti: 4690"));
    }
}

TEST(ReportDescriptionTest, TypeRulesPlaceholdersAndStrictNumbers)
{
    auto p = project();
    // The declaration says windows-1250, but the text is already a decoded QString. The reader
    // must not decode it a second time by that declaration, or the Š in TitleText would be lost.
    const QString xml = QString::fromUtf8(R"(<?xml version="1.0" encoding="windows-1250"?>
<rd:reportproject xmlns:rd="urn:x" reportprojectname="a" reportprojectversion="1.0.0.0">
 <rd:page pagename="GlobalPage">
  <rd:component componentname="HeaderMemo" componenttype="TRaveMemo"><rd:left>0.5</rd:left><rd:top>0.1</rd:top>
   <rd:height>0.7</rd:height><rd:width>6</rd:width><rd:data><![CDATA[{ime} - {GRAD} {Faks}]]></rd:data></rd:component>
  <rd:component componentname="TitleText" componenttype="TRaveText"><rd:left>2</rd:left><rd:top>x</rd:top>
   <rd:height>5</rd:height><rd:width>3</rd:width><rd:data>Naslov Š</rd:data></rd:component>
  <rd:component componentname="MainFont" componenttype="TRaveFontMaster"><rd:height>9.75</rd:height><rd:data>Arial</rd:data></rd:component>
  <rd:component componentname="Missing" componenttype="TRaveText"/>
 </rd:page>
 <rd:page pagename="R.MainPage">
  <rd:component componentname="Band" componenttype="TRaveBand"><rd:left>4</rd:left><rd:top>4</rd:top>
   <rd:height>0.8</rd:height><rd:width>4</rd:width></rd:component>
  <rd:component componentname="Data" componenttype="TRaveDataBand"><rd:height>0.3</rd:height><rd:data>3</rd:data></rd:component>
 </rd:page>
 <rd:page pagename="Nope.MainPage"><rd:component componentname="Band" componenttype="TRaveBand"/></rd:page>
</rd:reportproject>)");
    // The component "Missing" and the page "Nope.MainPage" match nothing in the project. Getting
    // past this line shows that unknown names are passed over and the rest is still applied.
    applyReportDescription(*p, Getreportproject(xml), company());
    // Placeholder names match in either letter case. {Faks} has no value and becomes empty text,
    // which leaves the space before it at the end.
    EXPECT_EQ(p->findComponent("GlobalPage", "HeaderMemo")->text, "Torvane d.o.o. - Novi Sad ");
    ReportComponent *t = p->findComponent("GlobalPage", "TitleText");
    EXPECT_EQ(t->text, QString::fromUtf8("Naslov Š"));
    EXPECT_DOUBLE_EQ(t->height, 0.3); // a text takes no height
    EXPECT_DOUBLE_EQ(t->top, 0);      // not a number reads as 0
    EXPECT_DOUBLE_EQ(t->left, 2);
    ReportComponent *f = p->findComponent("GlobalPage", "MainFont");
    // For a font master the data is the font family and the height is the point size.
    EXPECT_EQ(f->font.family, "Arial");
    // The fraction is dropped: 9.75 gives 9, where rounding would give 10.
    EXPECT_EQ(f->font.size, 9);
    ReportComponent *b = p->findComponent("R.MainPage", "Band");
    EXPECT_DOUBLE_EQ(b->height, 0.8);
    EXPECT_DOUBLE_EQ(b->left, 0.3); // a band takes no position
    // For a data band the data is the number of columns.
    EXPECT_EQ(p->findComponent("R.MainPage", "Data")->columns, 3);

    // The data of a line has to be a number, and a word there raises an error. This is stricter
    // than a position, where "x" simply read as 0 above.
    const QString badLine = R"(<reportproject><page pagename="GlobalPage"><component componentname="Line"
        componenttype="TRaveHLine"><data>debela</data></component></page></reportproject>)";
    EXPECT_THROW(applyReportDescription(*p, Getreportproject(badLine), company()), ReportError);
    // Broken XML already fails while it is read, before there is anything to apply to a project.
    EXPECT_THROW(Getreportproject("<reportproject><page>"), ReportError);
}

TEST(ReportDescriptionTest, WrittenInWindows1250AndReadBack)
{
    TXMLReportprojectType d = defaultReportDescription();
    const QByteArray bytes = d.SaveToBytes();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"windows-1250\"?>")) << bytes.left(60).toStdString();
    EXPECT_TRUE(bytes.contains("<rd:reportproject"));
    // In UTF-8 the letter would take two bytes, so this proves that the bytes really follow the
    // encoding named in the declaration.
    EXPECT_TRUE(bytes.contains(QByteArray("Mati") + char(0xE8) + "ni")); // č in windows-1250
    QTemporaryDir dir;
    d.SaveToFile(dir.filePath("ReportDescription.xml"));
    TXMLReportprojectType back = Loadreportproject(dir.filePath("ReportDescription.xml"));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Page(0).Pagename(), "GlobalPage");
    ASSERT_EQ(back.Page(0).Count(), 2);
    EXPECT_EQ(back.Page(0).Component(1).Componentname(), "HeaderPartnerMemo");
    EXPECT_DOUBLE_EQ(back.Page(0).Component(1).Width(), 5.3);
    EXPECT_TRUE(back.Page(0).Component(0).Data().contains(QString::fromUtf8("Šifra delatnosti")));
    // XML() and the file are two ways out of the same description. Both results have been through
    // the reader, so their line ends are normalised alike and the data can be compared as it is.
    TXMLReportprojectType fromText = Getreportproject(d.XML());
    EXPECT_EQ(fromText.Page(0).Component(0).Data(), back.Page(0).Component(0).Data());
    EXPECT_EQ(fromText.Reportprojectname(), "reportPellora.rav");
}

// A header pasted with control characters or a "]]>" still gives a description that reads back:
// what XML cannot hold is left out, the rest is kept as typed.
TEST(ReportDescriptionTest, PastedControlCharactersAndSectionEndsStayReadable)
{
    // The first literal is split after \x01 and \x1F because B and C are hex digits and would
    // otherwise be taken into the escape. The fourth case holds half a surrogate pair and 0xFFFE,
    // neither of which is a legal XML character; the fifth holds a whole pair, which is legal and
    // must stay.
    const struct {
        QString typed, stored;
    } cases[] = {
        {QStringLiteral("A\x01" "B\x1F" "C"), QStringLiteral("ABC")},
        {QStringLiteral("kraj ]]> i dalje"), QStringLiteral("kraj ]]> i dalje")},
        {QStringLiteral("red\r\n\tdrugi"), QStringLiteral("red\n\tdrugi")}, // XML reads line ends as LF
        {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xFFFE), QStringLiteral("ab")},
        {QStringLiteral("znak ") + QString::fromUcs4(U"\U0001F600"), QStringLiteral("znak ") + QString::fromUcs4(U"\U0001F600")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TXMLReportprojectType d = defaultReportDescription();
        // memo is a separate object, yet what is set on it has to show up in d.XML(). The
        // component types therefore act as handles on the description and not as detached copies.
        TXMLComponentType memo = d.Page(0).Component(0);
        memo.SetData(c.typed);
        // Names are cleaned in the same way as data, otherwise the component would no longer be
        // found under "HeaderMemo".
        memo.SetComponentname(QStringLiteral("Header\x02Memo"));
        TXMLReportprojectType back;
        ASSERT_NO_THROW(back = Getreportproject(d.XML()));
        EXPECT_EQ(back.Page(0).Component(0).Data(), c.stored);
        EXPECT_EQ(back.Page(0).Component(0).Componentname(), "HeaderMemo");
    }
}

// A description an older version stored damaged still prints, and is repaired on the next save.
TEST(ReportDescriptionTest, DamagedStoredDescriptionIsReadRepaired)
{
    const QString good = defaultReportDescription().XML();
    // replace() changes the string it is called on, and at every occurrence, so each damaged text
    // starts from a fresh copy of the good one.
    const QString control = QString(good).replace(QStringLiteral("{Ime}"), QStringLiteral("{Ime}\x01"));
    const QString sectionEnd = QString(good).replace(QStringLiteral("{Ime}"), QStringLiteral("{Ime}]]>x"));
    // Shows first that the strict reader refuses both texts; without that, the repair below would
    // prove nothing.
    ASSERT_THROW(Getreportproject(control), ReportError);
    ASSERT_THROW(Getreportproject(sectionEnd), ReportError);
    for (const QString &damaged : {control, sectionEnd}) {
        TXMLReportprojectType d = repairedReportDescription(damaged);
        ASSERT_EQ(d.Count(), 1);
        // The second component must survive too: a repair that stopped at the first damaged place
        // would lose it.
        EXPECT_EQ(d.Page(0).Component(1).Componentname(), "HeaderPartnerMemo");
        EXPECT_TRUE(d.Page(0).Component(1).Data().contains(QStringLiteral("{PIB}")));
        auto p = project();
        ASSERT_NO_THROW(applyReportDescription(*p, d, company()));
        EXPECT_TRUE(p->findComponent("GlobalPage", "HeaderPartnerMemo")->text.contains("100200300"));
        // The repaired description has to be editable and must write XML that the strict reader
        // accepts again.
        d.Page(0).Component(0).SetData(QStringLiteral("novo"));
        EXPECT_EQ(Getreportproject(d.XML()).Page(0).Component(0).Data(), "novo");
    }
    // Text that holds no description at all gives the built-in one.
    EXPECT_EQ(repairedReportDescription(QStringLiteral("<nije")).XML(), good);
}
