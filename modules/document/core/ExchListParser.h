#pragma once
// The national bank's exchange list read from its XML into two in-memory tables, and the list's
// middle rates put into the exchange list shown in the rate form.
//
// How the bank's XML maps onto the tables (element names compared without regard to case and
// namespace; other elements are ignored):
//   - every element that holds at least one `valuta` child element is one exchange list, one row
//     of NbsExchListCDS: its child elements `broj`, `datum_primene` ("dd.mm.yyyy", with or without
//     a trailing point, or "yyyy-mm-dd"), `vrsta` and `napomena` (the bank's notice) fill the
//     columns of the same names;
//   - every `valuta` child of it is one rate, a row of NbsCurrExchCDS (the rates of the current
//     list): its child elements `sifra_num`, `naziv_zemlje`, `sifra_alfa3`, `paritet`, `kupovni`,
//     `srednji` and `prodajni` fill the columns of the same names, as text as the bank wrote it
//     (numbers with a decimal comma).
// A file that is not well-formed XML, declares a document type or holds no list is refused with
// the reason, and the tables are left empty.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

namespace pel {
class MemTable;
}

namespace document {

class TInvoiceDM;

struct NbsCurrencyRow
{
    QString SifraNum, NazivZemlje, SifraAlfa3, Paritet, Kupovni, Srednji, Prodajni;
};

struct NbsExchListRow
{
    QString Broj;
    QDate DatumPrimene;
    QString Vrsta;
    QString Napomena;
    QList<NbsCurrencyRow> Valuta;
};

// The lists of the bank's XML (see above). Throws pel::Error naming what is wrong.
QList<NbsExchListRow> ParseNbsExchList(const QByteArray &Xml);

class TExchListParserDM : public QObject
{
    Q_OBJECT
public:
    explicit TExchListParserDM(TInvoiceDM &dm, QObject *parent = nullptr);

    // One row per list: broj, datum_primene, vrsta, napomena, valuta (the number of its rates).
    pel::MemTable *NbsExchListCDS = nullptr;
    // The rates of the current (first) list.
    pel::MemTable *NbsCurrExchCDS = nullptr;

    // Reads the file (at most 16 MB) and loads it as LoadExchListXML does.
    void LoadExchListFile(const QString &FileName);
    // Loads the bank's list into the two tables; throws, leaving them empty, when it cannot.
    void LoadExchListXML(const QByteArray &Xml);
    static double NbsStrToFloat(const QString &Text);
    // Replaces the rates of the data module's current exchange list (CurrentExchangeListID) with
    // the loaded middle rates against the default currency, all or nothing, and re-reads the rate
    // dataset. Answers the number of rates written.
    int ApplyNbsToCurrentExchList();

private:
    TInvoiceDM &m_dm;
};

} // namespace document
