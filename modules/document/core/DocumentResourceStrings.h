/*
 * Holds the Serbian messages and captions shown to the user, as constant UTF-8 char arrays that
 * can be included in several source files. Some texts are complete; others carry %s places that
 * must be filled in the order they stand. QString::arg looks for markers such as %1, so it would
 * leave %s untouched.
 */
#pragma once
// Texts of the document module's data module (shown to the user as written).

inline constexpr char INV_INVALIDE_PROD[] = "Neispravno %s.\n\rMorate izabrati ispravan proizvod.";
inline constexpr char CURR_CODE_EXISTS[] = "Polje \"%s\" ima vrednost koja već postoji.";
inline constexpr char CURR_POS_BEGIN[] = "Početak";
inline constexpr char CURR_POS_END[] = "Kraj";
inline constexpr char DOC_RELATED_DELETE_ERR[] = "Ne možete izbrisati ovaj dokument jer postoji povezani dokument.";
inline constexpr char DOC_ADVANCE_DELETE_ERR[] = "Ne možete izbrisati ovaj dokument jer postoji povezani Avansni račun.";
inline constexpr char DOC_ALREADY_OPEN_ERR[] = "Ne možete otvoriti dokument jer već postoji otvoren dokument.";
// The text tells the user that No opens a dialog for picking an existing directory, so the
// handling of the answers must match it.
inline constexpr char SCAN_DOC_DIR_WRN[] =
    "Direktorijum skeniranih dokumenata ne postoji.\r\nDa li želite da ga program kreira?\r\n"
    "Ako kliknete Ne otvoriće se dijalog za izbor postojećeg direktorijuma.";
inline constexpr char SCAN_DOC_DIR_TITLE[] = "Direktorijum skeniranih dokumenata";
inline constexpr char POS_DIR_TITLE[] = "POS direktorijum";
inline constexpr char DOCUMENT_REG_WRN[] =
    "Ne možete menjati dokument jer je status dokumenta već promenjen!\n\rKliknite na dugme \"Pronađi\" da bi ste "
    "osvežili podatke.";
inline constexpr char DOC_UNREG_FIN_PREC_ERR[] =
    "Ne možete otknjižiti/izbrisati ovaj dokument jer postoji povezani finansijski nalog.";
// Takes three strings in this order: product, warehouse, quantity. The quantity is a %s too, so it
// must be turned into text first.
inline constexpr char LIMIT_AMN_WRN[] = "Količina proizvoda \"%s\" u magacinu \"%s\" je %s.";
inline constexpr char AUTO_DOC_NOT_WRITTEN[] = "Dokument \"%s\" nije napravljen i ništa nije upisano.\n\r%s";
