#pragma once
// The company data and the report header as the options dialog keeps them in the database
// settings (table ini, through TDBIniFile): read in one statement, written in one transaction.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/DBIniFiles.h"

namespace pel {
class Connection;
}

namespace shell {

// The CompanyInfo keys, in the order of the dialog's fields.
const QStringList &CompanyKeys();
// The caption of each key's field ("Ime:", ...), in the same order.
const QStringList &CompanyCaptions();

using SettingValue = TDBIniValue;

class TCompanySettings
{
public:
    explicit TCompanySettings(pel::Connection *Connection) : m_connection(Connection) {}

    // Reads the given sections whole and the given single keys, in one statement. Missing rows
    // read as absent (see Has).
    void Load(const QStringList &Sections, const QList<QPair<QString, QString>> &Keys);
    bool Has(const QString &Section, const QString &Ident) const;
    QString ReadString(const QString &Section, const QString &Ident, const QString &Default = {}) const;
    bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;

    // Writes every value in one transaction; nothing is written when one fails.
    void Write(const QList<SettingValue> &Values);

    // How the settings store writes a Boolean.
    static QString BoolText(bool Value) { return Value ? QStringLiteral("True") : QStringLiteral("False"); }

private:
    pel::Connection *m_connection;
    TDBIniValues m_values;
};

// The header memo of the report description, read and written through the report engine's own
// binding, so the dialog and the printed reports agree on one document form.
// The report description the report engine uses when the settings hold none.
QString BuiltInReportDescription();
// The header memo text of a description: the data of HeaderMemo or HeaderPartnerMemo on the
// page GlobalPage (the later one in the document wins); empty when there is none. Ok is false
// when the text is no well-formed description (the memo is then read from it repaired).
QString ReadHeaderMemo(const QString &Description, bool *Ok = nullptr);
// The description with the data of every HeaderMemo and HeaderPartnerMemo of every GlobalPage
// set to Text; everything else is kept. A damaged description is written repaired (the built-in
// one where nothing of it can be read); Ok is false only when even that fails.
QString WriteHeaderMemo(const QString &Description, const QString &Text, bool *Ok = nullptr);

} // namespace shell
