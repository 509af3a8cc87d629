#pragma once
// The national bank's account register by tax number: the blockade status, the accounts and the
// registration number, read from the rows the register's pages label.

#include <QString>

namespace partner {

class TRegisterHttp;

// The row after a label cell: from Text after Label, past the label cell's "</td>", up to the next
// "</tr>". HasRow is false when Text lacks the label or the cell's end; Value is the text of the
// row's first cell when the row parses into exactly one table row, else empty.
struct TNbsRow
{
    bool HasRow = false;
    QString Value;
};
TNbsRow NbsRowAfter(const QString &Text, const QString &Label);
// The same from a position: the label's first occurrence at or after From; Next gets the
// position after the label (-1 when it was not found).
TNbsRow NbsRowAt(const QString &Text, const QString &Label, qsizetype From, qsizetype &Next);

// An amount as the register writes it ("1.234,56", "100,5", "100"): "," is the decimal
// separator and "." groups thousands; a lone "." followed by one or two digits is read as a
// decimal point. 0 when it is not a number.
double NbsAmount(const QString &Text);

// True when the entity is blocked; Blocked then holds the amount ("#,##0.00") and Days the days
// in blockade (Days stays as passed when the page has no such row).
bool GetPartnerNBSStatus(TRegisterHttp &Http, const QString &Code, QString &Blocked, QString &Days);
// True when at least one account was found; they are appended to Accounts (comma-separated),
// accounts under blockade left out, the second page's after the first's.
bool GetPartnerNBSBankAccounts(TRegisterHttp &Http, const QString &Code, QString &Accounts);
// True when the register shows the entity's registration number.
bool GetPartnerNBSNumber(TRegisterHttp &Http, const QString &Code, QString &Number);

// The card's form of an account from the register: the first four characters, then the zeros
// that follow them dropped (never the last character). Empty for an account over 20 characters.
QString NbsAccountForCard(const QString &Account);
// The card's form of a registration number: zeros in front up to 8 digits.
QString NbsNumberForCard(const QString &Number);

} // namespace partner
