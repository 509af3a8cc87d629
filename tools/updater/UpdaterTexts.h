/*
 * Holds the Serbian wording the updater shows in its window and message boxes, kept apart from the
 * code that decides when to show it. Each text is an inline constant, so all sources that include
 * the header share one object. Texts with %1 or %2 are templates to be filled with QString::arg;
 * the others are complete, or end in a colon where a list of files follows.
 */
#pragma once
// The updater's own texts.

#include <QString>

namespace upd {

inline const QString MAIN_CAPTION = QStringLiteral("Vendrel Torvane Updater");
inline const QString NOTE_TEXT =
    QStringLiteral("Krajnje je neophodno da NE pokrećete program Vendrel Torvane tokom ažuriranja!!!");
inline const QString HINT_TEXT = QStringLiteral("Proverite internet konekciju i kliknite AŽURIRAJ dugme.");

inline const QString ERR_CONSOLE_OPEN =
    QStringLiteral("Ne možete izvršiti ažuriranje dok ne zatvorite program Vendrel Torvane.");
inline const QString ERR_BAD_MANIFEST = QStringLiteral("Nije moguće obraditi preuzetu datoteku.");
inline const QString ERR_NO_CONNECTION = QStringLiteral("Nije moguće ostvariti internet konekciju.");
inline const QString MSG_UP_TO_DATE = QStringLiteral("Sve datoteke su ažurne.");
inline const QString MSG_UPDATED = QStringLiteral("Datoteke su ažurirane.");
inline const QString MSG_NOT_UPDATED = QStringLiteral("Sledeće datoteke nisu ažurirane:");
// In a successful run with a database package this comes after MSG_UPDATED, as the publishing test
// expects.
inline const QString MSG_DB_UPDATE = QStringLiteral(
    "Updater će sada ažurirati Vašu bazu podataka.\n\rMorate uneti administratorsko korisničko ime i lozinku.");
// The published list of versions must come from the publisher whose key the installation holds.
inline const QString ERR_BAD_SIGNATURE = QStringLiteral(
    "Potpis preuzetog spiska verzija nije ispravan. Ažuriranje nije izvršeno.");
inline const QString ERR_NO_PUBLIC_KEY = QStringLiteral(
    "Nije pronađen javni ključ za proveru ažuriranja (%1). Ažuriranje nije izvršeno.");
// The section, key and file named here are the ones BaseAddress() reads, so a change there must be
// made in this text too.
inline const QString ERR_NO_BASE_ADDRESS = QStringLiteral(
    "Adresa servera za ažuriranje nije podešena (odeljak Updater, ključ BaseAddress u datoteci torvane.ini).");
inline const QString ERR_PACKAGE_NOT_VERIFIED = QStringLiteral(
    "Paket za ažuriranje baze podataka \"%1\" nije prošao proveru i neće biti pokrenut.");
// %1 sits inside the quotes and %2 on a line of its own. Filling both with one arg(a, b) call
// keeps a %2 inside the first value from being replaced.
inline const QString ERR_PACKAGE_NOT_LOADED = QStringLiteral(
    "Paket za ažuriranje baze podataka \"%1\" nije moguće učitati.\r\n%2");

inline const QString STATUS_VERSION_INFO = QStringLiteral("Informacije o verziji...");
inline const QString STATUS_CONNECTING = QStringLiteral("Povezivanje sa internet serverom...");
inline const QString STATUS_COMPARING = QStringLiteral("Upoređenje verzija...");
inline const QString STATUS_DOWNLOADING = QStringLiteral("Preuzimanje datoteka...");
inline const QString STATUS_DB_UPDATE = QStringLiteral("Ažuriranje baze podataka...");
inline const QString STATUS_UPLOADING = QStringLiteral("Prenošenje datoteka...");

inline const QString MSG_UPLOADED = QStringLiteral("Datoteke su prenete.");
// The failed paths are appended to this, each after a "\n\r".
inline const QString MSG_NOT_UPLOADED = QStringLiteral("Sledeće datoteke nisu prenete:");
inline const QString ERR_NO_SIGNING_KEY = QStringLiteral(
    "Ključ za potpisivanje spiska verzija nije dostupan (odeljak Options, ključ SigningKey u datoteci "
    "torvaneupd.ini): %1");
inline const QString ERR_WRITE_MANIFEST = QStringLiteral("Nije moguće upisati datoteku \"%1\": %2");

} // namespace upd
