/*
 * Holds the wizard's Serbian texts as narrow character constants: captions, messages, book titles
 * and the description patterns of book rows. Patterns with %s are filled by position, so a changed
 * text must keep the number and order of its places.
 */
#pragma once
// Texts of the sales book wizard.

namespace salesbookwizard {

inline constexpr char SBW_CAPTION[] = "KEP/PK-1 Čarobnjak";
inline constexpr char SBW_WELCOME_TITLE[] = "Dobrodošli u KEP/PK-1 Čarobnjak";
inline constexpr char SBW_WELCOME_TEXT[] = "Ovaj čarobnjak će Vam pomoći da kreirate KEP/PK-1 evidenciju.";
inline constexpr char SBW_SELECT_WAREHOUSE[] = "Morate izabrati magacin.";
inline constexpr char SBW_OTHER_WAREHOUSE[] = "Morate izabrati drugi magacin.";
inline constexpr char SBW_BAD_VALUES[] = "Neispravne vrednosti.";
inline constexpr char SBW_DATE_OUT_OF_YEAR[] = "Ne možete izabrati datum van odabrane finansijske godine.";
inline constexpr char SBW_AUTO_CONFIRM[] =
    "Ova naredba će izračunati i postaviti početno stanje.\n\rDa li ste sigurni da želite da izvršite ovu komandu?";
inline constexpr char SBW_NO_DEFAULT_CURRENCY[] = "Nije definisana podrazumevana moneta.\n\rDefinišite podrazumevanu "
                                                  "monetu i onda ponovo pokrenite ovaj čarobnjak.";
// The only place takes the document that lacks the ratio.
inline constexpr char SBW_NO_EXCHANGE_RATE[] =
    "Ne postoji potreban odnos između moneta u kursnoj listi za dokument %s.\n\rZa validan KEPU/TK, morate definisati "
    "kursnu listu sa potrebnim odnosom između monete dokumenta i podrazumevane monete.";
// The place takes the rejected input. The form asked for is four-digit year, month, day.
inline constexpr char SBW_BAD_TO_DATE[] = "Datum \"%s\" nije ispravan. Unesite datum u obliku gggg-mm-dd.";
inline constexpr char SBW_START_ROW[] = "Početno stanje";
inline constexpr char SBW_RETAIL_CORRECTION[] = "Nalog za ispravku";
// The year comes first, the form's name second.
inline constexpr char SBW_KEPU_TITLE[] = "Knjiga za %s. godinu - Obrazac %s";
inline constexpr char SBW_KEP_TITLE[] = "Knjiga evidencije prometa za %s. godinu";
inline constexpr char SBW_PK1_TITLE[] = "Poslovna knjiga prihoda i rashoda za %s. godinu";
// The places are document, date and partner, in that order.
inline constexpr char SBW_DOC_DESCRIPTION[] = "Dokument: %s; Datum: %s; Partner: %s";
// Four places here: statement, date, partner and then the document paid.
inline constexpr char SBW_PAY_DESCRIPTION[] = "Izvod: %s; Datum: %s; Partner: %s; Dokument: %s";
inline constexpr char SBW_PK_DOC_DESCRIPTION[] = "Dokument: %s; Datum: %s";
inline constexpr char SBW_PK_PAY_DESCRIPTION[] = "Izvod: %s; Datum: %s";

} // namespace salesbookwizard
