// Reading a bank statement of 10,000 items with each of the seven statement readers. Each
// iteration also measures the reference on the same file: reading its bytes and cutting them
// into lines (text formats), or parsing it with bare libxml2 (XML formats); the counters give
// both times and their ratio, so the figure stays comparable on a busy machine.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <libxml/parser.h>

#include <chrono>
#include <functional>

#include "platform/CodePage.h"
#include "platform/DataSet.h"
#include "readers/FixedWidthStatementReaders.h"
#include "readers/ReaderSupport.h"
#include "readers/SitoStatementReader.h"
#include "readers/XmlStatementReaders.h"

using namespace bank;

namespace {

// Generates one statement file per format and times how long its reader takes to load it. The file
// functions build their text on first call, store it in a shared temporary folder and return the
// same path afterwards. runReader then runs the reference and the reader one after the other in
// each pass, checks the item count and reports the reader's time as the iteration time. Each BM_
// function only pairs a reader type with its file and a matching reference.
constexpr int kItems = 10'000;

// Lays out one fixed-width record from one-based column positions. Each text overwrites as many
// blanks as it is long, so the record keeps its width as long as position + length - 1 stays
// within it: {21, "05032024"} fills columns 21 to 28 and the next field can start at 29. Where
// fields overlap, the later one wins.
QString fixed(int width, std::initializer_list<std::pair<int, QString>> fields)
{
    QString line(width, QLatin1Char(' '));
    for (const auto &[position, text] : fields)
        line.replace(position - 1, text.size(), text);
    return line;
}

// Amount of item i as 15 digits padded with zeros: item 0 gives 000000000000100 and item 3 gives
// 000000000000211. The last item reaches 370063, so the width is never exceeded.
QString para(int i)
{
    return QString::number(100 + i * 37).rightJustified(15, QLatin1Char('0'));
}

QTemporaryDir &folder()
{
    // Created on first use and shared by all generated files; the destructor removes the folder
    // with its contents when the program ends.
    static QTemporaryDir dir;
    return dir;
}

QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = folder().filePath(name);
    QFile f(path);
    // Truncate lets a name be written again without leaving the tail of a longer earlier file.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

// This format is a pair of files, a header and its items. Only the header's path is returned; the
// items file is found from it through THalcomProvider::ItemsFileName, so both names and their
// common folder belong together.
QString halcomFile()
{
    // The lambda runs once, when the static is initialised. The benchmark library may call a
    // benchmark function several times while it settles the iteration count, and later calls then
    // reuse the file.
    static const QString path = [] {
        writeFile("IZVOD_COV.TXT", pel::toCodePage(fixed(147, {{3, "160000000001234567"}, {21, "05032024"}, {29, "04032024"},
                                                               {37, "000000000000012345"}, {61, "000000000000000000"},
                                                               {85, "000000000000000000"}, {103, "000000000000054321"},
                                                               {145, "042"}})));
        QString items;
        for (int i = 0; i < kItems; ++i)
            items += fixed(280, {{1, "205000000000098765"}, {19, i % 2 ? "20" : "10"}, {21, "05.03.24"}, {91, para(i)},
                                 {107, "1"}, {108, "89"}, {112, "97"}, {114, "11-22"}, {136, "97"},
                                 {138, QString::number(i)}, {160, "Uplata po fakturi broj " + QString::number(i)},
                                 {196, "Beograd"}, {206, "Kupac doo Čačak"}})
                   + "\r\n";
        writeFile("IZVOD.TXT", pel::toCodePage(items));
        return folder().filePath("IZVOD_COV.TXT");
    }();
    return path;
}

QString treasuryFile()
{
    static const QString path = [] {
        // The first record is the statement's header with its own column layout; the item records
        // that follow have the same width of 360.
        QString text = fixed(360, {{3, "840000000001234599"}, {146, "00000000000500000"}, {163, "00000000000250000"},
                                   {181, "00000000001250050"}, {209, "017"}, {217, "00000000001000050"}, {305, "20240306"}})
                     + "\r\n";
        // Two zeros in front of para widen the amount to 17 digits, columns 104 to 120, the same
        // width as the header's amounts.
        for (int i = 0; i < kItems; ++i)
            text += fixed(360, {{1, i % 2 ? "2" : "1"}, {3, "840000000000045678"}, {21, "Opština Šabac"}, {57, "Šabac"},
                                {73, "97"}, {75, "12-345"}, {98, "1"}, {99, "53"}, {104, "00" + para(i)}, {191, "97"},
                                {193, QString::number(i)}, {215, "Porez na imovinu"}, {251, "20240306"}})
                  + "\r\n";
        return writeFile("trezor.txt", pel::toCodePage(text));
    }();
    return path;
}

QString sitoFile()
{
    static const QString path = [] {
        // The header's amounts carry a thousands comma, as in 1,234.56, while the item amounts
        // below are written without one, so both notations are read.
        QString text = "160-0000000012345-67|5.3.2009|12|1,234.56|100.00|200.00|1,134.56|\r\n";
        // QString::arg replaces every occurrence of the lowest marker, so one call fills all the
        // %1 places and the next one %2. Item 0 gets the amount 1000.50.
        for (int i = 0; i < kItems; ++i)
            text += QStringLiteral("%1|Kupac doo|5.3.2009|205-0000000098765-43|189|Uplata po računu %1|drugi red|0.00|"
                                   "%2|97|55-%1|11|66-1|Niš|\r\n")
                        .arg(i)
                        .arg(QString::number(1000 + i) + ".50");
        return writeFile("sito.txt", pel::toCodePage(text));
    }();
    return path;
}

QString fxFile()
{
    static const QString path = [] {
        // The declared encoding has to agree with the bytes toCodePage writes, since the parser
        // decodes the names with diacritics by it.
        QString text = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<stmtrs><curdef>din</curdef>"
                       "<bankacctfrom><acctid>160000000001234567</acctid></bankacctfrom><stmtnumber>7</stmtnumber>\r\n"
                       "<banktranlist>\r\n";
        for (int i = 0; i < kItems; ++i)
            text += QStringLiteral("<stmttrn><trntype>CREDIT</trntype><fitid>%1</fitid><benefit>%2</benefit>"
                                   "<name>Đorđe Šćepić</name><city>Novi Sad</city><acctid>205-0000000098765-43</acctid>"
                                   "<bankid>205</bankid><dtposted>20240305</dtposted><trnamt>%3</trnamt>"
                                   "<purpose>Uplata %1</purpose><purposecode>289</purposecode><curdef>RSD</curdef>"
                                   "<payeerefnumber>97 12-%1</payeerefnumber></stmttrn>\r\n")
                        .arg(i)
                        .arg(i % 2 ? "credit" : "debit")
                        .arg(QString::number(1000 + i) + ".75");
        text += "</banktranlist>\r\n<ledgerbal><balamt>1000.00</balamt><dtasof>2024-03-04T00:00:00</dtasof></ledgerbal>"
                "<availbal><balamt>2250.75</balamt><dtasof>20240305120000</dtasof></availbal></stmtrs>\r\n";
        return writeFile("fx.xml", pel::toCodePage(text));
    }();
    return path;
}

// This format has no XML declaration and no single root, uses decimal commas, and its names hold a
// bare ampersand, which XML does not allow. BM_HalcomNovi therefore prepares a separate copy for
// the reference parser.
QString halcomNewFile()
{
    static const QString path = [] {
        QString text = "<TRRR>160000000001234567</TRRR><DATO>05.03.2024</DATO><STAS>1000,00</STAS><NOVS>2234,56</NOVS>"
                       "<NIZP>12</NIZP><OVAL>RSD</OVAL>\r\n";
        for (int i = 0; i < kItems; ++i)
            text += QStringLiteral("<APPPROMET><ZNESEK>%1,56</ZNESEK><OZNAKA>%2</OZNAKA><VIR>1</VIR>"
                                   "<RNAL>205000000000098765</RNAL><NNAL>Kupac & sin</NNAL><RPRE>160000000001234567</RPRE>"
                                   "<NPRE>Mi doo</NPRE><NAME>Faktura %3, rata 1</NAME><SODO>97 %3</SODO></APPPROMET>\r\n")
                        .arg(1000 + i)
                        .arg(i % 2 ? 2 : 1)
                        .arg(i);
        return writeFile("halcom.txt", pel::toCodePage(text));
    }();
    return path;
}

// One file serves both SAGA readers: each takes the elements of its own fields.
QString sagaText()
{
    QString text = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<TransakcioniRacunPrivredaIzvod>"
                   "<IzvodID>15</IzvodID><BrojIzvoda>15</BrojIzvoda><Partija>160-0000000012345-67</Partija>"
                   "<TipRacuna>Tekući</TipRacuna><OznakaValute>RSD</OznakaValute><DatumPocetka>04.03.2024</DatumPocetka>"
                   "<DatumIzvoda>05.03.2024</DatumIzvoda><PrethodnoStanje>100.5</PrethodnoStanje>"
                   "<NovoStanje>350.5</NovoStanje>\r\n";
    for (int i = 0; i < kItems; ++i) {
        // The amount goes to one side and zero to the other, by parity: item 1 has 101.25 in
        // Potrazuje, item 0 has 100.25 in Duguje.
        const QString amount = QString::number(100 + i) + ".25";
        text += QStringLiteral("<Stavke><DatumObrade>05.03.2024</DatumObrade><Opis3>Kupac Šabac</Opis3><Opis4>Šabac</Opis4>"
                               "<Opis5>205000000009876543</Opis5><Opis8>97-%1</Opis8><Opis9>Uplata %1</Opis9>"
                               "<NalogKorisnik>Kupac Šabac</NalogKorisnik><BrojRacunaPrimaocaPosiljaoca>205000000009876543"
                               "</BrojRacunaPrimaocaPosiljaoca><Opis>Uplata %1</Opis>"
                               "<Potrazuje>%2</Potrazuje><Duguje>%3</Duguje><DatumValute>05.03.2024</DatumValute></Stavke>\r\n")
                    .arg(i)
                    .arg(i % 2 ? amount : "0")
                    .arg(i % 2 ? QStringLiteral("0") : amount);
    }
    return text + "</TransakcioniRacunPrivredaIzvod>\r\n";
}

// Holds the same bytes as sagaFile, so the two SAGA readers can be compared with each other
// directly.
QString socgeFile()
{
    static const QString path = writeFile("soge.xml", pel::toCodePage(sagaText()));
    return path;
}

QString sagaFile()
{
    static const QString path = writeFile("saga.xml", pel::toCodePage(sagaText()));
    return path;
}

// The reference for text formats: the file's bytes as text, cut into lines.
void referenceLines(const QString &file)
{
    const QStringList lines = splitLines(decodeStatementText(readStatementFile(file)));
    benchmark::DoNotOptimize(lines.size());
}

// The reference for XML formats: the bytes parsed by bare libxml2 into a tree.
void referenceXml(const QString &file)
{
    const QByteArray bytes = readStatementFile(file);
    // No encoding is passed, so libxml2 takes it from the declaration. NONET forbids network
    // access, the two NO flags keep parser messages out of the benchmark's output, and BIG_LINES
    // allows line numbers beyond 65535. A failed parse returns null, which xmlFreeDoc accepts.
    xmlDoc *doc = xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), "ref.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES);
    benchmark::DoNotOptimize(doc);
    // Freed inside the reference, so releasing the tree counts towards its time.
    xmlFreeDoc(doc);
}

// The reader needs both files of the pair, so the reference has to read both as well.
void halcomReference(const QString &file)
{
    referenceLines(file);
    referenceLines(THalcomProvider::ItemsFileName(file));
}

// Measures Reader::Load against a reference passed in as a function. The reference receives the
// same path but may ignore it, as the one for the new Halcom format does.
template<class Reader>
void runReader(benchmark::State &state, const QString &file, const std::function<void(const QString &)> &reference)
{
    using Clock = std::chrono::steady_clock;
    // One reader serves all passes, so each Load has to replace the items of the one before; if
    // they piled up, the count check below would stop the run.
    Reader reader;
    double loadSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        reference(file);
        // This instant ends the reference and starts the load, so the two are timed back to back
        // in the same pass.
        const auto t1 = Clock::now();
        const bool ok = reader.Load(file);
        const auto t2 = Clock::now();
        // The items are looked at only after a successful load. A wrong count also stops the run,
        // because time spent on part of the file would look like a gain.
        if (!ok || reader.GetItems()->recordCount() != kItems) {
            state.SkipWithError(reader.GetLoadError().toStdString().c_str());
            break;
        }
        const double load = std::chrono::duration<double>(t2 - t1).count();
        // Only the load is handed over as the iteration's time. This works together with
        // UseManualTime in the registrations below; without that the reference would be counted in
        // the figure too.
        state.SetIterationTime(load);
        loadSeconds += load;
        referenceSeconds += std::chrono::duration<double>(t1 - t0).count();
    }
    const double n = static_cast<double>(state.iterations());
    // Guards the divisions: without completed passes or a measurable reference the three counters
    // are left out. With 3 passes, 0.06 s of loading and 0.03 s of reference they show 20 ms, 10
    // ms and a ratio of 2, taken from the totals and not averaged per pass.
    if (n > 0 && referenceSeconds > 0) {
        state.counters["load_ms"] = loadSeconds / n * 1000;
        state.counters["reference_ms"] = referenceSeconds / n * 1000;
        state.counters["ratio"] = loadSeconds / referenceSeconds;
    }
    state.counters["items"] = kItems;
}

void BM_PeximFX(benchmark::State &state) { runReader<TFXProvider>(state, fxFile(), referenceXml); }
void BM_Halcom(benchmark::State &state) { runReader<THalcomProvider>(state, halcomFile(), halcomReference); }
void BM_HalcomNovi(benchmark::State &state)
{
    // The file holds no root element: the reference parses what the reader wraps around it.
    QByteArray body = readStatementFile(halcomNewFile());
    // A bare ampersand would make the reference parse fail; a space keeps the size in bytes the
    // same.
    body.replace('&', ' ');
    const QString wrapped = writeFile("halcom-wrapped.xml",
                                      "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<HalcomNewXMLformat>" + body
                                          + "</HalcomNewXMLformat>");
    // Reader and reference use different files here: the reader gets the plain file, while the
    // lambda ignores its argument and parses the wrapped copy. Wrapping happens before runReader,
    // so it is not timed.
    runReader<THalcomNewProvider>(state, halcomNewFile(), [wrapped](const QString &) { referenceXml(wrapped); });
}
void BM_SagaSocieteGenerale(benchmark::State &state) { runReader<TSocgeProvider>(state, socgeFile(), referenceXml); }
void BM_SagaRaiffeisen(benchmark::State &state) { runReader<TSagaProvider>(state, sagaFile(), referenceXml); }
void BM_Sito(benchmark::State &state) { runReader<TNovaProvider>(state, sitoFile(), referenceLines); }
void BM_Trezor(benchmark::State &state) { runReader<TTreasuryProvider>(state, treasuryFile(), referenceLines); }

BENCHMARK(BM_PeximFX)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Halcom)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalcomNovi)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SagaSocieteGenerale)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SagaRaiffeisen)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sito)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Trezor)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// The library's own main is enough, as nothing here opens a window or a database.
BENCHMARK_MAIN();
