/*
 * Serbian texts for the currency forms, kept as narrow constants that the rate form decodes as
 * UTF-8 before showing them.
 */
#pragma once
// Texts of the currency, exchange-list and rate forms and of the national bank's list (shown to
// the user as written).

inline constexpr char CURR_FORM_CAP[] = "Monete";
// In a Qt button caption the ampersand marks the next letter as the keyboard shortcut.
inline constexpr char CURR_DEFAULT_CAP[] = "&Podrazumevani";
// The closing question asks whether to cancel the action, so a yes means that the default currency
// stays unchanged.
inline constexpr char CURR_DEFAULT_CHANGE_CNF[] =
    "Želite da promenite podrazumevanu monetu. To nije akcija koju preporučujemo ako već imate definisane neke "
    "dokumente ili izvode iz banke.\n\rDa li želite da otkažete ovu akciju?";
inline constexpr char CURRENCY_DEFAULT_ERR[] = "Morate najpre definisati podrazumevanu monetu.";
inline constexpr char CURR_OK_CAP[] = "&U redu";

inline constexpr char EXCH_LIST_FORM_CAP[] = "Kursne liste";
inline constexpr char CURR_NEW_EXCH_LIST[] = "Nova kursna lista";
inline constexpr char EXCH_ADD_CAP[] = "Dodaj";
inline constexpr char EXCH_EDIT_CAP[] = "Uredi";
inline constexpr char EXCH_DELETE_CAP[] = "Izbriši";

inline constexpr char CURR_EXCH_FORM_CAP[] = "Kursna lista";
inline constexpr char NBS_BUTTON_CAP[] = "NBS srednji kurs";
inline constexpr char NBS_LOAD_CAP[] = "Učitaj";
inline constexpr char NBS_FROM_SITE_CAP[] = "Sa sajta NBS";
inline constexpr char NBS_FROM_FILE_CAP[] = "Iz datoteke";
inline constexpr char NBS_OPEN_FILE_CAP[] = "Učitaj XML";
// Name and pattern are separated by a bar, unlike Qt's own form with parentheses.
inline constexpr char NBS_OPEN_FILE_FILTER[] = "XML|*.xml";
// The rate form swaps %s for the date by plain text replacement, so the marker must stay in the
// text exactly as it is.
inline constexpr char NBS_LAST_LOAD_DATE_CAP[] = "Datum poslednjeg preuzimanja sa sajta NBS: %s";
inline constexpr char NBS_AVRG_RATE_ERR[] = "NBS srednji kurs je dostupan samo za EUR/RSD i USD/RSD monete.";
inline constexpr char NBS_AVRG_RATE_WRN[] = "NBS srednji kurs nije učitan.";
inline constexpr char NBS_AVRG_RATE_INF[] = "NBS srednji kurs uspešno učitan.";
inline constexpr char NBS_CONNECT_ERR[] = "Greška povezivanja na server. Proverite internet konekciju.";
inline constexpr char NBS_DOWNLOAD_WAIT[] = "Preuzimanje sa sajta NBS...";
