/*
 * Holds Serbian messages, captions and labels as inline QString constants, so the header can be
 * included in several sources without duplicate definitions. QStringLiteral lays the characters
 * out at compile time. Texts containing %1 are patterns, and the caller has to fill the place with
 * arg() before showing them.
 */
#pragma once
// The console's own texts, kept in one place like every module's resource strings.

#include <QString>

namespace shell {

inline const QString APP_TITLE = QStringLiteral("Vendrel Torvane");
inline const QString CAPTION_FMT = QStringLiteral("Vendrel Torvane - %1");

// %1 takes the file name; the escaped quotes are part of the displayed text.
inline const QString ERR_FILE_NOT_EXIST = QStringLiteral("Datoteka \"%1\" ne postoji.");
inline const QString ERR_NO_ENTRY = QStringLiteral("Nema ulazne funkcije u datoteci \"%1\".");
inline const QString ERR_INDEX_OUT_OF_BOUNDS = QStringLiteral("Indeks modula izvan granica.");
inline const QString ERR_NO_VIEWER = QStringLiteral("Nema registrovanog dodatka za pregled ovog modula.");
inline const QString ERR_NO_MODULE = QStringLiteral("Modul \"%1\" nije pronađen.");
inline const QString MOD_SECURITY_NAME = QStringLiteral("Sigurnost");

inline const QString LOCALE_WARNING_CAPTION = QStringLiteral("Upozorenje");
// Ends in a colon because it introduces a list: the LOCALE_NO_ texts below start with "- " and are
// its items, each naming what is missing and the command that installs it.
inline const QString LOCALE_WARNING =
    QStringLiteral("Na ovom računaru nedostaje nešto što je programu potrebno za srpsku latinicu:");
// The package name contains ICU's major version, 72, so the command fits only systems whose
// repositories carry that release.
inline const QString LOCALE_NO_COLLATION =
    QStringLiteral("- pravila azbučnog redosleda srpske latinice (podaci biblioteke ICU), pa spiskovi neće biti "
                   "poređani kako treba. Instalirajte ih komandom: sudo apt-get install --reinstall libicu72");
inline const QString LOCALE_NO_LETTERS =
    QStringLiteral("- font sa slovima č, ć, đ, š i ž, pa ta slova neće biti prikazana. Instalirajte ga komandom: "
                   "sudo apt-get install fonts-dejavu-core");
// The letters a font must draw.
inline const QString SERBIAN_LETTERS = QStringLiteral("čćđšžČĆĐŠŽ");

inline const QString UPDATER_TITLE = QStringLiteral("Vendrel Torvane Updater");
inline const QString UPDATER_BALLOON = QStringLiteral("Kliknite ovde da biste ažurirali program Vendrel Torvane.");

inline const QString COMPANY_NOT_READ =
    QStringLiteral("Podaci o preduzeću nisu učitani iz baze (niste prijavljeni), pa izmene ne mogu da se snime. "
                   "Izaberite \"Otkaži\" ili vratite polja kakva su bila.");
inline const QString LOGO_COPY_ERR = QStringLiteral("Greška pro kopiranju datoteke logo znaka.");
inline const QString RESTART_WARNING = QStringLiteral("Morate ponovo pokrenuti program da bi promene postale vidljive");
inline const QString REMOVE_MODULE_PROMPT = QStringLiteral("Da li ste sigurni da želite da izbacite modul?");
inline const QString WIZARD_NAME_CAPTION = QStringLiteral("Ime čarobnjaka");
inline const QString WIZARD_NAME_PROMPT = QStringLiteral("Unesite ime čarobnjaka:");
// These characters are INI syntax: "=" ends a key and brackets enclose a section name.
inline const QString WIZARD_NAME_INVALID = QStringLiteral("Ime čarobnjaka ne sme da sadrži znakove \"=\", \"[\" i \"]\".");
inline const QString STATUS_STARTUP = QStringLiteral("Startni");
inline const QString STATUS_STANDARD = QStringLiteral("Standardni");

// Package manager: adding a package changes what every later start loads, so it needs an
// administrator.
inline const QString ADD_NEEDS_LOGIN = QStringLiteral("Morate se prvo prijaviti da biste dodali modul.");
// For a user who is signed in without administrator rights; the text before it covers nobody being
// signed in.
inline const QString ADD_NEEDS_ADMIN = QStringLiteral("Morate biti prijavljeni kao administrator da biste dodali modul.");

} // namespace shell
