#pragma once
// Payment orders for outside e-banking programs: the Halcom fixed-width file (one line per order)
// and the SAGA XML files (one "Nalog" per file), both in windows-1250. Recipient names, places
// and purposes go out without the Serbian letters (Convert1250To1252).
//
// A file is never written over: each is made complete under a hidden name beside the target and
// then moved onto the first free name of its moment ("N<ddmmyyyy_hhnnss>_1.txt", then "_2", ...),
// so an export within the same second as an earlier one adds a file instead of replacing orders
// not sent yet.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace document {

struct TPaymentOrder
{
    QString Description;
    QString Recipient;
    QString RecipientCity;
    QString PayCode;
    double Value = 0;
    QString RecipientBankAccount;
    QString RecipientModel;
    QString RecipientCode;
};

// The paying company in the SAGA files, and the two priorities.
struct TSagaPayer
{
    QString Number;
    QString Name;
    QString City;
    QString BankAccount;
    QString Priority;
    QString PriorityRTGS; // for amounts over 200,000
};

// Š š Đ đ Č č Ć ć Ž ž -> S s Dj dj C c C c Z z; every other character unchanged.
QString Convert1250To1252(const QString &Text);

// Text cut to Width characters and filled up to it with Fill (after the text when AlignLeft,
// else before it).
QString FitText(const QString &Text, int Width, bool AlignLeft, QChar Fill = QLatin1Char(' '));

// One Halcom line with its CR LF. Throws pel::Error naming the order (Index counts from 1) when
// its amount does not fit the line's 13 digits of hundredths or is not a payable amount.
QString HalcomLine(const TPaymentOrder &Order, int Index, bool NewFormat, const QDate &Today);
// The "Nalog" element of one SAGA file. Throws pel::Error naming the order for an amount that
// is not payable.
QString SagaNalog(const TPaymentOrder &Order, int Index, const TSagaPayer &Payer, const QDate &Today);

// Dir directly followed by "N", the moment "ddmmyyyy_hhnnss", "_" Sequence and Extension.
QString PaymentOrderFileName(const QString &Dir, const QDateTime &Moment, int Sequence, const QString &Extension);

// Writes Data as a new file named for Moment, taking the first sequence number whose name is
// free; returns the name. Throws pel::Error when the file cannot be written (nothing is left
// behind then).
QString WriteNewPaymentOrderFile(const QString &Dir, const QDateTime &Moment, const QString &Extension,
                                 const QByteArray &Data);

// The whole Halcom export: one file named for Now plus one second (also with no orders). Every
// order is checked before anything is written. Returns the file's name; nothing for an empty Dir.
QString WriteHalcomFile(const QList<TPaymentOrder> &Orders, const QString &Dir, bool NewFormat, const QDateTime &Now);
// The whole SAGA export: one file per order, named for consecutive seconds that end at Now.
// Every order is checked first; when a file cannot be written, the files this export already
// wrote are removed again, so that repeating it cannot send an order twice. Returns the names.
QStringList WriteSagaFiles(const QList<TPaymentOrder> &Orders, const QString &Dir, const TSagaPayer &Payer,
                           const QDateTime &Now);

} // namespace document
