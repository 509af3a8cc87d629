/*
 * Turns database failures into exceptions that carry a Serbian message for the user.
 * DbError::fromSqlError takes the server's text and numeric code out of a QSqlError, and
 * serverErrorMessage joins the sentence that serverErrorText finds for the code with the server's
 * own words. The code, the SQL and the server text stay on the exception, and retold changes only
 * the message. The last two functions word connection failures without building an exception.
 */
#include "platform/Errors.h"

#include <QSqlError>

namespace pel {

// The message is kept twice: as UTF-8 in std::runtime_error, for code that reads what(), and as a
// QString, which needs no conversion back.
Error::Error(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

DbError::DbError(const QString &message, int code, const QString &sql)
    : Error(message)
    , m_code(code)
    , m_sql(sql)
{
}

// Searches the table from the top and returns an empty string for a code it does not hold;
// serverErrorMessage relies on that to pick its general wording.
QString serverErrorText(int code)
{
    struct Entry
    {
        int code;
        const char *text;
    };
    static const Entry table[] = {
        // The login's own words: a locked account is no different to the user.
        {1045, "Pogrešno korisničko ime ili lozinka!"},
        {1698, "Pogrešno korisničko ime ili lozinka!"},
        {4151, "Pogrešno korisničko ime ili lozinka!"},
        {1044, "Korisnik nema pravo pristupa ovoj bazi podataka."},
        {1142, "Korisnik nema pravo da izvrši ovu radnju."},
        {1143, "Korisnik nema pravo da izvrši ovu radnju."},
        {1227, "Korisnik nema pravo da izvrši ovu radnju."},
        {1370, "Korisnik nema pravo da izvrši ovu radnju."},
        {1410, "Korisnik nema pravo da dodeljuje prava."},
        {1396, "Izmena korisničkog naloga na serveru nije uspela."},
        {1062, "Zapis sa istom vrednošću već postoji."},
        {1451, "Zapis ne može da se obriše ili izmeni jer ga koriste drugi podaci."},
        {1217, "Zapis ne može da se obriše ili izmeni jer ga koriste drugi podaci."},
        {1452, "Povezani zapis ne postoji."},
        {1216, "Povezani zapis ne postoji."},
        {1048, "Obavezno polje nije popunjeno."},
        {1364, "Obavezno polje nije popunjeno."},
        {1406, "Vrednost je predugačka za polje."},
        {1264, "Vrednost je izvan dozvoljenog opsega."},
        {1265, "Vrednost je skraćena."},
        {1292, "Neispravna vrednost."},
        {1366, "Neispravna vrednost."},
        {1205, "Podatke je zaključao drugi korisnik. Pokušajte ponovo."},
        {1213, "Izmena se sukobila sa izmenom drugog korisnika. Pokušajte ponovo."},
        {1146, "Tabela ne postoji u bazi podataka."},
        {1054, "Kolona ne postoji u bazi podataka."},
        {1049, "Baza podataka ne postoji."},
        {1064, "Neispravna SQL naredba."},
        {1040, "Server baze podataka ima previše otvorenih veza."},
        {1021, "Na disku servera baze podataka nema mesta."},
        {1114, "Tabela je puna."},
        {2002, "Nedostupan server baze podataka."},
        {2003, "Nedostupan server baze podataka."},
        {2005, "Nedostupan server baze podataka."},
        {2006, "Veza sa serverom baze podataka je prekinuta."},
        {2013, "Veza sa serverom baze podataka je prekinuta."},
        {2055, "Veza sa serverom baze podataka je prekinuta."},
        {1927, "Veza sa serverom baze podataka je prekinuta."},
        {4031, "Veza sa serverom baze podataka je prekinuta."},
    };
    for (const Entry &e : table)
        if (e.code == code)
            return QString::fromUtf8(e.text);
    return {};
}

// Code 1062 with the server text "Duplicate entry" gives "Zapis sa istom vrednošću već postoji.",
// then a new line with "Poruka servera: Duplicate entry". A code missing from the table is shown
// as a number, and 0 or less gives the general sentence without one.
QString serverErrorMessage(int code, const QString &serverText)
{
    QString text = serverErrorText(code);
    if (text.isEmpty())
        text = code > 0 ? QStringLiteral("Greška servera baze podataka (%1).").arg(code)
                        : QStringLiteral("Greška baze podataka.");
    if (serverText.isEmpty())
        return text;
    return text + QStringLiteral("\nPoruka servera: ") + serverText;
}

DbError DbError::fromSqlError(const QSqlError &error, const QString &sql)
{
    // The driver's text is "<server text> QMYSQL: <what Qt was doing>"; the user needs the
    // server's own words, which databaseText() holds.
    QString text = error.databaseText().trimmed();
    // An error raised by the driver and not by the server may have no database text, so the
    // driver's description is used instead.
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    bool ok = false;
    // Qt holds the native code as a string. If it is empty or not a number, ok stays false and the
    // error gets code 0, which means that no server code is known.
    const int code = error.nativeErrorCode().toInt(&ok);
    DbError e(serverErrorMessage(ok ? code : 0, text), ok ? code : 0, sql);
    // The constructor does not take the server text, so it is set afterwards; retold does the
    // same.
    e.m_serverText = text;
    return e;
}

// Builds a new exception with other words for the user and leaves this one unchanged, so handlers
// that look at the code, the SQL or the server text still find them.
DbError DbError::retold(const QString &message) const
{
    DbError e(message, m_code, m_sql);
    e.m_serverText = serverText();
    return e;
}

QString serverUnreachableMessage(const QString &serverText)
{
    return QStringLiteral("Nedostupan server baze podataka.\r\nPoruka greške \"%1\"").arg(serverText);
}

// The lead comes from the table entry for 2006; without that entry the message would start with
// the blank of its second sentence. The flag decides what the user learns: inside a transaction
// the changes are gone and the action must be repeated, otherwise the action did not finish and
// the next one reconnects.
QString linkLostMessage(bool inTransaction)
{
    // Led by the same words as every other report of a lost link.
    const QString lead = serverErrorText(2006);
    if (inTransaction)
        return lead + QStringLiteral(" Transakcija je prekinuta i njene izmene nisu sačuvane; ponovite radnju.");
    return lead + QStringLiteral(" Radnja nije završena; sledeća radnja ponovo uspostavlja vezu.");
}

} // namespace pel
