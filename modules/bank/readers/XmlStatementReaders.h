#pragma once
// The readers of XML statements: "Pexim FX", "Halcom - novi", "SAGA - Societe Generale" and
// "SAGA - Raiffeisen,AIK,NLB-LHB". Each prepares the file's text the way its bank's program
// needs, reads the statement element into the statement dataset (one record) and the statement's
// items into the items dataset, and answers the contract from those two.
//
// The XML is read without network access and without loading or expanding entities: a file
// that declares a document type is refused.

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "readers/ReaderSupport.h"
#include "readers/StatementProvider.h"

namespace bank {

// How an element's text becomes a dataset value.
enum class XmlValue {
    Text,
    Number,      // '.' decimal separator; empty is NULL
    CommaNumber, // ',' or '.' decimal separator; empty is NULL
    Integer,     // empty is NULL
    AmountText,  // kept as text, but it must read as a number when not empty
    OfxDate,     // text "yyyy-mm-ddThh:mm:ss"
    DotDate,     // text "dd.mm.yyyy"
};

struct XmlField
{
    const char *name;    // the dataset field, and the element it is read from
    XmlValue kind = XmlValue::Text;
    int size = 0;
    const char *parent = nullptr; // the element must sit in this one (ledgerbal/balamt)
    const char *element = nullptr; // element name when it differs from the field's
};

// A header date that an operation reads: checked when the file is loaded, so that asking for
// it later cannot fail.
struct XmlDateCheck
{
    const char *field;
    bool required; // the statement date: a statement without it is refused
};

struct XmlStatementFormat
{
    const char *statementElement;
    const char *itemElement;
    std::vector<XmlField> statement;
    std::vector<XmlField> items;
    std::vector<XmlDateCheck> dates;
};

// The statement dataset StatementCDS and the items dataset ItemCDS of one XML format.
class TXmlStatementDM : public QObject
{
public:
    TXmlStatementDM(const QString &name, const XmlStatementFormat &format);
    ReaderTable *StatementCDS;
    ReaderTable *ItemCDS;
};

// One statement read from prepared XML text.
struct XmlStatementData
{
    QVector<QVariant> statement;
    QVector<int> statementLines; // the file line of each header value (0: not in the file)
    std::vector<QVector<QVariant>> items;
};

// Reads the statement of `format` from XML text. lineOffset: what to add to a line of the
// text to get the line of the file. Throws pel::Error naming the file and the line or element.
XmlStatementData parseStatementXml(const QString &text, const XmlStatementFormat &format, const QString &fileName,
                                   int lineOffset);

// The characters of an XML file: by its byte-order mark, else by the encoding its declaration
// names, else UTF-8 when the bytes are UTF-8, else windows-1250.
QString decodeXmlText(const QByteArray &bytes, const QString &fileName);

class TXmlStatementProvider : public TStatementProvider
{
public:
    ~TXmlStatementProvider() override;

    pel::DataSet *GetItems() override;
    bool Load(const QString &FileName) override;

    // The date of a date text of this format: zeroDate() for a text of another shape, nothing
    // when its parts form no date.
    virtual std::optional<QDate> ConvertDate(const QString &Text) const = 0;

protected:
    TXmlStatementProvider(const QStringList &fieldTable, std::unique_ptr<TXmlStatementDM> dm,
                          const XmlStatementFormat &format);

    // The XML text of the file's bytes, as this bank's program must be read; lineOffset is what
    // a line of the text is behind the file's line.
    virtual QString prepare(const QByteArray &bytes, const QString &fileName, int &lineOffset) = 0;

    QString header(const char *field) const;
    double headerNumber(const char *field) const;
    QDate headerDate(const char *field) const;
    QString item(const char *field) const;
    double itemNumber(const char *field) const;
    bool hasItem() const;

    std::unique_ptr<TXmlStatementDM> m_dm;
    const XmlStatementFormat &m_format;
};

// Pexim FX: an OFX-like statement in lower-case elements (stmtrs, stmttrn).
class TFXProvider : public TXmlStatementProvider
{
public:
    TFXProvider();

    QString GetAccount() override { return header("acctid"); }
    QString GetAccountType() override { return QString(); }
    double GetAvailableBalance() override { return headerNumber("availbal_balamt"); }
    QString GetCurrency() override;
    QString GetName() override { return QStringLiteral("Pexim FX"); }
    double GetNewBalance() override { return headerNumber("availbal_balamt"); }
    QString GetNote() override { return QString(); }
    double GetPreviousBalance() override { return headerNumber("ledgerbal_balamt"); }
    QDate GetPreviousDate() override { return headerDate("ledgerbal_dtasof"); }
    QDate GetStatementDate() override { return headerDate("availbal_dtasof"); }
    QString GetStatementExt() override { return QStringLiteral(".xml"); }
    QString GetStatementNumber() override { return header("stmtnumber"); }
    QString ReadItemAccount() override;
    double ReadItemDebit() override;
    double ReadItemCredit() override;

    // yyyy-mm-dd followed by the time, 19 characters.
    static std::optional<QDate> DateStrToDate(const QString &Text);
    std::optional<QDate> ConvertDate(const QString &Text) const override { return DateStrToDate(Text); }

protected:
    QString prepare(const QByteArray &bytes, const QString &fileName, int &lineOffset) override;
};

// Halcom - novi: the statement's elements without prolog or root element.
class THalcomNewProvider : public TXmlStatementProvider, public IStatementItemReadPartner
{
public:
    THalcomNewProvider();

    bool QueryInterface(const TGUID &IID, void **Obj) override;
    int AddRef() override { return TXmlStatementProvider::AddRef(); }
    int Release() override { return TXmlStatementProvider::Release(); }

    QString GetAccount() override { return StripAccount(header("TRRR")); }
    QString GetAccountType() override { return QString(); }
    double GetAvailableBalance() override { return headerNumber("NOVS"); }
    QString GetCurrency() override { return header("OVAL"); }
    QString GetName() override { return QStringLiteral("Halcom - novi"); }
    double GetNewBalance() override { return headerNumber("NOVS"); }
    QString GetNote() override { return QString(); }
    double GetPreviousBalance() override { return headerNumber("STAS"); }
    QDate GetPreviousDate() override { return headerDate("DATO"); }
    QDate GetStatementDate() override { return headerDate("DATO"); }
    QString GetStatementExt() override { return QStringLiteral("*.txt"); }
    QString GetStatementNumber() override { return header("NIZP"); }
    QString ReadItemAccount() override;
    double ReadItemDebit() override;
    double ReadItemCredit() override;
    QString ReadPartner() override;

    // d.m.yyyy (a blank also ends a part).
    static std::optional<QDate> DateStrToDate(const QString &Text);
    std::optional<QDate> ConvertDate(const QString &Text) const override { return DateStrToDate(Text); }

protected:
    QString prepare(const QByteArray &bytes, const QString &fileName, int &lineOffset) override;

private:
    bool credited() const;
};

// SAGA - Societe Generale.
class TSocgeProvider : public TXmlStatementProvider
{
public:
    TSocgeProvider();

    QString GetAccount() override { return header("Partija"); }
    QString GetAccountType() override { return header("TipRacuna"); }
    double GetAvailableBalance() override { return headerNumber("RaspolozivoStanje"); }
    QString GetCurrency() override { return header("OznakaValute"); }
    QString GetName() override { return QStringLiteral("SAGA - Societe Generale"); }
    double GetNewBalance() override { return headerNumber("NovoStanje"); }
    QString GetNote() override { return header("Napomena"); }
    double GetPreviousBalance() override { return headerNumber("PrethodnoStanje"); }
    QDate GetPreviousDate() override { return headerDate("DatumPocetka"); }
    QDate GetStatementDate() override { return headerDate("DatumIzvoda"); }
    QString GetStatementExt() override { return QStringLiteral(".xml"); }
    QString GetStatementNumber() override { return header("IzvodID"); }
    QString ReadItemAccount() override { return hasItem() ? StripAccount(item("Opis5")) : QString(); }
    double ReadItemDebit() override { return itemNumber("Duguje"); }
    double ReadItemCredit() override { return itemNumber("Potrazuje"); }

    static std::optional<QDate> DateStrToDate(const QString &Text);
    std::optional<QDate> ConvertDate(const QString &Text) const override { return DateStrToDate(Text); }

protected:
    QString prepare(const QByteArray &bytes, const QString &fileName, int &lineOffset) override;
};

// SAGA - Raiffeisen, AIK, NLB-LHB: every amount is text.
class TSagaProvider : public TXmlStatementProvider
{
public:
    TSagaProvider();

    QString GetAccount() override { return header("Partija"); }
    QString GetAccountType() override { return header("TipRacuna"); }
    double GetAvailableBalance() override { return StrToFloat(header("NovoStanje")); }
    QString GetCurrency() override { return QStringLiteral("RSD"); }
    QString GetName() override { return QStringLiteral("SAGA - Raiffeisen,AIK,NLB-LHB"); }
    double GetNewBalance() override { return StrToFloat(header("NovoStanje")); }
    QString GetNote() override { return QString(); }
    double GetPreviousBalance() override { return StrToFloat(header("PrethodnoStanje")); }
    QDate GetPreviousDate() override { return zeroDate(); }
    QDate GetStatementDate() override { return headerDate("DatumIzvoda"); }
    QString GetStatementExt() override { return QStringLiteral(".xml"); }
    QString GetStatementNumber() override { return header("BrojIzvoda"); }
    QString ReadItemAccount() override
    {
        return hasItem() ? StripAccount(item("BrojRacunaPrimaocaPosiljaoca")) : QString();
    }
    double ReadItemDebit() override { return hasItem() ? StrToFloat(item("Duguje")) : 0; }
    double ReadItemCredit() override { return hasItem() ? StrToFloat(item("Potrazuje")) : 0; }

    // '.' as decimal separator; empty text is 0 (a text that is no number is refused by Load).
    static double StrToFloat(const QString &Text);
    static std::optional<QDate> DateStrToDate(const QString &Text);
    std::optional<QDate> ConvertDate(const QString &Text) const override { return DateStrToDate(Text); }

protected:
    QString prepare(const QByteArray &bytes, const QString &fileName, int &lineOffset) override;
};

} // namespace bank
