// Representative rows for the layouts of the report folder: every data view a layout reads gets
// the fields its components name, filled with values of the width real prints have (long product
// and partner names, amounts in the hundreds of thousands, three groups), and every parameter a
// layout shows gets a text of its usual length. Used by the layout tests and the benchmark.
#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <map>
#include <memory>

#include "engine/ReportProject.h"
#include "TestSource.h"

namespace layoutsamples {

// The report folder of the build (copied beside the program) or of the source tree.
inline QString reportFolder()
{
    // The folder is recognised by this one layout, so a directory that is merely called report
    // does not match.
    const QString probe = QStringLiteral("report/reports/OutputDocumentReport.xml");
    // The program's directory is tried before the current one, so a copy beside the binary wins
    // over the source tree.
    QStringList starts{QCoreApplication::applicationDirPath(), QDir::currentPath()};
    for (const QString &start : starts) {
        QDir d(start);
        // Looks in the start directory and up to five of its parents; cdUp() ends the climb early
        // at the root.
        for (int up = 0; up < 6; ++up) {
            if (QFileInfo::exists(d.filePath(probe)))
                return d.filePath(QStringLiteral("report"));
            if (!d.cdUp())
                break;
        }
    }
    // An empty string means not found, and openProject() turns it into false.
    return {};
}

// What one layout reads: data views with their fields, and parameters.
struct LayoutNeeds {
    std::map<QString, QString> views; // view -> connection
    // Keyed by view name. bind() makes one column for each of these fields.
    std::map<QString, QSet<QString>> fields;
    // A subset of fields: scanLayout() adds a name here only after adding it there.
    std::map<QString, QSet<QString>> numericFields;
    // Names without their "Param." prefix, as setParam() receives them.
    QSet<QString> params;
    QString groupField; // one group key per view is enough for samples
    // Filled in two steps: first keyed by data band name, then also by view name, which is the key
    // bind() looks up.
    std::map<QString, QString> groupKeys;
};

// Collects what a layout refers to by reading its XML twice. The first pass gathers views, fields,
// parameters and group keys; the second ties each group key to a view, which works wherever the
// group band stands relative to its data band. Malformed XML ends a pass early, and what was found
// up to that point is kept.
inline LayoutNeeds scanLayout(const QByteArray &xml)
{
    LayoutNeeds n;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = r.attributes();
        const QString tag = r.name().toString();
        if (tag == QLatin1String("dataview")) {
            n.views[a.value(QLatin1String("name")).toString()] = a.value(QLatin1String("connection")).toString();
            continue;
        }
        const QString view = a.value(QLatin1String("dataview")).toString();
        if (a.hasAttribute(QLatin1String("groupkey"))) {
            // A group band belongs to the data band named as its controller; that band's view is
            // found below by name, so remember the key for every view and sort out later.
            n.groupKeys[a.value(QLatin1String("controller")).toString()] = a.value(QLatin1String("groupkey")).toString();
        }
        const QString field = a.value(QLatin1String("datafield")).toString();
        if (field.isEmpty())
            continue;
        // A format marks a number, and so does a calculation. Counting is the exception, because
        // any field can be counted, even a text.
        const bool numeric = a.hasAttribute(QLatin1String("format")) || tag == QLatin1String("calcop")
                             || (tag == QLatin1String("calctext") && a.value(QLatin1String("calc")) != QLatin1String("count"));
        // A datafield can join several parts with &. For example, name & ', ' & Param.TitlePar
        // gives the field name and the parameter TitlePar, while the quoted literal is skipped.
        for (QString part : field.split(QLatin1Char('&'))) {
            part = part.trimmed();
            if (part.isEmpty() || part.startsWith(QLatin1Char('\'')) || part.startsWith(QLatin1String("Report.")))
                continue;
            if (part.startsWith(QLatin1String("PIVar.")))
                continue;
            if (part.startsWith(QLatin1String("Param."))) {
                // Drops the six characters of "Param.".
                n.params.insert(part.mid(6));
                continue;
            }
            QString v = view, f = part;
            const int dot = part.indexOf(QLatin1Char('.'));
            // A part can name its own view: ItemsDataView.name overrides the component's dataview
            // attribute. A dot in first place does not count as a view prefix.
            if (dot > 0) {
                v = part.left(dot);
                f = part.mid(dot + 1);
            }
            // Without a view there is no source that could hold the field.
            if (v.isEmpty())
                continue;
            n.fields[v].insert(f);
            if (numeric)
                n.numericFields[v].insert(f);
        }
    }
    // Group keys: attach to the data band's view.
    QXmlStreamReader r2(xml);
    while (!r2.atEnd()) {
        if (r2.readNext() != QXmlStreamReader::StartElement || r2.name() != QLatin1String("databand"))
            continue;
        const auto a = r2.attributes();
        // Group bands name their controller, so the key is looked up by the data band's name.
        auto it = n.groupKeys.find(a.value(QLatin1String("name")).toString());
        if (it != n.groupKeys.end()) {
            const QString view = a.value(QLatin1String("dataview")).toString();
            // The key becomes a column even if no component prints it, since grouping has to read
            // it.
            n.fields[view].insert(it->second);
            n.groupKeys[view] = it->second;
        }
    }
    return n;
}

// Matches any name that contains "date", in any letter case. bind() asks only after the numeric
// and integer checks have failed.
inline bool isDateField(const QString &f)
{
    const QString l = f.toLower();
    return l.contains(QLatin1String("date")) || l == QLatin1String("date") || l.endsWith(QLatin1String("expiry"));
}

inline bool isIntField(const QString &f)
{
    // Whole names, compared in lower case, so a longer name that contains one of them is not an
    // integer field.
    static const QSet<QString> ints{QStringLiteral("index"), QStringLiteral("interestdays"),
                                    QStringLiteral("daysoutvalute"), QStringLiteral("casherrandnumber"),
                                    QStringLiteral("warranty")};
    return ints.contains(f.toLower());
}

// Derives a value from the field name and row alone, so repeated runs print the same numbers. The
// first matching name decides: a PriceRebate would get a percentage, not a price.
inline double sampleNumber(const QString &field, int row)
{
    const QString l = field.toLower();
    // Scatters the rows over 0 to 999: row 0 gives 13 and row 1 gives 932. The product stays
    // within a 32-bit int up to about row 271,000.
    const int k = (row * 7919 + 13) % 1000;
    if (l.contains(QLatin1String("rate")) || l == QLatin1String("taxvalue") || l == QLatin1String("intax"))
        return (row % 3 == 0) ? 10 : 20;
    // Whole percentages from 0 to 24.
    if (l.contains(QLatin1String("rebate")) || l == QLatin1String("margin"))
        return (k % 25);
    // From 1 to 480.75 in quarter steps; row 0 gives 1 + 13 + 0.25 = 14.25.
    if (l.contains(QLatin1String("quantity")) || l.startsWith(QLatin1String("amount")) || l.contains(QLatin1String("mass")))
        return 1 + (k % 480) + (k % 4) * 0.25;
    // From 35 to a little over 14,000; row 0 gives 35 + 481 / 1.7, about 317.94.
    if (l.contains(QLatin1String("price")) || l == QLatin1String("cost"))
        return 35 + (k * 37 % 24000) / 1.7;
    // Everything else is a money total with two decimals, up to about 180,000: row 0 gives 150 +
    // 129649 + 0.13 = 129799.13.
    return 150 + (k * 9973 % 180000) + (k % 100) / 100.0;
}

// Picks a text by the words in the field name, and the first match wins. The order therefore
// matters: barcode has to come before code, or barcodes would get the short code value.
inline QString sampleText(const QString &field, int row, const QString &group)
{
    const QString l = field.toLower();
    // Twelve consecutive rows share a group value, so the default 36 rows form groups A, B and C.
    // Rows of one group must stay adjacent, or its header would print again.
    if (!group.isEmpty() && field.compare(group, Qt::CaseInsensitive) == 0)
        return QStringLiteral("Grupa %1 - %2").arg(QChar(u'A' + row / 12 % 3)).arg(field);
    if (l.contains(QLatin1String("productname")) || l == QLatin1String("description") || l.contains(QLatin1String("note"))
        || l == QLatin1String("subject"))
        return QStringLiteral("Čokoladni desert sa lešnikom i višnjom, pakovanje %1 g (kartonska kutija)").arg(100 + row);
    if (l.contains(QLatin1String("partner")) || l == QLatin1String("recipient") || l == QLatin1String("company")
        || l == QLatin1String("importer"))
        return QStringLiteral("Preduzeće za trgovinu i usluge Primer %1 d.o.o. Novi Sad").arg(row + 1);
    if (l.contains(QLatin1String("barcode"))) {
        // Twelve digits, too large for a 32-bit int, hence the LL suffixes.
        QString d = QString::number(860000000000LL + row * 7919LL);
        int sum = 0;
        // EAN-13 weights the digits 1, 3, 1, 3 from the left. For row 0 the sum is 8 + 6 * 3 = 26,
        // so the check digit is 4 and the code 8600000000004.
        for (int i = 0; i < 12; ++i)
            sum += d[i].digitValue() * (i % 2 ? 3 : 1);
        // The outer % 10 turns a result of 10 into 0 when the sum is already a multiple of ten.
        return d + QString::number((10 - sum % 10) % 10);
    }
    if (l.contains(QLatin1String("code")))
        return QStringLiteral("%1").arg(10000 + row * 37);
    if (l.contains(QLatin1String("unit")))
        return QStringLiteral("kom");
    if (l.contains(QLatin1String("account")))
        return QStringLiteral("160-0000000123456-78");
    if (l == QLatin1String("number") || l == QLatin1String("document") || l.contains(QLatin1String("documentname"))
        || l.contains(QLatin1String("documentdescription")) || l.contains(QLatin1String("docdescription")))
        return QStringLiteral("R-2026-%1").arg(1000 + row, 6, 10, QLatin1Char('0'));
    if (l.contains(QLatin1String("address")))
        return QStringLiteral("Bulevar oslobođenja %1").arg(10 + row);
    if (l.contains(QLatin1String("city")))
        return QStringLiteral("Novi Sad");
    if (l.contains(QLatin1String("zip")))
        return QStringLiteral("21000");
    if (l.contains(QLatin1String("phone")))
        return QStringLiteral("021/555-0123");
    // Unrecognised fields print their own name and row number, which makes them easy to trace on
    // the page.
    return QStringLiteral("%1 %2").arg(field).arg(row + 1);
}

// Views with one or two rows keep that count even when bind() is given an override, because it
// replaces only counts above 2.
inline int sampleRowCount(const QString &view)
{
    if (view == QLatin1String("DocumentDataView") || view == QLatin1String("BankStatementDataView")
        || view == QLatin1String("SalaryDataView") || view == QLatin1String("CRMCustomerActivityDataView"))
        return 1;
    if (view == QLatin1String("DocumentVATDataView"))
        return 2;
    if (view == QLatin1String("DocumentKasaSkontoDataView"))
        return 1;
    if (view == QLatin1String("SalaryPaymentErrandsDataView"))
        return 5;
    if (view == QLatin1String("CRMOpportunityDataView") || view == QLatin1String("POPDVIDataView")
        || view == QLatin1String("POPDVPDataView") || view == QLatin1String("PartnerCompensationDataView"))
        return 8;
    if (view == QLatin1String("VATDataView"))
        return 10;
    // Three groups of twelve, matching the group text in sampleText().
    return 36;
}

// Known names get a fixed text; other names are matched by the words they contain.
inline QString sampleParam(const QString &name)
{
    static const std::map<QString, QString> known{
        {"TitlePar", "Račun - otpremnica broj 2026-001234"}, {"NamePar", "Trgovina na veliko Primer d.o.o."},
        {"DatePar", "17.12.2026"}, {"SecondDatePar", "31.12.2026"}, {"ThirdDatePar", "17.12.2026"},
        {"DateCaptionPar", "Datum prometa dobara i usluga"}, {"SecondDateCaptionPar", "Datum valute"},
        {"IssuePlacePar", "Novi Sad"}, {"PartnerNamePar", "Preduzeće za trgovinu Primer d.o.o."},
        {"PartnerAddressPar", "Bulevar oslobođenja 123"}, {"PartnerZipPar", "21000"}, {"PartnerCityPar", "Novi Sad"},
        {"PartnerCodePar", "101234567"}, {"PartnerNumberPar", "08123456"}, {"PartnerPhonePar", "021/555-0123"},
        {"PartnerFaxPar", "021/555-0124"}, {"PartnerContactPersonPar", "Petar Petrović"},
        {"PartnerDescriptionPar", "Isporuka radnim danima od 8 do 16 časova"},
        {"CashPrevTotalPar", "1.234.567,89"}, {"CashTotalPar", "1.345.678,90"}, {"CashDebitCreditPar", "12.345,67"},
        {"CashValueStrPar", "jedanmiliontristočetrdesetpethiljadašestostotinasedamdesetosam dinara i 90/100"},
        {"DocumentPrepaidPar", "0,00"}, {"DocumentPostpaidPar", "1.234.567,89"},
        {"DocumentTypePar", "Tip računa: Konačni račun"}, {"DocumentKasaSkontoPercentPar", "2,00"},
        {"DocumentKasaSkontoDaysNumberPar", "8"}, {"DocumentTotalWeightPar", "1.234,50"},
        {"DocumentTotalGrossWeightPar", "1.301,75"}, {"DocumentTotalExcisePar", "0,00"},
        {"DocumentTotalOtherCurrencyValuePar", "10.520,33 EUR"}, {"CurrencyShortPar", "RSD"},
        {"UserCaptionPar", "Marko Marković"}, {"DriverNamePar", "Jovan Jovanović"}, {"DeliveryTypePar", "Kamion kupca"},
        {"UnpaidPartnerStatusPar", "Dužnik:"}, {"UnpaidBenefitPar", "našu"},
    };
    auto it = known.find(name);
    if (it != known.end())
        return it->second;
    if (name.contains(QLatin1String("Annotation")))
        return QStringLiteral("Molimo Vas da dugovanje izmirite u roku od osam dana od prijema ovog dopisa. U "
                              "suprotnom bićemo prinuđeni da pokrenemo postupak naplate.");
    if (name.contains(QLatin1String("Date")))
        return QStringLiteral("01.12.2026");
    // Takes off the last three characters, the Par ending the names above share: CityPar would
    // print "Tekst City".
    return QStringLiteral("Tekst %1").arg(name.left(name.size() - 3));
}

// The rows and parameters of one layout, bound into a project that has the layout open.
struct LayoutData {
    // Owns the rows. The project receives plain pointers to them, so this object must outlive its
    // use of the connections.
    std::map<QString, std::unique_ptr<TestSource>> sources;

    // Builds one source for each view, connects it, then sets the parameters. A rowsOverride of -1
    // keeps the sample counts, and 0 gives empty sources for the views it applies to.
    void bind(pel::ReportProject &project, const LayoutNeeds &needs, int rowsOverride = -1)
    {
        for (const auto &[view, conn] : needs.views) {
            auto src = std::make_unique<TestSource>();
            // needs is const, so a view without fields can't be read with operator[], which would
            // insert an entry.
            const QSet<QString> fields = needs.fields.count(view) ? needs.fields.at(view) : QSet<QString>();
            const QSet<QString> numeric = needs.numericFields.count(view) ? needs.numericFields.at(view) : QSet<QString>();
            const QString group = needs.groupKeys.count(view) ? needs.groupKeys.at(view) : QString();
            QStringList sorted(fields.begin(), fields.end());
            // QSet has no fixed order; sorting keeps the columns the same from run to run.
            sorted.sort();
            for (const QString &f : sorted) {
                QMetaType::Type t = QMetaType::QString;
                // Numeric use in the layout comes first, so a date-like name that is formatted or
                // summed still gets numbers.
                if (numeric.contains(f))
                    t = isIntField(f) ? QMetaType::Int : QMetaType::Double;
                else if (isIntField(f))
                    t = QMetaType::Int;
                else if (isDateField(f))
                    t = QMetaType::QDate;
                src->cols.push_back({f, t, {}, {}});
            }
            // With an override of 1000, a default view grows from 36 rows to 1000 while
            // DocumentDataView stays at 1.
            const int n = rowsOverride >= 0 && sampleRowCount(view) > 2 ? rowsOverride : sampleRowCount(view);
            for (int r = 0; r < n; ++r) {
                QVariantList row;
                for (const auto &c : src->cols) {
                    switch (c.type) {
                    case QMetaType::Double: row << sampleNumber(c.name, r); break;
                    // Cycles through 1 to 90.
                    case QMetaType::Int: row << (r % 90 + 1); break;
                    // Days stop at 28, so each month gets a valid date: row 13 gives 14.02.2026.
                    // The value is stored as formatted text although the column's type is a date.
                    case QMetaType::QDate: row << QDate(2026, 1 + r % 12, 1 + r % 28).toString(QStringLiteral("dd.MM.yyyy")); break;
                    default: row << sampleText(c.name, r, group); break;
                    }
                }
                src->rows.push_back(row);
            }
            // The pointer stays valid after the move below, because moving a unique_ptr leaves the
            // object where it is. When a view is bound again, the new source is connected before
            // the assignment destroys the old one.
            project.setConnection(conn, src.get());
            sources[view] = std::move(src);
        }
        // A copy, because the shared names are added and needs is const.
        QSet<QString> params = needs.params;
        // The shared title block and page footer of the project read these.
        for (const char *p : {"TitlePar", "DatePar", "NamePar"})
            params.insert(QString::fromLatin1(p));
        for (const QString &p : params)
            project.setParam(p, sampleParam(p));
    }
};

// A global page for runs where the report folder holds no project file of its own: the sections
// the layouts mirror, with the company header in the place the real project keeps it.
inline const char *fallbackProject()
{
    // The text goes to disk as it stands, so the XML declaration has to open the string: nothing
    // may precede it, not even a line break. The bitmaps name no image and only give their place
    // and size.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<reportproject>
  <page name="GlobalPage">
    <section name="HeaderSection" width="7.47" height="1.1">
      <bitmap name="MemorandumBitmap" left="0" top="0" width="7.47" height="1.05"/>
      <bitmap name="HeaderBitmap" left="0" top="0.1" width="2.4" height="0.9"/>
      <memo name="HeaderMemo" left="2.6" top="0.25" width="4.85" height="0.8" size="8">Trgovina na veliko Primer d.o.o.
21000 Novi Sad, Bulevar oslobođenja 1   021/555-000
160-0000000123456-78
PIB: 100000001   Matični broj: 08000001   Šifra delatnosti: 4690</memo>
    </section>
    <section name="HeaderPartnerSection" width="7.47" height="1.1">
      <bitmap name="HeaderPartnerBitmap" left="0" top="0.1" width="2.4" height="0.9"/>
      <memo name="HeaderPartnerMemo" left="2.6" top="0.25" width="4.85" height="0.8" size="8">Trgovina na veliko Primer d.o.o.
21000 Novi Sad, Bulevar oslobođenja 1   021/555-000
160-0000000123456-78
PIB: 100000001   Matični broj: 08000001   Šifra delatnosti: 4690</memo>
    </section>
    <section name="MainCaptionSection" width="7.47" height="0">
      <memo name="MainCaptionMemo" left="0" top="0" width="7.47" height="0" size="8"/>
    </section>
  </page>
</reportproject>
)";
}

// Opens a project over the report folder's layouts in a scratch folder; the global page is the
// report folder's own when it has a project file.
inline bool openProject(pel::ReportProject &project, const QString &scratch)
{
    // False means that no report folder was found or the fallback project could not be written.
    const QString folder = reportFolder();
    if (folder.isEmpty())
        return false;
    QDir().mkpath(scratch + QStringLiteral("/reports"));
    const QDir src(folder + QStringLiteral("/reports"));
    for (const QString &f : src.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        // QFile::copy does not overwrite, so an older copy is removed first. This lets a scratch
        // folder be used again and pick up changed layouts.
        QFile::remove(scratch + QStringLiteral("/reports/") + f);
        QFile::copy(src.filePath(f), scratch + QStringLiteral("/reports/") + f);
    }
    const QString real = folder + QStringLiteral("/project.xml");
    const QString target = scratch + QStringLiteral("/project.xml");
    // Removed for the same reason, and so that a fallback left by an earlier run can't stand in
    // for the folder's own project file.
    QFile::remove(target);
    if (QFileInfo::exists(real)) {
        QFile::copy(real, target);
    } else {
        // f closes at the end of this block, which flushes the text to disk before open() reads
        // it.
        QFile f(target);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(fallbackProject());
    }
    // The path has to be set before open(). The layouts were copied into the reports folder beside
    // this file.
    project.setProjectFile(target);
    project.open();
    return true;
}

}  // namespace layoutsamples
